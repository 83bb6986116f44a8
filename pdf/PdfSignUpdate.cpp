// The incremental update that adds one signature.
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "base/AtomicFile.h"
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
// Signs the PDF held in `buffer`, which holds the signed copy afterwards (emptied on failure).
// With spare capacity in the buffer the section is appended without a second copy of the file.
bool signInPlace(QByteArray* buffer, const StampInfo& stamp, const Signer& signer, QString* error) {
  QByteArray* out = buffer;
  const QByteArray& input = *buffer;
  const auto fail = [&](const QString& t) {
    if (error) *error = t;
    return false;
  };
  QByteArray tail;
  qint64 contentsAt = 0, byteRangeAt = 0;
  {
    interno::Document doc;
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
    const qint64 base = input.size() + (input.endsWith('\n') || input.endsWith('\r') ? 0 : 1);
    if (base != input.size()) tail += '\n';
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

  // The document is released: the buffer is ours alone again and grows in place.
  if (out->size() + tail.size() > qint64(std::numeric_limits<int>::max()) - 16)
    return fail(QStringLiteral("o PDF é grande demais para ser assinado"));
  out->reserve(out->size() + tail.size());
  out->append(tail);
  tail.clear();
  const qint64 gapStart = contentsAt;
  const qint64 gapEnd = contentsAt + 2 * kSignatureReserve + 2;
  const QByteArray br = "0 " + QByteArray::number(gapStart) + ' ' + QByteArray::number(gapEnd) +
                        ' ' + QByteArray::number(out->size() - gapEnd);
  memcpy(out->data() + byteRangeAt, br.constData(), size_t(br.size()));
  // Sign the bytes around the gap: the gap is taken out in place and put back afterwards,
  // so no second copy of a large file is made.
  const QByteArray gap = out->mid(gapStart, gapEnd - gapStart);
  out->remove(gapStart, gapEnd - gapStart);
  QString signerError;
  const QByteArray cms = signer ? signer(*out, &signerError) : QByteArray();
  out->insert(gapStart, gap);
  if (cms.isEmpty()) {
    out->clear();
    return fail(signerError.isEmpty() ? QStringLiteral("a assinatura não foi gerada")
                                      : signerError);
  }
  if (cms.size() > kSignatureReserve) {
    out->clear();
    return fail(QStringLiteral("a assinatura (%1 bytes) não cabe no espaço reservado de %2 bytes")
                    .arg(cms.size())
                    .arg(kSignatureReserve));
  }
  const QByteArray hex = cms.toHex().toUpper();
  memcpy(out->data() + gapStart + 1, hex.constData(), size_t(hex.size()));
  return true;
}

}  // namespace

bool signBytes(const QByteArray& input, const StampInfo& stamp, const Signer& signer,
               QByteArray* out, QString* error) {
  *out = input;
  if (!signInPlace(out, stamp, signer, error)) {
    out->clear();
    return false;
  }
  return true;
}

bool signFileTo(const QString& inputPath, const QString& outputPath, const StampInfo& stamp,
                const Signer& signer, QString* error) {
  QByteArray input;
  {
    QFile f(inputPath);
    if (!f.open(QIODevice::ReadOnly)) {
      if (error) *error = QStringLiteral("não foi possível abrir o PDF: ") + f.errorString();
      return false;
    }
    // Room for the new section, so it is appended without copying the file.
    const qint64 size = f.size();
    if (size > kMaxSignableSize) {
      if (error) *error = QStringLiteral("o PDF é grande demais para ser assinado");
      return false;
    }
    input.reserve(int(size) + (4 << 20));
    input.resize(int(size));
    if (f.read(input.data(), size) != size) {
      if (error) *error = QStringLiteral("não foi possível abrir o PDF: ") + f.errorString();
      return false;
    }
    if (f.error() != QFileDevice::NoError) {
      if (error) *error = QStringLiteral("não foi possível abrir o PDF: ") + f.errorString();
      return false;
    }
  }
  if (!signInPlace(&input, stamp, signer, error)) return false;
  const QByteArray& out = input;
  QSaveFile save(outputPath);
  const auto writeFail = [&] {
    if (error)
      *error = QStringLiteral("não foi possível gravar o PDF assinado: ") + save.errorString();
    save.cancelWriting();
    return false;
  };
  if (!save.open(QIODevice::WriteOnly)) return writeFail();
  if (!AtomicFile::write(save, out)) return writeFail();
  if (!AtomicFile::commit(save)) {
    if (error)
      *error = QStringLiteral("não foi possível gravar o PDF assinado: ") + save.errorString();
    return false;
  }
  return true;
}

}  // namespace PdfSign
