#pragma once
// The neighbour entries of a perimeter whose stretch no longer lies on it: every document
// that names neighbours names these too, rather than leaving them out in silence.
#include <QPointF>
#include <QStringList>
#include <vector>

class CadCanvas;
class QWidget;

namespace ConfrontantesFora {

// "Bento (trecho ABCD-M-0003 → ABCD-M-0006)" per entry bound to line `perimeterIndex` whose
// stretch is not on `ring` (the open ring); `codes` name the ring's vertices by number.
QStringList nomeados(const CadCanvas& canvas, const std::vector<QPointF>& ring, int perimeterIndex,
                     const QStringList& codes);

// Asks whether the document is made without them; true with nothing to ask.
bool continuarSem(QWidget* parent, const QString& title, const QStringList& named,
                  const QString& whatTheyMiss);

}  // namespace ConfrontantesFora
