/*
 * Sends one small drawing through printDrawing, exportDrawingImage and renderPrintPreview and
 * judges the resulting files from outside: pdfinfo, qpdf and pdftotext read the PDFs, Python's PIL
 * and QImage the pictures. Printing and exporting work on a temporary copy of the drawing, so many
 * tests also check that no copy is left behind and that the canvas keeps its file name and
 * modified flag. Failures are provoked with a file-size limit, a missing folder or an open
 * temporary folder, and must give an exact message. All tests write into one shared output folder.
 */
#include <QDirIterator>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include "../common/FileSizeLimit.h"
#include "../common/PaperInk.h"
#include "../common/RunTool.h"
#include "../common/TestPaths.h"
#include "base/AppTheme.h"
#include "canvas/CadCanvas.h"

namespace {
// A closed rectangle of 400 by 300 units whose first point is repeated at the end, one label and
// one survey point. Later tests depend on these coordinates and search the output for both texts,
// so changing them here changes what those tests must expect.
void fill(CadCanvas& c) {
  c.polylines.append({QPointF(330000, 7395000), QPointF(330400, 7395000), QPointF(330400, 7395300),
                      QPointF(330000, 7395300), QPointF(330000, 7395000)});
  // Colour, layer and style are lists parallel to polylines and need one entry for each line, at
  // the same index.
  c.polylineColors.append(QColor("#d7dde5"));
  c.polylineLayers.append("0");
  c.polylineStyles.append(CadCanvas::LineStyle());
  CadCanvas::TextLabel t;
  t.x = 330050;
  t.y = 7395150;
  t.height = 12;
  t.text = "FAZENDA BOA VISTA";
  c.textLabels.append(t);
  CadCanvas::SurveyPoint p;
  p.name = "MARCO-07";
  p.x = 330200;
  p.y = 7395100;
  p.markerSize = 2;
  p.textHeight = 6;
  c.surveyPoints.append(p);
}

// Temporary copies left behind anywhere under the temporary folder.
QStringList leftovers() {
  QStringList out;
  // Hidden files and subfolders are included, because a copy may sit in a working folder of its
  // own. The prefix is compared with the bare file name, not with the path.
  QDirIterator it(QDir::tempPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (QFileInfo(f).fileName().startsWith("marvendo_")) out << f;
  }
  return out;
}

// "Page size:" is 10 characters long, hence mid(10). Without such a line the result is empty and
// the caller's comparison fails.
QString pdfinfoPageSize(const QString& pdf) {
  const auto r = RunTool::run("pdfinfo", {pdf});
  for (const QString& line : QString::fromUtf8(r.out).split('\n'))
    if (line.startsWith("Page size:")) return line.mid(10).trimmed();
  return {};
}
}  // namespace

class TestPrintExport : public QObject {
  Q_OBJECT
  QTemporaryDir out;

