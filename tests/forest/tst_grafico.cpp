// The chart painter: ranges, ticks, texts and layout on a table of cases; pixels of the image.
#include <QtTest>
#include <cmath>

#include "forest/GraficoInterno.h"

// Builds small chart descriptions in memory and checks the painter on two levels: the numbers that
// faixa, faixaTessal and layout compute, and the pixels that desenhar paints. The table cases
// compare axis limits, tick texts and font sizes. Several pixel cases first recompute range and
// layout through mapa, then use px and py to find where a value must fall in the image. The
// helpers keep no state, so each slot builds its own figures and can run alone. Registering Figura
// as a metatype lets whole figures travel through the data tables.
Q_DECLARE_METATYPE(Grafico::Figura)

namespace {

Grafico::Serie serie(int tipo, const QVector<QPointF>& pts, const QString& nome = {}) {
  Grafico::Serie s;
  s.tipo = tipo;
  s.pontos = pts;
  s.nome = nome;
  return s;
}

Grafico::Figura umaSerie(const Grafico::Serie& s) {
  Grafico::Figura e;
  e.series = {s};
  return e;
}

// Formats ticks with the step of their axis, because num takes the number of decimals from the
// step. Comparing these lists therefore checks how many ticks there are, their values and their
// decimals at once.
QStringList rotulos(const QVector<double>& v, double passo) {
  QStringList r;
  for (double x : v) r << Grafico::num(x, passo);
  return r;
}

// Alpha is left out on both sides, but the colour must match exactly, so blended pixels at the
// edge of a shape do not count.
bool mesmaCor(QRgb a, const QColor& b) {
  return QColor::fromRgb(a).rgb() == b.rgb();
}

// Darkness of a column's rows against the background, in units of the baseline colour.
double cobertura(const QImage& img, int x, int y0, int y1) {
  double soma = 0;
  // A pixel with green 0x8e adds 1 and one with 0xfc adds 0. A line blended over two rows, green
  // 197 in each, adds 55/110 twice and still sums to 1, so the result does not depend on how the
  // line falls on the pixel grid. Both end rows are included.
  for (int y = y0; y <= y1; ++y) soma += (0xfc - qGreen(img.pixel(x, y))) / double(0xfc - 0x8e);
  return soma;
}

// Turns chart values into image positions. x runs over xmin to xmax, while y runs over the axis
// limits yAxisMin to yAxisMax. Both spans must be non-zero, since they are divisors.
struct Mapa {
  Grafico::Faixa f;
  Grafico::Layout l;
  double px(double x) const {
    return l.plot.left() + (x - f.xmin) / (f.xmax - f.xmin) * l.plot.width();
  }
  // Rows grow downwards, so the value is subtracted from the bottom: with bottom 450, height 400
  // and an axis from 0 to 4, py(1) is 350.
  double py(double y) const {
    return l.plot.bottom() - (y - f.yAxisMin) / (f.yAxisMax - f.yAxisMin) * l.plot.height();
  }
};

// The size must be the one given to desenhar, or the positions will not match the image. The range
// comes from faixa, not from faixaTessal, so this does not serve figures with estilo 1.
Mapa mapa(const Grafico::Figura& s, const QSize& t) {
  Mapa m;
  m.f = Grafico::faixa(s);
  m.l = Grafico::layout(s, m.f, t);
  return m;
}

}  // namespace

