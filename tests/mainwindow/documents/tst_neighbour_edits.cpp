// The neighbours of a 12-vertex perimeter follow the line through every edit command: after
// each edit the stretches the drawing holds, the memorial's neighbour of each side and the
// request's notified list name the four neighbours as entered, on the vertices the edit left
// them; a vertex inserted inside a stretch stays in it, a removed inner vertex leaves it
// whole, a removed stretch end moves the stretch and says so. Undo and redo give the saved
// drawing's bytes of before and after the edit, and no document takes an undo step.
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "canvas/DrawingFile.h"
#include "documents/Memorial.h"
#include "documents/Requerimento.h"
#include "mainwindow/documents/MemorialCommand.h"
#include "mainwindow/documents/RequerimentoCommand.h"
#include "mainwindow/sigef/SigefColumnPrefill.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/CanvasToolScript.h"
#include "tests/common/OdsPerimeterRows.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefIdentificationSample.h"
#include "tests/common/SigefTableFixture.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"

namespace {

const std::vector<QPointF> kRing = {{306200, 7399600}, {306300, 7399610}, {306400, 7399600},
                                    {306480, 7399650}, {306500, 7399750}, {306470, 7399850},
                                    {306400, 7399900}, {306300, 7399910}, {306200, 7399900},
                                    {306130, 7399850}, {306110, 7399750}, {306140, 7399650}};

void fillTwelve(CadCanvas& c) {
  c.fusoUtm = 23;
  std::vector<QPointF> closed = kRing;
  closed.push_back(kRing.front());
  c.addPolylines({closed}, QStringLiteral("0"), false);
  std::vector<CadCanvas::SurveyPoint> points;
  for (std::size_t i = 0; i < kRing.size(); ++i) {
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("ABCD-V-%1").arg(int(i) + 1, 4, 10, QLatin1Char('0'));
    p.x = kRing[i].x();
    p.y = kRing[i].y();
    p.layer = QStringLiteral("Pontos_Importados");
    points.push_back(p);
  }
  c.addSurveyPoints(points);
  const struct {
    const char* name;
    int start, end;
  } entered[] = {{"Ana", 1, 3}, {"Bento", 3, 6}, {"Carla", 6, 10}, {"Davi", 10, 1}};
  for (const auto& n : entered) {
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = 0;
    e.vertexStart = n.start;
    e.vertexEnd = n.end;
    e.nome = QString::fromLatin1(n.name);
    e.imovelNumero = QStringLiteral("M-%1").arg(QLatin1Char(n.name[0]));
    e.cns = QStringLiteral("CNS-%1").arg(QLatin1Char(n.name[0]));
    for (int v = n.start - 1;; v = (v + 1) % 12) {
      e.trechoVertexPositions << kRing[std::size_t(v)];
      if (v == n.end - 1) break;
    }
    c.confrontantes.push_back(e);
  }
  c.undoSnapshots.clear();
  c.modified = false;
}

std::unique_ptr<CanvasReplay> twelveVertices() {
  auto r = std::make_unique<CanvasReplay>();
  fillTwelve(r->canvas());
  // 2 px a metre around the property's middle.
  r->setView(2, -2 * 306300, 2 * 7399750);
  return r;
}

QByteArray saved(CadCanvas& c, const QString& folder) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  if (!MrvdDrawingFile::write(c, &b, QDir(folder))) return {};
  return b.data();
}

std::vector<QPointF> ringOf(const CadCanvas& c) {
  const CadCanvas::Vertices& v = c.polylines.at(0);
  return std::vector<QPointF>(v.begin(), v.end() - 1);
}

int vertexNumber(const std::vector<QPointF>& ring, const QPointF& p) {
  for (std::size_t i = 0; i < ring.size(); ++i)
    if (ring[i] == p) return int(i) + 1;
  return 0;
}

// "Name s-e" per neighbour the drawing finds on the perimeter, in its order; a stretch whose
// points are not the ring's walk from s to e is written with "!".
QString stretches(CadCanvas& c) {
  const std::vector<QPointF> ring = ringOf(c);
  QStringList out;
  for (const CadCanvas::ConfrontanteEntry& e : c.confrontantesForPerimeter(ring, 0, false)) {
    const QList<QPointF>& t = e.trechoVertexPositions;
    const int s = t.isEmpty() ? 0 : vertexNumber(ring, t.front());
    const int f = t.isEmpty() ? 0 : vertexNumber(ring, t.back());
    bool walk = s > 0;
    for (int k = 0; walk && k < int(t.size()); ++k)
      walk = t[k] == ring[std::size_t((s - 1 + k) % int(ring.size()))];
    out << QStringLiteral("%1 %2-%3%4").arg(e.nome).arg(s).arg(f).arg(walk ? "" : "!");
  }
  for (const CadCanvas::ConfrontanteEntry& e : c.confrontantesOffPerimeter(ring, 0))
    out << QStringLiteral("%1 fora").arg(e.nome);
  return out.join(QStringLiteral(" | "));
}

