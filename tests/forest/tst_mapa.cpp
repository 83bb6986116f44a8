// The forest map widget: its pixels at known places, the view transform and fitting, the
// click threshold, plot and stand hits, zoom limits and the drop filter; the fast painter
// and its kept frame (pans shifted, wheel previews) against the straightforward painter.
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

#include "canvas/HaloLabels.h"
#include "canvas/ViewFrameCache.h"
#include "forest/MapaDuduridez.h"
#include "tests/common/PictureDiff.h"
#include "tests/common/TimeScale.h"

namespace {

using Area = MapaDuduridez::Area;
using Ponto = MapaDuduridez::Ponto;

// A 400 m square stand centred at (1000, 2000) in a 640 x 480 map.
Area quadrado(const QString& nome, bool ligado = true, double x0 = 800, double y0 = 1800,
              double lado = 400) {
  return {nome, {{x0, y0}, {x0 + lado, y0}, {x0 + lado, y0 + lado}, {x0, y0 + lado}}, ligado, 16};
}

Ponto parcela(const QString& nome, QPointF c, double meio, bool medida) {
  return {nome,
          c,
          {{c.x() - meio, c.y() - meio},
           {c.x() + meio, c.y() - meio},
           {c.x() + meio, c.y() + meio},
           {c.x() - meio, c.y() + meio},
           {c.x() - meio, c.y() - meio}},
          medida};
}

QImage pintar(MapaDuduridez& m) {
  QImage img(m.size(), QImage::Format_ARGB32);
  m.render(&img);
  return img;
}

// What a colour over the map's fill looks like at an alpha.
QColor sobre(const QColor& c, int alfa, const QColor& base = QColor("#1e2a1c")) {
  auto mistura = [alfa](int a, int b) { return (a * alfa + b * (255 - alfa) + 127) / 255; };
  return QColor(mistura(c.red(), base.red()), mistura(c.green(), base.green()),
                mistura(c.blue(), base.blue()));
}

bool perto(const QColor& a, const QColor& b, int tol = 2) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

// Some pixel of the 3 x 3 around a point is near the colour (pens straddle pixel edges).
bool haPerto(const QImage& img, QPoint p, const QColor& cor, int tol) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (perto(img.pixelColor(p + QPoint(dx, dy)), cor, tol)) return true;
  return false;
}

bool mesmo(QPointF a, QPointF b) {
  return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

// 8 x 6 stands of 200 vertices 600 m apart, some with a hole or a second part, one
// switched off, and a plot of 11.28 m in each (every other measured), as a project shows.
void talhoes(MapaDuduridez& m) {
  std::vector<Area> areas;
  std::vector<Ponto> pontos;
  for (int i = 0; i < 48; ++i) {
    const QPointF c(500000 + (i % 8) * 600, 7400000 + (i / 8) * 600);
    Area a;
    a.nome = QStringLiteral("T%1").arg(i + 1);
    for (int k = 0; k < 200; ++k) {
      const double t = 2 * M_PI * k / 200, r = 250 + 20 * std::sin(7 * t + i);
      a.anel.emplace_back(c.x() + r * std::cos(t), c.y() + r * std::sin(t));
    }
    if (i % 5 == 1)
      a.outros.push_back({c + QPointF(-60, -40), c + QPointF(60, -40), c + QPointF(0, 70)});
    if (i % 7 == 3)
      a.outros.push_back({c + QPointF(280, 280), c + QPointF(320, 280), c + QPointF(320, 320),
                          c + QPointF(280, 320)});
    a.ligado = i != 9;
    a.hectares = 19.6 + i;
    areas.push_back(a);
    Ponto p;
    p.nome = QStringLiteral("P%1").arg(i + 1);
    p.centro = c + QPointF(40, 25);
    for (int k = 0; k <= 24; ++k) {
      const double t = 2 * M_PI * k / 24;
      p.contorno.emplace_back(p.centro.x() + 11.28 * std::cos(t),
                              p.centro.y() + 11.28 * std::sin(t));
    }
    p.medida = i % 2 == 0;
    pontos.push_back(p);
  }
  m.setAreas(areas);
  m.setParcelas(pontos);
}

// The widget's frame by the painter asked for, each with its own label pictures.
QImage pintarCom(MapaDuduridez& m, MapaDuduridez::Pintor pintor) {
  HaloLabels::clear();
  m.pintor = pintor;
  QImage img = pintar(m);
  m.pintor = MapaDuduridez::Pintor::Rapido;
  return img;
}

// Within the canvas's measure: at most `parte` of the pixels more than 32 levels off.
bool igualAReferencia(MapaDuduridez& m, const QImage& rapido, double parte, const QString& nome,
                      QString* relato) {
  const QImage ref = pintarCom(m, MapaDuduridez::Pintor::Referencia);
  const PictureDiff::Result r = PictureDiff::compare(rapido, ref, 32);
  const bool ok = parte > 0 ? r.fraction() <= parte : r.differing == 0;
  *relato = PictureDiff::describe(r, nome, !ok);
  return ok;
}

QMimeData* arquivos(const QStringList& caminhos) {
  auto* d = new QMimeData;
  QList<QUrl> urls;
  for (const QString& c : caminhos) urls << QUrl::fromLocalFile(c);
  d->setUrls(urls);
  return d;
}

}  // namespace

