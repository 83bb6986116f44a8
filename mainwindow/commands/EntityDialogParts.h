#pragma once
// The pieces the text and hatch dialogs share: the colour button that opens the colour
// picker below itself and the row of "Excluir", "Cancelar" and "OK".
#include <QColor>

#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;
class QToolButton;

namespace EntityDialogParts {

// A `colorButton` showing `*color` ("colorswatch" icon, "Cor: %1  ▾"); a colour picked in
// its menu is written to `*color` at once and renews the button. `color` must outlive the
// dialog.
QToolButton* colorButton(QDialog* dialog, QColor* color, bool dark);

// The button row under the group box; "Excluir" (red) only when `allowDelete`. "Excluir"
// sets `*deleteRequested` and accepts, "Cancelar" rejects; "OK" (`primaryButton`) runs
// `onOk`, which decides whether to accept.
void addButtonRow(QBoxLayout* layout, QDialog* dialog, bool allowDelete, bool* deleteRequested,
                  std::function<void()> onOk);

}  // namespace EntityDialogParts
