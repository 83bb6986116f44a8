// The SIGEF parcel sources without the network: a parcel's addresses on the SIGEF site, the
// service addresses and the transport rule, and the GeoJSON and GML readers beside ogr over
// files written by ogr2ogr.
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>
#include <ctime>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <new>
#include <optional>
#include <stdexcept>

#include "base/MrvdFile.h"
#include "sigef/BasesRede.h"
#include "sigef/CarBase.h"
#include "sigef/GeoJsonPecas.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefBaseInterno.h"
#include "sigef/SigefStateBaseInterno.h"
#include "sigef/SnciBase.h"
#include "tests/common/AddressLimit.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TimeScale.h"
#include "tests/sigef/BasesTestUtil.h"

using BasesTest::compact;
using BasesTest::parcelJson;
using BasesTest::resultJson;

namespace {

// Reads the JSON of a test row. Broken text gives an empty object and a warning with the parser's
// words, so a typing slip in a row shows as such instead of looking like a wrong result.
QJsonObject json(const QByteArray& text) {
  QJsonParseError e{};
  const QJsonObject o = QJsonDocument::fromJson(text, &e).object();
  if (e.error != QJsonParseError::NoError)
    qWarning("JSON do caso: %s", qPrintable(e.errorString()));
  return o;
}

// A FeatureCollection of the given features, with extra top-level members.
QByteArray collection(const QByteArray& features, const QByteArray& extra = {}) {
  // The pieces are joined as raw text, so a row can also build broken JSON. Extra members must
  // bring their own leading comma, and several features must come already joined by commas.
  return R"({"type":"FeatureCollection","features":[)" + features + "]" + extra + "}";
}

// One Polygon feature with the given members as its properties. In spite of its name the ring is a
// closed triangle of four positions. The id is raw JSON: a text needs its quotes, a bare number
// stays a number, and an empty one leaves the member out.
QByteArray square(const QByteArray& props, const QByteArray& id = {}) {
  return R"({"type":"Feature",)" + (id.isEmpty() ? QByteArray() : R"("id":)" + id + ",") +
         R"("properties":{)" + props +
         R"(},"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}})";
}

// The ring that square() writes, for the expected side of the comparisons.
const QByteArray kRing = "[[0,0],[1,0],[1,1],[0,0]]";

// `feicoes` MultiPolygon features of `partes` triangles each, the shape of an answer made to
// cost a whole parcel per few bytes.
QByteArray triangulos(int feicoes, int partes) {
  // Each part takes 22 bytes with its comma, which is the size reserved; the first has no comma
  // and takes 21. One text serves for the features, as they are alike.
  QByteArray partesTexto;
  partesTexto.reserve(qsizetype(partes) * 22);
  for (int i = 0; i < partes; ++i)
    partesTexto += i ? ",[[[0,0],[1,0],[1,1]]]" : "[[[0,0],[1,0],[1,1]]]";
  QByteArray f;
  for (int i = 0; i < feicoes; ++i)
    f += (i ? "," : "") + QByteArray(R"({"type":"Feature","properties":{"cod_imovel":"A"},)") +
         R"("geometry":{"type":"MultiPolygon","coordinates":[)" + partesTexto + "]}}";
  return collection(f);
}

}  // namespace

// Runs the readers and writers over short handmade inputs and compares whole results as compact
// JSON, then repeats the main ones beside independent tools: ogr, Python and shapely. Functions
// ending in _data supply the rows of the test they are named after. The tests share one temporary
// folder, the process environment, the program's settings, the bases folder and the readers'
// limits, so a test that changes an address or a limit puts it back. initTestCase runs first and
// fixes the time zone and the default addresses that later expectations rely on.
class TstSigefBase : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase();
  void addresses_data();
  void addresses();
  void serviceAddresses();
  void transportRule_data();
  void transportRule();
  void geoJson_data();
  void geoJson();
  void geoJsonValues_data();
  void geoJsonValues();
  void gml_data();
  void gml();
  void besideOgr_data();
  void besideOgr();
  void neighbourTexts_data();
  void neighbourTexts();
  void memorialStretchTexts_data();
  void memorialStretchTexts();
  void divisionTexts_data();
  void divisionTexts();
  void divisionTextsBesideShapely();
  void stateFile();
  void stateFileEdges();
  void stateUpdateKilled();
  void stateQuery_data();
  void stateQuery();
  void stateQueryBesidePython();
  void ibgeCodes();
  void snciRead_data();
  void snciRead();
  void snciTexts_data();
  void snciTexts();
  void carRead_data();
  void carRead();
  void hostileAnswers_data();
  void hostileAnswers();
  void hostileAnswerMemory_data();
  void hostileAnswerMemory();
  void parserWithoutMemory();
  void workerThrows_data();
  void workerThrows();
  void carAddress();
  void themeQueryParts();
  void areaCacheFile();
};

void TstSigefBase::initTestCase() {
  // A failure here stops the run before any test, as nearly all of them write files in this
  // folder.
  QVERIFY(dir.isValid());
  // Dates are read in local time: three hours behind UTC here.
  qputenv("TZ", "<-03>3");
  // Makes the C library take up the new zone at once; setting the variable alone does not promise
  // that.
  tzset();
  // The variables win over the settings, and the settings over the built-in addresses, so both are
  // cleared to start from the built-in ones.
  qunsetenv("MARVENDO_SIGEF_SITE");
  qunsetenv("MARVENDO_GEONODE_OWS");
  MrvdFile::settings()->remove(QStringLiteral("Bases"));
}

void TstSigefBase::addresses_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("uuid");  // the detail page's id, empty when refused
  QTest::addColumn<QString>("extracted");
  // The mixed case shows the difference between the functions: the page address keeps the letters
  // as typed, while the extracted identifier is lower case.
  const QString u = QStringLiteral("1b3c5d7e-9fA1-4b2c-8d3e-0f1a2b3c4d5E");
  QTest::newRow("bare, blanks around") << "  " + u + " \t" << u << u.toLower();
  QTest::newRow("feature id") << "sigef_geo." + u << u << u.toLower();
  // What stands before the last dot is dropped and the rest trimmed again, so the blank after the
  // dot does no harm.
  QTest::newRow("dotted, blanks after the dot") << "a.b. " + u << u << u.toLower();
  // The page address wants the whole text to be an identifier, after the prefix is removed. The
  // extraction finds one inside other text, hence the empty second column and the filled third.
  QTest::newRow("followed by text") << u + "x" << QString() << u.toLower();
  QTest::newRow("in an address") << "https://sigef.incra.gov.br/geo/parcela/detalhe/" + u + "/"
                                 << QString() << u.toLower();
  QTest::newRow("in a file name") << "Parcela_" + u + "_memorial.pdf" << QString() << u.toLower();
  // The last group has eleven digits instead of twelve, so neither function accepts it.
  QTest::newRow("short group") << QStringLiteral("1b3c5d7e-9fa1-4b2c-8d3e-0f1a2b3c4d5") << QString()
                               << QString();
  QTest::newRow("empty") << QString() << QString() << QString();
}

void TstSigefBase::addresses() {
  QFETCH(QString, input);
  QFETCH(QString, uuid);
  QFETCH(QString, extracted);
  const QString site = QStringLiteral("https://sigef.incra.gov.br");
  QCOMPARE(SigefBase::buildSigefDetailUrl(input),
           uuid.isEmpty() ? QString() : site + "/geo/parcela/detalhe/" + uuid + "/");
  // A refused input gives no address at all: an empty text for the page and an empty list for the
  // exports, not addresses with an empty identifier.
  QStringList csv;
  if (!uuid.isEmpty())
    for (const char* kind : {"parcela", "vertice", "limite"})
      csv << site + "/geo/exportar/" + kind + "/csv/" + uuid + "/";
  QCOMPARE(SigefBase::buildSigefCsvExportUrls(input), csv);
  QCOMPARE(SigefBase::extractSigefUuid(input), extracted);
}

void TstSigefBase::serviceAddresses() {
  const QString u = QStringLiteral("1b3c5d7e-9fa1-4b2c-8d3e-0f1a2b3c4d5e");
  // The built-in address comes first, before settings and variables are changed below.
  QCOMPARE(SigefBase::kGeoNodeOws(), QStringLiteral("https://geonode.incra.gov.br/geoserver/ows"));
  QCOMPARE(SigefBase::kGeoNodeLayer, QStringLiteral("geonode:sigef_geo"));
  // The shared setting, then the environment over it; the paths stay.
  MrvdFile::settings()->setValue("Bases/sigefSite", " https://sigef.exemplo.br/ ");
  // The blanks and the closing slash of the site are removed before the path is added, so no
  // double slash appears. A path in the configured address, like the proxy here, stays in front of
  // the service's own.
  MrvdFile::settings()->setValue("Bases/geonodeOws", "https://geo.exemplo.br/proxy");
  QCOMPARE(SigefBase::buildSigefDetailUrl(u),
           "https://sigef.exemplo.br/geo/parcela/detalhe/" + u + "/");
  QCOMPARE(SigefBase::kGeoNodeOws(), QStringLiteral("https://geo.exemplo.br/proxy/geoserver/ows"));
  // The settings still hold the other addresses at this point, which proves that the variables
  // win.
  qputenv("MARVENDO_SIGEF_SITE", "http://127.0.0.1:8080");
  qputenv("MARVENDO_GEONODE_OWS", "http://127.0.0.1:8081/modo");
  QCOMPARE(SigefBase::buildSigefDetailUrl(u),
           "http://127.0.0.1:8080/geo/parcela/detalhe/" + u + "/");
  QCOMPARE(SigefBase::kGeoNodeOws(), QStringLiteral("http://127.0.0.1:8081/modo/geoserver/ows"));
  // Later tests expect the built-in addresses in the requests they compare, so both layers are
  // cleared again.
  qunsetenv("MARVENDO_SIGEF_SITE");
  qunsetenv("MARVENDO_GEONODE_OWS");
  MrvdFile::settings()->remove(QStringLiteral("Bases"));
  // The bases folder: the per-user data folder until set.
  QVERIFY(SigefBase::cacheDirectory().endsWith(QLatin1String("/bases")));
  SigefBase::setCacheDirectory(dir.filePath("b"));
  QCOMPARE(SigefBase::cacheDirectory(), dir.filePath("b"));
  // Choosing the folder does not create it; that is left to the first write.
  QVERIFY(!QFileInfo::exists(dir.filePath("b")));
}

// Encrypted addresses are accepted for a named host, and plain http for this machine alone. The
// scheme is compared without regard to case.
void TstSigefBase::transportRule_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("https") << "https://geonode.incra.gov.br/geoserver/ows" << true;
  QTest::newRow("HTTPS upper") << "HTTPS://exemplo.br/x" << true;
  QTest::newRow("http outside") << "http://geonode.incra.gov.br/geoserver/ows" << false;
  QTest::newRow("http loopback") << "http://127.0.0.1:8080/x" << true;
  // The whole 127 network is loopback, not just its first address.
  QTest::newRow("http loopback net") << "http://127.8.9.10/x" << true;
  QTest::newRow("http localhost") << "http://localhost:1/x" << true;
  QTest::newRow("http ipv6 loopback") << "http://[::1]:8080/x" << true;
  // The host begins like a loopback address but is a domain name that can point elsewhere. A test
  // on the start of the text would let it through.
  QTest::newRow("http look-alike") << "http://127.0.0.1.exemplo.br/x" << false;
  QTest::newRow("ftp") << "ftp://127.0.0.1/x" << false;
  // The scheme is right, but there is no host to talk to.
  QTest::newRow("no host") << "https:///x" << false;
}

void TstSigefBase::transportRule() {
  QFETCH(QString, url);
  QFETCH(bool, accepted);
  QCOMPARE(BasesRede::enderecoAceito(QUrl(url)), accepted);
}

void TstSigefBase::geoJson_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("expected");  // the whole result
  // The common start of a failed result. It ends inside the error text, so a row adds its message
  // and closes the quote and the brace.
  const QByteArray fail =
      R"({"ok":false,"boxCount":0,"source":"","totalMatched":-1,"returned":-1,"parcels":[],"error":")";
  // With no count in the answer, the total stays -1 for unknown, while the returned number is that
  // of the features read, here 0.
  QTest::newRow("no features")
      << collection("")
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":-1,"returned":0,"parcels":[]})");
  // An XML report sent in place of JSON is quoted in the error, with runs of blanks and line
  // breaks made one blank and the text cut after 160 characters. That is why the expected message
  // stops in the middle of a word, at "geom".
  const QByteArray report =
      "<?xml version=\"1.0\"?>\n<ows:ExceptionReport version=\"2.0.0\">\n  <ows:Exception "
      "exceptionCode=\"InvalidParameterValue\">\n    <ows:ExceptionText>Illegal   property name: "
      "geometria da camada geonode:sigef_geo, confira o filtro CQL pedido pelo programa e tente "
      "outra vez mais tarde</ows:ExceptionText></ows:Exception></ows:ExceptionReport>";
  QTest::newRow("exception report")
      << report
      << fail +
             "o GeoNode do INCRA recusou a consulta: "
             "<?xml version=\\\"1.0\\\"?> <ows:ExceptionReport version=\\\"2.0.0\\\"> "
             "<ows:Exception exceptionCode=\\\"InvalidParameterValue\\\"> "
             "<ows:ExceptionText>Illegal "
             "property name: geom\"}";
  QTest::newRow("empty body") << QByteArray() << fail + "resposta do GeoNode do INCRA ilegível\"}";
  QTest::newRow("array") << QByteArray("[1]") << fail + "resposta do GeoNode do INCRA ilegível\"}";
  // The type must be that of a collection; an empty features member beside another type does not
  // make it one.
  QTest::newRow("not a collection") << QByteArray(R"({"type":"Feature","features":[]})")
                                    << fail + "resposta do GeoNode do INCRA sem feições\"}";
  QTest::newRow("type not a string")
      << QByteArray(R"({"type":1})") << fail + "resposta do GeoNode do INCRA sem feições\"}";
  // A total given as a word is no number, so the older member totalFeatures supplies 7. The
  // parcel's name comes from nome_area.
  QTest::newRow("numberMatched unknown, totalFeatures")
      << collection(square(R"("nome_area":"A")", R"("f.1")"),
                    R"(,"numberMatched":"unknown","totalFeatures":7)")
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":7,"returned":1,"parcels":[{"name":"A","nomeArea":"A","featureId":"f.1","ring":)" +
             kRing + "}]}");
  // Here numberMatched is a number and wins over totalFeatures, 9 over 7. A numberReturned that is
  // present but no number reads as 0 and is not replaced by the count of features. The numeric id
  // is not taken, and the name falls back to the property code.
  QTest::newRow("numberMatched, numberReturned not a number")
      << collection(square(R"("codigo_imovel":"77")", "12"),
                    R"(,"numberMatched":9,"totalFeatures":7,"numberReturned":"x")")
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":9,"returned":0,"parcels":[{"name":"77","codigoImovel":"77","ring":)" +
             kRing + "}]}");
  // Five features give three parcels. The MultiPolygon gives one for each polygon with the same
  // attributes, and its hole is dropped. The ring of two positions, the point and the null
  // geometry give none, yet they count in the returned 5. In the last ring the position with one
  // number goes, and the text in place of a latitude reads as 0.
  QTest::newRow("multipolygon, hole, short ring, point, odd positions")
      << collection(
             R"({"type":"Feature","id":"m","properties":{"nome_area":"M","area_hectares":2},"geometry":{"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[5,5],[6,5,99],[6,6],[5,5]],[[5.1,5.1],[5.2,5.1],[5.2,5.2]]]]}},)"
             R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0]]]}},)"
             R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[0,0]}},)"
             R"({"type":"Feature","properties":{},"geometry":null},)"
             R"({"type":"Feature","properties":{"rt":"R"},"geometry":{"type":"Polygon","coordinates":[[[2,2],[3],[3,"a"],[4,4],[2,3]]]}})")
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":-1,"returned":5,"parcels":[)"
             R"({"name":"M","nomeArea":"M","featureId":"m","areaHectares":2,"ring":[[0,0],[1,0],[1,1],[0,0]]},)"
             R"({"name":"M","nomeArea":"M","featureId":"m","areaHectares":2,"ring":[[5,5],[6,5],[6,6],[5,5]]},)"
             R"({"rt":"R","ring":[[2,2],[3,0],[4,4],[2,3]]}]})");
}

