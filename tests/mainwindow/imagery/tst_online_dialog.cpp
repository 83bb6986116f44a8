// The online layer dialog on the real window against the stand-in server: connecting, the
// layer rows, the wrong tab, saving a server, the probe's request and its failures, and the
// layer added with the chosen transparency.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include "base/CoordConvert.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "imagery/BackgroundJobs.h"
#include "imagery/ImageLinks.h"
#include "mainwindow/MainWindow.h"
#include "raster/RasterReader.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/imagery/ImageryTestUtil.h"

namespace {

// Drives the online layer dialog against one local server shared by the tests. A test that adds a
// layer first writes a WMS capabilities file into the served folder, because the Connect click
// reads it; the mode placed in its GetMap path selects the answer, from a picture to a redirect, a
// text or a 403. The dialog is then opened through the window's command and operated from a zero
// timer. Canvas, settings, history, message boxes and the request log show the outcome, and tests
// that count or read requests delete the log beforehand.
QByteArray caps(const QString& getmapMode, const QString& scheme = QStringLiteral("http")) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<WMS_Capabilities version=\"1.3.0\" xmlns=\"http://www.opengis.net/wms\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><Service><Name>WMS</Name><Title>T</"
             "Title></Service>"
             "<Capability><Request><GetMap><Format>image/png</"
             "Format><DCPType><HTTP><Get><OnlineResource "
             "xlink:type=\"simple\" "
             "xlink:href=\"%2://127.0.0.1:@PORT@/getmap/%1?\"/></Get></HTTP></DCPType>"
             "</GetMap></Request><Layer><Title>Raiz</Title><CRS>EPSG:31982</CRS>"
             "<Layer><Name>orto_2020</Name><Title>Ortofoto</Title><CRS>EPSG:31982</CRS></Layer>"
             "<Layer><Name>rios</Name><Title>rios</Title><CRS>EPSG:31982</CRS></Layer>"
             "</Layer></Capability></WMS_Capabilities>\n")
      .arg(getmapMode, scheme)
      .toUtf8();
}

}  // namespace

class TestOnlineDialog : public QObject {
  Q_OBJECT
  QTemporaryDir root;
  // Declared after the folder, so it is destroyed first, while the files it serves still exist.
  std::unique_ptr<RasterTestUtil::StandInServer> server;

