#pragma once
// The state of one run of the smart perimeter command: the survey points and the lines made
// of them, the codes, the user's decisions, the last result, the steps done, the widgets of
// the dialog and the operations that handlers and deferred calls run through it. A plain
// record: every handler of the dialog and of its minimap takes it by reference, and the
// command owns it for the life of the dialog. GUI thread only.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "canvas/CadCanvas.h"
#include "imagery/SavedServer.h"
#include "mainwindow/perimeter/MinimapaFeicoes.h"
#include "perimeter/Feicoes.h"
#include "points/ImportPontos.h"

class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;

struct EstadoPerimetro {
  // The drawing the run works on (the active one when the command started); null once it is
  // closed.
  QPointer<CadCanvas> desenho;
  QJsonObject sessao;  // the stored session resumed, empty for a new one
  bool retomada = false;
  QString sessaoId;
  QString arquivoPontos;
  int fuso = 0;
  std::vector<ImportPontos::Ponto> pontosLevantamento;
  QStringList nomes;        // parallel to pontosLevantamento
  QList<QPointF> posicoes;  // x = E, y = N
  QList<bool> pontoManual;  // typed in the dialog by its coordinates
  QList<bool> pontoLigado;  // part of a line linked by hand or automatically
  QList<Feicoes::Codigo> codigos;
  QList<Feicoes::Linha> linhas;  // grouped from the names, then the manual lines
  QList<Feicoes::Linha> linhasManuais;
  QStringList semCodigo;
  bool importarSemCodigo = false;
  // Adjustment key -> (0 pending, 1 confirmed, 2 refused; length in metres when last set).
  QHash<QString, QPair<int, double>> decisoesAjustes;
  QPointF clique;
  bool temClique = false;
  Feicoes::Resultado resultado;
  QList<QPointF> perimetroInserido;  // closed ring, empty until inserted
  bool feitoVertices = false;
  bool feitoConfrontante = false;
  bool feitoTabela = false;
  bool feitoCarimbo = false;
  bool inserido = false;
  QList<int> cliquesLigacao;  // indices into pontosLevantamento, in clicking order
  QList<SavedServer> linksImagem;
  QString fonteImagem;
  int epsg = 0;

  // ---- widgets of the dialog (owned by it; null until the window is built) ----
  QPointer<QDialog> dialogo;
  QPointer<MinimapaFeicoes> minimapa;
  QPushButton* sateliteMinimapa = nullptr;
  QComboBox* imagemMinimapa = nullptr;
  QSlider* opacidadeMinimapa = nullptr;
  QLabel* opacidadeRotulo = nullptr;
  QTableWidget* tabelaFeicoes = nullptr;
  QTableWidget* tabelaAjustes = nullptr;
  QLabel* estadoAjustes = nullptr;
  QPushButton* confirmarTodosAjustes = nullptr;
  QDoubleSpinBox* limiteAlongar = nullptr;
  QLabel* infoPerimetro = nullptr;
  QPushButton* editarCodigos = nullptr;
  QPushButton* inserirPontoCoordenada = nullptr;
  QPushButton* ligarPontos = nullptr;
  QPushButton* ligarAutomatico = nullptr;
  QPushButton* inserirVerticesPerimetro = nullptr;
  QPushButton* inserirConfrontantePerimetro = nullptr;
  QPushButton* inserirTabelaPerimetro = nullptr;
  QPushButton* inserirCarimboPerimetro = nullptr;
  QPushButton* inserirPerimetroInteligente = nullptr;
  QPushButton* iniciarFluxoPerimetro = nullptr;

  // ---- operations set by the command (an unset one is not called) ----
  std::function<void()> recalcular;
  std::function<void()> guardarSessao;
  std::function<void()> inserirResultado;
  std::function<void()> pontuarVertices;

  // The tick of the wait for a step's command, in milliseconds (tests shorten it).
  int intervaloEspera = 300;

  // ---- the recompute ----
  bool temaEscuro = true;  // the main window's theme when the run started
  // Typing into the limit or a row's offset recomputes once, this long after the last change
  // (owned by the dialog; without it every change recomputes at once).
  QTimer* adiamento = nullptr;
  // Above this many included segments the assembly and the areas are computed on the global
  // pool; `calculando` holds until the newest one is applied.
  int segmentosEmSegundoPlano = 20000;
  int geracaoCalculo = 0;
  bool calculando = false;
  // Lives exactly as long as the record: a result coming back from the pool checks it.
  std::shared_ptr<char> vivo = std::make_shared<char>();
  // The reason the background source could not be applied, shown while no image can be had.
  QString motivoFonte;
  // One background read in flight; a newer request waits in its place, replacing an older one.
  struct PedidoFundo {
    QString fonte;
    int epsg = 0;
    QRectF area;
    QSize pixels;
    int geracao = 0;
  };
  bool fundoEmCurso = false;
  bool temProximoFundo = false;
  PedidoFundo proximoFundo;
};
