// The incremental update that adds one signature.
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "base/AtomicFile.h"
#include "base/MappedFile.h"
#include "base/WriteCause.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignInterno.h"

namespace PdfSign {

namespace {
using interno::Obj;

constexpr int kByteRangeField = 48;  // room for "0 a b c" inside the brackets

QByteArray pdfDate(const QDateTime& t) {
  const QDateTime lt = t.isValid() ? t : QDateTime::currentDateTime();
  const int off = lt.offsetFromUtc();
  QByteArray s = "D:" + lt.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
  if (off == 0) return s + "Z";
  const int a = qAbs(off) / 60;
  s += off > 0 ? '+' : '-';
  s += QByteArray::number(a / 60).rightJustified(2, '0') + '\'' +
       QByteArray::number(a % 60).rightJustified(2, '0') + '\'';
  return s;
}

// Names of the form fields already in the document (top level and their kids).
QSet<QString> fieldNames(const interno::Document& doc, const Obj& fields) {
  QSet<QString> names;
  QSet<qint64> seen;
  std::vector<std::pair<Obj, QString>> stack;
  for (const Obj& f : fields.items) stack.emplace_back(f, QString());
  while (!stack.empty() && seen.size() < 100000) {
    auto [ref, prefix] = stack.back();
    stack.pop_back();
    if (ref.type == Obj::Ref) {
      if (seen.contains(ref.integer)) continue;
      seen.insert(ref.integer);
    }
    const Obj f = doc.resolve(ref);
    if (!f.isDict()) continue;
    QString full = prefix;
    if (const Obj* t = f.get("T"); t && t->type == Obj::String)
      full = prefix.isEmpty() ? interno::decodeText(t->bytes)
                              : prefix + '.' + interno::decodeText(t->bytes);
    names.insert(full);
    if (const Obj* k = f.get("Kids")) {
      const Obj kids = doc.resolve(*k);
      for (const Obj& c : kids.items) stack.emplace_back(c, full);
    }
  }
  return names;
}

QByteArray imageObjects(const QImage& image, qint64 imgNum, qint64 maskNum, QByteArray* maskBody) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  QByteArray rgb, alpha;
  rgb.reserve(rgba.width() * rgba.height() * 3);
  alpha.reserve(rgba.width() * rgba.height());
  for (int y = 0; y < rgba.height(); ++y) {
    const uchar* line = rgba.constScanLine(y);
    for (int x = 0; x < rgba.width(); ++x) {
      rgb.append(reinterpret_cast<const char*>(line + 4 * x), 3);
      alpha.append(char(line[4 * x + 3]));
    }
  }
  // qCompress puts a four-byte length before the zlib stream.
  const QByteArray zr = qCompress(rgb).mid(4), za = qCompress(alpha).mid(4);
  const QByteArray dims = "/Width " + QByteArray::number(rgba.width()) + " /Height " +
                          QByteArray::number(rgba.height()) + " /BitsPerComponent 8";
  *maskBody = "<</Type/XObject/Subtype/Image " + dims +
              " /ColorSpace/DeviceGray/Filter/FlateDecode/Length " + QByteArray::number(za.size()) +
              ">>\nstream\n" + za + "\nendstream";
  (void)imgNum;
  return "<</Type/XObject/Subtype/Image " + dims + " /ColorSpace/DeviceRGB/SMask " +
         QByteArray::number(maskNum) + " 0 R/Filter/FlateDecode/Length " +
         QByteArray::number(zr.size()) + ">>\nstream\n" + zr + "\nendstream";
}

struct NewObject {
  qint64 num;
  int gen;
  QByteArray body;
};

}  // namespace

