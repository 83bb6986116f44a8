// Files dropped on the window: local files of the kinds the program imports, each sent to
// its import on the next turn of the event loop, and drawings, opened as the open dialog does.
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include "base/BoundedRead.h"
#include "base/OdsWriter.h"
#include "base/SafeFolder.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/gis/DroppedKinds.h"

namespace {

// Drawings a drop opens as the open dialog opens them, each in its own window: they are no
// data imported into the drawing, so isDroppedImportPath leaves them out.
bool drawingSuffix(const QString& suffix) {
  return suffix == QLatin1String("mrvd") || suffix == QLatin1String("dxf");
}

const QStringList& rasterSuffixes() {
  static const QStringList s{QStringLiteral("tif"),     QStringLiteral("tiff"),
                             QStringLiteral("geotiff"), QStringLiteral("img"),
                             QStringLiteral("jp2"),     QStringLiteral("vrt"),
                             QStringLiteral("asc"),     QStringLiteral("ecw")};
  return s;
}

bool importableSuffix(const QString& suffix) {
  static const QStringList s{QStringLiteral("kml"), QStringLiteral("kmz"), QStringLiteral("shp"),
                             QStringLiteral("zip"), QStringLiteral("ret"), QStringLiteral("car")};
  return s.contains(suffix) || rasterSuffixes().contains(suffix);
}

constexpr qint64 kMaxZipBytes = qint64(2) << 30;

// The folder a zipped raster is extracted to: beside the zip, named after it, when that folder
// and every one above it are this account's (or root's) alone, so no other account can have
// made it, swapped it or linked it elsewhere; else the per-user data folder, reached the same
// way. Empty, with the reason, when neither can be had.
QString extractionFolder(const QFileInfo& zip, QString* why) {
  const QString name = zip.completeBaseName();
  const QString beside = SafeFolder::make(zip.absoluteDir().absoluteFilePath(name), why, false);
  if (!beside.isEmpty()) return beside;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (data.isEmpty()) return QString();
  return SafeFolder::make(QDir(data).absoluteFilePath(QStringLiteral("rasters/") + name), why);
}

struct ZipOutcome {
  QString path;
  bool shapefile = false;  // holds a shapefile: the shapefile import reads it
  QStringList rasters;     // GeoTIFFs extracted from it
  QStringList lines;       // what to tell the user
};

// A dropped zip: a shapefile in it goes to the shapefile import; otherwise its GeoTIFF is
// extracted where it stays, for the drawing to keep pointing at it.
ZipOutcome openDroppedZip(const QString& path) {
  ZipOutcome o;
  o.path = path;
  const QFileInfo fi(path);
  QFile f;
  // Counted as read: a device or a FIFO tells no size.
  QByteArray archive;
  bool over = false;
  if (fi.size() > kMaxZipBytes || !BoundedRead::open(f, path) ||
      !BoundedRead::readAll(f, kMaxZipBytes, &archive, &over) || over) {
    o.lines << QStringLiteral("%1 — não foi possível ler o arquivo compactado.").arg(fi.fileName());
    return o;
  }
  bool hasRaster = false;
  for (const QString& n : OdsWriter::zipEntryNames(archive)) {
    const QString s = QFileInfo(n).suffix().toLower();
    o.shapefile = o.shapefile || s == QLatin1String("shp");
    hasRaster = hasRaster || s == QLatin1String("tif") || s == QLatin1String("tiff");
  }
  if (o.shapefile) return o;
  if (!hasRaster) {
    o.lines << QStringLiteral("%1 — o arquivo compactado não tem shapefile nem GeoTIFF.")
                   .arg(fi.fileName());
    return o;
  }
  QString error;
  const QString folder = extractionFolder(fi, &error);
  QStringList written;
  const auto accept = [](const QString& name) {
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".tif")) || lower.endsWith(QLatin1String(".tiff")) ||
           lower.endsWith(QLatin1String(".tfw")) || lower.endsWith(QLatin1String(".aux.xml")) ||
           lower.endsWith(QLatin1String(".prj")) || lower.endsWith(QLatin1String(".ovr"));
  };
  if (folder.isEmpty() || !OdsWriter::extractZipToDir(archive, folder, accept, &written, &error)) {
    o.lines << QStringLiteral("%1 — não foi possível extrair o GeoTIFF: %2")
                   .arg(fi.fileName(),
                        error.isEmpty() ? QStringLiteral("pasta sem permissão de escrita") : error);
    return o;
  }
  for (const QString& w : written) {
    const QString s = QFileInfo(w).suffix().toLower();
    if (s != QLatin1String("tif") && s != QLatin1String("tiff")) continue;
    o.lines << QStringLiteral("%1 — GeoTIFF extraído em %2")
                   .arg(fi.fileName(), QDir::toNativeSeparators(w));
    o.rasters << w;
  }
  return o;
}

}  // namespace

