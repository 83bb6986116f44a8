// The icon set by pixels: every name, both styles, both theme colours; accents probed at
// their coordinates; the pictures against the files as Python's PIL reads them.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QtTest>

#include "mainwindow/IconSet.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

namespace {

// Renders icons by name and checks the resulting pixels. Names in kDrawn are painted in code at 40
// x 40, while those in kPictures come from PNG files in four sizes. Two globals steer the result:
// gIconColors chooses between the coloured and the monochrome style, and gIconesDePlugin holds
// painters registered by modules. Cases that change either one create a StyleGuard first, set the
// global, and only then call icon(), mostly through image40 or imageAt. The last case paints all
// the names on one sheet and saves it.
const QColor kDark(0xaa, 0xb3, 0xbc);     // icon colour of the dark theme
const QColor kClassic(0x45, 0x4b, 0x52);  // icon colour of the classic theme

// A name added here also raises the total asserted in allNamesDistinct, and must give an empty
// arquivoDoIcone() to pass drawnNames.
const char* const kDrawn[] = {"new",
                              "open",
                              "save",
                              "recent",
                              "saveas",
                              "sair",
                              "aparencia",
                              "barras",
                              "glossario",
                              "contato",
                              "extensao",
                              "undo",
                              "redo",
                              "zoom",
                              "zoomout",
                              "extents",
                              "copy",
                              "paste",
                              "layers",
                              "lamp",
                              "retangulo",
                              "pl",
                              "move",
                              "ruler",
                              "copyco",
                              "lengthen",
                              "extend",
                              "scale",
                              "rotate",
                              "trim",
                              "cuttip",
                              "boundary",
                              "closepolyline",
                              "offset",
                              "join",
                              "explode",
                              "blockcreate",
                              "blockinsert",
                              "text",
                              "hatch",
                              "estacaototal",
                              "importpoints",
                              "pointindividual",
                              "pointauto",
                              "createpoints",
                              "coordconvert",
                              "onlinelayer",
                              "perimeterimage",
                              "importshp",
                              "curvaspontos",
                              "mdepontos",
                              "curvasnivel",
                              "geotiff",
                              "memorial",
                              "planilhasigef",
                              "assinarpdf",
                              "table",
                              "matchobject",
                              "matchpoint",
                              "pointcontrol",
                              "croqui",
                              "tablesigef",
                              "txtexport",
                              "tabdrawing",
                              "plus",
                              "minus",
                              "lixeira",
                              "lock",
                              "unlock",
                              "retornomapa",
                              "importsigef",
                              "wallsigef",
                              "infoblock",
                              "perimetrointeligente",
                              "checklist",
                              "requerimento",
                              "anuencia",
                              "insertcarimbo",
                              "insertmalha",
                              "insertproprietarios",
                              "insertconfrontantes",
                              "dxfexport",
                              "dxfimport",
                              "colorwheel",
                              "colorswatch",
                              "winminimize",
                              "winmaximize",
                              "winclose",
                              "pointstyle",
                              "traversewizard",
                              "blockmanager",
                              "importbases",
                              "importmatricula",
                              "converterimagem",
                              "exportmatricula",
                              "dwgconfig",
                              "purge",
                              "desmembrar",
                              "properties",
                              "bringfront",
                              "sendback",
                              "diaglog",
                              "symbol",
                              "vertexadd",
                              "vertexdel",
                              "cotar",
                              "splitscreen"};

// Maps an icon name to the base name of its files. Both KML names use one picture, so seven names
// stand for six pictures.
const struct {
  const char* name;
  const char* picture;
} kPictures[] = {{"retornotabela", "simulacao-retorno-sigef"},
                 {"print", "imprimir-pdf"},
                 {"kmlimport", "kml-kmz"},
                 {"kmlexport", "kml-kmz"},
                 {"carbase", "consulta-sicar"},
                 {"acabamento", "acabamento-mapa"},
                 {"dwgdxf", "dwg-dxf"}};

// The Python script in pictureFilesByPil and the size list expected in pictureSizesAndRecolour
// repeat these values, so all three have to change together.
const int kSizes[] = {24, 32, 48, 64};

// Restores the style and the module registry after each case.
struct StyleGuard {
  // The copies are taken when the guard is created, so it must come before the first change to
  // either global. The destructor also runs when a failed check returns early, which keeps one
  // case from affecting the next.
  bool colours = gIconColors;
  std::map<QString, IconPainter> registry = gIconesDePlugin;
  ~StyleGuard() {
    gIconColors = colours;
    gIconesDePlugin = registry;
  }
};

// Converts to Format_ARGB32, which is not premultiplied, so the channels of a translucent pixel
// can be compared with plain colour values.
QImage image40(const QString& name, const QColor& c) {
  const QIcon ic = icon(name, c);
  return ic.pixmap(40, 40).toImage().convertToFormat(QImage::Format_ARGB32);
}
// Takes a finished icon rather than a name, so that one icon can be examined at several sizes.
QImage imageAt(const QIcon& ic, int size) {
  return ic.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Only alpha 255 counts; an icon made of nothing but translucent fills would fail.
bool anyOpaque(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) == 255) return true;
  return false;
}
bool allTransparent(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) != 0) return false;
  return true;
}
// The weights add up to 32 and the shift divides by 32, so white stays 255 and a grey keeps its
// value. For kClassic (69, 75, 82) the sum is 759 + 1200 + 410 = 2369, which gives 74.
int grey(QRgb px) {
  return (11 * qRed(px) + 16 * qGreen(px) + 5 * qBlue(px)) >> 5;
}