// The ring's vertices as the memorial lists them, their neighbours filled from the drawing;
// every ring vertex without a point gets one named after it first.
QList<Memorial::Vertex> memorialVertices(CadCanvas& c) {
  const std::vector<QPointF> ring = ringOf(c);
  QList<Memorial::Vertex> vertices;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    QString name;
    for (const CadCanvas::SurveyPoint& p : c.surveyPoints)
      if (std::hypot(p.x - ring[i].x(), p.y - ring[i].y()) <= 0.001) name = p.name;
    if (name.isEmpty()) {
      CadCanvas::SurveyPoint p;
      p.name = name = QStringLiteral("NOVO-%1").arg(i + 1);
      p.x = ring[i].x();
      p.y = ring[i].y();
      c.addSurveyPoints(std::vector<CadCanvas::SurveyPoint>{p});
    }
    Memorial::Vertex v;
    v.codigo = name;
    vertices << v;
  }
  fillMemorialConfrontantesFromDrawing(&c, vertices);
  return vertices;
}

// The memorial's neighbour at the first side of each run, "k:Name" (sides numbered by their
// first vertex, "-" for a side said to have none).
QString memorial(CadCanvas& c) {
  const QList<Memorial::Vertex> vertices = memorialVertices(c);
  QStringList out;
  for (int k = 0; k < int(vertices.size()); ++k) {
    const QString& text = vertices[k].confrontante;
    if (text.isEmpty()) continue;
    QString who = text == QStringLiteral("confrontante não cadastrado") ? QStringLiteral("-")
                                                                        : QStringLiteral("?");
    for (const char* n : {"Ana", "Bento", "Carla", "Davi"})
      if (text.contains(QLatin1String(n))) who = QLatin1String(n);
    out << QStringLiteral("%1:%2").arg(k + 1).arg(who);
  }
  return out.join(QLatin1Char(' '));
}

QString notified(CadCanvas& c) {
  std::vector<QPointF> closed = ringOf(c);
  closed.push_back(closed.front());
  QStringList people;
  QStringList out;
  for (const Requerimento::Notificado& n : requerimentoDoDesenho(&c, closed, &people).confrontantes)
    out << n.nome;
  return out.join(QLatin1Char(','));
}

// The SIGEF sheet's rows filled in advance from the drawing: per side, the first letter of
// the neighbour whose CNS and matrícula it got ("-" for none, "?" for a mixed pair).
// `typed`: the rows' positions when the table's coordinates were typed over the drawing's,
// each row on its vertex.
std::shared_ptr<SigefTableParts> prefilledSheet(CadCanvas& c, const QList<QPointF>& typed = {},
                                                MainWindow* window = nullptr) {
  const std::vector<QPointF> ring = ringOf(c);
  auto parts = SigefTableFixture::makeUnfilled(int(ring.size()), false, window);
  std::vector<QPointF> outline = ring;
  outline.push_back(ring.front());
  QList<int> rowVertex;
  for (int i = 0; i < int(ring.size()); ++i) rowVertex << i;
  SigefColumnPrefill::run(*parts, c,
                          typed.isEmpty() ? QList<QPointF>(ring.begin(), ring.end()) : typed,
                          outline, {}, rowVertex);
  return parts;
}

QString sigefSides(CadCanvas& c, const QList<QPointF>& typed = {}) {
  auto parts = prefilledSheet(c, typed);
  QString out;
  for (int r = 0; r < parts->table->rowCount(); ++r) {
    const QTableWidgetItem* cns = parts->table->item(r, parts->column(QStringLiteral("CNS")));
    const QTableWidgetItem* mat = parts->table->item(r, parts->column(QStringLiteral("Matrícula")));
    const QString a = cns ? cns->text() : QString(), b = mat ? mat->text() : QString();
    if (a.isEmpty() && b.isEmpty())
      out += QLatin1Char('-');
    else if (a.right(1) == b.right(1))
      out += a.right(1);
    else
      out += QLatin1Char('?');
  }
  delete parts->dialog.data();
  return out;
}

// The vertex table (GT, from the northmost vertex) of the drawing: "row's code:Name" for each
// row whose Confrontante cell names a neighbour ("-" for a side said to have none).
QStringList vertexTable(MainWindow& w, const QPointF& at) {
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
    for (QRadioButton* r : d->findChildren<QRadioButton*>())
      if (r->text() == QStringLiteral("Iniciar sempre pelo vértice mais ao norte"))
        r->setChecked(true);
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  WindowTest::type(w, QStringLiteral("GT"));
  CadCanvas* c = w.canvas();
  QTest::mouseMove(c, c->toScreen(at).toPoint());
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, c->toScreen(at).toPoint());
  QDialog* found = nullptr;
  QTest::qWaitFor(
      [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(top);
              d && d->isVisible() && d->windowTitle().startsWith(QStringLiteral("Tabela do per")))
            found = d;
        return found != nullptr;
      },
      TimeScale::timeout(10000));
  QStringList out;
  if (!found) return {QStringLiteral("sem tabela")};
  auto* t = found->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  for (int r = 0; t && r < t->rowCount(); ++r) {
    const QString text = t->item(r, 12) ? t->item(r, 12)->text() : QString();
    if (text.isEmpty()) continue;
    QString who = text == QStringLiteral("confrontante não cadastrado") ? QStringLiteral("-")
                                                                        : QStringLiteral("?");
    for (const char* n : {"Ana", "Bento", "Carla", "Davi"})
      if (text.contains(QLatin1String(n))) who = QLatin1String(n);
    out << t->item(r, 0)->text() + QLatin1Char(':') + who;
  }
  found->close();
  delete found;
  return out;
}

