// Descriptor text of online layers: template rewriting, quadkeys, the shapes of
// the WMS, WMTS and tile descriptions, and gdalinfo opening them.
#include <QXmlStreamReader>
#include <QtTest>

#include "RasterTestUtil.h"
#include "raster/Gdal.h"

namespace {
// Text of the first element with that name (entities resolved).
QString field(const QString& xml, const QString& name) {
  // The reader stops at the first match in document order, so later elements with the same name go
  // unseen. IncludeChildElements lets a container element give its joined text instead of a read
  // error.
  QXmlStreamReader r(xml);
  while (!r.atEnd())
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name)
      return r.readElementText(QXmlStreamReader::IncludeChildElements);
  // A missing element has to differ from an empty one, which returns an empty string. The "1.1.1
  // no bbox order" row compares against this marker to prove an absence.
  return QStringLiteral("<none>");
}
bool wellFormed(const QString& xml) {
  // atEnd() also turns true on a parse error, so the loop ends on broken text too, and hasError()
  // tells the two endings apart.
  QXmlStreamReader r(xml);
  while (!r.atEnd()) r.readNext();
  return !r.hasError();
}
// kind is 0 for WMS, 1 for WMTS and 2 for tile addresses. The other fields keep the defaults that
// sourceJsonRoundTrip pins down, such as maxZoom 19.
OnlineSource source(int kind, const QString& url) {
  OnlineSource s;
  s.kind = kind;
  s.url = url;
  return s;
}
// The y of such a rectangle is its south edge and the height grows northwards, so the top here is
// 7395000 + 800 = 7395800.
const QRectF kArea(330000, 7395000, 1000, 800);  // zone 23 south
}  // namespace

// Qt runs each test slot once per row of the slot with the same name plus _data. The temporary
// folder is shared by the tests, so names used inside it must not clash unless a test overwrites
// them on purpose.
class TstOnlineDescriptor : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
 private slots:
  // When this first slot fails Qt runs none of the other tests, so missing GDAL tools show up as
  // one failure and not as many.
  void initTestCase() { QVERIFY(Gdal::available()); }
  void normalize_data();
  void normalize();
  void quadkeys();
  void wms_data();
  void wms();
  void wmsEscapesValues();
  void tiles_data();
  void tiles();
  void quadkeyFile();
  void refusals();
  void referenceSystemsChecked_data();
  void referenceSystemsChecked();
  void gdalinfoOpens_data();
  void gdalinfoOpens();
  void volunteerCourtesy();
  void sourceJsonRoundTrip();
};

