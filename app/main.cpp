// Marvendo's start-up: one running copy per user (later starts hand their file to it), the
// splash while the main window is built, Qt's Portuguese texts, the log, the theme, dialog
// fitting, the window and the drawing named on the command line.
#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QLocalServer>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QSplashScreen>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "app/SingleInstance.h"
#include "app/WindowFit.h"
#include "base/AppTheme.h"
#include "base/CrashLog.h"
#include "base/DisplayCheck.h"
#include "base/EnterSaves.h"
#include "base/MdiTitleBarStyle.h"
#include "base/QtPortugues.h"
#include "base/SettingsFile.h"
#include "base/WheelScrollsArea.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {

QPainterPath roundedFrame(const QSize& size, double radius) {
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
  return path;
}

}  // namespace

// Runs in a fixed order: display check, application object, hand-over to a running copy, splash,
// theme, main window, then serving of later starts. A successful hand-over returns 0 before any
// window exists.
int main(int argc, char** argv) {
  Q_INIT_RESOURCE(marvendo_app);
  // Without a display Qt aborts with a core dump; say what to do instead.
  if (!DisplayCheck::displayAvailable()) {
    std::fprintf(stderr, "%s\n", DisplayCheck::missingDisplayMessage());
    std::fflush(stderr);
    return 2;
  }
  // Qt takes this policy into account only when it is set before the application object is
  // constructed.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Marvendo"));
  QApplication::setApplicationVersion(QStringLiteral("1.0"));
  QApplication::setStyle(createMdiTitleBarStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 9));

  // May be empty; handOver and listen then both return false and the program starts normally
  // without serving others.
  const QString serverName = SingleInstance::serverName();
  const QStringList args = QApplication::arguments();
  const bool independent = args.contains(QStringLiteral("--nova-instancia"));
  // Resolved here because the running copy may have another working directory: "b/../c.txt"
  // started from /tmp is sent as /tmp/c.txt. Options such as --nova-instancia are skipped by their
  // leading "-".
  const QString path = SingleInstance::commandLinePath(args, QDir::currentPath());

  // Declared before the window so that it outlives SingleInstanceServer, a child of the window
  // that holds a reference to it.
  PeerCheckedServer server;
  bool serving = false;
  if (!independent) {
    // Connecting comes first; only when no copy answers does this one try to take the name. Starts
    // that connect from then on wait as pending connections until serveNow runs.
    if (SingleInstance::handOver(serverName, SingleInstance::startMessage(path))) return 0;
    serving = SingleInstance::listen(server, serverName);
  }

  const QImage picture(QStringLiteral(":/splash/splash.png"));
  QPixmap rounded(picture.size());
  rounded.fill(Qt::transparent);
  // The corner radius is 7% of the width, so a picture 600 wide gets 42.
  const QPainterPath frame = roundedFrame(picture.size(), picture.width() * 0.07);
  {
    // The block ends the painter before the pixmap is passed on to the splash.
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipPath(frame);
    p.drawImage(0, 0, picture);
  }
  auto* splash = new QSplashScreen(rounded);
  splash->setAttribute(Qt::WA_TranslucentBackground);
  splash->setMask(QRegion(frame.toFillPolygon(QTransform()).toPolygon(), Qt::OddEvenFill));
  splash->show();
  // The event loop is not running yet, so the splash is painted only if events are processed by
  // hand.
  QApplication::processEvents();
  QElapsedTimer shown;
  shown.start();

  QtPortugues::instalar();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/marvendo.png")));

  CrashLog::init();
  if (independent)
    CrashLog::log(QStringLiteral("Cópia independente (--nova-instancia): não atende outras."));
  else if (!serving)
    CrashLog::log(QStringLiteral("Outra cópia ocupa o canal de abertura; esta não o atende."));
  const SettingsFile::Settings settings;
  // A missing key counts as dark, as does any value other than "classic".
  const bool dark =
      settings.value(QStringLiteral("Aparencia/tema"), QStringLiteral("dark")).toString() !=
      QLatin1String("classic");
  app.setStyleSheet(buildApplicationStyleSheet(dark));
  applyApplicationTheme(
      settings.value(QStringLiteral("Aparencia/tema"), QStringLiteral("dark")).toString() !=
      QLatin1String("classic"));

  MainWindow::deferInitialShow = true;
  // The application-wide filters go in before the window is built, so they already see what its
  // constructor shows.
  WindowFit::install();
  EnterSaves::installAppWide();
  WheelScrollsArea::installAppWide();
  auto window = std::make_unique<MainWindow>();

  // Keeps the splash up for about three seconds counted from its showing: a window built in 1.2 s
  // leaves some 1.8 s to wait, one built in four seconds none.
  while (shown.elapsed() <= 2999) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }

  window->showMaximized();
  window->raise();
  window->activateWindow();
  // The modules, shortly after the window is first seen; then the saved bar layout.
  QTimer::singleShot(800, window.get(), [w = window.get()] { w->moduleStartup(); });
  splash->finish(window.get());
  splash->close();
  delete splash;
  splash = nullptr;
  QApplication::processEvents();

  if (qEnvironmentVariableIsSet("MARVENDO_STARTUP_SELFTEST")) {
    // Prints the visible splash count and the window's visibility after one second, then ends the
    // event loop with code 0.
    QTimer::singleShot(1000, &app, [&window] {
      int splashes = 0;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QSplashScreen*>(w) && w->isVisible()) ++splashes;
      std::printf("splash_visivel=%d janela_visivel=%d\n", splashes,
                  window && window->isVisible() ? 1 : 0);
      std::fflush(stdout);
      QApplication::exit(0);
    });
  }

  if (!path.isEmpty()) window->openPathAsDrawing(path);

  // Hand-overs: the window comes forward at once; files wait while a dialog holds it.
  MainWindow* w = window.get();
  // Busy is asked again before each file, so a modal dialog opened by one file holds back the
  // next. As a child of the window, the queue cannot outlive the pointer its callbacks hold.
  auto* queue = new HandOverQueue(
      [w] {
        if (w->isMinimized()) w->showNormal();
        w->raise();
        w->activateWindow();
      },
      [w](const QString& file) { w->openPathAsDrawing(file); },
      [] { return QApplication::activeModalWidget() != nullptr || dialogOverCanvasOpen(); }, w);
  auto* served =
      new SingleInstanceServer(server, w, [queue](const QString& line) { queue->handle(line); });
  // Collects the connections that arrived while the window was being built, for which
  // newConnection was emitted before anyone was connected to it.
  served->serveNow();

  const int code = app.exec();
  // Destroys the window, and with it the queue and the serving object, while the application and
  // the local server still exist.
  window.reset();
  return code;
}
