// The processing run: a three-stand inventory against a numpy script of the same rules (plot
// sums, height models, summaries, statistics, stratified estimate, growth and site), the
// warning order, ages and the plot edge cases.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

#include "forest/Processamento.h"
#include "tests/common/RunTool.h"

using namespace Inventario;

namespace {
// Turns diameters into the circumferences that the default configuration expects, and serves in
// the basal area formulas.
constexpr double kPi = 3.141592653589793;

// The tolerance is relative for large values and absolute below 1: around 200 it allows 2e-7,
// around 0.001 it allows 1e-9. A NaN on one side only fails, because comparing with NaN is false.
bool perto(double a, double b, double rel = 1e-9) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::fabs(a - b) <= rel * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Ten plots of 18 rows each, in three stands that take different routes: A and B have their own
// height models and share a volume equation, C has neither. The three planting texts cover a full
// date, a year alone and a month with a year.
Entrada tresTalhoes() {
  Entrada e;
  // The script holds this same 400 as a constant, along with the error, probability and form
  // factor it assumes. The configuration is not sent to it, so a change here needs the same change
  // there.
  e.cfg.area = 400;
  e.dataReferencia = QDate(2024, 1, 15);
  const struct {
    const char* nome;
    const char* material;
    double area;
    const char* plantio;
    int parcelas;
  } talhoes[] = {{"A", "E1", 25.5, "15/03/2016", 4},
                 {"B", "E1", 12.0, "2019", 3},
                 {"C", "E2", 40.0, "05/2017", 3}};
  // The fixed seed makes each run build the same inventory. Draws are taken in loop order, and the
  // one for height only when a height is measured, so changing a condition below shifts the
  // numbers that follow.
  QRandomGenerator g(11);
  int np = 0;
  for (const auto& t : talhoes) {
    Estrato s;
    s.nome = QString::fromUtf8(t.nome);
    s.material = QString::fromUtf8(t.material);
    s.especie = QStringLiteral("Eucalyptus");
    s.area = t.area;
    s.plantio = QString::fromUtf8(t.plantio);
    e.estratos.append(s);
    for (int k = 0; k < t.parcelas; ++k) {
      Parcela p;
      p.nome = QStringLiteral("P-%1").arg(++np);
      p.talhao = s.nome;
      // The second plot of each stand lies on a 35 % slope, which shrinks its horizontal area to
      // 400 / √(1 + 0.35²), about 377.5 m².
      p.decl = k == 1 ? 35 : 0;
      p.data = QStringLiteral("%1/0%2/2023").arg(10 + k).arg(3 + k);
      for (int i = 0; i < 18; ++i) {
        Arvore a;
        // Row 5 repeats number 5 of the row before, and number 6 is skipped. With one dead and one
        // missing row, a plot has 16 living stems but 15 living trees, which tells the two counts
        // apart.
        a.num = i + 1 - (i == 5 ? 1 : 0);  // one forked tree
        a.sit = i == 5 ? Bifurcada
                       : (i == 7 ? Morta : (i == 9 ? Falha : (i == 11 ? Quebrada : Normal)));
        const double dap = 9 + g.bounded(18.0) + (s.nome == QLatin1String("C") ? 3 : 0);
        // A missing tree has no measure; the others store circumference, so the processing has to
        // divide by π again.
        a.medida = a.sit == Falha ? 0 : dap * kPi;
        // C measures few heights of its own: its model comes from the whole inventory.
        const bool mede = s.nome == QLatin1String("C") ? (i < 2 && k == 0) : (i % 3 == 0);
        if (mede && a.sit != Morta && a.sit != Falha)
          a.altura = 1.3 + 28 * std::exp(-7.0 / dap) * (1 + g.bounded(0.16) - 0.08);
        p.arvores.append(a);
      }
      e.parcelas.append(p);
    }
  }
  // A stand out of use must leave no trace in the results, neither as a summary nor in the total
  // area.
  Estrato fora;
  fora.nome = QStringLiteral("D");
  fora.usar = false;
  fora.area = 5;
  e.estratos.append(fora);
  // Volume for E1 is exp(b0 + b1·ln d + b2·ln h) times the correction in meyer. E2 has no entry,
  // so stand C goes through the form factor instead.
  EquacaoVolume sh;
  sh.fatorDeForma = false;
  sh.b0 = -9.8;
  sh.b1 = 1.9;
  sh.b2 = 0.95;
  sh.meyer = 1.01;
  e.equacoes.insert(QStringLiteral("E1"), sh);
  return e;
}

// Builds the JSON that the script reads from standard input. The keys and the order inside each
// tree array must match what the script unpacks.
QJsonObject paraOraculo(const Entrada& e) {
  QJsonArray est, par;
  for (const Estrato& s : e.estratos)
    est.append(QJsonObject{{"nome", s.nome},
                           {"material", s.material},
                           {"especie", s.especie},
                           {"area", s.area},
                           {"plantio", s.plantio},
                           {"usar", s.usar}});
  for (const Parcela& p : e.parcelas) {
    QJsonArray arv;
    // The state goes over as its number: the script takes 4 as dead, 5 as missing and 0 to 2 as
    // fit for the height model. Reordering the enum would silently change what it computes.
    for (const Arvore& a : p.arvores) arv.append(QJsonArray{a.num, a.medida, a.altura, int(a.sit)});
    par.append(QJsonObject{{"nome", p.nome},
                           {"talhao", p.talhao},
                           {"decl", p.decl},
                           {"data", p.data},
                           {"arvores", arv}});
  }
  // Only the first equation is sent, and the script applies it to material E1. The map must not be
  // empty here.
  const EquacaoVolume& sh = e.equacoes.first();
  return {{"estratos", est}, {"parcelas", par}, {"sh", QJsonArray{sh.b0, sh.b1, sh.b2, sh.meyer}}};
}

// One stand "T" of 10 ha holding the given plot.
Entrada umTalhao(Parcela p) {
  Entrada e;
  Estrato s;
  s.nome = QStringLiteral("T");
  s.area = 10;
  e.estratos << s;
  // The plot came in by value, so setting its stand leaves the caller's plot as it was; a name the
  // caller had set is replaced.
  p.talhao = s.nome;
  e.parcelas << p;
  return e;
}

// The same rules written plainly with numpy (lstsq fits, scipy t quantiles).
const char kOraculo[] = R"PY(
import json, sys, math, datetime
import numpy as np
from scipy.stats import t as T
d = json.load(sys.stdin)
PI = math.pi; AREA = 400.0; ERRO = 10.0; PROB = 90.0; FF = 0.45
def tq(p, gl):
  a = (1 - p/100)/2; x = T.ppf(1-a, gl)
  for _ in range(2): x = x - (T.sf(x, gl) - a)/(-T.pdf(x, gl))
  return x
def altura(m, dap):
  tipo, b, meyer = m
  if tipo == 0: return math.exp(b[0] + b[1]/dap)*meyer
  if tipo == 1: return max(b[0] + b[1]*math.log(dap), 1.3)
  if tipo == 2: return math.exp(b[0] + b[1]*math.log(dap))*meyer
  return max(b[0] + b[1]*dap + b[2]*dap*dap, 1.3)
def melhor(pares):
  best = None
  D = np.array([p[0] for p in pares]); H = np.array([p[1] for p in pares])
  for tipo in range(4):
    if tipo == 0: X = np.c_[np.ones_like(D), 1/D]; y = np.log(H)
    elif tipo == 3: X = np.c_[np.ones_like(D), D, D*D]; y = H
    else: X = np.c_[np.ones_like(D), np.log(D)]; y = np.log(H) if tipo == 2 else H
    p = X.shape[1]
    b = np.linalg.lstsq(X, y, rcond=None)[0]
    meyer = 1.0
    if tipo in (0, 2): meyer = math.exp(np.sum((y - X@b)**2)/(2*(len(y)-p)))
    m = (tipo, list(b), meyer)
    pred = np.array([altura(m, x) for x in D])
    syx = math.sqrt(np.sum((H-pred)**2)/(len(H)-p))/H.mean()*100
    if best is None or syx < best[0]: best = (syx, m)
  return best[1]
uso = [s for s in d['estratos'] if s['usar']]
idx = {s['nome']: s for s in uso}
grupo = lambda s: s['material'] + '|' + s['especie']
pt, pg, pglob = {}, {}, []
for p in d['parcelas']:
  if p['talhao'] not in idx: continue
  for num, med, alt, sit in p['arvores']:
    if sit in (0,1,2) and med > 0 and alt > 0:
      par = (med/PI, alt)
      pt.setdefault(p['talhao'], []).append(par); pg.setdefault(grupo(idx[p['talhao']]), []).append(par); pglob.append(par)
modelos = {}
for nome in sorted(idx):
  l = pt.get(nome, []); m = None
  if len(l) >= 6: m = melhor(l)
  if m is None and len(pg.get(grupo(idx[nome]), [])) >= 6: m = melhor(pg[grupo(idx[nome])])
  if m is None and len(pglob) >= 6: m = melhor(pglob)
  modelos[nome] = m
b0, b1, b2, meyer = d['sh']
res = []
for p in d['parcelas']:
  if p['talhao'] not in idx or not p['arvores']: continue
  s = idx[p['talhao']]
  A = AREA/math.sqrt(1 + (p['decl']/100)**2); f = 10000/A
  vivas = set(); mortas = falhas = fustes = 0; G = V = Hs = 0.0; nv = 0; pares = []
  for num, med, alt, sit in p['arvores']:
    if sit == 5: falhas += 1; continue
    if sit == 4: mortas += 1; continue
    vivas.add(num)
    if med <= 0: continue
    dap = med/PI; fustes += 1; G += PI*dap*dap/40000
    if alt > 0: h = alt
    else:
      if modelos[s['nome']] is None: continue
      h = altura(modelos[s['nome']], dap)
    pares.append((dap, h))
    if s['material'] == 'E1': v = math.exp(b0 + b1*math.log(dap) + b2*math.log(h))*meyer
    else: v = FF*PI*dap*dap/40000*h
    V += v; Hs += h; nv += 1
  pares.sort(key=lambda x: -x[0]); k = max(1, int(math.floor(A/100 + 0.5)))
  top = pares[:k]
  T_ = len(vivas) + mortas + falhas
  res.append(dict(talhao=p['talhao'], vivas=len(vivas), fustes=fustes, nha=f*len(vivas), gha=f*G, vha=f*V,
    dg=math.sqrt(G/fustes*40000/PI) if fustes else 0, hmedia=Hs/nv if nv else 0,
    hdom=sum(x[1] for x in top)/len(top) if top else 0, sobrev=100*len(vivas)/T_))
def data_plantio(t):
  import re
  m = re.match(r'^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$', t)
  if m: return datetime.date(int(m[3]), int(m[2]), int(m[1]))
  m = re.match(r'^(\d{1,2})[/.-](\d{4})$', t)
  if m: return datetime.date(int(m[2]), int(m[1]), 1)
  m = re.search(r'(\d{4})', t)
  return datetime.date(int(m[1]), 7, 1)
tal = []; estratos = []; areas = []; cres = {}; sitio = []
for s in uso:
  g = [r for r in res if r['talhao'] == s['nome']]
  datas = [datetime.datetime.strptime(p['data'], '%d/%m/%Y').date() for p in d['parcelas'] if p['talhao'] == s['nome'] and p['arvores']]
  idade = (max(datas) - data_plantio(s['plantio'])).days/365.25
  v = np.array([r['vha'] for r in g]); n = len(v)
  N = s['area']*10000/AREA; q = 1 - n/N; fpc = max(q, 0) if q < 0.98 else 1
  ep = math.sqrt(fpc)*v.std(ddof=1)/math.sqrt(n); tt = tq(PROB, n-1)
  nha = np.mean([r['nha'] for r in g]); gha = np.mean([r['gha'] for r in g]); hdom = np.mean([r['hdom'] for r in g])
  tal.append(dict(nha=nha, gha=gha, hdom=hdom, vha=v.mean(), dg=math.sqrt(gha/nha*40000/PI), idade=idade,
    ima=v.mean()/idade, ep=ep, erroPct=tt*ep/v.mean()*100, cv=v.std(ddof=1)/v.mean()*100, vtotal=v.mean()*s['area']))
  estratos.append(v); areas.append(s['area'])
  cres.setdefault(grupo(s), []).append((idade, v.mean())); sitio.append((idade, hdom))
Nk = np.array(areas)*10000/AREA; W = Nk/Nk.sum()
media = sum(W[i]*estratos[i].mean() for i in range(len(estratos)))
var = 0.0; gl = 0
for i, v in enumerate(estratos):
  term = v.var(ddof=1)*W[i]**2/len(v); q = 1 - len(v)/Nk[i]
  if q < 0.98: term *= max(q, 0)
  var += term; gl += len(v) - 1
ep = math.sqrt(var)
def inverso(pares):
  X = np.array([[1, 1/a] for a, _ in pares]); y = np.log([b for _, b in pares])
  return list(np.linalg.lstsq(X, y, rcond=None)[0])
print(json.dumps(dict(parcelas=res, talhoes=tal, estrat=[media, ep, tq(PROB, gl)*ep/media*100],
  cres={k: inverso(v) for k, v in cres.items()}, sitio=inverso(sitio))))
)PY";
}  // namespace

