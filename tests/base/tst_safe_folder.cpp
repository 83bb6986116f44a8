// The walk of a folder's path as written: what a link on the way may do (a relative target
// climbing with "..", a loop, a target that is a file), missing folders made owner-only, and
// the answer naming the entry that stopped it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "base/LinkRule.h"
#include "base/SafeFolder.h"

class TstSafeFolder : public QObject {
  Q_OBJECT
 private slots:
  void walk_data();
  void walk();
  void folderMakers_data();
  void folderMakers();
};

namespace {
// Builds the setup steps under `root`: "d name" (folders), "l name target", "f name",
// "c name mode".
bool build(const QString& root, const QStringList& setup) {
  // Steps run in order and stop at the first failure, so a folder must be listed before the step
  // that changes its mode. Words are split at single spaces, which means names cannot hold one.
  for (const QString& step : setup) {
    const QStringList w = step.split(' ');
    const QString at = root + "/" + w[1];
    const QByteArray local = QFile::encodeName(at);
    // mkpath makes the parents too: "d a/b" gives both a and a/b.
    if (w[0] == "d" && !QDir().mkpath(at)) return false;
    // The target is written as given, not put under root, so a relative one counts from the link's
    // own folder. It need not exist yet, which lets the loop row make x before y.
    if (w[0] == "l" && ::symlink(QFile::encodeName(w[2]).constData(), local.constData()) != 0)
      return false;
    if (w[0] == "f" && !QFile(at).open(QIODevice::WriteOnly)) return false;
    // The mode is read as octal, with "01777" carrying the sticky bit. chmod is not cut down by
    // the umask, as the mode given to a new folder would be.
    if (w[0] == "c" && ::chmod(local.constData(), mode_t(w[2].toInt(nullptr, 8))) != 0)
      return false;
  }
  return true;
}
}  // namespace

void TstSafeFolder::walk_data() {
  QTest::addColumn<QStringList>("setup");  // "d name", "l name target", "f name"
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("make");
  QTest::addColumn<QString>("real");  // "" when refused
  QTest::addColumn<QString>("why");   // %1: the folder of the test
  // From a/b, where the link sits, "../../c" climbs to the root and enters c. Nothing creates
  // alvo, so a last entry that does not exist is still accepted.
  QTest::newRow("relative link climbing")
      << QStringList{"d a/b", "d c", "l a/b/up ../../c"} << "a/b/up/alvo" << false << "c/alvo"
      << "";
  // The last entry is itself a link and is followed through l1, so the name expected back is "c"
  // and not "l2".
  QTest::newRow("link to a link") << QStringList{"d c", "l l1 c", "l l2 l1"} << "l2" << false << "c"
                                  << "";
  QTest::newRow("loop") << QStringList{"l x y", "l y x"} << "x/alvo" << false << ""
                        << "O caminho %1/x passa por links demais.";
  QTest::newRow("a file on the way") << QStringList{"f arq"} << "arq/alvo" << false << ""
                                     << "%1/arq não é uma pasta.";
  // The message names m, the first missing folder, and not the whole path.
  QTest::newRow("missing folders refused") << QStringList{} << "m/n/alvo" << false << ""
                                           << "A pasta %1/m não existe ou não pôde ser examinada.";
  QTest::newRow("missing folders made") << QStringList{} << "m/n/alvo" << true << "m/n/alvo"
                                        << "";
  QTest::newRow("folder open to all on the way")
      << QStringList{"d aberta", "c aberta 0777"} << "aberta/alvo" << false << ""
      << "Outra conta deste computador pode gravar na pasta %1/aberta.";
  // The rule covers the folder asked for as well as those on the way to it.
  QTest::newRow("the last folder open to all")
      << QStringList{"d aberta", "c aberta 0777"} << "aberta" << false << ""
      << "Outra conta deste computador pode gravar na pasta %1/aberta.";
  // In a sticky folder other accounts may add entries but not rename or remove p, so s is accepted
  // above it despite being open to all.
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
  QVERIFY(build(root, setup));
  SafeFolder::Place place;
  QString e;
  const bool ok = SafeFolder::reach(root + "/" + path, &place, &e, make);
  // Both values are read out before release is given the place. Release comes ahead of the checks
  // because a failed QVERIFY or QCOMPARE returns from the function at once.
  const QString name = place.name;
  const QString reached = place.real;
  SafeFolder::release(&place);
  // An empty real column marks a row that must be refused, and then only the message is compared.
  if (real.isEmpty()) {
    QVERIFY(!ok);
    QCOMPARE(e, why.arg(root));
    return;
  }
  QVERIFY2(ok, qPrintable(e));
  QCOMPARE(reached, root + "/" + real);
  // The name is the last part of the resolved path: "m/n/alvo" gives "alvo".
  QCOMPARE(name, real.section('/', -1));
  if (make) {
    struct stat st {};
    // These names belong to the one row with make set; another such row with different folders
    // would need its own list. lstat does not follow links, and the mask 07777 takes in the
    // setuid, setgid and sticky bits, so the mode must be 0700 exactly.
    for (const char* made : {"m", "m/n"}) {
      QCOMPARE(::lstat(QFile::encodeName(root + "/" + made).constData(), &st), 0);
      QCOMPARE(int(st.st_mode & 07777), 0700);
    }
  }
}

