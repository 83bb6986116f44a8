// Printed geometry measured on paper: a 100 m square drawn with a 0.5 mm line, printed to
// PDF at 1:1000 and 1:500, rendered by pdftoppm at 600 dpi and measured in its pixels.
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include "../common/RunTool.h"
#include "../common/TestPaths.h"
#include "canvas/CadCanvas.h"

namespace {

// Darkness (1 - grey) summed across each of the two strokes that the centre row and the
// centre column of the page's drawing cross: the sum is the stroke width in pixels, its
// weighted mean the stroke's centre line.
const char kMeasure[] = R"(
import json, sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('L')
w, h = im.size
px = im.load()
def strokes(values):
    runs, cur = [], []
    for i, v in enumerate(values):
        d = 1.0 - v / 255.0
        if d > 0.02:
            cur.append((i, d))
        elif cur:
            runs.append(cur); cur = []
    if cur: runs.append(cur)
    return [(sum(i * d for i, d in r) / sum(d for _, d in r), sum(d for _, d in r)) for r in runs]
dark = [(x, y) for y in range(0, h, 4) for x in range(0, w, 4) if px[x, y] < 128]
xs = [p[0] for p in dark]; ys = [p[1] for p in dark]
cx, cy = (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
row = strokes([px[x, cy] for x in range(w)])
col = strokes([px[cx, y] for y in range(h)])
json.dump({'row': row, 'col': col}, sys.stdout)
)";

}  // namespace

class TestPrintScale : public QObject {
  Q_OBJECT
  QTemporaryDir out;

 private slots:
  void squareAndLineWeight_data() {
    QTest::addColumn<double>("denominator");
    QTest::addColumn<double>("sideMm");
    QTest::newRow("1:1000") << 1000.0 << 100.0;
    QTest::newRow("1:500") << 500.0 << 200.0;
  }
  void squareAndLineWeight() {
    QFETCH(double, denominator);
    QFETCH(double, sideMm);
    CadCanvas c;
    const double x0 = 330000, y0 = 7395000;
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
    const RunTool::Result r =
        RunTool::run("pdftocairo", {"-png", "-r", "600", "-gray", "-singlefile", pdf, prefix});
    QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
    const RunTool::Result m = RunTool::python(QString::fromLatin1(kMeasure), {prefix + ".png"});
    QVERIFY2(m.exitCode == 0, m.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(m.out).object();
    const double pxPerMm = 600 / 25.4;
    for (const char* axis : {"row", "col"}) {
      const QJsonArray strokes = o[axis].toArray();
      QCOMPARE(strokes.size(), 2);
      const double a = strokes[0].toArray()[0].toDouble(), b = strokes[1].toArray()[0].toDouble();
      qInfo("%s: lado %.2f px (esperado %.2f), traços %.2f e %.2f px (esperado %.2f)", axis, b - a,
            sideMm * pxPerMm, strokes[0].toArray()[1].toDouble(),
            strokes[1].toArray()[1].toDouble(), 0.5 * pxPerMm);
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
};

QTEST_MAIN(TestPrintScale)
#include "tst_print_scale.moc"
