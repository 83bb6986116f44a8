// The satellite imagery command: its zone and area checks, a scene found in a stand-in catalogue
// and put behind the drawing through the stand-in tile renderer, and the saved image links.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "base/WorkerPool.h"
#include "canvas/CadCanvas.h"
#include "imagery/SatelliteDialog.h"
#include "imagery/SavedServer.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/imagery/SatelliteLinks.h"
#include "tests/imagery/StacStandIn.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/imagery/ImageryTestUtil.h"

namespace {

SatelliteDialog* openDialog() {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == QLatin1String("satelliteDialog") && t->isVisible())
      return static_cast<SatelliteDialog*>(t);
  return nullptr;
}

// Runs `drive` on the dialog once it is up, while the command waits in it; the caller keeps
// the timer for the length of the command.
std::unique_ptr<QTimer> whenOpen(std::function<void(SatelliteDialog*)> drive, bool* opened) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(20);
  QTimer* t = timer.get();
  QObject::connect(t, &QTimer::timeout, t, [t, drive, opened] {
    if (SatelliteDialog* d = openDialog()) {
      t->stop();
      *opened = true;
      drive(d);
    }
  });
  timer->start();
  return timer;
}

QStringList servers() {
  QStringList s;
  for (const SavedServer& v : userServers())
    s << QStringLiteral("%1|%2|%3|%4").arg(v.kind).arg(v.name, v.address).arg(v.maxZoom);
  return s;
}

}  // namespace

class TstSatelliteCommand : public QObject {
  Q_OBJECT
  QTemporaryDir root;
  std::unique_ptr<RasterTestUtil::StandInServer> server;

  std::unique_ptr<MainWindow> window(int zone, bool perimeter) {
    auto win = WindowTest::makeWindow();
    if (!win) return nullptr;
    // The stand-in renders the scene's first tile itself: slower under the sanitizers.
    win->tempoTesteCamadaOnline = int(std::ceil(win->tempoTesteCamadaOnline * TimeScale::factor()));
    win->setDrawingUtmZone(zone);
    const double x = 500000, y = 7400000;
    if (perimeter)
      win->canvas()->addPolylines(
          {{{x, y}, {x + 400, y}, {x + 400, y + 300}, {x, y + 300}, {x, y}}}, QStringLiteral("0"),
          true);
    return win;
  }

 private slots:
  void initTestCase() {
    QVERIFY(root.isValid());
    server = ImageryTest::startStandIn(root.path());
    QVERIFY(server);
  }
  // Reads of the online layers still running on the pool finish, and the readers kept for
  // reuse are closed, while GDAL is still up rather than in the exit handlers.
  void cleanupTestCase() {
    QVERIFY(ImageryTest::endJobs());
    QVERIFY(WorkerPool::shared()->waitForDone(TimeScale::timeout(60000)));
    QVERIFY(CadCanvas::waitForRasterPools(TimeScale::timeout(60000)));
    RasterReader::clearPool();
  }
  void init() { MrvdFile::settings()->remove(QStringLiteral("CamadasOnline/servidores")); }

  void preconditions_data() {
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("perimeter");
    QTest::addColumn<QString>("warning");
    QTest::newRow("zone 18") << 18 << true << "";
    QTest::newRow("zone 25") << 25 << true << "";
    QTest::newRow("zone 26 (EPSG 5396)") << 26 << true << "";
    QTest::newRow("no perimeter, no UTM view")
        << 23 << false
        << "Desenhe o perímetro (ou importe o imóvel) primeiro: a busca procura as imagens que "
           "cobrem o desenho.";
  }
  void preconditions() {
    QFETCH(int, zone);
    QFETCH(bool, perimeter);
    QFETCH(QString, warning);
    auto w = window(zone, perimeter);
    QVERIFY(w);
    MrvdTestResponder r;
    if (!warning.isEmpty()) r.button(QMessageBox::Ok);
    bool opened = false;
    const auto timer = whenOpen([](SatelliteDialog* d) { d->reject(); }, &opened);
    w->satelliteImagery();
    QCOMPARE(opened, warning.isEmpty());
    QCOMPARE(r.calls().size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty()) {
      QCOMPARE(r.calls().at(0).title, QStringLiteral("Imagens de satélite"));
      QCOMPARE(r.calls().at(0).text, warning);
    }
  }

