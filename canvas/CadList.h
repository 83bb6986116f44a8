#pragma once
// A vector with the interface of std::vector whose elements live in implicitly shared
// chunks of 1024. Copying it copies a handful of chunk handles, and changing one
// element afterwards copies only that element's chunk, so the fifty undo snapshots of
// a drawing of hundreds of thousands of polylines cost little more than the drawing.
// Every chunk is allocated at its full size once. A list that asks for it (kGrowFirstChunk:
// many small lists, such as a DXF's block definitions) lets its first chunk grow as elements
// come instead, so a list of three holds three; a large list filled that way would copy its
// first chunk as it grows, and the copies stay in the heap.
#include <QList>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>

template <typename T, bool kGrowFirstChunk = false>
class CadList {
  static constexpr std::size_t kBits = 10;
  static constexpr std::size_t kChunk = std::size_t(1) << kBits;
  static constexpr std::size_t kMask = kChunk - 1;

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;

  template <typename List, typename Ref, typename Ptr>
  class Iter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = Ref;
    using pointer = Ptr;
    Iter() = default;
    Iter(List* l, std::ptrdiff_t i) : l_(l), i_(i) {}
    template <typename L2, typename R2, typename P2>
    Iter(const Iter<L2, R2, P2>& o) : l_(o.l_), i_(o.i_) {}  // iterator -> const_iterator
    Ref operator*() const { return (*l_)[std::size_t(i_)]; }
    Ptr operator->() const { return &(*l_)[std::size_t(i_)]; }
    Ref operator[](std::ptrdiff_t n) const { return (*l_)[std::size_t(i_ + n)]; }
    Iter& operator++() {
      ++i_;
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++i_;
      return t;
    }
    Iter& operator--() {
      --i_;
      return *this;
    }
    Iter operator--(int) {
      Iter t = *this;
      --i_;
      return t;
    }
    Iter& operator+=(std::ptrdiff_t n) {
      i_ += n;
      return *this;
    }
    Iter& operator-=(std::ptrdiff_t n) {
      i_ -= n;
      return *this;
    }
    friend Iter operator+(Iter a, std::ptrdiff_t n) { return a += n; }
    friend Iter operator+(std::ptrdiff_t n, Iter a) { return a += n; }
    friend Iter operator-(Iter a, std::ptrdiff_t n) { return a -= n; }
    friend std::ptrdiff_t operator-(const Iter& a, const Iter& b) { return a.i_ - b.i_; }
    friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }
    friend bool operator!=(const Iter& a, const Iter& b) { return a.i_ != b.i_; }
    friend bool operator<(const Iter& a, const Iter& b) { return a.i_ < b.i_; }
    friend bool operator>(const Iter& a, const Iter& b) { return a.i_ > b.i_; }
    friend bool operator<=(const Iter& a, const Iter& b) { return a.i_ <= b.i_; }
    friend bool operator>=(const Iter& a, const Iter& b) { return a.i_ >= b.i_; }
    std::ptrdiff_t index() const { return i_; }

   private:
    template <typename, typename, typename>
    friend class Iter;
    List* l_ = nullptr;
    std::ptrdiff_t i_ = 0;
  };
  using iterator = Iter<CadList, T&, T*>;
  using const_iterator = Iter<const CadList, const T&, const T*>;

  CadList() = default;
  CadList(std::initializer_list<T> init) {
    for (const T& v : init) push_back(v);
  }
  template <typename It, typename = typename std::iterator_traits<It>::iterator_category>
  CadList(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool isEmpty() const { return size_ == 0; }

  const T& operator[](std::size_t i) const {
    return chunks_.at(qsizetype(i >> kBits)).at(qsizetype(i & kMask));
  }
  T& operator[](std::size_t i) { return chunks_[qsizetype(i >> kBits)][qsizetype(i & kMask)]; }
  const T& at(std::size_t i) const { return (*this)[i]; }
  const T& front() const { return (*this)[0]; }
  T& front() { return (*this)[0]; }
  const T& back() const { return (*this)[size_ - 1]; }
  T& back() { return (*this)[size_ - 1]; }

  void push_back(const T& v) {
    startChunk();
    chunks_.last().append(v);
    ++size_;
  }
  void push_back(T&& v) {
    startChunk();
    chunks_.last().append(std::move(v));
    ++size_;
  }
  void append(const T& v) { push_back(v); }
  template <typename... A>
  T& emplace_back(A&&... a) {
    push_back(T(std::forward<A>(a)...));
    return back();
  }
  void pop_back() {
    if (size_ == 0) return;
    chunks_.last().removeLast();
    if (chunks_.last().isEmpty()) chunks_.removeLast();
    --size_;
  }
  void clear() {
    chunks_.clear();
    size_ = 0;
  }
  void reserve(std::size_t) {}
  void shrink_to_fit() {}
  void resize(std::size_t n) {
    while (size_ > n) pop_back();
    while (size_ < n) push_back(T());
  }
  void resize(std::size_t n, const T& v) {
    while (size_ > n) pop_back();
    while (size_ < n) push_back(v);
  }
  // Frees the whole chunks before element i, for a reader whose elements are taken over
  // in order; those elements must not be read again (the size and the later ones stay).
  void releaseBefore(std::size_t i) {
    for (qsizetype c = 0; c < qsizetype(i >> kBits) && c < chunks_.size(); ++c)
      chunks_[c] = QList<T>();
  }
  void swap(CadList& o) noexcept {
    chunks_.swap(o.chunks_);
    std::swap(size_, o.size_);
  }

  // Insertion and removal in the middle move the later elements one place, as a
  // std::vector does; only the chunks from that place on are copied.
  iterator insert(const_iterator pos, const T& v) {
    const std::size_t at = std::size_t(pos.index());
    T copy = v;
    push_back(T());
    for (std::size_t i = size_ - 1; i > at; --i) (*this)[i] = std::move((*this)[i - 1]);
    (*this)[at] = std::move(copy);
    return iterator(this, std::ptrdiff_t(at));
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const std::size_t a = std::size_t(first.index());
    const std::size_t b = std::size_t(last.index());
    if (b <= a) return iterator(this, std::ptrdiff_t(a));
    const std::size_t n = b - a;
    for (std::size_t i = a; i + n < size_; ++i) (*this)[i] = std::move((*this)[i + n]);
    for (std::size_t k = 0; k < n; ++k) pop_back();
    return iterator(this, std::ptrdiff_t(a));
  }

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, std::ptrdiff_t(size_)); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, std::ptrdiff_t(size_)); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // Change detection for the spatial index, which keeps a copy: a chunk still shared
  // with the copy holds the same elements.
  std::size_t chunkCount() const { return std::size_t(chunks_.size()); }
  static constexpr std::size_t chunkSize() { return kChunk; }
  bool sharesChunk(const CadList& o, std::size_t k) const {
    return k < std::size_t(chunks_.size()) && k < std::size_t(o.chunks_.size()) &&
           chunks_.at(qsizetype(k)).isSharedWith(o.chunks_.at(qsizetype(k))) &&
           chunks_.at(qsizetype(k)).size() == o.chunks_.at(qsizetype(k)).size();
  }

  friend bool operator==(const CadList& a, const CadList& b) {
    return a.size_ == b.size_ && a.chunks_ == b.chunks_;
  }
  friend bool operator!=(const CadList& a, const CadList& b) { return !(a == b); }

 private:
  void startChunk() {
    if ((size_ & kMask) != 0) return;
    chunks_.append(QList<T>());
    if (!kGrowFirstChunk || size_ > 0) chunks_.last().reserve(qsizetype(kChunk));
  }

  QList<QList<T>> chunks_;
  std::size_t size_ = 0;
};