void TstSigefBase::geoJson() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, expected);
  // The whole result is compared, so a field filled by mistake fails a row as surely as a missing
  // one.
  QCOMPARE(compact(resultJson(SigefBase::parseGeoJson(bytes))), compact(json(expected)));
}

// How property values become text: strings are trimmed, numbers written out, and dates turned to
// day, month, year.
void TstSigefBase::geoJsonValues_data() {
  QTest::addColumn<QByteArray>("props");
  QTest::addColumn<QByteArray>("expected");  // the parcel's fields besides its ring
  QTest::newRow("whole number") << QByteArray(R"("parcela_codigo":1234)")
                                << QByteArray(R"({"parcelaCodigo":"1234"})");
  // A number with a fraction gets four decimals, rounded: 12.34567 becomes 12.3457.
  QTest::newRow("fraction") << QByteArray(R"("parcela_codigo":12.34567)")
                            << QByteArray(R"({"parcelaCodigo":"12.3457"})");
  // From 1e15 on, a whole number is also written with four decimals; the next row is the largest
  // magnitude written as an integer.
  QTest::newRow("1e15") << QByteArray(R"("parcela_codigo":1e15)")
                        << QByteArray(R"({"parcelaCodigo":"1000000000000000.0000"})");
  QTest::newRow("below 1e15") << QByteArray(R"("parcela_codigo":-999999999999999)")
                              << QByteArray(R"({"parcelaCodigo":"-999999999999999"})");
  QTest::newRow("half") << QByteArray(R"("parcela_codigo":-0.5)")
                        << QByteArray(R"({"parcelaCodigo":"-0.5000"})");
  // Kinds that are neither text nor number leave their field empty instead of being spelled out.
  QTest::newRow("bool, null, array, object")
      << QByteArray(R"("parcela_codigo":true,"rt":null,"status":[1],"natureza":{"a":1})")
      << QByteArray("{}");
  QTest::newRow("trimmed") << QByteArray(R"("rt":"  Ana Souza \t")")
                           << QByteArray(R"({"rt":"Ana Souza"})");
  // The area is taken from a JSON number alone. A text, even a readable one, leaves it unset.
  QTest::newRow("area as text") << QByteArray(R"("area_hectares":"12,5")") << QByteArray("{}");
  QTest::newRow("area as number") << QByteArray(R"("area_hectares":12.5)")
                                  << QByteArray(R"({"areaHectares":12.5})");
  QTest::newRow("date-time with zone")
      << QByteArray(R"("data_submissao":"2023-05-10T14:00:00-03:00")")
      << QByteArray(R"({"dataSubmissao":"10/05/2023"})");
  // 01:30 in UTC is 22:30 of the day before in the zone set by initTestCase, and the local day is
  // the one shown.
  QTest::newRow("UTC, the day before here")
      << QByteArray(R"("data_aprovacao":"2023-05-10T01:30:00Z")")
      << QByteArray(R"({"dataAprovacao":"09/05/2023"})");
  QTest::newRow("milliseconds") << QByteArray(R"("data_registro":"2023-05-10T23:30:00.250-03:00")")
                                << QByteArray(R"({"dataRegistro":"10/05/2023"})");
  QTest::newRow("blank separator") << QByteArray(R"("data_submissao":"2023-05-10 14:00:00")")
                                   << QByteArray(R"({"dataSubmissao":"10/05/2023"})");
  // A text that starts with a date but goes on with other words still gives the date, and the rest
  // is dropped.
  QTest::newRow("date and more") << QByteArray(R"("data_submissao":"2023-05-10 às 14h")")
                                 << QByteArray(R"({"dataSubmissao":"10/05/2023"})");
  QTest::newRow("already Brazilian") << QByteArray(R"("data_submissao":"10/05/2023")")
                                     << QByteArray(R"({"dataSubmissao":"10/05/2023"})");
  // What cannot be read as a date stays as it came, so nothing the source said is lost.
  QTest::newRow("not a date") << QByteArray(R"("data_submissao":"ontem")")
                              << QByteArray(R"({"dataSubmissao":"ontem"})");
  // A number is written out first and has no hyphens, so it is not taken for a date even though
  // its digits could be one.
  QTest::newRow("number as date") << QByteArray(R"("data_submissao":20230510)")
                                  << QByteArray(R"({"dataSubmissao":"20230510"})");
  // Two members leave no trace: art, which the GeoJSON reader does not take, and an area of 0,
  // which counts as none. The numeric municipality code becomes text.
  QTest::newRow("every member")
      << QByteArray(
             R"("parcela_codigo":"P1","rt":"R","situacao_informada":"S","codigo_imovel":"C","status":"ST",)"
             R"("nome_area":"N","registro_matricula":"M","municipio_id":3550308,"natureza":"Particular",)"
             R"("registro_cns":"01","transcricao":"T","art":"A","area_hectares":0)")
      << QByteArray(
             R"({"name":"N","parcelaCodigo":"P1","rt":"R","situacaoInformada":"S","codigoImovel":"C","status":"ST",)"
             R"("nomeArea":"N","registroMatricula":"M","municipio":"3550308","natureza":"Particular",)"
             R"("registroCns":"01","transcricao":"T"})");
}

void TstSigefBase::geoJsonValues() {
  QFETCH(QByteArray, props);
  QFETCH(QByteArray, expected);
  const SigefBase::Result r = SigefBase::parseGeoJson(collection(square(props)));
  QVERIFY(r.ok);
  // A single feature with a single ring must give one parcel; the comparison below looks at no
  // other.
  QCOMPARE(int(r.parcels.size()), 1);
  QJsonObject want = json(expected);
  // The ring is the same in all rows, so the rows leave it out and it is added here.
  want.insert("ring", QJsonDocument::fromJson(kRing).array());
  QCOMPARE(compact(parcelJson(r.parcels[0])), compact(want));
}

void TstSigefBase::gml_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("expected");
  // The prefixes are bound to namespaces here, so the rows can use short qualified names. Elements
  // are closed by the rows themselves.
  const QByteArray head =
      R"(<wfs:FeatureCollection xmlns:wfs="http://www.opengis.net/wfs" xmlns:gml="http://www.opengis.net/gml" xmlns:g="urn:g">)";
  const QByteArray ring4 = "<gml:coordinates>0,0 1,0 1,1 0,0</gml:coordinates>";
  // Attributes stand before the ring in one member and after it in the other. Both must reach
  // their parcel, so the parcel can be completed only when its member ends.
  QTest::newRow("two members")
      << head +
             "<gml:featureMember><g:sigef gml:id=\"sigef.1\"><g:nome_area> Sítio A </g:nome_area>" +
             ring4 +
             "</g:sigef></gml:featureMember><gml:featureMember><g:sigef gml:id=\"sigef.2\">" +
             ring4 +
             "<g:nome_area>B</g:nome_area></g:sigef></gml:featureMember></wfs:FeatureCollection>"
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":-1,"returned":-1,"parcels":[)"
             R"({"featureId":"sigef.1","nomeArea":"Sítio A","ring":[[0,0],[1,0],[1,1],[0,0]]},)"
             R"({"featureId":"sigef.2","nomeArea":"B","ring":[[0,0],[1,0],[1,1],[0,0]]}]})");
  // The id can come from the older fid attribute. Names match by exact case, so Status does not
  // replace status. Natureza and the area are not read from GML, and neither is the text of an
  // element nested in a value. The dates stay as written, unlike in GeoJSON, and the rt after the
  // member does not touch the parcel.
  QTest::newRow("every attribute, names exact, fid")
      << head +
             "<gml:featureMember><g:s "
             "fid=\"s.9\"><g:parcela_codigo>P</g:parcela_codigo><g:rt>R</g:rt>"
             "<g:art>A</g:art><g:situacao_informada>S</g:situacao_informada><g:codigo_imovel>C</"
             "g:codigo_imovel>"
             "<g:data_submissao>2023-05-10T14:00:00-03:00</g:data_submissao><g:data_aprovacao>X</"
             "g:data_aprovacao>"
             "<g:status>ST</g:status><g:nome_area>N<b>negrito</b></"
             "g:nome_area><g:registro_matricula>M</g:registro_matricula>"
             "<g:registro_data>D</g:registro_data><g:codigo_municipio>35</g:codigo_municipio>"
             "<g:natureza>Particular</g:natureza><g:Status>nao</g:Status><g:area_hectares>3</"
             "g:area_hectares>" +
             ring4 + "</g:s></gml:featureMember><g:rt>fora</g:rt></wfs:FeatureCollection>"
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":-1,"returned":-1,"parcels":[)"
             R"({"featureId":"s.9","parcelaCodigo":"P","rt":"R","art":"A","situacaoInformada":"S","codigoImovel":"C",)"
             R"("dataSubmissao":"2023-05-10T14:00:00-03:00","dataAprovacao":"X","status":"ST","nomeArea":"N",)"
             R"("registroMatricula":"M","dataRegistro":"D","municipio":"35","ring":[[0,0],[1,0],[1,1],[0,0]]}]})");
  // Two polygons in one member give two parcels with the same attributes. The ring of the inner
  // boundary gives none.
  QTest::newRow("multipolygon and hole")
      << head +
             "<gml:featureMember><g:s "
             "gml:id=\"s.1\"><g:rt>R</g:rt><gml:MultiPolygon><gml:polygonMember><gml:Polygon>"
             "<gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 4,0 4,4 "
             "0,0</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs>"
             "<gml:innerBoundaryIs><gml:LinearRing><gml:coordinates>1,1 2,1 2,2 "
             "1,1</gml:coordinates></gml:LinearRing></gml:innerBoundaryIs>"
             "</gml:Polygon></"
             "gml:polygonMember><gml:polygonMember><gml:Polygon><gml:outerBoundaryIs><gml:"
             "LinearRing>"
             "<gml:coordinates>9,9 10,9 10,10 "
             "9,9</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>"
             "</gml:polygonMember></gml:MultiPolygon></g:s></gml:featureMember></"
             "wfs:FeatureCollection>"
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":-1,"returned":-1,"parcels":[)"
             R"({"featureId":"s.1","rt":"R","ring":[[0,0],[4,0],[4,4],[0,0]]},)"
             R"({"featureId":"s.1","rt":"R","ring":[[9,9],[10,9],[10,10],[9,9]]}]})");
  // Of the first ring's tuples, those that are not two numbers are dropped and a third number is
  // ignored, which leaves three points. It stands outside a member and so gives a parcel without
  // attributes. Rings of two points give no parcel, and neither does a posList.
  QTest::newRow("tuples, rings outside members, GML 3.2 id")
      << QByteArray(
             R"(<c xmlns:gml="http://www.opengis.net/gml/3.2"><gml:coordinates>1,2 a,b 3,4,9 5,6 8 ,7</gml:coordinates>)"
             R"(<gml:coordinates>1,1 2,2</gml:coordinates><gml:featureMember><f gml:id="g.3"><gml:coordinates>0,0 1,1</gml:coordinates>)"
             R"(</f></gml:featureMember><gml:featureMember><f gml:id="g.4"><gml:posList>0 0 1 0 1 1</gml:posList></f></gml:featureMember></c>)")
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":-1,"returned":-1,"parcels":[{"ring":[[1,2],[3,4],[5,6]]}]})");
  // The parcels read before the broken tag are returned together with the error. The GeoJSON
  // reader differs: a failed reading there returns none.
  QTest::newRow("XML error keeps what came before")
      << head + "<gml:featureMember><g:s gml:id=\"s.1\">" + ring4 +
             "</g:s></gml:featureMember><gml:featureMember><g:s></gml:featureMember>"
      << QByteArray(
             R"({"ok":false,"error":"GML inválido: Opening and ending tag mismatch.","boxCount":0,"source":"","totalMatched":-1,"returned":-1,"parcels":[)"
             R"({"featureId":"s.1","ring":[[0,0],[1,0],[1,1],[0,0]]}]})");
}

