#pragma once
// Numbers as Brazilians type and read them: the one reading of every box and prompt of both
// programs that takes a length, area, angle, scale or coordinate, and the written form.
//
// Reading (`ler`): blanks around the text are dropped; a sign (+, - or −) may lead; digits of
// any script count. The comma is the decimal mark and the point groups thousands, with two
// readings for a text that holds only points:
// - both marks: the last one is the decimal mark and the other groups thousands
//   ("1.234,5" and "1,234.5" are 1234,5);
// - a single comma is the decimal mark ("1,5", "-0,5", ",5");
// - points alone group thousands when they stand between groups of three digits and the first
//   group is not a lone 0 ("1.234" is 1234, "2.500" is 2500, "1.234.567" is 1234567), and a
//   single point that starts no group of three is the decimal mark ("2.5", "10.5", "1.2345",
//   "0.500", "1234.567");
// - a blank between groups of three digits groups thousands too ("1 234,5", "2 000"; a point
//   then is the decimal mark: "1 234.5").
// Refused, with a sentence saying why: an empty text, any other character ("1e3", "abc",
// "25OO"), two decimal marks ("1,2,3"), groups that are not of three digits ("1.2.3",
// "12.34,5"), a mark with no digits after it ("5,"), and numbers too large for a double.
#include <QString>

namespace NumeroBr {

// The number `text` names; false, and the reason in `error`, when it names none. `decimals`
// gets the digits typed after the decimal mark.
bool ler(const QString& text, double* value, QString* error = nullptr);
bool ler(const QString& text, double* value, int* decimals, QString* error);
// Whether typing more at the end can still make `text` a number ("", "-", "1,", "1.234.");
// a box keeps such a text while it is typed.
bool podeCompletar(const QString& text);

// The Brazilian form with exactly `decimals` decimals and thousands points: 1234.5, 2 ->
// "1.234,50".
QString texto(double value, int decimals);

}  // namespace NumeroBr
