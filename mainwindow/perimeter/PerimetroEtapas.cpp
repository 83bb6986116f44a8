// The follow-up steps run from the smart perimeter dialog: neighbours, vertex table and stamp
// (a command started, then a wait until it is over, judged by its count), and the automatic
// vertex numbering on the chosen ring.
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include "mainwindow/MainWindow.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"

namespace PerimetroInteligente {

namespace {

bool tipoJanela(const QWidget* w) {
  const Qt::WindowType t = w->windowType();
  return t == Qt::Window || t == Qt::Dialog || t == Qt::Sheet;
}

QSet<QWidget*> janelasVisiveis() {
  QSet<QWidget*> s;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && tipoJanela(w)) s.insert(w);
  return s;
}

int contagem(MainWindow& janela, const CadCanvas* c, int tipo) {
  switch (tipo) {
    case 3:
      return janela.marcacoesConfrontantesFeitas;
    case 5:
      return c ? int(c->tables.size()) : 0;
    default:
      return janela.carimbosInseridos;
  }
}

}  // namespace

void executarEtapa(MainWindow& janela, EstadoPerimetro& e, int tipo, QPushButton* botao,
                   const QString& rotulo) {
  MinimapaFeicoes* m = e.minimapa;
  const bool temArea = m && m->areaEscolhida >= 0;
  if ((tipo == 3 || tipo == 5) && !temArea && !e.inserido) return;
  inserirResultado(janela, e);
  const QList<QPointF> perimetro = e.perimetroInserido;
  if ((tipo == 3 || tipo == 5) && perimetro.size() < 4) return;
  QPointer<CadCanvas> desenho = e.desenho;
  QPointer<QDialog> dialogo = e.dialogo;
  QPointer<QPushButton> alvo = botao;
  const int antes = contagem(janela, desenho, tipo);
  // Windows already open (a help box, a SIGEF table) are the user's, not the step's.
  const QSet<QWidget*> jaAbertas = janelasVisiveis();
  if (dialogo) dialogo->hide();
  switch (tipo) {
    case 3:
      janela.appendCommand(
          QStringLiteral("Inserir Confrontante — ao terminar, volta ao Perímetro Inteligente"));
      janela.activateInsertConfrontantes();
      break;
    case 5:
      janela.appendCommand(QStringLiteral(
          "Inserir Tabela — a partir do vértice mais ao norte (ao terminar, volta ao Perímetro "
          "Inteligente)"));
      janela.createEditableTable(std::vector<QPointF>(perimetro.begin(), perimetro.end()),
                                 perimetro.first(), false);
      break;
    default:
      janela.appendCommand(
          QStringLiteral("Inserir Carimbo (ao terminar, volta ao Perímetro Inteligente)"));
      janela.activateInsertCarimbo();
      break;
  }

  // Over once three ticks in a row find no tool running on the step's drawing and no window
  // opened since the step began; the drawing or the dialog closed ends the wait at once.
  bool perdido = false;
  {
    QEventLoop laco;
    QTimer tique;
    tique.setInterval(std::max(1, e.intervaloEspera));
    int ociosos = 0;
    QObject::connect(&tique, &QTimer::timeout, &laco, [&] {
      if (!desenho || !dialogo) {
        perdido = true;
        laco.quit();
        return;
      }
      bool ocupado = desenho->toolMode != 0;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != dialogo && w != &janela && w->isVisible() && tipoJanela(w) &&
            !jaAbertas.contains(w))
          ocupado = true;
      ociosos = ocupado ? 0 : ociosos + 1;
      if (ociosos > 2) laco.quit();
    });
    tique.start();
    laco.exec();
  }
  // Whatever the step did is in the drawing and the session already; a dialog left without
  // its drawing comes back for the user to close.
  if (perdido || !desenho || !dialogo) {
    if (dialogo) {
      dialogo->show();
      dialogo->raise();
    }
    return;
  }

  if (contagem(janela, desenho, tipo) > antes) {
    marcarFeito(alvo, rotulo);
    (tipo == 3 ? e.feitoConfrontante : tipo == 5 ? e.feitoTabela : e.feitoCarimbo) = true;
    if (e.guardarSessao) e.guardarSessao();
  }
  dialogo->show();
  dialogo->raise();
  dialogo->activateWindow();
}

void pontuarVertices(MainWindow& janela, EstadoPerimetro& e) {
  MinimapaFeicoes* m = e.minimapa;
  if (!m || m->areaEscolhida < 0 || m->areaEscolhida >= m->areasMapa.size()) return;
  QList<QPointF> anel = m->areasMapa[m->areaEscolhida];
  janela.setDrawingUtmZone(e.fuso);
  QPointer<CadCanvas> desenho = e.desenho;
  QPointer<QDialog> dialogo = e.dialogo;
  const std::size_t antes = desenho ? desenho->surveyPoints.size() : 0;
  janela.appendCommand(QStringLiteral(
      "Inserir Vértices — Pontuação Automática (Normal ou SIGEF) a partir do vértice mais ao "
      "norte; ao gerar, volta ao Perímetro Inteligente"));
  if (dialogo) dialogo->hide();
  const QPointF primeiro = anel.first();
  janela.runAutomaticPointDialog(anel, primeiro);
  if (!dialogo) return;
  dialogo->show();
  dialogo->raise();
  dialogo->activateWindow();
  if (!desenho || desenho->surveyPoints.size() <= antes) return;
  e.feitoVertices = true;
  if (QPushButton* b = e.inserirVerticesPerimetro) {
    marcarFeito(b, QStringLiteral("Vértices inseridos"));
    b->setToolTip(QStringLiteral(
        "Vértices já inseridos no desenho — clique para refazer a Pontuação Automática"));
  }
  janela.refreshLayers();
  desenho->update();
  if (e.guardarSessao) e.guardarSessao();
}

}  // namespace PerimetroInteligente
