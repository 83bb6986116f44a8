#include "forest/MapaDuduridez.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "forest/RelatorioNum.h"

namespace {

const QColor kFundoMapa(QStringLiteral("#1e2a1c"));

QPen caneta(const QColor& cor, double largura, Qt::PenStyle estilo = Qt::SolidLine) {
  QPen p(cor, largura, estilo);
  p.setCapStyle(Qt::SquareCap);
  p.setJoinStyle(Qt::BevelJoin);
  return p;
}

// The local KML, KMZ and SHP files of a drag, in the order of its addresses.
QStringList arquivosAceitos(const QMimeData* dados) {
  QStringList lista;
  if (!dados) return lista;
  for (const QUrl& url : dados->urls()) {
    if (!url.isLocalFile()) continue;
    const QString caminho = url.toLocalFile();
    const QString sufixo = QFileInfo(caminho).suffix().toLower();
    if (sufixo == QLatin1String("kml") || sufixo == QLatin1String("kmz") ||
        sufixo == QLatin1String("shp"))
      lista << caminho;
  }
  return lista;
}

// Stroked in translucent black under the fill, so labels read over any imagery. Outlining
// and stroking a text costs far more than drawing a picture, and a paint draws a label per
// stand and per plot: each label is drawn once into a picture kept for the next paints,
// placed on whole device pixels.
void textoComHalo(QPainter& p, const QPointF& base, const QFont& fonte, const QString& texto,
                  const QColor& cor) {
  struct Rotulo {
    QImage imagem;
    QPointF origem;  // where the text's base point lies in the picture, in logical pixels
  };
  static QHash<QString, Rotulo> guardados;
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QString chave = fonte.key() + QLatin1Char('\x1f') + cor.name(QColor::HexArgb) +
                        QLatin1Char('\x1f') + QString::number(dpr) + QLatin1Char('\x1f') + texto;
  auto it = guardados.constFind(chave);
  if (it == guardados.constEnd()) {
    if (guardados.size() > 4096) guardados.clear();
    QPainterPath caminho;
    caminho.addText(QPointF(0, 0), fonte, texto);
    // The 3 px pen reaches 1.5 px out of the outline; one more for the smoothing.
    const QRectF caixa = caminho.boundingRect().adjusted(-3, -3, 3, 3);
    Rotulo r;
    r.imagem =
        QImage(int(std::ceil(caixa.width() * dpr)) + 1, int(std::ceil(caixa.height() * dpr)) + 1,
               QImage::Format_ARGB32_Premultiplied);
    r.imagem.setDevicePixelRatio(dpr);
    r.imagem.fill(Qt::transparent);
    r.origem = -caixa.topLeft();
    QPainter q(&r.imagem);
    q.setRenderHint(QPainter::Antialiasing);
    q.translate(r.origem);
    q.setPen(caneta(QColor(0, 0, 0, 200), 3));
    q.setBrush(Qt::NoBrush);
    q.drawPath(caminho);
    q.setPen(Qt::NoPen);
    q.setBrush(cor);
    q.drawPath(caminho);
    q.end();
    it = guardados.insert(chave, r);
  }
  const QPointF canto = base - it->origem;
  p.drawImage(QPointF(std::round(canto.x() * dpr) / dpr, std::round(canto.y() * dpr) / dpr),
              it->imagem);
}

bool dentro(const QPolygonF& poligono, const QPointF& ponto) {
  return poligono.size() >= 3 && poligono.containsPoint(ponto, Qt::OddEvenFill);
}

// Inside a stand: inside an odd number of its rings.
bool dentroDaArea(const MapaDuduridez::Area& a, const QPointF& ponto) {
  bool d = dentro(QPolygonF(QVector<QPointF>(a.anel.begin(), a.anel.end())), ponto);
  for (const std::vector<QPointF>& r : a.outros)
    if (dentro(QPolygonF(QVector<QPointF>(r.begin(), r.end())), ponto)) d = !d;
  return d;
}

}  // namespace

