// Neighbour labels: stretch positions, text lines, the block layout (checked with shapely)
// and the entries kept per perimeter on the canvas.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cmath>
#include <limits>

#include "canvas/CadCanvas.h"
#include "canvas/ConfrontanteLabels.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"

using Ring = std::vector<QPointF>;
using Entry = CadCanvas::ConfrontanteEntry;
using Entries = std::vector<Entry>;
// addColumn and QFETCH carry their values through Qt's metatype system, so the ring and entry
// vectors used as test columns are declared to it here.
Q_DECLARE_METATYPE(Ring)
Q_DECLARE_METATYPE(Entries)

namespace {
// Vertex numbers are 1-based and may run past the end of the ring. The remaining fields keep the
// entry's defaults, which linesFor reads as a registered property with its owners shown.
Entry stretch(int s, int e, const QString& nome, const QString& numero) {
  Entry x;
  x.vertexStart = s;
  x.vertexEnd = e;
  x.nome = nome;
  x.imovelNumero = numero;
  return x;
}

// Counter-clockwise with y up, and open: the first corner is not repeated. Vertices 1 and 2 are
// the bottom side, which bottomSideOfSquare relies on for its expected centre.
Ring square() {
  return {QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)};
}

// Vertex 4 at (30, 30) is the inner corner of the L. A label for the stretch 3 to 5 has to sit in
// that notch, where a box centred too close to the sides would touch the polygon.
Ring lShape() {
  return {QPointF(0, 0),   QPointF(80, 0),  QPointF(80, 30),
          QPointF(30, 30), QPointF(30, 90), QPointF(0, 90)};
}

// A meandering strip along a river: 100 vertices on each bank.
Ring river() {
  Ring r;
  for (int i = 0; i < 100; ++i) {
    const double x = i * 12.0;
    r.push_back(QPointF(x, 25 * std::sin(x / 60.0)));
  }
  // The second bank runs back from x = 1188 to 0, so the ring closes without crossing itself. The
  // term 60 + 8·cos keeps it between 52 and 68 above the first bank at each shared x.
  for (int i = 99; i >= 0; --i) {
    const double x = i * 12.0;
    r.push_back(QPointF(x, 25 * std::sin(x / 60.0) + 60 + 8 * std::cos(x / 25.0)));
  }
  return r;
}

// Cuts a ring of n vertices into count stretches, each starting at the vertex where the one before
// it ends. With n = 200 and count = 20 the step is 10: 1 to 11, 11 to 21, and last 191 to 1, where
// the modulo wraps. The count must divide n for the last stretch to reach vertex 1 again. The
// semicolon in the name gives each label two owner lines above the property line.
Entries stretches(int n, int count, const QString& prefix) {
  Entries out;
  const int step = n / count;
  for (int k = 0; k < count; ++k)
    out.push_back(stretch(1 + k * step, 1 + ((k + 1) * step) % n,
                          QString("%1 %2;Outro Dono").arg(prefix).arg(k),
                          QString::number(1000 + k)));
  return out;
}

QJsonArray ringJson(const Ring& r) {
  QJsonArray a;
  for (const QPointF& p : r) a.append(QJsonArray{p.x(), p.y()});
  return a;
}

// Asks shapely whether any block overlaps the polygon or another block.
QString shapelyOverlaps(const Ring& ring, const std::vector<ConfrontanteLabels::Block>& blocks) {
  // Blocks without lines have no extent and are left out, so the numbers in the script's messages
  // count the drawn blocks, which can differ from the entry index.
  QJsonArray boxes;
  for (const auto& b : blocks)
    if (!b.lines.isEmpty())
      boxes.append(QJsonArray{b.center.x() - b.width / 2, b.center.y() - b.height / 2,
                              b.center.x() + b.width / 2, b.center.y() + b.height / 2});
  const QJsonObject in{{"ring", ringJson(ring)}, {"boxes", boxes}};
  // The script prints one message per clash and an empty line when there is none. Shapely's
  // intersects is also true for shapes that merely touch, so a block must keep a real gap to the
  // ring and to the other blocks.
  const auto res = RunTool::python(
      "import sys, json\n"
      "from shapely.geometry import Polygon, box\n"
      "d = json.load(sys.stdin)\n"
      "poly = Polygon(d['ring'])\n"
      "bs = [box(*b) for b in d['boxes']]\n"
      "bad = []\n"
      "for i, b in enumerate(bs):\n"
      "    if b.intersects(poly): bad.append('polygon %d' % i)\n"
      "    for j in range(i):\n"
      "        if b.intersects(bs[j]): bad.append('blocks %d %d' % (j, i))\n"
      "print(';'.join(bad))\n",
      {}, QJsonDocument(in).toJson());
  // A script that fails hands back its error output, so the callers, which compare with an empty
  // string, fail with the reason shown instead of passing.
  if (res.exitCode != 0) return QString::fromUtf8(res.err);
  return QString::fromUtf8(res.out).trimmed();
}
}  // namespace

