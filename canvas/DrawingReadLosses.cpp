/*
 * Turns the counts of dropped objects into one Portuguese sentence, where vertices and points
 * appear even at zero and the other kinds only above it.
 */
#include "canvas/DrawingReadLosses.h"

#include <QStringList>

QString DrawingReadLosses::sentence() const {
  if (!any()) return QString();
  // Three texts alone begin "0 vértice(s), 0 ponto(s), 3 texto(s)".
  QStringList parts{QStringLiteral("%1 vértice(s)").arg(vertices),
                    QStringLiteral("%1 ponto(s)").arg(points)};
  if (texts > 0) parts << QStringLiteral("%1 texto(s)").arg(texts);
  if (tables > 0) parts << QStringLiteral("%1 tabela(s)").arg(tables);
  if (images > 0) parts << QStringLiteral("%1 imagem(ns)").arg(images);
  if (infoBlocks > 0) parts << QStringLiteral("%1 bloco(s) de identificação").arg(infoBlocks);
  return parts.join(QStringLiteral(", ")) +
         QStringLiteral(" fora do limite de coordenadas foram descartados.");
}
