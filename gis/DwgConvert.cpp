// The DWG converter: found, checked, approved and run in a private work folder. The file
// checked is opened once; what runs is a copy of those very bytes in the work folder, so a
// link or a file swapped after the check is never what starts.
#include "gis/DwgConvert.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <csignal>
#include <memory>

#include "base/LibraryFileSafety.h"
#include "base/SettingsFile.h"
#include "base/WorkFolder.h"
#include "gis/WinTrust.h"

#include <cerrno>

namespace DwgConvert {

const QString kNeedsApproval = QStringLiteral("ODA_APROVACAO|");
int startTimeoutMs = 5000;
int runTimeoutMs = 120000;
QStringList installRoots = {QStringLiteral("/opt")};

namespace {

// A fresh object each time: what the file holds now, judged by the reader's rule now.
SettingsFile::Settings settings() {
  return SettingsFile::Settings();
}

QMutex& oneAtATime() {
  static QMutex m;
  return m;
}

bool isConverterName(const QString& fileName) {
  return fileName.compare(QLatin1String("ODAFileConverter.exe"), Qt::CaseInsensitive) == 0 ||
         fileName.compare(QLatin1String("ODAFileConverter"), Qt::CaseInsensitive) == 0;
}

// The converter as checked: the open file, its real path and the digest of its bytes.
struct Checked {
  Checked() = default;
  ~Checked() {
    if (fd >= 0) ::close(fd);
  }
  Checked(const Checked&) = delete;
  Checked& operator=(const Checked&) = delete;
  int fd = -1;
  QString real;
  QByteArray sha256;  // hex
};

// Hands every byte of `fd` from its start to `take`; false on a read error.
template <class Take>
bool eachBlock(int fd, Take take) {
  char buf[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!take(buf, n)) return false;
    at += n;
  }
}

QByteArray digestOf(int fd) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  if (!eachBlock(fd, [&](const char* p, ssize_t n) {
        h.addData(QByteArrayView(p, n));
        return true;
      }))
    return {};
  return h.result().toHex();
}

// Opens the file behind every link under the library rule (the file and every folder up to
// the root this account's or root's, writable by no other account); false when it fails.
bool openChecked(const QString& path, Checked* out) {
  out->fd = LibraryFileSafety::openSafe(path, &out->real);
  if (out->real.isEmpty()) out->real = QFileInfo(path).absoluteFilePath();
  if (out->fd < 0) return false;
  out->sha256 = digestOf(out->fd);
  return !out->sha256.isEmpty();
}

QString approvalRecord(const Checked& c) {
  return c.real + QLatin1Char('|') + QString::fromLatin1(c.sha256);
}

bool converterIsTrusted(const QString& path, Checked* checked, QString* error) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    *error = QStringLiteral("O conversor configurado não existe: ") + path;
    return false;
  }
  // The name of the file that runs, not of a link to it.
  const QString real = info.canonicalFilePath();
  if (!isConverterName(QFileInfo(real.isEmpty() ? path : real).fileName())) {
    *error = QStringLiteral(
                 "O conversor configurado não é o ODA File Converter (o arquivo precisa se chamar "
                 "ODAFileConverter.exe): ") +
             path;
    return false;
  }
  if (!openChecked(path, checked)) {
    *error = QStringLiteral("O conversor ou a pasta dele pode ser alterado por outros usuários: ") +
             checked->real;
    return false;
  }
  const WinTrust::Result trust = WinTrust::verifyFile(QDir::toNativeSeparators(checked->real));
  if (trust.valid && trust.signer.contains(QLatin1String("Open Design"), Qt::CaseInsensitive))
    return true;
  if (approvalRecord(*checked) ==
      settings().value(QStringLiteral("DWG/conversorAprovado")).toString())
    return true;
  *error = kNeedsApproval + QStringLiteral(
                                "Este sistema não verifica a assinatura digital do conversor: "
                                "aprove-o só se foi você quem o "
                                "instalou.");
  return false;
}

