// The main window's frame: the bar layout (kept only while visible, restored, reset),
// the bars menu, the question button's text, the state-base progress line and the
// drawing access of modules.
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "base/SettingsFile.h"
#include "mainwindow/modules/DesenhoHost.h"
#include "sigef/SigefStateBaseInterno.h"
#include "tests/common/SettingsIlegiveis.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
using WindowTest::settings;
// The window's saved bar state lives under this key; the layout tests read it, write it or expect
// it to be absent.
const QString kLayoutKey = QStringLiteral("Janela/barrasFlutuantes");
}  // namespace

// The tests build their own windows but share one settings store, so what one window saves the
// next could restore. The bar tests compare stored bytes with saveState(1), where 1 is the state
// version: another number there would give other bytes and a state that does not restore.
class TstFrame : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before each test function, so no test starts from a bar layout that an
  // earlier window stored.
  void init() { settings().remove(kLayoutKey); }
  void construction();
  void layoutStoredOnlyWhileVisible();
  void fixedBarShownAfterRestore();
  void resetPutsLaterBarOnTop();
  void barsMenu();
  void questionButtonText();
  void stateBaseProgress();
  void drawingAccess();
  void unreadSettingsKeptAndToldOnce();
};

void TstFrame::construction() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QCOMPARE(w->windowTitle(), QStringLiteral("Marvendo v1.0"));
  QCOMPARE(w->minimumSize(), QSize(1100, 700));
  QVERIFY(w->acceptDrops());
  QVERIFY(w->networkManager && w->networkManager->parent() == w.get());
  // The whole text is compared: a notice added to the start-up history would fail here.
  QCOMPARE(w->commandHistory->toPlainText(), QStringLiteral("Marvendo 1.0 — Sistema CAD\nPronto"));
  QCOMPARE(w->commandLine->placeholderText(), QStringLiteral("Digite um comando"));
  QCOMPARE(w->documentArea->objectName(), QStringLiteral("documentArea"));
}

void TstFrame::layoutStoredOnlyWhileVisible() {
  // Must be set before the constructor runs. The first window then stays hidden, and asking it to
  // save must write nothing; as init() cleared the key, its absence proves that.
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

// A bar that can be neither moved nor floated must be visible after a restore, even when the
// stored state has it hidden.
void TstFrame::fixedBarShownAfterRestore() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  auto* fixed = new QToolBar(QStringLiteral("Fixa"), w.get());
  // saveState tells bars apart by object name, so a bar without one could not be found again in
  // the stored state.
  fixed->setObjectName(QStringLiteral("fixedBar"));
  fixed->setMovable(false);
  fixed->setFloatable(false);
  w->addToolBar(fixed);
  // Hidden before the state is taken, so that the stored layout really says "hidden" and the
  // restore has something to overrule.
  fixed->hide();
  settings().setValue(kLayoutKey, w->saveState(1));
  w->restoreBarsLayout();
  QVERIFY(fixed->isVisible());
}

// Covers a bar added after the window was built, on the left and hidden: the reset moves it to the
// top, shows it and stores the resulting layout at once.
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
  // createPopupMenu hands the menu to its caller, hence the unique_ptr.
  std::unique_ptr<QMenu> menu(w->createPopupMenu());
  QStringList texts;
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
  // Order counts. The added bar follows the built-in ones, and its "&" is doubled since a single
  // one in a menu text marks a shortcut letter and would not be displayed.
  QCOMPARE(texts,
           (QStringList{"Menus flutuantes", "Imagem de fundo", "Formatar", "Ferramentas", "Inserir",
                        "Importar/Exportar", "Georreferenciamento", "Importar && Exportar", "|",
                        "Painel Camadas", "|", "Restaurar posição padrão"}));
  // The first entry is a heading, not a choice.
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
  // 1299 is the widest window that must take the short text. Widening it again afterwards shows
  // that the change works both ways.
  w->resize(1299, 800);
  QTRY_COMPARE(button->text(), QStringLiteral("?  Pergunte (F1)"));
  // The minimum width has to follow the current text; one left over from the other text would clip
  // the button or waste room.
  QCOMPARE(button->minimumWidth(), button->sizeHint().width());
  w->resize(1920, 800);
  QTRY_COMPARE(button->text(), QStringLiteral("?  Pergunte ao Marvendo…  (F1)"));
  QCOMPARE(button->minimumWidth(), button->sizeHint().width());
}

