#pragma once
// The forest map: stands as polygons and the plots of the stands in use over an optional
// background image, in the project's UTM plane (metres, y up). Wheel zooms, drag pans, a
// click selects, KML/KMZ/SHP files dropped on it are handed to the window. The stands,
// plots and labels are painted as the drawing canvas paints (bands on several threads,
// small outlines stroked straight into the rows, labels kept as pictures) into a kept
// frame that a pan shifts and a wheel turn shows scaled (canvas/ViewFrameCache.h); the
// straightforward painter stays as the reference the tests hold it to.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QTimer;
class ViewFrameCache;

class MapaDuduridez : public QWidget {
  Q_OBJECT

 public:
  struct Area {
    QString nome;
    std::vector<QPointF> anel;
    bool ligado = true;
    double hectares = 0;
    // Further rings of the stand, filled and hit by the even-odd rule with `anel`: its other
    // parts and its holes.
    std::vector<std::vector<QPointF>> outros;
  };
  struct Ponto {
    QString nome;
    QPointF centro;
    std::vector<QPointF> contorno;
    bool medida = false;
  };

  explicit MapaDuduridez(QWidget* parent = nullptr);
  ~MapaDuduridez() override;

  void setAreas(const std::vector<Area>& novas);
  void setParcelas(const std::vector<Ponto>& novas);
  void setSelecionada(const QString& nome);
  void setFundo(const QString& fonte, int codigoEpsg, double opacidadeFundo);
  void setOpacidade(double valor);
  void enquadrar();
  QRectF vista() const;
  QPointF paraTela(const QPointF& mundo) const;
  QPointF paraMundo(const QPointF& tela) const;
  // Asks the background for the current view on a pool thread.
  void pedirFundo();

  // Read access for the window and its tests.
  const std::vector<Area>& listaAreas() const { return areas; }
  const std::vector<Ponto>& listaParcelas() const { return parcelas; }
  QString nomeSelecionado() const { return selecionada; }
  QPointF centroVista() const { return centro; }
  double escalaVista() const { return escala; }
  QString fonteFundo() const { return fundo; }
  int epsgFundo() const { return epsg; }
  double opacidadeFundo() const { return opacidade; }
  const QImage& imagemFundo() const { return imagem; }
  QRectF retanguloImagem() const { return imagemRect; }
  QTimer* temporizadorFundo() const { return timerFundo; }
  // Places a background image the way a finished request does (same generation rules).
  void receberFundo(int geracaoPedido, const QImage& img, const QRectF& rect);
  int geracaoAtual() const { return geracao->load(); }
  // Requests still running on the pool.
  int pedidosEmCurso() const { return emCurso->load(); }

  QString rodape;

  // Which painter paints the stands, plots and labels: the fast one, or the
  // straightforward one it must match (every item with QPainter, every frame whole).
  enum class Pintor { Rapido, Referencia };
  Pintor pintor = Pintor::Rapido;
  // The kept frame (how the last one was made, whole frames so far...).
  ViewFrameCache& quadros() const { return *cache; }

 signals:
  void clicado(const QString& nome);
  void arquivosSoltos(const QStringList& caminhos);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  struct Caixa {
    double x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // empty when x1 < x0
  };
  // Something the kept frame shows changed: the next frame is painted whole.
  void mudou();
  // The ground, background image, stands, plots and labels (into the kept frame).
  void pintarMundo(QPainter& p);
  void pintarMundoReferencia(QPainter& p);
  void pintarMundoRapido(QPainter& p, QImage& img, const QRect& recorte);
  // The hint, footer and scale bar, over the world.
  void pintarSobreposicoes(QPainter& p);
  QFont fonteRotulos() const;
  // Per plot, whether its label is drawn: one that would overlap a label already kept (the
  // selected plot's first, then in list order) is left out, as a stand too narrow for its label
  // goes without; 1,000 plots at full extent would otherwise print a solid mass.
  std::vector<char> rotulosDasParcelas() const;

  std::vector<Area> areas;
  // World boxes of each stand's first ring and of all its rings, and of each plot's outline.
  std::vector<Caixa> caixasAnel, caixasArea, caixasParcela;
  std::vector<Ponto> parcelas;
  QString selecionada;
  QPointF centro{0, 0};
  double escala = 1.0;
  bool arrastando = false;
  bool moveu = false;
  QPoint ultimoPonto{0, 0};
  QPoint pontoInicial{0, 0};
  QString fundo;
  int epsg = 0;
  double opacidade = 0.85;
  QImage imagem;
  QRectF imagemRect{0, 0, 0, 0};
  QTimer* timerFundo = nullptr;
  std::shared_ptr<std::atomic<int>> geracao;
  std::shared_ptr<std::atomic<int>> emCurso;
  std::unique_ptr<ViewFrameCache> cache;
  QImage quadro;
  QString fonteQuadro;  // the font key the kept frame was painted with
};
