// Gerar Requerimento CRI on the real window: the parties built from the neighbour stretches,
// the file name, the dialog filled from the block, "Salvar no desenho" then Cancel (the saved
// .mrvd read by Python's json), and an accepted run whose document python-docx reads.
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "base/MrvdTestResponder.h"
#include "canvas/ConfrontanteKinds.h"
#include "documents/Requerimento.h"
#include "mainwindow/documents/RequerimentoCommand.h"
#include "mainwindow/documents/RequerimentoDialog.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
using Entry = CadCanvas::ConfrontanteEntry;

// Fills only the attributes the tests vary; everything else in the Entry keeps its default. The
// three int arguments are easy to swap: person type, then property type, then boundary type. The
// parties() rows show the effect: person type 1 keeps a single name, and property type 0, 1 or 2
// yields "Mat.", "Transc." or "Posse".
Entry entry(const QString& nome, int tipoPessoa, int imovelTipo, const QString& numero, int divisa,
            const QString& endereco) {
  Entry e;
  e.nome = nome;
  e.tipoPessoa = tipoPessoa;
  e.imovelTipo = imovelTipo;
  e.imovelNumero = numero;
  e.divisaTipo = divisa;
  e.endereco = endereco;
  return e;
}

// Flattens each table row into one string with '|' between cells, so a whole row can be compared
// at once. A cell without an item reads as empty text, the same as an item holding an empty
// string, so a row ending in "||" has its last two cells blank.
QStringList tableRows(QTableWidget* t) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
      cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
    out << cells.join('|');
  }
  return out;
}

// Clicks the middle of the edge from (300000, 7400000) to (300000, 7400100), which the tests that
// call this draw as the first side of their square. The point goes through toScreen(), so it
// follows the current view. Moving that square without moving this point would make the click miss
// the perimeter.
void clickPerimeter(MainWindow& w) {
  CadCanvas* c = w.canvas();
  const QPointF at(300000, 7400050);
  QTest::mouseMove(c, c->toScreen(at).toPoint());
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(at).toPoint());
}
}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot runs once per
// row. The first two tests check conversion functions alone; the others drive a real window, each
// building its own so that no drawing carries over.
class TstRequerimentoCommand : public QObject {
  Q_OBJECT
 private slots:
  void parties_data();
  void parties();
  void fileName_data();
  void fileName();
  void saveThenCancelThenGenerate();
  void watercourseNeighbour();
  void ownersCommand();
  void ownersTitle_data();
  void ownersTitle();
};

void TstRequerimentoCommand::parties_data() {
  QTest::addColumn<Entry>("e");
  QTest::addColumn<QStringList>("fields");  // titulo, nome, endereco, bairro, cepCidade
  // The address is split around the postal code: the street goes before it, the code and city
  // after it, and the text after ';' is dropped. The two names separated by ';' are joined with
  // "e" because the person type is 0.
  QTest::newRow("address with its postal code")
      << entry("João; Maria", 0, 0, "123", 0, "Rua A, 10 - CEP: 13.100-000 - Campinas/SP; outro")
      << QStringList{"Mat. 123", "João e Maria", "Rua A, 10", "", "13.100-000 - Campinas/SP"};
  // A number made only of blanks counts as missing, so the title falls back to the full word
  // "Matrícula". With no postal code to split on, the whole address stays in the street field.
  QTest::newRow("without postal code")
      << entry("Ana", 0, 0, " ", 0, "Sítio Bom, zona rural")
      << QStringList{"Matrícula", "Ana", "Sítio Bom, zona rural", "", ""};
  // Eight plain digits are recognised as a postal code without the "CEP:" label. They are kept as
  // typed, and only the " - " before the city is added. Nothing precedes the code, so the street
  // is empty.
  QTest::newRow("company keeps its first name")
      << entry("João; Maria", 1, 1, "9", 0, "13100000 Campinas")
      << QStringList{"Transc. 9", "João", "", "", "13100000 - Campinas"};
  QTest::newRow("posse") << entry("Rui", 0, 2, "", 0, "")
                         << QStringList{"Posse", "Rui", "", "", ""};
  QTest::newRow("transcription without number")
      << entry("Rui", 0, 1, "", 0, "") << QStringList{"Transcrição", "Rui", "", "", ""};
  // Across a watercourse: the registration entered for the property beyond it is kept.
  const auto curso = [](Entry e) {
    // The entry arrives by value, so only the copy is turned into a watercourse neighbour. The
    // rows below also pass boundary type 1 to go with it.
    e.cursoTipo = ConfrontanteKinds::Corrego;
    e.cursoNome = QStringLiteral("Fundo");
    return e;
  };
  QTest::newRow("watercourse, registration across it")
      << curso(entry("Antônio Pereira Lima", 0, 0, " 5.120 ", 1, ""))
      << QStringList{"Córrego Fundo, Mat. 5.120", "Antônio Pereira Lima", "", "", ""};
  QTest::newRow("watercourse, transcription across it")
      << curso(entry("Rui", 0, 1, "88", 1, ""))
      << QStringList{"Córrego Fundo, Transc. 88", "Rui", "", "", ""};
  QTest::newRow("watercourse, posse across it")
      << curso(entry("Rui", 0, 2, "", 1, ""))
      << QStringList{"Córrego Fundo, Posse", "Rui", "", "", ""};
  // Type 0 with no number adds nothing after the watercourse name, whereas a dry boundary with the
  // same values would be titled "Matrícula".
  QTest::newRow("watercourse, nothing entered across it")
      << curso(entry("Rui", 0, 0, "", 1, "")) << QStringList{"Córrego Fundo", "Rui", "", "", ""};
}

