// The per-layer menu of the layers panel and the layer style command, on the real window.
#include <QComboBox>
#include <QInputDialog>
#include <QPushButton>
#include <QSpinBox>

#include "base/MrvdTestResponder.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "symbology/EstiloCamadaDialog.h"
#include "symbology/Simbologia.h"
#include "tests/mainwindow/commands/LayerTestKit.h"

using LayerTest::rowOf;

namespace {

// entriesPerKind compares this list element by element with what the menu showed, so wording,
// symbols, order and the dashes all count. A new menu entry has to be added here at the same
// position.
const QStringList kOrdinaryMenu{"★ Tornar atual",
                                "✎ Renomear",
                                "◐ Cor…",
                                "Estilo de Camada…",
                                "—",
                                "⤒ Trazer para frente",
                                "⤓ Enviar para trás",
                                "—",
                                "Zoom na camada",
                                "◇ Mostrar nós",
                                "☐ Selecionar tudo dela",
                                "—",
                                "Deletar camada"};
// An image layer is not offered to become current, nor a colour, a style, nodes or a selection. It
// gains the opacity entry, and its last entry deletes an image instead of a layer.
const QStringList kImageMenu{"✎ Renomear",         "—", "⤒ Trazer para frente",
                             "⤓ Enviar para trás", "—", "Zoom na camada",
                             "Opacidade…",         "—", "Deletar imagem"};

// `before` is the history size taken just before the action, so the result holds what that action
// printed. Empty lines are dropped, which lets the tests compare the text without caring about
// spacing.
QStringList linesOf(const MainWindow& w, int before) {
  QStringList l = WindowTest::newLines(w, before);
  l.removeAll(QString());
  return l;
}

// Runs `answer` on the style dialog once it shows.
void onStyleDialog(std::function<void(EstiloCamadaDialog*)> answer) {
  // Arm this before calling abrirEstiloCamada: the tests check the outcome as soon as that call
  // returns, so the answer has to run while it is still in progress. Polling every 10 ms finds the
  // dialog whenever it appears.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // The lambda holds its own copy of `answer`, which therefore outlives this function. Variables
  // that the answer captures by reference must still exist when the dialog shows.
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<EstiloCamadaDialog*>(top); d && d->isVisible()) {
        // Stopped before the answer runs, so that events processed inside the answer cannot start
        // it a second time. deleteLater is used because this code runs inside the timer's own
        // signal.
        timer->stop();
        timer->deleteLater();
        WindowTest::closeLater(d);
        answer(d);
        // Leaves the loop at once: the answer may have closed windows, and the list being walked
        // is a snapshot that could still name them.
        return;
      }
  });
  timer->start();
}

// The whole caption must match, and the first match wins. The callers click the result directly,
// so a caption changed in the dialog has to be changed in the tests too.
QPushButton* button(QWidget* d, const QString& text) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// The name must match exactly, accents included. An unknown name gives a default-constructed
// symbol, not an error.
Simbologia::Simbolo librarySymbol(const QString& name) {
  for (const Simbologia::Simbolo& s : Simbologia::biblioteca())
    if (s.nome == name) return s;
  return {};
}

// The selection holds indexes into `polylines`, so call this after the polylines are added. It
// writes the set directly and replaces whatever was selected.
void selectAllPolylines(CadCanvas& c) {
  c.selectedObjects.clear();
  for (int i = 0; i < int(c.polylines.size()); ++i) c.selectedObjects.insert(i);
}

}  // namespace

// Each test opens its own window, fills the canvas, arms the answer to the menu or dialog, and
// only then calls showLayerMenu or abrirEstiloCamada. Results are read from the new history lines
// and from the canvas. A slot ending in _data supplies the rows for the slot of the same name.
class TestLayerMenu : public QObject {
  Q_OBJECT

