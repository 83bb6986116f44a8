#pragma once
// Every settings object of both programs goes through here, so the settings files are
// written whole or not at all. Qt's own INI writer checks only for a write that fails
// outright: a write cut short (a file-size limit, a full disk) reaches the disk as a cut file
// and QSettings reports success. The format registered here writes the same INI text
// (SettingsIni) through the QSaveFile QSettings hands it, with no direct-write fallback, and
// refuses the file unless every byte reached the disk: the old file then stays byte for byte.
//
//   SettingsFile::Settings s;                        // the shared file, Marvendo/Marvendo
//   s.setValue(QStringLiteral("Grupo/chave"), valor);
//   QString motivo;
//   if (!SettingsFile::save(s, &motivo)) say(SettingsFile::failureText(s.fileName(), motivo));
//
// A write nobody asked for (Qt's own, from the event loop, or when an object goes) that
// fails is told once through the teller (the command history), until a write succeeds.
#include <QSettings>
#include <QString>

#include <functional>

class QEvent;
class QObject;

namespace SettingsFile {

// The registered formats: the INI text on a ".ini" file (the shared settings file) and on a
// ".conf" file (the application's own store, where QSettings() looks). Any thread.
QSettings::Format format();
QSettings::Format ownFormat();

// A settings object on the shared file (INI, user scope, organisation and application both
// "Marvendo"), or with Own on the application's own store: the file a default-constructed
// QSettings opens (the application's organisation and name, native format's ".conf").
class Settings : public QSettings {
 public:
  enum Store { Shared, Own };
  explicit Settings(Store store = Shared, QObject* parent = nullptr);
  // Writes what is pending; a failure is told once.
  ~Settings() override;

 protected:
  // After Qt's own write from the event loop, a failure is told once.
  bool event(QEvent* e) override;
};

// Writes every change still pending on the file of `s` (made through any settings object of
// the process) now. False when any of it could not be written, with the cause in
// Portuguese ("arquivo maior que o limite permitido", "disco cheio", "sem permissão na
// pasta", …); the file on disk is then the old one, and the changes stay pending. Without
// `cause` a failure is told once through the teller, as for a write nobody asked for.
bool save(QSettings& s, QString* cause = nullptr);

// "Não foi possível gravar as configurações:\n<path>\nMotivo: <cause>."
QString failureText(const QString& path, const QString& cause);

// Where a failed write nobody asked for is told (the window's history), on the thread of
// `owner` and only while it lives; without one, the program log only. A later call takes
// its place. A file's unreadable lines are told once while the program runs (they stay in
// the file as they stood), through the teller once its owner's event loop runs: read before
// any teller was set (at the start, before the window), through the first one set.
void setTeller(QObject* owner, const std::function<void(const QString&)>& teller);

}  // namespace SettingsFile