// Each letter's first column (the stretch's vertex codes), by file name.
const char* kLetterCodes = R"PY(
import docx, json, sys
out = {}
for name in sys.argv[2:]:
    d = docx.Document(sys.argv[1] + '/' + name)
    out[name] = [r.cells[0].text for t in d.tables for r in t.rows]
print(json.dumps(out, ensure_ascii=False))
)PY";

// The documents as written, read back whole: the running memorial's neighbour headings, the
// SIGEF table memorial's "Vértices | Confrontações" rows, and the request's paragraphs that
// name a neighbour.
const char* kDocumentTexts = R"PY(
import docx, json, re, sys
def paragraphs(d):
    out = [p.text for p in d.paragraphs]
    for t in d.tables:
        for r in t.rows:
            out += [c.text for c in r.cells]
    return out
simples = docx.Document(sys.argv[1])
tabela = docx.Document(sys.argv[2])
pedido = docx.Document(sys.argv[3])
heads = []
for p in simples.paragraphs:
    heads += re.findall(r'deste, segue (.*?), com o', p.text)
rows = []
for t in tabela.tables:
    if t.rows and [c.text for c in t.rows[0].cells] == ['Vértices', 'Confrontações']:
        rows += [' | '.join(c.text for c in r.cells) for r in t.rows[1:]]
names = [p for p in paragraphs(pedido) if re.search(r'ana|bento|carla|davi', p, re.I)]
print(json.dumps({'simples': heads, 'tabela': rows, 'pedido': names}, ensure_ascii=False))
)PY";

QJsonObject documentTexts(CadCanvas& c, const QString& folder) {
  Memorial::Data d;
  d.imovel = QStringLiteral("Fazenda Teste");
  d.area = QStringLiteral("10,0000 ha");
  d.perimetro = QStringLiteral("1.000,00");
  d.vertices = memorialVertices(c);
  for (Memorial::Vertex& v : d.vertices) {
    v.azimute = QStringLiteral("0°00'00\"");
    v.distancia = QStringLiteral("1,00");
    v.longitude = QStringLiteral("-45°00'00,000\"");
    v.latitude = QStringLiteral("-23°00'00,000\"");
    v.altitude = QStringLiteral("0,00");
  }
  const QString simples = folder + QStringLiteral("/simples.docx");
  const QString tabela = folder + QStringLiteral("/tabela.docx");
  const QString pedido = folder + QStringLiteral("/pedido.docx");
  QString error;
  d.modelo = 1;
  if (!Memorial::generateDocx(simples, d, &error)) return {{"erro", error}};
  d.modelo = 2;
  if (!Memorial::generateDocx(tabela, d, &error)) return {{"erro", error}};
  std::vector<QPointF> closed = ringOf(c);
  closed.push_back(closed.front());
  QStringList people;
  if (!Requerimento::generateDocx(pedido, requerimentoDoDesenho(&c, closed, &people), &error))
    return {{"erro", error}};
  return RunTool::pythonJson(QString::fromUtf8(kDocumentTexts), {simples, tabela, pedido});
}

}  // namespace

class TstNeighbourEdits : public QObject {
  Q_OBJECT
 private slots:
  void followsTheLine_data();
  void followsTheLine();
  void letters_data();
  void letters();
  void sheetRowTyped();
  void sheetFile_data();
  void sheetFile();
  void offPerimeterNamed_data();
  void offPerimeterNamed();
};