void TstOnlineDescriptor::normalize_data() {
  QTest::addColumn<QString>("in");
  QTest::addColumn<QString>("url");
  QTest::addColumn<bool>("inverted");
  QTest::addColumn<bool>("quad");
  QTest::addColumn<QString>("error");
  // A null string compares equal to an empty one in Qt, so these rows ask for an untouched or
  // empty error text.
  const QString none;
  // The blanks around the pasted address must go, and {s} turns into "a" when nothing around it
  // asks for a number. The ${...} form is what GDAL fills in itself.
  QTest::newRow("subdomain a") << " https://{s}.tile.example.com/{z}/{x}/{y}.png "
                               << "https://a.tile.example.com/${z}/${x}/${y}.png" << false << false
                               << none;
  // Directly after "mt" the subdomain is a digit, so mt{s} gives mt1 and not mta.
  QTest::newRow("after mt") << "https://mt{s}.maps.example.com/vt?x={x}&y={y}&z={z}"
                            << "https://mt1.maps.example.com/vt?x=${x}&y=${y}&z=${z}" << false
                            << false << none;
  // Here the host name decides: {s} becomes 1 although no "mt" stands before it.
  QTest::newRow("google") << "https://{s}.google.example/{z}/{x}/{y}"
                          << "https://1.google.example/${z}/${x}/${y}" << false << false << none;
  // Three spellings meet in one address: percent-encoded braces, an encoded dollar before {x}, and
  // a ${y} that is already in GDAL's form. None may end up with two dollar signs.
  QTest::newRow("encoded braces") << "http://h/%7Bz%7D/%24{x}/${y}.png"
                                  << "http://h/${z}/${x}/${y}.png" << false << false << none;
  // Upper and lower case in the names make no difference: TileMatrix stands for z, tilecol for x
  // and TileRow for y.
  QTest::newRow("wmts names") << "http://h/{TileMatrix}/{tilecol}/{TileRow}"
                              << "http://h/${z}/${x}/${y}" << false << false << none;
  // {zoom} is another spelling of {z}, while {r} is dropped and leaves nothing behind in the
  // address.
  QTest::newRow("zoom") << "http://h/{zoom}/{x}/{y}{r}.png"
                        << "http://h/${z}/${x}/${y}.png" << false << false << none;
  // The minus sign leaves the address, so the flag is the one place that still says the rows count
  // from the bottom. Code that uses the url without the flag would fetch the wrong rows.
  QTest::newRow("inverted") << "http://h/{z}/{x}/{-y}.png"
                            << "http://h/${z}/${x}/${y}.png" << true << false << none;
  QTest::newRow("quadkey") << "http://h/t?k={QuadKey}"
                           << "http://h/t?k=${quadkey}" << false << true << none;
  QTest::newRow("q") << "http://h/a{q}.jpeg"
                     << "http://h/a${quadkey}.jpeg" << false << true << none;
  // A refusal returns an empty url with both flags false, besides the message.
  QTest::newRow("no scheme") << "h/{z}/{x}/{y}"
                             << "" << false << false
                             << "Cole o endereço completo, começando com https://";
  QTest::newRow("no y")
      << "http://h/{z}/{x}"
      << "" << false << false
      << "O endereço XYZ precisa ter {z}, {x} e {y} (ou {q} / {quadkey}). Copie o endereço de "
         "ladrilhos do provedor das imagens.";
  // Unknown placeholders are refused by name, and the message quotes {api_key}. Left in the
  // address, it would be sent to the server as it stands.
  QTest::newRow("key placeholder")
      << "http://h/{z}/{x}/{y}?key={api_key}"
      << "" << false << false
      << "O endereço tem {api_key}, que não dá para preencher. Troque pelo valor certo "
         "(por exemplo a sua chave de acesso).";
}

void TstOnlineDescriptor::normalize() {
  QFETCH(QString, in);
  QFETCH(QString, url);
  QFETCH(bool, inverted);
  QFETCH(bool, quad);
  QFETCH(QString, error);
  QString e;
  // The error text starts out empty, so the last comparison also proves that a successful call
  // writes no message.
  const Gdal::XyzUrl x = Gdal::normalizeXyzUrl(in, &e);
  QCOMPARE(x.url, url);
  QCOMPARE(x.invertedY, inverted);
  QCOMPARE(x.quadkey, quad);
  QCOMPARE(e, error);
}

void TstOnlineDescriptor::quadkeys() {
  // The arguments are zoom, column, row. Each digit is the column bit plus twice the row bit,
  // highest bit first: 3 is 011 and 5 is 101, giving 0+2, 1+0 and 1+2, hence "213".
  QCOMPARE(Gdal::quadkey(3, 3, 5), QString("213"));
  // Zoom 0 has no digits, so the key is empty whatever column and row are passed.
  QCOMPARE(Gdal::quadkey(0, 7, 7), QString());
  QCOMPARE(Gdal::quadkey(1, 1, 1), QString("3"));
}

