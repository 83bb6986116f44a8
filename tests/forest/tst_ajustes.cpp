// Model fits against numpy: coefficients from numpy.linalg.solve of the same normal equations;
// fitted values, r², syx and Meyer factors from numpy.linalg.lstsq; and the fitting edge cases.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

#include "forest/Ajustes.h"
#include "forest/Cubagem.h"
#include "forest/Interno.h"
#include "tests/common/RunTool.h"

using namespace Inventario;

namespace {
// Pipes `entrada` to Python's stdin and parses its stdout. A failed run only warns here, and
// output that is not JSON gives a null document, so the caller has to check the size of the array
// before it indexes into it.
QJsonDocument oraculo(const QString& codigo, const QByteArray& entrada) {
  const RunTool::Result r = RunTool::python(codigo, {}, entrada);
  if (!r.started || r.exitCode != 0) qWarning("oráculo falhou: %s", r.err.constData());
  return QJsonDocument::fromJson(r.out);
}
// Relative tolerance whose scale is at least 1: with `rel` 1e-9, values near 2000 may differ by
// 2e-6, while values below 1 may differ by 1e-9 in absolute terms. A NaN on either side compares
// false, so it fails the test.
bool perto(double a, double b, double rel) {
  return std::fabs(a - b) <= rel * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Felled trees with sections along a known taper, with noise.
QVector<ArvoreCubada> arvoresCubadas(int n, quint32 semente) {
  // A fixed seed gives the same trees on each run, so a failure can be repeated.
  QRandomGenerator g(semente);
  QVector<ArvoreCubada> out;
  for (int i = 0; i < n; ++i) {
    ArvoreCubada a;
    a.id = QString::number(i);
    a.material = QStringLiteral("E1");
    // Trees of even index carry circumferences and the others diameters, so the fits are checked
    // on both kinds in one set.
    a.circ = i % 2 == 0;
    // Heights start at 15 m, above the last section at 12 m, so each tree gets all nine sections.
    const double dap = 12 + g.bounded(20.0), H = 15 + g.bounded(15.0);
    a.ht = H;
    for (double h : {0.1, 0.7, 1.3, 2.0, 4.0, 6.0, 8.0, 10.0, 12.0}) {
      if (h >= H) break;
      // The curve runs from 1.2 times `dap` at the ground to zero at the tip: with r = 1, 1.2 -
      // 1.1 + 0.3 - 0.4 = 0. The noise stays within 2 % either way.
      const double r = h / H;
      const double d =
          dap * (1.2 - 1.1 * r + 0.3 * r * r - 0.4 * r * r * r) * (1 + (g.bounded(0.04) - 0.02));
      a.secoes.append({h, a.circ ? d * 3.141592653589793 : d, 3 + g.bounded(5.0)});
    }
    out.append(a);
  }
  return out;
}

// Answers one object per case in the order received, which is why the test can find each
// regression by its index. `pred` comes from the lstsq solution, not from the normal equations.
const char kOraculoOls[] =
    "import json,sys\nimport numpy as np\n"
    "out=[]\n"
    "for caso in json.load(sys.stdin):\n"
    "  X=np.array(caso['X']); y=np.array(caso['y'])\n"
    "  b=np.linalg.solve(X.T@X, X.T@y)\n"
    "  bl,_,_,_=np.linalg.lstsq(X,y,rcond=None)\n"
    "  out.append({'b':list(b),'bl':list(bl),'pred':list(X@bl)})\n"
    "print(json.dumps(out))\n";

QJsonObject caso(const QVector<QVector<double>>& X, const QVector<double>& y) {
  QJsonArray jx, jy;
  for (const auto& r : X) {
    QJsonArray l;
    for (double v : r) l.append(v);
    jx.append(l);
  }
  for (double v : y) jy.append(v);
  return QJsonObject{{QStringLiteral("X"), jx}, {QStringLiteral("y"), jy}};
}

struct Estat {
  double r2, syx, sse;
};
// Here `p` is the number of coefficients, and syx is a percentage of the observed mean. For obs 1,
// 2, 3, pred 1, 2, 4 and p = 1: mean 2, sse 1, sst 2, so r2 is 0.5 and syx is sqrt(1/2)/2*100 =
// 35.4. It needs more observations than `p`, and observations that are not all equal.
Estat estat(const QVector<double>& obs, const QVector<double>& pred, int p) {
  double m = 0;
  for (double v : obs) m += v;
  m /= obs.size();
  double sse = 0, sst = 0;
  for (int i = 0; i < obs.size(); ++i) {
    sse += (obs[i] - pred[i]) * (obs[i] - pred[i]);
    sst += (obs[i] - m) * (obs[i] - m);
  }
  return {1 - sse / sst, std::sqrt(sse / (obs.size() - p)) / m * 100, sse};
}
}  // namespace

class TstAjustes : public QObject {
  Q_OBJECT
 private slots:
  // Builds six regressions, sends them to numpy in one run and compares each fit with its answer.
  // The position is the link: 0 to 3 are the height models by `tipo`, 4 is the volume equation, 5
  // the taper.
  void contraNumpy() {
    QRandomGenerator g(3);
    Pares pares;
    for (int i = 0; i < 80; ++i) {
      const double d = 8 + g.bounded(30.0);
      // At d = 18 the height before noise is 1.3 + 30*exp(-0.5), about 19.5 m.
      pares.append({d, 1.3 + 30 * std::exp(-9.0 / d) * (1 + g.bounded(0.2) - 0.1)});
    }
    const QVector<ArvoreCubada> cub = arvoresCubadas(12, 5);
    // The regressions as the engine builds them.
    QJsonArray casos;
    QVector<QVector<QVector<double>>> Xs;
    QVector<QVector<double>> ys;
    for (int tipo = 0; tipo < 4; ++tipo) {
      QVector<QVector<double>> X;
      QVector<double> y;
      for (const auto& pr : pares) {
        const double d = pr.first;
        // Type 0 is ln h on 1/d, type 1 is h on ln d, type 2 is ln h on ln d, and type 3 is h on d
        // and d². The order has to match that of the vector from `ajustarHipsometricos`.
        if (tipo == 0)
          X.append({1, 1 / d});
        else if (tipo == 3)
          X.append({1, d, d * d});
        else
          X.append({1, std::log(d)});
        y.append(tipo == 0 || tipo == 2 ? std::log(pr.second) : pr.second);
      }
      Xs << X;
      ys << y;
    }
    {  // Schumacher-Hall on the scaled trees
      QVector<QVector<double>> X;
      QVector<double> y;
      for (const ArvoreCubada& a : cub) {
        const ResultadoCubagem r = cubar(a);
        X.append({1, std::log(r.dap), std::log(r.ht)});
        y.append(std::log(r.vcc));
      }
      Xs << X;
      ys << y;
    }
    {  // taper rows
      QVector<QVector<double>> X;
      QVector<double> y;
      for (const ArvoreCubada& a : cub) {
        const double dap = a.dap();
        for (const Secao& s : a.secoes) {
          const double r = s.h / a.ht;
          X.append({1, r, r * r, r * r * r, r * r * r * r, std::pow(r, 5)});
          // Both sides of the row are relative, height over total height and diameter over `dap`,
          // so a section given as a circumference is divided by pi first.
          y.append((a.circ ? s.med / 3.141592653589793 : s.med) / dap);
        }
        // One extra row per tree pins the tip: at r = 1 all powers are 1 and the diameter is 0.
        // Twelve trees of nine sections make 120 rows.
        X.append({1, 1, 1, 1, 1, 1});
        y.append(0);
      }
      Xs << X;
      ys << y;
    }
    for (int i = 0; i < Xs.size(); ++i) casos.append(caso(Xs[i], ys[i]));
    const QJsonArray o = oraculo(QLatin1String(kOraculoOls), QJsonDocument(casos).toJson()).array();
    // Has to come before the comparisons: the coefficient loop runs over numpy's vector, and with
    // an empty answer it would compare nothing.
    QCOMPARE(o.size(), Xs.size());
    auto vet = [](const QJsonValue& v) {
      QVector<double> r;
      for (const QJsonValue& x : v.toArray()) r << x.toDouble();
      return r;
    };
    const QVector<AjusteHipso> hs = ajustarHipsometricos(pares);
    QCOMPARE(hs.size(), 4);
    for (int tipo = 0; tipo < 4; ++tipo) {
      const AjusteHipso& h = hs[tipo];
      QVERIFY(h.ok);
      QCOMPARE(h.n, pares.size());
      const QVector<double> b = vet(o.at(tipo)[QStringLiteral("b")]);
      for (int j = 0; j < b.size(); ++j) QVERIFY2(perto(h.b[j], b[j], 1e-9), qPrintable(h.nome()));
      // Statistics on heights from lstsq's fitted values.
      const QVector<double> pl = vet(o.at(tipo)[QStringLiteral("pred")]);
      const bool logH = tipo == 0 || tipo == 2;
      const int p = tipo == 3 ? 3 : 2;
      double meyer = 1;
      // The Meyer factor corrects the bias of going back from logarithms: exp of half the residual
      // variance in ln units. With 80 pairs and 2 coefficients the divisor is 2*78 = 156.
      if (logH) meyer = std::exp(estat(ys[tipo], pl, p).sse / (2.0 * (pl.size() - p)));
      QVERIFY(perto(h.meyer, meyer, 1e-9));
      QVector<double> obs, pred;
      for (int i = 0; i < pares.size(); ++i) {
        obs << pares[i].second;
        double v = logH ? std::exp(pl[i]) * meyer : pl[i];
        // The models fitted on h itself can fall below breast height, so their prediction is held
        // at 1.3 m; the logarithmic ones are compared without this floor.
        if (!logH && v < 1.3) v = 1.3;
        pred << v;
        QVERIFY(perto(h.altura(pares[i].first), v, 1e-9));
      }
      // r2 and syx are taken on heights in metres, after the logarithm is undone, so that the four
      // models can be compared with each other.
      const Estat e = estat(obs, pred, p);
      QVERIFY(perto(h.r2, e.r2, 1e-9));
      QVERIFY(perto(h.syx, e.syx, 1e-9));
    }
    const EquacaoVolume sh = ajustarSchumacherHall(cub, false);
    QVERIFY(!sh.fatorDeForma);
    QCOMPARE(sh.n, 12);
    const QVector<double> bsh = vet(o.at(4)[QStringLiteral("b")]);
    QVERIFY(perto(sh.b0, bsh[0], 1e-9) && perto(sh.b1, bsh[1], 1e-9) && perto(sh.b2, bsh[2], 1e-9));
    const QVector<double> psh = vet(o.at(4)[QStringLiteral("pred")]);
    const double meyerSh = std::exp(estat(ys[4], psh, 3).sse / (2.0 * (psh.size() - 3)));
    QVERIFY(perto(sh.meyer, meyerSh, 1e-9));
    QVector<double> vobs, vpred;
    for (int i = 0; i < cub.size(); ++i) {
      vobs << cubar(cub[i]).vcc;
      vpred << std::exp(psh[i]) * meyerSh;
    }
    const Estat ev = estat(vobs, vpred, 3);
    QVERIFY(perto(sh.r2, ev.r2, 1e-9));
    QVERIFY(perto(sh.syx, ev.syx, 1e-9));
    const Afilamento af = ajustarAfilamento(cub);
    QVERIFY(af.ok);
    QCOMPARE(af.n, 12);
    // Powers of r up to the fifth are nearly collinear, and forming the normal equations squares
    // the condition number. The reference is therefore lstsq, with a looser absolute tolerance of
    // 1e-6.
    const QVector<double> baf = vet(o.at(5)[QStringLiteral("bl")]);
    for (int j = 0; j < 6; ++j) QVERIFY(std::fabs(af.b[j] - baf[j]) < 1e-6);
    const Estat et = estat(ys[5], vet(o.at(5)[QStringLiteral("pred")]), 6);
    QVERIFY(std::fabs(af.r2 - et.r2) < 1e-6);
    QVERIFY(std::fabs(af.syx - et.syx) < 1e-6);
  }

