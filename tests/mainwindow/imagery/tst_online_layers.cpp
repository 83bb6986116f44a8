// Online layers on the real window against a stand-in map server on 127.0.0.1: the area
// around the drawing, the test read and its explanations, the offline copy and its use, the
// zoom probe of tile links, the background-image bar and the cropped images kept beside the
// saved drawing.
#include <QActionGroup>
#include <QElapsedTimer>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrlQuery>
#include <QtTest>
#include <cmath>

#include "base/CoordConvert.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "imagery/BackgroundJobs.h"
#include "imagery/ImageLinks.h"
#include "imagery/SavedServer.h"
#include "mainwindow/MainWindow.h"
#include "raster/CopiaOnline.h"
#include "raster/OnlineSource.h"
#include "raster/RasterReader.h"
#include "tests/common/CanvasReplay.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"
#include "tests/mainwindow/imagery/ImageryTestUtil.h"

namespace {

OnlineSource wms(const QString& base, const QString& mode, const QString& title) {
  OnlineSource s;
  s.kind = 0;
  s.url = base + QStringLiteral("/getmap/") + mode;
  s.layer = QStringLiteral("orto");
  s.title = title;
  s.version = QStringLiteral("1.3.0");
  s.crs = QStringLiteral("EPSG:31982");
  s.format = QStringLiteral("image/png");
  s.transparent = true;
  return s;
}

// The box's own buttons (the details toggle is Qt's), sorted: the style decides their row order.
QStringList ownButtons(QStringList b) {
  // The toggle's label depends on the language Qt runs in, so both the Portuguese and the English
  // stems are matched. Any button of the application containing either stem would vanish from the
  // comparison too.
  b.removeIf([](const QString& t) {
    return t.contains(QLatin1String("Detal")) || t.contains(QLatin1String("Details"));
  });
  b.sort();
  return b;
}

// The match is a case-sensitive substring, so callers can pass just the stable start of a line. An
// empty result means that no history line contains the text.
QStringList linesWith(const MainWindow& w, const QString& part) {
  return WindowTest::history(w).filter(part);
}

// A point near `start` whose latitude (or longitude) in the zone is exactly `value`: the
// northing (easting) is bisected on the grid of doubles, then the other coordinate, whose
// far finer effect closes the last step.
QPointF exactlyOn(bool latitude, double value, QPointF start, int zone) {
  // The one quantity being solved for, as a function of a grid point. Both passes and the final
  // check go through it, so "exact" means equal to what utmToGeo itself returns, not to some other
  // formula.
  auto f = [latitude, zone](QPointF p) {
    const CoordConvert::Geo g = CoordConvert::utmToGeo({p.x(), p.y(), zone});
    return latitude ? g.latitude : g.longitude;
  };
  // Searches along one axis while the other coordinate of p stays fixed. The value has to lie
  // between f at lo and f at hi; otherwise the search just runs into one end of the interval.
  auto bisect = [&f, value](QPointF p, bool northing, double lo, double hi) {
    auto at = [p, northing](double t) { return northing ? QPointF(p.x(), t) : QPointF(t, p.y()); };
    // The direction is measured once, so the same loop serves rising and falling functions. With a
    // rising one, a reading below the value moves lo up to mid; with a falling one, the same
    // reading moves hi down.
    const bool rising = f(at(hi)) > f(at(lo));
    for (;;) {
      const double mid = lo + (hi - lo) / 2;
      // Once lo and hi are neighbouring doubles their midpoint rounds to one of them. This is the
      // loop's only exit without an exact hit, and it guarantees that the loop ends.
      if (mid <= lo || mid >= hi) break;
      const double v = f(at(mid));
      if (v == value) return at(mid);
      ((v < value) == rising ? lo : hi) = mid;
    }
    // No midpoint matched, so the two neighbours left are the candidates. hi is returned without
    // being tested, which is why the caller evaluates f again.
    return at(f(at(lo)) == value ? lo : hi);
  };
  // The window of 2 km each way presumes a start already close to the wanted point, as the rounded
  // result of geoToUtm in saoPauloBorders is.
  const QPointF p = latitude ? bisect(start, true, start.y() - 2000, start.y() + 2000)
                             : bisect(start, false, start.x() - 2000, start.x() + 2000);
  if (f(p) == value) return p;
  // A double step in northing can jump over the wanted latitude. Moving the easting by up to 50 m
  // changes the latitude far more gently, which gives the search finer steps; for a longitude the
  // two axes swap roles.
  return latitude ? bisect(p, false, p.x() - 50, p.x() + 50)
                  : bisect(p, true, p.y() - 50, p.y() + 50);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, on one object, so the tests share
// the temporary folder, the server and the application's settings. Each test builds its own
// window, but links and preferences stored by one test are still there for the next, and the last
// slot ends background work for the whole process. New tests belong above it.
class TestOnlineLayers : public QObject {
  Q_OBJECT
  QTemporaryDir root;
  // Declared after root, so it is destroyed first: the server goes away before the folder it was
  // started on is deleted.
  std::unique_ptr<RasterTestUtil::StandInServer> server;

  // A window whose drawing (zone 22) holds a rectangle of w x h metres at (500000, 7400000).
  std::unique_ptr<MainWindow> window(double w = 1000, double h = 500, double north = 7400000) {
    // A null window is passed on rather than checked here, because QVERIFY can only be used in
    // functions returning void. Each caller therefore verifies the pointer before using it.
    auto win = WindowTest::makeWindow();
    if (!win) return nullptr;
    win->setDrawingUtmZone(22);
    const double x = 500000, y = north;
    // The ring repeats its first corner as the fifth point. With the defaults its extent is
    // exactly 1000 x 500 m, the figure that the expected areas and grids in the tests build on.
    win->canvas()->addPolylines({{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}},
                                QStringLiteral("0"), true);
    return win;
  }

 private slots:
  void initTestCase() {
    // The folder is checked before the server gets its path. If a check in initTestCase fails, Qt
    // Test skips the test functions, so they can use server without testing it for null.
    QVERIFY(root.isValid());
    server = ImageryTest::startStandIn(root.path());
    QVERIFY(server);
  }

  // copyCancelledAtQuit has already called endJobs by the time this runs in a full pass, so the
  // helper has to succeed a second time with no job left. When a single test is run by name, this
  // is the call that ends its jobs.
  void cleanupTestCase() { QVERIFY(ImageryTest::endJobs()); }

  void area_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("accepted");
    // The limit applies to the area with its margin, not to the bare drawing: 244000 + 6000 m is
    // exactly 250 km and still accepted, while 244001 + 6000 m is one metre over and refused.
    QTest::newRow("244.000 m") << 244000.0 << true;
    QTest::newRow("244.001 m") << 244001.0 << false;
  }
  void area() {
    QFETCH(double, width);
    QFETCH(bool, accepted);
    auto w = window(width, 500);
    QVERIFY(w);
    const QRectF a = w->onlineLayerArea();
    // The margin is 3000 m on every side, hence 6000 m more in both directions: the 500 m height
    // becomes 6500 m.
    QCOMPARE(a.width(), width + 6000);
    QCOMPARE(a.height(), 6500.0);
    MrvdTestResponder r;
    QString error;
    const bool ok =
        w->addOnlineLayerSource(wms(server->base(), "empty", "Vazia"), 1.0, &error, "Online - ");
    QCOMPARE(ok, accepted);
    if (!accepted) {
      QCOMPARE(
          error,
          QStringLiteral(
              "O desenho ocupa uma área grande demais (mais de 250 km) para a camada online."));
      // A refusal must leave the canvas as it was, with no raster behind the error text.
      QCOMPARE(w->canvas()->rasters.size(), std::size_t(0));
    } else {
      QCOMPARE(w->canvas()->rasterLayer(0), QStringLiteral("Online - Vazia"));
    }
  }

  void emptyDrawing() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    // With nothing drawn, the visible part of the canvas can stand in for the drawing. At this
    // easting of about 50 km it is not accepted and the area stays empty; the same size of view at
    // 300 km, further down, is accepted.
    c->zoomToWorldRect(QRectF(50000, 7000000, 2000, 1500));
    QCOMPARE(w->onlineLayerArea(), QRectF());
    QString error;
    QVERIFY(!w->addOnlineLayerSource(wms(server->base(), "ok", "X"), 1.0, &error, "Online - "));
    QCOMPARE(error,
             QStringLiteral(
                 "Desenhe ou importe algo primeiro (o perímetro, pontos ou um GeoTIFF): a camada "
                 "online é carregada em volta do desenho."));
    c->zoomToWorldRect(QRectF(300000, 7000000, 2000, 1500));
    // Read back from the canvas instead of reusing the requested 2000 x 1500 m, since the view has
    // the widget's proportions and can show more than was asked for.
    const QRectF v = c->visibleWorldRect();
    QCOMPARE(w->onlineLayerArea().size(), QSizeF(v.width() + 6000, v.height() + 6000));
    QCOMPARE(w->onlineLayerArea().center(), v.center());
  }