void TstOnlineDescriptor::wms_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("crs");
  QTest::addColumn<QRectF>("area");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("value");
  // This area is 100 m wide and 50 m high in EPSG:31982, the system that wms() passes along. The
  // size and corner rows below are worked out from it.
  const QRectF a(700000, 7400000, 100, 50);
  QTest::newRow("1.3.0 crs") << "http://h/wms"
                             << "1.3.0"
                             << "EPSG:4674" << a << "CRS"
                             << "EPSG:4674";
  // WMS 1.3.0 takes the axis order from the reference system, and EPSG:4674 puts latitude first,
  // so GDAL has to be told to send y before x. Version 1.1.1 sends x first and needs no such
  // element.
  QTest::newRow("1.3.0 bbox order") << "http://h/wms"
                                    << "1.3.0"
                                    << "EPSG:4674" << a << "BBoxOrder"
                                    << "yxYX";
  QTest::newRow("1.1.1 srs") << "http://h/wms"
                             << "1.1.1"
                             << "EPSG:4674" << a << "SRS"
                             << "EPSG:4674";
  QTest::newRow("1.1.1 no bbox order") << "http://h/wms"
                                       << "1.1.1"
                                       << "EPSG:4674" << a << "BBoxOrder"
                                       << "<none>";
  // With no system chosen the request falls back to EPSG:4326, and with no version to 1.1.1, which
  // is why the element looked up here is SRS and not CRS.
  QTest::newRow("empty crs") << "http://h/wms"
                             << ""
                             << "" << a << "SRS"
                             << "EPSG:4326";
  QTest::newRow("empty version") << "http://h/wms"
                                 << ""
                                 << "" << a << "Version"
                                 << "1.1.1";
  // GDAL appends its request parameters straight to ServerUrl, so the address must end in a
  // separator: "?" when it has no query yet, "&" when it has one, and nothing more when one is
  // already there.
  QTest::newRow("query mark") << "http://h/wms"
                              << ""
                              << "EPSG:31982" << a << "ServerUrl"
                              << "http://h/wms?";
  QTest::newRow("ampersand") << "http://h/wms?map=x"
                             << ""
                             << "EPSG:31982" << a << "ServerUrl"
                             << "http://h/wms?map=x&";
  QTest::newRow("kept") << "http://h/wms?map=x&"
                        << ""
                        << "EPSG:31982" << a << "ServerUrl"
                        << "http://h/wms?map=x&";
  // 400 pixels over 100 m is 0.25 m a pixel. At that rate the next row's 10 m would give only 40
  // pixels, and the expected 256 shows the lower bound.
  QTest::newRow("100 m") << "http://h/wms"
                         << ""
                         << "EPSG:31982" << a << "SizeX"
                         << "400";
  QTest::newRow("10 m") << "http://h/wms"
                        << ""
                        << "EPSG:31982" << QRectF(700000, 7400000, 10, 10) << "SizeX"
                        << "256";
  // 5,000 km at 0.25 m would be 20,000,000 pixels, so the width stops at the upper bound of
  // 4194304, which is 2^22.
  QTest::newRow("huge") << "http://h/wms"
                        << ""
                        << "EPSG:31982" << QRectF(700000, 7400000, 5e6, 10) << "SizeX"
                        << "4194304";
  // 1000 m make 4000 pixels, and three halvings give 2000, 1000 and 500. A fourth would leave 250,
  // below the smallest width of 256.
  QTest::newRow("overviews") << "http://h/wms"
                             << ""
                             << "EPSG:31982" << QRectF(700000, 7400000, 1000, 10) << "OverviewCount"
                             << "3";
  // The upper edge is y plus height, 7400000 + 50, and not the y of the rectangle.
  QTest::newRow("corner") << "http://h/wms"
                          << ""
                          << "EPSG:31982" << a << "UpperLeftY"
                          << "7400050.0000000000";
}

void TstOnlineDescriptor::wms() {
  QFETCH(QString, url);
  QFETCH(QString, version);
  QFETCH(QString, crs);
  QFETCH(QRectF, area);
  QFETCH(QString, name);
  QFETCH(QString, value);
  OnlineSource s = source(0, url);
  s.version = version;
  s.crs = crs;
  s.layer = "camada";
  QString e;
  const QString d = Gdal::onlineDescriptor(s, area, 31982, {}, &e);
  QVERIFY2(!d.isEmpty(), qPrintable(e));
  // The descriptor must stay on one line, and the empty folder argument means that no Cache
  // element is written.
  QVERIFY(!d.contains('\n'));
  QVERIFY(!d.contains("<Cache>"));
  QCOMPARE(field(d, name), value);
}

void TstOnlineDescriptor::wmsEscapesValues() {
  // Address, layer, format and cache path all carry characters that XML reserves. field() resolves
  // the entities, so the comparisons show that every value checked comes back exactly as it went
  // in.
  OnlineSource s = source(0, "http://h/wms?a=1&b=\"2\"");
  s.layer = "rios&<lagos>";
  s.format = "image/png\"";
  const QString d = Gdal::onlineDescriptor(s, kArea, 31983, dir.filePath("c&d"), nullptr);
  QVERIFY(wellFormed(d));
  QCOMPARE(field(d, "Layers"), QString("rios&<lagos>"));
  QCOMPARE(field(d, "ServerUrl"), QString("http://h/wms?a=1&b=\"2\"&"));
  QCOMPARE(field(d, "Path"), dir.filePath("c&d"));
  // The WMTS branch builds its own XML, so its escaping is tried separately. Its address comes
  // back unchanged, without the separator that a WMS address gets.
  OnlineSource t = source(1, "http://h/caps.xml?x=<1>");
  t.layer = "a\"b";
  t.tileMatrixSet = "g&m";
  const QString w = Gdal::onlineDescriptor(t, kArea, 31983, {}, nullptr);
  QVERIFY(wellFormed(w));
  QCOMPARE(field(w, "TileMatrixSet"), QString("g&m"));
  QCOMPARE(field(w, "GetCapabilitiesUrl"), QString("http://h/caps.xml?x=<1>"));
}

