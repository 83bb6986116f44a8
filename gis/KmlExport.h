#pragma once
// Polylines of a drawing as a KML 2.2 document: closed ones as polygons (outer rings
// counter-clockwise, as KML asks), open ones as lines, in SIRGAS 2000 geographic coordinates.
#include <QPointF>
#include <QString>
#include <QVector>

namespace KmlExport {

struct Feature {
  QString name;
  QVector<QPointF> utm;  // easting, northing in the drawing's zone (south)
};

// Closed: at least four vertices and the last on the first.
bool isClosed(const QVector<QPointF>& utm);

// The document's bytes; `zone` is the drawing's UTM zone (18-26). Empty, with `error` naming the
// feature and the vertex, when a vertex has no longitude and latitude the gate would accept.
QByteArray build(const QString& documentName, const QVector<Feature>& features, int zone,
                 QString* error = nullptr);

// Written atomically; false with a Portuguese sentence when a vertex has no place (nothing is
// written) or the file cannot be written.
bool write(const QString& path, const QString& documentName, const QVector<Feature>& features,
           int zone, QString* error = nullptr);

// Text without the characters XML 1.0 forbids, escaped for element content.
QString xmlText(const QString& text);

}  // namespace KmlExport
