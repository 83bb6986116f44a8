// Checking the signatures of a PDF.
#include <QFile>
#include <QSet>
#include <QTimeZone>

#include "base/MappedFile.h"
#include "base/WriteCause.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignInterno.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace PdfSign {

namespace {
using interno::Obj;

// Fields are taken by fixed position after the optional "D:", so a date cut short still parses:
// "D:20240315" gives 15 March 2024, 00:00:00 UTC. Fewer than four characters, or an impossible
// date or time, gives a null QDateTime.
QDateTime parsePdfDate(const QByteArray& raw) {
  QByteArray s = raw;
  if (s.startsWith("D:")) s = s.mid(2);
  if (s.size() < 4) return QDateTime();
  // The size test also rejects a half-present field: in "20243" the month would need six
  // characters, so it falls back to 1.
  const auto part = [&](int at, int len, int fallback) {
    bool ok = false;
    const int v = s.mid(at, len).toInt(&ok);
    return ok && s.size() >= at + len ? v : fallback;
  };
  const QDate d(part(0, 4, 0), part(4, 2, 1), part(6, 2, 1));
  const QTime t(part(8, 2, 0), part(10, 2, 0), part(12, 2, 0));
  if (!d.isValid() || !t.isValid()) return QDateTime();
  int offset = 0;
  // For "20240315101500-03'00'" the sign is at index 14 and the rest becomes "0300", giving an
  // offset of -10800 seconds. Without a sign there, the time is taken as UTC.
  if (s.size() > 14 && (s[14] == '+' || s[14] == '-')) {
    const int sign = s[14] == '-' ? -1 : 1;
    const QByteArray rest = s.mid(15).replace('\'', "");
    offset = sign * (rest.left(2).toInt() * 3600 + rest.mid(2, 2).toInt() * 60);
  }
  return QDateTime(d, t, Qt::OffsetFromUTC, offset);
}

// Accepts null, so the result of get() can be passed without a test.
bool nameIs(const Obj* o, const char* n) {
  return o && o->type == Obj::Name && o->bytes == n;
}

// Whether a later revision of an object only serves signatures. Arrays count only as the
// pages' /Annots or the form's /Fields (`listArray`).
bool signatureRelated(const interno::Document& doc, const Obj& o, bool listArray) {
  if (!o.isDict()) return o.type == Obj::Array && listArray;
  if (nameIs(o.get("Type"), "Sig") || o.get("ByteRange")) return true;
  if (nameIs(o.get("Type"), "XRef") || nameIs(o.get("Type"), "ObjStm")) return true;
  if (nameIs(o.get("FT"), "Sig")) return true;
  if (nameIs(o.get("Subtype"), "Widget")) {
    if (nameIs(o.get("FT"), "Sig")) return true;
    // The field type may stand on the parent field instead of the widget; it is looked for one
    // level up.
    const Obj* parent = o.get("Parent");
    return parent && nameIs(doc.resolve(*parent).get("FT"), "Sig");
  }
  if (nameIs(o.get("Subtype"), "Form") || nameIs(o.get("Subtype"), "Image"))
    return true;  // appearances
  if (nameIs(o.get("Type"), "Font") || nameIs(o.get("Type"), "FontDescriptor")) return true;
  if (o.get("Fields") && !o.get("Type")) return true;  // an /AcroForm dictionary
  if (o.type == Obj::Stream && (o.get("Length1") || nameIs(o.get("Subtype"), "Type1C")))
    return true;
  return false;
}

// Equal apart from the keys a signature may add to.
bool sameExcept(const Obj& a, const Obj& b, const char* key) {
  // Works on copies and compares their serialized text, so the key may be added, changed or
  // dropped on either side without making a difference.
  Obj x = a, y = b;
  x.remove(key);
  y.remove(key);
  x.type = y.type = Obj::Dict;
  return interno::serialize(x) == interno::serialize(y);
}

// Reads the signed bytes as a document of their own, then walks the current cross-reference table
// and judges just the objects stored at or after `rangeEnd`. The first one that is not signature
// material ends the walk with true.
bool changedAfterRange(const interno::Document& doc, qint64 rangeEnd) {
  if (rangeEnd >= doc.bytes().size()) return false;
  interno::Document old;
  old.readPast = doc.readPast;  // the same bytes, at the same offsets
  // The signed revision, read in place (the bytes outlive this call).
  const bool haveOld =
      old.load(QByteArray::fromRawData(doc.bytes().constData(), int(rangeEnd)), nullptr);
  QSet<qint64> pageNums;
  for (const interno::Page& p : doc.pages()) pageNums.insert(p.num);
  qint64 rootNum = -1;
  QSet<qint64> lists;  // indirect /Annots and /Fields arrays
  // Collects the arrays that are objects of their own, since an array carries no type to recognise
  // it by later. A direct /Annots needs no entry: it lies inside its page, where sameExcept leaves
  // that key out.
  if (const Obj* r = doc.trailer().get("Root"); r && r->type == Obj::Ref) {
    rootNum = r->integer;
    const Obj root = doc.object(rootNum);
    if (const Obj* a = root.get("AcroForm")) {
      const Obj form = doc.resolve(*a);
      if (const Obj* f = form.get("Fields"); f && f->type == Obj::Ref) lists.insert(f->integer);
    }
  }
  for (const interno::Page& p : doc.pages()) {
    const Obj page = doc.object(p.num);
    if (const Obj* a = page.get("Annots"); a && a->type == Obj::Ref) lists.insert(a->integer);
  }
  const auto& x = doc.xref();
  for (auto it = x.constBegin(); it != x.constEnd(); ++it) {
    const interno::XrefEntry& e = it.value();
    qint64 where = -1;
    if (e.type == 1) {
      where = e.offset;
    } else if (e.type == 2) {
      // For a type 2 entry `offset` is the number of the object stream holding the object, so the
      // object is dated by where that stream lies: an entry with offset 40 takes the position of
      // object 40.
      const auto s = x.constFind(e.offset);
      if (s != x.constEnd() && s->type == 1) where = s->offset;
    }
    // With rangeEnd 50000, an object at 48000 belongs to the signed bytes and is skipped, while
    // one at 50120 is examined. Entries without a position keep -1 and are skipped too.
    if (where < rangeEnd) continue;
    const qint64 num = it.key();
    const Obj now = doc.object(num);
    // Adding a signature rewrites the catalog and a page, so these are compared with their signed
    // state instead of being judged by kind. A page that the signed revision lacks, such as an
    // added sheet, counts as a change.
    if (num == rootNum || pageNums.contains(num)) {
      if (!haveOld) return true;
      const Obj before = old.object(num);
      if (!before.isDict()) return true;
      if (!sameExcept(before, now, num == rootNum ? "AcroForm" : "Annots")) return true;
      continue;
    }
    if (now.isNull()) continue;
    if (!signatureRelated(doc, now, lists.contains(num))) {
      // A changed object that existed before: a real change; a new one unknown to the
      // signature's revision is one too unless it is signature material.
      return true;
    }
  }
  return false;
}

struct Found {
  Obj sig;
  QString fieldName;
  QList<std::pair<qint64, Obj>> widgets;  // (object number, dictionary)
};

// Walks the form's field tree depth first with its own stack, so deep nesting does not use up the
// call stack. Signature fields without a /V are not reported, and a missing link from /Root to
// /Fields gives an empty list.
QList<Found> signatureFields(const interno::Document& doc) {
  QList<Found> out;
  const Obj* rootRef = doc.trailer().get("Root");
  if (!rootRef) return out;
  const Obj root = doc.resolve(*rootRef);
  const Obj* a = root.get("AcroForm");
  if (!a) return out;
  const Obj acro = doc.resolve(*a);
  const Obj* f = acro.get("Fields");
  if (!f) return out;
  const Obj fields = doc.resolve(*f);
  // A child inherits the name prefix and the signature type of its parent, so both travel with it
  // on the stack.
  struct Item {
    Obj ref;
    QString prefix;
    bool sigType;
  };
  std::vector<Item> stack;
  // Pushed in reverse, so that fields are popped in the order of the file.
  for (auto i = fields.items.rbegin(); i != fields.items.rend(); ++i)
    stack.push_back({*i, QString(), false});
  QSet<qint64> seen;
  // `seen` holds the fields reached by reference: it ends loops in the tree, and its size limits
  // the work on a huge form.
  while (!stack.empty() && seen.size() < 200000) {
    Item it = stack.back();
    stack.pop_back();
    qint64 num = -1;
    if (it.ref.type == Obj::Ref) {
      if (seen.contains(it.ref.integer)) continue;
      seen.insert(it.ref.integer);
      num = it.ref.integer;
    }
    const Obj field = doc.resolve(it.ref);
    if (!field.isDict()) continue;
    QString name = it.prefix;
    // Partial names are joined with dots: "form" above "sig1" gives "form.sig1". A field without
    // /T keeps its parent's name.
    if (const Obj* t = field.get("T"); t && t->type == Obj::String)
      name = name.isEmpty() ? interno::decodeText(t->bytes)
                            : name + '.' + interno::decodeText(t->bytes);
    const bool isSig = it.sigType || nameIs(field.get("FT"), "Sig");
    const Obj* v = field.get("V");
    if (isSig && v) {
      Found fd;
      fd.sig = doc.resolve(*v);
      fd.fieldName = name;
      // Field and widget may be one merged dictionary, which then has its own /Rect. Otherwise the
      // widgets are the kids without a /T.
      if (field.get("Rect")) fd.widgets.append({num, field});
      if (const Obj* k = field.get("Kids")) {
        const Obj kids = doc.resolve(*k);
        for (const Obj& kid : kids.items) {
          const Obj w = doc.resolve(kid);
          if (w.isDict() && !w.get("T") && w.get("Rect"))
            fd.widgets.append({kid.type == Obj::Ref ? kid.integer : -1, w});
        }
      }
      if (fd.sig.isDict()) out.append(fd);
      continue;
    }
    if (const Obj* k = field.get("Kids")) {
      const Obj kids = doc.resolve(*k);
      for (auto c = kids.items.rbegin(); c != kids.items.rend(); ++c)
        stack.push_back({*c, name, isSig});
    }
  }
  return out;
}

// The corners may come in any order: [200 50 100 90] gives left 100, top 50, width 100 and height
// 40. Anything but an array of four gives an empty rectangle, which makes inspectIn skip the
// widget.
QRectF rectOf(const Obj* r) {
  if (!r || r->type != Obj::Array || r->items.size() != 4) return QRectF();
  const double a = r->items[0].number(), b = r->items[1].number(), c = r->items[2].number(),
               d = r->items[3].number();
  return QRectF(QPointF(qMin(a, c), qMin(b, d)), QPointF(qMax(a, c), qMax(b, d)));
}
}  // namespace

