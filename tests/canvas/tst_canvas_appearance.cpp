// View appearance and colour remap, raster layer settings, identification texts.
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "tests/common/TimeScale.h"

// Exercises how a canvas turns stored settings into what is shown: colours, raster opacity and
// clipping, titles and text lines. The view appearance belongs to the class, not to one canvas, so
// a change in one test reaches every canvas made later until it is put back. Raster, label and
// owner data are filled straight into public fields, then read through the lookup methods. These
// cases centre on limits, first matches and indices out of range.
class TstCanvasAppearance : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this after every test function and every data row, so the white background set by
  // remap never reaches the next row.
  void cleanup() { CadCanvas::setViewAppearance(CadCanvas::ViewAppearance{}); }
  void remap_data();
  void remap();
  void setterClampsAndRepaints();
  void rasterSettings();
  void rasterTitles_data();
  void rasterTitles();
  void infoRole();
  void ownerLines_data();
  void ownerLines();
};

void TstCanvasAppearance::remap_data() {
  QTest::addColumn<QColor>("in");
  QTest::addColumn<QColor>("white");  // on the white background and in print mode
  QTest::addColumn<QColor>("dark");   // on the black background
  auto alpha = [](const char* n, int a) {
    QColor c(n);
    c.setAlpha(a);
    return c;
  };
  QTest::newRow("default entity colour")
      << QColor("#d7dde5") << QColor("#101418") << QColor("#d7dde5");
  QTest::newRow("white") << QColor("#ffffff") << QColor("#101418") << QColor("#ffffff");
  // Grey counts as light from 200 up: 200 turns dark on white and 199 keeps its colour.
  QTest::newRow("light grey") << QColor(200, 200, 200) << QColor("#101418")
                              << QColor(200, 200, 200);
  QTest::newRow("199 stays") << QColor(199, 199, 199) << QColor(199, 199, 199)
                             << QColor(199, 199, 199);
  // The spread is the largest channel less the smallest. 255 − 215 = 40 still passes for grey,
  // while 255 − 214 = 41 in the next row is a colour and stays.
  QTest::newRow("spread 40") << QColor("#ffd7d7") << QColor("#101418") << QColor("#ffd7d7");
  QTest::newRow("spread 41") << QColor("#ffd6d6") << QColor("#ffd6d6") << QColor("#ffd6d6");
  // These dark fills have fixed light counterparts on white, matched only when opaque, as the
  // translucent row further down shows.
  QTest::newRow("black fill") << QColor("#090b0d") << QColor("#ffffff") << QColor("#090b0d");
  QTest::newRow("black fill 2") << QColor("#0e1215") << QColor("#ffffff") << QColor("#0e1215");
  QTest::newRow("group fill") << QColor("#15191d") << QColor("#f0f0f0") << QColor("#15191d");
  QTest::newRow("header fill") << QColor("#20252b") << QColor("#e0e0e0") << QColor("#20252b");
  QTest::newRow("odd row fill") << QColor("#14181c") << QColor("#f7f7f7") << QColor("#14181c");
  QTest::newRow("red") << QColor("#ff0000") << QColor("#ff0000") << QColor("#ff0000");
  QTest::newRow("translucent black stays")
      << alpha("#090b0d", 128) << alpha("#090b0d", 128) << alpha("#090b0d", 128);
  // Light colours lose their transparency when darkened for white: alpha 100 goes in and an opaque
  // colour comes out.
  QTest::newRow("translucent default")
      << alpha("#d7dde5", 100) << QColor("#101418") << alpha("#d7dde5", 100);
  QTest::newRow("translucent white")
      << alpha("#ffffff", 20) << QColor("#101418") << alpha("#ffffff", 20);
  // Black (and what differs from it by no more than screen noise) is drawn light on the
  // black screen, as white is drawn dark on paper; it stays black on white.
  QTest::newRow("black") << QColor("#000000") << QColor("#000000") << QColor("#d7dde5");
  // With every channel at 8 this still counts as black, while the fill #090b0d above, with 9, 11
  // and 13, is left alone on the dark screen.
  QTest::newRow("near black") << QColor("#080808") << QColor("#080808") << QColor("#d7dde5");
  QTest::newRow("translucent black")
      << alpha("#000000", 128) << alpha("#000000", 128) << alpha("#d7dde5", 128);
}

void TstCanvasAppearance::remap() {
  QFETCH(QColor, in);
  QFETCH(QColor, white);
  QFETCH(QColor, dark);
  CadCanvas c;
  QCOMPARE(c.paintedColor(in), dark);
  QCOMPARE(c.paintedColor(in).alpha(), dark.alpha());
  // Print mode alone must give the paper colours, even though the shared appearance still has its
  // dark background.
  c.printRendering = true;
  QCOMPARE(c.paintedColor(in), white);
  QCOMPARE(c.paintedColor(in).alpha(), white.alpha());
  // Switched off again so that the last comparison depends on the white background and not on
  // printing.
  c.printRendering = false;
  CadCanvas::ViewAppearance a;
  a.whiteBackground = true;
  CadCanvas::setViewAppearance(a);
  QCOMPARE(c.paintedColor(in), white);
}

