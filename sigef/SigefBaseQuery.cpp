// The SIGEF parcels around a point: the state copy, then a young area cache, then the WFS.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <cmath>

#include "base/AtomicFile.h"
#include "base/CrashLog.h"
#include "base/LinkRule.h"
#include "sigef/BasesRede.h"
#include "sigef/SigefBaseInterno.h"
#include "sigef/SigefStateBase.h"
#include "sigef/TempoBases.h"

namespace SigefBase {
namespace {

// The byte cap of one WFS answer, given to the request and again to the error check when the reply
// ends. The line below caps the whole cache folder instead, and aparaCache enforces it.
constexpr qint64 kLimite = 256LL * 1024 * 1024;
constexpr qint64 kLimiteCache = 256LL * 1024 * 1024;
constexpr int kDiasCache = 30;
const QByteArray kUserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36");

// Holds the refresh flag set by setForceRefresh. It keeps its value until set again, and
// fetchTheme reads it once per call.
bool& forcar() {
  static bool f = false;
  return f;
}

// Fixed notation keeps exponents out of the filter text: 0.00001 becomes "0.00001000", not
// "1e-05". Eight decimals of a degree of latitude are about a millimetre.
QString fixo8(double v) {
  return QString::number(v, 'f', 8);
}

// Counts before the distance filter, the note of a cut answer, the distance filter.
Result filtrar(Result r, const QPointF& center, double radius) {
  // A failed result passes untouched, so its error text reaches the callback.
  if (!r.ok) return r;
  r.boxCount = int(r.parcels.size());
  r.parcels = filterNearby(r.parcels, center, radius);
  // The note compares returned with totalMatched, not the size of the list, so dropping distant
  // parcels above does not change it.
  const QString nota = interno::notaDoLimite(r);
  if (!nota.isEmpty())
    r.source = r.source.isEmpty() ? nota : r.source + QStringLiteral("; ") + nota;
  return r;
}

// The zero timer hands the result over from the event loop, so the callback never runs inside the
// caller. With a manager as context, destroying it first drops the delivery; without one the
// application object stands in.
void entregar(QNetworkAccessManager* net, Result r, std::function<void(Result)> callback) {
  QObject* context = net ? static_cast<QObject*>(net) : QCoreApplication::instance();
  QTimer::singleShot(0, context, [r = std::move(r), callback = std::move(callback)]() mutable {
    callback(std::move(r));
  });
}

// One request's data, shared by the asynchronous steps that outlive fetchTheme. The cache path is
// fixed at the start, so the fallback read, the write and the trimming all use the same file.
struct Consulta {
  QString path;
  QString folder;
  QPointF center;
  double radius = 0;
  QString url;
  std::function<void(Result)> callback;
};

// The answer of the WFS (or its failure) with the area cache, worked out off the GUI thread
// when it is large; `gravou` says the cache file was written.
struct Resposta {
  Result result;
  bool gravou = false;
};

// A good answer is saved and then filtered; a failed one falls back to the saved area whatever its
// age, with the error added to the source. Failing to save does not spoil the answer, it only
// leaves gravou false.
Resposta tratar(Result answer, const Consulta& q) {
  Resposta out;
  if (answer.ok) {
    if (LinkRule::makeFolder(q.folder)) {
      // QSaveFile replaces the target only at commit, so a write that breaks off leaves the former
      // copy in place for a later fallback.
      QSaveFile f(q.path);
      const QByteArray bytes = interno::areaCacheBytes(answer);
      if (!bytes.isEmpty() && AtomicFile::open(f, QIODevice::WriteOnly) &&
          AtomicFile::write(f, bytes))
        out.gravou = AtomicFile::commit(f);
      else
        f.cancelWriting();
    }
    // Filtering comes after the save: the file keeps the whole box, and each reader applies its
    // own center and radius to it.
    out.result = filtrar(std::move(answer), q.center, q.radius);
    return out;
  }
  if (QFileInfo::exists(q.path)) {
    Result cached = interno::readCachedArea(q.path);
    if (cached.ok) {
      cached.source +=
          QStringLiteral(" (o INCRA não respondeu: ") + answer.error + QLatin1Char(')');
      out.result = filtrar(std::move(cached), q.center, q.radius);
      return out;
    }
  }
  CrashLog::log(QStringLiteral("SIGEF — GeoNode do INCRA: ") + answer.error +
                QStringLiteral(" — ") + q.url);
  out.result = std::move(answer);
  return out;
}

void responder(QNetworkAccessManager* net, Result answer, qint64 tamanho,
               std::shared_ptr<Consulta> q) {
  // After a failure the work is parsing the saved copy, so its size, not the answer's, weighs in
  // the choice of where to run. A missing file counts as 0.
  const qint64 cache = QFileInfo(q->path).size();
  BasesRede::depois<Resposta>(
      net, std::max(tamanho, answer.ok ? tamanho : cache),
      [answer = std::move(answer), q]() mutable { return tratar(std::move(answer), *q); },
      [q](Resposta r) {
        // Trimming runs only after a new file was written, so a failed request never costs the
        // older copies that serve as fallback.
        if (r.gravou) interno::aparaCache(q->folder, q->path, kLimiteCache, kDiasCache);
        q->callback(std::move(r.result));
      });
}

void pedirAoGeoNode(QNetworkAccessManager* net, std::shared_ptr<Consulta> q) {
  QString refused;
  QNetworkReply* reply =
      BasesRede::get(net, {QUrl(q->url), kUserAgent, TempoBases::ms(30000), kLimite}, &refused);
  if (!reply) {
    Result failed;
    failed.error = refused;
    // Never answered before fetchTheme returns.
    QTimer::singleShot(0, net, [net, failed, q] { responder(net, failed, 0, q); });
    return;
  }
  QObject::connect(reply, &QNetworkReply::finished, reply, [net, reply, q] {
    // Deletion waits for the event loop, so the reply can still be read below and every return
    // path frees it.
    reply->deleteLater();
    const QString error = BasesRede::erroDe(reply, kLimite, true);
    if (!error.isEmpty()) {
      Result failed;
      failed.error = error;
      return responder(net, std::move(failed), 0, q);
    }
    const QByteArray body = reply->readAll();
    // Parsing is one step and saving with filtering another; the byte count travels along so that
    // responder can weigh the second step by the same size.
    BasesRede::depois<Result>(
        net, body.size(), [body] { return parseGeoJson(body); },
        [net, q, size = body.size()](Result r) { responder(net, std::move(r), size, q); });
  });
}

}  // namespace

namespace interno {

Retangulo retanguloDaConsulta(const QPointF& center, double radius) {
  const double lon = center.x(), lat = center.y();
  const double mLon = std::max(std::cos(lat * M_PI / 180.0) * 111320.0, 1.0);
  const double dLon = radius / mLon, dLat = radius / 111320.0;
  return {lon - dLon, lat - dLat, lon + dLon, lat + dLat};
}

QByteArray areaCacheBytes(const Result& result) {
  QJsonArray features;
  for (const Parcel& p : result.parcels) {
    QJsonArray ring;
    for (const QPointF& q : p.ring) ring.append(QJsonArray{q.x(), q.y()});
    // A polygon's coordinates are a list of rings. The explicit QJsonValue makes the ring one
    // element of the outer array instead of letting the braces copy it.
    QJsonObject geometry{{QStringLiteral("type"), QStringLiteral("Polygon")},
                         {QStringLiteral("coordinates"), QJsonArray{QJsonValue(ring)}}};
    features.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("Feature")},
                                {QStringLiteral("id"), p.featureId},
                                {QStringLiteral("geometry"), geometry},
                                {QStringLiteral("properties"), parcelProperties(p)}});
  }
  QJsonObject o{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                {QStringLiteral("features"), features}};
  // A cut answer says so again when read back.
  if (result.totalMatched > result.returned && result.returned >= 0)
    o.insert(QStringLiteral("numberMatched"), result.totalMatched);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

