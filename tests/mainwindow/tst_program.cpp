// The marvendo program itself: without a display it says how to run it; under a virtual
// display it opens a drawing given on its command line and takes typed commands.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "tests/common/AddressLimit.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"
#include "tests/common/VirtualDisplay.h"

namespace {
// Compared byte for byte with the trimmed error output, so any other line printed there fails the
// test as well.
const QByteArray kNoDisplay =
    "Marvendo precisa de uma tela gráfica e não encontrou nenhuma. Sem tela, rode: xvfb-run -a "
    "scripts/run";

QString program() {
  return TestPaths::binaryDir() + QStringLiteral("/marvendo");
}

// The tests know what the program did mostly from this file: the scripts wait for its lines, and
// the checks afterwards search it.
QString logPath() {
  return QDir::homePath() + QStringLiteral("/.local/share/Marvendo/marvendo_log.txt");
}

// Xvfb gives the screen and xdotool the keys and clicks, so one without the other is of no use.
// The tests fail, rather than skip, when this is false.
bool haveVirtualDisplay() {
  return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// No log and no last zone: the zone dialog starts on its placeholder, so Down picks 18.
void freshStart() {
  // The log is searched by text, so a line left from an earlier run could pass for one of this run
  // or end a wait too early.
  QFile::remove(logPath());
  QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
              QStringLiteral("Marvendo"));
  // The removal reaches the disk at the latest when `s` is destroyed at the end of this function,
  // before the caller starts the program.
  s.remove(QStringLiteral("Fuso/ultimo"));
}

// The start of a script run inside the virtual display ($1 the program, $2 the drawing): the
// program started in the background as `pid`, its window found as `win`, given %2 s to settle
// (%1 s at most to appear); `zone` changes the drawing's zone.
const char* kStartScript = R"(
unset QT_QPA_PLATFORM
# xdotool walks the whole window tree: a window that closes meanwhile (the splash, a dialog)
# makes the walk fail with an X error, which says nothing of the window looked for, so such a
# walk is made again. look PATTERN [OPTION]: the first matching window, false when none.
look() {
  local out k
  for k in 1 2 3 4 5 6 7 8 9 10; do
    if out=$(xdotool search $2 --name "$1" 2>&1); then echo "$out" | head -n1; return 0; fi
    case $out in *"X Error"*) sleep 0.05 ;; *) return 1 ;; esac
  done
  return 1
}
# appear PATTERN [OPTION]: the window once it is there (%1 s at most).
appear() {
  local end=$((SECONDS + %1)) w
  while [ $SECONDS -lt $end ]; do
    w=$(look "$1" "$2") && [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
# gone PATTERN: waits until no shown window matches (20 s at most).
gone() {
  for i in $(seq 1 200); do
    look "$1" --onlyvisible >/dev/null || break
    sleep 0.1
  done
}
"$1" "$2" &
pid=$!
# The window is mapped only after the splash: wait for it shown.
win=$(appear '^Marvendo v1\.0$' --onlyvisible)
[ -n "$win" ] || { kill $pid; echo "sem janela" >&2; exit 3; }
sleep %2
# FUSO typed and the zone one step down the dialog's list taken (or up: zone Up): the keys go
# to the dialog only once it is shown, and the script goes on once it is gone. A drawing with
# content then asks what becomes of it, and Enter takes the default, its conversion.
# (Its title is matched by ASCII alone: without a UTF-8 locale the window search cannot match
# the dash or the accent.)
zone() {
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool type --delay 60 FUSO
  xdotool key Return
  dlg=$(appear '^Fuso UTM do desenho$' --onlyvisible)
  [ -n "$dlg" ] || { kill $pid; echo "sem dialogo do fuso" >&2; exit 5; }
  sleep %2
  xdotool windowfocus --sync "$dlg" 2>/dev/null || true
  xdotool key "${1:-Down}"
  sleep 0.3
  xdotool key Return
  gone '^Fuso UTM do desenho$'
  sleep %2
  content=$(look '^Fuso UTM do desenho .+ no fuso [0-9]+S$' --onlyvisible)
  if [ -n "$content" ]; then
    xdotool windowfocus --sync "$content" 2>/dev/null || true
    xdotool key Return
    gone '^Fuso UTM do desenho .+ no fuso [0-9]+S$'
    sleep %2
  fi
}
)";

// Runs `script` in bash inside a fresh virtual display, `args` as $1, $2, ….
RunTool::Result inVirtualDisplay(const QString& script, const QStringList& args,
                                 int budgetMs = 180000) {
  // With bash -c the first word after the script becomes $0. The "x" fills that place, so that
  // `args` starts at $1.
  return RunTool::run(
      VirtualDisplay::runner(),
      VirtualDisplay::xvfbRunArgs(QStringLiteral("1600x1000x24")) +
          QStringList{QStringLiteral("bash"), QStringLiteral("-c"), script, QStringLiteral("x")} +
          args,
      {}, int(TimeScale::ms(budgetMs)));
}
}  // namespace

