// Quitting while an offline copy is being written, as the program does it: the test runs
// itself a second time as the program, closes the real window during a copy from a slow
// stand-in, and looks at the exit code and at what stayed on disk.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "imagery/BackgroundJobs.h"
#include "imagery/ImageLinks.h"
#include "mainwindow/MainWindow.h"
#include "raster/CopiaOnline.h"
#include "raster/OnlineSource.h"
#include "raster/RasterReader.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/imagery/ImageryTestUtil.h"

namespace {

const char* kChild = "--copia-e-sai";

OnlineSource slowWms(const QString& base) {
  OnlineSource s;
  s.kind = 0;
  s.url = base + QStringLiteral("/getmap/slow");
  s.layer = QStringLiteral("orto");
  s.title = QStringLiteral("Ortofoto lenta");
  s.version = QStringLiteral("1.3.0");
  s.crs = QStringLiteral("EPSG:31982");
  s.format = QStringLiteral("image/png");
  s.transparent = true;
  return s;
}

// The program's side: a drawing, its online layer, the copy seen in flight (its temporary
// file begun in the copy's folder), then the window closed the way the user closes it and the event
// loop's end as in the program's main().
int copyAndQuit(QApplication& app, const QString& base) {
  RasterTestUtil::loopbackOnly();
  RasterReader::onlineRequestSeconds = 5;
  auto w = WindowTest::makeWindow();
  if (!w) return 10;
  w->setDrawingUtmZone(22);
  w->canvas()->addPolylines({{{500000, 7400000},
                              {501500, 7400000},
                              {501500, 7400900},
                              {500000, 7400900},
                              {500000, 7400000}}},
                            QStringLiteral("0"), true);
  MrvdTestResponder r;
  r.buttonText(QStringLiteral("Não salvar"));
  const OnlineSource source = slowWms(base);
  QString error;
  if (!w->addOnlineLayerSource(source, 1.0, &error, QStringLiteral("Online - "))) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 11;
  }
  const QString folder = CopiaOnline::pastaDaCopia(MainWindow::copiasOnlineDir(),
                                                   CopiaOnline::chave(source.url, source.layer),
                                                   31982, w->onlineLayerArea());
  const bool inFlight = QTest::qWaitFor(
      // The copy under way holds its private working folder there (or a file of it).
      [&folder] {
        return !QDir(folder)
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty();
      },
      TimeScale::timeout(30000));
  std::printf("pasta=%s\nem_andamento=%d\ntrabalhos=%d\n", qPrintable(folder), inFlight ? 1 : 0,
              BackgroundJobs::running());
  std::fflush(stdout);
  QTimer::singleShot(0, w.get(), [&w] { w->close(); });
  // A window that does not end the program is a fault: the code says so.
  QTimer::singleShot(TimeScale::timeout(120000), &app, [] { QCoreApplication::exit(3); });
  const int code = app.exec();
  w.reset();
  return code;
}

}  // namespace

class TestQuitDuringCopy : public QObject {
  Q_OBJECT
  QTemporaryDir root;
  std::unique_ptr<RasterTestUtil::StandInServer> server;

 private slots:
  void initTestCase() {
    QVERIFY(root.isValid());
    server = ImageryTest::startStandIn(root.path());
    QVERIFY(server);
  }

  void closedDuringCopy() {
    const RunTool::Result r =
        RunTool::run(QCoreApplication::applicationFilePath(), {kChild, server->base()}, {},
                     TimeScale::timeout(240000));
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0,
             qPrintable(QString::number(r.exitCode) + "\n" + QString::fromUtf8(r.err.right(3000))));
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    const QByteArray said = r.out + "\n" + r.err.right(3000);
    QVERIFY2(lines.contains("em_andamento=1"), said.constData());
    QVERIFY2(lines.contains("trabalhos=1"), said.constData());
    const QString folder = lines.filter(QRegularExpression("^pasta=")).value(0).mid(6);
    QVERIFY(folder.startsWith(MainWindow::copiasOnlineDir() + '/'));
    // The copy had asked for more than the test read before the window closed.
    QVERIFY(server->requests().filter(QRegularExpression("^/getmap/slow\\?")).size() > 1);
    // Nothing of it stays: no temporary file, no folder, no file anywhere among the copies.
    QVERIFY2(!QFileInfo::exists(folder),
             qPrintable(QDir(folder)
                            .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                            .join(", ")));
    QStringList left;
    for (QDirIterator it(MainWindow::copiasOnlineDir(), QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
      left << it.next();
    QCOMPARE(left, QStringList());
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && qstrcmp(argv[1], kChild) == 0)
    return copyAndQuit(app, QString::fromUtf8(argv[2]));
  TestQuitDuringCopy test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_quit_during_copy.moc"