Result readCachedArea(const QString& path) {
  Result r;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    r.error = QStringLiteral("cópia local ilegível");
    return r;
  }
  // The file goes through the same parser as a WFS answer. The source is then replaced by the
  // file's date, so the user sees how old the data is.
  r = SigefBase::parseGeoJson(f.readAll());
  if (r.ok)
    r.source = QStringLiteral("base salva em ") +
               QFileInfo(path).lastModified().toString(QStringLiteral("dd/MM/yyyy"));
  return r;
}

// Files older than the cutoff go first, whatever the total; then the oldest go until the rest
// fits. With a limit of 256, a new file of 10 and others of 100, 90 and 80, the total is 280:
// removing the 100 leaves 180 and the loop stops.
void aparaCache(const QString& folder, const QString& novo, qint64 limite, int dias) {
  const QDateTime corte = TempoBases::agora().addDays(-dias);
  const QString keep = QFileInfo(novo).absoluteFilePath();
  QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.geojson")}, QDir::Files,
                                                   QDir::Time | QDir::Reversed);
  qint64 total = 0;
  QFileInfoList kept;
  for (const QFileInfo& fi : files) {
    // The file just written counts towards the total but is never a candidate, even when it
    // exceeds the limit alone.
    if (fi.absoluteFilePath() == keep) {
      total += fi.size();
      continue;
    }
    if (fi.lastModified() < corte) {
      QFile::remove(fi.absoluteFilePath());
      continue;
    }
    kept << fi;
    total += fi.size();
  }
  for (const QFileInfo& fi : kept) {  // oldest first
    if (total <= limite) break;
    // The total drops only if the removal worked; otherwise the loop goes on to the next oldest
    // file.
    if (QFile::remove(fi.absoluteFilePath())) total -= fi.size();
  }
}

