#pragma once
// The behaviour the number boxes of both programs share (base/MrvdDoubleSpinBox.h for decimals,
// base/MrvdSpinBox.h for whole numbers): the decimal comma whatever the system says, a typed
// text read by the program's one rule (base/NumeroBr.h), and what is not taken told at once.
//
// A keystroke that leaves no number ("1,2," or a letter) stays in the box as typed, with its
// reason shown: leaving it out would join what comes before and after it ("1e3" would read
// 13), a number the person never typed. A text the box does not take (such a one, a half-typed
// "5,", a value outside the range, decimals the box has not) is not taken by Enter, which then
// does not reach the dialog's default button; left with such a text, the box goes back to the
// value it held before the typing began and says why. A thousands group may be typed into a box
// of fewer decimals ("1.234" in whole numbers passes "1.2" on the way). A box asked to show
// thousands points shows them while it is edited too, and puts them back in their places as
// digits are typed or taken out ("180.000,00" with a 5 typed after its 1 becomes
// "1.580.000,00").
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QString>

#include <functional>
#include <type_traits>

#include "base/NumberBoxRule.h"

template <class Spin>
class RuleSpinBox : public Spin {
 public:
  using Value = std::conditional_t<std::is_same_v<Spin, QSpinBox>, int, double>;

  explicit RuleSpinBox(QWidget* parent = nullptr);

  // The reason shown last; empty once the text in the box reads again.
  QString refusal() const { return refusal_; }
  // Whether the text in the box, as it stands, is taken; `why` gets the reason when not.
  bool reads(QString* why = nullptr) const;
  // Told each reason as it is shown (a dialog repeats it in its own words area).
  std::function<void(const QString&)> refused;

  QValidator::State validate(QString& text, int& pos) const override;
  Value valueFromText(const QString& text) const override;
  void fixup(QString& text) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  NumberBoxRule::Limits limits() const;
  QValidator::State judge(const QString& text, QString* why) const;
  void showRefusal(const QString& why) const;
  // `text`, one digit typed into or taken out of the grouped `before`, with its thousands
  // points put back in their places; false when it is no such edit.
  bool regroup(const QString& before, QString* text, int* pos) const;

  mutable QString refusal_;
  mutable QString shown_;  // the text last let into the box
  Value beforeEdit_ = 0;   // the value when the focus came in, or at the last Enter taken
};

extern template class RuleSpinBox<QSpinBox>;
extern template class RuleSpinBox<QDoubleSpinBox>;
