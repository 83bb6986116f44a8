// The image-to-GeoTIFF dialog driven offscreen, file dialogs answered by the test responder.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "RasterTestUtil.h"
#include "base/MrvdTestResponder.h"
#include "raster/ConverterImagemDialog.h"
#include "raster/Gdal.h"

using namespace RasterTestUtil;

// Each test builds its own dialog, gives it a source directly or through a queued file-dialog
// answer, and reads the outcome from accessors and from child widgets found by object name. The
// sources are written once by initTestCase, which Qt Test runs before the other slots. They sit in
// one temporary folder that lives as long as the test object, so files made by one test are still
// there for the next. Conversions really run, and the cancel test relies on events being handled
// while converter() has not yet returned.
class TstConverterDialog : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString p(const QString& n) { return dir.filePath(n); }
  // The name must belong to a QLabel of the dialog, as the result of findChild is used directly.
  // The text comes back with its markup, which lets the tests look for colours and line breaks.
  static QString label(ConverterImagemDialog& d, const char* name) {
    return d.findChild<QLabel*>(name)->text();
  }
 private slots:
  void initTestCase();
  void auxBesideImage();
  void auxWithoutImage();
  void ecwWithoutReader();
  void bandTexts_data();
  void bandTexts();
  void pixelSizes_data();
  void pixelSizes();
  void estimates();
  void destinationChoice();
  void notGeoreferenced();
  void noCoordinateSystem();
  void convertsAndSignals();
  void cancelWhileConverting();
  void cancelWhenIdleCloses();
};

void TstConverterDialog::initTestCase() {
  QVERIFY(Gdal::available());
  QVERIFY(make("rgb", p("foto.tif"), 300, 200, 31983, 300000, 7400000, 0.5));
  QFile::copy(p("foto.tif"), p("foto.tif.aux.xml"));  // only its presence matters
  QVERIFY(make("rgba", p("rgba.tif"), 300, 200, 31983, 300000, 7400000, 0.5));
  QVERIFY(make("dem", p("mdt.tif"), 300, 200, 31983, 300000, 7400000, 30));
  // EPSG 0 stands for no coordinate system. This raster feeds notGeoreferenced, while
  // noCoordinateSystem makes its own with real coordinates.
  QVERIFY(make("nogeo", p("semgeo.tif"), 50, 50, 0, 0, 0, 1));
  // At 6.25 million pixels this is by far the largest real raster here. Only cancelWhileConverting
  // uses it, and it needs a conversion still running when the cancel click arrives.
  QVERIFY(make("rgb", p("grande.tif"), 2500, 2500, 31983, 300000, 7400000, 1));
}

void TstConverterDialog::auxBesideImage() {
  ConverterImagemDialog d(true, dir.path());
  MrvdTestResponder r;
  // The answer has to be queued before escolherOrigem() opens the file dialog. That pending() is 0
  // afterwards shows the dialog was really asked for.
  r.path(p("foto.tif.aux.xml"));
  d.escolherOrigem();
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().at(0).title, QString("Converter imagem para GeoTIFF — imagem de origem"));
  // Picking the side file selects the image it belongs to: foto.tif.aux.xml leads to foto.tif, and
  // everything below describes that image.
  QCOMPARE(d.origem(), p("foto.tif"));
  QCOMPARE(label(d, "convArquivo"), QString("foto.tif"));
  const QStringList info = d.textoInfo().split('\n');
  QCOMPARE(info.size(), 3);
  QCOMPARE(info[0], QString("Tipo: TIF · arquivo .aux junto ✔ (georreferência lida dele)"));
  QVERIFY2(info[1].startsWith("Tamanho: 300 × 200 pixels · 3 cores (RGB) · "), qPrintable(info[1]));
  QVERIFY(info[2].startsWith("Georreferência: SIRGAS 2000 / UTM zone 23S · pixel de 0,50 m"));
  QVERIFY(d.podeConverter());
  // The proposed name is the source's base name plus _geotiff.tif in the source's folder, so it
  // never equals the source.
  QCOMPARE(d.destino(), p("foto_geotiff.tif"));
  QVERIFY(label(d, "convDestino").contains("(na mesma pasta)"));
  QVERIFY(label(d, "convDestino").contains("color:#9aa4ae"));
  QCOMPARE(d.aviso(), QString());
}

