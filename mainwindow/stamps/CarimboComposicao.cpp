/*
 * Chooses and assembles the stamp for a sheet and its owners. The owners are first shared out
 * among stamp, separate box and annex sheets by the capacity table, then a routine for the sheet
 * draws the main page. A1 and A2 start from an embedded template, while A3 and A4 are laid out
 * afresh with pieces cut from the six-owner A2 template. Annexes come next, and the measuring step
 * runs last because it needs the finished drawing. Composed stamps are cached by key, which also
 * carries the sheet and the counts.
 */
#include "mainwindow/stamps/CarimboComposicao.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

#include "mainwindow/stamps/CarimboBlocos.h"

namespace {

// The stamp column of the six-owner A1 and A2 templates.
struct Coluna {
  // The first two are the centres of the slot columns. The limits are x positions that tell
  // entities of the stamp column from the rest of the drawing, and defaultK places the separate
  // box when no heading is found.
  double left, right, placeholderLimit, boxLeft, technicianLimit, defaultK;
  // Slot heights from top to bottom; the first three rows belong to slots 1 to 6, the other three
  // to slots 7 to 12.
  double rows[6];
};
// These x values lie about 247 to the right of those for A2, the difference between the sheet
// widths 841 and 594.
const Coluna kA1 = {709.5, 787.5, 668, 669, 666, 574, {142, 121.6, 101.1, 80.4, 60, 39.6}};
const Coluna kA2 = {462.5, 540.5, 421, 422, 420, 327.1, {142.6, 122.2, 101.8, 81, 60.6, 40.2}};

struct Grupos {
  GrupoCarimbo header, mapType, identification, arrow, owners;
};

Grupos cutGroups() {
  const CarimboTemplate& six = carimboJsonTemplate(6);
  Grupos g;
  g.header = extrairGrupo(six, QRectF(421, 274, 161, 18), false);
  g.mapType = extrairGrupo(six, QRectF(421, 262, 161, 12.5), false);
  g.identification = extrairGrupo(six, QRectF(421, 179.5, 161, 82.5), false);
  g.arrow = extrairGrupo(six, QRectF(325, 328, 70, 67), false);
  // Stripped of its slots, unlike the other pieces, because the caller draws as many as there are
  // owners.
  g.owners = extrairGrupo(six, QRectF(421, 95, 161, 83.5), true);
  // Done before any scaling, so on the 0.8 sheets the shift becomes 0.8 mm.
  for (auto& l : g.identification.textLabels) l.y += 1;  // the fields sit 1 mm higher when moved
  return g;
}

// Points in the six-owner A2 template that land on the target given to colocarGrupo. For the stamp
// pieces they are near the lower left corner, for the arrow near its middle, so the arrow's target
// is about where its centre goes.
const QPointF kHeaderAnchor(422, 275.4), kMapTypeAnchor(422, 262.9),
    kIdentificationAnchor(422, 180.6), kArrowAnchor(360.5, 360.9), kOwnersAnchor(422, 96);

void caption(CarimboTemplate& t, const QString& text, const QPointF& at) {
  rotulo(t, text, at, 1.2, 0, 1, false);
}

// A1 and A2 with at most three owners: the embedded template of that many, its slots
// renumbered 1, 2, 3 in reading order.
void fewOwners(CarimboTemplate& t, bool a1, int inStamp) {
  // Keys 1 to 3 are the A2 templates and 11 to 13 the A1 ones.
  const CarimboTemplate& source = carimboJsonTemplate(a1 ? inStamp + 10 : inStamp);
  t.polylines = source.polylines;
  t.textLabels = source.textLabels;
  t.hatches = source.hatches;
  // A label that joins RG and CPF is first given the common form, or the search below would miss
  // it. Its number 1 is provisional.
  for (auto& l : t.textLabels)
    if (l.text.startsWith(QStringLiteral("RG nº")) && l.text.contains(QStringLiteral("CPF nº")))
      l.text = QStringLiteral("1CPF nº");
  static const QRegularExpression cpf(QStringLiteral("^\\d+CPF nº$"));
  QList<int> order;
  for (int i = 0; i < t.textLabels.size(); ++i)
    if (cpf.match(t.textLabels.at(i).text).hasMatch()) order.append(i);
  std::stable_sort(order.begin(), order.end(), [&t](int a, int b) {
    const auto& la = t.textLabels.at(a);
    const auto& lb = t.textLabels.at(b);
    // Labels more than 5 apart in x are in different columns, the left one first; within a column
    // the higher comes first, as y points up.
    if (std::abs(la.x - lb.x) > 5) return la.x < lb.x;
    return la.y > lb.y;
  });
  for (int j = 0; j < order.size(); ++j) {
    auto& c = t.textLabels[order.at(j)];
    // The name belonging to a CPF label is found by position, 2.6 above it as slotAssinatura
    // places them, not by its old number. For a CPF label at y 100 the name must lie between 102.3
    // and 102.9.
    for (auto& l : t.textLabels)
      if (l.text.startsWith(QStringLiteral("Proprietario")) && l.verticalAlign == 3 &&
          std::abs(l.x - c.x) < 0.5 && std::abs(l.y - c.y - 2.6) < 0.3)
        l.text = QStringLiteral("Proprietario%1").arg(j + 1, 2, 10, QLatin1Char('0'));
    c.text = QStringLiteral("%1CPF nº").arg(j + 1);
  }
}

// A1 and A2 with four or more owners, or split by condition: the six-owner template without
// its slots, slots placed by rule, and the separate box for those that do not fit.
void manyOwners(CarimboTemplate& t, bool a1, int n, int inStamp, int inBox, bool byCondition,
                int bare, int usufructuaries) {
  const Coluna& k = a1 ? kA1 : kA2;
  const CarimboTemplate& six = carimboJsonTemplate(a1 ? 16 : 6);
  for (const auto& l : six.textLabels)
    if (!(ehMarcadorAssinatura(l) && l.x > k.placeholderLimit)) t.textLabels.append(l);
  for (const auto& p : six.polylines)
    if (!(ehLinhaAssinatura(p) && p.points.first().x() > k.boxLeft)) t.polylines.append(p);
  t.hatches = six.hatches;
  if (byCondition) {
    // The capacity table allows at most six per column here, which keeps the index within the six
    // rows.
    for (int i = 0; i < bare; ++i) slotAssinatura(t, i + 1, k.left, k.rows[i], 1);
    for (int j = 0; j < usufructuaries; ++j) slotAssinatura(t, bare + j + 1, k.right, k.rows[j], 1);
    for (int i = 0; i < t.textLabels.size(); ++i) {
      auto& h = t.textLabels[i];
      // Finds the heading at the top of the stamp column, for A1 between x 668 and 689. It is
      // turned into the left heading, and a copy becomes the right one.
      if (!(h.x > k.placeholderLimit && h.x < k.boxLeft + 20)) continue;
      if (h.text != QStringLiteral("Proprietário:") && h.text != QStringLiteral("Proprietários:"))
        continue;
      h.text = bare >= 2 ? QStringLiteral("Nu-proprietários:") : QStringLiteral("Nu-proprietário:");
      h.horizontalAlign = 0;
      h.x = k.boxLeft + 4;
      // Copied, like the y below, before the append: appending may move the labels in memory and
      // leave h dangling.
      CarimboTemplate::Label u = h;
      u.text =
          usufructuaries == 1 ? QStringLiteral("Usufrutuário:") : QStringLiteral("Usufrutuários:");
      u.x = k.boxLeft + 83.5;
      const double y = h.y;
      t.textLabels.append(u);
      // The divider runs halfway between the columns, for A1 at 748.5, and down past the sixth row
      // if either group has more than three people, otherwise past the third: 33.6 or 95.1 on A1.
      const double bottom = (bare > 3 || usufructuaries > 3 ? k.rows[5] : k.rows[2]) - 6;
      t.polylines.append(
          {QStringLiteral("FOLHA"), {{k.boxLeft + 79.5, y + 2}, {k.boxLeft + 79.5, bottom}}});
      break;
    }
    return;
  }
  // Slots fill in blocks of six, three left and then three right. Slot 8 has m = 7, so it goes
  // left in row 5; slot 11 has m = 10 and goes right in row 5.
  for (int s = 1; s <= inStamp; ++s) {
    const int m = s - 1;
    const bool right = m % 6 >= 3;
    const int row = 3 * (m / 6) + (m % 6) % 3 + 1;
    slotAssinatura(t, s, right ? k.right : k.left, k.rows[row - 1], 1);
  }
  Q_UNUSED(n);
  if (inBox > 0) {
    // The box ends 4 left of kx, and kx follows the technician's heading where the template has
    // one left of the limit. With the A2 default of 327.1 the box spans 164.1 to 323.1.
    double kx = k.defaultK;
    for (const auto& l : std::as_const(t.textLabels))
      if (l.text == QStringLiteral("Responsável Técnico:") && l.x < k.technicianLimit)
        kx = l.x - 14.4;
    quadroAssinaturas(t, kx - 163, 13, 159, inStamp + 1, inBox, 1,
                      QStringLiteral("Proprietários (continuação):"));
  }
}

void a3(CarimboTemplate& t, int inStamp, int inBox, bool byCondition, int bare,
        int usufructuaries) {
  const Grupos g = cutGroups();
  retSimples(t, 0, 0, 420, 297);
  caption(t, QStringLiteral("Folha A3 (420mm X 297mm)"), {35, 7.7});
  retSimples(t, 35, 10, 243, 287);
  if (byCondition) {
    // The minimum of 82.6 brings the top to 95.6, just under the identification block at 97.6.
    quadroPorCondicao(t, 248, 13, 159, bare, usufructuaries, 1, 20.4, 82.6);
  } else if (inStamp >= 4) {
    colocarGrupo(t, g.owners, kOwnersAnchor, {248, 13}, 1);
    // The first three A2 rows moved along with the owners box: 142.6 - 96 + 13 = 59.6. The column
    // centres move likewise, 462.5 - 422 + 248 = 288.5.
    const double ys[3] = {59.6, 39.2, 18.8};
    for (int s = 1; s <= inStamp; ++s)
      slotAssinatura(t, s, s <= 3 ? 288.5 : 366.5, ys[(s - 1) % 3], 1);
  } else {
    // Up to three owners: the box is cut unstripped from the template of that number, so its slots
    // come with it.
    const GrupoCarimbo box =
        extrairGrupo(carimboJsonTemplate(inStamp), QRectF(421, 95, 161, 83.5), false);
    colocarGrupo(t, box, kOwnersAnchor, {248, 13}, 1);
  }
  colocarGrupo(t, g.identification, kIdentificationAnchor, {248, 97.6}, 1);
  colocarGrupo(t, g.mapType, kMapTypeAnchor, {248, 181}, 1);
  colocarGrupo(t, g.header, kHeaderAnchor, {248, 194.3}, 1);
  croquiQuadro(t, 248, 212.6, 407, 284, 1);
  if (byCondition || inStamp >= 4) caixaResponsavel(t, 165, 13, 240, 94.6, 1);
  colocarGrupo(t, g.arrow, kArrowAnchor, {218, 262}, 0.6);
  // Owners overflow only once the stamp holds six, so the technician's box is present and this one
  // sits 3.8 above its top edge.
  if (inBox > 0)
    quadroAssinaturas(t, 85, 98.4, 155, inStamp + 1, inBox, 1,
                      QStringLiteral("Proprietários (continuação):"));
}

void a4Portrait(CarimboTemplate& t, int inStamp, bool byCondition, int bare, int usufructuaries) {
  const Grupos g = cutGroups();
  constexpr double s = 0.8;
  retSimples(t, 0, 0, 210, 297);
  caption(t, QStringLiteral("Folha A4 (210mm X 297mm)"), {25, 7.7});
  // The page is stacked upwards from this box, so its height moves everything above and the map
  // frame takes what is left. Four owners give h = 42.24, top = 52.24, y3 = 133.8 and a frame
  // starting at 150.04.
  const double h =
      byCondition
          ? quadroPorCondicao(t, 25, 10, 127.2, bare, usufructuaries, s, 20.4, 0)
          : quadroAssinaturas(t, 25, 10, 127.2, 1, inStamp, s, QStringLiteral("Proprietário:"));
  const double top = 10 + h;
  // 64.32 and, below, 8.24 are the heights kept for the identification and map type pieces at this
  // scale, with gaps of 3.
  const double y2 = top + 3 + 64.32 + 3;
  const double y3 = y2 + 8.24 + 3;
  colocarGrupo(t, g.identification, kIdentificationAnchor, {25, top + 3}, s);
  colocarGrupo(t, g.mapType, kMapTypeAnchor, {25, y2}, s);
  colocarGrupo(t, g.header, kHeaderAnchor, {25, y3}, s);
  caixaResponsavel(t, 155.2, 10, 200, top, s);
  croquiQuadro(t, 155.2, top + 3, 200, y3 + 12.24, s);
  retSimples(t, 25, y3 + 16.24, 200, 287);
  colocarGrupo(t, g.arrow, kArrowAnchor, {180, 267}, 0.45);
}

void a4Landscape(CarimboTemplate& t, int inStamp, int inBox, bool byCondition, int bare,
                 int usufructuaries) {
  const Grupos g = cutGroups();
  constexpr double s = 0.8;
  retSimples(t, 0, 0, 297, 210);
  caption(t, QStringLiteral("Folha A4 (297mm X 210mm)"), {25, 7.7});
  retSimples(t, 25, 10, 153.8, 200);
  double top = 0;
  if (byCondition) {
    // Split owners need the full width, so the technician's box goes underneath instead of beside
    // them.
    caixaResponsavel(t, 159.8, 10, 287, 34, s);
    top = 37 + quadroPorCondicao(t, 159.8, 37, 127.2, bare, usufructuaries, s, 17, 0);
  } else {
    // At least three rows are reserved, so the box ends at 60.4 for one owner as for three, and
    // the slots come at 42, 28.4 and 14.8.
    const int rows = std::max(inStamp, 3);
    top = (rows * 17 + 12) * s + 10;
    retArredondado(t, 159.8, 10, 221.9, top);
    rotulo(t, QStringLiteral("Proprietário:"), {163, top - 3.04}, 1.6, 0, 1, false);
    for (int k = 1; k <= inStamp; ++k)
      slotAssinatura(t, k, 190.85, top - ((k - 1) * 17 + 26) * s + 2.4, s);
    caixaResponsavel(t, 224.9, 10, 287, top, s);
  }
  const double y2 = top + 3 + 64.32 + 3;
  const double y3 = y2 + 8.24 + 3;
  colocarGrupo(t, g.identification, kIdentificationAnchor, {159.8, top + 3}, s);
  colocarGrupo(t, g.mapType, kMapTypeAnchor, {159.8, y2}, s);
  colocarGrupo(t, g.header, kHeaderAnchor, {159.8, y3}, s);
  croquiQuadro(t, 159.8, y3 + 15.24, 287, 200, s);
  colocarGrupo(t, g.arrow, kArrowAnchor, {133.8, 180}, 0.45);
  if (inBox > 0)
    quadroAssinaturas(t, 27, 12, 124.8, inStamp + 1, inBox, s,
                      QStringLiteral("Proprietários (continuação):"));
}

// Starting from 0 makes the origin count, and annex sheets already appended widen the extent.
void measure(CarimboTemplate& t) {
  double x = 0, y = 0;
  auto grow = [&](const QPointF& p) {
    x = std::max(x, p.x());
    y = std::max(y, p.y());
  };
  for (const auto& p : std::as_const(t.polylines))
    for (const QPointF& q : p.points) grow(q);
  for (const auto& l : std::as_const(t.textLabels)) grow({l.x, l.y});
  for (const auto& h : std::as_const(t.hatches))
    for (const QPointF& q : h.boundary) grow(q);
  t.extentX = x;
  t.extentY = y;
  t.valid = !t.polylines.isEmpty();
}

}  // namespace

