// The layers dock on the real window: placement and its settings, the filter, the grip
// drag, the header's rename and delete, the rows the panel builds, and their counts after
// drawing with PL and PI.
#include <QDockWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "tests/mainwindow/commands/CanvasClicks.h"
#include "tests/mainwindow/commands/LayerTestKit.h"

using LayerTest::rowOf;

// Drives a real main window per case and checks the layers panel from the outside: layers are put
// on the canvas, the panel catches up, and then table rows, labels and history lines are read
// back. A refresh is only scheduled and runs with the event loop, so cases call LayerTest::settle,
// process events or wait before they read the table. Headings and opacity sliders take up table
// rows of their own, so layer rows are looked up by name with rowOf. Data-driven cases pair a
// _data slot with the slot that fetches its columns. History checks take the line count first and
// compare only what came after it.
class TestLayersDock : public QObject {
  Q_OBJECT

  static void clearDockSettings() {
    // Removing the group name drops the keys below it too, here Camadas/lado and Camadas/visivel,
    // so the next window starts from the defaults: left side, visible. Any placement test has to
    // begin and end with this, or its dock position leaks into the others.
    MrvdFile::settings()->remove(QStringLiteral("Camadas"));
    MrvdFile::settings()->sync();
  }

 private slots:
  // Three windows made one after the other stand for three runs of the program; only the stored
  // settings link them. The first writes right side and closed, the second reads that back and
  // shows the dock again, the third must find it on the right and visible.
  void placementSurvivesRestart() {
    clearDockSettings();
    {
      auto w = LayerTest::window();
      QVERIFY(w && w->layersDock);
      QCOMPARE(w->dockWidgetArea(w->layersDock), Qt::LeftDockWidgetArea);
      QVERIFY(w->layersDock->isVisible());
      QVERIFY(!w->layersDock->isFloating());
      // The width is reached only once the layout has run, so it is polled rather than compared at
      // once.
      QTRY_COMPARE_WITH_TIMEOUT(w->layersDock->width(), 300, TimeScale::timeout(3000));
      // The setting is read straight after the move, with no event processing in between, so the
      // side has to be stored when the dock changes area and not when the program ends.
      w->addDockWidget(Qt::RightDockWidgetArea, w->layersDock);
      QCOMPARE(MrvdFile::settings()->value(QStringLiteral("Camadas/lado")).toString(),
               QStringLiteral("direita"));
      w->layersDock->close();
      QCOMPARE(MrvdFile::settings()->value(QStringLiteral("Camadas/visivel")).toBool(), false);
    }
    {
      auto w = LayerTest::window();
      QVERIFY(w);
      QCOMPARE(w->dockWidgetArea(w->layersDock), Qt::RightDockWidgetArea);
      QVERIFY(!w->layersDock->isVisible());
      // Showing the dock must turn the stored flag back to visible. The third window depends on
      // this write and on the hide below not undoing it.
      w->layersDock->show();
      // Quitting hides everything: that must not be recorded.
      w->hide();
    }
    {
      auto w = LayerTest::window();
      QVERIFY(w);
      QCOMPARE(w->dockWidgetArea(w->layersDock), Qt::RightDockWidgetArea);
      QVERIFY(w->layersDock->isVisible());
    }
    clearDockSettings();
  }

