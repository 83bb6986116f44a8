// "Propriedades" on a real main window: the counts its type list and boxes offer as the
// filters change (only what the earlier filters leave), the selection it makes and the
// line it writes, on the whole drawing (visible, unlocked layers) or on the selection.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// The handlers wait for a dialog with exactly this title.
const QString kTitle = QStringLiteral("Propriedades — seleção por tipo");
// The third colour is the one the dialog lists as "Branco/Preto" instead of by its hex code.
const QColor kRed(0xff, 0, 0), kBlue(0, 0, 0xff), kDefault(0xd7, 0xdd, 0xe5);

// Layers A and B in use, "Oculta" hidden, "Travada" locked:
//   polylines 0 A red, 1 B red, 2 A default, 3 Oculta red;
//   texts 0 A red, 1 B blue, 2 B red, 3 Travada red; table 0 on B; hatch 0 on A blue.
void fill(CadCanvas* c) {
  // The check inside the loop leaves only this function on failure, though the test is still
  // marked as failed.
  for (const char* name : {"A", "B", "Oculta", "Travada"})
    QVERIFY(c->addLayer(QString::fromLatin1(name)));
  const QList<std::pair<QString, QColor>> lines = {
      {"A", kRed}, {"B", kRed}, {"A", kDefault}, {"Oculta", kRed}};
  for (int i = 0; i < lines.size(); ++i) {
    // addPolylines has no colour argument; new lines take the canvas's current colour, so it is
    // set before each call and the lines are added one at a time.
    c->currentColor = lines[i].second;
    c->addPolylines({{{0.0 + i, 0}, {10.0 + i, 5}}}, lines[i].first, false);
  }
  const QList<std::pair<QString, QColor>> texts = {
      {"A", kRed}, {"B", kBlue}, {"B", kRed}, {"Travada", kRed}};
  std::vector<CadCanvas::TextLabel> labels;
  for (const auto& [layer, color] : texts) {
    CadCanvas::TextLabel t;
    t.text = QStringLiteral("t");
    t.layer = layer;
    t.color = color;
    labels.push_back(t);
  }
  c->addTextLabels(labels);
  CadCanvas::TableEntity table;
  table.layer = QStringLiteral("B");
  // The table is given no colour, and it is the item counted under "Sem cor própria".
  c->tables.push_back(table);
  CadCanvas::HatchEntity h;
  h.boundary = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  h.layer = QStringLiteral("A");
  h.color = kBlue;
  c->hatches.push_back(h);
  // Hiding and locking come last, once every item is on its layer.
  c->layerVisible[QStringLiteral("Oculta")] = false;
  c->layerLocked[QStringLiteral("Travada")] = true;
  // The rows that work on the whole drawing depend on nothing being selected, so whatever the
  // steps above left selected is dropped.
  c->clearAllSelections();
}

// Lists a box's entries with their counts and puts a star before the current one, as in "Todas
// (3),A (1),*B (2)", so one string shows both the offer and the choice.
QStringList entries(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i)
    out << (i == box->currentIndex() ? "*" : "") + box->itemText(i);
  return out;
}

// Header, type list, layer box, colour box (current entries starred), count, OK enabled.
QString snapshot(QDialog* d) {
  // Widgets are looked up by object name, except the header, which is taken as the first label in
  // the dialog.
  auto* types = d->findChild<QListWidget*>(QStringLiteral("propriedadesTipos"));
  QStringList typeItems;
  for (int i = 0; i < types->count(); ++i)
    typeItems << (types->item(i) == types->currentItem() ? "*" : "") + types->item(i)->text();
  auto* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  return QStringList{
      d->findChildren<QLabel*>().first()->text(),
      typeItems.join(QLatin1Char(',')),
      entries(d->findChild<QComboBox*>(QStringLiteral("propriedadesCamada")))
          .join(QLatin1Char(',')),
      entries(d->findChild<QComboBox*>(QStringLiteral("propriedadesCor"))).join(QLatin1Char(',')),
      d->findChild<QLabel*>(QStringLiteral("propriedadesContagem"))->text(),
      QStringLiteral("%1 %2").arg(ok->text()).arg(ok->isEnabled() ? "on" : "off")}
      .join(QLatin1Char('\n'));
}

