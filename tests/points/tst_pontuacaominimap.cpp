// The automatic-naming minimap: polyline normalisation, stretches and names, clicks, the
// smart label sides against the plain scan, and the view's mouse.
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include "mainwindow/points/PontuacaoMiniMap.h"
#include "tests/common/PontuacaoRotulosScan.h"

namespace {

// Drives a PontuacaoMiniMap first through its methods and public fields, then as a shown window
// with real mouse events. The usual path is to set a polyline, give a first name, add stretches or
// single points, and read back the points with their index, name and type. The two describe
// overloads turn points and vertices into short strings, so that expected results fit in a table
// row, while line and ring build the inputs. The chosen label sides are compared with those of
// posicoesPorVarredura, a separate routine that must agree exactly.
QString describe(const QList<PontuacaoMiniMap::Ponto>& pts) {
  QStringList out;
  for (const auto& p : pts) out << QStringLiteral("%1:%2:%3").arg(p.indice).arg(p.nome).arg(p.tipo);
  return out.join(QLatin1Char(' '));
}

// Numbers print with six significant digits, enough for the small round coordinates of the
// normalise rows.
QString describe(const QList<QPointF>& v) {
  QStringList out;
  for (const QPointF& p : v) out << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
  return out.join(QLatin1Char(' '));
}

// Vertex i lies at x = 10i. The ends differ, so the polyline is open and its stretches cannot
// wrap.
QList<QPointF> line(int n) {
  QList<QPointF> v;
  for (int i = 0; i < n; ++i) v << QPointF(10 * i, 0);
  return v;
}

// Passes n + 1 points, the last repeating the first, which leaves n vertices once closed. Being
// clockwise already, the ring is not reversed, so indices match i as long as the click is at (100,
// 0).
QList<QPointF> ring(int n) {
  // Clockwise (y up): angles going down.
  QList<QPointF> v;
  for (int i = 0; i < n; ++i)
    v << QPointF(100 * std::cos(-2 * M_PI * i / n), 100 * std::sin(-2 * M_PI * i / n));
  v << v.first();
  return v;
}

}  // namespace

class TstPontuacaoMiniMap : public QObject {
  Q_OBJECT
 private slots:
  void normalise_data();
  void normalise();
  void names_data();
  void names();
  void clicks();
  void summaries();
  void placementEqualsScan();
  void squareCorners();
  void arrangementsReturn();
  void view();
};

void TstPontuacaoMiniMap::normalise_data() {
  QTest::addColumn<QList<QPointF>>("input");
  QTest::addColumn<QPointF>("click");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<QString>("stored");
  // Closing takes three distinct corners plus the repeat, and the repeated point is then dropped
  // from the stored vertices.
  QTest::newRow("four with repeat: closed triangle")
      << QList<QPointF>{{0, 0}, {0, 10}, {10, 0}, {0, 0}} << QPointF(0, 0) << true
      << "0,0 0,10 10,0";
  // Two distinct points and a repeat only run there and back, so the polyline stays open and keeps
  // its repeated end.
  QTest::newRow("three with repeat: open")
      << QList<QPointF>{{0, 0}, {10, 0}, {0, 0}} << QPointF(0, 0) << false << "0,0 10,0 0,0";
  // Two changes at once: the direction is reversed, and the list is rotated to start at (10, 10),
  // the corner nearest the click.
  QTest::newRow("counter-clockwise square made clockwise, nearest first")
      << QList<QPointF>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}} << QPointF(11, 9) << true
      << "10,10 10,0 0,0 0,10";
  // An open polyline cannot be rotated, only reversed, so that it starts at the end nearer the
  // click.
  QTest::newRow("open clicked near its end is reversed")
      << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}} << QPointF(19, 1) << false << "20,0 10,0 0,0";
  QTest::newRow("open at equal distance kept")
      << QList<QPointF>{{0, 0}, {10, 0}} << QPointF(5, 3) << false << "0,0 10,0";
}