// Copies every byte of `from` into the new file `name` of the folder `folder` (never through
// a link), with `mode`; its digest in `sha256` (hex). False with the error number.
bool copyInto(int from, int folder, const QByteArray& name, mode_t mode, QByteArray* sha256,
              int* err) {
  const int out = ::openat(folder, name.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    *err = errno;
    return false;
  }
  QCryptographicHash h(QCryptographicHash::Sha256);
  int failed = 0;
  const bool read = eachBlock(from, [&](const char* p, ssize_t n) {
    h.addData(QByteArrayView(p, n));
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, p + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        failed = w < 0 ? errno : ENOSPC;
        return false;
      }
      done += w;
    }
    return true;
  });
  if (!read && failed == 0) failed = errno ? errno : EIO;
  if (failed == 0 && ::fchmod(out, mode) != 0) failed = errno;
  if (::close(out) != 0 && failed == 0) failed = errno;
  *err = failed;
  if (sha256) *sha256 = h.result().toHex();
  return failed == 0;
}

// The converter leads a process group of its own, so what it starts ends with it.
void killGroup(QProcess& p) {
  const qint64 pid = p.processId();
  if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
  p.kill();
  p.waitForFinished(5000);
}

}  // namespace

QString notFoundMessage() {
  return QStringLiteral(
      "O conversor ODA File Converter não foi encontrado. Baixe gratuitamente em "
      "www.opendesign.com/guestfiles/oda_file_converter, instale e indique onde está o "
      "executável (ODAFileConverter) quando o Marvendo perguntar, ao abrir um DWG.");
}

QString usableConverterPath() {
  QString converter = converterPath();
  if (converter.isEmpty() || !QFileInfo::exists(converter)) converter = autoDetectConverterPath();
  if (converter.isEmpty() || !QFileInfo::exists(converter)) return QString();
  return converter;
}

QString converterPath() {
  return settings().value(QStringLiteral("DwgConvert/converterPath")).toString();
}

void setConverterPath(const QString& path) {
  SettingsFile::Settings s;
  s.setValue(QStringLiteral("DwgConvert/converterPath"), path);
  s.sync();
}

QString autoDetectConverterPath() {
  const QString onPath = QStandardPaths::findExecutable(QStringLiteral("ODAFileConverter"));
  if (!onPath.isEmpty()) return onPath;
  if (QFileInfo(QStringLiteral("/usr/bin/ODAFileConverter")).isFile())
    return QStringLiteral("/usr/bin/ODAFileConverter");
  for (const QString& root : installRoots) {
    QDir d(root);
    if (!d.exists()) continue;
    QStringList subs = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(subs.begin(), subs.end(), [](const QString& a, const QString& b) { return b < a; });
    for (const QString& s : subs) {
      for (const char* name : {"ODAFileConverter", "ODAFileConverter.exe"}) {
        const QString f = d.filePath(s) + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo(f).isFile()) return f;
      }
    }
  }
  return QString();
}

void approveConverter(const QString& path) {
  // A file that fails the check gets no digest: the record then matches nothing.
  Checked checked;
  openChecked(path, &checked);
  SettingsFile::Settings s;
  s.setValue(QStringLiteral("DWG/conversorAprovado"), approvalRecord(checked));
  s.sync();
}