void TstOnlineDescriptor::tiles_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<int>("maxZoom");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("value");
  // Zoom 25 is asked for and 22 is written, the deepest level for plain tile addresses.
  QTest::newRow("level limited") << "http://h/{z}/{x}/{y}.png" << 25 << "TileLevel"
                                 << "22";
  // A zoom 10 tile is 40075 km / 1024, about 39 km wide, so the 1 km area fits in a single tile of
  // 256 pixels.
  QTest::newRow("one tile") << "http://h/{z}/{x}/{y}.png" << 10 << "SizeX"
                            << "256";
  QTest::newRow("top origin") << "http://h/{z}/{x}/{y}.png" << 10 << "YOrigin"
                              << "top";
  QTest::newRow("inverted origin") << "http://h/{z}/{x}/{-y}.png" << 10 << "YOrigin"
                                   << "bottom";
  // Row 580 from the top is 1023 - 580 = 443 from the bottom, and the element holds that number
  // with a minus sign.
  QTest::newRow("inverted row") << "http://h/{z}/{x}/{-y}.png" << 10 << "TileY"
                                << "-443";  // 581 - 2^10
  QTest::newRow("row") << "http://h/{z}/{x}/{y}.png" << 10 << "TileY"
                       << "580";  // slippy-map row of 23.5° S
  // (180 - 46.6) / 360 * 1024 is 379.4, and the whole part is the column.
  QTest::newRow("column") << "http://h/{z}/{x}/{y}.png" << 10 << "TileX"
                          << "379";  // column of 46.6° W
  QTest::newRow("projection") << "http://h/{z}/{x}/{y}.png" << 10 << "Projection"
                              << "EPSG:3857";
  // With these answers GDAL takes a tile as empty instead of failing the read, which matters where
  // a provider has no images.
  QTest::newRow("zero blocks") << "http://h/{z}/{x}/{y}.png" << 10 << "ZeroBlockHttpCodes"
                               << "204,404";
  QTest::newRow("connections") << "http://h/{z}/{x}/{y}.png" << 10 << "MaxConnections"
                               << "8";
}

void TstOnlineDescriptor::tiles() {
  QFETCH(QString, url);
  QFETCH(int, maxZoom);
  QFETCH(QString, name);
  QFETCH(QString, value);
  OnlineSource s = source(2, url);
  s.maxZoom = maxZoom;
  QString e;
  const QString d = Gdal::onlineDescriptor(s, kArea, 31983, {}, &e);
  QVERIFY2(!d.isEmpty(), qPrintable(e));
  QCOMPARE(field(d, name), value);
}

