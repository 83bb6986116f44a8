// Defining blocks from the selection and inserting them, on the real canvas; the
// library file is read back by Python's json. The view puts world (x, y) at pixel
// (100 + 10x, 500 − 10y); insertions far away use 1 px/m.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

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
out = {}
for b in lib["blocks"]:
    out[b["name"]] = {
        "polylines": [[[round(c, 9) for c in p] for p in l["points"]] for l in b["polylines"]],
        "layers": [l["layer"] for l in b["polylines"]],
        "tables": [[t["originX"], t["originY"]] for t in b["tables"]],
        "counts": [len(b[k]) for k in ("polylines", "tables", "textLabels", "hatches", "points", "images")],
    }
print(json.dumps(out))
)",
                             {CadCanvas::blocksFilePath()});
}

// A selection made and the block defined through the keys and clicks of the tool.
const QString kDefine = "call startBlockSelect\nselect polylines 0\nkey Enter\ncall startBlockDefine %1\nclick w 10 10";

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
  r->setView(10, -300, 200);
  return r;
}
}  // namespace

class TestCanvasBlockTools : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    CadCanvas::blocks_.clear();
    QFile::remove(CadCanvas::blocksFilePath());
  }

  void defineAndInsert() {
    auto r = drawing();
    CadCanvas& c = r->canvas();
    QString error;
    QVERIFY2(CanvasToolScript::play(*r, kDefine.arg("Porteira"), &error), qPrintable(error));
    QCOMPARE(callLog(*r), (QStringList{"focusCommandLine()", "blockDefineRequest()",
                                       "text(BLOCO — \"Porteira\" criado com 1 objeto(s))", "focusCommandLine()"}));
    QCOMPARE(c.toolMode, 0);
    QCOMPARE(c.undoDepth(), 0);
    QVERIFY(!c.modified);
    QCOMPARE(c.selectedObjects, std::set<int>{0});
    QVERIFY(CadCanvas::blocksFilePath().startsWith(QDir::homePath() + "/"));
    QCOMPARE(libraryByPython(), QJsonDocument::fromJson(R"({"Porteira": {"polylines": [[[0, 0], [10, 0]]],
        "layers": ["Cerca"], "tables": [], "counts": [1, 0, 0, 0, 0, 0]}})")
                                    .object());

    // Into a drawing that lacks the layer, three clicks, each its own step.
    CanvasReplay other(QSize(800, 600));
    CadCanvas& d = other.canvas();
    other.setView(1, -300, 200);  // world (x, y) at pixel (100 + x, 500 − y)
    QVERIFY(CanvasToolScript::play(other, "call startBlockInsert Porteira\nclick w 100 50\nclick w 200 50\nclick w 300 60",
                                   &error));
    QCOMPARE(CanvasToolScript::drawingText(d),
             QStringLiteral("L 100,50 110,50 Cerca\nL 200,50 210,50 Cerca\nL 300,60 310,60 Cerca"));
    QCOMPARE(d.polylineColors.at(2), QColor("#ff8800"));
    QCOMPARE(d.polylineStyles.at(2).type, 2);
    QCOMPARE(d.polylineStyles.at(2).weightMm, 0.35);
    QVERIFY(d.layerVisible.value("Cerca"));
    QCOMPARE(d.selectedObjects, std::set<int>{2});
    QCOMPARE(d.undoDepth(), 3);
    QCOMPARE(d.toolMode, int(ToolMode::BlockInsert));
    const QString inserted = "text(BLOCO — \"Porteira\" inserido (clique de novo pra inserir outra cópia, ou Esc pra terminar))";
    QCOMPARE(callLog(other), (QStringList{"focusCommandLine()", inserted, inserted, inserted}));
    d.undo();
    QCOMPARE(d.polylines.size(), std::size_t(2));
  }

  void rasterAndTableStoreOneObject() {
    auto r = drawing();
    QString error;
    QVERIFY(CanvasToolScript::play(
        *r, "call startBlockSelect\nselect tables 0\nselect rasters 0\nkey Enter\ncall startBlockDefine Quadro\nclick w 5 10",
        &error));
    QCOMPARE(callLog(*r).at(2), QStringLiteral("text(BLOCO — \"Quadro\" criado com 1 objeto(s))"));
    QCOMPARE(libraryByPython(), QJsonDocument::fromJson(R"({"Quadro": {"polylines": [], "layers": [],
        "tables": [[10, 20]], "counts": [0, 1, 0, 0, 0, 0]}})")
                                    .object());
  }

  void sameNameReplaces() {
    auto r = drawing();
    QString error;
    QVERIFY(CanvasToolScript::play(*r, kDefine.arg("B"), &error));
    QVERIFY(CanvasToolScript::play(
        *r, "call startBlockSelect\nselect tables 0\nkey Enter\ncall startBlockDefine B\nclick w 0 0", &error));
    QCOMPARE(CadCanvas::blocks_.keys(), QStringList{"B"});
    QCOMPARE(libraryByPython().value("B").toObject().value("counts").toArray(),
             QJsonArray({0, 1, 0, 0, 0, 0}));
  }

  void emptyOrStaleSelection() {
    auto r = drawing();
    QString error;
    QVERIFY(CanvasToolScript::play(*r, "call startBlockSelect\nkey Enter", &error));
    QCOMPARE(r->canvas().toolMode, int(ToolMode::BlockSelect));
    QVERIFY(CanvasToolScript::play(*r, "select polylines 7\ncall startBlockDefine X\nclick w 1 1", &error));
    QCOMPARE(callLog(*r), (QStringList{"focusCommandLine()", "text(BLOCO — nada pra salvar (seleção vazia))",
                                       "focusCommandLine()"}));
    QVERIFY(CadCanvas::blocks_.isEmpty());
    QVERIFY(!QFile::exists(CadCanvas::blocksFilePath()));
    QCOMPARE(r->canvas().toolMode, 0);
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
    r->log.clear();
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool played = CanvasToolScript::play(*r, kDefine.arg("Novo"), &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(played);
    const QStringList log = callLog(*r);
    QCOMPARE(log.size(), 4);
    QVERIFY2(log.at(2).startsWith("text(BLOCO — \"Novo\" (1 objeto(s)) fica disponível nesta sessão, mas não foi salvo: "
                                  "Não foi possível gravar a biblioteca de blocos"),
             qPrintable(log.at(2)));
    QCOMPARE(CadCanvas::blocks_.keys(), (QStringList{"Antigo", "Novo"}));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
  }
};

QTEST_MAIN(TestCanvasBlockTools)
#include "tst_canvas_block_tools.moc"
