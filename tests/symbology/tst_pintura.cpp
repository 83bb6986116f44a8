// Painting with a symbol into images: patterns stay inside, decorations sit on the
// left of travel, loops stay bounded, colours, opacity and dashes come out as drawn.
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include "symbology/Simbologia.h"
#include "tests/common/TimeScale.h"

using namespace Simbologia;

namespace {

// Opaque white reads back as exactly 0xffffffff, the value pintado() compares with, so a fresh
// image counts as wholly unpainted.
QImage branca(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}

// Any departure from pure white counts, even a faint antialiased edge; paint that is itself white
// goes unnoticed.
bool pintado(const QImage& img, int x, int y) {
  return img.pixel(x, y) != 0xffffffffu;
}

Simbolo umaCamada(const Camada& c, bool poligono = true) {
  Simbolo s;
  s.poligono = poligono;
  s.camadas = {c};
  return s;
}

// pxMm turns sizes in millimetres into pixels, so a size of 4 at 3.78 is about 15 px. Tests that
// look at single pixels switch antialiasing off to get hard edges.
void pintar(QImage& img, const QPolygonF& v, const Simbolo& s, bool fechado, double pxMm = 3.78,
            double pxM = 1, bool escuro = false, bool aa = true) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, aa);
  desenhar(p, v, s, fechado, pxMm, pxM, escuro);
}

// A concave polygon with a notch, closed by repeating its first vertex as the canvas does.
QPolygonF poligonoConcavo() {
  // The vertex at (200, 120) cuts the notch. Clipping to the bounding box instead of the outline
  // would paint below it and be caught.
  return QPolygonF({{40, 40}, {360, 60}, {340, 260}, {200, 120}, {60, 270}, {40, 40}});
}

}  // namespace

// Each test paints into a small image in memory and reads the pixels back, so no window and no
// reference picture is needed.
class TstPintura : public QObject {
  Q_OBJECT
 private slots:
  void padroesDentroDoPoligono_data();
  void padroesDentroDoPoligono();
  void decoracoesAEsquerda_data();
  void decoracoesAEsquerda();
  void taludeAlternaCurtoELongo();
  void limitesComPoligonoEnorme();
  void linhaLongaComDecoracoes();
  void fundoEscuro();
  void opacidade_data();
  void opacidade();
  void tracejados_data();
  void tracejados();
  void linhaDuplaFechada();
  void linhaAbertaSoContorno();
  void estadoDoPintor();
  void previaDeLinhaClara();
};

// Type and mark are raw enum values. The offsets are there to shift the pattern against the
// outline, which must not push it outside.
void TstPintura::padroesDentroDoPoligono_data() {
  QTest::addColumn<int>("tipo");
  QTest::addColumn<double>("angulo");
  QTest::addColumn<int>("marca");
  QTest::addColumn<double>("deslocamento");
  QTest::newRow("hachura 45") << 1 << 45.0 << 0 << 0.0;
  QTest::newRow("hachura 0 deslocada") << 1 << 0.0 << 0 << 1.3;
  QTest::newRow("hachura 90") << 1 << 90.0 << 0 << 0.0;
  QTest::newRow("hachura 137") << 1 << 137.0 << 0 << -2.0;
  for (int m = 0; m <= 5; ++m)
    QTest::newRow(qPrintable(QStringLiteral("marca %1").arg(m))) << 2 << 0.0 << m << 0.7;
}

void TstPintura::padroesDentroDoPoligono() {
  QFETCH(int, tipo);
  QFETCH(double, angulo);
  QFETCH(int, marca);
  QFETCH(double, deslocamento);
  Camada c;
  c.tipo = Tipo(tipo);
  c.cor = Qt::black;
  c.espessura = 1;
  c.angulo = angulo;
  c.espacamento = 2.5;
  c.tamanho = 4;
  c.marca = Marca(marca);
  c.deslocamento = deslocamento;
  const QPolygonF v = poligonoConcavo();
  QPainterPath area;
  area.addPolygon(v);
  // Both modes are tried because clipping covers different edge pixels with and without
  // antialiasing.
  for (bool aa : {false, true}) {
    QImage img = branca(400, 300);
    pintar(img, v, umaCamada(c), true, 3.78, 1, false, aa);
    int dentro = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        // The allowance is a 2 x 2 px square starting half a pixel before the pixel; it must still
        // touch the polygon.
        if (!pintado(img, x, y)) continue;
        // A pixel touched by the clip's edge may be partly covered; nothing beyond it.
        QVERIFY2(area.intersects(QRectF(x - 0.5, y - 0.5, 2, 2)),
                 qPrintable(QStringLiteral("pixel fora em %1,%2").arg(x).arg(y)));
        ++dentro;
      }
    // Without this lower bound an image left blank would pass, having no pixel outside.
    QVERIFY(dentro > 500);
  }
}

