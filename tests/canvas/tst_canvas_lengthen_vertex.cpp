// Lengthen and vertex insert/remove: the length functions on their own, the tool's
// clicks on a real canvas with final lengths checked by shapely, and the vertex edits.
// The view puts world (x, y) at pixel (100 + 10x, 500 − 10y).
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cmath>

#include "canvas/Alongar.h"
#include "canvas/CadCanvas.h"
#include "canvas/ToolMode.h"
#include "tests/common/CanvasReplay.h"
#include "tests/common/PolylineText.h"
#include "tests/common/RunTool.h"

namespace {
using V = CadCanvas::Vertices;

using PolylineText::parse;
using PolylineText::text;

// The 800 by 600 widget has its centre at (400, 300); the offsets -300 and 200 move the world
// origin to pixel (100, 500). One world unit is 10 pixels, so a click 0.3 units off a line misses
// it by 3 pixels. Pass an empty list to get a canvas without lines.
std::unique_ptr<CanvasReplay> canvasWith(const QStringList& lines) {
  auto r = std::make_unique<CanvasReplay>(QSize(800, 600));
  for (const QString& l : lines) r->canvas().appendPolyline(parse(l), QColor("#d7dde5"), "0", {});
  r->setView(10, -300, 200);
  return r;
}

// Every polyline's length by shapely.
QList<double> shapelyLengths(const CadCanvas& c) {
  // The lines go to Python as JSON on standard input, so the expected lengths come from code that
  // shares nothing with the canvas's own measuring.
  QJsonArray lines;
  for (std::size_t i = 0; i < c.polylines.size(); ++i) {
    QJsonArray a;
    for (const QPointF& p : c.polylines.at(i)) a.append(QJsonArray{p.x(), p.y()});
    lines.append(a);
  }
  const RunTool::Result res = RunTool::python(QStringLiteral(R"(
import json, sys
from shapely.geometry import LineString
print(json.dumps([LineString(l).length for l in json.load(sys.stdin)]))
)"),
                                              {}, QJsonDocument(lines).toJson());
  // Output that is not valid JSON parses to an empty array, so a failed run gives an empty list.
  // Callers notice through the list size or through value(0), which is then 0.
  QList<double> out;
  for (const QJsonValue& v : QJsonDocument::fromJson(res.out).array()) out << v.toDouble();
  return out;
}
}  // namespace

