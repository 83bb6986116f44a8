// Commands that need a UTM zone in a drawing without one: each asks for the zone before it
// computes anything geographic, and a cancel ends it with nothing changed.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefIdentificationSample.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/raster/RasterTestUtil.h"

namespace {
// A 120 x 170 m square of a survey in zone 23S.
const std::vector<QPointF> kQuadrado{{480300.026, 8120809.962},
                                     {480420.5, 8120809.962},
                                     {480420.5, 8120640.25},
                                     {480300.026, 8120640.25},
                                     {480300.026, 8120809.962}};

// What the last zone question showed before it was answered.
struct Pergunta {
  QString marca;            // the mark under the zone, empty when hidden
  bool okNoInicio = false;  // OK enabled as the question opened
  bool enterAceitou = false;
} visto;

// Answers the next zone question with `zone`, or cancels it when `zone` is 0; `proposto`
// gets the zone the question came with, `depois` runs once it is answered. A zone only
// offered is first met with Enter, as a hurried user would; the zone then is picked, or the
// offered one confirmed with its box.
void responderFuso(int zone, QString* titulo, int* proposto = nullptr,
                   std::function<void()> depois = {}) {
  // Cleared before arming, so a question that does not come leaves empty text and false flags
  // instead of the readings of the row before.
  visto = Pergunta();
  // The handler is armed before the command runs, because the question is modal and the test gets
  // no turn while it is open. It holds the plain pointers `titulo` and `proposto`, so what they
  // point to must live until the dialog has been answered; `zone` and `depois` are copied.
  WindowTest::onNextModal([zone, titulo, proposto, depois](QWidget* d) {
    *titulo = d->windowTitle();
    auto* combo = d->findChild<QComboBox*>(QStringLiteral("utmZonePicker"));
    auto* box = d->findChild<QDialogButtonBox*>();
    // The title is already recorded here, so when some other dialog comes first the title
    // comparison in the test names it.
    if (!combo || !box) return;
    // Read before anything touches the picker: this is the zone the command preselected, taken
    // from the item's data and not from its label.
    if (proposto) *proposto = combo->currentData().toInt();
    auto* marca = d->findChild<QLabel*>(QStringLiteral("utmZoneMark"));
    // isVisibleTo asks whether the label would show inside its dialog, so the reading does not
    // depend on the dialog itself being on screen yet. A missing or hidden label gives the empty
    // string.
    visto.marca = marca && marca->isVisibleTo(d) ? marca->text() : QString();
    QPushButton* ok = box->button(QDialogButtonBox::Ok);
    visto.okNoInicio = ok->isEnabled();
    // A cancel is answered before the Enter trial below, so `enterAceitou` stays false in the
    // cancelled rows.
    if (zone == 0) {
      QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      return;
    }
    // Enter is tried only where OK starts disabled, that is, for a zone merely offered. Where the
    // zone was read from a file OK starts enabled, and Enter would rightly accept it.
    if (!visto.okNoInicio) {
      QTest::keyClick(d, Qt::Key_Return);
      // A dialog that has gone after Enter took the offered zone. The handler stops there, since
      // clicking on a closed dialog would hide the result, and the tests then fail on
      // `enterAceitou`.
      visto.enterAceitou = !d->isVisible();
      if (visto.enterAceitou) return;
    }
    // Runs just before the click on OK, not after it: the command goes on as soon as the question
    // closes and may open its own modal dialog, so a watcher started here is already running by
    // then.
    if (depois) depois();
    // Picking the entry that is already current changes nothing in a combo box, so an offered zone
    // equal to `zone` needs its box ticked. With 22 offered and 23 wanted the picker is changed
    // instead; with 23 offered and 23 wanted the box is clicked, near its left edge where the
    // indicator is.
    auto* confirma = d->findChild<QCheckBox*>(QStringLiteral("utmZoneConfirm"));
    if (combo->currentData().toInt() == zone && confirma && confirma->isVisibleTo(d))
      QTest::mouseClick(confirma, Qt::LeftButton, {}, QPoint(6, confirma->height() / 2));
    else
      combo->setCurrentIndex(combo->findData(zone));
    // A disabled button ignores the click, so this closes the question only if the pick or the
    // tick above has enabled OK.
    QTest::mouseClick(ok, Qt::LeftButton);
  });
}

// Longitude,latitude pairs of the points in zone 23S by cs2cs.
QList<QPointF> geograficasPorCs2cs(const std::vector<QPointF>& utm) {
  // One "easting northing" line per point with four decimals, that is, to a tenth of a millimetre.
  QByteArray in;
  for (const QPointF& p : utm)
    in += QByteArray::number(p.x(), 'f', 4) + ' ' + QByteArray::number(p.y(), 'f', 4) + '\n';
  // With EPSG codes cs2cs keeps the axis order of the standard, so the answer in EPSG:4674 comes
  // as latitude, then longitude. Ten decimals of a degree are far finer than the 1e-8 the
  // comparison allows.
  const RunTool::Result r =
      RunTool::run("cs2cs", {"EPSG:31983", "+to", "EPSG:4674", "-f", "%.10f"}, in);
  QList<QPointF> out;
  // Columns may be split by tabs or spaces; simplified() makes each gap one space before the
  // split.
  for (const QByteArray& line : r.out.trimmed().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    // Swapped here, so x is the longitude and y the latitude, the order KML uses. A line with
    // fewer than two fields is left out, and the caller sees that as a wrong count.
    if (f.size() >= 2) out << QPointF(f[1].toDouble(), f[0].toDouble());
  }
  return out;
}
}  // namespace

