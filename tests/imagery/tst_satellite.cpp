// The satellite scene catalogue: search addresses, pages of STAC answers read into scenes,
// coverage of the searched area against shapely, the scenes shown, tile addresses, titles.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtTest>

#include "imagery/Satellite.h"
#include "tests/common/RunTool.h"

namespace {

// Builds a compact STAC answer. Without links the array stays empty, so parse finds no next page.
QByteArray page(const QJsonArray& features, const QJsonArray& links = {}) {
  return QJsonDocument(
             QJsonObject{{"type", "FeatureCollection"}, {"features", features}, {"links", links}})
      .toJson(QJsonDocument::Compact);
}

// Writes the points as [x, y] pairs, longitude first as GeoJSON has it. An open polygon stays
// open: no closing point is added.
QJsonArray ring(const QPolygonF& p) {
  QJsonArray r;
  for (const QPointF& q : p) r.append(QJsonArray{q.x(), q.y()});
  return r;
}

QJsonObject polygonGeometry(const QPolygonF& p) {
  // The ring is wrapped in QJsonValue so that it stays nested. Brace initialisation from a lone
  // QJsonArray may copy it instead, and the coordinates would lose one level.
  return QJsonObject{{"type", "Polygon"}, {"coordinates", QJsonArray{QJsonValue(ring(p))}}};
}

// Returns a closed ring of five points, the first repeated at the end, so a parsed footprint can
// be compared with it point by point.
QPolygonF box(double x0, double y0, double x1, double y1) {
  return QPolygonF(QList<QPointF>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

QJsonObject feature(const QString& id, const QJsonObject& props, const QJsonObject& assets,
                    const QJsonObject& geometry) {
  return QJsonObject{{"type", "Feature"},
                     {"id", id},
                     {"properties", props},
                     {"assets", assets},
                     {"geometry", geometry}};
}

// One colour asset, enough for parse to keep a scene; a feature with no such asset is dropped, as
// assetsAndFootprints shows.
const QJsonObject kTci{{"visual", QJsonObject{{"href", "https://dados.example/cena_TCI.tif"}}}};
// The searched area in degrees, 0.1 by 0.1, with x as longitude and y as latitude.
const QPolygonF kArea = box(-47.1, -23.6, -47.0, -23.5);

}  // namespace

class TstSatellite : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this before every test function and data row, so the other base that
  // searchAddress sets midway does not reach the tests after it.
  void init() {
    qputenv("MARVENDO_STAC_BASE", "http://127.0.0.1:9/bdc/stac/v1");
    qputenv("MARVENDO_TMS_BASE", "http://127.0.0.1:9/tms/");
  }
  void catalogue();
  void searchAddress();
  void answers_data();
  void answers();
  void assetsAndFootprints();
  void paging_data();
  void paging();
  void coverageAsShapely();
  void selection();
  void tileAndTitle();
};

// Flattens every catalogue entry into one line of text, so a changed field, order or count shows
// up as a readable difference. The flag for availability prints as 1 or 0.
void TstSatellite::catalogue() {
  QStringList rows;
  for (const Satellite::Info& i : Satellite::catalog())
    rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                .arg(i.id)
                .arg(i.name, i.collection)
                .arg(i.resolution)
                .arg(i.maxZoom)
                .arg(i.available)
                .arg(i.description);
  QCOMPARE(rows,
           (QStringList{
               "0|CBERS-4A (INPE)|CB4A-WPM-PCA-FUSED-1|2|18|1|vê cerca, estrada e talhão · a cada "
               "31 dias",
               "1|Sentinel-2|S2_L2A-1|10|16|1|a cada 5 dias · bom pra ver mudança",
               "2|Landsat||30|15|0|histórico desde 1984 · marco de 22/07/2008 (próxima etapa)",
               "3|Amazonia-1 (INPE)||64|13|0|visão regional (próxima etapa)",
               "4|Sentinel-1 — radar||10|16|0|enxerga através da nuvem, não é foto (próxima etapa)",
           }));
  // An id outside the catalogue falls back to the first entry instead of failing.
  QCOMPARE(Satellite::info(Satellite::Id(42)).name, QStringLiteral("CBERS-4A (INPE)"));
}

void TstSatellite::searchAddress() {
  // QRectF takes a corner, a width and a height: -47.1 with width 0.1 gives the east edge -47.0,
  // and -23.6 with height 0.1 the north edge -23.5.
  const QUrl u = Satellite::searchUrl(Satellite::Sentinel2, QRectF(-47.1, -23.6, 0.1, 0.1),
                                      QDate(2026, 3, 1), QDate(2026, 3, 31), 50);
  QCOMPARE(u.adjusted(QUrl::RemoveQuery).toString(),
           QStringLiteral("http://127.0.0.1:9/bdc/stac/v1/search"));
  // Comparing the decoded pairs as a list fixes their order and number, while leaving open which
  // characters the address escapes. The last day counts in full, up to 23:59:59.
  const QList<QPair<QString, QString>> items = QUrlQuery(u).queryItems(QUrl::FullyDecoded);
  QCOMPARE(items, (QList<QPair<QString, QString>>{
                      {"collections", "S2_L2A-1"},
                      {"bbox", "-47.100000,-23.600000,-47.000000,-23.500000"},
                      {"datetime", "2026-03-01T00:00:00Z/2026-03-31T23:59:59Z"},
                      {"limit", "50"}}));
  // The base is used as given, a trailing slash included.
  qputenv("MARVENDO_STAC_BASE", "http://127.0.0.1:9/stac/");
  // "/search" is simply appended, so a base ending in a slash gives two slashes in a row.
  QCOMPARE(Satellite::searchUrl(Satellite::Cbers4A, QRectF(0, 0, 1, 1), QDate(2026, 1, 1),
                                QDate(2026, 1, 2), 5)
               .path(),
           QStringLiteral("/stac//search"));
}

// One item per row: its properties, read back as time (UTC, ISO) and cloud.
void TstSatellite::answers_data() {
  QTest::addColumn<QJsonObject>("props");
  QTest::addColumn<QString>("time");
  QTest::addColumn<double>("cloud");
  QTest::newRow("iso time, eo cloud")
      << QJsonObject{{"datetime", "2026-03-05T13:22:10Z"}, {"eo:cloud_cover", 3.5}}
      << "2026-03-05T13:22:10Z" << 3.5;
  // A JSON null counts as no time, and start_datetime steps in. A missing cloud value reads as -1,
  // meaning unknown.
  QTest::newRow("null time takes the start")
      << QJsonObject{{"datetime", QJsonValue::Null}, {"start_datetime", "2026-02-01T10:00:00Z"}}
      << "2026-02-01T10:00:00Z" << -1.0;
  // Qt's ISO parser does not accept the zone name in brackets. The first 19 characters,
  // 2026-03-05T13:22:10, do parse and are taken as UTC.
  QTest::newRow("refused time read from its first 19 characters")
      << QJsonObject{{"datetime", "2026-03-05T13:22:10.123456789Z[UTC]"}} << "2026-03-05T13:22:10Z"
      << -1.0;
  QTest::newRow("cloud as text skipped for the next key")
      << QJsonObject{{"datetime", "2026-03-05T13:22:10Z"},
                     {"eo:cloud_cover", "7"},
                     {"cloud_cover", 12.5}}
      << "2026-03-05T13:22:10Z" << 12.5;
  // Zero is a real cloud value and must not be confused with the -1 for unknown.
  QTest::newRow("s2 cloud") << QJsonObject{{"datetime", "2026-03-05T13:22:10Z"},
                                           {"s2:cloud_cover", 0}}
                            << "2026-03-05T13:22:10Z" << 0.0;
  // A scene without any time is still kept, with an invalid datetime that the test turns into an
  // empty string.
  QTest::newRow("no time") << QJsonObject{} << "" << -1.0;
}

void TstSatellite::answers() {
  QFETCH(QJsonObject, props);
  QFETCH(QString, time);
  QFETCH(double, cloud);
  // The footprint and the searched area are the same polygon, hence the coverage of 100 expected
  // below.
  const Satellite::Page p =
      Satellite::parse(page({feature("cena-1", props, kTci, polygonGeometry(kArea))}),
                       Satellite::Sentinel2, {kArea});
  QVERIFY(p.error.isEmpty());
  QCOMPARE(p.scenes.size(), 1);
  const Satellite::Scene& s = p.scenes.first();
  QCOMPARE(s.id, QStringLiteral("cena-1"));
  QCOMPARE(s.satellite, Satellite::Sentinel2);
  // Times are compared in UTC, so the result does not depend on the time zone of the machine
  // running the test.
  QCOMPARE(s.datetime.isValid() ? s.datetime.toUTC().toString(Qt::ISODate) : QString(), time);
  QCOMPARE(s.cloud, cloud);
  QCOMPARE(s.asset, QStringLiteral("https://dados.example/cena_TCI.tif"));
  QCOMPARE(s.footprint, kArea);
  QCOMPARE(s.coverage, 100.0);
}

void TstSatellite::assetsAndFootprints() {
  const QJsonObject t{{"datetime", "2026-03-05T13:22:10Z"}};
  // The names five and twelve count the points of the closed rings. Both lie over kArea, so the
  // footprint chosen has to be checked by its points.
  const QPolygonF five = box(-47.2, -23.7, -46.9, -23.4);
  QPolygonF twelve;
  for (int i = 0; i < 11; ++i)
    twelve << QPointF(-47.05 + 0.2 * std::cos(i * 2 * M_PI / 11),
                      -23.55 + 0.2 * std::sin(i * 2 * M_PI / 11));
  // Closes the ring: eleven corners on a circle plus the first one again make twelve points.
  twelve << twelve.first();
  // The ring of five comes first and a polygon without rings sits in between. The parser has to
  // step over the empty one and still arrive at the ring of twelve.
  const QJsonObject multi{
      {"type", "MultiPolygon"},
      {"coordinates", QJsonArray{QJsonArray{QJsonValue(ring(five))}, QJsonArray{},
                                 QJsonArray{QJsonValue(ring(twelve))}}}};
  const QJsonArray features{
      // Only a single-band GeoTIFF without the fragment and a thumbnail: dropped.
      feature("sem-cor", t,
              QJsonObject{{"B04", QJsonObject{{"href", "https://d.example/B04.tif"},
                                              {"type", "image/tiff"}}},
                          {"thumbnail", QJsonObject{{"href", "https://d.example/p.png"},
                                                    {"type", "image/png"}}}},
              polygonGeometry(kArea)),
      // "visual" taken as it is, whatever its type; the preview by its name fragment.
      feature("visual", t,
              QJsonObject{{"visual",
                           QJsonObject{{"href", "https://d.example/v.png"}, {"type", "image/png"}}},
                          {"prev", QJsonObject{{"href", "https://d.example/x_thumb.jpg"}}}},
              multi),
      // The colour GeoTIFF found by its file name (decoded), the thumbnail key kept out.
      feature("por-nome", t,
              QJsonObject{{"a", QJsonObject{{"href", "https://d.example/c%5Ftci.TIF"}}},
                          {"thumbnail", QJsonObject{{"href", "https://d.example/T_TCI.tif"}}}},
              QJsonObject{{"type", "Point"}, {"coordinates", QJsonArray{-47.05, -23.55}}}),
  };
  const Satellite::Page p = Satellite::parse(page(features), Satellite::Cbers4A, {kArea});
  // Three features go in and two scenes come out, in the order they had in the answer.
  QCOMPARE(p.scenes.size(), 2);
  QCOMPARE(p.scenes[0].id, QStringLiteral("visual"));
  QCOMPARE(p.scenes[0].asset, QStringLiteral("https://d.example/v.png"));
  QCOMPARE(p.scenes[0].thumbnail, QStringLiteral("https://d.example/x_thumb.jpg"));
  QCOMPARE(p.scenes[0].footprint, twelve);
  QCOMPARE(p.scenes[1].id, QStringLiteral("por-nome"));
  // The address is kept escaped as received. Decoding %5F to an underscore serves just to
  // recognise "_tci" in the name, whatever its case.
  QCOMPARE(p.scenes[1].asset, QStringLiteral("https://d.example/c%5Ftci.TIF"));
  QCOMPARE(p.scenes[1].thumbnail, QStringLiteral("https://d.example/T_TCI.tif"));
  // A point has no ring, so the footprint is empty and the coverage 0, yet parse keeps the scene;
  // dropping it for lack of coverage is left to select.
  QVERIFY(p.scenes[1].footprint.isEmpty());
  QCOMPARE(p.scenes[1].coverage, 0.0);
}

void TstSatellite::paging_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QString>("next");
  QTest::addColumn<QString>("error");
  // An empty method leaves the key out of the link, which parse must treat as GET.
  const auto link = [](const QString& rel, const QString& href, const QString& method) {
    QJsonObject l{{"rel", rel}, {"href", href}};
    if (!method.isEmpty()) l.insert("method", method);
    return l;
  };
  // Of two usable next links the later one is taken; "get" in lower case counts, and the self link
  // is ignored.
  QTest::newRow("get, last wins") << page({}, {link("next", "http://a/1", ""),
                                               link("self", "http://a/s", ""),
                                               link("next", "http://a/2", "get")})
                                  << "http://a/2"
                                  << "";
  // A next link that asks for POST is not followed, so the paging ends without an error.
  QTest::newRow("only post ends") << page({}, {link("next", "http://a/p", "POST")}) << ""
                                  << "";
  QTest::newRow("not json") << QByteArray("<html>") << ""
                            << "Resposta do catálogo ilegível.";
  // Valid JSON that is not an object gets the same message as text that is not JSON at all.
  QTest::newRow("array") << QByteArray("[]") << ""
                         << "Resposta do catálogo ilegível.";
  // The description is preferred to the code when both are there.
  QTest::newRow("error with description")
      << QJsonDocument(QJsonObject{{"code", "400"}, {"description", "bbox inválido"}}).toJson()
      << ""
      << "O catálogo respondeu com erro: bbox inválido";
  QTest::newRow("error code only")
      << QJsonDocument(QJsonObject{{"code", "NotFound"}}).toJson() << ""
      << "O catálogo respondeu com erro: NotFound";
  // A number is not read as text: QJsonValue::toString gives an empty string for it, so the
  // message stops after the colon.
  QTest::newRow("error code a number") << QJsonDocument(QJsonObject{{"code", 500}}).toJson() << ""
                                       << "O catálogo respondeu com erro: ";
}

