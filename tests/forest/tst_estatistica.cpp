// Sampling statistics: Student t against scipy, plots needed against the plain scan, simple and
// stratified sampling against numpy, and the worked examples.
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <numeric>

#include "forest/Estatistica.h"
#include "tests/common/RunTool.h"

using namespace Inventario;

namespace {
// Passes the code to Python with entrada on its standard input and parses what it prints as JSON.
// A failed run logs a warning and goes on; the comparisons then meet missing values, so the test
// fails rather than being skipped.
QJsonDocument oraculo(const QString& codigo, const QByteArray& entrada = {}) {
  const RunTool::Result r = RunTool::python(codigo, {}, entrada);
  if (!r.started || r.exitCode != 0) qWarning("oráculo falhou: %s", r.err.constData());
  return QJsonDocument::fromJson(r.out);
}

// The search of the plain rule: every n from 2 up.
int necessariasPorVarredura(double cv, double N, double E, double prob, int atual) {
  // Without variation or without an error target there is nothing to solve. The answer is the
  // number of plots already measured, but at least 2, the fewest that give a variance.
  if (cv <= 0 || E <= 0) return std::max(atual, 2);
  for (int n = 2; n <= 99999; ++n) {
    // t depends on n through its degrees of freedom, so the requirement has to be met by the same
    // n that produced it. For cv 20, error 10 and 90 %, n = 12 requires 12.90 and fails, while n =
    // 13 requires 12.71 and is the answer.
    const double t = tStudent(prob, n - 1);
    const double n0 = t * t * cv * cv / (E * E);
    // The finite form applies once the sample would exceed 2 % of the population. With N = 100 the
    // case above drops to 12, where the requirement is 1290.1 / (100 + 12.9), about 11.43.
    const double req =
        (N > 0 && n0 / N > 0.02) ? t * t * cv * cv / (E * E + t * t * cv * cv / N) : n0;
    if (n >= req - 1e-9) return n;
  }
  // Reached when no n up to 99,999 suffices; 100,000 is the ceiling the tested function has to
  // return too.
  return 100000;
}

// The tolerance is relative for large values but never smaller than rel itself. Below 1 it acts as
// an absolute limit, so values near zero do not fail on rounding.
bool perto(double a, double b, double rel) {
  return std::fabs(a - b) <= rel * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}
}  // namespace

class TstEstatistica : public QObject {
  Q_OBJECT
 private slots:
  void tContraScipy() {
    QList<int> nus;
    for (int i = 1; i <= 200; ++i) nus << i;
    nus << 1000;
    const QList<double> probs = {80, 90, 95, 99};
    // scipy 1.10's t.ppf is off by a few 1e-9 for some ν: two Newton steps on t.sf refine it.
    const QJsonDocument d =
        oraculo(QStringLiteral("import json\nfrom scipy.stats import t\n"
                               "out=[]\n"
                               "for p in (80,90,95,99):\n"
                               "  a=(1-p/100)/2\n"
                               "  for nu in list(range(1,201))+[1000]:\n"
                               "    x=t.ppf(1-a,nu)\n"
                               "    for _ in range(2): x=x-(t.sf(x,nu)-a)/(-t.pdf(x,nu))\n"
                               "    out.append(x)\n"
                               "print(json.dumps(out))\n"));
    const QJsonArray arr = d.array();
    // Four probabilities times 201 degrees of freedom make 804 values. The size is checked first
    // because reading past the end of a QJsonArray yields 0 instead of an error.
    QCOMPARE(arr.size(), probs.size() * nus.size());
    int k = 0;
    for (double p : probs)
      for (int nu : nus) {
        // The running index relies on the script using the same nesting: probabilities outside,
        // degrees of freedom inside.
        const double esperado = arr.at(k++).toDouble();
        const double obtido = tStudent(p, nu);
        if (std::fabs(obtido - esperado) > 1e-9 * esperado)
          QFAIL(qPrintable(QStringLiteral("p %1 ν %2: %3 ≠ %4")
                               .arg(p)
                               .arg(nu)
                               .arg(obtido, 0, 'g', 17)
                               .arg(esperado, 0, 'g', 17)));
      }
  }

