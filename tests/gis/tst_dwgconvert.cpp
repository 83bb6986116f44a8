// The DWG converter with a stand-in script: finding it, the name and approval checks, time
// limits, cancelling, and nothing left behind.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>
#include <QtTest>
#include <csignal>

#include "base/LibraryFileSafety.h"
#include "gis/DwgConvert.h"
#include "tests/common/EvilCode.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

#include <unistd.h>

namespace {

// A process is gone when it no longer exists or is only a zombie waiting for its parent.
bool gone(qint64 pid) {
  // The state letter follows the command name in parentheses, and that name may itself hold spaces
  // or ")", so the search runs from the last ")". In "812 (sh) Z 1" close is 7 and the letter sits
  // at close + 2 = 9.
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray s = stat.readAll();
  const int close = s.lastIndexOf(')');
  // A process that ends between open and read can give empty bytes: close is then -1 and the
  // answer false, which only makes a polling caller ask again.
  return close > 0 && s.mid(close + 2, 1) == "Z";
}

// Taken before and after a conversion, two of these lists show what was left behind. QDir::temp()
// follows TMPDIR at each call, and hidden entries are not listed.
QStringList tempEntries() {
  return QDir::temp().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a missing file never
// compares equal to an empty one.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}

// Lower-case hex, 64 characters, the form put after the "|" in the approval entry that the
// settings test writes.
QString sha256Of(const QString& path) {
  return QString::fromLatin1(
      QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256).toHex());
}

}  // namespace

// Qt Test runs the slots in the order they are declared, and they share one script and one drawing
// on disk. approvalThenConversion() needs the script not yet approved and later appends a line to
// it, so it must stay ahead of the tests that approve the same path, and those approve the changed
// bytes again for themselves. DwgConvert's static members and the environment are shared by the
// whole process; init() resets the ones that tests leave changed.
class TstDwgConvert : public QObject {
  Q_OBJECT
  QTemporaryDir dir{QDir::homePath() + "/dwgXXXXXX"};  // outside TMPDIR, which is watched
  // Path of the installed script. Its bytes change during the run, so a digest taken early does
  // not hold later.
  QString converter;
  // The name has a dot before its extension on purpose: the result must keep "a.b" and lose only
  // ".dwg".
  QString dwg;

