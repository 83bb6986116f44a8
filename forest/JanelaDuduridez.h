#pragma once
// The main window of Lumbrasi: a six-step wizard over one forest project, with the map of
// stands and plots shared by the first two steps. Members are spread over one source file
// per concern (JanelaDuduridez*.cpp); the pages are built once and refreshed on entry.
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

#include "forest/Calculo.h"
#include "forest/ControlesOrcamento.h"
#include "forest/Orcamento.h"
#include "forest/Processamento.h"
#include "forest/Projeto.h"
#include "forest/Relatorio.h"

class QCloseEvent;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;
class MapaDuduridez;
class PaginaOrcamento;
class FilaProcessamento;
class QMenu;
class QPushButton;
class QTimer;

class JanelaDuduridez : public QMainWindow, public ControlesOrcamento {
  Q_OBJECT

 public:
  explicit JanelaDuduridez(QWidget* parent = nullptr);
  ~JanelaDuduridez() override;

  // Shared state of every step.
  Lumbrasi::Projeto projeto;
  Inventario::Processamento processamento;
  QString caminho;
  bool alterado = false;
  bool carregando = false;
  QListWidget* passos = nullptr;
  QStackedWidget* paginas = nullptr;
  MapaDuduridez* mapa = nullptr;
  QVBoxLayout* layoutMapaProjeto = nullptr;
  QVBoxLayout* layoutMapaParcelas = nullptr;
  QString parcelaAtual;
  Lumbrasi::Orcamento orcamento;

  // The worker that processes, prices and writes files off the GUI thread; each page shows
  // its figures when the newest result arrives.
  FilaProcessamento* fila = nullptr;
  // Nothing asked of the worker is still running or undelivered.
  bool ocioso() const;
  void montarFila();
  void processarProjeto();
  void mostrarProcessamento();
  void estadoFila();
  // True when one of `tabelas` has an open editor: its page is not rebuilt under the user's
  // typing; `refazer` asks for it again once that editor closes.
  bool adiarSeEditando(const QList<QTableWidget*>& tabelas, void (JanelaDuduridez::*refazer)());
  // The permanent status-bar widget shown while a job takes longer than a moment.
  QWidget* barraOcupado = nullptr;
  QLabel* textoOcupado = nullptr;
  QTimer* relogioOcupado = nullptr;
  // Buttons and the menu that write files: off while a file is being written.
  QList<QPushButton*> botoesArquivo;
  QMenu* menuRelatorio = nullptr;
  bool fecharAoTerminar = false;
  bool fechamentoAceito = false;
  // The diameter chart painted by the worker with the newest processing.
  QImage graficoProcessado;
  QList<QTableWidget*> tabelasAdiadas;
  Inventario::Entrada entradaProcessada;

  // Frame and navigation.
  void irPara(int passo);
  void atualizarTitulo();
  void alterou();
  void mensagem(const QString& texto, bool aviso);
  // A number typed in a cell that was not taken: the reason, and the value kept in its place,
  // said once the edit has returned.
  void valorRecusado(const QString& onde, const QString& motivo, const QString& fica);
  QString escolherArquivo(const QString& titulo, const QString& filtro, bool salvar,
                          const QString& nomeProposto);
  void sobre();

  // Project files.
  void novo();
  void abrir();
  bool abrirArquivo(const QString& caminhoArquivo);
  bool salvar();
  bool salvarComo();
  bool salvarEm(const QString& caminhoArquivo);
  bool podeFechar();
  void recarregarTudo();

  // Step 1: stands.
  QWidget* passoProjeto();
  void atualizarAreas();
  int importarAreas(const QStringList& caminhos);
  void importarAreasDialogo();

  // The map's lists.
  void atualizarMapa();

  // Map background.
  void montarBotoesFundo();
  void atualizarFundo();
  void ligarFundo(const QString& nome);
  void importarListaLinks();

  // Steps 2 to 6 and the tabs of step 5.
  QWidget* passoParcelas();
  void atualizarParcelas();
  void exportarCampo(const QString& ext);
  QWidget* passoResultados();
  void atualizarResultados();
  void preencherResultados();
  void resumirRelatorio();
  QWidget* passoRelatorio();
  void gerarRelatorio(const QString& formato);
  void gravarRelatorio(const QString& formato,
                       const std::shared_ptr<const Relatorio::Pacote>& pacote);
  QWidget* passoOrcamento();
  void orcamentoMudou();
  void atualizarOrcamento();
  // The figures of the budget and of each crew size of the comparison table.
  void preencherOrcamento(const Lumbrasi::Calculo& c,
                          const QMap<int, Lumbrasi::Calculo>& porAjudantes);
  QWidget* passoMedicoes();
  void carregarArvores();
  // The computed columns (DAP, estimated height, volume) and the plot summary.
  void calcularColunasArvores();
  void guardarArvores();
  // "Campo mede" changed: the stored numbers converted or kept as the user says.
  void trocarMedida(bool cap);
  void atualizarMedicoes();
  void importarColeta();
  void atualizarEquacoes();

  // Step 1 widgets.
  QHBoxLayout* botoesFundo = nullptr;
  QSlider* opacidade = nullptr;
  QLabel* rotuloOpacidade = nullptr;
  QTableWidget* tabAreas = nullptr;
  QLabel* resumoAreas = nullptr;
  QLabel* sistema = nullptr;
  QComboBox* modoInventario = nullptr;

