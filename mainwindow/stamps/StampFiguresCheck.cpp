/*
 * Reconciles the area and perimeter texts of the identification blocks with what the canvas's
 * closed polylines measure now. check walks the blocks, lineOf picks a polyline for each, and
 * figures are compared as text in the format StampFiguresZone writes. A differing figure with a
 * system recorded beside it is replaced without a question; one with none goes through askTyped.
 * Edits gather in a list and reach the canvas only once the last block is settled.
 */
#include "mainwindow/stamps/StampFiguresCheck.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <set>

#include "base/MrvdMsg.h"
#include "mainwindow/stamps/CamposFormatados.h"
#include "mainwindow/stamps/StampFiguresZone.h"

namespace StampFiguresCheck {

namespace {

const QString kSheetLayer = QStringLiteral("FOLHA");
const QString kMeshLayer = QStringLiteral("MALHA_LINHAS");

// A text counts as a figure only with a digit from 1 to 9 in it, so an empty text, "-" or "0,00"
// is neither compared nor asked about.
bool holdsFigure(const QString& t) {
  static const QRegularExpression re(QStringLiteral("[1-9]"));
  return re.match(t).hasMatch();
}

QString bare(QString t) {
  t.remove(QRegularExpression(QStringLiteral("\\s")));
  return t;
}

// A typed area may be written "53,2105 ha" or "532.105,00 m²" alone: one of the two the
// stamp writes.
bool sameArea(const QString& block, const QString& ring) {
  const QString b = bare(block), r = bare(ring);
  // For a ring text "A | B", the block may hold "A|B", "A" or "B", spacing aside. The match is
  // textual, so the same area typed with fewer decimals counts as different.
  return b == r || b == r.section(QLatin1Char('|'), 0, 0) || b == r.section(QLatin1Char('|'), 1, 1);
}

bool samePerimeter(const QString& block, const QString& ring) {
  return bare(block) == bare(ring);
}

bool groundLine(const CadCanvas& c, std::size_t l) {
  // A polyline with no entry in polylineLayers gets an empty layer name and still counts as
  // ground; l itself must be a valid index into polylines.
  const QString layer = l < c.polylineLayers.size() ? c.polylineLayers.at(l) : QString();
  return layer != kSheetLayer && layer != kMeshLayer &&
         StampFiguresZone::ringOf(c.polylines.at(l)).size() >= 3;
}

}  // namespace

Answer askTyped(QWidget* parent, const QString& title, const QString& headline,
                const QString& typed, const QString& now, const QString& measuredBy,
                const QString& document) {
  QMessageBox box(parent);
  box.setWindowTitle(title);
  // Typed text goes into the message, and plain format keeps anything like a tag in it from being
  // rendered as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(headline);
  // The four texts are substituted in one pass, so a "%2" inside the typed figure stays as typed.
  // Chained arg calls would replace it.
  box.setInformativeText(
      QStringLiteral("O Bloco de Identificação traz %1 (digitado); os vértices %2 medem %3.\n\n"
                     "Qual escrever %4?")
          .arg(typed, measuredBy, now, document));
  QPushButton* useNow =
      box.addButton(QStringLiteral("Usar %1 (do perímetro)").arg(now), QMessageBox::AcceptRole);
  QPushButton* keep =
      box.addButton(QStringLiteral("Manter %1").arg(typed), QMessageBox::DestructiveRole);
  box.addButton(QStringLiteral("Voltar"), QMessageBox::RejectRole);
  box.setDefaultButton(useNow);
  MrvdMsg::style(&box, QMessageBox::Warning);
  MrvdMsg::exec(&box);
  if (box.clickedButton() == useNow) return Answer::Now;
  // Anything but the two figure buttons counts as Back, so dismissing the box never chooses a
  // figure.
  return box.clickedButton() == keep ? Answer::Keep : Answer::Back;
}

// Tries a match by measurement first, then falls back on the neighbours' records and last on a
// lone closed line. A block with neither figure would match the first ground line, so callers
// filter those out, as check does.
int lineOf(const CadCanvas& c, int block) {
  const CadCanvas::PropertyInfoBlock& b = c.infoBlocks.at(std::size_t(block));
  const bool area = holdsFigure(b.areaTotal), perimeter = holdsFigure(b.perimetro);
  for (std::size_t l = 0; l < c.polylines.size(); ++l) {
    if (!groundLine(c, l)) continue;
    const std::vector<QPointF> ring = StampFiguresZone::ringOf(c.polylines.at(l));
    // Figures the block has must all match the same line; when two lines measure alike, the first
    // in drawing order is taken.
    if ((!area || sameArea(b.areaTotal, StampFiguresZone::areaOf(ring))) &&
        (!perimeter || samePerimeter(b.perimetro, StampFiguresZone::perimeterOf(ring))))
      return int(l);
  }
  // A perimeter alone may be an open line's: only the line that measures it is its own.
  if (!area) return -1;
  // A set, because several neighbours usually share a line: entries on 4, 4 and 4 leave one
  // candidate, while 4 and 7 leave two and the answer is -1. Indexes out of range or off the
  // ground are dropped before counting.
  std::set<int> recorded;
  for (const CadCanvas::ConfrontanteEntry& e : c.confrontantes)
    if (e.perimeterObjectIndex >= 0 && std::size_t(e.perimeterObjectIndex) < c.polylines.size() &&
        groundLine(c, std::size_t(e.perimeterObjectIndex)))
      recorded.insert(e.perimeterObjectIndex);
  if (recorded.size() == 1) return *recorded.begin();
  if (!recorded.empty()) return -1;
  // Reached only when no neighbour record points to a ground line. A second candidate ends the
  // search, since nothing tells the two apart.
  int only = -1;
  for (std::size_t l = 0; l < c.polylines.size(); ++l) {
    if (!groundLine(c, l)) continue;
    if (only >= 0) return -1;
    only = int(l);
  }
  return only;
}

bool check(CadCanvas& c, QWidget* parent, const QString& title, QStringList* said) {
  struct Change {
    int block;
    CadCanvas::PropertyInfoBlock data;
  };
  std::vector<Change> changes;
  QStringList followed, replaced, kept, unchecked;
  for (std::size_t i = 0; i < c.infoBlocks.size(); ++i) {
    const CadCanvas::PropertyInfoBlock& b = c.infoBlocks.at(i);
    const bool area = holdsFigure(b.areaTotal), perimeter = holdsFigure(b.perimetro);
    if (!area && !perimeter) continue;
    const int line = lineOf(c, int(i));
    if (line < 0) {
      // No line is the block's: its figures go out as written, and that is said.
      QStringList figures;
      if (area) figures << QStringLiteral("área %1").arg(b.areaTotal);
      if (perimeter) figures << QStringLiteral("perímetro %1").arg(b.perimetro);
      unchecked << figures.join(QStringLiteral("; "));
      continue;
    }
    const std::vector<QPointF> ring = StampFiguresZone::ringOf(c.polylines.at(std::size_t(line)));
    const QString areaNow = StampFiguresZone::areaOf(ring);
    const QString perimeterNow = StampFiguresZone::perimeterOf(ring);
    const QString plane = CamposFormatados::planoDoCalculo(ring);
    // Edits go to this copy while b keeps the original texts, which the comparison after both
    // figures needs.
    CadCanvas::PropertyInfoBlock next = b;
    // One figure: the block's text, its system, what the line measures, the box's headline.
    const auto follow = [&](QString& text, QString& system, const QString& now, bool same,
                            const QString& name, const QString& headline) {
      if (same) return true;
      const QString was = text;
      // A recorded system marks the figure as computed. Text and system are replaced together, so
      // the plane named is that of the ring just measured.
      if (!system.isEmpty()) {
        text = now;
        system = plane;
        followed << QStringLiteral("%1 %2 → %3").arg(name, was, now);
        return true;
      }
      const Answer a = askTyped(parent, title, headline, was, now, QStringLiteral("do perímetro"),
                                QStringLiteral("no carimbo"));
      // Leaves check before any setInfoBlockData call, so answers already given for earlier blocks
      // are discarded too.
      if (a == Answer::Back) return false;
      if (a == Answer::Keep) {
        kept << QStringLiteral("%1 %2 (os vértices medem %3)").arg(name, was, now);
        return true;
      }
      // Taking the measured value also fills in the system, so from here on the figure counts as
      // computed and later checks follow the line without asking.
      text = now;
      system = plane;
      replaced << QStringLiteral("%1 %2 → %3").arg(name, was, now);
      return true;
    };
    if (area && !follow(next.areaTotal, next.areaSistema, areaNow, sameArea(b.areaTotal, areaNow),
                        QStringLiteral("área"),
                        QStringLiteral("A área do Bloco de Identificação não é a que os vértices "
                                       "medem")))
      return false;
    if (perimeter &&
        !follow(next.perimetro, next.perimetroSistema, perimeterNow,
                samePerimeter(b.perimetro, perimeterNow), QStringLiteral("perímetro"),
                QStringLiteral("O perímetro do Bloco de Identificação não é o que os vértices "
                               "medem")))
      return false;
    // Matching and kept figures leave the texts equal, so such a block is not written back.
    if (next.areaTotal != b.areaTotal || next.perimetro != b.perimetro)
      changes.push_back({int(i), next});
  }
  for (const Change& k : changes) c.setInfoBlockData(k.block, k.data, false);
  const QString sep = QStringLiteral("; ");
  // Reached only when the user did not go back; said must then be non-null if there is anything to
  // report.
  if (!followed.isEmpty())
    *said << QStringLiteral(
                 "%1 — o Bloco de Identificação foi calculado antes de o perímetro "
                 "mudar; o carimbo traz o que os vértices medem agora: %2")
                 .arg(title, followed.join(sep));
  if (!replaced.isEmpty())
    *said << QStringLiteral(
                 "%1 — o carimbo traz o que os vértices medem no lugar do digitado no "
                 "Bloco de Identificação: %2")
                 .arg(title, replaced.join(sep));
  if (!kept.isEmpty())
    *said << QStringLiteral("%1 — o carimbo mantém o digitado no Bloco de Identificação: %2")
                 .arg(title, kept.join(sep));
  if (!unchecked.isEmpty())
    *said << QStringLiteral(
                 "%1 — não conferido com o perímetro: nenhuma linha fechada do desenho mede o "
                 "Bloco de Identificação ou é a dos confrontantes, e o carimbo traz o que o "
                 "bloco diz: %2")
                 .arg(title, unchecked.join(sep));
  return true;
}

}  // namespace StampFiguresCheck
