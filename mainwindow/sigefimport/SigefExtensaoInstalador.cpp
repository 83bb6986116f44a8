// "Extensão do Navegador SIGEF...": writes the program's browser extension into a folder
// "Marvendo Conector" and explains how to load it unpacked in a Chromium-family browser.
// The manifest carries this user's public key (so the extension's id, and the Origin the
// connector asks for, are the user's own) and the SIGEF site of the settings; segredo.json
// carries the secret the extension checks orders with. Every file is owner-only, in a folder
// this program made owner-only itself: a folder another account owns or may write (or one
// under such a folder), or a link such an account could have put on the way, is refused,
// since that account could swap the code the browser runs or take the secret
// (SigefExtensaoGravar writes the set).
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigefimport/SigefExtensaoGravar.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefExtensao.h"

// The extension's files are a resource of this static library: registered by hand.
static void initExtensaoResources() {
  Q_INIT_RESOURCE(extensao);
}

namespace {

// The SIGEF site's origin (scheme, host and port), as the browser writes it.
QString origemSigef() {
  const QUrl u(SigefBase::sigefSite());
  return u
      .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
      .toString(QUrl::FullyEncoded);
}

// The extension's files as written: the templates filled in, the secret beside them.
QList<QPair<QString, QByteArray>> arquivosDaExtensao(const SigefExtensao::Chaves& chaves) {
  initExtensaoResources();
  QList<QPair<QString, QByteArray>> out;
  const QByteArray origem = origemSigef().toUtf8();
  QDirIterator it(QStringLiteral(":/extensao"), QDir::Files);
  QStringList nomes;
  while (it.hasNext()) nomes << QFileInfo(it.next()).fileName();
  // Resource order is the qrc's order only by chance: a fixed one.
  std::sort(nomes.begin(), nomes.end());
  for (const QString& nome : std::as_const(nomes)) {
    QFile f(QStringLiteral(":/extensao/") + nome);
    if (!f.open(QIODevice::ReadOnly)) continue;
    QByteArray bytes = f.readAll();
    if (nome.endsWith(QLatin1String(".js")) || nome.endsWith(QLatin1String(".json"))) {
      bytes.replace("@SIGEF_ORIGEM@", origem);
      bytes.replace("@CHAVE@", chaves.chave.toBase64());
    }
    out.append({nome, bytes});
  }
  out.append({QStringLiteral("segredo.json"),
              "{\n  \"segredo\": \"" + chaves.segredo.toHex() + "\"\n}\n"});
  return out;
}

}  // namespace

