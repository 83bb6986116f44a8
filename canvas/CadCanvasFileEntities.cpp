#include "canvas/CadCanvasFileEntities.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QCache>
#include <QJsonArray>
#include <QMutex>

#include "canvas/MrvdJson.h"
#include "raster/Gdal.h"

#include <algorithm>

using namespace MrvdJson;

namespace MrvdFileEntities {
namespace {
const QColor kDefaultColor(0xd7, 0xdd, 0xe5);
inline QString k(const char* s) { return QString::fromLatin1(s); }

QJsonArray stringsToJson(const QList<QString>& l) {
  QJsonArray a;
  for (const QString& s : l) a.append(s);
  return a;
}

QList<QString> stringsFromJson(const QJsonValue& v) {
  QList<QString> out;
  if (!v.isArray()) return out;
  const QJsonArray a = v.toArray();
  out.reserve(a.size());
  for (const QJsonValue& e : a) out.append(e.isString() ? e.toString() : QString());
  return out;
}
}  // namespace

QJsonObject polylineToJson(const CadCanvas::Vertices& pts, const QColor& color, const QString& layer,
                           const CadCanvas::LineStyle& style) {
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
  *pts = points(o.value(k("points")), dropped);
  if (pts->size() < 2) return false;
  *color = MrvdJson::color(o, k("color"), kDefaultColor);
  *layer = string(o, k("layer"), k("0"));
  style->type = lineStyleFromString(string(o, k("lineType"), k("continua")));
  style->weightMm = measure(o, k("lineWeightMm"), 0.25);
  return true;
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
  *p = CadCanvas::SurveyPoint();
  p->x = number(o, k("x"), 0);
  p->y = number(o, k("y"), 0);
  if (!plausible(p->x) || !plausible(p->y)) return false;
  p->name = string(o, k("name"));
  p->elevation = measure(o, k("elevation"), 0);
  p->markerSize = measure(o, k("markerSize"), 0.1);
  p->textHeight = measure(o, k("textHeight"), 0.1);
  p->layer = string(o, k("layer"), k("0"));
  p->showName = boolean(o, k("showName"), true);
  p->showElevation = boolean(o, k("showElevation"), false);
  p->textRotation = measure(o, k("textRotation"), 90);
  p->namePositions = integer(o, k("namePositions"), 2);
  p->elevationPositions = integer(o, k("elevationPositions"), 0);
  p->labelSpacing = measure(o, k("labelSpacing"), 0);
  p->sigmaX = measure(o, k("sigmaX"), 0);
  p->sigmaY = measure(o, k("sigmaY"), 0);
  p->sigmaZ = measure(o, k("sigmaZ"), 0);
  const QColor c = MrvdJson::color(o, k("color"), kDefaultColor);
  p->color = c.isValid() ? c : kDefaultColor;
  return true;
}

QJsonObject tableToJson(const CadCanvas::TableEntity& t) {
  QJsonObject o;
  o.insert(k("originX"), t.originX);
  o.insert(k("originY"), t.originY);
  o.insert(k("textHeight"), t.textHeight);
  o.insert(k("rowHeight"), t.rowHeight);
  if (t.escala > 0) o.insert(k("escala"), t.escala);
  o.insert(k("layer"), t.layer);
  o.insert(k("title"), t.title);
  QJsonArray groups;
  for (const auto& g : t.groups) groups.append(QJsonObject{{k("label"), g.first}, {k("span"), g.second}});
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
  *t = CadCanvas::TableEntity();
  t->originX = number(o, k("originX"), 0);
  t->originY = number(o, k("originY"), 0);
  if (!plausible(t->originX) || !plausible(t->originY)) return false;
  t->textHeight = measure(o, k("textHeight"), 2.0);
  t->rowHeight = measure(o, k("rowHeight"), 1.9 * t->textHeight);
  t->escala = measure(o, k("escala"), 0);
  t->layer = string(o, k("layer"), k("0"));
  t->title = string(o, k("title"));
  for (const QJsonValue& v : array(o, k("groups"))) {
    const QJsonObject g = object(v);
    // A span is a column count: negative counts make no sense to the painter.
    t->groups.append({string(g, k("label")), std::max(0, integer(g, k("span"), 0))});
  }
  t->headers = stringsFromJson(o.value(k("headers")));
  for (const QJsonValue& v : array(o, k("columnWidths"))) {
    const double w = v.isDouble() ? v.toDouble() : 0.0;
    t->columnWidths.append(plausible(w) ? w : 0.0);
  }
  for (const QJsonValue& v : array(o, k("rows"))) t->rows.append(stringsFromJson(v));
  for (const QJsonValue& v : array(o, k("footer"))) {
    const QJsonObject f = object(v);
    t->footer.append({string(f, k("label")), stringsFromJson(f.value(k("values")))});
  }
  t->footerLabelWidth = measure(o, k("footerLabelWidth"), 0);
  t->footerValueWidth = measure(o, k("footerValueWidth"), 0);
  return true;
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
  *t = CadCanvas::TextLabel();
  t->x = number(o, k("x"), 0);
  t->y = number(o, k("y"), 0);
  if (!plausible(t->x) || !plausible(t->y)) return false;
  t->text = string(o, k("text"));
  t->height = measure(o, k("height"), 1.0);
  t->rotation = measure(o, k("rotation"), 0);
  t->layer = string(o, k("layer"), k("0"));
  t->color = MrvdJson::color(o, k("color"), kDefaultColor);
  t->horizontalAlign = integer(o, k("horizontalAlign"), 0);
  t->verticalAlign = integer(o, k("verticalAlign"), 0);
  t->infoRole = string(o, k("infoRole"));
  t->fontFamily = string(o, k("fontFamily"));
  return true;
}

QJsonObject hatchToJson(const CadCanvas::HatchEntity& h) {
  QJsonObject o;
  o.insert(k("pattern"), h.pattern);
  o.insert(k("scale"), h.scale);
  o.insert(k("layer"), h.layer);
  o.insert(k("color"), colorRgbOrArgb(h.color));
  o.insert(k("boundary"), pointsToJson(h.boundary));
  QJsonArray loops;
  for (const auto& l : h.extraLoops) loops.append(pointsToJson(l));
  o.insert(k("extraLoops"), loops);
  return o;
}

bool hatchFromJson(const QJsonObject& o, CadCanvas::HatchEntity* h) {
  *h = CadCanvas::HatchEntity();
  h->boundary = points(o.value(k("boundary")));
  if (h->boundary.size() < 3) return false;
  h->pattern = string(o, k("pattern"), k("SOLIDO"));
  h->scale = measure(o, k("scale"), 1.0);
  h->layer = string(o, k("layer"), k("0"));
  h->color = MrvdJson::color(o, k("color"), kDefaultColor);
  for (const QJsonValue& v : array(o, k("extraLoops"))) {
    CadCanvas::Vertices loop = points(v);
    if (loop.size() >= 3) h->extraLoops.append(loop);
  }
  return true;
}

namespace {
// The base64 PNG text of bitmaps read or written lately, by pixmap cache key: saving a
// drawing again does not encode its unchanged bitmaps again (a changed pixmap gets a
// new key). Bounded by size; the cost unit is a kilobyte.
QMutex g_pngMutex;
QCache<qint64, QByteArray>& pngCache() {
  static QCache<qint64, QByteArray> cache(256 * 1024);
  return cache;
}

void remember(const QPixmap& pixmap, const QByteArray& base64) {
  QMutexLocker lock(&g_pngMutex);
  pngCache().insert(pixmap.cacheKey(), new QByteArray(base64), qMax<qsizetype>(1, base64.size() / 1024));
}
}  // namespace

QString encodePng(const QPixmap& pixmap) { return QString::fromLatin1(encodePngBase64(pixmap)); }

QByteArray encodePngBase64(const QPixmap& pixmap) {
  if (pixmap.isNull()) return QByteArray();
  {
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
  if (base64.isEmpty()) return QPixmap();
  QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
  static const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
  if (!bytes.startsWith(kPngSignature)) return QPixmap();
  QBuffer buf(&bytes);
  buf.open(QIODevice::ReadOnly);
  // PNG only: the drawing travels by e-mail, and the other decoders are needless surface.
  QImageReader reader(&buf, "png");
  reader.setAutoDetectImageFormat(false);
  QImage img;
  if (!reader.read(&img) || img.isNull()) return QPixmap();
  QPixmap pixmap = QPixmap::fromImage(img);
  // The text read is kept for the next save only in the form the writer itself uses:
  // the standard alphabet, padded, without line breaks.
  const QByteArray text = base64.toLatin1();
  bool plain = text.size() % 4 == 0;
  for (qsizetype i = 0; plain && i < text.size(); ++i) {
    const char ch = text.at(i);
    const bool alpha = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '+' || ch == '/';
    plain = alpha || (ch == '=' && i >= text.size() - 2);
  }
  if (plain) remember(pixmap, text);
  return pixmap;
}

QJsonObject imageToJson(const CadCanvas::ImageEntity& i) {
  QJsonObject o;
  o.insert(k("centerX"), i.centerX);
  o.insert(k("centerY"), i.centerY);
  o.insert(k("widthMetres"), i.widthMetres);
  o.insert(k("heightMetres"), i.heightMetres);
  o.insert(k("layer"), i.layer);
  o.insert(k("pngBase64"), encodePng(i.pixmap));
  return o;
}

bool imageFromJson(const QJsonObject& o, CadCanvas::ImageEntity* i) {
  *i = CadCanvas::ImageEntity();
  i->centerX = number(o, k("centerX"), 0);
  i->centerY = number(o, k("centerY"), 0);
  i->widthMetres = number(o, k("widthMetres"), 50);
  i->heightMetres = number(o, k("heightMetres"), 0);
  if (!plausible(i->centerX) || !plausible(i->centerY) || !plausible(i->widthMetres) ||
      !plausible(i->heightMetres))
    return false;
  i->layer = string(o, k("layer"), k("0"));
  i->pixmap = decodePng(string(o, k("pngBase64")));
  return !i->pixmap.isNull();
}

QJsonObject rasterToJson(const CadCanvas::RasterLayer& r, const QDir& drawingDir) {
  QJsonObject o;
  const bool online = Gdal::isDescriptor(r.path);
  if (online) {
    o.insert(k("online"), r.path);
    o.insert(k("title"), r.title);
  } else {
    const QString abs = QFileInfo(r.path).absoluteFilePath();
    o.insert(k("path"), abs);
    o.insert(k("relativePath"), drawingDir.relativeFilePath(abs));
  }
  o.insert(k("layer"), r.layer);
  o.insert(k("epsg"), r.epsg);
  const int assumed = Gdal::assumedEpsg(r.path);
  if (assumed > 0) o.insert(k("epsgOrigem"), assumed);
  o.insert(k("minX"), r.bounds.left());
  o.insert(k("minY"), r.bounds.top());
  o.insert(k("maxX"), r.bounds.left() + r.bounds.width());
  o.insert(k("maxY"), r.bounds.top() + r.bounds.height());
  if (r.shiftX != 0 || r.shiftY != 0) {
    o.insert(k("shiftX"), r.shiftX);
    o.insert(k("shiftY"), r.shiftY);
  }
  if (r.opacity < 1) o.insert(k("opacity"), r.opacity);
  if (r.frente) o.insert(k("frente"), true);
  if (r.recorte.width() > 0 && r.recorte.height() > 0)
    o.insert(k("recorte"), QJsonArray{r.recorte.left(), r.recorte.top(), r.recorte.right(), r.recorte.bottom()});
  return o;
}

bool rasterFromJson(const QJsonObject& o, const QDir& drawingDir, CadCanvas::RasterLayer* r) {
  *r = CadCanvas::RasterLayer();
  r->opacity = 1;
  const bool online = o.contains(k("online"));
  r->path = online ? string(o, k("online")) : string(o, k("path"));
  r->title = string(o, k("title"));
  r->opacity = std::clamp(number(o, k("opacity"), 1.0), 0.05, 1.0);
  r->frente = boolean(o, k("frente"), false);
  const QJsonArray clip = array(o, k("recorte"));
  if (clip.size() == 4) {
    double c[4];
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
      c[i] = clip.at(i).isDouble() ? clip.at(i).toDouble() : 0.0;
      ok = ok && plausible(c[i]);
    }
    if (ok) r->recorte = QRectF(QPointF(c[0], c[1]), QPointF(c[2], c[3])).normalized();
  }
  if (!online) {
    const QString rel = string(o, k("relativePath"));
    if (!r->path.isEmpty() && QFileInfo::exists(r->path)) {
      // the stored absolute path wins
    } else if (!rel.isEmpty()) {
      const QString resolved = QDir::cleanPath(drawingDir.absoluteFilePath(rel));
      if (QFileInfo::exists(resolved)) r->path = resolved;
    }
  }
  r->layer = string(o, k("layer"), k("Imagem"));
  if (!online) {
    const int origem = integer(o, k("epsgOrigem"), 0);
    if (origem > 0 && !r->path.isEmpty()) Gdal::setAssumedEpsg(r->path, origem);
  }
  r->epsg = integer(o, k("epsg"), 0);
  r->shiftX = measure(o, k("shiftX"), 0);
  r->shiftY = measure(o, k("shiftY"), 0);
  const double x0 = number(o, k("minX"), 0), y0 = number(o, k("minY"), 0);
  const double x1 = number(o, k("maxX"), 0), y1 = number(o, k("maxY"), 0);
  if (plausible(x0) && plausible(y0) && plausible(x1) && plausible(y1)) r->bounds = QRectF(x0, y0, x1 - x0, y1 - y0);
  r->missing = !online && (r->path.isEmpty() || !QFileInfo::exists(r->path));
  r->view = std::make_shared<CadCanvas::RasterView>();
  return true;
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
  *b = CadCanvas::PropertyInfoBlock();
  b->x = number(o, k("x"), 0);
  b->y = number(o, k("y"), 0);
  if (!plausible(b->x) || !plausible(b->y)) return false;
  b->layer = string(o, k("layer"), k("0"));
  b->tipoMapa = string(o, k("tipoMapa"));
  b->imovel = string(o, k("imovel"));
  b->municipioComarca = string(o, k("municipioComarca"));
  b->estado = string(o, k("estado"));
  b->cep = string(o, k("cep"));
  b->localizacao = string(o, k("localizacao"));
  b->matricula = string(o, k("matricula"));
  b->finalidade = string(o, k("finalidade"));
  b->areaTotal = string(o, k("areaTotal"));
  b->perimetro = string(o, k("perimetro"));
  b->escala = string(o, k("escala"));
  b->data = string(o, k("data"));
  b->ccir = string(o, k("ccir"));
  b->cns = string(o, k("cns"));
  b->bioma = string(o, k("bioma"));
  for (const QJsonValue& v : array(o, k("proprietarios"))) {
    const QJsonObject w = object(v);
    CadCanvas::PropertyInfoOwner p;
    p.nome = string(w, k("nome"));
    p.cpfCnpj = string(w, k("cpfCnpj"));
    p.condicao = integer(w, k("condicao"), 0);
    p.pj = boolean(w, k("pj"), false);
    p.representante = string(w, k("representante"));
    p.representanteCpf = string(w, k("representanteCpf"));
    b->proprietarios.append(p);
  }
  b->proprietario1EOutros = boolean(o, k("proprietario1EOutros"), false);
  return true;
}

}  // namespace MrvdFileEntities
