// Frameless dialogs: structure, edge cursors and presses, dragging the bar, maximising.
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QSizeGrip>
#include <QToolButton>
#include <QtTest>

#include "base/JanelaTitulo.h"
#include "tests/common/TimeScale.h"

namespace {
// Sees what the frame's own filter lets through (installed first, so it runs after it).
class Spy : public QObject {
 public:
  // Counts only presses that got past the frame: a filter that returns true stops Qt from running
  // the filters installed before it.
  int presses = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) ++presses;
    return false;
  }
};

// Shows a dialog dressed by the title bar, at a known size. Bar and body are plain pointers filled
// by instalar and are not deleted here. The spy is destroyed before the dialog, and Qt drops a
// destroyed filter by itself.
struct Frame {
  QDialog dialog;
  Spy spy;
  JanelaTitulo* bar = nullptr;
  QWidget* body = nullptr;
  explicit Frame(QSize size, bool dark = true, const QString& sheet = QString()) {
    dialog.installEventFilter(&spy);
    // Sheet and title go in before instalar, so the tests can check that the sheet is kept and
    // that the label starts with the existing title.
    dialog.setStyleSheet(sheet);
    dialog.setWindowTitle(QStringLiteral("Tabela SIGEF"));
    bar = JanelaTitulo::instalar(&dialog, dark, &body);
    dialog.resize(size);
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  }
};
}  // namespace

// QtTest runs the private slots, feeding each _data table to the slot of the same name. Window
// tests build their own Frame, so no cursor, position or maximised state carries over between
// rows.
class TestJanelaTitulo : public QObject {
  Q_OBJECT
 private slots:
  void structure();
  void edgeCursor_data();
  void edgeCursor();
  void edgePress_data();
  void edgePress();
  void dragAndMaximise();
  void splitIcon();
};

void TestJanelaTitulo::structure() {
  Frame f(QSize(400, 300), false, QStringLiteral("QLabel{color:red;}"));
  QVERIFY(f.dialog.windowFlags() & Qt::FramelessWindowHint);
  // Hover events depend on this attribute; the cursor changes checked in edgeCursor come from
  // them.
  QVERIFY(f.dialog.testAttribute(Qt::WA_Hover));
  QCOMPARE(f.bar->objectName(), QStringLiteral("janelaTitulo"));
  QCOMPARE(f.bar->height(), 32);
  QCOMPARE(f.body->objectName(), QStringLiteral("janelaCorpo"));
  auto* scroll = f.dialog.findChild<QScrollArea*>(QStringLiteral("janelaRolagem"));
  QVERIFY(scroll && scroll->widget() == f.body && scroll->widgetResizable());
  QVERIFY(f.dialog.findChild<QSizeGrip*>());
  // Compares the whole sheet: the caller's rules stay first and the border rule follows, here in
  // the colour of the light theme.
  QCOMPARE(f.dialog.styleSheet(),
           QStringLiteral("QLabel{color:red;}QDialog{border:1px solid #8a8a8a;}"));

  auto* title = f.dialog.findChild<QLabel*>(QStringLiteral("janelaTituloTexto"));
  QCOMPARE(title->text(), QStringLiteral("Tabela SIGEF"));
  // A change after installation must reach the label too, with the tags kept as typed.
  f.dialog.setWindowTitle(QStringLiteral("Outra <b>tabela</b>"));
  QCOMPARE(title->text(), QStringLiteral("Outra <b>tabela</b>"));

  QToolButton* split =
      f.bar->adicionarBotao(JanelaTitulo::iconeDividir(false, Qt::white),
                            QStringLiteral("Dividir tela"), QStringLiteral("sigefDividirTela"));
  QCOMPARE(split->iconSize(), QSize(18, 18));
  auto* close = f.dialog.findChild<QToolButton*>(QStringLiteral("janelaFechar"));
  QCOMPARE(close->toolTip(), QStringLiteral("Fechar"));
  // The button joins a window already on screen, so its width settles only when the layout has
  // run.
  QTRY_COMPARE_WITH_TIMEOUT(split->width(), 46, TimeScale::timeout(10000));
  QVERIFY(split->x() < close->x());
  // Visibility is read right after the click with no wait, so the dialog has to close within it.
  QTest::mouseClick(close, Qt::LeftButton);
  QVERIFY(!f.dialog.isVisible());
}

