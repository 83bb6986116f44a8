// The SIGEF parcel sources without the network: a parcel's addresses on the SIGEF site, the
// service addresses and the transport rule, and the GeoJSON and GML readers beside ogr over
// files written by ogr2ogr.
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

#include "base/MrvdFile.h"
#include "sigef/BasesRede.h"
#include "sigef/SigefBase.h"
#include "tests/sigef/BasesTestUtil.h"

using BasesTest::compact;
using BasesTest::parcelJson;
using BasesTest::resultJson;

namespace {

QJsonObject json(const QByteArray& text) {
  QJsonParseError e{};
  const QJsonObject o = QJsonDocument::fromJson(text, &e).object();
  if (e.error != QJsonParseError::NoError)
    qWarning("JSON do caso: %s", qPrintable(e.errorString()));
  return o;
}

// A FeatureCollection of the given features, with extra top-level members.
QByteArray collection(const QByteArray& features, const QByteArray& extra = {}) {
  return R"({"type":"FeatureCollection","features":[)" + features + "]" + extra + "}";
}

QByteArray square(const QByteArray& props, const QByteArray& id = {}) {
  return R"({"type":"Feature",)" + (id.isEmpty() ? QByteArray() : R"("id":)" + id + ",") +
         R"("properties":{)" + props +
         R"(},"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}})";
}

const QByteArray kRing = "[[0,0],[1,0],[1,1],[0,0]]";

}  // namespace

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
  void divisionTexts_data();
  void divisionTexts();
  void divisionTextsBesideShapely();
};

void TstSigefBase::initTestCase() {
  QVERIFY(dir.isValid());
  // Dates are read in local time: three hours behind UTC here.
  qputenv("TZ", "<-03>3");
  tzset();
  qunsetenv("MARVENDO_SIGEF_SITE");
  qunsetenv("MARVENDO_GEONODE_OWS");
  MrvdFile::settings()->remove(QStringLiteral("Bases"));
}

void TstSigefBase::addresses_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("uuid");  // the detail page's id, empty when refused
  QTest::addColumn<QString>("extracted");
  const QString u = QStringLiteral("1b3c5d7e-9fA1-4b2c-8d3e-0f1a2b3c4d5E");
  QTest::newRow("bare, blanks around") << "  " + u + " \t" << u << u.toLower();
  QTest::newRow("feature id") << "sigef_geo." + u << u << u.toLower();
  QTest::newRow("dotted, blanks after the dot") << "a.b. " + u << u << u.toLower();
  QTest::newRow("followed by text") << u + "x" << QString() << u.toLower();
  QTest::newRow("in an address") << "https://sigef.incra.gov.br/geo/parcela/detalhe/" + u + "/"
                                 << QString() << u.toLower();
  QTest::newRow("in a file name") << "Parcela_" + u + "_memorial.pdf" << QString() << u.toLower();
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
  QStringList csv;
  if (!uuid.isEmpty())
    for (const char* kind : {"parcela", "vertice", "limite"})
      csv << site + "/geo/exportar/" + kind + "/csv/" + uuid + "/";
  QCOMPARE(SigefBase::buildSigefCsvExportUrls(input), csv);
  QCOMPARE(SigefBase::extractSigefUuid(input), extracted);
}

