// Stand summaries, statistics, ages, growth per material, site model and classes.
#include "forest/ProcessamentoTalhoes.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "forest/Ajustes.h"
#include "forest/Interno.h"
#include "forest/Layout.h"

namespace Inventario {

// Turns the measured plots into stand results, then fits what needs several stands together.
// fecharTalhoes reads plots already finished in r.parcelas, averages them by stand name and adds
// to the run's totals; along the way it collects plot volumes per stratum and age pairs for the
// curves. Once the stand loop ends, those collections feed the stratified estimate, the growth
// curves and the site model, whose result is written back into the summaries. Ages come from a
// free-text planting date, read by the strictest pattern first; text with no four-digit run gives
// a null date.
QDate dataDoPlantio(const QString& texto) {
  const QString t = texto.trimmed();
  static const QRegularExpression dma(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
  static const QRegularExpression ma(QStringLiteral("^(\\d{1,2})[/.-](\\d{4})$"));
  static const QRegularExpression am(QStringLiteral("^(\\d{4})[/.-](\\d{1,2})$"));
  static const QRegularExpression a(QStringLiteral("^(\\d{4})$"));
  static const QRegularExpression qualquer(QStringLiteral("(\\d{4})"));
  QRegularExpressionMatch m = dma.match(t);
  // A match settles the reading even when the numbers make no real date: "31/02/2015" returns an
  // invalid QDate, which idadeEntre turns into NaN.
  if (m.hasMatch())
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  m = ma.match(t);
  if (m.hasMatch()) return QDate(m.captured(2).toInt(), m.captured(1).toInt(), 1);
  m = am.match(t);
  if (m.hasMatch()) return QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1);
  m = a.match(t);
  // A bare year stands for its middle, so the age is off by about half a year at most.
  if (m.hasMatch()) return QDate(m.captured(1).toInt(), 7, 1);
  // Last resort: the first four digits found anywhere count as the year, so "plantio 2015" reads
  // as 1 July 2015.
  m = qualquer.match(t);
  if (m.hasMatch()) return QDate(m.captured(1).toInt(), 7, 1);
  return QDate();
}

namespace {
constexpr double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

double idadeEntre(const QDate& plantio, const QDate& ref) {
  // NaN marks an unknown age, apart from 0, which is a stand planted on the reference day; callers
  // must test it with isnan.
  if (!plantio.isValid() || !ref.isValid() || plantio > ref) return kNaN;
  return static_cast<double>(plantio.daysTo(ref)) / 365.25;
}
}  // namespace

double idadeAnos(const QString& plantio, const QDate& referencia) {
  return idadeEntre(dataDoPlantio(plantio), referencia);
}

void fecharTalhoes(const Entrada& e, const QDate& ref, const QHash<QString, AjusteHipso>& hipso,
                   Processamento& r) {
  const Config& cfg = e.cfg;
  QHash<QString, QVector<int>> grupos;
  // The groups hold indexes into r.parcelas, so that vector must not be reordered while they are
  // in use.
  for (int i = 0; i < r.parcelas.size(); ++i) grupos[r.parcelas[i].talhao].append(i);
  // Latest plot date per stand, over the plots with trees.
  QHash<QString, QDate> ultimaData;
  for (const Parcela& p : e.parcelas) {
    if (p.arvores.isEmpty()) continue;
    const QDate d = QDate::fromString(p.data, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) continue;
    // operator[] inserts an invalid date on first sight of a stand, and the first valid plot date
    // replaces it.
    QDate& u = ultimaData[p.talhao];
    if (!u.isValid() || d > u) u = d;
  }
  QVector<QVector<double>> estratos;
  QVector<double> areas;
  QVector<int> doEstrato;  // the stand summary of each stratum
  QMap<QString, Pares> crescimento;
  Pares sitio;
  const int nProd = e.produtos.size();
  TabelaT tabelaT(cfg.prob);  // the stands share their t quantiles
  for (const Estrato& s : e.estratos) {
    if (!s.usar) continue;
    ResumoTalhao t;
    t.talhao = s.nome;
    t.especie = s.especie;
    t.material = s.material;
    t.area = s.area;
    t.hipso = hipso.value(s.nome);
    t.parcelasPiloto = pilotoDoTalhao(s.area, cfg);
    t.produtos = QVector<double>(nProd, 0.0);
    const QVector<int> grupo = grupos.value(s.nome);
    t.parcelas = grupo.size();
    // The age is taken at the stand's last measurement; ref serves only when no plot with trees
    // has a readable date.
    const QDate dRef = ultimaData.value(s.nome).isValid() ? ultimaData.value(s.nome) : ref;
    t.idade = idadeAnos(s.plantio, dRef);
    QVector<double> vhas;
    // A stand without plots keeps zero means and still gets a summary and counts in the total
    // area, but it is no stratum and feeds no curve.
    if (grupo.isEmpty()) {
      r.avisos << QStringLiteral("%1: nenhuma parcela medida").arg(s.nome);
    } else {
      for (int i : grupo) {
        const ResultadoParcela& p = r.parcelas[i];
        t.nha += p.nha;
        t.sobrevivencia += p.sobrevivencia;
        t.pctFalhas += p.pctFalhas;
        t.gha += p.gha;
        t.hdom += p.hdom;
        t.vha += p.vha;
        // Both bounds are needed because a plot may carry fewer product volumes than the product
        // list has.
        for (int k = 0; k < nProd && k < p.produtos.size(); ++k) t.produtos[k] += p.produtos[k];
        vhas.append(p.vha);
      }
      const double g = grupo.size();
      t.nha /= g;
      t.sobrevivencia /= g;
      t.pctFalhas /= g;
      t.gha /= g;
      t.hdom /= g;
      t.vha /= g;
      for (double& v : t.produtos) v /= g;
      // Diameter of the tree of mean basal area, in cm, from the stand means and not from the
      // plots' dg. With 20 m²/ha and 1000 trees/ha: 0.02 × 40000 / pi = 254.6, whose root is 16.0
      // cm.
      t.dg = t.nha > 0 ? std::sqrt(t.gha / t.nha * 40000 / kPi) : 0.0;
    }
    // The second argument is how many plots would fill the stand: 10 ha with plots of 400 m² gives
    // 250.
    t.estatistica = estatistica(vhas, s.area * 10000 / cfg.area, cfg.erro, tabelaT);
    t.vTotal = t.vha * t.area;
    const bool comIdade = !std::isnan(t.idade) && t.idade > 0;
    t.ima = comIdade ? t.vha / t.idade : 0.0;
    for (int k = 0; k < nProd; ++k) t.valorHa += t.produtos[k] * e.produtos[k].preco;
    t.valorTotal = t.valorHa * t.area;
    if (!grupo.isEmpty()) {
      estratos.append(vhas);
      areas.append(s.area);
      // Must run before t is appended below: the current size is the index t is about to take.
      // estratos, areas and doEstrato grow together, so one k addresses the same stratum in all
      // three.
      doEstrato.append(r.talhoes.size());
      if (comIdade) {
        crescimento[s.material + QLatin1Char('|') + s.especie].append({t.idade, t.vha});
        if (t.hdom > 0) sitio.append({t.idade, t.hdom});
      }
    }
    r.areaTotal += t.area;
    r.volumeTotal += t.vTotal;
    r.valorTotal += t.valorTotal;
    r.talhoes.append(t);
  }
  r.estratificada = estratificada(estratos, areas, cfg.area, cfg.prob);
  QVector<int> partes;
  necessariasEstratificada(estratos, areas, cfg.area, cfg.erro, cfg.prob, &partes);
  // A stratified mean that already meets the error needs no plot more: each stratum keeps the
  // plots it has, so the budget plans what the launcher lays (the proportional shares of the
  // plots measured round up past them).
  const bool atendida = r.estratificada.ok && r.estratificada.erroPct <= cfg.erro + 1e-9;
  // An empty partes leaves the field at 0 in each summary.
  for (int k = 0; k < partes.size(); ++k)
    r.talhoes[doEstrato[k]].necessariasEstratificada =
        atendida ? int(estratos[k].size()) : partes[k];
  for (auto it = crescimento.constBegin(); it != crescimento.constEnd(); ++it)
    r.crescimento.insert(it.key(), ajustarCrescimento(it.value()));
  r.sitio = ajustarSitio(sitio);
  // Leaving here, or at the age check below, keeps each site index at 0 and each class empty.
  if (!r.sitio.ok) return;
  // A site index read far from the ages measured extrapolates the curve (9.6 m at 7 years
  // from heights of 21-24 m at 12): it is given only near them.
  double idadeMin = 1e9, idadeMax = -1e9;
  for (const auto& par : sitio) {
    idadeMin = std::min(idadeMin, par.first);
    idadeMax = std::max(idadeMax, par.first);
  }
  // The margin is two years on either side: ages of 5 to 8 accept a reference from 3 to 10. A
  // reference of 0 or less passes without a warning and yields no index.
  if (cfg.idadeRef > 0 && (cfg.idadeRef < idadeMin - 2 || cfg.idadeRef > idadeMax + 2)) {
    r.avisos << QStringLiteral(
                    "Índice de sítio não calculado: a idade de referência de %1 anos está fora "
                    "das idades medidas (%2 a %3 anos)")
                    .arg(br(cfg.idadeRef, 1), br(idadeMin, 1), br(idadeMax, 1));
    return;
  }
  double menor = 1e9, maior = -1e9;
  for (ResumoTalhao& t : r.talhoes) {
    // The negated comparisons also reject NaN, which "<= 0" would let through.
    if (!(t.hdom > 0) || std::isnan(t.idade) || !(t.idade > 0)) continue;
    // Moves the dominant height along the fitted curve from the stand's age to the reference age.
    // With b1 = -5, 20 m at 5 years and a reference of 7: 20 × exp(-5 × (1/7 - 1/5)) = 26.6 m.
    t.sitio =
        cfg.idadeRef > 0 ? t.hdom * std::exp(r.sitio.b1 * (1 / cfg.idadeRef - 1 / t.idade)) : 0.0;
    menor = std::min(menor, t.sitio);
    maior = std::max(maior, t.sitio);
  }
  // If no stand got an index R is negative, but the loop below then skips them all.
  const double R = maior - menor;
  for (ResumoTalhao& t : r.talhoes) {
    if (!(t.sitio > 0)) continue;
    // Classes are thirds of the range found in this run, so a stand's class can change when
    // another stand does. With indexes from 18 to 30, 21 is at 0.25 (III), 24 at 0.5 (II) and 28
    // at 0.83 (I). When all indexes are equal, all are class I, which also avoids dividing by
    // zero.
    const double pos = R <= 1e-6 ? 1.0 : (t.sitio - menor) / R;
    if (R <= 1e-6 || pos >= 2.0 / 3.0)
      t.classeSitio = QStringLiteral("I");
    else if (pos < 1.0 / 3.0)
      t.classeSitio = QStringLiteral("III");
    else
      t.classeSitio = QStringLiteral("II");
  }
}

}  // namespace Inventario
