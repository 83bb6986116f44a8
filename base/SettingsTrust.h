#pragma once
// Whether a settings file may be obeyed. Settings name modules, programs and folders the
// program then loads, starts or writes into: they count only from a file of this account's
// (or root's) that no other account can write, reached by the writers' own walk through
// folders no other account can change. A file that fails is read as if it held nothing (the
// defaults), and why is said once.
#include <QString>

namespace LinkRule {
struct Reached;
}

namespace SettingsTrust {

// Why the folder reached for a settings file lets another account change what the file's
// path leads to or what lies in its folder (naming the folder and, when it is another
// account's, that account); empty when none can.
QString folderRefusal(const LinkRule::Reached& place);

// Why the settings file open at `fd`, read from `path`, may not be obeyed: its path refused by
// the walk, its folders as above, the open file not the one the walk reaches, another
// account's, or writable by another account. Empty when it may.
QString fileRefusal(const QString& path, int fd);

// The account's login name, or its number when the system knows no name for it.
QString accountName(unsigned uid);

}  // namespace SettingsTrust
