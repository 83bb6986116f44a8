// Marvendo's start-up: the application with its style, font and log, the theme, the main
// window, and the drawing named on the command line.
#include <QApplication>
#include <QFont>
#include <QSettings>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "app/DisplayCheck.h"
#include "base/AppTheme.h"
#include "base/CrashLog.h"
#include "base/MdiTitleBarStyle.h"
#include "mainwindow/MainWindow.h"

int main(int argc, char** argv) {
  // Without a display Qt aborts with a core dump; say what to do instead.
  if (!DisplayCheck::displayAvailable()) {
    std::fprintf(stderr, "%s\n", DisplayCheck::missingDisplayMessage());
    std::fflush(stderr);
    return 2;
  }
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Marvendo"));
  QApplication::setApplicationVersion(QStringLiteral("1.0"));
  QApplication::setStyle(createMdiTitleBarStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 9));

  QString path;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i)
    if (!args.at(i).startsWith(QLatin1Char('-'))) {
      path = args.at(i);
      break;
    }

  CrashLog::init();
  const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                           QStringLiteral("Marvendo"));
  const bool dark = settings.value(QStringLiteral("Aparencia/tema"), QStringLiteral("dark")).toString() !=
                    QLatin1String("classic");
  app.setStyleSheet(buildApplicationStyleSheet(dark));
  applyApplicationTheme(dark);

  MainWindow::deferInitialShow = true;
  auto window = std::make_unique<MainWindow>();
  window->showMaximized();
  window->raise();
  window->activateWindow();
  // Queued after the window's own first empty drawing, which the file then goes into.
  if (!path.isEmpty())
    QTimer::singleShot(0, window.get(), [w = window.get(), path] { w->openPathAsDrawing(path); });
  const int code = app.exec();
  window.reset();
  return code;
}
