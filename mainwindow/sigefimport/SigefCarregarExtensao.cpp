// "Carregar SIGEF" through the program's browser extension: one loopback connector per
// request, the parcel page opened with the signed order in its fragment, and the handlers of
// what the extension sends. The handlers hold copied strings, the shared answered flag and
// a guarded pointer to the connector, so one that runs after the connector went sees it
// gone.
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

#include "base/AtomicFile.h"
#include "base/LinkRule.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "mainwindow/MainWindow.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefConector.h"
#include "sigef/SigefExtensao.h"
#include "sigef/TempoSigef.h"

namespace {

const QString kPrefixo = QStringLiteral("Carregar SIGEF — ");

// QSaveFile puts the content under `path` only at the commit, so a write that fails before it
// leaves an earlier file of that name as it was.
bool gravar(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  if (!AtomicFile::open(f, QIODevice::WriteOnly)) return false;
  return AtomicFile::write(f, bytes) && AtomicFile::commit(f);
}

// Can be called again after the connector went, since the guarded pointer is then null. The
// deferred delete also lets a handler of the connector's own signal call it.
void apagar(const QPointer<SigefConector>& c) {
  if (c) c->deleteLater();
}

void trazerParaFrente(QWidget* w) {
  // showNormal is kept to the minimized case because it would also take a maximized window out of
  // that state.
  if (w->isMinimized()) {
    w->showNormal();
    w->activateWindow();
  }
  w->raise();
  w->activateWindow();
}

}  // namespace

