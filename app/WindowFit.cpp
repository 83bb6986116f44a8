/*
 * Watches Show and Resize events across the application and keeps top-level dialogs inside the
 * usable screen area. On Show a dialog is first centred, then shrunk and, if its minimum is too
 * large, its layout is moved into a scroll area. A Resize that pushes the frame off the screen
 * queues one more fit for the next event loop turn. Progress is remembered as dynamic properties
 * on each dialog, so the static methods keep no table of dialogs. Events are observed, never
 * consumed.
 */
#include "app/WindowFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include "base/MrvdMsg.h"

WindowFit* WindowFit::installed = nullptr;

// Needs the QApplication to exist, since the filter is both its child and its event filter. main
// calls this before building MainWindow, so dialogs opened during construction are covered too.
void WindowFit::install() {
  if (installed || !qApp) return;
  installed = new WindowFit(qApp);
  qApp->installEventFilter(installed);
}

WindowFit* WindowFit::instance() {
  return installed;
}

namespace {

// The frame a dialog window is taken to have around its client area.
constexpr int kFrameW = 16;
constexpr int kFrameH = 40;

// A property that was never set yields an invalid QVariant, which toBool turns into false, so an
// untouched dialog counts as having no flags.
bool flag(const QObject* o, const char* name) {
  return o->property(name).toBool();
}

// QRect::right() is left + width - 1: for left 0 and width 1920 this gives (0 + 1919) / 2 = 959.
int centreX(const QRect& r) {
  return (r.left() + r.right()) / 2;
}
int centreY(const QRect& r) {
  return (r.top() + r.bottom()) / 2;
}

// Prefers the dialog's visible parent window, then the active window, then a visible main window.
// Null tells centerOnce to use the screen itself.
QWidget* anchorFor(QDialog* dialog) {
  if (QWidget* p = dialog->parentWidget()) {
    QWidget* w = p->window();
    if (w && w != dialog && w->isVisible()) return w;
  }
  QWidget* active = QApplication::activeWindow();
  if (active && active != dialog && active->isVisible()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

// Qt's ready-made dialogs lay themselves out, so fitToScreen leaves them alone. centerOnce skips
// only QFileDialog, so a message box is still centred.
bool neverFitted(QDialog* d) {
  return qobject_cast<QFileDialog*>(d) || qobject_cast<QMessageBox*>(d) ||
         qobject_cast<QInputDialog*>(d) || qobject_cast<QColorDialog*>(d) ||
         qobject_cast<QFontDialog*>(d) || qobject_cast<QPrintDialog*>(d) ||
         qobject_cast<QProgressDialog*>(d);
}

// A nested layout holding buttons only (spacers aside), at least one.
bool isButtonRow(QLayout* row) {
  // The caller passes the last item's layout(), which is null whenever that item is a widget or a
  // spacer.
  if (!row) return false;
  int buttons = 0;
  for (int i = 0; i < row->count(); ++i) {
    QLayoutItem* item = row->itemAt(i);
    if (item->spacerItem()) continue;
    if (qobject_cast<QAbstractButton*>(item->widget())) {
      ++buttons;
      continue;
    }
    return false;
  }
  return buttons > 0;
}

// Matched by object name, so scroll areas the dialog already contained keep their own look.
const char kScrollSheet[] =
    "QScrollArea#mrvdFitScroll{background:transparent;border:none;}QWidget#mrvdFitInner{background:"
    "transparent;}";
const char kDarkScrollBars[] =
    "QScrollBar:vertical{background:#14181c;width:12px;margin:0;}QScrollBar::handle:vertical{"
    "background:#3b4046;"
    "border-radius:5px;min-height:24px;}QScrollBar::handle:vertical:hover{background:#4a5158;}"
    "QScrollBar::add-line:"
    "vertical,QScrollBar::sub-line:vertical{height:0;}QScrollBar:horizontal{background:#14181c;"
    "height:12px;margin:0;}"
    "QScrollBar::handle:horizontal{background:#3b4046;border-radius:5px;min-width:24px;}QScrollBar:"
    ":handle:"
    "horizontal:hover{background:#4a5158;}QScrollBar::add-line:horizontal,QScrollBar::sub-line:"
    "horizontal{width:0;}"
    "QScrollBar::add-page,QScrollBar::sub-page{background:none;}";

// Takes the button box or trailing button row out first, moves what remains into a scroll area,
// then builds a new outer layout with the buttons below it. Must run once per dialog, with the
// dialog's own layout.
void wrap(QDialog* dialog, QLayout* layout) {
  QWidget* buttonBox = nullptr;
  for (int i = layout->count() - 1; i >= 0 && !buttonBox; --i)
    if (auto* box = qobject_cast<QDialogButtonBox*>(layout->itemAt(i)->widget())) buttonBox = box;
  QLayout* buttonRow = nullptr;
  if (buttonBox) {
    layout->removeWidget(buttonBox);
  } else if (layout->count() > 0) {
    QLayout* last = layout->itemAt(layout->count() - 1)->layout();
    if (isButtonRow(last)) {
      layout->removeItem(last);
      // addLayout accepts only a layout without a parent; this one joins the new row further down.
      last->setParent(nullptr);
      buttonRow = last;
    }
  }
  const QMargins m = layout->contentsMargins();

  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("mrvdFitInner"));
  // Qt lets a widget take the layout of another widget: the dialog is left without one.
  inner->setLayout(layout);
  inner->setAutoFillBackground(false);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("mrvdFitScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidget(inner);
  QString sheet = QString::fromLatin1(kScrollSheet);
  if (MrvdMsg::darkTheme()) sheet += QString::fromLatin1(kDarkScrollBars);
  scroll->setStyleSheet(sheet);
  scroll->viewport()->setAutoFillBackground(false);

  const bool kept = buttonBox || buttonRow;
  // Possible only because inner has already taken the old layout: Qt refuses a second layout on a
  // widget that still has one.
  auto* outer = new QVBoxLayout(dialog);
  // The old layout keeps its margins inside the scroll area, so only the button row needs some
  // here: an old bottom margin of 6 becomes 10, one of 20 stays 20.
  outer->setContentsMargins(0, 0, 0, kept ? qMax(10, m.bottom()) : 0);
  outer->setSpacing(6);
  outer->addWidget(scroll, 1);
  if (kept) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(m.left(), 0, m.right(), 0);
    if (buttonBox)
      row->addWidget(buttonBox);
    else
      row->addLayout(buttonRow);
    outer->addLayout(row);
  }
  // Stops a second wrap and tells fitToScreen to measure the scrolled content instead of the
  // dialog.
  dialog->setProperty("mrvdFitWrapped", true);
  outer->activate();
}

}  // namespace

void WindowFit::centerOnce(QDialog* dialog) {
  if (!dialog || qobject_cast<QFileDialog*>(dialog)) return;
  if (flag(dialog, "mrvdCentered") || flag(dialog, "mrvdNoCenter")) return;
  const Qt::WindowType type = dialog->windowType();
  if (type == Qt::Sheet || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
    return;
  // Set before the move, so showing the dialog again leaves it where the user dragged it.
  dialog->setProperty("mrvdCentered", true);

  QWidget* anchor = anchorFor(dialog);
  QScreen* screen = nullptr;
  QRect target;
  if (anchor) {
    screen = anchor->screen();
    if (!screen) screen = dialog->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    target = anchor->frameGeometry();
    // An anchor lying wholly outside the usable area would pull the dialog out with it, so the
    // screen's middle is used instead.
    if (!target.intersects(screen->availableGeometry())) target = screen->availableGeometry();
  } else {
    screen = dialog->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    target = screen->availableGeometry();
  }
  const QRect a = screen->availableGeometry();
  const int fw = dialog->width() + kFrameW;
  const int fh = dialog->height() + kFrameH;
  int x = centreX(target) - fw / 2;
  int y = centreY(target) - fh / 2;
  // On a 1920x1040 area, a 400x300 dialog counts as 416x340; over a maximised window x = 959 - 208
  // = 751, within 8 to 1495. The inner qMax keeps the upper bound from falling below the lower
  // one, so an oversized dialog still shows its top left corner.
  x = qMin(qMax(x, a.left() + 8), qMax(a.left() + 8, a.right() - fw - 8));
  y = qMin(qMax(y, a.top() + 8), qMax(a.top() + 8, a.bottom() - fh - 8));
  dialog->move(x, y);
}

void WindowFit::fitToScreen(QDialog* dialog) {
  if (!dialog || neverFitted(dialog) || flag(dialog, "mrvdNoFit")) return;
  // Equal minimum and maximum mean a fixed size, which is respected.
  if (dialog->minimumSize() == dialog->maximumSize()) return;
  QScreen* screen = nullptr;
  if (QWidget* p = dialog->parentWidget())
    if (QWidget* w = p->window()) screen = w->screen();
  if (!screen) screen = dialog->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect a = screen->availableGeometry();
  const int maxW = a.width() - 32;
  const int maxH = a.height() - 56;
  if (maxW < 200 || maxH < 150) return;

  // Brings the size hints up to date with the current contents before they are measured.
  if (QLayout* l = dialog->layout()) l->activate();
  // Only the smallest possible size decides on wrapping; a dialog that is large but can shrink is
  // merely resized.
  const QSize needed = dialog->minimumSize().expandedTo(dialog->minimumSizeHint());
  const bool tooBig = needed.width() > maxW || needed.height() > maxH;
  if (tooBig && !flag(dialog, "mrvdFitWrapped"))
    if (QLayout* l = dialog->layout()) wrap(dialog, l);

  // A minimum above the limit would make the resize below stop short of it.
  if (dialog->minimumWidth() > maxW) dialog->setMinimumWidth(maxW);
  if (dialog->minimumHeight() > maxH) dialog->setMinimumHeight(maxH);

  int w = qMax(dialog->width(), dialog->sizeHint().width());
  int h;
  auto* scroll = flag(dialog, "mrvdFitWrapped")
                     ? dialog->findChild<QScrollArea*>(QStringLiteral("mrvdFitScroll"))
                     : nullptr;
  if (scroll && scroll->widget()) {
    // With a content hint of 800 this asks for 870, then maxH caps it; for a 1040 high area that
    // cap is 984.
    h = scroll->widget()->sizeHint().height() + 70;
    w = qMax(w, scroll->widget()->sizeHint().width() + 24);
  } else {
    h = qMax(dialog->height(), dialog->sizeHint().height());
  }
  w = qMin(w, maxW);
  h = qMin(h, maxH);

  QPoint pos = dialog->pos();
  if (QSize(w, h) != dialog->size()) {
    const QRect old = dialog->geometry();
    dialog->resize(w, h);
    // Aims at the old middle: a 400 wide dialog at x 100 has centre 299, so growing to 600 gives
    // -1, which the clamp below raises to 8 on a screen starting at 0.
    pos = QPoint(centreX(old) - w / 2, centreY(old) - h / 2);
  }
  int x = qMin(qMax(pos.x(), a.left() + 8), qMax(a.left() + 8, a.right() - w - 24));
  int y = qMin(qMax(pos.y(), a.top() + 8), qMax(a.top() + 8, a.bottom() - h - 48));
  if (QPoint(x, y) != dialog->pos()) dialog->move(x, y);
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t != QEvent::Show && t != QEvent::Resize) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog || !dialog->isWindow()) return false;
  if (t == QEvent::Show) {
    centerOnce(dialog);
    fitToScreen(dialog);
    return false;
  }
  if (!dialog->isVisible() || flag(dialog, "mrvdFitPending")) return false;
  QScreen* screen = dialog->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  const QRect frame(dialog->frameGeometry().topLeft(), dialog->size() + QSize(kFrameW, kFrameH));
  if (screen->availableGeometry().contains(frame)) return false;
  // Folds a burst of Resize events into one fit. The flag is cleared before fitting, so later
  // resizes can queue again, and the QPointer covers a dialog deleted meanwhile.
  dialog->setProperty("mrvdFitPending", true);
  QTimer::singleShot(0, dialog, [d = QPointer<QDialog>(dialog)] {
    if (!d) return;
    d->setProperty("mrvdFitPending", false);
    if (d->isVisible()) fitToScreen(d);
  });
  return false;
}
