/*
 * Builds stamp drawings by appending polylines and labels to a template that the caller owns.
 * Larger boxes are made of the small operations: a box draws its frame, its title and then one
 * slot per owner. A second group of functions works on finished templates, selecting whole
 * entities by rectangle and appending moved, scaled copies elsewhere. The two sides are tied by
 * the signature slots: the recognisers at the end match the texts and line length that the slot
 * function draws, so these have to change together.
 */
#include "mainwindow/stamps/CarimboBlocos.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QString kLayer = QStringLiteral("FOLHA");
constexpr double kPi = 3.14159265358979323846;

void addPoly(CarimboTemplate& t, QList<QPointF> points) {
  t.polylines.append({kLayer, std::move(points)});
}

}  // namespace

void retSimples(CarimboTemplate& t, double x0, double y0, double x1, double y1) {
  addPoly(t, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

void retArredondado(CarimboTemplate& t, double x0, double y0, double x1, double y1) {
  // The radius stays 1.5 whatever the caller's scale, and a box needs sides of at least 3 for its
  // arcs not to overlap.
  constexpr double r = 1.5;
  // Bottom right, top right, top left, bottom left, with y pointing up. Arc c starts at -90° + 90°
  // × c, so the first point is (x1 - 1.5, y0), and the straight sides arise from joining the end
  // of one arc to the start of the next.
  const QPointF centres[4] = {
      {x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
  QList<QPointF> pts;
  pts.reserve(29);
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k <= 6; ++k) {
      const double a = (-90.0 + 90.0 * c + 15.0 * k) * kPi / 180.0;
      pts.append(QPointF(centres[c].x() + r * std::cos(a), centres[c].y() + r * std::sin(a)));
    }
  pts.append(pts.first());
  addPoly(t, std::move(pts));
}

void rotulo(CarimboTemplate& t, const QString& text, const QPointF& anchor, double height,
            int horizontal, int vertical, bool placeholder) {
  CarimboTemplate::Label l;
  l.layer = kLayer;
  // The flag reaches the label as its colour and nothing else, so code looking for placeholders
  // later has to go by their text.
  l.color = placeholder ? QStringLiteral("#7fff00") : QStringLiteral("#d7dde5");
  l.text = text;
  l.height = height;
  l.horizontalAlign = horizontal;
  l.verticalAlign = vertical;
  l.x = anchor.x();
  l.y = anchor.y();
  t.textLabels.append(std::move(l));
}

// Number 7 gives "Proprietario07" and "7CPF nº", the forms that ehMarcadorAssinatura accepts. The
// line is found again by ehLinhaAssinatura near scale 1; at 0.8 it is 48.48 long and falls outside
// its range.
void slotAssinatura(CarimboTemplate& t, int number, double cx, double cy, double s) {
  addPoly(t, {{cx - 30.3 * s, cy + 0.6 * s}, {cx + 30.3 * s, cy + 0.6 * s}});
  rotulo(t, QStringLiteral("Proprietario%1").arg(number, 2, 10, QLatin1Char('0')), {cx, cy}, 2 * s,
         1, 3, true);
  rotulo(t, QStringLiteral("%1CPF nº").arg(number), {cx, cy - 2.6 * s}, 2 * s, 1, 3, true);
}

void croquiQuadro(CarimboTemplate& t, double x0, double y0, double x1, double y1, double s) {
  retSimples(t, x0, y0, x1, y1);
  rotulo(t, QStringLiteral("Croqui de Localização:"), {x0 + 15.2 * s, y1 - 3.7 * s}, 2 * s, 1, 1,
         false);
}

void caixaResponsavel(CarimboTemplate& t, double x0, double y0, double x1, double y1, double s) {
  retArredondado(t, x0, y0, x1, y1);
  rotulo(t, QStringLiteral("Responsável Técnico:"), {x0 + 3 * s, y1 - 3.8 * s}, 2 * s, 0, 1, false);
  // The signing line and the three texts under it hang from the bottom edge while the title hangs
  // from the top, so extra height opens up between them.
  const double yL = y0 + 11.5 * s;
  addPoly(t, {{x0 + 4 * s, yL}, {x1 - 4 * s, yL}});
  const double xm = (x0 + x1) / 2;
  rotulo(t, QStringLiteral("Nome do Responsável Técnico"), {xm, yL - 0.6 * s}, 2 * s, 1, 3, true);
  rotulo(t, QStringLiteral("Título - CREA:"), {xm, yL - 3.2 * s}, 2 * s, 1, 3, true);
  rotulo(t, QStringLiteral("Código INCRA:"), {xm, yL - 5.8 * s}, 2 * s, 1, 3, true);
}

double quadroAssinaturas(CarimboTemplate& t, double x, double y, double w, int first, int count,
                         double s, const QString& title) {
  // Rounded up: 5 owners need 3 rows, slots 1 to 3 going left and 4 and 5 right, in a box 73.2
  // high at scale 1. With no owners the loop is skipped, so the division by rows is never reached.
  const int rows = (count + 1) / 2;
  const double h = (rows * 20.4 + 12) * s;
  const double top = y + h;
  retArredondado(t, x, y, x + w, top);
  rotulo(t, title, {x + 4 * s, top - 3.8 * s}, 2 * s, 0, 1, false);
  for (int i = 0; i < count; ++i) {
    const int k = i / rows, j = i % rows;
    // Column centres lie at a quarter and three quarters of the width. The last row ends up 9.4 s
    // above the bottom edge however many rows there are.
    slotAssinatura(t, first + i, x + (2 * k + 1) * w / 4, top - (j * 20.4 + 23) * s, s);
  }
  return h;
}

double quadroPorCondicao(CarimboTemplate& t, double x, double y, double w, int bare,
                         int usufructuaries, double s, double pitch, double minimumHeight) {
  // The longer column sets the height. The minimum is in final millimetres and is not multiplied
  // by s: two columns of 3 at pitch 20.4 need 73.2, so a minimum of 82.6 wins.
  const double h = std::max((std::max(bare, usufructuaries) * pitch + 12) * s, minimumHeight);
  const double top = y + h;
  retArredondado(t, x, y, x + w, top);
  rotulo(t, bare >= 2 ? QStringLiteral("Nu-proprietários:") : QStringLiteral("Nu-proprietário:"),
         {x + 4 * s, top - 3.8 * s}, 2 * s, 0, 1, false);
  rotulo(t,
         usufructuaries >= 2 ? QStringLiteral("Usufrutuários:") : QStringLiteral("Usufrutuário:"),
         {x + w / 2 + 4 * s, top - 3.8 * s}, 2 * s, 0, 1, false);
  addPoly(t, {{x + w / 2, y + 2 * s}, {x + w / 2, top - 2 * s}});
  for (int i = 0; i < bare; ++i) slotAssinatura(t, i + 1, x + w / 4, top - (i * pitch + 23) * s, s);
  for (int j = 0; j < usufructuaries; ++j)
    slotAssinatura(t, bare + j + 1, x + 3 * w / 4, top - (j * pitch + 23) * s, s);
  return h;
}

void folhasAnexas(CarimboTemplate& t, double xOffset, int first, int count) {
  if (count < 1) return;
  // Rounded up: 23 owners take two sheets, 22 on the first and one on the second.
  const int sheets = (count + 21) / 22;
  int placed = 0;
  for (int k = 1; k <= sheets && placed < count; ++k) {
    const int n = std::min(count - placed, 22);
    // Each sheet is drawn at the origin and then shifted, so its coordinates read as positions on
    // the paper.
    CarimboTemplate scratch;
    retSimples(scratch, 0, 0, 210, 297);
    retSimples(scratch, 25, 10, 200, 287);
    rotulo(scratch, QStringLiteral("Folha A4 (210mm X 297mm) — anexo %1/%2").arg(k).arg(sheets),
           {25, 7.7}, 1.2, 0, 1, false);
    rotulo(scratch, QStringLiteral("ANEXO — ASSINATURAS DOS PROPRIETÁRIOS"), {112.5, 280}, 4, 1, 1,
           false);
    rotulo(scratch, QStringLiteral("Imóvel:"), {30, 270}, 2, 0, 1, false);
    rotulo(scratch, QStringLiteral("Sem Denominação"), {30, 264}, 4, 0, 1, true);
    // A full sheet has 11 rows, a box 236.4 high that ends at 256.4, below the property name at
    // 264.
    quadroAssinaturas(scratch, 30, 20, 165, first + placed, n, 1, QStringLiteral("Proprietários:"));
    // 210 of paper plus a gap of 20: with an offset of 420 the sheets start at 440, 670 and so on.
    const double dx = xOffset + 20 + 230.0 * (k - 1);
    for (auto p : std::as_const(scratch.polylines)) {
      for (QPointF& q : p.points) q.rx() += dx;
      t.polylines.append(std::move(p));
    }
    for (auto l : std::as_const(scratch.textLabels)) {
      l.x += dx;
      t.textLabels.append(std::move(l));
    }
    placed += n;
  }
}

// Entities are taken whole or not at all: one vertex outside drops the polyline. A label counts by
// its anchor, not by the extent of its text, and a hatch by its boundary, its extra loops coming
// along unchecked.
GrupoCarimbo extrairGrupo(const CarimboTemplate& source, const QRectF& rect, bool strip) {
  const QRectF r = rect.normalized().adjusted(-0.3, -0.3, 0.3, 0.3);
  // QRectF::contains is exclusive of nothing on doubles; spelled out so the border counts.
  auto inside = [&r](const QPointF& p) {
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
  };
  auto allInside = [&inside](const QList<QPointF>& pts) {
    if (pts.isEmpty()) return false;
    for (const QPointF& p : pts)
      if (!inside(p)) return false;
    return true;
  };
  GrupoCarimbo g;
  for (const auto& p : source.polylines)
    if (allInside(p.points) && !(strip && ehLinhaAssinatura(p))) g.polylines.append(p);
  for (const auto& l : source.textLabels)
    if (inside({l.x, l.y}) && !(strip && ehMarcadorAssinatura(l))) g.textLabels.append(l);
  for (const auto& h : source.hatches)
    if (allInside(h.boundary)) g.hatches.append(h);
  return g;
}

void colocarGrupo(CarimboTemplate& t, const GrupoCarimbo& group, const QPointF& source,
                  const QPointF& target, double s) {
  auto move = [&](const QPointF& q) { return target + (q - source) * s; };
  // The loops take copies, so one group can be placed again elsewhere.
  for (auto p : group.polylines) {
    for (QPointF& q : p.points) q = move(q);
    t.polylines.append(std::move(p));
  }
  for (auto l : group.textLabels) {
    const QPointF q = move({l.x, l.y});
    l.x = q.x();
    l.y = q.y();
    // The text height has to follow the scale as the anchor does, or labels would outgrow their
    // boxes on the 0.8 sheets.
    l.height *= s;
    t.textLabels.append(std::move(l));
  }
  for (auto h : group.hatches) {
    for (QPointF& q : h.boundary) q = move(q);
    for (auto& loop : h.extraLoops)
      for (QPointF& q : loop) q = move(q);
    t.hatches.append(std::move(h));
  }
}

bool ehMarcadorAssinatura(const CarimboTemplate::Label& label) {
  static const QRegularExpression cpf(QStringLiteral("^\\d+CPF nº$"));
  static const QRegularExpression name(QStringLiteral("^Proprietario\\d{2}$"));
  // The CPF form counts at any alignment, the name only with vertical code 3, so the same name
  // text aligned otherwise is kept.
  return cpf.match(label.text).hasMatch() ||
         (label.verticalAlign == 3 && name.match(label.text).hasMatch());
}

bool ehLinhaAssinatura(const CarimboTemplate::Poly& poly) {
  if (poly.points.size() != 2) return false;
  const QPointF& a = poly.points.at(0);
  const QPointF& b = poly.points.at(1);
  // Both differences are absolute, so the line may run in either direction.
  return std::abs(a.y() - b.y()) < 0.05 && std::abs(std::abs(a.x() - b.x()) - 60.6) < 1.5;
}
