// The minimap's background image: the chosen image link turned into a GDAL source over the
// points' area, the visible rectangle read on the global pool (one read at a time per
// minimap, only the newest request's image applied), the satellite switch and its settings.
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QThreadPool>

#include "base/LogRedaction.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "imagery/BackgroundJobs.h"
#include "imagery/ImageLinks.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"

namespace PerimetroInteligente {

namespace {

// Server texts and GDAL messages may carry the link's credentials.
QString aviso(const QString& texto) {
  return LogRedaction::redactAddresses(texto.simplified());
}

// Sends one read to the pool and returns at once, so the caller must have seen fundoEmCurso false.
// The result comes back on the GUI thread, which then starts the parked request, if there is one.
// If views 5, 6 and 7 are asked for while 5 is being read, the reads made are 5 and 7.
void lerFundo(EstadoPerimetro& e, QPointer<MinimapaFeicoes> pm,
              const EstadoPerimetro::PedidoFundo& pedido) {
  e.fundoEmCurso = true;
  // The worker carries the raw address of the state, which can be destroyed while the read runs.
  // The weak pointer tells the two cases apart, and pe is dereferenced only after that test, back
  // on the GUI thread.
  std::weak_ptr<char> vivo = e.vivo;
  EstadoPerimetro* pe = &e;
  const qint64 limite = TempoImagens::ms(RasterReader::onlineRequestSeconds * 1000);
  BackgroundJobs::installShutdown();
  WorkerPool::shared()->start([pedido, pm, vivo, pe, limite, ticket = BackgroundJobs::start()] {
    QImage imagem;
    QString texto;
    // The lambda may have stored an image before something in it failed, so a false result empties
    // the image as well. What travels on is then a text without a picture.
    if (!SemExcecao::executar(
            [&] {
              std::shared_ptr<RasterReader> leitor =
                  RasterReader::shared(pedido.fonte, pedido.epsg);
              if (leitor && leitor->ok) {
                imagem = leitor->read(pedido.area, pedido.pixels, limite);
                texto = leitor->readError;
                // A failed read hands back what it had (blank blocks): the old image
                // stays.
                if (!texto.isEmpty()) imagem = QImage();
              } else {
                texto = leitor ? leitor->error : QStringLiteral("falha na leitura");
              }
            },
            &texto))
      imagem = QImage();
    // During shutdown the application object may already be gone, and there is no event loop left
    // to post to. The call is posted to the application and not to the minimap, which may be
    // destroyed before the read ends.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    SemExcecao::executar([&] {
      QMetaObject::invokeMethod(
          app,
          [pedido, pm, vivo, pe, imagem, texto] {
            if (vivo.expired()) return;
            EstadoPerimetro& e = *pe;
            // Cleared before the generation test: a result too old to be shown must still free the
            // slot, or later requests would stay parked.
            e.fundoEmCurso = false;
            if (pm && pm->geracaoImagem == pedido.geracao) {
              pm->carregandoImagem = false;
              pm->avisoImagem = aviso(texto);
              if (!imagem.isNull()) {
                // Image and area change together, because the area says where the image lies on
                // the map. After a failure both keep their old values.
                pm->imagemFundo = imagem;
                pm->areaImagem = pedido.area;
              }
              pm->update();
            }
            if (e.temProximoFundo) {
              // The flag goes down before lerFundo takes the request. The parked request carries
              // its own source, EPSG and area, so it is read as it was asked for even if the link
              // changed since. Without a minimap it is dropped.
              e.temProximoFundo = false;
              if (pm) lerFundo(e, pm, e.proximoFundo);
            }
          },
          Qt::QueuedConnection);
    });
  });
}

}  // namespace

