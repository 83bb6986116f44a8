// Controle de Pontuação on the real window, driven as a user would; boxes and file dialogs
// answered by the responder, the register read back from its file.
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "points/PointControl.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Exact window title that the tests hand to onNextDialog to recognise the dialog; if the window's
// title changes by a character, the steps never run and withDialog fails on `ran`.
const QString kDialog = QStringLiteral("Controle de Pontuação — Marvendo v1.0");

// Builds a range under a fresh id. An end of -1 means the range is still open and is shown as "?",
// as in "ABCD-M-0011 ao ABCD-M-?". The three strings are read as Latin-1, so pass plain ASCII.
PointControl::Range range(const char* p, const char* l, int a, int b, const char* status) {
  return {PointControl::newId(),      QString::fromLatin1(p), QString::fromLatin1(l), a, b,
          QString::fromLatin1(status)};
}

// Goes through PointControl::save, so the register has the program's own format. Call it before
// the dialog opens. A failed QVERIFY in a helper like this marks the test as failed but returns
// from the helper alone.
void writeRegister(const QList<PointControl::Site>& sites) {
  QVERIFY(PointControl::save(sites));
}

// Collects the label texts in the order findChildren gives them. The expected lists depend on that
// order: for "pointControlTotal" it is sites, ranges, materialised points, other points.
QStringList texts(QWidget* root, const QString& name) {
  QStringList out;
  for (QLabel* l : root->findChildren<QLabel*>(name)) out << l->text();
  return out;
}

// Exact match on the caption; the first hit wins and nullptr means none, so a renamed button shows
// up as a click on null.
QPushButton* byText(QWidget* root, const QString& text) {
  for (QPushButton* b : root->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Runs `steps` inside the open dialog, then closes it.
void withDialog(MainWindow& w, std::function<void(QDialog*)> steps) {
  // Set after the steps and checked at the end, so a dialog that never opened cannot pass as a
  // successful test.
  bool ran = false;
  // The hook has to be in place before the dialog opens, because the opening call returns after
  // the dialog has closed. Capturing by reference works for the same reason: this frame is still
  // alive while the steps run. A failed check inside `steps` returns from `steps`, and the dialog
  // is still accepted.
  WindowTest::onNextDialog(kDialog, [&](QDialog* d) {
    steps(d);
    ran = true;
    d->accept();
  });
  w.openPointControlDialog();
  QVERIFY(ran);
}

// Finds the nth button, counted from 0, among those with the given tooltip. The same icon button
// repeats on each card or range, so the index says which one is meant.
QToolButton* tool(QWidget* root, const QString& tip, int nth = 0) {
  int seen = 0;
  // The counter moves on a tooltip match alone, since && stops before seen++ otherwise. With nth =
  // 1 the first match compares 0 with 1 and goes on; the second compares 1 with 1 and is returned.
  for (QToolButton* b : root->findChildren<QToolButton*>())
    if (b->toolTip() == tip && seen++ == nth) return b;
  return nullptr;
}

// The dialog's own line edits, not the one inside its spin box.
QList<QLineEdit*> edits(QWidget* root) {
  QList<QLineEdit*> out;
  // A QSpinBox holds a QLineEdit as its child. Left in, it would shift the indexes the tests use:
  // in the range editor 0 is the prefix, 1 the letter and 2 the end, while the start lives in the
  // spin box.
  for (QLineEdit* e : root->findChildren<QLineEdit*>())
    if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget())) out << e;
  return out;
}

// Asks the button box for its standard button instead of searching by caption, so the translation
// of OK does not matter. The dialog must contain a QDialogButtonBox.
QPushButton* okOf(QDialog* d) {
  return d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}
QPushButton* cancelOf(QDialog* d) {
  return d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
}

// Raw bytes, so comparisons also catch changes in formatting or key order. A missing file and an
// empty one both give an empty array.
QByteArray registerBytes() {
  QFile f(PointControl::storageFilePath());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes past PointControl::save, so the content may be anything. The file is flushed and closed
// when `f` goes out of scope, which puts the bytes on disk before the caller continues.
void overwriteRegister(const QByteArray& bytes) {
  QFile f(PointControl::storageFilePath());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace

// The slots share one register file on disk, and each test writes the state it needs, drives the
// window and reads the file back. QtTest runs the private slots in the order they are declared
// here.
class TstPointControlDialog : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test function and before each data row. Without it a test would start with
  // the sites of the one before.
  void init() {
    QFile::remove(PointControl::storageFilePath());
    const QDir dir = QFileInfo(PointControl::storageFilePath()).dir();
    // Copies set aside by an earlier run go too, because unreadableRegisterSetAside expects to
    // find exactly one.
    for (const QString& f : dir.entryList({"controle_pontuacao-ilegivel-*.json"}))
      QFile::remove(dir.filePath(f));
  }
  void emptyRegister();
  void suggestionsAndQueries();
  void sitesAndRanges();
  void glyphsTheFontsHave();
  // The _data slot fills the table, and the slot of the same name without the suffix then runs
  // once per row. The two names must stay paired.
  void matriculaKeptAsTyped_data();
  void matriculaKeptAsTyped();
  void unreadableRegisterSetAside();
  void exports();
  void siteEditorSavesAfterCancel();
  void rangeEditor();
  void hostileImportRefused_data();
  void hostileImportRefused();
  void failedSaveKeepsTheFileAndTheList();
  void rangeEditorClampsTheStart();
};

// init has removed the register, so this opens the dialog on a missing file: no question is asked,
// the totals are zero and both lists show their placeholder line.
void TstPointControlDialog::emptyRegister() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  withDialog(*w, [](QDialog* d) {
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"0", "0", "0", "0"}));
    QVERIFY(d->findChild<QWidget*>("pointControlSuggestions")
                ->findChildren<QLabel*>()
                .first()
                ->text() == QStringLiteral("Nenhuma faixa cadastrada ainda."));
    QCOMPARE(d->findChild<QWidget*>("pointControlSites")->findChildren<QLabel*>().first()->text(),
             QStringLiteral("Nenhum sítio cadastrado ainda."));
  });
}

