/*
 * Turns survey points into the text cells of the perimeter table, then paints the warnings that
 * depend on those cells. The titles from headers() are the shared key: fill() sizes the table by
 * them and mark() finds its columns by them. fill() has to run before mark(), which visits no row
 * beyond the table's current row count. Row r of the table stands for both rows.rows[r] and
 * rows.positions[r], so the two lists must keep the same order.
 */
#include "mainwindow/sigef/SigefPerimeterRows.h"

#include <QSignalBlocker>
#include <QTableWidget>

#include <cmath>

#include "base/ZoneCheckUtm.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigef/TableMarks.h"
#include "sigef/SigefExport.h"

namespace SigefPerimeterRows {

const QStringList& headers() {
  static const QStringList h{QStringLiteral("Vértice"),     QStringLiteral("E/Long"),
                             QStringLiteral("Sigma long"),  QStringLiteral("N/Lat"),
                             QStringLiteral("Sigma lat"),   QStringLiteral("h"),
                             QStringLiteral("Sigma h"),     QStringLiteral("Método Posicionamento"),
                             QStringLiteral("Tipo Limite"), QStringLiteral("CNS"),
                             QStringLiteral("Matrícula"),   QStringLiteral("Descritivo")};
  return h;
}

QStringList cellTexts(const CadCanvas::SurveyPoint& p, int zone) {
  // The command refuses a table with a vertex the gate would refuse; one left here says "—".
  QPointF g(qQNaN(), qQNaN());
  ZoneCheck::geographicOf(QPointF(p.x, p.y), zone, &g);
  // The sheet's own rule, half up on the number as read (0,015 gives 0,02), so the table and
  // the spreadsheet it is exported to carry the same digits; a negative zero shows no sign.
  return {p.name,
          SigefExport::formatDmsSigefOds(g.x(), 'E', 'W'),
          SigefExport::formatSigma(p.sigmaX),
          SigefExport::formatDmsSigefOds(g.y(), 'N', 'S'),
          SigefExport::formatSigma(p.sigmaY),
          SigefExport::formatHeight(p.elevation),
          SigefExport::formatSigma(p.sigmaZ)};
}

void fill(QTableWidget* table, const VertexTableRows& rows) {
  // Without the block, handlers connected to the table would run for each cell while the rows are
  // only half built. The blocker restores the earlier signal state on return.
  const QSignalBlocker block(table);
  const int columns = int(headers().size());
  table->setColumnCount(columns);
  table->setHorizontalHeaderLabels(headers());
  table->setRowCount(int(rows.rows.size()));
  for (int r = 0; r < int(rows.rows.size()); ++r) {
    // Seven texts come back for twelve columns, so five empty ones are appended; texts[c] would
    // otherwise run past the end at c = 7.
    QStringList texts = cellTexts(rows.rows[r], rows.zone);
    while (texts.size() < columns) texts << QString();
    for (int c = 0; c < columns; ++c) {
      auto* it = new QTableWidgetItem(texts[c]);
      it->setTextAlignment(Qt::AlignCenter);
      table->setItem(r, c, it);
    }
  }
}

Marks mark(QTableWidget* table, const VertexTableRows& rows) {
  Marks out;
  const QStringList& h = headers();
  // "h" must stay first: columns[0] is also what the zero altitude pass at the end receives.
  const QList<int> columns{
      int(h.indexOf(QStringLiteral("h"))), int(h.indexOf(QStringLiteral("Sigma long"))),
      int(h.indexOf(QStringLiteral("Sigma lat"))), int(h.indexOf(QStringLiteral("Sigma h")))};
  for (int r = 0; r < int(rows.positions.size()) && r < table->rowCount(); ++r) {
    const QPointF& p = rows.positions[std::size_t(r)];
    for (const VirtualDoubt& d : rows.doubts) {
      // Positions match within 1e-9 on both axes, so 5e-10 apart is the same vertex and 2e-9 is
      // not. The break counts a row once even when two doubts share its position.
      if (std::abs(d.position.x() - p.x()) <= 1e-9 && std::abs(d.position.y() - p.y()) <= 1e-9) {
        markVirtualDoubtRow(table, r, columns, d.candidates);
        ++out.doubtRows;
        break;
      }
    }
    // There is no break here: each borrow at this position is applied, after the doubt mark of the
    // same row.
    for (const VirtualBorrow& b : rows.borrows)
      if (std::abs(b.position.x() - p.x()) <= 1e-9 && std::abs(b.position.y() - p.y()) <= 1e-9)
        markVirtualBorrowRow(table, r, columns, b.sources);
  }
  out.zeroRows = markZeroAltitudeRows(table, columns[0]);
  return out;
}

}  // namespace SigefPerimeterRows