class TestCanvasLengthenVertex : public QObject {
  Q_OBJECT
 private slots:
  void definirComprimento_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("error");
    QTest::newRow("alonga a ponta final") << "0,0 10,0" << true << 15.0 << "0,0 15,0"
                                          << "";
    // With atEnd false the first node moves, away from its neighbour, so the start goes to x = -5
    // and the end stays.
    QTest::newRow("alonga o início") << "0,0 10,0" << false << 15.0 << "-5,0 10,0"
                                     << "";
    // Nodes lie at distances 0, 3, 6 and 10. A final length of 5 drops the nodes at 6 and 10 and
    // puts the new end 2 units past the node at 3.
    QTest::newRow("encurta largando um nó") << "0,0 3,0 6,0 10,0" << true << 5.0 << "0,0 3,0 5,0"
                                            << "";
    // The same cut measured from the other end: the last 5 units stay, so the start lands on x = 5
    // and the node at 6 survives.
    QTest::newRow("encurta pelo início") << "0,0 3,0 6,0 10,0" << false << 5.0 << "5,0 6,0 10,0"
                                         << "";
    // The last two nodes coincide and give no direction, so it is taken from the segment before
    // them. Just the last node moves; its twin stays at 10.
    QTest::newRow("pontas repetidas") << "0,0 10,0 10,0" << true << 12.0 << "0,0 10,0 12,0"
                                      << "";
    QTest::newRow("0,1 m restante") << "0,0 10,0" << true << 0.1 << "0,0 0.1,0"
                                    << "";
    QTest::newRow("zero") << "0,0 10,0" << true << 0.0 << ""
                          << "o comprimento final tem que ser maior que zero";
    QTest::newRow("um nó") << "0,0" << true << 5.0 << ""
                           << "linha sem trecho";
    QTest::newRow("fechada") << "0,0 10,0 10,10 0,0" << true << 5.0 << ""
                             << "polilinha fechada não tem ponta livre";
    // First and last node coincide here as well, but with two nodes that is reported as a line
    // without length, not as a closed one.
    QTest::newRow("dois nós no mesmo lugar") << "1,1 1,1" << true << 5.0 << ""
                                             << "linha sem comprimento, sem direção para alongar";
  }
  void definirComprimento() {
    QFETCH(QString, line);
    QFETCH(bool, atEnd);
    QFETCH(double, length);
    QFETCH(QString, after);
    QFETCH(QString, error);
    V v = parse(line);
    QString why;
    const bool ok = Alongar::definirComprimento(v, atEnd, length, &why);
    // An empty error column marks the rows that must succeed. The reason string must stay empty on
    // success, and on failure the vertices must be left exactly as they were.
    QCOMPARE(ok, error.isEmpty());
    QCOMPARE(why, error);
    QCOMPARE(text(v), ok ? after : line);
  }

  void otherFunctions() {
    const V v = parse("0,0 3,0 3,4");
    QCOMPARE(Alongar::comprimento(v), 7.0);
    QCOMPARE(Alongar::comprimento(parse("2,2")), 0.0);
    // The nearer end is judged by the distance along the line, not straight to the nodes. (1,1)
    // falls at 1 of 7, so the start is nearer.
    QVERIFY(!Alongar::pontaFinalMaisProxima(v, QPointF(1, 1)));
    QVERIFY(Alongar::pontaFinalMaisProxima(
        v, QPointF(3, 0.5)));  // 3.5 of 7: the middle counts as the end
    // An empty line gives the end as the answer instead of failing.
    QVERIFY(Alongar::pontaFinalMaisProxima(V(), QPointF()));
    // The arguments are mode, current length and value. Mode 0 adds (10 - 4 = 6), 1 and 3 take the
    // value as the final length, 2 is a percentage (120 % of 10 = 12), and an unknown mode returns
    // the current length.
    QCOMPARE(Alongar::novoComprimento(0, 10, -4), 6.0);
    QCOMPARE(Alongar::novoComprimento(1, 10, 4), 4.0);
    QCOMPARE(Alongar::novoComprimento(2, 10, 120), 12.0);
    QCOMPARE(Alongar::novoComprimento(3, 10, 7), 7.0);
    QCOMPARE(Alongar::novoComprimento(9, 10, 7), 10.0);
  }

  // Clicks of mode 51 with each length mode; the final length is measured by shapely.
  void lengthenClicks_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<double>("finalLength");
    QTest::addColumn<QString>("message");
    // The click at x = 1 chooses the start as the end that moves. Shapely checks the length alone;
    // which end moved is covered by definirComprimento.
    QTest::newRow("soma 5 no início")
        << "0,0 10,0" << 0 << 5.0 << "w 1 0" << 15.0 << "Alongado 5,00 m — agora com 15,00 m";
    QTest::newRow("tira 4") << "0,0 10,0" << 0 << -4.0 << "w 9 0" << 6.0
                            << "Encurtado 4,00 m — agora com 6,00 m";
    // A cut from 10 to 5 is exactly half and passes without a warning. The next row cuts 6 of 10
    // and needs a second click to confirm.
    QTest::newRow("final 5 sem aviso") << "0,0 3,0 6,0 10,0" << 1 << 5.0 << "w 9 0" << 5.0
                                       << "Encurtado 5,00 m — agora com 5,00 m";
    QTest::newRow("final 4 confirmado")
        << "0,0 10,0" << 1 << 4.0 << "w 9 0|w 9 0" << 4.0 << "Encurtado 6,00 m — agora com 4,00 m";
    QTest::newRow("120 %") << "0,0 10,0" << 2 << 120.0 << "w 9 0" << 12.0
                           << "Alongado 2,00 m — agora com 12,00 m";
    // The first click gives the warning about the large cut; the confirming click then reaches the
    // length check and is refused. Subtracting 10 in the next row arrives at the same refusal with
    // a single click.
    QTest::newRow("0 % confirmado")
        << "0,0 10,0" << 2 << 0.0 << "w 9 0|w 9 0" << 10.0
        << "Alongar — não alterado: o comprimento final tem que ser maior que zero";
    QTest::newRow("tira 10")
        << "0,0 10,0" << 0 << -10.0 << "w 9 0" << 10.0
        << "Alongar — não alterado: o comprimento final tem que ser maior que zero";
    QTest::newRow("meio exato muda a ponta final")
        << "0,0 10,0" << 0 << 1.0 << "w 5 0" << 11.0 << "Alongado 1,00 m — agora com 11,00 m";
    // The number is valid as a length, but the resulting end would lie outside the coordinate
    // range of the drawing, so the line stays at 10.
    QTest::newRow("1e300 não cabe")
        << "0,0 10,0" << 1 << 1e300 << "w 9 0" << 10.0
        << "Alongar — não alterado: a ponta ficaria fora do limite de coordenadas do desenho";
  }
  void lengthenClicks() {
    QFETCH(QString, line);
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(QString, clicks);
    QFETCH(double, finalLength);
    QFETCH(QString, message);
    auto r = canvasWith({line});
    CadCanvas& c = r->canvas();
    c.startLengthen(mode, value);
    // The clicks column separates successive clicks with a bar, and w marks world coordinates, so
    // w 9 0 is the point (9, 0).
    for (const QString& k : clicks.split('|')) QVERIFY(r->play(QStringLiteral("click ") + k));
    QCOMPARE(r->log.last(), QStringLiteral("text(%1)").arg(message));
    const QList<double> lengths = shapelyLengths(c);
    QCOMPARE(lengths.size(), 1);
    QVERIFY2(std::fabs(lengths.at(0) - finalLength) < 1e-9, qPrintable(text(c.polylines.at(0))));
    // The tool stays active after a success and after a refusal, so another line can be clicked
    // straight away.
    QCOMPARE(c.toolMode, int(ToolMode::Lengthen));
  }

  // A cut above half warns first; a click on another line in between warns for that
  // line, and the first must then be confirmed anew.
  void confirmationFlow() {
    auto r = canvasWith({"0,0 10,0", "0,10 10,10"});
    CadCanvas& c = r->canvas();
    c.startLengthen(1, 4);
    QVERIFY(r->play("click w 9 0"));
    QVERIFY(r->log.last().startsWith(
        QStringLiteral("text(Atenção: a linha tem 10,00 m e ficaria com 4,00 m (corta 6,00 "
                       "m). T é o comprimento FINAL da linha inteira. Para SOMAR metros use D")));
    // The click on the second line replaces the pending confirmation. Going back to the first line
    // therefore warns again instead of cutting, and the undo depth is still 0.
    QVERIFY(r->play("click w 9 10\nclick w 9 0"));
    QCOMPARE(c.undoDepth(), 0);
    QVERIFY(r->log.last().startsWith(QStringLiteral("text(Atenção")));
    // Two clicks in a row on the same line: this one applies the cut and records the single step.
    QVERIFY(r->play("click w 9 0"));
    QCOMPARE(text(c.polylines.at(0)), QStringLiteral("0,0 4,0"));
    QCOMPARE(text(c.polylines.at(1)), QStringLiteral("0,10 10,10"));
    QCOMPARE(c.undoDepth(), 1);
    QVERIFY(r->play("key Enter"));
    QCOMPARE(c.toolMode, 0);
    QCOMPARE(r->log.last(), QStringLiteral("focusCommandLine()"));
  }

  // Mode 52: the cursor's distance beyond the end, or a typed final length.
  void dynamic_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("finalLength");
    // The cursor is projected onto the line's direction, so the sideways part is dropped: (13, 2)
    // gives 13, and (7, -3) below shortens the line to 7.
    QTest::newRow("cursor além da ponta") << "w 13 2" << 0.0 << 13.0;
    QTest::newRow("cursor atrás da ponta") << "w 7 -3" << 0.0 << 7.0;
    // An empty second click tells the test to go through the typed length instead.
    QTest::newRow("número digitado é o comprimento final") << "" << 25.5 << 25.5;
  }
  void dynamic() {
    QFETCH(QString, second);
    QFETCH(double, typed);
    QFETCH(double, finalLength);
    auto r = canvasWith({"0,0 10,0"});
    CadCanvas& c = r->canvas();
    c.startLengthen(3, 0);
    // The first click picks the line and the end to move, then switches to the dynamic mode. The
    // length is set by the second input, after which the tool returns to waiting for another line.
    QVERIFY(r->play("click w 9 0"));
    QCOMPARE(c.toolMode, int(ToolMode::LengthenDynamic));
    QCOMPARE(r->log.last(),
             QStringLiteral(
                 "text(Alongar dinâmico — estique com o mouse e clique, ou digite o comprimento "
                 "final e Enter)"));
    if (second.isEmpty())
      QVERIFY(c.applyLengthenTyped(typed));
    else
      QVERIFY(r->play(QStringLiteral("click ") + second));
    QCOMPARE(c.toolMode, int(ToolMode::Lengthen));
    QCOMPARE(shapelyLengths(c).value(0), finalLength);
    QVERIFY(!c.applyLengthenTyped(3));  // only in mode 52
  }

  void info() {
    auto r = canvasWith({"0,0 3,0 3,4", "0,20 10,20 10,30 0,30 0,20"});
    CadCanvas& c = r->canvas();
    c.startLengthenInfo();
    // The first line measures 3 + 4 = 7, and the click near (3, 4) reports the 4 of its last
    // segment. The second line is closed and has no free end, so that click brings back the
    // prompt. Asking for information records no undo step.
    QVERIFY(r->play("click w 3 3\nclick w 5 20"));
    QCOMPARE(r->log.mid(r->log.size() - 3),
             (QStringList{"text(Comprimento atual: 7,00 m (trecho da ponta: 4,00 m))",
                          "focusCommandLine()",
                          "text(Alongar — clique em cima de uma linha aberta (perto da ponta que "
                          "quer alongar))"}));
    QCOMPARE(c.undoDepth(), 0);
  }

  void vertexEdits_data() {
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    const QStringList square{"0,0 10,0 10,10 0,10 0,0"};
    // The new node goes to the foot of the click on the side, (5, 0), not to the clicked point (5,
    // 0.3). The count in the message leaves out the closing node: six nodes are stored, five are
    // reported.
    QTest::newRow("insere no meio do lado")
        << true << square << "w 5 0.3" << false << "0,0 5,0 10,0 10,10 0,10 0,0"
        << "Inserir Vértice — feito: a linha agora tem 5 vértice(s). Clique em outro "
           "ponto ou Esc termina (Ctrl+Z desfaz)";
    // Half a thousandth away from the corner is treated as the corner itself; inserting there
    // would give two nodes in practically the same place.
    QTest::newRow("insere perto de um vértice")
        << true << square << "w 10 0.0005" << false << "0,0 10,0 10,10 0,10 0,0"
        << "Inserir Vértice — já existe um vértice nesse ponto — clique no meio de "
           "um lado";
    // Two units are 20 pixels, beyond the normal reach. The next row repeats the click with the
    // wide snap, which does reach the side.
    QTest::newRow("insere longe")
        << true << square << "w 5 2" << false << "0,0 10,0 10,10 0,10 0,0"
        << "Inserir Vértice — nenhuma linha perto do clique (clique em cima da linha)";
    QTest::newRow("insere longe, captura ampla")
        << true << square << "w 5 2" << true << "0,0 5,0 10,0 10,10 0,10 0,0"
        << "Inserir Vértice — feito: a linha agora tem 5 vértice(s). Clique em "
           "outro ponto ou Esc termina (Ctrl+Z desfaz)";
    // The click lies on both lines. The one with the higher index is drawn on top and gets the
    // node; the other must stay untouched.
    QTest::newRow("sobrepostas: a de cima")
        << true << QStringList{"0,0 20,0", "0,0 20,0 20,5"} << "w 10 0" << false
        << "0,0 20,0|0,0 10,0 20,0 20,5"
        << "Inserir Vértice — feito: a linha agora tem 4 vértice(s). Clique em outro "
           "ponto ou Esc termina (Ctrl+Z desfaz)";
    // The first node of a closed line is also its last. Removing it has to close the line again on
    // the new first node, hence 10,0 at both ends.
    QTest::newRow("remove o 1º do quadrado")
        << false << square << "w 0 0" << false << "10,0 10,10 0,10 10,0"
        << "Remover Vértice — feito: a linha agora tem 3 vértice(s). Clique em outro "
           "ponto ou Esc termina (Ctrl+Z desfaz)";
    QTest::newRow("remove de triângulo")
        << false << QStringList{"0,0 10,0 5,8 0,0"} << "w 5 8" << false << "0,0 10,0 5,8 0,0"
        << "Remover Vértice — um perímetro fechado precisa de pelo menos 3 vértices";
    QTest::newRow("remove de dois nós")
        << false << QStringList{"0,0 10,0"} << "w 10 0" << false << "0,0 10,0"
        << "Remover Vértice — uma linha precisa de pelo menos 2 vértices";
    QTest::newRow("remove do meio")
        << false << QStringList{"0,0 5,1 10,0"} << "w 5 1.5" << false << "0,0 10,0"
        << "Remover Vértice — feito: a linha agora tem 2 vértice(s). Clique em outro ponto ou "
           "Esc termina (Ctrl+Z desfaz)";
    // One unit is 10 pixels, past the 8 pixels allowed for picking a node. The wide snap, which
    // helps insertion, does not widen this. In the row before, 0.5 units are 5 pixels and within
    // reach.
    QTest::newRow("remove com captura ampla ainda 8 px")
        << false << QStringList{"0,0 5,1 10,0"} << "w 5 2" << true << "0,0 5,1 10,0"
        << "Remover Vértice — nenhum vértice perto do clique (clique em "
           "cima do nó)";
  }
  void vertexEdits() {
    QFETCH(bool, insert);
    QFETCH(QStringList, lines);
    QFETCH(QString, click);
    QFETCH(bool, wide);
    QFETCH(QString, after);
    QFETCH(QString, message);
    auto r = canvasWith(lines);
    CadCanvas& c = r->canvas();
    c.wideSnap = wide;
    if (insert)
      c.startVertexInsert();
    else
      c.startVertexRemove();
    QVERIFY(r->play(QStringLiteral("click ") + click));
    QStringList got;
    for (std::size_t i = 0; i < c.polylines.size(); ++i) got << text(c.polylines.at(i));
    QCOMPARE(got.join('|'), after);
    QCOMPARE(r->log.last(), QStringLiteral("text(%1)").arg(message));
    QCOMPARE(c.toolMode, int(insert ? ToolMode::VertexInsert : ToolMode::VertexRemove));
    // A step is recorded just when the message says feito; refusals must leave nothing to undo.
    QCOMPARE(c.undoDepth(), message.contains(QStringLiteral("feito")) ? 1 : 0);
  }

  void lockedLayer() {
    auto r = canvasWith({});
    CadCanvas& c = r->canvas();
    c.appendPolyline(parse("0,0 10,0"), QColor("#d7dde5"), "T", {});
    // Lines on a locked layer are skipped while searching under the click, so both edits answer
    // with the same message as for a click on empty space, even though the positions are exact.
    c.layerLocked.insert("T", true);
    QString error;
    QVERIFY(!c.insertVertexAtScreen(c.toScreen(QPointF(5, 0)), &error, nullptr));
    QCOMPARE(error, QStringLiteral("nenhuma linha perto do clique (clique em cima da linha)"));
    QVERIFY(!c.removeVertexAtScreen(c.toScreen(QPointF(10, 0)), &error, nullptr));
    QCOMPARE(error, QStringLiteral("nenhum vértice perto do clique (clique em cima do nó)"));
    // An entry with the value false counts as unlocked. The insertion then succeeds and reports 3
    // nodes; the calls above show that the counter may be null.
    c.layerLocked.insert("T", false);
    int count = 0;
    QVERIFY(c.insertVertexAtScreen(c.toScreen(QPointF(5, 0)), &error, &count));
    QCOMPARE(count, 3);
  }
};

QTEST_MAIN(TestCanvasLengthenVertex)
#include "tst_canvas_lengthen_vertex.moc"
