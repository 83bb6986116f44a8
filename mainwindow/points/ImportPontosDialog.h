#pragma once
// The point import dialog: how a delimited point file was understood (format, column roles,
// saved templates), the check list, a plot of the points and the options for the drawing.
// Every change re-reads or re-maps at once. It never touches a drawing: the caller runs it
// with exec and, when accepted, reads `fuso`, `pontos` and the options.
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "points/ImportPontos.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class ImportPontosGrade;

class ImportPontosDialog : public QDialog {
  Q_OBJECT

 public:
  // The plot of the built points; reads the dialog's result only while painting.
  class Previa : public QWidget {
   public:
    using QWidget::QWidget;
    std::function<const ImportPontos::Resultado&()> fonte;
    // Many dots are blended from precomputed coverage masks instead of one antialiased
    // ellipse each; off, every dot is drawn by QPainter (the reference picture).
    bool rapida = true;

   protected:
    void paintEvent(QPaintEvent* event) override;
  };

  using Preenchedor = std::function<void(QComboBox*, int)>;

  ImportPontosDialog(const QString& arquivo, const QByteArray& bytes, int fusoPadrao,
                     const Preenchedor& preencherFusos, QWidget* parent = nullptr);
  ~ImportPontosDialog() override;

  int fuso() const;
  // Whether the file itself named its zone (then its positions claim to be UTM ones of it).
  bool fusoLidoDoArquivo() const { return fusoArquivo > 0; }
  // A zone the file does not give (the last one used), preselected for a drawing without a
  // zone: marked as not read from the file, and the import waits until the user confirms it
  // or picks a zone. Ignored when the file names its zone or a zone is already selected.
  void sugerirFuso(int zona);
  // The drawing's zone: points of another zone are said to be converted into it.
  void converterParaOFusoDoDesenho(int zona);
  bool camadaPorDescricao() const;
  int flutuantes() const;
  bool nomeAoNorte() const;
  bool cotaAoSul() const;
  QString textoConferencia() const;
  std::vector<ImportPontos::Ponto> pontos() const;
  // The same handed to `receber` one by one, built again from the table after the dialog has
  // let its own go: a large survey is never held as rows and as the caller's records at once.
  // The number handed over; never more than `linhas()`, the data rows read.
  size_t entregarPontos(const std::function<void(ImportPontos::Ponto&)>& receber);
  size_t linhas() const { return tabela.linhas.size(); }

  // Column table and role edits.
  int colunasEmUso() const;
  void definirPapel(int coluna, ImportPontos::Papel papel);
  void adicionarColuna(int coluna);
  void montarTabela();
  void ajustarAlturaGrade();

  void reler();
  void atualizar();

  // Templates.
  void salvarModelo();
  void aplicarModelo(const QString& nome);
  static QString assinatura(const ImportPontos::Tabela& t);

 private:
  void montarLayout();
  void montarChips();
  void montarModelos();
  void aplicarModeloDoCabecalho();
  void abrirMenuColunas();
  void regraDescricao();
  // Takes every widget out of a layout and deletes it once control is back in the event
  // loop: the widget whose signal started the rebuild may still be running.
  static void esvaziar(QHBoxLayout* linha);
  // Menu and button texts take "&" as a mnemonic mark; the file's own ampersands stay visible.
  static QString semAtalho(QString texto);

  QString arquivo;
  QByteArray bytes;
  ImportPontos::Tabela tabela;
  // The columns of `tabela` read by the check runs so far; a role change reads only new ones.
  std::unique_ptr<ImportPontos::ColunasLidas> lidas;
  ImportPontos::Mapeamento mapeamento;
  std::vector<ImportPontos::Papel> papeisAtuais;
  ImportPontos::Resultado resultado;
  int fusoArquivo = 0;
  int fusoSugerido = 0;
  int fusoDesenho = 0;
  QString modeloAtual;
  bool perguntouDecimal = false;  // the file's undecided marks asked about once

  QLabel* rotuloArquivo = nullptr;
  QHBoxLayout* linhaChips = nullptr;
  QComboBox* comboCabecalho = nullptr;
  QComboBox* comboSeparador = nullptr;
  QComboBox* comboDecimal = nullptr;
  QSpinBox* spinPular = nullptr;
  QHBoxLayout* linhaModelos = nullptr;
  QLabel* rotuloUso = nullptr;
  QPushButton* botaoAdicionar = nullptr;
  QTableView* grade = nullptr;
  ImportPontosGrade* modelo = nullptr;
  QLabel* notaGrade = nullptr;
  QFrame* cardColunas = nullptr;
  Previa* previa = nullptr;
  QLabel* conferencia = nullptr;
  QLabel* rotuloFlutuantes = nullptr;
  QComboBox* comboFlutuantes = nullptr;
  QComboBox* comboFuso = nullptr;
  QCheckBox* checkConfirmaFuso = nullptr;
  QRadioButton* radioUmaCamada = nullptr;
  QRadioButton* radioPorDescricao = nullptr;
  QCheckBox* checkNome = nullptr;
  QCheckBox* checkCota = nullptr;
  QLabel* resumo = nullptr;
  QPushButton* botaoImportar = nullptr;

  Preenchedor preencherFusos;
  bool ocupado = false;
  int larguraLateral = 330;
};
