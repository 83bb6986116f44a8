#pragma once
// The lenient reader of a raster layer's object in the drawing file, over any JSON view
// (see MrvdJsonView.h): the stored path or the one relative to the drawing, and the
// source zone the file was georeferenced in, handed to the GDAL layer.
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "canvas/DrawingEntityReaders.h"
#include "raster/Gdal.h"

namespace MrvdFileEntities::Read {

// `assumed`, when given, collects the (path, code) pairs for the process-wide table of assumed
// reference systems instead of entering them, for a reader that enters them once the whole
// file has been read.
template <class O>
bool raster(const O& o, const QDir& drawingDir, DrawingRecords::RasterLayer* r,
            std::vector<std::pair<QString, int>>* assumed = nullptr) {
  *r = DrawingRecords::RasterLayer();
  r->opacity = 1;
  const bool online = !o.value(L("online")).isUndefined();
  r->path = online ? string(o, L("online")) : string(o, L("path"));
  r->title = string(o, L("title"));
  r->opacity = std::clamp(number(o, L("opacity"), 1.0), 0.05, 1.0);
  r->frente = boolean(o, L("frente"), false);
  const auto clip = array(o, L("recorte"));
  if (clip.size() == 4) {
    double c[4];
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
      const auto v = clip.at(i);
      c[i] = v.isDouble() ? v.toDouble() : 0.0;
      ok = ok && MrvdJson::plausible(c[i]);
    }
    if (ok) r->recorte = QRectF(QPointF(c[0], c[1]), QPointF(c[2], c[3])).normalized();
  }
  if (!online) {
    const QString rel = string(o, L("relativePath"));
    if (!r->path.isEmpty() && QFileInfo::exists(r->path)) {
      // the stored absolute path wins
    } else if (!rel.isEmpty()) {
      const QString resolved = QDir::cleanPath(drawingDir.absoluteFilePath(rel));
      if (QFileInfo::exists(resolved)) r->path = resolved;
    }
  }
  r->layer = string(o, L("layer"), QStringLiteral("Imagem"));
  if (!online) {
    const int origem = integer(o, L("epsgOrigem"), 0);
    if (origem > 0 && !r->path.isEmpty()) {
      if (assumed)
        assumed->emplace_back(r->path, origem);
      else
        Gdal::setAssumedEpsg(r->path, origem);
    }
  }
  r->epsg = integer(o, L("epsg"), 0);
  r->shiftX = measure(o, L("shiftX"), 0);
  r->shiftY = measure(o, L("shiftY"), 0);
  const double x0 = number(o, L("minX"), 0), y0 = number(o, L("minY"), 0);
  const double x1 = number(o, L("maxX"), 0), y1 = number(o, L("maxY"), 0);
  if (MrvdJson::plausible(x0) && MrvdJson::plausible(y0) && MrvdJson::plausible(x1) &&
      MrvdJson::plausible(y1))
    r->bounds = QRectF(x0, y0, x1 - x0, y1 - y0);
  r->missing = !online && (r->path.isEmpty() || !QFileInfo::exists(r->path));
  r->view = std::make_shared<DrawingRecords::RasterView>();
  return true;
}

}  // namespace MrvdFileEntities::Read
