// Every online layer enters a drawing here: the area around the drawing, the descriptor, the
// layer itself and a test read in the middle of the drawing on a background thread, with the
// explanation (and a stored offline copy) when the image does not come.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <mutex>

#include "base/CoordConvert.h"
#include "base/LogRedaction.h"
#include "base/MrvdMsg.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "canvas/CadCanvas.h"
#include "imagery/BackgroundJobs.h"
#include "imagery/ImageLinks.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "raster/CopiaOnline.h"
#include "raster/Gdal.h"
#include "raster/OnlineSource.h"
#include "raster/RasterReader.h"

namespace {

// Adds the layer first and tests it afterwards, so a server that does not answer still leaves its
// layer in the drawing unless the user swaps it for a stored copy. The test read runs on a worker
// that shares only a Teste object with the window, while the window polls it from a local event
// loop. Drawing and window can go away during that loop, which is why both are held by QPointer,
// and testeOnlineEmCurso refuses a second layer until the wait ends.
const QString kComoResolver = QStringLiteral(
    "\n\nComo resolver: reinstale o Marvendo com o instalador mais recente (ele já traz o "
    "componente) Depois "
    "feche e abra o Marvendo.");

// The worker fills this under the mutex and the window reads it under the same mutex. image and
// error mean something only once done is true.
struct Teste {
  std::mutex mutex;
  QImage image;
  QString error;
  bool done = false;
};

QString displayName(const OnlineSource& s) {
  return s.title.isEmpty() ? s.layer : s.title;
}

// Expects lower-case text and returns the first group that matches, so the order counts: "ssl
// connect error" is explained as a certificate problem, not as a missing connection. Unknown
// errors give an empty string.
QString friendlyExplanation(const QString& lower) {
  auto any = [&lower](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (lower.contains(QLatin1String(w))) return true;
    return false;
  };
  if (any({"ssl", "certificate", "certificado"}))
    return QStringLiteral(
        "O componente de imagens não conseguiu conferir o certificado HTTPS do servidor "
        "(antivírus/proxy da rede ou "
        "instalação antiga). Reinstale o Marvendo com o instalador mais recente.");
  if (any({"403", "401"}))
    return QStringLiteral(
        "O servidor RECUSOU o acesso (HTTP 403/401): ele bloqueia programas que não sejam o "
        "navegador ou o "
        "aplicativo dele, ou exige chave de acesso.");
  if (any({"resolve", "timed out", "timeout", "connect"}))
    return QStringLiteral("Sem conexão com o servidor (internet, firewall ou proxy da rede).");
  if (any({"429"}))
    return QStringLiteral("O servidor limitou os pedidos (HTTP 429): espere alguns minutos.");
  return {};
}

// Uses the same words as the connection group of friendlyExplanation; a word added to one list
// belongs in the other too. The result picks the title and the advice of the message box.
bool silentServer(const QString& lower) {
  for (const char* w : {"resolve", "timed out", "timeout", "connect"})
    if (lower.contains(QLatin1String(w))) return true;
  return false;
}

}  // namespace