// Counts paint events of one canvas.
class PaintCounter : public QObject {
 public:
  int count = 0;
  // Returning false lets the event go on to the canvas, which still paints itself; the filter only
  // counts.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

void TstCanvasAppearance::setterClampsAndRepaints() {
  CadCanvas::ViewAppearance a;
  a.crosshairSize = 5;
  CadCanvas::setViewAppearance(a);
  // The setter limits its stored copy to between 10 and 4000: 5 becomes 10 and 100000 becomes
  // 4000. The caller's struct keeps the value it was given.
  QCOMPARE(CadCanvas::viewAppearance().crosshairSize, 10);
  a.crosshairSize = 100000;
  CadCanvas::setViewAppearance(a);
  QCOMPARE(gViewAppearance.crosshairSize, 4000);
  QCOMPARE(CadCanvas::viewAppearance().snapColor, QColor("#44c767"));

  QWidget host;
  auto* one = new CadCanvas(&host);
  auto* two = new CadCanvas(&host);
  one->setGeometry(0, 0, 100, 100);
  two->setGeometry(100, 0, 100, 100);
  host.resize(200, 100);
  host.show();
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  // The first paints are let through before the counters are installed, so that they are not taken
  // for the repaint caused by the setter.
  QCoreApplication::processEvents();
  PaintCounter c1, c2;
  one->installEventFilter(&c1);
  two->installEventFilter(&c2);
  a.whiteBackground = true;
  CadCanvas::setViewAppearance(a);
  // Paint events arrive later through the event loop, so the condition is polled. Both canvases
  // must repaint although neither was named in the call.
  QTRY_VERIFY_WITH_TIMEOUT(c1.count > 0 && c2.count > 0, TimeScale::timeout(10000));
}

void TstCanvasAppearance::rasterSettings() {
  CadCanvas c;
  CadCanvas::RasterLayer r;
  r.layer = "Imagem";
  r.opacity = 0.3;
  c.rasters.push_back(r);
  r.opacity = 0.8;
  c.rasters.push_back(r);
  r.layer = "Outra";
  r.missing = true;
  r.path = "/dados/falta.tif";
  c.rasters.push_back(r);
  // Two rasters share this layer, with 0.3 and 0.8; the first one answers for it.
  QCOMPARE(c.rasterOpacityOfLayer("Imagem"), 0.3);
  // Layer names are case-sensitive, and a name with no raster reads as fully opaque.
  QCOMPARE(c.rasterOpacityOfLayer("imagem"), 1.0);
  QCOMPARE(c.rasterClipOfLayer("Nenhuma"), QRectF(0, 0, 0, 0));
  // Sets every raster of the layer and limits the value to 1.
  c.setRasterOpacityOfLayer("Imagem", 2);
  QCOMPARE(c.rasters[0].opacity, 1.0);
  QCOMPARE(c.rasters[1].opacity, 1.0);
  // Works on one raster by index. Zero is raised to 0.05, so the image never vanishes completely.
  c.setRasterOpacity(1, 0);
  QCOMPARE(c.rasters[1].opacity, 0.05);
  // There are three rasters; an index past the end is ignored.
  c.setRasterOpacity(9, 0.5);
  // The corners are given in reverse, so width and height are −10; the rectangle is stored
  // normalised, on both rasters of the layer and not on the third.
  c.setRasterClipOfLayer("Imagem", QRectF(QPointF(10, 10), QPointF(0, 0)));
  QCOMPARE(c.rasterClipOfLayer("Imagem"), QRectF(0, 0, 10, 10));
  QCOMPARE(c.rasters[1].recorte, QRectF(0, 0, 10, 10));
  QCOMPARE(c.rasters[2].recorte, QRectF());
  c.modified = false;
  // Even a layer without rasters marks the drawing as modified, for the clip as for the opacity
  // below.
  c.setRasterClipOfLayer("Nenhuma", QRectF(0, 0, 1, 1));
  QVERIFY(c.modified);
  c.modified = false;
  c.setRasterOpacityOfLayer("Nenhuma", 0.5);
  QVERIFY(c.modified);
  QCOMPARE(c.missingRasterFiles(), QStringList{"/dados/falta.tif"});
  // None of these settings adds an undo step.
  QCOMPARE(c.undoDepth(), 0);
}

void TstCanvasAppearance::rasterTitles_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("online");
  QTest::newRow("last extension only") << "/a/b/mapa.final.tif"
                                       << ""
                                       << "mapa.final" << false;
  QTest::newRow("title wins") << "/a/b/mapa.tif"
                              << "Ortofoto"
                              << "Ortofoto" << false;
  QTest::newRow("wms") << "WMS:https://example.invalid/wms?x=1"
                       << "Satélite"
                       << "Satélite" << true;
  // The leading spaces matter: an inline XML description is recognised as online even when it does
  // not start at the first character.
  QTest::newRow("xml") << "  <GDAL_WMS></GDAL_WMS>"
                       << "Mapa"
                       << "Mapa" << true;
}

