// The program log, driven through child runs of this same executable so that each run has its
// own message handler, crash handler and application data folder.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CrashLog.h"
#include "base/LogRedaction.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TimeScale.h"

namespace {
volatile int g_depth = 1;
// Held in volatile globals so the compiler cannot see (and warn about) the bad addresses.
volatile uintptr_t g_badMain = 0x10;
volatile uintptr_t g_badThread = 0x20;

int deepRecursion(int n) {
  volatile char frame[4096];
  frame[0] = char(n);
  if (g_depth == 0) return frame[0];
  return deepRecursion(n + 1) + frame[0];
}

void crash(const QByteArray& kind) {
  // No core files from the crashes we cause on purpose.
  prctl(PR_SET_DUMPABLE, 0);
  if (kind == "segv") {
    *reinterpret_cast<volatile int*>(g_badMain) = 1;
  } else if (kind == "pilha") {
    deepRecursion(0);
  } else if (kind == "abort") {
    abort();
  } else if (kind == "fpe") {
    volatile int zero = 0;
    volatile int x = 7 / zero;
    (void)x;
  } else if (kind == "ill") {
    __builtin_trap();
  } else if (kind == "bus") {
    // Touching a mapped page beyond the end of a file is a bus error.
    const QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/vazio.bin"));
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    void* p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    *static_cast<volatile char*>(p) = 1;
  } else if (kind == "fatal") {
    qFatal("falha fatal %d", 42);
  } else if (kind == "thread") {
    std::thread t([] { *reinterpret_cast<volatile int*>(g_badThread) = 1; });
    t.join();
  }
}

// The child side: "--filho <mode> [arg]".
// 2026-03-15 10:20:30.123 UTC, logged at UTC-3 (07:20:30.123 local).
constexpr qint64 kFixedMs = 1773570030123LL;
constexpr int kFixedOffset = -3 * 3600;

int runChild(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Marvendo"));
  QCoreApplication::setApplicationName(QStringLiteral("Marvendo"));
  QByteArray mode = argv[2];
  const QByteArray arg = argc > 3 ? QByteArray(argv[3]) : QByteArray();
  if (mode.endsWith("-sem-proc")) {
    // A mount namespace of its own where /proc is not mounted.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::umount2("/proc", MNT_DETACH) != 0 || ::access("/proc/self/fd", F_OK) == 0) {
      std::fprintf(stderr, "unshare/umount: %s\n", std::strerror(errno));
      return 77;
    }
    mode.chop(9);
  }
  if (mode == "disco-cheio") {
    // The log's folder on a disk of one page, in a mount namespace of its own; lines logged
    // until well past the page, then the log copied to <arg> outside that disk.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=4k,mode=0700") !=
            0) {
      std::fprintf(stderr, "unshare/mount: %s\n", std::strerror(errno));
      return 77;
    }
    CrashLog::init();
    for (int i = 0; i < 80; ++i)
      CrashLog::log(QStringLiteral("linha %1 ").arg(i, 2, 10, QLatin1Char('0')) +
                    QString(40, QLatin1Char('x')));
    QFile in(folder + QStringLiteral("/marvendo_log.txt")), out(QString::fromLocal8Bit(arg));
    return in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
                   out.write(in.readAll()) >= 0
               ? 0
               : 5;
  }
  CrashLog::log(QStringLiteral("antes do init"));
  CrashLog::init();
  if (mode == "banner") {
    CrashLog::log(QString());
    CrashLog::log(QStringLiteral("primeira\nsegunda"));
    CrashLog::log(QStringLiteral("acentuação çãé"));
    qDebug("depurar %d", 1);
    qInfo("informar %d", 2);
    qWarning("avisar %d", 3);
    qCritical("erro %d", 4);
    CrashLog::log(QStringLiteral("senha=abc123 usuario=ana"));
    CrashLog::log(QStringLiteral("GET https://ana:Xy9%40z@servidor.gov.br/wms?x=1"));
  } else if (mode == "threads") {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < 1000; ++i)
          CrashLog::log(QStringLiteral("t%1 n%2 %3").arg(t).arg(i).arg(QString(60, QChar('x'))));
      });
    }
    for (auto& th : threads) th.join();
  } else if (mode == "crash-busy") {
    // Other threads keep the log mutex busy while the main thread crashes.
    for (int t = 0; t < 4; ++t) {
      std::thread([t] {
        for (int i = 0;; ++i) CrashLog::log(QStringLiteral("ocupado t%1 n%2").arg(t).arg(i));
      }).detach();
    }
    QThread::msleep(50);
    crash("segv");
    return 3;
  } else if (mode == "crash") {
    // A clock the test sets, so a loaded machine's delay before the crash changes nothing.
    CrashLog::setClock(kFixedMs, kFixedOffset);
    // "lote-<kind>": the line is written while a batch keeps the log open.
    const bool batch = arg.startsWith("lote-");
    std::optional<CrashLog::Batch> keepOpen;
    if (batch) keepOpen.emplace();
    CrashLog::log(QStringLiteral("prestes a travar"));
    crash(batch ? arg.mid(5) : arg);
    return 3;  // the crash did not happen
  }
  return 0;
}

