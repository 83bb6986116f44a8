// Drawing -> DXF -> drawing: what the format carries comes back equal (negative
// elevations included), in both versions; opening fills an empty canvas as the window shows
// it; the DXF copy keeps the replaced file in Backup.zip.
#include <QJsonDocument>
#include <QtTest>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "gis/DxfDrawing.h"
#include "gis/DxfExport.h"
#include "gis/DxfImport.h"
#include "tests/common/RunTool.h"
#include "tests/gis/SampleDrawing.h"

namespace {
// The layer name to look for after the trip: "A/B" is expected as "A_B". The name comes by value,
// so the replacement never reaches the source drawing. Only the slash is mapped, so a sample layer
// with another character that the export replaces would need its mapping here too.
QString dxfLayer(QString n) {
  return n.replace('/', '_');
}
// The colour R12 can give back: the nearest colour number and then that number's colour, both
// taken from the exporter's and importer's own functions.
QColor viaAci(const QColor& c) {
  return DxfImport::aciColor(DxfExport::nearestAci(c));
}
// One outer boundary plus the extra loops of each hatch, patterned ones included; a hatch with two
// extra loops counts 3. It is the number of additional polylines expected from an R12 file.
int loopsOf(const CadCanvas& c) {
  int n = 0;
  for (std::size_t i = 0; i < c.hatches.size(); ++i)
    n += 1 + int(c.hatches.at(i).extraLoops.size());
  return n;
}
}  // namespace

class TstDxfRoundTrip : public QObject {
  Q_OBJECT
 private slots:
  // QtTest pairs this slot with the test through the _data suffix, so the two must be renamed
  // together.
  void drawingComesBack_data();
  void drawingComesBack();
  void unitReadAgainAtOne();
  void exportKeepsBackupAndRefusesEmpty();
};

void TstDxfRoundTrip::drawingComesBack_data() {
  // Names and types must match the QFETCH calls of the test, hence the unsigned seeds.
  QTest::addColumn<bool>("r12");
  QTest::addColumn<quint32>("seed");
  QTest::addColumn<int>("lineCount");
  for (quint32 seed : {1u, 2u, 3u}) {
    QTest::newRow(qPrintable(QString("2013 %1").arg(seed))) << false << seed << 14;
    QTest::newRow(qPrintable(QString("R12 %1").arg(seed))) << true << seed << 14;
  }
  // The opening gives the line records back in chunks as the drawing takes them.
  QTest::newRow("2013 2500 linhas") << false << 4u << 2500;
  QTest::newRow("R12 2500 linhas") << true << 4u << 2500;
}