// Runs the label code in the order an editor would: fillTrechoPositions turns vertex numbers into
// points, linesFor builds the text, layout places one block per entry, and the canvas stores the
// entries by perimeter. Layout needs the positions filled first, which is why the tests call
// fillTrechoPositions before it.
class TstConfrontanteLabels : public QObject {
  Q_OBJECT
 private slots:
  void positions_data();
  void positions();
  void lines_data();
  void lines();
  void layoutClearOfPolygonAndEachOther_data();
  void layoutClearOfPolygonAndEachOther();
  void bottomSideOfSquare();
  void userPlacedBlockStays();
  void absurdSizesFinish();
  void storeAndFind();
};

void TstConfrontanteLabels::positions_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("end");
  QTest::addColumn<QList<int>>("expected");  // 1-based vertex numbers
  QTest::newRow("forward") << 2 << 4 << QList<int>{2, 3, 4};
  // On the six-vertex ring a start greater than the end walks over the seam: 5, 6, then 1, 2.
  QTest::newRow("wrapping") << 5 << 2 << QList<int>{5, 6, 1, 2};
  QTest::newRow("zero is the last vertex") << 0 << 1 << QList<int>{6, 1};
  QTest::newRow("single vertex") << 3 << 3 << QList<int>{3};
  // Numbers wrap in both directions. Since 0 stands for vertex 6, -1 stands for vertex 5, and in
  // the next row 8 and 9 become 2 and 3.
  QTest::newRow("negative wraps") << -1 << 6 << QList<int>{5, 6};
  QTest::newRow("beyond the ring wraps") << 8 << 9 << QList<int>{2, 3};
}

void TstConfrontanteLabels::positions() {
  QFETCH(int, start);
  QFETCH(int, end);
  QFETCH(QList<int>, expected);
  Ring ring;
  // Vertex i lies at (i, 10·i), so a wrong point in a failure names its vertex: (3, 30) is vertex
  // 3.
  for (int i = 1; i <= 6; ++i) ring.push_back(QPointF(i, 10 * i));
  Entries es{stretch(start, end, "A", "")};
  // A leftover position that must be replaced; if the fill appended to the list, the comparison
  // would show (-1, -1) in front.
  es[0].trechoVertexPositions = {QPointF(-1, -1)};
  ConfrontanteLabels::fillTrechoPositions(es, ring);
  QList<QPointF> want;
  for (int v : expected) want << ring[std::size_t(v - 1)];
  QCOMPARE(es[0].trechoVertexPositions, want);
  // An empty ring has no vertices to wrap around, and the positions found earlier must survive the
  // call.
  ConfrontanteLabels::fillTrechoPositions(es, {});
  QCOMPARE(es[0].trechoVertexPositions, want);
}

void TstConfrontanteLabels::lines_data() {
  QTest::addColumn<QString>("nome");
  QTest::addColumn<int>("tipoPessoa");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<int>("imovelTipo");
  QTest::addColumn<QString>("numero");
  QTest::addColumn<int>("divisa");
  QTest::addColumn<QStringList>("lines");
  // The name splits at semicolons into A, a blank, B and two more blanks. The blank parts give no
  // line, and the number is trimmed before it joins the property line.
  QTest::newRow("blank parts") << "A; ;B;;  " << 0 << true << 0 << " 123 " << 0
                               << QStringList{"A", "B", "Imóvel de Matrícula nº 123"};
  QTest::newRow("company keeps the first") << "A; ;B;;  " << 1 << true << 0 << "123" << 0
                                           << QStringList{"A", "Imóvel de Matrícula nº 123"};
  QTest::newRow("names hidden") << "A;B" << 0 << false << 0 << "" << 0
                                << QStringList{"Imóvel de Matrícula"};
  QTest::newRow("transcription") << "Ana" << 0 << true << 1 << "77" << 0
                                 << QStringList{"Ana", "Imóvel de Transcrição nº 77"};
  QTest::newRow("transcription no number")
      << "Ana" << 0 << true << 1 << "  " << 0 << QStringList{"Ana", "Imóvel de Transcrição"};
  // A possession shows no number even when one is stored. The boundary type 1 here still gets a
  // label, while type 2 in the last row gets none.
  QTest::newRow("possession") << "Ana" << 0 << true << 2 << "9" << 1
                              << QStringList{"Ana", "Imóvel Posse"};
  // With no usable part the raw name is kept as a single line, so the label does not lose its
  // owner row. The property type 5 lies outside the known codes and reads as type 0.
  QTest::newRow("only blanks") << " ; ; " << 0 << true << 5 << "4" << 0
                               << QStringList{" ; ; ", "Imóvel de Matrícula nº 4"};
  QTest::newRow("road") << "Ana" << 0 << true << 0 << "4" << 2 << QStringList{};
}

