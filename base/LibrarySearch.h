#pragma once
// Where the dynamic loader would find a library asked for by its bare name (a soname such
// as libgdal.so.32), so that the file can be checked before any of its code runs: loading
// by the bare name would run the library's constructors before the check could be made.
#include <QString>
#include <QStringList>

namespace LibrarySearch {

// The folders searched, in the loader's order: LD_LIBRARY_PATH, the folders the loader's
// configuration (/etc/ld.so.conf and the files it includes) lists, then the system folders
// (the C library's own folder first). Each folder once.
QStringList searchFolders();
// The first `name` found as a file in `folders`, as an absolute path (links not resolved:
// the library check resolves them); empty when none holds it. A name with a slash is
// returned as given, made absolute.
QString find(const QString& name, const QStringList& folders = searchFolders());

}  // namespace LibrarySearch
