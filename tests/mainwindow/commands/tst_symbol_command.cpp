// "Inserir Símbolo" on a real main window: what the dialog opens with (the size from the
// drawing's scale, the remembered kind, colour and azimuth), one-click and two-click
// placement with the azimuth measured between the clicks, Esc at each step, the layer
// "Simbolos" and one undo step per symbol.
#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <cmath>

#include <QLayout>
#include "base/MrvdMsg.h"
#include "canvas/Symbols.h"
#include "canvas/ToolMode.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"

namespace {

// Opens the symbol dialog on a real window, answers it through a handler armed beforehand, and
// then clicks or presses Esc on the canvas as a user would. The dialog closes before the canvas
// starts to wait for points, so a test first arms the answer, then starts the command, then sends
// the clicks. Results are turned into strings for comparison: the dialog's opening state, the
// outline that follows the cursor, and the placed hatch. The window keeps the last choices, so
// most tests set or skip the values that an earlier use may have changed.
const QString kTitle = QStringLiteral("Inserir Símbolo");
const QString kCancelled = QStringLiteral("Inserir Símbolo — cancelado");

// Object names tie the dialog to these tests. The whole tree below the dialog is searched, so a
// widget may move to another layout without breaking a lookup.
template <typename T>
T* child(QDialog* d, const QString& name) {
  return d->findChild<T*>(name);
}

// Push buttons are found by their visible text, which must match exactly; the result is null if
// none does.
QPushButton* button(QDialog* d, const QString& text) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// All checked names are joined, so a group that let two buttons be checked together would give
// "0,1" and fail the comparison.
QString checkedName(QDialog* d, const QString& prefix) {
  QStringList out;
  for (QToolButton* b : d->findChildren<QToolButton*>())
    if (b->objectName().startsWith(prefix) && b->isChecked())
      out << b->objectName().mid(prefix.size());
  return out.join(QLatin1Char(','));
}

// Kind, colour, angle, size, the size's tool tip and the paper note.
QString opening(QDialog* d) {
  // The fields are separated by "|" so that a test can compare a part of them: sizeFromScale reads
  // from field 3 on, remembersAzimuthOfTwoClicks reads fields 0 to 3.
  return QStringLiteral("%1|%2|%3|%4|%5|%6")
      .arg(checkedName(d, QStringLiteral("symbolKind_")),
           checkedName(d, QStringLiteral("symbolColor_")))
      .arg(child<QDoubleSpinBox>(d, QStringLiteral("symbolAngle"))->value())
      .arg(child<QDoubleSpinBox>(d, QStringLiteral("symbolSize"))->value())
      .arg(child<QDoubleSpinBox>(d, QStringLiteral("symbolSize"))->toolTip(),
           child<QLabel>(d, QStringLiteral("mrvdMuted"))->text());
}

void setSize(QDialog* d, double metres) {
  auto* box = child<QDoubleSpinBox>(d, QStringLiteral("symbolSize"));
  box->selectAll();
  // The number is typed with the box's own decimal sign and replaces the selected text, so 4
  // becomes "4,00" where the locale uses a comma.
  WindowTest::keyChars(box, box->locale().toString(metres, 'f', 2));
  // Turns the typed text into the box's value at once, without waiting for Enter or a change of
  // focus.
  box->interpretText();
}

// The dialog's answer: kind and colour buttons, a direction button (or none), the size,
// then the button that ends it.
void answer(QString* seen, int kind, const QString& color, const QString& direction, double size,
            const QString& end) {
  // A negative kind, an empty string or a size of 0 leaves that control as the dialog opened it.
  // The opening state is read before the first click, and the closing button comes last because it
  // ends the dialog.
  WindowTest::onNextDialog(kTitle, [=](QDialog* d) {
    if (seen) *seen = opening(d);
    if (kind >= 0)
      QTest::mouseClick(child<QToolButton>(d, QStringLiteral("symbolKind_%1").arg(kind)),
                        Qt::LeftButton);
    if (!color.isEmpty())
      QTest::mouseClick(child<QToolButton>(d, QStringLiteral("symbolColor_") + color),
                        Qt::LeftButton);
    if (!direction.isEmpty())
      QTest::mouseClick(child<QToolButton>(d, QStringLiteral("symbolDir_") + direction),
                        Qt::LeftButton);
    if (size > 0) setSize(d, size);
    QTest::mouseClick(button(d, end), Qt::LeftButton);
  });
}

// Coordinates are written with six decimals, so rounding noise from sines and cosines does not
// make two equal symbols differ.
QString describe(const CadCanvas::HatchEntity& h) {
  QStringList ring;
  for (const QPointF& p : h.boundary)
    ring << QStringLiteral("%1,%2").arg(p.x(), 0, 'f', 6).arg(p.y(), 0, 'f', 6);
  return QStringLiteral("%1 %2 %3 %4 [%5] %6")
      .arg(h.pattern)
      .arg(h.scale)
      .arg(h.color.name(), h.layer, ring.join(QLatin1Char(' ')))
      .arg(h.extraLoops.size());
}

CadCanvas::HatchEntity expectedSymbol(int kind, const QPointF& at, double length, double azimuth,
                                      const QColor& color) {
  // The pattern and the scale keep their defaults, so comparing the descriptions also checks that
  // a placed symbol leaves them alone. The ring is closed by repeating its first point.
  CadCanvas::HatchEntity h;
  h.boundary = Symbols::place(Symbols::Kind(kind), at, length, azimuth);
  h.boundary.append(h.boundary.front());
  h.color = color;
  h.layer = QStringLiteral("Simbolos");
  return h;
}

}  // namespace

