#pragma once
// World buckets over the drawing's polyline pieces (runs of up to 16 segments), survey
// points and table rectangles, so that snapping and hit tests look at the entities
// near the cursor only. The index keeps implicitly shared copies of the containers it
// covers; `sync` compares them chunk by chunk (and polyline by polyline inside a
// changed chunk) with the canvas, so every change reaches it however it was made, and
// a grip drag re-indexes only its polyline. Queries return candidates in container
// order; the callers measure them exactly as a scan of the whole container would, so
// ties fall the same way. Visibility and locks are not indexed: callers read them.
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "canvas/CadCanvas.h"

class CadSpatialIndex {
 public:
  struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  };
  // Vertices first .. first + segs of polyline `poly`; `last` marks the polyline's last
  // piece, the only one that owns its end vertex in the vertex stage.
  // Its box is kept in floats rounded outward: a little larger, never smaller.
  struct Piece {
    int poly = 0;
    int first = 0;
    std::uint16_t segs = 0;
    bool last = true;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box box() const { return Box{x0, y0, x1, y1}; }
    // How many pixels at least lie between the box and world point w (0 when unknown).
    double pixelsFrom(const QPointF& w, double scale) const;
  };

  void sync(const CadCanvas& c);

  // Pieces whose box meets q, sorted by polyline and first vertex.
  void pieces(const Box& q, std::vector<Piece>& out) const;
  // Polylines with a piece whose box meets q, ascending, each once.
  void polylinesMeeting(const Box& q, std::vector<int>& out) const;
  // The box of every indexed polyline vertex (finite ones); false when there is none.
  bool polylineExtent(Box* out) const;
  // Survey points whose position lies in q, ascending.
  void points(const Box& q, std::vector<int>& out) const;
  // Tables whose world rectangle meets q, ascending.
  void tables(const Box& q, std::vector<int>& out) const;
  // Text labels whose box, grown by `marginPx`, may hold the widget position p (a
  // superset: each label's reach is bounded from its text and height), ascending.
  void textLabels(const CadCanvas& c, const QPointF& p, double marginPx,
                  std::vector<int>& out) const;
  // Polylines of four or more vertices whose box contains w (grown by `margin`), ascending.
  void boxesContaining(const QPointF& w, double margin, std::vector<int>& out) const;

  double maxMarkerSize() const { return maxMarker_; }
  // The largest finite text height, label spacing and marker size and the longest name
  // among the survey points (sizes are never smaller than 0 here).
  struct PointSizes {
    double textHeight = 0, labelSpacing = 0, markerSize = 0;
    qsizetype nameLength = 0;
  };
  const PointSizes& pointSizes() const { return pointSizes_; }
  double maxWeightMm() const { return maxWeight_; }
  bool anyPolylineBeyondStyles() const { return polys_.size() > styles_.size(); }
  std::size_t memoryBytes() const;
  int fullBuilds() const { return fullBuilds_; }
  // The world box around a widget position, radius in pixels, with a pixel of margin.
  static Box around(const CadCanvas& c, const QPointF& widget, double radiusPx);
  // The world box of a widget rectangle, with a pixel of margin; not finite when the
  // view's scale is not a positive number.
  static Box around(const CadCanvas& c, const QRectF& widget);

 private:
  // Cells laid over the extent seen at a full build, row by row, their ids in one pool
  // (a cell is the run between two offsets, so a row of cells is one run). Entries
  // added later go to a small overflow per cell, removed ones leave a tombstone, until
  // the owner fills the grid again. Boxes outside the laid extent fall in the border
  // cells, and so do queries: what meets still shares a cell.
  class Grid {
   public:
    // Cells of side `cell` over ext, widened when the extent would need more than a few
    // times `wanted` of them; empties the grid.
    void reset(const Box& ext, double cell, std::size_t wanted);
    // The pool from ids 0..n-1; boxOf(id, &box) is false for an id left out.
    template <typename BoxOf>
    void fill(std::uint32_t n, BoxOf&& boxOf);
    void insert(std::uint32_t id, const Box& b);
    void remove(std::uint32_t id, const Box& b);
    // f(id) for the entries whose cells meet q (a superset), in no order, maybe repeated.
    template <typename F>
    void each(const Box& q, F&& f) const;
    std::size_t memoryBytes() const;
    bool empty() const { return pool_.size() == dead_ && extraCount_ == 0 && large_.empty(); }
    // Enough edits since the last fill that filling again pays.
    bool worn() const { return extraCount_ + dead_ > pool_.size() / 4 + 4096; }

   private:
    // The cells of b, clamped to the grid; false when b goes to the list every query reads.
    bool entryCells(const Box& b, std::uint32_t& ix0, std::uint32_t& iy0, std::uint32_t& ix1,
                    std::uint32_t& iy1) const;
    void clampedCells(const Box& b, std::uint32_t& ix0, std::uint32_t& iy0, std::uint32_t& ix1,
                      std::uint32_t& iy1) const;
    static constexpr std::uint32_t kDead = 0xffffffffu;
    double cell_ = 1, ox_ = 0, oy_ = 0;
    std::uint32_t nx_ = 1, ny_ = 1;
    std::vector<std::uint32_t> start_{0, 0}, pool_;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> extra_;
    std::vector<std::uint32_t> large_;
    std::size_t extraCount_ = 0, dead_ = 0;
  };

  // A piece as kept: its box and polyline. Its first vertex follows from its place
  // among its polyline's pieces, which lie side by side from polyFirst_, and its
  // segments from the polyline's vertex count.
  struct Stored {
    float x0, y0, x1, y1;
    std::uint32_t poly;
    Box box() const { return Box{x0, y0, x1, y1}; }
  };
  static std::uint32_t pieceCount(std::size_t vertices);
  Piece pieceAt(std::uint32_t id) const;

  void rebuild(const CadCanvas& c);
  void indexPolyline(int i, bool intoGrid);
  void unindexPolyline(int i);
  void syncPoints(const CadCanvas& c);
  void syncTables(const CadCanvas& c);
  void syncTexts(const CadCanvas& c);

  CadList<CadCanvas::Vertices> polys_;
  CadList<CadCanvas::LineStyle> styles_;
  CadList<CadCanvas::SurveyPoint> pts_;
  CadList<CadCanvas::TableEntity> tabs_;
  bool built_ = false;

  std::vector<Stored> pieces_;
  std::vector<std::uint32_t> polyFirst_;
  std::size_t deadPieces_ = 0;
  Grid pieceGrid_;
  Box pieceExt_{};
  bool havePieceExt_ = false;
  mutable std::vector<std::uint64_t> marks_;  // one bit a polyline

  Grid pointGrid_;
  std::vector<Box> tableBoxes_;
  Grid tableGrid_;

  // Labels by reach class; a label's box never leaves a circle of
  // height·k world metres plus k + margin pixels around its anchor.
  static constexpr int kTextClasses = 4;
  CadList<CadCanvas::TextLabel> texts_;
  Grid textGrid_[kTextClasses];
  std::vector<int> textAlways_;

  double maxMarker_ = 0;
  PointSizes pointSizes_;
  double maxWeight_ = 0;
  int fullBuilds_ = 0;
};