// Each test but noDisplay() builds a drawing or an input file, calls freshStart(), runs one bash
// script in its own virtual display and then judges from what is left: the script's output, the
// log and the files on disk. The log and the settings sit at fixed places in the home folder, so
// these tests cannot run side by side in the same home.
class TstProgram : public QObject {
  Q_OBJECT
 private slots:
  void noDisplay_data();
  void noDisplay();
  void underVirtualDisplay();
  void savedAndClosedUnderVirtualDisplay();
  void saveUnderFileSizeLimitUnderVirtualDisplay();
  void kmzBombUnderAddressLimitUnderVirtualDisplay();
  void settingsUnderFileSizeLimitUnderVirtualDisplay();
  void smartPerimeterUnderVirtualDisplay();
};

void TstProgram::noDisplay_data() {
  QTest::addColumn<QStringList>("command");
  QTest::addColumn<QString>("platform");
  // An empty platform leaves QT_QPA_PLATFORM unset. The row after it names xcb outright, and the
  // answer has to be the same.
  QTest::newRow("program, platform unset") << QStringList{program()} << QString();
  QTest::newRow("program, xcb") << QStringList{program()} << "xcb";
  // The starting script must hand on both the message and the exit code of the program.
  QTest::newRow("scripts/run") << QStringList{QStringLiteral("bash"),
                                              TestPaths::sourceDir() + "/scripts/run"}
                               << QString();
}