  // A refused system returns false and leaves `b` as it was, which the preset 9 reveals. A system
  // with rows but no columns succeeds and empties `b`.
  void minimosQuadradosLimites() {
    QVector<double> b = {9};
    QVERIFY(!minimosQuadrados({}, {}, b));
    QVERIFY(!minimosQuadrados({{1, 2}}, {3}, b));  // m < p
    QCOMPARE(b, QVector<double>{9});
    QVERIFY(minimosQuadrados({{}, {}}, {1, 2}, b));
    QVERIFY(b.isEmpty());
    b = {9};
    // The second column is twice the first, so the normal matrix is {14, 28; 28, 56} with
    // determinant 14*56 - 28*28 = 0.
    QVERIFY(!minimosQuadrados({{1, 2}, {2, 4}, {3, 6}}, {1, 2, 3}, b));  // singular
    QCOMPARE(b, QVector<double>{9});
  }

  void hipsometricos_data() {
    QTest::addColumn<QVector<double>>("daps");
    QTest::addColumn<int>("ajustados");
    // Three pairs fit no model and four fit all but the parabola. Five equal diameters leave the
    // columns proportional, and the zeros of the last row reduce its five pairs to three.
    QTest::newRow("três pares") << QVector<double>{10, 15, 20} << 0;
    QTest::newRow("quatro pares") << QVector<double>{10, 15, 20, 25} << 3;
    QTest::newRow("cinco de 20 cm") << QVector<double>{20, 20, 20, 20, 20} << 0;
    QTest::newRow("com zeros") << QVector<double>{10, 0, 15, 20, 0} << 0;
  }
  void hipsometricos() {
    QFETCH(QVector<double>, daps);
    QFETCH(int, ajustados);
    Pares p;
    int validos = 0;
    for (int i = 0; i < daps.size(); ++i) {
      p.append({daps[i], daps[i] > 0 ? 10 + daps[i] * 0.5 + (i % 2) : 12});
      if (daps[i] > 0) ++validos;
    }
    p.append({12, 0});  // a height of 0 is ignored
    const QVector<AjusteHipso> hs = ajustarHipsometricos(p);
    int ok = 0;
    for (const AjusteHipso& h : hs) {
      ok += h.ok;
      // The count of usable pairs is reported even by a model that could not be fitted.
      QCOMPARE(h.n, validos);
    }
    QCOMPARE(ok, ajustados);
    QCOMPARE(hs[3].ok, false);
    // With nothing fitted the answer is a blank result with n 0, not one of the failed fits, whose
    // n would be `validos`.
    const AjusteHipso m = melhorHipsometrico(p);
    if (ajustados == 0) {
      QVERIFY(!m.ok);
      QCOMPARE(m.n, 0);
      QCOMPARE(m.tipo, static_cast<qint32>(AjusteHipso::Curtis));
    }
  }

