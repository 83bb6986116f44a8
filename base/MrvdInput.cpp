#include "base/MrvdInput.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <type_traits>

#include "base/AppTheme.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdMsg.h"
#include "base/MrvdSpinBox.h"
#include "base/MrvdTestResponder.h"
#include "base/NumberBoxRule.h"

namespace {

void setOk(bool* ok, bool v) {
  if (ok) *ok = v;
}

// A QInputDialog with the panel look and Portuguese buttons.
void prepare(QInputDialog* d, const QString& title, const QString& label) {
  d->setWindowTitle(title);
  d->setLabelText(label);
  d->setOkButtonText(QStringLiteral("OK"));
  d->setCancelButtonText(QStringLiteral("Cancelar"));
  d->setStyleSheet(panelDialogStyleSheet(MrvdMsg::darkTheme()));
}

// The text box of a QInputDialog takes what is typed or pasted whole: QLineEdit would cut it
// at 32.767 characters without a word, and a long password cut is a wrong one.
void noLengthLimit(QInputDialog* d) {
  if (QLineEdit* e = d->findChild<QLineEdit*>()) e->setMaxLength(std::numeric_limits<int>::max());
}

// Wipes a QString buffer that nobody else shares any more.
void wipe(QString* s) {
  if (s->isEmpty()) return;
  QChar* p = s->data();
  for (qsizetype i = 0; i < s->size(); ++i) p[i] = QChar(0);
  s->clear();
}

// The number prompt of getInt and getDouble: the program's number box, not QInputDialog's,
// whose pt_BR boxes take "2.5" for 25. A scripted answer is read as the box reads a typed one.
template <class Box>
typename Box::Value askNumber(QWidget* parent, const QString& title, const QString& label,
                              typename Box::Value value, typename Box::Value min,
                              typename Box::Value max, int decimals, typename Box::Value step,
                              bool* ok) {
  if (MrvdTestResponder* r = MrvdTestResponder::current()) {
    QString v;
    NumberBoxRule::Limits limits;
    limits.decimals = decimals;
    limits.minimum = min;
    limits.maximum = max;
    double n = 0;
    const bool good = r->answerInput(title, label, false, &v) &&
                      NumberBoxRule::judge(limits, v, nullptr) == QValidator::Acceptable &&
                      NumberBoxRule::value(limits, v, &n);
    setOk(ok, good);
    return good ? typename Box::Value(n) : value;
  }
  const bool dark = MrvdMsg::darkTheme();
  QDialog d(parent);
  d.setWindowTitle(title);
  d.setStyleSheet(panelDialogStyleSheet(dark));
  auto* layout = new QVBoxLayout(&d);
  auto* caption = new QLabel(label, &d);
  caption->setTextFormat(Qt::PlainText);
  layout->addWidget(caption);
  auto* box = new Box(&d);
  box->setObjectName(QStringLiteral("mrvdNumero"));
  if constexpr (std::is_same_v<Box, MrvdDoubleSpinBox>) box->setDecimals(decimals);
  box->setRange(min, max);
  box->setSingleStep(step);
  box->setValue(value);
  caption->setBuddy(box);
  layout->addWidget(box);
  auto* reason = new QLabel(&d);
  reason->setObjectName(QStringLiteral("mrvdNumeroMotivo"));
  reason->setTextFormat(Qt::PlainText);
  reason->setWordWrap(true);
  reason->setStyleSheet(QStringLiteral("color:%1;")
                            .arg(dark ? QStringLiteral("#ff8a80") : QStringLiteral("#b3261e")));
  reason->hide();
  layout->addWidget(reason);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  // A click on OK leaves the focus in the box: a text it refuses is then said and kept for
  // mending, not replaced by the earlier value as the focus left it.
  buttons->button(QDialogButtonBox::Ok)->setFocusPolicy(Qt::TabFocus);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  layout->addWidget(buttons);
  const auto say = [reason](const QString& why) {
    reason->setText(why);
    reason->setVisible(!why.isEmpty());
  };
  box->refused = say;
  QObject::connect(box, &Box::textChanged, &d, [box, say] {
    if (box->reads()) say(QString());
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&d, box, say] {
    QString why;
    if (!box->reads(&why)) {
      say(why);
      return;
    }
    box->interpretText();
    d.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  box->selectAll();
  box->setFocus();
  const bool accepted = d.exec() == QDialog::Accepted;
  setOk(ok, accepted);
  return accepted ? box->value() : value;
}

}  // namespace

namespace MrvdInput {

QString getText(QWidget* parent, const QString& title, const QString& label,
                QLineEdit::EchoMode echo, const QString& text, bool* ok) {
  if (MrvdTestResponder* r = MrvdTestResponder::current()) {
    QString v;
    const bool answered = r->answerInput(title, label, echo != QLineEdit::Normal, &v);
    setOk(ok, answered);
    return answered ? v : QString();
  }
  QInputDialog d(parent);
  prepare(&d, title, label);
  d.setInputMode(QInputDialog::TextInput);
  d.setTextEchoMode(echo);
  noLengthLimit(&d);
  d.setTextValue(text);
  const bool accepted = d.exec() == QDialog::Accepted;
  setOk(ok, accepted);
  return accepted ? d.textValue() : QString();
}

bool getSecret(QWidget* parent, const QString& title, const QString& label, QByteArray* utf8) {
  utf8->clear();
  QString typed;
  bool accepted = false;
  if (MrvdTestResponder* r = MrvdTestResponder::current()) {
    accepted = r->answerInput(title, label, true, &typed);
  } else {
    QInputDialog d(parent);
    prepare(&d, title, label);
    d.setInputMode(QInputDialog::TextInput);
    d.setTextEchoMode(QLineEdit::Password);
    noLengthLimit(&d);
    accepted = d.exec() == QDialog::Accepted;
    if (accepted) typed = d.textValue();
    // Empty the line edit so the dialog's own copy goes before ours is wiped.
    d.setTextValue(QString());
    if (QLineEdit* e = d.findChild<QLineEdit*>()) e->clear();
  }
  if (accepted) *utf8 = typed.toUtf8();
  wipe(&typed);
  return accepted;
}

int getInt(QWidget* parent, const QString& title, const QString& label, int value, int min, int max,
           int step, bool* ok) {
  return askNumber<MrvdSpinBox>(parent, title, label, value, min, max, 0, step, ok);
}

double getDouble(QWidget* parent, const QString& title, const QString& label, double value,
                 double min, double max, int decimals, bool* ok, double step) {
  return askNumber<MrvdDoubleSpinBox>(parent, title, label, value, min, max, decimals, step, ok);
}

QString getItem(QWidget* parent, const QString& title, const QString& label,
                const QStringList& items, int current, bool editable, bool* ok) {
  const QString fallback = items.value(current);
  if (MrvdTestResponder* r = MrvdTestResponder::current()) {
    QString v;
    const bool answered = r->answerInput(title, label, false, &v, fallback);
    const bool good = answered && (editable || items.contains(v));
    setOk(ok, good);
    return good ? v : fallback;
  }
  QInputDialog d(parent);
  prepare(&d, title, label);
  d.setComboBoxItems(items);
  d.setComboBoxEditable(editable);
  d.setTextValue(fallback);
  const bool accepted = d.exec() == QDialog::Accepted;
  setOk(ok, accepted);
  return accepted ? d.textValue() : fallback;
}

}  // namespace MrvdInput
