// The point and object brushes, clicked as a user clicks them. Each case compares the
// whole drawing afterwards with a copy of the drawing edited by hand as the brush
// should have edited it. The view puts world (x, y) at pixel (100 + 10x, 500 − 10y).
#include <QJsonDocument>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"

namespace {
// Two styled survey points, three polylines (the last two without colour entries), a
// label lying across polyline 1 and a label far from everything.
void fixture(CadCanvas& c) {
  // The labels and points below are pushed straight into their lists, so the layers they name are
  // entered by hand.
  for (const char* l : {"A", "B", "L1", "L2", "T"}) c.layerVisible.insert(l, true);
  // P1 is the style model: its style fields are given values of their own, so that a field the
  // brush fails to copy shows up in the comparison.
  CadCanvas::SurveyPoint p;
  p.name = "P1";
  p.x = 0;
  p.y = 20;
  p.elevation = 101.5;
  p.markerSize = 0.4;
  p.textHeight = 0.8;
  p.layer = "A";
  p.showElevation = true;
  p.textRotation = 45;
  p.namePositions = 5;
  p.elevationPositions = 3;
  p.labelSpacing = 0.2;
  p.sigmaX = 0.01;
  p.color = QColor("#ff8800");
  c.surveyPoints.push_back(p);
  // P2 keeps the default style but has its own elevation, layer and sigmaY. The elevation and the
  // sigma must survive the brush, while the layer must not.
  CadCanvas::SurveyPoint q;
  q.name = "P2";
  q.x = 20;
  q.y = 20;
  q.elevation = 99;
  q.layer = "B";
  q.sigmaY = 0.03;
  c.surveyPoints.push_back(q);
  c.appendPolyline({QPointF(0, 0), QPointF(10, 0)}, QColor("#ff0000"), "L1", {2, 0.5});
  // Pushed past appendPolyline on purpose: layers and styles are filled in below, but the colour
  // list keeps one entry for three polylines.
  c.polylines.push_back({QPointF(0, 5), QPointF(10, 5)});
  c.polylines.push_back({QPointF(0, 10), QPointF(10, 10)});
  c.polylineLayers.push_back("L2");
  c.polylineLayers.push_back("L2");
  c.polylineStyles.push_back({1, 0.25});
  c.polylineStyles.push_back({1, 0.25});
  CadCanvas::TextLabel t;
  // With height 1 the text spans the line y = 5 of polyline 1, so a click at (4.5, 5) touches both
  // objects and shows which one is preferred.
  t.x = 4;
  t.y = 4.5;
  t.text = "Rio";
  t.height = 1;
  t.layer = "T";
  t.color = QColor("#00ff00");
  t.fontFamily = "Serif";
  c.textLabels.push_back(t);
  CadCanvas::TextLabel u;
  u.x = 30;
  u.y = 0;
  u.text = "Estrada";
  u.height = 2;
  c.textLabels.push_back(u);
}

// Comparing whole documents also catches fields the brush changed by mistake, as far as
// documentToJson writes them.
QByteArray document(CadCanvas& c) {
  return QJsonDocument(c.documentToJson(QString())).toJson();
}

// Keeps the text messages and drops other callbacks. "text(" takes 5 characters and the closing
// bracket 1, so "text(abc)", 9 long, yields the 3 characters "abc".
QStringList messages(const CanvasReplay& r) {
  QStringList out;
  for (const QString& s : r.log)
    if (s.startsWith("text(")) out << s.mid(5, s.size() - 6);
  return out;
}

// Expects five characters, in the order colour, weight, layer, line type, text height: "11100"
// copies the first three. A shorter string would be read past its end.
CadCanvas::MatchObjectFlags flags(const QString& bits) {
  CadCanvas::MatchObjectFlags f;
  f.color = bits[0] == '1';
  f.weight = bits[1] == '1';
  f.layer = bits[2] == '1';
  f.lineType = bits[3] == '1';
  f.textHeight = bits[4] == '1';
  return f;
}

const QString kPointModel =
    "Pincel — estilo de P1 copiado; clique nos pontos que devem ficar iguais (nome, cota e "
    "posição não mudam); Esc/Enter termina";
const QString kApplied = "Pincel Objetos — aplicado; continue clicando (Enter/Esc termina)";
QString objectModel(const QString& d) {
  return "Pincel Objetos — modelo: " + d +
         "; clique nos objetos que devem ficar iguais (a forma não muda); Enter/Esc termina";
}
}  // namespace

