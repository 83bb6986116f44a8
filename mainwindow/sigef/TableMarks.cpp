/*
 * Paints three kinds of marks on vertex table rows and keeps the zero-altitude one up to date as
 * the user edits. The doubt and borrow marks store their data in item roles besides the colour,
 * and the zero-altitude code reads the doubt role to leave such cells alone. Painting runs with
 * the table's signals blocked, because items report a new colour or role as a change just like a
 * typed value. markZeroAltitudeRows does the first pass and then connects the refresh to later
 * edits.
 */
#include "mainwindow/sigef/TableMarks.h"

#include <QTableWidget>
#include <QVariantMap>

#include <cmath>

#include "mainwindow/NumberTexts.h"
#include "mainwindow/TypedCells.h"

namespace {

// A cell without an item cannot hold a colour or a role, so one is created, centred and owned by
// the table.
QTableWidgetItem* itemOrNew(QTableWidget* t, int row, int col) {
  QTableWidgetItem* it = t->item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    it->setTextAlignment(Qt::AlignCenter);
    t->setItem(row, col, it);
  }
  return it;
}

bool doubtful(const QTableWidgetItem* it) {
  // The role's presence is the mark, not its content: even an empty list stored there would count
  // as a doubt.
  return it && it->data(kVirtualDoubtRole).isValid();
}

}  // namespace

void markVirtualDoubtRow(QTableWidget* table, int row, const QList<int>& columns,
                         const QList<VirtualDataCandidate>& candidates) {
  if (!table || candidates.isEmpty()) return;
  QVariantList list;
  QStringList tips;
  for (const VirtualDataCandidate& c : candidates) {
    // Whoever reads the role back must use these same keys.
    list.append(QVariantMap{{QStringLiteral("name"), c.name},
                            {QStringLiteral("d"), c.distance},
                            {QStringLiteral("z"), c.z},
                            {QStringLiteral("sx"), c.sx},
                            {QStringLiteral("sy"), c.sy},
                            {QStringLiteral("sz"), c.sz}});
    // The three-argument form of arg fills all places in one pass, so a point name holding "%2" is
    // not replaced in turn.
    tips << QStringLiteral("%1 (%2 m, a %3 m)")
                .arg(c.name.isEmpty() ? QStringLiteral("ponto") : c.name, fmtBr(c.z, 2),
                     fmtBr(c.distance, 2));
  }
  const QString tip =
      QStringLiteral("Vértice V em dúvida — dois pontos com dados quase à mesma distância:\n") +
      tips.join(QLatin1Char('\n')) +
      QStringLiteral("\nClique com o botão direito para escolher qual altitude/sigmas usar.");
  // The earlier state is kept and restored at the end, so a caller that had already blocked the
  // signals does not find them open again.
  const bool was = table->blockSignals(true);
  for (int col : columns) {
    if (col < 0 || col >= table->columnCount()) continue;
    QTableWidgetItem* it = itemOrNew(table, row, col);
    // No value is shown until the user picks a candidate. The role set next keeps the emptied
    // altitude cell from being taken for a zero altitude.
    it->setText(QString());
    it->setData(kVirtualDoubtRole, list);
    it->setBackground(QBrush(kVirtualDoubtColor));
    it->setToolTip(tip);
  }
  table->blockSignals(was);
}

void markVirtualBorrowRow(QTableWidget* table, int row, const QList<int>& columns,
                          const VirtualDataSources& sources) {
  if (!table || row < 0 || row >= table->rowCount()) return;
  const auto source = [](const VirtualDataCandidate& c) {
    return (c.name.isEmpty() ? QStringLiteral("de um ponto sem nome")
                             : QStringLiteral("do ponto \"%1\"").arg(c.name)) +
           QStringLiteral(", a %1 m").arg(fmtBr(c.distance, 2));
  };
  const bool was = table->blockSignals(true);
  // Position in the list decides the source: the first column looks at the altitude's point, the
  // next three at the sigmas' point. If only the altitude was borrowed, only the first column is
  // painted. The cell's text is not touched here.
  for (int k = 0; k < columns.size() && k < 4; ++k) {
    const int col = columns[k];
    const std::optional<VirtualDataCandidate>& from = k == 0 ? sources.altitude : sources.sigmas;
    if (col < 0 || col >= table->columnCount() || !from) continue;
    QTableWidgetItem* it = itemOrNew(table, row, col);
    it->setData(kVirtualBorrowRole, from->name);
    it->setBackground(QBrush(kVirtualBorrowColor));
    it->setToolTip(k == 0
                       ? QStringLiteral("Altitude herdada %1 — vértice V sem cota própria (ponto "
                                        "com dados mais próximo, até 6 m)")
                             .arg(source(*from))
                       : QStringLiteral("Sigmas herdados %1 — vértice V sem sigmas próprios "
                                        "(ponto com dados mais próximo, até 6 m)")
                             .arg(source(*from)));
  }
  table->blockSignals(was);
}

// An item with blank text counts as zero, but a cell with no item or one in doubt does not.
// Numbers are compared with a tolerance of 1e-9, so 0.01 is not zero.
bool altitudeCellIsZero(const QTableWidgetItem* item) {
  if (!item || doubtful(item)) return false;
  if (item->text().trimmed().isEmpty()) return true;
  double v = 0;
  return TypedCells::number(item, &v) && std::abs(v) < 1e-9;
}

void refreshZeroAltitudeRow(QTableWidget* table, int row, int altitudeColumn) {
  if (!table || row < 0 || altitudeColumn < 0 || row >= table->rowCount()) return;
  const bool zero = altitudeCellIsZero(table->item(row, altitudeColumn));
  const bool was = table->blockSignals(true);
  for (int c = 0; c < table->columnCount(); ++c) {
    QTableWidgetItem* it = itemOrNew(table, row, c);
    if (doubtful(it)) continue;
    const QBrush b = it->background();
    if (zero) {
      // Pink goes only onto cells without a background, so the blue of a borrowed cell survives.
      if (b.style() == Qt::NoBrush) it->setBackground(QBrush(kZeroAltitudeRowColor));
    } else if (b.style() != Qt::NoBrush && b.color() == kZeroAltitudeRowColor) {
      it->setBackground(QBrush());
    }
  }
  table->blockSignals(was);
}

int markZeroAltitudeRows(QTableWidget* table, int altitudeColumn) {
  if (!table || altitudeColumn < 0) return 0;
  int count = 0;
  for (int r = 0; r < table->rowCount(); ++r) {
    refreshZeroAltitudeRow(table, r, altitudeColumn);
    if (altitudeCellIsZero(table->item(r, altitudeColumn))) ++count;
  }
  // The table is also the context object, so the connection ends with it. Each call adds another
  // connection, so call this once per table. The column index is captured by value and does not
  // follow columns inserted later.
  QObject::connect(table, &QTableWidget::itemChanged, table,
                   [table, altitudeColumn](QTableWidgetItem* it) {
                     if (it && it->tableWidget() == table && it->column() == altitudeColumn)
                       refreshZeroAltitudeRow(table, it->row(), altitudeColumn);
                   });
  // Counted during the first pass; later edits repaint rows but do not change this number.
  return count;
}
