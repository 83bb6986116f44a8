/*
 * Gives a dialog a title bar and border of its own in place of the system's. `instalar` makes the
 * dialog frameless and stacks the bar, a scrolling body for the caller's widgets and a size grip,
 * then attaches an event filter that resizes from the edges. Moving and resizing are handed to the
 * window system through the QWindow; for moving, the bar falls back to following the mouse itself.
 * The dialog owns everything created here through Qt's parent links.
 */
#include "base/JanelaTitulo.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSizeGrip>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kBanda = 7;  // width of the edge band that resizes

// Resizes a frameless window from any edge and shows the matching cursor.
class Bordas : public QObject {
 public:
  explicit Bordas(QWidget* janela) : QObject(janela), janela_(janela) {}

  // Only a press that starts a resize is consumed; the other events go on to the dialog, so its
  // normal handling continues.
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (obj != janela_) return false;
    switch (ev->type()) {
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(ev);
        const Qt::Edges edges = bordas(me->position().toPoint());
        // windowHandle() is null until the native window exists, and without it there is nothing
        // to resize.
        if (edges && me->button() == Qt::LeftButton && janela_->windowHandle()) {
          janela_->windowHandle()->startSystemResize(edges);
          return true;
        }
        return false;
      }
      case QEvent::MouseMove:
        cursor(static_cast<QMouseEvent*>(ev)->position().toPoint());
        return false;
      case QEvent::HoverMove:
        cursor(static_cast<QHoverEvent*>(ev)->position().toPoint());
        return false;
      default:
        return false;
    }
  }

 private:
  // In a window 400 wide the left band covers x 0 to 6 and the right band x 394 to 399. A corner
  // yields two edges, and inside the bands the result is empty.
  Qt::Edges bordas(const QPoint& p) const {
    const int w = janela_->width(), h = janela_->height();
    Qt::Edges e;
    if (p.x() < kBanda) e |= Qt::LeftEdge;
    if (p.x() >= w - (kBanda - 1)) e |= Qt::RightEdge;
    if (p.y() < kBanda) e |= Qt::TopEdge;
    if (p.y() >= h - (kBanda - 1)) e |= Qt::BottomEdge;
    return e;
  }

  // Children without a cursor of their own inherit the dialog's, so the shape has to be unset once
  // the pointer leaves the band, or the resize arrow would stay over the contents.
  void cursor(const QPoint& p) {
    const Qt::Edges e = bordas(p);
    const bool l = e & Qt::LeftEdge, r = e & Qt::RightEdge, t = e & Qt::TopEdge,
               b = e & Qt::BottomEdge;
    if (!e) {
      janela_->unsetCursor();
      return;
    }
    // Opposite edges are tested before corners, since a corner test could match as well. In a
    // window 12 wide, x = 6 is in both side bands and gets the horizontal arrow.
    Qt::CursorShape shape;
    if (l && r)
      shape = Qt::SizeHorCursor;  // bands overlap in a very narrow window
    else if (t && b)
      shape = (l || r) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    else if ((t && l) || (b && r))
      shape = Qt::SizeFDiagCursor;
    else if ((t && r) || (b && l))
      shape = Qt::SizeBDiagCursor;
    else if (t || b)
      shape = Qt::SizeVerCursor;
    else
      shape = Qt::SizeHorCursor;
    janela_->setCursor(shape);
  }

  QWidget* janela_;
};

// Pointers to string literals, which live as long as the program, so the struct can be copied
// freely.
struct Cores {
  const char* barra;
  const char* texto;
  const char* realce;
  const char* borda;
};

Cores cores(bool escuro) {
  return escuro ? Cores{"#1f2329", "#e7edf3", "#3a4048", "#4a535c"}
                : Cores{"#ffffff", "#202225", "#e5e5e5", "#8a8a8a"};
}

}  // namespace

// `janela` is both parent and the window acted on. With null the bar is still built, but with an
// empty title and a close button connected to nothing.
JanelaTitulo::JanelaTitulo(QWidget* janela, bool escuro)
    : QWidget(janela), janela_(janela), escuro_(escuro) {
  setObjectName(QStringLiteral("janelaTitulo"));
  // A plain QWidget subclass does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(32);
  const Cores c = cores(escuro);
  // The QToolButton rules also reach buttons added later by `adicionarBotao`. The object names set
  // in this constructor must match the selectors here.
  setStyleSheet(
      QStringLiteral(
          "QWidget#janelaTitulo{background:%1;}QLabel#janelaTituloTexto{color:%2;font-size:12px;}"
          "QToolButton{border:none;background:transparent;color:%2;min-width:46px;max-width:46px;"
          "min-height:32px;max-height:32px;font-size:14px;}QToolButton:hover{background:%3;}"
          "QToolButton:checked{background:%3;}"
          "QToolButton#janelaFechar:hover{background:#e81123;color:#ffffff;}")
          .arg(QLatin1String(c.barra), QLatin1String(c.texto), QLatin1String(c.realce)));

  auto* linha = new QHBoxLayout(this);
  linha->setContentsMargins(10, 0, 0, 0);
  linha->setSpacing(8);

  auto* icone = new QLabel;
  icone->setPixmap(QApplication::windowIcon().pixmap(16, 16));
  linha->addWidget(icone);

  // The title is read once because windowTitleChanged reports only later changes.
  auto* titulo = new QLabel(janela ? janela->windowTitle() : QString());
  titulo->setObjectName(QStringLiteral("janelaTituloTexto"));
  // Keeps a title that contains markup from being shown as rich text.
  titulo->setTextFormat(Qt::PlainText);
  linha->addWidget(titulo, 1);
  if (janela) connect(janela, &QWidget::windowTitleChanged, titulo, &QLabel::setText);

  // Starts empty and sits before the close button, so added buttons appear to its left in the
  // order of the calls.
  botoes_ = new QHBoxLayout;
  botoes_->setSpacing(0);
  linha->addLayout(botoes_);

  auto* fechar = new QToolButton;
  fechar->setObjectName(QStringLiteral("janelaFechar"));
  fechar->setText(QStringLiteral("✕"));
  fechar->setToolTip(QStringLiteral("Fechar"));
  linha->addWidget(fechar);
  if (janela) connect(fechar, &QToolButton::clicked, janela, &QWidget::close);
}

