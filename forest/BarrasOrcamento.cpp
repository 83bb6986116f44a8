#include "forest/BarrasOrcamento.h"

#include <QPainter>

#include <algorithm>

#include "forest/RelatorioNum.h"

BarrasOrcamento::BarrasOrcamento(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(150);
}

void BarrasOrcamento::setSegmentos(const QVector<Segmento>& lista) {
  segmentos_ = lista;
  setMinimumHeight(20 * int(lista.size()) + 8);
  update();
}

void BarrasOrcamento::paintEvent(QPaintEvent*) {
  if (segmentos_.isEmpty()) return;
  double soma = 0, maior = 0;
  for (const Segmento& s : segmentos_) {
    soma += s.valor;
    maior = std::max(maior, s.valor);
  }
  if (soma <= 0 || maior <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double W = width();
  for (int i = 0; i < segmentos_.size(); ++i) {
    const Segmento& s = segmentos_.at(i);
    const double comprimento = s.valor / maior * 0.55 * W;
    p.setPen(Qt::NoPen);
    p.setBrush(s.cor);
    p.drawRoundedRect(QRectF(0, 8 + 20 * i, std::max(comprimento, 2.0), 12), 2, 2);
    p.setPen(palette().color(QPalette::WindowText));
    const double x = comprimento + 8;
    p.drawText(
        QRectF(x, 4 + 20 * i, W - x, 20), int(Qt::AlignLeft | Qt::AlignVCenter),
        QStringLiteral("%1 · %2% · R$ %3")
            .arg(s.nome, Relatorio::num(s.valor / soma * 100, 0), Relatorio::num(s.valor, 2)));
  }
}