void TstSatellite::paging() {
  QFETCH(QByteArray, body);
  QFETCH(QString, next);
  QFETCH(QString, error);
  const Satellite::Page p = Satellite::parse(body, Satellite::Cbers4A, {kArea});
  QCOMPARE(p.next.toString(), next);
  QCOMPARE(p.error, error);
  QVERIFY(p.scenes.isEmpty());
}

// Checks coverage against shapely as an independent reference: the same polygons go to both, and
// the percentages must agree within 1e-6. The fixed cases after the loop are those where the
// answer must be exactly 0.
void TstSatellite::coverageAsShapely() {
  struct Case {
    QPolygonF footprint;
    QList<QPolygonF> areas;
  };
  // In the third case the areas overlap and must be counted once: the union is 0.0166 square
  // degrees and 0.0101 of it is covered, about 60.8 %. Adding the areas separately would give
  // about 61.3 %. In the last case the L covers 0.0088 of kArea and nothing of the far box, so
  // 0.0088 of 0.02 is 44 %.
  QList<Case> cases{
      {box(-48, -24, -46, -23), {kArea}},          // whole
      {box(-47.0, -23.5, -46.9, -23.4), {kArea}},  // a corner only
      {box(-47.05, -23.6, -46.9, -23.4),
       {kArea, box(-47.08, -23.58, -46.98, -23.45)}},  // overlapping areas
      {QPolygonF(QList<QPointF>{{-47.2, -23.7}, {-46.95, -23.55}, {-47.2, -23.45}}),
       {kArea}},  // triangle, open ring
      {QPolygonF(QList<QPointF>{{-47.2, -23.7},
                                {-47.03, -23.7},
                                {-47.03, -23.56},
                                {-46.9, -23.56},
                                {-46.9, -23.4},
                                {-47.2, -23.4}}),
       {kArea, box(-47.5, -24.0, -47.4, -23.9)}},  // an L over one of two apart
  };
  // All cases travel in one JSON argument, so Python starts once; "f" holds the footprint and "a"
  // the list of areas.
  QJsonArray all;
  for (const Case& c : cases) {
    QJsonArray areas;
    for (const QPolygonF& a : c.areas) areas.append(ring(a));
    all.append(QJsonObject{{"f", ring(c.footprint)}, {"a", areas}});
  }
  const RunTool::Result r =
      RunTool::python(QStringLiteral(R"(
import sys, json
from shapely.geometry import Polygon
from shapely.ops import unary_union
from shapely.validation import make_valid
out = []
for c in json.loads(sys.argv[1]):
    region = unary_union([Polygon(a) for a in c['a']])
    f = make_valid(Polygon(c['f']))
    out.append(max(0.0, min(100.0, region.intersection(f).area * 100 / region.area)))
print(json.dumps(out))
)"),
                      {QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact))});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QJsonArray want = QJsonDocument::fromJson(r.out).array();
  // Checked before the loop, since the results are matched to the cases by index.
  QCOMPARE(want.size(), cases.size());
  for (int i = 0; i < cases.size(); ++i) {
    const double got = Satellite::coverage(cases[i].footprint, cases[i].areas);
    QVERIFY2(
        std::fabs(got - want[i].toDouble()) < 1e-6,
        qPrintable(QStringLiteral("caso %1: %2 x %3").arg(i).arg(got).arg(want[i].toDouble())));
  }
  // Two points enclose no surface. QCOMPARE on doubles is relative, so against 0.0 nothing but an
  // exact zero passes.
  QCOMPARE(Satellite::coverage(QPolygonF(QList<QPointF>{{0, 0}, {1, 1}}), {kArea}), 0.0);
  // With no area there is nothing to divide by; the result is 0 and not NaN.
  QCOMPARE(Satellite::coverage(kArea, {}), 0.0);
  // A footprint or area no place on Earth holds covers nothing (and does not crash).
  QCOMPARE(
      Satellite::coverage(
          QPolygonF(QList<QPointF>{{-40.2, -2.4e26}, {-46.9, -23.7}, {-47.9, -23.4}}), {kArea}),
      0.0);
  QCOMPARE(Satellite::coverage(box(-48, -24, -46, -23),
                               {QPolygonF(QList<QPointF>{{qQNaN(), 0}, {1, 1}, {2, 0}})}),
           0.0);
  // A footprint apart from the area: 0 without clipping.
  QCOMPARE(Satellite::coverage(box(10, 10, 11, 11), {kArea}), 0.0);
}