// The first slot compares a full run with an independent calculation; the others pin single rules
// with small inventories whose results can be worked out by hand.
class TstProcessamento : public QObject {
  Q_OBJECT
 private slots:
  // The script fits four height curves and keeps the one with the smallest relative residual
  // error. It tries the stand's own heights, then its material and species group, then the whole
  // inventory, each needing 6 pairs. Agreement to 1e-9 therefore also shows that the same curve
  // was chosen.
  void contraNumpy() {
    const Entrada e = tresTalhoes();
    const RunTool::Result r =
        RunTool::python(QString::fromUtf8(kOraculo), {}, QJsonDocument(paraOraculo(e)).toJson());
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    const Processamento p = processar(e);
    const QJsonArray op = o[QStringLiteral("parcelas")].toArray();
    // Both sides keep the plots in input order, so equal sizes let index i stand for the same plot
    // below.
    QCOMPARE(p.parcelas.size(), op.size());
    for (int i = 0; i < op.size(); ++i) {
      const QJsonObject x = op[i].toObject();
      const ResultadoParcela& rp = p.parcelas[i];
      QCOMPARE(rp.talhao, x[QStringLiteral("talhao")].toString());
      QCOMPARE(rp.vivas, x[QStringLiteral("vivas")].toInt());
      QCOMPARE(rp.fustes, x[QStringLiteral("fustes")].toInt());
      QVERIFY(perto(rp.nha, x[QStringLiteral("nha")].toDouble()));
      QVERIFY(perto(rp.gha, x[QStringLiteral("gha")].toDouble()));
      QVERIFY2(perto(rp.vha, x[QStringLiteral("vha")].toDouble()), qPrintable(rp.parcela));
      QVERIFY(perto(rp.dg, x[QStringLiteral("dg")].toDouble()));
      QVERIFY(perto(rp.hMedia, x[QStringLiteral("hmedia")].toDouble()));
      QVERIFY(perto(rp.hdom, x[QStringLiteral("hdom")].toDouble()));
      QVERIFY(perto(rp.sobrevivencia, x[QStringLiteral("sobrev")].toDouble()));
    }
    const QJsonArray ot = o[QStringLiteral("talhoes")].toArray();
    QCOMPARE(p.talhoes.size(), 3);  // D is not in use
    for (int i = 0; i < 3; ++i) {
      const QJsonObject x = ot[i].toObject();
      const ResumoTalhao& t = p.talhoes[i];
      QVERIFY(perto(t.nha, x[QStringLiteral("nha")].toDouble()));
      QVERIFY(perto(t.gha, x[QStringLiteral("gha")].toDouble()));
      QVERIFY(perto(t.hdom, x[QStringLiteral("hdom")].toDouble()));
      QVERIFY(perto(t.vha, x[QStringLiteral("vha")].toDouble()));
      // For a stand, dg comes from mean basal area over mean trees per hectare, not from averaging
      // the plots' dg. It divides by living trees, where a plot's own dg divides by stems, so
      // forked trees make the two differ.
      QVERIFY(perto(t.dg, x[QStringLiteral("dg")].toDouble()));
      QVERIFY(perto(t.idade, x[QStringLiteral("idade")].toDouble()));
      QVERIFY(perto(t.ima, x[QStringLiteral("ima")].toDouble()));
      QVERIFY(perto(t.vTotal, x[QStringLiteral("vtotal")].toDouble()));
      // The finite population correction applies only when the unsampled share is below 0.98.
      // Stand A holds 25.5 × 10000 / 400 = 637.5 possible plots and 4 were measured, a share of
      // 0.994, so its error stays uncorrected; B and C stay above the limit too.
      QVERIFY(perto(t.estatistica.erroPadrao, x[QStringLiteral("ep")].toDouble()));
      QVERIFY(perto(t.estatistica.cv, x[QStringLiteral("cv")].toDouble()));
      QVERIFY(perto(t.estatistica.erroPct, x[QStringLiteral("erroPct")].toDouble()));
      // This holds for C as well, through the model fitted to the whole inventory.
      QVERIFY(t.hipso.ok);
    }
    // Stands are weighted by area, 25.5, 12 and 40 out of 77.5, or about 0.33, 0.15 and 0.52. The
    // degrees of freedom add up to 3 + 2 + 2 = 7 for the t value in the error percentage.
    const QJsonArray oe = o[QStringLiteral("estrat")].toArray();
    QVERIFY(p.estratificada.ok);
    QVERIFY(perto(p.estratificada.media, oe[0].toDouble()));
    QVERIFY(perto(p.estratificada.erroPadrao, oe[1].toDouble()));
    QVERIFY(perto(p.estratificada.erroPct, oe[2].toDouble()));
    QCOMPARE(p.estratificada.n, 10);
    // 25.5 + 12 + 40, without the 5 ha of D.
    QVERIFY(perto(p.areaTotal, 77.5));
    QVERIFY(p.avisos.isEmpty());
    const QJsonObject oc = o[QStringLiteral("cres")].toObject();
    // Growth is grouped by material and species, so A and B share one curve. The keys come out
    // sorted, which is what makes first() the E1 group and last() the E2 group below.
    QCOMPARE(p.crescimento.keys(),
             (QList<QString>{QStringLiteral("E1|Eucalyptus"), QStringLiteral("E2|Eucalyptus")}));
    // The curve is ln V = b0 + b1 / age. With two stands in the group it runs through both points
    // exactly.
    const Crescimento& c1 = p.crescimento.first();
    QVERIFY(perto(c1.b0, oc[QStringLiteral("E1|Eucalyptus")].toArray()[0].toDouble()));
    QVERIFY(perto(c1.b1, oc[QStringLiteral("E1|Eucalyptus")].toArray()[1].toDouble()));
    QVERIFY(!p.crescimento.last().ok);  // one stand, one age
    // One site curve, ln(hdom) against 1 / age, is fitted over the three stands whatever their
    // material.
    const QJsonArray os = o[QStringLiteral("sitio")].toArray();
    QVERIFY(perto(p.sitio.b1, os[1].toDouble()));
    // The slope is compared in either case; site indices and classes are checked only when the
    // model was accepted.
    if (p.sitio.ok) {
      QStringList classes;
      for (const ResumoTalhao& t : p.talhoes) {
        // The dominant height is moved along the site curve to age 7. With b1 = −5, 20 m at age 5
        // becomes 20 · exp(−5 · (1/7 − 1/5)), about 26.6 m, while a stand aged 7 keeps its height.
        // The 7 must equal the default reference age.
        QVERIFY(perto(t.sitio, t.hdom * std::exp(p.sitio.b1 * (1 / 7.0 - 1 / t.idade))));
        classes << t.classeSitio;
      }
      // The classes are relative to the stands at hand, so the highest and the lowest class must
      // both occur among the three.
      QVERIFY(classes.contains(QStringLiteral("I")) && classes.contains(QStringLiteral("III")));
    }
  }

