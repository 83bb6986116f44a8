// The map's background from a tile server stand-in on 127.0.0.1: the tiles under the stands,
// one request per settled view after a burst of pans, older reads never shown, and the
// window closed while a read is stalled.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "base/WorkerPool.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/MapaDuduridez.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace {

class Servidor {
 public:
  Servidor(const QString& tile, const QString& log) {
    proc_.setProgram(TestPaths::python());
    proc_.setArguments({TestPaths::data("forest/servidor_tiles.py"), tile, log});
    proc_.start();
    if (proc_.waitForStarted(TimeScale::timeout(30000)) &&
        proc_.waitForReadyRead(TimeScale::timeout(30000)))
      port_ = proc_.readLine().trimmed().toInt();
  }
  ~Servidor() {
    proc_.kill();
    proc_.waitForFinished(3000);
  }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  int port() const { return port_; }

 private:
  QProcess proc_;
  int port_ = 0;
};

Lumbrasi::Projeto projeto(const QString& fundo) {
  Lumbrasi::Projeto p;
  p.fuso = 23;
  Inventario::Estrato e;
  e.nome = "T1";
  e.anel = {{330000, 7395000}, {330400, 7395000}, {330400, 7395400}, {330000, 7395400}};
  e.area = 16;
  p.dados.estratos << e;
  p.fundo = fundo;
  p.opacidade = 1.0;
  return p;
}

// The window on the solid tile source, shown, its first background read settled.
void mostrarAssentado(JanelaDuduridez& j) {
  j.projeto = projeto("Sólido");
  j.recarregarTudo();
  j.resize(1200, 800);
  j.show();
  QVERIFY(QTest::qWaitForWindowExposed(&j));
  QTRY_VERIFY_WITH_TIMEOUT(
      !j.mapa->temporizadorFundo()->isActive() && j.mapa->pedidosEmCurso() == 0,
      TimeScale::timeout(30000));
}

}  // namespace

