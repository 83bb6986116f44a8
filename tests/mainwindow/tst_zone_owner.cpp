// The drawing's zone and its one owner: every "confirmar fuso" box answers a filled drawing
// with its own zone (nothing relabelled, undo keeps each step's zone), FUSO converts or
// declares a filled drawing's zone as one undo step after saying what happens to the content,
// and the coordinate converter offers the last zone used only marked and confirmed.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "canvas/Cotas.h"
#include "canvas/DrawingFile.h"
#include "gis/CotasCurvas.h"
#include "gis/DxfExport.h"
#include "imagery/ImageLinks.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "mainwindow/modules/ModuleHost.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"
#include "mainwindow/stamps/InsercaoCarimbo.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/imagery/MapStandIn.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// P1 of a survey in 23S: cs2cs EPSG:31983 → EPSG:4674 gives -16.996616514, -45.185071336
// (45°11'06,257" W); the same numbers read in 22S lie at -51.185071336.
const QPointF kP1(480300.026, 8120809.962);
const QPointF kP2(480400.026, 8120809.962);
const QPointF kP3(480400.026, 8120909.962);

// Two vertices near 47,5° W, inside zone 22's widened strip: what FUSO can carry from 23S.
const QPointF kW1(233821.4074, 8118746.3548);  // cs2cs of 17° S, 47,5° W in EPSG:31983
const QPointF kW2(244338.5862, 8129950.1731);  // 16,9° S, 47,4° W
const QPointF kWMid(239078.5678, 8124349.1276);

void setLastZone(int zone) {
  QSettings s = WindowTest::settings();
  s.setValue(QStringLiteral("Fuso/ultimo"), zone);
  s.sync();
}

// What the owner guards: the zone and every position, with the number of undo steps.
struct State {
  int zone = 0;
  QList<QPointF> at;
  bool operator==(const State& o) const { return zone == o.zone && at == o.at; }
};
State stateOf(const CadCanvas* c) {
  State s;
  s.zone = c->fusoUtm;
  for (std::size_t i = 0; i < c->polylines.size(); ++i) s.at << c->polylines.at(i);
  for (const CadCanvas::SurveyPoint& p : std::as_const(c->surveyPoints)) s.at << QPointF(p.x, p.y);
  for (const CadCanvas::TextLabel& t : std::as_const(c->textLabels)) s.at << QPointF(t.x, t.y);
  for (const CadCanvas::HatchEntity& h : std::as_const(c->hatches)) s.at << h.boundary;
  for (const CadCanvas::TableEntity& t : std::as_const(c->tables))
    s.at << QPointF(t.originX, t.originY);
  for (const CadCanvas::ImageEntity& im : std::as_const(c->images))
    s.at << QPointF(im.centerX, im.centerY) << QPointF(im.widthMetres, im.heightMetres);
  for (const CadCanvas::RasterLayer& r : std::as_const(c->rasters))
    s.at << r.bounds.topLeft() << r.bounds.bottomRight();
  return s;
}
char* toString(const State& s) {
  QString t = QStringLiteral("zone %1:").arg(s.zone);
  for (const QPointF& p : s.at)
    t += QStringLiteral(" (%1, %2)").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4);
  return qstrdup(t.toUtf8().constData());
}

CadCanvas::SurveyPoint point(const QString& name, const QPointF& at) {
  CadCanvas::SurveyPoint p;
  p.name = name;
  p.x = at.x();
  p.y = at.y();
  return p;
}

// The surveyed 23S ring P1-P2-P3 with its points: a drawing filled in 23S.
void fillRing(MainWindow& w) {
  QVERIFY(w.setDrawingUtmZone(23));
  CadCanvas* c = w.canvas();
  c->addSurveyPoints(std::vector<CadCanvas::SurveyPoint>{point(QStringLiteral("P1"), kP1),
                                                         point(QStringLiteral("P2"), kP2),
                                                         point(QStringLiteral("P3"), kP3)});
  c->addPolylines({{kP1, kP2, kP3, kP1}}, QStringLiteral("0"), false);
}

// One of each kind of content near 47,5° W in 23S.
void fillEveryKind(MainWindow& w) {
  QVERIFY(w.setDrawingUtmZone(23));
  CadCanvas* c = w.canvas();
  CadCanvas::Edit step(*c);
  c->polylines.push_back({kW1, kW2});
  c->polylineColors.push_back(QColor(Qt::white));
  c->polylineLayers.push_back(QStringLiteral("0"));
  c->polylineStyles.push_back({});
  c->surveyPoints.push_back(point(QStringLiteral("M1"), kWMid));
  CadCanvas::TextLabel t;
  t.x = kW2.x();
  t.y = kW1.y();
  t.text = QStringLiteral("Sede");
  c->textLabels.push_back(t);
  CadCanvas::HatchEntity h;
  h.boundary = {kW1, kW2, QPointF(kW1.x(), kW2.y())};
  c->hatches.push_back(h);
  CadCanvas::TableEntity table;
  table.originX = kWMid.x();
  table.originY = kWMid.y();
  c->tables.push_back(table);
  CadCanvas::ImageEntity im;
  im.pixmap = QPixmap(10, 10);
  im.centerX = kWMid.x();
  im.centerY = kWMid.y();
  im.widthMetres = 1000;
  im.heightMetres = 1000;
  c->images.push_back(im);
  CadCanvas::RasterLayer r;
  r.bounds = QRectF(kW1, kW2);
  r.epsg = 31983;
  r.layer = QStringLiteral("GEOTIFF_1");
  c->rasters.push_back(r);
}

// Positions of EPSG `from` in EPSG `to`, by cs2cs.
QList<QPointF> cs2cs(const QList<QPointF>& in, int from, int to) {
  QByteArray text;
  for (const QPointF& p : in)
    text += QByteArray::number(p.x(), 'f', 6) + ' ' + QByteArray::number(p.y(), 'f', 6) + '\n';
  const RunTool::Result r =
      RunTool::run(QStringLiteral("cs2cs"),
                   {QStringLiteral("-f"), QStringLiteral("%.6f"),
                    QStringLiteral("EPSG:%1").arg(from), QStringLiteral("EPSG:%1").arg(to)},
                   text);
  QList<QPointF> out;
  for (const QByteArray& line : r.out.split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() >= 2) out << QPointF(f[0].toDouble(), f[1].toDouble());
  }
  return out;
}

