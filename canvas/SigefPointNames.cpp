/*
 * Turns a starting point name into a counter and formats the names that follow. split runs once;
 * take then formats through nameOf and advances the caller's Sequence, the only state kept:
 * "P-009" gives "P-", 9 and width 3, then P-009, P-010.
 */
#include "canvas/SigefPointNames.h"

#include <QList>
#include <limits>

namespace SigefPointNames {

Sequence split(const QString& startName, const QString& emptyName) {
  QString name = startName.trimmed();
  if (name.isEmpty()) name = emptyName;
  // The trailing digit run, walked by code point so digits outside the BMP count too.
  const QList<uint> cps = name.toUcs4();
  qsizetype cut = cps.size();
  while (cut > 0 && QChar::isDigit(char32_t(cps[cut - 1]))) --cut;
  Sequence s;
  if (cut == cps.size()) {
    s.prefix = name;
    s.width = 0;
    s.next = 1;
    return s;
  }
  // cut counts code points, not UTF-16 units, so the prefix is rebuilt from cps rather than sliced
  // from name.
  s.prefix = QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cut);
  s.width = int(cps.size() - cut);
  long long v = 0;
  bool fits = true;
  for (qsizetype i = cut; i < cps.size(); ++i) {
    v = v * 10 + QChar::digitValue(char32_t(cps[i]));
    if (v > std::numeric_limits<int>::max()) {
      fits = false;
      break;
    }
  }
  s.next = fits ? int(v) : 0;
  return s;
}

QString nameOf(const Sequence& s) {
  const QString num = QString::number(s.next);
  if (s.width > 0) return s.prefix + num.rightJustified(s.width, QLatin1Char('0'));
  return s.prefix + num;
}

QString take(Sequence& s) {
  const QString n = nameOf(s);
  if (s.next < std::numeric_limits<int>::max()) ++s.next;
  return n;
}

}  // namespace SigefPointNames
