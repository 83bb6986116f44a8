#include "base/ReplaceFile.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace ReplaceFile {

bool replace(const QString& temporary, const QString& final, QString* error) {
  std::error_code ec;
  // std::filesystem::rename replaces an existing file in one step (rename(2) on POSIX).
  std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                          std::filesystem::path(final.toStdU16String()), ec);
  if (!ec) return true;
  QFile::remove(temporary);
  if (error) *error = QString::fromLocal8Bit(ec.message().c_str());
  return false;
}

}  // namespace ReplaceFile
