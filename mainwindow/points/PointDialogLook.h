#pragma once
// The shared look of the point-numbering dialogs: one sheet keyed by object names,
// numbered cards with a title row, and a toggle switch in place of plain check boxes.
#include <QString>

class QCheckBox;
class QLayout;
class QVBoxLayout;
class QWidget;

// The sheet with its twelve colour placeholders %1..%12 unfilled.
QString pointDialogStyleTemplate();
QString pointDialogStyleSheet(bool dark);
// Appends a card to `layout` and returns its body; `headerOut` is the title row, whose
// later widgets sit at its right end.
QVBoxLayout* pointDialogCard(QVBoxLayout* layout, int number, const QString& title,
                             QWidget** cardOut = nullptr, QLayout** headerOut = nullptr);
// A new unchecked switch without parent.
QCheckBox* pointDialogSwitch(const QString& caption);
