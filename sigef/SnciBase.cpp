// The SNCI base file of a state: its mirrors, its download checked against the manifest's
// digest, and its reading into property records.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QtEndian>
#include <memory>

#include "base/AtomicFile.h"
#include "base/Inflate.h"
#include "base/LinkRule.h"
#include "base/MrvdFile.h"
#include "base/SettingsFile.h"
#include "sigef/BasesRede.h"
#include "sigef/SigefBase.h"
#include "sigef/SnciBase.h"
#include "sigef/SnciBaseInterno.h"
#include "sigef/TempoBases.h"

namespace SnciBase {
namespace {

// The first two limit the downloads and are given both to the request and to its error check; the
// third limits the unpacked payload.
constexpr qint64 kLimiteManifesto = 1024 * 1024;
constexpr qint64 kLimiteArquivo = 256LL * 1024 * 1024;
constexpr qint64 kMaxPayload = 1024LL * 1024 * 1024;

QString baixarFalhou(const QString& error) {
  return QStringLiteral("não deu para baixar a base SNCI: ") + error;
}

// One download attempt: the mirrors left to try, and the state's entry of the manifest of
// the mirror that answered.
struct Tentativa {
  // Turns null when the manager is destroyed, so it is tested before each request.
  QPointer<QNetworkAccessManager> net;
  QString uf;
  QString base;
  QString arquivo;
  // Kept in lower case, as toHex writes the digest it is compared with.
  QString sha256;
  QStringList mirrors;
  std::function<void(bool, const QString&)> callback;
};

// Two flags, so that a corrupted download and a failed write get different messages; ok stays
// false when confere is false.
struct Gravacao {
  bool ok = false;
  bool confere = false;
};

// Checks the digest and only then writes. The first function does the work and returns a Gravacao,
// the second reports it to the callback; both hold t, which keeps the attempt alive until then.
void baixouArquivo(std::shared_ptr<Tentativa> t, QByteArray bytes) {
  const QString destino = arquivo(t->uf);
  BasesRede::depois<Gravacao>(
      t->net, bytes.size(),
      [t, bytes, destino] {
        Gravacao g;
        const QByteArray digest =
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        g.confere = QString::fromLatin1(digest) == t->sha256;
        if (!g.confere) return g;
        if (!LinkRule::makeFolder(QFileInfo(destino).absolutePath())) return g;
        // QSaveFile leaves the destination as it was until the commit, so a write that fails
        // leaves no partial file for existe to find.
        QSaveFile f(destino);
        g.ok = AtomicFile::open(f, QIODevice::WriteOnly) && AtomicFile::write(f, bytes) &&
               AtomicFile::commit(f);
        return g;
      },
      [t](Gravacao g) {
        if (!g.confere)
          return t->callback(false, QStringLiteral("a base SNCI baixada veio corrompida (confira "
                                                   "a internet e tente de novo)"));
        if (!g.ok)
          return t->callback(false,
                             QStringLiteral("não deu para gravar a base SNCI na pasta das bases"));
        t->callback(true, QString());
      });
}

// The file from the mirror whose manifest named it; a failure here ends the attempt.
void baixarArquivo(std::shared_ptr<Tentativa> t) {
  if (!t->net) return t->callback(false, QStringLiteral("sem rede"));
  QString refused;
  QNetworkReply* reply = BasesRede::get(
      t->net, {QUrl(t->base + t->arquivo), QByteArray(), TempoBases::ms(120000), kLimiteArquivo},
      &refused);
  if (!reply) return t->callback(false, baixarFalhou(refused));
  QObject::connect(reply, &QNetworkReply::finished, reply, [t, reply] {
    // The deletion waits for the event loop, so the reply can still be read in this function.
    reply->deleteLater();
    const QString error = BasesRede::erroDe(reply, kLimiteArquivo, true);
    if (!error.isEmpty()) return t->callback(false, baixarFalhou(error));
    baixouArquivo(t, reply->readAll());
  });
}

// The manifest names the file and its digest; without a valid digest and a plain file name
// nothing is fetched (the digest is the only check the downloaded bytes get).
void leuManifesto(std::shared_ptr<Tentativa> t, const QByteArray& body) {
  // Broken JSON, a missing "estados" and a missing state all end in an empty object, and so in the
  // same message.
  const QJsonObject entry = QJsonDocument::fromJson(body)
                                .object()
                                .value(QLatin1String("estados"))
                                .toObject()
                                .value(t->uf)
                                .toObject();
  if (entry.isEmpty())
    return t->callback(false, QStringLiteral("não há base SNCI de %1 no servidor").arg(t->uf));
  static const QRegularExpression kHex(QStringLiteral("\\A[0-9A-Fa-f]{64}\\z"));
  // No slash is allowed, so the name stays inside the mirror's folder: "snci_sp.mvsn" passes,
  // "../snci_sp.mvsn" does not.
  static const QRegularExpression kNome(QStringLiteral("\\A[A-Za-z0-9._-]*\\.mvsn\\z"));
  const QString sha = entry.value(QLatin1String("sha256")).toString().trimmed();
  if (!kHex.match(sha).hasMatch())
    return t->callback(
        false,
        QStringLiteral("a base SNCI de %1 no servidor não traz o resumo SHA-256; nada foi baixado")
            .arg(t->uf));
  const QString nome = entry.value(QLatin1String("arquivo")).toString();
  if (!kNome.match(nome).hasMatch())
    return t->callback(
        false,
        QStringLiteral(
            "a base SNCI de %1 no servidor tem um nome de arquivo inválido; nada foi baixado")
            .arg(t->uf));
  t->sha256 = sha.toLower();
  t->arquivo = nome;
  baixarArquivo(t);
}

// Each mirror's manifest in turn: only a manifest that cannot be fetched passes the turn on.
void proximoManifesto(std::shared_ptr<Tentativa> t, const QString& ultimoErro) {
  // takeFirst shortens the list on each turn, so the chain of calls ends here, with the error of
  // the last mirror tried.
  if (t->mirrors.isEmpty()) return t->callback(false, baixarFalhou(ultimoErro));
  if (!t->net) return t->callback(false, QStringLiteral("sem rede"));
  t->base = t->mirrors.takeFirst();
  QString refused;
  QNetworkReply* reply = BasesRede::get(t->net,
                                        {QUrl(t->base + QStringLiteral("manifesto.json")),
                                         QByteArray(), TempoBases::ms(20000), kLimiteManifesto},
                                        &refused);
  if (!reply) return proximoManifesto(t, refused);
  QObject::connect(reply, &QNetworkReply::finished, reply, [t, reply] {
    reply->deleteLater();
    const QString error = BasesRede::erroDe(reply, kLimiteManifesto, true);
    if (!error.isEmpty()) return proximoManifesto(t, error);
    leuManifesto(t, reply->readAll());
  });
}

// Tells whether n bytes from at lie within size. Comparing with size - at avoids a sum that could
// overflow: with size 100 and at 96, n = 4 fits and n = 5 does not.
bool cabe(qint64 at, qint64 n, qint64 size) {
  return n >= 0 && at <= size && n <= size - at;
}

}  // namespace

namespace interno {

// Unpacks a big-endian 32-bit length followed by a zlib stream. The output must have exactly the
// announced length. Failure gives an empty array, which lerBytes rejects as too short.
QByteArray descomprimir(const QByteArray& file) {
  if (file.size() < 6) return {};
  const qint64 announced = qFromBigEndian<quint32>(file.constData());
  if (announced > kMaxPayload) return {};
  const auto* z = reinterpret_cast<const uchar*>(file.constData()) + 4;
  // The zlib header needs method 8, a window code up to 7, no preset dictionary, and its two bytes
  // read as one number divisible by 31. For 78 9C that number is 30876 = 31 x 996.
  const bool header = (z[0] & 0x0f) == 8 && (z[0] >> 4) <= 7 && (z[1] & 0x20) == 0 &&
                      ((int(z[0]) << 8) | z[1]) % 31 == 0;
  if (!header) return {};
  QByteArray out;
  // The announced size is not proven yet, so at most 64 MiB are reserved at first; append grows
  // the array if more comes.
  out.reserve(qsizetype(std::min<qint64>(announced, 64LL * 1024 * 1024)));
  bool passou = false;
  const Inflate::Sink sink = [&](const char* data, qint64 n) {
    // Refuses a piece that would take out past the announced size; passou then makes the result
    // fail whatever status decode returns.
    if (qint64(out.size()) + n > announced) {
      passou = true;
      return false;
    }
    out.append(data, qsizetype(n));
    return true;
  };
  Inflate::Options opt;
  opt.maxOutput = announced;
  const Inflate::Status s =
      Inflate::decode(file.constData() + 6, file.size() - 6, opt, nullptr, &sink);
  if (s != Inflate::Status::Ok || passou || qint64(out.size()) != announced) return {};
  return out;
}

// "1234.5" becomes "1.234,5000"; text that does not parse as a number is returned as it is.
QString areaBr(const QString& text) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok) return text;
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 4);
}

}  // namespace interno

