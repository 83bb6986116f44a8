#pragma once
// Cell widgets of a long table made only when their row is in view: the table keeps its
// items and row heights for every row, and each row's widget is built on first sight
// (scrolling, resizing, rows shown again by a filter).
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QTableWidget;
class QWidget;

class LazyTableRows : public QObject {
 public:
  using Builder = std::function<QWidget*()>;

  // The one helper of the table (made on first use, a child of the table).
  static LazyTableRows* of(QTableWidget* table);
  void clear();
  void set(int row, Builder builder);
  // Builds the widgets of the rows now in view that have none yet.
  void materialize();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit LazyTableRows(QTableWidget* table);
  QTableWidget* table_;
  std::vector<Builder> builders_;
  bool pending_ = false;
};
