// The satellite imagery dialog against a stand-in catalogue: the search address, paging and its
// limits, thumbnails (a few at a time, refused ones as placeholders), placing a scene, the
// quick periods and the saved-link page.
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

#include "base/MrvdTestResponder.h"
#include "imagery/ImageLinks.h"
#include "imagery/SatelliteDialog.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/imagery/StacStandIn.h"

namespace {

using Link = SatelliteDialog::ImageLink;

// A property in zone 23 near 23.5 S 46.9 W, UTM metres.
const QPolygonF kPerimeter({QPointF(300000, 7400000), QPointF(301000, 7400000),
                            QPointF(301000, 7401000), QPointF(300000, 7401000)});
// Corner, width and height in metres: x from 299000 to 303000 and y from 7399000 to 7402000, which
// holds the whole of kPerimeter.
const QRectF kView(299000, 7399000, 4000, 3000);

// A negative cloud leaves the property out, so the scene has unknown cloud; an empty thumb leaves
// out the thumbnail asset.
QJsonObject feature(const QString& id, const QString& when, double cloud,
                    const QString& thumb = QString()) {
  QJsonObject props{{"datetime", when}};
  if (cloud >= 0) props.insert("eo:cloud_cover", cloud);
  // The colour image is recognised by "_TCI.tif" in its address; without it the scene would be
  // dropped before reaching the list.
  QJsonObject assets{{"tci", QJsonObject{{"href", "https://dados.example/" + id + "_TCI.tif"}}}};
  if (!thumb.isEmpty()) assets.insert("thumbnail", QJsonObject{{"href", thumb}});
  // Three degrees on a side around the property, so every scene covers the perimeter and the view
  // completely.
  const QJsonArray ring{QJsonArray{-48, -25}, QJsonArray{-45, -25}, QJsonArray{-45, -22},
                        QJsonArray{-48, -22}, QJsonArray{-48, -25}};
  return QJsonObject{{"type", "Feature"},
                     {"id", id},
                     {"properties", props},
                     {"assets", assets},
                     {"geometry", QJsonObject{{"type", "Polygon"},
                                              {"coordinates", QJsonArray{QJsonValue(ring)}}}}};
}

// Makes a page of count scenes, each an hour older than the one before, so the list's newest-first
// order is the order of the page. Ids are padded to three digits: prefix "a" and row 1 give
// "a-001".
QByteArray page(const QString& prefix, int count, const QString& next = QString(),
                const QString& method = "GET") {
  QJsonArray features;
  for (int i = 0; i < count; ++i)
    features << feature(QStringLiteral("%1-%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')),
                        QDateTime(QDate(2024, 1, 1), QTime(13, 0), Qt::UTC)
                            .addSecs(-3600LL * i)
                            .toString(Qt::ISODate),
                        5);
  QJsonObject o{{"type", "FeatureCollection"}, {"features", features}};
  // No links member at all when there is no next page.
  if (!next.isEmpty())
    o.insert("links", QJsonArray{QJsonObject{{"rel", "next"}, {"href", next}, {"method", method}}});
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A plain picture in one colour, which cannot be mistaken for the placeholder with its text.
QByteArray png(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(30, 140, 60));
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

// What the dialog shows for a scene without a usable thumbnail.
QImage noThumbnail() {
  // Size, colours and text must match the dialog's own drawing exactly, because the images are
  // compared pixel by pixel.
  QPixmap pm(200, 136);
  pm.fill(QColor("#2b3036"));
  QPainter p(&pm);
  p.setPen(QColor("#9aa4ae"));
  p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("sem miniatura"));
  // The painter has to let go of the pixmap before it is read.
  p.end();
  return pm.toImage();
}

// Asks for the size of the placeholder. QIcon does not enlarge a smaller picture, so a real
// thumbnail comes back in its own size.
QImage iconOf(QListWidgetItem* item) {
  return item->icon().pixmap(QSize(200, 136)).toImage();
}

// The status label is found by its satRole property; the result is empty when no label has that
// role.
QString statusOf(QDialog* d) {
  for (QLabel* l : d->findChildren<QLabel*>())
    if (l->property("satRole").toString() == QLatin1String("status")) return l->text();
  return {};
}

// Finds a button by its satRole property and returns null when none has it.
QPushButton* roleButton(QDialog* d, const char* role) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->property("satRole").toString() == QLatin1String(role)) return b;
  return nullptr;
}

