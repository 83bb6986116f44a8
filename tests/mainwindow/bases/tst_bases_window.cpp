// "Importar Bases" on the real window against the bases stand-in (GeoNode, CAR, SNCI
// mirrors) and the map stand-in on 127.0.0.1: the state and zone dialog and the pick, the
// window's look, the load of the marked bases (requests logged, texts, rings against cs2cs),
// the list and summary, the side panel, the background, and the insertion measured in the
// drawing (label anchors and confrontation texts against shapely); the map pane by mouse,
// keys and pixels.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

#include <cmath>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "imagery/Croqui.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/bases/BasesInterno.h"
#include "mainwindow/bases/BasesJanela.h"
#include "mainwindow/bases/ParcelSelectionPreviewWidget.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefStateBase.h"
#include "sigef/SigefStateBaseInterno.h"
#include "sigef/SnciBase.h"
#include "sigef/TempoBases.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"
#include "tests/imagery/MapStandIn.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/bases/BasesStandIns.h"
#include "tests/sigef/BasesTestUtil.h"

namespace {

using BasesStandIns::box;
using BasesStandIns::feature;
using BasesStandIns::Ring;
using BasesStandIns::ringJson;

// Points through cs2cs between two systems; geographic ones as (longitude, latitude).
Ring cs2cs(const Ring& pts, const QString& from, const QString& to) {
  // cs2cs takes and gives EPSG:4674 in its official axis order, latitude first, while the rings
  // here hold x = longitude. The pair is therefore swapped on the way in and swapped back on the
  // way out: (-47.50, -22.91) goes out as "-22.91 -47.50". The UTM side keeps x, y as it is.
  const bool fromGeo = from == QLatin1String("EPSG:4674");
  QByteArray in;
  for (const QPointF& p : pts) {
    const double a = fromGeo ? p.y() : p.x(), b = fromGeo ? p.x() : p.y();
    in += QByteArray::number(a, 'f', 12) + ' ' + QByteArray::number(b, 'f', 12) + '\n';
  }
  const auto r = RunTool::run(QStringLiteral("cs2cs"), {"-f", "%.12f", from, to}, in);
  Ring out;
  // One output line answers one input point, so order and closing point are kept. The empty piece
  // after the last newline has fewer than two fields and is skipped, and the height column that
  // cs2cs adds is ignored. A run that prints nothing gives an empty ring.
  for (const QByteArray& line : r.out.split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() < 2) continue;
    if (to == QLatin1String("EPSG:4674"))
      out.emplace_back(f[1].toDouble(), f[0].toDouble());
    else
      out.emplace_back(f[0].toDouble(), f[1].toDouble());
  }
  return out;
}

// Feeds the JSON to the Python script on its standard input and parses what it prints. A failing
// script does not stop the test here: its error text is logged, and output that is not JSON
// becomes a null document, so callers compare the size of the answer before they read numbers from
// it.
QJsonDocument oracle(const QJsonObject& input) {
  const auto r =
      RunTool::run(TestPaths::python(), {TestPaths::data("sigef/bases_window_oracle.py")},
                   QJsonDocument(input).toJson(), int(TimeScale::ms(120000)));
  if (r.exitCode != 0) qWarning("oracle: %s", r.err.constData());
  return QJsonDocument::fromJson(r.out);
}

// The perimeter (lon/lat) and the parcels of the stand-in.
const Ring kPerimeterGeo = box(-47.50, -22.91, -47.49, -22.90);
// East neighbour sharing the perimeter's east side, certified.
const Ring kLeste = box(-47.49, -22.91, -47.48, -22.90);
// An L to the west whose vertex mean lies outside it; shares 111 m of the west side.
Ring lShape() {
  // Built on a grid of 0.001 degree steps from the south-west corner, with arms one step thick.
  // The mean of the seven points, closing one included, is 22/7 = 3.14 steps on both axes, outside
  // both arms. The foot ends at x = -47.50, the perimeter's west side, and is one step high there,
  // from -22.91 to -22.909, which is the shared stretch of about 111 m.
  const double x0 = -47.51, y0 = -22.91, u = 0.001;
  const QList<QPointF> uv{{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 10}, {0, 10}, {0, 0}};
  Ring r;
  for (const QPointF& q : uv) r.emplace_back(x0 + q.x() * u, y0 + q.y() * u);
  return r;
}
// Far away, its ring left open.
const Ring kLonge{{-47.47, -22.93}, {-47.465, -22.93}, {-47.465, -22.925}, {-47.47, -22.925}};
// A public parcel north of the perimeter.
const Ring kPublica = box(-47.50, -22.90, -47.49, -22.89);

// Shared by the served feature, the expected page address, the memorial's file name and the code
// handed to the SIGEF loader, so those checks follow when it changes.
const QString kUuid = QStringLiteral("0000abcd-54aa-4bbb-8ccc-000000000001");

// Searches the whole tree below the widget and compares the caption exactly, accents included.
// Callers pass the result straight to QTest, so the caption has to exist in the window or dialog
// they name.
QPushButton* button(QWidget* d, const QString& text) {
  for (auto* b : d->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// The last zone used (23S) is only offered to a drawing without one: the user confirms it
// with its box, as the dialog asks.
void confirmOfferedZone(QWidget* dlg) {
  // The box may be missing or hidden, as when the drawing already has a zone or none is
  // remembered, and then nothing is clicked. The click goes 6 pixels from the left edge, on the
  // indicator, because a check box stretched wider than its caption does not react to a click in
  // its empty part.
  auto* confirm = dlg->findChild<QCheckBox*>(QStringLiteral("utmZoneConfirm"));
  if (confirm && confirm->isVisibleTo(dlg))
    QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(6, confirm->height() / 2));
}

// Polls the top-level widgets until a visible dialog carries the title, for up to 10 s before
// scaling. Visibility matters because a closed window may still exist for a while. The result of
// the wait is dropped since the pointer tells the same: nullptr means that no window came.
QDialog* findBasesWindow() {
  QDialog* found = nullptr;
  (void)QTest::qWaitFor(
      [&found] {
        for (QWidget* t : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(t);
              d && d->isVisible() && d->windowTitle() == QStringLiteral("Importar Base SIGEF"))
            found = d;
        return found != nullptr;
      },
      TimeScale::timeout(10000));
  return found;
}

// Renders the widget with its children into an image, so nothing that covers it on the screen can
// change the colour. The point is in the widget's own coordinates and is used directly as an image
// position, which holds at a device pixel ratio of 1.
QColor pixel(QWidget* w, const QPoint& at) {
  return w->grab().toImage().pixelColor(at);
}

}  // namespace

// Takes the pages and files the window opens.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Addresses in the order they were opened, which the side panel test compares as a list.
  QStringList seen;
 public slots:
  // QDesktopServices calls this slot by the name given to setUrlHandler, so renaming it means
  // changing the "open" strings there too.
  void open(const QUrl& u) { seen << u.toString(); }
};

class TstBasesWindow : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Held by pointer because it is built on the served folder, which initTestCase() has to fill
  // first.
  std::unique_ptr<BasesTest::StandIn> server;
  MapStandIn maps;
  std::unique_ptr<MainWindow> w;
  Ring perimeterUtm;  // cs2cs of the perimeter, closed
  // How many of the server's logged requests novos() has already handed out.
  int mark = 0;

  QString root() const { return dir.filePath("root"); }
  // Returns the requests logged since the previous call and moves the mark to the end. With 5
  // logged and the mark at 2 it returns the last 3 and leaves the mark at 5. Calling it and
  // ignoring the result discards what came before, which tests use to start counting from a given
  // point.
  QStringList novos() {
    const QStringList all = server->requests();
    const QStringList out = all.mid(mark);
    mark = int(all.size());
    return out;
  }
  // A fresh drawing holding the perimeter; the bases window opened around it through the
  // dialog (state `uf`, zone 23) and a click on its south side.
  QDialog* open(const QString& uf = QString(), const Ring& perimeter = {}, bool waitMap = true) {
    // The steps depend on each other: the drawing must exist before the perimeter is added, the
    // dialog's handler must be set before the menu action brings the dialog up, and the pick must
    // be active before the click. A step that times out returns nullptr, which callers check with
    // QVERIFY.
    w->newDrawing();
    if (!QTest::qWaitFor([this] { return w->canvas() != nullptr; }, TimeScale::timeout(5000)))
      return nullptr;
    // An empty ring stands for the shared perimeter, so most callers need no argument for it.
    const Ring p = perimeter.empty() ? perimeterUtm : perimeter;
    w->canvas()->addPolylines({p}, QStringLiteral("0"), true);
    WindowTest::onNextModal([uf](QWidget* dlg) {
      // The state list has an object name and the zone list does not, so the zone is set on
      // whatever combo box is not the state one. An empty `uf` selects the automatic entry, where
      // the state is found from the perimeter's position.
      auto* ufCombo = dlg->findChild<QComboBox*>(QStringLiteral("basesUfCombo"));
      ufCombo->setCurrentIndex(ufCombo->findData(uf));
      for (auto* c : dlg->findChildren<QComboBox*>())
        if (c != ufCombo) c->setCurrentIndex(c->findData(23));
      confirmOfferedZone(dlg);
      QTest::mouseClick(button(dlg, QStringLiteral("Continuar")), Qt::LeftButton);
    });
    w->acaoDoMenu(QStringLiteral("Importar/Exportar › Importar Bases"))->trigger();
    // A tool mode other than 0 means that the canvas is waiting for the pick. A click sent earlier
    // would not choose the perimeter.
    if (!QTest::qWaitFor([this] { return w->canvas()->toolMode != 0; }, TimeScale::timeout(5000)))
      return nullptr;
    // box() starts at the south-west corner and goes east, so the first two points are the south
    // side. Its middle lies on the line itself and away from the vertices.
    WindowTest::clickWorld(w->canvas(), (p[0] + p[1]) / 2);
    QDialog* d = findBasesWindow();
    // The background's answer first, so that its line comes before the test's.
    if (d && waitMap &&
        !QTest::qWaitFor([d] { return d->findChildren<QToolButton*>().value(0)->isEnabled(); },
                         TimeScale::timeout(20000)))
      return nullptr;
    return d;
  }
  static ParcelSelectionPreviewWidget* pane(QDialog* d) {
    return d->findChild<ParcelSelectionPreviewWidget*>(QStringLiteral("basesPreview"));
  }
  static QString status(QDialog* d) {
    return d->findChild<QLabel*>(QStringLiteral("basesStatus"))->text();
  }
  // Marks the bases by their button texts and presses "Carregar"; waits for the end.
  bool load(QDialog* d, const QStringList& bases) {
    // Clicks just the buttons whose state differs from the wanted one, so the call leaves exactly
    // the given bases marked. After a load of three bases, asking for "CAR" alone turns the other
    // two off.
    for (auto* b :
         d->findChild<QWidget*>(QStringLiteral("basesCamadas"))->findChildren<QPushButton*>())
      if (b->isChecked() != bases.contains(b->text())) QTest::mouseClick(b, Qt::LeftButton);
    auto* carregar = d->findChild<QPushButton*>(QStringLiteral("basesCarregar"));
    QTest::mouseClick(carregar, Qt::LeftButton);
    // The button is disabled by the click and enabled again when the last base has answered, so
    // its state marks the end of the load. True means that the load ended, not that the bases
    // answered well: a load with failing bases returns true as well.
    return QTest::qWaitFor([carregar] { return carregar->isEnabled(); }, TimeScale::timeout(60000));
  }

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void preview_data();
  void preview();
  void previewPixels();
  void command_data();
  void command();
  void zoneAndExtent();
  void look_data();
  void look();
  void loading();
  void failuresShown();
  void listAndSummary();
  void sidePanel();
  void background();
  void noCopyQuestion();
  void insertion();
  void labelAnchors();
  void snciFromFile();
  void clearDuringLoad();
  void closedMidLoad();
  void operationsDirect();
};

