// The status bar's toggles F3-F8, the cursor's position in the message area, the colour
// picker and the steps of the window's event filter, on the real window.
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cmath>

#include "base/MrvdTestResponder.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/CursorPosition.h"
#include "tests/mainwindow/WindowTestUtil.h"

class TstStatusBar : public QObject {
  Q_OBJECT
 private slots:
  void cells();
  void crsCellFollowsTheDrawing_data();
  void crsCellFollowsTheDrawing();
  void cursorPosition_data();
  void cursorPosition();
  void cursorPositionWhole_data();
  void cursorPositionWhole();
  void togglesWithoutDrawing();
  void togglesFollowTheButtons();
  void distanceFocus();
  void aciColors_data();
  void aciColors();
  void displayNames();
  void pickerRecentRows_data();
  void pickerRecentRows();
  void pickerReports();
  void ctrlT();
  void maximiseAndLoneFloor();
  void escapeCancelsEraseOnce();
};

void TstStatusBar::cells() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QStringList texts;
  for (QToolButton* b : w->statusBar()->findChildren<QToolButton*>(QStringLiteral("statusToggle")))
    texts << b->text();
  QCOMPARE(texts, QStringList({"ADERÊNCIA (F3)", "ADERÊNCIA AMPLA (F4)", "DISTÂNCIA (F5)",
                               "NEA (F6)", "PERP (F7)", "ORTHO (F8)"}));
  QStringList cells;
  for (QLabel* l : w->statusBar()->findChildren<QLabel*>(QStringLiteral("statusCell")))
    cells << l->text();
  QCOMPARE(cells, QStringList({"MODELO", "1:1 (m)", "SIRGAS 2000 / escolher fuso"}));
  // No position is shown until the cursor is over a drawing.
  QCOMPARE(w->statusBar()->currentMessage(), QString());
  QVERIFY(!w->saveProgressBar->isVisible());
  QCOMPARE(w->saveProgressBar->maximum(), 0);
}

// The CRS cell names the active drawing's zone, and no zone for a drawing without one: after
// Ctrl+N, after undoing the import that set the zone, in a fresh home and in one where a
// zone was used before; redo and going back to the drawing bring the zone back.
void TstStatusBar::crsCellFollowsTheDrawing_data() {
  QTest::addColumn<int>("last");
  QTest::newRow("fresh home") << 0;
  QTest::newRow("22S used before") << 22;
}

void TstStatusBar::crsCellFollowsTheDrawing() {
  QFETCH(int, last);
  QSettings settings = WindowTest::settings();
  if (last)
    settings.setValue(QStringLiteral("Fuso/ultimo"), last);
  else
    settings.remove(QStringLiteral("Fuso/ultimo"));
  settings.sync();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const QString none = QStringLiteral("SIRGAS 2000 / escolher fuso");
  const QString zone23 = QStringLiteral("SIRGAS 2000 / UTM 23S");
  CadCanvas* first = w->canvas();
  QCOMPARE(first->fusoUtm, 0);
  QCOMPARE(w->crsLabel->text(), none);

  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("m1.csv"));
  QFile f(csv);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("Nome;Este;Norte;Sistema\nM1;480300,026;8120809,962;UTM 23S\n");
  f.close();
  MrvdTestResponder responder;
  responder.path(csv);
  WindowTest::onNextModal([](QWidget* m) {
    QTest::mouseClick(m->findChild<QPushButton*>(QStringLiteral("ipImportar")), Qt::LeftButton);
  });
  const int before = int(WindowTest::history(*w).size());
  w->importPoints();
  QVERIFY2(first->fusoUtm == 23, qPrintable(WindowTest::newLines(*w, before).join('\n')));
  QCOMPARE(w->crsLabel->text(), zone23);

  // The import's dialog may have left another window active: the keys go to this one.
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w.get(), TimeScale::timeout(5000)));
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(first->surveyPoints.size(), std::size_t(0));
  QCOMPARE(first->fusoUtm, 0);
  QCOMPARE(w->crsLabel->text(), none);
  QTest::keyClick(first, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(first->fusoUtm, 23);
  QCOMPARE(w->crsLabel->text(), zone23);

  w->commandLine->setFocus();
  QTest::keyClick(w->commandLine, Qt::Key_N, Qt::ControlModifier);
  QTRY_VERIFY(w->canvas() && w->canvas() != first);
  QCOMPARE(w->canvas()->fusoUtm, 0);
  QCOMPARE(w->crsLabel->text(), none);
  for (QMdiSubWindow* s : WindowTest::drawings(*w))
    if (s->isAncestorOf(first)) w->documentArea->setActiveSubWindow(s);
  QTRY_COMPARE(w->canvas(), first);
  QCOMPARE(w->crsLabel->text(), zone23);
  first->modified = false;
}

