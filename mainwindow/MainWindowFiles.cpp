// Saving, the save-changes question, closing the window and recent files.
#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Backup.h"
#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SaveChanges.h"

namespace {
// Takes a drawing from the save dialog to disk and guards unsaved changes on closing. saveDrawing
// picks a path, makes a backup, writes the file and only then updates the drawing's name, path and
// recent list. Closing one sub-window or the whole window asks through askSaveChanges, and a false
// result from saveDrawing stops the close. The recent list lives in the settings under one key and
// is read again for each use.
const QString kNativeType = QStringLiteral("Desenho Marvendo (*.mrvd)");
const QString kDxfType = QStringLiteral("DXF 2013 (*.dxf)");
// Shares its *.dxf pattern with the type above, so saveDrawing tells the two apart by comparing
// the whole filter text.
const QString kR12Type = QStringLiteral("DXF R12 - coletoras GNSS (*.dxf)");
const QString kRecentKey = QStringLiteral("Recentes/arquivos");
constexpr int kRecentMax = 20;
// The busy bar stays up at least this long so that a quick save is still seen.
constexpr int kBusyBarMs = 300;

// Paths on Linux differ by case: two names that differ only there are two files.
Qt::CaseSensitivity pathCase() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  return Qt::CaseInsensitive;
#else
  return Qt::CaseSensitive;
#endif
}

bool endsWithCi(const QString& s, const char* tail) {
  return s.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

// "a.dxf" and "a" both become "a.mrvd", "a.MRVD" stays as it is, and "a.v2" becomes "a.v2.mrvd".
QString withNativeExtension(QString path) {
  if (endsWithCi(path, ".dxf")) path.chop(4), path += QStringLiteral(".mrvd");
  if (!endsWithCi(path, ".mrvd")) path += QStringLiteral(".mrvd");
  return path;
}

QString displayNameOf(CadCanvas* c, QMdiSubWindow* sub) {
  QString name = c->objectName();
  if (name.isEmpty() && sub) name = sub->windowTitle();
  return name;
}

// Menus read a single & as a shortcut marker, so "A&B" must be passed as "A&&B" to show its
// ampersand.
QString escapeMnemonics(QString s) {
  return s.replace(QLatin1String("&"), QLatin1String("&&"));
}
}  // namespace

// The drawing's own path wins, then its suggested folder with its name, then the last folder or
// the home folder with a fixed name.
QString proposedSaveName(const CadCanvas& c, const QString& lastFolder) {
  QString proposal;
  if (!c.filePath.isEmpty()) {
    proposal = c.filePath;
  } else if (!c.suggestedFolder.isEmpty()) {
    const QString name = c.objectName().isEmpty() ? QStringLiteral("Desenho") : c.objectName();
    proposal = QDir(c.suggestedFolder).filePath(name + QStringLiteral(".dxf"));
  } else {
    const QString folder = lastFolder.isEmpty() ? QDir::homePath() : lastFolder;
    proposal = QDir(folder).filePath(QStringLiteral("Desenho.dxf"));
  }
  // A drawing whose path is plan.dxf is offered as plan.mrvd in the same folder.
  if (endsWithCi(proposal, ".dxf")) proposal.chop(4), proposal += QStringLiteral(".mrvd");
  return proposal;
}