void TstConfrontanteLabels::lines() {
  QFETCH(QString, nome);
  QFETCH(int, tipoPessoa);
  QFETCH(bool, shown);
  QFETCH(int, imovelTipo);
  QFETCH(QString, numero);
  QFETCH(int, divisa);
  QFETCH(QStringList, lines);
  Entry e = stretch(1, 2, nome, numero);
  e.tipoPessoa = tipoPessoa;
  e.mostrarProprietarioNoMapa = shown;
  e.imovelTipo = imovelTipo;
  e.divisaTipo = divisa;
  QCOMPARE(ConfrontanteLabels::linesFor(e), lines);
}

void TstConfrontanteLabels::layoutClearOfPolygonAndEachOther_data() {
  QTest::addColumn<Ring>("ring");
  QTest::addColumn<Entries>("entries");
  QTest::addColumn<double>("textHeight");
  QTest::newRow("square") << square() << stretches(4, 4, "Vizinho") << 2.0;
  Ring cw = square();
  std::reverse(cw.begin(), cw.end());
  // Reversing the ring swaps which hand the outside lies on, so layout has to work out the
  // orientation rather than assume one.
  QTest::newRow("square clockwise") << cw << stretches(4, 4, "Vizinho") << 2.0;
  QTest::newRow("L") << lShape()
                     << Entries{stretch(1, 3, "Sul", "1"), stretch(3, 5, "Miolo", "2"),
                                stretch(5, 1, "Oeste; Norte", "3")}
                     << 1.5;
  QTest::newRow("river") << river() << stretches(200, 20, "Margem") << 2.0;
}

void TstConfrontanteLabels::layoutClearOfPolygonAndEachOther() {
  QFETCH(Ring, ring);
  QFETCH(Entries, entries);
  QFETCH(double, textHeight);
  ConfrontanteLabels::fillTrechoPositions(entries, ring);
  const auto blocks = ConfrontanteLabels::layout(ring, entries, textHeight);
  // One block comes back for each entry and in the same order, so callers may pair them by index.
  QCOMPARE(blocks.size(), entries.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    QCOMPARE(blocks[i].lines, ConfrontanteLabels::linesFor(entries[i]));
    QVERIFY(!blocks[i].userPlaced);
  }
  QCOMPARE(shapelyOverlaps(ring, blocks), QString());
}

void TstConfrontanteLabels::bottomSideOfSquare() {
  Entries es{stretch(1, 2, "Ana", "5")};
  ConfrontanteLabels::fillTrechoPositions(es, square());
  const auto b = ConfrontanteLabels::layout(square(), es, 2.0);
  QCOMPARE(b.size(), std::size_t(1));
  // Lines are 1.4 text heights apart and the last adds one full height: 1.4·2 + 2 = 4.8.
  const double h = 1.4 * 2 + 2;  // two lines
  QCOMPARE(b[0].height, h);
  // The width is an estimate from the longest line, 0.68 of the text height per character: 24
  // characters at height 2 give 32.64.
  QCOMPARE(b[0].width, QString("Imóvel de Matrícula nº 5").size() * 2 * 0.68);
  QVERIFY(std::abs(b[0].center.x() - 50) < 1e-9);
  // The block's near edge stays one text height from the side, so the centre lies at -(2 + 2.4) =
  // -4.4, below the square and therefore outside it.
  QVERIFY(std::abs(b[0].center.y() - (-(2 + h / 2))) < 1e-9);

  // Two stretches whose first tries collide: the later moves, the earlier keeps its place.
  Entries two{stretch(1, 2, "Ana", "5"), stretch(1, 2, "Bia", "6")};
  ConfrontanteLabels::fillTrechoPositions(two, square());
  const auto b2 = ConfrontanteLabels::layout(square(), two, 2.0);
  QCOMPARE(b2[0].center, b[0].center);
  // The second centre must be more than a whole block height further out, below -4.4 - 4.8 = -9.2;
  // at a smaller distance the two boxes would still meet.
  QVERIFY(b2[1].center.y() < b2[0].center.y() - b2[0].height);
  QCOMPARE(shapelyOverlaps(square(), b2), QString());

  // A road stretch: no lines, a block of size 0 at its first vertex.
  Entries road{stretch(2, 3, "Via", "1")};
  road[0].divisaTipo = 2;
  ConfrontanteLabels::fillTrechoPositions(road, square());
  const auto rb = ConfrontanteLabels::layout(square(), road, 2.0);
  QVERIFY(rb[0].lines.isEmpty());
  QCOMPARE(rb[0].center, QPointF(100, 0));
  QCOMPARE(rb[0].width, 0.0);
}