void TstSigefBase::gml() {
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, expected);
  QCOMPARE(compact(resultJson(SigefBase::parseGml(bytes))), compact(json(expected)));
}

void TstSigefBase::besideOgr_data() {
  QTest::addColumn<QString>("format");
  QTest::newRow("GeoJSON page") << "geojson";
  QTest::newRow("GML 2") << "gml";
}

// The small source written by ogr2ogr as a WFS page (its "wfs_id" as the feature's id) and as
// GML 2 (with the GML names of three attributes); our readers beside ogr on the same bytes:
// one parcel per polygon, every attribute, the outer rings.
void TstSigefBase::besideOgr() {
  QFETCH(QString, format);
  const QString source = dir.filePath("small.geojson");
  // The source is made by the test helpers, and the expected values come from ogr reading the
  // converted file, not from the source.
  QVERIFY(BasesTest::makeSource(source, true));
  const QString out = dir.filePath("page." + format);
  QFile::remove(out);
  // The aliases add the attribute names the GML reader looks for, which the source does not have.
  // Dates are opened as text so that ogr does not rewrite them.
  if (format == "gml")
    QVERIFY(BasesTest::run(
        "ogr2ogr", {"-f", "GML", "-oo", "DATE_AS_STRING=YES", "-dsco", "FORMAT=GML2", "-sql",
                    "SELECT *, data_registro AS registro_data, municipio_id AS codigo_municipio, "
                    "rt AS art FROM sigef_geo",
                    out, source}));
  else
    QVERIFY(BasesTest::run("ogr2ogr", {"-f", "GeoJSON", "-lco", "ID_FIELD=wfs_id", out, source}));
  const QByteArray bytes = BasesTest::readAll(out);
  const SigefBase::Result r =
      format == "gml" ? SigefBase::parseGml(bytes) : SigefBase::parseGeoJson(bytes);
  QVERIFY2(r.ok, qPrintable(r.error));
  const QJsonArray want = BasesTest::oracle({"ogr", out}).array();
  QCOMPARE(int(r.parcels.size()), int(want.size()));
  // Guards against a source too plain to test anything: the count must include the separate pieces
  // of MultiPolygons.
  QVERIFY(r.parcels.size() > 250);  // the MultiPolygons' pieces
  const bool gml = format == "gml";
  for (int i = 0; i < want.size(); ++i) {
    const QJsonObject w = want[i].toObject();
    const SigefBase::Parcel& p = r.parcels[std::size_t(i)];
    QJsonObject expected;
    // Copies one attribute of the ogr feature under the parcel's field name. An empty one is left
    // out, as the JSON of a parcel has no member for an empty field.
    const auto put = [&](const char* key, const char* from) {
      const QString v = w.value(QLatin1String(from)).toString();
      if (!v.isEmpty()) expected.insert(QLatin1String(key), v);
    };
    put("featureId", "id");
    put("parcelaCodigo", "parcela_codigo");
    put("rt", "rt");
    put("situacaoInformada", "situacao_informada");
    put("codigoImovel", "codigo_imovel");
    put("dataSubmissao", "data_submissao");
    put("dataAprovacao", "data_aprovacao");
    put("status", "status");
    put("nomeArea", "nome_area");
    put("registroMatricula", "registro_matricula");
    // The two readers do not fill the same fields: art comes from GML, while the name, natureza,
    // CNS, transcrição and area come from GeoJSON.
    if (gml) {
      put("art", "art");
      put("dataRegistro", "registro_data");
      put("municipio", "codigo_municipio");
    } else {
      put("name", "name");
      put("dataRegistro", "data_registro");
      put("municipio", "municipio_id");
      put("natureza", "natureza");
      put("registroCns", "registro_cns");
      put("transcricao", "transcricao");
      if (w.value("area_hectares").toDouble() != 0)
        expected.insert("areaHectares", w.value("area_hectares").toDouble());
    }
    QJsonObject got = parcelJson(p);
    const QJsonArray ring = w.value("ring").toArray();
    QCOMPARE(int(p.ring.size()), int(ring.size()));
    // Coordinates pass through decimal text on one side, so they are compared within a tolerance
    // and not as equal numbers.
    for (int k = 0; k < ring.size(); ++k) {
      QVERIFY(std::abs(p.ring[std::size_t(k)].x() - ring[k].toArray()[0].toDouble()) <= 1e-9);
      QVERIFY(std::abs(p.ring[std::size_t(k)].y() - ring[k].toArray()[1].toDouble()) <= 1e-9);
    }
    // The ring has been compared above, so it leaves before the exact comparison of the other
    // fields.
    got.remove("ring");
    QCOMPARE(compact(got), compact(expected));
  }
}

using Ring = std::vector<QPointF>;

namespace {

// A parcel with an identifier, a code and a ring; the fields not given here stay at their
// defaults.
SigefBase::Parcel parcel(const QString& id, const QString& code, const Ring& ring) {
  SigefBase::Parcel p;
  p.featureId = id;
  p.parcelaCodigo = code;
  p.ring = ring;
  return p;
}

// The second longitude lies half a step between two stored values, as the file keeps whole
// multiples of 1e-7 degree. It makes the rounding part of the test.
const Ring kTri{{-47.5, -22.9}, {-47.49999995, -22.9}, {-47.5, -22.89}};

// The record a state file should hold for a parcel: its 17 texts, its points and box.
QJsonObject record(const SigefBase::Parcel& p, const QString& key) {
  QJsonArray points;
  // The starting values lie outside the range of longitudes and latitudes, so the first point
  // replaces all four.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const QPointF& q : p.ring) {
    // Stored coordinates are whole numbers of 1e-7 degree: -22.9 becomes -229000000.
    points << qint64(std::round(q.x() * 1e7)) << qint64(std::round(q.y() * 1e7));
    x0 = std::min(x0, q.x()), y0 = std::min(y0, q.y());
    x1 = std::max(x1, q.x()), y1 = std::max(y1, q.y());
  }
  // The order is that of the texts in a record, so it must not change on its own. The area is
  // written with four decimals, 12.5 as 12.5000, and a missing area is an empty text.
  const QStringList texts{key,
                          p.parcelaCodigo,
                          p.name,
                          p.nomeArea,
                          p.natureza,
                          p.status,
                          p.situacaoInformada,
                          p.codigoImovel,
                          p.registroMatricula,
                          p.registroCns,
                          p.dataRegistro,
                          p.transcricao,
                          p.dataSubmissao,
                          p.dataAprovacao,
                          p.rt,
                          p.municipio,
                          p.areaHectares > 0 ? QString::number(p.areaHectares, 'f', 4) : QString()};
  QJsonArray t;
  // The cut is made on the UTF-8 bytes, as the limit is one of bytes and not of characters.
  for (const QString& v : texts) t << QString::fromUtf8(v.toUtf8().left(65535));
  // The box passes through float because the file holds it in that precision; compared as plain
  // doubles the two sides would differ in the last digits.
  return {{"box",
           QJsonArray{double(float(x0)), double(float(y0)), double(float(x1)), double(float(y1))}},
          {"points", points},
          {"texts", t}};
}

// The last part of the key for a parcel with neither identifier nor code: the hash of its ring as
// stored. Rounding comes first, so rings equal in the file get the same key.
QString sha1Key(const Ring& ring) {
  QByteArray stored;
  for (const QPointF& q : ring)
    for (double v : {q.x(), q.y()}) {
      // 180 degrees is 1800000000 here, which still fits 32 signed bits.
      const qint32 u = qint32(std::round(v * 1e7));
      stored.append(reinterpret_cast<const char*>(&u), 4);
    }
  return QString::fromLatin1(QCryptographicHash::hash(stored, QCryptographicHash::Sha1).toHex());
}

}  // namespace

// writeFile and appendToFile read back by a reader of the file's layout (Python's struct).
void TstSigefBase::stateFile() {
  // The folder does not exist yet, so this also checks that writeFile creates it.
  const QString path = dir.filePath("estado/sigef_sp.mvsb");
  SigefBase::Parcel full = parcel("sigef_geo.a", "P1", kTri);
  full.name = "Sítio";
  full.nomeArea = "Sítio";
  full.natureza = "Particular";
  full.status = "CERTIFICADA";
  full.situacaoInformada = "Registrada";
  full.codigoImovel = "950";
  full.registroMatricula = "1.234";
  full.registroCns = "01";
  full.dataRegistro = "05/01/2020";
  full.transcricao = "7";
  full.dataSubmissao = "10/05/2023";
  full.dataAprovacao = "11/05/2023";
  full.rt = "Ana";
  full.municipio = "3550308";
  full.areaHectares = 12.5;
  // The record has no place for this field, and the expected texts do not list it.
  full.art = "não guardada";
  SigefBase::Parcel second = full, third = full,
                    longText = parcel("", "", {{1, 1}, {2, 1}, {2, 2}});
  // The same parcel with other rings, like the pieces of a MultiPolygon: the identifier is equal
  // and a number must tell them apart.
  second.ring = {{-47.4, -22.8}, {-47.3, -22.8}, {-47.3, -22.7}, {-47.4, -22.8}};
  third.ring = {{-47.1, -22.1}, {-47.0, -22.1}, {-47.0, -22.0}};
  third.areaHectares = 0;
  // Longer than a text in a record can be; what is read back has 65535 characters.
  longText.nomeArea = QString(70000, QLatin1Char('x'));
  // The number in a key counts the kept parcels that share an identifier or, without one, a code.
  // The ring of two points is skipped and uses up no number, so the next piece is #2 and not #3.
  // P8 starts from 0 again beside the two of P9.
  const std::vector<SigefBase::Parcel> first{full,
                                             second,
                                             parcel("sigef_geo.a", "P1", {{0, 0}, {1, 1}}),
                                             third,  // #0 #1 (skipped) #2
                                             parcel("", "P9", kTri),
                                             parcel("", "P9", second.ring),
                                             parcel("", "P8", kTri),
                                             longText};
  // The 123 milliseconds show that the header keeps dates finer than a second.
  const QDateTime t1 = QDateTime::fromMSecsSinceEpoch(1700000000123);
  QVERIFY(SigefStateBase::writeFile(path, "spx", first, t1));
  // Eight parcels went in and seven records are expected, in the order given.
  QJsonArray records{record(full, "sigef_geo.a#0"),
                     record(second, "sigef_geo.a#1"),
                     record(third, "sigef_geo.a#2"),
                     record(first[4], "#0#P9"),
                     record(first[5], "#1#P9"),
                     record(first[6], "#0#P8"),
                     record(longText, "#0#" + sha1Key(longText.ring))};
  // The state given in lower case comes back in capitals and padded with a blank to four
  // characters. A new file has the same download and update date.
  QJsonObject want{{"uf", "SPX "},
                   {"downloaded", qint64(1700000000123)},
                   {"updated", qint64(1700000000123)},
                   {"count", 7},
                   {"records", records}};
  QCOMPARE(compact(BasesTest::oracle({"state", path}).object()), compact(want));

  // An update: numbering starts again, the header keeps the download date.
  const QDateTime t2 = QDateTime::fromMSecsSinceEpoch(1710000000000);
  // The second parcel has a single point and is skipped, so the count rises by one.
  const std::vector<SigefBase::Parcel> update{parcel("sigef_geo.a", "P1", kTri),
                                              parcel("x", "", {{0, 0}})};
  QVERIFY(SigefStateBase::appendToFile(path, update, t2));
  // The key equals that of the first record, which stays in the file. An update adds records at
  // the end and leaves it to the query to prefer the later one.
  records << record(update[0], "sigef_geo.a#0");
  want["updated"] = qint64(1710000000000);
  want["count"] = 8;
  want["records"] = records;
  QCOMPARE(compact(BasesTest::oracle({"state", path}).object()), compact(want));

  // An append cut short by the file-size limit leaves the file as it was.
  const QByteArray before = BasesTest::readAll(path);
  // A record takes at least 40 bytes for its box and three points, so 200 of them cannot fit in
  // the 4000 bytes allowed beyond the present size.
  std::vector<SigefBase::Parcel> many(200, full);
  {
    // The limit holds for this block alone; the reads after it must work normally.
    FileSizeLimit limit(rlim_t(before.size() + 4000));
    QVERIFY(!SigefStateBase::appendToFile(path, many, t2.addDays(1)));
  }
  // Equal bytes cover the header too: the later date offered must not have been written.
  QCOMPARE(BasesTest::readAll(path), before);
  QCOMPARE(compact(BasesTest::oracle({"state", path}).object()), compact(want));
  // A whole file that cannot be written completely leaves the old one.
  {
    // With their texts these records take well over 100 bytes each, more than 20000 together, so
    // the write stops partway.
    FileSizeLimit limit(rlim_t(10000));
    QVERIFY(!SigefStateBase::writeFile(path, "SP", many, t2));
  }
  QCOMPARE(BasesTest::readAll(path), before);
}

void TstSigefBase::stateFileEdges() {
  using namespace SigefStateBase;
  SigefBase::setCacheDirectory(dir.filePath("edges"));
  // The state is trimmed, put in lower case and cut to two letters, so different spellings lead to
  // one file.
  QCOMPARE(filePath(" sp "), dir.filePath("edges/sigef_sp.mvsb"));
  QCOMPARE(filePath("SPX"), dir.filePath("edges/sigef_sp.mvsb"));
  // Nothing there: no file, no size.
  Info i = info("SP");
  QVERIFY(!i.exists && !i.downloaded.isValid() && !i.updated.isValid() && i.count == 0 &&
          i.size == 0);
  // An empty list: the header alone, both dates the time given.
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(1700000000000);
  // The parent folder is missing here as well. A state without parcels is a valid file and not a
  // failure.
  QVERIFY(writeFile(filePath("SP"), "SP", {}, t));
  i = info("sp");
  QVERIFY(i.exists);
  QCOMPARE(i.downloaded, t);
  QCOMPARE(i.updated, t);
  QCOMPARE(i.count, 0);
  QCOMPARE(i.size, qint64(64));
  // Invalid dates are written as 0 and read back invalid.
  QFile f(filePath("SP"));
  QVERIFY(f.open(QIODevice::ReadWrite));
  // The header now counts three records that are not there. The count below is still 3, so info
  // reads the header and does not walk the records.
  QCOMPARE(f.write(interno::header("SP", QDateTime(), t, 3)), qint64(64));
  // Closed before info opens the file, so that the header has left the write buffer.
  f.close();
  i = info("SP");
  QVERIFY(i.exists && !i.downloaded.isValid());
  QCOMPARE(i.updated, t);
  QCOMPARE(i.count, 3);
  // Another magic: not a state file; appending refuses it and writes nothing.
  QVERIFY(BasesTest::writeAll(filePath("SP"), QByteArray("MVSIGEF2") + QByteArray(100, '\0')));
  i = info("SP");
  QVERIFY(!i.exists);
  // The size is that of the file on disk, 8 + 100 bytes, given even though the file is not
  // accepted as a base.
  QCOMPARE(i.size, qint64(108));
  QVERIFY(!appendToFile(filePath("SP"), {parcel("a", "", kTri)}, t));
  // The refusal comes before any writing, as the size has not changed.
  QCOMPARE(QFileInfo(filePath("SP")).size(), qint64(108));
  // An update needs a base to add to. It does not create one, not even for an empty list.
  QVERIFY(!appendToFile(dir.filePath("edges/nada.mvsb"), {}, t));
}

