// The document tabs at the top of the command area: one per sub-window in creation
// order, the modified mark, the file in the tooltip, and a close button per tab.
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"

// Keeps a tab bar in step with the MDI area's sub-windows. A refresh compares the window pointer
// kept in each tab's data with the sub-windows in creation order: a full match updates labels,
// tooltips and button colours in place, while a mismatch rebuilds the bar. That pointer is the
// link from a tab back to its window, followed again when a tab is clicked, and this registration
// lets it travel inside a QVariant. A close button activates and closes its window, then queues
// another refresh.
Q_DECLARE_METATYPE(QMdiSubWindow*)

namespace {

// The "[*]" is Qt's placeholder for the modified mark in window titles; a tab does not interpret
// it, so it is cut out and the mark is added from the canvas's own flag. "Lote 7[*]" with unsaved
// changes becomes "Lote 7 *".
QString tabLabel(QMdiSubWindow* w) {
  QString t = w->windowTitle();
  CadCanvas* c = canvasOf(w);
  if (t.isEmpty() && c) t = c->objectName();
  t.remove(QStringLiteral("[*]"));
  if (c && c->modified) t += QStringLiteral(" *");
  // A tab takes "&" as a mnemonic: names show it literally.
  return t.replace(QLatin1String("&"), QLatin1String("&&"));
}

QString tabToolTip(QMdiSubWindow* w) {
  CadCanvas* c = canvasOf(w);
  if (c && !c->filePath.isEmpty()) return c->filePath.toHtmlEscaped();
  return QStringLiteral("Desenho ainda não salvo");
}

QPixmap crossPixmap(const QColor& color) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  {
    // The block ends the painter before the ratio is set, so the cross is drawn in raw 32 x 32
    // coordinates. With the ratio set first, the painter would work in 16 x 16 units and the
    // strokes to 22 would run off the pixmap.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    p.drawLine(QPointF(10, 10), QPointF(22, 22));
    p.drawLine(QPointF(22, 10), QPointF(10, 22));
  }
  pm.setDevicePixelRatio(2);  // 16 x 16 logical pixels
  return pm;
}

// The close button's icon and sheet of one theme, made once.
struct CloseLook {
  QIcon icon;
  QString sheet;
};
// Both themes are built on the first call, which must come after the application object exists
// because pixmaps need it. Index 0 is light and 1 is dark.
const CloseLook& closeLook(bool dark) {
  static const auto make = [](bool d) {
    CloseLook k;
    k.icon.addPixmap(crossPixmap(QColor(d ? "#8b949e" : "#6b737b")), QIcon::Normal);
    k.icon.addPixmap(crossPixmap(QColor(d ? "#ffffff" : "#202225")), QIcon::Active);
    k.sheet = QStringLiteral(
                  "QToolButton{border:0;background:transparent;border-radius:3px;"
                  "padding:0;margin:0;}QToolButton:hover{background:%1;}")
                  .arg(QLatin1String(d ? "#3a3d41" : "#c9cdd1"));
    return k;
  };
  // Pixmaps cannot outlive the application: the kept icons go with it.
  static CloseLook looks[2] = {make(false), make(true)};
  // The comma expression is the initialiser of a static, so the routine is registered once however
  // often this runs. The lambda needs no capture because looks has static storage, and without
  // captures it converts to the plain function pointer Qt expects.
  static const bool limpeza = (qAddPostRoutine([] { looks[0] = looks[1] = CloseLook(); }), true);
  Q_UNUSED(limpeza);
  return looks[dark ? 1 : 0];
}

void styleCloseButton(QToolButton* b, bool dark) {
  const CloseLook& look = closeLook(dark);
  b->setIcon(look.icon);
  b->setIconSize(QSize(16, 16));
  if (b->styleSheet() != look.sheet) b->setStyleSheet(look.sheet);
  // Records which theme the button wears; refreshDocumentTabs compares it with darkTheme and
  // restyles just the buttons that differ.
  b->setProperty("darkTheme", dark);
}

// The last rule of the sheet matches tool buttons inside the bar, the close buttons among them.
// Those keep their look because a widget's own sheet takes precedence over one inherited from its
// parent.
QString stripStyle(bool dark) {
  if (dark)
    return QStringLiteral(
        "QTabBar{background:transparent;}QTabBar::tab{background:#262626;color:#8b949e;border:1px "
        "solid #333333;border-bottom:0;border-top-left-radius:6px;border-top-right-radius:6px;"
        "padding:0 6px 0 14px;margin-left:4px;margin-top:3px;height:26px;font-family:'Segoe UI';"
        "font-size:12px;min-width:84px;}QTabBar::tab:first{margin-left:8px;}QTabBar::tab:selected{"
        "background:#181818;color:#f0f0f0;border-color:#3a3a3a;border-top:2px solid #3794ff;}"
        "QTabBar::tab:hover:!selected{background:#2e2e2e;color:#d4d4d4;}QTabBar::scroller{width:"
        "22px;}QTabBar QToolButton{background:#1f1f1f;border:0;}");
  return QStringLiteral(
      "QTabBar{background:transparent;}QTabBar::tab{background:#c6c6c6;color:#5b636b;border:1px "
      "solid #9a9a9a;border-bottom:0;border-top-left-radius:6px;border-top-right-radius:6px;"
      "padding:0 6px 0 14px;margin-left:4px;margin-top:3px;height:26px;font-family:'Segoe UI';"
      "font-size:12px;min-width:84px;}QTabBar::tab:first{margin-left:8px;}QTabBar::tab:selected{"
      "background:#ebebeb;color:#202225;border-color:#9a9a9a;border-top:2px solid #0e639c;}"
      "QTabBar::tab:hover:!selected{background:#c3c3c3;color:#202225;}QTabBar::scroller{width:"
      "22px;}QTabBar QToolButton{background:#b8b8b8;border:0;}");
}

