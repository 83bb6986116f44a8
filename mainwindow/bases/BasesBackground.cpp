// The satellite or street picture under the parcels of the bases window.
#include <QLabel>
#include <QToolButton>

#include "mainwindow/MainWindow.h"
#include "mainwindow/bases/BasesJanela.h"
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"

// Swaps the picture under the parcels in two halves: the first locks both map buttons, shows a
// loading notice and starts a fetch for the window's extent, and the second unlocks them when the
// answer comes. The callback holds the context by shared ownership, so a late answer finds null
// guarded pointers, not dead widgets. Only a successful answer changes shownMap, which a failed
// one falls back on.
void switchBackground(const BasesPtr& ctx, Croqui::MapType type) {
  if (!ctx->preview) return;
  if (ctx->satellite) ctx->satellite->setEnabled(false);
  if (ctx->streets) ctx->streets->setEnabled(false);
  if (ctx->backgroundNotice) {
    ctx->backgroundNotice->setText(type != Croqui::EsriImagery
                                       ? QStringLiteral("Carregando mapa de ruas...")
                                       : QStringLiteral("Carregando satélite..."));
    ctx->backgroundNotice->show();
  }
  if (ctx->main)
    ctx->main->appendCommand(QStringLiteral("Importar Base SIGEF — trocando o fundo do mapa..."));
  QList<QPointF> outline(ctx->perimeterGeo.begin(), ctx->perimeterGeo.end());
  Croqui::fetchSatelliteImage(
      ctx->main ? ctx->main->networkManager : nullptr, ctx->extent, outline, type,
      [ctx, type](Croqui::Result result) { onBackgroundResult(ctx, type, result); });
}

void onBackgroundResult(const BasesPtr& ctx, Croqui::MapType requested,
                        const Croqui::Result& result) {
  if (ctx->satellite) ctx->satellite->setEnabled(true);
  if (ctx->streets) ctx->streets->setEnabled(true);
  // An answer marked ok but carrying a null image counts as a failure too, so the picture on
  // screen is kept.
  if (!result.ok || result.image.isNull()) {
    const QString reason =
        result.error.isEmpty() ? QStringLiteral("falha desconhecida") : result.error;
    if (ctx->backgroundNotice) {
      ctx->backgroundNotice->setText(QStringLiteral("Fundo indisponível agora"));
      ctx->backgroundNotice->setToolTip(Qt::convertFromPlainText(reason));
      ctx->backgroundNotice->show();
    }
    // The picture has not changed, so the check returns to the button of shownMap: a failed
    // satellite request over the street map checks the streets button again.
    QToolButton* shown =
        ctx->shownMap != Croqui::EsriImagery ? ctx->streets.data() : ctx->satellite.data();
    if (shown) shown->setChecked(true);
    if (ctx->main)
      ctx->main->appendCommand(
          QStringLiteral("Importar Base SIGEF — não foi possível trocar o fundo (") + reason +
          QStringLiteral(")"));
    return;
  }
  ctx->shownMap = requested;
  if (ParcelSelectionPreviewWidget* preview = ctx->preview) {
    // Picture and bounds change together, because the bounds place the picture in degrees; extent
    // is the rectangle the fetch was given.
    preview->background = result.image;
    preview->geoBounds = ctx->extent;
    preview->fitToWidget();
    preview->update();
  }
  if (ctx->backgroundNotice) {
    ctx->backgroundNotice->clear();
    ctx->backgroundNotice->hide();
  }
  if (ctx->main)
    ctx->main->appendCommand(QStringLiteral("Importar Base SIGEF — fundo carregado (") +
                             result.provider + QStringLiteral(")"));
}
