// Stamp placement: the default rows, the dialog's texts and outcomes, the sheet view driven
// with the mouse, and the stamp painter measured against poppler's render of the signed file.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "mainwindow/signing/PlacementWidget.h"
#include "mainwindow/signing/SignaturePlacement.h"
#include "pdf/PdfSign.h"
#include "pdf/StampPreview.h"
#include "tests/common/PdfSignTestUtil.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigningFixtures.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"

using PdfSign::StampInfo;
using SignaturePlacement::PlacementWidget;

namespace {
// A4 in whole PDF points. The literals 595 and 842 in the expected values below are these two
// numbers, and at 2 pixels per point they give the 1190 × 1684 render used for poppler.
const QSizeF kA4(595, 842);

// Every field of two stamp lists, compared.
QString stampDiff(const QList<StampInfo>& a, const QList<StampInfo>& b) {
  // The sizes are settled first, so indexing b with a's index below stays in range.
  if (a.size() != b.size()) return QStringLiteral("sizes %1 vs %2").arg(a.size()).arg(b.size());
  for (int i = 0; i < a.size(); ++i) {
    const StampInfo &x = a[i], &y = b[i];
    // Doubles are compared with ==, without tolerance. That works because the callers compare a
    // list with its own earlier copy, or with the result of the same arrangeDefaults call on that
    // copy.
    const bool same = x.visible == y.visible && x.corner == y.corner && x.margin == y.margin &&
                      x.width == y.width && x.height == y.height && x.pageShare == y.pageShare &&
                      x.minWidth == y.minWidth && x.zoom == y.zoom && x.placed == y.placed &&
                      x.x == y.x && x.y == y.y && x.page == y.page && x.allPages == y.allPages &&
                      x.subFilter == y.subFilter && x.image == y.image && x.name == y.name &&
                      x.document == y.document && x.reason == y.reason &&
                      x.location == y.location && x.signingTime == y.signingTime;
    // The message carries just the placement and zoom. When the printed pairs are equal, the
    // difference lies in another field, such as the reason or the image.
    if (!same)
      return QStringLiteral("stamp %1: placed %2/%3 x %4/%5 y %6/%7 zoom %8/%9")
          .arg(i)
          .arg(x.placed)
          .arg(y.placed)
          .arg(x.x)
          .arg(y.x)
          .arg(x.y)
          .arg(y.y)
          .arg(x.zoom)
          .arg(y.zoom);
  }
  // An empty string means equal, so callers compare the result with QString() and get the
  // difference printed on failure.
  return QString();
}

// An unplaced stamp with a fixed signing time, so two calls give the same stamp and can be drawn
// and compared pixel by pixel. Width and height stay at StampInfo's defaults, which the expected
// values below take as 220 × 60 pt.
StampInfo stamp(const QString& name = QStringLiteral("FULANO DE TAL")) {
  StampInfo s;
  s.name = name;
  s.document = QStringLiteral("CPF 12345678901");
  s.signingTime = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
  return s;
}

// Looks a button up by object name, at any depth. It returns null when there is none, which
// dialogTexts uses to check that the skip button is absent.
QPushButton* button(QWidget* d, const QString& name) {
  return d->findChild<QPushButton*>(name);
}

QPushButton* buttonWithText(QWidget* d, const QString& text) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// QTest takes whole pixels, so the position is rounded here. Tests that compare positions after a
// press therefore allow for about a pixel.
void press(QWidget* w, Qt::MouseButton b, QPointF at) {
  QTest::mousePress(w, b, Qt::NoModifier, at.toPoint());
}
// The event is built by hand so that the held buttons can be stated and the position stays
// fractional. For a move, the event's own button must be NoButton; what is pressed goes into the
// held set.
void moveTo(QWidget* w, QPointF at, Qt::MouseButtons held) {
  QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void release(QWidget* w, Qt::MouseButton b, QPointF at) {
  QTest::mouseRelease(w, b, Qt::NoModifier, at.toPoint());
}
// dy is the angle delta, where 120 is one notch of an ordinary wheel; the pixel delta is left
// null. sendEvent delivers at once, so the new zoom can be read right after the call.
void wheel(QWidget* w, QPointF at, int dy) {
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// Number of pixels near a colour.
int near(const QImage& img, const QRect& area, QColor c, int tol = 40) {
  int n = 0;
  // Clipped to the image, because pixelColor is not valid outside it. An area wholly outside
  // counts 0.
  const QRect r = area & img.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor p = img.pixelColor(x, y);
      // The tolerance applies to each channel separately and is strict: with tol 3, white matches
      // 253 to 255, and 252 is already too far.
      if (qAbs(p.red() - c.red()) < tol && qAbs(p.green() - c.green()) < tol &&
          qAbs(p.blue() - c.blue()) < tol)
        ++n;
    }
  return n;
}

// A shown view of 800 × 600 with these stamps.
struct View {
  // The widget gets a pointer to this list, so the list must be declared before it: members are
  // destroyed in reverse order, and the widget then goes first.
  QList<StampInfo> list;
  std::unique_ptr<PlacementWidget> w;
  // The stamps are the view's own copy. A test has to read results from View::list, because the
  // list it passed in does not change.
  explicit View(QList<StampInfo> stamps, QSizeF sheet = kA4) : list(std::move(stamps)) {
    w = std::make_unique<PlacementWidget>(QPixmap(), sheet, &list);
    // Without tracking, Qt does not deliver moves with no button held to a widget, and the hover
    // checks in frameAndBadges send exactly such moves.
    w->setMouseTracking(true);
    // zoomAndPan relies on this size: it uses (400, 300) as the middle and 600 − 40 as the limit
    // for the sheet's lower edge.
    w->resize(800, 600);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }
};
}  // namespace

// Qt Test runs initTestCase first and then the slots in order, calling a slot once per row of its
// _data partner. The dialog tests share one pattern: register a callback with
// WindowTest::onNextModal, then call choose or chooseEx. The call blocks while the dialog is open,
// so the callback has to do the clicking and must end the dialog.
class TestSignaturePlacement : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void arrangeDefaults_data();
  void arrangeDefaults();
  void suggestPosition_data();
  void suggestPosition();
  void dialogTexts_data();
  void dialogTexts();
  void outcomes_data();
  void outcomes();
  void sizeSlider();
  void chooseSheetMode();
  void stepColours();
  void pointer_data();
  void pointer();
  void zoomAndPan();
  void frameAndBadges();
  void stampPainter();
  void stampMatchesPoppler_data();
  void stampMatchesPoppler();
  void draggedStampIsTheWidget_data();
  void draggedStampIsTheWidget();

