#pragma once
// The text of a stretch's neighbour as the SIGEF import and the returned memorial map draw it:
// red, centred over the stretch's midpoint, on the parcel's confrontation layer.
#include <QPointF>
#include <QString>

#include "canvas/DrawingRecords.h"

DrawingRecords::TextLabel rotuloDeConfrontacao(const QPointF& de, const QPointF& ate,
                                               const QString& texto, double altura,
                                               const QString& camada);
