#pragma once
// Internals of the chart painter, shared with its tests: axis texts, ranges, ticks and layout.
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QVector>

#include "forest/Grafico.h"

namespace Grafico {

// Axis label: Brazilian grouping, decimals from the step (0, 1 or 2).
QString num(double valor, double passo);
// First of m, 2m, 2.5m, 5m, 10m (m a power of ten) not smaller than t.
double passoBom(double t);

// Ticks are counted, never summed: a huge value plus its step no longer moves.
constexpr int kMaxTicks = 400;

struct Faixa {
  double xmin = 0, xmax = 1;
  double ymin = 0, ymax = 1;  // data range after widening
  double yAxisMin = 0, yAxisMax = 1;
  double passoX = 1, passoY = 0.2;
  double xAxisMin = 0, xAxisMax = 1;  // alternate look; the standard look runs xmin..xmax
  double espacamento = 1;             // bar spacing in data units
  bool barras = false;
  bool valida = true;      // false: non-finite or collapsed range, empty axes
  QVector<double> ticksY;  // y tick values
  QVector<double> ticksX;  // numeric x label values
};

Faixa faixa(const Figura& grafico);        // standard look
Faixa faixaTessal(const Figura& grafico);  // alternate look

struct Layout {
  QFont normal, titulo, destaque;
  double h = 0;  // line height of the normal font
  bool legenda = false;
  int linhasLegenda = 0;  // the legend wraps onto further rows rather than drop an entry
  double left = 0, top = 0;
  QRectF plot;
};

int tamanhoFonte(int altura);  // standard look, pixels
Layout layout(const Figura& grafico, const Faixa& f, const QSize& tamanho);

void pilula(QPainter& p, const QRectF& r, const QString& texto, const QColor& cor,
            const QFont& fonte);
QImage desenharTessal(const Figura& grafico, const QSize& tamanho);

}  // namespace Grafico
