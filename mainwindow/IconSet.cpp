/*
 * Turns an icon name and a colour into a QIcon along two routes: names in the table of
 * arquivoDoIcone load a picture per size and have its pixels recoloured, other names are painted
 * in layers on one pixmap. icon() is the way in that picks a module's painter or the built-in
 * drawing and keeps only the built-in results. gIconColors is read during painting and is part of
 * the cache key, so a style change shows at the next request, not in icons already handed out.
 */
#include "mainwindow/IconSet.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPolygonF>

#include "mainwindow/IconColor.h"
#include "mainwindow/IconOutlines.h"

bool gIconColors = true;
std::map<QString, IconPainter> gIconesDePlugin;

// The pictures live in the core library's resources: a static library registers them
// only when asked.
static void initIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace {

// The grey the monochrome style gives a pixel: (11 R + 16 G + 5 B) / 32.
int greyOf(QRgb px) {
  // The weights add up to 32, so the shift by 5 keeps white at 255; pure red gives 2805 >> 5 = 87.
  return (11 * qRed(px) + 16 * qGreen(px) + 5 * qBlue(px)) >> 5;
}

QImage toGrey(const QPixmap& pm) {
  // ARGB32 colours are not multiplied by alpha, so a half-transparent edge pixel is weighed by its
  // true colour.
  QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int g = greyOf(row[x]);
      row[x] = qRgba(g, g, g, qAlpha(row[x]));
    }
  }
  return img;
}

// The pictures' outlines are a neutral dark grey; only those pixels follow a light
// icon colour.
bool isNeutralOutline(QRgb px) {
  const int r = qRed(px), g = qGreen(px), b = qBlue(px);
  const int lo = qMin(r, qMin(g, b)), hi = qMax(r, qMax(g, b));
  // (77, 77, 77) passes; (60, 70, 80) lies in the range too, but its spread of 20 marks it as a
  // tint and it keeps its colour.
  return lo >= 50 && hi <= 104 && hi - lo <= 11;
}

void recolour(QImage& img, const QColor& color, int lightness) {
  const int cr = color.red(), cg = color.green(), cb = color.blue();
  for (int y = 0; y < img.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb px = row[x];
      const int a = qAlpha(px);
      if (a == 0) continue;
      if (!gIconColors) {
        // 3520 is 110 x 32: a grey of 110 or more counts as light and keeps 30 % of its alpha (255
        // becomes 76). With a single colour left, alpha alone tells fills from outlines.
        const bool light = 11 * qRed(px) + 16 * qGreen(px) + 5 * qBlue(px) >= 3520;
        row[x] = qRgba(cr, cg, cb, light ? a * 30 / 100 : a);
      } else if (lightness > 140 && isNeutralOutline(px)) {
        row[x] = qRgba(cr, cg, cb, a);
      }
    }
  }
}

void drawKmlArrow(QImage& img, bool import, const QColor& color, int lightness) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The points below lie in a 32-unit box, so the arrow stays in the lower right corner at each
  // size; a 64-pixel picture scales by 2.
  p.scale(img.width() / 32.0, img.height() / 32.0);
  const QColor outline = lightness <= 140 ? QColor(0x4d, 0x4d, 0x4d) : color;
  p.setPen(QPen(QBrush(outline), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QColor fill = color;
  if (gIconColors) fill = import ? QColor(0x4f, 0x9a, 0x2f) : QColor(0xef, 0x6c, 0x00);
  p.setBrush(fill);
  const QPolygonF down(
      {{25.5, 19.5}, {29.5, 19.5}, {29.5, 25}, {31.5, 25}, {27.5, 31}, {23.5, 25}, {25.5, 25}});
  const QPolygonF up({{25.5, 31},
                      {29.5, 31},
                      {29.5, 25.5},
                      {31.5, 25.5},
                      {27.5, 19.5},
                      {23.5, 25.5},
                      {25.5, 25.5}});
  p.drawPolygon(import ? down : up, Qt::OddEvenFill);
}

}  // namespace

QString arquivoDoIcone(const QString& name) {
  static const QHash<QString, QString> map = {
      {QStringLiteral("retornotabela"), QStringLiteral("simulacao-retorno-sigef")},
      {QStringLiteral("print"), QStringLiteral("imprimir-pdf")},
      {QStringLiteral("kmlimport"), QStringLiteral("kml-kmz")},
      {QStringLiteral("kmlexport"), QStringLiteral("kml-kmz")},
      {QStringLiteral("carbase"), QStringLiteral("consulta-sicar")},
      {QStringLiteral("acabamento"), QStringLiteral("acabamento-mapa")},
      {QStringLiteral("dwgdxf"), QStringLiteral("dwg-dxf")},
  };
  return map.value(name);
}

