/*
 * Answers boxes, file dialogs, card dialogs and input prompts from a scripted queue instead of a
 * user. The chainable calls append answers; each `answer...` method takes one from the front,
 * checks that its type fits the call, and appends a Call record whether or not it did. An empty
 * queue or an unfitting answer becomes a cancel with a warning and `scripted` false, so a test
 * goes on and can inspect the record. The methods for boxes and card dialogs only return the
 * button to click; the clicking is left to the caller.
 */
#include "base/MrvdTestResponder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVariant>
#include <QtGlobal>

namespace {
// Top of a stack of responders linked through `previous_`; null when none is installed. It owns
// nothing, as each responder's lifetime belongs to whoever created it.
MrvdTestResponder* g_current = nullptr;

// Drops the mnemonic mark so that scripts and records use the text a user reads: "&Sim" becomes
// "Sim".
QString plainButtonText(const QAbstractButton* b) {
  QString t = b->text();
  t.remove(QLatin1Char('&'));
  return t;
}

// Mirrors what Esc does on a QMessageBox.
QAbstractButton* escapeButtonOf(QMessageBox* box) {
  if (QAbstractButton* e = box->escapeButton()) return e;
  if (QAbstractButton* c = box->button(QMessageBox::Cancel)) return c;
  const QList<QAbstractButton*> all = box->buttons();
  if (all.size() == 1) return all.first();
  // A role counts only when exactly one button has it. With Yes and No there is no reject-role
  // button, so the second pass picks No; with two reject-role buttons the choice is ambiguous and
  // the search moves on to NoRole.
  for (QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole}) {
    QAbstractButton* found = nullptr;
    int n = 0;
    for (QAbstractButton* b : all) {
      if (box->buttonRole(b) == role) {
        found = b;
        ++n;
      }
    }
    if (n == 1) return found;
  }
  return nullptr;
}
}  // namespace

MrvdTestResponder::MrvdTestResponder() : previous_(g_current) {
  g_current = this;
}

// Gives the place back to the responder that was hidden: with A installed and then B, destroying B
// makes A current again.
MrvdTestResponder::~MrvdTestResponder() {
  if (g_current == this) g_current = previous_;
}

MrvdTestResponder* MrvdTestResponder::current() {
  return g_current;
}

MrvdTestResponder& MrvdTestResponder::button(QMessageBox::StandardButton b) {
  Answer a;
  a.type = Answer::Button;
  a.button = b;
  queue_.append(a);
  return *this;
}

MrvdTestResponder& MrvdTestResponder::buttonText(const QString& text) {
  Answer a;
  a.type = Answer::ButtonText;
  a.text = text;
  queue_.append(a);
  return *this;
}

MrvdTestResponder& MrvdTestResponder::path(const QString& p, const QString& selectedFilter) {
  return paths(QStringList{p}, selectedFilter);
}

MrvdTestResponder& MrvdTestResponder::paths(const QStringList& ps, const QString& selectedFilter) {
  Answer a;
  a.type = Answer::Paths;
  a.paths = ps;
  a.filter = selectedFilter;
  queue_.append(a);
  return *this;
}

MrvdTestResponder& MrvdTestResponder::text(const QString& value) {
  Answer a;
  a.type = Answer::Text;
  a.text = value;
  queue_.append(a);
  return *this;
}

// A default-constructed Answer already has type Cancel, so nothing needs setting.
MrvdTestResponder& MrvdTestResponder::cancel() {
  queue_.append(Answer{});
  return *this;
}

// Changes the answer queued last, so it must follow the one it belongs to, as in
// `button(QMessageBox::Yes).tick()`. On an empty queue it does nothing.
MrvdTestResponder& MrvdTestResponder::tick() {
  if (!queue_.isEmpty()) queue_.last().tick = true;
  return *this;
}

void MrvdTestResponder::clear() {
  queue_.clear();
  calls_.clear();
}

// On an empty queue `out` is left untouched. Callers rely on this: their fresh Answer keeps type
// Cancel.
bool MrvdTestResponder::take(Answer* out) {
  if (queue_.isEmpty()) return false;
  *out = queue_.takeFirst();
  return true;
}

// Starts from cancel and leaves it only when the scripted button is found in the box. The returned
// button may be non-null even on cancel, since Esc can itself map to a button.
QAbstractButton* MrvdTestResponder::answerBox(QMessageBox* box, QMessageBox::Icon icon) {
  Call call;
  call.kind = Kind::Box;
  call.icon = icon;
  call.title = box->windowTitle();
  // MrvdMsg::style keeps the caller's texts before splitting them into title and body.
  const QVariant original = box->property("mrvdTexto");
  call.text = original.isValid() ? original.toString() : box->text();
  const QVariant originalInfo = box->property("mrvdInformativo");
  call.informativeText = originalInfo.isValid() ? originalInfo.toString() : box->informativeText();
  for (QAbstractButton* b : box->buttons()) call.buttons << plainButtonText(b);
  if (QAbstractButton* d = box->defaultButton()) call.defaultButton = plainButtonText(d);

  QAbstractButton* target = nullptr;
  Answer a;
  bool cancel = true;
  if (!take(&a)) {
    call.scripted = false;
    qWarning("MrvdTestResponder: caixa \"%s\" sem resposta no roteiro; respondida como Esc",
             qUtf8Printable(call.title));
  } else if (a.type == Answer::Button) {
    target = box->button(a.button);
    cancel = target == nullptr;
  } else if (a.type == Answer::ButtonText) {
    for (QAbstractButton* b : box->buttons()) {
      if (plainButtonText(b) == a.text) {
        target = b;
        break;
      }
    }
    cancel = target == nullptr;
  } else if (a.type == Answer::Paths) {
    cancel = true;
  }
  // Catches a button the box lacks as well as path and text answers. A scripted Cancel is
  // legitimate, and an empty queue has already been warned about, so both are excluded.
  if (cancel && a.type != Answer::Cancel && call.scripted) {
    call.scripted = false;
    qWarning(
        "MrvdTestResponder: a resposta do roteiro não serve para a caixa \"%s\"; respondida como "
        "Esc",
        qUtf8Printable(call.title));
  }
  if (cancel) target = escapeButtonOf(box);
  // Records "cancel" even when the escape button is clicked: a Yes/No box answered by `cancel()`
  // returns No but is recorded as "cancel".
  call.answer = cancel ? QStringLiteral("cancel") : plainButtonText(target);
  if (QCheckBox* check = box->checkBox()) {
    call.checkBox = check->text();
    // The tick is applied before the button is returned, so the check box already has its state
    // when the click is handled.
    if (a.tick) check->setChecked(true);
  }
  calls_.append(call);
  return target;
}