class TstMapa : public QObject {
  Q_OBJECT

 private slots:
  void vazio() {
    MapaDuduridez m;
    m.resize(640, 480);
    m.setParcelas({parcela("P1", {0, 0}, 10, false)});
    const QImage img = pintar(m);
    QCOMPARE(img.pixelColor(3, 3), QColor("#1e2a1c"));
    QCOMPARE(img.pixelColor(639, 479), QColor("#1e2a1c"));
    // The hint text is drawn near the middle; no scale bar at the bottom right.
    bool texto = false;
    for (int x = 0; x < 640 && !texto; ++x) texto = img.pixelColor(x, 240) != QColor("#1e2a1c");
    QVERIFY(texto);
    for (int x = 560; x < 630; ++x) QCOMPARE(img.pixelColor(x, 466), QColor("#1e2a1c"));
  }

  void enquadra() {
    MapaDuduridez m;
    m.resize(640, 480);
    m.setAreas({quadrado("A")});
    // Each vertex counts as a square of 1 mm.
    const QPointF c(1000.0005, 2000.0005);
    const double s = 440.0 / 400.001;
    QVERIFY(mesmo(m.centroVista(), c));
    QCOMPARE(m.escalaVista(), s);
    QVERIFY(mesmo(m.paraTela(c), QPointF(320, 240)));
    QVERIFY(mesmo(m.paraMundo(QPointF(320 + 110, 240 - 55)), c + QPointF(110 / s, 55 / s)));
    const QRectF v = m.vista();
    QVERIFY(mesmo(v.topLeft(), c - QPointF(320 / s, 240 / s)));
    QVERIFY(mesmo(QPointF(v.width(), v.height()), QPointF(640 / s, 480 / s)));
    // A later list keeps the user's view.
    QWheelEvent roda(QPointF(320, 240), m.mapToGlobal(QPointF(320, 240)), {}, {0, 120},
                     Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m, &roda);
    const double escala = m.escalaVista();
    QVERIFY(std::abs(escala - s * std::pow(1.0015, 120)) < 1e-9);
    m.setAreas({quadrado("A"), quadrado("B", true, 0, 0, 10)});
    QCOMPARE(m.escalaVista(), escala);
    // A tiny stand is fitted to a 10 m extent at least.
    MapaDuduridez n;
    n.resize(640, 480);
    n.setAreas({quadrado("C", true, 0, 0, 1)});
    QCOMPARE(n.escalaVista(), 44.0);  // 440 px over 10 m
  }