// Order matters here. The served files are written before the server starts on their folder, the
// perimeter is converted before the CAR square that is placed from it, and the addresses and cache
// folder are set before the main window is made. A failing check in this function makes Qt Test
// skip the tests.
void TstBasesWindow::initTestCase() {
  QVERIFY(dir.isValid());
  QDir().mkpath(root());
  QJsonArray features;
  // The one parcel with a WFS id, a UUID code and full attributes. The details, the certification
  // link, the formatted area and the side panel are checked on it. Its area of 1234.5678 ha is a
  // served attribute and deliberately not the area of the ring, so a test can tell which of the
  // two is shown.
  features.append(feature("sigef_geo." + kUuid,
                          {{"parcela_codigo", kUuid},
                           {"nome_area", "Fazenda Leste"},
                           {"natureza", "Particular"},
                           {"registro_matricula", "12.345"},
                           {"registro_cns", "01.234-5"},
                           {"status", "CERTIFICADA"},
                           {"situacao_informada", "Registrada"},
                           {"codigo_imovel", "9500000000001"},
                           {"area_hectares", 1234.5678}},
                          kLeste));
  // Has no area attribute, so the list has to compute the area from the ring, and its ring has 4
  // points with no closing one, so the load has to close it in UTM.
  features.append(feature(
      "", {{"parcela_codigo", "P000002"}, {"nome_area", "Sítio Longe"}, {"natureza", "Particular"}},
      kLonge));
  // Without a name, so its label falls back to the base's name and its place in it, "SIGEF
  // Particular 3". The matrícula 777 is what the confrontation text shows for it.
  features.append(feature(
      "",
      {{"parcela_codigo", "P000003"}, {"natureza", "Particular"}, {"registro_matricula", "777"}},
      lShape()));
  // Differs from the others in its nature. Loads of "SIGEF Particular" must give 3 parcels and not
  // 4, which shows that the filter on natureza took effect.
  features.append(
      feature("", {{"parcela_codigo", "P000004"}, {"nome_area", "Escola"}, {"natureza", "Pública"}},
              kPublica));
  QVERIFY(BasesTest::writeAll(
      root() + "/source.geojson",
      QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}}).toJson()));
  // CAR: one square of 1 km in the drawing's zone, 3 km east of the perimeter.
  perimeterUtm = cs2cs(kPerimeterGeo, "EPSG:4674", "EPSG:31983");
  // Four corners and the closing point. This also catches a cs2cs that is missing or fails, since
  // the ring would then be empty and the lines below read its first point.
  QCOMPARE(int(perimeterUtm.size()), 5);
  // Measured from the perimeter's south-west corner. The perimeter is about 1 km wide, so some 2
  // km lie between its east side and the square, enough for a zoomed pane to show one without the
  // other.
  const QPointF e = perimeterUtm[0] + QPointF(3000, 0);
  // Drawn in metres first and then converted to the degrees that are served. The window converts
  // it back, so its area and perimeter come out as round figures: 100,0000 ha and 4.000,00 m.
  const Ring carGeo =
      cs2cs({e, e + QPointF(1000, 0), e + QPointF(1000, 1000), e + QPointF(0, 1000), e},
            "EPSG:31983", "EPSG:4674");
  QJsonObject car{
      {"type", "FeatureCollection"},
      {"features", QJsonArray{QJsonValue(QJsonObject{
                       {"type", "Feature"},
                       {"properties", QJsonObject{{"cod_imovel", "SP-3550308-ABCD"}}},
                       {"geometry", QJsonObject{{"type", "Polygon"},
                                                {"coordinates",
                                                 QJsonArray{QJsonValue(ringJson(carGeo))}}}}})}}};
  QVERIFY(BasesTest::writeAll(root() + "/car.json", QJsonDocument(car).toJson()));
  server = std::make_unique<BasesTest::StandIn>(root());
  QVERIFY(server->port() > 0);
  QVERIFY(maps.listen(QHostAddress::LocalHost));
  QVERIFY(BasesStandIns::pointAt(*server, maps.serverPort(), dir.filePath("bases")));
  // Gives the zone dialog a remembered zone to offer, which is why confirmOfferedZone() may have a
  // box to tick.
  MrvdFile::settings()->setValue("Fuso/ultimo", 23);
  w = WindowTest::makeWindow();
  QVERIFY(w);
}

void TstBasesWindow::init() {
  // Drops the requests of the test before, so that counts start from zero.
  novos();
  maps.requests.clear();
  maps.mode = QStringLiteral("image");
  // A background or an area left in a cache would be answered without a request, and the tests
  // that count requests or expect failures would depend on which test ran earlier. The bases
  // folder is made again because it was set as the cache folder once, in initTestCase().
  QDir(Croqui::cacheDir()).removeRecursively();
  QDir(dir.filePath("bases")).removeRecursively();
  QDir().mkpath(dir.filePath("bases"));
  // A setting of the whole process, so it would outlast a window that left it on.
  SigefBase::setForceRefresh(false);
}

void TstBasesWindow::cleanup() {
  // Also reached when a test fails halfway, so a window left open cannot be taken by
  // findBasesWindow() for the next test's own.
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(t); d && d->windowTitle() == "Importar Base SIGEF")
      d->close();
  // Lets the event loop run so that the work posted by closing is done before the next check.
  QTest::qWait(TimeScale::ms(20));
  // A refresh can start a fetch of the whole state in the background. Waiting for it keeps it from
  // writing into the cache folder while the next init() removes that folder.
  QTRY_VERIFY_WITH_TIMEOUT(!SigefStateBase::isRunning("SP"), TimeScale::timeout(60000));
}

// ---- the map pane -----------------------------------------------------------------------

void TstBasesWindow::preview_data() {
  QTest::addColumn<QString>("script");    // c X Y: click, d X Y: double click, D: Delete
  QTest::addColumn<QString>("selected");  // flags of the parcels left, in order
  QTest::addColumn<int>("current");
  QTest::addColumn<QStringList>("calls");  // the callbacks, in order
  // The point (50, 50) lies in both squares, and the smaller one takes the click although the
  // larger contains it too.
  QTest::newRow("small square") << "c 50 50"
                                << "10" << 0 << QStringList{"sel", "click 0"};
  // The second click takes the mark off but the parcel stays the current one: mark and focus are
  // separate states.
  QTest::newRow("twice: unmarked") << "c 50 50;c 50 50"
                                   << "00" << 0 << QStringList{"sel", "click 0", "sel", "click 0"};
  QTest::newRow("large square") << "c 10 10"
                                << "01" << 1 << QStringList{"sel", "click 1"};
  // One flag is left because the large square is gone, and the current index returns to -1 rather
  // than pointing at a parcel that moved up. The selection callback comes before the removal one.
  QTest::newRow("delete the large")
      << "c 10 10;D"
      << "0" << -1 << QStringList{"sel", "click 1", "sel", "removed 1"};
  // With nothing marked, Delete still reports a removal of 0, which the window turns into a hint.
  // It also clears the current parcel, but sends no selection callback since no mark changed.
  QTest::newRow("delete nothing") << "c 50 50;c 50 50;D"
                                  << "00" << -1
                                  << QStringList{"sel", "click 0", "sel", "click 0", "removed 0"};
  // The large square ends at 99 and starts at 1, so (99.5, 0.5) misses it by half a unit on both
  // axes.
  QTest::newRow("outside every parcel") << "c 99.5 0.5"
                                        << "00" << -1 << QStringList{};
  // A double click toggles the mark once and then activates, so an unmarked parcel ends marked and
  // a marked one ends unmarked, as the next row shows.
  QTest::newRow("double click on unmarked")
      << "d 50 50"
      << "10" << 0 << QStringList{"sel", "click 0", "activated 0"};
  QTest::newRow("double click on marked")
      << "c 50 50;d 50 50"
      << "00" << 0 << QStringList{"sel", "click 0", "sel", "click 0", "activated 0"};
}

