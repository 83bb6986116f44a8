// The backup archive written before a file is overwritten.
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>

#include "base/Backup.h"
#include "base/OdsWriter.h"
#include "base/ZipStore.h"
#include "tests/common/RunTool.h"

namespace {

bool writeFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool writeArchive(const QString& path, const ZipStore::Members& m) {
  return writeFile(path, ZipStore::build(m, QDateTime::currentDateTime()));
}
QStringList names(const QString& archive) {
  QStringList n;
  for (const auto& m : OdsWriter::readZip(readFile(archive))) n << m.first;
  return n;
}
QString stamped(const QString& base, int day, const QString& ext) {
  const QString s = QStringLiteral("%1_2024-03-%2_14-07-09").arg(base).arg(day, 2, 10, QChar('0'));
  return ext.isEmpty() ? s : s + "." + ext;
}
const QRegularExpression kStamp(QStringLiteral("_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}"));

}  // namespace

class TestBackup : public QObject {
  Q_OBJECT
 private slots:
  void nothingToBackUp();
  void quota_data();
  void quota();
  void memberNames_data();
  void memberNames();
  void sameSecondReplaces();
  void mergesEarlierLayout_data();
  void mergesEarlierLayout();
  void failedWriteKeepsArchive();
  void refusesPastZipLimits();
};

void TestBackup::nothingToBackUp() {
  QTemporaryDir dir;
  QString error = "antes";
  QVERIFY(Backup::backupBeforeSave(dir.filePath("naoexiste.mrvd"), &error));
  QVERIFY(Backup::backupBeforeSave(dir.path(), &error));  // a folder is not backed up
  QCOMPARE(error, QStringLiteral("antes"));
  QVERIFY(!QFileInfo::exists(dir.filePath("Backup.zip")));
}

void TestBackup::quota_data() {
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("savedExt");   // extension of the file backed up now
  QTest::addColumn<QString>("otherName");  // members of another file that must all stay
  QTest::newRow("eleventh copy") << "planta"
                                 << "mrvd"
                                 << "outro";
  QTest::newRow("other extension shares the quota") << "planta"
                                                    << "dxf"
                                                    << "plantas";
  QTest::newRow("regex characters") << "lote(1)+a"
                                    << "dxf"
                                    << "lote1a";
}

void TestBackup::quota() {
  QFETCH(QString, base);
  QFETCH(QString, savedExt);
  QFETCH(QString, otherName);
  QTemporaryDir dir;
  ZipStore::Members old;
  // Written in reverse order: the rewrite sorts by name.
  for (int day = 10; day >= 1; --day) old.emplace_back(stamped(base, day, "mrvd"), "v");
  for (int day = 1; day <= 12; ++day) old.emplace_back(stamped(otherName, day, "mrvd"), "o");
  QVERIFY(writeArchive(dir.filePath("Backup.zip"), old));
  QVERIFY(writeFile(dir.filePath(base + "." + savedExt), "novo conteúdo"));

  QString error;
  QVERIFY2(Backup::backupBeforeSave(dir.filePath(base + "." + savedExt), &error),
           qPrintable(error));
  const QStringList n = names(dir.filePath("Backup.zip"));
  QStringList sorted = n;
  std::sort(sorted.begin(), sorted.end());
  QCOMPARE(n, sorted);
  QCOMPARE(n.filter(QRegularExpression("^" + QRegularExpression::escape(base) + "_")).size(), 10);
  QVERIFY(!n.contains(stamped(base, 1, "mrvd")));
  QVERIFY(n.contains(stamped(base, 2, "mrvd")));
  QCOMPARE(n.filter(QRegularExpression("^" + otherName + "_")).size(), 12);
  const QStringList fresh = n.filter(QRegularExpression("\\." + savedExt + "$"))
                                .filter(QRegularExpression("^" + QRegularExpression::escape(base)));
  QCOMPARE(fresh.size(), savedExt == "mrvd" ? 10 : 1);

  const RunTool::Result py = RunTool::python(
      "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\nprint('ok')",
      {dir.filePath("Backup.zip")});
  QCOMPARE(py.out.trimmed(), QByteArray("ok"));
  QCOMPARE(RunTool::run("unzip", {"-tq", dir.filePath("Backup.zip")}).exitCode, 0);
}

void TestBackup::memberNames_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("pattern");
  QTest::newRow("drawing") << "planta.dxf" << QByteArray("0\nSECTION\n")
                           << "^planta_[0-9_-]{19}\\.dxf$";
  QTest::newRow("no extension") << "LEIAME" << QByteArray("x") << "^LEIAME_[0-9_-]{19}$";
  QTest::newRow("two dots") << "a.b.mrvd" << QByteArray("x") << "^a\\.b_[0-9_-]{19}\\.mrvd$";
  QTest::newRow("empty file") << "vazio.mrvd" << QByteArray() << "^vazio_[0-9_-]{19}\\.mrvd$";
  QTest::newRow("accented name") << QStringLiteral("área.mrvd") << QByteArray("y")
                                 << QStringLiteral("^área_[0-9_-]{19}\\.mrvd$");
}

