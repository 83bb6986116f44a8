/*
 * Moves a drawing to another zone together with the figures written in it, and words the result.
 * carry() takes stock of the drawing first, then hands carryToZone() a callback that restates the
 * tables and stamps; said() turns the counts into text.
 */
#include "mainwindow/ZoneContentCarry.h"

#include <functional>
#include <vector>

#include "canvas/CadCanvas.h"
#include "canvas/Cotas.h"
#include "mainwindow/sigef/PlottedTableZone.h"
#include "mainwindow/stamps/StampFiguresZone.h"

namespace ZoneContentCarry {

namespace {
bool restatedBlock(const std::vector<StampFiguresZone::Source>& stamps, int b) {
  for (const StampFiguresZone::Source& s : stamps)
    if (s.block == b) return true;
  return false;
}
}  // namespace

// Leaves out what carry() restates itself: the restatable tables and the blocks found among the
// stamp sources.
QStringList staleFigures(const CadCanvas& c) {
  const std::vector<StampFiguresZone::Source> stamps = StampFiguresZone::sources(c);
  return c.figuresStatedInZone(PlottedTableZone::restatable,
                               [&stamps](int b) { return restatedBlock(stamps, b); });
}

// The counts and stamp sources are gathered before carryToZone() runs, while the drawing is still
// in its old zone. On failure the result is false and `outcome` is left untouched.
bool carry(CadCanvas& c, int zone, QString* why, Outcome* outcome, const AlsoCarry& also) {
  Outcome o;
  o.stale = staleFigures(c);
  o.sideTexts = int(Cotas::statedLabels(c).size());
  for (std::size_t i = 0; i < c.tables.size(); ++i)
    if (PlottedTableZone::restatable(c.tables.at(i))) ++o.tables;
  const std::vector<StampFiguresZone::Source> stamps = StampFiguresZone::sources(c);
  o.blocks = int(stamps.size());
  const auto restate = [&stamps, &also](CadCanvas& d,
                                        const std::function<QPointF(const QPointF&)>& carried) {
    for (std::size_t i = 0; i < d.tables.size(); ++i)
      if (PlottedTableZone::restatable(d.tables.at(i)))
        PlottedTableZone::restate(d.tables[i], carried);
    StampFiguresZone::restate(d, stamps);
    // Runs last, when tables and stamps are already restated.
    if (also) also(d, carried);
  };
  if (!c.carryToZone(zone, why, &o.keptLocal, restate)) return false;
  if (outcome) *outcome = o;
  return true;
}

// Each part opens with "; " so that it can follow a sentence; two tables carried to 23 give ";
// recalculados no fuso 23S: 2 tabela(s) de vértices". Nothing to tell gives an empty string.
QString said(const Outcome& o, int from, int to) {
  QStringList again;
  if (o.tables > 0) again << QStringLiteral("%1 tabela(s) de vértices").arg(o.tables);
  if (o.sideTexts > 0) again << QStringLiteral("%1 texto(s) do COTAR").arg(o.sideTexts);
  if (o.blocks > 0)
    again << QStringLiteral("a área e o perímetro de %1 bloco(s) de identificação").arg(o.blocks);
  QString out;
  if (!again.isEmpty())
    out += QStringLiteral("; recalculados no fuso %1S: %2").arg(to).arg(again.join(", "));
  if (o.keptLocal > 0)
    out += QStringLiteral(
               "; %1 texto(s), tabela(s) ou bloco(s) com coordenadas que não "
               "são um lugar do Brasil (locais ou do papel) ficaram como estavam")
               .arg(o.keptLocal);
  if (!o.stale.isEmpty())
    out += QStringLiteral("; ainda com os números do fuso %1S, a gerar de novo: %2")
               .arg(from)
               .arg(o.stale.join(QStringLiteral("; ")));
  return out;
}

}  // namespace ZoneContentCarry