QRectF boxOf(const QList<QPointF>& p) {
  double x0 = p[0].x(), x1 = x0, y0 = p[0].y(), y1 = y0;
  for (const QPointF& q : p) {
    x0 = std::min(x0, q.x()), x1 = std::max(x1, q.x());
    y0 = std::min(y0, q.y()), y1 = std::max(y1, q.y());
  }
  return QRectF(x0, y0, x1 - x0, y1 - y0);
}

// What a zone box showed.
struct Seen {
  bool shown = false;
  int zone = 0;
  bool fixed = false;
  QString mark;
  QString title;
};

// Answers the next zone box as a user trying to pick the zone below and pressing Enter.
void answerTryingAnotherZone(Seen* seen) {
  WindowTest::onNextModal([seen](QWidget* dlg) {
    QComboBox* combo = dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker"));
    if (!combo) return;
    seen->shown = true;
    seen->title = dlg->windowTitle();
    seen->zone = combo->currentData().toInt();
    seen->fixed = !combo->isEnabled();
    auto* m = dlg->findChild<QLabel*>(QStringLiteral("utmZoneMark"));
    seen->mark = m && m->isVisibleTo(dlg) ? m->text() : QString();
    QTest::keyClick(combo, Qt::Key_Up);
    QTest::keyClick(dlg, Qt::Key_Return);
  });
}

// A 23S survey near 47,5° W holding one of each thing a conversion must carry or name: the
// square A-B-C-D, a picture of the ground, a text turned 30°, an A2 stamp at 1:2.000 with its
// sheet, a north arrow, three contours with their elevations, a GeoTIFF, a text of local
// coordinates at (10, 10), and what states figures of 23S (a vertex table, side and area
// labels, a mesh line with its label).
const QPointF kA(233800, 8118900);
const QPointF kCentre(233900, 8119000);
const QPointF kArrowTip(234310, 8119040);

void fillSurvey(MainWindow& w, const QString& tif) {
  QVERIFY(w.setDrawingUtmZone(23));
  CadCanvas* c = w.canvas();
  {
    CadCanvas::Edit step(*c);
    auto line = [c](const CadCanvas::Vertices& v, const QString& layer) {
      c->polylines.push_back(v);
      c->polylineColors.push_back(QColor(Qt::white));
      c->polylineLayers.push_back(layer);
      c->polylineStyles.push_back({});
    };
    line({kA, kA + QPointF(200, 0), kA + QPointF(200, 200), kA + QPointF(0, 200), kA},
         QStringLiteral("0"));
    for (int k = 0; k < 3; ++k) {
      const double y = 8118700 + 50 * k;
      line({QPointF(233700, y), QPointF(233900, y + 5), QPointF(234100, y)},
           QStringLiteral("CURVAS"));
      LineRecords::setElevation(*c, c->polylines.size() - 1, 810 + 5 * k);
    }
    line({QPointF(233800, 8118700), QPointF(233800, 8119300)}, QStringLiteral("MALHA_LINHAS"));
    auto text = [c](const QPointF& at, const QString& words, double rotation) {
      CadCanvas::TextLabel t;
      t.x = at.x();
      t.y = at.y();
      t.text = words;
      t.rotation = rotation;
      c->textLabels.push_back(t);
    };
    text(kCentre, QStringLiteral("Sede"), 30);
    text(QPointF(10, 10), QStringLiteral("Legenda"), 0);
    text(kA + QPointF(100, -5), QStringLiteral("200,00 m"), 0);
    text(kA + QPointF(100, 100), QStringLiteral("40.000,00 m²"), 0);
    text(QPointF(233800, 8119300), QStringLiteral("233800,00 E"), 90);
    // COTAR on the square: side above, azimuth below, the area in the middle.
    Cotas::Options sides;
    sides.above = Cotas::Distancia;
    sides.below = Cotas::Azimute;
    sides.area = true;
    sides.textHeight = 2;
    sides.layer = QStringLiteral("Cotas");
    for (const CadCanvas::TextLabel& t : Cotas::build(
             {kA, kA + QPointF(200, 0), kA + QPointF(200, 200), kA + QPointF(0, 200)}, sides))
      c->textLabels.push_back(t);
    CadCanvas::HatchEntity arrow;
    arrow.layer = QStringLiteral("Simbolos");
    arrow.boundary = {QPointF(234300, 8119000), QPointF(234320, 8119000), kArrowTip,
                      QPointF(234300, 8119000)};
    c->hatches.push_back(arrow);
    CadCanvas::TableEntity table = CadCanvas::buildTableEntity(
        QStringLiteral("ÁREA TOTAL"), {}, {QStringLiteral("Vértice"), QStringLiteral("E")},
        {{QStringLiteral("A"), QStringLiteral("233.800,000")}}, {}, 2.0);
    table.originX = 234500;
    table.originY = 8119200;
    c->tables.push_back(table);
    // The square's vertex table as Gerar Tabela plots it in 23S.
    const QStringList h = PlainVertexTableDialog::headers();
    CadCanvas::TableEntity square = CadCanvas::buildTableEntity(
        QStringLiteral("ÁREA TOTAL"), {}, {h[0], h[1], h[2], h[3], h[4], h[5]},
        {{"A", "B", "90°00'00\"", "200,00", "233800,000", "8118900,000"},
         {"B", "C", "00°00'00\"", "200,00", "234000,000", "8118900,000"},
         {"C", "D", "270°00'00\"", "200,00", "234000,000", "8119100,000"},
         {"D", "A", "180°00'00\"", "200,00", "233800,000", "8119100,000"}},
        {{QStringLiteral("Área Total (plano UTM)"), {"4,0000 ha", "40.000,00 m²", "1,6529 alq"}},
         {QStringLiteral("Perímetro (plano UTM)"), {"800,00 m"}}},
        2.0);
    square.originX = 234500;
    square.originY = 8118700;
    c->tables.push_back(square);
    CadCanvas::ImageEntity im;
    QPixmap px(10, 10);
    px.fill(Qt::darkGreen);
    im.pixmap = px;
    im.centerX = kCentre.x();
    im.centerY = kCentre.y();
    im.widthMetres = 400;
    im.heightMetres = 400;
    c->images.push_back(im);
    // The identification block, its area and perimeter computed from the square.
    CadCanvas::PropertyInfoBlock block;
    block.x = 234500;
    block.y = 8118500;
    block.areaTotal = QStringLiteral("4,0000ha | 40.000,00m²");
    block.perimetro = QStringLiteral("800,00 m");
    block.areaSistema = block.perimetroSistema = QStringLiteral("plano UTM");
    c->infoBlocks.push_back(block);
    c->extraData.insert(QStringLiteral("moduloVizinhos"),
                        QJsonObject{{QStringLiteral("marco"), QJsonArray{233800, 8118900}}});
  }
  QVERIFY(insertCarimboA2PF(201, c, kCentre, 2000));
  QFile::remove(tif);
  const RunTool::Result made =
      RunTool::run("gdal_create", {"-of", "GTiff", "-outsize", "40", "30", "-bands", "1", "-ot",
                                   "Byte", "-burn", "200", "-a_srs", "EPSG:31983", "-a_ullr",
                                   "233600", "8119050", "234200", "8118600", tif});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  QString error;
  QVERIFY2(c->addRaster(tif, 31983, &error, nullptr), qPrintable(error));
}