// The rows share one temporary folder, so the names of the files and folders they make carry the
// zone or the row's tag: an output left by an answered row can't pass for one of a cancelled row.
class TstFusoPerguntado : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  // Qt Test runs this before each data row too. An answered question may leave its zone as the
  // last one used, and without the clearing one row would decide what the next is offered.
  void init() { WindowTest::settings().clear(); }
  void comandoSemFuso_data();
  void comandoSemFuso();
  void ultimoFusoSoProposto_data();
  void ultimoFusoSoProposto();
};

// `fuso` is the zone answered, 0 for a cancel. An empty `ultimaLinha` means that no history line
// at all may appear, unless the command's branch in comandoSemFuso fills it in, as those for KML,
// GeoTIFF and crops do once the output's name is known.
void TstFusoPerguntado::comandoSemFuso_data() {
  QTest::addColumn<QString>("comando");
  QTest::addColumn<int>("fuso");
  QTest::addColumn<QString>("ultimaLinha");
  // The geographic text from cs2cs: 16°59'47.8195"S, 45°11'06.2568"W.
  QTest::newRow("Criar Pontos, fuso 23")
      << "Criar Pontos" << 23
      << "Criar Pontos — P1: E 480.300,026  N 8.120.809,962 (SIRGAS 2000 / UTM 23S — "
         "16°59'47,82\" S, 45°11'06,26\" W)";
  QTest::newRow("Criar Pontos, cancelado")
      << "Criar Pontos" << 0 << "Criar Pontos — cancelado (fuso não escolhido).";
  QTest::newRow("Exportar KML, fuso 23") << "Exportar KML" << 23 << "";
  QTest::newRow("Exportar KML, cancelado")
      << "Exportar KML" << 0 << "Exportar KML — cancelado (fuso não escolhido).";
  // Answered, the memorial goes on to its dialog, closed here without a line.
  QTest::newRow("Gerar Memorial, fuso 23") << "Gerar Memorial" << 23 << "";
  QTest::newRow("Gerar Memorial, cancelado")
      << "Gerar Memorial" << 0 << "Gerar Memorial — cancelado (fuso não escolhido).";
  // The memorial's own command builds its table with the same question, in its own name.
  QTest::newRow("Memorial Descritivo, fuso 23")
      << "Memorial Descritivo" << 23
      << "Memorial Descritivo — confira a tabela (coluna Confrontante) e clique em Memorial "
         "Descritivo";
  QTest::newRow("Memorial Descritivo, cancelado")
      << "Memorial Descritivo" << 0 << "Memorial Descritivo — cancelado (fuso não escolhido).";
  // Only the start of the line: the branch adds the path of the sheet, which lies in the temporary
  // folder.
  QTest::newRow("Exportar ODS (SIGEF), fuso 23")
      << "Exportar ODS (SIGEF)" << 23 << "Exportar ODS (SIGEF) — planilha gravada em ";
  QTest::newRow("Exportar ODS (SIGEF), cancelado")
      << "Exportar ODS (SIGEF)" << 0 << "Exportar ODS (SIGEF) — cancelado (fuso não escolhido).";
  QTest::newRow("Inserir Malha, fuso 23")
      << "Inserir Malha" << 23 << "Inserir Malha — malha inserida (3 linha(s)).";
  QTest::newRow("Inserir Malha, cancelado")
      << "Inserir Malha" << 0 << "Inserir Malha — cancelado (fuso não escolhido).";
  // Also a start only, completed in the branch with the output folder and the remark about Word
  // and PDF.
  QTest::newRow("Gerar Anuência(s), fuso 23")
      << "Gerar Anuência(s)" << 23 << "Gerar Anuência(s) — 1 documento(s) gerado(s) em ";
  QTest::newRow("Gerar Anuência(s), cancelado")
      << "Gerar Anuência(s)" << 0 << "Gerar Anuência(s) — cancelado (fuso não escolhido).";
  // An image of zone 23S pasted into a drawing with objects and no zone.
  QTest::newRow("Colar, fuso 23")
      << "Colar" << 23 << "Colar — 1 imagem(ns) na mesma coordenada (SIRGAS 2000 / UTM 23S)";
  QTest::newRow("Colar, cancelado") << "Colar" << 0 << "Colar — cancelado (fuso não escolhido).";
  // A point in degrees without a .prj: 45,185° W, 16,996° S.
  QTest::newRow("Importar Shapefile, fuso 23")
      << "Importar Shapefile" << 23
      << "Importar Shapefile — ponto: 0 linha(s), 1 ponto(s) — sem .prj — coordenadas em "
         "graus, tratadas como SIRGAS 2000";
  QTest::newRow("Importar Shapefile, cancelado")
      << "Importar Shapefile" << 0 << "Importar Shapefile — cancelado (fuso não escolhido).";
  // A GeoTIFF in EPSG 31983: the question comes with its zone.
  QTest::newRow("Importar GeoTIFF/DEM, fuso 23") << "Importar GeoTIFF/DEM" << 23 << "";
  QTest::newRow("Importar GeoTIFF/DEM, cancelado")
      << "Importar GeoTIFF/DEM" << 0 << "Importar GeoTIFF/DEM — cancelado (fuso não escolhido).";
  // The branch checks the summary line of the crop by itself and then takes the last line written
  // as the expected one.
  QTest::newRow("Recortar Raster, fuso 23") << "Recortar Raster" << 23 << "";
  QTest::newRow("Recortar Raster, cancelado")
      << "Recortar Raster" << 0 << "Recortar Raster — cancelado (fuso não escolhido).";
  // Answered, each goes on to its dialog, closed here.
  QTest::newRow("Imagens de satélite, fuso 23") << "Imagens de satélite" << 23 << "";
  QTest::newRow("Imagens de satélite, cancelado")
      << "Imagens de satélite" << 0 << "Imagens de satélite — cancelado (fuso não escolhido).";
  QTest::newRow("Adicionar camada online, fuso 23") << "Adicionar camada online" << 23 << "";
  // A link of the background bar.
  QTest::newRow("Imagem de fundo, cancelado")
      << "Imagem de fundo" << 0 << "Imagem de fundo — cancelado (fuso não escolhido).";
  QTest::newRow("Adicionar camada online, cancelado")
      << "Adicionar camada online" << 0
      << "Adicionar camada online — cancelado (fuso não escolhido).";
}