namespace {
// The new section of a signed copy, which is the input's bytes and then these.
struct Section {
  QByteArray tail;      // /ByteRange filled in, the gap's string still zeros
  qint64 gapStart = 0;  // the gap (the /Contents string, brackets included), in the copy
  qint64 gapEnd = 0;
};

// The section that adds the signature to `input`; `readPast` as the document's.
bool buildSection(const QByteArray& input, const StampInfo& stamp, Section* section, QString* error,
                  const std::function<void(qint64, qint64)>& readPast) {
  const auto fail = [&](const QString& t) {
    if (error) *error = t;
    return false;
  };
  QByteArray tail;
  qint64 contentsAt = 0, byteRangeAt = 0;
  {
    interno::Document doc;
    doc.readPast = readPast;
    QString why;
    if (!doc.load(input, &why)) return fail(why);
    const QList<interno::Page>& pages = doc.pages();
    QList<int> targets;
    if (stamp.allPages) {
      for (int i = 0; i < pages.size(); ++i) targets << i;
    } else {
      targets << ((stamp.page < 0 || stamp.page >= pages.size()) ? int(pages.size()) - 1
                                                                 : stamp.page);
    }
    const Obj* rootRef = doc.trailer().get("Root");
    if (!rootRef || rootRef->type != Obj::Ref)
      return fail(QStringLiteral("o catálogo do PDF não pôde ser lido"));
    Obj root = doc.object(rootRef->integer);
    if (root.type != Obj::Dict) return fail(QStringLiteral("o catálogo do PDF não pôde ser lido"));

    qint64 next = doc.size();
    const auto alloc = [&] { return next++; };
    const qint64 sigNum = alloc();
    const bool merged = targets.size() == 1;
    const qint64 fieldNum = alloc();
    QList<qint64> widgetNums;
    for (int i = 0; i < targets.size(); ++i) widgetNums << (merged ? fieldNum : alloc());
    const bool visible = stamp.visible;
    const bool useImage = visible && !stamp.image.isNull();
    qint64 f1 = 0, f2 = 0, imgNum = 0, maskNum = 0;
    if (visible && !useImage) {
      f1 = alloc();
      f2 = alloc();
    }
    if (useImage) {
      imgNum = alloc();
      maskNum = alloc();
    }
    QList<qint64> apNums;
    if (visible)
      for (int i = 0; i < targets.size(); ++i) apNums << alloc();

    // The AcroForm: where it lives and its fields.
    Obj acro = Obj::makeDict();
    qint64 acroNum = -1;
    int acroGen = 0;
    if (const Obj* a = root.get("AcroForm")) {
      if (a->type == Obj::Ref) {
        acroNum = a->integer;
        acroGen = a->gen;
      }
      const Obj av = doc.resolve(*a);
      if (av.isDict()) acro = av;
      acro.type = Obj::Dict;
    }
    Obj fields = Obj::makeArray();
    if (const Obj* f = acro.get("Fields")) {
      const Obj fv = doc.resolve(*f);
      if (fv.type == Obj::Array) fields = fv;
    }
    const QSet<QString> used = fieldNames(doc, fields);
    QString fieldName;
    for (int n = 1;; ++n) {
      fieldName = QStringLiteral("Assinatura%1").arg(n);
      if (!used.contains(fieldName)) break;
    }
    fields.items.push_back(Obj::makeRef(fieldNum));
    acro.set("Fields", fields);
    acro.set("SigFlags", Obj::makeInt(3));

    QList<NewObject> objs;
    // Signature dictionary, with the placeholders patched below.
    QByteArray sig =
        "<</Type/Sig/Filter/Adobe.PPKLite/SubFilter" +
        interno::serialize(Obj::makeName(
            stamp.subFilter.isEmpty() ? QByteArray("ETSI.CAdES.detached") : stamp.subFilter)) +
        "/ByteRange[";
    const int brOffsetInSig = int(sig.size());
    sig += QByteArray(kByteRangeField, ' ') + "]/Contents ";
    const int contentsOffsetInSig = int(sig.size());
    sig += '<' + QByteArray(2 * kSignatureReserve, '0') + '>';
    sig += "/M" + interno::textString(QString::fromLatin1(pdfDate(stamp.signingTime)));
    if (!stamp.name.isEmpty()) sig += "/Name" + interno::textString(stamp.name);
    if (!stamp.reason.isEmpty()) sig += "/Reason" + interno::textString(stamp.reason);
    if (!stamp.location.isEmpty()) sig += "/Location" + interno::textString(stamp.location);
    sig += ">>";
    objs.append({sigNum, 0, sig});

    const QByteArray fieldCommon =
        "/FT/Sig/T" + interno::textString(fieldName) + "/V " + QByteArray::number(sigNum) + " 0 R";
    QByteArray fontRes;
    if (f1) {
      fontRes =
          "/Font<</F1 " + QByteArray::number(f1) + " 0 R/F2 " + QByteArray::number(f2) + " 0 R>>";
      objs.append(
          {f1, 0, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>"});
      objs.append(
          {f2, 0, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold/Encoding/WinAnsiEncoding>>"});
    }
    if (useImage) {
      QByteArray maskBody;
      const QByteArray imgBody = imageObjects(stamp.image, imgNum, maskNum, &maskBody);
      objs.append({imgNum, 0, imgBody});
      objs.append({maskNum, 0, maskBody});
    }
    const QList<StampPrim> art = visible && !useImage ? stampArt(stamp) : QList<StampPrim>();
    QHash<int, QList<qint64>> annotsByPage;
    for (int i = 0; i < targets.size(); ++i) {
      const interno::Page& pg = pages[targets[i]];
      QByteArray rect = "[0 0 0 0]";
      if (visible) {
        const interno::Placement pl = interno::placeOnPage(stamp, pg);
        rect = interno::serialize(Obj::makeArray());
        rect = '[' + interno::serialize(Obj::makeReal(pl.rect.left())) + ' ' +
               interno::serialize(Obj::makeReal(pl.rect.top())) + ' ' +
               interno::serialize(Obj::makeReal(pl.rect.right())) + ' ' +
               interno::serialize(Obj::makeReal(pl.rect.bottom())) + ']';
        const double w = pl.size.width(), h = pl.size.height();
        QByteArray content;
        QByteArray res;
        if (useImage) {
          content = "q " + interno::serialize(Obj::makeReal(w)) + " 0 0 " +
                    interno::serialize(Obj::makeReal(h)) + " 0 0 cm /Im1 Do Q\n";
          res = "/XObject<</Im1 " + QByteArray::number(imgNum) + " 0 R>>";
        } else {
          content = interno::appearanceContent(art, stamp.width > 0 ? w / stamp.width : 1, h);
          res = fontRes;
        }
        objs.append({apNums[i], 0,
                     "<</Type/XObject/Subtype/Form/BBox[0 0 " +
                         interno::serialize(Obj::makeReal(w)) + ' ' +
                         interno::serialize(Obj::makeReal(h)) + "]/Matrix" + pl.matrix +
                         "/Resources<<" + res + ">>/Length " + QByteArray::number(content.size()) +
                         ">>\nstream\n" + content + "\nendstream"});
      }
      QByteArray widget = "<</Type/Annot/Subtype/Widget/F 132/Rect" + rect + "/P " +
                          QByteArray::number(pg.num) + ' ' + QByteArray::number(pg.gen) + " R";
      if (visible) widget += "/AP<</N " + QByteArray::number(apNums[i]) + " 0 R>>";
      if (merged) {
        widget += fieldCommon;
      } else {
        widget += "/Parent " + QByteArray::number(fieldNum) + " 0 R";
      }
      widget += ">>";
      objs.append({widgetNums[i], 0, widget});
      annotsByPage[targets[i]] << widgetNums[i];
    }
    if (!merged) {
      QByteArray kids;
      for (qint64 w : widgetNums) kids += QByteArray::number(w) + " 0 R ";
      kids.chop(1);
      objs.append({fieldNum, 0, "<<" + fieldCommon + "/Kids[" + kids + "]>>"});
    }
    // Pages with their /Annots grown.
    for (auto it = annotsByPage.constBegin(); it != annotsByPage.constEnd(); ++it) {
      const interno::Page& pg = pages[it.key()];
      Obj page = doc.object(pg.num);
      if (!page.isDict()) return fail(QStringLiteral("uma página do PDF não pôde ser lida"));
      page.type = Obj::Dict;
      Obj annots = Obj::makeArray();
      if (const Obj* a = page.get("Annots")) {
        const Obj av = doc.resolve(*a);
        if (av.type == Obj::Array) annots = av;
      }
      for (qint64 w : it.value()) annots.items.push_back(Obj::makeRef(w));
      page.set("Annots", annots);
      objs.append({pg.num, pg.gen, interno::serialize(page)});
    }
    if (acroNum >= 0) {
      objs.append({acroNum, acroGen, interno::serialize(acro)});
    } else {
      root.set("AcroForm", acro);
      objs.append({rootRef->integer, rootRef->gen, interno::serialize(root)});
    }

    // Write the section.
    // On a line of its own: a file may end without a line end.
    const qint64 base = input.size();
    if (!input.endsWith('\n') && !input.endsWith('\r')) tail += '\n';
    QList<std::pair<qint64, std::pair<qint64, int>>> offsets;  // num -> (offset, gen)
    for (const NewObject& o : objs) {
      const qint64 at = base + tail.size();
      offsets.append({o.num, {at, o.gen}});
      tail += QByteArray::number(o.num) + ' ' + QByteArray::number(o.gen) + " obj\n";
      if (o.num == sigNum) {
        byteRangeAt = base + tail.size() + brOffsetInSig;
        contentsAt = base + tail.size() + contentsOffsetInSig;
      }
      tail += o.body + "\nendobj\n";
    }
    std::sort(offsets.begin(), offsets.end());
    const auto trailerKeys = [&](QByteArray* t) {
      for (const char* key : {"Root", "Info", "ID"})
        if (const Obj* v = doc.trailer().get(key))
          *t += '/' + QByteArray(key) + ' ' + interno::serialize(*v);
      *t += "/Prev " + QByteArray::number(doc.lastStartxref());
    };
    const qint64 xrefAt = base + tail.size();
    if (doc.lastSectionIsStream()) {
      const qint64 xnum = next++;
      offsets.append({xnum, {xrefAt, 0}});
      std::sort(offsets.begin(), offsets.end());
      QByteArray rows, index;
      for (int i = 0; i < offsets.size();) {
        int j = i;
        while (j + 1 < offsets.size() && offsets[j + 1].first == offsets[j].first + 1) ++j;
        index += QByteArray::number(offsets[i].first) + ' ' + QByteArray::number(j - i + 1) + ' ';
        for (int k = i; k <= j; ++k) {
          const qint64 off = offsets[k].second.first;
          const int gen = offsets[k].second.second;
          rows += char(1);
          for (int s = 3; s >= 0; --s) rows += char((off >> (8 * s)) & 0xff);
          rows += char((gen >> 8) & 0xff);
          rows += char(gen & 0xff);
        }
        i = j + 1;
      }
      index.chop(1);
      QByteArray dict = "<</Type/XRef/Size " + QByteArray::number(qMax(next, doc.size())) +
                        "/W[1 4 2]/Index[" + index + ']';
      trailerKeys(&dict);
      dict += "/Length " + QByteArray::number(rows.size()) + ">>";
      tail += QByteArray::number(xnum) + " 0 obj\n" + dict + "\nstream\n" + rows +
              "\nendstream\nendobj\n";
    } else {
      tail += "xref\n";
      for (int i = 0; i < offsets.size();) {
        int j = i;
        while (j + 1 < offsets.size() && offsets[j + 1].first == offsets[j].first + 1) ++j;
        tail += QByteArray::number(offsets[i].first) + ' ' + QByteArray::number(j - i + 1) + '\n';
        for (int k = i; k <= j; ++k)
          tail += QByteArray::number(offsets[k].second.first).rightJustified(10, '0') + ' ' +
                  QByteArray::number(offsets[k].second.second).rightJustified(5, '0') + " n\r\n";
        i = j + 1;
      }
      QByteArray t = "trailer\n<</Size " + QByteArray::number(qMax(next, doc.size()));
      trailerKeys(&t);
      tail += t + ">>\n";
    }
    tail += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  }

  const qint64 n = input.size();
  if (n + tail.size() > qint64(std::numeric_limits<int>::max()) - 16)
    return fail(QStringLiteral("o PDF é grande demais para ser assinado"));
  const qint64 gapStart = contentsAt;
  const qint64 gapEnd = contentsAt + 2 * kSignatureReserve + 2;
  const QByteArray br = "0 " + QByteArray::number(gapStart) + ' ' + QByteArray::number(gapEnd) +
                        ' ' + QByteArray::number(n + tail.size() - gapEnd);
  memcpy(tail.data() + (byteRangeAt - n), br.constData(), size_t(br.size()));
  section->tail = std::move(tail);
  section->gapStart = gapStart;
  section->gapEnd = gapEnd;
  return true;
}

// The bytes a signature covers: the input, then the section without its gap. The input is
// in memory, or read from its file in pieces, each piece copied into the signed copy as it is
// read: what is signed is what is written, and a file changed meanwhile is no signed copy.
class SignedRanges : public QIODevice {
 public:
  SignedRanges(const char* input, qint64 size, const Section& section)
      : mem_(input), n_(size), s_(section) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  SignedRanges(QFile* input, qint64 size, QSaveFile* copy, const Section& section)
      : file_(input), copy_(copy), n_(size), s_(section) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return total() - pos_ + QIODevice::bytesAvailable(); }
  // Reads (and copies) what the signer left unread of the input.
  bool finish() {
    if (mem_ || readFailed_ || writeFailed_) return !readFailed_ && !writeFailed_;
    while (pieceEnd_ < n_)
      if (!fill()) return false;
    return true;
  }
  bool readFailed() const { return readFailed_; }
  bool writeFailed() const { return writeFailed_; }

 protected:
  qint64 readData(char* data, qint64 max) override {
    qint64 done = 0;
    while (done < max && pos_ < total()) {
      qint64 k = 0;
      if (pos_ < n_) {
        if (mem_) {
          k = std::min(max - done, n_ - pos_);
          memcpy(data + done, mem_ + pos_, size_t(k));
        } else {
          if (pos_ == pieceEnd_ && !fill()) return done > 0 ? done : -1;
          k = std::min(max - done, pieceEnd_ - pos_);
          memcpy(data + done, buffer_.constData() + (pos_ - piece_), size_t(k));
        }
      } else if (pos_ < s_.gapStart) {
        k = std::min(max - done, s_.gapStart - pos_);
        memcpy(data + done, s_.tail.constData() + (pos_ - n_), size_t(k));
      } else {
        const qint64 at = s_.gapEnd - n_ + (pos_ - s_.gapStart);
        k = std::min(max - done, qint64(s_.tail.size()) - at);
        memcpy(data + done, s_.tail.constData() + at, size_t(k));
      }
      done += k;
      pos_ += k;
    }
    return done;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  qint64 total() const { return s_.gapStart + (s_.tail.size() - (s_.gapEnd - n_)); }
  // The next piece of the input file, copied into the signed copy.
  bool fill() {
    constexpr qint64 kPiece = 1 << 20;
    const qint64 want = std::min(kPiece, n_ - pieceEnd_);
    if (buffer_.size() < want) buffer_.resize(want);
    if (file_->read(buffer_.data(), want) != want) {
      readFailed_ = true;
      return false;
    }
    if (!AtomicFile::write(*copy_, buffer_.constData(), want)) {
      writeFailed_ = true;
      return false;
    }
    piece_ = pieceEnd_;
    pieceEnd_ += want;
    return true;
  }

  const char* mem_ = nullptr;
  QFile* file_ = nullptr;
  QSaveFile* copy_ = nullptr;
  const qint64 n_;
  const Section& s_;
  qint64 pos_ = 0;
  QByteArray buffer_;
  qint64 piece_ = 0, pieceEnd_ = 0;  // the input's bytes in buffer_
  bool readFailed_ = false, writeFailed_ = false;
};

// The CMS as hexadecimal digits into the section's gap; false with the reason when there is
// none or it does not fit.
bool fillGap(Section* section, qint64 inputSize, const QByteArray& cms, const QString& signerError,
             QString* error) {
  const auto fail = [&](const QString& t) {
    if (error) *error = t;
    return false;
  };
  if (cms.isEmpty())
    return fail(signerError.isEmpty() ? QStringLiteral("a assinatura não foi gerada")
                                      : signerError);
  if (cms.size() > kSignatureReserve)
    return fail(QStringLiteral("a assinatura (%1 bytes) não cabe no espaço reservado de %2 bytes")
                    .arg(cms.size())
                    .arg(kSignatureReserve));
  const QByteArray hex = cms.toHex().toUpper();
  memcpy(section->tail.data() + (section->gapStart - inputSize) + 1, hex.constData(),
         size_t(hex.size()));
  return true;
}

// Why the signature just made would not verify, checked as its verifiers check it before the
// file takes its name: the digest of the bytes as written (the input's, then the section's
// around the gap), the CMS signature value with the key's padding, and the certificates that
// lead to an authority. Empty when it verifies.
QString madeSignatureProblem(const QByteArray& cms, const char* input, qint64 inputSize,
                             const Section& section) {
  const char* tail = section.tail.constData();
  const qint64 afterGap = section.gapEnd - inputSize;
  const interno::Pieces bytes{{input, inputSize},
                              {tail, section.gapStart - inputSize},
                              {tail + afterGap, qint64(section.tail.size()) - afterGap}};
  const interno::CmsCheck c = interno::checkCms(cms, bytes);
  if (!c.parsed) return QStringLiteral("a assinatura gerada não pôde ser lida");
  if (!c.digestMatches) return QStringLiteral("o resumo assinado não confere com o PDF");
  if (!c.signatureValid)
    return QStringLiteral(
        "a assinatura não confere com a chave do certificado (os validadores a recusariam)");
  return c.chainProblem;
}

}  // namespace

QByteArray Signer::operator()(QIODevice& bytesToSign, QString* error) const {
  if (streaming_) return streaming_(bytesToSign, error);
  if (!whole_) return QByteArray();
  return whole_(bytesToSign.readAll(), error);
}

QByteArray Signer::operator()(const QByteArray& bytesToSign, QString* error) const {
  QBuffer b;
  b.setData(bytesToSign);
  b.open(QIODevice::ReadOnly);
  return (*this)(b, error);
}

bool signBytes(const QByteArray& input, const StampInfo& stamp, const Signer& signer,
               QByteArray* out, QString* error) {
  out->clear();
  Section section;
  if (!buildSection(input, stamp, &section, error, {})) return false;
  QByteArray cms;
  QString signerError;
  if (signer) {
    SignedRanges bytes(input.constData(), input.size(), section);
    cms = signer(bytes, &signerError);
  }
  if (!fillGap(&section, input.size(), cms, signerError, error)) return false;
  out->reserve(input.size() + section.tail.size());
  *out += input;
  *out += section.tail;
  return true;
}

bool signFileTo(const QString& inputPath, const QString& outputPath, const StampInfo& stamp,
                const Signer& signer, QString* error) {
  QFile f(inputPath);
  QString cause;
  if (!WriteCause::openForReading(f, &cause)) {
    if (error) *error = QStringLiteral("não foi possível abrir o PDF: ") + cause;
    return false;
  }
  const qint64 size = f.size();
  if (size > kMaxSignableSize) {
    if (error) *error = QStringLiteral("o PDF é grande demais para ser assinado");
    return false;
  }
  const auto readFail = [&] {
    if (error) *error = QStringLiteral("não foi possível abrir o PDF: ") + WriteCause::ofRead(f, 0);
    return false;
  };
  // The structure is read over the file mapped (read whole where it cannot be), giving back
  // the pages of each object read; the bytes are then read once more in pieces, for the
  // digest and the copy together.
  Section section;
  {
    MappedFile map;
    QByteArray whole;
    QByteArray input;
    std::function<void(qint64, qint64)> readPast;
    if (map.map(f)) {
      input = QByteArray::fromRawData(map.data(), qsizetype(map.size()));
      readPast = [&map](qint64 from, qint64 to) { map.giveBack(from, to); };
    } else {
      whole.resize(qsizetype(size));
      if (f.read(whole.data(), size) != size || f.error() != QFileDevice::NoError)
        return readFail();
      input = whole;
    }
    if (!buildSection(input, stamp, &section, error, readPast)) {
      if (map.changed() && error) *error = MappedFile::changedText(inputPath);
      return false;
    }
    if (map.changed()) {
      if (error) *error = MappedFile::changedText(inputPath);
      return false;
    }
  }
  if (!f.seek(0)) return readFail();
  QSaveFile save(outputPath);
  const auto writeFail = [&] {
    if (error)
      *error =
          QStringLiteral("não foi possível gravar o PDF assinado: ") + AtomicFile::errorText(save);
    save.cancelWriting();
    return false;
  };
  if (!AtomicFile::open(save, QIODevice::WriteOnly)) return writeFail();
  QByteArray cms;
  QString signerError;
  {
    SignedRanges bytes(&f, size, &save, section);
    if (signer) cms = signer(bytes, &signerError);
    bytes.finish();
    if (bytes.writeFailed()) return writeFail();
    // Shorter than it was: the file changed since its structure was read.
    if (bytes.readFailed() || f.size() != size) {
      save.cancelWriting();
      if (error) *error = MappedFile::changedText(inputPath);
      return false;
    }
  }
  if (!fillGap(&section, size, cms, signerError, error)) {
    save.cancelWriting();
    return false;
  }
  // A signature that does not verify never takes the output's name: the old file stays.
  {
    MappedFile map;
    QByteArray whole;
    const char* input = nullptr;
    if (map.map(f) && map.size() == size) {
      input = map.data();
    } else {
      if (!f.seek(0)) return readFail();
      whole = f.read(size);
      if (whole.size() != size) {
        save.cancelWriting();
        return readFail();
      }
      input = whole.constData();
    }
    const QString problem = madeSignatureProblem(cms, input, size, section);
    if (!problem.isEmpty() || map.changed()) {
      save.cancelWriting();
      if (error)
        *error = map.changed() ? MappedFile::changedText(inputPath)
                               : QStringLiteral(
                                     "a assinatura feita não se confirmou e foi "
                                     "descartada, nada foi gravado: ") +
                                     problem;
      return false;
    }
  }
  if (!AtomicFile::write(save, section.tail)) return writeFail();
  if (!AtomicFile::commit(save)) {
    if (error)
      *error =
          QStringLiteral("não foi possível gravar o PDF assinado: ") + AtomicFile::errorText(save);
    return false;
  }
  return true;
}

}  // namespace PdfSign
