// Copy, paste, drawing order and erase on a real main window: the lines written, the
// question asked, and what each drawing holds afterwards.
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "tests/common/CanvasToolScript.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Content is copied from one drawing and pasted into another, either as polylines or as a
// georeferenced image made on the spot, and the target is compared afterwards. Polyline drawings
// are compared as whole text dumps, images by their count and EPSG code. The clipboard is static
// state of the canvas class, so it survives the drawing it came from and also carries over from
// one test to the next. A test that needs it empty has to clear it first.
const QList<QPointF> kSquare{
    {500000, 7500000}, {500100, 7500000}, {500100, 7500100}, {500000, 7500000}};

// Adds one polyline on layer "0" at UTM-sized coordinates. Its last point repeats the first, so
// the outline ends where it began.
void addSquare(CadCanvas* c) {
  c->addPolylines({std::vector<QPointF>(kSquare.begin(), kSquare.end())}, QStringLiteral("0"),
                  false);
}

// A small GeoTIFF in the given SIRGAS 2000 / UTM code, made by GDAL's own tool.
QString makeGeoTiff(const QTemporaryDir& dir, int epsg, int west = 500000) {
  const QString path = dir.filePath(QStringLiteral("img%1.tif").arg(epsg));
  // The image is 20 by 20 pixels over 200 by 200 metres, so a pixel covers 10 metres. After
  // -a_ullr come west, north, east and south, in that order.
  const RunTool::Result r = RunTool::run(
      QStringLiteral("gdal_create"),
      {QStringLiteral("-of"), QStringLiteral("GTiff"), QStringLiteral("-outsize"),
       QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("-bands"), QStringLiteral("3"),
       QStringLiteral("-burn"), QStringLiteral("128"), QStringLiteral("-a_srs"),
       QStringLiteral("EPSG:%1").arg(epsg), QStringLiteral("-a_ullr"), QString::number(west),
       QStringLiteral("7500200"), QString::number(west + 200), QStringLiteral("7500000"), path});
  // A failed run gives a null path, which the caller has to check before using it.
  return r.exitCode == 0 ? path : QString();
}

}  // namespace

class TestClipboardCommands : public QObject {
  Q_OBJECT
 private slots:
  void copyCloseAndPasteElsewhere_data();
  void copyCloseAndPasteElsewhere();
  void nothingToCopyOrPaste();
  void rastersBetweenZones_data();
  void rastersBetweenZones();
  void drawOrderAndErase();
};

void TestClipboardCommands::copyCloseAndPasteElsewhere_data() {
  QTest::addColumn<bool>("sameCoordinate");
  QTest::newRow("mesma coordenada") << true;
  QTest::newRow("clique, depois Esc") << false;
}

void TestClipboardCommands::copyCloseAndPasteElsewhere() {
  QFETCH(bool, sameCoordinate);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* first = w->canvas();
  addSquare(first);
  first->selectedObjects = {0};
  int before = WindowTest::history(*w).size();
  w->copySelectionToClipboard();
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({QStringLiteral("Copiar — objeto(s) copiado(s)")}));
  // Taken before the drawing is deleted, as the reference for what the paste must reproduce.
  const QString copied = CanvasToolScript::drawingText(*first);
  first->modified = false;
  // A QPointer turns null when its object is destroyed. The check after the delete proves that the
  // source canvas is gone, so the paste can't be reading from it.
  QPointer<CadCanvas> firstAlive(first);
  delete WindowTest::drawings(*w).first();
  QVERIFY(!firstAlive);
  w->newDrawing();
  CadCanvas* second = w->canvas();
  QVERIFY(second);
  // Dumped from a real new drawing, so the test needs no assumption about how an empty one is
  // written.
  const QString empty = CanvasToolScript::drawingText(*second);

  MrvdTestResponder r;
  r.button(sameCoordinate ? QMessageBox::Yes : QMessageBox::No);
  before = WindowTest::history(*w).size();
  w->pasteClipboard();
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Colar"));
  QCOMPARE(r.calls().at(0).text, QStringLiteral("Colar na mesma coordenada de origem?"));
  if (sameCoordinate) {
    QCOMPARE(WindowTest::newLines(*w, before),
             QStringList({QStringLiteral("Colar — colado na coordenada de origem; zoom mostrando o "
                                         "desenho todo. Para levar o desenho sem "
                                         "coordenada até o perímetro: M, clique no vértice dele e "
                                         "depois clique no vértice do perímetro (ou "
                                         "digite a coordenada E,N e Enter)")}));
    // The dumps must match in full, so the polyline has to arrive at its original coordinates.
    QCOMPARE(CanvasToolScript::drawingText(*second), copied);
  } else {
    QCOMPARE(WindowTest::newLines(*w, before),
             QStringList({QStringLiteral("Colar — clique no desenho para posicionar o objeto")}));
    // Escape comes before any click places the object, so the drawing must still equal the empty
    // dump.
    QTest::keyClick(second, Qt::Key_Escape);
    QCOMPARE(CanvasToolScript::drawingText(*second), empty);
  }
}

