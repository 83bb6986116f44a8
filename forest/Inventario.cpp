// Helpers of the inventory records and the engine's plain number text.
#include "forest/Inventario.h"

#include <cmath>

#include "forest/Interno.h"
#include "forest/RelatorioNum.h"

namespace Inventario {

bool viva(Situacao s) {
  return s != Morta && s != Falha;
}

double dapDe(double medida, const Config& cfg) {
  if (!(medida > 0)) return 0;
  return cfg.cap ? medida / 3.141592653589793 : medida;
}

QVector<Produto> produtosPadrao() {
  return {{QStringLiteral("Serraria"), 25, 3.0, false, 0},
          {QStringLiteral("Laminação"), 18, 2.6, false, 0},
          {QStringLiteral("Celulose"), 8, 6.0, false, 0},
          {QStringLiteral("Lenha"), 4, 2.0, true, 0}};
}

QStringList nomesSituacao() {
  return {QStringLiteral("Normal"),   QStringLiteral("Dominante"), QStringLiteral("Bifurcada"),
          QStringLiteral("Quebrada"), QStringLiteral("Morta"),     QStringLiteral("Falha")};
}

QString br(double v, int decimals) {
  // The report's figure (an exact half to the even digit) without its thousands points: one
  // rounding for every figure the program writes.
  return Relatorio::num(v, decimals).remove(QLatin1Char('.'));
}

QString semAcento(const QString& text) {
  static const QString de = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüç");
  static const QString para = QStringLiteral("aaaaaeeeeiiiiooooouuuuc");
  QString s = text.toLower();
  for (QChar& c : s) {
    if (c.unicode() < 0xC0) continue;
    const int i = de.indexOf(c);
    if (i >= 0) c = para.at(i);
  }
  return s;
}

namespace {
bool mesmoValor(double a, double b) {
  if (a == 0 || b == 0) return std::fabs(a - b) <= 1e-12;
  return std::min(std::fabs(a), std::fabs(b)) >= 1e12 * std::fabs(a - b);
}
}  // namespace

bool mesmoPonto(const QPointF& a, const QPointF& b) {
  return mesmoValor(a.x(), b.x()) && mesmoValor(a.y(), b.y());
}

}  // namespace Inventario