// An update killed at points across its write leaves the old base whole, and the next update
// is read back: the base is replaced once the new file is whole.
void TstSigefBase::stateUpdateKilled() {
  const QString path = dir.filePath("morte/sigef_sp.mvsb");
  // Spreads the triangles over a grid of 400 columns, 0.001 degree apart and half that wide, so
  // they do not overlap. Index 401 is in the second column of the second row.
  const auto near = [](int i) {
    const double x = -47.5 + 0.001 * (i % 400), y = -22.9 + 0.001 * (i / 400);
    return Ring{{x, y}, {x + 0.0005, y}, {x + 0.0005, y + 0.0005}};
  };
  std::vector<SigefBase::Parcel> first, update;
  // The update is thirty times the base, so that writing it takes long enough to be interrupted at
  // different points.
  for (int i = 0; i < 2000; ++i)
    first.push_back(parcel("velha." + QString::number(i), "", near(i)));
  for (int i = 0; i < 60000; ++i)
    update.push_back(parcel("nova." + QString::number(i), "", near(i)));
  const QDateTime t1 = QDateTime::fromMSecsSinceEpoch(1700000000000);
  const QDateTime t2 = t1.addDays(7), t3 = t1.addDays(14);
  QVERIFY(SigefStateBase::writeFile(path, "SP", first, t1));
  // Each round below starts again from these bytes.
  const QByteArray old = BasesTest::readAll(path);
  // The update in a child, killed after `killAfterMs` (-1: never; 0: as soon as the base's
  // size or file changes, the moment an update in place would be half written).
  const auto inChild = [&](int killAfterMs) {
    // Taken before the fork, so a change made by the child at once is still noticed.
    QFileInfo before(path);
    const qint64 size = before.size();
    const QDateTime changed = before.lastModified();
    const pid_t child = fork();
    // _exit ends the child without running the destructors and exit handlers it shares with the
    // parent, which would remove the temporary folder. The exit code carries the result.
    if (child == 0) _exit(SigefStateBase::appendToFile(path, update, t2) ? 0 : 1);
    int status = 0;
    if (killAfterMs > 0) {
      QThread::msleep(ulong(killAfterMs));
      ::kill(child, SIGKILL);
    } else if (killAfterMs == 0) {
      QElapsedTimer waited;
      waited.start();
      // As long as the child runs, waitpid returns 0. If it finishes by itself, its status has
      // been collected here and the loop ends.
      while (waitpid(child, &status, WNOHANG) == 0) {
        // A new object on each turn, as QFileInfo remembers what it read the first time.
        QFileInfo now(path);
        // The time limit keeps a child that neither changes the file nor ends from holding up the
        // run.
        if (now.size() != size || now.lastModified() != changed ||
            waited.elapsed() > TimeScale::timeout(30000)) {
          ::kill(child, SIGKILL);
          break;
        }
      }
    }
    // Collects a child that was killed or left to finish. After the loop has already collected it
    // this call fails and the status stays as it was.
    waitpid(child, &status, 0);
    return status;
  };
  QElapsedTimer clock;
  clock.start();
  // The first run is left to finish. It gives the updated bytes and the time that the kill points
  // are spread over; status 0 is a normal exit with code 0.
  QCOMPARE(inChild(-1), 0);
  // At least 10 ms, so that the eighths of the spread below do not all fall on 0, which has
  // another meaning.
  const qint64 whole = std::max<qint64>(clock.elapsed(), 10);
  const QByteArray updated = BasesTest::readAll(path);
  QVERIFY(updated.size() > old.size());
  int killedOld = 0;
  // For an update of 90 ms the kills come after 10, 20 and so on up to 80 ms. Round 0 kills at the
  // first visible change of the file.
  for (int k = 0; k <= 8; ++k) {
    QVERIFY(BasesTest::writeAll(path, old));
    inChild(int(whole * k / 9));
    const QByteArray now = BasesTest::readAll(path);
    // Nothing between the two: the old base or the whole update.
    QVERIFY2(now == old || now == updated, qPrintable(QString::number(now.size())));
    // Counted for the message alone. How many rounds end before the swap depends on the machine,
    // so no number is required.
    if (now == old) ++killedOld;
  }
  qInfo("atualizações mortas antes de trocar a base: %d de 9", killedOld);
  // The next update is found whole, after the one that was cut.
  std::vector<SigefBase::Parcel> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(parcel("dez." + QString::number(i), "", near(i)));
  // Appends to whatever the last round left, the old base or the updated one.
  QVERIFY(SigefStateBase::appendToFile(path, ten, t3));
  // The rectangle holds the whole grid, so no parcel is missed for its position.
  const SigefBase::Result r = SigefStateBase::queryFile(path, QRectF(-48, -23, 1, 1), QString());
  QVERIFY(r.ok);
  int found = 0;
  for (const auto& p : r.parcels) found += p.featureId.startsWith("dez.") ? 1 : 0;
  QCOMPARE(found, 10);
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  qint32 count = 0;
  QVERIFY(SigefStateBase::interno::lerCabecalho(f, nullptr, nullptr, nullptr, &count));
  // 2000 old records and the ten new, with or without the 60000 of the update.
  QVERIFY(count == 2010 || count == 62010);
}

void TstSigefBase::stateQuery_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QRectF>("rect");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QByteArray>("expected");  // {"ok", "error", "source", keys: ring x0 of each}
  using SigefStateBase::interno::header;
  using SigefStateBase::interno::registros;
  // Noon keeps the day the same when the dates are shown in local time.
  const QDateTime d = QDateTime::fromString("2024-03-05T12:00:00-03:00", Qt::ISODate);
  const QDateTime u = QDateTime::fromString("2024-04-06T12:00:00-03:00", Qt::ISODate);
  // A valid header that counts no records. Rows that add records use hn, since the count limits
  // what is read.
  const QByteArray h = header("SP", d, u, 0);
  // The header counting `n` records.
  const auto hn = [&](qint32 n) { return header("SP", d, u, n); };
  const QRectF world(-180, -90, 360, 180);
  // A triangle half a degree wide whose first longitude is x, which is the number the expected
  // texts show.
  const auto at = [](double x) { return Ring{{x, 0}, {x + 0.5, 0}, {x + 0.5, 0.5}}; };
  // The area's name repeats the identifier, so the test can check that a text besides the key came
  // from the same record.
  const auto named = [&](const QString& id, double x, const QString& natureza = QString()) {
    SigefBase::Parcel p = parcel(id, QString(), at(x));
    p.natureza = natureza;
    p.nomeArea = id;
    return p;
  };
  // The start of a successful result. It stops before the list of parcels, which each row adds
  // with the closing brace. The date shown is that of the update.
  const QString ok =
      R"j({"ok":true,"error":"","source":"base do INCRA salva no computador (atualizada em 06/04/2024)","parcels":)j";
  QTest::newRow("header alone") << h << world << QString() << (ok + "[]}").toUtf8();
  // Missing dates do not make the file unreadable; the source text is left with an empty place.
  QTest::newRow("no dates")
      << header("SP", QDateTime(), QDateTime(), 1) + registros({named("a", 1)}) << world
      << QString()
      << QByteArray(
             R"j({"ok":true,"error":"","source":"base do INCRA salva no computador (atualizada em )","parcels":["a 1"]})j");
  // Without an update date the download date takes its place in the source text.
  QTest::newRow("download date when no update")
      << header("SP", d, QDateTime(), 0) << world << QString()
      << QByteArray(
             R"j({"ok":true,"error":"","source":"base do INCRA salva no computador (atualizada em 05/03/2024)","parcels":[]})j");
  // The lone hyphen is no content: the test then leaves the file absent.
  QTest::newRow("missing")
      << QByteArray("-") << world << QString()
      << QByteArray(R"({"ok":false,"error":"sem base salva","source":"","parcels":[]})");
  // One byte short of the 64 of a header. The message differs from that of a missing file.
  QTest::newRow("short header")
      << h.left(63) << world << QString()
      << QByteArray(R"({"ok":false,"error":"base salva ilegível","source":"","parcels":[]})");
  // registros numbers from 0 on each call, so both records have the key a#0. The second replaces
  // the first, while b stays.
  QTest::newRow("later record wins")
      << hn(3) + registros({named("a", 1), named("b", 2)}) + registros({named("a", 3)}) << world
      << QString() << (ok + R"(["a 3","b 2"]})").toUtf8();
  std::vector<SigefBase::Parcel> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back(named("id", i));
  // The keys end in #0 to #10 and are sorted as text, so #10 comes between #1 and #2. The parcels
  // are made in number order, which the result does not keep.
  QTest::newRow("keys in text order")
      << hn(11) + registros(eleven) << world << QString()
      << (ok +
          R"(["id 0","id 1","id 10","id 2","id 3","id 4","id 5","id 6","id 7","id 8","id 9"]})")
             .toUtf8();
  {
    // Kept apart by their codes, or by their rings without one; in key order.
    std::map<QString, QString> byKey{
        {"#0#C1", "#C1 1"}, {"#0#C2", "#C2 2"}, {"#0#" + sha1Key(at(3)), "# 3"}};
    QStringList order;
    for (const auto& [key, shown] : byKey) order << "\"" + shown + "\"";
    QTest::newRow("no identifier: kept apart")
        << hn(3) +
               registros({parcel("", "C2", at(2)), parcel("", "C1", at(1)), parcel("", "", at(3))})
        << world << QString() << (ok + "[" + order.join(',') + "]}").toUtf8();
  }
  // The rectangle ends at 1 and is widened to 1.0001, which takes in 1.00009 but not 1.0002. On
  // the other side, -0.5001 plus the width of 0.5 gives a right edge of -0.0001, just at the
  // widened border.
  QTest::newRow("box within 0.0001")
      << hn(3) + registros({named("in", 1.00009), named("out", 1.0002), named("left", -0.5001)})
      << QRectF(0, 0, 1, 1) << QString() << (ok + R"(["in 1.00009","left -0.5001"]})").toUtf8();
  const QByteArray naturezas =
      hn(4) + registros({named("p", 1, "Particular"), named("l", 2, "particular"), named("v", 3),
                         named("u", 4, "Pública")});
  // The comparison minds the case, so "particular" is not taken.
  QTest::newRow("particular") << naturezas << world << "natureza='Particular'"
                              << (ok + R"(["p 1"]})").toUtf8();
  // The opposite of the row above, not a search for public land: the lower-case spelling and the
  // empty natureza are kept too.
  QTest::newRow("public") << naturezas << world << "natureza<>'Particular'"
                          << (ok + R"(["l 2","u 4","v 3"]})").toUtf8();
  // A filter other than the two known ones keeps nothing, rather than being ignored.
  QTest::newRow("other filter") << naturezas << world << "natureza='X'" << (ok + "[]}").toUtf8();
  const QByteArray a = registros({named("a", 1)}), b = registros({named("b", 2)});
  QByteArray shortLength = a;
  // The first four bytes of a record are its length, not counting themselves. 19 is less than the
  // box and the point count need, 16 + 4 bytes.
  qToLittleEndian(qint32(19), shortLength.data());
  // After an impossible length the start of the next record is unknown, so the good record behind
  // it is not read. What came before is kept.
  QTest::newRow("length 19 ends the scan")
      << hn(3) + b + shortLength + a << world << QString() << (ok + R"(["b 2"]})").toUtf8();
  QByteArray pastEnd = a;
  // The size of the whole record includes the four length bytes, so the length now points four
  // bytes past the end of the file.
  qToLittleEndian(qint32(a.size()), pastEnd.data());
  QTest::newRow("length past the end")
      << hn(2) + b + pastEnd << world << QString() << (ok + R"(["b 2"]})").toUtf8();
  QByteArray tooManyPoints = a;
  // The point count follows the length and the box, at byte 4 + 16.
  qToLittleEndian(qint32(1000), tooManyPoints.data() + 20);
  // The length is still right, so just this record is dropped and the scan goes on to b. A wrong
  // length, in the rows above, ends the scan.
  QTest::newRow("points past the record")
      << hn(2) + tooManyPoints + b << world << QString() << (ok + R"(["b 2"]})").toUtf8();
  QByteArray cutTexts = a;
  // Keeps 53 bytes: length, box and point count, 24 bytes for three points, and the beginning of
  // the texts.
  cutTexts.chop(a.size() - 4 - 20 - 24 - 1 - 2 - 2);  // the key's length and two of its bytes
  // The length is set to match the shorter record, so the scan finds the next one.
  qToLittleEndian(qint32(cutTexts.size() - 4), cutTexts.data());
  // The identifier is still there and the other texts are empty. The parcel is returned, and the
  // record after it is read as usual.
  QTest::newRow("texts cut by the record's end")
      << hn(2) + cutTexts + b << world << QString() << (ok + R"(["a 1","b 2"]})").toUtf8();
  // Records after those the header counts are an update that never finished.
  QTest::newRow("records past the header's count")
      << hn(1) + a + b << world << QString() << (ok + R"(["a 1"]})").toUtf8();
  // The record is whole, but the count of 0 says that it does not belong to the base yet.
  QTest::newRow("header counting none") << h + a << world << QString() << (ok + "[]}").toUtf8();
}

