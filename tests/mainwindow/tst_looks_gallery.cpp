// Pictures for review (build/gallery/window/*.png): the window in both themes and both
// icon styles, with the appearance dialog, the drawing's right-click menu and the contact
// dialog. Each picture is checked for the theme's title bar of the active drawing.
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "mainwindow/IconSet.h"
#include "mainwindow/SubTitleBar.h"
#include "mainwindow/SubWrapper.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

// Takes the pictures once for each of the four theme and icon-style rows, with a window built anew
// for every row. A row sets the icon style, then the theme, draws a closed rectangle and selects
// it, and grabs the window, the appearance dialog, the context menu and the contact dialog in that
// order. The callback for a dialog or the menu is set before the call that opens it; it grabs the
// picture and closes what was opened. The images live outside the callbacks, so a null one shows
// that nothing was opened.
class TstLooksGallery : public QObject {
  Q_OBJECT
 private slots:
  void pictures_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("coloured");
    for (const bool dark : {true, false})
      for (const bool coloured : {true, false})
        QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(dark ? "escuro" : "classico",
                                                             coloured ? "coloridos" : "mono")))
            << dark << coloured;
  }
  void pictures() {
    QFETCH(bool, dark);
    QFETCH(bool, coloured);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    // A global, not a member of the window, so the end of the row sets it back to true.
    gIconColors = coloured;
    w->applyDarkTheme(dark);
    CadCanvas* c = w->canvas();
    c->addPolylines(
        {{QPointF(0, 0), QPointF(80, 0), QPointF(80, 60), QPointF(0, 60), QPointF(0, 0)}},
        QStringLiteral("0"), true);
    c->selectedObjects = {0};
    QApplication::processEvents();
    const QString dir = TestPaths::binaryDir() + QStringLiteral("/gallery/window");
    QDir().mkpath(dir);
    const QString tag =
        QStringLiteral("%1-%2").arg(dark ? "escuro" : "classico", coloured ? "coloridos" : "mono");

    const QImage window = w->grab().toImage();
    QVERIFY(window.save(dir + "/aparencia-janela-" + tag + ".png"));
    auto* frame = static_cast<SubWrapper*>(w->subWindowFor(c)->widget());
    // Halfway along the bar, 2 pixels below its top edge, in window coordinates because the grab
    // covers the whole window. The image is in device pixels: at a ratio of 2, point (300, 40) is
    // read at (600, 80).
    const QPoint inBar = frame->titleBar->mapTo(w.get(), QPoint(frame->titleBar->width() / 2, 2));
    QCOMPARE(window.pixelColor(inBar * window.devicePixelRatio()).name(),
             QString(dark ? "#3a4046" : "#9e9e9e"));

    QImage dialogPicture;
    WindowTest::onNextDialog(QStringLiteral("Aparência — Marvendo v1.0"), [&](QDialog* d) {
      QApplication::processEvents();
      dialogPicture = d->grab().toImage();
      d->reject();
    });
    w->openAppearanceDialog();
    QVERIFY(!dialogPicture.isNull());
    QVERIFY(dialogPicture.save(dir + "/aparencia-dialogo-" + tag + ".png"));

    QImage menuPicture;
    c->execMenuCallback = [&](QMenu* m) -> QAction* {
      m->popup(w->mapToGlobal(QPoint(200, 200)));
      QApplication::processEvents();
      menuPicture = m->grab().toImage();
      m->close();
      return nullptr;
    };
    // (40, 0) is the middle of the side from (0, 0) to (80, 0), so the click falls on the selected
    // rectangle.
    w->showCanvasContextMenu(c, c->mapToGlobal(c->toScreen(QPointF(40, 0)).toPoint()));
    c->execMenuCallback = nullptr;
    QVERIFY(!menuPicture.isNull());
    QVERIFY(menuPicture.save(dir + "/menu-direito-" + tag + ".png"));

    QImage contactPicture;
    WindowTest::onNextDialog(QStringLiteral("Fale Conosco — Suporte Marvendo"), [&](QDialog* d) {
      QApplication::processEvents();
      contactPicture = d->grab().toImage();
      d->accept();
    });
    w->openContactDialog();
    QVERIFY(!contactPicture.isNull());
    QVERIFY(contactPicture.save(dir + "/contato-" + tag + ".png"));
    gIconColors = true;
  }
};

QTEST_MAIN(TstLooksGallery)
#include "tst_looks_gallery.moc"
