// The smart perimeter's minimap over an image link saved by the user, served by the raster
// tests' stand-in on 127.0.0.1: the image read for the visible rectangle against gdalwarp of
// the server's source into that rectangle, one read in flight however fast the view changes,
// an older request's image never shown, a failed read keeping the image, a link that gives no
// source sending nothing, and the program quitting during a stalled read.
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "base/LogRedaction.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "imagery/BackgroundJobs.h"
#include "imagery/ImageLinks.h"
#include "mainwindow/perimeter/EstadoPerimetro.h"
#include "mainwindow/perimeter/PerimetroInteligente.h"
#include "raster/Gdal.h"
#include "raster/RasterReader.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/perimeter/PerimetroJanelaTeste.h"
#include "tests/raster/RasterTestUtil.h"

using namespace PerimetroTeste;
namespace PI = PerimetroInteligente;

namespace {

const QPointF kOrigem(312400, 7391800);

QString wmsLink(const QString& base, const QString& modo) {
  return base + QStringLiteral("/getmap/") + modo +
         QStringLiteral("?SERVICE=WMS&LAYERS=orto&CRS=EPSG:31983&FORMAT=image/png&token=segredo");
}

void gravarLinks(const QList<QPair<QString, QString>>& links) {
  QStringList entradas;
  for (const auto& [nome, endereco] : links)
    entradas << QStringLiteral("2\t%1\t%2\t19").arg(nome, endereco);
  MrvdFile::settings()->setValue(QStringLiteral("CamadasOnline/servidores"), entradas);
}

// The real window over the survey's points, its minimap shown at its least size.
struct Janela {
  EstadoPerimetro e;
  QPointer<QDialog> d;
  explicit Janela(MainWindow& w) {
    e.desenho = w.canvas();
    e.codigos = Feicoes::codigosPadrao();
    e.fuso = 23;
    e.epsg = 31983;
    e.sessaoId = QStringLiteral("fundo");
    for (const QPointF& p : QList<QPointF>{{0, 0}, {200, 0}, {200, 150}, {0, 150}, {0, 0}}) {
      ImportPontos::Ponto q;
      q.nome = QStringLiteral("cerca%1").arg(e.nomes.size() + 1);
      q.e = kOrigem.x() + p.x();
      q.n = kOrigem.y() + p.y();
      e.pontosLevantamento.push_back(q);
      e.nomes << q.nome;
      e.posicoes << QPointF(q.e, q.n);
    }
    e.pontoManual = QList<bool>(e.nomes.size(), false);
    e.pontoLigado = QList<bool>(e.nomes.size(), false);
    e.recalcular = [this] { PI::recalcular(e); };
    d = PI::construirJanela(w, e);
    PI::preencherJanela(e, nullptr);
    d->show();
    (void)QTest::qWaitForWindowExposed(d);
  }
  ~Janela() { delete d.data(); }
  MinimapaFeicoes* m() { return e.minimapa; }
  // The satellite switched on as a user does, on the combo's link.
  void ligar(const QString& link) {
    e.imagemMinimapa->setCurrentIndex(e.imagemMinimapa->findText(link));
    if (!e.sateliteMinimapa->isChecked()) QTest::mouseClick(e.sateliteMinimapa, Qt::LeftButton);
  }
};

bool assentado(MinimapaFeicoes* m) {
  return !m->timerImagem.isActive() && !m->carregandoImagem;
}

}  // namespace

class TstPerimetroFundo : public QObject {
  Q_OBJECT
  QTemporaryDir raiz;
  std::unique_ptr<RasterTestUtil::StandInServer> servidor;
  std::unique_ptr<MainWindow> w;

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();
  void imagemDoServidor();
  void umaLeituraPorVez();
  void erroMantemImagem();
  void recusa();
  void semFonte();
  void sairDuranteLeitura();
};

