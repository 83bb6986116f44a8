/*
 * Builds the strip that stands in for a sub-window's title bar, paints it for the active or
 * inactive state in a light or dark theme, and turns clicks and drags into changes of the
 * sub-window. The window it acts on is a plain pointer set from outside, so handlers test it when
 * they run. The maximise button and a double click share one fill toggle with its saved geometry.
 * A drag lives from left press to release, measured from the positions stored at the press.
 */
#include "mainwindow/SubTitleBar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QToolButton>

#include "mainwindow/IconSet.h"

namespace {

// The fixed 28 by 22 size equals the limits in the style sheets below; change them together.
// Without a focus policy, a click leaves keyboard focus where it was.
QToolButton* makeBarButton(QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setFixedSize(28, 22);
  b->setIconSize(QSize(13, 13));
  b->setCursor(Qt::ArrowCursor);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Null both for a null window and for one that sits in no document area, so callers need a single
// test.
QMdiArea* areaOf(QMdiSubWindow* w) {
  return w ? w->mdiArea() : nullptr;
}

}  // namespace

SubTitleBar::SubTitleBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(26);
  setAutoFillBackground(true);
  setCursor(Qt::ArrowCursor);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(8, 0, 4, 0);
  lay->setSpacing(4);
  iconLabel = new QLabel(this);
  iconLabel->setFixedSize(14, 14);
  iconLabel->setScaledContents(true);
  iconLabel->setStyleSheet(QStringLiteral("background:transparent;"));
  titleLabel = new QLabel(this);
  titleLabel->setStyleSheet(QStringLiteral("background:transparent;"));
  // Drawing and file names are outside text: never markup.
  titleLabel->setTextFormat(Qt::PlainText);
  splitButton = makeBarButton(this);
  minimizeButton = makeBarButton(this);
  maximizeButton = makeBarButton(this);
  closeButton = makeBarButton(this);
  // Nothing in this class shows the button again; the code that offers splitting has to do so.
  splitButton->hide();
  splitButton->setToolTip(QStringLiteral("Dividir Tela"));
  lay->addWidget(iconLabel);
  // The title takes the stretch, which keeps the buttons at the right edge whatever the text's
  // length.
  lay->addWidget(titleLabel, 1);
  lay->addSpacing(6);
  lay->addWidget(splitButton);
  lay->addWidget(minimizeButton);
  lay->addWidget(maximizeButton);
  lay->addSpacing(2);
  lay->addWidget(closeButton);

  connect(splitButton, &QToolButton::clicked, this, [this] {
    // Calling an empty std::function throws, so a bar with no split handler must ignore the click.
    if (onSplitRequested) onSplitRequested();
  });
  connect(minimizeButton, &QToolButton::clicked, this, [this] {
    if (subWindow) subWindow->showMinimized();
  });
  connect(maximizeButton, &QToolButton::clicked, this, [this] {
    if (subWindow) toggleFill();
  });
  connect(closeButton, &QToolButton::clicked, this, [this] {
    // close() sends a close event that the sub-window may refuse, so the bar must not assume the
    // window is gone.
    if (subWindow) subWindow->close();
  });
}

SubTitleBar::~SubTitleBar() = default;

void SubTitleBar::setTitle(const QString& title) {
  titleLabel->setText(title);
}

void SubTitleBar::setIcon(const QIcon& ic) {
  iconLabel->setPixmap(ic.pixmap(QSize(14, 14), QIcon::Normal, QIcon::Off));
}

