// The virtual display the window tests run under (tests/common/with-xvfb.sh): every client of
// the command reaches its own server, one after the other as programs are started and closed,
// while other X servers start and stop beside it (as other suites' servers do on a shared
// machine), and the display's number is locked for the starters that look only at the lock.
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/common/VirtualDisplay.h"

class TstVirtualDisplay : public QObject {
  Q_OBJECT
 private slots:
  void clientsReachTheirServerWhileOthersComeAndGo();
};

void TstVirtualDisplay::clientsReachTheirServerWhileOthersComeAndGo() {
  for (const char* tool : {"Xvfb", "xdpyinfo", "xauth"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QFAIL("Xvfb, xauth and xdpyinfo are installed by scripts/packages.d/");
  // Inside the display: the lock names the running X server; then, beside a loop of other
  // servers (one started on this very number as an unlocked starter would, one on the first
  // number with no lock as xvfb-run -a picks it, one picking its own), clients connect and
  // leave one at a time, each the server's only client.
  const QString script = QStringLiteral(R"sh(
set -u
n=${DISPLAY#:}
pid=$(tr -dc '0-9' </tmp/.X$n-lock)
echo "numero=$n servidor=$(cat /proc/$pid/comm)"
stop=$(mktemp -u)
churn() {
  while [ ! -e "$stop" ]; do
    Xvfb ":$n" -nolisten tcp >/dev/null 2>&1
    k=0; while [ -e "/tmp/.X$k-lock" ]; do k=$((k + 1)); done
    Xvfb ":$k" -nolisten tcp >/dev/null 2>&1 & o=$!
    Xvfb -displayfd 1 -nolisten tcp >/dev/null 2>&1 & d=$!
    sleep 0.2; kill $o $d 2>/dev/null; wait $o $d 2>/dev/null
  done
}
churn & c=$!
falhas=0
for i in $(seq 1 300); do
  xdpyinfo >/dev/null 2>&1 || falhas=$((falhas + 1))
done
touch "$stop"; wait $c; rm -f "$stop"
echo "falhas=$falhas"
)sh");
  const RunTool::Result r =
      RunTool::run(VirtualDisplay::runner(),
                   VirtualDisplay::xvfbRunArgs(QStringLiteral("640x480x24")) +
                       QStringList{QStringLiteral("bash"), QStringLiteral("-c"), script},
                   {}, int(TimeScale::ms(300000)));
  QVERIFY(r.started);
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QString out = QString::fromUtf8(r.out);
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^numero=(\\d+) servidor=Xvfb\\nfalhas=0\\n$")).match(out);
  QVERIFY2(m.hasMatch(), qPrintable(out + QString::fromUtf8(r.err)));
  // The lock went with the server.
  QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(m.captured(1))));
}

QTEST_GUILESS_MAIN(TstVirtualDisplay)
#include "tst_virtual_display.moc"