  void tValores_data() {
    QTest::addColumn<double>("prob");
    QTest::addColumn<int>("gl");
    QTest::addColumn<double>("t");
    // The probability is two-sided: 95 leaves 2.5 % in either tail, which gives 2.228 for 10
    // degrees of freedom.
    QTest::newRow("95/10") << 95.0 << 10 << 2.228139;
    QTest::newRow("95/1") << 95.0 << 1 << 12.706205;
    // Zero degrees of freedom are treated as one instead of failing.
    QTest::newRow("95/0 como 1") << 95.0 << 0 << 12.706205;
    QTest::newRow("90/1") << 90.0 << 1 << 6.313752;
    QTest::newRow("90/9") << 90.0 << 9 << 1.833113;
    QTest::newRow("90/1000") << 90.0 << 1000 << 1.646379;
  }
  void tValores() {
    QFETCH(double, prob);
    QFETCH(int, gl);
    QFETCH(double, t);
    // The table has six decimals, so half a unit of the last one is the widest difference allowed.
    QVERIFY(std::fabs(tStudent(prob, gl) - t) < 5e-7);
  }

  void tExtremos() {
    // At 100 % the exact t is infinite, so the test asks for nothing more than a very large value.
    // Zero and negative probabilities have to end near 0.
    QVERIFY(tStudent(100, 5) > 999.0);
    QVERIFY(tStudent(0, 5) < 1e-6);
    QVERIFY(tStudent(-5, 5) < 1e-6);
  }

  void necessarias_data() {
    QTest::addColumn<double>("cv");
    QTest::addColumn<double>("N");
    QTest::addColumn<double>("erro");
    QTest::addColumn<double>("prob");
    QTest::addColumn<int>("atual");
    QTest::addColumn<int>("esperado");
    QTest::newRow("cv 20, 10 %, 90 %") << 20.0 << 0.0 << 10.0 << 90.0 << 5 << 13;
    QTest::newRow("N = 100") << 20.0 << 100.0 << 10.0 << 90.0 << 5 << 12;
    // A close call: n = 37 requires about 37.02 and just misses, so 38 is the first to pass.
    QTest::newRow("cv 30, 95 %") << 30.0 << 0.0 << 10.0 << 95.0 << 5 << 38;
    QTest::newRow("cv 0") << 0.0 << 0.0 << 10.0 << 90.0 << 7 << 7;
    // With no variation the current count is returned, but a single plot is raised to 2.
    QTest::newRow("cv 0, atual 1") << 0.0 << 0.0 << 10.0 << 90.0 << 1 << 2;
    QTest::newRow("erro 0") << 20.0 << 0.0 << 0.0 << 90.0 << 0 << 2;
    // The formula asks for more than four million plots here, so the result stops at the ceiling.
    QTest::newRow("no teto") << 400.0 << 0.0 << 0.5 << 99.0 << 3 << 100000;
  }
  void necessarias() {
    QFETCH(double, cv);
    QFETCH(double, N);
    QFETCH(double, erro);
    QFETCH(double, prob);
    QFETCH(int, atual);
    QFETCH(int, esperado);
    QCOMPARE(parcelasNecessarias(cv, N, erro, prob, atual), esperado);
  }

  void necessariasIgualVarredura() {
    // The fixed seed gives the same 300 cases in every run, so a reported failure can be repeated.
    QRandomGenerator g(24);
    for (int i = 0; i < 300; ++i) {
      const double cv = g.bounded(60.0) + 0.5;
      const double E = g.bounded(17.0) + 3;
      const double probs[] = {80, 90, 95, 99};
      const double prob = probs[g.bounded(4)];
      // Populations around the switch between the two forms of the requirement, and none.
      const double N = g.bounded(3) == 0 ? 0.0 : std::pow(10.0, g.bounded(4.0) + 0.5);
      const int esperado = necessariasPorVarredura(cv, N, E, prob, 2);
      if (parcelasNecessarias(cv, N, E, prob, 2) != esperado)
        QFAIL(qPrintable(QStringLiteral("cv %1 N %2 E %3 p %4").arg(cv).arg(N).arg(E).arg(prob)));
    }
  }

