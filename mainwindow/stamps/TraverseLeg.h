#pragma once
// One leg of a typed deed traverse: the unit the traverse window, its typing file and its
// drawing pass along. A traverse is a vector of legs in table order.
#include <QString>

struct Leg {
  QString from;           // "De", trimmed; may be empty
  QString to;             // "Para", trimmed; may be empty
  double azimuth = 0.0;   // degrees clockwise from grid north, 0 <= value < 360
  double distance = 0.0;  // metres, > 0
};
