// Construction and destruction of the main window, the layout of bars and docks (kept,
// restored, reset, and the context menu that lists them), resizing, the state-base
// progress line and the drawing access of plug-in modules.
#include "mainwindow/MainWindow.h"

#include "base/MrvdFile.h"

#include <QApplication>
#include <QDockWidget>
#include <QLocale>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QResizeEvent>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/CrashLog.h"
#include "base/EnterSaves.h"
#include "base/SettingsFile.h"
#include "base/WheelScrollsArea.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/CursorPosition.h"
#include "mainwindow/FloatingBars.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/Themes.h"
#include "mainwindow/modules/DesenhoHost.h"
#include "sigef/SigefStateBase.h"

bool MainWindow::deferInitialShow = false;

namespace {
constexpr int kBarStateVersion = 1;
}  // namespace

MainWindow::MainWindow() : QMainWindow(nullptr) {
  QString blockError;
  if (!CadCanvas::loadBlocksFromDisk(&blockError) && !blockError.isEmpty())
    CrashLog::log(QStringLiteral("Biblioteca de blocos não lida: ") + blockError);
  setWindowTitle(AppInfo::nomeVersao());
  // A settings write nobody asked for (Qt's own, from the event loop) that fails is said
  // once in the history.
  SettingsFile::setTeller(this, [this](const QString& text) { appendCommand(text); });
  setMinimumSize(1100, 700);
  resize(1600, 950);
  networkManager = new QNetworkAccessManager(this);
  setAcceptDrops(true);
  // The program's rules for Enter in dialogs and the wheel in scrolled forms (also where a
  // window is made without the program's start-up, as the tests make it).
  EnterSaves::installAppWide();
  WheelScrollsArea::installAppWide();

  // Guarded: the downloads may outlive the window.
  QPointer<MainWindow> self(this);
  SigefStateBase::setListener([self](const SigefStateBase::Progress& p) {
    if (!self) return;
    if (!p.message.isEmpty()) self->appendCommand(p.message);
    if (p.finished) {
      if (p.message.isEmpty())
        self->statusBar()->clearMessage();
      else
        self->statusBar()->showMessage(p.message, 8000);
      return;
    }
    if (p.total > 0) {
      const QLocale br(QLocale::Portuguese, QLocale::Brazil);
      // A service that sends more than it announced (parcels added while the download runs)
      // must not read "25.500 de 25.000".
      const QString text =
          p.received > p.total
              ? QStringLiteral("Base do SIGEF de %1: %2 parcelas (o INCRA anunciou %3)")
              : QStringLiteral("Base do SIGEF de %1: %2 de %3 parcelas");
      self->statusBar()->showMessage(text.arg(p.uf, br.toString(p.received), br.toString(p.total)),
                                     4000);
    }
  });

  buildMenus();
  buildToolbars();
  iconesNosMenus();
  buildLayersDock();
  buildWorkspace();
  buildCommandArea();
  buildStatusBar();
  applyNativeTitleBarColor(nullptr);
  defaultBarState = saveState(kBarStateVersion);
  for (QToolBar* bar : findChildren<QToolBar*>()) initialToolbarNames << bar->objectName();
  // The saved layout is restored by the module start-up step, so that module toolbars take
  // their saved places too.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { saveBarsLayout(); });

  const QString theme = MrvdFile::settings()
                            ->value(QStringLiteral("Aparencia/tema"), QStringLiteral("dark"))
                            .toString();
  if (theme == QLatin1String("classic"))
    applyDarkTheme(false);
  else
    applyApplicationTheme(darkTheme);
  const bool iconStyle = gIconColors;
  applyStoredViewAppearance();
  if (gIconColors != iconStyle) refreshToolbarIconColors();

  qApp->installEventFilter(this);
  if (!deferInitialShow) showMaximized();
  QTimer::singleShot(0, this, [this] { newDrawing(); });
  connect(qApp, &QCoreApplication::aboutToQuit, this, [] {
    CrashLog::log(QStringLiteral(
        "Sessão encerrada normalmente (o programa fechou pelo caminho esperado, não travou)."));
  });
}

MainWindow::~MainWindow() {
  // Nothing a module registered may be called once the window goes.
  esquecerRegistrosDeModulos();
  if (qApp) {
    qApp->removeEventFilter(this);
    QObject::disconnect(qApp, nullptr, this, nullptr);
  }
  // Children emit focus, activation and timer signals while they go: none may reach a
  // lambda of the half-destroyed window.
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
}

void MainWindow::saveBarsLayout() {
  if (!isVisible()) return;
  QSettings& s = *MrvdFile::settings();
  s.setValue(QStringLiteral("Janela/barrasFlutuantes"), saveState(kBarStateVersion));
}

void MainWindow::restoreBarsLayout() {
  const QByteArray stored =
      MrvdFile::settings()->value(QStringLiteral("Janela/barrasFlutuantes")).toByteArray();
  if (stored.isEmpty()) return;
  restoreState(stored, kBarStateVersion);
  for (QToolBar* bar : findChildren<QToolBar*>())
    if (!bar->isFloatable() && !bar->isMovable()) bar->show();
  layersDockModoAplicado = false;
  applyLayersDockMode();
}

void MainWindow::resetBarsLayout() {
  restoreState(defaultBarState, kBarStateVersion);
  for (QToolBar* bar : findChildren<QToolBar*>()) {
    if (!bar->isFloatable()) continue;
    if (!initialToolbarNames.contains(bar->objectName())) {
      removeToolBar(bar);
      addToolBar(Qt::TopToolBarArea, bar);
    }
    bar->show();
  }
  layersDockModoAplicado = false;
  applyLayersDockMode();
  saveBarsLayout();
}

QMenu* MainWindow::createPopupMenu() {
  auto* menu = new QMenu(this);
  menu->addAction(QStringLiteral("Menus flutuantes"))->setEnabled(false);
  for (QToolBar* bar : findChildren<QToolBar*>()) {
    if (bar->isFloatable()) menu->addAction(floatingBarToggle(bar));
  }
  if (layersDock && layersDock->toggleViewAction()->isVisible()) {
    menu->addSeparator();
    QAction* toggle = layersDock->toggleViewAction();
    toggle->setText(QStringLiteral("Painel Camadas"));
    menu->addAction(toggle);
  }
  menu->addSeparator();
  connect(menu->addAction(QStringLiteral("Restaurar posição padrão")), &QAction::triggered, this,
          [this] { resetBarsLayout(); });
  return menu;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  keepQuestionBoxInside();
  // The question button's long text only where the cursor's position stays whole beside it.
  fitStatusBarToCursorPosition(*this);
}

DesenhoHost* MainWindow::desenhoForTesting() {
  static std::unique_ptr<DesenhoHost> host;
  if (!host) host = std::make_unique<DesenhoHost>();
  CadCanvas* c = canvas();
  host->bind(this, c);
  return c ? host.get() : nullptr;
}
