#pragma once
// The number box of both programs: a QDoubleSpinBox that shows the decimal comma whatever the
// system says, and reads what is typed by the program's one rule (base/NumeroBr.h), so "2.5"
// and "2,5" are both two and a half, "1.234,5" is 1234,5 and "2.500" is 2500. A keystroke that
// leaves no number ("1,2," or a letter) is not let in, and a half-typed text or a value outside
// the range is not taken by Enter, which then does not reach the dialog's default button; each
// time the reason is shown beside the box. Left with such a text, the box goes back to the
// value it held before the typing began. A thousands group may be typed into a box of fewer
// decimals ("1.234" in whole numbers passes "1.2" on the way). A box asked to show thousands points
// shows them while it is not being edited.
#include <QDoubleSpinBox>
#include <QString>

#include <functional>

class MrvdDoubleSpinBox : public QDoubleSpinBox {
 public:
  explicit MrvdDoubleSpinBox(QWidget* parent = nullptr);

  // The reason shown last; empty once the text in the box reads again.
  QString refusal() const { return refusal_; }
  // Whether the text in the box, as it stands, is taken; `why` gets the reason when not.
  bool reads(QString* why = nullptr) const;
  // Told each reason as it is shown (a dialog repeats it in its own words area).
  std::function<void(const QString&)> refused;

  QValidator::State validate(QString& text, int& pos) const override;
  double valueFromText(const QString& text) const override;
  void fixup(QString& text) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The state of `text` and, when it is not taken, why.
  QValidator::State judge(const QString& text, QString* why) const;
  void showRefusal(const QString& why) const;

  mutable QString refusal_;
  bool groupsWhenIdle_ = false;  // thousands points asked for, left out while edited
  double beforeEdit_ = 0;        // the value when the focus came in, or at the last Enter taken
};