void TestBackup::memberNames() {
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QString, pattern);
  QTemporaryDir dir;
  QVERIFY(writeFile(dir.filePath(file), content));
  QVERIFY(Backup::backupBeforeSave(dir.filePath(file)));
  const OdsWriter::Members m = OdsWriter::readZip(readFile(dir.filePath("Backup.zip")));
  QCOMPARE(m.size(), size_t(1));
  QVERIFY2(QRegularExpression(pattern).match(m[0].first).hasMatch(), qPrintable(m[0].first));
  QVERIFY(kStamp.match(m[0].first).hasMatch());
  QCOMPARE(m[0].second, content);
}

void TestBackup::sameSecondReplaces() {
  QTemporaryDir dir;
  const QString path = dir.filePath("planta.mrvd");
  // Both copies within one second, whatever the machine's load.
  Backup::clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)); };
  QVERIFY(writeFile(path, "primeira"));
  QVERIFY(Backup::backupBeforeSave(path));
  QVERIFY(writeFile(path, "segunda"));
  QVERIFY(Backup::backupBeforeSave(path));
  const OdsWriter::Members m = OdsWriter::readZip(readFile(dir.filePath("Backup.zip")));
  QCOMPARE(m.size(), size_t(1));
  QCOMPARE(m[0].second, QByteArray("segunda"));
  QCOMPARE(m[0].first, QString("planta_2026-03-04_10-20-30.mrvd"));
  Backup::clock = nullptr;
}

void TestBackup::mergesEarlierLayout_data() {
  QTest::addColumn<bool>("folderHasOtherFiles");
  QTest::newRow("folder removed") << false;
  QTest::newRow("folder kept") << true;
}

void TestBackup::mergesEarlierLayout() {
  QFETCH(bool, folderHasOtherFiles);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkdir("Backup"));
  const QString legacy = dir.filePath("Backup/planta_Backup.zip");
  QVERIFY(writeArchive(dir.filePath("Backup.zip"), {{stamped("planta", 1, "mrvd"), "atual"}}));
  QVERIFY(writeArchive(legacy, {{stamped("planta", 1, "mrvd"), "antigo"},
                                {stamped("planta", 2, "mrvd"), "so no antigo"}}));
  if (folderHasOtherFiles) QVERIFY(writeFile(dir.filePath("Backup/outro_Backup.zip"), "x"));
  QVERIFY(writeFile(dir.filePath("planta.mrvd"), "agora"));
  QString error;
  QVERIFY2(Backup::backupBeforeSave(dir.filePath("planta.mrvd"), &error), qPrintable(error));
  const OdsWriter::Members m = OdsWriter::readZip(readFile(dir.filePath("Backup.zip")));
  QCOMPARE(m.size(), size_t(3));
  QCOMPARE(m[0], std::make_pair(stamped("planta", 1, "mrvd"), QByteArray("atual")));
  QCOMPARE(m[1], std::make_pair(stamped("planta", 2, "mrvd"), QByteArray("so no antigo")));
  QCOMPARE(m[2].second, QByteArray("agora"));
  QVERIFY(!QFileInfo::exists(legacy));
  QCOMPARE(QFileInfo::exists(dir.filePath("Backup")), folderHasOtherFiles);
}

void TestBackup::failedWriteKeepsArchive() {
  QTemporaryDir dir;
  QVERIFY(writeArchive(dir.filePath("Backup.zip"), {{stamped("planta", 1, "mrvd"), "antigo"}}));
  const QByteArray before = readFile(dir.filePath("Backup.zip"));
  QVERIFY(writeFile(dir.filePath("planta.mrvd"), QByteArray(1 << 20, 'p')));
  // Files may not grow past 64 KiB: the new archive cannot be written completely.
  rlimit saved{};
  QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 65536;
  QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
  QString error;
  const bool ok = Backup::backupBeforeSave(dir.filePath("planta.mrvd"), &error);
  setrlimit(RLIMIT_FSIZE, &saved);
  QVERIFY(!ok);
  QCOMPARE(error,
           QStringLiteral(
               "Falha ao gravar o conteúdo do backup: arquivo maior que o limite permitido."));
  QCOMPARE(readFile(dir.filePath("Backup.zip")), before);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"Backup.zip", "planta.mrvd"}));
}

void TestBackup::refusesPastZipLimits() {
  QTemporaryDir dir;
  ZipStore::Members many;
  for (int i = 0; i < 65535; ++i) many.emplace_back(QStringLiteral("f%1_x").arg(i), QByteArray());
  QVERIFY(writeArchive(dir.filePath("Backup.zip"), many));
  const QByteArray before = readFile(dir.filePath("Backup.zip"));
  QVERIFY(writeFile(dir.filePath("planta.mrvd"), "p"));
  QString error;
  QVERIFY(!Backup::backupBeforeSave(dir.filePath("planta.mrvd"), &error));
  QVERIFY(error.contains("65.535"));
  QCOMPARE(readFile(dir.filePath("Backup.zip")), before);
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