void TstStatusBar::cursorPosition_data() {
  QTest::addColumn<QString>("step");
  QTest::newRow("over the drawing") << "over";
  QTest::newRow("off the canvas") << "leave";
  QTest::newRow("a timed message first") << "timed";
}

// The mouse over a known point of the drawing: the area shows that point to a pixel, in the
// area's format, blank once the cursor leaves; another feature's timed message is not covered.
void TstStatusBar::cursorPosition() {
  QFETCH(QString, step);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->addPolylines({{QPointF(500000, 7600000), QPointF(500400, 7600300)}}, QStringLiteral("0"),
                  false);
  c->zoomExtents();
  const QPointF target(500123.25, 7600177.5);
  // The window's layout settles first (the command area takes its height).
  for (int i = 0; i < 20; ++i) {
    const QSize was = c->size();
    QTest::qWait(50);
    if (c->size() == was) break;
  }
  const QPoint at = c->toScreen(target).toPoint();
  QVERIFY(c->rect().contains(at));
  QStatusBar* bar = w->statusBar();
  if (step == "timed") bar->showMessage(QStringLiteral("Baixando a base do estado…"), 600000);
  QTest::mouseMove(c, at + QPoint(7, 7));  // a move from elsewhere, whatever the last row left
  QTest::mouseMove(c, at);
  QTRY_VERIFY_WITH_TIMEOUT(!bar->currentMessage().isEmpty(), TimeScale::timeout(5000));
  if (step == "timed") {
    QTest::mouseMove(c, at + QPoint(3, 3));
    QCOMPARE(bar->currentMessage(), QStringLiteral("Baixando a base do estado…"));
    bar->clearMessage();  // as its time runs out
    QTest::mouseMove(c, at);
  }
  const QRegularExpression format(
      QStringLiteral("^E (\\d{3}\\.\\d{3},\\d{3})  N (\\d\\.\\d{3}\\.\\d{3},\\d{3})  Z 0,000 m$"));
  const QRegularExpressionMatch m = format.match(bar->currentMessage());
  QVERIFY2(m.hasMatch(), qPrintable(bar->currentMessage()));
  auto read = [](QString t) { return t.remove(QLatin1Char('.')).replace(',', '.').toDouble(); };
  const double pixel = 1.0 / c->viewScale;
  QVERIFY2(std::fabs(read(m.captured(1)) - target.x()) <= pixel, qPrintable(m.captured(0)));
  QVERIFY2(std::fabs(read(m.captured(2)) - target.y()) <= pixel, qPrintable(m.captured(0)));
  // A point of a real survey, where the cursor's world position carries every digit of a
  // double: millimetres, thousands points and decimal commas.
  const QPointF survey(345079.855172414, 7520106.013793104);
  const QPointF local = c->toScreen(survey);
  bar->clearMessage();
  showCursorPosition(*w, *c, &local);
  QCOMPARE(bar->currentMessage(), QStringLiteral("E 345.079,855  N 7.520.106,014  Z 0,000 m"));
  if (step == "leave") {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(c, &leave);
    QCOMPARE(bar->currentMessage(), QString());
  }
}