// The whole drawing as its file writes it.
QByteArray fileOf(CadCanvas* c) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  MrvdDrawingFile::write(*c, &out, QDir::temp());
  return out.data();
}

// The last step undone gives back the drawing as `before` (its zone with it), redone the
// drawing as it is now.
bool undoneAndRedone(CadCanvas* c, const QByteArray& before) {
  const QByteArray now = fileOf(c);
  c->undo();
  const bool back = fileOf(c) == before;
  c->redo();
  return back && fileOf(c) == now;
}

// FUSO with `zone` picked and the box answered `answer`; the box's text.
QString fuso(MainWindow& w, int zone, const QString& answer) {
  WindowTest::onNextModal([zone](QWidget* dlg) {
    QComboBox* combo = dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker"));
    combo->setCurrentIndex(combo->findData(zone));
    QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  MrvdTestResponder r;
  r.buttonText(answer);
  w.chooseUtmZone();
  return r.calls().isEmpty() ? QString() : r.calls().at(0).text;
}

// The outer frame of the sheet: its longest line on layer FOLHA.
CadCanvas::Vertices sheetFrame(const CadCanvas* c) {
  CadCanvas::Vertices best;
  double longest = 0;
  for (std::size_t i = 0; i < c->polylines.size(); ++i) {
    if (c->polylineLayers.at(i) != QLatin1String("FOLHA")) continue;
    double length = 0;
    const CadCanvas::Vertices& v = c->polylines.at(i);
    for (qsizetype k = 1; k < v.size(); ++k) length += QLineF(v[k - 1], v[k]).length();
    if (length > longest) longest = length, best = v;
  }
  return best;
}

// The elevations of the contour lines in the DXF export, in file order.
QList<double> contourElevations(const CadCanvas* c) {
  const QList<QByteArray> lines = DxfExport::build(*c, false).split('\n');
  QList<double> out;
  bool inLine = false, contour = false;
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    const QByteArray code = lines[i].trimmed(), value = lines[i + 1].trimmed();
    if (code == "0") {
      inLine = value == "LWPOLYLINE";
      contour = false;
    } else if (inLine && code == "8") {
      contour = value == "CURVAS";
    } else if (inLine && contour && code == "38") {
      out << value.toDouble();
    }
  }
  return out;
}

bool near(const QPointF& a, const QPointF& b, double within) {
  return QLineF(a, b).length() < within;
}

// cs2cs EPSG:31983 → 31982 of the 400 m picture's ground corners BL, BR, TR, TL.
const QPointF kImageIn22[] = {{872625.036217, 8117170.773740},
                              {873025.185493, 8117158.507511},
                              {873037.450520, 8117558.658113},
                              {872637.301120, 8117570.921815}};

// Whether the picture's corners (from its centre, size and turn) lie within 1 cm of
// kImageIn22; else `why` names the first that does not.
bool onCarriedCorners(const CadCanvas::ImageEntity& im, QString* why) {
  const double a = im.rotation * M_PI / 180, co = std::cos(a), si = std::sin(a);
  const double hw = im.widthMetres / 2, hh = im.heightMetres / 2;
  const QPointF signs[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int k = 0; k < 4; ++k) {
    const double x = signs[k].x() * hw, y = signs[k].y() * hh;
    const QPointF got(im.centerX + x * co - y * si, im.centerY + x * si + y * co);
    if (!near(got, kImageIn22[k], 0.01)) {
      *why =
          QStringLiteral("corner %1: %2 %3").arg(k).arg(got.x(), 0, 'f', 3).arg(got.y(), 0, 'f', 3);
      return false;
    }
  }
  return true;
}

}  // namespace

class TstZoneOwner : public QObject {
  Q_OBJECT
  MapStandIn server;

 private slots:
  void initTestCase();
  void init() { setLastZone(22); }
  void boxesAnswerWithTheFilledDrawingsZone_data();
  void boxesAnswerWithTheFilledDrawingsZone();
  void moduleProposalIsMarked();
  void fusoOnAFilledDrawing_data();
  void fusoOnAFilledDrawing();
  void converterOffersTheLastZoneMarked();
  void carriesWhatTheDrawingStates_data();
  void carriesWhatTheDrawingStates();
  void blockFollowsAnIrregularRing();
  void pasteCarriesAPictureByItsCorners();
};

void TstZoneOwner::initTestCase() {
  QVERIFY(server.listen(QHostAddress::LocalHost));
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
  MrvdFile::settings()->setValue(QStringLiteral("Imagens/arcgisBase"), base);
  MrvdFile::settings()->setValue(QStringLiteral("Imagens/datageoBase"), base);
}