 private:
  // Holds the certificates and the PDFs written by the last two tests, and is removed with its
  // contents when the test object is destroyed. stampMatchesPoppler uses the same file names for
  // both rows, so the second row overwrites the first.
  QTemporaryDir dir_;
  SigningFixtures::Certs certs_;
};

void TestSignaturePlacement::initTestCase() {
  QVERIFY(dir_.isValid());
  // Made once and shared by the tests that sign. If this fails, Qt Test skips the remaining tests
  // instead of letting them fail one after another.
  certs_ = SigningFixtures::makeCerts(dir_.filePath("certs"));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
}

void TestSignaturePlacement::arrangeDefaults_data() {
  QTest::addColumn<QSizeF>("sheet");
  QTest::addColumn<QList<double>>("zooms");      // one per stamp
  QTest::addColumn<QList<QPointF>>("placed");    // (-1, -1): not placed
  QTest::addColumn<QList<QPointF>>("expected");  // points of the top-left corners
  const QPointF no(-1, -1);
  // A 24 pt margin on the left and below: y is measured from the top, so the top edge is at 842 −
  // 24 − 60 = 758.
  QTest::newRow("one on A4") << kA4 << QList<double>{1} << QList<QPointF>{no}
                             << QList<QPointF>{{24, 842 - 24 - 60}};
  // The second stamp starts 10 pt after the first: 24 + 220 + 10 = 254.
  QTest::newRow("two side by side") << kA4 << QList<double>{1, 1} << QList<QPointF>{no, no}
                                    << QList<QPointF>{{24, 758}, {254, 758}};
  QTest::newRow("third opens a row above")
      << kA4 << QList<double>{1, 1, 1} << QList<QPointF>{no, no, no}
      << QList<QPointF>{{24, 758}, {254, 758}, {24, 688}};
  // 1.2 × 220 = 264 > 300 − 48: a row of its own even as the first.
  QTest::newRow("wide first stamp") << QSizeF(300, 842) << QList<double>{1.2} << QList<QPointF>{no}
                                    << QList<QPointF>{{24, 842 - 24 - 72 - 82}};
  QTest::newRow("placed keeps its place, takes its room")
      << kA4 << QList<double>{1, 1} << QList<QPointF>{{297.5, 84.2}, no}
      << QList<QPointF>{{297.5, 84.2}, {254, 758}};
  // Rows rise past the top: the third sits at y 0, the fourth back on the bottom row.
  QTest::newRow("past the top") << QSizeF(595, 150) << QList<double>{1, 1, 1, 1}
                                << QList<QPointF>{no, no, no, no}
                                << QList<QPointF>{{24, 66}, {254, 66}, {24, 0}, {254, 66}};
}

void TestSignaturePlacement::arrangeDefaults() {
  // Positions are stored as fractions of the sheet, while the rows are written in points. The test
  // divides going in and multiplies coming out.
  QFETCH(QSizeF, sheet);
  QFETCH(QList<double>, zooms);
  QFETCH(QList<QPointF>, placed);
  QFETCH(QList<QPointF>, expected);
  QList<StampInfo> list;
  for (int i = 0; i < zooms.size(); ++i) {
    StampInfo s = stamp();
    s.zoom = zooms[i];
    // A negative x marks a stamp without a position. For a placed one, 297.5 / 595 gives 0.5 and
    // 84.2 / 842 gives 0.1.
    if (placed[i].x() >= 0) {
      s.placed = true;
      s.x = placed[i].x() / sheet.width();
      s.y = placed[i].y() / sheet.height();
    }
    list << s;
  }
  SignaturePlacement::arrangeDefaults(&list, sheet);
  for (int i = 0; i < list.size(); ++i) {
    // Every stamp must be marked as placed afterwards, also those that had no position before.
    QVERIFY(list[i].placed);
    // The small tolerance covers the rounding of dividing by the sheet size and multiplying back.
    QVERIFY2(qAbs(list[i].x * sheet.width() - expected[i].x()) < 1e-9 &&
                 qAbs(list[i].y * sheet.height() - expected[i].y()) < 1e-9,
             qPrintable(QStringLiteral("stamp %1 at %2, %3")
                            .arg(i)
                            .arg(list[i].x * sheet.width())
                            .arg(list[i].y * sheet.height())));
  }
}

void TestSignaturePlacement::suggestPosition_data() {
  QTest::addColumn<QList<QRectF>>("signatures");
  QTest::addColumn<QPointF>("expected");
  // Margin and stamp size as fractions of A4. The start position is the lower right corner: x = 1
  // − 0.0403 − 0.3697 = 0.59 and y = 1 − 0.0285 − 0.0713 = 0.90.
  const double mx = 24.0 / 595, sw = 220.0 / 595, sh = 60.0 / 842;
  const QPointF start(1 - mx - sw, 1 - 24.0 / 842 - sh);
  QTest::newRow("free sheet") << QList<QRectF>{} << start;
  // The start box spans 0.59 to 0.96 across and 0.90 to 0.97 down, which meets the signature. The
  // stamp moves to 0.015 left of it, x = 0.6 − 0.015 − 0.3697 = 0.215, on the same row.
  QTest::newRow("one in the corner: to its left")
      << QList<QRectF>{{0.6, 0.85, 0.36, 0.1}} << QPointF(0.6 - 0.015 - sw, start.y());
  // Passing the signature at 0.75 puts x at 0.365, and passing the one at 0.5 puts it at 0.115.
  // Passing the one at 0.25 would give −0.135, off the sheet, so x returns to the start and y
  // rises to 0.88 − 0.015 − 0.0713 = 0.794.
  QTest::newRow("a row along the lower edge: left, left, then a row up")
      << QList<QRectF>{{0.75, 0.88, 0.22, 0.09},
                       {0.5, 0.88, 0.22, 0.09},
                       {0.25, 0.88, 0.22, 0.09},
                       {0.0, 0.88, 0.22, 0.09}}
      << QPointF(start.x(), 0.88 - 0.015 - sh);
  // The test box reaches 0.01 past the stamp; a signature starting right there only touches.
  QTest::newRow("touching an edge") << QList<QRectF>{{1 - mx + 0.01, 0.5, 0.2, 0.5}} << start;
  // Covering everything: every move lands on it again; the twentieth is returned.
  QTest::newRow("twenty moves at most")
      << QList<QRectF>{{0, 0, 1, 1}} << QPointF(start.x(), -0.015 - sh);
}

