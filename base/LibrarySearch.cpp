/*
 * Builds an ordered list of library folders from the environment, the loader's configuration and
 * the system, then probes it for a file name. Order is precedence: the first folder holding the
 * name wins. Nothing is cached, so a caller with many names should build the list once and pass it
 * to find.
 */
#include "base/LibrarySearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Lines of a configuration file: folders, and `include` globs read in turn (a depth limit
// keeps a file that includes itself from looping).
void readConf(const QString& file, int depth, QStringList* out) {
  // The first file is depth 0, so includes are followed four levels down.
  if (depth > 4) return;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return;
  // A configuration file holds a few folder names; a longer one is not a loader's.
  const QByteArray bytes = f.read(1 << 20);
  for (QString line : QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'))) {
    const int hash = line.indexOf(QLatin1Char('#'));
    if (hash >= 0) line.truncate(hash);
    line = line.trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith(QLatin1String("include")) && line.size() > 7 && line.at(7).isSpace()) {
      QString glob = line.mid(8).trimmed();
      if (QDir::isRelativePath(glob)) glob = QFileInfo(file).absolutePath() + '/' + glob;
      const QFileInfo gi(glob);
      const QDir dir = gi.absoluteDir();
      const QStringList names = dir.entryList({gi.fileName()}, QDir::Files, QDir::Name);
      for (const QString& n : names) readConf(dir.absoluteFilePath(n), depth + 1, out);
      continue;
    }
    if (line.startsWith(QLatin1String("hwcap"))) continue;
    if (line.startsWith(QLatin1Char('/'))) *out << QDir::cleanPath(line);
  }
}

// Asks which loaded object contains the function close and takes its folder; empty when the lookup
// fails or yields no absolute name.
QString libcFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&::close), &info) && info.dli_fname &&
      info.dli_fname[0] == '/')
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
  return {};
}

}  // namespace

QStringList LibrarySearch::searchFolders() {
  QStringList all;
  // Empty and relative entries are dropped: "/a::b:/c/" gives /a and /c.
  for (const QString& p : qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':')))
    if (p.startsWith(QLatin1Char('/'))) all << QDir::cleanPath(p);
  readConf(QStringLiteral("/etc/ld.so.conf"), 0, &all);
  const QString libc = libcFolder();
  if (!libc.isEmpty()) all << libc;
  all << QStringLiteral("/lib64") << QStringLiteral("/usr/lib64") << QStringLiteral("/lib")
      << QStringLiteral("/usr/lib");
  QStringList out;
  QSet<QString> seen;
  // Keeps the first occurrence, so a folder repeated later does not lose its earlier place.
  for (const QString& f : all)
    if (!seen.contains(f)) {
      seen.insert(f);
      out << f;
    }
  return out;
}

QString LibrarySearch::find(const QString& name, const QStringList& folders) {
  if (name.isEmpty()) return {};
  // The folders are not searched here, and the path comes back even if no such file exists.
  if (name.contains(QLatin1Char('/'))) return QFileInfo(name).absoluteFilePath();
  for (const QString& folder : folders) {
    const QString candidate = folder + QLatin1Char('/') + name;
    // isFile follows links, so a link to a file counts and a dangling one is passed over.
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return {};
}
