// Drawings in the document area: names, tiling, the drawing commands act on, closing,
// the frame's fill toggle and resize floors, the document tabs and opening files (refused,
// or opened with what the reader dropped said).
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/SubTitleBar.h"
#include "mainwindow/SubWrapper.h"
#include "mainwindow/Tiling.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// Gives the document area a viewport of exactly w x h pixels.
bool setViewport(MainWindow& win, int w, int h) {
  // The fixed size is the outer one, so the frame is added on both sides: with a frame of 1 pixel,
  // a viewport of 1001 x 601 needs an area of 1003 x 603. The viewport may take its size only
  // after events are processed, so the function waits for the exact size and returns false if it
  // never comes. Callers wrap it in QVERIFY because their expected rectangles mean nothing at
  // another size.
  const int f = win.documentArea->frameWidth();
  win.documentArea->setFixedSize(w + 2 * f, h + 2 * f);
  return QTest::qWaitFor([&] { return win.documentArea->viewport()->size() == QSize(w, h); },
                         TimeScale::timeout(5000));
}

// The rectangles come in the order WindowTest::drawings gives the sub-windows, and the expected
// lists in the tests depend on that order.
QList<QRect> geometries(const MainWindow& w) {
  QList<QRect> r;
  for (QMdiSubWindow* s : WindowTest::drawings(w)) r << s->geometry();
  return r;
}

// The cast is unchecked, so this may only be called on a sub-window whose widget is a SubWrapper.
SubWrapper* frameOf(QMdiSubWindow* s) {
  return static_cast<SubWrapper*>(s->widget());
}

using WindowTest::sendMouse;
}  // namespace

// Each test builds its own window with makeWindow, which already holds one drawing, so no test
// depends on what another left behind. The slots ending in _data run first and give the rows for
// the test of the same name.
class TstDocuments : public QObject {
  Q_OBJECT
 private slots:
  void namesAreNeverReused();
  void tilesThree();
  void tilesFiveAsColumns();
  void tilesFollowTheArea_data();
  void tilesFollowTheArea();
  void canvasUnderADialog();
  void closingTheActiveOfThree();
  void closingTheLast();
  void fillToggleRestoresGeometry();
  void resizeFloors();
  void minimisedDrawingIsNotCounted();
  void togglesFollowTheActiveDrawing();
  void tabs();
  void fileWithMarkupInItsName();
  void unreadableFiles_data();
  void unreadableFiles();
  void droppedValuesAreSaid();
  void failedOpenKeepsTheActiveTab();
};

void TstDocuments::namesAreNeverReused() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QCOMPARE(w->canvas()->objectName(), QStringLiteral("Desenho1"));
  QCOMPARE(WindowTest::drawings(*w).first()->windowTitle(), QStringLiteral("Desenho1"));
  WindowTest::drawings(*w).first()->close();
  // The sub-window may leave the list only once events run, hence the retry. The new drawing must
  // be made after that, so that the name Desenho1 is free and the test shows it is still not taken
  // again.
  QTRY_VERIFY(WindowTest::drawings(*w).isEmpty());
  w->newDrawing();
  QCOMPARE(w->canvas()->objectName(), QStringLiteral("Desenho2"));
  QCOMPARE(w->drawingCounter, 2);
}

// Odd sizes show where the spare pixel goes: 1001 / 2 gives 500 for the left column and 501 for
// the right one, and 601 / 2 gives 300 for the upper drawing and 301 for the lower. No gap may
// remain at the right or bottom.
void TstDocuments::tilesThree() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(setViewport(*w, 1001, 601));
  // The length of the history is kept so that newLines can give just what was added after this
  // point.
  const int before = int(WindowTest::history(*w).size());
  w->newDrawing();
  QCOMPARE(geometries(*w), (QList<QRect>{QRect(0, 0, 500, 601), QRect(500, 0, 501, 601)}));
  w->newDrawing();
  QCOMPARE(geometries(*w), (QList<QRect>{QRect(0, 0, 500, 601), QRect(500, 0, 501, 300),
                                         QRect(500, 300, 501, 301)}));
  // Tiling on a new drawing says nothing; the command does.
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  w->arrangeSideBySide();
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{QStringLiteral(
               "Dividir Tela — 3 desenhos: o 1º à esquerda, os outros 2 empilhados à direita")});
  // Arranging must not change which drawing commands act on: it is still the last one created.
  QCOMPARE(w->canvas(), canvasOf(WindowTest::drawings(*w).last()));
  // isVisibleTo asks whether the button would show if its sub-window did, so the check does not
  // depend on the window being on screen.
  for (QMdiSubWindow* s : WindowTest::drawings(*w))
    QVERIFY(frameOf(s)->titleBar->splitButton->isVisibleTo(s));
}