void TstSafeFolder::folderMakers_data() {
  QTest::addColumn<QStringList>("setup");  // as walk's
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("real");  // "" when refused
  QTest::addColumn<QString>("why");   // %1: the folder of the test
  QTest::newRow("folder open to all above")
      << QStringList{"d aberta", "c aberta 0777"} << "aberta/nova/pasta"
      << ""
      << "Outra conta deste computador pode gravar na pasta %1/aberta.";
  QTest::newRow("the folder itself open to all")
      << QStringList{"d aberta", "c aberta 0777"} << "aberta"
      << ""
      << "Outra conta deste computador pode gravar na pasta %1/aberta.";
  // Sticky does not help when the folder is the target, since other accounts could still add
  // entries in it. The next row has the same folder above the target, and there it is accepted.
  QTest::newRow("the folder itself sticky")
      << QStringList{"d s", "c s 01777"} << "s"
      << ""
      << "Outra conta deste computador pode gravar na pasta %1/s.";
  QTest::newRow("sticky folder above") << QStringList{"d s", "c s 01777"} << "s/nova/pasta"
                                       << "s/nova/pasta"
                                       << "";
  QTest::newRow("own link in a private folder")
      << QStringList{"d alvo", "l atalho alvo"} << "atalho/nova"
      << "alvo/nova"
      << "";
  // This text has no %1, so arg leaves it unchanged, and it differs from the message the walk
  // gives for the same setup.
  QTest::newRow("a file on the way") << QStringList{"f arq"} << "arq/nova"
                                     << ""
                                     << "pasta inexistente";
}

// The program's folder makers hold one rule: LinkRule::makeFolder, its descriptor form and
// SafeFolder::make give the same answer, and nothing is made where they refuse.
void TstSafeFolder::folderMakers() {
  QFETCH(QStringList, setup);
  QFETCH(QString, path);
  QFETCH(QString, real);
  QFETCH(QString, why);
  // Each maker gets a fresh folder, because folders left by one that succeeded would change what
  // the next one finds.
  for (int maker = 0; maker < 3; ++maker) {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY(build(root, setup));
    // Gives paths relative to root, sorted because the iterator promises no order. Hidden and
    // system entries are included so that dot files and broken links count too. Only names are
    // compared, not modes or contents.
    const auto listing = [&root] {
      QStringList all;
      QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) all << it.next().mid(root.size() + 1);
      all.sort();
      return all;
    };
    const QStringList before = listing();
    QString e, reached;
    bool ok = false;
    if (maker == 0) {
      ok = LinkRule::makeFolder(root + "/" + path, &e);
    } else if (maker == 1) {
      // A descriptor of zero or more is success and belongs to the caller, who closes it; the
      // resolved path comes back through reached.
      const int fd = LinkRule::openFolder(root + "/" + path, &e, &reached);
      ok = fd >= 0;
      if (ok) ::close(fd);
    } else {
      // This form signals refusal with an empty path.
      reached = SafeFolder::make(root + "/" + path, &e);
      ok = !reached.isEmpty();
    }
    if (real.isEmpty()) {
      QVERIFY2(!ok, qPrintable(QString::number(maker)));
      QCOMPARE(e, why.arg(root));
      // A refusal must also leave no partial work: in the first row neither nova nor nova/pasta
      // may appear inside aberta.
      QCOMPARE(listing(), before);
      // Goes on to the next maker; a return would leave the other two untested on refused rows.
      continue;
    }
    QVERIFY2(ok, qPrintable(e));
    // The first maker hands back no path, so for it only the folder's presence at the resolved
    // place is checked.
    if (maker > 0) QCOMPARE(reached, root + "/" + real);
    QVERIFY(QFileInfo(root + "/" + real).isDir());
  }
}

QTEST_GUILESS_MAIN(TstSafeFolder)
#include "tst_safe_folder.moc"
