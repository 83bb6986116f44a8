// A finished temporary file takes the final name in one rename: the old file is never removed
// first, and when the rename fails the old file stays as it was.
#include <sys/stat.h>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "base/ReplaceFile.h"

namespace {
QByteArray bytes(const QString& p) {
  QFile f(p);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}
ino_t inode(const QString& p) {
  struct stat st {};
  return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_ino : 0;
}
void write(const QString& p, const QByteArray& b) {
  QFile f(p);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(b);
}
}  // namespace

class TestReplaceFile : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void replaced_data() {
    QTest::addColumn<bool>("oldExists");
    QTest::newRow("sobre um arquivo antigo") << true;
    QTest::newRow("sem arquivo antigo") << false;
  }
  void replaced() {
    QFETCH(bool, oldExists);
    const QString final = dir.filePath("f.tif"), temp = final + ".parte";
    QFile::remove(final);
    if (oldExists) write(final, "antigo");
    write(temp, "novo completo");
    const ino_t newInode = inode(temp);
    QString error;
    QVERIFY2(ReplaceFile::replace(temp, final, &error), qPrintable(error));
    QCOMPARE(bytes(final), QByteArray("novo completo"));
    QCOMPARE(inode(final), newInode);  // the temporary file itself, moved
    QVERIFY(!QFile::exists(temp));
  }

  void failedRenameKeepsOld() {
    const QString final = dir.filePath("g.tif"), temp = final + ".tmp.tif";
    write(final, "antigo intacto");
    write(temp, "novo");
    const ino_t oldInode = inode(final);
    // An immutable target refuses the rename, also for the superuser.
    if (QProcess::execute("chattr", {"+i", final}) != 0)
      QSKIP("chattr +i não é possível neste sistema de arquivos");
    QString error;
    const bool ok = ReplaceFile::replace(temp, final, &error);
    QProcess::execute("chattr", {"-i", final});
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QCOMPARE(bytes(final), QByteArray("antigo intacto"));
    QCOMPARE(inode(final), oldInode);
    QVERIFY(!QFile::exists(temp));
  }
};

QTEST_MAIN(TestReplaceFile)
#include "tst_replace_file.moc"
