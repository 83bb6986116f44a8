#pragma once
// A typed easting and northing. Labelled numbers go by their labels ("Y=7345678.90
// X=712345.67" gives E 712345.67); unlabelled ones by their order.
#include <QString>

namespace TypedPointPair {
// False when the text is no pair: two labels of one axis, more than two labels, a label
// without one number after it, or a coordinate beyond ±1e9 m.
bool read(const QString& text, double* east, double* north);
}  // namespace TypedPointPair