// The position is never cut under the question button: at 1366 pixels the button takes its
// short text, on narrower windows the two fixed cells step aside too; on wide windows all is
// as before. The drawing is in zone 23 (the zone cell's longer text), the position the
// widest of the south convention.
void TstStatusBar::cursorPositionWhole_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<QString>("question");
  QTest::addColumn<bool>("fixedCells");
  QTest::newRow("1920") << 1920 << "?  Pergunte ao Marvendo…  (F1)" << true;
  QTest::newRow("1600") << 1600 << "?  Pergunte ao Marvendo…  (F1)" << true;
  QTest::newRow("1366") << 1366 << "?  Pergunte (F1)" << true;
  QTest::newRow("1280") << 1280 << "?  Pergunte (F1)" << false;
}

void TstStatusBar::cursorPositionWhole() {
  QFETCH(int, width);
  QFETCH(QString, question);
  QFETCH(bool, fixedCells);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->fusoUtm = 23;
  w->syncCrsLabelFromCanvas();
  QCOMPARE(w->crsLabel->text(), QStringLiteral("SIRGAS 2000 / UTM 23S"));
  w->resize(width, 768);
  QTRY_COMPARE(w->statusBar()->width(), width);
  QStatusBar* bar = w->statusBar();
  // Where the widest position is on the drawing: shown as the mouse would show it.
  c->zoomToWorldRect(QRectF(999990, 99999990, 20, 20));
  const QPointF local = c->toScreen(QPointF(999999.999, 99999999.999));
  showCursorPosition(*w, *c, &local);
  const QString shown = bar->currentMessage();
  QVERIFY2(shown.startsWith(QStringLiteral("E 999.99")), qPrintable(shown));
  QTRY_VERIFY2(statusMessageRoom(*w) >= bar->fontMetrics().horizontalAdvance(shown),
               qPrintable(QStringLiteral("%1 px for %2 px")
                              .arg(statusMessageRoom(*w))
                              .arg(bar->fontMetrics().horizontalAdvance(shown))));
  // Nothing drawn over it: the first widget to its right starts after the text.
  for (QWidget* x : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (x->isVisible())
      QVERIFY2(x->x() >= 6 + bar->fontMetrics().horizontalAdvance(shown),
               qPrintable(x->objectName()));
  QCOMPARE(w->pergunteBarra->text(), question);
  QStringList cells;
  for (QLabel* l : bar->findChildren<QLabel*>(QStringLiteral("statusCell")))
    if (l->isVisible()) cells << l->text();
  QCOMPARE(cells, fixedCells ? QStringList({"MODELO", "1:1 (m)", "SIRGAS 2000 / UTM 23S"})
                             : QStringList({"SIRGAS 2000 / UTM 23S"}));
  // Back to a wide window, everything comes back.
  w->resize(1920, 950);
  QTRY_COMPARE(w->pergunteBarra->text(), QStringLiteral("?  Pergunte ao Marvendo…  (F1)"));
  QTRY_COMPARE(bar->findChildren<QLabel*>(QStringLiteral("statusCell")).first()->isVisible(), true);
}

void TstStatusBar::togglesWithoutDrawing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  for (QMdiSubWindow* s : WindowTest::drawings(*w)) s->close();
  QTRY_VERIFY(!w->canvas());
  int before = int(WindowTest::history(*w).size());
  // A click works without a drawing; F3 does nothing.
  QTest::mouseClick(w->snapToggle, Qt::LeftButton);
  QVERIFY(w->snapToggle->isChecked());
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{QStringLiteral("Aderência: ligada")});
  before = int(WindowTest::history(*w).size());
  QTest::keyClick(w->commandLine, Qt::Key_F3);
  QVERIFY(w->snapToggle->isChecked());
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  // F5 flips without a drawing, and the next drawing starts in the buttons' states.
  QTest::keyClick(w->commandLine, Qt::Key_F5);
  QVERIFY(w->distanceToggle->isChecked());
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{
               QStringLiteral("Distância (F5): ligada — na polilinha, digite a metragem e Enter")});
  w->newDrawing();
  QVERIFY(w->canvas()->showSegmentLength);
  QVERIFY(w->canvas()->snapEnabled);
}

