#pragma once
// A settings file as a home may hold it: values Qt itself wrote that are read (a url, a uuid)
// beside lines no key is read from (a date and time cut one byte short, a url with a byte past
// its end, a line without "=", a list cut inside its quotes) and a key named "/". A save must
// write each of these sections again byte for byte.
#include <QByteArray>

namespace SettingsIlegiveis {

inline const QByteArray kGeneral = "[General]\n/=barra\n";
inline const QByteArray kExtra =
    "[Extra]\n"
    "endereco=@Variant(\\0\\0\\0\\x11\\0\\0\\0\\rhttps://a.b/c)\n"
    "id=@Variant("
    "\\0\\0\\0\\x7f\\0\\0\\0\\x6QUuid\\0\\x12\\x34Vx\\x9a\\xbc\\xde\\xf0\\x12\\x34Vx\\x9a"
    "\\xbc\\xde\\xf0)\n"
    "quando=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0\\x25\\x8b\\x15\\x1\\x87\\xfb\\xa8)\n"
    "url=@Variant(\\0\\0\\0\\x11\\0\\0\\0\\x1\\x61\\x62)\n"
    "  linha solta ; nota\n";
inline const QByteArray kRecentes =
    "[Recentes]\n"
    "arquivos=/home/eng/a.mrvd, \"/home/eng/b, c\n"
    "pasta=/home/eng\n";
// The file: its sections in name order, as a save writes them.
inline QByteArray arquivo() {
  return kGeneral + '\n' + kExtra + '\n' + kRecentes;
}
// Lines no key is read from.
constexpr int kIlegiveis = 4;

// The section of `texto` from its "[Nome]" line to the blank line ending it (or the end).
inline QByteArray secao(const QByteArray& texto, const QByteArray& cabecalho) {
  const qsizetype at = texto.startsWith(cabecalho) ? 0 : texto.indexOf('\n' + cabecalho);
  if (at < 0) return {};
  const qsizetype from = at == 0 ? 0 : at + 1;
  const qsizetype end = texto.indexOf("\n\n", from);
  return end < 0 ? texto.mid(from) : texto.mid(from, end + 1 - from);
}

}  // namespace SettingsIlegiveis
