// Opening drawings by path and the file-exchange commands. The native drawing file is
// read here; DXF, DWG, KML and dropped files come with the file exchange.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QtConcurrent>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "canvas/CadCanvas.h"
#include "gis/DxfDrawing.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/gis/DroppedKinds.h"

namespace {
// A window never used: no content, no file, no change; a file opened goes into it.
bool isUnusedDrawing(const CadCanvas& c) {
  return !c.holdsContent() && c.filePath.isEmpty() && !c.modified;
}
// The drawing that has this file open, when one has.
QMdiSubWindow* subWindowWithFile(QMdiArea* area, const QString& path) {
  const QString wanted = QFileInfo(path).canonicalFilePath();
  if (!area || wanted.isEmpty()) return nullptr;
  for (QMdiSubWindow* s : area->subWindowList(QMdiArea::CreationOrder))
    if (const CadCanvas* c = canvasOf(s);
        c && !c->filePath.isEmpty() && QFileInfo(c->filePath).canonicalFilePath() == wanted)
      return s;
  return nullptr;
}
}  // namespace

void MainWindow::openPathAsDrawing(const QString& path) {
  if (path.isEmpty()) return;
  // A file already open comes forward in its drawing: a second editable copy of it would be
  // saved over the first.
  if (QMdiSubWindow* open = subWindowWithFile(documentArea, path)) {
    if (open->isMinimized()) open->showNormal();
    documentArea->setActiveSubWindow(open);
    refreshDocumentTabs();
    appendCommand(QStringLiteral("Desenho já aberto: %1 — trazido para a frente").arg(path));
    focusCommandLine();
    return;
  }
  MrvdFile::rememberFolder(path);
  if (path.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive)) {
    addRecentFile(path);
    openDwgPath(path);
    return;
  }
  if (path.endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive)) {
    addRecentFile(path);
    openDxfPath(path);
    return;
  }
  // GIS data is no drawing of its own: it is imported into the drawing as a dropped file is.
  if (isDroppedImportPath(path)) {
    importDroppedFiles({path});
    return;
  }
  QMdiSubWindow* wasActive = documentArea ? documentArea->activeSubWindow() : nullptr;
  CadCanvas* target = canvas();
  bool created = false;
  if (!target || !isUnusedDrawing(*target)) {
    newDrawing();
    target = canvas();
    created = true;
  }
  if (!target) return;
  QString error;
  if (!target->loadFromFile(path, &error)) {
    // The drawing made for the file goes again, and the drawing that was active stays so: a
    // failed open leaves no empty window and the tabs where they were.
    if (created) {
      delete subWindowFor(target);
      if (wasActive && documentArea && documentArea->subWindowList().contains(wasActive))
        documentArea->setActiveSubWindow(wasActive);
    }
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
  if (target->readLosses.any()) {
    const QString lost = target->readLosses.sentence();
    appendCommand(lost);
    MrvdMsg::warning(this, QStringLiteral("Abrir desenho"), lost);
  }
  addRecentFile(path);
  focusCommandLine();
  scheduleCodedPointRecognition(target, path);
}

void MainWindow::scheduleCodedPointRecognition(CadCanvas* canvas, const QString& path) {
  QPointer<CadCanvas> alive(canvas);
  QTimer::singleShot(0, this, [this, alive, path] {
    if (alive) reconhecerPontosIncra(alive, path);
  });
}

void MainWindow::openDxfPath(const QString& path) {
  // The file is read off the GUI thread; the window stays responsive behind a busy bar.
  QProgressBar* busy = saveProgressBar;
  if (busy) {
    busy->setRange(0, 0);
    busy->show();
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  auto* watcher = new QFutureWatcher<std::pair<bool, std::pair<DxfDrawing::Opened, QString>>>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path, busy] {
    QApplication::restoreOverrideCursor();
    if (busy) {
      busy->setRange(0, 100);
      busy->hide();
    }
    // Taken out of the future, not copied: the drawing's records are held once.
    auto r = watcher->future().takeResult();
    watcher->deleteLater();
    if (!r.first) {
      MrvdMsg::critical(
          this, QStringLiteral("Abrir desenho"),
          QStringLiteral("Não foi possível abrir o arquivo selecionado.") +
              (r.second.second.isEmpty() ? QString() : QStringLiteral("\n") + r.second.second));
      return;
    }
    showOpenedDxf(r.second.first, path);
  });
  watcher->setFuture(QtConcurrent::run(WorkerPool::shared(), [path] {
    using Out = std::pair<bool, std::pair<DxfDrawing::Opened, QString>>;
    return SemExcecao::valorOu(
        [&] {
          Out out;
          out.first = DxfDrawing::read(path, &out.second.first, &out.second.second);
          return out;
        },
        [](const QString& why) {
          Out out;
          out.first = false;
          out.second.second = why;
          return out;
        });
  }));
}

void MainWindow::showOpenedDxf(DxfDrawing::Opened& opened, const QString& path) {
  // A drawing in UTM metres of another zone is refused with the zone named; with no zone
  // known there is nothing to check against.
  const int zone = knownUtmZone();
  const QString outside = isValidUtmZone(zone) ? DxfDrawing::outsideZone(opened, zone) : QString();
  if (!outside.isEmpty()) {
    appendCommand(QStringLiteral("Abrir desenho: ") + path + QStringLiteral(" — ") + outside);
    MrvdMsg::warning(this, QStringLiteral("Abrir desenho"), outside);
    return;
  }
  CadCanvas* target = canvas();
  if (!target || !isUnusedDrawing(*target)) {
    newDrawing();
    target = canvas();
  }
  if (!target) return;
  const DxfDrawing::Report rep = DxfDrawing::apply(*target, opened, path);
  if (QMdiSubWindow* sub = subWindowFor(target)) sub->setWindowTitle(target->objectName());
  refreshLayers();
  syncCrsLabelFromCanvas();
  refreshDocumentTabs();
  appendCommand(QStringLiteral("Desenho aberto: ") + path);
  for (const QString& line : rep.lines()) appendCommand(line);
  if (rep.truncated)
    MrvdMsg::warning(this, QStringLiteral("Abrir desenho"), rep.truncationWarning());
  focusCommandLine();
  scheduleCodedPointRecognition(target, path);
}

void MainWindow::openDrawing() {
  const QString path = MrvdFile::getOpenFileName(
      this, QStringLiteral("Abrir desenho"), MrvdFile::lastFolder(),
      QStringLiteral(
          "Desenhos (*.mrvd *.dxf *.dwg);;Desenho Marvendo (*.mrvd);;DXF (*.dxf);;DWG (*.dwg)"));
  if (!path.isEmpty()) openPathAsDrawing(path);
}

bool MainWindow::exportDrawingAsDxf(CadCanvas* c, const QString& path, bool r12) {
  if (!c) return false;
  // The export measures fonts and paints tables: it runs here, with the bar showing a while.
  if (saveProgressBar) {
    saveProgressBar->setRange(0, 0);
    saveProgressBar->show();
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 300)
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  }
  QString error;
  QString backupLine;
  DxfExport::Summary summary;
  const bool ok = DxfDrawing::exportDrawing(*c, path, r12, &error, &summary, &backupLine);
  if (saveProgressBar) {
    saveProgressBar->setRange(0, 100);
    saveProgressBar->hide();
  }
  if (!backupLine.isEmpty()) appendCommand(backupLine);
  if (!ok) {
    MrvdMsg::critical(this, QStringLiteral("Exportar DXF"), error);
    return false;
  }
  appendCommand(DxfDrawing::exportLine(path, r12, summary));
  return true;
}