  void exemplos_data() {
    QTest::addColumn<double>("N");
    QTest::addColumn<double>("erroPadrao");
    QTest::addColumn<double>("erroPct");
    QTest::addColumn<int>("necessarias");
    // The deviations −5, 15, 5 and −15 square to 500, and 500 / 3 is the variance 166.667. The
    // standard error is 12.910 / 2 = 6.455, and 2.353 × 6.455 / 105 gives 14.468 %.
    QTest::newRow("infinita") << 0.0 << 6.455 << 14.468 << 7;
    // Four plots out of 50 are 8 % of the population, so the standard error shrinks by √(1 −
    // 0.08): 6.455 becomes 6.191.
    QTest::newRow("N 50") << 50.0 << 6.191 << 13.877 << 6;
  }
  void exemplos() {
    QFETCH(double, N);
    QFETCH(double, erroPadrao);
    QFETCH(double, erroPct);
    QFETCH(int, necessarias);
    const Estatistica e = estatistica({100, 120, 110, 90}, N, 10, 90);
    QCOMPARE(e.n, 4);
    QCOMPARE(e.nPossiveis, N);
    QCOMPARE(e.media, 105.0);
    QVERIFY(std::fabs(e.variancia - 166.667) < 1e-3);
    QVERIFY(std::fabs(e.desvio - 12.910) < 1e-3);
    QVERIFY(std::fabs(e.cv - 12.295) < 1e-3);
    QVERIFY(std::fabs(e.erroPadrao - erroPadrao) < 1e-3);
    QVERIFY(std::fabs(e.t - 2.353363) < 1e-6);
    QVERIFY(std::fabs(e.erroPct - erroPct) < 1e-3);
    QCOMPARE(e.necessarias, necessarias);
    // Four plots fall short of the 7 or 6 required, and the error lies above the 10 % asked for.
    QVERIFY(!e.suficiente);
    // The absolute error and the interval are listed for the infinite population alone, since the
    // finite correction changes them.
    if (N == 0) {
      QVERIFY(std::fabs(e.erroAbs - 15.191) < 1e-3);
      QVERIFY(std::fabs(e.icMin - 89.809) < 1e-3);
      QVERIFY(std::fabs(e.icMax - 120.191) < 1e-3);
    }
  }

  void casosLimite() {
    Estatistica e = estatistica({}, 33, 10, 90);
    QCOMPARE(e.n, 0);
    QCOMPARE(e.necessarias, 0);
    QCOMPARE(e.nPossiveis, 33.0);
    QVERIFY(!e.suficiente);
    // A single plot has a mean but no variance. Deviation and t stay 0, and two plots are reported
    // as needed.
    e = estatistica({42}, 0, 10, 90);
    QCOMPARE(e.media, 42.0);
    QCOMPARE(e.necessarias, 2);
    QCOMPARE(e.desvio, 0.0);
    QCOMPARE(e.t, 0.0);
    QVERIFY(!e.suficiente);
    // Identical values give no variation: the interval closes on the mean, and the three plots
    // measured are enough.
    e = estatistica({7, 7, 7}, 0, 10, 90);
    QCOMPARE(e.variancia, 0.0);
    QCOMPARE(e.cv, 0.0);
    QCOMPARE(e.erroPct, 0.0);
    QCOMPARE(e.icMin, 7.0);
    QCOMPARE(e.icMax, 7.0);
    QCOMPARE(e.necessarias, 3);
    QVERIFY(e.suficiente);
    e = estatistica({-1, 1}, 0, 10, 90);  // mean exactly 0
    // Percentages of a mean of 0 would divide by zero, so both are reported as 0.
    QCOMPARE(e.cv, 0.0);
    QCOMPARE(e.erroPct, 0.0);
    QVERIFY(e.suficiente);
    // Three plots from a population of 2 would make the correction 1 − 3/2 negative. It is held at
    // 0, which avoids the square root of a negative number.
    e = estatistica({1, 2, 3}, 2, 10, 90);  // more plots than the population
    QCOMPARE(e.erroPadrao, 0.0);
    const Estatistica inf = estatistica({1, 2, 3}, 0, 10, 90);
    // 3 of 150 is exactly 2 %, and the finite correction starts above that share.
    QCOMPARE(estatistica({1, 2, 3}, 150, 10, 90).erroPadrao, inf.erroPadrao);  // 2 %: infinite
  }

