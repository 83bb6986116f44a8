// "Gerar Anuências" on the real window: the neighbour list and common data dialog, the
// letters' file names, their texts read by python-docx, their coordinates against cs2cs
// (EPSG:31983 to EPSG:4674), azimuths and distances against Python's math, a second run
// that asks before replacing, and a folder standing where a letter goes.
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "tests/common/DocxOracle.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"

// Declared before the Python texts below, whose quotes the meta-object reader cannot follow.
class TestGerarAnuencias : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs the slots in the order they are declared, so letters() comes first and leaves the
  // technician's values in the settings. localCoordinatesWriteNoLetter() relies on them, and
  // blankRows() removes them before it starts. Moving a slot changes what the next ones find.
  void letters();
  void localCoordinatesWriteNoLetter();
  // The _data slot fills the table from which the slot of the same base name is run once per row.
  void blankRows_data();
  void blankRows();
};

namespace {
// Four corners from the south-west one, counter-clockwise: 100,50 m east, then 80,25 m north. The
// first two sides therefore have azimuths 90° and 0° and lengths that two decimals give exactly,
// which is what the Python check in letters() compares. The ring is open; fixture() closes it.
const std::vector<QPointF> kRing = {
    {300000, 7400000}, {300100.5, 7400000}, {300100.5, 7400080.25}, {300000, 7400080.25}};

// Draws the property all the tests here share and returns the window's canvas. The parameter hides
// the constant of the same name, so everything below follows the ring passed in; it needs at least
// four corners, as the stretches use index 3. A test that passes its own ring must give the same
// one to run(), which clicks on its first side.
CadCanvas* fixture(MainWindow& w, const std::vector<QPointF>& kRing = ::kRing) {
  CadCanvas* c = w.canvas();
  // Zone 23, in the south, is what EPSG:31983 stands for in the cs2cs calls, so the two must
  // change together.
  c->fusoUtm = 23;
  std::vector<QPointF> closed = kRing;
  // The first corner is repeated at the end to close the outline. The ring is the first thing
  // drawn, and the neighbours below refer to perimeter object 0.
  closed.push_back(kRing.front());
  c->addPolylines({closed}, QStringLiteral("0"), true);
  std::vector<CadCanvas::SurveyPoint> points;
  // Just three of the four corners get a point. The fourth has no name and no height, which gives
  // "Vértice 4" in the dialog's table and the question about a zero altitude before the letters
  // are written.
  for (int i = 0; i < 3; ++i) {
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("M%1").arg(i + 1);
    p.x = kRing[std::size_t(i)].x();
    p.y = kRing[std::size_t(i)].y();
    // 700.125 is exact in binary, so the expected 700,13 shows a half rounded up; rounding to even
    // would give 700,12. The next two points give 701,13 and 702,13 the same way.
    p.elevation = 700.125 + i;
    p.layer = QStringLiteral("Pontos_Importados");
    points.push_back(p);
  }
  // A second point on the very place of M2, with a SIGEF code and no height. The letter has to
  // take the code from this one and the altitude from the imported one: letters() expects
  // ABC-M-0002 at 701,13, not M2 and not 0,00.
  CadCanvas::SurveyPoint sigef = points[1];
  sigef.name = QStringLiteral("ABC-M-0002");
  sigef.elevation = 0;
  sigef.layer = QStringLiteral("Pontuacao_SIGEF");
  points.push_back(sigef);
  c->addSurveyPoints(points);
  // A couple on a registered property, a company with its representative, a "posse".
  CadCanvas::ConfrontanteEntry a;
  // Vertex numbers count from 1: 1 to 3 covers two sides and the corners kRing[0], kRing[1] and
  // kRing[2]. The positions repeat the same stretch as coordinates, so both have to be changed
  // together.
  a.perimeterObjectIndex = 0;
  a.vertexStart = 1;
  a.vertexEnd = 3;
  // One entry holds two people. Names, documents, marital states and regimes are lists split by
  // semicolons and matched by position, so the second item of each belongs to Rui.
  a.nome = QStringLiteral("Ana Souza; Rui Souza");
  a.cpfCnpj = QStringLiteral("123.456.789-01; 987.654.321-00");
  a.estadoCivil = QStringLiteral("casada; casado");
  a.regimeBens = QStringLiteral("comunhão parcial de bens; comunhão parcial de bens");
  a.imovelNumero = QStringLiteral("12.345/A");
  a.trechoVertexPositions = {kRing[0], kRing[1], kRing[2]};
  CadCanvas::ConfrontanteEntry b;
  b.perimeterObjectIndex = 0;
  b.vertexStart = 3;
  b.vertexEnd = 4;
  // With type 1 the first name is the company and the second its representative, which the letter
  // turns into "CNPJ nº … neste ato representada por". The colon in the name tests the file name:
  // colon and space each become an underscore, giving Cia_X__Ltda. No registration number is set.
  b.tipoPessoa = 1;
  b.nome = QStringLiteral("Cia X: Ltda; Duda Lima");
  b.cpfCnpj = QStringLiteral("12.345.678/0001-90; 111.222.333-44");
  b.trechoVertexPositions = {kRing[2], kRing[3]};
  CadCanvas::ConfrontanteEntry p;
  p.perimeterObjectIndex = 0;
  // The last stretch closes the ring, from vertex 4 back to 1. The document is left out on
  // purpose: it is the "(falta)" of the table and the one missing field of the summary. Property
  // type 2 is what the dialog shows as "Imóvel Posse".
  p.vertexStart = 4;
  p.vertexEnd = 1;
  p.nome = QStringLiteral("Zeca");
  p.imovelTipo = 2;
  p.trechoVertexPositions = {kRing[3], kRing[0]};
  c->confrontantes = {a, b, p};
  // run() clicks at a place given in drawing coordinates, so the ring has to be in view first.
  c->zoomExtents();
  return c;
}

// Runs the command; `answer` fills the dialog before "Gerar".
void run(MainWindow& w, CadCanvas* c, std::function<void(QDialog*)> answer,
         const std::vector<QPointF>& kRing = ::kRing) {
  // Registered before the command starts, so that it is there whenever the dialog opens. The title
  // carries the count of neighbours, so it matches just while fixture() makes three. `answer` is
  // captured by value because the dialog may open after run() has returned; whatever the caller
  // captures by reference must live until then.
  WindowTest::onNextDialog(QStringLiteral("Gerar Anuências — 3 confrontante(s) — dados comuns"),
                           [answer](QDialog* d) {
                             // The fields are filled, and the table read, before "Gerar" is
                             // pressed, since a successful press ends the dialog. The button is
                             // found by its visible text.
                             answer(d);
                             for (QPushButton* b : d->findChildren<QPushButton*>())
                               if (b->text() == QLatin1String("Gerar")) b->click();
                           });
  w.activateGerarAnuencias();
  // The middle of the first side, (300050.25, 7400000) for the default ring, lies on the outline
  // and far from its corners, so the click picks the perimeter itself.
  CanvasClicks::click(c, (kRing[0] + kRing[1]) / 2);
}

// Finds an edit through the label whose buddy it is, so no object names are needed. The text must
// match exactly, colon included. A label that is not found, or whose buddy is not a line edit,
// gives null, and the callers use the result without checking it.
QLineEdit* row(QDialog* d, const QString& label) {
  for (QLabel* l : d->findChildren<QLabel*>())
    if (l->text() == label && l->buddy()) return qobject_cast<QLineEdit*>(l->buddy());
  return nullptr;
}

// Takes the folder and then the file names, and prints one JSON object keyed by file name. "text"
// is the paragraphs joined by line breaks, which the search for a letter's opening line relies on;
// "rows" is the rows of all the tables in one list, so the check further down has to pick its rows
// by their first cell.
const char* kReadLetters = R"PY(
import docx, json, math, subprocess, sys, re
folder = sys.argv[1]
out = {}
def dms(t):
    m = re.match(r"(\d+)°(\d+)'([\d.,]+)\"([NSEW])", t)
    v = int(m.group(1)) + int(m.group(2)) / 60 + float(m.group(3).replace(',', '.')) / 3600
    return -v if m.group(4) in 'SW' else v
for name in sys.argv[2:]:
    d = docx.Document(folder + '/' + name)
    text = '\n'.join(p.text for p in d.paragraphs)
    rows = [[c.text for c in r.cells] for t in d.tables for r in t.rows]
    out[name] = {'text': text, 'rows': rows}
print(json.dumps(out, ensure_ascii=False))
)PY";
}  // namespace

