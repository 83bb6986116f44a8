// "Inserir no Desenho": the marked parcels become closed polylines on one layer per base,
// each with its label inside, and the neighbour's text along every stretch it shares with
// the perimeter on a second layer of the base.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <map>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/bases/BasesInterno.h"
#include "mainwindow/bases/BasesJanela.h"
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"
#include "sigef/SigefBase.h"

// Turns the marked parcels into outlines and texts on the drawing that holds the perimeter.
// insertChosenParcels first gathers colours, rings and texts by layer name, then writes layer by
// layer, which lets each layer go in as few undo steps. labelAnchor gives each label its centre:
// the vertex mean when an even-odd test finds it inside, otherwise the middle of the widest inside
// span on nine scan lines. An empty ring gives the origin, and a ring with no height keeps the
// mean.
QPointF BasesInterno::labelAnchor(const std::vector<QPointF>& ring) {
  const std::size_t n = ring.size();
  if (n == 0) return {};
  double sx = 0, sy = 0;
  for (const QPointF& p : ring) {
    sx += p.x();
    sy += p.y();
  }
  const QPointF c(sx / double(n), sy / double(n));
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const QPointF& a = ring[i];
    const QPointF& b = ring[j];
    // One end must be above the line and the other not, so a vertex on the line counts once, and a
    // horizontal edge is skipped before the division by its zero height.
    if ((a.y() > c.y()) != (b.y() > c.y()) &&
        c.x() < (b.x() - a.x()) * (c.y() - a.y()) / (b.y() - a.y()) + a.x())
      inside = !inside;
  }
  if (inside) return c;
  double y0 = ring[0].y(), y1 = ring[0].y();
  for (const QPointF& p : ring) {
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  const double h = y1 - y0;
  QPointF anchor = c;
  double best = -1;
  std::vector<double> xs;
  // The lines sit at tenths 1 to 9 of the height, leaving out the extreme top and bottom, where a
  // span can shrink to a point.
  for (int k = 1; k <= 9; ++k) {
    const double y = y0 + k * h / 10;
    xs.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const QPointF& a = ring[i];
      const QPointF& b = ring[(i + 1) % n];
      if ((y < a.y()) != (y < b.y()))
        xs.push_back((b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()) + a.x());
    }
    if (xs.size() < 2) continue;
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as entry and exit, hence the step of two. In a U with arms at x 0
    // to 2 and 8 to 10, a line through the arms gives 0, 2, 8, 10, and the gap from 2 to 8 is
    // never measured. If its base is 2 high and the whole 10 high, the line at y = 1 spans 0 to 10
    // and wins with (5, 1).
    for (std::size_t j = 0; j + 1 < xs.size(); j += 2) {
      const double w = xs[j + 1] - xs[j];
      // A strict comparison, so between equal spans the first found, on the lowest line, is kept.
      if (w > best) {
        best = w;
        anchor = QPointF((xs[j] + xs[j + 1]) / 2, y);
      }
    }
  }
  return anchor;
}

