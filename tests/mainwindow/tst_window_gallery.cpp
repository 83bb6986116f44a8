// Pictures of the main window for review (build/gallery/window/*.png): one to four
// drawings, a filled command history, dark and classic themes. Each picture is checked
// for the active drawing's title-bar colour and the frames of the other drawings.
#include <QDir>
#include <QImage>
#include <QtTest>

#include "mainwindow/SubTitleBar.h"
#include "mainwindow/SubWrapper.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

class TstWindowGallery : public QObject {
  Q_OBJECT
 private slots:
  void pictures_data();
  void pictures();
};

void TstWindowGallery::pictures_data() {
  QTest::addColumn<int>("drawings");
  QTest::addColumn<bool>("dark");
  for (bool dark : {true, false})
    for (int n = 1; n <= 4; ++n)
      QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(n).arg(dark ? "escuro" : "classico")))
          << n << dark;
}

void TstWindowGallery::pictures() {
  QFETCH(int, drawings);
  QFETCH(bool, dark);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->applyDarkTheme(dark);
  // The command dock settles its height after the window shows; tile after that.
  QTest::qWait(1000);
  for (int i = 1; i < drawings; ++i) w->newDrawing();
  int k = 0;
  for (QMdiSubWindow* s : WindowTest::drawings(*w)) {
    CadCanvas* c = canvasOf(s);
    const double o = 100.0 * k++;
    c->addPolylines(
        {{QPointF(o, 0), QPointF(o + 80, 0), QPointF(o + 80, 60), QPointF(o, 60), QPointF(o, 0)}},
        QStringLiteral("0"), true);
    c->modified = k % 2 == 0;
  }
  for (const char* line : {"pl", "712345.67,7345678.90", "xyz", "dr", "fuso-no"}) {
    WindowTest::type(*w, QString::fromLatin1(line));
    QTest::qWait(20);  // as between a user's lines: the history view lays out and scrolls
  }
  w->refreshDocumentTabs();
  QApplication::processEvents();
  const QImage img = w->grab().toImage();
  const QString dir = TestPaths::binaryDir() + QStringLiteral("/gallery/window");
  QDir().mkpath(dir);
  QVERIFY(img.save(
      dir + QStringLiteral("/janela-%1-%2.png").arg(drawings).arg(dark ? "escuro" : "classico")));
  // The active drawing's bar and an inactive one's, in the theme's colours.
  const QColor active(dark ? "#3a4046" : "#9e9e9e"), inactive(dark ? "#20242a" : "#b0b0b0");
  for (QMdiSubWindow* s : WindowTest::drawings(*w)) {
    auto* frame = static_cast<SubWrapper*>(s->widget());
    const QPoint inBar = frame->titleBar->mapTo(w.get(), QPoint(frame->titleBar->width() / 2, 2));
    const bool isActive = s == w->documentArea->activeSubWindow();
    QCOMPARE(img.pixelColor(inBar * img.devicePixelRatio()).name(),
             (isActive ? active : inactive).name());
  }
}

QTEST_MAIN(TstWindowGallery)
#include "tst_window_gallery.moc"
