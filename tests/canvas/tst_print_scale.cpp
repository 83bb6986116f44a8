// Printed geometry measured on paper: a 100 m square drawn with a 0.5 mm line, printed to
// PDF at 1:1000 and 1:500, rendered by pdftoppm at 600 dpi and measured in its pixels.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include "../common/RunTool.h"
#include "../common/TestPaths.h"
#include "canvas/CadCanvas.h"

namespace {}  // namespace

// Both tests draw the same closed 100 m square, print it to PDF through CadCanvas::printDrawing,
// turn the page into a PNG with pdftocairo and let a Python script measure the ink. Qt Test runs
// each test slot once per row of its _data partner, with a new canvas and printer each time. The
// rows share only the temporary directory, so each file name carries the row's value.
class TestPrintScale : public QObject {
  Q_OBJECT
  QTemporaryDir out;

 private slots:
  void squareAndLineWeight_data() {
    QTest::addColumn<double>("denominator");
    // Side of the square on paper: 100 m is 100000 mm, so 1:500 gives 100000 / 500 = 200 mm, which
    // still fits the 297 mm short side of an A3 sheet.
    QTest::addColumn<double>("sideMm");
    QTest::newRow("1:1000") << 1000.0 << 100.0;
    QTest::newRow("1:500") << 500.0 << 200.0;
  }
  void squareAndLineWeight() {
    QFETCH(double, denominator);
    QFETCH(double, sideMm);
    CadCanvas c;
    const double x0 = 330000, y0 = 7395000;
    // Repeating the first vertex closes the outline. Colours, layers and styles are lists parallel
    // to the polylines, so each gets one entry as well.
    c.polylines.append({QPointF(x0, y0), QPointF(x0 + 100, y0), QPointF(x0 + 100, y0 + 100),
                        QPointF(x0, y0 + 100), QPointF(x0, y0)});
    c.polylineColors.append(QColor(Qt::black));
    c.polylineLayers.append("0");
    CadCanvas::LineStyle style;
    style.weightMm = 0.5;
    c.polylineStyles.append(style);

    const QString tag = QString::number(denominator);
    const QString pdf = out.filePath("quadrado-" + tag + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A3));
    printer.setFullPage(true);
    QVERIFY(c.printDrawing(printer, denominator, QRectF()));

    const QString prefix = out.filePath("quadrado-" + tag);
    // With -singlefile no page number is added to the name, so the picture is exactly prefix +
    // ".png", the path handed to the measuring script.
    const RunTool::Result r =
        RunTool::run("pdftocairo", {"-png", "-r", "600", "-gray", "-singlefile", pdf, prefix});
    QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
    // The strokes that the centre row and the centre column of the page's drawing cross.
    const RunTool::Result m = RunTool::run(
        TestPaths::python(), {TestPaths::data("print/medir_tracos.py"), prefix + ".png"});
    QVERIFY2(m.exitCode == 0, m.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(m.out).array().at(0).toObject();
    const double pxPerMm = 600 / 25.4;
    for (const char* axis : {"row", "col"}) {
      // Each stroke is a pair, its position and then its width, both in pixels. The centre lines
      // cross two opposite sides of the square, so any other count means a missing or an extra
      // line.
      const QJsonArray strokes = o[axis].toArray();
      QCOMPARE(strokes.size(), 2);
      const double a = strokes[0].toArray()[0].toDouble(), b = strokes[1].toArray()[0].toDouble();
      qInfo("%s: lado %.2f px (esperado %.2f), traços %.2f e %.2f px (esperado %.2f)", axis, b - a,
            sideMm * pxPerMm, strokes[0].toArray()[1].toDouble(),
            strokes[1].toArray()[1].toDouble(), 0.5 * pxPerMm);
      // Only the distance between the two sides counts, so the square's place on the sheet does
      // not matter. Half a pixel is about 0.02 mm.
      QVERIFY2(qAbs((b - a) - sideMm * pxPerMm) <= 0.5,
               qPrintable(QStringLiteral("%1: lado %2 px, esperado %3 px")
                              .arg(axis)
                              .arg(b - a)
                              .arg(sideMm * pxPerMm)));
      for (const QJsonValue& s : strokes) {
        const double weight = s.toArray()[1].toDouble();
        QVERIFY2(qAbs(weight - 0.5 * pxPerMm) <= 0.5,
                 qPrintable(QStringLiteral("%1: traço %2 px, esperado %3 px")
                                .arg(axis)
                                .arg(weight)
                                .arg(0.5 * pxPerMm)));
      }
    }
  }

