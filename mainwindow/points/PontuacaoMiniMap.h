#pragma once
// The minimap of the automatic naming dialog: the picked polyline, the stretches the user
// marks on it (runs of vertices or single vertices, each of one point type) and the names
// they give. The model (stretches, names) lives in PontuacaoMiniMap.cpp, the view (fit,
// mouse, painting) in PontuacaoMiniMapView.cpp and the label sides in
// PontuacaoMiniMapRotulos.cpp.
#include <QChar>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QWidget>

class PontuacaoMiniMap : public QWidget {
  Q_OBJECT
 public:
  struct Trecho {
    int inicio = 0;
    int fim = 0;  // equal to `inicio` for one vertex, and for a whole ring starting there
    QChar tipo = QLatin1Char('N');
    bool ponto = false;
  };
  struct Ponto {
    int indice = 0;
    QPointF posicao;
    QString nome;
    QChar tipo;
  };

  explicit PontuacaoMiniMap(QWidget* parent = nullptr);

  void setPolilinha(const QList<QPointF>& vertices, const QPointF& clique);
  void setNomeInicial(const QString& nome, bool modoCodigo);
  QString nomePara(QChar tipo, qint64 numero) const;
  QString nomeInicialDoTipo(QChar tipo) const;
  static QColor corDoTipo(QChar tipo);

  void adicionarTrecho(int a, int b);
  void adicionarPonto(int a);
  void adicionarTudo();
  void removerTrecho(int i);
  void limpar();
  void redefinir();
  void arranjoAnterior();
  void clicarVertice(int v);

  QList<int> verticesDoTrecho(const Trecho& t) const;
  QList<Ponto> pontos() const;
  QString resumoTrecho(int i) const;

  void setEstiloRotulo(double alturaTexto, double espacamento, double rotacao,
                       bool rotulosInteligentes);
  // One direction code (0 NW, 1 N, 2 NE, 3 W, 4 E, 5 SW, 6 S, 7 SE) per point of
  // `pontos()`; the extra distances (metres) and text rotations when asked for.
  QList<int> posicoesInteligentes(QList<double>* afastamentos, QList<double>* rotacoes) const;

  void enquadrar();
  QPointF toScreen(const QPointF& world) const;
  QPointF toWorld(const QPointF& widget) const;
  int verticeProximo(const QPointF& widget, double raio) const;

  // Model.
  QList<QPointF> vertices;
  bool fechada = false;
  QList<Trecho> trechos;
  int verticePendente = -1;
  int verticeSobMouse = -1;
  QString prefixo;
  QString baseNome;
  int numeroInicial = 1;
  int larguraNumero = 0;
  QMap<QChar, QPair<int, int>> inicioPorTipo;
  bool modoTipos = false;
  QChar tipoAtual = QLatin1Char('N');
  bool modoUmPonto = false;
  // Label style.
  double alturaTexto = 2.0;
  double espacamento = 1.0;
  double rotacaoTexto = 90.0;
  bool rotulosInteligentes = true;
  int arranjo = 0;
  // View.
  double escala = 1.0;
  QPointF centro;
  bool arrastando = false;
  bool vistaManual = false;
  QPointF ultimoMouse;

 signals:
  void trechosMudaram();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QChar novoTipo() const;
  void mudou();
  // The last placement and what it was computed from: repaints reuse it until the names,
  // the polyline, the style or the arrangement change.
  struct Cache {
    bool valido = false;
    QList<QPointF> vertices;
    bool fechada = false;
    QList<int> indices;
    QStringList nomes;
    double altura = 0, espacamento = 0;
    int arranjo = 0;
    QList<int> codigos;
    QList<double> afastamentos, rotacoes;
  };
  mutable Cache cache;
};