void TestGerarAnuencias::letters() {
  // Holds the answers to the boxes and pickers in the order they will be asked: first the folder,
  // then Yes to the vertex without a height.
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = fixture(*w);
  QTemporaryDir dir;
  // The fourth vertex has no point: its 0,00 is named first, and written as the user says.
  responder.path(dir.path()).button(QMessageBox::Yes);
  // Filled inside the dialog and compared after it. A failing QCOMPARE returns from the function
  // it stands in, which in the callback would be just the lambda, leaving the test to go on.
  QStringList tableRows;
  QString summary;
  run(*w, c, [&](QDialog* d) {
    auto* t = d->findChild<QTableWidget*>("anuenciasTabela");
    for (int r = 0; r < t->rowCount(); ++r)
      tableRows << QStringLiteral("%1|%2|%3|%4")
                       .arg(t->item(r, 0)->text(), t->item(r, 1)->text(), t->item(r, 2)->text(),
                            t->item(r, 3)->text());
    summary = d->findChild<QLabel*>("anuenciasResumo")->text();
    row(d, QStringLiteral("Interessados (donos do imóvel principal):"))
        ->setText(QStringLiteral("Carlos Pedra"));
    row(d, QStringLiteral("Imóvel:"))->setText(QStringLiteral("Fazenda Boa Vista"));
    row(d, QStringLiteral("Matrícula:"))->setText(QStringLiteral("4.321"));
    row(d, QStringLiteral("Bairro:"))->setText(QStringLiteral("Bairro do Pinhal"));
    row(d, QStringLiteral("Município/Comarca:"))->setText(QStringLiteral("Itu"));
    row(d, QStringLiteral("Engenheiro (título):"))
        ->setText(QStringLiteral("Engenheiro Agrimensor"));
    row(d, QStringLiteral("Engenheiro (nome):"))->setText(QStringLiteral("Eng. Teste"));
    row(d, QStringLiteral("CREA:"))->setText(QStringLiteral("1234567890/D"));
    // Typed with the word INCRA in front on purpose. The letter must print "INCRA XPTO" as typed,
    // while the settings must keep the bare "XPTO".
    row(d, QStringLiteral("Código INCRA:"))->setText(QStringLiteral("INCRA XPTO"));
    row(d, QStringLiteral("Cidade/UF (assinatura):"))->setText(QStringLiteral("Itu/SP"));
  });
  QTRY_VERIFY(WindowTest::history(*w).last().contains(QStringLiteral("documento(s) gerado(s)")));
  // The stretches carry the names of their end points, or "Vértice 4" where there is no point. The
  // company has no registration number, so its cell ends at "Matrícula", and this does not count
  // among the missing fields: the summary below counts one, Zeca's document.
  QCOMPARE(tableRows, QStringList({"M1 → M3|Ana Souza; Rui Souza|123.456.789-01; "
                                   "987.654.321-00|Imóvel de Matrícula nº 12.345/A",
                                   "M3 → Vértice 4|Cia X: Ltda (repr.: Duda "
                                   "Lima)|12.345.678/0001-90; 111.222.333-44|Imóvel de Matrícula",
                                   "Vértice 4 → M1|Zeca|(falta)|Imóvel Posse"}));
  QCOMPARE(summary,
           QStringLiteral(
               "<b>Confrontantes (3):</b> <span style='color:#e5484d'>1 campo(s) faltando</span>"));
  QCOMPARE(
      WindowTest::history(*w).last(),
      QStringLiteral("Gerar Anuência(s) — 3 documento(s) gerado(s) em %1 — só em Word (.docx), "
                     "sem PDF: para o PDF, abra cada declaração no Word ou no LibreOffice e "
                     "exporte.")
          .arg(dir.path()));
  // Each letter named after its neighbour, the one with a registration number too.
  const QStringList names = {"1_Declaracao_Ana_Souza.docx", "2_Declaracao_Cia_X__Ltda.docx",
                             "3_Declaracao_Zeca.docx"};
  // The number in front makes the order by name the order of the neighbours, so the list can be
  // compared as it comes. Listing all files also shows that nothing else, such as a PDF, was left
  // there.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), names);
  QCOMPARE(WindowTest::settings().value("Profissional/codigoIncra").toString(),
           QStringLiteral("XPTO"));

  const QJsonObject read =
      RunTool::pythonJson(QString::fromUtf8(kReadLetters), QStringList{dir.path()} + names);
  const QJsonObject first = read.value(names[0]).toObject();
  // The couple's opening: she married under the regime, with him.
  QVERIFY2(first.value("text").toString().contains(
               QStringLiteral("Eu, ANA SOUZA, CPF nº 123.456.789-01, casada sob o regime da "
                              "comunhão parcial de bens com RUI SOUZA, "
                              "CPF nº 987.654.321-00")),
           qPrintable(first.value("text").toString()));
  QVERIFY(first.value("text").toString().contains(QStringLiteral("Fazenda Boa Vista")));
  QVERIFY(first.value("text").toString().contains(QStringLiteral("INCRA XPTO")));  // as typed
  // The stretch's figures say their system, in the memorial's words.
  QVERIFY(first.value("text").toString().contains(
      QStringLiteral("Os azimutes e as distâncias foram calculados no plano de projeção U T M.")));
  const QString company = read.value(names[1]).toObject().value("text").toString();
  QVERIFY2(company.contains(QStringLiteral("CIA X: LTDA"), Qt::CaseInsensitive) &&
               company.contains(QStringLiteral("Duda Lima"), Qt::CaseInsensitive),
           qPrintable(company));
  const QString posse = read.value(names[2]).toObject().value("text").toString();
  QVERIFY2(posse.contains(QStringLiteral("Imóvel Posse"), Qt::CaseInsensitive), qPrintable(posse));
  // The company's and the possessor's openings whole, as the letter's wording composes them
  // (the neighbour's empty address kept as the wording leaves it).
  const QString tail = QStringLiteral(
      " plenamente com os dados da planta e memorial do imóvel denominado Fazenda Boa Vista, "
      "matrícula nº 4.321, Bairro do Pinhal, "
      "Município e Comarca de Itu (imóvel confrontante com o meu) que me foram apresentados pelo "
      "Engenheiro Agrimensor Eng. Teste, CREA: 1234567890/D, "
      "devidamente credenciado no INCRA sob o código INCRA XPTO, apenas nos espaços em que o "
      "referido imóvel faz "
      "confrontação com o imóvel de minha propriedade.");
  // Returns the first paragraph that starts with `start`, or a null string when there is none, so
  // a missing opening shows up as an empty value in the comparison.
  const auto opening = [](const QString& text, const QString& start) {
    for (const QString& l : text.split(QLatin1Char('\n')))
      if (l.startsWith(start)) return l;
    return QString();
  };
  QCOMPARE(
      opening(company, QStringLiteral("CIA X")),
      QStringLiteral(
          "CIA X: LTDA, CNPJ nº 12.345.678/0001-90, neste ato representada por DUDA LIMA, CPF nº "
          "111.222.333-44, concordamos") +
          tail);
  QCOMPARE(
      opening(posse, QStringLiteral("Eu,")),
      QStringLiteral(
          "Eu, ZECA, residente e domiciliado à , legítimo possuidor do Imóvel Posse, concordo") +
          tail);
  // LibreOffice opens and converts every letter: A4 pages with the text python-docx reads.
  {
    // The conversion works on copies in a folder of its own, so whatever it writes stays out of
    // the folder that the second and third runs use. An empty answer means that nothing disagreed.
    QTemporaryDir lo;
    QStringList copies;
    for (const QString& n : names) {
      QVERIFY(QFile::copy(dir.filePath(n), lo.filePath(n)));
      copies << lo.filePath(n);
    }
    QCOMPARE(DocxOracle::libreOfficeDisagrees(copies, lo.filePath(QStringLiteral("perfil"))),
             QString());
  }
  // The stretch table of the first letter, row by row, against cs2cs and Python's math.
  QStringList rows;
  // Each table row becomes one text with its cells parted by "|", which the script below splits
  // again. A cell that held that sign would shift the columns after it.
  for (const QJsonValue& r : first.value("rows").toArray()) {
    QStringList cells;
    for (const QJsonValue& x : r.toArray()) cells << x.toString();
    rows << cells.join(QLatin1Char('|'));
  }
  // Easting and northing go in; latitude comes out before longitude, as EPSG:4674 orders its axes,
  // and the script reads them that way. The fourth vertex is not sent because the first letter
  // ends at M3.
  const RunTool::Result cs = RunTool::run(
      QStringLiteral("cs2cs"), {"-f", "%.9f", "EPSG:31983", "EPSG:4674"},
      QStringLiteral("300000 7400000\n300100.5 7400000\n300100.5 7400080.25\n").toUtf8());
  QVERIFY(cs.started && cs.exitCode == 0);
  // The columns are code, longitude, latitude, altitude, next code, azimuth and distance.
  // Coordinates may differ by 0.001 second, about 3 cm. Azimuths are written in whole seconds, so
  // half a second is allowed, with a hair more for floating point. For the first side, dx = 100.5
  // and dy = 0 give 90° and "100,50"; for the second, 0 and 80.25 give 0° and "80,25". M3 is the
  // last row, so just its coordinates are checked.
  const QString check = QStringLiteral(R"PY(
import json, math, re, sys
rows = [r.split('|') for r in json.loads(sys.argv[1])]
geo = [l.split() for l in sys.argv[2].strip().splitlines()]
def dms(t):
    m = re.match(r"(\d+)°(\d+)'([\d.,]+)\"([NSEW])", t.strip())
    v = int(m.group(1)) + int(m.group(2)) / 60 + float(m.group(3).replace(',', '.')) / 3600
    return -v if m.group(4) in 'SW' else v
pts = [(300000, 7400000), (300100.5, 7400000), (300100.5, 7400080.25)]
data = [r for r in rows if len(r) >= 7 and r[0] in ('M1', 'ABC-M-0002', 'M3')]
out = {'n': len(data), 'bad': []}
for i, r in enumerate(data):
    lat, lon = float(geo[i][0]), float(geo[i][1])
    if abs(dms(r[1]) - lon) * 3600 > 0.001 or abs(dms(r[2]) - lat) * 3600 > 0.001: out['bad'].append('coord %d %s %s' % (i, r[1], r[2]))
    if i + 1 < len(pts):
        dx, dy = pts[i+1][0] - pts[i][0], pts[i+1][1] - pts[i][1]
        az = math.degrees(math.atan2(dx, dy)) % 360
        d = '%.2f' % math.hypot(dx, dy)
        if r[6] != d.replace('.', ','): out['bad'].append('dist %d %s' % (i, r[6]))
        m = re.fullmatch(r"(\d+)°(\d\d)'(\d\d)\"", r[5])
        if not m or abs(int(m.group(1)) + int(m.group(2)) / 60 + int(m.group(3)) / 3600 - az) > 0.5001 / 3600: out['bad'].append('az %d %s' % (i, r[5]))
out['codes'] = [r[0] + '>' + r[4] + '@' + r[3] for r in data]
print(json.dumps(out, ensure_ascii=False))
)PY");
  const QJsonObject verdict = RunTool::pythonJson(
      check, {QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(rows)).toJson()),
              QString::fromUtf8(cs.out)});
  // The count comes first because an empty list of faults would also result from a table in which
  // no row was recognised.
  QCOMPARE(verdict.value("n").toInt(), 3);
  QCOMPARE(verdict.value("bad").toArray(), QJsonArray());
  // Each text is code, next code and altitude. The middle one joins the SIGEF code with the
  // imported point's height, and the last has no next code because the stretch ends there.
  QCOMPARE(verdict.value("codes").toArray(),
           QJsonArray({"M1>ABC-M-0002@700,13", "ABC-M-0002>M3@701,13", "M3>@702,13"}));

  // A second run asks first; cancelling writes nothing.
  const QDateTime stamp = QFileInfo(dir.filePath(names[0])).lastModified();
  responder.clear();
  // The order is the folder, the vertex without a height, and then the question about replacing,
  // which here is cancelled.
  responder.path(dir.path()).button(QMessageBox::Yes).buttonText(QStringLiteral("Cancelar"));
  // Nothing is typed this time. A blank row would keep the dialog open, as blankRows() shows, so
  // the run gets through because the first run's values are offered again.
  run(*w, c, [](QDialog*) {});
  QTRY_VERIFY(
      WindowTest::history(*w).last().contains(QStringLiteral("cancelado; nada foi gravado.")));
  QCOMPARE(responder.calls().last().buttons, QStringList({"Substituir", "Cancelar"}));
  QVERIFY(responder.calls().last().text.contains(names[2]));
  QCOMPARE(QFileInfo(dir.filePath(names[0])).lastModified(), stamp);

  // A folder where the second letter goes: its own line, and the count.
  QVERIFY(QFile::remove(dir.filePath(names[1])));
  QVERIFY(QDir(dir.path()).mkdir(names[1]));
  responder.clear();
  responder.path(dir.path())
      .button(QMessageBox::Yes)
      .buttonText(QStringLiteral("Substituir"))
      .button(QMessageBox::Ok);
  const int before = WindowTest::history(*w).size();
  run(*w, c, [](QDialog*) {});
  // The last line left by the run before says "cancelado", so this wait cannot be satisfied by an
  // old line.
  QTRY_VERIFY(WindowTest::history(*w).last().contains(QStringLiteral("documento(s) gerado(s)")));
  const QStringList lines = WindowTest::newLines(*w, before);
  QCOMPARE(lines.last(),
           QStringLiteral("Gerar Anuência(s) — 2 documento(s) gerado(s) em %1 (1 não gravado(s)) — "
                          "só em "
                          "Word (.docx), sem PDF: para o PDF, abra cada declaração no Word ou no "
                          "LibreOffice e exporte.")
               .arg(dir.path()));
  // The cause after this prefix depends on the system, so the line is compared by its start. The
  // rest of the line is then cut out with mid() and must appear word for word in the box.
  const QString falha =
      QStringLiteral("Gerar Anuência(s) — não foi possível gravar \"%1\": ").arg(names[1]);
  QVERIFY2(lines.at(lines.size() - 2).startsWith(falha), qPrintable(lines.join('\n')));
  // The failure in a box, its cause as the history gives it.
  QCOMPARE(responder.pending(), 0);
  const MrvdTestResponder::Call& caixa = responder.calls().last();
  QCOMPARE(caixa.icon, QMessageBox::Warning);
  QCOMPARE(caixa.text,
           QStringLiteral("1 de 3 declarações não foi gravada:\n• %1: %2\n\n2 "
                          "gravada(s) em %3.")
               .arg(names[1], lines.at(lines.size() - 2).mid(falha.size()), dir.path()));
}

