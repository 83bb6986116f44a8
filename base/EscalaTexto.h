#pragma once
// Map scale texts: "1:2.500" as typed in identification blocks and stamp boxes.
#include <QString>

// "1:%1" with the denominator rounded half up, plain digits; 1:1000 when not positive.
QString escalaDoCarimboTexto(double denominator);

// The one reading of a scale text: the number after the last ":" or "/" (the whole text
// when there is none), blanks before it skipped, its digits and thousands points up to the
// first other character; the digits alone ("Escala: 1:2.500" -> "2500", "1:2,5" -> "2").
QString digitosDaEscalaTexto(const QString& text);

// A typed scale in its stored form: "1:" and the grouped number ("1/2000" -> "1:2.000");
// anything without a positive number comes back as typed.
QString normalizarEscalaTexto(const QString& text);

// The denominator a scale text names; 0 when it names none.
double denominadorDaEscalaTexto(const QString& text);