void TstProgram::noDisplay() {
  QFETCH(QStringList, command);
  QFETCH(QString, platform);
  // `env -u` takes out what the test process itself may have inherited: a display of the
  // developer's desktop would let the program start and never print its message.
  QStringList args{QStringLiteral("-u"), QStringLiteral("DISPLAY"),
                   QStringLiteral("-u"), QStringLiteral("WAYLAND_DISPLAY"),
                   QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM")};
  // env reads NAME=value only between its options and the command, so this has to stay between the
  // two.
  if (!platform.isEmpty()) args << QStringLiteral("QT_QPA_PLATFORM=") + platform;
  args += command;
  const RunTool::Result r =
      RunTool::run(QStringLiteral("env"), args, {}, int(TimeScale::ms(60000)));
  QVERIFY(r.started);
  // The program has to end by itself with this code; an abort of the platform plugin would end it
  // by a signal instead.
  QCOMPARE(r.exitCode, 2);
  QCOMPARE(r.err.trimmed(), kNoDisplay);
}

// The script only acts and takes the picture; what happened is checked afterwards from the log,
// the picture and the saved drawing.
void TstProgram::underVirtualDisplay() {
  if (!haveVirtualDisplay())
    QFAIL("Xvfb and xdotool are installed by scripts/packages.d/mainwindow.txt");
  const QString dir = QDir::tempPath() + QStringLiteral("/programa");
  QDir().mkpath(dir);
  const QString drawing = dir + QStringLiteral("/Fazenda Boa Vista.mrvd");
  {
    // The drawing is made with the canvas itself and has one polyline and no points, so the point
    // typed later is the only one and gets the name P1.
    CadCanvas c;
    c.addPolylines({{QPointF(712000, 7345000), QPointF(712500, 7345000), QPointF(712500, 7345400)}},
                   QStringLiteral("Perímetro"), false);
    QString error;
    QVERIFY2(c.saveToFile(drawing, &error), qPrintable(error));
  }
  freshStart();
  const QString gallery = TestPaths::binaryDir() + QStringLiteral("/gallery/window");
  QDir().mkpath(gallery);
  const QString shot = gallery + QStringLiteral("/xvfb.png");
  // A picture of an earlier run would otherwise satisfy the size check at the end.
  QFile::remove(shot);
  // Stretches the waits on slow machines. Each arg() call fills the lowest marker still left, so
  // the order of the calls decides: with a factor of 1, %1 is 60 s for a window to appear, %2 is
  // 1.5 s to settle and %3 is 300 tries 0.1 s apart, about 30 s for the save.
  const double f = TimeScale::factor();
  // The script runs inside the virtual display: start, wait for the window, type, take the
  // picture, close.
  // Then a point typed on the idle drawing, Ctrl+Z, Ctrl+Y (the glossary's keys, which this
  // desktop's redo lacks) and Ctrl+S: the saved drawing holds the point again.
  const QString script = (QString::fromUtf8(kStartScript) + QStringLiteral(R"(zone
xdotool type --delay 60 xyz
xdotool key Return
sleep %2
import -window root "$3"
xdotool type --delay 60 712345.67,7345678.90
xdotool key Return
sleep %2
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+z
sleep %2
xdotool key ctrl+y
sleep %2
xdotool key ctrl+s
for i in $(seq 1 %3); do grep -q "Desenho salvo em: $2" "$4" 2>/dev/null && break; sleep 0.1; done
kill $pid
wait $pid 2>/dev/null
exit 0
)"))
                             .arg(int(60 * f))
                             .arg(1.5 * f)
                             .arg(int(300 * f));
  // $1 is the program, $2 the drawing, $3 the picture and $4 the log. The script waits for the
  // save line in $4 before it kills the program, so the file is complete when it is read below.
  const RunTool::Result r = inVirtualDisplay(script, {program(), drawing, shot, logPath()});
  QVERIFY(r.started);
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // Python reads the file apart from the program's own loader, so an error shared by saving and
  // loading cannot hide. The rounding to three decimals keeps floating-point noise out of the
  // comparison.
  const RunTool::Result saved = RunTool::python(QStringLiteral(R"(
import json, sys
d = json.load(open(sys.argv[1], encoding='utf-8'))
print(json.dumps([[p['name'], round(p['x'], 3), round(p['y'], 3)] for p in d['points']]))
)"),
                                                {drawing});
  QVERIFY2(saved.exitCode == 0, saved.err.constData());
  QFile log(logPath());
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  QVERIFY2(text.contains(QStringLiteral("Desenho aberto: ") + drawing), qPrintable(text));
  // The log lines follow the steps of the script: the drawing opened, FUSO typed, the zone taken,
  // then a command that does not exist.
  QVERIFY2(text.contains(QStringLiteral("Comando: FUSO")), qPrintable(text));
  // Down from the placeholder takes the first zone of the list, 18. This holds only because
  // freshStart() removed the last zone used.
  QVERIFY2(text.contains(
               QStringLiteral("Fuso do desenho: SIRGAS 2000 / UTM 18S (EPSG:31978) — usado em")),
           qPrintable(text));
  // Typed in lower case and reported in upper case. An unknown command has to leave the command
  // line ready for the coordinates that follow.
  QVERIFY2(text.contains(QStringLiteral("Comando desconhecido: XYZ")), qPrintable(text));
  // One sub-window: the file went into the first empty drawing, no second one was made.
  QVERIFY(text.contains(QStringLiteral("ativo agora: Desenho1")));
  QVERIFY(!text.contains(QStringLiteral("ativo agora: Desenho2")));
  QVERIFY(QFileInfo(shot).size() > 0);
  QVERIFY2(text.contains(QStringLiteral("Desenho salvo em: ") + drawing), qPrintable(text));
  // With the undo alone the list would be empty, and a redo that repeated too much would show a
  // second point. One P1 at the typed coordinates means that both keys did their part.
  QCOMPARE(QString::fromUtf8(saved.out.trimmed()),
           QStringLiteral(R"([["P1", 712345.67, 7345678.9]])"));
}

// A whole session as a user runs it: open a drawing, carry it into the next zone, Ctrl+S,
// carry it back, close the window from the window manager and answer the question with Enter.
void TstProgram::savedAndClosedUnderVirtualDisplay() {
  if (!haveVirtualDisplay())
    QFAIL("Xvfb and xdotool are installed by scripts/packages.d/mainwindow.txt");
  const QString dir = QDir::tempPath() + QStringLiteral("/sessao");
  // A Backup.zip from an earlier run could hold the same original bytes and make the backup check
  // pass by itself.
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  const QString drawing = dir + QStringLiteral("/Sítio Santa Luzia.mrvd");
  {
    CadCanvas c;
    // Three polylines here and two points below are the 3 and 2 expected in both saved drawings.
    c.addPolylines({{QPointF(712000, 7345000), QPointF(712500, 7345000), QPointF(712500, 7345400)},
                    {QPointF(712100, 7345100), QPointF(712200, 7345100)},
                    {QPointF(712300, 7345200), QPointF(712400, 7345300), QPointF(712300, 7345300)}},
                   QStringLiteral("Perímetro"), false);
    CadCanvas::SurveyPoint a, b;
    // Plain names: coded vertices would make the opening ask for their site first.
    a.name = QStringLiteral("P1");
    a.x = 712000;
    a.y = 7345000;
    b.name = QStringLiteral("P2");
    b.x = 712500;
    b.y = 7345000;
    c.addSurveyPoints({a, b});
    c.fusoUtm = 23;
    QString error;
    QVERIFY2(c.saveToFile(drawing, &error), qPrintable(error));
  }
  // Read before the program starts, to be looked for later in the backup, byte for byte.
  QByteArray original;
  {
    QFile f(drawing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    original = f.readAll();
  }
  freshStart();  // the zone dialog starts on the drawing's zone (23): Down picks 24, then 25
  // The close saves over the drawing again, so the state after Ctrl+S has to be copied aside while
  // it exists.
  const QString afterCtrlS = dir + QStringLiteral("/depois-ctrl-s.mrvd");
  const double f = TimeScale::factor();
  const QString script = (QString::fromUtf8(kStartScript) + QStringLiteral(R"(zone
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+s
for i in $(seq 1 %3); do grep -q "Desenho salvo em: $2" "$3" 2>/dev/null && break; sleep 0.1; done
cp "$2" "$4"
zone Up
/usr/bin/python3 - "$win" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
message = protocol.event.ClientMessage(window=w, client_type=d.intern_atom('WM_PROTOCOLS'),
                                       data=(32, [d.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
w.send_event(message, event_mask=X.NoEventMask)
# A round trip, not a flush: a client that exits right after writing its request may have
# it dropped by the server under load, and the window never hears of the close.
d.sync()
PY
ask=$(appear '^Sair do Marvendo$')
[ -n "$ask" ] || { kill $pid; echo "sem pergunta" >&2; exit 4; }
sleep %2
xdotool windowfocus --sync "$ask" 2>/dev/null || true
xdotool key Return
wait $pid
echo "saida $?"
)"))
                             .arg(int(60 * f))
                             .arg(1.5 * f)
                             .arg(int(300 * f));
  // Here $3 is the log and $4 the copy made after Ctrl+S. The close request goes to the window as
  // a WM_DELETE_WINDOW message, as a window manager sends it, so the program gets to ask its
  // question instead of being killed.
  const RunTool::Result r = inVirtualDisplay(script, {program(), drawing, logPath(), afterCtrlS});
  QVERIFY(r.started);
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // The code comes from `wait` on the program, which nothing kills in this script once the
  // question is there. A 0 means that it closed by itself after Enter.
  QCOMPARE(r.out.trimmed(), QByteArray("saida 0"));

  const auto read = RunTool::python(QStringLiteral(R"(
import json, sys, zipfile
def facts(path):
    d = json.load(open(path, encoding='utf-8'))
    return [d.get('fusoUtm'), len(d['polylines']), len(d['points'])]
original = open(sys.argv[3], 'rb').read()
backup = zipfile.ZipFile(sys.argv[4])
print(json.dumps({'ctrlS': facts(sys.argv[1]), 'closed': facts(sys.argv[2]),
                  'originalInBackup': any(backup.read(n) == original for n in backup.namelist())}, sort_keys=True))
)"),
                                    {afterCtrlS, drawing, dir + QStringLiteral("/original.mrvd"),
                                     dir + QStringLiteral("/Backup.zip")},
                                    [&] {
                                      // The lambda is called on the spot, while the arguments are
                                      // being built, so original.mrvd is on disk before Python
                                      // starts. If it could not be written, Python fails to open
                                      // it and the exit code tells.
                                      QFile o(dir + QStringLiteral("/original.mrvd"));
                                      if (o.open(QIODevice::WriteOnly)) o.write(original);
                                      return QByteArray();
                                    }());
  QVERIFY2(read.exitCode == 0, read.err.constData());
  // After Down and Ctrl+S the zone is 24; after Up and the save on closing it is 23 again, with no
  // line or point lost on the way. The keys are sorted, so the text can be compared as it is.
  QCOMPARE(read.out.trimmed(),
           QByteArray(R"({"closed": [23, 3, 2], "ctrlS": [24, 3, 2], "originalInBackup": true})"));

  QFile log(logPath());
  QVERIFY(log.open(QIODevice::ReadOnly));
  // The log may end in a line break, and without SkipEmptyParts the last element would then be an
  // empty string.
  const QStringList lines =
      QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QVERIFY(!lines.isEmpty());
  // It has to be the last line: nothing may be logged after the normal end of the session.
  QVERIFY2(lines.last().contains(QStringLiteral("Sessão encerrada normalmente")),
           qPrintable(lines.join('\n')));
}

// Under a file-size limit (ulimit -f) the save of a drawing larger than the limit is cut:
// the program stays up, says so in its box and the file on disk is the old one.
void TstProgram::saveUnderFileSizeLimitUnderVirtualDisplay() {
  if (!haveVirtualDisplay())
    QFAIL("Xvfb and xdotool are installed by scripts/packages.d/mainwindow.txt");
  const QString dir = QDir::tempPath() + QStringLiteral("/limite");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  const QString drawing = dir + QStringLiteral("/Fazenda Grande.mrvd");
  {
    CadCanvas c;
    std::vector<CadCanvas::SurveyPoint> points;
    // The points form a grid of 30 rows of 50. The integer division gives the row: i = 1499 is
    // column 49 of row 29, at x = 712514.5 and y = 7345268.25.
    for (int i = 0; i < 1500; ++i) {
      CadCanvas::SurveyPoint p;
      p.name = QStringLiteral("P%1").arg(i + 1);
      p.x = 712000 + (i % 50) * 10.5;
      p.y = 7345000 + (i / 50) * 9.25;
      points.push_back(p);
    }
    c.addSurveyPoints(points);
    c.fusoUtm = 23;
    QString error;
    QVERIFY2(c.saveToFile(drawing, &error), qPrintable(error));
  }
  QByteArray original;
  {
    QFile f(drawing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    original = f.readAll();
  }
  // Guards the premise of the test: the drawing has to be over 256 KiB, four times the limit. If
  // the format grew more compact and the file fitted, the save would succeed and nothing would be
  // tested.
  QVERIFY(original.size() > 4 * 64 * 1024);
  freshStart();
  const double f = TimeScale::factor();
  // 64 KiB: the program starts, and the drawing (several times that) cannot be written.
  const QString script =
      (QStringLiteral("ulimit -f 64\n") + QString::fromUtf8(kStartScript) + QStringLiteral(R"(zone
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+s
box=$(appear '^Salvar desenho$' --onlyvisible)
[ -n "$box" ] && echo caixa
kill -0 $pid 2>/dev/null && echo vivo
kill $pid 2>/dev/null
wait $pid
echo fim
)"))
          .arg(int(60 * f))
          .arg(1.5 * f);
  // The limit is set on the first line of the script, so the program inherits it from the shell.
  // Writing past it raises SIGXFSZ, whose default action ends the process, so staying up is a real
  // part of this check.
  const RunTool::Result r = inVirtualDisplay(script, {program(), drawing});
  QVERIFY(r.started);
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // "caixa" means that the message box appeared, "vivo" that the process still existed after the
  // failed save, and "fim" that the script reached its end. A missing word tells which of them
  // failed.
  QCOMPARE(r.out.trimmed(), QByteArray("caixa\nvivo\nfim"));
  QFile now(drawing);
  QVERIFY(now.open(QIODevice::ReadOnly));
  QVERIFY(now.readAll() == original);
  // Hidden files are listed too, so a temporary file left by the cut save shows up. Backup.zip may
  // be there or not.
  QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  left.removeAll(QStringLiteral("Backup.zip"));
  QCOMPARE(left, QStringList{QFileInfo(drawing).fileName()});
}

// Started with a drawing under a file-size limit smaller than the settings file, the program
// writes its settings (the recent list) with no action of the user: the file stays byte for
// byte, and the history (and so the log) says so once.
void TstProgram::settingsUnderFileSizeLimitUnderVirtualDisplay() {
  if (!haveVirtualDisplay())
    QFAIL("Xvfb and xdotool are installed by scripts/packages.d/mainwindow.txt");
  const QString dir = QDir::tempPath() + QStringLiteral("/ajustes");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  const QString drawing = dir + QStringLiteral("/Fazenda Boa Vista.mrvd");
  {
    CadCanvas c;
    QString error;
    QVERIFY2(c.saveToFile(drawing, &error), qPrintable(error));
  }
  // The log falls under the 4 KiB limit as well, so it has to start empty for the line looked for
  // below to fit. This also comes before the settings file is written, because freshStart()
  // changes that same file.
  freshStart();
  // The file that QSettings uses for this organization and program in the user scope, the same one
  // that freshStart() opens.
  const QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/Marvendo/Marvendo.ini");
  QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
  QByteArray earlier =
      "[Layout]\ncommandDockHeight=180\n\n[Paths]\nlastDrawingFolder=" + QFile::encodeName(dir) +
      "\n\n[Recentes]\narquivos=";
  // Twenty earlier drawings in the recent list, separated by commas. Opening one more changes the
  // list, and that makes the program write its settings.
  for (int i = 1; i <= 20; ++i)
    earlier += (i > 1 ? ", " : "") + QFile::encodeName(dir) +
               QByteArray("/obras/fazenda_sao_joao_") + QByteArray::number(i) +
               "/levantamento_final.mrvd";
  // The 4500 letters alone pass the 4 KiB limit, whatever the length of the temporary folder's
  // name in the paths above.
  earlier +=
      "\n\n[LUMBRASI]\nmodeloOrcamento=\"@ByteArray({\\\"lucro\\\":20,\\\"condicoes\\\":\\\"" +
      QByteArray(4500, 'x') + "\\\"})\"\n";
  {
    QFile f(settings);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A short write would leave a smaller file, and the comparison at the end would then fail for
    // the wrong reason.
    QCOMPARE(f.write(earlier), earlier.size());
  }
  // At least 1 KiB over the limit, so a rewrite that comes out a little shorter than this text
  // still does not fit.
  QVERIFY(earlier.size() > 4096 + 1024);
  const double f = TimeScale::factor();
  // 4 KiB: the program starts and logs, the settings (more than that) cannot be written.
  const QString script =
      (QStringLiteral("ulimit -f 4\n") + QString::fromUtf8(kStartScript) + QStringLiteral(R"(
sleep %2
kill -0 $pid 2>/dev/null && echo vivo
kill $pid 2>/dev/null
wait $pid
echo fim
)"))
          .arg(int(60 * f))
          .arg(1.5 * f);
  // The script sends no key and no click: it waits, looks whether the program is up and ends it.
  // The settings are written by the opening of the drawing alone.
  const RunTool::Result r = inVirtualDisplay(script, {program(), drawing});
  QVERIFY(r.started);
  QVERIFY2(r.exitCode == 0, r.err.constData());
  QCOMPARE(r.out.trimmed(), QByteArray("vivo\nfim"));
  {
    QFile now(settings);
    QVERIFY(now.open(QIODevice::ReadOnly));
    // Compared before anything here opens the settings through QSettings, which could write the
    // file again.
    QVERIFY(now.readAll() == earlier);
  }
  // Nothing may stay beside the settings file, such as a lock or a half-written copy.
  QCOMPARE(QDir(QFileInfo(settings).absolutePath()).entryList(QDir::Files | QDir::Hidden),
           QStringList{QStringLiteral("Marvendo.ini")});
  QFile log(logPath());
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  // The whole sentence is compared, with the path and the reason, so a general message about a
  // failed write would not do.
  const QString line = QStringLiteral(
                           "Configurações não gravadas em %1 — motivo: arquivo maior que o "
                           "limite permitido. As mudanças valem até fechar o programa; o "
                           "arquivo anterior ficou como estava.")
                           .arg(settings);
  // Exactly once, however many times the program tries to write its settings during the run. On a
  // failure only the end of the log is printed.
  QVERIFY2(text.count(line) == 1, qPrintable(text.right(3000)));
}

// `marvendo bomba.kmz` under an address-space bound (ulimit -v, 2.5 GB), the KMZ of 250 kB
// whose doc.kml inflates to 256 MiB of one line: the import is refused with its reason in
// the history and in its box, and the program stays up.
void TstProgram::kmzBombUnderAddressLimitUnderVirtualDisplay() {
  // Asked before the display, so a sanitized build skips the test even on a machine without Xvfb.
  if (AddressLimit::sanitized())
    QSKIP("the sanitizer reserves far more address space than the limit allows");
  if (!haveVirtualDisplay())
    QFAIL("Xvfb and xdotool are installed by scripts/packages.d/mainwindow.txt");
  const QString dir = QDir::tempPath() + QStringLiteral("/bomba");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  const QString bomb = dir + QStringLiteral("/bomba.kmz");
  // The body repeats the four bytes "0,0 " as often as they fit between head and tail, so doc.kml
  // comes to 268435456 bytes (256 MiB) or at most three fewer. Deflate shrinks such a text about a
  // thousand times, hence the small archive.
  const RunTool::Result made = RunTool::python(
      "import zipfile, sys\n"
      "head = b'<?xml version=\"1.0\"?><kml><Document><Placemark><LineString><coordinates>'\n"
      "tail = b'</coordinates></LineString></Placemark></Document></kml>'\n"
      "body = b'0,0 ' * ((268435456 - len(head) - len(tail)) // 4)\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9)\n"
      "z.writestr('doc.kml', head + body + tail)\nz.close()\n",
      {bomb});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  // Confirms that the archive really is small, so a check on the size of the KMZ alone could not
  // be what refuses it.
  QVERIFY(QFileInfo(bomb).size() < 300000);
  freshStart();
  const double f = TimeScale::factor();
  // ulimit -v counts in KiB. The limit comes before the program starts, so it covers the program's
  // libraries as well as the import.
  const QString script = (QStringLiteral("ulimit -v 2500000\n") + QString::fromUtf8(kStartScript) +
                          QStringLiteral(R"(box=$(appear '^Importar KML$' --onlyvisible)
[ -n "$box" ] && echo caixa
kill -0 $pid 2>/dev/null && echo vivo
kill $pid 2>/dev/null
wait $pid
echo fim
)"))
                             .arg(int(120 * f))
                             .arg(1.5 * f);
  // A longer budget than the default, because the window alone may take up to 120 s here, twice
  // the wait of the other tests.
  const RunTool::Result r = inVirtualDisplay(script, {program(), bomb}, 240000);
  QVERIFY(r.started);
  QVERIFY2(r.exitCode == 0, r.err.constData());
  QCOMPARE(r.out.trimmed(), QByteArray("caixa\nvivo\nfim"));
  QFile log(logPath());
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  // The reason has to name the 64 MiB bound on a single text. A refusal for lack of memory would
  // read differently and fail here.
  QVERIFY2(text.contains(QStringLiteral("Importar KML: Não foi possível ler bomba.kmz: KML grande "
                                        "demais (um texto com mais de 64 MiB)")),
           qPrintable(text));
  // A process that is still there does not prove that all went well, so the log must be free of
  // this word too.
  QVERIFY2(!text.contains(QStringLiteral("TRAVOU")), qPrintable(text));
}

// The smart perimeter as a user runs it: the menu (by keys), a coded receiver export typed into
// the file dialog, Enter on the question about points without a code, a click on the area,
// Tab to "Confirmar todos" and Space, a click on "Inserir no Desenho", Ctrl+S. The drawing is
// read by Python; then opened again, the resume list is answered with Enter and the dialog,
// locked, closed with "Finalizar".
void TstProgram::smartPerimeterUnderVirtualDisplay() {
  if (!haveVirtualDisplay())
    QFAIL("Xvfb and xdotool are installed by scripts/packages.d/mainwindow.txt");
  const QString dir = QDir::tempPath() + QStringLiteral("/perimetro");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  const QString drawing = dir + QStringLiteral("/Fazenda Boa Vista.mrvd");
  {
    // An empty drawing: every layer, line and point checked at the end comes from the smart
    // perimeter.
    CadCanvas c;
    QString error;
    QVERIFY2(c.saveToFile(drawing, &error), qPrintable(error));
  }
  freshStart();
  // The path is typed into the file dialog as it stands, so it has to be one that the program can
  // open from its own working folder.
  const QString points = TestPaths::data(QStringLiteral("perimeter/levantamento_codificado.csv"));
  // Two markers more than in the other scripts: %4 is a short pause of 0.7 s and %5 the tries for
  // a menu entry, 200 or about 20 s, after which smart() goes through the menu again. A percent
  // sign followed directly by a digit would be taken as a marker, so the Python inside must not
  // hold one. The second gone() replaces that of the start script and returns 1 when time runs
  // out, which `|| fail` needs.
  const double f = TimeScale::factor();
  // The left edge of the green "Iniciar fluxo ›" in the dialog's bottom row, less 40 pixels:
  // the button beside it ("Inserir no Desenho", then "Finalizar").
  const QString script = (QString::fromUtf8(kStartScript) + QStringLiteral(R"(
beside_green() {
  eval $(xdotool getwindowgeometry --shell "$1")
  /usr/bin/python3 - $X $Y $WIDTH $HEIGHT <<'PY'
import sys
from Xlib import display, X
x, y, w, h = [int(v) for v in sys.argv[1:5]]
img = display.Display().screen().root.get_image(x, y + h - 60, w, 60, X.ZPixmap, 0xffffffff)
hits = [(i // 4 % w, i // 4 // w) for i in range(0, len(img.data), 4)
        if tuple(img.data[i:i + 3]) == (0x32, 0x7d, 0x2e)]
if not hits: sys.exit(1)
c, r = min(hits)
print(x + c - 40, y + h - 60 + r + 4)
PY
}
# The menu entry by the keyboard, and the window it opens (pattern $1). On a busy machine
# keys can reach the window before it has the focus and be lost: the entry is tried again.
smart() {
  local k w
  for k in 1 2 3; do
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key alt; sleep 0.3
    for i in 1 2 3 4 5 6 7 8; do xdotool key Right; sleep 0.1; done
    xdotool key Down; sleep 0.3; xdotool key Return
    w=$(shown "$1" %5) && [ -n "$w" ] && { echo "$w"; return 0; }
    xdotool key Escape; sleep 0.3; xdotool key Escape
  done
}
shown() {
  for i in $(seq 1 ${2:-%3}); do
    w=$(look "$1" --onlyvisible) && [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
}
gone() {
  for i in $(seq 1 %3); do look "$1" --onlyvisible >/dev/null || return 0; sleep 0.1; done
  return 1
}
fail() { kill $pid; echo "$1" >&2; exit $2; }
d=$(smart '^Per.+metro Inteligente .+ arquivo de pontos$'); [ -n "$d" ] || fail "sem arquivo" 10
sleep %4; xdotool type --delay 20 "$3"; xdotool key Return
d=$(shown '^Per.+metro Inteligente$'); [ -n "$d" ] || fail "sem pergunta" 11
sleep %4; xdotool windowfocus --sync "$d" 2>/dev/null || true; xdotool key Return
d=$(shown '^Per.+metro Inteligente .+ levantamento_codificado\.csv \(25 pontos\)$'); [ -n "$d" ] || fail "sem diálogo" 12
sleep %2
eval $(xdotool getwindowgeometry --shell "$d")
xdotool mousemove $((X + 390)) $((Y + 380)); sleep 0.3; xdotool click 1; sleep %4
xdotool key Tab Tab Tab; sleep 0.3; xdotool key space; sleep %4
read bx by < <(beside_green "$d") || fail "sem botão verde" 13
xdotool mousemove $bx $by; sleep 0.3; xdotool click 1
gone '^Per.+metro Inteligente .+ levantamento' || fail "o diálogo ficou" 14
sleep %4; xdotool windowfocus --sync "$win" 2>/dev/null || true; xdotool key ctrl+s
for i in $(seq 1 %3); do grep -q "Desenho salvo em: $2" "$4" 2>/dev/null && break; sleep 0.1; done
cp "$2" "$5"
kill $pid; wait $pid 2>/dev/null
# Opened again.
"$1" "$2" &
pid=$!
win=$(appear '^Marvendo v1\.0$' --onlyvisible)
[ -n "$win" ] || fail "sem janela" 15
sleep %2
d=$(smart '^Per.+metro Inteligente$'); [ -n "$d" ] || fail "sem lista" 16
sleep %4; xdotool windowfocus --sync "$d" 2>/dev/null || true; xdotool key Return
d=$(shown '^Per.+metro Inteligente .+ levantamento_codificado\.csv \(25 pontos\)$'); [ -n "$d" ] || fail "sem diálogo retomado" 17
sleep %2
read bx by < <(beside_green "$d") || fail "sem botão verde retomado" 18
xdotool mousemove $bx $by; sleep 0.3; xdotool click 1
gone '^Per.+metro Inteligente .+ levantamento' || fail "o diálogo retomado ficou" 19
sleep %4
kill $pid; wait $pid 2>/dev/null
exit 0
)"))
                             .arg(int(60 * f))
                             .arg(1.5 * f)
                             .arg(int(300 * f))
                             .arg(0.7 * f)
                             .arg(int(200 * f));
  // Copied after the first session and before the drawing is opened again, so the checks below see
  // what the first insertion saved.
  const QString saved = dir + QStringLiteral("/salvo.mrvd");
  // $3 is the point file, $4 the log and $5 the copy. The buttons are found by color: the leftmost
  // green pixel in the dialog's lowest 60 rows, then 40 pixels left and 4 down. With the dialog at
  // x = 100 and green from column 500, the click lands at x = 560. The color must match exactly,
  // so a change of the button's style breaks this step.
  const RunTool::Result r =
      inVirtualDisplay(script, {program(), drawing, points, logPath(), saved}, 300000);
  QVERIFY(r.started);
  // Codes 10 to 19 each belong to one step, in the order of the script: 10 is the file dialog that
  // did not open, 19 the resumed dialog that did not close. Codes from 15 on belong to the second
  // start.
  QVERIFY2(r.exitCode == 0, r.err.constData());

  // The drawing as Python reads it: layers, polylines per layer, points, and the perimeter's
  // area by shapely against the field's 200 x 145 m.
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import json, sys
from shapely.geometry import Polygon
d = json.load(open(sys.argv[1], encoding='utf-8'))
por = {}
for l in d['polylines']:
    por[l['layer']] = por.get(l['layer'], 0) + 1
perimetro = [l for l in d['polylines'] if l['layer'] == 'Perímetro']
xy = [(q['x'], q['y']) if isinstance(q, dict) else (q[0], q[1]) for q in perimetro[0]['points']]
s = d['extra']['perimetroInteligente']['sessoes']
print(json.dumps({'camadas': sorted(l['name'] for l in d['layers']), 'linhas': por,
                  'pontos': len(d['points']), 'area': round(Polygon(xy).area, 6),
                  'fechado': xy[0] == xy[-1], 'vertices': len(xy) - 1, 'fuso': d.get('fusoUtm'),
                  'sessoes': len(s), 'inserido': s[0]['feitos']['inserido'],
                  'arquivo': s[0]['arquivo']}, sort_keys=True, ensure_ascii=False))
)"),
                                             {saved});
  QVERIFY2(py.exitCode == 0, py.err.constData());
  // 200 x 145 m is the 29000 expected. The closed ring repeats its first point, so 14 pairs count
  // as 13 vertices. The lines outside the perimeter are 3 + 1 + 3 = 7, the number that the history
  // line below also gives.
  QCOMPARE(QString::fromUtf8(py.out).trimmed(),
           QStringLiteral(
               R"({"area": 29000.0, "arquivo": "levantamento_codificado.csv", "camadas": ["0", )"
               R"("Cercas", "Cursos_Dágua", "Estradas", "Perímetro", "Pontos_Importados"], )"
               R"("fechado": true, "fuso": 23, "inserido": true, "linhas": {"Cercas": 3, )"
               R"("Cursos_Dágua": 1, "Estradas": 3, "Perímetro": 1}, "pontos": 25, "sessoes": 1, )"
               R"("vertices": 13})"));
  QFile log(logPath());
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  // The texts are pieces of history lines, cut where a part follows or precedes that the test does
  // not fix. The third comes only from the second start, when the session is resumed.
  for (const QString& line :
       {QStringLiteral("Perímetro Inteligente — 25 ponto(s) em Pontos_Importados, 7 linha(s) ("),
        QStringLiteral("; perímetro com 13 vértices na camada Perímetro"),
        QStringLiteral("Perímetro Inteligente — continuando de onde parou "
                       "(levantamento_codificado.csv)")})
    QVERIFY2(text.contains(line), qPrintable(text.right(3000)));
  // "Finalizar" inserted nothing a second time.
  QCOMPARE(text.count(QStringLiteral("ponto(s) em Pontos_Importados")), 1);
}

QTEST_MAIN(TstProgram)
#include "tst_program.moc"