void TstCanvasAppearance::rasterTitles() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QFETCH(QString, shown);
  QFETCH(bool, online);
  CadCanvas c;
  CadCanvas::RasterLayer r;
  r.path = path;
  r.title = title;
  c.rasters.push_back(r);
  QCOMPARE(c.rasterTitle(0), shown);
  QCOMPARE(c.rasterIsOnline(0), online);
  // An index outside the list, below or above, gives a null title instead of reading past the
  // vector.
  QVERIFY(c.rasterTitle(-1).isNull());
  QVERIFY(c.rasterTitle(1).isNull());
  QVERIFY(!c.rasterIsOnline(1));
}

void TstCanvasAppearance::infoRole() {
  CadCanvas c;
  QVERIFY(c.textLabelWithInfoRole("escala").isNull());
  CadCanvas::TextLabel t;
  t.text = "sem papel";
  c.textLabels.push_back(t);
  t.text = "1:2000";
  t.infoRole = "escala";
  c.textLabels.push_back(t);
  t.text = "1:5000";
  c.textLabels.push_back(t);
  // Two labels carry this role and the first added wins.
  QCOMPARE(c.textLabelWithInfoRole("escala"), QString("1:2000"));
  // An empty role is compared like any other and so finds the first label without one.
  QCOMPARE(c.textLabelWithInfoRole(""), QString("sem papel"));
  QVERIFY(c.textLabelWithInfoRole("Escala").isNull());
}

void TstCanvasAppearance::ownerLines_data() {
  QTest::addColumn<QString>("doc");
  QTest::addColumn<bool>("pj");
  QTest::addColumn<QString>("rep");
  QTest::addColumn<QString>("repCpf");
  QTest::addColumn<QString>("line");
  QTest::newRow("person") << "123.456.789-09" << false << ""
                          << ""
                          << "123.456.789-09";
  // The digits are counted without punctuation: 14 make it a company even with the flag off. Name
  // and CPF of the representative are trimmed.
  QTest::newRow("14 digits is a company")
      << "12.345.678/0001-95" << false << " Ana "
      << " 111.222.333-44 "
      << "CNPJ: 12.345.678/0001-95 · p.p. Ana · CPF: 111.222.333-44";
  // The flag alone is enough; the empty document leaves two spaces after the colon.
  QTest::newRow("pj empty document") << "" << true << "Ana"
                                     << ""
                                     << "CNPJ:  · p.p. Ana";
  // A blank representative name drops the CPF as well, since it has no one to refer to.
  QTest::newRow("representative cpf alone") << "12345678000195" << true << " "
                                            << "111"
                                            << "CNPJ: 12345678000195";
  // Thirteen digits and no flag: the document is shown bare and the representative is left out.
  QTest::newRow("other digit count") << "1234567890123" << false << "Ana"
                                     << ""
                                     << "1234567890123";
}

void TstCanvasAppearance::ownerLines() {
  QFETCH(QString, doc);
  QFETCH(bool, pj);
  QFETCH(QString, rep);
  QFETCH(QString, repCpf);
  QFETCH(QString, line);
  CadCanvas::PropertyInfoBlock b;
  CadCanvas::PropertyInfoOwner other;
  other.cpfCnpj = "000";
  CadCanvas::PropertyInfoOwner o;
  o.cpfCnpj = doc;
  o.pj = pj;
  o.representante = rep;
  o.representanteCpf = repCpf;
  b.proprietarios = {other, o};
  // The list {1, 0} gives the display order, so position 0 takes the second owner and position 1
  // the first.
  QCOMPARE(CadCanvas::ownerDocumentLine({1, 0}, b, 0), line);
  QCOMPARE(CadCanvas::ownerDocumentLine({1, 0}, b, 1), QString("000"));
  QVERIFY(CadCanvas::ownerDocumentLine({1, 0}, b, 2).isNull());
  // Position 0 exists here but points at owner 5 of two, which gives null just as a position past
  // the end of the order does.
  QVERIFY(CadCanvas::ownerDocumentLine({5}, b, 0).isNull());
}

QTEST_MAIN(TstCanvasAppearance)
#include "tst_canvas_appearance.moc"