void TstConverterDialog::auxWithoutImage() {
  // The file is empty and has no image beside it, so the verdict can't come from its content.
  QFile f(p("sozinho.aux"));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.close();
  ConverterImagemDialog d(false, dir.path());
  d.setOrigem(p("sozinho.aux"));
  QVERIFY(!d.podeConverter());
  QVERIFY(d.aviso().startsWith("⚠ \"sozinho.aux\" é só o arquivo AUXILIAR da imagem"));
  QVERIFY(d.findChild<QLabel*>("convAvisoTexto")->text().contains("pasta.<br><br>Peça ao cliente"));
  QCOMPARE(label(d, "convArquivo"), QString("sozinho.aux"));
  QCOMPARE(label(d, "convDestino"), QString("—"));
  QVERIFY(d.findChild<QLabel*>("convEstimativa")->isHidden());
}

void TstConverterDialog::ecwWithoutReader() {
  // The warning depends on the driver being absent, so the test has no meaning where GDAL can read
  // ECW.
  if (Gdal::hasDriver("ECW")) QSKIP("this GDAL reads ECW");
  QFile f(p("cliente.ecw"));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.close();
  ConverterImagemDialog d(true, dir.path());
  d.setOrigem(p("cliente.ecw"));
  QCOMPARE(
      d.aviso(),
      QString(
          "⚠ Este computador não tem o leitor de ECW. Reinstale o Marvendo com o instalador mais "
          "recente (ele traz o leitor) e tente de novo."));
  // Without a reader there is no size or georeference to show, so the information shrinks to the
  // type line and no destination is proposed.
  QCOMPARE(d.textoInfo(), QString("Tipo: ECW"));
  QCOMPARE(d.destino(), QString());
  QVERIFY(!d.podeConverter());
}

void TstConverterDialog::bandTexts_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("mode");
  QTest::newRow("rgba") << "rgba.tif"
                        << " · 3 cores (RGBA) · " << 0;
  QTest::newRow("dem") << "mdt.tif"
                       << " · elevação (1 banda) · " << 1;
}
void TstConverterDialog::bandTexts() {
  QFETCH(QString, file);
  QFETCH(QString, text);
  QFETCH(int, mode);
  ConverterImagemDialog d(true, dir.path());
  // Mode 2 matches neither row's expected value (0 for RGBA, 1 for elevation). The check of modo()
  // therefore passes only if setting the source chooses the mode itself.
  d.setModo(2);
  d.setOrigem(p(file));
  QVERIFY2(d.textoInfo().contains(text), qPrintable(d.textoInfo()));
  QCOMPARE(d.modo(), mode);
  QCOMPARE(d.destino(), p(QFileInfo(file).completeBaseName() + "_geotiff.tif"));
}

void TstConverterDialog::pixelSizes_data() {
  QTest::addColumn<double>("pixel");
  QTest::addColumn<QString>("text");
  // The finer the pixel, the more decimals: three for 0.05, two for 0.5, one for 2.5 and none for
  // 30, with a decimal comma.
  QTest::newRow("0.5") << 0.5 << "pixel de 0,50 m";
  QTest::newRow("0.05") << 0.05 << "pixel de 0,050 m";
  QTest::newRow("2.5") << 2.5 << "pixel de 2,5 m";
  QTest::newRow("30") << 30.0 << "pixel de 30 m";
}
void TstConverterDialog::pixelSizes() {
  QFETCH(double, pixel);
  QFETCH(QString, text);
  // The row's tag goes into the file name, so each row writes and reads its own raster, such as
  // px_0.05.tif.
  const QString f = p(QString("px_%1.tif").arg(QTest::currentDataTag()));
  QVERIFY(make("gray", f, 20, 20, 31983, 300000, 7400000, pixel));
  ConverterImagemDialog d(true, dir.path());
  d.setOrigem(f);
  QVERIFY2(d.textoInfo().contains(text), qPrintable(d.textoInfo()));
  QVERIFY(d.textoInfo().contains("tons de cinza"));
}

