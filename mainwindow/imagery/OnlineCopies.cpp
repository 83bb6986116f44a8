// Offline copies of online layers: after a test read showed imagery, the area around the
// drawing is written as a GeoTIFF on a background thread, under a temporary name until it is
// complete.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

#include "base/LinkRule.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "canvas/CadCanvas.h"
#include "imagery/BackgroundJobs.h"
#include "mainwindow/MainWindow.h"
#include "raster/CopiaOnline.h"
#include "raster/Gdal.h"
#include "raster/OnlineSource.h"
#include "raster/RasterReader.h"

QString MainWindow::copiasOnlineDir() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Marvendo/copias-online");
}

void MainWindow::guardarCopiaOnline(const OnlineSource& source, const QString& descriptor, int epsg,
                                    const QRectF& area) {
  const QString name = source.title.isEmpty() ? source.layer : source.title;
  if (!CopiaOnline::valeGuardar(source.url, name)) return;
  const QString key = CopiaOnline::chave(source.url, source.layer);
  const QString copies = copiasOnlineDir();
  if (CopiaOnline::jaCobre(copies, key, epsg, area)) return;
  const QString folder = CopiaOnline::pastaDaCopia(copies, key, epsg, area);
  // A copy of the same source, zone and area still being written: this one is skipped.
  if (BackgroundJobs::busy(folder)) return;
  if (!LinkRule::makeFolder(folder)) return;
  const QString finalPath =
      folder + QLatin1Char('/') + CopiaOnline::nomeDoArquivo(name, QDate::currentDate());
  const double pixel = CopiaOnline::pixelParaGuardar(area, 6000, 0.5);
  appendCommand(
      QStringLiteral(
          "Camada online: %1 — guardando uma cópia da área do desenho no computador (%2 m/pixel), "
          "em segundo plano.")
          .arg(name, QString::number(pixel, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))));
  BackgroundJobs::installShutdown();
  QPointer<MainWindow> self(this);
  WorkerPool::shared()->start([self, descriptor, epsg, area, pixel, finalPath, folder, name,
                               ticket = BackgroundJobs::start(folder)] {
    bool ok = false;
    QString falha;  // what the copy threw, said in the history
    SemExcecao::executar(
        [&] {
          RasterReader reader(descriptor, epsg);
          if (reader.ok && !BackgroundJobs::cancelled()) {
            QString err;
            // One warp of the source into the copy's grid; the first failed read ends it. The
            // writer stages the file (and its overviews) in a private folder and publishes them
            // by rename, so no half copy, and no name another account could swap, is ever left.
            ok = reader.writeGeoTiff(
                finalPath, area, pixel, epsg, [](double) { return !BackgroundJobs::cancelled(); },
                &err);
          }
        },
        &falha);
    // Nothing after the copy may throw out of the thread either.
    SemExcecao::executar([&] {
      if (!ok) {
        // Only a folder this copy made and left empty goes; an older complete copy stays.
        QDir().rmdir(folder);
      }
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [self, ok, name, finalPath, falha] {
              if (!self) return;
              if (!falha.isEmpty())
                self->appendCommand(
                    QStringLiteral("Camada online: %1 — não deu para guardar a "
                                   "cópia agora (%2); tenta de novo na próxima vez.")
                        .arg(name, falha));
              else if (ok)
                self->appendCommand(
                    QStringLiteral(
                        "Camada online: %1 — cópia guardada (%2). Com o servidor fora do "
                        "ar, o Marvendo oferece usar a cópia.")
                        .arg(name, QDir::toNativeSeparators(finalPath)));
              else
                self->appendCommand(
                    QStringLiteral("Camada online: %1 — não deu para guardar a cópia agora (o "
                                   "servidor parou no meio); tenta de novo na próxima vez.")
                        .arg(name));
            },
            Qt::QueuedConnection);
    });
  });
}