void TstStatusBar::togglesFollowTheButtons() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* first = w->canvas();
  const int before = int(WindowTest::history(*w).size());
  QTest::keyClick(w->commandLine, Qt::Key_F8);
  QTest::keyClick(w->commandLine, Qt::Key_F6);
  QTest::keyClick(w->commandLine, Qt::Key_F7);
  QTest::keyClick(w->commandLine, Qt::Key_F4);
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({"Ortho: ligado", "NEA (ponto mais próximo): ligado",
                        "PERP (perpendicular): ligado", "Aderência ampla: ligada"}));
  QVERIFY(first->ortho && first->nearestSnap && first->perpendicularSnap && first->wideSnap);
  QVERIFY(w->commandLine->hasFocus());
  // A drawing whose flag disagrees is set to the button, never flipped away from it.
  w->newDrawing();
  CadCanvas* second = w->canvas();
  QVERIFY(second->ortho && second->nearestSnap && second->perpendicularSnap && second->wideSnap);
  second->ortho = false;
  QTest::mouseClick(w->orthoToggle, Qt::LeftButton);
  QVERIFY(!w->orthoToggle->isChecked());
  QVERIFY(!second->ortho);
  QTest::mouseClick(w->orthoToggle, Qt::LeftButton);
  QVERIFY(second->ortho);
  // Switching back gives the first drawing the buttons' states.
  w->orthoToggle->click();
  w->documentArea->setActiveSubWindow(w->subWindowFor(first));
  QTRY_COMPARE(w->canvas(), first);
  QVERIFY(!first->ortho);
}

void TstStatusBar::distanceFocus() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->canvas()->toolMode = 1;  // a polyline being drawn
  QTest::keyClick(w->commandLine, Qt::Key_F5);
  QTRY_VERIFY(w->canvas()->hasFocus());
  QVERIFY(w->canvas()->showSegmentLength);
  w->canvas()->toolMode = 0;
  QTest::keyClick(w->canvas(), Qt::Key_F5);
  QTRY_VERIFY(w->commandLine->hasFocus());
  QVERIFY(!w->canvas()->showSegmentLength);
}

void TstStatusBar::aciColors_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("colour");
  const char* base[] = {"#ff0000", "#ffff00", "#00ff00", "#00ffff", "#0000ff",
                        "#ff00ff", "#ffffff", "#808080", "#c0c0c0"};
  for (int i = 1; i <= 9; ++i) QTest::addRow("%d", i) << i << QString::fromLatin1(base[i - 1]);
  QTest::newRow("10") << 10 << "#ff0000";
  QTest::newRow("11") << 11 << "#ff6464";
  QTest::newRow("12") << 12 << "#d50000";
  QTest::newRow("20") << 20 << "#ff4000";
  QTest::newRow("150") << 150 << "#0080ff";
  for (int i = 250; i <= 255; ++i) QTest::addRow("%d", i) << i << aciColor(i - 240).name();
  QTest::newRow("255") << 255 << "#ab4343";
}

void TstStatusBar::aciColors() {
  QFETCH(int, index);
  QFETCH(QString, colour);
  QCOMPARE(aciColor(index).name(), colour);
  QCOMPARE(aciColor(index).alpha(), 255);
}

void TstStatusBar::displayNames() {
  QCOMPARE(colorDisplayName(QColor(0xffffff)), QStringLiteral("Branco/Preto"));
  QCOMPARE(colorDisplayName(QColor(0xd7, 0xdd, 0xe5)), QStringLiteral("Branco/Preto"));
  QCOMPARE(colorDisplayName(QColor(255, 255, 255, 128)), QStringLiteral("#FFFFFF"));
  QCOMPARE(colorDisplayName(QColor(0xff, 0x80, 0x00)), QStringLiteral("#FF8000"));
  QCOMPARE(colorDisplayName(QColor()), QStringLiteral("#000000"));
  QCOMPARE(kWhiteBlackColor, QColor(0xffffff));
}

void TstStatusBar::pickerRecentRows_data() {
  QTest::addColumn<int>("recent");
  QTest::newRow("none") << 0;
  QTest::newRow("three") << 3;
  QTest::newRow("twelve") << 12;
}