  // A CBERS-4A scene searched, listed and put behind the drawing; its tiles come from the
  // renderer with the whole asset address as one query value.
  // Placed through the crop button, so the raster crop follows (the other button's flag is the
  // dialog's own case).
  void scenePlaced() {
    StacStandIn stac;
    const QString asset = QStringLiteral("https://dados.example/cb4a/a b?x=1&y=2_TCI.tif");
    const QJsonArray ring{QJsonArray{-52, -25}, QJsonArray{-50, -25}, QJsonArray{-50, -22},
                          QJsonArray{-52, -22}, QJsonArray{-52, -25}};
    const QJsonObject item{
        {"id", "CBERS4A_WPM_1"},
        {"properties",
         QJsonObject{{"datetime", "2024-03-02T01:30:00-03:00"}, {"eo:cloud_cover", 3}}},
        {"assets", QJsonObject{{"tci", QJsonObject{{"href", asset}}}}},
        {"geometry",
         QJsonObject{{"type", "Polygon"}, {"coordinates", QJsonArray{QJsonValue(ring)}}}}};
    stac.answers["/stac/search"].body =
        QJsonDocument(QJsonObject{{"features", QJsonArray{item}}}).toJson();
    qputenv("MARVENDO_STAC_BASE", (stac.base() + "/stac").toUtf8());
    qputenv("MARVENDO_TMS_BASE", (server->base() + "/xyz/20").toUtf8());
    QFile::remove(root.filePath("requests.log"));
    auto w = window(22, true);
    QVERIFY(w);
    MrvdTestResponder r;
    bool opened = false;
    bool listed = false;
    const auto timer = whenOpen(
        [&](SatelliteDialog* d) {
          for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->property("satRole").toString() == "search") b->click();
          auto* list = d->findChild<QListWidget*>("satList");
          QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, TimeScale::timeout(10000));
          listed = true;
          d->findChild<QPushButton*>("satSave")->click();
          if (d->isVisible()) d->reject();
        },
        &opened);
    w->satelliteImagery();
    QVERIFY(opened);
    QVERIFY(listed);
    QCOMPARE(r.calls().size(), 0);
    QCOMPARE(w->canvas()->rasters.size(), std::size_t(1));
    QCOMPARE(w->canvas()->rasterLayer(0), QStringLiteral("Satélite - CBERS-4A 02/03/2024"));
    QFile log(root.filePath("requests.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(asset));
    QVERIFY(encoded.contains("%20") && encoded.contains("%3F") && encoded.contains("%26"));
    int tiles = 0;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QString path = QString::fromUtf8(line.split('\t').value(0));
      if (!path.startsWith("/xyz/20/")) continue;
      ++tiles;
      QVERIFY2(path.endsWith("?url=" + encoded), qPrintable(path));
    }
    QVERIFY(tiles > 0);
    // The crop choice starts the raster crop's perimeter pick right after the dialog.
    const QString pick = QStringLiteral(
        "Recortar Raster — clique DENTRO do perímetro (polilinha fechada); Esc cancela");
    QVERIFY(WindowTest::history(*w).contains(pick));
    // The search asked the stand-in for CBERS-4A's collection.
    QCOMPARE(QUrlQuery(stac.requests.value(0)).queryItemValue("collections"),
             QStringLiteral("CB4A-WPM-PCA-FUSED-1"));
    QVERIFY(ImageryTest::endJobs());
  }

  // A list file of good, hostile and refused lines: only the good ones are stored, in file order.
  void importList() {
    auto w = window(22, true);
    QVERIFY(w);
    QFile f(root.filePath("links.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        "# meus links\n"
        "Orto\tnova | https://t.example/{z}/{x}/{y}.png | 20\n"
        "A | WMS:http://w.example/wms?layers=x\n"
        "B | /vsicurl/https://t.example/{z}/{x}/{y}.png\n"
        "C | file:///tmp/{z}/{x}/{y}\n"
        "D | http:/x/{z}/{x}/{y}\n"
        "E | https://t.example/<GDAL_WMS>{z}/{x}/{y}\n"
        "F | https://t.example/" +
        QByteArray(10000, 'a') +
        "/{z}/{x}/{y}\n"
        "https://u.example/{x}/{y}/{z}.jpg\n");
    f.close();
    MrvdFile::settings()->setValue("ImagemFundo/barra", false);
    const SatelliteDialog::LinkSupport s = SatelliteLinks::support(w.get());
    QString error;
    const QList<SatelliteDialog::ImageLink> got = s.importList(f.fileName(), &error);
    QCOMPARE(error, QString());
    QStringList texts;
    for (const auto& l : got) texts << QStringLiteral("%1|%2|%3").arg(l.name, l.url).arg(l.maxZoom);
    QCOMPARE(texts, QStringList({"Orto nova|https://t.example/{z}/{x}/{y}.png|20",
                                 "u.example|https://u.example/{x}/{y}/{z}.jpg|19"}));
    QCOMPARE(servers(), QStringList({"2|Orto nova|https://t.example/{z}/{x}/{y}.png|20",
                                     "2|u.example|https://u.example/{x}/{y}/{z}.jpg|19"}));
    QCOMPARE(MrvdFile::settings()->value("ImagemFundo/barra").toBool(), true);
    // Listing gives them back; removal forgets one address, clearing all.
    w->desenhoEmSPForcado = 0;
    QCOMPARE(s.listLinks().size(), 2);
    // Over São Paulo the state's image layers follow the saved links.
    w->desenhoEmSPForcado = 1;
    const QList<SatelliteDialog::ImageLink> sp = s.listLinks();
    QCOMPARE(sp.size(), 4);
    QCOMPARE(sp.at(3).name,
             QStringLiteral("Estado de São Paulo (DataGeo) · Ortofoto EMPLASA 2010 (SP)"));
    QCOMPARE(sp.at(3).url, urlImagemSP("ORTOFOTOS_EMPLASA_2010"));
    s.removeLink("https://u.example/{x}/{y}/{z}.jpg");
    QCOMPARE(servers(), QStringList({"2|Orto nova|https://t.example/{z}/{x}/{y}.png|20"}));
    s.clearLinks();
    QCOMPARE(servers(), QStringList());
    // An unreadable file changes nothing.
    const QList<SatelliteDialog::ImageLink> none = s.importList(root.filePath("nada.txt"), &error);
    QVERIFY(none.isEmpty());
    QCOMPARE(error, QStringLiteral("Não foi possível abrir o arquivo."));
  }

  // A placed link is remembered once per name, address and zoom; another zoom replaces it.
  void placeLink() {
    auto w = window(22, true);
    QVERIFY(w);
    w->desenhoEmSPForcado = 0;
    const QString templ = server->base() + "/xyz/20/{z}/{x}/{y}.png";
    const SatelliteDialog::LinkSupport s = SatelliteLinks::support(w.get());
    MrvdTestResponder r;
    QString error;
    QVERIFY2(s.placeLink({"Orto", templ, 18}, &error), qPrintable(error));
    QCOMPARE(servers(), QStringList({"2|Orto|" + templ + "|18"}));
    QVERIFY2(s.placeLink({"Orto", templ, 18}, &error), qPrintable(error));
    QCOMPARE(servers(), QStringList({"2|Orto|" + templ + "|18"}));
    QVERIFY2(s.placeLink({"Orto", templ, 17}, &error), qPrintable(error));
    QCOMPARE(servers(), QStringList({"2|Orto|" + templ + "|17"}));
    QCOMPARE(w->canvas()->rasters.size(), std::size_t(3));
    // A refused link is reported and not remembered.
    QVERIFY(!s.placeLink({"Nada", server->base() + "/t403/{z}/{x}/{y}.png", 18}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(servers(), QStringList({"2|Orto|" + templ + "|17"}));
    QVERIFY(ImageryTest::endJobs());
  }

  // Choosing the list file goes through the file dialog with its title and filter.
  void pickFile() {
    auto w = window(22, true);
    QVERIFY(w);
    MrvdTestResponder r;
    r.path(root.filePath("links.txt"));
    QCOMPARE(SatelliteLinks::support(w.get()).pickListFile(w.get()), root.filePath("links.txt"));
    QCOMPARE(r.calls().at(0).title, QStringLiteral("Importar lista de links"));
    QCOMPARE(r.calls().at(0).filter,
             QStringLiteral("Lista de links (*.txt);;Todos os arquivos (*)"));
  }
};

QTEST_MAIN(TstSatelliteCommand)
#include "tst_satellite_command.moc"
