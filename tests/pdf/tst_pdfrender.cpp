// PDF sheet pictures through the renderer library, measured against poppler's own command
// line renderers (pdftoppm: the same rasteriser; pdftocairo: another one), and how the
// library is found: once per process, from MARVENDO_PDFIUM, else beside the program.
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "mainwindow/printing/PrintDialog.h"
#include "pdf/PdfRender.h"
#include "pdf/PdfSign.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigningFixtures.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace {
// When this variable is set, the test program acts as a small child process instead of running the
// tests. Its value picks the mode: libraryLookup sets it, main tests for it and childMain reads
// it.
const char* const kChild = "PDFRENDER_TEST_CHILD";

// A one-sheet PDF of `size` points painted by `paint` at one unit per point.
bool writePdf(const QString& path, const QSizeF& size,
              const std::function<void(QPainter&)>& paint) {
  // Page size, margins and resolution are set before the painter opens the writer, so they hold
  // for the first and only sheet.
  QPdfWriter w(path);
  w.setPageSize(QPageSize(size, QPageSize::Point));
  w.setPageMargins(QMarginsF());
  // A point is 1/72 inch, so at 72 dots per inch a painter unit equals one point and callers can
  // give coordinates in sheet points.
  w.setResolution(72);
  QPainter p(&w);
  // The painter stays inactive when the file cannot be opened for writing.
  if (!p.isActive()) return false;
  paint(p);
  return p.end();
}

// Sheet `page` by a poppler tool at w × h. pdftoppm takes -scale-to of a sheet turned a
// quarter from the unturned page and so draws it a little off scale: such a sheet gets the
// exact resolutions instead (`shown`: the sheet's size in points as shown). pdftocairo may
// add a pixel of rounding, cut off here.
QImage tool(const QString& program, const QString& pdf, int page, QSize size, const QString& prefix,
            const QSizeF& shown = QSizeF()) {
  // Poppler counts sheets from 1 and this program from 0, hence page + 1 as both first and last
  // sheet. With -singlefile no sheet number is added to the name, so the picture is found at
  // prefix + ".png".
  QStringList args{"-png",
                   "-cropbox",
                   "-singlefile",
                   "-f",
                   QString::number(page + 1),
                   "-l",
                   QString::number(page + 1)};
  // Resolution is pixels per inch, with 72 points to the inch: a sheet shown 842 points wide and
  // wanted 594 pixels wide needs 72 × 594 / 842, about 50.79. Seventeen digits carry the double
  // over without loss, so the tool does not round to another pixel count.
  if (program == "pdftoppm" && !shown.isEmpty())
    args << "-rx" << QString::number(72.0 * size.width() / shown.width(), 'g', 17) << "-ry"
         << QString::number(72.0 * size.height() / shown.height(), 'g', 17);
  else
    args << "-scale-to-x" << QString::number(size.width()) << "-scale-to-y"
         << QString::number(size.height());
  const RunTool::Result r = RunTool::run(program, args << pdf << prefix);
  if (r.exitCode != 0) return QImage();
  // compare reads scan lines as 32-bit pixels, so the picture is brought to the format renderPage
  // gives. An unreadable file stays a null image through the conversion.
  const QImage img = QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
  const QSize extra = img.size() - size;
  // A 421 × 594 picture asked for at 420 × 594 loses its last column. One that is smaller, or
  // larger by more than a pixel, is returned as it is, so that compare sees the difference in
  // size.
  if (extra.width() >= 0 && extra.width() <= 1 && extra.height() >= 0 && extra.height() <= 1)
    return img.copy(QRect(QPoint(), size));
  return img;
}