void TstDocuments::tilesFiveAsColumns() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(setViewport(*w, 1002, 600));
  // With the drawing the window starts with, three more make four, which tile as a 2 x 2 grid
  // filled row by row.
  for (int i = 0; i < 3; ++i) w->newDrawing();
  QCOMPARE(geometries(*w), (QList<QRect>{QRect(0, 0, 501, 300), QRect(501, 0, 501, 300),
                                         QRect(0, 300, 501, 300), QRect(501, 300, 501, 300)}));
  // A fifth covers the others at full size and leaves them where they are.
  w->newDrawing();
  QCOMPARE(geometries(*w).last(), QRect(0, 0, 1002, 600));
  QCOMPARE(geometries(*w).first(), QRect(0, 0, 501, 300));
  const int before = int(WindowTest::history(*w).size());
  // Five drawings go into columns of 1002 / 5 = 200 pixels. The first four end at 800, and the
  // last takes the 2 pixels left over, for a width of 202.
  w->arrangeSideBySide();
  QCOMPARE(geometries(*w),
           (QList<QRect>{QRect(0, 0, 200, 600), QRect(200, 0, 200, 600), QRect(400, 0, 200, 600),
                         QRect(600, 0, 200, 600), QRect(800, 0, 202, 600)}));
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{QStringLiteral(
               "Dividir Tela — 5 desenho(s) lado a lado, do mais antigo (esquerda) ao mais "
               "novo (direita)")});
}

void TstDocuments::tilesFollowTheArea_data() {
  QTest::addColumn<int>("drawings");
  QTest::addColumn<bool>("moved");  // one drawing moved by hand first
  QTest::newRow("two") << 2 << false;
  QTest::newRow("three") << 3 << false;
  QTest::newRow("four") << 4 << false;
  QTest::newRow("three, one moved by hand") << 3 << true;
}

// The area changes height (as when the command area settles): tiled drawings are tiled again
// for the new size; drawings the user placed stay where they are.
void TstDocuments::tilesFollowTheArea() {
  QFETCH(int, drawings);
  QFETCH(bool, moved);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(setViewport(*w, 1000, 600));
  // The loop starts at 1 because the window already has its first drawing.
  for (int i = 1; i < drawings; ++i) w->newDrawing();
  // The layout is checked before the area changes, so a failure further down can only come from
  // the change of size.
  QCOMPARE(geometries(*w), Tiling::rects(drawings, QSize(1000, 600)));
  // One drawing out of its tile is enough for the whole set to count as placed by the user: the
  // others must keep their rectangles too. The snapshot below is therefore taken after the move.
  if (moved) WindowTest::drawings(*w).first()->setGeometry(10, 10, 300, 200);
  const QList<QRect> before = geometries(*w);
  QVERIFY(setViewport(*w, 1000, 480));
  QTRY_COMPARE(geometries(*w), moved ? before : Tiling::rects(drawings, QSize(1000, 480)));
  // QRect::bottom() is top + height - 1, so a drawing that reaches the end of a viewport 480 high
  // has its bottom at 479.
  if (!moved) QCOMPARE(geometries(*w).last().bottom(), 479);
}

void TstDocuments::canvasUnderADialog() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->newDrawing();
  CadCanvas* second = w->canvas();
  // The dialog is on the stack but has the window as its parent. It is declared after the window,
  // so it is destroyed first and leaves its parent's list; in the other order the parent would
  // delete an object on the stack.
  QDialog dlg(w.get());
  dlg.show();
  dlg.activateWindow();
  // However the platform reports the dialog's activation, the area may lose its active drawing.
  w->documentArea->setActiveSubWindow(nullptr);
  QCOMPARE(w->documentArea->activeSubWindow(), nullptr);
  // Commands must still reach the second drawing although the area has no active sub-window, so
  // canvas() cannot rely on activeSubWindow() alone.
  QCOMPARE(w->canvas(), second);
}

