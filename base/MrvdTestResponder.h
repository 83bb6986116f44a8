#pragma once
// Test seam of MrvdMsg and MrvdFile: while a responder is installed, message boxes and file
// dialogs are not shown; each call takes the next scripted answer and is recorded.
// With no responder installed the real dialogs run.
//
//   MrvdTestResponder r;                 // installs itself; its destructor removes it
//   r.button(QMessageBox::Yes)           // next box: "Sim" is pressed
//       .cancel()                        // next call: Esc on a box / Cancel on a file dialog
//       .path(dir + "/saida.dxf")        // next file dialog chooses this path
//       .text("1234");                   // next input dialog (MrvdInput) gets this text
//   runTheCommand();
//   QCOMPARE(r.pending(), 0);            // every scripted answer was used
//   QCOMPARE(r.calls().at(0).text, QStringLiteral("Substituir o arquivo?"));
//
// Rules:
// - Answers are used in order, one per call, boxes and dialogs alike.
// - A box answered with a standard button or a button text gets that button clicked, exactly as
//   a user's click (so QMessageBox::clickedButton() works for custom buttons). A button the box
//   does not have, a path given to a box or a button given to a dialog, and a call with no
//   answer left are answered as cancel, with a warning, and recorded with `scripted` false.
// - Cancel on a box acts as Esc: the escape button (Cancel, else No for the MrvdMsg calls, else
//   the only button, else the one reject-role button) is clicked; with none the box is closed
//   without a button (MrvdMsg::question and the others then return Cancel).
// - Input dialogs (MrvdInput) take a text answer: the text typed, the item chosen by its text,
//   or the number written with a decimal point. The call records title and label; an answer
//   given to a password prompt is recorded as "***", never as typed.
// - Card dialogs run through MrvdMsg::exec(QDialog*) (the save-changes question, for one)
//   take a button text: that button is clicked; cancel rejects the dialog as Esc does. The
//   call records the window title, the header's title as `text` and the buttons' texts.
//   Example: r.buttonText("Não salvar") answers "Salvar as alterações em “Desenho1”?".
// - File dialogs still remember the folder of a scripted path, like a real choice.
// - GUI thread only; installing a second responder hides the first until it is destroyed.
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QDialog;

class MrvdTestResponder {
 public:
  enum class Kind { Box, OpenFile, OpenFiles, SaveFile, Folder, Input, Dialog };

  // What a call would have shown, and how it was answered.
  struct Call {
    Kind kind = Kind::Box;
    QMessageBox::Icon icon = QMessageBox::NoIcon;  // boxes only
    QString title;                                 // window title of the box, caption of the dialog
    QString text;             // box text as the caller gave it (before the title/body split);
                              // the label of an input dialog
    QString informativeText;  // box informative text as the caller gave it
    QStringList buttons;      // texts of the box's buttons as shown (Portuguese), in box order
    QString defaultButton;    // text of the default button (`primaryButton`), empty if none
    QString startPath;        // dialogs: the path the dialog would have started at
    QString startValue;       // item input dialogs: the item shown chosen at the start
    QString filter;           // dialogs: the filter passed
    QString answer;           // button text clicked, chosen path(s) joined by '\n', or "cancel"
    QString checkBox;         // boxes: the text of the box's check box, empty without one
    bool scripted = true;     // false when no usable answer was scripted
  };

  MrvdTestResponder();
  ~MrvdTestResponder();
  MrvdTestResponder(const MrvdTestResponder&) = delete;
  MrvdTestResponder& operator=(const MrvdTestResponder&) = delete;

  // Script the next answers (chainable).
  MrvdTestResponder& button(QMessageBox::StandardButton b);
  MrvdTestResponder& buttonText(const QString& text);  // a custom button, by its text
  MrvdTestResponder& path(const QString& path, const QString& selectedFilter = QString());
  MrvdTestResponder& paths(const QStringList& paths, const QString& selectedFilter = QString());
  MrvdTestResponder& text(const QString& value);  // the next input dialog's answer
  MrvdTestResponder& cancel();
  // The box answered by the answer scripted last also gets its check box ticked.
  MrvdTestResponder& tick();

  const QList<Call>& calls() const { return calls_; }
  int pending() const { return int(queue_.size()); }
  void clear();  // drops scripted answers and records

  // The installed responder, or null.
  static MrvdTestResponder* current();

  // Used by MrvdMsg and MrvdFile.
  // Answers a styled box: records it and returns the button to click, or null (close it).
  QAbstractButton* answerBox(QMessageBox* box, QMessageBox::Icon icon);
  // Answers a file dialog: records it; returns false on cancel, else fills `chosen`
  // (and `selectedFilter` when both it and a scripted filter are given).
  bool answerDialog(Kind kind, const QString& caption, const QString& startPath,
                    const QString& filter, QStringList* chosen, QString* selectedFilter);
  // Answers a card dialog: records it and returns the button to click, or null (reject it).
  QAbstractButton* answerCardDialog(QDialog* dialog);
  // Used by MrvdInput: records the prompt; returns false on cancel, else fills `value`.
  // With `secret` the answer stays out of the record.
  bool answerInput(const QString& title, const QString& label, bool secret, QString* value,
                   const QString& startValue = QString());

 private:
  struct Answer {
    enum Type { Button, ButtonText, Paths, Text, Cancel } type = Cancel;
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    QString text;
    QStringList paths;
    QString filter;
    bool tick = false;
  };
  bool take(Answer* out);

  QList<Answer> queue_;
  QList<Call> calls_;
  MrvdTestResponder* previous_ = nullptr;
};