QString convertToDxf(const QString& dwgPath, QString* error, QStringList* log,
                     const std::atomic<bool>* cancel) {
  QMutexLocker serial(&oneAtATime());
  const auto fail = [&](const QString& message, const QString& logLine = QString()) {
    if (error) *error = message;
    if (log) *log << (logLine.isEmpty() ? QStringLiteral("FALHOU: ") + message : logLine);
    return QString();
  };

  const QString converter = usableConverterPath();
  if (converter.isEmpty()) return fail(notFoundMessage());
  if (log) *log << QStringLiteral("usando conversor em: ") + converter;

  QString why;
  Checked checked;
  if (!converterIsTrusted(converter, &checked, &why))
    return fail(
        why, why.startsWith(kNeedsApproval)
                 ? QStringLiteral("FALHOU: conversor sem assinatura confiável — pedindo aprovação")
                 : QString());
  const QFileInfo dwg(dwgPath);
  if (!dwg.isFile()) return fail(QStringLiteral("Arquivo DWG não encontrado: ") + dwgPath);

  // Owner-only, made and used where no other account can rename, swap or enter it: a client's
  // drawing never sits where others can read it, and nothing of theirs is read back.
  const WorkFolder work(QStringLiteral("marvendo_dwg"));
  if (!work.ok(&why))
    return fail(QStringLiteral("Não foi possível criar a pasta temporária de conversão: ") + why +
                (why.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")));
  const auto held = [](int fd) {
    return std::unique_ptr<int, void (*)(int*)>(new int(fd), [](int* f) {
      if (*f >= 0) ::close(*f);
      delete f;
    });
  };
  const auto inFd = held(work.makeFolder("in", &why));
  const auto outFd = held(work.makeFolder("out", &why));
  const auto programFd = held(work.makeFolder("conversor", &why));
  if (*inFd < 0 || *outFd < 0 || *programFd < 0)
    return fail(QStringLiteral("Não foi possível criar a pasta temporária de conversão."));
  int err = 0;
  const auto source = held(::open(QFile::encodeName(dwgPath).constData(), O_RDONLY | O_CLOEXEC));
  if (*source < 0 ||
      !copyInto(*source, *inFd, QFile::encodeName(dwg.fileName()), 0600, nullptr, &err))
    return fail(QStringLiteral("Não foi possível copiar o DWG pra pasta temporária de conversão."));
  // What runs is the file that was checked, byte for byte, from a folder no other account can
  // reach: never its name looked up again.
  const QByteArray programName = QFile::encodeName(QFileInfo(checked.real).fileName());
  QByteArray copied;
  if (!copyInto(checked.fd, *programFd, programName, 0700, &copied, &err) ||
      copied != checked.sha256)
    return fail(QStringLiteral("O conversor mudou depois de conferido: ") + checked.real);
  const QString in = work.path() + QStringLiteral("/in"),
                out = work.path() + QStringLiteral("/out");

  QProcess p;
  p.setProgram(work.path() + QStringLiteral("/conversor/") + QFile::decodeName(programName));
  p.setArguments({in, out, QStringLiteral("ACAD2013"), QStringLiteral("DXF"), QStringLiteral("0"),
                  QStringLiteral("1"), QStringLiteral("*.DWG")});
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));  // no windows to show
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.setChildProcessModifier([] { ::setpgid(0, 0); });
  p.start();
  if (!p.waitForStarted(startTimeoutMs)) {
    killGroup(p);
    return fail(QStringLiteral("Não foi possível iniciar o ODA File Converter."));
  }
  if (log) *log << QStringLiteral("processo iniciado, PID %1").arg(p.processId());

  QElapsedTimer t;
  t.start();
  bool cancelled = false;
  while (p.state() != QProcess::NotRunning && t.elapsed() < runTimeoutMs) {
    if (cancel && cancel->load()) {
      cancelled = true;
      break;
    }
    p.waitForFinished(15);
  }
  if (log)
    *log << QStringLiteral(
                "%1 janela(s) visível(is) do processo escondida(s) ao longo da conversão")
                .arg(0);
  const bool stillRunning = p.state() != QProcess::NotRunning;
  const qint64 pid = p.processId();
  if (stillRunning)
    killGroup(p);
  else if (pid > 0)
    ::kill(-pid_t(pid), SIGKILL);  // anything it left running
  if (cancelled) return fail(QStringLiteral("Conversão cancelada."));
  if (stillRunning)
    return fail(QStringLiteral("O ODA File Converter demorou demais e foi interrompido."));

  // Moved out whole, owner-only, through the folders' descriptors and never over a name
  // that stands: the drawing is never readable by others in the shared temporary folder.
  const QByteArray expected = QFile::encodeName(dwg.completeBaseName() + QStringLiteral(".dxf"));
  struct stat st {};
  if (::fstatat(*outFd, expected.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode))
    return fail(
        QStringLiteral("A conversão não gerou um arquivo DXF. O DWG pode estar corrompido, "
                       "protegido por senha, ou numa versão "
                       "não suportada."));
  const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString resultName =
      dwg.completeBaseName() + QLatin1Char('_') + uuid + QStringLiteral(".dxf");
  const bool moved = ::fchmodat(*outFd, expected.constData(), 0600, 0) == 0 &&
                     ::renameat2(*outFd, expected.constData(), work.temporary(),
                                 QFile::encodeName(resultName).constData(), RENAME_NOREPLACE) == 0;
  if (!moved)
    return fail(
        QStringLiteral("Não foi possível copiar o DXF convertido pra fora da pasta temporária."));
  return QFileInfo(work.path()).absolutePath() + QLatin1Char('/') + resultName;
}

}  // namespace DwgConvert
