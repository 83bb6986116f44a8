#pragma once
// The pieces both vertex table windows share: the editable grid's looks and keys, the
// plot check boxes in its header, the group headings, the scale box and the groups of a
// plotted table.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace VertexTableWidgets {
QTableWidgetItem* centredItem(const QString& text);
QString groupCss(bool dark);
// Selection, edit triggers, header and row sizes, Delete and Backspace.
void styleGrid(QTableWidget* table);
// One box per column in the header, kept in place while sections move.
QList<QCheckBox*> addPlotBoxes(QTableWidget* table, const QString& tooltip, const std::function<bool(int)>& checked);
QComboBox* scaleBox(QWidget* parent, const QString& tooltip, const QString& text);
// "VÉRTICES" over the kept "De"/"Para", "DESCRIÇÃO" over the rest; empty groups left out.
QList<std::pair<QString, int>> groupsFor(const QStringList& keptHeaders);
// The checked columns' headers and cell texts of every row.
void checkedColumns(QTableWidget* table, const QList<QCheckBox*>& boxes, QList<QString>* headers,
                    QList<QList<QString>>* rows);
}  // namespace VertexTableWidgets