void MainWindow::instalarExtensaoNavegador() {
  const bool dark = MrvdMsg::darkTheme();
  auto* dlg = new QDialog(this);
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setObjectName(QStringLiteral("extensaoDialog"));
  dlg->setWindowTitle(QStringLiteral("Extensão do navegador — Marvendo Conector"));
  dlg->setMinimumWidth(560);
  dlg->setStyleSheet(panelDialogStyleSheet(dark));
  auto* lay = new QVBoxLayout(dlg);
  auto* texto = new QLabel(dlg);
  texto->setWordWrap(true);
  texto->setTextFormat(Qt::RichText);
  texto->setText(QStringLiteral(
      "<b>Marvendo Conector</b> — leva os CSV da parcela do SIGEF (polígono, vértices e "
      "limites) direto para o Marvendo, usando o login que já está no seu navegador. Sem "
      "janelas de salvar e sem abas abertas. A senha e a sessão ficam só no navegador."
      "<br><br><b>Como instalar (Chromium, Chrome, Edge, Brave ou Vivaldi):</b><ol>"
      "<li>Clique em <b>Gravar a extensão...</b> e escolha onde criar a pasta <i>Marvendo "
      "Conector</i>.</li><li>No navegador, abra <b>chrome://extensions</b> (no Edge: "
      "<b>edge://extensions</b>; no Brave e no Vivaldi o endereço chrome://extensions também "
      "serve).</li><li>Ligue o <b>Modo do desenvolvedor</b>.</li><li>Clique em <b>Carregar "
      "sem compactação</b> e escolha a pasta <i>Marvendo Conector</i>.</li></ol>Pronto: o "
      "botão <b>Carregar SIGEF</b> passa a usar a extensão. No Firefox a extensão não "
      "funciona: use <b>Baixar sem a extensão</b>."));
  lay->addWidget(texto);
  auto* status = new QLabel(dlg);
  status->setObjectName(QStringLiteral("extensaoStatus"));
  status->setWordWrap(true);
  status->setTextFormat(Qt::RichText);
  lay->addWidget(status);
  auto* botoes = new QHBoxLayout;
  auto* gravarBtn = new QPushButton(QStringLiteral("Gravar a extensão..."), dlg);
  gravarBtn->setObjectName(QStringLiteral("extensaoGravar"));
  auto* copiar = new QPushButton(QStringLiteral("Copiar chrome://extensions"), dlg);
  copiar->setObjectName(QStringLiteral("extensaoCopiar"));
  auto* abrir = new QPushButton(QStringLiteral("Abrir a pasta"), dlg);
  abrir->setObjectName(QStringLiteral("extensaoAbrirPasta"));
  abrir->setEnabled(false);
  auto* fechar = new QPushButton(QStringLiteral("Fechar"), dlg);
  botoes->addWidget(gravarBtn);
  botoes->addWidget(copiar);
  botoes->addWidget(abrir);
  botoes->addStretch(1);
  botoes->addWidget(fechar);
  lay->addLayout(botoes);
  auto alvo = std::make_shared<QString>();

  connect(gravarBtn, &QPushButton::clicked, dlg, [dlg, status, abrir, alvo] {
    const QString pasta = MrvdFile::getExistingDirectory(
        dlg, QStringLiteral("Onde criar a pasta Marvendo Conector"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (pasta.isEmpty()) return;
    const QString destino = QDir(pasta).filePath(QStringLiteral("Marvendo Conector"));
    SigefExtensao::Chaves chaves;
    QString erro;
    QStringList deFora;
    qsizetype n = 0;
    if (SigefExtensao::garantir(&chaves, &erro)) {
      const auto arquivos = arquivosDaExtensao(chaves);
      // The whole set or nothing: a browser given part of it loads a broken extension.
      if (SigefExtensaoGravar::instalar(destino, arquivos, &erro, &deFora)) n = arquivos.size();
    }
    *alvo = destino;
    abrir->setEnabled(n > 0);
    if (n > 0) {
      status->setText(QStringLiteral("<span style='color:#43a047'>✓ Extensão gravada em <b>%1</b> "
                                     "(%2 arquivos). Agora carregue essa pasta no navegador "
                                     "(passos 2 a 4).</span>")
                          .arg(QDir::toNativeSeparators(destino).toHtmlEscaped())
                          .arg(n) +
                      // What the set does not hold stays, named: a browser loads the folder.
                      (deFora.isEmpty()
                           ? QString()
                           : QStringLiteral("<br>Ficaram na pasta, fora da extensão (de uma "
                                            "versão anterior ou seus): %1 — apague-os se não "
                                            "forem seus.")
                                 .arg(deFora.join(QStringLiteral(", ")).toHtmlEscaped())));
    } else {
      status->setText(
          (QStringLiteral("Não foi possível gravar em %1.").arg(QDir::toNativeSeparators(destino)) +
           (erro.isEmpty() ? QString() : QLatin1Char(' ') + erro))
              .toHtmlEscaped());
    }
  });
  connect(copiar, &QPushButton::clicked, dlg, [status] {
    QApplication::clipboard()->setText(QStringLiteral("chrome://extensions"));
    status->setText(
        QStringLiteral("Endereço copiado: cole na barra de endereço do navegador (no "
                       "Edge troque chrome por edge)."));
  });
  connect(abrir, &QPushButton::clicked, dlg, [alvo] {
    if (!alvo->isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(*alvo));
  });
  connect(fechar, &QPushButton::clicked, dlg, &QDialog::close);
  dlg->show();
}