void TstOnlineDescriptor::quadkeyFile() {
  // Quadkey addresses take another path: the returned text is a VRT that names a second file, and
  // that file holds the actual tile description.
  OnlineSource s = source(2, "http://127.0.0.1:9/a{q}.jpeg");
  s.maxZoom = 22;
  QString e;
  const QString d = Gdal::onlineDescriptor(s, kArea, 31983, {}, &e);
  QVERIFY2(d.startsWith("<VRTDataset"), qPrintable(e));
  const QString file = field(d, "SourceFilename");
  // No cache folder given: the tile description goes to the user's own cache.
  QVERIFY2(file.startsWith(Gdal::tileCacheFolder() + "/quadkey_"), qPrintable(file));
  // Catches what the check above would let by: a cache folder that is the shared temporary folder
  // itself.
  QVERIFY(!file.startsWith(QDir::tempPath() + "/quadkey_"));
  QFile f(file);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QString inner = QString::fromUtf8(f.readAll());
  // Quadkey layers stop at level 21, one below the plain tile limit, so the 22 asked for is
  // lowered.
  QCOMPARE(field(inner, "TileLevel"), QString("21"));
  QCOMPARE(field(inner, "ServerUrl"), QString("http://127.0.0.1:9/a${quadkey}.jpeg"));
  // field() returns the first ColorInterp in the text, so no element before it may name another
  // colour.
  QCOMPARE(field(d, "ColorInterp"), QString("Alpha"));
  // The reader accepts it.
  QVERIFY(!Gdal::safeDescriptor(d).isEmpty());

  // At zoom 21 a tile is about 19 m wide at the equator, so an area 900 km across would span some
  // 47,000 tiles each way. The call refuses it and says how to get out of it.
  s.maxZoom = 21;
  QCOMPARE(Gdal::onlineDescriptor(s, QRectF(0, 7000000, 900000, 900000), 31983, {}, &e), QString());
  QCOMPARE(e, QString("Área grande demais para esse zoom — diminua o zoom máximo."));
  // A plain file stands where the parent folder would have to be, so "blocker/sub" cannot be
  // created and the tile description has nowhere to go.
  QFile blocker(dir.filePath("blocker"));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QCOMPARE(Gdal::onlineDescriptor(s, kArea, 31983, dir.filePath("blocker/sub"), &e), QString());
  QCOMPARE(e, QString("Não consegui gravar o arquivo de ladrilhos na pasta de cache: pasta "
                      "inexistente"));
}

void TstOnlineDescriptor::refusals() {
  QString e;
  // A width of zero is enough to refuse the area, and so is a reference system code of 0 in the
  // next call. The same message serves both.
  QCOMPARE(Gdal::onlineDescriptor(source(0, "http://h/"), QRectF(0, 0, 0, 10), 31983, {}, &e),
           QString());
  QCOMPARE(e, QString("Área do desenho inválida."));
  QCOMPARE(Gdal::onlineDescriptor(source(0, "http://h/"), kArea, 0, {}, &e), QString());
  QCOMPARE(e, QString("Área do desenho inválida."));
  // This address also lacks {x} and {y}, so the expected text shows that the scheme is checked
  // before the placeholders.
  QCOMPARE(Gdal::onlineDescriptor(source(2, "ftp://h/{z}"), kArea, 31983, {}, &e), QString());
  QCOMPARE(e, QString("Cole o endereço completo, começando com https://"));
}

void TstOnlineDescriptor::referenceSystemsChecked_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("version");
  QTest::newRow("wms 1.1.1") << 0 << "http://127.0.0.1:9/wms"
                             << "1.1.1";
  QTest::newRow("wms 1.3.0") << 0 << "http://127.0.0.1:9/wms"
                             << "1.3.0";
  QTest::newRow("tiles") << 2 << "http://127.0.0.1:9/{z}/{x}/{y}.png"
                         << "";
  QTest::newRow("quadkey") << 2 << "http://127.0.0.1:9/{q}.png"
                           << "";
}

void TstOnlineDescriptor::referenceSystemsChecked() {
  // Our own descriptors pass; the same text with a reference system that is not an
  // EPSG code (GDAL could take it as a file to read) is refused.
  QFETCH(int, kind);
  QFETCH(QString, url);
  QFETCH(QString, version);
  OnlineSource s = source(kind, url);
  s.layer = "camada";
  s.version = version;
  s.crs = "EPSG:31983";
  s.maxZoom = 16;
  const QString d = Gdal::onlineDescriptor(s, kArea, 31983, dir.filePath("cache"), nullptr);
  QVERIFY(!d.isEmpty());
  QVERIFY(!Gdal::safeDescriptor(d).isEmpty());
  // WMS asks in the system set on the source, while tile layers are described in EPSG:3857
  // whatever crs says.
  const QString epsg = kind == 0 ? "EPSG:31983" : "EPSG:3857";
  // Without a match the replacement below would change nothing, and the refusal would be tested on
  // an unaltered text.
  QVERIFY(d.contains(epsg));
  QString e;
  QCOMPARE(Gdal::safeDescriptor(QString(d).replace(epsg, "/etc/passwd"), &e), QString());
  QVERIFY(!e.isEmpty());
  if (kind == 2 && url.contains("{q}")) {
    // The tile description file that the quadkey text names is checked too.
    const QString file = field(d, "SourceFilename");
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray inner = f.readAll();
    // The file is closed and then rewritten in place, with d itself left as it was. Only the
    // content of the named file can cause the refusal that follows.
    f.close();
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(inner).replace("EPSG:3857", "/etc/passwd"));
    f.close();
    QCOMPARE(Gdal::safeDescriptor(d), QString());
  }
}

