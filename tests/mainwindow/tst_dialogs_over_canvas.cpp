// Tool dialogs over the drawing: the drawing still zooms, pans and follows the cursor,
// everything else of the main window rests, and the dialog's own popups and boxes work.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include "mainwindow/DialogsOverCanvas.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// Counts what reaches a widget after the application filters.
class Spy : public QObject {
 public:
  QList<QEvent::Type> seen;
  bool eventFilter(QObject*, QEvent* e) override {
    // Only input events are recorded. Paint, timer or focus events would make the list differ from
    // run to run.
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        seen << e->type();
        break;
      default:
        break;
    }
    // Returning false lets the event go on to the canvas, so it still zooms and pans while being
    // watched.
    return false;
  }
};

// A small dialog with the two parts the tests need: a combo box, whose list opens in a popup of
// its own, and a line edit to type into.
struct ToolDialog : QDialog {
  QComboBox* combo;
  QLineEdit* edit;
  explicit ToolDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ferramenta"));
    auto* lay = new QVBoxLayout(this);
    combo = new QComboBox(this);
    combo->addItems({QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("três")});
    edit = new QLineEdit(this);
    lay->addWidget(combo);
    lay->addWidget(edit);
  }
};

// held is the button state after the event: a press includes its own button, a release no longer
// does, and a move passes NoButton as b.
void mouse(QWidget* w, QEvent::Type t, Qt::MouseButton b, Qt::MouseButtons held,
           QPoint at = QPoint(50, 50)) {
  WindowTest::sendMouse(w, t, at, b, held);
}

void wheel(QWidget* w) {
  const QPointF at(60, 60);
  // An angle delta of 120 is one notch of an ordinary wheel.
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  // sendEvent returns after the event is handled, so the caller can compare the zoom on the next
  // line.
  QApplication::sendEvent(w, &e);
}
}  // namespace

class TstDialogsOverCanvas : public QObject {
  Q_OBJECT
 private slots:
  void drawingZoomsAndPansButRests();
  void dialogsOwnPopupsAndBoxesWork();
  void topDialogOnlyAndRelease();
  void execResults();
};

void TstDialogsOverCanvas::drawingZoomsAndPansButRests() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  Spy spy;
  c->installEventFilter(&spy);
  // Declared after the window so that it is destroyed first. Otherwise the window would delete its
  // child dialog, which lives on the stack.
  ToolDialog dlg(w.get());
  showOverCanvas(&dlg);
  QVERIFY(dlg.isVisible());
  // Modality would make Qt itself withhold input from the canvas, wheel and middle button
  // included.
  QVERIFY(!dlg.isModal());

  const double scale = c->viewScale;
  wheel(c);
  QVERIFY(c->viewScale != scale);  // zoomed
  mouse(c, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  mouse(c, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
  mouse(c, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, QPoint(80, 70));
  mouse(c, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton);
  QCOMPARE(spy.seen,
           (QList<QEvent::Type>{QEvent::Wheel, QEvent::MouseMove, QEvent::MouseButtonPress,
                                QEvent::MouseMove, QEvent::MouseButtonRelease}));
  spy.seen.clear();
  // The left and right buttons and the keys must be stopped before they reach the canvas, so the
  // spy stays empty.
  mouse(c, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  mouse(c, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  mouse(c, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
  QTest::keyClick(c, Qt::Key_A);
  QCOMPARE(spy.seen, QList<QEvent::Type>());
  // Typing in the command line and closing the window or a drawing do nothing.
  QTest::keyClicks(w->commandLine, QStringLiteral("pl"));
  QCOMPARE(w->commandLine->text(), QString());
  // The close request is refused while the dialog is up: the window stays visible and the drawing
  // below stays in the list.
  w->close();
  QVERIFY(w->isVisible());
  WindowTest::drawings(*w).first()->close();
  QCOMPARE(WindowTest::drawings(*w).size(), 1);
  // After the pan the dialog is in front again.
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&dlg));

  dlg.reject();
  // The filter is gone: everything reacts again.
  QTest::keyClicks(w->commandLine, QStringLiteral("pl"));
  QCOMPARE(w->commandLine->text(), QStringLiteral("pl"));
  mouse(c, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  QCOMPARE(spy.seen, QList<QEvent::Type>{QEvent::MouseButtonPress});
}

void TstDialogsOverCanvas::dialogsOwnPopupsAndBoxesWork() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  ToolDialog dlg(w.get());
  showOverCanvas(&dlg);
  dlg.combo->showPopup();
  QTRY_VERIFY(dlg.combo->view()->isVisible());
  // The list starts on index 0, so one Down and Return select index 1, "dois".
  QTest::keyClick(dlg.combo->view(), Qt::Key_Down);
  QTest::keyClick(dlg.combo->view(), Qt::Key_Return);
  QTRY_VERIFY(!dlg.combo->view()->isVisible());
  QCOMPARE(dlg.combo->currentIndex(), 1);
  QTest::keyClicks(dlg.edit, QStringLiteral("abc"));
  QCOMPARE(dlg.edit->text(), QStringLiteral("abc"));
  // A modal box opened from the dialog takes clicks.
  QMessageBox box(QMessageBox::Question, QStringLiteral("Pergunta"), QStringLiteral("Continuar?"),
                  QMessageBox::Ok | QMessageBox::Cancel, &dlg);
  // open() returns at once, unlike exec(), so the test can go on to press the button.
  box.open();
  QTRY_VERIFY(box.isVisible());
  QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
  QTRY_VERIFY(!box.isVisible());
  QCOMPARE(box.standardButton(box.clickedButton()), QMessageBox::Ok);
}

void TstDialogsOverCanvas::topDialogOnlyAndRelease() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  ToolDialog first(w.get());
  showOverCanvas(&first);
  // Allocated on the heap so it can be deleted mid-test without being accepted or rejected.
  auto* second = new ToolDialog(w.get());
  showOverCanvas(second);
  // Just the topmost dialog takes input, so keys sent to the first one are dropped until the
  // second is gone.
  QTest::keyClicks(first.edit, QStringLiteral("x"));
  QCOMPARE(first.edit->text(), QString());
  QTest::keyClicks(second->edit, QStringLiteral("y"));
  QCOMPARE(second->edit->text(), QStringLiteral("y"));
  // Deleting the second without finishing unregisters it.
  delete second;
  QTest::keyClicks(first.edit, QStringLiteral("x"));
  QCOMPARE(first.edit->text(), QStringLiteral("x"));
  first.accept();
  QTest::keyClicks(w->commandLine, QStringLiteral("z"));
  QCOMPARE(w->commandLine->text(), QStringLiteral("z"));
}

void TstDialogsOverCanvas::execResults() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  ToolDialog dlg(w.get());
  // The timer fires inside the event loop that execOverCanvas runs. Closing the dialog counts as
  // Rejected.
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.close(); });
  QCOMPARE(execOverCanvas(dlg), int(QDialog::Rejected));
  // The same dialog object can be run a second time, and the value given to done() comes back
  // unchanged.
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.done(5); });
  QCOMPARE(execOverCanvas(dlg), 5);
  QVERIFY(!dlg.isModal());
  // Typing reaches the command line again, so the run left no block on the window.
  QTest::keyClicks(w->commandLine, QStringLiteral("ok"));
  QCOMPARE(w->commandLine->text(), QStringLiteral("ok"));
}

QTEST_MAIN(TstDialogsOverCanvas)
#include "tst_dialogs_over_canvas.moc"
