#pragma once
// The one road by which edited neighbour entries reach a drawing: read where the user
// left the labels, give those places to the entries by stretch key, store the entries
// and rewrite the labels, all as one undo step.
#include <QHash>
#include <QPointF>
#include <QString>
#include <vector>

#include "canvas/CadCanvas.h"

class MainWindow;

namespace ConfrontantesRoad {

// "x1,y1;x2,y2" of the stretch's end points in centimetres; empty below two points.
QString chaveTrechoConfrontante(const CadCanvas::ConfrontanteEntry& entry);
void aplicarPosicoesConfrontantes(const QHash<QString, QPointF>& positions,
                                  std::vector<CadCanvas::ConfrontanteEntry>& entries);
// The label-position tables of `objectIndex` read from `canvas` (both emptied first).
void lerPosicoes(const CadCanvas& canvas, int objectIndex, QHash<QString, QPointF>& positions,
                 QHash<QString, double>& rotations);
// Replaces the perimeter's labels; `snapshot` false when the caller's store took it.
void reescreverRotulos(CadCanvas& canvas, int objectIndex, const std::vector<QPointF>& ring,
                       double scaleDenominator, double textHeight,
                       const QHash<QString, double>& rotations, bool snapshot);
// The four steps. `applyDrawingPositions` false when the entries already carry the
// places read when their dialog opened (and those the user changed there since).
void gravar(MainWindow& window, CadCanvas& canvas, int objectIndex,
            std::vector<CadCanvas::ConfrontanteEntry> entries, const std::vector<QPointF>& ring,
            double scaleDenominator, double textHeight, bool applyDrawingPositions);

}  // namespace ConfrontantesRoad