void TstSigefBase::serviceAddresses() {
  const QString u = QStringLiteral("1b3c5d7e-9fa1-4b2c-8d3e-0f1a2b3c4d5e");
  QCOMPARE(SigefBase::kGeoNodeOws(), QStringLiteral("https://geonode.incra.gov.br/geoserver/ows"));
  QCOMPARE(SigefBase::kGeoNodeLayer, QStringLiteral("geonode:sigef_geo"));
  // The shared setting, then the environment over it; the paths stay.
  MrvdFile::settings()->setValue("Bases/sigefSite", " https://sigef.exemplo.br/ ");
  MrvdFile::settings()->setValue("Bases/geonodeOws", "https://geo.exemplo.br/proxy");
  QCOMPARE(SigefBase::buildSigefDetailUrl(u),
           "https://sigef.exemplo.br/geo/parcela/detalhe/" + u + "/");
  QCOMPARE(SigefBase::kGeoNodeOws(), QStringLiteral("https://geo.exemplo.br/proxy/geoserver/ows"));
  qputenv("MARVENDO_SIGEF_SITE", "http://127.0.0.1:8080");
  qputenv("MARVENDO_GEONODE_OWS", "http://127.0.0.1:8081/modo");
  QCOMPARE(SigefBase::buildSigefDetailUrl(u),
           "http://127.0.0.1:8080/geo/parcela/detalhe/" + u + "/");
  QCOMPARE(SigefBase::kGeoNodeOws(), QStringLiteral("http://127.0.0.1:8081/modo/geoserver/ows"));
  qunsetenv("MARVENDO_SIGEF_SITE");
  qunsetenv("MARVENDO_GEONODE_OWS");
  MrvdFile::settings()->remove(QStringLiteral("Bases"));
  // The bases folder: the per-user data folder until set.
  QVERIFY(SigefBase::cacheDirectory().endsWith(QLatin1String("/bases")));
  SigefBase::setCacheDirectory(dir.filePath("b"));
  QCOMPARE(SigefBase::cacheDirectory(), dir.filePath("b"));
  QVERIFY(!QFileInfo::exists(dir.filePath("b")));
}

void TstSigefBase::transportRule_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("https") << "https://geonode.incra.gov.br/geoserver/ows" << true;
  QTest::newRow("HTTPS upper") << "HTTPS://exemplo.br/x" << true;
  QTest::newRow("http outside") << "http://geonode.incra.gov.br/geoserver/ows" << false;
  QTest::newRow("http loopback") << "http://127.0.0.1:8080/x" << true;
  QTest::newRow("http loopback net") << "http://127.8.9.10/x" << true;
  QTest::newRow("http localhost") << "http://localhost:1/x" << true;
  QTest::newRow("http ipv6 loopback") << "http://[::1]:8080/x" << true;
  QTest::newRow("http look-alike") << "http://127.0.0.1.exemplo.br/x" << false;
  QTest::newRow("ftp") << "ftp://127.0.0.1/x" << false;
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
  const QByteArray fail =
      R"({"ok":false,"boxCount":0,"source":"","totalMatched":-1,"returned":-1,"parcels":[],"error":")";
  QTest::newRow("no features")
      << collection("")
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":-1,"returned":0,"parcels":[]})");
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
  QTest::newRow("not a collection") << QByteArray(R"({"type":"Feature","features":[]})")
                                    << fail + "resposta do GeoNode do INCRA sem feições\"}";
  QTest::newRow("type not a string")
      << QByteArray(R"({"type":1})") << fail + "resposta do GeoNode do INCRA sem feições\"}";
  QTest::newRow("numberMatched unknown, totalFeatures")
      << collection(square(R"("nome_area":"A")", R"("f.1")"),
                    R"(,"numberMatched":"unknown","totalFeatures":7)")
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":7,"returned":1,"parcels":[{"name":"A","nomeArea":"A","featureId":"f.1","ring":)" +
             kRing + "}]}");
  QTest::newRow("numberMatched, numberReturned not a number")
      << collection(square(R"("codigo_imovel":"77")", "12"),
                    R"(,"numberMatched":9,"totalFeatures":7,"numberReturned":"x")")
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":9,"returned":0,"parcels":[{"name":"77","codigoImovel":"77","ring":)" +
             kRing + "}]}");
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
  QCOMPARE(compact(resultJson(SigefBase::parseGeoJson(bytes))), compact(json(expected)));
}