  void estratificadaContraNumpy() {
    QRandomGenerator g(7);
    QJsonArray casos;
    QVector<QVector<QVector<double>>> todos;
    QVector<QVector<double>> areas;
    for (int c = 0; c < 25; ++c) {
      const int k = 1 + g.bounded(5);
      QVector<QVector<double>> est;
      QVector<double> ar;
      QJsonArray je, ja;
      for (int s = 0; s < k; ++s) {
        QVector<double> v;
        QJsonArray jv;
        // At least two plots per stratum, because the variance divides by n − 1 and one plot would
        // turn the comparison into a case without an error.
        const int n = 2 + g.bounded(8);
        for (int i = 0; i < n; ++i) {
          v << 80 + g.bounded(200.0);
          jv.append(v.last());
        }
        est << v;
        ar << 1 + g.bounded(60.0);
        je.append(jv);
        ja.append(ar.last());
      }
      todos << est;
      areas << ar;
      casos.append(QJsonArray{je, ja});
    }
    // The script turns hectares into possible plots, 10,000 / 400 = 25 per hectare, and weights
    // the strata by them. Finite correction is applied per stratum once more than 2 % is sampled,
    // and degrees of freedom add up as n − 1. The 0.95 quantile is the two-sided 90 % passed to
    // the tested function.
    const QJsonDocument d = oraculo(
        QStringLiteral("import json,sys\nimport numpy as np\nfrom scipy.stats import t as T\n"
                       "out=[]\n"
                       "for est,areas in json.load(sys.stdin):\n"
                       "  Nk=np.array(areas)*10000/400.0; N=Nk.sum(); W=Nk/N\n"
                       "  m=sum(W[i]*np.mean(v) for i,v in enumerate(est))\n"
                       "  var=0.0; gl=0\n"
                       "  for i,v in enumerate(est):\n"
                       "    v=np.array(v); q=1-len(v)/Nk[i]; term=np.var(v,ddof=1)*W[i]**2/len(v)\n"
                       "    if q<0.98: term*=max(q,0)\n"
                       "    var+=term; gl+=len(v)-1\n"
                       "  ep=np.sqrt(var); tt=T.ppf(0.95,gl)\n"
                       "  out.append([m,ep,tt*ep/m*100,sum(len(v) for v in est)])\n"
                       "print(json.dumps(out))\n"),
        QJsonDocument(casos).toJson());
    for (int c = 0; c < todos.size(); ++c) {
      const EstatisticaEstratificada r = estratificada(todos[c], areas[c], 400, 90);
      const QJsonArray o = d.array().at(c).toArray();
      QVERIFY(r.ok);
      QVERIFY(perto(r.media, o.at(0).toDouble(), 1e-9));
      QVERIFY(perto(r.erroPadrao, o.at(1).toDouble(), 1e-9));
      // Looser than the two checks before it, because this value contains scipy's t, which is not
      // refined here by extra Newton steps.
      QVERIFY(perto(r.erroPct, o.at(2).toDouble(), 1e-8));
      QCOMPARE(r.n, o.at(3).toInt());
    }
    // Simple random sampling against numpy as well.
    QVector<double> v;
    QJsonArray jv;
    for (int i = 0; i < 30; ++i) {
      v << 50 + g.bounded(300.0);
      jv.append(v.last());
    }
    const QJsonArray s =
        oraculo(
            QStringLiteral(
                "import json,sys\nimport numpy as np\n"
                "v=np.array(json.load(sys.stdin)); m=v.mean(); s=v.std(ddof=1); f=1-len(v)/900.0\n"
                "print(json.dumps([m,v.var(ddof=1),s,s/m*100,np.sqrt(f)*s/np.sqrt(len(v))]))\n"),
            QJsonDocument(jv).toJson())
            .array();
    // 30 plots out of 900 are 3.3 %, above the 2 % limit, so the script's correction factor has to
    // appear in the standard error as well.
    const Estatistica e = estatistica(v, 900, 10, 90);
    QVERIFY(perto(e.media, s.at(0).toDouble(), 1e-9));
    QVERIFY(perto(e.variancia, s.at(1).toDouble(), 1e-9));
    QVERIFY(perto(e.desvio, s.at(2).toDouble(), 1e-9));
    QVERIFY(perto(e.cv, s.at(3).toDouble(), 1e-9));
    QVERIFY(perto(e.erroPadrao, s.at(4).toDouble(), 1e-9));
  }

