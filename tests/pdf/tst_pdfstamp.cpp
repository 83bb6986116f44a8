// The visible stamp as poppler draws it: renders of the signed and the unsigned sheet differ
// only inside the widget, where the stamp stands as asked, upright on rotated sheets; the
// same pages signed under either theme.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "base/AppTheme.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignInterno.h"
#include "tests/common/PaperInk.h"
#include "tests/common/PdfSignTestUtil.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigningFixtures.h"

namespace {

// Sheet `page` (0-based) as shown (its crop box) at 72 dpi: one pixel per point.
QImage render(const QString& pdf, int page, const QString& prefix) {
  // -singlefile makes the output name exactly the prefix plus ".png", without a page number. Using
  // a prefix again therefore overwrites the earlier image.
  const RunTool::Result r =
      RunTool::run(QStringLiteral("pdftoppm"),
                   {"-r", "72", "-cropbox", "-png", "-singlefile", "-f", QString::number(page + 1),
                    "-l", QString::number(page + 1), pdf, prefix});
  if (r.exitCode != 0) return QImage();
  // One common format lets differences() read the rows of both images as QRgb. A missing PNG gives
  // a null image.
  return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Bounding box of the pixels that differ.
QRect differences(const QImage& a, const QImage& b) {
  // Starts null and stays null when the images are equal, which is how callers tell an unchanged
  // sheet.
  QRect box;
  // Images of different sizes must not pass for equal ones: this box is not null, and it lies off
  // the sheet, so it fails the containment check too.
  if (a.size() != b.size()) return QRect(-1, -1, 1, 1);
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (la[x] != lb[x]) box |= QRect(x, y, 1, 1);
  }
  return box;
}
}  // namespace

// The three input files are made once and then only read. Each test signs one into the temporary
// directory, or asks for the stamp's drawing directly.
class TestPdfStamp : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void renders_data();
  void renders();
  void appearanceHoldsTheName();
  void imageStamp();
  void holderShrunkThenCut_data();
  void holderShrunkThenCut();
  void paperUnderBothThemes_data();
  void paperUnderBothThemes();

 private:
  QTemporaryDir dir_;
  SigningFixtures::Certs certs_;
  QString qt_, rotated_, crop_;
};

void TestPdfStamp::initTestCase() {
  certs_ = SigningFixtures::makeCerts(dir_.filePath(QStringLiteral("certs")));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  qt_ = dir_.filePath(QStringLiteral("qt.pdf"));
  // Three sheets: imageStamp() takes index 2 as the last, and paperUnderBothThemes() compares
  // three.
  QVERIFY(SigningFixtures::writeQtPdf(qt_, 3));
  rotated_ = dir_.filePath(QStringLiteral("rot.pdf"));
  // Made from the plain file, which must therefore be written first.
  QVERIFY(SigningFixtures::qpdf({"--rotate=+90"}, qt_, rotated_));
  crop_ = dir_.filePath(QStringLiteral("crop.pdf"));
  QVERIFY(SigningFixtures::writeCropBoxPdf(crop_));
}

// A page of -1 stands for the last sheet. "placed" chooses between the given position and the
// default corner at the bottom right.
void TestPdfStamp::renders_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<bool>("placed");
  QTest::addColumn<bool>("allPages");
  QTest::addColumn<bool>("visible");
  QTest::addColumn<int>("page");
  QTest::newRow("default corner") << "qt" << false << false << true << -1;
  QTest::newRow("placed on sheet 1") << "qt" << true << false << true << 0;
  QTest::newRow("rotated sheet") << "rot" << false << false << true << -1;
  QTest::newRow("rotated, placed") << "rot" << true << false << true << 1;
  QTest::newRow("crop box off origin") << "crop" << false << false << true << -1;
  QTest::newRow("crop box, placed") << "crop" << true << false << true << -1;
  QTest::newRow("every sheet") << "qt" << false << true << true << -1;
  QTest::newRow("invisible") << "qt" << false << false << false << -1;
}

