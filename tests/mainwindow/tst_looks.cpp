// The two themes switched at run time, the stored view appearance and its dialog.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/SubTitleBar.h"
#include "mainwindow/SubWrapper.h"
#include "mainwindow/Themes.h"
#include "tests/mainwindow/WindowTestUtil.h"

using namespace WindowTest;

namespace {
// The lines the appearance dialog wrote since `before`: other jobs of the window (a
// background one ending, a store of theirs refused) may write theirs meanwhile.
QStringList appearanceLines(const MainWindow& w, int before) {
  // Anchored at the line's start, so a line that merely mentions the word further on is dropped.
  // Callers pass the history size they read just before opening the dialog.
  return WindowTest::newLines(w, before).filter(QRegularExpression(QStringLiteral("^Aparência")));
}
// Every key these tests store under is listed here, since clearKeys removes exactly these; a key
// left out would carry its value into the next test. The order counts too: dialogApplyDefaults
// compares the stored values in this order.
const QStringList kKeys{"Aparencia/tema",
                        "Aparencia/fundo",
                        "Aparencia/corSelecao",
                        "Aparencia/corAderencia",
                        "Aparencia/corAderenciaAmpla",
                        "Aparencia/mira",
                        "Aparencia/icones"};

// Flattens the appearance and the global icon flag into one text, so a single comparison covers
// all six values and a failure shows them side by side. Booleans print as 0 or 1, and colours
// print as lower-case #rrggbb however they were written, so "red" and "#f00" both read #ff0000.
QString describe(const CadCanvas::ViewAppearance& a) {
  return QStringLiteral("white=%1 sel=%2 cross=%3 snap=%4 wide=%5 colours=%6")
      .arg(a.whiteBackground)
      .arg(a.selectionHighlightColor.name())
      .arg(a.crosshairSize)
      .arg(a.snapColor.name(), a.wideSnapColor.name())
      .arg(gIconColors);
}

// Removes only the appearance keys; whatever else the settings hold stays.
void clearKeys() {
  for (const QString& k : kKeys) MrvdFile::settings()->remove(k);
}

// Answers the appearance dialog once it shows.
void onAppearance(std::function<void(QDialog*)> answer) {
  // Has to be armed before openAppearanceDialog is called: the tests read what the answer
  // collected as soon as that call returns. Answers capture locals by reference, which works
  // because those locals outlive the call.
  onNextDialog(QStringLiteral("Aparência — Marvendo v1.0"), answer);
}
}  // namespace