  // The plots the stratified mean needs, spread by area: scipy's t over every n in turn.
  void necessariasEstratificada_data() {
    QTest::addColumn<QVector<QVector<double>>>("estratos");
    QTest::addColumn<QVector<double>>("areas");
    QTest::addColumn<double>("erro");
    QTest::addColumn<double>("prob");
    QTest::addColumn<QVector<int>>("partes");
    const QVector<QVector<double>> dois = {{100, 140, 120, 90}, {200, 260, 180, 240}};
    QTest::newRow("10% at 90%") << dois << QVector<double>{20, 30} << 10.0 << 90.0
                                << QVector<int>{5, 7};
    QTest::newRow("5% at 95%") << dois << QVector<double>{20, 30} << 5.0 << 95.0
                               << QVector<int>{20, 30};
    // Six plots were measured, and sharing them 20 to 30 by area gives 2.4 and 3.6. The expected 3
    // and 4 are those shares rounded up, so the total of 7 may exceed the count that was split.
    QTest::newRow("already met: the plots measured")
        << QVector<QVector<double>>{{200, 202, 201}, {300, 301, 299}} << QVector<double>{20, 30}
        << 10.0 << 90.0 << QVector<int>{3, 4};
    QTest::newRow("three strata") << QVector<QVector<double>>{{120, 60}, {90, 200}, {150, 40}}
                                  << QVector<double>{5, 12, 3} << 10.0 << 90.0
                                  << QVector<int>{20, 47, 12};
    // One plot gives its stratum no variance, so no requirement can be computed: the list is empty
    // and the total 0.
    QTest::newRow("a stratum of one plot")
        << QVector<QVector<double>>{{120, 60}, {90}} << QVector<double>{5, 12} << 10.0 << 90.0
        << QVector<int>{};
  }
  void necessariasEstratificada() {
    QFETCH(QVector<QVector<double>>, estratos);
    QFETCH(QVector<double>, areas);
    QFETCH(double, erro);
    QFETCH(double, prob);
    QFETCH(QVector<int>, partes);
    // Starts with a stray value to prove that the function replaces the list, including in the
    // case where it has nothing to put there.
    QVector<int> lidas{99};
    // The namespace is needed because this slot has the same name and would be found first.
    const int n = Inventario::necessariasEstratificada(estratos, areas, 400, erro, prob, &lidas);
    QCOMPARE(lidas, partes);
    QCOMPARE(n, std::accumulate(partes.begin(), partes.end(), 0));
  }

  void estratificadaLimites() {
    // A stratum with one plot: mean and n, no error.
    EstatisticaEstratificada r = estratificada({{100, 110}, {90}}, {10, 10}, 400, 90);
    QVERIFY(!r.ok);
    QCOMPARE(r.n, 3);
    // Equal areas weigh one half each. The mean and the count are still delivered although ok is
    // false, so both can be shown without an error.
    QCOMPARE(r.media, 0.5 * 105 + 0.5 * 90);
    QCOMPARE(r.erroPct, 0.0);
    // A stratum without plots takes no weight.
    r = estratificada({{100, 110}, {}}, {10, 1000}, 400, 90);
    // The 1,000 ha without plots are left out of the total area. Counting them would push the mean
    // far below 105.
    QVERIFY(r.ok);
    QCOMPARE(r.media, 105.0);
    // The mean is −2.5, which gives no usable percentage error, so the result is not ok while n is
    // still reported.
    r = estratificada({{-10, 5}}, {10}, 400, 90);
    QVERIFY(!r.ok);
    QCOMPARE(r.n, 2);
    r = estratificada({}, {}, 400, 90);
    QCOMPARE(r.n, 0);
    QCOMPARE(r.media, 0.0);
  }
};

QTEST_GUILESS_MAIN(TstEstatistica)
#include "tst_estatistica.moc"
