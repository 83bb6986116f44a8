#pragma once
// Raw files written by the forward total-station simulator from a plan of true coordinates.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cmath>

#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

namespace TopconSim {

// Writes the raw file of `plano` into `pasta` and returns its bytes (empty on failure).
inline QByteArray simular(const QString& pasta, const QJsonObject& plano,
                          const QString& nome = "sim.raw") {
  const QString s = pasta + "/plano.json", out = pasta + "/" + nome;
  QFile f(s);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(QJsonDocument(plano).toJson());
  f.close();
  const RunTool::Result r = RunTool::run(
      TestPaths::python(), {TestPaths::sourceDir() + "/tests/points/topcon_sim.py", s, out});
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  QFile o(out);
  return o.open(QIODevice::ReadOnly) ? o.readAll() : QByteArray();
}

// A closed traverse of six stations (back-sight E0 for the first) with one radiation coded
// CERCA per station (blanks around it on the last three), the last station sighting E1 again.
inline QJsonObject poligonal(bool reduzir) {
  QJsonObject pts;
  const double cx = 300000, cy = 7400000;
  for (int i = 0; i < 6; ++i) {
    const double a = i * M_PI / 3;
    pts[QString("E%1").arg(i + 1)] =
        QJsonArray{cx + 250 * std::cos(a), cy + 250 * std::sin(a), 800 + 7 * i};
  }
  pts["E0"] = QJsonArray{cx + 250 + 180, cy - 160, 790};
  for (int i = 0; i < 6; ++i)
    pts[QString("R%1").arg(i + 1)] =
        QJsonArray{cx + 120 * std::cos(i + 0.3), cy + 90 * std::sin(i + 0.7), 805 - i};
  QJsonArray setups;
  for (int i = 0; i < 6; ++i) {
    const QString st = QString("E%1").arg(i + 1);
    const QString back = i == 0 ? "E0" : QString("E%1").arg(i);
    const QString fwd = QString("E%1").arg(i == 5 ? 1 : i + 2);
    QJsonArray rs{QJsonObject{{"p", back}, {"hp", 1.6}, {"code", "RE"}, {"d", i % 2 == 0}},
                  QJsonObject{{"p", QString("R%1").arg(i + 1)},
                              {"hp", 2.0},
                              {"code", i < 3 ? "CERCA" : " CERCA "},
                              {"plus", true}},
                  QJsonObject{{"p", fwd}, {"hp", 1.5}, {"code", "VANTE"}}};
    setups.append(QJsonObject{{"station", st},
                              {"hi", 1.45 + 0.01 * i},
                              {"offset", 37.25 * (i + 1)},
                              {"code", "M"},
                              {"readings", rs}});
  }
  return QJsonObject{{"decimals", 4},
                     {"angleDigits", 8},
                     {"zone", 23},
                     {"points", pts},
                     {"setups", setups},
                     {"reduce", reduzir},
                     {"eols", QJsonArray{"\r\n", "\n", "\r"}}};
}

}  // namespace TopconSim