void TestClipboardCommands::nothingToCopyOrPaste() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // An earlier test may have left something copied. Vector content and images are tracked
  // separately, so both have to be cleared for the paste to find nothing.
  CadCanvas::clipboardHasContent_ = false;
  CadCanvas::clipboardRasters_.clear();
  const int before = WindowTest::history(*w).size();
  w->copySelectionToClipboard();
  w->pasteClipboard();
  w->eraseSelectionCommand();
  // The three lines stand in the order of the three calls; each command reports its own refusal
  // without opening a box.
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList({QStringLiteral("Copiar — nada selecionado"),
                   QStringLiteral(
                       "Colar — nada copiado ainda (selecione um objeto e clique em Copiar antes)"),
                   QStringLiteral("E — nada selecionado, nada foi apagado")}));
  QCOMPARE(w->apagarAguardando, false);
  QCOMPARE(QApplication::focusWidget(), w->commandLine);
}

void TestClipboardCommands::rastersBetweenZones_data() {
  QTest::addColumn<int>("targetZone");
  QTest::addColumn<bool>("targetHoldsObjects");
  QTest::addColumn<int>("west");  // the image's western easting in 23S
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("zoneAfter");
  QTest::addColumn<int>("epsgAfter");  // 0: refused, nothing pasted
  // At E 250 000 the image lies at 47.4° W, within 22S's widened strip.
  QTest::newRow("23 para 22")
      << 22 << true << 250000
      << QStringLiteral(
             "Colar — 1 imagem(ns) na mesma coordenada, convertida(s) do fuso 23S para o 22S")
      << 22 << 31982;
  // The target is set to 22 but holds no objects, so it takes over zone 23 and the image keeps
  // EPSG 31983 without conversion.
  QTest::newRow("desenho vazio toma o fuso")
      << 22 << false << 500000
      << QStringLiteral("Colar — 1 imagem(ns) na mesma coordenada (SIRGAS 2000 / UTM 23S)") << 23
      << 31983;
  // At 45° W the image lies 6° from 22S's meridian and 18° from 26S's: beyond their strips, it
  // is refused as an import of it is, both zones named.
  QTest::newRow("23 para 22, longe do fuso 22")
      << 22 << true << 500000
      << QStringLiteral(
             "Colar — Os dados estão no fuso UTM 23S, fora do fuso 22S do desenho: "
             "nada foi colado.")
      << 22 << 0;
  // A target zone that is too far away refuses the paste: the drawing stays in zone 26 and
  // receives no image.
  QTest::newRow("para o fuso 26")
      << 26 << true << 500000
      << QStringLiteral(
             "Colar — Os dados estão fora do fuso 26S do desenho (coordenadas longe "
             "demais do meridiano central): nada foi colado.")
      << 26 << 0;
}