void TstPointControlDialog::suggestionsAndQueries() {
  // The ranges are picked so that each suggestion rule shows: a closed and an open M range with
  // the same status, an M range with the other status, the letters P and V, and a second prefix.
  PointControl::Site a{
      PointControl::newId(),
      "Fazenda A",
      "Lages",
      "12.345",
      "01/12/2026",
      {range("ABCD", "M", 1, 10, "materializado"), range("ABCD", "M", 11, -1, "materializado"),
       range("ABCD", "M", 1, 5, "nao-materializado"), range("ABCD", "P", 1, 3, ""),
       range("ABCD", "V", 1, 7, ""), range("XY", "P", 40, 41, "")}};
  writeRegister({a});
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  withDialog(*w, [](QDialog* d) {
    // One site and six ranges. Materialised M points: 10 from 1 to 10, plus 1 for the open range,
    // which counts as a single point, giving 11. The rest: 5 + 3 + 7 + 2 = 17.
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"1", "6", "11", "17"}));
    auto* grid =
        qobject_cast<QGridLayout*>(d->findChild<QWidget*>("pointControlSuggestions")->layout());
    QStringList cells;
    // Reads row and column from the layout itself, so the test fixes where each suggestion stands
    // as well as its code. Each cell must be a widget that holds a label with the suggested code.
    for (int i = 0; i < grid->count(); ++i) {
      int row = 0, col = 0, rs = 0, cs = 0;
      grid->getItemPosition(i, &row, &col, &rs, &cs);
      cells << QStringLiteral("%1,%2 %3")
                   .arg(row)
                   .arg(col)
                   .arg(grid->itemAt(i)
                            ->widget()
                            ->findChild<QLabel*>("pointControlSuggestedCode")
                            ->text());
    }
    // Each code is the highest number in its group plus one, padded to four digits. For
    // materialised M, the closed range ends at 10 and the open one starts at 11, so 12 comes next.
    // The M range with the other status has its own sequence, 5 + 1 = 6.
    QCOMPARE(cells, (QStringList{"0,0 ABCD-M-0012", "0,1 ABCD-M-0006", "0,2 ABCD-P-0004",
                                 "0,3 ABCD-V-0008", "1,0 XY-P-0042"}));
    auto* edit = d->findChild<QLineEdit*>("pointControlQuery");
    auto* result = d->findChild<QLabel*>("pointControlQueryResult");
    auto* consultar = byText(d, "Consultar");
    // Each row holds the typed code, the expected answer and the expected style, where an empty
    // style means it is not checked. 99 lies in the open range from 11 on, despite the blanks and
    // lower case. 2055 is beyond V 1 to 7, so it is free. The third has no letter, and 3000000000
    // does not fit a 32-bit integer, so it gets the format message.
    const QList<QStringList> rows{
        {" abcd-m-0099 ",
         "⚠ Atenção: esse vértice já foi utilizado — sítio \"Fazenda A\", faixa ABCD-M-0011 ao "
         "ABCD-M-?, "
         "status: Inserido em campo",
         "color:#c98a2b;"},
        {"ABCD-V-2055", "Ponto não encontrado em nenhuma faixa cadastrada — livre pra usar.", ""},
        {"ABCD-2055", "Formato inválido. Use PREFIXO-LETRA-NUMERO, ex.: ABCD-V-2055",
         "color:#d9534f;"},
        {"ABCD-M-3000000000", "Formato inválido. Use PREFIXO-LETRA-NUMERO, ex.: ABCD-V-2055",
         "color:#d9534f;"}};
    // The same field and label serve all rows, so each query must also replace the answer left by
    // the previous one.
    for (const QStringList& r : rows) {
      edit->setText(r[0]);
      QTest::mouseClick(consultar, Qt::LeftButton);
      QCOMPARE(result->text(), r[1]);
      if (!r[2].isEmpty()) QCOMPARE(result->styleSheet(), r[2]);
    }
  });
}