namespace {
// With `readPast`, the parts of the file read are told of (to give back the pages of a mapped
// file); the check is the same.
bool inspectIn(const QByteArray& pdf, DocumentInfo* info, QString* error,
               const std::function<void(const char*, qint64)>& readPast) {
  interno::Document doc;
  if (readPast)
    doc.readPast = [&](qint64 from, qint64 to) {
      if (to > from) readPast(pdf.constData() + from, to - from);
    };
  if (!doc.load(pdf, error)) return false;
  // Filled locally and copied out at the end, so a failed load leaves the caller's `info`
  // untouched.
  DocumentInfo result;
  result.pageCount = int(doc.pages().size());
  QHash<qint64, int> pageIndex;
  for (int i = 0; i < doc.pages().size(); ++i) {
    result.pageSizes << interno::shownSize(doc.pages()[i]);
    if (doc.pages()[i].sizeMissing) result.sheetsWithoutSize << i;
    pageIndex.insert(doc.pages()[i].num, i);
  }
  // Widgets without /P are found through the pages' /Annots.
  QHash<qint64, int> annotPage;
  bool annotsRead = false;
  // Gives the sheet index, or -1 when no sheet lists the widget. The /Annots of all pages are read
  // once, at the first widget whose /P does not lead to a page.
  const auto pageOfWidget = [&](qint64 num, const Obj& w) {
    if (const Obj* p = w.get("P"); p && p->type == Obj::Ref && pageIndex.contains(p->integer))
      return pageIndex.value(p->integer);
    if (!annotsRead) {
      annotsRead = true;
      for (int i = 0; i < doc.pages().size(); ++i) {
        const Obj page = doc.object(doc.pages()[i].num);
        if (const Obj* a = page.get("Annots")) {
          const Obj arr = doc.resolve(*a);
          for (const Obj& r : arr.items)
            if (r.type == Obj::Ref && !annotPage.contains(r.integer))
              annotPage.insert(r.integer, i);
        }
      }
    }
    return annotPage.value(num, -1);
  };
  const qint64 fileSize = pdf.size();
  for (const Found& f : signatureFields(doc)) {
    SignatureInfo s;
    const Obj& sig = f.sig;
    s.fieldName = f.fieldName;
    if (const Obj* sf = sig.get("SubFilter"); sf && sf->type == Obj::Name)
      s.subFilter = QString::fromLatin1(sf->bytes);
    if (const Obj* r = sig.get("Reason"); r && r->type == Obj::String)
      s.reason = interno::decodeText(r->bytes);
    if (const Obj* l = sig.get("Location"); l && l->type == Obj::String)
      s.location = interno::decodeText(l->bytes);
    if (const Obj* m = sig.get("M"); m && m->type == Obj::String)
      s.signingTime = parsePdfDate(m->bytes);
    QString nameEntry;
    if (const Obj* n = sig.get("Name"); n && n->type == Obj::String)
      nameEntry = interno::decodeText(n->bytes);
    // /ByteRange [0 a b c] whose gap is exactly this dictionary's /Contents.
    const Obj* br = sig.get("ByteRange");
    const Obj* contents = sig.get("Contents");
    qint64 v[4] = {-1, -1, -1, -1};
    bool rangeOk = br && br->type == Obj::Array && br->items.size() == 4;
    for (int i = 0; rangeOk && i < 4; ++i) {
      rangeOk = br->items[size_t(i)].type == Obj::Int && br->items[size_t(i)].integer >= 0;
      if (rangeOk) v[i] = br->items[size_t(i)].integer;
    }
    // For [0 1000 49002 500] in a file of 49502 bytes the gap is 1000 to 49002 and rangeEnd is
    // 49502, so the file is covered. The last test subtracts, because v[2] + v[3] could overflow
    // with numbers taken from the file.
    rangeOk = rangeOk && v[0] == 0 && v[1] <= v[2] && v[2] <= fileSize && v[3] <= fileSize - v[2];
    if (rangeOk) s.rangeEnd = v[2] + v[3];
    // Without this, bytes beside the /Contents string could sit in the gap, outside the digest,
    // and the signature would still count as intact.
    const bool gapIsContents = rangeOk && contents && contents->type == Obj::String &&
                               contents->stringStart == v[1] && contents->stringEnd == v[2];
    s.coversFile = rangeOk && s.rangeEnd == fileSize;
    // Other formats still get their names and digest filled in, but stay not verifiable.
    const bool known = s.subFilter == QLatin1String("ETSI.CAdES.detached") ||
                       s.subFilter == QLatin1String("adbe.pkcs7.detached");
    if (rangeOk && contents && contents->type == Obj::String) {
      const interno::CmsCheck c = interno::checkCms(contents->bytes, pdf.constData(), v[1],
                                                    pdf.constData() + v[2], v[3], readPast);
      s.digestName = c.digestName;
      s.signerName = c.signerCommonName;
      s.chainProblem = c.chainProblem;
      if (known && c.parsed) {
        s.verifiable = true;
        s.intact = gapIsContents && c.digestMatches && c.signatureValid;
        // Signed attributes need the signer's certificate to be checked at all.
        s.withoutCertificate = !c.signerCertificate && !c.signatureValid;
      }
    }
    if (s.signerName.isEmpty()) s.signerName = nameEntry;
    if (rangeOk && !s.coversFile) s.changedAfter = changedAfterRange(doc, s.rangeEnd);
    for (const auto& w : f.widgets) {
      const int page = pageOfWidget(w.first, w.second);
      const QRectF r = rectOf(w.second.get("Rect"));
      // The page test comes first because -1 must not reach doc.pages() below.
      if (page < 0 || r.width() <= 0 || r.height() <= 0) continue;  // invisible
      s.widgets.append({page, interno::shownFractions(r, doc.pages()[page])});
    }
    result.signatures.append(s);
  }
  // Stable, so signatures with equal ends keep their field order. Those with a malformed range
  // have rangeEnd 0 and come first.
  std::stable_sort(
      result.signatures.begin(), result.signatures.end(),
      [](const SignatureInfo& a, const SignatureInfo& b) { return a.rangeEnd < b.rangeEnd; });
  if (info) *info = result;
  return true;
}

}  // namespace

bool inspect(const QByteArray& pdf, DocumentInfo* info, QString* error) {
  return inspectIn(pdf, info, error, {});
}

bool inspectFile(QFile& file, DocumentInfo* info, QString* error) {
  MappedFile map;
  if (!map.map(file)) {
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got, so the file's error state is what tells a failed read from
    // a complete one.
    if (file.error() != QFileDevice::NoError) {
      if (error) *error = WriteCause::ofRead(file, 0);
      return false;
    }
    return inspect(bytes, info, error);
  }
  // Refers to the mapped bytes without copying them, so `map` must outlive `pdf`.
  const QByteArray pdf = QByteArray::fromRawData(map.data(), qsizetype(map.size()));
  DocumentInfo found;
  const bool ok = inspectIn(pdf, &found, error, [&map](const char* p, qint64 len) {
    map.giveBack(p - map.data(), p - map.data() + len);
  });
  // Asked after the inspection, as the file may change while it is being read. The findings are
  // then dropped even if the inspection succeeded, which is why they go to `found` first.
  if (map.changed()) {
    if (error) *error = MappedFile::changedText(file.fileName());
    return false;
  }
  if (ok && info) *info = found;
  return ok;
}

}  // namespace PdfSign