void TstRequerimentoCommand::parties() {
  QFETCH(Entry, e);
  QFETCH(QStringList, fields);
  const Requerimento::Notificado n = notificadoDoTrecho(e);
  // The extra parentheses keep the commas of the braced list from being read as further macro
  // arguments. The list order must match the column order noted in parties_data().
  QCOMPARE((QStringList{n.titulo, n.nome, n.endereco, n.bairro, n.cepCidade}), fields);
}

void TstRequerimentoCommand::fileName_data() {
  QTest::addColumn<QString>("imovel");
  QTest::addColumn<QString>("name");
  // Each reserved character becomes one hyphen and the blanks stay: "A/B: C" gives "A-B- C".
  QTest::newRow("reserved") << "A/B: C"
                            << "Requerimento CRI - A-B- C.docx";
  QTest::newRow("empty") << ""
                         << "Requerimento CRI - imóvel.docx";
  // Tab and newline are replaced one for one, even at the end, hence the trailing hyphen before
  // the extension.
  QTest::newRow("control characters")
      << QString("Sítio\tNovo\n") << "Requerimento CRI - Sítio-Novo-.docx";
  // The limit covers the prefix but not the extension: "Requerimento CRI - " takes 19 characters,
  // which leaves 81 of the 150 for the name.
  QTest::newRow("cut to 100") << QString(150, 'x')
                              << "Requerimento CRI - " + QString(81, 'x') + ".docx";
}

void TstRequerimentoCommand::fileName() {
  QFETCH(QString, imovel);
  QFETCH(QString, name);
  QCOMPARE(nomeArquivoRequerimento(imovel), name);
}