// Puts a dialog in front of a local catalogue and records what it places. The dialog is declared
// after stac and net, so it is destroyed before the server and the network manager its requests
// depend on.
struct Fixture {
  StacStandIn stac;
  QNetworkAccessManager net;
  std::unique_ptr<SatelliteDialog> dialog;
  QList<Satellite::Scene> placed;
  bool placeResult = true;
  QString placeError;
  explicit Fixture(std::vector<QPolygonF> perimeters = {kPerimeter}, QRectF view = kView) {
    // Set before the dialog is built, so that its searches go to this fixture's server, whose port
    // is known only now.
    qputenv("MARVENDO_STAC_BASE", (stac.base() + "/stac").toUtf8());
    dialog = std::make_unique<SatelliteDialog>(nullptr, false, 23, std::move(perimeters), view,
                                               &net, [this](const Satellite::Scene& s, QString* e) {
                                                 // Stands in for placing the image: it notes the
                                                 // scene and answers with whatever placeResult and
                                                 // placeError the test has set.
                                                 placed << s;
                                                 if (e) *e = placeError;
                                                 return placeResult;
                                               });
  }
  QListWidget* list() const { return dialog->findChild<QListWidget*>("satList"); }
  // Clicks search and waits for two things: the total number of requests since the fixture was
  // made, and the button being enabled again, which marks the end of the search. Without the
  // second wait the list could be read half filled.
  void searchAndWait(int requests) {
    QTest::mouseClick(roleButton(dialog.get(), "search"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(stac.requests.size(), requests, TimeScale::timeout(5000));
    QTRY_VERIFY_WITH_TIMEOUT(roleButton(dialog.get(), "search")->isEnabled(),
                             TimeScale::timeout(5000));
  }
};

}  // namespace

class TstSatelliteDialog : public QObject {
  Q_OBJECT

 private slots:
  void init() { TempoImagens::setFator(1.0); }

  // The address asked, item by item; the box against cs2cs's geographic corners of the view.
  void searchAddress() {
    // Without perimeters the search falls back to the view, so the box asked for must be that of
    // kView.
    Fixture f({}, kView);
    f.stac.answers["/stac/search"].body = page("a", 0);
    // Choosing the second satellite changes the collection asked for to S2_L2A-1.
    f.dialog->findChild<QRadioButton*>("satSat1")->click();
    // Entry 4 is the free choice, which leaves the two dates as the test sets them.
    f.dialog->findChild<QComboBox*>("satQuick")->setCurrentIndex(4);
    f.dialog->findChild<QDateEdit*>("satFrom")->setDate(QDate(2024, 3, 1));
    // The same day at both ends is a valid period and covers that day from 00:00:00 to 23:59:59.
    f.dialog->findChild<QDateEdit*>("satTo")->setDate(QDate(2024, 3, 1));
    f.searchAndWait(1);
    const QUrlQuery q(f.stac.requests.at(0));
    QStringList keys;
    for (const auto& kv : q.queryItems()) keys << kv.first;
    QCOMPARE(keys, QStringList({"collections", "bbox", "datetime", "limit"}));
    QCOMPARE(q.queryItemValue("collections"), QStringLiteral("S2_L2A-1"));
    QCOMPARE(q.queryItemValue("datetime"),
             QStringLiteral("2024-03-01T00:00:00Z/2024-03-01T23:59:59Z"));
    QCOMPARE(q.queryItemValue("limit"), QStringLiteral("50"));
    QCOMPARE(f.stac.requests.at(0).path(), QStringLiteral("/stac/search"));
    // The four corners of the view, one per line as easting and northing, the input cs2cs reads.
    const QByteArray corners =
        QByteArray::number(kView.left(), 'f', 3) + " " + QByteArray::number(kView.top(), 'f', 3) +
        "\n" + QByteArray::number(kView.right(), 'f', 3) + " " +
        QByteArray::number(kView.top(), 'f', 3) + "\n" + QByteArray::number(kView.right(), 'f', 3) +
        " " + QByteArray::number(kView.bottom(), 'f', 3) + "\n" +
        QByteArray::number(kView.left(), 'f', 3) + " " +
        QByteArray::number(kView.bottom(), 'f', 3) + "\n";
    // From UTM zone 23 south to latitude and longitude, both in SIRGAS 2000, with nine decimals so
    // that the reference is finer than the six in the address.
    const auto r = RunTool::run("cs2cs", {"-f", "%.9f", "EPSG:31983", "EPSG:4674"}, corners);
    QCOMPARE(r.exitCode, 0);
    // Start values beyond any real degree, so the first corner replaces them. All four corners are
    // needed because a UTM rectangle is slightly turned in geographic coordinates, and its
    // extremes come from different corners.
    double lonMin = 1e9, lonMax = -1e9, latMin = 1e9, latMax = -1e9;
    for (const QByteArray& line : r.out.split('\n')) {
      const QList<QByteArray> v = line.simplified().split(' ');
      // The output ends with a line break, which leaves an empty last piece.
      if (v.size() < 2) continue;
      // EPSG:4674 in cs2cs's authority order: latitude first.
      latMin = std::min(latMin, v[0].toDouble());
      latMax = std::max(latMax, v[0].toDouble());
      lonMin = std::min(lonMin, v[1].toDouble());
      lonMax = std::max(lonMax, v[1].toDouble());
    }
    const QStringList box = q.queryItemValue("bbox").split(',');
    QCOMPARE(box.size(), 4);
    // West, south, east, north, the order of a STAC bbox. Rounding to six decimals costs up to
    // 5e-7 of the 2e-6 allowed below; the rest is for differences between the two projections.
    const double expected[4] = {lonMin, latMin, lonMax, latMax};
    for (int i = 0; i < 4; ++i)
      QVERIFY2(std::abs(box[i].toDouble() - expected[i]) < 2e-6, qPrintable(box[i]));
    QCOMPARE(statusOf(f.dialog.get()),
             QStringLiteral(
                 "Nenhuma cena de Sentinel-2 cobre a área nesse período. Tente um período maior."));
  }