class TstGrafico : public QObject {
  Q_OBJECT
 private slots:
  void numeros_data() {
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("passo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("milhoes") << 1234567.0 << 1.0 << "1.234.567";
    QTest::newRow("meio") << 0.5 << 0.5 << "0,5";
    QTest::newRow("negativo") << -2500.0 << 500.0 << "-2.500";
    QTest::newRow("quarto") << 0.25 << 0.25 << "0,25";
    // A value that rounds to zero must lose its minus sign, while the step of 0.2 still asks for
    // one decimal.
    QTest::newRow("quase zero") << -1e-9 << 0.2 << "0,0";
    QTest::newRow("centenas") << -250.0 << 50.0 << "-250";
  }
  void numeros() {
    QFETCH(double, valor);
    QFETCH(double, passo);
    QFETCH(QString, texto);
    QCOMPARE(Grafico::num(valor, passo), texto);
  }

  void faixas_data() {
    QTest::addColumn<Grafico::Figura>("grafico");
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<QList<double>>("eixos");  // xmin, xmax, yAxisMin, yAxisMax
    QTest::addColumn<QStringList>("rotulosY");
    QTest::addColumn<QStringList>("rotulosX");
    QTest::addColumn<int>("fonte");
    QTest::addColumn<bool>("legenda");
    const QStringList decimos{"0,0", "0,2", "0,4", "0,6", "0,8", "1,0"};
    // A figure without series still gets a valid range, 0 to 1 on both axes. The expected font
    // sizes in this table fit one pixel per 36 of height, fraction dropped: 431 gives 11, 432
    // gives 12 and 720 gives 20.
    QTest::newRow("vazio") << Grafico::Figura{} << QSize(800, 431) << QList<double>{0, 1, 0, 1}
                           << decimos << decimos << 11 << false;
    // A single point has no span of its own: x is widened by 0.5 on each side and y = 5 becomes 5
    // to 6. Ticks stay on multiples of the step, so the x labels begin at 2,6 and end at 3,4,
    // inside the limits 2.5 and 3.5.
    QTest::newRow("um ponto") << umaSerie(serie(1, {{3, 5}})) << QSize(800, 720)
                              << QList<double>{2.5, 3.5, 5, 6}
                              << QStringList{"5,0", "5,2", "5,4", "5,6", "5,8", "6,0"}
                              << QStringList{"2,6", "2,8", "3,0", "3,2", "3,4"} << 20 << false;
    // Bars reach half a unit past the first and last group, and their y axis starts at 0 although
    // the lowest value is 1. The x ticks stay numeric even with categories set.
    Grafico::Figura barras = umaSerie(serie(2, {{0, 1}, {1, 2}, {2, 3}}));
    barras.categorias = QStringList{"a", "b", "c"};
    QTest::newRow("barras") << barras << QSize(640, 432) << QList<double>{-0.5, 2.5, 0, 3}
                            << QStringList{"0", "1", "2", "3"}
                            << QStringList{"-0,5", "0,0", "0,5", "1,0", "1,5", "2,0", "2,5"} << 12
                            << false;
    // A step of 0.25 needs two decimals, and every label on the axis then gets them, even zero.
    QTest::newRow("passo 0,25") << umaSerie(serie(0, {{0, 0}, {1, 1.25}})) << QSize(600, 400)
                                << QList<double>{0, 1, 0, 1.25}
                                << QStringList{"0,00", "0,25", "0,50", "0,75", "1,00", "1,25"}
                                << decimos << 11 << false;
    // Two named series bring up the legend; the next figure has only one name among its two series
    // and must go without.
    Grafico::Figura dois = umaSerie(serie(0, {{0, 0}, {10, 12.5}}, QStringLiteral("A")));
    dois.series << serie(1, {{0, 1}}, QStringLiteral("B"));
    QTest::newRow("passo 2,5, legenda") << dois << QSize(600, 400) << QList<double>{0, 10, 0, 12.5}
                                        << QStringList{"0,0", "2,5", "5,0", "7,5", "10,0", "12,5"}
                                        << QStringList{"0", "2", "4", "6", "8", "10"} << 11 << true;
    Grafico::Figura mil = umaSerie(serie(0, {{0, 0}, {1, 10000}}, QStringLiteral("só uma")));
    mil.series << serie(0, {});
    QTest::newRow("passo 2000, um nome")
        << mil << QSize(600, 400) << QList<double>{0, 1, 0, 10000}
        << QStringList{"0", "2.000", "4.000", "6.000", "8.000", "10.000"} << decimos << 11 << false;
    // Reference lines count towards the range: the horizontal one pulls y down to -4 and the
    // vertical one stretches x to 5. zeroX brings the left end from 1 to 0.
    Grafico::Figura ref = umaSerie(serie(0, {{1, 1}}));
    ref.linhasH = {{-4, QStringLiteral("mínimo")}};
    ref.linhasV = {{5, QStringLiteral("idade")}};
    ref.zeroX = true;
    QTest::newRow("referências e zeroX")
        << ref << QSize(600, 400) << QList<double>{0, 5, -4, 1}
        << QStringList{"-4", "-3", "-2", "-1", "0", "1"}
        << QStringList{"0", "1", "2", "3", "4", "5"} << 11 << false;
  }
  void faixas() {
    QFETCH(Grafico::Figura, grafico);
    QFETCH(QSize, tamanho);
    QFETCH(QList<double>, eixos);
    QFETCH(QStringList, rotulosY);
    QFETCH(QStringList, rotulosX);
    QFETCH(int, fonte);
    QFETCH(bool, legenda);
    const Grafico::Faixa f = Grafico::faixa(grafico);
    QVERIFY(f.valida);
    // Same order as the eixos column, so the index printed on failure tells which limit is wrong.
    const QList<double> obtidos{f.xmin, f.xmax, f.yAxisMin, f.yAxisMax};
    for (int i = 0; i < 4; ++i)
      QVERIFY2(std::fabs(obtidos[i] - eixos[i]) < 1e-9, qPrintable(QString::number(i)));
    QCOMPARE(rotulos(f.ticksY, f.passoY), rotulosY);
    QCOMPARE(rotulos(f.ticksX, f.passoX), rotulosX);
    const Grafico::Layout l = Grafico::layout(grafico, f, tamanho);
    QCOMPARE(l.normal.pixelSize(), fonte);
    QCOMPARE(l.normal.family(), QStringLiteral("Arial"));
    QCOMPARE(l.titulo.pixelSize(), fonte + 3);
    QCOMPARE(l.legenda, legenda);
    // These rows have at most a one-row legend, which costs 1.5 text heights above the plot;
    // without it the top stays at 10.
    QCOMPARE(l.top, legenda ? 10 + 1.5 * l.h : 10.0);
    QCOMPARE(l.plot.top(), l.top + 0.8 * l.h);
    QCOMPARE(l.plot.right(), tamanho.width() - 22.0);
    const QImage img = Grafico::desenhar(grafico, tamanho);
    QCOMPARE(img.size(), tamanho);
    // One corner is compared with fundo() and the opposite one with a literal, so a changed
    // background is noticed even if fundo() changes along with it.
    QVERIFY(mesmaCor(img.pixel(0, 0), Grafico::fundo()));
    QVERIFY(mesmaCor(img.pixel(tamanho.width() - 1, tamanho.height() - 1), QColor("#fcfcfb")));
  }

  void cores() {
    QCOMPARE(Grafico::cor(0), QColor("#2a78d6"));
    QCOMPARE(Grafico::cor(9), QColor("#eb6834"));
    QCOMPARE(Grafico::cor(7), QColor("#e34948"));
    QCOMPARE(Grafico::corTessal(-1), QColor("#8d5524"));
    QCOMPARE(Grafico::corTessal(12), QColor("#e0a100"));
    QCOMPARE(Grafico::fonteTessal(), QStringLiteral("Arial"));
  }

  // Baseline at py(0), two bar series side by side inside 72 % of the spacing, no bar for 0.
  void barrasLadoALado() {
    Grafico::Figura s;
    // The first series varies (positive, zero, negative, positive) while the second is 4 in every
    // group, which gives each group one bar that must be found.
    s.series << serie(2, {{0, 4}, {1, 0}, {2, -2}, {3, 4}})
             << serie(2, {{0, 4}, {1, 4}, {2, 4}, {3, 4}});
    const QSize t(800, 500);
    const QImage img = Grafico::desenhar(s, t);
    const Mapa m = mapa(s, t);
    const int yZero = qRound(m.py(0));
    // Groups sit at whole x values, so the pixels per unit of x are also the spacing between
    // groups.
    const double espaco = m.l.plot.width() / (m.f.xmax - m.f.xmin);
    // Between groups 0 and 1 nothing but the baseline crosses the column.
    const int xLivre = qRound(m.px(0.5));
    QVERIFY2(std::fabs(cobertura(img, xLivre, yZero - 3, yZero + 3) - 1.0) < 0.15,
             qPrintable(QString::number(cobertura(img, xLivre, yZero - 3, yZero + 3))));
    for (int g = 0; g < 4; ++g) {
      const double centro = m.px(g);
      // The scan runs at value 2, halfway up the bars of 4. Bars of 0 and -2 never reach this row,
      // which is why groups 1 and 2 expect no pixel of the first colour.
      const int y = qRound(m.py(2));
      int esqA = 99999, dirA = -1, esqB = 99999, dirB = -1;
      for (int x = qRound(centro - espaco / 2); x <= qRound(centro + espaco / 2); ++x) {
        if (mesmaCor(img.pixel(x, y), Grafico::cor(0))) {
          esqA = std::min(esqA, x);
          dirA = std::max(dirA, x);
        }
        if (mesmaCor(img.pixel(x, y), Grafico::cor(1))) {
          esqB = std::min(esqB, x);
          dirB = std::max(dirB, x);
        }
      }
      // dirB keeps its starting -1 when the colour is never met, so this proves that the second
      // bar was seen.
      QVERIFY(dirB > 0);
      QVERIFY(esqB > centro);
      // 0.36 is half of the 72 % a group may fill: with a spacing of 200 px, the bar ends at most
      // 72 px from the centre.
      QVERIFY(dirB <= centro + 0.36 * espaco);
      if (g == 1 || g == 2) {
        QCOMPARE(dirA, -1);  // a bar of 0 is not drawn; the negative one hangs below zero
      } else {
        QVERIFY(esqA >= centro - 0.36 * espaco);
        QVERIFY(dirA < centro);
      }
    }
    // Value -1 lies halfway down the bar of -2, and the first series takes the left half of the
    // group, so its colour must appear there.
    int abaixo = 0;
    for (int x = qRound(m.px(2) - espaco / 2); x < qRound(m.px(2)); ++x)
      abaixo += mesmaCor(img.pixel(x, qRound(m.py(-1))), Grafico::cor(0)) ? 1 : 0;
    QVERIFY(abaixo > 5);
  }

  // 500 stands: every bar drawn, and the stand names spaced so they never overlap.
  void muitasBarras() {
    Grafico::Figura s;
    Grafico::Serie b = serie(2, {});
    for (int i = 0; i < 500; ++i) {
      s.categorias << QStringLiteral("Talhão %1").arg(i + 1, 3, 10, QLatin1Char('0'));
      b.pontos << QPointF(i, 100);
    }
    s.series << b;
    const QSize t(1400, 760);
    const QImage img = Grafico::desenhar(s, t);
    const Mapa m = mapa(s, t);
    // Paper colour is read from a corner that must stay blank. With 500 bars in 1400 px each has
    // less than 3 px, so the bars are told from the paper rather than matched to an exact colour.
    const QRgb papel = img.pixel(2, t.height() - 2);
    // Across the plot at half the bars' height: bar colour under most columns.
    const int y = qRound(m.py(50));
    int barras = 0, colunas = 0;
    for (int x = qRound(m.px(0)); x <= qRound(m.px(499)); ++x, ++colunas)
      barras += img.pixel(x, y) != papel ? 1 : 0;
    QVERIFY2(barras > colunas / 2, qPrintable(QStringLiteral("%1 of %2").arg(barras).arg(colunas)));
    // The names' row: names with gaps of 5 px or more between them, not a smear across it.
    const int y0 = qRound(m.l.plot.bottom() + 6), y1 = qRound(m.l.plot.bottom() + m.l.h);
    int vazias = 0, vaos = 0;
    bool escrita = false;
    for (int x = qRound(m.l.plot.left()); x < qRound(m.l.plot.right()); ++x) {
      bool tinta = false;
      for (int yy = y0; yy <= y1 && !tinta; ++yy) tinta = img.pixel(x, yy) != papel;
      if (tinta) {
        // A gap counts only when ink returns after 5 or more blank columns: 7 blanks between two
        // names make one gap, 3 between letters make none. The blank margins before the first name
        // and after the last are not counted.
        if (escrita && vazias >= 5) ++vaos;
        escrita = true;
        vazias = 0;
      } else {
        ++vazias;
      }
    }
    QVERIFY2(vaos >= 10, qPrintable(QString::number(vaos)));
  }

  // A legend too long for one row wraps onto the next instead of dropping its last entries:
  // the plot starts lower by a row, and the last name is drawn on the second row.
  void legendaEmDuasLinhas() {
    Grafico::Figura s;
    s.series << serie(0, {{10, 10}, {20, 20}}, QStringLiteral("medidas"));
    for (int i = 1; i <= 5; ++i)
      s.series << serie(
          1, {{10, 10.0 + i}, {20, 20.0 + i}},
          QStringLiteral("Talhão %1 (Curtis, Henricksen)").arg(i, 2, 10, QLatin1Char('0')));
    const QSize t(900, 500);
    const Mapa m = mapa(s, t);
    QCOMPARE(m.l.linhasLegenda, 2);
    // The first two series alone fit on one row, which gives the reference height for the wrapped
    // legend.
    Grafico::Figura curta = s;
    curta.series.resize(2);
    QCOMPARE(mapa(curta, t).l.linhasLegenda, 1);
    QCOMPARE(m.l.top, mapa(curta, t).l.top + 1.5 * m.l.h);
    const QImage img = Grafico::desenhar(s, t);
    const QRgb papel = img.pixel(2, t.height() - 2);
    const double y0 = 8 + 1.5 * m.l.h;  // the second row, below the first
    int tinta = 0;
    // The band stops at 1.4 text heights, short of the 1.5 a row takes, so it ends above the top
    // of the chart area and only legend ink is counted.
    for (int y = qRound(y0); y < qRound(y0 + 1.4 * m.l.h); ++y)
      for (int x = 0; x < t.width(); ++x) tinta += img.pixel(x, y) != papel ? 1 : 0;
    QVERIFY(tinta > 20);
  }

  void destaques_data() {
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("esquerda");
    QTest::addColumn<bool>("abaixo");
    // The point at the right edge needs its label on the left, and the highest point needs it
    // below. Index 3 is one past the three points, so nothing may be highlighted.
    QTest::newRow("borda direita") << 2 << true << false;
    QTest::newRow("topo") << 1 << false << true;
    QTest::newRow("fora da lista") << 3 << false << false;
  }
  void destaques() {
    QFETCH(int, indice);
    QFETCH(bool, esquerda);
    QFETCH(bool, abaixo);
    Grafico::Serie s = serie(1, {{0, 0}, {10, 10}, {20, 5}});
    s.rotulo = QStringLiteral("WWWW");
    s.destaque = indice;
    const Grafico::Figura e = umaSerie(s);
    const QSize t(700, 450);
    const QImage img = Grafico::desenhar(e, t);
    const Mapa m = mapa(e, t);
    const QPointF q =
        indice < 3 ? QPointF(m.px(s.pontos[indice].x()), m.py(s.pontos[indice].y())) : QPointF();
    int escuros = 0, esq = 0, dir = 0, cima = 0, baixo = 0;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        // Only near-black pixels count as highlight ink. The row with index 3 expects none at all,
        // which also proves that axes, ticks and the plain points are lighter than this limit.
        if (qRed(c) > 0x30 || qGreen(c) > 0x30 || qBlue(c) > 0x30) continue;
        ++escuros;
        (x < q.x() ? esq : dir)++;
        (y < q.y() ? cima : baixo)++;
      }
    if (indice == 3) {
      QCOMPARE(escuros, 0);
      return;
    }
    QVERIFY(escuros > 20);
    // All ink must lie on the expected side of the point. A pixel exactly in its column or row
    // counts as right or below.
    QCOMPARE(esquerda ? dir : esq, 0);
    QCOMPARE(abaixo ? cima : baixo, 0);
  }