void TstRequerimentoCommand::saveThenCancelThenGenerate() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->fusoUtm = 23;
  // A square of 100 by 100 whose last point repeats the first. The neighbour stretch below and
  // clickPerimeter() both rely on its left side being the first edge.
  c->addPolylines({{{300000, 7400000},
                    {300000, 7400100},
                    {300100, 7400100},
                    {300100, 7400000},
                    {300000, 7400000}}},
                  QStringLiteral("0"), true);
  CadCanvas::PropertyInfoBlock b;
  b.imovel = "A/B: C";
  b.municipioComarca = "Campinas";
  b.estado = "SP";
  b.matricula = "12.345";
  // The second owner's CPF as a module or an older drawing may hold it: digits only.
  b.proprietarios = {{"Ana Prado", "123.456.789-09"}, {"Rui Prado", "98765432100"}};
  c->infoBlocks.push_back(b);
  Entry x = entry("Xavier Souza", 0, 0, "77", 0, "Rua A, 10 - CEP: 13.100-000 - Campinas/SP");
  // Ties the neighbour to the only polyline, index 0. Vertex numbers 1 and 2 go with the ring's
  // first two points, so they count from one while the object index counts from zero.
  x.perimeterObjectIndex = 0;
  x.vertexStart = 1;
  x.vertexEnd = 2;
  x.trechoVertexPositions = {{300000, 7400000}, {300000, 7400100}};
  c->confrontantes = {x};
  WindowTest::settings().setValue("Profissional/nome", "Beto Lima");
  // Stored with its label on purpose: the dialog must show only "XK9", and the end of the test
  // checks that the setting itself has been reduced to that.
  WindowTest::settings().setValue("Profissional/codigoIncra", "Código INCRA: XK9");
  WindowTest::settings().sync();
  const QString title = QStringLiteral("Gerar Requerimento CRI — A/B: C");

  // Run 1: "Salvar no desenho", then Cancel.
  int before = WindowTest::history(*w).size();
  QStringList seen;
  // The handler is registered before the command starts, so it is in place when the dialog opens.
  // It writes to locals by reference, which is why the test waits below before reading them.
  WindowTest::onNextDialog(title, [&](QDialog* d) {
    for (const char* name :
         {"reqOficial", "reqCidade", "reqImovel", "reqMatricula", "reqRtNome", "reqRtIncra"})
      seen << d->findChild<QLineEdit*>(name)->text();
    seen << tableRows(d->findChild<QTableWidget*>("reqConfrontantes"));
    seen << QString::number(d->findChild<QTableWidget*>("reqDetentores")->rowCount());
    for (int r = 0; r < d->findChild<QTableWidget*>("reqDetentores")->rowCount(); ++r)
      seen << d->findChild<QTableWidget*>("reqDetentores")->item(r, 1)->text();
    // The shares add up to 100, and run 2 expects them back as "70,00%" and a total of "100,00%".
    auto* dlg = static_cast<RequerimentoDialog*>(d);
    dlg->definirPercentual(0, 70);
    dlg->definirPercentual(1, 30);
    // Column 3 is the neighbourhood, left empty by the address split. Typing it here gives run 2 a
    // value that can only have come from the stored request.
    d->findChild<QTableWidget*>("reqConfrontantes")->item(0, 3)->setText("Centro");
    d->findChild<QPushButton*>("reqSalvar")->click();
    d->reject();
  });
  w->activateGerarRequerimento();
  clickPerimeter(*w);
  // Waits for both the handler and the closing history line, since the filled list alone would not
  // show that the command had finished.
  QTRY_VERIFY_WITH_TIMEOUT(
      !seen.isEmpty() && WindowTest::history(*w).join('\n').contains("cancelado."),
      TimeScale::timeout(10000));
  // The values follow the order in which the handler collected them: six fields, one neighbour
  // row, the owner count, then each owner's document. The digits-only CPF comes out punctuated.
  QCOMPARE(seen, (QStringList{"CAMPINAS/SP", "Campinas/SP", "A/B: C", "12.345", "Beto Lima", "XK9",
                              "Mat. 77|Xavier Souza|Rua A, 10||13.100-000 - Campinas/SP", "2",
                              "123.456.789-09", "987.654.321-00"}));
  QStringList lines = WindowTest::newLines(*w, before);
  lines.removeAll(QString());
  QCOMPARE(lines, (QStringList{"Gerar Requerimento CRI — clique no perímetro fechado do imóvel",
                               "Gerar Requerimento CRI — qualificação, % e notificados salvos no "
                               "desenho (salve o arquivo .mrvd)",
                               "Gerar Requerimento CRI — cancelado."}));
  QVERIFY(c->modified);
  const QString mrvd = dir.filePath("d.mrvd");
  QString error;
  QVERIFY2(c->saveToFile(mrvd, &error), qPrintable(error));
  const QJsonObject saved = RunTool::pythonJson(
      "import sys, json\nd = json.load(open(sys.argv[1], encoding='utf-8'))\nr = "
      "d['requerimentoCri']\n"
      "print(json.dumps({'oficialDe': r['oficialDe'], 'pct': [h['percentual'] for h in "
      "r['detentores']],"
      " 'bairro': r['confrontantes'][0]['bairro'], 'nomes': [h['titular']['nome'] for h in "
      "r['detentores']]}))",
      {mrvd});
  QCOMPARE(saved.value("oficialDe").toString(), QStringLiteral("CAMPINAS/SP"));
  // Shares are stored as numbers, not as the "70,00%" text shown in the table.
  QCOMPARE(saved.value("pct").toArray(), (QJsonArray{70, 30}));
  QCOMPARE(saved.value("bairro").toString(), QStringLiteral("Centro"));
  QCOMPARE(saved.value("nomes").toVariant().toStringList(),
           (QStringList{"Ana Prado", "Rui Prado"}));
  // The stored request is one undo step of its own.
  const QJsonObject stored = c->requerimentoCri;
  c->undo();
  QVERIFY(c->requerimentoCri.isEmpty());
  // Run 2 reads the stored request, so the redo is also needed to put it back after the undo
  // check.
  c->redo();
  QCOMPARE(c->requerimentoCri, stored);

  // Run 2: the stored data comes back (shares, neighbourhood carried over); generate.
  MrvdTestResponder r;
  // Answers are queued in the order the command asks: first a Yes to a message box, then the path
  // for the file dialog. pending() reaching 0 means both were used, and calls()[1] is therefore
  // the file dialog.
  r.button(QMessageBox::Yes).path(dir.filePath("req.docx"));
  QStringList again;
  WindowTest::onNextDialog(title, [&](QDialog* d) {
    again << tableRows(d->findChild<QTableWidget*>("reqConfrontantes"));
    again << d->findChild<QTableWidget*>("reqDetentores")->item(0, 3)->text();
    d->findChild<QPushButton*>("reqGerar")->click();
  });
  // Taken again so that newLines() returns only the second run's lines.
  before = WindowTest::history(*w).size();
  w->activateGerarRequerimento();
  clickPerimeter(*w);
  QTRY_VERIFY_WITH_TIMEOUT(
      r.pending() == 0 && WindowTest::history(*w).join('\n').contains("gerado:"),
      TimeScale::timeout(10000));
  QCOMPARE(again, (QStringList{"Mat. 77|Xavier Souza|Rua A, 10|Centro|13.100-000 - Campinas/SP",
                               "70,00%"}));
  QCOMPARE(r.calls()[1].startPath.section('/', -1),
           QStringLiteral("Requerimento CRI - A-B- C.docx"));
  lines = WindowTest::newLines(*w, before);
  lines.removeAll(QString());
  QCOMPARE(lines.last(),
           "Gerar Requerimento CRI — gerado: " + dir.filePath("req.docx") +
               " (2 detentor(es), detenção 100,00%; 1 confrontante(s) + 0 outro(s) a notificar) — "
               "só em Word (.docx), sem PDF: para o PDF, abra o requerimento no Word ou no "
               "LibreOffice e exporte.");
  // In python-docx, a document's paragraphs leave out text inside tables, so the cells are
  // gathered separately.
  const RunTool::Result text = RunTool::python(
      "import sys, docx\nd = docx.Document(sys.argv[1])\nparts = [p.text for p in d.paragraphs]\n"
      "for t in d.tables:\n  for row in t.rows:\n    parts += [c.text for c in "
      "row.cells]\nsys.stdout.write('\\n'.join(parts))",
      {dir.filePath("req.docx")});
  const QString body = QString::fromUtf8(text.out);
  for (const QString& want :
       {QStringLiteral("DE CAMPINAS/SP"),
        QStringLiteral("ANA PRADO, inscrita no CPF nº 123.456.789-09 - (detenção de 70,00%)"),
        QStringLiteral("Xavier Souza"), QStringLiteral("Rua A, 10"), QStringLiteral("Centro"),
        QStringLiteral("BETO LIMA, credenciado junto ao INCRA sob o código XK9")})
    QVERIFY2(body.contains(want, Qt::CaseInsensitive), qPrintable(want + "\n" + body));
  // The label stripped for the dialog is gone from the stored setting too after an accepted run.
  QCOMPARE(WindowTest::settings().value("Profissional/codigoIncra").toString(),
           QStringLiteral("XK9"));
}

