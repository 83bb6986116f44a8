// The budget: estimate, days, cost lines and price.
#include "forest/Calculo.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "forest/Estatistica.h"
#include "forest/Interno.h"
#include "forest/Layout.h"
#include "forest/Motor.h"
#include "forest/RelatorioNum.h"

namespace Lumbrasi {

namespace {
// Day and tree counts of absurd parameters stay within int.
int contagem(double v) {
  // The negated test turns NaN into 0 as well. The cast drops the fraction, so callers that must
  // round up apply ceil first.
  if (!(v > 0)) return 0;
  return v > 1e9 ? 1000000000 : static_cast<int>(v);
}
}  // namespace

QString rs(double v) {
  return QStringLiteral("R$ ") + Relatorio::num(v, 2);
}

QString precisaoDaContagem(const Inventario::Config& cfg, bool estratificada) {
  // A whole error is shown without decimals and any other with one, so 7.5 is not read as 8.
  return QStringLiteral("erro de %1% a %2% de probabilidade %3")
      .arg(Relatorio::num(cfg.erro, cfg.erro == std::round(cfg.erro) ? 0 : 1),
           Relatorio::num(cfg.prob, 0),
           estratificada ? QStringLiteral("na média estratificada (toda a área)")
                         : QStringLiteral("em cada talhão"));
}

// Sums plots, area and distinct materials over the stands in use. Measured plots take precedence
// over the budget's expected CV, stand by stand, as soon as they allow a CV to be computed.
Estimativa estimar(const Projeto& p, const Orcamento& o) {
  Estimativa e;
  const Inventario::Processamento proc = processar(p);
  const Inventario::Config& cfg = p.dados.cfg;
  // A stratified design is planned by the stratified mean once every stand has its 2 plots.
  const bool estratificada = p.estratificado && proc.estratificada.ok;
  e.precisao = precisaoDaContagem(cfg, estratificada);
  QSet<QString> chaves;
  for (const Inventario::Estrato& s : p.dados.estratos) {
    if (!s.usar || !(s.area > 0)) continue;
    EstimativaTalhao t;
    t.talhao = s.nome;
    t.area = s.area;
    t.piloto = Inventario::pilotoDoTalhao(s.area, cfg);
    // The number of plots that would fill the stand: 12 ha in plots of 400 m² gives 120000 / 400 =
    // 300. The floor of 1 avoids dividing by zero.
    const double N = s.area * 10000 / std::max(cfg.area, 1.0);
    // Starts from the expected CV; the loop below replaces it when the stand has at least 2
    // measured plots.
    t.suficiencia = Inventario::parcelasNecessarias(o.cvEsperado, N, cfg.erro, cfg.prob, 2);
    t.cv = o.cvEsperado;
    for (const Inventario::ResumoTalhao& r : proc.talhoes)
      if (r.talhao == s.nome && r.estatistica.n >= 2) {
        t.suficiencia = estratificada ? r.necessariasEstratificada : r.estatistica.necessarias;
        t.cv = r.estatistica.cv;
        t.cvObservado = true;
      }
    for (const Inventario::Parcela& x : p.dados.parcelas)
      if (x.talhao == s.nome) ++t.lancadas;
    // The largest need wins: a pilot of 3, a sufficiency of 7 and 9 plots already entered give 9,
    // so the plan never falls below the work recorded.
    t.parcelas = std::max({t.piloto, t.suficiencia, t.lancadas});
    e.talhoes.append(t);
    // Added as doubles and capped, because the int sum could overflow.
    e.parcelas = contagem(double(e.parcelas) + t.parcelas);
    e.area += t.area;
    const QString k = chaveMaterial(s);
    // Stands of the same material count once, and all those without a key share "?" and count
    // together as one material.
    chaves.insert(k.isEmpty() ? QStringLiteral("?") : k);
  }
  e.materiais = chaves.size();
  e.arvores = o.comCubagem ? contagem(double(o.arvoresPorMaterial) * e.materiais) : 0;
  return e;
}

namespace {
QString n0(double v) {
  return Relatorio::num(v, 0);
}
QString n1(double v) {
  return Relatorio::num(v, 1);
}
QString n2(double v) {
  return Relatorio::num(v, 2);
}
// A figure of the budget as it is held, so the line shows what it multiplies: a quantity or a
// percentage (2,5), a price (R$ 450,00 or 450,125).
QString q0(double v) {
  return Relatorio::numComoGuardado(v, 0);
}
QString q1(double v) {
  return Relatorio::numComoGuardado(v, 1);
}
QString q2(double v) {
  return Relatorio::numComoGuardado(v, 2);
}
}  // namespace

// Works in a fixed order: days, people, cost lines, direct cost, then price. Later steps read the
// fields filled by earlier ones, so moving a block can leave a cost at zero without any error.
Calculo calcularDe(const Estimativa& e, const Orcamento& o) {
  Calculo c;
  c.talhoes = e.talhoes;
  c.precisao = e.precisao;
  c.parcelas = e.parcelas;
  c.arvores = e.arvores;
  c.materiais = e.materiais;
  c.area = e.area;
  const int E = std::max(o.equipes, 1);
  double P = o.parcelasDia();
  if (!(P > 0.1)) P = 0.1;
  // Rounds up to whole days: 45 plots at 10 a day with 2 teams are 2.25, so 3 days. Subtracting
  // 1e-9 keeps floating-point noise on an exact quotient from adding a day.
  c.diasParcelas = c.parcelas == 0 ? 0 : contagem(std::ceil(c.parcelas / (P * E) - 1e-9));
  if (c.arvores > 0) {
    c.diasCubagem = contagem(std::ceil(c.arvores / (std::max(o.arvoresDia, 0.1) * E) - 1e-9));
    // Plots and felling follow one another, so their days add up.
    c.diasCampo = std::max(1, c.diasParcelas + c.diasCubagem);
  } else {
    c.diasCubagem = 0;
    c.diasCampo = c.diasParcelas;
    if (c.parcelas > 0) c.diasCampo = std::max(c.diasCampo, 1);
  }
  // Hours of road one way.
  const double H = o.distanciaKm / std::max(o.velocidade, 1.0);
  if (o.hospedado) {
    // A team that stays over loses two days to travel when the one-way trip exceeds the limit,
    // otherwise none.
    c.diasViagem = H > o.horasMaxViagem ? 2 : 0;
    c.diasTotais = c.diasCampo + c.diasViagem;
    // One night fewer than the days: 5 days take 4 nights.
    c.noites = std::max(c.diasTotais - 1, 0);
  } else {
    c.diasViagem = 0;
    c.diasTotais = c.diasCampo;
    c.noites = 0;
    if (2 * H > 4)
      c.aviso = QStringLiteral(
                    "Ida e volta todo dia: %1 h de estrada por dia — considere ficar hospedado.")
                    .arg(n1(2 * H));
  }
  // Adds each line to its group's total as it is appended, so the totals match the lines shown. A
  // group name that matches none of the four tested falls into the office cost.
  auto linha = [&](const QString& g, const QString& item, const QString& calc, double v) {
    c.linhas.append({g, item, calc, v});
    if (g == QStringLiteral("Equipe"))
      c.custoEquipe += v;
    else if (g == QStringLiteral("Despesas"))
      c.custoDespesas += v;
    else if (g == QStringLiteral("Veículo"))
      c.custoVeiculo += v;
    else if (g == QStringLiteral("Equipamentos"))
      c.custoEquipamentos += v;
    else
      c.custoEscritorio += v;
  };
  const QString dt = QString::number(c.diasTotais);
  for (const Funcao& f : o.funcoes) {
    // The assistants' role takes its headcount from the budget's own field instead of qtd, which
    // is what lets comAjudantes vary it.
    double h = f.ajudante ? o.ajudantes : f.qtd;
    if (f.porEquipe) h *= E;
    // The expense lines below multiply by this total, so the loop over the roles must finish
    // before them.
    c.pessoas += h;
    const QString enc =
        f.encargos != 0 ? QStringLiteral(" + %1% encargos").arg(q0(f.encargos)) : QString();
    linha(QStringLiteral("Equipe"), f.nome,
          QStringLiteral("%1 × R$ %2 × %3 dias%4").arg(q0(h), q2(f.diaria), dt, enc),
          c.diasTotais * f.diaria * h * (1 + f.encargos / 100));
  }
  const QString pes = q0(c.pessoas);
  linha(QStringLiteral("Despesas"), QStringLiteral("Alimentação"),
        QStringLiteral("%1 pessoas × %2 dias × R$ %3").arg(pes, dt, q2(o.alimentacao)),
        c.diasTotais * c.pessoas * o.alimentacao);
  linha(QStringLiteral("Despesas"), QStringLiteral("Hospedagem"),
        QStringLiteral("%1 pessoas × %2 noites × R$ %3")
            .arg(pes, QString::number(c.noites), q2(o.hospedagem)),
        c.noites * c.pessoas * o.hospedagem);
  linha(QStringLiteral("Despesas"), QStringLiteral("Materiais"),
        QStringLiteral("%1 parcelas × R$ %2 + %3 árvores × R$ %4")
            .arg(QString::number(c.parcelas), q2(o.materiaisParcela), QString::number(c.arvores),
                 q2(o.materiaisArvore)),
        c.parcelas * o.materiaisParcela + c.arvores * o.materiaisArvore);
  linha(QStringLiteral("Despesas"), QStringLiteral("EPI / uniforme"),
        QStringLiteral("%1 pessoas × R$ %2").arg(pes, q2(o.epi)), c.pessoas * o.epi);
  // Lodged teams make one round trip; the others repeat it each field day. With 100 km one way, 30
  // km a day, 5 days and one team: 200 + 150 = 350 km against 230 × 5 = 1150 km.
  c.km = o.hospedado ? (2 * o.distanciaKm + o.kmDia * c.diasCampo) * E
                     : (2 * o.distanciaKm + o.kmDia) * c.diasCampo * E;
  const QString K = QStringLiteral("%1 km").arg(n0(c.km));
  linha(QStringLiteral("Veículo"), QStringLiteral("Combustível"),
        QStringLiteral("%1 ÷ %2 km/l × R$ %3").arg(K, q1(o.consumo), q2(o.precoLitro)),
        c.km / std::max(o.consumo, 0.1) * o.precoLitro);
  // Value lost per kilometre: 120000 falling to 60000 over 200000 km is 0.30.
  const double D = (o.veiculoValor - o.veiculoResidual) / std::max(o.vidaKm, 1.0);
  linha(QStringLiteral("Veículo"), QStringLiteral("Depreciação"),
        QStringLiteral("%1 × R$ %2/km").arg(K, Relatorio::num(D, 3)), c.km * D);
  linha(QStringLiteral("Veículo"), QStringLiteral("Manutenção e pneus"),
        QStringLiteral("%1 × R$ %2/km").arg(K, q2(o.manutencaoKm)), c.km * o.manutencaoKm);
  linha(QStringLiteral("Veículo"), QStringLiteral("Seguro, IPVA, licenciamento"),
        QStringLiteral("R$ %1/ano ÷ %2 dias × %3 dias × %4 veículo(s)")
            .arg(q2(o.seguroAno), q0(o.diasUteisAno), dt, QString::number(E)),
        o.seguroAno / std::max(o.diasUteisAno, 1.0) * c.diasTotais * E);
  const int R = o.hospedado ? 1 : c.diasCampo;
  linha(QStringLiteral("Veículo"), QStringLiteral("Pedágios"),
        QStringLiteral("R$ %1 × %2 ida(s) e volta(s) × %3 veículo(s)")
            .arg(q2(o.pedagio), QString::number(R), QString::number(E)),
        R * o.pedagio * E);
  // Must come after the last vehicle line, when custoVeiculo is complete.
  c.custoKm = c.km > 0 ? c.custoVeiculo / c.km : 0.0;
  for (const Equipamento& q : o.equipamentos) {
    // Cost per day of use: an item of 6000 lasting 4 years at 150 days a year costs 10 a day. It
    // is charged for field days, not travel days.
    const double C = q.valor / (std::max(o.diasUsoAno, 1.0) * std::max(q.vida, 0.1));
    linha(QStringLiteral("Equipamentos"), q.nome,
          QStringLiteral("R$ %1/dia × %2 dias × %3 equipe(s)")
              .arg(n2(C), QString::number(c.diasCampo), QString::number(E)),
          c.diasCampo * C * E);
  }
  double O = o.horasEscritorio;
  // Without hours given, they are estimated from the work: 40 plots and 10 trees give 8 + 20 + 1 =
  // 29 h.
  if (!(O > 0))
    O = (c.parcelas > 0 || c.arvores > 0) ? 8 + 0.5 * c.parcelas + 0.1 * c.arvores : 0.0;
  c.horasEscritorio = O;
  linha(QStringLiteral("Escritório"), QStringLiteral("Processamento e relatório"),
        QStringLiteral("%1 h × R$ %2").arg(q1(O), q2(o.valorHora)), O * o.valorHora);
  linha(QStringLiteral("Escritório"), QStringLiteral("ART"), QString(), o.art);
  c.custoDireto =
      c.custoEquipe + c.custoDespesas + c.custoVeiculo + c.custoEquipamentos + c.custoEscritorio;
  c.administracao = o.adm * c.custoDireto / 100;
  c.imprevistos = o.imprevistos * c.custoDireto / 100;
  c.custoTotal = c.custoDireto + c.administracao + c.imprevistos;
  // Taxes and profit are percentages of the price, not of the cost, so the cost is divided by what
  // they leave. A cost of 8000 with 10% and 10% gives 8000 / 0.8 = 10000, of which 1000 is tax and
  // 1000 profit.
  const double F = 1 - (o.impostos + o.lucro) / 100;
  // Stops before the price grows without bound: the costs stay filled in, the price fields stay 0
  // and this warning replaces an earlier one.
  if (!(F > 0.05)) {
    c.aviso = QStringLiteral("Impostos + lucro passam de 95% do preço — confira as porcentagens.");
    return c;
  }
  c.preco = c.custoTotal / F;
  c.impostos = c.preco * o.impostos / 100;
  c.lucro = c.preco * o.lucro / 100;
  c.precoHa = c.area > 0 ? c.preco / c.area : 0.0;
  c.precoParcela = c.parcelas > 0 ? c.preco / c.parcelas : 0.0;
  // The profit left in an agreed price, as a percentage of it: 10000 agreed, 7000 of cost and 8%
  // tax leave 2200, or 22%.
  if (o.precoCombinado > 0)
    c.lucroCombinado = (o.precoCombinado - c.custoTotal - o.impostos * o.precoCombinado / 100) /
                       o.precoCombinado * 100;
  return c;
}

Calculo calcular(const Projeto& p, const Orcamento& o) {
  return calcularDe(estimar(p, o), o);
}

// `o` is received by value, so trying another number of assistants leaves the caller's budget
// unchanged.
Calculo comAjudantes(const Projeto& p, Orcamento o, int ajudantes) {
  o.ajudantes = ajudantes;
  return calcular(p, o);
}

}  // namespace Lumbrasi