void TstNeighbourEdits::followsTheLine_data() {
  QTest::addColumn<QString>("script");  // CanvasToolScript lines; "insert X Y", "remove X Y"
  QTest::addColumn<QString>("stretches");
  QTest::addColumn<QString>("memorial");
  QTest::addColumn<QString>("sigef");  // per side, see sigefSides
  QTest::addColumn<QString>("said");   // a sentence the edit must write, or empty
  // The table memorial's "Vértices | Confrontações" rows.
  QTest::addColumn<QStringList>("divisas");
  const QStringList keptDivisas{
      "ABCD-V-0001 ao ABCD-V-0003 | Imóvel de Matrícula nº M-A, propriedade de Ana",
      "ABCD-V-0003 ao ABCD-V-0006 | Imóvel de Matrícula nº M-B, propriedade de Bento",
      "ABCD-V-0006 ao ABCD-V-0010 | Imóvel de Matrícula nº M-C, propriedade de Carla",
      "ABCD-V-0010 ao ABCD-V-0001 | Imóvel de Matrícula nº M-D, propriedade de Davi"};
  const QString kept = QStringLiteral("Ana 1-3 | Bento 3-6 | Carla 6-10 | Davi 10-1");
  const QString keptMemorial = QStringLiteral("1:Ana 3:Bento 6:Carla 10:Davi");
  const QString keptSides = QStringLiteral("AABBBCCCCDDD");
  // The grip drags move the vertex and its point, as a surveyor moving a mark does.
  QTest::newRow("grip drag of V-0002 by 5 cm")
      << "select points 1\nclick w 306250 7399605\npress w 306300 7399610\n"
         "move w 306300.02 7399610 held\n"
         "move w 306300.05 7399610 held\nrelease w 306300.05 7399610\nmovepoint 2 0.05 0"
      << kept << keptMemorial << keptSides << "" << keptDivisas;
  QTest::newRow("grip drag of V-0002 by 4 m")
      << "select points 1\nclick w 306250 7399605\npress w 306300 7399610\n"
         "move w 306302 7399610 held\n"
         "move w 306300 7399606 held\nrelease w 306300 7399606\nmovepoint 2 0 -4"
      << kept << keptMemorial << keptSides << "" << keptDivisas;
  QTest::newRow("whole perimeter and its marks moved 10 m")
      << "select polylines 0\nselect points 0 1 2 3 4 5 6 7 8 9 10 11\ncall startMove\n"
         "click w 306200 7399600\nclick w 306210 7399600"
      << kept << keptMemorial << keptSides << "" << keptDivisas;
  QTest::newRow("whole perimeter and its marks turned 90 degrees")
      << "select polylines 0\nselect points 0 1 2 3 4 5 6 7 8 9 10 11\ncall startRotate\n"
         "click w 306300 7399750\nclick w 306300 7399800"
      << kept << keptMemorial << keptSides << "" << keptDivisas;
  QTest::newRow("whole perimeter and its marks scaled 1.5")
      << "select polylines 0\nselect points 0 1 2 3 4 5 6 7 8 9 10 11\nscaleBy 1.5" << kept
      << keptMemorial << keptSides << "" << keptDivisas;
  QTest::newRow("vertex inserted inside Bento's stretch")
      << "insert 306490 7399700"
      << "Ana 1-3 | Bento 3-7 | Carla 7-11 | Davi 11-1"
      << "1:Ana 3:Bento 7:Carla 11:Davi"
      << "AABBBBCCCCDDD"
      << "" << keptDivisas;
  QTest::newRow("inner vertex of Bento's stretch removed")
      << "remove 306480 7399650"
      << "Ana 1-3 | Bento 3-5 | Carla 5-9 | Davi 9-1"
      << "1:Ana 3:Bento 5:Carla 9:Davi"
      << "AABBCCCCDDD"
      << "" << keptDivisas;
  QTest::newRow("the vertex between Bento and Carla removed")
      << "remove 306470 7399850"
      << "Ana 1-3 | Bento 3-5 | Carla 5-9 | Davi 9-1"
      << "1:Ana 3:Bento 5:Carla 9:Davi"
      << "AABBCCCCDDD"
      << "Confrontantes — o vértice 6 era ponta do trecho de Bento: o trecho agora vai do "
         "vértice 3 ao 5"
      << QStringList{
             "ABCD-V-0001 ao ABCD-V-0003 | Imóvel de Matrícula nº M-A, propriedade de Ana",
             "ABCD-V-0003 ao ABCD-V-0005 | Imóvel de Matrícula nº M-B, propriedade de Bento",
             "ABCD-V-0005 ao ABCD-V-0010 | Imóvel de Matrícula nº M-C, propriedade de Carla",
             "ABCD-V-0010 ao ABCD-V-0001 | Imóvel de Matrícula nº M-D, propriedade de Davi"};
  // A parallel copy is another line: the stretches stay on the perimeter, the copy has none.
  QTest::newRow("Deslocar 5 m outside") << "offset 306250 7399605 5 306250 7399500" << kept
                                        << keptMemorial << keptSides << "" << keptDivisas;
  // The pieces of an exploded perimeter joined again make the same ring.
  QTest::newRow("Explodir, then Unir the pieces")
      << "explode\njoin" << kept << keptMemorial << keptSides << "" << keptDivisas;
}

