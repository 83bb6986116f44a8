#pragma once
// The identification page filled in advance when the SIGEF table window opens: from the
// drawing's identification block nearest the perimeter and its owners, then from what
// earlier exports taught.
#include <QList>
#include <QPointF>
#include <QStringList>

#include "mainwindow/sigef/SigefTableParts.h"

class CadCanvas;

namespace SigefIdentificationPrefill {

struct Resultado {
  bool temBloco = false;
  QStringList notas;  // what the block lacks, for the banner
};

// The block whose position is nearest the mean of the points (the first of equals); -1.
int blocoMaisProximo(const CadCanvas& canvas, const QList<QPointF>& rowPositions);

Resultado run(SigefTableParts& parts, CadCanvas& canvas, const QList<QPointF>& rowPositions);

}  // namespace SigefIdentificationPrefill