QString pasta() {
  return SigefBase::cacheDirectory();
}

// The case of uf and blanks around it do not matter: " SP " gives snci_sp.mvsn. The folder is the
// one SigefBase uses.
QString arquivo(const QString& uf) {
  return pasta() + QStringLiteral("/snci_") + uf.trimmed().toLower() + QStringLiteral(".mvsn");
}

bool existe(const QString& uf) {
  return QFile::exists(arquivo(uf));
}

// The environment variable wins over the setting, and the setting over the built-in mirrors.
// Several addresses are separated by semicolons and are tried in the order of the list.
QStringList urlsBase() {
  QString enderecos = qEnvironmentVariable("MARVENDO_SNCI_URL");
  if (enderecos.isEmpty())
    enderecos = SettingsFile::Settings(SettingsFile::Settings::Own)
                    .value(QStringLiteral("Bases/snciUrl"))
                    .toString();
  QStringList list =
      enderecos.isEmpty()
          ? QStringList{QStringLiteral("https://bases.marvendo.com.br/snci/"),
                        QStringLiteral("https://marvendo-bases.s3.sa-east-1.amazonaws.com/snci/")}
          : enderecos.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  // File names are appended directly, so each address must end in a slash.
  for (QString& u : list)
    if (!u.endsWith(QLatin1Char('/'))) u += QLatin1Char('/');
  return list;
}

