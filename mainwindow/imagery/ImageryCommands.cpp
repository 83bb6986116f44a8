// The image conversion command.
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "raster/ConverterImagemDialog.h"
#include "raster/Gdal.h"

// Runs the converter dialog modally once GDAL is found, starting from the folder of the last
// result. Each convertido signal stores that folder and logs the file; if the dialog asks for it,
// the handler also closes the dialog and imports the GeoTIFF.
void MainWindow::converterImagem() {
  QString reason;
  if (!Gdal::available(&reason)) {
    MrvdMsg::warning(
        this, QStringLiteral("Converter imagem para GeoTIFF"),
        reason +
            QStringLiteral("\n\nReinstale o Marvendo com o instalador mais recente (ele já traz o "
                           "componente)."));
    return;
  }
  const QString folder =
      MrvdFile::settings()->value(QStringLiteral("GeoTIFF/ultimaPasta")).toString();
  ConverterImagemDialog dialog(darkTheme, folder, this);
  // exec() runs a nested event loop, in which either object may go away; these pointers then turn
  // null.
  QPointer<ConverterImagemDialog> guard(&dialog);
  QPointer<MainWindow> self(this);
  connect(&dialog, &ConverterImagemDialog::convertido, this, [this, guard](const QString& tif) {
    MrvdFile::settings()->setValue(QStringLiteral("GeoTIFF/ultimaPasta"),
                                   QFileInfo(tif).absolutePath());
    appendCommand(
        QStringLiteral("Converter imagem — gravado %1").arg(QDir::toNativeSeparators(tif)));
    if (!guard || !guard->abrirAoTerminar()) return;
    guard->accept();
    // Checked again after newDrawing(), since the import runs only with a canvas.
    if (!canvas()) newDrawing();
    if (canvas()) importGeoTiffFile(tif, false);
  });
  dialog.exec();
  if (self) focusCommandLine();
}