void TstSigefBase::geoJsonValues_data() {
  QTest::addColumn<QByteArray>("props");
  QTest::addColumn<QByteArray>("expected");  // the parcel's fields besides its ring
  QTest::newRow("whole number") << QByteArray(R"("parcela_codigo":1234)")
                                << QByteArray(R"({"parcelaCodigo":"1234"})");
  QTest::newRow("fraction") << QByteArray(R"("parcela_codigo":12.34567)")
                            << QByteArray(R"({"parcelaCodigo":"12.3457"})");
  QTest::newRow("1e15") << QByteArray(R"("parcela_codigo":1e15)")
                        << QByteArray(R"({"parcelaCodigo":"1000000000000000.0000"})");
  QTest::newRow("below 1e15") << QByteArray(R"("parcela_codigo":-999999999999999)")
                              << QByteArray(R"({"parcelaCodigo":"-999999999999999"})");
  QTest::newRow("half") << QByteArray(R"("parcela_codigo":-0.5)")
                        << QByteArray(R"({"parcelaCodigo":"-0.5000"})");
  QTest::newRow("bool, null, array, object")
      << QByteArray(R"("parcela_codigo":true,"rt":null,"status":[1],"natureza":{"a":1})")
      << QByteArray("{}");
  QTest::newRow("trimmed") << QByteArray(R"("rt":"  Ana Souza \t")")
                           << QByteArray(R"({"rt":"Ana Souza"})");
  QTest::newRow("area as text") << QByteArray(R"("area_hectares":"12,5")") << QByteArray("{}");
  QTest::newRow("area as number") << QByteArray(R"("area_hectares":12.5)")
                                  << QByteArray(R"({"areaHectares":12.5})");
  QTest::newRow("date-time with zone")
      << QByteArray(R"("data_submissao":"2023-05-10T14:00:00-03:00")")
      << QByteArray(R"({"dataSubmissao":"10/05/2023"})");
  QTest::newRow("UTC, the day before here")
      << QByteArray(R"("data_aprovacao":"2023-05-10T01:30:00Z")")
      << QByteArray(R"({"dataAprovacao":"09/05/2023"})");
  QTest::newRow("milliseconds") << QByteArray(R"("data_registro":"2023-05-10T23:30:00.250-03:00")")
                                << QByteArray(R"({"dataRegistro":"10/05/2023"})");
  QTest::newRow("blank separator") << QByteArray(R"("data_submissao":"2023-05-10 14:00:00")")
                                   << QByteArray(R"({"dataSubmissao":"10/05/2023"})");
  QTest::newRow("date and more") << QByteArray(R"("data_submissao":"2023-05-10 às 14h")")
                                 << QByteArray(R"({"dataSubmissao":"10/05/2023"})");
  QTest::newRow("already Brazilian") << QByteArray(R"("data_submissao":"10/05/2023")")
                                     << QByteArray(R"({"dataSubmissao":"10/05/2023"})");
  QTest::newRow("not a date") << QByteArray(R"("data_submissao":"ontem")")
                              << QByteArray(R"({"dataSubmissao":"ontem"})");
  QTest::newRow("number as date") << QByteArray(R"("data_submissao":20230510)")
                                  << QByteArray(R"({"dataSubmissao":"20230510"})");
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
  QCOMPARE(int(r.parcels.size()), 1);
  QJsonObject want = json(expected);
  want.insert("ring", QJsonDocument::fromJson(kRing).array());
  QCOMPARE(compact(parcelJson(r.parcels[0])), compact(want));
}

void TstSigefBase::gml_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("expected");
  const QByteArray head =
      R"(<wfs:FeatureCollection xmlns:wfs="http://www.opengis.net/wfs" xmlns:gml="http://www.opengis.net/gml" xmlns:g="urn:g">)";
  const QByteArray ring4 = "<gml:coordinates>0,0 1,0 1,1 0,0</gml:coordinates>";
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
  QTest::newRow("tuples, rings outside members, GML 3.2 id")
      << QByteArray(
             R"(<c xmlns:gml="http://www.opengis.net/gml/3.2"><gml:coordinates>1,2 a,b 3,4,9 5,6 8 ,7</gml:coordinates>)"
             R"(<gml:coordinates>1,1 2,2</gml:coordinates><gml:featureMember><f gml:id="g.3"><gml:coordinates>0,0 1,1</gml:coordinates>)"
             R"(</f></gml:featureMember><gml:featureMember><f gml:id="g.4"><gml:posList>0 0 1 0 1 1</gml:posList></f></gml:featureMember></c>)")
      << QByteArray(
             R"({"ok":true,"error":"","boxCount":0,"source":"","totalMatched":-1,"returned":-1,"parcels":[{"ring":[[1,2],[3,4],[5,6]]}]})");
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
  QVERIFY(BasesTest::makeSource(source, true));
  const QString out = dir.filePath("page." + format);
  QFile::remove(out);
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
  QVERIFY(r.parcels.size() > 250);  // the MultiPolygons' pieces
  const bool gml = format == "gml";
  for (int i = 0; i < want.size(); ++i) {
    const QJsonObject w = want[i].toObject();
    const SigefBase::Parcel& p = r.parcels[std::size_t(i)];
    QJsonObject expected;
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
    for (int k = 0; k < ring.size(); ++k) {
      QVERIFY(std::abs(p.ring[std::size_t(k)].x() - ring[k].toArray()[0].toDouble()) <= 1e-9);
      QVERIFY(std::abs(p.ring[std::size_t(k)].y() - ring[k].toArray()[1].toDouble()) <= 1e-9);
    }
    got.remove("ring");
    QCOMPARE(compact(got), compact(expected));
  }
}

