// KML documents as parcels and lines, and the KML document inside a KMZ archive.
#include <QBuffer>
#include <QLocale>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Inflate.h"
#include "base/NumeroBr.h"
#include "base/OdsWriter.h"
#include "base/XmlErrorText.h"
#include "sigef/SigefBase.h"

namespace SigefBase {
namespace {

constexpr qint64 kKmzMemberMax = 268435456;  // 256 MiB unpacked

QString noKml() {
  return QStringLiteral(
      "nenhum arquivo .kml encontrado dentro do .kmz (ou o .kmz está corrompido)");
}

// "lon,lat[,alt]" tuples separated by white space, appended to `out`; invalid tuples are
// skipped and counted. False as soon as more than `*room` points would be kept over the
// document (the point past the limit is not kept).
bool readTuples(QStringView text, QVector<QPointF>& out, qint64* room, int* bad,
                QString* firstBad) {
  // Works like a cursor: skip white space, take a tuple up to the next white space, repeat. The
  // caller's room is shared by all calls for one document, and only tuples that pass the range
  // test use it up.
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    while (i < n && text[i].isSpace()) ++i;
    const qsizetype start = i;
    while (i < n && !text[i].isSpace()) ++i;
    if (i == start) break;
    const QStringView tuple = text.mid(start, i - start);
    const qsizetype c1 = tuple.indexOf(QLatin1Char(','));
    if (c1 < 0) {
      // The count goes on over all bad tuples, but only the first one's text is kept, cut to 40
      // characters.
      if (++*bad == 1) *firstBad = tuple.left(40).toString();
      continue;
    }
    qsizetype c2 = tuple.indexOf(QLatin1Char(','), c1 + 1);
    if (c2 < 0) c2 = tuple.size();
    bool okX = false, okY = false;
    const double x = tuple.left(c1).toDouble(&okX);
    const double y = tuple.mid(c1 + 1, c2 - c1 - 1).toDouble(&okY);
    // A position on the globe, never a value the drawing could not hold (nan, inf).
    if (okX && okY && std::abs(x) <= 180 && std::abs(y) <= 90) {
      // Tested before the append, so exactly the allowed number is kept: with room for 2, the
      // third good point takes it to -1 and stops the read.
      if (--*room < 0) return false;
      out.append(QPointF(x, y));
    } else if (++*bad == 1) {
      *firstBad = tuple.left(40).toString();
    }
  }
  return true;
}

// Past `from`, the end of the first `end`; the document's end when there is none.
qsizetype pastNext(QByteArrayView s, qsizetype from, QByteArrayView end) {
  // An unclosed section is measured to the document's end, so it counts at its full length.
  const qsizetype k = s.indexOf(end, from);
  return k < 0 ? s.size() : k + end.size();
}

// The end of a declaration ("<!DOCTYPE …>") that starts at `i`, its internal subset, quoted
// literals and comments included.
qsizetype declarationEnd(QByteArrayView s, qsizetype i) {
  // A ">" closes the declaration only outside quotes and brackets: in <!DOCTYPE a [<!ENTITY b
  // "x>y">]> only the last one does.
  int depth = 0;
  char quote = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '>' && depth <= 0) {
      return i + 1;
    } else if (c == '<' && s.sliced(i).startsWith("<!--")) {
      // Comments are jumped over, since an apostrophe in one would otherwise open a quote. The -1
      // makes up for the loop's own ++i.
      i = pastNext(s, i + 4, "-->") - 1;
    }
  }
  return s.size();
}