void TstPintura::decoracoesAEsquerda_data() {
  QTest::addColumn<int>("linha");
  QTest::addColumn<bool>("paraDireita");
  for (int l : {int(Talude), int(Dentes), int(Semicirculos)}) {
    QTest::newRow(qPrintable(nomeLinha(Linha(l)) + " →")) << l << true;
    QTest::newRow(qPrintable(nomeLinha(Linha(l)) + " ←")) << l << false;
  }
}

void TstPintura::decoracoesAEsquerda() {
  QFETCH(int, linha);
  QFETCH(bool, paraDireita);
  Camada c;
  c.tipo = Contorno;
  c.cor = Qt::black;
  // A very thin line, so that its own width does not reach the rows counted as above or below.
  c.espessura = 0.1;
  c.linha = Linha(linha);
  c.espacamento = 6;
  c.tamanho = 4;
  QImage img = branca(300, 200);
  // The QList is spelled out because two bare pairs could also be read as the corners of a QRectF.
  // Reversing the points below keeps the geometry and changes only the direction of travel.
  QPolygonF v(QList<QPointF>{{20, 100}, {280, 100}});
  if (!paraDireita) std::reverse(v.begin(), v.end());
  pintar(img, v, umaCamada(c, false), false, 3.78, 1, false, false);
  int acima = 0, abaixo = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      if (pintado(img, x, y)) {
        // Rows 99 to 101 are left out, since they hold the line itself and the feet of the
        // decorations.
        if (y < 99) ++acima;
        if (y > 101) ++abaixo;
      }
  // Travelling right on the output, the left is up; travelling left, it is down.
  if (paraDireita) {
    QVERIFY(acima > 50);
    QCOMPARE(abaixo, 0);
  } else {
    QVERIFY(abaixo > 50);
    QCOMPARE(acima, 0);
  }
}

void TstPintura::taludeAlternaCurtoELongo() {
  Camada c;
  c.tipo = Contorno;
  c.cor = Qt::black;
  c.espessura = 0.5;  // 1 px at 2 px/mm
  c.linha = Talude;
  c.espacamento = 10;  // step 20 px
  c.tamanho = 10;      // size 20 px
  QImage img = branca(200, 150);
  pintar(img, QPolygonF(QList<QPointF>{{20, 100}, {190, 100}}), umaCamada(c, false), false, 2, 1,
         false, false);
  // Height of the topmost painted pixel of a column above the line at y = 100; a tick reaching up
  // to y = 90 gives 10.
  auto alcance = [&](int x) {
    for (int y = 0; y < 150; ++y)
      if (pintado(img, x, y)) return 100 - y;
    return -1;  // nothing in this column
  };
  // First tick half a step in (x = 30) and short, then long, short, long.
  QVERIFY(qAbs(alcance(30) - 10) <= 1);
  // The ticks stand at 20 + 10 = 30 and then every 20 px. Long ones have the full size of 20 px
  // and short ones half of it.
  QVERIFY(qAbs(alcance(50) - 20) <= 1);
  QVERIFY(qAbs(alcance(70) - 10) <= 1);
  QVERIFY(qAbs(alcance(90) - 20) <= 1);
  QCOMPARE(alcance(40), -1);  // the decoration replaces the line: nothing between ticks
}