// The rows drive one canvas with clicks and edit a second one by hand; the two documents must then
// be equal. The later tests cover cases that need a change between clicks or a start from a given
// position.
class TestCanvasBrushes : public QObject {
  Q_OBJECT
 private slots:
  void brushes_data() {
    QTest::addColumn<QString>("flags");  // empty: the point brush
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("messages");
    // Rows end at 47 once a point model is taken, at 49 once an object model is taken, at 48 when
    // the first object click hit nothing, and at 0 after Enter.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("undo");
    QTest::newRow("point style onto a point of another layer")
        << ""
        << "click w 0 20\nclick w 20 20"
        << QStringList{kPointModel, "Pincel — P2 ficou com o estilo de P1"} << 47 << 1;
    // Clicking the source keeps the brush running and makes no undo step.
    QTest::newRow("the model point again")
        << ""
        << "click w 0 20\nclick w 0 20"
        << QStringList{kPointModel,
                       "Pincel — P1 é o ponto de ORIGEM (estilo copiado dele); clique em OUTRO "
                       "ponto pra "
                       "aplicar o estilo, ou Esc e comece pelo ponto que tem o estilo certo"}
        << 47 << 0;
    // The same miss gives two different messages, depending on whether a model has been taken.
    QTest::newRow("no point, before and after the model")
        << ""
        << "click w 10 30\nclick w 0 20\nclick w 10 30"
        << QStringList{"Pincel — clique em cima de um PONTO pra copiar o estilo dele", kPointModel,
                       "Pincel — nenhum ponto aí; clique em cima de outro ponto (Esc termina)"}
        << 47 << 0;
    QTest::newRow("Enter ends the point brush")
        << ""
        << "click w 0 20\nkey Enter" << QStringList{kPointModel, "Pincel — terminado"} << 0 << 0;
    QTest::newRow("polyline model, colour weight layer onto polyline 2")
        << "11100"
        << "click w 5 0\nclick w 5 10"
        << QStringList{objectModel("camada L1 · cor #ff0000 · 0,50 mm"), kApplied} << 49 << 1;
    // Weight and line type do not apply to a label, and a polyline has no text height to give, so
    // only colour and layer change although all five flags are set.
    QTest::newRow("polyline model, all five onto a label")
        << "11111"
        << "click w 5 0\nclick w 32 0.5"
        << QStringList{objectModel("camada L1 · cor #ff0000 · 0,50 mm"), kApplied} << 49 << 1;
    QTest::newRow("polyline model, line type alone")
        << "00010"
        << "click w 5 0\nclick w 5 10"
        << QStringList{objectModel("camada L1 · cor #ff0000 · 0,50 mm"), kApplied} << 49 << 1;
    // The label wins over the polyline beneath it. It has no line type to give, so the document
    // stays equal, yet the click still counts as applied and makes an undo step.
    QTest::newRow("a label over a polyline is the model; line type alone changes nothing visible")
        << "00010"
        << "click w 4.5 5\nclick w 5 10"
        << QStringList{objectModel("texto · camada T · cor #00ff00"), kApplied} << 49 << 1;
    // The text height flag brings the font family along; the layer flag is off, so the layer
    // stays.
    QTest::newRow("label model, colour and text height onto a label")
        << "10001"
        << "click w 4.5 5\nclick w 32 0.5"
        << QStringList{objectModel("texto · camada T · cor #00ff00"), kApplied} << 49 << 1;
    QTest::newRow("the model again, then nothing")
        << "11100"
        << "click w 5 0\nclick w 5 0\nclick w 50 50"
        << QStringList{objectModel("camada L1 · cor #ff0000 · 0,50 mm"),
                       "Pincel Objetos — esse é o MODELO; clique em outro objeto",
                       "Pincel Objetos — nenhum objeto aí; clique em outro (Enter/Esc termina)"}
        << 49 << 0;
    QTest::newRow("nothing as the model")
        << "11100" << "click w 50 50"
        << QStringList{"Pincel Objetos — clique em cima de uma linha, polilinha ou texto (o MODELO)"} << 48 << 0;
  }
  void brushes() {
    QFETCH(QString, flags);
    QFETCH(QString, script);
    QFETCH(QStringList, messages);
    QFETCH(int, mode);
    QFETCH(int, undo);
    CanvasReplay r(QSize(800, 600));
    r.setView(10, -300, 200);
    CadCanvas& c = r.canvas();
    fixture(c);
    // This canvas receives no clicks; it starts from the same fixture and gets only the edits
    // below.
    CanvasReplay expected(QSize(800, 600));
    CadCanvas& e = expected.canvas();
    fixture(e);
    // The hand edit is picked by the beginning of the row's name, so renaming a row also means
    // changing the text here. Rows that match no branch expect an unchanged drawing.
    const QString row = QTest::currentDataTag();
    if (row.startsWith("point style")) {
      // Starts from a full copy of the model and puts back what belongs to the target: name,
      // position, elevation and the three sigmas. Whatever else a point has must come from the
      // model.
      CadCanvas::SurveyPoint t = e.surveyPoints.at(0);
      const CadCanvas::SurveyPoint keep = e.surveyPoints.at(1);
      t.name = keep.name;
      t.x = keep.x;
      t.y = keep.y;
      t.elevation = keep.elevation;
      t.sigmaX = keep.sigmaX;
      t.sigmaY = keep.sigmaY;
      t.sigmaZ = keep.sigmaZ;
      e.surveyPoints[1] = t;
    } else if (row.startsWith("polyline model, colour")) {
      // The colour list has one entry, and polyline 2 needs index 2. Polyline 1 gets an invalid
      // colour as filler, so it must not take on the model's red.
      e.polylineColors.push_back(QColor());
      e.polylineColors.push_back(QColor("#ff0000"));
      // The weight goes from 0.25 to 0.5, while type 1 stays because the line type flag is off.
      e.polylineStyles[2] = {1, 0.5};
      e.polylineLayers[2] = "L1";
    } else if (row.startsWith("polyline model, all five")) {
      e.textLabels[1].color = QColor("#ff0000");
      e.textLabels[1].layer = "L1";
    } else if (row.startsWith("polyline model, line type")) {
      e.polylineStyles[2].type = 2;
    } else if (row.startsWith("label model, colour")) {
      e.textLabels[1].color = QColor("#00ff00");
      e.textLabels[1].height = 1;
      e.textLabels[1].fontFamily = "Serif";
    }
    if (flags.isEmpty())
      c.startMatchPoint();
    else
      c.startMatchObject(::flags(flags));
    QCOMPARE(c.toolMode, flags.isEmpty() ? int(ToolMode::MatchPoint) : int(ToolMode::MatchObject));
    QString error;
    QVERIFY2(r.play(script, &error), qPrintable(error));
    QCOMPARE(::messages(r), messages);
    QCOMPARE(c.toolMode, mode);
    QCOMPARE(c.undoDepth(), undo);
    // The drawing counts as modified exactly when an undo step was made.
    QCOMPARE(c.modified, undo > 0);
    QCOMPARE(document(c), document(e));
    if (undo > 0) {
      c.undo();
      // A fresh fixture is the reference, so undo has to restore the whole document and not just
      // the brushed object.
      CanvasReplay before(QSize(800, 600));
      fixture(before.canvas());
      QCOMPARE(document(c), document(before.canvas()));
    }
  }

