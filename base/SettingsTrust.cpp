/*
 * Judges whether other accounts could have a hand in a settings file, and answers with a sentence
 * for the user or an empty string. fileRefusal walks the path, passes the place reached to
 * folderRefusal, and then checks the open descriptor itself; the first objection is the one
 * returned. The checks on the descriptor come last because they lean on the folder already having
 * been accepted.
 */
#include "base/SettingsTrust.h"

#include <QDir>
#include <QFile>

#include "base/FolderRule.h"
#include "base/LinkRule.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace SettingsTrust {

QString accountName(unsigned uid) {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // An unknown number also returns 0 but leaves found null, so both are tested. The name points
  // into buf and is copied before buf goes.
  if (getpwuid_r(uid_t(uid), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_name)
    return QString::fromLocal8Bit(pw.pw_name);
  return QStringLiteral("de número %1").arg(uid);
}

QString folderRefusal(const LinkRule::Reached& place) {
  if (!place.unsteadyAt.isEmpty()) {
    if (!place.unsteadyOwner) return place.unsteady();
    // The folder's owner named, so the user knows whose it is.
    struct stat st {};
    if (::lstat(QFile::encodeName(place.unsteadyAt).constData(), &st) != 0) return place.unsteady();
    return QStringLiteral("A pasta %1 pertence a outra conta deste computador (%2).")
        .arg(QDir::toNativeSeparators(place.unsteadyAt), accountName(st.st_uid));
  }
  if (place.shared) {
    // qMax keeps the slash of a file directly under the root: "/a.ini" gives "/", while
    // "/etc/a.ini" gives "/etc".
    const QString folder = QDir::toNativeSeparators(
        place.path.left(qMax(1, int(place.path.lastIndexOf(QLatin1Char('/'))))));
    struct stat st {};
    if (place.folder >= 0 && ::fstat(place.folder, &st) == 0 && !FolderRule::trustedUser(st.st_uid))
      return QStringLiteral("A pasta %1 pertence a outra conta deste computador (%2).")
          .arg(folder, accountName(st.st_uid));
    return FolderRule::folderSentence(FolderRule::Problem::OthersWrite, folder);
  }
  return {};
}

QString fileRefusal(const QString& path, int fd) {
  LinkRule::Reached place;
  QString why;
  if (!LinkRule::reach(path, &place, &why)) return why;
  const QString folder = folderRefusal(place);
  if (!folder.isEmpty()) return folder;
  struct stat open {};
  struct stat named {};
  const QString shown = QDir::toNativeSeparators(place.path);
  // Device and inode together identify a file. A replacement put at the name after fd was opened
  // differs in them, and so does a link, since it is not followed.
  if (fd < 0 || ::fstat(fd, &open) != 0 ||
      ::fstatat(place.folder, place.leaf.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      open.st_dev != named.st_dev || open.st_ino != named.st_ino)
    return QStringLiteral("O arquivo %1 foi trocado enquanto era lido.").arg(shown);
  if (!S_ISREG(open.st_mode)) return QStringLiteral("%1 não é um arquivo comum.").arg(shown);
  if (!FolderRule::trustedUser(open.st_uid))
    return QStringLiteral("O arquivo %1 pertence a outra conta deste computador (%2).")
        .arg(shown, accountName(open.st_uid));
  if (FolderRule::othersMayWrite(open) || FolderRule::aclGrantsOthersWrite(fd))
    return QStringLiteral("Outra conta deste computador pode gravar no arquivo %1.").arg(shown);
  return {};
}

}  // namespace SettingsTrust
