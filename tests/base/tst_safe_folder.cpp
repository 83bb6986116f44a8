// The walk of a folder's path as written: what a link on the way may do (a relative target
// climbing with "..", a loop, a target that is a file), missing folders made owner-only, and
// the answer naming the entry that stopped it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "base/SafeFolder.h"

class TstSafeFolder : public QObject {
  Q_OBJECT
 private slots:
  void walk_data();
  void walk();
};

void TstSafeFolder::walk_data() {
  QTest::addColumn<QStringList>("setup");  // "d name", "l name target", "f name"
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("make");
  QTest::addColumn<QString>("real");  // "" when refused
  QTest::addColumn<QString>("why");   // %1: the folder of the test
  QTest::newRow("relative link climbing")
      << QStringList{"d a/b", "d c", "l a/b/up ../../c"} << "a/b/up/alvo" << false << "c/alvo"
      << "";
  QTest::newRow("link to a link") << QStringList{"d c", "l l1 c", "l l2 l1"} << "l2" << false << "c"
                                  << "";
  QTest::newRow("loop") << QStringList{"l x y", "l y x"} << "x/alvo" << false << ""
                        << "O caminho %1/x passa por links demais.";
  QTest::newRow("a file on the way") << QStringList{"f arq"} << "arq/alvo" << false << ""
                                     << "%1/arq não é uma pasta.";
  QTest::newRow("missing folders refused") << QStringList{} << "m/n/alvo" << false << ""
                                           << "A pasta %1/m não existe ou não pôde ser examinada.";
  QTest::newRow("missing folders made") << QStringList{} << "m/n/alvo" << true << "m/n/alvo"
                                        << "";
  QTest::newRow("folder open to all on the way")
      << QStringList{"d aberta", "c aberta 0777"} << "aberta/alvo" << false << ""
      << "Outra conta deste computador pode gravar na pasta %1/aberta.";
  QTest::newRow("the last folder open to all")
      << QStringList{"d aberta", "c aberta 0777"} << "aberta" << false << ""
      << "Outra conta deste computador pode gravar na pasta %1/aberta.";
  QTest::newRow("a sticky folder above the last")
      << QStringList{"d s/p", "c s 01777"} << "s/p" << false << "s/p"
      << "";
}

void TstSafeFolder::walk() {
  QFETCH(QStringList, setup);
  QFETCH(QString, path);
  QFETCH(bool, make);
  QFETCH(QString, real);
  QFETCH(QString, why);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The test's own folder, without the links its path may have.
  const QString root = QFileInfo(dir.path()).canonicalFilePath();
  for (const QString& step : std::as_const(setup)) {
    const QStringList w = step.split(' ');
    const QString at = root + "/" + w[1];
    if (w[0] == "d") QVERIFY(QDir().mkpath(at));
    if (w[0] == "l")
      QVERIFY(::symlink(QFile::encodeName(w[2]).constData(), QFile::encodeName(at).constData()) ==
              0);
    if (w[0] == "f") QVERIFY(QFile(at).open(QIODevice::WriteOnly));
    if (w[0] == "c")
      QCOMPARE(::chmod(QFile::encodeName(at).constData(), mode_t(w[2].toInt(nullptr, 8))), 0);
  }
  SafeFolder::Place place;
  QString e;
  const bool ok = SafeFolder::reach(root + "/" + path, &place, &e, make);
  const QString name = place.name;
  const QString reached = place.real;
  SafeFolder::release(&place);
  if (real.isEmpty()) {
    QVERIFY(!ok);
    QCOMPARE(e, why.arg(root));
    return;
  }
  QVERIFY2(ok, qPrintable(e));
  QCOMPARE(reached, root + "/" + real);
  QCOMPARE(name, real.section('/', -1));
  if (make) {
    struct stat st {};
    for (const char* made : {"m", "m/n"}) {
      QCOMPARE(::lstat(QFile::encodeName(root + "/" + made).constData(), &st), 0);
      QCOMPARE(int(st.st_mode & 07777), 0700);
    }
  }
}

QTEST_GUILESS_MAIN(TstSafeFolder)
#include "tst_safe_folder.moc"