JanelaTitulo::~JanelaTitulo() = default;

// Call it before the dialog is shown, as changing window flags hides a visible window, and before
// it has a layout, as a widget accepts only one. A null dialog returns null and leaves `corpo`
// untouched.
JanelaTitulo* JanelaTitulo::instalar(QDialog* dialogo, bool escuro, QWidget** corpo) {
  if (!dialogo) return nullptr;
  dialogo->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  dialogo->setAttribute(Qt::WA_Hover);

  auto* coluna = new QVBoxLayout(dialogo);
  coluna->setContentsMargins(1, 1, 1, 1);  // room for the border
  coluna->setSpacing(0);

  auto* barra = new JanelaTitulo(dialogo, escuro);
  coluna->addWidget(barra);

  auto* rolagem = new QScrollArea;
  rolagem->setObjectName(QStringLiteral("janelaRolagem"));
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("janelaCorpo"));
  rolagem->setWidget(body);
  coluna->addWidget(rolagem, 1);

  coluna->addWidget(new QSizeGrip(dialogo), 0, Qt::AlignBottom | Qt::AlignRight);

  auto* bordas = new Bordas(dialogo);
  // Without tracking, moves arrive only while a button is held, and the cursor could not change
  // beforehand.
  dialogo->setMouseTracking(true);
  dialogo->installEventFilter(bordas);

  // Appended to the dialog's existing style sheet, so rules set earlier are kept; the border is
  // drawn in the 1-pixel margin left by the layout.
  dialogo->setStyleSheet(
      dialogo->styleSheet() +
      QStringLiteral("QDialog{border:1px solid %1;}").arg(QLatin1String(cores(escuro).borda)));
  if (corpo) *corpo = body;
  return barra;
}

// The layout gives the button to the bar as its parent; the caller connects its signals and must
// not delete it as its own.
QToolButton* JanelaTitulo::adicionarBotao(const QIcon& icone, const QString& dica,
                                          const QString& nomeObjeto) {
  auto* b = new QToolButton;
  b->setIcon(icone);
  b->setIconSize(QSize(18, 18));
  b->setToolTip(dica);
  b->setObjectName(nomeObjeto);
  botoes_->addWidget(b);
  return b;
}

QIcon JanelaTitulo::iconeDividir(bool marcado, const QColor& cor) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(cor, 2.2);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::BevelJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(4, 7, 24, 18), 2, 2);
  // Marked: a solid strip 5 high along the top of the frame. Unmarked: a line down the middle at x
  // = 16, with the right half filled at alpha 170 of 255.
  if (marcado) {
    p.fillRect(QRectF(4, 7, 24, 5), cor);
  } else {
    p.drawLine(QPointF(16, 7), QPointF(16, 25));
    QColor meia = cor;
    meia.setAlpha(170);
    p.fillRect(QRectF(17, 8, 10, 16), meia);
  }
  // Painting has to end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pm);
}

void JanelaTitulo::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !janela_) {
    QWidget::mousePressEvent(e);
    return;
  }
  // When the system takes over the move, `arrastando_` stays false and mouseMoveEvent leaves the
  // window alone.
  if (janela_->windowHandle() && janela_->windowHandle()->startSystemMove()) return;
  // Keeps the grip point fixed: a press at (500, 120) on a frame at (400, 100) stores (100, 20),
  // and moving to (510, 125) puts the window at (410, 105).
  deslocamento_ = e->globalPosition().toPoint() - janela_->frameGeometry().topLeft();
  arrastando_ = true;
}

void JanelaTitulo::mouseMoveEvent(QMouseEvent* e) {
  if (arrastando_ && janela_) janela_->move(e->globalPosition().toPoint() - deslocamento_);
  QWidget::mouseMoveEvent(e);
}

void JanelaTitulo::mouseReleaseEvent(QMouseEvent* e) {
  arrastando_ = false;
  QWidget::mouseReleaseEvent(e);
}

// The base handler is not called because it would run mousePressEvent again and start a move.
void JanelaTitulo::mouseDoubleClickEvent(QMouseEvent* e) {
  Q_UNUSED(e);
  if (!janela_) return;
  if (janela_->isMaximized())
    janela_->showNormal();
  else
    janela_->showMaximized();
}
