#pragma once
// Running names of SIGEF vertex points: a starting name split into a prefix and a
// number, counted upward with the number's width kept ("P-009" .. "P-1000").
#include <QString>

namespace SigefPointNames {

struct Sequence {
  QString prefix;
  int next = 1;   // value of the next number
  int width = 0;  // digits to pad to with "0"; 0 writes the number as it is
};

// Splits the trimmed name at its trailing run of decimal digits; an empty name takes
// `emptyName` ("01" for the individual tool, "1" for the automatic batch).
Sequence split(const QString& startName, const QString& emptyName);
// The name of the sequence's next number (the sequence is not advanced).
QString nameOf(const Sequence& s);
// nameOf, then the number grows by one.
QString take(Sequence& s);

}  // namespace SigefPointNames