// A drawing filled in 23S, 22S used last, each box answered as a user trying 22S with Enter:
// the box shows 23S and does not let it change, the zone and content stay, the history says
// 23S, and Ctrl+Z takes back the last step with the zone that step was taken in (23S).
void TstZoneOwner::boxesAnswerWithTheFilledDrawingsZone_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("line");  // the history line, "" for none
  QTest::newRow("Importar Bases")
      << "bases"
      << "Importar Bases"
      << "Importar Base SIGEF — clique no perímetro (aberto ou fechado) a partir de onde buscar "
         "as parcelas vizinhas (SIRGAS 2000 / UTM 23S)";
  QTest::newRow("Gerar Croqui") << "croqui"
                                << "Gerar Croqui — confirmar fuso"
                                << "Gerar Croqui — buscando imagem de satélite (SIRGAS 2000 / UTM "
                                   "23S, perímetro escolhido: 4 ponto(s))";
  QTest::newRow("Gerar Tabela SIGEF") << "sigef"
                                      << "Gerar Tabela SIGEF — confirmar fuso"
                                      << "";
  QTest::newRow("módulo, fuso 0") << "module 0"
                                  << "Fuso"
                                  << "";
  QTest::newRow("módulo, fuso 22") << "module 22"
                                   << "Fuso"
                                   << "";
}

void TstZoneOwner::boxesAnswerWithTheFilledDrawingsZone() {
  QFETCH(QString, command);
  QFETCH(QString, title);
  QFETCH(QString, line);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  fillRing(*w);
  CadCanvas* c = w->canvas();
  const State before = stateOf(c);
  QCOMPARE(before.zone, 23);
  Seen seen;
  int answered = 0;
  const int lines = int(WindowTest::history(*w).size());
  if (command == QLatin1String("bases")) {
    w->importBaseSigef();
    QDialog* dlg = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(t); d && d->isVisible() && d->windowTitle() == title)
        dlg = d;
    QVERIFY(dlg);
    QComboBox* combo = nullptr;
    for (QComboBox* k : dlg->findChildren<QComboBox*>())
      if (k->findData(23) >= 0) combo = k;
    QVERIFY(combo);
    seen.shown = true;
    seen.title = title;
    seen.zone = combo->currentData().toInt();
    seen.fixed = !combo->isEnabled();
    auto* m = dlg->findChild<QLabel*>(QStringLiteral("utmZoneMark"));
    seen.mark = m && m->isVisibleTo(dlg) ? m->text() : QString();
    QTest::keyClick(combo, Qt::Key_Up);
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Continuar")) QTest::mouseClick(b, Qt::LeftButton);
    QTest::keyClick(c, Qt::Key_Escape);  // the pick left unanswered
  } else if (command == QLatin1String("croqui")) {
    answerTryingAnotherZone(&seen);
    WindowTest::type(*w, QStringLiteral("GC"));
    WindowTest::clickWorld(c, (kP1 + kP2) / 2);
    QDialog* sketch = nullptr;
    QTest::qWaitFor(
        [&sketch] {
          for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(t); d && d->isVisible() &&
                                                     d->findChild<QComboBox*>() == nullptr &&
                                                     d->windowTitle().contains("Croqui"))
              sketch = d;
          return sketch != nullptr;
        },
        TimeScale::timeout(10000));
    if (sketch) sketch->reject();
  } else if (command == QLatin1String("sigef")) {
    answerTryingAnotherZone(&seen);
    w->createSigefTable({kP1, kP2, kP3, kP1}, kP1, false);
    MrvdTestResponder r;
    r.buttonText(QStringLiteral("Fechar sem salvar"));
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(t); d && d->isVisible()) d->close();
  } else {
    ModuleHost host(w.get());
    answerTryingAnotherZone(&seen);
    answered = host.escolherFuso(nullptr, QStringLiteral("Fuso"), QStringLiteral("Fuso:"),
                                 command.section(QLatin1Char(' '), 1).toInt());
    QCOMPARE(answered, 23);
  }
  QVERIFY(seen.shown);
  QCOMPARE(seen.title, title);
  QCOMPARE(seen.zone, 23);
  QVERIFY(seen.fixed);
  QCOMPARE(seen.mark, drawingOwnUtmZoneText(23));
  QCOMPARE(stateOf(c), before);
  if (!line.isEmpty())
    QVERIFY2(WindowTest::newLines(*w, lines).contains(line),
             qPrintable(WindowTest::newLines(*w, lines).join('\n')));
  QCOMPARE(WindowTest::settings().value(QStringLiteral("Fuso/ultimo")).toInt(), 23);
  // The last step (the ring) undone: it goes with the zone it was drawn in.
  c->undo();
  QCOMPARE(c->fusoUtm, 23);
  QCOMPARE(c->polylines.size(), std::size_t(0));
  c->redo();
  QCOMPARE(stateOf(c), before);
}

// A zone the module proposes that the drawing does not hold is marked and waits for the
// user's word: Enter alone takes nothing; confirmed, an empty drawing takes it.
void TstZoneOwner::moduleProposalIsMarked() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QCOMPARE(c->fusoUtm, 0);
  ModuleHost host(w.get());
  QString mark;
  bool okAtOnce = true, stillOpen = false;
  WindowTest::onNextModal([&](QWidget* dlg) {
    auto* m = dlg->findChild<QLabel*>(QStringLiteral("utmZoneMark"));
    mark = m && m->isVisibleTo(dlg) ? m->text() : QString();
    QPushButton* ok = dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    okAtOnce = ok->isEnabled();
    QTest::keyClick(dlg, Qt::Key_Return);
    stillOpen = dlg->isVisible();
    auto* confirm = dlg->findChild<QCheckBox*>(QStringLiteral("utmZoneConfirm"));
    QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(6, confirm->height() / 2));
    QTest::keyClick(dlg, Qt::Key_Return);
  });
  QCOMPARE(host.escolherFuso(nullptr, QStringLiteral("Fuso"), QStringLiteral("Fuso:"), 24), 24);
  QCOMPARE(mark, QStringLiteral("UTM 24S — proposto pelo módulo, não lido do desenho: confira"));
  QVERIFY(!okAtOnce);
  QVERIFY(stillOpen);
  QCOMPARE(c->fusoUtm, 24);
}

