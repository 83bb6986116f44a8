// Felled-tree scaling, DAP interpolation, felling plan, taper evaluation and assortment.
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

#include "forest/Cubagem.h"
#include "tests/common/TimeScale.h"

using namespace Inventario;

namespace {
constexpr double kPi = 3.141592653589793;
// A diameter in cm gives a cross-section in m²: π·d²/4 cm² divided by 10,000. For 20 cm that is
// about 0.0314 m², so areas multiplied by lengths in metres give m³.
double g(double d) {
  return kPi * d * d / 40000;
}

// Gives the area at height h straight from the taper. The random-span test needs it because its
// generator is a local named g, which hides the free function g(double).
double g2(const Afilamento& t, double dap, double H, double h) {
  return g(t.diametro(dap, H, h));
}

// The two zero coefficients leave a polynomial of degree 3. Its relative diameter is 1.2 at the
// ground and 1.2 − 1.1 + 0.3 − 0.4 = 0 at the tip. The flag ok has to be set by hand, since
// diametro() answers 0 without it.
Afilamento taper() {
  Afilamento t;
  t.b = {1.2, -1.1, 0.3, -0.4, 0.0, 0.0};
  t.ok = true;
  return t;
}
}  // namespace

class TstCubagem : public QObject {
  Q_OBJECT
 private slots:
  void semSecoes() {
    ArvoreCubada a;
    const ResultadoCubagem r = cubar(a);
    QVERIFY(!r.ok);
    QCOMPARE(r.dap, 0.0);
    QCOMPARE(r.avisos, QStringList{QStringLiteral("menos de 3 seções medidas")});
    a.ht = 10;
    a.circ = false;
    // Four sections are listed but two have measure 0, so two usable ones remain and the minimum
    // of three is missed. Interpolating between 0.1 m and 3 m would have given a DAP of about 19.2
    // instead of 0.
    a.secoes = {{0.1, 20, 0}, {1.3, 0, 0}, {2, 0, 0}, {3, 18, 0}};
    const ResultadoCubagem r2 = cubar(a);
    QCOMPARE(r2.avisos, QStringList{QStringLiteral("menos de 3 seções medidas")});
    QVERIFY(r2.dap == 0.0);  // the section at 1.3 m has measure 0 and still gives the DAP
  }

  void formulaVcc() {
    ArvoreCubada a;
    a.circ = false;
    a.ht = 5.0;
    // The sections are deliberately out of height order. The expected volume pairs neighbours by
    // height, so cubar() has to order them before summing.
    a.secoes = {{5.0, 20, 0}, {0.1, 30, 0}, {1.3, 25, 0}};
    const ResultadoCubagem r = cubar(a);
    // A total height equal to the last section's height already raises this warning, and the
    // result still counts as ok.
    QCOMPARE(r.avisos, QStringList{QStringLiteral("altura total menor que a última seção")});
    // Two trapezoids, with lengths 1.3 − 0.1 = 1.2 m and 5.0 − 1.3 = 3.7 m, give about 0.0719 +
    // 0.1489 = 0.2208 m³. Nothing is added below the first section, and no cone on top because the
    // tree ends at the last section.
    const double vcc = (g(30) + g(25)) / 2 * 1.2 + (g(25) + g(20)) / 2 * 3.7;
    QVERIFY(std::fabs(r.vcc - vcc) < 1e-15);
    QCOMPARE(r.vsc, r.vcc);
    QCOMPARE(r.dap, 25.0);
    QVERIFY(r.ok);
    // The form factor divides the volume by a cylinder of DAP and total height: 0.2208 / 0.2454,
    // about 0.90.
    QVERIFY(std::fabs(r.fatorForma - vcc / (g(25) * 5.0)) < 1e-15);
    // With a top cone and bark.
    a.ht = 8;
    // The third value is bark thickness in mm and counts on both sides of the stem: 10 mm turns 30
    // cm into 28 cm, and 5 mm turns 20 cm into 19 cm.
    a.secoes = {{0.1, 30, 10}, {1.3, 25, 10}, {5.0, 20, 5}};
    const ResultadoCubagem c = cubar(a);
    QVERIFY(c.avisos.isEmpty());
    // Raising the height to 8 m leaves 3 m above the last section. That tip is a cone, a third of
    // the cylinder on the last area, hence the 3 / 3.
    QVERIFY(std::fabs(c.vcc - (vcc + g(20) * 3 / 3)) < 1e-15);
    const double vsc = (g(28) + g(23)) / 2 * 1.2 + (g(23) + g(19)) / 2 * 3.7 + g(19) * 3 / 3;
    QVERIFY(std::fabs(c.vsc - vsc) < 1e-15);
  }

