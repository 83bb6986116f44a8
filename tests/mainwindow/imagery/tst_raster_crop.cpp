// The crop of one raster of the drawing by a polygon, on the real window: the window snapped
// to the resolution, the pixels against gdalwarp with a cut line, elevation models with
// -9999 outside, a raster shown moved, and cancelling.
#include <QPolygonF>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/imagery/ImageryTestUtil.h"

// Cuts one 300 m test raster by a polygon through the real main window and checks the file
// written, the layers left in the drawing and the messages shown. The polygon tests compute the
// expected window on their own, have gdalwarp cut the same source, and compare the two results
// pixel by pixel. Other tests run the crop dialog twice in a row, pass arguments that must be
// refused, and cancel a long crop through its progress dialog. Each test builds its own window,
// while most files go to one temporary folder shared by the whole run, so output names must differ
// between tests.
Q_DECLARE_METATYPE(QPolygonF)

namespace {

// Repeats the first point at the end when the ring is open, because the crop and the distance
// check are given closed rings. An empty polygon gives an empty vector.
std::vector<QPointF> ringOf(const QPolygonF& p) {
  std::vector<QPointF> r(p.cbegin(), p.cend());
  if (!r.empty() && r.front() != r.back()) r.push_back(r.front());
  return r;
}

QPolygonF rectRing(double x0, double y0, double x1, double y1) {
  return QPolygonF({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

}  // namespace

class TestRasterCrop : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // Zones 18 to 25 follow the run of codes, so zone 22 gives 31982. Zone 26 lies outside that run
  // and has its own code, 5396.
  int epsgOfZone(int zone) { return zone == 26 ? 5396 : 31960 + zone; }

  // A fresh window whose drawing holds one raster of the kind, 300 m square at 1 m pixels.
  std::unique_ptr<MainWindow> windowWith(const QString& kind, int zone, QString* src) {
    auto w = WindowTest::makeWindow();
    if (!w) return nullptr;
    w->setDrawingUtmZone(zone);
    *src = dir.filePath(QStringLiteral("%1_%2.tif").arg(kind).arg(zone));
    // The source is made once per kind and zone and reused by later rows. Its upper left corner is
    // (500000, 7400300), so it covers 500000 to 500300 east and 7400000 to 7400300 north; test
    // polygons must stay inside that.
    if (!QFile::exists(*src) &&
        !RasterTestUtil::make(kind, *src, 300, 300, epsgOfZone(zone), 500000, 7400300, 1.0))
      return nullptr;
    // Lives until the function returns, so it covers the import.
    MrvdTestResponder r;
    w->importGeoTiffFile(*src, false);
    // A null window means the import did not leave exactly one raster; callers must check it
    // before using raster 0.
    if (!w->canvas() || w->canvas()->rasters.size() != 1) return nullptr;
    return w;
  }

 private slots:
  void initTestCase() { QVERIFY(dir.isValid()); }

  void cropMatchesGdalwarp_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QPolygonF>("ring");
    QTest::addColumn<double>("res");
    QTest::addColumn<double>("margin");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<double>("shift");
    QTest::addColumn<QSize>("size");
    // The corners are deliberately off the pixel grid, so that the outward snapping shows in the
    // expected size.
    const QPolygonF rect = rectRing(500100.3, 7400100.7, 500150.1, 7400160.2);
    const QPolygonF penta({{500040, 7400040},
                           {500230, 7400070},
                           {500260, 7400200},
                           {500120, 7400270},
                           {500030, 7400180},
                           {500040, 7400040}});
    // At 1 m, 500100.3 goes down to 500100 and 500150.1 up to 500151, giving 51 columns; 7400100.7
    // to 7400160.2 becomes 7400100 to 7400161, giving 61 rows.
    QTest::newRow("retângulo 1 m, janela inteira")
        << "rgb" << 22 << rect << 1.0 << 0.0 << false << 0.0 << QSize(51, 61);
    // The margin is applied before snapping: 500095.3 to 500155.1 becomes 500095 to 500156, so 61
    // columns and not 51 plus a rounded margin.
    QTest::newRow("retângulo, margem 5 m, só dentro")
        << "rgb" << 22 << rect << 1.0 << 5.0 << true << 0.0 << QSize(61, 71);
    QTest::newRow("pentágono só dentro")
        << "rgb" << 22 << penta << 1.0 << 0.0 << true << 0.0 << QSize(230, 230);
    // The pentagon spans 230 m both ways from even coordinates, so 2 m pixels give exactly 115 by
    // 115.
    QTest::newRow("pentágono 2 m")
        << "rgb" << 22 << penta << 2.0 << 0.0 << true << 0.0 << QSize(115, 115);
    QTest::newRow("fuso 26 (EPSG 5396)")
        << "rgb" << 26 << penta << 1.0 << 0.0 << true << 0.0 << QSize(230, 230);
    // The size stays that of the unshifted row, since the window follows the polygon in the
    // drawing and not the raster's place in its file.
    QTest::newRow("deslocada 10 m a leste")
        << "rgb" << 22 << rect << 1.0 << 0.0 << false << 10.0 << QSize(51, 61);
    QTest::newRow("MDT só dentro")
        << "dem" << 22 << penta << 1.0 << 0.0 << true << 0.0 << QSize(230, 230);
    QTest::newRow("MDT janela inteira")
        << "dem" << 22 << penta << 1.0 << 0.0 << false << 0.0 << QSize(230, 230);
  }

  void cropMatchesGdalwarp() {
    QFETCH(QString, kind);
    QFETCH(int, zone);
    QFETCH(QPolygonF, ring);
    QFETCH(double, res);
    QFETCH(double, margin);
    QFETCH(bool, inside);
    QFETCH(double, shift);
    QFETCH(QSize, size);
    QString src;
    auto w = windowWith(kind, zone, &src);
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    // Moves the raster only in the drawing; the file on disk keeps its coordinates, which is why
    // gdalwarp is later given a window moved back.
    c->rasters[0].shiftX = shift;
    const std::vector<QPointF> pts = ringOf(ring);
    // The row's name makes the file name, so rows do not overwrite each other's output.
    const QString out =
        dir.filePath(QStringLiteral("%1.tif").arg(QTest::currentDataTag()).replace(' ', '_'));
    QFile::remove(out);
    QString error;
    QVERIFY2(w->perimeterImageTo(out, 0, pts, res, margin, inside, &error, false),
             qPrintable(error));
    QCOMPARE(c->rasters.size(), std::size_t(1));  // nothing imported

    // In QRectF top() is the smaller y, which here is the southern edge. So y0 is the south and y1
    // the north of the window.
    const QRectF b = ring.boundingRect();
    const double x0 = std::floor((b.left() - margin) / res) * res,
                 y0 = std::floor((b.top() - margin) / res) * res;
    const double x1 = std::ceil((b.right() + margin) / res) * res,
                 y1 = std::ceil((b.bottom() + margin) / res) * res;
    const QRectF window(QPointF(x0, y0), QPointF(x1, y1));
    const QJsonObject ours = ImageryTest::rasterJson(out);
    QCOMPARE(QSize(ours.value("width").toInt(), ours.value("height").toInt()), size);
    QCOMPARE(ours.value("epsg").toInt(), epsgOfZone(zone));
    // The origin is the north-west corner, hence y1 and a negative row height.
    QCOMPARE(ours.value("geotransform").toArray(), (QJsonArray{x0, res, 0.0, y1, 0.0, -res}));

    const bool dem = kind == "dem";
    QStringList extra;
    if (inside)
      extra << "-cutline" << ImageryTest::cutline(pts, epsgOfZone(zone), margin, dir.path());
    // Elevation models mark the outside with -9999 in their only band; images get a fourth band
    // with the alpha. The comparison below reads the bands by that layout.
    extra << (dem ? QStringList{"-dstnodata", "-9999"} : QStringList{"-dstalpha"});
    // Coarser than the source the reader averages; at its own size it takes the pixels.
    if (res > 1)
      extra << "-r"
            << "average";
    const double tolerance = res > 1 ? 1.0 : 0.0;
    const QString oraclePath = dir.filePath("oracle.tif");
    // What the drawing shows at x lies in the file at x - shift.
    QVERIFY(ImageryTest::warp(src, window.translated(-shift, 0), res, epsgOfZone(zone), oraclePath,
                              extra));
    const QJsonObject oracle = ImageryTest::rasterJson(oraclePath);
    QCOMPARE(oracle.value("width").toInt(), size.width());

    // This is the ring as drawn, without the margin; the margin enters only when the signed
    // distance is compared with it.
    const QPolygonF grown = ring;
    QVector<QVector<double>> mine, theirs;
    for (int k = 0; k < (dem ? 1 : 4); ++k) {
      mine.append(ImageryTest::band(ours, k));
      theirs.append(ImageryTest::band(oracle, k));
      QCOMPARE(mine.last().size(), size.width() * size.height());
      QCOMPARE(theirs.last().size(), size.width() * size.height());
    }
    int compared = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const int i = y * size.width() + x;
        // Rows run from north to south. For the first rectangle, pixel (0,0) has its centre at
        // (500100.5, 7400160.5).
        const QPointF centre(x0 + (x + 0.5) * res, y1 - (y + 0.5) * res);
        const double d = ImageryTest::distanceToRing(centre, pts);
        // Negative inside the ring and positive outside, so the cut outline is where this equals
        // the margin. With a 5 m margin and 1 m pixels, values from 4 to 6 are skipped.
        const double signedD = grown.containsPoint(centre, Qt::OddEvenFill) ? -d : d;
        // Pixels whose centre lies within one pixel of the cut outline may go either way
        // (soft edges on our side, centre sampling in gdalwarp).
        if (inside && std::abs(signedD - margin) <= res) continue;
        if (dem) {
          const double a = mine[0][i], o = theirs[0][i];
          QVERIFY2(
              a == o,
              qPrintable(QStringLiteral("(%1,%2): %3 / gdalwarp %4").arg(x).arg(y).arg(a).arg(o)));
        } else {
          // Away from the outline no partial alpha is accepted: the first check reports the
          // position of a disagreement, the later ones demand exactly 255 or 0. Colours are
          // compared only where gdalwarp is opaque.
          const int a = int(mine[3][i]);
          const int o = int(theirs[3][i]);
          QVERIFY2((a >= 128) == (o == 255),
                   qPrintable(QStringLiteral("alfa (%1,%2): %3 / %4").arg(x).arg(y).arg(a).arg(o)));
          if (o == 255) {
            QCOMPARE(a, 255);
            for (int k = 0; k < 3; ++k)
              QVERIFY2(std::abs(mine[k][i] - theirs[k][i]) <= tolerance,
                       qPrintable(QStringLiteral("banda %1 (%2,%3): %4 / %5")
                                      .arg(k)
                                      .arg(x)
                                      .arg(y)
                                      .arg(mine[k][i])
                                      .arg(theirs[k][i])));
          } else {
            QCOMPARE(a, 0);
          }
        }
        ++compared;
      }
    // Guards against a pass in which the outline rule skipped nearly everything. For 51 by 61
    // pixels, at least 1556 of the 3111 must have been compared.
    QVERIFY(compared > size.width() * size.height() / 2);
  }

