/*
 * Goes through the table row by row and suggests values, taking row r as the stretch from its
 * position to the next row's, with the last row closing on the first. What the rows share is
 * settled before the loop: the ring without its closing point, the perimeter's object index, the
 * candidate drawing lines and an index of the neighbours' vertices. Within a row the limit type
 * comes before the description, because the description is composed from the text then standing in
 * that cell. Matched neighbours are also stored in parts.neighbourByRow.
 */
#include "mainwindow/sigef/SigefColumnPrefill.h"

#include <QHash>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "canvas/CadCanvas.h"
#include "canvas/ConfrontanteKinds.h"
#include "canvas/ConfrontanteLabels.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefLimitLines.h"

namespace SigefColumnPrefill {

namespace {

// Also the cell size of the index below; the two must stay equal for the search of adjacent cells
// to be sufficient.
constexpr double kNeighbourReach = 0.01;  // metres between a row and a neighbour's vertex

// The neighbours' vertices by 1 cm cell, so each stretch looks only at its two ends.
class NeighbourIndex {
 public:
  // Only a reference to the entries is kept, so the vector must outlive the index and stay
  // unchanged. Points with NaN or infinite coordinates are left out, as they have no cell.
  explicit NeighbourIndex(const std::vector<CadCanvas::ConfrontanteEntry>& entries)
      : entries_(entries) {
    for (int e = 0; e < int(entries.size()); ++e) {
      const QList<QPointF>& pos = entries[std::size_t(e)].trechoVertexPositions;
      for (int i = 0; i < int(pos.size()); ++i)
        if (finite(pos[i])) byCell_[cellOf(pos[i])].push_back({e, i});
    }
  }

  // The first entry with two consecutive vertices on the stretch's ends, either way; -1.
  int at(const QPointF& a, const QPointF& b) const {
    // The maximum stands for "none yet" and lets one comparison keep the lowest entry index, so
    // among duplicates the entry recorded first wins whatever the order of the cells.
    int best = std::numeric_limits<int>::max();
    if (!finite(a) || !finite(b)) return -1;
    const Key c = cellOf(a);
    // Two points within reach can fall into adjacent cells: x = 0.019 lies in cell 1 and x = 0.021
    // in cell 2, though they are 2 mm apart. Looking one cell to each side finds them. Only end a
    // is searched this way; b is tested on the vertices next to each hit.
    for (qint64 dy = -1; dy <= 1; ++dy)
      for (qint64 dx = -1; dx <= 1; ++dx) {
        const auto hit = byCell_.constFind(Key(c.first + dx, c.second + dy));
        if (hit == byCell_.constEnd()) continue;
        for (const auto& [e, i] : *hit) {
          if (e >= best) continue;
          const QList<QPointF>& pos = entries_[std::size_t(e)].trechoVertexPositions;
          if (!near(pos[i], a)) continue;
          // The following vertex covers a neighbour recorded in the row's direction, the preceding
          // one a neighbour recorded the opposite way. The last and first vertices of an entry are
          // not treated as consecutive.
          if ((i + 1 < pos.size() && near(pos[i + 1], b)) || (i > 0 && near(pos[i - 1], b)))
            best = e;
        }
      }
    return best == std::numeric_limits<int>::max() ? -1 : best;
  }

 private:
  using Key = QPair<qint64, qint64>;
  const std::vector<CadCanvas::ConfrontanteEntry>& entries_;
  // Each cell lists pairs of entry index and vertex index within that entry.
  QHash<Key, std::vector<std::pair<int, int>>> byCell_;

