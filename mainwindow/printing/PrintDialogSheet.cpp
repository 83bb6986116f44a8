// The sheets of the print dialog: the paper table, the preview's size and the image-size
// line shown for PNG and JPEG output.
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "mainwindow/printing/PrintDialog.h"

PrintDialog::~PrintDialog() {
  // A window closed while the sheet is being written waits for the writer.
  if (imageWriter) imageWriter->wait();
}

const QList<PrintDialog::Paper>& PrintDialog::papers() {
  static const QList<Paper> table{
      {QStringLiteral("A0"), QPageSize::A0, QSizeF(841, 1189)},
      {QStringLiteral("A1"), QPageSize::A1, QSizeF(594, 841)},
      {QStringLiteral("A2"), QPageSize::A2, QSizeF(420, 594)},
      {QStringLiteral("A3"), QPageSize::A3, QSizeF(297, 420)},
      {QStringLiteral("A4"), QPageSize::A4, QSizeF(210, 297)},
  };
  return table;
}

QSize PrintDialog::previewPixelSize(const QSizeF& paperMm) {
  double w = 720, h = 720 * paperMm.height() / paperMm.width();
  if (h > 520) {
    h = 520;
    w = 520 * paperMm.width() / paperMm.height();
  }
  const auto side = [](double v) {
    return std::isfinite(v) ? std::max(4, int(std::lround(std::min(v, 720.0)))) : 4;
  };
  return QSize(side(w), side(h));
}

QString PrintDialog::imageSizeLine(const QSizeF& paperMm, int dpi) {
  const double w = paperMm.width() / 25.4 * dpi, h = paperMm.height() / 25.4 * dpi;
  const double mp = w * h / 1000000.0;
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const QString line = QStringLiteral("%1 × %2 px (%3 MP)")
                           .arg(br.toString(qint64(std::llround(w))),
                                br.toString(qint64(std::llround(h))), br.toString(mp, 'f', 0));
  if (mp <= 150) return line;
  return QStringLiteral("<span style='color:#e8590c'>") + line +
         QStringLiteral(
             ": grande demais para gerar e abrir. Use 300 dpi ou um papel menor.</span>");
}