// Canvas a is the expectation and b is what was read. Entities are compared index by index, so a
// change in their order fails just as a changed value does.
void TstDxfRoundTrip::drawingComesBack() {
  QFETCH(bool, r12);
  QFETCH(quint32, seed);
  QFETCH(int, lineCount);
  CadCanvas a;
  SampleDrawing::fill(a, seed, lineCount);
  QTemporaryDir dir;
  const QString path = dir.filePath("Sitio Boa Vista.dxf");
  QString error;
  QVERIFY2(DxfExport::write(a, path, r12, &error), qPrintable(error));
  DxfDrawing::Opened opened;
  QVERIFY2(DxfDrawing::read(path, &opened, &error), qPrintable(error));
  QVERIFY(!opened.rereadAtOne);
  CadCanvas b;
  const DxfDrawing::Report rep = DxfDrawing::apply(b, opened, path);
  // The expected colour: unchanged for 2013, reduced to a colour number for R12.
  auto col = [&](const QColor& c) { return r12 ? viaAci(c) : c; };

  QCOMPARE(b.objectName(), QString("Sitio Boa Vista"));
  // The DXF gives the canvas its name and suggested folder, but does not become the drawing's own
  // file path.
  QVERIFY(b.filePath.isEmpty());
  QCOMPARE(b.suggestedFolder, dir.path());
  QVERIFY(!b.modified);        // only viewed: the contours stored come with the file
  QCOMPARE(b.undoDepth(), 0);  // the opened file is where the history starts
  // With no history an undo must change nothing; the polyline count that follows would show opened
  // content being taken away.
  b.undo();
  QCOMPARE(b.polylines.size(), a.polylines.size() + (r12 ? std::size_t(loopsOf(a)) : 0));

  // Layers: visibility and colour (R12: the colour of their colour number).
  for (const QString& n : a.layerNames()) {
    QCOMPARE(b.isLayerVisible(dxfLayer(n)), a.isLayerVisible(n));
    QCOMPARE(b.layerColor(dxfLayer(n)), col(a.layerColor(n)));  // 2013 keeps true colours
  }

  // Polylines, then the boundaries of the hatches in R12.
  const int loops = loopsOf(a);
  QCOMPARE(b.polylines.size(), a.polylines.size() + (r12 ? std::size_t(loops) : 0));
  // The source lines come first and the R12 hatch boundaries after them, so index i means the same
  // line on both sides.
  for (std::size_t i = 0; i < a.polylines.size(); ++i) {
    QCOMPARE(b.polylines.at(i), a.polylines.at(i));
    QCOMPARE(b.polylineColors.at(i), col(a.polylineColors.at(i)));
    QCOMPARE(b.polylineLayers.at(i), dxfLayer(a.polylineLayers.at(i)));
    QCOMPARE(b.polylineStyles.at(i).type, a.polylineStyles.at(i).type);
    // QCOMPARE takes two NaN values as equal, which == would not, so lines without elevation need
    // no separate branch.
    QCOMPARE(LineRecords::elevation(b, i), LineRecords::elevation(a, i));  // NaN: none
  }

  // Survey points with their labels.
  QCOMPARE(b.surveyPoints.size(), a.surveyPoints.size());
  for (std::size_t i = 0; i < a.surveyPoints.size(); ++i) {
    const auto& p = a.surveyPoints.at(i);
    const auto& q = b.surveyPoints.at(i);
    QCOMPARE(q.x, p.x);
    QCOMPARE(q.y, p.y);
    QCOMPARE(q.elevation, p.elevation);
    QCOMPARE(q.markerSize, p.markerSize);
    QCOMPARE(q.textHeight, p.textHeight);
    QCOMPARE(q.sigmaX, p.sigmaX);
    QCOMPARE(q.sigmaY, p.sigmaY);
    QCOMPARE(q.sigmaZ, p.sigmaZ);
    QCOMPARE(q.layer, dxfLayer(p.layer));
    QCOMPARE(q.color, col(p.color));
    QCOMPARE(q.showName, p.showName);
    // A hidden name is not carried: empty text and zero positions are expected. The elevation
    // value, in contrast, must survive even when its label is hidden.
    QCOMPARE(q.name, p.showName ? p.name : QString());
    QCOMPARE(q.namePositions, p.showName ? p.namePositions : 0);
    QCOMPARE(q.showElevation, p.showElevation);
    QCOMPARE(q.elevationPositions, p.showElevation ? p.elevationPositions : 0);
    // The rotation is checked only when there is a label to carry it.
    if (p.showName || p.showElevation) QVERIFY(std::fabs(q.textRotation - p.textRotation) < 1e-9);
  }

  // Texts: R12 writes one text a line.
  std::size_t k = 0;
  // Index i walks the source texts and k the ones read. A text of three lines moves k by 3 in R12
  // and by 1 in 2013.
  for (std::size_t i = 0; i < a.textLabels.size(); ++i) {
    const auto& t = a.textLabels.at(i);
    const QStringList lines = t.text.split('\n');
    const bool multi = lines.size() > 1;
    for (int j = 0; j < (r12 ? lines.size() : 1); ++j) {
      const auto& u = b.textLabels.at(k++);
      QCOMPARE(u.text, r12 ? lines[j] : t.text);
      QCOMPARE(u.height, t.height);
      QVERIFY(std::fabs(u.rotation - t.rotation) < 1e-9);
      QCOMPARE(u.layer, dxfLayer(t.layer));
      QCOMPARE(u.color, col(t.color));
      QCOMPARE(u.fontFamily, t.fontFamily);
      QCOMPARE(u.horizontalAlign, t.horizontalAlign);
      // Several lines in 2013 are an MTEXT: its attachment has no base line, the bottom comes back.
      QCOMPARE(u.verticalAlign, multi && !r12 && t.verticalAlign == 0 ? 1 : t.verticalAlign);
      // Only the first line is expected at the source position; the other R12 lines have their
      // positions left unchecked.
      if (j == 0) {
        QCOMPARE(u.x, t.x);
        QCOMPARE(u.y, t.y);
      }
    }
  }
  // Catches surplus labels, which the lookups above would not notice.
  QCOMPARE(b.textLabels.size(), k);

  // Solid hatches come back; the patterned one does not (counted), R12 wrote boundaries.
  std::size_t h = 0;
  // Here h advances only on solid hatches, pairing each with the next one read. In R12 all are
  // skipped, so h stays 0 and the canvas must hold no hatch.
  for (std::size_t i = 0; i < a.hatches.size(); ++i) {
    const auto& e = a.hatches.at(i);
    if (r12 || e.pattern != "SOLIDO") continue;
    const auto& f = b.hatches.at(h++);
    QCOMPARE(f.boundary, e.boundary);
    QCOMPARE(f.extraLoops, e.extraLoops);
    QCOMPARE(f.color, e.color);
    QCOMPARE(f.layer, dxfLayer(e.layer));
  }
  QCOMPARE(b.hatches.size(), h);
  QCOMPARE(rep.unsupportedCount, r12 ? 0 : 1);
  QCOMPARE(rep.unsupportedTypes, r12 ? QStringList() : QStringList{"HATCH"});
}

