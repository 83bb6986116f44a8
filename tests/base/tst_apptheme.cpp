// Themes: palette, the application property, sheet texts Qt accepts, and the sub-window metric.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QProxyStyle>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QtTest>

#include "base/AppTheme.h"
#include "base/MdiTitleBarStyle.h"

namespace {
// A Qt message handler is a plain function pointer with no room for captures, so collect() leaves
// its messages in this global. sheetsParse() empties it before each run, which keeps one row's
// messages out of the next.
QStringList g_warnings;
void collect(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  // Warnings, critical and fatal messages are kept; nothing is passed on to the handler that was
  // installed before.
  if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << msg;
}

class FixedTitleStyle : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of the Fusion style created here. Fusion answers for every metric
  // except the title bar height.
  explicit FixedTitleStyle(int h)
      : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), h_(h) {}
  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    return m == PM_TitleBarHeight ? h_ : QProxyStyle::pixelMetric(m, o, w);
  }

 private:
  int h_;
};

// The text of one rule, selector included, e.g. "QPushButton#primaryButton{...}".
QString rule(const QString& sheet, const QString& selector) {
  // The brace is part of the search, so "QPushButton#primaryButton" skips
  // "QPushButton#primaryButton:hover{". A selector list must be passed whole, as the sheet writes
  // it.
  const int at = sheet.indexOf(selector + QLatin1Char('{'));
  if (at < 0) return QString();
  // The + 1 keeps the closing brace: for "A{b}", at is 0 and the brace is at 3, so mid(0, 4)
  // returns the whole rule.
  return sheet.mid(at, sheet.indexOf(QLatin1Char('}'), at) - at + 1);
}
}  // namespace

class TestAppTheme : public QObject {
  Q_OBJECT
 private slots:
  void palette_data();
  void palette();
  void sheetTexts();
  void sheetsParse_data();
  void sheetsParse();
  void titleBarMetric_data();
  void titleBarMetric();
};

void TestAppTheme::palette_data() {
  QTest::addColumn<bool>("dark");
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("disabledText");
  QTest::addColumn<QString>("link");
  // QColor::name() gives lowercase "#rrggbb", so the expected colours are written that way.
  QTest::newRow("escuro") << true << "#17191c"
                          << "#181b1f"
                          << "#6f7880"
                          << "#6cb4ee";
  QTest::newRow("clássico") << false << "#cbcbcb"
                            << "#ffffff"
                            << "#8a8a8a"
                            << "#0b57d0";
}

void TestAppTheme::palette() {
  QFETCH(bool, dark);
  QFETCH(QString, window);
  QFETCH(QString, base);
  QFETCH(QString, disabledText);
  QFETCH(QString, link);
  // The theme is set on the whole application and the rows share one process, so the second row
  // also checks that the classic colours replace the dark ones.
  applyApplicationTheme(dark);
  const QPalette p = QApplication::palette();
  QCOMPARE(p.color(QPalette::Active, QPalette::Window).name(), window);
  QCOMPARE(p.color(QPalette::Inactive, QPalette::Base).name(), base);
  // Disabling a widget dims its text roles, while its window colour stays the same as the active
  // one.
  QCOMPARE(p.color(QPalette::Disabled, QPalette::Window).name(), window);
  for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    QCOMPARE(p.color(QPalette::Disabled, role).name(), disabledText);
  QCOMPARE(p.color(QPalette::Link).name(), link);
  QCOMPARE(p.color(QPalette::Highlight).name(), QStringLiteral("#0e639c"));
  // An unset property reads as an invalid QVariant, which does not equal QVariant(false), so the
  // classic row also needs the property to be written.
  QCOMPARE(qApp->property("marvendoEscuro"), QVariant(dark));
}