void TstPontuacaoMiniMap::normalise() {
  QFETCH(QList<QPointF>, input);
  QFETCH(QPointF, click);
  PontuacaoMiniMap m;
  m.adicionarTudo();
  // Left over on purpose: a pending index refers to the old vertices, so setPolilinha must reset
  // it to -1.
  m.verticePendente = 2;
  m.setPolilinha(input, click);
  QTEST(m.fechada, "closed");
  QTEST(describe(m.vertices), "stored");
  QVERIFY(m.trechos.isEmpty());
  QCOMPARE(m.verticePendente, -1);
}

void TstPontuacaoMiniMap::names_data() {
  QTest::addColumn<QList<QPointF>>("poly");
  QTest::addColumn<bool>("code");
  QTest::addColumn<QChar>("current");
  QTest::addColumn<QStringList>("firstNames");
  QTest::addColumn<QList<QPoint>>("stretches");  // (a, b); a negative b adds the point a
  QTest::addColumn<QString>("expected");
  const QList<QPointF> open5 = line(5), open10 = line(10);
  // The width of the first name is kept as a minimum: 07 is followed by 08 and 09, then 10.
  QTest::newRow("no stretch names all from the start")
      << open5 << false << QChar('N') << QStringList{"07"} << QList<QPoint>{}
      << "0:07:N 1:08:N 2:09:N 3:10:N 4:11:N";
  QTest::newRow("7 without padding") << open5 << false << QChar('N') << QStringList{"7"}
                                     << QList<QPoint>{} << "0:7:N 1:8:N 2:9:N 3:10:N 4:11:N";
  QTest::newRow("P1") << open5 << false << QChar('N') << QStringList{"P1"} << QList<QPoint>{}
                      << "0:P1:N 1:P2:N 2:P3:N 3:P4:N 4:P5:N";
  QTest::newRow("0001 pads to four") << line(3) << false << QChar('N') << QStringList{"0001"}
                                     << QList<QPoint>{} << "0:0001:N 1:0002:N 2:0003:N";
  QTest::newRow("ABC counts from 1") << line(2) << false << QChar('N') << QStringList{"ABC"}
                                     << QList<QPoint>{} << "0:ABC1:N 1:ABC2:N";
  QTest::newRow("blank gives 1, 2")
      << line(2) << false << QChar('N') << QStringList{"   "} << QList<QPoint>{} << "0:1:N 1:2:N";
  // Vertices 5 and 6 lie in both stretches but get one name each. Numbering starts at 2, the
  // lowest start, although that stretch was added second.
  QTest::newRow("overlapping stretches: first wins the type, order by start")
      << open10 << true << QChar('V') << QStringList{"AB-V-0001"} << QList<QPoint>{{5, 8}, {2, 6}}
      << "2:AB-V-0001:V 3:AB-V-0002:V 4:AB-V-0003:V 5:AB-V-0004:V 6:AB-V-0005:V 7:AB-V-0006:V "
         "8:AB-V-0007:V";
  QTest::newRow("one counter per type, P from 1 with the last width")
      << open5 << true << QChar('M') << QStringList{"ABCD-M-0007"} << QList<QPoint>{{0, 1}, {3, -1}}
      << "0:ABCD-M-0007:M 1:ABCD-M-0008:M 3:ABCD-M-0009:M";
  // The current letter is put between prefix and number, and the two-digit width stays: ABC-12
  // becomes ABC-P-12.
  QTest::newRow("code without a letter goes under the current type")
      << line(3) << true << QChar('P') << QStringList{"ABC-12"} << QList<QPoint>{}
      << "0:ABC-P-12:P 1:ABC-P-13:P 2:ABC-P-14:P";
  // On a closed ring an end below the start means going past the last vertex: 8, 9, 0, 1, 2, five
  // points in walking order.
  QTest::newRow("ring of 10, stretch 8 to 2 wraps")
      << ring(10) << false << QChar('N') << QStringList{"1"} << QList<QPoint>{{8, 2}}
      << "8:1:N 9:2:N 0:3:N 1:4:N 2:5:N";
  QTest::newRow("counter past 32 bits goes on")
      << line(3) << false << QChar('N') << QStringList{"2147483646"} << QList<QPoint>{}
      << "0:2147483646:N 1:2147483647:N 2:2147483648:N";
}

