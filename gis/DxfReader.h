#pragma once
// The working state of one DXF import and its entity readers, shared by the sources of the
// import (flow and tables, entities, blocks). Every reader takes the index of an entity's
// ("0", type) pair and returns the index of the pair where the walk goes on.
#include <QHash>
#include <QMap>
#include <QSet>

#include "gis/DxfImport.h"
#include "gis/DxfPairIndex.h"

namespace DxfImport {

class Reader {
 public:
  Reader(PairIndex& px, Result& result) : px_(px), res_(result) {}

  PairIndex& px_;
  Result& res_;
  double s_ = 1.0;
  // Layers by their canonical spelling (the first one met, the layer table's before the
  // entities'): DXF names do not tell case apart.
  QMap<QString, QColor> layerColors_;
  QSet<QString> frozenLayers_;
  QHash<QString, QString> layerSpelling_;  // nameKey -> canonical spelling
  QHash<QString, QString> layerOfName_;    // a spelling as met -> canonical, for speed
  QSet<QString> frozenUsed_;               // the layers of frozenInsertLayers, for a quick lookup
  QHash<QString, BlockDef> blocks_;
  qint64 copiedRecords_ = 0;
  // While a block is read, what it holds that is not read is counted here, by type, and
  // counted in the result at each of its insertions.
  QMap<QString, int>* blockUnsupported_ = nullptr;
  QMap<QString, int>* blockRefused_ = nullptr;  // likewise, what is refused for its numbers
  // A coordinate or size beyond kMaxCoordinate met by a reader since clearBad (a number
  // that is not finite is marked by the index).
  mutable bool outOfRange_ = false;
  qint64 maxCopies_ = kMaxBlockCopyRecords;

  // Records one insertion of a block makes, its nested insertions included, by kind.
  struct Totals {
    qint64 polylines = 0, texts = 0, points = 0, hatches = 0;
    qint64 all() const { return polylines + texts + points + hatches; }
  };
  QHash<QString, Totals> totals_;
  // Records the expansions made so far: past maxCopies_ the drawing is cut, however the
  // totals of deep nests were reckoned.
  qint64 expanded_ = 0;
  // Nested insertions deeper than this (or a block that inserts itself) are not expanded.
  static constexpr int kMaxDepth = 32;

  std::size_t size() const { return px_.size(); }
  // The canonical spelling of a layer name.
  QString layerName(const QString& name);
  // Whether what was read since clearBad holds a number that is not finite or out of range.
  bool bad() const { return outOfRange_ || px_.nonFinite(); }
  void clearBad() {
    outOfRange_ = false;
    px_.clearNonFinite();
  }
  // Counts an element refused for its numbers (into the block being read, if any).
  void refuse(const QString& type);
  // Puts the records marked invisible on their hidden layer, once the reading is done.
  void finish();
  // The first pair at or after i with code 0 (size() when there is none).
  std::size_t next0(std::size_t i) const;
  // The section name pair ("2", name) that follows ("0", "SECTION"), else the first bare
  // ("2", name), else size().
  std::size_t findSection(const char* name) const;
  QColor entityColor(int c, const QString& layer, int trueColor) const;
  QColor layerColor(const QString& layer) const;
  // Whether a colour given by groups 62 and 420 is the entity's own, its layer's or its block's.
  static std::uint8_t colorFrom(int c, int trueColor) {
    if (trueColor >= 0) return ColorOwn;
    return c == 0 ? ColorByBlock : (c == 256 ? ColorByLayer : ColorOwn);
  }
  void unsupported(const QString& type);
  // Counted by readBlocks: the entities of a paper-space layout block, passed over.
  std::size_t skipLayoutBlock(std::size_t k);
  void readHeader(double forcedScale);
  void readTables(std::size_t from);