void TstSatellite::selection() {
  auto scene = [](const QString& id, const QString& when, double cloud, double coverage) {
    Satellite::Scene s;
    s.id = id;
    s.datetime = QDateTime::fromString(when, Qt::ISODate);
    s.cloud = cloud;
    s.coverage = coverage;
    return s;
  };
  // Each scene sits at an edge of the rules: a has exactly the limit of 20 and b is just over it,
  // c has unknown cloud, d covers 0.01 % and e 0.02 %.
  const QList<Satellite::Scene> gathered{
      scene("a", "2026-01-01T10:00:00Z", 20, 50),  scene("b", "2026-02-01T10:00:00Z", 20.1, 50),
      scene("c", "2026-02-01T10:00:00Z", -1, 50),  scene("d", "2026-03-01T10:00:00Z", 5, 0.01),
      scene("e", "2026-01-01T10:00:00Z", 0, 0.02), scene("f", "2026-02-01T10:00:00Z", 10, 100),
  };
  QStringList ids;
  for (const Satellite::Scene& s : Satellite::select(gathered, 20)) ids << s.id;
  // Newest first, with scenes of equal time in the order gathered: c before f, a before e. Cloud
  // equal to the limit passes, unknown cloud passes, and d is dropped for its coverage.
  QCOMPARE(ids, (QStringList{"c", "f", "a", "e"}));
  ids.clear();
  for (const Satellite::Scene& s : Satellite::select(gathered, 100)) ids << s.id;
  // The higher limit lets b back in, ahead of c because it was gathered first. d stays out, as its
  // coverage does not depend on the cloud limit.
  QCOMPARE(ids, (QStringList{"b", "c", "f", "a", "e"}));
}