// Two shares are kept because a sheet is mostly white paper. If ink covers 0.5% of it and all of
// that is wrong, within8 is still 0.995, while inkWithin8 drops to 0.
struct Diff {
  double within8 = 0;     // share of pixels whose channels all differ by 8 levels or less
  double inkWithin8 = 0;  // the same among the pixels that are not white in either picture
  double mean = 0;        // mean channel difference
};
// Goes through both pictures in step, one scan line at a time. Both must hold 32 bits per pixel,
// since the lines are read as QRgb without a check of the format.
Diff compare(const QImage& a, const QImage& b) {
  Diff d;
  if (a.size() != b.size() || a.isNull()) return Diff{0, 255};
  qint64 close = 0, sum = 0, ink = 0, inkClose = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int dr = qAbs(qRed(la[x]) - qRed(lb[x])), dg = qAbs(qGreen(la[x]) - qGreen(lb[x])),
                db = qAbs(qBlue(la[x]) - qBlue(lb[x]));
      // The worst channel decides: differences of 8, 0 and 8 are near, while 9, 0 and 0 are not.
      const bool near = qMax(dr, qMax(dg, db)) <= 8;
      if (near) ++close;
      // The mask drops the top byte, which is not colour. A pixel is ink when either picture has
      // something there, so a mark missing from one of them counts against the share.
      if ((la[x] & 0xffffff) != 0xffffff || (lb[x] & 0xffffff) != 0xffffff) {
        ++ink;
        if (near) ++inkClose;
      }
      sum += dr + dg + db;
    }
  }
  const double n = double(a.width()) * a.height();
  d.within8 = close / n;
  // Two blank sheets have no ink to disagree about and count as full agreement, which also avoids
  // dividing by zero.
  d.inkWithin8 = ink ? double(inkClose) / double(ink) : 1.0;
  d.mean = sum / (3 * n);
  return d;
}

// Grows a rectangle pixel by pixel around whatever is darker than middle grey, so the pale pixels
// of a smoothed edge do not widen it. A picture without such pixels gives a null rectangle.
QRect inkBox(const QImage& img) {
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
  return r;
}

// Reports on standard output as a row of 0 and 1 digits, a bar and a text, which libraryLookup
// compares whole. The exit code is 0 even when no library is found, so any other code means the
// process itself went wrong.
int childMain() {
  const QString mode = qEnvironmentVariable(kChild);
  QTextStream out(stdout);
  if (mode == QLatin1String("noretry")) {
    QString why;
    // This call uses up the one lookup of the process while the path still names no file. It has
    // to come before the copy below, or the library would simply be found.
    const bool first = PdfRender::available(&why);
    // The library appears where MARVENDO_PDFIUM points; this process does not look again.
    QFile::copy(TestPaths::pdfRenderLibrary(), qEnvironmentVariable("MARVENDO_PDFIUM"));
    const bool second = PdfRender::available();
    const bool rendered =
        !PdfRender::renderPage(qEnvironmentVariable("PDFRENDER_TEST_PDF"), 0, QSize(50, 70))
             .isNull();
    out << first << second << rendered << "|" << why;
  } else {
    const bool ok = PdfRender::available();
    const QImage img =
        PdfRender::renderPage(qEnvironmentVariable("PDFRENDER_TEST_PDF"), 0, QSize(50, 70));
    out << ok << !img.isNull() << "|" << PdfRender::pathsTried();
  }
  return 0;
}
}  // namespace

// QtTest runs initTestCase first, and the other slots rely on the library path and the two-sheet
// document it leaves behind. Each slot ending in _data supplies the rows for the slot of the same
// name.
class TestPdfRender : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void likePoppler_data();
  void likePoppler();
  void stretched();
  void transparencyIsWhite();
  void refusals_data();
  void refusals();
  void hostile_data();
  void hostile();
  void previewSize_data();
  void previewSize();
  void libraryLookup_data();
  void libraryLookup();

 private:
  // Holds the files the tests make and removes them with the object.
  QTemporaryDir dir_;
  QString qtPdf_;
};

void TestPdfRender::initTestCase() {
  QVERIFY(dir_.isValid());
  // Must come before the first call into PdfRender: the path is looked up once per process, so
  // setting it later would change nothing.
  qputenv("MARVENDO_PDFIUM", TestPaths::pdfRenderLibrary().toLocal8Bit());
  QString why;
  QVERIFY2(PdfRender::available(&why), qPrintable(why));
  qtPdf_ = dir_.filePath("qt.pdf");
  // The count of two matters to refusals, where index 1 must render and index 2 is the first one
  // past the end.
  QVERIFY(SigningFixtures::writeQtPdf(qtPdf_, 2));
}