  void paging_data() {
    QTest::addColumn<QString>("next1");  // next link of every page ("" none; "HOST" another host)
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("listed");
    // Each page links to a further one, yet the search stops after four: 4 x 50 = 200 scenes.
    QTest::newRow("four pages at most") << "same"
                                        << "GET" << 50 << 4 << 200;
    // The first page is still listed; just the link to the other host is not followed.
    QTest::newRow("another host ends the search") << "HOST"
                                                  << "GET" << 50 << 1 << 50;
    QTest::newRow("a POST link ends the search") << "same"
                                                 << "POST" << 50 << 1 << 50;
    // The page does carry a next link, so it is the lack of scenes that ends the search.
    QTest::newRow("a page without scenes ends it") << "same"
                                                   << "GET" << 0 << 1 << 0;
    // Of 60 features in one page, the 50 asked for with limit are used.
    QTest::newRow("features beyond the page size ignored") << ""
                                                           << "GET" << 60 << 1 << 50;
  }
  void paging() {
    QFETCH(QString, next1);
    QFETCH(QString, method);
    QFETCH(int, perPage);
    QFETCH(int, requests);
    QFETCH(int, listed);
    Fixture f;
    // Six pages are ready, two more than the dialog may ask for, so the search ends by its own
    // limit and not for want of pages.
    for (int p = 0; p < 6; ++p) {
      const QString path =
          p == 0 ? QStringLiteral("/stac/search") : QStringLiteral("/stac/p%1").arg(p);
      QString next;
      if (next1 == "same") next = f.stac.base() + QStringLiteral("/stac/p%1").arg(p + 1);
      // The port is the same as the catalogue's, so the host is the one difference the dialog can
      // go by.
      if (next1 == "HOST")
        next = QStringLiteral("http://127.0.0.2:%1/stac/p1").arg(f.stac.serverPort());
      f.stac.answers[path].body = page(QStringLiteral("p%1").arg(p), perPage, next, method);
    }
    f.searchAndWait(requests);
    // Gives a surplus request time to arrive; the count is then checked again, since searchAndWait
    // stops looking once it has been reached.
    QTest::qWait(TimeScale::ms(100));
    QCOMPARE(f.stac.requests.size(), requests);
    QCOMPARE(f.list()->count(), listed);
    if (listed > 0)
      QCOMPARE(statusOf(f.dialog.get()),
               QStringLiteral("%1 cena(s) cobrem a área — mais recente primeiro. Clique numa e em "
                              "Pôr atrás do desenho.")
                   .arg(listed));
  }