// The longest piece of the document the XML reader would hold as one token: the stretch from
// one tag to the next, or a whole comment, CDATA section, processing instruction or
// declaration (they may hold "<" themselves). Read before the reader, which would take a
// text of any size whole.
qsizetype longestPiece(QByteArrayView s) {
  const qsizetype n = s.size();
  qsizetype best = 0, from = 0, i = 0;
  while (i < n) {
    const void* hit = std::memchr(s.data() + i, '<', size_t(n - i));
    if (!hit) break;
    const qsizetype lt = static_cast<const char*>(hit) - s.data();
    // From the last boundary to this "<" lies one tag with the text after it.
    best = std::max(best, lt - from);
    const QByteArrayView rest = s.sliced(lt);
    qsizetype end = -1;
    if (rest.startsWith("<!--"))
      end = pastNext(s, lt + 4, "-->");
    else if (rest.startsWith("<![CDATA["))
      end = pastNext(s, lt + 9, "]]>");
    else if (rest.startsWith("<?"))
      end = pastNext(s, lt + 2, "?>");
    else if (rest.startsWith("<!"))
      end = declarationEnd(s, lt + 2);
    // An ordinary tag stays open until the next "<", so the piece starts at this one and the
    // search goes on just past it. "<a>hello</a>" has pieces of 8 and 4 bytes, and the result is
    // 8.
    if (end < 0) {
      from = lt;
      i = lt + 1;
      continue;
    }
    best = std::max(best, end - lt);
    // Both go past the whole section, so a "<" inside it is never taken for a tag.
    from = i = end;
  }
  return std::max(best, n - from);
}

// The text of the element just started, its child elements' text included (as
// readElementText gives it), or false once it would pass `limit` characters.
bool textWithin(QXmlStreamReader& x, qsizetype limit, QString* out) {
  // The depth starts at 1 for the element already entered, so its own end tag brings it to 0. A
  // document that ends or breaks earlier also gives true; readKmlLines finds the reader's error
  // after its loop.
  out->clear();
  int depth = 1;
  while (!x.atEnd()) {
    switch (x.readNext()) {
      case QXmlStreamReader::Characters:
      case QXmlStreamReader::EntityReference:
        // Tested before appending, so the collected text never grows past the limit.
        if (out->size() + x.text().size() > limit) return false;
        out->append(x.text());
        break;
      case QXmlStreamReader::StartElement:
        ++depth;
        break;
      case QXmlStreamReader::EndElement:
        if (--depth == 0) return true;
        break;
      default:
        break;
    }
  }
  return true;
}

QString countBr(qint64 n) {
  return NumeroBr::texto(double(n), 0);
}

// Puts the little-endian bytes together one by one, whatever the machine's byte order or
// alignment. There is no range check: the caller must know that the bytes exist, as
// walkLocalHeaders does by testing pos + 30 first.
quint32 rd16(const QByteArray& a, qint64 at) {
  const auto* p = reinterpret_cast<const uchar*>(a.constData()) + at;
  return quint32(p[0]) | (quint32(p[1]) << 8);
}
quint32 rd32(const QByteArray& a, qint64 at) {
  return rd16(a, at) | (rd16(a, at + 2) << 16);
}

// The walk over local headers, for archives without a central directory.
QByteArray walkLocalHeaders(const QByteArray& a, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return QByteArray();
  };
  const qint64 size = a.size();
  qint64 pos = 0;
  if (size < 30) return fail(noKml());
  for (;;) {
    // 30 bytes is the fixed part of a local header. Anything without its signature ends the walk,
    // as no further member can be located.
    if (pos + 30 > size || rd32(a, pos) != 0x04034b50) return fail(noKml());
    const quint32 method = rd16(a, pos + 8);
    // Held in 64 bits, so that adding 32-bit sizes to a position cannot overflow.
    const qint64 compressed = rd32(a, pos + 18);
    const qint64 uncompressed = rd32(a, pos + 22);
    const qint64 nameLen = rd16(a, pos + 26);
    const qint64 extraLen = rd16(a, pos + 28);
    if (pos + 30 + nameLen > size) return fail(noKml());
    const QString name = QString::fromUtf8(a.constData() + pos + 30, int(nameLen));
    const qint64 data = pos + 30 + nameLen + extraLen;
    const bool kmlMember = name.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive);
    // Checked before any member data are touched, so the raw view taken below stays inside the
    // archive.
    if (compressed > size || data + compressed > size)
      return fail(kmlMember ? QStringLiteral("o %1 do KMZ está cortado (os dados terminam antes "
                                             "do fim).")
                                  .arg(name)
                            : noKml());
    // Also makes sure that the declared size fits the int passed to the decoder.
    if (uncompressed > kKmzMemberMax)
      return fail(QStringLiteral("arquivo KMZ grande demais (limite 256 MB)"));
    if (kmlMember) {
      const QByteArray bytes = QByteArray::fromRawData(a.constData() + data, qsizetype(compressed));
      // The view shares the archive's memory, so a stored member is copied in order to outlive it.
      if (method == 0) return QByteArray(bytes.constData(), bytes.size());
      if (method != 8)
        return fail(
            QStringLiteral("método de compressão do .kmz não suportado (código %1)").arg(method));
      // An empty deflate stream already takes 2 bytes, so an empty result from more than that is
      // treated as a failure below.
      const QByteArray kml = Inflate::rawDeflate(bytes, int(uncompressed), int(kKmzMemberMax));
      // Nothing decoded from data that were there: told, never taken for a missing .kml.
      if (kml.isEmpty() && compressed > 2)
        return fail(QStringLiteral("o %1 do KMZ está danificado, cortado ou passa do limite de "
                                   "256 MB.")
                        .arg(name));
      return kml;
    }
    // The next header follows the data directly: from position 0, a 7-character name, no extra
    // field and 100 bytes of data lead to 137.
    pos = data + compressed;
    if (size - pos < 30) return fail(noKml());
  }
}

}  // namespace