QRectF MainWindow::onlineLayerArea() const {
  CadCanvas* c = canvas();
  if (!c) return {};
  QRectF r = c->drawingBounds();
  for (int i = 0; i < int(c->rasters.size()); ++i) {
    // Online rasters are made from this very area, so counting them would feed the result back
    // into itself and widen it with each layer added.
    if (c->rasterIsOnline(i)) continue;
    const QRectF b = c->rasters.at(i).bounds;
    if (r.width() <= 0 || r.height() <= 0)
      r = b;
    else
      r = r.united(b);
  }
  // Without a usable extent, as with an empty drawing or a single point, the visible view is
  // taken, but only if its coordinates look like UTM metres. A view still near the origin fails
  // the test and gives an empty area, which the callers report.
  if (r.width() <= 0 || r.height() <= 0) {
    const QRectF v = c->visibleWorldRect();
    if (!(v.x() > 100000 && v.x() + v.width() < 900000 && v.y() > 1000000 &&
          v.y() + v.height() < 10000000 && v.width() < 200000))
      return {};
    r = v;
  }
  // Adds 3 km on each side around the same centre: a drawing of 1000 x 500 m gives 7000 x 6500 m.
  const double w = std::max(r.width() + 6000.0, 4000.0);
  const double h = std::max(r.height() + 6000.0, 4000.0);
  return QRectF(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
}

bool MainWindow::addOnlineLayerSource(const OnlineSource& source, double opacity, QString* error,
                                      const QString& layerPrefix) {
  // error may be null. Returning false from here lets each check below leave in one statement.
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  QPointer<CadCanvas> c = canvas();
  if (!c) return fail(QStringLiteral("Abra um desenho primeiro."));
  if (testeOnlineEmCurso)
    return fail(QStringLiteral("Aguarde: outra camada online ainda está sendo testada."));
  QString gdalError;
  if (!Gdal::available(&gdalError)) return fail(gdalError + kComoResolver);
  const QRectF area = onlineLayerArea();
  if (area.width() <= 0 || area.height() <= 0)
    return fail(QStringLiteral(
        "Desenhe ou importe algo primeiro (o perímetro, pontos ou um GeoTIFF): a camada "
        "online é carregada em volta do desenho."));
  // The area already includes the 6 km of margin, so a drawing wider than 244 km is refused.
  if (area.width() > 250000 || area.height() > 250000)
    return fail(QStringLiteral(
        "O desenho ocupa uma área grande demais (mais de 250 km) para a camada online."));
  // The commands that lead here asked for the zone; without one nothing is warped.
  const int zone = knownUtmZone();
  if (!isValidUtmZone(zone))
    return fail(QStringLiteral("O desenho não tem fuso UTM: escolha o fuso (comando FUSO)."));
  // The descriptor, the raster and the test reader all get this same code, so the test reads in
  // the system the layer is drawn in.
  const int epsg = epsgOfUtmZone(zone);
  QString descError;
  const QString descriptor =
      Gdal::onlineDescriptor(source, area, epsg, onlineCacheDir(), &descError);
  if (descriptor.isEmpty()) return fail(descError);
  const QString name = displayName(source);

  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString addError;
  const bool added = c->addOnlineRaster(descriptor, epsg, name, opacity, &addError, layerPrefix);
  QApplication::restoreOverrideCursor();
  if (!added) return fail(addError);
  refreshLayers();

  // Test read on the work pool; both sides hold the shared state, so a read that ends
  // after the wait gave up still writes into a live object.
  BackgroundJobs::installShutdown();
  const int timeoutMs = TempoImagens::ms(tempoTesteCamadaOnline * 1000);
  auto teste = std::make_shared<Teste>();
  const QPointF centre = area.center();
  // The job captures copies and the shared Teste, never the window or the canvas, so it can
  // outlive both.
  WorkerPool::shared()->start(
      [teste, descriptor, epsg, centre, timeoutMs, ticket = BackgroundJobs::start()] {
        QImage image;
        QString err;
        SemExcecao::executar(
            [&] {
              RasterReader reader(descriptor, epsg);
              if (reader.ok) {
                // The reader's own limit ends a read the caller stopped waiting for.
                image = reader.read(QRectF(centre.x() - 150, centre.y() - 150, 300, 300),
                                    QSize(64, 64), timeoutMs);
                err = reader.readError;
              } else {
                err = reader.error;
              }
            },
            &err);
        // The slow read is over before the lock is taken, so the window's polling never waits on
        // the network.
        std::lock_guard<std::mutex> lock(teste->mutex);
        teste->image = image;
        teste->error = err;
        teste->done = true;
      });

  QPointer<MainWindow> self(this);
  testeOnlineEmCurso = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  // Checks for the result about every 50 ms and handles events in between, so the window keeps
  // repainting during the wait.
  while (clock.elapsed() < timeoutMs) {
    {
      std::lock_guard<std::mutex> lock(teste->mutex);
      if (teste->done) break;
    }
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    if (!self) return false;
  }
  QApplication::restoreOverrideCursor();
  testeOnlineEmCurso = false;
  // Counts as success: the layer had already been added when the drawing closed.
  if (!c) return true;  // the drawing closed meanwhile: nothing more to do on it

  QImage image;
  QString err;
  {
    std::lock_guard<std::mutex> lock(teste->mutex);
    if (teste->done) {
      image = teste->image;
      err = teste->error;
    } else {
      // The text starts with "timed out" on purpose: friendlyExplanation and silentServer search
      // for those words.
      err =
          QStringLiteral("timed out: o servidor não respondeu em %1 s").arg(tempoTesteCamadaOnline);
    }
  }

  if (err.isEmpty()) {
    // Blank means that no sampled pixel has any opacity; every fourth pixel of 64 x 64 gives 256
    // samples. A blank answer is only reported and is not stored as an offline copy.
    bool blank = !image.isNull();
    for (int y = 0; blank && y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4)
        if (qAlpha(image.pixel(x, y)) != 0) {
          blank = false;
          break;
        }
    if (blank)
      appendCommand(
          QStringLiteral(
              "Camada online: %1 — o servidor respondeu, mas sem imagem no meio do desenho "
              "(área fora da cobertura dele ou zoom alto demais).")
              .arg(name));
    else
      guardarCopiaOnline(source, descriptor, epsg, area);
  } else {
    // The text shown is redacted, while the word search uses the full error. The history gets the
    // first 300 characters and the box's details the whole text.
    const QString simple = LogRedaction::redactAddresses(err.simplified());
    const QString lower = err.toLower();
    const QString friendly = friendlyExplanation(lower);
    appendCommand(
        QStringLiteral("Camada online: %1 — NÃO carregou: %2").arg(name, simple.left(300)));
    const bool silent = silentServer(lower);
    const QString server = CopiaOnline::nomeServidor(source.url);
    // A copy is looked up by server address and layer, the drawing's system and the centre of the
    // area.
    const CopiaOnline::Copia copy = CopiaOnline::procurar(
        copiasOnlineDir(), CopiaOnline::chave(source.url, source.layer), epsg, centre);
    const bool hasCopy = !copy.arquivo.isEmpty();
    const QString date = copy.data.toString(QStringLiteral("dd/MM/yyyy"));
    QString info =
        QStringLiteral("A camada \"%1\" ficou no desenho, mas a imagem não veio. ").arg(name) +
        (silent ? QStringLiteral("Tente mais tarde ou use outra imagem de fundo.") : friendly);
    if (hasCopy)
      info +=
          QStringLiteral("\n\nHá uma cópia desta área guardada no computador (de %1).").arg(date);
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowTitle(QStringLiteral("Camada online"));
    box->setTextFormat(Qt::PlainText);
    box->setText((silent ? QStringLiteral("O servidor %1 não respondeu.")
                         : QStringLiteral("O servidor %1 não entregou a imagem."))
                     .arg(server));
    box->setInformativeText(info);
    box->setDetailedText(QStringLiteral("Mensagem técnica: ") + simple);
    QPushButton* copyButton = nullptr;
    if (hasCopy)
      copyButton =
          box->addButton(QStringLiteral("Usar a cópia de %1").arg(date), QMessageBox::AcceptRole);
    QPushButton* other =
        box->addButton(QStringLiteral("Outra imagem de fundo..."), QMessageBox::ActionRole);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    // The stored copy is the default answer when there is one, otherwise OK, which leaves the
    // layer in place.
    box->setDefaultButton(copyButton ? copyButton : ok);
    MrvdMsg::style(box, QMessageBox::Warning);
    MrvdMsg::exec(box);
    QAbstractButton* clicked = box->clickedButton();
    delete box;
    if (!self) return false;
    if (copyButton && clicked == copyButton && c) {
      // The copy replaces the online layer: the first online raster with this title is deleted
      // before the file is imported.
      for (int i = 0; i < int(c->rasters.size()); ++i)
        if (c->rasterIsOnline(i) && c->rasterTitle(i) == name) {
          c->forceDeleteLayer(c->rasterLayer(i));
          break;
        }
      importGeoTiffFile(copy.arquivo, false);
      refreshLayers();
      appendCommand(QStringLiteral("Camada online: %1 — usando a cópia guardada de %2 (%3).")
                        .arg(name, QDir::toNativeSeparators(copy.arquivo), date));
      return true;
    }
    // Deferred to the event loop so that this method and its caller finish first; with the window
    // as context, the call is dropped if the window is destroyed.
    if (clicked == other) QTimer::singleShot(0, this, [this] { satelliteImagery(); });
  }
  if (!c) return true;
  // The layer name is read from raster 0, so this relies on the new raster being first in the
  // list.
  appendCommand(
      QStringLiteral(
          "Camada online: %1 — camada \"%2\" (liga/desliga em Camadas). Carrega só o trecho da "
          "tela; precisa de internet.")
          .arg(name, c->rasterLayer(0)));
  return true;
}
