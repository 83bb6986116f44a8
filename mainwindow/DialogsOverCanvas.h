#pragma once
// Tool dialogs that run over the drawing area: while one is open the drawing behind it
// still zooms (wheel), pans (middle button) and follows the cursor, but takes no clicks or
// keys, and the menus, bars, command line and close buttons of the main window rest.
// Neither function makes the dialog modal, moves it or deletes it.
class QDialog;

// Shows the dialog and waits in a local event loop until it finishes; its result
// (Accepted, Rejected or the code given to done), 0 when it finished without one.
int execOverCanvas(QDialog& dialog);
// Shows the dialog and returns at once; null does nothing.
void showOverCanvas(QDialog* dialog);
// True while a dialog shown by either function is open.
bool dialogOverCanvasOpen();
