// The image conversion command on the real window: the written file reported, its folder
// remembered, and opened in the drawing when the user asked for it.
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "raster/ConverterImagemDialog.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/raster/RasterTestUtil.h"

// Checks what the window does once the conversion dialog reports a written file. No conversion
// runs: the test makes a small GeoTIFF itself and emits the dialog's own signal with that path.
// The dialog is reached from a zero timer queued before the command, so the command must run an
// event loop before it returns. The history line, the remembered folder and the canvas are checked
// afterwards.
class TestImageConversion : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void reportedAndOpened_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("só gravado") << false;
    QTest::newRow("aberto ao terminar") << true;
  }
  void reportedAndOpened() {
    QFETCH(bool, open);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    w->setDrawingUtmZone(22);
    // Each row gets its own folder, sub0 or sub1, so the second row never meets the first one's
    // file.
    const QString tif = dir.filePath(QStringLiteral("sub%1/convertida.tif").arg(open));
    QDir().mkpath(QFileInfo(tif).absolutePath());
    QVERIFY(RasterTestUtil::make("rgb", tif, 64, 64, 31982, 500000, 7400064, 1.0));
    // Starts at the parent folder, so finding the subfolder later proves that the command changed
    // the setting.
    MrvdFile::settings()->setValue("GeoTIFF/ultimaPasta", dir.path());
    bool seen = false;
    QTimer::singleShot(0, w.get(), [&] {
      auto* d = w->findChild<ConverterImagemDialog*>();
      QVERIFY(d);
      seen = true;
      d->findChild<QCheckBox*>("convAbrir")->setChecked(open);
      MrvdTestResponder r;
      emit d->convertido(tif);
      if (d->isVisible()) static_cast<QDialog*>(d)->reject();
    });
    w->converterImagem();
    QVERIFY(seen);
    QCOMPARE(WindowTest::history(*w).filter("Converter imagem").last(),
             QStringLiteral("Converter imagem — gravado %1").arg(QDir::toNativeSeparators(tif)));
    QCOMPARE(MrvdFile::settings()->value("GeoTIFF/ultimaPasta").toString(),
             QFileInfo(tif).absolutePath());
    QCOMPARE(w->canvas()->rasters.size(), std::size_t(open ? 1 : 0));
    if (open)
      QCOMPARE(QFileInfo(w->canvas()->rasterPath(0)).canonicalFilePath(),
               QFileInfo(tif).canonicalFilePath());
    // Focus counts only when the platform made the window active.
    QVERIFY(w->commandLine->hasFocus() || !w->isActiveWindow());
  }
};

QTEST_MAIN(TestImageConversion)
#include "tst_image_conversion.moc"
