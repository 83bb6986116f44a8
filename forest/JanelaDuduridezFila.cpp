// The window's side of the worker: asking for a processing of the project as it stands,
// showing the newest result on the page in view, the busy bar and the file buttons.
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include <memory>

#include "forest/FilaProcessamento.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Motor.h"
#include "forest/Relatorio.h"

namespace {

// A job shorter than this shows no busy bar: it would only flicker.
constexpr int kEsperaBarraMs = 300;

}  // namespace

// Also true before montarFila has run, when there is no queue yet.
bool JanelaDuduridez::ocioso() const {
  return !fila || fila->ocioso();
}

// Creates the queue, the hidden busy bar and the delay timer, then connects them. The other
// methods here use fila and the bar without a null check, so this has to run before them.
void JanelaDuduridez::montarFila() {
  fila = new FilaProcessamento(this);
  barraOcupado = new QWidget;
  barraOcupado->setObjectName(QStringLiteral("barraOcupado"));
  auto* linha = new QHBoxLayout(barraOcupado);
  linha->setContentsMargins(0, 0, 0, 0);
  textoOcupado = new QLabel;
  textoOcupado->setObjectName(QStringLiteral("textoOcupado"));
  auto* barra = new QProgressBar;
  // An equal minimum and maximum turn the bar into a moving busy indicator, as the length of a job
  // is not known.
  barra->setRange(0, 0);
  barra->setFixedWidth(140);
  barra->setMaximumHeight(14);
  barra->setTextVisible(false);
  linha->addWidget(textoOcupado);
  linha->addWidget(barra);
  statusBar()->addPermanentWidget(barraOcupado);
  barraOcupado->hide();
  relogioOcupado = new QTimer(this);
  relogioOcupado->setSingleShot(true);
  relogioOcupado->setInterval(kEsperaBarraMs);
  connect(relogioOcupado, &QTimer::timeout, this, [this] {
    // The queue may have emptied by the time the timer fires; showing the bar then would leave it
    // up with no job behind it.
    if (fila->ocioso()) return;
    textoOcupado->setText(fila->gravando() ? QStringLiteral("Gerando relatório…")
                                           : QStringLiteral("Processando o inventário…"));
    barraOcupado->show();
  });
  connect(fila, &FilaProcessamento::estadoMudou, this, [this] { estadoFila(); });
  connect(fila, &FilaProcessamento::falhou, this,
          [this](FilaProcessamento::Tipo tipo, const QString& porque) {
            const QString o = tipo == FilaProcessamento::Tipo::Arquivo
                                  ? QStringLiteral("gravar o arquivo")
                              : tipo == FilaProcessamento::Tipo::Orcamento
                                  ? QStringLiteral("calcular o orçamento")
                                  : QStringLiteral("processar o inventário");
            // Both texts go in through one arg call, so a "%1" or "%2" inside the reason is not
            // taken for a placeholder.
            mensagem(QStringLiteral("Não foi possível %1: %2.").arg(o, porque), true);
          });
}

// Brings the buttons, the report menu and the busy bar in line with the queue. Writing a file
// disables the file actions; a plain processing leaves them enabled.
void JanelaDuduridez::estadoFila() {
  const bool gravando = fila->gravando();
  for (QPushButton* b : std::as_const(botoesArquivo)) b->setEnabled(!gravando);
  if (menuRelatorio) menuRelatorio->setEnabled(!gravando);
  if (fila->ocioso()) {
    relogioOcupado->stop();
    barraOcupado->hide();
  } else if (barraOcupado->isVisible()) {
    textoOcupado->setText(gravando ? QStringLiteral("Gerando relatório…")
                                   : QStringLiteral("Processando o inventário…"));
  } else if (!relogioOcupado->isActive()) {
    // A timer already running is left alone, so the wait counts from the first busy state. With
    // changes at 0 and 200 ms the bar appears at 300 ms, not at 500.
    relogioOcupado->start();
  }
  // A close put off during a write is carried out once the write is over, even if a processing
  // still runs. The flag is cleared first so that the close is asked for once, and the timer lets
  // the queue's signal return before the window closes.
  if (fecharAoTerminar && !gravando) {
    fecharAoTerminar = false;
    QTimer::singleShot(0, this, [this] { close(); });
  }
}

// The job works on a copy of the project, so edits made meanwhile do not reach it. Its first part
// touches no member of the window; the results are stored by the function it returns.
void JanelaDuduridez::processarProjeto() {
  const Lumbrasi::Projeto copia = projeto;
  // The diameter chart is painted only for the results page, the one that shows it.
  const bool comGrafico = paginas->currentIndex() == 4;
  const QPointer<JanelaDuduridez> janela(this);
  fila->pedir(FilaProcessamento::Tipo::Processamento,
              [copia, comGrafico, janela]() -> std::function<void()> {
                // Shared, because the returned function outlives this scope and std::function
                // needs what it holds to be copyable.
                auto pacote = std::make_shared<Relatorio::Pacote>(Lumbrasi::pacote(copia));
                // A QImage can be painted outside the GUI thread, which a QPixmap does not
                // promise. It stays null when the results page was not in view at the time of the
                // request or there are no diameters.
                QImage grafico;
                if (comGrafico && !pacote->resultado.daps.isEmpty()) {
                  const auto graficos = Relatorio::graficos(*pacote, QSize(900, 330));
                  if (!graficos.isEmpty()) grafico = graficos.first().second;
                }
                return [janela, pacote, grafico] {
                  // The window may have been destroyed while the job ran; the result is then
                  // dropped.
                  if (!janela) return;
                  janela->processamento = pacote->resultado;
                  janela->graficoProcessado = grafico;
                  janela->entradaProcessada = pacote->entrada;
                  janela->mostrarProcessamento();
                };
              });
}

// Refreshes the page in view when the result arrives, which may differ from the page that asked
// for it. The other pages need nothing here.
void JanelaDuduridez::mostrarProcessamento() {
  switch (paginas->currentIndex()) {
    case 3:
      calcularColunasArvores();
      break;
    case 4:
      // Refilling the table would destroy an open cell editor along with what the user is typing.
      // In that case atualizarResultados runs after the editor closes.
      if (!adiarSeEditando({tabProdutos}, &JanelaDuduridez::atualizarResultados))
        preencherResultados();
      break;
    case 5:
      resumirRelatorio();
      break;
    default:
      break;
  }
}

// Returns true when one of the tables has an open editor, and the caller must then skip its own
// refresh. Null tables are passed over.
bool JanelaDuduridez::adiarSeEditando(const QList<QTableWidget*>& tabelas,
                                      void (JanelaDuduridez::*refazer)()) {
  // A cell's text editor is a line edit inside the table's viewport with the focus.
  auto* foco = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  for (QTableWidget* t : tabelas) {
    if (!t || !foco || !t->viewport()->isAncestorOf(foco)) continue;
    // One pending refresh per table is enough: several results arriving during one edit still lead
    // to a single rebuild, which reads the newest data. The entry is removed on closing so that a
    // later edit can be deferred again.
    if (!tabelasAdiadas.contains(t)) {
      tabelasAdiadas << t;
      connect(
          t->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this, t, refazer] {
            tabelasAdiadas.removeAll(t);
            // closeEditor is emitted while the view is still finishing the edit, so the rebuild
            // waits for the next turn of the event loop.
            QTimer::singleShot(0, this, [this, refazer] { (this->*refazer)(); });
          },
          Qt::SingleShotConnection);
    }
    return true;
  }
  return false;
}