// FUSO on the filled 23S drawing, 22S picked: the box says what happens to the content
// (declared, the ring's points move about 638,9 km: geod on cs2cs's longitudes gives
// 638 901,477 m for P1), and each answer is one undo step or nothing.
void TstZoneOwner::fusoOnAFilledDrawing_data() {
  QTest::addColumn<QString>("content");  // "ring" (45,2° W) or "every kind" (47,5° W)
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("zone");  // after the answer
  QTest::addColumn<QString>("line");
  const QString done = QStringLiteral(
      "Fuso do desenho: SIRGAS 2000 / UTM 22S (EPSG:31982) — usado em longitude/latitude, "
      "memorial, SIGEF, KML e croqui");
  QTest::newRow("declarar") << "ring"
                            << "Declarar o 22S" << 22
                            << done +
                                   " — declarado: as coordenadas do fuso 23S valem agora no "
                                   "22S (Ctrl+Z desfaz)";
  QTest::newRow("converter") << "every kind"
                             << "Converter para o 22S" << 22
                             << done +
                                    " — conteúdo convertido do fuso 23S (Ctrl+Z desfaz); ainda "
                                    "com os números do fuso 23S, a gerar de novo: 1 tabela(s) "
                                    "(coordenadas, azimutes, lados, área e perímetro)";
  QTest::newRow("converter, fora do fuso 22")
      << "ring"
      << "Converter para o 22S" << 23
      << "Fuso do desenho — O conteúdo não cabe no fuso 22S: há posições no fuso UTM 23S; nada "
         "foi convertido.";
  QTest::newRow("cancelar") << "ring"
                            << "cancel" << 23
                            << "Fuso do desenho — cancelado: o desenho segue no fuso 23S.";
}

void TstZoneOwner::fusoOnAFilledDrawing() {
  QFETCH(QString, content);
  QFETCH(QString, answer);
  QFETCH(int, zone);
  QFETCH(QString, line);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  if (content == QLatin1String("ring"))
    fillRing(*w);
  else
    fillEveryKind(*w);
  CadCanvas* c = w->canvas();
  const State before = stateOf(c);
  const std::size_t steps = c->undoSnapshots.size();
  WindowTest::onNextModal([](QWidget* dlg) {
    QComboBox* combo = dlg->findChild<QComboBox*>(QStringLiteral("utmZonePicker"));
    combo->setCurrentIndex(combo->findData(22));
    QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
  });
  MrvdTestResponder r;
  if (answer == QLatin1String("cancel"))
    r.cancel();
  else
    r.buttonText(answer);
  const int lines = int(WindowTest::history(*w).size());
  w->chooseUtmZone();
  QCOMPARE(r.calls().size(), 1);
  const QString text = r.calls().at(0).text;
  QStringList buttons = r.calls().at(0).buttons;
  buttons.sort();
  QCOMPARE(buttons, (QStringList{"Cancelar", "Converter para o 22S", "Declarar o 22S"}));
  QCOMPARE(r.calls().at(0).defaultButton, QStringLiteral("Converter para o 22S"));
  if (content == QLatin1String("ring"))
    QVERIFY2(text.contains(QStringLiteral("cada ponto vai para outro lugar, a cerca de 638,9 km "
                                          "de onde está hoje")),
             qPrintable(text));
  QVERIFY(text.startsWith(QStringLiteral("O desenho tem conteúdo no fuso 23S.\nConverter: ")));
  QCOMPARE(WindowTest::newLines(*w, lines).last(), line);
  QCOMPARE(c->fusoUtm, zone);
  const State after = stateOf(c);
  if (zone == 23) {
    QCOMPARE(after, before);  // refused or cancelled: nothing changed
  } else if (answer == QLatin1String("Declarar o 22S")) {
    QCOMPARE(after.at, before.at);  // the same numbers, now of 22S
  } else {
    // Every position as cs2cs carries it from EPSG:31983 to 31982, to the millimetre.
    // The image (1000 m square) goes by its corners: its size is that of its carried edges.
    const QList<QPointF> vertices =
        cs2cs({kW1, kW2, kWMid, QPointF(kW2.x(), kW1.y()), QPointF(kW1.x(), kW2.y()),
               kWMid + QPointF(-500, -500), kWMid + QPointF(500, -500), kWMid + QPointF(500, 500),
               kWMid + QPointF(-500, 500)},
              31983, 31982);
    QCOMPARE(vertices.size(), 9);
    const QPointF w1 = vertices[0], w2 = vertices[1], mid = vertices[2], se = vertices[3],
                  nw = vertices[4];
    const double width =
        (QLineF(vertices[5], vertices[6]).length() + QLineF(vertices[8], vertices[7]).length()) / 2;
    const double height =
        (QLineF(vertices[5], vertices[8]).length() + QLineF(vertices[6], vertices[7]).length()) / 2;
    const QList<QPointF> expected{w1, w2, mid, se, w1, w2, nw, mid, mid, QPointF(width, height)};
    const QRectF box = boxOf({w1, se, w2, nw});
    QList<QPointF> want = expected;
    want << box.topLeft() << box.bottomRight();
    QCOMPARE(after.at.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i)
      QVERIFY2(QLineF(after.at[i], want[i]).length() < 0.001,
               qPrintable(QStringLiteral("%1: (%2, %3) cs2cs (%4, %5)")
                              .arg(i)
                              .arg(after.at[i].x(), 0, 'f', 4)
                              .arg(after.at[i].y(), 0, 'f', 4)
                              .arg(want[i].x(), 0, 'f', 4)
                              .arg(want[i].y(), 0, 'f', 4)));
    QCOMPARE(c->rasters.at(0).epsg, 31982);
  }
  if (zone == 23) {
    QCOMPARE(c->undoSnapshots.size(), steps);  // nothing done, no step
    return;
  }
  // One step: undo gives back the content and its zone, redo the new state.
  QCOMPARE(c->undoSnapshots.size(), steps + 1);
  c->undo();
  QCOMPARE(stateOf(c), before);
  c->redo();
  QCOMPARE(stateOf(c), after);
}