  // A model layer deleted while the brush runs is entered again before it is assigned.
  void deletedModelLayerComesBack() {
    CanvasReplay r(QSize(800, 600));
    r.setView(10, -300, 200);
    CadCanvas& c = r.canvas();
    fixture(c);
    c.startMatchObject(flags("00100"));
    QVERIFY(r.play("click w 5 0"));
    // The layer goes away between taking the model and applying it, so the brush still holds a
    // name that the drawing no longer knows.
    c.layerVisible.remove("L1");
    QVERIFY(r.play("click w 5 10"));
    // The fallback false makes a missing layer fail just like a hidden one.
    QVERIFY(c.layerVisible.value("L1", false));
    QCOMPARE(c.polylineLayers.at(2), QString("L1"));
  }

  void startsAtAPosition() {
    CanvasReplay r(QSize(800, 600));
    r.setView(10, -300, 200);
    CadCanvas& c = r.canvas();
    fixture(c);
    // 45 characters, of which the returned description shows the first 30.
    c.textLabels[1].text = QString("0123456789").repeated(4) + "abcde";
    // A start on an object takes it as the model at once and goes straight to applying, without
    // the first click.
    QCOMPARE(c.startMatchObjectAt(c.toScreen(QPointF(32, 0.5)), flags("11100")),
             "texto \"" + QString("0123456789").repeated(3) + "\"");
    QCOMPARE(c.toolMode, int(ToolMode::MatchObjectApply));
    QCOMPARE(c.startMatchObjectAt(c.toScreen(QPointF(5, 10)), flags("11100")),
             QString("objeto na camada L2"));
    // A miss returns an empty string and leaves the brush waiting for a model, even though the
    // call before had found one.
    QCOMPARE(c.startMatchObjectAt(c.toScreen(QPointF(50, 50)), flags("11100")), QString());
    QCOMPARE(c.toolMode, int(ToolMode::MatchObject));
    QCOMPARE(c.startMatchPointAt(c.toScreen(QPointF(20, 20))), QString("P2"));
    QCOMPARE(c.toolMode, int(ToolMode::MatchPointApply));
    QCOMPARE(c.matchPointSourceIndex, 1);
    QCOMPARE(c.startMatchPointAt(c.toScreen(QPointF(50, 50))), QString());
    QCOMPARE(c.toolMode, int(ToolMode::MatchPoint));
    // -1 means no source; the index 1 of the earlier start must not remain.
    QCOMPARE(c.matchPointSourceIndex, -1);
  }
};

// The canvases are widgets, so the tests need the application object that this macro creates along
// with main().
QTEST_MAIN(TestCanvasBrushes)
#include "tst_canvas_brushes.moc"