// The same property drawn in local figures in a drawing set to 23S: no letter gives its
// vertices a place near the South Pole; none is written and the history says why.
void TestGerarAnuencias::localCoordinatesWriteNoLetter() {
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The same rectangle moved to the origin. In a southern zone, northing 0 lies 10.000 km south of
  // the equator, which is why such figures land near the pole.
  const std::vector<QPointF> local = {{0, 0}, {100.5, 0}, {100.5, 80.25}, {0, 80.25}};
  CadCanvas* c = fixture(*w, local);
  QTemporaryDir dir;
  responder.path(dir.path()).button(QMessageBox::Yes).button(QMessageBox::Ok);
  run(
      *w, c,
      [&](QDialog* d) {
        // The technician's four rows are not typed. They come from what letters() left in the
        // settings; with any of them blank the dialog would stay open and the coordinates would
        // never be looked at.
        const QList<std::pair<QString, QString>> typed{
            {"Interessados (donos do imóvel principal):", "Carlos Pedra"},
            {"Imóvel:", "Fazenda Boa Vista"},
            {"Matrícula:", "4.321"},
            {"Bairro:", "Bairro do Pinhal"},
            {"Município/Comarca:", "Itu"},
            {"Cidade/UF (assinatura):", "Itu/SP"}};
        for (const auto& [label, text] : typed) row(d, label)->setText(text);
      },
      local);
  // cs2cs 31983 → 4674 of (0, 0): 85,526115646° S, 135,232961805° W.
  const QString line = QStringLiteral(
      "Gerar Anuência(s) — Vértice M1: E 0,000 / N 0,000 do fuso 23S cai a 85,526° S e 135,233° "
      "W, fora da faixa do fuso no Brasil: parece coordenada local ou de outro fuso. Nenhuma "
      "carta gerada.");
  // The result of the wait is not used. The check is made again below so that a failure prints the
  // whole history and the boxes that were shown.
  QTest::qWaitFor([&] { return WindowTest::history(*w).contains(line); },
                  TimeScale::timeout(10000));
  QStringList calls;
  for (const MrvdTestResponder::Call& k : responder.calls()) calls << k.title + ": " + k.text;
  QVERIFY2(WindowTest::history(*w).contains(line),
           qPrintable(WindowTest::history(*w).join('\n') + "\n" + calls.join('\n')));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
  for (const QString& l : WindowTest::history(*w))
    QVERIFY2(!l.contains(QStringLiteral("documento(s) gerado(s)")), qPrintable(l));
}

