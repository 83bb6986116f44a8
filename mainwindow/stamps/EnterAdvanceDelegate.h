#pragma once
// Enter inside a cell editor: the edit is committed and closed first, and the advance runs
// afterwards, so it sees the text as the table's normalisation left it.
#include <QStyledItemDelegate>

#include <functional>

class EnterAdvanceDelegate : public QStyledItemDelegate {
 public:
  explicit EnterAdvanceDelegate(QObject* parent = nullptr);
  ~EnterAdvanceDelegate() override;

  std::function<void()> onAdvance;

 protected:
  bool eventFilter(QObject* editor, QEvent* event) override;
};
