// Painting a polygon or polyline with a symbol, and the preview image of a symbol.
#include "symbology/Simbologia.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QSize>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace Simbologia {

namespace {

// Dash patterns are laid out at the screen's density whatever the output.
constexpr double kPxMmTraco = 3.78;
// Bounds that keep every loop finite at any scale.
constexpr double kMaxLinhasPorRaio = 4000;
// Compared with the number of grid steps in the bounding box. A box of 1000 by 1000 with a step of
// 4 has 62500 cells and gets no marks; with a step of 5 it has 40000 and is drawn.
constexpr double kMaxCelulas = 60000;
// Limits one walk of aoLongo(); what remains of a longer line gets no further marks.
constexpr int kMaxDecoracoes = 20000;

// "No pen" and "no brush" of the thread's own: Qt's shared ones would have every
// painting thread count references on one word of memory.
const QPen& semCaneta() {
  thread_local const QPen nada(QBrush(Qt::black), 1, Qt::NoPen);
  return nada;
}
const QBrush& semPincel() {
  thread_local const QBrush nada = [] {
    QBrush b(Qt::black);
    b.setStyle(Qt::NoBrush);
    return b;
  }();
  return nada;
}

// Builds the line pen for a weight of `w` pixels. Flat caps matter for the dashes: any other cap
// would lengthen each dash and eat into the gaps.
QPen caneta(const Camada& c, double w) {
  QPen pen(c.cor);
  // Width 0 is Qt's cosmetic pen, which stays one pixel wide under any painter transform.
  pen.setWidthF(w < 1 ? 0.0 : w);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  // Qt measures dash patterns in pen widths and takes a cosmetic pen as 1 wide, hence the floor of
  // 1. The patterns below are built in pixels and divided by x at the end: with w = 4, a dash of 3
  // * 3.78 = 11.34 pixels is stored as 2.835.
  const double x = std::max(w, 1.0);
  // The dot grows with the pen so that it does not shrink to a sliver on wide lines: at w = 4 it
  // is 2.4 pixels, not 1.134.
  const double ponto = std::max(0.3 * kPxMmTraco, 0.6 * x);
  QVector<qreal> padrao;
  switch (c.traco) {
    case 0:
      pen.setStyle(Qt::NoPen);
      return pen;
    case 2:
      padrao = {3.0 * kPxMmTraco, 1.2 * kPxMmTraco};
      break;
    case 3:
      padrao = {ponto, kPxMmTraco};
      break;
    case 4:
      padrao = {3.0 * kPxMmTraco, 0.8 * kPxMmTraco, ponto, 0.8 * kPxMmTraco};
      break;
    case 5:
      padrao = {3.0 * kPxMmTraco, 0.7 * kPxMmTraco, ponto, 0.7 * kPxMmTraco, ponto,
                0.7 * kPxMmTraco};
      break;
    case 6:
      // A single length cannot form a dash and a gap, so a list that short is replaced by a fixed
      // pattern.
      if (c.tracoMm.size() < 2) {
        padrao = {5.0 * kPxMmTraco, 3.0 * kPxMmTraco};
      } else {
        padrao.reserve(c.tracoMm.size() + 1);
        // The floor of 0.3 pen widths keeps zero or negative entries from reaching Qt as empty
        // dashes or gaps.
        for (double e : c.tracoMm) padrao.append(std::max(kPxMmTraco * e, 0.3 * x));
        // Qt requires an even number of entries. Repeating the last one turns 3, 1, 2 into 3, 1,
        // 2, 2; the reserve above leaves room for it.
        if (padrao.size() % 2) padrao.append(padrao.last());
      }
      break;
    default:  // 1, and any unknown style, draws solid
      return pen;
  }
  for (qreal& v : padrao) v /= x;
  pen.setDashPattern(padrao);
  return pen;
}

// The pen of the line marks (all but Ponto and Arvore) of size `x`.
QPen canetaMarca(double x, Marca marca, const QColor& cor) {
  QPen pen(cor);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::BevelJoin);
  // The strokes thin out with the mark: a mark of 24 gets a cross pen 2 wide, and the floor of 0.8
  // keeps small marks visible.
  pen.setWidthF((marca == Brejo || marca == Pasto) ? std::max(x / 14, 0.8) : std::max(x / 12, 0.8));
  return pen;
}