void TestGerarAnuencias::blankRows_data() {
  QTest::addColumn<QString>("credenciais");  // what the memorial remembers of the technician
  QTest::addColumn<bool>("typedBefore");     // the drawing keeps what its memorial was given
  QTest::addColumn<QStringList>("offered");  // título, CREA, INCRA, imóvel, matrícula, bairro
  QTest::addColumn<QStringList>("missing");
  // The labels without their colon, in the order in which the message lists them. With nothing
  // known, all ten are missing.
  const QStringList all{"Interessados",      "Imóvel",
                        "Matrícula",         "Bairro",
                        "Município/Comarca", "Engenheiro (título)",
                        "Engenheiro (nome)", "CREA",
                        "Código INCRA",      "Cidade/UF (assinatura)"};
  QTest::newRow("nothing known") << QString() << false << QStringList{"", "", "", "", "", ""}
                                 << all;
  // The credentials are two lines of free text, from which the title, the CREA number and the
  // INCRA code are taken apart. They hold no name, so "Engenheiro (nome)" is the one row still
  // blank; the owner and the town, which `offered` does not list, are shown to be filled by their
  // absence from `missing`.
  QTest::newRow("the memorial's credentials and property")
      << "Engenheiro Agrimensor - CREA: 1234567890/D\nCredenciado no INCRA - código T6AB" << true
      << QStringList{"Engenheiro Agrimensor", "1234567890/D", "T6AB",
                     "Fazenda Boa Vista",     "4.321",        "Bairro do Pinhal"}
      << QStringList{"Engenheiro (nome)"};
}

