// Move, copy, rotate, scale and align on the real canvas, driven as a user drives them.
// The view puts world (x, y) at pixel (100 + 10x, 500 − 10y). Rotations and scalings
// are checked against shapely's affinity functions on the same input.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "canvas/ImageCorners.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/CanvasToolScript.h"
#include "tests/common/RunTool.h"

namespace {
using CanvasToolScript::callLog;
// The path is built from the title's length, so "Orto A" gives 6.tif and "Orto <B>" gives 8.tif.
// Two titles of equal length would share a path.
CadCanvas::RasterLayer raster(const QString& title, const QRectF& bounds) {
  CadCanvas::RasterLayer r;
  r.path = QStringLiteral("/nao/existe/%1.tif").arg(title.size());
  r.title = title;
  r.bounds = bounds;
  r.missing = true;
  r.layer = QStringLiteral("0");
  // A separate view for each raster keeps its cached image and its generation counter apart from
  // the other raster's, since the view is held by shared pointer.
  r.view = std::make_shared<CadCanvas::RasterView>();
  // The pixels are never set because the tests look only at whether the image is null. It has to
  // start non-null, or the "Cancelar" case of rasterQuestion could not tell a kept cache from a
  // dropped one.
  r.view->image = QImage(4, 4, QImage::Format_ARGB32);
  r.view->imageScale = 10;
  return r;
}

// A polyline, a text, a survey point, a hatch with a hole, an image, an
// identification block and two rasters.
void fixture(CadCanvas& c) {
  // Scripts address entities by index within their kind, so the order of insertion matters. Each
  // kind has a single entry at index 0, apart from the rasters, which have 0 and 1.
  c.appendPolyline({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}, QColor("#d7dde5"), "0", {});
  CadCanvas::TextLabel t;
  t.x = 5;
  t.y = 5;
  t.text = "A";
  // A starting angle other than zero shows whether a turn is added or assigned: 30 plus a quarter
  // turn must read 120, not 90.
  t.rotation = 30;
  c.textLabels.push_back(t);
  CadCanvas::SurveyPoint s;
  s.name = "P1";
  s.x = 20;
  s.y = 20;
  s.elevation = 7;
  s.layer = "0";
  c.surveyPoints.push_back(s);
  CadCanvas::HatchEntity h;
  // Both the boundary and the hole repeat their first point at the end, and the drawing text
  // prints that closing point too, so a transform has to carry it along with the others.
  h.boundary = {QPointF(0, 20), QPointF(6, 20), QPointF(6, 26), QPointF(0, 20)};
  h.extraLoops = {{QPointF(1, 21), QPointF(2, 21), QPointF(2, 22), QPointF(1, 21)}};
  c.hatches.push_back(h);
  CadCanvas::ImageEntity img;
  img.pixmap = QPixmap(10, 10);
  img.centerX = 40;
  img.centerY = 10;
  img.widthMetres = 5;
  c.images.push_back(img);
  CadCanvas::PropertyInfoBlock b;
  b.x = 50;
  b.y = 5;
  c.infoBlocks.push_back(b);
  c.rasters.push_back(raster("Orto A", QRectF(0, 0, 20, 20)));
  // The angle brackets are there for the raster question: they must reach the dialog escaped and
  // the callback as they are.
  c.rasters.push_back(raster("Orto <B>", QRectF(100, 100, 10, 10)));
}

// Builds a fresh canvas with the whole fixture for one test. At 10 pixels a metre the 800 x 600
// widget shows world x from -10 to 70 and y from -10 to 50.
std::unique_ptr<CanvasReplay> replay() {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  fixture(r->canvas());
  r->setView(10, -300, 200);
  return r;
}

// The first four numbers are the bounds, the last pair is how far the raster has been moved. The
// text ends without a newline because the rasters close the drawing text.
const QString kRasters = "R 0,0,20,20 0,0\nR 100,100,10,10 0,0";
// The drawing text of the untouched fixture. Rows derive their expected result from it with
// replace(), so a change in fixture() has to be repeated here. It must stay below kRasters:
// globals of one source file are initialised in order, and this one reads the other.
const QString kFixture =
    "L 0,0 10,0 10,10 0\nT 5,5 h=1 r=30 A 0\nP P1 20,20 m=0.1 t=0.1 s=0.01 z=7 0\n"
    "H 0,20 6,20 6,26 0,20|1,21 2,21 2,22 1,21 s=1 SOLIDO 0\nI 40,10 w=5 h=0\nK 50,5\n" +
    kRasters;

// Queues the replies before the script runs, in the order the questions will come. "yes" stands
// for the standard Yes button, and anything else is taken as the label of a button.
void answer(MrvdTestResponder& r, const QStringList& answers) {
  for (const QString& a : answers) {
    if (a == "yes")
      r.button(QMessageBox::Yes);
    else
      r.buttonText(a);
  }
}
}  // namespace

