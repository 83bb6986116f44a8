#pragma once
#include <QString>

// A typed easting or northing, read by the program's one rule for typed numbers
// (base/NumeroBr.h): "712.345,67", "712345.67" and "712 345,67" are the same. `error` gets
// the reason of a text that is no number.
bool parseBrNumber(const QString& text, double* value, QString* error = nullptr);