void TstPintura::limitesComPoligonoEnorme() {
  // A polygon millions of pixels across, with the densest spacings the painter allows.
  const double L = 5e6;
  const QPolygonF enorme({{-L, -L}, {L, -L}, {L, L}, {-L, L}, {-L, -L}});
  Camada hachura;
  hachura.tipo = PadraoLinhas;
  hachura.cor = Qt::black;
  // A spacing of zero must be raised to a minimum before it is used as a step, or the pattern loop
  // would not advance.
  hachura.espacamento = 0;
  Camada marcas = hachura;
  marcas.tipo = PadraoSimbolos;
  Camada contorno = hachura;
  contorno.tipo = Contorno;
  contorno.linha = Cerca;
  for (const Camada& c : {hachura, marcas}) {
    QImage img = branca(200, 200);
    QElapsedTimer t;
    t.start();
    // At this scale sizes in millimetres shrink to almost nothing, so the painter's minimum
    // spacing in pixels decides how many lines or marks there would be.
    pintar(img, enorme, umaCamada(c), true, 0.001, 1e-6);
    QVERIFY(t.elapsed() < TimeScale::ms(5000));  // hang guard
    // Beyond the bounds the layer is skipped.
    QCOMPARE(img, branca(200, 200));
  }
  QImage img = branca(200, 200);
  pintar(img, enorme, umaCamada(contorno), true, 0.001,
         1e-6);  // at most 20000 crosses, none visible

  // Within the bounds the same layers paint: 2 px spacing across a 3000 px polygon.
  const QPolygonF grande(
      {{-1000, -1000}, {2000, -1000}, {2000, 2000}, {-1000, 2000}, {-1000, -1000}});
  QImage h = branca(200, 200);
  pintar(h, grande, umaCamada(hachura), true, 0.001, 1e-6, false, false);
  QVERIFY(h != branca(200, 200));
  // A grid above 60000 cells is skipped, one below it is drawn.
  QImage m1 = branca(200, 200), m2 = branca(200, 200);
  // With 2 px spacing 600 px give 300 x 300 = 90000 cells, above the limit; the 400 px square
  // below gives 200 x 200 = 40000 and is painted.
  pintar(m1, QPolygonF({{0, 0}, {600, 0}, {600, 600}, {0, 600}, {0, 0}}), umaCamada(marcas), true,
         0.001, 1e-6);
  QCOMPARE(m1, branca(200, 200));
  pintar(m2, QPolygonF({{0, 0}, {400, 0}, {400, 400}, {0, 400}, {0, 0}}), umaCamada(marcas), true,
         0.001, 1e-6);
  QVERIFY(m2 != branca(200, 200));
}

void TstPintura::linhaLongaComDecoracoes() {
  // 200 000 vertices: the walk along the line must stay linear.
  QPolygonF v;
  // The line zigzags between y = 0 and y = 3 and runs to about x = 100000, far past the 300 px
  // image, so most decorations are worked out without being seen.
  for (int i = 0; i < 200000; ++i) v << QPointF(i * 0.5, (i % 2) * 3.0);
  for (Linha l : {Cerca, Talude, Muro, Setas, ZigueZague, Dupla, Semicirculos}) {
    Camada c;
    c.tipo = Contorno;
    c.linha = l;
    QImage img = branca(300, 100);
    QElapsedTimer t;
    t.start();
    pintar(img, v, umaCamada(c, false), false);
    QVERIFY2(t.elapsed() < TimeScale::ms(10000), qPrintable(nomeLinha(l)));  // hang guard
    // Guards against passing the time limit by drawing nothing.
    QVERIFY(img != branca(300, 100));
  }
}

// On a dark background only a black outline is lightened, as it would vanish there. A black fill
// and a red outline keep their colour.
void TstPintura::fundoEscuro() {
  Camada fill;
  fill.cor = Qt::black;
  Camada preto;
  preto.tipo = Contorno;
  preto.cor = QColor(0, 0, 0, 255);
  preto.espessura = 2;
  Camada vermelho = preto;
  vermelho.cor = QColor(230, 20, 20);
  const QPolygonF quadrado({{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}});
  QImage a = branca(100, 100);
  pintar(a, quadrado, umaCamada(fill), true, 3.78, 1, true, false);
  QCOMPARE(QColor(a.pixel(50, 50)), QColor(Qt::black));
  QImage b = branca(100, 100);
  pintar(b, quadrado, umaCamada(preto), true, 3.78, 1, true, false);
  QCOMPARE(QColor(b.pixel(50, 20)), QColor(0xd7, 0xdc, 0xe2));
  QImage c = branca(100, 100);
  pintar(c, quadrado, umaCamada(vermelho), true, 3.78, 1, true, false);
  QCOMPARE(QColor(c.pixel(50, 20)), QColor(230, 20, 20));
  // Alpha is kept when the colour is lightened.
  QImage d(100, 100, QImage::Format_ARGB32_Premultiplied);
  // Starts transparent and not white, so the alpha read back is that of the paint alone; over an
  // opaque image it would always be 255.
  d.fill(Qt::transparent);
  Camada meio = preto;
  meio.cor = QColor(0, 0, 0, 128);
  pintar(d, quadrado, umaCamada(meio), true, 3.78, 1, true, false);
  QCOMPARE(qAlpha(d.pixel(50, 20)), 128);
}