// A neighbour across a watercourse, with a request stored when its title was the watercourse
// alone: the address typed then is carried over, and the document names the registration.
void TstRequerimentoCommand::watercourseNeighbour() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->fusoUtm = 23;
  c->addPolylines({{{300000, 7400000},
                    {300000, 7400100},
                    {300100, 7400100},
                    {300100, 7400000},
                    {300000, 7400000}}},
                  QStringLiteral("0"), true);
  CadCanvas::PropertyInfoBlock b;
  b.imovel = "Sítio Boa Vista";
  b.municipioComarca = "Campinas";
  b.estado = "SP";
  b.proprietarios = {{"Ana Prado", "123.456.789-09"}};
  c->infoBlocks.push_back(b);
  // The address is left empty, so the one expected in the table can only come from the stored
  // request. cursoTipo keeps its default, which the expected title shows as "Córrego".
  Entry x = entry("Antônio Pereira Lima", 0, 0, "5.120", ConfrontanteKinds::CursoDagua, "");
  x.cursoNome = QStringLiteral("Fundo");
  x.perimeterObjectIndex = 0;
  x.vertexStart = 1;
  x.vertexEnd = 2;
  x.trechoVertexPositions = {{300000, 7400000}, {300000, 7400100}};
  c->confrontantes = {x};
  Requerimento::Data stored;
  Requerimento::Notificado was;
  // This stored title differs from the one now built, "Córrego Fundo, Mat. 5.120". Matching on the
  // exact title alone would therefore lose the typed address.
  was.titulo = QStringLiteral("Córrego Fundo");
  was.nome = QStringLiteral("Antônio Pereira Lima");
  was.endereco = QStringLiteral("Rua B, 5");
  stored.confrontantes = {was};
  // Written straight to the canvas, as if an earlier run had saved it, without opening the dialog.
  c->requerimentoCri = Requerimento::toJson(stored);

  MrvdTestResponder r;
  r.button(QMessageBox::Yes).path(dir.filePath("req.docx"));
  QStringList rows;
  WindowTest::onNextDialog(QStringLiteral("Gerar Requerimento CRI — Sítio Boa Vista"),
                           [&](QDialog* d) {
                             rows = tableRows(d->findChild<QTableWidget*>("reqConfrontantes"));
                             d->findChild<QPushButton*>("reqGerar")->click();
                           });
  w->activateGerarRequerimento();
  clickPerimeter(*w);
  QTRY_VERIFY_WITH_TIMEOUT(
      r.pending() == 0 && WindowTest::history(*w).join('\n').contains("gerado:"),
      TimeScale::timeout(10000));
  QCOMPARE(rows, QStringList{"Córrego Fundo, Mat. 5.120|Antônio Pereira Lima|Rua B, 5||"});
  // Only paragraphs are read here, in document order, so the line after the heading can be checked
  // by position.
  const RunTool::Result text = RunTool::python(
      "import sys, docx\nd = docx.Document(sys.argv[1])\n"
      "sys.stdout.write('\\n'.join(p.text for p in d.paragraphs))",
      {dir.filePath("req.docx")});
  const QStringList paragraphs = QString::fromUtf8(text.out).split('\n');
  // indexOf() matches a whole paragraph, so numbering, dash and capitals must all agree. On -1 the
  // check below prints the full document and stops before at + 1 is used.
  const qsizetype at =
      paragraphs.indexOf(QStringLiteral("1.  Córrego Fundo, Mat. 5.120 – ANTÔNIO PEREIRA LIMA"));
  QVERIFY2(at >= 0, qPrintable(paragraphs.join('\n')));
  QCOMPARE(paragraphs.value(at + 1), QStringLiteral("Endereço: Rua B, 5"));
}

