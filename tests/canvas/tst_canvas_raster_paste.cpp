// Rasters pasted from the shared clipboard are opened again in the target drawing; a
// clip rectangle follows them into another UTM zone (checked against cs2cs).
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "raster/Gdal.h"
#include "tests/common/RunTool.h"

// Copies one image layer from a source canvas to the clipboard, pastes it into a fresh canvas and
// checks its placement, clip, settings, reported failures and undo. The clipboard is static state
// of CadCanvas, so it outlives the source canvas and carries over from test to test; each test
// therefore fills it before pasting. The GeoTIFF written by initTestCase has to exist before
// copyOrtho can open it. Clips pasted into another zone are compared with corners transformed by
// an external program, not with stored numbers.
class TstCanvasRasterPaste : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void pasteAcrossZones_data();
  void pasteAcrossZones();
  void missingFileIsReported();
  void pastedAfterAnEditStaysThroughUndo();

 private:
  bool copyOrtho(const QRectF& clip) const;

  QTemporaryDir dir_;
  QString tif_;
};

// The fixture as an image with every setting a paste carries, copied to the clipboard.
bool TstCanvasRasterPaste::copyOrtho(const QRectF& clip) const {
  CadCanvas src;
  QString e;
  // A false return fails the QVERIFY in the calling test; the reason is only in the warning.
  if (!src.addRaster(tif_, 31982, &e, nullptr)) {
    qWarning("%s", qPrintable(e));
    return false;
  }
  // The tests compare against these literal values, so a change here needs the same change in
  // pasteAcrossZones and in the expected string of the undo test. The two shifts differ in size
  // and sign, which exposes swapped axes.
  src.rasters[0].recorte = clip;
  src.rasters[0].shiftX = 3;
  src.rasters[0].shiftY = -4;
  src.rasters[0].opacity = 0.4;
  src.rasters[0].title = "Orto";
  src.rasters[0].frente = true;
  src.selectedRasters = {0};
  return src.copySelection();
}

void TstCanvasRasterPaste::initTestCase() {
  QString e;
  // A skip inside initTestCase skips every test of the class.
  if (!Gdal::available(&e)) QSKIP(qPrintable("GDAL: " + e));
  tif_ = dir_.filePath("orto.tif");
  // Ignores the requested area and returns one flat colour of the requested size: the tests look
  // at where the image lies, not at its pixels.
  const Gdal::RenderFn render = [](const QRectF&, const QSize& s) {
    QImage img(s, QImage::Format_ARGB32);
    img.fill(Qt::darkGreen);
    return img;
  };
  // The image covers x 640000 to 642000 and y 7200000 to 7201500, so the clip used below, 640200
  // to 641700 by 7200100 to 7201000, lies wholly inside it.
  QVERIFY2(Gdal::writeGeoTiff(
               tif_, QRectF(640000, 7200000, 2000, 1500), 5.0, 31982, render,
               [](double) { return true; }, &e),
           qPrintable(e));
}

void TstCanvasRasterPaste::pasteAcrossZones_data() {
  QTest::addColumn<int>("target");
  QTest::newRow("same zone") << 31982;
  QTest::newRow("zone 23") << 31983;
}