// Opacity is held between 0 and 1: 1.5 paints like 1 and -1 paints nothing. Half black over white
// gives about 128, which is 0x80.
void TstPintura::opacidade_data() {
  QTest::addColumn<double>("opacidade");
  QTest::addColumn<uint>("pixel");
  QTest::newRow("acima de 1") << 1.5 << 0xff000000u;
  QTest::newRow("negativa") << -1.0 << 0xffffffffu;
  QTest::newRow("meia") << 0.5 << 0xff808080u;
}

void TstPintura::opacidade() {
  QFETCH(double, opacidade);
  QFETCH(uint, pixel);
  Camada c;
  c.cor = Qt::black;
  c.opacidade = opacidade;
  QImage img = branca(50, 50);
  pintar(img, QPolygonF({{5, 5}, {45, 5}, {45, 45}, {5, 45}}), umaCamada(c), true, 3.78, 1, false,
         false);
  const QRgb got = img.pixel(25, 25);
  // One step of difference in red is allowed for rounding in the blend; the alpha has to match
  // exactly.
  QVERIFY2(qAbs(qRed(got) - qRed(pixel)) <= 1 && qAlpha(got) == qAlpha(pixel),
           qPrintable(QString::number(got, 16)));
}

void TstPintura::tracejados_data() {
  QTest::addColumn<int>("traco");
  QTest::addColumn<QList<double>>("mm");
  QTest::addColumn<QList<double>>("px");  // expected dash and gap lengths in pixels
  // Millimetres times 3.78: the dashed style is 3 and 1.2 mm. A custom list of fewer than two
  // values falls back to 5 and 3 mm, that is 18.9 and 11.34 px.
  QTest::newRow("tracejada") << 2 << QList<double>{} << QList<double>{11.34, 4.536};
  QTest::newRow("personalizada de um só valor")
      << 6 << QList<double>{2} << QList<double>{18.9, 11.34};
  QTest::newRow("personalizada vazia") << 6 << QList<double>{} << QList<double>{18.9, 11.34};
  // An odd list gets its last value once more, so that dashes and gaps pair up: 2, 1, 0.5 becomes
  // 2, 1, 0.5, 0.5.
  QTest::newRow("personalizada ímpar")
      << 6 << QList<double>{2, 1, 0.5} << QList<double>{7.56, 3.78, 1.89, 1.89};
  QTest::newRow("personalizada par") << 6 << QList<double>{4, 2} << QList<double>{15.12, 7.56};
}

void TstPintura::tracejados() {
  QFETCH(int, traco);
  QFETCH(QList<double>, mm);
  QFETCH(QList<double>, px);
  Camada c;
  c.tipo = Contorno;
  c.cor = Qt::black;
  c.espessura = 0.05;  // below one pixel: a cosmetic pen
  c.traco = traco;
  c.tracoMm = mm;
  QImage img = branca(700, 20);
  // At 20 px/mm the pattern still comes out at 3.78 px/mm.
  pintar(img, QPolygonF(QList<QPointF>{{0, 10.5}, {700, 10.5}}), umaCamada(c, false), false, 10, 1,
         false, false);
  // Lengths of the alternating painted and blank runs along one row. The last run is never added,
  // because the image edge may cut it short.
  QList<int> corridas;
  bool atual = pintado(img, 0, 10);
  // The pattern must begin with a dash at the very start; otherwise every run would be compared
  // with the wrong entry.
  QVERIFY(atual);
  int n = 0;
  for (int x = 0; x < 700; ++x) {
    const bool p = pintado(img, x, 10);
    if (p != atual) {
      corridas << n;
      n = 0;
      atual = p;
    }
    ++n;
  }
  // Compare several full periods; each run is within a pixel of its length.
  double periodo = 0;
  for (double d : px) periodo += d;
  // Checks up to three periods from the start, the modulo walking through the pattern again for
  // each one.
  for (int i = 0; i + 1 < corridas.size() && i < 3 * px.size(); ++i) {
    QVERIFY2(qAbs(corridas[i] - px[i % px.size()]) <= 1.5,
             qPrintable(QStringLiteral("corrida %1: %2 em vez de %3")
                            .arg(i)
                            .arg(corridas[i])
                            .arg(px[i % px.size()])));
  }
  // Makes sure the pattern goes on along the line. For the dashed style a period is 15.876 px, so
  // 600 px hold 37 of them and at least 73 runs are required.
  QVERIFY(corridas.size() >= int(600 / periodo) * px.size() - 1);
}

