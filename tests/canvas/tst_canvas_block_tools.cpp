// Defining blocks from the selection and inserting them, on the real canvas; the
// library file is read back by Python's json. The view puts world (x, y) at pixel
// (100 + 10x, 500 − 10y); insertions far away use 1 px/m.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/resource.h>
#include <csignal>

#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/CanvasToolScript.h"
#include "tests/common/RunTool.h"

namespace {
using CanvasToolScript::callLog;

// The library file as Python reads it: block name → polylines' points and layers,
// the tables' origins and the number of each kind.
QJsonObject libraryByPython() {
  return RunTool::pythonJson(R"(
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    lib = json.load(f)
def pts(l):
    return " ".join("%g,%g" % (p[0], p[1]) for p in l)
out = {}
for b in lib["blocks"]:
    out[b["name"]] = {
        "polylines": [[[round(c, 9) for c in p] for p in l["points"]] for l in b["polylines"]],
        "layers": [l["layer"] for l in b["polylines"]],
        "tables": [[t["originX"], t["originY"]] for t in b["tables"]],
        "counts": [len(b[k]) for k in ("polylines", "tables", "textLabels", "hatches", "points", "images")],
        "positions": ["L " + pts(l["points"]) + " " + l["layer"] for l in b["polylines"]]
        + ["B " + pts([[t["originX"], t["originY"]]]) for t in b["tables"]]
        + ["T " + pts([[t["x"], t["y"]]]) + " " + t["text"] for t in b["textLabels"]]
        + ["P " + pts([[p["x"], p["y"]]]) + " " + p["name"] for p in b["points"]]
        + ["H " + "|".join(pts(l) for l in [h["boundary"]] + h["extraLoops"]) for h in b["hatches"]]
        + ["I " + pts([[i["centerX"], i["centerY"]]]) for i in b["images"]],
    }
print(json.dumps(out))
)",
                             {CadCanvas::blocksFilePath()});
}

// A selection made and the block defined through the keys and clicks of the tool.
const QString kDefine =
    "call startBlockSelect\nselect polylines 0\nkey Enter\ncall startBlockDefine %1\nclick w 10 10";

// The polyline, table, raster, label, point, hatch, image and identification block each sit at
// index 0 of their own list, which is why the scripts select everything with 0. At 10 pixels per
// metre the usual base point (10, 10) lies at pixel (200, 400).
std::unique_ptr<CanvasReplay> drawing() {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  CadCanvas& c = r->canvas();
  c.appendPolyline({QPointF(10, 10), QPointF(20, 10)}, QColor("#ff8800"), "Cerca", {2, 0.35});
  CadCanvas::TableEntity t;
  t.originX = 15;
  t.originY = 30;
  t.layer = "Tabela";
  c.tables.push_back(t);
  CadCanvas::RasterLayer raster;
  raster.title = "Orto";
  raster.missing = true;
  c.rasters.push_back(raster);
  CadCanvas::TextLabel t2;
  t2.x = 12;
  t2.y = 14.5;
  t2.text = "Porta";
  c.textLabels.push_back(t2);
  CadCanvas::SurveyPoint s;
  s.name = "M1";
  s.x = 11;
  s.y = 9;
  c.surveyPoints.push_back(s);
  CadCanvas::HatchEntity h;
  // Both rings repeat their first point at the end, and the extra loop lies inside the boundary,
  // so a definition has to shift the two by the same base point.
  h.boundary = {QPointF(10, 10), QPointF(14, 10), QPointF(14, 13), QPointF(10, 10)};
  h.extraLoops = {{QPointF(12, 10.5), QPointF(13, 10.5), QPointF(13, 11), QPointF(12, 10.5)}};
  c.hatches.push_back(h);
  CadCanvas::ImageEntity img;
  img.pixmap = QPixmap(2, 2);
  // A new QPixmap has undefined contents, so it is filled before use.
  img.pixmap.fill(Qt::red);
  img.centerX = 30;
  img.centerY = 20;
  c.images.push_back(img);
  // Left at its defaults: it is here only to be selected and then left out of a definition.
  CadCanvas::PropertyInfoBlock b;
  c.infoBlocks.push_back(b);
  r->setView(10, -300, 200);
  return r;
}
}  // namespace

