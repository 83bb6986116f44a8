// The marvendo program itself: without a display it says how to run it; under a virtual
// display it opens a drawing given on its command line and takes typed commands.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include "canvas/CadCanvas.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace {
const QByteArray kNoDisplay =
    "Marvendo precisa de uma tela gráfica e não encontrou nenhuma. Sem tela, rode: xvfb-run -a scripts/run";

QString program() { return TestPaths::binaryDir() + QStringLiteral("/marvendo"); }

QString logPath() {
  return QDir::homePath() + QStringLiteral("/.local/share/Marvendo/marvendo_log.txt");
}
}  // namespace

class TstProgram : public QObject {
  Q_OBJECT
 private slots:
  void noDisplay_data();
  void noDisplay();
  void underVirtualDisplay();
};

void TstProgram::noDisplay_data() {
  QTest::addColumn<QStringList>("command");
  QTest::addColumn<QString>("platform");
  QTest::newRow("program, platform unset") << QStringList{program()} << QString();
  QTest::newRow("program, xcb") << QStringList{program()} << "xcb";
  QTest::newRow("scripts/run") << QStringList{QStringLiteral("bash"), TestPaths::sourceDir() + "/scripts/run"}
                               << QString();
}

void TstProgram::noDisplay() {
  QFETCH(QStringList, command);
  QFETCH(QString, platform);
  QStringList args{QStringLiteral("-u"), QStringLiteral("DISPLAY"), QStringLiteral("-u"),
                   QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("-u"), QStringLiteral("QT_QPA_PLATFORM")};
  if (!platform.isEmpty()) args << QStringLiteral("QT_QPA_PLATFORM=") + platform;
  args += command;
  const RunTool::Result r = RunTool::run(QStringLiteral("env"), args, {}, int(TimeScale::ms(60000)));
  QVERIFY(r.started);
  QCOMPARE(r.exitCode, 2);
  QCOMPARE(r.err.trimmed(), kNoDisplay);
}

void TstProgram::underVirtualDisplay() {
  if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QFAIL("xvfb-run and xdotool are installed by scripts/packages.d/mainwindow.txt");
  const QString dir = QDir::tempPath() + QStringLiteral("/programa");
  QDir().mkpath(dir);
  const QString drawing = dir + QStringLiteral("/Fazenda Boa Vista.mrvd");
  {
    CadCanvas c;
    c.addPolylines({{QPointF(712000, 7345000), QPointF(712500, 7345000), QPointF(712500, 7345400)}},
                   QStringLiteral("Perímetro"), false);
    QString error;
    QVERIFY2(c.saveToFile(drawing, &error), qPrintable(error));
  }
  QFile::remove(logPath());
  {
    // No last zone: the zone dialog starts on its placeholder, so Down picks zone 18.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"), QStringLiteral("Marvendo"));
    s.remove(QStringLiteral("Fuso/ultimo"));
  }
  const QString gallery = TestPaths::binaryDir() + QStringLiteral("/gallery/window");
  QDir().mkpath(gallery);
  const QString shot = gallery + QStringLiteral("/xvfb.png");
  QFile::remove(shot);
  const double f = TimeScale::factor();
  // The script runs inside the virtual display: start, wait for the window, type, take the
  // picture, close.
  const QString script = QStringLiteral(R"(
unset QT_QPA_PLATFORM
"$1" "$2" &
pid=$!
win=$(timeout %1 xdotool search --sync --name '^Marvendo v1\.0$' | head -n1)
[ -n "$win" ] || { kill $pid; echo "sem janela" >&2; exit 3; }
sleep %2
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool type --delay 60 FUSO
xdotool key Return
sleep %2
xdotool key Down
sleep 0.3
xdotool key Return
sleep %2
xdotool type --delay 60 xyz
xdotool key Return
sleep %2
import -window root "$3"
kill $pid
wait $pid 2>/dev/null
exit 0
)")
                             .arg(int(60 * f))
                             .arg(1.5 * f);
  const RunTool::Result r = RunTool::run(
      QStringLiteral("xvfb-run"),
      {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"), QStringLiteral("bash"),
       QStringLiteral("-c"), script, QStringLiteral("x"), program(), drawing, shot},
      {}, int(TimeScale::ms(180000)));
  QVERIFY(r.started);
  QVERIFY2(r.exitCode == 0, r.err.constData());
  QFile log(logPath());
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  QVERIFY2(text.contains(QStringLiteral("Desenho aberto: ") + drawing), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("Comando: FUSO")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("Fuso do desenho: SIRGAS 2000 / UTM 18S (EPSG:31978) — usado em")),
           qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("Comando desconhecido: XYZ")), qPrintable(text));
  // One sub-window: the file went into the first empty drawing, no second one was made.
  QVERIFY(text.contains(QStringLiteral("ativo agora: Desenho1")));
  QVERIFY(!text.contains(QStringLiteral("ativo agora: Desenho2")));
  QVERIFY(QFileInfo(shot).size() > 0);
}

QTEST_MAIN(TstProgram)
#include "tst_program.moc"