void TstSatellite::tileAndTitle() {
  Satellite::Scene s;
  s.satellite = Satellite::Cbers4A;
  // The space, "?", "&" and "=" must all be escaped, or the tile server would read part of this
  // address as parameters of its own. The "~" is unreserved and stays.
  s.asset = QStringLiteral("https://d.example/a b/c_TCI.tif?x=1&y=~2");
  s.datetime = QDateTime::fromString(QStringLiteral("2026-03-05T01:30:00-03:00"), Qt::ISODate);
  QCOMPARE(Satellite::tileTemplate(s),
           QStringLiteral("http://127.0.0.1:9/tms//{z}/{x}/"
                          "{y}?url=https%3A%2F%2Fd.example%2Fa%20b%2Fc_TCI.tif%3Fx%3D1%26y%3D~2"));
  QCOMPARE(Satellite::title(s), QStringLiteral("CBERS-4A 05/03/2026"));
  // 22:30 at -03:00 on 4 March is 01:30 UTC on 5 March, and the title shows the UTC day.
  s.datetime = QDateTime::fromString(QStringLiteral("2026-03-04T22:30:00-03:00"), Qt::ISODate);
  s.satellite = Satellite::Sentinel2;
  QCOMPARE(Satellite::title(s), QStringLiteral("Sentinel-2 05/03/2026"));
}

// The class is declared in this .cpp with Q_OBJECT, so the moc output has to be included after it.
QTEST_MAIN(TstSatellite)
#include "tst_satellite.moc"