// Two squares, a small one from 40 to 60 and a large one from 1 to 99, in an 800 x 600 pane
// over (0, 0, 100, 100).
void TstBasesWindow::preview() {
  QFETCH(QString, script);
  QFETCH(QString, selected);
  QFETCH(int, current);
  QFETCH(QStringList, calls);
  ParcelSelectionPreviewWidget p;
  p.resize(800, 600);
  p.show();
  QVERIFY(QTest::qWaitForWindowExposed(&p, TimeScale::timeout(5000)));
  // The bounds are set before the fit, since the fit derives the scale from them and the screen
  // positions used below come from that scale.
  p.geoBounds = QRectF(0, 0, 100, 100);
  p.fitToWidget();
  p.addPolygons("A", Qt::red, {box(40, 40, 60, 60), box(1, 1, 99, 99)}, {}, {"pequeno"}, {});
  QCOMPARE(p.polygons[1].label, QString());  // fewer labels than rings
  QStringList log;
  p.onSelectionChanged = [&] { log << "sel"; };
  p.onParcelClicked = [&](int i) { log << QStringLiteral("click %1").arg(i); };
  // This callback receives the parcel itself and not its index, so the label tells the two squares
  // apart: "pequeno" is 0 and the one without a label is 1.
  p.onParcelActivated = [&](const SelectablePolygon& s) {
    log << QStringLiteral("activated %1").arg(s.label == "pequeno" ? 0 : 1);
  };
  p.onParcelsRemoved = [&](int n) { log << QStringLiteral("removed %1").arg(n); };
  for (const QString& step : script.split(';')) {
    const QStringList f = step.split(' ');
    // For "D" there are no coordinates: value() yields empty strings, which convert to 0, and the
    // point is not used.
    const QPoint at = p.geoToScreen({f.value(1).toDouble(), f.value(2).toDouble()}).toPoint();
    if (f[0] == "c") {
      QTest::mouseClick(&p, Qt::LeftButton, Qt::NoModifier, at);
    } else if (f[0] == "d") {
      // A real double click reaches a widget as press, release and then the double-click event.
      // Sending the first two by hand gives the mark change that comes before the activation.
      QTest::mousePress(&p, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(&p, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseDClick(&p, Qt::LeftButton, Qt::NoModifier, at);
    } else {
      QTest::keyClick(&p, Qt::Key_Delete);
    }
  }
  QString flags;
  for (const auto& s : p.polygons) flags += s.selected ? '1' : '0';
  QCOMPARE(flags, selected);
  QCOMPARE(p.currentIndex, current);
  QCOMPARE(log, calls);
}

void TstBasesWindow::previewPixels() {
  ParcelSelectionPreviewWidget p;
  p.resize(800, 600);
  p.show();
  QVERIFY(QTest::qWaitForWindowExposed(&p, TimeScale::timeout(5000)));
  p.geoBounds = QRectF(0, 0, 100, 100);
  p.fitToWidget();
  // The view: 100 degrees of latitude at the equator over 600 pixels, widened to 800.
  QCOMPARE(p.geoToScreen({50, 50}), QPointF(400, 300));
  // Latitude grows upwards and screen rows grow downwards, so the top of the bounds is row 0.
  QCOMPARE(p.geoToScreen({0, 100}).y(), 0.0);
  p.addPolygons("A", QColor(0xff, 0, 0), {box(10, 10, 40, 40), box(60, 60, 90, 90)}, {}, {}, {});
  // One square is marked and not current, the other current and not marked, so the fill and the
  // yellow outline can be checked independently in one image.
  p.polygons[0].selected = true;
  p.currentIndex = 1;
  p.perimeter = {{45, 45}, {55, 45}, {55, 55}, {45, 55}};
  QImage img = p.grab().toImage();
  // A marked fill: red at alpha 90 over black.
  QCOMPARE(img.pixelColor(p.geoToScreen({25, 25}).toPoint()), QColor(90, 0, 0));
  // An unmarked parcel is not filled; the current one has the yellow outline over its own.
  QCOMPARE(img.pixelColor(p.geoToScreen({75, 75}).toPoint()), QColor(0, 0, 0));
  // The middle of the second square's top edge, where its own red outline lies beneath the yellow
  // one.
  const QPoint edge = p.geoToScreen({75, 90}).toPoint();
  QCOMPARE(img.pixelColor(edge), QColor(0xff, 0xd6, 0x00));
  // The perimeter's fill: (46, 204, 113) at 70 over black.
  QCOMPARE(img.pixelColor(p.geoToScreen({50, 50}).toPoint()),
           QColor(qRound(46 * 70 / 255.0), qRound(204 * 70 / 255.0), qRound(113 * 70 / 255.0)));
  // Pen widths: 3 pixels marked (rows 1 below to 1 above the edge), 2 unmarked.
  const auto redRows = [&](double x, double y) {
    // Counts rows of full red without green in the nine rows around a horizontal edge. The marked
    // fill has red 90 and the yellow outline has green 0xd6, so neither is counted. The lambda
    // reads `img` by reference: after a change to the pane the image has to be grabbed again
    // before the next count.
    const QPoint at = p.geoToScreen({x, y}).toPoint();
    int n = 0;
    for (int dy = -4; dy <= 4; ++dy)
      if (img.pixelColor(at.x(), at.y() + dy).red() == 255 &&
          img.pixelColor(at.x(), at.y() + dy).green() == 0)
        ++n;
    return n;
  };
  QCOMPARE(redRows(25, 40), 3);
  // With no current parcel the yellow outline goes, and the unmarked square's own 2-pixel outline
  // can be counted.
  p.currentIndex = -1;
  img = p.grab().toImage();
  QCOMPARE(redRows(75, 90), 2);
  // Small over large: two marked squares, the small one drawn last whatever the order.
  p.polygons.clear();
  p.perimeter.clear();
  // The small square is added first, so plain insertion order would put the large one over it. The
  // colours of the two orders differ: blue over red gives about (58, 0, 90), red over blue about
  // (90, 0, 58).
  p.addPolygons("B", QColor(0, 0, 0xff), {box(45, 45, 55, 55)}, {}, {}, {});
  p.addPolygons("A", QColor(0xff, 0, 0), {box(10, 10, 90, 90)}, {}, {}, {});
  p.polygons[0].selected = p.polygons[1].selected = true;
  // The expected colour is blended by QPainter itself, in the same order, rather than computed by
  // hand, so the rounding of two translucent layers is the same on both sides.
  QImage layered(8, 8, QImage::Format_RGB32);
  layered.fill(Qt::black);
  {
    QPainter q(&layered);
    q.fillRect(layered.rect(), QColor(255, 0, 0, 90));
    q.fillRect(layered.rect(), QColor(0, 0, 255, 90));
  }
  QCOMPARE(p.grab().toImage().pixelColor(p.geoToScreen({50, 50}).toPoint()),
           layered.pixelColor(4, 4));
  // The background stretched over geoBounds: its corners sampled against the source.
  QImage src(200, 100, QImage::Format_RGB32);
  // A black image with its north-west quarter coloured, so that a flip on either axis or a wrong
  // stretch would move the colour.
  src.fill(Qt::black);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) src.setPixelColor(x, y, QColor(10, 200, 30));
  p.polygons.clear();
  p.perimeter.clear();
  p.background = QPixmap::fromImage(src);
  // The fit has to be redone once there is an image, because the scale is then reckoned from the
  // image's size and not from the bounds in degrees.
  p.fitToWidget();
  img = p.grab().toImage();
  QCOMPARE(img.pixelColor(p.geoToScreen({5, 95}).toPoint()), QColor(10, 200, 30));
  QCOMPARE(img.pixelColor(p.geoToScreen({95, 5}).toPoint()), QColor(0, 0, 0));
  // Longitude 45 and latitude 55 fall on image pixel (90, 45), just inside the coloured patch,
  // which ends at (100, 50). A small error of scale would show here rather than at the corners.
  QCOMPARE(img.pixelColor(p.geoToScreen({45, 55}).toPoint()), QColor(10, 200, 30));
  // The wheel stops at 20 and 0.5 times the fit; a resize refits.
  const double fit = p.fitScale;
  // Screen pixels for one image pixel: the 200 x 100 image allows 600/100 = 6 by height and
  // 800/200 = 4 by width, and the smaller one keeps the whole image in view.
  QCOMPARE(fit, std::min(600.0 / 100, 800.0 / 200));
  // The event is built by hand and sent directly to the pane, with the cursor at its centre. 120
  // is one notch of an ordinary wheel.
  const auto wheel = [&p](int delta) {
    const QPointF at(400, 300);
    QWheelEvent e(at, p.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&p, &e);
  };
  for (int i = 0; i < 40; ++i) wheel(120);
  QCOMPARE(p.scale, 20 * fit);
  // A delta of 0 is not positive and so counts as zooming out. Eighty steps are more than enough
  // to come down from 20 times the fit to the lower stop.
  for (int i = 0; i < 80; ++i) wheel(0);
  QCOMPARE(p.scale, 0.5 * fit);
  // A pan is set by hand so that the resize has something to undo. At 700 pixels wide the new fit
  // is min(6, 3.5) = 3.5.
  p.panOffset = QPointF(3, 4);
  p.resize(700, 600);
  QTRY_COMPARE(p.scale, std::min(600.0 / 100, 700.0 / 200));
  QCOMPARE(p.panOffset, QPointF(0, 0));
}

// ---- the command ------------------------------------------------------------------------

void TstBasesWindow::command_data() {
  QTest::addColumn<QString>("uf");
  QTest::addColumn<double>("shiftX");  // metres the perimeter moves south
  QTest::addColumn<bool>("twoVertices");
  QTest::addColumn<QStringList>("lines");  // history after the pick
  QTest::addColumn<QString>("local");      // the window's state label; empty: no window
  // Common to the rows: this line is written when the pick starts, before anything is known about
  // the state.
  const QString pick =
      "Importar Base SIGEF — clique no perímetro (aberto ou fechado) a partir de onde buscar as "
      "parcelas vizinhas (SIRGAS 2000 / UTM 23S)";
  QTest::newRow("automatic SP")
      << "" << 0.0 << false
      << QStringList{pick, "Importar Bases — estado SP (detectado pela posição do perímetro)"}
      << "SP · SIRGAS 2000 / UTM 23S";
  // Moving the perimeter 400 km south puts it in the sea. With the automatic entry there is no
  // state to go on with, so the command ends with advice and no window.
  QTest::newRow("open sea") << "" << 400000.0 << false
                            << QStringList{pick,
                                           "Importar Bases — não consegui descobrir o estado pela "
                                           "posição do perímetro. Confira o fuso UTM ou escolha a "
                                           "UF na lista."}
                            << "";
  // When the choice agrees with the detected state nothing is said about it.
  QTest::newRow("chosen equal") << "SP" << 0.0 << false << QStringList{pick}
                                << "SP · SIRGAS 2000 / UTM 23S";
  // The user's choice wins over the position, and the line names both so that a mistaken choice
  // can be noticed.
  QTest::newRow("chosen different")
      << "MG" << 0.0 << false
      << QStringList{pick,
                     "Importar Bases — usando MG (escolhido na lista); a posição do "
                     "perímetro indica SP."}
      << "MG · SIRGAS 2000 / UTM 23S";
  // The position gives no state here, so there is nothing that contradicts the choice and no line
  // about it, and the window opens with RJ.
  QTest::newRow("chosen, far from every state")
      << "RJ" << 400000.0 << false << QStringList{pick} << "RJ · SIRGAS 2000 / UTM 23S";
  // An open line with two vertices is a valid perimeter for the search: the state is found and the
  // window opens just as with a closed one.
  QTest::newRow("two-vertex line")
      << "" << 0.0 << true
      << QStringList{pick, "Importar Bases — estado SP (detectado pela posição do perímetro)"}
      << "SP · SIRGAS 2000 / UTM 23S";
}

// Goes through the steps of open() by itself, because it has to see the history from before the
// dialog on and has to accept that no window comes.
void TstBasesWindow::command() {
  QFETCH(QString, uf);
  QFETCH(double, shiftX);
  QFETCH(bool, twoVertices);
  QFETCH(QStringList, lines);
  QFETCH(QString, local);
  Ring p = perimeterUtm;
  // The shift is taken from y, the northing, so a positive value moves the perimeter south.
  for (QPointF& q : p) q.ry() -= shiftX;
  // Keeps the south side, the one whose middle is clicked below.
  if (twoVertices) p.resize(2);
  const int before = int(WindowTest::history(*w).size());
  w->newDrawing();
  QVERIFY(QTest::qWaitFor([this] { return w->canvas() != nullptr; }, TimeScale::timeout(5000)));
  w->canvas()->addPolylines({p}, QStringLiteral("0"), true);
  // Taken after the drawing is made, so that the lines of making it are not compared.
  const int start = int(WindowTest::history(*w).size());
  WindowTest::onNextModal([uf](QWidget* dlg) {
    auto* ufCombo = dlg->findChild<QComboBox*>(QStringLiteral("basesUfCombo"));
    ufCombo->setCurrentIndex(ufCombo->findData(uf));
    confirmOfferedZone(dlg);
    QTest::mouseClick(button(dlg, QStringLiteral("Continuar")), Qt::LeftButton);
  });
  w->acaoDoMenu(QStringLiteral("Importar/Exportar › Importar Bases"))->trigger();
  QVERIFY(QTest::qWaitFor([this] { return w->canvas()->toolMode != 0; }, TimeScale::timeout(5000)));
  QCOMPARE(w->lastCommand, QStringLiteral("Importar Base SIGEF"));
  WindowTest::clickWorld(w->canvas(), (p[0] + p[1]) / 2);
  if (local.isEmpty()) {
    // Absence cannot be waited for, so a window gets a fixed time to appear before the check.
    QTest::qWait(TimeScale::ms(200));
    for (QWidget* t : QApplication::topLevelWidgets())
      QVERIFY(!(qobject_cast<QDialog*>(t) && t->isVisible() &&
                t->windowTitle() == "Importar Base SIGEF"));
    // The command hands the keyboard back to the command line. hasFocus() is false while the main
    // window is not the active one, hence the second test, which asks what widget the window would
    // give the focus to.
    QVERIFY(w->commandLine->hasFocus() || w->focusWidget() == w->commandLine);
  } else {
    QDialog* d = findBasesWindow();
    QVERIFY(d);
    QCOMPARE(d->findChild<QLabel*>("basesLocal")->text(), local);
    // The pane's perimeter: the picked vertices in longitude and latitude.
    const Ring geo = cs2cs(p, "EPSG:31983", "EPSG:4674");
    const auto* pv = pane(d);
    // Compared before the loop, which indexes both rings. The tolerance of 1e-9 degree is about a
    // tenth of a millimetre on the ground.
    QCOMPARE(int(pv->perimeter.size()), int(geo.size()));
    for (std::size_t i = 0; i < geo.size(); ++i)
      QVERIFY(std::abs(pv->perimeter[i].x() - geo[i].x()) < 1e-9 &&
              std::abs(pv->perimeter[i].y() - geo[i].y()) < 1e-9);
  }
  // The background loads on its own time, so its lines may or may not be there yet. They are taken
  // out, with the empty lines, and what remains has to match in text and order.
  QStringList got = WindowTest::history(*w).mid(start);
  got.removeAll("Importar Base SIGEF — trocando o fundo do mapa...");
  got.removeIf(
      [](const QString& l) { return l.startsWith("Importar Base SIGEF — fundo carregado"); });
  got.removeAll(QString());
  QCOMPARE(got, lines);
  Q_UNUSED(before);
}

// No remembered zone and none in the drawing: the placeholder first and "Continuar" off
// until a zone is chosen; the zone taken by the drawing before the pick even when Esc
// cancels it. The view extent: the 14 km square's corners through cs2cs.
void TstBasesWindow::zoneAndExtent() {
  // Undoes what initTestCase() set. The zone chosen below is remembered again, which the check on
  // the same key shows.
  MrvdFile::settings()->remove("Fuso/ultimo");
  w->newDrawing();
  QVERIFY(QTest::qWaitFor([this] { return w->canvas() != nullptr; }, TimeScale::timeout(5000)));
  CadCanvas* c = w->canvas();
  // Cleared so that the later check sees the change made by taking the zone and not one made
  // before.
  c->modified = false;
  // A QVERIFY inside the handler would leave just the handler and not the test, so the result is
  // carried out and checked once the dialog has closed.
  bool checked = false;
  WindowTest::onNextModal([&checked](QWidget* dlg) {
    QComboBox* zone = nullptr;
    for (auto* b : dlg->findChildren<QComboBox*>())
      if (b->objectName() != "basesUfCombo") zone = b;
    QPushButton* go = button(dlg, "Continuar");
    // Read before the zone is chosen. The button's state is looked at a second time afterwards, to
    // see that the choice is what enables it.
    checked = zone->currentText() == "Selecione o fuso UTM..." && !go->isEnabled() &&
              dlg->windowTitle() == "Importar Bases";
    zone->setCurrentIndex(zone->findData(23));
    checked = checked && go->isEnabled();
    QTest::mouseClick(go, Qt::LeftButton);
  });
  w->acaoDoMenu(QStringLiteral("Importar/Exportar › Importar Bases"))->trigger();
  QVERIFY(QTest::qWaitFor([c] { return c->toolMode != 0; }, TimeScale::timeout(5000)));
  QVERIFY(checked);
  // Checked before the pick is made: the drawing takes the zone when the dialog is accepted, so
  // Esc below cancels the pick and leaves the zone.
  QCOMPARE(c->fusoUtm, 23);
  QVERIFY(c->modified);
  QCOMPARE(MrvdFile::settings()->value("Fuso/ultimo").toInt(), 23);
  QTest::keyClick(c, Qt::Key_Escape);
  QCOMPARE(c->toolMode, 0);
  QCOMPARE(c->fusoUtm, 23);

  QDialog* d = open();
  QVERIFY(d);
  // The mean runs over the five points of the closed ring, so the first corner counts twice. For a
  // box from 0 to 10 that gives 4 and not 5. The window's centre has to be reckoned in the same
  // way for the extent to agree.
  QPointF centre(0, 0);
  for (const QPointF& q : perimeterUtm) centre += q / double(perimeterUtm.size());
  // The extent is 7 km to either side of the centre in metres. Two opposite corners are converted
  // and the rectangle is spanned between them, without the other two, which would differ slightly
  // since the UTM grid is turned against the meridians.
  const Ring corners = cs2cs({centre - QPointF(7000, 7000), centre + QPointF(7000, 7000)},
                             "EPSG:31983", "EPSG:4674");
  const QRectF want(
      std::min(corners[0].x(), corners[1].x()), std::min(corners[0].y(), corners[1].y()),
      std::abs(corners[1].x() - corners[0].x()), std::abs(corners[1].y() - corners[0].y()));
  const QRectF got = pane(d)->geoBounds;
  QVERIFY2(std::abs(got.x() - want.x()) < 1e-9 && std::abs(got.y() - want.y()) < 1e-9 &&
               std::abs(got.width() - want.width()) < 1e-9 &&
               std::abs(got.height() - want.height()) < 1e-9,
           qPrintable(QStringLiteral("%1 %2 %3 %4")
                          .arg(got.x(), 0, 'f', 12)
                          .arg(want.x(), 0, 'f', 12)
                          .arg(got.width(), 0, 'f', 12)
                          .arg(want.width(), 0, 'f', 12)));
}

// ---- the window -------------------------------------------------------------------------

void TstBasesWindow::look_data() {
  QTest::addColumn<bool>("dark");
  QTest::addColumn<bool>("extensionInstalled");
  QTest::addColumn<QColor>("bar");
  QTest::addColumn<QColor>("paneBorder");
  // The two rows pair the themes with the two extension states, so both values of both flags are
  // seen in two runs instead of four.
  QTest::newRow("dark, no extension") << true << false << QColor("#1c2024") << QColor("#3b4046");
  QTest::newRow("classic, extension") << false << true << QColor("#f6f6f6") << QColor("#9e9e9e");
}

void TstBasesWindow::look() {
  QFETCH(bool, dark);
  QFETCH(bool, extensionInstalled);
  QFETCH(QColor, bar);
  QFETCH(QColor, paneBorder);
  // Theme and setting are put in place before the window is built, since its colours and the
  // extension button are checked as they come up.
  w->darkTheme = dark;
  MrvdFile::settings()->setValue("SIGEF/extensaoInstalada", extensionInstalled);
  QDialog* d = open();
  // Put back before the first check, so that a failure below does not leave the light theme to the
  // tests that follow.
  w->darkTheme = true;
  QVERIFY(d);
  // The bar's buttons in order, unchecked, with their swatches.
  QStringList texts;
  // In the order of the buttons: the loop below reads colour i for button i.
  const QList<QColor> colours{QColor("#ff0000"), QColor("#c71585"), QColor("#1e6ee6"),
                              QColor("#0000ff")};
  const auto basesButtons = d->findChild<QWidget*>("basesCamadas")->findChildren<QPushButton*>();
  for (int i = 0; i < basesButtons.size(); ++i) {
    QPushButton* b = basesButtons[i];
    texts << b->text();
    QVERIFY(b->isCheckable() && !b->isChecked());
    const QImage sw = b->icon().pixmap(12, 12).toImage();
    QCOMPARE(sw.size(), QSize(12, 12));
    // Across the middle row, pixels 0 and 1 are the outline and pixel 2 is already clear, which
    // fixes the width at exactly 2.
    QCOMPARE(sw.pixelColor(0, 6), colours[i]);  // the 2-px outline
    QCOMPARE(sw.pixelColor(1, 6), colours[i]);
    QCOMPARE(sw.pixelColor(2, 6).alpha(), 0);
    QCOMPARE(sw.pixelColor(6, 6).alpha(), 0);  // transparent inside
  }
  QCOMPARE(texts, (QStringList{"SIGEF Particular", "SIGEF Público", "SNCI", "CAR"}));
  QCOMPARE(basesButtons[3]->toolTip(),
           QStringLiteral("Consulta o CAR federal (SICAR) e insere os imóveis no mapa"));
  QCOMPARE(
      d->findChild<QCheckBox*>("basesRefresh")->toolTip(),
      QStringLiteral("Consulta esta área direto no INCRA e baixa de novo a base inteira de SP em "
                     "segundo plano. Sem marcar, o Marvendo usa a base do estado salva no "
                     "computador, que se atualiza sozinha."));
  QCOMPARE(d->findChild<QLabel*>("basesLocal")->text(),
           QStringLiteral("SP · SIRGAS 2000 / UTM 23S"));
  auto* list = d->findChild<QTableWidget*>("basesLista");
  QStringList headers;
  for (int i = 0; i < 4; ++i) headers << list->horizontalHeaderItem(i)->text();
  QCOMPARE(headers, (QStringList{"", "Denominação", "Área (ha)", "Situação"}));
  QCOMPARE(d->findChild<QLineEdit*>("basesFiltro")->placeholderText(),
           QStringLiteral("Filtrar por nome, código, matrícula..."));
  QCOMPARE(d->findChild<QLabel*>("basesContagem")->text(), QStringLiteral("0"));
  // The extension button is offered while the extension is not marked as installed, and is not
  // built at all otherwise.
  QCOMPARE(d->findChild<QPushButton*>("sigefExtensao") != nullptr, !extensionInstalled);
  auto* insert = d->findChild<QPushButton*>("basesPrimario");
  QVERIFY(!insert->isEnabled());
  QCOMPARE(status(d),
           QStringLiteral(
               "Nenhuma base carregada — marque as bases na barra de cima e clique em Carregar."));
  // These act on the parcel in focus, and there is none before a load.
  for (const char* name : {"sigefAcessarPagina", "sigefCarregar", "sigefMemorial", "sigefPlanta"})
    QVERIFY(!d->findChild<QPushButton*>(name)->isEnabled());
  QVERIFY(d->findChild<QLabel*>("basesFocoVazio")->isVisible());
  // Pixels: bar and footer, the pane's border, the disabled primary button.
  auto* barra = d->findChild<QFrame*>("basesBarra");
  // Three pixels in from the corner, clear of the border and of the buttons.
  QCOMPARE(pixel(barra, QPoint(3, 3)), bar);
  auto* rodape = d->findChild<QFrame*>("basesRodape");
  QCOMPARE(pixel(rodape, QPoint(3, rodape->height() - 3)), bar);
  auto* pv = pane(d);
  QCOMPARE(pixel(pv, QPoint(pv->width() / 2, 0)), paneBorder);
  QCOMPARE(pixel(insert, QPoint(insert->width() / 2, 3)), QColor(dark ? "#2b3a2a" : "#b9cbb4"));
  QVERIFY(pv->width() >= 760 && pv->height() >= 520);
  // 760 for the pane and 470 for the side column: the layout must ask for both, or one of them
  // would be squeezed.
  QVERIFY(d->minimumSizeHint().width() >= 760 + 470);
  // Monospaced areas: "Consolas" asked with a monospace hint.
  QVERIFY(QFontInfo(BasesInterno::monoFont()).fixedPitch());
  MrvdFile::settings()->remove("SIGEF/extensaoInstalada");
}

// SIGEF Particular, SNCI (no file, no mirror: fails) and CAR, one after another.
void TstBasesWindow::loading() {
  QDialog* d = open();
  QVERIFY(d);
  auto* carregar = d->findChild<QPushButton*>("basesCarregar");
  // Nothing marked.
  QTest::mouseClick(carregar, Qt::LeftButton);
  // Pressing the button with no base marked ends at once: a message, the button still enabled and
  // no request sent.
  QCOMPARE(status(d), QStringLiteral("Nenhuma camada marcada."));
  QVERIFY(carregar->isEnabled());
  QVERIFY(novos().isEmpty());
  const int start = int(WindowTest::history(*w).size());
  // The base in the middle is the one that fails, so the lines also show that a failure does not
  // stop the bases after it.
  QVERIFY(load(d, {"SIGEF Particular", "SNCI", "CAR"}));
  QStringList got = WindowTest::history(*w).mid(start);
  got.removeAll(QString());
  QCOMPARE(got, (QStringList{
                    "Importar Base SIGEF — carregando SIGEF Particular...",
                    "Importar Base SIGEF — SIGEF Particular: 3 item(ns) carregado(s)",
                    "Importar Base SIGEF — carregando SNCI...",
                    "Importar Base — baixando a base SNCI de SP (só na primeira vez; depois "
                    "funciona sem internet)...",
                    "Importar Base SIGEF — SNCI: não deu para baixar a base SNCI: HTTP 404 — "
                    "Error transferring " +
                        server->http("/files/snci/manifesto.json") + " - server replied: Not Found",
                    "Importar Base SIGEF — carregando CAR...",
                    "Importar Base SIGEF — CAR: 1 item(ns) carregado(s)"}));
  // The requests: the theme query, the SNCI manifest, the CAR query.
  const QStringList sent = novos();
  // One request for SIGEF, one for CAR, and for SNCI just the manifest: once that is missing there
  // is nothing to fetch.
  QCOMPARE(sent.size(), 3);
  // A logged request is a line whose first tab-separated field is the address. Path and parameters
  // are cut from that field, and the parameters are decoded and kept in the order they were sent,
  // which the index checks below rely on.
  const auto items = [&sent](int i) {
    return QUrlQuery(sent[i].section('\t', 0, 0).section('?', 1)).queryItems(QUrl::FullyDecoded);
  };
  const auto path = [&sent](int i) { return sent[i].section('\t', 0, 0).section('?', 0, 0); };
  QPointF centre(0, 0);
  for (const QPointF& q : perimeterUtm) centre += q / double(perimeterUtm.size());
  const QPointF centreGeo = cs2cs({centre}, "EPSG:31983", "EPSG:4674")[0];
  // The theme: around the perimeter's centre, certified private parcels only.
  QCOMPARE(path(0), QStringLiteral("/nm/geoserver/ows"));
  const auto theme = items(0);
  QCOMPARE(theme.size(), 8);
  QCOMPARE(theme[1], qMakePair(QStringLiteral("version"), QStringLiteral("2.0.0")));
  QCOMPARE(theme[3], qMakePair(QStringLiteral("typeNames"), QStringLiteral("geonode:sigef_geo")));
  const QString cql = theme[7].second;
  QVERIFY2(cql.endsWith(",'EPSG:4674') AND natureza='Particular'"), qPrintable(cql));
  // Cuts out what stands between the first pair of brackets of the filter: the geometry column,
  // then the four bounds, then the system. The middle of the bounds is compared with the centre,
  // so the box has to lie evenly around it.
  const QStringList bbox = cql.section('(', 1).section(')', 0, 0).split(',');
  QCOMPARE(bbox.value(0), QStringLiteral("geometry"));
  QVERIFY(std::abs((bbox[1].toDouble() + bbox[3].toDouble()) / 2 - centreGeo.x()) < 1e-6);
  QVERIFY(std::abs((bbox[2].toDouble() + bbox[4].toDouble()) / 2 - centreGeo.y()) < 1e-6);
  // SNCI: the manifest first, and nothing more once it is missing.
  QCOMPARE(path(1), QStringLiteral("/files/snci/manifesto.json"));
  // CAR: the state's layer over the square of ±5 km around the centre (cs2cs).
  QCOMPARE(path(2), QStringLiteral("/car/ok/geoserver/sicar/wfs"));
  const auto car = items(2);
  QCOMPARE(car[3], qMakePair(QStringLiteral("typeName"), QStringLiteral("sicar:sicar_imoveis_sp")));
  const Ring square = cs2cs({centre - QPointF(5000, 5000), centre + QPointF(5000, 5000)},
                            "EPSG:31983", "EPSG:4674");
  // Four bounds and a fifth field for the system. The bounds are compared in the order west,
  // south, east, north.
  const QStringList carBox = car.last().second.split(',');
  QCOMPARE(car.last().first, QStringLiteral("bbox"));
  QCOMPARE(carBox.size(), 5);
  const double want[4] = {
      std::min(square[0].x(), square[1].x()), std::min(square[0].y(), square[1].y()),
      std::max(square[0].x(), square[1].x()), std::max(square[0].y(), square[1].y())};
  for (int k = 0; k < 4; ++k)
    QVERIFY2(std::abs(carBox[k].toDouble() - want[k]) < 1e-7,
             qPrintable(QStringLiteral("%1 %2").arg(carBox[k]).arg(want[k], 0, 'f', 9)));
  // The polygons: three SIGEF in the service's order, then CAR.
  const auto* pv = pane(d);
  // Three private SIGEF parcels and the CAR square. SNCI adds none.
  QCOMPARE(int(pv->polygons.size()), 4);
  QStringList labels;
  for (const auto& p : pv->polygons) labels << p.baseName + "|" + p.label;
  QCOMPARE(labels, (QStringList{"SIGEF Particular|Fazenda Leste", "SIGEF Particular|Sítio Longe",
                                "SIGEF Particular|SIGEF Particular 3", "CAR|SP-3550308-ABCD"}));
  // UTM rings: cs2cs of the served rings, closed once.
  const QList<Ring> served{kLeste, kLonge, lShape()};
  for (int i = 0; i < 3; ++i) {
    Ring want = cs2cs(served[i], "EPSG:4674", "EPSG:31983");
    // The served ring may be open, and the UTM ring has to be closed exactly once: the parcel with
    // 4 served points gets 5 here, the closed ones keep their count. The degree ring is checked
    // below to keep the count as served.
    if (served[i].front() != served[i].back()) want.push_back(want.front());
    const Ring& got = pv->polygons[std::size_t(i)].utmRing;
    QCOMPARE(int(got.size()), int(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k)
      QVERIFY(std::abs(got[k].x() - want[k].x()) < 1e-3 &&
              std::abs(got[k].y() - want[k].y()) < 1e-3);
    QCOMPARE(int(pv->polygons[std::size_t(i)].geoRing.size()), int(served[i].size()));
  }
  // The details of the certified parcel.
  QCOMPARE(
      pv->polygons[0].details,
      QStringLiteral("<b>Nome da área:</b> Fazenda Leste<br><b>Natureza:</b> Particular<br>"
                     "<b>Área certificada:</b> 1.234,5678 ha<br><b>Matrícula:</b> 12.345<br>"
                     "<b>CNS do cartório:</b> 01.234-5<br><b>Situação:</b> Registrada<br>"
                     "<b>Status:</b> CERTIFICADA<br><b>Código do imóvel:</b> 9500000000001<br>"
                     "<br><b>Certificação:</b> <a href=\"%1\" style=\"color:#4da3ff;\">abrir no "
                     "SIGEF</a> <span style=\"color:#888;\">(precisa estar logado)</span>")
          .arg(SigefBase::buildSigefDetailUrl(kUuid).toHtmlEscaped()));
  // The third parcel's code is not a UUID, so there is no certification page to link to.
  QVERIFY(!pv->polygons[2].details.contains("Certificação"));
  QVERIFY(pv->polygons[3].details.isEmpty());
  // The base that failed is named in the window too, with its reason.
  QCOMPARE(status(d),
           QStringLiteral("<b>0</b> de 4 marcada(s) para importar · <b>0,0000 ha</b><br><b>⚠ Não "
                          "carregou:</b> SNCI: não deu para baixar a base SNCI: HTTP 404 — Error "
                          "transferring %1 - server replied: Not Found")
               .arg(server->http("/files/snci/manifesto.json")));
  // "Carregar" twice: every parcel twice; "Atualizar base do INCRA" holds only during the
  // load: the same theme asked afterwards comes from the area cache, without a request.
  d->findChild<QCheckBox*>("basesRefresh")->setChecked(true);
  // The mark in the window is set for this load. It brings the CAR square again, which makes 4 + 1
  // = 5, since a load adds to the list and does not replace what is there.
  QVERIFY(load(d, {"CAR"}));
  QCOMPARE(int(pv->polygons.size()), 5);
  QVERIFY(d->findChild<QCheckBox*>("basesRefresh")->isChecked());
  novos();
  bool answered = false;
  // Asks for the same theme, centre and radius as the first load did. An answer without a logged
  // request can only come from the area cache, which shows that the refresh asked for during the
  // load is no longer in force.
  SigefBase::fetchTheme(w->networkManager, "certificada_sigef_particular_sp", centreGeo, 5000.0,
                        [&answered](SigefBase::Result r) { answered = r.ok; });
  QTRY_VERIFY_WITH_TIMEOUT(answered, TimeScale::timeout(20000));
  QCOMPARE(novos(), QStringList());
  QCOMPARE(d->findChild<QLabel*>("basesContagem")->text(), QStringLiteral("5"));
  // "Limpar" empties the pane and the list; the perimeter stays.
  QTest::mouseClick(button(d, "Limpar"), Qt::LeftButton);
  QCOMPARE(int(pv->polygons.size()), 0);
  QCOMPARE(d->findChild<QTableWidget*>("basesLista")->rowCount(), 0);
  QCOMPARE(int(pv->perimeter.size()), 5);
}

// Every base failing: the window says which and why, and a server that never answers is a
// time-out, not a cancellation.
void TstBasesWindow::failuresShown() {
  // The factor shortens the waiting times of the bases to a hundredth, so that a server that does
  // not answer runs into its time-out quickly. It is read first in order to be put back.
  const double fator = TempoBases::fator();
  TempoBases::setFator(0.01);
  qputenv("MARVENDO_GEONODE_OWS", server->http("/stall").toUtf8());
  qputenv("MARVENDO_CAR_WFS", server->http("/car/e403").toUtf8());
  QDialog* d = open();
  const int start = int(WindowTest::history(*w).size());
  // Kept in a variable so that the factor and the two addresses are restored before the first
  // check can leave the function.
  const bool loaded = d && load(d, {"SIGEF Particular", "CAR"});
  TempoBases::setFator(fator);
  qputenv("MARVENDO_GEONODE_OWS", server->http("/nm").toUtf8());
  qputenv("MARVENDO_CAR_WFS", server->http("/car/ok").toUtf8());
  QVERIFY(loaded);
  QStringList reasons;
  // The prefix "Importar Base SIGEF — " is 22 characters long, so mid(22) leaves the base's name
  // and its reason. They are escaped because the status label shows rich text and has to hold the
  // same reasons as HTML. The lines that announce a load are left out.
  for (const QString& l : WindowTest::history(*w).mid(start))
    if (l.startsWith("Importar Base SIGEF — ") && !l.contains("carregando"))
      reasons << l.mid(22).toHtmlEscaped();
  QCOMPARE(reasons.size(), 2);
  QVERIFY2(reasons[0].startsWith("SIGEF Particular: ") && reasons[0].contains("tempo esgotado") &&
               !reasons[0].contains("cancel", Qt::CaseInsensitive),
           qPrintable(reasons[0]));
  QVERIFY2(reasons[1].startsWith("CAR: HTTP 403"), qPrintable(reasons[1]));
  QCOMPARE(status(d), "<b>⚠ Não carregou:</b> " + reasons.join("<br>"));
}

void TstBasesWindow::listAndSummary() {
  QDialog* d = open();
  QVERIFY(d);
  QVERIFY(load(d, {"SIGEF Particular", "CAR"}));
  auto* list = d->findChild<QTableWidget*>("basesLista");
  auto* pv = pane(d);
  QCOMPARE(list->rowCount(), 4);
  // Puts a row into one string: "x" or "-" for the mark, the three text columns, then the tooltip
  // of the name. A mismatch then shows the whole row at once.
  const auto row = [list](int r) {
    QStringList cells;
    cells << (list->item(r, 0)->checkState() == Qt::Checked ? "x" : "-");
    for (int c = 1; c < 4; ++c) cells << list->item(r, c)->text();
    cells << list->item(r, 1)->toolTip();
    return cells.join(" | ");
  };
  // This parcel was served without an area, so the list has to show that of its UTM ring, with
  // 10000 m² to the hectare.
  const double ringHa = BasesInterno::ringArea(pv->polygons[1].utmRing) / 10000;
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  // The area is the served attribute, and the situation is the served status with just its first
  // letter in upper case. Parcels without a status show the base's name written the same way, as
  // in "Sigef particular" and "Car".
  QCOMPARE(row(0), "- | Fazenda Leste | 1.234,5678 | Certificada | " +
                       Qt::convertFromPlainText("SIGEF Particular — Fazenda Leste"));
  QCOMPARE(row(1), QStringLiteral("- | Sítio Longe | %1 | Sigef particular | ")
                           .arg(br.toString(ringHa, 'f', 4)) +
                       Qt::convertFromPlainText("SIGEF Particular — Sítio Longe"));
  QCOMPARE(row(3), "- | SP-3550308-ABCD | 100,0000 | Car | " +
                       Qt::convertFromPlainText("CAR — SP-3550308-ABCD"));
  QVERIFY(QFontInfo(list->item(0, 2)->font()).fixedPitch());
  // The icon: a 10 x 10 square of the base's colour.
  QCOMPARE(list->item(3, 1)->icon().pixmap(10, 10).toImage().pixelColor(5, 5), QColor("#0000ff"));
  // Marking by the check box, as a user clicks it.
  auto* insert = d->findChild<QPushButton*>("basesPrimario");
  // The click has to land on the check indicator near the left edge of the cell. A click elsewhere
  // in the cell would choose the row without changing the mark.
  const QRect box0 = list->visualItemRect(list->item(0, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(box0.left() + 14, box0.center().y()));
  QVERIFY(pv->polygons[0].selected);
  QCOMPARE(status(d),
           QStringLiteral("<b>1</b> de 4 marcada(s) para importar · <b>1.234,5678 ha</b>"));
  QVERIFY(insert->isEnabled());
  // Changing the item from code goes through the same change signal as the click, so the total
  // follows: 1.234,5678 + 100,0000 = 1.334,5678.
  list->item(3, 0)->setCheckState(Qt::Checked);
  QCOMPARE(status(d),
           QStringLiteral("<b>2</b> de 4 marcada(s) para importar · <b>1.334,5678 ha</b>"));
  list->item(0, 0)->setCheckState(Qt::Unchecked);
  list->item(3, 0)->setCheckState(Qt::Unchecked);
  QVERIFY(!insert->isEnabled());
  // A filter on a matrícula that only the details hold; case ignored.
  auto* filtro = d->findChild<QLineEdit*>("basesFiltro");
  // Typed key by key as a user would. The number stands in no column of the list, so the row is
  // found through the parcel's details.
  QTest::keyClicks(filtro, "12.345");
  QList<bool> hidden;
  for (int r = 0; r < 4; ++r) hidden << list->isRowHidden(r);
  QCOMPARE(hidden, (QList<bool>{false, true, true, true}));
  filtro->clear();
  QTest::keyClicks(filtro, "sp-3550308-abcd");
  hidden.clear();
  for (int r = 0; r < 4; ++r) hidden << list->isRowHidden(r);
  QCOMPARE(hidden, (QList<bool>{true, true, true, false}));
  filtro->clear();
  // Delete with nothing marked.
  pv->setFocus();
  QTest::keyClick(pv, Qt::Key_Delete);
  QCOMPARE(status(d),
           QStringLiteral(
               "Nada marcado para tirar da lista: clique no polígono antes de apertar Delete."));
  QCOMPARE(list->rowCount(), 4);
  // Delete with one marked.
  const int start = int(WindowTest::history(*w).size());
  // Removing row 1 moves the rows after it up, so the CAR parcel is at index 2 from here on.
  list->item(1, 0)->setCheckState(Qt::Checked);
  QTest::keyClick(pv, Qt::Key_Delete);
  QCOMPARE(list->rowCount(), 3);
  QCOMPARE(WindowTest::history(*w).value(start),
           QStringLiteral("Importar Base SIGEF — 1 polígono(s) tirado(s) da lista (a base não "
                          "muda; \"Carregar\" traz de volta)."));
  // A row whose parcel is off screen recentres the pane; a visible one does not move it.
  for (int i = 0; i < 12; ++i) {
    // Computed anew for every turn of the wheel, so the zoom stays anchored on the perimeter's
    // south-west corner and the neighbourhood of the perimeter remains in view while the distant
    // CAR square leaves it.
    const QPointF at = pv->geoToScreen(kPerimeterGeo[0]);
    QWheelEvent e(at, pv->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(pv, &e);
  }
  const double zoom = pv->scale;
  list->setCurrentCell(0, 1);  // Fazenda Leste, beside the perimeter: visible
  const QPointF kept = pv->panOffset;
  QCOMPARE(pv->currentIndex, 0);
  list->setCurrentCell(2, 1);  // the CAR square, 3 km away: off screen
  QCOMPARE(pv->currentIndex, 2);
  // The expected centre is the mean of the ring's points, closing point included, and the offset
  // is counted in degrees from the middle of the bounds. The zoom must stay as it was.
  QPointF mean(0, 0);
  for (const QPointF& q : pv->polygons[2].geoRing)
    mean += q / double(pv->polygons[2].geoRing.size());
  const QPointF want = mean - pv->geoBounds.center();
  QVERIFY(std::abs(pv->panOffset.x() - want.x()) < 1e-12 &&
          std::abs(pv->panOffset.y() - want.y()) < 1e-12);
  QCOMPARE(pv->scale, zoom);
  QVERIFY(kept != pv->panOffset);
  // The side panel followed the list, without running the list's handler again.
  QCOMPARE(d->findChild<QTableWidget*>("basesFoco")->item(0, 1)->text(),
           QStringLiteral("SP-3550308-ABCD"));
}

void TstBasesWindow::sidePanel() {
  QDialog* d = open();
  QVERIFY(d);
  QVERIFY(load(d, {"SIGEF Particular", "CAR"}));
  auto* pv = pane(d);
  auto* foco = d->findChild<QTableWidget*>("basesFoco");
  // Reads the panel as "name: value" lines, so that both the order of the rows and their texts are
  // compared.
  const auto rows = [foco] {
    QStringList out;
    for (int r = 0; r < foco->rowCount(); ++r)
      out << foco->item(r, 0)->text() + ": " + foco->item(r, 1)->text();
    return out;
  };
  // The CAR square, clicked in the pane: four rows, no SIGEF page.
  const QPoint inCar =
      pv->geoToScreen(pv->polygons[3].geoRing[0] * 0.5 + pv->polygons[3].geoRing[2] * 0.5)
          .toPoint();
  // A click in the pane does two things at once: it marks the parcel for import and brings it into
  // focus.
  QTest::mouseClick(pv, Qt::LeftButton, Qt::NoModifier, inCar);
  // The ring has 5 points, but the closing one is not counted as a vertex. There is no area in
  // hectares because the CAR parcel came without an area attribute.
  QCOMPARE(rows(), (QStringList{"Denominação: SP-3550308-ABCD", "Área: 1.000.000,00 m²",
                                "Perímetro: 4.000,00 m · 4 vértices", "Base: CAR"}));
  QCOMPARE(d->findChild<QLabel*>("basesFocoEstado")->text(),
           QStringLiteral("<span style='color:#2e7d32'>● marcado para importar</span>"));
  QCOMPARE(d->findChild<QLabel*>("basesFocoNota")->text(),
           QStringLiteral("Esta base não tem página no SIGEF (só o perímetro)."));
  QVERIFY(!d->findChild<QPushButton*>("sigefCarregar")->isEnabled());
  QVERIFY(foco->item(0, 1)->font().bold());
  // The certified parcel, chosen in the list.
  auto* list = d->findChild<QTableWidget*>("basesLista");
  // Choosing a row in the list moves the focus without marking, unlike the click in the pane, and
  // the state label has to say so.
  list->setCurrentCell(0, 1);
  const QString uuidRow = "Código SIGEF: " + kUuid;
  const QStringList got = rows();
  QCOMPARE(got.first(), QStringLiteral("Denominação: Fazenda Leste"));
  // The hectares are the served attribute. The square metres that follow are those of the ring, so
  // just the ends of the line are fixed here.
  QVERIFY2(got[1].startsWith("Área: 1.234,5678 ha · ") && got[1].endsWith(" m²"),
           qPrintable(got[1]));
  QCOMPARE(got.mid(3),
           (QStringList{"Base: SIGEF Particular", "Natureza: Particular", "Situação: Registrada",
                        "Status: CERTIFICADA", "Matrícula: 12.345", "CNS do cartório: 01.234-5",
                        "Código do imóvel: 9500000000001", uuidRow}));
  QCOMPARE(d->findChild<QLabel*>("basesFocoEstado")->text(),
           QStringLiteral("<span style='color:#888'>○ não marcado</span>"));
  auto* memorial = d->findChild<QPushButton*>("sigefMemorial");
  auto* planta = d->findChild<QPushButton*>("sigefPlanta");
  QVERIFY(!memorial->isEnabled() && !planta->isEnabled());
  QCOMPARE(memorial->toolTip(),
           QStringLiteral("Disponível depois do Carregar SIGEF (o memorial vem junto com os CSV)"));
  QCOMPARE(planta->toolTip(),
           QStringLiteral("Disponível depois do Carregar SIGEF (a planta vem junto com os CSV)"));
  // The memorial appears in the parcel's folder: the poll enables its button.
  const QString folder = w->sigefPastaImovel("Fazenda Leste", kUuid);
  // Folder and file name come from the main window's own functions, so the file lies exactly where
  // the panel looks for it.
  const QString path = folder + "/Memorial_" + w->sigefNomeArquivo("Fazenda Leste", kUuid) + ".pdf";
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(BasesTest::writeAll(path, "%PDF-1.4\n"));
  // No signal tells the window about the file. Its periodic look at the folder has to find it,
  // hence the generous time.
  QTRY_VERIFY_WITH_TIMEOUT(memorial->isEnabled(), TimeScale::timeout(20000));
  QCOMPARE(memorial->toolTip(), Qt::convertFromPlainText(QDir::toNativeSeparators(path)));
  QVERIFY(!planta->isEnabled());
  // The page and the file open through the desktop services.
  UrlCatcher handler;
  // Both kinds of address are led to the catcher, so no browser or PDF viewer is started during
  // the test.
  QDesktopServices::setUrlHandler("https", &handler, "open");
  QDesktopServices::setUrlHandler("file", &handler, "open");
  QTest::mouseClick(d->findChild<QPushButton*>("sigefAcessarPagina"), Qt::LeftButton);
  QTest::mouseClick(memorial, Qt::LeftButton);
  // Unset before the comparison: the catcher is a local object, and a failed check would leave the
  // function with the handlers still pointing at it.
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("file");
  QCOMPARE(handler.seen, (QStringList{SigefBase::buildSigefDetailUrl(kUuid),
                                      QUrl::fromLocalFile(path).toString()}));
  // "Carregar SIGEF" hands code and name on.
  QStringList carregados;
  // The function returns a reference to the stored action, so assigning to it replaces what the
  // button runs. The replacement writes to a local list and must be taken out again before the
  // check below, which can leave the function.
  auto previous = BasesInterno::carregarSigef();
  BasesInterno::carregarSigef() = [&carregados](MainWindow*, const QString& code,
                                                const QString& name) {
    carregados << code + "|" + name;
  };
  QTest::mouseClick(d->findChild<QPushButton*>("sigefCarregar"), Qt::LeftButton);
  BasesInterno::carregarSigef() = previous;
  QCOMPARE(carregados, QStringList{kUuid + "|Fazenda Leste"});
  // Otherwise a later window would find the memorial already there and start with its button
  // enabled.
  QDir(folder).removeRecursively();
}

void TstBasesWindow::background() {
  // One request at opening; until it arrives the notice and both buttons say so.
  maps.mode = "silent-once";
  // Opened without waiting for the map, because the state during the wait is what is checked, and
  // here the buttons stay disabled.
  QDialog* d = open({}, {}, false);
  QVERIFY(d);
  auto* sat = d->findChildren<QToolButton*>().value(0);
  auto* ruas = d->findChildren<QToolButton*>().value(1);
  QCOMPARE(sat->text(), QStringLiteral("Satélite"));
  QCOMPARE(ruas->text(), QStringLiteral("Mapa de Ruas"));
  auto* notice = d->findChild<QLabel*>("basesFundoAviso");
  QCOMPARE(notice->text(), QStringLiteral("Carregando satélite..."));
  QVERIFY(!sat->isEnabled() && !ruas->isEnabled());
  QTRY_COMPARE_WITH_TIMEOUT(int(maps.requests.size()), 1, TimeScale::timeout(20000));
  // A short extra wait, so that a second request would have had time to arrive.
  QTest::qWait(TimeScale::ms(100));
  QCOMPARE(int(maps.requests.size()), 1);
  d->close();
  // A first request that fails: "Mapa de Ruas" checked, no image.
  maps.mode = "403";
  const int start = int(WindowTest::history(*w).size());
  d = open({}, {}, false);
  QVERIFY(d);
  sat = d->findChildren<QToolButton*>().value(0);
  ruas = d->findChildren<QToolButton*>().value(1);
  notice = d->findChild<QLabel*>("basesFundoAviso");
  QTRY_VERIFY_WITH_TIMEOUT(sat->isEnabled(), TimeScale::timeout(30000));
  QCOMPARE(notice->text(), QStringLiteral("Fundo indisponível agora"));
  // After the failure the buttons are usable again and the street map is the one checked, although
  // the pane has no image.
  QVERIFY(ruas->isChecked());
  QVERIFY(pane(d)->background.isNull());
  const QStringList lines = WindowTest::history(*w).mid(start);
  QVERIFY(lines.filter("Importar Base SIGEF — não foi possível trocar o fundo (").size() == 1);
  // A street image replaces it and resets the zoom.
  maps.mode = "image";
  auto* pv = pane(d);
  // Zoomed by hand, so that the return to the fit when the new image arrives can be seen.
  pv->scale *= 3;
  QTest::mouseClick(ruas, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!pv->background.isNull(), TimeScale::timeout(30000));
  QCOMPARE(pv->scale, pv->fitScale);
  QVERIFY(notice->isHidden());
  QVERIFY(QUrlQuery(maps.requests.last()).queryItemValue("size").contains(','));
  QVERIFY(maps.requests.last().path().contains("Street"));
  d->close();
}

// "Carregar" asks nothing about keeping the state's copy: the automatic download decides.
void TstBasesWindow::noCopyQuestion() {
  // Starts without any stored choice about the bases, so that an earlier answer cannot be why no
  // question comes.
  MrvdFile::settings()->remove("Bases");
  QDialog* d = open();
  QVERIFY(d);
  // In place during the load, so a message box would be counted here instead of blocking the test.
  MrvdTestResponder r;
  QVERIFY(load(d, {"SIGEF Particular"}));
  QCOMPARE(r.calls().size(), 0);
  QCOMPARE(int(pane(d)->polygons.size()), 3);
  QVERIFY(!MrvdFile::settings()->contains("Bases/baixarBaseEstado"));
}

void TstBasesWindow::insertion() {
  QDialog* d = open();
  QVERIFY(d);
  QVERIFY(load(d, {"SIGEF Particular", "CAR"}));
  auto* pv = pane(d);
  CadCanvas* c = w->canvas();
  // A layer of the test's own is made current, because inserting works on other layers and has to
  // give this one back at the end.
  c->addLayer("Minha");
  c->setCurrentLayer("Minha");
  const int polylinesBefore = int(c->polylines.size());
  const int undoBefore = c->undoDepth();
  auto* list = d->findChild<QTableWidget*>("basesLista");
  list->item(0, 0)->setCheckState(Qt::Checked);                     // Fazenda Leste
  list->item(2, 0)->setCheckState(Qt::Checked);                     // the L
  list->item(3, 0)->setCheckState(Qt::Checked);                     // CAR
  // Set directly on the pane's parcel to get a label of three lines. The insertion writes one text
  // per line, the first 6 high and the following ones 4.8.
  pv->polygons[2].label = "SIGEF Particular 3\nsegunda\nterceira";  // three lines
  // Copies, taken before the window closes and takes its parcels with it. The order is that of the
  // list: Fazenda Leste, the L, CAR.
  const std::vector<SelectablePolygon> marked{pv->polygons[0], pv->polygons[2], pv->polygons[3]};
  const int start = int(WindowTest::history(*w).size());
  QTest::mouseClick(d->findChild<QPushButton*>("basesPrimario"), Qt::LeftButton);
  QTRY_VERIFY(!d->isVisible());
  // Three layers for three parcels: one for CAR, one for SIGEF and one for the confrontation
  // texts. Two stretches, since the CAR square touches no side of the perimeter.
  QCOMPARE(
      WindowTest::history(*w).value(start),
      QStringLiteral("Importar Base SIGEF — 3 item(ns) selecionado(s) inserido(s) no desenho, em "
                     "3 camada(s); 2 trecho(s) de divisa com a matrícula do confrontante (sem "
                     "matrícula, a descrição)"));
  QCOMPARE(c->currentLayer, QStringLiteral("Minha"));
  QVERIFY(w->commandLine->hasFocus() || w->focusWidget() == w->commandLine);
  // The polylines: the UTM rings, on the base layers in name order.
  QCOMPARE(int(c->polylines.size()), polylinesBefore + 3);
  // Layers are written in name order and not in the order of the list, so CAR comes first although
  // it was loaded last.
  QCOMPARE(c->polylineLayers[std::size_t(polylinesBefore)], QStringLiteral("Base CAR"));
  QCOMPARE(c->polylineLayers[std::size_t(polylinesBefore + 1)],
           QStringLiteral("Base SIGEF Particular"));
  const auto& carRing = c->polylines[std::size_t(polylinesBefore)];
  QCOMPARE(int(carRing.size()), int(marked[2].utmRing.size()));
  for (int k = 0; k < int(carRing.size()); ++k)
    QCOMPARE(carRing[k], marked[2].utmRing[std::size_t(k)]);
  QCOMPARE(c->layerColor("Base CAR"), QColor("#0000ff"));
  QCOMPARE(c->layerColor("Base SIGEF Particular"), QColor("#ff0000"));
  QCOMPARE(c->layerColor("Base SIGEF Particular - Confrontantes"), QColor("#ff0000"));
  // The texts: labels and confrontation texts.
  QJsonArray anchorsIn;
  // Sent in the order of `marked`, so anchor 0 is Fazenda Leste, 1 the L and 2 CAR, while the
  // labels in the drawing start with CAR. The checks below pair them accordingly.
  for (const auto& p : marked) anchorsIn.append(ringJson(p.utmRing));
  QJsonArray divisions;
  QStringList texts;
  std::vector<CadCanvas::TextLabel> conf;
  for (int i = 0; i < int(c->textLabels.size()); ++i) {
    const auto t = c->textLabel(i);
    texts << QStringLiteral("%1|%2|%3|%4").arg(t.layer, t.text).arg(t.height).arg(t.color.name());
    // Keeps the confrontation texts with position and rotation: the first belongs to Fazenda
    // Leste, the second to the L.
    if (t.layer.endsWith(" - Confrontantes")) conf.push_back(t);
  }
  QCOMPARE(
      texts,
      (QStringList{
          "Base CAR|SP-3550308-ABCD|6|#0000ff", "Base SIGEF Particular|Fazenda Leste|6|#ff0000",
          "Base SIGEF Particular|SIGEF Particular 3|6|#ff0000",
          "Base SIGEF Particular|segunda|4.8|#ff0000", "Base SIGEF Particular|terceira|4.8|#ff0000",
          "Base SIGEF Particular - Confrontantes|Matrícula nº 12.345|4.2|#ff0000",
          "Base SIGEF Particular - Confrontantes|Matrícula nº 777|4.2|#ff0000"}));
  const QJsonObject ans =
      oracle({{"anchors", anchorsIn},
              {"divisions",
               QJsonArray{QJsonValue(QJsonObject{
                              {"ring", ringJson(marked[0].utmRing)},
                              {"perimeter", ringJson(perimeterUtm)},
                              {"texts", QJsonArray{QJsonValue(
                                            QJsonArray{conf[0].x, conf[0].y, conf[0].rotation})}}}),
                          QJsonValue(QJsonObject{
                              {"ring", ringJson(marked[1].utmRing)},
                              {"perimeter", ringJson(perimeterUtm)},
                              {"texts", QJsonArray{QJsonValue(QJsonArray{conf[1].x, conf[1].y,
                                                                         conf[1].rotation})}}})}}})
          .object();
  const QJsonArray anchors = ans["anchors"].toArray();
  QCOMPARE(anchors.size(), 3);
  const auto label = [c](int i) { return c->textLabel(i); };
  // CAR (label 0), Fazenda Leste (1): one line at the anchor; the L (2-4): three lines
  // 9.6 m apart centred on the widest span.
  QVERIFY(std::abs(label(0).x - anchors[2].toArray()[0].toDouble()) < 1e-6);
  QVERIFY(std::abs(label(0).y - anchors[2].toArray()[1].toDouble()) < 1e-6);
  QVERIFY(std::abs(label(1).x - anchors[0].toArray()[0].toDouble()) < 1e-6);
  const QJsonArray l = anchors[1].toArray();
  // The middle line sits on the anchor, the first 9.6 above and the third 9.6 below, as y grows
  // upwards in the drawing.
  for (int i = 0; i < 3; ++i) {
    QVERIFY(std::abs(label(2 + i).x - l[0].toDouble()) < 1e-6);
    QVERIFY(std::abs(label(2 + i).y - (l[1].toDouble() + (1 - i) * 9.6)) < 1e-6);
  }
  // The L's vertex mean lies outside it: the anchor is not the mean.
  QPointF mean(0, 0);
  for (const QPointF& q : marked[1].utmRing) mean += q / double(marked[1].utmRing.size());
  QVERIFY(std::abs(l[0].toDouble() - mean.x()) > 10);
  const QJsonArray div = ans["divisions"].toArray();
  for (int i = 0; i < 2; ++i) {
    // The text is 3.78 from the perimeter and also 3.78 from the middle of the shared stretch. The
    // two distances can be equal only if the text stands squarely opposite that middle.
    const QJsonObject t = div[i].toArray()[0].toObject();
    QVERIFY(t["inside"].toBool());
    // Within the millimetre by which the neighbour's converted ring may stand off cs2cs.
    QVERIFY2(std::abs(t["toPerimeter"].toDouble() - 3.78) < 1e-3,
             qPrintable(QString::number(t["toPerimeter"].toDouble())));
    QVERIFY2(std::abs(t["toMiddle"].toDouble() - 3.78) < 1e-3,
             qPrintable(QString::number(t["toMiddle"].toDouble(), 'f', 9)));
    // Along the shared line (a vertical one may read 90 or nearly -90 on either side).
    const double turn =
        std::fmod(std::abs(conf[std::size_t(i)].rotation - t["angle"].toDouble()), 180.0);
    // Angles are compared as directions of a line, where 180 degrees make no difference. With 90
    // against -89.9999 the turn is 179.9999, and min(179.9999, 0.0001) passes.
    QVERIFY2(
        std::min(turn, 180 - turn) < 1e-3,
        qPrintable(
            QStringLiteral("%1 %2").arg(conf[std::size_t(i)].rotation).arg(t["angle"].toDouble())));
    QVERIFY(conf[std::size_t(i)].rotation > -90 && conf[std::size_t(i)].rotation <= 90);
  }
  // Undo: one step per adding call, the last layer's texts first.
  QCOMPARE(c->undoDepth(), undoBefore + 5);
  const int labels = int(c->textLabels.size());
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(int(c->textLabels.size()), labels - 2);
  QCOMPARE(int(c->polylines.size()), polylinesBefore + 3);
  // Then the labels of Base SIGEF Particular, its two polylines, CAR's label, CAR's polyline.
  const QList<QPair<int, int>> steps{{labels - 6, polylinesBefore + 3},
                                     {labels - 6, polylinesBefore + 1},
                                     {labels - 7, polylinesBefore + 1},
                                     {labels - 7, polylinesBefore}};
  for (const auto& [texts, lines] : steps) {
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(c->textLabels.size()), texts);
    QCOMPARE(int(c->polylines.size()), lines);
  }
  QCOMPARE(c->undoDepth(), undoBefore);
}

// The window closed while a base loads: its lines still come, no widget is touched; and
// the drawing of the perimeter closed before "Inserir no Desenho".
void TstBasesWindow::closedMidLoad() {
  QDialog* d = open();
  QVERIFY(d);
  const int start = int(WindowTest::history(*w).size());
  // The buttons are set by hand because load() would wait for the end, and the window has to close
  // while the first answer is still outstanding.
  for (auto* b : d->findChild<QWidget*>("basesCamadas")->findChildren<QPushButton*>())
    if (b->text() == "SIGEF Particular" || b->text() == "CAR") b->setChecked(true);
  QTest::mouseClick(d->findChild<QPushButton*>("basesCarregar"), Qt::LeftButton);
  d->close();
  // CAR is the last base, so its line means that the load ran to its end without a window.
  QTRY_VERIFY_WITH_TIMEOUT(
      WindowTest::history(*w).mid(start).filter("CAR: 1 item(ns) carregado(s)").size() == 1,
      TimeScale::timeout(30000));
  const QStringList lines = WindowTest::history(*w).mid(start);
  QVERIFY(lines.contains("Importar Base SIGEF — SIGEF Particular: 3 item(ns) carregado(s)"));
  QVERIFY(lines.contains("Importar Base SIGEF — carregando CAR..."));

  d = open();
  QVERIFY(d);
  QVERIFY(load(d, {"CAR"}));
  d->findChild<QTableWidget*>("basesLista")->item(0, 0)->setCheckState(Qt::Checked);
  // The guarded pointer becomes null when the canvas is deleted, which is how the test knows that
  // the drawing is really gone.
  QPointer<CadCanvas> perimeterDrawing = w->canvas();
  // An unmodified drawing gives no reason to ask about saving when it closes.
  perimeterDrawing->modified = false;
  w->subWindowFor(perimeterDrawing)->close();
  QTRY_VERIFY(!perimeterDrawing);
  // Another drawing is opened on purpose: the parcels must not go into whatever drawing happens to
  // be current, as the count of its polylines shows at the end.
  w->newDrawing();
  QTRY_VERIFY(w->canvas() != nullptr);
  const int before = int(w->canvas()->polylines.size());
  const int at = int(WindowTest::history(*w).size());
  QTest::mouseClick(d->findChild<QPushButton*>("basesPrimario"), Qt::LeftButton);
  QCOMPARE(
      WindowTest::history(*w).value(at),
      QStringLiteral("Importar Bases — o desenho do perímetro foi fechado; nada foi inserido."));
  QCOMPARE(
      status(d),
      QStringLiteral("Importar Bases — o desenho do perímetro foi fechado; nada foi inserido."));
  // The window stays open with the message in its status, so the loaded parcels are not lost.
  QVERIFY(d->isVisible());
  QCOMPARE(int(w->canvas()->polylines.size()), before);
}

// The anchor against shapely's scan: a thin L (mean outside), a thick concave L whose
// mean lies inside, a triangle, a ring reaching its widest span on two lines alike.
void TstBasesWindow::labelAnchors() {
  // Means taken over the points, closing one included: the thin L gives 230/7 = 32.9 on both axes,
  // outside its 15-wide arms; the thick one 320/7 = 45.7, inside its 60-wide arms; the last ring
  // (44.4, 46.7), in the gap between its legs.
  const QList<Ring> rings{
      {{0, 0}, {100, 0}, {100, 15}, {15, 15}, {15, 100}, {0, 100}, {0, 0}},
      {{0, 0}, {100, 0}, {100, 60}, {60, 60}, {60, 100}, {0, 100}, {0, 0}},
      {{0, 0}, {40, 0}, {20, 30}, {0, 0}},
      {{0, 0}, {10, 0}, {10, 100}, {90, 100}, {90, 0}, {100, 0}, {100, 110}, {0, 110}, {0, 0}},
  };
  QJsonArray in;
  for (const Ring& r : rings) in.append(ringJson(r));
  const QJsonArray want = oracle({{"anchors", in}}).object()["anchors"].toArray();
  // Checked first, because an oracle that failed gives an empty array, whose missing entries would
  // read as 0.
  QCOMPARE(want.size(), rings.size());
  for (int i = 0; i < rings.size(); ++i) {
    const QPointF got = BasesInterno::labelAnchor(rings[i]);
    QVERIFY2(std::abs(got.x() - want[i].toArray()[0].toDouble()) < 1e-9 &&
                 std::abs(got.y() - want[i].toArray()[1].toDouble()) < 1e-9,
             qPrintable(QStringLiteral("%1: %2 %3").arg(i).arg(got.x()).arg(got.y())));
  }
  // The thick L's vertex mean lies inside: the anchor is the mean.
  QPointF mean(0, 0);
  for (const QPointF& q : rings[1]) mean += q / double(rings[1].size());
  QCOMPARE(BasesInterno::labelAnchor(rings[1]), mean);
  // An empty ring gives the origin instead of a division by zero.
  QCOMPARE(BasesInterno::labelAnchor({}), QPointF());
}

// The state's SNCI file already on disk: no download texts, the "fonte" line, one polygon
// per ring of a record with its label and details, situation "SNCI".
void TstBasesWindow::snciFromFile() {
  // One record with two separate rings in opposite corners of its box. The window has to make two
  // parcels of it that share label and details.
  QJsonObject pedido{
      {"records",
       QJsonArray{QJsonValue(QJsonObject{
           {"box", QJsonArray{-47.52, -22.93, -47.47, -22.88}},
           {"texts",
            QJsonArray{"Fazenda Antiga", "950", "SP-1", "20190315", "12.5", "Ana", "1", "08"}},
           {"rings", QJsonArray{QJsonValue(ringJson(box(-47.52, -22.93, -47.51, -22.92))),
                                QJsonValue(ringJson(box(-47.48, -22.89, -47.47, -22.88)))}}})}}};
  // Run with "snci" and the path of the state's file, the helper makes the file that the window
  // then finds. A null answer means that it failed.
  QVERIFY(!BasesTest::oracle({"snci", SnciBase::arquivo("SP")}, QJsonDocument(pedido).toJson())
               .isNull());
  QDialog* d = open();
  QVERIFY(d);
  const int start = int(WindowTest::history(*w).size());
  QVERIFY(load(d, {"SNCI"}));
  QStringList got = WindowTest::history(*w).mid(start);
  got.removeAll(QString());
  QCOMPARE(got, (QStringList{"Importar Base SIGEF — carregando SNCI...",
                             "Importar Base — SNCI: fonte " + SnciBase::kFonte,
                             "Importar Base SIGEF — SNCI: 2 item(ns) carregado(s)"}));
  // With the file on disk the base is read without asking for the manifest.
  QVERIFY(novos().isEmpty());
  const auto* pv = pane(d);
  QCOMPARE(int(pv->polygons.size()), 2);
  // The rectangle runs from -48 to -47 and from -23.5 to -22.5, around both rings, and yields one
  // record although the pane shows two parcels.
  const auto records = SnciBase::consultar("SP", QRectF(-48, -23.5, 1, 1));
  QCOMPARE(int(records.size()), 1);
  for (const auto& p : pv->polygons) {
    QCOMPARE(p.label, SnciBase::rotulo(records[0]));
    QCOMPARE(p.details, SnciBase::detalhesHtml(records[0]));
    QCOMPARE(p.color, QColor("#1e6ee6"));
  }
  auto* list = d->findChild<QTableWidget*>("basesLista");
  // The situation as written by the base, unchanged in case: "Status", else "Situação",
  // else the base's name.
  const QString html = SnciBase::detalhesHtml(records[0]);
  QString situation = BasesInterno::detailField(html, "Status");
  if (situation.isEmpty()) situation = BasesInterno::detailField(html, "Situação");
  if (situation.isEmpty()) situation = "SNCI";
  QCOMPARE(list->item(0, 3)->text(), situation);
  QCOMPARE(list->item(1, 3)->text(), situation);
  // Removed so that SNCI counts as not yet downloaded for whatever runs after this.
  QFile::remove(SnciBase::arquivo("SP"));
}

// "Limpar" pressed while the bases load: those that answer afterwards still add theirs.
void TstBasesWindow::clearDuringLoad() {
  QDialog* d = open();
  QVERIFY(d);
  QVERIFY(load(d, {"CAR"}));
  // A CAR parcel is already loaded at this point, and both bases are now asked for. If clearing
  // failed to remove the old one, CAR would appear twice in the final list.
  for (auto* b : d->findChild<QWidget*>("basesCamadas")->findChildren<QPushButton*>())
    b->setChecked(b->text() == "SIGEF Particular" || b->text() == "CAR");
  auto* carregar = d->findChild<QPushButton*>("basesCarregar");
  QTest::mouseClick(carregar, Qt::LeftButton);
  // Follows the first click without a wait, so no answer has been handled yet. Clearing empties
  // the pane but does not cancel the load, and the button stays disabled until it ends.
  QTest::mouseClick(button(d, "Limpar"), Qt::LeftButton);
  QCOMPARE(int(pane(d)->polygons.size()), 0);
  QVERIFY(!carregar->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(carregar->isEnabled(), TimeScale::timeout(30000));
  QStringList labels;
  for (const auto& p : pane(d)->polygons) labels << p.label;
  QCOMPARE(labels,
           (QStringList{"Fazenda Leste", "Sítio Longe", "SIGEF Particular 3", "SP-3550308-ABCD"}));
  QCOMPARE(d->findChild<QTableWidget*>("basesLista")->rowCount(), 4);
}

// A window built on a context of the test's own: a background failure without a reason,
// and an index past the parcels in the side panel.
void TstBasesWindow::operationsDirect() {
  // Filled by hand with what the command would have gathered, so the window's functions can be
  // called one at a time. The context is shared and outlives the dialog, which the last part of
  // the test needs.
  auto ctx = std::make_shared<BasesContext>();
  ctx->main = w.get();
  ctx->canvas = w->canvas();
  ctx->uf = "SP";
  ctx->zone = 23;
  ctx->perimeterUtm = perimeterUtm;
  ctx->perimeterGeo = kPerimeterGeo;
  ctx->extent = QRectF(-47.57, -22.97, 0.15, 0.14);
  buildBasesWindow(ctx);
  QVERIFY(ctx->dialog);
  // Waits for the window's own first background, so that its line and its button states do not mix
  // with those of the result handed in below.
  QTRY_VERIFY_WITH_TIMEOUT(ctx->satellite->isEnabled(), TimeScale::timeout(20000));
  const int start = int(WindowTest::history(*w).size());
  Croqui::Result failed;
  failed.error.clear();
  // A failed street image while the satellite is on show: the buttons return to the image that is
  // really there, and an empty error text is replaced by a general one.
  onBackgroundResult(ctx, Croqui::EsriStreets, failed);
  QCOMPARE(
      WindowTest::history(*w).value(start),
      QStringLiteral("Importar Base SIGEF — não foi possível trocar o fundo (falha desconhecida)"));
  QCOMPARE(ctx->backgroundNotice->toolTip(), Qt::convertFromPlainText("falha desconhecida"));
  QVERIFY(ctx->satellite->isChecked());  // the satellite image is the one shown
  // Index 7 of 5 behaves like -1.
  ctx->preview->addPolygons("CAR", carColor(),
                            {box(-47.5, -22.9, -47.49, -22.89), box(0, 0, 1, 1), box(0, 0, 1, 1),
                             box(0, 0, 1, 1), box(0, 0, 1, 1)},
                            {perimeterUtm, perimeterUtm, perimeterUtm, perimeterUtm, perimeterUtm},
                            {"a", "b", "c", "d", "e"}, {});
  refreshParcelList(ctx);
  // A valid parcel first, so the panel has rows and the call with the index out of range has
  // something to clear.
  showParcelInFocus(ctx, 0);
  QVERIFY(ctx->focus->rowCount() > 0);
  showParcelInFocus(ctx, 7);
  QCOMPARE(ctx->foco.index, -1);
  QCOMPARE(ctx->focus->rowCount(), 0);
  QVERIFY(ctx->focusEmpty->isVisibleTo(ctx->dialog));
  QVERIFY(!ctx->focus->isVisibleTo(ctx->dialog));
  for (QPushButton* b : {ctx->pageButton.data(), ctx->loadSigefButton.data(),
                         ctx->memorialButton.data(), ctx->plantaButton.data()})
    QVERIFY(!b->isEnabled());
  // The window gone: the operations touch nothing and still write their lines.
  delete ctx->dialog.data();
  // The widgets went with the dialog and the context's guarded pointers are null now. The calls
  // below have to notice that by themselves, as happens when an answer arrives after the window
  // was closed.
  QVERIFY(!ctx->preview && !ctx->status);
  refreshParcelList(ctx);
  showParcelInFocus(ctx, 0);
  Croqui::Result ok;
  ok.ok = true;
  ok.image = QPixmap(4, 4);
  ok.provider = "Esri World Imagery";
  onBackgroundResult(ctx, Croqui::EsriImagery, ok);
  QCOMPARE(WindowTest::history(*w).filter("fundo carregado (Esri World Imagery)").size() > 0, true);
}

// Makes the QApplication that the widgets need and runs the slots in the order of their
// declaration. The moc file is included after it because the classes with Q_OBJECT are defined in
// this source file and not in a header.
QTEST_MAIN(TstBasesWindow)
#include "tst_bases_window.moc"
