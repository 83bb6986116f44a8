// The minimap's view: fitting, zoom and pan, vertex picking and painting.
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "mainwindow/points/PontuacaoMiniMap.h"

// Centres the bounding box and takes the tighter of the two scales, leaving 90 px of height and 70
// px of width free. A 100 by 50 polyline in a 370 by 290 widget gets min(200 / 50, 300 / 100) = 3
// px per unit. The 1e-6 floor lets a flat line be scaled by its other axis.
void PontuacaoMiniMap::enquadrar() {
  if (vertices.isEmpty()) return;
  double x0 = vertices[0].x(), x1 = x0, y0 = vertices[0].y(), y1 = y0;
  for (const QPointF& p : vertices) {
    x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
  }
  centro = QPointF((x0 + x1) / 2, (y0 + y1) / 2);
  const double s =
      std::min((height() - 90) / std::max(y1 - y0, 1e-6), (width() - 70) / std::max(x1 - x0, 1e-6));
  // A widget smaller than the margins yields zero or less, which would collapse or mirror the
  // view.
  escala = s > 0 && std::isfinite(s) ? s : 1.0;
}

// World y grows upwards and widget y downwards, hence the opposite signs; centro lands in the
// middle of the widget.
QPointF PontuacaoMiniMap::toScreen(const QPointF& w) const {
  return QPointF((w.x() - centro.x()) * escala + width() / 2.0,
                 height() / 2.0 - (w.y() - centro.y()) * escala);
}

// Exact inverse of toScreen(), so a change to one needs the same change in the other. It divides
// by escala, which must not be zero.
QPointF PontuacaoMiniMap::toWorld(const QPointF& s) const {
  return QPointF((s.x() - width() / 2.0) / escala + centro.x(),
                 centro.y() - (s.y() - height() / 2.0) / escala);
}

// Measures in pixels, so the reach of a click is the same at any zoom. Returns -1 when nothing is
// within raio; among vertices at equal distance the last one wins.
int PontuacaoMiniMap::verticeProximo(const QPointF& pos, double raio) const {
  int melhor = -1;
  double melhorD = 0;
  for (int i = 0; i < vertices.size(); ++i) {
    const QPointF d = toScreen(vertices[i]) - pos;
    const double dist = std::hypot(d.x(), d.y());
    if (dist <= raio && (melhor < 0 || dist <= melhorD)) melhor = i, melhorD = dist;
  }
  return melhor;
}

namespace {
// A left press within 16 px of a vertex clicks it.
bool leftClickOnVertex(PontuacaoMiniMap& m, QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  const int v = m.verticeProximo(e->position(), 16);
  if (v >= 0) m.clicarVertice(v);
  // True even when no vertex was hit: the left button is used up here and never starts a pan.
  return true;
}
}  // namespace

void PontuacaoMiniMap::mousePressEvent(QMouseEvent* e) {
  if (leftClickOnVertex(*this, e)) return;
  arrastando = true;
  ultimoMouse = e->position();
  setCursor(Qt::ClosedHandCursor);
}

// The release of any button ends a pan; without one the cursor is left alone.
void PontuacaoMiniMap::mouseReleaseEvent(QMouseEvent*) {
  if (!arrastando) return;
  arrastando = false;
  setCursor(Qt::CrossCursor);
}

void PontuacaoMiniMap::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt sends the second press of a double click here: with the left button it is still a
  // vertex click.
  if (leftClickOnVertex(*this, e)) return;
  // Clearing the flag also lets later resizes fit the polyline again.
  vistaManual = false;
  enquadrar();
  update();
}

void PontuacaoMiniMap::mouseMoveEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  if (arrastando) {
    // Moving the centre against the mouse makes the drawing follow it: at 4 px per unit, 20 px to
    // the right takes 5 from centro.x. The y sign differs because the screen axis is flipped.
    centro.rx() -= (pos.x() - ultimoMouse.x()) / escala;
    centro.ry() += (pos.y() - ultimoMouse.y()) / escala;
    vistaManual = true;
    ultimoMouse = pos;
    update();
    return;
  }
  const int v = verticeProximo(pos, 16);
  // Repaints only when the hovered vertex changes, not on every mouse move.
  if (v != verticeSobMouse) {
    verticeSobMouse = v;
    update();
  }
}

void PontuacaoMiniMap::wheelEvent(QWheelEvent* e) {
  const QPointF pos = e->position();
  const QPointF antes = toWorld(pos);
  escala *= e->angleDelta().y() > 0 ? 1.25 : 0.8;
  const QPointF depois = toWorld(pos);
  // Keeps the world point under the cursor in place. With the cursor 100 px right of the middle,
  // going from 2 to 2.5 px per unit shrinks its offset from 50 to 40 units, so the centre moves by
  // 10.
  centro += antes - depois;
  vistaManual = true;
  update();
}

void PontuacaoMiniMap::resizeEvent(QResizeEvent*) {
  // A view the user has panned or zoomed survives a resize.
  if (!vistaManual) enquadrar();
}

