// The program started as real processes: the self-test line, hand-overs to the running
// copy, the private socket and its recovery, and the embedded resources.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>

#include "app/SingleInstance.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

const QString kBanner = QStringLiteral("Sessão iniciada");

// One user's private world: home, settings, data and runtime folders.
struct User {
  // A short root: a socket's path must fit in 108 bytes.
  QTemporaryDir root{QStringLiteral("/tmp/mrvd-XXXXXX")};
  QString homeName = QStringLiteral("casa-teste");
  QString home() const { return root.filePath(homeName); }
  QString runtime() const { return root.filePath(QStringLiteral("run")); }
  QString data() const { return root.filePath(QStringLiteral("data")); }

  explicit User(const QString& name = QStringLiteral("casa-teste")) : homeName(name) {
    QDir().mkpath(home());
    QDir().mkpath(runtime());
    QDir().mkpath(data());
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString socketPath() const {
    return runtime() + QStringLiteral("/Marvendo-instancia-") + homeName;
  }

  QProcessEnvironment env(bool selfTest = false) const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), home());
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
    e.insert(QStringLiteral("XDG_DATA_HOME"), data());
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    e.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.remove(QStringLiteral("MARVENDO_STARTUP_SELFTEST"));
    if (selfTest) e.insert(QStringLiteral("MARVENDO_STARTUP_SELFTEST"), QString());
    return e;
  }

  QString log() const {
    QFile f(data() + QStringLiteral("/Marvendo/marvendo_log.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  std::unique_ptr<QProcess> start(const QStringList& args = {}, bool selfTest = false) const {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env(selfTest));
    p->setWorkingDirectory(home());
    p->start(TestPaths::binaryDir() + QStringLiteral("/marvendo"), args);
    return p;
  }

  struct Ran {
    int code = -1;
    QByteArray out, err;
  };
  // A later start, run to its end from `dir`.
  Ran run(const QString& dir, const QStringList& args, bool selfTest = false) const {
    QProcess p;
    p.setProcessEnvironment(env(selfTest));
    p.setWorkingDirectory(dir);
    p.start(TestPaths::binaryDir() + QStringLiteral("/marvendo"), args);
    if (!p.waitForFinished(TimeScale::timeout(60000))) {
      p.kill();
      p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
  }

  // Polls `done` every `everyMs` until it holds; false after the hang guard's 30 s (times the
  // factor): what is waited for takes milliseconds.
  template <typename F>
  static bool pollUntil(F done, int everyMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < TimeScale::ms(30000)) {
      if (done()) return true;
      QTest::qWait(everyMs);
    }
    return false;
  }
  bool waitForLog(const QString& text) const {
    return pollUntil([&] { return log().contains(text); }, 50);
  }
  // True once a connection to the running copy is taken within a second.
  bool acceptsAgain() const {
    return pollUntil(
        [&] {
          QLocalSocket probe;
          probe.connectToServer(socketPath(), QIODevice::ReadWrite);
          if (!probe.waitForConnected(1000)) return false;
          probe.abort();
          return true;
        },
        20);
  }
  bool waitForSocket(const QString& path = QString()) const {
    const QString socket = path.isEmpty() ? socketPath() : path;
    return pollUntil([&] { return QFileInfo::exists(socket); }, 20);
  }
};

void makeDrawing(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  CadCanvas c;
  QVERIFY(c.saveToFile(path));
}

void stop(std::unique_ptr<QProcess>& p) {
  if (!p) return;
  p->kill();
  p->waitForFinished(TimeScale::timeout(10000));
}

// SIGSTOP, and true once the kernel shows the process stopped.
bool stopNow(pid_t pid) {
  ::kill(pid, SIGSTOP);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < TimeScale::ms(10000)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    // The state follows the command name, which is in parentheses.
    const qsizetype close = line.lastIndexOf(')');
    if (close > 0 && line.mid(close + 2, 1) == "T") return true;
    QThread::msleep(1);
  }
  return false;
}

