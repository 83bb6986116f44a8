// KML 2.2 writer for drawing polylines.
#include "gis/KmlExport.h"
#include "base/AtomicFile.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

#include "base/OdsWriter.h"
#include "base/PolygonArea.h"
#include "base/ZoneCheckUtm.h"

namespace KmlExport {
namespace {

// Every vertex through the one checked conversion: a vertex the gate would refuse (local
// figures, another zone's) has no place, and the whole feature none.
bool coordinates(const QVector<QPointF>& utm, int zone, QByteArray* out, QString* why) {
  // Room for a vertex at nine decimals: "-47.123456789,-15.123456789,0" is 29 bytes, 30 with the
  // separating space.
  out->reserve(utm.size() * 32);
  for (const QPointF& p : utm) {
    QPointF g;
    // On refusal `out` keeps the vertices already converted, so the caller must drop it.
    if (!ZoneCheck::geographicOf(p, zone, &g, why)) return false;
    if (!out->isEmpty()) *out += ' ';
    *out += QByteArray::number(g.x(), 'f', 9) + ',' + QByteArray::number(g.y(), 'f', 9) + ",0";
  }
  return true;
}

}  // namespace

// A triangle needs four vertices, its first repeated at the end; A, B, A goes out as a line. The
// size test comes first because front() and back() need a non-empty list.
bool isClosed(const QVector<QPointF>& utm) {
  return utm.size() >= 4 &&
         std::hypot(utm.front().x() - utm.back().x(), utm.front().y() - utm.back().y()) < 1e-9;
}

QString xmlText(const QString& text) {
  return OdsWriter::xmlEscape(OdsWriter::xmlAllowed(text));
}

QByteArray build(const QString& documentName, const QVector<Feature>& features, int zone,
                 QString* error) {
  QByteArray k =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n";
  k += "  <name>" + xmlText(documentName).toUtf8() + "</name>\n";
  for (const Feature& f : features) {
    // A feature too short for a line is skipped without an error; if none is left, the document
    // still comes out, with its name alone.
    if (f.utm.size() < 2) continue;
    const bool ring = isClosed(f.utm);
    QVector<QPointF> utm = f.utm;
    // KML 2.2 asks outer rings counter-clockwise; easting and northing turn as longitude and
    // latitude do, so the drawing's orientation tells.
    if (ring && PolygonArea::twiceSigned(utm.constData(), std::size_t(utm.size())) < 0)
      std::reverse(utm.begin(), utm.end());
    QByteArray c;
    QString why;
    // One refused vertex gives up the whole document, placemarks already built included.
    if (!coordinates(utm, zone, &c, &why)) {
      // Both texts go into a single arg() call, so a "%2" inside a feature's name is not taken for
      // the place of the reason.
      if (error)
        *error =
            QStringLiteral("“%1” não tem lugar no Brasil: %2 Nada foi exportado.").arg(f.name, why);
      return QByteArray();
    }
    k += "  <Placemark>\n    <name>" + xmlText(f.name).toUtf8() + "</name>\n";
    if (ring)
      k += "    <Polygon><outerBoundaryIs><LinearRing><coordinates>" + c +
           "</coordinates></LinearRing></outerBoundaryIs></Polygon>\n";
    else
      k += "    <LineString><coordinates>" + c + "</coordinates></LineString>\n";
    k += "  </Placemark>\n";
  }
  k += "</Document>\n</kml>\n";
  return k;
}

bool write(const QString& path, const QString& documentName, const QVector<Feature>& features,
           int zone, QString* error) {
  const QByteArray bytes = build(documentName, features, zone, error);
  // A built document has at least its header, so empty bytes can only mean failure, and build()
  // has already filled `error`. The path is still untouched here.
  if (bytes.isEmpty()) return false;
  QSaveFile f(path);
  // The chain stops at the first step that fails, so a failed write never reaches the commit.
  if (!AtomicFile::open(f, QIODevice::WriteOnly) || !AtomicFile::write(f, bytes) ||
      !AtomicFile::commit(f)) {
    if (error)
      *error = QStringLiteral("Não foi possível gravar o arquivo KML: ") + AtomicFile::errorText(f);
    return false;
  }
  return true;
}

}  // namespace KmlExport
