// Angle, sigma and height texts of the SIGEF spreadsheet.
#include <QtTest>

#include "sigef/SigefExport.h"
#include "sigef/SigefExportInternal.h"

class TestSigefNumberText : public QObject {
  Q_OBJECT
 private slots:
  void dms_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("longitude");
    QTest::addColumn<QString>("text");
    QTest::newRow("half degree west") << -51.5 << true << "51 30 00,000 W";
    QTest::newRow("south") << -23.123456789 << false << "23 07 24,444 S";
    QTest::newRow("north") << 12.5 << false << "12 30 00,000 N";
    QTest::newRow("zero is positive") << 0.0 << false << "0 00 00,000 N";
    QTest::newRow("carry into degrees") << -45.99999999 << false << "46 00 00,000 S";
    QTest::newRow("tiny remainder") << -47.0000001 << true << "47 00 00,000 W";
    QTest::newRow("degrees unpadded, seconds padded") << -8.000138888 << false << "8 00 00,500 S";
    QTest::newRow("seconds 9.9997 round to 10") << -(10 + 9.9997 / 3600.0) << false
                                                 << "10 00 10,000 S";
    QTest::newRow("east") << 33.25 << true << "33 15 00,000 E";
    QTest::newRow("carry into minutes") << -(20 + 15 / 60.0 + 59.9996 / 3600.0) << true
                                        << "20 16 00,000 W";
  }
  void dms() {
    QFETCH(double, angle);
    QFETCH(bool, longitude);
    QFETCH(QString, text);
    const QString got = longitude ? SigefExport::formatDmsSigefOds(angle, 'E', 'W')
                                  : SigefExport::formatDmsSigefOds(angle, 'N', 'S');
    QCOMPARE(got, text);
  }

  void decimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("sigma");
    QTest::addColumn<QString>("height");
    QTest::newRow("0.05") << 0.05 << "0,05" << "0,050";
    QTest::newRow("1.234") << 1.234 << "1,23" << "1,234";
    QTest::newRow("812.3456") << 812.3456 << "812,35" << "812,346";
    QTest::newRow("-3.5") << -3.5 << "-3,50" << "-3,500";
    QTest::newRow("large, no exponent") << 12345678.9 << "12345678,90" << "12345678,900";
  }
  void decimals() {
    QFETCH(double, value);
    QFETCH(QString, sigma);
    QFETCH(QString, height);
    QCOMPARE(SigefExport::formatSigma(value), sigma);
    QCOMPARE(SigefExport::formatHeight(value), height);
  }
};

QTEST_GUILESS_MAIN(TestSigefNumberText)
#include "tst_sigefnumbertext.moc"