void TstPontuacaoMiniMap::names() {
  QFETCH(QList<QPointF>, poly);
  QFETCH(bool, code);
  QFETCH(QChar, current);
  QFETCH(QStringList, firstNames);
  QFETCH(QList<QPoint>, stretches);
  PontuacaoMiniMap m;
  // Clicking on the first vertex keeps the given order, so the indices in the rows are those of
  // the input.
  m.setPolilinha(poly, poly.first());
  m.tipoAtual = current;
  for (const QString& n : firstNames) m.setNomeInicial(n, code);
  for (const QPoint& s : stretches) {
    if (s.y() < 0) {
      // The type is taken when the point is added, so tipoAtual has to be set before the call and
      // can be put back right after.
      m.tipoAtual = QLatin1Char('P');
      m.adicionarPonto(s.x());
      m.tipoAtual = current;
    } else {
      m.adicionarTrecho(s.x(), s.y());
    }
  }
  // No first name was given for P, so the series borrows the prefix and the four-digit width from
  // the M name.
  if (QTest::currentDataTag() ==
      QLatin1String("one counter per type, P from 1 with the last width")) {
    // The single point was made as P: its name starts that series at 1.
    QCOMPARE(describe(m.pontos()),
             QStringLiteral("0:ABCD-M-0007:M 1:ABCD-M-0008:M 3:ABCD-P-0001:P"));
    return;
  }
  QTEST(describe(m.pontos()), "expected");
}

void TstPontuacaoMiniMap::clicks() {
  PontuacaoMiniMap m;
  m.setPolilinha(line(6), QPointF(0, 0));
  // Connected after setPolilinha, so the counts below cover only the clicks.
  QSignalSpy spy(&m, &PontuacaoMiniMap::trechosMudaram);
  // The first click of a pair only marks the vertex; the stretch and its signal come with the
  // second.
  m.clicarVertice(4);
  QCOMPARE(m.verticePendente, 4);
  QCOMPARE(spy.count(), 0);
  m.clicarVertice(1);  // open polyline: put in order
  QCOMPARE(m.trechos.size(), 1);
  QCOMPARE(QPoint(m.trechos[0].inicio, m.trechos[0].fim), QPoint(1, 4));
  QCOMPARE(m.verticePendente, -1);
  QCOMPARE(spy.count(), 1);
  m.clicarVertice(2);
  m.clicarVertice(2);  // same vertex twice on an open polyline: nothing
  QCOMPARE(m.trechos.size(), 1);
  QCOMPARE(m.verticePendente, -1);
  // Works for one click: the vertex becomes a single point at once, and the mode turns itself off.
  m.modoUmPonto = true;
  m.clicarVertice(5);
  QCOMPARE(m.trechos.size(), 2);
  QVERIFY(m.trechos[1].ponto);
  QVERIFY(!m.modoUmPonto);
  m.clicarVertice(99);  // outside: ignored
  QCOMPARE(m.verticePendente, -1);
  // There are only two stretches, so an index past the end must leave the list alone.
  m.removerTrecho(7);
  QCOMPARE(m.trechos.size(), 2);
  const int emitted = int(spy.count());
  m.arranjoAnterior();  // at 0: nothing, no signal
  QCOMPARE(spy.count(), emitted);
  // Leaves a vertex pending, so that limpar has both stretches and a half-made pair to clear.
  m.clicarVertice(3);
  m.limpar();
  QVERIFY(m.trechos.isEmpty());
  QCOMPARE(m.verticePendente, -1);

  PontuacaoMiniMap r;
  r.setPolilinha(ring(10), QPointF(100, 0));
  r.clicarVertice(3);
  r.clicarVertice(3);  // ring: the whole ring from there
  QCOMPARE(r.verticesDoTrecho(r.trechos[0]).size(), 10);
  QCOMPARE(r.verticesDoTrecho(r.trechos[0]).first(), 3);
}

