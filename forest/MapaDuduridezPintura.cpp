// The map's frame: the world (ground, background image, stands, plots and their labels)
// kept between frames, the hint, footer and scale bar painted over it every frame. The
// world has two painters: the straightforward one, every item through QPainter, and the
// fast one, which paints only what reaches the frame, cut in bands on several threads,
// with the small outlines stroked straight into the rows.
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/HaloLabels.h"
#include "canvas/SceneBands.h"
#include "canvas/StrokeRaster.h"
#include "canvas/ViewFrameCache.h"
#include "forest/FonteRelativa.h"
#include "forest/MapaDuduridez.h"
#include "forest/MapaDuduridezEstilo.h"
#include "forest/RelatorioNum.h"

using namespace MapaEstilo;

// Both painters measure and draw labels with this font, so their text boxes agree.
QFont MapaDuduridez::fonteRotulos() const {
  QFont negrito = font();
  negrito.setWeight(QFont::Bold);
  negrito = Lumbrasi::fonteRelativa(negrito, 0.5);
  return negrito;
}

void MapaDuduridez::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const qreal dpr = devicePixelRatioF();
  const QSize px = (QSizeF(size()) * dpr).toSize();
  // The frame is kept in device pixels: a widget of 800 x 600 at ratio 1.5 needs 1200 x 900. A
  // change of size or ratio replaces it.
  if (quadro.size() != px || quadro.devicePixelRatio() != dpr) {
    quadro = QImage(px, QImage::Format_ARGB32_Premultiplied);
    quadro.setDevicePixelRatio(dpr);
  }
  if (pintor == Pintor::Referencia || quadro.isNull()) {
    // Every frame whole, straight on the widget (also when there is no memory for a frame).
    pintarMundo(p);
    pintarSobreposicoes(p);
    return;
  }
  // The kept world contains label text, so a new font makes it stale even when the view has not
  // moved.
  const QString chave = font().key();
  if (chave != fonteQuadro) {
    cache->invalidate();
    fonteQuadro = chave;
  }
  ViewFrameCache::View v;
  v.cx = width() / 2.0;
  v.cy = height() / 2.0;
  // Where the map's origin falls, in pixels from the widget's centre. Map y grows upwards and
  // screen y downwards, hence the differing signs: centro (100, 50) at escala 2 gives x = -200 and
  // y = 100.
  v.x = -centro.x() * escala;
  v.y = centro.y() * escala;
  v.scale = escala;
  cache->paintFrame(quadro, v, true, arrastando, kFundo);
  {
    // The overlays go on after the world, and the block ends this painter before the frame is
    // drawn. A painter on an image does not take the widget's font by itself.
    QPainter f(&quadro);
    f.setFont(font());
    pintarSobreposicoes(f);
  }
  p.drawImage(QPointF(0, 0), quadro);
}

// The fast painter writes straight into pixel rows, so it needs the image behind p. When
// plainImage yields none, the reference painter does the work through p.
void MapaDuduridez::pintarMundo(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  if (pintor == Pintor::Rapido) {
    QRect recorte;
    if (QImage* img = SceneBands::plainImage(size(), p, &recorte)) {
      if (recorte.isNull()) recorte = img->rect();
      pintarMundoRapido(p, *img, recorte);
      return;
    }
  }
  pintarMundoReferencia(p);
}