MapaDuduridez::MapaDuduridez(QWidget* parent)
    : QWidget(parent),
      geracao(std::make_shared<std::atomic<int>>(0)),
      emCurso(std::make_shared<std::atomic<int>>(0)) {
  setObjectName(QStringLiteral("mapaDuduridez"));
  setMinimumSize(320, 240);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  timerFundo = new QTimer(this);
  timerFundo->setSingleShot(true);
  timerFundo->setInterval(180);
  connect(timerFundo, &QTimer::timeout, this, [this] { pedirFundo(); });
}

MapaDuduridez::~MapaDuduridez() {
  geracao->fetch_add(1);
}

void MapaDuduridez::setAreas(const std::vector<Area>& novas) {
  const bool vazio = areas.empty();
  areas = novas;
  if (vazio) enquadrar();
  update();
}

void MapaDuduridez::setParcelas(const std::vector<Ponto>& novas) {
  parcelas = novas;
  update();
}

void MapaDuduridez::setSelecionada(const QString& nome) {
  selecionada = nome;
  update();
}

void MapaDuduridez::setFundo(const QString& fonte, int codigoEpsg, double opacidadeFundo) {
  if (fonte != fundo || codigoEpsg != epsg) {
    fundo = fonte;
    epsg = codigoEpsg;
    imagem = QImage();
    geracao->fetch_add(1);
  }
  opacidade = opacidadeFundo;
  timerFundo->start();
  update();
}

void MapaDuduridez::setOpacidade(double valor) {
  opacidade = valor;
  update();
}

void MapaDuduridez::enquadrar() {
  QRectF caixa;
  bool primeiro = true;
  const auto juntar = [&](const std::vector<QPointF>& anel) {
    for (const QPointF& v : anel) {
      const QRectF r(v, QSizeF(0.001, 0.001));
      caixa = primeiro ? r : caixa.united(r);
      primeiro = false;
    }
  };
  for (const Area& a : areas) {
    juntar(a.anel);
    for (const std::vector<QPointF>& r : a.outros) juntar(r);
  }
  if (primeiro) {
    update();
    return;
  }
  centro = caixa.center();
  const double w = std::max(1.0, double(width() - 40));
  const double h = std::max(1.0, double(height() - 40));
  escala = std::min(w / std::max(caixa.width(), 10.0), h / std::max(caixa.height(), 10.0));
  timerFundo->start();
  update();
}

QRectF MapaDuduridez::vista() const {
  const QPointF so = paraMundo(QPointF(0, height()));
  return QRectF(so.x(), so.y(), width() / escala, height() / escala);
}

QPointF MapaDuduridez::paraTela(const QPointF& m) const {
  return QPointF(width() / 2.0 + (m.x() - centro.x()) * escala,
                 height() / 2.0 - (m.y() - centro.y()) * escala);
}

QPointF MapaDuduridez::paraMundo(const QPointF& t) const {
  return QPointF(centro.x() + (t.x() - width() / 2.0) / escala,
                 centro.y() - (t.y() - height() / 2.0) / escala);
}

void MapaDuduridez::receberFundo(int geracaoPedido, const QImage& img, const QRectF& rect) {
  if (geracaoPedido != geracao->load()) return;
  imagem = img;
  imagemRect = rect;
  update();
}

void MapaDuduridez::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton && e->button() != Qt::MiddleButton) return;
  arrastando = true;
  moveu = false;
  pontoInicial = ultimoPonto = e->position().toPoint();
  setCursor(Qt::ClosedHandCursor);
}

void MapaDuduridez::mouseMoveEvent(QMouseEvent* e) {
  if (!arrastando) return;
  const QPoint pos = e->position().toPoint();
  if ((pos - pontoInicial).manhattanLength() > 3) moveu = true;
  const QPoint d = pos - ultimoPonto;
  centro = QPointF(centro.x() - d.x() / escala, centro.y() + d.y() / escala);
  ultimoPonto = pos;
  timerFundo->start();
  update();
}