// "type:Textos", "layer:B", "color:#FF0000" or "color:Sem cor própria": the entry whose text
// starts so, chosen as a user clicks it.
void step(QDialog* d, const QString& s) {
  // Splits at the first colon only; anything after it belongs to the value.
  const QString what = s.section(QLatin1Char(':'), 0, 0), value = s.section(QLatin1Char(':'), 1);
  if (what == QLatin1String("type")) {
    auto* types = d->findChild<QListWidget*>(QStringLiteral("propriedadesTipos"));
    for (int i = 0; i < types->count(); ++i)
      if (types->item(i)->text().startsWith(value + QStringLiteral(" ("))) {
        const QRect r = types->visualItemRect(types->item(i));
        // Mouse events for a list go to its viewport, and the item's rectangle is given in
        // viewport coordinates.
        QTest::mouseClick(types->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        return;
      }
    // Reached when no entry fits. It marks the test as failed and leaves this function only, so
    // the caller carries on to its snapshot.
    QFAIL(qPrintable(s));
  }
  auto* box =
      d->findChild<QComboBox*>(what == QLatin1String("layer") ? QStringLiteral("propriedadesCamada")
                                                              : QStringLiteral("propriedadesCor"));
  for (int i = 0; i < box->count(); ++i)
    if (box->itemText(i).startsWith(value + QStringLiteral(" ("))) {
      box->setCurrentIndex(i);
      return;
    }
  QFAIL(qPrintable(s));
}

// Writes the selection as a letter per kind and an index, such as "L0 T2". The sets are ordered
// and the kinds come in a fixed sequence, so equal selections give equal strings.
QString selection(const CadCanvas* c) {
  QStringList out;
  auto add = [&](const char* kind, const std::set<int>& s) {
    for (int i : s) out << QString::fromLatin1(kind) + QString::number(i);
  };
  add("L", c->selectedObjects);
  add("T", c->selectedTextLabels);
  add("P", c->selectedSurveyPoints);
  add("B", c->selectedTables);
  add("H", c->selectedHatches);
  add("I", c->selectedImages);
  add("K", c->selectedInfoBlocks);
  return out.join(QLatin1Char(' '));
}

}  // namespace

// The data rows cover the dialog itself; the two other tests cover the cases where no dialog
// should open and where the drawing disappears behind an open one.
class TestFeatureProperties : public QObject {
  Q_OBJECT
 private slots:
  void filters_data();
  void filters();
  void nothingUsable();
  void drawingClosedDuringDialog();
};

