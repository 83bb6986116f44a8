#include "tests/common/ResultText.h"

QString ResultText::number(double v) {
  return QString::number(v, 'g', 12);
}

QString ResultText::points(const std::vector<QPointF>& v) {
  QStringList out;
  for (const QPointF& p : v) out << number(p.x()) + "," + number(p.y());
  return out.join(' ');
}

QString ResultText::ints(const std::vector<int>& v) {
  QStringList out;
  for (int i : v) out << QString::number(i);
  return out.join(',');
}

QString ResultText::rect(const QRectF& r) {
  return QStringLiteral("%1,%2,%3,%4")
      .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

QStringList ResultText::withoutSelectionReports(const QStringList& log) {
  QStringList out;
  for (const QString& s : log)
    if (s != QLatin1String("selectionChanged()")) out << s;
  return out;
}
