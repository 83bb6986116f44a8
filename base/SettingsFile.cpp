// QSettings keeps the pending changes of a file in one record shared by every object on that
// file, and hands a custom format's writer the QSaveFile it commits afterwards: the writer
// below refuses that file unless it holds every byte, so the commit never happens on a cut
// one. Whether all went to disk is asked of a fresh object on the file (its start writes what
// is still pending and fails again if that cannot be done): a QSettings keeps its first error
// for good, so an object's own status says nothing of a later write.
#include "base/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include "base/AtomicFile.h"
#include "base/CrashLog.h"
#include "base/LinkRule.h"
#include "base/SettingsIni.h"
#include "base/SettingsTrust.h"
#include "base/WriteCause.h"

#include <cerrno>

namespace SettingsFile {
namespace {

// What the writer saw of each file since the last look: the cause of a refused write and
// the size the file was to have.
struct Written {
  QString cause;
  qint64 bytes = 0;
};

struct Journal {
  QMutex mutex;
  QHash<QString, Written> files;
  QPointer<QObject> owner;
  std::function<void(const QString&)> teller;
  bool told = false;  // a failure was told and no write has succeeded since
  // The files whose unreadable lines, or whose refusal, were told (once each while the program
  // runs), and the notices waiting for a window to tell them.
  QSet<QString> toldSkipped;
  QSet<QString> toldRefused;
  QStringList waiting;
};

Journal& journal() {
  static Journal j;
  return j;
}

void note(const QString& path, const QString& cause, qint64 bytes) {
  Journal& j = journal();
  const QMutexLocker lock(&j.mutex);
  Written& w = j.files[path];
  if (w.cause.isEmpty()) w.cause = cause;
  w.bytes = bytes;
}

// Through the teller, while its owner lives; on the owner's thread.
void sayNow(const QString& text) {
  std::function<void(const QString&)> teller;
  {
    Journal& j = journal();
    const QMutexLocker lock(&j.mutex);
    if (j.owner) teller = j.teller;
  }
  if (teller) teller(text);
}

// Said through the teller, on its owner's thread while the owner lives (the history writes
// the program log too); else in the program log.
void tell(const QString& text) {
  QPointer<QObject> owner;
  {
    Journal& j = journal();
    const QMutexLocker lock(&j.mutex);
    if (j.teller) owner = j.owner;
  }
  if (!owner) {
    CrashLog::log(text);
    return;
  }
  const auto say = [text] { sayNow(text); };
  if (QThread::currentThread() == owner->thread())
    say();
  else
    QMetaObject::invokeMethod(owner, say, Qt::QueuedConnection);
}

// The notices waiting for a teller, posted to its owner (told once the event loop runs, never
// in the middle of the window's making); kept while there is none.
void tellWaiting() {
  QStringList waiting;
  QPointer<QObject> owner;
  {
    Journal& j = journal();
    const QMutexLocker lock(&j.mutex);
    if (!j.owner || !j.teller) return;
    owner = j.owner;
    waiting.swap(j.waiting);
  }
  for (const QString& text : waiting)
    QMetaObject::invokeMethod(
        owner, [text] { sayNow(text); }, Qt::QueuedConnection);
}

// Told once per file while the program runs: read before the window is up (the theme at the
// start) or while it is being made, told once its event loop runs.
void tellOnce(QSet<QString> Journal::*told, const QString& path, const QString& text) {
  {
    Journal& j = journal();
    const QMutexLocker lock(&j.mutex);
    if ((j.*told).contains(path)) return;
    (j.*told).insert(path);
    j.waiting << text;
  }
  tellWaiting();
}

bool readIni(QIODevice& device, QSettings::SettingsMap& map) {
  // Settings name modules, programs and folders the program loads, starts and writes in: a
  // file another account could have written, or put in the user's way, counts for nothing.
  const QFileDevice* opened = qobject_cast<QFileDevice*>(&device);
  const QString refused = opened ? SettingsTrust::fileRefusal(opened->fileName(), opened->handle())
                                 : QStringLiteral("o arquivo não foi aberto pelo caminho dele.");
  if (!refused.isEmpty()) {
    map.clear();
    const QString path = opened ? opened->fileName() : QString();
    tellOnce(&Journal::toldRefused, path,
             QStringLiteral("As configurações em %1 não foram usadas (valem as de fábrica): %2")
                 .arg(QDir::toNativeSeparators(path), refused));
    return true;
  }
  int skipped = 0;
  map = SettingsIni::read(device.readAll(), &skipped);
  if (skipped > 0) {
    const QFileDevice* file = qobject_cast<QFileDevice*>(&device);
    const QString path = file ? file->fileName() : QString();
    const QString text =
        QStringLiteral(
            "Configurações: %1 linha(s) ilegível(is) em %2 deixada(s) de lado; ficam no arquivo "
            "como estavam.")
            .arg(skipped)
            .arg(path);
    tellOnce(&Journal::toldSkipped, path, text);
  }
  // Whatever could be read is kept: refusing would drop every key of the file.
  return true;
}

// The file as it stands, whose unreadable lines the new text keeps.
QByteArray previousText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeIni(QIODevice& device, const QSettings::SettingsMap& map) {
  auto* file = qobject_cast<QSaveFile*>(&device);
  const QByteArray bytes = SettingsIni::write(map, file ? previousText(file->fileName()) : "");
  if (!file || file->directWriteFallback()) {
    // Writing straight into the old file would cut it on any failure.
    const QFileDevice* any = qobject_cast<QFileDevice*>(&device);
    note(any ? any->fileName() : QString(), QStringLiteral("a gravação não seria atômica"),
         bytes.size());
    return false;
  }
  const QString path = file->fileName();
  // QSettings opened the file by its path: nothing is written unless that path reaches its
  // folder under the link rule (a folder on the way swapped for another account's link would
  // put the settings where that account reads them, or over a file of the user's elsewhere).
  QString refused;
  LinkRule::Reached place;
  // The settings are written only in a folder of this account's alone, with every folder above
  // it this account's or root's (sticky ones allowed): in any other, another account could
  // read them, change them, or turn the path QSettings writes by towards a file of the user's.
  // The reader holds a file to the same walk (SettingsTrust).
  if (LinkRule::reach(path, &place, &refused)) {
    refused = SettingsTrust::folderRefusal(place);
  } else if (refused.isEmpty()) {
    refused = WriteCause::fromErrno(ENOENT);
  }
  if (!refused.isEmpty()) {
    file->cancelWriting();
    note(path, refused, bytes.size());
    return false;
  }
  if (!AtomicFile::write(*file, bytes)) {
    note(path, AtomicFile::errorText(*file), bytes.size());
    return false;
  }
  // QSettings commits right after: every byte must be in the file before it does.
  if (!AtomicFile::finish(*file)) {
    note(path, AtomicFile::errorText(*file), bytes.size());
    return false;
  }
  note(path, QString(), bytes.size());
  return true;
}

struct Formats {
  QSettings::Format shared;
  QSettings::Format own;
};

Formats registered() {
  // The journal first: it then outlives every object made after it (static objects go in
  // the reverse order), the shared one of MrvdFile too, whose end still writes.
  journal();
  return {QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni, Qt::CaseSensitive),
          QSettings::registerFormat(QStringLiteral("conf"), readIni, writeIni, Qt::CaseSensitive)};
}

const Formats& formats() {
  // Registered once (thread-safe static), before any object uses them.
  static const Formats f = registered();
  return f;
}

// Why QSettings gave up before the writer: it opens the file itself for writing and makes
// a temporary file beside it. Opening the writer's own temporary answers both: it is refused
// for a folder, for an existing file this account may not write, and in a folder it may not.
QString whyNotWritable(const QString& path) {
  QSaveFile beside(path);
  if (!AtomicFile::open(beside)) return AtomicFile::errorText(beside);
  beside.cancelWriting();
  return {};
}

// Nothing left unwritten on the file; else false with the cause the writer or the folder
// gives. A failure of a write the user asked for counts as told: the caller says it, and
// the retries of the same changes that follow say nothing more.
bool settled(const QString& path, QSettings::Format format, QString* cause, bool asked) {
  bool ok = false;
  {
    const QSettings probe(path, format);
    ok = probe.status() != QSettings::AccessError;
  }
  Written w;
  {
    Journal& j = journal();
    const QMutexLocker lock(&j.mutex);
    w = j.files.take(path);
    if (ok)
      j.told = false;
    else if (asked)
      j.told = true;
  }
  if (ok) return true;
  if (cause) {
    *cause = w.cause;
    if (cause->isEmpty()) *cause = whyNotWritable(path);
    if (cause->isEmpty()) *cause = WriteCause::diagnose(path, w.bytes);
    if (cause->isEmpty()) *cause = QStringLiteral("a gravação não se completou");
  }
  return false;
}

void forget(const QString& path) {
  Journal& j = journal();
  const QMutexLocker lock(&j.mutex);
  j.files.remove(path);
}

// After a write nobody asked for: a failure is told once. True when nothing is left unwritten.
bool checkUnasked(const QSettings& s) {
  QString cause;
  if (settled(s.fileName(), s.format(), &cause, false)) return true;
  {
    Journal& j = journal();
    const QMutexLocker lock(&j.mutex);
    if (j.told) return false;
    j.told = true;
  }
  // A cause that is a whole sentence (a folder refused) brings its own full stop.
  if (cause.endsWith(QLatin1Char('.'))) cause.chop(1);
  tell(QStringLiteral("Configurações não gravadas em %1 — motivo: %2. As mudanças valem até "
                      "fechar o programa; o arquivo anterior ficou como estava.")
           .arg(s.fileName(), cause));
  return false;
}

// The organisation a default-constructed QSettings takes.
QString ownOrganization() {
  const QString name = QCoreApplication::organizationName();
  return name.isEmpty() ? QCoreApplication::organizationDomain() : name;
}

}  // namespace

