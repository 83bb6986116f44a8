// The PDF's tables fitted to the page: a text document widens a table past the page when the
// longest words of its columns add up to more than the page holds (long species, material or
// stand names), and the printed page then cuts its last columns off. Such a table is set in a
// smaller type, its words whole; only when even the smallest does not hold it are its long
// words broken into lines the column holds; every other cell stays as it was.
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>

#include "forest/RelatorioInterno.h"

namespace Relatorio {

namespace {

constexpr double kSemLimite = std::numeric_limits<double>::max();

// A character of a figure: a digit or the separators written between digits.
bool deNumero(const QString& g) {
  return g.size() == 1 &&
         (g.at(0).isDigit() || g.at(0) == QLatin1Char('.') || g.at(0) == QLatin1Char(',') ||
          g.at(0) == QLatin1Char('/') || g.at(0) == QLatin1Char('-'));
}

// The word in pieces no wider than `limite`, cut between characters as written (graphemes),
// each piece at least one of them, the pieces of about equal width: "Eucal", "yptus", not
// "Eucalyptu", "s". A word without a letter (a registry code, a figure) is never cut, nor a
// word between two characters of a figure ("Lote12.345" keeps "12.345" whole).
QStringList pedacos(const QString& palavra, const QFontMetricsF& m, double limite) {
  const double total = m.horizontalAdvance(palavra);
  if (limite >= kSemLimite || total <= limite) return {palavra};
  if (std::none_of(palavra.cbegin(), palavra.cend(), [](QChar c) { return c.isLetter(); }))
    return {palavra};
  const double parte = total / std::ceil(total / limite);
  QStringList r;
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, palavra);
  QString atual, anterior;
  double largura = 0;  // the sum of the characters' advances: no pair of them measured twice
  double feito = 0;    // the same over the pieces already cut
  for (qsizetype a = 0, b = f.toNextBoundary(); b >= 0; a = b, b = f.toNextBoundary()) {
    const QString g = palavra.mid(a, b - a);
    const double w = m.horizontalAdvance(g);
    // Cut where the character would cross the limit, or where its middle passes the next
    // piece's share of the word; never inside a figure.
    const bool dentroDeNumero = deNumero(anterior) && deNumero(g);
    anterior = g;
    if (!atual.isEmpty() && !dentroDeNumero &&
        (largura + w > limite || feito + largura + w / 2 > parte * double(r.size() + 1))) {
      r << atual;
      feito += largura;
      atual.clear();
      largura = 0;
    }
    atual += g;
    largura += w;
  }
  if (!atual.isEmpty()) r << atual;
  return r;
}

QString celulaHtml(const QString& celula, const QFontMetricsF& m, double limite) {
  QStringList palavras;
  for (const QString& p : celula.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    QStringList linhas;
    for (const QString& x : pedacos(p, m, limite)) linhas << x.toHtmlEscaped();
    palavras << linhas.join(QStringLiteral("<br>"));
  }
  return palavras.join(QLatin1Char(' '));
}

// One row with, per column, the cell part that sets the column's least width: the widest
// word (or piece of one) of its text cells, or its widest figure.
QStringList linhaMaisLarga(const QStringList& cabecalho, const Linhas& linhas,
                           const QFontMetricsF& m, double limite) {
  QStringList r;
  QVector<double> larguras;
  for (const QStringList& l : linhas)
    for (qsizetype c = 0; c < l.size(); ++c) {
      if (c >= r.size()) {
        r.resize(c + 1);
        larguras.resize(c + 1, -1);
      }
      const bool texto = celulaDeTexto(cabecalho.value(c), l[c]);
      const QStringList partes =
          texto ? l[c].split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{l[c]};
      for (const QString& p : partes)
        for (const QString& x : texto ? pedacos(p, m, limite) : QStringList{p}) {
          const double w = m.horizontalAdvance(x);
          if (w > larguras[c]) {
            larguras[c] = w;
            r[c] = x;
          }
        }
    }
  return r;
}

// The width the modelo's layout gives a table of these headers and that row.
double larguraDe(const QString& html, const QTextDocument& modelo) {
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(modelo.documentLayout()->paintDevice());
  doc.setDefaultFont(modelo.defaultFont());
  doc.setDefaultTextOption(modelo.defaultTextOption());
  doc.setPageSize(modelo.pageSize());
  doc.setHtml(html);
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f))
      return doc.documentLayout()->frameBoundingRect(t).width();
  return 0;
}