void PontuacaoMiniMap::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double W = width(), H = height();
  p.fillRect(rect(), QColor(QStringLiteral("#161b1e")));
  p.setPen(QPen(QColor(QStringLiteral("#2b3236")), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
  QFont f = font();
  // Everything below may read the first two vertices, so shorter input stops here.
  if (vertices.size() < 2) {
    p.setPen(QColor(QStringLiteral("#9aa4ab")));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Minimapa indisponível"));
    return;
  }
  QPainterPath linha;
  linha.moveTo(toScreen(vertices[0]));
  for (int i = 1; i < vertices.size(); ++i) linha.lineTo(toScreen(vertices[i]));
  if (fechada) linha.closeSubpath();
  p.setPen(QPen(QColor(QStringLiteral("#6b747c")), 2));
  p.drawPath(linha);

  // Outside type mode all stretches use the N colour; inside it, a stretch still marked N shows
  // the type currently selected.
  const auto efetivo = [&](QChar t) {
    if (!modoTipos) return QChar(QLatin1Char('N'));
    return t == QLatin1Char('N') ? tipoAtual : t;
  };
  for (const Trecho& t : trechos) {
    const QList<int> vs = verticesDoTrecho(t);
    if (vs.isEmpty()) continue;
    QPainterPath path;
    path.moveTo(toScreen(vertices[vs[0]]));
    for (int k = 1; k < vs.size(); ++k) path.lineTo(toScreen(vertices[vs[k]]));
    // Equal ends without ponto mean the whole ring, whose last edge back to the start has to be
    // closed explicitly.
    if (fechada && t.inicio == t.fim && !t.ponto) path.closeSubpath();
    QPen pen(corDoTipo(efetivo(t.tipo)), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPath(path);
  }

  {  // Direction arrow at the middle of the first segment.
    // Computed from screen points, so the angle already includes the flipped y axis. The tip lies
    // 9 px ahead of the middle and the two rear corners 2.5 radians to either side.
    const QPointF a = toScreen(vertices[0]), b = toScreen(vertices[1]);
    const QPointF m = (a + b) / 2;
    const double ang = std::atan2(b.y() - a.y(), b.x() - a.x());
    const QPointF tri[3] = {m + 9 * QPointF(std::cos(ang), std::sin(ang)),
                            m + 9 * QPointF(std::cos(ang + 2.5), std::sin(ang + 2.5)),
                            m + 9 * QPointF(std::cos(ang - 2.5), std::sin(ang - 2.5))};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(QStringLiteral("#ffffff")));
    p.drawPolygon(tri, 3);
  }

  const QList<Ponto> pts = trechos.isEmpty() ? QList<Ponto>() : pontos();
  QList<int> posicoes;
  // The codes run parallel to pts. The extra distances are not requested, so names are drawn at
  // the same gap whichever ring was chosen.
  if (rotulosInteligentes && !trechos.isEmpty()) posicoes = posicoesInteligentes(nullptr, nullptr);
  QHash<int, int> ondeNoResultado;
  for (int k = 0; k < pts.size(); ++k) ondeNoResultado.insert(pts[k].indice, k);
  // Approximate text height on screen, which decides between names and ticks: a height of 2 at 5
  // px per unit gives 11.5 and a 10 px font, while at 3 px per unit it gives 6.9, below the limit
  // of 7.
  const double t = alturaTexto * escala * 1.15;
  QFont fr = f;
  fr.setBold(true);
  fr.setWeight(QFont::Bold);
  fr.setPixelSize(std::clamp(int(std::lround(0.85 * t)), 7, 40));
  const QFontMetricsF fm(fr);
  for (int i = 0; i < vertices.size(); ++i) {
    const QPointF s = toScreen(vertices[i]);
    const auto it = ondeNoResultado.constFind(i);
    p.setPen(QPen(QColor(QStringLiteral("#0e1214")), 1));
    if (it == ondeNoResultado.cend()) {
      p.setBrush(QColor(QStringLiteral("#c9d0d6")));
      p.drawEllipse(s, 3, 3);
      continue;
    }
    const Ponto& pt = pts[*it];
    const QColor cor = corDoTipo(modoTipos ? pt.tipo : QChar(QLatin1Char('N')));
    p.setBrush(cor);
    p.drawEllipse(s, 4.5, 4.5);
    // Without smart labels posicoes is empty and the code stays -1: the name then goes to the
    // default spot up and to the right, and at small scales only the dot is drawn.
    const int codigo = *it < posicoes.size() ? posicoes[*it] : -1;
    if (t >= 7) {
      p.setFont(fr);
      const double bw = fm.horizontalAdvance(pt.nome) + 6, bh = fm.height() + 2;
      QPointF centroCaixa = s + QPointF(7 + bw / 2, -18 + bh / 2);
      bool vertical = false;
      if (codigo >= 0) {
        const double G = escala * espacamento / 2 + 3;
        double cx = s.x(), cy = s.y();
        // North and south names are turned, so it is their length bw, not their height, that
        // extends away from the vertex.
        if (codigo == 1 || codigo == 6) {
          vertical = true;
          cy += codigo == 1 ? -(G + bw / 2) : (G + bw / 2);
        } else {
          if (codigo == 0 || codigo == 3 || codigo == 5) cx -= G + bw / 2;
          if (codigo == 2 || codigo == 4 || codigo == 7) cx += G + bw / 2;
          // Codes 0 and 2 go up and 5 and 7 down; 3 and 4 stay level with the vertex.
          if (codigo <= 2) cy -= G + bh / 2;
          if (codigo >= 5) cy += G + bh / 2;
        }
        centroCaixa = QPointF(cx, cy);
      }
      p.save();
      // Moving the origin to the box centre first makes the rotation turn the text about its own
      // middle; restore() undoes both before the next vertex.
      p.translate(centroCaixa);
      if (vertical) p.rotate(-90);
      const QRectF caixa(-bw / 2, -bh / 2, bw, bh);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(14, 18, 20, 200));
      p.drawRoundedRect(caixa, 3, 3);
      p.setPen(cor);
      p.drawText(caixa, Qt::AlignCenter, pt.nome);
      p.restore();
    } else if (codigo >= 0) {
      const int dx = codigo == 0 || codigo == 3 || codigo == 5 ? -1
                     : codigo == 1 || codigo == 6              ? 0
                                                               : 1;
      const int dy = codigo <= 2 ? -1 : codigo >= 5 ? 1 : 0;
      // Diagonal ticks are 9 px long and straight ones 12; dividing by norm makes that the real
      // length, about 6.4 px per axis on a diagonal.
      const double len = dx != 0 && dy != 0 ? 9 : 12;
      const double norm = std::hypot(double(dx), double(dy));
      const QPointF fim = s + QPointF(dx, dy) * (len / norm);
      p.setPen(QPen(cor, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(s, fim);
      p.setPen(Qt::NoPen);
      p.setBrush(cor);
      // The bar at the tip lies the way the name would run: upright for north and south, flat for
      // the rest.
      const QSizeF barra = dx == 0 ? QSizeF(3, 8) : QSizeF(8, 3);
      p.drawRoundedRect(QRectF(fim - QPointF(barra.width() / 2, barra.height() / 2), barra), 1, 1);
    }
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(QStringLiteral("#9cc31f")), 2));
  p.drawEllipse(toScreen(vertices[0]), 9, 9);
  // -1 means no vertex, and the upper bound guards against an index left from a longer polyline.
  if (verticeSobMouse >= 0 && verticeSobMouse < vertices.size()) {
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(toScreen(vertices[verticeSobMouse]), 8, 8);
  }
  if (verticePendente >= 0 && verticePendente < vertices.size()) {
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(toScreen(vertices[verticePendente]), 11, 11);
  }

  QFont ft = f;
  ft.setPixelSize(11);
  p.setFont(ft);
  const QFontMetricsF fmt(ft);
  QString status;
  // The next step is shown while names are readable or nothing is marked yet; otherwise the line
  // explains the ticks.
  if (t >= 7 || trechos.isEmpty()) {
    if (modoUmPonto)
      status = QStringLiteral("1 ponto: clique no vértice que ficou sem ponto");
    else if (verticePendente < 0)
      status = QStringLiteral(
                   "Clique no vértice INICIAL do trecho %1 · roda = zoom · botão direito arrasta")
                   .arg(trechos.size() + 1);
    else
      status =
          QStringLiteral("Agora: clique no vértice FINAL do trecho %1").arg(trechos.size() + 1);
  } else {
    status = QStringLiteral("Traço = lado do nome · aproxime (roda do mouse) para ler os nomes");
  }
  double x = 10;
  const std::pair<const char*, char> legenda[4] = {
      {"Marco", 'M'}, {"Vértice", 'V'}, {"Ponto", 'P'}, {"Normal", 'N'}};
  for (const auto& [palavra, letra] : legenda) {
    const QString w = QString::fromUtf8(palavra);
    p.setPen(Qt::NoPen);
    p.setBrush(corDoTipo(QLatin1Char(letra)));
    p.drawEllipse(QPointF(x + 5, H - 12), 4.5, 4.5);
    p.setPen(QColor(QStringLiteral("#cfd5da")));
    p.drawText(QRectF(x + 13, H - 20, fmt.horizontalAdvance(w) + 2, 16),
               Qt::AlignLeft | Qt::AlignVCenter, w);
    // The step covers the 13 px before the word plus a 15 px gap, so a 30 px word puts the next
    // dot 58 px further on. The status text gets whatever width is left, never below zero.
    x += fmt.horizontalAdvance(w) + 28;
  }
  p.setPen(QColor(QStringLiteral("#aab4bb")));
  p.drawText(QRectF(x + 10, H - 20, std::max(0.0, W - 10 - (x + 10)), 16),
             Qt::AlignRight | Qt::AlignVCenter, status);
  p.setPen(QColor(QStringLiteral("#e6ebef")));
  p.drawText(QRectF(8, 6, W - 16, 18), Qt::AlignRight | Qt::AlignVCenter,
             fechada ? QStringLiteral("Polilinha fechada · sentido horário")
                     : QStringLiteral("Polilinha aberta · a partir da ponta clicada"));
}
