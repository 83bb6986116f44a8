// The DWG converter: found, checked, approved and run in a private work folder.
#include "gis/DwgConvert.h"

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

#include "base/SettingsFile.h"
#include "gis/WinTrust.h"

namespace DwgConvert {

const QString kNeedsApproval = QStringLiteral("ODA_APROVACAO|");
int startTimeoutMs = 5000;
int runTimeoutMs = 120000;
QStringList installRoots = {QStringLiteral("/opt")};

namespace {

QSettings& settings() {
  static QSettings* s = new SettingsFile::Settings;
  return *s;
}

QMutex& oneAtATime() {
  static QMutex m;
  return m;
}

bool isConverterName(const QString& fileName) {
  return fileName.compare(QLatin1String("ODAFileConverter.exe"), Qt::CaseInsensitive) == 0 ||
         fileName.compare(QLatin1String("ODAFileConverter"), Qt::CaseInsensitive) == 0;
}

// The file behind every link: what is hashed is what runs.
QString resolved(const QString& path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

QString approvalRecord(const QString& path) {
  const QString file = resolved(path);
  QFile f(file);
  QByteArray digest;
  if (f.open(QIODevice::ReadOnly)) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (h.addData(&f)) digest = h.result().toHex();
  }
  return file + QLatin1Char('|') + QString::fromLatin1(digest);
}

// A file others could replace after the approval is no approval at all.
bool writableByOthers(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return true;
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return true;
  return st.st_uid != 0 && st.st_uid != ::geteuid();
}

bool converterIsTrusted(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.isFile()) {
    *error = QStringLiteral("O conversor configurado não existe: ") + path;
    return false;
  }
  if (!isConverterName(info.fileName())) {
    *error = QStringLiteral(
                 "O conversor configurado não é o ODA File Converter (o arquivo precisa se chamar "
                 "ODAFileConverter.exe): ") +
             path;
    return false;
  }
  const QString file = resolved(path);
  if (writableByOthers(file) || writableByOthers(QFileInfo(file).absolutePath())) {
    *error = QStringLiteral("O conversor ou a pasta dele pode ser alterado por outros usuários: ") +
             file;
    return false;
  }
  const WinTrust::Result trust = WinTrust::verifyFile(QDir::toNativeSeparators(file));
  if (trust.valid && trust.signer.contains(QLatin1String("Open Design"), Qt::CaseInsensitive))
    return true;
  if (approvalRecord(path) == settings().value(QStringLiteral("DWG/conversorAprovado")).toString())
    return true;
  *error = kNeedsApproval + QStringLiteral(
                                "Este sistema não verifica a assinatura digital do conversor: "
                                "aprove-o só se foi você quem o "
                                "instalou.");
  return false;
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
  settings().setValue(QStringLiteral("DwgConvert/converterPath"), path);
  settings().sync();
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
  settings().setValue(QStringLiteral("DWG/conversorAprovado"), approvalRecord(path));
  settings().sync();
}

QString convertToDxf(const QString& dwgPath, QString* error, QStringList* log,
                     const std::atomic<bool>* cancel) {
  QMutexLocker serial(&oneAtATime());
  QString workDir;
  const auto fail = [&](const QString& message, const QString& logLine = QString()) {
    if (error) *error = message;
    if (log) *log << (logLine.isEmpty() ? QStringLiteral("FALHOU: ") + message : logLine);
    if (!workDir.isEmpty()) QDir(workDir).removeRecursively();
    return QString();
  };

  const QString converter = usableConverterPath();
  if (converter.isEmpty()) return fail(notFoundMessage());
  if (log) *log << QStringLiteral("usando conversor em: ") + converter;

  QString why;
  if (!converterIsTrusted(converter, &why))
    return fail(
        why, why.startsWith(kNeedsApproval)
                 ? QStringLiteral("FALHOU: conversor sem assinatura confiável — pedindo aprovação")
                 : QString());
  const QFileInfo dwg(dwgPath);
  if (!dwg.isFile()) return fail(QStringLiteral("Arquivo DWG não encontrado: ") + dwgPath);

  // Owner-only: a client's drawing never sits where other users can read it.
  const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
  workDir = QDir::tempPath() + QStringLiteral("/marvendo_dwg_") + uuid;
  const QString in = workDir + QStringLiteral("/in"), out = workDir + QStringLiteral("/out");
  const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  // The folder is closed to others before anything is made in it.
  if (!QDir().mkdir(workDir) || !QFile::setPermissions(workDir, ownerOnly) || !QDir().mkpath(in) ||
      !QDir().mkpath(out))
    return fail(QStringLiteral("Não foi possível criar a pasta temporária de conversão."));
  if (!QFile::copy(dwgPath, in + QLatin1Char('/') + dwg.fileName()))
    return fail(QStringLiteral("Não foi possível copiar o DWG pra pasta temporária de conversão."));

  QProcess p;
  p.setProgram(resolved(converter));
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

  const QString expected = out + QLatin1Char('/') + dwg.completeBaseName() + QStringLiteral(".dxf");
  if (!QFileInfo::exists(expected))
    return fail(
        QStringLiteral("A conversão não gerou um arquivo DXF. O DWG pode estar corrompido, "
                       "protegido por senha, ou numa versão "
                       "não suportada."));
  const QString result = QDir::tempPath() + QLatin1Char('/') + dwg.completeBaseName() +
                         QLatin1Char('_') + uuid + QStringLiteral(".dxf");
  QFile::remove(result);
  // Owner-only while still in the private folder, then moved out whole: the drawing is never
  // readable by others in the shared temporary folder, not even for a moment.
  const bool copied =
      QFile::setPermissions(expected, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
      QFile::rename(expected, result);
  QDir(workDir).removeRecursively();
  workDir.clear();
  if (!copied)
    return fail(
        QStringLiteral("Não foi possível copiar o DXF convertido pra fora da pasta temporária."));
  return result;
}

}  // namespace DwgConvert