void TstDxfRoundTrip::unitReadAgainAtOne() {
  // A file declared in millimetres whose numbers are UTM metres.
  QTemporaryDir dir;
  const QString path = dir.filePath("mm.dxf");
  const char* code = R"(
import sys, ezdxf
doc = ezdxf.new('R2010')
doc.header['$INSUNITS'] = 4
msp = doc.modelspace()
msp.add_lwpolyline([(712345.5, 7412345.25), (712400, 7412400)])
msp.add_line((0.5, 0.5), (1, 1))
doc.saveas(sys.argv[1])
)";
  // The file comes from ezdxf, not from our exporter, so the declared unit can contradict the
  // coordinates.
  const RunTool::Result r = RunTool::python(code, {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  DxfDrawing::Opened o;
  QVERIFY(DxfDrawing::read(path, &o));
  QVERIFY(o.rereadAtOne);
  // The declared scale is still reported although the result uses 1. Applying 0.001 would have
  // turned x 712345.5 into 712.3455.
  QCOMPARE(o.declaredScale, 0.001);
  QCOMPARE(o.result.unitScale, 1.0);
  QCOMPARE(o.result.polylines.at(0).points.front(), QPointF(712345.5, 7412345.25));
  CadCanvas c;
  const DxfDrawing::Report rep = DxfDrawing::apply(c, o, path);
  QVERIFY(!c.modified);  // no contours
  QVERIFY(rep.lines().join('\n').contains("lido em metros"));
  // Millimetres of a small drawing stay millimetres.
  const char* small = R"(
import sys, ezdxf
doc = ezdxf.new('R2010')
doc.header['$INSUNITS'] = 4
doc.modelspace().add_line((1000, 2000), (3000, 2000))
doc.saveas(sys.argv[1])
)";
  // The same path and the same Opened are used again, so the second read must also clear the
  // rereadAtOne left true by the first.
  QVERIFY(RunTool::python(small, {path}).exitCode == 0);
  QVERIFY(DxfDrawing::read(path, &o));
  QVERIFY(!o.rereadAtOne);
  // Here the declared scale holds: 1000 and 2000 times 0.001 give 1 and 2.
  QCOMPARE(o.result.polylines.at(0).points.front(), QPointF(1, 2));
}

void TstDxfRoundTrip::exportKeepsBackupAndRefusesEmpty() {
  QTemporaryDir dir;
  const QString path = dir.filePath("planta.dxf");
  CadCanvas empty;
  QString error;
  // An empty drawing must be refused before anything is created at the path.
  QVERIFY(!DxfDrawing::exportDrawing(empty, path, false, &error));
  QCOMPARE(error, QString("O desenho está vazio: não há nada para gravar em DXF."));
  QVERIFY(!QFile::exists(path));

  CadCanvas c;
  SampleDrawing::fill(c, 9);
  // Path, name and modified state are set so that the checks after the export can show it leaves
  // them alone: a DXF copy does not count as saving the drawing.
  c.filePath = "/x/planta.mrvd";
  c.setObjectName("planta");
  c.modified = true;
  {
    // The enclosing block closes the file, so its text is on disk before the export replaces it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("previous DXF");
  }
  // A default image is enough to be counted among what DXF leaves out.
  c.images.push_back(CadCanvas::ImageEntity{});
  DxfExport::Summary sum;
  QVERIFY2(DxfDrawing::exportDrawing(c, path, true, &error, &sum), qPrintable(error));
  QCOMPARE(DxfDrawing::exportLine(path, true, sum),
           "DXF R12 gravado em " + path +
               ": 14 linhas, 6 pontos (9 rótulos), 6 textos, 3 hachuras, 0 quadros. "
               "Não vão para o DXF: 1 imagens e 0 camadas raster. 1 camadas com nome não aceito "
               "pelo DXF gravadas com \u201c_\u201d.");
  QCOMPARE(c.filePath, QString("/x/planta.mrvd"));
  QCOMPARE(c.objectName(), QString("planta"));
  QVERIFY(c.modified);
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Compares bytes with a second build, so build must give identical output for an unchanged
  // drawing.
  QCOMPARE(f.readAll(), DxfExport::build(c, true));
  const char* code = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = [n for n in z.namelist() if 'planta' in n]
print(len(names))
print(z.read(names[0]).decode())
)";
  // Exactly one entry named after the drawing must exist, holding the replaced text and not the
  // new DXF.
  const RunTool::Result r = RunTool::python(code, {dir.filePath("Backup.zip")});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  QCOMPARE(QString::fromUtf8(r.out).trimmed(), QString("1\nprevious DXF"));
}

QTEST_MAIN(TstDxfRoundTrip)
#include "tst_dxf_roundtrip.moc"
