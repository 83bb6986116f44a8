#pragma once
// Reading a drawing file into a canvas, member by member of the root object, over any JSON
// view (QJsonObject for the whole-document path, a captured On-Demand value for the
// streaming one): both paths hand every root member, or every object of an entity array,
// to one DocumentReader, which keeps the rules of loading and puts the document in place
// in its fixed order once the whole file is read. Members may come in any order; a member
// given again replaces what the earlier one gave, as QJsonDocument keeps the last.
//
// `Images` decodes the bitmaps: `reset()` forgets the ones taken so far, `take(object)`
// starts the bitmap of an image object whose placement is kept and returns a handle,
// `pixmap(handle)` gives it (null when it does not decode) once the file is read.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "canvas/CadCanvas.h"
#include "canvas/DrawingEntityReaders.h"
#include "canvas/RasterLayerReader.h"
#include "raster/Gdal.h"

namespace MrvdDrawingFile::Detail {

// The drawing's own members of the root object.
enum class Member {
  Unknown,
  Version,
  Layers,
  LayerOrder,
  Polylines,
  Points,
  Tables,
  TextLabels,
  Hatches,
  Images,
  Rasters,
  InfoBlocks,
  Confrontantes,
  Extra,
  RequerimentoCri,
  ChecklistPecas,
  PontuacaoSitio,
  PontuacaoTamanho,
  IndividualProximo,
  FusoUtm,
  EstilosCamada,
};

inline Member memberOf(std::string_view key) {
  static const std::pair<std::string_view, Member> kNames[] = {
      {"version", Member::Version},
      {"layers", Member::Layers},
      {"layerOrder", Member::LayerOrder},
      {"polylines", Member::Polylines},
      {"points", Member::Points},
      {"tables", Member::Tables},
      {"textLabels", Member::TextLabels},
      {"hatches", Member::Hatches},
      {"images", Member::Images},
      {"rasters", Member::Rasters},
      {"extra", Member::Extra},
      {"infoBlocks", Member::InfoBlocks},
      {"confrontantes", Member::Confrontantes},
      {"requerimentoCri", Member::RequerimentoCri},
      {"pontuacaoSitio", Member::PontuacaoSitio},
      {"pontuacaoTamanho", Member::PontuacaoTamanho},
      {"individualProximo", Member::IndividualProximo},
      {"fusoUtm", Member::FusoUtm},
      {"checklistPecas", Member::ChecklistPecas},
      {"estilosCamada", Member::EstilosCamada},
  };
  for (const auto& [name, m] : kNames)
    if (name == key) return m;
  return Member::Unknown;
}
inline Member memberOf(const QString& key) {
  const QByteArray utf8 = key.toUtf8();
  return memberOf(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// The members whose arrays hold one entity per object; the streaming reader reads them an
// object at a time.
inline bool isEntityArray(Member m) {
  switch (m) {
    case Member::Polylines:
    case Member::Points:
    case Member::Tables:
    case Member::TextLabels:
    case Member::Hatches:
    case Member::Images:
    case Member::Rasters:
    case Member::InfoBlocks:
    case Member::Confrontantes:
      return true;
    default:
      return false;
  }
}

// A drawing object names at least one of the drawing's own members; any other object (a
// GeoJSON file, a project of the forest program, a settings file) is not a drawing.
inline bool isDrawingObject(const QJsonObject& root) {
  for (auto it = root.constBegin(); it != root.constEnd(); ++it)
    if (memberOf(it.key()) != Member::Unknown) return true;
  return false;
}

inline QJsonObject toQt(const QJsonObject& o) {
  return o;
}
inline QJsonArray toQt(const QJsonArray& a) {
  return a;
}
template <class T>
auto toQt(const T& v) -> decltype(v.toQJson()) {
  return v.toQJson();
}

template <class F>
void forEachMember(const QJsonObject& o, F f) {
  for (auto it = o.constBegin(); it != o.constEnd(); ++it) f(it.key(), it.value());
}
template <class O, class F>
void forEachMember(const O& o, F f) {
  o.forEach([&](std::string_view k, const auto& v) {
    f(QString::fromUtf8(k.data(), qsizetype(k.size())), v);
  });
}

template <class V>
auto arrayOf(const V& v) -> decltype(v.toArray()) {
  using Array = decltype(v.toArray());
  return v.isArray() ? v.toArray() : Array();
}

template <class Images>
class DocumentReader {
 public:
  DocumentReader(const QDir& dir, Images& images) : dir_(dir), images_(images) {}

  // Whether any member was one of the drawing's own.
  bool sawDrawingMember() const { return sawDrawing_; }

  // A member starts: what an earlier member of the same name gave is forgotten.
  void begin(Member m) {
    if (m != Member::Unknown) sawDrawing_ = true;
    switch (m) {
      case Member::Layers:
        layerVisible_.clear();
        layerColors_.clear();
        layerLocked_.clear();
        layerVerticesShown_.clear();
        break;
      case Member::LayerOrder:
        hasLayerOrder_ = true;
        layerOrder_.clear();
        break;
      case Member::Polylines:
        pl_.clear();
        pc_.clear();
        pla_.clear();
        ps_.clear();
        keptAt_.clear();
        lostVertices_.clear();
        lostPolylineVertices_ = 0;
        break;
      case Member::Points:
        sp_.clear();
        lost_.points = 0;
        break;
      case Member::Tables:
        tb_.clear();
        lost_.tables = 0;
        break;
      case Member::TextLabels:
        tl_.clear();
        lost_.texts = 0;
        break;
      case Member::Hatches:
        ha_.clear();
        lostHatchVertices_ = 0;
        break;
      case Member::Images:
        im_.clear();
        imageHandles_.clear();
        images_.reset();
        lost_.images = 0;
        break;
      case Member::Rasters:
        ra_.clear();
        assumed_.clear();
        break;
      case Member::InfoBlocks:
        ib_.clear();
        lost_.infoBlocks = 0;
        break;
      case Member::Confrontantes:
        conf_.clear();
        break;
      default:
        break;
    }
  }

  // One element of an entity array, as an object (an element of another type reads as an
  // empty object).
  template <class O>
  void element(Member m, const O& o) {
    namespace R = MrvdFileEntities::Read;
    switch (m) {
      case Member::Polylines: {
        CadCanvas::Vertices pts;
        QColor col;
        QString layer;
        CadCanvas::LineStyle st;
        MrvdJson::DroppedVertices dropped;
        const bool kept = R::polyline(o, &pts, &col, &layer, &st, &dropped);
        // A vertex beyond the limit is lost, and the rest of a line left with fewer than two.
        lostPolylineVertices_ +=
            dropped.outOfRange + (!kept && dropped.outOfRange > 0 ? int(pts.size()) : 0);
        if (!kept) {
          keptAt_.push_back(-1);
          return;
        }
        if (!dropped.places.empty()) lostVertices_.emplace(int(pl_.size()), std::move(dropped));
        keptAt_.push_back(int(pl_.size()));
        pl_.push_back(std::move(pts));
        pc_.push_back(col);
        pla_.push_back(std::move(layer));
        ps_.push_back(st);
        return;
      }
      case Member::Points: {
        CadCanvas::SurveyPoint p;
        if (!R::point(o, &p)) {
          ++lost_.points;
          return;
        }
        sp_.push_back(std::move(p));
        return;
      }
      case Member::Tables: {
        CadCanvas::TableEntity t;
        if (!R::table(o, &t)) {
          ++lost_.tables;
          return;
        }
        tb_.push_back(std::move(t));
        return;
      }
      case Member::TextLabels: {
        CadCanvas::TextLabel t;
        if (!R::textLabel(o, &t)) {
          ++lost_.texts;
          return;
        }
        tl_.push_back(std::move(t));
        return;
      }
      case Member::Hatches: {
        CadCanvas::HatchEntity h;
        if (!R::hatch(o, &h, &lostHatchVertices_)) return;
        ha_.push_back(std::move(h));
        return;
      }
      case Member::Rasters: {
        CadCanvas::RasterLayer r;
        if (!R::raster(o, dir_, &r, &assumed_)) return;
        ra_.push_back(std::move(r));
        return;
      }
      case Member::Images: {
        CadCanvas::ImageEntity img;
        if (!R::imagePlacement(o, &img)) {
          ++lost_.images;
          return;
        }
        imageHandles_.push_back(images_.take(o));
        im_.push_back(std::move(img));
        return;
      }
      case Member::InfoBlocks: {
        CadCanvas::PropertyInfoBlock b;
        if (!R::infoBlock(o, &b)) {
          ++lost_.infoBlocks;
          return;
        }
        ib_.push_back(std::move(b));
        return;
      }
      case Member::Confrontantes:
        conf_.push_back(R::confrontante(o));
        return;
      default:
        return;
    }
  }

  // A whole member; for an entity array, each of its objects.
  template <class V>
  void whole(Member m, const V& v) {
    using namespace MrvdJson::View;
    using MrvdFileEntities::Read::L;
    if (isEntityArray(m)) {
      for (const auto& e : arrayOf(v)) element(m, objectOf(e));
      return;
    }
    switch (m) {
      case Member::Layers:
        for (const auto& e : arrayOf(v)) {
          const auto l = objectOf(e);
          const QString name = string(l, L("name"));
          if (name.isEmpty()) continue;
          layerVisible_.insert(name, boolean(l, L("visible"), true));
          layerColors_.remove(name);
          layerLocked_.remove(name);
          layerVerticesShown_.remove(name);
          const QColor col = color(l, L("color"), QColor());
          if (col.isValid()) layerColors_.insert(name, col);
          if (boolean(l, L("locked"), false)) layerLocked_.insert(name, true);
          if (boolean(l, L("nos"), false)) layerVerticesShown_.insert(name);
        }
        return;
      case Member::LayerOrder:
        for (const auto& e : arrayOf(v)) layerOrder_.append(stringOf(e));
        return;
      case Member::Extra:
        extra_ = toQt(objectOf(v));
        return;
      case Member::RequerimentoCri:
        requerimentoCri_ = toQt(objectOf(v));
        return;
      case Member::ChecklistPecas:
        checklistPecas_ = toQt(arrayOf(v));
        return;
      case Member::PontuacaoSitio:
        pontuacaoSitio_ = stringOf(v);
        return;
      case Member::PontuacaoTamanho: {
        const auto tam = objectOf(v);
        pontuacaoEscala_ = measure(tam, L("escala"), 0);
        pontuacaoPonto_ = measure(tam, L("ponto"), 0);
        pontuacaoTexto_ = measure(tam, L("texto"), 0);
        return;
      }
      case Member::IndividualProximo:
        individualProximo_.clear();
        forEachMember(objectOf(v), [&](const QString& key, const auto& x) {
          individualProximo_.insert(key, stringOf(x));
        });
        return;
      case Member::FusoUtm:
        fusoUtm_ = integerOf(v, 0);
        // Only the zones of the table (18 to 26) name a reference system; anything else is none.
        if (fusoUtm_ < 18 || fusoUtm_ > 26) fusoUtm_ = 0;
        return;
      case Member::EstilosCamada:
        layerSymbols_.clear();
        forEachMember(objectOf(v), [&](const QString& key, const auto& x) {
          layerSymbols_.insert(key, Simbologia::fromJson(toQt(objectOf(x))));
        });
        return;
      default:
        return;
    }
  }

  // The document put in place, in the order loading has always kept: the layer table,
  // then the entities entering their layers, then the document keys.
  void finish(CadCanvas& c) {
    c.layerVisible = std::move(layerVisible_);
    c.layerColors = std::move(layerColors_);
    c.layerLocked = std::move(layerLocked_);
    c.layerVerticesShown = std::move(layerVerticesShown_);
    if (c.layerVisible.isEmpty()) c.layerVisible.insert(QStringLiteral("0"), true);
    c.layerOrder = std::move(layerOrder_);
    c.hasLayerOrder = hasLayerOrder_;

    c.polylines = std::move(pl_);
    c.polylineColors = std::move(pc_);
    c.polylineLayers = std::move(pla_);
    c.polylineStyles = std::move(ps_);
    for (const auto& p : std::as_const(sp_)) c.ensureLayer(p.layer);
    c.surveyPoints = std::move(sp_);
    for (const auto& t : std::as_const(tb_)) c.ensureLayer(t.layer);
    c.tables = std::move(tb_);
    for (const auto& t : std::as_const(tl_)) c.ensureLayer(t.layer);
    c.textLabels = std::move(tl_);
    for (const auto& h : std::as_const(ha_)) c.ensureLayer(h.layer);
    c.hatches = std::move(ha_);
    for (const auto& [path, code] : assumed_) Gdal::setAssumedEpsg(path, code);
    for (const auto& r : std::as_const(ra_)) c.ensureLayer(r.layer);
    c.rasters = std::move(ra_);
    CadList<CadCanvas::ImageEntity> im;
    for (std::size_t i = 0; i < im_.size(); ++i) {
      CadCanvas::ImageEntity img = std::as_const(im_)[i];
      img.pixmap = images_.pixmap(imageHandles_[i]);
      if (img.pixmap.isNull()) continue;
      c.ensureLayer(img.layer);
      im.push_back(std::move(img));
    }
    im_.clear();
    c.images = std::move(im);

    c.extraData = std::move(extra_);
    LineRecords::takeFromFile(c);
    for (const auto& b : std::as_const(ib_)) c.ensureLayer(b.layer);
    c.infoBlocks = std::move(ib_);
    DrawingReadLosses lost = lost_;
    lost.vertices = lostPolylineVertices_ + lostHatchVertices_;
    c.readLosses = lost;
    c.requerimentoCri = std::move(requerimentoCri_);
    c.pontuacaoSitio = std::move(pontuacaoSitio_);
    c.pontuacaoEscala = pontuacaoEscala_;
    c.pontuacaoPonto = pontuacaoPonto_;
    c.pontuacaoTexto = pontuacaoTexto_;
    c.individualProximo = std::move(individualProximo_);
    c.fusoUtm = fusoUtm_;
    c.checklistPecas = std::move(checklistPecas_);
    c.layerSymbols = std::move(layerSymbols_);
    c.confrontantes.clear();
    for (CadCanvas::ConfrontanteEntry e : std::as_const(conf_)) {
      // An index that names no kept polyline of this file would attach the neighbour elsewhere.
      const int i = e.perimeterObjectIndex;
      e.perimeterObjectIndex =
          i >= 0 && std::size_t(i) < keptAt_.size() ? keptAt_[std::size_t(i)] : -1;
      // The stretch names vertices by their number in the file: follow the kept vertices,
      // and a stretch whose end vertex is gone no longer belongs to that perimeter.
      const auto gone = lostVertices_.find(e.perimeterObjectIndex);
      if (gone != lostVertices_.end()) {
        const int start = MrvdJson::renumberVertex(gone->second, e.vertexStart);
        const int end = MrvdJson::renumberVertex(gone->second, e.vertexEnd);
        if (start == 0 || end == 0) {
          e.perimeterObjectIndex = -1;
        } else {
          e.vertexStart = start;
          e.vertexEnd = end;
        }
      }
      c.confrontantes.push_back(std::move(e));
    }
    conf_.clear();
  }

 private:
  QDir dir_;
  Images& images_;
  bool sawDrawing_ = false;

  QMap<QString, bool> layerVisible_;
  QMap<QString, QColor> layerColors_;
  QMap<QString, bool> layerLocked_;
  QSet<QString> layerVerticesShown_;
  QList<QString> layerOrder_;
  bool hasLayerOrder_ = false;

  CadList<CadCanvas::Vertices> pl_;
  CadList<QColor> pc_;
  CadList<QString> pla_;
  CadList<CadCanvas::LineStyle> ps_;
  // Position in memory of each polyline object of the file, -1 for one that was dropped:
  // neighbour entries name their perimeter by its place in the file.
  std::vector<int> keptAt_;
  // Kept polylines that lost vertices on reading, by their position in memory.
  std::unordered_map<int, MrvdJson::DroppedVertices> lostVertices_;
  CadList<CadCanvas::SurveyPoint> sp_;
  CadList<CadCanvas::TableEntity> tb_;
  CadList<CadCanvas::TextLabel> tl_;
  CadList<CadCanvas::HatchEntity> ha_;
  CadList<CadCanvas::RasterLayer> ra_;
  std::vector<std::pair<QString, int>> assumed_;
  CadList<CadCanvas::ImageEntity> im_;
  std::vector<int> imageHandles_;
  CadList<CadCanvas::PropertyInfoBlock> ib_;
  CadList<CadCanvas::ConfrontanteEntry> conf_;
  DrawingReadLosses lost_;
  int lostPolylineVertices_ = 0;
  int lostHatchVertices_ = 0;

  QJsonObject extra_;
  QJsonObject requerimentoCri_;
  QJsonArray checklistPecas_;
  QString pontuacaoSitio_;
  double pontuacaoEscala_ = 0;
  double pontuacaoPonto_ = 0;
  double pontuacaoTexto_ = 0;
  QMap<QString, QString> individualProximo_;
  int fusoUtm_ = 0;
  QHash<QString, Simbologia::Simbolo> layerSymbols_;
};

// The whole-document path: every member of the parsed root object.
template <class Images>
void readDocument(CadCanvas& c, const QJsonObject& root, const QDir& dir, Images& images) {
  DocumentReader<Images> reader(dir, images);
  for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
    const Member m = memberOf(it.key());
    reader.begin(m);
    reader.whole(m, it.value());
  }
  reader.finish(c);
}

}  // namespace MrvdDrawingFile::Detail