void TstNeighbourEdits::followsTheLine() {
  QFETCH(QString, script);
  QFETCH(QString, stretches);
  QFETCH(QString, memorial);
  QFETCH(QString, sigef);
  QFETCH(QString, said);
  QFETCH(QStringList, divisas);
  MrvdTestResponder responder;
  responder.button(QMessageBox::Yes);
  QTemporaryDir dir;
  auto r = twelveVertices();
  CadCanvas& c = r->canvas();
  QStringList sentences;
  c.textCallback = [&sentences](const QString& t) { sentences << t; };
  QCOMPARE(::stretches(c), QStringLiteral("Ana 1-3 | Bento 3-6 | Carla 6-10 | Davi 10-1"));
  const QByteArray before = saved(c, dir.path());
  QVERIFY(!before.isEmpty());

  for (const QString& line : script.split(QLatin1Char('\n'))) {
    const QStringList w = line.split(QLatin1Char(' '));
    QString error;
    if (w.first() == QLatin1String("insert") || w.first() == QLatin1String("remove")) {
      const QPointF at(w.value(1).toDouble(), w.value(2).toDouble());
      const bool ok = w.first() == QLatin1String("insert")
                          ? c.insertVertexAt(at, 1.0, &error, nullptr, nullptr)
                          : c.removeVertexAt(at, 1.0, &error, nullptr, nullptr);
      QVERIFY2(ok, qPrintable(error));
    } else if (w.first() == QLatin1String("explode")) {
      c.selectedObjects = {0};
      QCOMPARE(c.explodeSelected(), 1);
    } else if (w.first() == QLatin1String("join")) {
      c.selectedObjects.clear();
      for (int i = 0; i < int(c.polylines.size()); ++i) c.selectedObjects.insert(i);
      QVERIFY2(c.joinSelected(&error), qPrintable(error));
    } else if (w.first() == QLatin1String("offset")) {
      c.startOffset([](int) {});
      QVERIFY2(CanvasToolScript::play(*r, "click w " + w.value(1) + ' ' + w.value(2), &error),
               qPrintable(error));
      c.beginOffsetPlacement(w.value(3).toDouble());
      QVERIFY2(CanvasToolScript::play(*r, "click w " + w.value(4) + ' ' + w.value(5), &error),
               qPrintable(error));
      QCOMPARE(int(c.polylines.size()), 2);
    } else if (w.first() == QLatin1String("movepoint")) {
      CadCanvas::SurveyPoint p = c.surveyPoint(w.value(1).toInt() - 1);
      p.x += w.value(2).toDouble();
      p.y += w.value(3).toDouble();
      c.updateSurveyPoint(w.value(1).toInt() - 1, p);
    } else {
      QVERIFY2(CanvasToolScript::play(*r, line, &error), qPrintable(error));
    }
  }
  if (!said.isEmpty()) QVERIFY2(sentences.contains(said), qPrintable(sentences.join('\n')));

  // Undo back to the drawing as opened and redo to the edited one, byte for byte.
  const QByteArray after = saved(c, dir.path());
  QVERIFY(after != before);
  const int depth = c.undoDepth();
  while (c.undoDepth() > 0) c.undo();
  QCOMPARE(saved(c, dir.path()), before);
  while (c.redoDepth() > 0) c.redo();
  QCOMPARE(saved(c, dir.path()), after);
  QCOMPARE(c.undoDepth(), depth);

  QCOMPARE(::stretches(c), stretches);
  // Saved and opened again, the drawing holds the same stretches.
  {
    CanvasReplay reopened;
    QString error;
    QVERIFY2(MrvdDrawingFile::read(reopened.canvas(), after, dir.filePath(QStringLiteral("d.mrvd")),
                                   &error),
             qPrintable(error));
    QCOMPARE(::stretches(reopened.canvas()), stretches);
  }
  QCOMPARE(::memorial(c), memorial);
  QCOMPARE(sigefSides(c), sigef);
  // The documents read back whole name the neighbours as entered, on the same stretches.
  const QJsonObject texts = documentTexts(c, dir.path());
  QCOMPARE(texts.value("erro").toString(), QString());
  QCOMPARE(texts.value("simples").toVariant().toStringList(),
           (QStringList{"confrontando com Imóvel de Matrícula nº M-A, propriedade de Ana",
                        "confrontando com Imóvel de Matrícula nº M-B, propriedade de Bento",
                        "confrontando com Imóvel de Matrícula nº M-C, propriedade de Carla",
                        "confrontando com Imóvel de Matrícula nº M-D, propriedade de Davi"}));
  QCOMPARE(texts.value("tabela").toVariant().toStringList(), divisas);
  QCOMPARE(texts.value("pedido").toVariant().toStringList(),
           (QStringList{"1.  Mat. M-A – ANA", "2.  Mat. M-B – BENTO", "3.  Mat. M-C – CARLA",
                        "4.  Mat. M-D – DAVI"}));
  const int steps = c.undoDepth();
  QCOMPARE(notified(c), QStringLiteral("Ana,Bento,Carla,Davi"));
  // The request bound the neighbours to the line without a step of its own.
  QCOMPARE(c.undoDepth(), steps);
  for (const CadCanvas::ConfrontanteEntry& e : c.confrontantes) QCOMPARE(e.perimeterObjectIndex, 0);
  QCOMPARE(::stretches(c), stretches);
}

