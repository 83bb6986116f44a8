#pragma once
// The layer style dialog: preview, the stack of symbol layers, the properties of the
// selected one and the library of ready-made and saved styles.
#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "symbology/Simbologia.h"

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class QVBoxLayout;

class EstiloCamadaDialog : public QDialog {
  Q_OBJECT
 public:
  EstiloCamadaDialog(const QString& nomeCamada, int objetos, const Simbologia::Simbolo& simbolo,
                     bool temSelecao, QWidget* parent = nullptr);
  ~EstiloCamadaDialog() override;

  // Called by "Aplicar" with the edited symbol and the apply-to-selection flag.
  std::function<void(const Simbologia::Simbolo&, bool)> aoAplicar;
  // When set, gives the file to import instead of the open dialog.
  std::function<QString(QWidget*)> escolherArquivo;
  // The symbol being edited; read by the caller after the dialog closes.
  Simbologia::Simbolo simbolo;

  bool aplicarNaSelecao() const;

  // Symbol layer editor.
  void carregarPropriedades();
  void guardarPropriedades();
  void guardarPropriedadesSemMarcar();
  void marcarEditado();
  void atualizarPrevia();
  void montarArvore();
  void adicionarCamada(Simbologia::Tipo tipo);
  void removerCamada();
  void moverCamada(int n);
  void selecionarCamadaDoSimbolo(int i);
  void definirAngulo(double v);
  void definirEspacamento(double v);
  void definirTransparencia(int pct);

  // Library card and the user's styles.
  void mostrarAba(int i);
  void montarBiblioteca();
  void usarDaBiblioteca(const QString& nome);
  QList<Simbologia::Simbolo> meusEstilos() const;
  // False with the cause when the settings file could not take them (it stays as it was).
  bool salvarMeusEstilos(const QList<Simbologia::Simbolo>& estilos,
                         QString* motivo = nullptr) const;
  bool importarQml(const QString& caminho, QString* mensagem = nullptr);
  QStringList nomesBiblioteca() const;
  QStringList nomesNbr15777() const;
  int colunasBiblioteca() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  struct Cartao {
    QWidget* quadro;
    QVBoxLayout* corpo;
    QLabel* titulo;
  };
  Cartao criarCartao(int numero, const QString& titulo);
  void dimensionar();
  QWidget* montarCartaoPrevia();
  QWidget* montarCartaoCamadas();
  QWidget* montarCartaoPropriedades();
  QWidget* montarCartaoBiblioteca();
  void conectarEditor();
  void mostrarLinhas();
  bool selecaoValida() const;
  void aplicarEstilo(const Simbologia::Simbolo& estilo);
  void duplicarCamada();
  void menuAdicionar();
  void escolherCor();
  void salvarEstilo();
  void apagarEstilo();
  void exportarEstilos();
  void importarEstilo();

  int camadaAtual = 0;
  bool carregando = false;
  int filtro = 0;
  QLabel* previaLabel = nullptr;
  QLabel* resumoLabel = nullptr;
  QLabel* corTexto = nullptr;
  QLabel* tituloPropriedades = nullptr;
  QLabel* transparenciaTexto = nullptr;
  QListWidget* lista = nullptr;
  QComboBox* aplicarEm = nullptr;
  QComboBox* tipoCombo = nullptr;
  QComboBox* unidadeEspessura = nullptr;
  QComboBox* unidadeEspacamento = nullptr;
  QComboBox* marcaCombo = nullptr;
  QComboBox* linhaCombo = nullptr;
  QComboBox* tracoCombo = nullptr;
  QDoubleSpinBox* espessuraSpin = nullptr;
  QDoubleSpinBox* anguloSpin = nullptr;
  QDoubleSpinBox* espacamentoSpin = nullptr;
  QDoubleSpinBox* tamanhoSpin = nullptr;
  QDoubleSpinBox* deslocamentoSpin = nullptr;
  QSlider* transparencia = nullptr;
  QPushButton* corBotao = nullptr;
  QGridLayout* grade = nullptr;
  QWidget* gradeEstilos = nullptr;
  QGridLayout* gradeEstilosLayout = nullptr;
  QLineEdit* busca = nullptr;
  QScrollArea* rolagemBiblioteca = nullptr;
  int colunas = 0;
  QColor corEscolhida;
  QToolButton* travarBotao = nullptr;
  QToolButton* verBotao = nullptr;
};