void MapaDuduridez::pintarMundoReferencia(QPainter& p) {
  p.fillRect(rect(), kFundo);

  if (!fundo.isEmpty() && !imagem.isNull()) {
    // In map coordinates top() is the smaller y, so the upper screen corner comes from top() +
    // height().
    const QRectF alvo = QRectF(paraTela(imagemRect.topLeft() + QPointF(0, imagemRect.height())),
                               paraTela(QPointF(imagemRect.right(), imagemRect.top())))
                            .normalized();
    p.setOpacity(opacidade);
    p.drawImage(alvo, imagem, QRectF(imagem.rect()));
    // Opacity goes back to full, or the stands and labels would be faded as well.
    p.setOpacity(1.0);
  }

  const QFont negrito = fonteRotulos();
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  auto rotulo = [&](const QString& texto, const QColor& cor) {
    return HaloLabels::picture({negrito, cor, dpr, texto});
  };

  auto telaDe = [this](const std::vector<QPointF>& pts) {
    QPolygonF poligono;
    poligono.reserve(int(pts.size()));
    for (const QPointF& v : pts) poligono << paraTela(v);
    return poligono;
  };

  // Stands are filled more thinly over a background image so that it shows through.
  const int alfa = fundo.isEmpty() ? 90 : 35;
  // The selected stand waits for the second pass, so that no neighbour's fill or border covers its
  // outline.
  for (int passo = 0; passo < 2; ++passo)
    for (const Area& a : areas) {
      const bool sel = a.nome == selecionada;
      if (sel != (passo == 1)) continue;
      QPainterPath tela;
      // With the odd-even rule a ring of outros inside anel becomes a hole, and one outside it
      // another filled part.
      tela.setFillRule(Qt::OddEvenFill);
      tela.addPolygon(telaDe(a.anel));
      tela.closeSubpath();
      for (const std::vector<QPointF>& r : a.outros) {
        tela.addPolygon(telaDe(r));
        tela.closeSubpath();
      }
      // Tested before the selection: a stand that is off keeps its grey dashes even when selected.
      if (!a.ligado) {
        p.setBrush(Qt::NoBrush);
        p.setPen(caneta(kDesligado, 1.6, Qt::DashLine));
      } else {
        p.setBrush(QColor(46, 125, 50, alfa));
        p.setPen(sel ? caneta(kSelecao, 3) : caneta(kBorda, 2));
      }
      p.drawPath(tela);
    }

  // One flag per plot, read with the same index as parcelas.
  const std::vector<char> comRotulo = rotulosDasParcelas();
  for (std::size_t i = 0; i < parcelas.size(); ++i) {
    const Ponto& pt = parcelas[i];
    const bool sel = pt.nome == selecionada;
    QPolygonF tela = telaDe(pt.contorno);
    const QPointF c = paraTela(pt.centro);
    // An outline under 7 px wide, or an empty one, becomes an 8 px square on the plot's centre, so
    // the plot stays visible in a far view.
    if (tela.boundingRect().width() < 7) tela = QPolygonF(QRectF(c.x() - 4, c.y() - 4, 8, 8));
    p.setPen(sel ? caneta(kSelecao, 2.6) : caneta(Qt::white, 1.5));
    p.setBrush(pt.medida ? QColor(124, 197, 118, 170) : QColor(255, 112, 67, 90));
    p.drawPolygon(tela, Qt::OddEvenFill);
    if (!comRotulo[i]) continue;
    const HaloLabels::Picture r = rotulo(pt.nome, sel ? kSelecao : QColor(Qt::white));
    const QRectF tr = r.metrics;
    // Centred over the plot and lifted by 10 px plus half the outline's height. With the 8 px
    // square and text 16 px high, the base lies at c.y - 10 - 4 + 4, which is 10 px above the
    // centre.
    const QPointF base(c.x() - tr.width() / 2,
                       c.y() - 10 - tela.boundingRect().height() / 2 + tr.height() / 4);
    HaloLabels::draw(p, base, r);
  }

  // A loop of its own after the plots, so that stand labels lie over them.
  for (const Area& a : areas) {
    if (a.anel.size() < 3) continue;
    const QRectF caixa = telaDe(a.anel).boundingRect();
    if (caixa.width() < 40) continue;
    const HaloLabels::Picture r = rotulo(textoArea(a), corRotuloArea(a));
    const QRectF tr = r.metrics;
    // The label sits at mid-height in a low box but at most 26 px down in a tall one: with text 16
    // px high, a 40 px box gives 20 + 4 and a 300 px box 26 + 4.
    const QPointF base(caixa.x() + caixa.width() / 2 - tr.width() / 2,
                       caixa.y() + std::min(caixa.height() / 2, 26.0) + tr.height() / 4);
    HaloLabels::draw(p, base, r);
  }
}

void MapaDuduridez::pintarSobreposicoes(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const int W = width(), H = height();
  if (areas.empty()) {
    p.setFont(fonteRotulos());
    p.setPen(QColor(QStringLiteral("#cfd8cf")));
    p.drawText(rect(), Qt::AlignCenter,
               QStringLiteral("Importe um ou mais KML/KMZ/SHP — ou arraste os arquivos para cá."));
  }

  const QFont pequeno = Lumbrasi::fonteRelativa(font(), -0.5);
  p.setFont(pequeno);
  p.setPen(QColor(QStringLiteral("#e6e6e6")));
  p.drawText(QRectF(8, H - 22, W - 16, 18), int(Qt::AlignLeft | Qt::AlignVCenter), rodape);

  // The scale must be positive here, since it is divided by and the logarithm taken of the result.
  if (escala > 0 && !areas.empty()) {
    // The longest round length that fits in 120 px. At escala 0.5, t is 240 and pot 100; 2 x 100
    // fits and 5 x 100 does not, so L is 200 and the bar 100 px long.
    const double t = 120.0 / escala;
    const double pot = std::pow(10.0, std::floor(std::log10(t)));
    double L = pot;
    // Rising order matters, as the last multiple that fits wins.
    for (double m : {2.0, 5.0})
      if (m * pot <= t) L = m * pot;
    const double b = L * escala;
    const double y0 = H - 14, x0 = W - 16 - b;
    p.setPen(caneta(Qt::white, 2));
    p.drawLine(QPointF(x0, y0), QPointF(x0 + b, y0));
    p.drawLine(QPointF(x0, y0), QPointF(x0, y0 - 5));
    p.drawLine(QPointF(x0 + b, y0), QPointF(x0 + b, y0 - 5));
    // 1, 2 or 5 times a power of ten, with the decimals it holds and a decimal comma.
    const QString texto = L >= 1000
                              ? QStringLiteral("%1 km").arg(Relatorio::numComoGuardado(L / 1000, 0))
                              : QStringLiteral("%1 m").arg(Relatorio::numComoGuardado(L, 0));
    p.drawText(QRectF(x0 - 20, y0 - 20, b + 40, 14), Qt::AlignCenter, texto);
  }
}
