/*
 * Turns a longitude/latitude box into one finished sketch picture. The box gives a pixel size,
 * size and box give an address, and that address is both the cache key and the download. Whether
 * the bytes come from disk or from the network, they pass through decodeWithin and then
 * deliverImage, which fits the picture, draws the perimeter and calls back. A failed download
 * starts issueRequest again at half the size, so cache lookup and error handling are the same for
 * each attempt.
 */
#include "imagery/Croqui.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "base/AtomicFile.h"
#include "base/LinkRule.h"
#include "base/MrvdFile.h"
#include "base/NetLimits.h"
#include "imagery/ImageLinks.h"

namespace Croqui {
namespace {

const qint64 kMaxBytes = 32LL * 1024 * 1024;
const qint64 kCacheHigh = 524288000;  // 500 MiB
const qint64 kCacheLow = 419430400;   // 400 MiB
const QString kDefaultArcgis = QStringLiteral("https://services.arcgisonline.com");
const QString kSPOrtofotoLayer = QStringLiteral("ORTOFOTOS_EMPLASA_2010");

// An unknown number cast to MapType becomes EsriImagery, so the code below sees just the three
// known types.
MapType normalised(MapType t) {
  return t == EsriStreets || t == SPOrtofoto ? t : EsriImagery;
}

QString arcgisBase() {
  const QString s = MrvdFile::settings()
                        ->value(QStringLiteral("Imagens/arcgisBase"), kDefaultArcgis)
                        .toString()
                        .trimmed();
  // A setting holding only spaces is empty after trimming and falls back to the default too.
  return s.isEmpty() ? kDefaultArcgis : s;
}

QString serviceUrl(MapType t) {
  switch (t) {
    case EsriStreets:
      return arcgisBase() +
             QStringLiteral("/arcgis/rest/services/World_Street_Map/MapServer/export");
    case SPOrtofoto:
      return urlImagemSP(kSPOrtofotoLayer);
    default:
      return arcgisBase() + QStringLiteral("/arcgis/rest/services/World_Imagery/MapServer/export");
  }
}

QString providerTitle(MapType t) {
  switch (t) {
    case EsriStreets:
      return QStringLiteral("Esri World Street Map");
    case SPOrtofoto:
      return QStringLiteral("Ortofoto EMPLASA 2010 (SP)");
    default:
      return QStringLiteral("Esri World Imagery");
  }
}

int roundHalfAway(double v) {
  return int(std::lround(v));
}

// Hashing gives a file name of fixed length with no characters from the address that a file system
// would refuse. Callers check cacheDir() first, because with an empty folder the path would point
// at the root of the file system.
QString cachePathFor(const QString& key) {
  return cacheDir() + QLatin1Char('/') +
         QString::fromLatin1(
             QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()) +
         QStringLiteral(".img");
}

bool expired(const QFileInfo& f) {
  // Counted in calendar days from the day the file was written, since a cache hit does not touch
  // it: day 90 is still served, day 91 is not.
  return f.lastModified().date().daysTo(QDate::currentDate()) > 90;
}

// Oldest files first until the folder holds at most 400 MiB, once it passed 500 MiB.
void trimCache() {
  QFileInfoList files = QDir(cacheDir()).entryInfoList({QStringLiteral("*.img")}, QDir::Files);
  qint64 total = 0;
  for (const QFileInfo& f : files) total += f.size();
  // The gap between the two limits keeps a full cache from being trimmed again at each new
  // picture.
  if (total <= kCacheHigh) return;
  std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
    return a.lastModified() < b.lastModified();
  });
  for (const QFileInfo& f : files) {
    if (total <= kCacheLow) break;
    // A file that cannot be removed still counts in the total, so the loop goes on to the next
    // oldest one.
    if (QFile::remove(f.absoluteFilePath())) total -= f.size();
  }
}

// Through a temporary file renamed into place, so a full disk or a killed program never
// leaves a cut picture that a later lookup would serve for 90 days.
void writeCache(const QString& key, const QByteArray& body) {
  // Failing to cache is silent: the caller delivers the picture it has already decoded either way.
  if (cacheDir().isEmpty() || !LinkRule::makeFolder(cacheDir())) return;
  QSaveFile f(cachePathFor(key));
  if (!AtomicFile::open(f, QIODevice::WriteOnly)) return;
  if (!AtomicFile::write(f, body) || !AtomicFile::commit(f)) return;
  trimCache();
}