QString urlBase() {
  const QStringList list = urlsBase();
  return list.isEmpty() ? QString() : list.first();
}

// Makes sure the state's file is on the computer and downloads it only if absent. The callback may
// run before this function returns, for example when the file exists or no mirror is configured.
void garantir(QNetworkAccessManager* net, const QString& ufIn,
              std::function<void(bool, const QString&)> callback) {
  const QString uf = ufIn.trimmed().toUpper();
  if (existe(uf)) return callback(true, QString());
  if (!net) return callback(false, QStringLiteral("sem rede"));
  const QStringList mirrors = urlsBase();
  if (mirrors.isEmpty())
    return callback(false, QStringLiteral("nenhum endereço de base SNCI configurado"));
  auto t = std::make_shared<Tentativa>();
  t->net = net;
  t->uf = uf;
  t->mirrors = mirrors;
  t->callback = std::move(callback);
  proximoManifesto(t, QString());
}

// Reads the records that meet rect. count gets the number in the header, not the number returned,
// and stays untouched when the file is rejected. A record cut short ends the reading without an
// error, and the matching records before it are returned.
std::vector<Imovel> lerBytes(const QByteArray& bytes, const QRectF& rect, QString* error,
                             int* count) {
  std::vector<Imovel> out;
  const QByteArray data = interno::descomprimir(bytes);
  // The header takes 12 bytes: the mark, a 16-bit version at 4 and the record count at 8.
  if (data.size() < 12 || !data.startsWith("MVSN")) {
    if (error) *error = QStringLiteral("arquivo da base SNCI inválido");
    return out;
  }
  const char* d = data.constData();
  const qint64 size = data.size();
  if (qFromLittleEndian<qint16>(d + 4) != 1) {
    if (error) *error = QStringLiteral("versão da base SNCI desconhecida — atualize o Marvendo");
    return out;
  }
  const qint32 n = qFromLittleEndian<qint32>(d + 8);
  if (count) *count = n;
  const double qx0 = rect.x(), qy0 = rect.y();
  const double qx1 = rect.x() + rect.width(), qy1 = rect.y() + rect.height();
  qint64 at = 12;
  for (qint32 i = 0; i < n; ++i) {
    if (!cabe(at, 16, size)) break;
    // Coordinates are stored as integers in units of 1e-7: -475000000 is -47.5.
    const double w = qFromLittleEndian<qint32>(d + at) / 1e7;
    const double s = qFromLittleEndian<qint32>(d + at + 4) / 1e7;
    const double e = qFromLittleEndian<qint32>(d + at + 8) / 1e7;
    const double nn = qFromLittleEndian<qint32>(d + at + 12) / 1e7;
    at += 16;
    // A shared edge is no overlap: for a box from 0 to 10, a query from 8 to 12 shares 2, but one
    // from 10 to 12 shares 0. The centre test below lets in boxes without width or height, whose
    // overlap is never positive.
    const bool overlap =
        std::min(e, qx1) - std::max(w, qx0) > 0 && std::min(nn, qy1) - std::max(s, qy0) > 0;
    const double cx = (w + e) / 2, cy = (s + nn) / 2;
    const bool match = overlap || (cx >= qx0 && cx <= qx1 && cy >= qy0 && cy <= qy1);
    QString texts[8];
    bool cortado = false;
    // Records carry no total length, so the texts and rings of an unwanted one must be stepped
    // over as well to find the next.
    for (QString& t : texts) {
      if (!cabe(at, 2, size)) {
        cortado = true;
        break;
      }
      const qint64 len = qFromLittleEndian<quint16>(d + at);
      at += 2;
      if (!cabe(at, len, size)) {
        cortado = true;
        break;
      }
      if (match) t = QString::fromUtf8(d + at, qsizetype(len));
      at += len;
    }
    if (cortado || !cabe(at, 2, size)) break;
    const int rings = qFromLittleEndian<quint16>(d + at);
    at += 2;
    Imovel im;
    for (int r = 0; r < rings && !cortado; ++r) {
      if (!cabe(at, 4, size)) {
        cortado = true;
        break;
      }
      const qint64 m = qFromLittleEndian<quint32>(d + at);
      at += 4;
      // m holds a 32-bit value in 64 bits, so m * 8 cannot overflow. The check comes before the
      // ring is allocated, so a ring never asks for more points than the data left can hold.
      if (!cabe(at, m * 8, size)) {
        cortado = true;
        break;
      }
      if (match) {
        std::vector<QPointF> ring(static_cast<std::size_t>(m));
        for (qint64 k = 0; k < m; ++k)
          ring[std::size_t(k)] = QPointF(qFromLittleEndian<qint32>(d + at + 8 * k) / 1e7,
                                         qFromLittleEndian<qint32>(d + at + 8 * k + 4) / 1e7);
        im.aneis.push_back(std::move(ring));
      }
      at += m * 8;
    }
    if (cortado) break;
    if (!match) continue;
    im.nomeArea = texts[0];
    im.codigoImovel = texts[1];
    im.numeroCertificacao = texts[2];
    im.dataCertificacao = texts[3];
    im.areaHa = texts[4];
    im.profissional = texts[5];
    im.processo = texts[6];
    im.sr = texts[7];
    // y is the latitude, so the rectangle's top() is the southern limit.
    im.limites = QRectF(w, s, e - w, nn - s);
    out.push_back(std::move(im));
  }
  return out;
}

