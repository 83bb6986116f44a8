// The command glossary: every line as shown, agreement with the dispatcher both ways,
// searching, and typeable words run on double click.
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

#include "mainwindow/CommandVocabulary.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// Checks the command glossary in two ways: some cases read the vocabulary tables directly, others
// open the dialog from a main window and work it with simulated input. A dialog case hands a
// handler to onNextDialog first and then calls openCommandGlossary. The handler has to run before
// that call returns, because the values it stores by reference are compared right after it. Cases
// that run a command note the history size beforehand and compare only the lines added since.
const QString kTitle = QStringLiteral("Glossário de Comandos — Marvendo");

// Joins the stage words and the words of each alias row into one list. Duplicates stay in, which
// does no harm as the result is only searched with contains().
QStringList dispatcherWords() {
  QStringList words = dispatcherStageWords();
  for (const DispatcherAlias& a : dispatcherAliasTable()) words += a.words;
  return words;
}

// Matches the whole first cell, case included, so a caller passes the full text "PL, PLINE,
// POLILINHA" and not just "PL". The first match wins and -1 means that no row has that text.
int rowOf(QTableWidget* t, const QString& firstColumn) {
  for (int r = 0; r < t->rowCount(); ++r)
    if (t->item(r, 0)->text() == firstColumn) return r;
  return -1;
}

// The row must exist, since its items are used directly. The click lands in the middle of the
// second column, in viewport coordinates.
void doubleClickRow(QTableWidget* t, int row) {
  // Scrolling comes first because visualItemRect is relative to the viewport: a row out of view
  // would give a rectangle the click cannot hit.
  t->scrollToItem(t->item(row, 0));
  const QRect r = t->visualItemRect(t->item(row, 1));
  // A press first: the view runs a double click only on the row it was pressed on.
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}
}  // namespace

class TstGlossary : public QObject {
  Q_OBJECT
 private slots:
  void everyLine();
  void agreesWithDispatcher();
  void wordsClaimedOnce();
  void stampSheets();
  void typeableWords_data();
  void typeableWords();
  void searchAndRun();
  void nonTypeableRowsDoNothing();
  void moduleRowsAndEsc();
};

// The dialog's lines, column by column, against the list users are meant to read.
void TstGlossary::everyLine() {
  QFile f(TestPaths::data(QStringLiteral("mainwindow/glossary.tsv")));
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Skipping empty parts drops the empty piece after a final newline, which would otherwise count
  // as a line.
  const QStringList expected =
      QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The same number is asserted for kCommandGlossaryCount in agreesWithDispatcher, so a new
  // glossary row means changing both numbers and the data file.
  QCOMPARE(expected.size(), 88);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QStringList shown;
  WindowTest::onNextDialog(kTitle, [&](QDialog* d) {
    auto* table = d->findChild<QTableWidget*>(QStringLiteral("glossaryTable"));
    for (int r = 0; r < table->rowCount(); ++r) {
      QStringList cells;
      // The four cells are joined with tabs to give the same shape as a line of the data file; the
      // final comparison therefore checks texts, columns and row order together.
      for (int c = 0; c < 4; ++c) cells << table->item(r, c)->text();
      shown << cells.join(QLatin1Char('\t'));
    }
    d->reject();
  });
  w->openCommandGlossary();
  QCOMPARE(shown, expected);
}

// Checks both directions: each typeable glossary word must be known to the dispatcher, and each
// alias word must be listed in the glossary. Stage words are accepted in the first direction but
// not demanded in the second.
void TstGlossary::agreesWithDispatcher() {
  const QStringList dispatcher = dispatcherWords();
  for (const QString& word : glossaryWords()) {
    if (glossaryTypeableWord(word).isEmpty()) continue;  // keys and gestures
    // Only this direction converts to upper case; the loop below needs the alias spelled exactly
    // as in the glossary.
    QVERIFY2(dispatcher.contains(word.toUpper()), qPrintable(word));
  }
  const QStringList glossary = glossaryWords();
  for (const DispatcherAlias& a : dispatcherAliasTable())
    for (const QString& word : a.words) QVERIFY2(glossary.contains(word), qPrintable(word));
  QCOMPARE(kCommandGlossaryCount, 88);
}

