#pragma once
// The interfaces between Marvendo and its plug-in modules, shared with the module projects:
// the module itself (`MarvModulo`, found in a Qt plug-in under "Marvendo.Module/1"), the host
// it is given (`MarvHost`) and the drawing it works on (`MarvDesenho`), with the records
// that cross between them.
//
// Modules are built separately against this header with the same compiler and the same Qt:
// the order of the virtual functions of the three classes and the order and types of the
// record fields are a binary contract. Never reorder, insert or remove one; a new version of
// the contract appends and raises the version that `MarvHost::apiVersion` answers.
// Records and lists cross the interface as copies. Only public Qt headers are used here.
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QDialog;
class QMainWindow;
class QMenu;
class QPainter;
class QToolBar;
class QWidget;

// A line to add to the drawing.
struct MarvLinha {
  std::vector<QPointF> vertices;  // drawing coordinates, metres
  QString camada;
  QColor cor;
  int tipoLinha =
      1;  // 1 continuous, 2 dashed, 3 dotted, 4 dash-dot, 5 dash-dot-dot, 6 sparse dashes
};

// A text to add, and a text of the drawing as read back.
struct MarvTexto {
  QString texto;
  QPointF posicao;
  double altura = 1.0;  // metres
  double rotacao = 0;   // degrees
  QString camada;
  QColor cor;
  int alinhamentoHorizontal = 0;
  int alinhamentoVertical = 0;
};

// A solid filled area to add.
struct MarvHachura {
  std::vector<QPointF> contorno;
  QString camada;
  QColor cor;
};

// A survey point to add.
struct MarvPontoNovo {
  QString nome;
  QPointF posicao;
  double cota = 0;
  QString camada;
  QColor cor;
  double tamanhoMarcador = 0.1;  // metres
  double alturaTexto = 0.1;      // metres
  bool mostrarNome = true;
  bool mostrarCota = false;
};

// The lot preview drawn over the drawing until it is cleared.
struct MarvPreviaLotes {
  std::vector<std::vector<QPointF>> lotes;
  std::vector<bool> destacados;  // lot i and label i in the warning colours; missing: false
  std::vector<QString> rotulos;
  std::vector<QPointF> posicoesRotulos;  // label i is drawn when both its text and point exist
  QPointF setaInicio;
  QPointF setaFim;
};

// A survey point of the drawing.
struct MarvPonto {
  QString nome;
  QPointF posicao;
  double cota = 0;
  QString camada;
};

// A raster layer of the drawing (a background image or an online map layer).
struct MarvImagem {
  QString titulo;
  QString caminho;  // file path, or the descriptor of an online layer
  int epsg = 0;
  QPointF deslocamento;
  bool online = false;
};

// The drawing active when the module last asked the host for it. Objects are the drawing's
// polylines, numbered from 0 in the drawing's order; the numbers shift when one is deleted.
class MarvDesenho {
 public:
  virtual ~MarvDesenho() = default;
  virtual std::vector<MarvPonto> pontos() = 0;
  virtual int numObjetos() = 0;
  virtual std::vector<QPointF> geometria(int indice) = 0;
  virtual QString camadaDoObjeto(int indice) = 0;
  virtual QStringList camadas() = 0;
  virtual bool camadaVisivel(const QString& nome) = 0;
  virtual QString camadaAtual() = 0;
  virtual void setCamadaAtual(const QString& nome) = 0;
  virtual QJsonObject dados(const QString& chave) = 0;
  virtual void setDados(const QString& chave, const QJsonObject& valor) = 0;
  virtual void apagarCamada(const QString& nome) = 0;
  virtual void garantirCamada(const QString& nome, const QColor& cor) = 0;
  virtual void adicionarLinhas(const std::vector<MarvLinha>& linhas) = 0;
  virtual void adicionarTextos(const std::vector<MarvTexto>& textos) = 0;
  virtual void adicionarHachuras(const std::vector<MarvHachura>& hachuras) = 0;
  virtual void adicionarImagem(const QImage& imagem, const QPointF& centro, double largura,
                               double altura, const QString& camada) = 0;
  virtual void clicarPonto(std::function<void(const QPointF&)> resultado,
                           std::function<void()> cancelado) = 0;
  virtual void clicarPoligono(std::function<void(const std::vector<QPointF>&)> resultado,
                              std::function<void()> cancelado) = 0;
  virtual void clicarPolilinha(std::function<void(const std::vector<QPointF>&)> resultado,
                               std::function<void()> cancelado) = 0;
  virtual void inserirQuadro(const QString& titulo, const QList<QString>& cabecalhos,
                             const std::vector<QList<QString>>& linhas, double alturaTexto) = 0;
  virtual std::vector<MarvTexto> textos() = 0;
  virtual void adicionarPontos(const std::vector<MarvPontoNovo>& pontos) = 0;
  virtual void destacar(const std::vector<std::vector<QPointF>>& contornos, const QColor& cor,
                        bool enquadrar) = 0;
  virtual std::vector<MarvImagem> imagens() = 0;
  virtual std::vector<int> selecionados() = 0;
  virtual QStringList titulosDosQuadros() = 0;
  virtual void previaDeLotes(const MarvPreviaLotes& previa) = 0;
  virtual void limparPrevia() = 0;
  virtual void clicarPoligonoNoPonto(
      std::function<void(const std::vector<QPointF>&, const QPointF&)> resultado,
      std::function<void()> cancelado) = 0;
  virtual void limparDestaque() = 0;
  virtual void selecionar(const std::vector<int>& indices, bool enquadrar) = 0;
  virtual std::vector<int> adicionarPoligonos(const std::vector<std::vector<QPointF>>& poligonos,
                                              const QString& camada,
                                              const std::vector<std::vector<QPointF>>& linhas,
                                              const QString& camadaLinhas) = 0;
  virtual void desenharTracado(std::function<void(const std::vector<QPointF>&)> resultado,
                               const QColor& cor, const QString& aviso, double largura, bool opcao1,
                               bool opcao2) = 0;
  virtual void referenciaDoTracado(const std::vector<std::vector<QPointF>>& linhas,
                                   const std::vector<QPointF>& tracado, double distancia) = 0;
  virtual bool atualizarQuadro(const QString& titulo, const QList<QString>& cabecalhos,
                               const std::vector<QList<QString>>& linhas) = 0;
  virtual QStringList areasDosCarimbos() = 0;
  virtual void desenharEstrada(
      std::function<void(const std::vector<QPointF>&, const std::vector<int>&)> resultado) = 0;
  virtual QJsonArray proprietarios() = 0;
  virtual void gravarProprietarios(const QJsonArray& detentores) = 0;
  virtual QJsonArray confrontantes() = 0;
  virtual bool atualizarConfrontante(int indice, const QJsonObject& dados) = 0;
  virtual QJsonObject bloco() = 0;
  virtual bool atualizarBloco(const QJsonObject& dados) = 0;
  virtual QJsonArray checklistPecas() = 0;
  virtual void gravarChecklistPecas(const QJsonArray& itens) = 0;
};