void TestAppTheme::sheetTexts() {
  for (bool dark : {true, false}) {
    // The order of the two parts matters: between Qt rules of equal specificity the later one
    // wins.
    QCOMPARE(panelDialogStyleSheet(dark),
             panelDialogStyleSheetBase(dark) + estiloEngenhariaJanela(dark));
    QVERIFY(rule(buildApplicationStyleSheet(dark), "QPushButton#primaryButton")
                .contains("background:#0e639c"));
    QVERIFY(rule(estiloEngenhariaJanela(dark),
                 "QPushButton#primaryButton,QPushButton[papel=\"primario\"]")
                .contains("background:#2e7d32;border-color:#1b5e20;color:white;font-weight:700;"));
    QVERIFY(
        buildApplicationStyleSheet(dark).startsWith("*{font-family:\"Segoe UI\";font-size:12px;"));
    QVERIFY(accentToolButtonStyle(dark).startsWith("QToolButton{background:"));
  }
  QVERIFY(panelDialogStyleSheet(true).startsWith("QDialog{background:#111417;color:#e7edf3;}"));
  QVERIFY(panelDialogStyleSheet(false).startsWith("QDialog{background:#cbcbcb;color:#202225;}"));
  // Theme-only rules.
  QVERIFY(buildApplicationStyleSheet(true).contains("QMdiArea QScrollBar{background:#181818;}"));
  QVERIFY(!buildApplicationStyleSheet(false).contains("QMdiArea QScrollBar{"));
  QVERIFY(estiloEngenhariaJanela(false).contains("QScrollArea{border:1px solid #c4c4c4;}"));
  QVERIFY(!estiloEngenhariaJanela(true).contains("QScrollArea{"));
  // A property absent from one theme is left out, not written empty.
  QCOMPARE(
      rule(buildApplicationStyleSheet(true), "QComboBox,QLineEdit").contains("selection-color"),
      false);
  // Holds only if selection-color is the last property of the rule, and relies on rule() keeping
  // the brace.
  QVERIFY(rule(buildApplicationStyleSheet(false), "QComboBox,QLineEdit")
              .endsWith("selection-color:white;}"));
  QCOMPARE(mutedCaptionColor(true), QStringLiteral("#aeb8c2"));
  QCOMPARE(mutedCaptionColor(false), QStringLiteral("#5b6570"));
  // Images the sheets name.
  for (const char* img :
       {":/ui/seta_cima_clara.png", ":/ui/seta_baixo_clara.png", ":/ui/seta_cima_escura.png",
        ":/ui/seta_baixo_escura.png", ":/ui/seta_cima_clara@2x.png", ":/icons/check-white.png"})
    QVERIFY2(QFile::exists(QLatin1String(img)), img);
  // An image that fails to decode has size 0 x 0, so this checks more than the file's existence.
  QCOMPARE(QImage(":/ui/seta_baixo_escura.png").size(), QSize(9, 6));
}

void TestAppTheme::sheetsParse_data() {
  QTest::addColumn<QString>("sheet");
  for (bool dark : {true, false}) {
    const QString t = dark ? QStringLiteral(" escuro") : QStringLiteral(" clássico");
    QTest::newRow(qPrintable("aplicação" + t)) << buildApplicationStyleSheet(dark);
    QTest::newRow(qPrintable("painel" + t)) << panelDialogStyleSheet(dark);
    QTest::newRow(qPrintable("botão de destaque" + t)) << accentToolButtonStyle(dark);
  }
}

// Qt warns about a sheet it cannot parse, or an image it cannot load, when a widget is polished.
void TestAppTheme::sheetsParse() {
  QFETCH(QString, sheet);
  g_warnings.clear();
  // No check that can return early stands between this call and the restoring one, or the
  // collector would stay installed for later tests.
  const QtMessageHandler old = qInstallMessageHandler(collect);
  {
    QDialog d;
    d.setStyleSheet(sheet);
    auto* lay = new QVBoxLayout(&d);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    // Lets the sheets' "#primaryButton" selectors match this button.
    ok->setObjectName(QStringLiteral("primaryButton"));
    lay->addWidget(ok);
    lay->addWidget(new QSpinBox);
    auto* c = new QCheckBox(QStringLiteral("x"));
    // The checked state brings the sheet's rules for a ticked indicator into use.
    c->setChecked(true);
    lay->addWidget(c);
    d.show();
    // show() polishes the widgets and grab() paints them at once, without waiting for the event
    // loop.
    d.grab();
  }
  qInstallMessageHandler(old);
  // Some platform plugins, such as offscreen, print this warning when a window is shown; it says
  // nothing about the sheet.
  g_warnings.removeIf(
      [](const QString& w) { return w.contains(QLatin1String("propagateSizeHints")); });
  QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
}

void TestAppTheme::titleBarMetric_data() {
  QTest::addColumn<int>("base");
  QTest::addColumn<int>("expected");
  // The rows fit max(18, base - 4): 20 gives 16, raised to 18; 22 gives exactly 18; 30 gives 26.
  QTest::newRow("20") << 20 << 18;
  QTest::newRow("22") << 22 << 18;
  QTest::newRow("30") << 30 << 26;
  QTest::newRow("10") << 10 << 18;
}

void TestAppTheme::titleBarMetric() {
  QFETCH(int, base);
  QFETCH(int, expected);
  auto* inner = new FixedTitleStyle(base);
  // Read from the inner style before it is handed over, to compare with what the wrapper returns
  // for a metric it should leave alone.
  const int frame = inner->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, nullptr);
  std::unique_ptr<MdiTitleBarStyle> style(createMdiTitleBarStyle(inner));
  QCOMPARE(style->pixelMetric(QStyle::PM_TitleBarHeight), expected);
  QCOMPARE(style->pixelMetric(QStyle::PM_DefaultFrameWidth), frame);
}

QTEST_MAIN(TestAppTheme)
#include "tst_apptheme.moc"
