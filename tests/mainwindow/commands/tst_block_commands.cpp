// The block commands on a real main window: naming (trimmed, replace asked), insert with
// an empty and a filled library, and the manager's rename and delete, also when the
// library file cannot be written.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Each test puts blocks built here into the static block library, queues the answers to the coming
// questions, runs a command on a fresh window and compares the history lines, the library and the
// focus. The manager test also reads the library file back, to tell a change in memory from one
// that reached the disk. Because library and file outlive a window, both are cleared before every
// run. Answers must be queued in the order in which the questions appear.
CadCanvas::BlockDefinition oneLine() {
  CadCanvas::BlockDefinition d;
  CadCanvas::ClipboardPolyline p;
  p.points = {{0, 0}, {5, 5}};
  d.polylines.push_back(p);
  return d;
}

// Reads the names from the "blocks" array of the JSON file, in file order. A file that can't be
// opened gives the marker "(sem arquivo)", which keeps "never written" apart from "written with no
// blocks", an empty list.
QStringList savedNames() {
  QFile f(CadCanvas::blocksFilePath());
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("(sem arquivo)")};
  QStringList out;
  for (const QJsonValue& v :
       QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("blocks")).toArray())
    out << v.toObject().value(QStringLiteral("name")).toString();
  return out;
}

const QString kManager = QStringLiteral("Gerenciar Blocos — Marvendo v1.0");

}  // namespace

class TestBlockCommands : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this before each test function and again before each data row, so no row sees
  // blocks or a file left by the one before.
  void init() {
    CadCanvas::blocks_.clear();
    QFile::remove(CadCanvas::blocksFilePath());
  }
  void define_data();
  void define();
  void insert();
  void manager_data();
  void manager();
};

void TestBlockCommands::define_data() {
  QTest::addColumn<bool>("selected");
  QTest::addColumn<QStringList>("answers");  // typed name, then the replace answer
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<bool>("canvasFocus");
  // Without a selection no name is asked for, hence no answers; the command waits for objects to
  // be picked, with the focus on the canvas.
  QTest::newRow("nada selecionado")
      << false << QStringList()
      << QStringList(
             {QStringLiteral("B — selecione os objetos do bloco e pressione Enter ou Espaço")})
      << true;
  QTest::newRow("nome com brancos")
      << true << QStringList({QStringLiteral("  Marco  ")})
      << QStringList({QStringLiteral("B — clique no ponto base do bloco \"Marco\"")}) << true;
  // A null string stands for cancelling the prompt. An empty but non-null one would be typed as
  // text instead.
  QTest::newRow("cancelado") << true << QStringList({QString()})
                             << QStringList({QStringLiteral("B — cancelado")}) << false;
  // Trimming leaves nothing of the name, and that ends the command just as cancelling does.
  QTest::newRow("só brancos") << true << QStringList({QStringLiteral("   ")})
                              << QStringList({QStringLiteral("B — cancelado")}) << false;
  QTest::newRow("existente, não substitui")
      << true << QStringList({QStringLiteral("Antigo"), QStringLiteral("nao")})
      << QStringList({QStringLiteral("B — cancelado")}) << false;
  QTest::newRow("existente, substitui")
      << true << QStringList({QStringLiteral("Antigo"), QStringLiteral("sim")})
      << QStringList({QStringLiteral("B — clique no ponto base do bloco \"Antigo\"")}) << true;
}

