#pragma once
// The parts of one stand as a file gives them (a KML MultiGeometry, a multipart shape record)
// may overlap: the ground they share would be measured twice and, by the even-odd rule the
// plots are placed with, planned as a hole. Such parts are joined into their union.
#include <QPointF>
#include <QVector>

namespace Lumbrasi {

enum class Partes { Separadas, Unidas, Falhou };

// The stand's outer ring `anel`, its further parts and its holes, in metres. When parts
// overlap, the rings are replaced by those of the union of the parts less the holes (the
// largest outer ring first) and Unidas is returned; Separadas leaves them as they were
// (touching parts included); Falhou when the union could not be made sound.
Partes unirPartes(QVector<QPointF>* anel, QVector<QVector<QPointF>>* partes,
                  QVector<QVector<QPointF>>* furos);

}  // namespace Lumbrasi