  // The fitted view keeps every stand and every label inside the widget with a margin of
  // 20 px (the stands' pens reach 2 px into it): nothing but the background in the outer
  // 18 px (the scale bar aside), each stand wide enough on screen to carry its label.
  void enquadraRotulos_data() {
    QTest::addColumn<QString>("sufixo");  // lengthens the names, so labels outgrow stands
    QTest::addColumn<double>("largura");  // of each of the five stands, m
    QTest::addColumn<QSize>("tamanho");
    QTest::addColumn<double>("escala");  // expected when the rings alone decide; 0: smaller
    QTest::newRow("long names on narrow stands")
        << " — Eucalipto clonal" << 60.0 << QSize(640, 480) << 0.0;
    QTest::newRow("short names") << "" << 80.0 << QSize(640, 480) << 0.0;
    QTest::newRow("labels already inside: the rings' fit")
        << " — Eucalipto clonal" << 60.0 << QSize(900, 400) << 360 / 400.001;
  }
  void enquadraRotulos() {
    QFETCH(QString, sufixo);
    QFETCH(double, largura);
    QFETCH(QSize, tamanho);
    QFETCH(double, escala);
    MapaDuduridez m;
    m.resize(tamanho);
    std::vector<Area> areas;
    for (int i = 0; i < 5; ++i) {
      const double x = 1000 + i * 100;
      areas.push_back({QStringLiteral("Talhão %1").arg(i + 1, 2, 10, QLatin1Char('0')) + sufixo,
                       {{x, 2000}, {x + largura, 2000}, {x + largura, 2400}, {x, 2400}},
                       true,
                       2.4});
    }
    m.setAreas(areas);
    m.pintor = MapaDuduridez::Pintor::Referencia;
    const QImage img = pintar(m);
    const QColor fundo("#1e2a1c");
    const int W = tamanho.width(), H = tamanho.height();
    int manchados = 0;
    QString primeiro;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool borda = x < 18 || y < 18 || x >= W - 18 || y >= H - 18;
        const bool barra = x >= W - 160 && y >= H - 40;  // the scale bar's corner
        if (!borda || barra || img.pixelColor(x, y) == fundo) continue;
        if (manchados++ == 0) primeiro = QStringLiteral("%1,%2").arg(x).arg(y);
      }
    QVERIFY2(
        manchados == 0,
        qPrintable(
            QStringLiteral("%1 pixels in the margin, first at %2").arg(manchados).arg(primeiro)));
    for (const Area& a : areas) {
      const double w = m.paraTela(a.anel[1]).x() - m.paraTela(a.anel[0]).x();
      QVERIFY2(w >= 40, qPrintable(QStringLiteral("%1: %2 px").arg(a.nome).arg(w)));
    }
    if (escala > 0) QCOMPARE(m.escalaVista(), escala);
  }

  void pixels_data() {
    QTest::addColumn<bool>("comFundo");
    QTest::addColumn<int>("alfa");
    QTest::newRow("no background") << false << 90;
    QTest::newRow("background set") << true << 35;
  }
  void pixels() {
    QFETCH(bool, comFundo);
    QFETCH(int, alfa);
    MapaDuduridez m;
    m.resize(640, 480);
    m.setAreas({quadrado("A"), quadrado("D", false, 1300, 1800, 100)});
    if (comFundo) m.setFundo("nada-ainda.tif", 31983, 0.85);
    const QImage img = pintar(m);
    QVERIFY2(perto(img.pixelColor(200, 300), sobre(QColor(46, 125, 50), alfa)),
             qPrintable(img.pixelColor(200, 300).name()));
    // Yellow edge of a stand in use, 2 px; the stand switched off is not filled.
    const QPointF sw = m.paraTela({800, 1800});
    QVERIFY(perto(img.pixelColor(int(sw.x()), 300), QColor("#f5d142"), 40));
    const QPointF d = m.paraTela({1350, 1850});
    QCOMPARE(img.pixelColor(int(d.x()), int(d.y())), QColor("#1e2a1c"));
  }

  void selecao() {
    MapaDuduridez m;
    m.resize(640, 480);
    m.setAreas({quadrado("A")});
    m.setParcelas({parcela("P1", {1000, 2000}, 20, true), parcela("P2", {900, 1900}, 20, false)});
    m.setSelecionada("A");
    QImage img = pintar(m);
    const QPointF sw = m.paraTela({800, 1800});
    QVERIFY(perto(img.pixelColor(int(sw.x()), 300), QColor("#4fc3f7"), 40));
    // Plot fills: measured green, unmeasured orange; white pen when not selected.
    const QPointF p1 = m.paraTela({1010, 1990});
    QVERIFY2(perto(img.pixelColor(p1.toPoint()),
                   sobre(QColor(124, 197, 118), 170, sobre(QColor(46, 125, 50), 90)), 3),
             qPrintable(img.pixelColor(p1.toPoint()).name()));
    const QPointF p2 = m.paraTela({910, 1890});
    QVERIFY(perto(img.pixelColor(p2.toPoint()),
                  sobre(QColor(255, 112, 67), 90, sobre(QColor(46, 125, 50), 90)), 3));
    const QPointF borda = m.paraTela({1000, 2000 - 20});
    QVERIFY(haPerto(img, borda.toPoint(), Qt::white, 50));
    QVERIFY(!haPerto(img, borda.toPoint(), QColor("#4fc3f7"), 50));
    m.setSelecionada("P1");
    img = pintar(m);
    QVERIFY(haPerto(img, borda.toPoint(), QColor("#4fc3f7"), 50));
    QVERIFY(!haPerto(img, borda.toPoint(), Qt::white, 50));
  }

  void quadradoDe8() {
    MapaDuduridez m;
    m.resize(640, 480);
    m.setAreas({quadrado("A", true, 0, 0, 4000)});  // 0.11 px per metre
    m.setParcelas({parcela("P1", {1000, 1000}, 10, false)});
    const QImage img = pintar(m);
    const QPoint c = m.paraTela({1000, 1000}).toPoint();
    const QColor dentro = sobre(QColor(255, 112, 67), 90, sobre(QColor(46, 125, 50), 90));
    QVERIFY(perto(img.pixelColor(c), dentro, 3));
    // White pen on the square's edges, fill inside; outside the square the stand fill.
    QVERIFY(perto(img.pixelColor(c + QPoint(4, 0)), Qt::white, 60));
    QVERIFY(perto(img.pixelColor(c + QPoint(-4, 0)), Qt::white, 60));
    QVERIFY(perto(img.pixelColor(c + QPoint(7, 0)), sobre(QColor(46, 125, 50), 90), 3));
    QVERIFY(perto(img.pixelColor(c + QPoint(0, 7)), sobre(QColor(46, 125, 50), 90), 3));
  }

  // A plot label that would overlap one already drawn is left out, in both painters; apart,
  // both are drawn. Compared with the same plots whose second is named " " (nothing to draw).
  void rotulosQueNaoCabem_data() {
    QTest::addColumn<double>("distancia");  // between the two plots' centres, m
    QTest::addColumn<bool>("ambos");
    QTest::newRow("12 px apart: one label") << 110.0 << false;
    QTest::newRow("far apart: both labels") << 1500.0 << true;
  }
  void rotulosQueNaoCabem() {
    QFETCH(double, distancia);
    QFETCH(bool, ambos);
    for (auto pintor : {MapaDuduridez::Pintor::Referencia, MapaDuduridez::Pintor::Rapido}) {
      const auto imagem = [&](const QString& segundo) {
        MapaDuduridez m;
        m.resize(640, 480);
        m.setAreas({quadrado("A", true, 0, 0, 4000)});  // 0.11 px per metre
        m.setParcelas({parcela("P1", {1000, 1000}, 10, false),
                       parcela(segundo, {1000 + distancia, 1000}, 10, false)});
        return pintarCom(m, pintor);
      };
      const QImage com = imagem(QStringLiteral("P2")), sem = imagem(QStringLiteral(" "));
      QCOMPARE(com != sem, ambos);
    }
  }

  void barraDeEscala() {
    MapaDuduridez m;
    m.resize(640, 480);
    m.setAreas({quadrado("A")});
    for (int i = 0; i < 40; ++i) {
      QWheelEvent roda(QPointF(320, 240), QPointF(320, 240), {}, {0, 1200}, Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
      QApplication::sendEvent(&m, &roda);
    }
    QCOMPARE(m.escalaVista(), 200.0);
    // 0,5 m at 200 px/m: a white bar of 100 px ending 16 px from the right edge.
    const QImage img = pintar(m);
    const int y0 = 480 - 14;
    QVERIFY(perto(img.pixelColor(640 - 16 - 50, y0), Qt::white, 10));
    QVERIFY(perto(img.pixelColor(640 - 16 - 100, y0 - 3), Qt::white, 60));
    QVERIFY(!perto(img.pixelColor(640 - 16 - 130, y0), Qt::white, 60));
    for (int i = 0; i < 80; ++i) {
      QWheelEvent roda(QPointF(320, 240), QPointF(320, 240), {}, {0, -1200}, Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
      QApplication::sendEvent(&m, &roda);
    }
    QCOMPARE(m.escalaVista(), 0.0001);
  }

  void cliques_data() {
    QTest::addColumn<QPoint>("desvio");
    QTest::addColumn<QString>("nome");
    QTest::newRow("3 px is a click") << QPoint(2, 1) << "P1";
    QTest::newRow("4 px is a pan") << QPoint(2, 2) << "-";
    QTest::newRow("no move") << QPoint(0, 0) << "P1";
  }
  void cliques() {
    QFETCH(QPoint, desvio);
    QFETCH(QString, nome);
    MapaDuduridez m;
    m.resize(640, 480);
    m.setAreas({quadrado("A")});
    m.setParcelas({parcela("P1", {1000, 2000}, 2, false)});
    QSignalSpy spy(&m, &MapaDuduridez::clicado);
    // 7 px from the centre, outside the 2 m outline (2.2 px): hit by distance.
    const QPoint p = m.paraTela({1000, 2000}).toPoint() + QPoint(7, 0) - desvio;
    QTest::mousePress(&m, Qt::LeftButton, {}, p);
    QTest::mouseMove(&m, p + desvio);
    QTest::mouseRelease(&m, Qt::LeftButton, {}, p + desvio);
    if (nome == "-") {
      QCOMPARE(spy.count(), 0);
    } else {
      QCOMPARE(spy.count(), 1);
      QCOMPARE(spy.at(0).at(0).toString(), nome);
    }
  }

  void acertos() {
    MapaDuduridez m;
    m.resize(640, 480);
    m.setAreas({quadrado("A")});
    m.setParcelas({parcela("P1", {1000, 2000}, 20, false)});
    QSignalSpy spy(&m, &MapaDuduridez::clicado);
    QTest::mouseClick(&m, Qt::LeftButton, {},
                      m.paraTela({1015, 2015}).toPoint());  // inside the plot
    QTest::mouseClick(&m, Qt::LeftButton, {}, m.paraTela({850, 1850}).toPoint());  // the stand
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(5, 5));                       // empty ground
    QTest::mouseClick(&m, Qt::MiddleButton, {}, m.paraTela({850, 1850}).toPoint());
    QCOMPARE(spy.count(), 3);
    QCOMPARE(QStringList({spy.at(0).at(0).toString(), spy.at(1).at(0).toString(),
                          spy.at(2).at(0).toString()}),
             QStringList({"P1", "A", ""}));
    QCOMPARE(m.nomeSelecionado(), QString());
  }

  void arrastar() {
    MapaDuduridez m;
    m.resize(640, 480);
    m.setAreas({quadrado("A")});
    QTest::mousePress(&m, Qt::MiddleButton, {}, QPoint(100, 100));
    QTest::mouseMove(&m, QPoint(111, 89));
    QTest::mouseRelease(&m, Qt::MiddleButton, {}, QPoint(111, 89));
    const double s = m.escalaVista();
    QVERIFY(mesmo(m.centroVista(), QPointF(1000.0005 - 11 / s, 2000.0005 - 11 / s)));
    QVERIFY(m.temporizadorFundo()->isActive());
    QCOMPARE(m.temporizadorFundo()->interval(), 180);
  }

  void soltar_data() {
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QStringList>("emitido");
    QTest::newRow("KML and PDF") << QStringList({"/tmp/a.kml", "/tmp/b.pdf"}) << true
                                 << QStringList({"/tmp/a.kml"});
    QTest::newRow("upper-case suffixes") << QStringList({"/tmp/A.SHP", "/tmp/c.KmZ"}) << true
                                         << QStringList({"/tmp/A.SHP", "/tmp/c.KmZ"});
    QTest::newRow("only PDFs") << QStringList({"/tmp/b.pdf", "/tmp/c.pdf"}) << false
                               << QStringList();
  }
  void soltar() {
    QFETCH(QStringList, arquivos);
    QFETCH(bool, aceito);
    QFETCH(QStringList, emitido);
    MapaDuduridez m;
    QSignalSpy spy(&m, &MapaDuduridez::arquivosSoltos);
    std::unique_ptr<QMimeData> dados(::arquivos(arquivos));
    QDragEnterEvent entra(QPoint(5, 5), Qt::CopyAction, dados.get(), Qt::LeftButton, {});
    entra.setAccepted(false);
    QApplication::sendEvent(&m, &entra);
    QCOMPARE(entra.isAccepted(), aceito);
    QDropEvent solta(QPointF(5, 5), Qt::CopyAction, dados.get(), Qt::LeftButton, {});
    QApplication::sendEvent(&m, &solta);
    QCOMPARE(spy.count(), aceito ? 1 : 0);
    if (aceito) QCOMPARE(spy.at(0).at(0).toStringList(), emitido);
  }

  // Whole views at the extents (stands of ~30 px), closer (~180 px) and close (a stand over
  // the whole map), with a selected stand or plot and a background image.
  void comoReferencia_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("selecionado");
    QTest::addColumn<bool>("comFundo");
    QTest::addColumn<double>("parte");
    QTest::newRow("x0.4, stand selected") << 0.4 << "T12" << false << 0.005;
    QTest::newRow("x0.4, image") << 0.4 << "P20" << true << 0.005;
    QTest::newRow("extents") << 1.0 << "" << false << 0.005;
    QTest::newRow("extents, stand selected, image") << 1.0 << "T12" << true << 0.005;
    QTest::newRow("x6, plot selected") << 6.0 << "P20" << false << 0.005;
    QTest::newRow("x6, switched-off stand, image") << 6.0 << "T10" << true << 0.005;
    QTest::newRow("x40, stand selected") << 40.0 << "T20" << false << 0.0;
    QTest::newRow("x40, image") << 40.0 << "" << true << 0.0;
  }
  void comoReferencia() {
    QFETCH(double, zoom);
    QFETCH(QString, selecionado);
    QFETCH(bool, comFundo);
    QFETCH(double, parte);
    MapaDuduridez m;
    m.resize(900, 640);
    talhoes(m);
    m.setSelecionada(selecionado);
    if (comFundo) {
      m.setFundo("imagem.tif", 31983, 0.7);
      QImage img(64, 48, QImage::Format_ARGB32);
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 4));
      m.receberFundo(m.geracaoAtual(), img, QRectF(499500, 7399500, 5000, 3700));
    }
    // Zoom on the plot of stand T20 as the wheel does, the mouse over it.
    const QPointF alvo = m.paraTela(QPointF(500000 + 3 * 600 + 40, 7400000 + 2 * 600 + 25));
    const int passos = int(std::lround(std::log(zoom) / std::log(1.0015) / 120));
    for (int i = 0; i < std::abs(passos); ++i) {
      QWheelEvent roda(alvo, m.mapToGlobal(alvo), {}, {0, passos > 0 ? 120 : -120}, Qt::NoButton,
                       {}, Qt::NoScrollPhase, false);
      QApplication::sendEvent(&m, &roda);
    }
    m.setOpacidade(comFundo ? 0.7 : 0.85);  // a change: the whole frame, not the wheel preview
    const QImage rapido = pintarCom(m, MapaDuduridez::Pintor::Rapido);
    QCOMPARE(m.quadros().lastKind(), ViewFrameCache::Kind::Full);
    QString relato;
    QVERIFY2(igualAReferencia(m, rapido, parte, QTest::currentDataTag(), &relato),
             qPrintable(relato));
  }

  // A pan drag shifts the kept frame and paints the strips it uncovers; a wheel turn shows
  // it scaled until the settled frame, painted whole. Each frame against the reference of
  // its view.
  void movimento() {
    MapaDuduridez m;
    m.resize(900, 640);
    talhoes(m);
    m.quadros().setShiftAlways(true);
    m.quadros().setSettleMs(TimeScale::timeout(30));
    (void)pintar(m);
    QPoint pos(450, 320);
    QTest::mousePress(&m, Qt::LeftButton, {}, pos);
    for (const QPoint d : {QPoint(7, 0), QPoint(0, -5), QPoint(-13, 9), QPoint(31, 17)}) {
      pos += d;
      QTest::mouseMove(&m, pos);
      const QImage rapido = pintar(m);
      QCOMPARE(m.quadros().lastKind(), ViewFrameCache::Kind::Shift);
      QString relato;
      QVERIFY2(igualAReferencia(m, rapido, 0.005, "pan", &relato), qPrintable(relato));
    }
    QTest::mouseRelease(&m, Qt::LeftButton, {}, pos);
    const auto inteiros = m.quadros().fullFrames();
    QWheelEvent roda(QPointF(300, 200), m.mapToGlobal(QPointF(300, 200)), {}, {0, 240},
                     Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m, &roda);
    (void)pintar(m);
    QCOMPARE(m.quadros().lastKind(), ViewFrameCache::Kind::ZoomPreview);
    QCOMPARE(m.quadros().fullFrames(), inteiros);
    QTRY_VERIFY_WITH_TIMEOUT((pintar(m), m.quadros().lastKind() == ViewFrameCache::Kind::Full),
                             TimeScale::timeout(5000));
    QString relato;
    QVERIFY2(igualAReferencia(m, pintar(m), 0.005, "wheel", &relato), qPrintable(relato));
  }

  void fundo() {
    MapaDuduridez m;
    m.resize(640, 480);
    m.setFundo("a.tif", 31983, 0.5);
    const int g = m.geracaoAtual();
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::red);
    m.receberFundo(g, img, QRectF(0, 0, 10, 10));
    QVERIFY(!m.imagemFundo().isNull());
    m.setFundo("a.tif", 31983, 0.3);  // opacity only: the image stays
    QCOMPARE(m.geracaoAtual(), g);
    QVERIFY(!m.imagemFundo().isNull());
    QCOMPARE(m.opacidadeFundo(), 0.3);
    m.setFundo("b.tif", 31983, 0.3);
    QVERIFY(m.imagemFundo().isNull());
    m.receberFundo(g, img, QRectF(0, 0, 10, 10));  // an older request
    QVERIFY(m.imagemFundo().isNull());
  }
};

QTEST_MAIN(TstMapa)
#include "tst_mapa.moc"
