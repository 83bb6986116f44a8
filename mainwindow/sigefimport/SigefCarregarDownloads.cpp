// The entry of "Carregar SIGEF" and its road without the extension: the three CSV export
// addresses opened in the default browser, and a one-second watch of the Downloads folder
// for the files it saves.
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "base/MrvdFile.h"
#include "mainwindow/MainWindow.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefImport.h"
#include "sigef/TempoSigef.h"

namespace {

// One watch's progress, shared by its timer's ticks: `vistosEm` is the tick at which types 1 and 2
// were first present together, -1 until then.
struct Vigia {
  int ticks = 0;
  int vistosEm = -1;
};

void vigiarDownloads(MainWindow* w, const QString& codigo, const QString& nome) {
  const QStringList enderecos = SigefBase::buildSigefCsvExportUrls(codigo);
  if (enderecos.size() != 3) return;
  const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // Set two seconds back, so a file stamped slightly before this moment still counts as new.
  const QDateTime inicio = TempoSigef::agora().addSecs(-2);
  w->appendCommand(
      QStringLiteral("Carregar SIGEF — baixando polígono, vértices e limites pelo "
                     "navegador (é preciso estar logado no SIGEF nele)..."));
  for (const QString& e : enderecos) QDesktopServices::openUrl(QUrl(e));
  auto* timer = new QTimer(w);
  timer->setObjectName(QStringLiteral("sigefVigiaDownloads"));
  timer->setInterval(TempoSigef::ms(1000));
  auto estado = std::make_shared<Vigia>();
  QObject::connect(timer, &QTimer::timeout, w, [w, timer, estado, pasta, inicio, codigo, nome] {
    ++estado->ticks;
    const QFileInfoList lista = QDir(pasta).entryInfoList(
        {QStringLiteral("*.csv"), QStringLiteral("*.CSV")}, QDir::Files, QDir::Time);
    QString achados[4];
    for (const QFileInfo& fi : lista) {
      // The list runs newest first, so the first file older than the start ends the scan, and the
      // first match kept for a type is its newest.
      if (fi.lastModified() < inicio) break;
      // An empty file may be a download still beginning; the next tick looks again.
      if (fi.size() == 0) continue;
      const int tipo = SigefImport::classifyCsv(fi.filePath());
      if (tipo >= 1 && tipo <= 3 && achados[tipo].isEmpty()) achados[tipo] = fi.filePath();
    }
    if (!achados[1].isEmpty() && !achados[2].isEmpty()) {
      if (estado->vistosEm < 0) estado->vistosEm = estado->ticks;
      // Type 3 is optional but gets a short wait: with types 1 and 2 first seen at tick 5, ticks 6
      // and 7 still hold out for it and tick 8 (8 - 5 > 2) imports with its path empty.
      if (!achados[3].isEmpty() || estado->ticks - estado->vistosEm > 2) {
        timer->stop();
        timer->deleteLater();
        w->sigefImportarCsvs(achados[3], achados[1], achados[2], nome, codigo, pasta);
        return;
      }
    }
    // Reached only when this tick imported nothing, so files found on tick 90 are still taken.
    if (estado->ticks >= 90) {
      timer->stop();
      timer->deleteLater();
      w->appendCommand(QStringLiteral(
          "Carregar SIGEF — os arquivos não chegaram em 90 s. Faça o login no SIGEF no navegador "
          "(botão \"Acessar página do SIGEF\") e clique em Carregar SIGEF de novo. Se o "
          "navegador pediu para permitir vários downloads, clique em Permitir."));
    }
  });
  timer->start();
}

}  // namespace

void MainWindow::startSigefCsvDownload(const QString& codigo, const QString& nome) {
  if (!pularExtensaoSigef &&
      MrvdFile::settings()->value(QStringLiteral("SIGEF/usarExtensao"), true).toBool()) {
    carregarSigefPelaExtensao(codigo, nome);
    return;
  }
  // The skip lasts for one request: cleared here, so the next one tries the extension again.
  pularExtensaoSigef = false;
  vigiarDownloads(this, codigo, nome);
}
