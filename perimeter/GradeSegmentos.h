#pragma once
// A square grid of buckets for straight segments, so that the assembly of feature lines
// compares a line end only with the segments near it, as the ends move. A segment is registered in
// every cell that lies within a margin of it (walked in pieces no longer than a cell, so a long
// diagonal does not fill its whole bounding box); a query walks its own segment the same way.
// Whatever reaches a query is a superset of the segments within the margin: callers still
// apply their exact tests. Segments that cannot be placed (coordinates not finite, or too
// many cells) are kept in one list that every query returns.
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class GradeSegmentos {
 public:
  // `celula` is the cell side in metres (made at least 1e-9 and finite).
  explicit GradeSegmentos(double celula)
      : celula_(std::isfinite(celula) && celula > 1e-9 ? celula : 1.0) {}

  void inserir(const QPointF& a, const QPointF& b, double margem, std::uint32_t id) {
    chaves_.clear();
    if (!celulas(a, b, margem, chaves_)) {
      globais_.push_back(id);
      return;
    }
    for (std::uint64_t k : chaves_) {
      std::uint32_t& cabeca = balde(k);
      itens_.push_back({id, cabeca});
      cabeca = std::uint32_t(itens_.size() - 1);
    }
  }

  // Calls f(id) for the ids of every cell within `margem` of a-b (an id may come more than
  // once) and for the unplaced ones. False when the query itself cannot be walked: the
  // caller then looks at everything.
  template <class F>
  bool consultar(const QPointF& a, const QPointF& b, double margem, F&& f) const {
    chaves_.clear();
    if (!celulas(a, b, margem, chaves_)) return false;
    for (std::uint64_t k : chaves_)
      for (std::uint32_t i = procurar(k); i != kNada; i = itens_[i].proximo) f(itens_[i].id);
    for (std::uint32_t id : globais_) f(id);
    return true;
  }

 private:
  static constexpr double kLimiteIndice = 1073741824.0;  // 2^30 cells each way from 0
  static constexpr long kMaxPedacos = 1 << 16;
  static constexpr long kMaxCelulas = 1 << 18;

  // Cell index of a coordinate, clamped: the clamp keeps the order, so two ranges that met
  // before still meet.
  std::int64_t indice(double v) const {
    const double c = std::floor(v / celula_);
    if (c < -kLimiteIndice) return -std::int64_t(kLimiteIndice);
    if (c > kLimiteIndice) return std::int64_t(kLimiteIndice);
    return std::int64_t(c);
  }
  static std::uint64_t chave(std::int64_t x, std::int64_t y) {
    return (std::uint64_t(x + (std::int64_t(1) << 31)) << 32) |
           std::uint64_t(y + (std::int64_t(1) << 31));
  }

  bool celulas(const QPointF& a, const QPointF& b, double margem,
               std::vector<std::uint64_t>& out) const {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(dx) ||
        !std::isfinite(dy) || !std::isfinite(margem))
      return false;
    const double pedacos = std::ceil(std::hypot(dx, dy) / celula_);
    if (!(pedacos <= double(kMaxPedacos))) return false;
    const long n = std::max(1L, long(pedacos));
    long total = 0;
    for (long k = 0; k < n; ++k) {
      const double t0 = double(k) / double(n), t1 = double(k + 1) / double(n);
      const double x0 = a.x() + dx * t0, x1 = a.x() + dx * t1;
      const double y0 = a.y() + dy * t0, y1 = a.y() + dy * t1;
      const std::int64_t cx0 = indice(std::min(x0, x1) - margem);
      const std::int64_t cx1 = indice(std::max(x0, x1) + margem);
      const std::int64_t cy0 = indice(std::min(y0, y1) - margem);
      const std::int64_t cy1 = indice(std::max(y0, y1) + margem);
      total += long((cx1 - cx0 + 1) * (cy1 - cy0 + 1));
      if (total > kMaxCelulas) return false;
      for (std::int64_t cx = cx0; cx <= cx1; ++cx)
        for (std::int64_t cy = cy0; cy <= cy1; ++cy) out.push_back(chave(cx, cy));
    }
    if (n > 1) {
      std::sort(out.begin(), out.end());
      out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return true;
  }

  // Cells in an open-addressing table, each the head of a list of items (no allocation per
  // cell: a grid of a whole survey has hundreds of thousands of them).
  static constexpr std::uint32_t kNada = 0xffffffffu;
  struct Item {
    std::uint32_t id, proximo;
  };
  static std::size_t espalhar(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return std::size_t(k);
  }
  std::uint32_t procurar(std::uint64_t k) const {
    if (cabecas_.empty()) return kNada;
    const std::size_t m = cabecas_.size() - 1;
    for (std::size_t i = espalhar(k) & m;; i = (i + 1) & m) {
      if (cabecas_[i] == kNada) return kNada;
      if (chavesTabela_[i] == k) return cabecas_[i];
    }
  }
  std::uint32_t& balde(std::uint64_t k) {
    if (2 * (usadas_ + 1) > cabecas_.size()) crescer();
    const std::size_t m = cabecas_.size() - 1;
    std::size_t i = espalhar(k) & m;
    for (; cabecas_[i] != kNada; i = (i + 1) & m)
      if (chavesTabela_[i] == k) return cabecas_[i];
    ++usadas_;
    chavesTabela_[i] = k;
    return cabecas_[i];  // kNada: an empty list, the caller links its item
  }
  void crescer() {
    std::vector<std::uint64_t> chaves(std::max<std::size_t>(1024, 2 * cabecas_.size()));
    std::vector<std::uint32_t> cabecas(chaves.size(), kNada);
    chaves.swap(chavesTabela_);
    cabecas.swap(cabecas_);
    usadas_ = 0;
    for (std::size_t i = 0; i < cabecas.size(); ++i)
      if (cabecas[i] != kNada) balde(chaves[i]) = cabecas[i];
  }

  double celula_;
  std::vector<std::uint64_t> chavesTabela_;
  std::vector<std::uint32_t> cabecas_;
  std::vector<Item> itens_;
  std::size_t usadas_ = 0;
  std::vector<std::uint32_t> globais_;
  mutable std::vector<std::uint64_t> chaves_;
};