// Each test plays a script on a canvas and then checks three places: the callback log, the state
// of the drawing, and the library both in memory and on disk.
class TestCanvasBlockTools : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before each test function and each data row. The library is static, shared
  // by all canvases, and its file outlives a test; with either left behind, the checks that
  // nothing was saved would fail.
  void init() {
    CadCanvas::blocks_.clear();
    QFile::remove(CadCanvas::blocksFilePath());
  }

  void defineAndInsert() {
    auto r = drawing();
    CadCanvas& c = r->canvas();
    QString error;
    QVERIFY2(CanvasToolScript::play(*r, kDefine.arg("Porteira"), &error), qPrintable(error));
    // The order shows the hand-over: Enter ends the selection and asks for a name, the script
    // answers with startBlockDefine in place of a dialog, and the click on the base point stores
    // the block and reports it.
    QCOMPARE(callLog(*r), (QStringList{"focusCommandLine()", "blockDefineRequest()",
                                       "text(BLOCO — \"Porteira\" criado com 1 objeto(s))",
                                       "focusCommandLine()"}));
    // Defining writes to the library and not to the drawing, so the tool ends, no undo step is
    // made, the drawing stays unmodified and the selection is kept.
    QCOMPARE(c.toolMode, 0);
    QCOMPARE(c.undoDepth(), 0);
    QVERIFY(!c.modified);
    QCOMPARE(c.selectedObjects, std::set<int>{0});
    QVERIFY(CadCanvas::blocksFilePath().startsWith(QDir::homePath() + "/"));
    // The polyline (10, 10)-(20, 10) less the base point (10, 10) gives (0, 0)-(10, 0).
    QCOMPARE(libraryByPython(),
             QJsonDocument::fromJson(R"({"Porteira": {"polylines": [[[0, 0], [10, 0]]],
        "layers": ["Cerca"], "tables": [], "counts": [1, 0, 0, 0, 0, 0],
        "positions": ["L 0,0 10,0 Cerca"]}})")
                 .object());

    // Into a drawing that lacks the layer, three clicks, each its own step.
    CanvasReplay other(QSize(800, 600));
    CadCanvas& d = other.canvas();
    // One pixel per metre is needed to reach the clicks: at the scale of drawing(), world x = 300
    // would fall on pixel 3100 of a window 800 wide.
    other.setView(1, -300, 200);  // world (x, y) at pixel (100 + x, 500 − y)
    QVERIFY(CanvasToolScript::play(
        other, "call startBlockInsert Porteira\nclick w 100 50\nclick w 200 50\nclick w 300 60",
        &error));
    // The clicked point is added to the stored points: (0, 0) and (10, 0) clicked at (200, 50)
    // become (200, 50) and (210, 50).
    QCOMPARE(CanvasToolScript::drawingText(d),
             QStringLiteral("L 100,50 110,50 Cerca\nL 200,50 210,50 Cerca\nL 300,60 310,60 Cerca"));
    // Colour, line type and weight travel inside the block, so they match the source drawing
    // although this one has no such settings.
    QCOMPARE(d.polylineColors.at(2), QColor("#ff8800"));
    QCOMPARE(d.polylineStyles.at(2).type, 2);
    QCOMPARE(d.polylineStyles.at(2).weightMm, 0.35);
    QVERIFY(d.layerVisible.value("Cerca"));
    // Only the newest copy stays selected, and the tool remains active for another click.
    QCOMPARE(d.selectedObjects, std::set<int>{2});
    QCOMPARE(d.undoDepth(), 3);
    QCOMPARE(d.toolMode, int(ToolMode::BlockInsert));
    const QString inserted =
        "text(BLOCO — \"Porteira\" inserido (clique de novo pra inserir outra cópia, ou Esc pra "
        "terminar))";
    QCOMPARE(callLog(other), (QStringList{"focusCommandLine()", inserted, inserted, inserted}));
    // One undo takes back one click, not the whole series of insertions.
    d.undo();
    QCOMPARE(d.polylines.size(), std::size_t(2));
  }

  // What a definition stores, relative to the base point, and what it reports.
  void definitions_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("positions");  // of the block "B"; empty: no library file
    QTest::addColumn<int>("mode");
    const QString made = "text(BLOCO — \"B\" criado com %1 objeto(s))";
    // Eight objects are selected and six are counted. With base (10, 10) the table at (15, 30) is
    // stored at (5, 20), and the point at (11, 9) gets a negative y: (1, -1).
    QTest::newRow("every kind relative to the base; rasters and identification blocks left out")
        << "call startBlockSelect\nselect polylines 0\nselect tables 0\nselect texts 0\nselect "
           "points 0\n"
           "select hatches 0\nselect images 0\nselect rasters 0\nselect infoblocks 0\nkey Enter\n"
           "call startBlockDefine B\nclick w 10 10"
        << QStringList{"focusCommandLine()", "blockDefineRequest()", made.arg(6),
                       "focusCommandLine()"}
        << QStringList{"L 0,0 10,0 Cerca",
                       "B 5,20",
                       "T 2,4.5 Porta",
                       "P 1,-1 M1",
                       "H 0,0 4,0 4,3 0,0|2,0.5 3,0.5 3,1 2,0.5",
                       "I 20,10"}
        << 0;
    // The base is (5, 10) here, so the table at (15, 30) is stored at (10, 20); the count in the
    // message leaves the raster out.
    QTest::newRow("a raster and a table store only the table")
        << "call startBlockSelect\nselect tables 0\nselect rasters 0\nkey Enter\ncall "
           "startBlockDefine B\nclick w 5 10"
        << QStringList{"focusCommandLine()", "blockDefineRequest()", made.arg(1),
                       "focusCommandLine()"}
        << QStringList{"B 10,20"} << 0;
    // The drawing has polyline 0 only, so index 7 names nothing. Enter is skipped and the
    // definition is started directly.
    QTest::newRow("a stale selection saves nothing")
        << "call startBlockSelect\nselect polylines 7\ncall startBlockDefine B\nclick w 1 1"
        << QStringList{"focusCommandLine()", "text(BLOCO — nada pra salvar (seleção vazia))",
                       "focusCommandLine()"}
        << QStringList{} << 0;
    // No blockDefineRequest appears in the log, so no name is asked for until something is
    // selected.
    QTest::newRow("Enter without a selection keeps waiting")
        << "call startBlockSelect\nkey Enter" << QStringList{"focusCommandLine()"} << QStringList{}
        << int(ToolMode::BlockSelect);
    // The call ends in a blank, which leaves the name empty. The click that follows must then
    // define nothing, hence no message.
    QTest::newRow("a blank name starts nothing")
        << "call startBlockSelect\nselect tables 0\nkey Enter\ncall startBlockDefine \nclick w 1 1"
        << QStringList{"focusCommandLine()", "blockDefineRequest()"} << QStringList{} << 0;
  }
  void definitions() {
    QFETCH(QString, script);
    QFETCH(QStringList, log);
    QFETCH(QStringList, positions);
    QFETCH(int, mode);
    auto r = drawing();
    QString error;
    QVERIFY2(CanvasToolScript::play(*r, script, &error), qPrintable(error));
    QCOMPARE(callLog(*r), log);
    QCOMPARE(r->canvas().toolMode, mode);
    QCOMPARE(r->canvas().undoDepth(), 0);
    QVERIFY(!r->canvas().modified);
    // An empty positions list stands for a refused definition: neither the file nor the entry in
    // memory may exist then.
    QCOMPARE(QFile::exists(CadCanvas::blocksFilePath()), !positions.isEmpty());
    QCOMPARE(CadCanvas::blocks_.contains("B"), !positions.isEmpty());
    // Without a file Python could not open the library, so the comparison stops here.
    if (positions.isEmpty()) return;
    QStringList stored;
    for (const QJsonValue& v : libraryByPython().value("B").toObject().value("positions").toArray())
      stored << v.toString();
    QCOMPARE(stored, positions);
  }

  // The first block holds a polyline and the second a table. Counts of 0 and 1 prove that the old
  // contents were replaced; a merge would give 1 and 1.
  void sameNameReplaces() {
    auto r = drawing();
    QString error;
    QVERIFY(CanvasToolScript::play(*r, kDefine.arg("B"), &error));
    QVERIFY(CanvasToolScript::play(
        *r,
        "call startBlockSelect\nselect tables 0\nkey Enter\ncall startBlockDefine B\nclick w 0 0",
        &error));
    QCOMPARE(CadCanvas::blocks_.keys(), QStringList{"B"});
    QCOMPARE(libraryByPython().value("B").toObject().value("counts").toArray(),
             QJsonArray({0, 1, 0, 0, 0, 0}));
  }

  // The disk refuses the write: the block stays in the running library, the old file
  // stays, and the message says it was not saved.
  void failedWrite() {
    auto r = drawing();
    QString error;
    QVERIFY(CanvasToolScript::play(*r, kDefine.arg("Antigo"), &error));
    QFile f(CadCanvas::blocksFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Drops the messages of the first definition, so that the four entries counted below belong to
    // the second.
    r->log.clear();
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error that the canvas can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, to 64 bytes; the hard limit stays, so the old value can be
    // restored without privileges.
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the handler are restored: a failing
    // QVERIFY returns at once and would leave both in force for the rest of the run.
    const bool played = CanvasToolScript::play(*r, kDefine.arg("Novo"), &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(played);
    const QStringList log = callLog(*r);
    QCOMPARE(log.size(), 4);
    // Only the beginning is compared, so whatever follows the fixed wording does not matter.
    QVERIFY2(
        log.at(2).startsWith(
            "text(BLOCO — \"Novo\" (1 objeto(s)) fica disponível nesta sessão, mas não foi salvo: "
            "Não foi possível gravar a biblioteca de blocos"),
        qPrintable(log.at(2)));
    QCOMPARE(CadCanvas::blocks_.keys(), (QStringList{"Antigo", "Novo"}));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
  }
};

// Supplies main() with the application object that widgets and pixmaps need. The moc include after
// it is required because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestCanvasBlockTools)
#include "tst_canvas_block_tools.moc"
