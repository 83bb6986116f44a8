// Project files of the forest window: new, open, save and the guard against losing edits.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusBar>

#include "base/MrvdMsg.h"
#include "forest/FilaProcessamento.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/MapaDuduridez.h"

namespace {

// A box still being typed in holds a figure the project does not have yet: it is finished as
// leaving it would finish it (the window takes the value then), and the cursor stays there.
void terminarDigitacao(QWidget* janela) {
  QPointer<QWidget> w = QApplication::focusWidget();
  if (!w || w->window() != janela) return;
  w->clearFocus();
  if (w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// Every way out of the project (close, new, open, quit) finishes the typing first, as saving
// does: a figure still in its box is one the file does not have.
bool JanelaDuduridez::podeFechar() {
  terminarDigitacao(this);
  if (paginas->currentIndex() == 3) guardarArvores();
  if (!alterado) return true;
  const QMessageBox::StandardButton r = MrvdMsg::question(
      this, QStringLiteral("LUMBRASI"), QStringLiteral("Salvar as alterações do projeto?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (r == QMessageBox::Save) return salvar();
  return r == QMessageBox::Discard;
}

void JanelaDuduridez::novo() {
  if (!podeFechar()) return;
  projeto = Lumbrasi::Projeto();
  caminho.clear();
  alterado = false;
  parcelaAtual.clear();
  recarregarTudo();
  irPara(0);
}

void JanelaDuduridez::abrir() {
  if (!podeFechar()) return;
  const QString escolhido =
      escolherArquivo(QStringLiteral("Abrir projeto"),
                      QStringLiteral("Projeto LUMBRASI (*.lmbs *.cdvi *.qlvr)"), false, QString());
  if (!escolhido.isEmpty()) abrirArquivo(escolhido);
}

bool JanelaDuduridez::abrirArquivo(const QString& caminhoArquivo) {
  Lumbrasi::Projeto lido;
  QString erro;
  if (!Lumbrasi::abrir(caminhoArquivo, &lido, &erro)) {
    mensagem(erro, true);
    return false;
  }
  projeto = std::move(lido);
  caminho = caminhoArquivo;
  alterado = false;
  parcelaAtual.clear();
  recarregarTudo();
  mapa->enquadrar();
  irPara(0);
  statusBar()->showMessage(
      QStringLiteral("Projeto aberto: %1").arg(QFileInfo(caminhoArquivo).fileName()), 6000);
  return true;
}

bool JanelaDuduridez::salvarEm(const QString& caminhoArquivo) {
  terminarDigitacao(this);
  if (paginas->currentIndex() == 3) guardarArvores();
  QString erro;
  if (!Lumbrasi::salvar(caminhoArquivo, projeto, &erro)) {
    mensagem(erro, true);
    return false;
  }
  caminho = caminhoArquivo;
  alterado = false;
  atualizarTitulo();
  statusBar()->showMessage(
      QStringLiteral("Projeto salvo: %1").arg(QFileInfo(caminhoArquivo).fileName()), 6000);
  return true;
}

bool JanelaDuduridez::salvarComo() {
  QString escolhido = escolherArquivo(
      QStringLiteral("Salvar projeto"), QStringLiteral("Projeto LUMBRASI (*.lmbs)"), true,
      JanelaComum::nomeDeArquivo(projeto.dados.nome) + QStringLiteral(".lmbs"));
  if (escolhido.isEmpty()) return false;
  if (!escolhido.endsWith(QLatin1String(".lmbs"), Qt::CaseInsensitive))
    escolhido += QStringLiteral(".lmbs");
  return salvarEm(escolhido);
}

bool JanelaDuduridez::salvar() {
  return caminho.isEmpty() ? salvarComo() : salvarEm(caminho);
}

void JanelaDuduridez::recarregarTudo() {
  // Figures still being worked out belong to the project that was here before.
  fila->descartarResultados();
  processamento = {};
  entradaProcessada = {};
  graficoProcessado = QImage();
  orcamento = projeto.orcamento.isEmpty() ? Lumbrasi::carregarModelo()
                                          : Lumbrasi::Orcamento::deJson(projeto.orcamento);
  montarBotoesFundo();
  atualizarAreas();
  atualizarMapa();
  atualizarFundo();
  atualizarParcelas();
  atualizarMedicoes();
  atualizarTitulo();
}