  // Step 2 widgets.
  QComboBox* forma = nullptr;
  QDoubleSpinBox* areaParcela = nullptr;
  QDoubleSpinBox* ladoA = nullptr;
  QDoubleSpinBox* erroAdmissivel = nullptr;
  QComboBox* probabilidade = nullptr;
  QDoubleSpinBox* borda = nullptr;
  QDoubleSpinBox* haPorParcela = nullptr;
  QSpinBox* minPiloto = nullptr;
  QTableWidget* tabParcelas = nullptr;
  QLabel* resumoParcelas = nullptr;
  QLabel* estimativaParcelas = nullptr;
  // Step 3 widgets: those of ControlesOrcamento.

  // Step 4 widgets.
  class QTabWidget* abasMedicoes = nullptr;
  QComboBox* parcela = nullptr;
  QLineEdit* data = nullptr;
  QLineEdit* equipe = nullptr;
  QDoubleSpinBox* declividade = nullptr;
  QComboBox* mede = nullptr;
  QTableWidget* tabArvores = nullptr;
  QLabel* conferencia = nullptr;
  QTableWidget* tabEquacoes = nullptr;
  QLabel* resumoMedicoes = nullptr;
  // Where the equation panel and the felled-tree tab go.
  QVBoxLayout* painelEquacoes = nullptr;
  QWidget* abaCubagem();
  void preencherCubagem();
  void mostrarSecoes();
  // A section cell typed in: the tree's sections made again from the values the cells keep.
  void lerSecoes(int linha, int coluna);
  int indiceCubada(int linha) const;
  void atualizarCubagemResultados();
  QComboBox* materialCubagem = nullptr;
  QDoubleSpinBox* ampClasse = nullptr;
  class QCheckBox* circunferencia = nullptr;
  QLabel* sugestaoCubagem = nullptr;
  QTableWidget* tabCubadas = nullptr;
  QTableWidget* tabSecoes = nullptr;
  QLabel* avisosCubagem = nullptr;
  QLabel* ajusteCubagem = nullptr;

  // Step 5 widgets.
  QLabel* tituloResultados = nullptr;
  class QTabWidget* abasResultados = nullptr;
  QLabel* kVolume = nullptr;
  QLabel* kTotal = nullptr;
  QLabel* kErro = nullptr;
  QLabel* kArvores = nullptr;
  QLabel* notaErro = nullptr;
  QTableWidget* tabResultados = nullptr;
  QLabel* graficoDiametrica = nullptr;
  QLabel* observacoesResultados = nullptr;
  QWidget* abaSortimento();
  void preencherSortimento();
  void lerProdutos(int linha, int coluna);
  QDoubleSpinBox* empilhamento = nullptr;
  QDoubleSpinBox* toco = nullptr;
  QTableWidget* tabProdutos = nullptr;
  QTableWidget* tabSortimento = nullptr;
  QLabel* resumoSortimento = nullptr;
  QWidget* abaImaIca();
  void preencherImaIca();
  void desenharImaIca();
  QComboBox* materialIma = nullptr;
  QLabel* graficoIma = nullptr;
  QLabel* resumoIma = nullptr;

  // Step 6 widgets the frame fills on entry.
  QList<QLineEdit*> camposRelatorio;
  QLabel* resumoRelatorio = nullptr;

 protected:
  void closeEvent(QCloseEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void celulaAreaMudou(int linha, int coluna);
  void removerAreaAtual();
  void configuracaoMudou();
  void lancar(bool faltantes);
  void removerParcelaAtual();
  // Budget table edits: the budget and the project change at once, the page is rebuilt
  // from the event loop and the cell becomes current again.
  void orcamentoMudouDepois(QTableWidget* tabela, int linha, int coluna);
  void funcaoMudou(int linha, int coluna);
  void equipamentoMudou(int linha, int coluna);
  void produtividadeMudou(int linha, int coluna);
  void exportarOrcamento(bool pdf);
  // The budget page's edits and buttons turned into the budget.
  void ligarOrcamento(const PaginaOrcamento& pagina);
  // The last plot named `parcelaAtual`, or null.
  Inventario::Parcela* parcelaEscolhida();
  void camposParcelaMudaram();
  void arvoreMudou(int linha, int coluna);
  void cabecalhoMudou();
  void montarPainelEquacoes();
  void equacaoMudou(int linha, int coluna);
  void cubadaMudou(int linha, int coluna);
  void novaCubada();
  void secoesPadrao();
  void sugerirCubagem();
  // Reprocesses after a product edit once the editing widget's signal has returned.
  void reprocessarDepois(int linha, int coluna);
  void mapaClicado(const QString& nome);
  // Rebuilds the stands table after its own signal returned, then returns to the cell.
  void reconstruirAreasDepois(int linha, int coluna, bool tudo);
  // When the project has no background yet, the first saved image link becomes it.
  void ligarPrimeiroLink();
  void marcarPassos(int atual);
  // The navigation row that ends a step page: a stretch, "‹ Voltar" to step `anterior` and
  // the main button to step `seguinte` (each left out when negative).
  void navegacao(class QBoxLayout* pagina, int anterior, int seguinte,
                 const QString& textoSeguinte = QStringLiteral("Próximo ›"));
};