void TstPointControlDialog::sitesAndRanges() {
  // The existing site owns M 1 to 10, which the range typed later will overlap.
  writeRegister(
      {{PointControl::newId(), "Outro", "", "", "", {range("ABCD", "M", 1, 10, "materializado")}}});
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder r;
  // Answers are used up in this order: No for the first delete question, Yes for the second. The
  // responder has to exist before the dialog opens.
  r.button(QMessageBox::No).button(QMessageBox::Yes);
  withDialog(*w, [](QDialog* d) {
    QLineEdit* name = nullptr;
    QLineEdit* matricula = nullptr;
    // The entry fields carry no object name, so they are told apart by their placeholder text.
    for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
      if (e->placeholderText() == QStringLiteral("Nome do sítio")) name = e;
      if (e->placeholderText() == QStringLiteral("Matrícula")) matricula = e;
    }
    // The blanks around the name are deliberate; the saved name is checked at the end without
    // them.
    WindowTest::keyChars(name, QStringLiteral("  Sítio Novo "));
    QTest::keyClicks(matricula, "1234567");
    QCOMPARE(matricula->text(), QStringLiteral("1234567"));  // kept as typed
    QTest::mouseClick(byText(d, "Adicionar sítio"), Qt::LeftButton);
    // The new site counts at once, while it adds neither ranges nor points yet.
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"2", "1", "10", "0"}));
    // The new site's card: a range overlapping the other site's warns first.
    QFrame* card = d->findChildren<QFrame*>("pointControlSite").last();
    QStringList info = texts(card, "pointControlSiteInfo");
    // Only the two ends of the line are compared. No date was typed here, so the part in between
    // is left open.
    QVERIFY2(
        info.first().startsWith("matrícula 1234567 · ") && info.first().endsWith(" · 0 ponto(s)"),
        qPrintable(info.first()));
    // On a card without ranges these are the entry row's fields in order: prefix, letter, start,
    // end.
    QList<QLineEdit*> fields = card->findChildren<QLineEdit*>();
    QTest::keyClicks(fields[0], "ABCD");
    QTest::keyClicks(fields[1], "M");
    // keyClicks adds to what is already in the field, so a start that is prefilled must be emptied
    // first.
    fields[2]->clear();
    QTest::keyClicks(fields[2], "5");
    QTest::keyClicks(fields[3], "12");
    QPushButton* plus = nullptr;
    // This button is found by its accessible name, not by its caption as byText would do.
    for (QPushButton* b : card->findChildren<QPushButton*>())
      if (b->accessibleName() == QStringLiteral("+")) plus = b;
    // 5 to 12 shares 5 to 10 with the other site's range, so the first click shows the warning and
    // stores nothing.
    QTest::mouseClick(plus, Qt::LeftButton);
    auto* warning = card->findChild<QLabel*>("rangeConflictWarning");
    QVERIFY(!warning->isHidden());
    QCOMPARE(warning->text(),
             QStringLiteral(
                 "⚠ Atenção: esse vértice já foi utilizado — sítio \"Outro\", faixa ABCD-M-0001 ao "
                 "ABCD-M-0010. Favor revisar. Clique em + novamente para confirmar mesmo assim."));
    // The second click on the same button confirms. The range adds 12 - 5 + 1 = 8 points to the 10
    // already there, and they count as materialised although no status was chosen.
    QTest::mouseClick(plus, Qt::LeftButton);
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"2", "2", "18", "0"}));
    // Every card's new-range row comes back prefilled, with the next start suggested.
    for (QFrame* c : d->findChildren<QFrame*>("pointControlSite")) {
      // The cards are looked up again after the range is stored, instead of reusing `card`. The
      // start is 0013 on both cards, since 12 is the highest M number over the two sites.
      const QList<QLineEdit*> f = c->findChildren<QLineEdit*>();
      QCOMPARE((QStringList{f[0]->text(), f[1]->text(), f[2]->text()}),
               (QStringList{"ABCD", "M", "0013"}));
    }
    // Deleting the first site: No keeps it, Yes removes it.
    auto del = [d] {
      // Looked up anew on each call, so no button pointer is kept across a click that can change
      // the list of cards.
      for (QToolButton* b :
           d->findChildren<QFrame*>("pointControlSite").first()->findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Excluir sítio")) return b;
      // The cast gives both returns the same type; a bare nullptr would clash with QToolButton*
      // when the lambda's return type is deduced.
      return static_cast<QToolButton*>(nullptr);
    };
    QTest::mouseClick(del(), Qt::LeftButton);
    QCOMPARE(texts(d, "pointControlTotal").first(), QStringLiteral("2"));
    QTest::mouseClick(del(), Qt::LeftButton);
    // What is left is the new site with its range 5 to 12, that is 8 points.
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"1", "1", "8", "0"}));
  });
  // Two boxes for two delete clicks. The overlap warning is a label on the card and must not use
  // up an answer.
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls()[0].text, QStringLiteral("Excluir o sítio \"Outro\" e todas as suas faixas?"));
  // The default is No, so pressing Enter on the question does not delete the site.
  QCOMPARE(r.calls()[0].defaultButton, QStringLiteral("Não"));
  // Read back from the file, which shows that the changes reached the disk and not just the
  // window.
  const QList<PointControl::Site> saved = PointControl::load();
  QCOMPARE(saved.size(), 1);
  QCOMPARE(saved[0].name, QStringLiteral("Sítio Novo"));
  QCOMPARE(saved[0].matricula, QStringLiteral("1234567"));
  QCOMPARE(PointControl::rangeLabel(saved[0].ranges[0]),
           QStringLiteral("ABCD-M-0005 ao ABCD-M-0012"));
}

