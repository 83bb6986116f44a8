// The main window's frame: the bar layout (kept only while visible, restored, reset),
// the bars menu, the question button's text, the state-base progress line and the
// drawing access of modules.
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "mainwindow/modules/DesenhoHost.h"
#include "sigef/SigefStateBaseInterno.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
using WindowTest::settings;
const QString kLayoutKey = QStringLiteral("Janela/barrasFlutuantes");
}  // namespace

class TstFrame : public QObject {
  Q_OBJECT
 private slots:
  void init() { settings().remove(kLayoutKey); }
  void construction();
  void layoutStoredOnlyWhileVisible();
  void fixedBarShownAfterRestore();
  void resetPutsLaterBarOnTop();
  void barsMenu();
  void questionButtonText();
  void stateBaseProgress();
  void drawingAccess();
};

void TstFrame::construction() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QCOMPARE(w->windowTitle(), QStringLiteral("Marvendo v1.0"));
  QCOMPARE(w->minimumSize(), QSize(1100, 700));
  QVERIFY(w->acceptDrops());
  QVERIFY(w->networkManager && w->networkManager->parent() == w.get());
  QCOMPARE(w->commandHistory->toPlainText(), QStringLiteral("Marvendo 1.0 — Sistema CAD\nPronto"));
  QCOMPARE(w->commandLine->placeholderText(), QStringLiteral("Digite um comando"));
  QCOMPARE(w->documentArea->objectName(), QStringLiteral("documentArea"));
}

void TstFrame::layoutStoredOnlyWhileVisible() {
  MainWindow::deferInitialShow = true;
  {
    MainWindow hidden;
    hidden.saveBarsLayout();
    QVERIFY(!settings().contains(kLayoutKey));
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->saveBarsLayout();
  QCOMPARE(settings().value(kLayoutKey).toByteArray(), w->saveState(1));
}

void TstFrame::fixedBarShownAfterRestore() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  auto* fixed = new QToolBar(QStringLiteral("Fixa"), w.get());
  fixed->setObjectName(QStringLiteral("fixedBar"));
  fixed->setMovable(false);
  fixed->setFloatable(false);
  w->addToolBar(fixed);
  fixed->hide();
  settings().setValue(kLayoutKey, w->saveState(1));
  w->restoreBarsLayout();
  QVERIFY(fixed->isVisible());
}

void TstFrame::resetPutsLaterBarOnTop() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  auto* later = new QToolBar(QStringLiteral("Módulo"), w.get());
  later->setObjectName(QStringLiteral("moduloBar"));
  w->addToolBar(Qt::LeftToolBarArea, later);
  later->hide();
  QCOMPARE(w->toolBarArea(later), Qt::LeftToolBarArea);
  w->resetBarsLayout();
  QCOMPARE(w->toolBarArea(later), Qt::TopToolBarArea);
  QVERIFY(later->isVisible());
  QCOMPARE(settings().value(kLayoutKey).toByteArray(), w->saveState(1));
}

void TstFrame::barsMenu() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  auto* bar = new QToolBar(QStringLiteral("Importar & Exportar"), w.get());
  bar->setObjectName(QStringLiteral("moduloBar"));
  w->addToolBar(bar);
  std::unique_ptr<QMenu> menu(w->createPopupMenu());
  QStringList texts;
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
  QCOMPARE(texts,
           (QStringList{"Menus flutuantes", "Imagem de fundo", "Formatar", "Ferramentas", "Inserir",
                        "Importar/Exportar", "Georreferenciamento", "Importar && Exportar", "|",
                        "Painel Camadas", "|", "Restaurar posição padrão"}));
  QVERIFY(!menu->actions().first()->isEnabled());
}

// The long text on a wide window; the short one below 1300 pixels and wherever the long one
// would leave the cursor's position no room (1366 pixels: tst_statusbar).
void TstFrame::questionButtonText() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QToolButton* button = w->pergunteBarra;
  QVERIFY(button);
  w->setMinimumSize(0, 0);
  w->resize(1920, 800);
  QTRY_COMPARE(button->text(), QStringLiteral("?  Pergunte ao Marvendo…  (F1)"));
  w->resize(1299, 800);
  QTRY_COMPARE(button->text(), QStringLiteral("?  Pergunte (F1)"));
  QCOMPARE(button->minimumWidth(), button->sizeHint().width());
  w->resize(1920, 800);
  QTRY_COMPARE(button->text(), QStringLiteral("?  Pergunte ao Marvendo…  (F1)"));
  QCOMPARE(button->minimumWidth(), button->sizeHint().width());
}

void TstFrame::stateBaseProgress() {
  using SigefStateBase::interno::report;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  int before = int(WindowTest::history(*w).size());
  report({QStringLiteral("SP"), false, 12345, 67890, false, true, QString()});
  QCOMPARE(w->statusBar()->currentMessage(),
           QStringLiteral("Base do SIGEF de SP: 12.345 de 67.890 parcelas"));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  // Total unknown (-1) or none, not finished, no message: nothing changes.
  report({QStringLiteral("SP"), true, 1, -1, false, true, QString()});
  report({QStringLiteral("SP"), false, 0, 0, false, true, QString()});
  QCOMPARE(w->statusBar()->currentMessage(),
           QStringLiteral("Base do SIGEF de SP: 12.345 de 67.890 parcelas"));
  // More than announced: the count, and the announced figure apart.
  report({QStringLiteral("GO"), false, 25500, 25000, false, true, QString()});
  QCOMPARE(w->statusBar()->currentMessage(),
           QStringLiteral("Base do SIGEF de GO: 25.500 parcelas (o INCRA anunciou 25.000)"));
  report({QStringLiteral("GO"), false, 25000, 25000, false, true, QString()});
  QCOMPARE(w->statusBar()->currentMessage(),
           QStringLiteral("Base do SIGEF de GO: 25.000 de 25.000 parcelas"));
  report({QStringLiteral("SP"), false, 67890, 67890, true, true,
          QStringLiteral("Base de SP baixada.")});
  QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Base de SP baixada."));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{"Base de SP baixada."});
  report({QStringLiteral("SP"), false, 0, 0, true, false, QString()});
  QCOMPARE(w->statusBar()->currentMessage(), QString());
  // After the window has gone the listener does nothing.
  w.reset();
  report({QStringLiteral("SP"), false, 1, 2, false, true, QStringLiteral("tarde")});
}

void TstFrame::drawingAccess() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  WindowTest::drawings(*w).first()->close();
  QTRY_VERIFY(!w->canvas());
  QCOMPARE(w->desenhoForTesting(), nullptr);
  w->newDrawing();
  DesenhoHost* host = w->desenhoForTesting();
  QVERIFY(host);
  QCOMPARE(host->canvas(), w->canvas());
  QCOMPARE(host->window(), w.get());
  QCOMPARE(w->desenhoForTesting(), host);
}

QTEST_MAIN(TstFrame)
#include "tst_frame.moc"
