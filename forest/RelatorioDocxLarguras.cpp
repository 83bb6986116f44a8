// The columns of the DOCX tables measured from what they hold, in Arial's widths (those of
// Helvetica, whose advances Arial shares): a figure or a word without a letter never breaks
// across lines, so its column is at least as wide as it.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "forest/RelatorioInterno.h"
#include "pdf/PdfSignInterno.h"

namespace Relatorio {

namespace {

// A cell's side margins (the table's 70 twips each) and the rules, with a little room for a
// reader's rounding.
constexpr int kMargem = 2 * 70 + 60;

double twips(const QString& texto, int meiosPontos, bool negrito) {
  return 20.0 * PdfSign::interno::helveticaWidth(texto, meiosPontos / 2.0, negrito);
}

bool temLetra(const QString& s) {
  return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isLetter(); });
}

// Per column, the least width (its widest figure or unbreakable word; a word of letters
// counts up to `teto`, past which a reader may break it) and the width its whole cells want.
void medir(const QStringList& cab, const Linhas& linhas, int meiosPontos, double teto,
           QVector<double>* menor, QVector<double>* inteira) {
  qsizetype n = cab.size();
  for (const QStringList& l : linhas) n = std::max(n, l.size());
  menor->fill(0, n);
  inteira->fill(0, n);
  const auto palavra = [&](qsizetype c, const QString& w, bool negrito) {
    const double x = twips(w, meiosPontos, negrito);
    (*menor)[c] = std::max((*menor)[c], temLetra(w) ? std::min(x, teto) : x);
  };
  for (qsizetype c = 0; c < cab.size(); ++c)
    for (const QString& w : cab[c].split(QLatin1Char(' '), Qt::SkipEmptyParts)) palavra(c, w, true);
  for (const QStringList& l : linhas)
    for (qsizetype c = 0; c < l.size(); ++c) {
      (*inteira)[c] = std::max((*inteira)[c], twips(l[c], meiosPontos, false));
      if (celulaDeTexto(cab.value(c), l[c]))
        for (const QString& w : l[c].split(QLatin1Char(' '), Qt::SkipEmptyParts))
          palavra(c, w, false);
      else
        palavra(c, l[c], false);
    }
  for (qsizetype c = 0; c < n; ++c) {
    (*menor)[c] += kMargem;
    (*inteira)[c] = std::max((*menor)[c], (*inteira)[c] + kMargem);
  }
}

}  // namespace

QList<int> largurasDocx(const QStringList& cabecalho, const Linhas& linhas, int util,
                        int* meiosPontos) {
  QVector<double> menor, inteira;
  // The table's own size first, then half a point less at a time, to 5 points at the least,
  // until its least widths fit the page.
  int tamanho = std::max(10, *meiosPontos);
  qsizetype colunas = cabecalho.size();
  for (const QStringList& l : linhas) colunas = std::max(colunas, l.size());
  for (;; --tamanho) {
    medir(cabecalho, linhas, tamanho, util / double(std::max<qsizetype>(1, colunas)), &menor,
          &inteira);
    if (std::accumulate(menor.cbegin(), menor.cend(), 0.0) <= util || tamanho <= 10) break;
  }
  *meiosPontos = tamanho;
  const double somaMenor = std::accumulate(menor.cbegin(), menor.cend(), 0.0);
  const double somaInteira = std::accumulate(inteira.cbegin(), inteira.cend(), 0.0);
  QList<int> r;
  for (qsizetype c = 0; c < menor.size(); ++c) {
    double w;
    if (somaInteira <= util)  // every cell on one line: the room left shared in proportion
      w = inteira[c] * util / std::max(1.0, somaInteira);
    else if (somaMenor < util)  // the least widths, and what is left toward the whole cells
      w = menor[c] + (inteira[c] - menor[c]) * (util - somaMenor) / (somaInteira - somaMenor);
    else
      w = menor[c];
    r << int(std::floor(w));
  }
  return r;
}

}  // namespace Relatorio