// Every character the window writes (labels, buttons) is one the packaged font has: fc-list
// asked for DejaVu Sans, so no label shows a box for a glyph nobody installed. The pictures
// before the site names and the two section headings are icons.
void TstPointControlDialog::glyphsTheFontsHave() {
  // One site with a closed and an open range brings out the card, range and suggestion labels. The
  // icon count below depends on there being exactly one site.
  writeRegister({{PointControl::newId(),
                  "Fazenda ABCD",
                  "Lages",
                  "12345",
                  "01/02/2026",
                  {range("ABCD", "M", 1, 10, "materializado"), range("ABCD", "V", 20, -1, "")}}});
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QSet<uint> chars;
  int icons = 0;
  withDialog(*w, [&](QDialog* d) {
    QStringList texts;
    for (QLabel* l : d->findChildren<QLabel*>()) {
      // Labels that hold a picture are counted as icons; their text goes into the check as well.
      texts << l->text();
      if (!l->pixmap().isNull()) ++icons;
    }
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) texts << b->text();
    // toUcs4 gives whole code points, so a character outside the 16-bit plane is looked up as one
    // and not as two surrogates. ASCII is left out.
    for (const QString& t : texts)
      for (const uint c : t.toUcs4())
        if (c > 127) chars << c;
  });
  // With no codes the shell loop would have nothing to test and report success, so an empty set
  // must fail here.
  QVERIFY(!chars.isEmpty());
  QStringList codes;
  for (const uint c : chars) codes << QString::number(c, 16);
  // A QSet has no fixed order; sorting keeps the command the same from run to run.
  codes.sort();
  // The word "sh" after the script becomes $0, so the codes start at $1 and "$@" covers them all;
  // without it the first code would be skipped. Codes are hexadecimal, so "·" goes in as b7. A
  // code is printed when fc-list finds no matching font for it.
  const QStringList args =
      QStringList{QStringLiteral("-c"),
                  QStringLiteral("for c in \"$@\"; do fc-list \":charset=$c:family=DejaVu Sans\" "
                                 "family | grep -q . || echo $c; done"),
                  QStringLiteral("sh")} +
      codes;
  const RunTool::Result r = RunTool::run(QStringLiteral("sh"), args);
  // The exit code says only that the shell ran, because echo succeeds for a missing glyph too. The
  // missing ones are in the output, which must be empty.
  QCOMPARE(r.exitCode, 0);
  QCOMPARE(QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList());
  // One picture for the single site plus one for each of the two section headings.
  QCOMPARE(icons, 3);
}

// `typed` goes into the field and `kept` is what must be stored. They differ in the last row
// alone, where the outer blanks go and the letter inside stays.
void TstPointControlDialog::matriculaKeptAsTyped_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("kept");
  QTest::newRow("five digits") << "12345"
                               << "12345";
  QTest::newRow("seven digits") << "1234567"
                                << "1234567";
  QTest::newRow("with its own points") << "Mat. 1.234.567"
                                       << "Mat. 1.234.567";
  QTest::newRow("letters and blanks") << " 98a765 "
                                      << "98a765";
}

// A registry number is an identifier: the site keeps it as typed (trimmed), in the window,
// in the register file as Python's json reads it, and when the window opens again.
void TstPointControlDialog::matriculaKeptAsTyped() {
  QFETCH(QString, typed);
  QFETCH(QString, kept);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QString shownWhileTyping, info;
  withDialog(*w, [&](QDialog* d) {
    QLineEdit* name = nullptr;
    QLineEdit* matricula = nullptr;
    for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
      if (e->placeholderText() == QStringLiteral("Nome do sítio")) name = e;
      if (e->placeholderText() == QStringLiteral("Matrícula")) matricula = e;
    }
    WindowTest::keyChars(name, QStringLiteral("Fazenda ABCD"));
    WindowTest::keyChars(matricula, typed);
    // Taken before the click, to show that the field does not reformat while the user types.
    // Trimming comes later, when the site is added.
    shownWhileTyping = matricula->text();
    QTest::mouseClick(byText(d, "Adicionar sítio"), Qt::LeftButton);
  });
  QCOMPARE(shownWhileTyping, typed);
  // Python's reader is independent of the program's own loader, so an error made alike in saving
  // and loading cannot hide. `trimmed` takes off the line end that print adds.
  const RunTool::Result py = RunTool::python(
      QStringLiteral("import json,sys\nprint(json.load(open(sys.argv[1],encoding='utf-8'))[0]"
                     "['matricula'])"),
      {PointControl::storageFilePath()});
  QCOMPARE(QString::fromUtf8(py.out).trimmed(), kept);
  // Opens the dialog a second time, so this text comes from the register that was just saved.
  withDialog(*w, [&](QDialog* d) { info = texts(d, "pointControlSiteInfo").value(0); });
  // The site has no location, so the matrícula is the first part of the line, before the first " ·
  // ".
  QCOMPARE(info.section(QStringLiteral(" · "), 0, 0), QStringLiteral("matrícula ") + kept);
}

