/*
 * Divides by 10000 for the hectares and leaves rounding and grouping to brGrouped().
 */
#include "mainwindow/perimeter/AreaText.h"

#include "mainwindow/NumberTexts.h"

QString fmtAreaHaM2(double squareMetres) {
  return brGrouped(squareMetres / 10000.0, 4) + QStringLiteral("ha | ") +
         brGrouped(squareMetres, 2) + QStringLiteral("m²");
}