  void estiloAlternativo() {
    Grafico::Figura s = umaSerie(serie(3, {{0, 1}, {5, 3}, {10, 2}}, QStringLiteral("IMA")));
    s.series << serie(1, {{0, 2}, {10, 2}}, QStringLiteral("ICA"));
    s.linhasV = {{6, QStringLiteral("rotação")}};
    s.estilo = 1;
    const QImage sem = Grafico::desenhar(s, QSize(900, 500));
    s.titulo = QStringLiteral("TÍTULO EM NEGRITO");
    const QImage com = Grafico::desenhar(s, QSize(900, 500));
    // With estilo 1 the title must not reach the image, so setting it may not change a single
    // pixel.
    QVERIFY(sem == com);
    QCOMPARE(QColor(com.pixel(0, 0)), QColor(Qt::white));
    QVERIFY(com != Grafico::desenhar(Grafico::Figura{}, QSize(900, 500)));
    // The x limit goes beyond the data, which end at 10, and the axis must follow it to 30.
    s.xMaximo = 30;
    const Grafico::Faixa f = Grafico::faixaTessal(s);
    QCOMPARE(f.xAxisMax, 30.0);
    QCOMPARE(f.xAxisMin, 0.0);
  }

  // Values near 1e20 and non-finite points: an image and a bounded number of ticks.
  void valoresExtremos_data() {
    QTest::addColumn<Grafico::Figura>("grafico");
    QTest::addColumn<bool>("valida");
    // Near 1e20 neighbouring doubles lie thousands apart, so adding 1 changes nothing and the
    // range cannot be widened. It is reported as not valid; the x row below meets the same limit,
    // as 1e20 + 1 equals 1e20.
    QTest::newRow("1e20 constante") << umaSerie(serie(1, {{0, 1e20}, {1, 1e20}})) << false;
    QTest::newRow("0 a 1e20") << umaSerie(serie(2, {{0, 0}, {1, 1e20}})) << true;
    QTest::newRow("x 1e20") << umaSerie(serie(0, {{1e20, 1}, {1e20 + 1, 2}})) << false;
    // The points with NaN and infinity must not spoil the range, since two finite points remain.
    QTest::newRow("NaN") << umaSerie(serie(1, {{0, 1}, {NAN, 2}, {2, INFINITY}, {3, 4}})) << true;
    Grafico::Figura inf = umaSerie(serie(0, {{0, 1}}));
    inf.linhasV = {{INFINITY, QStringLiteral("infinito")}};
    inf.estilo = 1;
    inf.xMaximo = 1e300;
    QTest::newRow("alternativo enorme") << inf << true;
  }
  void valoresExtremos() {
    QFETCH(Grafico::Figura, grafico);
    QFETCH(bool, valida);
    // The range function has to match the style of the figure, as each style has its own.
    const Grafico::Faixa f =
        grafico.estilo == 1 ? Grafico::faixaTessal(grafico) : Grafico::faixa(grafico);
    QCOMPARE(f.valida, valida);
    QVERIFY(f.ticksX.size() <= Grafico::kMaxTicks && f.ticksY.size() <= Grafico::kMaxTicks);
    if (valida) QVERIFY(!f.ticksY.isEmpty());
    const QImage img = Grafico::desenhar(grafico, QSize(400, 300));
    QCOMPARE(img.size(), QSize(400, 300));
    Grafico::Figura outro = grafico;
    // Flips 0 and 1, so every extreme figure is also drawn in the other style, where only the
    // image size is checked.
    outro.estilo = 1 - grafico.estilo;
    QCOMPARE(Grafico::desenhar(outro, QSize(400, 300)).size(), QSize(400, 300));
  }
};

QTEST_MAIN(TstGrafico)
#include "tst_grafico.moc"