  void testReadOutcomes_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("heading");      // empty: no box
    QTest::addColumn<QString>("explanation");  // part of the box's informative text
    QTest::addColumn<QString>("line");         // a history line that must be written
    QTest::newRow("imagem vazia")
        << "http"
        << "empty" << QString() << QString()
        << "Camada online: Orto 2020 — o servidor respondeu, mas sem imagem no meio do desenho "
           "(área fora da cobertura dele ou zoom alto demais).";
    QTest::newRow("403") << "http"
                         << "403"
                         << "O servidor do servidor 127.0.0.1 não entregou a imagem."
                         << "O servidor RECUSOU o acesso (HTTP 403/401)"
                         << "Camada online: Orto 2020 — NÃO carregou: ";
    QTest::newRow("429") << "http"
                         << "429"
                         << "O servidor do servidor 127.0.0.1 não entregou a imagem."
                         << "O servidor limitou os pedidos (HTTP 429): espere alguns minutos."
                         << "Camada online: Orto 2020 — NÃO carregou: ";
    QTest::newRow("parado")
        << "http"
        << "stall"
        << "O servidor do servidor 127.0.0.1 não respondeu."
        << "Tente mais tarde ou use outra imagem de fundo."
        << "Camada online: Orto 2020 — NÃO carregou: timed out: o servidor não respondeu em 10 s";
    QTest::newRow("ssl")
        << "https"
        << "ok"
        << "O servidor do servidor 127.0.0.1 não entregou a imagem."
        << "O componente de imagens não conseguiu conferir o certificado HTTPS do servidor "
           "(antivírus/proxy da rede ou instalação antiga). Reinstale o Marvendo com o instalador "
           "mais recente."
        << "Camada online: Orto 2020 — NÃO carregou: ";
  }
  void testReadOutcomes() {
    QFETCH(QString, scheme);
    QFETCH(QString, mode);
    QFETCH(QString, heading);
    QFETCH(QString, explanation);
    QFETCH(QString, line);
    auto w = window();
    QVERIFY(w);
    MrvdTestResponder r;
    // A reply is prepared only for rows that expect a box. The row with an empty heading goes on
    // to check that no box was shown at all.
    if (!heading.isEmpty()) r.buttonText("OK");
    QString error;
    const QString base = scheme == "https" ? server->httpsBase() : server->base();
    // The call succeeds in every row, even when the server refuses or stalls: a failed test read
    // explains itself but keeps the layer. The opacity of 0.4 shows that the argument reaches the
    // raster.
    QVERIFY2(w->addOnlineLayerSource(wms(base, mode, "Orto 2020"), 0.4, &error, "Online - "),
             qPrintable(error));
    CadCanvas* c = w->canvas();
    QCOMPARE(c->rasters.size(), std::size_t(1));
    QCOMPARE(c->rasterLayer(0), QStringLiteral("Online - Orto 2020"));
    QCOMPARE(c->rasters.at(0).opacity, 0.4);
    QVERIFY2(!linesWith(*w, line).isEmpty(), qPrintable(WindowTest::history(*w).mid(3).join('\n')));
    // None of these outcomes may start an offline copy, since the test read brought no image.
    QVERIFY(linesWith(*w, "guardando uma cópia").isEmpty());
    // The line about the layer comes last whatever the test read found, so the outcome line
    // checked above has to be written before it.
    QCOMPARE(WindowTest::history(*w).last(),
             QStringLiteral("Camada online: Orto 2020 — camada \"Online - Orto 2020\" "
                            "(liga/desliga em Camadas). Carrega "
                            "só o trecho da tela; precisa de internet."));
    if (heading.isEmpty()) {
      QCOMPARE(r.calls().size(), 0);
      return;
    }
    QCOMPARE(r.calls().size(), 1);
    const auto call = r.calls().at(0);
    QCOMPARE(call.title, QStringLiteral("Camada online"));
    QCOMPARE(call.text, heading);
    // The fixed opening sentence and the row's explanation must stand at the very start of the
    // text. Whatever follows is left open.
    QVERIFY2(call.informativeText.startsWith(
                 "A camada \"Orto 2020\" ficou no desenho, mas a imagem não veio. " + explanation),
             qPrintable(call.informativeText));
    QCOMPARE(ownButtons(call.buttons), (QStringList{"OK", "Outra imagem de fundo..."}));
    QCOMPARE(call.defaultButton, QStringLiteral("OK"));
  }

  void copyWrittenAndOffered() {
    auto w = window(1000, 500);
    QVERIFY(w);
    // The slash and the colon are deliberate: neither can be used in a file name on every
    // platform. The expected name below has a hyphen in place of each, while the history keeps the
    // title as given.
    const QString title = QStringLiteral("Ortofoto 2010/2011: SP");
    const OnlineSource ok = wms(server->base(), "ok", title);
    QString error;
    QVERIFY2(w->addOnlineLayerSource(ok, 1.0, &error, "Online - "), qPrintable(error));
    // The area is 7000 m wide with its margin, and 7000 / 6000 columns is 1.1667 m per pixel,
    // written as 1,2 in the history.
    QVERIFY(!linesWith(*w, "Camada online: " + title +
                               " — guardando uma cópia da área do desenho no computador (1,2 "
                               "m/pixel), em segundo plano.")
                 .isEmpty());
    const QString done = "Camada online: " + title + " — cópia guardada (";
    // Waiting for either outcome lets a failed copy end the wait at once. The next check then
    // fails with the whole history as its message instead of after the full timeout.
    QTRY_VERIFY_WITH_TIMEOUT(
        !linesWith(*w, done).isEmpty() || !linesWith(*w, "não deu para guardar").isEmpty(),
        TimeScale::timeout(120000));
    QVERIFY2(!linesWith(*w, done).isEmpty(), qPrintable(WindowTest::history(*w).join('\n')));
    const QRectF area = w->onlineLayerArea();
    const QString key = CopiaOnline::chave(ok.url, ok.layer);
    // The folder follows from the source key, the EPSG code and the area, so the path can be
    // worked out here only while the drawing keeps the extent it had when the copy started.
    const QString folder =
        CopiaOnline::pastaDaCopia(MainWindow::copiasOnlineDir(), key, 31982, area);
    const QString file = folder + "/Ortofoto 2010-2011- SP (cópia de " +
                         QDate::currentDate().toString("dd-MM-yyyy") + ").tif";
    QVERIFY2(QFile::exists(file), qPrintable(QDir(folder).entryList().join(", ")));
    // Partial files must be gone once the copy is reported as saved.
    QVERIFY(QDir(folder).entryList({"*.parte*"}, QDir::Files).isEmpty());

    // The copy against gdalwarp of the stand-in's source into the same grid, every sample of
    // the four bands.
    const double px = 7000.0 / 6000.0;
    // Rounded up so that the grid covers the whole area: 7000 m gives 6000 columns, and 6500 m
    // gives 5571.4, hence 5572 rows.
    const int width = int(std::ceil(area.width() / px)),
              height = int(std::ceil(area.height() / px));
    // World y grows northwards, so bottom(), the larger y of the QRectF, is the north edge. The
    // grid hangs from it, and the part of a row gained by rounding up, about 0.67 m, sticks out to
    // the south.
    const QRectF grid(area.left(), area.bottom() - height * px, width * px, height * px);
    // The -dstalpha option makes gdalwarp add an alpha band, which gives the oracle the fourth
    // band that the copy is expected to have.
    QVERIFY(ImageryTest::warp(root.filePath("source.tif"), grid, px, 31982,
                              root.filePath("copia_oraculo.tif"), {"-dstalpha"}));
    const QJsonObject both =
        ImageryTest::compareRasters(file, root.filePath("copia_oraculo.tif"), 24);
    const QJsonObject copy = both.value("a").toObject(), oracle = both.value("b").toObject();
    QCOMPARE(copy.value("width").toInt(), width);
    QCOMPARE(copy.value("height").toInt(), height);
    QCOMPARE(copy.value("bands").toInt(), 4);
    QCOMPARE(copy.value("epsg").toInt(), 31982);
    QCOMPARE(oracle.value("width").toInt(), width);
    QCOMPARE(oracle.value("height").toInt(), height);
    // Checking the total first proves that every sample was compared: 6000 x 5572 x 4 is
    // 133,728,000. Less than one percent of them may then be off.
    const qint64 off = both.value("off").toInteger(), total = both.value("total").toInteger();
    QCOMPARE(total, qint64(width) * height * 4);
    // Pixel edges of the server's blocks and of the copy fall apart by a fraction of a pixel.
    QVERIFY2(off * 100 < total, qPrintable(QStringLiteral("%1 de %2").arg(off).arg(total)));

    // The same layer again over the same drawing: the copy is not made twice.
    const int before = WindowTest::history(*w).size();
    QVERIFY(w->addOnlineLayerSource(ok, 1.0, &error, "Online - "));
    QVERIFY(WindowTest::newLines(*w, before).filter("guardando uma cópia").isEmpty());

    // A later failure of the same source offers the copy; taking it leaves the copy alone.
    auto w2 = window(1000, 500);
    QVERIFY(w2);
    MrvdTestResponder r;
    const QString date = QDate::currentDate().toString("dd/MM/yyyy");
    r.buttonText("Usar a cópia de " + date);
    // Same key (address and layer), a server that now refuses.
    QFile::rename(root.filePath("source.tif"), root.filePath("source.hold"));
    // Hiding the source is not enough, because images fetched earlier could still be answered from
    // the cache on disk. Removing it forces the test read to go to the server and fail.
    QVERIFY(QDir(onlineCacheDir()).removeRecursively());
    QVERIFY(w2->addOnlineLayerSource(ok, 1.0, &error, "Online - "));
    // Put back before the checks on the box, since a failed check leaves the test function
    // immediately.
    QFile::rename(root.filePath("source.hold"), root.filePath("source.tif"));
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(ownButtons(r.calls().at(0).buttons),
             (QStringList{"OK", "Outra imagem de fundo...", "Usar a cópia de " + date}));
    QCOMPARE(r.calls().at(0).defaultButton, "Usar a cópia de " + date);
    CadCanvas* c = w2->canvas();
    QCOMPARE(c->rasters.size(), std::size_t(1));
    // Taking the copy swaps the online raster for the local file, and the online layer's name
    // disappears with it, so the drawing no longer needs the server.
    QVERIFY(!c->rasterIsOnline(0));
    QCOMPARE(QFileInfo(c->rasterPath(0)).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    QVERIFY(!c->layerNames().contains("Online - " + title));
    QCOMPARE(WindowTest::history(*w2).last(),
             "Camada online: " + title + " — usando a cópia guardada de " +
                 QDir::toNativeSeparators(file) + " (" + date + ").");
  }

  void copyStopsMidway() {
    auto w = window(1000, 500);
    QVERIFY(w);
    // Tiles near the middle of the drawing come, farther ones fail: the probe and the test
    // read pass, the copy of the whole area stops.
    const QPointF mid = w->onlineLayerArea().center();
    // The template needs the centre in the metres of Web Mercator, which tiled maps use, while the
    // drawing is in UTM; it therefore goes through longitude and latitude first. A longitude of
    // about -50.995 degrees becomes an X near -5676700.
    const CoordConvert::Geo g = CoordConvert::utmToGeo({mid.x(), mid.y(), 22});
    const double X = g.longitude * 20037508.342789 / 180;
    const double Y = 6378137 * std::log(std::tan((g.latitude + 90) * M_PI / 360));
    // The fixed format with one decimal matters: by default arg() would write numbers this large
    // with an exponent and lose their last digits. The {z}, {x} and {y} marks stay for the
    // application to fill in.
    const QString templ = QStringLiteral("%1/xyzfar/%2/%3/1500/{z}/{x}/{y}.png")
                              .arg(server->base())
                              .arg(X, 0, 'f', 1)
                              .arg(Y, 0, 'f', 1);
    MrvdTestResponder r;
    QString error;
    QVERIFY2(w->ligarMeuLink("Ortofoto 2015", templ, 17, &error), qPrintable(error));
    QVERIFY2(!linesWith(*w, "Camada online: Ortofoto 2015 — guardando uma cópia").isEmpty(),
             qPrintable(WindowTest::history(*w).join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(
        !linesWith(*w,
                   "Ortofoto 2015 — não deu para guardar a cópia agora (o servidor parou no "
                   "meio); tenta de novo na próxima vez.")
             .isEmpty(),
        TimeScale::timeout(120000));
    const QString folder = CopiaOnline::pastaDaCopia(MainWindow::copiasOnlineDir(),
                                                     CopiaOnline::chave(templ, QString()), 31982,
                                                     w->onlineLayerArea());
    // The folder's existence is what marks an area as copied, so an interrupted copy must not
    // leave it.
    QVERIFY(!QFileInfo::exists(folder));
    // The wildcard on both sides of the key also catches a temporary folder left under a longer or
    // altered name.
    QCOMPARE(QDir(MainWindow::copiasOnlineDir())
                 .entryList({"*" + CopiaOnline::chave(templ, QString()) + "*"}),
             QStringList());
  }

  void zoomProbe_data() {
    QTest::addColumn<int>("last");  // last zoom with real tiles on the stand-in
    QTest::addColumn<int>("zoom");
    // With real tiles up to 16, zooms 19, 18 and 17 are rejected and 16 is taken. With real tiles
    // only up to 14, the search still ends at 15, the lowest zoom it tries.
    QTest::newRow("placeholder de 19 a 17") << 16 << 16;
    QTest::newRow("placeholder até 16: o mínimo") << 14 << 15;
  }
  void zoomProbe() {
    QFETCH(int, last);
    QFETCH(int, zoom);
    auto w = window();
    QVERIFY(w);
    // The request log is emptied first, so that the order compared at the end begins with this
    // row's probe.
    QFile::remove(root.filePath("requests.log"));
    const QString templ = QStringLiteral("%1/xyz/%2/{z}/{x}/{y}.png").arg(server->base()).arg(last);
    MrvdTestResponder r;
    QString error;
    QVERIFY2(w->ligarMeuLink("Meu", templ, 19, &error), qPrintable(error));
    QVERIFY2(
        !linesWith(
             *w, QStringLiteral(
                     "Meu link de imagem — Meu: sem imagem no zoom 19 nesta área; usando o zoom %1 "
                     "(o mais detalhado com imagem).")
                     .arg(zoom))
             .isEmpty(),
        qPrintable(WindowTest::history(*w).join('\n')));
    // Exactly the two neighbouring tiles of every zoom tried, in order.
    const QRectF a = w->onlineLayerArea();
    const CoordConvert::Geo g = CoordConvert::utmToGeo({a.center().x(), a.center().y(), 22});
    QStringList want;
    // The chosen zoom is part of the list because it was requested too: four zooms and eight tiles
    // in the first row, five zooms and ten tiles in the second.
    for (int z = 19; z >= zoom; --z) {
      const double n = std::ldexp(1.0, z), phi = g.latitude * M_PI / 180;
      // The usual numbering of web map tiles: 2^z columns counted eastwards from longitude -180,
      // and as many rows counted southwards from the northern edge of the Mercator square.
      const qint64 x = qint64(std::floor((g.longitude + 180) / 360 * n));
      const qint64 y =
          qint64(std::floor((1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / M_PI) / 2 * n));
      for (int k = 0; k < 2; ++k)
        want << QStringLiteral("/xyz/%1/%2/%3/%4.png").arg(last).arg(z).arg(x + k).arg(y);
    }
    QStringList got;
    // Tiles of the layers painted earlier may still arrive: only this template's count.
    for (const QString& l : server->requests())
      if (l.startsWith(QStringLiteral("/xyz/%1/").arg(last))) got << l.section('\t', 0, 0);
    // Only the beginning is compared. Once the probe is over, painting the new layer may ask for
    // more tiles of the same template.
    QCOMPARE(got.mid(0, want.size()), want);
    QCOMPARE(w->canvas()->rasterLayer(0), QStringLiteral("Online - Meu"));
  }

  void refusedTiles_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    QTest::newRow("403")
        << "t403"
        << "Meu: o servidor recusou o acesso (HTTP 403) — confira a chave de acesso e os termos "
           "de uso do provedor.";
    QTest::newRow("429")
        << "t429"
        << "Meu: o servidor recusou por excesso de pedidos (HTTP 429) — espere alguns minutos e "
           "diminua o zoom máximo.";
  }
  void refusedTiles() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    auto w = window();
    QVERIFY(w);
    QString got;
    // Unlike addOnlineLayerSource in testReadOutcomes, a tile link refused during the probe is not
    // added at all. The reason comes back through the error argument, and the canvas stays without
    // a raster.
    QVERIFY(!w->ligarMeuLink("Meu", server->base() + "/" + path + "/{z}/{x}/{y}.png", 18, &got));
    QCOMPARE(got, error);
    QCOMPARE(w->canvas()->rasters.size(), std::size_t(0));
  }

  void bar() {
    // Outside São Paulo without links: hidden.
    saveUserServer({2, "Meu & fundo", server->base() + "/xyz/18/{z}/{x}/{y}.png", 18});
    MrvdFile::settings()->setValue("ImagemFundo/barra", false);
    // This northing puts the drawing near latitude -13.6, well north of the state's upper border
    // at -19.7.
    auto w = window(1000, 500, 8500000);
    QVERIFY(w);
    w->atualizarBarraImagemFundo();
    QVERIFY(!w->desenhoEmSP());
    QVERIFY(w->imagemFundoBar->isHidden());
    // The entry that shows or hides the bar has to disappear with it, or a menu would still offer
    // a bar meant to be absent.
    QVERIFY(!w->imagemFundoBar->toggleViewAction()->isVisible());

    MrvdFile::settings()->setValue("ImagemFundo/barra", true);
    w->atualizarBarraImagemFundo();
    QVERIFY(w->imagemFundoBar->isVisible());
    QStringList names;
    // Separators and other unnamed entries are left out, so the comparison covers the named
    // actions and their order.
    for (QAction* a : w->imagemFundoBar->actions())
      if (!a->objectName().isEmpty()) names << a->objectName();
    QCOMPARE(names,
             (QStringList{"imagemFundo:Meu & fundo", "imagemFundoSem", "imagemFundoRecorte"}));
    auto* entry = w->imagemFundoBar->findChild<QAction*>("imagemFundo:Meu & fundo");
    // Qt reads a single ampersand in an action's text as a shortcut mark, so it is doubled for
    // display. The object name keeps the plain title, and that is what the lookup uses.
    QCOMPARE(entry->text(), QStringLiteral("Meu && fundo"));

    // Another online layer and the user's line on the bar source's layer.
    CadCanvas* c = w->canvas();
    QString error;
    QVERIFY(
        w->addOnlineLayerSource(wms(server->base(), "empty", "Outra"), 1.0, &error, "Online - "));
    entry->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->imagemFundoAtiva() == "Meu & fundo", TimeScale::timeout(30000));
    QCOMPARE(WindowTest::history(*w).filter("Imagem de fundo: Meu & fundo").size(), 1);
    // This line shares the layer with the image, so removing the image later must not take the
    // layer away. barCarriesCrop covers the opposite case, a layer holding nothing but its raster.
    c->addPolylines({{{500100, 8500100}, {500200, 8500100}}}, "Online - Meu & fundo", false);
    const std::size_t polylines = c->polylines.size();

    auto* slider = w->imagemFundoBar->findChild<QSlider*>("imagemFundoOpacidade");
    QVERIFY(slider);
    slider->setValue(10);
    QCOMPARE(c->rasterOpacityOfLayer("Online - Meu & fundo"), 0.1);
    // The crop drawn corner to corner on the field (its corners snapped): the history gives
    // its size in metres, Brazilian form.
    c->zoomExtents();
    // The clicks are given in world coordinates but land on the widget, so zoomExtents comes first
    // to bring both corners into view.
    w->imagemFundoBar->findChild<QAction*>("imagemFundoRecorte")->trigger();
    CanvasClicks::click(c, QPointF(500000, 8500000));
    CanvasClicks::click(c, QPointF(501000, 8500500));
    QCOMPARE(c->rasterClipOfLayer("Online - Meu & fundo"), QRectF(500000, 8500000, 1000, 500));
    QCOMPARE(WindowTest::history(*w).last(),
             QStringLiteral("Imagem de fundo recortada: 1.000,0 × 500,0 m"));
    // Set directly on the canvas, behind the bar's back; the checked state of the crop button must
    // follow after the bar is refreshed.
    c->setRasterClipOfLayer("Online - Meu & fundo", QRectF(500000, 8500000, 300, 200));
    w->atualizarBarraImagemFundo();
    QVERIFY(w->imagemFundoBar->findChild<QAction*>("imagemFundoRecorte")->isChecked());

    w->imagemFundoBar->findChild<QAction*>("imagemFundoSem")->trigger();
    QCOMPARE(w->imagemFundoAtiva(), QString());
    QCOMPARE(WindowTest::history(*w).last(), QStringLiteral("Imagem de fundo: sem imagem"));
    // The other online layer stays; the user's line keeps its layer.
    QCOMPARE(c->rasters.size(), std::size_t(1));
    QCOMPARE(c->rasterLayer(0), QStringLiteral("Online - Outra"));
    QCOMPARE(c->polylines.size(), polylines);
    QVERIFY(c->layerNames().contains("Online - Meu & fundo"));
    // Links live in the shared settings, so one left here would put an entry on the bar in later
    // tests.
    removeAllImageLinks();
  }

  // The state's box is open: a drawing centred exactly on a border lies outside it.
  void saoPauloBorders_data() {
    QTest::addColumn<int>("zone");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("exactLatitude");  // else the longitude is the exact one
    QTest::addColumn<bool>("inside");
    // A row on the border uses the limit itself and must count as outside. Its partner moves
    // 0.00001 degrees inwards, roughly one metre on the ground, and must count as inside.
    QTest::newRow("oeste, na borda") << 22 << -22.0 << -53.2 << false << false;
    QTest::newRow("oeste, 1 m dentro") << 22 << -22.0 << -53.19999 << false << true;
    QTest::newRow("leste, na borda") << 23 << -22.5 << -44.1 << false << false;
    QTest::newRow("leste, 1 m dentro") << 23 << -22.5 << -44.10001 << false << true;
    QTest::newRow("sul, na borda") << 22 << -25.4 << -49.0 << true << false;
    QTest::newRow("sul, 1 m dentro") << 22 << -25.39999 << -49.0 << true << true;
    QTest::newRow("norte, na borda") << 23 << -19.7 << -47.0 << true << false;
    QTest::newRow("norte, 1 m dentro") << 23 << -19.70001 << -47.0 << true << true;
    QTest::newRow("capital") << 23 << -23.55 << -46.63 << true << true;
    // The capital's coordinates of zone 23S in a drawing with no zone: its place is unknown.
    QTest::newRow("capital, desenho sem fuso") << 0 << -23.55 << -46.63 << true << false;
  }
  void saoPauloBorders() {
    QFETCH(int, zone);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, exactLatitude);
    QFETCH(bool, inside);
    // Zone 0 stands for a drawing without a zone. Coordinates are still computed in zone 23, but
    // the window is never told, so numbers that would fall in the capital must not count as São
    // Paulo.
    const bool semFuso = zone == 0;
    if (semFuso) zone = 23;
    // With no links of the user and the preference off, the location alone decides whether the bar
    // shows, which lets one expected value serve both the position and the bar.
    removeAllImageLinks();
    MrvdFile::settings()->setValue("ImagemFundo/barra", false);
    const CoordConvert::Utm near =
        CoordConvert::geoToUtm({latitude, longitude}, CoordConvert::Sirgas2000, zone);
    const QPointF centre = exactlyOn(exactLatitude, exactLatitude ? latitude : longitude,
                                     QPointF(near.easting, near.northing), zone);
    // Cleared before the window is built, so that no zone stored by an earlier row is around for
    // the drawing that must have none.
    MrvdFile::settings()->remove("Fuso/ultimo");
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    if (!semFuso) w->setDrawingUtmZone(zone);
    // 1024 m across: every sum on the way to the area's centre is exact.
    w->canvas()->addPolylines({{centre - QPointF(512, 512), centre + QPointF(512, 512)}},
                              QStringLiteral("0"), false);
    const QRectF a = w->onlineLayerArea();
    // Confirms that the area's centre is the prepared point to begin with; a small shift here
    // would move a border row to one side and make its result meaningless.
    QCOMPARE(QPointF(a.x() + a.width() / 2, a.y() + a.height() / 2), centre);
    const CoordConvert::Geo g = CoordConvert::utmToGeo({centre.x(), centre.y(), zone});
    QCOMPARE(exactLatitude ? g.latitude : g.longitude, exactLatitude ? latitude : longitude);
    QCOMPARE(w->desenhoEmSP(), inside);
    w->atualizarBarraImagemFundo();
    QCOMPARE(w->imagemFundoBar->isHidden(), !inside);
    QCOMPARE(w->imagemFundoBar->toggleViewAction()->isVisible(), inside);
  }

  void barCarriesCrop() {
    // Both links lead to the same tiles and differ only in the query, which makes them two sources
    // with equal imagery. Switching between them therefore changes the layer and nothing in the
    // picture.
    saveUserServer({2, "B", server->base() + "/xyz/18/{z}/{x}/{y}.png?b", 18});
    saveUserServer({2, "A", server->base() + "/xyz/18/{z}/{x}/{y}.png?a", 18});
    MrvdFile::settings()->setValue("ImagemFundo/barra", true);
    auto w = window(1000, 500);  // over the stand-in's imagery
    QVERIFY(w);
    // The drawing, near latitude -23.5 and longitude -51, lies inside the state's box, so the
    // location has to be overridden.
    w->desenhoEmSPForcado = 0;  // only the user's links on the bar
    MrvdTestResponder r;
    w->atualizarBarraImagemFundo();
    w->imagemFundoBar->findChild<QAction*>("imagemFundo:A")->trigger();
    QCOMPARE(w->imagemFundoAtiva(), QStringLiteral("A"));
    CadCanvas* c = w->canvas();
    const QRectF crop(500100, 7400100, 400, 250);
    c->setRasterClipOfLayer("Online - A", crop);
    w->imagemFundoBar->findChild<QAction*>("imagemFundo:B")->trigger();
    QCOMPARE(w->imagemFundoAtiva(), QStringLiteral("B"));
    // The crop was set on A's layer only; choosing B must move it along with the change of source.
    QCOMPARE(c->rasterClipOfLayer("Online - B"), crop);
    // Nothing else lay on A's layer: it went with its raster.
    QVERIFY(!c->layerNames().contains("Online - A"));
    QCOMPARE(c->rasters.size(), std::size_t(1));
    // The entry of the source already in the drawing adds nothing.
    const int before = WindowTest::history(*w).size();
    w->imagemFundoBar->findChild<QAction*>("imagemFundo:B")->trigger();
    QCOMPARE(c->rasters.size(), std::size_t(1));
    QCOMPARE(WindowTest::newLines(*w, before).filter("Imagem de fundo").join('|'),
             QStringLiteral("Imagem de fundo: B"));

    // The carried crop is kept in the drawing file and drawn: a canvas replaying the saved
    // drawing shows the imagery inside the crop and nothing of it outside.
    const QString path = root.filePath("recorte levado.mrvd");
    QString error;
    QVERIFY2(c->saveToFile(path, &error), qPrintable(error));
    // The links are removed after saving and before loading, so the replay can only get its source
    // from the drawing file.
    removeAllImageLinks();

    CanvasReplay replay(QSize(400, 300));
    QVERIFY2(replay.load(path, &error), qPrintable(error));
    CadCanvas& rc = replay.canvas();
    QCOMPARE(rc.rasters.size(), std::size_t(1));
    QCOMPARE(rc.rasterLayer(0), QStringLiteral("Online - B"));
    QCOMPARE(rc.rasters.at(0).recorte, crop);
    // At 0.5 pixel per metre the 400 x 300 canvas is centred on (500300, 7400225), the middle of
    // the crop.
    replay.setView(0.5, -500300 * 0.5, 7400225 * 0.5);  // 800 x 600 m around the crop
    auto settled = [&rc]() -> QImage {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < TimeScale::timeout(60000)) {
        // Each grab paints the canvas and so asks for the imagery, and the wait lets the event
        // loop take in what has arrived. The loop needs both; on a timeout the null image reports
        // the failure to the caller.
        rc.grab();
        QTest::qWait(50);
        if (rc.rasterRenderSettled() && !rc.rasters.at(0).view->image.isNull())
          return rc.grab().toImage().convertToFormat(QImage::Format_RGB32);
      }
      return QImage();
    };
    // Three pictures of one view are compared: with the crop, without it, and with the layer off.
    // Only the crop or the visibility changes between them, so any pixel that differs is due to
    // one of the two.
    const QImage clipped = settled();
    QVERIFY(!clipped.isNull());
    rc.rasters[0].recorte = QRectF();
    const QImage full = settled();
    rc.layerVisible["Online - B"] = false;
    rc.update();
    const QImage none = rc.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRectF screen =
        QRectF(rc.toScreen(crop.topLeft()), rc.toScreen(crop.bottomRight())).normalized();
    // The crop's 400 x 250 m become 200 x 125 pixels, centred in 400 x 300: left (400 - 200) / 2 =
    // 100, top (300 - 125) / 2 = 87.5. The half pixel at the top is one reason to skip the band
    // along the edge.
    QCOMPARE(screen, QRectF(100, 87.5, 200, 125));
    // Pixel by pixel, leaving out the one-pixel band along the crop's edge.
    int wrong = 0, imagery = 0;
    for (int y = 0; y < clipped.height(); ++y)
      for (int x = 0; x < clipped.width(); ++x) {
        const QPointF p(x + 0.5, y + 0.5);
        // Inside, the clipped picture must equal the full one; outside, it must equal the one with
        // the layer off.
        if (screen.adjusted(1, 1, -1, -1).contains(p)) {
          wrong += clipped.pixel(x, y) != full.pixel(x, y);
          imagery += full.pixel(x, y) != none.pixel(x, y);
        } else if (!screen.adjusted(-1, -1, 1, 1).contains(p)) {
          wrong += clipped.pixel(x, y) != none.pixel(x, y);
        }
      }
    QCOMPARE(wrong, 0);
    // Guards against a pass with nothing drawn, where all three pictures would be equal. The inner
    // area is 198 x 123 = 24354 pixels, and more than 21918 of them must show imagery.
    QVERIFY2(imagery > 198 * 123 * 9 / 10, qPrintable(QString::number(imagery)));
  }

  void savedCrops() {
    auto w = window(1000, 500);
    QVERIFY(w);
    MrvdTestResponder r;
    const QString templ = server->base() + "/xyz/18/{z}/{x}/{y}.png?key=SEGREDO123";
    QString error;
    QVERIFY2(w->ligarMeuLink("Ortofoto Município", templ, 17, &error), qPrintable(error));
    CadCanvas* c = w->canvas();
    const QString layer = "Online - Ortofoto Município";
    c->setRasterClipOfLayer(layer, QRectF(500100, 7400100, 200, 150));
    QTemporaryDir out;
    const QString drawing = out.filePath("Fazenda Boa Vista.mrvd");
    // The layer's title loses its space and its accented letter to underscores, while the
    // drawing's own name keeps its spaces.
    const QString tif = out.filePath("Fazenda Boa Vista_Ortofoto_Munic_pio.tif");
    QCOMPARE(w->salvarRecortesImagem(c, drawing), QStringList{tif});
    QCOMPARE(WindowTest::history(*w).last(),
             "Imagem recortada salva na pasta do desenho: " + QDir::toNativeSeparators(tif) +
                 " (GeoTIFF, SIRGAS 2000 / UTM 22S)");
    const QJsonObject img = ImageryTest::rasterJson(tif);
    // At 0.25 m per pixel, 200 x 150 m make 800 x 600 pixels.
    QCOMPARE(img.value("width").toInt(), 800);
    QCOMPARE(img.value("height").toInt(), 600);
    QCOMPARE(img.value("epsg").toInt(), 31982);
    // In GDAL's order: west edge, pixel width, rotation, north edge, rotation, negative pixel
    // height. The north edge is 7400100 + 150.
    QCOMPARE(img.value("geotransform").toArray(),
             (QJsonArray{500100.0, 0.25, 0.0, 7400250.0, 0.0, -0.25}));
    // Unchanged: not written again; a new crop rectangle, or a zone change: written again.
    QCOMPARE(w->salvarRecortesImagem(c, drawing), QStringList());
    c->setRasterClipOfLayer(layer, QRectF(500100, 7400100, 100, 150));
    QCOMPARE(w->salvarRecortesImagem(c, drawing), QStringList{tif});
    QCOMPARE(ImageryTest::rasterJson(tif).value("width").toInt(), 400);
    QCOMPARE(w->salvarRecortesImagem(c, drawing), QStringList());
    // The crop is the same as at the last save, so only the missing file can cause the new write:
    // a remembered signature is not enough by itself.
    QFile::remove(tif);
    QCOMPARE(w->salvarRecortesImagem(c, drawing), QStringList{tif});
    // A layer switched off writes nothing.
    QFile::remove(tif);
    // The file was deleted just before, which would normally bring it back, as shown above.
    // Nothing being written is therefore due to the layer being off.
    c->layerVisible[layer] = false;
    QCOMPARE(w->salvarRecortesImagem(c, drawing), QStringList());
    QVERIFY(!QFile::exists(tif));
    // The access key is in no history line and no stored signature.
    QVERIFY(!WindowTest::history(*w).join('\n').contains("SEGREDO123"));
    QSettings file(QSettings::IniFormat, QSettings::UserScope, "Marvendo", "Marvendo");
    file.beginGroup("ImagemRecortada");
    // Without this check the loop below would also pass on an empty group, proving nothing about
    // the stored signatures.
    QVERIFY(!file.childKeys().isEmpty());
    for (const QString& k : file.childKeys())
      QVERIFY(!file.value(k).toString().contains("SEGREDO123"));
    QVERIFY(QDir(out.path()).entryList({"*.tmp*"}, QDir::Files).isEmpty());
  }

  // Last: quitting cancels every copy for good in this process.
  void copyCancelledAtQuit() {
    // The source has the same address and layer as in copyWrittenAndOffered, hence the same key;
    // the title plays no part in it. The larger drawing gives another area, so that finished copy
    // does not apply and a new one starts.
    auto w = window(1500, 900);
    QVERIFY(w);
    const OnlineSource ok = wms(server->base(), "ok", "Ortofoto 2030");
    MrvdTestResponder r;
    QString error;
    QVERIFY2(w->addOnlineLayerSource(ok, 1.0, &error, "Online - "), qPrintable(error));
    QVERIFY(!linesWith(*w, "Camada online: Ortofoto 2030 — guardando uma cópia").isEmpty());
    const QString folder = CopiaOnline::pastaDaCopia(MainWindow::copiasOnlineDir(),
                                                     CopiaOnline::chave(ok.url, ok.layer), 31982,
                                                     w->onlineLayerArea());
    // A job has to be running at this point, or the cancellation below would have nothing to
    // cancel.
    QVERIFY(BackgroundJobs::running() > 0);
    QVERIFY(ImageryTest::endJobs());
    QCOMPARE(BackgroundJobs::running(), 0);
    QVERIFY2(!QFileInfo::exists(folder), qPrintable(QDir(folder).entryList().join(", ")));
    // The notice is awaited with the event loop running, since it may reach the history only after
    // endJobs has returned.
    QTRY_VERIFY_WITH_TIMEOUT(
        !linesWith(*w, "Ortofoto 2030 — não deu para guardar a cópia agora").isEmpty(),
        TimeScale::timeout(10000));
  }
};

QTEST_MAIN(TestOnlineLayers)
#include "tst_online_layers.moc"
