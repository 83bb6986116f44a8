#pragma once
// Map scale texts: "1:2.500" as typed in identification blocks and stamp boxes.
#include <QString>

// "1:%1" with the denominator rounded half up, plain digits; 1:1000 when not positive.
QString escalaDoCarimboTexto(double denominator);

// A typed scale in its stored form: the digits after the later of the first "/" and the
// first ":" as "1:" and a grouped number ("1/2000" -> "1:2.000"); anything without a
// positive number comes back as typed.
QString normalizarEscalaTexto(const QString& text);

// The denominator a scale text names by the same cut (every separator dropped, so
// "1:2,5" reads 25); 0 when it names none.
double denominadorDaEscalaTexto(const QString& text);
