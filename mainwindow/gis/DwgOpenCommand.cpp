// DWG drawings open through the outside converter. The approval is asked here on the GUI
// thread; the conversion and the read of its DXF run on a worker behind a progress box
// whose "Cancelar" stops the converter.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrent>

#include <atomic>
#include <memory>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "canvas/CadCanvas.h"
#include "gis/DwgConvert.h"
#include "gis/DxfDrawing.h"
#include "mainwindow/MainWindow.h"

namespace {

const QString kTitle = QStringLiteral("Abrir DWG");

struct Converted {
  bool ok = false;
  QString error;
  QStringList log;
  DxfDrawing::Opened opened;
};

Converted convertAndRead(const QString& dwg, const std::atomic<bool>* cancel) {
  Converted out;
  const QString dxf = DwgConvert::convertToDxf(dwg, &out.error, &out.log, cancel);
  if (dxf.isEmpty()) return out;
  out.ok = DxfDrawing::read(dxf, &out.opened, &out.error);
  // The client's drawing stays in the shared temporary folder no longer than needed.
  QFile::remove(dxf);
  return out;
}

}  // namespace

void MainWindow::openDwgPath(const QString& path) {
  // Without a converter the user is asked for the executable here, and the DWG opens with it.
  if (DwgConvert::usableConverterPath().isEmpty()) {
    if (MrvdMsg::question(this, kTitle,
                          DwgConvert::notFoundMessage() +
                              QStringLiteral("\n\nLocalizar o ODA File Converter agora?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
      chooseDwgConverter();
    if (DwgConvert::usableConverterPath().isEmpty()) {
      appendCommand(QStringLiteral("Abrir DWG — sem o ODA File Converter; nada foi aberto."));
      return;
    }
  }
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto* box = new QProgressDialog(
      QStringLiteral("Convertendo %1 com o ODA File Converter...").arg(QFileInfo(path).fileName()),
      QStringLiteral("Cancelar"), 0, 0, this);
  box->setObjectName(QStringLiteral("dwgProgress"));
  box->setWindowTitle(kTitle);
  box->setMinimumDuration(0);
  box->setAutoClose(false);
  box->setAutoReset(false);
  connect(box, &QProgressDialog::canceled, box, [cancel] { cancel->store(true); });
  box->show();
  auto* watcher = new QFutureWatcher<Converted>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, box, path] {
    Converted r = watcher->result();
    watcher->deleteLater();
    box->hide();
    box->deleteLater();
    for (const QString& line : r.log) appendCommand(QStringLiteral("DWG: ") + line);
    if (!r.ok && r.error.startsWith(DwgConvert::kNeedsApproval)) {
      // The converter the conversion used: the setting when its file exists, else the one found.
      QString converter = DwgConvert::converterPath();
      if (converter.isEmpty() || !QFileInfo::exists(converter))
        converter = DwgConvert::autoDetectConverterPath();
      const QString reason = r.error.mid(DwgConvert::kNeedsApproval.size());
      if (MrvdMsg::question(
              this, kTitle,
              reason + QStringLiteral("\n\nConversor: ") + QDir::toNativeSeparators(converter) +
                  QStringLiteral("\n\nExecutar este conversor mesmo assim?"),
              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes) {
        DwgConvert::approveConverter(converter);
        openDwgPath(path);
      } else {
        appendCommand(QStringLiteral("Abrir DWG — conversor não aprovado; nada foi executado."));
      }
      return;
    }
    if (!r.ok) {
      MrvdMsg::critical(this, kTitle, QStringLiteral("Não foi possível abrir o DWG.\n") + r.error);
      return;
    }
    showOpenedDxf(r.opened, path);
  });
  watcher->setFuture(QtConcurrent::run(WorkerPool::shared(), [path, cancel] {
    return SemExcecao::valor([&] { return convertAndRead(path, cancel.get()); });
  }));
}

void MainWindow::chooseDwgConverter() {
  const QString current = DwgConvert::converterPath();
  const QString start =
      current.isEmpty() ? MrvdFile::lastFolder() : QFileInfo(current).absolutePath();
  const QString chosen =
      MrvdFile::getOpenFileName(this, QStringLiteral("Localizar o ODA File Converter"), start,
                                QStringLiteral("ODA File Converter (ODAFileConverter*);;"
                                               "Todos os arquivos (*)"));
  if (chosen.isEmpty()) return;
  DwgConvert::setConverterPath(chosen);
  appendCommand(QStringLiteral("Conversor DWG: ") + QDir::toNativeSeparators(chosen));
}