void TstSigefBase::stateQuery() {
  QFETCH(QByteArray, file);
  QFETCH(QRectF, rect);
  QFETCH(QString, filter);
  QFETCH(QByteArray, expected);
  const QString path = dir.filePath("consulta.mvsb");
  // The rows share one path, so the file of the row before must go, above all for the row that
  // wants none.
  QFile::remove(path);
  if (file != "-") QVERIFY(BasesTest::writeAll(path, file));
  const SigefBase::Result r = SigefStateBase::queryFile(path, rect, filter);
  QJsonArray parcels;
  for (const auto& p : r.parcels) {
    // What the rows set besides the ring is all a record gives back.
    QJsonObject o = parcelJson(p);
    // Removes the fields that the rows do set. Anything left over would be a text read into the
    // wrong field.
    for (const char* key : {"ring", "featureId", "nomeArea", "natureza", "parcelaCodigo"})
      o.remove(key);
    QVERIFY2(o.isEmpty(), qPrintable(compact(o)));
    // The name is empty in the row whose record was cut; elsewhere it must match the identifier.
    QVERIFY(p.nomeArea.isEmpty() || p.nomeArea == p.featureId);
    parcels << QString("%1 %2")
                   .arg(p.featureId.isEmpty() ? "#" + p.parcelaCodigo : p.featureId)
                   .arg(p.ring[0].x(), 0, 'g', 12);
  }
  // The rows give the identifier (or "#" and the parcel code) and the first longitude.
  QJsonObject got{{"ok", r.ok}, {"error", r.error}, {"source", r.source}, {"parcels", parcels}};
  // A query over a file knows nothing of the service's counts or the number of boxes, so these
  // stay at their starting values.
  QVERIFY(r.boxCount == 0 && r.totalMatched == -1 && r.returned == -1);
  QCOMPARE(compact(got), compact(json(expected)));
}

// A state file of the small source's SP parcels: the query keeps what Python's box test over
// the file keeps, which holds every parcel `ogr2ogr -spat` finds, and the parcels beyond those
// only meet the box by their envelopes.
void TstSigefBase::stateQueryBesidePython() {
  const QString source = dir.filePath("small.geojson");
  QVERIFY(BasesTest::makeSource(source, true));
  const QString page = dir.filePath("sp.geojson");
  QFile::remove(page);
  // Numeric code 35 is the state SP, the same that ibgeCode gives.
  QVERIFY(BasesTest::run(
      "ogr2ogr", {"-f", "GeoJSON", "-lco", "ID_FIELD=wfs_id", "-where", "uf_id=35", page, source}));
  const SigefBase::Result parsed = SigefBase::parseGeoJson(BasesTest::readAll(page));
  QVERIFY(parsed.ok);
  const QString path = dir.filePath("box/sigef_sp.mvsb");
  QVERIFY(SigefStateBase::writeFile(path, "SP", parsed.parcels, QDateTime::currentDateTime()));
  // A cell edge 0.00005 outside the box on the left: those cells come in by the widening.
  const QRectF rect(-47.49995, -22.91, 0.03, 0.015);
  // Seventeen digits carry a double through text without loss, so Python tests the very same box.
  const auto num = [](double v) { return QString::number(v, 'g', 17); };
  const QJsonArray python =
      BasesTest::oracle({"state", path, num(rect.left()), num(rect.top()),
                         num(rect.left() + rect.width()), num(rect.top() + rect.height())})
          .array();
  const SigefBase::Result r = SigefStateBase::queryFile(path, rect, QString());
  QVERIFY(r.ok);
  QCOMPARE(int(r.parcels.size()), int(python.size()));
  QStringList keys;
  // Both sides come in key order, so the parcels can be compared by position.
  for (int i = 0; i < python.size(); ++i) {
    const QJsonArray points = python[i][1].toArray();
    const SigefBase::Parcel& p = r.parcels[std::size_t(i)];
    // The key has the piece number after the identifier, and the parcel has the identifier alone.
    QCOMPARE(python[i][0].toString().section('#', 0, 0), p.featureId);
    QCOMPARE(int(p.ring.size()) * 2, int(points.size()));
    for (std::size_t k = 0; k < p.ring.size(); ++k) {
      // Exact equality is right here: both sides divide the same stored whole number by 1e7.
      QCOMPARE(p.ring[k].x(), points[int(2 * k)].toInt() / 1e7);
      QCOMPARE(p.ring[k].y(), points[int(2 * k + 1)].toInt() / 1e7);
    }
    keys << python[i][0].toString();
  }
  const QJsonObject spat = BasesTest::oracle({"spat", source, "35", num(rect.left()),
                                              num(rect.top()), num(rect.left() + rect.width()),
                                              num(rect.top() + rect.height()), dir.path()})
                               .object();
  QStringList extras = keys;
  // Nothing that ogr finds may be missing from the query. Each match is crossed off, which leaves
  // the parcels found by their boxes alone.
  for (const QJsonValue& k : spat["spat"].toArray()) {
    QVERIFY2(keys.contains(k.toString()), qPrintable(k.toString()));
    extras.removeOne(k.toString());
  }
  // Without such parcels the checks below would pass over an empty list and prove nothing.
  QVERIFY(!extras.isEmpty());
  for (const QString& k : extras) {
    // The shape itself does not meet the rectangle, which is why ogr leaves it out.
    QVERIFY2(!spat["meets"][k].toBool(), qPrintable(k));
    // The envelope is west, south, east, north. It must meet the rectangle widened by 1e-4 on all
    // sides, the same margin the query uses.
    const QJsonArray e = spat["envelope"][k].toArray();
    QVERIFY2(e[2].toDouble() >= rect.left() - 1e-4 && e[0].toDouble() <= rect.right() + 1e-4 &&
                 e[3].toDouble() >= rect.top() - 1e-4 && e[1].toDouble() <= rect.bottom() + 1e-4,
             qPrintable(k));
  }
}

// The code of a state is found whatever the case and the blanks around it. An unknown one gives 0,
// and so does BR, which is the country and not a state.
void TstSigefBase::ibgeCodes() {
  QCOMPARE(SigefStateBase::ibgeCode("sp"), 35);
  QCOMPARE(SigefStateBase::ibgeCode(" SP "), 35);
  QCOMPARE(SigefStateBase::ibgeCode("DF"), 53);
  QCOMPARE(SigefStateBase::ibgeCode("ro"), 11);
  QCOMPARE(SigefStateBase::ibgeCode("XX"), 0);
  QCOMPARE(SigefStateBase::ibgeCode("BR"), 0);
  QCOMPARE(SigefStateBase::ibgeCode(""), 0);
}

// The text for a neighbour is its matrícula, failing that its transcrição, failing that its name.
void TstSigefBase::neighbourTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("matricula");
  QTest::addColumn<QString>("transcricao");
  QTest::addColumn<QString>("expected");
  QTest::newRow("matrícula") << "Sítio Boa Vista"
                             << "12.345"
                             << ""
                             << "Matrícula nº 12.345";
  // Zeros alone say that there is no matrícula, so the next field is used, without its blanks.
  QTest::newRow("zeros are none: transcrição") << "Sítio Boa Vista"
                                               << "000"
                                               << "  7  "
                                               << "Transcrição nº 7";
  QTest::newRow("the name simplified") << "  Sítio   Boa \t Vista "
                                       << ""
                                       << ""
                                       << "Sítio Boa Vista";
  // A field without a digit other than zero names nothing, so both are passed over here.
  QTest::newRow("s/n and 0 name nothing") << "Sítio Boa Vista"
                                          << "s/n"
                                          << "0"
                                          << "Sítio Boa Vista";
  QTest::newRow("a hyphen names nothing") << "Rio"
                                          << "-"
                                          << " - "
                                          << "Rio";
  QTest::newRow("blanks inside the number") << "X"
                                            << " 12   345 "
                                            << "9"
                                            << "Matrícula nº 12 345";
  // The digits are 3 and 0 in another script: one that is not zero is enough for a number, and
  // they are shown as they came.
  QTest::newRow("Arabic-Indic digits count") << "X" << QString::fromUtf8("\u0663\u0660") << ""
                                             << QString::fromUtf8("Matrícula nº \u0663\u0660");
  QTest::newRow("nothing at all") << ""
                                  << ""
                                  << ""
                                  << "";
}

void TstSigefBase::neighbourTexts() {
  QFETCH(QString, name);
  QFETCH(QString, matricula);
  QFETCH(QString, transcricao);
  QFETCH(QString, expected);
  QCOMPARE(SigefBase::textoConfrontante(name, matricula, transcricao), expected);
}

// The text is split at the bars. A matrícula or transcrição with a number gives the result;
// otherwise it is the last part that is a name and not another register field.
void TstSigefBase::memorialStretchTexts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  QTest::newRow("matrícula among the parts")
      << "Fazenda Santa Rita | Matrícula nº 4.321 | CNS 01.234-5"
      << "Matrícula nº 4.321";
  QTest::newRow("transcrição") << "JOSÉ DA SILVA | Transcrição 998 | CCIR 123"
                               << "Transcrição nº 998";
  // The hyphen is the last part but has nothing to show, so the name before it is taken.
  QTest::newRow("a hyphen part is no name") << "Estrada Municipal | -"
                                            << "Estrada Municipal";
  QTest::newRow("the last name part") << "Córrego Fundo | Rio Verde"
                                      << "Rio Verde";
  // The abbreviation, with its dot and colon, gives way to the full word. The number keeps its
  // slash.
  QTest::newRow("Mat.: 12/3") << "Sítio | Mat.: 12/3"
                              << "Matrícula nº 12/3";
  QTest::newRow("matricula n. 55, lower case") << "sítio x | matricula n. 55"
                                               << "Matrícula nº 55";
  QTest::newRow("upper-case accents") << "A | MATRÍCULA Nº 7 | B"
                                      << "Matrícula nº 7";
  // The field names are matched as words. "Mato" shares the first letters of the abbreviation but
  // is part of a name.
  QTest::newRow("a word starting with Mat is no field") << "Mato Grosso | CNS 1"
                                                        << "Mato Grosso";
  // The match must also start at the beginning of a word, though a number follows here.
  QTest::newRow("Mat. inside a word is no matrícula") << "Automat. 12 | Sítio"
                                                      << "Sítio";
  // As for neighbours, zeros are no number. The CAR part after it is a field and does not count as
  // the last name.
  QTest::newRow("matrícula 0 gives the name") << "Sítio Y | Mat. 000 | CAR GO-123"
                                              << "Sítio Y";
  // A stretch made of register fields alone has no name to offer.
  QTest::newRow("only fields") << "CNS 01 | NIRF 2 | SNCR 3"
                               << "";
  QTest::newRow("empty") << ""
                         << "";
}

void TstSigefBase::memorialStretchTexts() {
  QFETCH(QString, text);
  QFETCH(QString, expected);
  QCOMPARE(SigefBase::textoTrechoMemorial(text), expected);
}

void TstSigefBase::divisionTexts_data() {
  QTest::addColumn<Ring>("ring");
  QTest::addColumn<Ring>("perimeter");
  QTest::addColumn<QString>("expected");  // "x,y angle run" per text
  // Shares the side from 0,0 to 100,0 with the square below and lies on its other side.
  const Ring below{{0, -100}, {100, -100}, {100, 0}, {0, 0}};
  // The neighbour's ring in most rows. It is open; the next row but one checks that a repeated
  // last point changes nothing.
  const Ring square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  // The text stands over the middle of the shared side, 3.78 into the neighbour, at angle 0, and
  // the side is 100 long.
  QTest::newRow("horizontal side") << square << below << "50,3.78 0 100";
  QTest::newRow("closed ring") << Ring{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}} << below
                               << "50,3.78 0 100";
  // The side runs from right to left here. The angle is still 0 and not 180, so the text is not
  // upside down, and it stays inside the neighbour.
  QTest::newRow("side walked leftwards")
      << Ring{{0, 0}, {0, 100}, {100, 100}, {100, 0}} << below << "50,3.78 0 100";
  QTest::newRow("vertical side") << square << Ring{{-100, 0}, {0, 0}, {0, 100}, {-100, 100}}
                                 << "3.78,50 90 100";
  // Both ends of the side lie on the perimeter, but its middle is far from it. Testing the
  // vertices alone would take it for a shared side.
  QTest::newRow("touching only at the ends")
      << square << Ring{{0, 0}, {50, -40}, {100, 0}, {50, -200}} << "";
  // The piece of 0.4 in the middle is too short and breaks the side into two runs of 49.8, with
  // their middles at 24.9 and 75.1. The run after the break comes first.
  QTest::newRow("short edge splits the run")
      << Ring{{0, 0}, {49.8, 0}, {50.2, 0}, {100, 0}, {100, 100}, {0, 100}} << below
      << "75.1,3.78 0 49.8 | 24.9,3.78 0 49.8";
  // The shared side is made of the first edge and the closing one. They are one run of 100, and
  // the text stands at the middle of the edge from 0,0 to 50,0, at 25.
  QTest::newRow("run across the first point")
      << Ring{{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}} << below << "25,3.78 0 100";
  QTest::newRow("identical") << below << below << "";
  // A perimeter of two points is still a line to share, while a single point is not, and neither
  // is a ring of two points.
  QTest::newRow("two-point perimeter") << square << Ring{{0, 0}, {100, 0}} << "50,3.78 0 100";
  QTest::newRow("one-point perimeter") << square << Ring{{0, 0}} << "";
  QTest::newRow("two-point ring") << Ring{{0, 0}, {100, 0}} << below << "";
  // The perimeter passes 1.9 below the side, under the tolerance of 2. The text is placed from the
  // neighbour's own side and so does not move.
  QTest::newRow("within the tolerance")
      << square << Ring{{0, -100}, {100, -100}, {100, -1.9}, {0, -1.9}} << "50,3.78 0 100";
  QTest::newRow("past the tolerance")
      << square << Ring{{0, -100}, {100, -100}, {100, -2.1}, {0, -2.1}} << "";
}