// In every row the total for split owners equals the slots in the stamp, so a stamp split by
// condition never has a separate box or annexes. Raising one number without the other would break
// that.
CapacidadeCarimbo capacidadeCarimbo(int sheet) {
  switch (sheet) {
    case 1:
      return {12, 18, 12, 6, 841};
    case 2:
      return {12, 6, 12, 6, 594};
    case 3:
      return {6, 4, 6, 3, 420};
    case 4:
      return {4, 0, 4, 2, 210};
    case 5:
      return {3, 4, 3, 3, 297};
    default:
      return {};
  }
}

CarimboTemplate gerarCarimbo(int sheet, int owners, int usufructuaries) {
  CarimboTemplate t;
  const CapacidadeCarimbo cap = capacidadeCarimbo(sheet);
  if (cap.largura <= 0) return t;  // unknown sheet: nothing to insert
  // Zero or fewer owners still get one slot. For A3 with 12 owners, 6 go in the stamp, 4 in the
  // box and 2 on an annex.
  const int n = std::max(owners, 1);
  const int inStamp = std::min(n, cap.noCarimbo);
  const int inBox = std::min(n - inStamp, cap.noQuadro);
  const int inAnnex = n - inStamp - inBox;
  // Usufructuaries are counted within the owners: 5 owners with 2 of them leave 3 bare owners.
  const int bare = n - usufructuaries;
  // If a group is empty or too large for its column, the owners are drawn as one plain list; on
  // A3, 4 bare owners with 1 usufructuary already exceed the column of 3.
  const bool byCondition = usufructuaries > 0 && bare > 0 && n <= cap.porCondicaoTotal &&
                           bare <= cap.porCondicaoColuna && usufructuaries <= cap.porCondicaoColuna;
  switch (sheet) {
    case 1:
    case 2:
      // Three or fewer in the stamp means three or fewer owners in total, so this branch has no
      // box to draw.
      if (inStamp <= 3 && !byCondition)
        fewOwners(t, sheet == 1, inStamp);
      else
        manyOwners(t, sheet == 1, n, inStamp, inBox, byCondition, bare, usufructuaries);
      break;
    case 3:
      a3(t, inStamp, inBox, byCondition, bare, usufructuaries);
      break;
    case 4:
      a4Portrait(t, inStamp, byCondition, bare, usufructuaries);
      break;
    // Reached by code 5 alone, as unknown codes have returned above.
    default:
      a4Landscape(t, inStamp, inBox, byCondition, bare, usufructuaries);
      break;
  }
  // Numbering continues after the main sheet: for those 12 owners on A3 the annex starts at slot
  // 11.
  if (inAnnex > 0) folhasAnexas(t, cap.largura, n - inAnnex + 1, inAnnex);
  measure(t);
  return t;
}

const CarimboTemplate& carimboA2PFTemplate(int key) {
  if (key < 100) return carimboJsonTemplate(key);
  static std::map<int, CarimboTemplate> cache;  // node map: references stay valid
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // Key 20305 is read as sheet 3, 5 signatures, 2 of them usufructuaries.
  return cache.emplace(key, gerarCarimbo((key / 100) % 100, key % 100, key / 10000)).first->second;
}