// Unlike a box, a cancelled card dialog gets no escape button: null tells the caller to reject it.
QAbstractButton* MrvdTestResponder::answerCardDialog(QDialog* dialog) {
  Call call;
  call.kind = Kind::Dialog;
  call.title = dialog->windowTitle();
  if (const auto* t = dialog->findChild<QLabel*>(QStringLiteral("mrvdTitle")))
    call.text = t->text();
  const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
  for (QAbstractButton* b : buttons) {
    call.buttons << plainButtonText(b);
    // Only QPushButton has a default state; the search also finds other button kinds, such as
    // check boxes, which are listed but never recorded as default.
    if (auto* p = qobject_cast<QPushButton*>(b); p && p->isDefault())
      call.defaultButton = plainButtonText(b);
  }
  QAbstractButton* target = nullptr;
  Answer a;
  if (!take(&a)) {
    call.scripted = false;
    qWarning("MrvdTestResponder: diálogo \"%s\" sem resposta no roteiro; respondido como Esc",
             qUtf8Printable(call.title));
  } else if (a.type == Answer::ButtonText) {
    for (QAbstractButton* b : buttons)
      if (plainButtonText(b) == a.text) target = b;
    if (!target) {
      call.scripted = false;
      qWarning(
          "MrvdTestResponder: o diálogo \"%s\" não tem o botão do roteiro; respondido como Esc",
          qUtf8Printable(call.title));
    }
  } else if (a.type != Answer::Cancel) {
    call.scripted = false;
    qWarning(
        "MrvdTestResponder: a resposta do roteiro não serve para o diálogo \"%s\"; respondido como "
        "Esc",
        qUtf8Printable(call.title));
  }
  call.answer = target ? plainButtonText(target) : QStringLiteral("cancel");
  calls_.append(call);
  return target;
}

// Only a Paths answer accepts the dialog. On cancel `chosen` and `selectedFilter` keep the values
// the caller gave them.
bool MrvdTestResponder::answerDialog(Kind kind, const QString& caption, const QString& startPath,
                                     const QString& filter, QStringList* chosen,
                                     QString* selectedFilter) {
  Call call;
  call.kind = kind;
  call.title = caption;
  call.startPath = startPath;
  call.filter = filter;
  Answer a;
  bool ok = false;
  if (!take(&a)) {
    call.scripted = false;
    qWarning("MrvdTestResponder: diálogo \"%s\" sem resposta no roteiro; cancelado",
             qUtf8Printable(caption));
  } else if (a.type == Answer::Paths) {
    ok = true;
  } else if (a.type != Answer::Cancel) {
    call.scripted = false;
    qWarning("MrvdTestResponder: a resposta do roteiro não serve para o diálogo \"%s\"; cancelado",
             qUtf8Printable(caption));
  }
  if (ok) {
    if (chosen) *chosen = a.paths;
    // An answer scripted without a filter leaves the caller's selected filter as it was.
    if (selectedFilter && !a.filter.isEmpty()) *selectedFilter = a.filter;
    call.answer = a.paths.join(QLatin1Char('\n'));
  } else {
    call.answer = QStringLiteral("cancel");
  }
  calls_.append(call);
  return ok;
}

// Accepts only a Text answer, passed on as typed: converting it to a number or matching it to an
// item is not done here. On cancel `value` is not written.
bool MrvdTestResponder::answerInput(const QString& title, const QString& label, bool secret,
                                    QString* value, const QString& startValue) {
  Call call;
  call.kind = Kind::Input;
  call.title = title;
  call.text = label;
  call.startValue = startValue;
  Answer a;
  bool ok = false;
  if (!take(&a)) {
    call.scripted = false;
    qWarning("MrvdTestResponder: entrada \"%s\" sem resposta no roteiro; cancelada",
             qUtf8Printable(title));
  } else if (a.type == Answer::Text) {
    ok = true;
  } else if (a.type != Answer::Cancel) {
    call.scripted = false;
    qWarning("MrvdTestResponder: a resposta do roteiro não serve para a entrada \"%s\"; cancelada",
             qUtf8Printable(title));
  }
  if (ok) {
    if (value) *value = a.text;
    call.answer = secret ? QStringLiteral("***") : a.text;
  } else {
    call.answer = QStringLiteral("cancel");
  }
  // The scripted secret leaves the queue with this call; nothing of it stays here.
  a.text.fill(QChar(0));
  a.text.clear();
  calls_.append(call);
  return ok;
}
