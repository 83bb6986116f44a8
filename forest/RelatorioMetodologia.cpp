// The methodology paragraph of the report, from the engine input and the processing result.
#include <QMap>
#include <cmath>

#include "forest/FolgaDasParcelas.h"
#include "forest/Layout.h"

#include "forest/Projeto.h"
#include "forest/RelatorioInterno.h"

namespace Relatorio {

namespace {

QString parcelas(const Inventario::Config& c) {
  if (c.forma != 0)
    return QStringLiteral("retangulares de %1 m² (%2 × %3 m)")
        .arg(num(c.area, 0), num(c.ladoA, 2), num(c.ladoB(), 2));
  return QStringLiteral("circulares de %1 m² (raio de %2 m)").arg(num(c.area, 0), num(c.raio(), 2));
}

// The border and the spacing as the plots keep them: the figures typed when every plot keeps
// them, else the least measured.
QString folgas(const Pacote& p) {
  const Inventario::Config& c = p.entrada.cfg;
  const Lumbrasi::FolgaDasParcelas f =
      Lumbrasi::folgaDasParcelas(p.entrada.estratos, p.parcelas, c, p.fuso);
  const int casas = c.borda == std::round(c.borda) ? 0 : 1;
  QString borda;
  if (f.parcelas == 0 || f.borda >= c.borda - 0.005)
    borda = QStringLiteral("demarcadas a pelo menos %1 m da divisa dos talhões")
                .arg(num(c.borda, casas));
  else if (f.borda >= 0)
    borda = QStringLiteral(
                "demarcadas a pelo menos %1 m da divisa dos talhões (menos que a borda pedida "
                "de %2 m)")
                .arg(num(std::floor(f.borda * 10) / 10, 1), num(c.borda, casas));
  else
    borda = QStringLiteral("parte delas passando da divisa dos talhões (borda pedida de %1 m)")
                .arg(num(c.borda, casas));
  const double minimo = Inventario::espacamentoMinimo(c);
  QString espaco;
  if (!f.comPar || f.espacamento >= minimo - 0.005)
    espaco = QStringLiteral("com os centros a pelo menos %1 m uns dos outros, sem sobreposição")
                 .arg(num(minimo, 2));
  else
    espaco = QStringLiteral("com centros a até %1 m uns dos outros (parcelas sobrepostas)")
                 .arg(num(std::floor(f.espacamento * 100) / 100, 2));
  return borda + QStringLiteral(", ") + espaco;
}

QString equacoes(const Pacote& p) {
  QStringList itens;
  for (const Inventario::Estrato& s : p.entrada.estratos) {
    if (!s.usar) continue;
    // The engine files equations under the material key (trimmed material, else species).
    const auto it = p.entrada.equacoes.constFind(Lumbrasi::chaveMaterial(s));
    QString e;
    if (it == p.entrada.equacoes.constEnd()) {
      e = QStringLiteral("fator de forma %1").arg(num(p.entrada.cfg.fatorForma, 2));
    } else if (it->fatorDeForma) {
      e = QStringLiteral("fator de forma %1").arg(num(it->fator, 2));
    } else if (it->n <= 0) {
      // Typed by the user, not fitted here: its own text carries the formula, and there is no
      // fit quality to give.
      e = QStringLiteral("equação digitada, %1").arg(it->nome);
    } else {
      // Its fit quality once (the fitted model's name carries an R² of its own), and the
      // Meyer factor that multiplies every volume it gives.
      e = QStringLiteral(
              "Schumacher-Hall ajustada na cubagem: ln v = %1 + %2·ln DAP + %3·ln h (R² %4; Syx "
              "%5%; %6 árvores), volumes multiplicados pelo fator de correção de Meyer %7")
              .arg(num(it->b0, 5), num(it->b1, 5), num(it->b2, 5), num(it->r2, 4), num(it->syx, 2),
                   QString::number(it->n), num(it->meyer, 5));
    }
    // Named by material and species; a stand with neither by its own name, never "()".
    const QString nome = !s.material.isEmpty()  ? s.material
                         : !s.especie.isEmpty() ? s.especie
                                                : s.nome;
    const QString item = s.especie.isEmpty()
                             ? QStringLiteral("%1: %2").arg(nome, e)
                             : QStringLiteral("%1 (%2): %3").arg(nome, s.especie, e);
    if (!itens.contains(item)) itens << item;
  }
  return itens.join(QStringLiteral("; "));
}

// The height model each stand used, named: ": Curtis em T1 e T2; Stoffels em T3".
QString hipsometricas(const Pacote& p) {
  QMap<QString, QStringList> porModelo;
  for (const Inventario::ResumoTalhao& t : p.resultado.talhoes)
    porModelo[t.hipso.ok ? t.hipso.nome() : QStringLiteral("só a altura medida")] << t.talhao;
  if (porModelo.isEmpty()) return QString();
  QStringList partes;
  for (auto it = porModelo.constBegin(); it != porModelo.constEnd(); ++it)
    partes << QStringLiteral("%1 em %2").arg(it.key(), it->join(QStringLiteral(", ")));
  return QStringLiteral(": ") + partes.join(QStringLiteral("; "));
}

// How the stands' areas were measured: in the project's zone, and a stand of another zone in
// its own.
QString areas(const Pacote& p) {
  if (p.fuso <= 0) return QString();
  // A stand's hemisphere is where its ring lies: north of the equator its northings pass the
  // program's false northing.
  QMap<QString, QStringList> outros;
  for (const Inventario::Estrato& s : p.entrada.estratos) {
    if (!s.usar || s.fuso <= 0 || s.fuso == p.fuso) continue;
    double soma = 0;
    for (const QPointF& q : s.anel) soma += q.y();
    const bool norte = !s.anel.isEmpty() && soma / s.anel.size() >= Inventario::kFalsoNorte;
    outros[Lumbrasi::nomeDoFuso({s.fuso, norte})] << s.nome;
  }
  QString t = QStringLiteral(
                  "As áreas dos talhões foram calculadas sobre os polígonos em projeção UTM, "
                  "SIRGAS 2000, fuso %1")
                  .arg(Lumbrasi::nomeDoFuso({p.fuso, p.norte}));
  if (outros.isEmpty()) return t + QStringLiteral(". ");
  QStringList partes;
  for (auto it = outros.constBegin(); it != outros.constEnd(); ++it)
    partes << QStringLiteral("%1 no fuso %2").arg(it->join(QStringLiteral(", ")), it.key());
  return t + QStringLiteral("; os talhões de outro fuso, cada um no seu próprio (%1). ")
                 .arg(partes.join(QStringLiteral("; ")));
}

}  // namespace

QString metodologia(const Pacote& p) {
  const Inventario::Config& c = p.entrada.cfg;
  QString t;
  // The design sentence follows the mode the user chose for the inventory; the placement is
  // the program's spread, not a draw, and the room it states is the one the plots keep.
  t += QStringLiteral(
           "Inventário por amostragem, com parcelas %1 distribuídas pelo programa de forma a "
           "espalhá-las por cada talhão (posições determinadas, não sorteadas), %2; %3. ")
           .arg(parcelas(c), folgas(p),
                p.estratificado
                    ? QStringLiteral("estimativas pela amostragem estratificada, com os talhões "
                                     "como estratos")
                    : QStringLiteral("estimativas pela amostragem casual simples em cada talhão"));
  t += areas(p);
  t += QStringLiteral(
           "Foi feito um inventário piloto (1 parcela a cada %1 ha, mínimo de %2 por talhão) e, "
           "com o coeficiente "
           "de variação observado, calculada a suficiência amostral para erro admissível de %3% da "
           "média a %4% de "
           "probabilidade (t de Student, população finita quando a fração amostral passa de 2%). ")
           .arg(num(c.haPiloto, 1), QString::number(c.minPiloto), num(c.erro, 0), num(c.prob, 0));
  t += QStringLiteral(
           "Em cada parcela foram medidos o %1 de todas as árvores e a altura de parte delas "
           "(incluídas as "
           "dominantes), e registradas as falhas e as árvores mortas. ")
           .arg(c.cap ? QStringLiteral("CAP (circunferência a 1,30 m)") : QStringLiteral("DAP"));
  if (c.inclinacao)
    t += QStringLiteral(
        "Nas parcelas em declive a área foi corrigida para a horizontal (área × cos θ). ");
  t += QStringLiteral(
           "As alturas não medidas foram estimadas pela relação hipsométrica de melhor ajuste por "
           "talhão (Curtis, "
           "Henricksen, Stoffels ou parabólico; menor erro padrão da estimativa)%1. ")
           .arg(hipsometricas(p));
  t += QStringLiteral(
           "A altura dominante segue o conceito de Assmann (média das 100 árvores mais grossas por "
           "hectare). "
           "Volume individual com casca: %1. ")
           .arg(equacoes(p));
  if (!p.cubadas.isEmpty())
    t += QStringLiteral(
             "Cubagem rigorosa de %1 árvores pelo método de Smalian, com cone na ponta; afilamento "
             "pelo polinômio do "
             "5º grau (Schöepfer). ")
             .arg(p.cubadas.size());
  if (p.resultado.sortimento)
    t += QStringLiteral(
             "O sortimento foi simulado cortando toras do toco (%1 m) para cima, do produto de "
             "maior diâmetro mínimo "
             "para o menor; lenha em estéreo com fator de empilhamento %2. ")
             .arg(num(c.toco, 2), num(c.empilhamento, 2));
  if (p.resultado.sitio.ok)
    t += QStringLiteral(
             "Índice de sítio pela altura dominante na idade de referência de %1 anos (modelo de "
             "Schumacher). ")
             .arg(num(c.idadeRef, 0));
  t += QStringLiteral(
      "Incremento: IMA = V/idade; a curva IMA × ICA usa o modelo de Schumacher (ln V = b0 + b1/I), "
      "com a idade "
      "técnica de corte no IMA máximo (I = −b1), quando há talhões do mesmo material com idades "
      "diferentes.");
  return t;
}

}  // namespace Relatorio
