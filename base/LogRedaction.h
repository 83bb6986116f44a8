#pragma once
// Masks secrets in a text before it is written to the program log: the password of an address
// ("https://user:secret@host"), values after password-like keys ("senha=...", "token: ...") and
// the credentials of an Authorization header. Everything else is left unchanged.
#include <QString>

namespace LogRedaction {
QString redact(const QString& text);
}  // namespace LogRedaction
