// "Carregar" and "Limpar" of the bases window: the marked bases loaded one after another
// around the perimeter (SIGEF themes, the state's SNCI file, CAR), each base's parcels
// turned into the drawing's zone and added to the map pane.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QThreadPool>

#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/bases/BasesInterno.h"
#include "mainwindow/bases/BasesJanela.h"
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"
#include "sigef/CarBase.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefStateBase.h"
#include "sigef/SnciBase.h"

using BasesInterno::addDetailRow;

namespace {

using Rings = std::vector<std::vector<QPointF>>;

// State of one press of the load button, shared by the callbacks through QueuePtr. The entries are
// complete before the first base starts and do not change afterwards, so references into them stay
// valid.
struct LoadQueue {
  std::vector<PendingLayer> entries;
  // Index of the base being loaded. Only finishBaseLoad moves it on, so one base is in progress at
  // a time.
  std::size_t position = 0;
  QStringList failures;  // "base: reason", shown in the window when the queue ends
};
using QueuePtr = std::shared_ptr<LoadQueue>;

void loadNextBase(const BasesPtr& ctx, const QueuePtr& queue);

void say(const BasesPtr& ctx, const QString& text) {
  if (ctx->main) ctx->main->appendCommand(text);
}

// The square of ±radius around the centre in degrees: x west, y south.
QRectF searchSquare(const BasesPtr& ctx) {
  // Both corners are converted separately, so min and max put them in order. With centre (500000,
  // 8000000) and radius 5000 they are (495000, 7995000) and (505000, 8005000) before conversion.
  // In the resulting rectangle top() is the southern edge.
  const QPointF a =
      utmSouthToGeographic(ctx->centre - QPointF(ctx->radius, ctx->radius), ctx->zone);
  const QPointF b =
      utmSouthToGeographic(ctx->centre + QPointF(ctx->radius, ctx->radius), ctx->zone);
  const double w = std::min(a.x(), b.x()), s = std::min(a.y(), b.y());
  return QRectF(w, s, std::max(a.x(), b.x()) - w, std::max(a.y(), b.y()) - s);
}

// The common end of the three kinds of load. It must be called once per base, since it advances
// the queue and starts the next one. The lists run parallel to rings by index; names may be
// shorter, and CAR passes no details.
void finishBaseLoad(const BasesPtr& ctx, const QueuePtr& queue, bool ok, const QString& error,
                    const Rings& rings, const QStringList& names, const QStringList& details) {
  const PendingLayer& entry = queue->entries[queue->position];
  if (ok && !rings.empty()) {
    Rings utm;
    utm.reserve(rings.size());
    for (const auto& ring : rings) {
      std::vector<QPointF> r;
      // One extra place for the vertex that closes the ring.
      r.reserve(ring.size() + 1);
      for (const QPointF& q : ring) r.push_back(geographicToUtmSouth(q, ctx->zone));
      // Only the projected copy is closed: four distinct vertices become five, the last equal to
      // the first. The geographic rings go to the map pane as they were received.
      if (!r.empty() && r.front() != r.back()) r.push_back(r.front());
      utm.push_back(std::move(r));
    }
    QStringList labels;
    for (int i = 0; i < int(rings.size()); ++i) {
      // value() gives an empty string past the end of the list, so a missing name is handled like
      // a blank one: the third unnamed ring of SNCI becomes "SNCI 3".
      const QString n = names.value(i);
      labels << (n.isEmpty() ? QStringLiteral("%1 %2").arg(entry.label).arg(i + 1) : n);
    }
    if (ctx->preview)
      ctx->preview->addPolygons(entry.label, entry.color, rings, utm, labels, details);
    refreshParcelList(ctx);
    say(ctx, QStringLiteral("Importar Base SIGEF — %1: %2 item(ns) carregado(s)")
                 .arg(entry.label)
                 .arg(rings.size()));
  } else if (ok) {
    // A query that worked but found nothing is only reported in the command log; it does not count
    // as a failure.
    say(ctx, QStringLiteral("Importar Base SIGEF — ") + entry.label + QStringLiteral(": ") +
                 QStringLiteral("nenhum item encontrado nessa área"));
  } else {
    // The reason is kept for the window as well, because the status line is overwritten when the
    // next base starts.
    const QString why = error.isEmpty() ? QStringLiteral("falha na consulta") : error;
    say(ctx, QStringLiteral("Importar Base SIGEF — ") + entry.label + QStringLiteral(": ") + why);
    queue->failures << entry.label + QStringLiteral(": ") + why;
  }
  // The position moves first, since loadNextBase reads the entry it points to. A failed base
  // therefore does not stop the ones after it.
  ++queue->position;
  loadNextBase(ctx, queue);
}

// Turns each parcel into a ring, a name and an HTML details text, adding to all three lists in
// step so that one index serves them all.
void onSigefThemeResult(const BasesPtr& ctx, const QueuePtr& queue,
                        const SigefBase::Result& result) {
  const PendingLayer& entry = queue->entries[queue->position];
  if (result.ok && !result.source.isEmpty())
    say(ctx, QStringLiteral("Importar Base SIGEF — ") + entry.label + QStringLiteral(": ") +
                 result.source);
  Rings rings;
  QStringList names, details;
  rings.reserve(result.parcels.size());
  for (const SigefBase::Parcel& p : result.parcels) {
    rings.push_back(p.ring);
    names << p.name;
    QStringList rows;
    // The labels are also keys: detailField looks up "Nome da área", "Área certificada",
    // "Situação" and "Status" by this exact text. Renaming one here without the reader would
    // silently empty a column or change the area used.
    addDetailRow(rows, QStringLiteral("Nome da área"), p.nomeArea);
    addDetailRow(rows, QStringLiteral("Natureza"), p.natureza);
    // A zero area gets no row, which lets areaHectares fall back to the ring. The number is
    // written in ctx->locale with " ha" after it, the form areaHectares takes apart again.
    if (p.areaHectares > 0)
      addDetailRow(rows, QStringLiteral("Área certificada"),
                   ctx->locale.toString(p.areaHectares, 'f', 4) + QStringLiteral(" ha"));
    addDetailRow(rows, QStringLiteral("Matrícula"), p.registroMatricula);
    addDetailRow(rows, QStringLiteral("CNS do cartório"), p.registroCns);
    addDetailRow(rows, QStringLiteral("Transcrição"), p.transcricao);
    addDetailRow(rows, QStringLiteral("Data do registro"), p.dataRegistro);
    addDetailRow(rows, QStringLiteral("Situação"), p.situacaoInformada);
    addDetailRow(rows, QStringLiteral("Status"), p.status);
    addDetailRow(rows, QStringLiteral("RT"), p.rt);
    addDetailRow(rows, QStringLiteral("Código do imóvel"), p.codigoImovel);
    addDetailRow(rows, QStringLiteral("Código do município"), p.municipio);
    addDetailRow(rows, QStringLiteral("Data de submissão"), p.dataSubmissao);
    addDetailRow(rows, QStringLiteral("Data de aprovação"), p.dataAprovacao);
    // The parcel code is tried first and the feature id second; if neither gives an address, the
    // link row is left out.
    QString url = SigefBase::buildSigefDetailUrl(p.parcelaCodigo);
    if (url.isEmpty()) url = SigefBase::buildSigefDetailUrl(p.featureId);
    // This row carries real markup, so it is added directly: addDetailRow would escape the link
    // into visible text. The address itself is still escaped.
    if (!url.isEmpty())
      rows << QStringLiteral(
                  "<br><b>Certificação:</b> <a href=\"%1\" style=\"color:#4da3ff;\">abrir no "
                  "SIGEF</a> <span style=\"color:#888;\">(precisa estar logado)</span>")
                  .arg(url.toHtmlEscaped());
    details << rows.join(QStringLiteral("<br>"));
  }
  finishBaseLoad(ctx, queue, result.ok, result.error, rings, names, details);
}

// What the SNCI file gave, read on a pool thread.
struct SnciRead {
  Rings rings;
  QStringList names, details;
  // Empty means success: the queued call passes error.isEmpty() on as the result flag.
  QString error;
};

// Called when the state's file is ready or could not be obtained; in the second case the message
// becomes the base's error and the queue goes on.
void onSnciReady(const BasesPtr& ctx, const QueuePtr& queue, const QString& uf, bool ok,
                 const QString& message) {
  if (!ok) {
    finishBaseLoad(ctx, queue, false, message, {}, {}, {});
    return;
  }
  // Worked out before the job starts and captured by value, so the pool thread does not read the
  // search area from ctx.
  const QRectF rect = searchSquare(ctx);
  // Reading a state's file means decompressing all of it: off the GUI thread.
  WorkerPool::shared()->start([ctx, queue, uf, rect] {
    // The reading's failure goes back as the base's error; nothing else may throw out either.
    SemExcecao::executar([&] {
      // Filled by the pool thread and read only by the call queued after it, so the two threads do
      // not use it at the same time.
      auto read = std::make_shared<SnciRead>();
      if (!SemExcecao::executar(
              [&] {
                const std::vector<SnciBase::Imovel> found =
                    SnciBase::consultar(uf, rect, &read->error);
                for (const SnciBase::Imovel& im : found) {
                  const QString label = SnciBase::rotulo(im), html = SnciBase::detalhesHtml(im);
                  // A property with several rings gives one entry per ring, each repeating the
                  // same label and details.
                  for (const auto& ring : im.aneis) {
                    read->rings.push_back(ring);
                    read->names << label;
                    read->details << html;
                  }
                }
              },
              &read->error)) {
        // Drops whatever was gathered before the failure, so a half-read file is not passed on.
        read->rings.clear();
        read->names.clear();
        read->details.clear();
      }
      // The call is queued to the application's own thread, because the list, the labels and the
      // map pane may only be touched there.
      QMetaObject::invokeMethod(
          qApp,
          [ctx, queue, read] {
            say(ctx, QStringLiteral("Importar Base — SNCI: fonte ") + SnciBase::kFonte);
            finishBaseLoad(ctx, queue, read->error.isEmpty(), read->error, read->rings, read->names,
                           read->details);
          },
          Qt::QueuedConnection);
    });
  });
}

// CAR passes no details text. For a parcel whose details are empty, areaHectares works from the
// ring.
void onCarResult(const BasesPtr& ctx, const QueuePtr& queue, const CarBase::Result& result) {
  Rings rings;
  QStringList names;
  for (const CarBase::Property& p : result.properties) {
    rings.push_back(p.ring);
    names << p.code;
  }
  finishBaseLoad(ctx, queue, result.ok, result.error, rings, names, {});
}

// One step of the queue: with entries left it starts a single asynchronous load and returns, and
// the answer comes back here through finishBaseLoad. With none left it restores the window.
void loadNextBase(const BasesPtr& ctx, const QueuePtr& queue) {
  if (queue->position >= queue->entries.size()) {
    // Has to come before the failures are written, since it replaces the footer text they are
    // appended to.
    refreshParcelList(ctx);
    // Each base that failed, and why, in the window itself (the reasons are outside text).
    if (ctx->status && !queue->failures.isEmpty()) {
      // With no parcel in the pane the summary only says that nothing is loaded, so the failures
      // take its place instead of following it.
      const bool nothing = !ctx->preview || ctx->preview->polygons.empty();
      QStringList lines;
      for (const QString& f : std::as_const(queue->failures)) lines << f.toHtmlEscaped();
      ctx->status->setText((nothing ? QString() : ctx->status->text() + QStringLiteral("<br>")) +
                           QStringLiteral("<b>⚠ Não carregou:</b> ") +
                           lines.join(QStringLiteral("<br>")));
    }
    if (ctx->loadButton) ctx->loadButton->setEnabled(true);
    // The flag is set by loadMarkedBases for the whole queue and taken back here, so later queries
    // outside this load do not inherit it.
    SigefBase::setForceRefresh(false);
    return;
  }
  const PendingLayer& entry = queue->entries[queue->position];
  if (ctx->status)
    ctx->status->setText(QStringLiteral("Carregando %1 (%2 de %3)...")
                             .arg(entry.label.toHtmlEscaped())
                             .arg(queue->position + 1)
                             .arg(queue->entries.size()));
  say(ctx,
      QStringLiteral("Importar Base SIGEF — carregando ") + entry.label + QStringLiteral("..."));
  QNetworkAccessManager* net = ctx->main ? ctx->main->networkManager : nullptr;
  if (entry.theme.startsWith(QLatin1String("snci_"))) {
    // "snci_" is five characters long, so the theme "snci_go" gives "GO".
    const QString uf = entry.theme.mid(5).toUpper();
    // Checked only to warn of the download; garantir is called either way.
    if (!SnciBase::existe(uf)) {
      if (ctx->status)
        ctx->status->setText(
            QStringLiteral("Baixando a base SNCI de %1 (só na primeira vez)...").arg(uf));
      say(ctx, QStringLiteral("Importar Base — baixando a base SNCI de %1 (só na primeira vez; "
                              "depois funciona sem internet)...")
                   .arg(uf));
    }
    // The callback holds ctx and queue, which keeps both alive until the answer arrives.
    SnciBase::garantir(net, uf, [ctx, queue, uf](bool ok, const QString& message) {
      onSnciReady(ctx, queue, uf, ok, message);
    });
  } else if (entry.car) {
    // The four edges are passed as west, south, east and north, because top() is the smaller
    // latitude here.
    const QRectF box = searchSquare(ctx);
    CarBase::fetchProperties(net, ctx->uf, box.left(), box.top(), box.right(), box.bottom(),
                             [ctx, queue](CarBase::Result r) { onCarResult(ctx, queue, r); });
  } else {
    const QPointF centre = utmSouthToGeographic(ctx->centre, ctx->zone);
    SigefBase::fetchTheme(net, entry.theme, centre, ctx->radius,
                          [ctx, queue](SigefBase::Result r) { onSigefThemeResult(ctx, queue, r); });
  }
}

}  // namespace