// The expected dialog is one text with a line each for header, types, layers, colours, count and
// button. Every box counts what the filters before it leave, in the order type, layer, colour.
void TestFeatureProperties::filters_data() {
  QTest::addColumn<QString>("selected");  // "T0 T1 T3 B0", or empty for none
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("shown");   // the dialog after the steps
  QTest::addColumn<QString>("answer");  // ok, cancel, doubleclick
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("selectedAfter");
  // Eight of the ten items: three polylines, three texts, a table and a hatch. The polyline on the
  // hidden layer and the text on the locked one are left out.
  const QString whole = QStringLiteral("No desenho inteiro (8 itens) — nada estava selecionado");
  const QString types = QStringLiteral(
      "Todos os tipos (8),Linhas/Polilinhas (3),Textos (3),Tabelas (1),Hachuras (1)");
  // Layer A holds L0, L2, T0 and H0, and layer B holds L1, T1, T2 and B0, four each. By colour
  // there are two blue, one default, four red and one without a colour, again eight.
  QTest::newRow("whole drawing, no filter")
      << "" << QStringList{}
      << whole + "\n*" + types +
             "\n*Todas (8),A (4),B (4)\n"
             "*Todas (8),#0000FF (2),Branco/Preto (1),#FF0000 (4),Sem cor própria (1)\n"
             "Serão selecionados: 8 item(ns)\nSelecionar no mapa on"
      << "ok" << QStringList{QStringLiteral("Propriedades — 8 item(ns) selecionado(s)")}
      << "L0 L1 L2 T0 T1 T2 B0 H0";
  // The layer box still shows A (1) with B chosen, because it is narrowed by the type and not by
  // its own choice. The colour box comes after both and counts only the two texts on B.
  QTest::newRow("type, layer and colour")
      << "" << QStringList{"type:Textos", "layer:B", "color:#FF0000"}
      << whole +
             "\nTodos os tipos (8),Linhas/Polilinhas (3),*Textos (3),Tabelas (1),Hachuras (1)\n"
             "Todas (3),A (1),*B (2)\nTodas (2),#0000FF (1),*#FF0000 (1)\n"
             "Serão selecionados: 1 item(ns)\nSelecionar no mapa on"
      << "ok"
      << QStringList{QStringLiteral(
             "Propriedades — 1 item(ns) selecionado(s) (Textos, camada B, cor #FF0000)")}
      << "T2";
  // The only hatch is on A, so the earlier choice of B has no entry left. The layer falls back to
  // "Todas" instead of leaving an empty result, and the line written names no layer.
  QTest::newRow("a layer, then a type absent from it")
      << "" << QStringList{"layer:B", "type:Hachuras"}
      << whole +
             "\nTodos os tipos (8),Linhas/Polilinhas (3),Textos (3),Tabelas (1),*Hachuras (1)\n"
             "*Todas (1),A (1)\n*Todas (1),#0000FF (1)\nSerão selecionados: 1 item(ns)\nSelecionar "
             "no mapa on"
      << "ok" << QStringList{QStringLiteral("Propriedades — 1 item(ns) selecionado(s) (Hachuras)")}
      << "H0";
  // Red still exists among the polylines, so that choice survives the change of type; its count
  // drops from four to two.
  QTest::newRow("a colour kept across a type change")
      << "" << QStringList{"color:#FF0000", "type:Linhas/Polilinhas"}
      << whole +
             "\nTodos os tipos (8),*Linhas/Polilinhas (3),Textos (3),Tabelas (1),Hachuras (1)\n"
             "*Todas (3),A (2),B (1)\nTodas (3),Branco/Preto (1),*#FF0000 (2)\nSerão selecionados: "
             "2 item(ns)\n"
             "Selecionar no mapa on"
      << "ok"
      << QStringList{QStringLiteral(
             "Propriedades — 2 item(ns) selecionado(s) (Linhas/Polilinhas, cor #FF0000)")}
      << "L0 L1";
  QTest::newRow("only the no-own-colour entry")
      << "" << QStringList{"color:Sem cor própria"}
      << whole + "\n*" + types +
             "\n*Todas (8),A (4),B (4)\n"
             "Todas (8),#0000FF (2),Branco/Preto (1),#FF0000 (4),*Sem cor própria (1)\n"
             "Serão selecionados: 1 item(ns)\nSelecionar no mapa on"
      << "ok"
      << QStringList{QStringLiteral(
             "Propriedades — 1 item(ns) selecionado(s) (cor sem cor própria)")}
      << "B0";
  // T3 sits on the locked layer and still counts, since an existing selection is used as it
  // stands. Accepting narrows that selection to the table.
  QTest::newRow("selection of three texts and a table, one on a locked layer")
      << "T0 T1 T3 B0" << QStringList{"type:Tabelas"}
      << "Na seleção atual (4 itens)\nTodos os tipos (4),Textos (3),*Tabelas (1)\n*Todas (1),B "
         "(1)\n"
         "*Todas (1),Sem cor própria (1)\nSerão selecionados: 1 item(ns)\nSelecionar no mapa on"
      << "ok" << QStringList{QStringLiteral("Propriedades — 1 item(ns) selecionado(s) (Tabelas)")}
      << "B0";
  // Accepted by a double click on the type instead of the button. Layer "Travada" shows up in the
  // layer box because T3 is part of the selection.
  QTest::newRow("selection, texts of every layer")
      << "T0 T1 T3 B0" << QStringList{"type:Textos"}
      << "Na seleção atual (4 itens)\nTodos os tipos (4),*Textos (3),Tabelas (1)\n*Todas (3),A "
         "(1),B (1),Travada (1)\n"
         "*Todas (3),#0000FF (1),#FF0000 (2)\nSerão selecionados: 3 item(ns)\nSelecionar no mapa on"
      << "doubleclick"
      << QStringList{QStringLiteral("Propriedades — 3 item(ns) selecionado(s) (Textos)")}
      << "T0 T1 T3";
  // Cancelling writes no line and leaves the earlier selection as it was.
  QTest::newRow("cancelled")
      << "L0" << QStringList{}
      << "Na seleção atual (1 itens)\n*Todos os tipos (1),Linhas/Polilinhas (1)\n*Todas (1),A (1)\n"
         "*Todas (1),#FF0000 (1)\nSerão selecionados: 1 item(ns)\nSelecionar no mapa on"
      << "cancel" << QStringList{} << "L0";
}