  // "Ajustar à Página" on a printer, which prints only inside its own margins (a page that is
  // not the whole sheet stands for it): the ink keeps 10 mm from the sheet's edges, as the
  // preview shows. A4 portrait; the 0.5 mm stroke
  // reaches a quarter of a millimetre past the square.
  void printerMargins_data() {
    QTest::addColumn<double>("ownMm");
    QTest::addColumn<QString>("want");  // ink margins in mm: left, top, right, bottom
    // With 10 mm kept free, A4's 210 mm width leaves a 190 mm square. Left and right are 10 - 0.25
    // = 9.75 mm, top and bottom (297 - 190) / 2 - 0.25 = 53.25 mm. The printer's own margins stay
    // below 10 mm, so all rows want the same result.
    QTest::newRow("no margin of its own") << 0.0 << "9.75 53.25 9.75 53.25";
    QTest::newRow("4 mm") << 4.0 << "9.75 53.25 9.75 53.25";
    QTest::newRow("8 mm") << 8.0 << "9.75 53.25 9.75 53.25";
  }
  void printerMargins() {
    QFETCH(double, ownMm);
    QFETCH(QString, want);
    CadCanvas c;
    const double x0 = 330000, y0 = 7395000;
    c.polylines.append({QPointF(x0, y0), QPointF(x0 + 100, y0), QPointF(x0 + 100, y0 + 100),
                        QPointF(x0, y0 + 100), QPointF(x0, y0)});
    c.polylineColors.append(QColor(Qt::black));
    c.polylineLayers.append("0");
    CadCanvas::LineStyle style;
    style.weightMm = 0.5;
    c.polylineStyles.append(style);
    const QString pdf = out.filePath(QStringLiteral("margem-%1.pdf").arg(ownMm));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Without full page the painter's origin is the corner of the printable area, so a margin
    // counted twice would show up as a shift in the measured ink.
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(ownMm, ownMm, ownMm, ownMm), QPageLayout::Millimeter);
    // Denominator 0 asks for the fit to the page instead of a fixed scale.
    QVERIFY(c.printDrawing(printer, 0, QRectF()));
    const QString prefix = out.filePath(QStringLiteral("margem-%1").arg(ownMm));
    QCOMPARE(RunTool::run("pdftocairo", {"-png", "-r", "100", "-gray", "-singlefile", pdf, prefix})
                 .exitCode,
             0);
    // The picture is inverted so that ink is bright, and levels up to 40 are dropped so faint edge
    // pixels do not widen the box. The box's right and bottom are exclusive, so subtracting them
    // from the picture's size gives the blank margin directly.
    const RunTool::Result m = RunTool::python(R"(
import sys
from PIL import Image, ImageOps
im = ImageOps.invert(Image.open(sys.argv[1]).convert('L'))
l, t, r, b = im.point(lambda v: 255 if v > 40 else 0).getbbox()
mm = lambda px: px / 100 * 25.4
print(' '.join('%.2f' % mm(v) for v in (l, t, im.width - r, im.height - b)))
)",
                                              {prefix + ".png"});
    // If the script fails, for instance on a blank page that has no box, the output is empty and
    // splits into one item, which the size check catches.
    const QStringList got = QString::fromUtf8(m.out).trimmed().split(' ');
    const QStringList wanted = want.split(' ');
    QCOMPARE(got.size(), 4);
    // The tolerance is one pixel at 100 dpi, 0.254 mm, plus 0.1 mm.
    for (int i = 0; i < 4; ++i)
      QVERIFY2(qAbs(got[i].toDouble() - wanted[i].toDouble()) <= 25.4 / 100 + 0.1,
               qPrintable(QStringLiteral("margens %1 mm").arg(got.join(' '))));
  }
};

// The .moc include has to follow, because the Q_OBJECT class is declared in this .cpp and not in a
// header.
QTEST_MAIN(TestPrintScale)
#include "tst_print_scale.moc"
