#pragma once
// Runs an outside program (an oracle such as cs2cs or python3) and returns what it printed.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace RunTool {
struct Result {
  bool started = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};
// Feeds `input` to standard input; waits at most `timeoutMs`.
Result run(const QString& program, const QStringList& args, const QByteArray& input = {},
           int timeoutMs = 120000);
// Runs a Python snippet with Debian's python3.
Result python(const QString& code, const QStringList& args = {}, const QByteArray& input = {},
              int timeoutMs = 120000);
// A Python snippet that prints one JSON object; its stderr goes to the test log on failure.
QJsonObject pythonJson(const QString& code, const QStringList& args = {});
}  // namespace RunTool