// A settings write in progress leaves its lock file beside the settings.
bool settingsLocked(const User& u) {
  QDirIterator it(u.root.filePath(QStringLiteral("config")), {QStringLiteral("*.lock")},
                  QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  return it.hasNext();
}

// Sends raw bytes to the socket from Python and reports how the server treated them.
RunTool::Result pythonSend(const QString& socket, const QString& code) {
  return RunTool::python(QStringLiteral("import socket, sys, time\n"
                                        "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
                                        "s.connect(sys.argv[1])\n") +
                             code,
                         {socket});
}

}  // namespace

class TestSingleInstance : public QObject {
  Q_OBJECT
 private slots:
  void selfTestLine();
  void handOvers();
  void handOverOfAnOpenFile();
  void privateSocketAndHostileClients();
  void staleSocketAfterKill();
  void longHomeName();
  void stoppedCopyKeepsItsSocket();
  void embeddedResources();
};

void TestSingleInstance::selfTestLine() {
  User u;
  QElapsedTimer t;
  t.start();
  const User::Ran r = u.run(u.home(), {}, true);
  const qint64 took = t.elapsed();
  QCOMPARE(r.code, 0);
  QCOMPARE(r.out, QByteArray("splash_visivel=0 janela_visivel=1\n"));
  // The splash stays three seconds, the line comes one second after the window.
  QVERIFY2(took >= 4000, qPrintable(QString::number(took)));
  QCOMPARE(u.log().count(kBanner), 1);
}

void TestSingleInstance::handOvers() {
  User u;
  const QString other = u.root.filePath(QStringLiteral("outra"));
  makeDrawing(other + QStringLiteral("/sub/a.mrvd"));
  makeDrawing(other + QStringLiteral("/a.mrvd"));
  makeDrawing(other + QStringLiteral("/b.mrvd"));
  makeDrawing(other + QStringLiteral("/z.mrvd"));
  makeDrawing(other + QStringLiteral("/w.mrvd"));
  const QString opened = QStringLiteral("Desenho aberto: ");

  auto first = u.start();
  QVERIFY(u.waitForSocket());
  // Sent while the first copy still shows its splash: opened once its window shows.
  User::Ran r = u.run(other, {QStringLiteral("sub/a.mrvd")});
  QCOMPARE(r.code, 0);
  QCOMPARE(r.out, QByteArray());
  QCOMPARE(r.err, QByteArray());
  QVERIFY(u.waitForLog(opened + other + QStringLiteral("/sub/a.mrvd")));

  r = u.run(other, {QStringLiteral("-x"), QStringLiteral("a.mrvd"), QStringLiteral("b.mrvd")});
  QCOMPARE(r.code, 0);
  QCOMPARE(u.run(other, {}).code, 0);
  const RunTool::Result lower =
      pythonSend(u.socketPath(), QStringLiteral("s.sendall(b'abrir /x/b.mrvd\\nABRIR \\n')\n"));
  QCOMPARE(lower.exitCode, 0);
  QCOMPARE(u.run(other, {QStringLiteral("z.mrvd")}).code, 0);
  QVERIFY(u.waitForLog(opened + other + QStringLiteral("/z.mrvd")));
  QStringList openedLines;
  for (const QString& line : u.log().split(QLatin1Char('\n')))
    if (line.contains(opened)) openedLines << line.mid(line.indexOf(opened) + opened.size());
  QCOMPARE(openedLines,
           QStringList({other + QStringLiteral("/sub/a.mrvd"), other + QStringLiteral("/a.mrvd"),
                        other + QStringLiteral("/z.mrvd")}));
  QCOMPARE(u.log().count(kBanner), 1);

  // An independent copy writes its own banner and serves nobody.
  r = u.run(other, {QStringLiteral("--nova-instancia")}, true);
  QCOMPARE(r.code, 0);
  QCOMPARE(r.out, QByteArray("splash_visivel=0 janela_visivel=1\n"));
  QCOMPARE(u.log().count(kBanner), 2);
  QCOMPARE(u.run(other, {QStringLiteral("w.mrvd")}).code, 0);
  QVERIFY(u.waitForLog(opened + other + QStringLiteral("/w.mrvd")));
  QCOMPARE(u.log().count(kBanner), 2);
  stop(first);
}

