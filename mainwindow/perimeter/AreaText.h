#pragma once
// The one area text of the program: hectares with four decimals and square metres with two,
// both grouped the Brazilian way: 12345.678 -> "1,2346ha | 12.345,68m²".
#include <QString>

QString fmtAreaHaM2(double squareMetres);
