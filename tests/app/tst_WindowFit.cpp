// Dialog fitting on offscreen screens of known size: where dialogs land, which are wrapped
// into a scroll area, which are left alone, and the deferred re-fit after resizes.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "app/WindowFit.h"
#include "tests/common/TimeScale.h"

namespace {

// A dialog of fixed content size without a layout: its size hint says nothing.
QDialog* plainDialog(QWidget* parent, QSize size) {
  auto* d = new QDialog(parent);
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->resize(size);
  return d;
}

// Content far taller than the 600-pixel screen, then the given last row.
QDialog* tallDialog(const QString& lastRow) {
  auto* d = new QDialog;
  auto* l = new QVBoxLayout(d);
  l->setContentsMargins(14, 12, 18, 9);
  auto* body = new QLabel(QStringLiteral("conteúdo"));
  body->setMinimumSize(300, 1200);
  l->addWidget(body);
  if (lastRow == QLatin1String("caixa")) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->setObjectName(QStringLiteral("ultima"));
    l->addWidget(box);
  } else {
    auto* row = new QHBoxLayout;
    if (lastRow == QLatin1String("rotulo")) row->addWidget(new QLabel(QStringLiteral("nota")));
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ultima"));
    row->addWidget(ok);
    row->addWidget(new QPushButton(QStringLiteral("Cancelar")));
    l->addLayout(row);
  }
  return d;
}

}  // namespace

class TestWindowFit : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    WindowFit::install();
    WindowFit::install();
    QCOMPARE(qApp->findChildren<WindowFit*>().size(), 1);
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 600));
  }
  void cleanup() {
    QList<QPointer<QWidget>> all;
    for (QWidget* w : QApplication::topLevelWidgets()) all << w;
    for (const QPointer<QWidget>& w : all) delete w.data();
  }

  void centring_data();
  void centring();
  void wrapping_data();
  void wrapping();
  void leftAlone_data();
  void leftAlone();
  void secondShowKeepsPlace();
  void resizeBurstRefitsOnce();
};

void TestWindowFit::centring_data() {
  QTest::addColumn<QRect>("mainWindow");  // empty: none shown
  QTest::addColumn<bool>("parented");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("expected");
  // Over the main window's frame: centre (399, 249), frame 216 × 140.
  QTest::newRow("sobre a janela") << QRect(100, 50, 600, 400) << true << QSize(200, 100)
                                  << QPoint(291, 179);
  // No parent: the first visible main window anchors it.
  QTest::newRow("primeira janela visível")
      << QRect(100, 50, 600, 400) << false << QSize(200, 100) << QPoint(291, 179);
  // Nothing visible: the available area, centre (511, 299).
  QTest::newRow("área disponível") << QRect() << false << QSize(200, 100) << QPoint(403, 229);
  // A main window on the second screen, to the right.
  QTest::newRow("segunda tela") << QRect(1100, 100, 800, 600) << true << QSize(300, 200)
                                << QPoint(1341, 279);
  // Near the edge: kept 8 pixels inside the available area.
  QTest::newRow("junto à borda") << QRect(0, 0, 300, 200) << true << QSize(400, 300)
                                 << QPoint(8, 8);
}

void TestWindowFit::centring() {
  QFETCH(QRect, mainWindow);
  QFETCH(bool, parented);
  QFETCH(QSize, size);
  QFETCH(QPoint, expected);
  QMainWindow* mw = nullptr;
  if (!mainWindow.isNull()) {
    mw = new QMainWindow;
    mw->setGeometry(mainWindow);
    mw->show();
    QVERIFY(QTest::qWaitForWindowExposed(mw));
    QCOMPARE(mw->frameGeometry(), mainWindow);
  }
  QDialog* d = plainDialog(parented ? mw : nullptr, size);
  d->show();
  QCOMPARE(d->pos(), expected);
  QCOMPARE(d->size(), size);
  QCOMPARE(d->property("mrvdCentered").toBool(), true);
}

void TestWindowFit::wrapping_data() {
  QTest::addColumn<QString>("lastRow");
  QTest::addColumn<bool>("rowKept");
  QTest::newRow("caixa de botões") << QStringLiteral("caixa") << true;
  QTest::newRow("fila de botões") << QStringLiteral("botoes") << true;
  QTest::newRow("fila com rótulo") << QStringLiteral("rotulo") << false;
}

