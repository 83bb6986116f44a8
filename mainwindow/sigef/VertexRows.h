#pragma once
// The rows of a vertex table: one survey point of the drawing for every vertex of a
// closed perimeter, clockwise from the chosen start. Shared by the plain table, the SIGEF
// table and the memorial; the questions (closure, repeats, zone) stay with the window.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

#include "canvas/CadCanvas.h"
#include "sigef/VirtualVertexData.h"

struct VirtualDoubt {
  QPointF position;
  QList<VirtualDataCandidate> candidates;
};

// A virtual vertex that took its altitude or sigmas from a surveyed point nearby.
struct VirtualBorrow {
  QPointF position;
  QString name;  // the row's
  VirtualDataSources sources;
};

// A vertex whose row point lies away from the polyline's vertex.
struct VertexOffset {
  int vertex = 0;  // 1-based, in the picked order
  QString name;
  double distance = 0;
  QString line;  // the history line, also the tooltip of the row's first cell
};

struct VertexTableRows {
  bool ok = false;
  int missingVertex = 0;  // 1-based vertex without a point when not ok
  QPointF missingPosition;
  QList<CadCanvas::SurveyPoint> rows;  // table order
  std::vector<QPointF> positions;      // the rows' positions
  QList<int> rowVertex;                // 0-based picked vertex of each row
  int rowsWithData = 0;
  int virtualInherited = 0;
  QList<VirtualDoubt> doubts;
  QList<VirtualBorrow> borrows;  // picked vertex order
  QList<VertexOffset> offsets;   // picked vertex order
  QStringList lines;             // history lines of the preparation, in order
  int zone = 0;                  // set by the caller once confirmed
  std::vector<QPointF> ring;     // the picked points as they came
  QPointF click;
  bool startAtClick = false;
  // Per row, the neighbour typed in the vertex table over the drawing's; empty where the
  // drawing's stands (and for tables not edited by hand).
  QStringList editedNeighbours;
};

namespace VertexRows {
constexpr double kDataRadius = 1.0;
constexpr double kVirtualRadius = 6.0;
bool hasData(const CadCanvas::SurveyPoint& p);
// Plain: points with data first, then named points and their same-name data. Sigef: every
// point off the SIGEF code layer is a data point, whatever it carries, and the code layer
// only names the row.
enum class Matching { Plain, Sigef };
// Steps on a closed ring (at least four points, last on the first).
VertexTableRows prepare(const CadCanvas& canvas, const std::vector<QPointF>& ring,
                        const QPointF& click, bool startAtClick, const QString& title,
                        Matching matching = Matching::Plain);
// "N vértice(s) V ... herdaram ...: V-05 de \"P51\" a 5,24 m; ..." naming each vertex's source
// and distance, the first eight of them; empty without borrows.
QString borrowLine(const QList<VirtualBorrow>& borrows, const QString& title);
// Offset lines past the first eight collapse into one.
QStringList offsetLines(const QList<VertexOffset>& offsets, const QString& title);
// Reversal to clockwise, then the rotation to the start row; `order` holds row indices.
std::vector<int> tableOrder(const std::vector<QPointF>& positions, const QPointF& click,
                            bool startAtClick);
}  // namespace VertexRows
