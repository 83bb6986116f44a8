// Neighbour labels written into a drawing: roles per stretch and line, the height chosen,
// the stretch key, placement and rotation carried across a rewrite, and the labels of
// another perimeter left alone.
#include <QtTest>

#include <cmath>
#include "tests/mainwindow/documents/NeighbourLabelsTestUtil.h"

#include "canvas/ConfrontanteLabels.h"
#include "mainwindow/documents/ConfrontantesRoad.h"

using Entry = CadCanvas::ConfrontanteEntry;

namespace {
// An open ring: the first vertex is not repeated at the end. Entries number these vertices from 1,
// so vertex 3 is (100, 100).
std::vector<QPointF> square() {
  return {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
}

// The name may hold several owners separated by "; ", each of which gets a line of its own. The
// property number is always 12 and yields the block's last line.
Entry stretch(int o, int from, int to, const QString& nome) {
  Entry e;
  e.perimeterObjectIndex = o;
  e.vertexStart = from;
  e.vertexEnd = to;
  e.nome = nome;
  e.imovelNumero = QStringLiteral("12");
  return e;
}

// Two stretches of perimeter 1 whose blocks have three lines each.
void store(CadCanvas& c) {
  // Two owners plus the property line give three labels a stretch. The second stretch runs from 3
  // to 1, past the last vertex of the ring, so together the two go round the whole square.
  std::vector<Entry> es{stretch(1, 1, 3, QStringLiteral("Ana; Bia")),
                        stretch(1, 3, 1, QStringLiteral("Caio; Davi"))};
  // The positions must be filled before the entries are stored: the stretch key is built from
  // them, and placement and rotation are later looked up by that key.
  ConfrontanteLabels::fillTrechoPositions(es, square());
  c.setConfrontantesForPerimeter(1, es);
}

// One string a label, in drawing order. The two alignments are printed side by side, so "12" at
// the end means horizontal 1 and vertical 2, not twelve.
QStringList roles(const CadCanvas& c) {
  QStringList out;
  for (const CadCanvas::TextLabel& t : c.textLabels)
    out << QStringLiteral("%1 %2 %3 %4 %5%6")
               .arg(t.infoRole, t.text, t.layer, t.color.name())
               .arg(t.horizontalAlign)
               .arg(t.verticalAlign);
  return out;
}

}  // namespace

// The tests share no drawing: each builds its own canvas and calls the ConfrontantesRoad functions
// directly, without a window or dialog.
class TstConfrontanteLabelsRewrite : public QObject {
  Q_OBJECT

