/*
 * Holds the stands and plots, fits and moves the view over them, and turns clicks and dropped
 * files into signals. The view is two values, centro in world metres and escala in pixels per
 * metre, and paraTela and paraMundo convert through them with y flipped. The setters go through
 * mudou, which discards the kept frame, while a pan or zoom only asks for a repaint so that frame
 * can be reused. View changes also restart timerFundo, which requests a background, and
 * receberFundo takes a picture only if its generation is still current.
 */
#include "forest/MapaDuduridez.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetricsF>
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
#include <limits>

#include "canvas/ViewFrameCache.h"
#include "forest/MapaDuduridezEstilo.h"

namespace {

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

bool dentro(const QPolygonF& poligono, const QPointF& ponto) {
  return poligono.size() >= 3 && poligono.containsPoint(ponto, Qt::OddEvenFill);
}

// Inside a stand: inside an odd number of its rings.
bool dentroDaArea(const MapaDuduridez::Area& a, const QPointF& ponto) {
  // Each ring that holds the point flips the answer: a point in the outer ring and in one hole
  // goes true, then false, while a point in a separate part goes false, then true.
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
  // Qt no longer clears the widget before a paint, so painting has to cover every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  cache = std::make_unique<ViewFrameCache>([this](QPainter& p) { pintarMundo(p); },
                                           [this] { update(); });
  // The view is kept in metres: a pan of whole pixels lands a hair off whole pixels.
  cache->setShiftTolerance(1e-3);
  timerFundo = new QTimer(this);
  // Each start() restarts the 180 ms wait, so a run of drag or wheel events leads to one
  // background request after the last of them.
  timerFundo->setSingleShot(true);
  timerFundo->setInterval(180);
  connect(timerFundo, &QTimer::timeout, this, [this] { pedirFundo(); });
}

MapaDuduridez::~MapaDuduridez() {
  // Moves the generation on, so a request begun earlier no longer carries the current number.
  geracao->fetch_add(1);
}

namespace {
// Callers start from an inverted infinite box (kVazio, -kVazio), so the first point sets all four
// sides. An empty ring leaves x1 below x0, which Caixa defines as empty.
template <class It>
void juntarCaixa(It begin, It end, double& x0, double& y0, double& x1, double& y1) {
  for (It v = begin; v != end; ++v) {
    x0 = std::min(x0, v->x());
    y0 = std::min(y0, v->y());
    x1 = std::max(x1, v->x());
    y1 = std::max(y1, v->y());
  }
}
constexpr double kVazio = std::numeric_limits<double>::infinity();
// Pixels left free on each side of the fitted view, around the stands and their labels.
constexpr double kMargemDoEnquadramento = 20;
}  // namespace

void MapaDuduridez::setAreas(const std::vector<Area>& novas) {
  // Read before the list is replaced: only the change from no stands to some fits the view, so
  // later updates keep the user's pan and zoom.
  const bool vazio = areas.empty();
  areas = novas;
  caixasAnel.assign(areas.size(), Caixa());
  caixasArea.assign(areas.size(), Caixa());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const Area& a = areas[i];
    double x0 = kVazio, y0 = kVazio, x1 = -kVazio, y1 = -kVazio;
    juntarCaixa(a.anel.begin(), a.anel.end(), x0, y0, x1, y1);
    // Stored before the loop below widens the same four values with the other rings.
    caixasAnel[i] = {x0, y0, x1, y1};
    for (const std::vector<QPointF>& r : a.outros) juntarCaixa(r.begin(), r.end(), x0, y0, x1, y1);
    caixasArea[i] = {x0, y0, x1, y1};
  }
  if (vazio) enquadrar();
  mudou();
}

void MapaDuduridez::setParcelas(const std::vector<Ponto>& novas) {
  parcelas = novas;
  caixasParcela.assign(parcelas.size(), Caixa());
  for (std::size_t i = 0; i < parcelas.size(); ++i) {
    double x0 = kVazio, y0 = kVazio, x1 = -kVazio, y1 = -kVazio;
    juntarCaixa(parcelas[i].contorno.begin(), parcelas[i].contorno.end(), x0, y0, x1, y1);
    caixasParcela[i] = {x0, y0, x1, y1};
  }
  mudou();
}

void MapaDuduridez::setSelecionada(const QString& nome) {
  selecionada = nome;
  mudou();
}

void MapaDuduridez::mudou() {
  cache->invalidate();
  update();
}

void MapaDuduridez::setFundo(const QString& fonte, int codigoEpsg, double opacidadeFundo) {
  // A new source or projection makes the held image wrong, so it is dropped and answers to older
  // requests are made stale. A change of opacity alone keeps the image.
  if (fonte != fundo || codigoEpsg != epsg) {
    fundo = fonte;
    epsg = codigoEpsg;
    imagem = QImage();
    geracao->fetch_add(1);
  }
  opacidade = opacidadeFundo;
  timerFundo->start();
  mudou();
}

void MapaDuduridez::setOpacidade(double valor) {
  opacidade = valor;
  mudou();
}

