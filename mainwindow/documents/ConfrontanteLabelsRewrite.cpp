// Neighbour labels in the drawing: one text block per stretch on "Confrontantes_Inseridos",
// tagged "confrontante_<perimeter>_<stretch>_..." so that a rewrite finds its own labels and
// a double click finds its perimeter; the user's placement is carried by stretch key.
#include <QtMath>
#include <cmath>
#include <optional>

#include "canvas/ConfrontanteLabels.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/documents/ConfrontantesRoad.h"

namespace {
const QString kLayer = QStringLiteral("Confrontantes_Inseridos");

// The closing underscore keeps perimeters apart: "confrontante_1_" does not match the labels of
// perimeter 12.
QString perimeterPrefix(int o) {
  return QStringLiteral("confrontante_%1_").arg(o);
}

// Halves away from zero, as the key is read by people and other programs.
qint64 centimetres(double v) {
  // For example -0.125 gives -13.
  return qint64(std::llround(v * 100.0));
}
}  // namespace

namespace ConfrontantesRoad {

// The key is the first and last position in centimetres, in the direction of the stretch: (10.5,
// 20) to (30, 40.25) gives "1050,2000;3000,4025". It survives a renumbering of the stretches, but
// not a moved end or a reversed direction. Fewer than two positions give an empty key.
QString chaveTrechoConfrontante(const CadCanvas::ConfrontanteEntry& e) {
  if (e.trechoVertexPositions.size() < 2) return QString();
  const QPointF a = e.trechoVertexPositions.front(), b = e.trechoVertexPositions.back();
  return QStringLiteral("%1,%2;%3,%4")
      .arg(centimetres(a.x()))
      .arg(centimetres(a.y()))
      .arg(centimetres(b.x()))
      .arg(centimetres(b.y()));
}

// Entries whose key is not in the map keep the label place they had.
void aplicarPosicoesConfrontantes(const QHash<QString, QPointF>& positions,
                                  std::vector<CadCanvas::ConfrontanteEntry>& entries) {
  for (CadCanvas::ConfrontanteEntry& e : entries) {
    const auto it = positions.constFind(chaveTrechoConfrontante(e));
    if (it == positions.constEnd()) continue;
    e.labelDefinido = true;
    e.labelX = it->x();
    e.labelY = it->y();
  }
}

// Reads back where the labels stand now. The lines of a block are spaced evenly about its centre,
// so the mean of their positions is that centre, also when the block is turned. The lines share
// one rotation, so the first one found is enough.
void lerPosicoes(const CadCanvas& c, int o, QHash<QString, QPointF>& positions,
                 QHash<QString, double>& rotations) {
  positions.clear();
  rotations.clear();
  // One pass over the labels, grouped by stretch number, instead of one pass per stretch.
  const QString prefix = perimeterPrefix(o);
  struct Sum {
    double x = 0, y = 0;
    int n = 0;
    double firstRotation = 0;
  };
  QHash<int, Sum> sums;
  for (const CadCanvas::TextLabel& t : c.textLabels) {
    if (!t.infoRole.startsWith(prefix)) continue;
    const int end = int(t.infoRole.indexOf(QLatin1Char('_'), prefix.size()));
    if (end < 0) continue;  // "confrontante_o_s" without the line part names no stretch
    bool ok = false;
    const int s = QStringView(t.infoRole).mid(prefix.size(), end - prefix.size()).toInt(&ok);
    if (!ok || s < 0) continue;
    // The number must be written as this file writes it: "03" parses to 3 but is not the tag of
    // stretch 3.
    if (QString::number(s) != QStringView(t.infoRole).mid(prefix.size(), end - prefix.size()))
      continue;
    Sum& sum = sums[s];
    if (sum.n == 0) sum.firstRotation = t.rotation;
    sum.x += t.x;
    sum.y += t.y;
    ++sum.n;
  }
  int s = 0;
  for (const CadCanvas::ConfrontanteEntry& e : c.confrontantes) {
    if (e.perimeterObjectIndex != o) continue;
    // Counts before the key is checked, because the labels are numbered by the entry's rank within
    // its perimeter, and entries without a key have a rank too.
    const int index = s++;
    const QString key = chaveTrechoConfrontante(e);
    if (key.isEmpty()) continue;
    const auto it = sums.constFind(index);
    if (it == sums.constEnd() || it->n == 0) continue;
    positions.insert(key, QPointF(it->x / it->n, it->y / it->n));
    // A rotation of practically zero is left out; readers of the map take 0 for a missing key.
    if (std::abs(it->firstRotation) > 0.000001) rotations.insert(key, it->firstRotation);
  }
}

// Replaces the labels of perimeter o by a fresh set. The text height is the given one, else that
// of the first old label, else 2/1000 of the scale denominator d (2000 gives 4), else 1, and not
// below 0.1 when one of the first three applies.
void reescreverRotulos(CadCanvas& c, int o, const std::vector<QPointF>& ring, double d,
                       double textHeight, const QHash<QString, double>& rotations, bool snapshot) {
  if (ring.empty()) return;
  const QString prefix = perimeterPrefix(o);
  double remembered = 0;
  bool hasOld = false;
  for (const CadCanvas::TextLabel& t : c.textLabels)
    if (t.infoRole.startsWith(prefix)) {
      remembered = t.height;
      hasOld = true;
      break;
    }
  double h = 1.0;
  if (textHeight > 0)
    h = std::max(0.1, textHeight);
  else if (remembered > 0)
    h = std::max(0.1, remembered);
  else if (d > 0)
    h = std::max(0.1, 2 * d / 1000);

  std::vector<CadCanvas::ConfrontanteEntry> entries;
  for (const CadCanvas::ConfrontanteEntry& e : c.confrontantes)
    if (e.perimeterObjectIndex == o) entries.push_back(e);
  const std::vector<ConfrontanteLabels::Block> blocks =
      ConfrontanteLabels::layout(ring, entries, h);

  std::vector<CadCanvas::TextLabel> made;
  const double spacing = 1.4 * h;
  for (std::size_t s = 0; s < blocks.size() && s < entries.size(); ++s) {
    const CadCanvas::ConfrontanteEntry& e = entries[s];
    // An entry with neither a stretch nor a place chosen by the user gets no label.
    if (e.trechoVertexPositions.size() < 2 && !e.labelDefinido) continue;
    const ConfrontanteLabels::Block& b = blocks[s];
    const QString key = chaveTrechoConfrontante(e);
    const double theta = key.isEmpty() ? 0.0 : rotations.value(key, 0.0);
    const double sinT = std::sin(qDegreesToRadians(theta)),
                 cosT = std::cos(qDegreesToRadians(theta));
    const int lines = int(b.lines.size());
    for (int k = 0; k < lines; ++k) {
      // Spreads the lines about the block's centre, the first on top. With h = 4 the spacing is
      // 5.6, and three lines get the offsets 5.6, 0 and -5.6. The sine and cosine turn these
      // offsets with the text.
      const double offset = (lines - 1) * spacing * 0.5 - k * spacing;
      CadCanvas::TextLabel t;
      t.x = b.center.x() - sinT * offset;
      t.y = b.center.y() + cosT * offset;
      t.text = b.lines[k];
      t.height = h;
      t.rotation = theta;
      t.layer = kLayer;
      t.color = QColor(0xd7, 0xdd, 0xe5);
      t.horizontalAlign = 1;
      t.verticalAlign = 2;
      // The last line carries the property tag and those before it the owner tags; a block of one
      // line has just the property tag. The part after the stretch number is needed, as
      // lerPosicoes skips tags without it.
      t.infoRole = k == lines - 1
                       ? QStringLiteral("confrontante_%1_%2_imovel").arg(o).arg(s)
                       : QStringLiteral("confrontante_%1_%2_prop%3").arg(o).arg(s).arg(k);
      made.push_back(t);
    }
  }
  // With nothing to remove and nothing to add, no undo step is made.
  if (!hasOld && made.empty()) return;
  // Without `snapshot` the caller's store took the step this change belongs to.
  std::optional<CadCanvas::Edit> step;
  if (snapshot) step.emplace(c);
  // Old labels out and new ones in as one change of the label list.
  CadList<CadCanvas::TextLabel> kept;
  for (const CadCanvas::TextLabel& t : c.textLabels)
    if (!t.infoRole.startsWith(prefix)) kept.push_back(t);
  if (!made.empty()) c.addLayer(kLayer);
  for (const CadCanvas::TextLabel& t : made) kept.push_back(t);
  c.textLabels = std::move(kept);
  if (!snapshot) c.documentEdited();
  c.update();
}

// The labels are read before the entries are replaced, since their numbers refer to the old order;
// the keys then carry places and rotations over to the new one. The rewrite takes no step of its
// own because one is already open here.
void gravar(MainWindow& w, CadCanvas& c, int o, std::vector<CadCanvas::ConfrontanteEntry> entries,
            const std::vector<QPointF>& ring, double d, double textHeight,
            bool applyDrawingPositions) {
  lerPosicoes(c, o, w.posicoesRotulosConfrontantes, w.rotacoesRotulosConfrontantes);
  const CadCanvas::Edit step(c);  // the one undo step of the entries and their labels
  if (applyDrawingPositions) aplicarPosicoesConfrontantes(w.posicoesRotulosConfrontantes, entries);
  c.setConfrontantesForPerimeter(o, entries);
  reescreverRotulos(c, o, ring, d, textHeight, w.rotacoesRotulosConfrontantes, false);
  w.refreshLayers();
}

}  // namespace ConfrontantesRoad

// Both maps are emptied even without a canvas, so that nothing from an earlier drawing or
// perimeter stays in them.
void MainWindow::lerPosicoesConfrontantesDoDesenho(int objectIndex) {
  posicoesRotulosConfrontantes.clear();
  rotacoesRotulosConfrontantes.clear();
  if (CadCanvas* c = canvas())
    ConfrontantesRoad::lerPosicoes(*c, objectIndex, posicoesRotulosConfrontantes,
                                   rotacoesRotulosConfrontantes);
}

// Turns the labels by the rotations last read into the window, so those of this perimeter have to
// be read beforehand; without them the labels come out level. The stored places are not applied
// here.
void MainWindow::regenerateConfrontanteLabels(int objectIndex, const std::vector<QPointF>& ring,
                                              double scaleDenominator, double textHeight) {
  CadCanvas* c = canvas();
  if (!c) return;
  ConfrontantesRoad::reescreverRotulos(*c, objectIndex, ring, scaleDenominator, textHeight,
                                       rotacoesRotulosConfrontantes, true);
  refreshLayers();
}