void TestPdfRender::likePoppler_data() {
  QTest::addColumn<QString>("pdf");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("quarterTurn");
  const QString d = dir_.path();
  QVERIFY(SigningFixtures::qpdf({"--object-streams=generate"}, qtPdf_, d + "/objstm.pdf"));
  QVERIFY(SigningFixtures::qpdf({"--rotate=+90"}, qtPdf_, d + "/rotated.pdf"));
  // Encrypted with an empty user password: it opens without asking.
  QVERIFY(SigningFixtures::qpdf({"--encrypt", "", "dono", "256", "--"}, qtPdf_, d + "/aes.pdf"));
  QVERIFY(SigningFixtures::writeCropBoxPdf(d + "/crop.pdf"));
  const QString lo = SigningFixtures::writeLibreOfficePdf(d);
  QVERIFY(!lo.isEmpty());
  QTest::newRow("Qt") << qtPdf_ << QSize(420, 594) << false;
  QTest::newRow("LibreOffice") << lo << QSize(595, 842) << false;
  QTest::newRow("object streams") << d + "/objstm.pdf" << QSize(300, 424) << false;
  // The quarter turn swaps the sides, so this row asks for 594 × 420 where the plain document has
  // 420 × 594.
  QTest::newRow("rotated") << d + "/rotated.pdf" << QSize(594, 420) << true;
  QTest::newRow("encrypted, no user password") << d + "/aes.pdf" << QSize(420, 594) << false;
  QTest::newRow("crop box off the origin") << d + "/crop.pdf" << QSize(300, 450) << false;
  // A square picture of an oblong sheet: both renderers have to stretch it to fill the size, not
  // keep its proportions.
  QTest::newRow("other proportions") << qtPdf_ << QSize(500, 500) << false;
}

void TestPdfRender::likePoppler() {
  QFETCH(QString, pdf);
  QFETCH(QSize, size);
  QFETCH(bool, quarterTurn);
  const qint64 count = PdfRender::pageCount(pdf);
  PdfSign::DocumentInfo info;
  // Two separate readers of the file must agree on the number of sheets, wherever inspect accepts
  // the document.
  if (PdfSign::inspect(SigningFixtures::readFile(pdf), &info))
    QCOMPARE(count, qint64(info.pageCount));
  // Without this a count of 0 would skip the loop and the row would pass with nothing drawn.
  QVERIFY(count >= 1);
  for (int page = 0; page < count && page < 2; ++page) {
    const QImage ours = PdfRender::renderPage(pdf, page, size);
    QCOMPARE(ours.size(), size);
    QCOMPARE(ours.format(), QImage::Format_RGB32);
    // Row name and sheet number go into the file name, so a picture left by another row cannot be
    // taken for this one.
    const QString prefix =
        dir_.filePath(QStringLiteral("%1_%2").arg(QTest::currentDataTag()).arg(page));
    const Diff splash = compare(ours, tool("pdftoppm", pdf, page, size, prefix + "_ppm",
                                           quarterTurn ? info.pageSizes.value(page) : QSizeF()));
    const Diff cairo = compare(ours, tool("pdftocairo", pdf, page, size, prefix + "_cairo"));
    qInfo(
        "sheet %d: %.4f within 8 levels of pdftoppm (%.4f of the ink), mean %.2f from "
        "pdftocairo",
        page + 1, splash.within8, splash.inkWithin8, cairo.mean);
    // The limits differ with the tool. The shared rasteriser should give nearly the same pixels,
    // so 99% must match, on the ink as well. The other one smooths edges in its own way, so only
    // the average is held, to 4 levels of 255.
    QVERIFY2(splash.within8 >= 0.99, qPrintable(QString::number(splash.within8)));
    QVERIFY2(splash.inkWithin8 >= 0.99, qPrintable(QString::number(splash.inkWithin8)));
    QVERIFY2(cairo.mean <= 4, qPrintable(QString::number(cairo.mean)));
  }
}