void MapaDuduridez::enquadrar() {
  QRectF caixa;
  bool primeiro = true;
  std::vector<QRectF> caixasDosAneis(areas.size());  // each stand's outer ring, world metres
  const auto juntar = [&](const std::vector<QPointF>& anel, QRectF* deste) {
    for (const QPointF& v : anel) {
      // A point becomes a 1 mm square because QRectF::united ignores a null rectangle, and isNull
      // below also serves to tell that a ring has no box yet.
      const QRectF r(v, QSizeF(0.001, 0.001));
      caixa = primeiro ? r : caixa.united(r);
      primeiro = false;
      if (deste) *deste = deste->isNull() ? r : deste->united(r);
    }
  };
  for (std::size_t i = 0; i < areas.size(); ++i) {
    juntar(areas[i].anel, &caixasDosAneis[i]);
    for (const std::vector<QPointF>& r : areas[i].outros) juntar(r, nullptr);
  }
  if (primeiro) {
    update();
    return;
  }
  centro = caixa.center();
  const double w = std::max(1.0, double(width() - 2 * kMargemDoEnquadramento));
  const double h = std::max(1.0, double(height() - 2 * kMargemDoEnquadramento));
  // The tighter axis decides: 800 by 600 free pixels over 1000 by 1000 m give min(0.8, 0.6) = 0.6
  // px per metre. Extents under 10 m count as 10, so a tiny stand does not blow up the scale.
  escala = std::min(w / std::max(caixa.width(), 10.0), h / std::max(caixa.height(), 10.0));
  // The stands' labels have a size of their own in pixels and may reach past their stand:
  // the view shrinks and moves until they too lie inside the margin (a few rounds at most,
  // since a label stays the same size while the stands shrink under it).
  const QFontMetricsF medida(fonteRotulos());
  std::vector<QRectF> rotulos(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (areas[i].anel.size() >= 3)
      rotulos[i] = medida.boundingRect(MapaEstilo::textoArea(areas[i])).adjusted(-2, -2, 2, 2);
  const QRectF livre(kMargemDoEnquadramento, kMargemDoEnquadramento, w, h);
  for (int volta = 0; volta < 12; ++volta) {
    QRectF tudo(paraTela(caixa.bottomLeft()), paraTela(caixa.topRight()));
    tudo = tudo.normalized();
    for (std::size_t i = 0; i < areas.size(); ++i) {
      if (rotulos[i].isNull()) continue;
      const QRectF k =
          QRectF(paraTela(caixasDosAneis[i].bottomLeft()), paraTela(caixasDosAneis[i].topRight()))
              .normalized();
      if (k.width() < 40) continue;  // drawn without a label
      const QPointF base(k.x() + k.width() / 2 - rotulos[i].width() / 2 + 2,
                         k.y() + std::min(k.height() / 2, 26.0) + (rotulos[i].height() - 4) / 4);
      tudo = tudo.united(rotulos[i].translated(base));
    }
    if (livre.adjusted(-0.5, -0.5, 0.5, 0.5).contains(tudo)) break;
    const QPointF desvio = tudo.center() - livre.center();
    // Moves the view centre towards the middle of the content; y changes sign because the screen's
    // y grows downwards.
    centro += QPointF(desvio.x() / escala, -desvio.y() / escala);
    // The factor never exceeds 1, so rounds only shrink. Content 1000 px wide in 800 free, with
    // height to spare, gives 0.995 * 0.8 = 0.796, the 0.995 leaving a little slack.
    escala *= std::min(1.0, 0.995 * std::min(w / tudo.width(), h / tudo.height()));
  }
  timerFundo->start();
  update();
}

std::vector<char> MapaDuduridez::rotulosDasParcelas() const {
  std::vector<char> mostrar(parcelas.size(), 0);
  const QFontMetricsF medida(fonteRotulos());
  // Kept labels filed by the 64 px cells they cover, so each test looks at its neighbours only.
  constexpr double kCelula = 64;
  QHash<qint64, std::vector<QRectF>> celulas;
  // Calls fazer with the key of each cell the rectangle touches and stops at the first false. A
  // label from x = 60 to 130 covers columns 0 to 2. Flooring puts x = -10 in column -1, and the
  // casts to quint32 keep a negative row from spilling into the column's half of the key.
  const auto percorrer = [&](const QRectF& r, const auto& fazer) {
    for (int gx = int(std::floor(r.left() / kCelula)); gx <= int(std::floor(r.right() / kCelula));
         ++gx)
      for (int gy = int(std::floor(r.top() / kCelula)); gy <= int(std::floor(r.bottom() / kCelula));
           ++gy)
        if (!fazer(qint64((quint64(quint32(gx)) << 32) | quint32(gy)))) return false;
    return true;
  };
  // Order decides who wins an overlap, so the selected plot goes first and the others follow in
  // list order.
  std::vector<std::size_t> ordem;
  ordem.reserve(parcelas.size());
  for (std::size_t i = 0; i < parcelas.size(); ++i)
    if (parcelas[i].nome == selecionada) ordem.push_back(i);
  for (std::size_t i = 0; i < parcelas.size(); ++i)
    if (parcelas[i].nome != selecionada) ordem.push_back(i);
  for (std::size_t i : ordem) {
    const Ponto& pt = parcelas[i];
    QPolygonF tela;
    tela.reserve(int(pt.contorno.size()));
    for (const QPointF& v : pt.contorno) tela << paraTela(v);
    const QPointF c = paraTela(pt.centro);
    double altura = tela.boundingRect().height();
    // An outline under 7 px wide counts as 8 px high, which puts the text baseline 14 px above the
    // centre, less a quarter of the text height.
    if (tela.boundingRect().width() < 7) altura = 8;
    const QRectF tr = medida.boundingRect(pt.nome);
    const QPointF base(c.x() - tr.width() / 2, c.y() - 10 - altura / 2 + tr.height() / 4);
    const QRectF caixa = tr.translated(base).adjusted(-1.5, -1.5, 1.5, 1.5);
    // A label far outside any view is not drawn: left out before its cells overflow an int.
    if (!std::isfinite(caixa.left()) || !std::isfinite(caixa.top()) || caixa.width() > 1e5 ||
        caixa.height() > 1e5 || std::abs(caixa.left()) > 1e9 || std::abs(caixa.top()) > 1e9)
      continue;
    // Two overlapping labels share at least one cell, since each is filed in all the cells it
    // covers, so looking in this label's own cells is enough.
    const bool livre = percorrer(caixa, [&](qint64 k) {
      const auto it = celulas.constFind(k);
      if (it == celulas.cend()) return true;
      for (const QRectF& outra : *it)
        if (outra.intersects(caixa)) return false;
      return true;
    });
    if (!livre) continue;
    mostrar[i] = 1;
    percorrer(caixa, [&](qint64 k) {
      celulas[k].push_back(caixa);
      return true;
    });
  }
  return mostrar;
}

// World y grows upwards, so the rectangle starts at the screen's bottom left corner, the lowest x
// and y. A 400 by 300 widget centred on (0, 0) at 2 px per metre gives (-100, -75, 200, 150).
QRectF MapaDuduridez::vista() const {
  const QPointF so = paraMundo(QPointF(0, height()));
  return QRectF(so.x(), so.y(), width() / escala, height() / escala);
}

QPointF MapaDuduridez::paraTela(const QPointF& m) const {
  return QPointF(width() / 2.0 + (m.x() - centro.x()) * escala,
                 height() / 2.0 - (m.y() - centro.y()) * escala);
}

// Exact inverse of paraTela; the two must change together, or clicks and zooming would miss what
// is drawn.
QPointF MapaDuduridez::paraMundo(const QPointF& t) const {
  return QPointF(centro.x() + (t.x() - width() / 2.0) / escala,
                 centro.y() - (t.y() - height() / 2.0) / escala);
}

void MapaDuduridez::receberFundo(int geracaoPedido, const QImage& img, const QRectF& rect) {
  // The source may have changed since the request was made, so an answer with another generation
  // is dropped.
  if (geracaoPedido != geracao->load()) return;
  imagem = img;
  imagemRect = rect;
  mudou();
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
  // Measured from the press point and never reset during the drag, so returning to the start does
  // not turn a drag into a click. An offset of (2, 1) is still a click, (2, 2) is a drag.
  if ((pos - pontoInicial).manhattanLength() > 3) moveu = true;
  const QPoint d = pos - ultimoPonto;
  // The ground follows the mouse: 10 px to the right at 2 px per metre moves the centre 5 m to the
  // left.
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
  // Plots are tried before stands, since a plot inside a stand would otherwise never be hit. The
  // first match in list order wins, and the 8 px reach around the centre keeps plots clickable
  // when their outline is tiny on screen.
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
  // A click that hits nothing leaves the name empty, which clears the selection and is still
  // signalled.
  selecionada = nome;
  mudou();
  emit clicado(nome);
}

void MapaDuduridez::wheelEvent(QWheelEvent* e) {
  // A usual wheel step of 120 scales by 1.0015^120, about 1.2, and the opposite step undoes it.
  const double fator = std::pow(1.0015, e->angleDelta().y());
  const QPointF pos = e->position();
  // Must be taken before escala changes, as it is the world point to hold still. The centre is
  // then worked out from the clamped scale, so the point stays put at the zoom limits too.
  const QPointF antes = paraMundo(pos);
  cache->armZoomPreview();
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

void MapaDuduridez::changeEvent(QEvent* e) {
  // Label sizes depend on the font, so a frame painted with the old one cannot be reused.
  if (e->type() == QEvent::FontChange) cache->invalidate();
  QWidget::changeEvent(e);
}

void MapaDuduridez::dragEnterEvent(QDragEnterEvent* e) {
  // Qt delivers a drop only after the drag was accepted, so a drag with no usable file is turned
  // away here.
  if (!arquivosAceitos(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void MapaDuduridez::dropEvent(QDropEvent* e) {
  // Filtered again because an accepted drag may mix usable files with others; only the usable ones
  // are passed on.
  const QStringList lista = arquivosAceitos(e->mimeData());
  if (lista.isEmpty()) return;
  e->acceptProposedAction();
  emit arquivosSoltos(lista);
}
