#include "help/PergunteMarvendo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

PergunteMarvendo::PergunteMarvendo(QWidget* parent, Acoes acoes)
    : QFrame(parent), acoes_(std::move(acoes)) {
  setObjectName(QStringLiteral("pergunteMarvendo"));
  setFrameShape(QFrame::NoFrame);
  setAttribute(Qt::WA_StyledBackground, true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  cabecalho_ = new QWidget(this);
  cabecalho_->setObjectName(QStringLiteral("pergunteCabecalho"));
  cabecalho_->setCursor(Qt::SizeAllCursor);
  cabecalho_->installEventFilter(this);
  auto* h = new QHBoxLayout(cabecalho_);
  h->setContentsMargins(10, 6, 6, 6);
  auto* titulo = new QLabel(QStringLiteral("<b>?&nbsp; Pergunte ao Marvendo</b>"), cabecalho_);
  titulo->setObjectName(QStringLiteral("pergunteTitulo"));
  h->addWidget(titulo);
  h->addStretch();
  auto* fechar = new QToolButton(cabecalho_);
  fechar->setObjectName(QStringLiteral("pergunteFechar"));
  fechar->setText(QStringLiteral("✕"));
  fechar->setToolTip(QStringLiteral("Fechar (Esc)"));
  fechar->setAutoRaise(true);
  connect(fechar, &QToolButton::clicked, this, &QWidget::hide);
  h->addWidget(fechar);
  v->addWidget(cabecalho_);

  auto* linha = new QHBoxLayout;
  linha->setContentsMargins(10, 10, 10, 8);
  linha->setSpacing(6);
  caixa_ = new QLineEdit(this);
  caixa_->setObjectName(QStringLiteral("pergunteCaixa"));
  caixa_->setPlaceholderText(QStringLiteral("Ex.: como coloco o vizinho certificado na planta"));
  caixa_->setClearButtonEnabled(true);
  linha->addWidget(caixa_, 1);
  auto* perguntar = new QPushButton(QStringLiteral("Perguntar"), this);
  perguntar->setObjectName(QStringLiteral("perguntePerguntar"));
  linha->addWidget(perguntar);
  v->addLayout(linha);

  rolagem_ = new QScrollArea(this);
  rolagem_->setObjectName(QStringLiteral("pergunteRolagem"));
  rolagem_->setWidgetResizable(true);
  rolagem_->setFrameShape(QFrame::NoFrame);
  rolagem_->setWidget(new QWidget);
  v->addWidget(rolagem_, 1);

  auto* rodape =
      new QLabel(QStringLiteral("Sem internet e sem custo · arraste pela barra de cima"), this);
  rodape->setObjectName(QStringLiteral("pergunteRodape"));
  rodape->setContentsMargins(10, 4, 10, 8);
  v->addWidget(rodape);

  resize(480, 600);
  aplicarEstilo();
}

void PergunteMarvendo::aplicarEstilo() {
  const bool escuro = acoes_.temaEscuro ? acoes_.temaEscuro() : true;
  const QStringList c =
      escuro ? QStringList{"#2a2f35", "#1f3247", "#e7edf3", "#56616d", "#343a41", "#a9b4bf"}
             : QStringList{"#f7f7f7", "#e9eef4", "#1d1d1d", "#7f8a95", "#ffffff", "#666666"};
  setStyleSheet(
      QStringLiteral(
          "QFrame#pergunteMarvendo{background:%1;border:1px solid %4;border-radius:6px;}"
          "QWidget#pergunteCabecalho{background:%2;border-top-left-radius:6px;border-top-right-"
          "radius:"
          "6px;border-bottom:1px solid %4;}QLabel{color:%3;background:transparent;} "
          "QLabel#pergunteRodape{color:%6;}QScrollArea#pergunteRolagem, "
          "QScrollArea#pergunteRolagem > "
          "QWidget > QWidget{background:%1;}QFrame#pergunteCartao{background:%5;border:1px solid "
          "%4;border-radius:4px;}QLineEdit#pergunteCaixa{border:1.5px solid "
          "#4a7ab0;border-radius:3px;"
          "padding:5px 7px;background:%5;color:%3;}QToolButton{color:%3;}")
          .arg(c[0], c[1], c[2], c[3], c[4], c[5]));
}

void PergunteMarvendo::focar() {
  aplicarEstilo();
  show();
  raise();
  caixa_->setFocus(Qt::OtherFocusReason);
  caixa_->selectAll();
}

void PergunteMarvendo::manterDentro() {
  QWidget* pai = parentWidget();
  if (!pai) return;
  const int x = std::clamp(this->x(), 0, std::max(0, pai->width() - width()));
  const int y = std::clamp(this->y(), 0, std::max(0, pai->height() - std::min(height(), 60)));
  move(x, y);
}

void PergunteMarvendo::posicionarPadrao() {
  QWidget* pai = parentWidget();
  if (!pai) return;
  resize(std::min(pai->width() - 40, 480), std::min(pai->height() - 140, 600));
  move(pai->width() - width() - 25, 110);
  manterDentro();
}

bool PergunteMarvendo::eventFilter(QObject* watched, QEvent* event) {
  if (watched != cabecalho_) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      arrastando_ = true;
      pontoArraste_ = e->globalPosition().toPoint() - pos();
      return true;
    }
    case QEvent::MouseMove:
      if (!arrastando_) break;
      move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pontoArraste_);
      manterDentro();
      return true;
    case QEvent::MouseButtonRelease:
      arrastando_ = false;
      return true;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

void PergunteMarvendo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QFrame::keyPressEvent(event);
}