void TestPdfRender::stretched() {
  // A 100 pt black square in the middle of a 200 pt square sheet, drawn 100 × 300.
  const QString pdf = dir_.filePath("square.pdf");
  QVERIFY(writePdf(pdf, QSizeF(200, 200),
                   [](QPainter& p) { p.fillRect(QRectF(50, 50, 100, 100), Qt::black); }));
  const QImage img = PdfRender::renderPage(pdf, 0, QSize(100, 300));
  QCOMPARE(img.size(), QSize(100, 300));
  const QRect box = inkBox(img);
  // Width is scaled by 100/200 and height by 300/200, so the square from 50 to 150 points covers
  // 25 to 75 across and 75 to 225 down. QRect's right and bottom name the last pixel inside, hence
  // 74 and 224.
  QVERIFY2(qAbs(box.left() - 25) <= 1 && qAbs(box.right() - 74) <= 1 && qAbs(box.top() - 75) <= 1 &&
               qAbs(box.bottom() - 224) <= 1,
           qPrintable(QStringLiteral("%1,%2 %3x%4")
                          .arg(box.x())
                          .arg(box.y())
                          .arg(box.width())
                          .arg(box.height())));
  QCOMPARE(img.pixel(5, 5), qRgb(255, 255, 255));
}

void TestPdfRender::transparencyIsWhite() {
  // A picture whose left half is transparent and right half half-transparent blue.
  QImage art(100, 100, QImage::Format_ARGB32);
  art.fill(Qt::transparent);
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) art.setPixelColor(x, y, QColor(0, 0, 255, 128));
  const QString pdf = dir_.filePath("alpha.pdf");
  QVERIFY(writePdf(pdf, QSizeF(100, 100),
                   [&](QPainter& p) { p.drawImage(QRectF(0, 0, 100, 100), art); }));
  const QImage img = PdfRender::renderPage(pdf, 0, QSize(200, 200));
  // The sheet is drawn at two pixels per point, so x = 40 falls in the transparent left half and x
  // = 160 in the blue right half.
  QCOMPARE(img.pixel(40, 100), qRgb(255, 255, 255));
  const QColor blend = img.pixelColor(160, 100);
  // Blue at alpha 128 over white leaves 255 - 128 = 127 of red and green and keeps blue at 255. A
  // black backdrop would give red and green near 0 instead.
  QVERIFY2(qAbs(blend.red() - 127) <= 3 && qAbs(blend.green() - 127) <= 3 && blend.blue() >= 250,
           qPrintable(blend.name()));
  // No pixel may be off here: one among the 40,000 would already give 0.999975.
  QCOMPARE(compare(img, tool("pdftoppm", pdf, 0, QSize(200, 200), dir_.filePath("alpha"))).within8,
           1.0);
}

void TestPdfRender::refusals_data() {
  QTest::addColumn<QString>("pdf");
  QTest::addColumn<int>("page");
  QTest::addColumn<QSize>("size");
  const QString d = dir_.path();
  // Unlike the encrypted file in likePoppler_data, this one has a user password, so it cannot be
  // opened without being asked for it.
  QVERIFY(SigningFixtures::qpdf({"--encrypt", "usuario", "dono", "256", "--"}, qtPdf_,
                                d + "/senha.pdf"));
  QByteArray garbage(5000, '\0');
  // The bytes follow from the index alone, so each run sees the same file. The PDF header in front
  // makes it look genuine at the start, and the refusal has to come from what follows.
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919) % 251);
  QVERIFY(SigningFixtures::writeFile(d + "/lixo.pdf", "%PDF-1.7\n" + garbage));
  QTest::newRow("0 x 100") << qtPdf_ << 0 << QSize(0, 100);
  QTest::newRow("100 x -1") << qtPdf_ << 0 << QSize(100, -1);
  QTest::newRow("index -1") << qtPdf_ << -1 << QSize(100, 100);
  QTest::newRow("index = count") << qtPdf_ << 2 << QSize(100, 100);
  QTest::newRow("user password") << d + "/senha.pdf" << 0 << QSize(100, 100);
  QTest::newRow("not a PDF") << d + "/lixo.pdf" << 0 << QSize(100, 100);
  QTest::newRow("missing") << d + "/nada.pdf" << 0 << QSize(100, 100);
  QTest::newRow("folder") << d << 0 << QSize(100, 100);
}