QString notaDoLimite(const Result& r) {
  // A negative returned means there is no count to compare. With 5000 returned of 7200 matched the
  // note appears; with equal numbers it does not.
  if (!r.ok || r.returned < 0 || r.totalMatched <= r.returned) return QString();
  return QStringLiteral("só %1 de %2 parcelas da área vieram do INCRA (limite por consulta)")
      .arg(r.returned)
      .arg(r.totalMatched);
}

}  // namespace interno

void setForceRefresh(bool force) {
  forcar() = force;
}

QString cachePath(const QString& key) {
  QString safe = key;
  for (QChar& c : safe) {
    // Only ASCII letters, digits and the underscore survive, so a key cannot bring in a path
    // separator. A minus sign also becomes an underscore: "_-47900" ends as "__47900", still
    // distinct from "_47900".
    const char16_t u = c.unicode();
    const bool ok =
        (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
    if (!ok) c = QLatin1Char('_');
  }
  return cacheDirectory() + QLatin1Char('/') + safe + QStringLiteral(".geojson");
}

QString areaCachePath(const QString& theme, const QPointF& center, double radius) {
  const interno::Retangulo r = interno::retanguloDaConsulta(center, radius);
  // Box edges are rounded to thousandths of a degree, about 111 m of latitude: -47.9004 gives
  // -47900. Requests whose four edges round alike share one file.
  const auto mil = [](double v) { return QString::number(std::llround(v * 1000.0)); };
  return cachePath(QStringLiteral("%1_%2_%3_%4_%5")
                       .arg(theme, mil(r.minLon), mil(r.minLat), mil(r.maxLon), mil(r.maxLat)));
}

// Three kinds of answer: a clause to add, an empty string when the theme needs none, and "-" when
// the theme is not served. Callers must test for "-" before using the text as a filter.
QString naturezaFilter(const QString& theme) {
  const QString t = theme.toLower();
  if (t.startsWith(QLatin1String("certificada_sigef_particular")))
    return QStringLiteral("natureza='Particular'");
  if (t.startsWith(QLatin1String("certificada_sigef_publico")))
    return QStringLiteral("natureza<>'Particular'");
  if (t.startsWith(QLatin1String("sigef"))) return QString();
  return QStringLiteral("-");
}

QString buildGeoNodeRequestUrl(const QString& theme, double minLon, double minLat, double maxLon,
                               double maxLat) {
  QString filter = QStringLiteral("BBOX(geometry,%1,%2,%3,%4,'EPSG:4674')")
                       .arg(fixo8(minLon), fixo8(minLat), fixo8(maxLon), fixo8(maxLat));
  const QString natureza = naturezaFilter(theme);
  if (!natureza.isEmpty() && natureza != QLatin1String("-"))
    filter += QStringLiteral(" AND ") + natureza;
  const std::pair<const char*, QString> items[] = {
      {"service", QStringLiteral("WFS")},
      {"version", QStringLiteral("2.0.0")},
      {"request", QStringLiteral("GetFeature")},
      {"typeNames", kGeoNodeLayer},
      {"outputFormat", QStringLiteral("application/json")},
      {"srsName", QStringLiteral("EPSG:4674")},
      {"count", QStringLiteral("5000")},
      {"cql_filter", filter},
  };
  QByteArray q;
  for (const auto& [key, value] : items) {
    if (!q.isEmpty()) q += '&';
    // The filter holds quotes, commas, spaces and equals signs, so each value is encoded whole; a
    // raw separator would break the query string.
    q += QByteArray(key) + '=' + QUrl::toPercentEncoding(value);
  }
  return kGeoNodeOws() + QLatin1Char('?') + QString::fromLatin1(q);
}

std::vector<Parcel> filterNearby(const std::vector<Parcel>& parcels, const QPointF& center,
                                 double radius) {
  std::vector<Parcel> out;
  const double cx = center.x(), cy = center.y();
  const double c = std::cos(cy * M_PI / 180.0);
  // A parcel stays if at least one vertex lies within the radius, and the break keeps it from
  // being added twice. A vertex 0.005 degrees due north is 556.6 m away: inside 600, outside 500.
  // An empty ring never qualifies.
  for (const Parcel& p : parcels) {
    for (const QPointF& v : p.ring)
      if (std::hypot((v.y() - cy) * 111320.0, c * 111320.0 * (v.x() - cx)) <= radius) {
        out.push_back(p);
        break;
      }
  }
  return out;
}

QJsonObject parcelProperties(const Parcel& p) {
  QJsonObject o{{QStringLiteral("parcela_codigo"), p.parcelaCodigo},
                {QStringLiteral("rt"), p.rt},
                {QStringLiteral("situacao_informada"), p.situacaoInformada},
                {QStringLiteral("codigo_imovel"), p.codigoImovel},
                {QStringLiteral("data_submissao"), p.dataSubmissao},
                {QStringLiteral("data_aprovacao"), p.dataAprovacao},
                {QStringLiteral("status"), p.status},
                {QStringLiteral("nome_area"), p.nomeArea},
                {QStringLiteral("registro_matricula"), p.registroMatricula},
                {QStringLiteral("data_registro"), p.dataRegistro},
                {QStringLiteral("municipio_id"), p.municipio},
                {QStringLiteral("natureza"), p.natureza},
                {QStringLiteral("registro_cns"), p.registroCns},
                {QStringLiteral("transcricao"), p.transcricao}};
  // An area of zero or less is left out rather than written as a measured value.
  if (p.areaHectares > 0) o.insert(QStringLiteral("area_hectares"), p.areaHectares);
  return o;
}

void fetchTheme(QNetworkAccessManager* net, const QString& theme, const QPointF& center,
                double radius, std::function<void(Result)> callback) {
  const QString natureza = naturezaFilter(theme);
  if (natureza == QLatin1String("-") || !net) {
    Result r;
    r.error =
        net ? QStringLiteral("não está no GeoNode do INCRA (o Acervo Fundiário foi desativado)")
            : QStringLiteral("sem rede");
    return entregar(net, std::move(r), std::move(callback));
  }
  // Read once here, so a later change of the flag cannot split one request between two behaviours.
  const bool force = forcar();
  const interno::Retangulo box = interno::retanguloDaConsulta(center, radius);
  auto q = std::make_shared<Consulta>();
  q->path = areaCachePath(theme, center, radius);
  q->folder = cacheDirectory();
  q->center = center;
  q->radius = radius;
  q->url = buildGeoNodeRequestUrl(theme, box.minLon, box.minLat, box.maxLon, box.maxLat);
  q->callback = std::move(callback);

  // The area cache, then the WFS.
  const auto semCopia = [net, q, force] {
    const QFileInfo fi(q->path);
    if (fi.exists() && fi.size() > 0 && !force) {
      // The age counts calendar days, not hours: a file saved on the 1st serves through the 7th,
      // when the age is 6.
      const qint64 age = fi.lastModified().date().daysTo(TempoBases::agora().date());
      if (age < 7) {
        Result r = interno::readCachedArea(q->path);
        if (r.ok) return entregar(net, filtrar(std::move(r), q->center, q->radius), q->callback);
        // An unreadable copy is removed before the request, so tratar does not try it again if the
        // WFS fails.
        QFile::remove(q->path);
      }
    }
    pedirAoGeoNode(net, q);
  };

  // The state is what follows the last underscore: "sigef_mt" gives "MT". Without an underscore
  // the whole theme is taken. A code of 0 skips the state copy.
  const QString uf = theme.mid(theme.lastIndexOf(QLatin1Char('_')) + 1).toUpper();
  if (SigefStateBase::ibgeCode(uf) == 0) return semCopia();
  // Noted before ensure is called, so the choice below rests on what existed beforehand. A forced
  // refresh bypasses even an existing copy.
  const bool available = SigefStateBase::info(uf).exists;
  SigefStateBase::ensure(net, uf, force);
  if (!available || force) return semCopia();
  const QString path = SigefStateBase::filePath(uf);
  // QRectF takes a width and a height, not the opposite corner, hence the subtractions.
  const QRectF rect(box.minLon, box.minLat, box.maxLon - box.minLon, box.maxLat - box.minLat);
  BasesRede::depois<Result>(
      net, QFileInfo(path).size(),
      [path, rect, natureza] { return SigefStateBase::queryFile(path, rect, natureza); },
      [net, q, uf, semCopia](Result r) {
        // A failed query of the state copy is not reported; the request goes on to the area cache
        // and then the WFS.
        if (!r.ok) return semCopia();
        if (SigefStateBase::isRunning(uf))
          r.source += QStringLiteral("; atualizando em segundo plano");
        r.boxCount = int(r.parcels.size());
        r.parcels = filterNearby(r.parcels, q->center, q->radius);
        entregar(net, std::move(r), q->callback);
      });
}

}  // namespace SigefBase