class TestSymbolCommand : public QObject {
  Q_OBJECT
 private slots:
  // Must stay the first slot: Qt Test runs slots in the order of declaration, and this one expects
  // the choices that a program start gives.
  void firstOpening();
  void sizeFromScale_data();
  void sizeFromScale();
  void placement_data();
  void placement();
  void remembersAzimuthOfTwoClicks();
  void layerAndUndo();
  void drawingClosedDuringDialog();
  void dialogLooks_data();
  void dialogLooks();
  void placedSymbolOpensAsHatch();
};

// Before any use in the process: the arrow, red, north.
void TestSymbolCommand::firstOpening() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QString seen;
  answer(&seen, -1, QString(), QString(), 0, QStringLiteral("Cancelar"));
  const int before = WindowTest::history(*w).size();
  // The command is typed here, while the other tests call it directly; that is why the history
  // also holds the "Comando: SIM" line.
  WindowTest::type(*w, QStringLiteral("SIM"));
  // The size of 10 comes from 1 cm on paper at 1:1000, which is 0.01 m * 1000.
  QCOMPARE(seen,
           QStringLiteral(
               "0|ff0000|0|10|Comprimento do símbolo no desenho. Padrão: 1 cm no papel na escala "
               "1:1000|(1 cm no papel em 1:1000)"));
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList({QStringLiteral("Comando: SIM"), kCancelled}));
  QCOMPARE(w->lastCommand, QStringLiteral("SIM"));
  QCOMPARE(w->focusWidget(), w->commandLine);
  // Cancel in the dialog ends the command before any point is asked for, and nothing is drawn.
  QCOMPARE(w->canvas()->hatches.size(), 0);
}

void TestSymbolCommand::sizeFromScale_data() {
  QTest::addColumn<QString>("blockScale");  // empty: no identification block
  QTest::addColumn<double>("storedScale");
  QTest::addColumn<double>("size");
  QTest::addColumn<QString>("scaleText");
  // With neither a block nor a stored scale, 1:1000 is assumed.
  QTest::newRow("nothing: 1:1000") << "" << 0.0 << 10.0 << "1000";
  // The dot groups thousands and is not a decimal point: "2.500" is 2500, and 0.01 m * 2500 gives
  // 25.
  QTest::newRow("block 1:2.500") << "1:2.500" << 0.0 << 25.0 << "2500";
  // The block wins over the stored scale; 5000 would have given 50 instead of 10. Spaces and a
  // slash are accepted in place of the colon.
  QTest::newRow("block 1 / 1.000") << "1 / 1.000" << 5000.0 << 10.0 << "1000";
  // A block text without digits is passed over and the stored scale is used: 750 / 100 = 7.5.
  QTest::newRow("block without a number, stored 750") << "sem escala" << 750.0 << 7.5 << "750";
}

