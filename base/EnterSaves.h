#pragma once
// Enter in a dialog presses its save button and no other: every other push button gives up
// Qt's auto-default, which let the first of them (often an add button) take the Enter typed
// in a field, and Enter on a button that holds the focus still presses that button. One
// application-wide filter gives the same rule to dialogs that never name their save button:
// the button already made default, else the visible `primaryButton`, else the accept button
// of the button box; a dialog without any of them has no default and Enter presses nothing.
class QDialog;
class QPushButton;

namespace EnterSaves {

// `save` becomes the dialog's default button (no default when null); every other push
// button of the dialog, those made later included, stops being auto-default.
void apply(QDialog* dialog, QPushButton* save);
// The save button the rule picks for a dialog that names none, as above; null for none.
QPushButton* guessSave(QDialog* dialog);
// The filter for every dialog of the program (message and file boxes keep Qt's own
// handling); later calls do nothing.
void installAppWide();

}  // namespace EnterSaves
