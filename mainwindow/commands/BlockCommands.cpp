// Blocks: naming a group of objects with its base point, inserting copies, and the manager
// that renames and deletes library entries. The library itself belongs to the canvas.
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {
// Put in front of the error text in reportSave to form the whole warning.
const QString kSaveFailed = QStringLiteral("Não foi possível salvar a biblioteca de blocos: ");
}

// There are two ways in. With a movable selection the name is asked at once; otherwise the canvas
// first collects the objects. The word is recorded before that branch, so an empty line repeats B
// after either one.
void MainWindow::activateBlock() {
  CadCanvas* c = canvas();
  if (!c) return;
  lastCommand = QStringLiteral("B");
  if (c->hasMovableSelection()) {
    promptBlockNameAndDefine();
    return;
  }
  c->startBlockSelect();
  appendCommand(QStringLiteral("B — selecione os objetos do bloco e pressione Enter ou Espaço"));
  // Enter and Espaço have to reach the canvas to confirm the objects, so the command line gives up
  // the keyboard here.
  c->setFocus();
}

void MainWindow::promptBlockNameAndDefine() {
  // The name box runs its own event loop, during which the canvas can be destroyed. A plain
  // pointer would then dangle, while QPointer turns null and can be tested.
  QPointer<CadCanvas> target(canvas());
  if (!target) return;
  bool ok = false;
  const QString name =
      MrvdInput::getText(this, QStringLiteral("Criar Bloco"), QStringLiteral("Nome do bloco:"),
                         QLineEdit::Normal, QString(), &ok)
          .trimmed();
  // The drawing may have been closed while the question was open.
  if (!target) return;
  // Shared by the three ways of backing out: the box dismissed, a name that is blank after
  // trimming, and a replacement refused. It returns void, so `return cancelled();` is valid in
  // this void method.
  auto cancelled = [this] {
    appendCommand(QStringLiteral("B — cancelado"));
    focusCommandLine();
  };
  if (!ok || name.isEmpty()) return cancelled();
  // The comparison is case-sensitive: with "Poste" in the library, "poste" counts as a new name
  // and no question is asked.
  if (target->blockNames().contains(name)) {
    const auto answer =
        MrvdMsg::question(this, QStringLiteral("Criar Bloco"),
                          QStringLiteral("Já existe um bloco \"%1\". Substituir?").arg(name),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The question ran another event loop, so the earlier test of the pointer no longer holds.
    if (!target) return;
    if (answer != QMessageBox::Yes) return cancelled();
  }
  // Only the name is handed over here; the base point comes from the click the prompt asks for.
  target->startBlockDefine(name);
  appendCommand(QStringLiteral("B — clique no ponto base do bloco \"%1\"").arg(name));
  target->setFocus();
}

// Unlike activateBlock, this records its word only after a valid choice. Leaving early, with an
// empty library or a dismissed box, keeps the previous command as the one to repeat.
void MainWindow::activateBlockInsert() {
  QPointer<CadCanvas> target(canvas());
  if (!target) return;
  const QStringList names = target->blockNames();
  if (names.isEmpty()) {
    MrvdMsg::information(
        this, QStringLiteral("Inserir Bloco"),
        QStringLiteral("Nenhum bloco foi criado ainda — use \"Criar Bloco\" (B) primeiro."));
    return;
  }
  bool ok = false;
  const QString name = MrvdInput::getItem(this, QStringLiteral("Inserir Bloco"),
                                          QStringLiteral("Bloco a inserir:"), names, 0, false, &ok);
  // `names` was read before the box opened. The answer must be one of those entries, and the
  // drawing must still exist, before the insertion starts.
  if (!ok || !target || !names.contains(name)) return;
  lastCommand = QStringLiteral("I");
  target->startBlockInsert(name);
  appendCommand(QStringLiteral("I — clique para inserir o bloco \"%1\"; clique de novo para "
                               "inserir outra cópia; Esc termina")
                    .arg(name));
  target->setFocus();
}

// The canvas is needed only as a condition for opening: the lists, renames and deletions go
// through static members of CadCanvas, not through `c`. The handlers capture widget pointers by
// value and use the dialog as their context, so the connections end with it.
void MainWindow::openBlockManagerDialog() {
  CadCanvas* c = canvas();
  if (!c) return;
  auto* dialog = new QDialog(this);
  dialog->setWindowTitle(QStringLiteral("Gerenciar Blocos — ") + AppInfo::nomeVersao());
  dialog->resize(420, 420);
  dialog->setStyleSheet(panelDialogStyleSheet(darkTheme));
  auto* layout = new QVBoxLayout(dialog);
  auto* list = new QListWidget;
  list->setObjectName(QStringLiteral("blockList"));
  layout->addWidget(list, 1);
  auto* row = new QHBoxLayout;
  auto* rename = new QPushButton(QStringLiteral("Renomear"));
  auto* remove = new QPushButton(QStringLiteral("Excluir"));
  auto* close = new QPushButton(QStringLiteral("Fechar"));
  close->setObjectName(QStringLiteral("primaryButton"));
  row->addWidget(rename);
  row->addWidget(remove);
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);

  // Clearing destroys the list's items, so a QListWidgetItem pointer taken before this call must
  // not be used after it.
  auto fill = [list] {
    list->clear();
    list->addItems(CadCanvas::blocks_.keys());
  };
  fill();
  // The library is kept in memory whatever the disk does; a failed save is said.
  auto reportSave = [dialog](const QString& error) {
    if (!error.isEmpty()) MrvdMsg::warning(dialog, QStringLiteral("Blocos"), kSaveFailed + error);
  };
  connect(rename, &QPushButton::clicked, dialog, [list, dialog, fill, reportSave] {
    QListWidgetItem* item = list->currentItem();
    if (!item) return;
    const QString old = item->text();
    bool ok = false;
    const QString name =
        MrvdInput::getText(dialog, QStringLiteral("Renomear Bloco"), QStringLiteral("Novo nome:"),
                           QLineEdit::Normal, old, &ok)
            .trimmed();
    if (!ok || name.isEmpty()) return;
    QString error;
    // Success and a filled `error` can come together: the rename took effect but saving failed.
    // The list is therefore refreshed first and the save failure reported afterwards.
    if (CadCanvas::renameBlock(old, name, &error)) {
      fill();
      reportSave(error);
    } else {
      MrvdMsg::warning(dialog, QStringLiteral("Renomear Bloco"),
                       QStringLiteral("Não foi possível renomear (nome vazio ou já em uso)."));
    }
  });
  connect(remove, &QPushButton::clicked, dialog, [list, dialog, fill, reportSave] {
    QListWidgetItem* item = list->currentItem();
    if (!item) return;
    // Copied out of the item, because fill() below destroys it.
    const QString name = item->text();
    const auto answer = MrvdMsg::question(
        dialog, QStringLiteral("Excluir Bloco"),
        QStringLiteral("Excluir o bloco \"%1\"? Cópias já inseridas no desenho não são afetadas.")
            .arg(name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    QString error;
    CadCanvas::deleteBlock(name, &error);
    fill();
    reportSave(error);
  });
  connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  execOverCanvas(*dialog);
  // The dialog's parent is the main window, so without this each opening would leave one more
  // hidden dialog alive until the window goes.
  dialog->deleteLater();
  focusCommandLine();
}
