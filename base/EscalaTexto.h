#pragma once
// Map scale texts: "1:2.500" as typed in identification blocks and stamp boxes.
#include <QString>

// "1:%1" with the denominator rounded half up, plain digits; 1:1000 when not positive.
QString escalaDoCarimboTexto(double denominator);

// A typed scale in its stored form: "1:" and the number `denominadorDaEscalaTexto` reads,
// in Brazilian form ("1/2000" -> "1:2.000", "1:2,5" -> "1:2,5"); anything it refuses, and
// whole numbers too large to hold exactly, come back as typed.
QString normalizarEscalaTexto(const QString& text);

// The denominator a scale text names, read as Brazilians write numbers: the number after the
// last ":" or "/" (the whole text when there is none), blanks around it and words after it
// allowed ("Escala: 1:2.500 (A1)"). A point between groups of three digits separates
// thousands ("1:2.000" is 2000, "1:2.000,5" is 2000,5), the comma is the decimal mark
// ("1:2,5" is 2,5); a single point that starts no group of three is read as the decimal mark
// ("1:2.5" is 2,5). 0 and a sentence naming the text in `error` when it names no number
// above 0.
double denominadorDaEscalaTexto(const QString& text, QString* error = nullptr);
// The denominator as a scale text in Brazilian form ("1:2.000", "1:2,5").
QString escalaLidaTexto(double denominator);