void TstNeighbourEdits::letters_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QStringList>("stretches");  // the letters dialog's first column
  QTest::addColumn<QStringList>("letters");    // each letter's vertex codes
  QTest::addColumn<QStringList>("table");      // the vertex table's Confrontante cells
  QTest::newRow("vertex inserted inside Bento's stretch")
      << "insert 306490 7399700"
      << QStringList{"ABCD-V-0001 → ABCD-V-0003", "ABCD-V-0003 → ABCD-V-0006",
                     "ABCD-V-0006 → ABCD-V-0010", "ABCD-V-0010 → ABCD-V-0001"}
      << QStringList{"Ana: ABCD-V-0001 ABCD-V-0002 ABCD-V-0003",
                     "Bento: ABCD-V-0003 ABCD-V-0004 ABCD-V-0013 ABCD-V-0005 ABCD-V-0006",
                     "Carla: ABCD-V-0006 ABCD-V-0007 ABCD-V-0008 ABCD-V-0009 ABCD-V-0010",
                     "Davi: ABCD-V-0010 ABCD-V-0011 ABCD-V-0012 ABCD-V-0001"}
      << QStringList{"ABCD-V-0008:Carla", "ABCD-V-0006:Bento", "ABCD-V-0003:Ana",
                     "ABCD-V-0001:Davi", "ABCD-V-0010:Carla"};
  QTest::newRow("the vertex between Bento and Carla removed")
      << "remove 306470 7399850"
      << QStringList{"ABCD-V-0001 → ABCD-V-0003", "ABCD-V-0003 → ABCD-V-0005",
                     "ABCD-V-0005 → ABCD-V-0010", "ABCD-V-0010 → ABCD-V-0001"}
      << QStringList{"Ana: ABCD-V-0001 ABCD-V-0002 ABCD-V-0003",
                     "Bento: ABCD-V-0003 ABCD-V-0004 ABCD-V-0005",
                     "Carla: ABCD-V-0005 ABCD-V-0007 ABCD-V-0008 ABCD-V-0009 ABCD-V-0010",
                     "Davi: ABCD-V-0010 ABCD-V-0011 ABCD-V-0012 ABCD-V-0001"}
      << QStringList{"ABCD-V-0008:Carla", "ABCD-V-0005:Bento", "ABCD-V-0003:Ana",
                     "ABCD-V-0001:Davi", "ABCD-V-0010:Carla"};
  QTest::newRow("whole perimeter and its marks moved 10 m")
      << "move 10 0"
      << QStringList{"ABCD-V-0001 → ABCD-V-0003", "ABCD-V-0003 → ABCD-V-0006",
                     "ABCD-V-0006 → ABCD-V-0010", "ABCD-V-0010 → ABCD-V-0001"}
      << QStringList{"Ana: ABCD-V-0001 ABCD-V-0002 ABCD-V-0003",
                     "Bento: ABCD-V-0003 ABCD-V-0004 ABCD-V-0005 ABCD-V-0006",
                     "Carla: ABCD-V-0006 ABCD-V-0007 ABCD-V-0008 ABCD-V-0009 ABCD-V-0010",
                     "Davi: ABCD-V-0010 ABCD-V-0011 ABCD-V-0012 ABCD-V-0001"}
      << QStringList{"ABCD-V-0008:Carla", "ABCD-V-0006:Bento", "ABCD-V-0003:Ana",
                     "ABCD-V-0001:Davi", "ABCD-V-0010:Carla"};
}

// Gerar Anuência(s) after the edit, on the real window: the dialog's stretches and the
// letters' vertices name the same vertices, one letter for each of the four neighbours.
void TstNeighbourEdits::letters() {
  QFETCH(QString, edit);
  QFETCH(QStringList, stretches);
  QFETCH(QStringList, letters);
  QFETCH(QStringList, table);
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  fillTwelve(*c);
  c->zoomExtents();
  const QStringList e = edit.split(QLatin1Char(' '));
  QString error;
  if (e[0] == QLatin1String("insert")) {
    QVERIFY2(
        c->insertVertexAt(QPointF(e[1].toDouble(), e[2].toDouble()), 1.0, &error, nullptr, nullptr),
        qPrintable(error));
    // The new vertex gets its mark, as the surveyor sets one.
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("ABCD-V-0013");
    p.x = c->polylines.at(0).at(4).x();
    p.y = c->polylines.at(0).at(4).y();
    p.layer = QStringLiteral("Pontos_Importados");
    c->addSurveyPoints(std::vector<CadCanvas::SurveyPoint>{p});
  } else if (e[0] == QLatin1String("remove"))
    QVERIFY2(
        c->removeVertexAt(QPointF(e[1].toDouble(), e[2].toDouble()), 1.0, &error, nullptr, nullptr),
        qPrintable(error));
  if (e[0] == QLatin1String("move")) {
    c->selectedObjects = {0};
    for (int i = 0; i < 12; ++i) c->selectedSurveyPoints.insert(i);
    responder.button(QMessageBox::Yes);
    QVERIFY(c->startMove());
    CanvasClicks::click(c, kRing[0]);
    CanvasClicks::click(c, kRing[0] + QPointF(e[1].toDouble(), e[2].toDouble()));
    QCOMPARE(c->polylines.at(0).at(0), kRing[0] + QPointF(e[1].toDouble(), e[2].toDouble()));
  }
  c->zoomExtents();
  const CadCanvas::Vertices& v = c->polylines.at(0);
  QCOMPARE(vertexTable(*w, (v.at(0) + v.at(1)) / 2), table);
  QTemporaryDir dir;
  // The folder, then "Gerar assim mesmo" for the heights the fixture leaves at 0.
  responder.path(dir.path()).button(QMessageBox::Yes);
  QStringList shown;
  WindowTest::onNextDialog(QStringLiteral("Gerar Anuências — 4 confrontante(s) — dados comuns"),
                           [&](QDialog* d) {
                             auto* t = d->findChild<QTableWidget*>("anuenciasTabela");
                             for (int r = 0; r < t->rowCount(); ++r) shown << t->item(r, 0)->text();
                             for (QLineEdit* l : d->findChildren<QLineEdit*>())
                               if (l->text().isEmpty()) l->setText(QStringLiteral("X"));
                             for (QPushButton* b : d->findChildren<QPushButton*>())
                               if (b->text() == QLatin1String("Gerar")) b->click();
                           });
  w->activateGerarAnuencias();
  CanvasClicks::click(c, (v.at(0) + v.at(1)) / 2);
  QTRY_VERIFY2_WITH_TIMEOUT(
      WindowTest::history(*w).last().contains(QStringLiteral("documento(s) gerado(s)")),
      qPrintable(WindowTest::history(*w).mid(WindowTest::history(*w).size() - 8).join('\n') +
                 QStringLiteral("\n") + QString::number(responder.calls().size()) +
                 (responder.calls().isEmpty() ? QString() : responder.calls().last().text)),
      TimeScale::timeout(5000));
  QCOMPARE(shown, stretches);
  const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
  QCOMPARE(files.size(), 4);
  const QJsonObject read =
      RunTool::pythonJson(QString::fromUtf8(kLetterCodes), QStringList{dir.path()} + files);
  QStringList got;
  for (const QString& f : files) {
    QStringList codes;
    for (const QJsonValue& v : read.value(f).toArray()) codes << v.toString();
    codes.removeAll(QStringLiteral("Código"));
    got << f.section(QLatin1Char('_'), 2).section(QLatin1Char('.'), 0, 0) + QStringLiteral(": ") +
               codes.join(QLatin1Char(' '));
  }
  QCOMPARE(got, letters);
}