void TestSymbolCommand::sizeFromScale() {
  QFETCH(QString, blockScale);
  QFETCH(double, storedScale);
  QFETCH(double, size);
  QFETCH(QString, scaleText);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  if (!blockScale.isEmpty()) {
    CadCanvas::PropertyInfoBlock b;
    b.escala = blockScale;
    c->infoBlocks.push_back(b);
  }
  c->pontuacaoEscala = storedScale;
  QString seen;
  answer(&seen, -1, QString(), QString(), 0, QStringLiteral("Cancelar"));
  w->activateInsertSymbol();
  // Skips kind, colour and angle, so a row does not depend on remembered choices.
  QCOMPARE(seen.section(QLatin1Char('|'), 3),
           QStringLiteral("%1|Comprimento do símbolo no desenho. Padrão: 1 cm no papel na escala "
                          "1:%2|(1 cm no papel "
                          "em 1:%2)")
               .arg(size)
               .arg(scaleText));
}

void TestSymbolCommand::placement_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("color");
  QTest::addColumn<QString>("direction");
  QTest::addColumn<QString>("end");
  QTest::addColumn<QList<QPointF>>("clicks");  // a point far away stands for Esc
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<double>("azimuth");  // of the placed symbol; -1: nothing placed
  // Far outside any clicked position; placement() sends Esc for any x above 1e8.
  const QPointF esc(1e9, 1e9);
  const QPointF p(500, 800);
  const QString insert = QStringLiteral("Inserir"), aim = QStringLiteral("Indicar direção");
  auto placed = [](const QString& name) {
    return QStringLiteral("Inserir Símbolo — %1 inserido na camada \"Simbolos\" (Ctrl+Z desfaz)")
        .arg(name);
  };
  // The message after two clicks names the measured azimuth, while the one after a single click
  // does not, because the prompt before it already gave the angle.
  auto pointing = [](const QString& name, const QString& az) {
    return QStringLiteral(
               "Inserir Símbolo — %1 apontando %2° inserido na camada \"Simbolos\" (Ctrl+Z desfaz)")
        .arg(name, az);
  };
  const QString first = QStringLiteral(
      "Inserir Símbolo — Indicar direção: 1º clique onde o seta vai ficar (Esc cancela)");
  const QString second = QStringLiteral("Inserir Símbolo — 2º clique: para onde ele aponta");
  QTest::newRow("one click, east")
      << 0 << "1e90ff"
      << "L" << insert << QList<QPointF>{p}
      << QStringList{QStringLiteral("Inserir Símbolo — Seta a 90,0°, 4,00 m: clique no mapa "
                                    "onde ele vai ficar (Esc cancela)"),
                     placed(QStringLiteral("Seta"))}
      << 90.0;
  // Compass letters are Portuguese: L is east and O is west, so "SO" is south-west, 225 degrees.
  QTest::newRow("one click, triangle south-west")
      << 2 << "ffffff"
      << "SO" << insert << QList<QPointF>{p}
      << QStringList{QStringLiteral("Inserir Símbolo — Triângulo a 225,0°, 4,00 m: clique no mapa "
                                    "onde ele vai ficar "
                                    "(Esc cancela)"),
                     placed(QStringLiteral("Triângulo"))}
      << 225.0;
  QTest::newRow("one click, Esc")
      << 3 << ""
      << "N" << insert << QList<QPointF>{esc}
      << QStringList{QStringLiteral("Inserir Símbolo — Círculo a 0,0°, 4,00 m: clique no "
                                    "mapa onde ele vai ficar (Esc cancela)"),
                     kCancelled}
      << -1.0;
  QTest::newRow("two clicks, east")
      << 0 << ""
      << "N" << aim << QList<QPointF>{p, p + QPointF(30, 0)}
      << QStringList{first, second, pointing(QStringLiteral("Seta"), "90,0")} << 90.0;
  QTest::newRow("two clicks, south")
      << 0 << ""
      << "N" << aim << QList<QPointF>{p, p + QPointF(0, -30)}
      << QStringList{first, second, pointing(QStringLiteral("Seta"), "180,0")} << 180.0;
  // Azimuths run clockwise from north, so an offset of (-30, 0) is 270 and must not come out as
  // -90.
  QTest::newRow("two clicks, west")
      << 0 << ""
      << "N" << aim << QList<QPointF>{p, p + QPointF(-30, 0)}
      << QStringList{first, second, pointing(QStringLiteral("Seta"), "270,0")} << 270.0;
  // The dialog is set to south here, so a result of 0 can come only from the two clicks and not
  // from the direction button.
  QTest::newRow("two clicks, north")
      << 0 << ""
      << "S" << aim << QList<QPointF>{p, p + QPointF(0, 30)}
      << QStringList{first, second, pointing(QStringLiteral("Seta"), "0,0")} << 0.0;
  QTest::newRow("two clicks, north-east of a double arrow")
      << 1 << ""
      << "N" << aim << QList<QPointF>{p, p + QPointF(20, 20)}
      << QStringList{QStringLiteral("Inserir Símbolo — Indicar direção: 1º clique onde o seta "
                                    "dupla vai ficar (Esc "
                                    "cancela)"),
                     second, pointing(QStringLiteral("Seta dupla"), "45,0")}
      << 45.0;
  // Two equal points have no direction. The symbol then takes the dialog's 135 degrees, and the
  // message reports that angle.
  QTest::newRow("two clicks on one point keep the dialog's azimuth")
      << 0 << ""
      << "SE" << aim << QList<QPointF>{p, p}
      << QStringList{first, second, pointing(QStringLiteral("Seta"), "135,0")} << 135.0;
  QTest::newRow("Esc at the first click")
      << 0 << ""
      << "N" << aim << QList<QPointF>{esc} << QStringList{first, kCancelled} << -1.0;
  QTest::newRow("Esc at the second click")
      << 0 << ""
      << "N" << aim << QList<QPointF>{p, esc} << QStringList{first, second, kCancelled} << -1.0;
}

