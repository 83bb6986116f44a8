#pragma once
// The text of the settings files, as Qt's own INI format writes and reads it: a section per
// first part of a key ([General] for keys without one, [%General] for a group of that
// name), "\" for the further slashes, %XX and %UXXXX for other characters of names,
// @ByteArray(…), @Variant(…), @Rect(…) and the like for values that are not plain texts,
// quoted and escaped texts, lists joined by ", ". Files written by earlier versions read the
// same here, and the ones written here read the same in those versions.
// Free of files and of QSettings' state: the settings format registered in SettingsFile
// calls these with the whole file.
#include <QByteArray>
#include <QSettings>

namespace SettingsIni {

// The whole file for these keys: sections and the keys in each in name order. The lines of
// `previous` (the file as it stands) that read() gives no key for are written again byte for
// byte, in their section, after the key they followed (or the nearest one before it still
// there); one naming a key of `map` whose value is not the one `previous` gives (set since)
// gives way to it.
QByteArray write(const QSettings::SettingsMap& map, const QByteArray& previous = {});

// Every key the text holds; a later key of the same name wins. `skipped`, when given, gets
// the number of lines that are neither a section, a comment nor a key with its value, of
// keys whose "@Variant(…)" holds a type not kept in settings, a count beyond its bytes or
// bytes beyond its value (where Qt would try to make room for that count), of
// "@DateTime(…)" values cut short or running on, and of lines whose quote is still open at
// their end (a cut value: the lines after it are read as lines). They give no key: write()
// keeps them as they stand.
QSettings::SettingsMap read(const QByteArray& text, int* skipped = nullptr);

}  // namespace SettingsIni
