#pragma once
// Layer operations asked from the layers panel and its menu: each asks its question,
// runs the drawing's operation and reports the outcome in the command history.
#include <QString>

class CadCanvas;
class MainWindow;

// A layer name under which a raster or an online layer of the drawing lies (exact).
bool isImageLayer(const CadCanvas& canvas, const QString& name);
void askRenameLayer(MainWindow& window, const QString& name);
// The image question (naming what else goes with it), then the layer and all on it removed.
void askDeleteImageLayer(MainWindow& window, const QString& name);
// "0" refused before any question; a layer with objects refused by the drawing.
void askDeleteDrawingLayer(MainWindow& window, const QString& name);

class QTableWidget;
// The layer name of a row of the layers table, empty for headings and opacity rows.
QString layerOfRow(const QTableWidget* table, int row);
// The first row carrying the layer name (exact), or -1.
int rowOfLayer(const QTableWidget* table, const QString& name);