void TstConverterDialog::estimates() {
  // 10000 × 10000 × 3 bands is 3e8 raw bytes. Mode 0 counts a tenth of that, and pyramids add a
  // third.
  QCOMPARE(ConverterImagemDialog::estimarBytes(10000, 10000, 3, false, 0, true), 3e8 * 0.1 * 1.33);
  QCOMPARE(ConverterImagemDialog::estimarBytes(10000, 10000, 3, false, 2, false), 3e8 * 0.55);
  // With the fourth argument true a sample counts 4 bytes and the ratio is 0.55 even in mode 0:
  // 100 × 100 × 4 × 0.55 = 22000 bytes.
  QCOMPARE(ConverterImagemDialog::estimarBytes(100, 100, 1, true, 0, false), 1e4 * 4 * 0.55);
  // A virtual image of 40,000 × 40,000 pixels shows thousands separators and gigabytes.
  const auto t = RunTool::run("gdal_translate", {"-q", "-of", "VRT", "-outsize", "40000", "40000",
                                                 p("foto.tif"), p("enorme.vrt")});
  QVERIFY(t.exitCode == 0);
  ConverterImagemDialog d(true, dir.path());
  d.setOrigem(p("enorme.vrt"));
  QVERIFY2(d.textoInfo().contains("40.000 × 40.000 pixels"), qPrintable(d.textoInfo()));
  // 40000 × 40000 × 3 × 0.1 × 1.33 is 638.4 million bytes, which divided by 1024² is 609. The
  // units are binary.
  QCOMPARE(label(d, "convEstimativa"), QString("Tamanho aproximado do GeoTIFF: ~609 MB"));
  d.findChild<QRadioButton*>("convSemPerda")->click();
  // The lossless ratio gives 4.8e9 × 0.55 × 1.33 = 3.51e9 bytes, or 3.3 when divided by 1024³.
  // Taking the pyramids away leaves 2.64e9, shown as 2,5 GB.
  QCOMPARE(label(d, "convEstimativa"), QString("Tamanho aproximado do GeoTIFF: ~3,3 GB"));
  d.findChild<QCheckBox*>("convPiramides")->click();
  QCOMPARE(label(d, "convEstimativa"), QString("Tamanho aproximado do GeoTIFF: ~2,5 GB"));
  ConverterImagemDialog small(true, dir.path());
  small.setOrigem(p("foto.tif"));
  // 300 × 200 × 3 × 0.1 × 1.33 is about 24 kB, far below a megabyte. The label shows 1 MB rather
  // than 0.
  QCOMPARE(label(small, "convEstimativa"), QString("Tamanho aproximado do GeoTIFF: ~1 MB"));
}

void TstConverterDialog::destinationChoice() {
  ConverterImagemDialog d(false, dir.path());
  d.setOrigem(p("foto.tif"));
  QDir().mkpath(p("saida"));
  MrvdTestResponder r;
  // The answers are used up in this order, one per opening of the save dialog. A name without an
  // extension gets .tif, while an existing .TIFF stays as typed, capitals included.
  r.path(p("saida/nova")).path(p("saida/NOVA.TIFF")).cancel();
  d.findChild<QPushButton*>("convAlterar")->click();
  QCOMPARE(d.destino(), p("saida/nova.tif"));
  // A folder other than the source's is written out in native form and in a darker colour than the
  // "same folder" note that auxBesideImage checks.
  QVERIFY(label(d, "convDestino").contains("(" + QDir::toNativeSeparators(p("saida")) + ")"));
  QVERIFY(label(d, "convDestino").contains("color:#555"));
  d.escolherDestino();
  QCOMPARE(d.destino(), p("saida/NOVA.TIFF"));
  d.escolherDestino();  // cancelled: nothing changes
  QCOMPARE(d.destino(), p("saida/NOVA.TIFF"));
  QCOMPARE(r.calls().at(0).title, QString("Converter imagem para GeoTIFF — salvar como"));
  QCOMPARE(r.calls().at(0).filter, QString("GeoTIFF (*.tif)"));
}

void TstConverterDialog::notGeoreferenced() {
  ConverterImagemDialog d(true, dir.path());
  d.setOrigem(p("semgeo.tif"));
  QCOMPARE(
      d.aviso(),
      QString(
          "⚠ A imagem não tem georreferência (nem no arquivo nem num .aux / .tfw ao lado). Peça a "
          "quem enviou todos os arquivos de mesmo nome."));
  QVERIFY(!d.podeConverter());
  // converter() is called directly, past the button, and must refuse by itself.
  QVERIFY(!d.converter());
}

