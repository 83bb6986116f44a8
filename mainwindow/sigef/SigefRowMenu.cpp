/*
 * Builds the context menu of the SIGEF table and paints the row colours chosen from it. A right
 * click goes through sigefRowMenuAt(), which settles the target rows, hands the palette two
 * callbacks that work on them, and adds the altitude and sigma entries. The colour of a row is not
 * stored anywhere else: it is read back from the cell backgrounds, which is how painting one row
 * can join it to an earlier run of the same colour.
 */
#include "mainwindow/sigef/SigefRowMenu.h"

#include <QGridLayout>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "mainwindow/sigef/AltitudeEstimates.h"
#include "mainwindow/sigef/TableMarks.h"

// Either callback may be empty; the click then only closes the menu. The menu belongs to the given
// parent.
QMenu* buildRowHighlightMenu(QWidget* parent, const std::function<void(const QColor&)>& onColor,
                             const std::function<void()>& onClear) {
  static const QStringList palette = {QStringLiteral("#e5484d"), QStringLiteral("#f2994a"),
                                      QStringLiteral("#f5c542"), QStringLiteral("#3dd68c"),
                                      QStringLiteral("#3794ff"), QStringLiteral("#9b6bde"),
                                      QStringLiteral("#d9dee3")};
  auto* menu = new QMenu(parent);
  auto* box = new QWidget(menu);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(5, 5, 5, 4);
  v->setSpacing(5);
  auto* swatches = new QWidget(box);
  auto* grid = new QGridLayout(swatches);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(3);
  // A callback may end up destroying the menu, so it is checked again before closing. The explicit
  // close is needed because buttons inside an embedded widget do not dismiss a menu as ordinary
  // actions do.
  QPointer<QMenu> guard(menu);
  for (int i = 0; i < palette.size(); ++i) {
    auto* b = new QToolButton(swatches);
    b->setFixedSize(18, 18);
    b->setToolTip(palette[i]);
    b->setStyleSheet(
        QStringLiteral(
            "QToolButton{background:%1;border:1px solid #59616a;border-radius:2px;padding:0;"
            "margin:0;min-width:18px;max-width:18px;min-height:18px;max-height:18px;}"
            "QToolButton:hover{border:2px solid white;}")
            .arg(palette[i]));
    const QColor c(palette[i]);
    QObject::connect(b, &QToolButton::clicked, menu, [guard, onColor, c] {
      if (onColor) onColor(c);
      if (guard) guard->close();
    });
    grid->addWidget(b, 0, i);
  }
  v->addWidget(swatches);
  auto* clear = new QToolButton(box);
  clear->setText(QStringLiteral("Sem cor"));
  clear->setAutoRaise(true);
  clear->setToolButtonStyle(Qt::ToolButtonTextOnly);
  clear->setStyleSheet(QStringLiteral(
      "QToolButton{background:transparent;border:0;padding:3px 2px;text-align:left;"
      "font-size:11px;color:#c3cad1;}QToolButton:hover{background:#0e639c;color:white;}"));
  QObject::connect(clear, &QToolButton::clicked, menu, [guard, onClear] {
    if (onClear) onClear();
    if (guard) guard->close();
  });
  v->addWidget(clear);
  // The action takes ownership of the box and with it the swatches and the clear button.
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(box);
  menu->addAction(action);
  return menu;
}

// A click inside the selection acts on all of it, a click outside acts on the clicked row alone.
// With rows {2, 3, 4} selected, clicking 3 gives {2, 3, 4} and clicking 7 gives {7}; a negative
// row gives an empty set.
QSet<int> computeRowsForContextColor(const QSet<int>& selectedRows, int clickedRow) {
  if (clickedRow < 0) return {};
  if (selectedRows.contains(clickedRow)) return selectedRows;
  return {clickedRow};
}

// The first cell with a brush decides for the row. Cells carrying the virtual doubt data are
// skipped, so their mark is not mistaken for a colour the user chose. An invalid colour means the
// row is unpainted.
QColor rowHighlightColor(QTableWidget* table, int row) {
  if (!table) return {};
  for (int c = 0; c < table->columnCount(); ++c) {
    const QTableWidgetItem* it = table->item(row, c);
    if (!it || it->data(kVirtualDoubtRole).isValid()) continue;
    if (it->background().style() != Qt::NoBrush) return it->background().color();
  }
  return {};
}