void TestBlockCommands::define() {
  QFETCH(bool, selected);
  QFETCH(QStringList, answers);
  QFETCH(QStringList, lines);
  QFETCH(bool, canvasFocus);
  // The block is there in every row, but only the two rows that type its name should be asked
  // about replacing it.
  CadCanvas::blocks_.insert(QStringLiteral("Antigo"), oneLine());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({{{0, 0}, {10, 0}}}, QStringLiteral("0"), false);
  if (selected) c->selectedObjects = {0};
  MrvdTestResponder r;
  // Position decides the kind of answer: index 0 goes to the name prompt as text or cancel, index
  // 1 to the replace question as a button. For {"Antigo", "nao"} that queues the text and then No.
  for (int i = 0; i < answers.size(); ++i) {
    if (i == 1)
      r.button(answers.at(i) == QLatin1String("sim") ? QMessageBox::Yes : QMessageBox::No);
    else if (answers.at(i).isNull())
      r.cancel();
    else
      r.text(answers.at(i));
  }
  const int before = WindowTest::history(*w).size();
  w->activateBlock();
  // Nothing left in the queue means that every expected question was really asked.
  QCOMPARE(r.pending(), 0);
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  // The command counts as the last one even in the rows where it was cancelled.
  QCOMPARE(w->lastCommand, QStringLiteral("B"));
  // Compared as a bool, so a cancelled row only requires that the canvas lacks the focus, not
  // which widget has it.
  QCOMPARE(w->focusWidget() == c, canvasFocus);
  // Call 0 is the name prompt, so the replace question is call 1. Its default is "Não": accepting
  // the default keeps the old block.
  if (answers.size() > 1) {
    QCOMPARE(r.calls().at(1).text, QStringLiteral("Já existe um bloco \"Antigo\". Substituir?"));
    QCOMPARE(r.calls().at(1).defaultButton, QStringLiteral("Não"));
  }
  // The old block stays as it was until a base point is clicked.
  QCOMPARE(CadCanvas::blocks_.value(QStringLiteral("Antigo")).polylines.size(), std::size_t(1));
  QCOMPARE(CadCanvas::blocks_.value(QStringLiteral("Antigo")).polylines.at(0).points,
           oneLine().polylines.at(0).points);
}

void TestBlockCommands::insert() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // A value that the insert command would not set itself, so the empty-library case can show that
  // a refused insert leaves lastCommand alone.
  w->lastCommand = QStringLiteral("PL");
  {
    // The inner scope ends this responder before the second one is created for the filled library.
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    const int before = WindowTest::history(*w).size();
    w->activateBlockInsert();
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).title, QStringLiteral("Inserir Bloco"));
    QCOMPARE(r.calls().at(0).text,
             QStringLiteral("Nenhum bloco foi criado ainda — use \"Criar Bloco\" (B) primeiro."));
    QCOMPARE(WindowTest::newLines(*w, before), QStringList());
    QCOMPARE(w->lastCommand, QStringLiteral("PL"));
  }
  // The library now has two blocks, so the "b" in the history line must come from the answer and
  // not from being the only choice.
  CadCanvas::blocks_.insert(QStringLiteral("b"), oneLine());
  CadCanvas::blocks_.insert(QStringLiteral("A"), oneLine());
  MrvdTestResponder r;
  r.text(QStringLiteral("b"));
  const int before = WindowTest::history(*w).size();
  w->activateBlockInsert();
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Inserir Bloco"));
  QCOMPARE(r.calls().at(0).text, QStringLiteral("Bloco a inserir:"));
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({QStringLiteral("I — clique para inserir o bloco \"b\"; clique de novo para "
                                       "inserir outra cópia; Esc termina")}));
  QCOMPARE(w->lastCommand, QStringLiteral("I"));
  QCOMPARE(w->focusWidget(), w->canvas());
}

