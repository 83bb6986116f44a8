#include "mainwindow/sigefimport/SigefExtensaoGravar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/SafeFolder.h"
#include "base/WriteCause.h"

namespace {

QString nativo(const QString& path) {
  return QDir::toNativeSeparators(path);
}

// A name of ours beside the destination: ".<destino>-<tipo>-<8 hex>".
QString nomeAuxiliar(const QString& nome, const char* tipo) {
  return QStringLiteral(".%1-%2-%3")
      .arg(nome, QLatin1String(tipo))
      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

bool ehAuxiliar(const QString& entrada, const QString& nome) {
  for (const char* tipo : {"novo", "antiga"}) {
    const QString prefixo = QStringLiteral(".%1-%2-").arg(nome, QLatin1String(tipo));
    if (entrada.startsWith(prefixo) && entrada.size() == prefixo.size() + 8) return true;
  }
  return false;
}

// The entries of the folder `dirfd` (a descriptor it keeps), without "." and "..".
QStringList entradas(int dirfd) {
  QStringList out;
  const int fd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return out;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return out;
  }
  while (const dirent* e = ::readdir(d)) {
    const QString n = QFile::decodeName(e->d_name);
    if (n != QLatin1String(".") && n != QLatin1String("..")) out << n;
  }
  ::closedir(d);
  return out;
}

// Opens the folder `nome` of `pai` for the writer's own use: it must be a folder of this
// user (not a link). -1 otherwise.
int abrirNossa(int pai, const QString& nome) {
  const int fd = ::openat(pai, QFile::encodeName(nome).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes the folder `nome` of `pai` that this writer made, with the files in it; entries
// that are not files are left (and so is the folder).
void apagarNossa(int pai, const QString& nome) {
  const int fd = abrirNossa(pai, nome);
  if (fd < 0) return;
  for (const QString& e : entradas(fd)) {
    struct stat st {};
    const QByteArray n = QFile::encodeName(e);
    if (::fstatat(fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
      ::unlinkat(fd, n.constData(), 0);
  }
  ::close(fd);
  ::unlinkat(pai, QFile::encodeName(nome).constData(), AT_REMOVEDIR);
}

// One file written whole into `pasta` and flushed; the error number of the first call that
// failed, 0 when all went well.
int escrever(int pasta, const QString& nome, const QByteArray& bytes) {
  const int fd = ::openat(pasta, QFile::encodeName(nome).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int err = ::fchmod(fd, 0600) == 0 ? 0 : errno;
  const char* p = bytes.constData();
  qint64 falta = bytes.size();
  while (!err && falta > 0) {
    const ssize_t n = ::write(fd, p, size_t(falta));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    falta -= n;
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  return err;
}

// Our entries left by an install that was stopped half-way (the program killed): removed
// before a new one.
void apagarRestos(int pai, const QString& nome) {
  for (const QString& e : entradas(pai))
    if (ehAuxiliar(e, nome)) apagarNossa(pai, e);
}

// After the swap, the old set (now under `antiga`): what this program wrote there goes, and
// anything else the user kept in the folder moves into the new one.
void recolherAntiga(int pai, const QString& antiga, const QString& nome,
                    const QSet<QString>& nossos, QStringList* deFora) {
  const int velha = abrirNossa(pai, antiga);
  const int nova = abrirNossa(pai, nome);
  if (velha >= 0 && nova >= 0) {
    for (const QString& e : entradas(velha)) {
      if (nossos.contains(e)) continue;
      const QByteArray n = QFile::encodeName(e);
      // Leftovers of the writer the program used before (name.XXXXXX) are ours too.
      const int ponto = e.lastIndexOf(QLatin1Char('.'));
      if (ponto > 0 && e.size() - ponto == 7 && nossos.contains(e.left(ponto))) continue;
      if (::renameat2(velha, n.constData(), nova, n.constData(), RENAME_NOREPLACE) == 0 && deFora)
        *deFora << e;
    }
  }
  if (velha >= 0) ::close(velha);
  if (nova >= 0) ::close(nova);
  apagarNossa(pai, antiga);
}

// Puts the folder `novo` of `pai` in the place of `nome`, which exists: one exchange where
// the file system has it, else the old one moved aside first (and back on failure).
int trocar(int pai, const QString& novo, const QString& nome, QString* antiga) {
  const QByteArray n = QFile::encodeName(novo), d = QFile::encodeName(nome);
  if (::renameat2(pai, n.constData(), pai, d.constData(), RENAME_EXCHANGE) == 0) {
    *antiga = novo;
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  *antiga = nomeAuxiliar(nome, "antiga");
  const QByteArray a = QFile::encodeName(*antiga);
  if (::renameat2(pai, d.constData(), pai, a.constData(), RENAME_NOREPLACE) != 0 &&
      (errno != EINVAL || ::renameat(pai, d.constData(), pai, a.constData()) != 0))
    return errno;
  if (::renameat(pai, n.constData(), pai, d.constData()) == 0) return 0;
  const int err = errno;
  ::renameat(pai, a.constData(), pai, d.constData());
  return err;
}

// Puts the folder `novo` of `pai` under the name `nome`, which does not exist.
int publicar(int pai, const QString& novo, const QString& nome) {
  const QByteArray n = QFile::encodeName(novo), d = QFile::encodeName(nome);
  if (::renameat2(pai, n.constData(), pai, d.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // Only this user can write the folder (checked), so nothing appears there meanwhile.
  struct stat st {};
  if (::fstatat(pai, d.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(pai, n.constData(), pai, d.constData()) == 0 ? 0 : errno;
}

}  // namespace

bool SigefExtensaoGravar::instalar(const QString& destino,
                                   const QList<QPair<QString, QByteArray>>& arquivos, QString* erro,
                                   QStringList* deFora) {
  if (deFora) deFora->clear();
  SafeFolder::Place lugar;
  if (!SafeFolder::reach(QDir(destino).absolutePath(), &lugar, erro, true)) return false;
  const bool havia = lugar.folder >= 0;
  const QString pastaPai = QFileInfo(lugar.real).absolutePath();
  // A new folder is made in the folder above, which must then be this user's alone (a sticky
  // folder lets others put their own entries there, as the destination's name).
  if (!havia && lugar.parentSticky) {
    *erro = QStringLiteral("Outra conta deste computador pode gravar na pasta %1.")
                .arg(nativo(pastaPai));
    SafeFolder::release(&lugar);
    return false;
  }
  const QString mantida =
      havia ? QStringLiteral(" A extensão que já estava na pasta foi mantida.") : QString();
  apagarRestos(lugar.parent, lugar.name);
  QString novo;
  int err = EEXIST;
  for (int vez = 0; vez < 16 && err == EEXIST; ++vez) {
    novo = nomeAuxiliar(lugar.name, "novo");
    err = ::mkdirat(lugar.parent, QFile::encodeName(novo).constData(), 0700) == 0 ? 0 : errno;
  }
  const int pasta = err ? -1 : abrirNossa(lugar.parent, novo);
  if (pasta < 0) {
    *erro = QStringLiteral("Não consegui criar uma pasta de trabalho em %1: %2.%3")
                .arg(nativo(pastaPai), WriteCause::fromErrno(err ? err : EACCES), mantida);
    SafeFolder::release(&lugar);
    return false;
  }
  QSet<QString> nossos;
  err = ::fchmod(pasta, 0700) == 0 ? 0 : errno;
  QString falhou = novo;
  for (const auto& [nome, bytes] : arquivos) {
    if (err) break;
    nossos.insert(nome);
    err = escrever(pasta, nome, bytes);
    falhou = nome;
  }
  if (!err && ::fsync(pasta) != 0) err = errno;
  ::close(pasta);
  if (err) {
    apagarNossa(lugar.parent, novo);
    *erro = QStringLiteral("Não consegui gravar %1: %2.%3")
                .arg(falhou, WriteCause::fromErrno(err), mantida);
    SafeFolder::release(&lugar);
    return false;
  }
  QString antiga;
  err = havia ? trocar(lugar.parent, novo, lugar.name, &antiga)
              : publicar(lugar.parent, novo, lugar.name);
  if (err) {
    apagarNossa(lugar.parent, novo);
    *erro = havia ? QStringLiteral("Não consegui pôr a extensão nova no lugar da anterior: %1.%2")
                        .arg(WriteCause::fromErrno(err), mantida)
                  : QStringLiteral("Não consegui criar a pasta %1: %2.")
                        .arg(nativo(lugar.real), WriteCause::fromErrno(err));
    SafeFolder::release(&lugar);
    return false;
  }
  if (havia) recolherAntiga(lugar.parent, antiga, lugar.name, nossos, deFora);
  if (deFora) deFora->sort();
  // The rename itself made lasting (the walk's descriptor is only a handle on the path).
  const int pai = ::openat(lugar.parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (pai >= 0) {
    ::fsync(pai);
    ::close(pai);
  }
  SafeFolder::release(&lugar);
  return true;
}
