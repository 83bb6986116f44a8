// Every command of the command table run in the program as it starts (Qt's Portuguese texts,
// its style, font and dialog fitting) on a system set to the C locale and a screen of
// 1366 × 768, in both themes, over a drawing with a closed perimeter of four survey points:
// each window a command shows is checked (texts whole, table cells included, no widgets over
// each other, 4.5:1 contrast, none of Qt's English texts, spin boxes in the Brazilian number
// form) and closed. Commands that pick in the drawing get a click on the perimeter.
#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyleFactory>
#include <QtTest>

#include "app/WindowFit.h"
#include "base/AppTheme.h"
#include "base/MdiTitleBarStyle.h"
#include "base/QtPortugues.h"
#include "canvas/CadCanvas.h"
#include "canvas/ConfrontanteKinds.h"
#include "canvas/ToolMode.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuTable.h"
#include "mainwindow/documents/AnuenciasDialog.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "tests/common/WalkWindows.h"

namespace {

// Rows that leave the window or the program: they are not run.
const QStringList kNotRun{"Sair"};

// Colours a dialog's own design gives to accents and marks, not hints: they stay as they are.
const QStringList kOwnColours{
    "QLabel#commandPrompt \">\": #0e639c",  // the command prompt of the classic look
    "QLabel#ptTarget \"⊕\": #c62828",       // the point dialog's target mark
    "QLabel#convNumero",                    // the image conversion's step numbers
    "QLabel#ckGrupo",                       // the checklist's group headings
    ": #1683c5 sobre",                      // the point control's section titles
};

bool ownColour(const QString& finding) {
  for (const QString& k : kOwnColours)
    if (finding.contains(k)) return true;
  return false;
}

QString rowName(const MenuTable::Row& row) {
  if (row.text) return MenuTable::bareText(QString::fromUtf8(row.text));
  return row.aliases.value(0);
}

}  // namespace

