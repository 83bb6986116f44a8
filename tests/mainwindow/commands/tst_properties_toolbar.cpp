// The "Camada e Estilo" bar on the real window: new and deleted layers, the colour box over
// mixed selections, the line-type and line-weight menus and their picks.
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "base/AppTheme.h"
#include "base/MrvdTestResponder.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/commands/LineTypeButton.h"
#include "mainwindow/commands/LineWeightButton.h"
#include "tests/mainwindow/commands/LayerTestKit.h"

namespace {

// Drives the layer and style bar of a real window through its own buttons, then compares the
// canvas data, the widgets and the history lines. Each test builds a fresh window, so layers,
// selections and undo steps do not carry over from one test to the next. Answers to dialogs and
// menus are set up before the click that opens them. Several tests write to the canvas directly,
// and those that read the bar before any click call a refresh method of the window first.
QStringList linesOf(const MainWindow& w, int before) {
  QStringList l = WindowTest::newLines(w, before);
  // Empty lines are dropped, so a row that expects no output compares equal even when the command
  // printed a blank line.
  l.removeAll(QString());
  return l;
}

// Colours and styles are kept in lists parallel to the polylines, so all of them are written at
// the index of the line just added. On a fresh canvas the first call gives index 0, which is why
// the tests read at(0). The selection set is filled directly, so a caller that wants the bar to
// show it has to refresh the bar itself.
void addSelectedPolyline(CadCanvas& c, const QColor& colour, const CadCanvas::LineStyle& style) {
  c.addPolylines({{QPointF(0, 0), QPointF(10, 10)}}, QStringLiteral("0"), false);
  const int i = int(c.polylines.size()) - 1;
  c.polylineColors[std::size_t(i)] = colour;
  c.polylineStyles[std::size_t(i)] = style;
  c.selectedObjects.insert(i);
}

}  // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus "_data"
// first to fill its table. QFETCH looks a value up by column name and type, so a column renamed in
// one place must be renamed in the other.
class TestPropertiesToolbar : public QObject {
  Q_OBJECT

 private slots:
  void barWidgets() {
    auto w = LayerTest::window();
    QVERIFY(w);
    auto* bar = w->findChild<QToolBar*>(QStringLiteral("propertiesToolbar"));
    QVERIFY(bar);
    QCOMPARE(w->layerCombo->minimumWidth(), 165);
    QCOMPARE(w->addButton->size(), QSize(28, 28));
    QCOMPARE(w->removeButton->toolTip(), QStringLiteral("Deletar camada selecionada"));
    // The three style boxes: one width, height 28.
    const int width = w->colorButton->width();
    QCOMPARE(w->colorButton->height(), 28);
    QCOMPARE(w->lineTypeButton->size(), QSize(width, 28));
    QCOMPARE(w->lineWeightButton->size(), QSize(width, 28));
    // A fresh window starts with a solid line of 0.25 mm; lineTypeMenu relies on the same weight
    // when nothing is selected.
    QCOMPARE(w->lineWeightButton->text(), QStringLiteral("0,25 mm ▾"));
    QCOMPARE(w->lineTypeButton->toolTip(), QStringLiteral("Tipo de linha: Contínua"));
    // Built once.
    w->buildPropertiesToolbar(nullptr);
    // The second call passes a null argument and must change nothing. A bar built again would put
    // a second combo box into the window.
    QCOMPARE(w->findChildren<LayerComboBox*>().size(), 1);
  }