void TestSymbolCommand::placement() {
  QFETCH(int, kind);
  QFETCH(QString, color);
  QFETCH(QString, direction);
  QFETCH(QString, end);
  QFETCH(QList<QPointF>, clicks);
  QFETCH(QStringList, lines);
  QFETCH(double, azimuth);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Whatever an earlier row left remembered, this row's colour is chosen (red by default).
  answer(nullptr, kind, color.isEmpty() ? QStringLiteral("ff0000") : color, direction, 4, end);
  const int before = WindowTest::history(*w).size();
  w->activateInsertSymbol();
  // Read before any click, so the canvas must already be waiting for a point when the command
  // returns.
  QCOMPARE(c->toolMode, int(ToolMode::PointPick));
  // The canvas needs the keyboard, because the Esc rows send their key to it.
  QCOMPARE(w->focusWidget(), c);
  // The symbol follows the cursor: the outline about the origin at the dialog's azimuth,
  // then, aiming, at azimuth 0 turned from the first click towards the cursor.
  const QHash<QString, double> pad{{"N", 0},   {"NE", 45},  {"L", 90},  {"SE", 135},
                                   {"S", 180}, {"SO", 225}, {"O", 270}, {"NO", 315}};
  const double dialogAzimuth = pad.value(direction);
  // Writes down the outline shown at the cursor with its size, the flag for aiming and the pivot,
  // so both stages can be compared as one string.
  auto ghost = [c] {
    QStringList out;
    for (const auto& fill : c->pointPickGhost.fills)
      for (const QPointF& q : fill)
        out << QStringLiteral("%1,%2").arg(q.x(), 0, 'f', 6).arg(q.y(), 0, 'f', 6);
    return QStringLiteral("%1x%2 aimed=%3 pivot=%4,%5 [%6]")
        .arg(c->pointPickGhostSize.width())
        .arg(c->pointPickGhostSize.height())
        .arg(c->pointPickGhost.aimed)
        .arg(c->pointPickGhost.pivotX)
        .arg(c->pointPickGhost.pivotY)
        .arg(out.join(QLatin1Char(' ')));
  };
  // Builds the outline about the origin, because the canvas moves it to the cursor by itself. The
  // length is the 4 m typed into the dialog.
  auto outline = [kind](double az) {
    QStringList out;
    for (const QPointF& q : Symbols::place(Symbols::Kind(kind), QPointF(0, 0), 4, az))
      out << QStringLiteral("%1,%2").arg(q.x(), 0, 'f', 6).arg(q.y(), 0, 'f', 6);
    return out.join(QLatin1Char(' '));
  };
  QCOMPARE(ghost(), QStringLiteral("4x4 aimed=0 pivot=0,0 [%1]").arg(outline(dialogAzimuth)));
  for (int k = 0; k < clicks.size(); ++k) {
    const QPointF at = clicks.at(k);
    if (at.x() > 1e8)
      QTest::keyClick(c, Qt::Key_Escape);
    else
      CanvasClicks::click(c, at);
    // After the first of two clicks the outline changes: it is given at azimuth 0, pivots on the
    // clicked point and has no fixed size. With the first click at (500, 800) the pivot reads
    // 500,800.
    if (k == 0 && clicks.size() == 2)
      QCOMPARE(
          ghost(),
          QStringLiteral("-1x-1 aimed=1 pivot=%1,%2 [%3]").arg(at.x()).arg(at.y()).arg(outline(0)));
  }
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  QCOMPARE(c->toolMode, int(ToolMode::Idle));
  // A cancelled placement must not leave an empty "Simbolos" layer behind, so the layer can be
  // created only when a symbol is placed.
  if (azimuth < 0) {
    QCOMPARE(c->hatches.size(), 0);
    QVERIFY(!c->layerNames().contains(QStringLiteral("Simbolos")));
    return;
  }
  QCOMPARE(w->focusWidget(), w->commandLine);
  QCOMPARE(c->hatches.size(), 1);
  const QColor chosen(QLatin1Char('#') + (color.isEmpty() ? QStringLiteral("ff0000") : color));
  QCOMPARE(describe(c->hatches.at(0)),
           describe(expectedSymbol(kind, clicks.at(0), 4, azimuth, chosen)));
  // The expected hatch comes from the same Symbols::place as the real one, so this check works out
  // the tip independently. At azimuth 90 a click on (500, 800) puts it at (502, 800).
  if (kind == 0) {
    // The arrow's tip lies half its length from the click, along the azimuth.
    const double a = azimuth * M_PI / 180.0;
    const QPointF expectedTip = clicks.at(0) + QPointF(2 * std::sin(a), 2 * std::cos(a));
    int atTip = 0;
    for (const QPointF& q : c->hatches.at(0).boundary)
      if (std::hypot(q.x() - expectedTip.x(), q.y() - expectedTip.y()) < 1e-9) ++atTip;
    // Exactly one match: the tip must exist and must not be the starting point of the ring, which
    // appears twice because the ring is closed.
    QCOMPARE(atTip, 1);
  }
}

