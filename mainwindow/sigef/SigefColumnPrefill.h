#pragma once
// The perimeter columns the SIGEF table window fills in advance: the positioning method
// learned for each vertex type, the limit type from the drawing lines along each stretch,
// and the neighbour's CNS, matrícula and description from the neighbours recorded for the
// perimeter and from earlier exports.
#include <QList>
#include <QPointF>
#include <QStringList>
#include <vector>

#include "mainwindow/sigef/SigefTableParts.h"

class CadCanvas;

namespace SigefColumnPrefill {

// outline: the picked vertex list as handed over (its closing point may repeat the first).
// editedNeighbours: per row, a neighbour the user typed over the drawing's; that stretch's
// description is the typed text, and the old neighbour's CNS and matrícula are not carried.
// rowVertex: per row, its vertex of `outline` (-1 for a row added in the table): a row whose
// coordinates were typed over the drawing's keeps the neighbour of its vertex.
void run(SigefTableParts& parts, CadCanvas& canvas, const QList<QPointF>& rowPositions,
         const std::vector<QPointF>& outline, const QStringList& editedNeighbours = {},
         const QList<int>& rowVertex = {});

}  // namespace SigefColumnPrefill
