#pragma once
// Message boxes of both programs, drawn as cards: a badge, a bold title, a word-wrapped body,
// Portuguese button texts and one default button named `primaryButton`.
//
// Texts are shown as plain text: file names, server replies and anything read from a drawing
// can never turn into markup or links. A caller that wants markup builds its own QMessageBox,
// sets Qt::RichText on it (setTextFormat), calls style() and then exec().
//
// Tests: every box shown here (and every box run through exec()) is answered by the installed
// MrvdTestResponder instead of being shown; see base/MrvdTestResponder.h.
#include <QMessageBox>
#include <QPixmap>
#include <QString>

class QDialog;
class QLabel;
class QLayout;
class QWidget;

namespace MrvdMsg {

// The four widgets of a card header; `widget` owns the others through its layouts.
struct Header {
  QWidget* widget = nullptr;  // "mrvdHeader"
  QLabel* badge = nullptr;    // "mrvdBadge"
  QLabel* title = nullptr;    // "mrvdTitle"
  QLabel* body = nullptr;     // "mrvdBody", hidden when the body is empty
};

// Each returns the button pressed (Cancel when the box was closed without one).
// A text of two or more lines with no informative text shows its first line as the title
// and the rest as the body.
QMessageBox::StandardButton question(
    QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::StandardButtons(QMessageBox::Yes |
                                                                        QMessageBox::No),
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton information(
    QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton warning(
    QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton critical(
    QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Restyles a box the caller built (texts and buttons already set) as a card.
// Markup is rendered only when the box's text format is Qt::RichText.
void style(QMessageBox* box, QMessageBox::Icon icon);
// Runs a box (styled or not) modally, or answers it through the test responder.
// Returns what QMessageBox::exec returns; use box->clickedButton() for custom buttons.
int exec(QMessageBox* box);
// Runs a card dialog the caller built (header from `header`, its own buttons) modally, or
// answers it through the test responder by one of its buttons' texts (cancel rejects it, as
// Esc does). Returns what QDialog::exec returns.
int exec(QDialog* dialog);

// Card header for other dialogs. With Qt::PlainText (the default) title and body are shown
// literally; pass Qt::RichText only for markup the caller built itself.
Header header(const QPixmap& badge, const QString& title, const QString& body,
              Qt::TextFormat format = Qt::PlainText);
// 88 x 88 px badge (device pixel ratio 2) of an icon kind, and the floppy-disk badge.
QPixmap badge(QMessageBox::Icon icon, bool dark);
QPixmap saveBadge(bool dark);
// Panel dialog style of the theme plus the card rules (`mrvdTitle`, `mrvdBody`, `mrvdMuted`).
QString cardStyleSheet(bool dark);
// Card margins 16, 14, 16, 12 and spacing 10; a null layout is ignored.
void applyCardMargins(QLayout* layout);
// The theme in force: the application property "marvendoEscuro", else Aparencia/tema.
bool darkTheme();
// Puts a styled box's header into its grid layout (repeated when Qt rebuilds the layout).
void attachHeader(QMessageBox* box);

}  // namespace MrvdMsg