void TestSignaturePlacement::suggestPosition() {
  QFETCH(QList<QRectF>, signatures);
  QFETCH(QPointF, expected);
  StampPreview p;
  // The rectangles and the stamp size are both fractions of the sheet, so no sheet size in points
  // enters the test.
  p.signatureRects = signatures;
  p.stampSize = QSizeF(220.0 / 595, 60.0 / 842);
  const QPointF got = p.suggestPosition();
  QVERIFY2(qAbs(got.x() - expected.x()) < 1e-12 && qAbs(got.y() - expected.y()) < 1e-12,
           qPrintable(QStringLiteral("%1, %2").arg(got.x(), 0, 'g', 15).arg(got.y(), 0, 'g', 15)));
}

void TestSignaturePlacement::dialogTexts_data() {
  QTest::addColumn<int>("stamps");
  QTest::addColumn<bool>("shortForm");
  QTest::addColumn<QString>("acceptText");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("accept");
  QTest::addColumn<QString>("reject");
  // The window title is compared whole, application name and version included, so a change to
  // either has to be made in these rows too.
  QTest::newRow("one") << 1 << false << QString() << "Posição da assinatura — Marvendo v1.0"
                       << "Assinar"
                       << "Não assinar";
  QTest::newRow("three") << 3 << false << QString() << "Posição das 3 assinaturas — Marvendo v1.0"
                         << "Assinar todos"
                         << "Não assinar";
  // A text of the caller's own replaces "Assinar" and also turns the other button into "Cancelar".
  // With an empty text, as in the next row, both buttons keep their usual words.
  QTest::newRow("short form, own text") << 2 << true << "Confirmar"
                                        << "Posição das 2 assinaturas — Marvendo v1.0"
                                        << "Confirmar"
                                        << "Cancelar";
  QTest::newRow("short form, empty text")
      << 1 << true << QString() << "Posição da assinatura — Marvendo v1.0"
      << "Assinar"
      << "Não assinar";
}

void TestSignaturePlacement::dialogTexts() {
  QFETCH(int, stamps);
  QFETCH(bool, shortForm);
  QFETCH(QString, acceptText);
  QFETCH(QString, title);
  QFETCH(QString, accept);
  QFETCH(QString, reject);
  QList<StampInfo> list;
  for (int i = 0; i < stamps; ++i) list << stamp();
  QString seenTitle, seenAccept, seenReject;
  // Both start as true, the failing value, so the checks at the end also fail if the callback
  // never ran.
  bool skip = true, sheetRow = true;
  // Registered before the dialog opens, because choose and chooseEx do not return until it has
  // closed.
  WindowTest::onNextModal([&](QWidget* d) {
    seenTitle = d->windowTitle();
    seenAccept = button(d, "primaryButton")->text();
    seenReject = button(d, "assinaturaCancelar")->text();
    skip = button(d, "assinaturaPular") != nullptr;
    sheetRow = d->findChild<QLabel*>("assinaturaFolhaNumero") != nullptr;
    // Ends the dialog; without this the call below would keep waiting.
    static_cast<QDialog*>(d)->reject();
  });
  if (shortForm)
    SignaturePlacement::choose(nullptr, QPixmap(), kA4, &list, acceptText, nullptr);
  else
    SignaturePlacement::chooseEx(nullptr, QPixmap(), kA4, &list, SignaturePlacement::Options());
  QCOMPARE(seenTitle, title);
  QCOMPARE(seenAccept, accept);
  QCOMPARE(seenReject, reject);
  QVERIFY(!skip);
  QVERIFY(!sheetRow);
}

void TestSignaturePlacement::outcomes_data() {
  QTest::addColumn<QString>("action");  // accept, reject, close, skip
  QTest::addColumn<int>("result");
  QTest::newRow("accept untouched") << "accept" << int(SignaturePlacement::Accepted);
  QTest::newRow("reject") << "reject" << int(SignaturePlacement::Cancelled);
  QTest::newRow("close") << "close" << int(SignaturePlacement::Cancelled);
  QTest::newRow("skip") << "skip" << int(SignaturePlacement::Skipped);
}

void TestSignaturePlacement::outcomes() {
  QFETCH(QString, action);
  QFETCH(int, result);
  QList<StampInfo> list{stamp(), stamp(QStringLiteral("EMPRESA TESTE LTDA"))};
  // One stamp has a position and the other has none, so accepting must fill in the first and leave
  // the second where it is.
  list[1].placed = true;
  list[1].x = 0.5;
  list[1].y = 0.25;
  // The copy must be taken before the dialog opens, since the dialog works through a pointer to
  // the list.
  const QList<StampInfo> before = list;
  SignaturePlacement::Options o;
  o.skipText = QStringLiteral("Pular este PDF");
  WindowTest::onNextModal([&](QWidget* d) {
    if (action == "accept") QTest::mouseClick(button(d, "primaryButton"), Qt::LeftButton);
    if (action == "reject") QTest::mouseClick(button(d, "assinaturaCancelar"), Qt::LeftButton);
    if (action == "skip") QTest::mouseClick(button(d, "assinaturaPular"), Qt::LeftButton);
    if (action == "close") d->close();
  });
  QCOMPARE(int(SignaturePlacement::chooseEx(nullptr, QPixmap(), kA4, &list, o)), result);
  QList<StampInfo> expected = before;
  // Accepting without touching anything gives the same positions as arrangeDefaults. After reject,
  // close or skip the list must equal the copy, so no default position may remain in it.
  if (action == "accept") SignaturePlacement::arrangeDefaults(&expected, kA4);
  QCOMPARE(stampDiff(list, expected), QString());
  // An empty list shows nothing.
  QList<StampInfo> none;
  // No callback is registered for this call, so it has to return without opening a dialog.
  QCOMPARE(int(SignaturePlacement::chooseEx(nullptr, QPixmap(), kA4, &none, o)),
           int(SignaturePlacement::Cancelled));
}

