// Contour elevations follow their lines through every edit command: each row edits the 810 m
// contour of three (810, 815, 820 m) beside two fences and reads every line's elevation back
// from the DXF export; undoing every step gives the saved drawing byte for byte as it was, and
// redoing them gives the edited one. The expected elevations were read from the same exports by
// ezdxf (LWPOLYLINE dxf.elevation) while the table was written.
#include <QJsonDocument>
#include <QtTest>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "gis/DxfExport.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/CanvasToolScript.h"
#include "tests/common/DxfElevations.h"

namespace {
// One string per line in drawing order, "x,y z" with the line's first point and its elevation; a
// line without an elevation reads 0, as the fences do.
QStringList elevations(const QByteArray& dxf) {
  return DxfElevations::of(dxf);
}

QByteArray saved(CadCanvas& c) {
  return QJsonDocument(c.documentToJson(QString())).toJson(QJsonDocument::Compact);
}

// Lines 0-2 the contours, 3 and 4 the fences at x = 10 and x = 30.
void fixture(CadCanvas& c) {
  c.ensureLayer("CURVAS");
  c.ensureLayer("CERCA");
  // Contour k starts at (0, 10k), rises 2 m at x = 20 and ends at (40, 10k). The lowest one
  // therefore passes through (10, 1), (20, 2) and (30, 1), the points the rows below pick and
  // expect.
  for (int k = 0; k < 3; ++k) {
    const double y = 10.0 * k;
    c.appendPolyline({QPointF(0, y), QPointF(20, y + 2), QPointF(40, y)}, Qt::white, "CURVAS", {},
                     810 + 5 * k);
  }
  // The fences come after the contours, so they take indices 3 and 4, which the edits use
  // directly. They run from y = -5 to 25 and cross all three contours.
  c.appendPolyline({QPointF(10, -5), QPointF(10, 25)}, Qt::white, "CERCA", {});
  c.appendPolyline({QPointF(30, -5), QPointF(30, 25)}, Qt::white, "CERCA", {});
}

// Also the expected result of edits that leave every first point in place, such as inserting or
// removing a middle vertex.
const QStringList kBefore{"0,0 810", "0,10 815", "0,20 820", "10,-5 0", "30,-5 0"};
}  // namespace

class TstContourEdits : public QObject {
  Q_OBJECT
 private slots:
  void edits_data();
  void edits();
  void indicesMove_data();
  void indicesMove();
  void pasteIntoNewDrawing();
  void savedAndReopened();
};

