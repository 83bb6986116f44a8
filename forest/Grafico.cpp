// The chart painter's standard look, palettes, ranges and axis texts.
#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "forest/GraficoInterno.h"
#include "forest/RelatorioNum.h"

namespace Grafico {

namespace {

// Constant-initialised, so colours built from it in other files at start-up are safe.
constexpr QRgb kPaleta[8] = {0xff2a78d6, 0xffeb6834, 0xff1baf7a, 0xffeda100,
                             0xffe87ba4, 0xff008300, 0xff6250d6, 0xffe34948};
// Colour of the horizontal line at y = 0, painted over the lighter grid so that it stands out.
const QColor kBase(0x8f, 0x8e, 0x89);

bool finito(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Tick values min, min + step, ... while at most `ate`; counted so that a step lost in the
// magnitude of the values cannot loop forever.
QVector<double> contar(double inicio, double passo, double ate) {
  QVector<double> v;
  if (!std::isfinite(inicio) || !std::isfinite(passo) || !std::isfinite(ate) || !(passo > 0))
    return v;
  // The count comes from the whole distance, so no error builds up tick by tick. With 0, step 10
  // and an end of 55 it gives floor(5.5) + 1 = 6 ticks, 0 to 50. An end below the start gives
  // none.
  const double n = std::floor((ate - inicio) / passo) + 1;
  if (!(n >= 1)) return v;
  // The cap is applied while the count is still a double: a huge quotient would not fit an int,
  // and converting it would be undefined.
  const int total = static_cast<int>(std::min<double>(n, kMaxTicks));
  v.reserve(total);
  for (int k = 0; k < total; ++k) v.append(inicio + k * passo);
  return v;
}

}  // namespace

// Masking with 7 wraps the index over the eight colours: 8 gives the first again and -1 the last,
// so no index can leave the table.
QColor cor(int i) {
  return QColor::fromRgb(kPaleta[i & 7]);
}
QColor fundo() {
  return QColor(0xfc, 0xfc, 0xfb);
}
QColor textoPrimario() {
  return QColor(0x0b, 0x0b, 0x0b);
}
QColor textoSecundario() {
  return QColor(0x52, 0x51, 0x4e);
}
QColor grade() {
  return QColor(0xe9, 0xe8, 0xe4);
}
QString fonteTessal() {
  return QStringLiteral("Arial");
}

// The decimals follow the step, not the value, so that the labels of one axis agree: step 5 gives
// none, 2.5 gives one (10 * 2.5 is whole), 0.25 gives two. The 1e-9 absorbs the binary error of
// steps such as 0.1.
QString num(double valor, double passo) {
  int d = 2;
  if (std::fabs(passo - std::round(passo)) < 1e-9)
    d = 0;
  else if (std::fabs(10 * passo - std::round(10 * passo)) < 1e-9)
    d = 1;
  // A tick computed as min + k * step can miss zero by a rounding remainder such as -5e-17. It is
  // made a plain zero before formatting, so that neither the remainder nor its sign reaches the
  // label.
  if (std::fabs(valor) < passo * 1e-6) valor = 0;
  // The report's figure: its grouping, its comma and its rounding (an exact half to the even
  // digit), one rule for every figure.
  return Relatorio::num(valor, d);
}

// Takes the power of ten at or below t and tries its multiples in rising order. For t = 8.6 the
// power is 1, none of 1, 2, 2.5 and 5 reaches it, and the result is 10; for t = 0.34 it is 0.5.
// Zero, negative or non-finite input gives 1, so callers can divide by the result.
double passoBom(double t) {
  if (!(t > 0) || !std::isfinite(t)) return 1;
  const double m = std::pow(10.0, std::floor(std::log10(t)));
  for (double f : {1.0, 2.0, 2.5, 5.0}) {
    if (f * m >= t) return f * m;
  }
  return 10 * m;
}

namespace {

// The y axis rounded out to whole steps.
void eixoY(Faixa& f) {
  // Aims at about five steps. Data from 0 to 43 asks for 8.6, gets a step of 10 and an axis from 0
  // to 50.
  const double span = f.ymax - f.ymin;
  f.passoY = span > 0 ? passoBom(span / 5) : 1;
  // The 1e-9 keeps a limit that already lies on a step from being pushed out a whole step by
  // division error, both here and in the ceiling below.
  f.yAxisMin = std::floor(f.ymin / f.passoY + 1e-9) * f.passoY;
  f.yAxisMax = std::ceil(f.ymax / f.passoY - 1e-9) * f.passoY;
  // Flat data lying on a step would round to the same value at both ends. One step is added so
  // that the mapping to pixels has a range to divide by.
  if (f.yAxisMax - f.yAxisMin < f.passoY) f.yAxisMax = f.yAxisMin + f.passoY;
}

// Finite points and reference lines; false when there is none.
bool extremos(const Figura& grafico, Faixa& f) {
  // Writes into f only when something finite was found. On false the caller's ranges are
  // untouched, and each look relies on that for its own empty axes.
  bool algum = false;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool temX = false, temY = false;
  auto poeX = [&](double x) {
    if (!std::isfinite(x)) return;
    if (!temX) x0 = x1 = x;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    temX = true;
  };
  auto poeY = [&](double y) {
    if (!std::isfinite(y)) return;
    if (!temY) y0 = y1 = y;
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
    temY = true;
  };
  for (const Serie& s : grafico.series) {
    for (const QPointF& p : s.pontos) {
      // A point with one bad coordinate is dropped whole, since its good coordinate would widen an
      // axis for a point that is never drawn.
      if (!finito(p)) continue;
      poeX(p.x());
      poeY(p.y());
    }
  }
  // Reference lines widen the range too, so that a limit far from the data still falls inside the
  // plot.
  for (const Referencia& r : grafico.linhasV) poeX(r.valor);
  for (const Referencia& r : grafico.linhasH) poeY(r.valor);
  algum = temX || temY;
  // A vertical line alone leaves y open (and the reverse): the open axis takes [0, 1].
  if (algum) {
    if (!temX) {
      x0 = 0;
      x1 = 1;
    }
    if (!temY) {
      y0 = 0;
      y1 = 1;
    }
    f.xmin = x0;
    f.xmax = x1;
    f.ymin = y0;
    f.ymax = y1;
  }
  return algum;
}

// Last check of a range before painting. The painters divide by these spans, so a non-finite or
// collapsed one marks the range invalid. The ticks are emptied as well, which lets a loop over
// them run without a test of its own.
void conferir(Faixa& f, double x0, double x1) {
  for (double v : {x0, x1, f.yAxisMin, f.yAxisMax, f.passoX, f.passoY})
    if (!std::isfinite(v)) f.valida = false;
  if (!(x1 > x0) || !(f.yAxisMax > f.yAxisMin)) f.valida = false;
  if (!f.valida) {
    f.ticksX.clear();
    f.ticksY.clear();
  }
}

}  // namespace

Faixa faixa(const Figura& grafico) {
  Faixa f;
  // Must be known before the ranges are set: bars change the empty axes, pull zero into y and need
  // a margin in x.
  for (const Serie& s : grafico.series) f.barras = f.barras || s.tipo == 2;
  if (!extremos(grafico, f)) {
    f.xmin = f.barras ? -0.5 : 0;
    f.xmax = f.barras ? 1.5 : 1;
    f.ymin = f.yAxisMin = 0;
    f.ymax = f.yAxisMax = 1;
    f.passoY = 0.2;
  } else {
    // Bars are drawn from zero, so zero has to be on the axis even when the smallest value is well
    // above it.
    if (grafico.zeroY || f.barras) f.ymin = std::min(f.ymin, 0.0);
    if (grafico.zeroX) f.xmin = std::min(f.xmin, 0.0);
    if (f.ymin >= f.ymax) f.ymax = f.ymin + 1;
    // A single x value has no width. It is widened evenly, which keeps the point in the middle: x
    // = 3 becomes 2.5 to 3.5.
    if (f.xmin >= f.xmax) {
      f.xmin -= 0.5;
      f.xmax += 0.5;
    }
    if (f.barras) {
      // The spacing is the smallest distance between neighbouring points of one bar series; -1
      // means none found yet. With a single bar there is no distance and 1 is used.
      double s = -1;
      for (const Serie& se : grafico.series) {
        if (se.tipo != 2) continue;
        for (int i = 1; i < se.pontos.size(); ++i) {
          const double d = std::fabs(se.pontos[i].x() - se.pontos[i - 1].x());
          if (std::isfinite(d) && (s < 0 || d < s)) s = d;
        }
      }
      f.espacamento = s > 0 ? s : 1;
      // Half a spacing on each side makes room for the first and last group: bars at 0, 1 and 2
      // give an axis from -0.5 to 2.5.
      f.xmin -= f.espacamento / 2;
      f.xmax += f.espacamento / 2;
    }
    eixoY(f);
  }
  const double spanX = f.xmax - f.xmin;
  f.passoX = spanX > 0 ? passoBom(spanX / 7) : 1;
  f.xAxisMin = f.xmin;
  f.xAxisMax = f.xmax;
  // The end is half a step past the axis, so that rounding cannot lose the last tick and no
  // further one gets in.
  f.ticksY = contar(f.yAxisMin, f.passoY, f.yAxisMax + f.passoY / 2);
  // This look does not round the x axis, so the ticks start at the first multiple of the step
  // inside it. For 3 to 38 the step is 5 and the ticks run from 5 to 35.
  f.ticksX = contar(std::ceil(f.xmin / f.passoX - 1e-9) * f.passoX, f.passoX, f.xmax + 1e-9);
  conferir(f, f.xmin, f.xmax);
  return f;
}

// Without data the record's own defaults, 0 to 1, remain. Unlike the standard range, x is rounded
// out to whole steps and bars get neither a margin nor a forced zero.
Faixa faixaTessal(const Figura& grafico) {
  Faixa f;
  if (extremos(grafico, f)) {
    if (grafico.zeroY) f.ymin = std::min(f.ymin, 0.0);
    if (grafico.zeroX) f.xmin = std::min(f.xmin, 0.0);
  }
  // Set after the data range so that it overrides it. The axis then ends exactly here, on a step
  // or not.
  if (grafico.xMaximo > 0) f.xmax = grafico.xMaximo;
  if (f.ymax <= f.ymin) f.ymax = f.ymin + 1;
  if (f.xmax <= f.xmin) f.xmax = f.xmin + 1;
  eixoY(f);
  const double spanX = f.xmax - f.xmin;
  f.passoX = spanX > 0 ? passoBom(spanX / 8) : 1;
  f.xAxisMin = std::floor(f.xmin / f.passoX + 1e-9) * f.passoX;
  f.xAxisMax =
      grafico.xMaximo > 0 ? grafico.xMaximo : std::ceil(f.xmax / f.passoX - 1e-9) * f.passoX;
  f.ticksY = contar(f.yAxisMin, f.passoY, f.yAxisMax + f.passoY / 2);
  f.ticksX = contar(f.xAxisMin, f.passoX, f.xAxisMax + f.passoX / 2);
  conferir(f, f.xAxisMin, f.xAxisMax);
  return f;
}

// The font grows with the image from 432 px on, where 432 / 36 = 12 follows the fixed 11 of
// smaller images.
int tamanhoFonte(int altura) {
  return altura > 431 ? altura / 36 : 11;
}

// Needs the finished range, because the left margin depends on the widest y label. The painter
// draws the legend with the same widths and wrap rule, so a change to either has to be made in
// both.
Layout layout(const Figura& grafico, const Faixa& f, const QSize& tamanho) {
  Layout l;
  l.normal = QFont(QStringLiteral("Arial"));
  l.normal.setPixelSize(tamanhoFonte(tamanho.height()));
  l.titulo = l.normal;
  l.titulo.setWeight(QFont::Bold);
  l.titulo.setPixelSize(l.normal.pixelSize() + 3);
  l.destaque = l.normal;
  l.destaque.setWeight(QFont::Bold);
  const QFontMetricsF fm(l.normal);
  l.h = fm.height();
  int nomes = 0;
  for (const Serie& s : grafico.series) nomes += s.nome.isEmpty() ? 0 : 1;
  // A single named series gets no legend.
  l.legenda = nomes >= 2;
  l.top = grafico.titulo.isEmpty() ? 10 : 1.7 * l.h + 10;
  double largura = 0;
  for (double v : f.ticksY) largura = std::max(largura, fm.horizontalAdvance(num(v, f.passoY)));
  l.left = largura + 2.4 * l.h;
  if (l.legenda) {
    // The painter's rule: an entry that would pass the right edge starts a new row.
    l.linhasLegenda = 1;
    double x = l.left;
    for (const Serie& s : grafico.series) {
      if (s.nome.isEmpty()) continue;
      const double w = fm.horizontalAdvance(s.nome);
      // The first entry of a row never wraps, so a name wider than the image cannot produce blank
      // rows. With left 60, width 400 and names of 100 px, entries start at 60 and 206; the third
      // would end at 480, past 378, and opens row two.
      if (x > l.left && x + 24 + w + 4 > tamanho.width() - 22) {
        ++l.linhasLegenda;
        x = l.left;
      }
      x += w + 46;
    }
    l.top += 1.5 * l.h * l.linhasLegenda;
  }
  // What is left after the legend and the axis texts: the space below the plot holds the tick
  // labels and the x title.
  const double plotTop = l.top + 0.8 * l.h;
  l.plot = QRectF(l.left, plotTop, tamanho.width() - l.left - 22,
                  tamanho.height() - plotTop - 3.2 * l.h);
  return l;
}

namespace {

QPen caneta(const QColor& c, double largura, bool tracejada = false) {
  QPen p(c, largura);
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  if (tracejada) p.setStyle(Qt::DashLine);
  return p;
}

}  // namespace

QImage desenhar(const Figura& grafico, const QSize& tamanho) {
  // The alternate look has its own ranges and layout, so it branches off before anything is
  // computed.
  if (grafico.estilo == 1) return desenharTessal(grafico, tamanho);
  // A zero or negative size would give a null image, on which no painter can be opened.
  const int W = std::max(1, tamanho.width());
  const int H = std::max(1, tamanho.height());
  QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
  img.fill(fundo());
  // Works on a copy, since missing colours are filled in by position. Unnamed series count too, so
  // a colour does not depend on who is in the legend.
  QVector<Serie> series = grafico.series;
  for (int i = 0; i < series.size(); ++i)
    if (!series[i].cor.isValid()) series[i].cor = cor(i);
  const Faixa f = faixa(grafico);
  const Layout l = layout(grafico, f, QSize(W, H));
  const double h = l.h;
  const QRectF plot = l.plot;
  // Both mappings divide by the axis span and may be called only after the validity test below. y
  // is turned round because pixel rows grow downwards.
  auto px = [&](double x) { return plot.left() + (x - f.xmin) / (f.xmax - f.xmin) * plot.width(); };
  auto py = [&](double y) {
    return plot.bottom() - (y - f.yAxisMin) / (f.yAxisMax - f.yAxisMin) * plot.height();
  };

  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QFontMetricsF fm(l.normal);
  if (!grafico.titulo.isEmpty()) {
    p.setFont(l.titulo);
    p.setPen(textoPrimario());
    p.drawText(QRectF(l.left, 8, W - l.left - 22, 1.6 * h), Qt::AlignLeft | Qt::AlignVCenter,
               grafico.titulo);
  }
  p.setFont(l.normal);
  if (l.legenda) {
    double x = l.left;
    double y0 = grafico.titulo.isEmpty() ? 8 : 1.7 * h + 8;
    for (const Serie& s : series) {
      if (s.nome.isEmpty()) continue;
      const double w = fm.horizontalAdvance(s.nome);
      if (x > l.left && x + 24 + w + 4 > W - 22) {  // as the layout counted the rows
        x = l.left;
        y0 += 1.5 * h;
      }
      const double c = y0 + 0.7 * h;
      if (s.tipo == 1 || s.tipo == 3) {
        p.setPen(caneta(s.cor, 2.4, s.tracejada));
        p.drawLine(QPointF(x, c), QPointF(x + 18, c));
      } else {
        p.setPen(Qt::NoPen);
        p.setBrush(s.cor);
        p.drawRoundedRect(QRectF(x + 3, c - 6, 12, 12), 2, 2);
        p.setBrush(Qt::NoBrush);
      }
      p.setPen(textoSecundario());
      p.drawText(QRectF(x + 24, y0, w + 4, 1.4 * h), Qt::AlignLeft | Qt::AlignVCenter, s.nome);
      x += w + 46;
    }
  }
  p.setPen(textoSecundario());
  p.drawText(QRectF(l.left, H - 1.5 * h, plot.width(), 1.3 * h), Qt::AlignCenter, grafico.tituloX);
  // The y title is drawn in a frame turned a quarter to the left with its origin at half the
  // plot's height; restoring brings back the image coordinates for what follows.
  p.save();
  p.translate(0.8 * h, plot.top() + plot.height() / 2);
  p.rotate(-90);
  p.drawText(QRectF(-plot.height() / 2, -h / 2, plot.height(), 1.2 * h), Qt::AlignCenter,
             grafico.tituloY);
  p.restore();
  if (!f.valida) return img;  // empty axes: nothing can be placed on them

  p.setPen(QPen(grade(), 1));
  for (double v : f.ticksY) p.drawLine(QPointF(plot.left(), py(v)), QPointF(plot.right(), py(v)));
  p.setPen(QPen(kBase, 1));
  // An axis that leaves zero out gets the line at its nearest end: from 10 to 50 it lies at the
  // bottom.
  const double zero = py(std::clamp(0.0, f.yAxisMin, f.yAxisMax));
  p.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));
  p.setPen(textoSecundario());
  for (double v : f.ticksY)
    p.drawText(QRectF(0, py(v) - h / 2, l.left - 8, h), Qt::AlignRight | Qt::AlignVCenter,
               num(v, f.passoY));
  const double yLab = plot.bottom() + 5;
  if (!grafico.categorias.isEmpty()) {
    // Category i stands at x = i, so the points of the series have to use the index as their x.
    const int n = grafico.categorias.size();
    // Every k-th name, k such that the names never overlap (500 stands would smear them).
    double maisLargo = 0;
    for (const QString& c : grafico.categorias)
      maisLargo = std::max(maisLargo, fm.horizontalAdvance(c));
    const double w = maisLargo + 8;
    // Names of 100 px, margin included, with 20 px for each give 5: names 0, 5, 10 and so on are
    // written.
    const int passo = std::max(1, int(std::ceil(w / (plot.width() / n))));
    for (int i = 0; i < n; i += passo)
      p.drawText(QRectF(px(i) - w / 2, yLab, w, 1.2 * h), Qt::AlignTop | Qt::AlignHCenter,
                 grafico.categorias[i]);
  } else {
    for (double v : f.ticksX)
      p.drawText(QRectF(px(v) - 60, yLab, 120, 1.2 * h), Qt::AlignTop | Qt::AlignHCenter,
                 num(v, f.passoX));
  }