void MapaDuduridez::mouseReleaseEvent(QMouseEvent* e) {
  if (!arrastando) return;
  arrastando = false;
  unsetCursor();
  if (moveu || e->button() != Qt::LeftButton) return;
  const QPointF clique = e->position().toPoint();
  QString nome;
  for (const Ponto& p : parcelas) {
    QPolygonF tela;
    for (const QPointF& v : p.contorno) tela << paraTela(v);
    const QPointF c = paraTela(p.centro);
    if (dentro(tela, clique) || std::hypot(clique.x() - c.x(), clique.y() - c.y()) < 8) {
      nome = p.nome;
      break;
    }
  }
  if (nome.isEmpty()) {
    const QPointF mundo = paraMundo(clique);
    for (const Area& a : areas) {
      if (dentroDaArea(a, mundo)) {
        nome = a.nome;
        break;
      }
    }
  }
  selecionada = nome;
  update();
  emit clicado(nome);
}

void MapaDuduridez::wheelEvent(QWheelEvent* e) {
  const double fator = std::pow(1.0015, e->angleDelta().y());
  const QPointF pos = e->position();
  const QPointF antes = paraMundo(pos);
  escala = std::clamp(escala * fator, 0.0001, 200.0);
  // Keep the world point under the mouse where it was.
  centro = QPointF(antes.x() - (pos.x() - width() / 2.0) / escala,
                   antes.y() + (pos.y() - height() / 2.0) / escala);
  timerFundo->start();
  update();
  e->accept();
}

void MapaDuduridez::resizeEvent(QResizeEvent*) {
  timerFundo->start();
}