void TstConverterDialog::noCoordinateSystem() {
  // Coordinates but no system: allowed, with the warning that the zone is asked on opening.
  QVERIFY(make("noproj", p("semsistema.tif"), 60, 40, 0, 300000, 7400000, 1.0));
  ConverterImagemDialog d(false, dir.path());
  d.setOrigem(p("semsistema.tif"));
  // A warning doesn't always block: here aviso() has text and podeConverter() is still true, so
  // code must not derive one from the other.
  QVERIFY(d.podeConverter());
  QCOMPARE(d.aviso(),
           QString("⚠ O arquivo não diz o sistema de coordenadas: o GeoTIFF sai com as mesmas "
                   "coordenadas, e o fuso é perguntado ao abrir no desenho."));
  QVERIFY2(d.textoInfo().contains("Georreferência: sem sistema no arquivo · pixel de 1,0 m ✔"),
           qPrintable(d.textoInfo()));
}

void TstConverterDialog::convertsAndSignals() {
  ConverterImagemDialog d(true, dir.path());
  d.setOrigem(p("foto.tif"));
  QSignalSpy spy(&d, &ConverterImagemDialog::convertido);
  // converter() returns only once the conversion has ended, so the signal and the file can be
  // checked right after it without waiting.
  QVERIFY(d.converter());
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toString(), p("foto_geotiff.tif"));
  QVERIFY(d.status().startsWith("Pronto ✔ — foto_geotiff.tif ("));
  QVERIFY(d.status().endsWith("). Abre igual no Windows e no Mac."));
  QVERIFY(QFileInfo(p("foto_geotiff.tif")).size() > 0);
  QVERIFY(d.podeConverter());
  QVERIFY(d.findChild<QRadioButton*>("convOrto")->isEnabled());
}

void TstConverterDialog::cancelWhileConverting() {
  ConverterImagemDialog d(true, dir.path());
  d.setOrigem(p("grande.tif"));
  d.setModo(2);
  d.setDestino(p("grande_saida.tif"));
  d.show();
  QStringList seen;
  bool secondIgnored = false, optionsLocked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] { seen << d.status(); });
  watch.start(5);
  // The timer fires from the events handled inside the converter() call further down, so this
  // block runs in the middle of the conversion. It has to be set up before that call, which
  // doesn't return until the conversion is over.
  QTimer::singleShot(0, [&] {
    // This is a second call nested in the first. It must return false at once and leave the
    // running conversion alone.
    secondIgnored = !d.converter();
    optionsLocked = !d.findChild<QRadioButton*>("convMdt")->isEnabled() && !d.podeConverter();
    d.findChild<QPushButton*>("convCancelar")->click();
    // The status is read right after the click because "Cancelando…" may be gone again before the
    // 5 ms timer next looks.
    seen << d.status();
  });
  QSignalSpy spy(&d, &ConverterImagemDialog::convertido);
  QVERIFY(!d.converter());
  watch.stop();
  QVERIFY(secondIgnored && optionsLocked);
  QVERIFY2(seen.contains("Cancelando…"), qPrintable(seen.join('|')));
  QCOMPARE(d.status(), QString("⚠ Conversão cancelada."));
  // ultimoErro() carries the bare message, and the status line adds the warning sign in front.
  QCOMPARE(d.ultimoErro(), QString("Conversão cancelada."));
  QCOMPARE(spy.count(), 0);
  // A cancelled conversion leaves no partial file under the destination name.
  QVERIFY(!QFileInfo::exists(p("grande_saida.tif")));
  QVERIFY(d.findChild<QRadioButton*>("convMdt")->isEnabled());
  QVERIFY(d.podeConverter());
  QVERIFY(d.isVisible());  // cancelling a conversion does not close the dialog
}

void TstConverterDialog::cancelWhenIdleCloses() {
  ConverterImagemDialog d(true, dir.path());
  d.show();
  // The same button has two roles: it stops a running conversion, as in cancelWhileConverting, and
  // with none running it rejects the dialog.
  d.findChild<QPushButton*>("convCancelar")->click();
  QVERIFY(!d.isVisible());
  QCOMPARE(d.result(), int(QDialog::Rejected));
  QCOMPARE(d.objectName(), QString("converterImagem"));
  QCOMPARE(d.windowTitle(), QString("Converter imagem para GeoTIFF — Marvendo v1.0"));
}

QTEST_MAIN(TstConverterDialog)
#include "tst_converter_dialog.moc"