// The dispatcher tries the rows in table order: with each word on one row, the order
// decides nothing.
void TstGlossary::wordsClaimedOnce() {
  QSet<QString> seen;
  QStringList twice;
  for (const DispatcherAlias& a : dispatcherAliasTable())
    for (const QString& word : a.words) {
      // A word repeated inside a single row is caught as well, since the set is shared by all
      // rows.
      if (seen.contains(word)) twice << word;
      seen.insert(word);
    }
  QCOMPARE(twice, QStringList());
}

// "Inserir Carimbo" names the sheets its dialog offers: A0 is a paper of the print dialog,
// no stamp is drawn for it.
void TstGlossary::stampSheets() {
  // Stays empty if no row has that name, so the comparison below fails in that case too.
  QString line;
  for (const GlossaryRow& r : kCommandGlossary)
    if (r.nome == QLatin1String("Inserir Carimbo")) line = r.descricao;
  QCOMPARE(line,
           QStringLiteral("Insere a folha com carimbo (A1, A2, A3, A4 vertical ou horizontal)."));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QAction* entry = w->acaoDoMenu(QStringLiteral("Inserir › Inserir Carimbo"));
  QVERIFY(entry);
  entry->trigger();
  QDialog* d = nullptr;
  // Here the dialog is looked up after trigger() has returned, so the wait keeps processing events
  // until a visible dialog with this title turns up.
  QVERIFY(QTest::qWaitFor([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(top);
          dialog && dialog->isVisible() &&
          dialog->windowTitle() == QLatin1String("Inserir Carimbo"))
        d = dialog;
    return d != nullptr;
  }));
  auto* sheets = d->findChild<QComboBox*>(QStringLiteral("carimboFolha"));
  QVERIFY(sheets);
  QStringList offered;
  for (int i = 0; i < sheets->count(); ++i) offered << sheets->itemText(i);
  // Closed before the comparison, because a failing QCOMPARE leaves the function at once and would
  // keep the dialog open.
  d->reject();
  QCOMPARE(offered, (QStringList{"A1 (841 × 594 mm)", "A2 (594 × 420 mm)", "A3 (420 × 297 mm)",
                                 "A4 vertical (210 × 297 mm)", "A4 horizontal (297 × 210 mm)"}));
}

// The expected word is the first one in the cell, or empty when the cell holds a key, a shortcut
// or a gesture.
void TstGlossary::typeableWords_data() {
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QString>("word");
  QTest::newRow("aliases") << "PL, PLINE, POLILINHA"
                           << "PL";
  QTest::newRow("single") << "C"
                          << "C";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("function key") << "F3"
                                << "";
  QTest::newRow("Esc") << "Esc"
                       << "";
  QTest::newRow("Delete") << "Delete"
                          << "";
  QTest::newRow("ctrl") << "Ctrl+Z / Ctrl+Y"
                        << "";
  QTest::newRow("arrows") << "↑ / ↓"
                          << "";
  QTest::newRow("gesture") << "Shift + clique"
                           << "";
  // Starts with F like "F3" but has to be kept as a word, so the first letter alone cannot decide.
  QTest::newRow("FP is a word") << "FP, FECHAR"
                                << "FP";
  QTest::newRow("ZE") << "ZE, ZA"
                      << "ZE";
}

void TstGlossary::typeableWords() {
  QFETCH(QString, cell);
  QFETCH(QString, word);
  QCOMPARE(glossaryTypeableWord(cell), word);
}