void TestSignaturePlacement::sizeSlider() {
  QList<StampInfo> list{stamp(), stamp()};
  list[1].placed = true;
  list[1].x = 0.7;
  list[1].y = 0.5;
  QString startText, endText;
  WindowTest::onNextModal([&](QWidget* d) {
    auto* slider = d->findChild<QSlider*>("assinaturaTamanho");
    // 100 stands for zoom 1, the zoom both stamps have.
    QCOMPARE(slider->value(), 100);
    // The size label is found by its " cm" ending instead of an object name, so the unit must stay
    // at the end of the text.
    for (QLabel* l : d->findChildren<QLabel*>())
      if (l->text().endsWith(" cm")) startText = l->text();
    // setValue emits valueChanged just as a drag by the user does, so the label and the stamps
    // have followed by the time the next loop reads them.
    slider->setValue(200);
    for (QLabel* l : d->findChildren<QLabel*>())
      if (l->text().endsWith(" cm")) endText = l->text();
    QTest::mouseClick(button(d, "primaryButton"), Qt::LeftButton);
  });
  QCOMPARE(int(SignaturePlacement::chooseEx(nullptr, QPixmap(), kA4, &list, {})),
           int(SignaturePlacement::Accepted));
  // 220 pt / 72 × 2.54 = 7.76 cm and 60 pt = 2.12 cm, shown with one decimal and a comma. Twice
  // that, 15.52 and 4.23, gives the next text.
  QCOMPARE(startText, QStringLiteral("7,8 x 2,1 cm"));
  QCOMPARE(endText, QStringLiteral("15,5 x 4,2 cm"));
  // The one slider sets the zoom of both stamps.
  QCOMPARE(list[0].zoom, 2.0);
  QCOMPARE(list[1].zoom, 2.0);
  // The second stamp grew past the right edge and was pushed back: 440 pt wide.
  QVERIFY(qAbs(list[1].x - (1 - 440.0 / 595)) < 1e-9);
  // 0.5 + 120 / 842 = 0.64 is still on the sheet, so y needs no push.
  QCOMPARE(list[1].y, 0.5);
}

void TestSignaturePlacement::chooseSheetMode() {
  // Three different sizes, so the view has to take the new size over with each sheet.
  QList<QSizeF> sizes{kA4, QSizeF(842, 595), QSizeF(400, 300)};
  QList<int> rendered;
  SignaturePlacement::PageSource pages;
  pages.count = 3;
  pages.current = 0;
  // Records the order of the requests. It captures local variables by reference, so they have to
  // outlive the dialog, which they do because chooseEx blocks.
  pages.render = [&](int i, QSizeF* s) {
    rendered << i;
    *s = sizes[i];
    QPixmap p(40, 30);
    // Pure white, because the check for hidden stamps below counts each pixel that is not white as
    // ink.
    p.fill(Qt::white);
    return p;
  };
  bool all = false;
  SignaturePlacement::Options o;
  o.pages = &pages;
  o.allSheets = &all;
  // In this mode the accept button stays disabled until a stamp has been put on a sheet; the trail
  // shows it going from 0 to 1.
  o.chooseSheet = true;
  o.lastSheetText = QStringLiteral("Próximo documento");
  QList<StampInfo> list{stamp()};
  QStringList trail;
  WindowTest::onNextModal([&](QWidget* d) {
    auto* accept = button(d, "primaryButton");
    auto* next = button(d, "assinaturaFolhaProxima");
    auto* prev = button(d, "assinaturaFolhaAnterior");
    auto* label = d->findChild<QLabel*>("assinaturaFolhaNumero");
    auto* view = d->findChild<PlacementWidget*>("assinaturaFolha");
    // Accept enabled, text of the next button, previous enabled, sheet label. The space after the
    // first digit in the expected strings belongs to the button's text.
    trail << QString::number(accept->isEnabled()) + next->text() +
                 QString::number(prev->isEnabled()) + "|" + label->text();
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    // On the last sheet the button takes lastSheetText, and it stays disabled while no stamp has
    // been placed.
    trail << QString::number(accept->isEnabled()) + next->text() +
                 QString::number(next->isEnabled()) + "|" + label->text();
    // A click on the last sheet puts the stamp there, centred under the pointer.
    const QPointF at = view->sheetRect().center();
    press(view, Qt::LeftButton, at);
    release(view, Qt::LeftButton, at);
    trail << QString::number(accept->isEnabled()) + next->text() +
                 QString::number(next->isEnabled());
    // The press is rounded to whole pixels, which can shift the centre by up to half a pixel each
    // way; 1.5 leaves room for that.
    QVERIFY(qAbs(view->stampRect(0).center().x() - at.x()) < 1.5);
    // Back on the first sheet the stamps are not shown; "Todas as folhas" shows them.
    QTest::mouseClick(prev, Qt::LeftButton);
    QTest::mouseClick(prev, Qt::LeftButton);
    const QImage hidden = view->grab().toImage();
    QTest::mouseClick(button(d, "assinaturaTodasFolhas"), Qt::LeftButton);
    trail << label->text();
    const QImage shown = view->grab().toImage();
    // One pixel is taken off each side to keep the stamp's edge out. The same rectangle serves
    // both images, since the view still shows the same sheet.
    const QRect spot = view->stampRect(0).toRect().adjusted(1, 1, -1, -1);
    // Area minus white pixels is the number of inked pixels: 0 while the stamps are hidden, and
    // more than 50 once they are shown on all sheets.
    QCOMPARE(spot.width() * spot.height() - near(hidden, spot, Qt::white, 3), 0);
    QVERIFY(spot.width() * spot.height() - near(shown, spot, Qt::white, 3) > 50);
    // Switched off again; otherwise the later check that `all` is false would fail.
    QTest::mouseClick(button(d, "assinaturaTodasFolhas"), Qt::LeftButton);
    // A click here moves the stamps to this sheet; the last sheet's button accepts.
    press(view, Qt::LeftButton, view->sheetRect().center());
    release(view, Qt::LeftButton, view->sheetRect().center());
    // Two clicks lead from the first sheet to the last, and the third, on the same button, accepts
    // the dialog.
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
  });
  QCOMPARE(int(SignaturePlacement::chooseEx(nullptr, QPixmap(), kA4, &list, o)),
           int(SignaturePlacement::Accepted));
  QCOMPARE(trail,
           (QStringList{"0 Próxima folha0|Folha 1 de 3 — o selo vai nesta folha",
                        "0 Próximo documento0|Folha 3 de 3 — o selo vai nesta folha",
                        "1 Próximo documento1", "Folha 1 de 3 — o selo vai em TODAS as folhas"}));
  // The index of the sheet where the stamps were put, although the last sheet was on show when the
  // dialog was accepted.
  QCOMPARE(pages.current, 0);  // the sheet chosen last
  QCOMPARE(all, false);
  // The first 0 is missing because the opening sheet comes in as the pixmap argument. Returning to
  // a sheet renders it again, and switching "Todas as folhas" does not render.
  QCOMPARE(rendered, (QList<int>{1, 2, 1, 0, 1, 2}));
  QVERIFY(list[0].placed);

  // The toggle stays as the user left it, also when the dialog is cancelled.
  QList<StampInfo> again{stamp()};
  // The second dialog reuses the options, with `all` false from the first run. One click must
  // therefore leave it true even though the stamps go back to their copy.
  const QList<StampInfo> before = again;
  WindowTest::onNextModal([&](QWidget* d) {
    QTest::mouseClick(button(d, "assinaturaTodasFolhas"), Qt::LeftButton);
    QTest::mouseClick(button(d, "assinaturaCancelar"), Qt::LeftButton);
  });
  QCOMPARE(int(SignaturePlacement::chooseEx(nullptr, QPixmap(), kA4, &again, o)),
           int(SignaturePlacement::Cancelled));
  QCOMPARE(all, true);
  QCOMPARE(stampDiff(again, before), QString());
}

