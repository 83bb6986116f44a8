#pragma once
// The working state of one DXF import and its entity readers, shared by the sources of the
// import (flow and tables, entities, blocks). Every reader takes the index of an entity's
// ("0", type) pair and returns the index of the pair where the walk goes on.
#include <QHash>
#include <QMap>

#include "gis/DxfImport.h"
#include "gis/DxfPairIndex.h"

namespace DxfImport {

class Reader {
 public:
  Reader(PairIndex& px, Result& result) : px_(px), res_(result) {}

  PairIndex& px_;
  Result& res_;
  double s_ = 1.0;
  QMap<QString, QColor> layerColors_;
  QHash<QString, BlockDef> blocks_;
  qint64 copiedRecords_ = 0;
  qint64 maxCopies_ = kMaxBlockCopyRecords;

  std::size_t size() const { return px_.size(); }
  // The first pair at or after i with code 0 (size() when there is none).
  std::size_t next0(std::size_t i) const;
  // The section name pair ("2", name) that follows ("0", "SECTION"), else the first bare
  // ("2", name), else size().
  std::size_t findSection(const char* name) const;
  QColor entityColor(int c, const QString& layer, int trueColor) const;
  void unsupported(const QString& type);
  void readHeader(double forcedScale);
  void readTables(std::size_t from);

  // ENTITIES section (DxfEntities.cpp).
  void walkEntities(std::size_t from);
  void reserveResults(std::size_t from);
  // With `block` the block variant: block units, no object coordinates, elevation, linetype
  // or extended data. What an entity produces is appended to `out`.
  std::size_t readLine(std::size_t i, bool block, std::vector<Polyline>& out);
  std::size_t readLwPolyline(std::size_t i, bool block, std::vector<Polyline>& out);
  std::size_t readPolyline(std::size_t i, bool block, std::vector<Polyline>& out);
  std::size_t readPoint(std::size_t i, bool block, std::vector<Point>& out);
  std::size_t readCircle(std::size_t i);
  std::size_t readHatch(std::size_t i);
  // TEXT of the ENTITIES (with the survey-label data), ATTRIB after an INSERT (vertical
  // justification in group 74, layer defaulting to the INSERT's), TEXT of a block.
  enum class TextKind { Entity, Attrib, Block };
  std::size_t readText(std::size_t i, TextKind kind, const QString& defaultLayer,
                       std::vector<Text>& out);
  std::size_t readMText(std::size_t i, double scale, std::vector<Text>& out);

  // BLOCKS section and INSERT (DxfBlocks.cpp).
  void readBlocks(std::size_t from);
  std::size_t readInsert(std::size_t i);

  // Shared by the entity and block variants of the polyline readers.
  struct Vertex {
    double x, y, bulge;
  };
  static std::vector<QPointF> tessellate(const std::vector<Vertex>& v, bool closed);
  static std::size_t bulgePointCount(const Vertex& a, const Vertex& b);
  std::size_t released_ = 0;
  // Finite and within kMaxCoordinate.
  static bool sane(const QPointF& p) {
    return std::fabs(p.x()) <= kMaxCoordinate && std::fabs(p.y()) <= kMaxCoordinate;
  }
  static bool sane(const std::vector<QPointF>& pts) {
    for (const QPointF& p : pts)
      if (!sane(p)) return false;
    return true;
  }
};

}  // namespace DxfImport