const QRegularExpression kStamp(
    QStringLiteral(R"(^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})  (.*)$)"));
}  // namespace

class TstCrashLog : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;

  QString dataHome() const { return m_home.path() + QStringLiteral("/dados"); }
  QString logPath() const {
    return dataHome() + QStringLiteral("/Marvendo/Marvendo/marvendo_log.txt");
  }

  // Runs one child and returns how it ended.
  QProcess::ExitStatus child(const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("TZ"), QStringLiteral("BRT3"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_home.path());
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--filho")} + args);
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      qWarning("filho não terminou: %s", qPrintable(args.join(' ')));
    }
    if (exitCode) *exitCode = p.exitCode();
    return p.exitStatus();
  }

  QStringList logLines() const {
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString all = QString::fromUtf8(f.readAll());
    if (all.endsWith('\n')) all.chop(1);
    return all.split('\n');
  }

 private slots:
  void init() { QDir(dataHome()).removeRecursively(); }

  void logBeforeInitWritesNothing() {
    CrashLog::log(QStringLiteral("nada"));
    QVERIFY(CrashLog::logFilePath().isEmpty());
    QVERIFY(!QFile::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/marvendo_log.txt")));
  }

  void bannerLinesAndQtMessages() {
    int code = -1;
    QCOMPARE(child({QStringLiteral("banner")}, &code), QProcess::NormalExit);
    QCOMPARE(code, 0);
    const QStringList lines = logLines();
    const QStringList want{
        QString(40, QChar('=')),
        QStringLiteral("Sessão iniciada — Marvendo v1.0 (Qt %1)")
            .arg(QStringLiteral(QT_VERSION_STR)),
        QStringLiteral("Arquivo de log: %1").arg(logPath()),
        QString(),
        QStringLiteral("primeira"),
        QStringLiteral("segunda"),
        QStringLiteral("acentuação çãé"),
        QStringLiteral("[QT-DEBUG] depurar 1"),
        QStringLiteral("[QT-INFO] informar 2"),
        QStringLiteral("[QT-AVISO] avisar 3"),
        QStringLiteral("[QT-ERRO] erro 4"),
        QStringLiteral("senha=*** usuario=ana"),
        QStringLiteral("GET https://***@servidor.gov.br/wms?x=***"),
    };
    QCOMPARE(lines.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
      if (i == 5) {  // the continuation of a multi-line text carries no stamp
        QCOMPARE(lines[i], want[i]);
        continue;
      }
      const auto m = kStamp.match(lines[i]);
      QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
      QCOMPARE(m.captured(2), want[i]);
    }
    // A second run appends below the first.
    QCOMPARE(child({QStringLiteral("banner")}), QProcess::NormalExit);
    const QStringList again = logLines();
    QCOMPARE(again.size(), 2 * want.size());
    QCOMPARE(again.mid(0, want.size()), lines);
    QVERIFY(again[want.size()].endsWith(QString(40, QChar('='))));
  }

  void unwritableLogIsSilent() {
    QVERIFY(QDir().mkpath(logPath()));  // a folder where the file should be
    int code = -1;
    QCOMPARE(child({QStringLiteral("banner")}, &code), QProcess::NormalExit);
    QCOMPARE(code, 0);
    QVERIFY(QFileInfo(logPath()).isDir());
  }

  void dataFolderOfAnotherAccount_data() {
    QTest::addColumn<QString>("above");     // SharedFolders::plantedFolder's
    QTest::addColumn<bool>("withoutProc");  // the child in a mount namespace without /proc
    QTest::addColumn<QString>("refusal");   // %1: the shared base; empty: the log is written
    for (bool noProc : {false, true}) {
      const QByteArray w = noProc ? "without /proc, " : "";
      QTest::newRow(w + "another account's folder with its link")
          << "theirs" << noProc << "A pasta %1/comum pertence a outra conta deste computador.";
      QTest::newRow(w + "own folder inside one open to all")
          << "open" << noProc << "Outra conta deste computador pode gravar na pasta %1/comum.";
      QTest::newRow(w + "sticky folder above") << "sticky" << noProc << "";
    }
  }

  // XDG_DATA_HOME inside a folder another account owns or may write, its link at the log's
  // name leading to a private file of this account's: no line goes anywhere, and the start
  // says why; under a sticky folder the log is written as usual.
  void dataFolderOfAnotherAccount() {
    QFETCH(QString, above);
    QFETCH(bool, withoutProc);
    QFETCH(QString, refusal);
    if (withoutProc && ::geteuid() != 0)
      QSKIP("only root may make a mount namespace and unmount /proc in it");
    TestAccount other;
    if (!other.ok()) QSKIP(qPrintable(other.reason()));
    SharedFolders place;
    if (!place.ok()) QSKIP(qPrintable(place.reason()));
    const QByteArray segredo = QByteArray("senha do banco: 4711\n").repeated(2000);
    const QString pasta =
        place.plantedFolder(other, above, "dados/Marvendo/Marvendo", "marvendo_log.txt", segredo);
    QVERIFY(!pasta.isEmpty());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), place.base() + "/comum/dados");
    // The leak checker reads /proc at the end.
    if (withoutProc) env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--filho"), withoutProc ? "banner-sem-proc" : "banner"});
    QVERIFY(p.waitForFinished(TimeScale::timeout(60000)));
    if (p.exitCode() == 77)
      QSKIP(qPrintable("no namespace without /proc: " + p.readAllStandardError()));
    QCOMPARE(p.exitCode(), 0);
    const QStringList said = QString::fromLocal8Bit(p.readAllStandardError()).split('\n');
    QCOMPARE(SharedFolders::readFile(place.privateFile()), segredo);
    QCOMPARE(QDir(place.base() + "/casa")
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"privado"});
    const QStringList inFolder = QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(inFolder, QStringList{"marvendo_log.txt"});
    if (refusal.isEmpty()) {
      QVERIFY(SharedFolders::readFile(pasta + "/marvendo_log.txt").contains("Sessão iniciada — "));
      for (const QString& l : said) QVERIFY2(!l.startsWith("O log do programa"), qPrintable(l));
      return;
    }
    QVERIFY(QFileInfo(pasta + "/marvendo_log.txt").isSymLink());
    QVERIFY2(said.contains("O log do programa não será gravado: " + refusal.arg(place.base())),
             qPrintable(said.join('\n')));
  }

  // The log on a full disk: a line the disk takes only in part is taken back, so the log
  // holds whole lines only, the first ones in order, up to where the next no longer fits.
  void fullDiskKeepsWholeLines() {
    if (::geteuid() != 0) QSKIP("a small tmpfs in a mount namespace of its own needs root");
    const QString copy = m_home.path() + QStringLiteral("/copia.txt");
    int code = -1;
    QCOMPARE(child({QStringLiteral("disco-cheio"), copy}, &code), QProcess::NormalExit);
    if (code == 77) QSKIP("no mount namespace with a tmpfs here");
    QCOMPARE(code, 0);
    const QByteArray bytes = [&] {
      QFile f(copy);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(bytes.endsWith('\n'));
    const QStringList lines = QString::fromUtf8(bytes.chopped(1)).split('\n');
    QVERIFY(lines.size() > 10);
    int numbered = 0;
    for (const QString& l : lines) {
      const QRegularExpressionMatch m = kStamp.match(l);
      QVERIFY2(m.hasMatch(), qPrintable(l));
      if (!m.captured(2).startsWith(QStringLiteral("linha "))) continue;
      QCOMPARE(m.captured(2), QStringLiteral("linha %1 ").arg(numbered, 2, 10, QLatin1Char('0')) +
                                  QString(40, QLatin1Char('x')));
      ++numbered;
    }
    QVERIFY(numbered > 0 && numbered < 80);
    // The next line would not have fitted in the page.
    QVERIFY(bytes.size() <= 4096 && bytes.size() + lines.last().size() + 1 > 4096);
  }

  void threadsWriteWholeLines() {
    QCOMPARE(child({QStringLiteral("threads")}), QProcess::NormalExit);
    const QStringList lines = logLines().mid(3);
    QCOMPARE(lines.size(), 8000);
    const QRegularExpression whole(QStringLiteral(R"(^t([0-7]) n(\d+) x{60}$)"));
    QSet<QString> seen;
    for (const QString& l : lines) {
      const auto m = kStamp.match(l);
      QVERIFY2(m.hasMatch(), qPrintable(l));
      const auto w = whole.match(m.captured(2));
      QVERIFY2(w.hasMatch(), qPrintable(l));
      seen.insert(w.captured(1) + ':' + w.captured(2));
    }
    QCOMPARE(seen.size(), 8000);
  }

  void crashLeavesBothLines_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("address");  // empty: not checked
    QTest::addColumn<QString>("before");   // a line expected just before the crash lines
    QTest::newRow("ponteiro nulo") << "segv"
                                   << "SIGSEGV" << SIGSEGV << "10"
                                   << "prestes a travar";
    QTest::newRow("estouro da pilha") << "pilha"
                                      << "SIGSEGV" << SIGSEGV << ""
                                      << "prestes a travar";
    QTest::newRow("abort") << "abort"
                           << "SIGABRT" << SIGABRT << ""
                           << "prestes a travar";
    QTest::newRow("divisão por zero") << "fpe"
                                      << "SIGFPE" << SIGFPE << ""
                                      << "prestes a travar";
    QTest::newRow("instrução ilegal") << "ill"
                                      << "SIGILL" << SIGILL << ""
                                      << "prestes a travar";
    QTest::newRow("erro de barramento") << "bus"
                                        << "SIGBUS" << SIGBUS << ""
                                        << "prestes a travar";
    QTest::newRow("qFatal") << "fatal"
                            << "SIGABRT" << SIGABRT << ""
                            << "[QT-FATAL] falha fatal 42";
    QTest::newRow("outra thread") << "thread"
                                  << "SIGSEGV" << SIGSEGV << "20"
                                  << "prestes a travar";
    QTest::newRow("log aberto num lote") << "lote-segv"
                                         << "SIGSEGV" << SIGSEGV << "10"
                                         << "prestes a travar";
  }

  void crashLeavesBothLines() {
    QFETCH(QString, kind);
    QFETCH(QString, signal);
    QFETCH(int, number);
    QFETCH(QString, address);
    QFETCH(QString, before);
    QCOMPARE(child({QStringLiteral("crash"), kind}), QProcess::CrashExit);
    const QStringList lines = logLines();
    QVERIFY2(lines.size() >= 6, qPrintable(lines.join('\n')));
    const auto prev = kStamp.match(lines[lines.size() - 3]);
    const auto first = kStamp.match(lines[lines.size() - 2]);
    const auto second = kStamp.match(lines[lines.size() - 1]);
    QVERIFY2(prev.hasMatch() && first.hasMatch() && second.hasMatch(),
             qPrintable(lines.join('\n')));
    QCOMPARE(prev.captured(2), before);
    const QRegularExpression crashLine(
        QStringLiteral(R"(^\*\*\* O PROGRAMA TRAVOU — sinal (\w+), código=0x([0-9a-f]+), )"
                       R"(endereço=0x([0-9a-f]+) \*\*\*$)"));
    const auto c = crashLine.match(first.captured(2));
    QVERIFY2(c.hasMatch(), qPrintable(first.captured(2)));
    QCOMPARE(c.captured(1), signal);
    QCOMPARE(c.captured(2), QString::number(number, 16));
    if (!address.isEmpty()) QCOMPARE(c.captured(3), address);
    QCOMPARE(second.captured(2),
             QStringLiteral("*** Veja as linhas ANTERIORES a esta pra saber o que estava "
                            "acontecendo no programa bem antes do travamento. ***"));
    // The handler stamps its own lines in local time, as the line before: with the clock the
    // child set, both show that very instant at its offset.
    const QString local = QDateTime::fromMSecsSinceEpoch(kFixedMs, Qt::OffsetFromUTC, kFixedOffset)
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    QCOMPARE(local, QStringLiteral("2026-03-15 07:20:30.123"));
    QCOMPARE(prev.captured(1), local);
    QCOMPARE(first.captured(1), local);
    QCOMPARE(second.captured(1), local);
  }

  void crashWhileOthersLog() {
    QCOMPARE(child({QStringLiteral("crash-busy")}), QProcess::CrashExit);
    const QStringList lines = logLines();
    const int at = lines.indexOf(QRegularExpression(QStringLiteral(".*O PROGRAMA TRAVOU.*")));
    QVERIFY2(at > 3 && at + 1 < lines.size(), qPrintable(lines.mid(lines.size() - 5).join('\n')));
    QVERIFY(lines[at].contains(QStringLiteral("sinal SIGSEGV, código=0xb, endereço=0x10 ***")));
    QVERIFY(lines[at + 1].endsWith(QStringLiteral("bem antes do travamento. ***")));
    const QRegularExpression busy(QStringLiteral(R"(^ocupado t[0-3] n\d+$)"));
    for (int i = 3; i < lines.size(); ++i) {
      if (i == at || i == at + 1) continue;
      const auto m = kStamp.match(lines[i]);
      QVERIFY2(m.hasMatch() && busy.match(m.captured(2)).hasMatch(), qPrintable(lines[i]));
    }
  }

  void secretsAreMasked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("want");
    QTest::newRow("comum") << "Comando: LINHA 10,20"
                           << "Comando: LINHA 10,20";
    QTest::newRow("e-mail") << "contato ana@x.com.br"
                            << "contato ana@x.com.br";
    QTest::newRow("senha=") << "Certificado aberto, senha=segr3do!"
                            << "Certificado aberto, senha=***";
    QTest::newRow("Senha: com espaço") << "Senha: abc def"
                                       << "Senha: *** def";
    QTest::newRow("entre aspas") << "password=\"a b c\" fim"
                                 << "password=*** fim";
    QTest::newRow("consulta") << "https://h/api?token=abc&x=1&api_key=zz"
                              << "https://h/api?token=***&x=***&api_key=***";
    QTest::newRow("consulta WMS")
        << "GET https://u:p@h/ows?SERVICE=WMS&LAYERS=a&key=SEGREDO123&x={x}"
        << "GET https://***@h/ows?SERVICE=WMS&LAYERS=a&key=***&x={x}";
    QTest::newRow("endereço") << "proxy http://joao:s3nh4@10.0.0.1:3128/ falhou"
                              << "proxy http://***@10.0.0.1:3128/ falhou";
    QTest::newRow("endereço sem senha") << "ftp://joao@host/a"
                                        << "ftp://joao@host/a";
    QTest::newRow("Authorization") << "Authorization: Basic YW5hOnNlbmhh"
                                   << "Authorization: Basic ***";
    QTest::newRow("PIN") << "PIN=1234"
                         << "PIN=***";
  }

  void secretsAreMasked() {
    QFETCH(QString, text);
    QFETCH(QString, want);
    QCOMPARE(LogRedaction::redact(text), want);
  }
};

int main(int argc, char** argv) {
  if (argc >= 3 && qstrcmp(argv[1], "--filho") == 0) return runChild(argc, argv);
  QCoreApplication app(argc, argv);
  TstCrashLog tc;
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_crashlog.moc"
