#pragma once
// Chart painter: a chart description (series, reference lines, titles) painted into an image.
// Pure functions over plain records; safe on any thread that may paint into a QImage.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Grafico {

struct Referencia {
  double valor = 0;
  QString rotulo;
};

struct Serie {
  QString nome;     // empty: left out of the legend
  QColor cor;       // invalid: the palette colour of the series' position
  qint32 tipo = 0;  // 0 points, 1 line, 2 bars, 3 line with filled area
  QVector<QPointF> pontos;
  QString rotulo;        // label of the highlighted point
  qint32 destaque = -1;  // index of the highlighted point; outside the list: none
  bool tracejada = false;
};

struct Figura {
  QString titulo;
  QString tituloX;
  QString tituloY;
  QVector<Serie> series;
  QVector<Referencia> linhasV;
  QVector<Referencia> linhasH;
  QStringList categorias;
  bool zeroY = false;
  bool zeroX = false;
  qint32 estilo = 0;   // 1: the alternate look
  double xMaximo = 0;  // alternate look: fixed right end of the x axis when > 0
};

QImage desenhar(const Figura& grafico, const QSize& tamanho);

QColor cor(int i);
QColor fundo();
QColor textoPrimario();
QColor textoSecundario();
QColor grade();
QColor corTessal(int i);
QString fonteTessal();

}  // namespace Grafico
