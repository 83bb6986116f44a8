#include "forest/BarrasOrcamento.h"

#include <QFontMetricsF>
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
    const QRectF caixa(x, 4 + 20 * i, W - x, 20);
    const QString numeros =
        QStringLiteral(" · %1% · R$ %2")
            .arg(Relatorio::num(s.valor / soma * 100, 0), Relatorio::num(s.valor, 2));
    QString texto = s.nome + numeros;
    const double cabe = caixa.width() - 2;  // the last glyph's ink clear of the widget's edge
    p.setFont(fonteQueCabe(texto, cabe));
    // Still too long at the smallest type: the name gives way, the share and the value never.
    const QFontMetricsF m(p.font());
    if (m.horizontalAdvance(texto) > cabe)
      texto =
          m.elidedText(s.nome, Qt::ElideRight, std::max(0.0, cabe - m.horizontalAdvance(numeros))) +
          numeros;
    p.drawText(caixa, int(Qt::AlignLeft | Qt::AlignVCenter), texto);
  }
}

QFont BarrasOrcamento::fonteQueCabe(const QString& texto, double largura) const {
  // A label wider than its room is drawn in a smaller type, down to four fifths of the
  // widget's and never below 7 points (9 pixels), so it is not cut at the widget's edge.
  QFont f = font();
  const bool pontos = f.pointSizeF() > 0;
  const double base = pontos ? f.pointSizeF() : f.pixelSize();
  if (base <= 0) return f;
  const double menor = std::min(base, std::max(pontos ? 7.0 : 9.0, base * 0.8));
  for (double t = base; QFontMetricsF(f).horizontalAdvance(texto) > largura && t > menor;) {
    t = std::max(menor, t - (pontos ? 0.25 : 1.0));
    if (pontos)
      f.setPointSizeF(t);
    else
      f.setPixelSize(int(t));
  }
  return f;
}
