// Typing checks of a plot: missing measures, measures far from the plot's median, heights out
// of range and repeated tree numbers.
#include "forest/Conferencia.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "forest/Interno.h"

namespace Inventario {

// Returns warning sentences for one plot and changes nothing in it. A first pass collects the
// positive measures of live trees for the median, a second counts each tree number, and only then
// can the main loop judge each tree. The range check needs at least five such measures; the other
// checks work on any plot.
QStringList conferirParcela(const Parcela& p, const Config& cfg) {
  QVector<double> med;
  for (const Arvore& a : p.arvores)
    if (viva(a.sit) && a.medida > 0) med.append(a.medida);
  std::sort(med.begin(), med.end());
  double ref = 0;
  if (!med.isEmpty()) {
    const int n = med.size();
    ref = n % 2 ? med[n / 2] : (med[n / 2 - 1] + med[n / 2]) / 2;
  }
  const bool faixa = med.size() > 4;
  QHash<qint32, int> vezes;
  for (const Arvore& a : p.arvores) ++vezes[a.num];
  const QString rotuloMedida = cfg.cap ? QStringLiteral("CAP") : QStringLiteral("DAP");
  QStringList out;
  QSet<QString> vistos;
  // Two trees numbered 7 would produce the same sentence twice; it is kept once, in order of first
  // appearance.
  auto add = [&](const QString& s) {
    if (!vistos.contains(s)) {
      vistos.insert(s);
      out << s;
    }
  };
  for (const Arvore& a : p.arvores) {
    const QString rot = QStringLiteral("Árvore %1").arg(a.num);
    // Written as a negation so that NaN also counts as missing.
    if (viva(a.sit) && !(a.medida > 0)) add(QStringLiteral("%1: sem %2").arg(rot, rotuloMedida));
    if (faixa && a.medida > 0 && (a.medida > 2.5 * ref || a.medida < 0.35 * ref))
      add(QStringLiteral("%1: %2 %3 cm fora da faixa da parcela (%4–%5 cm) — conferir a digitação")
              .arg(rot, rotuloMedida, br(a.medida, 1), br(0.35 * ref, 0), br(2.5 * ref, 0)));
    if (a.altura > 0 && (a.altura < 1.3 || a.altura > 70))
      add(QStringLiteral("%1: altura %2 m fora do esperado").arg(rot, br(a.altura, 1)));
    if (vezes.value(a.num) > 1 && a.sit != Bifurcada)
      add(QStringLiteral(
              "%1: número repetido (use a situação Bifurcada para os fustes da mesma árvore)")
              .arg(rot));
  }
  return out;
}

}  // namespace Inventario