void MapaDuduridez::dragEnterEvent(QDragEnterEvent* e) {
  if (!arquivosAceitos(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void MapaDuduridez::dropEvent(QDropEvent* e) {
  const QStringList lista = arquivosAceitos(e->mimeData());
  if (lista.isEmpty()) return;
  e->acceptProposedAction();
  emit arquivosSoltos(lista);
}

void MapaDuduridez::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int W = width(), H = height();
  p.fillRect(rect(), kFundoMapa);

  if (!fundo.isEmpty() && !imagem.isNull()) {
    const QRectF alvo = QRectF(paraTela(imagemRect.topLeft() + QPointF(0, imagemRect.height())),
                               paraTela(QPointF(imagemRect.right(), imagemRect.top())))
                            .normalized();
    p.setOpacity(opacidade);
    p.drawImage(alvo, imagem, QRectF(imagem.rect()));
    p.setOpacity(1.0);
  }

  QFont negrito = font();
  negrito.setWeight(QFont::Bold);
  negrito.setPointSizeF(negrito.pointSizeF() + 0.5);
  const QFontMetricsF mn(negrito);

  auto telaDe = [this](const std::vector<QPointF>& pts) {
    QPolygonF poligono;
    poligono.reserve(int(pts.size()));
    for (const QPointF& v : pts) poligono << paraTela(v);
    return poligono;
  };

  const int alfa = fundo.isEmpty() ? 90 : 35;
  for (int passo = 0; passo < 2; ++passo)
    for (const Area& a : areas) {
      const bool sel = a.nome == selecionada;
      if (sel != (passo == 1)) continue;
      QPainterPath tela;
      tela.setFillRule(Qt::OddEvenFill);
      tela.addPolygon(telaDe(a.anel));
      tela.closeSubpath();
      for (const std::vector<QPointF>& r : a.outros) {
        tela.addPolygon(telaDe(r));
        tela.closeSubpath();
      }
      if (!a.ligado) {
        p.setBrush(Qt::NoBrush);
        p.setPen(caneta(QColor(QStringLiteral("#9e9e9e")), 1.6, Qt::DashLine));
      } else {
        p.setBrush(QColor(46, 125, 50, alfa));
        p.setPen(sel ? caneta(QColor(QStringLiteral("#4fc3f7")), 3)
                     : caneta(QColor(QStringLiteral("#f5d142")), 2));
      }
      p.drawPath(tela);
    }

  for (const Ponto& pt : parcelas) {
    const bool sel = pt.nome == selecionada;
    QPolygonF tela = telaDe(pt.contorno);
    const QPointF c = paraTela(pt.centro);
    if (tela.boundingRect().width() < 7) tela = QPolygonF(QRectF(c.x() - 4, c.y() - 4, 8, 8));
    p.setPen(sel ? caneta(QColor(QStringLiteral("#4fc3f7")), 2.6) : caneta(Qt::white, 1.5));
    p.setBrush(pt.medida ? QColor(124, 197, 118, 170) : QColor(255, 112, 67, 90));
    p.drawPolygon(tela, Qt::OddEvenFill);
    const QRectF tr = mn.boundingRect(pt.nome);
    const QPointF base(c.x() - tr.width() / 2,
                       c.y() - 10 - tela.boundingRect().height() / 2 + tr.height() / 4);
    textoComHalo(p, base, negrito, pt.nome,
                 sel ? QColor(QStringLiteral("#4fc3f7")) : QColor(Qt::white));
  }

  for (const Area& a : areas) {
    if (a.anel.size() < 3) continue;
    const QRectF caixa = telaDe(a.anel).boundingRect();
    if (caixa.width() < 40) continue;
    const QString texto =
        a.ligado ? QStringLiteral("%1 · %2 ha").arg(a.nome, Relatorio::num(a.hectares, 2))
                 : a.nome + QStringLiteral(" (desligado)");
    const QRectF tr = mn.boundingRect(texto);
    const QPointF base(caixa.x() + caixa.width() / 2 - tr.width() / 2,
                       caixa.y() + std::min(caixa.height() / 2, 26.0) + tr.height() / 4);
    textoComHalo(p, base, negrito, texto,
                 a.ligado ? QColor(Qt::white) : QColor(QStringLiteral("#cfcfcf")));
  }

  if (areas.empty()) {
    p.setFont(negrito);
    p.setPen(QColor(QStringLiteral("#cfd8cf")));
    p.drawText(rect(), Qt::AlignCenter,
               QStringLiteral("Importe um ou mais KML/KMZ/SHP — ou arraste os arquivos para cá."));
  }

  QFont pequeno = font();
  pequeno.setPointSizeF(pequeno.pointSizeF() - 0.5);
  p.setFont(pequeno);
  p.setPen(QColor(QStringLiteral("#e6e6e6")));
  p.drawText(QRectF(8, H - 22, W - 16, 18), int(Qt::AlignLeft | Qt::AlignVCenter), rodape);

  if (escala > 0 && !areas.empty()) {
    const double t = 120.0 / escala;
    const double pot = std::pow(10.0, std::floor(std::log10(t)));
    double L = pot;
    for (double m : {2.0, 5.0})
      if (m * pot <= t) L = m * pot;
    const double b = L * escala;
    const double y0 = H - 14, x0 = W - 16 - b;
    p.setPen(caneta(Qt::white, 2));
    p.drawLine(QPointF(x0, y0), QPointF(x0 + b, y0));
    p.drawLine(QPointF(x0, y0), QPointF(x0, y0 - 5));
    p.drawLine(QPointF(x0 + b, y0), QPointF(x0 + b, y0 - 5));
    const QString texto = L >= 1000 ? QStringLiteral("%1 km").arg(QString::number(L / 1000, 'g', 6))
                                    : QStringLiteral("%1 m").arg(QString::number(L, 'g', 6));
    p.drawText(QRectF(x0 - 20, y0 - 20, b + 40, 14), Qt::AlignCenter, texto);
  }
}
