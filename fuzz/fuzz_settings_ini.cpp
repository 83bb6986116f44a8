// A settings file from arbitrary bytes: read, written back over itself (its unreadable lines
// kept) and read again; the second read finds no more keys than were written.
#include <cstdlib>

#include "base/SettingsIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  int skipped = 0;
  const QSettings::SettingsMap first = SettingsIni::read(bytes, &skipped);
  if (skipped < 0) std::abort();
  const QByteArray written = SettingsIni::write(first, bytes);
  const QSettings::SettingsMap again = SettingsIni::read(written);
  if (again.size() > first.size()) std::abort();
  return 0;
}