void TestSignaturePlacement::stepColours() {
  const QString blue =
      "QLabel{background:#0e639c;color:white;font-weight:600;border-radius:9px;"
      "padding:3px 10px;}";
  const QString green =
      "QLabel{background:#cfe8d3;color:#1f7a32;border-radius:9px;padding:3px 10px;}";
  const QString grey =
      "QLabel{background:#bdbdbd;color:#202225;border-radius:9px;padding:3px 10px;}";
  // With step 1 current, the step before it is green and the one after it grey. With −1 there is
  // no current step and all three are grey.
  for (int current : {1, -1}) {
    QList<StampInfo> list{stamp()};
    SignaturePlacement::Options o;
    // The second name contains markup. It has to appear literally, which is why the labels' text
    // format is checked as PlainText below.
    o.steps = QStringList{"1 · a.pdf", "2 · <b>b</b>.pdf", "3 · c.pdf"};
    o.currentStep = current;
    QStringList styles, texts;
    WindowTest::onNextModal([&](QWidget* d) {
      for (int i = 0; i < 3; ++i) {
        auto* l = d->findChild<QLabel*>(QStringLiteral("assinaturaEtapa%1").arg(i));
        styles << l->styleSheet();
        texts << QString::number(l->textFormat());
      }
      static_cast<QDialog*>(d)->reject();
    });
    SignaturePlacement::chooseEx(nullptr, QPixmap(), kA4, &list, o);
    // The style sheets are compared as strings, so even a change in spacing or property order has
    // to be repeated here.
    QCOMPARE(styles,
             current == 1 ? (QStringList{green, blue, grey}) : (QStringList{grey, grey, grey}));
    QCOMPARE(texts, QStringList(3, QString::number(Qt::PlainText)));
  }
}

void TestSignaturePlacement::pointer_data() {
  QTest::addColumn<QString>("gesture");
  QTest::addColumn<int>("active");
  QTest::addColumn<QPointF>("topLeft");  // expected top-left of the moved stamp, sheet points
  // Stamps: 0 at (50, 50) pt, 1 at (300, 500), 2 at (340, 520); 1 and 2 overlap.
  QTest::newRow("drag by 59 pt") << "drag" << 0 << QPointF(109, 109);
  // A press on empty space moves the active stamp, 0 at the start, so that its centre is under the
  // pointer: half of 220 × 60 is taken off, giving (290, 170).
  QTest::newRow("jump to empty space") << "jump" << 0 << QPointF(400 - 110, 200 - 30);
  // The point pressed, (400, 540), lies in both stamps: 1 covers 300 to 520 by 500 to 560, and 2
  // covers 340 to 560 by 520 to 580. There is no move, so the position must stay.
  QTest::newRow("overlap picks the later") << "overlap" << 2 << QPointF(340, 520);
  QTest::newRow("active wins the overlap") << "overlapActive" << 1 << QPointF(300, 500);
  // x stops at 595 − 220 = 375 and y at 0, so the whole stamp stays on the sheet.
  QTest::newRow("pushed past the edge") << "edge" << 0 << QPointF(595 - 220, 0);
}

void TestSignaturePlacement::pointer() {
  QFETCH(QString, gesture);
  QFETCH(int, active);
  QFETCH(QPointF, topLeft);
  QList<StampInfo> list{stamp(), stamp(), stamp()};
  const QList<QPointF> at{{50, 50}, {300, 500}, {340, 520}};
  for (int i = 0; i < 3; ++i) {
    list[i].placed = true;
    list[i].x = at[i].x() / 595;
    list[i].y = at[i].y() / 842;
  }
  View v(list);
  PlacementWidget* w = v.w.get();
  int changes = 0;
  w->onChanged = [&] { ++changes; };
  const QRectF sheet = w->sheetRect();
  const double ppt = sheet.width() / 595;  // pixels per point
  // Turns sheet points into widget pixels, so the gestures below can be written in the same units
  // as the rows.
  const auto screen = [&](QPointF pt) { return sheet.topLeft() + pt * ppt; };
  if (gesture == "drag") {
    const QPointF from = w->stampRect(0).center();
    press(w, Qt::LeftButton, from);
    // The press alone already starts the drag; the release has to end it, which is checked after
    // the gestures.
    QVERIFY(w->dragging);
    moveTo(w, from + QPointF(59, 59) * ppt, Qt::LeftButton);
    release(w, Qt::LeftButton, from + QPointF(59, 59) * ppt);
  } else if (gesture == "jump") {
    press(w, Qt::LeftButton, screen({400, 200}));
    release(w, Qt::LeftButton, screen({400, 200}));
  } else if (gesture == "overlap" || gesture == "overlapActive") {
    // Set directly instead of by a click, because a click in the overlap would pick stamp 2.
    if (gesture == "overlapActive") w->active = 1;
    press(w, Qt::LeftButton, screen({400, 540}));
    release(w, Qt::LeftButton, screen({400, 540}));
  } else if (gesture == "edge") {
    const QPointF from = w->stampRect(0).center();
    press(w, Qt::LeftButton, from);
    // 2000 px is far outside the 800 × 600 view, so the position has to be limited on both axes.
    moveTo(w, from + QPointF(2000, -2000), Qt::LeftButton);
    release(w, Qt::LeftButton, from + QPointF(2000, -2000));
  }
  QVERIFY(!w->dragging);
  QCOMPARE(w->active, active);
  const StampInfo& s = v.list[active];
  // Pixels are whole: within one pixel, in points.
  QVERIFY2(qAbs(s.x * 595 - topLeft.x()) <= 1 / ppt + 1e-9 &&
               qAbs(s.y * 842 - topLeft.y()) <= 1 / ppt + 1e-9,
           qPrintable(QStringLiteral("%1, %2").arg(s.x * 595).arg(s.y * 842)));
  // onChanged reports moved stamps. In the overlap rows the press merely selects a stamp, and that
  // must not count as a change.
  QCOMPARE(changes > 0, gesture == "drag" || gesture == "jump" || gesture == "edge");
}

