/*
 * Edits a cell through a combo box that shows code and description but stores the code. Text
 * outside the list is accepted too, and it survives a round trip through setEditorData() and
 * setModelData().
 */
#include "mainwindow/sigef/SigefCodeDelegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

SigefCodeDelegate::SigefCodeDelegate(const QList<SigefCode>& codes, QObject* parent)
    : QStyledItemDelegate(parent), codes_(codes) {}

SigefCodeDelegate::~SigefCodeDelegate() = default;

QWidget* SigefCodeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  // Enter must not add the typed text as an entry without a code: it would store empty.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The blank entry lets the user clear a cell, and it is also the match for an empty one.
  combo->addItem(QString(), QString());
  for (const SigefCode& c : codes_)
    combo->addItem(QStringLiteral("%1 — %2").arg(c.code, c.description), c.code);
  combo->view()->setTextElideMode(Qt::ElideNone);
  // The open list shows every description whole; the cell editor itself stays narrow.
  const QFontMetrics fm(combo->font());
  int w = 0;
  for (int i = 0; i < combo->count(); ++i)
    w = std::max(w, fm.horizontalAdvance(combo->itemText(i)));
  combo->view()->setMinimumWidth(w + 40);
  combo->setMinimumWidth(std::min(w + 40, 420));
  return combo;
}

void SigefCodeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo) return;
  const QString value = index.data(Qt::EditRole).toString();
  for (int i = 0; i < combo->count(); ++i) {
    if (combo->itemData(i, Qt::UserRole).toString() == value) {
      combo->setCurrentIndex(i);
      return;
    }
  }
  // An unlisted value goes in as text, so opening the editor does not lose it.
  combo->setEditText(value);
}

void SigefCodeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo) return;
  const QString shown = combo->currentText();
  QString value;
  const int current = combo->currentIndex();
  // The index can lag behind typed text, so its code counts only while both agree.
  if (current >= 0 && combo->itemText(current) == shown) {
    value = combo->itemData(current, Qt::UserRole).toString();
  } else {
    // Typed "LA2 — x" stores "LA2"; typed "LA9" is stored whole.
    const int dash = shown.indexOf(QStringLiteral(" — "));
    value = (dash >= 0 ? shown.left(dash) : shown).trimmed();
  }
  model->setData(index, value, Qt::EditRole);
}