  // The margin of 8 px keeps markers and thick lines on the plot's edge from being cut in half.
  p.setClipRect(plot.adjusted(-8, -8, 8, 8));
  int nb = 0;
  for (const Serie& s : series) nb += s.tipo == 2 ? 1 : 0;
  int k = 0;
  for (const Serie& s : series) {
    if (s.tipo == 2) {
      const double espaco = f.espacamento / (f.xmax - f.xmin) * plot.width();
      // The bars of one x share 72% of the spacing. With 100 px and two bar series each slot is 36
      // px and each bar 34; they run from 35 px left of x to 1 px left, and from 1 px right to 35
      // px right.
      const double slot = 0.72 * espaco / nb;
      // A gap of 2 px between bars, less where the bars are thinner than 8 px (hundreds of
      // stands), so that every bar is still drawn.
      const double largura = slot - std::min(2.0, slot / 4);
      for (const QPointF& pt : s.pontos) {
        if (!finito(pt)) continue;
        const double esq = px(pt.x()) - nb * slot / 2 + k * slot + 1;
        // Zero is one end of the bar: the upper end for a negative value, the lower for a positive
        // one.
        const double topo = py(std::max(pt.y(), 0.0));
        const double fundoBarra = py(std::min(pt.y(), 0.0));
        const double alt = fundoBarra - topo;
        if (alt <= 0.5 || !(largura > 0)) continue;
        // The corner radius is held to half the width and to the height, so the curves of a small
        // bar cannot cross.
        const double r = std::min({largura / 2, 4.0, alt});
        const double dir = esq + largura;
        QPainterPath path;
        path.moveTo(esq, fundoBarra);
        path.lineTo(esq, topo + r);
        path.quadTo(esq, topo, esq + r, topo);
        path.lineTo(dir - r, topo);
        path.quadTo(dir, topo, dir, topo + r);
        path.lineTo(dir, fundoBarra);
        path.closeSubpath();
        p.fillPath(path, s.cor);
      }
      // Counts bar series alone, so lines and points mixed in between leave no empty slot.
      ++k;
    } else if (s.tipo == 1 || s.tipo == 3) {
      QPainterPath linha;
      QPointF primeiro, ultimo;
      bool algum = false;
      for (const QPointF& pt : s.pontos) {
        // A bad point is skipped without breaking the line, which joins its finite neighbours.
        if (!finito(pt)) continue;
        const QPointF q(px(pt.x()), py(pt.y()));
        if (!algum) {
          linha.moveTo(q);
          primeiro = q;
        } else
          linha.lineTo(q);
        ultimo = q;
        algum = true;
      }
      if (!algum) continue;
      if (s.tipo == 3) {
        QPainterPath area = linha;
        // The area closes on zero, or on the axis bottom when the axis starts above zero.
        const double base = py(std::max(f.yAxisMin, 0.0));
        area.lineTo(ultimo.x(), base);
        area.lineTo(primeiro.x(), base);
        area.closeSubpath();
        QColor c = s.cor;
        c.setAlpha(46);
        p.fillPath(area, c);
      }
      p.setPen(caneta(s.cor, 2.2, s.tracejada));
      p.setBrush(Qt::NoBrush);
      p.drawPath(linha);
    } else {
      // A rim in the background colour keeps overlapping points apart.
      p.setPen(QPen(fundo(), 1.6));
      p.setBrush(s.cor);
      for (const QPointF& pt : s.pontos)
        if (finito(pt)) p.drawEllipse(QPointF(px(pt.x()), py(pt.y())), 4.2, 4.2);
      p.setBrush(Qt::NoBrush);
    }
  }
  QPen tracejado(textoSecundario(), 1.1, Qt::DashLine);
  for (const Referencia& r : grafico.linhasV) {
    if (!std::isfinite(r.valor)) continue;
    const double x = px(r.valor);
    p.setPen(tracejado);
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    p.setPen(textoSecundario());
    p.drawText(QRectF(x + 6, plot.top() + 2, 360, 1.3 * h), Qt::AlignLeft | Qt::AlignTop, r.rotulo);
  }
  for (const Referencia& r : grafico.linhasH) {
    if (!std::isfinite(r.valor)) continue;
    const double y = py(r.valor);
    p.setPen(tracejado);
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.setPen(textoSecundario());
    double topo = y - 1.25 * h;
    Qt::Alignment a = Qt::AlignRight | Qt::AlignBottom;
    // Near the top there is no room above the line, and the clip would cut the text, so the label
    // goes below it.
    if (topo < plot.top()) {
      topo = y + 3;
      a = Qt::AlignRight | Qt::AlignTop;
    }
    p.drawText(QRectF(plot.right() - 520, topo, 516, 1.2 * h), a, r.rotulo);
  }
  // The highlight labels may reach a little past the plot, so the clip ends before them. They come
  // last to lie over all series and reference lines.
  p.setClipping(false);
  const QFontMetricsF fd(l.destaque);
  for (const Serie& s : series) {
    if (s.rotulo.isEmpty() || s.destaque < 0 || s.destaque >= s.pontos.size()) continue;
    const QPointF pt = s.pontos[s.destaque];
    if (!finito(pt)) continue;
    const QPointF q(px(pt.x()), py(pt.y()));
    p.setPen(QPen(fundo(), 2));
    p.setBrush(s.cor);
    p.drawEllipse(q, 5, 5);
    p.setBrush(Qt::NoBrush);
    const double bw = fd.horizontalAdvance(s.rotulo) + 6;
    double x = q.x() + 9;
    // A label that would pass the right edge moves to the left of its point.
    if (x + bw > plot.right()) x = q.x() - 9 - bw;
    double y = q.y() - 1.25 * h;
    if (y < plot.top() - 0.6 * h) y = q.y() + 6;
    p.setFont(l.destaque);
    p.setPen(textoPrimario());
    p.drawText(QRectF(x, y, bw, 1.2 * h), Qt::AlignLeft | Qt::AlignVCenter, s.rotulo);
  }
  return img;
}

}  // namespace Grafico
