#include "canvas/DrawingStreamReader.h"

#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>
#include <vector>

#include <simdjson.h>

#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "canvas/CadCanvas.h"
#include "canvas/CadCanvasFileEntities.h"
#include "canvas/CapturedJson.h"
#include "canvas/DrawingDocumentReader.h"

namespace MrvdDrawingFile {
namespace {
namespace od = simdjson::ondemand;
using Detail::Member;

// Bitmaps decoded on the thread pool as their objects are read, each from its own copy of
// the text; the pixmaps are made on the calling thread once the file is read.
class ImagesOnPool {
 public:
  ImagesOnPool() = default;
  ImagesOnPool(const ImagesOnPool&) = delete;
  ImagesOnPool& operator=(const ImagesOnPool&) = delete;
  ~ImagesOnPool() { reset(); }

  void reset() {
    for (auto& f : decoded_)
      if (f.isValid()) f.waitForFinished();
    decoded_.clear();
    texts_.clear();
  }
  int take(const CapturedJson::Object& o) {
    const CapturedJson::Value v = o.value(QLatin1StringView("pngBase64"));
    const std::string_view s = v.utf8();
    QByteArray text(s.data(), qsizetype(s.size()));
    decoded_.push_back(text.isEmpty() ? QFuture<MrvdFileEntities::DecodedPng>()
                                      : QtConcurrent::run(WorkerPool::shared(), [text] {
                                          // An image that cannot be decoded (memory) is none.
                                          return SemExcecao::valor([&text] {
                                            return MrvdFileEntities::decodePngImage(text);
                                          });
                                        }));
    texts_.push_back(std::move(text));
    return int(texts_.size()) - 1;
  }
  QPixmap pixmap(int at) {
    const std::size_t i = std::size_t(at);
    if (at < 0 || i >= decoded_.size() || !decoded_[i].isValid()) return QPixmap();
    QPixmap p = MrvdFileEntities::pixmapFromDecoded(decoded_[i].takeResult(), texts_[i]);
    texts_[i] = QByteArray();
    return p;
  }

 private:
  std::vector<QByteArray> texts_;
  std::vector<QFuture<MrvdFileEntities::DecodedPng>> decoded_;
};

// Errors that no later piece mends: the text itself is refused. Others (a structure that
// runs into the end of the piece) may be the piece's cut.
bool definite(simdjson::error_code e) {
  switch (e) {
    case simdjson::NUMBER_ERROR:
    case simdjson::NUMBER_OUT_OF_RANGE:
    case simdjson::STRING_ERROR:
    case simdjson::UTF8_ERROR:
    case simdjson::UNESCAPED_CHARS:
    case simdjson::UNCLOSED_STRING:
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
    case simdjson::DEPTH_ERROR:
    case simdjson::CAPACITY:
    case simdjson::MEMALLOC:
      return true;
    default:
      return false;
  }
}

bool isSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// The input as a window of bytes that moves forward: byte 0 of the buffer is room for the
// opening bracket a piece is wrapped in, the input from `start_` follows.
class Window {
 public:
  explicit Window(QIODevice* in) : in_(in) {}

  // Holds the input from `from` on, at least `want` bytes of it when the input has them,
  // up to just after a line break (or the end of the input). False on a read error.
  bool load(qint64 from, qsizetype want) {
    const qsizetype drop = qsizetype(from - start_);
    if (drop > 0) {
      std::memmove(buf_.data() + 1, buf_.data() + 1 + drop, std::size_t(len_ - drop));
      len_ -= drop;
      start_ = from;
    }
    for (;;) {
      reserve(want);
      while (len_ < want && !eof_) {
        const qint64 n = in_->read(buf_.data() + 1 + len_, want - len_);
        if (n < 0) return false;
        if (n == 0) eof_ = true;
        len_ += qsizetype(n);
      }
      if (eof_ && len_ <= want) {
        cut_ = 1 + len_;
        atEnd_ = true;
        return true;
      }
      for (qsizetype k = want; k >= 1; --k) {
        if (buf_.at(k) == '\n') {
          cut_ = k + 1;
          atEnd_ = false;
          return true;
        }
      }
      want *= 2;  // no line break: a longer piece
    }
  }