void TstDocuments::closingTheActiveOfThree() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(setViewport(*w, 1000, 600));
  w->newDrawing();
  w->newDrawing();
  const QList<QMdiSubWindow*> subs = WindowTest::drawings(*w);
  CadCanvas* first = canvasOf(subs[0]);
  // This pointer is for the comparison before the close only; after it the canvas may be gone.
  CadCanvas* second = canvasOf(subs[1]);
  w->documentArea->setActiveSubWindow(subs[1]);
  QCOMPARE(w->canvas(), second);
  subs[1]->close();
  QTRY_COMPARE(WindowTest::drawings(*w).size(), 2);
  // The two drawings left are tiled again without a command, at 1000 / 2 = 500 pixels each.
  QTRY_COMPARE(geometries(*w), (QList<QRect>{QRect(0, 0, 500, 600), QRect(500, 0, 500, 600)}));
  CadCanvas* now = w->canvas();
  // Either survivor may become the current one; what matters is that it is not the closed drawing.
  QVERIFY(now == first || now == canvasOf(WindowTest::drawings(*w).last()));
  // The canvas must agree with the area: it belongs to the active sub-window or, if the area
  // reports none, to the last drawing in the list.
  QCOMPARE(now, canvasOf(w->documentArea->activeSubWindow() ? w->documentArea->activeSubWindow()
                                                            : WindowTest::drawings(*w).last()));
  QTRY_COMPARE(w->openDrawingsTabs->count(), 2);
}

void TstDocuments::closingTheLast() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Waiting for the tab to appear first makes the later count of 0 a real change, not a tab bar
  // that had yet to be filled.
  QTRY_COMPARE(w->openDrawingsTabs->count(), 1);
  WindowTest::drawings(*w).first()->close();
  QTRY_VERIFY(WindowTest::drawings(*w).isEmpty());
  QTRY_COMPARE(w->openDrawingsTabs->count(), 0);
  // The remembered canvas must be let go as well, or canvas() could hand out a drawing that no
  // longer exists.
  QTRY_VERIFY(!w->canvasOverride);
  QCOMPARE(w->canvas(), nullptr);
}

void TstDocuments::fillToggleRestoresGeometry() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(setViewport(*w, 1000, 600));
  w->newDrawing();
  QMdiSubWindow* first = WindowTest::drawings(*w).first();
  SubTitleBar* bar = frameOf(first)->titleBar;
  QCOMPARE(first->geometry(), QRect(0, 0, 500, 600));
  // Right button: nothing.
  QTest::mouseDClick(bar, Qt::RightButton, Qt::NoModifier, QPoint(60, 10));
  QCOMPARE(first->geometry(), QRect(0, 0, 500, 600));
  QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
  QCOMPARE(first->geometry(), QRect(0, 0, 1000, 600));
  QVERIFY(bar->filled);
  // Tiling moves the filled drawing back to its half of the area, and the next line moves it by
  // hand. Neither counts as undoing the fill, so the click on the button restores and does not
  // fill again.
  w->tileDrawings(false);
  QCOMPARE(first->geometry(), QRect(0, 0, 500, 600));
  first->setGeometry(10, 20, 300, 200);
  QTest::mouseClick(bar->maximizeButton, Qt::LeftButton);
  QCOMPARE(first->geometry(), QRect(0, 0, 500, 600));  // the geometry from before the fill
  QVERIFY(!bar->filled);
}