void insertChosenParcels(const BasesPtr& ctx) {
  MainWindow* main = ctx->main;
  ParcelSelectionPreviewWidget* preview = ctx->preview;
  if (!main || !main->canvas() || !preview) return;
  CadCanvas* c = ctx->canvas;
  if (!c) {
    // The window is modeless: the perimeter's drawing may have been closed meanwhile.
    const QString text =
        QStringLiteral("Importar Bases — o desenho do perímetro foi fechado; nada foi inserido.");
    if (ctx->status) ctx->status->setText(text.toHtmlEscaped());
    main->appendCommand(text);
    return;
  }
  const QString previousLayer = c->currentLayer;
  // All three maps are keyed by layer name. colours drives the writing loop, so each layer that
  // receives a ring or a confrontation text needs an entry there.
  std::map<QString, QColor> colours;
  std::map<QString, std::vector<std::vector<QPointF>>> rings;
  std::map<QString, std::vector<CadCanvas::TextLabel>> texts;
  int inserted = 0, confrontations = 0;
  for (const SelectablePolygon& p : preview->polygons) {
    if (!p.selected || p.utmRing.empty()) continue;
    const QString layer = QStringLiteral("Base ") + p.baseName;
    colours[layer] = p.color;
    rings[layer].push_back(p.utmRing);
    const QStringList lines = p.label.split(QLatin1Char('\n'));
    const QPointF anchor = BasesInterno::labelAnchor(p.utmRing);
    const int n = int(lines.size());
    for (int i = 0; i < n; ++i) {
      CadCanvas::TextLabel t;
      t.x = anchor.x();
      // Lines are stacked 9.6 apart around the anchor with the first on top: three lines get +9.6,
      // 0 and -9.6, two get +4.8 and -4.8. The spacing follows the first line's height of 6.0,
      // although later lines are 4.8.
      t.y = anchor.y() + ((n - 1) * 0.5 - i) * 6.0 * 1.6;
      t.text = lines[i];
      t.height = i == 0 ? 6.0 : 4.8;
      t.rotation = 0;
      t.layer = layer;
      t.color = p.color;
      t.horizontalAlign = 1;
      t.verticalAlign = 2;
      texts[layer].push_back(t);
    }
    const QString text = SigefBase::textoConfrontante(
        BasesInterno::parcelDisplayName(p),
        BasesInterno::detailField(p.details, QStringLiteral("Matrícula")),
        BasesInterno::detailField(p.details, QStringLiteral("Transcrição")));
    if (!text.isEmpty()) {
      const QString confLayer = layer + QStringLiteral(" - Confrontantes");
      for (const SigefBase::DivisionText& d :
           SigefBase::textosNasDivisas(p.utmRing, ctx->perimeterUtm, 3.78, 2.0)) {
        // Set inside the loop, so a parcel that shares no stretch with the perimeter creates no
        // confrontation layer.
        colours[confLayer] = p.color;
        CadCanvas::TextLabel t;
        t.x = d.position.x();
        t.y = d.position.y();
        t.text = text;
        t.height = 4.2;
        t.rotation = d.angle;
        t.layer = confLayer;
        t.color = p.color;
        t.horizontalAlign = 1;
        t.verticalAlign = 2;
        texts[confLayer].push_back(t);
        ++confrontations;
      }
    }
    ++inserted;
  }
  for (const auto& [layer, colour] : colours) {
    // A confrontation layer has no rings, and the lookup then adds an empty list; its texts are
    // therefore the first things put on it.
    const bool lines = !rings[layer].empty();
    {
      // The layer's colour joins the step of the first things put on it, so that undoing
      // them leaves no colour behind; the polylines and the texts stay a step each.
      const CadCanvas::Edit step(*c);
      c->addLayer(layer);
      c->setLayerColor(layer, colour);
      c->currentColor = colour;
      if (lines)
        c->addPolylines(rings[layer], layer, true);
      else
        c->addTextLabels(texts[layer]);
    }
    // Placed after the block so that the edit above has already ended, which keeps the labels of a
    // layer with outlines a separate undo step.
    if (lines) c->addTextLabels(texts[layer]);
  }
  // Puts back the layer that was current before the insertion.
  c->setCurrentLayer(previousLayer);
  main->refreshLayers();
  QString message =
      QStringLiteral(
          "Importar Base SIGEF — %1 item(ns) selecionado(s) inserido(s) no desenho, em "
          "%2 camada(s)")
          .arg(inserted)
          .arg(colours.size());
  if (confrontations > 0)
    message += QStringLiteral(
                   "; %1 trecho(s) de divisa com a matrícula do confrontante (sem matrícula, a "
                   "descrição)")
                   .arg(confrontations);
  main->appendCommand(message);
  if (ctx->dialog) ctx->dialog->close();
  main->commandLine->setFocus();
}