// Loads and unpacks the whole file on each call. An empty result can also mean that no property
// lies in rect; error tells the failures apart.
std::vector<Imovel> consultar(const QString& uf, const QRectF& rect, QString* error) {
  QFile f(arquivo(uf));
  if (!f.open(QIODevice::ReadOnly)) {
    if (error)
      *error =
          QStringLiteral("a base SNCI de %1 não está no computador").arg(uf.trimmed().toUpper());
    return {};
  }
  return lerBytes(f.readAll(), rect, error, nullptr);
}

// "20130415" becomes "15/04/2013". Any other length and eight zeros count as no date and give an
// empty string.
QString dataBr(const QString& date) {
  if (date.size() != 8 || date == QLatin1String("00000000")) return QString();
  return date.mid(6, 2) + QLatin1Char('/') + date.mid(4, 2) + QLatin1Char('/') + date.left(4);
}

// Gives two or three lines: the third is left out when both the INCRA code and the area are
// missing. An area of "12.5" without a code makes it "12,5000 ha", with no separating dot.
QString rotulo(const Imovel& im) {
  QStringList lines;
  lines << (im.nomeArea.isEmpty() ? QStringLiteral("Imóvel SNCI") : im.nomeArea);
  QString second = QStringLiteral("SNCI ") + im.numeroCertificacao;
  const QString data = dataBr(im.dataCertificacao);
  if (!data.isEmpty()) second += QStringLiteral(" · ") + data;
  lines << second;
  QString third;
  if (!im.codigoImovel.isEmpty()) third = QStringLiteral("Cód. INCRA ") + im.codigoImovel;
  if (!im.areaHa.isEmpty()) {
    if (!third.isEmpty()) third += QStringLiteral(" · ");
    third += interno::areaBr(im.areaHa) + QStringLiteral(" ha");
  }
  if (!third.isEmpty()) lines << third;
  return lines.join(QLatin1Char('\n'));
}

