/*
 * Holds the exact number of a table cell beside its rounded text and decides, at each read, which
 * of the two counts. NumberDelegate writes the pair when an edit ends; number() takes the kept
 * value while the cell's text still matches and otherwise parses the text. Only that comparison
 * ties the two together, so code that reformats a kept cell has to call keep() with the new text,
 * or the digits no longer shown are lost.
 */
#include "mainwindow/TypedCells.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidgetItem>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/MrvdMsg.h"
#include "base/NumeroBr.h"

namespace TypedCells {

void keep(QTableWidgetItem* item, double value, const QString& shown) {
  if (item) item->setData(kKeptRole, QVariantList{value, shown});
}

// With 12.3456 kept beside "12,35" the cell gives 12.3456; once its text becomes "12,4" the pair
// no longer matches and the result is false. A cell without a pair yields an empty list and fails
// the size test. `value` is written only on success.
bool kept(const QTableWidgetItem* item, double* value) {
  if (!item) return false;
  const QVariantList held = item->data(kKeptRole).toList();
  if (held.size() != 2 || held.at(1).toString() != item->text()) return false;
  *value = held.at(0).value<double>();
  return true;
}

bool number(const QTableWidgetItem* item, double* value, int* decimals, QString* error) {
  if (kept(item, value)) {
    if (decimals) *decimals = -1;
    return true;
  }
  const QString text = item ? item->text() : QString();
  int typed = 0;
  if (!NumeroBr::ler(text, value, &typed, error)) return false;
  if (decimals) *decimals = typed;
  return true;
}

double numberOrNaN(const QTableWidgetItem* item) {
  double v = 0;
  return number(item, &v) ? v : std::numeric_limits<double>::quiet_NaN();
}

double textNumber(const QString& text) {
  double v = 0;
  return NumeroBr::ler(text, &v) ? v : std::numeric_limits<double>::quiet_NaN();
}

QString asTyped(double value, int decimals, int) {
  return QString::number(value, 'f', std::max(0, decimals))
      .replace(QLatin1Char('.'), QLatin1Char(','));
}

NumberDelegate::NumberDelegate(QObject* parent, QSet<int> columns, Shown shown)
    : QStyledItemDelegate(parent), columns_(std::move(columns)), shown_(std::move(shown)) {}

NumberDelegate::~NumberDelegate() = default;

// Other columns and blank text pass unread. On a refusal `why` is written without a null test, so
// callers must supply it.
bool NumberDelegate::accepts(const QModelIndex& index, const QString& text, QString* why) const {
  if (!columns_.contains(index.column())) return true;
  if (text.trimmed().isEmpty()) return true;
  double v = 0;
  QString reason;
  if (NumeroBr::ler(text, &v, &reason)) return true;
  const QString head = index.model()->headerData(index.column(), Qt::Horizontal).toString();
  const QString before = index.data(Qt::DisplayRole).toString();
  *why = QStringLiteral("%1, linha %2: %3.\n\nA célula continua com %4.")
             .arg(head.isEmpty() ? QStringLiteral("Célula") : head)
             .arg(index.row() + 1)
             .arg(reason, before.isEmpty() ? QStringLiteral("o que tinha (vazia)")
                                           : QStringLiteral("“%1”").arg(before));
  return false;
}

void NumberDelegate::put(QAbstractItemModel* model, const QModelIndex& index,
                         const QString& text) const {
  double v = 0;
  int decimals = 0;
  if (text.trimmed().isEmpty() || !NumeroBr::ler(text, &v, &decimals, nullptr)) {
    // The old number is cleared before the text changes, so a reaction to the change does not find
    // it.
    model->setData(index, QVariant(), kKeptRole);
    model->setData(index, text.trimmed(), Qt::EditRole);
    return;
  }
  const QString shown = shown_(v, decimals, index.column());
  // The text first, then the number beside it: kept first, a reaction to the text change
  // would find it beside the old text and keep that one's number in its place.
  model->setData(index, shown, Qt::EditRole);
  model->setData(index, QVariantList{v, shown}, kKeptRole);
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
  auto* edit = qobject_cast<QLineEdit*>(editor);
  if (!edit || !columns_.contains(index.column())) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  const QString text = edit->text();
  QString why;
  if (!accepts(index, text, &why)) {
    // The box opens once the editor has closed: opened here, taking the focus from the
    // editor would commit it a second time.
    QPointer<QWidget> window(editor->window());
    const QString title = window ? window->windowTitle() : QString();
    // The window is the timer's context, so no box opens if the window is destroyed first.
    QTimer::singleShot(0, window, [window, title, why] {
      if (window) MrvdMsg::warning(window, title, why);
    });
    return;
  }
  put(model, index, text);
}

}  // namespace TypedCells
