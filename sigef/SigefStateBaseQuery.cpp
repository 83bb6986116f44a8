// The parcels of a state base file around a rectangle, and the IBGE codes of the states.
#include <QFile>
#include <QHash>
#include <QtEndian>
#include <cstring>

#include "sigef/SigefStateBaseInterno.h"

namespace SigefStateBase {
namespace interno {
namespace {

float lerFloat(const char* p) {
  const quint32 u = qFromLittleEndian<quint32>(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// The file seen window by window, each window mapped (or read, where the file cannot be
// mapped): a query of a state of hundreds of MB holds a few MB of it at a time.
class Janela {
 public:
  explicit Janela(QFile& file) : file_(file), size_(file.size()) {}
  ~Janela() { solta(); }
  const char* at(qint64 off, qint64 len) {
    if (off < start_ || off + len > start_ + tamanho_) {
      solta();
      start_ = off;
      tamanho_ = std::min(std::max<qint64>(len, kTamanho), size_ - off);
      if (tamanho_ < len) return nullptr;
      mapa_ = file_.map(off, tamanho_);
      if (!mapa_) {
        if (!file_.seek(off)) return nullptr;
        buf_ = file_.read(tamanho_);
        if (buf_.size() < len) return nullptr;
      }
    }
    return (mapa_ ? reinterpret_cast<const char*>(mapa_) : buf_.constData()) + (off - start_);
  }

 private:
  static constexpr qint64 kTamanho = 16 * 1024 * 1024;
  void solta() {
    if (mapa_) file_.unmap(mapa_);
    mapa_ = nullptr;
    buf_.clear();
    tamanho_ = 0;
  }
  QFile& file_;
  const qint64 size_;
  uchar* mapa_ = nullptr;
  QByteArray buf_;
  qint64 start_ = 0, tamanho_ = 0;
};

}  // namespace

// The scan over any reader of the file's bytes: `bytes.at(offset, length)` gives the bytes
// from that offset on, at least `length` of them (the caller checks they lie in the file).
// Only the `count` records the header names are read: bytes after them are an update that
// never finished (its header was not written), and the next update writes over them.
template <class Bytes>
void varrerCom(Bytes& bytes, qint64 size, qint64 count, const QRectF& rect,
               std::map<QString, SigefBase::Parcel>& found) {
  if (size <= 67) return;
  const double x0 = rect.x() - 0.0001, x1 = rect.x() + rect.width() + 0.0001;
  const double y0 = rect.y() - 0.0001, y1 = rect.y() + rect.height() + 0.0001;
  qint64 off = kHeaderSize;
  for (qint64 read = 0; read < count && size - off >= 4; ++read) {
    const char* r = bytes.at(off, 4);
    if (!r) break;
    const qint64 L = qFromLittleEndian<qint32>(r);
    if (L <= 19 || off + 4 + L > size) break;
    const qint64 end = off + 4 + L;
    r = bytes.at(off, 24);
    if (!r) break;
    const double minX = lerFloat(r + 4), minY = lerFloat(r + 8);
    const double maxX = lerFloat(r + 12), maxY = lerFloat(r + 16);
    const qint64 n = qFromLittleEndian<qint32>(r + 20);
    if (!(maxX >= x0 && minX <= x1 && maxY >= y0 && minY <= y1) || n <= 2 ||
        off + 24 + 8 * n > end) {
      off = end;
      continue;
    }
    r = bytes.at(off, 4 + L);
    if (!r) break;
    SigefBase::Parcel p;
    p.ring.resize(std::size_t(n));
    const char* q = r + 24;
    for (qint64 i = 0; i < n; ++i, q += 8)
      p.ring[std::size_t(i)] =
          QPointF(qFromLittleEndian<qint32>(q) / 1e7, qFromLittleEndian<qint32>(q + 4) / 1e7);
    // Positions from the record's start.
    qint64 pos = 24 + 8 * n;
    const qint64 stop = 4 + L;
    QString texts[17];
    if (pos < stop) {
      const int k = uchar(r[pos++]);
      for (int t = 0; t < k; ++t) {
        if (stop - pos < 2) break;
        const qint64 len = qFromLittleEndian<quint16>(r + pos);
        pos += 2;
        const qint64 take = std::min(len, stop - pos);
        if (t < 17) texts[t] = QString::fromUtf8(r + pos, qsizetype(take));
        pos += len;
      }
    }
    const QString& key = texts[0];
    const qsizetype hash = key.indexOf(QLatin1Char('#'));
    p.featureId = hash < 0 ? key : key.left(hash);
    p.parcelaCodigo = texts[1];
    p.name = texts[2];
    p.nomeArea = texts[3];
    p.natureza = texts[4];
    p.status = texts[5];
    p.situacaoInformada = texts[6];
    p.codigoImovel = texts[7];
    p.registroMatricula = texts[8];
    p.registroCns = texts[9];
    p.dataRegistro = texts[10];
    p.transcricao = texts[11];
    p.dataSubmissao = texts[12];
    p.dataAprovacao = texts[13];
    p.rt = texts[14];
    p.municipio = texts[15];
    p.areaHectares = texts[16].toDouble();
    found[key] = std::move(p);
    off = end;
  }
}

void varrer(const char* data, qint64 size, const QRectF& rect,
            std::map<QString, SigefBase::Parcel>& found) {
  struct Memoria {
    const char* data;
    const char* at(qint64 off, qint64) const { return data + off; }
  } bytes{data};
  const qint64 count = size >= kHeaderSize ? qFromLittleEndian<qint32>(data + 28) : 0;
  varrerCom(bytes, size, count, rect, found);
}

}  // namespace interno

SigefBase::Result queryFile(const QString& path, const QRectF& rect, const QString& filter) {
  SigefBase::Result r;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    r.error = QStringLiteral("sem base salva");
    return r;
  }
  QDateTime downloaded, updated;
  qint32 count = 0;
  if (!interno::lerCabecalho(f, nullptr, &downloaded, &updated, &count)) {
    r.error = QStringLiteral("base salva ilegível");
    return r;
  }
  std::map<QString, SigefBase::Parcel> found;
  interno::Janela bytes(f);
  interno::varrerCom(bytes, f.size(), count, rect, found);
  const bool todas = filter.isEmpty();
  const bool particular = filter == QLatin1String("natureza='Particular'");
  const bool publica = filter == QLatin1String("natureza<>'Particular'");
  for (auto& [key, p] : found) {
    const bool isParticular = p.natureza == QLatin1String("Particular");
    if (todas || (particular && isParticular) || (publica && !isParticular))
      r.parcels.push_back(std::move(p));
  }
  const QDateTime when = updated.isValid() ? updated : downloaded;
  r.source = QStringLiteral("base do INCRA salva no computador (atualizada em %1)")
                 .arg(when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy")) : QString());
  r.ok = true;
  return r;
}

SigefBase::Result query(const QString& uf, const QRectF& rect, const QString& filter) {
  return queryFile(filePath(uf), rect, filter);
}

int ibgeCode(const QString& uf) {
  static const QHash<QString, int> kCodigos = {
      {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17},
      {"MA", 21}, {"PI", 22}, {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27},
      {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32}, {"RJ", 33}, {"SP", 35}, {"PR", 41},
      {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
  return kCodigos.value(uf.trimmed().toUpper(), 0);
}

}  // namespace SigefStateBase