void TstConfrontanteLabels::userPlacedBlockStays() {
  Ring ring = river();
  Entries es = stretches(200, 20, "Margem");
  ConfrontanteLabels::fillTrechoPositions(es, ring);
  const auto before = ConfrontanteLabels::layout(ring, es, 2.0);
  // The user drags one label onto the spot another one chose; it stays there and the
  // others move out of its way.
  es[5].labelDefinido = true;
  es[5].labelX = before[3].center.x();
  es[5].labelY = before[3].center.y();
  const auto after = ConfrontanteLabels::layout(ring, es, 2.0);
  QVERIFY(after[5].userPlaced);
  QCOMPARE(after[5].center, QPointF(es[5].labelX, es[5].labelY));
  // Block 3 must give way although its entry comes before entry 5, so user-placed blocks are taken
  // into account before the automatic ones are set, whatever their order.
  QVERIFY(after[3].center != before[3].center);
  QCOMPARE(shapelyOverlaps(ring, after), QString());

  // A user block inside the polygon is still returned where it was put.
  Entries in{stretch(1, 2, "Ana", "5")};
  in[0].labelDefinido = true;
  in[0].labelX = 50;
  in[0].labelY = 50;
  ConfrontanteLabels::fillTrechoPositions(in, square());
  const auto ib = ConfrontanteLabels::layout(square(), in, 2.0);
  QVERIFY(ib[0].userPlaced);
  QCOMPARE(ib[0].center, QPointF(50, 50));
}

// Feeds NaN, infinite, huge, zero and negative values into the heights, positions and ring. Only
// the number of blocks and the time are checked, since no place is meaningful for such input. A
// search that steps outward by the text height must still end when that step is zero or NaN.
void TstConfrontanteLabels::absurdSizesFinish() {
  const Ring ring = river();
  Entries es = stretches(200, 20, "Margem");
  ConfrontanteLabels::fillTrechoPositions(es, ring);
  es[2].labelDefinido = true;
  es[2].labelX = std::numeric_limits<double>::quiet_NaN();
  es[4].trechoVertexPositions[1] = QPointF(1e300, -1e300);
  es[6].trechoVertexPositions[0] = QPointF(std::nan(""), 3);
  QElapsedTimer t;
  t.start();
  for (double h :
       {std::nan(""), 1e300, -1e300, std::numeric_limits<double>::infinity(), 0.0, -2.0}) {
    const auto b = ConfrontanteLabels::layout(ring, es, h);
    QCOMPARE(b.size(), es.size());
  }
  Ring wild = ring;
  wild[10] = QPointF(1e300, 1e300);
  wild[20] = QPointF(std::nan(""), 0);
  QCOMPARE(ConfrontanteLabels::layout(wild, es, 2.0).size(), es.size());
  QVERIFY2(t.elapsed() < TimeScale::ms(5000),
           "layout of absurd sizes took too long");  // hang guard
}