  // The same tree is measured once by diameter and once by tape. Both must agree, with and without
  // bark, which holds only if a circumference is divided by π before the bark is taken off. The
  // tolerance absorbs the rounding of multiplying by π and dividing again.
  void circunferencias() {
    ArvoreCubada d, c;
    d.circ = false;
    c.circ = true;
    d.ht = c.ht = 12;
    for (double h : {0.1, 1.3, 4.0, 8.0}) {
      const double diam = 30 - 2 * h;
      d.secoes.append({h, diam, 8});
      c.secoes.append({h, diam * kPi, 8});
    }
    const ResultadoCubagem rd = cubar(d), rc = cubar(c);
    QVERIFY(std::fabs(rd.vcc - rc.vcc) < 1e-12);
    QVERIFY(std::fabs(rd.vsc - rc.vsc) < 1e-12);
  }

  void avisoDeDiametro_data() {
    QTest::addColumn<double>("baixo");
    QTest::addColumn<double>("alto");
    QTest::addColumn<double>("hBaixo");
    QTest::addColumn<int>("avisos");
    // The limit is strict: 20 × 1.02 = 20.4 passes without a warning and 20.5 does not. In the
    // last row the lower section lies below 1.3 m, where even 25 over 20 raises nothing.
    QTest::newRow("igual a 1,02×") << 20.0 << 20.4 << 1.3 << 0;
    QTest::newRow("maior") << 20.0 << 20.5 << 1.3 << 1;
    QTest::newRow("abaixo de 1,3 m") << 20.0 << 25.0 << 1.0 << 0;
  }
  void avisoDeDiametro() {
    QFETCH(double, baixo);
    QFETCH(double, alto);
    QFETCH(double, hBaixo);
    QFETCH(int, avisos);
    ArvoreCubada a;
    a.circ = false;
    a.ht = 15;
    a.secoes = {{0.1, 30, 0}, {hBaixo, baixo, 0}, {2.3, alto, 0}};
    const ResultadoCubagem r = cubar(a);
    QCOMPARE(r.avisos.size(), avisos);
    // The text is read only when a warning is expected, because first() must not be called on an
    // empty list.
    if (avisos)
      QCOMPARE(r.avisos.first(),
               QStringLiteral("seção 2,30 m: diâmetro maior que o da seção de baixo — conferir"));
  }

  void cascaGrossa() {
    ArvoreCubada a;
    a.circ = false;
    a.ht = 10;
    // Bark of 15 mm on both sides takes 3 cm off a 2 cm stem. The result of −1 cm has to be cut to
    // 0 before squaring, otherwise it would count as a stem of 1 cm.
    a.secoes = {{0.1, 2, 15}, {1.3, 2, 15}, {3, 2, 15}};
    QCOMPARE(cubar(a).vsc, 0.0);
  }

  void dap_data() {
    QTest::addColumn<QVector<double>>("alturas");
    QTest::addColumn<QVector<double>>("medidas");
    QTest::addColumn<double>("dap");
    // The heights are given from top to bottom. Going 0.3 of the way from 22 cm at 1 m to 20 cm at
    // 2 m gives 22 − 0.6 = 21.4.
    QTest::newRow("interpolado") << QVector<double>{2.0, 1.0} << QVector<double>{20, 22} << 21.4;
    // A section exactly at 1.3 m is taken as it is. The 99 below it would pull the result far off
    // if it were mixed in.
    QTest::newRow("em 1,3 m") << QVector<double>{0.5, 1.3, 2.0} << QVector<double>{99, 25, 20}
                              << 25.0;
    // With both sections above 1.3 m there is nothing to interpolate between, and the DAP is 0
    // rather than an extrapolated value.
    QTest::newRow("sem 1,3 m") << QVector<double>{2.0, 3.0} << QVector<double>{20, 18} << 0.0;
  }
  void dap() {
    QFETCH(QVector<double>, alturas);
    QFETCH(QVector<double>, medidas);
    QFETCH(double, dap);
    ArvoreCubada a;
    a.circ = false;
    for (int i = 0; i < alturas.size(); ++i) a.secoes.append({alturas[i], medidas[i], 0});
    QVERIFY(std::fabs(a.dap() - dap) < 1e-12);
  }

