#pragma once
// The total-station dialog: one Topcon GTS raw file reviewed before it becomes points. Cards
// say where each station and back-sight comes from, the field book shows every reading with
// what the computation made of it, and the preview draws the traverse. It never touches a
// drawing: the caller reads the accessors after acceptance.
#include <QDialog>
#include <QHash>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "mainwindow/UtmZone.h"
#include "points/EstacaoTotal.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

class EstacaoTotalDialog : public QDialog {
  Q_OBJECT

 public:
  struct PontoDesenho {
    QString nome;
    double este = 0, norte = 0, cota = 0;
    double sigmaE = 0, sigmaN = 0, sigmaZ = 0;
  };

  enum Origem { PontoDoDesenho = 0, Coordenada = 1, Azimute = 2, Vante = 3 };

  struct Cartao {
    QString nome;
    bool ehEstacao = false;
    bool primeiraEstacao = false;
    QButtonGroup* origem = nullptr;
    QComboBox* comboDesenho = nullptr;
    QLineEdit* editEste = nullptr;
    QLineEdit* editNorte = nullptr;
    QLineEdit* editCota = nullptr;
    QLineEdit* editSigmaE = nullptr;
    QLineEdit* editSigmaN = nullptr;
    QLineEdit* editSigmaZ = nullptr;
    QLineEdit* editAzimute = nullptr;
    QDoubleSpinBox* spinAltura = nullptr;
    QWidget* linhaCoordenadas = nullptr;
    QWidget* linhaDesenho = nullptr;
    QWidget* linhaAzimute = nullptr;
    QLabel* rotuloSituacao = nullptr;
    QLabel* rotuloDica = nullptr;
  };

  // The traverse drawn from the dialog's result and station positions.
  class Previa : public QWidget {
   public:
    explicit Previa(QWidget* parent);
    std::function<const EstacaoTotal::Resultado&()> resultado;
    std::function<QHash<QString, QPointF>()> posicoes;

   protected:
    void paintEvent(QPaintEvent* event) override;
  };

  using Preenchedor = std::function<void(QComboBox*, int)>;

  EstacaoTotalDialog(const QString& arquivo, const QByteArray& dados, int fusoPadrao,
                     Preenchedor preencherFusos, std::vector<PontoDesenho> pontosDesenho,
                     QWidget* parent = nullptr);

  ~EstacaoTotalDialog() override;

  Cartao* cartao(const QString& nome);
  const Cartao* cartao(const QString& nome) const;

  void definirOrigem(const QString& nome, Origem origem);
  void definirCoordenada(const QString& nome, double este, double norte, double cota);
  void definirPontoDoDesenho(const QString& nome, const QString& ponto);
  void definirAzimute(const QString& nome, const QString& texto);
  // False, with nothing changed, for indexes outside the survey.
  bool definirLeituraUsada(int estacionamento, int leitura, bool usada);
  bool definirAlturaPrisma(int estacionamento, int leitura, double altura);

  int fuso() const;
  bool sistemaLocal() const;
  bool camadaPorCodigo() const;
  bool ligarPorCodigo() const;
  bool calcularSigma() const;
  bool nomeAoNorte() const;
  bool cotaAoSul() const;
  void definirLigar(bool ligar);
  void definirSistemaLocal(bool local);
  // The preselected zone is only the last one used, not read from the drawing: it is marked,
  // and outside a local system "Importar" waits until the user confirms it or picks a zone.
  void oferecerUltimoFuso(int zona);
  // The drawing's zone: its points are read in it when a card takes one, and the summary says
  // when the computed points are to be converted into it.
  void definirFusoDoDesenho(int zona);
  // The zone may be taken: a zone chosen, and confirmed when it was only offered.
  bool fusoConfirmado() const;
  EstacaoTotal::Config config() const;
  std::vector<std::pair<QString, EstacaoTotal::Conhecido>> digitados() const;
  // The typed known points whose names the drawing does not hold yet: those an import adds.
  std::vector<std::pair<QString, EstacaoTotal::Conhecido>> digitadosNovos() const;
  QString textoSituacao(const QString& nome) const;
  bool podeImportar() const;

  void atualizar();
  QString textoConferencia() const;
  const EstacaoTotal::Resultado& resultadoAtual() const { return resultado; }
  const EstacaoTotal::Levantamento& levantamentoAtual() const { return levantamento; }

  void montarCaderneta();
  void atualizarCaderneta();
  bool salvarCaderneta(const QString& caminho, QString* erro = nullptr) const;

 private:
  void montarCartoes(QVBoxLayout* layout);
  void lerDeNovo(int indice);
  void editarCaderneta(int linha, int coluna);
  void salvarCadernetaComPergunta();
  QHash<QString, QPointF> posicoesEstacoes() const;
  static QColor cor(const QString& codigo);
  static bool lerNumero(const QString& texto, double* valor);

  QString arquivo;
  QByteArray dados;
  EstacaoTotal::Levantamento levantamento;
  EstacaoTotal::Resultado resultado;
  std::vector<PontoDesenho> pontosDesenho;
  std::vector<Cartao> cartoes;
  Preenchedor preencherFusos;
  QComboBox* comboFuso = nullptr;
  QVBoxLayout* blocoFuso = nullptr;  // the section that holds the zone row
  int depoisDoFuso = 0;              // where the offered zone's mark goes in it
  UtmZoneConfirmation confirmacaoFuso;
  int fusoDesenho = 0;
  QString foraDoDesenho;  // why the computed points cannot go into the drawing's zone
  QComboBox* comboCasas = nullptr;
  QCheckBox* caixaSistemaLocal = nullptr;
  QCheckBox* caixaReduzir = nullptr;
  QCheckBox* caixaPorCodigo = nullptr;
  QCheckBox* caixaLigar = nullptr;
  QCheckBox* caixaSigma = nullptr;
  QCheckBox* caixaNomeAoNorte = nullptr;
  QCheckBox* caixaCotaAoSul = nullptr;
  QDoubleSpinBox* spinPrecisaoAngular = nullptr;
  QDoubleSpinBox* spinPrecisaoMm = nullptr;
  QDoubleSpinBox* spinPrecisaoPpm = nullptr;
  QLabel* rotuloConferencia = nullptr;
  QLabel* rotuloResumo = nullptr;
  QLabel* notaPorCodigo = nullptr;
  QLabel* notaReduzir = nullptr;
  QTableWidget* tabelaCaderneta = nullptr;
  Previa* previa = nullptr;
  QPushButton* botaoImportar = nullptr;
  bool montando = true;
  int larguraLateral = 300;
};