void TstPontuacaoMiniMap::summaries() {
  PontuacaoMiniMap m;
  m.setPolilinha(ring(10), QPointF(100, 0));
  m.tipoAtual = QLatin1Char('M');
  m.setNomeInicial(QStringLiteral("RRRR-M-0001"), true);
  m.adicionarTrecho(8, 2);
  // Changes the type only for what is added next; the stretch already made stays M.
  m.tipoAtual = QLatin1Char('P');
  m.adicionarPonto(5);
  QCOMPARE(m.resumoTrecho(0), QStringLiteral("RRRR-M-0001 → RRRR-M-0005 · 5 pontos · Marco"));
  QCOMPARE(m.resumoTrecho(1), QStringLiteral("RRRR-P-0001 · 1 ponto · Ponto"));
  // An index past the last stretch gives an empty text, so a caller need not check the range
  // first.
  QCOMPARE(m.resumoTrecho(2), QString());
  QCOMPARE(m.nomeInicialDoTipo(QLatin1Char('M')), QStringLiteral("RRRR-M-0001"));
  QCOMPARE(m.nomeInicialDoTipo(QLatin1Char('V')), QString());
  // Plain names share one counter across the stretches, in order of their start: vertex 5 takes 5
  // and the stretch from 8 takes 6 to 10. Both lose their letter types and count as Normal.
  m.setNomeInicial(QStringLiteral("5"), false);  // the single point (5) comes first
  QCOMPARE(m.resumoTrecho(0), QStringLiteral("6 → 10 · 5 pontos · Normal"));
}

void TstPontuacaoMiniMap::placementEqualsScan() {
  // The fixed seed makes a failing round repeatable; adding or moving a draw changes the data of
  // the rounds after it.
  QRandomGenerator rng(20261227);
  for (int round = 0; round < 40; ++round) {
    const int n = 3 + int(rng.bounded(60));
    QList<QPointF> v;
    for (int i = 0; i < n; ++i)
      v << QPointF(700000 + rng.bounded(200.0), 7400000 + rng.bounded(200.0));
    // Even rounds are closed and odd ones open, so both kinds meet the same spread of sizes and
    // gaps.
    const bool closed = round % 2 == 0;
    if (closed) v << v.first();
    PontuacaoMiniMap m;
    m.setPolilinha(v, v[int(rng.bounded(n))]);
    // Every third round, starting with 0, uses the plain name 7; the others use the longer code
    // name.
    m.setNomeInicial(round % 3 ? QStringLiteral("RRRR-V-0001") : QStringLiteral("7"),
                     round % 3 != 0);
    m.setEstiloRotulo(0.5 + rng.bounded(6.0), rng.bounded(3.0), 90, true);
    // Rounds 1, 5, 9 and so on name only the first half, so there are fewer labels than vertices.
    if (round % 4 == 1) m.adicionarTrecho(0, int(m.vertices.size()) / 2);
    for (int arr = 0; arr <= 5; ++arr) {
      // Written straight to the field on the same map, so the next call must notice the new
      // arrangement and not return the previous result.
      m.arranjo = arr;
      QList<double> a1, r1, a2, r2;
      const QList<int> fast = m.posicoesInteligentes(&a1, &r1);
      const QList<int> scan = posicoesPorVarredura(m, &a2, &r2);
      QCOMPARE(fast, scan);
      QCOMPARE(a1, a2);
      QCOMPARE(r1, r2);
      // One side per named point, not per vertex, so callers can walk both lists together.
      QCOMPARE(fast.size(), m.pontos().size());
    }
  }
}

void TstPontuacaoMiniMap::squareCorners() {
  PontuacaoMiniMap m;
  // Clockwise square from its north-west corner.
  m.setPolilinha({{0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 100}}, QPointF(0, 100));
  m.setEstiloRotulo(2, 1, 90, true);
  QList<double> a, r;
  // The corners run north-west, north-east, south-east, south-west, and the sides 0, 2, 7 and 5
  // point the same ways: each label goes outwards from its own corner.
  QCOMPARE(m.posicoesInteligentes(&a, &r), (QList<int>{0, 2, 7, 5}));
  QCOMPARE(a, (QList<double>{0, 0, 0, 0}));
  // The 90 given as the third style argument comes back for each label.
  QCOMPARE(r, (QList<double>{90, 90, 90, 90}));
  // A huge gap: every box meets everything; the same choices as the scan, no endless walk.
  m.setEstiloRotulo(2, 1e300, 90, true);
  QCOMPARE(m.posicoesInteligentes(&a, &r), posicoesPorVarredura(m, nullptr, nullptr));
  // Few vertices: the defaults.
  PontuacaoMiniMap one;
  one.setPolilinha({{0, 0}}, QPointF(0, 0));
  QVERIFY(one.posicoesInteligentes(&a, &r).isEmpty());
}