  // Puts a fresh copy of the script at the given place and returns its path. QFile::copy does not
  // overwrite, hence the remove first; the permissions are set afterwards so that the copy is
  // executable and only its owner can write it.
  QString install(const QString& folder, const QString& name = "ODAFileConverter") {
    QDir().mkpath(folder);
    const QString to = folder + "/" + name;
    QFile::remove(to);
    QFile::copy(TestPaths::data("gis/oda/ODAFileConverter"), to);
    QFile::setPermissions(to,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return to;
  }

 private slots:
  void initTestCase() {
    // The converter is refused when other users could change it or its folder, so the parent
    // folder is kept to its owner.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    converter = install(dir.filePath("bin"));
    dwg = dir.filePath("a.b.dwg");
    QFile f(dwg);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script copies its input, so DXF text under a .dwg name is enough, and results can be
    // compared with it byte for byte.
    f.write("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    f.close();
    // No converter on this PATH; the system tools the test account needs (useradd) are.
    qputenv("PATH", "/usr/bin:/bin:/usr/sbin:/sbin");
    // With no install folders to search, a real converter on the machine cannot be picked up by
    // these tests.
    DwgConvert::installRoots = {};
  }
  // Runs before each test and each data row, so a test that stopped half way does not pass its
  // mode or its short time limit on. PATH and installRoots are not reset here: autoDetection()
  // puts them back itself.
  void init() {
    DwgConvert::setConverterPath(converter);
    DwgConvert::runTimeoutMs = 120000;
    qunsetenv("ODA_FAKE");
    qunsetenv("ODA_FAKE_PIDS");
  }

  void notFound() {
    DwgConvert::setConverterPath(dir.filePath("sumiu/ODAFileConverter"));
    QString err;
    QStringList log;
    // The setting names a file that does not exist. The conversion must fail with a hint instead
    // of searching for another converter or clearing the setting.
    QVERIFY(DwgConvert::convertToDxf(dwg, &err, &log).isEmpty());
    QVERIFY2(err.startsWith(
                 "O conversor ODA File Converter não foi encontrado. Baixe gratuitamente em "),
             qPrintable(err));
    QCOMPARE(log, QStringList{"FALHOU: " + err});
    QCOMPARE(DwgConvert::converterPath(), dir.filePath("sumiu/ODAFileConverter"));  // setting kept
  }

  void autoDetection() {
    QTemporaryDir roots;
    install(roots.filePath("opt/ODAFileConverter_25.0"));
    const QString nine = install(roots.filePath("opt/ODAFileConverter_9.0"));
    DwgConvert::installRoots = {roots.filePath("opt")};
    // Folder names are compared as text and the last one wins: "ODAFileConverter_9.0" beats
    // "ODAFileConverter_25.0" because "9" is above "2".
    QCOMPARE(DwgConvert::autoDetectConverterPath(), nine);  // "9" sorts after "25"
    // installRoots still holds both versions here, so this shows that a converter on PATH comes
    // before the installed ones.
    const QString onPath = install(roots.filePath("bin"));
    qputenv("PATH", QFile::encodeName(roots.filePath("bin")) + ":/usr/bin:/bin");
    QCOMPARE(DwgConvert::autoDetectConverterPath(), onPath);
    // No converter on this PATH; the system tools the test account needs (useradd) are.
    qputenv("PATH", "/usr/bin:/bin:/usr/sbin:/sbin");
    DwgConvert::installRoots = {};
  }

  // "passes" means that the name is accepted, not that a conversion succeeds.
  void nameCheck_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passes");
    QTest::newRow("exe, other case") << "odafileconverter.EXE" << true;
    QTest::newRow("plain") << "ODAFileConverter" << true;
    QTest::newRow("other name") << "conversor.exe" << false;
  }
  // None of these copies is approved, so the result is empty in every row and the message tells
  // which check stopped it. "conversor.exe" is unapproved too but gets the name error, which shows
  // that the name is checked before the approval.
  void nameCheck() {
    QFETCH(QString, name);
    QFETCH(bool, passes);
    const QString c = install(dir.filePath("nomes"), name);
    DwgConvert::setConverterPath(c);
    QString err;
    QVERIFY(DwgConvert::convertToDxf(dwg, &err).isEmpty());
    if (passes)
      QVERIFY2(err.startsWith(DwgConvert::kNeedsApproval), qPrintable(err));
    else
      QCOMPARE(err,
               "O conversor configurado não é o ODA File Converter (o arquivo precisa se chamar "
               "ODAFileConverter.exe): " +
                   c);
  }

  // Walks one converter through refusal, approval, conversion, a changed file, a moved file and
  // approval through a link. Each refusal must come from the one thing changed just before it, so
  // the steps cannot be reordered freely.
  void approvalThenConversion() {
    const QStringList before = tempEntries();
    QString err;
    QStringList log;
    QVERIFY(DwgConvert::convertToDxf(dwg, &err, &log).isEmpty());
    QCOMPARE(err, DwgConvert::kNeedsApproval +
                      "Este sistema não verifica a assinatura digital do conversor: aprove-o só se "
                      "foi você quem o "
                      "instalou.");
    QCOMPARE(log, (QStringList{"usando conversor em: " + converter,
                               "FALHOU: conversor sem assinatura confiável — pedindo aprovação"}));

    DwgConvert::approveConverter(converter);
    // The script writes the arguments it receives to this file, one per line.
    const QString args = dir.filePath("args.txt");
    qputenv("ODA_FAKE_ARGS", QFile::encodeName(args));
    log.clear();
    const QString dxf = DwgConvert::convertToDxf(dwg, &err, &log);
    qunsetenv("ODA_FAKE_ARGS");
    QVERIFY2(!dxf.isEmpty(), qPrintable(err));
    // The 36 characters are a UUID without braces: 32 hex digits and 4 hyphens. They keep two
    // conversions of one drawing from sharing a result name.
    QVERIFY2(QRegularExpression("/a\\.b_[0-9a-f-]{36}\\.dxf$").match(dxf).hasMatch(),
             qPrintable(dxf));
    QFile out(dxf), in(dwg);
    QVERIFY(out.open(QIODevice::ReadOnly) && in.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), in.readAll());
    QCOMPARE(log.size(), 3);
    QVERIFY(log[1].startsWith("processo iniciado, PID "));
    QCOMPARE(log[2],
             QString("0 janela(s) visível(is) do processo escondida(s) ao longo da conversão"));
    QFile a(args);
    QVERIFY(a.open(QIODevice::ReadOnly));
    const QStringList given = QString::fromUtf8(a.readAll()).trimmed().split('\n');
    // The first two arguments are the input and output folders, which differ from run to run, so
    // the comparison starts at the third.
    QCOMPARE(given.mid(2), (QStringList{"ACAD2013", "DXF", "0", "1", "*.DWG"}));
    // Only the result is left in the temporary folder, and only its owner reads it.
    QStringList withResult = QStringList(before) << QFileInfo(dxf).fileName();
    // The new name was appended at the end, while the folder listing comes sorted.
    withResult.sort();
    QCOMPARE(tempEntries(), withResult);
    // The mask keeps only the two read bits of group and others; both must be off.
    QCOMPARE(QFile::permissions(dxf) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    // The result belongs to the caller, and the last comparison of this test expects the folder as
    // it was at the start.
    QFile::remove(dxf);

    // A changed file at the approved path, or the approved file moved: approval again.
    QFile f(converter);
    // The path stays the same and only the bytes change, so the refusal that follows comes from
    // the content. The added line is a comment to the script, which still runs in the later steps.
    QVERIFY(f.open(QIODevice::Append));
    f.write("# outro\n");
    f.close();
    QVERIFY(DwgConvert::convertToDxf(dwg, &err).isEmpty());
    QVERIFY(err.startsWith(DwgConvert::kNeedsApproval));
    DwgConvert::approveConverter(converter);
    // install() is used here only to make the folder. Its fresh copy lacks the line appended
    // above, so it is replaced by a copy of the approved bytes, leaving the path as the only
    // difference.
    const QString moved = install(dir.filePath("movido"));
    QFile::remove(moved);
    QVERIFY(QFile::copy(converter, moved));
    DwgConvert::setConverterPath(moved);
    QVERIFY(DwgConvert::convertToDxf(dwg, &err).isEmpty());
    QVERIFY(err.startsWith(DwgConvert::kNeedsApproval));
    // Approving through a link approves the file it points at.
    const QString link = dir.filePath("link/ODAFileConverter");
    QDir().mkpath(dir.filePath("link"));
    QVERIFY(QFile::link(converter, link));
    DwgConvert::approveConverter(link);
    DwgConvert::setConverterPath(converter);
    const QString again = DwgConvert::convertToDxf(dwg, &err);
    QVERIFY2(!again.isEmpty(), qPrintable(err));
    QFile::remove(again);
    QCOMPARE(tempEntries(), before);
  }

  // "mode" tells the script how to behave, and "%1" in an error is replaced by the full path of
  // the drawing.
  void failures_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("dwgName");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing DWG") << "convert"
                                 << "nao_existe.dwg"
                                 << "Arquivo DWG não encontrado: %1";
    QTest::newRow("nothing written")
        << "nothing"
        << "a.b.dwg"
        << "A conversão não gerou um arquivo DXF. O DWG pode estar corrompido, "
           "protegido por senha, ou numa versão não suportada.";
    QTest::newRow("hangs") << "hang"
                           << "a.b.dwg"
                           << "O ODA File Converter demorou demais e foi interrompido.";
    QTest::newRow("hangs with a child")
        << "child"
        << "a.b.dwg"
        << "O ODA File Converter demorou demais e foi interrompido.";
  }
  void failures() {
    QFETCH(QString, mode);
    QFETCH(QString, dwgName);
    QFETCH(QString, error);
    DwgConvert::approveConverter(converter);
    const QStringList before = tempEntries();
    const QString pids = dir.filePath("pids.txt");
    // Process numbers from an earlier row must not be taken for those of this one.
    QFile::remove(pids);
    qputenv("ODA_FAKE", mode.toUtf8());
    qputenv("ODA_FAKE_PIDS", QFile::encodeName(pids));
    // A short limit, scaled for slow machines, so that the two hanging rows end soon.
    DwgConvert::runTimeoutMs = int(TimeScale::ms(400));
    QString err;
    const QString path = dir.filePath(dwgName);
    QVERIFY(DwgConvert::convertToDxf(path, &err).isEmpty());
    // Only the missing-drawing text has a "%1". For the others arg() returns the text unchanged,
    // with a warning from Qt in the output.
    QCOMPARE(err, error.arg(path));
    QCOMPARE(tempEntries(), before);
    QFile f(pids);
    // The list may be absent, as when the drawing is missing and no converter needs to start. In
    // the "child" row it is the script's own child that must end too, not just the process started
    // directly. Ending takes a moment, hence the polling.
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray& pid : f.readAll().split('\n'))
        if (!pid.trimmed().isEmpty())
          QTRY_VERIFY_WITH_TIMEOUT(gone(pid.trimmed().toLongLong()), TimeScale::timeout(10000));
  }

  void othersCanWrite() {
    const QString c = install(dir.filePath("aberto"));
    DwgConvert::setConverterPath(c);
    // Approved first and opened to others afterwards: the bytes still match the approval, so the
    // refusal can come only from the permissions.
    DwgConvert::approveConverter(c);
    QFile::setPermissions(c, QFile::permissions(c) | QFileDevice::WriteOther);
    QString err;
    QVERIFY(DwgConvert::convertToDxf(dwg, &err).isEmpty());
    QCOMPARE(err, "O conversor ou a pasta dele pode ser alterado por outros usuários: " + c);
  }

  void converterAnotherAccountCouldChange_data() {
    QTest::addColumn<QString>("setup");  // "their settings": another account's settings folder
                                         // names and approves its converter; "their link": the
                                         // user's settings name another account's link to the
                                         // approved converter; "swapped": the user's own link
                                         // to it, pointed at another program once checked
    QTest::newRow("their settings naming their converter") << "their settings";
    QTest::newRow("their link to the approved converter") << "their link";
    QTest::newRow("link swapped after the check") << "swapped";
  }
  // What starts is the approved file as it was checked, never another account's program nor
  // a file a link leads to once the check is over; the user's drawing stays byte for byte.
  void converterAnotherAccountCouldChange() {
    QFETCH(QString, setup);
    std::unique_ptr<TestAccount> other;
    std::unique_ptr<SharedFolders> place;
    // The "swapped" row involves one account only, so it also runs where a second account cannot
    // be made. The folders are declared after the account and are therefore destroyed before it.
    if (setup != "swapped") {
      other = std::make_unique<TestAccount>();
      if (!other->ok()) QSKIP(qPrintable(other->reason()));
      place = std::make_unique<SharedFolders>();
      if (!place->ok()) QSKIP(qPrintable(place->reason()));
    }
    // Open to all, so that the marker could be written whichever account the program ran under.
    const QString marks = place ? place->folder("marcas", 0777) : dir.filePath("marcas");
    QDir().mkpath(marks);
    const QString marker = marks + "/rodou";
    QFile::remove(marker);
    const QString theirs = place ? place->folder("deles", 0755) : dir.filePath("mal");
    QDir().mkpath(theirs);
    const QString evil = theirs + "/ODAFileConverter";
    // This program leaves the marker file when it runs; the marker's absence later proves that it
    // did not.
    QVERIFY(EvilCode::writeProgram(evil, marker));
    const QByteArray drawing = bytesOf(dwg);
    // Kept so that the settings path can be put back after the row that redirects it.
    const QString ownHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    DwgConvert::approveConverter(converter);
    QString link;
    if (setup == "their settings") {
      // The files are written first and handed over afterwards. Giving a file to another account
      // needs root rights on Linux.
      QVERIFY(::chown(QFile::encodeName(evil).constData(), other->uid(), other->gid()) == 0);
      QVERIFY(::chown(QFile::encodeName(theirs).constData(), other->uid(), other->gid()) == 0);
      const QString home = place->folder("config", 0755);
      const QString folder = home + "/Marvendo";
      QVERIFY(QDir().mkpath(folder));
      // The entry pairs the other program with its true digest, in the form path, "|", SHA-256.
      // Path, name and digest all agree, so what is left to refuse is whose settings these are.
      const QByteArray text = "[DWG]\nconversorAprovado=" + QFile::encodeName(evil) + "|" +
                              sha256Of(evil).toLatin1() +
                              "\n[DwgConvert]\nconverterPath=" + QFile::encodeName(evil) + "\n";
      QVERIFY(SharedFolders::writeFile(folder + "/Marvendo.ini", text));
      for (const QString& f : {folder, folder + "/Marvendo.ini"})
        QVERIFY(::chown(QFile::encodeName(f).constData(), other->uid(), other->gid()) == 0);
      // setPath() affects only QSettings objects created after it, so the approval made above went
      // to the user's own settings.
      QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home);
    } else if (setup == "their link") {
      link = theirs + "/ligacao/ODAFileConverter";
      QVERIFY(QDir().mkpath(theirs + "/ligacao"));
      QVERIFY(SharedFolders::plantLink(converter, link, other->uid(), other->gid()));
      QVERIFY(::chown(QFile::encodeName(theirs + "/ligacao").constData(), other->uid(),
                      other->gid()) == 0);
      DwgConvert::setConverterPath(link);
    } else {
      link = dir.filePath("ligacao/ODAFileConverter");
      QDir().mkpath(dir.filePath("ligacao"));
      QFile::remove(link);
      QVERIFY(QFile::link(converter, link));
      DwgConvert::setConverterPath(link);
      // Called once a file has been checked, it swaps the link at that very moment. The lambda
      // holds references to locals, so it must be cleared before this function returns.
      LibraryFileSafety::checkedForTesting = [&](const QString&) {
        QFile::remove(link);
        QFile::link(evil, link);
      };
    }
    QString err;
    const QString dxf = DwgConvert::convertToDxf(dwg, &err);
    // The hook and the settings path are restored before the first check, because a failing
    // QVERIFY returns at once and would leave them set for later tests.
    LibraryFileSafety::checkedForTesting = nullptr;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ownHome);
    QVERIFY2(!QFile::exists(marker), "another program than the approved one ran");
    QCOMPARE(bytesOf(dwg), drawing);
    if (setup == "their settings") {
      // Read as the defaults: no converter is set, none is installed here.
      QVERIFY(dxf.isEmpty());
      QCOMPARE(err, DwgConvert::notFoundMessage());
    } else if (setup == "their link") {
      // The link leads to the approved script, yet it is refused, and the message names the script
      // and not the link.
      QVERIFY(dxf.isEmpty());
      QCOMPARE(err,
               "O conversor ou a pasta dele pode ser alterado por outros usuários: " + converter);
    } else {
      // The approved converter ran (it copies the drawing), from the bytes that were checked.
      QVERIFY2(!dxf.isEmpty(), qPrintable(err));
      QCOMPARE(bytesOf(dxf), drawing);
      QFile::remove(dxf);
    }
  }

  void workFolderWhereAnotherAccountWrites_data() {
    QTest::addColumn<int>("mode");  // the temporary folder's
    QTest::addColumn<bool>("refused");
    // With 0777 any account can rename or delete entries it does not own. The sticky bit of 01777
    // limits that to the owner of the entry, the owner of the folder and root.
    QTest::newRow("open to all") << 0777 << true;
    QTest::newRow("sticky") << 01777 << false;
  }
  // Another account that may write the temporary folder watches it and takes every new folder
  // and file it can for its own: the conversion's folder is refused in a folder it could swap,
  // saying why, and where it cannot (sticky) the drawing converts whole, the user's files byte
  // for byte and nothing of the other account's read back.
  void workFolderWhereAnotherAccountWrites() {
    QFETCH(int, mode);
    QFETCH(bool, refused);
    TestAccount other;
    if (!other.ok()) QSKIP(qPrintable(other.reason()));
    SharedFolders place;
    if (!place.ok()) QSKIP(qPrintable(place.reason()));
    const QString temp = place.folder("tmp", mode_t(mode));
    const QString casa = place.folder("casa", 0700);
    QVERIFY(!temp.isEmpty() && !casa.isEmpty());
    // A file that only the user can read, in a folder only the user can enter. Its content must
    // neither change nor turn up in the result.
    const QString victim = casa + "/privado";
    QVERIFY(SharedFolders::writeFile(victim, "do usuário", 0600));
    const QByteArray drawing = bytesOf(dwg);
    DwgConvert::approveConverter(converter);
    // The last two names follow the drawing's own, so renaming the test drawing means changing
    // them here as well.
    LinkPlanter planter(other, temp, victim, {"in", "out", "conversor", "a.b.dwg", "a.b.dxf"});
    QString why;
    // The watcher must be running before TMPDIR points at its folder, or the conversion could make
    // its folder unobserved.
    QVERIFY2(planter.started(&why), qPrintable(why));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    QString err;
    const QString dxf = DwgConvert::convertToDxf(dwg, &err);
    // The bytes are read and the file removed before any check, so that the folder can be compared
    // with an empty one at the end.
    const QByteArray result = dxf.isEmpty() ? QByteArray() : bytesOf(dxf);
    if (!dxf.isEmpty()) QFile::remove(dxf);
    qputenv("TMPDIR", oldTemp);
    // Stopped first, so that nothing changes any more while the files are compared.
    planter.stop();
    QCOMPARE(SharedFolders::readFile(victim), QByteArray("do usuário"));
    QCOMPARE(bytesOf(dwg), drawing);
    if (refused) {
      QVERIFY(dxf.isEmpty());
      // arg() fills both places marked "%1" with the same folder.
      QCOMPARE(err, QString("Não foi possível criar a pasta temporária de conversão: a pasta "
                            "temporária %1 não serve para trabalho, outra conta poderia trocar o "
                            "que se põe nela: Outra conta deste computador pode gravar na pasta "
                            "%1.")
                        .arg(temp));
    } else {
      QVERIFY2(!dxf.isEmpty(), qPrintable(err));
      QCOMPARE(result, drawing);
    }
    // Hidden entries count here, unlike in tempEntries().
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
  }

  void cancelFromAnotherThread() {
    DwgConvert::approveConverter(converter);
    qputenv("ODA_FAKE", "child");
    const QString pids = dir.filePath("pids-cancel.txt");
    QFile::remove(pids);
    qputenv("ODA_FAKE_PIDS", QFile::encodeName(pids));
    // Atomic because this thread sets it while the conversion reads it on a pool thread. err is
    // read only after the future has finished.
    std::atomic<bool> cancel{false};
    QString err;
    QFuture<QString> run =
        QtConcurrent::run([&] { return DwgConvert::convertToDxf(dwg, &err, nullptr, &cancel); });
    // The GUI thread keeps running its timers while the converter works.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // The wait runs the event loop, which is what lets the timer tick. A non-empty list of process
    // numbers shows that the converter has started, so the cancel arrives in the middle of a run.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(pids).size() > 0 && ticks >= 3, TimeScale::timeout(20000));
    cancel = true;
    QTRY_VERIFY_WITH_TIMEOUT(run.isFinished(), TimeScale::timeout(20000));
    QVERIFY(run.result().isEmpty());
    QCOMPARE(err, QString("Conversão cancelada."));
    QFile f(pids);
    // Unlike in failures(), the list must exist, since its size was awaited above.
    QVERIFY(f.open(QIODevice::ReadOnly));
    for (const QByteArray& pid : f.readAll().split('\n'))
      if (!pid.trimmed().isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(gone(pid.trimmed().toLongLong()), TimeScale::timeout(10000));
  }
};

QTEST_MAIN(TstDwgConvert)
#include "tst_dwgconvert.moc"
