#pragma once
// SIGEF parcels as every parcel source gives them, and the readers of KML and KMZ files.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QVector>
#include <vector>

namespace SigefBase {

// One ring of one parcel; texts empty when the source lacks them.
struct Parcel {
  QString name;               // display name (KML: the placemark's name)
  std::vector<QPointF> ring;  // x = longitude, y = latitude, SIRGAS 2000 geographic
  QString parcelaCodigo;
  QString rt;
  QString art;
  QString situacaoInformada;
  QString codigoImovel;
  QString dataSubmissao;
  QString dataAprovacao;
  QString status;
  QString nomeArea;
  QString registroMatricula;
  QString dataRegistro;
  QString municipio;
  QString featureId;
  QString natureza;
  QString registroCns;
  QString transcricao;
  double areaHectares = 0;
};

// The answer of a query or a reader.
struct Result {
  bool ok = false;
  QString error;
  std::vector<Parcel> parcels;
  int boxCount = 0;
  QString source;
  int totalMatched = -1;
  int returned = -1;
};

// One coordinate list of a KML document, as the importers need it: the CAD import keeps
// two-point lines, the stand import leaves inner boundaries out.
struct KmlLine {
  QString name;             // the placemark's (or the last) name read before it
  QVector<QPointF> points;  // longitude, latitude
  bool ring = false;        // a LinearRing, not a LineString
  bool inner = false;       // inside an innerBoundaryIs
  int polygon = -1;         // which Polygon of the document (0 first) holds it; -1: none
  int placemark = -1;       // which Placemark (0 first) holds it; -1: none
  int badTuples = 0;        // coordinate tuples that were not two numbers on the globe, skipped
  QString firstBadTuple;    // the first of them as written (at most 40 characters)
  // The placemark's ExtendedData (SimpleData and Data/value), name and text, in file order.
  QList<QPair<QString, QString>> fields;
};

// Every LineString and LinearRing with at least `minPoints` points, in document order, in
// one pass; on an XML error `error` gets "KML inválido: " and a Portuguese sentence with the
// line, and the lines read before it are kept. Lines left with fewer points because some
// tuples were not numbers go to `faulty` when it is given.
QVector<KmlLine> readKmlLines(const QByteArray& kml, int minPoints, QString* error = nullptr,
                              QVector<KmlLine>* faulty = nullptr);

// One parcel per coordinate list of at least 3 points (inner boundaries too).
Result parseKml(const QByteArray& kml);

// The bytes of the first member whose name ends in ".kml"; empty on failure, with the
// reason in `error` (untouched on success).
QByteArray extractKmlFromKmz(const QByteArray& kmz, QString* error = nullptr);

}  // namespace SigefBase