// The converter in a home whose last zone is 22S, on an empty drawing: the zone box comes on
// 22S marked as not read from the drawing and Enter alone converts nothing; 23S picked,
// E 480 300,026 / N 8 120 809,962 gives cs2cs's longitude (-45.185071336, EPSG:31983 →
// EPSG:4674).
void TstZoneOwner::converterOffersTheLastZoneMarked() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QCOMPARE(w->canvas()->fusoUtm, 0);
  QString mark, first, second, third;
  int offered = 0;
  WindowTest::onNextDialog(
      QStringLiteral("Conversor de Coordenadas — Marvendo v1.0"), [&](QDialog* dlg) {
        auto* zone = dlg->findChild<QComboBox*>(QStringLiteral("convInZone"));
        offered = zone->currentData().toInt();
        auto* m = dlg->findChild<QLabel*>(QStringLiteral("utmZoneMark"));
        mark = m && m->isVisibleTo(dlg) ? m->text() : QString();
        auto* e = dlg->findChild<QLineEdit*>(QStringLiteral("convInE"));
        auto* n = dlg->findChild<QLineEdit*>(QStringLiteral("convInN"));
        auto* result = dlg->findChild<QPlainTextEdit*>(QStringLiteral("convResult"));
        QTest::keyClicks(e, QStringLiteral("480300,026"));
        QTest::keyClicks(n, QStringLiteral("8120809,962"));
        QTest::keyClick(n, Qt::Key_Return);
        first = result->toPlainText();
        // The box ticked: the last zone used is now the user's answer.
        auto* confirm = dlg->findChild<QCheckBox*>(QStringLiteral("utmZoneConfirm"));
        QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(6, confirm->height() / 2));
        QTest::keyClick(n, Qt::Key_Return);
        second = result->toPlainText();
        // 23S picked, as the survey's own zone.
        zone->setFocus();
        QTest::keyClick(zone, Qt::Key_Down);
        QTest::keyClick(n, Qt::Key_Return);
        third = result->toPlainText();
        QTest::keyClick(dlg, Qt::Key_Escape);
      });
  w->openCoordinateConverter();
  QCOMPARE(offered, 22);
  QCOMPARE(mark, lastUsedUtmZoneText(22));
  QCOMPARE(first, QStringLiteral("Confira o fuso da coordenada de entrada: o UTM 22S é o último "
                                 "usado, não lido do desenho. Marque \"Confirmo este fuso\" ou "
                                 "escolha o fuso."));
  QVERIFY2(second.contains(QStringLiteral("(-51,185071336)")), qPrintable(second));
  QVERIFY2(third.contains(QStringLiteral("(-45,185071336)")), qPrintable(third));
  QVERIFY2(third.contains(QStringLiteral("(-16,996616514)")), qPrintable(third));
  QCOMPARE(w->canvas()->fusoUtm, 0);
  // On the drawing filled in 23S its own zone comes, unmarked, and converts at once.
  fillRing(*w);
  setLastZone(22);
  WindowTest::onNextDialog(
      QStringLiteral("Conversor de Coordenadas — Marvendo v1.0"), [&](QDialog* dlg) {
        offered = dlg->findChild<QComboBox*>(QStringLiteral("convInZone"))->currentData().toInt();
        auto* m = dlg->findChild<QLabel*>(QStringLiteral("utmZoneMark"));
        mark = m && m->isVisibleTo(dlg) ? m->text() : QString();
        auto* n = dlg->findChild<QLineEdit*>(QStringLiteral("convInN"));
        QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("convInE")),
                         QStringLiteral("480300,026"));
        QTest::keyClicks(n, QStringLiteral("8120809,962"));
        QTest::keyClick(n, Qt::Key_Return);
        third = dlg->findChild<QPlainTextEdit*>(QStringLiteral("convResult"))->toPlainText();
        QTest::keyClick(dlg, Qt::Key_Escape);
      });
  w->openCoordinateConverter();
  QCOMPARE(offered, 23);
  QCOMPARE(mark, QString());
  QVERIFY2(third.contains(QStringLiteral("(-45,185071336)")), qPrintable(third));
}

// The survey of fillSurvey, FUSO → 22S → Converter, then FUSO → 21S → Declarar, each step
// undone and redone whole. Expected values: cs2cs EPSG:31983 → 31982 (and → 4674), the turn of
// grid north from the carried probe 10 m north, gdalwarp's box of the GeoTIFF in 31982 and
// 31981, geod +ellps=GRS80 for the declared shift.
void TstZoneOwner::carriesWhatTheDrawingStates_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("declareFirst");
  for (const char* kind :
       {"vértice A", "imagem, cantos", "texto, rumo no terreno", "folha do carimbo",
        "seta do norte", "texto local em (10, 10)", "cotas das curvas no DXF", "GeoTIFF",
        "tabela de vértices", "cotas do COTAR", "bloco, área e perímetro", "Declarar, distância",
        "figuras nomeadas"})
    QTest::newRow(kind) << QString::fromUtf8(kind) << false;
  // The other order: the raster goes where its file puts it in 22S, and then in 21S.
  QTest::newRow("GeoTIFF, Declarar e depois Converter") << "GeoTIFF" << true;
}