// The old source is cleared first, so every early return leaves fonteImagem empty and
// buscarImagemFundo then sends nothing. The combo's index is used directly in linksImagem, so both
// must hold the same links in the same order.
bool aplicarFonteImagem(EstadoPerimetro& e) {
  MinimapaFeicoes* m = e.minimapa;
  e.fonteImagem.clear();
  e.motivoFonte.clear();
  if (m) m->imagemFundo = QImage();
  const int k = e.imagemMinimapa ? e.imagemMinimapa->currentIndex() : -1;
  if (k < 0 || k >= e.linksImagem.size()) {
    MrvdMsg::information(
        e.dialogo, QStringLiteral("Satélite"),
        QStringLiteral("Nenhum link de imagem cadastrado.\n\nCadastre o link da imagem em "
                       "Imagens de satélite › Meu link de imagem; ele aparece aqui e na barra "
                       "Imagem de fundo."),
        QMessageBox::Ok);
    return false;
  }
  if (!isValidUtmZone(e.fuso) || e.posicoes.isEmpty()) return false;
  QString erro;
  if (!Gdal::available(&erro)) {
    e.motivoFonte = aviso(erro);
    if (m) m->avisoImagem = e.motivoFonte;
    return false;
  }
  const SavedServer& link = e.linksImagem[k];
  OnlineSource fonte;
  fonte.maxZoom = 19;
  fonte.transparent = true;
  // The link is first tried as a WMS address. When that does not fit, the address itself becomes
  // the source, with the zoom limit saved with the link instead of 19.
  if (!fonteWmsDoLink(link.address, &fonte)) {
    fonte.kind = 2;
    fonte.url = link.address;
    fonte.maxZoom = link.maxZoom;
    fonte.transparent = true;
  }
  fonte.title = link.name;
  double x0 = e.posicoes.first().x(), x1 = x0, y0 = e.posicoes.first().y(), y1 = y0;
  for (const QPointF& p : e.posicoes) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  // The margin of 3000 m on each side leaves room to pan, and gives a single point an area too.
  // Eastings from 500000 to 500200 become 497000 to 503200.
  const QRectF area(QPointF(x0 - 3000, y0 - 3000), QPointF(x1 + 3000, y1 + 3000));
  e.fonteImagem = Gdal::onlineDescriptor(fonte, area, e.epsg, onlineCacheDir(), &erro);
  if (e.fonteImagem.isEmpty()) {
    e.motivoFonte = aviso(erro);
    if (m) {
      m->avisoImagem = e.motivoFonte;
      m->update();
    }
    return false;
  }
  return true;
}

void buscarImagemFundo(EstadoPerimetro& e, QPointer<MinimapaFeicoes> pm, const QRectF& area,
                       const QSize& pixels, int geracao) {
  if (e.fonteImagem.isEmpty()) {
    // No request is sent; the reason the source failed stays on the status line.
    if (pm) {
      pm->carregandoImagem = false;
      pm->avisoImagem = e.motivoFonte;
      pm->update();
    }
    return;
  }
  const EstadoPerimetro::PedidoFundo pedido{e.fonteImagem, e.epsg, area, pixels, geracao};
  if (e.fundoEmCurso) {
    // There is one parking place, and a newer request overwrites the one waiting there.
    e.proximoFundo = pedido;
    e.temProximoFundo = true;
    return;
  }
  lerFundo(e, pm, pedido);
}

void alternarSatelite(EstadoPerimetro& e, bool ligado) {
  MinimapaFeicoes* m = e.minimapa;
  if (!m) return;
  m->sateliteLigado = ligado;
  if (ligado) {
    const bool aplicada = aplicarFonteImagem(e);
    if (!aplicada && e.imagemMinimapa && e.imagemMinimapa->currentIndex() < 0) {
      // With no link to choose, the button goes back up. Its signals are blocked because toggled
      // would call this function again, so sateliteLigado is reset by hand below. After other
      // failures the switch stays on and the scheduled request goes through buscarImagemFundo,
      // which shows the reason.
      const bool antes = e.sateliteMinimapa->blockSignals(true);
      e.sateliteMinimapa->setChecked(false);
      e.sateliteMinimapa->blockSignals(antes);
      m->sateliteLigado = false;
    } else {
      m->agendarImagem();
    }
  } else {
    m->carregandoImagem = false;
    m->avisoImagem.clear();
  }
  m->update();
}

void guardarSatelite(const EstadoPerimetro& e) {
  QSettings* s = MrvdFile::settings();
  if (e.sateliteMinimapa)
    s->setValue(QStringLiteral("Feicoes/satelite"), e.sateliteMinimapa->isChecked());
  // The link's text is stored rather than its index, so construirJanela still finds it after links
  // were added or reordered.
  if (e.imagemMinimapa)
    s->setValue(QStringLiteral("Feicoes/sateliteImagem"), e.imagemMinimapa->currentText());
  if (e.opacidadeMinimapa)
    s->setValue(QStringLiteral("Feicoes/sateliteOpacidade"), e.opacidadeMinimapa->value());
}

}  // namespace PerimetroInteligente