// A later start naming a file the running window already has open brings that drawing
// forward: one tab, not a second editable copy. The window is the real one, served here as
// the program serves it; the later start is the program itself.
void TestSingleInstance::handOverOfAnOpenFile() {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.mrvd")),
                b = dir.filePath(QStringLiteral("b.mrvd"));
  makeDrawing(a);
  makeDrawing(b);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MainWindow* win = w.get();
  win->openPathAsDrawing(a);
  QCOMPARE(WindowTest::drawings(*win).size(), 1);
  win->newDrawing();  // another drawing in front, with something on it
  win->canvas()->addPolylines({{{0, 0}, {10, 0}}}, QStringLiteral("0"), false);
  QCOMPARE(WindowTest::drawings(*win).size(), 2);
  const auto holdingA = [&] {
    int n = 0;
    for (QMdiSubWindow* s : WindowTest::drawings(*win)) n += canvasOf(s)->filePath == a ? 1 : 0;
    return n;
  };

  // The window listens on a name of its own, in a private runtime folder that the later
  // start is given too: the test's own runtime folder may be shared or too long for a socket.
  User u;
  const QString name = u.socketPath();
  PeerCheckedServer server;
  QVERIFY(SingleInstance::listen(server, name));
  HandOverQueue queue(
      [win] { win->raise(); }, [win](const QString& f) { win->openPathAsDrawing(f); },
      [] { return QApplication::activeModalWidget() != nullptr || dialogOverCanvasOpen(); });
  SingleInstanceServer served(server, win, [&queue](const QString& l) { queue.handle(l); });
  served.serveNow();
  const auto secondStart = [&](const QString& file) {
    QProcess p;
    p.setProcessEnvironment(u.env());
    p.setWorkingDirectory(dir.path());
    p.start(TestPaths::binaryDir() + QStringLiteral("/marvendo"), {QFileInfo(file).fileName()});
    const bool done = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; },
                                      TimeScale::timeout(60000));
    if (!done) p.kill();
    return done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  };
  const int before = WindowTest::history(*win).size();
  QCOMPARE(secondStart(a), 0);
  QVERIFY(QTest::qWaitFor([&] { return WindowTest::history(*win).size() > before; },
                          TimeScale::timeout(10000)));
  QTest::qWait(50);
  QCOMPARE(WindowTest::drawings(*win).size(), 2);
  QCOMPARE(holdingA(), 1);
  QCOMPARE(win->canvas()->filePath, a);
  QCOMPARE(WindowTest::newLines(*win, before),
           QStringList{QStringLiteral("Desenho já aberto: %1 — trazido para a frente").arg(a)});
  // Another file still opens in a drawing of its own.
  QCOMPARE(secondStart(b), 0);
  QVERIFY(QTest::qWaitFor([&] { return WindowTest::drawings(*win).size() == 3; },
                          TimeScale::timeout(10000)));
  QCOMPARE(win->canvas()->filePath, b);
  for (QMdiSubWindow* s : WindowTest::drawings(*win)) canvasOf(s)->modified = false;
  server.close();
}