void TestPdfRender::refusals() {
  QFETCH(QString, pdf);
  QFETCH(int, page);
  QFETCH(QSize, size);
  // A refusal is a null image. The call after it shows that a failed document leaves nothing
  // behind that spoils the next one.
  QVERIFY(PdfRender::renderPage(pdf, page, size).isNull());
  // The renderer is still fine afterwards.
  QCOMPARE(PdfRender::renderPage(qtPdf_, 1, QSize(20, 30)).size(), QSize(20, 30));
}

void TestPdfRender::hostile_data() {
  QTest::addColumn<QString>("pdf");
  const QString d = dir_.path();
  const QByteArray whole = SigningFixtures::readFile(qtPdf_);
  // Half of the file loses the cross-reference data at its end. The next one loses only the last
  // 40 bytes, where a PDF says where that data starts.
  QVERIFY(SigningFixtures::writeFile(d + "/cut.pdf", whole.left(whole.size() / 2)));
  QVERIFY(SigningFixtures::writeFile(d + "/cut_tail.pdf", whole.left(whole.size() - 40)));
  QVERIFY(SigningFixtures::writeCropBoxPdf(d + "/box.pdf"));
  const QByteArray hand = SigningFixtures::readFile(d + "/box.pdf");
  // Edits the fixture as plain bytes and drops its crop box, so the media box alone sets the
  // sheet. If the fixture were spelled differently the replacement would do nothing, which the
  // contains check catches.
  const auto box = [&](const QString& name, const QByteArray& mediaBox) {
    QByteArray b = hand;
    b.replace("/MediaBox[0 0 595 842]", "/MediaBox" + mediaBox);
    b.replace("/CropBox[100 150 400 600]", "");
    QVERIFY(b.contains(mediaBox));
    QVERIFY(SigningFixtures::writeFile(d + "/" + name, b));
  };
  box("huge.pdf", "[0 0 1e9 1e9]");
  box("zero.pdf", "[0 0 0 0]");
  box("negative.pdf", "[0 0 -595 -842]");
  box("nan.pdf", "[0 0 nan 842]");
  QTest::newRow("cut in half") << d + "/cut.pdf";
  QTest::newRow("cut before the trailer") << d + "/cut_tail.pdf";
  QTest::newRow("MediaBox 1e9 points") << d + "/huge.pdf";
  QTest::newRow("MediaBox of nothing") << d + "/zero.pdf";
  QTest::newRow("MediaBox negative") << d + "/negative.pdf";
  QTest::newRow("MediaBox not a number") << d + "/nan.pdf";
}

void TestPdfRender::hostile() {
  QFETCH(QString, pdf);
  const QSize size(120, 170);
  const QImage ours = PdfRender::renderPage(pdf, 0, size);
  const QImage theirs = tool("pdftoppm", pdf, 0, size, dir_.filePath(QTest::currentDataTag()));
  // Null, or the sheet as poppler's own tool draws it.
  if (!ours.isNull()) {
    QCOMPARE(ours.size(), size);
    if (!theirs.isNull()) QVERIFY(compare(ours, theirs).within8 >= 0.99);
  }
  QCOMPARE(PdfRender::renderPage(qtPdf_, 0, QSize(20, 30)).size(), QSize(20, 30));
}

void TestPdfRender::previewSize_data() {
  QTest::addColumn<QSizeF>("page");
  QTest::addColumn<QSize>("expected");
  const double nan = std::nan("");
  // The rows expect the largest picture within 2600 × 1900 that keeps the proportions: here 2.6
  // pixels per point, limited by the width. A4 is limited by its height, and 595 × 1900 / 842 =
  // 1342.6 is cut to 1342.
  QTest::newRow("1000 x 500") << QSizeF(1000, 500) << QSize(2600, 1300);
  QTest::newRow("10 x 10") << QSizeF(10, 10) << QSize(1900, 1900);
  // In proportion the height would be 0.26 pixel, so a side is kept to at least 4.
  QTest::newRow("10000 x 1") << QSizeF(10000, 1) << QSize(2600, 4);
  QTest::newRow("A4") << QSizeF(595, 842) << QSize(1342, 1900);
  QTest::newRow("1e9 x 1e9") << QSizeF(1e9, 1e9) << QSize(1900, 1900);
  QTest::newRow("1 x 1e9") << QSizeF(1, 1e9) << QSize(4, 1900);
  // A sheet with a side that is zero, negative or not finite is treated as A4, even when the other
  // side is usable.
  QTest::newRow("zero") << QSizeF(0, 842) << QSize(1342, 1900);
  QTest::newRow("negative") << QSizeF(-595, -842) << QSize(1342, 1900);
  QTest::newRow("NaN") << QSizeF(nan, 842) << QSize(1342, 1900);
  QTest::newRow("infinite") << QSizeF(595, INFINITY) << QSize(1342, 1900);
}

