#pragma once
// SIGEF parcels as every parcel source gives them: the records, the folder of the local base
// files, a parcel's pages on the SIGEF site, the readers of WFS answers (GeoJSON, GML 2), KML
// and KMZ files, the texts that name a neighbour and their places along shared divisions,
// and the query of the parcels around a point (state copy, area cache, WFS).
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

class QNetworkAccessManager;
class QXmlStreamAttributes;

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

// The folder of every local base file (area cache, SNCI and state files): the per-user local
// data folder followed by "/bases" unless set; created only when a file is written.
QString cacheDirectory();
void setCacheDirectory(const QString& folder);

// The GeoNode OWS endpoint of the land agency: the base address of the setting
// "Bases/geonodeOws" (environment MARVENDO_GEONODE_OWS) followed by "/geoserver/ows".
QString kGeoNodeOws();
// The WFS type name of the certified parcels.
inline const QString kGeoNodeLayer = QStringLiteral("geonode:sigef_geo");
// The SIGEF web site: the setting "Bases/sigefSite" (environment MARVENDO_SIGEF_SITE).
QString sigefSite();

// The parcel's page on the SIGEF site for a UUID or a WFS feature identifier ending in
// "." and the UUID; empty for anything else.
QString buildSigefDetailUrl(const QString& idOrUuid);
// The parcel, vertex and limit CSV exports of the parcel, in that order; empty likewise.
QStringList buildSigefCsvExportUrls(const QString& idOrUuid);
// The first UUID anywhere in the text, lower-cased; empty when there is none.
QString extractSigefUuid(const QString& text);

// GeoNode WFS answers, area cache files and state download pages: one parcel per outer
// ring of every Polygon and MultiPolygon feature.
Result parseGeoJson(const QByteArray& bytes);
// WFS answers in GML 2, read in one pass: one parcel per outer ring of every feature member
// (the "coordinates" outside inner boundaries), with the member's attributes.
Result parseGml(const QByteArray& bytes);
// The feature identifier of a GML feature element: gml:id, else fid.
QString readFeatureId(const QXmlStreamAttributes& attributes);
// Puts the text of one of the twelve GML attribute elements into its field.
void captureKnownAttribute(const QString& name, const QString& text, Parcel& parcel);

// The text that names a neighbour: "Matrícula nº " and the matrícula when it holds a digit
// other than 0, else "Transcrição nº " and the transcrição likewise, else the name; all
// three with their blanks simplified.
QString textoConfrontante(const QString& name, const QString& matricula,
                          const QString& transcricao);
// The same choice over the confrontation column of one memorial stretch ("Fazenda X |
// Matrícula nº 12 | CNS 01.234-5"): the matrícula and transcrição found anywhere in it, the
// name from its last part that is no registry field.
QString textoTrechoMemorial(const QString& text);

// Where a neighbour's text goes along one run of its edges that lies on the perimeter.
struct DivisionText {
  QPointF position;  // centre of the text, inside the neighbour
  double angle = 0;  // degrees, counter-clockwise, in (-90, 90]
  double runLength = 0;
};
// One text per run of shared edges (every sample within `tolerance` of the perimeter),
// `offset` into the neighbour from the middle of the run's longest edge.
std::vector<DivisionText> textosNasDivisas(const std::vector<QPointF>& ring,
                                           const std::vector<QPointF>& perimeter, double offset,
                                           double tolerance);

// The SIGEF parcels around `center` (longitude, latitude) within `radius` metres for a theme
// such as "certificada_sigef_particular_sp": from the state copy, a young area cache or the
// WFS. The callback is called once, later, on the GUI thread; never once `net` is gone.
void fetchTheme(QNetworkAccessManager* net, const QString& theme, const QPointF& center,
                double radius, std::function<void(Result)> callback);
// The next queries skip the state copy and the area cache (and force a state download).
void setForceRefresh(bool force);
QString cachePath(const QString& key);
QString areaCachePath(const QString& theme, const QPointF& center, double radius);
// The natureza condition of a theme: a CQL condition, empty for none, "-" when unserved.
QString naturezaFilter(const QString& theme);
QString buildGeoNodeRequestUrl(const QString& theme, double minLon, double minLat, double maxLon,
                               double maxLat);
// The parcels with a vertex within `radius` metres of `center`, in input order.
std::vector<Parcel> filterNearby(const std::vector<Parcel>& parcels, const QPointF& center,
                                 double radius);
// The "properties" of a parcel in the area cache file.
QJsonObject parcelProperties(const Parcel& parcel);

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

// What one KML document may hold, counted as it is read: a document made to exhaust memory
// is refused before what is over a limit is built. Memory stays within the document plus a
// few times its largest text and the points kept.
struct KmlLimits {
  qint64 points = 20000000;        // coordinate tuples kept over the whole document
  qint64 placemarks = 200000;      // Placemark elements
  qint64 lines = 500000;           // coordinate lists of LineStrings and LinearRings
  qsizetype textBytes = 64 << 20;  // one text of the document (coordinates, a name, a value)
  // SimpleData and Data values over the whole document: each is kept, empty or not, with the
  // lines of its Placemark (about 100 bytes apiece).
  qint64 fields = 4000000;
};
// The limits the readers apply (tests lower them to show each at work).
KmlLimits& kmlLimits();

// Every LineString and LinearRing with at least `minPoints` points, in document order, in
// one pass; on an XML error `error` gets "KML inválido: " and a Portuguese sentence with the
// line, and the lines read before it are kept. Lines left with fewer points because some
// tuples were not numbers go to `faulty` when it is given. Past a limit of kmlLimits() nothing
// is kept and `error` gets "KML grande demais (…)"; a document that declares entities is
// refused ("KML inválido: …"), since their expansion is text the limits never saw. When `points`
// is given, every Point (inside a MultiGeometry too) goes there as a list of its tuples (one,
// unless the file is wrong), counted against the same limits.
QVector<KmlLine> readKmlLines(const QByteArray& kml, int minPoints, QString* error = nullptr,
                              QVector<KmlLine>* faulty = nullptr,
                              QVector<KmlLine>* points = nullptr);

// One parcel per coordinate list of at least 3 points (inner boundaries too).
Result parseKml(const QByteArray& kml);

// The bytes of the first member whose name ends in ".kml"; empty on failure, with the
// reason in `error` (untouched on success).
QByteArray extractKmlFromKmz(const QByteArray& kmz, QString* error = nullptr);

}  // namespace SigefBase
