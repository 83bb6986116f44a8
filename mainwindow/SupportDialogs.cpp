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
#include "help/PergunteMarvendo.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SupportContact.h"

const ContatoSuporte& contatoSuporte() {
  static const ContatoSuporte c{
      QStringLiteral("[a definir: razão social]"), QStringLiteral("CNPJ [a definir]"),
      QStringLiteral("+55 00 00000-0000"),         QStringLiteral("suporte@exemplo.invalid"),
      QStringLiteral("[a definir: responsável]"),  QStringLiteral("[a definir: profissão]"),
      QStringLiteral("[a definir: registro]")};
  return c;
}

QString textoDoContato(const ContatoSuporte& c) {
  QString digitos;
  for (const QChar ch : c.telefone)
    if (ch.isDigit() && ch.unicode() < 128) digitos += ch;
  const QString assunto =
      QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Suporte Marvendo")));
  // The address goes into the link percent-encoded, so it cannot add parameters or a scheme.
  const QString email = QString::fromLatin1(QUrl::toPercentEncoding(c.email, "@.+-_"));
  const auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
  return QStringLiteral(
             "<div style='font-weight:bold;font-size:15px;color:#9fd3ff;'>%1</div>"
             "<div style='color:#8b95a1;margin-bottom:10px;'>%2</div>"
             "<p><b>WhatsApp / telefone:</b><br><a style='color:#4fc3f7;' "
             "href='https://wa.me/%3'>%4</a></p>"
             "<p><b>E-mail:</b><br><a style='color:#4fc3f7;' href='mailto:%5?subject=%6'>%7</a></p>"
             "<p><b>Responsável:</b> %8</p>"
             "<p style='color:#8b95a1;'>Clique no número para abrir o WhatsApp ou no e-mail para "
             "escrever. Ao "
             "pedir suporte, use o botão abaixo e cole os dados na mensagem.</p>")
      // One pass: the percent signs of the encoded values are never read as placeholders.
      .arg(esc(c.empresa), esc(c.cnpj), digitos, esc(c.telefone), email, assunto, esc(c.email),
           esc(c.responsavel + QStringLiteral(" — ") + c.profissao + QStringLiteral(" — ") +
               c.registro));
}

void MainWindow::abrirPergunte() {
  if (!pergunteBox) {
    PergunteMarvendo::Acoes acoes;
    acoes.temMenu = [this](const QString& path) { return temMenu(path); };
    acoes.acionarMenu = [this](const QString& path) { return acionarMenu(path); };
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

void MainWindow::keepQuestionBoxInside() {
  if (pergunteBox) pergunteBox->manterDentro();
}

void MainWindow::openContactDialog() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Fale Conosco — Suporte Marvendo"));
  dialog.setStyleSheet(panelDialogStyleSheet(darkTheme));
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

void MainWindow::openDiagnosticsLog() {
  const QString path = CrashLog::logFilePath();
  CrashLog::log(QStringLiteral("Usuário abriu a janela do Log de Diagnóstico."));
  QMessageBox box(this);
  box.setWindowTitle(QStringLiteral("Log de Diagnóstico"));
  box.setIcon(QMessageBox::Information);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.setTextFormat(Qt::PlainText);
  box.setText(
      QStringLiteral(
          "Arquivo de log:\n%1\n\nSe o programa fechar sozinho de novo, envie esse arquivo — ele "
          "registra as últimas ações feitas antes do fechamento.")
          .arg(path));
  QPushButton* open = box.addButton(QStringLiteral("Abrir Pasta"), QMessageBox::ActionRole);
  box.addButton(QStringLiteral("Fechar"), QMessageBox::RejectRole);
  MrvdMsg::style(&box, QMessageBox::Information);
  MrvdMsg::exec(&box);
  // Only the log's own folder is opened, and only when the log has a path.
  if (box.clickedButton() == open && !path.isEmpty())
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
