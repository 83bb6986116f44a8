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
    // The strokes that the centre row and the centre column of the page's drawing cross.
    const RunTool::Result m = RunTool::run(
        TestPaths::python(), {TestPaths::data("print/medir_tracos.py"), prefix + ".png"});
    QVERIFY2(m.exitCode == 0, m.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(m.out).array().at(0).toObject();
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