void TestSignaturePlacement::zoomAndPan() {
  StampInfo half = stamp();
  half.width = 297.5;  // half the sheet's width at zoom 1
  half.height = 60;
  half.placed = true;
  half.x = 0.1;
  half.y = 0.1;
  View v({half});
  PlacementWidget* w = v.w.get();
  int viewChanges = 0;
  w->onViewChanged = [&] { ++viewChanges; };
  // Zoom 1: panning is impossible.
  press(w, Qt::RightButton, {400, 300});
  moveTo(w, {600, 500}, Qt::RightButton);
  release(w, Qt::RightButton, {600, 500});
  // At zoom 1 the right-button drag leaves the pan at zero.
  QCOMPARE(w->pan, QPointF());
  // Wheel: the sheet point under the pointer stays under it (zoomed in enough that the pan
  // limits do not hold it).
  w->zoomAt(4, QPointF(400, 300));
  QCOMPARE(viewChanges, 1);
  const QPointF anchor(250, 200);
  const QRectF before = w->sheetRect();
  // The point under the pointer as a fraction of the sheet. After the zoom, the same fraction of
  // the new sheet rectangle must land on the anchor again.
  const QPointF r((anchor.x() - before.left()) / before.width(),
                  (anchor.y() - before.top()) / before.height());
  // Two notches of a factor 1.25 each: 4 × 1.25 × 1.25 = 6.25.
  wheel(w, anchor, 240);
  QVERIFY(qAbs(w->viewZoom - 6.25) < 1e-12);
  const QRectF after = w->sheetRect();
  QVERIFY(qAbs(after.left() + r.x() * after.width() - anchor.x()) < 1e-6);
  QVERIFY(qAbs(after.top() + r.y() * after.height() - anchor.y()) < 1e-6);
  QCOMPARE(viewChanges, 2);
  // A wheel event without vertical movement must not report a view change.
  wheel(w, anchor, 0);
  QCOMPARE(viewChanges, 2);
  // Zoomed in far, the sheet can be dragged until its edge is 40 px inside the view.
  wheel(w, anchor, 120 * 12);
  QCOMPARE(w->viewZoom, 12.0);
  press(w, Qt::RightButton, {400, 300});
  moveTo(w, {400 + 100000, 300 - 100000}, Qt::RightButton);
  release(w, Qt::RightButton, {400 + 100000, 300 - 100000});
  const QRectF far = w->sheetRect();
  // The drag went right and up, so the left and lower edges are the ones that meet the limit, each
  // 40 px inside the view.
  QVERIFY(qAbs(far.left() - 40) < 1e-6);
  QVERIFY(qAbs(far.bottom() - (600 - 40)) < 1e-6);
  // Zooming out to 1 recentres; the wheel never leaves [1, 12].
  wheel(w, anchor, -120 * 40);
  // Forty notches down would go far below 1, so this checks the lower limit; the pan left over
  // from the drag has to go too.
  QCOMPARE(w->viewZoom, 1.0);
  QCOMPARE(w->pan, QPointF());
  // A middle double click resets and reports even when already whole.
  const int n = viewChanges;
  QTest::mouseDClick(w, Qt::MiddleButton, Qt::NoModifier, QPoint(400, 300));
  QCOMPARE(viewChanges, n + 1);
  // "Ver o selo" on a stamp half as wide as the sheet: 0.9 becomes 1.
  w->focusStamp();
  // 0.45 × 595 / 297.5 = 0.9, raised to 1 because the view never shows the sheet smaller than
  // whole.
  QCOMPARE(w->viewZoom, 1.0);
  QCOMPARE(w->pan, QPointF());
  // A stamp of a tenth of the sheet comes close: 4.5 × and centred.
  v.list[0].width = 59.5;
  v.list[0].x = 0.45;
  v.list[0].y = 0.45;
  w->focusStamp();
  // The tighter direction decides: 595 / 59.5 = 10 across against 842 / 60 = 14 down, and 0.45 ×
  // 10 = 4.5.
  QVERIFY(qAbs(w->viewZoom - 0.45 * qMin(595 / 59.5, 842 / (60.0 * 59.5 / 59.5))) < 1e-9);
  // QRect::center() uses whole numbers, so the middle of the 800 × 600 view is (399, 299) here,
  // not (400, 300).
  QVERIFY((w->stampRect(0).center() - QPointF(w->rect().center())).manhattanLength() < 1e-6);
}