// "script" is played first as user input, then "call" names an operation that edits() runs
// directly on the canvas; either may be empty. "after" lists the lines in their new order, so it
// checks indices as well as elevations.
void TstContourEdits::edits_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QString>("call");
  QTest::addColumn<QStringList>("after");
  const QString sel = QStringLiteral("select polylines 0\n");
  QTest::newRow("Mover 30 m") << sel + "call startMove\nclick w 0 0\nclick w 30 0" << QString()
                              << QStringList{"30,0 810", "0,10 815", "0,20 820", "10,-5 0",
                                             "30,-5 0"};
  QTest::newRow("Mover, Desfazer, Refazer")
      << sel + "call startMove\nclick w 0 0\nclick w 30 0\nundo\ncall redo" << QString()
      << QStringList{"30,0 810", "0,10 815", "0,20 820", "10,-5 0", "30,-5 0"};
  // The copy is appended after the fences, so the original keeps index 0.
  QTest::newRow("Copiar: the copy has its own")
      << sel + "call startCopy\nclick w 0 0\nclick w 0 -30\nkey Escape" << QString()
      << QStringList{"0,0 810", "0,10 815", "0,20 820", "10,-5 0", "30,-5 0", "0,-30 810"};
  // The pivot is the contour's own start, so the list is the same as before the edit; the check in
  // edits() that the saved bytes changed proves that the line did turn.
  QTest::newRow("Rotacionar 90°") << sel + "call startRotate\nclick w 0 0\nclick w 0 10"
                                  << QString()
                                  << QStringList{"0,0 810", "0,10 815", "0,20 820", "10,-5 0",
                                                 "30,-5 0"};
  // The base point is the far end: 40 + (0 - 40) * 1.5 = -20 for the start.
  QTest::newRow("Escala 1,5") << sel + "call startScale\nclick w 40 0\nscale 1.5" << QString()
                              << QStringList{"-20,0 810", "0,10 815", "0,20 820", "10,-5 0",
                                             "30,-5 0"};
  QTest::newRow("Inserir Vértice") << QString() << "insert" << kBefore;
  QTest::newRow("Remover Vértice") << QString() << "remove" << kBefore;
  QTest::newRow("the end grip dragged 40 m")
      << sel + "drag w 0 0 w 0 -40" << QString()
      << QStringList{"0,-40 810", "0,10 815", "0,20 820", "10,-5 0", "30,-5 0"};
  // The fences cut the contour at (10, 1) and (30, 1). The piece from the start stays at index 0,
  // and the one from (30, 1) goes to the end of the list.
  QTest::newRow("Aparar between the fences: both pieces")
      << QString() << "trim"
      << QStringList{"0,0 810", "0,10 815", "0,20 820", "10,-5 0", "30,-5 0", "30,1 810"};
  // The contour leaves index 0 and its two segments are appended, so the other lines move down by
  // one and the pieces become 4 and 5.
  QTest::newRow("Explodir: every piece")
      << QString() << "explode"
      << QStringList{"0,10 815", "0,20 820", "10,-5 0", "30,-5 0", "0,0 810", "20,2 810"};
  QTest::newRow("Explodir, then Unir the pieces")
      << QString() << "explode join"
      << QStringList{"0,10 815", "0,20 820", "10,-5 0", "30,-5 0", "0,0 810"};
  QTest::newRow("Cortar ponta at the start")
      << QString() << "cuttip"
      << QStringList{"20,2 810", "0,10 815", "0,20 820", "10,-5 0", "30,-5 0"};
  // The remaining segment runs from (20, 2) to (40, 0), a slope of -0.1; carried back to x = 10 it
  // reaches y = 3.
  QTest::newRow("Cortar ponta, then Estender to the fence")
      << QString() << "cuttip extend"
      << QStringList{"10,3 810", "0,10 815", "0,20 820", "10,-5 0", "30,-5 0"};
  // The start moves 10 m outwards along the first segment, whose length is the root of 404, about
  // 20.0998: 10 * 20 / 20.0998 = 9.9504 and 10 * 2 / 20.0998 = 0.9950.
  QTest::newRow("Alongar the start 10 m")
      << QString() << "lengthen"
      << QStringList{"-9.950371902099892,-0.9950371902099892 810", "0,10 815", "0,20 820",
                     "10,-5 0", "30,-5 0"};
  // A parallel of a contour 5 m off is not at the contour's elevation: the copy has none, and
  // the tool says so.
  QTest::newRow("Deslocar 5 m south: the copy has no elevation")
      << QString() << "offset"
      << QStringList{"0,0 810", "0,10 815", "0,20 820",
                     "10,-5 0", "30,-5 0",  "0.4975185951049946,-4.975185951049946 0"};
  // The script first drags the fence's lower end onto the contour's start, so that the two lines
  // share a point to join at. The joined line goes to the end of the list and starts at the
  // fence's other end, (10, 25).
  QTest::newRow("Unir the contour with a fence: the contour's elevation")
      << "select polylines 3\ndrag w 10 -5 w 0 0"
      << "join fence" << QStringList{"0,10 815", "0,20 820", "30,-5 0", "10,25 810"};
  // The middle of the copy's bounding box, (20, 1), lands on the click: 100 - 20 = 80 and 100 - 1
  // = 99.
  QTest::newRow("Ctrl+C, Colar at a point")
      << sel + "call copySelection\ncall startPaste\nclick w 100 100" << QString()
      << QStringList{"0,0 810", "0,10 815", "0,20 820", "10,-5 0", "30,-5 0", "80,99 810"};
  // The 810 m line ends up with the same vertex count and end points the 815 m line had, so an
  // elevation looked up by position instead of kept with its line would come out wrong here.
  QTest::newRow("the 815 m contour moved north, the 810 m one onto its old place")
      << "select polylines 1\ncall startMove\nclick w 0 0\nclick w 0 200\n" + sel +
             "call startMove\nclick w 0 0\nclick w 0 10"
      << QString() << QStringList{"0,10 810", "0,210 815", "0,20 820", "10,-5 0", "30,-5 0"};
}