// Sets up the request and returns at once; the rest happens in the connector's signals and three
// kinds of timer: a cap on the connector's life, a shorter one once the files came, and the wait
// for a first answer.
void MainWindow::carregarSigefPelaExtensao(const QString& codigo, const QString& nome) {
  const QString pagina = SigefBase::buildSigefDetailUrl(codigo);
  SigefExtensao::Chaves chaves;
  auto* conector = new SigefConector(this);
  // The order matters: garantir fills the keys that iniciar takes. Any failure falls back to the
  // plain browser download, with the skip flag set first, or startSigefCsvDownload would come
  // straight back here.
  if (pagina.isEmpty() || !SigefExtensao::garantir(&chaves) || !conector->iniciar(chaves)) {
    conector->deleteLater();
    pularExtensaoSigef = true;
    startSigefCsvDownload(codigo, nome);
    return;
  }
  extensaoSigefOcupada = true;
  // Connected only after the fallback above, so a connector dropped there never touches the flag.
  // `destroyed` is emitted before the object leaves its parent's child list, hence the comparison
  // with `foi`: with two requests open, the end of one leaves the flag true and the end of the
  // second clears it.
  connect(conector, &QObject::destroyed, this, [this](QObject* foi) {
    const QList<SigefConector*> vivos = findChildren<SigefConector*>(Qt::FindDirectChildrenOnly);
    extensaoSigefOcupada =
        std::any_of(vivos.begin(), vivos.end(), [foi](SigefConector* c) { return c != foi; });
  });
  appendCommand(kPrefixo + QStringLiteral("pedindo os arquivos da parcela ao navegador "
                                          "(extensão Marvendo Conector)..."));
  const QPointer<SigefConector> guarda(conector);
  // Shared between the status handler and the no-answer timer, which both run after this method
  // has returned.
  auto respondeu = std::make_shared<bool>(false);
  QDesktopServices::openUrl(QUrl(conector->enderecoComPedido(pagina)));
  // Ten minutes at most for the whole request, login included. The connector is the timer's
  // context, so its earlier end cancels this.
  QTimer::singleShot(TempoSigef::ms(600000), conector, [guarda] { apagar(guarda); });

  // Whatever the status, an error included, it proves that the extension is there, so the flag and
  // the setting are written before the text is looked at. Only "erro" ends the connector; after
  // "recebido" or "login" it goes on listening for the files.
  connect(conector, &SigefConector::estado, this,
          [this, guarda, respondeu](const QString& status, const QString& mensagem) {
            *respondeu = true;
            MrvdFile::settings()->setValue(QStringLiteral("SIGEF/extensaoInstalada"), true);
            if (status == QLatin1String("recebido")) {
              appendCommand(kPrefixo + QStringLiteral("a extensão recebeu o pedido; baixando "
                                                      "polígono, vértices e limites..."));
            } else if (status == QLatin1String("login")) {
              appendCommand(kPrefixo + QStringLiteral("faça o login no SIGEF na aba que abriu no "
                                                      "navegador. Depois do login os arquivos "
                                                      "vêm sozinhos."));
            } else if (status == QLatin1String("erro")) {
              appendCommand(kPrefixo +
                            QStringLiteral("a extensão não conseguiu baixar os arquivos: ") +
                            mensagem.left(300));
              apagar(guarda);
            }
          });

  // Stores the three CSV files in the property's folder and imports them from there. A path stays
  // empty when its data is empty or its write fails; the polygon may be missing, while vertices
  // and limits are both required.
  connect(conector, &SigefConector::arquivos, this,
          [this, guarda, codigo, nome](const QByteArray& parcela, const QByteArray& vertice,
                                       const QByteArray& limite) {
            const QString pasta = sigefPastaImovel(nome, codigo);
            QString porque;
            if (!LinkRule::makeFolder(pasta, &porque)) {
              appendCommand(kPrefixo + QStringLiteral("não foi possível gravar os arquivos em ") +
                            QDir::toNativeSeparators(pasta) + QStringLiteral(": ") + porque);
              return;
            }
            QString caminhos[3];
            const std::pair<const QByteArray*, const char*> arquivos[] = {
                {&parcela, "Poligono.csv"}, {&vertice, "Vertices.csv"}, {&limite, "Limites.csv"}};
            for (int i = 0; i < 3; ++i) {
              const QString path = pasta + QLatin1Char('/') + QLatin1String(arquivos[i].second);
              if (!arquivos[i].first->isEmpty() && gravar(path, *arquivos[i].first))
                caminhos[i] = path;
            }
            // The connector stays up three more minutes for the memorial and plan, even if the
            // check below stops the import. The ten-minute cap still runs: files that arrive at
            // minute 8 leave it two minutes, not three.
            if (guarda)
              QTimer::singleShot(TempoSigef::ms(180000), guarda.data(),
                                 [guarda] { apagar(guarda); });
            if (caminhos[1].isEmpty() || caminhos[2].isEmpty()) {
              appendCommand(kPrefixo + QStringLiteral("não foi possível gravar os arquivos em ") +
                            QDir::toNativeSeparators(pasta));
              return;
            }
            trazerParaFrente(this);
            sigefImportarCsvs(caminhos[0], caminhos[1], caminhos[2], nome, codigo,
                              QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
          });

  // The last delivery expected, so the connector is released first; its deletion waits for the
  // event loop. Each document is judged by itself: a good memorial with an HTML page in place of
  // the plan gives one message for the stored file and another for the missing one.
  connect(conector, &SigefConector::documentos, this,
          [this, guarda, codigo, nome](const QByteArray& memorial, const QByteArray& planta) {
            apagar(guarda);
            const QString pasta = sigefPastaImovel(nome, codigo);
            const QString seguro = sigefNomeArquivo(nome, codigo);
            QString porque;
            if (!LinkRule::makeFolder(pasta, &porque)) {
              appendCommand(kPrefixo + QStringLiteral("memorial e planta não gravados em ") +
                            QDir::toNativeSeparators(pasta) + QStringLiteral(": ") + porque);
              return;
            }
            QStringList guardados, faltam;
            const std::pair<const char*, const QByteArray*> docs[] = {{"Memorial", &memorial},
                                                                      {"Planta", &planta}};
            for (const auto& [tipo, bytes] : docs) {
              const QString kind = QLatin1String(tipo);
              const QString path = pasta + QLatin1Char('/') + kind + QLatin1Char('_') + seguro +
                                   QStringLiteral(".pdf");
              // Only a PDF is kept: a login or error page is not a memorial.
              if (bytes->startsWith("%PDF-") && gravar(path, *bytes))
                guardados << kind;
              else
                faltam << kind.toLower();
            }
            if (!guardados.isEmpty())
              appendCommand(kPrefixo + guardados.join(QStringLiteral(" e ")) +
                            QStringLiteral(" guardados em ") + QDir::toNativeSeparators(pasta) +
                            QStringLiteral(" (botões Memorial SIGEF e Planta SIGEF na janela do "
                                           "imóvel)."));
            if (!faltam.isEmpty())
              appendCommand(kPrefixo + QStringLiteral("o SIGEF não entregou: ") +
                            faltam.join(QStringLiteral(" e ")) + QLatin1Char('.'));
          });

  // The page address is filled in last, so percent signs in it are not taken for place markers by
  // a later arg().
  connect(conector, &SigefConector::documentosGrandesDemais, this, [this, guarda, pagina] {
    apagar(guarda);
    appendCommand(kPrefixo +
                  QStringLiteral("o SIGEF não entregou: memorial e planta — juntos, passam do "
                                 "limite de %1 MiB do conector. Baixe-os à mão na página da "
                                 "parcela: %2")
                      .arg(SigefConectorPedido::kLimiteCorpo / (1024 * 1024))
                      .arg(pagina));
  });

  // Hangs on the window and not on the connector, so it fires even when the connector is gone, and
  // the shared flag alone decides. With no answer the connector goes before the notice opens, so a
  // retry from there starts without it.
  QTimer::singleShot(
      TempoSigef::ms(tempoLimiteExtensaoMs), this, [this, guarda, respondeu, codigo, nome] {
        if (*respondeu) return;
        apagar(guarda);
        MrvdFile::settings()->setValue(QStringLiteral("SIGEF/extensaoInstalada"), false);
        avisarExtensaoSemResposta(codigo, nome);
      });
}

// Opens without blocking: open() returns at once, the box deletes itself on closing, and the
// choice is acted on in the click handlers. Cancelar has none and just closes.
void MainWindow::avisarExtensaoSemResposta(const QString& codigo, const QString& nome) {
  auto* box = new QMessageBox(this);
  box->setObjectName(QStringLiteral("sigefAvisoExtensao"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->setIcon(QMessageBox::Information);
  box->setWindowTitle(QStringLiteral("Carregar SIGEF"));
  box->setTextFormat(Qt::PlainText);
  box->setText(QStringLiteral(
      "A extensão Marvendo Conector não respondeu.\n\nSe ela já está instalada: na aba do SIGEF "
      "que abriu, clique no ícone do Marvendo Conector na barra do navegador (ou, em Detalhes "
      "da extensão, deixe o Acesso ao site em \"Em todos os sites listados\").\n\nSe ainda não "
      "está: instale a extensão, ou baixe desta vez sem ela."));
  QPushButton* instalar =
      box->addButton(QStringLiteral("Instalar a extensão..."), QMessageBox::AcceptRole);
  instalar->setObjectName(QStringLiteral("sigefInstalarExtensao"));
  QPushButton* sem =
      box->addButton(QStringLiteral("Baixar sem a extensão"), QMessageBox::ActionRole);
  sem->setObjectName(QStringLiteral("sigefSemExtensao"));
  box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
  MrvdMsg::style(box, QMessageBox::Information);
  // The card names its default button; these buttons keep the names callers find them by.
  instalar->setObjectName(QStringLiteral("sigefInstalarExtensao"));
  sem->setObjectName(QStringLiteral("sigefSemExtensao"));
  const QPointer<MainWindow> janela(this);
  connect(instalar, &QPushButton::clicked, this, [janela] {
    // Put off to the next turn of the event loop, so the click finishes and this box can close
    // before the install dialog opens; the guarded pointer covers a window destroyed in between.
    QTimer::singleShot(0, janela, [janela] {
      if (janela) janela->instalarExtensaoNavegador();
    });
  });
  connect(sem, &QPushButton::clicked, this, [this, codigo, nome] {
    // Without the flag, startSigefCsvDownload could choose the extension again and end in this
    // same notice.
    pularExtensaoSigef = true;
    startSigefCsvDownload(codigo, nome);
  });
  box->open();
}
