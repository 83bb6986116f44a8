#pragma once
// Why a write failed, in words a user understands: the first failing call's error number,
// or, where the system gave none (a count cut short without an error), what the folder and
// the process limits show.
#include <QFile>
#include <QFileDevice>
#include <QString>

namespace WriteCause {

// "disco cheio", "arquivo maior que o limite permitido", "sem permissão na pasta",
// "pasta inexistente", "nome de arquivo longo demais"... in Portuguese for every error number
// (the rarest as "erro do sistema número N"; the system's texts are English); empty for 0.
QString fromErrno(int err);

// Why a file could not be read, for the same error numbers: "sem permissão para ler o
// arquivo", "é uma pasta", "não é um arquivo comum"... (fromErrno for the others).
QString readCause(int err);

// For a file's failure where no error number was kept: Qt's kind of failure, in Portuguese
// (Qt's own errorString is the system's English text); never empty.
QString ofFileError(QFileDevice::FileError kind);
// Why opening or reading `file` failed: the error number taken right after the failing call
// (readCause), else the file's kind of failure.
QString ofRead(const QFileDevice& file, int err);
// Opens `file` read-only; false with the cause (ofRead) in `cause` when it does not open.
bool openForReading(QFile& file, QString* cause);

// For a failure that came without an error number: looks at the folder `path` is written
// into, its free room and the file-size limit (`bytes`: how large the file was to become, 0
// if unknown); empty when none of them explains it.
QString diagnose(const QString& path, qint64 bytes = 0);

// Why a name that is a symbolic link was not followed. `link` is the link met on the way
// (quoted in the text), empty for the name the writer was given ("o nome").
enum class Link {
  OtherAccount,  // another account made the link
  SharedFolder,  // other accounts may add and remove names in its folder
  TooDeep,       // links leading to links, past any sensible depth
};
QString ofLink(Link why, const QString& link = QString());

// An old file at the name that this account may not write.
QString fileNotWritable();

// A private working folder of the writer's taken over by another account while in use.
QString folderTakenOver();

}  // namespace WriteCause