// The table in `pontos` points with the words of its text cells broken, as evenly as they
// allow, until it fits `pagina`, never below three characters; what it still passes the page
// by in `excesso`.
QString tabelaEmPontos(const QStringList& cabecalho, const Linhas& linhas,
                       const QTextDocument& modelo, double pagina, int pontos, double* excesso,
                       bool partir) {
  QFont fonte = modelo.defaultFont();
  fonte.setPointSizeF(pontos);
  const QFontMetricsF m(fonte, modelo.documentLayout()->paintDevice());
  const auto largura = [&](double limite) {
    return larguraDe(
        tabelaHtml(cabecalho, {linhaMaisLarga(cabecalho, linhas, m, limite)}, {}, pontos), modelo);
  };
  *excesso = largura(kSemLimite) - pagina;
  if (*excesso <= 0.5 || !partir) return tabelaHtml(cabecalho, linhas, {}, pontos);
  // The widest word of each text column: the limit comes down on the widest of them, as
  // evenly as they allow, until the table fits, never below three characters.
  const QStringList maisLarga = linhaMaisLarga(cabecalho, linhas, m, kSemLimite);
  QVector<bool> deTexto(maisLarga.size(), false);
  for (const QStringList& l : linhas)
    for (qsizetype c = 0; c < l.size(); ++c)
      deTexto[c] = deTexto[c] || celulaDeTexto(cabecalho.value(c), l[c]);
  QVector<double> palavras;
  for (qsizetype c = 0; c < maisLarga.size(); ++c)
    if (deTexto[c]) palavras << m.horizontalAdvance(maisLarga[c]);
  std::sort(palavras.begin(), palavras.end(), std::greater<double>());
  const double piso = m.horizontalAdvance(QStringLiteral("MMM"));
  double limite = kSemLimite;
  for (int volta = 0; volta < 12 && *excesso > 0.5 && limite > piso && !palavras.isEmpty();
       ++volta) {
    // The level L where the words above it give up `excesso` between them.
    double soma = 0, nivel = piso;
    for (qsizetype k = 0; k < palavras.size(); ++k) {
      soma += std::min(palavras[k], limite);
      const double l = (soma - *excesso - 1) / double(k + 1);
      const double proxima = k + 1 < palavras.size() ? std::min(palavras[k + 1], limite) : 0;
      if (l >= proxima) {
        nivel = l;
        break;
      }
    }
    limite = std::max(piso, std::min(nivel, limite - 1));
    *excesso = largura(limite) - pagina;
  }
  return tabelaHtml(
      cabecalho, linhas, [&](const QString& celula) { return celulaHtml(celula, m, limite); },
      pontos);
}

}  // namespace

QString tabelaQueCabe(const QStringList& cabecalho, const Linhas& linhas,
                      const QTextDocument& modelo) {
  const double pagina = modelo.pageSize().width() - 2 * modelo.documentMargin();
  // The table's own type first, its words whole; one that passes the page goes down a point at
  // a time, to 5 points at the least, its words still whole ("Eucalyptus" read as written).
  // Only a table that passes it even then has its long words broken, the type going down again
  // from its own.
  double excesso = 0;
  for (int pontos = pontosDaTabela(cabecalho); pontos >= 5; --pontos) {
    const QString html = tabelaEmPontos(cabecalho, linhas, modelo, pagina, pontos, &excesso, false);
    if (excesso <= 0.5) return html;
  }
  QString html;
  for (int pontos = pontosDaTabela(cabecalho); pontos >= 5; --pontos) {
    html = tabelaEmPontos(cabecalho, linhas, modelo, pagina, pontos, &excesso, true);
    if (excesso <= 0.5) break;
  }
  return html;
}

}  // namespace Relatorio