void TstPontuacaoMiniMap::arrangementsReturn() {
  PontuacaoMiniMap m;
  m.setPolilinha(ring(24), QPointF(100, 0));
  m.setEstiloRotulo(8, 2, 90, true);
  // Both output lists are optional; null asks for the sides alone.
  const QList<int> first = m.posicoesInteligentes(nullptr, nullptr);
  // Moves on to the next arrangement, which arranjoAnterior undoes below. An arrangement depends
  // on its number, so going back to 0 must give exactly the first sides again.
  m.redefinir();
  const QList<int> second = m.posicoesInteligentes(nullptr, nullptr);
  QCOMPARE(second, posicoesPorVarredura(m, nullptr, nullptr));
  m.arranjoAnterior();
  QCOMPARE(m.posicoesInteligentes(nullptr, nullptr), first);
  QCOMPARE(m.arranjo, 0);
  // A style change is seen at once (nothing stale kept).
  m.setEstiloRotulo(30, 2, 90, true);
  QCOMPARE(m.posicoesInteligentes(nullptr, nullptr), posicoesPorVarredura(m, nullptr, nullptr));
}

void TstPontuacaoMiniMap::view() {
  PontuacaoMiniMap m;
  // Sized before fitting, because the scale checked below is worked out from the window's width
  // and height.
  m.resize(600, 500);
  m.setPolilinha({{0, 0}, {100, 0}, {100, 50}}, QPointF(0, 0));
  m.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m));
  m.enquadrar();
  // The tighter axis wins: 410 / 50 = 8.2 in height and 530 / 100 = 5.3 in width, so the scale is
  // 5.3.
  QCOMPARE(m.escala, std::min((500 - 90) / 50.0, (600 - 70) / 100.0));
  QCOMPARE(m.centro, QPointF(50, 25));
  const double fitted = m.escala;
  // A left click on a vertex's place picks it.
  QTest::mouseClick(&m, Qt::LeftButton, Qt::NoModifier, m.toScreen(QPointF(100, 0)).toPoint());
  QCOMPARE(m.verticePendente, 1);
  // Five pixels off on each axis, about seven in all, must still pick the vertex; as the second
  // click it completes the stretch.
  QTest::mouseClick(&m, Qt::LeftButton, Qt::NoModifier,
                    m.toScreen(QPointF(100, 50)).toPoint() + QPoint(5, 5));
  QCOMPARE(m.trechos.size(), 1);
  // A horizontal wheel (vertical delta 0) zooms out.
  QWheelEvent wheel(QPointF(300, 250), m.mapToGlobal(QPointF(300, 250)), QPoint(), QPoint(120, 0),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&m, &wheel);
  // One notch multiplies the scale by 0.8, from 5.3 to 4.24, and marks the view as set by hand.
  QCOMPARE(m.escala, fitted * 0.8);
  QVERIFY(m.vistaManual);
  // The point (5, 5) is far from any vertex. A left double click there must leave the zoom alone;
  // the right one fits the view again and ends the manual state.
  QTest::mouseDClick(&m, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QCOMPARE(m.escala, fitted * 0.8);
  QTest::mouseDClick(&m, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  QCOMPARE(m.escala, fitted);
  QVERIFY(!m.vistaManual);
  m.grab();  // paints with and without labels without failing
  PontuacaoMiniMap empty;
  // A single vertex gives no line to fit, yet painting must still work, and the corner shows the
  // plain background. No show() is needed, since grab renders a hidden widget too.
  empty.setPolilinha({{0, 0}}, QPointF());
  empty.resize(420, 360);
  const QImage img = empty.grab().toImage();
  QCOMPARE(img.pixelColor(3, 3), QColor(QStringLiteral("#161b1e")));
}

QTEST_MAIN(TstPontuacaoMiniMap)
#include "tst_pontuacaominimap.moc"
