// The last folder of the drawing dialogs, its settings file, and drawing names from paths.
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/SettingsFile.h"

class TstLastFolder : public QObject {
  Q_OBJECT
 private slots:
  void baseNames_data();
  void baseNames();
  void folders();
};

void TstLastFolder::baseNames_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("name");
  QTest::newRow("dxf") << "/a/Sitio.dxf"
                       << "Sitio";
  QTest::newRow("upper") << "/a/Sitio.DXF"
                         << "Sitio";
  QTest::newRow("mrvd") << "C:\\x\\planta.mrvd"
                        << "planta";
  QTest::newRow("repeated") << "/a/planta.dxf.MRVD.dxf"
                            << "planta";
  QTest::newRow("other extension") << "/a/mapa.v2.kml"
                                   << "mapa.v2";
  QTest::newRow("dotted name") << "/a/Faz. Boa Vista.dxf"
                               << "Faz. Boa Vista";
  QTest::newRow("no extension") << "/a/planta"
                                << "planta";
}

void TstLastFolder::baseNames() {
  QFETCH(QString, path);
  QFETCH(QString, name);
  QCOMPARE(cleanDrawingBaseName(path), name);
}

void TstLastFolder::folders() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // A home with a Desktop folder (tst_mrvdfile covers one without).
  QVERIFY(QDir().mkpath(desktop));
  QCOMPARE(MrvdFile::settings(), MrvdFile::settings());  // one object per process
  // The INI file of the user scope, written through the settings format of both programs.
  QCOMPARE(MrvdFile::settings()->format(), SettingsFile::format());
  QVERIFY(MrvdFile::settings()->fileName().endsWith("/Marvendo/Marvendo.ini"));
  QCOMPARE(lastUsedFolder(), desktop);
  QTemporaryDir dir;
  const QString sub = dir.filePath("pasta");
  QVERIFY(QDir().mkpath(sub));
  setLastUsedFolder(sub + "/planta.dxf");
  QCOMPARE(lastUsedFolder(), sub);
  QCOMPARE(MrvdFile::lastFolder(), sub);  // one key for every dialog
  QCOMPARE(MrvdFile::settings()->value("Paths/lastDrawingFolder").toString(), sub);
  setLastUsedFolder(QString());
  QCOMPARE(lastUsedFolder(), sub);
  setLastUsedFolder(QString(dir.path()).replace('/', '\\'));
  QCOMPARE(lastUsedFolder(), dir.path());
  QVERIFY(QDir(sub).removeRecursively());
  setLastUsedFolder(dir.filePath("a.dxf"));
  QCOMPARE(lastUsedFolder(), dir.path());
  QVERIFY(QDir(dir.path()).removeRecursively());
  QCOMPARE(lastUsedFolder(), desktop);  // a folder that went away
}

QTEST_GUILESS_MAIN(TstLastFolder)
#include "tst_last_folder.moc"