// Removal and reordering move later lines to other indices: the records move with them.
void TstContourEdits::indicesMove_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<QString>("call");
  QTest::addColumn<QStringList>("after");
  QTest::newRow("the 815 m contour deleted: the later lines keep theirs")
      << "select polylines 1\nkey Delete" << QString()
      << QStringList{"0,0 810", "0,20 820", "10,-5 0", "30,-5 0"};
  QTest::newRow("the 820 m contour sent to the back")
      << QString() << "back"
      << QStringList{"0,20 820", "0,0 810", "0,10 815", "10,-5 0", "30,-5 0"};
}

// QFETCH reads the current row of whichever test is running, so the same body serves both tables
// as long as their columns keep the same names and types.
void TstContourEdits::indicesMove() {
  edits();
}

void TstContourEdits::edits() {
  QFETCH(QString, script);
  QFETCH(QString, call);
  QFETCH(QStringList, after);
  CanvasReplay r(QSize(800, 600));
  CadCanvas& c = r.canvas();
  fixture(c);
  r.setView(2, -300, 200);
  // Taken after the view is set and before any edit; this is the state that undoing every step
  // must give back.
  const QByteArray before = saved(c);
  QCOMPARE(elevations(DxfExport::build(c, false)), kBefore);
  QString error;
  // The script has to run before the direct calls: the fence row joins lines that only touch after
  // the drag.
  if (!script.isEmpty()) QVERIFY2(CanvasToolScript::play(r, script, &error), qPrintable(error));
  int at = 0, count = 0;
  if (call == "insert")
    QVERIFY2(c.insertVertexAt(QPointF(10, 1), 0.5, &error, &at, &count), qPrintable(error));
  // (20, 2) is the contour's middle vertex; the two ends that remain still make a line.
  if (call == "remove")
    QVERIFY2(c.removeVertexAt(QPointF(20, 2), 0.5, &error, &at, &count), qPrintable(error));
  if (call == "trim") {
    c.trimEdges = {3, 4};
    // The pick lies on the contour (y is x / 10 on the first half) and between the two fences, so
    // the middle piece is the one removed.
    c.trimAt(c.toScreen(QPointF(15, 1.5)));
  }
  // The startsWith and endsWith tests let one row chain two operations: "cuttip extend" cuts here
  // and then extends below, so this order matters.
  if (call.startsWith("cuttip")) c.cutTipAt(c.toScreen(QPointF(0, 0)));
  if (call.endsWith("extend")) {
    c.keySelection = {3};
    c.extendAt(c.toScreen(QPointF(20, 2)));
  }
  // The value is the new total length, both segments plus 10 m, not the amount added.
  if (call == "lengthen") QVERIFY(c.applyLengthen(0, false, std::hypot(20.0, 2.0) * 2 + 10));
  if (call == "offset") {
    // The callback does nothing, so the test sets the 5 m distance itself once the first click has
    // picked the contour. The second click, at y = -10, chooses the south side.
    c.startOffset([](int) {});
    QVERIFY2(CanvasToolScript::play(r, "click w 20 2", &error), qPrintable(error));
    c.beginOffsetPlacement(5);
    // Cleared so that the message looked for below can only come from placing the copy.
    r.log.clear();
    QVERIFY2(CanvasToolScript::play(r, "click w 20 -10", &error), qPrintable(error));
    QVERIFY2(r.log.contains("text(Offset — a cópia de uma curva de nível fica sem cota: a "
                            "paralela não está na cota da curva de origem)"),
             qPrintable(r.log.join('\n')));
  }
  if (call == "join fence") {
    c.selectedObjects = {0, 3};
    QVERIFY2(c.joinSelected(&error), qPrintable(error));
  }
  if (call == "back") {
    c.selectedObjects = {2};
    c.sendSelectionToBack();
  }
  if (call.startsWith("explode")) {
    c.selectedObjects = {0};
    QCOMPARE(c.explodeSelected(), 1);
  }
  if (call.endsWith("join")) {
    c.selectedObjects = {4, 5};
    QVERIFY2(c.joinSelected(&error), qPrintable(error));
    // Two contours of different elevations are no one line: refused, nothing changes.
    c.selectedObjects = {0, 4};
    QVERIFY(!c.joinSelected(&error));
    QCOMPARE(error, "as polilinhas selecionadas são curvas de nível de cotas diferentes");
  }
  QCOMPARE(elevations(DxfExport::build(c, false)), after);
  const QByteArray edited = saved(c);
  // Guards the rows whose expected list equals kBefore: an edit that did nothing would pass the
  // elevation check alone.
  QVERIFY(edited != before);
  // Counted rather than assumed, because a row may take several undo steps, such as a drag
  // followed by a join.
  const int steps = c.undoDepth();
  QVERIFY(steps > 0);
  for (int i = 0; i < steps; ++i) c.undo();
  QCOMPARE(saved(c), before);
  for (int i = 0; i < steps; ++i) c.redo();
  QCOMPARE(saved(c), edited);
  QCOMPARE(elevations(DxfExport::build(c, false)), after);
}

