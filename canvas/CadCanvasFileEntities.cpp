/*
 * Turns each kind of drawing entity into a JSON object and back. The writers build their object
 * field by field and leave out some values that are unset, while the readers hand over to the
 * functions in Read; images alone add a step here, the decoding of their bitmap. Bitmaps travel as
 * base64 PNG text, which is kept in a bounded cache under the pixmap's cache key, both after
 * encoding and after decoding, so an unchanged bitmap is not compressed again. One mutex guards
 * that cache. Decoding runs in two steps, decodePngImage and then pixmapFromDecoded, and both must
 * be given the same text.
 */
#include "canvas/CadCanvasFileEntities.h"

#include <QBuffer>
#include <QCache>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QMutex>

#include "canvas/DrawingEntityReaders.h"
#include "canvas/MrvdJson.h"
#include "canvas/RasterLayerReader.h"
#include "raster/Gdal.h"

#include <algorithm>

using namespace MrvdJson;

namespace MrvdFileEntities {
namespace {
const QColor kDefaultColor(0xd7, 0xdd, 0xe5);
inline QString k(const char* s) {
  return QString::fromLatin1(s);
}

QJsonArray stringsToJson(const QList<QString>& l) {
  QJsonArray a;
  for (const QString& s : l) a.append(s);
  return a;
}

}  // namespace

// The line style is split over two keys, the type as a name and the weight as a number in
// millimetres.
QJsonObject polylineToJson(const CadCanvas::Vertices& pts, const QColor& color,
                           const QString& layer, const CadCanvas::LineStyle& style) {
  QJsonObject o;
  o.insert(k("points"), pointsToJson(pts));
  o.insert(k("color"), colorRgb(color));
  o.insert(k("layer"), layer);
  o.insert(k("lineType"), lineTypeName(style.type));
  o.insert(k("lineWeightMm"), style.weightMm);
  return o;
}

bool polylineFromJson(const QJsonObject& o, CadCanvas::Vertices* pts, QColor* color, QString* layer,
                      CadCanvas::LineStyle* style, DroppedVertices* dropped) {
  return Read::polyline(o, pts, color, layer, style, dropped);
}

QJsonObject pointToJson(const CadCanvas::SurveyPoint& p) {
  QJsonObject o;
  o.insert(k("name"), p.name);
  o.insert(k("x"), p.x);
  o.insert(k("y"), p.y);
  o.insert(k("elevation"), p.elevation);
  o.insert(k("markerSize"), p.markerSize);
  o.insert(k("textHeight"), p.textHeight);
  o.insert(k("layer"), p.layer);
  o.insert(k("showName"), p.showName);
  o.insert(k("showElevation"), p.showElevation);
  o.insert(k("textRotation"), p.textRotation);
  o.insert(k("namePositions"), p.namePositions);
  o.insert(k("elevationPositions"), p.elevationPositions);
  o.insert(k("labelSpacing"), p.labelSpacing);
  o.insert(k("sigmaX"), p.sigmaX);
  o.insert(k("sigmaY"), p.sigmaY);
  o.insert(k("sigmaZ"), p.sigmaZ);
  // The colour travels under a key older readers ignore; printing renders a reloaded copy.
  o.insert(k("color"), colorRgbOrArgb(p.color));
  return o;
}

bool pointFromJson(const QJsonObject& o, CadCanvas::SurveyPoint* p) {
  return Read::point(o, p);
}

// Groups and footer lines are pairs in memory and become small objects with named keys. All lists
// are written as arrays, which keep the order of columns and rows.
QJsonObject tableToJson(const CadCanvas::TableEntity& t) {
  QJsonObject o;
  o.insert(k("originX"), t.originX);
  o.insert(k("originY"), t.originY);
  o.insert(k("textHeight"), t.textHeight);
  o.insert(k("rowHeight"), t.rowHeight);
  // Left out unless positive, so a table without a scale of its own carries no such key.
  if (t.escala > 0) o.insert(k("escala"), t.escala);
  o.insert(k("layer"), t.layer);
  o.insert(k("title"), t.title);
  QJsonArray groups;
  for (const auto& g : t.groups)
    groups.append(QJsonObject{{k("label"), g.first}, {k("span"), g.second}});
  o.insert(k("groups"), groups);
  o.insert(k("headers"), stringsToJson(t.headers));
  QJsonArray widths;
  for (double w : t.columnWidths) widths.append(w);
  o.insert(k("columnWidths"), widths);
  QJsonArray rows;
  for (const auto& r : t.rows) rows.append(stringsToJson(r));
  o.insert(k("rows"), rows);
  QJsonArray footer;
  for (const auto& f : t.footer)
    footer.append(QJsonObject{{k("label"), f.first}, {k("values"), stringsToJson(f.second)}});
  o.insert(k("footer"), footer);
  o.insert(k("footerLabelWidth"), t.footerLabelWidth);
  o.insert(k("footerValueWidth"), t.footerValueWidth);
  return o;
}

bool tableFromJson(const QJsonObject& o, CadCanvas::TableEntity* t) {
  return Read::table(o, t);
}

QJsonObject textLabelToJson(const CadCanvas::TextLabel& t) {
  QJsonObject o;
  o.insert(k("x"), t.x);
  o.insert(k("y"), t.y);
  o.insert(k("text"), t.text);
  o.insert(k("height"), t.height);
  o.insert(k("rotation"), t.rotation);
  o.insert(k("layer"), t.layer);
  o.insert(k("color"), colorRgb(t.color));
  o.insert(k("horizontalAlign"), t.horizontalAlign);
  o.insert(k("verticalAlign"), t.verticalAlign);
  o.insert(k("infoRole"), t.infoRole);
  if (!t.fontFamily.isEmpty()) o.insert(k("fontFamily"), t.fontFamily);
  return o;
}

bool textLabelFromJson(const QJsonObject& o, CadCanvas::TextLabel* t) {
  return Read::textLabel(o, t);
}

QJsonObject hatchToJson(const CadCanvas::HatchEntity& h) {
  QJsonObject o;
  o.insert(k("pattern"), h.pattern);
  o.insert(k("scale"), h.scale);
  o.insert(k("layer"), h.layer);
  o.insert(k("color"), colorRgbOrArgb(h.color));
  o.insert(k("boundary"), pointsToJson(h.boundary));
  // The outer boundary has its own key; further loops follow as a list of point lists, written
  // even when empty.
  QJsonArray loops;
  for (const auto& l : h.extraLoops) loops.append(pointsToJson(l));
  o.insert(k("extraLoops"), loops);
  return o;
}

bool hatchFromJson(const QJsonObject& o, CadCanvas::HatchEntity* h) {
  return Read::hatch(o, h);
}

namespace {
// The base64 PNG text of bitmaps read or written lately, by pixmap cache key: saving a
// drawing again does not encode its unchanged bitmaps again (a changed pixmap gets a
// new key). Bounded by size; the cost unit is a kilobyte.
QMutex g_pngMutex;
// Call this only with g_pngMutex held: QCache is not thread-safe, and even a lookup changes its
// order of recent use. The limit is 256 * 1024 units of a kilobyte, that is 256 MB of text.
QCache<qint64, QByteArray>& pngCache() {
  static QCache<qint64, QByteArray> cache(256 * 1024);
  return cache;
}

// Takes the mutex itself, so it must not be called while the mutex is held: a QMutex is not
// recursive and the thread would block itself. The cache owns the new QByteArray and deletes it on
// eviction, or at once if its cost exceeds the whole limit. A text of 300 bytes divides to 0 and
// is counted as 1, so small entries use up the limit too; one of 5,000,000 bytes costs 4882.
void remember(const QPixmap& pixmap, const QByteArray& base64) {
  QMutexLocker lock(&g_pngMutex);
  pngCache().insert(pixmap.cacheKey(), new QByteArray(base64),
                    qMax<qsizetype>(1, base64.size() / 1024));
}
}  // namespace

QString encodePng(const QPixmap& pixmap) {
  return QString::fromLatin1(encodePngBase64(pixmap));
}

QByteArray encodePngBase64(const QPixmap& pixmap) {
  // A null pixmap gives empty bytes and is not entered in the cache.
  if (pixmap.isNull()) return QByteArray();
  {
    // The hit is copied while the lock is held, because another thread's insert could evict the
    // entry and leave the pointer dangling. The lock ends with this block: the slow compression
    // below runs without it, and remember must be able to take it again. Two threads may then
    // encode the same bitmap at once, and the later insert simply replaces the earlier one.
    QMutexLocker lock(&g_pngMutex);
    if (const QByteArray* hit = pngCache().object(pixmap.cacheKey())) return *hit;
  }
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  pixmap.save(&buf, "PNG");
  const QByteArray base64 = bytes.toBase64();
  remember(pixmap, base64);
  return base64;
}

QPixmap decodePng(const QString& base64) {
  // The same Latin-1 bytes go to both halves, so the text that is cached is exactly the text that
  // was decoded.
  const QByteArray text = base64.toLatin1();
  return pixmapFromDecoded(decodePngImage(text), text);
}

// Every failure returns the result as it stands at that point, with a null image and plain false:
// empty text, a wrong signature, or data the reader cannot decode.
DecodedPng decodePngImage(const QByteArray& base64) {
  DecodedPng out;
  if (base64.isEmpty()) return out;
  // By default fromBase64 skips characters outside the alphabet, so text with line breaks still
  // decodes. This is why the form of the text is checked separately further down.
  QByteArray bytes = QByteArray::fromBase64(base64);
  static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
  // Tested before any decoder is set up, so data of another format ends here.
  if (!bytes.startsWith(kPngSignature)) return out;
  QBuffer buf(&bytes);
  buf.open(QIODevice::ReadOnly);
  // PNG only: the drawing travels by e-mail, and the other decoders are needless surface.
  QImageReader reader(&buf, "png");
  // With detection left on, the reader could choose another decoder by content, in spite of the
  // format named above.
  reader.setAutoDetectImageFormat(false);
  QImage img;
  if (!reader.read(&img) || img.isNull()) return out;
  out.image = std::move(img);
  // The text read is kept for the next save only in the form the writer itself uses:
  // the standard alphabet, padded, without line breaks.
  const QByteArray& text = base64;
  // The length must be a multiple of four, and "=" may stand only in the last two places. "QUI="
  // passes, with its "=" at index 3 of 4; "QUJD" followed by a line break has five characters and
  // fails. Text that fails still yields its image but is not cached, so the next save encodes that
  // bitmap afresh.
  bool plain = text.size() % 4 == 0;
  for (qsizetype i = 0; plain && i < text.size(); ++i) {
    const char ch = text.at(i);
    const bool alpha = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                       (ch >= '0' && ch <= '9') || ch == '+' || ch == '/';
    plain = alpha || (ch == '=' && i >= text.size() - 2);
  }
  out.plain = plain;
  return out;
}

// The text must be the one the image was decoded from: it is stored under the new pixmap's key,
// and the next save writes it out in place of an encoding. A mismatch would save a different
// picture from the one shown.
QPixmap pixmapFromDecoded(DecodedPng decoded, const QByteArray& base64) {
  if (decoded.image.isNull()) return QPixmap();
  QPixmap pixmap = QPixmap::fromImage(std::move(decoded.image));
  // Shared, not copied: the callers own their texts.
  if (decoded.plain) remember(pixmap, base64);
  return pixmap;
}

// A null pixmap is written as an empty "pngBase64", and imageFromJson drops such an entity when it
// is read again.
QJsonObject imageToJson(const CadCanvas::ImageEntity& i) {
  QJsonObject o;
  o.insert(k("centerX"), i.centerX);
  o.insert(k("centerY"), i.centerY);
  o.insert(k("widthMetres"), i.widthMetres);
  o.insert(k("heightMetres"), i.heightMetres);
  if (i.rotation != 0) o.insert(k("rotation"), i.rotation);
  o.insert(k("layer"), i.layer);
  o.insert(k("pngBase64"), encodePng(i.pixmap));
  return o;
}

bool imageFromJson(const QJsonObject& o, CadCanvas::ImageEntity* i) {
  // The placement is checked first, so an entity that fails there costs no decoding. If the bitmap
  // fails afterwards, the entity is already partly filled and the caller must discard it on false.
  if (!Read::imagePlacement(o, i)) return false;
  i->pixmap = decodePng(string(o, k("pngBase64")));
  return !i->pixmap.isNull();
}

QJsonObject rasterToJson(const CadCanvas::RasterLayer& r, const QDir& drawingDir) {
  QJsonObject o;
  // A raster is either an online source, kept as its descriptor with a title, or a file on disk,
  // kept as a path. The two branches use different keys, so the object itself shows which kind it
  // is.
  const bool online = Gdal::isDescriptor(r.path);
  if (online) {
    o.insert(k("online"), r.path);
    o.insert(k("title"), r.title);
  } else {
    const QString abs = QFileInfo(r.path).absoluteFilePath();
    o.insert(k("path"), abs);
    // The path is stored in both forms. For a drawing in /a/b and a raster at /a/c/x.tif, this one
    // is "../c/x.tif", which stays right when the folders are moved together.
    o.insert(k("relativePath"), drawingDir.relativeFilePath(abs));
  }
  o.insert(k("layer"), r.layer);
  o.insert(k("epsg"), r.epsg);
  const int assumed = Gdal::assumedEpsg(r.path);
  if (assumed > 0) o.insert(k("epsgOrigem"), assumed);
  // Qt calls the smaller y of a rectangle its top, so top() is the minimum here whichever way the
  // map's y axis points.
  o.insert(k("minX"), r.bounds.left());
  o.insert(k("minY"), r.bounds.top());
  o.insert(k("maxX"), r.bounds.left() + r.bounds.width());
  o.insert(k("maxY"), r.bounds.top() + r.bounds.height());
  // The shifts are written as a pair: if one differs from zero, the other is written too, even as
  // 0.
  if (r.shiftX != 0 || r.shiftY != 0) {
    o.insert(k("shiftX"), r.shiftX);
    o.insert(k("shiftY"), r.shiftY);
  }
  if (r.opacity < 1) o.insert(k("opacity"), r.opacity);
  if (r.frente) o.insert(k("frente"), true);
  // Only a rectangle with a positive width and height is written, as its four edges and not as a
  // corner and a size.
  if (r.recorte.width() > 0 && r.recorte.height() > 0)
    o.insert(k("recorte"),
             QJsonArray{r.recorte.left(), r.recorte.top(), r.recorte.right(), r.recorte.bottom()});
  return o;
}

bool rasterFromJson(const QJsonObject& o, const QDir& drawingDir, CadCanvas::RasterLayer* r) {
  return Read::raster(o, drawingDir, r);
}

QJsonObject infoBlockToJson(const CadCanvas::PropertyInfoBlock& b) {
  QJsonObject o;
  o.insert(k("x"), b.x);
  o.insert(k("y"), b.y);
  o.insert(k("layer"), b.layer);
  o.insert(k("tipoMapa"), b.tipoMapa);
  o.insert(k("imovel"), b.imovel);
  o.insert(k("municipioComarca"), b.municipioComarca);
  o.insert(k("estado"), b.estado);
  o.insert(k("cep"), b.cep);
  o.insert(k("localizacao"), b.localizacao);
  o.insert(k("matricula"), b.matricula);
  o.insert(k("finalidade"), b.finalidade);
  o.insert(k("areaTotal"), b.areaTotal);
  o.insert(k("perimetro"), b.perimetro);
  // Left out when empty, unlike the neighbouring fields, which are written even as empty strings.
  if (!b.areaSistema.isEmpty()) o.insert(k("areaSistema"), b.areaSistema);
  if (!b.perimetroSistema.isEmpty()) o.insert(k("perimetroSistema"), b.perimetroSistema);
  o.insert(k("escala"), b.escala);
  o.insert(k("data"), b.data);
  o.insert(k("ccir"), b.ccir);
  if (!b.cns.isEmpty()) o.insert(k("cns"), b.cns);
  if (!b.bioma.isEmpty()) o.insert(k("bioma"), b.bioma);
  QJsonArray owners;
  for (const auto& p : b.proprietarios) {
    QJsonObject w;
    w.insert(k("nome"), p.nome);
    w.insert(k("cpfCnpj"), p.cpfCnpj);
    if (p.condicao != 0) w.insert(k("condicao"), p.condicao);
    // The representative belongs to owners marked pj. Text left in those two fields while pj is
    // false is not written and so is gone after a reload.
    if (p.pj) {
      w.insert(k("pj"), true);
      w.insert(k("representante"), p.representante);
      w.insert(k("representanteCpf"), p.representanteCpf);
    }
    owners.append(w);
  }
  o.insert(k("proprietarios"), owners);
  o.insert(k("proprietario1EOutros"), b.proprietario1EOutros);
  return o;
}

bool infoBlockFromJson(const QJsonObject& o, CadCanvas::PropertyInfoBlock* b) {
  return Read::infoBlock(o, b);
}

}  // namespace MrvdFileEntities