  // The server's text must appear literally. In a label that detects rich text, the tags would be
  // rendered and the link could be clicked.
  void catalogueErrorIsPlainText() {
    Fixture f;
    f.stac.answers["/stac/search"].body =
        R"({"code":"x","description":"<b>falhou</b> <a href='x'>aqui</a>"})";
    f.searchAndWait(1);
    QCOMPARE(statusOf(f.dialog.get()),
             QStringLiteral("O catálogo respondeu com erro: <b>falhou</b> <a href='x'>aqui</a>"));
    // The label itself is needed here, for its text format; statusOf hands back just the text.
    QLabel* status = nullptr;
    for (QLabel* l : f.dialog->findChildren<QLabel*>())
      if (l->property("satRole").toString() == "status") status = l;
    QCOMPARE(status->textFormat(), Qt::PlainText);
  }

  void itemTextsAndCloudSlider() {
    Fixture f;
    // 23:30 at -03:00 on 3 May is 02:30 UTC on 4 May, so the list shows 04/05/2024. This scene has
    // no cloud value and an id full of markup.
    QJsonArray features{feature("<b>x</b>", "2024-05-03T23:30:00-03:00", -1),
                        feature("b", "2024-05-01T10:00:00Z", 30),
                        feature("c", "2024-04-01T10:00:00Z", 12.4)};
    f.stac.answers["/stac/search"].body =
        QJsonDocument(QJsonObject{{"features", features}}).toJson();
    f.searchAndWait(1);
    // The scene with 30 % cloud is hidden by the slider's starting value and is counted in the
    // status text instead.
    QCOMPARE(f.list()->count(), 2);
    QCOMPARE(f.list()->item(0)->text(),
             QStringLiteral("04/05/2024 · CBERS-4A\nnuvem — · cobre 100 %"));
    QCOMPARE(f.list()->item(1)->text(),
             QStringLiteral("01/04/2024 · CBERS-4A\nnuvem 12 % · cobre 100 %"));
    // The tooltip is rich text, so the id must be escaped in it.
    QVERIFY(f.list()->item(0)->toolTip().contains("&lt;b&gt;x&lt;/b&gt;"));
    QCOMPARE(statusOf(f.dialog.get()),
             QStringLiteral("2 cena(s) cobrem a área — mais recente primeiro. (1 escondida(s) por "
                            "nuvem.) Clique numa e "
                            "em Pôr atrás do desenho."));
    // Moving the slider filters the scenes already gathered: the list changes without another
    // click on search.
    f.dialog->findChild<QSlider*>("satCloud")->setValue(100);
    QCOMPARE(f.list()->count(), 3);
    f.dialog->findChild<QSlider*>("satCloud")->setValue(0);
    // At 0 the scene with 12.4 % goes too. The one left is the scene of unknown cloud, which no
    // limit hides.
    QCOMPARE(f.list()->count(), 1);
  }

