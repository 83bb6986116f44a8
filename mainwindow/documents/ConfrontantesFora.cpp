/*
 * Turns the neighbour entries that the canvas reports as lying off a perimeter's ring into
 * readable texts, then asks the user whether to go on without them. nomeados builds one text per
 * entry, with the codes of its stretch ends, and continuarSem shows such texts as bullets. Neither
 * keeps state between calls, and an empty list means no question is put.
 */
#include "mainwindow/documents/ConfrontantesFora.h"

#include <cmath>

#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"

namespace ConfrontantesFora {

namespace {
// The code of the ring vertex at a stored stretch end; the stretch's own number when the end
// lies on no vertex (the line changed under the numbers, which name other vertices now).
QString endCode(const std::vector<QPointF>& ring, const QStringList& codes,
                const QList<QPointF>& stretch, bool last, int number) {
  if (!stretch.isEmpty()) {
    const QPointF p = last ? stretch.back() : stretch.front();
    // Ends are matched by distance, within 0.01 coordinate units, and the first vertex that fits
    // wins. A vertex without a code gives its number, so index 2 reads "3".
    for (std::size_t i = 0; i < ring.size(); ++i)
      if (std::hypot(ring[i].x() - p.x(), ring[i].y() - p.y()) <= 0.01)
        return codes.value(int(i), QString::number(int(i) + 1));
  }
  // Stored numbers start at 1: number 4 reads code index 3, and a number past the codes is shown
  // as itself.
  return codes.value(number - 1, QString::number(number));
}
}  // namespace

QStringList nomeados(const CadCanvas& canvas, const std::vector<QPointF>& ring, int perimeterIndex,
                     const QStringList& codes) {
  QStringList out;
  for (const CadCanvas::ConfrontanteEntry& e :
       canvas.confrontantesOffPerimeter(ring, perimeterIndex))
    out << QStringLiteral("%1 (trecho %2 → %3)")
               .arg(e.nome.trimmed().isEmpty() ? QStringLiteral("sem nome") : e.nome.trimmed(),
                    endCode(ring, codes, e.trechoVertexPositions, false, e.vertexStart),
                    endCode(ring, codes, e.trechoVertexPositions, true, e.vertexEnd));
  return out;
}

bool continuarSem(QWidget* parent, const QString& title, const QStringList& named,
                  const QString& whatTheyMiss) {
  if (named.isEmpty()) return true;
  QStringList bullets;
  for (const QString& n : named) bullets << QStringLiteral("• ") + n;
  // No is the default button, so going on takes a deliberate Yes.
  const auto answer = MrvdMsg::question(
      parent, title,
      QStringLiteral("%1 confrontante(s) cadastrado(s) para este perímetro não está(ão) mais "
                     "sobre ele (o trecho guardado não coincide com os vértices) e fica(m) %2:"
                     "\n\n%3\n\nRefaça o trecho em Inserir Confrontantes. Continuar mesmo assim?")
          .arg(named.size())
          .arg(whatTheyMiss, bullets.join(QLatin1Char('\n'))),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  return answer == QMessageBox::Yes;
}

}  // namespace ConfrontantesFora
