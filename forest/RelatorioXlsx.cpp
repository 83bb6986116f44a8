// The inventory workbook: the numbers kept as numbers, one sheet per table.
#include <QHash>
#include <QSet>
#include <cmath>

#include "forest/Cubagem.h"
#include "forest/PosicaoEscrita.h"
#include "forest/RelatorioInterno.h"
#include "forest/XlsxSimples.h"

namespace Relatorio {

namespace {

// A NaN or an infinity (an age not known, statistics of one plot, a failed scaling) is
// no spreadsheet number: the cell is left out.
QVariant d(double v) {
  return std::isfinite(v) ? QVariant(v) : QVariant();
}
QVariant i(qint32 v) {
  return QVariant(v);
}
QVariant positivo(double v) {
  return v > 0 ? d(v) : QVariant();
}
// Quantities that are whole numbers as a rule (trees and plots per hectare, plots that fit,
// a slope typed in whole percent): a whole value is a whole-number cell, not "5,0000"; a
// fraction keeps its decimals.
QVariant n(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 2147483647.0)
    return QVariant(qint32(v));
  return d(v);
}

// A switched-off stand's row: its name and, in the last column, that it is out of the
// inventory (its plots are measured, not processed).
const QString kDesligado = QStringLiteral("talhão desligado");

QVariantList desligado(const Inventario::Estrato& s, qsizetype colunas, bool comArea) {
  QVariantList l{s.nome};
  if (comArea) l << s.especie << s.material << d(s.area);
  while (l.size() < colunas - 1) l << QVariant();
  return l << kDesligado;
}

// The stands switched off in step 1, by name.
QSet<QString> foraDoInventario(const Pacote& p) {
  QSet<QString> fora;
  for (const Inventario::Estrato& s : p.entrada.estratos)
    if (!s.usar) fora.insert(s.nome);
  return fora;
}

// The trees and felled trees of a switched-off stand are listed as measured, with the mark in
// a last column named only where a row holds it.
void marcarDesligados(XlsxSimples::Aba& a, const QVector<bool>& marcadas, const QString& marca) {
  if (!marcadas.contains(true)) return;
  a.cabecalho << QStringLiteral("Inventário");
  for (qsizetype k = 0; k < a.linhas.size(); ++k)
    if (marcadas[k]) {
      while (a.linhas[k].size() < a.cabecalho.size() - 1) a.linhas[k] << QVariant();
      a.linhas[k] << marca;
    }
}

XlsxSimples::Aba porTalhao(const Pacote& p) {
  XlsxSimples::Aba a{QStringLiteral("Por talhão"), kCabTalhoes, {}};
  const QVariant traco(QStringLiteral("—"));
  for (const Inventario::ResumoTalhao& t : p.resultado.talhoes) {
    // A stand without planting date has no age, increment or site index: a dash as in the
    // PDF, never a 0,0 read as a measured value.
    const bool semIdade = !(t.idade > 0);
    a.linhas << QVariantList{t.talhao,
                             t.especie,
                             t.material,
                             d(t.area),
                             semIdade ? traco : d(t.idade),
                             i(t.parcelas),
                             n(t.nha),
                             d(t.sobrevivencia),
                             d(t.gha),
                             d(t.dg),
                             d(t.hdom),
                             d(t.vha),
                             d(t.vTotal),
                             semIdade ? traco : d(t.ima),
                             semIdade || !(t.sitio > 0) ? traco : d(t.sitio)};
  }
  for (const Inventario::Estrato& s : p.entrada.estratos)
    if (!s.usar) a.linhas << desligado(s, a.cabecalho.size(), true);
  // The totals the PDF gives: the useful area, the plots and the volume.
  qint32 total = 0;
  for (const Inventario::ResumoTalhao& t : p.resultado.talhoes) total += t.parcelas;
  a.linhas << QVariantList{QStringLiteral("TOTAL"),
                           QVariant(),
                           QVariant(),
                           d(p.resultado.areaTotal),
                           QVariant(),
                           i(total),
                           QVariant(),
                           QVariant(),
                           QVariant(),
                           QVariant(),
                           QVariant(),
                           QVariant(),
                           d(p.resultado.volumeTotal)};
  return a;
}

XlsxSimples::Aba estatistica(const Pacote& p) {
  XlsxSimples::Aba a{
      QStringLiteral("Estatística"),
      {QStringLiteral("Talhão"), QStringLiteral("n"), QStringLiteral("Média (m³/ha)"),
       QStringLiteral("Variância"), QStringLiteral("Desvio"), QStringLiteral("CV (%)"),
       QStringLiteral("Erro padrão"), QStringLiteral("t"), QStringLiteral("Erro (m³/ha)"),
       QStringLiteral("Erro (%)"), QStringLiteral("IC mín"), QStringLiteral("IC máx"),
       QStringLiteral("N (parcelas possíveis)"), QStringLiteral("Necessárias")},
      {}};
  for (const Inventario::ResumoTalhao& t : p.resultado.talhoes) {
    const Inventario::Estatistica& e = t.estatistica;
    a.linhas << QVariantList{t.talhao,        i(e.n),          d(e.media),      d(e.variancia),
                             d(e.desvio),     d(e.cv),         d(e.erroPadrao), d(e.t),
                             d(e.erroAbs),    d(e.erroPct),    d(e.icMin),      d(e.icMax),
                             n(e.nPossiveis), i(e.necessarias)};
  }
  for (const Inventario::Estrato& e : p.entrada.estratos)
    if (!e.usar) a.linhas << desligado(e, a.cabecalho.size(), false);
  // The whole area as one stratified sample, as the PDF states it.
  const Inventario::EstatisticaEstratificada& s = p.resultado.estratificada;
  if (s.ok)
    a.linhas << QVariantList{QStringLiteral("Estratificada (toda a área)"),
                             i(s.n),
                             d(s.media),
                             QVariant(),
                             QVariant(),
                             QVariant(),
                             d(s.erroPadrao),
                             d(s.t),
                             d(s.t * s.erroPadrao),
                             d(s.erroPct),
                             d(s.icMin),
                             d(s.icMax)};
  return a;
}

XlsxSimples::Aba parcelas(const Pacote& p) {
  XlsxSimples::Aba a{QStringLiteral("Parcelas"),
                     {QStringLiteral("Parcela"),     QStringLiteral("Talhão"),
                      QStringLiteral("Fuso"),        QStringLiteral("E planejada"),
                      QStringLiteral("N planejada"), QStringLiteral("E campo"),
                      QStringLiteral("N campo"),     QStringLiteral("Declividade (%)"),
                      QStringLiteral("Data"),        QStringLiteral("Equipe"),
                      QStringLiteral("Fator/ha"),    QStringLiteral("Vivas"),
                      QStringLiteral("Falhas"),      QStringLiteral("Mortas"),
                      QStringLiteral("N/ha"),        QStringLiteral("Sobrevivência (%)"),
                      QStringLiteral("G (m²/ha)"),   QStringLiteral("dg (cm)"),
                      QStringLiteral("H média (m)"), QStringLiteral("Hdom (m)"),
                      QStringLiteral("V (m³/ha)")},
                     {}};
  QHash<QString, int> porNome;
  for (int k = 0; k < p.resultado.parcelas.size(); ++k)
    porNome.insert(p.resultado.parcelas[k].parcela, k);
  const QVector<Lumbrasi::PosicaoEscrita> posicoes =
      Lumbrasi::posicoesEscritas(p.entrada.estratos, p.parcelas, p.fuso, p.norte);
  const QSet<QString> fora = foraDoInventario(p);
  for (qsizetype j = 0; j < p.parcelas.size(); ++j) {
    const Inventario::Parcela& pc = p.parcelas[j];
    const Lumbrasi::PosicaoEscrita& w = posicoes[j];
    QVariantList l{pc.nome,
                   pc.talhao,
                   w.nomeDoFuso(),
                   d(w.plano.x()),
                   d(w.plano.y()),
                   pc.temCampo ? d(w.campo.x()) : QVariant(),
                   pc.temCampo ? d(w.campo.y()) : QVariant(),
                   n(pc.decl),
                   pc.data,
                   pc.equipe};
    const int k = porNome.value(pc.nome, -1);
    if (k >= 0) {
      const Inventario::ResultadoParcela& r = p.resultado.parcelas[k];
      l << n(r.fatorHa) << i(r.vivas) << i(r.falhas) << i(r.mortas) << n(r.nha)
        << d(r.sobrevivencia) << d(r.gha) << d(r.dg) << d(r.hMedia) << d(r.hdom) << d(r.vha);
    } else if (fora.contains(pc.talhao) || pc.arvores.isEmpty()) {
      // Said where its volume would be, as in the PDF: never a blank read as nothing measured.
      while (l.size() < a.cabecalho.size() - 1) l << QVariant();
      l << (fora.contains(pc.talhao) ? kDesligado : QStringLiteral("não medida"));
    }
    a.linhas << l;
  }
  return a;
}

XlsxSimples::Aba arvores(const Pacote& p) {
  const Inventario::Config& cfg = p.entrada.cfg;
  XlsxSimples::Aba a{QStringLiteral("Árvores"),
                     {QStringLiteral("Parcela"), QStringLiteral("Talhão"), QStringLiteral("Árvore"),
                      QStringLiteral("Linha"),
                      cfg.cap ? QStringLiteral("CAP (cm)") : QStringLiteral("DAP medido (cm)"),
                      QStringLiteral("DAP (cm)"), QStringLiteral("Altura medida (m)"),
                      QStringLiteral("Situação"), QStringLiteral("Obs.")},
                     {}};
  const QStringList situacoes = Inventario::nomesSituacao();
  const QSet<QString> fora = foraDoInventario(p);
  QVector<bool> marcadas;
  for (const Inventario::Parcela& pc : p.parcelas)
    for (const Inventario::Arvore& t : pc.arvores) {
      marcadas << fora.contains(pc.talhao);
      const bool medida = t.medida > 0;
      const int s = static_cast<int>(t.sit);
      a.linhas << QVariantList{pc.nome,
                               pc.talhao,
                               i(t.num),
                               i(t.linha),
                               medida ? d(t.medida) : QVariant(),
                               medida ? d(Inventario::dapDe(t.medida, cfg)) : QVariant(),
                               positivo(t.altura),
                               s >= 0 && s < situacoes.size() ? QVariant(situacoes[s]) : QVariant(),
                               t.obs};
    }
  marcarDesligados(a, marcadas, kDesligado);
  return a;
}

XlsxSimples::Aba cubagem(const Pacote& p) {
  XlsxSimples::Aba a{
      QStringLiteral("Cubagem"),
      {QStringLiteral("Árvore"), QStringLiteral("Talhão"), QStringLiteral("Material"),
       QStringLiteral("DAP (cm)"), QStringLiteral("Ht (m)"), QStringLiteral("V c/c (m³)"),
       QStringLiteral("V s/c (m³)"), QStringLiteral("Fator de forma")},
      {}};
  const QSet<QString> fora = foraDoInventario(p);
  QVector<bool> marcadas;
  for (const Inventario::ArvoreCubada& c : p.cubadas) {
    const Inventario::ResultadoCubagem r = Inventario::cubar(c);
    a.linhas << QVariantList{c.id,    c.talhao, c.material, d(r.dap),
                             d(r.ht), d(r.vcc), d(r.vsc),   d(r.fatorForma)};
    marcadas << fora.contains(c.talhao);
  }
  // A felled tree is fitted with its material's others whatever its stand: said so, lest the
  // mark be read as left out of the equation.
  marcarDesligados(a, marcadas, kDesligado + QStringLiteral(" (entra no ajuste do material)"));
  return a;
}

XlsxSimples::Aba sortimento(const Pacote& p) {
  XlsxSimples::Aba a{QStringLiteral("Sortimento"), {}, {}};
  linhasSortimento(p, &a.cabecalho);
  for (const Inventario::ResumoTalhao& t : p.resultado.talhoes) {
    QVariantList l{t.talhao};
    for (double v : t.produtos) l << d(v);
    l << d(t.valorHa) << d(t.valorTotal);
    a.linhas << l;
  }
  // The total value, the PDF's TOTAL row.
  QVariantList total{QStringLiteral("TOTAL")};
  for (int k = 0; k <= p.entrada.produtos.size(); ++k) total << QVariant();
  total << d(p.resultado.valorTotal);
  a.linhas << total;
  return a;
}

}  // namespace

bool xlsx(const QString& caminho, const Pacote& p, QString* erro) {
  QList<XlsxSimples::Aba> abas{porTalhao(p), estatistica(p), parcelas(p), arvores(p)};
  if (!p.cubadas.isEmpty()) abas << cubagem(p);
  if (p.resultado.sortimento) abas << sortimento(p);
  return XlsxSimples::escrever(caminho, abas, erro);
}

}  // namespace Relatorio
