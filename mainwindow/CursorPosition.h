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