// V-0002's coordinates typed 5 m away in the table: its rows keep their neighbours' CNS and
// matrícula, found at the drawing's vertex.
void TstNeighbourEdits::sheetRowTyped() {
  auto r = twelveVertices();
  QList<QPointF> typed(kRing.begin(), kRing.end());
  typed[1] = QPointF(306303, 7399614);
  QCOMPARE(sigefSides(r->canvas(), typed), QStringLiteral("AABBBCCCCDDD"));
}

void TstNeighbourEdits::sheetFile_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QStringList>("rows");  // each perimeter row: vertex, CNS, matrícula
  QTest::newRow("as entered") << QString()
                              << QStringList{"V-01 CNS-A M-A", "V-02 CNS-A M-A", "V-03 CNS-B M-B",
                                             "V-04 CNS-B M-B", "V-05 CNS-B M-B", "V-06 CNS-C M-C",
                                             "V-07 CNS-C M-C", "V-08 CNS-C M-C", "V-09 CNS-C M-C",
                                             "V-10 CNS-D M-D", "V-11 CNS-D M-D", "V-12 CNS-D M-D"};
  QTest::newRow("vertex inserted inside Bento's stretch")
      << "insert 306490 7399700"
      << QStringList{"V-01 CNS-A M-A", "V-02 CNS-A M-A", "V-03 CNS-B M-B", "V-04 CNS-B M-B",
                     "V-05 CNS-B M-B", "V-06 CNS-B M-B", "V-07 CNS-C M-C", "V-08 CNS-C M-C",
                     "V-09 CNS-C M-C", "V-10 CNS-C M-C", "V-11 CNS-D M-D", "V-12 CNS-D M-D",
                     "V-13 CNS-D M-D"};
}

// The SIGEF spreadsheet itself, written from the sheet the drawing filled after the edit and
// read back by python3-odf: every row carries its side's neighbour.
void TstNeighbourEdits::sheetFile() {
  QFETCH(QString, edit);
  QFETCH(QStringList, rows);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  fillTwelve(*c);
  const QStringList e = edit.split(QLatin1Char(' '));
  QString error;
  if (e[0] == QLatin1String("insert"))
    QVERIFY2(
        c->insertVertexAt(QPointF(e[1].toDouble(), e[2].toDouble()), 1.0, &error, nullptr, nullptr),
        qPrintable(error));
  auto parts = prefilledSheet(*c, {}, w.get());
  QStringList headers;
  for (int k = 0; k < parts->table->columnCount(); ++k)
    headers << parts->table->horizontalHeaderItem(k)->text();
  // The measured columns as the table's own step writes them; only the neighbours are read.
  for (int r = 0; r < parts->table->rowCount(); ++r) {
    const QStringList cells{QStringLiteral("45 00 %1,000 W").arg(10 + r),
                            "0,01",
                            QStringLiteral("23 30 %1,000 S").arg(10 + r),
                            "0,01",
                            "600,000",
                            "0,02",
                            "PG1",
                            "LA1"};
    for (int k = 0; k < cells.size(); ++k)
      parts->table->setItem(r, k + 1, new QTableWidgetItem(cells[k]));
    parts->table->setItem(r, 11, new QTableWidgetItem(QStringLiteral("Por Cerca")));
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("planilha.ods"));
  MrvdTestResponder responder;
  responder.path(path).button(QMessageBox::Ok);
  const bool written =
      w->exportSigefOdsFromTable(parts->table, headers, SigefIdentificationSample::complete());
  QStringList asked;
  for (const MrvdTestResponder::Call& call : responder.calls()) asked << call.text;
  QVERIFY2(written, qPrintable(asked.join('\n')));
  QStringList got;
  for (const QStringList& r : OdsPerimeterRows::read(path))
    got << QStringList{r.value(0), r.value(9), r.value(10)}.join(QLatin1Char(' '));
  delete parts->dialog.data();
  // The vertex rows follow the sheet's heading rows.
  QCOMPARE(got.mid(got.indexOf(QStringLiteral("Vértice CNS Matrícula")) + 1), rows);
}