// Ctrl+C in one drawing, Ctrl+V in a new one: the pasted contour keeps its elevation.
void TstContourEdits::pasteIntoNewDrawing() {
  CanvasReplay a(QSize(800, 600));
  fixture(a.canvas());
  // Two contours and a fence: the skipped index 1 shows that elevations follow the selected lines
  // and not their positions in the source drawing.
  a.canvas().selectedObjects = {0, 2, 3};
  QVERIFY(a.canvas().copySelection());
  CanvasReplay b(QSize(800, 600));
  b.canvas().pasteAtCoordinate();
  QCOMPARE(elevations(DxfExport::build(b.canvas(), false)),
           (QStringList{"0,0 810", "0,20 820", "10,-5 0"}));
  // One undo takes back the whole paste, all three lines.
  b.canvas().undo();
  QCOMPARE(elevations(DxfExport::build(b.canvas(), false)), QStringList{});
}

// The drawing file keeps the "cotasCurvas" member: a saved and reopened drawing has each
// contour's elevation on its line, after an edit that put one line where another was.
void TstContourEdits::savedAndReopened() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  CanvasReplay r(QSize(800, 600));
  CadCanvas& c = r.canvas();
  fixture(c);
  r.setView(2, -300, 200);
  QString error;
  QVERIFY2(CanvasToolScript::play(r,
                                  "select polylines 1\ncall startMove\nclick w 0 0\nclick w 0 200\n"
                                  "select polylines 0\ncall startMove\nclick w 0 0\nclick w 0 10",
                                  &error),
           qPrintable(error));
  // Each key is the vertex count, then the first and last points in millimetres:
  // "3|0,10000|40000,10000" is the three-vertex line from (0, 10) to (40, 10), now the 810 m one.
  const QJsonObject extra = c.documentToJson(QString()).value("extra").toObject();
  QCOMPARE(extra.value("cotasCurvas").toObject(), (QJsonObject{{"3|0,10000|40000,10000", 810},
                                                               {"3|0,210000|40000,210000", 815},
                                                               {"3|0,20000|40000,20000", 820}}));
  const QString path = dir.filePath("curvas.mrvd");
  QVERIFY2(c.saveToFile(path, &error), qPrintable(error));
  CanvasReplay back(QSize(800, 600));
  QVERIFY2(back.load(path, &error), qPrintable(error));
  QCOMPARE(elevations(DxfExport::build(back.canvas(), false)),
           (QStringList{"0,10 810", "0,210 815", "0,20 820", "10,-5 0", "30,-5 0"}));
  // Each key found its line on loading, so none is left over and the member is gone from
  // extraData.
  QVERIFY(!back.canvas().extraData.contains("cotasCurvas"));
}

QTEST_MAIN(TstContourEdits)
#include "tst_contour_edits.moc"
