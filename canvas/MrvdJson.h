#pragma once
// Lenient readers and the shared writers of the drawing file and the block library:
// a missing key or a value of another JSON type gives the default, integers must be
// whole numbers within range, and coordinates must be finite and plausible.
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>

#include <vector>

namespace MrvdJson {

// Larger magnitudes than this are no survey coordinates (UTM metres stay below 1e7);
// such values are dropped on reading so that nothing downstream loops over them.
constexpr double kMaxCoordinate = 1e9;

inline bool plausible(double v) {
  return v == v && v <= kMaxCoordinate && v >= -kMaxCoordinate;
}

double number(const QJsonObject& o, const QString& key, double def);
// A number that must be plausible (a size or a coordinate): anything else gives `def`.
double measure(const QJsonObject& o, const QString& key, double def);
int integer(const QJsonObject& o, const QString& key, int def);
int integer(const QJsonValue& v, int def);
bool boolean(const QJsonObject& o, const QString& key, bool def);
QString string(const QJsonObject& o, const QString& key, const QString& def = QString());
// A colour name; a text that is no colour gives an invalid colour, a missing key `def`.
QColor color(const QJsonObject& o, const QString& key, const QColor& def);
QJsonObject object(const QJsonValue& v);
QJsonArray array(const QJsonObject& o, const QString& key);

// [[x, y], ...]: elements that are not arrays of two or more entries are skipped,
// non-numbers read as 0, vertices with an implausible coordinate are dropped.
QList<QPointF> points(const QJsonValue& v);

// The vertices a vertex list lost on reading: how many elements the file's list had and
// the 0-based places of the skipped ones, ascending. Neighbour entries number the
// vertices of their perimeter as the file did.
struct DroppedVertices {
  int fileCount = 0;
  std::vector<int> places;
  int outOfRange = 0;  // of them, pairs of numbers beyond the coordinate limit
};
QList<QPointF> points(const QJsonValue& v, DroppedVertices* dropped);
// A 1-based vertex number of the file as a number of the kept list; 0 when that vertex
// was dropped. Numbers that name no vertex of the file stay as they are.
int renumberVertex(const DroppedVertices& dropped, int number);
QJsonArray pointsToJson(const QList<QPointF>& pts);
QJsonArray pointToJson(const QPointF& p);

QString colorRgb(const QColor& c);        // #rrggbb, alpha dropped
QString colorArgb(const QColor& c);       // #aarrggbb, always
QString colorRgbOrArgb(const QColor& c);  // #aarrggbb only when not opaque

// Line types by name: 2..6 by their names, everything else "continua".
QString lineTypeName(int type);
int lineStyleFromString(const QString& name);

}  // namespace MrvdJson