// Each test builds its own canvas, plays a script of commands and clicks on it, then compares the
// drawing text, the active tool, the undo depth and the call log. Qt Test pairs a slot with the
// one of the same name ending in _data and runs it once for each row, so no state passes between
// rows.
class TestCanvasTransforms : public QObject {
  Q_OBJECT
 private slots:
  // Values in a row must follow the order and types of the columns, which Qt Test checks at run
  // time and not when compiling. A mode of 0 means that no tool is active at the end, and undo is
  // the number of steps the script pushed.
  void transforms_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("undo");
    QTest::addColumn<QStringList>("log");
    // Survey points and rasters are left out because moving them raises a question, which would
    // need a queued answer. The final newline lets a row append its own commands directly.
    const QString all =
        "select polylines 0\nselect texts 0\nselect hatches 0\nselect images 0\nselect infoblocks "
        "0\n";
    // Ortho is on, yet both parts of the typed offset count: the text goes from (5, 5) to (15, 10)
    // and the block from (50, 5) to (60, 10). The survey point is not selected and stays at (20,
    // 20).
    QTest::newRow("typed base and target with ortho move by exactly (10, 5)")
        << all +
               "call toggleOrtho\ncall startMove\ncall submitTypedPoint 0 0\ncall submitTypedPoint "
               "10 5"
        << QStringList{}
        << "L 10,5 20,5 20,15 0\nT 15,10 h=1 r=30 A 0\nP P1 20,20 m=0.1 t=0.1 s=0.01 z=7 0\n"
           "H 10,25 16,25 16,31 10,25|11,26 12,26 12,27 11,26 s=1 SOLIDO 0\nI 50,15 w=5 h=0\nK "
           "60,10\n" +
               kRasters
        << 0 << 1
        << QStringList{"startMove=1", "submitTypedPoint=1", "focusCommandLine()",
                       "submitTypedPoint=1"};
    // The same ortho setting acts on a click: from (0, 0) to (10, 3) the x part is longer, so y is
    // dropped and the line moves by (10, 0).
    QTest::newRow("a clicked target with ortho moves along the longer axis")
        << "select polylines 0\ncall toggleOrtho\ncall startMove\nclick w 0 0\nclick w 10 3"
        << QStringList{} << QString(kFixture).replace("L 0,0 10,0 10,10", "L 10,0 20,0 20,10") << 0
        << 1 << QStringList{"startMove=1", "focusCommandLine()"};
    // The offset is (1, 2), so the point goes from (20, 20) to (21, 22). Without the queued "yes"
    // the question would have no reply.
    QTest::newRow("survey points move after the question")
        << "select points 0\ncall startMove\nclick w 0 0\nclick w 1 2" << QStringList{"yes"}
        << QString(kFixture).replace("P P1 20,20", "P P1 21,22") << 0 << 1
        << QStringList{"startMove=1", "focusCommandLine()"};
    // The line's far end at x = 10 would land on 1000000005. The refusal leaves the tool at its
    // target step with the drawing unchanged and no undo step, so another target can still be
    // given.
    QTest::newRow("a result beyond the coordinate limit is refused")
        << "select polylines 0\ncall startMove\ncall submitTypedPoint 0 0\ncall submitTypedPoint "
           "999999995 0"
        << QStringList{} << kFixture << int(ToolMode::MoveTarget) << 0
        << QStringList{
               "startMove=1", "submitTypedPoint=1",
               "text(Mover — o resultado passaria do limite de coordenadas do desenho — ignorado)",
               "submitTypedPoint=1"};
    // Offsets count from the base point and not from the previous copy: clicks at x = 1, 2 and 3
    // put the text at 6, 7 and 8. Each click is its own undo step, and the tool stays active for
    // more. Selected survey points are copied here without a question.
    QTest::newRow(
        "three copy clicks leave four instances, identification blocks too, rasters single")
        << all +
               "select points 0\nselect rasters 0\ncall startCopy\nclick w 0 0\nclick w 1 0\nclick "
               "w 2 0\nclick w 3 0"
        << QStringList{}
        << "L 0,0 10,0 10,10 0\nL 1,0 11,0 11,10 0\nL 2,0 12,0 12,10 0\nL 3,0 13,0 13,10 0\n"
           "T 5,5 h=1 r=30 A 0\nT 6,5 h=1 r=30 A 0\nT 7,5 h=1 r=30 A 0\nT 8,5 h=1 r=30 A 0\n"
           "P P1 20,20 m=0.1 t=0.1 s=0.01 z=7 0\nP P1 21,20 m=0.1 t=0.1 s=0.01 z=7 0\n"
           "P P1 22,20 m=0.1 t=0.1 s=0.01 z=7 0\nP P1 23,20 m=0.1 t=0.1 s=0.01 z=7 0\n"
           "H 0,20 6,20 6,26 0,20|1,21 2,21 2,22 1,21 s=1 SOLIDO 0\nH 1,20 7,20 7,26 1,20|2,21 "
           "3,21 3,22 2,21 s=1 SOLIDO 0\n"
           "H 2,20 8,20 8,26 2,20|3,21 4,21 4,22 3,21 s=1 SOLIDO 0\nH 3,20 9,20 9,26 3,20|4,21 "
           "5,21 5,22 4,21 s=1 SOLIDO 0\n"
           "I 40,10 w=5 h=0\nI 41,10 w=5 h=0\nI 42,10 w=5 h=0\nI 43,10 w=5 h=0\nK 50,5\nK 51,5\n"
           "K 52,5\nK 53,5\n" +
               kRasters
        << int(ToolMode::CopyTarget) << 3 << QStringList{};
    // Cutting the fixture text at the first "T " removes just its polyline line, so the original
    // and its copy can be written in front. The right click at (5, 5) must not leave a copy there,
    // hence one undo step.
    QTest::newRow("a right click ends the copy")
        << "select polylines 0\ncall startCopy\nclick w 0 0\nclick w 1 0\nclick w 5 5 right"
        << QStringList{}
        << "L 0,0 10,0 10,10 0\nL 1,0 11,0 11,10 0\n" + kFixture.mid(kFixture.indexOf("T ")) << 0
        << 1 << QStringList{"focusCommandLine()"};
    // Turning by 90 degrees about the origin takes (x, y) to (-y, x): the block goes from (50, 5)
    // to (-5, 50) and the text angle from 30 to 120. The raster is selected too but keeps its
    // place, and the image is not selected.
    QTest::newRow("a click due north turns a quarter, texts by 90 degrees, the block with them")
        << "select polylines 0\nselect texts 0\nselect hatches 0\nselect infoblocks 0\nselect "
           "rasters 0\n"
           "call startRotate\nclick w 0 0\nclick w 0 10"
        << QStringList{}
        << "L 0,0 0,10 -10,10 0\nT -5,5 h=1 r=120 A 0\nP P1 20,20 m=0.1 t=0.1 s=0.01 z=7 0\n"
           "H -20,0 -20,6 -26,6 -20,0|-21,1 -21,2 -22,2 -21,1 s=1 SOLIDO 0\nI 40,10 w=5 h=0\nK "
           "-5,50\n" +
               kRasters
        << 0 << 1 << QStringList{"focusCommandLine()"};
    // With the base at the origin, each coordinate is simply doubled: (50, 5) becomes (100, 10).
    // The block moves with the scaling, while the unselected text and hatch keep their size.
    QTest::newRow("2 typed after the base doubles the line and carries the block")
        << "select polylines 0\nselect infoblocks 0\ncall startScale\nclick w 0 0\nscale 2"
        << QStringList{}
        << QString(kFixture)
               .replace("L 0,0 10,0 10,10", "L 0,0 20,0 20,20")
               .replace("K 50,5", "K 100,10")
        << 0 << 1 << QStringList{"focusCommandLine()", "focusCommandLine()", "typedScale=1"};
    // The clicked point receives the centre of the copied bounds. Line and block together span x 0
    // to 50 and y 0 to 10, so the centre is (25, 5) and the offset to (100, 100) is (75, 95). That
    // puts the block's copy at (125, 100).
    QTest::newRow("Colar at a point takes the copied identification block along")
        << "select polylines 0\nselect infoblocks 0\ncall copySelection\ncall startPaste\nclick w "
           "100 100"
        << QStringList{}
        << QString(kFixture)
               .replace("L 0,0 10,0 10,10 0\n", "L 0,0 10,0 10,10 0\nL 75,95 85,95 85,105 0\n")
               .replace("K 50,5\n", "K 50,5\nK 125,100\n")
        << 0 << 1 << QStringList{"copySelection=1", "focusCommandLine()", "focusCommandLine()"};
    // Two equal points give no direction and so no angle. The tool has to wait at the target step
    // instead of turning by zero and pushing an empty undo step.
    QTest::newRow("a rotate click on the base is ignored")
        << "select polylines 0\ncall startRotate\nclick w 3 3\nclick w 3 3" << QStringList{}
        << kFixture << int(ToolMode::RotateTarget) << 0 << QStringList{};
    // Rasters cannot be rotated, so a selection of rasters alone counts as nothing selected. Enter
    // must not carry the tool on to its base step.
    QTest::newRow("a raster alone starts rotate in its selection mode")
        << "select rasters 0\ncall startRotate\nkey Enter" << QStringList{} << kFixture
        << int(ToolMode::RotateSelect) << 0 << QStringList{};
  }
  // The replies are queued before the script is played, because the questions come up while it
  // runs. QCOMPARE leaves the function at the first mismatch, so the drawing is judged before
  // mode, undo depth and log.
  void transforms() {
    QFETCH(QString, drawing);
    QFETCH(int, mode);
    QFETCH(int, undo);
    QFETCH(QStringList, log);
    QFETCH(QString, script);
    QFETCH(QStringList, answers);
    MrvdTestResponder responder;
    answer(responder, answers);
    auto r = replay();
    QString error;
    QVERIFY2(CanvasToolScript::play(*r, script, &error), qPrintable(error));
    QCOMPARE(CanvasToolScript::drawingText(r->canvas()), drawing);
    QCOMPARE(r->canvas().toolMode, mode);
    QCOMPARE(r->canvas().undoDepth(), undo);
    QCOMPARE(callLog(*r), log);
    // A reply left in the queue means that an expected question was never asked, which the drawing
    // alone might not reveal.
    QCOMPARE(responder.pending(), 0);
  }

  // The raster question: asked once with every title, escaped; the answer decides
  // whether the rasters go along, the rest moves in the same undo step either way.
  void rasterQuestion_data() {
    // The rasters column holds just the tail of the drawing text. The offset is (3, 4), so an
    // accepted move changes both the bounds and the shift printed after them.
    QTest::addColumn<QString>("answerText");
    QTest::addColumn<QString>("rasters");
    QTest::addColumn<bool>("cacheDropped");
    QTest::newRow("Cancelar") << "Cancelar" << kRasters << false;
    QTest::newRow("Mover mesmo assim") << "Mover mesmo assim"
                                       << "R 3,4,20,20 3,4\nR 103,104,10,10 3,4" << true;
  }
  void rasterQuestion() {
    QFETCH(QString, rasters);
    QFETCH(QString, answerText);
    QFETCH(bool, cacheDropped);
    MrvdTestResponder responder;
    responder.buttonText(answerText);
    auto r = replay();
    CadCanvas& c = r->canvas();
    // Read before the script runs, because the check further down expects a change relative to
    // this value and not a fixed number.
    const std::int64_t generation = c.rasters.at(0).view->generation.load();
    QString error;
    QVERIFY2(
        CanvasToolScript::play(
            *r, "select polylines 0\nselect rasters 0 1\ncall startMove\nclick w 0 0\nclick w 3 4",
            &error),
        qPrintable(error));
    // Two rasters are selected, yet there must be one question naming both, not one for each
    // raster.
    QCOMPARE(responder.calls().size(), 1);
    const MrvdTestResponder::Call& call = responder.calls().at(0);
    QCOMPARE(call.title, QStringLiteral("Mover imagem"));
    // The message is HTML, so the title "Orto <B>" has to be escaped. Left raw, its <B> would be
    // taken as a bold tag and vanish from the text shown.
    QCOMPARE(call.text,
             QStringLiteral(
                 "A imagem <b>Orto A, Orto &lt;B&gt;</b> está georreferenciada (nas coordenadas "
                 "certas).<br><br>Deseja realmente mover?"));
    QCOMPARE(call.buttons, (QStringList{"Mover mesmo assim", "Cancelar"}));
    QCOMPARE(call.defaultButton, QStringLiteral("Cancelar"));
    const QString text = CanvasToolScript::drawingText(c);
    // Adding 1 skips the newline in front of the first raster line. If there were no raster line,
    // indexOf would give -1 and the whole text would be compared, which fails as it should.
    QCOMPARE(text.mid(text.indexOf("\nR ") + 1), rasters);
    // The polyline moves by (3, 4) in both rows: declining the question holds back the rasters
    // alone.
    QVERIFY(text.startsWith("L 3,4 13,4 13,14 0\n"));
    QCOMPARE(c.undoDepth(), 1);
    // An accepted move drops the cached image and raises the generation by one. A declined one
    // must leave both as they were.
    QCOMPARE(c.rasters.at(0).view->image.isNull(), cacheDropped);
    QCOMPARE(c.rasters.at(0).view->generation.load(), generation + (cacheDropped ? 1 : 0));
    // One undo has to bring back the line and the rasters together, including the raster shift of
    // 0,0.
    c.undo();
    QCOMPARE(CanvasToolScript::drawingText(c), kFixture);
  }

  // With the callback set, it decides in place of the dialog, so no responder is needed here. It
  // receives the plain title, without the HTML escaping that the dialog text has.
  void rasterQuestionCallback() {
    auto r = replay();
    CadCanvas& c = r->canvas();
    QStringList asked;
    c.onConfirmRasterMoveCallback = [&asked](const QString& titles) {
      asked << titles;
      return true;
    };
    QString error;
    QVERIFY(CanvasToolScript::play(*r, "select rasters 1\ncall startMove\nclick w 0 0\nclick w 1 1",
                                   &error));
    QCOMPARE(asked, QStringList{"Orto <B>"});
    // Section -1 is the last line, which is the second raster, the one selected by index 1.
    QCOMPARE(CanvasToolScript::drawingText(c).section('\n', -1),
             QStringLiteral("R 101,101,10,10 1,1"));
  }

  // Scale: clicks, typed factors, sizes, and what is refused.
  void scale_data() {
    // The drawing column lists just what scale() keeps after filtering: the square, and the text
    // in rows whose name contains "text". Renaming a row can therefore change what is compared.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("undo");
    QTest::addColumn<QStringList>("log");
    const QString square = "L 0,0 10,0 10,10 0,10 0,0 0";
    // The factor is the target distance divided by the reference distance, both taken from the
    // base: 20 / 10 = 2.
    QTest::newRow("reference of 10 m and a new point 20 m away double the square")
        << "select polylines 1\ncall startScale\nclick w 0 0\nclick w 10 0\nclick w 20 0"
        << "L 0,0 20,0 20,20 0,20 0,0 0" << 0 << 1
        << QStringList{"focusCommandLine()", "focusCommandLine()", "focusCommandLine()"};
    // With no base clicked, the centre of the selection's bounds is used, here (5, 5). The corner
    // at 0 goes to 5 + (0 - 5) x 0.5 = 2.5, and the text, sitting on the centre, changes only its
    // height.
    QTest::newRow("0.5 typed at the base step halves about the centre, text height too")
        << "select polylines 1\nselect texts 0\ncall startScale\nscale 0.5"
        << "L 2.5,2.5 7.5,2.5 7.5,7.5 2.5,7.5 2.5,2.5 0\nT 5,5 h=0.5 r=0 A 0" << 0 << 1
        << QStringList{"focusCommandLine()", "typedScale=1"};
    // The base corner (10, 10) stays fixed, and the opposite one goes to 10 + (0 - 10) x 2 = -10.
    QTest::newRow("2 typed after the base doubles about the base")
        << "select polylines 1\ncall startScale\nclick w 10 10\nscale 2"
        << "L -10,-10 10,-10 10,10 -10,10 -10,-10 0" << 0 << 1
        << QStringList{"focusCommandLine()", "focusCommandLine()", "typedScale=1"};
    // The reference length is the divisor of the factor, so a length of zero cannot be taken.
    QTest::newRow("a reference click on the base keeps the reference step")
        << "select polylines 1\ncall startScale\nclick w 0 0\nclick w 0 0" << square
        << int(ToolMode::ScaleReference) << 0 << QStringList{"focusCommandLine()"};
    // Zero counts as handled (typedScale=1) and ends the tool, unlike the infinite factor below,
    // which gives 0 and leaves the tool waiting.
    QTest::newRow("0 typed at the target step ends without a change")
        << "select polylines 1\ncall startScale\nclick w 0 0\nclick w 10 0\nscale 0" << square << 0
        << 0
        << QStringList{"focusCommandLine()", "focusCommandLine()", "focusCommandLine()",
                       "typedScale=1"};
    QTest::newRow("an infinite factor is refused and the tool waits")
        << "select polylines 1\ncall startScale\nscale inf" << square << int(ToolMode::ScaleBase)
        << 0 << QStringList{"typedScale=0"};
    // About the centre (5, 5) the far corner would go to 5 + 5 x 2e8 = 1000000005.
    QTest::newRow("a factor that would leave the coordinate limit is refused")
        << "select polylines 1\ncall startScale\nscale 2e8" << square << int(ToolMode::ScaleBase)
        << 0 << QStringList{"typedScale=0"};
    QTest::newRow("rasters alone: selection step, Enter does nothing, typed factor refused")
        << "select rasters 0\ncall startScale\nkey Enter\nscale 2" << square
        << int(ToolMode::ScaleSelect) << 0 << QStringList{"typedScale=0"};
    // This row starts with nothing selected; the click at (5, 0) picks the square by its lower
    // edge. The tool is no longer active once the window has been asked.
    QTest::newRow("Enter at the selection step asks the window for the factor")
        << "call startScale\nclick w 5 0\nkey Enter" << square << 0 << 0
        << QStringList{"scaleRequest()"};
  }
  void scale() {
    QFETCH(QString, drawing);
    QFETCH(int, mode);
    QFETCH(int, undo);
    QFETCH(QStringList, log);
    QFETCH(QString, script);
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    // This line far from the square takes index 0, so the square is index 1 in the scripts. It is
    // there to show up any scaling that ignores the selection.
    c.appendPolyline({QPointF(100, 100), QPointF(101, 100)}, QColor("#d7dde5"), "z", {});
    c.appendPolyline(
        {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10), QPointF(0, 0)},
        QColor("#d7dde5"), "0", {});
    CadCanvas::TextLabel t;
    t.x = 5;
    t.y = 5;
    t.text = "A";
    c.textLabels.push_back(t);
    c.rasters.push_back(raster("Orto", QRectF(0, 0, 5, 5)));
    r.setView(10, -300, 200);
    QString error;
    QVERIFY2(CanvasToolScript::play(r, script, &error), qPrintable(error));
    QStringList lines = CanvasToolScript::drawingText(c).split('\n');
    lines.removeFirst();  // the unselected line
    lines.removeLast();   // the raster, never scaled
    // Only an unchanged text line is removed. If a row that does not expect it scaled the text,
    // the line would differ, stay in the list and fail the comparison.
    if (!QString(QTest::currentDataTag()).contains("text")) lines.removeAll("T 5,5 h=1 r=0 A 0");
    QCOMPARE(lines.join('\n'), drawing);
    QCOMPARE(c.rasters.at(0).bounds, QRectF(0, 0, 5, 5));
    QCOMPARE(c.toolMode, mode);
    QCOMPARE(c.undoDepth(), undo);
    QCOMPARE(callLog(r), log);
  }

  // Sizes of every scalable kind; an image without a height keeps none.
  void scaleSizes() {
    // The selection is set directly on the canvas before the tool starts, so startScale() goes
    // straight to the base step. A factor of 2 about the origin then doubles positions and sizes
    // alike.
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    c.tables.push_back(CadCanvas::buildTableEntity("Tab", {}, {"a", "b"}, {{"1", "2"}}, {}, 2.0));
    c.tables[0].originX = 10;
    c.tables[0].footerLabelWidth = 3;
    c.tables[0].footerValueWidth = 4;
    CadCanvas::SurveyPoint s;
    s.name = "V1";
    s.x = 4;
    s.elevation = 12;
    s.labelSpacing = 0.5;
    c.surveyPoints.push_back(s);
    CadCanvas::HatchEntity h;
    h.boundary = {QPointF(0, 0), QPointF(2, 0), QPointF(2, 2), QPointF(0, 0)};
    h.scale = 1.5;
    c.hatches.push_back(h);
    CadCanvas::ImageEntity a, b;
    a.pixmap = b.pixmap = QPixmap(4, 2);
    a.widthMetres = 6;
    b.widthMetres = 6;
    b.heightMetres = 3;
    c.images.push_back(a);
    c.images.push_back(b);
    r.setView(10, -300, 200);
    // This has to be a copy: a reference would show the scaled table and the comparisons below
    // would mean nothing.
    const CadCanvas::TableEntity before = c.tables.at(0);
    c.selectedTables = {0};
    c.selectedSurveyPoints = {0};
    c.selectedHatches = {0};
    c.selectedImages = {0, 1};
    c.startScale();
    QCOMPARE(c.toolMode, int(ToolMode::ScaleBase));
    QString error;
    QVERIFY(CanvasToolScript::play(r, "click w 0 0\nscale 2", &error));
    const CadCanvas::TableEntity t = c.tables.at(0);
    QCOMPARE(t.originX, 20.0);
    QCOMPARE(t.textHeight, before.textHeight * 2);
    QCOMPARE(t.rowHeight, before.rowHeight * 2);
    QCOMPARE(t.footerLabelWidth, 6.0);
    QCOMPARE(t.footerValueWidth, 8.0);
    QCOMPARE(t.columnWidths.size(), before.columnWidths.size());
    for (qsizetype i = 0; i < t.columnWidths.size(); ++i)
      QCOMPARE(t.columnWidths[i], before.columnWidths[i] * 2);
    // Cell contents and escala are not sizes and must come through the scaling unchanged.
    QCOMPARE(t.rows, before.rows);
    QCOMPARE(t.escala, before.escala);
    // The table's line comes first and is skipped, since its fields were checked one by one. The
    // point goes from x = 4 to 8 and its label sizes double, but its elevation stays 12.
    QCOMPARE(CanvasToolScript::drawingText(c).split('\n').mid(1).join('\n'),
             QStringLiteral("P V1 8,0 m=0.2 t=0.2 s=1 z=12 \nH 0,0 4,0 4,4 0,0 s=3 SOLIDO 0\nI 0,0 "
                            "w=12 h=0\nI 0,0 w=12 h=6"));
  }

  // Rotation and scaling about the base point against shapely.affinity.
  void againstShapely_data() {
    // The op column repeats the script's numbers for the Python side, so the two must be changed
    // together. With one decimal at most, each click falls on a whole pixel at this scale: x =
    // 11.3 is pixel 213.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("op");
    QTest::newRow("rotate about (3, 4) towards (11.3, -2.7)")
        << "call startRotate\nclick w 3 4\nclick w 11.3 -2.7"
        << "rotate 3 4 11.3 -2.7";
    QTest::newRow("rotate about (-1.5, 2) towards (-9.9, 30.2)")
        << "call startRotate\nclick w -1.5 2\nclick w -9.9 30.2"
        << "rotate -1.5 2 -9.9 30.2";
    // The factor is hypot(13.7, 7.2) / hypot(7.4, 0.3), about 2.09. Only the distances matter, not
    // the directions of the two clicks.
    QTest::newRow("scale by clicks: base (2, 1), reference (9.4, 1.3), target (15.7, -6.2)")
        << "call startScale\nclick w 2 1\nclick w 9.4 1.3\nclick w 15.7 -6.2"
        << "scale 2 1 9.4 1.3 15.7 -6.2";
    QTest::newRow("typed 0.37 about the centre of the selection") << "call startScale\nscale 0.37"
                                                                  << "centre 0.37";
  }
  void againstShapely() {
    QFETCH(QString, script);
    QFETCH(QString, op);
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    QJsonArray lines, anchors;
    // Five lines of 4 to 8 vertices. Sine and cosine give scattered, uneven coordinates that are
    // the same on every run, so a failure can be repeated.
    for (int k = 0; k < 5; ++k) {
      CadCanvas::Vertices v;
      QJsonArray line;
      for (int j = 0; j < 4 + k; ++j) {
        const QPointF p(std::sin(k * 7.1 + j * 1.3) * 30 + 12.345678,
                        std::cos(k * 3.3 + j * 2.9) * 20 - 3.21);
        v << p;
        line.append(QJsonArray{p.x(), p.y()});
      }
      c.appendPolyline(v, QColor("#d7dde5"), "0", {});
      c.selectedObjects.insert(k);
      lines.append(line);
    }
    for (int k = 0; k < 3; ++k) {
      CadCanvas::TextLabel t;
      t.x = 1.1 * k - 7.77;
      t.y = 3.3 * k + 0.123;
      t.text = "t";
      c.textLabels.push_back(t);
      c.selectedTextLabels.insert(k);
      CadCanvas::SurveyPoint s;
      s.x = 5.5 + k;
      s.y = -4.4 * k;
      c.surveyPoints.push_back(s);
      c.selectedSurveyPoints.insert(k);
      // Text and survey point alternate, which puts text k at index 2k and point k at 2k + 1 when
      // the answer is read back.
      anchors.append(QJsonArray{t.x, t.y});
      anchors.append(QJsonArray{s.x, s.y});
    }
    r.setView(10, -300, 200);
    QString error;
    QVERIFY2(CanvasToolScript::play(r, script, &error), qPrintable(error));
    QCOMPARE(c.undoDepth(), 1);
    // Python receives the coordinates as they were before the tool ran. The angle is measured from
    // east with atan2, and "centre" takes the middle of the bounds of all vertices and anchors.
    // The anchors travel as one MultiPoint at the end of the list and are split off again for the
    // output.
    const QJsonObject expected = RunTool::pythonJson(
        R"(
import json, sys, math
from shapely.geometry import LineString, MultiPoint
from shapely import affinity
d = json.loads(sys.argv[1])
op = d["op"].split()
geoms = [LineString(l) for l in d["lines"]] + [MultiPoint(d["anchors"])]
if op[0] == "rotate":
    bx, by, tx, ty = map(float, op[1:])
    a = math.atan2(ty - by, tx - bx)
    out = [affinity.rotate(g, a, origin=(bx, by), use_radians=True) for g in geoms]
else:
    if op[0] == "scale":
        bx, by, rx, ry, tx, ty = map(float, op[1:])
        f = math.hypot(tx - bx, ty - by) / math.hypot(rx - bx, ry - by)
    else:
        f = float(op[1])
        xs = [p[0] for l in d["lines"] for p in l] + [p[0] for p in d["anchors"]]
        ys = [p[1] for l in d["lines"] for p in l] + [p[1] for p in d["anchors"]]
        bx, by = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    out = [affinity.scale(g, f, f, origin=(bx, by)) for g in geoms]
lines = [[list(c) for c in g.coords] for g in out[:-1]]
pts = [[p.x, p.y] for p in out[-1].geoms]
print(json.dumps({"lines": lines, "anchors": pts}))
)",
        {QString::fromUtf8(
            QJsonDocument(QJsonObject{{"op", op}, {"lines", lines}, {"anchors", anchors}})
                .toJson(QJsonDocument::Compact))});
    QVERIFY(!expected.isEmpty());
    // Collects the largest deviation in x or y over all vertices and anchors, so a failure reports
    // a single number.
    double worst = 0;
    const QJsonArray el = expected.value("lines").toArray();
    QCOMPARE(el.size(), 5);
    for (int k = 0; k < 5; ++k) {
      const QJsonArray line = el.at(k).toArray();
      QCOMPARE(line.size(), c.polylines.at(k).size());
      for (int j = 0; j < line.size(); ++j) {
        const QPointF p = c.polylines.at(k).at(j);
        worst = std::max({worst, std::fabs(p.x() - line.at(j).toArray().at(0).toDouble()),
                          std::fabs(p.y() - line.at(j).toArray().at(1).toDouble())});
      }
    }
    const QJsonArray ea = expected.value("anchors").toArray();
    QCOMPARE(ea.size(), 6);
    for (int k = 0; k < 3; ++k) {
      const CadCanvas::TextLabel& t = c.textLabels.at(k);
      const CadCanvas::SurveyPoint& s = c.surveyPoints.at(k);
      worst = std::max({worst, std::fabs(t.x - ea.at(2 * k).toArray().at(0).toDouble()),
                        std::fabs(t.y - ea.at(2 * k).toArray().at(1).toDouble()),
                        std::fabs(s.x - ea.at(2 * k + 1).toArray().at(0).toDouble()),
                        std::fabs(s.y - ea.at(2 * k + 1).toArray().at(1).toDouble())});
    }
    QVERIFY2(worst <= 1e-9, qPrintable(QString::number(worst)));
  }

  // A picture and a frame on its edges turned together: the picture turns with the frame.
  // Expected corners: shapely.affinity.rotate of the frame polygon about the base, by the
  // click's angle (use_radians), in ImageCorners' order.
  void pictureTurns_data() {
    // The expected corners run counter-clockwise from the picture's own lower left. In the first
    // row (40, 0) goes to (0, 40) and (40, 20) to (-20, 40).
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<QPointF>>("corners");
    QTest::newRow("40 x 20 m and its frame, a quarter turn about a corner")
        << QPointF(20, 10) << QSizeF(40, 20) << 0.0 << "call startRotate\nclick w 0 0\nclick w 0 10"
        << QList<QPointF>{{0, 0}, {0, 40}, {-20, 40}, {-20, 0}};
    // The click lies (3, 4) from the base, so the cosine is 0.6 and the sine 0.8. The centre, (50,
    // 40) from the base, goes to (-2, 64) from it, which is (148, 124), the mean of the four
    // corners listed.
    QTest::newRow("100 x 50 m at 30 degrees, turned about a point outside it")
        << QPointF(200, 100) << QSizeF(100, 50) << 30.0
        << "call startRotate\nclick w 150 60\nclick w 153 64"
        << QList<QPointF>{{166.8397, 71.3686},
                          {178.8013, 170.6506},
                          {129.1603, 176.6314},
                          {117.1987, 77.3494}};
  }
  void pictureTurns() {
    QFETCH(QPointF, centre);
    QFETCH(QSizeF, size);
    QFETCH(double, rotation);
    QFETCH(QString, script);
    QFETCH(QList<QPointF>, corners);
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    CadCanvas::ImageEntity img;
    img.pixmap = QPixmap(40, 20);
    img.centerX = centre.x();
    img.centerY = centre.y();
    img.widthMetres = size.width();
    img.heightMetres = size.height();
    img.rotation = rotation;
    c.images.push_back(img);
    // The frame takes its vertices from the picture's own corners, so both start out matching
    // exactly. The first corner is repeated to close it.
    const std::array<QPointF, 4> k = ImageCorners::of(img);
    c.appendPolyline({k[0], k[1], k[2], k[3], k[0]}, QColor("#d7dde5"), "0", {});
    c.selectedObjects = {0};
    c.selectedImages = {0};
    // A smaller scale than in the other tests, because x = 150 would fall on pixel 1600 at 10
    // pixels a metre, outside the 800-pixel widget.
    r.setView(2, -300, 200);
    QString error;
    QVERIFY2(CanvasToolScript::play(r, script, &error), qPrintable(error));
    QCOMPARE(c.undoDepth(), 1);
    const std::array<QPointF, 4> got = ImageCorners::of(c.images.at(0));
    for (int i = 0; i < 4; ++i) {
      const QString where = QStringLiteral("corner %1: %2, %3")
                                .arg(i)
                                .arg(got[std::size_t(i)].x())
                                .arg(got[std::size_t(i)].y());
      // The expected corners are written with four decimals, so a centimetre of tolerance leaves
      // room for that rounding. The frame is held to the same corners in the next check.
      QVERIFY2(QLineF(got[std::size_t(i)], corners[i]).length() < 0.01, qPrintable(where));
      QVERIFY2(QLineF(c.polylines.at(0).at(i), corners[i]).length() < 0.01, qPrintable(where));
    }
    c.undo();
    QCOMPARE(c.images.at(0).rotation, rotation);
  }

  // For h, 1 is left, 2 centre and 3 right; for v, 1 is top, 2 middle and 3 bottom; 0 leaves that
  // axis alone. The base spans x 100 to 200 and y 50 to 80, so centre and middle give (150, 65).
  void align_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<int>("undo");
    QTest::addColumn<QString>("summary");
    const QString sel = "select polylines 0\nselect texts 0";
    const QString rest =
        "\nP  40,20 m=0.1 t=0.1 s=0.01 z=0 \nB 10,10 th=2 rh=3.6 cw= \nI 0,0 w=50 h=0";
    const QString ok = "Base: 1 polilinha selecionada.\nItens a alinhar: 1 texto(s).";
    const QString ask =
        "Selecione 1 polilinha (a base) + pelo menos mais um item (texto, ponto, tabela ou imagem) "
        "pra alinhar.";
    QTest::newRow("Esquerda / Não mexer") << sel << 1 << 0 << "T 100,10" + rest << 1 << ok;
    QTest::newRow("Não mexer / Topo") << sel << 0 << 1 << "T 130,80" + rest << 1 << ok;
    QTest::newRow("Centro / Meio") << sel << 2 << 2 << "T 150,65" + rest << 1 << ok;
    QTest::newRow("Direita / Base") << sel << 3 << 3 << "T 200,50" + rest << 1 << ok;
    QTest::newRow("Não mexer twice pushes nothing")
        << sel << 0 << 0 << "T 130,10" + rest << 0 << ok;
    // The vertical choice is valid here, but one bad value cancels both axes: the text must not
    // move to y = 80.
    QTest::newRow("a choice outside the list changes nothing")
        << sel << 4 << 1 << "T 130,10" + rest << 0 << ok;
    QTest::newRow("a negative choice changes nothing")
        << sel << -1 << 2 << "T 130,10" + rest << 0 << ok;
    QTest::newRow("two polylines")
        << sel + "\nselect polylines 0 1" << 1 << 1 << "T 130,10" + rest << 0 << ask;
    QTest::newRow("only the polyline")
        << "select polylines 0" << 1 << 1 << "T 130,10" + rest << 0 << ask;
    // The text is not selected and stays at (130, 10), while the three other kinds land on the
    // base's upper left corner in a single undo step.
    QTest::newRow("points, tables and images in one step")
        << "select polylines 0\nselect points 0\nselect tables 0\nselect images 0" << 1 << 1
        << "T 130,10\nP  100,80 m=0.1 t=0.1 s=0.01 z=0 \nB 100,80 th=2 rh=3.6 cw= \nI 100,80 w=50 "
           "h=0"
        << 1
        << "Base: 1 polilinha selecionada.\nItens a alinhar: 1 ponto(s), 1 tabela(s), 1 "
           "imagem(ns).";
  }
  void align() {
    QFETCH(QString, select);
    QFETCH(QString, summary);
    QFETCH(QString, drawing);
    QFETCH(int, undo);
    QFETCH(int, h);
    QFETCH(int, v);
    CanvasReplay r(QSize(800, 600));
    CadCanvas& c = r.canvas();
    c.appendPolyline({QPointF(100, 60), QPointF(200, 50), QPointF(150, 80)}, QColor("#d7dde5"), "0",
                     {});
    // A second line at index 1 for the row that selects two polylines, which leaves no single
    // base.
    c.appendPolyline({QPointF(0, 0), QPointF(1, 1)}, QColor("#d7dde5"), "0", {});
    CadCanvas::TextLabel t;
    t.x = 130;
    t.y = 10;
    t.text = "";
    t.layer = "";
    c.textLabels.push_back(t);
    CadCanvas::SurveyPoint s;
    s.x = 40;
    s.y = 20;
    c.surveyPoints.push_back(s);
    CadCanvas::TableEntity tb;
    tb.originX = tb.originY = 10;
    c.tables.push_back(tb);
    CadCanvas::ImageEntity img;
    img.layer = "";
    c.images.push_back(img);
    QString error;
    QVERIFY(CanvasToolScript::play(r, select, &error));
    // Asked before aligning, as the summary describes the selection. It is also checked in rows
    // where the alignment is refused.
    QCOMPARE(c.alignSelectionSummary(), summary);
    c.alignSelection(h, v);
    QStringList lines = CanvasToolScript::drawingText(c).split('\n').mid(2);
    // The list arrives as table, text, point, image; moving the first entry to the third place
    // gives text, point, table, image.
    lines.move(0, 2);  // texts first, as the rows list them
    QString text = lines.join('\n');
    // Shortens the text line only while height and angle are still 1 and 0. If aligning changed
    // either, the long form would remain and the comparison would fail.
    text.replace(QRegularExpression("T ([0-9.]+,[0-9.]+) h=1 r=0  "), "T \\1");
    QCOMPARE(text, drawing);
    QCOMPARE(c.undoDepth(), undo);
  }
};

// Supplies main() with the application object that the canvas widgets need. The moc file has to be
// included after it because the Q_OBJECT class lives in this source file and not in a header.
QTEST_MAIN(TestCanvasTransforms)
#include "tst_canvas_transforms.moc"