void TstPerimetroFundo::initTestCase() {
  if (!Gdal::available()) QSKIP("GDAL not available");
  RasterTestUtil::loopbackOnly();
  TempoImagens::setFator(0.3);
  // A cap on each read, not a wait any case runs into: the stand-in draws every picture with
  // GDAL under one lock, which a loaded machine slows far beyond its usual tenth of a second.
  RasterReader::onlineRequestSeconds = int(std::ceil(30 * TimeScale::factor()));
  // 9 km of smooth colour around the survey, in its zone.
  QVERIFY(RasterTestUtil::make("rgb", raiz.filePath("source.tif"), 900, 900, 31983, 307900, 7396300,
                               10.0));
  servidor =
      std::make_unique<RasterTestUtil::StandInServer>(raiz.path(), raiz.filePath("requests.log"));
  QVERIFY(servidor->port() > 0);
}

void TstPerimetroFundo::init() {
  MrvdFile::settings()->clear();
  gravarLinks({{QStringLiteral("Orto"), wmsLink(servidor->base(), "ok")},
               {QStringLiteral("Orto lenta"), wmsLink(servidor->base(), "slow")},
               {QStringLiteral("Sem molde"), servidor->base() + QStringLiteral("/nada.png")},
               {QStringLiteral("Recusa"),
                servidor->base() + QStringLiteral("/getmap/echo/{z}/{x}/{y}.png?token=segredo")}});
  RasterReader::clearPool();
  QDir(onlineCacheDir()).removeRecursively();
  w = WindowTest::makeWindow();
  QVERIFY(w);
}

void TstPerimetroFundo::cleanup() {
  w.reset();
  QVERIFY(BackgroundJobs::waitAll(TimeScale::timeout(60000)));
  QCoreApplication::processEvents();
}

void TstPerimetroFundo::cleanupTestCase() {
  RasterReader::clearPool();
}

void TstPerimetroFundo::imagemDoServidor() {
  Janela j(*w);
  MinimapaFeicoes* m = j.m();
  QRectF pedida;
  QSize pixels;
  const auto pedir = m->pedirImagem;
  m->pedirImagem = [&, pedir](const QRectF& a, const QSize& px, int g) {
    pedida = a;
    pixels = px;
    pedir(a, px, g);
  };
  j.ligar(QStringLiteral("Orto"));
  QVERIFY(m->sateliteLigado);
  QVERIFY(m->timerImagem.isActive());
  QTRY_VERIFY_WITH_TIMEOUT(assentado(m) && !m->imagemFundo.isNull(), TimeScale::timeout(60000));
  QCOMPARE(m->avisoImagem, QString());
  QCOMPARE(m->areaImagem, pedida);
  QCOMPARE(m->imagemFundo.size(), pixels);
  QCOMPARE(pixels, m->size() * m->devicePixelRatioF());
  QCOMPARE(
      pedida,
      QRectF(m->mundo(QPointF(0, 0)), m->mundo(QPointF(m->width(), m->height()))).normalized());
  // The oracle: the server's source warped by gdalwarp into the rectangle asked for.
  const QByteArray oraculo =
      RasterTestUtil::warp(raiz.filePath("source.tif"), pedida, pixels.width(), pixels.height(),
                           31983, QStringLiteral("Byte"), raiz.path(), {"-dstalpha"});
  const qsizetype n = qsizetype(pixels.width()) * pixels.height();
  QCOMPARE(oraculo.size(), 4 * n);
  const QImage img = m->imagemFundo.convertToFormat(QImage::Format_ARGB32);
  qint64 fora = 0;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      const int c[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
      for (int b = 0; b < 4; ++b)
        if (std::abs(c[b] - int(quint8(oraculo[b * n + qsizetype(y) * pixels.width() + x]))) > 24)
          ++fora;
    }
  QVERIFY2(fora * 100 < 4 * n, qPrintable(QStringLiteral("%1 de %2").arg(fora).arg(4 * n)));
  // Painted under the features at the slider's opacity.
  QVERIFY(!m->grab().isNull());
}