  void modeloExatoEscolhido() {
    // Heights exactly linear in ln DAP: Henricksen fits with syx 0 and is the one chosen.
    Pares p;
    for (double d : {10.0, 14.0, 18.0, 25.0, 31.0, 40.0}) p.append({d, 2 + 5 * std::log(d)});
    const AjusteHipso m = melhorHipsometrico(p);
    QVERIFY(m.ok);
    QCOMPARE(m.tipo, static_cast<qint32>(AjusteHipso::Henricksen));
  }

  // Five usable trees are the least for a regression here. With four or none the equation falls
  // back to a form factor, 0.45, and `n` still tells how many trees there were.
  void schumacherPoucas() {
    QVector<ArvoreCubada> cub = arvoresCubadas(4, 9);
    EquacaoVolume e = ajustarSchumacherHall(cub, false);
    QVERIFY(e.fatorDeForma);
    QCOMPARE(e.n, 4);
    QCOMPARE(e.fator, 0.45);
    QCOMPARE(e.nome, QStringLiteral("Schumacher-Hall — cubagem"));
    cub = arvoresCubadas(5, 9);
    QVERIFY(!ajustarSchumacherHall(cub, false).fatorDeForma);
    QVERIFY(ajustarSchumacherHall({}, true).fatorDeForma);
    // A tree with two measured sections is not usable for the volume fit.
    ArvoreCubada curta = cub[0];
    curta.secoes.resize(2);
    cub[0] = curta;
    QCOMPARE(ajustarSchumacherHall(cub, false).n, 4);
  }

