/*
 * Loads the embedded stamp templates from JSON resources and keeps them by key. Reading is
 * tolerant: a missing or mistyped value takes a default and shapes with too few points are
 * dropped, so the parser returns a template whatever the bytes hold. Callers tell a usable result
 * by its valid flag. The extents are computed from the entities kept, not read from the JSON.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>

#include "mainwindow/stamps/CarimboTemplate.h"

// Stands outside any namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initCarimboResources() {
  Q_INIT_RESOURCE(carimbo);
}

namespace {

QString text(const QJsonObject& o, const char* key, const char* fallback) {
  const QJsonValue v = o.value(QLatin1String(key));
  // An empty string in the JSON is kept; the fallback is for a missing key or another type.
  return v.isString() ? v.toString() : QString::fromUtf8(fallback);
}

double number(const QJsonObject& o, const char* key, double fallback) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isDouble() ? v.toDouble() : fallback;
}

int integer(const QJsonObject& o, const char* key, int fallback) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (!v.isDouble()) return fallback;
  const double d = v.toDouble();
  // The range is tested first because converting a double that does not fit an int is undefined. A
  // fraction is cut off: 2.9 gives 2.
  return d >= -2147483648.0 && d <= 2147483647.0 ? int(d) : fallback;
}

QList<QPointF> points(const QJsonValue& v) {
  QList<QPointF> out;
  const QJsonArray list = v.toArray();
  out.reserve(list.size());
  for (const QJsonValue& p : list) {
    const QJsonArray xy = p.toArray();
    // A missing coordinate reads as 0, so [5] becomes (5, 0) and still counts as a point.
    out.append(QPointF(xy.at(0).toDouble(0), xy.at(1).toDouble(0)));
  }
  return out;
}

void grow(CarimboTemplate& t, const QList<QPointF>& pts) {
  for (const QPointF& p : pts) {
    t.extentX = std::max(t.extentX, p.x());
    t.extentY = std::max(t.extentY, p.y());
  }
}

}  // namespace

CarimboTemplate carimboTemplateFromJson(const QByteArray& bytes) {
  CarimboTemplate t;
  // Malformed bytes give an empty object, and so a template without entities that is not valid.
  const QJsonObject root = QJsonDocument::fromJson(bytes).object();
  t.nativeScaleDenominator = integer(root, "nativeScaleDenominator", 1000);
  for (const QJsonValue& v : root.value(QStringLiteral("polylines")).toArray()) {
    const QJsonObject o = v.toObject();
    CarimboTemplate::Poly p;
    p.layer = text(o, "layer", "0");
    p.points = points(o.value(QStringLiteral("points")));
    if (p.points.size() >= 2) t.polylines.append(std::move(p));
  }
  for (const QJsonValue& v : root.value(QStringLiteral("textLabels")).toArray()) {
    const QJsonObject o = v.toObject();
    CarimboTemplate::Label l;
    l.layer = text(o, "layer", "0");
    l.color = text(o, "color", "#d7dde5");
    l.text = text(o, "text", "");
    l.height = number(o, "height", 1);
    l.horizontalAlign = integer(o, "horizontalAlign", 0);
    l.verticalAlign = integer(o, "verticalAlign", 0);
    l.x = number(o, "x", 0);
    l.y = number(o, "y", 0);
    t.textLabels.append(std::move(l));
  }
  for (const QJsonValue& v : root.value(QStringLiteral("hatches")).toArray()) {
    const QJsonObject o = v.toObject();
    CarimboTemplate::Hatch h;
    h.layer = text(o, "layer", "0");
    h.color = text(o, "color", "#d7dde5");
    h.pattern = text(o, "pattern", "SOLIDO");
    h.boundary = points(o.value(QStringLiteral("boundary")));
    // A hatch without a proper boundary is dropped whole, whereas a short extra loop is left out
    // on its own.
    if (h.boundary.size() < 3) continue;
    for (const QJsonValue& loop : o.value(QStringLiteral("extraLoops")).toArray()) {
      QList<QPointF> ring = points(loop);
      if (ring.size() >= 3) h.extraLoops.append(std::move(ring));
    }
    t.hatches.append(std::move(h));
  }
  // Labels or hatches alone do not make a template valid.
  t.valid = !t.polylines.isEmpty();
  t.extentX = t.extentY = 0;  // the origin counts
  for (const auto& p : std::as_const(t.polylines)) grow(t, p.points);
  for (const auto& l : std::as_const(t.textLabels)) grow(t, {QPointF(l.x, l.y)});
  for (const auto& h : std::as_const(t.hatches)) {
    grow(t, h.boundary);
    for (const auto& loop : h.extraLoops) grow(t, loop);
  }
  return t;
}

const CarimboTemplate& carimboJsonTemplate(int key) {
  // A node map: the references handed out stay valid as entries are added.
  static std::map<int, CarimboTemplate> cache;
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // Runs once, before the first file is opened; the comma gives the void call a value to
  // initialise from.
  static const bool resources = (initCarimboResources(), true);
  Q_UNUSED(resources);
  // Key 16 is the A1 file for six owners and key 6 the A2 one; 10 still counts as A2.
  const QString name = key > 10 ? QStringLiteral(":/carimbo/a1_pf%1.json").arg(key - 10)
                                : QStringLiteral(":/carimbo/a2_pf%1.json").arg(key);
  CarimboTemplate t;
  QFile f(name);
  if (f.open(QIODevice::ReadOnly)) t = carimboTemplateFromJson(f.readAll());
  // A file that cannot be opened is stored too, as an empty template, so later calls with that key
  // do not try again.
  return cache.emplace(key, std::move(t)).first->second;
}