// The trunk has a fixed colour and takes only its alpha from the layer, so it fades together with
// the crown.
QBrush brushTronco(const QColor& cor) {
  QColor tronco(0x5d, 0x40, 0x37);
  tronco.setAlpha(cor.alpha());
  return QBrush(tronco);
}

// A mark of size `x` centred on `c`: `cheio` fills the dots and crowns, `tronco` the
// trunks, `caneta` strokes the line marks.
void desenharMarca(QPainter& p, const QPointF& c, double x, Marca marca, const QBrush& cheio,
                   const QBrush& tronco, const QPen& caneta) {
  // d is half the mark's size, and positive offsets point down, as y grows downwards. The tree
  // runs from -d at the tip of the crown to 0.9 * d at the foot of the trunk, so it stays within
  // its size.
  const double d = x / 2, f = 0.4 * d;
  auto pt = [&](double dx, double dy) { return QPointF(c.x() + dx, c.y() + dy); };
  if (marca == Ponto || marca == Arvore) {
    p.setPen(semCaneta());
    p.setBrush(cheio);
    if (marca == Ponto) {
      p.drawEllipse(c, 0.55 * d, 0.55 * d);
    } else {
      const QPointF copa[3] = {pt(0, -d), pt(0.75 * d, 0.35 * d), pt(-0.75 * d, 0.35 * d)};
      p.drawPolygon(copa, 3);
      p.setBrush(tronco);
      p.drawRect(QRectF(c.x() - 0.12 * d, c.y() + 0.35 * d, 0.24 * d, 0.55 * d));
    }
    // Both ways out of this function leave the painter without a brush but with the mark's pen, so
    // a caller that goes on drawing must set its own pen again.
    p.setBrush(semPincel());
    return;
  }
  p.setPen(caneta);
  p.setBrush(semPincel());
  switch (marca) {
    case Brejo: {
      const QLineF l[4] = {{pt(-d, f), pt(d, f)},
                           {pt(0, -0.5 * d), pt(0, f)},
                           {pt(-0.45 * d, -0.25 * d), pt(-0.25 * d, f)},
                           {pt(0.45 * d, -0.25 * d), pt(0.25 * d, f)}};
      p.drawLines(l, 4);
      break;
    }
    case Pasto: {
      const QPointF a[3] = {pt(-d, f), pt(-0.6 * d, -f), pt(-0.2 * d, f)};
      const QPointF b[3] = {pt(0.2 * d, f), pt(0.6 * d, -f), pt(d, f)};
      p.drawPolyline(a, 3);
      p.drawPolyline(b, 3);
      break;
    }
    case Cruz: {
      const QLineF l[2] = {{pt(-d, -d), pt(d, d)}, {pt(d, -d), pt(-d, d)}};
      p.drawLines(l, 2);
      break;
    }
    default: {  // CruzMais
      const QLineF l[2] = {{pt(-d, 0), pt(d, 0)}, {pt(0, -d), pt(0, d)}};
      p.drawLines(l, 2);
      break;
    }
  }
}

