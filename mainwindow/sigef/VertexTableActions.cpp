/*
 * Turns a plotted vertex table into the area and perimeter its memorial quotes, and supplies the
 * preset identification answers. The sources are tried in order of how directly they describe the
 * ring, and the first usable one decides both figures, so values from two sources are not mixed.
 * Coordinates and matched survey points both go through the same ring calculation, while the
 * footer text is parsed cell by cell.
 */
#include "mainwindow/sigef/VertexTableActions.h"

#include <QHash>
#include <QPointF>
#include <QRegularExpression>
#include <QTableWidget>

#include <cmath>
#include <vector>

#include "base/PolygonArea.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/TypedCells.h"
#include "mainwindow/sigef/TableCells.h"

namespace VertexTableActions {

namespace {

QString cell(QTableWidget* table, int row, int column) {
  const QTableWidgetItem* it = column < 0 ? nullptr : table->item(row, column);
  return it ? it->text() : QString();
}

// The index wraps at the end, so the side from the last vertex back to the first is counted: with
// four points, k = 3 joins point 3 to point 0. A ring that repeats its start adds a side of length
// zero.
Figures ringFigures(const std::vector<QPointF>& ring) {
  Figures f;
  const std::size_t n = ring.size();
  for (std::size_t k = 0; k < n; ++k) {
    const QPointF& a = ring[k];
    const QPointF& b = ring[(k + 1) % n];
    f.perimeter += std::hypot(b.x() - a.x(), b.y() - a.y());
  }
  f.area = PolygonArea::area(ring);
  return f;
}

// Works on a copy of each cell, so taking the unit away leaves the footer as it was. NaN tells the
// caller that no cell could be read.
double firstNumber(const QList<QString>& cells, bool area) {
  static const QRegularExpression metre(QStringLiteral("\\bm\\b"));
  for (QString t : cells) {
    if (area) {
      if (t.contains(QStringLiteral("m²")) || t.contains(QStringLiteral("m2")) ||
          t.contains(QStringLiteral("alq")))
        continue;
      t.remove(QStringLiteral("ha"));
    } else {
      t.remove(metre);
    }
    const double v = TypedCells::textNumber(t);
    if (!std::isnan(v)) return v;
  }
  return std::nan("");
}

}  // namespace

SigefExport::IdentificationData defaultIdentification() {
  SigefExport::IdentificationData d;
  d.naturezaServico = QStringLiteral("Particular");
  d.tipoPessoa = QStringLiteral("Física");
  d.situacao = QStringLiteral("Imóvel Registrado");
  d.naturezaArea = QStringLiteral("Particular");
  d.tipoIdentificacao = QStringLiteral("Matrícula:");
  d.parcelaNumero = QStringLiteral("001");
  d.lado = QStringLiteral("Externo");
  return d;
}

Figures footerFigures(const FooterRows& footer) {
  // The -1 stays where no line gives a value. When two lines carry the same label, the later
  // readable one overwrites the earlier.
  Figures f{-1, -1};
  for (const auto& [labelText, cells] : footer) {
    const QString label = labelText.trimmed().toLower();
    if (label.startsWith(QStringLiteral("área"))) {
      if (const double v = firstNumber(cells, true); !std::isnan(v)) f.area = v;
    } else if (label.startsWith(QStringLiteral("perímetro"))) {
      if (const double v = firstNumber(cells, false); !std::isnan(v)) f.perimeter = v;
    }
  }
  return f;
}

Figures memorialFigures(QTableWidget* table, const QStringList& headers, const FooterRows& footer,
                        const CadCanvas* canvas) {
  if (!table) return {};
  const int cx = int(headers.indexOf(QStringLiteral("Coord. X (E)"))),
            cy = int(headers.indexOf(QStringLiteral("Coord. Y (N)")));
  const int cDe = int(headers.indexOf(QStringLiteral("De")));
  int cDist = int(headers.indexOf(QStringLiteral("Dist. (m)")));
  if (cDist < 0) cDist = int(headers.indexOf(QStringLiteral("Distância (m)")));
  const Figures fromFooter = footerFigures(footer);
  const bool footerComplete = fromFooter.area > 0 && fromFooter.perimeter > 0;

  if (cx >= 0 && cy >= 0) {
    std::vector<QPointF> ring;
    for (int r = 0; r < table->rowCount(); ++r) {
      const QString tx = cell(table, r, cx), ty = cell(table, r, cy);
      if (tx.isEmpty() || ty.isEmpty()) continue;
      const double x = TypedCells::numberOrNaN(table->item(r, cx)),
                   y = TypedCells::numberOrNaN(table->item(r, cy));
      if (!std::isnan(x) && !std::isnan(y)) ring.emplace_back(x, y);
    }
    if (ring.size() >= 3) return ringFigures(ring);
  }
  // Footer areas are in hectares and Figures holds square metres: 12.5 becomes 125000.
  if (footerComplete) return {fromFooter.area * 10000.0, fromFooter.perimeter};

  if (cDe >= 0 && canvas) {
    QHash<QString, QPointF> byName;
    byName.reserve(int(canvas->surveyPoints.size()));
    for (const CadCanvas::SurveyPoint& p : canvas->surveyPoints) {
      const QString n = p.name.trimmed();
      // Survey points may share a name; the first in drawing order keeps it.
      if (!byName.contains(n)) byName.insert(n, QPointF(p.x, p.y));
    }
    std::vector<QPointF> ring;
    // One name without a survey point rejects this whole source, because a ring lacking a vertex
    // would still give a plausible but wrong area. Rows with an empty name are passed over.
    bool all = true;
    for (int r = 0; r < table->rowCount() && all; ++r) {
      const QString n = cell(table, r, cDe).trimmed();
      if (n.isEmpty()) continue;
      const auto it = byName.constFind(n);
      if (it == byName.constEnd())
        all = false;
      else
        ring.push_back(*it);
    }
    if (all && ring.size() >= 3) return ringFigures(ring);
  }
  // Distances alone cannot give an area, so it stays 0 here.
  if (cDist >= 0) {
    Figures f;
    for (int r = 0; r < table->rowCount(); ++r)
      if (const double d = TypedCells::numberOrNaN(table->item(r, cDist)); !std::isnan(d))
        f.perimeter += d;
    return f;
  }
  return {};
}

}  // namespace VertexTableActions