class TstDialogWalker : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY(QtPortugues::instalar());
    WindowFit::install();
  }
  void walk_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("escuro") << true;
    QTest::newRow("classico") << false;
  }
  void walk() {
    QFETCH(bool, dark);
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
              QStringLiteral("Marvendo"))
        .setValue(QStringLiteral("Aparencia/tema"), dark ? "dark" : "classic");
    qApp->setStyleSheet(buildApplicationStyleSheet(dark));
    applyApplicationTheme(dark);
    MainWindow::deferInitialShow = true;
    auto w = std::make_unique<MainWindow>();
    w->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), TimeScale::timeout(5000)));
    QTRY_VERIFY_WITH_TIMEOUT(w->canvas() != nullptr, TimeScale::timeout(5000));
    QTRY_COMPARE_WITH_TIMEOUT(w->frameGeometry().size(), QSize(1366, 768),
                              TimeScale::timeout(5000));
    w->applyDarkTheme(dark);
    const QSet<QWidget*> keep{w.get()};

    WalkWindows::Result result;
    result.findings << DialogWalk::check(w.get(), QStringLiteral("janela principal"));
    for (const MenuTable::Row& row : MenuTable::rows()) {
      if (!MenuTable::runs(row) || row.kind == MenuTable::Kind::Note) continue;
      const QString name = rowName(row);
      if (kNotRun.contains(name)) continue;
      CadCanvas* c = w->canvas();
      if (!c) {
        w->newDrawing();
        c = w->canvas();
      }
      QVERIFY(c);
      if (c->polylines.isEmpty()) {
        c->fusoUtm = 23;
        c->addPolylines({{{300000, 7400000},
                          {300000, 7400100},
                          {300100, 7400100},
                          {300100, 7400000},
                          {300000, 7400000}}},
                        QStringLiteral("0"), true);
        c->zoomExtents();
      }
      WalkWindows::run(
          name, [&] { MenuTable::run(row, *w); }, keep, &result);
      // A command that waits for a pick gets one on the perimeter's left side.
      if (CadCanvas* now = w->canvas(); now && now->toolMode != ToolMode::Idle) {
        WalkWindows::run(
            name,
            [&] {
              const QPoint at = now->toScreen(QPointF(300000, 7400050)).toPoint();
              QTest::mouseMove(now, at);
              QTest::mouseClick(now, Qt::LeftButton, Qt::NoModifier, at);
            },
            keep, &result);
        for (int i = 0; i < 3 && w->canvas() && w->canvas()->toolMode != ToolMode::Idle; ++i)
          QTest::keyClick(w->canvas(), Qt::Key_Escape);
      }
    }
    // The neighbours dialog opens after picks along a perimeter: shown here as the command
    // shows it, on a stretch along a road (the longest texts of its form).
    {
      DrawingRecords::ConfrontanteEntry road;
      road.perimeterObjectIndex = 0;
      road.vertexStart = 1;
      road.vertexEnd = 2;
      road.divisaTipo = ConfrontanteKinds::EstradaRodovia;
      DrawingRecords::ConfrontanteEntry common;
      common.perimeterObjectIndex = 0;
      common.vertexStart = 2;
      common.vertexEnd = 1;
      WalkWindows::run(
          QStringLiteral("Confrontantes"),
          [&] {
            ConfrontantesDialog d({"V1", "V2", "V3", "V4"}, {road, common}, 1000, w.get());
            d.setPerimeter(
                {{300000, 7400000}, {300000, 7400100}, {300100, 7400100}, {300100, 7400000}});
            d.selectTrecho(0);
            d.exec();
          },
          keep, &result);
    }
    QStringList failing;
    for (const QString& f : result.findings)
      if (!ownColour(f)) failing << f;
    qInfo("%lld janelas percorridas (tema %s); %lld achados", qlonglong(result.walked.size()),
          dark ? "escuro" : "clássico", qlonglong(result.findings.size()));
    for (const QString& t : result.walked) qInfo("  %s", qPrintable(t));
    for (const QString& f : failing) qWarning("%s", qPrintable(f));
    QVERIFY(result.walked.size() > 20);
    QCOMPARE(failing, QStringList());
  }

  // The consent letters' dialog of five neighbours as the program shows it at 1366 × 768:
  // within the screen, as tall as it may be, every row reachable whole by scrolling and
  // "Gerar" in view.
  void consentLettersWhole_data() { walk_data(); }
  void consentLettersWhole() {
    QFETCH(bool, dark);
    qApp->setStyleSheet(buildApplicationStyleSheet(dark));
    applyApplicationTheme(dark);
    MainWindow::deferInitialShow = true;
    auto w = std::make_unique<MainWindow>();
    w->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(w.get(), TimeScale::timeout(5000)));
    QTRY_COMPARE_WITH_TIMEOUT(w->frameGeometry().size(), QSize(1366, 768),
                              TimeScale::timeout(5000));
    std::vector<CadCanvas::ConfrontanteEntry> list;
    for (int k = 0; k < 5; ++k) {
      CadCanvas::ConfrontanteEntry e;
      e.perimeterObjectIndex = 0;
      e.vertexStart = 1 + 30 * k;
      e.vertexEnd = 31 + 30 * k;
      e.nome = k == 3 ? QStringLiteral("Ana Lima; Rui Lima") : QStringLiteral("Vizinho %1").arg(k);
      e.cpfCnpj = QStringLiteral("123.456.789-09");
      list.push_back(e);
    }
    QStringList codes;
    for (int k = 1; k <= 150; ++k) codes << QStringLiteral("T6RT-P-%1").arg(k, 4, 10, QChar('0'));
    CadCanvas::PropertyInfoBlock block;
    AnuenciasDialog d(list, codes, block, {}, dark,
                      {[](QWidget*) { return false; }, [] { return true; }, [](const QString&) {}},
                      w.get());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(TimeScale::ms(300));  // the first show's fitting
    const QRect room = w->screen()->availableGeometry();
    QVERIFY2(room.contains(d.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                              .arg(d.frameGeometry().x())
                                                              .arg(d.frameGeometry().y())
                                                              .arg(d.frameGeometry().width())
                                                              .arg(d.frameGeometry().height())));
    QPushButton* generate = nullptr;
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Gerar")) generate = b;
    QVERIFY(generate);
    QCOMPARE(generate->visibleRegion().boundingRect(), generate->rect());
    // Every row whole in view, or inside a scrolled body the scroll bar runs through whole
    // and whose view is no strip.
    const auto label = [](QWidget* e) {
      if (auto* l = qobject_cast<QLineEdit*>(e)) return l->text() + l->placeholderText();
      return qobject_cast<QAbstractButton*>(e)->text();
    };
    QStringList cut;
    for (QWidget* e : d.findChildren<QWidget*>()) {
      if (!e->isVisibleTo(&d) ||
          !(qobject_cast<QLineEdit*>(e) || qobject_cast<QAbstractButton*>(e)))
        continue;
      QScrollArea* scroll = nullptr;
      for (QWidget* p = e->parentWidget(); p && !scroll; p = p->parentWidget())
        scroll = qobject_cast<QScrollArea*>(p);
      if (!scroll) {
        if (e->visibleRegion().boundingRect() != e->rect())
          cut << QStringLiteral("%1 \"%2\" fora de vista")
                     .arg(e->metaObject()->className(), label(e));
        continue;
      }
      QWidget* body = scroll->widget();
      const QRect r(e->mapTo(body, QPoint(0, 0)), e->size());
      const int view = scroll->viewport()->height();
      if (!body->rect().contains(r) || r.height() > view || view < std::min(body->height(), 300) ||
          scroll->verticalScrollBar()->maximum() < body->height() - view)
        cut << QStringLiteral("%1 \"%2\" em %3 (corpo %4 px, vista %5 px)")
                   .arg(e->metaObject()->className(), label(e))
                   .arg(r.y())
                   .arg(body->height())
                   .arg(view);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    d.reject();
  }
};

int main(int argc, char** argv) {
  WalkWindows::screenConfig(argv[0]);
  WalkWindows::systemLocaleC();
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Marvendo"));
  QApplication::setStyle(createMdiTitleBarStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 9));
  TstDialogWalker t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_dialog_walker.moc"
