#include "mainwindow/sigef/EditedNeighbours.h"

#include "documents/MemorialInternal.h"

namespace EditedNeighbours {

namespace {

// The memorial's own grouping, so the sheet and the memorial name one neighbour per row.
QStringList asMemorialReads(const QStringList& cells) {
  QList<Memorial::Vertex> vertices;
  for (const QString& c : cells) {
    Memorial::Vertex v;
    v.confrontante = c;
    vertices.append(v);
  }
  const Memorial::ConfrontanteGroups g = Memorial::computeConfrontanteGroups(vertices);
  QStringList out;
  for (int k : g.groupOfVertex) out << (k >= 0 ? g.groupNames.value(k) : QString());
  return out;
}

}  // namespace

QStringList changed(const QStringList& now, const QStringList& atFill) {
  const QStringList a = asMemorialReads(now);
  const QStringList b = asMemorialReads(atFill);
  QStringList out;
  for (int r = 0; r < a.size(); ++r) out << (a[r] != b.value(r) ? a[r] : QString());
  return out;
}

}  // namespace EditedNeighbours