void TstDocuments::resizeFloors() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(setViewport(*w, 1000, 600));
  QMdiSubWindow* sub = WindowTest::drawings(*w).first();
  sub->setGeometry(100, 50, 400, 300);
  SubWrapper* frame = frameOf(sub);
  // The frame covers the whole sub-window, so the mouse positions below, given in the frame's
  // coordinates, can be read against the 400 x 300 size.
  QCOMPARE(frame->size(), QSize(400, 300));
  // Left edge dragged far to the right: the width stops at 220, the right side stays.
  sendMouse(frame, QEvent::MouseButtonPress, QPoint(2, 150), Qt::LeftButton, Qt::LeftButton);
  // The press alone picks the edge: 1 is the left edge, 4 the bottom-left corner and 5 the
  // bottom-right corner.
  QCOMPARE(frame->edge, 1);
  // In a move event no button has just changed, so the button is NoButton while the held buttons
  // still include the left one. The release is the reverse.
  sendMouse(frame, QEvent::MouseMove, QPoint(2 + 350, 150), Qt::NoButton, Qt::LeftButton);
  // A drag of 350 would leave a width of 400 - 350 = 50, so the floor of 220 applies. The right
  // side stays at 100 + 400 = 500, which puts the left at 500 - 220 = 280 and not at 450, where
  // the mouse is.
  QCOMPARE(sub->geometry(), QRect(280, 50, 220, 300));
  sendMouse(frame, QEvent::MouseButtonRelease, QPoint(352, 150), Qt::LeftButton, Qt::NoButton);
  QVERIFY(!frame->resizing);
  // Bottom-left corner: width from the left and height from the bottom together; height
  // stops at 140 and the top never moves.
  sub->setGeometry(100, 50, 400, 300);
  sendMouse(frame, QEvent::MouseButtonPress, QPoint(3, 297), Qt::LeftButton, Qt::LeftButton);
  QCOMPARE(frame->edge, 4);
  sendMouse(frame, QEvent::MouseMove, QPoint(3 - 30, 297 - 250), Qt::NoButton, Qt::LeftButton);
  // Moving 30 to the left gives x = 100 - 30 = 70 and width 400 + 30 = 430. Moving 250 up would
  // leave a height of 50, so it stops at 140, with y still 50.
  QCOMPARE(sub->geometry(), QRect(70, 50, 430, 140));
  sendMouse(frame, QEvent::MouseButtonRelease, QPoint(0, 0), Qt::LeftButton, Qt::NoButton);
  // Bottom-right: grows both ways.
  sub->setGeometry(100, 50, 400, 300);
  sendMouse(frame, QEvent::MouseButtonPress, QPoint(398, 298), Qt::LeftButton, Qt::LeftButton);
  QCOMPARE(frame->edge, 5);
  sendMouse(frame, QEvent::MouseMove, QPoint(398 + 20, 298 + 10), Qt::NoButton, Qt::LeftButton);
  // Neither floor is reached here, so the size follows the mouse: 400 + 20 by 300 + 10, from the
  // same top left.
  QCOMPARE(sub->geometry(), QRect(100, 50, 420, 310));
  sendMouse(frame, QEvent::MouseButtonRelease, QPoint(0, 0), Qt::LeftButton, Qt::NoButton);
  // Cursor zones without a button.
  sendMouse(frame, QEvent::MouseMove, QPoint(200, 150), Qt::NoButton, Qt::NoButton);
  // The point is well inside the frame, away from its edges, so no resize cursor may remain from
  // the drags before.
  QCOMPARE(frame->cursor().shape(), Qt::ArrowCursor);
}

void TstDocuments::minimisedDrawingIsNotCounted() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->newDrawing();
  QMdiSubWindow* first = WindowTest::drawings(*w).first();
  first->showMinimized();
  // Two drawings are open, but only the one not minimised counts towards the two that the command
  // needs.
  QCOMPARE(w->visibleDrawingCount(), 1);
  const QRect before = WindowTest::drawings(*w).last()->geometry();
  const int lines = int(WindowTest::history(*w).size());
  w->arrangeSideBySide();
  QCOMPARE(WindowTest::newLines(*w, lines),
           QStringList{QStringLiteral(
               "Dividir Tela — é preciso ter pelo menos 2 desenhos abertos (e não minimizados)")});
  // A refused command must leave the remaining drawing where it was.
  QCOMPARE(WindowTest::drawings(*w).last()->geometry(), before);
  w->updateSplitButtonVisibility();
  // The split button stays although the command would refuse just now. isHidden tells whether the
  // button itself was hidden, whatever the state of its parents.
  QVERIFY(!frameOf(WindowTest::drawings(*w).last())->titleBar->splitButton->isHidden());
  // Clicking the tab of a minimised drawing brings it back and focuses its canvas.
  QTRY_COMPARE(w->openDrawingsTabs->count(), 2);
  // Tab 0 is the minimised first drawing. The click goes to the middle of the tab, clear of the
  // close button on its right side.
  QTest::mouseClick(w->openDrawingsTabs, Qt::LeftButton, Qt::NoModifier,
                    w->openDrawingsTabs->tabRect(0).center());
  QVERIFY(!first->isMinimized());
  QCOMPARE(w->documentArea->activeSubWindow(), first);
  // focusWidget() gives the child that holds or would get the focus in this window, so the check
  // works even if the platform has not made the window active.
  QCOMPARE(w->focusWidget(), canvasOf(first));
}

