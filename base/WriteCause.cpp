/*
 * Turns failed file operations into short Portuguese causes. They are clauses without capital or
 * full stop, because callers such as WorkFolder put them after a colon in their own sentence.
 * fromErrno is the base table; readCause rewords the numbers that mean something else when reading
 * and leaves the rest to it. openForReading goes through ofRead, which prefers the error number to
 * Qt's broader error kind, while diagnose works the cause out from the folder's state when a write
 * has failed.
 */
#include "base/WriteCause.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace WriteCause {

// Zero gives an empty text, meaning no cause; an unlisted number still gives a text, with the
// number in it.
QString fromErrno(int err) {
  switch (err) {
    case 0:
      return {};
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return QStringLiteral("disco cheio");
    case EFBIG:
      return QStringLiteral("arquivo maior que o limite permitido");
    case EACCES:
    case EPERM:
      return QStringLiteral("sem permissão na pasta");
    case EROFS:
      return QStringLiteral("a pasta está num disco somente para leitura");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("pasta inexistente");
    case EISDIR:
      return QStringLiteral("já existe uma pasta com esse nome");
    case ENAMETOOLONG:
      return QStringLiteral("nome de arquivo longo demais");
    case ELOOP:
      return QStringLiteral("links simbólicos demais no caminho");
    case EEXIST:
      return QStringLiteral("já existe um arquivo com esse nome");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("o arquivo está em uso");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("arquivos abertos demais");
    case ENOMEM:
      return QStringLiteral("memória insuficiente");
    case EIO:
      return QStringLiteral("erro de entrada e saída no disco");
    case EINVAL:
      return QStringLiteral("nome de arquivo inválido");
    case EXDEV:
      return QStringLiteral("o arquivo e a pasta estão em discos diferentes");
    case ENXIO:
    case ENODEV:
      return QStringLiteral("dispositivo inexistente");
    case EINTR:
      return QStringLiteral("operação interrompida");
    default:
      break;
  }
  // The system's own words are English whatever the language: the number names the rest.
  return QStringLiteral("erro do sistema número %1").arg(err);
}

// The shared table speaks of the folder written to, so EACCES would read there as no permission in
// the folder; here it is the file that may not be read. ENOENT likewise becomes a missing file
// instead of a missing folder.
QString readCause(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return QStringLiteral("sem permissão para ler o arquivo");
    case EISDIR:
      return QStringLiteral("é uma pasta");
    case EINVAL:
      return QStringLiteral("não é um arquivo comum");
    case ELOOP:
      return QStringLiteral("é um link simbólico");
    case ENOENT:
      return QStringLiteral("o arquivo não existe");
    case EIO:
      return QStringLiteral("erro de leitura do disco");
    default:
      return fromErrno(err);
  }
}

// An empty `link` is spoken of as “o nome”, so the sentence still has a subject.
QString ofLink(Link why, const QString& link) {
  const QString who = link.isEmpty() ? QStringLiteral("o nome") : QStringLiteral("“%1”").arg(link);
  switch (why) {
    case Link::OtherAccount:
      return QStringLiteral("%1 é um link simbólico de outra conta").arg(who);
    case Link::SharedFolder:
      return QStringLiteral("%1 é um link simbólico numa pasta em que outras contas podem gravar")
          .arg(who);
    // Leaves the switch for the text after it, which also serves a value outside the enumeration.
    case Link::TooDeep:
      break;
  }
  return QStringLiteral("%1 leva a links simbólicos demais").arg(who);
}