// Signs the input, takes the widget places from inspect(), then compares each sheet before and
// after. Sheets without a stamp must be identical; on the others the change must fill the widget
// and nothing beyond it.
void TestPdfStamp::renders() {
  QFETCH(QString, input);
  QFETCH(bool, placed);
  QFETCH(bool, allPages);
  QFETCH(bool, visible);
  QFETCH(int, page);
  const QString in = input == "qt" ? qt_ : input == "rot" ? rotated_ : crop_;
  PdfSign::StampInfo stamp;
  // Longer than the stamp can show at full size, so text running over the widget's edge would show
  // up as a difference outside it.
  stamp.name = QStringLiteral("FULANO DE TAL COM UM NOME BEM COMPRIDO DEMAIS PARA O SELO");
  stamp.document = QStringLiteral("CPF 12345678901");
  stamp.reason = QStringLiteral("Aprovação");
  stamp.placed = placed;
  // Fractions of the sheet as shown, from its top left corner, on rotated and cropped sheets too.
  stamp.x = 0.1;
  stamp.y = 0.2;
  stamp.page = page;
  stamp.allPages = allPages;
  stamp.visible = visible;
  const QString out = dir_.filePath(QStringLiteral("signed.pdf"));
  QString error;
  QVERIFY2(
      PdfSign::signFileTo(in, out, stamp, PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error),
      qPrintable(error));
  PdfSign::DocumentInfo info;
  QVERIFY(PdfSign::inspect(SigningFixtures::readFile(out), &info));
  QCOMPARE(info.signatures.size(), 1);
  const PdfSign::SignatureInfo& s = info.signatures.first();
  // On three sheets, -1 gives index 2.
  const int target = page < 0 ? info.pageCount - 1 : page;
  // Three widgets for "every sheet", one for a single stamp, none for an invisible signature.
  QCOMPARE(s.widgets.size(), visible ? (allPages ? info.pageCount : 1) : 0);
  for (int p = 0; p < info.pageCount; ++p) {
    const QImage a = render(in, p, dir_.filePath(QStringLiteral("a")));
    const QImage b = render(out, p, dir_.filePath(QStringLiteral("b")));
    QVERIFY(!a.isNull() && !b.isNull());
    const QRect diff = differences(a, b);
    const bool stamped = visible && (allPages || p == target);
    if (!stamped) {
      QVERIFY2(diff.isNull(), qPrintable(QStringLiteral("sheet %1 changed").arg(p)));
      continue;
    }
    QRectF w;
    for (const PdfSign::WidgetPlace& wp : s.widgets)
      if (wp.page == p) w = wp.rect;
    QVERIFY(!w.isNull());
    // The widget's place is in fractions of the shown sheet, so it is scaled by the render's size:
    // 0.1 on a sheet 595 pixels wide is 59.5.
    const QRectF px(w.left() * a.width(), w.top() * a.height(), w.width() * a.width(),
                    w.height() * a.height());
    // Two pixels of slack allow for edges that fall between pixels.
    QVERIFY2(px.adjusted(-2, -2, 2, 2).contains(QRectF(diff)),
             qPrintable(QStringLiteral("diff %1,%2 %3x%4 outside widget %5,%6 %7x%8")
                            .arg(diff.x())
                            .arg(diff.y())
                            .arg(diff.width())
                            .arg(diff.height())
                            .arg(px.x())
                            .arg(px.y())
                            .arg(px.width())
                            .arg(px.height())));
    // The frame spans the stamp: the drawing fills the widget, upright (wider than tall).
    QVERIFY(diff.width() > px.width() - 6 && diff.height() > px.height() - 6);
    // A stamp lying on its side would be taller than wide, so this catches a rotation left
    // uncorrected.
    QVERIFY(diff.width() > 3 * diff.height());
    // Upright: the lines start at the left under the top edge, so the upper left quarter holds
    // far more ink than the lower right one.
    const auto ink = [&](const QRect& r) {
      // Counts pixels darker than mid grey, which leaves out the paper and the faint edges of
      // letters.
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(b.pixel(x, y)) < 128;
      return n;
    };
    // Four pixels off each side keep the frame out of the count; it would add ink to both quarters
    // alike and blur the comparison.
    const QRect inner = diff.adjusted(4, 4, -4, -4);
    const int ul = ink(QRect(inner.left(), inner.top(), inner.width() / 2, inner.height() / 2));
    const int lr =
        ink(QRect(inner.center().x(), inner.center().y(), inner.width() / 2, inner.height() / 2));
    QVERIFY2(ul > 2 * lr,
             qPrintable(QStringLiteral("ink %1 upper left, %2 lower right").arg(ul).arg(lr)));
    const QSizeF shown(a.width(), a.height());
    // One pixel is one point here, so the size asked of stampSizeOnPage() compares directly with
    // the widget in pixels.
    const QSizeF size = PdfSign::stampSizeOnPage(stamp, info.pageSizes[p]);
    QVERIFY(qAbs(px.width() - size.width()) < 1.5 && qAbs(px.height() - size.height()) < 1.5);
    if (placed) {
      QVERIFY(qAbs(px.left() - 0.1 * shown.width()) < 1.5 &&
              qAbs(px.top() - 0.2 * shown.height()) < 1.5);
    } else {
      // The default corner keeps 24 points from the right and bottom edges: on a sheet 595 wide
      // the stamp ends at 571.
      QVERIFY(qAbs(px.right() - (shown.width() - 24)) < 1.5 &&
              qAbs(px.bottom() - (shown.height() - 24)) < 1.5);
    }
  }
}

