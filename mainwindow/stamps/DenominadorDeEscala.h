#pragma once
// The denominator a map scale text names, as the drawing's scale and the grid read it: the
// number after the last ":" or "/", blanks skipped, its digits and thousands points up to
// the first other character ("1:2.500 (A1)" and "Escala: 1:2.500" give 2500, "1 / 1.000"
// 1000); 0 when no positive number follows.
#include <QString>

double denominadorDeEscala(const QString& text);
