/*
 * Writes two kinds of runnable file, a compiled library and a shell script, that append a line
 * "ran" to the marker when their code runs.
 */
#include "tests/common/EvilCode.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/common/TimeScale.h"

namespace EvilCode {

bool buildLibrary(const QString& path, const QString& marker, QString* why) {
  QTemporaryDir work;
  const QString source = work.filePath(QStringLiteral("mal.c"));
  QFile c(source);
  QByteArray quoted = QFile::encodeName(marker);
  // Backslashes go first: the quote's escape adds one that a later pass would double.
  quoted.replace('\\', "\\\\").replace('"', "\\\"");
  const QByteArray code =
      "#include <fcntl.h>\n#include <unistd.h>\n"
      "__attribute__((constructor)) static void ran(void) {\n"
      "  int fd = open(\"" +
      quoted +
      "\", O_WRONLY | O_CREAT | O_APPEND, 0644);\n"
      "  if (fd >= 0) { write(fd, \"ran\\n\", 4); close(fd); }\n}\n"
      "unsigned long C_GetFunctionList(void** list) { *list = 0; return 5; }\n";
  if (!work.isValid() || !c.open(QIODevice::WriteOnly) || c.write(code) != code.size()) {
    *why = QStringLiteral("the module's source could not be written");
    return false;
  }
  // Closing flushes the source to disk before the compiler, another process, opens it.
  c.close();
  QProcess cc;
  cc.start(QStringLiteral("cc"), {QStringLiteral("-shared"), QStringLiteral("-fPIC"),
                                  QStringLiteral("-o"), path, source});
  // A compiler that can't be started also ends here; errorString then tells why, as standard error
  // is empty.
  if (!cc.waitForFinished(TimeScale::timeout(60000)) || cc.exitStatus() != QProcess::NormalExit ||
      cc.exitCode() != 0) {
    *why = QStringLiteral("no C compiler built the module: ") +
           QString::fromLocal8Bit(cc.readAllStandardError()) + cc.errorString();
    return false;
  }
  return true;
}

bool writeProgram(const QString& path, const QString& marker) {
  QFile f(path);
  QByteArray quoted = QFile::encodeName(marker);
  // Within single quotes the shell gives only the quote a meaning, so each one closes the string,
  // adds an escaped quote and reopens it.
  quoted.replace('\'', "'\\''");
  // The script takes an input and an output folder: a.dwg in the first gives a.dxf in the second.
  const QByteArray text = "#!/bin/sh\necho ran >> '" + quoted +
                          "'\nfor f in \"$1\"/*; do b=$(basename \"$f\"); "
                          "echo 0 > \"$2/${b%.*}.dxf\"; done\nexit 0\n";
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() &&
         f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther);
}

}  // namespace EvilCode
