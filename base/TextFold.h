#pragma once
// Text compared without accents or letter case ("Perímetro" reads "perimetro").
#include <QString>

namespace TextFold {

inline QString folded(const QString& text) {
  const QString d = text.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(d.size());
  for (const QChar ch : d)
    if (ch.category() != QChar::Mark_NonSpacing) out.append(ch.toLower());
  return out;
}

}  // namespace TextFold