// A letter is never written with a blank in its sentence: "Gerar" names the blank rows and
// the dialog stays open; what the memorial already has is offered in them.
void TestGerarAnuencias::blankRows() {
  QFETCH(QString, credenciais);
  QFETCH(bool, typedBefore);
  QFETCH(QStringList, offered);
  QFETCH(QStringList, missing);
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = fixture(*w);
  WindowTest::settings().remove("Profissional");  // what letters() remembered
  WindowTest::settings().setValue("Profissional/credenciais", credenciais);
  WindowTest::settings().sync();
  if (typedBefore)
    c->extraData.insert(QStringLiteral("dadosDoImovel"),
                        QJsonObject{{"imovel", "Fazenda Boa Vista"},
                                    {"proprietario", "Carlos Pedra"},
                                    {"matricula", "4.321"},
                                    {"municipioComarca", "Itu"},
                                    {"bairro", "Bairro do Pinhal"}});
  QTemporaryDir dir;
  // One answer for one box. run() is not used here because this test has to look at the dialog
  // after "Gerar" and then close it itself.
  responder.button(QMessageBox::Ok);
  QStringList seen;
  bool stayed = false;
  WindowTest::onNextDialog(
      QStringLiteral("Gerar Anuências — 3 confrontante(s) — dados comuns"), [&](QDialog* d) {
        // Read before "Gerar" is pressed, in the order of the `offered` column; changing one order
        // means changing the other.
        for (const char* label :
             {"Engenheiro (título):", "CREA:", "Código INCRA:", "Imóvel:", "Matrícula:", "Bairro:"})
          seen << row(d, QString::fromUtf8(label))->text();
        for (QPushButton* b : d->findChildren<QPushButton*>())
          if (b->text() == QLatin1String("Gerar")) b->click();
        // An accepted dialog would be hidden by now, so being visible shows that the press was
        // refused. It is then rejected, since the command waits for it to end.
        stayed = d->isVisible();
        d->reject();
      });
  const int before = WindowTest::history(*w).size();
  w->activateGerarAnuencias();
  CanvasClicks::click(c, (kRing[0] + kRing[1]) / 2);
  QTRY_VERIFY(WindowTest::history(*w).last().contains(QStringLiteral("cancelado")));
  QCOMPARE(seen, offered);
  QVERIFY(stayed);
  // One box in all: the folder was not asked for, so the blanks are named before any choice of
  // where to write.
  QCOMPARE(responder.calls().size(), 1);
  QCOMPARE(responder.calls().at(0).title, QStringLiteral("Gerar Anuências"));
  QCOMPARE(responder.calls().at(0).text,
           QStringLiteral("Nenhuma declaração foi gerada: preencha os campos abaixo (cada "
                          "declaração sairia com o espaço em branco).\n\n• ") +
               missing.join(QStringLiteral("\n• ")));
  QStringList lines = WindowTest::newLines(*w, before);
  QCOMPARE(lines.last(), QStringLiteral("Gerar Anuências — cancelado."));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// Supplies main() with a QApplication. The .moc file has to be included because the class with
// Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(TestGerarAnuencias)
#include "tst_gerar_anuencias.moc"