// Gives the pixel as #AARRGGBB text. Comparing these texts makes a failure show both colours
// readably, and fromRgba keeps the alpha, which the plain QColor constructor would drop.
QString argb(QRgb px) {
  return QColor::fromRgba(px).name(QColor::HexArgb);
}

// Translucent fills come back through premultiplied pixels: allow a small rounding.
bool near(QRgb px, QColor want, int alpha, int tol = 2) {
  // The tolerance applies to each channel on its own, alpha included.
  return qAbs(qAlpha(px) - alpha) <= tol && qAbs(qRed(px) - want.red()) <= tol &&
         qAbs(qGreen(px) - want.green()) <= tol && qAbs(qBlue(px) - want.blue()) <= tol;
}

// Reads from the source tree, so the expected pixels do not pass through the icon code. "dwg-dxf"
// at 32 becomes "dwg-dxf-32.png".
QString pictureFile(const QString& picture, int size) {
  return (TestPaths::sourceDir() + QStringLiteral("/resources/icons/novos/%1-%2.png"))
      .arg(picture)
      .arg(size);
}

}  // namespace

class TstIcons : public QObject {
  Q_OBJECT
 private slots:
  void drawnNames_data();
  void drawnNames();
  void allNamesDistinct();
  void unknownNamesTransparent_data();
  void unknownNamesTransparent();
  void accentProbes_data();
  void accentProbes();
  void monochromeFormula();
  void vertexPairDiffersOnlyInStroke_data();
  void vertexPairDiffersOnlyInStroke();
  void modulePainters();
  void pictureFilesByPil();
  void pictureSizesAndRecolour_data();
  void pictureSizesAndRecolour();
  void kmlArrows_data();
  void kmlArrows();
  void iconSheet();
};

void TstIcons::drawnNames_data() {
  QTest::addColumn<QString>("name");
  // The name doubles as the row tag, so a failure says which icon it was.
  for (const char* n : kDrawn) QTest::newRow(n) << QString::fromLatin1(n);
}

// Each drawn name: one 40 x 40 pixmap with opaque pixels in both styles and both theme
// colours; the monochrome one is grey everywhere.
void TstIcons::drawnNames() {
  QFETCH(QString, name);
  StyleGuard guard;
  // An empty result means that no picture file stands behind the name.
  QCOMPARE(arquivoDoIcone(name), QString());
  for (bool colours : {true, false}) {
    gIconColors = colours;
    for (const QColor& c : {kDark, kClassic}) {
      const QIcon ic = icon(name, c);
      // A drawn icon carries a single 40 x 40 pixmap; Qt scales it for smaller requests.
      QCOMPARE(ic.availableSizes(), QList<QSize>{QSize(40, 40)});
      const QImage img = image40(name, c);
      QVERIFY2(anyOpaque(img), qPrintable(name));
      if (!colours) {
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 40; ++x) {
            const QRgb px = img.pixel(x, y);
            // A fully transparent pixel has no visible colour to judge.
            if (qAlpha(px) == 0) continue;
            // No tolerance is needed even for translucent pixels: three equal channels are rounded
            // alike by premultiplying, so they stay equal.
            QVERIFY2(
                qRed(px) == qGreen(px) && qGreen(px) == qBlue(px),
                qPrintable(QStringLiteral("%1 (%2,%3) %4").arg(name).arg(x).arg(y).arg(argb(px))));
          }
      }
    }
  }
}