void TestWindowFit::wrapping() {
  QFETCH(QString, lastRow);
  QFETCH(bool, rowKept);
  QDialog* d = tallDialog(lastRow);
  d->show();
  auto* scroll = d->findChild<QScrollArea*>(QStringLiteral("mrvdFitScroll"));
  QVERIFY(scroll);
  QVERIFY(scroll->widget());
  QCOMPARE(scroll->widget()->objectName(), QStringLiteral("mrvdFitInner"));
  QWidget* last = d->findChild<QWidget*>(QStringLiteral("ultima"));
  QVERIFY(last);
  QCOMPARE(d->property("mrvdFitWrapped").toBool(), true);
  QCOMPARE(scroll->widget()->isAncestorOf(last), !rowKept);
  QVERIFY2(d->height() <= 600 - 56, qPrintable(QString::number(d->height())));
  QVERIFY(QRect(0, 0, 1024, 600).contains(d->frameGeometry()));
  auto* outer = qobject_cast<QVBoxLayout*>(d->layout());
  QVERIFY(outer);
  QCOMPARE(outer->contentsMargins(), QMargins(0, 0, 0, rowKept ? 10 : 0));
  QCOMPARE(outer->count(), rowKept ? 2 : 1);
  if (rowKept) {
    QLayout* row = outer->itemAt(1)->layout();
    QVERIFY(row);
    QCOMPARE(row->contentsMargins(), QMargins(14, 0, 18, 0));
    // The kept row lies below the scroll area, inside the dialog.
    QCoreApplication::processEvents();
    const QRect kept(last->mapTo(d, QPoint(0, 0)), last->size());
    QVERIFY2(kept.top() >= scroll->geometry().bottom(),
             qPrintable(QStringLiteral("%1 %2 %3")
                            .arg(kept.top())
                            .arg(scroll->geometry().bottom())
                            .arg(d->height())));
    QVERIFY(d->rect().contains(kept));
  }
  // Shown again, it stays wrapped once.
  d->hide();
  d->show();
  QCOMPARE(d->findChildren<QScrollArea*>(QStringLiteral("mrvdFitScroll")).size(), 1);
}

void TestWindowFit::leftAlone_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("caixa de mensagem") << QStringLiteral("mensagem");
  QTest::newRow("entrada") << QStringLiteral("entrada");
  QTest::newRow("tamanho fixo") << QStringLiteral("fixo");
  QTest::newRow("sem ajuste pedido") << QStringLiteral("semAjuste");
}

void TestWindowFit::leftAlone() {
  QFETCH(QString, kind);
  QDialog* d = nullptr;
  if (kind == QLatin1String("mensagem"))
    d = new QMessageBox;
  else if (kind == QLatin1String("entrada"))
    d = new QInputDialog;
  else
    d = tallDialog(QStringLiteral("caixa"));
  if (kind == QLatin1String("mensagem") || kind == QLatin1String("entrada"))
    d->setMinimumSize(400, 1200);
  if (kind == QLatin1String("fixo")) d->setFixedSize(500, 1300);
  if (kind == QLatin1String("semAjuste")) d->setProperty("mrvdNoFit", true);
  d->show();
  QCOMPARE(d->findChild<QScrollArea*>(QStringLiteral("mrvdFitScroll")), nullptr);
  QCOMPARE(d->property("mrvdFitWrapped").toBool(), false);
  // Qt's own boxes size themselves; the others keep the height they asked for.
  if (kind == QLatin1String("fixo") || kind == QLatin1String("semAjuste"))
    QVERIFY2(d->height() >= 1200, qPrintable(QString::number(d->height())));
  else
    QCOMPARE(d->minimumHeight() > 600 - 56 || d->minimumHeight() < 400, true);
}

void TestWindowFit::secondShowKeepsPlace() {
  QDialog* d = plainDialog(nullptr, QSize(200, 100));
  d->show();
  QCOMPARE(d->pos(), QPoint(403, 229));
  d->hide();
  d->move(50, 60);
  d->show();
  QCOMPARE(d->pos(), QPoint(50, 60));
  d->hide();
  d->move(950, 60);  // sticks out to the right: brought back, right edge - 200 - 24
  d->show();
  QCOMPARE(d->pos(), QPoint(1023 - 200 - 24, 60));

  auto* files = new QFileDialog;
  files->setOption(QFileDialog::DontUseNativeDialog);
  files->show();
  QCOMPARE(files->property("mrvdCentered").toBool(), false);
}

void TestWindowFit::resizeBurstRefitsOnce() {
  QDialog* d = plainDialog(nullptr, QSize(200, 100));
  d->setMinimumSize(100, 80);
  d->show();
  int fits = 0;
  // Each resize outside the screen would queue a fit; only the first of the burst does.
  for (int i = 0; i < 5; ++i) {
    d->resize(1500 + i, 900 + i);
    if (d->property("mrvdFitPending").toBool()) ++fits;
  }
  QCOMPARE(d->property("mrvdFitPending").toBool(), true);
  QCOMPARE(d->size(), QSize(1504, 904));
  QTRY_COMPARE_WITH_TIMEOUT(d->property("mrvdFitPending").toBool(), false,
                            TimeScale::timeout(5000));
  QCOMPARE(d->size(), QSize(1024 - 32, 600 - 56));
  QCOMPARE(d->pos(), QPoint(8, 8));
  QCOMPARE(fits, 5);  // the flag stayed set through the burst: one queued fit
}

int main(int argc, char** argv) {
  // Two offscreen screens side by side: 1024 × 600 (primary) and 1280 × 800.
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("telas.json"));
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": false, "screens": [
    {"name": "A", "x": 0, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "B", "x": 1024, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  f.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  QApplication app(argc, argv);
  TestWindowFit t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_WindowFit.moc"
