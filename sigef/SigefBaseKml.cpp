// KML documents as parcels and lines, and the KML document inside a KMZ archive.
#include <QXmlStreamReader>
#include <cmath>

#include "base/Inflate.h"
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

// "lon,lat[,alt]" tuples separated by white space; invalid tuples are skipped and counted.
QVector<QPointF> readTuples(QStringView text, int* bad, QString* firstBad) {
  QVector<QPointF> out;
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
      if (++*bad == 1) *firstBad = tuple.left(40).toString();
      continue;
    }
    qsizetype c2 = tuple.indexOf(QLatin1Char(','), c1 + 1);
    if (c2 < 0) c2 = tuple.size();
    bool okX = false, okY = false;
    const double x = tuple.left(c1).toDouble(&okX);
    const double y = tuple.mid(c1 + 1, c2 - c1 - 1).toDouble(&okY);
    // A position on the globe, never a value the drawing could not hold.
    if (okX && okY && std::abs(x) <= 180 && std::abs(y) <= 90)
      out.append(QPointF(x, y));
    else if (++*bad == 1)
      *firstBad = tuple.left(40).toString();
  }
  return out;
}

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
    if (pos + 30 > size || rd32(a, pos) != 0x04034b50) return fail(noKml());
    const quint32 method = rd16(a, pos + 8);
    const qint64 compressed = rd32(a, pos + 18);
    const qint64 uncompressed = rd32(a, pos + 22);
    const qint64 nameLen = rd16(a, pos + 26);
    const qint64 extraLen = rd16(a, pos + 28);
    if (pos + 30 + nameLen > size) return fail(noKml());
    const QString name = QString::fromUtf8(a.constData() + pos + 30, int(nameLen));
    const qint64 data = pos + 30 + nameLen + extraLen;
    if (compressed > size || data + compressed > size) return fail(noKml());
    if (uncompressed > kKmzMemberMax)
      return fail(QStringLiteral("arquivo KMZ grande demais (limite 256 MB)"));
    if (name.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive)) {
      const QByteArray bytes = QByteArray::fromRawData(a.constData() + data, qsizetype(compressed));
      if (method == 0) return QByteArray(bytes.constData(), bytes.size());
      if (method == 8) return Inflate::rawDeflate(bytes, int(uncompressed), int(kKmzMemberMax));
      return fail(
          QStringLiteral("método de compressão do .kmz não suportado (código %1)").arg(method));
    }
    pos = data + compressed;
    if (size - pos < 30) return fail(noKml());
  }
}

}  // namespace

QVector<KmlLine> readKmlLines(const QByteArray& kml, int minPoints, QString* error,
                              QVector<KmlLine>* faulty) {
  QVector<KmlLine> out;
  QXmlStreamReader x(kml);
  QString name;
  bool inLine = false, ring = false;
  int innerDepth = 0;
  int polygons = 0, polygonDepth = 0;
  int placemarks = 0, placemarkDepth = 0;
  qsizetype firstOfPlacemark = 0, firstFaultyOfPlacemark = 0;
  QList<QPair<QString, QString>> fields;
  QString dataName;
  while (!x.atEnd()) {
    const QXmlStreamReader::TokenType t = x.readNext();
    if (t == QXmlStreamReader::StartElement) {
      const QStringView n = x.name();
      if (n == QLatin1String("Placemark")) {
        name.clear();
        fields.clear();
        ++placemarks;
        ++placemarkDepth;
        firstOfPlacemark = out.size();
        firstFaultyOfPlacemark = faulty ? faulty->size() : 0;
      } else if (n == QLatin1String("SimpleData")) {
        const QString field = x.attributes().value(QLatin1String("name")).toString();
        fields.append({field, x.readElementText(QXmlStreamReader::IncludeChildElements)});
      } else if (n == QLatin1String("Data")) {
        dataName = x.attributes().value(QLatin1String("name")).toString();
      } else if (n == QLatin1String("value") && !dataName.isNull()) {
        fields.append({dataName, x.readElementText(QXmlStreamReader::IncludeChildElements)});
      } else if (n == QLatin1String("name")) {
        name = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
      } else if (n == QLatin1String("LineString") || n == QLatin1String("LinearRing")) {
        inLine = true;
        ring = n == QLatin1String("LinearRing");
      } else if (n == QLatin1String("innerBoundaryIs")) {
        ++innerDepth;
      } else if (n == QLatin1String("Polygon")) {
        ++polygons;
        ++polygonDepth;
      } else if (n == QLatin1String("coordinates") && inLine) {
        const QString text = x.readElementText(QXmlStreamReader::IncludeChildElements);
        KmlLine line;
        line.points = readTuples(text, &line.badTuples, &line.firstBadTuple);
        line.name = name;
        line.ring = ring;
        line.inner = innerDepth > 0;
        line.polygon = polygonDepth > 0 ? polygons - 1 : -1;
        line.placemark = placemarkDepth > 0 ? placemarks - 1 : -1;
        if (line.points.size() >= minPoints)
          out.append(std::move(line));
        else if (line.badTuples > 0 && faulty)
          faulty->append(std::move(line));
      }
    } else if (t == QXmlStreamReader::EndElement) {
      const QStringView n = x.name();
      if (n == QLatin1String("LineString") || n == QLatin1String("LinearRing"))
        inLine = false;
      else if (n == QLatin1String("innerBoundaryIs") && innerDepth > 0)
        --innerDepth;
      else if (n == QLatin1String("Polygon") && polygonDepth > 0)
        --polygonDepth;
      else if (n == QLatin1String("Data"))
        dataName = QString();
      else if (n == QLatin1String("Placemark") && placemarkDepth > 0) {
        --placemarkDepth;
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
      return walkLocalHeaders(kmz, error);
    case OdsWriter::MemberRead::TooLarge:
      return fail(QStringLiteral("arquivo KMZ grande demais (limite 256 MB)"));
    case OdsWriter::MemberRead::Unsupported:
      return fail(
          QStringLiteral("método de compressão do .kmz não suportado (código %1)").arg(m.method));
    case OdsWriter::MemberRead::Undecodable:
      return QByteArray();  // damaged data: no text, as a damaged local member gives
    case OdsWriter::MemberRead::NotFound:
    case OdsWriter::MemberRead::Corrupt:
      break;
  }
  return fail(noKml());
}

}  // namespace SigefBase
