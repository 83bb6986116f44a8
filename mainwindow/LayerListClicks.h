#pragma once
// Clicks in the open list of the properties bar's layer box: the visibility mark, the lock
// mark, the colour swatch and the name, by the zones its row delegate paints.
class MainWindow;
class QMouseEvent;
class QObject;

// True when the event was a click on a row of that list with a drawing open (consumed).
bool handleLayerListClick(MainWindow& window, QObject* watched, QMouseEvent* event);