  // Replaces the capabilities left by the previous test. The file is closed when the function
  // returns, so the text is on disk before the dialog asks for it. A failed open ends only this
  // helper, though the test is marked as failed.
  void writeCaps(const QString& mode, const QString& scheme = QStringLiteral("http")) {
    QFile f(root.filePath("wms.xml"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(caps(mode, scheme));
  }

  // Zone 22 agrees with the EPSG:31982 that the layers offer, and the triangle gives the drawing
  // an extent around which the map can be requested. Returns null when no window could be made, so
  // callers check it first.
  std::unique_ptr<MainWindow> window() {
    auto w = WindowTest::makeWindow();
    if (!w) return nullptr;
    w->setDrawingUtmZone(22);
    w->canvas()->addPolylines(
        {{{500000, 7400000}, {501000, 7400000}, {501000, 7400500}, {500000, 7400000}}}, "0", true);
    return w;
  }

  // Runs the dialog; `drive` acts on it while it is open and must close it.
  void run(MainWindow& w, const std::function<void(QDialog*)>& drive) {
    bool driven = false;
    // Queued before the blocking call below, so it fires inside the dialog's event loop. The
    // captured references stay valid because this function is still waiting in that call.
    QTimer::singleShot(0, &w, [&w, &drive, &driven] {
      auto* d = w.findChild<QDialog*>("onlineLayerDialog");
      QVERIFY(d);
      driven = true;
      drive(d);
      // Also closes the dialog when a check inside `drive` fails and returns early; otherwise the
      // command would never come back.
      if (d->isVisible()) d->reject();
    });
    w.addOnlineLayer();
    QVERIFY(driven);
    // The dialog must be gone, or the next search by name could find the old one.
    QVERIFY(!w.findChild<QDialog*>("onlineLayerDialog"));
  }

 private slots:
  void initTestCase() {
    QVERIFY(root.isValid());
    // Served to wrongTab; the WMS file is written by each test that needs it.
    QVERIFY(QFile::copy(TestPaths::data("raster/wmts.xml"), root.filePath("wmts.xml")));
    server = ImageryTest::startStandIn(root.path());
    QVERIFY(server);
  }
  // Runs before the members are destroyed, so the server and its folder outlive the jobs being
  // ended.
  void cleanupTestCase() { QVERIFY(ImageryTest::endJobs()); }

  void connectProbeAndAdd() {
    writeCaps("ok");
    // With no saved servers left over, the stored list can be compared whole at the end.
    MrvdFile::settings()->remove("CamadasOnline/servidores");
    auto w = window();
    QVERIFY(w);
    MrvdTestResponder r;
    // Queued now because the name is asked for during the click on the save button, when the test
    // cannot step in.
    r.text("Meu WMS");
    QFile::remove(root.filePath("requests.log"));
    run(*w, [this](QDialog* d) {
      auto* saved = d->findChild<QComboBox*>("wmsSaved");
      QCOMPARE(saved->itemText(0), QStringLiteral("— escolha ou digite o endereço abaixo —"));
      QCOMPARE(saved->itemText(1), QStringLiteral("IBGE — Geoserviços (WMS)"));
      QCOMPARE(saved->itemData(1).toString(), ibgeWmsAddress());
      d->findChild<QLineEdit*>("wmsUrl")->setText(server->base() + "/wms");
      d->findChild<QPushButton*>("wmsConnect")->click();
      auto* list = d->findChild<QListWidget*>("wmsLayers");
      // The capabilities hold three layers, but the root has only a title and no name to request,
      // so two are listed.
      QCOMPARE(list->count(), 2);
      // The name follows in brackets only where it differs from the title, as the next row shows.
      QCOMPARE(list->item(0)->text(), QStringLiteral("Ortofoto  (orto_2020)"));
      QCOMPARE(list->item(1)->text(), QStringLiteral("rios"));
      QCOMPARE(d->findChild<QLabel*>("wmsStatus")->text(),
               QStringLiteral("2 camada(s). Escolha uma e clique em Adicionar."));
      QCOMPARE(d->findChild<QLabel*>("wmsStatus")->textFormat(), Qt::PlainText);
      d->findChild<QPushButton*>("onlineSaveServer")->click();
      QCOMPARE(saved->itemText(saved->count() - 1), QStringLiteral("Meu WMS"));
      QCOMPARE(d->findChild<QLabel*>("wmsStatus")->text(), QStringLiteral("Servidor salvo."));
      d->findChild<QSpinBox*>("onlineTransparency")->setValue(90);
      d->findChild<QPushButton*>("onlineAdd")->click();
      QVERIFY(!d->isVisible());
    });
    // One tab-separated line per server, with the name second and the address third.
    QCOMPARE(MrvdFile::settings()->value("CamadasOnline/servidores").toStringList(),
             QStringList{"0\tMeu WMS\t" + server->base() + "/wms\t19"});
    CadCanvas* c = w->canvas();
    QCOMPARE(c->rasters.size(), std::size_t(1));
    QCOMPARE(c->rasterLayer(0), QStringLiteral("Online - Ortofoto"));
    // A transparency of 90% becomes an opacity of 1 - 0.90 = 0.1.
    QCOMPARE(c->rasters.at(0).opacity, 0.1);
    // The probe: exactly these query items, in this order.
    QStringList probes;
    // The width tells the probe from other map requests; the text before the first tab is the
    // requested path.
    for (const QString& l : server->requests())
      if (l.startsWith("/getmap/ok?") && l.contains("WIDTH=256")) probes << l.section('\t', 0, 0);
    QVERIFY(!probes.isEmpty());
    const QRectF a = w->onlineLayerArea();
    const QUrlQuery q(QUrl(probes.first()).query());
    // A square of 300 m about the centre of the area, in easting, northing order. A centre easting
    // of 500500 gives 500350.00 as the first value and 500650.00 as the third.
    const QString bbox = QStringLiteral("%1,%2,%3,%4")
                             .arg(a.center().x() - 150, 0, 'f', 2)
                             .arg(a.center().y() - 150, 0, 'f', 2)
                             .arg(a.center().x() + 150, 0, 'f', 2)
                             .arg(a.center().y() + 150, 0, 'f', 2);
    const QList<QPair<QString, QString>> want{
        {"SERVICE", "WMS"},      {"VERSION", "1.3.0"},   {"REQUEST", "GetMap"},
        {"LAYERS", "orto_2020"}, {"STYLES", ""},         {"CRS", "EPSG:31982"},
        {"BBOX", bbox},          {"WIDTH", "256"},       {"HEIGHT", "256"},
        {"FORMAT", "image/png"}, {"TRANSPARENT", "TRUE"}};
    // Lists compare item by item, so order counts too. Full decoding lets the colon and the slash
    // match however they were escaped.
    QCOMPARE(q.queryItems(QUrl::FullyDecoded), want);
  }

  void wrongTab() {
    auto w = window();
    QVERIFY(w);
    // The second click has an empty address, and its message must replace the first. The dialog is
    // left open here, and `run` closes it.
    run(*w, [this](QDialog* d) {
      d->findChild<QLineEdit*>("wmsUrl")->setText(server->base() +
                                                  "/wmts/1.0.0/WMTSCapabilities.xml");
      d->findChild<QPushButton*>("wmsConnect")->click();
      QCOMPARE(d->findChild<QLabel*>("wmsStatus")->text(),
               QStringLiteral("Esse endereço é de um servidor WMTS — use a aba WMTS."));
      QCOMPARE(d->findChild<QListWidget*>("wmsLayers")->count(), 0);
      d->findChild<QLineEdit*>("wmsUrl")->clear();
      d->findChild<QPushButton*>("wmsConnect")->click();
      QCOMPARE(d->findChild<QLabel*>("wmsStatus")->text(),
               QStringLiteral("Digite o endereço do servidor."));
    });
  }

  void probeFailures_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("httpLine");
    // The address is cut to 90 characters, which keeps 47 of the 120 x's, and the query value is
    // then masked: the message must end in volta=*** and never show the value.
    QTest::newRow("302") << "302"
                         << "http: redireciona (HTTP 302) para " +
                                (QString("https://login.example.invalid/entrar?volta=") +
                                 QString(120, 'x'))
                                    .left(90)
                                    .replace(QRegularExpression("volta=x+"), "volta=***");
    QTest::newRow("texto")
        << "text"
        << "http: o servidor respondeu text/xml em vez da imagem — <ServiceExceptionReport>camada "
           "inexistente</ServiceExceptionReport>";
    // The body is cut to 160 characters: 21 of opening text, then 139 of the 200 y's.
    QTest::newRow("403") << "403"
                         << "http: HTTP 403 — " +
                                (QString("<html> acesso negado ") + QString(200, 'y')).left(160);
  }
  void probeFailures() {
    QFETCH(QString, mode);
    QFETCH(QString, httpLine);
    writeCaps(mode);
    auto w = window();
    QVERIFY(w);
    MrvdTestResponder r;
    // Answers the message box that the failed probe raises during the Add click.
    r.buttonText("OK");
    run(*w, [this](QDialog* d) {
      d->findChild<QLineEdit*>("wmsUrl")->setText(server->base() + "/wms");
      d->findChild<QPushButton*>("wmsConnect")->click();
      d->findChild<QPushButton*>("onlineAdd")->click();
      QVERIFY(d->isVisible());  // the dialog stays with the explanation
    });
    QCOMPARE(w->canvas()->rasters.size(), std::size_t(0));
    // Both attempts, http and https, are explained in a single message.
    QCOMPARE(r.calls().size(), 1);
    const QString text = r.calls().at(0).text;
    // Only the start is compared, since the https line ends in an error text that depends on the
    // TLS library.
    QVERIFY2(
        text.startsWith(
            "O servidor não devolveu a imagem da camada \"Ortofoto\" no centro do desenho.\n\n" +
            httpLine + "\nhttps: "),
        qPrintable(text));
  }

  // An https map whose certificate no client trusts, while the same port answers plain http:
  // only the user's Yes takes the unencrypted address.
  void unencryptedFallback_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("sim") << int(QMessageBox::Yes);
    QTest::newRow("não") << int(QMessageBox::No);
  }
  void unencryptedFallback() {
    QFETCH(int, answer);
    // Only the scheme changes: the map address is https on the port that speaks plain http, so the
    // handshake fails and the http attempt succeeds.
    writeCaps("ok", "https");
    auto w = window();
    QVERIFY(w);
    MrvdTestResponder r;
    r.button(QMessageBox::StandardButton(answer));
    QFile::remove(root.filePath("requests.log"));
    // Marks the end of the history, so only lines added by this run are searched.
    const int before = WindowTest::history(*w).size();
    run(*w, [this](QDialog* d) {
      d->findChild<QLineEdit*>("wmsUrl")->setText(server->base() + "/wms");
      d->findChild<QPushButton*>("wmsConnect")->click();
      d->findChild<QPushButton*>("onlineAdd")->click();
    });
    QCOMPARE(r.calls().size(), 1);
    const auto call = r.calls().at(0);
    QCOMPARE(call.title, QStringLiteral("Adicionar camada online"));
    QCOMPARE(call.text,
             QStringLiteral(
                 "O servidor só entregou a imagem pelo endereço sem criptografia (http).\n\nAs "
                 "imagens e o que vai no endereço (chaves de acesso, inclusive) viajariam sem "
                 "proteção pela rede. Usar assim mesmo?"));
    // Pressing Enter without reading must not accept the unencrypted address.
    QCOMPARE(call.defaultButton, QStringLiteral("Não"));
    // The https probe never got through its handshake; the plain one asked the same port.
    QStringList probes;
    for (const QString& l : server->requests())
      if (l.startsWith("/getmap/ok?") && l.contains("WIDTH=256")) probes << l.section('\t', 0, 0);
    // Holds for both answers, because the plain probe has already succeeded when the question is
    // asked.
    QCOMPARE(probes.size(), 1);
    CadCanvas* c = w->canvas();
    const QString warning = QStringLiteral(
        "Camada online — aviso: Ortofoto usada sem criptografia (http), a pedido do usuário.");
    const QStringList lines = WindowTest::newLines(*w, before);
    // After a No nothing is added and the history must not claim that http was used.
    if (answer == QMessageBox::No) {
      QCOMPARE(c->rasters.size(), std::size_t(0));
      QVERIFY(!lines.contains(warning));
      return;
    }
    QCOMPARE(c->rasters.size(), std::size_t(1));
    QCOMPARE(c->rasterLayer(0), QStringLiteral("Online - Ortofoto"));
    QVERIFY2(lines.contains(warning), qPrintable(lines.join('\n')));
    QVERIFY(!lines.filter("NÃO carregou").size());
    // The layer reads the plain address on the stand-in's port.
    QVERIFY(c->rasters.at(0).path.contains(server->base() + "/getmap/ok"));
  }
};

QTEST_MAIN(TestOnlineDialog)
#include "tst_online_dialog.moc"