void TestClipboardCommands::rastersBetweenZones() {
  QFETCH(int, targetZone);
  QFETCH(bool, targetHoldsObjects);
  QFETCH(int, west);
  QFETCH(QString, line);
  QFETCH(int, zoneAfter);
  QFETCH(int, epsgAfter);
  QTemporaryDir dir;
  // The image is always in 23S, EPSG 31983; the rows vary only its western edge and the target.
  const QString tif = makeGeoTiff(dir, 31983, west);
  QVERIFY(!tif.isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  CadCanvas* source = w->canvas();
  QString error, info;
  QVERIFY2(source->addRaster(tif, 31983, &error, &info), qPrintable(error));
  source->selectedRasters = {0};
  w->copySelectionToClipboard();
  // The source zone travels with the copied image. Coordinates alone can't tell the zone, as the
  // same easting occurs in every one.
  QCOMPARE(source->clipboardRasterSourceZone(), 23);

  w->newDrawing();
  CadCanvas* target = w->canvas();
  // Makes sure that newDrawing() really switched canvases; otherwise the paste would be checked on
  // the source, which already holds an image.
  QVERIFY(target != source);
  w->setDrawingUtmZone(targetZone);
  // Objects tie the drawing to its zone. With them the image has to be converted or refused;
  // without them the zone may change.
  if (targetHoldsObjects) addSquare(target);
  MrvdTestResponder r;  // rasters alone: no question; a refusal's box
  if (epsgAfter == 0) r.button(QMessageBox::Ok);
  const int before = WindowTest::history(*w).size();
  w->pasteClipboard();
  QCOMPARE(r.calls().size(), epsgAfter == 0 ? 1 : 0);
  QCOMPARE(r.pending(), 0);
  // Success and refusal both leave exactly one history line, and a refusal shows its box as well.
  QCOMPARE(WindowTest::newLines(*w, before), QStringList({line}));
  // After a refusal this equals targetZone, so a failed paste must not have changed the drawing's
  // zone.
  QCOMPARE(w->currentUtmZone(), zoneAfter);
  if (epsgAfter == 0) {
    QCOMPARE(target->rasters.size(), 0);
    return;
  }
  QCOMPARE(target->rasters.size(), 1);
  // A converted image must carry the target's code: from 23S to 22S, 31983 becomes 31982.
  QCOMPARE(target->rasters.at(0).epsg, epsgAfter);
}

void TestClipboardCommands::drawOrderAndErase() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  addSquare(c);
  c->addPolylines({{{0, 0}, {10, 10}}}, QStringLiteral("0"), false);
  const QString drawn = CanvasToolScript::drawingText(*c);
  // The square is polyline 0 of two, at the bottom of the order.
  c->selectedObjects = {0};
  int before = WindowTest::history(*w).size();
  w->bringSelectionToFront();
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList(
               {QStringLiteral("Enviar para Frente — objeto(s) movido(s) para cima dos demais")}));
  // List order is drawing order with the last on top, so the square must have gone from index 0 to
  // index 1.
  QCOMPARE(c->polylines.at(c->polylines.size() - 1), CadCanvas::Vertices(kSquare));
  before = WindowTest::history(*w).size();
  // Nothing is selected again here, so the selection must have followed the square to its new
  // index for this to move it back.
  w->sendSelectionToBack();
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList(
               {QStringLiteral("Enviar para Trás — objeto(s) movido(s) para baixo dos demais")}));
  QCOMPARE(c->polylines.at(0), CadCanvas::Vertices(kSquare));
  // Set by hand so that the check after the erase shows the command clearing it.
  w->apagarAguardando = true;
  before = WindowTest::history(*w).size();
  w->eraseSelectionCommand();
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({QStringLiteral("E — objeto(s) apagado(s) (Ctrl+Z desfaz)")}));
  QCOMPARE(w->apagarAguardando, false);
  QCOMPARE(c->polylines.size(), 1);
  // One Ctrl+Z must bring the erased polyline back, taking the count from 1 to 2.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->polylines.size(), 2);
  Q_UNUSED(drawn);
}

QTEST_MAIN(TestClipboardCommands)
#include "tst_clipboard_commands.moc"
