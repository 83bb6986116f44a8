#pragma once
// What the program offers its plug-in modules (`MarvHost`), over the main window: the
// command history, some of the program's own commands, its boxes and file dialogs, raster
// reading, UTM zones, the active drawing (one `DesenhoHost`, rebound at every `desenho`
// call) and the registrations of menus, bars, commands, icons and dialog buttons.
//
// The window is held guarded: a module may keep the host and call it late; without the
// window every slot does nothing and answers its empty value.
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>

#include "mainwindow/modules/MarvModulo.h"

class DesenhoHost;
class MainWindow;

class ModuleHost : public QObject, public MarvHost {
 public:
  explicit ModuleHost(MainWindow* window);
  ~ModuleHost() override;

  MainWindow* window() const;
  // The threads that digest module files while the loader reads and loads the others: kept
  // with the host, so a later pass finds them started.
  QThreadPool* digestPool();

  // The whole contract, in its order.
  int apiVersion() const override;
  QMainWindow* mainWindow() override;
  QMenu* addModuleMenu(const QString& titulo) override;
  QToolBar* addModuleToolBar(const QString& titulo, const QString& nomeDoObjeto) override;
  void registerThemedAction(QAction* acao, const QString& nomeDoIcone) override;
  void appendCommand(const QString& texto) override;
  void importGeoTiff() override;
  void exportCarShapefile() override;
  void addOnlineLayer() override;
  void perimeterImage() override;
  void importShapefile() override;
  void usageTable() override;
  void exportLandUse() override;
  void insertRoad() override;
  void insertApp() override;
  MarvDesenho* desenho() override;
  void reservado1() override;
  void atualizarCamadas() override;
  void mostrarJanela(QDialog* janela) override;
  QString caminhoParaSalvar(QWidget* pai, const QString& titulo, const QString& nomeSugerido,
                            const QString& filtro) override;
  QString caminhoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro) override;
  void abrirArquivo(const QString& caminho) override;
  void aviso(QWidget* pai, const QString& titulo, const QString& texto) override;
  void informacao(QWidget* pai, const QString& titulo, const QString& texto) override;
  bool pergunta(QWidget* pai, const QString& titulo, const QString& texto) override;
  void registrarComando(const QList<QString>& siglas, const QString& nome, const QString& descricao,
                        std::function<void()> acao) override;
  void registrarIcone(const QString& nome,
                      std::function<void(QPainter&, const QColor&)> pintor) override;
  bool infoImagem(const QString& caminho, int epsg, int* bandas, double* larguraDoPixel,
                  QString* sistema, QString* erro) override;
  bool lerBandas(const QString& caminho, int epsg, const QRectF& area, const QSize& tamanho,
                 const std::vector<int>& bandas, std::vector<std::vector<float>>* valores,
                 QString* erro) override;
  int fusoDoDesenho() override;
  int escolherFuso(QWidget* pai, const QString& titulo, const QString& texto,
                   int fusoProposto) override;
  int epsgDoFuso(int fuso) override;
  QPointF utmParaGeo(const QPointF& utm, int fuso) override;
  QPointF geoParaUtm(const QPointF& longitudeLatitude, int fuso) override;
  int executarJanela(QDialog* janela) override;
  int perguntaSimNaoCancelar(QWidget* pai, const QString& titulo, const QString& texto) override;
  void focoNoComando() override;
  void imagensDeSatelite() override;
  void reservado2() override;
  void registrarAntesDoChecklist(std::function<void()> acao) override;
  void registrarBotaoNaJanela(
      const QString& janela, const QString& texto, const QString& dica,
      std::function<QJsonObject(QWidget*, const QJsonObject&)> acao) override;

 private:
  // The notice of a tool that moved into the Serelo module.
  void legacyNotice(const QString& title);
  QWidget* parentOr(QWidget* parent) const;

  QPointer<MainWindow> window_;
  std::unique_ptr<DesenhoHost> desenho_;
  QThreadPool digests_;
};