static void paintRows(QTableWidget* table, int from, int to, const QColor& color) {
  for (int r = from; r <= to; ++r)
    for (int c = 0; c < table->columnCount(); ++c)
      if (QTableWidgetItem* it = table->item(r, c)) it->setBackground(QBrush(color));
}

// Looks outward from the painted block for the nearest coloured row on each side and fills the
// space between if the colours agree. With firstRow 5 and row 2 in the same colour, rows 3 and 4
// are painted. A row of another colour ends the search, so a run never jumps across it.
void fillRowColorGap(QTableWidget* table, int firstRow, int lastRow, const QColor& color) {
  if (!table || !color.isValid()) return;
  for (int r = firstRow - 1; r >= 0; --r) {
    const QColor c = rowHighlightColor(table, r);
    if (!c.isValid()) continue;
    if (r <= firstRow - 2 && c == color) paintRows(table, r + 1, firstRow - 1, color);
    break;
  }
  // The same search downwards: with lastRow 5 and row 8 in the same colour, rows 6 and 7 are
  // filled.
  for (int j = lastRow + 1; j < table->rowCount(); ++j) {
    const QColor c = rowHighlightColor(table, j);
    if (!c.isValid()) continue;
    if (j >= lastRow + 2 && c == color) paintRows(table, lastRow + 1, j - 1, color);
    break;
  }
}

QMenu* sigefRowMenuAt(QTableWidget* table, const QStringList& headers, const QPoint& viewportPos) {
  if (!table) return nullptr;
  const QModelIndex index = table->indexAt(viewportPos);
  if (!index.isValid()) return nullptr;
  const int row = index.row();
  QSet<int> selected;
  for (const QModelIndex& i : table->selectionModel()->selectedIndexes()) selected.insert(i.row());
  const QSet<int> rows = computeRowsForContextColor(selected, row);
  // Moves the visible selection to the clicked row, so what the user sees selected agrees with the
  // rows the menu will act on.
  if (!selected.contains(row)) {
    table->clearSelection();
    table->selectRow(row);
  }
  // The callbacks keep the set of rows as it was when the menu was built; later selection changes
  // do not affect them.
  QPointer<QTableWidget> t(table);
  QMenu* menu = buildRowHighlightMenu(
      table,
      [t, rows](const QColor& color) {
        if (!t || rows.isEmpty()) return;
        // A QSet has no order, so any element serves as the start and the loop finds the true
        // extremes. Only rows outside first..last are considered for joining: selecting {2, 6}
        // leaves rows 3 to 5 as they were.
        int first = *rows.cbegin(), last = first;
        for (int r : rows) {
          first = std::min(first, r);
          last = std::max(last, r);
          paintRows(t, r, r, color);
        }
        fillRowColorGap(t, first, last, color);
      },
      [t, rows] {
        if (!t) return;
        for (int r : rows)
          for (int c = 0; c < t->columnCount(); ++c)
            if (QTableWidgetItem* it = t->item(r, c)) it->setBackground(QBrush());
      });
  // A new menu is built for each right click, so it must delete itself on closing or they would
  // pile up under the table.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QList<int> columns;
  for (const char* h : {"h", "Sigma long", "Sigma lat", "Sigma h"})
    columns << int(headers.indexOf(QString::fromUtf8(h)));
  // The palette stays last: the choices go in above it.
  addVirtualDoubtChoices(menu, table, row, columns, 2, 3);
  addAverageActions(menu, table, row, columns, 2, 3);
  return menu;
}

void installRowMenu(const std::shared_ptr<SigefTableParts>& parts) {
  QTableWidget* table = parts->table;
  if (!table) return;
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  // The titles are copied into the handler, so it does not depend on the parts object staying
  // alive.
  const QStringList headers = parts->headers;
  QObject::connect(table, &QTableWidget::customContextMenuRequested, table,
                   [table, headers](const QPoint& pos) {
                     if (QMenu* menu = sigefRowMenuAt(table, headers, pos))
                       menu->popup(table->viewport()->mapToGlobal(pos));
                   });
}