// What the program offers a module. Parents may be null: the main window is used then,
// except by the two file dialogs, which take the parent as given.
class MarvHost {
 public:
  virtual ~MarvHost() = default;
  virtual int apiVersion() const = 0;
  virtual QMainWindow* mainWindow() = 0;
  virtual QMenu* addModuleMenu(const QString& titulo) = 0;
  virtual QToolBar* addModuleToolBar(const QString& titulo, const QString& nomeDoObjeto) = 0;
  virtual void registerThemedAction(QAction* acao, const QString& nomeDoIcone) = 0;
  virtual void appendCommand(const QString& texto) = 0;
  virtual void importGeoTiff() = 0;
  virtual void exportCarShapefile() = 0;
  virtual void addOnlineLayer() = 0;
  virtual void perimeterImage() = 0;
  virtual void importShapefile() = 0;
  virtual void usageTable() = 0;
  virtual void exportLandUse() = 0;
  virtual void insertRoad() = 0;
  virtual void insertApp() = 0;
  // The active drawing, or null without one. Always the same object, bound anew to the
  // drawing active at each call: ask again at the start of every piece of work.
  virtual MarvDesenho* desenho() = 0;
  virtual void reservado1() = 0;
  virtual void atualizarCamadas() = 0;
  virtual void mostrarJanela(QDialog* janela) = 0;
  virtual QString caminhoParaSalvar(QWidget* pai, const QString& titulo,
                                    const QString& nomeSugerido, const QString& filtro) = 0;
  virtual QString caminhoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro) = 0;
  virtual void abrirArquivo(const QString& caminho) = 0;
  virtual void aviso(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  virtual void informacao(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  virtual bool pergunta(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  virtual void registrarComando(const QList<QString>& siglas, const QString& nome,
                                const QString& descricao, std::function<void()> acao) = 0;
  virtual void registrarIcone(const QString& nome,
                              std::function<void(QPainter&, const QColor&)> pintor) = 0;
  virtual bool infoImagem(const QString& caminho, int epsg, int* bandas, double* larguraDoPixel,
                          QString* sistema, QString* erro) = 0;
  virtual bool lerBandas(const QString& caminho, int epsg, const QRectF& area, const QSize& tamanho,
                         const std::vector<int>& bandas, std::vector<std::vector<float>>* valores,
                         QString* erro) = 0;
  virtual int fusoDoDesenho() = 0;
  virtual int escolherFuso(QWidget* pai, const QString& titulo, const QString& texto,
                           int fusoProposto) = 0;
  virtual int epsgDoFuso(int fuso) = 0;
  virtual QPointF utmParaGeo(const QPointF& utm, int fuso) = 0;
  virtual QPointF geoParaUtm(const QPointF& longitudeLatitude, int fuso) = 0;
  virtual int executarJanela(QDialog* janela) = 0;
  virtual int perguntaSimNaoCancelar(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  virtual void focoNoComando() = 0;
  virtual void imagensDeSatelite() = 0;
  virtual void reservado2() = 0;
  virtual void registrarAntesDoChecklist(std::function<void()> acao) = 0;
  virtual void registrarBotaoNaJanela(
      const QString& janela, const QString& texto, const QString& dica,
      std::function<QJsonObject(QWidget*, const QJsonObject&)> acao) = 0;
};

// The root object of a module's plug-in provides this under "Marvendo.Module/1". The host
// reads the four answers, and when the interface version fits calls `inicializar` once, on
// the GUI thread, with its host; everything the module registers there stays for the run.
class MarvModulo {
 public:
  virtual ~MarvModulo() = default;
  virtual int versaoDaApi() const = 0;
  virtual int idDoProduto() const = 0;
  virtual QString nomeDoModulo() const = 0;
  virtual QString textoDaVersao() const = 0;
  virtual void inicializar(MarvHost* host) = 0;
};

#define MarvModulo_iid "Marvendo.Module/1"
Q_DECLARE_INTERFACE(MarvModulo, MarvModulo_iid)
