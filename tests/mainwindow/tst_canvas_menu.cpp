// The drawing's right-click menu: its entries and enabled states at a vertex, on a segment
// and away from lines, with and without a selection and clipboard, and what its entries do.
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

#include "mainwindow/ColorPicker.h"
#include "tests/mainwindow/WindowTestUtil.h"

using namespace WindowTest;

namespace {
// "-" for a separator, else "text|on/off|objectName".
QStringList entries(QMenu* m) {
  // An action without an object name leaves the last field empty, as in "Copiar|on|".
  QStringList out;
  for (QAction* a : m->actions()) {
    if (a->isSeparator())
      out << QStringLiteral("-");
    else
      out << QStringLiteral("%1|%2|%3")
                 .arg(a->text(), a->isEnabled() ? "on" : "off", a->objectName());
  }
  return out;
}
// The text is tried just for actions without an object name, so "Alinhar..." is found by its text,
// while a named entry is found by its name alone. Returns nullptr when nothing matches.
QAction* byName(QMenu* m, const QString& name) {
  for (QAction* a : m->actions())
    if (a->objectName() == name || (a->objectName().isEmpty() && a->text() == name)) return a;
  return nullptr;
}
}  // namespace

// Every test starts from one polyline on layer "Divisa", (0,0) to (100,0) to (100,100), so (100,0)
// is a vertex, (50,0) lies on a segment and (50,-150) is far from any line. rightClick puts a
// function in place of the menu's own wait for the user; that function reads the menu, presses a
// swatch or returns the entry to run.
class TstCanvasMenu : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> w;
  // Borrowed from the window: it dangles once w is reset or the drawing is deleted.
  CadCanvas* c = nullptr;

  // Opens the menu at a world point; `serve` sees it and returns the entry chosen.
  void rightClick(CadCanvas* on, const QPointF& world, std::function<QAction*(QMenu*)> serve) {
    // serve may destroy the canvas, as drawingClosedWhileMenuOpen does. The QPointer then turns
    // null and the reset below is skipped instead of writing to a dead object.
    QPointer<CadCanvas> keep(on);
    on->execMenuCallback = std::move(serve);
    w->showCanvasContextMenu(on, on->mapToGlobal(on->toScreen(world).toPoint()));
    // The function captures locals of the calling test by reference, so it must not stay installed
    // after this call.
    if (keep) keep->execMenuCallback = nullptr;
  }

 private slots:
  // Qt Test runs this before each test function and again before each data row, so no row sees the
  // selection or colours of the one before.
  void init() {
    w = makeWindow();
    QVERIFY(w);
    c = w->canvas();
    c->addPolylines({{QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)}}, QStringLiteral("Divisa"),
                    false);
    // A fixed zoom and pan keep the clicked world points at the same screen distance from the
    // lines in every test.
    c->viewScale = 1;
    c->panX = c->panY = 0;
    // The flag is static, so it outlives the window. Left true by a clip=1 row, it would enable
    // "Colar" in the next test; cleanup() clears it as well.
    CadCanvas::clipboardHasContent_ = false;
  }
  void cleanup() {
    CadCanvas::clipboardHasContent_ = false;
    w.reset();
  }

  void entriesAt_data() {
    QTest::addColumn<QPointF>("world");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<QStringList>("vertexRows");
    // Each block carries its own closing separator, because a click away from lines shows neither
    // the vertex entries nor that separator.
    const QStringList atVertex{"Remover Vértice|on|ctxRemoveVertex",
                               "Inserir Vértice|on|ctxInsertVertexMode", "-"};
    const QStringList onSegment{"Inserir Vértice|on|ctxInsertVertexHere", "-"};
    // Two selection states, two clipboard states and three places give twelve rows, named like
    // "vertex sel=0 clip=1".
    for (const bool sel : {false, true})
      for (const bool clip : {false, true}) {
        const QString tag = QStringLiteral("%1 sel=%2 clip=%3");
        QTest::newRow(qPrintable(tag.arg("vertex").arg(sel).arg(clip)))
            << QPointF(100, 0) << sel << clip << atVertex;
        QTest::newRow(qPrintable(tag.arg("segment").arg(sel).arg(clip)))
            << QPointF(50, 0) << sel << clip << onSegment;
        QTest::newRow(qPrintable(tag.arg("nothing").arg(sel).arg(clip)))
            << QPointF(50, -150) << sel << clip << QStringList();
      }
  }
  void entriesAt() {
    QFETCH(QPointF, world);
    QFETCH(bool, selection);
    QFETCH(bool, clipboard);
    QFETCH(QStringList, vertexRows);
    // Index 0 is the polyline added by init().
    if (selection) c->selectedObjects = {0};
    CadCanvas::clipboardHasContent_ = clipboard;
    const QString sel = selection ? "on" : "off";
    // The first entry has no text: it is the colour palette, whose buttons are read separately
    // below.
    QStringList expected{"|on|ctxColorPaletteAction", "Pincel Pontos|on|ctxMatchPoint",
                         "Pincel Objetos|on|ctxMatchObject", "-"};
    expected << vertexRows;
    // Copy and the two order entries follow the selection, and paste follows the clipboard flag.
    // Align stays off in all twelve rows, since one polyline alone has nothing to be aligned with;
    // alignRule() covers the cases that enable it.
    expected << "Copiar|" + sel + "|" << QStringLiteral("Colar|%1|").arg(clipboard ? "on" : "off")
             << "-"
             << "Enviar para Frente|" + sel + "|"
             << "Enviar para Trás|" + sel + "|"
             << "-"
             << "Alinhar...|off|"
             << "-"
             << "Propriedades...|on|"
             << "-"
             << "Estilo de Camada...|on|ctxEstiloCamada";
    QStringList got, tips, names;
    QString layerTip;
    // Everything is read while the menu is open and compared afterwards. A failing QCOMPARE
    // executes a bare return, which does not fit a function that must return a QAction*. Returning
    // nullptr means that no entry was chosen.
    rightClick(c, world, [&](QMenu* m) -> QAction* {
      got = entries(m);
      for (QToolButton* b : m->findChildren<QToolButton*>()) {
        names << b->objectName();
        tips << b->toolTip();
      }
      layerTip = byName(m, "ctxEstiloCamada")->toolTip();
      return nullptr;
    });
    QCOMPARE(got, expected);
    QCOMPARE(names, (QStringList{"ctxColor_ffffff", "ctxColor_ff0000", "ctxColor_ff8000",
                                 "ctxColor_ffff00", "ctxColor_00ff00", "ctxColor_00ffff",
                                 "ctxColor_0000ff", "ctxColor_ff00ff", "ctxColor_808080"}));
    const QString tail = selection ? " — aplica na seleção" : " — cor do próximo desenho";
    QCOMPARE(tips, (QStringList{"Branco/Preto" + tail, "#FF0000" + tail, "#FF8000" + tail,
                                "#FFFF00" + tail, "#00FF00" + tail, "#00FFFF" + tail,
                                "#0000FF" + tail, "#FF00FF" + tail, "#808080" + tail}));
    // With a selection the tooltip names the selected object's layer, otherwise the canvas's
    // current layer.
    QCOMPARE(layerTip,
             selection ? QString("Hachura e tipo de linha da camada \"Divisa\"")
                       : QString("Hachura e tipo de linha da camada \"%1\"").arg(c->currentLayer));
    // The override still points at the clicked canvas after the menu has closed.
    QCOMPARE(w->canvasOverride.data(), c);
  }

  // The rows pin the rule to exactly one polyline together with a text or an image: a second
  // polyline disables the entry, and so does having no polyline.
  void alignRule_data() {
    QTest::addColumn<int>("polylines");
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("one polyline alone") << 1 << false << false << false;
    QTest::newRow("two polylines and a text") << 2 << true << false << false;
    QTest::newRow("one polyline and an image") << 1 << false << true << true;
    QTest::newRow("one polyline and a text") << 1 << true << false << true;
    QTest::newRow("an image alone") << 0 << false << true << false;
  }
  void alignRule() {
    QFETCH(int, polylines);
    QFETCH(bool, text);
    QFETCH(bool, image);
    QFETCH(bool, enabled);
    // init() already added polyline 0 and this one becomes 1, so the loop below can select up to
    // two.
    c->addPolylines({{QPointF(0, 50), QPointF(60, 50)}}, QStringLiteral("0"), false);
    for (int i = 0; i < polylines; ++i) c->selectedObjects.insert(i);
    if (text) c->selectedTextLabels = {0};
    if (image) c->selectedImages = {0};
    // Starts as the opposite of the expected value, so the test fails if the menu function never
    // runs.
    bool on = !enabled;
    rightClick(c, QPointF(50, -150), [&](QMenu* m) -> QAction* {
      on = byName(m, "Alinhar...")->isEnabled();
      return nullptr;
    });
    QCOMPARE(on, enabled);
  }

  // Markup in a layer name reaches the tooltip as text.
  void layerTooltipIsPlain() {
    c->addPolylines({{QPointF(0, 50), QPointF(60, 50)}}, QStringLiteral("<b>Vizinho</b>"), false);
    c->selectedObjects = {1};
    QString tip;
    rightClick(c, QPointF(50, -150), [&](QMenu* m) -> QAction* {
      tip = byName(m, "ctxEstiloCamada")->toolTip();
      return nullptr;
    });
    // Qt shows a tooltip as rich text when it looks like markup, so the name is escaped and the
    // whole put inside a qt element, where the entities are turned back into characters. A name
    // such as "Divisa" needs neither and appears unwrapped in entriesAt().
    QCOMPARE(
        tip,
        QString(
            "<qt>Hachura e tipo de linha da camada &quot;&lt;b&gt;Vizinho&lt;/b&gt;&quot;</qt>"));
  }

  void colourWithSelectionIsOneUndoStep() {
    c->selectedObjects = {0};
    const QColor before = c->polylineColors.at(0);
    const int depth = c->undoDepth();
    const int lines = history(*w).size();
    rightClick(c, QPointF(50, -150), [&](QMenu* m) -> QAction* {
      // Pressing the swatch applies the colour by itself; the menu then ends with no entry chosen.
      m->findChild<QToolButton*>("ctxColor_ff8000")->click();
      return nullptr;
    });
    QCOMPARE(c->polylineColors.at(0), QColor("#ff8000"));
    QCOMPARE(c->undoDepth(), depth + 1);
    QCOMPARE(newLines(*w, lines), QStringList{"Cor — #FF8000 aplicada na seleção (Ctrl+Z desfaz)"});
    c->undo();
    QCOMPARE(c->polylineColors.at(0), before);
  }

  // The counterpart of the test above: the colour goes to the window, the canvas and the head of
  // the recent colours, while the existing polyline and the undo depth stay as they were.
  void colourWithoutSelectionIsForNextDrawing() {
    const int depth = c->undoDepth();
    const int lines = history(*w).size();
    const QColor before = c->polylineColors.at(0);
    rightClick(c, QPointF(50, -150), [&](QMenu* m) -> QAction* {
      m->findChild<QToolButton*>("ctxColor_ffffff")->click();
      return nullptr;
    });
    QCOMPARE(c->undoDepth(), depth);
    QCOMPARE(c->polylineColors.at(0), before);
    QCOMPARE(w->drawingColor, kWhiteBlackColor);
    QCOMPARE(c->currentColor, kWhiteBlackColor);
    QCOMPARE(c->recentColors.value(0), kWhiteBlackColor);
    QCOMPARE(newLines(*w, lines), QStringList{"Cor — Branco/Preto para o próximo desenho"});
  }

  void swatchStyles() {
    for (const bool dark : {true, false}) {
      // Set before the menu opens, because the style sheets differ with the theme.
      w->darkTheme = dark;
      QString first, red;
      rightClick(c, QPointF(50, -150), [&](QMenu* m) -> QAction* {
        first = m->findChild<QToolButton*>("ctxColor_ffffff")->styleSheet();
        red = m->findChild<QToolButton*>("ctxColor_ff0000")->styleSheet();
        return nullptr;
      });
      // The stops at 0.5 and 0.501 make a sharp diagonal edge between white and black. This swatch
      // keeps the blue hover border in both themes, unlike the red one, whose border turns white
      // in the dark theme.
      QCOMPARE(
          first,
          QString(
              "QToolButton{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 #ffffff,stop:0.5 "
              "#ffffff,stop:0.501 #000000,stop:1 #000000);border:1px solid "
              "#59616a;border-radius:3px;"
              "padding:0;margin:0;min-width:18px;max-width:18px;min-height:18px;max-height:18px;}"
              "QToolButton:hover{border:2px solid #0e639c;}"));
      QCOMPARE(
          red,
          QString(
              "QToolButton{background:#ff0000;border:1px solid #59616a;border-radius:3px;padding:0;"
              "margin:0;min-width:18px;max-width:18px;min-height:18px;max-height:18px;}"
              "QToolButton:hover{border:2px solid %1;}")
              .arg(dark ? "white" : "#0e639c"));
    }
  }

  void pointBrushThenEnterRepeats() {
    const int lines = history(*w).size();
    // Returning the action, rather than nullptr, makes the window run it as the user's choice.
    rightClick(c, QPointF(50, -150), [&](QMenu* m) { return byName(m, "ctxMatchPoint"); });
    QCOMPARE(w->lastCommand, QString("MA"));
    QCOMPARE(newLines(*w, lines), QStringList{"Pincel — 1º clique: o ponto MODELO (que já está com "
                                              "o estilo certo); depois clique em cada "
                                              "ponto que deve ficar igual a ele (nome/numeração, "
                                              "cota e posição não mudam); Esc ou Enter "
                                              "termina"});
    // Counted again after the first prompt, so the text searched for below can come only from the
    // repeat that the empty line triggers.
    const int after = history(*w).size();
    type(*w, QString());
    QVERIFY2(newLines(*w, after).join('\n').contains("Pincel — 1º clique"),
             qPrintable(newLines(*w, after).join('\n')));
  }

  void vertexRefusedIsReported() {
    const int lines = history(*w).size();
    rightClick(c, QPointF(100, 0), [&](QMenu* m) { return byName(m, "ctxRemoveVertex"); });
    const QStringList got = newLines(*w, lines);
    // One line must be reported, and its prefix is compared but not the reason given after it.
    QCOMPARE(got.size(), 1);
    QVERIFY2(got.first().startsWith("Remover Vértice — "), qPrintable(got.first()));
  }

  // Creates a second drawing, then right-clicks the first. The colour must reach the first canvas
  // and leave the second untouched, and afterwards canvas() must return the first.
  void actsOnTheClickedDrawing() {
    w->newDrawing();
    QVERIFY(QTest::qWaitFor([&] { return drawings(*w).size() == 2; }, TimeScale::timeout(5000)));
    CadCanvas* second = canvasOf(drawings(*w).at(1));
    QVERIFY(second && second != c);
    const QColor secondBefore = second->currentColor;
    rightClick(c, QPointF(50, -150), [&](QMenu* m) -> QAction* {
      m->findChild<QToolButton*>("ctxColor_0000ff")->click();
      return nullptr;
    });
    QCOMPARE(c->currentColor, QColor("#0000ff"));
    QCOMPARE(second->currentColor, secondBefore);
    QCOMPARE(w->canvas(), c);
  }

  // The drawing goes away while its menu is open: nothing touches it afterwards.
  void drawingClosedWhileMenuOpen() {
    QPointer<CadCanvas> guard(c);
    QMdiSubWindow* sub = w->subWindowFor(c);
    const int lines = history(*w).size();
    rightClick(c, QPointF(100, 0), [&](QMenu* m) -> QAction* {
      QAction* remove = byName(m, "ctxRemoveVertex");
      // Deleting the subwindow takes its canvas along, yet the entry is still returned as chosen.
      // The window must then notice that the canvas is gone before running the removal.
      delete sub;
      (void)QTest::qWaitFor([&] { return guard.isNull(); }, TimeScale::timeout(5000));
      return remove;
    });
    QVERIFY(guard.isNull());
    // Other messages may appear; what must not appear is a report of a vertex removal on the
    // deleted drawing.
    for (const QString& l : newLines(*w, lines))
      QVERIFY2(!l.startsWith("Remover Vértice"), qPrintable(l));
  }
};

QTEST_MAIN(TstCanvasMenu)
#include "tst_canvas_menu.moc"
