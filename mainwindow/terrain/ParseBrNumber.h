#pragma once
#include <QString>

// A typed easting or northing: blanks dropped; with a comma present every point is a
// thousands separator; the comma is the decimal mark. Only finite numbers count.
bool parseBrNumber(const QString& text, double* value);
