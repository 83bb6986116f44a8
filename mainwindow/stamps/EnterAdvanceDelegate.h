#pragma once
// Enter inside a cell editor: the edit is committed and closed first, and the advance runs
// afterwards, so it sees the text as the table's normalisation left it. An editor may hold a
// proposal (the text put in for the user): Enter takes it, typing replaces it, and leaving
// the cell any other way leaves the cell as it was.
#include <QStyledItemDelegate>

#include <functional>

class QLineEdit;

class EnterAdvanceDelegate : public QStyledItemDelegate {
 public:
  explicit EnterAdvanceDelegate(QObject* parent = nullptr);
  ~EnterAdvanceDelegate() override;

  std::function<void()> onAdvance;

  // Puts `text` into the open editor as a proposal.
  static void propose(QLineEdit* editor, const QString& text);

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* editor, QEvent* event) override;

 private:
  bool byEnter = false;
};