  static bool finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }
  // Far coordinates fold into the outermost cells; the distance check decides.
  static qint64 cell(double v) {
    // The clamp keeps the value inside the range of qint64, since converting a larger double is
    // undefined, and leaves room for the one-cell steps of the search.
    return qint64(std::clamp(std::floor(v / kNeighbourReach), -4e18, 4e18));
  }
  static Key cellOf(const QPointF& p) { return Key(cell(p.x()), cell(p.y())); }
  static bool near(const QPointF& p, const QPointF& q) {
    return std::hypot(p.x() - q.x(), p.y() - q.y()) <= kNeighbourReach;
  }
};

// Returns the perimeter's neighbours with positions to match against. An entry holding fewer than
// two positions could never match a stretch, so its positions are derived from its start and end
// vertices on the ring, provided the ring has at least three points.
std::vector<CadCanvas::ConfrontanteEntry> recordedNeighbours(CadCanvas& canvas,
                                                             const std::vector<QPointF>& ring,
                                                             int perimeterIndex) {
  std::vector<CadCanvas::ConfrontanteEntry> entries =
      canvas.confrontantesForPerimeter(ring, perimeterIndex, false);
  if (ring.size() > 2)
    for (CadCanvas::ConfrontanteEntry& e : entries)
      if (e.trechoVertexPositions.size() < 2)
        e.trechoVertexPositions =
            ConfrontanteLabels::stretchPositions(e.vertexStart, e.vertexEnd, ring);
  return entries;
}

// An unknown column and a missing item both read as empty text.
QString cellText(const SigefTableParts& parts, int row, const QString& header) {
  const int col = parts.column(header);
  const QTableWidgetItem* it = col >= 0 ? parts.table->item(row, col) : nullptr;
  return it ? it->text() : QString();
}

void setRole(SigefTableParts& parts, int row, const QString& header, int role,
             const QString& value) {
  QTableWidgetItem* it = sigefItemAt(parts, row, parts.column(header));
  if (!it) return;
  // Storing a marker in an item would otherwise make the table emit its change signals as if the
  // cell had been edited.
  const QSignalBlocker block(parts.table);
  it->setData(role, value);
}

}  // namespace