// Walks a polyline at a fixed step; the action gets the point, the unit tangent T,
// the unit normal N to the left of travel (device coordinates) and the call index.
// One pass over the vertices, so long lines stay linear.
template <class Acao>
void aoLongo(const QPolygonF& linha, double passo, double inicio, Acao acao) {
  // A segment with its start, its vector, its length and, in `fim`, the distance from the start of
  // the line to its end.
  struct Seg {
    QPointF a;
    double dx, dy, len, fim;
  };
  QVector<Seg> segs;
  segs.reserve(linha.size());
  double total = 0;
  for (int i = 1; i < linha.size(); ++i) {
    const double dx = linha[i].x() - linha[i - 1].x(), dy = linha[i].y() - linha[i - 1].y();
    const double len = std::hypot(dx, dy);
    // Repeated vertices have no direction and would cause a division by zero below. The negated
    // test also drops NaN lengths.
    if (!(len > 0) || !std::isfinite(len)) continue;
    total += len;
    segs.append({linha[i - 1], dx, dy, len, total});
  }
  // The comparisons are negated so that NaN ends the walk too. Steps under one pixel are refused.
  if (!(total > 0) || !(passo >= 1) || !(inicio <= total)) return;
  int s = 0;
  for (int k = 0; k < kMaxDecoracoes; ++k) {
    // The distance is computed from k rather than summed up, so rounding errors do not build up.
    // On a line of 100 with a step of 30 and a start of 15 the action runs at 15, 45 and 75. As
    // the distance only grows, s need not go back.
    const double dist = inicio + k * passo;
    if (dist > total) break;
    while (s + 1 < segs.size() && segs[s].fim < dist) ++s;
    const Seg& g = segs[s];
    // The clamp absorbs rounding at the ends of a segment, so a point cannot land beyond its
    // vertices.
    const double t = std::clamp((dist - (g.fim - g.len)) / g.len, 0.0, 1.0);
    const QPointF ponto(g.a.x() + g.dx * t, g.a.y() + g.dy * t);
    const QPointF T(g.dx / g.len, g.dy / g.len);
    // Travelling right, T is (1, 0) and N is (0, -1), which points up on a device whose y grows
    // downwards.
    const QPointF N(T.y(), -T.x());
    acao(ponto, T, N, k);
  }
}

// Same orientation as N in aoLongo(). Coincident points give a zero vector, which adds nothing
// when the normals of two edges are summed.
QPointF normalSeg(const QPointF& p, const QPointF& q) {
  const double dx = q.x() - p.x(), dy = q.y() - p.y();
  const double l = std::hypot(dx, dy);
  if (l <= 1e-9) return QPointF(0, 0);
  return QPointF(dy / l, -dx / l);
}

// Shifts each vertex along the bisector of its two edge normals; a positive `o` moves to the left
// of travel. A closed line must come without its repeated last vertex, since the modulo indices
// already join the end to the start.
QPolygonF linhaDeslocada(const QPolygonF& v, double o, bool fechado) {
  const int n = v.size();
  QPolygonF r;
  if (n < 2) return r;
  r.reserve(n);
  for (int i = 0; i < n; ++i) {
    QPointF nIn, nOut;
    if (fechado) {
      nIn = normalSeg(v[(i - 1 + n) % n], v[i]);
      nOut = normalSeg(v[i], v[(i + 1) % n]);
    } else if (i == 0) {
      nIn = nOut = normalSeg(v[0], v[1]);
    } else if (i == n - 1) {
      nIn = nOut = normalSeg(v[n - 2], v[n - 1]);
    } else {
      nIn = normalSeg(v[i - 1], v[i]);
      nOut = normalSeg(v[i], v[i + 1]);
    }
    const QPointF s = nIn + nOut;
    const double ls = std::hypot(s.x(), s.y());
    // At a full reversal the two normals cancel and there is no bisector, so the incoming edge
    // alone decides.
    if (ls < 1e-9) {
      r.append(v[i] + o * nIn);
    } else {
      const QPointF m = s / ls;
      // c is the cosine of half the turn, and dividing by it keeps both shifted edges at distance
      // o: a right-angle turn has c = 0.707 and moves the vertex by 1.414 * o. The floor of 0.25
      // stops sharp corners at four times the offset, a limit alcance() relies on.
      const double c = std::max(QPointF::dotProduct(m, nIn), 0.25);
      r.append(v[i] + (o / c) * m);
    }
  }
  return r;
}

