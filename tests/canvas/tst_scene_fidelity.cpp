// The canvas's own painter (simplified, indexed, threaded) against the straightforward
// painter it keeps as the reference, on smaller copies of the benchmark drawing.
#include <QPainter>
#include <QPrinter>
#include <QtTest>

#include <memory>

#include "bench/BenchDrawing.h"
#include "bench/SymbolDrawing.h"
#include "canvas/CadCanvas.h"
#include "tests/common/PictureDiff.h"
#include "tests/common/RunTool.h"

namespace {
enum View { Extents = 0, OneTo5000 = 5000, OneTo1000 = 1000, OneTo200 = 200 };

std::unique_ptr<CadCanvas> drawing(int polylines, double side) {
  auto c = std::make_unique<CadCanvas>();
  c->setAttribute(Qt::WA_DontShowOnScreen, true);
  c->resize(1920, 1080);
  BenchDrawing::build(*c, polylines, side);
  return c;
}

// The symbology benchmark's drawing, seen at `pxPerMetre`.
std::unique_ptr<CadCanvas> symbolDrawing(double pxPerMetre) {
  auto c = std::make_unique<CadCanvas>();
  c->setAttribute(Qt::WA_DontShowOnScreen, true);
  c->resize(1920, 1080);
  SymbolDrawing::build(*c);
  SymbolDrawing::setView(*c, pxPerMetre);
  return c;
}

// Centred on the middle of the drawing's square; 1:N is N metres on one metre of a 96 dpi
// screen.
void setView(CadCanvas& c, int view, double side) {
  c.zoomExtents();
  if (view == Extents) return;
  const double s = 3.78 * 1000.0 / view;
  c.viewScale = s;
  c.panX = -(400000 + side / 2) * s;
  c.panY = (7000000 + side / 2) * s;
}

// `exportScale` above 1 paints through the scaled, clipped painter of image export.
QImage paint(CadCanvas& c, CadCanvas::ScenePainter painter, double exportScale = 1) {
  c.scenePainter = painter;
  QImage img(QSize(int(c.width() * exportScale), int(c.height() * exportScale)),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::magenta);
  QPainter p(&img);
  if (exportScale != 1) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(exportScale, exportScale);
    p.setClipRect(QRectF(0, 0, c.width(), c.height()));
  }
  c.paintScene(p);
  p.end();
  return img;
}

// Both layers of polylines drawn with symbols of the library: a fence and a fill's outline.
bool useSymbols(CadCanvas& c) {
  for (const Simbologia::Simbolo& k : Simbologia::biblioteca()) {
    if (k.nome == QStringLiteral("Cerca")) c.setLayerSymbol(QStringLiteral("Lotes"), k);
    if (k.nome == QStringLiteral("Vegetação nativa")) c.setLayerSymbol(QStringLiteral("0"), k);
  }
  return c.layerSymbols.size() == 2;
}

// The first polyline whose first vertex lies in the middle of the view (or, with
// `inView` false, far outside it), or -1.
int polylineAt(const CadCanvas& c, bool inView) {
  const QRectF mid = QRectF(c.rect()).adjusted(c.width() / 4.0, c.height() / 4.0, -c.width() / 4.0,
                                               -c.height() / 4.0);
  const QRectF near = QRectF(c.rect()).adjusted(-c.width(), -c.height(), c.width(), c.height());
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    const QPointF s = c.toScreen(c.polylines.at(i).front());
    if (inView ? mid.contains(s) : !near.contains(s)) return int(i);
  }
  return -1;
}
}  // namespace