  void areaBasalSemAltura() {
    // No height anywhere: every living stem with a diameter still counts in G and dg.
    Parcela p;
    p.nome = QStringLiteral("P-01");
    // Each stem has its diameter as its number, which keeps the two trees distinct. Cap is
    // switched off below, so 20 and 30 are read as centimetres of diameter.
    for (double d : {20.0, 30.0}) p.arvores.append({int(d), 0, d, 0, Normal, {}});
    Entrada e = umTalhao(p);
    e.cfg.cap = false;
    const Processamento r = processar(e);
    const ResultadoParcela& rp = r.parcelas.first();
    // Diameters in cm give m² through π·d²/40000: 1300 · π / 40000 is about 0.1021 m² for the two
    // stems.
    const double G = kPi * (400 + 900) / 40000;
    // A 400 m² plot stands for 10000 / 400 = 25 plots per hectare, so about 2.55 m²/ha.
    QVERIFY(perto(rp.gha, 25 * G));
    // The diameter of the stem with mean basal area: √((400 + 900) / 2) = √650, about 25.5 cm, and
    // not the plain mean of 25.
    QVERIFY(perto(rp.dg, std::sqrt(G / 2 * 40000 / kPi)));
    // Volume needs a height, and there is neither a measured one nor a model, so the three values
    // stay at zero instead of becoming NaN.
    QCOMPARE(rp.vha, 0.0);
    QCOMPARE(rp.hMedia, 0.0);
    QCOMPARE(rp.hdom, 0.0);
    QCOMPARE(r.avisos,
             QStringList{QStringLiteral("T: poucas alturas medidas para a relação altura × "
                                        "diâmetro (mínimo 6) — usada só a altura medida")});
  }