  void planoDeCorte() {
    // Classes start at multiples of the width and include their lower bound: 9.5 falls in 8–10,
    // 10.0 in 10–12 and 13.9 in 12–14. The last list holds trees already scaled, counted by the
    // same rule, so 13.0 and 13.5 both land in the third class.
    QVector<ClasseCubagem> c = sugerirCubagem({9.5, 10.0, 13.9}, 2, 30, {10.5, 13.0, 13.5});
    QCOMPARE(c.size(), 3);
    const double de[] = {8, 10, 12};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(c[i].de, de[i]);
      QCOMPARE(c[i].ate, de[i] + 2);
      QCOMPARE(c[i].arvores, 1);
      // With one tree in each of three classes, 30 gives 10 per class.
      QCOMPARE(c[i].sugeridas, 10);
    }
    QCOMPARE(c[0].cubadas, 0);
    QCOMPARE(c[1].cubadas, 1);
    QCOMPARE(c[2].cubadas, 2);
    c = sugerirCubagem({9.5, 10.0, 13.9}, 2, 3, {});
    // Asking for 3 would leave one tree per class, but the suggestion does not drop below 2.
    for (const ClasseCubagem& k : c) QCOMPARE(k.sugeridas, 2);
    c = sugerirCubagem({10.0, 30.0}, 2, 30, {});  // empty classes between are not listed
    QCOMPARE(c.size(), 2);
    QCOMPARE(c[1].de, 30.0);
    QVERIFY(sugerirCubagem({}, 2, 30, {}).isEmpty());
    // A class width of 0 gives an empty plan, just as a list without diameters does.
    QVERIFY(sugerirCubagem({10}, 0, 30, {}).isEmpty());
  }

  void planoNaoTrava() {
    // A diameter typed as 1e20 once walked every class up to it.
    QElapsedTimer t;
    t.start();
    QVector<ClasseCubagem> c =
        sugerirCubagem({10.0, 12.0, 1e20, std::nan(""), INFINITY}, 1, 30, {1e300});
    QVERIFY(t.elapsed() < TimeScale::ms(2000));
    // No class of width 1 exists at 1e20 in double arithmetic: the plausible classes remain.
    QCOMPARE(c.size(), 2);
    QCOMPARE(c[0].de, 10.0);
    QCOMPARE(c[1].de, 12.0);
    // A far diameter is reached in one jump and still gets its class.
    c = sugerirCubagem({10.0, 12.0, 1e6 + 0.5}, 1, 30, {});
    // The timer is not restarted, so this limit covers both calls together.
    QVERIFY(t.elapsed() < TimeScale::ms(2000));
    QCOMPARE(c.size(), 3);
    QCOMPARE(c[2].de, 1e6);
    QCOMPARE(c[2].arvores, 1);
    QString erro;
    QVERIFY(!medidaAceitavel(1e20, &erro));
    // The message is checked to the letter because it is built from the number: dots between
    // thousands, a comma before the single decimal, and the limit of 3,000 cm.
    QCOMPARE(erro, QStringLiteral("Medida 100.000.000.000.000.000.000,0 cm fora do limite (até "
                                  "3.000 cm) — conferir a digitação."));
    QVERIFY(!medidaAceitavel(std::nan("")));
    QVERIFY(medidaAceitavel(250));
  }

  void volumeEntreIntegral_data() {
    QTest::addColumn<double>("h1");
    QTest::addColumn<double>("h2");
    QTest::addColumn<int>("fatias");
    // Slices are nominally 0.1 m long with a minimum of 10, so 0.5 m is cut into 10 rather than 5.
    // For 1.2 m the division 1.2 / 0.1 comes out just under 12 in doubles and truncates to 11.
    QTest::newRow("0,5 m") << 2.0 << 2.5 << 10;
    QTest::newRow("3 m") << 2.0 << 5.0 << 30;
    QTest::newRow("1,2 m") << 0.0 << 1.2 << 11;
  }
  void volumeEntreIntegral() {
    QFETCH(double, h1);
    QFETCH(double, h2);
    QFETCH(int, fatias);
    const Afilamento t = taper();
    const double dap = 30, H = 20;
    // Exact integral of π/40000 · (dap·p(h/H))², p of degree 3, over [h1, h2].
    const double b[4] = {1.2, -1.1, 0.3, -0.4};
    // Holds the coefficients of p², the polynomial multiplied by itself: degree 6, hence seven
    // entries. The first is 1.2² = 1.44 and the second 2 · 1.2 · (−1.1) = −2.64.
    double q[7] = {0};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) q[i + j] += b[i] * b[j];
    // Integrates p² term by term: the antiderivative of (h/H)^k is H · (h/H)^(k+1) / (k+1). The
    // constant in front turns the square of the relative diameter into m².
    auto prim = [&](double h) {
      double s = 0;
      for (int k = 0; k < 7; ++k) s += q[k] * std::pow(h / H, k + 1) * H / (k + 1);
      return s * kPi * dap * dap / 40000;
    };
    const double exato = prim(h2) - prim(h1);
    const double v = t.volumeEntre(dap, H, h1, h2);
    // Trapezoid error bound: (b − a)·step²/12 · max|g''|, g'' bounded generously.
    const double step = (h2 - h1) / fatias;
    // The second derivative is estimated by central differences at every millimetre of the span.
    // The factor 1.01 in the bound leaves room for a peak between samples, and 1e-15 for rounding.
    double maxG2 = 0;
    for (double h = h1; h <= h2; h += 0.001) {
      const double e = 1e-4;
      const double g2 = (g(t.diametro(dap, H, h + e)) - 2 * g(t.diametro(dap, H, h)) +
                         g(t.diametro(dap, H, h - e))) /
                        (e * e);
      maxG2 = std::max(maxG2, std::fabs(g2));
    }
    const double limite = (h2 - h1) * step * step / 12 * maxG2 * 1.01 + 1e-15;
    QVERIFY2(std::fabs(v - exato) <= limite,
             qPrintable(QString::number(std::fabs(v - exato) / limite)));
    // The slice count is the one named: with one slice more or less the error differs.
    const double passoMaior = (h2 - h1) / (fatias - 1);
    double manual = 0;
    for (int i = 0; i < fatias; ++i)
      manual +=
          (g(t.diametro(dap, H, h1 + i * step)) + g(t.diametro(dap, H, h1 + (i + 1) * step))) / 2 *
          step;
    // QCOMPARE accepts two doubles within a relative difference of about 1e-12, close enough for a
    // different slice count to show.
    QCOMPARE(v, manual);
    Q_UNUSED(passoMaior);
  }

  void volumeIgualPorFatias() {
    // The sum equals the plain per-slice trapezoids to the bit, over random tapers and spans.
    QRandomGenerator g(77);
    for (int k = 0; k < 400; ++k) {
      Afilamento t;
      t.ok = true;
      for (int i = 0; i < 6; ++i) t.b << g.bounded(4.0) - 2;
      const double dap = 5 + g.bounded(40.0), H = 5 + g.bounded(40.0);
      // The span may start up to 1 m below the ground and end beyond the tip. The expected sum is
      // therefore cut at H, while h1 stays as drawn.
      const double h1 = g.bounded(H) - 1, h2 = h1 + g.bounded(30.0) + 0.01;
      const double top = std::min(H, h2);
      if (h1 >= top) continue;
      // The cast drops the fraction: a span of 0.25 m gives 2 slices, raised to 10 of 2.5 cm.
      // Rounding instead would change the step and with it the sum.
      long long n = static_cast<long long>((top - h1) / 0.1);
      if (n < 10) n = 10;
      const double step = (top - h1) / n;
      double manual = 0;
      for (long long i = 0; i < n; ++i)
        manual += (g2(t, dap, H, h1 + i * step) + g2(t, dap, H, h1 + (i + 1) * step)) / 2 * step;
      QCOMPARE(t.volumeEntre(dap, H, h1, h2), manual);
    }
  }

  void modelos() {
    const Afilamento t = taper();
    QCOMPARE(t.diametro(30, 20, 20), 0.0);
    QCOMPARE(t.diametro(30, 20, 0), 36.0);
    // An empty span and one wholly above the 20 m tree both have volume 0.
    QCOMPARE(t.volumeEntre(30, 20, 5, 5), 0.0);
    QCOMPARE(t.volumeEntre(30, 20, 25, 30), 0.0);
    // 99 cm is thicker than the stem anywhere, so the search stays at its lower end of 1.3 m.
    // Diameter 0 leads to the tip.
    QCOMPARE(t.alturaDoDiametro(30, 20, 99), 1.3);
    QVERIFY(std::fabs(t.alturaDoDiametro(30, 20, 0) - 20) < 1e-9);
    Afilamento nao = t;
    nao.ok = false;
    QCOMPARE(nao.diametro(30, 20, 2), 0.0);
    EquacaoVolume e;
    QVERIFY(std::fabs(e.volume(20, 15) - 0.2120575) < 1e-7);
    QCOMPARE(e.volume(20, 0), 0.0);
    QCOMPARE(e.volume(-1, 10), 0.0);
    QCOMPARE(e.volume(20, std::nan("")), 0.0);
    AjusteHipso h;
    // A fit that is not ok returns NaN, so a caller can tell it from a real height.
    QVERIFY(std::isnan(h.altura(20)));
    h.ok = true;
    h.tipo = AjusteHipso::Henricksen;
    // An intercept of −50 drives the modelled height below zero. Henricksen and Parabolico are
    // raised to 1.3 m here, while Curtis further down may stay under it.
    h.b = {-50, 1};
    QCOMPARE(h.altura(10), 1.3);
    h.tipo = AjusteHipso::Parabolico;
    h.b = {-50, 0, 0};
    QCOMPARE(h.altura(10), 1.3);
    h.tipo = AjusteHipso::Curtis;
    h.b = {-5, 0};
    QVERIFY(h.altura(10) < 1.3);
    QVERIFY(std::isnan(h.altura(0)));
    // A type outside the known models must yield NaN and an empty name.
    h.tipo = 9;
    QVERIFY(std::isnan(h.altura(10)));
    QVERIFY(h.nome().isEmpty());
    Crescimento c;
    QCOMPARE(c.volume(5) + c.ima(5) + c.ica(5) + c.idadeTecnica(), 0.0);
    c = {5, -3, 0.9, 4, true};
    QCOMPARE(c.ica(0), 0.0);
    QCOMPARE(c.idadeTecnica(), 3.0);
    Sitio s{1, -2, true};
    // When both ages are equal the index is the height itself, whatever the coefficients.
    QCOMPARE(s.indice(25, 7, 7), 25.0);
  }

  void sortimento() {
    const Afilamento t = taper();
    // Results come back in the order of this list, but cutting follows another order: Serraria,
    // with the larger minimum diameter, is cut first although it stands second.
    const QVector<Produto> lista = {{QStringLiteral("Lenha"), 4, 2.0, true, 0},
                                    {QStringLiteral("Serraria"), 25, 3.0, false, 0}};
    const QVector<double> v = sortimentar(t, 30, 20, lista, 0.1);
    QCOMPARE(v.size(), 2);
    // Serraria first from the stump: logs while the top diameter reaches 25 cm.
    double pos = 0.1, serraria = 0;
    // Log ends at 3.1 m and 6.1 m measure about 31.1 and 26.4 cm and pass. The next, at 9.1 m, has
    // 21.7 cm and fails, so Serraria gets two logs and the position stops at 6.1 m.
    while (pos + 3 <= 20 && t.diametro(30, 20, pos + 3) >= 25) {
      serraria += t.volumeEntre(30, 20, pos, pos + 3);
      pos += 3;
    }
    QVERIFY(serraria > 0);
    QCOMPARE(v[1], serraria);
    double lenha = 0;
    // Lenha goes on from 6.1 m in 2 m logs up to 18.1 m, where the stem still has about 4.6 cm.
    // Another log would end at 20.1 m, above the tree. The 1e-9 keeps rounding in pos from
    // rejecting a log that ends exactly at the tip.
    while (pos + 2 <= 20 + 1e-9 && t.diametro(30, 20, pos + 2) >= 4) {
      lenha += t.volumeEntre(30, 20, pos, pos + 2);
      pos += 2;
    }
    QCOMPARE(v[0], lenha);
    // Shorter than stump plus the shortest log: zeros.
    QCOMPARE(sortimentar(t, 30, 2.0, lista, 0.1), (QVector<double>{0, 0}));
    // A product whose first log fails gets 0 and leaves the position.
    const QVector<Produto> alto = {{QStringLiteral("Gigante"), 90, 3, false, 0},
                                   {QStringLiteral("Serraria"), 25, 3.0, false, 0}};
    const QVector<double> w = sortimentar(t, 30, 20, alto, 0.1);
    QCOMPARE(w[0], 0.0);
    // The stem is at most 36 cm thick, so the 90 cm product never fits. Serraria getting its full
    // volume shows that the failed attempt did not move the starting point.
    QCOMPARE(w[1], serraria);
    Afilamento nao = t;
    nao.ok = false;
    QCOMPARE(sortimentar(nao, 30, 20, lista, 0.1), (QVector<double>{0, 0}));
  }
};

QTEST_GUILESS_MAIN(TstCubagem)
#include "tst_cubagem.moc"