void TstPerimetroFundo::umaLeituraPorVez() {
  Janela j(*w);
  MinimapaFeicoes* m = j.m();
  j.ligar(QStringLiteral("Orto lenta"));
  QTRY_VERIFY_WITH_TIMEOUT(assentado(m) && !m->imagemFundo.isNull(), TimeScale::timeout(60000));
  RasterReader::clearPool();
  // Five views asked one after the other without waiting (each a new place, so none comes
  // from the cache): the first is read, the last waits for it, the three between are dropped.
  int maxLeitores = 0, maxTarefas = 0;
  QTimer sonda;
  sonda.setInterval(2);
  QObject::connect(&sonda, &QTimer::timeout, [&] {
    maxLeitores = std::max(maxLeitores, RasterReader::liveReaders());
    maxTarefas = std::max(maxTarefas, BackgroundJobs::running());
  });
  sonda.start();
  const int g0 = m->geracaoImagem;
  QList<QRectF> areas;
  for (int k = 1; k <= 5; ++k) {
    m->centro += QPointF(120, 0);
    m->timerImagem.stop();
    m->recarregarImagem();
    areas
        << QRectF(m->mundo(QPointF(0, 0)), m->mundo(QPointF(m->width(), m->height()))).normalized();
  }
  QCOMPARE(m->geracaoImagem, g0 + 5);
  QVERIFY(m->carregandoImagem);
  // The first result (generation g0 + 1) is not the newest: carregandoImagem stays on and its
  // image never shows; only the last view's image does.
  bool mostrouAntiga = false;
  QObject::connect(&sonda, &QTimer::timeout, [&] {
    if (m->areaImagem == areas.first()) mostrouAntiga = true;
  });
  QTRY_VERIFY_WITH_TIMEOUT(!m->carregandoImagem, TimeScale::timeout(60000));
  QCOMPARE(m->areaImagem, areas.last());
  QVERIFY(!mostrouAntiga);
  QTRY_COMPARE_WITH_TIMEOUT(BackgroundJobs::running(), 0, TimeScale::timeout(60000));
  sonda.stop();
  QCOMPARE(maxTarefas, 1);
  QCOMPARE(maxLeitores, 1);
}

void TstPerimetroFundo::erroMantemImagem() {
  Janela j(*w);
  MinimapaFeicoes* m = j.m();
  j.ligar(QStringLiteral("Orto"));
  QTRY_VERIFY_WITH_TIMEOUT(assentado(m) && !m->imagemFundo.isNull(), TimeScale::timeout(60000));
  const QImage antes = m->imagemFundo;
  const QRectF areaAntes = m->areaImagem;
  // The server loses its source: the next view fails.
  QVERIFY(QFile::rename(raiz.filePath("source.tif"), raiz.filePath("source.hold")));
  m->centro += QPointF(500, 0);
  m->timerImagem.stop();
  m->recarregarImagem();
  QTRY_VERIFY_WITH_TIMEOUT(!m->carregandoImagem, TimeScale::timeout(60000));
  QVERIFY(QFile::rename(raiz.filePath("source.hold"), raiz.filePath("source.tif")));
  QCOMPARE(m->imagemFundo, antes);
  QCOMPARE(m->areaImagem, areaAntes);
  QVERIFY(!m->avisoImagem.isEmpty());
  QVERIFY2(!m->avisoImagem.contains(QStringLiteral("segredo")), qPrintable(m->avisoImagem));
  QCOMPARE(m->avisoImagem, LogRedaction::redactAddresses(m->avisoImagem.simplified()));
}

// A refusal whose page repeats the address asked: the status line keeps the server's words
// with the link's secret masked.
void TstPerimetroFundo::recusa() {
  Janela j(*w);
  MinimapaFeicoes* m = j.m();
  j.ligar(QStringLiteral("Recusa"));
  QTRY_VERIFY_WITH_TIMEOUT(assentado(m), TimeScale::timeout(60000));
  QVERIFY2(m->avisoImagem.contains(QStringLiteral("Forbidden: http://127.0.0.1:")),
           qPrintable(m->avisoImagem));
  QVERIFY2(m->avisoImagem.contains(QStringLiteral("/getmap/echo/")), qPrintable(m->avisoImagem));
  QVERIFY2(!m->avisoImagem.contains(QStringLiteral("segredo")), qPrintable(m->avisoImagem));
  QVERIFY(m->imagemFundo.isNull());
}

