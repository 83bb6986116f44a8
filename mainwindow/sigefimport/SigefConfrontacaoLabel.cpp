/*
 * Builds a text label at the midpoint of two points, (0, 0) and (10, 4) giving (5, 2), kept
 * horizontal whatever the stretch's direction, with the caller's text, height and layer.
 */
#include "mainwindow/sigefimport/SigefConfrontacaoLabel.h"

#include <QColor>

DrawingRecords::TextLabel rotuloDeConfrontacao(const QPointF& de, const QPointF& ate,
                                               const QString& texto, double altura,
                                               const QString& camada) {
  DrawingRecords::TextLabel l;
  const QPointF meio = (de + ate) / 2.0;
  l.x = meio.x();
  l.y = meio.y();
  l.text = texto;
  l.height = altura;
  l.rotation = 0;
  l.layer = camada;
  l.color = QColor(QStringLiteral("#ff0000"));
  l.horizontalAlign = 1;
  l.verticalAlign = 2;
  return l;
}