// Returns 0 to save, 1 to discard and 2 to cancel. Callers compare these numbers directly, so they
// must change together.
int askSaveChanges(QWidget* parent, bool dark, const QString& title, const QString& name) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("saveChangesDialog"));
  dialog.setWindowTitle(title);
  dialog.setModal(true);
  dialog.setStyleSheet(MrvdMsg::cardStyleSheet(dark));
  auto* layout = new QVBoxLayout(&dialog);
  MrvdMsg::applyCardMargins(layout);
  layout->setSpacing(14);
  const MrvdMsg::Header header =
      MrvdMsg::header(MrvdMsg::saveBadge(dark),
                      QStringLiteral("Salvar as alterações em “%1”?").arg(name), QString());
  layout->addWidget(header.widget);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  auto makeButton = [&](const QString& text, const QString& objectName) {
    auto* b = new QPushButton(text, &dialog);
    b->setObjectName(objectName);
    // An auto-default button would become the default when focused; without that, Enter stays with
    // "Salvar".
    b->setAutoDefault(false);
    b->setMinimumWidth(84);
    b->setCursor(Qt::PointingHandCursor);
    return b;
  };
  QPushButton* discard =
      makeButton(QStringLiteral("Não salvar"), QStringLiteral("saveChangesDiscard"));
  QPushButton* cancel = makeButton(QStringLiteral("Cancelar"), QStringLiteral("saveChangesCancel"));
  QPushButton* save = makeButton(QStringLiteral("Salvar"), QStringLiteral("primaryButton"));
  save->setProperty("role", QStringLiteral("saveChangesSave"));
  save->setDefault(true);
  row->addWidget(discard);
  row->addStretch(1);
  row->addWidget(cancel);
  row->addWidget(save);
  layout->addLayout(row);

  int answer = 2;
  // Both this button and "Não salvar" accept the dialog, so the answer variable is what separates
  // them. Capturing it by reference works because the dialog runs and ends inside this function.
  QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
    answer = 0;
    dialog.accept();
  });
  QObject::connect(discard, &QPushButton::clicked, &dialog, [&] {
    answer = 1;
    dialog.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.setFixedWidth(400);
  save->setFocus();
  // Esc or the window's close button rejects the dialog and so counts as cancel.
  return MrvdMsg::exec(&dialog) == QDialog::Accepted ? answer : 2;
}

// False means that nothing was saved, whether cancelled or failed, and the closing code relies on
// that to keep the drawing open. An export returns its own result.
bool MainWindow::saveDrawing(CadCanvas* target, bool saveAs) {
  // Guarded: nothing below may keep using a drawing that went away.
  QPointer<CadCanvas> c(target);
  if (!c) return false;
  QString path = c->filePath;
  if (saveAs || path.isEmpty()) {
    // A first plain save offers the native type alone; the DXF types appear only under "Salvar
    // como".
    const QString filters =
        saveAs ? QStringList{kNativeType, kDxfType, kR12Type}.join(QStringLiteral(";;"))
               : kNativeType;
    QString selected = kNativeType;
    const QString chosen = MrvdFile::getSaveFileName(
        this, saveAs ? QStringLiteral("Salvar como") : QStringLiteral("Salvar desenho"),
        proposedSaveName(*c, MrvdFile::lastFolder()), filters, &selected);
    // The dialog runs an event loop in which the drawing may be closed, so the guarded pointer is
    // tested again.
    if (chosen.isEmpty() || !c) {
      focusCommandLine();
      return false;
    }
    MrvdFile::rememberFolder(chosen);
    if (saveAs) {
      const bool dxfType = selected == kDxfType || selected == kR12Type;
      // A typed extension wins over the chosen type: "plan.mrvd" with a DXF type is saved
      // natively, and "plan.dxf" with the native type is exported. Without either extension the
      // type decides, so "plan" with a DXF type becomes "plan.dxf".
      if (endsWithCi(chosen, ".dxf") || (dxfType && !endsWithCi(chosen, ".mrvd"))) {
        QString dxf = chosen;
        if (!endsWithCi(dxf, ".dxf")) dxf += QStringLiteral(".dxf");
        // Returns before the steps below, so an export does not make the DXF the drawing's own
        // path here.
        return exportDrawingAsDxf(c, dxf, selected == kR12Type);
      }
    }
    path = chosen;
  }
  path = withNativeExtension(path);

  QString backupError, backupNotice;
  // A failed backup is reported in the history but does not stop the save.
  if (!Backup::backupBeforeSave(path, &backupError, &backupNotice))
    appendCommand(Backup::failureLine(backupError));
  else if (!backupNotice.isEmpty())
    appendCommand(backupNotice);

  // No user input is served around the write: a click or timer that closed the drawing
  // meanwhile would leave the write with a dead canvas. The bar is painted directly and a
  // timer takes it down once it has been up long enough to be seen.
  if (saveProgressBar) {
    saveProgressBar->setVisible(true);
    // Paints at once, since an ordinary update would wait for the event loop, which does not run
    // during the write.
    saveProgressBar->repaint();
    // Found by name so that one timer serves every save; starting it again restarts the countdown.
    auto* hide = saveProgressBar->findChild<QTimer*>(QStringLiteral("saveProgressHide"));
    if (!hide) {
      hide = new QTimer(saveProgressBar);
      hide->setObjectName(QStringLiteral("saveProgressHide"));
      hide->setSingleShot(true);
      QPointer<QProgressBar> bar(saveProgressBar);
      connect(hide, &QTimer::timeout, saveProgressBar, [bar] {
        if (bar) bar->setVisible(false);
      });
    }
    // The timeout can be handled only when the event loop runs again, so a write of two seconds
    // keeps the bar up until it has finished.
    hide->start(kBusyBarMs);
  }
  QString error;
  const bool written = c->saveToFile(path, &error);
  if (!written) {
    if (saveProgressBar) {
      // Stopped and hidden at once, so the bar is not left showing behind the error message.
      if (auto* hide = saveProgressBar->findChild<QTimer*>(QStringLiteral("saveProgressHide")))
        hide->stop();
      saveProgressBar->setVisible(false);
    }
    QString text = QStringLiteral("Não foi possível salvar o arquivo selecionado.");
    if (!error.isEmpty()) text += QLatin1Char('\n') + error;
    MrvdMsg::critical(this, QStringLiteral("Salvar desenho"), text);
    return false;
  }
  // The name and path change only after a successful write; a failed save leaves the drawing with
  // its old ones.
  const QString name = cleanDrawingBaseName(path);
  c->setObjectName(name);
  // The frame's title bar follows through the windowTitleChanged connection made in newDrawing.
  if (QMdiSubWindow* sub = subWindowFor(c)) sub->setWindowTitle(name);
  c->filePath = path;
  appendCommand(QStringLiteral("Desenho salvo em: ") + path);
  salvarRecortesImagem(c, path);
  addRecentFile(path);
  refreshDocumentTabs();
  focusCommandLine();
  return true;
}

QStringList MainWindow::recentFiles() const {
  return MrvdFile::settings()->value(kRecentKey).toStringList();
}

// Adding c to the list a, b, c gives c, a, b: an existing entry moves to the front instead of
// appearing twice.
void MainWindow::addRecentFile(const QString& path) {
  if (path.isEmpty()) return;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList list = recentFiles();
  // Runs backwards so that a removal does not shift entries still to be compared.
  for (int i = int(list.size()) - 1; i >= 0; --i)
    if (list.at(i).compare(absolute, pathCase()) == 0) list.removeAt(i);
  list.prepend(absolute);
  while (list.size() > kRecentMax) list.removeLast();
  QSettings& s = *MrvdFile::settings();
  s.setValue(kRecentKey, list);
}

void MainWindow::rebuildRecentMenu() {
  if (!recentMenu) return;
  recentMenu->clear();
  QStringList shown;
  for (const QString& p : recentFiles())
    if (QFileInfo(p).isAbsolute()) shown << p;  // a hand-edited entry is no place to open
  if (shown.isEmpty()) {
    recentMenu->addAction(QStringLiteral("Nenhum desenho recente"))->setEnabled(false);
    return;
  }
  for (int i = 0; i < shown.size(); ++i) {
    const QString& path = shown.at(i);
    const QFileInfo info(path);
    QString folder = QDir::toNativeSeparators(info.absolutePath());
    // A folder of 80 characters keeps its last 59 after the ellipsis, 60 in total, because the end
    // of a path tells more than its start.
    if (folder.size() > 60) folder = QStringLiteral("…") + folder.right(59);
    const int number = i + 1;
    // Only 1 to 9 get a shortcut, since "&10" would claim the key 1 again. The file name and
    // folder go into a single arg() call, so a "%4" inside a file name is not taken for a
    // placeholder.
    const QString text = QStringLiteral("%1%2  %3   —   %4")
                             .arg(number <= 9 ? QStringLiteral("&") : QString())
                             .arg(number)
                             .arg(escapeMnemonics(info.fileName()), escapeMnemonics(folder));
    QAction* a = recentMenu->addAction(text);
    a->setToolTip(QDir::toNativeSeparators(path));
    a->setStatusTip(QDir::toNativeSeparators(path));
    // The path is captured by value because the local list it refers to is gone when the entry is
    // clicked.
    connect(a, &QAction::triggered, this, [this, path] {
      if (QFileInfo::exists(path)) {
        openPathAsDrawing(path);
        return;
      }
      MrvdMsg::warning(
          this, QStringLiteral("Abrir recentes"),
          QStringLiteral("O arquivo não existe mais (foi movido, renomeado ou está num "
                         "disco desconectado):\n\n") +
              QDir::toNativeSeparators(path) + QStringLiteral("\n\nEle saiu da lista."));
      // Read again here, as the stored list may have changed since the menu was built.
      QStringList list = recentFiles();
      list.removeAll(path);
      QSettings& s = *MrvdFile::settings();
      s.setValue(kRecentKey, list);
    });
  }
  recentMenu->addSeparator();
  connect(recentMenu->addAction(QStringLiteral("Limpar lista")), &QAction::triggered, this, [] {
    QSettings& s = *MrvdFile::settings();
    s.remove(kRecentKey);
  });
}

// False tells the event filter to ignore the close event. Discarding leaves the modified flag
// alone and simply lets the close go on.
bool askBeforeClosingSubWindow(MainWindow& w, QMdiSubWindow* sub) {
  CadCanvas* c = canvasOf(sub);
  if (c && c->modified) {
    const int answer =
        askSaveChanges(&w, w.darkTheme, QStringLiteral("Fechar desenho"), displayNameOf(c, sub));
    if (answer == 2) return false;
    if (answer == 0 && !w.saveDrawing(c, false)) return false;
  }
  QPointer<MainWindow> self(&w);
  // The closing sub-window still counts during this event, so the split buttons are updated on the
  // next turn.
  QTimer::singleShot(0, &w, [self] {
    if (self) self->updateSplitButtonVisibility();
  });
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // "Não salvar" takes effect only when the whole close goes through: a later "Cancelar"
  // leaves every drawing as modified as it was.
  QList<QPointer<CadCanvas>> discarded;
  if (documentArea) {
    for (QMdiSubWindow* sub : documentArea->subWindowList(QMdiArea::CreationOrder)) {
      CadCanvas* c = canvasOf(sub);
      if (!c || !c->modified) continue;
      // Brings the drawing to the front so the user sees which one the question is about.
      documentArea->setActiveSubWindow(sub);
      const int answer = askSaveChanges(this, darkTheme, QStringLiteral("Sair do Marvendo"),
                                        displayNameOf(c, sub));
      if (answer == 2) {
        event->ignore();
        return;
      }
      if (answer == 0) {
        // One cancelled or failed save stops the whole exit; drawings saved earlier in the loop
        // stay saved.
        if (!saveDrawing(c, false)) {
          event->ignore();
          return;
        }
      } else {
        discarded << c;
      }
    }
  }
  // Reached only when no question was cancelled. The pointers are guarded because later dialogs
  // ran event loops after a drawing was listed.
  for (const QPointer<CadCanvas>& c : discarded)
    if (c) c->modified = false;
  saveBarsLayout();
  event->accept();
}