// The dialog is left at north and the clicks point west, so the 270 found afterwards is the
// measured angle and not the one from the button.
void TestSymbolCommand::remembersAzimuthOfTwoClicks() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  answer(nullptr, 1, QStringLiteral("00c853"), QStringLiteral("N"), 4,
         QStringLiteral("Indicar direção"));
  w->activateInsertSymbol();
  CanvasClicks::click(c, QPointF(0, 0));
  CanvasClicks::click(c, QPointF(-10, 0));
  QCOMPARE(w->simboloUltimoValor, 270.0);
  QString seen;
  answer(&seen, -1, QString(), QString(), 0, QStringLiteral("Cancelar"));
  w->activateInsertSymbol();
  // Kind, colour and azimuth come back, but the size does not: 4 was typed, and the dialog opens
  // with 10 again, worked out from the scale.
  QCOMPARE(seen.section(QLatin1Char('|'), 0, 3), QStringLiteral("1|00c853|270|10"));
}

void TestSymbolCommand::layerAndUndo() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const QStringList layersBefore = c->layerNames();
  for (const QPointF& at : {QPointF(0, 0), QPointF(100, 0)}) {
    answer(nullptr, 0, QStringLiteral("ff0000"), QStringLiteral("N"), 4, QStringLiteral("Inserir"));
    w->activateInsertSymbol();
    CanvasClicks::click(c, at);
  }
  QCOMPARE(c->hatches.size(), 2);
  // Two symbols add the layer only once, so the second finds it and reuses it.
  QCOMPARE(c->layerNames(), layersBefore + QStringList{QStringLiteral("Simbolos")});
  QCOMPARE(c->currentLayer, QStringLiteral("0"));  // the symbols' layer does not become current
  QCOMPARE(describe(c->hatches.at(1)),
           describe(expectedSymbol(0, QPointF(100, 0), 4, 0, QColor(0xff, 0, 0))));
  // One undo takes away only the last symbol, and the first must remain exactly as it was placed.
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->hatches.size(), 1);
  QCOMPARE(describe(c->hatches.at(0)),
           describe(expectedSymbol(0, QPointF(0, 0), 4, 0, QColor(0xff, 0, 0))));
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->hatches.size(), 0);
}

