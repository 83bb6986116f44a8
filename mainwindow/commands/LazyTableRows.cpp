/*
 * Holds one builder per table row and runs it when the row is in view, on a scroll, a viewport
 * resize or show, or a direct materialize() call. The owner must clear the builders along with the
 * rows.
 */
#include "mainwindow/commands/LazyTableRows.h"

#include <QEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

LazyTableRows* LazyTableRows::of(QTableWidget* table) {
  // The class has no meta-object of its own: found by name, checked by type.
  for (QObject* child : table->children())
    if (child->objectName() == QLatin1String("lazyTableRows"))
      if (auto* existing = dynamic_cast<LazyTableRows*>(child)) return existing;
  return new LazyTableRows(table);
}

LazyTableRows::LazyTableRows(QTableWidget* table) : QObject(table), table_(table) {
  setObjectName(QStringLiteral("lazyTableRows"));
  connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { materialize(); });
  table->viewport()->installEventFilter(this);
}

void LazyTableRows::clear() {
  builders_.clear();
}

void LazyTableRows::set(int row, Builder builder) {
  if (row < 0) return;
  // Setting row 5 first makes 6 slots; the empty ones are skipped later.
  if (std::size_t(row) >= builders_.size()) builders_.resize(std::size_t(row) + 1);
  builders_[std::size_t(row)] = std::move(builder);
}

void LazyTableRows::materialize() {
  const int rows = table_->rowCount();
  // A hidden table builds nothing: it is built when it shows.
  if (rows == 0 || builders_.empty() || !table_->viewport()->isVisible()) return;
  int first = table_->rowAt(0);
  int last = table_->rowAt(table_->viewport()->height() - 1);
  // rowAt() gives -1 where no row lies, as when few rows leave space below.
  if (first < 0) first = 0;
  if (last < 0) last = rows - 1;
  for (int r = first; r <= last && r < rows; ++r) {
    if (std::size_t(r) >= builders_.size()) break;
    Builder& b = builders_[std::size_t(r)];
    if (!b || table_->isRowHidden(r) || table_->cellWidget(r, 0)) continue;
    // Taken out before the call, so each builder runs once, even if it returns null.
    const Builder take = std::move(b);
    b = nullptr;
    if (QWidget* w = take()) table_->setCellWidget(r, 0, w);
  }
}

bool LazyTableRows::eventFilter(QObject*, QEvent* event) {
  // Waits for the event loop, so a burst of resizes causes one pass after the layout settles.
  if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && !pending_) {
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      materialize();
    });
  }
  return false;
}