void TstPointControlDialog::unreadableRegisterSetAside() {
  // Valid at the start and cut off inside an array, like a file whose writing was interrupted.
  const QByteArray cut = "[{\"name\": \"Fazenda\", \"ranges\": [";
  {
    // The inner block closes the file, so the bytes are on disk before the window reads them.
    QFile f(PointControl::storageFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cut);
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder r;
  r.button(QMessageBox::No);
  // Called directly because no dialog should open here; withDialog would fail as its steps would
  // not run.
  w->openPointControlDialog();  // No: nothing opens, the file stays
  QCOMPARE(r.calls().size(), 1);
  QVERIFY2(
      r.calls()[0].text.startsWith(QStringLiteral("O controle de pontuação não pôde ser lido (")),
      qPrintable(r.calls()[0].text));
  // Refusing must leave the damaged file byte for byte where it was.
  QFile kept(PointControl::storageFilePath());
  QVERIFY(kept.open(QIODevice::ReadOnly));
  QCOMPARE(kept.readAll(), cut);
  kept.close();
  // Drops the recorded call and any answers, so the second attempt starts with Yes.
  r.clear();
  r.button(QMessageBox::Yes);
  // After Yes the dialog opens on an empty list.
  withDialog(
      *w, [](QDialog* d) { QCOMPARE(texts(d, "pointControlTotal").first(), QStringLiteral("0")); });
  // The damaged file was moved, and opening and closing the empty list did not write a new
  // register in its place.
  QVERIFY(!QFile::exists(PointControl::storageFilePath()));
  const QStringList aside = QFileInfo(PointControl::storageFilePath())
                                .dir()
                                .entryList({"controle_pontuacao-ilegivel-*.json"});
  QCOMPARE(aside.size(), 1);
  // The stamp in the name is eight digits, a hyphen and six digits. The pattern is anchored at
  // both ends, so any extra suffix fails.
  QVERIFY(QRegularExpression("^controle_pontuacao-ilegivel-\\d{8}-\\d{6}\\.json$")
              .match(aside[0])
              .hasMatch());
  QFile moved(QFileInfo(PointControl::storageFilePath()).dir().filePath(aside[0]));
  QVERIFY(moved.open(QIODevice::ReadOnly));
  QCOMPARE(moved.readAll(), cut);
}

void TstPointControlDialog::exports() {
  // The quotes in the name have to be escaped in both formats, and the open end checks how "no
  // end" is written out.
  writeRegister({{PointControl::newId(),
                  "A \"B\"",
                  "Lages",
                  "",
                  "",
                  {range("ABCD", "M", 1, -1, "materializado")}}});
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const QString csv = QDir::temp().filePath("controle.csv");
  const QString json = QDir::temp().filePath("controle.json");
  MrvdTestResponder r;
  // Answers in the order of the clicks below: save the CSV, save the JSON, open that same JSON for
  // import, then OK on the success box.
  r.path(csv).path(json).path(json).button(QMessageBox::Ok);
  withDialog(*w, [](QDialog* d) {
    QTest::mouseClick(byText(d, "Exportar CSV"), Qt::LeftButton);
    QTest::mouseClick(byText(d, "Exportar JSON"), Qt::LeftButton);
    // Importing adds to the list instead of replacing it. The site now stands twice, with two
    // ranges and two points, as each open range counts as one.
    QTest::mouseClick(byText(d, "Importar"), Qt::LeftButton);
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"2", "2", "2", "0"}));
  });
  // The files are parsed by Python's csv and json modules, so they are checked as another program
  // would read them.
  const QJsonObject py = RunTool::pythonJson(QStringLiteral(R"(
import csv, json, sys
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))
data = json.load(open(sys.argv[2], encoding='utf-8'))
print(json.dumps({'rows': rows, 'names': [s['name'] for s in data], 'ends': [r['end'] for r in data[0]['ranges']]}))
)"),
                                             {csv, json});
  // Index 1 is the row of the single range. The open end is an empty cell, and the status appears
  // in its displayed wording, not as the stored key "materializado".
  QCOMPARE(py.value("rows").toArray().at(1).toArray(),
           (QJsonArray{"A \"B\"", "Lages", "", "", "ABCD", "M", "1", "", "Inserido em campo"}));
  QCOMPARE(py.value("names").toArray(), QJsonArray{"A \"B\""});
  // An open end is -1 in memory and null in the JSON. The JSON was written before the import, so
  // it still holds a single site.
  QCOMPARE(py.value("ends").toArray(), QJsonArray{QJsonValue()});
  QCOMPARE(r.calls().last().text, QStringLiteral("1 sítio(s) importado(s) com sucesso."));
}