void TstCanvasRasterPaste::pasteAcrossZones() {
  QFETCH(int, target);
  const QRectF clip(640200, 7200100, 1500, 900);
  QVERIFY(copyOrtho(clip));
  CadCanvas dst;
  QList<QString> failures;
  QCOMPARE(dst.pasteClipboardRasters(target, &failures), 1);
  QVERIFY(failures.isEmpty());
  QCOMPARE(dst.rasters.size(), std::size_t(1));
  const CadCanvas::RasterLayer& r = dst.rasters.at(0);
  QCOMPARE(r.title, QString("Orto"));
  QCOMPARE(r.opacity, 0.4);
  QVERIFY(r.frente);
  // The target was empty, so the pasted raster has index 0, and it becomes the selection.
  QCOMPARE(dst.selectedRasters, std::set<int>{0});
  QCOMPARE(dst.undoDepth(), 0);
  if (target == 31982) {
    QCOMPARE(r.recorte, clip);
    QCOMPARE(r.shiftX, 3.0);
    QCOMPARE(r.shiftY, -4.0);
    return;
  }
  QCOMPARE(r.shiftX, 0.0);  // the reader places the raster in the new zone
  QByteArray input;
  // All four corners are needed: a rectangle turns slightly between zones, so two opposite corners
  // need not hold all the extremes.
  for (const QPointF& p : {clip.topLeft(), QPointF(clip.right(), clip.top()), clip.bottomRight(),
                           QPointF(clip.left(), clip.bottom())})
    input += QByteArray::number(p.x(), 'f', 6) + ' ' + QByteArray::number(p.y(), 'f', 6) + '\n';
  const RunTool::Result t =
      RunTool::run("cs2cs", {"-f", "%.6f", "EPSG:31982", "EPSG:31983"}, input);
  QVERIFY2(t.started && t.exitCode == 0, t.err.constData());
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const QByteArray& line : t.out.trimmed().split('\n')) {
    // Collapses tabs and repeated spaces so that x and y are fields 0 and 1; a height after them
    // is ignored.
    const QList<QByteArray> f = line.simplified().split(' ');
    x0 = std::min(x0, f.value(0).toDouble());
    x1 = std::max(x1, f.value(0).toDouble());
    y0 = std::min(y0, f.value(1).toDouble());
    y1 = std::max(y1, f.value(1).toDouble());
  }
  // The expected clip is the upright box around the four moved corners. In these world rectangles
  // top() is the smallest northing, hence y0.
  QVERIFY(std::abs(r.recorte.left() - x0) < 1e-3);
  QVERIFY(std::abs(r.recorte.top() - y0) < 1e-3);
  QVERIFY(std::abs(r.recorte.right() - x1) < 1e-3);
  QVERIFY(std::abs(r.recorte.bottom() - y1) < 1e-3);
}

void TstCanvasRasterPaste::missingFileIsReported() {
  // Entries left by an earlier copy would be pasted too and spoil the counts. The entry is built
  // by hand because copyOrtho needs a file that opens, and so the content flag is set by hand as
  // well.
  CadCanvas::clipboardRasters_.clear();
  CadCanvas::ClipboardRaster gone;
  gone.path = dir_.filePath("sumiu.tif");
  gone.epsg = 31982;
  CadCanvas::clipboardRasters_.push_back(gone);
  CadCanvas::clipboardHasContent_ = true;
  CadCanvas dst;
  QList<QString> failures;
  QCOMPARE(dst.pasteClipboardRasters(31982, &failures), 0);
  QCOMPARE(failures.size(), qsizetype(1));
  QVERIFY2(failures.at(0).startsWith("sumiu.tif: "), qPrintable(failures.at(0)));
  // The file name alone is not enough: some reason must follow it.
  QVERIFY(failures.at(0).size() > QString("sumiu.tif: ").size());
  QVERIFY(dst.rasters.empty());
}

// A pasted image takes no step: undoing an edit made before the paste leaves it with the
// settings it was pasted with.
void TstCanvasRasterPaste::pastedAfterAnEditStaysThroughUndo() {
  QVERIFY(copyOrtho(QRectF(640200, 7200100, 1500, 900)));
  CadCanvas dst;
  dst.addPolylines({{{640000, 7200000}, {640010, 7200000}}}, "Divisas", false);
  QCOMPARE(dst.pasteClipboardRasters(31982, nullptr), 1);
  // Flattens each raster into one string, so a single comparison covers both the settings and the
  // number of rasters.
  const auto raster = [&dst] {
    QStringList out;
    for (const CadCanvas::RasterLayer& r : dst.rasters)
      out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7,%8|%9")
                 .arg(r.layer, QFileInfo(r.path).fileName(), r.title)
                 .arg(r.opacity)
                 .arg(r.frente)
                 .arg(r.epsg)
                 .arg(r.shiftX)
                 .arg(r.shiftY)
                 .arg(QStringLiteral("%1 %2 %3 %4")
                          .arg(r.recorte.x(), 0, 'f', 0)
                          .arg(r.recorte.y(), 0, 'f', 0)
                          .arg(r.recorte.width(), 0, 'f', 0)
                          .arg(r.recorte.height(), 0, 'f', 0));
    return out;
  };
  const QStringList pasted = {"GEOTIFF_1|orto.tif|Orto|0.4|1|31982|3,-4|640200 7200100 1500 900"};
  QCOMPARE(raster(), pasted);
  // The undone step was recorded before the raster existed in this canvas; only the polyline may
  // go.
  dst.undo();
  QCOMPARE(dst.polylines.size(), std::size_t(0));
  QCOMPARE(raster(), pasted);
  dst.redo();
  QCOMPARE(dst.polylines.size(), std::size_t(1));
  QCOMPARE(raster(), pasted);
}

QTEST_MAIN(TstCanvasRasterPaste)
#include "tst_canvas_raster_paste.moc"