void TstDocuments::togglesFollowTheActiveDrawing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // These buttons stand in for the window's own toggles. They live on the stack and go before the
  // window does, so the window's pointers to them are cleared at the end of the test.
  QToolButton ortho, distance;
  ortho.setCheckable(true);
  distance.setCheckable(true);
  w->orthoToggle = &ortho;
  w->distanceToggle = &distance;
  CadCanvas* first = w->canvas();
  ortho.setChecked(true);
  w->newDrawing();
  // A new drawing starts with the state of the toggles: ortho is checked, distance is not.
  QVERIFY(w->canvas()->ortho);
  QVERIFY(!w->canvas()->showSegmentLength);
  distance.setChecked(true);
  ortho.setChecked(false);
  // Both toggles were changed while the second drawing was active. Activating the first must bring
  // it to their current state, not leave it with the one it had before.
  w->documentArea->setActiveSubWindow(WindowTest::drawings(*w).first());
  QVERIFY(!first->ortho);
  QVERIFY(first->showSegmentLength);
  w->orthoToggle = nullptr;
  w->distanceToggle = nullptr;
}

void TstDocuments::tabs() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->newDrawing();
  QTabBar* tabs = w->openDrawingsTabs;
  QTRY_COMPARE(tabs->count(), 2);
  QCOMPARE(tabs->currentIndex(), 1);
  QCOMPARE(tabs->tabText(1), QStringLiteral("Desenho2"));
  QCOMPARE(tabs->tabToolTip(1), QStringLiteral("Desenho ainda não salvo"));
  // This only sets a field and nothing here asks for a refresh; the tab has to pick up the mark by
  // itself, hence the retry.
  w->canvas()->modified = true;
  QTRY_COMPARE(tabs->tabText(1), QStringLiteral("Desenho2 *"));
  // In a Qt window title, [*] marks the place of the modified sign. The tab drops the placeholder
  // and adds its own " *", while the label in the frame keeps the title text as it was set.
  WindowTest::drawings(*w).last()->setWindowTitle(QStringLiteral("Fazenda[*]"));
  QTRY_COMPARE(tabs->tabText(1), QStringLiteral("Fazenda *"));
  QCOMPARE(frameOf(WindowTest::drawings(*w).last())->titleBar->titleLabel->text(),
           QStringLiteral("Fazenda[*]"));
  // tabButton returns a plain widget, or null if there is none; the cast also gives null for
  // another type, so the check after it covers both.
  auto* close = qobject_cast<QToolButton*>(tabs->tabButton(0, QTabBar::RightSide));
  QVERIFY(close);
  QCOMPARE(close->objectName(), QStringLiteral("openDrawingClose"));
  QCOMPARE(close->toolTip(), QStringLiteral("Fechar este desenho"));
  QVERIFY(close->property("darkTheme").toBool());
  // A theme change restyles the buttons in place.
  w->darkTheme = false;
  w->refreshDocumentTabs();
  // The same pointer shows that the button was restyled and not replaced. The test also needs it
  // to stay valid, because it clicks on it below.
  QCOMPARE(tabs->tabButton(0, QTabBar::RightSide), close);
  QVERIFY(!close->property("darkTheme").toBool());
  QVERIFY(tabs->styleSheet().contains(QStringLiteral("#0e639c")));
  w->darkTheme = true;
  // Tab 0 is the unmodified drawing; the modified one is in tab 1 and must be the one that stays.
  QTest::mouseClick(close, Qt::LeftButton);
  QTRY_COMPARE(tabs->count(), 1);
  QCOMPARE(WindowTest::drawings(*w).size(), 1);
}

