#include "base/StagedFile.h"

#include <QFile>

#include "base/LinkRule.h"
#include "base/PrivateFolder.h"
#include "base/ScratchFile.h"
#include "base/WriteCause.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

StagedFile::StagedFile(const QString& finalPath) : final_(finalPath) {}

StagedFile::~StagedFile() = default;

bool StagedFile::open(QString* error) {
  QString why;
  LinkRule::Reached place;
  if (!LinkRule::reach(final_, &place, &why)) {
    if (error) *error = why;
    return false;
  }
  target_ = place.path;
  // A folder at the name takes no file: said before anything is written.
  struct stat st {};
  if (::fstatat(place.folder, place.leaf.constData(), &st, 0) == 0 && S_ISDIR(st.st_mode)) {
    if (error) *error = WriteCause::fromErrno(EISDIR);
    return false;
  }
  // Where no name leads through the folder's descriptor (no /proc) and another account could
  // change the path, the library writes under the temporary folder instead.
  if (place.viaFolder().isEmpty()) {
    auto scratch = std::make_unique<ScratchFile>(place);
    if (!scratch->createFile(&why)) {
      if (error) *error = why;
      return false;
    }
    temp_ = scratch->filePath();
    scratch_ = std::move(scratch);
    return true;
  }
  auto folder = std::make_unique<PrivateFolder>(place);
  if (!folder->ok(&why) || !folder->createFile(&why)) {
    // A missing or closed folder says so plainly, whatever the call that met it.
    const QString seen = WriteCause::diagnose(target_);
    if (error) *error = seen.isEmpty() ? why : seen;
    return false;
  }
  temp_ = folder->filePath();
  folder_ = std::move(folder);
  return true;
}

bool StagedFile::commit(QString* error) {
  if (!folder_ && !scratch_) {
    if (error) *error = QStringLiteral("arquivo temporário não criado");
    return false;
  }
  // A link another account put at the final name or on the way to it while the file was
  // written is refused as at the start (the rename, through the folder reached then, would
  // not follow it, but the user is told).
  QString why;
  if (LinkRule::resolve(final_, &why).isEmpty()) {
    if (error) *error = why;
    return false;
  }
  if (scratch_ ? !scratch_->publish(error) : !folder_->publish(error)) return false;
  folder_.reset();
  scratch_.reset();
  temp_.clear();
  return true;
}
