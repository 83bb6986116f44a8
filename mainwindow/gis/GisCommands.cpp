// Opening drawings by path and the file-exchange commands. The native drawing file is
// read here; DXF, DWG, KML and dropped files come with the file exchange.
#include <QLineEdit>
#include <QMdiSubWindow>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "gis/LastFolder.h"

namespace {
bool isEmptyDrawing(const CadCanvas& c) {
  return c.polylines.empty() && c.surveyPoints.empty() && c.textLabels.empty() && c.tables.empty() &&
         c.hatches.empty() && c.images.empty() && c.rasters.empty() && c.infoBlocks.empty() &&
         c.filePath.isEmpty() && !c.modified;
}
}  // namespace

void MainWindow::openPathAsDrawing(const QString& path) {
  if (path.isEmpty()) return;
  MrvdFile::rememberFolder(path);
  if (path.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive)) {
    addRecentFile(path);
    writeNotAvailable(QStringLiteral("Abrir DWG"));
    return;
  }
  if (path.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive)) {
    addRecentFile(path);
    writeNotAvailable(QStringLiteral("Abrir DXF"));
    return;
  }
  CadCanvas* target = canvas();
  bool created = false;
  if (!target || !isEmptyDrawing(*target)) {
    newDrawing();
    target = canvas();
    created = true;
  }
  if (!target) return;
  QString error;
  if (!target->loadFromFile(path, &error)) {
    // The drawing made for the file goes again: a failed open leaves no empty window.
    if (created) delete subWindowFor(target);
    MrvdMsg::critical(this, QStringLiteral("Abrir desenho"),
                      QStringLiteral("Não foi possível abrir o arquivo selecionado.") +
                          (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
    return;
  }
  const QString name = cleanDrawingBaseName(path);
  target->setObjectName(name);
  if (QMdiSubWindow* sub = subWindowFor(target)) sub->setWindowTitle(name);
  refreshLayers();
  syncCrsLabelFromCanvas();
  refreshDocumentTabs();
  appendCommand(QStringLiteral("Desenho aberto: ") + path);
  addRecentFile(path);
  focusCommandLine();
}

void MainWindow::openDrawing() {
  const QString path = MrvdFile::getOpenFileName(
      this, QStringLiteral("Abrir desenho"), MrvdFile::lastFolder(),
      QStringLiteral("Desenhos (*.mrvd *.dxf *.dwg);;Desenho Marvendo (*.mrvd);;DXF (*.dxf);;DWG (*.dwg)"));
  if (!path.isEmpty()) openPathAsDrawing(path);
}

bool MainWindow::exportDrawingAsDxf(CadCanvas*, const QString&, bool) {
  writeNotAvailable(QStringLiteral("Exportar DXF"));
  return false;
}

void MainWindow::importKml() { writeNotAvailable(QStringLiteral("Importar KML")); }
void MainWindow::exportKml() { writeNotAvailable(QStringLiteral("Exportar KML")); }
void MainWindow::importDroppedFiles(const QStringList&) { writeNotAvailable(QStringLiteral("Importar arquivos")); }