class TstMapaFundo : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  std::unique_ptr<Servidor> servidor;

 private slots:
  void initTestCase() {
    if (!Gdal::available()) QSKIP("GDAL not available");
    for (const char* v :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      qunsetenv(v);
    qputenv("NO_PROXY", "127.0.0.1,localhost");
    RasterReader::onlineRequestSeconds = 3;
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor("#c03030"));
    QVERIFY(tile.save(dir.filePath("tile.png")));
    servidor = std::make_unique<Servidor>(dir.filePath("tile.png"), dir.filePath("log.txt"));
    QVERIFY(servidor->port() > 0);
    JanelaComum::ajustes().setValue(
        "CamadasOnline/servidores",
        QStringList({QString("2\tSólido\t%1/solid/{z}/{x}/{y}.png\t16").arg(servidor->base()),
                     QString("2\tParado\t%1/stall/{z}/{x}/{y}.png\t16").arg(servidor->base()),
                     "0\tWMS\thttp://127.0.0.1:1/wms\t19"}));
  }

  void tilesSobOsTalhoes() {
    JanelaDuduridez j;
    j.projeto = projeto("Sólido");
    j.recarregarTudo();
    j.resize(1200, 800);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.mapa->enquadrar();
    QCOMPARE(j.mapa->rodape, QString("Imagem: Sólido · arraste KML/KMZ/SHP para o mapa"));
    QCOMPARE(j.mapa->epsgFundo(), 31983);
    QTRY_VERIFY_WITH_TIMEOUT(!j.mapa->imagemFundo().isNull(), TimeScale::timeout(30000));
    // Outside the stand: the tile colour at full opacity; inside: the stand's light fill over it.
    QImage img(j.mapa->size(), QImage::Format_ARGB32);
    j.mapa->render(&img);
    QCOMPARE(img.pixelColor(5, 5).name(), QString("#c03030"));
    const QPoint dentro = j.mapa->paraTela({330200, 7395200}).toPoint();
    const QColor c = img.pixelColor(dentro);
    auto mistura = [](int a, int b) { return (a * 35 + b * 220 + 127) / 255; };
    QVERIFY2(
        std::abs(c.red() - mistura(46, 0xc0)) <= 2 && std::abs(c.green() - mistura(125, 0x30)) <= 2,
        qPrintable(c.name()));
    // The buttons: one per tile link, the "Sem imagem" one last; no import button.
    QVERIFY(j.findChild<QObject*>("fundo:Sólido"));
    QVERIFY(j.findChild<QObject*>("fundo:sem"));
    QVERIFY(!j.findChild<QObject*>("fundo:WMS"));
  }

  void rajadaDePans() {
    JanelaDuduridez j;
    mostrarAssentado(j);
    MapaDuduridez* m = j.mapa;
    const int antes = m->geracaoAtual();
    QTest::mousePress(m, Qt::LeftButton, {}, QPoint(300, 300));
    for (int i = 1; i <= 12; ++i) {
      QTest::mouseMove(m, QPoint(300 + 5 * i, 300));
      QTest::qWait(20);
      // While moves keep coming, nothing is asked.
      QCOMPARE(m->geracaoAtual(), antes);
    }
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(360, 300));
    QVERIFY(m->temporizadorFundo()->isActive());
    QCOMPARE(m->temporizadorFundo()->remainingTime() <= 180, true);
    QTRY_COMPARE_WITH_TIMEOUT(m->geracaoAtual(), antes + 1, TimeScale::timeout(10000));
    QTest::qWait(250);
    QCOMPARE(m->geracaoAtual(), antes + 1);
  }

  void leiturasSobrepostas() {
    // Reads asked one after another without waiting share the source's readers from the pool
    // threads; the image kept is the newest view's, painted with the tile.
    JanelaDuduridez j;
    mostrarAssentado(j);
    MapaDuduridez* m = j.mapa;
    const int antes = m->geracaoAtual();
    for (int i = 0; i < 8; ++i) {
      m->resize(1000 - 40 * i, 700);
      m->temporizadorFundo()->stop();
      m->pedirFundo();
    }
    QCOMPARE(m->geracaoAtual(), antes + 8);
    // The image shown is the one read for the map's size when the asks end.
    QTRY_VERIFY_WITH_TIMEOUT(
        !m->temporizadorFundo()->isActive() && m->pedidosEmCurso() == 0 &&
            !m->imagemFundo().isNull() &&
            m->imagemFundo().width() == int(m->width() * m->devicePixelRatioF()),
        TimeScale::timeout(30000));
    QCOMPARE(m->imagemFundo().pixelColor(5, 5).name(), QString("#c03030"));
  }

  void fechadoDuranteLeituraParada() {
    const qint64 inicio = QDateTime::currentMSecsSinceEpoch();
    {
      auto* j = new JanelaDuduridez;
      j->projeto = projeto("Parado");
      j->recarregarTudo();
      j->resize(1200, 800);
      j->show();
      QVERIFY(QTest::qWaitForWindowExposed(j));
      // Wait for the stalled request to reach the server, then close the window.
      QTRY_VERIFY_WITH_TIMEOUT(
          [&] {
            QFile f(dir.filePath("log.txt"));
            if (!f.open(QIODevice::ReadOnly)) return false;
            for (const QByteArray& l : f.readAll().split('\n'))
              if (l.contains("/stall/") && l.split('\t').value(0).toLongLong() >= inicio)
                return true;
            return false;
          }(),
          TimeScale::timeout(30000));
      QVERIFY(j->mapa->pedidosEmCurso() > 0);
      delete j;
    }
    // The job ends on its own (GDAL's time-out) and posts nothing that is applied.
    QTRY_VERIFY_WITH_TIMEOUT(WorkerPool::shared()->activeThreadCount() == 0,
                             TimeScale::timeout(60000));
    QCoreApplication::processEvents();
  }

  void cleanupTestCase() { RasterReader::clearPool(); }
};

QTEST_MAIN(TstMapaFundo)
#include "tst_mapa_fundo.moc"