// Each slot builds its own window, but the settings, gIconColors and the canvas appearance are
// shared by the whole process, so a test may rely on defaults only because cleanup puts them back.
class TstLooks : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this after every test function and after every data row, also when one fails.
  // With the theme key gone, the next window starts dark, as the "missing" row of storedTheme
  // shows.
  void cleanup() {
    clearKeys();
    gIconColors = true;
    CadCanvas::setViewAppearance(CadCanvas::ViewAppearance());
  }

  void storedAppearance_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // The defaults as describe prints them. Rows that expect a change replace one field of this
    // text, so each row also checks that the other five stay at their defaults.
    const QString d =
        QStringLiteral("white=0 sel=#1683c5 cross=50 snap=#44c767 wide=#ff9f0a colours=1");
    QTest::newRow("nothing stored") << QString() << QString() << d;
    QTest::newRow("branco") << "Aparencia/fundo"
                            << "branco" << QString(d).replace("white=0", "white=1");
    // Stored words are matched with their case: "Branco" is not "branco", so the background stays
    // black.
    QTest::newRow("Branco capital") << "Aparencia/fundo"
                                    << "Branco" << d;
    // A text that Qt can't read as a colour leaves the default in place.
    QTest::newRow("azul is no colour") << "Aparencia/corSelecao"
                                       << "azul" << d;
    QTest::newRow("red") << "Aparencia/corSelecao"
                         << "red" << QString(d).replace("sel=#1683c5", "sel=#ff0000");
    // The short form doubles each digit, so #f00 gives the same #ff0000 as the name "red".
    QTest::newRow("#f00") << "Aparencia/corSelecao"
                          << "#f00" << QString(d).replace("sel=#1683c5", "sel=#ff0000");
    QTest::newRow("snap") << "Aparencia/corAderencia"
                          << "#123456" << QString(d).replace("snap=#44c767", "snap=#123456");
    QTest::newRow("wide snap bad") << "Aparencia/corAderenciaAmpla"
                                   << "xyz" << d;
    // Sizes are held between 10 and 4000: 5 is raised to 10, and 9000 below is cut to 4000.
    QTest::newRow("mira 5") << "Aparencia/mira"
                            << "5" << QString(d).replace("cross=50", "cross=10");
    // Text that is no number ends at the lower limit of 10, not at the default of 50.
    QTest::newRow("mira abc") << "Aparencia/mira"
                              << "abc" << QString(d).replace("cross=50", "cross=10");
    QTest::newRow("mira 9000") << "Aparencia/mira"
                               << "9000" << QString(d).replace("cross=50", "cross=4000");
    // Shows up in gIconColors rather than in the canvas appearance; describe reads both.
    QTest::newRow("monochrome") << "Aparencia/icones"
                                << "monocromaticos" << QString(d).replace("colours=1", "colours=0");
    QTest::newRow("Monochrome capital") << "Aparencia/icones"
                                        << "Monocromaticos" << d;
  }
  void storedAppearance() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // cleanup runs only after a row, so this covers the first row, which could otherwise meet
    // values left in the settings by an earlier run.
    clearKeys();
    if (!key.isEmpty()) MrvdFile::settings()->setValue(key, value);
    // No window is needed: the stored values go straight into the static canvas appearance and the
    // global icon flag.
    applyStoredViewAppearance();
    QCOMPARE(describe(CadCanvas::viewAppearance()), expected);
  }

  // Only the exact text "classic" gives the light theme; a missing key, another case or an unknown
  // word all give dark.
  void storedTheme_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("dark");
    QTest::newRow("missing") << QString() << true;
    QTest::newRow("classic") << "classic" << false;
    QTest::newRow("Classic") << "Classic" << true;
    QTest::newRow("other") << "light" << true;
  }
  void storedTheme() {
    QFETCH(QString, value);
    QFETCH(bool, dark);
    clearKeys();
    // The "missing" row carries a null string, so the key stays absent instead of being stored
    // empty.
    if (!value.isNull()) MrvdFile::settings()->setValue("Aparencia/tema", value);
    // The value must be stored before this point, because the window takes its theme while it is
    // being built.
    auto w = makeWindow();
    QVERIFY(w);
    QCOMPARE(w->darkTheme, dark);
    QCOMPARE(qApp->property("marvendoEscuro").toBool(), dark);
  }

  // The window starts dark, so the first pass is a real change, and each theme is applied twice:
  // the second round catches anything that only comes out right the first time.
  void switchBothWays() {
    auto w = makeWindow();
    QVERIFY(w);
    for (const bool dark : {false, true, false, true}) {
      w->applyDarkTheme(dark);
      QCOMPARE(w->darkTheme, dark);
      QCOMPARE(qApp->styleSheet(), buildApplicationStyleSheet(dark));
      QCOMPARE(qApp->property("marvendoEscuro").toBool(), dark);
      // The panel's whole sheet, set with the theme: the dialogs' sheet, then its own rules.
      QVERIFY(w->layersDock->widget()->styleSheet().startsWith(panelDialogStyleSheetBase(dark)));
      // Only the beginning is compared, which leaves room for rules the button adds after the
      // shared style.
      QVERIFY(w->colorButton->styleSheet().startsWith(accentToolButtonStyle(dark)));
      QCOMPARE(w->colorButton->property("styleBoxDark").toBool(), dark);
      const QColor color(dark ? "#aab3bc" : "#454b52");
      // Icons have no equality of their own, so their pixels are compared. Collecting the names
      // makes a failure list every wrong icon instead of stopping at the first.
      QStringList wrong;
      for (const auto& [action, name] : std::as_const(w->themedActions))
        if (action->icon().pixmap(24, 24).toImage() != icon(name, color).pixmap(24, 24).toImage())
          wrong << name;
      QCOMPARE(wrong, QStringList());
    }
  }

  // Four drawings, the theme switched away and back twice: after each switch every title bar
  // and tab button carries the sheet texts of its state, and the second return gives the same
  // pixels and sheets as the first (sheets and icons the switch keeps per look). A window
  // built in a theme settles its sizes at its first switch, so the first return is the mark.
  void switchAwayAndBack_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("escuro") << true;
    QTest::newRow("classico") << false;
  }
  void switchAwayAndBack() {
    QFETCH(bool, dark);
    // A steady text cursor: a blink between the two pictures is not a look that changed.
    const int flash = QApplication::cursorFlashTime();
    // A flash time of zero turns blinking off. It is set for the whole application, and a failed
    // QCOMPARE returns early, hence the guard that restores it on every way out.
    QApplication::setCursorFlashTime(0);
    const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
    MrvdFile::settings()->setValue("Aparencia/tema", dark ? "dark" : "classic");
    auto w = makeWindow();
    QVERIFY(w);
    // Three more drawings beside the one the window opens with make four, so one title bar is
    // active and the others are inactive.
    for (int i = 1; i < 4; ++i) w->newDrawing();
    // processEvents called outside a running event loop does not carry out deleteLater, so
    // deferred deletions are sent by hand. Several rounds are made because handling one event may
    // post further ones. Without this, widgets about to vanish would still be found by
    // findChildren.
    const auto settle = [] {
      for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    };
    // One line per widget that has a sheet, with its class and object name. Sorting makes two
    // lists comparable even if the order of the children changed between switches.
    const auto sheets = [&w] {
      QStringList out;
      for (QWidget* c : w->findChildren<QWidget*>())
        if (!c->styleSheet().isEmpty())
          out << c->metaObject()->className() + QStringLiteral("#") + c->objectName() + ": " +
                     c->styleSheet();
      out.sort();
      return out;
    };
    // The texts each state gives the bars and the tab buttons.
    const auto checkLooks = [&w](bool d) {
      for (QMdiSubWindow* s : drawings(*w)) {
        // The expected colours depend on theme and activity together: in dark, the active bar has
        // background #3a4046 and text #d7dde3, while an inactive one has #20242a and #7d838b.
        const bool a = s == w->documentArea->activeSubWindow();
        // The cast is unchecked, so it holds only while each drawing's sub-window contains a
        // SubWrapper.
        const SubTitleBar* bar = static_cast<SubWrapper*>(s->widget())->titleBar;
        const QString bg = d ? (a ? "#3a4046" : "#20242a") : (a ? "#9e9e9e" : "#b0b0b0");
        const QString fg = d ? (a ? "#d7dde3" : "#7d838b") : (a ? "#24282c" : "#7a7f85");
        // Whole texts are compared here, so even a changed space or a reordered rule in the title
        // bar's sheet must be repeated in this test.
        QCOMPARE(bar->styleSheet(), "background:" + bg + ";");
        QCOMPARE(bar->titleLabel->styleSheet(),
                 "background:transparent;color:" + fg + ";font-size:11px;");
        const QString veil =
            QString(
                "QToolButton{background:transparent;border:0;border-radius:5px;padding:0;"
                "min-width:28px;min-height:22px;max-width:28px;max-height:22px;}"
                "QToolButton:hover{background:rgba(255,255,255,%1);}QToolButton:pressed{"
                "background:rgba(255,255,255,%2);}")
                .arg(d ? "28" : "50", d ? "42" : "70");
        // These three share the same hover veil; the close button turns red instead and is checked
        // on its own below.
        for (const QToolButton* b : {bar->minimizeButton, bar->maximizeButton, bar->splitButton})
          QCOMPARE(b->styleSheet(), veil);
        QVERIFY(bar->closeButton->styleSheet().contains("QToolButton:hover{background:#e5484d;}"));
        // The glyph is drawn in the bar's text colour, so a bar that changes activity or theme
        // needs a new icon as well as a new sheet.
        const QImage minimize = bar->minimizeButton->icon().pixmap(13, 13).toImage();
        QCOMPARE(minimize, icon("winminimize", QColor(fg)).pixmap(13, 13).toImage());
      }
      for (const QToolButton* b : w->findChildren<QToolButton*>("openDrawingClose"))
        QVERIFY2(b->styleSheet().endsWith(
                     QString("QToolButton:hover{background:%1;}").arg(d ? "#3a3d41" : "#c9cdd1")),
                 qPrintable(b->styleSheet()));
    };
    settle();
    checkLooks(dark);
    w->applyDarkTheme(!dark);
    settle();
    checkLooks(!dark);
    w->applyDarkTheme(dark);
    settle();
    checkLooks(dark);
    // Taken after the first return, not at the start, when sizes may not have settled yet.
    const QImage before = w->grab().toImage();
    const QStringList sheetsBefore = sheets();
    w->applyDarkTheme(!dark);
    settle();
    checkLooks(!dark);
    // Proves that the picture does react to the theme; otherwise the equality checked at the end
    // would mean little.
    QVERIFY(w->grab().toImage() != before);
    w->applyDarkTheme(dark);
    settle();
    checkLooks(dark);
    const QImage after = w->grab().toImage();
    // Must come before the loop, which reads both images at the same coordinates and would run
    // outside the smaller one.
    QCOMPARE(after.size(), before.size());
    // Counting instead of stopping at the first difference lets a failure tell a stray pixel from
    // a wholly changed look.
    int differ = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x) differ += after.pixel(x, y) != before.pixel(x, y);
    QCOMPARE(differ, 0);
    QCOMPARE(sheets(), sheetsBefore);
  }

  // A stored snap colour outside the swatches checks none and "Aplicar" stores the default;
  // a selection colour outside them checks none and is kept.
  void dialogForeignColours() {
    MrvdFile::settings()->setValue("Aparencia/corAderencia", "#123456");
    MrvdFile::settings()->setValue("Aparencia/corSelecao", "#654321");
    applyStoredViewAppearance();
    auto w = makeWindow();
    QVERIFY(w);
    QStringList checked;
    onAppearance([&](QDialog* d) {
      // Only tool buttons, which are the colour swatches, are gathered; the dialog's radio buttons
      // would always add entries of their own.
      for (QToolButton* b : d->findChildren<QToolButton*>())
        if (b->isChecked()) checked << b->objectName();
      d->findChild<QPushButton*>("primaryButton")->click();
    });
    w->openAppearanceDialog();
    // The wide snap colour was not stored, so its default swatch is the only one checked; the
    // other two groups have none.
    QCOMPARE(checked, QStringList{"appearanceWideSnap_ff9f0a"});
    QCOMPARE(MrvdFile::settings()->value("Aparencia/corAderencia").toString(), QString("#44c767"));
    QCOMPARE(MrvdFile::settings()->value("Aparencia/corSelecao").toString(), QString("#654321"));
    QCOMPARE(CadCanvas::viewAppearance().snapColor, QColor("#44c767"));
  }

  void dialogCancelChangesNothing() {
    auto w = makeWindow();
    QVERIFY(w);
    // Read once the window exists, so lines written during its start are not counted as the
    // dialog's.
    const int lines = history(*w).size();
    onAppearance([&](QDialog* d) {
      // Touches theme, background and selection colour, so a choice applied at the click rather
      // than on "Aplicar" would show in the checks below.
      d->findChild<QRadioButton*>("appearanceClassic")->click();
      d->findChild<QRadioButton*>("appearanceBgWhite")->click();
      d->findChild<QToolButton*>("appearanceSel_e5484d")->click();
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "Cancelar") b->click();
    });
    w->openAppearanceDialog();
    QVERIFY(w->darkTheme);
    QCOMPARE(describe(CadCanvas::viewAppearance()),
             QString("white=0 sel=#1683c5 cross=50 snap=#44c767 wide=#ff9f0a colours=1"));
    // Cancelling must leave the keys absent, not merely write the defaults into them.
    for (const QString& k : kKeys) QVERIFY2(!MrvdFile::settings()->contains(k), qPrintable(k));
    QCOMPARE(appearanceLines(*w, lines), QStringList());
  }

  void dialogApplyDefaults() {
    auto w = makeWindow();
    QVERIFY(w);
    const int lines = history(*w).size();
    // Applying without touching a control still writes every key, so the defaults become explicit
    // stored values.
    onAppearance([&](QDialog* d) { d->findChild<QPushButton*>("primaryButton")->click(); });
    w->openAppearanceDialog();
    QStringList stored;
    for (const QString& k : kKeys) stored << k + "=" + MrvdFile::settings()->value(k).toString();
    QCOMPARE(stored, (QStringList{"Aparencia/tema=dark", "Aparencia/fundo=preto",
                                  "Aparencia/corSelecao=#1683c5", "Aparencia/corAderencia=#44c767",
                                  "Aparencia/corAderenciaAmpla=#ff9f0a", "Aparencia/mira=50",
                                  "Aparencia/icones=coloridos"}));
    // The line gives the selection colour in capitals and the crosshair by its label, so 50 reads
    // "Média (padrão)". The snap colours are stored but not mentioned.
    QCOMPARE(appearanceLines(*w, lines),
             QStringList{"Aparência: DARK • fundo preto • seleção #1683C5 • "
                         "mira Média (padrão) • ícones coloridos"});
  }

  // The settings file cannot be written: the user is told, the choices hold for this run.
  void dialogApplyWhenStoreFails() {
    auto w = makeWindow();
    QVERIFY(w);
    QSettings* s = MrvdFile::settings();
    // Writes out pending values first, so the refused store is the one the dialog makes.
    s->sync();
    const QString file = s->fileName();
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file));  // a folder where the file should be
    onAppearance([&](QDialog* d) {
      d->findChild<QRadioButton*>("appearanceBgWhite")->click();
      d->findChild<QPushButton*>("primaryButton")->click();
    });
    const int lines = history(*w).size();
    w->openAppearanceDialog();
    // Removed before any check: a failed comparison returns at once and would leave the folder
    // blocking the settings file for the tests that follow.
    QDir(file).removeRecursively();
    // Two lines in this order: the refusal with its reason, then the usual summary, since the
    // choices are applied even though they could not be stored.
    QCOMPARE(
        appearanceLines(*w, lines),
        (QStringList{
            QString(
                "Aparência — não foi possível gravar as preferências em %1 (motivo: já existe uma "
                "pasta com esse nome); valem só até fechar o programa")
                .arg(file),
            "Aparência: DARK • fundo branco • seleção #1683C5 • mira Média (padrão) • ícones "
            "coloridos"}));
    QVERIFY(CadCanvas::viewAppearance().whiteBackground);
  }

  void dialogApplyChoices() {
    // 9000 is cut to 4000 on loading, and the dialog presents that size as "Tela inteira".
    MrvdFile::settings()->setValue("Aparencia/mira", "9000");
    applyStoredViewAppearance();
    auto w = makeWindow();
    QVERIFY(w);
    QString crossText;
    onAppearance([&](QDialog* d) {
      // Read before the index is changed further down, so it shows what the dialog opened with.
      crossText = d->findChild<QComboBox*>("appearanceCrosshair")->currentText();
      d->findChild<QRadioButton*>("appearanceClassic")->click();
      d->findChild<QRadioButton*>("appearanceBgWhite")->click();
      d->findChild<QToolButton*>("appearanceSel_e5484d")->click();
      d->findChild<QToolButton*>("appearanceSnap_ff3b30")->click();
      d->findChild<QRadioButton*>("appearanceIconsMono")->click();
      // Index 2 is "Grande", which the checks below expect as a crosshair of 100.
      d->findChild<QComboBox*>("appearanceCrosshair")->setCurrentIndex(2);
      d->findChild<QPushButton*>("primaryButton")->click();
    });
    const int lines = history(*w).size();
    w->openAppearanceDialog();
    QCOMPARE(crossText, QString("Tela inteira"));
    QVERIFY(!w->darkTheme);
    QCOMPARE(qApp->styleSheet(), buildApplicationStyleSheet(false));
    QCOMPARE(describe(CadCanvas::viewAppearance()),
             QString("white=1 sel=#e5484d cross=100 snap=#ff3b30 wide=#ff9f0a colours=0"));
    QCOMPARE(appearanceLines(*w, lines),
             QStringList{"Aparência: CLASSIC • fundo branco • seleção #E5484D "
                         "• mira Grande • ícones monocromáticos"});
    // Icons repainted in the monochrome style and the classic colour.
    const auto& [action, name] = w->themedActions.first();
    // The expected icon is drawn now, with gIconColors already off, so both sides use the
    // monochrome style.
    QCOMPARE(action->icon().pixmap(24, 24).toImage(),
             icon(name, QColor("#454b52")).pixmap(24, 24).toImage());
    // Reset puts the controls back, applying nothing.
    QStringList checked;
    onAppearance([&](QDialog* d) {
      d->findChild<QPushButton*>("appearanceReset")->click();
      // The common base class takes in radio buttons and swatches alike, so one list shows the
      // whole state after the reset.
      for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if (b->isChecked()) checked << b->objectName();
      checked << d->findChild<QComboBox*>("appearanceCrosshair")->currentText();
      // Leaves without applying, which is why the window must still be in the classic theme at the
      // end.
      d->reject();
    });
    w->openAppearanceDialog();
    // Sorting goes by character code, so the capital M puts the crosshair label first although it
    // was added last.
    checked.sort();
    QCOMPARE(checked, (QStringList{"Média (padrão)", "appearanceBgBlack", "appearanceDark",
                                   "appearanceIconsColor", "appearanceSel_1683c5",
                                   "appearanceSnap_44c767", "appearanceWideSnap_ff9f0a"}));
    QVERIFY(!w->darkTheme);
  }
};

// Supplies main with a QApplication, which the windows need. The moc output is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstLooks)
#include "tst_looks.moc"