class TestSceneFidelity : public QObject {
  Q_OBJECT
 private slots:
  void againstReference_data() {
    QTest::addColumn<int>("polylines");
    QTest::addColumn<double>("side");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("print");
    QTest::addColumn<double>("exportScale");
    QTest::addColumn<double>("limit");  // largest share of differing pixels
    QTest::addColumn<bool>("symbols");  // the two layers of polylines drawn with symbols
    for (double side : {100000.0, 5000.0}) {
      const QByteArray d = side > 10000 ? "100 km" : "5 km";
      QTest::newRow(d + " extents")
          << 20000 << side << int(Extents) << false << 1.0 << 0.005 << false;
      QTest::newRow(d + " 1:5000")
          << 20000 << side << int(OneTo5000) << false << 1.0 << 0.005 << false;
      QTest::newRow(d + " 1:1000")
          << 20000 << side << int(OneTo1000) << false << 1.0 << 0.001 << false;
      QTest::newRow(d + " 1:200") << 20000 << side << int(OneTo200) << false << 1.0 << 0.001
                                  << false;
      QTest::newRow(d + " print extents")
          << 20000 << side << int(Extents) << true << 1.0 << 0.005 << false;
      QTest::newRow(d + " print 1:1000")
          << 20000 << side << int(OneTo1000) << true << 1.0 << 0.0 << false;
      QTest::newRow(d + " print 1:200")
          << 20000 << side << int(OneTo200) << true << 1.0 << 0.0 << false;
      QTest::newRow(d + " export x2 1:1000")
          << 20000 << side << int(OneTo1000) << true << 2.0 << 0.0 << false;
      QTest::newRow(d + " symbols extents")
          << 20000 << side << int(Extents) << false << 1.0 << 0.005 << true;
      QTest::newRow(d + " symbols 1:1000")
          << 20000 << side << int(OneTo1000) << false << 1.0 << 0.001 << true;
    }
  }
  void againstReference() {
    QFETCH(int, polylines);
    QFETCH(double, side);
    QFETCH(int, view);
    QFETCH(bool, print);
    QFETCH(double, exportScale);
    QFETCH(double, limit);
    QFETCH(bool, symbols);
    auto c = drawing(polylines, side);
    if (symbols) QVERIFY(useSymbols(*c));
    c->printRendering = print;
    setView(*c, view, side);
    const QImage ref = paint(*c, CadCanvas::ScenePainter::Reference, exportScale);
    const QImage fast = paint(*c, CadCanvas::ScenePainter::Fast, exportScale);
    const PictureDiff::Result r = PictureDiff::compare(fast, ref);
    const bool ok = r.fraction() <= limit;
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    qInfo().noquote() << row << PictureDiff::describe(r, row, false);
    if (!ok) QFAIL(qPrintable(PictureDiff::describe(r, QStringLiteral("diferenca ") + row, true)));
  }

  // The symbology benchmark's frame: filled, marked and outlined rings and fences with
  // crosses, from the whole block to a close view, on screen, in print and in export.
  // Symbols are painted from their vertices as they are, so the bands must give the
  // single painter's picture pixel for pixel (a band cut short of a mark shows).
  void symbolFrame_data() {
    QTest::addColumn<double>("pxPerMetre");
    QTest::addColumn<bool>("print");
    QTest::addColumn<double>("exportScale");
    QTest::newRow("0.19 px/m") << 0.19 << false << 1.0;
    QTest::newRow("1 px/m") << 1.0 << false << 1.0;
    QTest::newRow("5 px/m") << 5.0 << false << 1.0;
    QTest::newRow("print 0.19 px/m") << 0.19 << true << 1.0;
    QTest::newRow("print 5 px/m") << 5.0 << true << 1.0;
    QTest::newRow("export x2 5 px/m") << 5.0 << true << 2.0;
  }
  void symbolFrame() {
    QFETCH(double, pxPerMetre);
    QFETCH(bool, print);
    QFETCH(double, exportScale);
    auto c = symbolDrawing(pxPerMetre);
    QCOMPARE(c->layerSymbols.size(), 2);
    c->printRendering = print;
    const QImage ref = paint(*c, CadCanvas::ScenePainter::Reference, exportScale);
    const QImage fast = paint(*c, CadCanvas::ScenePainter::Fast, exportScale);
    const PictureDiff::Result r = PictureDiff::compare(fast, ref);
    const QString row = QStringLiteral("simbolos ") + QString::fromLatin1(QTest::currentDataTag());
    qInfo().noquote() << row << PictureDiff::describe(r, row, false);
    if (r.differing != 0)
      QFAIL(qPrintable(PictureDiff::describe(r, QStringLiteral("diferenca ") + row, true)));
  }

  // Polylines of two colours in short runs, crossing one another: whatever the painter
  // regroups, each colour still lands over the other in the reference's order.
  void twoColours_data() {
    QTest::addColumn<double>("side");
    QTest::addColumn<int>("view");
    QTest::addColumn<double>("limit");
    for (double side : {100000.0, 5000.0}) {
      const QByteArray d = side > 10000 ? "100 km" : "5 km";
      QTest::newRow(d + " extents") << side << int(Extents) << 0.005;
      QTest::newRow(d + " 1:5000") << side << int(OneTo5000) << 0.005;
      QTest::newRow(d + " 1:1000") << side << int(OneTo1000) << 0.001;
    }
  }
  void twoColours() {
    QFETCH(double, side);
    QFETCH(int, view);
    QFETCH(double, limit);
    auto c = drawing(20000, side);
    for (std::size_t i = 0; i < c->polylineColors.size(); ++i)
      if ((i / 3) % 2) c->polylineColors[i] = QColor(10, 90, 220);
    setView(*c, view, side);
    const QImage ref = paint(*c, CadCanvas::ScenePainter::Reference);
    const QImage fast = paint(*c, CadCanvas::ScenePainter::Fast);
    const PictureDiff::Result r = PictureDiff::compare(fast, ref);
    const QString row =
        QStringLiteral("duas cores ") + QString::fromLatin1(QTest::currentDataTag());
    qInfo().noquote() << row << PictureDiff::describe(r, row, false);
    if (r.fraction() > limit)
      QFAIL(qPrintable(PictureDiff::describe(r, QStringLiteral("diferenca ") + row, true)));
  }