  void ordemDosAvisos() {
    Entrada e;
    // The names are deliberately out of alphabetical order, so the two orders checked below cannot
    // be mistaken for each other.
    for (const char* n : {"Zeta", "Alfa", "Meio"}) {
      Estrato s;
      s.nome = QString::fromUtf8(n);
      s.area = 3;
      e.estratos << s;
    }
    Parcela p;
    p.nome = QStringLiteral("P-01");
    p.talhao = QStringLiteral("Meio");
    p.arvores.append({1, 0, 60, 0, Normal, {}});
    e.parcelas << p;
    const Processamento r = processar(e);
    const QString baixa = QStringLiteral(
        ": poucas alturas medidas para a relação altura × diâmetro (mínimo 6) — usada só a altura "
        "medida");
    // Height warnings come first, sorted by stand name; warnings about missing plots follow in the
    // order the stands were entered, Zeta before Alfa. Meio has a plot and so appears only in the
    // first group.
    QCOMPARE(r.avisos, (QStringList{QStringLiteral("Alfa") + baixa, QStringLiteral("Meio") + baixa,
                                    QStringLiteral("Zeta") + baixa,
                                    QStringLiteral("Zeta: nenhuma parcela medida"),
                                    QStringLiteral("Alfa: nenhuma parcela medida")}));
    // The summaries keep the order of entry: index 0 is Zeta, index 2 is Meio.
    QCOMPARE(r.talhoes[0].parcelas, 0);
    QCOMPARE(r.talhoes[2].parcelas, 1);
    // A single plot has no variance to compute a sufficiency from, and the count reported is then
    // 2.
    QCOMPARE(r.talhoes[2].estatistica.necessarias, 2);
    // No stand has the two plots needed for a variance within it, so there is nothing to combine.
    QVERIFY(!r.estratificada.ok);
  }

