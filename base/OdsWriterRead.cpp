// Reading ZIP archives through their central directory.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>

#include "base/AtomicFile.h"
#include "base/Inflate.h"
#include "base/NumeroBr.h"
#include "base/OdsWriter.h"
#include "base/ZipStore.h"

namespace OdsWriter {
namespace {

constexpr int kMemberMax = 268435456;             // 256 MiB in memory per member
constexpr qint64 kExtractMemberMax = 8589934592;  // 8 GiB on disk per member
constexpr qint64 kExtractTotalMax = 8589934592;   // and for the whole extraction
// All members read into memory together: a small archive of a few highly compressed
// members must not fill the machine's memory.
constexpr qint64 kReadTotalMax = 536870912;  // 512 MiB

quint32 rd16(const QByteArray& a, qint64 at) {
  const auto* p = reinterpret_cast<const uchar*>(a.constData()) + at;
  return quint32(p[0]) | (quint32(p[1]) << 8);
}
quint32 rd32(const QByteArray& a, qint64 at) {
  return rd16(a, at) | (rd16(a, at + 2) << 16);
}
quint64 rd64(const QByteArray& a, qint64 at) {
  return quint64(rd32(a, at)) | (quint64(rd32(a, at + 4)) << 32);
}
// Whether `length` bytes from `at` lie inside the archive, without overflow.
bool inside(const QByteArray& a, qint64 at, qint64 length) {
  return at >= 0 && length >= 0 && at <= a.size() && length <= a.size() - at;
}
constexpr quint32 kZip64Mark32 = 0xFFFFFFFFu;
constexpr quint32 kZip64Mark16 = 0xFFFFu;
bool sigAt(const QByteArray& a, qint64 at, quint32 sig) {
  return at >= 0 && at + 4 <= a.size() && rd32(a, at) == sig;
}

struct Record {
  QString name;
  quint32 flags = 0;
  quint32 method = 0;
  quint32 crc = 0;
  quint32 stamp = 0;      // DOS date << 16 | DOS time
  bool plainName = true;  // ASCII, or UTF-8 the record says it is (flag bit 11)
  qint64 compressed = 0;
  qint64 uncompressed = 0;
  qint64 localOffset = 0;
};

// The zip64 end record a locator just before the end record points at: the entry count and the
// directory's offset of an archive too large for the plain fields. False when it is not there
// or lies outside the archive.
bool readZip64End(const QByteArray& a, qint64 endAt, qint64* count, qint64* dirOffset) {
  const qint64 locator = endAt - 20;
  if (!sigAt(a, locator, 0x07064b50)) return false;
  const quint64 record = rd64(a, locator + 8);
  if (record > quint64(a.size()) || !inside(a, qint64(record), 56) ||
      rd32(a, qint64(record)) != 0x06064b50)
    return false;
  const quint64 n = rd64(a, qint64(record) + 32), offset = rd64(a, qint64(record) + 48);
  // A count no archive of this size could hold (46 bytes a record) is a lie.
  if (n > quint64(a.size() / 46) || offset > quint64(a.size())) return false;
  *count = qint64(n);
  *dirOffset = qint64(offset);
  return true;
}

// The end-of-central-directory record nearest the end, within the reach of a maximal comment.
// Fields saturated at their maximum are taken from the zip64 end record when there is one.
bool findEnd(const QByteArray& a, qint64* count, qint64* dirOffset) {
  const qint64 size = a.size();
  for (qint64 at = size - 22; at >= 0 && at >= size - 65557; --at) {
    if (sigAt(a, at, 0x06054b50)) {
      *count = rd16(a, at + 10);
      *dirOffset = rd32(a, at + 16);
      if (*count == kZip64Mark16 || *dirOffset == kZip64Mark32)
        readZip64End(a, at, count, dirOffset);
      return true;
    }
  }
  return false;
}

// The zip64 extended information (extra field 0x0001) of a central record: the 8-byte values of
// the sizes and the offset whose 4-byte fields say 0xFFFFFFFF, in that order. False when a
// field is missing, cut or beyond what a file can hold.
bool readZip64Extra(const QByteArray& a, qint64 at, qint64 length, Record* r) {
  const bool wantU = r->uncompressed == kZip64Mark32, wantC = r->compressed == kZip64Mark32,
             wantO = r->localOffset == kZip64Mark32;
  if (!wantU && !wantC && !wantO) return true;
  const qint64 end = at + length;
  while (at + 4 <= end) {
    const qint64 id = rd16(a, at), len = rd16(a, at + 2);
    if (at + 4 + len > end) return false;
    if (id == 0x0001) {
      qint64 q = at + 4;
      const qint64 fieldEnd = q + len;
      auto take = [&](qint64* v) {
        if (q + 8 > fieldEnd) return false;
        const quint64 x = rd64(a, q);
        q += 8;
        if (x > quint64(std::numeric_limits<qint64>::max() / 2)) return false;
        *v = qint64(x);
        return true;
      };
      return (!wantU || take(&r->uncompressed)) && (!wantC || take(&r->compressed)) &&
             (!wantO || take(&r->localOffset));
    }
    at += 4 + len;
  }
  return false;
}

// Reads the central directory record at *pos and moves *pos past it.
bool nextRecord(const QByteArray& a, qint64* pos, Record* r) {
  const qint64 at = *pos;
  if (at < 0 || at + 46 > a.size() || rd32(a, at) != 0x02014b50) return false;
  const qint64 nameLen = rd16(a, at + 28);
  const qint64 extraLen = rd16(a, at + 30);
  const qint64 commentLen = rd16(a, at + 32);
  if (at + 46 + nameLen + extraLen > a.size()) return false;
  r->flags = rd16(a, at + 8);
  r->method = rd16(a, at + 10);
  r->stamp = rd16(a, at + 12) | (rd16(a, at + 14) << 16);
  r->crc = rd32(a, at + 16);
  r->compressed = rd32(a, at + 20);
  r->uncompressed = rd32(a, at + 24);
  r->localOffset = rd32(a, at + 42);
  r->name = QString::fromUtf8(a.constData() + at + 46, int(nameLen));
  for (qint64 k = 0; k < nameLen && r->plainName; ++k)
    r->plainName = (r->flags & 0x800) || uchar(a.at(at + 46 + k)) < 0x80;
  if (!readZip64Extra(a, at + 46 + nameLen, extraLen, r)) return false;
  *pos = at + 46 + nameLen + extraLen + commentLen;
  return true;
}

enum class Local { Ok, Corrupt, Truncated };

// Where the member's data start, from its local header.
Local memberData(const QByteArray& a, const Record& r, qint64* start) {
  const qint64 at = r.localOffset;
  if (!inside(a, at, 30) || rd32(a, at) != 0x04034b50) return Local::Corrupt;
  *start = at + 30 + qint64(rd16(a, at + 26)) + qint64(rd16(a, at + 28));
  if (!inside(a, *start, r.compressed)) return Local::Truncated;
  return Local::Ok;
}

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

QByteArray view(const QByteArray& a, qint64 start, qint64 size) {
  return QByteArray::fromRawData(a.constData() + start, qsizetype(size));
}

// A flattened file name that stays inside the target folder.
bool safeFileName(const QString& fileName) {
  if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
    return false;
  for (const QChar c : fileName) {
    if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
      return false;
  }
  return true;
}

}  // namespace

Members readZip(const QByteArray& archive, QString* error) {
  Members out;
  qint64 count = 0;
  qint64 pos = 0;
  if (!findEnd(archive, &count, &pos)) {
    setError(error, QStringLiteral("arquivo .ods/.zip inválido (sem diretório central)"));
    return {};
  }
  out.reserve(count);
  qint64 total = 0;
  for (qint64 i = 0; i < count; ++i) {
    Record r;
    if (!nextRecord(archive, &pos, &r)) {
      setError(error, QStringLiteral("diretório central corrompido"));
      return {};
    }
    qint64 start = 0;
    const Local local = memberData(archive, r, &start);
    if (local == Local::Corrupt) {
      setError(error, QStringLiteral("entrada do zip corrompida: ") + r.name);
      return {};
    }
    if (local == Local::Truncated) {
      setError(error, QStringLiteral("entrada do zip truncada: ") + r.name);
      return {};
    }
    const qint64 room = kReadTotalMax - total;
    auto overTotal = [&] {
      setError(error, QStringLiteral("o conteúdo do zip passa do limite de 512 MiB: ") + r.name);
      return Members();
    };
    QByteArray bytes;
    if (r.method == 0) {
      if (r.compressed > room) return overTotal();
      bytes = archive.mid(qsizetype(start), qsizetype(r.compressed));
    } else if (r.method == 8) {
      if (r.uncompressed != 0) {
        // The declared size is only a hint; the room left decides where decoding stops.
        const qint64 limit = qMin(qint64(kMemberMax), room);
        Inflate::Options opt;
        opt.maxOutput = limit;
        opt.sizeHint = qMin(r.uncompressed, limit);
        const QByteArray in = view(archive, start, r.compressed);
        const Inflate::Status st = Inflate::decode(in.constData(), in.size(), opt, &bytes, nullptr);
        if (st == Inflate::Status::OutputLimit && limit < kMemberMax) return overTotal();
        if (st != Inflate::Status::Ok || bytes.isEmpty()) {
          setError(error, QStringLiteral("falha ao descomprimir: ") + r.name);
          return {};
        }
      }
    } else {
      setError(error, QStringLiteral("método de compressão não suportado em ") + r.name);
      return {};
    }
    total += bytes.size();
    out.emplace_back(r.name, bytes);
  }
  return out;
}

QStringList zipEntryNames(const QByteArray& archive) {
  QStringList names;
  qint64 count = 0;
  qint64 pos = 0;
  if (!findEnd(archive, &count, &pos)) return names;
  for (qint64 i = 0; i < count; ++i) {
    Record r;
    if (!nextRecord(archive, &pos, &r)) break;
    names << r.name;
  }
  return names;
}

bool extractZipToDir(const QByteArray& archive, const QString& folder,
                     const std::function<bool(const QString&)>& accept, QStringList* written,
                     QString* error, qint64 memberLimit) {
  const qint64 limit =
      memberLimit < 0 ? kExtractMemberMax : std::min(memberLimit, kExtractMemberMax);
  const auto tooLarge = [&](const QString& name) {
    setError(error, QStringLiteral("%1 passa de %2 bytes descompactado, o limite do que se importa")
                        .arg(name, NumeroBr::texto(double(limit), 0)));
    return false;
  };
  qint64 count = 0;
  qint64 pos = 0;
  if (!findEnd(archive, &count, &pos)) {
    setError(error, QStringLiteral("arquivo .zip inválido (sem diretório central)"));
    return false;
  }
  qint64 total = 0;
  for (qint64 i = 0; i < count; ++i) {
    Record r;
    if (!nextRecord(archive, &pos, &r)) {
      setError(error, QStringLiteral("diretório central corrompido"));
      return false;
    }
    const QString fileName = r.name.section(QLatin1Char('/'), -1);
    if (fileName.isEmpty() || r.name.endsWith(QLatin1Char('/'))) continue;
    if (accept && !accept(r.name)) continue;
    if (!safeFileName(fileName)) {
      setError(error, QStringLiteral("nome de arquivo inválido no zip: ") + r.name);
      return false;
    }
    // Refused by its header before anything is written.
    if (r.uncompressed > limit) return tooLarge(r.name);
    // Refused by its header before anything is written.
    if (r.uncompressed > limit) return tooLarge(r.name);
    qint64 start = 0;
    const Local local = memberData(archive, r, &start);
    if (local == Local::Corrupt) {
      setError(error, QStringLiteral("entrada do zip corrompida: ") + r.name);
      return false;
    }
    if (local == Local::Truncated) {
      setError(error, QStringLiteral("entrada do zip truncada: ") + r.name);
      return false;
    }
    const QString outPath = folder + QLatin1Char('/') + fileName;
    // A link already in the folder is replaced, not followed: QSaveFile would write through
    // it to wherever it points, outside the folder.
    if (QFileInfo(outPath).isSymLink() && !QFile::remove(outPath)) {
      setError(error, QStringLiteral("não foi possível gravar ") + outPath);
      return false;
    }
    // Written beside the target and renamed over it once complete: a failed member leaves
    // no half-written file.
    QSaveFile file(outPath);
    if (!AtomicFile::open(file, QIODevice::WriteOnly)) {
      setError(error, QStringLiteral("não foi possível gravar %1: %2")
                          .arg(outPath, AtomicFile::errorText(file)));
      return false;
    }
    const qint64 room = kExtractTotalMax - total;
    bool ok = false;
    // A write the disk refused is told as such, with its cause, not as bad zip data.
    bool writeFailed = false;
    bool over = false;
    qint64 produced = 0;
    if (r.method == 0) {
      if (r.compressed > limit) {
        file.cancelWriting();
        return tooLarge(r.name);
      }
      if (r.compressed > room) {
        file.cancelWriting();
        setError(error, QStringLiteral("o conteúdo do zip passa do limite de 8 GiB: ") + r.name);
        return false;
      }
      ok = AtomicFile::write(file, archive.constData() + start, r.compressed);
      writeFailed = !ok;
      total += r.compressed;
    } else if (r.method == 8) {
      // Data beyond what the header declares is no longer this member: decoding stops
      // there, and at the limit, instead of filling the disk first.
      const qint64 cap = std::min({limit, room, r.uncompressed});
      ok = Inflate::rawDeflateToSink(
          view(archive, start, r.compressed),
          [&](const char* p, qint64 n) {
            if (produced + n > cap) {
              over = true;
              return false;
            }
            produced += n;
            writeFailed = !AtomicFile::write(file, p, n);
            return !writeFailed;
          },
          // The sink keeps the cap: decoding itself may run on past it.
          std::numeric_limits<qint64>::max());
      total += produced;
    } else {
      file.cancelWriting();
      setError(error, QStringLiteral("método de compressão não suportado em ") + r.name);
      return false;
    }
    if (ok && !AtomicFile::commit(file)) {
      ok = false;
      writeFailed = true;
    }
    if (!ok && over) {
      file.cancelWriting();
      if (room < r.uncompressed) {
        setError(error, QStringLiteral("o conteúdo do zip passa do limite de 8 GiB: ") + r.name);
        return false;
      }
      setError(error, QStringLiteral("entrada do zip com tamanho errado: %1 (os dados passam do "
                                     "tamanho que o cabeçalho declara)")
                          .arg(r.name));
      return false;
    }
    if (!ok) {
      file.cancelWriting();
      setError(error, writeFailed ? QStringLiteral("não foi possível gravar %1: %2")
                                        .arg(outPath, AtomicFile::errorText(file))
                                  : QStringLiteral("falha ao descomprimir: ") + r.name);
      return false;
    }
    if (written) *written << outPath;
  }
  return true;
}

MemberRead readFirstMember(const QByteArray& archive,
                           const std::function<bool(const QString&)>& accept, qint64 limit) {
  MemberRead out;
  qint64 count = 0;
  qint64 pos = 0;
  if (!findEnd(archive, &count, &pos)) return out;  // NoDirectory
  out.status = MemberRead::NotFound;
  for (qint64 i = 0; i < count; ++i) {
    Record r;
    if (!nextRecord(archive, &pos, &r)) {
      out.status = MemberRead::Corrupt;
      return out;
    }
    if (r.uncompressed > limit) {
      out.status = MemberRead::TooLarge;
      out.name = r.name;
      return out;
    }
    if (!accept(r.name)) continue;
    out.name = r.name;
    out.method = r.method;
    qint64 start = 0;
    if (memberData(archive, r, &start) != Local::Ok) {
      out.status = MemberRead::Corrupt;
      return out;
    }
    out.declared = r.uncompressed;
    const auto mismatch = [&out](qint64 found) {
      out.status = MemberRead::SizeMismatch;
      out.found = found;
      out.bytes.clear();
      return out;
    };
    if (r.method == 0) {
      if (r.compressed != r.uncompressed) return mismatch(r.compressed);
      out.bytes = archive.mid(qsizetype(start), qsizetype(r.compressed));
    } else if (r.method == 8 && r.uncompressed == 0 && r.compressed == 0) {
      // an empty member stored without a stream
    } else if (r.method == 8) {
      // Decoded no further than the declared size: data that go on past it are a header that
      // lies, not a member to cut at its word.
      Inflate::Options opt;
      opt.maxOutput = qMin(r.uncompressed, qint64(kMemberMax));
      opt.sizeHint = opt.maxOutput;
      const QByteArray in = view(archive, start, r.compressed);
      const Inflate::Status st =
          Inflate::decode(in.constData(), in.size(), opt, &out.bytes, nullptr);
      if (st == Inflate::Status::OutputLimit) {
        if (r.uncompressed < kMemberMax) return mismatch(-1);
        out.status = MemberRead::TooLarge;
        out.bytes.clear();
        return out;
      }
      if (st == Inflate::Status::InputEnded) {
        out.status = MemberRead::Cut;
        out.bytes.clear();
        return out;
      }
      if (st != Inflate::Status::Ok) {
        out.status = MemberRead::Undecodable;
        out.bytes.clear();
        return out;
      }
      if (out.bytes.size() != r.uncompressed) return mismatch(out.bytes.size());
    } else {
      out.status = MemberRead::Unsupported;
      return out;
    }
    out.status = MemberRead::Read;
    return out;
  }
  return out;
}

bool readZipWhole(const QByteArray& archive, WholeMembers* out, QString* error) {
  out->clear();
  const auto fail = [&](const QString& text) {
    setError(error, text);
    out->clear();
    return false;
  };
  qint64 count = 0;
  qint64 pos = 0;
  if (!findEnd(archive, &count, &pos))
    return fail(QStringLiteral("não é um arquivo .zip legível (sem diretório central)"));
  out->reserve(size_t(count));
  qint64 total = 0;
  for (qint64 i = 0; i < count; ++i) {
    Record r;
    if (!nextRecord(archive, &pos, &r)) return fail(QStringLiteral("diretório central corrompido"));
    const QString quoted = QStringLiteral("\u201c%1\u201d").arg(r.name);
    // Bit 0 and bit 6: the data are enciphered and only a password gives them back.
    if (r.flags & 0x41)
      return fail(QStringLiteral("o membro %1 é protegido por senha").arg(quoted));
    // A name in the maker's own code page would be rewritten under another name.
    if (!r.plainName)
      return fail(QStringLiteral("o nome do membro %1 não está em UTF-8").arg(quoted));
    qint64 start = 0;
    const Local local = memberData(archive, r, &start);
    if (local != Local::Ok)
      return fail(QStringLiteral("o membro %1 está %2")
                      .arg(quoted, local == Local::Truncated ? QStringLiteral("cortado")
                                                             : QStringLiteral("corrompido")));
    if (r.uncompressed > kReadTotalMax - total)
      return fail(QStringLiteral("o conteúdo passa de 512 MiB no membro %1").arg(quoted));
    QByteArray bytes;
    if (r.method == 0) {
      if (r.compressed != r.uncompressed)
        return fail(QStringLiteral("o membro %1 não tem o tamanho declarado").arg(quoted));
      bytes = archive.mid(qsizetype(start), qsizetype(r.compressed));
    } else if (r.method == 8) {
      if (r.compressed > 0 || r.uncompressed > 0) {
        // Decoded no further than the declared size: more data is a header that lies.
        Inflate::Options opt;
        opt.maxOutput = r.uncompressed;
        opt.sizeHint = r.uncompressed;
        const QByteArray in = view(archive, start, r.compressed);
        const Inflate::Status st = Inflate::decode(in.constData(), in.size(), opt, &bytes, nullptr);
        if (st != Inflate::Status::Ok || bytes.size() != r.uncompressed)
          return fail(QStringLiteral("o membro %1 não se descomprime por inteiro").arg(quoted));
      }
    } else {
      return fail(QStringLiteral("o membro %1 usa um método de compressão que o programa não lê")
                      .arg(quoted));
    }
    if (ZipStore::crc32(bytes) != r.crc)
      return fail(QStringLiteral("o membro %1 não confere com o seu CRC").arg(quoted));
    total += bytes.size();
    out->push_back(WholeMember{r.name, std::move(bytes), r.stamp});
  }
  return true;
}

}  // namespace OdsWriter
