// The report's tables as rows of texts, and the HTML table of the PDF.
#include <QDate>
#include <QHash>
#include <QSet>
#include <cmath>

#include <algorithm>

#include "forest/PosicaoEscrita.h"
#include "forest/RelatorioInterno.h"

namespace Relatorio {

namespace {
QString inteiro(qint64 n) {
  return QString::number(n);
}
const QString kTraco = QStringLiteral("—");
}  // namespace

QString hoje() {
  return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {

// A header in lines of up to ten characters, broken between words only: short headers
// ("Sítio (m)") stay on one line, long ones ("IMA (m³/ha/ano)") take two, and no word is cut
// (a line break inside "(m³/ha/ano)" would be allowed after a slash).
QString linhasDoCabecalho(const QString& cabecalho) {
  QStringList linhas;
  for (const QString& palavra : cabecalho.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (!linhas.isEmpty() && linhas.last().size() + 1 + palavra.size() <= 10)
      linhas.last() += QLatin1Char(' ') + palavra;
    else
      linhas << palavra;
  }
  for (QString& l : linhas) l = l.toHtmlEscaped();
  return linhas.join(QStringLiteral("<br>"));
}

}  // namespace

int pontosDaTabela(const QStringList& cabecalho) {
  // The widest tables (the stands' fifteen columns) in a smaller type, so that unbroken cells
  // still fit between the margins of a portrait page.
  return cabecalho.size() > 12 ? 7 : 8;
}

bool celulaDeTexto(const QString& cabecalho, const QString& celula) {
  static const QStringList nomes{QStringLiteral("Talhão"),    QStringLiteral("Parcela"),
                                 QStringLiteral("Espécie"),   QStringLiteral("Material"),
                                 QStringLiteral("Equipe"),    QStringLiteral("Imóvel"),
                                 QStringLiteral("Município"), QStringLiteral("Proprietário")};
  return nomes.contains(cabecalho) ||
         std::any_of(celula.cbegin(), celula.cend(), [](QChar c) { return c.isLetter(); });
}

QString tabelaHtml(const QStringList& cabecalho, const Linhas& linhas,
                   const std::function<QString(const QString&)>& textoHtml, int pontos) {
  if (pontos <= 0) pontos = pontosDaTabela(cabecalho);
  QString h = QStringLiteral(
                  "<table border='1' cellspacing='0' cellpadding='%1' width='100%' "
                  "style='border-collapse:collapse;font-size:%2pt'><thead><tr>")
                  .arg(pontos < 8 ? 2 : 3)
                  .arg(pontos);
  // Lines break between words only, never inside one: the table keeps every column between
  // the margins, and a number ("1.339,3") is never cut.
  for (const QString& c : cabecalho)
    h += QStringLiteral("<th style='background:#e8f0e3;white-space:nowrap'>") +
         linhasDoCabecalho(c) + QStringLiteral("</th>");
  // The header row in a thead: printed again at the top of every page the table runs onto.
  h += QStringLiteral("</tr></thead>");
  for (const QStringList& l : linhas) {
    h += QStringLiteral("<tr>");
    for (int i = 0; i < l.size(); ++i) {
      // Names ("Eucalyptus urophylla × grandis") may take two lines; figures stay whole.
      const bool texto = celulaDeTexto(cabecalho.value(i), l[i]);
      h += QStringLiteral("<td align='%1'%2>")
               .arg(i == 0 ? QStringLiteral("left") : QStringLiteral("right"),
                    texto ? QString() : QStringLiteral(" style='white-space:nowrap'")) +
           (texto && textoHtml ? textoHtml(l[i]) : l[i].toHtmlEscaped()) + QStringLiteral("</td>");
    }
    h += QStringLiteral("</tr>");
  }
  return h + QStringLiteral("</table>");
}

// The stands switched off in step 1: out of the inventory, and said so in every table.
QVector<const Inventario::Estrato*> desligados(const Pacote& p) {
  QVector<const Inventario::Estrato*> out;
  for (const Inventario::Estrato& s : p.entrada.estratos)
    if (!s.usar) out << &s;
  return out;
}

const QString kDesligado = QStringLiteral("talhão desligado");

Linhas linhasTalhoes(const Pacote& p) {
  Linhas r;
  for (const Inventario::ResumoTalhao& t : p.resultado.talhoes) {
    // A stand without planting date has no age: no increment either, not a 0,0.
    const bool semIdade = !(t.idade > 0);
    r << QStringList{t.talhao,
                     t.especie,
                     t.material,
                     num(t.area, 4),
                     semIdade ? kTraco : num(t.idade, 1),
                     inteiro(t.parcelas),
                     num(t.nha, 0),
                     num(t.sobrevivencia, 1),
                     num(t.gha, 2),
                     num(t.dg, 1),
                     num(t.hdom, 1),
                     num(t.vha, 1),
                     num(t.vTotal, 1),
                     semIdade ? kTraco : num(t.ima, 1),
                     t.classeSitio.isEmpty()
                         ? kTraco
                         : QStringLiteral("%1 (%2)").arg(num(t.sitio, 1), t.classeSitio)};
  }
  for (const Inventario::Estrato* s : desligados(p)) {
    QStringList l{s->nome, s->especie, s->material, num(s->area, 4)};
    while (l.size() < kCabTalhoes.size() - 1) l << kTraco;
    r << (l << kDesligado);
  }
  return r;
}

Linhas linhasEstat(const Pacote& p) {
  Linhas r;
  for (const Inventario::ResumoTalhao& t : p.resultado.talhoes) {
    const Inventario::Estatistica& e = t.estatistica;
    if (e.n <= 1) {
      r << QStringList{t.talhao, inteiro(e.n), num(e.media, 2),
                       kTraco,   kTraco,       kTraco,
                       kTraco,   kTraco,       QStringLiteral("parcelas insuficientes")};
      continue;
    }
    const QString situacao =
        e.suficiente
            ? QStringLiteral("suficiente")
            : QStringLiteral("faltam %1").arg(std::max<qint64>(0, qint64(e.necessarias) - e.n));
    r << QStringList{t.talhao,
                     inteiro(e.n),
                     num(e.media, 2),
                     num(e.cv, 2),
                     num(e.erroPadrao, 2),
                     num(e.erroPct, 2),
                     num(e.icMin, 1) + QStringLiteral(" a ") + num(e.icMax, 1),
                     inteiro(e.necessarias),
                     situacao};
  }
  for (const Inventario::Estrato* s : desligados(p)) {
    QStringList l{s->nome};
    while (l.size() < kCabEstat.size() - 1) l << kTraco;
    r << (l << kDesligado);
  }
  return r;
}

Linhas linhasParcelas(const Pacote& p) {
  QHash<QString, int> porNome;
  for (int i = 0; i < p.resultado.parcelas.size(); ++i)
    porNome.insert(p.resultado.parcelas[i].parcela, i);
  // Each plot in its own stand's zone, named on its row, as the field files give it; the offset
  // on the ground measured there.
  const QVector<Lumbrasi::PosicaoEscrita> posicoes =
      Lumbrasi::posicoesEscritas(p.entrada.estratos, p.parcelas, p.fuso, p.norte);
  QSet<QString> fora;
  for (const Inventario::Estrato* s : desligados(p)) fora.insert(s->nome);
  Linhas r;
  for (qsizetype k = 0; k < p.parcelas.size(); ++k) {
    const Inventario::Parcela& pc = p.parcelas[k];
    const Lumbrasi::PosicaoEscrita& w = posicoes[k];
    const int i = porNome.value(pc.nome, -1);
    const QString desloc = pc.temCampo ? num(w.deslocamento(), 1) : kTraco;
    r << QStringList{pc.nome, pc.talhao, w.nomeDoFuso(), num(w.campo.x(), 2), num(w.campo.y(), 2),
                     desloc, num(pc.decl, 0), pc.data, pc.equipe,
                     i < 0 ? kTraco : num(p.resultado.parcelas[i].nha, 0),
                     // "não medida" only of a plot without trees: a stand switched off has
                     // its plots measured, out of the inventory.
                     i >= 0                     ? num(p.resultado.parcelas[i].vha, 1)
                     : fora.contains(pc.talhao) ? kDesligado
                     : pc.arvores.isEmpty()     ? QStringLiteral("não medida")
                                                : kTraco};
  }
  return r;
}

Linhas linhasSortimento(const Pacote& p, QStringList* cabecalho) {
  QStringList cab{QStringLiteral("Talhão")};
  for (const Inventario::Produto& pr : p.entrada.produtos)
    cab << pr.nome + (pr.st ? QStringLiteral(" (st/ha)") : QStringLiteral(" (m³/ha)"));
  cab << QStringLiteral("Valor (R$/ha)") << QStringLiteral("Valor total (R$)");
  if (cabecalho) *cabecalho = cab;
  Linhas r;
  for (const Inventario::ResumoTalhao& t : p.resultado.talhoes) {
    QStringList l{t.talhao};
    for (double v : t.produtos) l << num(v, 1);
    l << num(t.valorHa, 2) << num(t.valorTotal, 2);
    r << l;
  }
  QStringList total{QStringLiteral("TOTAL")};
  for (int j = 0; j <= p.entrada.produtos.size(); ++j) total << QString();
  total << num(p.resultado.valorTotal, 2);
  r << total;
  return r;
}

}  // namespace Relatorio