void TestPdfStamp::appearanceHoldsTheName() {
  PdfSign::StampInfo stamp;
  stamp.name = QStringLiteral("JOSÉ DA CONCEIÇÃO");
  // A fixed time makes the date text below predictable.
  stamp.signingTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
  const QString out = dir_.filePath(QStringLiteral("nome.pdf"));
  QString error;
  QVERIFY(
      PdfSign::signFileTo(qt_, out, stamp, PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error));
  PdfSign::interno::Document doc;
  QVERIFY(doc.load(SigningFixtures::readFile(out), &error));
  // The widget of the new field and its normal appearance.
  qint64 ap = -1;
  // Looks for the object whose /AP has an /N that is a reference. A stream is always an indirect
  // object, and its number is what qpdf needs to print it. Without a match `ap` stays -1 and the
  // next check fails.
  for (auto it = doc.xref().constBegin(); it != doc.xref().constEnd(); ++it) {
    const PdfSign::interno::Obj o = doc.object(it.key());
    const PdfSign::interno::Obj* n = o.get("AP") ? o.get("AP")->get("N") : nullptr;
    if (n && n->type == PdfSign::interno::Obj::Ref) ap = n->integer;
  }
  QVERIFY(ap > 0);
  const RunTool::Result r =
      RunTool::run(QStringLiteral("qpdf"),
                   {"--show-object=" + QString::number(ap), "--filtered-stream-data", out});
  // The accented letters are expected as single bytes, C9, C7 and C3, not as UTF-8. The name must
  // also be drawn by one Tj, or the text would not be found in one piece.
  QVERIFY2(r.out.contains("(JOS\xc9 DA CONCEI\xc7\xc3O) Tj"), r.out.constData());
  QVERIFY(r.out.contains("(Assinado digitalmente por) Tj"));
  QVERIFY(r.out.contains("(Data: 04/03/2026 05:06:07) Tj"));
}

void TestPdfStamp::imageStamp() {
  // Left half opaque red, right half transparent: the sheet shows through the mask.
  QImage img(200, 60, QImage::Format_ARGB32);
  // Filled first, because a new QImage holds undefined pixels and the loop paints just the left
  // 100 columns.
  img.fill(Qt::transparent);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) img.setPixelColor(x, y, QColor(220, 0, 0));
  PdfSign::StampInfo stamp;
  stamp.image = img;
  stamp.placed = true;
  stamp.x = 0.5;
  stamp.y = 0.5;
  const QString out = dir_.filePath(QStringLiteral("imagem.pdf"));
  QString error;
  QVERIFY2(
      PdfSign::signFileTo(qt_, out, stamp, PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error),
      qPrintable(error));
  // The stamp sets no page, so it goes to the last of the three sheets.
  const int last = 2;
  const QImage a = render(qt_, last, dir_.filePath(QStringLiteral("ia")));
  const QImage b = render(out, last, dir_.filePath(QStringLiteral("ib")));
  const QRect diff = differences(a, b);
  const QSizeF size = PdfSign::stampSizeOnPage(stamp, QSizeF(a.width(), a.height()));
  // The expected place is worked out from the request, not read from the widget: on a sheet 595
  // wide the stamp starts at 297.5.
  const QRectF px(0.5 * a.width(), 0.5 * a.height(), size.width(), size.height());
  QVERIFY(px.adjusted(-2, -2, 2, 2).contains(QRectF(diff)));
  // A quarter of the way across is the middle of the red half, away from the edge where the two
  // halves blend.
  const QColor left = b.pixelColor(int(px.left() + px.width() / 4), int(px.center().y()));
  QVERIFY2(left.red() > 200 && left.green() < 30 && left.blue() < 30, qPrintable(left.name()));
  const QPoint right(int(px.left() + 3 * px.width() / 4), int(px.center().y()));
  // Three quarters across is the middle of the transparent half, where the pixel must equal that
  // of the unsigned sheet.
  QCOMPARE(b.pixelColor(right), a.pixelColor(right));
  QVERIFY(diff.right() < px.center().x() + 2);  // nothing drawn over the transparent half
}