  // The last column is the number of trees behind the dominant height: one for each 100 m² of
  // horizontal area, rounded, and at least one.
  void parcela_data() {
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("decl");
    QTest::addColumn<bool>("inclinacao");
    QTest::addColumn<double>("fatorHa");
    QTest::addColumn<int>("k");
    QTest::newRow("400 m²") << 400.0 << 0.0 << true << 25.0 << 4;
    // 2.5 trees round up to 3.
    QTest::newRow("250 m²") << 250.0 << 0.0 << true << 40.0 << 3;
    // 0.4 would round to none, so the minimum of one applies.
    QTest::newRow("40 m²") << 40.0 << 0.0 << true << 250.0 << 1;
    // A 100 % slope is 45 degrees: 400 / √2 is about 282.8 m², which raises the factor from 25 to
    // about 35.36 and lowers the dominant trees from 4 to 3.
    QTest::newRow("decl 100") << 400.0 << 100.0 << true << 10000 / (400 / std::sqrt(2.0)) << 3;
    // The slope is still recorded, but with the correction off the area stays at 400 m².
    QTest::newRow("sem correção") << 400.0 << 100.0 << false << 25.0 << 4;
  }
  void parcela() {
    QFETCH(double, area);
    QFETCH(double, decl);
    QFETCH(bool, inclinacao);
    QFETCH(double, fatorHa);
    QFETCH(int, k);
    Parcela p;
    p.nome = QStringLiteral("P");
    p.decl = decl;
    // Diameters run from 10 to 17 cm with a height in metres of the same number, so the thickest
    // trees are also the tallest and the expected means are easy to state.
    for (int i = 0; i < 8; ++i)
      p.arvores.append({i + 1, 0, (10.0 + i) * kPi, 10.0 + i, Normal, {}});
    Entrada e = umTalhao(p);
    e.cfg.area = area;
    e.cfg.inclinacao = inclinacao;
    const ResultadoParcela rp = processar(e).parcelas.first();
    QVERIFY(perto(rp.fatorHa, fatorHa, 1e-12));
    double s2 = 0;
    // Adds the k greatest heights downwards from 17: for k = 4 this is 17 + 16 + 15 + 14, a mean
    // of 15.5 m, and for k = 3 the mean is 16 m.
    for (int i = 0; i < k; ++i) s2 += 17.0 - i;
    QVERIFY(perto(rp.hdom, s2 / k, 1e-12));
    QCOMPARE(rp.alturasMedidas, 8);
    // The configured form factor: volume = 0.45 · g · h.
    double v = 0;
    // No equation is registered for the stand, so the form factor applies. The first tree, 10 cm
    // and 10 m, gives about 0.0353 m³.
    for (int i = 0; i < 8; ++i) v += 0.45 * kPi * (10.0 + i) * (10.0 + i) / 40000 * (10.0 + i);
    QVERIFY(perto(rp.vha, v * fatorHa, 1e-12));
  }