 private slots:
  void key_data();
  void key();
  void roles();
  void height_data();
  void height();
  void placementAndRotation();
};

void TstConfrontanteLabelsRewrite::key_data() {
  QTest::addColumn<QList<QPointF>>("points");
  QTest::addColumn<QString>("key");
  // Coordinates are multiplied by 100 and rounded: 2.125 gives 212.5 and then 213, and -0.005
  // gives -0.5 and then -1. The middle point (5, 5) is missing from the key because just the two
  // ends count.
  QTest::newRow("halves away from zero")
      << QList<QPointF>{{2.125, 6.5}, {5, 5}, {8.0, 9.75}} << "213,650;800,975";
  QTest::newRow("negative half") << QList<QPointF>{{-2.125, -0.005}, {1, 1}} << "-213,-1;100,100";
  QTest::newRow("one point") << QList<QPointF>{{1, 1}} << "";
}

void TstConfrontanteLabelsRewrite::key() {
  QFETCH(QList<QPointF>, points);
  QFETCH(QString, key);
  Entry e;
  e.trechoVertexPositions = points;
  QCOMPARE(ConfrontantesRoad::chaveTrechoConfrontante(e), key);
}

void TstConfrontanteLabelsRewrite::roles() {
  CadCanvas c;
  CadCanvas::TextLabel other;
  other.text = QStringLiteral("doze");
  // Object 12 also begins with "confrontante_1", so this label survives the rewrite of perimeter 1
  // only if the number is matched together with the underscore after it.
  other.infoRole = QStringLiteral("confrontante_12_0_imovel");
  c.textLabels.push_back(other);
  store(c);
  ConfrontantesRoad::reescreverRotulos(c, 1, square(), 1000, 2, {}, true);
  const QString tail = QStringLiteral(" Confrontantes_Inseridos #d7dde5 12");
  // The :: is needed because the test method of the same name hides the helper inside the class.
  QCOMPARE(::roles(c),
           QStringList({"confrontante_12_0_imovel doze 0 #d7dde5 00",
                        "confrontante_1_0_prop0 Ana" + tail, "confrontante_1_0_prop1 Bia" + tail,
                        "confrontante_1_0_imovel Imóvel de Matrícula nº 12" + tail,
                        "confrontante_1_1_prop0 Caio" + tail, "confrontante_1_1_prop1 Davi" + tail,
                        "confrontante_1_1_imovel Imóvel de Matrícula nº 12" + tail}));
  // The store and the rewrite are one undo step each here; undoing the rewrite restores the old
  // labels.
  c.undo();
  QCOMPARE(::roles(c), QStringList({"confrontante_12_0_imovel doze 0 #d7dde5 00"}));
}

void TstConfrontanteLabelsRewrite::height_data() {
  QTest::addColumn<double>("given");
  QTest::addColumn<double>("existing");  // 0: no old label
  QTest::addColumn<double>("scale");
  QTest::addColumn<double>("height");
  // The rows go down the order of choice: a given height above 0, then the height of an old label
  // but at least 0.1, then the scale (1:1000 gives 2.0), and 1.0 when there is nothing to go by.
  QTest::newRow("given wins") << 3.0 << 1.5 << 1000.0 << 3.0;
  QTest::newRow("existing 0.05 raised to 0.1") << 0.0 << 0.05 << 1000.0 << 0.1;
  QTest::newRow("existing kept") << 0.0 << 1.5 << 1000.0 << 1.5;
  QTest::newRow("from scale 1:1000") << 0.0 << 0.0 << 1000.0 << 2.0;
  QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << 1.0;
}

void TstConfrontanteLabelsRewrite::height() {
  QFETCH(double, given);
  QFETCH(double, existing);
  QFETCH(double, scale);
  QFETCH(double, height);
  CadCanvas c;
  store(c);
  if (existing > 0) {
    CadCanvas::TextLabel old;
    old.height = existing;
    old.infoRole = QStringLiteral("confrontante_1_0_prop0");
    c.textLabels.push_back(old);
  }
  ConfrontantesRoad::reescreverRotulos(c, 1, square(), scale, given, {}, true);
  // Two stretches of three lines make six. The old label carries a role of stretch 0, so a seventh
  // label would mean that it was not replaced.
  QCOMPARE(int(c.textLabels.size()), 6);
  for (const CadCanvas::TextLabel& t : c.textLabels) QCOMPARE(t.height, height);
}

void TstConfrontanteLabelsRewrite::placementAndRotation() {
  CadCanvas c;
  store(c);
  QHash<QString, QPointF> positions;
  QHash<QString, double> rotations;
  ConfrontantesRoad::reescreverRotulos(c, 1, square(), 1000, 2, rotations, true);
  // Stretch 1 is not touched by hand. Its automatic place is kept here to show that the second
  // rewrite does not shift it.
  const QPointF auto1 = meanLabelPosition(c, "confrontante_1_1_");
  // The block of stretch 0 moved and turned by hand.
  for (CadCanvas::TextLabel& t : c.textLabels)
    if (t.infoRole.startsWith(QLatin1String("confrontante_1_0_"))) {
      // Each line gets the same shift, so the block's mean moves by exactly (40, -30). The lines
      // are still stacked straight up at this point; the next rewrite lays them out along the
      // turned vertical.
      t.x += 40;
      t.y -= 30;
      t.rotation = 30;
    }
  const QPointF moved = meanLabelPosition(c, "confrontante_1_0_");
  ConfrontantesRoad::lerPosicoes(c, 1, positions, rotations);
  // Both blocks report a position, but only the turned one reports a rotation.
  QCOMPARE(positions.size(), 2);
  QCOMPARE(rotations.keys(),
           QStringList{ConfrontantesRoad::chaveTrechoConfrontante(c.confrontantes[0])});
  std::vector<Entry> entries(c.confrontantes.begin(), c.confrontantes.end());
  ConfrontantesRoad::aplicarPosicoesConfrontantes(positions, entries);
  c.setConfrontantesForPerimeter(1, entries);
  // The last argument is false here, which joins the rewrite to the undo step of the store just
  // above. With true, as in the first call, it is a step of its own.
  ConfrontantesRoad::reescreverRotulos(c, 1, square(), 1000, 2, rotations, false);
  const QPointF again = meanLabelPosition(c, "confrontante_1_0_");
  QVERIFY(std::hypot(again.x() - moved.x(), again.y() - moved.y()) < 1e-9);
  QVERIFY(std::hypot(meanLabelPosition(c, "confrontante_1_1_").x() - auto1.x(),
                     meanLabelPosition(c, "confrontante_1_1_").y() - auto1.y()) < 1e-9);
  // Three lines along the rotated vertical, 1.4 x h apart, the first on top.
  std::vector<QPointF> lines;
  for (const CadCanvas::TextLabel& t : c.textLabels)
    if (t.infoRole.startsWith(QLatin1String("confrontante_1_0_"))) {
      QCOMPARE(t.rotation, 30.0);
      lines.emplace_back(t.x, t.y);
    }
  QCOMPARE(int(lines.size()), 3);
  const double s = std::sin(M_PI / 6), co = std::cos(M_PI / 6);
  for (int k = 0; k < 3; ++k) {
    const double n = 2 * 1.4 * 2 * 0.5 - k * 1.4 * 2;
    QVERIFY(std::hypot(lines[std::size_t(k)].x() - (again.x() - s * n),
                       lines[std::size_t(k)].y() - (again.y() + co * n)) < 1e-9);
  }
  // One undo takes the store and the rewrite back together.
  c.undo();
  // The stored entry loses its fixed position, while the labels return as they were after the move
  // by hand, still turned by 30.
  QCOMPARE(c.confrontantes[0].labelDefinido, false);
  for (const CadCanvas::TextLabel& t : c.textLabels)
    if (t.infoRole.startsWith(QLatin1String("confrontante_1_0_"))) QCOMPARE(t.rotation, 30.0);
}

QTEST_MAIN(TstConfrontanteLabelsRewrite)
#include "tst_confrontante_labels_rewrite.moc"
