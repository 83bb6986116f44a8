#pragma once
// File dialogs of both programs: they start in the folder where the user last chose something
// (settings key Paths/lastDrawingFolder, shared by all dialogs) unless the caller proposes a
// usable path, and remember the folder of what the user chose.
//
// Tests: while a MrvdTestResponder is installed the dialogs are not shown; each call takes the
// next scripted path or cancel (see base/MrvdTestResponder.h). The folder is still remembered.
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;
class QWidget;

namespace MrvdFile {

// Each returns the choice, or an empty value when the user cancels. Filters and options are
// handed to QFileDialog as they are.
QString getOpenFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                        const QString& proposed = QString(), const QString& filter = QString(),
                        QString* selectedFilter = nullptr,
                        QFileDialog::Options options = QFileDialog::Options());
QStringList getOpenFileNames(QWidget* parent = nullptr, const QString& caption = QString(),
                             const QString& proposed = QString(), const QString& filter = QString(),
                             QString* selectedFilter = nullptr,
                             QFileDialog::Options options = QFileDialog::Options());
QString getSaveFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                        const QString& proposed = QString(), const QString& filter = QString(),
                        QString* selectedFilter = nullptr,
                        QFileDialog::Options options = QFileDialog::Options());
QString getExistingDirectory(QWidget* parent = nullptr, const QString& caption = QString(),
                             const QString& proposed = QString(),
                             QFileDialog::Options options = QFileDialog::ShowDirsOnly);

// What a dialog asks for.
enum class Choice { OpenFile, OpenFiles, SaveFile, Folder };
// The dialog the calls above show: Qt's own, started at startPath(proposed), its file list
// written in Brazilian Portuguese (sizes, dates, type names) whatever the system's locale.
std::unique_ptr<QFileDialog> dialog(Choice choice, QWidget* parent, const QString& caption,
                                    const QString& proposed, const QString& filter,
                                    const QString& selectedFilter, QFileDialog::Options options);

// The path a dialog starts at for a proposed path: the proposal when its folder exists, else
// its file name inside the remembered folder (also for bare names and files on the Desktop).
QString startPath(const QString& proposed);
// The remembered folder when it still exists, else the Desktop folder, else (no Desktop) the
// home folder: a missing folder would be proposed as a file name.
QString lastFolder();
// Stores the folder of a chosen path (the path itself when it is a folder), when it exists.
void rememberFolder(const QString& path);
// The settings file shared by both programs (INI, user scope, Marvendo/Marvendo), opened
// once per process; the remembered folder lives in it. A SettingsFile::Settings: written
// whole or not at all; a write the user asks for goes through SettingsFile::save.
QSettings* settings();

}  // namespace MrvdFile