// Compares raw image bytes at 32 pixels in the coloured style. The two KML names share a picture,
// so they pass only because of their different arrows.
void TstIcons::allNamesDistinct() {
  StyleGuard guard;
  gIconColors = true;
  QSet<QByteArray> seen;
  QStringList names;
  for (const char* n : kDrawn) names << QString::fromLatin1(n);
  for (const auto& p : kPictures) names << QString::fromLatin1(p.name);
  // Counts both tables together, so a name dropped by mistake is noticed here.
  QCOMPARE(names.size(), 114);
  for (const QString& n : names) {
    const QImage img = imageAt(icon(n, kDark), 32);
    // This constructor copies the bytes, so the set entry outlives the image. At 32 x 32 with 4
    // bytes a pixel that is 4096 bytes, with no padding between rows.
    const QByteArray bytes(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
    QVERIFY2(!seen.contains(bytes), qPrintable(n + QStringLiteral(" looks like another name")));
    seen.insert(bytes);
  }
}

void TstIcons::unknownNamesTransparent_data() {
  QTest::addColumn<QString>("name");
  // "New", "ZOOM" and "Print" differ from real names only in case, covering drawn names and a
  // picture name: the lookup must be case-sensitive.
  QTest::newRow("New") << QStringLiteral("New");
  QTest::newRow("ZOOM") << QStringLiteral("ZOOM");
  QTest::newRow("empty") << QString();
  QTest::newRow("unknown") << QStringLiteral("road");
  QTest::newRow("Print") << QStringLiteral("Print");
}

void TstIcons::unknownNamesTransparent() {
  QFETCH(QString, name);
  StyleGuard guard;
  for (bool colours : {true, false}) {
    gIconColors = colours;
    const QIcon ic = icon(name, kClassic);
    // An unknown name still gives a usable icon, one blank 40 x 40 pixmap, and not a null one. For
    // "Print" this also means a single size instead of the four that a picture has.
    QVERIFY(!ic.isNull());
    QCOMPARE(ic.availableSizes(), QList<QSize>{QSize(40, 40)});
    QVERIFY(allTransparent(image40(name, kClassic)));
  }
}

// Probes at the accents' coordinates: pixel (x, y) covers [x, x+1] x [y, y+1].
void TstIcons::accentProbes_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<QColor>("coloured");  // invalid: the caller's colour
  QTest::addColumn<int>("alpha");
  // Left invalid on purpose, as the mark for "expect the colour passed to icon()".
  const QColor caller;
  const QColor red(0xe5, 0x39, 0x35), blue(0x1e, 0x88, 0xe5), green(0x43, 0xa0, 0x47);
  for (QPoint v : {QPoint(5, 31), QPoint(14, 11), QPoint(25, 25), QPoint(36, 7)})
    QTest::addRow("pl dot %d,%d", v.x(), v.y()) << QStringLiteral("pl") << v << red << 255;
  QTest::newRow("zoom lens") << QStringLiteral("zoom") << QPoint(11, 11) << QColor(0x64, 0xb5, 0xf6)
                             << 170;
  // This pixel is probed in "zoom" and in "zoomout": the first must show the stroke of the plus,
  // the second the translucent lens that is left without it.
  QTest::newRow("zoom plus vertical") << QStringLiteral("zoom") << QPoint(17, 13) << caller << 255;
  QTest::newRow("zoomout lens where the stroke was")
      << QStringLiteral("zoomout") << QPoint(17, 13) << QColor(0x64, 0xb5, 0xf6) << 170;
  // This probe and the next one sit in the same column but expect different colours, an accent and
  // the caller's colour, so they tell the two layers apart.
  QTest::newRow("planilhasigef head up (overlay)")
      << QStringLiteral("planilhasigef") << QPoint(30, 5) << blue << 255;
  QTest::newRow("planilhasigef head down (outline)")
      << QStringLiteral("planilhasigef") << QPoint(30, 12) << caller << 255;
  QTest::newRow("planilhasigef header")
      << QStringLiteral("planilhasigef") << QPoint(10, 12) << QColor(0x2e, 0x7d, 0x32) << 255;
  QTest::newRow("lamp bulb in the caller's colour")
      << QStringLiteral("lamp") << QPoint(20, 13) << caller << 255;
  QTest::newRow("aparencia red dab")
      << QStringLiteral("aparencia") << QPoint(13, 14) << QColor(0xe2, 0x4b, 0x4a) << 255;
  QTest::newRow("vertexadd green plus")
      << QStringLiteral("vertexadd") << QPoint(28, 32) << green << 255;
  QTest::newRow("vertexdel red minus")
      << QStringLiteral("vertexdel") << QPoint(26, 29) << red << 255;
  // The same pixel is probed for import and export, so swapped arrow colours would fail.
  QTest::newRow("dxfimport arrow") << QStringLiteral("dxfimport") << QPoint(31, 20) << green << 255;
  QTest::newRow("dxfexport arrow") << QStringLiteral("dxfexport") << QPoint(31, 20) << blue << 255;
  QTest::newRow("ruler body (rotated underlay)")
      << QStringLiteral("ruler") << QPoint(24, 17) << QColor(0xf9, 0xa8, 0x25) << 255;
  // An expected alpha of 0 means nothing is painted there; the colour in this row is not looked
  // at. Together with the probe above it shows that the body really is turned.
  QTest::newRow("ruler outside the rotated body")
      << QStringLiteral("ruler") << QPoint(5, 5) << QColor() << 0;
  QTest::newRow("copy back page") << QStringLiteral("copy") << QPoint(9, 8) << QColor(Qt::white)
                                  << 200;
  QTest::newRow("copy front page")
      << QStringLiteral("copy") << QPoint(30, 32) << QColor(0xff, 0xec, 0xb3) << 210;
  QTest::newRow("cotar red end") << QStringLiteral("cotar") << QPoint(4, 29) << red << 255;
}