void loadMarkedBases(const BasesPtr& ctx) {
  // Stays disabled until the queue ends, so the button cannot start a second queue over the first.
  if (ctx->loadButton) ctx->loadButton->setEnabled(false);
  SigefBase::setForceRefresh(ctx->refresh && ctx->refresh->isChecked());
  auto queue = std::make_shared<LoadQueue>();
  const auto& defs = sigefLayerDefs();
  for (std::size_t i = 0; i < defs.size(); ++i) {
    // Buttons and definitions are paired by position, which holds because buildBasesWindow creates
    // the buttons by looping over the same list.
    QPushButton* b =
        i < std::size_t(ctx->baseButtons.size()) ? ctx->baseButtons[int(i)].data() : nullptr;
    if (!b || !b->isChecked()) continue;
    // The state completes the theme: "certificada_sigef_particular_" with "GO" gives
    // "certificada_sigef_particular_go". Lower case matters for the prefix form loadNextBase takes
    // apart.
    queue->entries.push_back(
        {defs[i].label, defs[i].themePrefix + ctx->uf.trimmed().toLower(), defs[i].color, false});
  }
  // CAR is queued last and has no theme; the flag at the end is what sends it to its own branch.
  if (ctx->carButton && ctx->carButton->isChecked())
    queue->entries.push_back({QStringLiteral("CAR"), QString(), carColor(), true});
  if (queue->entries.empty()) {
    if (ctx->status) ctx->status->setText(QStringLiteral("Nenhuma camada marcada."));
    if (ctx->loadButton) ctx->loadButton->setEnabled(true);
    return;
  }
  queue->position = 0;
  loadNextBase(ctx, queue);
}

void clearLoadedBases(const BasesPtr& ctx) {
  if (ParcelSelectionPreviewWidget* preview = ctx->preview) {
    preview->polygons.clear();
    // The index pointed into the list just emptied, so it is reset before the callback and the
    // refresh use it.
    preview->currentIndex = -1;
    preview->update();
    if (preview->onSelectionChanged) preview->onSelectionChanged();
  }
  refreshParcelList(ctx);
  showParcelInFocus(ctx, -1);
}