namespace {
// The bar's sheets of one look (theme and active or not), built once.
struct BarLook {
  QString bar, title, plain;
  QColor text;
};
const BarLook& barLook(bool active, bool dark) {
  static const auto make = [](bool a, bool d) {
    const char* bg = d ? (a ? "#3a4046" : "#20242a") : (a ? "#9e9e9e" : "#b0b0b0");
    const char* fg = d ? (a ? "#d7dde3" : "#7d838b") : (a ? "#24282c" : "#7a7f85");
    // %1 and %2 are the opacity of a white veil for hover and press: 28 and 42 on the dark theme,
    // 50 and 70 on the light one.
    const QString veil = QStringLiteral(
        "QToolButton{background:transparent;border:0;border-radius:5px;padding:0;min-width:28px;"
        "min-height:22px;max-width:28px;max-height:22px;}QToolButton:hover{background:rgba(255,255,"
        "255,%1);}QToolButton:pressed{background:rgba(255,255,255,%2);}");
    return BarLook{
        QStringLiteral("background:%1;").arg(QLatin1String(bg)),
        QStringLiteral("background:transparent;color:%1;font-size:11px;").arg(QLatin1String(fg)),
        veil.arg(d ? QStringLiteral("28") : QStringLiteral("50"),
                 d ? QStringLiteral("42") : QStringLiteral("70")),
        QColor(QLatin1String(fg))};
  };
  // The order must match the index below: dark adds 2 and active adds 1, so active on dark is
  // entry 3. Being static, the entries outlive the call and can be returned by reference.
  static const BarLook looks[4] = {make(false, false), make(true, false), make(false, true),
                                   make(true, true)};
  return looks[(dark ? 2 : 0) + (active ? 1 : 0)];
}

// Parsing a sheet again polishes the widget: one whose text is already the look's keeps it.
void setSheet(QWidget* w, const QString& sheet) {
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}
}  // namespace

// The constructor gives the buttons no icons, so this must run once before they show any, and
// again whenever the active state or theme changes.
void SubTitleBar::setActiveAppearance(bool active, bool dark) {
  const BarLook& look = barLook(active, dark);
  setSheet(this, look.bar);
  setSheet(titleLabel, look.title);
  minimizeButton->setIcon(icon(QStringLiteral("winminimize"), look.text));
  maximizeButton->setIcon(icon(QStringLiteral("winmaximize"), look.text));
  closeButton->setIcon(icon(QStringLiteral("winclose"), look.text));
  splitButton->setIcon(icon(QStringLiteral("splitscreen"), look.text));
  setSheet(minimizeButton, look.plain);
  setSheet(maximizeButton, look.plain);
  setSheet(splitButton, look.plain);
  static const QString close = QStringLiteral(
      "QToolButton{background:transparent;border:0;border-radius:5px;padding:0;min-width:28px;"
      "min-height:22px;max-width:28px;max-height:22px;}QToolButton:hover{background:#e5484d;}"
      "QToolButton:pressed{background:#c53a3e;}");
  // The close button's sheet is the same in all looks, so after the first call this compares equal
  // and does nothing.
  setSheet(closeButton, close);
}

void SubTitleBar::toggleFill() {
  QMdiArea* area = areaOf(subWindow);
  // Leaving before `filled` changes keeps the flag true to what was done to the window.
  if (!area) return;
  if (filled) {
    subWindow->setGeometry(savedGeometry);
    filled = false;
  } else {
    // Saved before the resize, or the old place would be lost: a window at (100, 80) sized 600 by
    // 400 fills the viewport from (0, 0) and returns to exactly that rectangle on the next toggle.
    savedGeometry = subWindow->geometry();
    subWindow->setGeometry(0, 0, area->viewport()->width(), area->viewport()->height());
    filled = true;
  }
}

void SubTitleBar::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !subWindow) return QWidget::mousePressEvent(e);
  dragging = true;
  // Global coordinates are needed because the bar moves with its window; local ones would shift
  // under the pointer during the drag.
  pressPos = e->globalPosition().toPoint();
  pressGeometry = subWindow->geometry();
  if (QMdiArea* area = areaOf(subWindow)) area->setActiveSubWindow(subWindow);
}

void SubTitleBar::mouseReleaseEvent(QMouseEvent* e) {
  // Cleared for any button, so releasing another one during a left drag ends it too.
  dragging = false;
  QWidget::mouseReleaseEvent(e);
}

void SubTitleBar::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !subWindow) return QWidget::mouseDoubleClickEvent(e);
  // The base handler would call mousePressEvent; skipping it leaves `dragging` false, so moving
  // during the second click does not drag the window just toggled.
  toggleFill();
}

void SubTitleBar::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging || !subWindow) return QWidget::mouseMoveEvent(e);
  // Measured from the press rather than the last move, so errors do not add up: window at (100,
  // 80), press at (500, 300), pointer at (530, 290) puts it at (130, 70).
  const QPoint d = e->globalPosition().toPoint() - pressPos;
  subWindow->move(pressGeometry.topLeft() + d);
}
