// Align: the selected texts, points, tables and images take one side or the middle of
// the box of the one selected polyline.
#include "canvas/CadCanvas.h"
#include "canvas/SelectionTransform.h"

#include <algorithm>

namespace ST = SelectionTransform;

namespace {
// Moves the selected items onto one target coordinate per axis, taken from the bounding box of the
// single selected polyline. The summary puts the selection into words, while the align step tests
// it again by itself and drops indices that lie outside the lists. Nothing is written until those
// tests have passed, and the base polyline itself never moves.
int countWithin(const std::set<int>& set, std::size_t size) {
  return int(std::count_if(set.begin(), set.end(),
                           [size](int i) { return i >= 0 && std::size_t(i) < size; }));
}
}  // namespace

QString CadCanvas::alignSelectionSummary() const {
  const bool items = !selectedTextLabels.empty() || !selectedSurveyPoints.empty() ||
                     !selectedTables.empty() || !selectedImages.empty();
  if (selectedObjects.size() != 1 || !items)
    return QStringLiteral(
        "Selecione 1 polilinha (a base) + pelo menos mais um item (texto, ponto, tabela ou imagem) "
        "pra alinhar.");
  QStringList parts;
  if (!selectedTextLabels.empty())
    parts << QStringLiteral("%1 texto(s)").arg(selectedTextLabels.size());
  if (!selectedSurveyPoints.empty())
    parts << QStringLiteral("%1 ponto(s)").arg(selectedSurveyPoints.size());
  if (!selectedTables.empty()) parts << QStringLiteral("%1 tabela(s)").arg(selectedTables.size());
  if (!selectedImages.empty()) parts << QStringLiteral("%1 imagem(ns)").arg(selectedImages.size());
  return QStringLiteral("Base: 1 polilinha selecionada.\nItens a alinhar: %1.")
      .arg(parts.join(QStringLiteral(", ")));
}

// h sets x: 1 is the smallest x of the box, 2 the middle, 3 the largest. v sets y: 1 is the
// largest y, 2 the middle, 3 the smallest. 0 leaves that axis alone.
void CadCanvas::alignSelection(int h, int v) {
  // The dialog offers 0 to 3 only; anything else is no choice at all.
  if (h < 0 || h > 3 || v < 0 || v > 3 || (h == 0 && v == 0)) return;
  if (selectedObjects.size() != 1) return;
  if (countWithin(selectedTextLabels, textLabels.size()) +
          countWithin(selectedSurveyPoints, surveyPoints.size()) +
          countWithin(selectedTables, tables.size()) + countWithin(selectedImages, images.size()) ==
      0)
    return;
  const int base = *selectedObjects.begin();
  if (!ST::within(base, polylines) || polylines.at(std::size_t(base)).isEmpty()) return;
  const Vertices& b = polylines.at(std::size_t(base));
  // Starting from the first vertex needs the isEmpty test above.
  double x0 = b.front().x(), x1 = x0, y0 = b.front().y(), y1 = y0;
  for (const QPointF& p : b) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  // With x from 10 to 30, h = 2 gives 20 and h = 3 gives 30.
  const double tx = h == 1 ? x0 : h == 2 ? (x0 + x1) / 2 : x1;
  const double ty = v == 1 ? y1 : v == 2 ? (y0 + y1) / 2 : y0;
  // Only the stored position is set, so an item's width and height play no part.
  auto put = [&](double& x, double& y) {
    if (h != 0) x = tx;
    if (v != 0) y = ty;
  };
  // Built after the last early return and before the first write, so a refused call creates no
  // Edit.
  const Edit step(*this);
  for (int i : selectedTextLabels)
    if (ST::within(i, textLabels)) put(textLabels[std::size_t(i)].x, textLabels[std::size_t(i)].y);
  for (int i : selectedSurveyPoints)
    if (ST::within(i, surveyPoints))
      put(surveyPoints[std::size_t(i)].x, surveyPoints[std::size_t(i)].y);
  for (int i : selectedTables)
    if (ST::within(i, tables)) put(tables[std::size_t(i)].originX, tables[std::size_t(i)].originY);
  for (int i : selectedImages)
    if (ST::within(i, images)) put(images[std::size_t(i)].centerX, images[std::size_t(i)].centerY);
  update();
}