QMdiSubWindow* tabSubWindow(QTabBar* bar, int i) {
  return bar->tabData(i).value<QMdiSubWindow*>();
}

}  // namespace

void MainWindow::refreshDocumentTabs() {
  if (!openDrawingsTabs || !documentArea) return;
  QTabBar* bar = openDrawingsTabs;
  const QList<QMdiSubWindow*> subs = documentArea->subWindowList(QMdiArea::CreationOrder);
  QMdiSubWindow* active = documentArea->activeSubWindow();
  // Counts first, then position by position, stopping at the first difference. Closing the middle
  // one of three windows gives 3 tabs against 2 windows, so the bar is rebuilt.
  bool current = bar->count() == subs.size();
  for (int i = 0; current && i < bar->count(); ++i) current = tabSubWindow(bar, i) == subs[i];
  if (current) {
    for (int i = 0; i < bar->count(); ++i) {
      QMdiSubWindow* w = subs[i];
      const QString label = tabLabel(w);
      if (bar->tabText(i) != label) bar->setTabText(i, label);
      const QString tip = tabToolTip(w);
      if (bar->tabToolTip(i) != tip) bar->setTabToolTip(i, tip);
      if (auto* b = qobject_cast<QToolButton*>(bar->tabButton(i, QTabBar::RightSide));
          b && b->property("darkTheme").toBool() != darkTheme)
        styleCloseButton(b, darkTheme);
    }
  } else {
    // Removing and adding tabs moves the current index; blocking keeps those passing changes from
    // listeners. The earlier state is put back, not simply cleared, in case the caller had already
    // blocked the bar.
    const bool wasBlocked = bar->blockSignals(true);
    while (bar->count() > 0) bar->removeTab(0);
    for (QMdiSubWindow* w : subs) {
      const int i = bar->addTab(tabLabel(w));
      bar->setTabData(i, QVariant::fromValue(w));
      bar->setTabToolTip(i, tabToolTip(w));
      auto* b = new QToolButton(bar);
      b->setObjectName(QStringLiteral("openDrawingClose"));
      b->setFixedSize(18, 18);
      b->setAutoRaise(true);
      b->setCursor(Qt::PointingHandCursor);
      b->setToolTip(QStringLiteral("Fechar este desenho"));
      b->setFocusPolicy(Qt::NoFocus);
      styleCloseButton(b, darkTheme);
      // The guarded pointer turns null when the sub-window is destroyed, so a late click finds
      // nothing to close.
      QPointer<QMdiSubWindow> target(w);
      connect(b, &QToolButton::clicked, this, [this, target] {
        if (!target || !documentArea) return;
        documentArea->setActiveSubWindow(target);
        target->close();
        // Waits for the next turn of the event loop: a rebuild removes the tab buttons, and this
        // code still runs inside the click of one of them.
        QTimer::singleShot(0, this, [this] { refreshDocumentTabs(); });
      });
      bar->setTabButton(i, QTabBar::RightSide, b);
    }
    bar->blockSignals(wasBlocked);
  }
  // With no active sub-window the index is -1 and the current tab stays as it is.
  const int at = int(subs.indexOf(active));
  if (at >= 0 && at != bar->currentIndex()) {
    const bool wasBlocked = bar->blockSignals(true);
    bar->setCurrentIndex(at);
    bar->blockSignals(wasBlocked);
  }
  const QString sheet = stripStyle(darkTheme);
  if (bar->styleSheet() != sheet) bar->setStyleSheet(sheet);
}

void MainWindow::onTabClicked(int index) {
  if (index < 0 || !documentArea || !openDrawingsTabs) return;
  QMdiSubWindow* w = tabSubWindow(openDrawingsTabs, index);
  if (!w) return;
  // Restored before activation, since a minimised sub-window can be active and still show nothing
  // but its title bar.
  if (w->isMinimized()) w->showNormal();
  documentArea->setActiveSubWindow(w);
  if (CadCanvas* c = canvasOf(w)) c->setFocus(Qt::OtherFocusReason);
}