void TstPointControlDialog::siteEditorSavesAfterCancel() {
  writeRegister({{PointControl::newId(),
                  "Fazenda",
                  "Lages",
                  "1.234",
                  "01/02/2026",
                  {range("ABCD", "V", 1, 4, "")}}});
  // Kept to compare with the file after Cancel. The bytes can match only if rewriting the same
  // list gives the same output, ids included.
  const QByteArray original = registerBytes();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  withDialog(*w, [&](QDialog* d) {
    // Cancel: nothing changes in the list, and the list is written again (over a file
    // changed behind the window's back).
    overwriteRegister("[]");
    QStringList shown;
    // The hook for the inner dialog is set before the click that opens it, since that click
    // returns after the inner dialog has closed.
    WindowTest::onNextDialog(QStringLiteral("Dados do Sítio"), [&](QDialog* e) {
      for (QLineEdit* f : e->findChildren<QLineEdit*>()) shown << f->text();
      // Something is typed before Cancel, so the test shows that the edit is thrown away and not
      // merely that nothing was entered.
      WindowTest::keyChars(e->findChildren<QLineEdit*>()[0], QStringLiteral("XYZ"));
      QTest::mouseClick(cancelOf(e), Qt::LeftButton);
    });
    QTest::mouseClick(tool(d, "Editar dados do sítio"), Qt::LeftButton);
    QCOMPARE(shown, (QStringList{"Fazenda", "Lages", "1.234", "01/02/2026"}));
    // The file held "[]" a moment ago. Finding the original bytes shows that the register was
    // written again from the list in the window.
    QCOMPARE(registerBytes(), original);
    // OK: trimmed texts, the matrícula kept as typed, an empty name shown as such.
    WindowTest::onNextDialog(QStringLiteral("Dados do Sítio"), [&](QDialog* e) {
      const QList<QLineEdit*> f = e->findChildren<QLineEdit*>();
      // Three blanks trim to an empty name. The card then shows "(sem nome)", while the file keeps
      // an empty string, as checked after the dialog closes.
      f[0]->clear();
      QTest::keyClicks(f[0], "   ");
      f[1]->clear();
      QTest::keyClicks(f[1], " Urubici ");
      f[2]->clear();
      QTest::keyClicks(f[2], "98a765");
      QCOMPARE(f[2]->text(), QStringLiteral("98a765"));
      f[3]->clear();
      QTest::keyClicks(f[3], "03/04/2026 ");
      QTest::mouseClick(okOf(e), Qt::LeftButton);
    });
    QTest::mouseClick(tool(d, "Editar dados do sítio"), Qt::LeftButton);
    QCOMPARE(texts(d, "pointControlSiteTitle"), QStringList{"(sem nome)"});
    // V 1 to 4 gives the 4 points; the range is untouched by editing the site's data.
    QCOMPARE(texts(d, "pointControlSiteInfo"),
             QStringList{"Urubici · matrícula 98a765 · 03/04/2026 · 4 ponto(s)"});
  });
  const QList<PointControl::Site> saved = PointControl::load();
  QCOMPARE(saved.size(), 1);
  QCOMPARE((QStringList{saved[0].name, saved[0].location, saved[0].matricula, saved[0].date}),
           (QStringList{"", "Urubici", "98a765", "03/04/2026"}));
  QCOMPARE(PointControl::rangeLabel(saved[0].ranges[0]),
           QStringLiteral("ABCD-V-0001 ao ABCD-V-0004"));
}