  void newLayer_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("layers");
    QTest::addColumn<QStringList>("lines");
    // The titles of the message boxes, in the order they appear. More than one title means that
    // the name was refused and a warning followed the question.
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("blanks only") << "   " << QStringList{"0"} << QStringList{}
                                 << QStringList{"Nova camada"};
    QTest::newRow("cancelled") << "cancel" << QStringList{"0"} << QStringList{}
                               << QStringList{"Nova camada"};
    QTest::newRow("trimmed") << "  Cerca  " << QStringList{"0", "Cerca"}
                             << QStringList{"Nova camada criada: Cerca"}
                             << QStringList{"Nova camada"};
    QTest::newRow("existing") << "0" << QStringList{"0"} << QStringList{}
                              << QStringList{"Nova camada", "Camadas"};
  }
  void newLayer() {
    QFETCH(QString, answer);
    QFETCH(QStringList, layers);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, asked);
    auto w = LayerTest::window();
    QVERIFY(w);
    MrvdTestResponder r;
    // The word "cancel" is a marker for dismissing the question, so no row can use it as a layer
    // name.
    if (answer == QLatin1String("cancel"))
      r.cancel();
    else
      r.text(answer);
    // The extra answer is queued only for a row that expects the warning. Queued for the others,
    // it would stay unused and make the pending() check fail.
    if (asked.size() > 1) r.buttonText(QStringLiteral("OK"));
    const int before = int(WindowTest::history(*w).size());
    w->addButton->click();
    QCOMPARE(r.pending(), 0);
    QStringList titles;
    for (const auto& call : r.calls()) titles << call.title;
    QCOMPARE(titles, asked);
    if (asked.size() > 1)
      QCOMPARE(r.calls().at(1).text, QStringLiteral("Já existe uma camada com esse nome."));
    QCOMPARE(w->canvas()->layerNames(), layers);
    QCOMPARE(linesOf(*w, before), lines);
    // A created layer is the last name and becomes current: {"0", "Cerca"} gives "Cerca". The rows
    // that create nothing keep one layer and stay on "0".
    const QString current = layers.size() > 1 ? layers.last() : QStringLiteral("0");
    QCOMPARE(w->canvas()->currentLayer, current);
    QCOMPARE(w->layerCombo->currentText(), current);
    // The canvas and the combo box hold separate lists, so equal counts show that the box was
    // refilled after the click.
    QCOMPARE(w->layerCombo->count(), layers.size());
  }

  void deleteLayer_data() {
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QStringList>("layers");
    QTest::addColumn<QStringList>("lines");
    // This row answers a plain refusal with OK, while the next two answer a question with Sim or
    // Não. The wording in the asked column tells the two boxes apart.
    QTest::newRow("0 refused") << "0"
                               << "OK"
                               << "A camada \"0\" não pode ser excluída."
                               << QStringList{"0", "Cerca"} << QStringList{};
    QTest::newRow("No") << "Cerca"
                        << "Não"
                        << "Você tem certeza que deseja deletar essa camada?\n\n\"Cerca\" — junto "
                           "com tudo que estiver "
                           "nela (linhas, pontos, tabelas, textos, hachuras, imagens)."
                        << QStringList{"0", "Cerca"} << QStringList{};
    QTest::newRow("Yes, with what lies there")
        << "Cerca"
        << "Sim"
        << "Você tem certeza que deseja deletar essa camada?\n\n\"Cerca\" — junto com tudo que "
           "estiver nela (linhas, "
           "pontos, tabelas, textos, hachuras, imagens)."
        << QStringList{"0"} << QStringList{"Camada excluída (forçado, com todo o conteúdo): Cerca"};
  }
  void deleteLayer() {
    QFETCH(QString, layer);
    QFETCH(QString, answer);
    QFETCH(QString, asked);
    QFETCH(QStringList, layers);
    QFETCH(QStringList, lines);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("Cerca")));
    // The polyline gives the layer some content, so the "Yes" row can show that the objects go
    // with the layer and the "No" row that they stay.
    c->addPolylines({{QPointF(0, 0), QPointF(1, 1)}}, QStringLiteral("Cerca"), false);
    // The layer was added on the canvas alone; the combo box needs it in its list before it can be
    // selected by text.
    w->refreshLayers();
    w->layerCombo->setCurrentText(layer);
    MrvdTestResponder r;
    r.buttonText(answer);
    const int before = int(WindowTest::history(*w).size());
    w->removeButton->click();
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).text, asked);
    // Only the question has a default button worth checking: a bare Enter must not delete. The
    // refusal for "0" has nothing to choose between.
    if (layer != QLatin1String("0")) QCOMPARE(r.calls().at(0).defaultButton, QStringLiteral("Não"));
    QCOMPARE(c->layerNames(), layers);
    QCOMPARE(linesOf(*w, before), lines);
    // One layer left means that "Cerca" was deleted along with its polyline. Two layers left means
    // that the polyline must still be there.
    QCOMPARE(int(c->polylines.size()), layers.size() == 1 ? 0 : 1);
  }

  void lastLayerRefused() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    // The keys of layerVisible serve as the list of layers, so clearing it and inserting one key
    // leaves a drawing with a single layer. Its name is not "0", so the refusal has to come from
    // the count and not from the rule that protects "0".
    c->layerVisible.clear();
    c->layerVisible.insert(QStringLiteral("Única"), true);
    c->currentLayer = QStringLiteral("Única");
    w->refreshLayers();
    MrvdTestResponder r;
    r.buttonText(QStringLiteral("OK"));
    w->removeButton->click();
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(
        r.calls().at(0).text,
        QStringLiteral("Não é possível excluir: precisa sobrar pelo menos uma camada no desenho."));
    QCOMPARE(c->layerNames(), QStringList{"Única"});
  }

  // Two colours selected: the box says so, and one pick recolours both in one undo step.
  void mixedSelectionRecolouredInOneStep() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    addSelectedPolyline(*c, QColor(255, 0, 0), {});
    addSelectedPolyline(*c, QColor(0, 0, 255), {});
    w->refreshColorButtonForSelection();
    QCOMPARE(w->colorButton->text(), QStringLiteral("Várias ▾"));
    QCOMPARE(w->colorButton->toolTip(),
             QStringLiteral("A seleção tem objetos de cores diferentes — escolha uma cor para "
                            "deixar todos iguais"));
    const int depth = c->undoDepth();
    w->colorButton->click();
    QMenu* menu = nullptr;
    // The popup may not be up yet when click() returns, so it is polled for up to three scaled
    // seconds. The cast gives null until a menu is the active popup, which keeps the wait going.
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())),
                             TimeScale::timeout(3000));
    QToolButton* swatch = nullptr;
    // Swatches are the buttons without text, known by the colour name in their tool tip. The
    // empty-text test keeps out a button that shows a caption and happens to have the same tip.
    for (QToolButton* b : menu->findChildren<QToolButton*>())
      if (b->text().isEmpty() && b->toolTip() == colorDisplayName(QColor(0, 255, 0))) swatch = b;
    QVERIFY(swatch);
    swatch->click();
    QCOMPARE(c->polylineColors.at(0), QColor(0, 255, 0));
    QCOMPARE(c->polylineColors.at(1), QColor(0, 255, 0));
    // Two polylines changed but the depth grows by one, so a single undo brings both colours back.
    QCOMPARE(c->undoDepth(), depth + 1);
    const QString green = colorDisplayName(QColor(0, 255, 0));
    QCOMPARE(w->colorButton->text(), green + QStringLiteral(" ▾"));
    QCOMPARE(w->colorButton->toolTip(), QStringLiteral("Cor: ") + green);
  }

  void nothingSelectedShowsLayerColour() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("Cerca")));
    c->setLayerColor(QStringLiteral("Cerca"), QColor(0x12, 0x34, 0x56));
    c->setCurrentLayer(QStringLiteral("Cerca"));
    w->refreshColorButtonForSelection();
    // The expected name comes from colorDisplayName as well, so the test fixes the form of the
    // label and not how this particular colour is named.
    const QString name = colorDisplayName(QColor(0x12, 0x34, 0x56));
    QCOMPARE(w->colorButton->text(), name + QStringLiteral(" ▾"));
    QCOMPARE(
        w->colorButton->toolTip(),
        QStringLiteral("Cor atual (camada \"Cerca\"): %1 — clique para escolher outra").arg(name));
  }

  // The weight menu marks the weight within 0.001 mm.
  void weightMenuTolerance_data() {
    QTest::addColumn<double>("weight");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("box");
    QTest::newRow("0.2504") << 0.2504 << QStringList{"0,25 mm"} << "0,25 mm ▾";
    // The distance from 0.25 is at the 0.001 limit and the entry stays unmarked, while 0.2504 is
    // only 0.0004 away and is marked. The box rounds to two decimals, so it shows "0,25 mm" in
    // both rows.
    QTest::newRow("0.249") << 0.249 << QStringList{} << "0,25 mm ▾";
    QTest::newRow("0.35") << 0.35 << QStringList{"0,35 mm"} << "0,35 mm ▾";
  }
  void weightMenuTolerance() {
    QFETCH(double, weight);
    QFETCH(QStringList, checked);
    QFETCH(QString, box);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    addSelectedPolyline(*c, Qt::red, {1, weight});
    w->refreshLineStyleButtonsForSelection();
    QCOMPARE(w->lineWeightButton->text(), box);
    // The pick has to be armed before the click. The result stays empty until the menu has been
    // read, and its checked entries show the state before the pick takes effect.
    auto seen = LayerTest::pickInNextMenu(QStringLiteral("0,70 mm"));
    w->lineWeightButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!seen->entries.isEmpty(), TimeScale::timeout(3000));
    QCOMPARE(seen->entries, (QStringList{"0,00 mm", "0,13 mm", "0,18 mm", "0,25 mm", "0,35 mm",
                                         "0,50 mm", "0,70 mm", "1,00 mm"}));
    QCOMPARE(seen->checked, checked);
    QCOMPARE(c->polylineStyles.at(0).weightMm, 0.7);
    // The polyline started with type 1, so this shows that choosing a weight leaves the line type
    // alone.
    QCOMPARE(c->polylineStyles.at(0).type, 1);
    QCOMPARE(w->lineWeightButton->text(), QStringLiteral("0,70 mm ▾"));
  }

  void lineTypeMenu_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("current");
    QTest::newRow("type 0 counts as solid") << 0 << true << "Contínua";
    // The type numbers are not menu positions: 6 is the third entry, while the picked "Pontilhada"
    // is the fourth and is stored as 3.
    QTest::newRow("spaced dash") << 6 << true << "Tracejada Espaçada";
    QTest::newRow("nothing selected") << 4 << false << "Traço-Ponto";
  }
  void lineTypeMenu() {
    QFETCH(int, type);
    QFETCH(bool, selected);
    QFETCH(QString, current);
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    // With a selection the menu reads and changes the selected object; without one it works on the
    // style for new objects. The row prepares one of the two, and the checks after the pick read
    // the same one.
    if (selected)
      addSelectedPolyline(*c, Qt::red, {type, 0.35});
    else
      c->currentLineStyle.type = type;
    auto seen = LayerTest::pickInNextMenu(QStringLiteral("Pontilhada"));
    w->lineTypeButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!seen->entries.isEmpty(), TimeScale::timeout(3000));
    QCOMPARE(seen->entries, (QStringList{"Contínua", "Tracejada", "Tracejada Espaçada",
                                         "Pontilhada", "Traço-Ponto", "Traço-Ponto-Ponto"}));
    QCOMPARE(seen->checked, QStringList{current});
    const CadCanvas::LineStyle now = selected ? c->polylineStyles.at(0) : c->currentLineStyle;
    QCOMPARE(now.type, 3);
    // The pick must keep the weight: 0.35 as given to the polyline, or the window's starting 0.25.
    QCOMPARE(now.weightMm, selected ? 0.35 : 0.25);
    QCOMPARE(w->lineTypeButton->lineType(), 3);
    QCOMPARE(w->lineTypeButton->toolTip(), QStringLiteral("Tipo de linha: Pontilhada"));
    QCOMPARE(w->lineTypeButton->accessibleName(), QStringLiteral("Pontilhada"));
  }

  // The sample labels: as wide as the box minus 30, never under 120, and the current row marked.
  void lineTypeSamples_data() {
    QTest::addColumn<int>("boxWidth");  // 0: the common width
    QTest::newRow("common width") << 0;
    // 140 - 30 gives 110, below the lower limit, so the samples are expected 120 wide while the
    // menu's minimum stays at the box's 140.
    QTest::newRow("narrow box") << 140;
  }
  void lineTypeSamples() {
    QFETCH(int, boxWidth);
    auto w = LayerTest::window();
    QVERIFY(w);
    if (boxWidth > 0) w->lineTypeButton->setFixedWidth(boxWidth);
    int menuMinimum = -1;
    // What each sample label showed, read while the menu is open (the menu owns them).
    QStringList rows;
    QString firstSheet;
    // The timer has no parent; it deletes itself once it has read the menu. It polls because the
    // labels can be inspected only while the menu is open.
    auto* timer = new QTimer;
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, timer, [timer, &rows, &firstSheet, &menuMinimum] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      menuMinimum = menu->minimumWidth();
      // Stopped before the labels are read, so a later tick cannot add the same rows twice and
      // spoil the count of 6.
      timer->stop();
      timer->deleteLater();
      for (QLabel* l : menu->findChildren<QLabel*>(QStringLiteral("lineTypeSample"))) {
        // The size is taken in logical units, so a screen with a higher pixel ratio still gives a
        // height of 16.
        const QSize size = l->pixmap().deviceIndependentSize().toSize();
        const QMargins m = l->contentsMargins();
        rows << QStringLiteral("%1 %2x%3 %4,%5,%6,%7 %8")
                    .arg(l->toolTip())
                    .arg(size.width())
                    .arg(size.height())
                    .arg(m.left())
                    .arg(m.top())
                    .arg(m.right())
                    .arg(m.bottom())
                    .arg(l->property("currentLineType").toBool());
        if (firstSheet.isEmpty()) firstSheet = l->styleSheet();
      }
      menu->close();
    });
    timer->start();
    w->lineTypeButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(rows.size(), 6, TimeScale::timeout(3000));
    const int width = std::max(120, w->lineTypeButton->width() - 30);
    QStringList want;
    // The list is still empty while its first string is built, so only "Contínua" ends in 1, being
    // the current type of a fresh window. In the narrow row that first string is "Contínua 120x16
    // 12,7,12,7 1".
    for (const char* n : {"Contínua", "Tracejada", "Tracejada Espaçada", "Pontilhada",
                          "Traço-Ponto", "Traço-Ponto-Ponto"})
      want << QStringLiteral("%1 %2x16 12,7,12,7 %3")
                  .arg(QString::fromUtf8(n))
                  .arg(width)
                  .arg(want.isEmpty());
    QCOMPARE(rows, want);
    QCOMPARE(menuMinimum, w->lineTypeButton->width());
    QCOMPARE(
        firstSheet,
        QStringLiteral("QLabel#lineTypeSample{border-left:3px solid #3794ff;background:#094771;}"
                       "QLabel#lineTypeSample:hover{background:#0e639c;}"));
  }

  // A theme switch keeps one width and a height of 28, in the new theme's accent style.
  void themeSwitchKeepsBoxSizes() {
    auto w = LayerTest::window();
    QVERIFY(w);
    const int width = w->colorButton->width();
    w->applyDarkTheme(false);
    // Lets work queued by the theme switch run before the sizes are read.
    QCoreApplication::processEvents();
    // The casts give the three pointers one type, without which the braced list could not be
    // deduced.
    for (QToolButton* b : {w->colorButton, static_cast<QToolButton*>(w->lineTypeButton),
                           static_cast<QToolButton*>(w->lineWeightButton)}) {
      QCOMPARE(b->size(), QSize(width, 28));
      // Only the beginning is compared, which leaves each box free to add rules of its own after
      // the shared accent style.
      QVERIFY(b->styleSheet().startsWith(accentToolButtonStyle(false)));
    }
    QCOMPARE(w->colorButton->property("styleBoxDark").toBool(), false);
    QCOMPARE(w->lineTypeButton->sampleColor(), QColor(0x20, 0x22, 0x25));
    w->applyDarkTheme(true);
    QCoreApplication::processEvents();
    QCOMPARE(w->lineWeightButton->size(), QSize(width, 28));
    QVERIFY(w->lineWeightButton->styleSheet().startsWith(accentToolButtonStyle(true)));
  }

  // A layer chosen with a selection moves it there; the next Esc puts "0" back.
  void layerChoiceMovesSelection() {
    auto w = LayerTest::window();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    QVERIFY(c->addLayer(QStringLiteral("C")));
    w->refreshLayers();
    addSelectedPolyline(*c, Qt::red, {});
    const int before = int(WindowTest::history(*w).size());
    // Emitting the signal stands for a pick by the user but does not move the combo box itself.
    // The text checked below therefore has to be set by the window's handler.
    emit w->layerCombo->textActivated(QStringLiteral("C"));
    QCOMPARE(c->polylineLayers.at(0), QStringLiteral("C"));
    QCOMPARE(c->currentLayer, QStringLiteral("C"));
    QCOMPARE(w->layerCombo->currentText(), QStringLiteral("C"));
    QVERIFY(w->layerChoiceRunning);
    QCOMPARE(linesOf(*w, before), QStringList{"Seleção movida para a camada: C"});
    // The key goes to the command line, so Esc must end the layer choice from there and not only
    // from the canvas.
    QTest::keyClick(w->commandLine, Qt::Key_Escape);
    QCOMPARE(c->currentLayer, QStringLiteral("0"));
    // Without a selection the choice only makes the layer current.
    c->clearAllSelections();
    emit w->layerCombo->textActivated(QStringLiteral("C"));
    // With nothing selected there is no running choice for Esc to end, so "C" stays current.
    QVERIFY(!w->layerChoiceRunning);
    QCOMPARE(c->currentLayer, QStringLiteral("C"));
  }
};

// Provides a main() with a QApplication, which widgets need. The class is declared in a .cpp file,
// so its generated .moc has to be included after it.
QTEST_MAIN(TestPropertiesToolbar)
#include "tst_properties_toolbar.moc"