  char* data() { return buf_.data(); }
  qsizetype cut() const { return cut_; }
  bool atEnd() const { return atEnd_; }
  qsizetype indexOf(qint64 offset) const { return qsizetype(offset - start_) + 1; }
  qint64 offsetOf(const char* p) const { return start_ + qint64(p - buf_.constData()) - 1; }
  qsizetype room() const { return buf_.size(); }

  // Whether the input holds only whitespace from `offset` to its end.
  bool onlySpaceFrom(qint64 offset) {
    for (qsizetype i = indexOf(offset); i < 1 + len_; ++i)
      if (!isSpace(buf_.at(i))) return false;
    char block[65536];
    while (!eof_) {
      const qint64 n = in_->read(block, sizeof block);
      if (n < 0) return false;
      if (n == 0) break;
      for (qint64 i = 0; i < n; ++i)
        if (!isSpace(block[i])) return false;
    }
    return true;
  }

 private:
  // Room for `want` bytes; a buffer grown for one large object is given back afterwards.
  void reserve(qsizetype want) {
    const qsizetype need = 1 + std::max(want, len_) + qsizetype(simdjson::SIMDJSON_PADDING) + 2;
    if (buf_.size() < need) {
      buf_.resize(need);
    } else if (buf_.size() > 2 * need) {
      QByteArray smaller(need, Qt::Uninitialized);
      std::memcpy(smaller.data(), buf_.constData(), std::size_t(1 + len_));
      buf_ = std::move(smaller);
    }
  }

  QIODevice* in_;
  QByteArray buf_;
  qint64 start_ = 0;
  qsizetype len_ = 0;
  qsizetype cut_ = 0;
  bool eof_ = false;
  bool atEnd_ = false;
};

// Where reading goes on: in the root object before a member (at "{" of the file, or at
// the "," or "}" after a member), or in an entity array (at its "[", or at the "," or
// "]" after an object).
struct Resume {
  enum Where { FileStart, AfterMember, ArrayStart, AfterElement };
  Where where = FileStart;
  Member member = Member::Unknown;
  qint64 at = 0;
};

class PieceParser {
 public:
  enum class Step { Progress, Stuck, RootClosed, Declined };

  PieceParser(Window& w, Detail::DocumentReader<ImagesOnPool>& reader) : w_(w), reader_(reader) {}

  // One piece from `r`: the bytes from there to the cut, wrapped as "[ ... ]" with the
  // first token turned into the bracket that opens what comes next.
  Step piece(Resume& r) {
    char* buf = w_.data();
    const qsizetype cut = w_.cut();
    qsizetype i = w_.indexOf(r.at);
    while (i < cut && isSpace(buf[i])) ++i;
    if (i >= cut) return Step::Stuck;
    const char first = buf[i];
    const bool inArray = r.where == Resume::ArrayStart || r.where == Resume::AfterElement;
    switch (r.where) {
      case Resume::FileStart:
        if (first != '{') return Step::Declined;
        break;
      case Resume::ArrayStart:
        if (first != '[') return Step::Declined;
        break;
      case Resume::AfterMember:
        if (first == '}') {
          closedAt_ = w_.offsetOf(buf + i) + 1;
          return Step::RootClosed;
        }
        if (first != ',') return Step::Declined;
        break;
      case Resume::AfterElement:
        if (first == ']') {
          r = Resume{Resume::AfterMember, Member::Unknown, w_.offsetOf(buf + i) + 1};
          return Step::Progress;
        }
        if (first != ',') return Step::Declined;
        break;
    }
    const bool fromComma = first == ',';
    const char saved[4] = {buf[i - 1], buf[i], buf[cut], buf[cut + 1]};
    buf[i - 1] = '[';
    buf[i] = inArray ? '[' : '{';
    buf[cut] = ']';
    buf[cut + 1] = ' ';
    cutAt_ = buf + cut;
    const Step s = parse(buf + i - 1, std::size_t(cut + 1 - (i - 1)), r, inArray, fromComma);
    buf[i - 1] = saved[0];
    buf[i] = saved[1];
    buf[cut] = saved[2];
    buf[cut + 1] = saved[3];
    return s;
  }