  void filterKeepsHeadingsAndImageRows() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    for (const char* n : {"AB-Divisa", "Cabo", "Cerca"}) QVERIFY(c->addLayer(QString::fromUtf8(n)));
    LayerTest::addImageLayer(*c, QStringLiteral("Orto"));
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    // Heading, 0, AB-Divisa, Cabo, Cerca, heading, Orto, its opacity row.
    QCOMPARE(t.rowCount(), 8);
    // The filter text is trimmed and matched anywhere in the name without regard to case: " ab "
    // becomes "ab" and finds AB-Divisa and also Cabo. 0, Cerca and Orto are hidden, and Orto takes
    // its opacity row along. Both headings, rows 0 and 5, stay.
    w->layerFilter->setText(QStringLiteral(" ab "));
    QList<bool> hidden;
    for (int r = 0; r < t.rowCount(); ++r) hidden << t.isRowHidden(r);
    QCOMPARE(hidden, (QList<bool>{false, true, false, false, true, false, true, true}));
    // The filter holds over a rebuild.
    LayerTest::settle(*w);
    // A rebuild makes new rows, which start out visible, so the filter has to be applied again
    // each time.
    QList<bool> again;
    for (int r = 0; r < t.rowCount(); ++r) again << t.isRowHidden(r);
    QCOMPARE(again, hidden);
    w->layerFilter->clear();
    for (int r = 0; r < t.rowCount(); ++r) QVERIFY(!t.isRowHidden(r));
  }

  void gripDrag_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("pressX");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("line");
    const QStringList start{"0", "A", "B", "Orto"};
    // The grip covers x up to 18. A press at 20 falls just beside it, so it selects B but starts
    // no drag, and releasing over 0 changes nothing.
    QTest::newRow("press at 20 px selects only") << "B" << 20 << "0" << start << "";
    QTest::newRow("release on itself") << "B" << 10 << "B" << start << "";
    // Drawing layers and image layers are ordered among themselves. A drop across the two groups
    // leaves the order alone and reports why in the history.
    QTest::newRow("drawing onto image")
        << "A" << 10 << "Orto" << start
        << "Camadas — imagem só troca de lugar com imagem, e desenho com desenho";
    // The drop side follows the direction of the move. B dragged up onto 0 lands above it, giving
    // B, 0, A; in the next row 0 dragged down onto A lands below it, giving A, 0, B.
    QTest::newRow("third onto first") << "B" << 10 << "0" << QStringList{"B", "0", "A", "Orto"}
                                      << "Camada B: movida para cima de 0";
    QTest::newRow("first onto second") << "0" << 10 << "A" << QStringList{"A", "0", "B", "Orto"}
                                       << "Camada 0: movida para baixo de A";
  }
  void gripDrag() {
    QFETCH(QString, source);
    QFETCH(int, pressX);
    QFETCH(QString, target);
    QFETCH(QStringList, order);
    QFETCH(QString, line);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("A")));
    QVERIFY(c->addLayer(QStringLiteral("B")));
    LayerTest::addImageLayer(*c, QStringLiteral("Orto"));
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    QWidget* vp = t.viewport();
    // Taken after the layers are set up, so lines written during the setup are not counted as the
    // drag's.
    const int before = int(WindowTest::history(*w).size());
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier,
                      LayerTest::rowPoint(t, rowOf(t, source), pressX));
    // draggedLayerName is the whole state of a drag: set by a press on the grip, empty otherwise,
    // and emptied again by the release whether or not anything moved.
    QCOMPARE(w->draggedLayerName, pressX <= 18 ? source : QString());
    QCOMPARE(t.currentRow(), rowOf(t, source));
    // No mouse move is sent between press and release, so the row under the release point alone
    // decides the target.
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier,
                        LayerTest::rowPoint(t, rowOf(t, target), pressX));
    QVERIFY(w->draggedLayerName.isEmpty());
    QCOMPARE(c->orderedLayers(), order);
    QStringList lines = WindowTest::newLines(*w, before);
    lines.removeAll(QString());
    QCOMPARE(lines, line.isEmpty() ? QStringList() : QStringList{line});
    // Only a completed move writes a line starting with "Camada " and a blank; the refusal starts
    // with "Camadas" and stops here too. After a move the rows have shifted, and the selection
    // must have followed the dragged layer to its new row.
    if (!line.startsWith(QLatin1String("Camada "))) return;
    QCOMPARE(t.currentRow(), rowOf(t, source));
  }

  void headerRenameAndDelete_data() {
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("answers");  // "text:..." or a button text
    QTest::addColumn<QStringList>("layers");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("asked");  // titles of what was asked, in order
    // The typed name is trimmed before it is compared, so this equals the old name and ends
    // without a rename or a history line. A name that is empty after trimming, in the next row,
    // ends the same way.
    QTest::newRow("rename to the same name with blanks")
        << "Cerca"
        << "layerRename" << QStringList{"text:  Cerca  "} << QStringList{"0", "Cerca", "Orto"}
        << QStringList{} << QStringList{"Renomear camada"};
    QTest::newRow("rename to blanks")
        << "Cerca"
        << "layerRename" << QStringList{"text:   "} << QStringList{"0", "Cerca", "Orto"}
        << QStringList{} << QStringList{"Renomear camada"};
    // A change of letter case alone counts as a real rename. The check for existing names must not
    // trip over the layer's own old name.
    QTest::newRow("rename to another letter case")
        << "Cerca"
        << "layerRename" << QStringList{"text:CERCA"} << QStringList{"0", "CERCA", "Orto"}
        << QStringList{"Camada Cerca renomeada para CERCA"} << QStringList{"Renomear camada"};
    // Two answers are needed here: the name itself, then OK for the message titled "Camadas" that
    // turns it down.
    QTest::newRow("rename onto an existing name")
        << "Cerca"
        << "layerRename" << QStringList{"text:0", "OK"} << QStringList{"0", "Cerca", "Orto"}
        << QStringList{} << QStringList{"Renomear camada", "Camadas"};
    // The single title asked shows that layer 0 gets the refusal message and never reaches the
    // "Deletar camada" question.
    QTest::newRow("delete 0 refused before any question")
        << "0"
        << "layerDelete" << QStringList{"OK"} << QStringList{"0", "Cerca", "Orto"} << QStringList{}
        << QStringList{"Camadas"};
    QTest::newRow("delete a layer, No")
        << "Cerca"
        << "layerDelete" << QStringList{"Não"} << QStringList{"0", "Cerca", "Orto"} << QStringList{}
        << QStringList{"Deletar camada"};
    QTest::newRow("delete a layer, Yes")
        << "Cerca"
        << "layerDelete" << QStringList{"Sim"} << QStringList{"0", "Orto"}
        << QStringList{"Camada excluída: Cerca"} << QStringList{"Deletar camada"};
    // The same button serves images, but with its own question title and its own history wording.
    QTest::newRow("delete an image")
        << "Orto"
        << "layerDelete" << QStringList{"Sim"} << QStringList{"0", "Cerca"}
        << QStringList{"Imagem removida: Orto"} << QStringList{"Deletar imagem"};
  }
  void headerRenameAndDelete() {
    QFETCH(QString, layer);
    QFETCH(QString, button);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, layers);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, asked);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("Cerca")));
    LayerTest::addImageLayer(*c, QStringLiteral("Orto"));
    LayerTest::settle(*w);
    // The header buttons act on the selected row, so the layer under test has to be selected
    // before the click.
    w->layersTable->selectRow(rowOf(*w->layersTable, layer));
    // The answers are queued before the click because the dialogs open and are answered inside it;
    // nothing processes events between click() and the checks. Entries starting with "text:" lose
    // those 5 characters and go in as typed text, the rest name the button to press.
    MrvdTestResponder r;
    for (const QString& a : answers)
      if (a.startsWith(QLatin1String("text:")))
        r.text(a.mid(5));
      else
        r.buttonText(a);
    const int before = int(WindowTest::history(*w).size());
    auto* b = w->layersHeader->findChild<QToolButton*>(button);
    QVERIFY(b);
    b->click();
    // No answer left over means every expected dialog came up. Together with the titles below this
    // fixes both the number and the order of the questions.
    QCOMPARE(r.pending(), 0);
    QStringList titles;
    for (const auto& call : r.calls()) titles << call.title;
    QCOMPARE(titles, asked);
    QStringList got = WindowTest::newLines(*w, before);
    got.removeAll(QString());
    QCOMPARE(got, lines);
    QStringList names = c->layerNames();
    // Only which layers remain matters here, so both lists are sorted before comparing.
    names.sort();
    layers.sort();
    QCOMPARE(names, layers);
  }

  // The image question names what else goes with the image.
  void imageQuestionCountsOthers_data() {
    QTest::addColumn<int>("polylines");
    QTest::addColumn<QString>("text");
    QTest::newRow("image alone")
        << 0 << "Remover a imagem \"Orto\" do desenho?\n\nO arquivo original não é apagado.";
    // The number in the question leaves out the image itself: two polylines on the image's layer
    // give "2 objeto(s)". With none, the whole sentence about other objects is dropped instead of
    // showing 0.
    QTest::newRow("with two polylines")
        << 2
        << "Remover a imagem \"Orto\" do desenho?\n\nJunto com ela saem 2 objeto(s) da mesma "
           "camada (linhas, pontos, "
           "textos, hachuras, tabelas).\n\nO arquivo original não é apagado.";
  }
  void imageQuestionCountsOthers() {
    QFETCH(int, polylines);
    QFETCH(QString, text);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    LayerTest::addImageLayer(*c, QStringLiteral("Orto"));
    std::vector<std::vector<QPointF>> polys;
    for (int i = 0; i < polylines; ++i) polys.push_back({QPointF(i, 0), QPointF(i, 5)});
    // The polylines go on the layer that has the image's name, which is what ties them to the
    // image when it is removed.
    if (!polys.empty()) c->addPolylines(polys, QStringLiteral("Orto"), false);
    LayerTest::settle(*w);
    w->layersTable->selectRow(rowOf(*w->layersTable, QStringLiteral("Orto")));
    MrvdTestResponder r;
    // Answering No keeps the drawing as it is; only the wording of the question and its buttons
    // are under test.
    r.buttonText(QStringLiteral("Não"));
    w->layersHeader->findChild<QToolButton*>(QStringLiteral("layerDelete"))->click();
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).title, QStringLiteral("Deletar imagem"));
    QCOMPARE(r.calls().at(0).text, text);
    QCOMPARE(r.calls().at(0).buttons, (QStringList{"Sim", "Não"}));
  }

  // refreshLayers may be called any number of times in a row; the calls are merged into one
  // rebuild on the next pass of the event loop.
  void tenRefreshesOneRebuild() {
    auto w = LayerTest::window();
    QVERIFY(w);
    // Runs whatever the new window still has queued, so that a rebuild left from its creation is
    // not counted below.
    QCoreApplication::processEvents();
    int rebuilds = 0;
    // A rebuild clears the old rows in one go, so one rowsRemoved signal stands for one rebuild.
    connect(w->layersTable->model(), &QAbstractItemModel::rowsRemoved, this,
            [&rebuilds] { ++rebuilds; });
    for (int i = 0; i < 10; ++i) w->refreshLayers();
    QCOMPARE(rebuilds, 0);
    QCoreApplication::processEvents();
    QCOMPARE(rebuilds, 1);
    // A second pass shows that the rebuild does not schedule another one.
    QCoreApplication::processEvents();
    QCOMPARE(rebuilds, 1);
  }

  void onlyLayerZero() {
    auto w = LayerTest::window();
    QVERIFY(w);
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    // The smallest panel: the DESENHO heading and layer 0. Without images there is no image
    // heading either.
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(t.rowHeight(0), 26);
    QCOMPARE(t.rowHeight(1), 32);
    QCOMPARE(LayerTest::rowTexts(t, 0),
             (QStringList{
                 "<span style='font-weight:700;letter-spacing:1px;color:#9aa3aa'>DESENHO</span> "
                 "<span style='color:#8b949b'>· o de cima fica por cima</span>",
                 "1"}));
    // In order: the grip, the name, the badge of the current layer and the item count, which is 0
    // on an empty drawing. The "1" in the heading above counts layers, not items.
    QCOMPARE(LayerTest::rowTexts(t, 1), (QStringList{"⋮⋮", "0", "ATUAL", "0"}));
    QCOMPARE(t.cellWidget(1, 0)->styleSheet(),
             QStringLiteral(
                 "#layerRow{background:#28332a;border-left:3px solid #5f9a3a;border-radius:5px;}"));
    QCOMPARE(w->layersCount->text(), QStringLiteral("1"));
    QCOMPARE(w->layersFooterLabel->text(), QStringLiteral("Atual: <b>0</b>"));
    QCOMPARE(t.item(1, 0)->toolTip(), QStringLiteral("0"));
  }

  // After a switch into each theme: the count's chip in the theme's chip colour, and the
  // table without the dialogs' frame and dark background (the panel's own colour through it).
  void countAndTableLook_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("panel");
    QTest::newRow("escuro") << true << "#353b40"
                            << "#24282c";
    QTest::newRow("clássico") << false << "#e3e7e0"
                              << "#eceeea";
  }
  void countAndTableLook() {
    QFETCH(bool, dark);
    QFETCH(QString, chip);
    QFETCH(QString, panel);
    auto w = LayerTest::window();
    QVERIFY(w);
    // The opposite theme goes first, so the one under test is always a real change. For the dark
    // row this applies light, then dark, and catches colours left over from the earlier theme.
    for (const bool d : {!dark, dark}) {
      w->applyDarkTheme(d);
      LayerTest::settle(*w);
    }
    QWidget* p = w->layersDock->widget();
    // The whole panel is grabbed, not the table alone, so that where the table is transparent the
    // picture holds the panel's colour behind it.
    const QImage shot = p->grab().toImage();
    const QLabel* count = w->layersCount;
    const QTableWidget* table = w->layersTable;
    // Turns a point in a child widget into panel coordinates, which are those of the picture, and
    // returns the colour as "#rrggbb".
    const auto at = [&](const QWidget* c, int x, int y) {
      return shot.pixelColor(c->mapTo(p, QPoint(x, y))).name();
    };
    QCOMPARE(at(count, 4, count->height() / 2), chip);
    // The bottom corners would show a frame if the table had one. The point 20 px above the bottom
    // lies in the empty area, since the two rows take up only 26 + 32 = 58 px at the top.
    QCOMPARE(at(table, 0, table->height() - 1), panel);
    QCOMPARE(at(table, table->width() - 1, table->height() - 1), panel);
    QCOMPARE(at(table, table->width() / 2, table->height() - 20), panel);
  }

  void imageRowNamesAndSlider() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    LayerTest::addImageLayer(*c, QStringLiteral("Imagem - Orto 2020"));
    c->setCurrentLayer(QStringLiteral("Imagem - Orto 2020"));
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    const int row = rowOf(t, QStringLiteral("Imagem - Orto 2020"));
    // Rows before it: the drawing heading, layer 0 and the image heading, so the image is row 3
    // and its slider row 4.
    QCOMPARE(row, 3);
    QCOMPARE(t.item(row, 0)->toolTip(), QStringLiteral("Imagem - Orto 2020"));
    // The row leaves out the "Imagem - " prefix, while the tooltip keeps the full name. Although
    // this layer was made current, an image row gets neither the ATUAL badge nor the highlighted
    // background.
    QCOMPARE(LayerTest::rowTexts(t, row), (QStringList{"⋮⋮", "Orto 2020"}));
    QCOMPARE(t.cellWidget(row, 0)->styleSheet(), QString());
    // The opacity row is told apart from layer rows by this role on its item. It has to sit
    // directly below its image row.
    QCOMPARE(t.item(row + 1, 0)->data(Qt::UserRole + 1).toString(), QStringLiteral("opacidade"));
    QCOMPARE(t.rowHeight(row + 1), 22);
    auto* slider = t.cellWidget(row + 1, 0)->findChild<QSlider*>(QStringLiteral("layerOpacity"));
    QVERIFY(slider);
    QCOMPARE(slider->value(), 100);
    const int before = int(WindowTest::history(*w).size());
    // Marks the slider as held, as in a mouse drag. While it is held each value goes to the canvas
    // and the label at once, but nothing is written to the history; letting go writes a single
    // line with the final value.
    slider->setSliderDown(true);
    for (int v = 95; v >= 35; v -= 5) slider->setValue(v);
    QCOMPARE(c->rasterOpacityOfLayer(QStringLiteral("Imagem - Orto 2020")), 0.35);
    QCOMPARE(LayerTest::rowTexts(t, row + 1), (QStringList{"opacidade", "35%"}));
    QCOMPARE(WindowTest::newLines(*w, before).size(), 0);
    slider->setSliderDown(false);
    QStringList lines = WindowTest::newLines(*w, before);
    lines.removeAll(QString());
    QCOMPARE(lines, QStringList{"Camada Imagem - Orto 2020: opacidade 35%"});
  }

  void hiddenLayerAndDetails() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("Cerca")));
    c->setLayerColor(QStringLiteral("Cerca"), QColor(0x11, 0x22, 0x33));
    // A new layer is visible, so one toggle hides it. Its items still count although they are not
    // drawn.
    c->toggleLayer(QStringLiteral("Cerca"));
    std::vector<std::vector<QPointF>> polys(1234,
                                            std::vector<QPointF>{QPointF(0, 0), QPointF(1, 1)});
    c->addPolylines(polys, QStringLiteral("Cerca"), false);
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    QWidget* row = t.cellWidget(rowOf(t, QStringLiteral("Cerca")), 0);
    // A hidden layer keeps its colour but fades: #5a112233 is the layer's #112233 with the alpha
    // byte 5a in front, 90 of 255 or about 35 %.
    QCOMPARE(
        row->findChild<QToolButton*>(QStringLiteral("layerSwatch"))->styleSheet(),
        QStringLiteral("QToolButton{background:#5a112233;border:1px solid "
                       "#3a4046;border-radius:4px;min-width:0px;"
                       "min-height:0px;max-width:14px;max-height:14px;padding:0px;margin:0px;}"));
    QCOMPARE(row->findChild<QToolButton*>(QStringLiteral("layerEye"))->toolTip(),
             QStringLiteral("Mostrar a camada"));
    QCOMPARE(row->findChild<QLabel*>(QStringLiteral("layerName"))->styleSheet(),
             QStringLiteral("color:#8b949b;"));
    // Counts are grouped with a dot, so 1234 reads "1.234".
    QCOMPARE(row->findChild<QLabel*>(QStringLiteral("layerCount"))->text(),
             QStringLiteral("1.234"));
    // Details off: no counts, the menu button still behind the empty page.
    auto* details = w->layersDock->findChild<QPushButton*>(QStringLiteral("layersDetails"));
    details->click();
    QCOMPARE(details->text(), QStringLiteral("Detalhes ▸"));
    QCoreApplication::processEvents();
    // The click rebuilds the table once events run, so the row widget fetched earlier is no longer
    // the one shown and has to be looked up again.
    row = t.cellWidget(rowOf(t, QStringLiteral("Cerca")), 0);
    QVERIFY(!row->findChild<QLabel*>(QStringLiteral("layerCount")));
    auto* stack = row->findChild<QStackedWidget*>();
    QCOMPARE(stack->count(), 2);
    QCOMPARE(stack->currentIndex(), 0);
    QVERIFY(stack->widget(1)->objectName() == QLatin1String("layerRowMore"));
    // The stack shows its empty page until the pointer enters the row. The event is sent by hand,
    // so the result does not depend on where the mouse really is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row, &enter);
    QCOMPARE(stack->currentIndex(), 1);
  }

  // A layer's count says what is on it: the table GT plots, the identification block and
  // the other items alike, so a layer holding a table never reads "Tabela 0".
  void countsWhatTheLayerHolds() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    c->addPolylines({{QPointF(0, 0), QPointF(50, 50)}}, QStringLiteral("Gleba"), true);
    // This only starts the placement; the table joins the drawing with the click below and lands
    // on the layer "Tabela".
    c->startTablePlacement(QStringLiteral("ÁREA TOTAL"), {{QStringLiteral("VÉRTICES"), 2}},
                           {QStringLiteral("De"), QStringLiteral("Para")},
                           {{QStringLiteral("A"), QStringLiteral("B")}}, {}, 2.0);
    const QPoint at = c->toScreen(QPointF(10, 10)).toPoint();
    QTest::mouseMove(c, at);
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(int(c->tables.size()), 1);
    CadCanvas::PropertyInfoBlock block;
    block.layer = QStringLiteral("Gleba");
    // Put straight into the canvas's list, so the panel is settled afterwards. Gleba then holds
    // one polyline and one block, which makes 2.
    c->infoBlocks.push_back(block);
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    const auto count = [&](const QString& layer) {
      QWidget* row = t.cellWidget(rowOf(t, layer), 0);
      return row ? row->findChild<QLabel*>(QStringLiteral("layerCount"))->text() : QString();
    };
    QCOMPARE(count(QStringLiteral("Tabela")), QStringLiteral("1"));
    QCOMPARE(count(QStringLiteral("Gleba")), QStringLiteral("2"));
    QCOMPARE(t.cellWidget(rowOf(t, QStringLiteral("Tabela")), 0)
                 ->findChild<QLabel*>(QStringLiteral("layerCount"))
                 ->toolTip(),
             QStringLiteral("itens na camada (linhas, pontos, textos, hachuras, tabelas, blocos de "
                            "identificação, imagens)"));
  }

  // Names from drawings are shown as their characters, never as markup.
  // What a user draws shows in the counts at once: a polyline typed with PL, a point placed
  // with PI (on its own new layer).
  void countsFollowDrawing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("layer");
    QTest::newRow("PL") << "PL"
                        << "0";
    QTest::newRow("PI") << "PI"
                        << "Pontuacao_SIGEF";
  }
  void countsFollowDrawing() {
    QFETCH(QString, command);
    QFETCH(QString, layer);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    // Gives layer 0 a count of 1 to start from, and gives zoomExtents something to fit, so that
    // the points clicked later, all between 0 and 100, are in view.
    c->addPolylines({{QPointF(0, 0), QPointF(100, 100)}}, QStringLiteral("0"), false);
    c->zoomExtents();
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    // Returns "-" when the layer has no row, its row has no widget yet or there is no count label.
    // This keeps a missing layer apart from one that counts 0.
    const auto countOn = [&](const QString& name) {
      const int r = rowOf(t, name);
      QWidget* row = r >= 0 ? t.cellWidget(r, 0) : nullptr;
      QLabel* l = row ? row->findChild<QLabel*>(QStringLiteral("layerCount")) : nullptr;
      return l ? l->text() : QStringLiteral("-");
    };
    const QString before = countOn(layer);
    if (command == "PL") {
      WindowTest::type(*w, "PL");
      for (const QPointF& p : {QPointF(10, 10), QPointF(60, 20)}) CanvasClicks::click(c, p);
      QTest::keyClick(c, Qt::Key_Space);  // ends the polyline
      QTRY_COMPARE(int(c->polylines.size()), 2);
    } else {
      // Has to be set up before PI is typed, because the command opens this dialog and waits for
      // its button.
      WindowTest::onNextDialog(
          QStringLiteral("Pontuação Individual — Marvendo v1.0"), [](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>("ptGo"), Qt::LeftButton);
          });
      WindowTest::type(*w, "PI");
      // The tool becomes active only after the dialog is done, so the first canvas click waits for
      // that.
      QTRY_VERIFY_WITH_TIMEOUT(c->toolMode != 0, TimeScale::timeout(10000));
      CanvasClicks::click(c, QPointF(40, 40));
      QTRY_COMPARE(int(c->surveyPoints.size()), 1);
      QCoreApplication::processEvents();
      CanvasClicks::click(c, QPointF(70, 40));
      QTRY_COMPARE(int(c->surveyPoints.size()), 2);
    }
    QCOMPARE(before, command == "PL" ? QStringLiteral("1") : QStringLiteral("-"));
    // No settle call here: the count has to follow the drawing by itself, within 300 ms. PL goes
    // from 1 to 2; PI goes from no row at all to 2 on the layer it created.
    QTRY_COMPARE_WITH_TIMEOUT(countOn(layer), QStringLiteral("2"), TimeScale::timeout(300));
    // PI keeps taking points after each click, so it is ended explicitly.
    if (command == "PI") QTest::keyClick(c, Qt::Key_Escape);
  }

  // At the screens users have, the panel's rows show every count whole and cut a name that
  // does not fit with "…", at the width the row really gives it (the current layer's row,
  // with its badge, too).
  void longNamesAndCounts_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("1366 × 768") << QSize(1366, 768);
    QTest::newRow("1920 × 1080") << QSize(1920, 1080);
  }
  void longNamesAndCounts() {
    QFETCH(QSize, window);
    auto w = LayerTest::window();
    QVERIFY(w);
    w->resize(window);
    CadCanvas* c = w->canvas();
    const QString longest =
        QStringLiteral("Confrontantes_Inseridos — Matrícula 12.345, Fazenda Boa Vista do Sul");
    const QString mde = QStringLiteral("MDE - PONTOS COM COTA");
    const QString curvas = QStringLiteral("CURVAS INTERMEDIÁRIAS");
    std::vector<CadCanvas::SurveyPoint> points(23984);
    // Spreads the points over a grid 200 wide: index 199 is at (199, 0), index 200 at (0, 1) and
    // the last, 23983, at (183, 119).
    for (std::size_t i = 0; i < points.size(); ++i) {
      points[i].name = QString::number(i + 1);
      points[i].x = double(i % 200);
      points[i].y = double(i / 200);
      points[i].layer = mde;
    }
    c->addSurveyPoints(points);
    c->addPolylines(
        std::vector<std::vector<QPointF>>(1234, std::vector<QPointF>{QPointF(0, 0), QPointF(1, 1)}),
        curvas, false);
    c->addPolylines({{QPointF(0, 0), QPointF(5, 5)}}, longest, false);
    c->addPolylines({{QPointF(0, 0), QPointF(5, 5)}}, QStringLiteral("Confrontantes_Inseridos"),
                    false);
    // The badge takes room from the name, so making this layer current tests the tightest of the
    // ordinary rows.
    c->setCurrentLayer(curvas);
    // The window system may apply the resize later, and the widths checked below mean something
    // only at the requested size.
    QTRY_COMPARE_WITH_TIMEOUT(w->size(), window, TimeScale::timeout(3000));
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    struct Row {
      QString name, count;
      bool cut;  // certainly too long for the panel
    };
    for (const Row& row :
         {Row{longest, "1", true}, Row{mde, "23.984", false}, Row{curvas, "1.234", false},
          Row{QStringLiteral("Confrontantes_Inseridos"), "1", false}}) {
      const int r = rowOf(t, row.name);
      QVERIFY2(r >= 0, qPrintable(row.name));
      // Row widgets are made when their row comes into view, so each row is scrolled to and events
      // are run before its widget is fetched.
      t.scrollToItem(t.item(r, 0));
      QCoreApplication::processEvents();
      QWidget* cell = t.cellWidget(r, 0);
      QVERIFY(cell);
      auto* name = cell->findChild<QLabel*>(QStringLiteral("layerName"));
      auto* count = cell->findChild<QLabel*>(QStringLiteral("layerCount"));
      QVERIFY(name && count && count->isVisible());
      // Shown when a check fails: the layer, the text its label really holds and the width it was
      // given.
      const QString what = row.name + QStringLiteral(": \"") + name->text() +
                           QStringLiteral("\" ") + QString::number(name->contentsRect().width()) +
                           QStringLiteral(" px");
      // The count whole, right of the name, inside the row.
      QCOMPARE(count->text(), row.count);
      QVERIFY2(QFontMetrics(count->font()).horizontalAdvance(count->text()) <=
                   count->contentsRect().width(),
               qPrintable(what));
      const QRect countInRow(count->mapTo(cell, QPoint(0, 0)), count->size());
      const QRect nameInRow(name->mapTo(cell, QPoint(0, 0)), name->size());
      QVERIFY2(cell->rect().contains(countInRow), qPrintable(what));
      QVERIFY2(nameInRow.right() < countInRow.left(), qPrintable(what));
      // The name whole where it fits, otherwise its beginning and "…", within its width.
      const QString shown = name->text();
      QVERIFY2(QFontMetrics(name->font()).horizontalAdvance(shown) <= name->contentsRect().width(),
               qPrintable(what));
      // Whether the shorter names fit depends on the font, so they may be whole or cut. The
      // longest must be cut in any case, and an uncut label there fails.
      if (row.cut || shown != row.name) {
        // For "Confron…" the part before the last character, "Confron", must begin the real name.
        // The size check rules out a lone "…".
        QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() > 1 &&
                     row.name.startsWith(shown.chopped(1)),
                 qPrintable(what));
      }
    }
  }

  void markupNamesShownAsText() {
    auto w = LayerTest::window();
    QVERIFY(w);
    const QString name = QStringLiteral("<img src=x>");
    QVERIFY(w->canvas()->addLayer(name));
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    const int row = rowOf(t, name);
    auto* label = t.cellWidget(row, 0)->findChild<QLabel*>(QStringLiteral("layerName"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->text(), name);
    // A tooltip may be read as rich text, so it holds the name in escaped form. Parsing it as HTML
    // must give back the exact characters; an unescaped name would turn into an image here.
    QTextDocument doc;
    doc.setHtml(t.item(row, 0)->toolTip());
    QCOMPARE(doc.toPlainText(), name);
  }

  // A long list makes the widgets of the rows in view; the others come as they scroll in.
  void rowsBuiltAsTheyComeIntoView() {
    auto w = LayerTest::window();
    QVERIFY(w);
    // Numbers are padded to three digits, L000 to L199, so L199 stays the last row and is far out
    // of view at first.
    for (int i = 0; i < 200; ++i)
      QVERIFY(w->canvas()->addLayer(QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'))));
    LayerTest::settle(*w);
    QTableWidget& t = *w->layersTable;
    const int last = rowOf(t, QStringLiteral("L199"));
    QVERIFY(t.cellWidget(1, 0));
    QVERIFY(!t.cellWidget(last, 0));
    t.scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY(t.cellWidget(last, 0));
    QCOMPARE(LayerTest::rowTexts(t, last), (QStringList{"⋮⋮", "L199", "0"}));
    // Rows that a filter brings back get theirs too.
    t.scrollToTop();
    w->layerFilter->setText(QStringLiteral("L150"));
    // Checked without processing events, so changing the filter has to build the rows it brings
    // into view at once.
    QVERIFY(t.cellWidget(rowOf(t, QStringLiteral("L150")), 0));
    // A closed dock builds no rows; they come when it shows again.
    w->layerFilter->clear();
    w->layersDock->close();
    // Rebuilds immediately instead of scheduling. With the dock closed even row 1, which would be
    // in view, must stay without a widget.
    w->refreshLayersPanelNow();
    QVERIFY(!t.cellWidget(1, 0));
    w->layersDock->show();
    QTRY_VERIFY_WITH_TIMEOUT(t.cellWidget(1, 0), TimeScale::timeout(3000));
    QVERIFY(!t.cellWidget(rowOf(t, QStringLiteral("L199")), 0));
  }

  void layersCommand() {
    auto w = LayerTest::window();
    QVERIFY(w);
    w->layersDock->close();
    w->openLayersDialog();
    QVERIFY(w->layersDock->isVisible());
    // Opening shows the dock straight away but leaves the rebuild pending. The second call below,
    // made before events run, must share that rebuild and not add another.
    QVERIFY(w->layersPanelRebuildPending);
    int rebuilds = 0;
    connect(w->layersTable->model(), &QAbstractItemModel::rowsRemoved, this,
            [&rebuilds] { ++rebuilds; });
    w->openLayersDialog();
    QCoreApplication::processEvents();
    QCOMPARE(rebuilds, 1);
    // Without a drawing nothing happens, not even the dock shows.
    for (QMdiSubWindow* s : WindowTest::drawings(*w)) {
      // With no changes marked there is nothing to ask about when the drawing closes.
      canvasOf(s)->modified = false;
      s->close();
    }
    // The drawings may go only after events have run, so this waits until the window has no canvas
    // left.
    QTRY_VERIFY_WITH_TIMEOUT(!w->canvas(), TimeScale::timeout(3000));
    w->layersDock->close();
    w->openLayersDialog();
    QVERIFY(!w->layersDock->isVisible());
  }
};

// Creates the application object and runs the private slots as tests. The class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestLayersDock)
#include "tst_layers_dock.moc"