QString detalhesHtml(const Imovel& im) {
  QStringList lines;
  // Blank values make no row. The value is escaped, as it may hold characters such as < or &; the
  // labels are literals of this function. Both go into one arg call, so a %2 inside a value is not
  // replaced.
  const auto linha = [&](const QString& label, const QString& value) {
    if (!value.trimmed().isEmpty())
      lines << QStringLiteral("<b>%1:</b> %2").arg(label, value.toHtmlEscaped());
  };
  const QString data = dataBr(im.dataCertificacao);
  linha(QStringLiteral("Nome da área"), im.nomeArea);
  linha(QStringLiteral("Base"), QStringLiteral("SNCI (certificação anterior ao SIGEF)"));
  linha(QStringLiteral("Situação"), QStringLiteral("SNCI ") + data);
  linha(QStringLiteral("Nº da certificação"), im.numeroCertificacao);
  linha(QStringLiteral("Data da certificação"), data);
  linha(QStringLiteral("Código do imóvel"), im.codigoImovel);
  // Tested here because the appended unit would make an empty area look filled in, and linha would
  // then keep the row.
  if (!im.areaHa.isEmpty())
    linha(QStringLiteral("Área certificada"), interno::areaBr(im.areaHa) + QStringLiteral(" ha"));
  linha(QStringLiteral("Profissional"), im.profissional);
  linha(QStringLiteral("Processo"),
        im.processo + (im.sr.isEmpty() ? QString() : QStringLiteral(" · SR ") + im.sr));
  lines
      << QStringLiteral("<span style=\"color:#888;\">Fonte: %1</span>").arg(kFonte.toHtmlEscaped());
  return lines.join(QStringLiteral("<br>"));
}

}  // namespace SnciBase
