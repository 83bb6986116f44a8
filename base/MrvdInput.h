#pragma once
// Input dialogs of both programs in the program's look (the panel dialog style of the theme,
// Portuguese buttons). While a MrvdTestResponder is installed the dialog is not shown: the
// next scripted text answers it (see base/MrvdTestResponder.h).
//
// Passwords and PINs: `getSecret` hands the typed text over as UTF-8 bytes and empties the
// dialog's line edit before it goes away, so no QString copy of the secret outlives the call.
#include <QByteArray>
#include <QLineEdit>
#include <QString>
#include <QStringList>

class QWidget;

namespace MrvdInput {

// Returns the text typed (empty with *ok false on cancel).
QString getText(QWidget* parent, const QString& title, const QString& label,
                QLineEdit::EchoMode echo = QLineEdit::Normal, const QString& text = QString(),
                bool* ok = nullptr);
// A password prompt: true when the user confirmed; `utf8` gets the typed text as UTF-8.
// The caller owns the bytes and wipes them (OPENSSL_cleanse or equivalent).
bool getSecret(QWidget* parent, const QString& title, const QString& label, QByteArray* utf8);
int getInt(QWidget* parent, const QString& title, const QString& label, int value = 0,
           int min = -2147483647, int max = 2147483647, int step = 1, bool* ok = nullptr);
double getDouble(QWidget* parent, const QString& title, const QString& label, double value = 0,
                 double min = -2147483647, double max = 2147483647, int decimals = 1,
                 bool* ok = nullptr, double step = 1);
// Returns the chosen item (the `current` one's text stays on cancel, as QInputDialog does).
QString getItem(QWidget* parent, const QString& title, const QString& label,
                const QStringList& items, int current = 0, bool editable = true,
                bool* ok = nullptr);

}  // namespace MrvdInput