void TestSingleInstance::privateSocketAndHostileClients() {
  User u;
  makeDrawing(u.home() + QStringLiteral("/depois.mrvd"));
  auto first = u.start();
  QVERIFY(u.waitForSocket());
  struct stat st {};
  QCOMPARE(::stat(QFile::encodeName(u.socketPath()).constData(), &st), 0);
  QVERIFY(S_ISSOCK(st.st_mode));
  QCOMPARE(int(st.st_mode & 077), 0);
  QCOMPARE(st.st_uid, ::getuid());

  // A mebibyte without a line feed: the copy closes the connection and keeps serving.
  const RunTool::Result flood =
      pythonSend(u.socketPath(), QStringLiteral("s.settimeout(60)\n"
                                                "sent = 0\n"
                                                "try:\n"
                                                "    while sent < 1 << 20:\n"
                                                "        sent += s.send(b'x' * 65536)\n"
                                                "    print('lido', len(s.recv(10)))\n"
                                                "except (BrokenPipeError, ConnectionResetError):\n"
                                                "    print('cortado')\n"));
  QCOMPARE(flood.exitCode, 0);
  QVERIFY2(flood.out == "cortado\n" || flood.out == "lido 0\n", flood.out.constData());
  QCOMPARE(u.run(u.home(), {QStringLiteral("depois.mrvd")}).code, 0);
  QVERIFY(
      u.waitForLog(QStringLiteral("Desenho aberto: ") + u.home() + QStringLiteral("/depois.mrvd")));
  stop(first);
}

void TestSingleInstance::staleSocketAfterKill() {
  User u;
  makeDrawing(u.home() + QStringLiteral("/novo.mrvd"));
  auto first = u.start();
  QVERIFY(u.waitForSocket());
  QVERIFY(u.waitForLog(kBanner));
  ::kill(pid_t(first->processId()), SIGKILL);
  first->waitForFinished(TimeScale::timeout(10000));
  QVERIFY(QFileInfo::exists(u.socketPath()));

  auto second = u.start();
  QVERIFY(u.waitForLog(QStringLiteral("Arquivo de log")));
  QTRY_COMPARE_WITH_TIMEOUT(u.log().count(kBanner), 2, TimeScale::timeout(30000));
  QCOMPARE(u.run(u.home(), {QStringLiteral("novo.mrvd")}).code, 0);
  QVERIFY(
      u.waitForLog(QStringLiteral("Desenho aberto: ") + u.home() + QStringLiteral("/novo.mrvd")));
  stop(second);
}

// A home whose name makes the socket's path too long for an address: the name's digest
// stands in, and a later start still hands its file over.
void TestSingleInstance::longHomeName() {
  User u(QStringLiteral("casa-") + QString(120, QLatin1Char('c')));
  makeDrawing(u.home() + QStringLiteral("/longa.mrvd"));
  const RunTool::Result digest = RunTool::python(
      QStringLiteral("import hashlib, sys\n"
                     "print(hashlib.sha256(sys.argv[1].encode()).hexdigest()[:16])\n"),
      {u.homeName});
  QCOMPARE(digest.exitCode, 0);
  const QString socket = u.runtime() + QStringLiteral("/Marvendo-instancia-") +
                         QString::fromLatin1(digest.out.trimmed());
  auto first = u.start();
  QVERIFY(u.waitForSocket(socket));
  QCOMPARE(u.run(u.home(), {QStringLiteral("longa.mrvd")}).code, 0);
  QVERIFY(
      u.waitForLog(QStringLiteral("Desenho aberto: ") + u.home() + QStringLiteral("/longa.mrvd")));
  QCOMPARE(u.log().count(kBanner), 1);
  stop(first);
}