  // After RootClosed: the offset just past the root's "}".
  qint64 closedAt() const { return closedAt_; }
  void release() { parser_ = od::parser(); }

 private:
  Step fail(simdjson::error_code e, bool progressed) {
    if (definite(e)) return Step::Declined;
    return progressed ? Step::Progress : Step::Stuck;
  }

  // The token after what was just read, when the piece holds it.
  const char* next(od::value& v) {
    const char* p = nullptr;
    if (v.current_location().get(p) != simdjson::SUCCESS) return nullptr;
    return p < cutAt_ ? p : nullptr;
  }

  // Captures `v` and finds the token after it: the parser moves on from a container once
  // it is read, but stays on a scalar until its parent moves, so a scalar's end is taken
  // from its token (which runs up to the next one).
  simdjson::error_code captureUpToNext(od::value& v, int depth, const char** after) {
    *after = nullptr;
    od::json_type type;
    if (const auto e = v.type().get(type)) return e;
    const bool container = type == od::json_type::array || type == od::json_type::object;
    const std::string_view token = container ? std::string_view() : v.raw_json_token();
    if (const auto e = tape_.capture(v, depth)) return e;
    if (container) {
      *after = next(v);
    } else {
      const char* p = token.data() + token.size();
      *after = p < cutAt_ ? p : nullptr;
    }
    return simdjson::SUCCESS;
  }

  Step parse(const char* doc, std::size_t len, Resume& r, bool inArray, bool fromComma) {
    od::document d;
    if (const auto e =
            parser_.iterate(doc, len, std::size_t(w_.room()) - std::size_t(doc - w_.data())).get(d))
      return fail(e, false);
    od::array wrap;
    if (const auto e = d.get_array().get(wrap)) return fail(e, false);
    for (auto item : wrap) {
      od::value top;
      if (const auto e = std::move(item).get(top)) return fail(e, false);
      bool progressed = false;
      if (inArray) {
        const Step s = elements(top, r.member, r, fromComma, &progressed);
        return s == Step::RootClosed ? Step::Progress : s;
      }
      return members(top, r, fromComma);
    }
    return Step::Stuck;
  }

  // The objects of an entity array from `v` on; RootClosed here means the array ended.
  Step elements(od::value& v, Member m, Resume& r, bool fromComma, bool* progressed) {
    od::array a;
    if (const auto e = v.get_array().get(a)) return fail(e, *progressed);
    bool any = false;
    for (auto item : a) {
      od::value e;
      if (const auto err = std::move(item).get(e)) return fail(err, *progressed);
      // An entity object lies in an array of the root object.
      const char* after = nullptr;
      if (const auto err = captureUpToNext(e, 2, &after)) return fail(err, *progressed);
      if (!after) return *progressed ? Step::Progress : Step::Stuck;
      if (*after != ',' && *after != ']') return Step::Declined;
      any = true;
      reader_.element(m, MrvdJson::View::objectOf(CapturedJson::root(tape_)));
      r = *after == ',' ? Resume{Resume::AfterElement, m, w_.offsetOf(after)}
                        : Resume{Resume::AfterMember, Member::Unknown, w_.offsetOf(after) + 1};
      *progressed = true;
    }
    if (!any) {
      // The "]" may be the one the piece was wrapped in: only a token after it is proof.
      const char* after = next(v);
      if (!after) return *progressed ? Step::Progress : Step::Stuck;
      if (fromComma) return Step::Declined;  // "[1, ]"
      r = Resume{Resume::AfterMember, Member::Unknown, w_.offsetOf(after)};
      *progressed = true;
    }
    return Step::RootClosed;
  }

