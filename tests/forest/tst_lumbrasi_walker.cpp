// Lumbrasi as it starts (its locale, Qt's Portuguese texts, the theme of the shared setting)
// on a system set to the C locale, on screens of 1366 × 768 and 1360 × 860, in both themes:
// the window on each step of the wizard and each tab of it, with an empty project and with
// one of stands, plots, trees and felled trees, and every window its menu entries show, each
// checked (texts whole, table cells included, no widgets over each other, 4.5:1 contrast,
// none of Qt's English texts, spin boxes in the Brazilian number form) and closed.
#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>

#include "forest/Inicio.h"
#include "forest/JanelaDuduridez.h"
#include "tests/common/ProjetoFloresta.h"
#include "tests/common/WalkWindows.h"
#include "tests/forest/EsperaJanela.h"

namespace {
// Entries that end the program: not run.
const QStringList kNotRun{"Sair"};
}  // namespace

class TstLumbrasiWalker : public QObject {
  Q_OBJECT

  // The window as it shows, then each other tab of the tab pages in view, one by one.
  static void walkTabs(QWidget* w, const QString& step, WalkWindows::Result* result) {
    result->walked << step;
    result->findings << DialogWalk::check(w, step);
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
      if (!tabs->isVisibleTo(w)) continue;
      const int was = tabs->currentIndex();
      for (int t = 0; t < tabs->count(); ++t) {
        if (t == was || !tabs->isTabVisible(t) || !tabs->isTabEnabled(t)) continue;
        tabs->setCurrentIndex(t);
        QTest::qWait(TimeScale::ms(100));
        const QString name = QStringLiteral("%1 → aba %2").arg(step, tabs->tabText(t));
        result->walked << name;
        result->findings << DialogWalk::check(w, name);
      }
      tabs->setCurrentIndex(was);
    }
  }

 private slots:
  void walk_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("screen");  // 0: 1366 × 768, 1: 1360 × 860
    QTest::newRow("escuro 1366x768") << true << 0;
    QTest::newRow("classico 1366x768") << false << 0;
    QTest::newRow("escuro 1360x860") << true << 1;
    QTest::newRow("classico 1360x860") << false << 1;
  }
  void walk() {
    QFETCH(bool, dark);
    QFETCH(int, screen);
    QVERIFY(QGuiApplication::screens().size() > screen);
    QScreen* tela = QGuiApplication::screens().at(screen);
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
              QStringLiteral("Marvendo"))
        .setValue(QStringLiteral("Aparencia/tema"), dark ? "dark" : "classic");
    QCOMPARE(Inicio::prepararAplicacao(), dark);
    auto w = std::make_unique<JanelaDuduridez>();
    w->setScreen(tela);
    w->move(tela->geometry().topLeft());
    w->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), TimeScale::timeout(5000)));
    QTRY_COMPARE_WITH_TIMEOUT(w->frameGeometry(), tela->geometry(), TimeScale::timeout(5000));
    const QSet<QWidget*> keep{w.get()};
    WalkWindows::Result result;
    // Each step with an empty project, then with stands, plots, trees and felled trees (its
    // tables filled, results and assortment worked out), on every tab of the step.
    ProjetoFloresta::Tamanho tamanho;
    tamanho.talhoes = 3;
    tamanho.parcelas = 9;
    tamanho.materiais = 1;
    tamanho.cubadasPorMaterial = 6;
    for (const bool cheio : {false, true}) {
      if (cheio) {
        w->projeto = ProjetoFloresta::gerar(tamanho);
        w->projeto.dados.produtos[2].preco = 50;
        w->recarregarTudo();
      }
      for (int i = 0; i < w->passos->count(); ++i) {
        w->passos->setCurrentRow(i);
        ESPERAR_JANELA(*w);
        QTest::qWait(TimeScale::ms(150));
        const QString step = QStringLiteral("passo %1 (%2)%3")
                                 .arg(i + 1)
                                 .arg(w->passos->item(i)->text(),
                                      cheio ? QStringLiteral(", projeto com dados") : QString());
        walkTabs(w.get(), step, &result);
      }
    }
    for (QAction* menu : w->menuBar()->actions()) {
      if (!menu->menu()) continue;
      for (QAction* a : menu->menu()->actions()) {
        const QString name = a->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
        if (a->isSeparator() || a->menu() || kNotRun.contains(name)) continue;
        WalkWindows::run(
            menu->text() + QStringLiteral(" / ") + name, [a] { a->trigger(); }, keep, &result);
      }
    }
    qInfo("%lld janelas e passos percorridos (tema %s, tela %d × %d); %lld achados",
          qlonglong(result.walked.size()), dark ? "escuro" : "clássico", tela->size().width(),
          tela->size().height(), qlonglong(result.findings.size()));
    for (const QString& t : result.walked) qInfo("  %s", qPrintable(t));
    for (const QString& f : result.findings) qWarning("%s", qPrintable(f));
    QVERIFY(result.walked.size() > 10);
    QCOMPARE(result.findings, QStringList());
  }
};

int main(int argc, char** argv) {
  WalkWindows::screenConfig(argv[0]);
  WalkWindows::systemLocaleC();
  QApplication app(argc, argv);
  TstLumbrasiWalker t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_lumbrasi_walker.moc"