  void situacoes() {
    Parcela p;
    p.nome = QStringLiteral("P");
    // Set here as well because umTalhao names only its own copy, while the second plot is copied
    // from this one.
    p.talhao = QStringLiteral("T");
    // One dead tree and two missing ones make three planting positions and nobody alive, the case
    // in which the ratios could divide by zero.
    p.arvores = {{1, 0, 50, 0, Morta, {}}, {2, 0, 0, 0, Falha, {}}, {3, 0, 0, 0, Falha, {}}};
    Entrada e = umTalhao(p);
    Parcela q = p;
    q.nome = QStringLiteral("Q");
    // Number 4 appears twice as a fork, so three stems make two living trees.
    q.arvores = {
        {4, 0, 60, 12, Bifurcada, {}}, {4, 0, 50, 11, Bifurcada, {}}, {5, 0, 70, 14, Quebrada, {}}};
    e.parcelas << q;
    Produto lenha{QStringLiteral("Lenha"), 4, 2, true, 10};
    e.produtos << lenha;
    const Processamento r = processar(e);
    const ResultadoParcela& a = r.parcelas[0];
    QCOMPARE(a.vivas, 0);
    QCOMPARE(a.nha, 0.0);
    QCOMPARE(a.sobrevivencia, 0.0);
    // Shares are taken over the planting positions, living, dead and missing together: 2 of 3 and
    // 1 of 3.
    QVERIFY(perto(a.pctFalhas, 200.0 / 3));
    QVERIFY(perto(a.pctMortas, 100.0 / 3));
    // One sum covers four values: a NaN in any of them would make the whole sum NaN and fail the
    // comparison.
    QCOMPARE(a.gha + a.vha + a.dg + a.hdom, 0.0);
    const ResultadoParcela& b = r.parcelas[1];
    QCOMPARE(b.vivas, 2);
    QCOMPARE(b.fustes, 3);
    QVERIFY(b.vha > 0);
    // The configured product has its entry in the plot's list even though no volume was assigned
    // to it.
    QCOMPARE(b.produtos, QVector<double>{0});
    QCOMPARE(r.alturas.size(), 2);  // the broken tree's height feeds no model
    QVERIFY(!r.sortimento);
  }