void TstPintura::linhaDuplaFechada() {
  Camada c;
  c.tipo = Contorno;
  c.cor = Qt::black;
  c.espessura = 0.1;
  c.linha = Dupla;
  // 4 mm at 5 px/mm is 20 px between the parallels, so they lie at 40 and 60 around the left side
  // at x = 50, and at 140 and 160 around the right one.
  c.espacamento = 4;  // 4 mm at 5 px/mm: parallels 10 px either side
  QImage img = branca(200, 200);
  pintar(img, QPolygonF({{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}}), umaCamada(c), true,
         5, 1, false, false);
  // One parallel inside, one outside, on every side; none on the ring itself.
  for (const QPoint& pt : {QPoint(100, 40), QPoint(100, 60), QPoint(40, 100), QPoint(60, 100),
                           QPoint(100, 160), QPoint(100, 140), QPoint(160, 100), QPoint(140, 100)})
    QVERIFY2(pintado(img, pt.x(), pt.y()),
             qPrintable(QStringLiteral("%1,%2").arg(pt.x()).arg(pt.y())));
  QVERIFY(!pintado(img, 100, 50));
  QVERIFY(!pintado(img, 150, 100));
  QVERIFY(pintado(img, 40, 40) && pintado(img, 60, 60));  // the corners are mitred
}

// The same points are painted twice and only the flag differs. As a line, fill and hatch are left
// out even though the last vertex repeats the first.
void TstPintura::linhaAbertaSoContorno() {
  const Simbolo s = biblioteca().at(0);  // fill, hatch and outline
  QImage aberta = branca(100, 100), fechada = branca(100, 100);
  const QPolygonF v({{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10}});
  pintar(aberta, v, s, false);
  pintar(fechada, v, s, true);
  QVERIFY(!pintado(aberta, 50, 50));
  QVERIFY(pintado(fechada, 50, 50));
  QVERIFY(pintado(aberta, 50, 10));
}

// desenhar must give the painter back as it got it: pen, brush, opacity and no clip. One point or
// none cannot form a line, so nothing is drawn, which the second image proves.
void TstPintura::estadoDoPintor() {
  QImage img = branca(50, 50);
  QPainter p(&img);
  p.setPen(QPen(Qt::blue, 3));
  p.setBrush(Qt::green);
  p.setOpacity(0.7);
  const Simbolo s = biblioteca().at(2);
  desenhar(p, QPolygonF({{1, 1}}), s, true, 3.78, 1, false);
  desenhar(p, QPolygonF(), s, true, 3.78, 1, false);
  desenhar(p, QPolygonF({{5, 5}, {45, 5}, {45, 45}, {5, 5}}), s, true, 3.78, 1, true);
  QCOMPARE(p.pen().color(), QColor(Qt::blue));
  QCOMPARE(p.pen().widthF(), 3.0);
  QCOMPARE(p.brush().color(), QColor(Qt::green));
  QCOMPARE(p.opacity(), 0.7);
  QVERIFY(!p.hasClipping());
  p.end();
  QImage nada = branca(50, 50);
  QPainter q(&nada);
  desenhar(q, QPolygonF({{25, 25}}), s, true, 3.78, 1, false);
  q.end();
  QCOMPARE(nada, branca(50, 50));
}

// A white line on a white background could not be seen, so the preview puts a dark one behind it.
// Another background, or a symbol that shows on white, keeps the colour asked for.
void TstPintura::previaDeLinhaClara() {
  const Simbolo branco = biblioteca().at(27);  // "Linha branca grossa"
  QCOMPARE(branco.nome, QStringLiteral("Linha branca grossa"));
  const QImage a = previa(branco, QSize(84, 44), false, Qt::white);
  QCOMPARE(a.size(), QSize(84, 44));
  QCOMPARE(QColor(a.pixel(1, 1)), QColor(0x3f, 0x5a, 0x3a));
  const QImage b = previa(branco, QSize(84, 44), false, QColor(200, 200, 200));
  QCOMPARE(QColor(b.pixel(1, 1)), QColor(200, 200, 200));
  const QImage c = previa(biblioteca().at(0), QSize(84, 44), true, Qt::white);
  QCOMPARE(QColor(c.pixel(1, 1)), QColor(Qt::white));
  QVERIFY(c.pixel(42, 22) != 0xffffffffu);
  // An empty size gives a null image, so callers have to be ready for one.
  QVERIFY(previa(branco, QSize(0, 0), false, Qt::white).isNull());
}

QTEST_MAIN(TstPintura)
#include "tst_pintura.moc"
