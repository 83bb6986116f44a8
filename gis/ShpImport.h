#pragma once
// Shapefiles (.shp with the .prj and .dbf beside it, also inside a .zip) as layers of
// polylines and points in metres of the drawing's SIRGAS 2000 / UTM south zone (or, asked
// with zone kGeographic, in SIRGAS 2000 longitude and latitude), with an elevation per line
// and point where the data has one. No state, no dialogs.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ShpImport {

// The zone that asks for longitude (x) and latitude (y) in degrees instead of UTM metres,
// so that the caller can see where the data lies before choosing a zone.
constexpr int kGeographic = 0;

struct Layer {
  QString name;                     // base name of the .shp
  QVector<QVector<QPointF>> lines;  // one entry per kept part, in file order
  QVector<double> lineElevations;   // one per line; NaN: none
  // One per line: a polygon ring lying inside an odd number of its record's other rings
  // (a hole, not an area of its own).
  QVector<bool> lineHoles;
  // One per line: the number of the shape record it belongs to (0 first), which is also the
  // row of the .dbf; the parts of a multipart record share it. Not in the JSON form.
  QVector<int> lineRecords;
  QString elevationField;  // upper-case .dbf field the elevations came from
  QVector<QPointF> points;
  QVector<double> pointElevations;  // one per point; NaN: none
  QString crsNote;                  // the coordinate system the data was taken in
  // Metres without a .prj: taken as they are, as UTM of the drawing's zone (nothing says
  // which zone they are in, so nothing could be converted or checked).
  bool assumedUtm = false;
  QString error;  // why the layer cannot be used; empty: usable
};

// A .shp or a .zip holding shapefiles; `utmZone` is the drawing's zone (south), or
// kGeographic.
QList<Layer> readFile(const QString& path, int utmZone, QString* error = nullptr);
// The south UTM zone the .prj beside a .shp names ("…UTM zone 23S"); 0 when there is no
// .prj, it names no such zone, or the path is a .zip.
int prjUtmZone(const QString& shpPath);
// One shapefile already in memory; elevations from the .dbf bytes (empty: none).
Layer read(const QByteArray& shpBytes, const QString& prjText, const QString& name, int utmZone,
           const QByteArray& dbfBytes = QByteArray());
// The parser proper: `elevations` indexed by shape record number (NaN or missing: none).
Layer readComCotas(const QByteArray& shpBytes, const QString& prjText, const QString& name,
                   int utmZone, const QVector<double>& elevations,
                   const QString& elevationField = QString());
// The elevation field of a dBASE table in memory: one value per record (NaN: no number),
// empty when the table names no elevation field. `fieldName` gets the chosen name.
QVector<double> cotasDoDbf(const QByteArray& dbfBytes, QString* fieldName = nullptr);
// The same over a .dbf on disk, read in blocks.
QVector<double> cotasDoDbfArquivo(const QString& dbfPath, QString* fieldName = nullptr);
// Per record of a .dbf on disk, the trimmed text of the first of `fields` (names compared
// exactly) that the table has and that is not blank in that record; empty when none is. UTF-8
// when the bytes are valid UTF-8, else Latin-1. Empty list for a missing or broken table.
QStringList textosDoDbfArquivo(const QString& dbfPath, const QStringList& fields);
// The names of the fields of a .dbf on disk, as written (trimmed), in table order, those
// that fit in a record; empty for a missing or broken table.
QStringList camposDoDbfArquivo(const QString& dbfPath);

// Every field, for logs and tests (NaN elevations as null).
QJsonObject layerToJson(const Layer& layer);

}  // namespace ShpImport
