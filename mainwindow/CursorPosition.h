#pragma once
// The message area of the status bar shows where the cursor is while it is over a drawing
// (E, N and a zero elevation with the millimetres of the coordinate texts, as
// "E 500.123,250  N 7.600.456,500  Z 0,000 m") and
// nothing once it leaves; a message another feature shows keeps the area until it ends.
#include <QPointF>

class CadCanvas;
class MainWindow;

// `local` is the cursor's position in the canvas, null when it left the canvas.
void showCursorPosition(MainWindow& window, const CadCanvas& canvas, const QPointF* local);

// Keeps the message area wide enough for the widest position: the question button takes its
// long text only when the position still fits beside it (and the window is 1300 pixels wide
// or more), and on narrower windows the two fixed cells ("MODELO", "1:1 (m)") step aside
// before the position would be cut. Run when the window's width changes.
void fitStatusBarToCursorPosition(MainWindow& window);
// The width the message area has now, in pixels (QStatusBar's own margins taken off).
int statusMessageRoom(const MainWindow& window);