void TestFeatureProperties::filters() {
  QFETCH(QString, selected);
  QFETCH(QStringList, steps);
  QFETCH(QString, shown);
  QFETCH(QString, answer);
  QFETCH(QStringList, lines);
  QFETCH(QString, selectedAfter);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  fill(c);
  // Fills the canvas's selection sets directly, which also lets a row select an item on a locked
  // layer.
  for (const QString& s : selected.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const int i = s.mid(1).toInt();
    if (s.startsWith(QLatin1Char('T'))) c->selectedTextLabels.insert(i);
    if (s.startsWith(QLatin1Char('B'))) c->selectedTables.insert(i);
    if (s.startsWith(QLatin1Char('L'))) c->selectedObjects.insert(i);
  }
  QString seen;
  WindowTest::onNextDialog(kTitle, [&](QDialog* d) {
    for (const QString& s : steps) step(d, s);
    // Taken after the steps and before the answer, while the dialog's widgets still exist.
    seen = snapshot(d);
    if (answer == QLatin1String("doubleclick")) {
      auto* types = d->findChild<QListWidget*>(QStringLiteral("propriedadesTipos"));
      // The double click hits the current type, so it accepts the dialog without changing the
      // filter.
      QTest::mouseDClick(types->viewport(), Qt::LeftButton, Qt::NoModifier,
                         types->visualItemRect(types->currentItem()).center());
      return;
    }
    d->findChild<QDialogButtonBox*>()
        ->button(answer == QLatin1String("ok") ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
        ->click();
  });
  const int before = WindowTest::history(*w).size();
  w->activateFeatureProperties();
  // Compared out here, not in the handler, so a dialog that did not open fails too: the text would
  // be empty.
  QCOMPARE(seen, shown);
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  QCOMPARE(selection(c), selectedAfter);
}

void TestFeatureProperties::nothingUsable() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  fill(c);
  // Leaves B as the one visible layer, and B is then locked, so no layer is both visible and
  // unlocked and nothing can be offered.
  for (const QString& layer : c->layerNames())
    c->layerVisible[layer] = layer == QLatin1String("B") ? true : false;
  c->layerLocked[QStringLiteral("B")] = true;
  const int before = WindowTest::history(*w).size();
  w->activateFeatureProperties();  // would wait for a dialog no one answers if it opened one
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({QStringLiteral(
               "Propriedades — nada no desenho (camadas visíveis e destravadas)")}));
  QCOMPARE(selection(c), QString());
}

// Deletes the drawings while the dialog is open and then accepts it. The command must notice that
// its canvas is gone before it selects or writes anything.
void TestFeatureProperties::drawingClosedDuringDialog() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  fill(w->canvas());
  MainWindow* raw = w.get();
  WindowTest::onNextDialog(kTitle, [raw](QDialog* d) {
    for (QMdiSubWindow* sub : WindowTest::drawings(*raw)) delete sub;
    // The dialog is still used after the deletion, so it must not be owned by one of the drawing
    // windows.
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  const int before = WindowTest::history(*w).size();
  w->activateFeatureProperties();
  // With the last drawing gone the window has no canvas, and the check below expects no line about
  // a selection that could not be made.
  QCOMPARE(w->canvas(), nullptr);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
}

QTEST_MAIN(TestFeatureProperties)
#include "tst_feature_properties.moc"
