// The map's fast painter: the pixels of the straightforward one (MapaDuduridezPintura.cpp)
// at a cost that follows what the frame shows. Stands and plots outside the painted
// rectangle are skipped by their kept boxes, the vertices of the rest dropped where the
// outline moves by less than a tenth of a pixel without them, the labels looked up as kept pictures
// (the missing ones made on several threads), and the frame cut in bands painted on several
// threads, each band every item that reaches it in the straightforward order. Small fills and solid
// outlines are blended straight into the band's rows (canvas/StrokeRaster.h).
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/HaloLabels.h"
#include "canvas/SceneBands.h"
#include "canvas/StrokeRaster.h"
#include "forest/MapaDuduridez.h"
#include "forest/MapaDuduridezEstilo.h"

using namespace MapaEstilo;

namespace {

// How far (pixels) a dropped vertex may lie from the line that replaces it.
constexpr double kDesvio = 0.1;
// Vertices a dropped run may hold at most, so that the work stays linear.
constexpr int kRunMax = 24;
// Below this many pixels to paint the threads cost more than they save.
constexpr int kPixelsEmParalelo = 100000;
// From this many labels in the view on, their pictures are blended straight into their
// rows (HaloLabels.h): a far view, where a few halo pixels off by up to a third of the
// range are lost among the labels; a closer view shows the painter's own.
constexpr int kMuitosRotulos = 48;

enum class Tipo : unsigned char { Area, Parcela, Rotulo };

struct Item {
  Tipo tipo = Tipo::Area;
  int indice = 0;  // into Quadro::areas, parcelas or rotulos
  double y0 = 0, y1 = 0;
};

// A stand or plot as this frame paints it: closed screen rings, fill and pen.
struct Forma {
  std::vector<QPolygonF> aneis;
  QColor preenchimento;       // invalid: not filled
  QRgb corPreenchimento = 0;  // the same, premultiplied
  int caneta = 0;             // into Quadro::canetas
  bool poligono = false;      // a plot: drawPolygon; a stand: drawPath of its rings
};

struct Rotulo {
  QPointF base;
  HaloLabels::Picture figura;
};

struct Quadro {
  std::vector<QPen> canetas;
  std::vector<QRgb> cores;    // premultiplied pen colours
  std::vector<bool> diretas;  // solid pens StrokeRaster strokes as the painter does
  std::vector<Forma> formas;
  std::vector<Rotulo> rotulos;
  std::vector<Item> itens;
};

// Whether the points strictly between a and b stay within kDesvio of the segment a-b.
bool dentroDoDesvio(const QPointF* pts, int a, int b) {
  const QPointF d = pts[b] - pts[a];
  const double len2 = d.x() * d.x() + d.y() * d.y();
  if (!(len2 > 0)) return false;
  const double lim = kDesvio * kDesvio * len2;
  for (int k = a + 1; k < b; ++k) {
    const QPointF e = pts[k] - pts[a];
    const double cr = e.x() * d.y() - e.y() * d.x();
    const double dt = e.x() * d.x() + e.y() * d.y();
    if (!(cr * cr <= lim) || dt < 0 || dt > len2) return false;
  }
  return true;
}

QPolygonF simplificado(const QPolygonF& t) {
  const int n = int(t.size());
  if (n <= 3) return t;
  QPolygonF out;
  out.reserve(n);
  const QPointF* pts = t.constData();
  int ancora = 0;
  out << pts[0];
  for (int i = 2; i < n; ++i)
    if (i - ancora > kRunMax || !dentroDoDesvio(pts, ancora, i)) {
      ancora = i - 1;
      out << pts[ancora];
    }
  out << pts[n - 1];
  return out;
}

int novaCaneta(Quadro& q, const QPen& pen) {
  for (std::size_t i = 0; i < q.canetas.size(); ++i)
    if (q.canetas[i] == pen) return int(i);
  q.canetas.push_back(pen);
  q.cores.push_back(qPremultiply(pen.color().rgba()));
  q.diretas.push_back(pen.style() == Qt::SolidLine && pen.capStyle() == Qt::SquareCap &&
                      pen.joinStyle() == Qt::BevelJoin && pen.widthF() > 0);
  return int(q.canetas.size() - 1);
}

// Paints one item of the frame through `p`, a painter clipped to `rows`.
void pintarItem(const Quadro& q, const Item& it, QPainter& p, const StrokeRaster::Rows& rows,
                StrokeRaster::Scratch& rascunho, QPainterPath& caminho) {
  if (it.tipo == Tipo::Rotulo) {
    const Rotulo& r = q.rotulos[std::size_t(it.indice)];
    HaloLabels::draw(p, r.base, r.figura);
    return;
  }
  const Forma& f = q.formas[std::size_t(it.indice)];
  const std::size_t c = std::size_t(f.caneta);
  // The fill under the outline, as the painter fills before it strokes.
  if (f.preenchimento.isValid()) {
    const QPointF* aneis[8];
    int tamanhos[8];
    const int n = int(std::min<std::size_t>(f.aneis.size(), 8));
    for (int k = 0; k < n; ++k) {
      aneis[k] = f.aneis[std::size_t(k)].constData();
      tamanhos[k] = int(f.aneis[std::size_t(k)].size());
    }
    const bool feito = f.aneis.size() <= 8 &&
                       StrokeRaster::fillPolygons(aneis, tamanhos, n, StrokeRaster::Rule::OddEven,
                                                  f.corPreenchimento, rows, rascunho);
    if (!feito) {
      p.setPen(Qt::NoPen);
      p.setBrush(f.preenchimento);
      if (f.aneis.size() == 1) {
        p.drawPolygon(f.aneis.front(), Qt::OddEvenFill);
      } else {
        caminho.clear();
        caminho.setFillRule(Qt::OddEvenFill);
        for (const QPolygonF& a : f.aneis) {
          caminho.addPolygon(a);
          caminho.closeSubpath();
        }
        p.drawPath(caminho);
      }
    }
  }
  std::vector<const QPolygonF*> restantes;
  for (const QPolygonF& a : f.aneis) {
    if (q.diretas[c] && StrokeRaster::stroke(a.constData(), int(a.size()), q.canetas[c].widthF(),
                                             q.cores[c], rows, rascunho))
      continue;
    restantes.push_back(&a);
  }
  if (restantes.empty()) return;
  p.setPen(q.canetas[c]);
  p.setBrush(Qt::NoBrush);
  if (f.poligono) {
    p.drawPolygon(*restantes.front(), Qt::OddEvenFill);
    return;
  }
  caminho.clear();
  caminho.setFillRule(Qt::OddEvenFill);
  for (const QPolygonF* a : restantes) {
    caminho.addPolygon(*a);
    caminho.closeSubpath();
  }
  p.drawPath(caminho);
}

}  // namespace