void TstDocuments::fileWithMarkupInItsName() {
  QTemporaryDir dir;
  // A file name cannot hold "/", so the closing tag of the markup is a line break.
  const QString path = dir.filePath(QStringLiteral("<b>A&B<br>.mrvd"));
  {
    CadCanvas c;
    // The colour, style and layer lists run parallel to the polylines, so each gets one entry for
    // this single line.
    c.polylines.push_back({QPointF(0, 0), QPointF(10, 0)});
    c.polylineColors.push_back(QColor(0xd7, 0xdd, 0xe5));
    c.polylineStyles.push_back({});
    c.polylineLayers.push_back(QStringLiteral("0"));
    QString error;
    QVERIFY2(c.saveToFile(path, &error), qPrintable(error));
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->openPathAsDrawing(path);
  // The empty first drawing takes the file: still one sub-window.
  QCOMPARE(WindowTest::drawings(*w).size(), 1);
  QMdiSubWindow* sub = WindowTest::drawings(*w).first();
  // The title is the file name without its extension, with the markup left as it is.
  QCOMPARE(sub->windowTitle(), QStringLiteral("<b>A&B<br>"));
  QLabel* title = frameOf(sub)->titleBar->titleLabel;
  QCOMPARE(title->text(), QStringLiteral("<b>A&B<br>"));
  // With the plain text format the label shows the tags as characters and does not interpret them.
  QCOMPARE(title->textFormat(), Qt::PlainText);
  QTRY_COMPARE(w->openDrawingsTabs->count(), 1);
  // A tab bar takes a single & as the mark of a shortcut letter, so it is doubled to show as one.
  QCOMPARE(w->openDrawingsTabs->tabText(0), QStringLiteral("<b>A&&B<br>"));
  // A tooltip has no plain text format to set and Qt may take it for rich text, so here the path
  // is escaped instead.
  QCOMPARE(w->openDrawingsTabs->tabToolTip(0), path.toHtmlEscaped());
  QVERIFY(WindowTest::history(*w).contains(QStringLiteral("Desenho aberto: ") + path));
  QCOMPARE(int(w->canvas()->polylines.size()), 1);
}

void TstDocuments::unreadableFiles_data() {
  QTest::addColumn<QString>("name");
  // Empty content means that the file is not created at all, which gives the two "missing" rows.
  QTest::addColumn<QByteArray>("content");
  // True leaves the first drawing untouched, so that it could take the file itself; false marks it
  // as modified, so that the file needs a drawing of its own. A refusal must end in the same state
  // both ways.
  QTest::addColumn<bool>("activeEmpty");
  QTest::newRow("missing, into a new drawing") << "falta.mrvd" << QByteArray() << false;
  QTest::newRow("missing, into the empty drawing") << "falta.mrvd" << QByteArray() << true;
  QTest::newRow("not JSON") << "texto.mrvd" << QByteArray("isto não é JSON") << false;
  QTest::newRow("JSON list") << "lista.mrvd" << QByteArray("[1,2,3]") << true;
  QTest::newRow("GeoJSON object")
      << "area.mrvd"
      << QByteArray(R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":)"
                    R"({"type":"Point","coordinates":[-44.9,-21.2]},"properties":{}}]})")
      << true;
  // Valid JSON is not enough: an object with nothing in it is refused as well.
  QTest::newRow("empty object") << "vazio.mrvd" << QByteArray("{}") << false;
}

void TstDocuments::unreadableFiles() {
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(bool, activeEmpty);
  QTemporaryDir dir;
  const QString path = dir.filePath(name);
  if (!content.isEmpty()) {
    // The file object ends with this block, which closes it and writes out its data before the
    // window reads the path.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  if (!activeEmpty) w->canvas()->modified = true;
  CadCanvas* before = w->canvas();
  // The answer is set up before the open, since a modal box with nobody to answer it would hold up
  // the test.
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  w->openPathAsDrawing(path);
  QCOMPARE(responder.calls().size(), 1);
  const MrvdTestResponder::Call& call = responder.calls().first();
  QCOMPARE(call.title, QStringLiteral("Abrir desenho"));
  QVERIFY(call.text.startsWith(QStringLiteral("Não foi possível abrir o arquivo selecionado.\n")));
  QString readerError;
  // A separate canvas reads the same file to learn the reader's own reason. The box must end with
  // that text, so the test does not depend on its wording.
  CadCanvas probe;
  QVERIFY(!probe.loadFromFile(path, &readerError));
  QVERIFY(!readerError.isEmpty());
  QVERIFY2(call.text.endsWith(readerError), qPrintable(call.text));
  // A drawing made for the file must be gone again; it may go only once events run.
  QTRY_COMPARE(WindowTest::drawings(*w).size(), 1);
  QCOMPARE(w->canvas(), before);
  // Nothing of the refused file may have reached the drawing that was there.
  QCOMPARE(int(before->polylines.size()), 0);
}

// A vertex at 1e300 and a point at x = 9e15 are dropped, and the opening says so once, in
// the history and in one box; the rest of the drawing is there.
void TstDocuments::droppedValuesAreSaid() {
  const QString path = TestPaths::data(QStringLiteral("canvas/far-values.mrvd"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = int(WindowTest::history(*w).size());
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  w->openPathAsDrawing(path);
  const QString said =
      QStringLiteral("3 vértice(s), 1 ponto(s) fora do limite de coordenadas foram descartados.");
  // Dropped values of both kinds share one box; vertices and points do not get one each.
  QCOMPARE(responder.calls().size(), 1);
  QCOMPARE(responder.calls().first().title, QStringLiteral("Abrir desenho"));
  QCOMPARE(responder.calls().first().text, said);
  const QStringList lines = WindowTest::newLines(*w, before);
  QCOMPARE(lines.count(said), 1);
  QVERIFY(lines.contains(QStringLiteral("Desenho aberto: ") + path));
  const CadCanvas* c = w->canvas();
  QCOMPARE(int(c->polylines.size()), 1);
  // What remains is a closed ring, with the first vertex repeated as the last.
  QCOMPARE(c->polylines.at(0),
           (CadCanvas::Vertices{QPointF(500000, 7600000), QPointF(500100, 7600000),
                                QPointF(500000, 7600100), QPointF(500000, 7600000)}));
  // The points left keep their own names, M-01 and M-03; they are not renumbered to fill the gap.
  QCOMPARE(int(c->surveyPoints.size()), 2);
  QCOMPARE(c->surveyPoints.at(0).name, QStringLiteral("M-01"));
  QCOMPARE(c->surveyPoints.at(1).name, QStringLiteral("M-03"));
  // Dropping values on opening does not count as an edit, so the drawing starts unmodified.
  QVERIFY(!c->modified);
}

// Three drawings, the second active and modified: a file that cannot be read leaves the
// second active, its tab current and the three drawings as they were.
void TstDocuments::failedOpenKeepsTheActiveTab() {
  QTemporaryDir dir;
  const QString path = dir.filePath("quebrado.mrvd");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  // The JSON breaks off inside a list, so the file exists and opens but cannot be parsed.
  f.write("{\"polylines\": [");
  f.close();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->newDrawing();
  w->newDrawing();
  const QList<QMdiSubWindow*> subs = WindowTest::drawings(*w);
  QCOMPARE(subs.size(), 3);
  // The second of three is neither the first nor the last, so falling back to either end after the
  // failure would show up here.
  w->documentArea->setActiveSubWindow(subs[1]);
  QTRY_COMPARE(w->documentArea->activeSubWindow(), subs[1]);
  CadCanvas* second = w->canvas();
  // A modified drawing cannot take the file itself, so the open has to go through a new drawing
  // and then undo it.
  second->modified = true;
  // The tabs are brought up to date before the index is read, and again after the failed open, so
  // both readings reflect the current state.
  w->refreshDocumentTabs();
  const int tab = w->openDrawingsTabs->currentIndex();
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  w->openPathAsDrawing(path);
  QCOMPARE(responder.calls().size(), 1);
  // This compares pointers: the same three sub-windows in the same order, not merely three of
  // them.
  QCOMPARE(WindowTest::drawings(*w), subs);
  QCOMPARE(w->documentArea->activeSubWindow(), subs[1]);
  QCOMPARE(w->canvas(), second);
  w->refreshDocumentTabs();
  QCOMPARE(w->openDrawingsTabs->currentIndex(), tab);
}

// The macro supplies main(), with the application object that widgets need. The .moc file is
// included after it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TstDocuments)
#include "tst_documents.moc"
