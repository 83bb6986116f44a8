#pragma once
// A simulated raw file of 200 setups x 100 readings in one chained traverse, and the known
// points that place it.
#include <QByteArray>
#include <QString>
#include <cmath>

#include "points/EstacaoTotal.h"

namespace TopconChained {

inline QByteArray angleField(double deg) {
  deg = std::fmod(deg + 3600.0, 360.0);
  const qint64 s = std::llround(deg * 36000.0);
  const qint64 d = s / 36000, m = (s / 600) % 60, sec = (s / 10) % 60, t = s % 10;
  return QString::asprintf("%03lld%02lld%02lld%lld", d, m, sec, t).toLatin1();
}

// Station i at (1000 + 100 i, 1000); it reads station i-1, 98 radiations and station i+1.
inline const QByteArray& raw() {
  static const QByteArray raw = [] {
    QByteArray b;
    for (int i = 0; i < 200; ++i) {
      b += "_'E" + QByteArray::number(i) + "_(M_) 1.500\r\n";
      const auto reading = [&](const QByteArray& name, double az, double dist) {
        b += "_+" + name + "_ R+" +
             QByteArray::number(qint64(std::llround(dist * 10000))).rightJustified(9, '0') + "m" +
             angleField(90) + "+" + angleField(az) + "d_*C_,1.500\r\n";
      };
      reading("E" + QByteArray::number(i - 1), 270, 100);
      for (int j = 0; j < 98; ++j)
        reading("P" + QByteArray::number(i) + "_" + QByteArray::number(j), j * 3.6, 20 + j);
      reading("E" + QByteArray::number(i + 1), 90, 100);
    }
    return b;
  }();
  return raw;
}

inline EstacaoTotal::Config config() {
  EstacaoTotal::Config c;
  c.reduzirUtm = false;
  c.conhecidos["E0"] = EstacaoTotal::Conhecido{1000, 1000, 100, true, 0, 0, 0};
  c.conhecidos["E-1"] = EstacaoTotal::Conhecido{900, 1000, 100, true, 0, 0, 0};
  return c;
}

}  // namespace TopconChained