void TestJanelaTitulo::edgeCursor_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<int>("cursor");  // -1: unset
  const QSize s(300, 200);
  // These four rows pin the band to 6 px on both sides: x = 6 is in and 7 is out, while at width
  // 300 x = 294 is in and 293 is out.
  QTest::newRow("6 px da esquerda") << s << QPoint(6, 100) << int(Qt::SizeHorCursor);
  QTest::newRow("7 px da esquerda") << s << QPoint(7, 100) << -1;
  QTest::newRow("borda direita") << s << QPoint(294, 100) << int(Qt::SizeHorCursor);
  QTest::newRow("antes da direita") << s << QPoint(293, 100) << -1;
  QTest::newRow("topo na barra") << s << QPoint(150, 3) << int(Qt::SizeVerCursor);
  QTest::newRow("base") << s << QPoint(150, 195) << int(Qt::SizeVerCursor);
  QTest::newRow("canto superior esquerdo") << s << QPoint(3, 3) << int(Qt::SizeFDiagCursor);
  QTest::newRow("canto inferior direito") << s << QPoint(296, 196) << int(Qt::SizeFDiagCursor);
  QTest::newRow("canto superior direito") << s << QPoint(296, 3) << int(Qt::SizeBDiagCursor);
  QTest::newRow("canto inferior esquerdo") << s << QPoint(3, 196) << int(Qt::SizeBDiagCursor);
  QTest::newRow("meio") << s << QPoint(150, 100) << -1;
  // Windows so small that opposite bands overlap.
  QTest::newRow("estreita: esquerda e direita")
      << QSize(10, 200) << QPoint(5, 100) << int(Qt::SizeHorCursor);
  // With a height of 10, y = 5 lies within 6 px of top and bottom alike, and the cursor stays
  // vertical.
  QTest::newRow("baixa: topo e base") << QSize(300, 10) << QPoint(150, 5) << int(Qt::SizeVerCursor);
  // Near the left side as well, the overlapping top and bottom bands make no corner: the side
  // wins, with no diagonal cursor.
  QTest::newRow("baixa: topo e base no lado")
      << QSize(300, 10) << QPoint(3, 5) << int(Qt::SizeHorCursor);
}

void TestJanelaTitulo::edgeCursor() {
  QFETCH(QSize, size);
  QFETCH(QPoint, at);
  QFETCH(int, cursor);
  Frame f(QSize(300, 200));
  // The layout would otherwise hold the window at its own minimum size, and the 10 px rows could
  // not be reached.
  f.dialog.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  f.dialog.setMinimumSize(1, 1);
  f.dialog.resize(size);
  // The resize may take effect later, and the right and bottom bands depend on the final size.
  QTRY_COMPARE_WITH_TIMEOUT(f.dialog.size(), size, TimeScale::timeout(10000));
  // Start from another cursor so that each row shows a change.
  const QPoint from = cursor == Qt::SizeFDiagCursor ? QPoint(size.width() - 3, 3) : QPoint(2, 2);
  // For the row at (3, 3) the start is (297, 3), which gives the other diagonal; rows with another
  // cursor start at (2, 2).
  QTest::mouseMove(&f.dialog, from);
  // Proves that hovering set a cursor, so a row expecting none cannot pass just because nothing
  // ever happened.
  QVERIFY(f.dialog.cursor().shape() != Qt::ArrowCursor);
  // Over the children: the hover event reaches the dialog's filter.
  QTest::mouseMove(&f.dialog, at);
  // An unset window cursor reads back as the arrow.
  if (cursor < 0)
    QCOMPARE(f.dialog.cursor().shape(), Qt::ArrowCursor);
  else
    QCOMPARE(int(f.dialog.cursor().shape()), cursor);
}

