// The question box with its callbacks into the window, the contact dialog and the box that
// shows where the program log is.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#include "base/AppInfo.h"
#include "base/AppTheme.h"
#include "base/CrashLog.h"
#include "base/MrvdMsg.h"
#include "base/SupportContact.h"
#include "help/PergunteMarvendo.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

// Builds the question box on the first call and keeps it for later ones. It works as a toggle:
// while the box is visible and caixa() has the focus, the call hides it; when it is hidden, or
// visible without the focus, focar() is called instead.
void MainWindow::abrirPergunte() {
  if (!pergunteBox) {
    PergunteMarvendo::Acoes acoes;
    acoes.temMenu = [this](const QString& path) { return temMenu(path); };
    acoes.acionarMenu = [this](const QString& path) { return acionarMenu(path); };
    // Runs the first word as if it had been typed at the command line; false tells that there was
    // no word or no command line. The pointer is tested again afterwards, since a whole command
    // has run in between.
    acoes.executarSiglas = [this](const QStringList& words) {
      if (words.isEmpty() || !commandLine) return false;
      commandLine->setText(words.first());
      executeCommand();
      if (commandLine) commandLine->setFocus(Qt::OtherFocusReason);
      return true;
    };
    acoes.temaEscuro = [this] { return darkTheme; };
    pergunteBox = new PergunteMarvendo(this, std::move(acoes));
    pergunteBox->posicionarPadrao();
  }
  if (pergunteBox->isVisible() && pergunteBox->caixa()->hasFocus()) {
    pergunteBox->hide();
    return;
  }
  pergunteBox->focar();
}

// Does nothing until abrirPergunte() has built the box.
void MainWindow::keepQuestionBoxInside() {
  if (pergunteBox) pergunteBox->manterDentro();
}

// The dialog lives on the stack and owns its widgets as their parent, so they last exactly as long
// as this call and the button lambdas can hold plain pointers to them.
void MainWindow::openContactDialog() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Fale Conosco — Suporte Marvendo"));
  dialog.setStyleSheet(panelDialogStyleSheet(darkTheme));
  // Only the width counts here: the layout raises the height of 0 to its own minimum.
  dialog.resize(520, 0);
  auto* v = new QVBoxLayout(&dialog);
  auto* info = new QLabel(&dialog);
  info->setObjectName(QStringLiteral("contactInfo"));
  info->setTextFormat(Qt::RichText);
  info->setOpenExternalLinks(true);
  info->setWordWrap(true);
  info->setTextInteractionFlags(Qt::TextBrowserInteraction);
  info->setText(textoDoContato(contatoSuporte()));
  v->addWidget(info);

  auto* row = new QHBoxLayout;
  auto* copy = new QPushButton(QStringLiteral("Copiar dados para o suporte"), &dialog);
  copy->setObjectName(QStringLiteral("copySupportInfo"));
  auto* log = new QPushButton(QStringLiteral("Abrir Log de Diagnóstico"), &dialog);
  auto* close = new QPushButton(QStringLiteral("Fechar"), &dialog);
  close->setObjectName(QStringLiteral("primaryButton"));
  row->addWidget(copy);
  row->addWidget(log);
  row->addStretch();
  row->addWidget(close);
  v->addLayout(row);
  connect(copy, &QPushButton::clicked, copy, [copy] {
    // The three-value arg() fills all the places in one pass, so a percent sign inside a system
    // name is not taken for another place.
    QApplication::clipboard()->setText(QStringLiteral("Marvendo %1\nSistema: %2 (%3)")
                                           .arg(AppInfo::versao(), QSysInfo::prettyProductName(),
                                                QSysInfo::currentCpuArchitecture()));
    copy->setText(QStringLiteral("Copiado!"));
  });
  connect(log, &QPushButton::clicked, this, [this] { openDiagnosticsLog(); });
  connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  execOverCanvas(dialog);
  if (commandLine) commandLine->setFocus(Qt::OtherFocusReason);
}

// An empty path means there is no log file to show: the box then prints CrashLog::refused() in
// place of the path, and the folder button opens nothing.
void MainWindow::openDiagnosticsLog() {
  const QString path = CrashLog::logFilePath();
  CrashLog::log(QStringLiteral("Usuário abriu a janela do Log de Diagnóstico."));
  QMessageBox box(this);
  box.setWindowTitle(QStringLiteral("Log de Diagnóstico"));
  box.setIcon(QMessageBox::Information);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Plain text keeps characters such as & or < in a path from being read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(
      QStringLiteral(
          "Arquivo de log:\n%1\n\nSe o programa fechar sozinho de novo, envie esse arquivo — ele "
          "registra as últimas ações feitas antes do fechamento.")
          .arg(path.isEmpty() ? CrashLog::refused() : path));
  // Kept for the comparison after the box closes: a button added with its own text has no standard
  // code, so the answer is told by its pointer.
  QPushButton* open = box.addButton(QStringLiteral("Abrir Pasta"), QMessageBox::ActionRole);
  box.addButton(QStringLiteral("Fechar"), QMessageBox::RejectRole);
  MrvdMsg::style(&box, QMessageBox::Information);
  MrvdMsg::exec(&box);
  // Only the log's own folder is opened, and only when the log has a path.
  if (box.clickedButton() == open && !path.isEmpty())
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
