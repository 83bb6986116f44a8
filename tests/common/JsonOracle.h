#pragma once
// Runs a Python snippet that reads one JSON object on standard input and prints one JSON
// object; its stderr goes to the test log on failure.
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"

#include <QJsonDocument>
#include <QJsonObject>

inline QJsonObject jsonOracle(const QString& code, const QJsonObject& input) {
  const RunTool::Result r =
      RunTool::python(code, {}, QJsonDocument(input).toJson(QJsonDocument::Compact),
                      static_cast<int>(TimeScale::ms(300000)));
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  return QJsonDocument::fromJson(r.out).object();
}
