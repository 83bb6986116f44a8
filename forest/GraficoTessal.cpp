// The chart painter's alternate look: white page, rounded plot, pills and a boxed legend.
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "forest/GraficoInterno.h"

namespace Grafico {

QColor corTessal(int i) {
  // Built on the first call; initialisation of a local static is thread-safe, so charts may be
  // painted from several threads.
  static const QVector<QColor> paleta = {QColor("#1f3b8f"), QColor("#d6336c"), QColor("#e0a100"),
                                         QColor("#343a40"), QColor("#0fa3b1"), QColor("#e03131"),
                                         QColor("#2f9e44"), QColor("#f08c00"), QColor("#868e96"),
                                         QColor("#8d5524")};
  // The remainder of a negative number is negative in C++, so ten is added before the second
  // remainder: -3 gives 7.
  return paleta[((i % 10) + 10) % 10];
}

// A radius of half the height makes the ends round. The painter is left with this font, the text
// pen and no brush, so callers set their own pen and brush before drawing on.
void pilula(QPainter& p, const QRectF& r, const QString& texto, const QColor& cor,
            const QFont& fonte) {
  p.setFont(fonte);
  p.setPen(QPen(cor, 1.2));
  p.setBrush(Qt::white);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QColor("#212529"));
  p.drawText(r, Qt::AlignCenter, texto);
}

namespace {
bool finito(const QPointF& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y());
}
}  // namespace