// The default also takes in NoError and UnspecifiedError, so the text is never empty.
QString ofFileError(QFileDevice::FileError kind) {
  switch (kind) {
    case QFileDevice::ReadError:
      return QStringLiteral("erro de leitura");
    case QFileDevice::WriteError:
      return QStringLiteral("erro de gravação");
    case QFileDevice::FatalError:
      return QStringLiteral("erro grave no sistema de arquivos");
    case QFileDevice::ResourceError:
      return QStringLiteral("faltam recursos do sistema (memória ou arquivos abertos)");
    case QFileDevice::OpenError:
      return QStringLiteral("o arquivo não pôde ser aberto");
    case QFileDevice::AbortError:
      return QStringLiteral("operação cancelada");
    case QFileDevice::TimeOutError:
      return QStringLiteral("tempo esgotado");
    case QFileDevice::RemoveError:
      return QStringLiteral("o arquivo não pôde ser removido");
    case QFileDevice::RenameError:
      return QStringLiteral("o arquivo não pôde ser renomeado");
    case QFileDevice::PositionError:
      return QStringLiteral("erro ao posicionar no arquivo");
    case QFileDevice::ResizeError:
      return QStringLiteral("o tamanho do arquivo não pôde ser mudado");
    case QFileDevice::PermissionsError:
      return QStringLiteral("as permissões do arquivo não puderam ser mudadas");
    case QFileDevice::CopyError:
      return QStringLiteral("o arquivo não pôde ser copiado");
    default:
      return QStringLiteral("causa desconhecida");
  }
}

// `err` is the errno saved by the caller right after the failure; with 0 the kind of error Qt
// recorded in the file is used.
QString ofRead(const QFileDevice& file, int err) {
  return err != 0 ? readCause(err) : ofFileError(file.error());
}

bool openForReading(QFile& file, QString* cause) {
  // A successful call does not reset errno, so without this an old number could be reported as the
  // cause of this failure.
  errno = 0;
  if (file.open(QIODevice::ReadOnly)) return true;
  // Taken before anything else may change it; Qt refuses a folder itself, without one.
  int err = errno;
  // A folder thus ends as “é uma pasta” through readCause, instead of the general text for a file
  // that did not open.
  if (err == 0 && QFileInfo(file.fileName()).isDir()) err = EISDIR;
  if (cause) *cause = ofRead(file, err);
  return false;
}

QString fileNotWritable() {
  return QStringLiteral("sem permissão para gravar no arquivo existente");
}

// WorkFolder gives this when the folder it has just made cannot be opened or checked, or belongs
// to another account.
QString folderTakenOver() {
  return QStringLiteral("a pasta de trabalho foi trocada por outra conta");
}

// `bytes` is the size of the write; zero or less skips the size limit and the low-space margin,
// leaving only the test for no free block. The checks run from the folder itself to the room on
// its disk, and the first that fails names the cause.
QString diagnose(const QString& path, qint64 bytes) {
  const QString folder = QFileInfo(path).absolutePath();
#ifdef Q_OS_UNIX
  const QByteArray local = QFile::encodeName(folder);
  // A folder above that may not be entered reads as no permission, not as missing.
  struct stat st {};
  if (::stat(local.constData(), &st) != 0) return fromErrno(errno == ENOTDIR ? ENOENT : errno);
  // A plain file where the folder should be reads as “pasta inexistente”, like a missing one.
  if (!S_ISDIR(st.st_mode)) return fromErrno(ENOTDIR);
  // Only a read-only disk keeps its own cause; other refusals read as no permission.
  if (::access(local.constData(), W_OK) != 0) return fromErrno(errno == EROFS ? EROFS : EACCES);
  // Asked while the cut file still takes its room: a disk filled by it shows (almost) nothing
  // free. Root writes into the blocks kept for it, others stop before them.
  struct statvfs fs {};
  if (::statvfs(local.constData(), &fs) == 0) {
    const quint64 blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    // Under 64 KiB free counts as full after a real write: with blocks of 4096 bytes, 15 left
    // (61440) is full and 16 (65536) is not.
    if (blocks == 0 || (bytes > 0 && blocks * fs.f_frsize < 65536)) return fromErrno(ENOSPC);
  }
  // The process's own limit on file size. Reaching it exactly counts too, since a file cut off by
  // the limit ends at that size: a limit of 1048576 and `bytes` of 1048576 give EFBIG.
  rlimit limit{};
  if (bytes > 0 && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      quint64(bytes) >= quint64(limit.rlim_cur))
    return fromErrno(EFBIG);
#else
  Q_UNUSED(bytes);
  if (!QFileInfo(folder).isDir()) return fromErrno(ENOENT);
#endif
  // Empty means that none of these checks explains the failure, not that the write succeeded.
  return {};
}

}  // namespace WriteCause