void TstRequerimentoCommand::ownersCommand() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  CadCanvas::PropertyInfoBlock b;
  b.imovel = "Sítio";
  b.proprietarios = {{"Ana Prado", "123.456.789-09"}};
  c->infoBlocks.push_back(b);
  // The handler only keeps the pointer and leaves the dialog open. The test then works on it from
  // outside, which needs the command to return while the window is still showing.
  QDialog* found = nullptr;
  WindowTest::onNextDialog(QStringLiteral("Inserir Proprietários — Sítio"),
                           [&](QDialog* d) { found = d; });
  w->activateInserirProprietarios(nullptr, {});
  QTRY_VERIFY_WITH_TIMEOUT(found, TimeScale::timeout(10000));
  auto* dlg = static_cast<RequerimentoDialog*>(found);
  QCOMPARE(dlg->data().detentores.size(), 1);
  // The button is found by its visible label, so rewording it would leave the owner count at 1 and
  // fail the next check. The list of buttons is taken before the click, so any the click creates
  // are not visited.
  for (QPushButton* p : found->findChildren<QPushButton*>())
    if (p->text() == QStringLiteral("+ Adicionar proprietário")) p->click();
  QCOMPARE(dlg->data().detentores.size(), 2);
  // Goes to the owner just added, not the first one: the names checked below keep the first owner
  // unchanged.
  dlg->definirCampo("reqNome", "Rui Prado");
  const int before = WindowTest::history(*w).size();
  found->findChild<QPushButton*>("primaryButton")->click();
  QTRY_VERIFY_WITH_TIMEOUT(WindowTest::history(*w).size() > before, TimeScale::timeout(5000));
  QCOMPARE(
      WindowTest::newLines(*w, before).join('\n').trimmed(),
      QStringLiteral(
          "Inserir Proprietários — 2 proprietário(s) gravado(s) no desenho (carimbo, memorial, "
          "Planilha SIGEF, anuências e Requerimento CRI)"));
  QStringList names;
  for (const auto& o : c->infoBlockAt(0).proprietarios) names << o.nome;
  QCOMPARE(names, (QStringList{"Ana Prado", "Rui Prado"}));
  // The owners are written in two places, the identification block and the stored request, and
  // both must hold two.
  QCOMPARE(Requerimento::fromJson(c->requerimentoCri).detentores.size(), 2);
  // A single undo has to take back both writes; otherwise the block and the request would disagree
  // on the owners.
  c->undo();
  names.clear();
  for (const auto& o : c->infoBlockAt(0).proprietarios) names << o.nome;
  QCOMPARE(names, (QStringList{"Ana Prado"}));
  // Either outcome is accepted: no request at all, or one that no longer holds the second owner.
  QVERIFY(c->requerimentoCri.isEmpty() ||
          Requerimento::fromJson(c->requerimentoCri).detentores.size() <= 1);
}