 private slots:
  // Scale 0 fits the drawing to the sheet; other values are the denominator of a fixed scale.
  // pdfinfo counts in points of 1/72 inch: A2 is 594 by 420 mm when landscape, and 594 / 25.4 * 72
  // gives 1684, 420 gives 1191.
  void pdfPages_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("pdfinfo");
    QTest::newRow("A4 fitted") << int(QPageSize::A4) << false << 0.0 << "595 x 842 pts (A4)";
    QTest::newRow("A2 landscape 1:2000")
        << int(QPageSize::A2) << true << 2000.0 << "1684 x 1191 pts (A2)";
  }
  void pdfPages() {
    QFETCH(int, size);
    QFETCH(bool, landscape);
    QFETCH(double, scale);
    QFETCH(QString, pdfinfo);
    CadCanvas c;
    fill(c);
    // Given a path and a modified flag so that the checks after printing can tell whether work on
    // the temporary copy leaked into this canvas.
    c.filePath = "/algum/lugar/desenho.mrvd";
    c.modified = true;
    const QString pdf = out.filePath(QString("sheet_%1.pdf").arg(size));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(size)));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Places the origin at the corner of the paper instead of the corner of the printable area.
    printer.setFullPage(true);
    // The null rectangle stands for the whole drawing, with no window chosen.
    QVERIFY(c.printDrawing(printer, scale, QRectF()));
    QCOMPARE(c.filePath, QString("/algum/lugar/desenho.mrvd"));
    QVERIFY(c.modified);
    QVERIFY(leftovers().isEmpty());
    QCOMPARE(pdfinfoPageSize(pdf), pdfinfo);
    const auto check = RunTool::run("qpdf", {"--check", pdf});
    QVERIFY2(check.exitCode == 0, check.out.constData());
    // The "-" sends the text to standard output. Finding both names shows that they went into the
    // PDF as text and not merely as outlines.
    const auto text = RunTool::run("pdftotext", {pdf, "-"});
    QVERIFY2(text.out.contains("FAZENDA BOA VISTA"), text.out.constData());
    QVERIFY(text.out.contains("MARCO-07"));
  }

  // The window spans x 330040 to 330160 and y 7395140 to 7395170. The label starts at (330050,
  // 7395150), inside it; the point at (330200, 7395100) lies outside in both directions.
  void printedWindow() {
    CadCanvas c;
    fill(c);
    const QString pdf = out.filePath("window.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // a window around the label only: the point's name falls outside the sheet
    QVERIFY(c.printDrawing(printer, 0, QRectF(330040, 7395140, 120, 30)));
    const auto text = RunTool::run("pdftotext", {pdf, "-"});
    QVERIFY(text.out.contains("FAZENDA"));
    QVERIFY(!text.out.contains("MARCO-07"));
  }

  // The format follows the extension whatever its case, and a .tif name still receives PNG data.
  void pngCarriesItsResolution_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("format");
    QTest::newRow("png 150") << "a.png" << 150 << "PNG";
    QTest::newRow("png 96") << "b.PNG" << 96 << "PNG";
    QTest::newRow("upper-case JPEG") << "c.JPEG" << 100 << "JPEG";
    QTest::newRow("jpg") << "d.jpg" << 72 << "JPEG";
    QTest::newRow("tif gets PNG data") << "e.tif" << 50 << "PNG";
  }
  void pngCarriesItsResolution() {
    QFETCH(QString, name);
    QFETCH(int, dpi);
    QFETCH(QString, format);
    CadCanvas c;
    fill(c);
    const QString path = out.filePath(name);
    QString error;
    QVERIFY2(c.exportDrawingImage(path, QSizeF(210, 297), dpi, 90, 0, QRectF(), &error),
             qPrintable(error));
    QVERIFY(leftovers().isEmpty());
    // Prints format, width, height and both resolutions on one line. PNG stores whole dots per
    // metre, and 150 dpi is 5905.5 of them, so the value read back is not exact and has to be
    // rounded.
    const auto r = RunTool::python(
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
        "d = im.info.get('dpi', (0, 0))\n"
        "print(im.format, im.size[0], im.size[1], round(float(d[0])), round(float(d[1])))\n",
        {path});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // value() returns an empty string for a missing field, so short output fails a comparison
    // instead of reading past the end of the list.
    const QStringList f = QString::fromUtf8(r.out).trimmed().split(' ');
    QCOMPARE(f.value(0), format);
    // Paper is in millimetres: at 150 dpi an A4 sheet is 210 / 25.4 * 150 = 1240 pixels wide and
    // 1754 high.
    QCOMPARE(f.value(1).toInt(), qRound(210 / 25.4 * dpi));
    QCOMPARE(f.value(2).toInt(), qRound(297 / 25.4 * dpi));
    if (format == "PNG") {  // pHYs in dots per metre, read back as dots per inch
      QCOMPARE(f.value(3).toInt(), dpi);
      QCOMPARE(f.value(4).toInt(), dpi);
    }
  }

  // The message reports the size that was asked for: 841 / 25.4 * 400 = 13244 pixels. With the
  // huge dpi the width passes 17 thousand million, beyond a 32-bit integer, so the size must be
  // computed in a wider type for the message to be right.
  void refusals_data() {
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("message");
    QTest::newRow("A0 at 400 dpi") << QSizeF(841, 1189) << 400
                                   << "A imagem ficaria com 13.244 × 18.724 pixels — grande demais "
                                      "para gerar e para abrir nos "
                                      "outros programas. Use 300 dpi ou um papel menor.";
    QTest::newRow("huge dpi does not wrap")
        << QSizeF(210, 297) << 2147483647
        << "A imagem ficaria com 17.754.786.058 × 25.110.340.282 pixels — "
           "grande demais para gerar e para abrir nos outros "
           "programas. Use 300 dpi ou um papel menor.";
    QTest::newRow("tiny paper") << QSizeF(1, 1) << 96 << "Tamanho de papel inválido.";
    QTest::newRow("negative dpi") << QSizeF(210, 297) << -300 << "Tamanho de papel inválido.";
  }
  void refusals() {
    QFETCH(QSizeF, paper);
    QFETCH(int, dpi);
    QFETCH(QString, message);
    CadCanvas c;
    fill(c);
    QString error;
    QVERIFY(!c.exportDrawingImage(out.filePath("x.png"), paper, dpi, 90, 0, QRectF(), &error));
    QCOMPARE(error, message);
    QVERIFY(!QFile::exists(out.filePath("x.png")));
    // The caller may pass null when it does not want the message; the refusal stays the same.
    QVERIFY(!c.exportDrawingImage(out.filePath("x.png"), paper, dpi, 90, 0, QRectF(), nullptr));
  }

  void failedWriteLeavesNoCopy_data() {
    QTest::addColumn<QString>("folder");  // under the output folder
    QTest::addColumn<int>("limit");       // file-size limit in bytes, 0 none
    QTest::addColumn<QString>("message");
    // %1 stands for the temporary folder and is filled in by the test itself, in native notation.
    // The other messages do not contain it.
    const QString copy = QStringLiteral(
        "Não foi possível preparar o desenho: a cópia temporária do desenho não pôde ser gravada "
        "em %1: arquivo maior que o limite permitido.");
    QTest::newRow("missing folder")
        << "no/such/folder" << 0 << "Não foi possível gravar a imagem: pasta inexistente.";
    // The copy of the drawing fits, the sheet does not.
    QTest::newRow("sheet cut short")
        << "corte" << 3000
        << "Não foi possível gravar a imagem: arquivo maior que o limite permitido.";
    QTest::newRow("copy of the drawing cut short") << "copia" << 200 << copy;
  }
  // Every way out names its cause and leaves neither a temporary copy nor a part of the image.
  void failedWriteLeavesNoCopy() {
    QFETCH(QString, folder);
    QFETCH(int, limit);
    QFETCH(QString, message);
    message.replace("%1", QDir::toNativeSeparators(QDir::tempPath()));
    CadCanvas c;
    fill(c);
    c.modified = true;
    const QString dir = out.filePath(folder);
    // The "no/" row needs its folder to be missing, so only the other rows have theirs created.
    if (!folder.startsWith("no/")) QVERIFY(QDir().mkpath(dir));
    QString error;
    bool written = true;
    {
      // The limit exists only within this block, so it is gone before the checks and does not
      // affect what later tests write. With limit 0 none is created.
      std::unique_ptr<FileSizeLimit> cap;
      if (limit > 0) cap = std::make_unique<FileSizeLimit>(limit);
      written =
          c.exportDrawingImage(dir + "/x.png", QSizeF(100, 100), 300, 90, 0, QRectF(), &error);
    }
    QVERIFY(!written);
    QCOMPARE(error, message);
    QVERIFY(leftovers().isEmpty());
    // Lists every entry, hidden ones included, so a partial image under some other name would also
    // be found.
    if (!folder.startsWith("no/"))
      QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
               QStringList());
    // A failed export must neither clear the modified flag nor give the drawing a path.
    QVERIFY(c.modified);
    QVERIFY(c.filePath.isEmpty());
  }

  // A print whose copy of the drawing cannot be written says why, and prints nothing.
  void printCopyCause() {
    CadCanvas c;
    fill(c);
    const QString pdf = out.filePath("copia.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QString error;
    bool printed = true;
    {
      // At 200 bytes the copy of the drawing already fails, so printing must stop before the PDF
      // is created.
      FileSizeLimit cap(200);
      printed = c.printDrawing(printer, 0, QRectF(), &error);
    }
    QVERIFY(!printed);
    // printDrawing returns the bare cause, without the opening words or the full stop that
    // exportDrawingImage puts around the same text.
    QCOMPARE(error, QStringLiteral("a cópia temporária do desenho não pôde ser gravada em %1: "
                                   "arquivo maior que o limite permitido")
                        .arg(QDir::toNativeSeparators(QDir::tempPath())));
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(leftovers().isEmpty());
  }

  // A temporary folder every account may write: the copy of the drawing is never made there
  // (another account could swap its folder), the print says why and prints nothing.
  void printCopyInOpenTemp() {
    CadCanvas c;
    fill(c);
    const QString temp = out.filePath("tmp-aberta");
    QVERIFY(QDir().mkpath(temp));
    // In Qt's flags each hex digit is one class of user: owner, current user, group and others.
    // 0x7777 gives all of them read, write and execute, which makes the folder writable by other
    // accounts.
    QVERIFY(QFile::setPermissions(temp, QFileDevice::Permissions(0x7777)));
    const QString pdf = out.filePath("aberta.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // TMPDIR belongs to the whole process. It is put back right after the call and before the
    // first check, because a failing QVERIFY leaves the function at once and later tests would run
    // with the open folder.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    QString error;
    const bool printed = c.printDrawing(printer, 0, QRectF(), &error);
    qputenv("TMPDIR", oldTemp);
    QVERIFY(!printed);
    // One arg() call fills all three occurrences of %1.
    QCOMPARE(error, QStringLiteral("a cópia temporária do desenho não pôde ser gravada em %1: a "
                                   "pasta temporária %1 não serve para trabalho, outra conta "
                                   "poderia trocar o que se põe nela: Outra conta deste "
                                   "computador pode gravar na pasta %1")
                        .arg(QDir::toNativeSeparators(temp)));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
  }

  void exportAtScaleIsWhitePaper() {
    CadCanvas c;
    fill(c);
    const QString path = out.filePath("scale.png");
    QVERIFY(c.exportDrawingImage(path, QSizeF(100, 100), 100, 90, 5000, QRectF(), nullptr));
    QImage img(path);
    // 100 mm at 100 dpi is 393.7 pixels, rounded to 394.
    QCOMPARE(img.size(), QSize(394, 394));
    QCOMPARE(img.pixelColor(2, 2), QColor(Qt::white));
    // 400 m at 1:5000 is 80 mm of paper, 315 px: the square's outline crosses the centre row
    int dark = 0;
    // Row 197 is half of 394. The outline's own colour #d7dde5 has a red value of 215 and would
    // not count as dark, so passing this test also requires that light colours are turned into
    // dark ink for paper. The left and right sides give at least one pixel each, hence the minimum
    // of 2.
    for (int x = 0; x < img.width(); ++x) dark += qRed(img.pixel(x, 197)) < 128;
    QVERIFY(dark >= 2);
  }

  // Paper whatever the look: the sheet printed or exported under the dark and under the
  // classic theme is the same, a vertex table and a stamp's texts with it.
  void paperUnderBothThemes_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("PDF") << "pdf";
    QTest::newRow("PNG") << "png";
    QTest::newRow("preview") << "preview";  // the widget's own paint, as a printer's bands
  }
  void paperUnderBothThemes() {
    QFETCH(QString, kind);
    // The same canvas serves both themes, so the theme is the only thing that differs between the
    // two files.
    CadCanvas c;
    fill(c);
    CadCanvas::TableEntity t;
    t.originX = 330020;
    t.originY = 7395280;
    t.textHeight = 6;
    t.rowHeight = 11;
    t.title = "QUADRO DE COORDENADAS";
    t.headers = {"Vértice", "E", "N"};
    t.rows = {{"MARCO-07", "330200,00", "7395100,00"}, {"MARCO-08", "330400,00", "7395300,00"}};
    // Columns as wide as their texts: a table without widths clips its words to slivers.
    t.columnWidths = {40, 45, 50};
    c.tables.append(t);
    CadCanvas::PropertyInfoBlock b;
    b.x = 330250;
    b.y = 7395250;
    b.imovel = "FAZENDA BOA VISTA";
    b.municipioComarca = "Lavras";
    b.estado = "MG";
    c.infoBlocks.append(b);
    QStringList files;
    // The theme is set for the whole application. The classic one comes last and therefore remains
    // in force for the tests that follow. The flag becomes 1 or 0 in the file name, which keeps
    // the two results apart.
    for (const bool dark : {true, false}) {
      applyApplicationTheme(dark);
      const QString path =
          out.filePath(QString("tema%1.%2").arg(dark).arg(kind == "pdf" ? "pdf" : "png"));
      if (kind == "pdf") {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
        QVERIFY(c.printDrawing(printer, 0, QRectF()));
      } else if (kind == "png") {
        QVERIFY(c.exportDrawingImage(path, QSizeF(210, 297), 100, 90, 0, QRectF(), nullptr));
      } else {
        // 840 by 1188 pixels for 210 by 297 mm, exactly 4 pixels per millimetre in both
        // directions.
        const QPixmap preview =
            c.renderPrintPreview(QSize(840, 1188), QSizeF(210, 297), 0, QRectF(), nullptr);
        QVERIFY(!preview.isNull() && preview.save(path, "PNG"));
      }
      files << path;
    }
    // Two PDFs can differ in bytes, for instance in their creation date, while showing the same
    // sheet, so they go through a comparison of their own. Pictures must match pixel for pixel.
    if (kind == "pdf") {
      const QString failure = PaperInk::compareThemes(files[0], files[1], 5);
      QVERIFY2(failure.isEmpty(), qPrintable(failure));
    } else {
      const QImage a(files[0]), b(files[1]);
      // Two images that failed to load would compare as equal, so the first must be valid; the
      // size check then covers the second.
      QVERIFY(!a.isNull());
      QCOMPARE(a.size(), b.size());
      QVERIFY(a == b);
    }
  }

  void previews() {
    CadCanvas c;
    fill(c);
    // Starts at -1 so that the 0 expected below can only come from the call.
    double eff = -1;
    // A width of 3 pixels is too small for a preview: the result is a null pixmap and the
    // effective scale is set to 0.
    QVERIFY(c.renderPrintPreview(QSize(3, 100), QSizeF(210, 297), 1000, QRectF(), &eff).isNull());
    QCOMPARE(eff, 0.0);
    // The sheet gets one pixel per millimetre. At 1:1000 the 400-unit rectangle needs 400 mm, more
    // than the 210 mm of paper, yet the requested scale must be kept and not fitted.
    const QPixmap p = c.renderPrintPreview(QSize(210, 297), QSizeF(210, 297), 1000, QRectF(), &eff);
    QCOMPARE(p.size(), QSize(210, 297));
    QVERIFY2(qAbs(eff - 1000) < 1, qPrintable(QString::number(eff)));
    QVERIFY(leftovers().isEmpty());

    c.setPrintPreviewCache(true);
    // Switching the cache on is followed by a first rendering, which creates the canvas kept in
    // printPreviewCanvas.
    c.renderPrintPreview(QSize(100, 141), QSizeF(210, 297), 0, QRectF(), nullptr);
    QVERIFY(c.printPreviewCanvas);
    // Kept only to compare identity; the canvas still belongs to c and goes away when the cache is
    // switched off.
    CadCanvas* kept = c.printPreviewCanvas.get();
    c.polylines.clear();  // not seen while the cache is on
    // The paper is turned to landscape here, which must not cause a new copy: the cached canvas
    // depends on the drawing, not on the sheet.
    const QPixmap again =
        c.renderPrintPreview(QSize(100, 141), QSizeF(297, 210), 0, QRectF(), nullptr);
    QCOMPARE(c.printPreviewCanvas.get(), kept);
    QVERIFY(!again.isNull());
    c.setPrintPreviewCache(false);
    QVERIFY(!c.printPreviewCanvas);
  }
};

QTEST_MAIN(TestPrintExport)
#include "tst_print_export.moc"