// The part of the logical plane that can reach the device, so that grids of marks
// skip cells the clip would hide anyway.
QRectF areaVisivel(QPainter& p, const QRectF& limite) {
  // The result can only shrink from `limite`. The device rectangle is mapped back through the
  // inverse transform, and under rotation mapRect() gives the enclosing box, which errs on the
  // large side. If the transform has no inverse, that step is skipped.
  QRectF r = limite;
  if (QPaintDevice* dev = p.device()) {
    bool ok = false;
    const QTransform inv = p.deviceTransform().inverted(&ok);
    if (ok) r &= inv.mapRect(QRectF(0, 0, dev->width(), dev->height()));
  }
  if (p.hasClipping()) r &= p.clipBoundingRect();
  return r;
}

// Draws horizontal lines in a system centred on the box and turned by the angle. It leaves the
// painter moved, rotated and with another pen, so the caller has to wrap it in save() and
// restore().
void padraoLinhas(QPainter& p, const Receita::Passo& passo, const QRectF& br, double S, double R,
                  double desloc) {
  const Camada& c = passo.camada;
  p.translate(br.center());
  // QPainter turns clockwise for positive values; the minus makes the layer's angle count
  // counter-clockwise.
  p.rotate(-c.angulo);
  p.setPen(passo.caneta);
  p.setBrush(semPincel());
  // Whole steps of shift change nothing, so only the remainder is kept; the extra step inside R
  // covers it at both ends. With R = 25, S = 10 and a shift of 3, v0 is -20 + 3 = -17 and the
  // lines lie at -17, -7, 3, 13 and 23.
  const double k = std::fmod(desloc, S);
  const double v0 = -R - std::fmod(-R, S) + k;
  QVector<QLineF> linhas;
  linhas.reserve(static_cast<int>(2 * R / S) + 2);
  for (int i = 0;; ++i) {
    const double v = v0 + i * S;
    if (!(v <= R)) break;
    linhas.append(QLineF(-R, v, R, v));
  }
  p.drawLines(linhas);
}

void padraoSimbolos(QPainter& p, const Receita::Passo& passo, const QRectF& br, double S,
                    double desloc) {
  const Camada& c = passo.camada;
  const double tamanho = passo.marca;
  // Too dense a grid is skipped as a whole. The negated test also stops NaN sizes, for which the
  // loops below would have no sound bounds.
  if (!((br.width() / S) * (br.height() / S) < kMaxCelulas)) return;
  const double top = br.top(), left = br.left();
  // Rows and columns start from multiples of S in the painter's coordinates, not from the corner
  // of the box, so neighbouring polygons share one grid: a top of 23 with a step of 10 starts at
  // 20.
  const double y0 = top - std::fmod(top, S) + desloc;
  const double x0 = left - std::fmod(left, S);
  const double yFim = top + br.height() + S, xFim = left + br.width() + S;
  // A mark (with its pen) never reaches farther than its size from its centre.
  const double margem = tamanho + 2;
  const QRectF vis = areaVisivel(p, br.adjusted(-margem, -margem, margem, margem));
  if (vis.isEmpty()) return;
  // Jumps to the first row that can reach the visible area, but still counts rows from y0.
  // Otherwise the parity used below would depend on what is visible and the staggering would flip
  // while panning. With y0 = 20, S = 10, a margin of 4 and a visible top of 105 it starts at row
  // 8.
  const int rIni = std::max(0, static_cast<int>(std::floor((vis.top() - margem - y0) / S)));
  for (int r = rIni;; ++r) {
    const double y = y0 + r * S;
    if (!(y <= yFim) || y - margem > vis.bottom()) break;
    // Odd rows move half a step sideways, which staggers the marks.
    const double xr = x0 + ((r % 2) ? S / 2 : 0);
    const int cIni = std::max(0, static_cast<int>(std::floor((vis.left() - margem - xr) / S)));
    for (int k = cIni;; ++k) {
      const double x = xr + k * S;
      if (!(x <= xFim) || x - margem > vis.right()) break;
      desenharMarca(p, QPointF(x, y), tamanho, c.marca, passo.cheio, passo.tronco,
                    passo.canetaMarca);
    }
  }
}