  void afilamentoLinhas() {
    QVector<ArvoreCubada> cub;
    for (int i = 0; i < 3; ++i) {
      ArvoreCubada a;
      a.circ = false;
      a.ht = 20 + i;
      a.secoes = {{0.5, 30.0 + i, 0}, {1.3, 28.0 + i, 0}, {5.0 + i, 20, 0}};
      cub << a;
    }
    QVERIFY(ajustarAfilamento(cub).n == 3);
    QVERIFY(ajustarAfilamento(cub).ok);  // 9 + 3 rows
    // Two sections and the tip row per tree make 9 rows, too few for the fit. `n` still counts the
    // three trees, but no coefficients are left behind.
    for (ArvoreCubada& a : cub) a.secoes.removeLast();
    const Afilamento t = ajustarAfilamento(cub);
    QVERIFY(!t.ok);
    QCOMPARE(t.n, 3);
    QVERIFY(t.b.isEmpty());
  }

  void crescimentoESitio_data() {
    QTest::addColumn<QVector<double>>("idades");
    QTest::addColumn<QVector<double>>("valores");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("n");
    QTest::newRow("duas idades") << QVector<double>{4, 7} << QVector<double>{100, 220} << true << 2;
    // Ages 5.0 and 5.04 count as a single age, so no curve can be fitted, while 5.0 and 5.1 are
    // two. `n` counts pairs, not distinct ages, and is 2 in both rows.
    QTest::newRow("mesma chave") << QVector<double>{5.0, 5.04} << QVector<double>{100, 120} << false
                                 << 2;
    QTest::newRow("5.0 e 5.1") << QVector<double>{5.0, 5.1} << QVector<double>{100, 120} << true
                               << 2;
    QTest::newRow("decrescente") << QVector<double>{4, 7} << QVector<double>{220, 100} << false
                                 << 2;
    // A pair with a zero age or a zero value is dropped; only (7, 220) remains.
    QTest::newRow("zeros fora") << QVector<double>{0, 4, 7} << QVector<double>{50, 0, 220} << false
                                << 1;
  }
  void crescimentoESitio() {
    QFETCH(QVector<double>, idades);
    QFETCH(QVector<double>, valores);
    QFETCH(bool, ok);
    QFETCH(int, n);
    Pares p;
    for (int i = 0; i < idades.size(); ++i) p.append({idades[i], valores[i]});
    const Crescimento c = ajustarCrescimento(p);
    QCOMPARE(c.ok, ok);
    QCOMPARE(c.n, n);
    QCOMPARE(ajustarSitio(p).ok, ok);
    // A falling curve is refused, yet its coefficients and r2 stay filled in: `ok` has to be read
    // before them.
    if (QTest::currentDataTag() == QLatin1String("decrescente")) {
      QVERIFY(c.b1 > 0);
      QVERIFY(c.r2 != 0);
    }
  }
};

QTEST_GUILESS_MAIN(TstAjustes)
#include "tst_ajustes.moc"