  // Survey-point markers alone, many of them, of three colours and sizes from the
  // smallest to past the largest copied from a picture: no pixel of the frame more than
  // 24 levels off the straightforward painter's (the placing within a 32nd of a pixel
  // gives up to about 16).
  void markersOnly_data() {
    QTest::addColumn<double>("side");
    QTest::addColumn<int>("view");
    QTest::newRow("100 km extents") << 100000.0 << int(Extents);
    QTest::newRow("5 km extents") << 5000.0 << int(Extents);
  }
  void markersOnly() {
    QFETCH(double, side);
    QFETCH(int, view);
    auto c = drawing(20000, side);
    c->polylines.clear();
    c->polylineColors.clear();
    c->polylineLayers.clear();
    c->polylineStyles.clear();
    c->hatches.clear();
    c->textLabels.clear();
    const QColor colours[] = {QColor(200, 10, 10), QColor(10, 90, 220), QColor(250, 250, 40, 160)};
    for (std::size_t i = 0; i < c->surveyPoints.size(); ++i) {
      CadCanvas::SurveyPoint& pt = c->surveyPoints[i];
      pt.color = colours[i % 3];
      pt.markerSize = (i % 7) * side / 1000;  // up to about 9 px at extents
      pt.textHeight = side / 1e6;             // too small for a label
    }
    setView(*c, view, side);
    const QImage ref = paint(*c, CadCanvas::ScenePainter::Reference);
    const QImage fast = paint(*c, CadCanvas::ScenePainter::Fast);
    const PictureDiff::Result within = PictureDiff::compare(fast, ref, 24);
    const QString row =
        QStringLiteral("marcadores ") + QString::fromLatin1(QTest::currentDataTag());
    qInfo().noquote() << row << PictureDiff::describe(within, row, false);
    if (within.differing > 0)
      QFAIL(qPrintable(PictureDiff::describe(within, QStringLiteral("diferenca ") + row, true)));
  }

  // A PDF print at 1:1000 holds the same words on as many pages, and is sound, whichever
  // painter draws it.
  void pdfPrintMatchesReference() {
    auto c = drawing(20000, 5000);
    const QRectF window(400000 + 2400, 7000000 + 2350, 200, 280);
    QStringList words[2];
    QByteArray pages[2];
    for (int k = 0; k < 2; ++k) {
      c->scenePainter = k == 0 ? CadCanvas::ScenePainter::Reference : CadCanvas::ScenePainter::Fast;
      const QString pdf = QDir::temp().filePath(QStringLiteral("folha_%1.pdf").arg(k));
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setPageSize(QPageSize(QPageSize::A4));
      printer.setFullPage(true);
      QVERIFY(c->printDrawing(printer, 1000, window));
      const auto check = RunTool::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
      QVERIFY2(check.exitCode == 0, check.out.constData());
      const auto n = RunTool::run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
      QCOMPARE(n.exitCode, 0);
      pages[k] = n.out.trimmed();
      const auto text = RunTool::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
      QCOMPARE(text.exitCode, 0);
      words[k] = QString::fromUtf8(text.out).split(QRegularExpression(QStringLiteral("\\s+")),
                                                   Qt::SkipEmptyParts);
    }
    QVERIFY(words[0].contains(QStringLiteral("Texto")));
    QCOMPARE(pages[1], pages[0]);
    QCOMPARE(words[1], words[0]);
  }

  // Bands painted on several threads give one picture, frame after frame.
  void sameRunAfterRun_data() {
    QTest::addColumn<double>("side");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("symbols");
    QTest::addColumn<double>("symbolFrame");  // px/m of the symbology frame, 0 for the drawing
    QTest::newRow("100 km extents") << 100000.0 << int(Extents) << false << 0.0;
    QTest::newRow("5 km extents") << 5000.0 << int(Extents) << false << 0.0;
    QTest::newRow("5 km 1:5000") << 5000.0 << int(OneTo5000) << false << 0.0;
    QTest::newRow("5 km extents, symbols") << 5000.0 << int(Extents) << true << 0.0;
    QTest::newRow("symbol frame 0.19 px/m") << 0.0 << 0 << true << 0.19;
    QTest::newRow("symbol frame 1 px/m") << 0.0 << 0 << true << 1.0;
  }
  void sameRunAfterRun() {
    QFETCH(double, side);
    QFETCH(int, view);
    QFETCH(bool, symbols);
    QFETCH(double, symbolFrame);
    std::unique_ptr<CadCanvas> c =
        symbolFrame > 0 ? symbolDrawing(symbolFrame) : drawing(20000, side);
    if (symbolFrame == 0) {
      if (symbols) QVERIFY(useSymbols(*c));
      setView(*c, view, side);
    }
    const QImage first = paint(*c, CadCanvas::ScenePainter::Fast);
    for (int k = 0; k < 6; ++k) {
      const PictureDiff::Result r =
          PictureDiff::compare(paint(*c, CadCanvas::ScenePainter::Fast), first, 0);
      if (r.differing != 0)
        QFAIL(qPrintable(PictureDiff::describe(r, QStringLiteral("repeticao"), true)));
    }
  }