// Paints only the marks or the derived lines, not the line itself; a stroke underneath needs a
// Simples layer of its own. `vertices` is the shape as given, used for the double line, while
// `caminho` includes the closing edge and is what the marks walk along.
void decoracao(QPainter& p, const QPolygonF& vertices, const QPolygonF& caminho,
               const Receita::Passo& camada, bool fechado, double pxMm, double pxM) {
  const Camada& c = camada.camada;
  const double escala = c.espacamentoMetros ? pxM : pxMm;
  // The floors keep marks apart and visible at small scales: at least 4 pixels between them and a
  // half size h of at least 1.5.
  const double passo = std::max(c.espacamento * escala, 4.0);
  const double h = std::max(c.tamanho * pxMm, 3.0) / 2;
  p.setBrush(semPincel());
  if (c.linha == Dupla) {
    QPolygonF v = vertices;
    // linhaDeslocada() closes the ring itself; a repeated vertex would add an edge of zero length
    // and spoil the corner there.
    if (fechado && v.size() > 1 && v.first() == v.last()) v.removeLast();
    p.setPen(camada.caneta);
    // Taken from the raw spacing and not from `passo`, so the two lines may come closer than 4
    // pixels. Each moves by half, which leaves them one full spacing apart.
    const double d = c.espacamento * escala / 2;
    for (double o : {d, -d}) {
      const QPolygonF l = linhaDeslocada(v, o, fechado);
      if (l.size() < 2) continue;
      if (fechado)
        p.drawPolygon(l);
      else
        p.drawPolyline(l);
    }
    return;
  }
  if (c.linha == ZigueZague) {
    QPolygonF pts;
    // Points every half step fall alternately on either side, so one full wave spans `passo`. They
    // are collected first and stroked as one polyline, which lets joins and dashes run through the
    // corners.
    aoLongo(caminho, passo / 2, 0, [&](const QPointF& pt, const QPointF&, const QPointF& N, int i) {
      pts.append(pt + ((i % 2) ? h : -h) * N);
    });
    p.setPen(camada.caneta);
    p.drawPolyline(pts);
    return;
  }
  const QPen& pen = camada.canetaDecoracao;
  p.setPen(pen);
  const QBrush& cheio = camada.cheio;
  // Clears the brush after each filled shape, because the outlined marks, such as Circulos and
  // Semicirculos, count on having none.
  auto preenchido = [&](const QPointF* pts, int n, const QBrush& b) {
    p.setBrush(b);
    p.drawPolygon(pts, n);
    p.setBrush(semPincel());
  };
  // Starting half a step in keeps marks off the start of the line: a length of 100 with a step of
  // 20 has them at 10, 30, 50, 70 and 90.
  aoLongo(caminho, passo, passo / 2,
          [&](const QPointF& pt, const QPointF& T, const QPointF& N, int i) {
            switch (c.linha) {
              case Cerca:
                desenharMarca(p, pt, 2 * h, Cruz, cheio, camada.tronco, camada.canetaMarca);
                // desenharMarca() leaves its own pen in the painter.
                p.setPen(pen);
                break;
              case Talude: {
                // Short and long ticks alternate, on the left of travel only, so the order of the
                // vertices decides which side they point to.
                const double l = (i % 2) ? 2 * h : h;
                p.drawLine(pt, pt + l * N);
                break;
              }
              case Transmissao: {
                // Built from the coordinate axes instead of T and N, so the triangle stays upright
                // whatever the direction of the line.
                const QPointF t[3] = {
                    {pt.x(), pt.y() - h}, {pt.x() + h, pt.y() + h}, {pt.x() - h, pt.y() + h}};
                preenchido(t, 3, camada.branco);
                break;
              }
              case Ferrovia:
                p.drawLine(pt - h * N, pt + h * N);
                break;
              case Muro: {
                const double a = 0.6 * h;
                const QPointF q[4] = {pt - a * T - a * N, pt + a * T - a * N, pt + a * T + a * N,
                                      pt - a * T + a * N};
                preenchido(q, 4, cheio);
                break;
              }
              case Setas: {
                const QPointF t[3] = {pt + h * T, pt - 0.6 * h * T + 0.6 * h * N,
                                      pt - 0.6 * h * T - 0.6 * h * N};
                preenchido(t, 3, cheio);
                break;
              }
              case Dentes: {
                const QPointF t[3] = {pt - 0.6 * h * T, pt + 0.6 * h * T, pt + 1.2 * h * N};
                preenchido(t, 3, cheio);
                break;
              }
              case Circulos:
                p.drawEllipse(pt, 0.6 * h, 0.6 * h);
                break;
              case Semicirculos: {
                // Half a step is the most a radius can be before neighbouring arcs overlap: with a
                // step of 10 and h = 8 it is 5, and the arcs just touch.
                const double rho = std::min(passo / 2, h);
                QPointF q[13];
                for (int k = 0; k <= 12; ++k) {
                  // Thirteen points 15 degrees apart run from behind the centre, over the left
                  // side at k = 6, to the point ahead of it.
                  const double th = k * M_PI / 12;
                  q[k] = pt - rho * std::cos(th) * T + rho * std::sin(th) * N;
                }
                p.drawPolyline(q, 13);
                break;
              }
              case PontosCheios:
                p.setBrush(cheio);
                p.drawEllipse(pt, h / 2, h / 2);
                p.setBrush(semPincel());
                break;
              case TracosDuplos: {
                const QPointF c1 = pt - 0.25 * h * T, c2 = pt + 0.25 * h * T;
                const QLineF l[2] = {{c1 - h * N, c1 + h * N}, {c2 - h * N, c2 + h * N}};
                p.drawLines(l, 2);
                break;
              }
              default:
                break;
            }
          });
}

}  // namespace

