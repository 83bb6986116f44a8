// Hint colours that can be read: the contrast measure against the figures of the
// accessibility guidelines, and the nearest colour of the same hue reaching 4.5:1.
#include <QtTest>

#include "base/TextContrast.h"
#include "tests/common/DialogWalk.h"

// Checks colour adjustments meant to keep text readable against its background. The ratio function
// is compared with known figures, while adjusted colours are measured with the separate contrast
// function in DialogWalk, so an error in the tested formula cannot confirm itself. One test adapts
// a colour to a single background, and another needs one colour that works on a whole list of
// them. The tables feed the test of the same name.
class TstTextContrast : public QObject {
  Q_OBJECT
 private slots:
  void ratio_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<double>("expected");
    QTest::newRow("black on white") << "#000000"
                                    << "#ffffff" << 21.0;
    QTest::newRow("same colour") << "#777777"
                                 << "#777777" << 1.0;
    QTest::newRow("Marvendo's light hints") << "#9aa4ad"
                                            << "#f0f0f0" << 2.22;
    QTest::newRow("Lumbrasi's light hints") << "#9a9a9a"
                                            << "#cbcbcb" << 1.73;
    QTest::newRow("order does not count") << "#cbcbcb"
                                          << "#9a9a9a" << 1.73;
  }
  void ratio() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(double, expected);
    // Compares whole hundredths, because the expected figures have two decimals: anything that
    // rounds to 222 matches 2.22.
    QCOMPARE(qRound(TextContrast::ratio(QColor(a), QColor(b)) * 100), qRound(expected * 100));
  }

  void legible_data() {
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("background");
    QTest::newRow("light hint on the panel dialogs") << "#9aa4ad"
                                                     << "#f0f0f0";
    QTest::newRow("Lumbrasi's hint on its window") << "#9a9a9a"
                                                   << "#cbcbcb";
    QTest::newRow("a dark grey on the dark panel") << "#4e555c"
                                                   << "#16191c";
    QTest::newRow("a red on the light panel") << "#e5484d"
                                              << "#f0f0f0";
    QTest::newRow("already legible") << "#202225"
                                     << "#cbcbcb";
  }
  // The result reaches 4.5:1 by the guidelines' own formula (the walk's copy), keeps the hue,
  // and is the nearest: one step of lightness back towards the wanted colour does not reach.
  void legible() {
    QFETCH(QString, wanted);
    QFETCH(QString, background);
    const QColor want(wanted), bg(background);
    const QColor got = TextContrast::legible(want, bg);
    QVERIFY2(DialogWalk::contrast(got, bg) >= 4.5, qPrintable(got.name()));
    // A colour that already passes must come back unchanged, and there is no nearer colour to try,
    // so the test ends here.
    if (DialogWalk::contrast(want, bg) >= 4.5) {
      QCOMPARE(got.name(), want.name());
      return;
    }
    // Colours are stored as 8-bit channels, so moving the lightness can shift the recomputed hue
    // by a degree or so.
    QVERIFY(qAbs(got.toHsl().hslHue() - want.toHsl().hslHue()) <= 2);
    // Points from the result back to the wanted colour: +1 if the result was darkened, -1 if it
    // was lightened.
    const int back = got.toHsl().lightness() < want.toHsl().lightness() ? 1 : -1;
    const QColor nearer = QColor::fromHsl(got.toHsl().hslHue(), got.toHsl().hslSaturation(),
                                          got.toHsl().lightness() + back);
    QVERIFY2(DialogWalk::contrast(nearer, bg) < 4.5, qPrintable(nearer.name()));
  }

  // The theme's hint colour reaches 4.5:1 on every background its dialogs paint under texts.
  void hint_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QStringList>("backgrounds");
    const QStringList light{"#c3c3c3", "#cbcbcb", "#d2d2d2", "#dddddd",
                            "#ebebeb", "#f0f0f0", "#ffffff"};
    const QStringList dark{"#34393e", "#292d32", "#1d1f22", "#17191c", "#16191c", "#111417"};
    // Each colour is tried in both themes, so some rows start out readable and others, such as
    // #4e555c on the dark list, need a large change.
    for (const char* c : {"#9aa4ad", "#9a9a9a", "#4e555c", "#8b95a1", "#e0a030"}) {
      QTest::newRow(qPrintable(QStringLiteral("clássico %1").arg(c))) << false << c << light;
      QTest::newRow(qPrintable(QStringLiteral("escuro %1").arg(c))) << true << c << dark;
    }
  }
  void hint() {
    QFETCH(bool, dark);
    QFETCH(QString, wanted);
    QFETCH(QStringList, backgrounds);
    // The call receives only the theme, not the backgrounds, so one colour has to pass on all of
    // them. The hardest are the darkest of the light list, #c3c3c3, for a dark text and the
    // lightest of the dark list, #34393e, for a light one.
    const QColor got(TextContrast::hint(QColor(wanted), dark));
    for (const QString& b : backgrounds)
      QVERIFY2(DialogWalk::contrast(got, QColor(b)) >= 4.5, qPrintable(got.name() + " " + b));
  }
};

QTEST_MAIN(TstTextContrast)
#include "tst_textcontrast.moc"