QIcon iconeDeArquivo(const QString& name, const QString& picture, const QColor& color) {
  static const bool resources = (initIconResources(), true);
  Q_UNUSED(resources);
  QIcon out;
  const int lightness = color.toHsl().lightness();
  const bool kmlImport = name == QLatin1String("kmlimport");
  const bool kmlExport = name == QLatin1String("kmlexport");
  for (int size : {24, 32, 48, 64}) {
    QImage img(QStringLiteral(":/icons/novos/%1-%2.png").arg(picture).arg(size));
    // A size that does not load is skipped; if none loads, the caller gets a null icon.
    if (img.isNull()) continue;
    img = img.convertToFormat(QImage::Format_ARGB32);
    recolour(img, color, lightness);
    // The arrow comes after recolour, which in the monochrome style would thin a light fill to 30
    // % alpha.
    if (kmlImport || kmlExport) drawKmlArrow(img, kmlImport, color, lightness);
    out.addPixmap(QPixmap::fromImage(img), QIcon::Normal, QIcon::Off);
  }
  return out;
}

namespace {

// One painted icon per name, colour (all 16 bits of each channel) and style.
struct ChaveIcone {
  QString nome;
  quint64 cor;
  // A default, invalid QColor also reads as black, so the colour value alone would give it the
  // same key as real black.
  bool valida;
  bool colorido;
  bool operator==(const ChaveIcone& o) const {
    return cor == o.cor && valida == o.valida && colorido == o.colorido && nome == o.nome;
  }
};
size_t qHash(const ChaveIcone& k, size_t seed = 0) {
  return qHashMulti(seed, k.nome, k.cor, k.valida, k.colorido);
}

QIcon pintar(const QString& name, const QColor& color, const IconPainter* modulo) {
  const QString picture = arquivoDoIcone(name);
  if (!picture.isEmpty()) return iconeDeArquivo(name, picture, color);

  QPixmap pm(40, 40);
  pm.setDevicePixelRatio(1);
  pm.fill(Qt::transparent);
  {
    // The inner block ends this painter before the pixmap is converted or copied below.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (gIconColors) IconColor::paint(p, name, true);
    p.setPen(QPen(QBrush(color), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (modulo) {
      // A pen, brush or transform the module leaves behind must not reach the accents painted over
      // the outline.
      p.save();
      (*modulo)(p, color);
      p.restore();
    } else {
      IconOutlines::draw(p, name, color);
    }
    if (gIconColors) IconColor::paint(p, name, false);
  }
  // Grey is applied last, so it also covers the caller's colour and whatever a module painted.
  if (!gIconColors) pm = QPixmap::fromImage(toGrey(pm));
  return QIcon(pm);
}

}  // namespace

QIcon icon(const QString& name, QColor color) {
  // A module's painter is asked every time (it may be replaced); an entry left without a
  // painter counts as absent. Pictures cannot be replaced.
  const auto hit = gIconesDePlugin.find(name);
  // This points into the map's own entry, which must therefore stay in place until pintar returns.
  const IconPainter* modulo =
      hit != gIconesDePlugin.end() && hit->second && arquivoDoIcone(name).isEmpty() ? &hit->second
                                                                                    : nullptr;
  if (modulo) return pintar(name, color, modulo);
  // The theme switch asks for every toolbar icon again: the built-in ones come from here.
  // Pixmaps cannot outlive the application: the kept ones go with it.
  static QHash<ChaveIcone, QIcon> pintados;
  static const bool limpeza = (qAddPostRoutine([] { pintados.clear(); }), true);
  Q_UNUSED(limpeza);
  const ChaveIcone chave{name, color.rgba64(), color.isValid(), gIconColors};
  const auto it = pintados.constFind(chave);
  if (it != pintados.constEnd()) return *it;
  // The whole cache is dropped at the limit: with 4096 icons kept, the next new key leaves just
  // its own.
  if (pintados.size() >= 4096) pintados.clear();  // colours from outside keep it bounded
  return *pintados.insert(chave, pintar(name, color, nullptr));
}