void TstPointControlDialog::rangeEditor() {
  writeRegister(
      {{PointControl::newId(), "Um", "", "", "", {range("ABCD", "M", 1, 10, "materializado")}},
       {PointControl::newId(), "Dois", "", "", "", {range("ABCD", "P", 20, -1, "")}}});
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Filled inside the editor's callbacks and checked once the dialogs are closed. The flags start
  // at the opposite of what is expected, so a callback that never ran makes the test fail.
  struct Seen {
    QStringList fields;
    bool statusShownForP = true, statusShownForM = false;
    QString warning;
    bool openAfterFirstOk = false;
    QString letterAfterDigit;
  } seen;
  withDialog(*w, [&](QDialog* d) {
    // Saving a range unchanged does not warn about itself.
    WindowTest::onNextDialog(QStringLiteral("Faixa de Pontos"), [&](QDialog* e) {
      // Indexes 0, 1 and 2 are prefix, letter and end; the start is read from the spin box, which
      // pads it to four digits.
      const QList<QLineEdit*> f = edits(e);
      auto* spin = e->findChild<QSpinBox*>();
      seen.fields = QStringList{f[0]->text(), f[1]->text(), spin->text(), f[2]->text()};
      QTest::mouseClick(okOf(e), Qt::LeftButton);
    });
    QTest::mouseClick(tool(d, "Editar faixa", 0), Qt::LeftButton);
    QCOMPARE(seen.fields, (QStringList{"ABCD", "M", "0001", "0010"}));
    QCOMPARE(texts(d, "pointControlRange"),
             (QStringList{"ABCD-M-0001 ao ABCD-M-0010", "ABCD-P-0020 ao ABCD-P-?"}));
    // The second site's open P range moved onto the first's M numbers: a warning, then
    // the second OK stores it, open end and status as chosen.
    WindowTest::onNextDialog(QStringLiteral("Faixa de Pontos"), [&](QDialog* e) {
      const QList<QLineEdit*> f = edits(e);
      auto* status = e->findChild<QComboBox*>();
      // Read before the letter changes: a P range has no status to choose, and the box appears
      // once the letter is M.
      seen.statusShownForP = status->isVisible();
      f[1]->selectAll();
      // The letter is selected, so an accepted key would replace it. The "1" is refused and P
      // stays.
      QTest::keyClick(f[1], Qt::Key_1);  // not a vertex letter
      seen.letterAfterDigit = f[1]->text();
      f[1]->selectAll();
      // Typed in lower case; the stored letter is the capital M.
      QTest::keyClicks(f[1], "m");
      seen.statusShownForM = status->isVisible();
      // The second entry is stored as "nao-materializado", as the values read from the file below
      // confirm.
      status->setCurrentIndex(1);
      auto* spin = e->findChild<QSpinBox*>();
      spin->selectAll();
      // The end stays empty, so the range becomes 5 and up and overlaps M 1 to 10 of the first
      // site.
      QTest::keyClicks(spin, "5");
      QTest::mouseClick(okOf(e), Qt::LeftButton);
      auto* warning = e->findChild<QLabel*>("rangeConflictWarning");
      // A hidden label counts as no warning, so text left in it cannot satisfy the check.
      seen.warning = warning->isVisible() ? warning->text() : QString();
      seen.openAfterFirstOk = e->isVisible();
      // The editor stayed open after the first OK, so `e` can still be used; this second OK
      // confirms.
      QTest::mouseClick(okOf(e), Qt::LeftButton);
    });
    // Index 1 is the second site's range, as each site has one.
    QTest::mouseClick(tool(d, "Editar faixa", 1), Qt::LeftButton);
    QCOMPARE(texts(d, "pointControlRange"),
             (QStringList{"ABCD-M-0001 ao ABCD-M-0010", "ABCD-M-0005 ao ABCD-M-?"}));
    // The 10 points of the closed range are materialised; the open one adds 1 to the other total.
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"2", "2", "10", "1"}));
    // Read while the dialog is still open, which shows that an edit is saved at once. value(0)
    // gives an empty Range if the list is empty, so the comparison fails instead of crashing.
    const PointControl::Range stored = PointControl::load()[1].ranges.value(0);
    QCOMPARE((QStringList{stored.prefix, stored.letter, QString::number(stored.start),
                          QString::number(stored.end), stored.status}),
             (QStringList{"ABCD", "M", "5", "-1", "nao-materializado"}));
    // "✕" removes a range at once; the card keeps its entry row.
    QTest::mouseClick(tool(d, "Excluir faixa", 0), Qt::LeftButton);
    QCOMPARE(texts(d, "pointControlRange"), QStringList{"ABCD-M-0005 ao ABCD-M-?"});
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"2", "1", "0", "1"}));
    // With its range gone the first card still has the four fields of the entry row: prefix,
    // letter, start, end.
    QCOMPARE(edits(d->findChildren<QFrame*>("pointControlSite").first()).size(), 4);
    QTest::mouseClick(tool(d, "Excluir faixa", 0), Qt::LeftButton);
  });
  QVERIFY(!seen.statusShownForP);
  QVERIFY(seen.statusShownForM);
  QCOMPARE(seen.letterAfterDigit, QStringLiteral("P"));  // the digit refused
  QCOMPARE(seen.warning,
           QStringLiteral(
               "⚠ Atenção: esse vértice já foi utilizado — sítio \"Um\", faixa ABCD-M-0001 ao "
               "ABCD-M-0010. Favor revisar. Clique em OK novamente para confirmar mesmo assim."));
  QVERIFY(seen.openAfterFirstOk);
  const QList<PointControl::Site> saved = PointControl::load();
  QCOMPARE(saved.size(), 2);
  QVERIFY(saved[0].ranges.isEmpty() && saved[1].ranges.isEmpty());
}