  // After every kind of change, the frame through the index equals the frame that
  // visits every polyline, and the change shows.
  void indexNeverStale_data() {
    QTest::addColumn<QString>("change");
    for (const char* k : {"geometry", "append", "remove", "undo", "redo", "load", "layer hidden",
                          "layer symbol", "colour", "import"})
      QTest::newRow(k) << QString::fromLatin1(k);
  }
  void indexNeverStale() {
    QFETCH(QString, change);
    auto c = drawing(4000, 2000);
    setView(*c, OneTo1000, 2000);
    // Each change brings a polyline into the view from far away: an index left as it
    // was would miss it.
    const int inside = polylineAt(*c, true), outside = polylineAt(*c, false);
    QVERIFY(inside >= 0 && outside >= 0);
    const QPointF centre = c->toWorld(QPointF(c->width() / 2.0, c->height() / 2.0));
    const CadCanvas::Vertices moved{centre, centre + QPointF(40, 25), centre + QPointF(80, 0)};
    const CadCanvas::Vertices away{centre + QPointF(5000, 5000), centre + QPointF(5040, 5025)};
    const QString file = QDir::temp().filePath(QStringLiteral("desenho.mrvd"));
    if (change == QLatin1String("load")) QVERIFY(c->saveToFile(file));
    if (change == QLatin1String("undo") || change == QLatin1String("load"))
      QVERIFY(c->setObjectGeometry(inside, away));
    if (change == QLatin1String("redo")) {
      QVERIFY(c->setObjectGeometry(outside, moved));
      c->undo();
    }
    // The index is brought up to date by a first frame, then the change comes.
    const QImage before = paint(*c, CadCanvas::ScenePainter::Fast);
    if (change == QLatin1String("geometry")) {
      QVERIFY(c->setObjectGeometry(outside, moved));
    } else if (change == QLatin1String("append")) {
      c->addPolylines({std::vector<QPointF>(moved.begin(), moved.end())}, QStringLiteral("Lotes"),
                      false);
    } else if (change == QLatin1String("remove")) {
      c->removePolylineIndices({inside});  // the later ones move down by one
    } else if (change == QLatin1String("undo")) {
      c->undo();
    } else if (change == QLatin1String("redo")) {
      c->redo();
    } else if (change == QLatin1String("load")) {
      QString error;
      QVERIFY2(c->loadFromFile(file, &error), qPrintable(error));
      setView(*c, OneTo1000, 2000);
    } else if (change == QLatin1String("layer hidden")) {
      QVERIFY(!c->toggleLayer(QStringLiteral("Lotes")));  // now hidden
    } else if (change == QLatin1String("layer symbol")) {
      const QList<Simbologia::Simbolo> lib = Simbologia::biblioteca();
      QVERIFY(!lib.isEmpty());
      c->setLayerSymbol(QStringLiteral("Lotes"), lib.front());
    } else if (change == QLatin1String("colour")) {
      for (std::size_t i = 0; i < c->polylineColors.size(); ++i)
        c->polylineColors[i] = QColor(20, 200, 40);
    } else if (change == QLatin1String("import")) {
      std::vector<std::vector<QPointF>> many;
      for (int k = 0; k < 3000; ++k)
        many.push_back(
            {centre + QPointF(-100 + k * 0.07, -30), centre + QPointF(-100 + k * 0.07, 30)});
      c->addPolylines(many, QStringLiteral("0"), false);
    }
    const QImage indexed = paint(*c, CadCanvas::ScenePainter::Fast);
    const QImage scanned = paint(*c, CadCanvas::ScenePainter::FastScanAll);
    QVERIFY2(PictureDiff::compare(indexed, before, 0).differing > 0, "the change does not show");
    const PictureDiff::Result r = PictureDiff::compare(indexed, scanned, 0);
    if (r.differing != 0)
      QFAIL(qPrintable(PictureDiff::describe(r, QStringLiteral("indice ") + change, true)));
  }
};

QTEST_MAIN(TestSceneFidelity)
#include "tst_scene_fidelity.moc"