QSettings::Format format() {
  return formats().shared;
}

QSettings::Format ownFormat() {
  return formats().own;
}

Settings::Settings(Store store, QObject* parent)
    : QSettings(store == Shared ? SettingsFile::format() : SettingsFile::ownFormat(),
                QSettings::UserScope,
                store == Shared ? QStringLiteral("Marvendo") : ownOrganization(),
                store == Shared ? QStringLiteral("Marvendo") : QCoreApplication::applicationName(),
                parent) {}

Settings::~Settings() {
  sync();
  checkUnasked(*this);
}

bool Settings::event(QEvent* e) {
  const bool handled = QSettings::event(e);
  // Qt's own write of the pending changes, posted when they were made.
  if (e->type() == QEvent::UpdateRequest) checkUnasked(*this);
  return handled;
}

bool save(QSettings& s, QString* cause) {
  forget(s.fileName());
  s.sync();
  if (cause) return settled(s.fileName(), s.format(), cause, true);
  // A caller that takes no cause says nothing of a failure: it is told, once, as a write
  // nobody asked for is.
  return checkUnasked(s);
}

QString failureText(const QString& path, const QString& cause) {
  return QStringLiteral("Não foi possível gravar as configurações:\n%1\nMotivo: %2.")
      .arg(path, cause);
}

void setTeller(QObject* owner, const std::function<void(const QString&)>& teller) {
  {
    Journal& j = journal();
    const QMutexLocker lock(&j.mutex);
    j.owner = owner;
    j.teller = teller;
  }
  tellWaiting();
}

}  // namespace SettingsFile
