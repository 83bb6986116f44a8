#pragma once
// The pieces the text and hatch dialogs share: the colour button that opens the colour
// picker below itself and the row of "Excluir", "Cancelar" and "OK".
#include <QColor>

#include <functional>

class QBoxLayout;
class QDialog;
class QString;
class QVBoxLayout;
class QPushButton;
class QToolButton;

namespace EntityDialogParts {

// Titles the dialog, marks it modal, gives it its minimum width and the vertical layout
// of both dialogs (margins 14, 12, 14, 12, spacing 10).
QVBoxLayout* frame(QDialog* dialog, const QString& title, int minimumWidth);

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
