// The state base file: its header, its records and the writes that build and extend it.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/AtomicFile.h"
#include "base/LinkRule.h"
#include "sigef/SigefStateBaseInterno.h"

namespace SigefStateBase {
namespace interno {
namespace {

// Integers go to the file in little-endian order whatever the host, which is the order
// lerCabecalho and appendToFile read them back in.
void put32(QByteArray& out, qint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}
void put64(QByteArray& out, qint64 v) {
  char b[8];
  qToLittleEndian(v, b);
  out.append(b, 8);
}
// The float's bits are moved into an integer first, so that the byte swap acts on the bit pattern
// and not on the value.
void putFloat(QByteArray& out, float v) {
  quint32 u;
  std::memcpy(&u, &v, 4);
  char b[4];
  qToLittleEndian(u, b);
  out.append(b, 4);
}

// Degrees become whole ten-millionths: -47.1234567 is stored as -471234567. The range holds about
// ±214 degrees, so any longitude fits, and larger values are pinned to the limits.
qint32 unidades(double degrees) {
  const double v = std::round(degrees * 1e7);
  // Only a NaN differs from itself. It must leave here, since converting one to an integer is
  // undefined.
  if (!(v == v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return qint32(v);
}

// An unknown area (zero, negative or NaN) is written as an empty text; 12.5 becomes "12.5000".
QString areaTexto(double ha) {
  return ha > 0 ? QString::number(ha, 'f', 4) : QString();
}

QDateTime data(qint64 ms) {
  return ms == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms);
}

}  // namespace

// Offsets: magic 0, state code 8, download date 12, update date 20, count 28, then 32 zero bytes
// up to 64. lerCabecalho reads by these same offsets, so the two must change together.
QByteArray header(const QString& uf, const QDateTime& downloaded, const QDateTime& updated,
                  qint32 count) {
  QByteArray out(kMagic, 8);
  // The cut to four bytes also keeps the padding length below from going negative.
  QByteArray code = uf.toUpper().toLatin1().left(4);
  code.append(QByteArray(4 - code.size(), ' '));
  out.append(code);
  put64(out, downloaded.isValid() ? downloaded.toMSecsSinceEpoch() : 0);
  put64(out, updated.isValid() ? updated.toMSecsSinceEpoch() : 0);
  put32(out, count);
  out.append(QByteArray(32, '\0'));
  return out;
}

// Null outputs are skipped, and on failure none is touched. On success the device stands just past
// the header.
bool lerCabecalho(QIODevice& file, QString* uf, QDateTime* downloaded, QDateTime* updated,
                  qint32* count) {
  const QByteArray h = file.read(kHeaderSize);
  if (h.size() < kHeaderSize || std::memcmp(h.constData(), kMagic, 8) != 0) return false;
  const char* p = h.constData();
  if (uf) *uf = QString::fromLatin1(p + 8, 4).trimmed();
  if (downloaded) *downloaded = data(qFromLittleEndian<qint64>(p + 12));
  if (updated) *updated = data(qFromLittleEndian<qint64>(p + 20));
  if (count) *count = qFromLittleEndian<qint32>(p + 28);
  return true;
}

// Each record is a length, the box as four floats, the point count, the points, the text count and
// the texts, each text led by a two-byte length.
QByteArray registros(const std::vector<SigefBase::Parcel>& parcels, int* written) {
  QByteArray out;
  int n = 0;
  QString last;
  int seq = 0;
  QByteArray pontos;
  for (const SigefBase::Parcel& p : parcels) {
    if (p.ring.size() < 3) continue;
    // Rings of one feature are told apart by their sequence number; parcels without an
    // identifier are numbered by their parcel code, and keyed by it (or by their ring), so
    // that they never replace one another.
    const QString identity = !p.featureId.isEmpty()       ? QStringLiteral("i") + p.featureId
                             : !p.parcelaCodigo.isEmpty() ? QStringLiteral("c") + p.parcelaCodigo
                                                          : QString();
    // Only neighbours are compared, so the rings of one feature must come one after another: A, A,
    // B gives 0, 1, 0. A parcel with neither identifier nor code always gets 0.
    seq = !last.isEmpty() && last == identity ? seq + 1 : 0;
    last = identity;

    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    pontos.clear();
    pontos.reserve(qsizetype(p.ring.size() * 8));
    for (const QPointF& q : p.ring) {
      minX = std::min(minX, q.x());
      minY = std::min(minY, q.y());
      maxX = std::max(maxX, q.x());
      maxY = std::max(maxY, q.y());
      put32(pontos, unidades(q.x()));
      put32(pontos, unidades(q.y()));
    }
    QString key;
    // The forms are "id#0", "#0#code" and "#0#hash". The hash covers the rounded points, so the
    // same ring gets the same key in every download.
    if (!p.featureId.isEmpty())
      key = p.featureId + QLatin1Char('#') + QString::number(seq);
    else
      key = QLatin1Char('#') + QString::number(seq) + QLatin1Char('#') +
            (p.parcelaCodigo.isEmpty()
                 ? QString::fromLatin1(
                       QCryptographicHash::hash(pontos, QCryptographicHash::Sha1).toHex())
                 : p.parcelaCodigo);
    // The record stores no field names: a text is known only by its place here, so the order is
    // part of the file format.
    const QString texts[17] = {key,
                               p.parcelaCodigo,
                               p.name,
                               p.nomeArea,
                               p.natureza,
                               p.status,
                               p.situacaoInformada,
                               p.codigoImovel,
                               p.registroMatricula,
                               p.registroCns,
                               p.dataRegistro,
                               p.transcricao,
                               p.dataSubmissao,
                               p.dataAprovacao,
                               p.rt,
                               p.municipio,
                               areaTexto(p.areaHectares)};
    QByteArray body;
    // 21 is the box (16), the point count (4) and the text count (1); the text part is only a
    // guess to save reallocations.
    body.reserve(21 + pontos.size() + 17 * 16);
    // Narrowing to float can shift a box edge by some millionths of a degree, which the 0.0001
    // degree widening in varrer absorbs.
    putFloat(body, float(minX));
    putFloat(body, float(minY));
    putFloat(body, float(maxX));
    putFloat(body, float(maxY));
    put32(body, qint32(p.ring.size()));
    body.append(pontos);
    body.append(char(17));
    for (const QString& t : texts) {
      // The cut is in bytes, the most that the two-byte length can state.
      const QByteArray u = t.toUtf8().left(65535);
      char b[2];
      qToLittleEndian(quint16(u.size()), b);
      body.append(b, 2);
      body.append(u);
    }
    // The length leaves out its own four bytes. A triangle with all texts empty has 16 + 4 + 24 +
    // 1 + 34 = 79, and the next record starts 83 bytes on.
    put32(out, qint32(body.size()));
    out.append(body);
    ++n;
  }
  if (written) *written = n;
  return out;
}

}  // namespace interno

QString filePath(const QString& uf) {
  return SigefBase::cacheDirectory() + QStringLiteral("/sigef_") + uf.trimmed().toLower().left(2) +
         QStringLiteral(".mvsb");
}

bool writeFile(const QString& path, const QString& uf,
               const std::vector<SigefBase::Parcel>& parcels, const QDateTime& time) {
  if (!LinkRule::makeFolder(QFileInfo(path).absolutePath())) return false;
  int n = 0;
  // The records are built before the header because skipped rings make their count smaller than
  // the number of parcels.
  const QByteArray records = interno::registros(parcels, &n);
  QSaveFile f(path);
  if (!AtomicFile::open(f, QIODevice::WriteOnly)) return false;
  const QByteArray h = interno::header(uf, time, time, n);
  if (!AtomicFile::write(f, h) || !AtomicFile::write(f, records)) {
    f.cancelWriting();
    return false;
  }
  return AtomicFile::commit(f);
}

bool appendToFile(const QString& path, const std::vector<SigefBase::Parcel>& parcels,
                  const QDateTime& time) {
  // The update is a new file renamed over the base once whole: a kill or a full disk at any
  // point leaves the old base as it was, and a missing base is not made here.
  QFile old(path);
  if (!old.open(QIODevice::ReadOnly)) return false;
  QString uf;
  QDateTime downloaded;
  qint32 count = 0;
  // The download date is carried over unchanged, so need() still asks for a full download once
  // that date is old enough, however many updates came between.
  if (!interno::lerCabecalho(old, &uf, &downloaded, nullptr, &count)) return false;
  // The records the header counts, walked by their lengths: what follows them is an update
  // that never finished, left out of the new file.
  const qint64 size = old.size();
  // `end` is the offset just past the last whole record, and `whole` the number of records before
  // it.
  qint64 end = interno::kHeaderSize, whole = 0;
  for (; whole < count && size - end >= 4; ++whole) {
    char b[4];
    if (!old.seek(end) || old.read(b, 4) != 4) return false;
    const qint64 length = qFromLittleEndian<qint32>(b);
    // A box and a point count alone take 20 bytes, so a smaller or negative length is no record.
    // Nor is one running past the file's end; the records before it are still kept.
    if (length <= 19 || end + 4 + length > size) break;
    end += 4 + length;
  }
  int n = 0;
  const QByteArray records = interno::registros(parcels, &n);
  // Counted from the records walked, not from the old header, so that the new header matches what
  // is copied.
  const qint64 total = whole + n;
  QSaveFile f(path);
  if (!AtomicFile::open(f, QIODevice::WriteOnly)) return false;
  bool ok = AtomicFile::write(
      f, interno::header(uf, downloaded, time, qint32(std::min<qint64>(total, INT_MAX))));
  // The walk left the position elsewhere, so the copy goes back to the first record.
  ok = ok && old.seek(interno::kHeaderSize);
  for (qint64 at = interno::kHeaderSize; ok && at < end;) {
    // Copied in pieces of at most 4 MiB, so a large base is never held whole in memory. An empty
    // piece means the read failed, and ends the loop.
    const QByteArray piece = old.read(std::min<qint64>(end - at, qint64(4) << 20));
    ok = !piece.isEmpty() && AtomicFile::write(f, piece);
    at += piece.size();
  }
  ok = ok && AtomicFile::write(f, records);
  if (!ok) {
    f.cancelWriting();
    return false;
  }
  return AtomicFile::commit(f);
}

Info info(const QString& uf) {
  Info i;
  QFile f(filePath(uf));
  if (!f.open(QIODevice::ReadOnly)) return i;
  // Set before the header is read: a file with a bad header reports its size but does not exist
  // for need(), which then asks for a full download.
  i.size = f.size();
  QDateTime d, u;
  qint32 count = 0;
  if (!interno::lerCabecalho(f, nullptr, &d, &u, &count)) return i;
  i.exists = true;
  i.downloaded = d;
  i.updated = u;
  i.count = count;
  return i;
}

}  // namespace SigefStateBase
