#pragma once
// What the property workflow keeps of its drawing (its perimeter, its tables, the step it is
// at) follows the drawing: FUSO's conversion carries it in the conversion's own undo step, and
// undo and redo bring back what was mirrored in the drawing with the state they restore.
#include <QPointF>
#include <functional>
#include <vector>

class CadCanvas;
class MainWindow;

namespace FluxoDoDesenho {

// The index of each table the running workflow keeps in `c` (-1 where none holds it); empty
// when `c` is not the workflow's drawing.
std::vector<int> tabelasNoDesenho(const MainWindow& w, const CadCanvas& c);
// Inside the conversion of `c` (its tables already rewritten): the workflow's perimeter and
// tables carried by `levar`, the tables found before given their new record and place.
void converter(MainWindow& w, CadCanvas& c, const std::function<QPointF(const QPointF&)>& levar,
               const std::vector<int>& tabelas);
// After an undo or redo: the workflow takes back what its drawing holds of it, the step
// included (a step undone loses its mark).
void seguirDesenho(MainWindow& w);

}  // namespace FluxoDoDesenho
