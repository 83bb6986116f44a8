#include "base/EnterSaves.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {

const char kMark[] = "mrvdEnterSaves";
const QString kFilterName = QStringLiteral("mrvdEnterSaves");

// The dialog's own push buttons: those of a box or dialog opened over it are not its.
QList<QPushButton*> ownButtons(QDialog* dialog) {
  QList<QPushButton*> out;
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->window() == dialog) out << b;
  return out;
}

class DialogFilter : public QObject {
 public:
  explicit DialogFilter(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
    setObjectName(kFilterName);
  }

  void settle() {
    QDialog* dialog = qobject_cast<QDialog*>(dialog_.data());
    if (!dialog) return;
    for (QPushButton* b : ownButtons(dialog)) {
      if (b == save) continue;
      b->setAutoDefault(false);
      if (b->isDefault()) b->setDefault(false);
    }
    if (save) save->setDefault(true);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != dialog_) return false;
    if (event->type() == QEvent::Show) {
      settle();
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // A button that holds the focus is the one Enter means, as with a click. Only when it
    // holds it now: a dialog that is not the active window keeps the button focused last,
    // while the key comes from the field it was sent to.
    QDialog* dialog = qobject_cast<QDialog*>(dialog_.data());
    auto* focused = dialog ? qobject_cast<QPushButton*>(dialog->focusWidget()) : nullptr;
    if (!focused || !focused->hasFocus() || focused->isDefault() || !focused->isEnabled() ||
        !focused->isVisible())
      return false;
    focused->click();
    return true;
  }

  QPointer<QPushButton> save;

 private:
  // Held as a plain object: events reach the filter while the dialog is being destroyed,
  // when it is no longer a QDialog, and only qobject_cast may tell.
  QPointer<QObject> dialog_;
};

DialogFilter* filterOf(QWidget* dialog) {
  return dialog ? dialog->findChild<DialogFilter*>(kFilterName, Qt::FindDirectChildrenOnly)
                : nullptr;
}

// Boxes and Qt's own dialogs choose their buttons themselves.
bool keepsQtRule(const QDialog* d) {
  for (const char* name : {"QMessageBox", "QFileDialog", "QInputDialog", "QColorDialog",
                           "QFontDialog", "QProgressDialog", "QErrorMessage", "QPrintDialog",
                           "QPageSetupDialog", "QPrintPreviewDialog", "QWizard"})
    if (d->inherits(name)) return true;
  return false;
}

class AppFilter : public QObject {
 public:
  explicit AppFilter(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::Show) {
      auto* d = qobject_cast<QDialog*>(watched);
      if (d && d->isWindow() && !d->property(kMark).toBool() && !keepsQtRule(d))
        EnterSaves::apply(d, EnterSaves::guessSave(d));
    } else if (t == QEvent::Polish) {
      // A button made after the rule was applied.
      if (auto* b = qobject_cast<QPushButton*>(watched))
        if (DialogFilter* f = filterOf(b->window()); f && f->save != b) b->setAutoDefault(false);
    }
    return false;
  }
};

}  // namespace

namespace EnterSaves {

void apply(QDialog* dialog, QPushButton* save) {
  if (!dialog) return;
  DialogFilter* f = filterOf(dialog);
  if (!f) {
    f = new DialogFilter(dialog);
    dialog->installEventFilter(f);
  }
  dialog->setProperty(kMark, true);
  f->save = save;
  f->settle();
}

QPushButton* guessSave(QDialog* dialog) {
  if (!dialog) return nullptr;
  const QList<QPushButton*> buttons = ownButtons(dialog);
  for (QPushButton* b : buttons)
    if (b->isDefault() && b->isVisibleTo(dialog)) return b;
  for (QPushButton* b : buttons)
    if (b->objectName() == QLatin1String("primaryButton") && b->isVisibleTo(dialog)) return b;
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
    if (box->window() != dialog || !box->isVisibleTo(dialog)) continue;
    for (QAbstractButton* a : box->buttons()) {
      const QDialogButtonBox::ButtonRole role = box->buttonRole(a);
      auto* b = qobject_cast<QPushButton*>(a);
      if (b && b->isVisibleTo(dialog) &&
          (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole))
        return b;
    }
  }
  return nullptr;
}

void installAppWide() {
  static QPointer<AppFilter> installed;
  if (installed || !qApp) return;
  installed = new AppFilter(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace EnterSaves
