// The location sketch on the real window against a stand-in map service: the preview's
// layers, zoom limits, labels and composition, then GC end to end (zone dialog, requests
// logged, frame click, the image filling the frame, undo, the 300-DPI PNG read by PIL).
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "imagery/Croqui.h"
#include "imagery/ImageLinks.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/imagery/CroquiPreviewWidget.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/imagery/MapStandIn.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Tests the sketch preview widget on its own with plain coloured pictures, then runs the GC
// command on a real window from the clicked perimeter to the image in the drawing and its PNG. A
// local map server logs each request and answers by its mode, so the slots can check what was
// asked as well as what came back. openSketch answers the zone question and returns the sketch
// dialog, whose buttons the longer slots then press. Server, settings and disk cache outlive a
// single slot, so those that count requests empty the log and the cache first. cs2cs and PIL
// supply the coordinates and the PNG figures from outside the program.
QPixmap solid(int w, int h, const QColor& c) {
  QPixmap p(w, h);
  p.fill(c);
  return p;
}

// The event points at the middle of the widget, so a zoom about the cursor leaves the view's
// centre in place. sendEvent returns after the widget has handled it, and the new scale can be
// read at once.
void wheel(QWidget* w, int delta) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// Longitude/latitude of UTM south points by cs2cs.
std::vector<QPointF> cs2csGeographic(const std::vector<QPointF>& pts, int epsg) {
  QByteArray in;
  for (const QPointF& p : pts)
    in += QByteArray::number(p.x(), 'f', 4) + ' ' + QByteArray::number(p.y(), 'f', 4) + '\n';
  const auto r =
      RunTool::run(QStringLiteral("cs2cs"),
                   {"-f", "%.12f", QStringLiteral("EPSG:%1").arg(epsg), "EPSG:4674"}, in);
  std::vector<QPointF> out;
  // The text ends in a line break, so the last piece is empty; it and other pieces with fewer than
  // two fields are skipped. Callers check the number of points before using them.
  for (const QByteArray& line : r.out.split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() >= 2) out.emplace_back(f[1].toDouble(), f[0].toDouble());  // EPSG:4674 is lat, lon
  }
  return out;
}