void TstSigefBase::divisionTexts() {
  QFETCH(Ring, ring);
  QFETCH(Ring, perimeter);
  QFETCH(QString, expected);
  QStringList got;
  // 3.78 is the distance of the text from the side, and 2 the tolerance for a shared one.
  for (const SigefBase::DivisionText& t : SigefBase::textosNasDivisas(ring, perimeter, 3.78, 2))
    got << QString("%1,%2 %3 %4")
               .arg(t.position.x(), 0, 'g', 12)
               .arg(t.position.y(), 0, 'g', 12)
               .arg(t.angle, 0, 'g', 12)
               .arg(t.runLength, 0, 'g', 12);
  // The texts are joined in the order returned, so the order is part of the check; no text gives
  // an empty string.
  QCOMPARE(got.join(" | "), expected);
}

// Neighbours cut by shapely from a frame around the perimeter: one text per merged line of
// the neighbour's boundary on the perimeter's, its run as long as the line, inside the
// neighbour at 3.78 from the line.
void TstSigefBase::divisionTextsBesideShapely() {
  const QJsonArray perimeterJson =
      QJsonDocument::fromJson(
          "[[0,200],[100,50],[300,0],[500,60],[600,200],[480,380],[300,420],[120,360]]")
          .array();
  Ring perimeter;
  for (const QJsonValue& v : perimeterJson)
    perimeter.emplace_back(v.toArray()[0].toDouble(), v.toArray()[1].toDouble());
  // The frame reaches 150 beyond the perimeter and is cut at the point 300,200, which leaves the
  // four neighbours checked next.
  const QJsonArray cut =
      BasesTest::oracle({"divisas"}, QJsonDocument(QJsonObject{{"perimeter", perimeterJson},
                                                               {"margin", 150},
                                                               {"cut", QJsonArray{300, 200}}})
                                         .toJson())
          .array();
  QCOMPARE(cut.size(), 4);
  for (const QJsonValue& nv : cut) {
    Ring ring;
    QPolygonF poly;
    for (const QJsonValue& v : nv["ring"].toArray()) {
      ring.emplace_back(v.toArray()[0].toDouble(), v.toArray()[1].toDouble());
      poly << ring.back();
    }
    const QJsonArray lines = nv["lines"].toArray();
    const auto texts = SigefBase::textosNasDivisas(ring, perimeter, 3.78, 2);
    QCOMPARE(int(texts.size()), int(lines.size()));
    // One line for each neighbour keeps the pairing simple: the first text belongs to the first
    // line.
    QCOMPARE(lines.size(), 1);
    const SigefBase::DivisionText& t = texts[0];
    QVERIFY(std::abs(t.runLength - lines[0]["length"].toDouble()) <= 1e-9);
    QVERIFY(poly.containsPoint(t.position, Qt::OddEvenFill));
    // Looks for the shortest distance from the text to the merged line, over all its segments.
    double nearest = 1e300;
    const QJsonArray coords = lines[0]["coords"].toArray();
    for (int i = 0; i + 1 < coords.size(); ++i) {
      const QPointF a(coords[i][0].toDouble(), coords[i][1].toDouble());
      const QPointF b(coords[i + 1][0].toDouble(), coords[i + 1][1].toDouble());
      const QPointF d = b - a;
      // Where the text falls along the segment, 0 at its start and 1 at its end. The clamp keeps
      // the nearest point on the segment instead of on its extension.
      const double u =
          std::clamp(QPointF::dotProduct(t.position - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
      const QPointF q = t.position - (a + u * d);
      nearest = std::min(nearest, std::hypot(q.x(), q.y()));
    }
    QVERIFY2(std::abs(nearest - 3.78) <= 1e-9, qPrintable(QString::number(nearest, 'g', 17)));
  }
}

namespace {

// Writes a property in the layout of snciRecord, so what was read can be compared with the record
// the file was made from. The order of the eight texts must be the same in both.
QJsonObject imovelJson(const SnciBase::Imovel& im) {
  QJsonArray rings;
  for (const auto& ring : im.aneis) {
    QJsonArray r;
    for (const QPointF& q : ring) r.append(QJsonArray{q.x(), q.y()});
    rings.append(r);
  }
  // The rectangle keeps a corner and a size, while the records hold west, south, east and north,
  // so the far corner is added up again.
  const QRectF& b = im.limites;
  return {
      {"texts", QJsonArray{im.nomeArea, im.codigoImovel, im.numeroCertificacao, im.dataCertificacao,
                           im.areaHa, im.profissional, im.processo, im.sr}},
      {"box", QJsonArray{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()}},
      {"rings", rings}};
}

// One record for the file maker. The ring is the triangle of three corners of its box; more rings
// are copies of it, and 0 gives a record with a box but no ring.
QJsonObject snciRecord(double w, double s, double e, double n, const QString& name, int rings = 1) {
  QJsonArray ringList;
  for (int i = 0; i < rings; ++i)
    ringList.append(QJsonArray{QJsonArray{w, s}, QJsonArray{e, s}, QJsonArray{e, n}});
  return {{"box", QJsonArray{w, s, e, n}},
          {"texts", QJsonArray{name, "950.1", "SP-1", "20190315", "12.5", "Ana", "54190.1", "08"}},
          {"rings", ringList}};
}

}  // namespace

void TstSigefBase::snciRead_data() {
  QTest::addColumn<QJsonObject>("spec");    // the file, made by Python's zlib
  QTest::addColumn<QList<int>>("matches");  // the spec's records read back
  QTest::addColumn<QString>("error");
  QTest::addColumn<int>("count");
  // The query rectangle of the test runs from -47.5 to -47.0 and from -22.9 to -22.5. This box
  // lies inside it and the next one lies east of it.
  const QJsonObject in = snciRecord(-47.3, -22.7, -47.2, -22.6, "Dentro");
  const QJsonObject out = snciRecord(-46.0, -22.7, -45.9, -22.6, "Fora");
  // Accents and a second ring make this record longer than a count of characters or a single ring
  // would suggest, so a wrong step over it would show.
  const QJsonObject utf = snciRecord(-47.21, -22.71, -47.2, -22.7, "Sítio São João", 2);
  const QString bad = "arquivo da base SNCI inválido";
  QTest::newRow("no records") << QJsonObject{{"records", QJsonArray{}}} << QList<int>{} << QString()
                              << 0;
  // The second record must be stepped over exactly for the third to be read right. The count is
  // that of the file, 3, and not that of the matches.
  QTest::newRow("match, skip, match")
      << QJsonObject{{"records", QJsonArray{in, out, utf}}} << QList<int>{0, 2} << QString() << 3;
  // A file that ends early is no error here: the records read whole are kept, and the count is
  // still the one announced.
  QTest::newRow("cut in the third record")
      << QJsonObject{{"records", QJsonArray{in, out, utf}}, {"cut", -10}} << QList<int>{0}
      << QString() << 3;
  // A box without width or height still matches, although the usual area overlap of such a box is
  // zero.
  QTest::newRow("point box inside")
      << QJsonObject{{"records", QJsonArray{snciRecord(-47.25, -22.65, -47.25, -22.65, "P", 0)}}}
      << QList<int>{0} << QString() << 1;
  // Sharing just an edge with the rectangle is not enough for a box that has an area.
  QTest::newRow("touching an edge, centre outside")
      << QJsonObject{{"records", QJsonArray{snciRecord(-47.0, -22.7, -46.9, -22.6, "E")}}}
      << QList<int>{} << QString() << 1;
  // A box without width on that same edge is kept, since its centre lies on the edge and not
  // beyond it.
  QTest::newRow("line box on the edge")
      << QJsonObject{{"records", QJsonArray{snciRecord(-47.0, -22.7, -47.0, -22.6, "L")}}}
      << QList<int>{0} << QString() << 1;
  // The largest count a signed 32-bit number holds, over two records. Reading ends with the data,
  // and nothing may be reserved from this number.
  QTest::newRow("count past the records")
      << QJsonObject{{"records", QJsonArray{in, out}}, {"count", 2147483647}} << QList<int>{0}
      << QString() << 2147483647;
  // A record written by hand: a box of zeros, eight empty texts, one ring, and a point count of
  // 4294967295 with no points behind it. The count must be checked against the bytes left before
  // it is used.
  QTest::newRow("points past the end") << QJsonObject{{"payload",
                                                       "00000000"
                                                       "00000000"
                                                       "00000000"
                                                       "00000000" +
                                                           QString("0000").repeated(8) +
                                                           "0100"
                                                           "ffffffff"},
                                                      {"count", 1}}
                                       << QList<int>{} << QString() << 1;
  // A newer file gets a message of its own, apart from that of a damaged one. The count keeps the
  // -1 the test gave it.
  QTest::newRow("version 2") << QJsonObject{{"records", QJsonArray{in}}, {"version", 2}}
                             << QList<int>{}
                             << "versão da base SNCI desconhecida — atualize o Marvendo" << -1;
  QTest::newRow("magic") << QJsonObject{{"records", QJsonArray{in}}, {"magic", "MVSB"}}
                         << QList<int>{} << bad << -1;
  // The 11 bytes left are less than the fixed start of the file.
  QTest::newRow("under 12 bytes") << QJsonObject{{"records", QJsonArray{}}, {"cut", 11}}
                                  << QList<int>{} << bad << -1;
  // The size announced for the unpacked data is refused before memory is taken for it.
  QTest::newRow("4 GiB announced")
      << QJsonObject{{"records", QJsonArray{in}}, {"announce", 4294967295.0}} << QList<int>{} << bad
      << -1;
  // The unpacked size must agree exactly with the one announced; one byte too many or too few is
  // refused.
  QTest::newRow("more announced") << QJsonObject{{"records", QJsonArray{in}}, {"delta", 1}}
                                  << QList<int>{} << bad << -1;
  QTest::newRow("less announced") << QJsonObject{{"records", QJsonArray{in}}, {"delta", -1}}
                                  << QList<int>{} << bad << -1;
  // The data unpacks to 50000000 bytes more than announced. The reading has to stop at the
  // announced size instead of unpacking the rest.
  QTest::newRow("zlib bomb") << QJsonObject{{"records", QJsonArray{in}},
                                            {"pad", 50000000},
                                            {"delta", -50000000}}
                             << QList<int>{} << bad << -1;
}

void TstSigefBase::snciRead() {
  QFETCH(QJsonObject, spec);
  QFETCH(QList<int>, matches);
  QFETCH(QString, error);
  QFETCH(int, count);
  const QString path = dir.filePath("snci.mvsn");
  // The oracle writes the file from the row's description, and a null answer means that it did
  // not.
  QVERIFY(!BasesTest::oracle({"snci", path}, QJsonDocument(spec).toJson()).isNull());
  QString got;
  // Starts at a value no file gives, so that rows with an error can check it was left alone.
  int n = -1;
  const auto found =
      SnciBase::lerBytes(BasesTest::readAll(path), QRectF(-47.5, -22.9, 0.5, 0.4), &got, &n);
  QCOMPARE(got, error);
  QCOMPARE(n, count);
  QJsonArray want, have;
  // The expected properties are the very records of the description, chosen by their position.
  for (int i : matches) want << spec["records"][i];
  for (const auto& im : found) have << imovelJson(im);
  QCOMPARE(QJsonDocument(have).toJson(QJsonDocument::Compact),
           QJsonDocument(want).toJson(QJsonDocument::Compact));
}

void TstSigefBase::snciTexts_data() {
  QTest::addColumn<QStringList>("fields");  // the eight texts
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("details");
  // These two pieces are in the details whatever the record holds; the rest depends on which texts
  // are filled.
  const QString base = "<b>Base:</b> SNCI (certificação anterior ao SIGEF)<br>";
  const QString source =
      "<span style=\"color:#888;\">Fonte: INCRA — SNCI (cópia de out/2026)</span>";
  // Without a name the label falls back to a general one. The blank after SNCI stays where the
  // number would follow.
  QTest::newRow("empty") << QStringList(8, QString()) << "Imóvel SNCI\nSNCI "
                         << base + "<b>Situação:</b> SNCI <br>" + source;
  // The label is plain text and keeps the name as it is, while the details are HTML and have its
  // signs escaped. The area 1234.5 is shown in the Brazilian form with four decimals.
  QTest::newRow("everything")
      << QStringList{"Fazenda <Boa> & Cia",  "950.123", "SP-1234", "20190315", "1234.5", "Eng. Ana",
                     "54190.000123/2019-01", "08"}
      << "Fazenda <Boa> & Cia\nSNCI SP-1234 · 15/03/2019\nCód. INCRA 950.123 · 1.234,5000 ha"
      << "<b>Nome da área:</b> Fazenda &lt;Boa&gt; &amp; Cia<br>" + base +
             "<b>Situação:</b> SNCI 15/03/2019<br><b>Nº da certificação:</b> SP-1234<br>"
             "<b>Data da certificação:</b> 15/03/2019<br><b>Código do imóvel:</b> 950.123<br>"
             "<b>Área certificada:</b> 1.234,5000 ha<br><b>Profissional:</b> Eng. Ana<br>"
             "<b>Processo:</b> 54190.000123/2019-01 · SR 08<br>" +
             source;
  // The three blanks are not an empty text, so the label shows them, while the details leave the
  // line out. Eight zeros mean no date. 12,5 with a comma does not read as a number and is shown
  // as it came.
  QTest::newRow("date of zeros, area with a comma, blank name")
      << QStringList{"   ", "", "7", "00000000", "12,5", "", "", ""} << "   \nSNCI 7\n12,5 ha"
      << base +
             "<b>Situação:</b> SNCI <br><b>Nº da certificação:</b> 7<br><b>Área certificada:</b> "
             "12,5 ha<br>" +
             source;
  // Seven digits are no date. The process line appears for the region alone, with an empty place
  // before it.
  QTest::newRow("code alone, region alone")
      << QStringList{"", "9", "", "2019031", "", "", "", "08"} << "Imóvel SNCI\nSNCI \nCód. INCRA 9"
      << base +
             "<b>Situação:</b> SNCI <br><b>Código do imóvel:</b> 9<br><b>Processo:</b>  · SR "
             "08<br>" +
             source;
}

void TstSigefBase::snciTexts() {
  QFETCH(QStringList, fields);
  QFETCH(QString, label);
  QFETCH(QString, details);
  // The texts go in the order of the fields, followed by no rings and an empty box.
  SnciBase::Imovel im{fields[0], fields[1], fields[2], fields[3], fields[4],
                      fields[5], fields[6], fields[7], {},        {}};
  QCOMPARE(SnciBase::rotulo(im), label);
  QCOMPARE(SnciBase::detalhesHtml(im), details);
  QCOMPARE(SnciBase::dataBr("20190315"), QStringLiteral("15/03/2019"));
  // Eight characters are cut into day, month and year by position without a check that they are
  // digits. Another length or eight zeros gives an empty text.
  QCOMPARE(SnciBase::dataBr("abcdefgh"), QStringLiteral("gh/ef/abcd"));
  QCOMPARE(SnciBase::dataBr("2019031"), QString());
  QCOMPARE(SnciBase::dataBr("00000000"), QString());
}

void TstSigefBase::carRead_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");  // "code:x,y x,y" per property, or "!" and the error
  // The collection without features is a success with no properties, not an error.
  QTest::newRow("empty collection")
      << QByteArray(R"({"type":"FeatureCollection","features":[]})") << "";
  // The code is the first non-empty text among several member names, so the number 12 and the
  // empty CAR are passed over. Holes are dropped, and of a MultiPolygon the first polygon alone is
  // taken. A ring of two points and a missing geometry give no property; one without a code is
  // kept. A text in place of a number reads as 0.
  QTest::newRow("codes, rings")
      << QByteArray(
             R"({"features":[)"
             R"({"properties":{"cod_imovel":12,"codigo":"SP-1"},"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0,5],[1],[1,1]],[[9,9],[8,8],[7,7]]]}},)"
             R"({"properties":{"CAR":"","REGISTRO":"R-2"},"geometry":{"type":"MultiPolygon","coordinates":[[[[2,2],[3,2],[3,3],[2,2]],[[0,0],[0,1],[1,1]]],[[[5,5],[6,5],[6,6]]]]}},)"
             R"({"properties":{"cod_imovel":"X"},"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,1]]]}},)"
             R"({"properties":{"cod_imovel":"Y"}},)"
             R"({"properties":{},"geometry":{"type":"Polygon","coordinates":[[[0,0],["a",1],[1,1]]]}}]})")
      << "SP-1:0,0 1,0 1,1 | R-2:2,2 3,2 3,3 2,2 | :0,0 0,1 1,1";
  QTest::newRow("exception report")
      << QByteArray(R"({"exceptions":[{"code":"InvalidParameterValue"}]})")
      << "!o servidor recusou a consulta (camada/estado inválido?)";
  // A valid object without the list has its own message, so it is not confused with text that is
  // no JSON.
  QTest::newRow("no features")
      << QByteArray(R"({"type":"FeatureCollection"})")
      << "!resposta do servidor não tem o formato esperado (sem \"features\")";
  // The byte in the message counts from 1: the first character already fails.
  QTest::newRow("HTML") << QByteArray("<html><body>Manutenção</body></html>")
                        << "!resposta do servidor não é um JSON válido: valor inválido (byte 1)";
}