void TstStatusBar::pickerRecentRows() {
  QFETCH(int, recent);
  QWidget parent;
  QList<QColor> colours;
  for (int i = 0; i < recent; ++i) colours << aciColor(10 + 2 * i);
  std::unique_ptr<QMenu> menu(buildColorPickerMenu(&parent, Qt::red, colours, {}));
  QStringList headings;
  for (QLabel* l : menu->findChildren<QLabel*>(QStringLiteral("colorPickerHeading")))
    headings << l->text();
  QCOMPARE(headings,
           recent ? QStringList({"INDEX COLORS", "RECENT COLORS"}) : QStringList{"INDEX COLORS"});
  int swatches = 0;
  for (QToolButton* b : menu->findChildren<QToolButton*>())
    if (b->size() == QSize(14, 14) || b->maximumSize() == QSize(14, 14)) ++swatches;
  QCOMPARE(swatches, 60 + 9 + recent);
  // An entry used with no callback reports nothing and does not throw.
  menu->findChildren<QToolButton*>().first()->click();
}

void TstStatusBar::pickerReports() {
  QWidget parent;
  QList<QPair<QColor, QString>> got;
  auto pick = [&got](const QColor& c, const QString& n) { got.append({c, n}); };
  QMenu* menu = buildColorPickerMenu(&parent, Qt::red, {QColor(0xd7, 0xdd, 0xe5)}, pick);
  QPointer<QMenu> guard(menu);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(QPoint(0, 0));
  QToolButton* whiteBlack = nullptr;
  QToolButton* seventh = nullptr;
  QToolButton* recent = nullptr;
  int swatch = 0;
  for (QToolButton* b : menu->findChildren<QToolButton*>()) {
    if (b->text().startsWith(QStringLiteral("Branco/Preto"))) whiteBlack = b;
    if (b->text().isEmpty()) {
      ++swatch;
      if (swatch == 60 + 7) seventh = b;
      if (swatch == 60 + 9 + 1) recent = b;
    }
  }
  QVERIFY(whiteBlack && seventh && recent);
  seventh->click();
  recent->click();
  whiteBlack->click();
  QCOMPARE(got.size(), 3);
  QCOMPARE(got[0].first, QColor(0xffffff));
  QCOMPARE(got[0].second, QStringLiteral("Branco/Preto"));
  QCOMPARE(got[1].second, QStringLiteral("Branco/Preto"));
  QCOMPARE(got[2].second, QStringLiteral("Branco/Preto"));
  QTRY_VERIFY(!guard);
}

void TstStatusBar::ctrlT() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QApplication::clipboard()->clear();
  int before = int(WindowTest::history(*w).size());
  w->commandLine->setText(QStringLiteral("ab"));
  QTest::keyClick(w->commandLine, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  QVERIFY(QApplication::clipboard()->image().isNull());
  QTest::keyClick(w->commandLine, Qt::Key_T, Qt::ControlModifier);
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{
               QStringLiteral("Ctrl+T — mesa de desenho copiada para a área de transferência.")});
  QCOMPARE(QApplication::clipboard()->image(), w->canvas()->grab().toImage());
  QCOMPARE(w->commandLine->text(), QStringLiteral("ab"));  // the key did not reach the line
}

void TstStatusBar::maximiseAndLoneFloor() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QMdiSubWindow* sub = WindowTest::drawings(*w).first();
  sub->showMaximized();
  QTRY_VERIFY(!sub->isMaximized());
  QCOMPARE(sub->geometry(), QRect(QPoint(0, 0), w->documentArea->viewport()->size()));
  w->documentArea->setFixedSize(300, 200);
  QTRY_VERIFY(w->documentArea->viewport()->height() <= 200);
  QTRY_COMPARE(sub->size(), QSize(400, 300));
}

void TstStatusBar::escapeCancelsEraseOnce() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->apagarAguardando = true;
  const int before = int(WindowTest::history(*w).size());
  QTest::keyClick(w->canvas(), Qt::Key_Escape);
  QTest::keyClick(w->canvas(), Qt::Key_Escape);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{QStringLiteral("E — cancelado")});
}

QTEST_MAIN(TstStatusBar)
#include "tst_statusbar.moc"