void MapaDuduridez::pintarMundoRapido(QPainter&, QImage& img, const QRect& recorte) {
  const int W = width(), H = height();
  const QFont negrito = fonteRotulos();
  const qreal dpr = img.devicePixelRatio();
  const double cx = W / 2.0, cy = H / 2.0, mx = centro.x(), my = centro.y(), s = escala;
  auto tx = [&](double x) { return cx + (x - mx) * s; };
  auto ty = [&](double y) { return cy - (y - my) * s; };
  // What may still change: the clip, widened by the widest pen's reach.
  const double lx0 = recorte.left() - 3, lx1 = recorte.right() + 4, ly0 = recorte.top() - 3,
               ly1 = recorte.bottom() + 4;
  auto fora = [&](double x0, double y0, double x1, double y1) {
    return !(x1 >= lx0 && x0 <= lx1 && y1 >= ly0 && y0 <= ly1);
  };
  // Labels whose base lies in the view, wherever the clip is: the same for every strip.
  int naVista = 0;
  auto contar = [&](const QPointF& b) {
    if (b.x() >= -200 && b.x() <= W + 200 && b.y() >= -40 && b.y() <= H + 40) ++naVista;
  };

  Quadro q;
  q.formas.reserve(areas.size() + parcelas.size());
  std::vector<HaloLabels::Request> pedidos;
  // The ring on screen, a vertex dropped where the line past it stays within kDesvio of
  // it: the outline moves by less than a tenth of a pixel, its cost falls with the
  // vertices a view packs into each pixel.
  auto anelDe = [&](const std::vector<QPointF>& pts) {
    QPolygonF t;
    t.reserve(qsizetype(pts.size()));
    for (const QPointF& v : pts) t << QPointF(tx(v.x()), ty(v.y()));
    return simplificado(t);
  };
  auto fechado = [](QPolygonF a) {
    if (!a.isEmpty() && a.first() != a.last()) a << a.first();
    return a;
  };

  const int alfa = fundo.isEmpty() ? 90 : 35;
  const int borda = novaCaneta(q, caneta(kBorda, 2)), selecao = novaCaneta(q, caneta(kSelecao, 3)),
            desligado = novaCaneta(q, caneta(kDesligado, 1.6, Qt::DashLine));
  // The stands that reach the clip in painting order; their rings made on the threads.
  std::vector<int> vistas;
  for (int passo = 0; passo < 2; ++passo)
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const bool sel = areas[i].nome == selecionada;
      if (sel != (passo == 1)) continue;
      const Caixa& k = caixasArea[i];
      if (!(k.x1 >= k.x0) || fora(tx(k.x0), ty(k.y1), tx(k.x1), ty(k.y0))) continue;
      vistas.push_back(int(i));
    }
  const int threads =
      recorte.width() * recorte.height() >= kPixelsEmParalelo ? SceneBands::threads() : 1;
  q.formas.resize(vistas.size());
  const QColor cheio(46, 125, 50, alfa);
  SceneBands::forSlices(
      vistas.size(), threads,
      [&](std::size_t b, std::size_t e) {
        for (std::size_t v = b; v < e; ++v) {
          const Area& a = areas[std::size_t(vistas[v])];
          Forma& f = q.formas[v];
          f.aneis.push_back(fechado(anelDe(a.anel)));
          for (const std::vector<QPointF>& r : a.outros) f.aneis.push_back(fechado(anelDe(r)));
          if (a.ligado) {
            f.preenchimento = cheio;
            f.corPreenchimento = qPremultiply(cheio.rgba());
          }
          f.caneta = !a.ligado ? desligado : a.nome == selecionada ? selecao : borda;
        }
      },
      128);
  for (std::size_t v = 0; v < vistas.size(); ++v) {
    const Caixa& k = caixasArea[std::size_t(vistas[v])];
    q.itens.push_back({Tipo::Area, int(v), ty(k.y1) - 3, ty(k.y0) + 3});
  }

  const int branca = novaCaneta(q, caneta(Qt::white, 1.5)),
            selParcela = novaCaneta(q, caneta(kSelecao, 2.6));
  const std::vector<char> comRotulo = rotulosDasParcelas();
  for (std::size_t i = 0; i < parcelas.size(); ++i) {
    const Ponto& pt = parcelas[i];
    const bool sel = pt.nome == selecionada;
    const Caixa& k = caixasParcela[i];
    const QPointF c(tx(pt.centro.x()), ty(pt.centro.y()));
    // The outline's screen box, exactly as the straightforward painter measures it.
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    if (k.x1 >= k.x0) {
      bx0 = tx(k.x0);
      bx1 = tx(k.x1);
      by0 = ty(k.y1);
      by1 = ty(k.y0);
    }
    const bool quadrado = QRectF(bx0, by0, bx1 - bx0, by1 - by0).width() < 7;
    if (quadrado) {
      bx0 = c.x() - 4;
      by0 = c.y() - 4;
      bx1 = bx0 + 8;
      by1 = by0 + 8;
    }
    const HaloLabels::Request pedido{negrito, sel ? kSelecao : QColor(Qt::white), dpr, pt.nome};
    if (!fora(bx0, by0, bx1, by1)) {
      Forma f;
      f.poligono = true;
      f.aneis.push_back(quadrado ? QPolygonF(QRectF(c.x() - 4, c.y() - 4, 8, 8))
                                 : fechado(anelDe(pt.contorno)));
      f.preenchimento = pt.medida ? QColor(124, 197, 118, 170) : QColor(255, 112, 67, 90);
      f.corPreenchimento = qPremultiply(f.preenchimento.rgba());
      f.caneta = sel ? selParcela : branca;
      q.itens.push_back({Tipo::Parcela, int(q.formas.size()), by0 - 3, by1 + 3});
      q.formas.push_back(std::move(f));
    }
    if (!comRotulo[i]) continue;
    // Placed once the picture, and so the text's size, is known.
    Rotulo r;
    r.base = QPointF(c.x(), c.y() - 10 - (by1 - by0) / 2);
    contar(r.base);
    q.itens.push_back({Tipo::Rotulo, int(q.rotulos.size()), 0, 0});
    q.rotulos.push_back(r);
    pedidos.push_back(pedido);
  }
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const Area& a = areas[i];
    if (a.anel.size() < 3) continue;
    const Caixa& k = caixasAnel[i];
    const QRectF caixa(tx(k.x0), ty(k.y1), tx(k.x1) - tx(k.x0), ty(k.y0) - ty(k.y1));
    if (caixa.width() < 40) continue;
    contar(QPointF(caixa.x() + caixa.width() / 2, caixa.y() + std::min(caixa.height() / 2, 26.0)));
    // Centred on the box, within its top 26 px plus a line: skipped when far off.
    if (fora(caixa.x() - 2000, caixa.y() - 200, caixa.right() + 2000, caixa.y() + 200)) continue;
    Rotulo r;
    r.base = QPointF(caixa.x() + caixa.width() / 2, caixa.y() + std::min(caixa.height() / 2, 26.0));
    q.itens.push_back({Tipo::Rotulo, int(q.rotulos.size()), 0, 0});
    q.rotulos.push_back(r);
    pedidos.push_back({negrito, corRotuloArea(a), dpr, textoArea(a)});
  }

  // Plot labels far off the clip are not asked for: a cold frame of a close view makes
  // only the pictures it shows.
  std::vector<HaloLabels::Request> vistos;
  std::vector<int> qual(pedidos.size(), -1);
  for (std::size_t i = 0; i < pedidos.size(); ++i) {
    const QPointF& b = q.rotulos[i].base;
    if (fora(b.x() - 2000, b.y() - 200, b.x() + 2000, b.y() + 200)) continue;
    qual[i] = int(vistos.size());
    vistos.push_back(pedidos[i]);
  }
  const std::vector<HaloLabels::Picture> figuras =
      HaloLabels::pictures(vistos, threads, naVista >= kMuitosRotulos);
  for (std::size_t i = 0; i < q.rotulos.size(); ++i) {
    if (qual[i] < 0) continue;
    Rotulo& r = q.rotulos[i];
    r.figura = figuras[std::size_t(qual[i])];
    const QRectF tr = r.figura.metrics;
    r.base = QPointF(r.base.x() - tr.width() / 2, r.base.y() + tr.height() / 4);
  }
  // Label items get their rows now; the unasked ones and those off the clip go.
  std::vector<Item> itens;
  itens.reserve(q.itens.size());
  for (Item it : q.itens) {
    if (it.tipo == Tipo::Rotulo) {
      const Rotulo& r = q.rotulos[std::size_t(it.indice)];
      if (r.figura.isNull()) continue;
      const QPointF canto = r.base - r.figura.origin;
      const double w = r.figura.image.width() / dpr, h = r.figura.image.height() / dpr;
      if (fora(canto.x() - 1, canto.y() - 1, canto.x() + w + 1, canto.y() + h + 1)) continue;
      it.y0 = canto.y() - 1;
      it.y1 = canto.y() + h + 1;
    }
    itens.push_back(it);
  }
  q.itens.swap(itens);

  // The background image's place, as the straightforward painter computes it.
  const bool comImagem = !fundo.isEmpty() && !imagem.isNull();
  QRectF alvo;
  if (comImagem)
    alvo = QRectF(paraTela(imagemRect.topLeft() + QPointF(0, imagemRect.height())),
                  paraTela(QPointF(imagemRect.right(), imagemRect.top())))
               .normalized();

  const int Hi = img.height();
  // A band a thread: each band strokes every item reaching it, so fewer bands do less
  // work twice; the items are spread evenly enough over a map's rows.
  const int bandas = threads > 1 ? std::min(threads, std::max(1, Hi / 16)) : 1;
  std::vector<std::vector<int>> porBanda(static_cast<std::size_t>(bandas));
  for (std::size_t i = 0; i < q.itens.size(); ++i) {
    int b0 = 0, b1 = 0;
    if (SceneBands::bandsReached(Hi, bandas, q.itens[i].y0, q.itens[i].y1, &b0, &b1))
      for (int b = b0; b <= b1; ++b) porBanda[std::size_t(b)].push_back(int(i));
  }
  const int bpl = int(img.bytesPerLine());
  uchar* bits = const_cast<uchar*>(img.constBits());
  SceneBands::paint(img, bandas, threads, [&](QPainter& bp, int b, int y0, int y1) {
    y0 = std::max(y0, recorte.top());
    y1 = std::min(y1, recorte.bottom() + 1);
    if (y1 <= y0) return;
    bp.setClipRect(recorte, Qt::IntersectClip);
    bp.fillRect(QRect(recorte.left(), y0, recorte.width(), y1 - y0), kFundo);
    if (comImagem) {
      bp.setOpacity(opacidade);
      bp.drawImage(alvo, imagem, QRectF(imagem.rect()));
      bp.setOpacity(1.0);
    }
    StrokeRaster::Rows rows;
    rows.bits = bits + qsizetype(y0) * bpl;
    rows.bytesPerLine = bpl;
    rows.width = recorte.right() + 1;
    rows.x0 = recorte.left();
    rows.y0 = y0;
    rows.y1 = y1;
    StrokeRaster::Scratch rascunho;
    QPainterPath caminho;
    for (int i : porBanda[std::size_t(b)])
      pintarItem(q, q.itens[std::size_t(i)], bp, rows, rascunho, caminho);
  });
}
