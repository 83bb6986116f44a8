// One row added to the command table before the window is built shows in its menu, runs
// from the command line by its words and is listed in the glossary: the menu bar, the
// dispatcher and the glossary are all made from the table.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QtTest>

#include "mainwindow/MenuTable.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

MenuTable::Row addedRow() {
  MenuTable::Row r;
  r.menu = "Ferramentas";
  r.text = "Conferir Tabela";
  r.call = +[](MainWindow& w) { w.appendCommand(QStringLiteral("Conferir Tabela — rodou")); };
  return r.typed({"CONFERIRTABELA", "CTB"})
      .help(1000, "Conferir Tabela", "Linha acrescentada pelo teste.", " / teste");
}

QMenu* topMenu(const MainWindow& w, const QString& title) {
  for (QAction* a : w.menuBar()->actions())
    if (a->text() == title) return a->menu();
  return nullptr;
}

}  // namespace

class TstCommandTable : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void menuEntry();
  void typedWords_data();
  void typedWords();
  void glossaryLine();

 private:
  std::unique_ptr<MainWindow> w;
};

void TstCommandTable::initTestCase() {
  MenuTable::appendRowForTest(addedRow());
  w = WindowTest::makeWindow();
  QVERIFY(w);
}

// The row goes to the end of the menu it names, and its entry runs it.
void TstCommandTable::menuEntry() {
  QStringList titles;
  for (QAction* a : w->menuBar()->actions()) titles << a->text();
  QCOMPARE(titles,
           (QStringList{"Arquivo", "Editar", "Exibir", "Desenho", "Inserir", "Formatar",
                        "Ferramentas", "Importar/Exportar", "Georreferenciamento", "Suporte"}));
  QMenu* tools = topMenu(*w, QStringLiteral("Ferramentas"));
  QVERIFY(tools);
  QStringList entries;
  for (QAction* a : tools->actions())
    entries << (a->isSeparator() ? QStringLiteral("---") : a->text());
  QCOMPARE(
      entries,
      (QStringList{"Gerar Tabela", "Importar Pontos", "Criar Pontos", "Conversor de Coordenadas...",
                   "Bloco de Identificação", "Desmembrar Área", "Curvas de Nível...",
                   "Pontos com Cota das Curvas de Nível...", "Pontos com Cota do MDE / DEM...",
                   "---", "Limpar Desenho...", "Conferir Tabela"}));
  // Opened and clicked as a user does.
  const int before = int(WindowTest::history(*w).size());
  QTest::mouseClick(w->menuBar(), Qt::LeftButton, Qt::NoModifier,
                    w->menuBar()->actionGeometry(tools->menuAction()).center());
  QTRY_VERIFY(tools->isVisible());
  QTest::mouseClick(tools, Qt::LeftButton, Qt::NoModifier,
                    tools->actionGeometry(tools->actions().last()).center());
  QTRY_COMPARE(WindowTest::newLines(*w, before), QStringList{"Conferir Tabela — rodou"});
  QVERIFY(!tools->isVisible());
}

void TstCommandTable::typedWords_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("first word") << "CONFERIRTABELA"
                              << QStringList{"Comando: CONFERIRTABELA", "Conferir Tabela — rodou"};
  QTest::newRow("second word") << "CTB" << QStringList{"Comando: CTB", "Conferir Tabela — rodou"};
  QTest::newRow("lower case") << "ctb" << QStringList{"Comando: CTB", "Conferir Tabela — rodou"};
}

// Typed into the window's command line, Enter runs the row's handler.
void TstCommandTable::typedWords() {
  QFETCH(QString, typed);
  const int before = int(WindowTest::history(*w).size());
  w->commandLine->setFocus();
  w->commandLine->clear();
  QTest::keyClicks(w->commandLine, typed);
  QTest::keyClick(w->commandLine, Qt::Key_Return);
  QTEST(WindowTest::newLines(*w, before), "lines");
}

// The glossary lists the row after the program's own lines (number 1000 is past them all).
void TstCommandTable::glossaryLine() {
  QList<QStringList> shown;
  WindowTest::onNextDialog(QStringLiteral("Glossário de Comandos — Marvendo"), [&](QDialog* d) {
    auto* table = d->findChild<QTableWidget*>(QStringLiteral("glossaryTable"));
    for (int r = 0; r < table->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < 4; ++c) cells << table->item(r, c)->text();
      shown << cells;
    }
    d->reject();
  });
  w->openCommandGlossary();
  QCOMPARE(shown.size(), 89);
  QCOMPARE(shown.last(), (QStringList{"CONFERIRTABELA, CTB", "Conferir Tabela",
                                      "Linha acrescentada pelo teste.", "Ferramentas / teste"}));
}

QTEST_MAIN(TstCommandTable)
#include "tst_command_table.moc"