void TestSingleInstance::stoppedCopyKeepsItsSocket() {
  User u;
  makeDrawing(u.home() + QStringLiteral("/volta.mrvd"));
  auto first = u.start();
  QVERIFY(u.waitForSocket());
  QVERIFY(u.waitForLog(QStringLiteral("Arquivo de log")));
  struct stat before {};
  QCOMPARE(::stat(QFile::encodeName(u.socketPath()).constData(), &before), 0);
  const pid_t pid = pid_t(first->processId());
  // Stopped while it holds no settings lock: a copy stopped inside a settings write keeps
  // the lock, and every later start waits on it — the settings' rule, not the socket's.
  for (int tries = 0;; ++tries) {
    QVERIFY(stopNow(pid));
    if (!settingsLocked(u)) break;
    ::kill(pid, SIGCONT);
    QVERIFY(tries < 1000);
    QTest::qWait(10);
  }

  // A client fills the stopped copy's backlog and holds it until told to let go.
  QProcess filler;
  filler.start(TestPaths::python(),
               {QStringLiteral("-c"),
                QStringLiteral("import socket, sys\n"
                               "held = []\n"
                               "while True:\n"
                               "    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
                               "    s.setblocking(False)\n"
                               "    try:\n"
                               "        s.connect(sys.argv[1])\n"
                               "    except BlockingIOError:\n"
                               "        break\n"
                               "    held.append(s)\n"
                               "print('cheio', flush=True)\n"
                               "sys.stdin.read()\n"),
                u.socketPath()});
  while (!filler.canReadLine() && filler.waitForReadyRead(TimeScale::timeout(30000))) {
  }
  QCOMPARE(filler.readAllStandardOutput(), QByteArray("cheio\n"));

  // This start reaches nobody, becomes a copy of its own without serving, and ends.
  const User::Ran r = u.run(u.home(), {}, true);
  QCOMPARE(r.code, 0);
  struct stat after {};
  QCOMPARE(::stat(QFile::encodeName(u.socketPath()).constData(), &after), 0);
  QCOMPARE(after.st_ino, before.st_ino);

  filler.closeWriteChannel();
  QVERIFY(filler.waitForFinished(TimeScale::timeout(10000)));
  ::kill(pid, SIGCONT);
  // The resumed copy first accepts the dead clients left in its backlog; a start whose
  // connect waits longer than its 500 ms becomes a copy of its own, as it should. On a busy
  // machine that drain can take longer: wait until the queue has room again.
  QVERIFY(u.acceptsAgain());
  QCOMPARE(u.run(u.home(), {QStringLiteral("volta.mrvd")}).code, 0);
  QVERIFY(
      u.waitForLog(QStringLiteral("Desenho aberto: ") + u.home() + QStringLiteral("/volta.mrvd")));
  stop(first);
}

void TestSingleInstance::embeddedResources() {
  QFile embedded(QStringLiteral(":/translations/qtbase_pt_BR.qm"));
  QFile debian(QStringLiteral("/usr/share/qt6/translations/qtbase_pt_BR.qm"));
  QVERIFY(embedded.open(QIODevice::ReadOnly));
  QVERIFY(debian.open(QIODevice::ReadOnly));
  QCOMPARE(embedded.readAll(), debian.readAll());
  QTranslator t;
  QVERIFY(t.load(QStringLiteral(":/translations/qtbase_pt_BR.qm")));
  QCoreApplication::installTranslator(&t);
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
  QCoreApplication::removeTranslator(&t);

  QTemporaryDir dir;
  const QString splash = dir.filePath(QStringLiteral("splash.png"));
  const QString icon = dir.filePath(QStringLiteral("icon.png"));
  QVERIFY(QFile::copy(QStringLiteral(":/splash/splash.png"), splash));
  QVERIFY(QFile::copy(QStringLiteral(":/icons/marvendo.png"), icon));
  const QJsonObject o = RunTool::pythonJson(
      QStringLiteral(
          "import json, sys\nfrom PIL import Image\n"
          "out = {}\n"
          "for key, path in (('splash', sys.argv[1]), ('icone', sys.argv[2])):\n"
          "    im = Image.open(path)\n"
          "    out[key] = [im.format, im.mode, im.size[0], im.size[1], im.getpixel((0, 0))[3],\n"
          "                im.getpixel((im.size[0] // 2, im.size[1] // 2))[3]]\n"
          "print(json.dumps(out))\n"),
      {splash, icon});
  // Transparent corners, an opaque middle.
  QCOMPARE(o.value(QStringLiteral("splash")).toArray(),
           QJsonArray({QStringLiteral("PNG"), QStringLiteral("RGBA"), 520, 520, 0, 255}));
  QCOMPARE(o.value(QStringLiteral("icone")).toArray(),
           QJsonArray({QStringLiteral("PNG"), QStringLiteral("RGBA"), 256, 256, 0, 255}));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
