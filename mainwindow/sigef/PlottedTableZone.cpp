#include "mainwindow/sigef/PlottedTableZone.h"

#include <QtNumeric>
#include <cmath>
#include <vector>

#include "base/NumeroBr.h"
#include "base/ZoneCheckUtm.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigef/PerimeterChecks.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"

namespace PlottedTableZone {

namespace {

struct Columns {
  int from = -1, to = -1, azimuth = -1, side = -1, east = -1, north = -1, longitude = -1,
      latitude = -1;
};

Columns columnsOf(const CadCanvas::TableEntity& t) {
  const QStringList h = PlainVertexTableDialog::headers();
  auto at = [&t, &h](int k) { return int(t.headers.indexOf(h[k])); };
  return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
}

QString cell(const CadCanvas::TableEntity& t, int row, int column) {
  return column >= 0 && column < t.rows[row].size() ? t.rows[row][column] : QString();
}

// The row each row's side runs to: the one its "Para" names, else the next (the table's
// rows go round the perimeter); -1 when neither can be told.
std::vector<int> nextRows(const CadCanvas::TableEntity& t, const Columns& c) {
  const int n = int(t.rows.size());
  std::vector<int> next(std::size_t(n), -1);
  for (int r = 0; r < n; ++r) {
    if (c.from < 0 || c.to < 0) {
      next[std::size_t(r)] = (r + 1) % n;
      continue;
    }
    const QString to = cell(t, r, c.to);
    const int k = (r + 1) % n;
    if (cell(t, k, c.from) == to) next[std::size_t(r)] = k;
  }
  return next;
}

bool positionsOf(const CadCanvas::TableEntity& t, const Columns& c, std::vector<QPointF>* out) {
  if (c.east < 0 || c.north < 0 || t.rows.isEmpty()) return false;
  for (int r = 0; r < int(t.rows.size()); ++r) {
    double e = 0, n = 0;
    if (!NumeroBr::ler(cell(t, r, c.east), &e) || !NumeroBr::ler(cell(t, r, c.north), &n))
      return false;
    out->push_back(QPointF(e, n));
  }
  return true;
}

// The table laid out again around its new texts, where it stood.
void rebuild(CadCanvas::TableEntity& t) {
  CadCanvas::TableEntity made =
      CadCanvas::buildTableEntity(t.title, t.groups, t.headers, t.rows, t.footer, t.textHeight);
  made.originX = t.originX;
  made.originY = t.originY;
  made.layer = t.layer;
  made.escala = t.escala;
  made.rowHeight = t.rowHeight;
  t = made;
}

}  // namespace

bool restatable(const CadCanvas::TableEntity& t) {
  const Columns c = columnsOf(t);
  std::vector<QPointF> p;
  if (!positionsOf(t, c, &p)) return false;
  if (c.azimuth < 0 && c.side < 0) return true;
  for (int k : nextRows(t, c))
    if (k < 0) return false;
  return true;
}

bool restate(CadCanvas::TableEntity& t, const std::function<QPointF(const QPointF&)>& carry) {
  if (!restatable(t)) return false;
  const Columns c = columnsOf(t);
  std::vector<QPointF> p;
  positionsOf(t, c, &p);
  // The figures are those of the E and N the table shows: its sides and area are computed
  // from the written millimetres, so a table carried there and back reads as it was written.
  for (QPointF& q : p) {
    q = carry(q);
    double e = 0, n = 0;
    if (NumeroBr::ler(fmtBr(q.x(), 3), &e) && NumeroBr::ler(fmtBr(q.y(), 3), &n)) q = QPointF(e, n);
  }
  const std::vector<int> next = nextRows(t, c);
  double perimeter = 0;
  for (int r = 0; r < int(t.rows.size()); ++r) {
    QList<QString>& row = t.rows[r];
    const QPointF a = p[std::size_t(r)], b = p[std::size_t(next[std::size_t(r)])];
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), side = std::hypot(dx, dy);
    perimeter += side;
    if (c.azimuth >= 0 && c.azimuth < row.size())
      row[c.azimuth] = PlainVertexTableDialog::azimuthText(dx, dy);
    if (c.side >= 0 && c.side < row.size()) row[c.side] = fmtBr(side, 2);
    row[c.east] = fmtBr(a.x(), 3);
    row[c.north] = fmtBr(a.y(), 3);
  }
  // Figures of the UTM plane follow it; others (geodesic) are of the ground, which stays.
  const double area = std::abs(PerimeterRing::signedDoubleArea(p)) / 2.0;
  for (auto& [label, values] : t.footer) {
    if (!label.contains(QStringLiteral("(plano UTM)"))) continue;
    if (label.startsWith(QStringLiteral("Área")) && values.size() == 3)
      values = {brGrouped(area / 10000.0, 4) + QStringLiteral(" ha"),
                brGrouped(area, 2) + QStringLiteral(" m²"),
                brGrouped(area / 24200.0, 4) + QStringLiteral(" alq")};
    else if (label.startsWith(QStringLiteral("Perímetro")) && values.size() == 1)
      values = {brGrouped(perimeter, 2) + QStringLiteral(" m")};
  }
  rebuild(t);
  return true;
}

bool placesGeographic(const CadCanvas::TableEntity& t) {
  const Columns c = columnsOf(t);
  std::vector<QPointF> p;
  return (c.longitude >= 0 || c.latitude >= 0) && positionsOf(t, c, &p);
}

bool relocate(CadCanvas::TableEntity& t, int zone) {
  if (!placesGeographic(t)) return false;
  const Columns c = columnsOf(t);
  std::vector<QPointF> p;
  positionsOf(t, c, &p);
  for (int r = 0; r < int(t.rows.size()); ++r) {
    QList<QString>& row = t.rows[r];
    QPointF geo;
    // A position the zone does not hold as a place has none: "—", as Gerar Tabela writes it.
    if (!ZoneCheck::geographicOf(p[std::size_t(r)], zone, &geo)) geo = QPointF(qQNaN(), qQNaN());
    if (c.longitude >= 0 && c.longitude < row.size())
      row[c.longitude] = degreesMinutesSeconds(geo.x(), QLatin1Char('E'), QLatin1Char('W'));
    if (c.latitude >= 0 && c.latitude < row.size())
      row[c.latitude] = degreesMinutesSeconds(geo.y(), QLatin1Char('N'), QLatin1Char('S'));
  }
  rebuild(t);
  return true;
}

}  // namespace PlottedTableZone