  void idades() {
    // Slash, hyphen and dot all separate. A month without a day counts from the 1st, and a year
    // alone, even inside other text, from 1 July.
    QCOMPARE(dataDoPlantio(QStringLiteral("15-3-2012")), QDate(2012, 3, 15));
    QCOMPARE(dataDoPlantio(QStringLiteral("03/2012")), QDate(2012, 3, 1));
    QCOMPARE(dataDoPlantio(QStringLiteral("2012-3")), QDate(2012, 3, 1));
    QCOMPARE(dataDoPlantio(QStringLiteral("plantio em 2012")), QDate(2012, 7, 1));
    QCOMPARE(dataDoPlantio(QStringLiteral("1.1.2020")), QDate(2020, 1, 1));
    // An impossible day or month makes the date invalid; the text must not fall back to the year
    // 2020 it contains.
    QVERIFY(!dataDoPlantio(QStringLiteral("31/02/2020")).isValid());
    QVERIFY(!dataDoPlantio(QStringLiteral("2020/13")).isValid());
    QVERIFY(!dataDoPlantio(QString()).isValid());
    // Planting after the reference date has no age, and the result is NaN rather than a negative
    // number.
    QVERIFY(std::isnan(idadeAnos(QStringLiteral("2030"), QDate(2024, 1, 1))));
    // Plots dated 10/05/2023 and 02/06/2023, planted "2015": 2893 days.
    Entrada e;
    // Set far ahead on purpose: the plots carry dates, so this one must not enter the age.
    e.dataReferencia = QDate(2030, 1, 1);
    Estrato s;
    s.nome = QStringLiteral("T");
    s.area = 4;
    s.plantio = QStringLiteral("2015");
    e.estratos << s;
    // The later date comes first when the texts are sorted, so the latest has to be found by
    // comparing real dates.
    for (const char* d : {"10/05/2023", "02/06/2023"}) {
      Parcela p;
      p.nome = QString::fromUtf8(d);
      p.talhao = QStringLiteral("T");
      p.data = QString::fromUtf8(d);
      p.arvores.append({1, 0, 60, 15, Normal, {}});
      e.parcelas << p;
    }
    const ResumoTalhao t = processar(e).talhoes.first();
    // Counted from 1 July 2015 to the later plot, 2 June 2023: eight years are 2922 days, less 29.
    // The earlier plot would give 2870.
    QCOMPARE(t.idade, 2893 / 365.25);
    QCOMPARE(QString::number(t.idade, 'f', 2), QStringLiteral("7.92"));
    // 4 ha still asks for two pilot plots.
    QCOMPARE(t.parcelasPiloto, 2);
  }

