// Where the stamps of the printed PDF stood last time, kept in the settings by stamp order
// (entry i for stamp i), with a point as decimal separator whatever the locale.
#include <QSettings>

#include "base/MrvdFile.h"
#include "mainwindow/printing/PrintDialog.h"

namespace {
const QString kPositions = QStringLiteral("Assinatura/posicoes");
const QString kSize = QStringLiteral("Assinatura/tamanho");

double number(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);  // C locale: a point, never a comma
  return ok ? v : 0;
}
}  // namespace

QList<PdfSign::StampInfo> PrintDialog::savedStamps(int count) {
  QList<PdfSign::StampInfo> out;
  const QSettings& s = *MrvdFile::settings();
  const QStringList positions = s.value(kPositions).toStringList();
  const double zoom = s.contains(kSize) ? number(s.value(kSize).toString()) : 1.0;
  for (int i = 0; i < count; ++i) {
    PdfSign::StampInfo stamp;
    stamp.pageShare = 0.2;
    stamp.zoom = zoom;
    if (i < positions.size()) {
      const QStringList parts = positions.at(i).split(QLatin1Char(';'), Qt::KeepEmptyParts);
      if (parts.size() == 2) {
        stamp.placed = true;
        stamp.x = number(parts.at(0));
        stamp.y = number(parts.at(1));
      }
    } else if (i == 0 && s.contains(QStringLiteral("Assinatura/posX"))) {
      stamp.placed = true;
      stamp.x = number(s.value(QStringLiteral("Assinatura/posX")).toString());
      stamp.y = number(s.value(QStringLiteral("Assinatura/posY")).toString());
    }
    out << stamp;
  }
  return out;
}

void PrintDialog::saveStampPositions(const QList<PdfSign::StampInfo>& stamps) {
  QStringList positions;
  for (const PdfSign::StampInfo& s : stamps)
    positions << QStringLiteral("%1;%2").arg(QString::number(s.x, 'g', 10),
                                             QString::number(s.y, 'g', 10));
  QSettings& s = *MrvdFile::settings();
  s.setValue(kPositions, positions);
  if (!stamps.isEmpty()) s.setValue(kSize, stamps.first().zoom);
}