void TstSigefBase::carRead() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expected);
  const CarBase::Result r = CarBase::parseGeoJson(bytes);
  QStringList got;
  for (const CarBase::Property& p : r.properties) {
    QStringList pts;
    for (const QPointF& q : p.ring) pts << QString("%1,%2").arg(q.x()).arg(q.y());
    got << p.code + ":" + pts.join(' ');
  }
  QCOMPARE(r.ok, !expected.startsWith('!'));
  // One text holds either outcome, so a row cannot succeed where an error was expected.
  QCOMPARE(r.ok ? got.join(" | ") : "!" + r.error, expected);
  // An error text goes with failure and with nothing else.
  QVERIFY(r.ok == r.error.isEmpty());
}

void TstSigefBase::hostileAnswers_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("limit");  // "" the readers' own; "posicoes", "bytes",
                                       // "feicoes" (10), "partes" (3) lowered
  QTest::addColumn<QString>("sigef");  // the SIGEF reader's error, or "ok N" parcels
  QTest::addColumn<QString>("car");    // the CAR reader's error (a prefix), or "ok N"
  QByteArray arrays;
  // The features are no objects, yet they count towards the limit of 200.000, so the reader must
  // count before it looks at what they are.
  for (int i = 0; i < 300000; ++i) arrays += i ? ",[0]" : "[0]";
  QTest::newRow("300.000 features that are arrays")
      << collection(arrays) << ""
      << "resposta do GeoNode do INCRA grande demais (mais de 200.000 feições)"
      << "resposta do servidor grande demais (mais de 200.000 imóveis)";
  // Twelve positions in one ring, two more than the lowered limit.
  const QByteArray twelve =
      R"({"type":"Feature","properties":{"cod_imovel":"A"},"geometry":{"type":"Polygon",)"
      R"("coordinates":[[[0,0],[1,0],[2,0],[3,0],[4,0],[4,1],[4,2],[3,2],[2,2],[1,2],[0,2],[0,0]]]}})";
  QTest::newRow("positions over the limit")
      << collection(twelve) << "posicoes"
      << "resposta do GeoNode do INCRA grande demais (mais de 10 vértices)"
      << "resposta do servidor grande demais (mais de 10 vértices)";
  // Two rings of four positions are 8, within the lowered limit of 10, so neither reader may
  // refuse them.
  QTest::newRow("positions at the limit")
      << collection(square(R"("cod_imovel":"A")") + "," + square(R"("cod_imovel":"B")"))
      << "posicoes"
      << "ok 2"
      << "ok 2";
  // 3 << 19 is 1.5 MiB of text in one property, over the 1 MiB that the test sets for a feature.
  QTest::newRow("one feature over the byte limit")
      << collection(square(R"("nome_area":")" + QByteArray(3 << 19, 'a') + "\"")) << "bytes"
      << "resposta do GeoNode do INCRA grande demais (uma feição com mais de 1 MiB)"
      << "resposta do servidor grande demais (um imóvel com mais de 1 MiB)";
  // Nesting this deep would exhaust the stack of a reader that calls itself for each level. It is
  // valid JSON but no feature, so the result is empty.
  QTest::newRow("100.000 levels of arrays as a feature")
      << collection(QByteArray(100000, '[') + QByteArray(100000, ']')) << ""
      << "ok 0"
      << "ok 0";
  QTest::newRow("5.000 levels as a geometry")
      << collection(R"({"geometry":)" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}") << ""
      << "ok 0"
      << "ok 0";
  // The two trailing blanks are allowed after an answer. The cut of 40 bytes in the next row takes
  // them, the closing signs and the end of the second feature.
  const QByteArray whole = collection(square(R"("nome_area":"A")") + "," + square("")) + "  ";
  QTest::newRow("cut inside a feature") << whole.left(whole.size() - 40) << ""
                                        << "resposta do GeoNode do INCRA ilegível"
                                        << "resposta do servidor não é um JSON válido: ";
  QTest::newRow("unbalanced brackets") << collection(R"({"geometry":[}])") << ""
                                       << "resposta do GeoNode do INCRA ilegível"
                                       << "resposta do servidor não é um JSON válido: ";
  // The escape takes in the letter b as a hexadecimal digit, so the byte is 0x1B. JSON allows no
  // raw control character inside a string.
  QTest::newRow("raw control character") << collection(square("\"nome_area\":\"a\x01b\"")) << ""
                                         << "resposta do GeoNode do INCRA ilegível"
                                         << "resposta do servidor não é um JSON válido: ";
  QTest::newRow("text after the answer") << collection(square("")) + " x"
                                         << ""
                                         << "resposta do GeoNode do INCRA ilegível"
                                         << "resposta do servidor não é um JSON válido: ";
  // The broken number stands inside a feature whose brackets balance, so matching the brackets
  // alone would not find it.
  QTest::newRow("bad number in a ring")
      << collection(R"({"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,-],[1,1],[0,0]]]}})")
      << ""
      << "resposta do GeoNode do INCRA ilegível"
      << "resposta do servidor não é um JSON válido: ";
  // A member looked up after a broken one: the text is refused, never walked on trust.
  QTest::newRow("member after a broken ring")
      << QByteArray(R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                    R"("propteeirs":{"a":1},"geometry":{"type":"MultiPolygon","coordinates":)"
                    R"([[[[0,0],[1,0],[1,1],[0,0]][ 0.1,[, 0.1],[0.2,0.1]]]]}},)"
                    R"({"type":"Feature","properties":{"cod_imovel":"SP-1"}}]})")
      << ""
      << "resposta do GeoNode do INCRA ilegível"
      << "resposta do servidor não é um JSON válido: ";
  // An object where the list should be is read as no features, not as an error.
  QTest::newRow("features not an array")
      << QByteArray(R"({"type":"FeatureCollection","features":{"a":[1,2]}})") << ""
      << "ok 0"
      << "ok 0";
  // A later "features" member adds to the count instead of starting it again.
  QTest::newRow("features member repeated")
      << QByteArray(R"({"type":"FeatureCollection","features":[0,0,0,0,0,0],)"
                    R"("features":[0,0,0,0,0,0]})")
      << "feicoes"
      << "resposta do GeoNode do INCRA grande demais (mais de 10 feições)"
      << "resposta do servidor grande demais (mais de 10 imóveis)";
  const QByteArray tri = "[[[0,0],[1,0],[1,1]]]";
  const QByteArray multi = R"({"type":"Feature","properties":{},"geometry":{"type":"MultiPolygon",)"
                           R"("coordinates":[)";
  // The SIGEF reader makes a parcel of each polygon and counts four, over 3. The CAR reader takes
  // one ring from the feature and is content.
  QTest::newRow("polygons over the limit")
      << collection(multi + tri + "," + tri + "," + tri + "," + tri + "]}}") << "partes"
      << "resposta do GeoNode do INCRA grande demais (mais de 3 polígonos)"
      << "ok 1";
  // Two polygons and one are just 3, the limit, counted over the whole answer. They give three
  // parcels but two CAR properties, one for each feature.
  QTest::newRow("polygons at the limit")
      << collection(multi + tri + "," + tri + "]}}," + multi + tri + "]}}") << "partes"
      << "ok 3"
      << "ok 2";
  // The CAR reader's words are those of the walk that refused the text, where it did.
  QTest::newRow("missing comma")
      << QByteArray(R"({"type":"FeatureCollection","features":[{"a":1 "b":2}]})") << ""
      << "resposta do GeoNode do INCRA ilegível"
      << "resposta do servidor não é um JSON válido: falta vírgula ou fechamento (byte 48)";
  // The position given is that of the minus sign, byte 46, where the number begins.
  QTest::newRow("cut number")
      << QByteArray(R"({"type":"FeatureCollection","features":[{"a":-}]})") << ""
      << "resposta do GeoNode do INCRA ilegível"
      << "resposta do servidor não é um JSON válido: número malformado (byte 46)";
  // The text has 47 bytes, and the error points just past its end.
  QTest::newRow("cut answer")
      << QByteArray(R"({"type":"FeatureCollection","features":[{"a":1})") << ""
      << "resposta do GeoNode do INCRA ilegível"
      << "resposta do servidor não é um JSON válido: documento incompleto (byte 48)";
  QTest::newRow("not an object") << QByteArray("[1,2]") << ""
                                 << "resposta do GeoNode do INCRA ilegível"
                                 << "resposta do servidor não é um JSON válido: o documento não é "
                                    "um objeto";
  // Blanks alone count as an empty document, not as a broken one.
  QTest::newRow("empty") << QByteArray(" \n") << ""
                         << "resposta do GeoNode do INCRA ilegível"
                         << "resposta do servidor não é um JSON válido: documento vazio";
}

void TstSigefBase::hostileAnswers() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, limit);
  QFETCH(QString, sigef);
  QFETCH(QString, car);
  // A reference to the limits that both readers share, so what is changed here holds for them
  // without being passed along.
  GeoJsonPecas::Limites& l = GeoJsonPecas::limitesPadrao();
  const GeoJsonPecas::Limites before = l;
  // The deleter runs when the function is left, even with a null pointer. A failed check returns
  // early, and without this the lowered limit would reach the next row.
  const std::shared_ptr<void> restore(nullptr, [&](void*) { l = before; });
  if (limit == "posicoes") l.posicoes = 10;
  if (limit == "bytes") l.bytesFeicao = 1 << 20;
  if (limit == "feicoes") l.feicoes = 10;
  if (limit == "partes") l.partes = 3;
  int features = -1;
  // The internal form also takes a place for the number of features. The rows look at the parcels
  // or the error alone.
  const SigefBase::Result s = SigefBase::interno::parseGeoJson(bytes, &features);
  QCOMPARE(s.ok ? QStringLiteral("ok %1").arg(s.parcels.size()) : s.error, sigef);
  // A refusal must not hand out the parcels read before it.
  QVERIFY(s.ok || s.parcels.empty());
  const CarBase::Result c = CarBase::parseGeoJson(bytes);
  // A text ending in ": " is the start of the message, the JSON parser's words after it.
  if (!car.endsWith(": "))
    QCOMPARE(c.ok ? QStringLiteral("ok %1").arg(c.properties.size()) : c.error, car);
  else
    QVERIFY2(!c.ok && c.error.startsWith(car) && c.error.size() > car.size(), qPrintable(c.error));
  QVERIFY(c.ok || c.properties.empty());
}

// An answer of many small polygons (the shape of one that cost a whole parcel per 22 bytes)
// is refused while it is read, the readers' memory within three times the answer and 32 MiB:
// the address space of a child process is limited to that.
void TstSigefBase::hostileAnswerMemory_data() {
  QTest::addColumn<qint64>("posicoes");
  QTest::addColumn<qint64>("partes");
  QTest::addColumn<QString>("sigef");
  QTest::addColumn<QString>("car");
  // The answer has 1.6 million triangles. At three positions each, the limit of 600.000 is passed
  // after 200.000 of them, while the limit on polygons is far away.
  QTest::newRow("vertices") << qint64(600000) << qint64(10000000)
                            << "resposta do GeoNode do INCRA grande demais (mais de 600.000 "
                               "vértices)"
                            << "ok 4";
  // The other way round: the positions may go to 20 million, so the count of polygons stops the
  // reading. The CAR reader takes one polygon from each of the four features in both rows.
  QTest::newRow("polygons") << qint64(20000000) << qint64(100000)
                            << "resposta do GeoNode do INCRA grande demais (mais de 100.000 "
                               "polígonos)"
                            << "ok 4";
}