void TstNeighbourEdits::offPerimeterNamed_data() {
  QTest::addColumn<bool>("request");  // Gerar Requerimento CRI, else Gerar Anuência(s)
  QTest::addColumn<QString>("line");  // the command's last line after "Não"
  // "stale": Bento's stored stretch 2 m off; "trim": a piece of Bento's side V-0004 → V-0005
  // trimmed away between two cutting lines and the gap closed with Unir.
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("memorial");
  QTest::newRow("Gerar Anuência(s)")
      << false
      << "Gerar Anuência(s) — confrontante(s) fora do perímetro: Bento (trecho ABCD-V-0003 → "
         "ABCD-V-0006); nada foi gerado"
      << "stale"
      << "1:Ana 3:- 6:Carla 10:Davi";
  QTest::newRow("Gerar Requerimento CRI")
      << true
      << "Gerar Requerimento CRI — confrontante(s) fora do perímetro: Bento (trecho ABCD-V-0003 "
         "→ ABCD-V-0006); nada foi gerado"
      << "stale"
      << "1:Ana 3:- 6:Carla 10:Davi";
  QTest::newRow("Gerar Anuência(s) after Aparar and Unir on Bento's side")
      << false
      << "Gerar Anuência(s) — confrontante(s) fora do perímetro: Bento (trecho ABCD-V-0003 → "
         "ABCD-V-0006); nada foi gerado"
      << "trim"
      << "1:- 2:Bento 3:Carla 7:Davi 10:Ana 12:Bento 13:-";
  QTest::newRow("Gerar Requerimento CRI after Aparar and Unir on Bento's side")
      << true
      << "Gerar Requerimento CRI — confrontante(s) fora do perímetro: Bento (trecho ABCD-V-0003 "
         "→ ABCD-V-0006); nada foi gerado"
      << "trim"
      << "1:- 2:Bento 3:Carla 7:Davi 10:Ana 12:Bento 13:-";
}

// A neighbour whose stored stretch no longer lies on its perimeter (a drawing saved with a
// stale stretch): the command names it with its stretch before anything is made, and "Não"
// makes nothing; no other neighbour takes its sides.
void TstNeighbourEdits::offPerimeterNamed() {
  QFETCH(bool, request);
  QFETCH(QString, line);
  QFETCH(QString, edit);
  QFETCH(QString, memorial);
  MrvdTestResponder responder;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  fillTwelve(*c);
  c->zoomExtents();
  if (edit == QLatin1String("stale"))
    for (QPointF& p : c->confrontantes[1].trechoVertexPositions) p += QPointF(2, 0);
  if (edit == QLatin1String("trim")) {
    c->appendPolyline({QPointF(306400, 7399690), QPointF(306600, 7399690)}, Qt::white, "0", {});
    c->appendPolyline({QPointF(306400, 7399710), QPointF(306600, 7399710)}, Qt::white, "0", {});
    c->trimEdges = {1, 2};
    c->trimAt(c->toScreen(QPointF(306490, 7399700)));
    const CadCanvas::Vertices open = c->polylines.at(0);
    QVERIFY(open.first() != open.last());
    c->appendPolyline({open.last(), open.first()}, Qt::white, "0", {});
    c->selectedObjects = {0, 3};
    QString error;
    QVERIFY2(c->joinSelected(&error), qPrintable(error));
    c->sendSelectionToBack();
    c->zoomExtents();
  }
  responder.button(QMessageBox::No);
  const CadCanvas::Vertices& v = c->polylines.at(0);
  if (request)
    w->activateGerarRequerimento();
  else
    w->activateGerarAnuencias();
  CanvasClicks::click(c, (v.at(0) + v.at(1)) / 2);
  QTRY_COMPARE_WITH_TIMEOUT(WindowTest::history(*w).last(), line, TimeScale::timeout(5000));
  QCOMPARE(responder.calls().size(), 1);
  QVERIFY2(responder.calls().first().text.contains(
               QStringLiteral("• Bento (trecho ABCD-V-0003 → ABCD-V-0006)")),
           qPrintable(responder.calls().first().text));
  // Left bound to its perimeter, to be named again by the next document.
  QCOMPARE(c->confrontantes[1].perimeterObjectIndex, 0);
  // The memorial says its sides have no neighbour, rather than giving them to Ana.
  QCOMPARE(::memorial(*c), memorial);
}

QTEST_MAIN(TstNeighbourEdits)
#include "tst_neighbour_edits.moc"
