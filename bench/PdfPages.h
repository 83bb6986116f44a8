#pragma once
// The page count pdfinfo reads in a PDF; 0 when it cannot tell.
#include <QProcess>
#include <QString>

inline int pdfPages(const QString& pdf) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  info.waitForFinished();
  const QString t = QString::fromUtf8(info.readAllStandardOutput());
  const qsizetype i = t.indexOf(QStringLiteral("Pages:"));
  return i < 0 ? 0 : t.mid(i + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}
