#pragma once
// The registry-request window: the request's data, its holders with their qualification and
// shares, the parties to notify and the technician. Cut down, it qualifies the holders only,
// or (owners mode) edits the drawing's owner list with its file. It writes no drawing.
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "documents/Requerimento.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QVBoxLayout;

class RequerimentoDialog : public QDialog {
  Q_OBJECT

 public:
  RequerimentoDialog(const Requerimento::Data& request, const QStringList& pessoasCarimbo,
                     bool dark, QWidget* parent = nullptr);

  std::function<void(const Requerimento::Data&)> aoSalvar;

  Requerimento::Data data() const;
  void modoQualificacao();
  void modoProprietarios();
  void adicionarBotaoModulo(QPushButton* button);
  bool lembrarProfissional() const;
  QString textoFaltando() const;
  bool podeGerar() const;
  // On failure `motivo` names the cause.
  bool salvarProprietarios(const QString& path, QString* motivo = nullptr);
  bool importarProprietarios(const QString& path);
  QList<Requerimento::Detentor> detentoresAtuais();
  void definirDetentores(const QList<Requerimento::Detentor>& holders);
  void selecionarDetentor(int index);
  void moverDetentor(int a, int b);
  void adicionarOutro(const Requerimento::Notificado& party);
  void definirCampo(const QString& objectName, const QString& text);
  void definirPercentual(int index, double percent);
  void dividirIgualmente();
  void puxarConjugeDoCarimbo(int item);
  // The base name the owners file is proposed under.
  QString nomeArquivoProprietarios() const;
  // The widest owners file read (16 MiB): a larger one is not an owners file.
  static constexpr qint64 kMaxArquivoProprietarios = 16LL * 1024 * 1024;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The two columns side by side when the window has room for both, else one above the
  // other (a screen of 1366 px cannot hold both at their least width).
  void ajustarColunas();
  // Frame (the window, its modes, the owners file).
  void construirColunaEsquerda(QVBoxLayout* col);
  void construirColunaDireita(QVBoxLayout* col);
  void conectarMoldura();
  void gerar();
  void trocarPedido(int index);
  void removerDetentor();
  void salvarComo();
  void importar();
  QString tituloImovel() const;

  // Form (holders table, qualification, parties).
  QGroupBox* construirQualificacao();
  QTableWidget* construirTabelaNotificados(const QString& name);
  void conectarFormulario();
  QString textoNome(int index) const;
  void montarDetentores();
  void preencherLinha(int row);
  void carregarDetentor();
  void guardarDetentor();
  void atualizar();
  void preencherTabela(QTableWidget* table, const QList<Requerimento::Notificado>& list);
  QList<Requerimento::Notificado> lerTabela(QTableWidget* table) const;
  void mascaraCpf(QLineEdit* edit);

 public:
  // Eleven digits in the CPF form ("123.456.789-09"), fourteen in the CNPJ form; any other
  // text as it is.
  static QString cpfCnpjMascarado(const QString& text);

 private:
  void adicionarDetentor();

  Requerimento::Data dados;
  QStringList pessoasCarimbo;
  int detentorAtual = -1;
  bool ocupado = false;
  QComboBox* reqPedido = nullptr;
  QLineEdit *reqOficial = nullptr, *reqImovel = nullptr, *reqMatricula = nullptr,
            *reqCidade = nullptr, *reqData = nullptr;
  QTableWidget* reqDetentores = nullptr;
  QLabel *reqSoma = nullptr, *reqFaltando = nullptr;
  QGroupBox* grupoQualificacao = nullptr;
  QComboBox* reqCondicao = nullptr;
  QList<QWidget*> secoesPedido;
  QPushButton* reqSalvar = nullptr;
  bool soQualificacao = false;
  bool soProprietarios = false;
  QList<QWidget*> extrasProprietarios;
  QHBoxLayout* colunas = nullptr;
  QScrollArea* rolagem = nullptr;
  QDialogButtonBox* botoes = nullptr;
  QWidget* barraProprietarios = nullptr;
  QHBoxLayout* barraLayout = nullptr;
  // Qualification group.
  QComboBox *reqTipo = nullptr, *reqGenero = nullptr, *reqEstadoCivil = nullptr,
            *reqRegime = nullptr, *reqLei = nullptr, *reqConjugeGenero = nullptr,
            *reqPuxarConjuge = nullptr;
  QDoubleSpinBox* reqPercentual = nullptr;
  QLineEdit *reqNome = nullptr, *reqCpf = nullptr, *reqRg = nullptr, *reqNacionalidade = nullptr,
            *reqProfissao = nullptr, *reqEmail = nullptr, *reqFiliacao = nullptr,
            *reqEndereco = nullptr;
  QLineEdit *reqConjugeNome = nullptr, *reqConjugeCpf = nullptr, *reqConjugeRg = nullptr,
            *reqConjugeNacionalidade = nullptr, *reqConjugeProfissao = nullptr,
            *reqConjugeEmail = nullptr, *reqConjugeFiliacao = nullptr;
  QPushButton* reqNomeMaiusculo = nullptr;
  QWidget *linhaEstadoCivil = nullptr, *painelConjuge = nullptr;
  QLabel* tituloConjuge = nullptr;
  QPushButton *botaoAdicionarDetentor = nullptr, *botaoRemoverDetentor = nullptr;
  // Right column.
  QPlainTextEdit* reqTextoPedido = nullptr;
  QTableWidget *reqConfrontantes = nullptr, *reqOutros = nullptr;
  QLineEdit *reqRtTitulo = nullptr, *reqRtNome = nullptr, *reqRtCrea = nullptr,
            *reqRtIncra = nullptr, *reqRtEmail = nullptr, *reqTimbrado = nullptr;
  QPlainTextEdit* assinatura = nullptr;
  QCheckBox* lembrar = nullptr;
  QPushButton* reqGerar = nullptr;
  bool textoEditado = false;
};