void TstGlossary::searchAndRun() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QStringList shown, expected;
  // The expected names come from the table itself, looking in all four columns, so a row that
  // mentions KML only in its description counts as well.
  for (int i = 0; i < kCommandGlossaryCount; ++i) {
    const GlossaryRow& r = kCommandGlossary[std::size_t(i)];
    const QString all = r.siglas + r.nome + r.descricao + r.onde;
    if (all.contains(QStringLiteral("kml"), Qt::CaseInsensitive)) expected << r.nome;
  }
  WindowTest::onNextDialog(kTitle, [&](QDialog* d) {
    auto* search = d->findChild<QLineEdit*>(QStringLiteral("glossarySearch"));
    auto* table = d->findChild<QTableWidget*>(QStringLiteral("glossaryTable"));
    // The spaces and mixed case are deliberate: the result equals the expected list only if the
    // search trims its text and ignores case.
    QTest::keyClicks(search, QStringLiteral(" kMl "));
    for (int r = 0; r < table->rowCount(); ++r)
      if (!table->isRowHidden(r)) shown << table->item(r, 1)->text();
    // Clearing the search brings the hidden rows back, so that the PL row can be clicked.
    search->clear();
    doubleClickRow(table, rowOf(table, QStringLiteral("PL, PLINE, POLILINHA")));
  });
  const int before = int(WindowTest::history(*w).size());
  w->openCommandGlossary();
  QCOMPARE(shown, expected);
  // Guards the comparison above, which two empty lists would also pass.
  QVERIFY(expected.contains(QStringLiteral("Importar KML")) &&
          expected.contains(QStringLiteral("Exportar KML")) &&
          expected.contains(QStringLiteral("Importar / Exportar KML")));
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Comando: PL", "PL — especifique o primeiro ponto"}));
  QCOMPARE(w->lastCommand, QStringLiteral("PL"));
}

void TstGlossary::nonTypeableRowsDoNothing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QList<bool> stillOpen;
  WindowTest::onNextDialog(kTitle, [&](QDialog* d) {
    auto* table = d->findChild<QTableWidget*>(QStringLiteral("glossaryTable"));
    for (const QString& cell : {QStringLiteral("F3"), QStringLiteral("Esc"),
                                QStringLiteral("Ctrl+Z / Ctrl+Y"), QStringLiteral("↑ / ↓")}) {
      doubleClickRow(table, rowOf(table, cell));
      stillOpen << d->isVisible();
    }
    // A menu-only row has an empty first column.
    int menuOnly = -1;
    for (int r = 0; r < table->rowCount() && menuOnly < 0; ++r)
      if (table->item(r, 0)->text().isEmpty()) menuOnly = r;
    doubleClickRow(table, menuOnly);
    stillOpen << d->isVisible();
    // "ZE" outside a move fits the drawing.
    doubleClickRow(table, rowOf(table, QStringLiteral("ZE, ZA")));
  });
  const int before = int(WindowTest::history(*w).size());
  w->openCommandGlossary();
  QCOMPARE(stillOpen, (QList<bool>{true, true, true, true, true}));
  // Only the two lines of ZE are new, which also shows that the five clicks before it wrote
  // nothing to the history.
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Comando: ZE", "Zoom extensão — desenho inteiro na tela"}));
}

void TstGlossary::moduleRowsAndEsc() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Added before the dialog opens. The row is expected last, after the built-in ones, with its
  // words joined by a comma and a space.
  w->comandosPlugin.push_back(
      {{"IMPORTARCAR", "CAR"}, "Importar CAR", "Lê o recibo do CAR", "Modulo CAR", {}});
  QStringList lastRow;
  int rows = 0;
  WindowTest::onNextDialog(kTitle, [&](QDialog* d) {
    auto* table = d->findChild<QTableWidget*>(QStringLiteral("glossaryTable"));
    rows = table->rowCount();
    for (int c = 0; c < 4; ++c) lastRow << table->item(rows - 1, c)->text();
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("O que faz"));
    QTest::keyClick(d, Qt::Key_Escape);
  });
  const int before = int(WindowTest::history(*w).size());
  w->openCommandGlossary();
  QCOMPARE(rows, kCommandGlossaryCount + 1);
  QCOMPARE(lastRow,
           (QStringList{"IMPORTARCAR, CAR", "Importar CAR", "Lê o recibo do CAR", "Modulo CAR"}));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  // focusWidget() of the window gives its own focus child, so this does not depend on the window
  // being active on the desktop.
  QCOMPARE(w->focusWidget(), w->commandLine);
}

QTEST_MAIN(TstGlossary)
#include "tst_glossary.moc"