// The window is named after the first identification block that names the property.
void TstRequerimentoCommand::ownersTitle_data() {
  QTest::addColumn<QStringList>("imoveis");  // one block per entry
  QTest::addColumn<QString>("title");
  // A name made only of blanks does not count, so the search moves on to the second block. The
  // next row shows that the chosen name is also trimmed, and the last one that "imóvel" stands in
  // when no block has a name.
  QTest::newRow("first block blank")
      << QStringList{"  ", "Sítio B"} << "Inserir Proprietários — Sítio B";
  QTest::newRow("first block named")
      << QStringList{" Sítio A ", "Sítio B"} << "Inserir Proprietários — Sítio A";
  QTest::newRow("no block names it") << QStringList{""} << "Inserir Proprietários — imóvel";
}

void TstRequerimentoCommand::ownersTitle() {
  QFETCH(QStringList, imoveis);
  QFETCH(QString, title);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Blocks are appended in row order, since the title depends on which named block comes first.
  for (const QString& name : imoveis) {
    CadCanvas::PropertyInfoBlock b;
    b.imovel = name;
    c->infoBlocks.push_back(b);
  }
  w->activateInserirProprietarios(nullptr, {});
  QDialog* shown = nullptr;
  // The lambda is called inside the macro's expression, so the search runs again on every retry
  // until a visible dialog appears. Looking it up by type instead of by title lets a wrong title
  // show as a text difference below, not as a timeout.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<RequerimentoDialog*>(top); d && d->isVisible()) shown = d;
        return shown != nullptr;
      }(),
      TimeScale::timeout(10000));
  QCOMPARE(shown->windowTitle(), title);
  // Closes the dialog before the main window is destroyed at the end of the row.
  shown->reject();
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it;
// without that the link fails for missing meta-object code.
QTEST_MAIN(TstRequerimentoCommand)
#include "tst_requerimento_command.moc"
