// The normal form of help texts and menu captions.
#include <QRegularExpression>

#include "help/Acervo.h"

namespace Acervo {

QString normalizar(const QString& text) {
  const QString decomposed = text.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    const char16_t u = c.unicode();
    if (c.category() == QChar::Mark_NonSpacing) continue;
    if (u == 0x00B2) {
      out += QLatin1Char('2');
    } else if (u < 0x80) {
      const bool asciiWord =
          (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
      out += asciiWord ? c.toLower() : QLatin1Char(' ');
    } else if (!c.isSurrogate() && (c.isLetter() || c.isNumber())) {
      out += c.toLower();
    } else {
      out += QLatin1Char(' ');
    }
  }
  return out.simplified();
}

QString textoDeMenu(const QString& caption) {
  static const QRegularExpression trailingCounter(QStringLiteral("\\s*\\(\\d+\\)\\s*$"));
  QString t = caption;
  t.remove(QLatin1Char('&'));
  t.remove(QStringLiteral("..."));
  t.remove(QChar(0x2026));
  t.remove(trailingCounter);
  return normalizar(t);
}

}  // namespace Acervo
