// Neighbour entries name their perimeter's vertices by number as the file lists them:
// when reading drops a vertex, the stretches after it follow the kept vertices.
#include <QtTest>

#include "canvas/CadCanvas.h"

class TstDrawingNeighbours : public QObject {
  Q_OBJECT
 private slots:
  void stretchesFollowTheKeptVertices_data();
  void stretchesFollowTheKeptVertices();
};

void TstDrawingNeighbours::stretchesFollowTheKeptVertices_data() {
  QTest::addColumn<QByteArray>("entry");
  QTest::addColumn<QString>("expected");  // perimeter, start, end
  // Perimeter 0 lists six vertices; the 2nd (absurd east) and the 4th (not a point) are
  // dropped, so the file's 1, 3, 5, 6 are kept as 1, 2, 3, 4. Polyline 1 of the file
  // has one vertex and is dropped; the file's polyline 2 is kept as 1, all vertices kept.
  QTest::newRow("after both drops")
      << QByteArray(R"("perimeterObjectIndex":0,"vertexStart":3,"vertexEnd":5)") << "0 2 3";
  QTest::newRow("to the last") << QByteArray(
                                      R"("perimeterObjectIndex":0,"vertexStart":5,"vertexEnd":6)")
                               << "0 3 4";
  QTest::newRow("before any drop")
      << QByteArray(R"("perimeterObjectIndex":0,"vertexStart":1,"vertexEnd":1)") << "0 1 1";
  QTest::newRow("wrapping") << QByteArray(
                                   R"("perimeterObjectIndex":0,"vertexStart":6,"vertexEnd":3)")
                            << "0 4 2";
  QTest::newRow("start vertex gone")
      << QByteArray(R"("perimeterObjectIndex":0,"vertexStart":2,"vertexEnd":5)") << "-1 2 5";
  QTest::newRow("end vertex gone")
      << QByteArray(R"("perimeterObjectIndex":0,"vertexStart":1,"vertexEnd":4)") << "-1 1 4";
  QTest::newRow("beyond the list")
      << QByteArray(R"("perimeterObjectIndex":0,"vertexStart":5,"vertexEnd":9)") << "0 3 9";
  QTest::newRow("no vertex numbers") << QByteArray(R"("perimeterObjectIndex":0)") << "0 1 1";
  QTest::newRow("untouched perimeter")
      << QByteArray(R"("perimeterObjectIndex":2,"vertexStart":2,"vertexEnd":3)") << "1 2 3";
  QTest::newRow("dropped perimeter")
      << QByteArray(R"("perimeterObjectIndex":1,"vertexStart":1,"vertexEnd":1)") << "-1 1 1";
}

void TstDrawingNeighbours::stretchesFollowTheKeptVertices() {
  QFETCH(QByteArray, entry);
  const QByteArray json = R"({"polylines":[)"
                          R"({"points":[[0,0],[5e12,0],[10,0],"x",[10,10],[0,10]]},)"
                          R"({"points":[[3,3]]},)"
                          R"({"points":[[20,20],[30,20],[30,30]]}],)"
                          R"("confrontantes":[{"nome":"Vizinho",)" +
                          entry + "}]}";
  CadCanvas c;
  QVERIFY(c.documentFromJson(json, QStringLiteral("/tmp/n.mrvd")));
  QCOMPARE(c.polylines.size(), std::size_t(2));
  QCOMPARE(c.polylines.at(0),
           (CadCanvas::Vertices{QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)}));
  QCOMPARE(c.confrontantes.size(), std::size_t(1));  // the entry itself is always kept
  const CadCanvas::ConfrontanteEntry& e = c.confrontantes.at(0);
  QCOMPARE(e.nome, QString("Vizinho"));
  QTEST(QString("%1 %2 %3").arg(e.perimeterObjectIndex).arg(e.vertexStart).arg(e.vertexEnd),
        "expected");
}

QTEST_MAIN(TstDrawingNeighbours)
#include "tst_drawing_neighbours.moc"
