/*
 * Names and finds local GeoTIFF copies of online layers without an index: the folder name holds
 * the key, EPSG code and bounds, and the file name holds the date. pastaDaCopia and nomeDoArquivo
 * write these names and walk() reads them back, so their formats must change together. procurar
 * and jaCobre both search through walk(), which stops when their callback returns false.
 */
#include "raster/CopiaOnline.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <functional>

namespace CopiaOnline {

namespace {
// Host fragments of the institutions' servers.
const char* kDataGeo = "datageo";
struct Institution {
  const char* fragment;
  const char* answer;
};
const Institution kInstitutions[] = {
    {"datageo", "do DataGeo (Governo de SP)"},
    {"ibge.gov.br", "do IBGE"},
    {"incra.gov.br", "do INCRA"},
    {"inpe.br", "do INPE"},
    {"embrapa.br", "da Embrapa"},
};

// Calls `visit` with each stored copy of the key and EPSG code (newest file of each folder).
void walk(const QString& folder, const QString& key, int epsg,
          const std::function<bool(const Copia&)>& visit) {
  if (key.isEmpty()) return;
  const QFileInfoList dirs =
      QDir(folder).entryInfoList({key + QStringLiteral("_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  static const QRegularExpression dateRe(QStringLiteral("(\\d\\d)-(\\d\\d)-(\\d{4})\\)\\.tif$"));
  for (const QFileInfo& d : dirs) {
    const QStringList parts = d.fileName().split(QLatin1Char('_'));
    // Key, EPSG code and four bounds, as pastaDaCopia writes them. The key is hexadecimal, so it
    // adds no underscore of its own.
    if (parts.size() != 6) continue;
    if (parts.at(1).toInt() != epsg) continue;
    const double x0 = parts.at(2).toDouble(), y0 = parts.at(3).toDouble();
    const double x1 = parts.at(4).toDouble(), y1 = parts.at(5).toDouble();
    // QDir::Time sorts the newest first, so first() below is the latest copy.
    const QFileInfoList files =
        QDir(d.absoluteFilePath())
            .entryInfoList({QStringLiteral("*.tif")}, QDir::Files, QDir::Time);
    if (files.isEmpty()) continue;
    const QFileInfo& f = files.first();
    Copia c;
    c.arquivo = f.absoluteFilePath();
    c.area = QRectF(x0, y0, x1 - x0, y1 - y0);
    const auto m = dateRe.match(f.fileName());
    if (m.hasMatch())
      c.data = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // A name without a readable date falls back to the file's modification date.
    if (!c.data.isValid()) c.data = f.lastModified().date();
    if (!visit(c)) return;
  }
}

bool holds(const QRectF& a, const QPointF& p) {
  return p.x() >= a.left() && p.x() <= a.right() && p.y() >= a.top() && p.y() <= a.bottom();
}
}  // namespace

// A year counts only as four digits standing alone: mosaico 2010 is kept, 12010 is not, and atual
// in the name cancels the year.
bool valeGuardar(const QString& endereco, const QString& nome) {
  const QString e = endereco.toLower(), n = nome.toLower();
  if (e.contains(QLatin1String(kDataGeo))) return true;
  if (n.contains(QLatin1String("ortofoto")) || n.contains(QLatin1String("ortoimagem"))) return true;
  static const QRegularExpression year(QStringLiteral("(?<!\\d)(19|20)\\d\\d(?!\\d)"));
  return year.match(n).hasMatch() && !n.contains(QLatin1String("atual"));
}

// Changing this recipe would leave the folders already stored unfound. Case is ignored in the
// address but counts in the name.
QString chave(const QString& endereco, const QString& nome) {
  const QString text = endereco.trimmed().toLower() + QLatin1Char('|') + nome.trimmed();
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

QString nomeServidor(const QString& endereco) {
  const QString host = QUrl(endereco.trimmed()).host(QUrl::FullyDecoded).toLower();
  for (const Institution& i : kInstitutions)
    if (host.contains(QLatin1String(i.fragment))) return QString::fromUtf8(i.answer);
  if (!host.isEmpty()) return QStringLiteral("do servidor ") + host;
  return QStringLiteral("da camada");
}

// Rounds outwards, so the named bounds never fall short of the area: 500.4 to 900.2 becomes 500 to
// 901, and jaCobre then finds that same area covered.
QString pastaDaCopia(const QString& pasta, const QString& key, int epsg, const QRectF& a) {
  auto lo = [](double v) { return QString::number(qint64(std::floor(v))); };
  auto hi = [](double v) { return QString::number(qint64(std::ceil(v))); };
  return QStringLiteral("%1/%2_%3_%4_%5_%6_%7")
      .arg(pasta, key, QString::number(epsg), lo(a.left()), lo(a.top()), hi(a.right()),
           hi(a.bottom()));
}

QString nomeDoArquivo(const QString& nome, const QDate& data) {
  QString n = nome.trimmed();
  static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|]"));
  // A name of nothing but forbidden characters and spaces says nothing: use the fallback.
  static const QRegularExpression onlyBad(QStringLiteral("^[\\\\/:*?\"<>|\\s]*$"));
  if (onlyBad.match(n).hasMatch())
    n = QStringLiteral("Imagem online");
  else
    n.replace(bad, QStringLiteral("-"));
  return QStringLiteral("%1 (cópia de %2).tif").arg(n, data.toString(QStringLiteral("dd-MM-yyyy")));
}

// The longer side decides: 40000 units over 10000 pixels give 4, while 5000 give 0.5, which a
// minPixel of 1 raises to 1.
double pixelParaGuardar(const QRectF& area, int maxPixels, double minPixel) {
  const double p = std::max(area.width(), area.height()) / (maxPixels > 0 ? maxPixels : 1);
  return std::max(p, minPixel);
}

// The latest date wins among the copies that hold the point; without one, arquivo stays empty.
Copia procurar(const QString& pasta, const QString& key, int epsg, const QPointF& ponto) {
  Copia best;
  walk(pasta, key, epsg, [&](const Copia& c) {
    if (holds(c.area, ponto) && (best.arquivo.isEmpty() || c.data > best.data)) best = c;
    return true;
  });
  return best;
}

// One copy must hold both opposite corners; neighbouring copies are not added together.
bool jaCobre(const QString& pasta, const QString& key, int epsg, const QRectF& area) {
  bool found = false;
  walk(pasta, key, epsg, [&](const Copia& c) {
    found = holds(c.area, area.topLeft()) && holds(c.area, area.bottomRight());
    return !found;
  });
  return found;
}

}  // namespace CopiaOnline
