/*
 * Compares state names without case or accents: each block's text is reduced to bare capitals,
 * then tried as a code and after that as a name.
 */
#include "mainwindow/stamps/UfDoCarimbo.h"

#include <utility>

#include "canvas/CadCanvas.h"
#include "sigef/UfLookup.h"

namespace {

QString withoutAccents(const QString& s) {
  // Form D splits "Á" into "A" plus a combining accent, which the loop drops: "PARÁ" becomes
  // "PARA".
  const QString d = s.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(d.size());
  for (QChar c : d)
    if (c.category() != QChar::Mark_NonSpacing) out += c;
  return out;
}

}  // namespace

QString ufDoCarimbo(CadCanvas* canvas) {
  if (!canvas) return QString();
  const QStringList codes = UfLookup::allUfs();
  for (const auto& block : std::as_const(canvas->infoBlocks)) {
    const QString e = withoutAccents(block.estado.trimmed().toUpper());
    if (e.size() == 2 && codes.contains(e)) return e;
    const QString uf = UfLookup::ufOfName(e);
    if (!uf.isEmpty()) return uf;
  }
  return QString();
}
