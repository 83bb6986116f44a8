// Structure reader: the cross-reference chain (tables, streams, hybrid files), object streams
// and the page tree. Everything is found through the cross-reference data; offsets that miss
// their object by a few bytes are looked for nearby, nothing else is guessed.
#include <QSet>
#include <cmath>

#include "base/Inflate.h"
#include "pdf/PdfSignInterno.h"

namespace PdfSign {
namespace interno {

namespace {
constexpr qint64 kNearWindow = 64;         // how far a stated offset may miss its object
constexpr qint64 kMaxObjects = 8 << 20;    // object numbers beyond this are refused
constexpr qint64 kMaxDecoded = 256 << 20;  // decoded stream data cap
constexpr int kMaxSections = 4096;
constexpr int kMaxPages = 1 << 20;

QString structureError() {
  return QStringLiteral("não foi possível ler a estrutura do PDF (referências cruzadas)");
}

qint64 intOf(const Obj* o, qint64 fallback) {
  return o && o->type == Obj::Int ? o->integer : fallback;
}

QRectF boxOf(const Obj& a) {
  if (a.type != Obj::Array || a.items.size() != 4) return QRectF();
  for (const Obj& i : a.items)
    if (!i.isNumber() || !std::isfinite(i.number())) return QRectF();
  const double x0 = a.items[0].number(), y0 = a.items[1].number();
  const double x1 = a.items[2].number(), y1 = a.items[3].number();
  return QRectF(QPointF(qMin(x0, x1), qMin(y0, y1)), QPointF(qMax(x0, x1), qMax(y0, y1)));
}
}  // namespace

bool unpredict(const QByteArray& in, int predictor, int colors, int bpc, int columns,
               QByteArray* out) {
  if (predictor < 2) {
    *out = in;
    return true;
  }
  if (colors < 1 || colors > 32 || (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) ||
      columns < 1 || columns > (1 << 24))
    return false;
  const qint64 bitsPerPixel = qint64(colors) * bpc;
  const qint64 rowBytes = (bitsPerPixel * columns + 7) / 8;
  const int bpp = int(qMax<qint64>(1, (bitsPerPixel + 7) / 8));
  out->clear();
  if (predictor == 2) {
    if (bpc != 8) return false;
    *out = in;
    for (qint64 r = 0; r + rowBytes <= out->size(); r += rowBytes)
      for (qint64 i = bpp; i < rowBytes; ++i)
        (*out)[r + i] = char((*out)[r + i] + (*out)[r + i - bpp]);
    return true;
  }
  // PNG predictors: each row begins with its filter type.
  QByteArray prev(int(rowBytes), '\0');
  out->reserve(int(qMin<qint64>(in.size(), 1 << 28)));
  qint64 p = 0;
  while (p + 1 + rowBytes <= in.size()) {
    const int filter = uchar(in[p]);
    QByteArray row = in.mid(p + 1, rowBytes);
    p += 1 + rowBytes;
    uchar* r = reinterpret_cast<uchar*>(row.data());
    const uchar* u = reinterpret_cast<const uchar*>(prev.constData());
    for (qint64 i = 0; i < rowBytes; ++i) {
      const int a = i >= bpp ? r[i - bpp] : 0;
      const int b = u[i];
      const int c = i >= bpp ? u[i - bpp] : 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          r[i] = uchar(r[i] + a);
          break;
        case 2:
          r[i] = uchar(r[i] + b);
          break;
        case 3:
          r[i] = uchar(r[i] + (a + b) / 2);
          break;
        case 4: {
          const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
          r[i] = uchar(r[i] + ((pa <= pb && pa <= pc) ? a : pb <= pc ? b : c));
          break;
        }
        default:
          return false;
      }
    }
    out->append(row);
    prev = row;
  }
  return true;
}

bool flateDecode(const QByteArray& in, const Obj* parms, QByteArray* out, qint64 maxOutput) {
  out->clear();
  if (in.size() < 2) return false;
  // zlib wrapper: CMF/FLG, then raw DEFLATE.
  const int skip =
      ((uchar(in[0]) & 0x0f) == 8 && ((uchar(in[0]) << 8) | uchar(in[1])) % 31 == 0) ? 2 : 0;
  QByteArray raw;
  Inflate::Options opt;
  opt.maxOutput = maxOutput;
  const Inflate::Status st =
      Inflate::decode(in.constData() + skip, in.size() - skip, opt, &raw, nullptr);
  if (st == Inflate::Status::OutputLimit) return false;
  if (raw.isEmpty() && st != Inflate::Status::Ok) return false;
  int predictor = 1, colors = 1, bpc = 8, columns = 1;
  if (parms && parms->isDict()) {
    predictor = int(qBound(qint64(0), intOf(parms->get("Predictor"), 1), qint64(100)));
    colors = int(qBound(qint64(0), intOf(parms->get("Colors"), 1), qint64(64)));
    bpc = int(qBound(qint64(0), intOf(parms->get("BitsPerComponent"), 8), qint64(64)));
    columns = int(qBound<qint64>(0, intOf(parms->get("Columns"), 1), qint64(1) << 30));
  }
  return unpredict(raw, predictor, colors, bpc, columns, out);
}

bool Document::load(const QByteArray& bytes, QString* error) {
  bytes_ = std::make_shared<QByteArray>(bytes);
  const QByteArray& b = *bytes_;
  xref_.clear();
  pages_.clear();
  sections_.clear();
  objStms_.clear();
  const auto fail = [&](const QString& t) {
    if (error) *error = t;
    return false;
  };
  if (!b.startsWith("%PDF-") && b.indexOf("%PDF-") < 0)
    return fail(QStringLiteral("o arquivo não é um PDF"));
  const qint64 tailFrom = qMax<qint64>(0, b.size() - 4096);
  const qint64 sx = b.lastIndexOf("startxref");
  if (sx < tailFrom) return fail(structureError());
  Parser p(b, sx + 9);
  qint64 offset = 0;
  if (!p.readInt(&offset)) return fail(structureError());
  lastStartxref_ = offset;
  if (!readSection(offset, true, error)) return fail(structureError());
  if (trailer_.get("Encrypt"))
    return fail(
        QStringLiteral("o PDF está protegido (criptografado); remova a proteção antes de assinar"));
  size_ = intOf(trailer_.get("Size"), 0);
  for (auto it = xref_.constBegin(); it != xref_.constEnd(); ++it)
    size_ = qMax(size_, it.key() + 1);
  if (!readPages(error)) return false;
  return true;
}

bool Document::readSection(qint64 offset, bool first, QString* error) {
  const QByteArray& b = *bytes_;
  QSet<qint64> seen;
  qint64 at = offset;
  bool newest = first;
  while (true) {
    if (at < 0 || at >= b.size() || seen.contains(at) || seen.size() >= kMaxSections)
      return !newest;
    seen.insert(at);
    // The stated offset, else a keyword a few bytes away.
    qint64 found = -1;
    bool isTable = false;
    for (qint64 d = 0; d <= kNearWindow && found < 0; ++d) {
      for (qint64 q : {at - d, at + d}) {
        if (q < 0 || q >= b.size() || found >= 0) continue;
        Parser t(b, q);
        if (t.atKeyword("xref")) {
          found = q;
          isTable = true;
          break;
        }
        Parser o(b, q);
        qint64 num = 0;
        int gen = 0;
        Obj obj;
        if ((q == 0 || !(b[q - 1] >= '0' && b[q - 1] <= '9')) && o.readIndirect(&num, &gen, &obj) &&
            obj.type == Obj::Stream) {
          const Obj* type = obj.get("Type");
          if (type && type->type == Obj::Name && type->bytes == "XRef") found = q;
        }
      }
    }
    if (found < 0) return !newest;
    Obj trailer;
    if (isTable ? !readTable(found, &trailer) : !readXrefStream(found, &trailer)) return !newest;
    sections_.append(found);
    if (newest) {
      trailer_ = trailer;
      lastIsStream_ = !isTable;
      newest = false;
    } else {
      // Keys the newest trailer lacks come from older ones (e.g. /Info, /ID).
      for (const auto& e : trailer.entries)
        if (!trailer_.get(e.first.constData()) && e.first != "Prev" && e.first != "XRefStm")
          trailer_.set(e.first, e.second);
    }
    const Obj* prev = trailer.get("Prev");
    if (!prev || !prev->isNumber()) return true;
    at = qint64(prev->number());
  }
}

bool Document::readTable(qint64 offset, Obj* trailer) {
  const QByteArray& b = *bytes_;
  Parser p(b, offset);
  if (!p.atKeyword("xref")) return false;
  QHash<qint64, XrefEntry> sec;
  while (true) {
    const qint64 save = p.pos();
    qint64 start = 0, count = 0;
    if (!p.readInt(&start) || !p.readInt(&count)) {
      p.setPos(save);
      break;
    }
    if (start > kMaxObjects || count > (b.size() - p.pos()) / 18 + 1) return false;
    for (qint64 i = 0; i < count; ++i) {
      qint64 off = 0, gen = 0;
      if (!p.readInt(&off) || !p.readInt(&gen)) return false;
      XrefEntry e;
      if (p.atKeyword("n")) {
        e.type = 1;
      } else if (p.atKeyword("f")) {
        e.type = 0;
      } else {
        return false;
      }
      e.offset = off;
      e.gen = int(qMin<qint64>(gen, 65535));
      const qint64 num = start + i;
      // A first subsection "0 n" that starts at 1 in truth: tolerated as most readers do.
      if (!sec.contains(num)) sec.insert(num, e);
    }
  }
  if (!p.atKeyword("trailer")) return false;
  if (!p.readObject(trailer) || trailer->type != Obj::Dict) return false;
  // Hybrid file: the stream's entries fill what the table leaves free or absent.
  if (const Obj* xs = trailer->get("XRefStm"); xs && xs->type == Obj::Int) {
    const QHash<qint64, XrefEntry> saved = xref_;
    xref_.clear();
    Obj ignored;
    if (readXrefStream(xs->integer, &ignored)) {
      for (auto it = xref_.constBegin(); it != xref_.constEnd(); ++it) {
        auto s = sec.find(it.key());
        if (s == sec.end() || s->type == 0) sec.insert(it.key(), it.value());
      }
    }
    xref_ = saved;
  }
  for (auto it = sec.constBegin(); it != sec.constEnd(); ++it)
    if (!xref_.contains(it.key())) xref_.insert(it.key(), it.value());
  return true;
}

bool Document::readXrefStream(qint64 offset, Obj* trailer) {
  const QByteArray& b = *bytes_;
  Parser p(b, offset);
  qint64 num = 0;
  int gen = 0;
  Obj s;
  if (!p.readIndirect(&num, &gen, &s) || s.type != Obj::Stream) return false;
  const Obj* type = s.get("Type");
  if (!type || type->type != Obj::Name || type->bytes != "XRef") return false;
  QByteArray data;
  if (!streamData(s, &data)) return false;
  const Obj* w = s.get("W");
  if (!w || w->type != Obj::Array || w->items.size() != 3) return false;
  int widths[3];
  int rowLen = 0;
  for (int i = 0; i < 3; ++i) {
    const qint64 v = w->items[size_t(i)].type == Obj::Int ? w->items[size_t(i)].integer : -1;
    if (v < 0 || v > 8) return false;
    widths[i] = int(v);
    rowLen += int(v);
  }
  if (rowLen == 0) return false;
  const qint64 size = intOf(s.get("Size"), 0);
  if (size < 0 || size > kMaxObjects) return false;
  std::vector<std::pair<qint64, qint64>> ranges;
  if (const Obj* idx = s.get("Index"); idx && idx->type == Obj::Array) {
    for (size_t i = 0; i + 1 < idx->items.size(); i += 2) {
      const qint64 a = idx->items[i].type == Obj::Int ? idx->items[i].integer : -1;
      const qint64 c = idx->items[i + 1].type == Obj::Int ? idx->items[i + 1].integer : -1;
      if (a < 0 || c < 0 || a > kMaxObjects || c > kMaxObjects) return false;
      ranges.emplace_back(a, c);
    }
  } else {
    ranges.emplace_back(0, size);
  }
  const uchar* d = reinterpret_cast<const uchar*>(data.constData());
  qint64 pos = 0;
  const auto field = [&](int width, qint64 fallback) {
    if (width == 0) return fallback;
    qint64 v = 0;
    for (int k = 0; k < width; ++k) v = (v << 8) | d[pos + k];
    pos += width;
    return v;
  };
  for (const auto& r : ranges) {
    for (qint64 i = 0; i < r.second; ++i) {
      if (pos + rowLen > data.size()) break;  // short data: the rows present count
      XrefEntry e;
      e.type = int(field(widths[0], 1));
      const qint64 f2 = field(widths[1], 0);
      const qint64 f3 = field(widths[2], 0);
      if (e.type == 1) {
        e.offset = f2;
        e.gen = int(qMin<qint64>(f3, 65535));
      } else if (e.type == 2) {
        e.offset = f2;
        e.index = int(qMin<qint64>(f3, 1 << 30));
      } else if (e.type != 0) {
        continue;  // unknown kinds are ignored
      }
      const qint64 n = r.first + i;
      if (!xref_.contains(n)) xref_.insert(n, e);
    }
  }
  *trailer = s;
  trailer->type = Obj::Dict;
  return true;
}

qint64 Document::findObjectNear(qint64 num, qint64 offset) const {
  const QByteArray& b = *bytes_;
  for (qint64 d = 0; d <= kNearWindow; ++d) {
    for (qint64 q : {offset - d, offset + d}) {
      if (q < 0 || q >= b.size()) continue;
      if (q > 0 && b[q - 1] >= '0' && b[q - 1] <= '9') continue;
      Parser p(b, q);
      qint64 n = 0, g = 0;
      if (p.readInt(&n) && n == num && p.readInt(&g) && p.atKeyword("obj")) return q;
    }
  }
  return -1;
}

Obj Document::object(qint64 num) const {
  const auto it = xref_.constFind(num);
  if (it == xref_.constEnd()) return Obj();
  if (it->type == 1) {
    const qint64 at = findObjectNear(num, it->offset);
    if (at < 0) return Obj();
    Parser p(*bytes_, at);
    qint64 n = 0;
    int g = 0;
    Obj o;
    const bool read = p.readIndirect(&n, &g, &o);
    if (readPast) readPast(at, p.pos());
    if (!read) return Obj();
    return o;
  }
  if (it->type == 2) return objectFromStream(it->offset, it->index, num);
  return Obj();
}

Obj Document::objectFromStream(qint64 streamNum, int index, qint64 num) const {
  std::shared_ptr<ObjStm> stm = objStms_.value(streamNum);
  if (!stm) {
    stm = std::make_shared<ObjStm>();
    objStms_.insert(streamNum, stm);  // an empty entry stops loops through broken streams
    const auto se = xref_.constFind(streamNum);
    if (se == xref_.constEnd() || se->type != 1) return Obj();
    const Obj s = object(streamNum);
    if (s.type != Obj::Stream) return Obj();
    QByteArray data;
    if (!streamData(s, &data)) return Obj();
    const qint64 n = intOf(s.get("N"), -1);
    const qint64 firstOff = intOf(s.get("First"), -1);
    if (n < 0 || n > data.size() / 2 + 1 || firstOff < 0 || firstOff > data.size()) return Obj();
    Parser p(data, 0);
    for (qint64 i = 0; i < n; ++i) {
      qint64 on = 0, oo = 0;
      if (!p.readInt(&on) || !p.readInt(&oo)) break;
      if (firstOff + oo < data.size()) stm->members.append({on, firstOff + oo});
    }
    stm->data = data;
  }
  qint64 at = -1;
  if (index >= 0 && index < stm->members.size() && stm->members[index].first == num) {
    at = stm->members[index].second;
  } else {
    for (const auto& m : stm->members)
      if (m.first == num) at = m.second;
  }
  if (at < 0) return Obj();
  Parser p(stm->data, at);
  Obj o;
  if (!p.readObject(&o)) return Obj();
  o.stringStart = o.stringEnd = -1;
  return o;
}

Obj Document::resolve(const Obj& o) const {
  Obj cur = o;
  for (int i = 0; i < 8 && cur.type == Obj::Ref; ++i) cur = object(cur.integer);
  return cur.type == Obj::Ref ? Obj() : cur;
}

bool Document::streamData(const Obj& stream, QByteArray* out, QString* error) const {
  out->clear();
  if (stream.type != Obj::Stream || stream.streamStart < 0) return false;
  const QByteArray& b = *bytes_;
  const qint64 start = stream.streamStart;
  if (start > b.size()) return false;
  qint64 len = -1;
  if (const Obj* l = stream.get("Length")) {
    const Obj lv = l->type == Obj::Ref ? object(l->integer) : *l;
    if (lv.type == Obj::Int) len = lv.integer;
  }
  // A length that overruns the file or misses "endstream" is replaced by the distance to it.
  bool good = len >= 0 && start + len <= b.size();
  if (good) {
    Parser t(b, start + len);
    good = t.atKeyword("endstream");
  }
  if (!good) {
    const qint64 e = b.indexOf("endstream", start);
    if (e < 0) return false;
    len = e - start;
    if (len > 0 && b[start + len - 1] == '\n') --len;
    if (len > 0 && b[start + len - 1] == '\r') --len;
  }
  const QByteArray raw = QByteArray::fromRawData(b.constData() + start, int(len));
  const Obj* filter = stream.get("Filter");
  const Obj* parms = stream.get("DecodeParms");
  if (!filter || filter->isNull()) {
    *out = QByteArray(raw.constData(), raw.size());
    return true;
  }
  const Obj* f = filter;
  const Obj* pm = parms;
  if (filter->type == Obj::Array) {
    if (filter->items.size() != 1) return false;
    f = &filter->items[0];
    pm = parms && parms->type == Obj::Array && !parms->items.empty() ? &parms->items[0] : nullptr;
  }
  if (f->type != Obj::Name || (f->bytes != "FlateDecode" && f->bytes != "Fl")) {
    if (error) *error = QStringLiteral("filtro de fluxo não suportado");
    return false;
  }
  const Obj pmv = pm ? resolve(*pm) : Obj();
  return flateDecode(raw, pmv.isDict() ? &pmv : nullptr, out, kMaxDecoded);
}

bool Document::readPages(QString* error) {
  const auto fail = [&](const QString& t) {
    if (error) *error = t;
    return false;
  };
  const Obj* rootRef = trailer_.get("Root");
  if (!rootRef) return fail(QStringLiteral("o PDF não tem catálogo (/Root)"));
  const Obj root = resolve(*rootRef);
  if (root.type != Obj::Dict) return fail(QStringLiteral("o catálogo do PDF não pôde ser lido"));
  const Obj* pagesRef = root.get("Pages");
  if (!pagesRef || pagesRef->type != Obj::Ref)
    return fail(QStringLiteral("a árvore de páginas do PDF não pôde ser lida"));
  struct Item {
    qint64 num;
    int gen;
    Obj media, crop, rotate;
  };
  std::vector<Item> stack;
  stack.push_back({pagesRef->integer, pagesRef->gen, Obj(), Obj(), Obj()});
  QSet<qint64> visited;
  while (!stack.empty()) {
    Item it = std::move(stack.back());
    stack.pop_back();
    if (visited.contains(it.num)) continue;  // a /Kids cycle or a shared node
    visited.insert(it.num);
    const Obj node = object(it.num);
    if (!node.isDict()) continue;
    if (const Obj* m = node.get("MediaBox")) it.media = resolve(*m);
    if (const Obj* c = node.get("CropBox")) it.crop = resolve(*c);
    if (const Obj* r = node.get("Rotate")) it.rotate = resolve(*r);
    const Obj* kidsRef = node.get("Kids");
    const Obj* type = node.get("Type");
    const bool isPages = kidsRef && !(type && type->type == Obj::Name && type->bytes == "Page");
    if (isPages) {
      const Obj kids = resolve(*kidsRef);
      if (kids.type != Obj::Array) continue;
      for (auto k = kids.items.rbegin(); k != kids.items.rend(); ++k)
        if (k->type == Obj::Ref)
          stack.push_back({k->integer, k->gen, it.media, it.crop, it.rotate});
      continue;
    }
    if (pages_.size() >= kMaxPages) break;
    Page pg;
    pg.num = it.num;
    pg.gen = it.gen;
    pg.mediaBox = boxOf(it.media);
    pg.sizeMissing = pg.mediaBox.isEmpty();
    if (pg.sizeMissing) pg.mediaBox = QRectF(0, 0, 612, 792);  // the common default (Letter)
    const QRectF crop = boxOf(it.crop);
    pg.cropBox = crop.isEmpty() ? pg.mediaBox : crop.intersected(pg.mediaBox);
    if (pg.cropBox.isEmpty()) pg.cropBox = pg.mediaBox;
    const qint64 r = it.rotate.type == Obj::Int ? it.rotate.integer : 0;
    pg.rotate = int(((r % 360) + 360) % 360 / 90 * 90);
    pages_.append(pg);
  }
  if (pages_.isEmpty()) return fail(QStringLiteral("o PDF não tem páginas legíveis"));
  return true;
}

}  // namespace interno
}  // namespace PdfSign
