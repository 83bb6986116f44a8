/*
 * Supplies the line types, each a display name with its Qt pen style, and the line weights as
 * fixed lists built on first call and shared by reference.
 */
#include "mainwindow/commands/LineStyleLists.h"

const QList<QPair<QString, Qt::PenStyle>>& kLineTypes() {
  // CustomDashLine carries no pattern; the pen needs its own.
  static const QList<QPair<QString, Qt::PenStyle>> types{
      {QStringLiteral("Contínua"), Qt::SolidLine},
      {QStringLiteral("Tracejada"), Qt::DashLine},
      {QStringLiteral("Tracejada Espaçada"), Qt::CustomDashLine},
      {QStringLiteral("Pontilhada"), Qt::DotLine},
      {QStringLiteral("Traço-Ponto"), Qt::DashDotLine},
      {QStringLiteral("Traço-Ponto-Ponto"), Qt::DashDotDotLine},
  };
  return types;
}

const QList<double>& kLineWeights() {
  static const QList<double> weights{0.0, 0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0};
  return weights;
}
