/*
 * Polls the parcel folder from a timer that belongs to the main window until a memorial PDF stops
 * growing, then passes it to MainWindow::sigefMatriculasDoMemorial. The state kept between ticks
 * lives in one shared struct held by the timer's lambda. A tick checks first that the canvas still
 * exists, then the newest file, and last the tick limit, so a file that settles on the final tick
 * is still taken.
 */
#include "mainwindow/sigefimport/SigefMemorialWait.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "sigef/TempoSigef.h"

void startSigefMemorialWait(MainWindow& window, CadCanvas* canvas, const QString& folder,
                            const QString& layer, const QDateTime& since, bool announce) {
  struct Espera {
    QPointer<CadCanvas> canvas;
    QString folder, layer;
    QDateTime desde;
    int ticks = 0;
    // -1 equals no file size, so a first sighting cannot pass as settled.
    qint64 ultimoTamanho = -1;
  };
  auto espera = std::make_shared<Espera>();
  espera->canvas = canvas;
  espera->folder = folder;
  espera->layer = layer;
  espera->desde = since.addSecs(-2);
  auto* timer = new QTimer(&window);
  timer->setObjectName(QStringLiteral("esperaMemorialSigef"));
  timer->setInterval(TempoSigef::ms(1000));
  MainWindow* w = &window;
  QObject::connect(timer, &QTimer::timeout, timer, [w, timer, espera, announce] {
    auto fim = [timer] {
      // Stopped at once, because deleteLater acts only when control is back in the event loop.
      timer->stop();
      timer->deleteLater();
    };
    if (!espera->canvas) return fim();
    ++espera->ticks;
    const QFileInfoList files =
        QDir(espera->folder)
            .entryInfoList({QStringLiteral("*memorial*.pdf")}, QDir::Files, QDir::Time);
    for (const QFileInfo& f : files) {
      if (f.lastModified() < espera->desde) continue;
      const qint64 s = f.size();
      if (s > 0 && s == espera->ultimoTamanho) {
        fim();
        w->sigefMatriculasDoMemorial(f.absoluteFilePath(), espera->layer, espera->canvas);
        return;
      }
      // Sizes of 0, 40000 and 40000 on three ticks end the wait on the third.
      espera->ultimoTamanho = s;
      break;
    }
    if (espera->ticks >= w->esperaCsvSigefTicks) {
      fim();
      if (announce)
        w->appendCommand(QStringLiteral(
            "Importar SIGEF — o Memorial Descritivo não chegou na pasta do imóvel; os "
            "confrontantes "
            "ficaram com a descrição. Use Importar SIGEF escolhendo o PDF do memorial para ver a "
            "matrícula."));
    }
  });
  timer->start();
}