// Returns the one shared set by reference, so a change holds for later reads. readKmlLines copies
// it at its start and keeps the same limits throughout.
KmlLimits& kmlLimits() {
  static KmlLimits l;
  return l;
}

// Makes one forward pass, with flags and depths telling what each "coordinates" element belongs
// to. Lines with enough points are returned; `faulty` and `points` are optional and are appended
// to, not cleared. Passing a limit or declaring entities returns nothing and cuts both lists back
// to their earlier size. An XML error sets `error` but still returns the lines read up to it. On
// success `error` is left untouched, so it should be empty beforehand.
QVector<KmlLine> readKmlLines(const QByteArray& kml, int minPoints, QString* error,
                              QVector<KmlLine>* faulty, QVector<KmlLine>* points) {
  const KmlLimits limits = kmlLimits();
  const qsizetype faultyBefore = faulty ? faulty->size() : 0;
  const qsizetype pointsBefore = points ? points->size() : 0;
  const auto tooLarge = [&](const QString& what) {
    if (faulty) faulty->resize(faultyBefore);
    if (points) points->resize(pointsBefore);
    if (error) *error = QStringLiteral("KML grande demais (%1)").arg(what);
    return QVector<KmlLine>();
  };
  const QString textOver =
      QStringLiteral("um texto com mais de %1 MiB").arg(countBr(limits.textBytes >> 20));
  if (longestPiece(kml) > limits.textBytes) return tooLarge(textOver);
  QVector<KmlLine> out;
  // Through a device the reader decodes a block at a time, not the whole document at once.
  QBuffer device;
  device.setData(kml);
  device.open(QIODevice::ReadOnly);
  QXmlStreamReader x(&device);
  QString name, text;
  bool inLine = false, ring = false, inPoint = false;
  int innerDepth = 0;
  int polygons = 0, polygonDepth = 0;
  qint64 placemarks = 0, lines = 0, fieldCount = 0;
  int placemarkDepth = 0;
  qint64 room = limits.points;
  qsizetype firstOfPlacemark = 0, firstFaultyOfPlacemark = faultyBefore;
  QList<QPair<QString, QString>> fields;
  QString dataName;
  while (!x.atEnd()) {
    const QXmlStreamReader::TokenType t = x.readNext();
    // longestPiece measured the raw text, which entities could expand to far more, so the read
    // stops as soon as the declarations are seen.
    if (t == QXmlStreamReader::DTD && !x.entityDeclarations().isEmpty()) {
      if (faulty) faulty->resize(faultyBefore);
      if (points) points->resize(pointsBefore);
      if (error)
        *error =
            QStringLiteral("KML inválido: o documento declara entidades, o que um KML não usa");
      return {};
    }
    if (t == QXmlStreamReader::StartElement) {
      const QStringView n = x.name();
      if (n == QLatin1String("Placemark")) {
        if (++placemarks > limits.placemarks)
          return tooLarge(
              QStringLiteral("mais de %1 feições (Placemark)").arg(countBr(limits.placemarks)));
        // Cleared so that a Placemark without a name or fields does not inherit those of the one
        // before.
        name.clear();
        fields.clear();
        ++placemarkDepth;
        firstOfPlacemark = out.size();
        firstFaultyOfPlacemark = faulty ? faulty->size() : 0;
      } else if ((n == QLatin1String("SimpleData") ||
                  (n == QLatin1String("value") && !dataName.isNull())) &&
                 ++fieldCount > limits.fields) {
        // The count rises inside the condition itself. A field within the limit makes it false and
        // goes on to the branches below, so this test must stay ahead of them.
        return tooLarge(
            QStringLiteral("mais de %1 campos (SimpleData e Data)").arg(countBr(limits.fields)));
      } else if (n == QLatin1String("SimpleData")) {
        const QString field = x.attributes().value(QLatin1String("name")).toString();
        fields.append({field, x.readElementText(QXmlStreamReader::IncludeChildElements)});
      } else if (n == QLatin1String("Data")) {
        // While this is set, a "value" element belongs to a Data field; outside one it is null and
        // such elements are ignored.
        dataName = x.attributes().value(QLatin1String("name")).toString();
      } else if (n == QLatin1String("value") && !dataName.isNull()) {
        fields.append({dataName, x.readElementText(QXmlStreamReader::IncludeChildElements)});
      } else if (n == QLatin1String("name")) {
        name = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
      } else if (n == QLatin1String("LineString") || n == QLatin1String("LinearRing")) {
        inLine = true;
        ring = n == QLatin1String("LinearRing");
      } else if (n == QLatin1String("Point") && points) {
        // Noted only when the caller asks for points; otherwise their coordinates are not read and
        // use up no limit.
        inPoint = true;
      } else if (n == QLatin1String("innerBoundaryIs")) {
        ++innerDepth;
      } else if (n == QLatin1String("Polygon")) {
        ++polygons;
        ++polygonDepth;
      } else if (n == QLatin1String("coordinates") && inPoint && !inLine) {
        // Points count towards the same limit as lines and rings.
        if (++lines > limits.lines)
          return tooLarge(QStringLiteral("mais de %1 linhas e anéis").arg(countBr(limits.lines)));
        if (!textWithin(x, limits.textBytes, &text)) return tooLarge(textOver);
        KmlLine point;
        if (!readTuples(text, point.points, &room, &point.badTuples, &point.firstBadTuple))
          return tooLarge(QStringLiteral("mais de %1 vértices").arg(countBr(limits.points)));
        text.clear();
        point.name = name;
        point.placemark = placemarkDepth > 0 ? int(placemarks - 1) : -1;
        points->append(std::move(point));
      } else if (n == QLatin1String("coordinates") && inLine) {
        if (++lines > limits.lines)
          return tooLarge(QStringLiteral("mais de %1 linhas e anéis").arg(countBr(limits.lines)));
        if (!textWithin(x, limits.textBytes, &text)) return tooLarge(textOver);
        KmlLine line;
        if (!readTuples(text, line.points, &room, &line.badTuples, &line.firstBadTuple))
          return tooLarge(QStringLiteral("mais de %1 vértices").arg(countBr(limits.points)));
        text.clear();
        // A line takes the name last read when its coordinates come, unlike the fields, which are
        // filled in at the end of the Placemark.
        line.name = name;
        line.ring = ring;
        line.inner = innerDepth > 0;
        // The outer and inner rings of one Polygon share this index, so they can be put together
        // again: 0 for the document's first Polygon, 1 for the second, -1 outside any.
        line.polygon = polygonDepth > 0 ? polygons - 1 : -1;
        line.placemark = placemarkDepth > 0 ? int(placemarks - 1) : -1;
        // A line that is too short goes to `faulty` only if it had bad tuples, so that the loss
        // can be told. Otherwise it is dropped and its points are given back: with a minimum of 3,
        // a line of 2 good points returns 2 to the room.
        if (line.points.size() >= minPoints)
          out.append(std::move(line));
        else if (line.badTuples > 0 && faulty)
          faulty->append(std::move(line));
        else
          room += line.points.size();  // dropped: its points are not kept
      }
    } else if (t == QXmlStreamReader::EndElement) {
      const QStringView n = x.name();
      if (n == QLatin1String("LineString") || n == QLatin1String("LinearRing"))
        inLine = false;
      else if (n == QLatin1String("Point"))
        inPoint = false;
      else if (n == QLatin1String("innerBoundaryIs") && innerDepth > 0)
        --innerDepth;
      else if (n == QLatin1String("Polygon") && polygonDepth > 0)
        --polygonDepth;
      else if (n == QLatin1String("Data"))
        dataName = QString();
      else if (n == QLatin1String("Placemark") && placemarkDepth > 0) {
        --placemarkDepth;
        // Fields may come after the geometry, so they are copied only now, to every line added
        // since this Placemark's start tag.
        for (qsizetype k = firstOfPlacemark; k < out.size(); ++k) out[k].fields = fields;
        if (faulty)
          for (qsizetype k = firstFaultyOfPlacemark; k < faulty->size(); ++k)
            (*faulty)[k].fields = fields;
      }
    }
  }
  if (x.hasError() && error) *error = QStringLiteral("KML inválido: ") + XmlErrorText::of(x);
  return out;
}