// The legend is measured first because its height sets the top of the plot, but it is painted
// last. In between come grid, texts, series, reference lines and highlights, each over the one
// before.
QImage desenharTessal(const Figura& grafico, const QSize& tamanho) {
  const int W = std::max(1, tamanho.width());
  const int H = std::max(1, tamanho.height());
  QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  const QColor texto("#212529"), rotulos("#5f6670"), gradeC("#e3e7ec"), borda("#8a929c"),
      fundoPlot("#fbfcfd"), referencia("#868e96"), pilulaC("#adb5bd"), bordaLegenda("#d0d5db");
  QVector<Serie> series = grafico.series;
  for (int i = 0; i < series.size(); ++i)
    if (!series[i].cor.isValid()) series[i].cor = corTessal(i);
  const Faixa f = faixaTessal(grafico);

  QFont normal(fonteTessal());
  normal.setStyleHint(QFont::SansSerif);
  // Starts to grow at 480 px, where 480 / 40 = 12 follows the fixed 11.
  const int tam = H >= 480 ? H / 40 : 11;
  normal.setPixelSize(tam);
  QFont negrito = normal;
  negrito.setWeight(QFont::Bold);
  QFont fontePilula = normal;
  fontePilula.setPixelSize(std::max(10, tam - 1));
  QFont pilulaNegrito = fontePilula;
  pilulaNegrito.setWeight(QFont::Bold);
  const QFontMetricsF fm(normal), fp(fontePilula), fpn(pilulaNegrito);
  const double h = fm.height();

  // Keeps positions in the series list rather than copies, so each legend entry finds its own
  // series, colour and dash. Here one name is enough for a legend.
  QVector<int> nomeados;
  for (int i = 0; i < series.size(); ++i)
    if (!series[i].nome.isEmpty()) nomeados.append(i);
  const int n = nomeados.size();
  double m = 0, bw = 0, bh = 0, bx = 0;
  const double by = 12;
  int colunas = 1;
  if (n > 0) {
    // All columns are as wide as the longest name plus the room for its sample, so the entries
    // line up.
    for (int i : nomeados) m = std::max(m, fm.horizontalAdvance(series[i].nome) + 48);
    // At least one column, even when a name is wider than the image. With W = 800 and m = 180
    // there are 4; six names then take 2 rows in a box of 4 * 180 + 16 = 736 px, starting at x =
    // 32.
    colunas = std::max(1, static_cast<int>((W - 80) / m));
    bw = std::min(colunas, n) * m + 16;
    bx = (W - bw) / 2;
    // Integer division rounded up, so a part-filled last row counts as a row.
    const int linhas = (n + colunas - 1) / colunas;
    bh = linhas * 1.35 * h + 12;
  }
  // The box starts at 12 and is bh high, which leaves 18 px between it and the plot.
  const double top = n > 0 ? bh + 30 : 12;
  double largura = 0;
  for (double v : f.ticksY) largura = std::max(largura, fm.horizontalAdvance(num(v, f.passoY)));
  const double left = largura + 2.7 * h;
  const QRectF plot(left, top, W - left - 26, H - top - 3.1 * h);
  // Runs over the rounded axis ends, not over the data range as in the standard look. As there, an
  // invalid range must not reach these mappings.
  auto px = [&](double x) {
    return plot.left() + (x - f.xAxisMin) / (f.xAxisMax - f.xAxisMin) * plot.width();
  };
  auto py = [&](double y) {
    return plot.bottom() - (y - f.yAxisMin) / (f.yAxisMax - f.yAxisMin) * plot.height();
  };

  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // One path serves as background, clip and border, so the three agree at the corners.
  QPainterPath arredondado;
  arredondado.addRoundedRect(plot, 6, 6);
  p.fillPath(arredondado, fundoPlot);
  if (f.valida) {
    p.save();
    p.setClipPath(arredondado);
    p.setPen(QPen(gradeC, 1));
    // Inner lines only: it starts at step 1 and stops half a step before the end, since the border
    // marks both ends. An axis from 0 to 50 with step 10 gets lines at 10 to 40. The cap ends the
    // loop when a step is too small to move the value.
    for (int k = 1; k < kMaxTicks; ++k) {
      const double v = f.yAxisMin + k * f.passoY;
      if (!(v < f.yAxisMax - f.passoY / 2)) break;
      p.drawLine(QPointF(plot.left(), py(v)), QPointF(plot.right(), py(v)));
    }
    for (int k = 1; k < kMaxTicks; ++k) {
      const double v = f.xAxisMin + k * f.passoX;
      if (!(v < f.xAxisMax - f.passoX / 2)) break;
      p.drawLine(QPointF(px(v), plot.top()), QPointF(px(v), plot.bottom()));
    }
    p.restore();
  }
  p.setPen(QPen(borda, 1.1));
  p.drawPath(arredondado);

  p.setFont(normal);
  p.setPen(rotulos);
  // No validity test is needed here: an invalid range arrives with its tick lists emptied.
  for (double v : f.ticksY)
    p.drawText(QRectF(0, py(v) - h / 2, left - 8, h), Qt::AlignRight | Qt::AlignVCenter,
               num(v, f.passoY));
  for (double v : f.ticksX)
    p.drawText(QRectF(px(v) - 60, plot.bottom() + 5, 120, 1.2 * h), Qt::AlignTop | Qt::AlignHCenter,
               num(v, f.passoX));
  p.setFont(negrito);
  p.setPen(texto);
  p.drawText(QRectF(left, H - 1.6 * h, plot.width(), 1.4 * h), Qt::AlignCenter, grafico.tituloX);
  p.save();
  p.translate(0.9 * h, plot.top() + plot.height() / 2);
  p.rotate(-90);
  p.drawText(QRectF(-plot.height() / 2, -h / 2, plot.height(), 1.2 * h), Qt::AlignCenter,
             grafico.tituloY);
  p.restore();

  if (f.valida) {
    p.setClipRect(plot.adjusted(-6, -6, 6, 6));
    // Foot of the filled areas: zero, or the axis bottom when the axis starts above zero.
    const double base = py(std::max(f.yAxisMin, 0.0));
    for (const Serie& s : series) {
      if (s.pontos.isEmpty()) continue;
      if (s.tipo == 2) {
        // The width comes from the number of points, not from their spacing: 500 px and 10 points
        // give 30 px. The floor of 4 px keeps bars visible when there are many.
        const double w = std::max(4.0, 0.6 * plot.width() / s.pontos.size());
        for (const QPointF& pt : s.pontos) {
          if (!finito(pt)) continue;
          const double t = py(std::max(pt.y(), 0.0)), b = py(std::min(pt.y(), 0.0));
          QPainterPath barra;
          barra.addRoundedRect(QRectF(px(pt.x()) - w / 2, t, w, b - t), 3, 3);
          p.fillPath(barra, s.cor);
        }
        continue;
      }
      // Finite points already in pixels. Indices into this list can differ from those of the
      // series once a point has been dropped.
      QVector<QPointF> pts;
      for (const QPointF& pt : s.pontos)
        if (finito(pt)) pts.append(QPointF(px(pt.x()), py(pt.y())));
      if (pts.isEmpty()) continue;
      if (s.tipo != 0) {
        QPainterPath linha;
        linha.moveTo(pts.first());
        for (int i = 1; i < pts.size(); ++i) linha.lineTo(pts[i]);
        if (s.tipo == 3) {
          QPainterPath area = linha;
          area.lineTo(pts.last().x(), base);
          area.lineTo(pts.first().x(), base);
          area.closeSubpath();
          // The gradient is tied to the plot's top and the foot, not to the curve, so equal
          // heights have equal tint in each area.
          QLinearGradient g(0, plot.top(), 0, base);
          QColor c0 = s.cor, c1 = s.cor;
          c0.setAlpha(95);
          c1.setAlpha(12);
          g.setColorAt(0, c0);
          g.setColorAt(1, c1);
          p.fillPath(area, g);
        }
        QPen pen(s.cor, 2.3, s.tracejada ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(linha);
      }
      // Long lines get a marker at some points only, so that the markers do not hide the line. Up
      // to 19 points all are marked; 45 points give a step of 4 and 12 markers.
      const int passo =
          (s.tipo == 0 || pts.size() <= 19) ? 1 : std::max(1, static_cast<int>(pts.size() / 10));
      p.setPen(QPen(Qt::white, 1.6));
      p.setBrush(s.cor);
      for (int i = 0; i < pts.size(); i += passo) p.drawEllipse(pts[i], 3.6, 3.6);
      p.setBrush(Qt::NoBrush);
    }
    const double altPilula = fp.height() + 6;
    for (const Referencia& r : grafico.linhasV) {
      if (!std::isfinite(r.valor)) continue;
      const double x = px(r.valor);
      p.setPen(QPen(referencia, 1.3, Qt::DashLine));
      p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
      const double w = fp.horizontalAdvance(r.rotulo) + 16;
      double xp = x + 6;
      // The pill changes to the left of the line when it would come too close to the right edge.
      if (xp + w > plot.right() - 4) xp = x - 6 - w;
      pilula(p, QRectF(xp, plot.top() + 8, w, altPilula), r.rotulo, pilulaC, fontePilula);
    }
    for (const Referencia& r : grafico.linhasH) {
      if (!std::isfinite(r.valor)) continue;
      const double y = py(r.valor);
      p.setPen(QPen(referencia, 1.3, Qt::DashLine));
      p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
      const double w = fp.horizontalAdvance(r.rotulo) + 16;
      double t = y - altPilula - 4;
      // Without room above the line the pill goes below it, where the clip does not cut it.
      if (t < plot.top()) t = y + 4;
      pilula(p, QRectF(plot.right() - w - 8, t, w, altPilula), r.rotulo, pilulaC, fontePilula);
    }
    // Highlight pills may extend past the plot, so they are drawn unclipped.
    p.setClipping(false);
    for (const Serie& s : series) {
      if (s.rotulo.isEmpty() || s.destaque < 0 || s.destaque >= s.pontos.size()) continue;
      // The index refers to the points as given, so it is applied to the original list and the
      // finite test is repeated for this point.
      const QPointF pt = s.pontos[s.destaque];
      if (!finito(pt)) continue;
      const QPointF q(px(pt.x()), py(pt.y()));
      p.setPen(QPen(Qt::white, 2));
      p.setBrush(s.cor);
      p.drawEllipse(q, 5.5, 5.5);
      const double w = fpn.horizontalAdvance(s.rotulo) + 18, ht = fpn.height() + 8;
      double x = q.x() + 10;
      if (x + w > plot.right()) x = q.x() - 10 - w;
      double t = q.y() - ht - 6;
      if (t < plot.top() + 2) t = q.y() + 8;
      pilula(p, QRectF(x, t, w, ht), s.rotulo, s.cor, pilulaNegrito);
    }
  }
  if (n > 0) {
    p.setPen(Qt::NoPen);
    // The shadow is four faint boxes laid over each other, the largest first. Their overlap
    // darkens towards the legend, and the white box then covers the middle.
    for (int k = 4; k >= 1; --k) {
      p.setBrush(QColor(0, 0, 0, 10));
      p.drawRoundedRect(QRectF(bx - 0.6 * k, by + 0.6 * k, bw + 1.2 * k, bh + 0.8 * k), k + 8,
                        k + 8);
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(bordaLegenda, 1));
    p.drawRoundedRect(QRectF(bx, by, bw, bh), 8, 8);
    p.setFont(normal);
    for (int j = 0; j < n; ++j) {
      const Serie& s = series[nomeados[j]];
      // Entries fill row by row: with 4 columns entry 5 is in column 1 of row 1, counted from
      // zero. The 18 is the box's top at 12 plus 6 px of padding.
      const double ex = bx + 10 + (j % colunas) * m, ey = 18 + (j / colunas) * 1.35 * h;
      // Half the row height of 1.35 h, so the sample is level with its name.
      const double c = ey + 0.68 * h;
      p.setPen(QPen(s.cor, 2.3, s.tracejada ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(ex, c), QPointF(ex + 22, c));
      p.setPen(QPen(Qt::white, 1.4));
      p.setBrush(s.cor);
      p.drawEllipse(QPointF(ex + 11, c), 3.4, 3.4);
      p.setBrush(Qt::NoBrush);
      p.setPen(texto);
      p.drawText(QRectF(ex + 28, ey, 400, 1.35 * h), Qt::AlignLeft | Qt::AlignVCenter, s.nome);
    }
  }
  return img;
}

}  // namespace Grafico