// Each row pairs a file with the exact message. The site is named and its ranges are counted from
// 1, so the user can find the bad entry.
void TstPointControlDialog::hostileImportRefused_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("warning");
  QTest::newRow("letter 1")
      << QByteArray(
             R"([{"name": "B", "ranges": [{"prefix": "ABCD", "letter": "1", "start": 1, "end": 2}]}])")
      << "Nada foi importado: no sítio \"B\", faixa 1, a letra não é uma de A a Z.";
  // The first range is valid and the second is not. The import still takes nothing, because a file
  // is accepted whole or refused.
  QTest::newRow("start 3000000000")
      << QByteArray(
             R"([{"name": "B", "ranges": [{"prefix": "ABCD", "letter": "V", "start": 1, "end": 2},
                      {"prefix": "ABCD", "letter": "V", "start": 3000000000, "end": null}]}])")
      << "Nada foi importado: no sítio \"B\", faixa 2, o início não é um número inteiro de 0 a "
         "2147483647.";
  // A valid JSON number that does not fit 32 bits. For the end, null is allowed and means an open
  // range.
  QTest::newRow("end 1e300")
      << QByteArray(
             R"([{"name": "B", "ranges": [{"prefix": "ABCD", "letter": "V", "start": 1, "end": 1e300}]}])")
      << "Nada foi importado: no sítio \"B\", faixa 1, o fim não é vazio nem um número inteiro de "
         "32 bits.";
  // Empty bytes are a signal to the test, which makes the oversized file itself rather than
  // holding it in the table.
  QTest::newRow("over 64 MiB") << QByteArray() << "O arquivo passa de 64 MiB e não foi importado.";
}

void TstPointControlDialog::hostileImportRefused() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, warning);
  writeRegister({{PointControl::newId(), "A", "", "", "", {range("ABCD", "V", 1, 10, "")}}});
  // A hash stands in for the register's bytes; the same hash at the end means the refused import
  // did not touch the file.
  const QByteArray before = QCryptographicHash::hash(registerBytes(), QCryptographicHash::Sha256);
  const QString path = QDir::temp().filePath(QStringLiteral("hostil.json"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One byte past the limit: 64 * 1024 * 1024 + 1 = 67108865. resize extends the file without
    // building that much data in memory.
    if (bytes.isEmpty())
      QVERIFY(f.resize(qint64(64) * 1024 * 1024 + 1));
    else
      f.write(bytes);
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder r;
  // First the path for the file dialog, then OK for the warning box. Both are recorded, hence the
  // two calls expected below.
  r.path(path).button(QMessageBox::Ok);
  withDialog(*w, [](QDialog* d) {
    QTest::mouseClick(byText(d, "Importar"), Qt::LeftButton);
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"1", "1", "0", "10"}));
  });
  // Done before the checks, since a failing check returns at once and would leave the large file
  // in the temporary folder.
  QFile::remove(path);
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls()[1].title, QStringLiteral("Importar"));
  QCOMPARE(r.calls()[1].text, warning);
  QCOMPARE(QCryptographicHash::hash(registerBytes(), QCryptographicHash::Sha256), before);
}

// Makes a save fail halfway by limiting the file size, then checks that the old register survives
// on disk and the new site stays in the window.
void TstPointControlDialog::failedSaveKeepsTheFileAndTheList() {
  writeRegister({{PointControl::newId(), "A", "", "", "", {range("ABCD", "V", 1, 10, "")}}});
  const QByteArray before = registerBytes();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  withDialog(*w, [&](QDialog* d) {
    QLineEdit* name = nullptr;
    for (QLineEdit* e : d->findChildren<QLineEdit*>())
      if (e->placeholderText() == QStringLiteral("Nome do sítio")) name = e;
    // Typed before the limit is set, so that the limit covers just the save.
    QTest::keyClicks(name, "Fazenda Nova com um nome longo o bastante para passar do limite");
    // The limit is the size of the current register. With a second site the new content must be
    // larger, so writing it fails. The object has to stay alive during the click, so keep it as a
    // named variable.
    const FileSizeLimit limit(before.size());
    QTest::mouseClick(byText(d, "Adicionar sítio"), Qt::LeftButton);
    // The list in memory holds both sites although the save failed, so the user's entry is not
    // lost.
    QCOMPARE(texts(d, "pointControlTotal"), (QStringList{"2", "1", "0", "10"}));
  });
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(
      r.calls()[0].text,
      QStringLiteral(
          "Não foi possível salvar o controle de pontuação: arquivo maior que o limite permitido "
          "(%1)")
          .arg(QDir::toNativeSeparators(PointControl::storageFilePath())));
  // The old content is whole, so the failed attempt neither cut nor replaced the file, and closing
  // the dialog did not write it again.
  QCOMPARE(registerBytes(), before);
}

// 1500000000 is a valid start for the register but above the editor's maximum. The spin box shows
// 999999999, and OK without any typing stores that value.
void TstPointControlDialog::rangeEditorClampsTheStart() {
  writeRegister(
      {{PointControl::newId(), "A", "", "", "", {range("ABCD", "V", 1500000000, -1, "")}}});
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QString shown;
  withDialog(*w, [&](QDialog* d) {
    WindowTest::onNextDialog(QStringLiteral("Faixa de Pontos"), [&](QDialog* e) {
      shown = e->findChild<QSpinBox*>()->text();
      QTest::mouseClick(okOf(e), Qt::LeftButton);
    });
    QTest::mouseClick(tool(d, "Editar faixa"), Qt::LeftButton);
  });
  QCOMPARE(shown, QStringLiteral("999999999"));
  QCOMPARE(PointControl::rangeLabel(PointControl::load()[0].ranges[0]),
           QStringLiteral("ABCD-V-999999999 ao ABCD-V-?"));
}

// Supplies main with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TstPointControlDialog)
#include "tst_pointcontroldialog.moc"
