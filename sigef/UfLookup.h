#pragma once
// The Brazilian state (UF) of a geographic position, from simplified state outlines, and of
// a state's name.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace UfLookup {

// The state code at a longitude and latitude (decimal degrees), or an empty text when
// the point is in no state and farther than about 10 km from every outline.
QString ufAt(double longitude, double latitude);
// The 27 state codes in alphabetical order.
QStringList allUfs();
// The code of a state's name in capitals without accents ("SAO PAULO": "SP"), or an empty
// text when it names no state.
QString ufOfName(const QString& name);

namespace detail {
struct Ring {
  const char* uf;
  std::int32_t first;  // index of the ring's first point in kCoords
  std::int32_t count;  // closed: the last point repeats the first
};
extern const int kRingCount;
extern const Ring kRings[];
extern const int kCoordCount;
extern const float kCoords[][2];  // longitude, latitude

// The plain walk over every ring (no index); ufAt gives the same answers faster.
QString ufAtReference(double longitude, double latitude);
}  // namespace detail

}  // namespace UfLookup
