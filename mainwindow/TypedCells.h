#pragma once
// Numbers typed into table cells. Every one is read by NumeroBr::ler as it is typed; what it
// cannot read is refused with the reason and the cell keeps what it held. The number read is
// kept beside the text the cell shows, so a cell shown rounded still gives the number typed,
// and nothing reads a number back from a rounded display.
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>

class QTableWidgetItem;

namespace TypedCells {

// {value, shown text} of a kept number.
inline constexpr int kKeptRole = Qt::UserRole + 60;

// Keeps `value` as the number of `item`, which now shows `shown`.
void keep(QTableWidgetItem* item, double value, const QString& shown);
// The number a cell holds: the kept one while the cell still shows the text kept with it,
// else its text read by NumeroBr::ler (a pasted or filled cell). False, with the reason in
// `error`, for a cell with no number (a blank one too). `decimals` gets the decimals typed,
// -1 for a kept number.
bool number(const QTableWidgetItem* item, double* value, int* decimals = nullptr,
            QString* error = nullptr);
// Only the kept number: false when none was kept or the cell shows another text since.
bool kept(const QTableWidgetItem* item, double* value);
// NaN when the cell holds no number.
double numberOrNaN(const QTableWidgetItem* item);
// A cell text read by NumeroBr::ler; NaN when it names no number.
double textNumber(const QString& text);

// The text a column shows for a number read with `decimals` typed decimals.
using Shown = std::function<QString(double value, int decimals, int column)>;
// Decimal comma and the decimals typed, no thousands points: 813.7 -> "813,7", 1234 -> "1234".
QString asTyped(double value, int decimals, int column);

// The item delegate of the numeric cells of a table (`columns`; the others are edited as
// plain text). A blank text empties the cell; any other is read by NumeroBr::ler, shown by
// `shown` and kept; what names no number opens a box with the reason and the cell stays.
class NumberDelegate : public QStyledItemDelegate {
 public:
  NumberDelegate(QObject* parent, QSet<int> columns, Shown shown = asTyped);
  ~NumberDelegate() override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  // Whether `text` may go into the cell: false with the box's text when it may not.
  bool accepts(const QModelIndex& index, const QString& text, QString* why) const;
  // Sets a number read from `text` into the cell at `index`: what typing a valid text does.
  void put(QAbstractItemModel* model, const QModelIndex& index, const QString& text) const;

 private:
  QSet<int> columns_;
  Shown shown_;
};

}  // namespace TypedCells