bool isDroppedImportPath(const QString& path) {
  return importableSuffix(QFileInfo(path).suffix().toLower());
}

QStringList MainWindow::droppedPathsPermitidos(const QMimeData* mime) {
  QStringList out;
  if (!mime || !mime->hasUrls()) return out;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    const QFileInfo fi(path);
    if (!fi.isFile()) continue;
    const QString suffix = fi.suffix().toLower();
    if (importableSuffix(suffix) || drawingSuffix(suffix)) out << fi.absoluteFilePath();
  }
  return out;
}

void MainWindow::importDroppedFiles(const QStringList& paths) {
  QStringList shapefiles, zips;
  for (const QString& path : paths) {
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().toLower();
    if (drawingSuffix(suffix)) {
      openPathAsDrawing(path);
    } else if (suffix == QLatin1String("kml") || suffix == QLatin1String("kmz")) {
      importKmlPath(path);
    } else if (suffix == QLatin1String("shp")) {
      shapefiles << path;
    } else if (suffix == QLatin1String("ret") || suffix == QLatin1String("car")) {
      // The last module command answering to IMPORTARCAR reads it, once per file.
      const ComandoPlugin* car = nullptr;
      for (const ComandoPlugin& c : comandosPlugin)
        if (c.aliases.contains(QStringLiteral("IMPORTARCAR"))) car = &c;
      if (!car) {
        appendCommand(
            QStringLiteral(
                "%1 — o comando IMPORTARCAR vem do módulo do CAR, que não está instalado.")
                .arg(fi.fileName()));
        continue;
      }
      const std::function<void()> action = car->acao;
      setProperty("arquivoSolto", fi.absoluteFilePath());
      if (action) action();
      setProperty("arquivoSolto", QVariant());
    } else if (rasterSuffixes().contains(suffix)) {
      importGeoTiffFile(path, true);
    } else if (suffix == QLatin1String("zip")) {
      zips << path;
    }
  }
  if (!shapefiles.isEmpty()) importShapefilePaths(shapefiles);
  if (zips.isEmpty()) return;
  // The archives are read and a raster extracted off the GUI thread.
  auto* watcher = new QFutureWatcher<QList<ZipOutcome>>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    const QList<ZipOutcome> outcomes = watcher->result();
    watcher->deleteLater();
    QStringList zipped;
    for (const ZipOutcome& o : outcomes) {
      for (const QString& line : o.lines) appendCommand(line);
      if (o.shapefile) zipped << o.path;
      for (const QString& raster : o.rasters) importGeoTiffFile(raster, true);
    }
    if (!zipped.isEmpty()) importShapefilePaths(zipped);
  });
  watcher->setFuture(QtConcurrent::run(WorkerPool::shared(), [zips] {
    QList<ZipOutcome> out;
    for (const QString& z : zips)
      out << SemExcecao::valorOu([&z] { return openDroppedZip(z); },
                                 [&z](const QString& why) {
                                   ZipOutcome o;
                                   o.path = z;
                                   o.lines << QStringLiteral("%1 — não foi possível ler: %2.")
                                                  .arg(QFileInfo(z).fileName(), why);
                                   return o;
                                 });
    return out;
  }));
}

namespace {
void answerDrag(QDropEvent* event) {
  if (MainWindow::droppedPathsPermitidos(event->mimeData()).isEmpty())
    event->ignore();
  else
    event->acceptProposedAction();
}
}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  answerDrag(event);
}
void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  answerDrag(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QStringList paths = droppedPathsPermitidos(event->mimeData());
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  activateWindow();
  // The import runs once the drag is over in the program the files came from.
  QTimer::singleShot(0, this, [this, paths] {
    importDroppedFiles(paths);
    focusCommandLine();
  });
}
