#pragma once
// Removal of the entries at a set of indices in one linear pass; the kept entries keep
// their order, indices outside the container have no effect.
#include <cstddef>
#include <set>

template <typename Vec>
void apagarIndices(Vec& v, const std::set<int>& indices) {
  if (indices.empty() || v.empty()) return;
  std::size_t w = 0;
  auto next = indices.lower_bound(0);
  for (std::size_t r = 0; r < v.size(); ++r) {
    if (next != indices.end() && std::size_t(*next) == r) {
      ++next;
      continue;
    }
    if (w != r) v[w] = std::move(v[r]);
    ++w;
  }
  if (w < v.size()) v.erase(v.begin() + std::ptrdiff_t(w), v.end());
}

template <typename Vec>
void apagarIndicesOf(Vec& v, const std::set<int>& indices) {
  apagarIndices(v, indices);
}
