/*
 * Checks symbol outlines in three steps: the name of a kind, the shape around the origin, and the
 * shape placed at a point with a size and an angle. QtTest runs a data-driven slot once per row of
 * its _data partner. Kinds outside 0 to 3 are expected to act as the arrow, and unusable sizes as
 * a tiny positive one.
 */
#include <QtTest>

#include "canvas/Symbols.h"

class TestSymbols : public QObject {
  Q_OBJECT
 private slots:
  void names_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Seta";
    QTest::newRow("1") << 1 << "Seta dupla";
    QTest::newRow("2") << 2 << "Triângulo";
    QTest::newRow("3") << 3 << "Círculo";
    QTest::newRow("7 is the arrow") << 7 << "Seta";
    QTest::newRow("-1 is the arrow") << -1 << "Seta";
  }
  void names() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(Symbols::name(Symbols::Kind(kind)), name);
  }

  void unknownKindDrawsTheArrow() {
    QCOMPARE(Symbols::outline(Symbols::Kind(7), 3.0), Symbols::outline(Symbols::Seta, 3.0));
  }

  void degenerateSizes_data() {
    QTest::addColumn<double>("size");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -5.0;
    QTest::newRow("nan") << std::nan("");
  }
  void degenerateSizes() {
    QFETCH(double, size);
    for (int k = 0; k < 4; ++k) {
      const auto o = Symbols::outline(Symbols::Kind(k), size);
      // Zero, negative and NaN sizes must give the very outline of size 0.000001, so a caller gets
      // a shape in each case.
      const auto ref = Symbols::outline(Symbols::Kind(k), 0.000001);
      QVERIFY(!o.isEmpty());
      QCOMPARE(o, ref);
    }
  }

  void pointCounts() {
    QCOMPARE(Symbols::outline(Symbols::Seta, 1).size(), 7);
    QCOMPARE(Symbols::outline(Symbols::SetaDupla, 1).size(), 10);
    QCOMPARE(Symbols::outline(Symbols::Triangulo, 1).size(), 3);
    const auto c = Symbols::outline(Symbols::Circulo, 4);
    QCOMPARE(c.size(), 48);
    // The size is the diameter: 4 gives radius 2, and the first vertex sits at angle 0.
    QCOMPARE(c.first(), QPointF(2, 0));
    // counter-clockwise: the second point lies above the first
    QVERIFY(c.at(1).y() > 0);
    for (const QPointF& p : c) QVERIFY(qAbs(std::hypot(p.x(), p.y()) - 2.0) < 1e-12);
  }

  void triangleIsEquilateralAroundItsCentroid() {
    const auto t = Symbols::outline(Symbols::Triangulo, 6);
    QVERIFY(qAbs(t[0].x()) < 1e-12 && t[0].y() > 0);
    double cx = 0, cy = 0;
    for (int i = 0; i < 3; ++i) {
      // The modulo closes the ring, so the third side runs from vertex 2 back to vertex 0.
      const QPointF d = t[(i + 1) % 3] - t[i];
      QVERIFY(qAbs(std::hypot(d.x(), d.y()) - 6.0) < 1e-9);
      cx += t[i].x();
      cy += t[i].y();
    }
    QVERIFY(qAbs(cx) < 1e-9 && qAbs(cy) < 1e-9);
  }

  void placedArrow_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<QPointF>("tailLeft");
    QTest::addColumn<QPointF>("tailRight");
    QTest::newRow("north") << 0.0 << QPointF(1000, 2005) << QPointF(999.1, 1995)
                           << QPointF(1000.9, 1995);
    // Angles run clockwise from north. Size 10 reaches 5 each way, so at 90 the tip is at x =
    // 1005, and the left tail corner, 0.9 west of the axis at north, comes to lie 0.9 north of it.
    QTest::newRow("east") << 90.0 << QPointF(1005, 2000) << QPointF(995, 2000.9)
                          << QPointF(995, 1999.1);
    QTest::newRow("south") << 180.0 << QPointF(1000, 1995) << QPointF(1000.9, 2005)
                           << QPointF(999.1, 2005);
  }
  void placedArrow() {
    QFETCH(double, angle);
    QFETCH(QPointF, tip);
    QFETCH(QPointF, tailLeft);
    QFETCH(QPointF, tailRight);
    const auto p = Symbols::place(Symbols::Seta, QPointF(1000, 2000), 10, angle);
    QCOMPARE(p.size(), 7);
    auto near = [](QPointF a, QPointF b) {
      return qAbs(a.x() - b.x()) < 1e-9 && qAbs(a.y() - b.y()) < 1e-9;
    };
    QVERIFY2(near(p[4], tip), qPrintable(QString("%1 %2").arg(p[4].x()).arg(p[4].y())));
    QVERIFY(near(p[0], tailLeft));
    QVERIFY(near(p[1], tailRight));
  }

  void doubleArrowTips() {
    const auto p = Symbols::place(Symbols::SetaDupla, QPointF(0, 0), 2, 0);
    QCOMPARE(p[0], QPointF(0, -1));
    QCOMPARE(p[5], QPointF(0, 1));
  }
};

// No GUI application is needed, as the outlines are plain geometry.
QTEST_GUILESS_MAIN(TestSymbols)
#include "tst_symbols.moc"