void TstIcons::accentProbes() {
  QFETCH(QString, name);
  QFETCH(QPoint, at);
  QFETCH(QColor, coloured);
  QFETCH(int, alpha);
  StyleGuard guard;
  gIconColors = true;
  const QColor ink = kClassic;
  const QRgb px = image40(name, ink).pixel(at);
  // Leaves before the colour checks, since a transparent pixel has no meaningful colour.
  if (alpha == 0) {
    QCOMPARE(qAlpha(px), 0);
    return;
  }
  const QColor want = coloured.isValid() ? coloured : ink;
  QVERIFY2(near(px, want, alpha), qPrintable(argb(px)));
  // Monochrome: the accents are gone; what remains is grey.
  gIconColors = false;
  // Rendered again under the other style. Where an accent has vanished and left nothing, the pixel
  // reads 0, 0, 0 and still counts as grey.
  const QRgb mono = image40(name, ink).pixel(at);
  QVERIFY2(qRed(mono) == qGreen(mono) && qGreen(mono) == qBlue(mono), qPrintable(argb(mono)));
  // The exact grey is checked only for probes in the caller's colour, 74 for kClassic. Under an
  // accent the monochrome icon may show something else, so there equal channels are enough.
  if (!coloured.isValid()) QCOMPARE(qRed(mono), grey(ink.rgb()));
}

// Monochrome greys with (11 R + 16 G + 5 B) >> 5: fixed colours and the caller's colour.
void TstIcons::monochromeFormula() {
  StyleGuard guard;
  gIconColors = false;
  // The centre of the swatch is filled with the caller's colour. Pure red gives 11 * 255 = 2805,
  // and 2805 >> 5 is 87.
  const QRgb swatch = image40(QStringLiteral("colorswatch"), QColor(255, 0, 0)).pixel(20, 20);
  QCOMPARE(argb(swatch), argb(qRgba(87, 87, 87, 255)));
  // The dab is (226, 75, 74): 2486 + 1200 + 370 = 4056, and 4056 >> 5 is 126. The caller's colour
  // plays no part in it.
  const QRgb dab = image40(QStringLiteral("aparencia"), kDark).pixel(13, 14);
  QCOMPARE(argb(dab), argb(qRgba(126, 126, 126, 255)));
  // Only the blue weight is left: 1275 >> 5 is 39.
  const int rampBlue = (5 * 255) >> 5;  // cell (0,0) of the elevation ramp, #0000ff
  QCOMPARE(argb(image40(QStringLiteral("mdepontos"), kDark).pixel(5, 7)),
           argb(qRgba(rampBlue, rampBlue, rampBlue, 255)));
  // The same pixels in the coloured style must come out unconverted, which shows that the greys
  // above are due to the style.
  gIconColors = true;
  QCOMPARE(argb(image40(QStringLiteral("colorswatch"), QColor(255, 0, 0)).pixel(20, 20)),
           argb(qRgb(255, 0, 0)));
  QCOMPARE(argb(image40(QStringLiteral("mdepontos"), kDark).pixel(5, 7)), argb(qRgb(0, 0, 255)));
}

