/*
 * Checks the table rows before the spreadsheet is written and words a question about blank
 * required cells and unmeasured vertices. find() gathers vertex names per column, counts the
 * affected rows and composes the text, changing nothing in the rows themselves. An empty question
 * means there is nothing to ask.
 */
#include "mainwindow/sigef/SigefSheetGaps.h"

#include <iterator>

#include "base/NumeroBr.h"
#include "mainwindow/NumberTexts.h"

namespace SigefSheetGaps {
namespace {

bool blank(const QString& t) {
  return t.trimmed().isEmpty();
}

// Blank text is excluded so that an empty cell is reported as blank and not also as zero. Text
// that cannot be read as a number is not zero either.
bool readsZero(const QString& t) {
  double v = 0;
  return !blank(t) && NumeroBr::ler(t, &v) && v == 0;
}

// "A, B, ... H… (9)": the first eight names and the count when there are more.
QString listed(const QStringList& names) {
  QString s = names.mid(0, 8).join(QStringLiteral(", "));
  if (names.size() > 8) s += QStringLiteral("… (%1)").arg(names.size());
  return s;
}

}  // namespace

Found find(const QList<Row>& rows, const Labels& labels) {
  struct Column {
    QString label;
    QString Row::*cell;
    bool measure;  // a blank height or sigma goes to the sheet as 0
  };
  // Each entry pairs a title with a pointer to the matching Row member, so one loop checks them
  // all. The order here is the order in the question, and empty[k] collects the names for
  // columns[k].
  const Column columns[] = {
      {labels.vertice, &Row::vertice, false},      {labels.sigmaLong, &Row::sigmaLong, true},
      {labels.sigmaLat, &Row::sigmaLat, true},     {labels.h, &Row::h, true},
      {labels.sigmaH, &Row::sigmaH, true},         {labels.metodo, &Row::metodo, false},
      {labels.tipoLimite, &Row::tipoLimite, false}};
  QList<QStringList> empty(std::size(columns));
  QStringList unmeasured;
  Found f;
  for (const Row& r : rows) {
    const QString name =
        blank(r.vertice) ? QStringLiteral("linha %1").arg(r.number) : r.vertice.trimmed();
    // A row with three blank cells is named under three columns but raises incompleteRows by one.
    bool incomplete = false;
    for (std::size_t k = 0; k < std::size(columns); ++k) {
      // The blank height and sigmas of a doubtful vertex were already asked about.
      if (columns[k].measure && r.doubt) continue;
      if (!blank(r.*columns[k].cell)) continue;
      empty[k] << name;
      incomplete = true;
    }
    if (incomplete) ++f.incompleteRows;
    // All three sigmas must read zero, whereas a zero height is enough alone: sigmas 0,00, 0,00
    // and 0,05 with h 812,40 are not reported. A row can be both incomplete and unmeasured, for
    // example with h 0,00 and no method.
    const bool sigmasZero = readsZero(r.sigmaLong) && readsZero(r.sigmaLat) && readsZero(r.sigmaH);
    if (!r.doubt && (sigmasZero || readsZero(r.h))) {
      unmeasured << name;
      ++f.unmeasuredRows;
    }
  }
  QString items;
  for (std::size_t k = 0; k < std::size(columns); ++k) {
    if (empty[k].isEmpty()) continue;
    items += QStringLiteral("\n\n• %1 em branco%2: ")
                 .arg(columns[k].label,
                      columns[k].measure ? QStringLiteral(" (sairia 0 na planilha)") : QString()) +
             listed(empty[k]);
  }
  if (!unmeasured.isEmpty())
    items +=
        QStringLiteral(
            "\n\n• Altitude ou sigmas zerados (h 0,000 ou sigmas 0,00), sem medição — em geral "
            "vértices calculados, sem ponto levantado: ") +
        listed(unmeasured);
  // With no items both counters are still zero, and the question stays empty.
  if (items.isEmpty()) return f;
  f.question = QStringLiteral(
                   "A planilha iria ao SIGEF com células obrigatórias em branco ou "
                   "vértices sem medição:") +
               items +
               QStringLiteral(
                   "\n\nO programa não preenche nada: corrija a tabela ou grave a planilha com "
                   "essas linhas como estão.\n\nGravar a planilha assim mesmo?");
  return f;
}

// Shares the shortening of long name lists with find(), so nine names show eight and the total.
QString unmeasuredHeights(const QStringList& names) {
  return QStringLiteral(
             "• Altitude zerada (0,00 m), sem medição — em geral vértices calculados, sem ponto "
             "levantado: ") +
         listed(names);
}

}  // namespace SigefSheetGaps
