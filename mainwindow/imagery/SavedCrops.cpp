// Cropped background images kept beside the saved drawing: each online layer with a crop
// rectangle that is switched on is written as a GeoTIFF into the drawing's folder, again only
// when what decides its content changed.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <cmath>

#include "base/MrvdFile.h"
#include "canvas/CadCanvas.h"
#include "imagery/NomeArquivo.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "raster/Gdal.h"

namespace {

// Saves cropped online layers in two passes. The first turns the drawing's rasters into a list of
// jobs holding the area, output path, resolution and a signature of what the image depends on. The
// second compares that signature's digest with the one in the settings and writes the GeoTIFF when
// they differ or the file is gone. The zone and GDAL checks sit between the passes, so a drawing
// with nothing to save gets no message. The digest is stored after a successful write, so a failed
// crop is tried again on the next call.
struct SavedImageCrop {
  int rasterIndex = 0;
  QRectF cropRect;
  QString outputPath;
  QString signature;
  double resolution = 1;
};

QString storeKey(const QString& outputPath) {
  // Separators and redundant path parts are normalised first, so two spellings of one path share a
  // key. Hashing also keeps slashes out of the key, since QSettings would read them as nested
  // groups.
  return QStringLiteral("ImagemRecortada/") +
         QString::fromLatin1(QCryptographicHash::hash(
                                 QDir::cleanPath(QDir::fromNativeSeparators(outputPath)).toUtf8(),
                                 QCryptographicHash::Sha1)
                                 .toHex());
}

// The store keeps a digest of the signature: the signature holds the layer's descriptor,
// which may carry an access key.
QString storedForm(const QString& signature) {
  return QString::fromLatin1(
      QCryptographicHash::hash(signature.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace

QStringList MainWindow::salvarRecortesImagem(CadCanvas* c, const QString& drawingPath) {
  // Work is limited to the window's current canvas; another canvas, or null, gives an empty list.
  if (!c || c != canvas()) return {};
  const QFileInfo drawing(drawingPath);
  const int zone = knownUtmZone();
  QList<SavedImageCrop> crops;
  for (int i = 0; i < int(c->rasters.size()); ++i) {
    if (!c->rasterIsOnline(i)) continue;
    const QString layer = c->rasterLayer(i);
    const QRectF crop = c->rasterClipOfLayer(layer);
    if (crop.width() <= 0 || crop.height() <= 0 || !c->isLayerVisible(layer)) continue;
    const QString title = c->rasterTitle(i);
    const QString name = title.isEmpty() ? layer : title;
    const double minimum = name.contains(QLatin1String("EMPLASA"), Qt::CaseInsensitive) ||
                                   name.contains(QLatin1String("Cartas"), Qt::CaseInsensitive)
                               ? 1.0
                               : 0.25;
    SavedImageCrop s;
    s.rasterIndex = i;
    s.cropRect = crop;
    // The resolution grows with the crop so that area divided by its square stays within 100
    // million. A 20000 by 20000 crop gives sqrt(4) = 2.0; a 1000 by 1000 crop gives 0.1, which the
    // minimum raises to 0.25, or to 1.0 for the names tested above.
    s.resolution = std::max(minimum, std::sqrt(crop.width() * crop.height() / 100000000.0));
    s.outputPath =
        drawing.absoluteDir().filePath(drawing.completeBaseName() + QLatin1Char('_') +
                                       NomeArquivo::limpo(name) + QStringLiteral(".tif"));
    // The zone and resolution are part of the signature, so changing either rewrites the file.
    // Coordinates are rounded to three decimals, which keeps tiny floating-point differences from
    // counting as a new crop.
    s.signature = QStringLiteral("%1|%2|%3,%4,%5,%6|%7|%8")
                      .arg(layer, c->rasterPath(i))
                      .arg(crop.left(), 0, 'f', 3)
                      .arg(crop.top(), 0, 'f', 3)
                      .arg(crop.left() + crop.width(), 0, 'f', 3)
                      .arg(crop.top() + crop.height(), 0, 'f', 3)
                      .arg(QString::number(s.resolution, 'g', 6))
                      .arg(zone);
    crops.append(s);
  }
  if (crops.isEmpty()) return {};
  if (!isValidUtmZone(zone)) {
    appendCommand(QStringLiteral(
        "Imagem recortada não salva na pasta: o desenho não tem fuso UTM (comando FUSO)"));
    return {};
  }
  QString reason;
  if (!Gdal::available(&reason)) {
    appendCommand(
        QStringLiteral(
            "Imagem recortada não salva na pasta: GeoTIFF indisponível nesta instalação%1")
            .arg(reason.isEmpty() ? QString()
                                  : QStringLiteral(" (") + reason + QStringLiteral(")")));
    return {};
  }
  QPointer<CadCanvas> guard(c);
  QStringList written;
  for (const SavedImageCrop& s : crops) {
    // The canvas may be destroyed while an image is being written; the guard then reads null and
    // the remaining crops are dropped.
    if (!guard) break;
    QSettings* settings = MrvdFile::settings();
    const QString key = storeKey(s.outputPath);
    if (QFileInfo::exists(s.outputPath) &&
        settings->value(key).toString() == storedForm(s.signature))
      continue;
    const QRectF r = s.cropRect;
    // The first corner is repeated at the end to close the ring.
    const std::vector<QPointF> ring{r.bottomLeft(), r.bottomRight(), r.topRight(), r.topLeft(),
                                    r.bottomLeft()};
    QString error;
    const QString title = guard->rasterTitle(s.rasterIndex);
    // Written in place: the writer stages the image and its overviews in a private folder and
    // publishes them by rename, keeping the old crop whole if this one fails.
    if (!perimeterImageTo(s.outputPath, s.rasterIndex, ring, s.resolution, 0, false, &error,
                          false)) {
      appendCommand(QStringLiteral("Imagem recortada não salva (%1): %2").arg(title, error));
      continue;
    }
    settings->setValue(key, storedForm(s.signature));
    settings->sync();
    written.append(s.outputPath);
  }
  for (const QString& p : std::as_const(written))
    appendCommand(
        QStringLiteral(
            "Imagem recortada salva na pasta do desenho: %1 (GeoTIFF, SIRGAS 2000 / UTM %2S)")
            .arg(QDir::toNativeSeparators(p))
            .arg(zone));
  return written;
}
