#pragma once
// The memorial's summary block at the centre of a property, from a memorial text already
// read (the returned memorial map reads the file once for its rows and its summary).
#include <QPointF>
#include <QString>

#include <vector>

class MainWindow;
class SigefMemorialTexto;

void inserirResumoDoMemorial(MainWindow& window, SigefMemorialTexto& texto,
                             const std::vector<QPointF>& vertices, const QString& layer,
                             double textHeight);