void TestSignaturePlacement::frameAndBadges() {
  StampInfo one = stamp();
  one.placed = true;
  one.x = 0.3;
  one.y = 0.3;
  View v({one});
  PlacementWidget* w = v.w.get();
  const QColor blue(0x16, 0x83, 0xc5);
  // Widened by 5 px, because the frame may be drawn outside the stamp's own rectangle.
  const QRect around = w->stampRect(0).adjusted(-5, -5, 5, 5).toRect();
  // The pointer is first moved off the stamp, so the first image is free of hover effects wherever
  // the real cursor is.
  moveTo(w, {5, 5}, Qt::NoButton);
  const QImage away = w->grab().toImage();
  moveTo(w, w->stampRect(0).center(), Qt::NoButton);
  const QImage over = w->grab().toImage();
  QCOMPARE(near(away, around, blue, 30), 0);   // no frame, no badge
  QVERIFY(near(over, around, blue, 30) > 40);  // the dashed frame

  StampInfo two = one;
  two.x = 0.1;
  two.y = 0.6;
  // With two stamps the badges and the active stamp's frame appear without hovering, unlike with
  // the single stamp above.
  View v2({one, two});
  moveTo(v2.w.get(), {5, 5}, Qt::NoButton);
  const QImage img = v2.w->grab().toImage();
  const QPointF c0 = v2.w->stampRect(0).topLeft(), c1 = v2.w->stampRect(1).topLeft();
  // Compared exactly, so the sample 6 px left of the corner must hit the badge's flat fill, not
  // its number or its smoothed edge.
  QCOMPARE(img.pixelColor(c0.toPoint() + QPoint(-6, 0)), blue);  // the active badge
  QCOMPARE(img.pixelColor(c1.toPoint() + QPoint(-6, 0)), QColor(0x5c, 0x66, 0x70));
  // The area starts 10 px below the stamp's top to leave most of the corner badge out of the
  // count.
  QVERIFY(near(img, v2.w->stampRect(0).adjusted(-5, 10, 5, 5).toRect(), blue, 30) > 20);  // frame
}

void TestSignaturePlacement::stampPainter() {
  // A picture stamp is the picture alone, stretched to width × height.
  StampInfo pic = stamp();
  // One red and one blue pixel side by side: after stretching, the left part must be red and the
  // right part blue.
  QImage art(2, 1, QImage::Format_ARGB32);
  art.setPixel(0, 0, qRgb(255, 0, 0));
  art.setPixel(1, 0, qRgb(0, 0, 255));
  pic.image = art;
  pic.width = 200;
  pic.height = 50;
  QImage out(400, 200, QImage::Format_RGB32);
  out.fill(Qt::white);
  {
    // The block ends the painter before the pixels are read.
    QPainter p(&out);
    // The scale comes from the width alone: 400 / 200 = 2, so the picture is 50 × 2 = 100 px high
    // although the target is 3 px high.
    SignaturePlacement::drawStamp(p, pic, QRectF(0, 0, 400, 3));
  }
  QCOMPARE(out.pixelColor(20, 50), QColor(255, 0, 0));
  QCOMPARE(out.pixelColor(380, 50), QColor(0, 0, 255));
  QCOMPARE(out.pixelColor(200, 150), QColor(Qt::white));  // 100 px high, whatever the target
  // The target's height is not used.
  const auto drawn = [](const QRectF& target) {
    QImage img(500, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    SignaturePlacement::drawStamp(p, stamp(), target);
    return img;
  };
  QCOMPARE(drawn(QRectF(10, 10, 440, 5)), drawn(QRectF(10, 10, 440, 900)));
  // A different width must change the drawing: 440 px is scale 2 for a 220 pt stamp, 330 px is
  // 1.5.
  QVERIFY(drawn(QRectF(10, 10, 440, 5)) != drawn(QRectF(10, 10, 330, 5)));
}

namespace {
// Pixels whose darkest channel is below 160: the frame and the letters.
QList<QPoint> inkOf(const QImage& img, const QRect& area) {
  // Unlike near(), this does not clip, so the area has to lie inside the image.
  QList<QPoint> out;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (qMin(c.red(), qMin(c.green(), c.blue())) < 160) out << QPoint(x, y);
    }
  return out;
}
QRect boxOf(const QList<QPoint>& pts) {
  // Uniting with a null rectangle gives the other one, so the first point sets the box. Without
  // points the result stays null.
  QRect r;
  for (const QPoint& p : pts) r |= QRect(p, QSize(1, 1));
  return r;
}
}  // namespace

void TestSignaturePlacement::stampMatchesPoppler_data() {
  QTest::addColumn<QPointF>("at");
  QTest::addColumn<double>("zoom");
  QTest::newRow("middle") << QPointF(0.3, 0.4) << 1.0;
  // 0.4567 × 1190 = 543.5 and 0.2012 × 1684 = 338.8, so the edges fall between pixels. At zoom
  // 1.37 the stamp is 301.4 pt wide and still fits: 0.457 + 0.507 = 0.963.
  QTest::newRow("off the pixel grid, larger") << QPointF(0.4567, 0.2012) << 1.37;
}

void TestSignaturePlacement::stampMatchesPoppler() {
  QFETCH(QPointF, at);
  QFETCH(double, zoom);
  const QString in = dir_.filePath("a4.pdf"), out = dir_.filePath("a4_assinado.pdf");
  QVERIFY(SigningFixtures::writeQtPdf(in, 1));
  StampInfo s = stamp();
  // Reason and location are filled in so that their text is part of the comparison as well.
  s.reason = QStringLiteral("Responsável técnico");
  s.location = QStringLiteral("Curitiba-PR");
  s.placed = true;
  s.x = at.x();
  s.y = at.y();
  s.zoom = zoom;
  s.page = 0;
  QString err;
  QVERIFY2(PdfSign::signFileTo(in, out, s, PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &err),
           qPrintable(err));
  const QString prefix = dir_.filePath("page144");
  // 144 dpi is 2 pixels per point. With -singlefile, pdftoppm adds no page number, so the image is
  // exactly the prefix plus ".png".
  const RunTool::Result r =
      RunTool::run("pdftoppm", {"-r", "144", "-cropbox", "-png", "-singlefile", out, prefix});
  QCOMPARE(r.exitCode, 0);
  const QImage poppler = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
  QCOMPARE(poppler.size(), QSize(1190, 1684));
  QImage ours(poppler.size(), QImage::Format_RGB32);
  ours.fill(Qt::white);
  // The size in points with the zoom applied, doubled below to match the 144 dpi render.
  const QSizeF size = PdfSign::stampSizeOnPage(s, kA4);
  const QRectF target(s.x * 1190, s.y * 1684, size.width() * 2, size.height() * 2);
  {
    QPainter p(&ours);
    SignaturePlacement::drawStamp(p, s, target);
  }
  // The 4 px border lets ink that lies slightly outside the target show up as a wrong frame
  // instead of being cut off.
  const QRect area = target.toAlignedRect().adjusted(-4, -4, 4, 4);
  const QList<QPoint> a = inkOf(ours, area), b = inkOf(poppler, area);
  const QRect fa = boxOf(a), fb = boxOf(b);
  // The outermost ink is the stamp's frame, so comparing the two boxes checks position and size
  // apart from the letters.
  QVERIFY2(qAbs(fa.left() - fb.left()) <= 1 && qAbs(fa.top() - fb.top()) <= 1 &&
               qAbs(fa.right() - fb.right()) <= 1 && qAbs(fa.bottom() - fb.bottom()) <= 1,
           qPrintable(QStringLiteral("frame %1,%2 %3x%4 vs %5,%6 %7x%8")
                          .arg(fa.x())
                          .arg(fa.y())
                          .arg(fa.width())
                          .arg(fa.height())
                          .arg(fb.x())
                          .arg(fb.y())
                          .arg(fb.width())
                          .arg(fb.height())));
  const QSet<QPoint> sa(a.begin(), a.end()), sb(b.begin(), b.end());
  // Shared ink divided by the ink found in either image. With 100 pixels in each, 92 shared give
  // 92 / 108 = 0.852 and pass, while 91 give 0.835 and fail. With no ink at all this is 0 / 0,
  // which is not a number and fails too.
  const double iou = double((sa & sb).size()) / double((sa | sb).size());
  qInfo("ink overlap %.3f (%lld and %lld pixels)", iou, qlonglong(sa.size()), qlonglong(sb.size()));
  QVERIFY2(iou >= 0.85, qPrintable(QString::number(iou)));
}