// Each branch prepares its drawing, arms responderFuso, runs the command and checks that command's
// own result. The checks after the branches hold for all of them: the title of the question, its
// mark, the Enter trial, the zone the drawing ends with and the last history line. A new command
// needs its rows, a branch that arms the answer before the command starts, and nothing more.
void TstFusoPerguntado::comandoSemFuso() {
  QFETCH(QString, comando);
  QFETCH(int, fuso);
  QFETCH(QString, ultimaLinha);
  // The home of a surveyor whose last survey was in 22S: that zone is only offered, marked
  // as not read from the drawing, and Enter alone never takes it.
  WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 22);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The precondition of the whole test: 0 is a drawing without a zone, and with any other value
  // the question would have no reason to come.
  QCOMPARE(c->fusoUtm, 0);
  const QString kml = dir.filePath(QStringLiteral("%1.kml").arg(QTest::currentDataTag()));
  QString titulo;
  MrvdTestResponder responder;
  // Taken before the branches, so lines written while a branch prepares its drawing count as new
  // too. A row that expects no line fails on those as well.
  const int antes = int(WindowTest::history(*w).size());
  if (comando == QStringLiteral("Colar")) {
    c->addPolylines({kQuadrado}, QStringLiteral("0"), true);
    const QString tif = dir.filePath(QStringLiteral("colar%1.tif").arg(fuso));
    // 20 x 20 pixels of 1 m with the upper left corner at 480300, 8120800: the image reaches down
    // to 8120780, which gives the bounds compared below.
    QVERIFY(RasterTestUtil::make("rgb", tif, 20, 20, 31983, 480300, 8120800, 1.0));
    QString error, info;
    QVERIFY2(c->addRaster(tif, 31983, &error, &info), qPrintable(error));
    // The image is selected and copied before the answer is armed; the question belongs to the
    // paste.
    c->selectedRasters = {0};
    w->copySelectionToClipboard();
    responderFuso(fuso, &titulo);
    w->pasteClipboard();
    // The image added at the start stays in both cases; an answered paste adds the second, a
    // cancelled one adds none.
    QCOMPARE(c->rasters.size(), std::size_t(fuso ? 2 : 1));
    if (fuso) {
      // Nothing to convert: the image keeps the corners gdal_create gave it.
      QCOMPARE(c->rasters.at(1).epsg, 31983);
      QCOMPARE(c->rasters.at(1).bounds, QRectF(480300, 8120780, 20, 20));
    }
  } else if (comando == QStringLiteral("Importar Shapefile")) {
    const QString json = dir.filePath(QStringLiteral("ponto%1.geojson").arg(fuso));
    QFile f(json);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
            R"("geometry":{"type":"Point","coordinates":[-45.185,-16.996]}}]})");
    f.close();
    // A folder for each row, since a shapefile is several files with one base name and they must
    // stay together.
    const QString pasta = dir.filePath(QStringLiteral("shp%1").arg(fuso));
    QVERIFY(QDir().mkpath(pasta));
    const QString shp = pasta + QStringLiteral("/ponto.shp");
    QCOMPARE(RunTool::run("ogr2ogr", {"-f", "ESRI Shapefile", shp, json}).exitCode, 0);
    // ogr2ogr writes a .prj for the WGS 84 of the GeoJSON. Without it the import has only the size
    // of the numbers to tell degrees from metres, which is the case this row is about.
    QFile::remove(pasta + QStringLiteral("/ponto.prj"));
    responderFuso(fuso, &titulo);
    w->importShapefilePaths({shp});
    if (fuso) {
      // The import finishes through the event loop, so the point is waited for and not read at
      // once.
      QTRY_COMPARE_WITH_TIMEOUT(c->surveyPoints.size(), std::size_t(1), TimeScale::timeout(10000));
      // cs2cs EPSG:4674 +to EPSG:31983: 480307.5550 8120878.1713.
      QVERIFY2(std::abs(c->surveyPoints[0].x - 480307.5550) < 1e-3 &&
                   std::abs(c->surveyPoints[0].y - 8120878.1713) < 1e-3,
               qPrintable(QStringLiteral("%1 %2")
                              .arg(c->surveyPoints[0].x, 0, 'f', 4)
                              .arg(c->surveyPoints[0].y, 0, 'f', 4)));
    }
    // Time for a late result: after a cancel, a point that still came in through the event loop
    // would show up here and fail the count of 0.
    QTest::qWait(50);
    QCOMPARE(c->surveyPoints.size(), std::size_t(fuso ? 1 : 0));
  } else if (comando == QStringLiteral("Importar GeoTIFF/DEM")) {
    const QString tif = dir.filePath(QStringLiteral("imagem%1.tif").arg(fuso));
    QVERIFY(RasterTestUtil::make("rgb", tif, 20, 20, 31983, 480300, 8120800, 1.0));
    // No zone is -1, so a question that never came can't pass for a proposal.
    int proposto = -1;
    responderFuso(fuso, &titulo, &proposto);
    w->importGeoTiffFile(tif, true);
    // The zone of the file wins over the 22 in the settings: EPSG 31983 is SIRGAS 2000 / UTM 23S.
    // It is proposed in the cancelled row as well.
    QCOMPARE(proposto, 23);
    QCOMPARE(c->rasters.size(), std::size_t(fuso ? 1 : 0));
    if (fuso) {
      QCOMPARE(c->rasters.at(0).epsg, 31983);
      QCOMPARE(c->rasters.at(0).bounds, QRectF(480300, 8120780, 20, 20));
      const QStringList novas = WindowTest::newLines(*w, antes);
      QVERIFY(!novas.isEmpty());
      QVERIFY2(novas.last().startsWith(QStringLiteral("Importar GeoTIFF/DEM: imagem23.tif — ")),
               qPrintable(novas.last()));
      // The rest of the line describes the image, so just its start is checked and the whole line
      // is then handed to the common comparison at the end.
      ultimaLinha = novas.last();
    }
  } else if (comando == QStringLiteral("Recortar Raster")) {
    const QString tif = dir.filePath(QStringLiteral("recorte%1.tif").arg(fuso));
    // 200 x 200 m from the corner 480250, 8120850, so E 480250 to 480450 and N 8120650 to 8120850.
    // The 40 m square cropped below, E 480260 to 480300 and N 8120700 to 8120740, lies wholly
    // inside.
    QVERIFY(RasterTestUtil::make("rgb", tif, 200, 200, 31983, 480250, 8120850, 1.0));
    QString error, info;
    QVERIFY2(c->addRaster(tif, 31983, &error, &info), qPrintable(error));
    const QString pasta = dir.filePath(QStringLiteral("recortes%1").arg(fuso));
    QVERIFY(QDir().mkpath(pasta));
    MrvdFile::settings()->setValue("Recorte/pasta", pasta);
    MrvdFile::settings()->setValue("Recorte/margem", 0);
    // Queued before the command runs, though the zone question comes first: the crop dialog is
    // reached only when that is answered.
    responder.buttonText(QStringLiteral("Recortar 1 imagem"));
    responderFuso(fuso, &titulo);
    w->perimeterImageFor({{480260, 8120700},
                          {480300, 8120700},
                          {480300, 8120740},
                          {480260, 8120740},
                          {480260, 8120700}});
    // An unused reply is the proof that the crop dialog did not open: 1 left after a cancel, 0
    // after an answer.
    QCOMPARE(responder.pending(), fuso ? 0 : 1);
    const QStringList feitos = QDir(pasta).entryList({"*.tif"}, QDir::Files);
    QCOMPARE(feitos.size(), fuso ? 1 : 0);
    if (fuso) {
      // The crop is written in the zone answered, as GDAL reads it.
      const RunTool::Result srs =
          RunTool::run("gdalsrsinfo", {"-o", "epsg", pasta + "/" + feitos.first()});
      QCOMPARE(srs.out.trimmed(), QByteArray("EPSG:31983"));
      // The summary is looked up by its prefix, as it need not be the last line; value(0) gives an
      // empty string when it is absent, and the comparison then fails instead of crashing.
      ultimaLinha = WindowTest::newLines(*w, antes).filter("Recortar Raster:").value(0);
      QCOMPARE(ultimaLinha, QStringLiteral("Recortar Raster: 1 recorte(s) em %1 — %2. As "
                                           "originais ficaram desligadas.")
                                .arg(QDir::toNativeSeparators(pasta), feitos.first()));
      // From here on the expected line is whatever came last, since the summary has already been
      // compared in full.
      ultimaLinha = WindowTest::newLines(*w, antes).last();
    }
  } else if (comando == QStringLiteral("Imagens de satélite") ||
             comando == QStringLiteral("Adicionar camada online")) {
    c->addPolylines({kQuadrado}, QStringLiteral("0"), true);
    QString aberto;
    // The command's own dialog, the next modal one after the question.
    auto* espera = new QTimer(this);
    // Looks every 10 ms at the active modal dialog and waits while there is none or while it is
    // still the zone question, known by its picker. The first other dialog is noted by object name
    // and rejected, which lets the blocked command return.
    connect(espera, &QTimer::timeout, this, [espera, &aberto] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || d->findChild<QComboBox*>(QStringLiteral("utmZonePicker"))) return;
      // deleteLater and not delete, because the timer is still emitting the signal that runs this
      // code.
      espera->deleteLater();
      aberto = d->objectName();
      d->reject();
    });
    // A cancel doesn't call `depois`, so the timer stays stopped and `aberto` stays empty, which
    // is what the comparison below expects for zone 0.
    responderFuso(fuso, &titulo, nullptr, [espera] { espera->start(10); });
    if (comando == QStringLiteral("Imagens de satélite"))
      w->satelliteImagery();
    else
      w->addOnlineLayer();
    QCOMPARE(aberto, fuso ? (comando == QStringLiteral("Imagens de satélite")
                                 ? QStringLiteral("satelliteDialog")
                                 : QStringLiteral("onlineLayerDialog"))
                          : QString());
    // The dialog is rejected even when the zone was answered, so no image may have been added in
    // either row.
    QCOMPARE(c->rasters.size(), std::size_t(0));
  } else if (comando == QStringLiteral("Imagem de fundo")) {
    c->addPolylines({kQuadrado}, QStringLiteral("0"), true);
    responderFuso(fuso, &titulo);
    // The command reports the cancel through its result. The link names the local machine, so the
    // row needs no network.
    QVERIFY(!w->trocarImagemFundo(QStringLiteral("Meu"),
                                  QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png"), 18));
    QCOMPARE(c->rasters.size(), std::size_t(0));
  } else if (comando == QStringLiteral("Criar Pontos")) {
    responderFuso(fuso, &titulo);
    // A typed "easting,northing" is what makes Criar Pontos ask: the pair can be drawn without a
    // zone, but the history line also gives it in degrees.
    WindowTest::type(*w, QStringLiteral("480300.026,8120809.962"));
    QCOMPARE(c->surveyPoints.size(), std::size_t(fuso ? 1 : 0));
  } else if (comando == QStringLiteral("Gerar Memorial")) {
    const QStringList cabecalho{"De", "Para", "Azimute", "Dist. (m)", "Longitude", "Latitude"};
    QTableWidget tabela(3, int(cabecalho.size()));
    tabela.setHorizontalHeaderLabels(cabecalho);
    // The cells need only be filled: V0, V1 and V2 in the first column and "1" elsewhere, as the
    // memorial's dialog is rejected before any text is made.
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < cabecalho.size(); ++k)
        tabela.setItem(r, k, new QTableWidgetItem(k == 0 ? QStringLiteral("V%1").arg(r) : "1"));
    bool dialogo = false;
    // Armed by title next to the zone answer. After a cancel it must stay unused, which `dialogo`
    // shows.
    WindowTest::onNextDialog(QStringLiteral("Gerar Memorial — dados do memorial descritivo"),
                             [&](QDialog* d) {
                               dialogo = true;
                               d->reject();
                             });
    responderFuso(fuso, &titulo);
    w->activateGenerateMemorial(&tabela, cabecalho, 20446.07, 580.94);
    QCOMPARE(dialogo, fuso != 0);
  } else if (comando == QStringLiteral("Memorial Descritivo")) {
    c->addPolylines({kQuadrado}, QStringLiteral("0"), true);
    std::vector<CadCanvas::SurveyPoint> marcos;
    // The last point of the square repeats the first, so the loop stops one short and places M-01
    // to M-04 on the four distinct corners.
    for (std::size_t i = 0; i + 1 < kQuadrado.size(); ++i) {
      CadCanvas::SurveyPoint p;
      p.name = QStringLiteral("M-0%1").arg(i + 1);
      p.x = kQuadrado[i].x();
      p.y = kQuadrado[i].y();
      p.layer = QStringLiteral("Pontos_Importados");
      marcos.push_back(p);
    }
    c->addSurveyPoints(marcos);
    // Brings the square into view, so the click computed with toScreen falls inside the canvas.
    c->zoomExtents();
    WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
      d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // Started before the zone answer is armed: the step waits for a click on the perimeter, and
    // the question comes after it.
    w->generateMemorialStep();
    responderFuso(fuso, &titulo);
    // The middle of the first side, well away from the marks on the corners, so the click meets
    // the line and not a point.
    const QPoint at = c->toScreen((kQuadrado[0] + kQuadrado[1]) / 2).toPoint();
    QTest::mouseMove(c, at);
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
    // The question may come some time after the click. A filled title means that the handler has
    // met it.
    QTRY_VERIFY_WITH_TIMEOUT(!titulo.isEmpty(), TimeScale::timeout(10000));
    QDialog* tabela = nullptr;
    // The table window belongs to the command and isn't handed back, so it is searched among the
    // top-level windows by the table it holds. None may be visible after a cancel.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(top);
          d && d->isVisible() && d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro")))
        tabela = d;
    QCOMPARE(tabela != nullptr, fuso != 0);
    if (tabela) tabela->close();
    // Whatever the answer, the command may not stay marked as running, or it would be left half
    // done after a cancel.
    QVERIFY(!w->memorialEmAndamento);
  } else if (comando == QStringLiteral("Exportar ODS (SIGEF)")) {
    const QStringList cabecalho{"Vértice",     "E/Long", "Sigma long", "N/Lat",
                                "Sigma lat",   "h",      "Sigma h",    "Método Posicionamento",
                                "Tipo Limite", "CNS",    "Matrícula",  "Descritivo"};
    QTableWidget tabela(3, int(cabecalho.size()));
    tabela.setHorizontalHeaderLabels(cabecalho);
    // Latitude and longitude in degrees, minutes and seconds with a decimal comma, as text in the
    // cells; the three vertices differ in one coordinate at a time and form a right triangle.
    const QStringList lat{"16 59 47,820 S", "16 59 47,820 S", "16 59 53,340 S"};
    const QStringList lon{"45 11 06,257 W", "45 11 02,180 W", "45 11 02,180 W"};
    for (int r = 0; r < 3; ++r) {
      const QStringList linha{QStringLiteral("ABC-M-000%1").arg(r + 1),
                              lon[r],
                              "0,01",
                              lat[r],
                              "0,01",
                              "700,000",
                              "0,02",
                              "PG1",
                              "LA1",
                              "",
                              "",
                              "Por Cerca"};
      for (int k = 0; k < linha.size(); ++k) tabela.setItem(r, k, new QTableWidgetItem(linha[k]));
    }
    const QString ods = dir.filePath(QStringLiteral("planilha%1.ods").arg(fuso));
    // Two replies in the order they are used: the path for the file dialog, then OK for the box
    // that follows. A cancel leaves both, hence the 2 below.
    responder.path(ods).button(QMessageBox::Ok);
    responderFuso(fuso, &titulo);
    QCOMPARE(w->exportSigefOdsFromTable(&tabela, cabecalho, SigefIdentificationSample::complete()),
             fuso != 0);
    QCOMPARE(responder.pending(), fuso ? 0 : 2);
    QCOMPARE(QFile::exists(ods), fuso != 0);
    if (fuso) ultimaLinha += ods;
  } else if (comando == QStringLiteral("Inserir Malha")) {
    c->addPolylines({kQuadrado}, QStringLiteral("0"), true);
    const std::size_t antesDaMalha = c->polylines.size();
    // The zone answer is armed inside the grid's dialog, right before its OK. Armed earlier, the
    // next modal window it waits for would be this dialog and not the question.
    WindowTest::onNextDialog(QStringLiteral("Inserir Malha"), [&](QDialog* d) {
      d->findChild<QComboBox*>("malhaEscala")->setEditText(QStringLiteral("1:1000"));
      auto* tipo = d->findChild<QComboBox*>("malhaTipo");
      // Chosen by the item's data and not by its label or position. This is the grid that needs
      // degrees, and so a zone.
      tipo->setCurrentIndex(tipo->findData(QStringLiteral("geografica")));
      responderFuso(fuso, &titulo);
      d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QMetaObject::invokeMethod(
        w.get(), [&w] { w->activateInsertMalha(); }, Qt::DirectConnection);
    QTRY_VERIFY_WITH_TIMEOUT(!titulo.isEmpty(), TimeScale::timeout(10000));
    if (fuso) {
      // An answered grid goes on in two steps, a click on the perimeter and Enter; the wait for
      // the prompt keeps the click from coming before the command listens for it.
      QTRY_VERIFY_WITH_TIMEOUT(
          WindowTest::history(*w).last().startsWith(QStringLiteral("Inserir Malha — clique")),
          TimeScale::timeout(10000));
      QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier,
                        c->toScreen((kQuadrado[0] + kQuadrado[1]) / 2).toPoint());
      QTest::keyClick(c, Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(
          WindowTest::history(*w).last().startsWith(QStringLiteral("Inserir Malha — malha")),
          TimeScale::timeout(10000));
    }
    // The grid comes in as polylines, so their number may grow only when the zone was answered.
    QCOMPARE(c->polylines.size() > antesDaMalha, fuso != 0);
  } else if (comando == QStringLiteral("Gerar Anuência(s)")) {
    c->addPolylines({kQuadrado}, QStringLiteral("0"), true);
    std::vector<CadCanvas::SurveyPoint> pontos;
    for (int i = 0; i < 2; ++i) {
      CadCanvas::SurveyPoint p;
      p.name = QStringLiteral("M%1").arg(i + 1);
      p.x = kQuadrado[std::size_t(i)].x();
      p.y = kQuadrado[std::size_t(i)].y();
      // Measured heights: a vertex without one is asked about before the letters.
      p.elevation = 740.5 + i;
      p.layer = QStringLiteral("Pontos_Importados");
      pontos.push_back(p);
    }
    c->addSurveyPoints(pontos);
    CadCanvas::ConfrontanteEntry e;
    // The neighbour's stretch is named twice, by the vertex numbers 0 to 1 of object 0 and by the
    // positions of those corners. The two must agree with the points M1 and M2 added above.
    e.perimeterObjectIndex = 0;
    e.vertexStart = 0;
    e.vertexEnd = 1;
    e.nome = QStringLiteral("Ana Souza");
    e.trechoVertexPositions = {kQuadrado[0], kQuadrado[1]};
    c->confrontantes.push_back(e);
    const QString pasta = dir.filePath(QStringLiteral("anuencias%1").arg(fuso));
    QVERIFY(QDir().mkpath(pasta));
    responderFuso(fuso, &titulo);
    w->generateAnuenciaFiles(0, MainWindow::AnuenciaHeaderData{}, pasta);
    // One neighbour gives one declaration; after a cancel the folder must still be empty.
    QCOMPARE(QDir(pasta).entryList(QDir::Files).size(), fuso ? 1 : 0);
    if (fuso)
      ultimaLinha += pasta +
                     " — só em Word (.docx), sem PDF: para o PDF, abra cada declaração no Word ou "
                     "no LibreOffice e exporte.";
  } else {
    c->addPolylines({kQuadrado}, QStringLiteral("PERIMETRO"), true);
    // Adding the square counts as a change, so the mark is cleared here and what it shows at the
    // end comes from the export.
    c->modified = false;
    w->exportKml();
    QTest::qWait(20);  // the window lays itself out again after the prompt
    const QPoint at = c->toScreen((kQuadrado[0] + kQuadrado[1]) / 2).toPoint();
    QTest::mouseMove(c, at);
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(c->selectedObjects, (std::set<int>{0}));
    // Queued after the selection click and before Enter, which is what starts the zone question
    // and then the file dialog. After a cancel the path stays unused.
    responder.path(kml);
    responderFuso(fuso, &titulo);
    QTest::keyClick(c, Qt::Key_Return);
    QCOMPARE(responder.pending(), fuso ? 0 : 1);
    QCOMPARE(QFile::exists(kml), fuso != 0);
    if (fuso) {
      QFile f(kml);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QRegularExpressionMatch m =
          QRegularExpression(QStringLiteral("<coordinates>([^<]*)</coordinates>"))
              .match(QString::fromUtf8(f.readAll()));
      QVERIFY(m.hasMatch());
      // The ring is written counter-clockwise and closed: each corner once, then the first.
      QStringList escritos = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      QVERIFY(!escritos.isEmpty());
      QCOMPARE(escritos.last(), escritos.first());
      // The closing corner is taken off, or the corner the ring starts with would be found twice
      // below.
      escritos.removeLast();
      const QList<QPointF> esperados =
          geograficasPorCs2cs({kQuadrado.begin(), kQuadrado.end() - 1});
      QCOMPARE(escritos.size(), esperados.size());
      // Corners are counted and not compared by position, as the writer chooses the direction and
      // may choose the start. 1e-8 of a degree is about a millimetre on the ground.
      for (const QPointF& e : esperados) {
        int achados = 0;
        for (const QString& t : escritos) {
          // value() gives an empty string for a missing part, so a malformed tuple reads as 0 and
          // simply matches nothing.
          const QStringList lonLat = t.split(QLatin1Char(','));
          achados += std::abs(lonLat.value(0).toDouble() - e.x()) < 1e-8 &&
                     std::abs(lonLat.value(1).toDouble() - e.y()) < 1e-8;
        }
        QCOMPARE(achados, 1);
      }
      ultimaLinha = QStringLiteral("KML exportado: %1 (1 perímetro(s), SIRGAS 2000 / UTM 23S)")
                        .arg(QDir::toNativeSeparators(kml));
    }
    // An answered export may mark the drawing as changed only if it is the zone, now stored as 23,
    // that changed it. The cancelled row passes here at once, and its zone is checked below.
    QVERIFY(!fuso || !c->modified || c->fusoUtm == 23);
  }
  // Also the check that a question came at all: without one the title would still be empty.
  QCOMPARE(titulo, comando + QStringLiteral(" — fuso UTM"));
  // The GeoTIFF names its zone: that one is read, not offered.
  const bool lido = comando == QStringLiteral("Importar GeoTIFF/DEM");
  QCOMPARE(
      visto.marca,
      lido ? QString() : QStringLiteral("UTM 22S — o último usado, não lido do desenho: confira"));
  // OK starts enabled for the zone read from the GeoTIFF and disabled for the one merely offered.
  QCOMPARE(visto.okNoInicio, lido);
  QVERIFY(!visto.enterAceitou);
  // For a cancel `fuso` is 0, so the same comparison shows that the drawing still has no zone.
  QCOMPARE(c->fusoUtm, fuso);
  const QStringList novas = WindowTest::newLines(*w, antes);
  // No expected line means no new line of any kind. Otherwise only the last one counts, and
  // value() with index -1 gives an empty string when nothing was written, so the row fails without
  // reading past the list.
  if (ultimaLinha.isEmpty())
    QCOMPARE(novas, QStringList());
  else
    QCOMPARE(novas.value(novas.size() - 1), ultimaLinha);
}

void TstFusoPerguntado::ultimoFusoSoProposto_data() {
  QTest::addColumn<bool>("outroDesenho");
  // The last zone used may be another survey's: a drawing without a zone is still asked,
  // that zone preselected.
  QTest::newRow("último fuso 23 na configuração") << false;
  QTest::newRow("fuso 23 respondido em outro desenho") << true;
}

// Both rows reach the same question by different ways: the first finds 23 in the settings, the
// second has it answered in another drawing of the same window. init has emptied the settings, so
// in the second the 23 can come only from that answer.
void TstFusoPerguntado::ultimoFusoSoProposto() {
  QFETCH(bool, outroDesenho);
  const QString par = QStringLiteral("480300.026,8120809.962");
  // Stored before the window is made, so it is there whenever the window reads it.
  if (!outroDesenho) WindowTest::settings().setValue(QStringLiteral("Fuso/ultimo"), 23);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QString titulo;
  if (outroDesenho) {
    responderFuso(23, &titulo);
    WindowTest::type(*w, par);
    QCOMPARE(w->canvas()->fusoUtm, 23);
    // Kept only for comparison: the wait below ends when the window's active drawing is another
    // one.
    CadCanvas* primeiro = w->canvas();
    w->newDrawing();
    QTRY_VERIFY_WITH_TIMEOUT(w->canvas() && w->canvas() != primeiro, TimeScale::timeout(5000));
    // Emptied so that the title compared further down is that of the second question.
    titulo.clear();
  }
  CadCanvas* c = w->canvas();
  // The new drawing must not inherit the zone answered in the first, or there would be nothing to
  // ask.
  QCOMPARE(c->fusoUtm, 0);
  QCOMPARE(c->surveyPoints.size(), std::size_t(0));
  int proposto = 0;
  // The zone wanted is the one offered, so responderFuso first tries Enter, which must do nothing,
  // and then confirms with the box instead of changing the picker.
  responderFuso(23, &titulo, &proposto);
  // Counted right before the typing, so the line of the first drawing's point is not among the new
  // ones.
  const int antes = int(WindowTest::history(*w).size());
  WindowTest::type(*w, par);
  QCOMPARE(titulo, QStringLiteral("Criar Pontos — fuso UTM"));
  QCOMPARE(proposto, 23);
  QCOMPARE(visto.marca, QStringLiteral("UTM 23S — o último usado, não lido do desenho: confira"));
  QVERIFY(!visto.okNoInicio);
  QVERIFY(!visto.enterAceitou);
  QCOMPARE(c->fusoUtm, 23);
  // One point although Enter was tried as well: the typed pair is drawn once, after the zone is
  // confirmed.
  QCOMPARE(c->surveyPoints.size(), std::size_t(1));
  const QStringList novas = WindowTest::newLines(*w, antes);
  QCOMPARE(novas.value(novas.size() - 1),
           QStringLiteral("Criar Pontos — P1: E 480.300,026  N 8.120.809,962 (SIRGAS 2000 / UTM "
                          "23S — 16°59'47,82\" S, 45°11'06,26\" W)"));
}

// Makes the QApplication and runs the private slots. The .moc is included below it because the
// class with Q_OBJECT is declared in a .cpp.
QTEST_MAIN(TstFusoPerguntado)
#include "tst_fuso_perguntado.moc"