// Runs GC on the polyline under the world point, choosing zone 23 when asked; the sketch
// dialog, or null.
QDialog* openSketch(MainWindow& w, const QPointF& onPerimeter) {
  // The handler has to be set before the click on the canvas: the zone question is modal and holds
  // that click until something answers it.
  WindowTest::onNextModal([](QWidget* dlg) {
    if (auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker")))
      combo->setCurrentIndex(combo->findText(QStringLiteral("23S"), Qt::MatchContains));
    // The last zone used, when it was 23S already, is only offered: the user confirms it.
    if (auto* confirm = dlg->findChild<QCheckBox*>(QStringLiteral("utmZoneConfirm"));
        confirm && confirm->isVisibleTo(dlg))
      QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(6, confirm->height() / 2));
    // OK comes last because it stays disabled while an offered zone has not been confirmed.
    if (auto* box = dlg->findChild<QDialogButtonBox*>())
      QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  WindowTest::type(w, QStringLiteral("GC"));
  WindowTest::clickWorld(w.canvas(), onPerimeter);
  QDialog* found = nullptr;
  // The sketch dialog is looked for among the visible top-level windows by its exact title, until
  // it appears or the time runs out; then the result is null and the caller's QVERIFY stops the
  // slot.
  QTest::qWaitFor(
      [&found] {
        for (QWidget* t : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(t);
              d && d->isVisible() &&
              d->windowTitle() == QStringLiteral("Croqui de Localização — Marvendo v1.0"))
            found = d;
        return found != nullptr;
      },
      TimeScale::timeout(10000));
  return found;
}

// The text must match in full. Null means that the dialog has no such button.
QPushButton* button(QDialog* d, const QString& text) {
  for (auto* b : d->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

class TstCroquiCommand : public QObject {
  Q_OBJECT
  MapStandIn server;
  // Holds the PNG that the end-to-end slot has the window save beside its drawing; the folder is
  // deleted together with the test object.
  QTemporaryDir dir;

  // The pixel figures in the slots depend on this size. At 800 × 560 the view has the 10:7 shape
  // of the 0.01 × 0.007 boxes, so a 400 × 280 image fills it at scale 2 with no margin. Null is
  // returned when the widget is not exposed in time.
  std::unique_ptr<CroquiPreviewWidget> shownPreview() {
    auto p = std::make_unique<CroquiPreviewWidget>();
    p->resize(800, 560);
    p->show();
    return QTest::qWaitForWindowExposed(p.get(), TimeScale::timeout(5000)) ? std::move(p) : nullptr;
  }

 private slots:
  // Qt Test runs this before the other slots, so the service addresses are set before a window
  // asks for a picture.
  void initTestCase() {
    QVERIFY(dir.isValid());
    // With no port given the system picks a free one, so the address is built only after listen
    // has succeeded.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    MrvdFile::settings()->setValue(QStringLiteral("Imagens/arcgisBase"), base);
    MrvdFile::settings()->setValue(QStringLiteral("Imagens/datageoBase"), base);
    TempoImagens::setFator(1);
  }

  // The preview keeps six layers. The slot also tells the two ways of starting over apart: Replace
  // drops the layers but leaves the labels, Reset drops both.
  void seventhLayerDropsTheOldestButTheLargest() {
    auto p = shownPreview();
    QVERIFY(p);
    const QRectF base(-47, -23, 0.01, 0.007);
    p->setImage(solid(200, 140, Qt::green), base, CroquiPreviewWidget::Reset);
    // Six detail images, each smaller than the one before; two of them of equal area.
    const QList<double> sides{0.005, 0.004, 0.004, 0.003, 0.002, 0.001};
    // The squares all lie inside the base. The first of them is the largest detail as well as the
    // oldest, so its loss shows that age decides and not size.
    for (double s : sides)
      p->setImage(solid(50, 50, Qt::red), QRectF(-47, -23, s, s), CroquiPreviewWidget::Add);
    QList<int> seq;
    for (const auto& l : p->layers) seq << l.sequence;
    // Seven arrived (1..7): the base stays, layer 2 (the oldest detail) goes; 3 and 4 keep
    // their arrival order.
    QCOMPARE(seq, (QList<int>{1, 3, 4, 5, 6, 7}));
    QCOMPARE(p->baseBounds, base);
    // A label is needed before the Replace, as otherwise keeping and clearing the labels would
    // look the same.
    p->addAnnotation(QStringLiteral("BR-116"), 14);
    p->setImage(solid(100, 70, Qt::blue), base, CroquiPreviewWidget::Replace);
    QCOMPARE(int(p->layers.size()), 1);
    QCOMPARE(int(p->annotations.size()), 1);
    p->setImage(solid(100, 70, Qt::blue), base, CroquiPreviewWidget::Reset);
    QCOMPARE(int(p->annotations.size()), 0);
  }

  // An added image larger than the base takes the base's place, and the view must not jump when
  // that happens.
  void addWiderKeepsCentreAndResolution() {
    auto p = shownPreview();
    QVERIFY(p);
    p->setImage(solid(400, 280, Qt::green), QRectF(-47, -23, 0.01, 0.007),
                CroquiPreviewWidget::Reset);
    // Zoomed in first, so that a preview which merely fitted the new image to the window would
    // show a different resolution and fail.
    wheel(p.get(), 120);
    const QPointF centre = p->viewCentre();
    // The new base is coarser, 0.03 / 600 = 0.00005 degrees a pixel against 0.01 / 400 = 0.000025,
    // so the scale has to double for the view to keep its degrees per pixel.
    const double dpp = p->currentDegreesPerPixel();
    p->setImage(solid(600, 420, Qt::blue), QRectF(-47.01, -23.007, 0.03, 0.021),
                CroquiPreviewWidget::Add);
    QCOMPARE(p->baseBounds, QRectF(-47.01, -23.007, 0.03, 0.021));
    QVERIFY(std::abs(p->viewCentre().x() - centre.x()) < 1e-12 &&
            std::abs(p->viewCentre().y() - centre.y()) < 1e-12);
    QVERIFY(std::abs(p->currentDegreesPerPixel() - dpp) < 1e-15);
  }

  void wheelLimits() {
    auto p = shownPreview();
    QVERIFY(p);
    p->setImage(solid(400, 280, Qt::green), QRectF(-47, -23, 0.01, 0.007),
                CroquiPreviewWidget::Reset);
    const double fit = p->fitScale;
    // Both quotients are 2 here, so the limits checked below are a scale of 800 at the top and 0.1
    // at the bottom.
    QCOMPARE(fit, std::min(800.0 / 400, 560.0 / 280));
    // More notches than the range needs: the scale must stop exactly on the limit, not at the last
    // step before it.
    for (int i = 0; i < 60; ++i) wheel(p.get(), 120);
    QCOMPARE(p->scale, 400 * fit);
    // Coming down from the upper limit the notches have to cross a range of 8000 times, hence
    // twice as many.
    for (int i = 0; i < 120; ++i) wheel(p.get(), -120);
    QCOMPARE(p->scale, 0.05 * fit);
  }

  // A label's height belongs to the base picture and not to the zoom at which it was typed: size
  // 14 added at scale 3 is still 28 pixels at scale 2. At scale 0.1 it would be 1.4 pixels, so the
  // lower bound of 4 applies.
  void labelFonts_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("zoomAtAdd");
    QTest::addColumn<double>("scaleFactor");
    QTest::addColumn<int>("pixels");
    QTest::newRow("14 na escala 1") << 14 << 1.0 << 1.0 << 14;
    QTest::newRow("14 na escala 2") << 14 << 1.0 << 2.0 << 28;
    QTest::newRow("adicionado ampliado, visto na escala 2") << 14 << 3.0 << 2.0 << 28;
    QTest::newRow("nunca menos de 4") << 14 << 1.0 << 0.1 << 4;
  }

  void labelFonts() {
    QFETCH(int, size);
    QFETCH(double, zoomAtAdd);
    QFETCH(double, scaleFactor);
    QFETCH(int, pixels);
    auto p = shownPreview();
    QVERIFY(p);
    // The base at one screen pixel per image pixel.
    p->setImage(solid(800, 560, Qt::green), QRectF(-47, -23, 0.01, 0.007),
                CroquiPreviewWidget::Reset);
    QCOMPARE(p->scale, 1.0);
    // The scale is set directly because wheel notches would not land on these exact factors.
    p->scale = zoomAtAdd;
    p->addAnnotation(QStringLiteral("Rodovia"), size);
    p->scale = scaleFactor;
    QFont font;
    // Only the font that the call fills in is examined, so the position handed over does not
    // matter.
    p->annotationBox(p->annotations.front(), QPointF(), p->currentDegreesPerPixel(), &font,
                     nullptr);
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.bold(), true);
  }

  void labelsByMouse() {
    auto p = shownPreview();
    QVERIFY(p);
    p->setImage(solid(800, 560, Qt::green), QRectF(-47, -23, 0.01, 0.007),
                CroquiPreviewWidget::Reset);
    // New labels go to the centre of the view, so these two lie on the same spot and only their
    // order tells which one is on top.
    p->addAnnotation(QStringLiteral("Cidade"), 14);
    p->addAnnotation(QStringLiteral("Cidade"), 14);  // exactly over the first
    QCOMPARE(int(p->annotations.size()), 2);
    // A right click away from both changes nothing; on them removes only the top one.
    QTest::mouseClick(p.get(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(int(p->annotations.size()), 2);
    const QPoint centre(400, 280);
    // Renamed after both were added, to show which one the click removes: the label added last has
    // to go first.
    p->annotations[1].text = QStringLiteral("Topo");
    QTest::mouseClick(p.get(), Qt::RightButton, Qt::NoModifier, centre);
    QCOMPARE(int(p->annotations.size()), 1);
    QCOMPARE(p->annotations[0].text, QStringLiteral("Cidade"));
    // Dragged from near the box's left edge: its centre follows the cursor.
    QFont f;
    const QRectF box = p->annotationBox(p->annotations[0], QPointF(centre),
                                        p->currentDegreesPerPixel(), &f, nullptr);
    // Two pixels inside the left edge, well away from the label's middle, so a drag that kept the
    // grip's distance would end in another place than the one expected.
    const QPoint press(int(box.left()) + 2, centre.y());
    QTest::mousePress(p.get(), Qt::LeftButton, Qt::NoModifier, press);
    // The move names the left button as held, which makes it a drag; the button that caused the
    // event is none, as in Qt's own move events.
    WindowTest::sendMouse(p.get(), QEvent::MouseMove, QPoint(600, 100), Qt::NoButton,
                          Qt::LeftButton);
    QTest::mouseRelease(p.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 100));
    // -1 means that no label is being dragged; after the release further moves must leave the
    // label alone.
    QCOMPARE(p->draggedAnnotation, -1);
    // Pixels count from the top while latitude counts from the south: x is -47 + 0.0075 = -46.9925
    // and y is -22.993 - 0.00125 = -22.99425.
    const QPointF want(-47 + 600.0 / 800 * 0.01, -23 + 0.007 - 100.0 / 560 * 0.007);
    QVERIFY(std::abs(p->annotations[0].position.x() - want.x()) < 1e-12);
    QVERIFY(std::abs(p->annotations[0].position.y() - want.y()) < 1e-12);
  }

  void flattenedSizes_data() {
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<QSize>("expected");
    // Base 4000 × 2000; a detail of 2500 × 1250 over a quarter of it is 5 times sharper:
    // 20,000 × 10,000 composed, reduced to 4096 × 2048.
    QTest::newRow("inteira") << false << QSize(4096, 2048);
    // Zoomed on the detail's centre at 10 times: the view's part only, at the detail's pixels.
    QTest::newRow("ampliada") << true << QSize(500, 350);
  }

  void flattenedSizes() {
    QFETCH(bool, zoomed);
    QFETCH(QSize, expected);
    auto p = shownPreview();
    QVERIFY(p);
    const QRectF base(-47, -23, 0.04, 0.02);
    p->setImage(solid(4000, 2000, Qt::green), base, CroquiPreviewWidget::Reset);
    // The base has 4000 / 0.04 = 100,000 pixels a degree and this detail 2500 / 0.02 = 125,000, a
    // ratio of 1.25. The whole picture at that density would be 5000 × 2500, so the 4096 limit
    // applies; the 400 × 280 base pixels of the zoomed view become 500 × 350.
    p->setImage(solid(2500, 1250, Qt::red), QRectF(-47, -23, 0.02, 0.01), CroquiPreviewWidget::Add);
    if (zoomed) {
      // fitScale 0.2: scale 2 shows 400 × 280 base pixels at the detail's middle.
      p->scale = 10 * p->fitScale;
      // Puts base pixel (1000, 1500) in the middle of the widget. Rows count from the north, so
      // this is the centre of the south-western quarter, which the detail covers; the offset comes
      // to (-1600, -2720).
      p->offset = QPointF(400, 280) - p->scale * QPointF(1000, 1500);
    }
    const QPixmap out = p->flattenedImage();
    QCOMPARE(out.size(), expected);
    if (zoomed)
      QCOMPARE(out.toImage().pixelColor(out.width() / 2, out.height() / 2), QColor(Qt::red));
  }

  void gcEndToEnd() {
    MrvdTestResponder responder;
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    const std::vector<QPointF> lot{{500000, 7456000},
                                   {500080, 7456000},
                                   {500080, 7456050},
                                   {500000, 7456050},
                                   {500000, 7456000}};
    // The frame measures 140 × 100 m, a ratio of 1.4 that differs from the sketch's 1.4315, so the
    // sizes checked later show that the image takes the frame's own measures.
    const std::vector<QPointF> frame{{501000, 7456000},
                                     {501140, 7456000},
                                     {501140, 7456100},
                                     {501000, 7456100},
                                     {501000, 7456000}};
    c->addPolylines({lot, frame}, QStringLiteral("0"), true);
    // The path gives the sketch its folder and the start of its file name. The inner dot checks
    // that only the last suffix is cut: the PNG begins with Sitio.2024.
    c->filePath = dir.filePath(QStringLiteral("Sitio.2024.mrvd"));
    server.requests.clear();
    // A picture left by an earlier run would be served from the disk, and the request counted
    // below would never be made.
    if (!Croqui::cacheDir().isEmpty()) QDir(Croqui::cacheDir()).removeRecursively();

    const int before = WindowTest::history(*w).size();
    QDialog* dialog = openSketch(*w, QPointF(500040, 7456000));
    QVERIFY(dialog);
    QCOMPARE(w->lastCommand, QStringLiteral("CROQUI"));
    // Turns null when the dialog is deleted, which is how the slot later learns that it has gone;
    // the plain pointer must not be used after that.
    QPointer<QDialog> guard(dialog);
    QPushButton* insert = button(dialog, "Inserir no Desenho");
    QPushButton* more = button(dialog, "Mostrar Mais Ao Redor");
    QVERIFY(insert && more);
    // The button becomes enabled once a picture has arrived, so this also waits for the first
    // reply.
    QTRY_VERIFY_WITH_TIMEOUT(insert->isEnabled(), TimeScale::timeout(20000));
    QCOMPARE(WindowTest::newLines(*w, before).filter("Gerar Croqui").last(),
             QStringLiteral("Gerar Croqui — buscando imagem de satélite (SIRGAS 2000 / UTM 23S, "
                            "perímetro escolhido: 5 "
                            "ponto(s))"));

    // The first request covers the lot's box by cs2cs, grown and fitted.
    const std::vector<QPointF> geo = cs2csGeographic(lot, 31983);
    QCOMPARE(int(geo.size()), 5);
    QRectF bb(geo[0], QSizeF(0, 0));
    for (const QPointF& g : geo) bb = bb.united(QRectF(g, QSizeF(0, 0)));
    // The starting values lie far outside any longitude or latitude, so the first vertex replaces
    // all four.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const QPointF& g : geo) {
      x0 = std::min(x0, g.x()), x1 = std::max(x1, g.x()), y0 = std::min(y0, g.y()),
      y1 = std::max(y1, g.y());
    }
    const QRectF want =
        MainWindow::computeCroquiSearchBounds(QRectF(x0, y0, x1 - x0, y1 - y0), 1.4315371542548538);
    // Exactly one request: a repeated or extra download would fail here.
    QCOMPARE(server.requests.size(), 1);
    const QStringList got = QUrlQuery(server.requests[0]).queryItemValue("bbox").split(',');
    QCOMPARE(got.size(), 4);
    // The order is west, south, east, north. The y of a QRectF holds latitude here, so top() is
    // the southern edge.
    const double e[4] = {want.left(), want.top(), want.left() + want.width(),
                         want.top() + want.height()};
    for (int i = 0; i < 4; ++i)
      QVERIFY2(std::abs(got[i].toDouble() - e[i]) < 2e-6, qPrintable(got.join(',')));

    QLabel* status = nullptr;
    for (auto* l : dialog->findChildren<QLabel*>())
      if (l->text().startsWith("SIRGAS 2000 / UTM 23S — resolução")) status = l;
    QVERIFY(status);
    QVERIFY2(status->text().contains("(imagem: Esri World Imagery)"), qPrintable(status->text()));
    // The resolution in Brazilian form ("0,45 m/pixel"), never "0.45".
    QVERIFY2(QRegularExpression(QStringLiteral("resolução aproximada \\d{1,3}(\\.\\d{3})*,\\d\\d "
                                               "m/pixel \\(imagem"))
                 .match(status->text())
                 .hasMatch(),
             qPrintable(status->text()));

    // "Mostrar Mais Ao Redor" asks three times the view (at least 1.5 times the base box).
    QTRY_VERIFY(more->isEnabled());
    // dynamic_cast works whether or not the widget has Q_OBJECT, which a search by type through
    // findChildren requires.
    CroquiPreviewWidget* preview = nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>())
      if (auto* p = dynamic_cast<CroquiPreviewWidget*>(child)) preview = p;
    QVERIFY(preview);
    // The whole image is in view: three times its box, about the view's centre.
    QCOMPARE(preview->visibleBounds(), preview->baseBounds);
    // Read before the click, because the wider picture is asked for about the centre the view has
    // at that moment.
    const QPointF mid = preview->viewCentre();
    QTest::mouseClick(more, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, TimeScale::timeout(20000));
    // The logged request only shows that the server was asked; the button coming back shows that
    // the reply has been dealt with.
    QTRY_VERIFY(more->isEnabled());
    const QStringList wider = QUrlQuery(server.requests[1]).queryItemValue("bbox").split(',');
    // One and a half widths to each side of the centre make a box three times as wide, and the
    // height follows the same rule.
    const double w3[4] = {mid.x() - 1.5 * want.width(), mid.y() - 1.5 * want.height(),
                          mid.x() + 1.5 * want.width(), mid.y() + 1.5 * want.height()};
    for (int i = 0; i < 4; ++i)
      QVERIFY2(std::abs(wider.value(i).toDouble() - w3[i]) < 2e-6,
               qPrintable(wider.join(",") + QStringLiteral(" want %1,%2,%3,%4")
                                                .arg(w3[0], 0, 'f', 6)
                                                .arg(w3[1], 0, 'f', 6)
                                                .arg(w3[2], 0, 'f', 6)
                                                .arg(w3[3], 0, 'f', 6)));

    QTest::mouseClick(insert, Qt::LeftButton);
    // The dialog has to be gone before the frame is clicked, since the window asks for the frame
    // only after closing it.
    QTRY_VERIFY(!guard);
    QCOMPARE(WindowTest::history(*w).last(),
             QStringLiteral("Inserir Croqui — clique no limite (quadro) do croqui no desenho"));
    const int images = int(c->images.size());
    // The click lands on the middle of the frame's right edge, yet the image must be centred in
    // the frame: halfway between 501000 and 501140 is 501070.
    WindowTest::clickWorld(c, QPointF(501140, 7456050));
    QTRY_COMPARE(int(c->images.size()), images + 1);
    const auto& img = c->images[c->images.size() - 1];
    QCOMPARE(QPointF(img.centerX, img.centerY), QPointF(501070, 7456050));
    QCOMPARE(img.widthMetres, 140.0);
    QCOMPARE(img.heightMetres, 100.0);
    const QString last = WindowTest::history(*w).last();
    QVERIFY2(last.startsWith("Inserir Croqui — imagem inserida no desenho e salva em ") &&
                 last.endsWith(" (300 DPI)"),
             qPrintable(last));
    // The path is what remains of the history line once its known beginning and end, both checked
    // just above, are cut off.
    const QString png =
        last.mid(QStringLiteral("Inserir Croqui — imagem inserida no desenho e salva em ").size())
            .chopped(QStringLiteral(" (300 DPI)").size());
    QVERIFY2(QRegularExpression(QRegularExpression::escape(dir.path()) +
                                "/Sitio\\.2024_croqui_\\d{8}_\\d{6}\\.png")
                 .match(png)
                 .hasMatch(),
             qPrintable(png));
    // PNG stores whole pixels per metre: 300 DPI becomes 11811, which reads back as 299.9994,
    // hence the rounding.
    const auto r = RunTool::python(
        QStringLiteral("import sys\nfrom PIL import Image\nim=Image.open(sys.argv[1])\n"
                       "d=im.info.get('dpi')\nprint(im.format, im.size[0], im.size[1], "
                       "round(d[0]), round(d[1]))\n"),
        {png});
    // img refers to an element of the canvas's own list, so it must not be used after the undo
    // below takes that element out.
    const QPixmap sketch = img.pixmap;
    // The stand-in's green with the lot's red fill over it at the centre, plain green at a corner.
    const QImage pic = sketch.toImage();
    const QColor inside = pic.pixelColor(pic.width() / 2, pic.height() / 2);
    // The red (255, 30, 30) laid over the green (20, 120, 40) with alpha 90 of 255 gives about
    // (103, 88, 36). Three steps of tolerance allow for rounding and scaling.
    const QColor fill(qRound(20 + (255 - 20) * 90 / 255.0), qRound(120 + (30 - 120) * 90 / 255.0),
                      qRound(40 + (30 - 40) * 90 / 255.0));
    QVERIFY2(std::abs(inside.red() - fill.red()) <= 3 &&
                 std::abs(inside.green() - fill.green()) <= 3 &&
                 std::abs(inside.blue() - fill.blue()) <= 3,
             qPrintable(inside.name()));
    // Near the corner the picture lies outside the lot, since the requested box was grown around
    // it, so no fill may show there.
    QCOMPARE(pic.pixelColor(2, 2), QColor(20, 120, 40));
    // The file must have the same pixel size as the picture placed in the drawing. If python fails
    // its output is empty and the comparison fails too.
    QCOMPARE(QString::fromUtf8(r.out).trimmed(),
             QStringLiteral("PNG %1 %2 300 300").arg(sketch.width()).arg(sketch.height()));
    // One Ctrl+Z takes it out.
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(int(c->images.size()), images);

    // The same lot again comes from the disk cache, with no request.
    QVERIFY(openSketch(*w, QPointF(500040, 7456000)));
    // The status label is searched in all top-level windows, since the pointer that openSketch
    // returned was not kept.
    QLabel* cached = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&cached] {
          for (QWidget* t : QApplication::topLevelWidgets())
            for (auto* l : t->findChildren<QLabel*>())
              if (l->text().contains("(imagem: Esri World Imagery, do cache)")) cached = l;
          return cached != nullptr;
        }(),
        TimeScale::timeout(20000));
    // Still the two requests made before the image was inserted; a third would mean that the cache
    // was not used.
    QCOMPARE(server.requests.size(), 2);
    cached->window()->close();
  }

  void mapTypeAndFailures() {
    MrvdTestResponder responder;
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    // Four vertices with the last on the first are the smallest closed figure, here a right
    // triangle of 50 by 40 m.
    c->addPolylines({{{600000, 7400000}, {600050, 7400000}, {600050, 7400040}, {600000, 7400000}}},
                    "0", true);
    if (!Croqui::cacheDir().isEmpty()) QDir(Croqui::cacheDir()).removeRecursively();
    server.requests.clear();
    // The server answers with a refusal until the mode is changed back, so this first dialog never
    // gets a picture.
    server.mode = QStringLiteral("403");
    QDialog* dialog = openSketch(*w, QPointF(600025, 7400000));
    QVERIFY(dialog);
    QPushButton* insert = button(dialog, "Inserir no Desenho");
    QPushButton* more = button(dialog, "Mostrar Mais Ao Redor");
    QPushButton* sharper = button(dialog, "Carregar Nitidez");
    QVERIFY(insert && more && sharper);
    // A refused first picture: its sentence in the status, nothing to insert, the buttons idle.
    QTRY_VERIFY_WITH_TIMEOUT(more->isEnabled(), TimeScale::timeout(20000));
    QVERIFY(!insert->isEnabled());
    bool shown = false;
    for (auto* l : dialog->findChildren<QLabel*>())
      if (l->text().startsWith(QStringLiteral(
              "O serviço de imagens de satélite recusou o pedido (HTTP 403 Forbidden).")))
        shown = true;
    QVERIFY(shown);
    // The picture area no longer says it is loading.
    CroquiPreviewWidget* empty = nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>())
      if (auto* p = dynamic_cast<CroquiPreviewWidget*>(child)) empty = p;
    QVERIFY(empty);
    QCOMPARE(empty->emptyText,
             QStringLiteral("Não foi possível baixar a imagem de satélite (o motivo está abaixo). "
                            "Feche e rode o comando de novo para tentar outra vez."));
    CroquiPreviewWidget loading;  // what the area painted before: the wait
    loading.resize(empty->size());
    // Comparing the painted pixels, and not only the stored text, shows that the widget really
    // drew the new message.
    QVERIFY(empty->grab().toImage() != loading.grab().toImage());
    auto* mapType = dialog->findChild<QComboBox*>();
    QVERIFY(mapType);
    mapType->setCurrentIndex(1);  // no image yet: nothing asked
    QTest::mouseClick(more, Qt::LeftButton);
    // A request that must not happen can only be checked by giving it time to arrive. The count
    // stays at the single refused one.
    QTest::qWait(TimeScale::ms(100));
    QCOMPARE(server.requests.size(), 1);
    dialog->close();

    // With a picture: "Mapa (ruas)" replaces the imagery as png24 and keeps the labels.
    server.mode = QStringLiteral("image");
    server.requests.clear();
    // The cache is not emptied again: the same place must now be asked anew, so the refusal may
    // not have been stored as a picture.
    dialog = openSketch(*w, QPointF(600025, 7400000));
    QVERIFY(dialog);
    insert = button(dialog, "Inserir no Desenho");
    QTRY_VERIFY_WITH_TIMEOUT(insert->isEnabled(), TimeScale::timeout(20000));
    CroquiPreviewWidget* preview = nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>())
      if (auto* p = dynamic_cast<CroquiPreviewWidget*>(child)) preview = p;
    QVERIFY(preview);
    auto* field = dialog->findChild<QLineEdit*>();
    field->setText(QStringLiteral("SP-330"));
    // Return could also press the dialog's default button and close it, so the pointer is guarded
    // before it is used again.
    QPointer<QDialog> stillOpen(dialog);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::qWait(TimeScale::ms(50));
    QVERIFY(stillOpen && stillOpen->isVisible());  // Enter adds the label, it does not insert
    QCOMPARE(int(preview->annotations.size()), 1);
    QCOMPARE(field->text(), QString());
    // Kept for comparison, since changing the map type must not move the sketch or resize its box.
    const QRectF base = preview->baseBounds;
    dialog->findChild<QComboBox*>()->setCurrentIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, TimeScale::timeout(20000));
    QCOMPARE(QUrlQuery(server.requests[1]).queryItemValue("format"), QStringLiteral("png24"));
    // The request is logged before its picture reaches the preview, so the slot waits for the
    // second arrival, recognised by its sequence number, before it looks at the layers.
    QTest::qWaitFor([preview] { return preview->layers.front().sequence == 2; },
                    TimeScale::timeout(10000));
    // Gathered for the failure message: the status label among them may tell why the street map
    // did not come.
    QStringList texts;
    for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text();
    QVERIFY2(preview->layers.front().sequence == 2, qPrintable(texts.join(" | ")));
    // A single layer shows that the street map replaced the imagery instead of being laid over it.
    QCOMPARE(int(preview->layers.size()), 1);
    QCOMPARE(preview->baseBounds, base);
    QCOMPARE(int(preview->annotations.size()), 1);
    // Zoomed far in, "Carregar Nitidez" is outlined; it asks the view plus 15 % a side.
    QPushButton* sharp = button(dialog, "Carregar Nitidez");
    QTRY_VERIFY(sharp->isEnabled());
    // Eight notches at the widget's middle take the view well past the picture's own resolution,
    // at which point the button is outlined.
    for (int i = 0; i < 8; ++i) {
      const QPointF at(preview->width() / 2.0, preview->height() / 2.0);
      QWheelEvent e(at, preview->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(preview, &e);
    }
    QCOMPARE(sharp->styleSheet(), QStringLiteral("QPushButton{border:1px solid #3794ff;}"));
    // Taken before the click, as the request is built from the part that is visible then.
    const QRectF v = preview->visibleBounds();
    QTest::mouseClick(sharp, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 3, TimeScale::timeout(20000));
    // 15 % on each side makes the box 1.3 times as wide and as high; it is then widened or
    // heightened to the sketch's aspect, as the window does.
    const QRectF grown = MainWindow::fitGeographicBoundsToAspect(
        v.adjusted(-0.15 * v.width(), -0.15 * v.height(), 0.15 * v.width(), 0.15 * v.height()),
        1.4315371542548538);
    const QStringList got = QUrlQuery(server.requests[2]).queryItemValue("bbox").split(',');
    const double e[4] = {grown.left(), grown.top(), grown.right(), grown.bottom()};
    for (int i = 0; i < 4; ++i)
      QVERIFY2(std::abs(got.value(i).toDouble() - e[i]) < 2e-6, qPrintable(got.join(',')));
    // The sharper picture joins the street map as a second layer and does not replace it.
    QTRY_COMPARE(int(preview->layers.size()), 2);
    dialog->close();
  }

  void noDrawingAtInsertion() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    MrvdTestResponder r;
    r.buttonText("Não salvar");
    for (QMdiSubWindow* s : WindowTest::drawings(*w)) s->close();
    QTRY_VERIFY(!w->canvas());
    // Called directly with a plain picture, which reaches the insertion step without a dialog or a
    // download.
    w->insertCroquiSketch(solid(10, 10, Qt::green));
    QCOMPARE(WindowTest::history(*w).last(),
             QStringLiteral("Inserir Croqui — nenhum desenho aberto; o croqui não foi inserido."));
  }

  // The drawing has no file path and so no folder to save into: the image must still enter the
  // drawing, and the history must say why there is no PNG.
  void neverSavedDrawing() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    c->addPolylines({{{0, 0}, {100, 0}, {100, 70}, {0, 70}, {0, 0}}}, QStringLiteral("0"), true);
    w->insertCroquiSketch(solid(10, 10, Qt::green));
    WindowTest::clickWorld(c, QPointF(50, 0));
    QTRY_COMPARE(int(c->images.size()), 1);
    QCOMPARE(
        WindowTest::history(*w).last(),
        QStringLiteral(
            "Inserir Croqui — imagem inserida no desenho (salve o desenho ao menos uma vez para o "
            "croqui também ser salvo em PNG na mesma pasta)"));
  }

  // Each way of cancelling the sketch says so in the history: Esc at the perimeter's click,
  // the zone question cancelled, Esc at the frame's click; nothing enters the drawing.
  void cancelsWritten_data() {
    // The step chooses where the command is broken off, and the line is what must then stand last
    // in the history.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("line");
    QTest::newRow("Esc no perímetro") << "perimeter"
                                      << "Gerar Croqui — cancelado.";
    QTest::newRow("fuso não confirmado") << "zone"
                                         << "Gerar Croqui — cancelado (fuso não confirmado).";
    QTest::newRow("Esc no quadro") << "frame"
                                   << "Inserir Croqui — cancelado; o croqui não foi "
                                      "inserido.";
  }

  void cancelsWritten() {
    QFETCH(QString, step);
    QFETCH(QString, line);
    // The zone of the last survey (22S) is only offered, marked as not read from the drawing.
    WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 22);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    c->addPolylines({{{500000, 7456000}, {500080, 7456000}, {500080, 7456050}, {500000, 7456000}}},
                    QStringLiteral("0"), true);
    const int before = WindowTest::history(*w).size();
    // The frame's click is reached by handing over a ready picture; the other steps start from the
    // typed command.
    if (step == QLatin1String("frame")) {
      w->insertCroquiSketch(solid(10, 10, Qt::green));
    } else {
      WindowTest::type(*w, QStringLiteral("GC"));
    }
    if (step == QLatin1String("zone")) {
      // Both values start on the failing side, so a zone dialog that never opens or has no buttons
      // cannot pass unnoticed.
      bool asked = false, okAtOnce = true;
      QString mark;
      // Capturing by reference works here because the dialog opens and closes during the click on
      // the canvas, while these variables still exist.
      WindowTest::onNextModal([&](QWidget* dlg) {
        asked = dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker")) != nullptr;
        if (auto* m = dlg->findChild<QLabel*>(QStringLiteral("utmZoneMark"));
            m && m->isVisibleTo(dlg))
          mark = m->text();
        if (auto* box = dlg->findChild<QDialogButtonBox*>()) {
          // Read before the dialog is closed: a zone that was only offered must not be accepted
          // with a single click.
          okAtOnce = box->button(QDialogButtonBox::Ok)->isEnabled();
          QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        }
      });
      WindowTest::clickWorld(c, QPointF(500040, 7456000));
      QVERIFY(asked);
      QCOMPARE(mark, QStringLiteral("UTM 22S — o último usado, não lido do desenho: confira"));
      QVERIFY(!okAtOnce);
    } else {
      QTest::keyClick(w->commandLine, Qt::Key_Escape);
    }
    // value() gives an empty text when no line was written, so the comparison fails instead of
    // reading outside the list.
    QCOMPARE(WindowTest::newLines(*w, before).value(WindowTest::newLines(*w, before).size() - 1),
             line);
    QCOMPARE(c->images.size(), std::size_t(0));
    // A cancelled command may not leave its zone in the drawing either; 0 means that none is set.
    QCOMPARE(c->fusoUtm, 0);
    // No responder waits in this slot, so the drawing is marked unchanged to let the window close
    // without a question about saving.
    c->modified = false;
  }

  // No answer to the zone dialog is prepared, so the refusal has to come straight after the click,
  // before a zone is asked for.
  void twoVertexPerimeterRefused() {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    c->addPolylines({{{0, 0}, {100, 0}}}, QStringLiteral("0"), true);
    WindowTest::type(*w, QStringLiteral("GC"));
    WindowTest::clickWorld(c, QPointF(50, 0));
    QTRY_COMPARE(
        WindowTest::history(*w).last(),
        QStringLiteral("Gerar Croqui — o perímetro clicado precisa ter pelo menos 3 vértices"));
  }
};

// Creates the QApplication that the widgets need and runs the slots. The .moc file is included
// below because a class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TstCroquiCommand)
#include "tst_croqui_command.moc"
