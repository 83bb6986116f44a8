#pragma once
// Masks secrets in a text before it is written to the program log: the password of an address
// ("https://user:secret@host"), values after password-like keys ("senha=...", "token: ...") and
// the credentials of an Authorization header, the user-info and query values of web addresses.
// Everything else is left unchanged.
#include <QString>

namespace LogRedaction {
QString redact(const QString& text);
// In every http(s) address of the text: the user-info and the query values masked, except the
// values of the standard WMS/WMTS keys (SERVICE, LAYERS, BBOX, TILEMATRIX...) and tile
// placeholders. History lines, boxes and tool tips of the online imagery pass through it.
QString redactAddresses(const QString& text);
}  // namespace LogRedaction