  void piloto_data() {
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("haPiloto");
    QTest::addColumn<int>("piloto");
    // 25 / 10 = 2.5 goes up to 3.
    QTest::newRow("25 ha") << 25.0 << 10.0 << 3;
    QTest::newRow("20 ha") << 20.0 << 10.0 << 2;
    // Half a plot is raised to the minimum of two.
    QTest::newRow("5 ha") << 5.0 << 10.0 << 2;
    // Zero hectares per plot must not divide: 5 plots on 0.05 ha amount to one per 0.01 ha.
    QTest::newRow("haPiloto 0") << 0.05 << 0.0 << 5;
  }
  void piloto() {
    QFETCH(double, area);
    QFETCH(double, haPiloto);
    QFETCH(int, piloto);
    Entrada e;
    e.cfg.haPiloto = haPiloto;
    Estrato s;
    s.nome = QStringLiteral("T");
    s.area = area;
    e.estratos << s;
    // The inventory has no plots, which shows that the pilot count follows from area and
    // configuration alone.
    QCOMPARE(processar(e).talhoes.first().parcelasPiloto, piloto);
  }

  void classesDeSitio() {
    // Three stands at the reference age with dominant heights 20, 25 and 30 m (their site
    // indices), and a fourth, older one that makes the site model fittable.
    Entrada e;
    e.cfg.cap = false;
    // From 1 July 2016 to 1 July 2023 there are 2556 days, so the first three stands are exactly
    // at the reference age. The exponent is then zero and their site index equals the height,
    // which allows exact comparison below.
    e.cfg.idadeRef = 2556 / 365.25;
    const double hs[] = {20, 25, 30, 26};
    // Three equal ages alone give no slope; the fourth stand, 182 days older, supplies the second
    // point.
    const char* plantio[] = {"01/07/2016", "01/07/2016", "01/07/2016", "01/01/2016"};
    for (int i = 0; i < 4; ++i) {
      Estrato s;
      s.nome = QStringLiteral("T%1").arg(i);
      s.area = 10;
      s.plantio = QString::fromUtf8(plantio[i]);
      e.estratos << s;
      Parcela p;
      p.nome = s.nome;
      p.talhao = s.nome;
      p.data = QStringLiteral("01/07/2023");
      // With one measured tree in the plot, its height is the dominant height, although the plot
      // area would call for more trees.
      p.arvores.append({1, 0, 20, hs[i], Normal, {}});
      e.parcelas << p;
    }
    const Processamento r = processar(e);
    QVERIFY(r.sitio.ok);
    QCOMPARE(r.talhoes[0].sitio, 20.0);
    QCOMPARE(r.talhoes[2].sitio, 30.0);
    // The fitted curve meets 26 m at the older age and the geometric mean of 20, 25 and 30 at the
    // reference age, so this index comes to about 24.7 m.
    QVERIFY(r.talhoes[3].sitio > 20 && r.talhoes[3].sitio < 30);
    QCOMPARE(r.talhoes[0].classeSitio, QStringLiteral("III"));
    QCOMPARE(r.talhoes[1].classeSitio, QStringLiteral("II"));
    QCOMPARE(r.talhoes[2].classeSitio, QStringLiteral("I"));
    // Without a reference age there is nothing to project to: the index is 0 and the class empty,
    // and the 1 / age term must not divide by zero.
    e.cfg.idadeRef = 0;
    for (const ResumoTalhao& t : processar(e).talhoes) {
      QCOMPARE(t.sitio, 0.0);
      QVERIFY(t.classeSitio.isEmpty());
    }
  }
};

// The processing needs no window system, so a core application is enough and the test runs without
// a display.
QTEST_GUILESS_MAIN(TstProcessamento)
#include "tst_processamento.moc"
