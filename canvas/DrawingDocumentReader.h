#pragma once
// Reading a parsed drawing file into a canvas, over any JSON view (QJsonObject or the
// simdjson view): the steps and rules of loading in their order, shared by both paths.
// `images(ordinal, object)` gives the bitmap of the image object at that place of the
// "images" array; it is asked only for images whose placement is kept.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <unordered_map>
#include <utility>

#include "canvas/CadCanvas.h"
#include "canvas/DrawingEntityReaders.h"
#include "canvas/RasterLayerReader.h"
#include "canvas/SimdJsonView.h"

namespace MrvdDrawingFile::Detail {

inline QJsonObject toQt(const QJsonObject& o) {
  return o;
}
inline QJsonArray toQt(const QJsonArray& a) {
  return a;
}
inline QJsonObject toQt(const SimdJsonView::Object& o) {
  return o.toQJson();
}
inline QJsonArray toQt(const SimdJsonView::Array& a) {
  return a.toQJson();
}

template <class F>
void forEachMember(const QJsonObject& o, F f) {
  for (auto it = o.constBegin(); it != o.constEnd(); ++it) f(it.key(), it.value());
}
template <class F>
void forEachMember(const SimdJsonView::Object& o, F f) {
  o.forEach([&](std::string_view k, const SimdJsonView::Value& v) {
    f(QString::fromUtf8(k.data(), qsizetype(k.size())), v);
  });
}

// A drawing object names at least one of the drawing's own members; any other object (a
// GeoJSON file, a project of the forest program, a settings file) is not a drawing.
template <class Root>
bool isDrawingObject(const Root& root) {
  using R = QLatin1StringView;
  for (const char* key : {"version",
                          "layers",
                          "layerOrder",
                          "polylines",
                          "points",
                          "tables",
                          "textLabels",
                          "hatches",
                          "images",
                          "rasters",
                          "extra",
                          "infoBlocks",
                          "confrontantes",
                          "requerimentoCri",
                          "pontuacaoSitio",
                          "pontuacaoTamanho",
                          "individualProximo",
                          "fusoUtm",
                          "checklistPecas",
                          "estilosCamada"})
    if (!root.value(R(key)).isUndefined()) return true;
  return false;
}

template <class Root, class Images>
void readDocument(CadCanvas& c, const Root& root, const QDir& dir, Images& images) {
  using namespace MrvdJson::View;
  namespace R = MrvdFileEntities::Read;
  using R::L;
  const QString zero = QStringLiteral("0");
  DrawingReadLosses lost;

  // Layer table.
  c.layerVisible.clear();
  c.layerColors.clear();
  c.layerLocked.clear();
  c.layerVerticesShown.clear();
  for (const auto& v : array(root, L("layers"))) {
    const auto l = objectOf(v);
    const QString name = string(l, L("name"));
    if (name.isEmpty()) continue;
    c.layerVisible.insert(name, boolean(l, L("visible"), true));
    c.layerColors.remove(name);
    c.layerLocked.remove(name);
    c.layerVerticesShown.remove(name);
    const QColor col = color(l, L("color"), QColor());
    if (col.isValid()) c.layerColors.insert(name, col);
    if (boolean(l, L("locked"), false)) c.layerLocked.insert(name, true);
    if (boolean(l, L("nos"), false)) c.layerVerticesShown.insert(name);
  }
  if (c.layerVisible.isEmpty()) c.layerVisible.insert(zero, true);

  c.layerOrder.clear();
  c.hasLayerOrder = !root.value(L("layerOrder")).isUndefined();
  for (const auto& v : array(root, L("layerOrder"))) c.layerOrder.append(stringOf(v));

  // Entities, each container built apart and then put in place.
  CadList<CadCanvas::Vertices> pl;
  CadList<QColor> pc;
  CadList<QString> pla;
  CadList<CadCanvas::LineStyle> ps;
  // Position in memory of each polyline object of the file, -1 for one that was dropped:
  // neighbour entries name their perimeter by its place in the file.
  std::vector<int> keptAt;
  // Kept polylines that lost vertices on reading, by their position in memory.
  std::unordered_map<int, MrvdJson::DroppedVertices> lostVertices;
  for (const auto& v : array(root, L("polylines"))) {
    CadCanvas::Vertices pts;
    QColor col;
    QString layer;
    CadCanvas::LineStyle st;
    MrvdJson::DroppedVertices dropped;
    const bool kept = R::polyline(objectOf(v), &pts, &col, &layer, &st, &dropped);
    // A vertex beyond the limit is lost, and the rest of a line left with fewer than two.
    lost.vertices += dropped.outOfRange + (!kept && dropped.outOfRange > 0 ? int(pts.size()) : 0);
    if (!kept) {
      keptAt.push_back(-1);
      continue;
    }
    if (!dropped.places.empty()) lostVertices.emplace(int(pl.size()), std::move(dropped));
    keptAt.push_back(int(pl.size()));
    pl.push_back(std::move(pts));
    pc.push_back(col);
    pla.push_back(layer);
    ps.push_back(st);
  }
  c.polylines = std::move(pl);
  c.polylineColors = std::move(pc);
  c.polylineLayers = std::move(pla);
  c.polylineStyles = std::move(ps);

  CadList<CadCanvas::SurveyPoint> sp;
  for (const auto& v : array(root, L("points"))) {
    CadCanvas::SurveyPoint p;
    if (!R::point(objectOf(v), &p)) {
      ++lost.points;
      continue;
    }
    c.ensureLayer(p.layer);
    sp.push_back(std::move(p));
  }
  c.surveyPoints = std::move(sp);
  CadList<CadCanvas::TableEntity> tb;
  for (const auto& v : array(root, L("tables"))) {
    CadCanvas::TableEntity t;
    if (!R::table(objectOf(v), &t)) {
      ++lost.tables;
      continue;
    }
    c.ensureLayer(t.layer);
    tb.push_back(std::move(t));
  }
  c.tables = std::move(tb);
  CadList<CadCanvas::TextLabel> tl;
  for (const auto& v : array(root, L("textLabels"))) {
    CadCanvas::TextLabel t;
    if (!R::textLabel(objectOf(v), &t)) {
      ++lost.texts;
      continue;
    }
    c.ensureLayer(t.layer);
    tl.push_back(std::move(t));
  }
  c.textLabels = std::move(tl);
  CadList<CadCanvas::HatchEntity> ha;
  for (const auto& v : array(root, L("hatches"))) {
    CadCanvas::HatchEntity h;
    if (!R::hatch(objectOf(v), &h, &lost.vertices)) continue;
    c.ensureLayer(h.layer);
    ha.push_back(std::move(h));
  }
  c.hatches = std::move(ha);
  CadList<CadCanvas::RasterLayer> ra;
  for (const auto& v : array(root, L("rasters"))) {
    CadCanvas::RasterLayer r;
    if (!R::raster(objectOf(v), dir, &r)) continue;
    c.ensureLayer(r.layer);
    ra.push_back(std::move(r));
  }
  c.rasters = std::move(ra);
  CadList<CadCanvas::ImageEntity> im;
  int ordinal = 0;
  for (const auto& v : array(root, L("images"))) {
    const int at = ordinal++;
    const auto o = objectOf(v);
    CadCanvas::ImageEntity img;
    if (!R::imagePlacement(o, &img)) {
      ++lost.images;
      continue;
    }
    img.pixmap = images(at, o);
    if (img.pixmap.isNull()) continue;
    c.ensureLayer(img.layer);
    im.push_back(std::move(img));
  }
  c.images = std::move(im);

  c.extraData = toQt(objectOf(root.value(L("extra"))));
  CadList<CadCanvas::PropertyInfoBlock> ib;
  for (const auto& v : array(root, L("infoBlocks"))) {
    CadCanvas::PropertyInfoBlock b;
    if (!R::infoBlock(objectOf(v), &b)) {
      ++lost.infoBlocks;
      continue;
    }
    c.ensureLayer(b.layer);
    ib.push_back(std::move(b));
  }
  c.infoBlocks = std::move(ib);
  c.readLosses = lost;
  c.requerimentoCri = toQt(objectOf(root.value(L("requerimentoCri"))));
  c.pontuacaoSitio = string(root, L("pontuacaoSitio"));
  const auto tam = objectOf(root.value(L("pontuacaoTamanho")));
  c.pontuacaoEscala = measure(tam, L("escala"), 0);
  c.pontuacaoPonto = measure(tam, L("ponto"), 0);
  c.pontuacaoTexto = measure(tam, L("texto"), 0);
  c.individualProximo.clear();
  forEachMember(
      objectOf(root.value(L("individualProximo"))),
      [&](const QString& key, const auto& v) { c.individualProximo.insert(key, stringOf(v)); });
  c.fusoUtm = integer(root, L("fusoUtm"), 0);
  // Only the zones of the table (18 to 26) name a reference system; anything else is none.
  if (c.fusoUtm < 18 || c.fusoUtm > 26) c.fusoUtm = 0;
  c.checklistPecas = toQt(array(root, L("checklistPecas")));
  c.layerSymbols.clear();
  forEachMember(objectOf(root.value(L("estilosCamada"))), [&](const QString& key, const auto& v) {
    c.layerSymbols.insert(key, Simbologia::fromJson(toQt(objectOf(v))));
  });
  c.confrontantes.clear();
  for (const auto& v : array(root, L("confrontantes"))) {
    CadCanvas::ConfrontanteEntry e = R::confrontante(objectOf(v));
    // An index that names no kept polyline of this file would attach the neighbour elsewhere.
    const int i = e.perimeterObjectIndex;
    e.perimeterObjectIndex = i >= 0 && std::size_t(i) < keptAt.size() ? keptAt[std::size_t(i)] : -1;
    // The stretch names vertices by their number in the file: follow the kept vertices,
    // and a stretch whose end vertex is gone no longer belongs to that perimeter.
    const auto lost = lostVertices.find(e.perimeterObjectIndex);
    if (lost != lostVertices.end()) {
      const int start = MrvdJson::renumberVertex(lost->second, e.vertexStart);
      const int end = MrvdJson::renumberVertex(lost->second, e.vertexEnd);
      if (start == 0 || end == 0) {
        e.perimeterObjectIndex = -1;
      } else {
        e.vertexStart = start;
        e.vertexEnd = end;
      }
    }
    c.confrontantes.push_back(std::move(e));
  }
}

}  // namespace MrvdDrawingFile::Detail
