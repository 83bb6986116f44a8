#pragma once
// The smart perimeter's map: the feature objects, the survey points in three kinds, the
// closed areas with the chosen one, the adjustment markers and, while linking by hand, the
// path clicked so far, over an optional background image. It computes nothing about
// features: the dialog's handlers fill its lists and flags and repaint it; it reports back
// only through the callables they install. Drawing coordinates are metres with y up. The
// user zooms with the wheel, pans with the middle button, clicks to choose an area and, while
// linking, finishes (Enter, right button), undoes (Backspace, Delete) or leaves (Esc).
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "perimeter/Feicoes.h"

// One adjustment marker: the piece trimmed or added, its kind, its decision and its row.
struct MarcaAjuste {
  QList<QPointF> trecho;
  bool alongado = false;
  int estado = 0;  // 0 pending, 1 confirmed, 2 refused
  int numero = 0;  // row in the review table + 1
};

class MinimapaFeicoes : public QWidget {
 public:
  explicit MinimapaFeicoes(QWidget* parent = nullptr);

  QList<Feicoes::Objeto> objetosMapa;
  QList<QPointF> pontosComCodigo;
  QList<QPointF> pontosSemCodigoIncluidos;
  QList<QList<QPointF>> areasMapa;
  int areaEscolhida = -1;
  std::function<void(const QPointF&)> aoClicar;
  QList<QPointF> pontosSemCodigoFora;
  bool modoLigacao = false;
  QList<QPointF> candidatosLigacao;
  QList<QPointF> caminhoLigacao;
  std::function<void()> aoTerminar;
  std::function<void()> aoDesfazer;
  std::function<void()> aoCancelar;
  QList<MarcaAjuste> marcasAjuste;
  int ajusteDestacado = -1;
  bool sateliteLigado = false;
  double opacidadeImagem = 0.7;
  QImage imagemFundo;
  QRectF areaImagem;
  bool carregandoImagem = false;
  QString avisoImagem;
  int geracaoImagem = 0;
  std::function<void(const QRectF&, const QSize&, int)> pedirImagem;
  QPointF centro;
  double escala = 1.0;
  bool vistaDoUsuario = false;
  bool arrastando = false;
  QPointF ultimaPosicao;
  QPointF posicaoMouse;
  bool mouseSobre = false;
  QTimer timerImagem;

  // Drawing point to widget position, and back.
  QPointF tela(const QPointF& p) const;
  QPointF mundo(const QPointF& q) const;
  // Fits the view to the objects and the points (not to areas, markers or candidates); an
  // empty box changes nothing. Leaves `vistaDoUsuario` alone.
  void enquadrar();
  // With the background on and a requester installed, (re)starts the 250 ms request timer.
  void agendarImagem();
  // The timer's handler: asks for the image of the visible rectangle at the screen's pixels.
  void recarregarImagem();

  // A scale kept within 1e-6 to 1e6 pixels per metre (anything else, NaN included, as 1).
  static double escalaValida(double escala);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The candidate nearest to the mouse within 12 pixels (the later of equals), -1 for none.
  int candidatoSobMouse() const;
  bool enquadrou();
  // The markers' numbers laid out once.
  QHash<int, QStaticText> numeros_;
};