// Each line of at least three points becomes a parcel with just a name and a ring, whether it was
// a LineString, an outer ring or an inner one. After an XML error the parcels read so far remain,
// but ok is false.
Result parseKml(const QByteArray& kml) {
  Result r;
  QString error;
  for (const KmlLine& l : readKmlLines(kml, 3, &error)) {
    Parcel p;
    p.name = l.name;
    p.ring.assign(l.points.begin(), l.points.end());
    r.parcels.push_back(std::move(p));
  }
  r.error = error;
  r.ok = error.isEmpty();
  return r;
}

// Takes the first member whose name ends in ".kml" and turns each way of failing into its own
// message; every failure returns an empty array.
QByteArray extractKmlFromKmz(const QByteArray& kmz, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return QByteArray();
  };
  if (kmz.size() < 30) return fail(noKml());
  // Through the central directory: its sizes are right also for members written with data
  // descriptors, whose local headers say 0.
  const OdsWriter::MemberRead m = OdsWriter::readFirstMember(
      kmz, [](const QString& n) { return n.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive); },
      kKmzMemberMax);
  switch (m.status) {
    case OdsWriter::MemberRead::Read:
      return m.bytes;
    case OdsWriter::MemberRead::NoDirectory:
      // The walk is used only when there is no central directory. One that is corrupt or lists no
      // .kml ends in the general message instead.
      return walkLocalHeaders(kmz, error);
    case OdsWriter::MemberRead::TooLarge:
      return fail(QStringLiteral("arquivo KMZ grande demais (limite 256 MB)"));
    case OdsWriter::MemberRead::Unsupported:
      return fail(
          QStringLiteral("método de compressão do .kmz não suportado (código %1)").arg(m.method));
    case OdsWriter::MemberRead::Undecodable:
      return fail(
          QStringLiteral("o %1 do KMZ está danificado (dados comprimidos inválidos).").arg(m.name));
    case OdsWriter::MemberRead::Cut:
      return fail(
          QStringLiteral("o %1 do KMZ está cortado (os dados terminam antes do fim).").arg(m.name));
    case OdsWriter::MemberRead::SizeMismatch:
      // A negative `found` means that the data went on past the declared size, so words replace
      // the number.
      return fail(
          QStringLiteral("o %1 do KMZ está danificado: o cabeçalho diz %2 bytes, mas os dados "
                         "têm %3 (os tamanhos do membro não conferem).")
              .arg(m.name, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.declared),
                   m.found < 0 ? QStringLiteral("mais do que isso")
                               : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.found)));
    case OdsWriter::MemberRead::NotFound:
    case OdsWriter::MemberRead::Corrupt:
      break;
  }
  return fail(noKml());
}

}  // namespace SigefBase