  Step members(od::value& top, Resume& r, bool fromComma) {
    bool progressed = false;
    od::object o;
    if (const auto e = top.get_object().get(o)) return fail(e, false);
    bool any = false;
    for (auto item : o) {
      od::field f;
      if (const auto e = std::move(item).get(f)) return fail(e, progressed);
      std::string_view key;
      if (const auto e = f.unescaped_key().get(key)) return fail(e, progressed);
      any = true;
      const Member m = Detail::memberOf(key);
      od::value& v = f.value();
      od::json_type type;
      if (const auto e = v.type().get(type)) return fail(e, progressed);
      if (Detail::isEntityArray(m) && type == od::json_type::array) {
        const char* open = nullptr;
        if (const auto e = v.current_location().get(open)) return fail(e, progressed);
        reader_.begin(m);
        r = Resume{Resume::ArrayStart, m, w_.offsetOf(open)};
        progressed = true;
        const Step s = elements(v, m, r, false, &progressed);
        if (s != Step::RootClosed) return s;
        continue;
      }
      const char* after = nullptr;
      if (const auto e = captureUpToNext(v, 1, &after)) return fail(e, progressed);
      if (!after) return progressed ? Step::Progress : Step::Stuck;
      if (*after != ',' && *after != '}') return Step::Declined;
      reader_.begin(m);
      reader_.whole(m, CapturedJson::root(tape_));
      r = Resume{Resume::AfterMember, Member::Unknown, w_.offsetOf(after)};
      progressed = true;
    }
    if (fromComma && !any) return Step::Declined;  // "{..., }"
    // The root object ended in this piece: nothing but the wrapper may follow it here.
    const char* p = nullptr;
    if (top.current_location().get(p) != simdjson::SUCCESS || p != cutAt_)
      return p && p < cutAt_ ? Step::Declined : fail(simdjson::TAPE_ERROR, progressed);
    closedAt_ = w_.offsetOf(cutAt_);
    return Step::RootClosed;
  }

  Window& w_;
  Detail::DocumentReader<ImagesOnPool>& reader_;
  od::parser parser_;
  CapturedJson::Tape tape_;
  const char* cutAt_ = nullptr;
  qint64 closedAt_ = 0;
};
}  // namespace

bool readPieces(CadCanvas& c, QIODevice* in, const QString& path, qsizetype pieceBytes) {
  pieceBytes = std::max<qsizetype>(pieceBytes, 1);
  ImagesOnPool images;
  Detail::DocumentReader<ImagesOnPool> reader(QFileInfo(path).absoluteDir(), images);
  Window w(in);
  PieceParser parser(w, reader);
  Resume r;
  qsizetype want = pieceBytes;
  for (;;) {
    if (!w.load(r.at, want)) return false;
    const qint64 before = r.at;
    const PieceParser::Step s = parser.piece(r);
    if (s == PieceParser::Step::Declined) return false;
    if (s == PieceParser::Step::RootClosed) {
      if (!w.onlySpaceFrom(parser.closedAt())) return false;
      break;
    }
    if (s == PieceParser::Step::Progress && r.at > before) {
      // The parser's buffers, grown for one large object, are given back too.
      if (want > 2 * pieceBytes) parser.release();
      want = pieceBytes;
      continue;
    }
    // Nothing read whole in this piece: a longer one, up to the whole rest of the input.
    if (w.atEnd()) return false;
    want = std::max(want + 1, want / 2 * 3);
  }
  if (!reader.sawDrawingMember()) return false;
  reader.finish(c);
  return true;
}

}  // namespace MrvdDrawingFile