void TestBlockCommands::manager_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("diskFull");
  QTest::addColumn<QStringList>("listAfter");
  QTest::addColumn<QStringList>("savedAfter");
  QTest::addColumn<QStringList>("boxes");  // title: text of each box shown
  // In key order, which is how the library's keys and the manager's list are expected, although
  // manager() inserts "Marco" first.
  const QStringList both{QStringLiteral("A"), QStringLiteral("Marco")};
  QTest::newRow("renomear, nome aparado") << "Renomear"
                                          << "  Novo  " << false << QStringList({"A", "Novo"})
                                          << QStringList({"A", "Novo"}) << QStringList();
  // The block's own name counts as already in use. The missing file shows that a refused rename
  // doesn't save.
  QTest::newRow("renomear para o próprio nome")
      << "Renomear"
      << "Marco" << false << both << QStringList({"(sem arquivo)"})
      << QStringList({QStringLiteral(
             "Renomear Bloco: Não foi possível renomear (nome vazio ou já em uso).")});
  QTest::newRow("renomear para outro existente")
      << "Renomear"
      << "A" << false << both << QStringList({"(sem arquivo)"})
      << QStringList({QStringLiteral(
             "Renomear Bloco: Não foi possível renomear (nome vazio ou já em uso).")});
  QTest::newRow("excluir") << "Excluir"
                           << "sim" << false << QStringList({"A"}) << QStringList({"A"})
                           << QStringList();
  // Declining the question leaves the list as it was and writes no file.
  QTest::newRow("excluir, não") << "Excluir"
                                << "nao" << false << both << QStringList({"(sem arquivo)"})
                                << QStringList();
  // The rename stays in memory and in the list even though saving fails; the user is told of the
  // failure, but the change is not rolled back.
  QTest::newRow("renomear sem poder gravar")
      << "Renomear"
      << "Novo" << true << QStringList({"A", "Novo"}) << QStringList({"(sem arquivo)"})
      << QStringList({QStringLiteral("Blocos")});
}

void TestBlockCommands::manager() {
  QFETCH(QString, action);
  QFETCH(QString, answer);
  QFETCH(bool, diskFull);
  QFETCH(QStringList, listAfter);
  QFETCH(QStringList, savedAfter);
  QFETCH(QStringList, boxes);
  CadCanvas::blocks_.insert(QStringLiteral("Marco"), oneLine());
  CadCanvas::blocks_.insert(QStringLiteral("A"), oneLine());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder r;
  if (action == QLatin1String("Renomear"))
    r.text(answer);
  else
    r.button(answer == QLatin1String("sim") ? QMessageBox::Yes : QMessageBox::No);
  // Queued after the action's own answer because these boxes come later: one Ok for each box the
  // row expects.
  for (int i = 0; i < boxes.size(); ++i) r.button(QMessageBox::Ok);
  QStringList shown;
  // Declared outside the handler but held only around the click: set just before it and reset just
  // after, so the rest of the test can write files normally.
  std::unique_ptr<FileSizeLimit> limit;
  WindowTest::onNextDialog(kManager, [&](QDialog* d) {
    auto* list = d->findChild<QListWidget*>(QStringLiteral("blockList"));
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    // Row 1 is "Marco" only because the list is sorted, with "A" in row 0.
    list->setCurrentRow(1);  // "Marco"
    if (diskFull) limit = std::make_unique<FileSizeLimit>(16);
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == action) b->click();
    limit.reset();
    // Separates the list before the action from the list after it, so one comparison covers both.
    // Deleting "Marco" gives A, Marco, |, A.
    shown << QStringLiteral("|");
    // Read while the dialog is still open, so the list must have been refreshed in place.
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    d->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  });
  w->openBlockManagerDialog();
  QCOMPARE(shown, QStringList({"A", "Marco", "|"}) + listAfter);
  // The list on screen and the library in memory must agree, whether or not the file could be
  // written.
  QCOMPARE(CadCanvas::blocks_.keys(), listAfter);
  QCOMPARE(savedNames(), savedAfter);
  QStringList boxTexts;
  // Starts at 1 because call 0 is the action's own prompt, the new name or the delete question.
  for (int i = 1; i < r.calls().size(); ++i) {
    const auto& call = r.calls().at(i);
    // The save failure is recorded by title alone, since its text ends in a reason that the test
    // doesn't fix; only the beginning of that text is checked.
    boxTexts << (call.title == QLatin1String("Blocos")
                     ? call.title
                     : call.title + QStringLiteral(": ") + call.text);
    if (call.title == QLatin1String("Blocos"))
      QVERIFY2(
          call.text.startsWith(QStringLiteral("Não foi possível salvar a biblioteca de blocos: ")),
          qPrintable(call.text));
  }
  QCOMPARE(boxTexts, boxes);
  QCOMPARE(w->focusWidget(), w->commandLine);
}

QTEST_MAIN(TestBlockCommands)
#include "tst_block_commands.moc"