void TestJanelaTitulo::edgePress_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<int>("button");
  QTest::addColumn<bool>("consumed");
  QTest::newRow("esquerdo no canto superior direito")
      << QPoint(296, 3) << int(Qt::LeftButton) << true;
  QTest::newRow("esquerdo na base") << QPoint(150, 197) << int(Qt::LeftButton) << true;
  QTest::newRow("direito na borda") << QPoint(2, 100) << int(Qt::RightButton) << false;
  QTest::newRow("esquerdo no meio") << QPoint(150, 100) << int(Qt::LeftButton) << false;
}

void TestJanelaTitulo::edgePress() {
  QFETCH(QPoint, at);
  QFETCH(int, button);
  QFETCH(bool, consumed);
  Frame f(QSize(300, 200));
  // Sent straight to the dialog, so the child widget under the point plays no part. Local and
  // global positions describe the same spot.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), f.dialog.mapToGlobal(QPointF(at)),
                    Qt::MouseButton(button), Qt::MouseButton(button), Qt::NoModifier);
  QApplication::sendEvent(&f.dialog, &press);
  QCOMPARE(f.spy.presses, consumed ? 0 : 1);
}

void TestJanelaTitulo::dragAndMaximise() {
  Frame f(QSize(300, 200));
  const QPoint start = f.dialog.pos();
  // Positions are local to the bar, which travels with the window: after the move the
  // pointer is back over the press point.
  QTest::mousePress(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(80, 12));
  // The pointer goes from (80, 12) to (130, 52), hence the expected shift of (50, 40). At y = 12
  // the press is below the 6 px resize band, so it drags.
  QTest::mouseMove(f.bar, QPoint(130, 52));
  QTest::mouseRelease(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(80, 12));
  QTRY_COMPARE_WITH_TIMEOUT(f.dialog.pos(), start + QPoint(50, 40), TimeScale::timeout(10000));
  // After the release, moving does not drag.
  QTest::mouseMove(f.bar, QPoint(20, 12));
  // A drag still active would have shifted the window by 20 - 80 = -60 px in x.
  QCOMPARE(f.dialog.pos(), start + QPoint(50, 40));

  QTest::mouseDClick(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 12));
  QTRY_VERIFY_WITH_TIMEOUT(f.dialog.isMaximized(), TimeScale::timeout(10000));
  QTest::mouseDClick(f.bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 12));
  QTRY_VERIFY_WITH_TIMEOUT(!f.dialog.isMaximized(), TimeScale::timeout(10000));
}

void TestJanelaTitulo::splitIcon() {
  const QColor c(QStringLiteral("#e7edf3"));
  // At 32 by 32 the pixel positions below fall on known parts of the drawing.
  const QImage on = JanelaTitulo::iconeDividir(true, c).pixmap(32, 32).toImage();
  const QImage off = JanelaTitulo::iconeDividir(false, c).pixmap(32, 32).toImage();
  QCOMPARE(on.size(), QSize(32, 32));
  QCOMPARE(on.pixelColor(0, 0).alpha(), 0);
  // The rgb() values leave out alpha, so this compares the colour alone.
  QCOMPARE(on.pixelColor(10, 10).rgb(), c.rgb());  // title band filled
  QCOMPARE(off.pixelColor(10, 10).alpha(), 0);     // only the outline there
  QCOMPARE(off.pixelColor(16, 16).alpha(), 255);   // the split line
  QCOMPARE(off.pixelColor(22, 16).alpha(), 170);   // right half at alpha 170
  QCOMPARE(on.pixelColor(22, 16).alpha(), 0);
}

QTEST_MAIN(TestJanelaTitulo)
#include "tst_janelatitulo.moc"