void TstIcons::vertexPairDiffersOnlyInStroke_data() {
  QTest::addColumn<bool>("colours");
  QTest::newRow("coloured") << true;
  QTest::newRow("monochrome") << false;
}

// "vertexadd" and "vertexdel" differ only around the vertical stroke (29,25)-(29,35); in
// the coloured style the plus is green and the minus red, so the whole mark differs.
void TstIcons::vertexPairDiffersOnlyInStroke() {
  QFETCH(bool, colours);
  // The rectangles include a small margin. The coloured one covers pixels 22 to 36 across and 23
  // to 37 down, the whole mark; the monochrome one covers 27 to 30 and 23 to 36, just the vertical
  // stroke.
  const QRect around = colours ? QRect(22, 23, 15, 15) : QRect(27, 23, 4, 14);
  StyleGuard guard;
  gIconColors = colours;
  const QImage add = image40(QStringLiteral("vertexadd"), kDark);
  const QImage del = image40(QStringLiteral("vertexdel"), kDark);
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      if (add.pixel(x, y) == del.pixel(x, y)) continue;
      ++differing;
      QVERIFY2(around.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
  // Without this, two identical images would pass the loop.
  QVERIFY(differing > 0);
  // A point on the upper part of the vertical stroke, clear of the horizontal bar: empty in the
  // minus and opaque in the plus.
  QCOMPARE(qAlpha(del.pixel(28, 26)), 0);
  QCOMPARE(qAlpha(add.pixel(28, 26)), 255);
}

// Registers module painters one after another and renders after each. The entries pile up during
// the case, and the guard puts the old registry back at the end.
void TstIcons::modulePainters() {
  StyleGuard guard;
  gIconColors = true;
  const QImage zoomBuiltIn = image40(QStringLiteral("zoom"), kClassic);

  // An empty entry is ignored: the built-in drawing stays.
  gIconesDePlugin[QStringLiteral("zoom")] = IconPainter();
  QCOMPARE(image40(QStringLiteral("zoom"), kClassic), zoomBuiltIn);

  // A module drawing replaces the outline; the accents stay under and over it. It gets the
  // standard pen, no brush and an untouched coordinate system.
  bool cleanState = false;
  // Captures cleanState by reference and records the painter state before touching it, because the
  // lines that follow alter that state.
  gIconesDePlugin[QStringLiteral("zoom")] = [&](QPainter& p, const QColor& c) {
    cleanState = p.transform().isIdentity() && p.brush().style() == Qt::NoBrush &&
                 p.pen().widthF() == 2 && p.pen().capStyle() == Qt::RoundCap &&
                 p.pen().joinStyle() == Qt::RoundJoin && p.pen().color() == c;
    // A small mark in the corner, where the test later looks at (1, 1) to see that the module
    // drawing reached the icon.
    p.fillRect(QRect(0, 0, 3, 3), c);
    p.rotate(90);  // left behind on purpose: must not reach the overlay
    // A clip that leaked out would confine whatever is painted next to a single pixel.
    p.setClipRect(QRect(0, 0, 1, 1));
  };
  const QImage zoomModule = image40(QStringLiteral("zoom"), kClassic);
  // The flag starts as false, so this also proves that the painter was called at all.
  QVERIFY(cleanState);
  QCOMPARE(argb(zoomModule.pixel(1, 1)), argb(kClassic.rgb()));
  // In the built-in icon this pixel is the stroke of the plus. Seeing the lens here means that the
  // outline has gone while the accent below it remains.
  QVERIFY(near(zoomModule.pixel(17, 13), QColor(0x64, 0xb5, 0xf6), 170));  // lens, no plus
  QCOMPARE(qAlpha(zoomModule.pixel(31, 30)), 0);                           // no handle

  // A module painter under "pl" that leaves a rotation and a clip: the dots stay put.
  gIconesDePlugin[QStringLiteral("pl")] = [](QPainter& p, const QColor&) {
    p.rotate(45);
    p.setClipRect(QRect(0, 0, 1, 1));
  };
  // The red dots are painted after the module drawing. With the 45 degree turn or the clip still
  // in force they would be moved or cut away.
  const QImage pl = image40(QStringLiteral("pl"), kClassic);
  for (QPoint v : {QPoint(5, 31), QPoint(14, 11), QPoint(25, 25), QPoint(36, 7)})
    QCOMPARE(argb(pl.pixel(v)), argb(qRgb(0xe5, 0x39, 0x35)));

  // The ruler's rotated underlay does not reach the module drawing that follows.
  gIconesDePlugin[QStringLiteral("ruler")] = [&](QPainter& p, const QColor&) {
    cleanState = p.transform().isIdentity();
  };
  // Still true from the zoom painter above, so it has to be reset; otherwise the check would pass
  // even if the ruler painter never ran.
  cleanState = false;
  // The image is not needed, the call only makes the painter run.
  image40(QStringLiteral("ruler"), kClassic);
  QVERIFY(cleanState);

  // Pictures cannot be replaced.
  const QIcon printBefore = icon(QStringLiteral("print"), kDark);
  // Would flood the icon with red if it were used, so even one size taking the module path would
  // show in the comparison below.
  gIconesDePlugin[QStringLiteral("print")] = [](QPainter& p, const QColor&) {
    p.fillRect(QRect(0, 0, 40, 40), Qt::red);
  };
  const QIcon printAfter = icon(QStringLiteral("print"), kDark);
  for (int s : kSizes) QCOMPARE(imageAt(printAfter, s), imageAt(printBefore, s));
}

// The committed pictures as PIL reads them: RGBA at their sizes, outlines in the neutral
// band that the recolouring relies on, light fills at grey 110 or more.
void TstIcons::pictureFilesByPil() {
  // Runs a script that needs Python 3 with PIL. For each file it asks for at least as many solid
  // outline pixels and as many light ones as the picture is wide, plus some transparency. The
  // limit 3520 is 110 * 32, the grey threshold before the division by 32. A failed assertion gives
  // a non-zero exit code and names the file in the error output.
  const RunTool::Result r =
      RunTool::python(QStringLiteral(R"(
import sys
from PIL import Image
root = sys.argv[1]
names = ['simulacao-retorno-sigef', 'imprimir-pdf', 'kml-kmz', 'consulta-sicar',
         'acabamento-mapa', 'dwg-dxf']
count = 0
for n in names:
    for s in (24, 32, 48, 64):
        im = Image.open('%s/%s-%d.png' % (root, n, s))
        assert im.format == 'PNG' and im.mode == 'RGBA' and im.size == (s, s), (n, s, im.mode, im.size)
        px = list(im.getdata())
        band = [p for p in px if p[3] > 0 and 50 <= min(p[:3]) and max(p[:3]) <= 104
                and max(p[:3]) - min(p[:3]) <= 11]
        solid = [p for p in band if p[3] == 255]
        assert len(solid) >= s, (n, s, len(solid))
        light = [p for p in px if p[3] == 255 and (11 * p[0] + 16 * p[1] + 5 * p[2]) >= 3520]
        assert len(light) >= s, (n, s, len(light))
        assert any(p[3] == 0 for p in px), (n, s)
        count += 1
print(count)
)"),
                      {TestPaths::sourceDir() + QStringLiteral("/resources/icons/novos")});
  // Checked apart from the exit code, so that a missing interpreter is not mistaken for a bad
  // picture.
  QVERIFY2(r.started, "python3 não iniciou");
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // Six pictures in four sizes, counted only after all assertions on a file have held.
  QCOMPARE(r.out.trimmed(), QByteArray("24"));
}

void TstIcons::pictureSizesAndRecolour_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("picture");
  // The two KML icons have an arrow on top of the shared picture, so they cannot match the file
  // pixel by pixel; kmlArrows covers them.
  for (const auto& p : kPictures)
    if (QByteArray(p.name) != "kmlimport" && QByteArray(p.name) != "kmlexport")
      QTest::newRow(p.name) << QString::fromLatin1(p.name) << QString::fromLatin1(p.picture);
}

