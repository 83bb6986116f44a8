#pragma once
// Map scale texts: "1:2.500" as typed in identification blocks and stamp boxes.
#include <QString>

// "1:%1" with the denominator rounded half up, plain digits; 1:1000 when not positive.
QString escalaDoCarimboTexto(double denominator);

// A typed scale in its stored form: "1:" and the number `denominadorDaEscalaTexto` reads,
// in Brazilian form ("1/2000" -> "1:2.000", "1:2,5" -> "1:2,5"); anything it refuses, and
// whole numbers too large to hold exactly, come back as typed.
QString normalizarEscalaTexto(const QString& text);

// The denominator a scale text names: the number after the last ":" or "/" (the whole text
// when there is none), read by the program's one number rule (base/NumeroBr.h: "1:2.000" and
// "1:2 000" are 2000, "1:2.000,5" is 2000,5, "1:2,5" and "1:2.5" are 2,5). Blanks may stand
// around it and words after it, after a blank ("Escala: 1:2.500 (A1)"); a letter or sign glued
// to the digits makes no number ("1:25OO", "1:2000x", "1:1e3"). 0 and a sentence naming the
// text in `error` when it names no number above 0.
double denominadorDaEscalaTexto(const QString& text, QString* error = nullptr);
// The denominator as a scale text in Brazilian form ("1:2.000", "1:2,5").
QString escalaLidaTexto(double denominator);