  // The expected names show the rule: the extension goes, spaces, accented letters and inner dots
  // become underscores, a name of underscores alone becomes "imagem", and taken names get the next
  // free number.
  void dialogRuns_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("written");
    QTest::newRow("acentos e pontos")
        << "Orto São Paulo.2020.tif" << QStringList() << "Orto_S_o_Paulo_2020_recorte.tif";
    QTest::newRow("só sublinhados") << "___.tif" << QStringList() << "imagem_recorte.tif";
    QTest::newRow("x_recorte e _2 já existem")
        << "x.tif" << QStringList{"x_recorte.tif", "x_recorte_2.tif"} << "x_recorte_3.tif";
  }
  void dialogRuns() {
    QFETCH(QString, file);
    QFETCH(QStringList, present);
    QFETCH(QString, written);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    w->setDrawingUtmZone(22);
    QTemporaryDir sub;
    const QString src = sub.filePath(file);
    QVERIFY(RasterTestUtil::make("rgb", src, 300, 300, 31982, 500000, 7400300, 1.0));
    {
      // The block ends this responder before each round sets up its own, whose calls are counted
      // from zero.
      MrvdTestResponder r;
      w->importGeoTiffFile(src, false);
    }
    CadCanvas* c = w->canvas();
    QCOMPARE(c->rasters.size(), std::size_t(1));
    const QString layer = c->rasterLayer(0);
    const QString out = sub.filePath("saida");
    QDir().mkpath(out);
    // Opening for writing creates an empty file, and the temporary object closes it at once; its
    // existence is enough to take the name.
    for (const QString& p : present) QFile(out + "/" + p).open(QIODevice::WriteOnly);
    // The dialog is steered through the saved settings, so both must be set before the first
    // round.
    MrvdFile::settings()->setValue("Recorte/pasta", out);
    MrvdFile::settings()->setValue("Recorte/margem", 0);
    const std::vector<QPointF> ring{{500010, 7400010},
                                    {500110, 7400010},
                                    {500110, 7400060},
                                    {500010, 7400060},
                                    {500010, 7400010}};
    for (int round = 1; round <= 2; ++round) {
      MrvdTestResponder r;
      // The label carries the number of ticked images, so it also expects just one in the second
      // round, when the drawing holds two.
      r.buttonText("Recortar 1 imagem");
      const int before = WindowTest::history(*w).size();
      w->perimeterImageFor(ring);
      QCOMPARE(r.calls().size(), 1);
      QCOMPARE(r.calls().at(0).title, QStringLiteral("Recortar Raster — todas as imagens"));
      // The second round must move on to the next number: "x_recorte_3.tif" is reduced to "x" and
      // becomes "x_recorte_4.tif", while a name that was free at first gets "_recorte_2".
      const QString name = round == 1
                               ? written
                               : QFileInfo(written).completeBaseName().section("_recorte", 0, 0) +
                                     (present.isEmpty() ? "_recorte_2.tif" : "_recorte_4.tif");
      QCOMPARE(WindowTest::newLines(*w, before).filter("Recortar Raster:"),
               QStringList{
                   QStringLiteral(
                       "Recortar Raster: 1 recorte(s) em %1 — %2. As originais ficaram desligadas.")
                       .arg(QDir::toNativeSeparators(out), name)});
      QVERIFY(QFile::exists(out + "/" + name));
      QCOMPARE(c->rasters.size(), std::size_t(1 + round));
      // Layers are numbered apart from files: the first crop of x.tif is written as number 3, yet
      // its layer has no number.
      QCOMPARE(c->rasterLayer(round), round == 1 ? layer + " - RECORTE" : layer + " - RECORTE 2");
      QVERIFY(!c->isLayerVisible(layer));
      // Next round: the source on again; the crop off, so that it is listed but not ticked.
      c->layerVisible[layer] = true;
      c->layerVisible[c->rasterLayer(round)] = false;
    }
    QCOMPARE(MrvdFile::settings()->value("GeoTIFF/ultimaPasta").toString(), out);
  }

  void refusals_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<QString>("error");
    QTest::newRow("índice negativo") << -1 << 5 << "Escolha a imagem de origem.";
    // With a single raster loaded, 1 is the first index past the end.
    QTest::newRow("índice além do fim") << 1 << 5 << "Escolha a imagem de origem.";
    QTest::newRow("dois vértices") << 0 << 2 << "Perímetro inválido.";
  }

  void refusals() {
    QFETCH(int, index);
    QFETCH(int, vertices);
    QFETCH(QString, error);
    QString src;
    auto w = windowWith("rgb", 22, &src);
    QVERIFY(w);
    std::vector<QPointF> pts{{500010, 7400010},
                             {500100, 7400010},
                             {500100, 7400100},
                             {500010, 7400100},
                             {500010, 7400010}};
    // Keeps the first points only; two of them enclose no area.
    pts.resize(std::size_t(vertices));
    QString got;
    const QString out = dir.filePath("recusa.tif");
    // Import is asked for here, so the checks after it prove that a refusal leaves neither a file
    // nor a new raster.
    QVERIFY(!w->perimeterImageTo(out, index, pts, 1.0, 0, true, &got, true));
    QCOMPARE(got, error);
    QVERIFY(!QFile::exists(out));
    QCOMPARE(w->canvas()->rasters.size(), std::size_t(1));
  }

  void importedAndCancelled() {
    QString src;
    auto w = windowWith("rgb", 22, &src);
    QVERIFY(w);
    const std::vector<QPointF> pts{{500010, 7400010},
                                   {500290, 7400010},
                                   {500290, 7400290},
                                   {500010, 7400290},
                                   {500010, 7400010}};
    // Imported: a new raster on a layer of its own, the file where asked.
    const QString out = dir.filePath("importada.tif");
    QString error;
    QVERIFY2(w->perimeterImageTo(out, 0, pts, 1.0, 0, true, &error, true), qPrintable(error));
    QCOMPARE(w->canvas()->rasters.size(), std::size_t(2));
    // Canonical paths are compared because the same file may be spelled differently, for instance
    // through a linked temporary folder.
    QCOMPARE(QFileInfo(w->canvas()->rasterPath(1)).canonicalFilePath(),
             QFileInfo(out).canonicalFilePath());

    // Cancelled: pressing "Cancelar" of the progress dialog as soon as it exists.
    QTimer press;
    press.setInterval(5);
    // The timer can fire only while the crop handles events, so this also relies on the crop
    // keeping the event loop turning.
    QObject::connect(&press, &QTimer::timeout, w.get(), [&w] {
      for (QProgressDialog* d : w->findChildren<QProgressDialog*>()) {
        QCOMPARE(d->labelText(),
                 QStringLiteral("Recortando %1...").arg(w->canvas()->rasterTitle(0)));
        QCOMPARE(d->windowModality(), Qt::WindowModal);
        d->cancel();
      }
    });
    press.start();
    const QString big = dir.filePath("cancelada.tif");
    // 280 m at 0.02 m is about 14000 pixels a side, long enough work for the timer to find the
    // dialog before the crop ends.
    QVERIFY(!w->perimeterImageTo(big, 0, pts, 0.02, 0, true, &error, true));
    press.stop();
    QCOMPARE(error, QStringLiteral("Cancelado."));
    QVERIFY(!QFile::exists(big));
    // The pattern also catches leftovers whose names merely begin like the output, such as a
    // partial file with another ending.
    const QStringList left = QDir(dir.path()).entryList({"cancelada*"}, QDir::Files);
    QCOMPARE(left, QStringList());
    // Still the source and the crop imported earlier in this test.
    QCOMPARE(w->canvas()->rasters.size(), std::size_t(2));
  }
};

// Supplies a main() with a QApplication, which the real windows and dialogs need.
QTEST_MAIN(TestRasterCrop)
#include "tst_raster_crop.moc"