void TstSigefBase::hostileAnswerMemory() {
#if defined(__SANITIZE_ADDRESS__)
  QSKIP("AddressSanitizer reserves far more address space than the limit allows");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  QSKIP("AddressSanitizer reserves far more address space than the limit allows");
#endif
#endif
  QFETCH(qint64, posicoes);
  QFETCH(qint64, partes);
  QFETCH(QString, sigef);
  QFETCH(QString, car);
  // 4 features of 400.000 triangles: 35 MB of text, 4.8 million positions.
  const QByteArray answer = triangulos(4, 400000);
  // The memory allowed below follows from this size, so a change in the made-up text should be
  // noticed here.
  QCOMPARE(answer.size(), 35200449);
  GeoJsonPecas::Limites& l = GeoJsonPecas::limitesPadrao();
  const GeoJsonPecas::Limites before = l;
  const std::shared_ptr<void> restore(nullptr, [&](void*) { l = before; });
  // Set before the child starts, which then reads with the same limits.
  l.posicoes = posicoes;
  l.partes = partes;
  // Three times the answer and 32 MiB are about 139 million bytes. The child hands back bytes, so
  // both results are put into one text there and compared here.
  const QString r = AddressLimit::comLimite(3 * answer.size() + (32 << 20), [&] {
    const SigefBase::Result s = SigefBase::parseGeoJson(answer);
    // Read in the same child after the SIGEF reader, with that result still held, so both must fit
    // the one limit.
    const CarBase::Result c = CarBase::parseGeoJson(answer);
    return ((s.ok ? QStringLiteral("ok %1").arg(s.parcels.size()) : s.error) + "\n" +
            (c.ok ? QStringLiteral("ok %1").arg(c.properties.size()) : c.error))
        .toUtf8();
  });
  QCOMPARE(r, sigef + "\n" + car);
}

// A feature whose parsing wants more memory than there is (simdjson's buffers are several
// times the feature's text): said as memory, never as a malformed answer. The feature's text
// fits the child's address space; the parser's buffers do not.
void TstSigefBase::parserWithoutMemory() {
  if (AddressLimit::sanitized())
    QSKIP("the sanitizer reserves far more address space than the limit allows");
  QByteArray ring = "[0,0]";
  // Six bytes, six million times, make 36 MB of text in a single feature.
  ring += QByteArray(",[1,0]").repeated(6000000);
  const QByteArray answer =
      collection(R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon",)"
                 R"("coordinates":[[)" +
                 ring + "]]}}");
  // These two checks fix the meaning of the test: the feature is large, but below the limit on
  // bytes, so a refusal cannot come from that limit.
  QVERIFY(answer.size() > (32 << 20));
  QVERIFY(answer.size() < GeoJsonPecas::limitesPadrao().bytesFeicao);
  // Twice the answer leaves room for the text and a copy of it, but not for the parser's buffers.
  const QString r = AddressLimit::comLimite(2 * answer.size(), [&] {
    const SigefBase::Result s = SigefBase::parseGeoJson(answer);
    const CarBase::Result c = CarBase::parseGeoJson(answer);
    return ((s.ok ? QStringLiteral("ok") : s.error) + "\n" +
            (c.ok ? QStringLiteral("ok") : c.error))
        .toUtf8();
  });
  QCOMPARE(
      r, QStringLiteral(
             "memória insuficiente para ler a resposta\nmemória insuficiente para ler a resposta"));
}

// A reading that throws (memory running out, or anything else) comes back as a failed
// result on the GUI thread, from the pool as well as in line; the program goes on.
void TstSigefBase::workerThrows_data() {
  QTest::addColumn<qint64>("size");
  QTest::addColumn<bool>("memory");
  QTest::addColumn<QString>("error");
  // One byte more than is read in line, so the work goes to the pool. The last row, with 10 bytes,
  // stays on the calling thread.
  const qint64 pool = BasesRede::kLimiteNaLinha + 1;
  QTest::newRow("pool, memory") << pool << true << "memória insuficiente para ler a resposta";
  // An exception that is not about memory has its own general message; the text it carries is not
  // shown.
  QTest::newRow("pool, other") << pool << false << "falha interna ao ler a resposta";
  QTest::newRow("in line, memory")
      << qint64(10) << true << "memória insuficiente para ler a resposta";
}

void TstSigefBase::workerThrows() {
  QFETCH(qint64, size);
  QFETCH(bool, memory);
  QFETCH(QString, error);
  QObject context;
  // Empty until the callback runs, which tells a result that never came from one that failed.
  std::optional<SigefBase::Result> got;
  std::optional<bool> flag;
  // The first function is the reading, which throws here, and the second receives the result. The
  // size chooses between the pool and the calling thread.
  BasesRede::depois<SigefBase::Result>(
      &context, size,
      [memory]() -> SigefBase::Result {
        if (memory) throw std::bad_alloc();
        throw std::runtime_error("x");
      },
      [&](SigefBase::Result r) { got = std::move(r); });
  // The same for a result that has no place for a message: a failed reading arrives as false.
  BasesRede::depois<bool>(
      &context, size, []() -> bool { throw std::bad_alloc(); }, [&](bool b) { flag = b; });
  // Lets the event loop run until both callbacks have come, since a result from the pool is
  // delivered through it.
  QTRY_VERIFY_WITH_TIMEOUT(got && flag, TimeScale::timeout(20000));
  QCOMPARE(got->ok, false);
  QCOMPARE(got->error, error);
  QCOMPARE(*flag, false);
}

void TstSigefBase::carAddress() {
  // The state is trimmed and put in lower case inside the layer name. The box is written as west,
  // south, east, north with eight decimals.
  QCOMPARE(CarBase::buildRequestUrl(" sp ", -47.5, -23.1, -47.4, -23.0),
           QStringLiteral(
               "https://geoserver.car.gov.br/geoserver/sicar/"
               "wfs?service=WFS&version=2.0.0&request=GetFeature"
               "&typeName=sicar:sicar_imoveis_sp&outputFormat=json&srsName=EPSG:4326&count=1000"
               "&bbox=-47.50000000,-23.10000000,-47.40000000,-23.00000000,EPSG:4326"));
  QCOMPARE(CarBase::buildRequestUrl("SP", 0, 0, 1, 1), CarBase::buildRequestUrl("sp", 0, 0, 1, 1));
  // The variable replaces the server, and the path in it stays before the service's own without a
  // double slash.
  qputenv("MARVENDO_CAR_WFS", "http://127.0.0.1:9/car/ok/");
  QVERIFY(
      CarBase::buildRequestUrl("mg", 0, 0, 1, 1)
          .startsWith(
              "http://127.0.0.1:9/car/ok/geoserver/sicar/"
              "wfs?service=WFS&version=2.0.0&request=GetFeature&typeName=sicar:sicar_imoveis_mg&"));
  // The variable belongs to the whole process, so it is removed for the tests that follow.
  qunsetenv("MARVENDO_CAR_WFS");
}

void TstSigefBase::themeQueryParts() {
  using SigefBase::naturezaFilter;
  // The theme's name decides the condition, whatever its case. A SIGEF theme naming neither kind
  // needs none and gives an empty text, while a theme that is not of SIGEF gives a hyphen to tell
  // the two apart.
  QCOMPARE(naturezaFilter("certificada_sigef_particular_sp"),
           QStringLiteral("natureza='Particular'"));
  QCOMPARE(naturezaFilter("Certificada_SIGEF_Publico_MG"),
           QStringLiteral("natureza<>'Particular'"));
  QCOMPARE(naturezaFilter("SIGEF_sp"), QString());
  QCOMPARE(naturezaFilter("acervo_fundiario_sp"), QStringLiteral("-"));
  SigefBase::setCacheDirectory(dir.filePath("cache"));
  const QPointF c(-47.5, -22.9);
  // The file name holds the corners of the box in thousandths of a degree without sign or point:
  // 47.549 becomes 47549. Boxes that round to the same corners share a file.
  QCOMPARE(
      SigefBase::areaCachePath("certificada_sigef_particular_sp", c, 5000),
      dir.filePath("cache/certificada_sigef_particular_sp__47549__22945__47451__22855.geojson"));
  // 5000 m over 111320 m per degree are about 0.0449 degree of latitude. The longitude is divided
  // by the cosine of 22.9 degrees, about 0.921, which gives 0.0488. These are the distances from
  // the centre in the address below.
  const SigefBase::interno::Retangulo r = SigefBase::interno::retanguloDaConsulta(c, 5000);
  QCOMPARE(
      SigefBase::buildGeoNodeRequestUrl("certificada_sigef_particular_sp", r.minLon, r.minLat,
                                        r.maxLon, r.maxLat),
      QStringLiteral(
          "https://geonode.incra.gov.br/geoserver/ows?service=WFS&version=2.0.0&request=GetFeature"
          "&typeNames=geonode%3Asigef_geo&outputFormat=application%2Fjson&srsName=EPSG%3A4674&"
          "count=5000"
          "&cql_filter=BBOX%28geometry%2C-47.54875844%2C-22.94491556%2C-47.45124156%2C-22.85508444%"
          "2C"
          "%27EPSG%3A4674%27%29%20AND%20natureza%3D%27Particular%27"));
  // A theme without a condition ends with the box; no empty AND may follow it.
  QVERIFY(
      SigefBase::buildGeoNodeRequestUrl("sigef_sp", 0, 0, 1, 1).endsWith("%27EPSG%3A4674%27%29"));
  // Near: a vertex exactly at the radius stays; a ring around the centre with its vertices
  // farther goes, as does an empty ring.
  const std::vector<SigefBase::Parcel> parcels{
      parcel("far", "", {{-1.5, -1.5}, {1.5, -1.5}, {1.5, 1.5}, {-1.5, 1.5}}),
      parcel("edge", "", {{5, 5}, {0, 1}, {5, 6}}), parcel("empty", "", {}),
      parcel("near", "", {{0.5, 0}, {0.6, 0}, {0.6, 0.1}})};
  QStringList kept;
  for (const auto& p : SigefBase::filterNearby(parcels, QPointF(0, 0), 111320)) kept << p.featureId;
  QCOMPARE(kept, (QStringList{"edge", "near"}));
}

// The area cache file: compact, keys in order, strings, the area only when positive; read
// back as written but for `art`; a cut answer keeps its count.
void TstSigefBase::areaCacheFile() {
  // This ring is left open and the second one is closed. Both must be written and read back as
  // they are.
  SigefBase::Parcel p = parcel("g.1", "P1", {{-47.1, -22.2}, {-47.2, -22.2}, {-47.2, -22.3}});
  p.name = p.nomeArea = "Sítio";
  p.dataSubmissao = "10/05/2023";
  p.areaHectares = 2.5;
  p.art = "A";
  // Without an identifier or a name: the empty texts are still written, and the name shown is
  // taken from the code when the file is read.
  SigefBase::Parcel q = parcel("", "", {{1, 2}, {3, 4}, {5, 6}, {1, 2}});
  q.codigoImovel = q.name = "950";
  SigefBase::Result r;
  r.ok = true;
  r.parcels = {p, q};
  // The total is larger than the number returned, which marks an answer cut by the service's
  // limit.
  r.totalMatched = 9000;
  r.returned = 5000;
  const QByteArray bytes = SigefBase::interno::areaCacheBytes(r);
  // The second feature has no area member, while its empty texts are there. The total is kept for
  // the cut answer, and the returned number is not written.
  QCOMPARE(
      bytes,
      QByteArray(
          R"({"features":[)"
          R"({"geometry":{"coordinates":[[[-47.1,-22.2],[-47.2,-22.2],[-47.2,-22.3]]],"type":"Polygon"},"id":"g.1",)"
          R"("properties":{"area_hectares":2.5,"codigo_imovel":"","data_aprovacao":"","data_registro":"",)"
          R"("data_submissao":"10/05/2023","municipio_id":"","natureza":"","nome_area":"Sítio","parcela_codigo":"P1",)"
          R"("registro_cns":"","registro_matricula":"","rt":"","situacao_informada":"","status":"","transcricao":""},"type":"Feature"},)"
          R"({"geometry":{"coordinates":[[[1,2],[3,4],[5,6],[1,2]]],"type":"Polygon"},"id":"",)"
          R"("properties":{"codigo_imovel":"950","data_aprovacao":"","data_registro":"","data_submissao":"",)"
          R"("municipio_id":"","natureza":"","nome_area":"","parcela_codigo":"","registro_cns":"","registro_matricula":"",)"
          R"("rt":"","situacao_informada":"","status":"","transcricao":""},"type":"Feature"}],)"
          R"("numberMatched":9000,"type":"FeatureCollection"})"));
  const SigefBase::Result back = SigefBase::parseGeoJson(bytes);
  // The field is not in the file, so it is cleared on the expected side.
  p.art.clear();
  SigefBase::Result want = r;
  // The result holds copies made before the change above, so the parcels are put in again.
  want.parcels = {p, q};
  // With no returned number in the file, the reader counts the features, which are 2 and not the
  // 5000 of the service.
  want.returned = 2;
  QCOMPARE(compact(resultJson(back)), compact(resultJson(want)));
  // The note is made from what the file gives back, so the warning survives a reading from the
  // cache.
  QCOMPARE(SigefBase::interno::notaDoLimite(back),
           QStringLiteral("só 2 de 9000 parcelas da área vieram do INCRA (limite por consulta)"));
  // Total and returned number are now equal. The answer is complete, and a total in the file would
  // wrongly mark it as cut.
  r.totalMatched = 5000;
  QVERIFY(!SigefBase::interno::areaCacheBytes(r).contains("numberMatched"));
}

// A core application is enough, as nothing is drawn, and it provides the event loop that the
// results from the pool need.
QTEST_GUILESS_MAIN(TstSigefBase)
#include "tst_sigefbase.moc"
