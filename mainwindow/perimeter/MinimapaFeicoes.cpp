// The smart perimeter's map: its view transform, fitting and background requests.
#include "mainwindow/perimeter/MinimapaFeicoes.h"

#include <algorithm>

MinimapaFeicoes::MinimapaFeicoes(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("minimapaFeicoes"));
  setMinimumSize(460, 380);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  timerImagem.setSingleShot(true);
  timerImagem.setInterval(250);
  QObject::connect(&timerImagem, &QTimer::timeout, this, [this] { recarregarImagem(); });
}

QPointF MinimapaFeicoes::tela(const QPointF& p) const {
  return QPointF(width() / 2.0 + (p.x() - centro.x()) * escala,
                 height() / 2.0 - (p.y() - centro.y()) * escala);
}

QPointF MinimapaFeicoes::mundo(const QPointF& q) const {
  return QPointF(centro.x() + (q.x() - width() / 2.0) / escala,
                 centro.y() - (q.y() - height() / 2.0) / escala);
}

void MinimapaFeicoes::enquadrar() {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  const auto incluir = [&](const QList<QPointF>& l) {
    for (const QPointF& p : l) {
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
  if (x0 > x1) return;
  centro = QPointF((x0 + x1) / 2, (y0 + y1) / 2);
  escala =
      std::min((height() - 40) / std::max(1.0, y1 - y0), (width() - 40) / std::max(1.0, x1 - x0));
  if (!(escala > 0)) escala = 1.0;
  update();
}

void MinimapaFeicoes::agendarImagem() {
  if (sateliteLigado && pedirImagem) timerImagem.start();
}

void MinimapaFeicoes::recarregarImagem() {
  if (!sateliteLigado || !pedirImagem || width() < 10) return;
  carregandoImagem = true;
  avisoImagem.clear();
  update();
  ++geracaoImagem;
  const qreal r = devicePixelRatioF();
  const QSize pixels(int(width() * r), int(height() * r));
  const QRectF area = QRectF(mundo(QPointF(0, 0)), mundo(QPointF(width(), height()))).normalized();
  pedirImagem(area, pixels, geracaoImagem);
}