void TstConfrontanteLabels::storeAndFind() {
  CadCanvas c;
  const Ring a = square();
  Ring b;
  // Ring b is ring a moved 500 to the east, so neither ring's stretches can match the other by
  // geometry.
  for (const QPointF& p : a) b.push_back(p + QPointF(500, 0));
  Entries ea{stretch(1, 2, "Ana", "1"), stretch(2, 4, "Bia", "2")};
  ConfrontanteLabels::fillTrechoPositions(ea, a);
  for (auto& e : ea) e.perimeterObjectIndex = 0;
  Entries eb{stretch(1, 3, "Caio", "3")};
  ConfrontanteLabels::fillTrechoPositions(eb, b);
  eb[0].perimeterObjectIndex = 1;
  c.setConfrontantesForPerimeter(0, ea);
  c.setConfrontantesForPerimeter(1, eb);
  QVERIFY(c.modified);
  QCOMPARE(int(c.confrontantes.size()), 3);
  const int depth = c.undoDepth();
  // Replacing perimeter 0's entries keeps perimeter 1's first.
  c.setConfrontantesForPerimeter(0, {ea[1]});
  QCOMPARE(int(c.confrontantes.size()), 2);
  // The replaced entries go behind the ones that were kept. Before the call the order was Ana,
  // Bia, Caio; afterwards it is Caio, Bia.
  QCOMPARE(c.confrontantes[0].nome, QString("Caio"));
  // One undo step that gives the replaced entries back.
  QCOMPARE(c.undoDepth(), depth + 1);
  c.undo();
  QCOMPARE(int(c.confrontantes.size()), 3);
  QCOMPARE(c.confrontantes[0].nome, QString("Ana"));
  c.redo();
  QCOMPARE(int(c.confrontantes.size()), 2);
  c.setConfrontantesForPerimeter(0, ea);

  // Found by geometry whatever the index; just under 0.01 m still matches.
  Ring moved = a;
  moved[1] += QPointF(0.0099, 0);
  auto found = c.confrontantesForPerimeter(moved, 7, false);
  QCOMPARE(int(found.size()), 2);
  QCOMPARE(found[0].nome, QString("Ana"));
  // Passing false as the last argument only looks: the entries were found for index 7 but still
  // carry index 0.
  QCOMPARE(c.confrontantes[1].perimeterObjectIndex, 0);

  // Claiming binds the matches to the index; an entry that carried it and no longer lies
  // on the ring stays bound, for the documents to name it.
  c.confrontantes[0].perimeterObjectIndex = 7;  // Caio, stale
  c.modified = false;
  const int claimDepth = c.undoDepth();
  found = c.confrontantesForPerimeter(moved, 7, true);
  QCOMPARE(int(found.size()), 2);
  QCOMPARE(c.confrontantes[1].perimeterObjectIndex, 7);
  QCOMPARE(c.confrontantes[2].perimeterObjectIndex, 7);
  QCOMPARE(c.confrontantes[0].perimeterObjectIndex, 7);
  auto off = c.confrontantesOffPerimeter(moved, 7);
  QCOMPARE(int(off.size()), 1);
  QCOMPARE(off[0].nome, QString("Caio"));
  QVERIFY(c.modified);
  // The claim takes no undo step: a Ctrl+Z after it undoes the change before it, and never
  // only the binding.
  QCOMPARE(c.undoDepth(), claimDepth);
  // Claiming the same ring again must not add an undo step either.
  c.confrontantesForPerimeter(moved, 7, true);
  QCOMPARE(c.undoDepth(), claimDepth);

  // 0.011 m away no longer matches by geometry; the index fallback takes an entry whose
  // stored stretch lies on this ring, and recomputes its positions on claim.
  Ring far = a;
  // Each vertex moves 0.011, just over the 0.01 tolerance, so the entries can only be reached
  // through index 7, which the claim above gave them.
  for (auto& p : far) p += QPointF(0.011, 0);
  // Caio is put back on index 1, otherwise the stale entry would compete for index 7 in the next
  // calls.
  c.confrontantes[0].perimeterObjectIndex = 1;
  found = c.confrontantesForPerimeter(far, 7, false);
  QCOMPARE(int(found.size()), 2);
  found = c.confrontantesForPerimeter(far, 7, true);
  QCOMPARE(c.confrontantes[1].trechoVertexPositions.first(), far[0]);

  // An index that now names another perimeter is not used: Caio's stretch lies on b.
  Ring other{QPointF(9000, 0), QPointF(9100, 0), QPointF(9100, 100), QPointF(9000, 100)};
  found = c.confrontantesForPerimeter(other, 1, true);
  QVERIFY(found.empty());
  // The refused claim must leave the stored points alone as well: the first is still (500, 0) from
  // ring b, not a corner of the new ring.
  QCOMPARE(c.confrontantes[0].trechoVertexPositions.first(), b[0]);
  QCOMPARE(c.confrontantes[0].perimeterObjectIndex, 1);
  off = c.confrontantesOffPerimeter(other, 1);
  QCOMPARE(int(off.size()), 1);
  QCOMPARE(off[0].nome, QString("Caio"));

  // A ring of two vertices never changes the stored entries.
  const auto before = c.confrontantes;
  c.confrontantesForPerimeter({a[0], a[1]}, 3, true);
  QCOMPARE(c.confrontantes[1].perimeterObjectIndex, before[1].perimeterObjectIndex);
}

// The canvas needs a GUI application, which this macro creates before the tests run.
QTEST_MAIN(TstConfrontanteLabels)
#include "tst_confrontante_labels.moc"
