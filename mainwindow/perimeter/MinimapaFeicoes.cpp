// The smart perimeter's map: its view transform, fitting, background requests and the mouse,
// wheel and keys.
#include "mainwindow/perimeter/MinimapaFeicoes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Keeps a view, `centro` in metres and `escala` in pixels per metre, and turns mouse, wheel and
// key events into changes of it or calls to the installed callables. The wheel, the end of a pan
// and a resize lead to agendarImagem, whose timer runs recarregarImagem to request the visible
// area under a new generation number. The wheel and the middle button set `vistaDoUsuario`; while
// it is set, a resize keeps the view instead of refitting it.
MinimapaFeicoes::MinimapaFeicoes(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("minimapaFeicoes"));
  setMinimumSize(460, 380);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  timerImagem.setSingleShot(true);
  timerImagem.setInterval(250);
  QObject::connect(&timerImagem, &QTimer::timeout, this, [this] { recarregarImagem(); });
}

double MinimapaFeicoes::escalaValida(double escala) {
  // NaN coordinates or a degenerate box would otherwise ask for images of unbounded size.
  if (!std::isfinite(escala) || escala <= 0) return 1.0;
  return std::clamp(escala, 1e-6, 1e6);
}

QPointF MinimapaFeicoes::tela(const QPointF& p) const {
  return QPointF(width() / 2.0 + (p.x() - centro.x()) * escala,
                 height() / 2.0 - (p.y() - centro.y()) * escala);
}

QPointF MinimapaFeicoes::mundo(const QPointF& q) const {
  return QPointF(centro.x() + (q.x() - width() / 2.0) / escala,
                 centro.y() - (q.y() - height() / 2.0) / escala);
}

bool MinimapaFeicoes::enquadrou() {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  const auto incluir = [&](const QList<QPointF>& l) {
    for (const QPointF& p : l) {
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
      x0 = std::min(x0, p.x());
      y0 = std::min(y0, p.y());
      x1 = std::max(x1, p.x());
      y1 = std::max(y1, p.y());
    }
  };
  for (const Feicoes::Objeto& o : objetosMapa) incluir(o.pontos);
  incluir(pontosComCodigo);
  incluir(pontosSemCodigoIncluidos);
  incluir(pontosSemCodigoFora);
  // The limits are still inverted only when no finite point was included; the view then stays as
  // it was.
  if (x0 > x1) return false;
  centro = QPointF((x0 + x1) / 2, (y0 + y1) / 2);
  // The tighter axis decides, less 40 pixels of margin: in a 460 by 380 widget, a box 100 m wide
  // and 50 m tall gives min(340 / 50, 420 / 100) = 4.2. The 1 m floor keeps a single point from
  // dividing by zero.
  escala = escalaValida(
      std::min((height() - 40) / std::max(1.0, y1 - y0), (width() - 40) / std::max(1.0, x1 - x0)));
  update();
  return true;
}

void MinimapaFeicoes::enquadrar() {
  enquadrou();
}

void MinimapaFeicoes::agendarImagem() {
  // Starting a running timer restarts it, so a burst of wheel steps ends in one request.
  if (sateliteLigado && pedirImagem) timerImagem.start();
}

void MinimapaFeicoes::recarregarImagem() {
  if (!sateliteLigado || !pedirImagem || width() < 10) return;
  // The loading state is set before the call, so a requester that answers at once does not have
  // its result overwritten.
  carregandoImagem = true;
  avisoImagem.clear();
  update();
  ++geracaoImagem;
  const qreal r = devicePixelRatioF();
  const QSize pixels(int(width() * r), int(height() * r));
  // Widget y runs down and drawing y up, so the raw rectangle has a negative height; once
  // normalised, its y() is the southern edge.
  const QRectF area = QRectF(mundo(QPointF(0, 0)), mundo(QPointF(width(), height()))).normalized();
  pedirImagem(area, pixels, geracaoImagem);
}

void MinimapaFeicoes::wheelEvent(QWheelEvent* event) {
  vistaDoUsuario = true;
  const double fator = event->angleDelta().y() > 0 ? 1.25 : 0.8;
  const QPointF cursor = event->position();
  const QPointF m = mundo(cursor);
  escala = escalaValida(escala * fator);
  // Puts `m`, read at the old scale, back under the cursor. With width 460, centre x 0 and cursor
  // x 330, m.x is 100; going from scale 1 to 1.25 gives 100 - 100 / 1.25 = 20.
  centro = QPointF(m.x() - (cursor.x() - width() / 2.0) / escala,
                   m.y() + (cursor.y() - height() / 2.0) / escala);
  update();
  agendarImagem();
  event->accept();
}

void MinimapaFeicoes::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    vistaDoUsuario = true;
    arrastando = true;
    ultimaPosicao = event->position();
  } else if (event->button() == Qt::RightButton) {
    if (modoLigacao && aoTerminar) aoTerminar();
  } else if (event->button() == Qt::LeftButton) {
    if (aoClicar) aoClicar(mundo(event->position()));
  }
}

void MinimapaFeicoes::mouseMoveEvent(QMouseEvent* event) {
  const QPointF q = event->position();
  posicaoMouse = mundo(q);
  mouseSobre = true;
  if (arrastando) {
    const QPointF d = q - ultimaPosicao;
    centro.rx() -= d.x() / escala;
    centro.ry() += d.y() / escala;
    ultimaPosicao = q;
  }
  update();
}

void MinimapaFeicoes::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::MiddleButton) return;
  arrastando = false;
  agendarImagem();
}

void MinimapaFeicoes::leaveEvent(QEvent*) {
  mouseSobre = false;
  update();
}

void MinimapaFeicoes::resizeEvent(QResizeEvent*) {
  if (!vistaDoUsuario && !enquadrou()) return;
  agendarImagem();
}

void MinimapaFeicoes::keyPressEvent(QKeyEvent* event) {
  if (modoLigacao) {
    switch (event->key()) {
      case Qt::Key_Escape:
        if (aoCancelar) aoCancelar();
        // Accepted even with no callable installed, so that the key does not travel on to a parent
        // dialog, where Esc would reject it.
        event->accept();
        return;
      case Qt::Key_Backspace:
      case Qt::Key_Delete:
        if (aoDesfazer) aoDesfazer();
        event->accept();
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (aoTerminar) aoTerminar();
        event->accept();
        return;
      default:
        break;
    }
  }
  QWidget::keyPressEvent(event);
}

int MinimapaFeicoes::candidatoSobMouse() const {
  const QPointF m = tela(posicaoMouse);
  int melhor = -1;
  double distancia = 12.0;
  for (int i = 0; i < candidatosLigacao.size(); ++i) {
    // Measured in pixels, so the reach on screen is the same at every zoom.
    const QPointF d = tela(candidatosLigacao[i]) - m;
    const double r = std::hypot(d.x(), d.y());
    if (r <= distancia) {
      distancia = r;
      melhor = i;
    }
  }
  return melhor;
}
