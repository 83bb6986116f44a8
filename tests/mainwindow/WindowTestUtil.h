#pragma once
// The real main window for tests: shown offscreen with its first empty drawing, typed
// into through the command line as a user would.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <functional>
#include <memory>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "tests/common/TimeScale.h"

namespace WindowTest {

inline std::unique_ptr<MainWindow> makeWindow() {
  MainWindow::deferInitialShow = true;
  auto w = std::make_unique<MainWindow>();
  w->resize(1600, 950);
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get(), TimeScale::timeout(5000))) return nullptr;
  MainWindow* raw = w.get();
  if (!QTest::qWaitFor([raw] { return raw->canvas() != nullptr; }, TimeScale::timeout(5000)))
    return nullptr;
  return w;
}

// Key presses for every character, also those QTest::keyClicks cannot map (accents).
inline void keyChars(QWidget* target, const QString& text) {
  for (const QChar ch : text) {
    if (ch.unicode() < 128) {
      QTest::keyClick(target, ch.toLatin1());
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(target, &release);
    }
  }
}

// The program's settings file in the test's home.
inline QSettings settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}

// A mouse event at a point of the widget, with the buttons held after it.
inline void sendMouse(QWidget* target, QEvent::Type type, const QPoint& local,
                      Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

// Types the line into the command line and presses Enter.
inline void type(MainWindow& w, const QString& line) {
  w.commandLine->setFocus();
  w.commandLine->clear();
  keyChars(w.commandLine, line);
  QTest::keyClick(w.commandLine, Qt::Key_Return);
}

inline QStringList history(const MainWindow& w) {
  return w.commandHistory->toPlainText().split(QLatin1Char('\n'));
}

// The lines written since `before` lines were there.
inline QStringList newLines(const MainWindow& w, int before) {
  return history(w).mid(before);
}

inline QList<QMdiSubWindow*> drawings(const MainWindow& w) {
  return w.documentArea->subWindowList(QMdiArea::CreationOrder);
}

// A failed check inside an answer leaves its dialog open: close it after a while so the
// test ends with its failure instead of hanging.
inline void closeLater(QWidget* dialog) {
  QPointer<QWidget> keep(dialog);
  QTimer::singleShot(TimeScale::timeout(20000), [keep] {
    if (keep && keep->isVisible()) keep->close();
  });
}

// Runs `answer` on the next modal dialog once it shows (a zone dialog, a message box).
inline void onNextModal(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      closeLater(m);
      answer(m);
    }
  });
  timer->start();
}

// Runs `answer` on the next shown dialog with that title (dialogs over the drawing are not
// modal, so activeModalWidget does not find them).
inline void onNextDialog(const QString& title, std::function<void(QDialog*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, title, answer] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(top);
      if (d && d->isVisible() && d->windowTitle() == title) {
        timer->stop();
        timer->deleteLater();
        closeLater(d);
        answer(d);
        return;
      }
    }
  });
  timer->start();
}

// Clicks a world point once the drawing's view has settled (the window lays out its docks
// a moment after it shows).
inline void clickWorld(CadCanvas* c, const QPointF& world) {
  QPoint at = c->toScreen(world).toPoint();
  for (int i = 0; i < 50; ++i) {
    QTest::qWait(TimeScale::ms(40));
    const QPoint now = c->toScreen(world).toPoint();
    if (now == at) break;
    at = now;
  }
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
}

// The surveyor's filled drawing of the zone tests: estr1, surveyed in `zone`.
inline void fillWithSurvey(MainWindow& w, int zone, const QString& layer = QString()) {
  w.setDrawingUtmZone(zone);
  CadCanvas::SurveyPoint estr;
  estr.name = QStringLiteral("estr1");
  estr.x = 479900;
  estr.y = 8120792.809;
  if (!layer.isEmpty()) estr.layer = layer;
  w.canvas()->addSurveyPoints({estr});
}

// Answers every zone question that shows with `zone`, as a user reading the data's own
// longitude would, and keeps the title of the last one asked (where the drawing's zone
// holds, none should come).
class ZoneAnswers {
 public:
  explicit ZoneAnswers(int zone) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, zone] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(top);
        auto* combo = d && d->isVisible()
                          ? d->findChild<QComboBox*>(QStringLiteral("utmZonePicker"))
                          : nullptr;
        auto* box = combo ? d->findChild<QDialogButtonBox*>() : nullptr;
        if (!box) continue;
        asked = d->windowTitle();
        combo->setCurrentIndex(combo->findData(zone));
        box->button(QDialogButtonBox::Ok)->click();
      }
    });
    timer_.start();
  }
  void stop() { timer_.stop(); }
  QString asked;

 private:
  QTimer timer_;
};

}  // namespace WindowTest