using Ring = std::vector<QPointF>;

void TstSigefBase::divisionTexts_data() {
  QTest::addColumn<Ring>("ring");
  QTest::addColumn<Ring>("perimeter");
  QTest::addColumn<QString>("expected");  // "x,y angle run" per text
  const Ring below{{0, -100}, {100, -100}, {100, 0}, {0, 0}};
  const Ring square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  QTest::newRow("horizontal side") << square << below << "50,3.78 0 100";
  QTest::newRow("closed ring") << Ring{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}} << below
                               << "50,3.78 0 100";
  QTest::newRow("side walked leftwards")
      << Ring{{0, 0}, {0, 100}, {100, 100}, {100, 0}} << below << "50,3.78 0 100";
  QTest::newRow("vertical side") << square << Ring{{-100, 0}, {0, 0}, {0, 100}, {-100, 100}}
                                 << "3.78,50 90 100";
  QTest::newRow("touching only at the ends")
      << square << Ring{{0, 0}, {50, -40}, {100, 0}, {50, -200}} << "";
  QTest::newRow("short edge splits the run")
      << Ring{{0, 0}, {49.8, 0}, {50.2, 0}, {100, 0}, {100, 100}, {0, 100}} << below
      << "75.1,3.78 0 49.8 | 24.9,3.78 0 49.8";
  QTest::newRow("run across the first point")
      << Ring{{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}} << below << "25,3.78 0 100";
  QTest::newRow("identical") << below << below << "";
  QTest::newRow("two-point perimeter") << square << Ring{{0, 0}, {100, 0}} << "50,3.78 0 100";
  QTest::newRow("one-point perimeter") << square << Ring{{0, 0}} << "";
  QTest::newRow("two-point ring") << Ring{{0, 0}, {100, 0}} << below << "";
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
  for (const SigefBase::DivisionText& t : SigefBase::textosNasDivisas(ring, perimeter, 3.78, 2))
    got << QString("%1,%2 %3 %4")
               .arg(t.position.x(), 0, 'g', 12)
               .arg(t.position.y(), 0, 'g', 12)
               .arg(t.angle, 0, 'g', 12)
               .arg(t.runLength, 0, 'g', 12);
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
    QCOMPARE(lines.size(), 1);
    const SigefBase::DivisionText& t = texts[0];
    QVERIFY(std::abs(t.runLength - lines[0]["length"].toDouble()) <= 1e-9);
    QVERIFY(poly.containsPoint(t.position, Qt::OddEvenFill));
    double nearest = 1e300;
    const QJsonArray coords = lines[0]["coords"].toArray();
    for (int i = 0; i + 1 < coords.size(); ++i) {
      const QPointF a(coords[i][0].toDouble(), coords[i][1].toDouble());
      const QPointF b(coords[i + 1][0].toDouble(), coords[i + 1][1].toDouble());
      const QPointF d = b - a;
      const double u =
          std::clamp(QPointF::dotProduct(t.position - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
      const QPointF q = t.position - (a + u * d);
      nearest = std::min(nearest, std::hypot(q.x(), q.y()));
    }
    QVERIFY2(std::abs(nearest - 3.78) <= 1e-9, qPrintable(QString::number(nearest, 'g', 17)));
  }
}

QTEST_GUILESS_MAIN(TstSigefBase)
#include "tst_sigefbase.moc"
