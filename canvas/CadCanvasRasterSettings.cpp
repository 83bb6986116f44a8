// Clip, opacity, title and online state of the drawing's rasters.
#include <QApplication>
#include <QFileInfo>
#include <algorithm>

#include "canvas/CadCanvas.h"
#include "raster/Gdal.h"

namespace {
// NaN is caught first because std::clamp would hand it back, and the equality tests below would
// then find a difference each time. An opacity of 0 becomes 0.05.
double clampOpacity(double o) {
  return std::isnan(o) ? 1.0 : std::clamp(o, 0.05, 1.0);
}

// A raster's clip and opacity are settings kept out of the history: the stored undo and
// redo steps take them too, so undoing an earlier step leaves them as they are. Written
// only where they differ, so the steps' lists stay shared with the drawing's elsewhere.
template <typename Set>
void settleInHistory(CadCanvas& c, const QString& layer, Set set) {
  // Matches by layer name, not by index, since a raster can sit at another position in an older
  // step. The setter returns true when it changed something.
  for (auto* steps : {&c.undoSnapshots, &c.redoSnapshots})
    for (DocumentSnapshot& s : *steps)
      for (std::size_t i = 0; i < s.rasters.size(); ++i)
        if (s.rasters.at(i).layer == layer) {
          // The setter works on a copy read through at(); the writing operator[] runs only after a
          // real change, because on a shared Qt list it would force a deep copy.
          CadCanvas::RasterLayer r = s.rasters.at(i);
          if (set(r)) s.rasters[i] = r;
        }
}
}  // namespace

void CadCanvas::setRasterClipOfLayer(const QString& layer, const QRectF& clip) {
  // A rectangle given with negative sizes is turned round: from (10, 10) with size -4 × -4 it
  // becomes (6, 6) with 4 × 4. The drawing and the history get the same form.
  const QRectF n = clip.normalized();
  for (RasterLayer& r : rasters)
    if (r.layer == layer) r.recorte = n;
  settleInHistory(*this, layer, [n](RasterLayer& r) {
    if (r.recorte == n) return false;
    r.recorte = n;
    return true;
  });
  documentEdited();
  update();
}

// The first raster on the layer answers; an unknown layer gives a zero-sized rectangle.
QRectF CadCanvas::rasterClipOfLayer(const QString& layer) const {
  for (const RasterLayer& r : rasters)
    if (r.layer == layer) return r.recorte;
  return QRectF(0, 0, 0, 0);
}

void CadCanvas::setRasterOpacityOfLayer(const QString& layer, double opacity) {
  const double o = clampOpacity(opacity);
  for (RasterLayer& r : rasters)
    if (r.layer == layer) r.opacity = o;
  settleInHistory(*this, layer, [o](RasterLayer& r) {
    if (r.opacity == o) return false;
    r.opacity = o;
    return true;
  });
  documentEdited();
  update();
}

// An unknown layer counts as fully opaque.
double CadCanvas::rasterOpacityOfLayer(const QString& layer) const {
  for (const RasterLayer& r : rasters)
    if (r.layer == layer) return r.opacity;
  return 1.0;
}

// In the drawing only the raster at this index changes; in the stored steps, each raster with its
// layer name does.
void CadCanvas::setRasterOpacity(int index, double opacity) {
  if (index < 0 || std::size_t(index) >= rasters.size()) return;
  const double o = clampOpacity(opacity);
  rasters[std::size_t(index)].opacity = o;
  settleInHistory(*this, rasters.at(std::size_t(index)).layer, [o](RasterLayer& r) {
    if (r.opacity == o) return false;
    r.opacity = o;
    return true;
  });
  documentEdited();
  update();
}

namespace {
bool gOnlineLayersEnabled = true;
}  // namespace

// The switch is one value for the whole process, so a change has to reach each canvas among the
// application's widgets. Rasters whose path is a descriptor get their view marked dirty; file
// rasters keep theirs.
void CadCanvas::setOnlineLayersEnabled(bool on) {
  if (gOnlineLayersEnabled == on) return;
  gOnlineLayersEnabled = on;
  for (QWidget* w : QApplication::allWidgets()) {
    auto* c = dynamic_cast<CadCanvas*>(w);
    if (!c) continue;
    for (RasterLayer& r : c->rasters)
      if (r.view && Gdal::isDescriptor(r.path)) r.view->dirty = true;
    c->update();
  }
}

bool CadCanvas::onlineLayersEnabled() {
  return gOnlineLayersEnabled;
}

bool CadCanvas::rasterIsOnline(int index) const {
  if (index < 0 || std::size_t(index) >= rasters.size()) return false;
  return Gdal::isDescriptor(rasters[std::size_t(index)].path);
}

QString CadCanvas::rasterTitle(int index) const {
  if (index < 0 || std::size_t(index) >= rasters.size()) return QString();
  const RasterLayer& r = rasters[std::size_t(index)];
  if (!r.title.isEmpty()) return r.title;
  // Only the last suffix is dropped: orto.v2.tif gives orto.v2.
  return QFileInfo(r.path).completeBaseName();
}

// Reports the stored missing flags in list order, without looking at the disk.
QStringList CadCanvas::missingRasterFiles() const {
  QStringList out;
  for (const RasterLayer& r : rasters)
    if (r.missing) out << r.path;
  return out;
}