void TestSymbolCommand::drawingClosedDuringDialog() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MainWindow* raw = w.get();
  // The drawing is deleted while the dialog is open, and then "Inserir" is pressed. The command
  // has to notice that the canvas is gone before it asks for a point.
  WindowTest::onNextDialog(kTitle, [raw](QDialog* d) {
    for (QMdiSubWindow* sub : WindowTest::drawings(*raw)) delete sub;
    QTest::mouseClick(button(d, QStringLiteral("Inserir")), Qt::LeftButton);
  });
  const int before = WindowTest::history(*w).size();
  w->activateInsertSymbol();
  QCOMPARE(w->canvas(), nullptr);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
}

void TestSymbolCommand::dialogLooks_data() {
  QTest::addColumn<bool>("dark");
  QTest::newRow("dark") << true;
  QTest::newRow("classic") << false;
}

void TestSymbolCommand::dialogLooks() {
  QFETCH(bool, dark);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Set directly, without switching the whole window, because only the dialog's own look is
  // compared.
  w->darkTheme = dark;
  QStringList seen;
  QImage whiteBlack, red;
  // Findings are collected here and compared after the command returns. QCOMPARE returns from the
  // function it stands in, so a failure inside this lambda would skip the closing click. Capturing
  // by reference works because the dialog runs within activateInsertSymbol.
  WindowTest::onNextDialog(kTitle, [&](QDialog* d) {
    seen << d->objectName()
         << QString::number(
                d->styleSheet() ==
                MrvdMsg::cardStyleSheet(dark) +
                    (dark ? "QToolButton{color:#e7edf3;}" : "QToolButton{color:#202225;}") +
                    "QToolButton{background:transparent;border:1px solid #3a4552;border-"
                    "radius:4px;} QToolButton:checked{border:2px solid "
                    "#3794ff;background:rgba(55,148,255,0.15);} "
                    "QToolButton:hover{border-color:#5b6671;}");
    const QMargins m = d->layout()->contentsMargins();
    seen << QStringLiteral("%1 %2 %3 %4 / %5")
                .arg(m.left())
                .arg(m.top())
                .arg(m.right())
                .arg(m.bottom())
                .arg(d->layout()->spacing());
    QStringList titles;
    for (QLabel* l : d->findChildren<QLabel*>(QStringLiteral("mrvdTitle"))) titles << l->text();
    seen << titles.join(QLatin1Char(','));
    for (int id = 0; id < 4; ++id) {
      auto* b = child<QToolButton>(d, QStringLiteral("symbolKind_%1").arg(id));
      // The 3 in the expected strings is Qt::ToolButtonTextUnderIcon, the label below the icon.
      seen << QStringLiteral("%1 %2 %3x%4 min %5x%6 %7")
                  .arg(b->text())
                  .arg(b->toolButtonStyle())
                  .arg(b->iconSize().width())
                  .arg(b->iconSize().height())
                  .arg(b->minimumWidth())
                  .arg(b->minimumHeight())
                  .arg(b->cursor().shape());
    }
    QStringList dirs;
    for (const char* n : {"NO", "N", "NE", "O", "L", "SO", "S", "SE"}) {
      auto* b = child<QToolButton>(d, QStringLiteral("symbolDir_") + QLatin1String(n));
      dirs << QStringLiteral("%1 %2x%3 %4")
                  .arg(b->toolTip())
                  .arg(b->width())
                  .arg(b->height())
                  .arg(b->iconSize().width());
    }
    seen << dirs.join(QLatin1Char(','));
    QStringList swatches;
    // findChildren follows the order of the children, so the joined string fixes the order of the
    // palette as well as its names. The 12 cut off is the length of "symbolColor_".
    for (QToolButton* b : d->findChildren<QToolButton*>())
      if (b->objectName().startsWith(QLatin1String("symbolColor_")))
        swatches << b->objectName().mid(12) + QLatin1Char('=') + b->toolTip();
    seen << swatches.join(QLatin1Char(','));
    auto* angle = child<QDoubleSpinBox>(d, QStringLiteral("symbolAngle"));
    // With wrapping on, a step up from 359.9 continues at 0, so the angle can be turned all the
    // way round.
    seen << QStringLiteral("%1-%2 %3 %4 wrap=%5 %6")
                .arg(angle->minimum())
                .arg(angle->maximum())
                .arg(angle->decimals())
                .arg(angle->suffix())
                .arg(angle->wrapping())
                .arg(angle->toolTip());
    auto* size = child<QDoubleSpinBox>(d, QStringLiteral("symbolSize"));
    seen << QStringLiteral("%1-%2 %3 '%4'")
                .arg(size->minimum())
                .arg(size->maximum())
                .arg(size->decimals())
                .arg(size->suffix());
    auto* preview = child<QLabel>(d, QStringLiteral("symbolPreview"));
    seen << QStringLiteral("%1x%2 %3")
                .arg(preview->width())
                .arg(preview->height())
                .arg(preview->styleSheet());
    QStringList buttons;
    // Each entry lists text, object name, role, whether the minimum width is at least 84, and
    // whether Enter triggers it. "Cancelar///1/0" therefore has no name and no role and is not the
    // default.
    for (QPushButton* b : d->findChildren<QPushButton*>())
      buttons << QStringLiteral("%1/%2/%3/%4/%5")
                     .arg(b->text(), b->objectName(), b->property("role").toString())
                     .arg(b->minimumWidth() >= 84)  // the card sheet's own minimum may be wider
                     .arg(b->isDefault());
    seen << buttons.join(QLatin1Char(','));
    // A 20 x 20 icon at a pixel ratio of 2 gives a 40 x 40 image. ARGB32 keeps the transparency,
    // which the corner checks need.
    auto picture = [](QToolButton* b) {
      return b->icon().pixmap(QSize(20, 20), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    whiteBlack = picture(child<QToolButton>(d, QStringLiteral("symbolColor_ffffff")));
    red = picture(child<QToolButton>(d, QStringLiteral("symbolColor_ff0000")));
    QTest::mouseClick(button(d, QStringLiteral("Cancelar")), Qt::LeftButton);
  });
  w->activateInsertSymbol();
  const QString shape = QString::number(int(Qt::PointingHandCursor));
  // The entries stand in the order in which the handler collected them, so a check added there
  // needs its string at the same place here.
  const QStringList expected{
      "insertSymbolDialog",
      "1",
      "16 14 16 12 / 12",
      "Símbolo,Direção,Cor",
      "Seta 3 36x36 min 84x64 " + shape,
      "Seta dupla 3 36x36 min 84x64 " + shape,
      "Triângulo 3 36x36 min 84x64 " + shape,
      "Círculo 3 36x36 min 84x64 " + shape,
      "NO (315°) 38x38 24,N (0°) 38x38 24,NE (45°) 38x38 24,O (270°) 38x38 24,L (90°) 38x38 24,SO "
      "(225°) 38x38 "
      "24,S (180°) 38x38 24,SE (135°) 38x38 24",
      "ffffff=Branco/"
      "Preto,ff0000=Vermelho,ff8c00=Laranja,ffff00=Amarelo,00c853=Verde,00e5ff=Ciano,1e90ff=Azul,"
      "ff00ff=Magenta,8b4513=Marrom,808080=Cinza",
      "0-359.9 1 ° wrap=1 Azimute: 0° = Norte, 90° = Leste, 180° = Sul, 270° = Oeste (qualquer "
      "ângulo)",
      "0.01-100000 2 ' m'",
      dark ? "130x130 background:#000000;border:1px solid #3a4552;border-radius:4px;"
           : "130x130 background:#ffffff;border:1px solid #c7c7c7;border-radius:4px;",
      "Cancelar///1/0,Indicar direção//symbolAimButton/1/0,Inserir/primaryButton//1/1"};
  QCOMPARE(seen, expected);
  // White/black: the two halves; the others a rounded square of the colour.
  QCOMPARE(whiteBlack.size(), QSize(40, 40));
  QCOMPARE(whiteBlack.pixel(8, 8), qRgb(255, 255, 255));
  // White fills the upper left and black the lower right, so one point well inside each half is
  // enough.
  QCOMPARE(whiteBlack.pixel(32, 32), qRgb(0, 0, 0));
  QCOMPARE(qAlpha(whiteBlack.pixel(0, 0)), 0);
  QCOMPARE(red.pixel(20, 20), qRgb(255, 0, 0));
  // At mid-height pixel 3 is filled and pixel 1 is not, which places the left edge between them
  // and keeps a narrow clear margin.
  QCOMPARE(red.pixel(3, 20), qRgb(255, 0, 0));
  QCOMPARE(qAlpha(red.pixel(1, 20)), 0);
  QCOMPARE(qAlpha(red.pixel(2, 2)), 0);  // the rounded corner
}

// A placed symbol is an ordinary hatch: a double click opens it in the hatch dialog.
void TestSymbolCommand::placedSymbolOpensAsHatch() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The circle is 40 m long and centred on the origin, so the double click at (0, 0) lands well
  // inside its fill.
  answer(nullptr, 3, QStringLiteral("808080"), QStringLiteral("N"), 40, QStringLiteral("Inserir"));
  w->activateInsertSymbol();
  CanvasClicks::click(c, QPointF(0, 0));
  QCOMPARE(c->hatches.size(), 1);
  QString opened;
  WindowTest::onNextDialog(QStringLiteral("Editar Hachura — Marvendo v1.0"), [&](QDialog* d) {
    opened = d->findChild<QToolButton*>(QStringLiteral("colorButton"))->text();
    QTest::mouseClick(button(d, QStringLiteral("Excluir")), Qt::LeftButton);
  });
  CanvasClicks::doubleClick(c, QPointF(0, 0));
  // The hatch dialog shows the colour as a hex code, although the symbol dialog calls the same
  // colour "Cinza".
  QCOMPARE(opened, QStringLiteral("Cor: #808080  ▾"));
  // Deleting works from the hatch dialog as well, which needs no special case for symbols.
  QCOMPARE(c->hatches.size(), 0);
}

QTEST_MAIN(TestSymbolCommand)
#include "tst_symbol_command.moc"