// Decodes only a picture that declares at most four times the size asked on each side: a
// small answer must not unpack into gigabytes. Null when refused or unreadable.
QPixmap decodeWithin(const QByteArray& bytes, int width, int height) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The size comes from the picture's header, before any pixels are unpacked; a format that cannot
  // tell its size is refused. For a request of 2560 x 2560, up to 10240 on each side is accepted.
  // The 4LL makes the product 64-bit, so it cannot overflow.
  const QSize declared = reader.size();
  if (!declared.isValid() || declared.width() > 4LL * width || declared.height() > 4LL * height)
    return QPixmap();
  const QImage image = reader.read();
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

Result failure(const QString& error) {
  Result r;
  r.error = error;
  return r;
}

struct Box {
  double minLon, minLat, maxLon, maxLat;
};

void deliverImage(QPixmap image, const Box& b, const QList<QPointF>& perimeter, MapType type,
                  double groundWidth, bool fromCache, const std::function<void(Result)>& callback) {
  // Fitting has to come before drawing: the perimeter is placed on the assumption that the
  // picture's edges are exactly the box's edges. The orthophoto skips this step.
  if (type != SPOrtofoto) image = ajustarAoBboxEsri(image, b.minLon, b.minLat, b.maxLon, b.maxLat);
  const double spanX = b.maxLon - b.minLon, spanY = b.maxLat - b.minLat;
  // A box without extent would divide by zero below; it and a perimeter of fewer than two points
  // give the picture without a drawing.
  if (spanX > 1e-12 && spanY > 1e-12 && perimeter.size() >= 2) {
    const double w = image.width(), h = image.height();
    QPolygonF poly;
    // Linear from degrees to pixels, with latitude flipped because row 0 is the northern edge. In
    // a box from -47 to -46 drawn 800 pixels wide, longitude -46.75 falls at x = 200.
    for (const QPointF& p : perimeter)
      poly << QPointF((p.x() - b.minLon) / spanX * w, (b.maxLat - p.y()) / spanY * h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 30, 30, 90));
    painter.drawPolygon(poly, Qt::OddEvenFill);
    QPen pen(QColor(255, 0, 0, 220));
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    // The outline grows with the picture: about 11.6 pixels at a width of 2560, and never under 2,
    // which is reached at 440.
    pen.setWidthF(std::max(w / 220.0, 2.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(poly, Qt::OddEvenFill);
  }
  Result r;
  r.image = image;
  // Uses the width really received, so the scale stays right after a retry at half size: 1280 m
  // over 1280 pixels is 1 m, over 640 it is 2 m.
  r.metersPerPixel = image.width() >= 1 ? groundWidth / image.width() : 0;
  r.provider = providerTitle(type);
  r.ok = true;
  r.fromCache = fromCache;
  callback(r);
}

QString requestAddress(MapType type, const Box& b, int width, int height) {
  // Six decimals are about 0.1 m on the ground. As the address is also the cache key, boxes that
  // round to the same text share one cached picture.
  auto n = [](double v) { return QString::number(v, 'f', 6); };
  // CRS:84 takes longitude before latitude; in WMS 1.3.0 EPSG:4326 expects latitude first, and
  // this BBOX order would be wrong for it.
  if (type == SPOrtofoto)
    return QStringLiteral(
               "%1?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=%2&STYLES=&CRS=CRS:84&BBOX=%3,%"
               "4,%5,%6"
               "&WIDTH=%7&HEIGHT=%8&FORMAT=image/jpeg")
        .arg(serviceUrl(type), kSPOrtofotoLayer, n(b.minLon), n(b.minLat), n(b.maxLon), n(b.maxLat))
        .arg(width)
        .arg(height);
  return QStringLiteral("%1?bbox=%2,%3,%4,%5&bboxSR=4326&imageSR=4326&size=%6,%7&format=%8&f=image")
      .arg(serviceUrl(type), n(b.minLon), n(b.minLat), n(b.maxLon), n(b.maxLat))
      .arg(width)
      .arg(height)
      .arg(type == EsriStreets ? QStringLiteral("png24") : QStringLiteral("jpg"));
}

// Every attempt is looked up and stored under its own address: a retry's smaller picture
// must never answer a later full-size request.
void issueRequest(QNetworkAccessManager* net, const Box& b, const QList<QPointF>& perimeter,
                  MapType type, int width, int height, double groundWidth, int retries,
                  std::function<void(Result)> callback) {
  const QString address = requestAddress(type, b, width, height);
  const bool cached = type != SPOrtofoto && !cacheDir().isEmpty();
  if (cached) {
    const QString path = cachePathFor(address);
    const QFileInfo info(path);
    // An expired file is deleted and fetched anew. One that is present but does not decode also
    // falls through to the download, whose result replaces it.
    if (info.exists() && expired(info)) {
      QFile::remove(path);
    } else if (info.exists()) {
      QFile f(path);
      const QPixmap picture =
          f.open(QIODevice::ReadOnly) ? decodeWithin(f.readAll(), width, height) : QPixmap();
      if (!picture.isNull()) {
        // Even a cache hit is delivered from the event loop, so the callback does not run before
        // the caller's own function has gone on.
        QTimer::singleShot(0, net, [picture, b, perimeter, type, groundWidth, callback] {
          deliverImage(picture, b, perimeter, type, groundWidth, true, callback);
        });
        return;
      }
    }
  }
  QNetworkRequest req{QUrl(address)};
  req.setHeader(QNetworkRequest::UserAgentHeader,
                QStringLiteral("Marvendo/1.0 (georreferenciamento rural)"));
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
  req.setTransferTimeout(TempoImagens::ms(15000));
  QNetworkReply* reply = net->get(req);
  NetLimits::limit(reply, kMaxBytes);
  QObject::connect(
      reply, &QNetworkReply::finished, net,
      [net, reply, b, perimeter, type, width, height, groundWidth, retries, callback, address,
       cached] {
        reply->deleteLater();
        // Tested before the general error branch, so an oversized answer gets its own message and
        // is not asked for again.
        if (NetLimits::tooLarge(reply)) {
          callback(failure(NetLimits::tooLargeText(kMaxBytes)));
          return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        if (reply->error() != QNetworkReply::NoError) {
          const bool forbidden = status.isValid() && status.toInt() == 403;
          // A 403 is a refusal that a smaller picture would not change, so it is not retried.
          // Other errors halve both sides while retries remain and both exceed 128: 2560 x 2560
          // goes to 1280 and then 640, after which the error is reported. The ground width is
          // passed on unchanged, because the box is the same.
          if (!forbidden && retries >= 1 && width > 128 && height > 128) {
            issueRequest(net, b, perimeter, type, width / 2, height / 2, groundWidth, retries - 1,
                         callback);
            return;
          }
          if (forbidden) {
            callback(failure(
                QStringLiteral(
                    "O serviço de imagens de satélite recusou o pedido (HTTP %1 %2). Isso costuma "
                    "ser bloqueio/limite temporário do provedor gratuito, não um problema no "
                    "desenho — o restante da importação continua normalmente sem a imagem de "
                    "fundo.")
                    .arg(status.toInt())
                    .arg(reason)));
            return;
          }
          QString text = QStringLiteral("Não foi possível baixar a imagem: ");
          // No status exists when the server was not reached at all; the text then holds just Qt's
          // own error.
          if (status.isValid())
            text += QStringLiteral("HTTP %1 %2 — ").arg(status.toInt()).arg(reason);
          callback(failure(text + reply->errorString()));
          return;
        }
        const QByteArray body = reply->readAll();
        const QPixmap picture = decodeWithin(body, width, height);
        if (picture.isNull()) {
          // A map service can answer with success and still send an error as JSON or XML. A body
          // that starts that way is quoted, cut to 200 bytes, instead of being called a corrupt
          // picture.
          const QString head = QString::fromUtf8(body.left(200)).trimmed();
          if (head.startsWith(QLatin1Char('{')) || head.startsWith(QLatin1Char('<')))
            callback(failure(QStringLiteral("O serviço de mapas recusou o pedido: ") + head));
          else
            callback(failure(QStringLiteral("A imagem recebida veio corrompida — tenta de novo.")));
          return;
        }
        // Stored only after decoding worked, so an error page is not kept in the cache. The raw
        // body is saved, without fitting or perimeter, and each hit draws the perimeter of its own
        // request.
        if (cached) writeCache(address, body);
        deliverImage(picture, b, perimeter, type, groundWidth, false, callback);
      });
}

}  // namespace

QString cacheDir() {
  // No per-user location means no disk cache: a shared temporary folder would let another
  // account plant pictures or read which properties were looked at.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) return QString();
  return base + QStringLiteral("/croqui");
}

// Gives the longer ground side 2560 pixels and the other its share, then shrinks both if that
// would be finer than 0.3 m per pixel. No side goes below 64.
RequestSize computeRequestSizePx(const QRectF& box) {
  const double lat0 = std::min(box.top(), box.bottom()), lat1 = std::max(box.top(), box.bottom());
  const double lon0 = std::min(box.left(), box.right()), lon1 = std::max(box.left(), box.right());
  const double mid = (lat0 + lat1) / 2;
  const double groundH = (lat1 - lat0) * 111320.0;
  // A degree of longitude shrinks with the cosine of the latitude, taken at the middle of the box.
  // The tiny floor keeps the width above zero at the poles.
  const double groundW =
      (lon1 - lon0) * std::max(std::fabs(std::cos(mid * M_PI / 180.0) * 111320.0), 1e-9);
  RequestSize s{2560, 2560, groundW};
  if (groundH > 1e-6) {
    const double r = groundW / groundH;
    // Kept as a double until it is known to fit, since a very narrow box gives a height too large
    // for an int. A box twice as tall as wide has r = 0.5 and h = 5120, so it becomes 1280 x 2560.
    const double h = std::round(2560.0 / std::max(r, 1e-6));
    if (h <= 2560) {
      s.width = 2560;
      s.height = std::max(int(h), 64);
    } else {
      s.width = std::max(roundHalfAway(r * 2560.0), 64);
      s.height = 2560;
    }
  }
  const double perPixel = groundW / s.width;
  // A box 556.6 m on each side would get 0.217 m per pixel at 2560, so both sides shrink to 1855.
  if (perPixel < 0.3) {
    const double k = perPixel / 0.3;
    s.width = std::max(roundHalfAway(s.width * k), 64);
    s.height = std::max(roundHalfAway(s.height * k), 64);
  }
  return s;
}

// Compares the box's aspect in degrees with the picture's in pixels. They differ regularly,
// because the size asked follows metres on the ground: one square degree centred at latitude 60 is
// asked as 1280 x 2560. The centred part that shows the box is cut out and stretched over the same
// pixel size.
QPixmap ajustarAoBboxEsri(const QPixmap& image, double minLon, double minLat, double maxLon,
                          double maxLat) {
  const double spanX = maxLon - minLon, spanY = maxLat - minLat;
  if (image.isNull() || !(spanX > 0) || !(spanY > 0)) return image;
  const double e = spanX / spanY;
  const double W = image.width(), H = image.height();
  const double m = W / H;
  QRectF source;
  // Here the box is wider than the picture, so the server added ground above and below. With 1280
  // x 2560 and a square box, m = 0.5 and e = 1: the middle 1280 rows are kept, from row 640. The
  // next case trims the sides alike, and a difference within 0.1% is left alone.
  if (0.999 * e > m)
    source = QRectF(0, (H - H * m / e) / 2, W, H * m / e);
  else if (m > 1.001 * e)
    source = QRectF((W - W * e / m) / 2, 0, W * e / m, H);
  else
    return image;
  QPixmap out(image.size());
  out.fill(Qt::black);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawPixmap(QRectF(0, 0, W, H), image, source);
  return out;
}

void fetchSatelliteImage(QNetworkAccessManager* net, const QRectF& box,
                         const QList<QPointF>& perimeter, MapType type,
                         std::function<void(Result)> callback) {
  if (!callback) return;
  // Written as "not greater than zero" so that a NaN side is refused along with zero and negative
  // ones.
  if (!net || !(box.width() > 0) || !(box.height() > 0)) {
    callback(failure(QStringLiteral("Área inválida para gerar o croqui.")));
    return;
  }
  const Box b{std::min(box.left(), box.right()), std::min(box.top(), box.bottom()),
              std::max(box.left(), box.right()), std::max(box.top(), box.bottom())};
  const RequestSize s = computeRequestSizePx(box);
  issueRequest(net, b, perimeter, normalised(type), s.width, s.height, s.groundWidthM, 2,
               std::move(callback));
}

}  // namespace Croqui