void run(SigefTableParts& parts, CadCanvas& canvas, const QList<QPointF>& rowPositions,
         const std::vector<QPointF>& outline, const QStringList& editedNeighbours,
         const QList<int>& rowVertex) {
  if (!parts.table) return;
  // Table rows beyond the known positions are left alone, and the wrap from last to first uses
  // this count.
  const int rows = std::min(parts.table->rowCount(), int(rowPositions.size()));
  if (rows <= 0) return;

  std::vector<QPointF> ring = outline;
  if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
  // The outline is looked up as handed over and, failing that, without its repeated closing point.
  // The index may remain negative and is passed on as such.
  int perimeterIndex =
      canvas.objectIndexForGeometry(CadCanvas::Vertices(outline.begin(), outline.end()));
  if (perimeterIndex < 0 && ring.size() != outline.size())
    perimeterIndex = canvas.objectIndexForGeometry(CadCanvas::Vertices(ring.begin(), ring.end()));

  const std::vector<SigefLimitLines::Linha> lines =
      SigefLimitLines::candidatas(canvas, perimeterIndex, rowPositions);
  const SigefLimitLines::Grade grade(lines, rowPositions);

  const std::vector<CadCanvas::ConfrontanteEntry> entries =
      recordedNeighbours(canvas, ring, perimeterIndex);
  const NeighbourIndex neighbours(entries);

  QHash<QString, QString> codeOfLayer;  // the layer rules are regular expressions: ask once
  const auto code = [&](const QString& layer) {
    // Empty answers are cached too, because presence of the key is tested rather than its value; a
    // layer without a code is also asked only once.
    auto it = codeOfLayer.find(layer);
    if (it == codeOfLayer.end())
      it = codeOfLayer.insert(layer, SigefAutofill::limitePelaCamada(layer, parts.memoria));
    return *it;
  };

  for (int r = 0; r < rows; ++r) {
    const QPointF a = rowPositions[r];
    // With 4 rows, row 3 runs back to row 0.
    const QPointF b = rowPositions[(r + 1) % rows];

    const QString type =
        SigefAutofill::tipoDoVertice(cellText(parts, r, QStringLiteral("Vértice")));
    if (!type.isEmpty()) {
      const QString method = parts.memoria.metodoPorTipo.value(type);
      if (!method.isEmpty())
        autofillCell(parts, r, QStringLiteral("Método Posicionamento"), method,
                     QStringLiteral("vértices %1 nos envios anteriores").arg(type));
    }

    // The first line along the stretch is kept unless its layer has no code and a later one has.
    // With codes "", "LA1" and "LN1" in that order, the second line replaces the first and the
    // third changes nothing.
    int chosen = -1;
    for (int line : grade.aoLongoDe(a, b)) {
      if (chosen < 0)
        chosen = line;
      else if (code(lines[std::size_t(chosen)].camada).isEmpty() &&
               !code(lines[std::size_t(line)].camada).isEmpty())
        chosen = line;
    }
    if (chosen >= 0) {
      const QString layer = lines[std::size_t(chosen)].camada;
      // The layer is recorded on the cell even when no code is known for it.
      setRole(parts, r, QStringLiteral("Tipo Limite"), kSigefLayerRole, layer);
      autofillCell(parts, r, QStringLiteral("Tipo Limite"), code(layer),
                   QStringLiteral("camada %1 no trecho").arg(layer));
    }

    // value(r) gives an empty text past the end of the list, so the default argument means that no
    // neighbour was typed.
    const QString typed = editedNeighbours.value(r).trimmed();
    if (!typed.isEmpty()) {
      // The user replaced the drawing's neighbour: its identifiers are not the new one's.
      autofillCell(parts, r, QStringLiteral("Descritivo"), typed,
                   QStringLiteral("Confrontante digitado na tabela do perímetro"));
      // Skips the lookup altogether, so this row also gets no entry in neighbourByRow from this
      // run.
      continue;
    }
    // The neighbours' stretches lie on the drawing's vertices: a row typed elsewhere in the
    // table is looked up at its vertex.
    const auto drawn = [&](int row, const QPointF& typedAt) {
      // A missing or out-of-range vertex falls back to the row's own position.
      const int v = rowVertex.value(row, -1);
      return v >= 0 && std::size_t(v) < outline.size() ? outline[std::size_t(v)] : typedAt;
    };
    const int n = neighbours.at(drawn(r, a), drawn((r + 1) % rows, b));
    if (n < 0) continue;
    const CadCanvas::ConfrontanteEntry& entry = entries[std::size_t(n)];
    // Blank parts are dropped, so A, a blank and B join as "A, B". The joined text gives the key
    // under which earlier values are looked up, which is why a neighbour without a name is
    // skipped.
    QStringList names;
    for (const QString& part : CadCanvas::ConfrontanteEntry::splitSemicolon(entry.nome))
      if (!part.trimmed().isEmpty()) names << part.trimmed();
    const QString joined = names.join(QStringLiteral(", "));
    const QString key = SigefAutofill::chave(joined);
    if (key.isEmpty()) continue;
    setRole(parts, r, QStringLiteral("Descritivo"), kSigefNeighbourKeyRole, key);
    parts.neighbourByRow.insert(r, entry);
    // An unknown key gives a default-constructed record, not an error.
    const SigefAutofill::Confrontante learned = parts.memoria.confrontantes.value(key);
    const bool posse = entry.imovelTipo == ConfrontanteKinds::Posse;
    // A possession gets neither CNS nor matrícula. Otherwise each of the two is settled
    // separately: the value recorded with the neighbour comes first, the one learned under its
    // name only when that is blank, and the source text tells which was used.
    if (!posse) {
      if (!entry.cns.trimmed().isEmpty())
        autofillCell(parts, r, QStringLiteral("CNS"), entry.cns.trimmed(),
                     QStringLiteral("Inserir Confrontantes (CNS do cartório do confrontante)"));
      else
        autofillCell(parts, r, QStringLiteral("CNS"), learned.cns,
                     QStringLiteral("Inserir Confrontantes + CNS usado antes para ") + joined);
      if (!entry.imovelNumero.trimmed().isEmpty())
        autofillCell(parts, r, QStringLiteral("Matrícula"), entry.imovelNumero.trimmed(),
                     QStringLiteral("Inserir Confrontantes (matrícula do confrontante)"));
      else
        autofillCell(
            parts, r, QStringLiteral("Matrícula"), learned.matricula,
            QStringLiteral("Inserir Confrontantes + matrícula usada antes para ") + joined);
    }
    // The limit type is read back from the cell instead of reusing the code found above, so the
    // description agrees with what the table shows.
    autofillCell(parts, r, QStringLiteral("Descritivo"),
                 stretchDescritivo(entry, cellText(parts, r, QStringLiteral("Tipo Limite"))),
                 posse ? QStringLiteral("Inserir Confrontantes (posse)")
                       : QStringLiteral("Inserir Confrontantes + Tipo Limite do trecho"));
  }
}

}  // namespace SigefColumnPrefill