// "size" is the font size expected for the holder's name; -1 asks for a size strictly between 7
// and 10. The name shrinks first and is cut only once 7 is reached.
void TestPdfStamp::holderShrunkThenCut_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<double>("size");
  QTest::addColumn<bool>("cut");
  QTest::newRow("fits") << "FULANO DE TAL" << 10.0 << false;
  QTest::newRow("shrunk") << "FULANO DE TAL DA SILVA SAURO DOS SANTOS" << -1.0
                          << false;  // below 10, above 7
  QTest::newRow("cut") << "FULANO DE TAL DA SILVA SAURO DOS SANTOS PEREIRA DE ALBUQUERQUE" << 7.0
                       << true;
}

// Works on the list of drawing steps from stampArt(), so no file is signed or rendered.
void TestPdfStamp::holderShrunkThenCut() {
  QFETCH(QString, name);
  QFETCH(double, size);
  QFETCH(bool, cut);
  PdfSign::StampInfo stamp;
  stamp.name = name;
  stamp.signingTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
  const QList<PdfSign::StampPrim> art = PdfSign::stampArt(stamp);
  QStringList texts;
  // Points into `art`, which is const and lives to the end of the function.
  const PdfSign::StampPrim* holder = nullptr;
  for (const PdfSign::StampPrim& p : art) {
    if (p.kind != 5) continue;
    texts << p.text;
    // The bold text is taken to be the holder's name.
    if (p.bold) holder = &p;
    // Measured with the same size and weight it is drawn in, each text must end 8 short of the
    // stamp's right side. The tiny term absorbs rounding in the sum.
    QVERIFY(p.rect.left() + PdfSign::interno::helveticaWidth(p.text, p.fontSize, p.bold) <=
            stamp.width - 8 + 1e-9);
    QVERIFY(p.rect.top() > 0 && p.rect.top() < stamp.height);
  }
  QVERIFY(holder);
  QCOMPARE(texts.first(), QStringLiteral("Assinado digitalmente por"));
  QVERIFY(texts.contains(QStringLiteral("Data: 02/01/2026 03:04:05")));
  if (size > 0) {
    QVERIFY(qAbs(holder->fontSize - size) < 0.26);
  } else {
    QVERIFY2(holder->fontSize > 7 && holder->fontSize < 10,
             qPrintable(QString::number(holder->fontSize)));
  }
  // U+2026, the ellipsis, marks a cut name and must be absent otherwise.
  QCOMPARE(holder->text.endsWith(QChar(0x2026)), cut);
  // A shrunk name has to stay whole.
  if (!cut) QCOMPARE(holder->text, name);
}

void TestPdfStamp::paperUnderBothThemes_data() {
  QTest::addColumn<bool>("allPages");
  QTest::newRow("last sheet") << false;
  QTest::newRow("every sheet") << true;
}

// Paper whatever the look: the stamp drawn under the dark and under the classic theme gives
// the same pages, the sheet's words inked dark.
void TestPdfStamp::paperUnderBothThemes() {
  QFETCH(bool, allPages);
  PdfSign::StampInfo stamp;
  stamp.name = QStringLiteral("FULANO DE TAL");
  stamp.document = QStringLiteral("CPF 12345678901");
  stamp.reason = QStringLiteral("Aprovação");
  stamp.allPages = allPages;
  // The same time for both files; with the clock's time the date text could differ between the two
  // signings.
  stamp.signingTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
  QStringList files;
  for (const bool dark : {true, false}) {
    // Set before signing, so that a colour taken from the theme would end up in the file. The dark
    // theme goes first, which leaves the classic one in force afterwards.
    applyApplicationTheme(dark);
    // The bool prints as a number: tema1.pdf is the dark one, tema0.pdf the classic one.
    files << dir_.filePath(QStringLiteral("tema%1.pdf").arg(dark));
    QString error;
    QVERIFY2(PdfSign::signFileTo(qt_, files.last(), stamp,
                                 PdfSignTestUtil::pfxSigner(certs_.fulanoPfx), &error),
             qPrintable(error));
  }
  // Returns the description of what differs, empty when the pages agree.
  const QString failure = PaperInk::compareThemes(files[0], files[1], 3, 150);
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestPdfStamp)
#include "tst_pdfstamp.moc"
