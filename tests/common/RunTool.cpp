#include "tests/common/RunTool.h"

#include <QJsonDocument>
#include <QProcess>

#include "tests/common/TestPaths.h"

namespace RunTool {
Result run(const QString& program, const QStringList& args, const QByteArray& input,
           int timeoutMs) {
  Result r;
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted(30000)) return r;
  r.started = true;
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    r.exitCode = -2;
  } else {
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
  }
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

Result python(const QString& code, const QStringList& args, const QByteArray& input,
              int timeoutMs) {
  QStringList a{QStringLiteral("-c"), code};
  a += args;
  return run(TestPaths::python(), a, input, timeoutMs);
}

QJsonObject pythonJson(const QString& code, const QStringList& args) {
  const Result r = python(code, args);
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  return QJsonDocument::fromJson(r.out).object();
}
}  // namespace RunTool
