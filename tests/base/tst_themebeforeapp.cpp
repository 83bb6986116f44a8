// The theme applied before the application object exists: palette kept, no property set.
#include <QApplication>
#include <QPalette>
#include <QtTest>

#include "base/AppTheme.h"

// Checks that a theme set ahead of the application survives its construction, then that a second
// call, made with the application running, changes the palette and also records the choice as a
// property on it.
class TestThemeBeforeApp : public QObject {
  Q_OBJECT
 private slots:
  void paletteKeptPropertyAbsent() {
    QCOMPARE(QApplication::palette().color(QPalette::Window).name(), QStringLiteral("#cbcbcb"));
    QVERIFY(!qApp->property("marvendoEscuro").isValid());
    applyApplicationTheme(true);
    QCOMPARE(qApp->property("marvendoEscuro"), QVariant(true));
    QCOMPARE(QApplication::palette().color(QPalette::Window).name(), QStringLiteral("#17191c"));
  }
};

int main(int argc, char** argv) {
  // No application object exists yet, so this call can leave its mark in the palette alone.
  applyApplicationTheme(false);
  QApplication app(argc, argv);
  TestThemeBeforeApp t;
  return QTest::qExec(&t, argc, argv);
}
#include "tst_themebeforeapp.moc"
