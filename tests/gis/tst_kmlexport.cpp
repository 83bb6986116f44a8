// Drawing polylines as KML: read by GDAL, checked by xmllint, positions against cs2cs.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "gis/KmlExport.h"
#include "sigef/SigefBase.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

// Writes a closed line, an open line and a one-point line to KML, then has independent tools judge
// the result. xmllint checks that the XML is well formed, GDAL returns kinds, names and
// coordinates, and cs2cs supplies the expected positions from the same vertices. The project's own
// KML reader goes over the same bytes last. A second test covers a write that cannot succeed. Both
// tests write below one temporary folder, which is removed with the test object.
class TstKmlExport : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void writtenFileReadsBack();
  void failedWriteIsReported();
};

void TstKmlExport::writtenFileReadsBack() {
  // The last point repeats the first, which is what makes this a POLYGON below, while the open
  // road becomes a LINESTRING.
  const QVector<QPointF> square{{330000, 7395000},
                                {330400, 7395000},
                                {330400, 7395300},
                                {330000, 7395300},
                                {330000, 7395000}};
  const QVector<QPointF> road{{331000, 7396000}, {331500.25, 7396100.75}};
  // Markup characters have to be escaped and come back intact; U+0001 and U+FFFE are not allowed
  // in XML 1.0 and must be dropped from the name.
  const QString odd = QString("<b>A&B</b>") + QChar(0x1) + QChar(0xFFFE) + "ção";
  // The single-point feature must be left out without failing the write, so two features are
  // expected back.
  const QVector<KmlExport::Feature> features{{"Gleba 1", square}, {odd, road}, {"só um", {{1, 2}}}};
  const QString path = dir.filePath("saida.kml");
  QString err;
  QVERIFY2(KmlExport::write(path, "Fazenda & Cia", features, 23, &err), qPrintable(err));

  const RunTool::Result lint = RunTool::run("xmllint", {"--noout", path});
  QVERIFY2(lint.exitCode == 0, lint.err.constData());

  // GDAL's reading: kinds, names and every coordinate.
  const RunTool::Result ogr = RunTool::python(
      "import sys, json\nfrom osgeo import ogr\n"
      "ds = ogr.Open(sys.argv[1]); out = []\n"
      "for lyr in ds:\n"
      "  for f in lyr:\n"
      "    g = f.GetGeometryRef()\n"
      "    ring = g.GetGeometryRef(0) if g.GetGeometryName() == 'POLYGON' else g\n"
      "    out.append({'name': f.GetField('Name'), 'kind': g.GetGeometryName(),\n"
      "                'pts': [[ring.GetX(i), ring.GetY(i)] for i in "
      "range(ring.GetPointCount())]})\n"
      "print(json.dumps(out))\n",
      {path});
  QVERIFY2(ogr.exitCode == 0, ogr.err.constData());
  const QJsonArray got = QJsonDocument::fromJson(ogr.out).array();
  QCOMPARE(got.size(), 2);
  QCOMPARE(got[0]["name"].toString(), QString("Gleba 1"));
  QCOMPARE(got[0]["kind"].toString(), QString("POLYGON"));
  QCOMPARE(got[1]["name"].toString(), QString("<b>A&B</b>ção"));
  QCOMPARE(got[1]["kind"].toString(), QString("LINESTRING"));

  // cs2cs of the same vertices (latitude first for EPSG:4674).
  QByteArray in;
  for (const auto& f : {square, road})
    for (const QPointF& p : f)
      in += QByteArray::number(p.x(), 'f', 4) + ' ' + QByteArray::number(p.y(), 'f', 4) + '\n';
  const RunTool::Result cs =
      RunTool::run("cs2cs", {"EPSG:31983", "+to", "EPSG:4674", "-f", "%.10f"}, in);
  QVERIFY2(cs.exitCode == 0, cs.err.constData());
  QList<QByteArray> lines = cs.out.trimmed().split('\n');
  int k = 0;
  for (int f = 0; f < 2; ++f) {
    const QJsonArray pts = got[f]["pts"].toArray();
    QCOMPARE(pts.size(), f == 0 ? square.size() : road.size());
    for (const QJsonValue& v : pts) {
      // simplified() turns the tabs between the cs2cs columns into single spaces, so the split
      // gives clean numbers.
      const QList<QByteArray> c = lines[k++].simplified().split(' ');
      const double lat = c[0].toDouble(), lon = c[1].toDouble();
      // GDAL gives longitude as x, so v[0] is compared with the second cs2cs column. The tolerance
      // of 1e-8 degrees is about a millimetre on the ground.
      QVERIFY2(std::abs(v[0].toDouble() - lon) < 1e-8 && std::abs(v[1].toDouble() - lat) < 1e-8,
               qPrintable(QString("%1 %2 vs %3 %4")
                              .arg(v[0].toDouble(), 0, 'f', 10)
                              .arg(v[1].toDouble(), 0, 'f', 10)
                              .arg(lon, 0, 'f', 10)
                              .arg(lat, 0, 'f', 10)));
    }
  }

  // Our own reader sees the same lines.
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QString readErr;
  const QVector<SigefBase::KmlLine> back = SigefBase::readKmlLines(bytes, 2, &readErr);
  QVERIFY(readErr.isEmpty());
  QCOMPARE(back.size(), 2);
  QVERIFY(back[0].ring);
  QVERIFY(!back[1].ring);
}

void TstKmlExport::failedWriteIsReported() {
  QString err;
  // The line itself is valid; the write fails because the folders in the path do not exist.
  QVERIFY(!KmlExport::write(dir.filePath("nao/existe/x.kml"), "d",
                            {{"a", {{330000, 7395000}, {330001, 7395000}}}}, 23, &err));
  // Only the fixed beginning is compared, leaving the text after the colon free.
  QVERIFY2(err.startsWith("Não foi possível gravar o arquivo KML: "), qPrintable(err));
}

QTEST_MAIN(TstKmlExport)
#include "tst_kmlexport.moc"