// Turns the layers into ready pens and brushes so that many shapes can be painted without building
// them again. The result is tied to the scales and the background given here and must be rebuilt
// when they change. Hidden layers are left out, so positions in `passos` need not match those in
// `camadas`.
Receita receita(const Simbolo& simbolo, double pxPorMm, double pxPorMetro, bool fundoEscuro) {
  Receita r;
  r.pxPorMm = pxPorMm;
  r.pxPorMetro = pxPorMetro;
  r.passos.reserve(std::size_t(simbolo.camadas.size()));
  for (const Camada& k : simbolo.camadas) {
    if (!k.visivel) continue;
    Receita::Passo ps;
    ps.camada = k;
    Camada& c = ps.camada;
    // On a dark background, dark and nearly grey colours of all but plain fills turn light,
    // keeping their alpha. Black is replaced; a dark red (100, 0, 0) has full saturation and
    // stays. The change is made on the step's copy, before the pens and brushes are derived from
    // it.
    if (fundoEscuro && c.tipo != Preenchimento && c.cor.lightness() < 90 &&
        c.cor.hslSaturation() < 70) {
      const int a = c.cor.alpha();
      c.cor = QColor(215, 220, 226, a);
    }
    ps.opacidade = std::clamp(c.opacidade, 0.0, 1.0);
    // A weight in metres grows with the map scale, one in millimetres keeps its size on the
    // output.
    ps.largura = c.espessura * (c.espessuraMetros ? pxPorMetro : pxPorMm);
    ps.caneta = caneta(c, ps.largura);
    ps.cheio = QBrush(c.cor);
    ps.tronco = brushTronco(c.cor);
    ps.branco = QBrush(Qt::white);
    QPen decoracao(c.cor);
    decoracao.setWidthF(ps.largura < 1 ? 0.0 : ps.largura);
    decoracao.setCapStyle(Qt::FlatCap);
    decoracao.setJoinStyle(Qt::BevelJoin);
    ps.canetaDecoracao = decoracao;
    if (c.tipo == PadraoSimbolos) {
      ps.marca = std::max(c.tamanho * pxPorMm, 2.0);
      ps.canetaMarca = canetaMarca(ps.marca, c.marca, c.cor);
    } else {
      // The crosses of a fence, as big as its decorations.
      ps.canetaMarca = canetaMarca(std::max(c.tamanho * pxPorMm, 3.0), Cruz, c.cor);
    }
    r.passos.push_back(ps);
  }
  return r;
}