void TestPdfRender::previewSize() {
  QFETCH(QSizeF, page);
  QFETCH(QSize, expected);
  QCOMPARE(PrintDialog::placementPreviewSize(page), expected);
}

void TestPdfRender::libraryLookup_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<bool>("besideProgram");  // the program copied beside the library
  QTest::addColumn<QString>("expected");    // %1 MARVENDO_PDFIUM, %2 the program's folder
  // The digits are childMain's: library available, page rendered. In noretry there are three:
  // first look, second look, rendered.
  QTest::newRow("falls back beside the program")
      << "fallback" << true << "11|%1, %2/libmarvendo-pdfrender.so";
  QTest::newRow("no second attempt") << "noretry" << false
                                     << "000|renderizador de PDF não encontrado (%1, "
                                        "%2/libmarvendo-pdfrender.so)";
  QTest::newRow("none at all") << "none" << false << "00|%1, %2/libmarvendo-pdfrender.so";
  // Its code would run as this user: a copy any account may rewrite is passed over.
  QTest::newRow("writable by others")
      << "writable" << false << "00|%1, %2/libmarvendo-pdfrender.so";
}

void TestPdfRender::libraryLookup() {
  QFETCH(QString, mode);
  QFETCH(bool, besideProgram);
  QFETCH(QString, expected);
  QTemporaryDir place(dir_.filePath("lookup_XXXXXX"));
  QString program = QCoreApplication::applicationFilePath();
  // The copy runs from a folder of its own with the library next to it, so "beside the program"
  // can be tested without touching the build folder.
  if (besideProgram) {
    const QString copy = place.filePath(QFileInfo(program).fileName());
    QVERIFY(QFile::copy(program, copy));
    QVERIFY(QFile::copy(TestPaths::pdfRenderLibrary(), place.filePath("libmarvendo-pdfrender.so")));
    program = copy;
  }
  // The folder is not made here, so by default the path points at nothing. In noretry it must
  // exist because the child copies the library into it, and in writable because the copy is made
  // below.
  const QString env = place.filePath("faltando/libmarvendo-pdfrender.so");
  if (mode == "noretry" || mode == "writable") QVERIFY(QDir().mkpath(place.filePath("faltando")));
  if (mode == "writable") {
    QVERIFY(QFile::copy(TestPaths::pdfRenderLibrary(), env));
    // Set after the copy, because QFile::copy gives the new file the permissions of its source.
    QVERIFY(QFile::setPermissions(env, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther));
  }
  // A fresh process is needed for each row, as this one did its only lookup in initTestCase.
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(kChild, mode);
  // Replaces the value initTestCase put into this process's environment, which the child would
  // otherwise inherit.
  e.insert("MARVENDO_PDFIUM", env);
  e.insert("PDFRENDER_TEST_PDF", qtPdf_);
  p.setProcessEnvironment(e);
  p.start(program, {});
  QVERIFY(p.waitForFinished(TimeScale::timeout(60000)));
  QCOMPARE(p.exitCode(), 0);
  // Both paths are filled in by a single arg call, so a percent sign and digit inside the first
  // are not taken for a place marker.
  QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
           expected.arg(env, QFileInfo(program).absolutePath()));
}

int main(int argc, char** argv) {
  // The child has to branch off before QTest starts, or it would run the whole suite and start
  // children of its own. QTEST_MAIN leaves no room for that, hence a main written by hand.
  if (qEnvironmentVariableIsSet(kChild)) {
    QCoreApplication app(argc, argv);
    return childMain();
  }
  QGuiApplication app(argc, argv);
  TestPdfRender t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_pdfrender.moc"