  void thumbnails() {
    Fixture f;
    // Ten thumbnail servers, each slow: a dialog without a queue would hold ten at once.
    std::vector<std::unique_ptr<StacStandIn>> thumbs;
    QJsonArray features;
    for (int i = 0; i < 10; ++i) {
      thumbs.push_back(std::make_unique<StacStandIn>());
      // All ten servers count into the first one, so its holding and maxHolding cover the requests
      // open across the whole group.
      thumbs.back()->tally = thumbs.front().get();
      thumbs.back()->answers["/t.png"] = {png(40, 30), "200 OK", "image/png", 300};
      // Few bytes but 5000 pixels wide: it must be turned down for its dimensions, not for its
      // weight.
      thumbs.back()->answers["/huge.png"] = {png(5000, 4), "200 OK", "image/png", 0};
      // Announced as a PNG but not decodable, so the content type alone must not be enough.
      thumbs.back()->answers["/text"] = {"nada aqui", "200 OK", "image/png", 0};
      const QString path = i == 1 ? "/huge.png" : i == 2 ? "/text" : "/t.png";
      features << feature(QStringLiteral("s%1").arg(i),
                          QStringLiteral("2024-01-%1T10:00:00Z").arg(20 - i), 1,
                          thumbs.back()->base() + path);
    }
    // Older than the ten above, so they take rows 10 and 11: one with an address that is not HTTP,
    // the other with no thumbnail at all.
    features << feature("ftp", "2023-12-01T10:00:00Z", 1, "ftp://127.0.0.1/t.png")
             << feature("none", "2023-11-01T10:00:00Z", 1);
    f.stac.answers["/stac/search"].body =
        QJsonDocument(QJsonObject{{"features", features}}).toJson();
    f.searchAndWait(1);
    QCOMPARE(f.list()->count(), 12);
    const QImage none = noThumbnail();
    // Counted afresh on every poll by the lambda below, which also waits until no request is being
    // held.
    int asked = 0;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                               asked = 0;
                               for (const auto& t : thumbs) asked += t->requests.size();
                               return asked == 10 && thumbs.front()->holding == 0;
                             }()),
                             TimeScale::timeout(10000));
    QVERIFY2(thumbs.front()->maxHolding <= 6,
             qPrintable(QString::number(thumbs.front()->maxHolding)));
    // At least two at once shows that the thumbnails do load in parallel; a strictly serial queue
    // would pass the upper limit as well.
    QVERIFY(thumbs.front()->maxHolding >= 2);
    for (int i = 0; i < 12; ++i) {
      // Row 1 is the oversized picture, row 2 the text, and rows 10 and 11 have nothing that can
      // be loaded.
      const bool placeholder = i == 1 || i == 2 || i >= 10;
      // Polled, because the dialog may still be decoding a picture when the server has already
      // finished sending it.
      QTRY_COMPARE_WITH_TIMEOUT(iconOf(f.list()->item(i)) == none, placeholder,
                                TimeScale::timeout(5000));
    }
    // A 40 x 30 picture scaled to fit 200 x 136.
    QCOMPARE(f.list()->item(0)->icon().availableSizes(), QList<QSize>({QSize(181, 136)}));
  }

  // Destroys the dialog with a search under way. The late answer must not reach the dead dialog,
  // and a crash here would be the sign that it did.
  void closedWhileLoading() {
    auto f = std::make_unique<Fixture>();
    // The answer is delayed so that the checks and the closing below happen before it arrives.
    f->stac.answers["/stac/search"] = {page("a", 3), "200 OK", "application/json", 300};
    QTest::mouseClick(roleButton(f->dialog.get(), "search"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f->stac.requests.size(), 1, TimeScale::timeout(5000));
    QVERIFY(!roleButton(f->dialog.get(), "search")->isEnabled());
    // Switching satellite refreshes the controls, which must not enable search again while the
    // first one is running.
    f->dialog->findChild<QRadioButton*>("satSat1")->click();
    QVERIFY(!roleButton(f->dialog.get(), "search")->isEnabled());
    // The server and the network manager live on, so the answer can still come in.
    f->dialog.reset();
    // Longer than the delay of the answer, so its arrival falls within the test.
    QTest::qWait(TimeScale::ms(500));
  }

  void placing_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("crop");
    QTest::addColumn<QString>("warning");
    // A double click on a scene has the same effect as the button that places it behind the
    // drawing.
    QTest::newRow("double click") << "double" << true << "" << true << false << "";
    QTest::newRow("behind the drawing") << "add" << true << "" << true << false << "";
    QTest::newRow("crop") << "crop" << true << "" << true << true << "";
    QTest::newRow("failure with a reason")
        << "add" << false << "sem rede" << false << false << "sem rede";
    // An empty reason makes the dialog use its own sentence. The crop flag must stay false here
    // although the crop button was pressed, because nothing was placed.
    QTest::newRow("failure without one") << "crop" << false << "" << false << false
                                         << "Não foi possível pôr a imagem atrás do desenho.";
  }
  void placing() {
    QFETCH(QString, how);
    QFETCH(bool, result);
    QFETCH(QString, error);
    QFETCH(bool, accepted);
    QFETCH(bool, crop);
    QFETCH(QString, warning);
    Fixture f;
    f.placeResult = result;
    f.placeError = error;
    f.stac.answers["/stac/search"].body = page("a", 3);
    f.searchAndWait(1);
    // Row 1 and not 0, so that a dialog that just takes the first scene would be noticed.
    f.list()->setCurrentRow(1);
    // Prepared before the click, since a failed placement opens a message box that waits for an
    // answer.
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    QSignalSpy acceptedSpy(f.dialog.get(), &QDialog::accepted);
    if (how == "double") {
      // The click needs real item positions, so the dialog has to be on screen; the buttons in the
      // other branches work without showing it.
      f.dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
      QListWidgetItem* item = f.list()->item(1);
      const QPoint at = f.list()->visualItemRect(item).center();
      // A real double click begins with a plain click, so both are sent. The scene must still be
      // placed once, as checked below.
      QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(f.list()->viewport(), Qt::LeftButton, {}, at);
    } else if (how == "add") {
      QTest::mouseClick(roleButton(f.dialog.get(), "add"), Qt::LeftButton);
    } else {
      QTest::mouseClick(f.dialog->findChild<QPushButton*>("satSave"), Qt::LeftButton);
    }
    QCOMPARE(f.placed.size(), 1);
    QCOMPARE(f.placed.at(0).id, QStringLiteral("a-001"));
    // A failed placement leaves the dialog open, so another scene can be tried.
    QCOMPARE(acceptedSpy.size(), accepted ? 1 : 0);
    QCOMPARE(f.dialog->saveCropRequested, crop);
    QCOMPARE(r.calls().size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty()) {
      QCOMPARE(r.calls().at(0).title, QStringLiteral("Imagens de satélite"));
      QCOMPARE(r.calls().at(0).text, warning);
    }
  }

  void withoutPerimeters() {
    // With a view but no perimeter, the dialog starts on the view and the perimeter choice is
    // disabled, with the reason in its tooltip.
    Fixture f({}, kView);
    auto* where = f.dialog->findChild<QRadioButton*>("satWherePerimeter");
    QVERIFY(!where->isEnabled());
    QCOMPARE(where->toolTip(), QStringLiteral("Não há perímetro fechado no desenho."));
    QVERIFY(f.dialog->findChild<QRadioButton*>("satWhereView")->isChecked());
    f.stac.answers["/stac/search"].body = page("a", 2);
    f.searchAndWait(1);
    f.list()->setCurrentRow(1);
    QVERIFY(roleButton(f.dialog.get(), "add")->isEnabled());
    // Cropping needs a perimeter to cut along, so that button stays disabled even with a scene
    // selected.
    QVERIFY(!f.dialog->findChild<QPushButton*>("satSave")->isEnabled());
    // Neither perimeter nor view: nothing to search.
    Fixture g({}, QRectF());
    QTest::mouseClick(roleButton(g.dialog.get(), "search"), Qt::LeftButton);
    QCOMPARE(
        statusOf(g.dialog.get()),
        QStringLiteral(
            "Desenhe o perímetro ou mostre na tela a área do imóvel (em UTM) antes de buscar."));
    // The refusal comes before any request goes out.
    QCOMPARE(g.stac.requests.size(), 0);
  }

  void periods_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("item");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // Going back from 29 February tests the clipping of days: 2023 has no such day, so 12 months
    // earlier is 28 February.
    const QDate leap(2024, 2, 29);
    QTest::newRow("12 months") << leap << 0 << QDate(2023, 2, 28) << leap;
    QTest::newRow("6 months") << leap << 1 << QDate(2023, 8, 29) << leap;
    // 31 March less one month would be 31 February, which is clipped to the 29th in a leap year.
    QTest::newRow("1 month") << QDate(2024, 3, 31) << 2 << QDate(2024, 2, 29) << QDate(2024, 3, 31);
    QTest::newRow("3 years") << leap << 3 << QDate(2021, 2, 28) << leap;
    // The free choice keeps the dates typed in, here the ones periods sets first.
    QTest::newRow("chosen above") << leap << 4 << QDate(2020, 5, 5) << QDate(2020, 6, 6);
  }
  void periods() {
    QFETCH(QDate, today);
    QFETCH(int, item);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    Fixture f;
    auto* quick = f.dialog->findChild<QComboBox*>("satQuick");
    // The free choice comes first, so the two dates set next differ from every quick period and a
    // change can be seen.
    quick->setCurrentIndex(4);
    f.dialog->findChild<QDateEdit*>("satFrom")->setDate(QDate(2020, 5, 5));
    f.dialog->findChild<QDateEdit*>("satTo")->setDate(QDate(2020, 6, 6));
    // Fixes the current day before the entry is chosen, since the period is counted back from it.
    // In the row with item 4 the index does not change, so this call must leave the chosen dates
    // alone.
    f.dialog->setToday(today);
    quick->setCurrentIndex(item);
    QCOMPARE(f.dialog->findChild<QDateEdit*>("satFrom")->date(), from);
    QCOMPARE(f.dialog->findChild<QDateEdit*>("satTo")->date(), to);
    // A reversed period is refused before anything is asked.
    f.dialog->findChild<QDateEdit*>("satFrom")->setDate(to.addDays(1));
    QTest::mouseClick(roleButton(f.dialog.get(), "search"), Qt::LeftButton);
    QCOMPARE(statusOf(f.dialog.get()),
             QStringLiteral("O período está ao contrário (De depois de até)."));
    QCOMPARE(f.stac.requests.size(), 0);
  }

  // The saved-link page through its six callables.
  void links() {
    Fixture f;
    // B has a zoom of 0, meaning none was given; the form must show 19 for it.
    QList<Link> stored = {{"A", "https://a.example/{z}/{x}/{y}.png", 18},
                          {"B", "https://b.example/{z}/{x}/{y}", 0}};
    QStringList calls;
    Link placed;
    SatelliteDialog::LinkSupport s;
    s.listLinks = [&] { return stored; };
    s.placeLink = [&](const Link& l, QString*) {
      placed = l;
      return true;
    };
    // Notes the address and leaves stored as it is, so the box still has three items after the
    // removal.
    s.removeLink = [&](const QString& url) { calls << "remove " + url; };
    f.dialog->setLinkSupport(s);
    f.dialog->findChild<QRadioButton*>("satLink")->click();
    auto* box = f.dialog->findChild<QComboBox*>("satLinkSaved");
    auto* name = f.dialog->findChild<QLineEdit*>("satLinkName");
    auto* url = f.dialog->findChild<QLineEdit*>("satLinkUrl");
    auto* zoom = f.dialog->findChild<QSpinBox*>("satLinkZoom");
    QPushButton* add = roleButton(f.dialog.get(), "add");
    // A first item that stands for no link, then the two stored ones.
    QCOMPARE(box->count(), 3);
    QVERIFY(!add->isEnabled());
    box->setCurrentIndex(2);
    QCOMPARE(QStringList({name->text(), url->text(), QString::number(zoom->value())}),
             QStringList({"B", "https://b.example/{z}/{x}/{y}", "19"}));
    // Going back to the first item does not clear the form, so a link can still be placed from
    // what it holds.
    box->setCurrentIndex(0);
    QCOMPARE(name->text(), QStringLiteral("B"));
    QVERIFY(add->isEnabled());
    // Blanks only: nothing to place.
    url->setText("   ");
    QVERIFY(!add->isEnabled());
    // The method refuses by itself as well, without relying on the disabled button.
    QVERIFY(!f.dialog->addLink(false));
    // No name: the host's.
    name->clear();
    // The blanks around the address are trimmed, and the name is taken from the host without its
    // port.
    url->setText(" https://tiles.example:8080/{z}/{x}/{y} ");
    QTest::mouseClick(f.dialog->findChild<QPushButton*>("satSave"), Qt::LeftButton);
    QCOMPARE(placed.name, QStringLiteral("tiles.example"));
    QCOMPARE(placed.url, QStringLiteral("https://tiles.example:8080/{z}/{x}/{y}"));
    QVERIFY(f.dialog->saveCropRequested);
    // Removing: the box back on its first item, the fields cleared, the link named.
    box->setCurrentIndex(1);
    f.dialog->findChild<QPushButton*>("satLinkRemove")->click();
    QCOMPARE(calls, QStringList({"remove https://a.example/{z}/{x}/{y}.png"}));
    // Back on the item without a link, so pressing remove again cannot take the next link by
    // accident.
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(box->count(), 3);  // the callable forgot nothing
    QVERIFY(name->text().isEmpty() && url->text().isEmpty());
    QVERIFY(!add->isEnabled());
    // The message label is recognised by its text. The last label is the fallback, so a missing
    // message ends in a failed comparison rather than a null pointer.
    auto* message = f.dialog->findChildren<QLabel*>().last();
    for (QLabel* l : f.dialog->findChildren<QLabel*>())
      if (l->text() == QStringLiteral("\"A\" removido da lista.")) message = l;
    QCOMPARE(message->text(), QStringLiteral("\"A\" removido da lista."));
    // With no link chosen, the same label now asks for one.
    f.dialog->findChild<QPushButton*>("satLinkRemove")->click();
    QCOMPARE(message->text(), QStringLiteral("Escolha em Link salvo o link que quer remover."));
  }

  void importing_data() {
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("nothing saved: no question") << 0 << "" << QStringList({"import"});
    // Replacing clears the old list before the import; the other way round the new links would be
    // lost as well.
    QTest::newRow("replace") << 2 << "Substituir" << QStringList({"clear", "import"});
    QTest::newRow("append") << 2 << "Acrescentar" << QStringList({"import"});
    // Cancelling leaves the saved list untouched: neither callable runs.
    QTest::newRow("cancel") << 2 << "cancel" << QStringList();
  }
  void importing() {
    QFETCH(int, saved);
    QFETCH(QString, answer);
    QFETCH(QStringList, calls);
    Fixture f;
    QList<Link> stored;
    for (int i = 0; i < saved; ++i)
      stored << Link{QString("S%1").arg(i), QString("https://s%1/{z}/{x}/{y}").arg(i), 19};
    QStringList log;
    SatelliteDialog::LinkSupport s;
    s.listLinks = [&] { return stored; };
    // Returns a path at once in place of a file dialog, which would stop the test.
    s.pickListFile = [](QWidget*) { return QStringLiteral("/lista.txt"); };
    // Just logs the call and keeps stored as it is, so the position expected at the end is the
    // same for replacing and appending.
    s.clearLinks = [&] { log << "clear"; };
    s.importList = [&](const QString& path, QString*) {
      log << "import";
      const QList<Link> got = {{"N", "https://n/{z}/{x}/{y}", 17},
                               {"M", "https://m/{z}/{x}/{y}", 16}};
      // The new list's first address is also listed later: the later item is chosen.
      stored << Link{"X", "https://x/{z}/{x}/{y}", 19} << got.at(1) << got.at(0);
      Q_UNUSED(path);
      return got;
    };
    f.dialog->setLinkSupport(s);
    MrvdTestResponder r;
    // The answer is set up before the click, because the question opens inside it. With nothing
    // saved none is prepared, as no question may come.
    if (answer == "cancel")
      r.cancel();
    else if (!answer.isEmpty())
      r.buttonText(answer);
    f.dialog->findChild<QPushButton*>("satLinkImport")->click();
    QCOMPARE(log, calls);
    QCOMPARE(r.calls().size(), saved > 0 ? 1 : 0);
    if (saved > 0) {
      QCOMPARE(r.calls().at(0).title, QStringLiteral("Importar lista"));
      QCOMPARE(
          r.calls().at(0).text,
          QStringLiteral(
              "Já existem 2 link(s) salvos.\nSubstituir pela lista nova ou acrescentar a ela?"));
      // Sorted because the order of the buttons in a message box depends on the platform.
      QStringList buttons = r.calls().at(0).buttons;
      buttons.sort();
      QCOMPARE(buttons, QStringList({"Acrescentar", "Cancelar", "Substituir"}));
      QCOMPARE(r.calls().at(0).defaultButton, QStringLiteral("Substituir"));
    }
    auto* box = f.dialog->findChild<QComboBox*>("satLinkSaved");
    // Item 0 stands for no link, the saved ones follow, then X, M and N. N is the first link
    // imported, so with two saved it is at 2 + 3 = 5, and with none at 3. After cancelling the box
    // stays on 0.
    QCOMPARE(box->currentIndex(), calls.isEmpty() ? 0 : saved + 3);
  }
};

// The test works with widgets, so the main function made here has to create a QApplication.
QTEST_MAIN(TstSatelliteDialog)
#include "tst_satellite_dialog.moc"