// Builds the recipe anew on each call; for many shapes with one symbol, call receita() once and
// use the overload below.
void desenhar(QPainter& p, const QPolygonF& vertices, const Simbolo& simbolo, bool fechado,
              double pxPorMm, double pxPorMetro, bool fundoEscuro) {
  if (vertices.size() < 2) return;
  desenhar(p, vertices, receita(simbolo, pxPorMm, pxPorMetro, fundoEscuro), fechado);
}

void desenhar(QPainter& p, const QPolygonF& vertices, const Receita& receita, bool fechado) {
  if (vertices.size() < 2) return;
  const double pxPorMm = receita.pxPorMm, pxPorMetro = receita.pxPorMetro;
  QPainterPath caminho;
  caminho.moveTo(vertices.first());
  for (int i = 1; i < vertices.size(); ++i) caminho.lineTo(vertices[i]);
  if (fechado) caminho.closeSubpath();
  const QRectF br = caminho.boundingRect();
  // The walk of the decorations follows the path as drawn, closing edge included.
  QPolygonF percurso = vertices;
  if (fechado && !(vertices.last() == vertices.first())) percurso.append(vertices.first());

  // The caller's pen, brush and opacity come back at the end; the rest is left as found.
  const QPen pen0 = p.pen();
  const QBrush brush0 = p.brush();
  const double o0 = p.opacity();
  for (const Receita::Passo& passo : receita.passos) {
    const Camada& c = passo.camada;
    // Multiplied by the opacity found in the painter, so a layer at 0.5 under a caller's 0.5 is
    // painted at 0.25. Layers are painted in list order, later ones on top.
    p.setOpacity(passo.opacidade * o0);
    switch (c.tipo) {
      case Preenchimento:
        if (!fechado) break;
        p.setPen(semCaneta());
        p.setBrush(passo.cheio);
        p.drawPath(caminho);
        break;
      case PadraoLinhas:
      case PadraoSimbolos: {
        if (!fechado) break;
        const double S =
            std::max(c.espacamento * (c.espacamentoMetros ? pxPorMetro : pxPorMm), 2.0);
        // Half the diagonal covers the box at any angle, and one more step makes room for the
        // shift of the lines. A box of 300 by 400 with a step of 10 gives 250 + 10 = 260.
        const double R = std::hypot(br.width(), br.height()) / 2 + S;
        if (!(R / S <= kMaxLinhasPorRaio)) break;
        const double desloc = c.deslocamento * pxPorMm;
        p.save();
        // Intersecting keeps the clip the caller has set; replacing it would let the pattern spill
        // outside. The restore() below undoes the clip together with the changes made by the
        // pattern functions.
        p.setClipPath(caminho, Qt::IntersectClip);
        if (c.tipo == PadraoLinhas)
          padraoLinhas(p, passo, br, S, R, desloc);
        else
          padraoSimbolos(p, passo, br, S, desloc);
        p.restore();
        break;
      }
      case Contorno:
        p.setBrush(semPincel());
        if (c.linha == Simples) {
          p.setPen(passo.caneta);
          p.drawPath(caminho);
        } else {
          decoracao(p, vertices, percurso, passo, fechado, pxPorMm, pxPorMetro);
        }
        break;
    }
  }
  p.setOpacity(o0);
  p.setPen(pen0);
  p.setBrush(brush0);
}