void TstOnlineDescriptor::gdalinfoOpens_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("expect");
  QTest::newRow("wms") << 0 << "http://127.0.0.1:9/wms"
                       << "Driver: WMS";
  QTest::newRow("tiles") << 2 << "http://127.0.0.1:9/{z}/{x}/{y}.png"
                         << "Driver: WMS";
  // The quadkey text is a VRT around the tile description, so gdalinfo reports the outer driver.
  QTest::newRow("quadkey") << 2 << "http://127.0.0.1:9/{q}.png"
                           << "Driver: VRT";
}

void TstOnlineDescriptor::gdalinfoOpens() {
  QFETCH(int, kind);
  QFETCH(QString, url);
  QFETCH(QString, expect);
  OnlineSource s = source(kind, url);
  s.layer = "camada";
  s.maxZoom = 16;
  const QString d = Gdal::onlineDescriptor(s, kArea, 31983, dir.filePath("cache"), nullptr);
  QVERIFY(!d.isEmpty());
  const QString file = dir.filePath("desc.xml");
  // Each row reuses this file name, so the text of the row before has to be truncated away.
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(d.toUtf8());
  f.close();
  // Opening has to work from the descriptor alone. The one second limit keeps gdalinfo from
  // hanging on an address that does not answer.
  const auto r = RunTool::run("gdalinfo", {"--config", "GDAL_HTTP_TIMEOUT", "1", file});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  QVERIFY2(r.out.contains(expect.toUtf8()), r.out.constData());
  QVERIFY(r.out.contains("Band 4"));
}

void TstOnlineDescriptor::volunteerCourtesy() {
  // Volunteer-run tile servers get two connections and a user agent of their own, other hosts get
  // eight and a browser-like one. A text without a host counts as an ordinary server.
  const QUrl osm("https://tile.openstreetmap.org/1/0/0.png");
  QVERIFY(Gdal::servidorVoluntario(osm));
  QCOMPARE(Gdal::conexoesPara(osm), 2);
  QVERIFY(Gdal::userAgentPara(osm).startsWith("Marvendo/"));
  QVERIFY(!Gdal::servidorVoluntario(QUrl("https://imagens.example.com/")));
  QVERIFY(!Gdal::servidorVoluntario(QUrl("not a url")));
  QCOMPARE(Gdal::conexoesPara(QUrl("https://imagens.example.com/")), 8);
  QVERIFY(Gdal::userAgentPara(QUrl("https://imagens.example.com/")).startsWith("Mozilla/5.0"));
  // {s} becomes "a", so the rule must also match a subdomain, and both values must reach the
  // descriptor that GDAL reads.
  OnlineSource s = source(2, "https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png");
  const QString d = Gdal::onlineDescriptor(s, kArea, 31983, {}, nullptr);
  QCOMPARE(field(d, "MaxConnections"), QString("2"));
  QVERIFY(field(d, "UserAgent").startsWith("Marvendo/"));
}

void TstOnlineDescriptor::sourceJsonRoundTrip() {
  // The defaults are part of the contract, since source() and other tests set only the fields they
  // need.
  OnlineSource s;
  QCOMPARE(s.kind, 0);
  QCOMPARE(s.maxZoom, 19);
  QVERIFY(s.transparent);
  // Every field gets a value other than its default, and the text fields all differ from each
  // other, so a field left out or swapped in the JSON breaks the comparison.
  s.kind = 1;
  s.url = "u";
  s.layer = "l";
  s.title = "t";
  s.version = "v";
  s.crs = "c";
  s.format = "f";
  s.tileMatrixSet = "m";
  s.maxZoom = 7;
  s.transparent = false;
  QVERIFY(OnlineSource::fromJson(s.toJson()) == s);
  // Missing keys fall back to the defaults, so an empty object reads as a fresh source.
  QVERIFY(OnlineSource::fromJson(QJsonObject()) == OnlineSource());
}

QTEST_GUILESS_MAIN(TstOnlineDescriptor)
#include "tst_online_descriptor.moc"