void TstZoneOwner::carriesWhatTheDrawingStates() {
  QFETCH(QString, kind);
  QFETCH(bool, declareFirst);
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  fillSurvey(*w, dir.filePath(QStringLiteral("orto.tif")));
  CadCanvas* c = w->canvas();
  // Grid north turns by this much from 23S to 22S at the text and at the arrow (degrees).
  const double turn = -1.7556208778, arrowTurn = -1.7556093030;
  const QByteArray before = fileOf(c);
  const int lines = int(WindowTest::history(*w).size());
  const auto sheetTurns = [c] {
    QList<double> out;
    for (const CadCanvas::TextLabel& t : std::as_const(c->textLabels))
      if (t.layer == QLatin1String("FOLHA")) out << t.rotation;
    return out;
  };
  const QList<double> sheetTurnsBefore = sheetTurns();
  // gdalwarp's box of the GeoTIFF in 31982 and in 31981.
  const QRectF tif22(QPointF(872518.865908, 8116958.540373),
                     QPointF(873134.384415, 8117423.932415));
  const QRectF tif21(QPointF(1514863.378410, 8095512.169937),
                     QPointF(1515500.868364, 8095997.876568));
  auto placedAt = [c](int epsg, const QRectF& box) {
    const CadCanvas::RasterLayer& r = c->rasters.at(0);
    return r.epsg == epsg && near(r.bounds.topLeft(), box.topLeft(), 0.01) &&
           near(r.bounds.bottomRight(), box.bottomRight(), 0.01);
  };
  if (declareFirst) {
    fuso(*w, 22, QStringLiteral("Declarar o 22S"));
    QCOMPARE(c->fusoUtm, 22);
    QVERIFY(placedAt(31982, tif22));
    const QByteArray declared = fileOf(c);
    QVERIFY(undoneAndRedone(c, before));
    fuso(*w, 21, QStringLiteral("Converter para o 21S"));
    QCOMPARE(c->fusoUtm, 21);
    QVERIFY(placedAt(31981, tif21));
    QVERIFY(undoneAndRedone(c, declared));
    return;
  }
  const QString carryBox = fuso(*w, 22, QStringLiteral("Converter para o 22S"));
  QCOMPARE(c->fusoUtm, 22);
  const QStringList said = WindowTest::newLines(*w, lines);
  QVERIFY2(!said.isEmpty() && said.last().contains(QStringLiteral("conteúdo convertido")),
           qPrintable(said.join('\n')));
  if (kind == QStringLiteral("vértice A")) {
    QVERIFY(near(c->polylines.at(0).at(0), QPointF(872728.139769, 8117267.744359), 0.001));
  } else if (kind == QStringLiteral("imagem, cantos")) {
    QString why;
    QVERIFY2(onCarriedCorners(c->images.at(0), &why), qPrintable(why));
    // Saved and opened again, the picture keeps its turn.
    const QString saved = dir.filePath(QStringLiteral("levado.mrvd"));
    QVERIFY(c->saveToFile(saved));
    CadCanvas reopened;
    QVERIFY(reopened.loadFromFile(saved));
    QVERIFY2(onCarriedCorners(reopened.images.at(0), &why), qPrintable(why));
  } else if (kind == QStringLiteral("texto, rumo no terreno")) {
    const CadCanvas::TextLabel& t = c->textLabels.at(0);
    QVERIFY(near(QPointF(t.x, t.y), QPointF(872831.243337, 8117364.715295), 0.001));
    QVERIFY2(std::abs(t.rotation - (30 + turn)) < 1e-4, qPrintable(QString::number(t.rotation)));
  } else if (kind == QStringLiteral("folha do carimbo")) {
    // Paper: 594 × 420 mm at 1:2.000 stay 1.188 × 840 m about the carried centre (pyproj
    // EPSG:31983 → 31982 of 233900, 8119000: 872831,243337, 8117364,715295), square to the
    // drawing's axes, so the stamp's print window still holds the A2 it names.
    const CadCanvas::Vertices f = sheetFrame(c);
    QCOMPARE(f.size(), 5);
    const QPointF want[] = {{872237.243337, 8116944.715295},
                            {873425.243337, 8116944.715295},
                            {873425.243337, 8117784.715295},
                            {872237.243337, 8117784.715295}};
    for (int k = 0; k < 4; ++k)
      QVERIFY2(near(f[k], want[k], 0.001), qPrintable(QStringLiteral("corner %1: %2 %3")
                                                          .arg(k)
                                                          .arg(f[k].x(), 0, 'f', 4)
                                                          .arg(f[k].y(), 0, 'f', 4)));
    QVERIFY(!sheetTurnsBefore.isEmpty());
    QCOMPARE(sheetTurns(), sheetTurnsBefore);
  } else if (kind == QStringLiteral("seta do norte")) {
    // Kept at its size about its carried centre, its tip turned with grid north.
    const CadCanvas::HatchEntity& h = c->hatches.at(0);
    QVERIFY(near(h.boundary.at(2), QPointF(873242.623714, 8117392.141849), 0.001));
    QVERIFY(std::abs(QLineF(h.boundary.at(0), h.boundary.at(1)).length() - 20) < 1e-6);
    Q_UNUSED(arrowTurn);
  } else if (kind == QStringLiteral("texto local em (10, 10)")) {
    const CadCanvas::TextLabel& t = c->textLabels.at(1);
    QCOMPARE(QPointF(t.x, t.y), QPointF(10, 10));
    QVERIFY2(said.last().contains(
                 QStringLiteral("; 1 texto(s), tabela(s) ou bloco(s) com coordenadas que não "
                                "são um lugar do Brasil (locais ou do papel) ficaram como "
                                "estavam")),
             qPrintable(said.last()));
  } else if (kind == QStringLiteral("cotas das curvas no DXF")) {
    QCOMPARE(contourElevations(c), (QList<double>{810, 815, 820}));
  } else if (kind == QStringLiteral("GeoTIFF")) {
    QVERIFY(placedAt(31982, tif22));
  } else if (kind == QStringLiteral("tabela de vértices")) {
    // From cs2cs's carried vertices, as Gerar Tabela writes a table made in 22S; its azimuths
    // of the E and N it writes (A-B: 91,7554893° from the written millimetres, B-C
    // 1,7557667° = 01°45'21").
    const CadCanvas::TableEntity& t = c->tables.at(1);
    QCOMPARE(t.rows, (QList<QList<QString>>{
                         {"A", "B", "91°45'20\"", "200,17", "872728,140", "8117267,744"},
                         {"B", "C", "01°45'21\"", "200,17", "872928,214", "8117261,612"},
                         {"C", "D", "271°45'20\"", "200,17", "872934,347", "8117461,687"},
                         {"D", "A", "181°45'20\"", "200,17", "872734,272", "8117467,819"}}));
    // shapely of the written E and N: 40.067,51 m², 800,67 m.
    QCOMPARE(t.footer.at(0).second, (QList<QString>{"4,0068 ha", "40.067,51 m²", "1,6557 alq"}));
    QCOMPARE(t.footer.at(1).second, (QList<QString>{"800,67 m"}));
  } else if (kind == QStringLiteral("cotas do COTAR")) {
    // As COTAR writes them on cs2cs's carried square: side and azimuth of each side, the area.
    QStringList words;
    for (const CadCanvas::TextLabel& t : std::as_const(c->textLabels))
      if (t.layer == QLatin1String("Cotas")) words << t.text;
    QCOMPARE(words, (QStringList{"200,17 m", "91°45'21\"", "200,17 m", "1°45'20\"", "200,17 m",
                                 "271°45'20\"", "200,17 m", "181°45'20\"", "40.067,48 m²"}));
  } else if (kind == QStringLiteral("bloco, área e perímetro")) {
    // The carried square's, as the stamp writes them (shoelace and sides of cs2cs's corners).
    const CadCanvas::PropertyInfoBlock& b = c->infoBlocks.at(0);
    QCOMPARE(b.areaTotal, QStringLiteral("4,0067ha | 40.067,48m²"));
    QCOMPARE(b.perimetro, QStringLiteral("800,67 m"));
    QCOMPARE(b.areaSistema, QStringLiteral("plano UTM"));
  } else if (kind == QStringLiteral("figuras nomeadas")) {
    const QString named = QStringLiteral(
        "1 tabela(s) (coordenadas, azimutes, lados, área e perímetro); a malha UTM (1 linha(s) "
        "da grade); ");
    QVERIFY2(carryBox.contains(QStringLiteral("O que o desenho escreve sobre as posições não é "
                                              "recalculado na conversão e continua com os "
                                              "números do fuso 23S: ") +
                               named),
             qPrintable(carryBox));
    QVERIFY2(said.last().contains(QStringLiteral("; ainda com os números do fuso 23S, a gerar "
                                                 "de novo: ") +
                                  named),
             qPrintable(said.last()));
    QVERIFY2(said.last().endsWith(QStringLiteral(
                 "; os dados guardados por módulo (moduloVizinhos), que podem ter posições")),
             qPrintable(said.last()));
  }
  const QByteArray carried = fileOf(c);
  QVERIFY(undoneAndRedone(c, before));

  // Declarar 21S: the drawing's numbers stay, each raster goes where its own file puts it.
  const QString declareBox = fuso(*w, 21, QStringLiteral("Declarar o 21S"));
  QCOMPARE(c->fusoUtm, 21);
  if (kind == QStringLiteral("vértice A")) {
    QVERIFY(near(c->polylines.at(0).at(0), QPointF(872728.139769, 8117267.744359), 0.001));
  } else if (kind == QStringLiteral("cotas das curvas no DXF")) {
    QCOMPARE(contourElevations(c), (QList<double>{810, 815, 820}));
  } else if (kind == QStringLiteral("GeoTIFF")) {
    QVERIFY(placedAt(31981, tif21));
  } else if (kind == QStringLiteral("Declarar, distância")) {
    // geod over 6° of longitude at the content's farthest and nearest latitudes (17,001576° S
    // and 16,993860° S): 638 884,658 and 638 910,822 m.
    QVERIFY2(declareBox.contains(QStringLiteral("cada ponto vai para outro lugar, a cerca de "
                                                "638,9 km de onde está hoje")),
             qPrintable(declareBox));
  }
  QVERIFY(undoneAndRedone(c, carried));
}