// Feeds progress reports straight to the listener, with no download, and reads the status bar
// after each one. The third and fourth values are the parcels so far and the announced total.
void TstFrame::stateBaseProgress() {
  using SigefStateBase::interno::report;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  int before = int(WindowTest::history(*w).size());
  report({QStringLiteral("SP"), false, 12345, 67890, false, true, QString()});
  QCOMPARE(w->statusBar()->currentMessage(),
           QStringLiteral("Base do SIGEF de SP: 12.345 de 67.890 parcelas"));
  // Running progress stays out of the history. The starting size is kept through the test, so the
  // later check for a single line covers the reports in between as well.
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
  // Equal to the announced total still takes the usual form; the other wording starts above it, as
  // with 25,500 against 25,000.
  report({QStringLiteral("GO"), false, 25000, 25000, false, true, QString()});
  QCOMPARE(w->statusBar()->currentMessage(),
           QStringLiteral("Base do SIGEF de GO: 25.000 de 25.000 parcelas"));
  // A finished report that has a message puts it in the status bar and in the history.
  report({QStringLiteral("SP"), false, 67890, 67890, true, true,
          QStringLiteral("Base de SP baixada.")});
  QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Base de SP baixada."));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{"Base de SP baixada."});
  // Finished without a message: the status bar is emptied, so no old progress stays on show.
  report({QStringLiteral("SP"), false, 0, 0, true, false, QString()});
  QCOMPARE(w->statusBar()->currentMessage(), QString());
  // After the window has gone the listener does nothing.
  w.reset();
  report({QStringLiteral("SP"), false, 1, 2, false, true, QStringLiteral("tarde")});
}

// Access goes by the active drawing: null with none open, and a host bound to the canvas and the
// window once there is one.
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
  // A second request gives the same host, not a new one for each call.
  QCOMPARE(w->desenhoForTesting(), host);
}

// A home whose shared settings hold lines no key is read from, read before the window as the
// start reads the theme: the window's history tells them once, and quitting writes each of
// those sections again byte for byte beside the window's own keys.
void TstFrame::unreadSettingsKeptAndToldOnce() {
  const QString path = settings().fileName();
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  {
    // Written as raw bytes, since a settings object could not produce the unreadable lines that
    // the test needs.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(SettingsIlegiveis::arquivo()) == SettingsIlegiveis::arquivo().size());
  }
  {
    // Gone before the window exists, as this block closes. The value read shows that unreadable
    // lines do not keep a good key from being found.
    const SettingsFile::Settings atStart;
    QCOMPARE(atStart.value(QStringLiteral("Recentes/pasta")).toString(),
             QStringLiteral("/home/eng"));
  }
  const QString notice =
      QStringLiteral(
          "Configurações: %1 linha(s) ilegível(is) em %2 deixada(s) de lado; ficam "
          "no arquivo como estavam.")
          .arg(SettingsIlegiveis::kIlegiveis)
          .arg(path);
  {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    QTRY_VERIFY(w->commandHistory->toPlainText().contains(notice));
    // Gives a second copy of the notice the chance to arrive before the count, which must be
    // exactly 1.
    QCoreApplication::processEvents();
    QCOMPARE(w->commandHistory->toPlainText().count(notice), 1);
    // Closed and destroyed before the file is read again, so that what the window writes on its
    // way out is in it.
    QVERIFY(w->close());
  }
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray now = f.readAll();
  // The window's own keys went in ([Camadas], …).
  QVERIFY2(now.size() > SettingsIlegiveis::arquivo().size(), now.constData());
  // The first line of each section, line break included, is what secao looks it up by in the new
  // file; the text found must equal the original bytes.
  for (const QByteArray& section :
       {SettingsIlegiveis::kGeneral, SettingsIlegiveis::kExtra, SettingsIlegiveis::kRecentes})
    QCOMPARE(SettingsIlegiveis::secao(now, section.left(section.indexOf('\n') + 1)), section);
}

QTEST_MAIN(TstFrame)
#include "tst_frame.moc"