 private slots:
  void entriesPerKind_data() {
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QStringList>("entries");
    // The object name expected on the last entry, so the delete entry has to stay at the end of
    // both menus.
    QTest::addColumn<QString>("deleteName");
    QTest::newRow("ordinary") << "Cerca" << kOrdinaryMenu << "layerDeleteLayer";
    // Polylines on an image layer do not make it ordinary.
    QTest::newRow("image with polylines") << "Orto" << kImageMenu << "layerDeleteImage";
  }
  void entriesPerKind() {
    QFETCH(QString, layer);
    QFETCH(QStringList, entries);
    QFETCH(QString, deleteName);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("Cerca")));
    LayerTest::addImageLayer(*c, QStringLiteral("Orto"));
    c->addPolylines({{QPointF(0, 0), QPointF(1, 1)}}, QStringLiteral("Orto"), false);
    // Armed before the menu opens and read after showLayerMenu returns. Both layers exist in both
    // rows, so the difference in entries comes from the layer asked for.
    auto seen = LayerTest::pickInNextMenu(QString());
    w->showLayerMenu(layer, w->mapToGlobal(QPoint(100, 100)));
    QCOMPARE(seen->entries, entries);
    QCOMPARE(seen->objectNames.last(), deleteName);
  }

  // `order` is the full layer order afterwards, front first, and `opacity` is that of Orto
  // whichever layer the row acts on. Rows that should leave either alone repeat the starting
  // value, so a side effect shows up as a failure.
  void effects_data() {
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<double>("opacity");
    const QStringList start{"0", "A", "B", "Orto"};
    QTest::newRow("to the front") << "B"
                                  << "⤒ Trazer para frente" << QStringList{}
                                  << QStringList{"Camada B: trazida para frente"}
                                  << QStringList{"B", "0", "A", "Orto"} << 1.0;
    // The back means behind the other ordinary layers: 0 goes from first to third, and the image
    // layer Orto stays last.
    QTest::newRow("to the back") << "0"
                                 << "⤓ Enviar para trás" << QStringList{}
                                 << QStringList{"Camada 0: enviada para trás"}
                                 << QStringList{"A", "B", "0", "Orto"} << 1.0;
    // Layer 0 is already in front, so nothing moves and nothing is printed.
    QTest::newRow("front of the front")
        << "0"
        << "⤒ Trazer para frente" << QStringList{} << QStringList{} << start << 1.0;
    QTest::newRow("zoom on an empty layer")
        << "B"
        << "Zoom na camada" << QStringList{} << QStringList{"Camada B está vazia"} << start << 1.0;
    QTest::newRow("select all") << "A"
                                << "☐ Selecionar tudo dela" << QStringList{}
                                << QStringList{"Camada A: 2 item(ns) selecionado(s)"} << start
                                << 1.0;
    QTest::newRow("select all on an empty layer")
        << "B"
        << "☐ Selecionar tudo dela" << QStringList{}
        << QStringList{"Camada B: nada para selecionar (vazia, desligada ou bloqueada)"} << start
        << 1.0;
    // The typed percentage is stored as a fraction: 40 becomes 0.4.
    QTest::newRow("opacity") << "Orto"
                             << "Opacidade…" << QStringList{"40"}
                             << QStringList{"Camada Orto: opacidade 40%"} << start << 0.4;
    QTest::newRow("opacity cancelled")
        << "Orto"
        << "Opacidade…" << QStringList{"cancel"} << QStringList{} << start << 1.0;
    // Layer 0 cannot be deleted: one message is answered with OK, the order stays and the history
    // gets no line.
    QTest::newRow("delete 0") << "0"
                              << "Deletar camada" << QStringList{"OK"} << QStringList{} << start
                              << 1.0;
    // A holds two polylines. The question is answered with Sim, a second message with OK, and A is
    // still there. The empty layer B in the next row goes after Sim alone.
    QTest::newRow("delete A with objects")
        << "A"
        << "Deletar camada" << QStringList{"Sim", "OK"} << QStringList{} << start << 1.0;
    QTest::newRow("delete B") << "B"
                              << "Deletar camada" << QStringList{"Sim"}
                              << QStringList{"Camada excluída: B"} << QStringList{"0", "A", "Orto"}
                              << 1.0;
    // With the image gone, rasterOpacityOfLayer is asked about a layer that no longer exists and
    // is expected to give 1.0.
    QTest::newRow("delete the image")
        << "Orto"
        << "Deletar imagem" << QStringList{"Sim"} << QStringList{"Imagem removida: Orto"}
        << QStringList{"0", "A", "B"} << 1.0;
  }
  void effects() {
    QFETCH(QString, layer);
    QFETCH(QString, entry);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, order);
    QFETCH(double, opacity);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("A")));
    QVERIFY(c->addLayer(QStringLiteral("B")));
    c->addPolylines({{QPointF(0, 0), QPointF(1, 1)}, {QPointF(2, 2), QPointF(3, 3)}},
                    QStringLiteral("A"), false);
    LayerTest::addImageLayer(*c, QStringLiteral("Orto"));
    LayerTest::settle(*w);
    MrvdTestResponder r;
    // Answers are queued in the order the dialogs will ask. "cancel" cancels, an answer starting
    // with a digit is typed as text, such as "40", and the rest name a button, such as "Sim". An
    // answer must not be empty, because its first character is read.
    for (const QString& a : answers) {
      if (a == QLatin1String("cancel"))
        r.cancel();
      else if (a.at(0).isDigit())
        r.text(a);
      else
        r.buttonText(a);
    }
    const int before = int(WindowTest::history(*w).size());
    LayerTest::pickInNextMenu(entry);
    w->showLayerMenu(layer, w->mapToGlobal(QPoint(100, 100)));
    QCoreApplication::processEvents();
    // Every queued answer must have been used. Without this, a confirmation that never appeared
    // would go unnoticed when the final state happens to be right.
    QCOMPARE(r.pending(), 0);
    QCOMPARE(linesOf(*w, before), lines);
    QCOMPARE(c->orderedLayers(), order);
    QCOMPARE(c->rasterOpacityOfLayer(QStringLiteral("Orto")), opacity);
    // Holds for the cancelled row too, since the prompt is recorded before its answer matters.
    if (entry == QLatin1String("Opacidade…")) {
      QCOMPARE(r.calls().at(0).title, QStringLiteral("Opacidade da imagem"));
      QCOMPARE(r.calls().at(0).text, QStringLiteral("Opacidade de \"Orto\" (%):"));
    }
    // A layer that moved must also be the current row of the table. The row is looked up by name
    // after the move. "front of the front" prints nothing and is left out by the second condition.
    if (entry.contains(QLatin1String("Trazer")) && !lines.isEmpty())
      QCOMPARE(w->layersTable->currentRow(), rowOf(*w->layersTable, layer));
  }

  // The real opacity dialog: the image's opacity in percent, 5 to 100 in steps of 5.
  void opacityDialogRange() {
    auto w = LayerTest::window();
    QVERIFY(w);
    LayerTest::addImageLayer(*w->canvas(), QStringLiteral("Orto"), 1.0);
    QList<int> seen;
    // No responder is installed here, so the real dialog opens and this hook reads its number box.
    // If the box is not found, `seen` stays empty and the comparison below fails.
    WindowTest::onNextModal([&seen](QWidget* m) {
      auto* box = m->findChild<QSpinBox*>(QStringLiteral("mrvdNumero"));
      if (box) seen = {box->value(), box->minimum(), box->maximum(), box->singleStep()};
      // The dialog has to be closed from here, or showLayerMenu would not return. Rejecting it
      // also proves that cancelling leaves the opacity at 1.0.
      if (auto* d = qobject_cast<QDialog*>(m))
        d->reject();
      else
        m->close();
    });
    LayerTest::pickInNextMenu(QStringLiteral("Opacidade…"));
    w->showLayerMenu(QStringLiteral("Orto"), w->mapToGlobal(QPoint(100, 100)));
    // Value, minimum, maximum and step, in that order. The stored opacity 1.0 is shown as 100.
    QCOMPARE(seen, (QList<int>{100, 5, 100, 5}));
    QCOMPARE(w->canvas()->rasterOpacityOfLayer(QStringLiteral("Orto")), 1.0);
  }

  // "Tornar atual" does what a double click on the row does.
  void makeCurrentEqualsDoubleClick() {
    // One list per way of doing it, menu first, each from a fresh window with the same setup, so
    // the two can be compared whole.
    QList<QStringList> outcomes;
    for (bool viaMenu : {true, false}) {
      auto w = LayerTest::window();
      QVERIFY(w);
      CadCanvas* c = w->canvas();
      QVERIFY(c->addLayer(QStringLiteral("A")));
      w->refreshLayers();
      // The polyline lies on layer 0 and is selected, because making another layer current also
      // moves the selection there. Without a selection that half would go untested.
      c->addPolylines({{QPointF(0, 0), QPointF(1, 1)}}, QStringLiteral("0"), false);
      selectAllPolylines(*c);
      LayerTest::settle(*w);
      const int before = int(WindowTest::history(*w).size());
      if (viaMenu) {
        LayerTest::pickInNextMenu(QStringLiteral("★ Tornar atual"));
        w->showLayerMenu(QStringLiteral("A"), w->mapToGlobal(QPoint(100, 100)));
      } else {
        const int row = rowOf(*w->layersTable, QStringLiteral("A"));
        const QPoint at = LayerTest::rowPoint(*w->layersTable, row, 100);
        // The viewport, not the table itself, is the widget that receives mouse events in an item
        // view.
        QWidget* vp = w->layersTable->viewport();
        // A real double click starts with a press and a release, so the row's single-click
        // handling gets its turn here as well.
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, at);
      }
      QStringList outcome = linesOf(*w, before);
      // Four values follow the history lines: the current layer, the polyline's layer,
      // layerChoiceRunning as a number, and the text of the layer box. In the expected list they
      // are the last four, "A", "A", "1", "A".
      outcome << c->currentLayer << c->polylineLayers.at(0)
              << QString::number(w->layerChoiceRunning) << w->layerCombo->currentText();
      outcomes << outcome;
    }
    QCOMPARE(outcomes.at(0), (QStringList{"Seleção movida para a camada: A", "Camada atual: A", "A",
                                          "A", "1", "A"}));
    QCOMPARE(outcomes.at(1), outcomes.at(0));
  }

  // A single point: the canvas widens its box to 10 m; the menu adds 5 % on each side.
  void zoomOnOnePoint() {
    // The 10 m box grows by 0.5 m on each side, so the expected rectangle is 11 m wide and starts
    // 5.5 m before the point on both axes.
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("P")));
    CadCanvas::SurveyPoint p;
    p.name = QStringLiteral("M-01");
    p.x = 500000;
    p.y = 7400000;
    p.layer = QStringLiteral("P");
    c->addSurveyPoints({p});
    LayerTest::pickInNextMenu(QStringLiteral("Zoom na camada"));
    w->showLayerMenu(QStringLiteral("P"), w->mapToGlobal(QPoint(100, 100)));
    const QRectF got = c->visibleWorldRect();
    // Moves the view away first, so that the zoom below has to produce the expected view itself.
    // Comparing two views, not a view with the 11 m square, gives both sides the same fitting to
    // the window's shape.
    c->zoomExtents();
    c->zoomToWorldRect(QRectF(500000 - 5.5, 7400000 - 5.5, 11, 11));
    QCOMPARE(got, c->visibleWorldRect());
  }

  // Both starting values are needed: a toggle that sets the flag shows only on the clean drawing,
  // one that clears it only on the modified drawing.
  void nodesToggleLeavesModified_data() {
    QTest::addColumn<bool>("modified");
    QTest::newRow("clean drawing") << false;
    QTest::newRow("modified drawing") << true;
  }
  void nodesToggleLeavesModified() {
    QFETCH(bool, modified);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("A")));
    // Set after addLayer, so the row's value is the one in force when the menu opens.
    c->modified = modified;
    const int before = int(WindowTest::history(*w).size());
    // The first pass shows the nodes and the second hides them. The same entry text is picked both
    // times.
    for (int i = 0; i < 2; ++i) {
      auto seen = LayerTest::pickInNextMenu(QStringLiteral("◇ Mostrar nós"));
      w->showLayerMenu(QStringLiteral("A"), w->mapToGlobal(QPoint(100, 100)));
      QCOMPARE(c->layerVerticesShown.contains(QStringLiteral("A")), i == 0);
      QCOMPARE(c->modified, modified);
    }
    QCOMPARE(linesOf(*w, before), (QStringList{"Camada A: nós visíveis (ficam fixos para orientar "
                                               "a pontuação e a polilinha; desligue pelo "
                                               "mesmo menu)",
                                               "Camada A: nós ocultos"}));
  }

  void styleStartsFromLibraryWord_data() {
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("word in the name") << "Cerca Norte"
                                      << "Cerca";
    QTest::newRow("accents and case ignored") << "VEGETACAO 2"
                                              << "Vegetação nativa";
    // The expected name is read from the library, so this row survives a change in the library's
    // order.
    QTest::newRow("no word: the first") << "xyz" << Simbologia::biblioteca().first().nome;
  }
  void styleStartsFromLibraryWord() {
    QFETCH(QString, layer);
    QFETCH(QString, symbol);
    auto w = LayerTest::window();
    QVERIFY(w);
    QVERIFY(w->canvas()->addLayer(layer));
    QString opened;
    // Only reads the proposed symbol and rejects. The last check then shows that a proposal stays
    // in the dialog and is not stored on the layer.
    onStyleDialog([&opened](EstiloCamadaDialog* d) {
      opened = d->simbolo.nome;
      d->reject();
    });
    w->abrirEstiloCamada(layer);
    QCOMPARE(opened, symbol);
    QVERIFY(!w->canvas()->layerSymbols.contains(layer));
  }

  void styleOnSelection_data() {
    QTest::addColumn<QStringList>("existing");  // style layers there before, with the Cerca symbol
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("target");  // after "OK"
    // "Aplicar" then "OK": the second run finds the style layer with the same symbol and
    // reuses it; a numbered layer is never compared by symbol, so it takes the next number.
    QTest::newRow("new style layer") << QStringList{} << "Estilo - APP"
                                     << "Estilo - APP";
    QTest::newRow("name taken by another symbol")
        << QStringList{"Estilo - APP"} << "Estilo - APP (2)"
        << "Estilo - APP (3)";
    QTest::newRow("and the second too")
        << QStringList{"Estilo - APP", "Estilo - APP (2)"} << "Estilo - APP (3)"
        << "Estilo - APP (4)";
  }
  // Nothing in the answer picks a symbol: APP is what the dialog offers for a layer called Lote.
  // Both polylines are selected, go to `first` on "Aplicar" and to `target` on "OK".
  void styleOnSelection() {
    QFETCH(QStringList, existing);
    QFETCH(QString, first);
    QFETCH(QString, target);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("Lote")));
    // An unusual colour, so that finding it on the target layer proves it was taken over from
    // Lote.
    c->setLayerColor(QStringLiteral("Lote"), QColor(0x12, 0x34, 0x56));
    for (const QString& e : existing) {
      QVERIFY(c->addLayer(e));
      // Cerca differs from APP, so these layers occupy the names without being reusable for the
      // new style.
      c->setLayerSymbol(e, librarySymbol(QStringLiteral("Cerca")));
    }
    c->addPolylines({{QPointF(0, 0), QPointF(1, 1)}, {QPointF(2, 2), QPointF(3, 3)}},
                    QStringLiteral("Lote"), false);
    selectAllPolylines(*c);
    const int before = int(WindowTest::history(*w).size());
    onStyleDialog([](EstiloCamadaDialog* d) {
      auto* where = d->findChild<QComboBox*>(QStringLiteral("estAplicarEm"));
      where->setCurrentIndex(1);
      // "Aplicar" leaves the dialog open, so "OK" applies the style once more. That is why two
      // history lines are expected.
      button(d, QStringLiteral("Aplicar"))->click();
      button(d, QStringLiteral("OK"))->click();
    });
    w->abrirEstiloCamada(QStringLiteral("Lote"));
    const QString line = QStringLiteral(
        "Estilo de Camada — objetos selecionados movidos para a camada \"%1\" com o estilo APP");
    QCOMPARE(linesOf(*w, before), (QStringList{line.arg(first), line.arg(target)}));
    QCOMPARE(c->polylineLayers.at(0), target);
    QCOMPARE(c->polylineLayers.at(1), target);
    QCOMPARE(c->layerColor(target), QColor(0x12, 0x34, 0x56));
    // Compared as JSON, which covers the symbol's content and not just its name. The source layer
    // itself must stay without a symbol.
    QCOMPARE(Simbologia::toJson(c->layerSymbols.value(target)),
             Simbologia::toJson(librarySymbol(QStringLiteral("APP"))));
    QVERIFY(!c->layerSymbols.contains(QStringLiteral("Lote")));
    // Focus must return to the command line. A widget has no focus while its window is inactive,
    // so the check is waived in that case.
    QCOMPARE(w->commandLine->hasFocus() || !w->isActiveWindow(), true);
  }

  void styleWithoutName() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("Lote")));
    c->addPolylines({{QPointF(0, 0), QPointF(1, 1)}}, QStringLiteral("Lote"), false);
    selectAllPolylines(*c);
    const int before = int(WindowTest::history(*w).size());
    onStyleDialog([](EstiloCamadaDialog* d) {
      d->findChild<QComboBox*>(QStringLiteral("estAplicarEm"))->setCurrentIndex(1);
      // Clears the name on the dialog's own symbol before accepting. The layer name falls back to
      // "personalizado", while the history line prints the empty name and so ends in a space.
      d->simbolo.nome.clear();
      d->accept();
    });
    w->abrirEstiloCamada(QStringLiteral("Lote"));
    QCOMPARE(linesOf(*w, before), QStringList{"Estilo de Camada — objetos selecionados movidos "
                                              "para a camada \"Estilo - personalizado\" "
                                              "com o estilo "});
    QCOMPARE(c->polylineLayers.at(0), QStringLiteral("Estilo - personalizado"));
  }

  void restoreDefaultReturnsWholeLayer() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("Lote")));
    c->setLayerSymbol(QStringLiteral("Lote"), librarySymbol(QStringLiteral("Cerca")));
    c->addPolylines({{QPointF(0, 0), QPointF(1, 1)}}, QStringLiteral("Lote"), false);
    selectAllPolylines(*c);
    // Taken before the dialog so the test can show that no style layer was created.
    const QStringList layersBefore = c->layerNames();
    const int before = int(WindowTest::history(*w).size());
    QString opened;
    onStyleDialog([&opened](EstiloCamadaDialog* d) {
      opened = d->simbolo.nome;
      // "Selected objects" is chosen and a polyline is selected, yet restoring acts on the layer
      // itself: Lote loses its symbol and the polyline stays where it was.
      d->findChild<QComboBox*>(QStringLiteral("estAplicarEm"))->setCurrentIndex(1);
      button(d, QStringLiteral("Restaurar padrão"))->click();
    });
    w->abrirEstiloCamada(QStringLiteral("Lote"));
    // A layer with a symbol opens with that symbol. The name Lote contains no word of Cerca, so it
    // can only have come from the layer.
    QCOMPARE(opened, QStringLiteral("Cerca"));
    QCOMPARE(linesOf(*w, before),
             QStringList{"Estilo de Camada — \"Lote\" voltou ao desenho normal"});
    QVERIFY(!c->layerSymbols.contains(QStringLiteral("Lote")));
    QCOMPARE(c->polylineLayers.at(0), QStringLiteral("Lote"));
    QCOMPARE(c->layerNames(), layersBefore);
  }

  // An unstyled layer accepted with the empty symbol is left alone.
  void unstyledLayerRestoredSaysNothing() {
    auto w = LayerTest::window();
    QVERIFY(w);
    QVERIFY(w->canvas()->addLayer(QStringLiteral("Lote")));
    const int before = int(WindowTest::history(*w).size());
    onStyleDialog(
        [](EstiloCamadaDialog* d) { button(d, QStringLiteral("Restaurar padrão"))->click(); });
    w->abrirEstiloCamada(QStringLiteral("Lote"));
    // The same button prints a line in restoreDefaultReturnsWholeLayer, where there was a symbol
    // to remove.
    QCOMPARE(linesOf(*w, before), QStringList{});
  }
};

// QTEST_MAIN creates the application object the windows need. The .moc include must follow because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestLayerMenu)
#include "tst_layer_menu.moc"