// The 400 m picture copied from the 23S survey and pasted into a filled 22S drawing lands on
// cs2cs's corners, turned with grid north, as the conversion carries it.
// A block computed from an irregular ring of 8 ha, 2,4° west of 23S's meridian and 3,6° east
// of 22S's, follows it to the last written digit: shapely of the ring in 23S (81.157,7675 m²,
// 1.143,146670 m) and of pyproj's carried corners in 22S (81.294,292236 m², 1.144,107783 m).
void TstZoneOwner::blockFollowsAnIrregularRing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(w->setDrawingUtmZone(23));
  CadCanvas* c = w->canvas();
  {
    CadCanvas::Edit step(*c);
    c->polylines.push_back({QPointF(233600, 8118700), QPointF(233900, 8118700),
                            QPointF(233910, 8118965.887), QPointF(233595, 8118962),
                            QPointF(233600, 8118700)});
    c->polylineColors.push_back(QColor(Qt::white));
    c->polylineLayers.push_back(QStringLiteral("0"));
    c->polylineStyles.push_back({});
    CadCanvas::PropertyInfoBlock block;
    block.x = 234500;
    block.y = 8118500;
    block.areaTotal = QStringLiteral("8,1158ha | 81.157,77m²");
    block.perimetro = QStringLiteral("1.143,15 m");
    block.areaSistema = block.perimetroSistema = QStringLiteral("plano UTM");
    c->infoBlocks.push_back(block);
  }
  fuso(*w, 22, QStringLiteral("Converter para o 22S"));
  QCOMPARE(c->fusoUtm, 22);
  const CadCanvas::PropertyInfoBlock& b = c->infoBlocks.at(0);
  QCOMPARE((QStringList{b.areaTotal, b.perimetro}),
           (QStringList{"8,1294ha | 81.294,29m²", "1.144,11 m"}));
}

void TstZoneOwner::pasteCarriesAPictureByItsCorners() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  fillSurvey(*w, dir.filePath(QStringLiteral("orto.tif")));
  CadCanvas* source = w->canvas();
  source->selectedImages.insert(0);
  w->copySelectionToClipboard();
  w->newDrawing();
  QVERIFY(w->canvas() != source);
  CadCanvas* c = w->canvas();
  QVERIFY(w->setDrawingUtmZone(22));
  c->addPolylines({{QPointF(872000, 8117000), QPointF(873000, 8117000)}}, QStringLiteral("0"),
                  false);
  MrvdTestResponder r;
  r.button(QMessageBox::Yes);  // "Colar na mesma coordenada de origem?"
  w->pasteClipboard();
  QCOMPARE(c->images.size(), std::size_t(1));
  QString why;
  QVERIFY2(onCarriedCorners(c->images.at(0), &why), qPrintable(why));
}

QTEST_MAIN(TstZoneOwner)
#include "tst_zone_owner.moc"
