#pragma once
// Cell editor of the method and limit-type columns: a drop-down of "code — description"
// entries that stores only the bare code; codes outside the list are kept as typed.
#include <QList>
#include <QStyledItemDelegate>

#include "mainwindow/sigef/SigefCode.h"

class SigefCodeDelegate : public QStyledItemDelegate {
 public:
  SigefCodeDelegate(const QList<SigefCode>& codes, QObject* parent);
  ~SigefCodeDelegate() override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 private:
  QList<SigefCode> codes_;
};
