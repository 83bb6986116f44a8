#pragma once
// Puts a completely written temporary file in place of the final one with a single rename, so
// that the final path always holds either the old file or the new one, never nothing.
#include <QString>

namespace ReplaceFile {
// On failure the temporary file is removed, the old file stays and `error` says why.
bool replace(const QString& temporary, const QString& final, QString* error = nullptr);
}  // namespace ReplaceFile
