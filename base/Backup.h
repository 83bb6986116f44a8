#pragma once
// The backup archive "Backup.zip" kept beside files that are about to be overwritten: the
// ten newest copies of each file name, as stored members named after the moment of the copy.
// Members other tools put in the archive are kept byte for byte; an archive that cannot be
// read whole is never rewritten.
#include <QDateTime>
#include <QString>

namespace Backup {

// Copies the current content of `path` into <folder>/Backup.zip before it is overwritten.
// True when there was nothing to back up or the copy was written; on false `error` (when
// given) holds a Portuguese sentence and the previous archive is unchanged. Neither the file
// nor the archive is followed through a link another account made, or any link in a folder
// others can write (LinkRule). A Backup.zip that cannot be read whole stays untouched and the
// copy goes to "Backup de <file name>.zip" beside it; `notice` then says so.
bool backupBeforeSave(const QString& path, QString* error = nullptr, QString* notice = nullptr);

// The command-history line of a backup that failed; the save goes on all the same (a drawing
// and a DXF copy alike).
QString failureLine(const QString& error);

// The clock that stamps the copies; tests set it so that "the same second" does not
// depend on how busy the machine is. Null means the system clock.
extern QDateTime (*clock)();

}  // namespace Backup