void TestSignaturePlacement::draggedStampIsTheWidget_data() {
  QTest::addColumn<bool>("rotated");
  QTest::newRow("upright") << false;
  QTest::newRow("rotated +90") << true;
}

void TestSignaturePlacement::draggedStampIsTheWidget() {
  QFETCH(bool, rotated);
  // A separate prefix per row, so the upright and the rotated files do not overwrite each other.
  const QString base = dir_.filePath(rotated ? "rot" : "up");
  QVERIFY(SigningFixtures::writeQtPdf(base + "0.pdf", 1));
  QString in = base + "0.pdf";
  if (rotated) {
    QVERIFY(SigningFixtures::qpdf({"--rotate=+90"}, in, base + "r.pdf"));
    in = base + "r.pdf";
  }
  PdfSign::DocumentInfo info;
  QVERIFY(PdfSign::inspect(SigningFixtures::readFile(in), &info));
  const QSizeF sheet = info.pageSizes.value(0);
  // The page size is the one the reader sees: after the quarter turn, width and height are
  // swapped.
  QCOMPARE(sheet, rotated ? QSizeF(842, 595) : kA4);
  QList<StampInfo> list{stamp()};
  QPointF dropped;  // top-left in points, as the view shows it
  WindowTest::onNextModal([&](QWidget* d) {
    auto* view = d->findChild<PlacementWidget*>("assinaturaFolha");
    const QRectF r = view->sheetRect();
    const QPointF from = view->stampRect(0).center();
    // The press is at the stamp's centre, so the centre goes to this point. On upright A4 that is
    // (220.15, 353.64) pt, and the top left corner of a 220 × 60 stamp lands at (110.15, 323.64).
    const QPointF to = r.topLeft() + QPointF(0.37 * r.width(), 0.42 * r.height());
    press(view, Qt::LeftButton, from);
    moveTo(view, to, Qt::LeftButton);
    release(view, Qt::LeftButton, to);
    // Read back after the release, so the signed file is compared with what the view shows, pixel
    // rounding included.
    const QRectF s = view->stampRect(0);
    dropped = QPointF((s.left() - r.left()) / r.width() * sheet.width(),
                      (s.top() - r.top()) / r.height() * sheet.height());
    QTest::mouseClick(button(d, "primaryButton"), Qt::LeftButton);
  });
  QVERIFY(SignaturePlacement::choose(nullptr, QPixmap(), sheet, &list, QString(), nullptr));
  // choose has written the position into the list. The page is set here, since no page source was
  // given to the dialog.
  StampInfo s = list.first();
  s.page = 0;
  const QString out = base + "_assinado.pdf";
  QString err;
  QVERIFY2(PdfSign::signFileTo(in, out, s, PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &err),
           qPrintable(err));
  PdfSign::DocumentInfo signedInfo;
  QVERIFY(PdfSign::inspect(SigningFixtures::readFile(out), &signedInfo));
  QCOMPARE(signedInfo.signatures.size(), 1);
  QCOMPARE(signedInfo.signatures[0].widgets.size(), 1);
  // The widget's rectangle comes as fractions of the displayed sheet, measured from the top left
  // like the stamp's x and y, so the same comparison serves the rotated page.
  const QRectF wr = signedInfo.signatures[0].widgets[0].rect;
  const QSizeF size = PdfSign::stampSizeOnPage(s, sheet);
  const QRectF expected(dropped, size);
  const QRectF got(wr.x() * sheet.width(), wr.y() * sheet.height(), wr.width() * sheet.width(),
                   wr.height() * sheet.height());
  // Half a point on each of the four edges, so a wrong size is caught as well as a wrong position.
  QVERIFY2(qAbs(got.left() - expected.left()) <= 0.5 && qAbs(got.top() - expected.top()) <= 0.5 &&
               qAbs(got.right() - expected.right()) <= 0.5 &&
               qAbs(got.bottom() - expected.bottom()) <= 0.5,
           qPrintable(QStringLiteral("%1,%2 %3x%4 vs %5,%6 %7x%8")
                          .arg(got.x())
                          .arg(got.y())
                          .arg(got.width())
                          .arg(got.height())
                          .arg(expected.x())
                          .arg(expected.y())
                          .arg(expected.width())
                          .arg(expected.height())));
  // And it is where the user dropped it: 37 % and 42 % of the sheet, within a pixel.
  QVERIFY(qAbs(dropped.x() - 0.37 * sheet.width() + size.width() / 2) < 2);
}

// Supplies main() with the application object the widgets need. The moc file has to be included
// after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSignaturePlacement)
#include "tst_signatureplacement.moc"