// Tells how many pixels the outlines may reach beyond the geometry. Fills and patterns stay inside
// the shape and do not count. When a mark in decoracao() grows, the bound here must follow.
double alcance(const Simbolo& simbolo, double pxPorMm, double pxPorMetro) {
  // Antialiasing and rounding of the rasterizer.
  constexpr double kBorda = 2;
  double r = 0;
  for (const Camada& c : simbolo.camadas) {
    if (!c.visivel || c.tipo != Contorno) continue;
    const double largura = std::fabs(c.espessura * (c.espessuraMetros ? pxPorMetro : pxPorMm));
    const double pena = std::max(largura, 1.0);
    double k = pena / 2;
    if (c.linha == Dupla) {
      // The offset line turns its corners at up to four times the offset.
      k += 4 * std::fabs(c.espacamento * (c.espacamentoMetros ? pxPorMetro : pxPorMm)) / 2;
    } else if (c.linha != Simples) {
      // Marks reach 1.2 times their half size along the normal; their own pens are
      // at most a sixth of their size, or the layer's weight.
      const double h = std::max(std::fabs(c.tamanho) * pxPorMm, 3.0) / 2;
      // The factor 2 matches the long ticks of Talude, which run 2 * h along the normal. A size of
      // 2 mm at 3.78 pixels per mm with a one-pixel pen gives 7.56 + 1 + 1 = 9.56, and 11.56 with
      // the border.
      k = 2 * h + pena + 1;
    }
    // Layers lie on the same geometry, so the widest one decides and they are not added up.
    r = std::max(r, k);
  }
  r += kBorda;
  return std::isfinite(r) ? r : INFINITY;
}

QImage previa(const Simbolo& simbolo, const QSize& tamanho, bool poligono, const QColor& fundo) {
  QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
  // An empty or invalid size gives a null image, which cannot be painted on and is returned as it
  // is.
  if (img.isNull()) return img;
  QColor bg = fundo;
  // Light outlines would vanish on an opaque white background, so line previews swap it for a
  // darker one; other backgrounds are kept.
  if (!poligono && fundo.isValid() && fundo.rgba() == 0xffffffffu) {
    for (const Camada& c : simbolo.camadas)
      if (c.tipo == Contorno && c.cor.lightness() > 190) {
        bg = QColor(0x3f, 0x5a, 0x3a);
        break;
      }
  }
  img.fill(bg);
  const double W = tamanho.width(), H = tamanho.height();
  QPolygonF forma;
  double pxMm = kPxMmTraco;
  if (poligono) {
    forma << QPointF(0.08 * W, 0.22 * H) << QPointF(0.48 * W, 0.08 * H)
          << QPointF(0.90 * W, 0.30 * H) << QPointF(0.93 * W, 0.85 * H)
          << QPointF(0.42 * W, 0.93 * H) << QPointF(0.12 * W, 0.74 * H)
          << QPointF(0.08 * W, 0.22 * H);
  } else {
    // Twenty-five points trace one full sine wave, from 6% to 94% of the width.
    for (int i = 0; i <= 24; ++i)
      forma << QPointF(0.06 * W + i * 0.88 * W / 24,
                       0.55 * H - std::sin(2 * M_PI * i / 24) * 0.18 * H);
    double wMax = 0;
    for (const Camada& c : simbolo.camadas)
      if (c.tipo == Contorno && !c.espessuraMetros) wMax = std::max(wMax, c.espessura);
    // Scales all millimetre sizes down together, so the widest pen fills at most 60% of the height
    // and the proportions hold: with H = 40 and a 10 mm pen, 37.8 exceeds 24 and the scale becomes
    // 2.4.
    if (wMax * kPxMmTraco > 0.6 * H) pxMm = 0.6 * H / wMax;
  }
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // There is no map scale in a preview, so one metre is drawn as large as one unscaled millimetre.
  desenhar(p, forma, simbolo, poligono, pxMm, kPxMmTraco, false);
  // The painter has to let go of the image before it is handed back.
  p.end();
  return img;
}

}  // namespace Simbologia
