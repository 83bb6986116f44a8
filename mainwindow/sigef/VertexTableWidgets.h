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
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class QPushButton;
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
QList<QCheckBox*> addPlotBoxes(QTableWidget* table, const QString& tooltip,
                               const std::function<bool(int)>& checked);
QComboBox* scaleBox(QWidget* parent, const QString& tooltip, const QString& text);
// "VÉRTICES" over the kept "De"/"Para", "DESCRIÇÃO" over the rest; empty groups left out.
QList<std::pair<QString, int>> groupsFor(const QStringList& keptHeaders);
// The checked columns' headers and cell texts of every row.
void checkedColumns(QTableWidget* table, const QList<QCheckBox*>& boxes, QList<QString>* headers,
                    QList<QList<QString>>* rows);
// "Tabela do perímetro" window looks: deleted on close, sized, themed; its layout.
QVBoxLayout* setupWindow(QDialog* dialog, bool dark);
// The table title line at the top.
QLineEdit* titleField(QDialog* dialog, QVBoxLayout* layout, const QString& text,
                      const QString& tooltip);
// A cell of the summary and footer boxes: centred, 13 point, bold in the label column.
QTableWidgetItem* summaryItem(const QString& text, bool bold);
struct TableButtons {
  QPushButton* simulate = nullptr;
  QPushButton* sigef = nullptr;
  QPushButton* memorial = nullptr;
};
// "Adicionar linha" and "Excluir linha" (working on the table), then "Simular SIGEF",
// "Planilha SIGEF" and "Memorial Descritivo" with their tooltips, appended to the row.
TableButtons addTableButtons(QWidget* parent, QHBoxLayout* row, QTableWidget* table);
// The stretch, the scale box with its label, "Fechar" (closes the dialog) and "OK".
QPushButton* addClosingButtons(QDialog* dialog, QHBoxLayout* row, QComboBox* scale,
                               const QString& okTooltip);
// Shows `table` again once the SIGEF table opened after `before` (the window's SIGEF tables
// then) is gone, so that the one in front takes the input; at once when none opened.
void showAgainAfterSigefTable(QDialog* table, const QList<QDialog*>& before);
// The SIGEF tables open over `window` now.
QList<QDialog*> sigefTables(QWidget* window);
// Every cell's text, row by row: what the window showed when it opened, to tell edits by.
QList<QStringList> cellTexts(const QTableWidget* table);
// Whether the window may close: true once `agreed`, or when nothing was typed since
// `atOpening`, else the user's answer to "A tabela tem alterações que não foram salvas" (a cell
// being edited counts); a yes sets `agreed`.
bool mayDropEdits(QDialog* dialog, QTableWidget* table, const QList<QStringList>& atOpening,
                  bool* agreed);
}  // namespace VertexTableWidgets