  // ENTITIES section (DxfEntities.cpp).
  void walkEntities(std::size_t from);
  // Whether the entity at i is in paper space (group 67 = 1), and the pair after it with its
  // vertices, attributes and SEQEND.
  bool inPaperSpace(std::size_t i) const;
  std::size_t skipPaperSpace(std::size_t i) const;
  void reserveResults(std::size_t from);
  // With `block` the block variant: block units, no elevation, linetype or extended data
  // (object coordinates are converted as at top level). What an entity produces is appended
  // to `out`.
  std::size_t readLine(std::size_t i, bool block, Polylines& out);
  std::size_t readLwPolyline(std::size_t i, bool block, Polylines& out);
  std::size_t readPolyline(std::size_t i, bool block, Polylines& out);
  std::size_t readPoint(std::size_t i, bool block, std::vector<Point>& out);
  std::size_t readCircle(std::size_t i, bool block, Polylines& out);
  std::size_t readHatch(std::size_t i, bool block, std::vector<Hatch>& out);
  // TEXT of the ENTITIES (with the survey-label data), ATTRIB after an INSERT (vertical
  // justification in group 74, layer defaulting to the INSERT's), TEXT of a block.
  // BlockAttrib: an ATTRIB after an INSERT inside a block (block units, group 74).
  enum class TextKind { Entity, Attrib, Block, BlockAttrib };
  std::size_t readText(std::size_t i, TextKind kind, const QString& defaultLayer,
                       std::vector<Text>& out);
  std::size_t readMText(std::size_t i, double scale, std::vector<Text>& out);

  // BLOCKS section and INSERT (DxfBlocks.cpp).
  void readBlocks(std::size_t from);
  // The INSERT at i and the ATTRIBs after it into `ref` (attributes in the coordinates
  // around the insertion: scaled and converted at top level, in block units inside a block).
  // `refused` tells an insertion whose own numbers are not finite or out of range (its
  // attributes so refused are counted and left out by it).
  // The array groups of a MINSERT (70, 71, 44, 45) at pair `j`; other groups are left.
  void readArray(std::size_t j, InsertRef& ref) const;
  std::size_t readInsertRef(std::size_t i, bool block, InsertRef& ref, bool* refused);
  std::size_t readInsert(std::size_t i);
  const Totals& totalsOf(const QString& name, int depth = 0);

  // One level of a chain of insertions: how a point of its block goes into the coordinates
  // around it, and the layer and colour its layer-"0" and BYBLOCK entities take.
  struct Level {
    const InsertRef* ref = nullptr;
    QPointF base;
    double cs = 1, sn = 0;
    QString layer;
    QColor color;
    // The outermost frozen layer of the chain down to this level; empty when none is.
    QString frozen;
    bool invisible = false;  // an insertion of the chain is marked invisible
    // The place of this copy in an array insertion, in the insertion's object coordinates.
    QPointF offset;
    QPointF apply(const QPointF& p) const;
  };
  Level levelOf(const InsertRef& ref, const QPointF& base, const Level* parent) const;
  // Moves a level to one copy of its array insertion.
  void placeCopy(Level& level, qint64 row, qint64 column) const;
  // The block's contents through the chain of insertions (innermost last) into the result.
  void expand(const BlockDef& b, std::vector<Level>& chain);
  // A point of the innermost of the first `levels` levels into the drawing (metres).
  QPointF throughChain(const std::vector<Level>& chain, QPointF p,
                       std::size_t levels = std::size_t(-1)) const;
  // A record's layer and colour at the insertion `level`.
  template <class R>
  void resolve(R& record, const Level& level);

  // Shared by the entity and block variants of the polyline readers.
  struct Vertex {
    double x, y, bulge;
  };
  static std::vector<QPointF> tessellate(const std::vector<Vertex>& v, bool closed);
  static std::size_t bulgePointCount(const Vertex& a, const Vertex& b);
  std::size_t released_ = 0;
  // a × b for counts of records, never past 2^50 (and never overflowing).
  static qint64 times(qint64 a, qint64 b) {
    constexpr qint64 cap = qint64(1) << 50;
    if (a <= 0 || b <= 0) return 0;
    return a > cap / b ? cap : std::min(a * b, cap);
  }
  // Finite and within kMaxCoordinate; what is not marks the reading (bad()).
  bool sane(const QPointF& p) const {
    if (std::fabs(p.x()) <= kMaxCoordinate && std::fabs(p.y()) <= kMaxCoordinate) return true;
    outOfRange_ = true;
    return false;
  }
  bool sane(const std::vector<QPointF>& pts) const {
    for (const QPointF& p : pts)
      if (!sane(p)) return false;
    return true;
  }
  bool saneSize(double v) const {
    if (std::fabs(v) <= kMaxCoordinate) return true;
    outOfRange_ = true;
    return false;
  }
};

}  // namespace DxfImport
