/*
 * Turns a proposed path into a starting place, takes the choice from the installed test responder
 * or else from a QFileDialog, and stores the folder of the result for next time. The get functions
 * work out startPath only for the responder; the real dialog receives the raw proposal and
 * resolves it again in dialog(). The state shared between calls is one settings object, read by
 * lastFolder and written by rememberFolder. A cancel travels through as an empty string or list
 * and leaves the stored folder as it was.
 */
#include "base/MrvdFile.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeView>

#include "base/FileListTexts.h"
#include "base/MrvdTestResponder.h"
#include "base/SettingsFile.h"

namespace {
// "KML (*.kml)" → "kml": the ending a saved name without one takes, so that the dialog asks
// before replacing that very file (an ending added after it closed was never asked about).
QString firstEnding(const QString& filter) {
  static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
  // The first ending wins: "Imagens (*.png *.jpg)" gives "png". "*.*" does not match and gives an
  // empty string, so no suffix is added.
  return pattern.match(filter).captured(1);
}

// The settings file shared by both programs, opened once per process; written whole or not
// at all (SettingsFile).
Q_GLOBAL_STATIC(SettingsFile::Settings, g_settings)

const QString kKey = QStringLiteral("Paths/lastDrawingFolder");

QString normalized(QString p) {
  // Slashes are unified first, so that the loop also drops a trailing backslash: "C:\Mapas\"
  // becomes "C:/Mapas". A lone "/" stays.
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}

QString desktop() {
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Runs the test responder when one is installed; returns false when it is not.
bool scripted(MrvdTestResponder::Kind kind, const QString& caption, const QString& start,
              const QString& filter, QStringList* chosen, QString* selectedFilter) {
  MrvdTestResponder* r = MrvdTestResponder::current();
  if (!r) return false;
  chosen->clear();
  // A scripted cancel empties the list but still returns true, so the caller takes it as the
  // answer and opens no real dialog.
  if (!r->answerDialog(kind, caption, start, filter, chosen, selectedFilter)) chosen->clear();
  return true;
}

}  // namespace

namespace MrvdFile {

QSettings* settings() {
  // The object is created on first use and belongs to the global static; callers must not delete
  // it.
  return g_settings();
}

QString lastFolder() {
  const QString stored = g_settings()->value(kKey).toString();
  if (!stored.isEmpty() && QFileInfo(stored).isDir()) return stored;
  const QString d = desktop();
  if (!d.isEmpty() && QFileInfo(d).isDir()) return d;
  return QDir::homePath();
}

void rememberFolder(const QString& path) {
  if (path.isEmpty()) return;
  const QString p = normalized(path);
  const QFileInfo info(p);
  // An existing folder is stored itself, anything else by its parent: "/a/b/novo.kml" stores
  // "/a/b" even before that file is written.
  const QString folder = info.isDir() ? normalized(info.absoluteFilePath()) : info.absolutePath();
  if (folder.isEmpty() || !QDir(folder).exists()) return;
  g_settings()->setValue(kKey, folder);
}

QString startPath(const QString& proposed) {
  const QString last = lastFolder();
  if (proposed.trimmed().isEmpty()) return last;
  const QString p = normalized(proposed);
  // With "/mapas" remembered, "plano.kml" becomes "/mapas/plano.kml".
  if (!p.contains(QLatin1Char('/'))) return QDir(last).filePath(p);
  const QString d = normalized(desktop());
  if (!d.isEmpty()) {
    if (p.compare(d, Qt::CaseInsensitive) == 0) return last;
    // The slash keeps a sibling such as "Desktop2" from passing as the Desktop.
    const QString prefix = d + QLatin1Char('/');
    if (p.startsWith(prefix, Qt::CaseInsensitive)) {
      const QString rest = p.mid(prefix.size());
      // Just the files directly on the Desktop move to the remembered folder; "Desktop/obra/a.kml"
      // goes on to the test below.
      if (!rest.contains(QLatin1Char('/'))) return QDir(last).filePath(rest);
    }
  }
  const QFileInfo info(p);
  // The file itself may be missing, as for a new save; its folder is what must exist.
  if (info.isDir() || QDir(info.absolutePath()).exists()) return p;
  return QDir(last).filePath(info.fileName());
}

std::unique_ptr<QFileDialog> dialog(Choice choice, QWidget* parent, const QString& caption,
                                    const QString& proposed, const QString& filter,
                                    const QString& selectedFilter, QFileDialog::Options options) {
  auto d = std::make_unique<QFileDialog>(parent, caption, startPath(proposed), filter);
  d->setOptions(options);
  switch (choice) {
    case Choice::OpenFile:
      d->setFileMode(QFileDialog::ExistingFile);
      break;
    case Choice::OpenFiles:
      d->setFileMode(QFileDialog::ExistingFiles);
      break;
    case Choice::SaveFile: {
      d->setAcceptMode(QFileDialog::AcceptSave);
      d->setFileMode(QFileDialog::AnyFile);
      QFileDialog* raw = d.get();
      // The dialog is both sender and context, so the connection ends with it and the raw pointer
      // cannot outlive it.
      QObject::connect(raw, &QFileDialog::filterSelected, raw,
                       [raw](const QString& f) { raw->setDefaultSuffix(firstEnding(f)); });
      // The signal reports later changes of filter, so the first suffix is set by hand. With no
      // selected filter, the first ending in the whole filter list is used.
      raw->setDefaultSuffix(firstEnding(selectedFilter.isEmpty() ? filter : selectedFilter));
      break;
    }
    case Choice::Folder:
      d->setFileMode(QFileDialog::Directory);
      break;
  }
  if (!selectedFilter.isEmpty()) d->selectNameFilter(selectedFilter);
  d->setProxyModel(new FileListTexts(d.get()));
  // The detail list's columns as wide as their Portuguese headings ("Data de modificação").
  if (auto* list = d->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* h = list->header();
    const QFontMetrics fm(h->font());
    // Column 0, the file name, keeps its width. The others can only grow: a section of 100 whose
    // heading measures 90 becomes 114.
    for (int c = 1; c < h->count(); ++c) {
      const QString heading = list->model()->headerData(c, Qt::Horizontal).toString();
      h->resizeSection(c, std::max(h->sectionSize(c), fm.horizontalAdvance(heading) + 24));
    }
  }
  return d;
}

namespace {
// The choices of a shown dialog (empty when cancelled); the chosen filter handed back.
QStringList shown(QFileDialog& d, QString* selectedFilter) {
  // Returning here on cancel leaves the caller's selectedFilter untouched.
  if (d.exec() != QDialog::Accepted) return {};
  if (selectedFilter) *selectedFilter = d.selectedNameFilter();
  return d.selectedFiles();
}

QStringList show(Choice choice, QWidget* parent, const QString& caption, const QString& proposed,
                 const QString& filter, QString* selectedFilter, QFileDialog::Options options) {
  // selectedFilter goes in as the preselected filter and comes back as the one chosen.
  const auto d = dialog(choice, parent, caption, proposed, filter,
                        selectedFilter ? *selectedFilter : QString(), options);
  return shown(*d, selectedFilter);
}

// One path from the test script or from the real dialog, then the folder remembered.
template <typename Dialog>
QString chooseOne(MrvdTestResponder::Kind kind, const QString& caption, const QString& start,
                  const QString& filter, QString* selectedFilter, Dialog ask) {
  QStringList chosen;
  const QString result =
      scripted(kind, caption, start, filter, &chosen, selectedFilter) ? chosen.value(0) : ask();
  // Runs for scripted and real answers alike, so tests see the same remembered folder as a user
  // would.
  rememberFolder(result);
  return result;
}
}  // namespace

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options) {
  const QString start = startPath(proposed);
  return chooseOne(MrvdTestResponder::Kind::OpenFile, caption, start, filter, selectedFilter, [&] {
    return show(Choice::OpenFile, parent, caption, proposed, filter, selectedFilter, options)
        .value(0);
  });
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& proposed,
                             const QString& filter, QString* selectedFilter,
                             QFileDialog::Options options) {
  const QString start = startPath(proposed);
  QStringList result;
  if (!scripted(MrvdTestResponder::Kind::OpenFiles, caption, start, filter, &result,
                selectedFilter))
    result = show(Choice::OpenFiles, parent, caption, proposed, filter, selectedFilter, options);
  // The first file stands for the whole selection; the check is needed because first() must not be
  // called on an empty list.
  if (!result.isEmpty()) rememberFolder(result.first());
  return result;
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options) {
  const QString start = startPath(proposed);
  return chooseOne(MrvdTestResponder::Kind::SaveFile, caption, start, filter, selectedFilter, [&] {
    return show(Choice::SaveFile, parent, caption, proposed, filter, selectedFilter, options)
        .value(0);
  });
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& proposed,
                             QFileDialog::Options options) {
  const QString start = startPath(proposed);
  // A folder choice has no filter, so the responder gets an empty one and a null selectedFilter.
  return chooseOne(MrvdTestResponder::Kind::Folder, caption, start, QString(), nullptr, [&] {
    return show(Choice::Folder, parent, caption, proposed, QString(), nullptr, options).value(0);
  });
}

}  // namespace MrvdFile