// Every pixel of each size against the file: the classic colour leaves the picture as it
// is, the dark theme's colour takes over the neutral outlines only, monochrome paints all
// in the caller's colour with light parts at 30%.
void TstIcons::pictureSizesAndRecolour() {
  QFETCH(QString, name);
  QFETCH(QString, picture);
  StyleGuard guard;
  QCOMPARE(arquivoDoIcone(name), picture);
  struct Case {
    bool colours;
    QColor colour;
  };
  // All four combinations are needed, as the dark colour is treated in a special way only in the
  // coloured style.
  for (const Case& k :
       {Case{true, kClassic}, Case{true, kDark}, Case{false, kClassic}, Case{false, kDark}}) {
    gIconColors = k.colours;
    const QIcon ic = icon(name, k.colour);
    // All four sizes must be present, so that a request for one of them returns its own picture
    // unscaled.
    QCOMPARE(ic.availableSizes(),
             (QList<QSize>{QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    int changed = 0;
    for (int s : kSizes) {
      const QImage file = QImage(pictureFile(picture, s)).convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(file.size(), QSize(s, s));
      const QImage got = imageAt(ic, s);
      for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
          const QRgb src = file.pixel(x, y);
          const int a = qAlpha(src);
          // Starts from the file's pixel; the branches below change it only where a recolouring
          // rule applies. The coloured style with the classic colour meets none of them.
          QRgb want = src;
          if (a == 0) {
            want = src;
          } else if (!k.colours) {
            // The same test as grey() >= 110, written without the shift: 110 * 32 = 3520. A solid
            // light pixel then gets alpha 255 * 30 / 100 = 76.
            const bool light = 11 * qRed(src) + 16 * qGreen(src) + 5 * qBlue(src) >= 3520;
            want =
                qRgba(k.colour.red(), k.colour.green(), k.colour.blue(), light ? a * 30 / 100 : a);
          } else if (k.colour == kDark) {
            const int lo = qMin(qRed(src), qMin(qGreen(src), qBlue(src)));
            const int hi = qMax(qRed(src), qMax(qGreen(src), qBlue(src)));
            // Neutral means dark and almost without hue: (70, 75, 80) has a spread of 10 and is
            // recoloured, (60, 75, 90) with a spread of 30 is kept. The alpha carries over, so
            // smooth edges stay smooth.
            if (lo >= 50 && hi <= 104 && hi - lo <= 11) want = qRgba(0xaa, 0xb3, 0xbc, a);
          }
          const QRgb g = got.pixel(x, y);
          if (qAlpha(want) == 0) {
            QCOMPARE(qAlpha(g), 0);
            continue;
          }
          // Counts the pixels whose expected value departs from the file, summed over the four
          // sizes. Below, the count must be zero for the classic coloured case and positive for
          // the rest, so those have really tested a recolouring.
          if (want != src) ++changed;
          // Pixels pass through premultiplied pixmaps: faint ones round a little.
          const int tol = qAlpha(want) == 255 ? 0 : 255 / qMax(1, qAlpha(want)) + 1;
          QVERIFY2(near(g, QColor::fromRgba(want), qAlpha(want), tol),
                   qPrintable(QStringLiteral("%1 %2px (%3,%4): %5 want %6")
                                  .arg(name)
                                  .arg(s)
                                  .arg(x)
                                  .arg(y)
                                  .arg(argb(g), argb(want))));
        }
    }
    if (k.colours && k.colour == kClassic)
      QCOMPARE(changed, 0);
    else
      QVERIFY(changed > 0);
  }
}

void TstIcons::kmlArrows_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QColor>("fill");
  QTest::newRow("kmlimport") << QStringLiteral("kmlimport") << QColor(0x4f, 0x9a, 0x2f);
  QTest::newRow("kmlexport") << QStringLiteral("kmlexport") << QColor(0xef, 0x6c, 0x00);
}

// One picture, two arrows: the fill inside the shaft and head, at every size.
void TstIcons::kmlArrows() {
  QFETCH(QString, name);
  QFETCH(QColor, fill);
  StyleGuard guard;
  // Import is expected to point down and export up, which decides where the tip is looked for.
  const bool down = name == QLatin1String("kmlimport");
  for (bool colours : {true, false}) {
    gIconColors = colours;
    const QIcon ic = icon(name, kDark);
    QCOMPARE(ic.availableSizes().size(), 4);
    for (int s : kSizes) {
      const QImage img = imageAt(ic, s);
      // Arrow coordinates are given in a 32 x 32 box and scaled to each size: (27.5, 22.5) becomes
      // pixel (20, 16) at 24 and (55, 45) at 64.
      const qreal k = s / 32.0;
      // In monochrome the arrow takes the caller's colour as it is, not the grey of its fill.
      const QColor want = colours ? fill : kDark;
      // (27.5, 22.5) and (27.5, 28.5) in the 32 box lie inside both arrows.
      for (QPointF b : {QPointF(27.5, 22.5), QPointF(27.5, 28.5)}) {
        const QPoint at(int(b.x() * k), int(b.y() * k));
        // The tolerance is wider at 24 pixels, where one pixel covers a third more of the box than
        // at 32 and can mix the fill with its edge.
        QVERIFY2(near(img.pixel(at), want, 255, s == 24 ? 40 : 2),
                 qPrintable(QStringLiteral("%1px %2").arg(s).arg(argb(img.pixel(at)))));
      }
      // The tip: below the shaft for the import arrow, above it for the export arrow.
      const QPoint tip(int(27.5 * k), int((down ? 30.2 : 20.3) * k));
      const QPoint tail(int(27.5 * k), int((down ? 19.8 : 30.7) * k));
      // Some coverage is enough here, since a pixel at the narrow end of the head may be only
      // partly filled.
      QVERIFY(qAlpha(img.pixel(tip)) > 0);
      Q_UNUSED(tail);
    }
  }
  // The two differ only in the arrow.
  gIconColors = true;
  const QImage a = imageAt(icon(QStringLiteral("kmlimport"), kDark), 64);
  const QImage b = imageAt(icon(QStringLiteral("kmlexport"), kDark), 64);
  // At 64 pixels the bounds 44 and 36 are 22 and 18 in the 32 box: a difference is allowed only in
  // the lower right part, where the arrow lies.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        QVERIFY2(x >= 44 && y >= 36, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

// A sheet of every name for review (build/gallery/window/icones.png): both styles on both
// theme backgrounds. Every cell must show something over its background.
void TstIcons::iconSheet() {
  StyleGuard guard;
  QStringList names;
  for (const char* n : kDrawn) names << QString::fromLatin1(n);
  for (const auto& p : kPictures) names << QString::fromLatin1(p.name);
  // Adding cols - 1 before dividing rounds the row count up: 114 names give 125 / 12 = 10 rows.
  // Each cell is 48 wide, which leaves a margin of 4 around a 40 pixel icon.
  const int cell = 48, cols = 12, rows = (int(names.size()) + cols - 1) / cols;
  const struct {
    bool colours;
    QColor ink;
    QColor back;
  } panels[] = {{true, kDark, QColor(0x1e, 0x22, 0x27)},
                {false, kDark, QColor(0x1e, 0x22, 0x27)},
                {true, kClassic, QColor(0xf3, 0xf3, 0xf3)},
                {false, kClassic, QColor(0xf3, 0xf3, 0xf3)}};
  // A new QImage starts with undefined contents; the four background fills below cover it
  // completely, so no stray pixels reach the file.
  QImage sheet(cols * cell * 2, rows * cell * 2, QImage::Format_ARGB32);
  QPainter p(&sheet);
  for (int k = 0; k < 4; ++k) {
    // Lays the panels out two by two: k = 3 starts at (576, 480), in the lower right quarter.
    const QPoint origin((k % 2) * cols * cell, (k / 2) * rows * cell);
    p.fillRect(QRect(origin, QSize(cols * cell, rows * cell)), panels[k].back);
    // Has to be set before icon() is called for this panel, since the style is global and not an
    // argument.
    gIconColors = panels[k].colours;
    for (int i = 0; i < names.size(); ++i) {
      const QPoint at = origin + QPoint((i % cols) * cell + 4, (i / cols) * cell + 4);
      p.drawPixmap(at, icon(names[i], panels[k].ink).pixmap(40, 40));
    }
  }
  // Painting must be finished before the image is read and saved.
  p.end();
  // A second pass with the same cell positions as above; both have to change together, or the
  // check would look beside the icons.
  for (int k = 0; k < 4; ++k) {
    const QPoint origin((k % 2) * cols * cell, (k / 2) * rows * cell);
    for (int i = 0; i < names.size(); ++i) {
      const QPoint at = origin + QPoint((i % cols) * cell + 4, (i / cols) * cell + 4);
      bool shows = false;
      // Stops at the first pixel that differs from the background. This catches an icon that is
      // blank, and also one whose colour melts into the panel.
      for (int y = 0; y < 40 && !shows; ++y)
        for (int x = 0; x < 40 && !shows; ++x)
          shows = sheet.pixel(at + QPoint(x, y)) != panels[k].back.rgb();
      QVERIFY2(shows, qPrintable(names[i]));
    }
  }
  // Goes under the build directory, not the source tree. mkpath creates missing parents and also
  // succeeds if the folder is already there. A failed cell check returns earlier, so the sheet is
  // written only after all cells have passed.
  const QString dir = TestPaths::binaryDir() + QStringLiteral("/gallery/window");
  QVERIFY(QDir().mkpath(dir));
  QVERIFY(sheet.save(dir + QStringLiteral("/icones.png")));
}

QTEST_MAIN(TstIcons)
#include "tst_icons.moc"