void TstPerimetroFundo::semFonte() {
  Janela j(*w);
  MinimapaFeicoes* m = j.m();
  const int pedidos = int(servidor->requests().size());
  // A link that is neither WMS nor a tile template: the source cannot be built.
  j.ligar(QStringLiteral("Sem molde"));
  QVERIFY(j.e.sateliteMinimapa->isChecked());
  QVERIFY(j.e.fonteImagem.isEmpty());
  const QString motivo = m->avisoImagem;
  QVERIFY(!motivo.isEmpty());
  m->timerImagem.stop();
  m->recarregarImagem();
  // Nothing sent; the reason stays on the status line.
  QVERIFY(!m->carregandoImagem);
  QCOMPARE(m->avisoImagem, motivo);
  QTest::qWait(100);
  QCOMPARE(int(servidor->requests().size()), pedidos);
  QCOMPARE(BackgroundJobs::running(), 0);
  // The status line in its red, at the top left.
  const QImage img = m->grab().toImage();
  bool vermelho = false;
  for (int y = 6; y < 24 && !vermelho; ++y)
    for (int x = 8; x < 200 && !vermelho; ++x)
      vermelho = img.pixelColor(x, y) == QColor(0xff, 0x8a, 0x80);
  QVERIFY(vermelho);
  // No link chosen: the box, and the switch goes back off.
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  QTest::mouseClick(j.e.sateliteMinimapa, Qt::LeftButton);
  j.e.imagemMinimapa->setCurrentIndex(-1);
  QTest::mouseClick(j.e.sateliteMinimapa, Qt::LeftButton);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Satélite"));
  QCOMPARE(
      r.calls().at(0).text,
      QStringLiteral("Nenhum link de imagem cadastrado.\n\nCadastre o link da imagem em Imagens "
                     "de satélite › Meu link de imagem; ele aparece aqui e na barra Imagem de "
                     "fundo."));
  QVERIFY(!j.e.sateliteMinimapa->isChecked());
  QVERIFY(!m->sateliteLigado);
}

// The child's side: the window with a stalled link, quit once the server has the request.
static int sairComLeituraParada(int argc, char** argv) {
  QApplication app(argc, argv);
  RasterTestUtil::loopbackOnly();
  RasterReader::onlineRequestSeconds = 3;
  const QString base = qEnvironmentVariable("MRVD_SAIR_BASE");
  const QString log = qEnvironmentVariable("MRVD_SAIR_LOG");
  MrvdFile::settings()->clear();
  gravarLinks({{QStringLiteral("Parada"), wmsLink(base, "stall")}});
  auto w = WindowTest::makeWindow();
  if (!w) return 3;
  Janela j(*w);
  j.ligar(QStringLiteral("Parada"));
  QTimer olhar;
  olhar.setInterval(20);
  QObject::connect(&olhar, &QTimer::timeout, [&] {
    QFile f(log);
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains("/getmap/stall")) {
      olhar.stop();
      QCoreApplication::quit();
    }
  });
  olhar.start();
  return app.exec();
}

void TstPerimetroFundo::sairDuranteLeitura() {
  QProcess filho;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("MRVD_SAIR_BASE"), servidor->base());
  env.insert(QStringLiteral("MRVD_SAIR_LOG"), raiz.filePath("requests.log"));
  env.insert(QStringLiteral("MRVD_SAIR_DURANTE_LEITURA"), QStringLiteral("1"));
  filho.setProcessEnvironment(env);
  filho.start(QCoreApplication::applicationFilePath(), {});
  QVERIFY(filho.waitForFinished(TimeScale::timeout(120000)));
  const QByteArray erros = filho.readAllStandardError();
  QCOMPARE(filho.exitStatus(), QProcess::NormalExit);
  QVERIFY2(filho.exitCode() == 0, erros.constData());
  QVERIFY(QFile(raiz.filePath("requests.log")).open(QIODevice::ReadOnly));
  // The report itself, not the GDAL lines before it: QtTest cuts a long message.
  const qsizetype relato =
      std::max(erros.indexOf("ERROR: AddressSanitizer"), erros.indexOf("ThreadSanitizer"));
  QVERIFY2(relato < 0, erros.mid(relato).constData());
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("MRVD_SAIR_DURANTE_LEITURA"))
    return sairComLeituraParada(argc, argv);
  QApplication app(argc, argv);
  TstPerimetroFundo t;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&t, argc, argv);
}

#include "tst_perimetro_fundo.moc"
