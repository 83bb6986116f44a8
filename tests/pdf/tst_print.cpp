// "Imprimir": the real main window offscreen, the print dialog driven as a user would, the
// file dialogs and boxes answered by the responder. Written sheets are measured by outside
// tools: pdfinfo (page size), pdftocairo and Python PIL (the square in pixels, image sizes,
// JPEG tables), pdftotext (the label), qpdf --check; signed PDFs by pdfsig and openssl.
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include "base/CrashLog.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/printing/FitPreview.h"
#include "mainwindow/printing/PrintDialog.h"
#include "mainwindow/signing/AssinarPdfDialog.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "pdf/IcpPolicy.h"
#include "pdf/PdfSign.h"
#include "raster/Gdal.h"
#include "raster/OnlineSource.h"
#include "raster/RasterReader.h"
#include "tests/common/DialogWalk.h"
#include "tests/common/EvilCode.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/PdfSignTestUtil.h"
#include "tests/common/RunTool.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/SigningFixtures.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"
#include "tests/common/WalkWindows.h"
#include "tests/common/WriteFailures.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// The lower left corner of the fixture's square, in metres. The GeoTIFF row of sheetInk() repeats
// the same corner as literal text for gdal_create, so a change here has to be made there too.
const double kX0 = 330000, kY0 = 7395000;
const QString kPin = QStringLiteral("Pin#7781x");

// These settings and those of MrvdFile::settings() are read and written side by side in the tests;
// where a value has to pass from one object to the other at once, as in savedStamps(), both are
// synced.
QSettings ini() {
  return WindowTest::settings();
}

// Gives the log as it stands now, oldest line first. Tests that look for new lines note the size
// beforehand and take the rest with mid(). A log that cannot be opened gives an empty list.
QStringList logLines() {
  QFile f(CrashLog::logFilePath());
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList out;
  // The first 25 bytes are cut before decoding, so a line of 30 bytes leaves its last five.
  // Shorter pieces are dropped, among them the empty one after the last line break.
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.size() > 25) out << QString::fromUtf8(l.mid(25));  // after the time stamp
  return out;
}

// The 100 m square with a 0.5 mm black line and a label inside it; `wide` adds a 300 × 200 m
// frame around it.
void fill(CadCanvas* c, bool wide = false, bool square = true, bool label = true) {
  // Lines, colours, styles and layers are parallel lists joined by their index, so they are
  // emptied together. The rest goes too, as a leftover label or table would widen the extents and
  // shift the scale and the centre that the tests compute with.
  c->polylines.clear();
  c->polylineColors.clear();
  c->polylineStyles.clear();
  c->polylineLayers.clear();
  c->textLabels.clear();
  c->hatches.clear();
  c->surveyPoints.clear();
  c->tables.clear();
  c->infoBlocks.clear();
  // Appends to the four parallel lists in one place, so that they keep the same length.
  const auto add = [c](const QList<QPointF>& pts) {
    c->polylines.append(pts);
    c->polylineColors.append(QColor(Qt::black));
    CadCanvas::LineStyle style;
    style.weightMm = 0.5;
    c->polylineStyles.append(style);
    c->polylineLayers.append(QStringLiteral("0"));
  };
  // The ring repeats its first point to be closed. It is added before the frame, so it is
  // polylines[0], which blockFigures() relies on when it moves a vertex.
  if (square)
    add({QPointF(kX0, kY0), QPointF(kX0 + 100, kY0), QPointF(kX0 + 100, kY0 + 100),
         QPointF(kX0, kY0 + 100), QPointF(kX0, kY0)});
  // The frame runs from -100 to 200 across and from -50 to 150 up, so its centre is the square's
  // centre, 50, 50. Adding it changes the extents but not the middle of the sheet.
  if (wide)
    add({QPointF(kX0 - 100, kY0 - 50), QPointF(kX0 + 200, kY0 - 50), QPointF(kX0 + 200, kY0 + 150),
         QPointF(kX0 - 100, kY0 + 150), QPointF(kX0 - 100, kY0 - 50)});
  if (label) {
    CadCanvas::TextLabel t;
    t.x = kX0 + 6;
    t.y = kY0 + 6;
    t.text = QStringLiteral("LOTE SETE");
    t.height = 2;
    t.color = Qt::black;
    c->textLabels.append(t);
  }
  // Also fits the view to the content, which the drags need: they turn drawing points into pixels
  // of the visible canvas.
  c->zoomExtents();
}

// Zeros stand for a page that could not be measured, so the size comparisons fail without a
// separate check.
struct PdfPage {
  double wMm = 0, hMm = 0;
};
// pdfinfo gives points, 72 to the inch: 595.28 / 72 × 25.4 is 210 mm. The first match is used, and
// without one the zero page is returned.
PdfPage pageOf(const QString& pdf) {
  const RunTool::Result r = RunTool::run("pdfinfo", {pdf});
  const QRegularExpressionMatch m =
      QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(QString::fromUtf8(r.out));
  if (!m.hasMatch()) return {};
  return {m.captured(1).toDouble() / 72 * 25.4, m.captured(2).toDouble() / 72 * 25.4};
}

// The "-" sends the text to standard output. simplified() turns line breaks and runs of blanks
// into single blanks, so the result can be searched, compared whole or split into words.
QString pdfText(const QString& pdf) {
  return QString::fromUtf8(RunTool::run("pdftotext", {pdf, "-"}).out).simplified();
}

// The tool must have started as well as ended with 0: a missing qpdf counts as a failure, not as a
// clean file.
bool qpdfClean(const QString& pdf) {
  const RunTool::Result r = RunTool::run("qpdf", {"--check", pdf});
  return r.started && r.exitCode == 0;
}

// The square's side (mm) on each axis of a measured picture, and its strokes' widths.
QString squareReport(const QJsonObject& o, double dpi) {
  // Each axis must show exactly two strokes, the two opposite sides of the square. The side is
  // taken from the start of one stroke to the start of the other, so the line's width drops out:
  // at 600 dpi, starts 1181 pixels apart give 50.0 mm.
  QStringList out;
  for (const char* axis : {"row", "col"}) {
    const QJsonArray s = o[axis].toArray();
    // Another count returns a sentence without the "|" separator. squareSides() then finds one
    // part instead of two and fails, and the sentence says how many strokes there were.
    if (s.size() != 2) return QStringLiteral("%1: %2 traços").arg(axis).arg(s.size());
    const double side = (s[1].toArray()[0].toDouble() - s[0].toArray()[0].toDouble()) / dpi * 25.4;
    out << QString::number(side, 'f', 1);
  }
  return out.join('|');
}

// The sheet's file in `work` for an output (0 PDF, 1 printer, 2 PNG, 3 JPEG).
QString outputFile(const QString& work, int output) {
  // The printer shares the PDF's name because the tests send it to a file.
  return work + (output == 2 ? "/folha.png" : output == 3 ? "/folha.jpg" : "/folha.pdf");
}

// The file the run's output goes to: named in the file dialog for a PDF or an image, in the
// system's print dialog (printing to a PDF file) for the printer.
void answerOutputFile(int output, const QString& file, MrvdTestResponder& r) {
  // Has to be called before the dialog in question appears: it either queues the path for the
  // responder or arms a hook for the next modal window, and both take effect later, when the run
  // gets that far.
  if (output != 1) {
    r.path(file);
    return;
  }
  WindowTest::onNextModal([file](QWidget* m) {
    auto* pd = qobject_cast<QPrintDialog*>(m);
    if (!pd) return;
    // The name goes to the printer object and to the dialog's own fields as well, with its PDF
    // entry selected, so that what the dialog holds when it is accepted agrees with the name asked
    // for.
    pd->printer()->setOutputFileName(file);
    for (QComboBox* box : pd->findChildren<QComboBox*>())
      for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains("PDF")) box->setCurrentIndex(i);
    if (auto* name = pd->findChild<QLineEdit*>("filename")) name->setText(file);
    pd->accept();
  });
}

QFileInfoList strayFiles(const QString& dir) {
  // Hidden files are listed too, as a temporary file left by a failed or finished write may begin
  // with a dot.
  return QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
}  // namespace

// One main window, made in initTestCase(), serves the whole run. init() gives each data row its
// own folder, a refilled drawing and signing settings without leftovers; cleanup() closes a dialog
// a failed row left open. The rows work alike: open() the dialog, set its boxes, queue the answers
// in a responder, press the button with printAndWait(), then compare the files, the history lines
// and the log.
class TestPrint : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void command_data();
  void command();
  void defaults_data();
  void defaults();
  void scale_data();
  void scale();
  void imageSizeLine_data();
  void imageSizeLine();
  void placementPreviewSize_data();
  void placementPreviewSize();
  void rowsPerOutput();
  void windowPick();
  void cancel();
  void blockFigures_data();
  void blockFigures();
  void refusedScale();
  void pdf_data();
  void pdf();
  void names_data();
  void names();
  void failedWriteKeepsOldFile_data();
  void failedWriteKeepsOldFile();
  void images();
  void plantedLinksLose_data();
  void plantedLinksLose();
  void folderSwappedForLink_data();
  void folderSwappedForLink();
  void printer();
  void printerToFileLink();
  void signatureGroup();
  void signatureGroupRefusedModule();
  void savedStamps_data();
  void savedStamps();
  void signing_data();
  void signing();
  void signingProblems();
  void pfxWithoutFile_data();
  void pfxWithoutFile();
  void pfxAsOpensslReads();
  void existingOutput_data();
  void existingOutput();
  void fitWarning_data();
  void fitWarning();
  void fitWarningQuotesTheBox_data();
  void fitWarningQuotesTheBox();
  void layerDuringPick_data();
  void layerDuringPick();
  void smallTexts_data();
  void smallTexts();
  void sheetInk_data();
  void sheetInk();
  void fitMargin_data();
  void fitMargin();
  void pngSheetOffThread();
  void policyRefused_data();
  void policyRefused();
  void certificateValidity();
  void signingLayout_data();
  void signingLayout();
  void screenFit();

 private:
  // Declared before the window, so it is destroyed after it: the window is gone by the time its
  // files are removed.
  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> w_;
  SigningFixtures::Certs certs_;
  QString anaPfx_;
  QString work_;
  // Counts the rows, so that each has a folder of its own and may compare the whole folder listing
  // with what it should have written.
  int serial_ = 0;

  PrintDialog* open();
  // Looks for the dialog among the window's children at the moment of the call, so the answer is
  // null before it opens and again after it has been deleted. A closed dialog may linger for a
  // turn of the event loop, hence the waiting checks.
  PrintDialog* dialog() { return w_->findChild<PrintDialog*>(); }
  // The object names are a contract with the dialog. A name that is not found gives null, and most
  // callers use the result at once, so renaming a widget there means renaming it here.
  template <class T>
  T* child(PrintDialog* d, const char* name) {
    return d->findChild<T*>(QString::fromLatin1(name));
  }
  QRadioButton* radio(PrintDialog* d, const QString& text);
  // Picks the plot window from a to b (drawing units) by dragging on the drawing.
  void pickOn(PrintDialog* d, const QPointF& a, const QPointF& b);
  // Presses "Imprimir" and waits until the run has closed the dialog.
  bool printAndWait(PrintDialog* d);
  // The PDF of one run: paper, orientation, scale text, the chosen file.
  bool printPdf(const QString& paper, bool landscape, const QString& scale, const QString& file,
                MrvdTestResponder& r, bool windowChecked = false);
  // The results come in the order of the pictures given. The list is empty when the script's
  // output cannot be read, which callers notice by its size or by an empty first entry.
  QJsonArray measure(const QStringList& pictures);
  // The fixture's square measured on a 600 dpi render of the sheet: each side within 0.1 mm.
  bool squareSides(const QString& file, const QSizeF& pageMm, double sideMm);
  // The signer rows' widgets in row order: the certificate boxes (empty text) or the buttons
  // with that text.
  QList<QWidget*> rowWidgets(PrintDialog* d, const QString& buttonText);
  // Each row as "n. current [items]" and " ✕" when the remove buttons show.
  QStringList rowTexts(PrintDialog* d);
  // Switches signing on and makes the rows: a .pfx path, a certificate's name, or "" for a
  // row left as it came.
  void addRows(PrintDialog* d, const QStringList& rows, MrvdTestResponder& r);
  QString pfxOf(const QString& name) const;
  // Presses the primary button of the next stamp placement dialog for that many stamps.
  // True once it was shown and accepted.
  std::shared_ptr<bool> acceptPlacement(int stamps);
  QStringList screenProblems(PrintDialog* d);
};

// The order counts: the locale and the log are set before the window is made, since the texts it
// shows and the lines it logs depend on them. Certificates and the cached policy are shared by the
// rows that sign and are made just once.
void TestPrint::initTestCase() {
  QVERIFY(dir_.isValid());
  // The expected texts use Brazilian number forms, as in 2.500 for thousands and 2,5 for a
  // decimal, whatever the machine's own locale.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  CrashLog::init();
  certs_ = SigningFixtures::makeCerts(dir_.filePath("certs"));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  // A certificate for enciphering keys only: no signing certificate, though it opens and dates.
  QString error;
  anaPfx_ = SigningFixtures::makeLeaf(certs_, "ana", "ANA SEMDS",
                                      "keyUsage = critical, keyEncipherment", &error);
  QVERIFY2(!anaPfx_.isEmpty(), qPrintable(error));
  // The address leads to this machine and the policy is put in the cache, so signing does not
  // depend on the internet. The short timeout bounds the wait should a fetch be tried after all.
  ini().setValue("Assinatura/politicaUrl", "http://127.0.0.1:9/p.der");
  IcpPolicy::fetchTimeoutMs = 2000;
  QVERIFY(SigningFixtures::cachePolicy());
  w_ = WindowTest::makeWindow();
  QVERIFY(w_);
}

// Runs before each data row. The drawing is made again only if an earlier row closed it. Its path
// is cleared because the name proposed in the file dialog comes from it; rows that want a proposal
// set it themselves.
void TestPrint::init() {
  work_ = dir_.filePath(QStringLiteral("w%1").arg(++serial_));
  QVERIFY(QDir().mkpath(work_));
  QSettings s = ini();
  // The remembered signers, stamp positions and module would carry over from one row to the next.
  // The keys that begin with "politica" are kept, because initTestCase() sets the address a single
  // time.
  for (const QString& k : s.allKeys())
    if (k.startsWith("Assinatura/") && !k.startsWith("Assinatura/politica")) s.remove(k);
  if (!w_->canvas()) w_->newDrawing();
  QVERIFY(w_->canvas());
  fill(w_->canvas());
  w_->canvas()->filePath.clear();
}

// Matters when a check failed midway: the slot returned with the dialog still open, and the next
// open() would find the old one. The wait lets the deletion happen before the next row starts.
void TestPrint::cleanup() {
  if (PrintDialog* d = dialog()) {
    d->reject();
    QTRY_VERIFY(!dialog());
  }
}

PrintDialog* TestPrint::open() {
  // The shortcut reaches the window only while it is the active one.
  QApplication::setActiveWindow(w_.get());
  MainWindow* w = w_.get();
  // Waiting for activation can fail, and then null is returned as it is when the command opened no
  // dialog; callers check the pointer before going on.
  if (!QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, TimeScale::timeout(5000)))
    return nullptr;
  QTest::keyClick(w_.get(), Qt::Key_P, Qt::ControlModifier);
  return dialog();
}

// Finds a choice by the text the user reads, so the test also notices a changed label. Null means
// that no radio button has that text.
QRadioButton* TestPrint::radio(PrintDialog* d, const QString& text) {
  for (QRadioButton* b : d->findChildren<QRadioButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// The guarded pointer turns null when the dialog is deleted, which is the sign that the run is
// over. Afterwards the caller's own pointer must not be used again. A run that is refused and
// keeps its dialog makes this return false after the timeout, so refusals are tested with a plain
// click instead.
bool TestPrint::printAndWait(PrintDialog* d) {
  QPointer<PrintDialog> keep(d);
  QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  return QTest::qWaitFor([&] { return !keep; }, TimeScale::timeout(60000));
}

// Sets the boxes in the order a user meets them and queues the file before the button is pressed,
// since the file dialog is answered from within the run. windowChecked ticks "Janela" without
// picking one, which must print the whole drawing.
bool TestPrint::printPdf(const QString& paper, bool landscape, const QString& scale,
                         const QString& file, MrvdTestResponder& r, bool windowChecked) {
  PrintDialog* d = open();
  if (!d) return false;
  if (windowChecked) radio(d, "Janela")->setChecked(true);
  child<QComboBox>(d, "printPaper")->setCurrentText(paper);
  radio(d, landscape ? "Paisagem" : "Retrato")->setChecked(true);
  child<QComboBox>(d, "printScale")->setEditText(scale);
  r.path(file);
  return printAndWait(d);
}

QJsonArray TestPrint::measure(const QStringList& pictures) {
  const RunTool::Result m = RunTool::run(
      TestPaths::python(), QStringList{TestPaths::data("print/medir_tracos.py")} + pictures);
  // A failing script is only reported as a warning here; the caller fails on the empty result, and
  // the warning tells why.
  if (m.exitCode != 0) qWarning("%s", m.err.constData());
  return QJsonDocument::fromJson(m.out).array();
}

// ---- the command

void TestPrint::command_data() {
  // The line column is empty where the dialog has to open, and otherwise holds the message shown
  // in its place. A single label or a hatch counts as something to print; a window without a
  // drawing does not.
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("line");
  QTest::newRow("Ctrl+P") << "square"
                          << "ctrl"
                          << "";
  QTest::newRow("toolbar button") << "square"
                                  << "button"
                                  << "";
  QTest::newRow("one text label") << "label"
                                  << "ctrl"
                                  << "";
  QTest::newRow("hatch only") << "hatch"
                              << "ctrl"
                              << "";
  QTest::newRow("no drawing") << "none"
                              << "ctrl"
                              << "Imprimir — nenhum desenho ativo";
}

void TestPrint::command() {
  QFETCH(QString, content);
  QFETCH(QString, how);
  QFETCH(QString, line);
  CadCanvas* c = w_->canvas();
  // The two flags are derived from the content: "label" leaves out the square, while "hatch" and
  // "none" leave out both, so each row has just the one kind of thing it names.
  fill(c, false, content == "square", content != "hatch" && content != "none");
  if (content == "hatch") {
    CadCanvas::HatchEntity h;
    h.boundary = {QPointF(kX0, kY0), QPointF(kX0 + 10, kY0), QPointF(kX0 + 10, kY0 + 10)};
    c->hatches.append(h);
  }
  if (content == "none")
    for (QMdiSubWindow* s : WindowTest::drawings(*w_)) s->close();
  // Closing the subwindows takes effect in the event loop, so the check waits until the window has
  // no canvas, or confirms at once that it still has one.
  QTRY_COMPARE(w_->canvas() == nullptr, content == "none");
  const int before = int(WindowTest::history(*w_).size());
  if (how == "ctrl") {
    open();
  } else {
    auto* bar = w_->findChild<QToolBar*>("mainToolbar");
    QAction* act = nullptr;
    // The action is found by its text and then clicked through the widget the toolbar made for it,
    // so the button is tested and not just the action behind it.
    for (QAction* a : bar->actions())
      if (a->text() == "Imprimir") act = a;
    QVERIFY(act);
    QTest::mouseClick(bar->widgetForAction(act), Qt::LeftButton);
  }
  if (line.isEmpty()) {
    QVERIFY(dialog());
    QVERIFY(dialog()->isVisible());
    QCOMPARE(dialog()->windowTitle(), QStringLiteral("Imprimir / Plotar — Marvendo v1.0"));
    QCOMPARE(dialog()->windowModality(), Qt::WindowModal);
  } else {
    QVERIFY(!dialog());
    // Without a drawing the message is written once to the command history and once to the log,
    // and nothing opens.
    QCOMPARE(WindowTest::newLines(*w_, before), QStringList{line});
    QVERIFY(logLines().last().endsWith(line));
  }
  if (content == "none") w_->newDrawing();
}

// ---- the dialog

void TestPrint::defaults_data() {
  // The preview keeps the shape of an A2 sheet. Upright it is held to a height of 520, giving 520
  // × 420 / 594 = 368 across; lying it is held to a width of 720, giving 720 × 420 / 594 = 509.
  // The orientation follows the shape of the drawing.
  QTest::addColumn<bool>("wide");
  QTest::addColumn<QString>("orientation");
  QTest::addColumn<QSize>("preview");
  QTest::newRow("square drawing") << false << "Retrato" << QSize(368, 520);
  QTest::newRow("300 × 200 m") << true << "Paisagem" << QSize(720, 509);
}

void TestPrint::defaults() {
  QFETCH(bool, wide);
  QFETCH(QString, orientation);
  QFETCH(QSize, preview);
  fill(w_->canvas(), wide);
  PrintDialog* d = open();
  QVERIFY(d);
  // The canvas keeps its preview cache switched on for as long as the dialog lives; cancel()
  // checks that it is switched off again.
  QVERIFY(w_->canvas()->printPreviewCacheEnabled);
  QCOMPARE(child<QComboBox>(d, "printPaper")->currentText(), QStringLiteral("A2"));
  QVERIFY(radio(d, orientation)->isChecked());
  QVERIFY(radio(d, "Extensão (todo o desenho)")->isChecked());
  QCOMPARE(child<QComboBox>(d, "printScale")->currentText(),
           QStringLiteral("Ajustar à Página (automático)"));
  QCOMPARE(child<QComboBox>(d, "printOutput")->currentText(), QStringLiteral("Imprimir PDF"));
  QCOMPARE(child<QComboBox>(d, "printImageDpi")->currentData().toInt(), 300);
  QVERIFY(!child<QCheckBox>(d, "printSign")->isChecked());
  auto* fit = child<FitPreview>(d, "printPreview");
  QCOMPARE(fit->image.size(), preview);
  // The sheet is white with the square drawn in black.
  const QImage img = fit->image.toImage();
  QCOMPARE(img.pixelColor(2, 2), QColor(Qt::white));
  // Counts clearly dark pixels instead of looking at fixed places, so the check does not depend on
  // where the smoothing puts the thin outline.
  int dark = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 100;
  QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
  // A text naming the same scale keeps the same key: nothing is rendered again.
  auto* scale = child<QComboBox>(d, "printScale");
  // A pixmap's cache key changes when another picture is assigned. An equal key therefore shows
  // that the preview was not drawn again, and a different one that it was.
  scale->setEditText("1:500");
  const qint64 key = fit->image.cacheKey();
  scale->setEditText(" 1:500 ");
  QCOMPARE(fit->image.cacheKey(), key);
  scale->setEditText("1:1000");
  QVERIFY(fit->image.cacheKey() != key);
}

void TestPrint::scale_data() {
  // A denominator of 0 stands for "fit to the page". It covers both the texts that ask for it and
  // the ones that cannot be read; the hint column tells the two apart.
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("denominator");
  QTest::addColumn<QString>("hint");  // "fit" for the fit-to-page line
  const QString fit = QStringLiteral("fit");
  QTest::newRow("1:500") << "1:500" << 500.0 << "Escala lida: 1:500";
  QTest::newRow("spaces") << "1 : 750" << 750.0 << "Escala lida: 1:750";
  // A point before exactly three digits groups thousands, so 1:2.500 is 2500, while the next row's
  // 1:2.5 has one digit after it and is read as a decimal.
  QTest::newRow("thousands point") << "1:2.500" << 2500.0 << "Escala lida: 1:2.500";
  QTest::newRow("1:2.5") << "1:2.5" << 2.5 << "Escala lida: 1:2,5";
  QTest::newRow("slash") << "1/2000" << 2000.0 << "Escala lida: 1:2.000";
  // Just the number after the colon is used: 2:500 gives 500, not 250.
  QTest::newRow("2:500") << "2:500" << 500.0 << "Escala lida: 1:500";
  QTest::newRow("decimal comma") << "1:2,5" << 2.5 << "Escala lida: 1:2,5";
  QTest::newRow("grouped with decimals") << "1:2.000,5" << 2000.5 << "Escala lida: 1:2.000,5";
  // Digits without "1:" are not refused as a bad scale; they leave the sheet fitted to the page
  // and the ordinary line is shown.
  QTest::newRow("no colon") << "500" << 0.0 << fit;
  QTest::newRow("1:0") << "1:0" << 0.0
                       << "A escala “1:0” não vale: o número depois de “1:” deve ser maior que "
                          "zero — a prévia fica ajustada à página";
  QTest::newRow("1:-5") << "1:-5" << 0.0
                        << "A escala “1:-5” não foi lida: escreva 1: e o número, como 1:2.000 ou "
                           "1:2,5 — a prévia fica ajustada à página";
  QTest::newRow("1:abc") << "1:abc" << 0.0
                         << "A escala “1:abc” não foi lida: escreva 1: e o número, como 1:2.000 "
                            "ou 1:2,5 — a prévia fica ajustada à página";
  QTest::newRow("markup typed") << "1:<b>x</b>" << 0.0
                                << "A escala “1:<b>x</b>” não foi lida: escreva 1: e o número, "
                                   "como 1:2.000 ou 1:2,5 — a prévia fica ajustada à página";
  QTest::newRow("fit") << "Ajustar à Página (automático)" << 0.0 << fit;
  // A blank groups thousands; a letter glued to the digits is no scale, not a shorter one.
  QTest::newRow("1:2 000") << "1:2 000" << 2000.0 << "Escala lida: 1:2.000";
  const QString refused = QStringLiteral(
      "A escala “%1” não foi lida: escreva 1: e o número, como 1:2.000 ou 1:2,5 — a prévia fica "
      "ajustada à página");
  QTest::newRow("1:25OO") << "1:25OO" << 0.0 << refused.arg("1:25OO");
  QTest::newRow("1:2000x") << "1:2000x" << 0.0 << refused.arg("1:2000x");
  QTest::newRow("1:1e3") << "1:1e3" << 0.0 << refused.arg("1:1e3");
  // Half a scale stays as typed, never completed to one of the list.
  QTest::newRow("1:") << "1:" << 0.0 << refused.arg("1:");
  QTest::newRow("1:5") << "1:5" << 5.0 << "Escala lida: 1:5";
}

// The text goes first to the parser alone and then through the dialog, where typing, completion
// and the hint line come into play as well.
void TestPrint::scale() {
  QFETCH(QString, text);
  QFETCH(double, denominator);
  QFETCH(QString, hint);
  QCOMPARE(PrintDialog::scaleDenominator(text), denominator);
  // In the dialog: the scale read, the sentence refusing it, or the fit-to-page line.
  PrintDialog* d = open();
  QVERIFY(d);
  // Typed key by key and left with Tab, as a user does.
  auto* box = child<QComboBox>(d, "printScale");
  // Key presses reach the focused widget only while its window is the active one, so the wait
  // comes before setFocus().
  d->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(d));
  box->setFocus();
  // The fit entry is chosen from the list, since a user does not type it. Other texts replace the
  // box's content key by key, and Tab ends the editing.
  if (text == box->itemText(0)) {
    box->setCurrentIndex(0);  // picked from the list
  } else {
    box->lineEdit()->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  // The box has to keep the text exactly as typed. Completion would, for instance, turn a
  // half-typed "1:" into the first scale of the list.
  QCOMPARE(box->currentText(), text);
  auto* line = child<QLabel>(d, "printScaleHint");
  // The label must not interpret markup: the row with tags in the scale expects them to be shown
  // as the characters typed.
  QCOMPARE(line->textFormat(), Qt::PlainText);
  const QString shown = line->text();
  // The fitted scale depends on the paper and the drawing, so just the form of the line is matched
  // here.
  if (hint == QStringLiteral("fit"))
    QVERIFY2(QRegularExpression("^Nessa página/enquadramento, isso dá aproximadamente 1:\\d+$")
                 .match(shown)
                 .hasMatch(),
             qPrintable(shown));
  else
    QCOMPARE(shown, hint);
}

void TestPrint::imageSizeLine_data() {
  // The pixels are millimetres / 25.4 × dpi, rounded: A4 at 300 gives 210 / 25.4 × 300 = 2480. The
  // megapixels are rounded from their product. A2 at 600 (139 MP) is still accepted and A1 at 600
  // (279 MP) is not, so the limit lies between the two.
  QTest::addColumn<QString>("paper");
  QTest::addColumn<bool>("landscape");
  QTest::addColumn<int>("dpi");
  QTest::addColumn<QString>("line");
  const QString big =
      "<span style='color:#e8590c'>%1: grande demais para gerar e abrir. Use 300 dpi ou um papel "
      "menor.</span>";
  QTest::newRow("A2 600") << "A2" << false << 600 << "9.921 × 14.031 px (139 MP)";
  QTest::newRow("A4 300") << "A4" << false << 300 << "2.480 × 3.508 px (9 MP)";
  QTest::newRow("A4 300 landscape") << "A4" << true << 300 << "3.508 × 2.480 px (9 MP)";
  QTest::newRow("A1 600") << "A1" << false << 600 << big.arg("14.031 × 19.866 px (279 MP)");
  QTest::newRow("A0 600") << "A0" << false << 600 << big.arg("19.866 × 28.087 px (558 MP)");
}

void TestPrint::imageSizeLine() {
  QFETCH(QString, paper);
  QFETCH(bool, landscape);
  QFETCH(int, dpi);
  QFETCH(QString, line);
  PrintDialog* d = open();
  QVERIFY(d);
  // The output is switched to PNG first, as the resolution belongs to the image outputs. The
  // resolution box has 300 dpi at index 0 and 600 at index 1.
  child<QComboBox>(d, "printOutput")->setCurrentIndex(2);
  child<QComboBox>(d, "printPaper")->setCurrentText(paper);
  radio(d, landscape ? "Paisagem" : "Retrato")->setChecked(true);
  child<QComboBox>(d, "printImageDpi")->setCurrentIndex(dpi == 600 ? 1 : 0);
  QCOMPARE(child<QLabel>(d, "printImageInfo")->text(), line);
}

void TestPrint::placementPreviewSize_data() {
  // The page is scaled up or down to fit 2600 × 1900 pixels: 1000 × 500 is bound by the width, 10
  // × 10 by the height. The narrow page would come out at 0.26 pixels high and is raised to 4, so
  // the picture is never empty.
  QTest::addColumn<QSizeF>("page");
  QTest::addColumn<QSize>("pixels");
  QTest::newRow("1000 × 500") << QSizeF(1000, 500) << QSize(2600, 1300);
  QTest::newRow("10 × 10") << QSizeF(10, 10) << QSize(1900, 1900);
  QTest::newRow("10000 × 1") << QSizeF(10000, 1) << QSize(2600, 4);
}

void TestPrint::placementPreviewSize() {
  QFETCH(QSizeF, page);
  QFETCH(QSize, pixels);
  QCOMPARE(PrintDialog::placementPreviewSize(page), pixels);
}

// Fixes the order of the outputs: 0 PDF, 1 printer, 2 PNG, 3 JPEG. Many other tests choose them by
// these numbers, so a new entry in the middle of the list shows up here first. The booleans are
// printed as 0 and 1.
void TestPrint::rowsPerOutput() {
  PrintDialog* d = open();
  QVERIFY(d);
  auto* out = child<QComboBox>(d, "printOutput");
  QStringList seen;
  for (int i = 0; i < 4; ++i) {
    out->setCurrentIndex(i);
    seen << QStringLiteral("%1|dpi %2|sign %3|tip %4")
                .arg(out->currentText())
                .arg(child<QWidget>(d, "printImageDpi")->isVisible())
                .arg(child<QWidget>(d, "printSignGroup")->isVisible())
                .arg(out->itemData(i, Qt::ToolTipRole).toString().left(12));
  }
  QCOMPARE(seen, (QStringList{"Imprimir PDF|dpi 0|sign 1|tip Gera o PDF d",
                              "Impressora Wi-Fi|dpi 0|sign 0|tip ",
                              "Imagem PNG|dpi 1|sign 0|tip Melhor para ",
                              "Imagem JPEG|dpi 1|sign 0|tip Melhor com o"}));
}

void TestPrint::windowPick() {
  CadCanvas* c = w_->canvas();
  // With snapping on, the ends of the drag could jump to a corner of the square and the measured
  // window would no longer be the one dragged.
  c->snapEnabled = false;
  c->wideSnap = false;
  PrintDialog* d = open();
  QVERIFY(d);
  auto* pick = child<QPushButton>(d, "printPickWindow");
  QVERIFY(!pick->isEnabled());
  radio(d, "Janela")->setChecked(true);
  QVERIFY(pick->isEnabled());
  const int before = int(WindowTest::history(*w_).size());
  // Plays a drag as the canvas receives it: a press, five moves with the button held and a
  // release. The moves name no button of their own but report the left one as down, and the
  // release reports none down.
  const auto drag = [&](const QPointF& a, const QPointF& b) {
    const QPoint pa = c->toScreen(a).toPoint(), pb = c->toScreen(b).toPoint();
    WindowTest::sendMouse(c, QEvent::MouseButtonPress, pa, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 5; ++i)
      WindowTest::sendMouse(c, QEvent::MouseMove, pa + (pb - pa) * i / 5, Qt::NoButton,
                            Qt::LeftButton);
    WindowTest::sendMouse(c, QEvent::MouseButtonRelease, pb, Qt::LeftButton, Qt::NoButton);
  };
  QTest::mouseClick(pick, Qt::LeftButton);
  // The dialog steps aside during the pick so that the drawing can be reached, and comes back when
  // it ends, whether with a window or with Esc.
  QVERIFY(!d->isVisible());
  QCOMPARE(WindowTest::newLines(*w_, before),
           QStringList{"Imprimir — Área de plotagem: clique e arraste no desenho pra escolher a "
                       "janela a imprimir; Esc cancela"});
  drag(QPointF(kX0 + 20, kY0 + 20), QPointF(kX0 + 60, kY0 + 50));
  QTRY_VERIFY(d->isVisible());
  // The button's text is the one place where the user reads the picked size. One decimal on each
  // side is asked for, and the two halves of each number are put together with a point for the
  // comparison.
  const QRegularExpressionMatch m =
      QRegularExpression(R"(^Selecionar << \((\d+),(\d) x (\d+),(\d) m\)$)").match(pick->text());
  QVERIFY2(m.hasMatch(), qPrintable(pick->text()));
  // One screen pixel is under a metre at this zoom.
  const double across = (m.captured(1) + "." + m.captured(2)).toDouble();
  const double up = (m.captured(3) + "." + m.captured(4)).toDouble();
  // The drag runs from 20, 20 to 60, 50 inside the square, so the window is 40 × 30 m. The metre
  // of tolerance covers the rounding of the ends to whole pixels.
  QVERIFY2(qAbs(across - 40) < 1 && qAbs(up - 30) < 1, qPrintable(pick->text()));
  // The text is also tested apart from the mouse, where the figures are exact: 133.94 becomes
  // 133,9 and 61.56 becomes 61,6. Below, 1234.56 gains its thousands point and 0.04 shows as 0,0.
  QCOMPARE(PrintDialog::pickedWindowText(QRectF(712000.5, 7345000.25, 133.94, 61.56)),
           QStringLiteral("Selecionar << (133,9 x 61,6 m)"));
  QCOMPARE(PrintDialog::pickedWindowText(QRectF(0, 0, 1234.56, 0.04)),
           QStringLiteral("Selecionar << (1.234,6 x 0,0 m)"));
  QVERIFY(logLines().join('\n').contains("Imprimir — Janela: seleção terminou (ok=1, "));
  const QString picked = pick->text();
  // Esc during a second pick keeps the window and the text.
  QTest::mouseClick(pick, Qt::LeftButton);
  QVERIFY(!d->isVisible());
  // Esc goes to the canvas, which runs the pick while the dialog is hidden. Log and button must
  // then show a cancelled second pick and the first window still in force.
  QTest::keyClick(c, Qt::Key_Escape);
  QTRY_VERIFY(d->isVisible());
  QCOMPARE(pick->text(), picked);
  QVERIFY2(logLines().contains("Imprimir — Janela: seleção terminou (ok=0, 0 x 0)"),
           qPrintable(logLines().mid(logLines().size() - 5).join('\n')));
  // The picked window is what gets printed.
  MrvdTestResponder r;
  r.path(work_ + "/janela.pdf");
  const int mark = int(WindowTest::history(*w_).size());
  QVERIFY(printAndWait(d));
  // Just the first new line is compared; its last words show that the picked window, and not the
  // whole drawing, was plotted.
  QCOMPARE(WindowTest::newLines(*w_, mark).value(0),
           "Imprimir PDF — salvo em " + work_ +
               "/janela.pdf (papel A2, ajustado à página, janela selecionada)");
}

void TestPrint::cancel() {
  PrintDialog* d = open();
  QVERIFY(d);
  QPointer<PrintDialog> keep(d);
  QTest::keyClick(d, Qt::Key_Escape);
  QTRY_VERIFY(!keep);
  QVERIFY(logLines().last().endsWith("Imprimir — diálogo cancelado"));
  // A cancelled dialog has to leave the canvas as it found it: the preview cache off and no
  // preview canvas left behind. The focus goes back to the command line, so typing can go on.
  QVERIFY(!w_->canvas()->printPreviewCacheEnabled);
  QVERIFY(!w_->canvas()->printPreviewCanvas);
  QTRY_COMPARE(w_->focusWidget(), static_cast<QWidget*>(w_->commandLine));
}

// The stamp prints the identification block's figures of the square as it was; its second
// vertex has since moved 5 m east (shapely of the moved ring: 10.250,00 m², 405,124922 m).
// Computed figures follow the line and the history says from what; typed ones are asked
// about, both figures named, and going back leaves the block and opens no dialog.
void TestPrint::blockFigures_data() {
  QTest::addColumn<bool>("computed");
  // In the answers, %1 is replaced by the figure the vertices give and %2 by the one typed in the
  // block. An empty answer means that no question is expected.
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QString>("said");
  QTest::addColumn<QStringList>("block");
  QTest::addColumn<bool>("twoRings");
  const QString area = QStringLiteral("1,0250ha | 10.250,00m²");
  const QStringList before{"1,0000ha | 10.000,00m²", "400,00 m"};
  QTest::newRow("calculadas") << true << QString() << QStringList{area, "405,12 m"}
                              << "Imprimir — o Bloco de Identificação foi calculado antes de o "
                                 "perímetro mudar; o carimbo traz o que os vértices medem agora: "
                                 "área 1,0000ha | 10.000,00m² → 1,0250ha | 10.250,00m²; "
                                 "perímetro 400,00 m → 405,12 m"
                              << before << false;
  QTest::newRow("digitadas, do perímetro")
      << false << "Usar %1 (do perímetro)" << QStringList{area, "405,12 m"}
      << "Imprimir — o carimbo traz o que os vértices medem no lugar do digitado no Bloco de "
         "Identificação: área 1,0000ha | 10.000,00m² → 1,0250ha | 10.250,00m²; perímetro "
         "400,00 m → 405,12 m"
      << before << false;
  QTest::newRow("digitadas, mantidas")
      << false << "Manter %2" << QStringList{"1,0000ha | 10.000,00m²", "400,00 m"}
      << "Imprimir — o carimbo mantém o digitado no Bloco de Identificação: área 1,0000ha | "
         "10.000,00m² (os vértices medem 1,0250ha | 10.250,00m²); perímetro 400,00 m (os "
         "vértices medem 405,12 m)"
      << before << false;
  QTest::newRow("digitadas, voltar")
      << false << "Voltar" << QStringList{"1,0000ha | 10.000,00m²", "400,00 m"}
      << "Imprimir — cancelado: o Bloco de Identificação ficou como estava." << before << false;
  // Typed as the perimeter measures it now, in square metres alone: nothing to ask or say.
  QTest::newRow("digitadas, iguais")
      << false << QString() << QStringList{"10.250,00 m²", "405,12 m"} << QString()
      << QStringList{"10.250,00 m²", "405,12 m"} << false;
  // Two closed lines, neither measuring the block nor recorded as its neighbours' perimeter:
  // nothing is changed, and the history says the figures went out unchecked.
  QTest::newRow("sem linha do bloco")
      << true << QString() << before
      << "Imprimir — não conferido com o perímetro: nenhuma linha fechada do desenho mede o "
         "Bloco de Identificação ou é a dos confrontantes, e o carimbo traz o que o bloco diz: "
         "área 1,0000ha | 10.000,00m²; perímetro 400,00 m"
      << before << true;
}

// The block's two figures and the two labels that print them are set up alike, the square is
// changed behind them, and then the dialog is opened. The check is made right there: the questions
// asked, the block, the labels and the log must all tell the same story before anything is
// printed.
void TestPrint::blockFigures() {
  QFETCH(bool, computed);
  QFETCH(QString, answer);
  QFETCH(QStringList, shown);
  QFETCH(QString, said);
  QFETCH(QStringList, block);
  QFETCH(bool, twoRings);
  CadCanvas* c = w_->canvas();
  // The frame adds a second closed line, so the program has two candidates for the block's
  // perimeter and neither measures what the block says.
  if (twoRings) fill(c, true);
  c->infoBlocks.clear();
  CadCanvas::PropertyInfoBlock b;
  b.x = kX0 + 300;
  b.y = kY0;
  b.areaTotal = block.at(0);
  b.perimetro = block.at(1);
  // Naming the system the figures were computed in is what marks them as computed; left empty,
  // they count as typed by hand.
  if (computed) b.areaSistema = b.perimetroSistema = QStringLiteral("plano UTM");
  c->infoBlocks.append(b);
  // The labels carry the role of the figure they show, which is how they can be found again and
  // rewritten along with the block. The first letter of the role is enough here to tell the area
  // from the perimeter.
  for (const char* role : {"areaTotal", "perimetro"}) {
    CadCanvas::TextLabel t;
    t.x = kX0 + 300;
    t.y = kY0 + (role[0] == 'a' ? 10 : 5);
    t.text = role[0] == 'a' ? b.areaTotal : b.perimetro;
    t.infoRole = QString::fromLatin1(role);
    t.layer = QStringLiteral("FOLHA");
    t.height = 2;
    c->textLabels.append(t);
  }
  // The base grows to 105 m while the top stays at 100, so the area is 102.5 × 100 = 10,250 m².
  // The slanted side is √(5² + 100²) = 100.12 m, and 105 + 100.12 + 100 + 100 gives 405.12 m.
  c->polylines[0][1] = QPointF(kX0 + 105, kY0);
  MrvdTestResponder r;
  for (const QString& figure :
       {QStringLiteral("1,0250ha | 10.250,00m²"), QStringLiteral("405,12 m")}) {
    // The area text begins with 1 and the perimeter text with 4, which picks the typed figure that
    // belongs to the question. The answers are queued in the order of the questions, area first.
    const QString typed = figure.startsWith('1') ? b.areaTotal : b.perimetro;
    if (!answer.isEmpty()) r.buttonText(QString(answer).replace("%1", figure).replace("%2", typed));
    // Going back at the first question ends the command, so a second answer would stay unused.
    if (answer == QLatin1String("Voltar")) break;
  }
  const int logged = int(logLines().size());
  PrintDialog* d = open();
  // open() gives null when the user went back; with the other answers the dialog must be there.
  QCOMPARE(bool(d), answer != QLatin1String("Voltar"));
  QStringList asked;
  for (const MrvdTestResponder::Call& k : r.calls()) asked << k.text + " | " + k.informativeText;
  QStringList want;
  if (!computed && !answer.isEmpty()) {
    want << "A área do Bloco de Identificação não é a que os vértices medem | O Bloco de "
            "Identificação traz 1,0000ha | 10.000,00m² (digitado); os vértices do perímetro "
            "medem 1,0250ha | 10.250,00m².\n\nQual escrever no carimbo?";
    if (answer != QLatin1String("Voltar"))
      want << "O perímetro do Bloco de Identificação não é o que os vértices medem | O Bloco de "
              "Identificação traz 400,00 m (digitado); os vértices do perímetro medem 405,12 m."
              "\n\nQual escrever no carimbo?";
  }
  QCOMPARE(asked, want);
  // Block and labels are both compared with the same two texts: one updated without the other
  // would print figures the block does not hold.
  QCOMPARE((QStringList{c->infoBlocks.at(0).areaTotal, c->infoBlocks.at(0).perimetro}), shown);
  QStringList texts;
  for (const CadCanvas::TextLabel& t : std::as_const(c->textLabels))
    if (!t.infoRole.isEmpty()) texts << t.text;
  QCOMPARE(texts, shown);
  const QStringList lines = logLines().mid(logged);
  const auto saysBlock = [](const QString& l) { return l.contains("Bloco de Identificação"); };
  // Where nothing is to be said, no new log line may speak of the block at all. Otherwise one line
  // must end with the whole expected sentence, whatever prefix the log puts before it.
  QVERIFY2(said.isEmpty() ? std::none_of(lines.begin(), lines.end(), saysBlock)
                          : std::any_of(lines.begin(), lines.end(),
                                        [&](const QString& l) { return l.endsWith(said); }),
           qPrintable(lines.join('\n')));
  // The later rows close the drawing without a question about saving it.
  c->infoBlocks.clear();
  // The frame goes as well, so that the dialog closed by cleanup() and the rows after it work on
  // the plain square.
  if (twoRings) fill(c);
  c->modified = false;
}

// A scale text that was not read prints nothing: the box says why and the dialog stays.
void TestPrint::refusedScale() {
  PrintDialog* d = open();
  QVERIFY(d);
  QPointer<PrintDialog> keep(d);
  // A second comma makes the number unreadable. The hint line accepts such a text and falls back
  // to the fitted preview, while printing has to stop: a sheet at a scale nobody asked for would
  // look right and measure wrong.
  child<QComboBox>(d, "printScale")->setEditText("1:2,5,3");
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  const int before = int(logLines().size());
  QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  // Gives a wrongly started run time to show itself before the calls are counted and the dialog is
  // looked at.
  QTest::qWait(50);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls()[0].title, QStringLiteral("Imprimir"));
  QCOMPARE(r.calls()[0].text,
           QStringLiteral("A escala “1:2,5,3” não foi lida: escreva 1: e o número, como 1:2.000 "
                          "ou 1:2,5. Nada foi impresso."));
  QVERIFY(keep && keep->isVisible());
  QCOMPARE(int(logLines().size()), before);
  QTest::keyClick(d, Qt::Key_Escape);
  QTRY_VERIFY(!keep);
}

// ---- the PDF

void TestPrint::pdf_data() {
  // The expected side is 100 m over the scale: 50 mm at 1:2000 and 200 mm at 1:500. In the fitted
  // row -1 says that the side is not measured. The "+janela" suffix is not part of the paper's
  // name; it makes pdf() tick "Janela" without picking a window.
  QTest::addColumn<QString>("paper");
  QTest::addColumn<bool>("landscape");
  QTest::addColumn<QString>("scale");
  QTest::addColumn<QSizeF>("pageMm");
  QTest::addColumn<double>("sideMm");
  QTest::addColumn<QString>("report");
  QTest::newRow("A1 portrait 1:2000") << "A1" << false << "1:2000" << QSizeF(594, 841) << 50.0
                                      << "papel A1, 1:2000, extensão (todo o desenho)";
  QTest::newRow("A1 landscape 1:2000") << "A1" << true << "1:2000" << QSizeF(841, 594) << 50.0
                                       << "papel A1, 1:2000, extensão (todo o desenho)";
  QTest::newRow("A4 1:500") << "A4" << false << "1:500" << QSizeF(210, 297) << 200.0
                            << "papel A4, 1:500, extensão (todo o desenho)";
  QTest::newRow("A4 fit") << "A4" << false << "Ajustar à Página (automático)" << QSizeF(210, 297)
                          << -1.0 << "papel A4, ajustado à página, extensão (todo o desenho)";
  QTest::newRow("Janela without a pick") << "A4+janela" << false << "1:500" << QSizeF(210, 297)
                                         << 200.0 << "papel A4, 1:500, extensão (todo o desenho)";
}

void TestPrint::pdf() {
  QFETCH(QString, paper);
  QFETCH(bool, landscape);
  QFETCH(QString, scale);
  QFETCH(QSizeF, pageMm);
  QFETCH(double, sideMm);
  QFETCH(QString, report);
  const QString file = work_ + "/folha.pdf";
  MrvdTestResponder r;
  const int before = int(WindowTest::history(*w_).size());
  // section() cuts the paper's name at the plus sign, so "A4+janela" prints on A4 with the window
  // choice ticked.
  QVERIFY(printPdf(paper.section('+', 0, 0), landscape, scale, file, r, paper.endsWith("janela")));
  QCOMPARE(WindowTest::newLines(*w_, before),
           QStringList{"Imprimir PDF — salvo em " + file + " (" + report + ")"});
  const PdfPage page = pageOf(file);
  // Half a millimetre allows for sizes stored in whole points, about 0.35 mm each.
  QVERIFY2(qAbs(page.wMm - pageMm.width()) <= 0.5 && qAbs(page.hMm - pageMm.height()) <= 0.5,
           qPrintable(QStringLiteral("%1 x %2 mm").arg(page.wMm).arg(page.hMm)));
  QVERIFY(pdfText(file).contains("LOTE SETE"));
  QVERIFY(qpdfClean(file));
  // One entry in the folder means that no temporary file was left beside the sheet.
  QCOMPARE(strayFiles(work_).size(), 1);
  const QStringList log = logLines();
  QVERIFY(log.contains(QStringLiteral("Imprimir PDF — arquivo escolhido: '%1'").arg(file)));
  QVERIFY(log.contains("Imprimir PDF — terminou (ok)"));
  if (sideMm < 0) return;
  QVERIFY2(squareSides(file, pageMm, sideMm), qPrintable(file));
}

bool TestPrint::squareSides(const QString& file, const QSizeF& pageMm, double sideMm) {
  // The square around the sheet's centre at 600 dpi (the whole A1 sheet would be 279 MP).
  const int wPx = int(pageMm.width() / 25.4 * 600), hPx = int(pageMm.height() / 25.4 * 600);
  // The cut-out is the side in pixels plus 400, a margin of 200 around the square: 50 mm give 1181
  // + 400 = 1581. It is placed on the middle of the sheet, which is where the plotted area is
  // centred, so a drawing printed off centre fails too.
  const int box = int(sideMm / 25.4 * 600) + 400;
  const QString png = work_ + "/quadrado";
  const RunTool::Result cut = RunTool::run(
      "pdftocairo", {"-png", "-r", "600", "-gray", "-singlefile", "-x",
                     QString::number(wPx / 2 - box / 2), "-y", QString::number(hPx / 2 - box / 2),
                     "-W", QString::number(box), "-H", QString::number(box), file, png});
  if (cut.exitCode != 0) return false;
  const QJsonArray m = measure({png + ".png"});
  const QString report = m.isEmpty() ? QString() : squareReport(m[0].toObject(), 600);
  const QStringList sides = report.split('|');
  // Both axes have to be reported and each has to be right, so a sheet stretched in one direction
  // does not pass.
  bool ok = sides.size() == 2;
  for (const QString& side : sides) ok = ok && qAbs(side.toDouble() - sideMm) <= 0.1;
  if (!ok) qWarning("%s: lados %s mm, esperado %g", qPrintable(file), qPrintable(report), sideMm);
  return ok;
}

void TestPrint::names_data() {
  // The rule under test: a name without the right ending gets it, and one that has it keeps it as
  // typed, in capitals or as .jpeg. An ending of another format is not replaced but followed by
  // the right one, so g.png becomes g.png.jpg.
  QTest::addColumn<QString>("output");
  QTest::addColumn<bool>("saved");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("proposed");
  QTest::addColumn<QString>("written");
  QTest::newRow("never saved") << "pdf" << false << "a"
                               << ""
                               << "a.pdf";
  QTest::newRow("lote.mrvd pdf") << "pdf" << true << "b"
                                 << "lote.pdf"
                                 << "b.pdf";
  QTest::newRow("capital PDF") << "pdf" << true << "C.PDF"
                               << "lote.pdf"
                               << "C.PDF";
  QTest::newRow("png") << "png" << true << "d"
                       << "lote.png"
                       << "d.png";
  QTest::newRow("jpeg kept") << "jpg" << true << "e.jpeg"
                             << "lote.jpg"
                             << "e.jpeg";
  QTest::newRow("JPG kept") << "jpg" << true << "f.JPG"
                            << "lote.jpg"
                            << "f.JPG";
  QTest::newRow("png for jpeg") << "jpg" << true << "g.png"
                                << "lote.jpg"
                                << "g.png.jpg";
}

void TestPrint::names() {
  QFETCH(QString, output);
  QFETCH(bool, saved);
  QFETCH(QString, typed);
  QFETCH(QString, proposed);
  QFETCH(QString, written);
  // Set before the dialog is opened; the proposed name is the drawing's own with the ending of the
  // chosen output.
  if (saved) w_->canvas()->filePath = work_ + "/lote.mrvd";
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText("A4");
  child<QComboBox>(d, "printOutput")
      ->setCurrentIndex(output == "pdf"   ? 0
                        : output == "png" ? 2
                                          : 3);
  MrvdTestResponder r;
  r.path(work_ + "/" + typed);
  QVERIFY(printAndWait(d));
  QCOMPARE(r.calls().size(), 1);
  // Nothing proposed: the dialog starts in the last folder used.
  if (proposed.isEmpty())
    QVERIFY2(QFileInfo(r.calls()[0].startPath).isDir(), qPrintable(r.calls()[0].startPath));
  else
    QCOMPARE(r.calls()[0].startPath, work_ + "/" + proposed);
  QCOMPARE(r.calls()[0].title, output == "pdf"   ? QStringLiteral("Imprimir PDF")
                               : output == "png" ? QStringLiteral("Imagem PNG")
                                                 : QStringLiteral("Imagem JPEG"));
  // The whole folder is compared, so neither a second file under the name as typed nor a hidden
  // leftover goes unnoticed.
  QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), QStringList{written});
}

void TestPrint::failedWriteKeepsOldFile_data() {
  // The how column picks the obstacle that failedWriteKeepsOldFile() sets up; title and message
  // are those of the one warning box expected. In the rows about the drawing's copy, %1 is filled
  // in with the temporary folder at run time.
  QTest::addColumn<QString>("how");
  QTest::addColumn<int>("output");  // 0 PDF, 2 PNG, 3 JPEG
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("message");
  // Each names its cause.
  QTest::newRow("folder without write permission")
      << "readonly" << 0 << "Imprimir PDF"
      << "Não foi possível gerar o PDF: sem permissão na pasta.";
  QTest::newRow("write cut short")
      << "cut" << 0 << "Imprimir PDF"
      << "Não foi possível gerar o PDF: arquivo maior que o limite permitido.";
  QTest::newRow("PNG cut short")
      << "cut" << 2 << "Imagem PNG"
      << "Não foi possível gravar a imagem: arquivo maior que o limite permitido.";
  QTest::newRow("JPEG cut short")
      << "cut" << 3 << "Imagem JPEG"
      << "Não foi possível gravar a imagem: arquivo maior que o limite permitido.";
  QTest::newRow("PDF on a full disk") << "full" << 0 << "Imprimir PDF"
                                      << "Não foi possível gerar o PDF: disco cheio.";
  QTest::newRow("PNG on a full disk") << "full" << 2 << "Imagem PNG"
                                      << "Não foi possível gravar a imagem: disco cheio.";
  QTest::newRow("name taken by a folder")
      << "folder" << 0 << "Imprimir PDF"
      << "Não foi possível gerar o PDF: já existe uma pasta com esse nome.";
  QTest::newRow("image too large")
      << "toolarge" << 2 << "Imagem PNG"
      << "A imagem ficaria com 19.866 × 28.087 pixels — grande demais para gerar e para abrir nos "
         "outros programas. Use 300 dpi ou um papel menor.";
  // The drawing's own temporary copy, in the temporary folder.
  const QString copy = QStringLiteral(
      "a cópia temporária do desenho não pôde ser gravada em %1: arquivo maior que o limite "
      "permitido.");
  QTest::newRow("copy of the drawing cut short, PDF") << "copycut" << 0 << "Imprimir PDF"
                                                      << "Não foi possível gerar o PDF: " + copy;
  QTest::newRow("copy of the drawing cut short, PNG")
      << "copycut" << 2 << "Imagem PNG"
      << "Não foi possível preparar o desenho: " + copy;
}

// Each row puts an old file at the chosen name, sets up an obstacle and prints over it. The write
// has to fail with its cause, and the old content has to be there afterwards with nothing beside
// it. This holds if the new sheet is written elsewhere first and takes the name only once it is
// complete.
void TestPrint::failedWriteKeepsOldFile() {
  QFETCH(QString, how);
  QFETCH(int, output);
  QFETCH(QString, title);
  QFETCH(QString, message);
  // Permission bits do not stop root, so under that account the write would succeed and the row
  // would mean nothing.
  if (how == "readonly" && geteuid() == 0) QSKIP("root writes in any folder");
  message.replace("%1", QDir::toNativeSeparators(QDir::tempPath()));
  // A folder of its own, since it is made read-only in one row and has a small disk mounted on it
  // in others; the row's main folder stays usable.
  const QString folder = work_ + "/saida";
  QVERIFY(QDir().mkpath(folder));
  std::unique_ptr<WriteFailures::SmallDisk> disk;
  if (how == "full") {
    // The disk object lives to the end of the function, so the file system stays mounted while the
    // results are read. Where mounting is not possible the row is skipped with the reason.
    disk = std::make_unique<WriteFailures::SmallDisk>(folder);
    if (!disk->mounted) QSKIP(qPrintable(disk->why));
  }
  const QString file = folder + (output == 0   ? "/velho.pdf"
                                 : output == 2 ? "/velho.png"
                                               : "/velho.jpg");
  const QByteArray old = "conteúdo anterior";
  // Here the name belongs to a folder with a file inside. The folder must be neither replaced nor
  // emptied.
  if (how == "folder") {
    QVERIFY(QDir().mkpath(file));
    QVERIFY(SigningFixtures::writeFile(file + "/dentro.txt", old));
  } else {
    QVERIFY(SigningFixtures::writeFile(file, old));
  }
  // The disk is filled after the old file has been written, because there would be no room for it
  // later. The folder is made read-only after that write for the same reason.
  if (disk) QVERIFY(disk->fill());
  if (how == "readonly") QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printOutput")->setCurrentIndex(output);
  if (how == "toolarge") {
    // A0 at 600 dpi comes to 558 MP, which is refused before an image is made.
    child<QComboBox>(d, "printPaper")->setCurrentText("A0");
    child<QComboBox>(d, "printImageDpi")->setCurrentIndex(1);
  } else if (output != 0) {
    child<QComboBox>(d, "printPaper")->setCurrentText("A4");
  }
  MrvdTestResponder r;
  r.path(file).button(QMessageBox::Ok);
  {
    // Writes past 6 kB fail: the drawing's copy fits, the sheet (7.5 kB) does not; past 200
    // bytes, not even the copy.
    std::unique_ptr<FileSizeLimit> limit;
    // The limit lives inside this block and covers just the run, so the checks that follow are
    // free of it.
    if (how == "cut") limit = std::make_unique<FileSizeLimit>(6000);
    if (how == "copycut") limit = std::make_unique<FileSizeLimit>(200);
    QVERIFY(printAndWait(d));
  }
  // Given back whatever the row, so that the folder can be listed and later removed.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The filler made by fill() is taken away first, or it would appear in the listing that should
  // show the old file alone.
  if (disk) QVERIFY(QFile::remove(folder + "/.enchimento"));
  // One call is the file dialog and the other the warning. A third would mean that the failure was
  // reported twice.
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls()[1].icon, QMessageBox::Warning);
  QCOMPARE(r.calls()[1].title, title);
  QCOMPARE(r.calls()[1].text, message);
  if (how == "folder") {
    QCOMPARE(SigningFixtures::readFile(file + "/dentro.txt"), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"velho.pdf"});
  } else {
    QCOMPARE(SigningFixtures::readFile(file), old);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(file).fileName()});
  }
}

void TestPrint::images() {
  // An A4 sheet at 1:1000, 300 dpi, as PNG and as JPEG.
  QStringList files;
  // The same sheet is written in both formats and both files are measured in one go afterwards, at
  // index 0 the PNG and at index 1 the JPEG.
  for (int kind : {2, 3}) {
    PrintDialog* d = open();
    QVERIFY(d);
    child<QComboBox>(d, "printPaper")->setCurrentText("A4");
    child<QComboBox>(d, "printScale")->setEditText("1:1000");
    child<QComboBox>(d, "printOutput")->setCurrentIndex(kind);
    const QString file = work_ + (kind == 2 ? "/folha.png" : "/folha.jpg");
    MrvdTestResponder r;
    r.path(file);
    const int before = int(WindowTest::history(*w_).size());
    QVERIFY(printAndWait(d));
    QCOMPARE(WindowTest::newLines(*w_, before),
             (QStringList{"Imprimir imagem — gravando a imagem de 2.480 × 3.508 px…",
                          "Imprimir imagem — salva em " + file +
                              " (papel A4, 300 dpi, 1:1000, extensão (todo o desenho))"}));
    files << file;
  }
  const QJsonArray m = measure(files);
  QCOMPARE(m.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const QJsonObject o = m[i].toObject();
    QCOMPARE(o["format"].toString(), i == 0 ? QStringLiteral("PNG") : QStringLiteral("JPEG"));
    // Besides the pixels, the resolution stored in the file is checked: other programs take the
    // size in millimetres from it. At 1:1000 the 100 m square is 100 mm wide.
    QCOMPARE(o["size"].toArray(), (QJsonArray{2480, 3508}));
    QCOMPARE(o["dpi"].toArray(), (QJsonArray{300, 300}));
    QCOMPARE(squareReport(o, 300), QStringLiteral("100.0|100.0"));
  }
  // The JPEG's quantisation tables are those of libjpeg's quality 92.
  const RunTool::Result q = RunTool::python(R"(
import io, sys
from PIL import Image
ours = Image.open(sys.argv[1])
buf = io.BytesIO()
Image.new('RGB', (16, 16), 'white').save(buf, 'JPEG', quality=92)
ref = Image.open(io.BytesIO(buf.getvalue()))
print(ours.quantization == ref.quantization)
)",
                                            {files[1]});
  // The reference is a tiny white image saved at that quality by PIL. Its content does not matter,
  // because the tables depend on the quality setting and not on the picture.
  QCOMPARE(q.out.trimmed(), QByteArray("True"));
}

void TestPrint::plantedLinksLose_data() {
  QTest::addColumn<int>("output");  // 0 PDF, 2 PNG, 3 JPEG
  QTest::addColumn<bool>("race");   // the other account swaps the temporaries while it runs
  // Each output gives two rows, one with a link already at the name and one with the other account
  // at work during the write.
  const std::pair<int, const char*> outputs[] = {{0, "PDF"}, {2, "PNG"}, {3, "JPEG"}};
  for (const auto& [kind, name] : outputs) {
    QTest::newRow(qPrintable(QStringLiteral("%1, the name another account's link").arg(name)))
        << kind << false;
    QTest::newRow(qPrintable(QStringLiteral("%1, another account swapping").arg(name)))
        << kind << true;
  }
}

// A sheet printed into a folder another account may write (a firm's shared folder, 0777 and
// not sticky): a link it put at the name is refused with its reason, and one it puts in the
// place of anything new that shows in the folder while the sheet is written never leads the
// writer to a file of the user's; the sheet is either refused or published as a regular file
// of the user's.
void TestPrint::plantedLinksLose() {
  // Without the race, one refusal is expected and the link has to stay as it was planted. With it,
  // the outcome may be a refusal or a finished sheet, and the test accepts either so long as the
  // user's file is untouched and the name holds a regular file.
  QFETCH(int, output);
  QFETCH(bool, race);
  // A second account is needed to own the links. Where the test cannot have one, or cannot lay out
  // the shared folders, the row is skipped with the reason.
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString shared = place.folder("comum", 0777);
  const QString own = place.folder("proprio", 0755);
  QVERIFY(!shared.isEmpty() && !own.isEmpty());
  // This file stands for anything of the user's that a followed link could overwrite. Its content
  // is compared after each round.
  const QString victim = own + "/lista.txt";
  const QByteArray mine("conteúdo do usuário\n");
  QVERIFY(SharedFolders::writeFile(victim, mine, 0644));
  const QString ext = output == 0 ? "pdf" : output == 2 ? "png" : "jpg";
  const QString file = shared + "/folha." + ext;
  const QString title = output == 0   ? QStringLiteral("Imprimir PDF")
                        : output == 2 ? QStringLiteral("Imagem PNG")
                                      : QStringLiteral("Imagem JPEG");
  std::unique_ptr<LinkPlanter> planter;
  if (race) {
    // Checked beforehand, because an account that cannot write in the folder would plant nothing
    // and the race would pass without having taken place.
    if (!other.reaches(shared, true)) QSKIP("the test account cannot write the shared folder");
    // An old sheet at the name: the other account goes for what is new.
    QVERIFY(SharedFolders::writeFile(file, "folha antiga", 0644));
    planter = std::make_unique<LinkPlanter>(other, shared, victim,
                                            QStringList{"folha." + ext, ".reserva"});
    // The run waits for the planter to be at work, so that the first sheet is already written
    // against it.
    QString why;
    QVERIFY2(planter->started(&why), qPrintable(why));
  } else {
    QVERIFY(SharedFolders::plantLink(victim, file, other.uid(), other.gid()));
  }
  // The first bytes of each format: enough to tell a finished sheet from the old text and from the
  // user's list.
  const QByteArray magic = output == 0   ? QByteArray("%PDF-")
                           : output == 2 ? QByteArray("\x89PNG\r\n\x1a\n")
                                         : QByteArray("\xff\xd8\xff");
  // The race depends on timing, so it is run three times; the planted link gives the same answer
  // each time and is tried once.
  for (int round = 0; round < (race ? 3 : 1); ++round) {
    PrintDialog* d = open();
    QVERIFY(d);
    child<QComboBox>(d, "printPaper")->setCurrentText("A4");
    child<QComboBox>(d, "printOutput")->setCurrentIndex(output);
    MrvdTestResponder r;
    r.path(file).button(QMessageBox::Ok);
    const int before = int(WindowTest::history(*w_).size());
    QVERIFY(printAndWait(d));
    QCOMPARE(SharedFolders::readFile(victim), mine);
    if (!race) {
      QCOMPARE(r.calls().size(), 2);
      QCOMPARE(r.calls()[1].title, title);
      QCOMPARE(r.calls()[1].text,
               (output == 0 ? QStringLiteral("Não foi possível gerar o PDF: %1.")
                            : QStringLiteral("Não foi possível gravar a imagem: %1."))
                   .arg("o nome é um link simbólico de outra conta"));
      // The link is still there and still leads to the user's file: it was neither followed nor
      // replaced.
      QCOMPARE(QFileInfo(file).symLinkTarget(), victim);
      QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot),
               QStringList{"folha." + ext});
      continue;
    }
    // Racing, the writer may find its working folder taken from it: it refuses then, and
    // the other account has lost all the same.
    struct stat st {};
    // lstat() looks at the name itself. stat() would follow a link and report the regular file
    // behind it, and the check would pass wrongly.
    QVERIFY(::lstat(QFile::encodeName(file).constData(), &st) == 0);
    QVERIFY(S_ISREG(st.st_mode));
    // A second call is the warning box, so this round was refused; the old sheet must then still
    // be at the name. With one call the sheet was published, and its owner, its first bytes and
    // the history line are checked.
    if (r.calls().size() == 2) {
      QVERIFY2(r.calls()[1].text.contains("a pasta de trabalho foi trocada por outra conta"),
               qPrintable(r.calls()[1].text));
      QCOMPARE(SharedFolders::readFile(file), QByteArray("folha antiga"));
      continue;
    }
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(st.st_uid, ::geteuid());
    QVERIFY(SharedFolders::readFile(file).startsWith(magic));
    const QString lines = WindowTest::newLines(*w_, before).join('\n');
    QVERIFY2(lines.contains(QStringLiteral(" em %1 (papel A4").arg(file)), qPrintable(lines));
  }
  // The other account met the writer's new names every time.
  if (planter) QVERIFY(planter->stop().seen >= 3);
}

void TestPrint::folderSwappedForLink_data() {
  // The leadsTo column says where the planted link points: to a folder of the other account's, or
  // to one that is closed to it and holds a sheet of the same name.
  QTest::addColumn<int>("output");       // 0 PDF, 2 PNG
  QTest::addColumn<QString>("leadsTo");  // "attacker": the other account's folder; "home": a
                                         // private folder of the user's
  QTest::newRow("PDF, link to the other account's folder") << 0 << "attacker";
  QTest::newRow("PDF, link to the user's private folder") << 0 << "home";
  QTest::newRow("PNG, link to the user's private folder") << 2 << "home";
}

// A sheet printed to <folder open to all>/vdir/folha.pdf, the user's folder vdir moved aside by
// another account and its link put in its place: refused, naming the link; the folder it leads
// to keeps what it held.
void TestPrint::folderSwappedForLink() {
  // The swap happens before the dialog opens, and the path typed is the one the user has always
  // used. Three folders are looked at afterwards: the two the link might lead to and the one moved
  // aside.
  QFETCH(int, output);
  QFETCH(QString, leadsTo);
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString shared = place.folder("comum", 0777);
  const QString theirs = place.folder("deles", 0755);
  const QString home = place.folder("casa", 0700);
  QVERIFY(!shared.isEmpty() && !theirs.isEmpty() && !home.isEmpty());
  const QString ext = output == 0 ? "pdf" : "png";
  const QString vdir = shared + "/vdir";
  QVERIFY(QDir().mkdir(vdir));
  const QByteArray old("folha antiga\n"), homeText("folha da casa\n");
  QVERIFY(SharedFolders::writeFile(vdir + "/folha." + ext, old));
  QVERIFY(SharedFolders::writeFile(home + "/folha." + ext, homeText, 0600));
  // Handed over after it was made, so that a link into it leads to a place where the other account
  // could read or change the sheet.
  QVERIFY(::chown(QFile::encodeName(theirs).constData(), other.uid(), other.gid()) == 0);
  const QString target = leadsTo == "attacker" ? theirs : home;
  // From here on vdir is a link, and the user's real folder stands beside it with ".antiga" added
  // to its name, as the last checks show.
  QVERIFY(SharedFolders::swapForLink(vdir, target, other));
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText("A4");
  child<QComboBox>(d, "printOutput")->setCurrentIndex(output);
  MrvdTestResponder r;
  r.path(vdir + "/folha." + ext).button(QMessageBox::Ok);
  QVERIFY(printAndWait(d));
  QCOMPARE(r.calls().size(), 2);
  // The message names the folder and not the file: the link is one step up the path, so looking at
  // the last name alone would not find it.
  QCOMPARE(r.calls()[1].text,
           (output == 0 ? QStringLiteral("Não foi possível gerar o PDF: %1.")
                        : QStringLiteral("Não foi possível gravar a imagem: %1."))
               .arg(QStringLiteral("“%1” é um link simbólico de outra conta").arg(vdir)));
  // QDir::System makes the listing include links whose target is missing, which would otherwise be
  // left out.
  const auto listing = [](const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
  };
  // Nothing may have been written through the link or into the folder moved aside, temporary files
  // included.
  QCOMPARE(listing(theirs), QStringList{});
  QCOMPARE(listing(home), QStringList{"folha." + ext});
  QCOMPARE(SharedFolders::readFile(home + "/folha." + ext), homeText);
  QCOMPARE(SharedFolders::readFile(vdir + ".antiga/folha." + ext), old);
  QCOMPARE(listing(vdir + ".antiga"), QStringList{"folha." + ext});
}

// Three runs through the system's print dialog: accepted with a file name, rejected, and accepted
// after the drawing has been closed underneath it.
void TestPrint::printer() {
  // The system print dialog, accepted on its print-to-file destination.
  const QString file = work_ + "/impressora.pdf";
  QString seen;
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText("A4");
  child<QComboBox>(d, "printScale")->setEditText("1:500");
  child<QComboBox>(d, "printOutput")->setCurrentIndex(1);
  QPointer<PrintDialog> keep(d);
  QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  // The hook is armed after the click. This works because the click returns before the system
  // dialog is up; it opens from the event loop that the wait below keeps turning.
  WindowTest::onNextModal([&](QWidget* m) {
    auto* pd = qobject_cast<QPrintDialog*>(m);
    if (!pd) return;
    seen = pd->windowTitle();
    pd->printer()->setOutputFileName(file);
    // Another paper chosen in the system dialog: the sheet follows it, the log line keeps the
    // paper box's.
    pd->printer()->setPageSize(QPageSize(QPageSize::A3));
    for (QComboBox* box : pd->findChildren<QComboBox*>())
      for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains("PDF")) box->setCurrentIndex(i);
    if (auto* name = pd->findChild<QLineEdit*>("filename")) name->setText(file);
    pd->accept();
  });
  QVERIFY(QTest::qWaitFor([&] { return !keep; }, TimeScale::timeout(60000)));
  QCOMPARE(seen, QStringLiteral("Imprimir — Impressora Wi-Fi"));
  const QStringList log = logLines();
  QVERIFY(log.contains("Imprimir — terminou (ok)"));
  // The printer's name depends on the machine, so the line is searched from the end by its shape
  // and then matched in full without fixing the name.
  const int at = int(log.lastIndexOf(QRegularExpression("^Imprimir — impressora '.*', papel .*")));
  QVERIFY(at >= 0);
  QVERIFY2(QRegularExpression("^Imprimir — impressora '[^']*', papel A4, 1200 dpi$")
               .match(log[at])
               .hasMatch(),
           qPrintable(log[at]));
  QCOMPARE(WindowTest::history(*w_).last(),
           QStringLiteral("Imprimir — enviado para a impressora (papel A4, 1:500, extensão (todo "
                          "o desenho))"));
  const PdfPage page = pageOf(file);
  // 297 × 420 mm is the A3 chosen in the system dialog, although the paper box and the messages
  // say A4.
  QVERIFY2(qAbs(page.wMm - 297) <= 0.5 && qAbs(page.hMm - 420) <= 0.5,
           qPrintable(QStringLiteral("%1 x %2").arg(page.wMm).arg(page.hMm)));
  QVERIFY(pdfText(file).contains("LOTE SETE"));
  // The scale holds on the other paper too: 100 m at 1:500 are 200 mm on the A3 sheet, still
  // around its centre.
  QVERIFY(squareSides(file, QSizeF(297, 420), 200));

  // A rejected system dialog writes its line and nothing else.
  d = open();
  child<QComboBox>(d, "printOutput")->setCurrentIndex(1);
  keep = d;
  const int before = int(WindowTest::history(*w_).size());
  QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  WindowTest::onNextModal([](QWidget* m) {
    if (auto* pd = qobject_cast<QDialog*>(m)) pd->reject();
  });
  QVERIFY(QTest::qWaitFor([&] { return !keep; }, TimeScale::timeout(60000)));
  QCOMPARE(logLines().last(), QStringLiteral("Imprimir — escolha de impressora cancelada"));
  // A cancelled choice of printer is noted in the log but not in the command history.
  QCOMPARE(WindowTest::newLines(*w_, before), QStringList());

  // The drawing closed while the system dialog is open: the run ends, nothing is printed.
  d = open();
  child<QComboBox>(d, "printOutput")->setCurrentIndex(1);
  keep = d;
  const QString gone = work_ + "/fechado.pdf";
  MrvdTestResponder r;
  // An answer stands ready for the question about unsaved changes, should closing the drawing
  // raise it; declining lets the window close.
  r.button(QMessageBox::No);
  QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  WindowTest::onNextModal([&](QWidget* m) {
    auto* pd = qobject_cast<QPrintDialog*>(m);
    if (!pd) return;
    pd->printer()->setOutputFileName(gone);
    // Closed from within the modal dialog, and waited for, so that the run finds its canvas gone
    // when the dialog is accepted. It must then neither print nor write that it finished.
    for (QMdiSubWindow* s : WindowTest::drawings(*w_)) s->close();
    QTRY_VERIFY(!w_->canvas());
    pd->accept();
  });
  QVERIFY(QTest::qWaitFor([&] { return !keep; }, TimeScale::timeout(60000)));
  QVERIFY(!QFile::exists(gone));
  QVERIFY(!logLines().last().startsWith("Imprimir — terminou"));
  // Leaves the window with a drawing again, as the slots before it did.
  w_->newDrawing();
}

// ---- the signature group and the signing

QList<QWidget*> TestPrint::rowWidgets(PrintDialog* d, const QString& buttonText) {
  QList<QWidget*> out;
  QApplication::processEvents();  // rows added to a shown layout show on the next turn
  auto* area = child<QWidget>(d, "printSignArea");
  if (buttonText.isEmpty()) {
    // Widgets that are not shown are left out, so a row that is on its way out does not count.
    for (QComboBox* b : area->findChildren<QComboBox*>())
      if (b->isVisible()) out << b;
  } else {
    for (QPushButton* b : area->findChildren<QPushButton*>())
      if (b->text() == buttonText && b->isVisible()) out << b;
  }
  // The order of the child objects need not be the order on the screen, so the widgets are sorted
  // by their height there. The index into the result is then the row number less one.
  std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
    return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
  });
  return out;
}

QStringList TestPrint::rowTexts(PrintDialog* d) {
  QStringList out;
  QApplication::processEvents();
  auto* area = child<QWidget>(d, "printSignArea");
  QList<QLabel*> numbers;
  // The numbers in front of the rows are the visible labels of the area other than the summary.
  // They are sorted by height like the boxes, so that equal indexes mean the same row.
  for (QLabel* l : area->findChildren<QLabel*>())
    if (l->isVisible() && l->objectName() != "printSignSummary") numbers << l;
  std::sort(numbers.begin(), numbers.end(), [](QWidget* a, QWidget* b) {
    return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
  });
  const QList<QWidget*> boxes = rowWidgets(d, QString());
  const QList<QWidget*> removes = rowWidgets(d, "✕");
  for (int i = 0; i < boxes.size(); ++i) {
    auto* box = static_cast<QComboBox*>(boxes[i]);
    QStringList items;
    for (int k = 0; k < box->count(); ++k) items << box->itemText(k);
    // A "?" marks a box without a number label. The remove mark is added when there are as many
    // remove buttons as boxes, which a single row does not have.
    out << (i < numbers.size() ? numbers[i]->text() : QStringLiteral("?")) + " " +
               box->currentText() + " [" + items.join(", ") + "]" +
               (removes.size() == boxes.size() ? " ✕" : "");
  }
  return out;
}

void TestPrint::addRows(PrintDialog* d, const QStringList& rows, MrvdTestResponder& r) {
  // Leaves the dialog with at least as many rows as asked for. Rows already there are reused and
  // set anew, so it can be called again with a longer list. File choices are recorded in the
  // responder, which is why callers clear it before they queue the answers for the run.
  auto* sign = child<QCheckBox>(d, "printSign");
  if (!sign->isChecked())
    QTest::mouseClick(sign, Qt::LeftButton, {}, QPoint(8, sign->height() / 2));
  QVERIFY(sign->isChecked());
  // The rows are counted again on each turn, as every click changes them.
  while (rowWidgets(d, QString()).size() < rows.size())
    QTest::mouseClick(child<QPushButton>(d, "printSignAdd"), Qt::LeftButton);
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].isEmpty()) continue;  // a row left on its own entry
    if (rows[i].endsWith(".pfx")) {
      // The path has to be queued first: the click opens the file dialog and takes the answer
      // before it returns.
      r.path(rows[i]);
      QTest::mouseClick(static_cast<QPushButton*>(rowWidgets(d, "Arquivo .pfx...")[i]),
                        Qt::LeftButton);
    } else {
      auto* box = static_cast<QComboBox*>(rowWidgets(d, QString())[i]);
      // Entries go on after the name with the holder's number and remarks, so the start of the
      // text is what identifies them.
      const int at = box->findText(rows[i], Qt::MatchStartsWith);
      QVERIFY2(at >= 0, qPrintable(rows[i]));
      box->setCurrentIndex(at);
    }
  }
}

// The files the history lines say a sheet was saved in.
QStringList namedFiles(const QStringList& lines) {
  // The name is taken up to the last " (papel ", so parentheses inside a file name, as in "folha
  // (2)_assinado.pdf", stay part of it.
  static const QRegularExpression saved(QStringLiteral(" salvo em (.+) \\(papel "));
  QStringList out;
  for (const QString& l : lines) {
    const QRegularExpressionMatch m = saved.match(l);
    if (m.hasMatch()) out << m.captured(1);
  }
  return out;
}

// pdfsig's verdict per signature: "CN|valid|total" lines.
QStringList pdfsig(const QString& file) {
  // The text before the first "Signature #" is the heading and is skipped. Of each block, three
  // facts are kept in one string, so a whole file can be compared with a short list.
  const RunTool::Result r = RunTool::run("pdfsig", {file});
  QStringList out;
  const QStringList blocks = QString::fromUtf8(r.out).split(QRegularExpression("\\n?Signature #"));
  for (const QString& block : blocks.mid(1)) {
    QString cn;
    bool valid = false, total = false;
    for (const QString& l : block.split('\n')) {
      const QString t = l.trimmed();
      // 34 is the length of the prefix tested for, so what remains is the name alone.
      if (t.startsWith("- Signer Certificate Common Name: ")) cn = t.mid(34);
      if (t.startsWith("- Signature Validation: ")) valid = t.endsWith("Signature is Valid.");
      // The line is missing when something was appended after the signature, as happens to all but
      // the last one in a file signed several times.
      if (t == "- Total document signed") total = true;
    }
    out << cn + "|" + (valid ? "valid" : "invalid") + "|" + (total ? "total" : "partial");
  }
  return out;
}

// The stamps' widgets against the saved positions: "x;y" of each top-left, within 0.5 pt.
QString widgetsAgainstSaved(const QString& file, const QSizeF& sheetPt) {
  // Saved positions and widget rectangles are both fractions of the sheet, counted from the same
  // corner. Their difference times the sheet's size gives points: on a sheet 1684 pt wide, 0.0002
  // is 0.34 pt and still passes.
  PdfSign::DocumentInfo info;
  if (!PdfSign::inspect(SigningFixtures::readFile(file), &info)) return "ilegível";
  const QStringList saved = MrvdFile::settings()->value("Assinatura/posicoes").toStringList();
  QStringList out;
  for (int i = 0; i < info.signatures.size(); ++i) {
    const PdfSign::WidgetPlace w = info.signatures[i].widgets.value(0);
    // value() gives an empty text where fewer positions were saved than there are signatures; it
    // reads as 0, so the mismatch shows as a distance and not as a crash.
    const QStringList xy = saved.value(i).split(';');
    const double dx = (w.rect.left() - xy.value(0).toDouble()) * sheetPt.width();
    const double dy = (w.rect.top() - xy.value(1).toDouble()) * sheetPt.height();
    out << ((qAbs(dx) <= 0.5 && qAbs(dy) <= 0.5) ? QStringLiteral("ok")
                                                 : QStringLiteral("%1,%2 pt").arg(dx).arg(dy));
  }
  return out.join('|');
}

// Printing to a file chosen in the system dialog: its PDF engine opens the name itself, so the
// file is written as the other sheets are, and a link at the name is followed only under the
// same rule (here one of the user's own, in a folder open to all).
void TestPrint::printerToFileLink() {
  // The link is the user's own and would be harmless in a private folder. Here the folder is open
  // to all accounts, so the owner of the link is not enough and the print is refused.
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString shared = place.folder("comum", 0777);
  QVERIFY(!shared.isEmpty());
  const QString victim = place.base() + "/lista.txt";
  const QByteArray mine("conteúdo do usuário\n");
  QVERIFY(SharedFolders::writeFile(victim, mine, 0644));
  const QString file = shared + "/impressora.pdf";
  QVERIFY(SharedFolders::plantLink(victim, file, ::geteuid(), ::getegid()));
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText("A4");
  child<QComboBox>(d, "printOutput")->setCurrentIndex(1);
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  QPointer<PrintDialog> keep(d);
  QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  answerOutputFile(1, file, r);
  QVERIFY(QTest::qWaitFor([&] { return !keep; }, TimeScale::timeout(60000)));
  // The responder records the program's own boxes and not the system dialog, so the one call is
  // the warning.
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls()[0].title, QStringLiteral("Imprimir"));
  QCOMPARE(r.calls()[0].text,
           QStringLiteral("Não foi possível imprimir o desenho: o nome é um link simbólico numa "
                          "pasta em que outras contas podem gravar."));
  QCOMPARE(SharedFolders::readFile(victim), mine);
  QCOMPARE(QFileInfo(file).symLinkTarget(), victim);
  QCOMPARE(
      QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{"impressora.pdf"});
}

void TestPrint::signatureGroup() {
  // No certificates installed: one row on the .pfx entry, the no-certificate summary.
  MrvdFile::settings()->setValue("Assinatura/assinantes",
                                 QStringList{"pfx|" + certs_.empresaPfx, "x", "y"});
  // Of the three stored entries only the first names a file. The other two match nothing, so the
  // dialog has to come up with one row.
  PrintDialog* d = open();
  QVERIFY(d);
  // The rows can be seen but not used until signing is switched on; addRows() with an empty list
  // does just that switch.
  QVERIFY(!child<QWidget>(d, "printSignArea")->isEnabled());
  MrvdTestResponder r;
  addRows(d, {}, r);
  QVERIFY(child<QWidget>(d, "printSignArea")->isEnabled());
  QCOMPARE(rowTexts(d), QStringList{"1. Arquivo .pfx: empresa.pfx [Arquivo .pfx: empresa.pfx]"});
  QCOMPARE(child<QLabel>(d, "printSignSummary")->text(),
           QStringLiteral("Nenhum certificado instalado foi encontrado. Use um arquivo .pfx (A1) "
                          "ou conecte o token A3 e clique em Atualizar."));
  // The token plugged in, then "Atualizar": the row stays on its file.
  QString error;
  // The token appears while the dialog is open. It is noticed on "Atualizar", which must add
  // entries to the box without changing what the row had chosen.
  QVERIFY2(SigningFixtures::makeToken(dir_.filePath("hsm"), certs_, "Token Teste", kPin, &error),
           qPrintable(error));
  QTest::mouseClick(child<QPushButton>(d, "printSignReload"), Qt::LeftButton);
  QStringList rows = rowTexts(d);
  QCOMPARE(rows.size(), 1);
  QVERIFY2(rows[0].startsWith("1. Arquivo .pfx: empresa.pfx [CURVA ELIPTICA"), qPrintable(rows[0]));
  QCOMPARE(child<QLabel>(d, "printSignSummary")->text(),
           QStringLiteral("A senha do certificado A1 em arquivo é pedida ao clicar em Imprimir."));
  // Each new row takes the first certificate no row uses, then the .pfx entry.
  for (int i = 0; i < 3; ++i)
    QTest::mouseClick(child<QPushButton>(d, "printSignAdd"), Qt::LeftButton);
  rows = rowTexts(d);
  // Four rows from two certificates: the file row, one row for each certificate and a last one on
  // the empty .pfx entry, as no certificate is left to offer.
  QCOMPARE(rows.size(), 4);
  QVERIFY2(rows[1].startsWith("2. CURVA ELIPTICA") && rows[1].endsWith(" ✕"), qPrintable(rows[1]));
  QVERIFY2(rows[2].startsWith("3. FULANO DE TAL"), qPrintable(rows[2]));
  QVERIFY2(rows[3].startsWith("4. Arquivo .pfx (A1)..."), qPrintable(rows[3]));
  QCOMPARE(child<QLabel>(d, "printSignSummary")->text(),
           QStringLiteral("4 assinaturas no mesmo PDF, nesta ordem. A senha de cada A1 em arquivo "
                          "é pedida ao clicar em Imprimir."));
  // Removing the second row renumbers the others.
  QTest::mouseClick(static_cast<QPushButton*>(rowWidgets(d, "✕")[1]), Qt::LeftButton);
  // The removed row goes in the event loop, so the count is waited for before the rows are read
  // again.
  QTRY_COMPARE(rowWidgets(d, QString()).size(), 3);
  rows = rowTexts(d);
  QVERIFY2(rows[1].startsWith("2. FULANO DE TAL") && rows[2].startsWith("3. Arquivo .pfx (A1)"),
           qPrintable(rows.join('\n')));
  // Choosing the .pfx entry of a row without a file asks for one at once.
  auto* last = static_cast<QComboBox*>(rowWidgets(d, QString())[2]);
  r.path(certs_.fulanoPfx);
  // The entry is already the current one, so choosing it changes no index. The list is opened and
  // confirmed by key, because it is the act of choosing that has to ask for the file.
  QTest::mouseClick(last, Qt::LeftButton);
  QTest::keyClick(last->view(), Qt::Key_Return);
  QTRY_COMPARE(last->currentText(), QStringLiteral("Arquivo .pfx: fulano.pfx"));
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls()[0].title, QStringLiteral("Certificado A1 (.pfx)"));
  QCOMPARE(r.calls()[0].filter, QStringLiteral("Certificado digital (*.pfx *.p12)"));
  // Signed with the token's certificate (its PIN asked while signing) and a .pfx file.
  QTest::mouseClick(static_cast<QPushButton*>(rowWidgets(d, "✕")[1]), Qt::LeftButton);
  QTRY_COMPARE(rowWidgets(d, QString()).size(), 2);
  auto* first = static_cast<QComboBox*>(rowWidgets(d, QString())[0]);
  first->setCurrentIndex(first->findText("FULANO DE TAL", Qt::MatchStartsWith));
  MrvdFile::settings()->setValue("Assinatura/posicoes", QStringList{"0.1;0.1", "0.5;0.1"});
  const QString file = work_ + "/token.pdf";
  r.clear();
  // The order of the answers is the order of the run: file passwords come before the output name,
  // the token's PIN only when its signature is made, and the closing box last.
  r.text(SigningFixtures::pfxPassword()).path(file).text(kPin).button(QMessageBox::Ok);
  WindowTest::onNextDialog("Posição das 2 assinaturas — Marvendo v1.0", [](QDialog* p) {
    QTest::mouseClick(p->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  });
  QVERIFY(printAndWait(d));
  // Both signatures bear the same name, one made on the token and one from the file. They count as
  // two signers because the certificates have different sources.
  QCOMPARE(pdfsig(work_ + "/token_assinado.pdf"),
           (QStringList{"FULANO DE TAL:12345678901|valid|partial",
                        "FULANO DE TAL:12345678901|valid|total"}));
  QCOMPARE(r.calls().last().icon, QMessageBox::Information);
  // The token pulled out before signing: its signer fails, the .pfx one signs.
  d = open();
  QVERIFY(d);
  addRows(d, {"FULANO DE TAL", certs_.empresaPfx}, r);
  // Removed after the row was filled, so the dialog still offers a certificate that can no longer
  // sign.
  QVERIFY(SigningFixtures::removeTokens(dir_.filePath("hsm")));
  r.clear();
  r.text(SigningFixtures::pfxPassword()).path(work_ + "/sem-token.pdf").button(QMessageBox::Ok);
  WindowTest::onNextDialog("Posição das 2 assinaturas — Marvendo v1.0", [](QDialog* p) {
    QTest::mouseClick(p->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  });
  QVERIFY(printAndWait(d));
  QCOMPARE(pdfsig(work_ + "/sem-token_assinado.pdf"),
           QStringList{"EMPRESA TESTE LTDA:12345678000195|valid|total"});
  // One signature succeeded and one did not: the box is a warning, and it lists both the signer
  // and the one who failed with the reason.
  QCOMPARE(r.calls().last().icon, QMessageBox::Warning);
  const QString text = r.calls().last().text;
  QVERIFY2(text.startsWith("PDF assinado digitalmente por:\n\n• EMPRESA TESTE LTDA (CNPJ "
                           "12345678000195)\n\nsem-token_assinado.pdf\n\nNão assinaram:\n• FULANO "
                           "DE TAL (CPF 12345678901): ") &&
               text.endsWith("\n\nConfira em https://validar.iti.gov.br/."),
           qPrintable(text));
  // The unsigned PDF was an intermediate step. It goes as soon as a signed file holds the sheet.
  QVERIFY(!QFile::exists(work_ + "/sem-token.pdf"));
}

// The user's settings name a token module in a folder every account may write: its code never
// runs, and the summary says why no token certificate is listed.
void TestPrint::signatureGroupRefusedModule() {
  // Unlike the similar test for the store, this one needs no second account: the folder's
  // permissions alone are enough for the refusal.
  const QString folder = dir_.filePath("modulos-abertos");
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
  const QString module = folder + "/mal.so", marker = dir_.filePath("modulo-rodou");
  QString why;
  if (!EvilCode::buildLibrary(module, marker, &why)) QSKIP(qPrintable(why));
  MrvdFile::settings()->setValue("Assinatura/moduloPkcs11", module);
  MrvdFile::settings()->setValue("Assinatura/assinantes", QStringList{"pfx|" + certs_.empresaPfx});
  PrintDialog* d = open();
  QVERIFY(d);
  MrvdTestResponder r;
  addRows(d, {}, r);
  // Read before the dialog is closed and checked after the setting has been removed, so a failed
  // check does not leave the module named in the settings.
  const QString summary = child<QLabel>(d, "printSignSummary")->text();
  d->reject();
  MrvdFile::settings()->remove("Assinatura/moduloPkcs11");
  QVERIFY2(!QFile::exists(marker), "the module's code ran");
  QCOMPARE(summary, QStringLiteral("Nenhum certificado de token pôde ser lido: o módulo %1 foi "
                                   "recusado: Outra conta deste computador pode gravar na pasta "
                                   "%2. Use um arquivo .pfx (A1) ou indique um módulo seguro.")
                        .arg(module, folder));
}

void TestPrint::savedStamps_data() {
  // Each expected stamp reads "placed x y". An entry without the separator counts as not placed,
  // while "0.5;x" is placed with 0 for the half that is no number. The older pair posX and posY
  // serves the first stamp alone, and only when there is no list.
  QTest::addColumn<QStringList>("positions");
  QTest::addColumn<QString>("posX");
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("expected");
  QTest::newRow("0.1;0.2 and abc")
      << QStringList{"0.1;0.2", "abc"} << "" << 3 << "1 0.1 0.2|0 0 0|0 0 0";
  QTest::newRow("0.5;x") << QStringList{"0.5;x"} << "" << 1 << "1 0.5 0";
  QTest::newRow("posX for the first only") << QStringList{} << "0.3" << 2 << "1 0.3 0.4|0 0 0";
  QTest::newRow("none") << QStringList{} << "" << 0 << "";
}

void TestPrint::savedStamps() {
  QFETCH(QStringList, positions);
  QFETCH(QString, posX);
  QFETCH(int, count);
  QFETCH(QString, expected);
  QSettings s = ini();
  if (!positions.isEmpty()) s.setValue("Assinatura/posicoes", positions);
  if (!posX.isEmpty()) {
    s.setValue("Assinatura/posX", posX);
    s.setValue("Assinatura/posY", "0.4");
  }
  s.setValue("Assinatura/tamanho", 1.25);
  // The values are written through one settings object and read by the dialog through another. The
  // first sync puts them on the disk and the second makes the other object read them.
  s.sync();
  MrvdFile::settings()->sync();
  const QList<PdfSign::StampInfo> stamps = PrintDialog::savedStamps(count);
  QStringList seen;
  for (const PdfSign::StampInfo& st : stamps) {
    // The size is common to the stamps: each one, placed or not, takes the saved zoom and the
    // default share of the page.
    QCOMPARE(st.zoom, 1.25);
    QCOMPARE(st.pageShare, 0.2);
    seen << QStringLiteral("%1 %2 %3").arg(int(st.placed)).arg(st.x).arg(st.y);
  }
  QCOMPARE(seen.join('|'), expected);
  // Saving two after three: two entries, a point whatever the locale, the first one's zoom.
  QList<PdfSign::StampInfo> two = PrintDialog::savedStamps(3).mid(0, 2);
  // Has more digits than are stored: nine decimals come back, with a point although the locale
  // writes a comma.
  two[0].x = 0.123456789012;
  two[0].y = 0.5;
  two[0].zoom = 1.5;
  two[1].x = 0.25;
  two[1].y = 0.75;
  PrintDialog::saveStampPositions(two);
  MrvdFile::settings()->sync();
  QSettings after = ini();
  QCOMPARE(after.value("Assinatura/posicoes").toStringList(),
           (QStringList{"0.123456789;0.5", "0.25;0.75"}));
  QCOMPARE(after.value("Assinatura/tamanho").toDouble(), 1.5);
}

void TestPrint::signing_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QStringList>("positions");
  // Rows when "Posicionar na folha..." was pressed; negative: a row added and removed after.
  QTest::addColumn<int>("placedRows");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QStringList>("signatures");
  QTest::addColumn<QStringList>("files");
  // What precedes the coverage in a line of pdfsig(); the rows add "partial" or "total". The
  // "legacy" file belongs to the same holder as "fulano" but is a file of its own, so it signs as
  // well.
  const QString f = "FULANO DE TAL:12345678901|valid|",
                e = "EMPRESA TESTE LTDA:12345678000195|valid|";
  QTest::newRow("two, placed before printing")
      << QStringList{"fulano", "empresa"} << QStringList{"0.1;0.1", "0.5;0.1"} << 2 << "lote.pdf"
      << QStringList{f + "partial", e + "total"} << QStringList{"lote_assinado.pdf"};
  QTest::newRow("placed for two, then a third row")
      << QStringList{"fulano", "empresa", "legacy"} << QStringList{"0.1;0.1", "0.4;0.1", "0.6;0.7"}
      << 2 << "folha.pdf" << QStringList{f + "partial", e + "partial", f + "total"}
      << QStringList{"folha_assinado.pdf"};
  // A row added and removed after the placement: the stamps are placed again while printing.
  QTest::newRow("placed, a row added and removed")
      << QStringList{"fulano", "empresa"} << QStringList{"0.1;0.1", "0.5;0.1"} << -2 << "folha.pdf"
      << QStringList{f + "partial", e + "total"} << QStringList{"folha_assinado.pdf"};
  QTest::newRow("three, placed while printing")
      << QStringList{"empresa", "fulano", "legacy"} << QStringList{"0.1;0.1", "0.4;0.1", "0.6;0.7"}
      << 0 << "folha.pdf" << QStringList{e + "partial", f + "partial", f + "total"}
      << QStringList{"folha_assinado.pdf"};
  // The same file chosen twice signs once: one password, one stamp and one signature are expected.
  QTest::newRow("duplicate rows") << QStringList{"fulano", "fulano"} << QStringList{"0.2;0.3"} << 0
                                  << "folha.pdf" << QStringList{f + "total"}
                                  << QStringList{"folha_assinado.pdf"};
  // A name that already ends in the suffix, in capitals or not, is signed in place: no second file
  // is made and no second suffix is added.
  QTest::newRow("in place") << QStringList{"fulano"} << QStringList{"0.2;0.3"} << 0
                            << "x_ASSINADO.pdf" << QStringList{f + "total"}
                            << QStringList{"x_ASSINADO.pdf"};
}

QString TestPrint::pfxOf(const QString& name) const {
  // A name that is not listed gives an empty path, which addRows() takes as "leave this row as it
  // is". pfxWithoutFile() depends on that for its rows without a file.
  return name == "fulano"    ? certs_.fulanoPfx
         : name == "empresa" ? certs_.empresaPfx
         : name == "legacy"  ? certs_.fulanoLegacyPfx
         : name == "vencido" ? certs_.expiredPfx
         : name == "futuro"  ? certs_.futurePfx
                             : QString();
}

std::shared_ptr<bool> TestPrint::acceptPlacement(int stamps) {
  // The flag is shared with the hook, which may outlive the caller's frame or never run. A
  // reference to a local variable would be left dangling there.
  auto shown = std::make_shared<bool>(false);
  WindowTest::onNextDialog(
      stamps == 1 ? QStringLiteral("Posição da assinatura — Marvendo v1.0")
                  : QStringLiteral("Posição das %1 assinaturas — Marvendo v1.0").arg(stamps),
      [shown](QDialog* p) {
        *shown = true;
        QTest::mouseClick(p->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
      });
  return shown;
}

void TestPrint::signing() {
  // The row decides when the stamps are placed: beforehand with the button, during the run, or
  // beforehand and then made void by another row. The run itself is the same, and the file is then
  // checked by pdfsig, openssl and qpdf and against the saved positions.
  QFETCH(QStringList, rows);
  QFETCH(QStringList, positions);
  QFETCH(int, placedRows);
  // The sign carries the flag and the magnitude the number of rows, so the sign is read before it
  // is dropped.
  const bool churn = placedRows < 0;
  placedRows = qAbs(placedRows);
  QFETCH(QString, file);
  QFETCH(QStringList, signatures);
  QFETCH(QStringList, files);
  QList<PrintDialog::Signer> seen;
  // The observer hands over the signers of the run, so their passwords can be looked at when it is
  // over. It writes into a local variable and therefore has to be taken off again before this
  // function returns normally.
  PrintDialog::setSignerObserverForTesting([&](const QList<PrintDialog::Signer>& l) { seen = l; });
  MrvdFile::settings()->setValue("Assinatura/posicoes", positions);
  PrintDialog* d = open();
  QVERIFY(d);
  // A1 at 1:2000, as a surveyor prints lote.mrvd.
  w_->canvas()->filePath = work_ + "/lote.mrvd";
  child<QComboBox>(d, "printPaper")->setCurrentText("A1");
  child<QComboBox>(d, "printScale")->setEditText("1:2000");
  MrvdTestResponder r;
  QStringList paths;
  for (const QString& row : rows) paths << pfxOf(row);
  if (placedRows > 0) {
    addRows(d, paths.mid(0, placedRows), r);
    acceptPlacement(placedRows);
    QTest::mouseClick(child<QPushButton>(d, "printSignPlace"), Qt::LeftButton);
    QCOMPARE(
        child<QLabel>(d, "printSignSummary")->text(),
        QStringLiteral("✓ Posição dos %1 selos escolhida. Clique em Imprimir.").arg(placedRows));
  }
  // The rows already placed are given the same files a second time. That must not make the
  // placement void, or the first row of the data would meet an unexpected dialog.
  addRows(d, paths, r);
  if (churn) {
    // The extra row is gone again before printing, so the signers are the ones the stamps were
    // placed for. The placement is asked for again all the same.
    QTest::mouseClick(child<QPushButton>(d, "printSignAdd"), Qt::LeftButton);
    QTest::mouseClick(static_cast<QPushButton*>(rowWidgets(d, "✕").last()), Qt::LeftButton);
    QTRY_COMPARE(rowWidgets(d, QString()).size(), rows.size());
  }
  // The placement dialog opens while printing unless the stamps were placed for these rows;
  // an unexpected one is refused and counted.
  int unexpected = 0;
  std::shared_ptr<bool> placedWhilePrinting;
  QTimer refuse;  // lives as long as this row
  // With the stamps placed for these very rows no dialog may come up. If one did, nobody would
  // answer it and the run would hang, so a timer turns it away and keeps count.
  if (placedRows == rows.size() && !churn) {
    refuse.setInterval(10);
    connect(&refuse, &QTimer::timeout, &refuse, [&unexpected] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* p = qobject_cast<QDialog*>(top);
        if (p && p->isVisible() && p->windowTitle().startsWith("Posição")) {
          ++unexpected;
          p->reject();
        }
      }
    });
    refuse.start();
  } else {
    // Counted by signatures and not by rows, because duplicates are dropped before the stamps are
    // placed.
    placedWhilePrinting = acceptPlacement(int(signatures.size()));
  }
  r.clear();
  // One password per signature, asked in row order before the file name.
  for (int i = 0; i < signatures.size(); ++i) r.text(SigningFixtures::pfxPassword());
  r.path(work_ + "/" + file).button(QMessageBox::Ok);
  const int before = int(WindowTest::history(*w_).size());
  QVERIFY(printAndWait(d));
  PrintDialog::setSignerObserverForTesting(nullptr);
  QCOMPARE(r.pending(), 0);
  QCOMPARE(unexpected, 0);
  if (placedWhilePrinting) QVERIFY(*placedWhilePrinting);
  // The calls before this one are the password prompts, so the index equal to their number is the
  // file dialog.
  QCOMPARE(r.calls().value(signatures.size()).startPath, work_ + "/lote.pdf");
  const QString out = work_ + "/" + files.first();
  QCOMPARE(pdfsig(out), signatures);
  // Every signature verifies and carries the policy (taken from the cache here).
  for (int i = 0; i < signatures.size(); ++i) {
    // Each signature is verified by its position against the root alone, so the intermediate
    // certificates have to travel in the signature.
    const QString cms = SigningFixtures::verifyCms(out, i, certs_.rootPem, dir_.filePath("cms"));
    QCOMPARE(cms.section('\n', 0, 0), QStringLiteral("VERIFY_OK"));
    QVERIFY(cms.contains("sigPolicyId"));
  }
  QVERIFY(qpdfClean(out));
  QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), files);
  // 1684 × 2384 points are the A1 sheet: 594 / 25.4 × 72 = 1684. One "ok" per signature is
  // expected.
  QCOMPARE(widgetsAgainstSaved(out, QSizeF(1684, 2384)),
           QStringList(QVector<QString>(signatures.size(), "ok").toList()).join('|'));
  // The saved positions are the ones the stamps were placed at (a placement for two rows
  // kept two entries: the third stamp took a default place).
  const int given =
      placedRows > 0 && placedRows < rows.size() ? placedRows : int(signatures.size());
  // With two stamps placed for three rows just the first two positions were chosen by hand, so
  // only those are compared.
  QCOMPARE(MrvdFile::settings()->value("Assinatura/posicoes").toStringList().mid(0, given),
           positions.mid(0, given));  // One information box naming every signer, in order.
  const MrvdTestResponder::Call last = r.calls().last();
  QCOMPARE(last.icon, QMessageBox::Information);
  QCOMPARE(last.title, QStringLiteral("Assinar PDF"));
  QStringList labels;
  for (const QString& sig : signatures)
    labels << (sig.startsWith("FULANO") ? "FULANO DE TAL (CPF 12345678901)"
                                        : "EMPRESA TESTE LTDA (CNPJ 12345678000195)");
  QCOMPARE(last.text, "PDF assinado digitalmente por:\n\n• " + labels.join("\n• ") + "\n\n" +
                          files.first() + "\n\nConfira em https://validar.iti.gov.br/.");
  // One line for the sheet, written once signing is over, naming the file that holds it.
  QStringList lines;
  // The history has one line per signer, in the order of signing, and then one for the file.
  for (const QString& l : labels) lines << "Imprimir PDF — assinado digitalmente por " + l + ".";
  lines << (file != files.first() ? "Imprimir PDF — assinado salvo em " + out
                                  : "Imprimir PDF — salvo em " + work_ + "/" + file) +
               " (papel A1, 1:2000, extensão (todo o desenho))";
  QCOMPARE(WindowTest::newLines(*w_, before), lines);
  QCOMPARE(namedFiles(lines), QStringList{out});
  for (const QString& f : namedFiles(lines)) QVERIFY2(QFile::exists(f), qPrintable(f));
  // Every password typed is zeroed.
  QCOMPARE(seen.size(), signatures.size());
  // The buffer keeps its length and holds zeros: it was overwritten in place, not merely let go.
  for (const PrintDialog::Signer& s : seen)
    QCOMPARE(s.pfxPassword.bytes(),
             QByteArray(SigningFixtures::pfxPassword().toUtf8().size(), '\0'));
  // Remembered by row and not by signature, so the repeated file of the duplicate row is stored
  // twice.
  QCOMPARE(MrvdFile::settings()->value("Assinatura/assinantes").toStringList().size(), rows.size());
}

void TestPrint::signingProblems() {
  // The blocks below build on each other: the settings one run leaves are what the next finds, as
  // init() does not run between them. Their order cannot be changed.
  QList<PrintDialog::Signer> seen;
  PrintDialog::setSignerObserverForTesting([&](const QList<PrintDialog::Signer>& l) { seen = l; });
  MrvdFile::settings()->setValue("Assinatura/posicoes", QStringList{"0.1;0.1", "0.5;0.1"});
  // Expired, not yet valid, and not meant for signing (its key usage is key encipherment
  // only): each is left out as soon as its file is read, before the PDF is asked for; the PDF
  // is written unsigned and says so, and none is remembered.
  const QString notForSigning = QStringLiteral(
      "certificado sem a finalidade de assinatura (uso da chave: cifragem de chave; é preciso "
      "assinatura digital ou não repúdio)");
  {
    PrintDialog* d = open();
    QVERIFY(d);
    MrvdTestResponder r;
    addRows(d, {certs_.expiredPfx, certs_.futurePfx, anaPfx_}, r);
    r.clear();
    // Three pairs of a password and its refusal, then the file name. No placement is prepared,
    // since no signer is left when the stamps would be placed.
    r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
    r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
    r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
    r.path(work_ + "/b.pdf");
    const int before = int(WindowTest::history(*w_).size());
    QVERIFY(printAndWait(d));
    QCOMPARE(r.pending(), 0);
    QStringList calls;
    // Boxes are recorded with their text and prompts with their title alone. The three refusals
    // all say "Assinatura 1": the number counts the signers still in the run, and the ones before
    // have dropped out.
    for (const MrvdTestResponder::Call& c : r.calls())
      calls << (c.kind == MrvdTestResponder::Kind::Box ? c.title + ": " + c.text : c.title);
    QCOMPARE(calls,
             (QStringList{"Assinar PDF",
                          "Assinar PDF: Assinatura 1: o certificado de CERTIFICADO VENCIDO "
                          "(vencido.pfx) não pode assinar: certificado vencido (válido até "
                          "01/01/2021).\n\nEssa assinatura fica de fora.",
                          "Assinar PDF",
                          "Assinar PDF: Assinatura 1: o certificado de CERTIFICADO FUTURO "
                          "(futuro.pfx) não pode assinar: certificado ainda não válido (válido a "
                          "partir de 31/12/2099).\n\nEssa assinatura fica de fora.",
                          "Assinar PDF",
                          "Assinar PDF: Assinatura 1: o certificado de ANA SEMDS (ana.pfx) não "
                          "pode assinar: " +
                              notForSigning + ".\n\nEssa assinatura fica de fora.",
                          "Imprimir PDF"}));
    QCOMPARE(WindowTest::newLines(*w_, before),
             (QStringList{"Imprimir PDF — assinatura de vencido.pfx fica de fora: certificado "
                          "vencido (válido até 01/01/2021)",
                          "Imprimir PDF — assinatura de futuro.pfx fica de fora: certificado ainda "
                          "não válido (válido a partir de 31/12/2099)",
                          "Imprimir PDF — assinatura de ana.pfx fica de fora: " + notForSigning,
                          "Imprimir PDF — salvo em " + work_ +
                              "/b.pdf (papel A2, ajustado à página, extensão (todo o desenho)), "
                              "mas NÃO foi assinado"}));
    QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), QStringList{"b.pdf"});
    QCOMPARE(pdfsig(work_ + "/b.pdf"), QStringList());
    // Neither the list of this dialog nor the last used certificate of the other one may keep a
    // signer that could not sign.
    QCOMPARE(MrvdFile::settings()->value("Assinatura/assinantes").toStringList(), QStringList());
    QCOMPARE(CertificateChoice::lastUsed().pfxPath, QString());
  }
  // A home where the expired file was remembered by an earlier print: it is left out again,
  // the other signs, and only the other is offered next time, here and in "Assinar PDF".
  {
    MrvdFile::settings()->setValue("Assinatura/assinantes",
                                   QStringList{"pfx|" + certs_.expiredPfx});
    PrintDialog* d = open();
    QVERIFY(d);
    MrvdTestResponder r;
    addRows(d, {QString(), certs_.fulanoPfx}, r);
    // The remembered file is offered although it has expired: the dialog cannot know before the
    // password opens it. The cut at " [" drops the list of entries and leaves the current one.
    QCOMPARE(rowTexts(d).value(0).section(" [", 0, 0), "1. Arquivo .pfx: vencido.pfx");
    r.clear();
    r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
    r.text(SigningFixtures::pfxPassword()).path(work_ + "/e.pdf").button(QMessageBox::Ok);
    // One stamp for two rows, as the expired signer is already out when the placement opens.
    acceptPlacement(1);
    const int before = int(WindowTest::history(*w_).size());
    QVERIFY(printAndWait(d));
    QCOMPARE(r.pending(), 0);
    QCOMPARE(WindowTest::newLines(*w_, before),
             (QStringList{"Imprimir PDF — assinatura de vencido.pfx fica de fora: certificado "
                          "vencido (válido até 01/01/2021)",
                          "Imprimir PDF — assinado digitalmente por FULANO DE TAL (CPF "
                          "12345678901).",
                          "Imprimir PDF — assinado salvo em " + work_ +
                              "/e_assinado.pdf (papel A2, ajustado à página, extensão (todo o "
                              "desenho))"}));
    QCOMPARE(pdfsig(work_ + "/e_assinado.pdf"),
             QStringList{"FULANO DE TAL:12345678901|valid|total"});
    QCOMPARE(MrvdFile::settings()->value("Assinatura/assinantes").toStringList(),
             QStringList{"pfx|" + certs_.fulanoPfx});
    // A fresh dialog shows what is really remembered, and the separate signing dialog must agree
    // with it.
    d = open();
    QVERIFY(d);
    addRows(d, {}, r);
    QCOMPARE(rowTexts(d).value(0).section(" [", 0, 0), "1. Arquivo .pfx: fulano.pfx");
    d->reject();
    QTRY_VERIFY(!dialog());
    AssinarPdfDialog sign(w_.get());
    QCOMPARE(sign.findChild<QComboBox*>("assinarCertificado")->currentText(),
             QStringLiteral("Arquivo .pfx: fulano.pfx"));
    // Takes away the signed file, so that it does not stand in the folder for the blocks that
    // follow.
    QVERIFY(QFile::remove(work_ + "/e_assinado.pdf"));
  }
  // The password prompt cancelled for the first row, the file dialog cancelled: nothing
  // written, every typed password zeroed.
  {
    PrintDialog* d = open();
    QVERIFY(d);
    MrvdTestResponder r;
    addRows(d, {certs_.empresaPfx, certs_.fulanoPfx}, r);
    r.clear();
    // The answers are: no password for the first row, a password for the second, and no file. The
    // second password was typed in vain and still has to be wiped.
    r.cancel().text(SigningFixtures::pfxPassword()).cancel();
    const int before = int(WindowTest::history(*w_).size());
    QVERIFY(printAndWait(d));
    QCOMPARE(WindowTest::newLines(*w_, before),
             (QStringList{"Imprimir PDF — assinatura de empresa.pfx cancelada",
                          "Imprimir PDF — cancelado (nenhum arquivo escolhido)"}));
    // Just the signer whose password was given is in the list; the cancelled one was dropped
    // before.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].pfxPassword.bytes(),
             QByteArray(SigningFixtures::pfxPassword().toUtf8().size(), '\0'));
    QVERIFY(!QFile::exists(work_ + "/c.pdf"));
    // Only the certificate read and able to sign is remembered: the one whose prompt was
    // cancelled was never read.
    QCOMPARE(MrvdFile::settings()->value("Assinatura/assinantes").toStringList(),
             QStringList{"pfx|" + certs_.fulanoPfx});
  }
  // Prompts cancelled for a signer an earlier print stored and for one just chosen: the
  // stored one keeps its place, the new one is not stored. In a home with nothing stored, the
  // expired file whose prompt was cancelled comes preselected neither here nor in "Assinar PDF".
  {
    PrintDialog* d = open();
    QVERIFY(d);
    MrvdTestResponder r;
    addRows(d, {QString(), certs_.expiredPfx}, r);
    QCOMPARE(rowTexts(d).value(0).section(" [", 0, 0), "1. Arquivo .pfx: fulano.pfx");
    r.clear();
    // Two passwords and the file name are declined. Nothing is read and nothing is written, so
    // what was stored earlier has no reason to change.
    r.cancel().cancel().cancel();
    const int before = int(WindowTest::history(*w_).size());
    QVERIFY(printAndWait(d));
    QCOMPARE(r.pending(), 0);
    QCOMPARE(WindowTest::newLines(*w_, before),
             (QStringList{"Imprimir PDF — assinatura de fulano.pfx cancelada",
                          "Imprimir PDF — assinatura de vencido.pfx cancelada",
                          "Imprimir PDF — cancelado (nenhum arquivo escolhido)"}));
    QCOMPARE(MrvdFile::settings()->value("Assinatura/assinantes").toStringList(),
             QStringList{"pfx|" + certs_.fulanoPfx});
    // Starts over as on a computer where nobody has signed yet.
    MrvdFile::settings()->remove("Assinatura/assinantes");
    d = open();
    QVERIFY(d);
    addRows(d, {certs_.expiredPfx}, r);
    r.clear();
    r.cancel().path(work_ + "/g.pdf");
    QVERIFY(printAndWait(d));
    QCOMPARE(r.pending(), 0);
    QCOMPARE(MrvdFile::settings()->value("Assinatura/assinantes").toStringList(), QStringList());
    QCOMPARE(CertificateChoice::lastUsed().pfxPath, QString());
    d = open();
    QVERIFY(d);
    addRows(d, {}, r);
    // The row comes up on the entry that asks for a file, so the expired one was not taken over
    // from the cancelled prompt.
    QCOMPARE(rowTexts(d).value(0).section(" [", 0, 0), "1. Arquivo .pfx (A1)...");
    d->reject();
    QTRY_VERIFY(!dialog());
    AssinarPdfDialog sign(w_.get());
    QCOMPARE(sign.findChild<QComboBox*>("assinarCertificado")->currentText(),
             QStringLiteral("Certificado A1 em arquivo (.pfx)..."));
    QVERIFY(QFile::remove(work_ + "/g.pdf"));
  }
  PrintDialog::setSignerObserverForTesting(nullptr);
  // A token certificate that is gone gives the nameless line; the other signer signs.
  {
    const QString pdfFile = work_ + "/d.pdf";
    QVERIFY(SigningFixtures::writeQtPdf(pdfFile, 1));
    PrintDialog* d = open();
    QVERIFY(d);
    // Built by hand and passed straight to signPdf(), because the dialog's own rows cannot offer a
    // certificate that is not there.
    PrintDialog::Signer ghost;
    ghost.id = "pkcs11:token=Sumiu;id=%01";
    PrintDialog::Signer pfx;
    pfx.id = "pfx";
    pfx.pfxPath = certs_.fulanoPfx;
    pfx.pfxPassword = PdfSignCrypto::Secret::fromString(SigningFixtures::pfxPassword());
    QString error;
    // Read beforehand, as the dialog does in a normal run; the message later takes the holder's
    // name from this certificate.
    QVERIFY(PdfSignCrypto::readPfx(pfx.pfxPath, pfx.pfxPassword, &pfx.certificate, &error));
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    d->signPdf(w_.get(), pdfFile, {ghost, pfx}, true, true, QSizeF(595, 842), QPixmap());
    QCOMPARE(r.calls().last().icon, QMessageBox::Warning);
    QCOMPARE(r.calls().last().text,
             QStringLiteral("PDF assinado digitalmente por:\n\n• FULANO DE TAL (CPF 12345678901)"
                            "\n\nd_assinado.pdf\n\nNão assinaram:\n• certificado não encontrado "
                            "(token removido?)\n\nConfira em https://validar.iti.gov.br/."));
    // The list passed to signPdf() held a copy of the signer, yet the password of the local one
    // must read as zeros. Copies of the secret therefore have to share one buffer.
    QCOMPARE(pfx.pfxPassword.bytes(),
             QByteArray(SigningFixtures::pfxPassword().toUtf8().size(), '\0'));
    QCOMPARE(pdfsig(work_ + "/d_assinado.pdf"),
             QStringList{"FULANO DE TAL:12345678901|valid|total"});
    QVERIFY(!QFile::exists(pdfFile));
    // Every signature failing (a password that no longer opens the file): the unsigned PDF
    // stays, and the message names no validation service.
    QVERIFY(QFile::remove(work_ + "/d_assinado.pdf"));
    QVERIFY(SigningFixtures::writeQtPdf(pdfFile, 1));
    // The certificate stays as read while the password no longer fits, so the failure comes at the
    // moment of signing and the message can still name the holder.
    pfx.pfxPassword = PdfSignCrypto::Secret::fromString("errada");
    r.clear();
    r.button(QMessageBox::Ok);
    d->signPdf(w_.get(), pdfFile, {pfx}, true, true, QSizeF(595, 842), QPixmap());
    QCOMPARE(r.calls().last().icon, QMessageBox::Warning);
    const QString text = r.calls().last().text;
    QVERIFY2(text.startsWith("O PDF foi salvo, mas NÃO foi assinado.\n\nNão assinaram:\n• FULANO "
                             "DE TAL (CPF 12345678901): ") &&
                 !text.contains("Confira"),
             qPrintable(text));
    // The unsigned sheet is kept, since without a signature it is the only one, and no half-signed
    // file stands beside it.
    QCOMPARE(QDir(work_).entryList({"d*"}, QDir::Files), QStringList{"d.pdf"});
    QCOMPARE(pdfsig(pdfFile), QStringList());
  }
}

void TestPrint::pfxWithoutFile_data() {
  // An empty name is a row without a file. The number is the one the warning must give, counted
  // after duplicates have been dropped: with two equal rows before it, the third row is number 2.
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("number");
  QTest::addColumn<QStringList>("signatures");
  const QString f = "FULANO DE TAL:12345678901|valid|",
                e = "EMPRESA TESTE LTDA:12345678000195|valid|";
  QTest::newRow("first") << QStringList{"", "fulano", "empresa"} << 1
                         << QStringList{f + "partial", e + "total"};
  QTest::newRow("second") << QStringList{"fulano", "", "empresa"} << 2
                          << QStringList{f + "partial", e + "total"};
  QTest::newRow("after a duplicate")
      << QStringList{"fulano", "fulano", ""} << 2 << QStringList{f + "total"};
}

void TestPrint::pfxWithoutFile() {
  QFETCH(QStringList, rows);
  QFETCH(int, number);
  QFETCH(QStringList, signatures);
  MrvdFile::settings()->setValue("Assinatura/posicoes", QStringList{"0.1;0.1", "0.5;0.1"});
  PrintDialog* d = open();
  QVERIFY(d);
  MrvdTestResponder r;
  QStringList paths;
  for (const QString& row : rows) paths << pfxOf(row);
  addRows(d, paths, r);
  r.clear();
  // The prompts in row order: the warning where the file is missing, one password per file
  // (a duplicate row is dropped before its password is asked).
  QSet<QString> asked;
  for (const QString& row : rows) {
    if (row.isEmpty())
      r.button(QMessageBox::Ok);
    else if (!asked.contains(row))
      r.text(SigningFixtures::pfxPassword());
    asked.insert(row);
  }
  r.path(work_ + "/a.pdf").button(QMessageBox::Ok);
  acceptPlacement(int(signatures.size()));
  QVERIFY(printAndWait(d));
  QCOMPARE(r.pending(), 0);
  int warnings = 0;
  for (const MrvdTestResponder::Call& c : r.calls()) {
    // Passes over the prompts and the closing box, so just the warnings about missing files are
    // compared and counted.
    if (c.kind != MrvdTestResponder::Kind::Box || c.icon != QMessageBox::Warning) continue;
    ++warnings;
    QCOMPARE(c.title, QStringLiteral("Assinar PDF"));
    QCOMPARE(c.text, QStringLiteral("Assinatura %1: escolha o arquivo do certificado A1 no botão "
                                    "\"Arquivo .pfx...\".\n\nEssa assinatura fica de fora.")
                         .arg(number));
  }
  QCOMPARE(warnings, 1);
  QCOMPARE(r.calls().last().icon, QMessageBox::Information);
  QCOMPARE(pdfsig(work_ + "/a_assinado.pdf"), signatures);
}

// .pfx files as the openssl tool reads them, one row each: an intermediate that expired is
// left out as an expired certificate is, naming the intermediate; a key that fits no
// certificate of its file says so once, and the history keeps that reason; a file without a
// MAC signs with its password.
void TestPrint::pfxAsOpensslReads() {
  QString error;
  // One unusual file of each kind, in the order in which the messages are expected below. The last
  // is the one that has to work.
  QStringList pfx;
  for (const QString& kind :
       QStringList{"intervencida", "chavetrocada", "rsapss", "autoassinado", "semmac"}) {
    pfx << SigningFixtures::makeOddPfx(certs_, kind, &error);
    QVERIFY2(!pfx.last().isEmpty(), qPrintable(error));
  }
  MrvdFile::settings()->setValue("Assinatura/posicoes", QStringList{"0.1;0.1", "0.5;0.1"});
  PrintDialog* d = open();
  QVERIFY(d);
  MrvdTestResponder r;
  addRows(d, pfx, r);
  r.clear();
  // Four files are opened and then refused with a box; the fifth asks for its password and goes on
  // to the file name.
  for (int i = 0; i < 4; ++i) r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  r.text(SigningFixtures::pfxPassword());
  r.path(work_ + "/c.pdf").button(QMessageBox::Ok);
  acceptPlacement(1);
  const int before = int(WindowTest::history(*w_).size());
  QVERIFY(printAndWait(d));
  QCOMPARE(r.pending(), 0);
  QStringList calls;
  // The same form as in signingProblems(): the text for boxes, the title alone for prompts.
  for (const MrvdTestResponder::Call& c : r.calls())
    calls << (c.kind == MrvdTestResponder::Kind::Box ? c.title + ": " + c.text : c.title);
  const QString chain = QStringLiteral(
      "o certificado da cadeia \"AC Intermediaria Vencida\" está vencido (válido até 01/01/2021)");
  const QString mismatch =
      QStringLiteral("a chave privada do arquivo .pfx não corresponde ao certificado dele");
  // pdfsig gives every signature of an RSA-PSS key as invalid, and a self-signed signer's
  // issuer as unknown: both are left out before anything is written.
  const QString pss = QStringLiteral(
      "certificado de chave RSA-PSS, que os validadores de PDF não aceitam (a assinatura sairia "
      "inválida); use um certificado de chave RSA comum ou de curva elíptica");
  const QString selfSigned = QStringLiteral(
      "certificado autoassinado (\"PROPRIO:12345678901\" não foi emitido por uma autoridade "
      "certificadora: os validadores não reconhecem quem assina)");
  const QString out = QStringLiteral(".\n\nEssa assinatura fica de fora.");
  // Ten calls: four passwords each followed by a refusal, then the fifth password and the file
  // dialog. The key that does not fit is reported without the sentence about a signer, because no
  // certificate could be taken from that file.
  QCOMPARE(calls.mid(0, 10),
           (QStringList{"Assinar PDF",
                        "Assinar PDF: Assinatura 1: o certificado de CADEIA VENCIDA "
                        "(intervencida.pfx) não pode assinar: " +
                            chain + out,
                        "Assinar PDF", "Assinar PDF: " + mismatch, "Assinar PDF",
                        "Assinar PDF: Assinatura 1: o certificado de FULANO PSS (rsapss.pfx) não "
                        "pode assinar: " +
                            pss + out,
                        "Assinar PDF",
                        "Assinar PDF: Assinatura 1: o certificado de PROPRIO (autoassinado.pfx) "
                        "não pode assinar: " +
                            selfSigned + out,
                        "Assinar PDF", "Imprimir PDF"}));
  const QStringList lines = WindowTest::newLines(*w_, before);
  QCOMPARE(
      lines.mid(0, 4),
      (QStringList{"Imprimir PDF — assinatura de intervencida.pfx fica de fora: " + chain,
                   "Imprimir PDF — assinatura de chavetrocada.pfx fica de fora: " + mismatch,
                   "Imprimir PDF — assinatura de rsapss.pfx fica de fora: " + pss,
                   "Imprimir PDF — assinatura de autoassinado.pfx fica de fora: " + selfSigned}));
  // The four files left out do not keep the fifth from signing, and the sheet is reported as
  // signed.
  QCOMPARE(lines.last(), "Imprimir PDF — assinado salvo em " + work_ +
                             "/c_assinado.pdf (papel A2, ajustado à página, extensão (todo o "
                             "desenho))");
  QCOMPARE(pdfsig(work_ + "/c_assinado.pdf"), QStringList{"FULANO DE TAL:12345678901|valid|total"});
}

void TestPrint::existingOutput_data() {
  // The answers to the question about the existing file: replace it, write under a numbered name,
  // or leave the sheet unsigned. The expected files are listed in name order, as the folder
  // listing gives them.
  QTest::addColumn<int>("answer");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("signedFile");  // where FULANO's signature went; empty: nowhere
  QTest::newRow("Sim") << int(QMessageBox::Yes) << QStringList{"folha_assinado.pdf"}
                       << "folha_assinado.pdf";
  QTest::newRow("Não") << int(QMessageBox::No)
                       << QStringList{"folha (2)_assinado.pdf", "folha_assinado.pdf"}
                       << "folha (2)_assinado.pdf";
  QTest::newRow("Cancelar") << int(QMessageBox::Cancel)
                            << QStringList{"folha.pdf", "folha_assinado.pdf"} << "";
}

void TestPrint::existingOutput() {
  QFETCH(int, answer);
  QFETCH(QStringList, files);
  QFETCH(QString, signedFile);
  // A signed file of that name, co-signed by someone else.
  const QString old = work_ + "/folha_assinado.pdf";
  const QString blank = work_ + "/outro.pdf";
  // The existing file is a real signed PDF made from another document, because the question tells
  // how many signatures would be lost.
  QVERIFY(SigningFixtures::writeQtPdf(blank, 1));
  PdfSign::StampInfo stamp;
  QString error;
  QVERIFY2(
      PdfSign::signFileTo(blank, old, stamp, PdfSignTestUtil::pfxSigner(certs_.empresaPfx), &error),
      qPrintable(error));
  QVERIFY(QFile::remove(blank));
  const QByteArray oldBytes = SigningFixtures::readFile(old);
  MrvdFile::settings()->setValue("Assinatura/posicoes", QStringList{"0.2;0.3"});
  PrintDialog* d = open();
  QVERIFY(d);
  MrvdTestResponder r;
  addRows(d, {certs_.fulanoPfx}, r);
  r.clear();
  r.text(SigningFixtures::pfxPassword()).path(work_ + "/folha.pdf");
  r.button(QMessageBox::StandardButton(answer));
  // After cancelling there is no closing box, so no answer is queued for one.
  if (answer != QMessageBox::Cancel) r.button(QMessageBox::Ok);
  acceptPlacement(1);
  const int before = int(WindowTest::history(*w_).size());
  QVERIFY(printAndWait(d));
  QCOMPARE(r.pending(), 0);
  // The third call, after the password and the file name. The default is the answer that destroys
  // nothing.
  const MrvdTestResponder::Call q = r.calls()[2];
  QCOMPARE(q.icon, QMessageBox::Question);
  QCOMPARE(q.text, QStringLiteral("Já existe «folha_assinado.pdf» (com 1 assinatura(s)). Sim "
                                  "substitui; Não grava como «folha (2)_assinado.pdf»; Cancelar "
                                  "deixa o PDF sem assinatura."));
  QCOMPARE(q.defaultButton, QStringLiteral("Não"));
  QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), files);
  // Unless it was to be replaced, the older signed file must be the same byte for byte.
  if (answer != QMessageBox::Yes) QCOMPARE(SigningFixtures::readFile(old), oldBytes);
  if (signedFile.isEmpty()) {
    QCOMPARE(WindowTest::newLines(*w_, before).mid(0, 2),
             (QStringList{"Imprimir PDF — assinatura cancelada (o PDF ficou salvo sem assinatura)",
                          "Imprimir PDF — salvo em " + work_ +
                              "/folha.pdf (papel A2, ajustado à página, extensão (todo o "
                              "desenho)), mas NÃO foi assinado"}));
    QCOMPARE(pdfsig(work_ + "/folha.pdf"), QStringList());
  } else {
    QCOMPARE(pdfsig(work_ + "/" + signedFile),
             QStringList{"FULANO DE TAL:12345678901|valid|total"});
  }
}

// ---- what the sheet holds

void TestPrint::fitWarning_data() {
  // The blank column says which way the row goes: refused before anything is asked for, or warned
  // about and printed. Being too large for the sheet does not stop a print that would still show
  // ink.
  QTest::addColumn<QString>("drawing");
  QTest::addColumn<bool>("window");  // a window picked on the empty middle of the drawing
  QTest::addColumn<QString>("scale");
  QTest::addColumn<int>("output");
  QTest::addColumn<QString>("warning");
  QTest::addColumn<bool>("blank");
  const QString tail =
      QStringLiteral(" Escolha uma escala menor, um papel maior ou Ajustar à Página.");
  const QString fit = QStringLiteral("Ajustar à Página (automático)");
  const QString emptyWindow = QStringLiteral(
      "⚠ A janela escolhida não tem nada do desenho para imprimir. Escolha outra janela ou "
      "Extensão (todo o desenho).");
  const QString nothingShown = QStringLiteral(
      "⚠ Nada do desenho aparece na folha. Confira se as camadas a imprimir estão visíveis.");
  // Two 10 m squares at opposite corners of a 200 × 210 m drawing: at 1:500 the A4 sheet shows
  // only the empty middle.
  QTest::newRow("corners at 1:500, blank sheet")
      << "corners" << false << "1:500" << 0
      << "⚠ Em 1:500 a área de plotagem mede 400 × 420 mm e não cabe na folha A4 (210 × 297 mm): "
         "passa 190 mm na largura e 123 mm na altura." +
             tail + " Nessa escala a folha sai em branco."
      << true;
  QTest::newRow("square at 1:400, cut but inked")
      << "square" << false << "1:400" << 0
      << "⚠ Em 1:400 a área de plotagem mede 250 × 250 mm e não cabe na folha A4 (210 × 297 mm): "
         "passa 40 mm na largura." +
             tail
      << false;
  QTest::newRow("square at 1:500 fits") << "square" << false << "1:500" << 0 << "" << false;
  // Sheets that fit and hold no ink, at any scale and for every output.
  QTest::newRow("empty window fitted, PDF") << "corners" << true << fit << 0 << emptyWindow << true;
  QTest::newRow("empty window at 1:500, PNG")
      << "corners" << true << "1:500" << 2 << emptyWindow << true;
  QTest::newRow("layer hidden, fitted, printer")
      << "hidden" << false << fit << 1 << nothingShown << true;
  QTest::newRow("layer hidden at 1:500, JPEG")
      << "hidden" << false << "1:500" << 3 << nothingShown << true;
}

// The same drag as in windowPick(). The checks inside return from this helper only, so the caller
// has to ask whether the test has failed before it goes on.
void TestPrint::pickOn(PrintDialog* d, const QPointF& a, const QPointF& b) {
  CadCanvas* c = w_->canvas();
  c->snapEnabled = false;
  c->wideSnap = false;
  radio(d, "Janela")->setChecked(true);
  QTest::mouseClick(child<QPushButton>(d, "printPickWindow"), Qt::LeftButton);
  const QPoint pa = c->toScreen(a).toPoint(), pb = c->toScreen(b).toPoint();
  WindowTest::sendMouse(c, QEvent::MouseButtonPress, pa, Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= 5; ++i)
    WindowTest::sendMouse(c, QEvent::MouseMove, pa + (pb - pa) * i / 5, Qt::NoButton,
                          Qt::LeftButton);
  WindowTest::sendMouse(c, QEvent::MouseButtonRelease, pb, Qt::LeftButton, Qt::NoButton);
  QTRY_VERIFY(d->isVisible());
  // The size appears on the button once the window has been taken over; until then the dialog may
  // be visible with the old text.
  QTRY_VERIFY(child<QPushButton>(d, "printPickWindow")->text().contains(" x "));
  QApplication::processEvents();  // the preview of the window, rendered on the next turn
}

void TestPrint::fitWarning() {
  QFETCH(QString, drawing);
  QFETCH(bool, window);
  QFETCH(QString, scale);
  QFETCH(int, output);
  QFETCH(QString, warning);
  QFETCH(bool, blank);
  CadCanvas* c = w_->canvas();
  if (drawing == "corners") {
    fill(c, false, false, false);
    // The second square starts at 190, 200 and is 10 m wide, so the two together span 200 × 210 m
    // with nothing between them.
    for (const QPointF& o : {QPointF(kX0, kY0), QPointF(kX0 + 190, kY0 + 200)}) {
      c->polylines.append({o, o + QPointF(10, 0), o + QPointF(10, 10), o + QPointF(0, 10), o});
      c->polylineColors.append(QColor(Qt::black));
      CadCanvas::LineStyle style;
      style.weightMm = 0.5;
      c->polylineStyles.append(style);
      c->polylineLayers.append(QStringLiteral("0"));
    }
    c->zoomExtents();
  }
  // Clears the layer's entry when the function is left, also when a check fails halfway; the
  // canvas is shared and a hidden layer would blank the sheets of later tests.
  struct Shown {
    CadCanvas* c;
    ~Shown() { c->layerVisible.remove(QStringLiteral("0")); }
  } shown{c};
  if (drawing == "hidden") c->layerVisible.insert(QStringLiteral("0"), false);
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText("A4");
  radio(d, "Retrato")->setChecked(true);
  child<QComboBox>(d, "printOutput")->setCurrentIndex(output);
  if (window) {
    // A window of 80 × 80 m that touches neither square.
    pickOn(d, QPointF(kX0 + 60, kY0 + 65), QPointF(kX0 + 140, kY0 + 145));
    if (QTest::currentTestFailed()) return;
  }
  child<QComboBox>(d, "printScale")->setEditText(scale);
  auto* label = child<QLabel>(d, "printFitWarning");
  QCOMPARE(label->isVisible(), !warning.isEmpty());
  QCOMPARE(label->text(), warning);
  const bool image = output >= 2;
  const QString file = outputFile(work_, output);
  MrvdTestResponder r;
  const int before = int(WindowTest::history(*w_).size());
  if (blank) {
    // Refused with the reason, before any file or printer is asked for; the dialog stays for
    // another choice and nothing is written.
    r.button(QMessageBox::Ok);
    QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
    QTRY_COMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls()[0].icon, QMessageBox::Warning);
    QCOMPARE(r.calls()[0].title, QStringLiteral("Imprimir"));
    // mid(2) drops the sign and the blank in front of the warning. The box gives the same reason
    // as the line in the dialog.
    QCOMPARE(r.calls()[0].text, "A folha sairia em branco.\n\n" + warning.mid(2));
    QTest::qWait(50);
    QCOMPARE(dialog(), d);
    QVERIFY(d->isVisible());
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(WindowTest::newLines(*w_, before), QStringList());
    QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), QStringList());
    // With the layer still hidden there is nothing to go on with. The other rows change the window
    // and the scale and must then print from the same dialog.
    if (drawing == "hidden") return;
    // The whole drawing fitted to the page prints.
    radio(d, "Extensão (todo o desenho)")->setChecked(true);
    child<QComboBox>(d, "printScale")->setCurrentIndex(0);
    QVERIFY(!label->isVisible());
    // From here on the variable serves as the wording expected in the history, where the fitted
    // scale has a name of its own.
    scale = QStringLiteral("ajustado à página");
  }
  r.path(file);
  QVERIFY(printAndWait(d));
  const QString sheet = " (papel A4, " + scale + ", extensão (todo o desenho))";
  const QStringList lines =
      image ? QStringList{"Imprimir imagem — gravando a imagem de 2.480 × 3.508 px…",
                          "Imprimir imagem — salva em " + file + " (papel A4, 300 dpi, " + scale +
                              ", extensão (todo o desenho))"}
            : QStringList{"Imprimir PDF — salvo em " + file + sheet};
  QCOMPARE(WindowTest::newLines(*w_, before), lines);
  QVERIFY(QFile::exists(file));
}

// The warning quotes the scale box as it reads now: another text for the same scale (the same
// sheet, so no new preview) is quoted all the same.
void TestPrint::fitWarningQuotesTheBox_data() {
  // Three other ways to write 1:400. The scale is the same, so the preview has no reason to be
  // drawn again; the text of the warning has.
  QTest::addColumn<QString>("typed");
  QTest::newRow("1/400") << "1/400";
  QTest::newRow("1:400,0") << "1:400,0";
  QTest::newRow("1 : 400") << "1 : 400";
}

void TestPrint::fitWarningQuotesTheBox() {
  QFETCH(QString, typed);
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText("A4");
  radio(d, "Retrato")->setChecked(true);
  auto* label = child<QLabel>(d, "printFitWarning");
  const auto line = [](const QString& scale) {
    return "⚠ Em " + scale +
           " a área de plotagem mede 250 × 250 mm e não cabe na folha A4 (210 × 297 mm): "
           "passa 40 mm na largura. Escolha uma escala menor, um papel maior ou Ajustar à Página.";
  };
  child<QComboBox>(d, "printScale")->setEditText("1:400");
  QCOMPARE(label->text(), line("1:400"));
  child<QComboBox>(d, "printScale")->setEditText(typed);
  // The hint gives the scale in its normal form, while the warning quotes the characters typed.
  QCOMPARE(child<QLabel>(d, "printScaleHint")->text(), QStringLiteral("Escala lida: 1:400"));
  QCOMPARE(label->text(), line(typed));
  QVERIFY(label->isVisible());
}

// Ink pixels (grey below 200) of a written sheet as pdftoppm renders a PDF at 50 dpi, or as
// PIL reads an image.
static int inkPixels(const QString& file) {
  const RunTool::Result r = RunTool::python(R"(
import os, subprocess, sys, tempfile
from PIL import Image
f = sys.argv[1]
if f.endswith('.pdf'):
    out = os.path.join(tempfile.mkdtemp(), 'p')
    subprocess.run(['pdftoppm', '-r', '50', '-gray', '-singlefile', f, out], check=True)
    f = out + '.pgm'
img = Image.open(f).convert('L')
print(sum(1 for v in img.getdata() if v < 200))
)",
                                            {file});
  // A failed measurement gives -1, which no lower limit for ink accepts.
  return r.exitCode == 0 ? r.out.trimmed().toInt() : -1;
}

// Layer 0 switched in the layers panel while the plot window is being picked (the dialog
// hidden): the preview is drawn again from the drawing as it is now, and the sheet judged
// blank or not is the one that gets printed, for every output. Hidden, the print is refused
// before any file or printer is asked for; shown again, it prints and its sheet has ink. A
// change the preview did not see (made with the dialog open) is judged at "Imprimir" all the
// same.
void TestPrint::layerDuringPick_data() {
  // hide says what the layer becomes and pick whether it is switched during a pick. The last two
  // rows switch it on the canvas directly while the dialog is open, so the preview has had no
  // occasion to follow.
  QTest::addColumn<int>("output");
  QTest::addColumn<bool>("hide");
  QTest::addColumn<bool>("pick");
  const char* const names[] = {"PDF", "printer", "PNG", "JPEG"};
  for (int o = 0; o < 4; ++o) {
    QTest::newRow(qPrintable(QStringLiteral("%1, off during the pick").arg(names[o])))
        << o << true << true;
    QTest::newRow(qPrintable(QStringLiteral("%1, on during the pick").arg(names[o])))
        << o << false << true;
  }
  QTest::newRow("PDF, off with the dialog open") << 0 << true << false;
  QTest::newRow("PNG, on with the dialog open") << 2 << false << false;
}

void TestPrint::layerDuringPick() {
  QFETCH(int, output);
  QFETCH(bool, hide);
  QFETCH(bool, pick);
  CadCanvas* c = w_->canvas();
  struct Shown {
    CadCanvas* c;
    ~Shown() { c->layerVisible.insert(QStringLiteral("0"), true); }
  } shown{c};
  // Starts in the opposite state: visible where it is going to be hidden and the other way round.
  c->layerVisible.insert(QStringLiteral("0"), hide);
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText("A4");
  radio(d, "Retrato")->setChecked(true);
  child<QComboBox>(d, "printOutput")->setCurrentIndex(output);
  auto* preview = child<FitPreview>(d, "printPreview");
  // Counts the dark pixels of the picture shown, so the test sees whether the preview itself has
  // changed and not just the words beside it.
  const auto previewInk = [preview] {
    const QImage img = preview->image.toImage().convertToFormat(QImage::Format_Grayscale8);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 200;
    return n;
  };
  auto* label = child<QLabel>(d, "printFitWarning");
  const QString warning =
      pick ? QStringLiteral(
                 "⚠ A janela escolhida não tem nada do desenho para imprimir. Escolha "
                 "outra janela ou Extensão (todo o desenho).")
           : QStringLiteral(
                 "⚠ Nada do desenho aparece na folha. Confira se as camadas a "
                 "imprimir estão visíveis.");
  if (pick) {
    c->snapEnabled = false;
    c->wideSnap = false;
    radio(d, "Janela")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(d, "printPickWindow"), Qt::LeftButton);
    QVERIFY(!d->isVisible());
    // The eye of layer 0 in the layers panel, clicked as a user does.
    const auto findEye = [this]() -> QToolButton* {
      w_->refreshLayersPanelNow();
      QCoreApplication::processEvents();
      QTableWidget* t = w_->layersTable;
      for (int row = 0; t && row < t->rowCount(); ++row)
        if (QWidget* cell = t->cellWidget(row, 0))
          if (auto* name = cell->findChild<QLabel*>(QStringLiteral("layerName"));
              name && name->text() == QLatin1String("0"))
            return cell->findChild<QToolButton*>(QStringLiteral("layerEye"));
      return nullptr;
    };
    QToolButton* eye = nullptr;
    QTRY_VERIFY((eye = findEye()) != nullptr);
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(c->isLayerVisible(QStringLiteral("0")), !hide);
    // The window goes 10 m beyond the square on each side, so the whole outline lies in it when
    // the layer is shown.
    const QPoint pa = c->toScreen(QPointF(kX0 - 10, kY0 - 10)).toPoint();
    const QPoint pb = c->toScreen(QPointF(kX0 + 110, kY0 + 110)).toPoint();
    WindowTest::sendMouse(c, QEvent::MouseButtonPress, pa, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 5; ++i)
      WindowTest::sendMouse(c, QEvent::MouseMove, pa + (pb - pa) * i / 5, Qt::NoButton,
                            Qt::LeftButton);
    WindowTest::sendMouse(c, QEvent::MouseButtonRelease, pb, Qt::LeftButton, Qt::NoButton);
    // The dialog's return, the button's text and the preview come one after the other in the event
    // loop, so each is waited for in turn.
    QTRY_VERIFY(d->isVisible());
    QTRY_VERIFY(child<QPushButton>(d, "printPickWindow")->text().contains(" x "));
    // The preview of the picked window, drawn on the next turn from the drawing as it is now.
    if (hide)
      QTRY_COMPARE(previewInk(), 0);
    else
      QTRY_VERIFY(previewInk() > 0);
    QCOMPARE(label->isVisible(), hide);
    QCOMPARE(label->text(), hide ? warning : QString());
  } else {
    // Switched with the dialog open, behind the preview's back.
    c->toggleLayer(QStringLiteral("0"));
    QCOMPARE(c->isLayerVisible(QStringLiteral("0")), !hide);
  }
  MrvdTestResponder r;
  const int before = int(WindowTest::history(*w_).size());
  if (hide) {
    r.button(QMessageBox::Ok);
    QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
    QTRY_COMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls()[0].title, QStringLiteral("Imprimir"));
    QCOMPARE(r.calls()[0].text, "A folha sairia em branco.\n\n" + warning.mid(2));
    QTest::qWait(50);
    // The same dialog is still there, so the user can switch the layer on again and repeat the
    // print.
    QCOMPARE(dialog(), d);
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(WindowTest::newLines(*w_, before), QStringList());
    QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), QStringList());
    // What the refusal judged is what the preview shows now.
    QCOMPARE(previewInk(), 0);
    QCOMPARE(label->text(), warning);
    return;
  }
  const QString file = outputFile(work_, output);
  QPointer<PrintDialog> keep(d);
  // Armed before the click here; the file dialog or the system's dialog appears later either way.
  answerOutputFile(output, file, r);
  QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return !keep; }, TimeScale::timeout(60000)));
  const QString tail = pick ? QStringLiteral("ajustado à página, janela selecionada)")
                            : QStringLiteral("ajustado à página, extensão (todo o desenho))");
  const QStringList lines =
      output == 0 ? QStringList{"Imprimir PDF — salvo em " + file + " (papel A4, " + tail}
      : output == 1
          ? QStringList{"Imprimir — enviado para a impressora (papel A4, " + tail}
          : QStringList{"Imprimir imagem — gravando a imagem de 2.480 × 3.508 px…",
                        "Imprimir imagem — salva em " + file + " (papel A4, 300 dpi, " + tail};
  QCOMPARE(WindowTest::newLines(*w_, before), lines);
  // The square's outline, 0,5 mm wide: well over a thousand dark pixels at 50 dpi.
  const int ink = inkPixels(file);
  // Fitted on A4 the square is 190 mm wide, which is 374 pixels at 50 dpi, so four sides of one
  // pixel come to about 1,500. The limit leaves room for the smaller square inside a picked
  // window.
  QVERIFY2(ink > 1000, qPrintable(QString::number(ink)));
}

// Ink of a written sheet around its centre (a square of up to 240 mm) at 300 dpi, as pdftoppm
// renders a PDF or PIL reads an image: "columns x rows:cells|pixels", where the columns and
// rows are the bands of ink pixels (grey below 240) more than 100 pixels apart and the cells
// the pairs of them holding ink.
static QString inkGrid(const QString& file, const QSizeF& sheetMm) {
  // At 1:5000 the words stand 250 m, or 50 mm, apart, which is some 590 pixels at 300 dpi. The
  // gaps between letters are far below the 100 pixels that start a new band, so a word is one band
  // and a full grid reads 5x5:25.
  const RunTool::Result r =
      RunTool::python(R"(
import os, re, subprocess, sys, tempfile
from PIL import Image
f, wmm, hmm, dpi = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), 300
side = int(min(wmm, hmm, 240.0) / 25.4 * dpi)
x0, y0 = int(wmm / 25.4 * dpi / 2 - side / 2), int(hmm / 25.4 * dpi / 2 - side / 2)
if f.endswith('.pdf'):
    out = os.path.join(tempfile.mkdtemp(), 'p')
    subprocess.run(['pdftoppm', '-r', str(dpi), '-gray', '-singlefile', '-x', str(x0), '-y',
                    str(y0), '-W', str(side), '-H', str(side), f, out], check=True)
    img = Image.open(out + '.pgm').convert('L')
else:
    img = Image.open(f).convert('L').crop((x0, y0, x0 + side, y0 + side))
w = img.size[0]
dark = [m.start() for m in re.finditer(b'\x01', img.point(lambda v: 1 if v < 240 else 0).tobytes())]
def bands(values):
    out, last = [], None
    for v in sorted(set(values)):
        if last is None or v - last > 100:
            out.append(v)
        last = v
    return out
xs, ys = bands(p % w for p in dark), bands(p // w for p in dark)
band = lambda edges, v: max(i for i, e in enumerate(edges) if e <= v)
cells = {(band(xs, p % w), band(ys, p // w)) for p in dark}
print("%dx%d:%d|%d" % (len(xs), len(ys), len(cells), len(dark)))
)",
                      {file, QString::number(sheetMm.width()), QString::number(sheetMm.height())});
  // The tool's error text is returned in place of the grid, so the comparison that fails shows
  // what went wrong.
  if (r.exitCode != 0) return QString::fromUtf8(r.err);
  return QString::fromUtf8(r.out).trimmed();
}

// Texts far smaller on the sheet than the preview can show (0,8 mm high on A0, 0,2 mm on A4,
// under half a preview pixel) are printed, as every output draws them at its resolution: the
// sheet is not judged blank, it is written, and its 25 words are on it, inked, each in its
// place of the 5 × 5 grid. Texts no output draws (a thousandth of a millimetre) leave the
// sheet blank, and it is refused.
void TestPrint::smallTexts_data() {
  // The height on paper is the height in metres over 5000: 4 m give 0.8 mm, 1 m gives 0.2 mm, and
  // 0.005 m give a thousandth of a millimetre.
  QTest::addColumn<QString>("paper");
  QTest::addColumn<double>("height");  // metres, at 1:5000
  QTest::addColumn<int>("output");     // 0 PDF, 1 printer (to a file), 2 PNG, 3 JPEG
  QTest::newRow("A0, 0,8 mm, PDF") << "A0" << 4.0 << 0;
  QTest::newRow("A0, 0,8 mm, PNG 300 dpi") << "A0" << 4.0 << 2;
  QTest::newRow("A4, 0,2 mm, JPEG 300 dpi") << "A4" << 1.0 << 3;
  QTest::newRow("A4, 0,2 mm, printer to a file") << "A4" << 1.0 << 1;
  QTest::newRow("A4, 0,001 mm, PDF: blank") << "A4" << 0.005 << 0;
  QTest::newRow("A0, 0,005 mm, PNG: blank") << "A0" << 0.025 << 2;
}

void TestPrint::smallTexts() {
  QFETCH(QString, paper);
  QFETCH(double, height);
  QFETCH(int, output);
  // The limit of 0.1 m lies between the largest height that must stay invisible, 0.025, and the
  // smallest that must print, 1.
  const bool blank = height < 0.1;
  CadCanvas* c = w_->canvas();
  fill(c, false, false, false);
  QStringList words;
  // A grid of 25 words with 250 m between them, 1000 m across, so 200 mm on the paper and within
  // A4. The numbers have two digits, so the list is already in alphabetical order and can be
  // compared with the sorted words of the sheet.
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) {
      CadCanvas::TextLabel t;
      t.x = kX0 + 250 * i;
      t.y = kY0 + 250 * j;
      t.text = QStringLiteral("MARCO%1").arg(j * 5 + i + 1, 2, 10, QLatin1Char('0'));
      t.height = height;
      t.color = Qt::black;
      c->textLabels.append(t);
      words << t.text;
    }
  c->zoomExtents();
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText(paper);
  radio(d, "Retrato")->setChecked(true);
  child<QComboBox>(d, "printOutput")->setCurrentIndex(output);
  child<QComboBox>(d, "printScale")->setEditText("1:5000");
  auto* label = child<QLabel>(d, "printFitWarning");
  const QString nothingShown = QStringLiteral(
      "⚠ Nada do desenho aparece na folha. Confira se as camadas a imprimir estão visíveis.");
  // The preview cannot resolve these texts, so the judgement has to come from somewhere finer than
  // its pixels: no warning for the readable rows, the blank-sheet one for the others.
  QCOMPARE(label->text(), blank ? nothingShown : QString());
  QCOMPARE(label->isVisible(), blank);
  const QString file = outputFile(work_, output);
  MrvdTestResponder r;
  const int before = int(WindowTest::history(*w_).size());
  if (blank) {
    r.button(QMessageBox::Ok);
    QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
    QTRY_COMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls()[0].text, "A folha sairia em branco.\n\n" + nothingShown.mid(2));
    QCOMPARE(dialog(), d);
    QCOMPARE(WindowTest::newLines(*w_, before), QStringList());
    QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), QStringList());
    return;
  }
  QPointer<PrintDialog> keep(d);
  answerOutputFile(output, file, r);
  QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([&] { return !keep; }, TimeScale::timeout(120000)));
  QCOMPARE(r.pending(), 0);
  const QString tail = "papel " + paper + ", 1:5000, extensão (todo o desenho))";
  const QString pixels = paper == "A0" ? "9.933 × 14.043" : "2.480 × 3.508";
  QCOMPARE(WindowTest::newLines(*w_, before),
           output == 0   ? QStringList{"Imprimir PDF — salvo em " + file + " (" + tail}
           : output == 1 ? QStringList{"Imprimir — enviado para a impressora (" + tail}
                         : (QStringList{"Imprimir imagem — gravando a imagem de " + pixels + " px…",
                                        "Imprimir imagem — salva em " + file + " (papel " + paper +
                                            ", 300 dpi, 1:5000, extensão (todo o desenho))"}));
  const QSizeF sheet = paper == "A0" ? QSizeF(841, 1189) : QSizeF(210, 297);
  const QString grid = inkGrid(file, sheet);
  // Just the part before the bar is compared; the pixel count behind it varies with the renderer.
  QCOMPARE(grid.section('|', 0, 0), QStringLiteral("5x5:25"));
  // An image holds no text to extract, so the grid is all there is to check in it.
  if (!file.endsWith(".pdf")) return;
  QStringList found = pdfText(file).split(' ', Qt::SkipEmptyParts);
  found.sort();
  QCOMPARE(found, words);
}

// The ink of a PDF as pdftoppm paints it at 50 dpi: the pixels not paper white and the centre
// of their box, in whole millimetres of the sheet ("none" without ink).
static QString pdfInk(const QString& pdf) {
  // The rendered page is written beside the PDF under a name derived from it, and pdftoppm adds
  // the .pgm ending itself.
  const QString prefix = pdf + ".ink";
  const RunTool::Result r =
      RunTool::run("pdftoppm", {"-r", "50", "-gray", "-singlefile", pdf, prefix});
  const QImage page(prefix + ".pgm");
  if (r.exitCode != 0 || page.isNull()) return "pdftoppm: " + QString::fromUtf8(r.err);
  int count = 0;
  // Grows by each inked pixel, so its centre shows where the content lies on the sheet. Pixels
  // become millimetres by 25.4 / 50: column 207 is 105 mm.
  QRect box;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 250) {
        ++count;
        box |= QRect(x, y, 1, 1);
      }
  if (count == 0) return QStringLiteral("none");
  const QPointF c = QRectF(box).center() * 25.4 / 50;
  return QStringLiteral("%1 px, centre %2,%3 mm").arg(count).arg(qRound(c.x())).arg(qRound(c.y()));
}

// A sheet carries what is drawn on it, not the boxes around what is drawn: an outline passing
// all around the sheet, an all-white raster and an online layer whose server never answers put
// no ink on it (refused as blank); one text far from the origin, a hatch alone and an image
// alone print, the sheet centred on them.
void TestPrint::sheetInk_data() {
  // The expected ink can be worked out: the 20 m hatch is 40 mm at 1:500, which is 79 pixels at 50
  // dpi, and 79 × 79 = 6241. The image covers 79 × 80 = 6320.
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("scale");
  QTest::addColumn<QString>("ink");  // pdftoppm's count; empty: refused as blank
  QTest::newRow("4 km outline around an A4 at 1:500") << "outline"
                                                      << "1:500"
                                                      << "";
  QTest::newRow("all-white GeoTIFF") << "white raster"
                                     << "1:5000"
                                     << "";
  QTest::newRow("online layer whose server never answers") << "online"
                                                           << "1:5000"
                                                           << "";
  QTest::newRow("one 0,8 mm text at E 300.000 N 7.400.000") << "text"
                                                            << "1:500"
                                                            << "18 px, centre 107,148 mm";
  QTest::newRow("a hatch alone") << "hatch"
                                 << "1:500"
                                 << "6241 px, centre 105,149 mm";
  QTest::newRow("an image alone") << "image"
                                  << "1:500"
                                  << "6320 px, centre 105,148 mm";
}

void TestPrint::sheetInk() {
  QFETCH(QString, content);
  QFETCH(QString, scale);
  QFETCH(QString, ink);
  // A drawing of its own, closed at the end: rasters and images do not outlive the row.
  w_->newDrawing();
  CadCanvas* c = w_->canvas();
  QVERIFY(c);
  fill(c, false, false, false);

  // Declared before the object that restores the settings, so it is destroyed after it: the pool
  // of open rasters is emptied while the server still exists.
  QTcpServer server;
  // The two time limits are shared by the whole program and are shortened below. They go back to
  // these values on every way out, and the pool is cleared so that no reader of the row's files
  // stays open.
  struct Restore {
    ~Restore() {
      RasterReader::clearPool();
      RasterReader::onlineRequestSeconds = 30;
      CadCanvas::printOnlineReadMs = 60000;
    }
  } restore;
  QString error;
  if (content == "outline") {
    // The outline runs around the middle of the sheet without touching it: 4000 m at 1:500 are 8 m
    // of paper. Its box covers the sheet but its line does not.
    c->polylines.append({QPointF(kX0, kY0), QPointF(kX0 + 4000, kY0),
                         QPointF(kX0 + 4000, kY0 + 4000), QPointF(kX0, kY0 + 4000),
                         QPointF(kX0, kY0)});
    c->polylineColors.append(QColor(Qt::black));
    c->polylineStyles.append(CadCanvas::LineStyle());
    c->polylineLayers.append(QStringLiteral("0"));
  } else if (content == "white raster") {
    const QString tif = work_ + "/branco.tif";
    const RunTool::Result r =
        RunTool::run("gdal_create",
                     {"-q",       "-of",    "GTiff",   "-ot",    "Byte",    "-bands", "3",
                      "-outsize", "400",    "300",     "-burn",  "255",     "-a_srs", "EPSG:31983",
                      "-a_ullr",  "330000", "7395300", "330400", "7395000", tif});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QString info;
    // The raster is white throughout, so a judgement by its extent alone would call the sheet
    // inked.
    QVERIFY2(c->addRaster(tif, 31983, &error, &info), qPrintable(error));
  } else if (content == "online") {
    // Listening but never accepting: the request waits for an answer that never comes.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    RasterReader::onlineRequestSeconds = 1;
    CadCanvas::printOnlineReadMs = 500;
    OnlineSource src;
    src.kind = 2;
    src.url = QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server.serverPort());
    src.layer = "ortofoto";
    src.crs = "EPSG:31983";
    src.maxZoom = 16;
    const QRectF area(kX0, kY0, 400, 300);
    // The descriptor is made for the area of the sheet and stored in the row's own folder, so no
    // tile of another run can serve instead.
    const QString d = Gdal::onlineDescriptor(src, area, 31983, work_ + "/cache", &error);
    QVERIFY2(!d.isEmpty(), qPrintable(error));
    QVERIFY2(c->addOnlineRaster(d, 31983, "Mapa", 1.0, &error, "ON_"), qPrintable(error));
    // Labels of one space at two corners place the sheet over the layer and put no ink of
    // their own.
    for (const QPointF& at : {QPointF(kX0, kY0), QPointF(kX0 + 400, kY0 + 300)}) {
      CadCanvas::TextLabel t;
      t.x = at.x();
      t.y = at.y();
      t.text = QStringLiteral(" ");
      t.height = 2;
      c->textLabels.append(t);
    }
  } else if (content == "text") {
    CadCanvas::TextLabel t;
    t.x = 300000;
    t.y = 7400000;
    t.text = QStringLiteral("MARCO");
    // 0.4 m at 1:500 are 0.8 mm. The text lies far from the other fixtures, and the sheet has to
    // be centred on it wherever it is.
    t.height = 0.4;
    t.color = Qt::black;
    c->textLabels.append(t);
  } else if (content == "hatch") {
    CadCanvas::HatchEntity h;
    h.boundary = {QPointF(kX0, kY0), QPointF(kX0 + 20, kY0), QPointF(kX0 + 20, kY0 + 20),
                  QPointF(kX0, kY0 + 20), QPointF(kX0, kY0)};
    h.color = QColor(Qt::red);
    c->hatches.append(h);
  } else {
    CadCanvas::ImageEntity img;
    QPixmap red(40, 40);
    red.fill(Qt::red);
    img.pixmap = red;
    img.centerX = kX0 + 10;
    img.centerY = kY0 + 10;
    img.widthMetres = 20;
    img.heightMetres = 20;
    c->images.append(img);
  }
  c->zoomExtents();
  // The drawing is marked as unchanged so that closing it asks nothing. Its subwindow is found
  // either by holding the canvas directly or by being above it.
  const auto close = [this, c] {
    c->modified = false;
    for (QMdiSubWindow* s : WindowTest::drawings(*w_))
      if (s->widget() == c || s->isAncestorOf(c)) s->close();
  };
  const int before = int(WindowTest::history(*w_).size());
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText("A4");
  radio(d, "Retrato")->setChecked(true);
  child<QComboBox>(d, "printOutput")->setCurrentIndex(0);
  child<QComboBox>(d, "printScale")->setEditText(scale);
  const QString file = work_ + "/folha.pdf";
  MrvdTestResponder r;
  if (ink.isEmpty()) {
    r.button(QMessageBox::Ok);
    QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
    // An online layer that gives no answer must lead to the blank-sheet refusal too, and not to an
    // endless wait; the limits set above decide how soon.
    QTRY_COMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls()[0].text,
             content == "outline"
                 ? QStringLiteral(
                       "A folha sairia em branco.\n\nEm 1:500 a área de plotagem mede 8.000 × "
                       "8.000 mm e não cabe na folha A4 (210 × 297 mm): passa 7.790 mm na largura "
                       "e 7.703 mm na altura. Escolha uma escala menor, um papel maior ou Ajustar "
                       "à Página. Nessa escala a folha sai em branco.")
                 : QStringLiteral("A folha sairia em branco.\n\nNada do desenho aparece na "
                                  "folha. Confira se as camadas a imprimir estão visíveis."));
    QCOMPARE(WindowTest::newLines(*w_, before), QStringList());
    QVERIFY(!QFile::exists(file));
    d->reject();
    close();
    return;
  }
  r.path(file);
  QVERIFY(printAndWait(d));
  QCOMPARE(r.pending(), 0);
  QCOMPARE(WindowTest::newLines(*w_, before),
           QStringList{"Imprimir PDF — salvo em " + file + " (papel A4, " + scale +
                       ", extensão (todo o desenho))"});
  // The line stands for ink pdftoppm finds, about the sheet's centre (105, 149 mm).
  QCOMPARE(pdfInk(file), ink);
  // The text must also be there as text and not just as dark pixels.
  if (content == "text") QCOMPARE(pdfText(file), QStringLiteral("MARCO"));
  close();
}

void TestPrint::fitMargin_data() {
  QTest::addColumn<int>("output");
  QTest::addColumn<QString>("paper");
  QTest::newRow("PDF, A2") << 0 << "A2";
  QTest::newRow("PNG, A4") << 2 << "A4";
}

void TestPrint::fitMargin() {
  // The 100 m square fitted to a portrait sheet fills its width less 10 mm on each side; the
  // stroke (0.5 mm) reaches a quarter of a millimetre past the square.
  QFETCH(int, output);
  // The same margins are asked of a PDF and of an image, since both are laid out from one sheet.
  QFETCH(QString, paper);
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText(paper);
  radio(d, "Retrato")->setChecked(true);
  child<QComboBox>(d, "printOutput")->setCurrentIndex(output);
  const QString file = work_ + (output == 0 ? "/folha.pdf" : "/folha.png");
  MrvdTestResponder r;
  r.path(file);
  QVERIFY(printAndWait(d));
  QString picture = file;
  double dpi = 300;
  // The PDF is turned into a picture at 50 dpi first, and pdftocairo adds the .png ending itself.
  // The PNG is measured as written, at its 300 dpi.
  if (output == 0) {
    dpi = 50;
    picture = work_ + "/render";
    QCOMPARE(RunTool::run("pdftocairo", {"-png", "-r", "50", "-gray", "-singlefile", file, picture})
                 .exitCode,
             0);
    picture += ".png";
  }
  // Ink margins in millimetres: left, top, right, bottom.
  const RunTool::Result m = RunTool::python(R"(
import sys
from PIL import Image, ImageOps
im = ImageOps.invert(Image.open(sys.argv[1]).convert('L'))
l, t, r, b = im.point(lambda v: 255 if v > 40 else 0).getbbox()
dpi = float(sys.argv[2])
mm = lambda px: px / dpi * 25.4
print('%.2f %.2f %.2f %.2f' % (mm(l), mm(t), mm(im.width - r), mm(im.height - b)))
)",
                                            {picture, QString::number(dpi)});
  const QStringList got = QString::fromUtf8(m.out).trimmed().split(' ');
  QCOMPARE(got.size(), 4);
  const double sheetW = paper == "A2" ? 420 : 210, sheetH = paper == "A2" ? 594 : 297;
  const double side = sheetW - 20;
  // 10 mm less half the stroke are 9.75 at the sides. Above and below, the rest of the height is
  // shared: on A2 (594 - 400) / 2 - 0.25 = 96.75 mm.
  const QList<double> want{9.75, (sheetH - side) / 2 - 0.25, 9.75, (sheetH - side) / 2 - 0.25};
  // One pixel is the finest the picture can tell: half a millimetre at 50 dpi and less than a
  // tenth at 300.
  const double pixel = 25.4 / dpi;
  for (int i = 0; i < 4; ++i)
    QVERIFY2(qAbs(got[i].toDouble() - want[i]) <= pixel + 0.1,
             qPrintable(QStringLiteral("margens %1 mm").arg(got.join(' '))));
}

void TestPrint::pngSheetOffThread() {
  // A1 at 300 dpi, held on the writer's thread: the window goes on meanwhile.
  QSemaphore entered, release;
  const int holdMs = int(TimeScale::timeout(120000));
  PrintDialog::setImageWriteHoldForTesting([&entered, &release, holdMs] {
    entered.release();
    // The wait has a limit, so a test that fails before releasing it does not hold the thread for
    // ever.
    release.tryAcquire(1, holdMs);
  });
  // Frees the writer and removes the hook on every way out. It is declared after the semaphores
  // the hook refers to and so acts before they are destroyed.
  struct Unhold {
    QSemaphore& r;
    ~Unhold() {
      r.release();
      PrintDialog::setImageWriteHoldForTesting(nullptr);
    }
  } unhold{release};
  PrintDialog* d = open();
  QVERIFY(d);
  child<QComboBox>(d, "printPaper")->setCurrentText("A1");
  radio(d, "Retrato")->setChecked(true);
  child<QComboBox>(d, "printOutput")->setCurrentIndex(2);
  const QString file = work_ + "/folha.png";
  MrvdTestResponder r;
  r.path(file);
  const int before = int(WindowTest::history(*w_).size());
  QPointer<PrintDialog> keep(d);
  QTest::mouseClick(d->findChild<QPushButton*>("primaryButton"), Qt::LeftButton);
  // Waiting here keeps this thread's event loop running, without which the run could not get as
  // far as starting the writer.
  QVERIFY(QTest::qWaitFor([&] { return entered.available() > 0; }, holdMs));
  const QString progress =
      QStringLiteral("Imprimir imagem — gravando a imagem de 7.016 × 9.933 px…");
  QCOMPARE(WindowTest::newLines(*w_, before), QStringList{progress});
  bool handled = false;
  // A timer with no delay fires only if the event loop turns; that it does while the writer is
  // held shows that the window is not blocked.
  QTimer::singleShot(0, w_.get(), [&handled] { handled = true; });
  QVERIFY(QTest::qWaitFor([&] { return handled; }, TimeScale::timeout(5000)));
  QVERIFY(keep);
  // The chosen name appears only when the image is complete, and the dialog stays until then.
  QVERIFY(!QFile::exists(file));
  release.release();
  QVERIFY(QTest::qWaitFor([&] { return !keep; }, holdMs));
  QCOMPARE(WindowTest::newLines(*w_, before),
           (QStringList{progress, "Imprimir imagem — salva em " + file +
                                      " (papel A1, 300 dpi, ajustado à página, extensão (todo o "
                                      "desenho))"}));
  QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), QStringList{"folha.png"});
  // Deflate at level 6: within twice what ImageMagick makes of the same image at that level.
  // ImageMagick's own limits refuse a 70 MP image: a policy of this test lifts them.
  const QString policy = dir_.filePath("magick");
  QVERIFY(QDir().mkpath(policy));
  QVERIFY(SigningFixtures::writeFile(
      policy + "/policy.xml",
      "<policymap><policy domain=\"resource\" name=\"memory\" value=\"2GiB\"/><policy "
      "domain=\"resource\" name=\"area\" value=\"1GP\"/><policy domain=\"resource\" "
      "name=\"disk\" value=\"4GiB\"/></policymap>\n"));
  // Set just for the one call of convert and removed again, so the tools run afterwards see their
  // usual settings.
  qputenv("MAGICK_CONFIGURE_PATH", policy.toLocal8Bit());
  const QString ref = dir_.filePath("referencia.png");
  const RunTool::Result im =
      RunTool::run("convert", {file, "-define", "png:compression-level=6", ref});
  qunsetenv("MAGICK_CONFIGURE_PATH");
  QVERIFY2(im.exitCode == 0, im.err.constData());
  const qint64 ours = QFileInfo(file).size(), theirs = QFileInfo(ref).size();
  // A loose bound: it catches an image stored with little or no compression and leaves room for
  // differences between the two encoders.
  QVERIFY2(theirs > 0 && ours <= 2 * theirs,
           qPrintable(QStringLiteral("%1 bytes, ImageMagick %2").arg(ours).arg(theirs)));
  const QJsonArray m = measure({file});
  QCOMPARE(m.size(), 1);
  QCOMPARE(m[0].toObject()["size"].toArray(), (QJsonArray{7016, 9933}));
}

void TestPrint::policyRefused_data() {
  QTest::addColumn<bool>("goOn");
  QTest::newRow("signed without the policy") << true;
  QTest::newRow("not signed") << false;
}

void TestPrint::policyRefused() {
  QFETCH(bool, goOn);
  // A policy server that refuses every request, and no policy in the cache.
  QTcpServer server;
  // The server waits for the blank line that ends a request before it answers, as the headers may
  // arrive in pieces. The refusal has no body and closes the connection.
  connect(&server, &QTcpServer::newConnection, &server, [&server] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      connect(s, &QTcpSocket::readyRead, s, [s] {
        if (!s->readAll().contains("\r\n\r\n")) return;
        s->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
      });
    }
  });
  QVERIFY(server.listen(QHostAddress::LocalHost));
  const QString url = QStringLiteral("http://127.0.0.1:%1/p.der").arg(server.serverPort());
  // With the cached policy in place the server would not be asked at all.
  QVERIFY(QFile::remove(IcpPolicy::cacheFile()));
  ini().setValue("Assinatura/politicaUrl", url);
  // Puts back the address and the cached policy of initTestCase(). init() leaves both alone, so
  // the slots after this one would otherwise sign without a policy.
  struct Restore {
    ~Restore() {
      ini().setValue("Assinatura/politicaUrl", "http://127.0.0.1:9/p.der");
      SigningFixtures::cachePolicy();
    }
  } restore;
  PrintDialog* d = open();
  QVERIFY(d);
  MrvdTestResponder r;
  addRows(d, {certs_.fulanoPfx}, r);
  r.clear();
  // The third answer goes to the question about the missing policy, which comes after the file
  // name. When the user declines, the last answer stays unused.
  r.text(SigningFixtures::pfxPassword())
      .path(work_ + "/folha.pdf")
      .button(goOn ? QMessageBox::Yes : QMessageBox::No)
      .button(QMessageBox::Ok);
  const std::shared_ptr<bool> placed = acceptPlacement(1);
  const int before = int(WindowTest::history(*w_).size());
  QVERIFY(printAndWait(d));
  QVERIFY(*placed);
  // Password, file name and question make three calls; the closing box appears only if the sheet
  // was signed.
  QCOMPARE(r.calls().size(), goOn ? 4 : 3);
  QCOMPARE(r.calls()[2].title, QStringLiteral("Assinar PDF"));
  QCOMPARE(r.calls()[2].text,
           "A política de assinatura ICP-Brasil (AD-RB) não pôde ser obtida de " + url +
               " (sem internet, servidor fora do ar ou arquivo diferente do publicado).\n\nSem ela "
               "a assinatura continua válida e íntegra, mas não leva a política: o validador "
               "https://validar.iti.gov.br/ a mostra como assinatura sem política, não como "
               "AD-RB, e quem exige AD-RB pode recusá-la.\n\nAssinar mesmo assim, sem a política?");
  const QString sheet = " (papel A2, ajustado à página, extensão (todo o desenho))";
  if (!goOn) {
    // Declining keeps the sheet and says twice that it is unsigned: once as the reason and once
    // beside the file's name.
    QCOMPARE(WindowTest::newLines(*w_, before),
             (QStringList{"Imprimir PDF — assinatura cancelada (o PDF ficou salvo sem assinatura)",
                          "Imprimir PDF — salvo em " + work_ + "/folha.pdf" + sheet +
                              ", mas NÃO foi assinado"}));
    QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), QStringList{"folha.pdf"});
    QCOMPARE(pdfsig(work_ + "/folha.pdf"), QStringList());
    return;
  }
  const QString out = work_ + "/folha_assinado.pdf";
  QCOMPARE(WindowTest::newLines(*w_, before),
           (QStringList{"Imprimir PDF — assinado digitalmente por FULANO DE TAL (CPF 12345678901) "
                        "(sem política de assinatura).",
                        "Imprimir PDF — assinado salvo em " + out + sheet}));
  QCOMPARE(r.calls()[3].icon, QMessageBox::Information);
  QCOMPARE(r.calls()[3].text,
           QStringLiteral("PDF assinado digitalmente por:\n\n• FULANO DE TAL (CPF 12345678901)\n\n"
                          "folha_assinado.pdf\n\nA assinatura não leva a política AD-RB (não foi "
                          "possível obtê-la): o validador https://validar.iti.gov.br/ a mostra "
                          "como assinatura sem política."));
  QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden), QStringList{"folha_assinado.pdf"});
  QCOMPARE(pdfsig(out), QStringList{"FULANO DE TAL:12345678901|valid|total"});
  const QString cms = SigningFixtures::verifyCms(out, 0, certs_.rootPem, dir_.filePath("cms"));
  QCOMPARE(cms.section('\n', 0, 0), QStringLiteral("VERIFY_OK"));
  // The policy attribute has to be absent and not merely empty, while the reference to the signing
  // certificate stays: the signature is complete in every other respect.
  QVERIFY2(!cms.contains("sigPolicyId"), qPrintable(cms));
  QVERIFY(cms.contains("signingCertificateV2"));
}

void TestPrint::certificateValidity() {
  // A token with an expired and a not yet valid certificate beside two valid ones; the last
  // print was signed with the expired one.
  const QString hsm = dir_.filePath("hsm-validade");
  QString error;
  QVERIFY2(SigningFixtures::makeToken(hsm, certs_, "Token Validade", kPin, &error),
           qPrintable(error));
  QVERIFY2(SigningFixtures::addToToken(certs_, "vencido", "03", kPin, &error), qPrintable(error));
  QVERIFY2(SigningFixtures::addToToken(certs_, "futuro", "04", kPin, &error), qPrintable(error));
  QVERIFY2(SigningFixtures::addToToken(certs_, "ana", "05", kPin, &error), qPrintable(error));
  // Empties the token folder when the slot ends, so that the signer rows of later tests do not
  // find these certificates.
  struct Unplug {
    QString dir;
    ~Unplug() { SigningFixtures::removeTokens(dir); }
  } unplug{hsm};
  QString expired;
  // The expired certificate is still in the list of usable ones; it is marked there, not hidden,
  // so its identifier can be looked up.
  for (const PdfSignCrypto::Certificate& c : CertificateChoice::usableCertificates(nullptr))
    if (c.commonName.startsWith("CERTIFICADO VENCIDO")) expired = c.id;
  QVERIFY(!expired.isEmpty());
  MrvdFile::settings()->setValue("Assinatura/assinantes", QStringList{expired});
  PrintDialog* d = open();
  QVERIFY(d);
  MrvdTestResponder r;
  addRows(d, {}, r);
  // Two more rows bring the total to three, one more than there are valid certificates, so the
  // last shows what happens when none is left.
  for (int i = 0; i < 2; ++i)
    QTest::mouseClick(child<QPushButton>(d, "printSignAdd"), Qt::LeftButton);
  const QList<QWidget*> boxes = rowWidgets(d, QString());
  QCOMPARE(boxes.size(), 3);
  QStringList current, marked;
  // The first two words are enough to tell the entries apart and leave out the numbers and remarks
  // that follow.
  for (QWidget* w : boxes) current << static_cast<QComboBox*>(w)->currentText().section(' ', 0, 1);
  auto* first = static_cast<QComboBox*>(boxes[0]);
  // Collects the entries that carry a warning. A certificate without the right key usage is marked
  // in the same way as one outside its dates.
  for (int i = 0; i < first->count(); ++i)
    if (first->itemText(i).startsWith("CERTIFICADO") || first->itemText(i).startsWith("ANA"))
      marked << first->itemText(i);
  // Marked in the list, never preselected: the first row takes the first valid certificate,
  // the next rows the valid ones left, then the .pfx entry.
  QCOMPARE(current, (QStringList{"CURVA ELIPTICA", "FULANO DE", "Arquivo .pfx"}));
  QCOMPARE(marked, (QStringList{"ANA SEMDS   ·   ⚠ não é certificado de assinatura",
                                "CERTIFICADO FUTURO   ·   CPF 12345678901   ·   ⚠ ainda não válido "
                                "(a partir de 12/2099)",
                                "CERTIFICADO VENCIDO   ·   CPF 12345678901   ·   ⚠ vencido em "
                                "01/2021"}));
  // Chosen by hand all the same: left out before the PDF is asked for, and never remembered.
  first->setCurrentIndex(first->findText("CERTIFICADO VENCIDO", Qt::MatchStartsWith));
  // Removes the last row twice and leaves the first, on which the expired certificate has just
  // been chosen by hand.
  for (int i = 0; i < 2; ++i)
    QTest::mouseClick(static_cast<QPushButton*>(rowWidgets(d, "✕").last()), Qt::LeftButton);
  QTRY_COMPARE(rowWidgets(d, QString()).size(), 1);
  r.clear();
  // One box for the refusal and then the file dialog, which is cancelled. No password is asked
  // for, because a token's certificate can be read without one.
  r.button(QMessageBox::Ok).cancel();
  const int before = int(WindowTest::history(*w_).size());
  QVERIFY(printAndWait(d));
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().value(0).text,
           QStringLiteral("Assinatura 1: o certificado de CERTIFICADO VENCIDO não pode assinar: "
                          "certificado vencido (válido até 01/01/2021).\n\nEssa assinatura fica "
                          "de fora."));
  QCOMPARE(r.calls().value(1).title, QStringLiteral("Imprimir PDF"));
  QCOMPARE(WindowTest::newLines(*w_, before),
           (QStringList{"Imprimir PDF — assinatura de CERTIFICADO VENCIDO fica de fora: "
                        "certificado vencido (válido até 01/01/2021)",
                        "Imprimir PDF — cancelado (nenhum arquivo escolhido)"}));
  QCOMPARE(MrvdFile::settings()->value("Assinatura/assinantes").toStringList(), QStringList());
}

void TestPrint::signingLayout_data() {
  QTest::addColumn<int>("signers");
  QTest::newRow("dois") << 2;
  QTest::newRow("três") << 3;
}

void TestPrint::signingLayout() {
  // Signer rows: every button's text within the button, no row over another, each row as
  // tall as it needs, the whole dialog within the screen's free area (at most 1366 × 768).
  QFETCH(int, signers);
  PrintDialog* d = open();
  QVERIFY(d);
  MrvdTestResponder r;
  addRows(d, QStringList(signers, QString()), r);
  QTRY_COMPARE(rowWidgets(d, QString()).size(), signers);
  QTest::qWait(50);
  QStringList cut;
  // Uses the smaller of the real screen and 1366 × 768, so a larger screen on the test machine
  // does not hide a dialog that is too big for users.
  const QRect room = d->screen()->availableGeometry().intersected(QRect(0, 0, 1366, 768));
  if (d->frameGeometry().width() > room.width() || d->frameGeometry().height() > room.height())
    cut << QStringLiteral("diálogo %1 × %2 numa área livre de %3 × %4")
               .arg(d->frameGeometry().width())
               .arg(d->frameGeometry().height())
               .arg(room.width())
               .arg(room.height());
  for (QWidget* box : rowWidgets(d, QString())) {
    QWidget* row = box->parentWidget();
    if (row->height() < row->minimumSizeHint().height())
      cut << QStringLiteral("linha de %1 px, precisa de %2")
                 .arg(row->height())
                 .arg(row->minimumSizeHint().height());
  }
  // The general dialog check reports more than is wanted here; just the overlaps are taken from
  // it.
  for (const QString& f : DialogWalk::check(d, QStringLiteral("Imprimir")))
    if (f.contains(QStringLiteral("sobreposto"))) cut << f;
  for (QPushButton* b : d->findChildren<QPushButton*>()) {
    if (!b->isVisible()) continue;
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    // The style tells how much of the button is left for its text after borders and padding, which
    // is what the text's width has to be compared with.
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
    const int need = b->fontMetrics().horizontalAdvance(b->text());
    if (need > room.width())
      cut << QStringLiteral("%1: %2 > %3").arg(b->text()).arg(need).arg(room.width());
  }
  for (QCheckBox* b : d->findChildren<QCheckBox*>())
    if (b->isVisible() && b->width() < b->sizeHint().width()) cut << b->text();
  QList<QRect> rows;
  // The rows are brought into the dialog's coordinates, as rectangles with different parents
  // cannot be compared. The button that adds a row joins the list, since it stands right below the
  // last one.
  for (QWidget* box : rowWidgets(d, QString())) {
    QWidget* row = box->parentWidget();
    rows << QRect(row->mapTo(d, QPoint()), row->size());
  }
  auto* add = child<QPushButton>(d, "printSignAdd");
  rows << QRect(add->mapTo(d, QPoint()), add->size());
  // Compares each pair once.
  for (int i = 0; i < rows.size(); ++i)
    for (int k = i + 1; k < rows.size(); ++k)
      if (rows[i].intersects(rows[k]))
        cut << QStringLiteral("linhas %1 e %2 sobrepostas").arg(i).arg(k);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

namespace {
// One notch of the wheel (down for a negative count) over `w`.
void wheel(QWidget* w, int notches) {
  const QPointF at = QRectF(w->rect()).center();
  // 120 units are one notch in Qt. The event is sent and not posted, so its effect can be read on
  // the next line.
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}
}  // namespace

// What the dialog shows as a user at 1366 × 768 sees it: as tall as its contents need up to
// the screen's free height, the body never squeezed nor cut at the side, its end reached by
// the wheel.
QStringList TestPrint::screenProblems(PrintDialog* d) {
  QApplication::processEvents();
  // Returns the complaints and does not check them, so that the macro below can fail in the
  // calling test. The scroll position is used on the way and set back to the top.
  QStringList out;
  auto* area = child<QScrollArea>(d, "printBodyScroll");
  QWidget* body = area->widget();
  const QRect room = d->screen()->availableGeometry();
  const QRect frame = d->frameGeometry();
  if (!room.contains(frame))
    out << QStringLiteral("diálogo %1,%2 %3 × %4 fora da área livre")
               .arg(frame.x())
               .arg(frame.y())
               .arg(frame.width())
               .arg(frame.height());
  // The size hint is what the content would like to have. A body lower than that has been squeezed
  // to fit, where it should have been left whole and scrolled.
  const int need = body->sizeHint().height();
  if (body->height() < need)
    out << QStringLiteral("conteúdo apertado: %1 px de %2").arg(body->height()).arg(need);
  // Short of its contents only when the screen has no more room (a title bar's worth kept).
  if (area->viewport()->height() < need && frame.height() < room.height() - 60)
    out << QStringLiteral("vista de %1 px para %2 px de conteúdo num diálogo de %3 px")
               .arg(area->viewport()->height())
               .arg(need)
               .arg(frame.height());
  // A horizontal scroll bar is a failure too: the body may run over downwards but not to the side.
  if (area->horizontalScrollBar()->isVisible() || body->width() < body->sizeHint().width())
    out << QStringLiteral("corte na largura: %1 px de %2")
               .arg(body->width())
               .arg(body->sizeHint().width());
  // Every box shows its whole text.
  for (QComboBox* b : body->findChildren<QComboBox*>()) {
    if (!b->isVisibleTo(d)) continue;
    QStyleOptionComboBox o;
    o.initFrom(b);
    o.editable = b->isEditable();
    // The style gives the part of the box that shows text, without the arrow and the frame.
    const QRect field =
        b->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, b);
    const int text = b->fontMetrics().horizontalAdvance(b->currentText());
    if (text > field.width())
      out << QStringLiteral("caixa “%1” cortada: %2 px para %3")
                 .arg(b->currentText())
                 .arg(field.width())
                 .arg(text);
  }
  // The wheel over the view runs down to the body's last row.
  QScrollBar* bar = area->verticalScrollBar();
  // The number of turns is bounded, so a view that the wheel does not move ends the loop and is
  // reported below.
  for (int i = 0; i < 200 && bar->value() < bar->maximum(); ++i) wheel(area->viewport(), -1);
  // The lower edge of the body in the coordinates of the view: below the view's own height, part
  // of the content cannot be reached.
  const int bottom = body->mapTo(area->viewport(), QPoint(0, body->height())).y();
  if (bottom > area->viewport()->height())
    out << QStringLiteral("a roda para %1 px antes do fim")
               .arg(bottom - area->viewport()->height());
  bar->setValue(0);
  return out;
}

// A macro and not a function, so that the failing check returns from the test itself and reports
// the line it was used on. The do and while make it one statement.
#define NO_SCREEN_PROBLEMS(d)                                      \
  do {                                                             \
    const QStringList problems = screenProblems(d);                \
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; "))); \
  } while (false)

void TestPrint::screenFit() {
  // The limits below are meant for this screen, which main() sets up before the application
  // starts. On another one they would prove little.
  QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
  // A token with certificates: the signer boxes have entries a wheel could step through.
  const QString hsm = dir_.filePath("hsm-tela");
  QString error;
  QVERIFY2(SigningFixtures::makeToken(hsm, certs_, "Token Tela", kPin, &error), qPrintable(error));
  struct Unplug {
    QString dir;
    ~Unplug() { SigningFixtures::removeTokens(dir); }
  } unplug{hsm};
  PrintDialog* d = open();
  QVERIFY(d);
  QTest::qWait(50);
  NO_SCREEN_PROBLEMS(d);
  // Remembered to show that the dialog comes back to the same size once the outputs have been gone
  // through and the first is chosen again.
  const QSize first = d->size();
  auto* out = child<QComboBox>(d, "printOutput");
  // Every output, and back: the dialog follows its contents and grows back.
  for (int kind : {1, 2, 3, 0}) {
    out->setCurrentIndex(kind);
    NO_SCREEN_PROBLEMS(d);
  }
  QCOMPARE(d->size(), first);
  // Signing on, with one row and then three: the rows scroll, the dialog fills the screen.
  MrvdTestResponder r;
  addRows(d, {}, r);
  NO_SCREEN_PROBLEMS(d);
  // Two rows are added to the one that is there. The body is now taller than the screen allows,
  // which the wheel checks further down need.
  addRows(d, {QString(), QString(), QString()}, r);
  NO_SCREEN_PROBLEMS(d);
  out->setCurrentIndex(1);
  NO_SCREEN_PROBLEMS(d);
  out->setCurrentIndex(0);
  NO_SCREEN_PROBLEMS(d);
  auto* area = child<QScrollArea>(d, "printBodyScroll");
  QScrollBar* bar = area->verticalScrollBar();
  // If the three rows fitted without scrolling, the checks that follow would pass without testing
  // anything.
  QVERIFY2(bar->maximum() > 0, "três assinaturas cabem sem rolar: o teste não rola nada");
  // The wheel over a closed box scrolls the view and changes nothing, focused or not.
  for (const char* name : {"printOutput", "printScale", "printPaper"}) {
    auto* box = child<QComboBox>(d, name);
    const QString text = box->currentText();
    bar->setValue(0);
    area->ensureWidgetVisible(box);
    // The box is brought into view and the position noted. A turn of the wheel over it must move
    // the view, unless it is already at the end, and leave the box's text as it was.
    const int at = bar->value();
    wheel(box, -1);
    QCOMPARE(box->currentText(), text);
    QVERIFY2(bar->value() > at || at == bar->maximum(), name);
    box->setFocus();
    // Tried again with the focus on the box, since that is when a box would normally take the
    // wheel for itself. The direction is chosen so that the view has room to move.
    wheel(box, at == bar->maximum() ? 1 : -1);
    QCOMPARE(box->currentText(), text);
  }
  for (QWidget* w : rowWidgets(d, QString())) {
    auto* box = static_cast<QComboBox*>(w);
    QVERIFY(box->count() > 2);
    const QString text = box->currentText();
    // Turned towards an entry that exists, down from the first and up from another, so that a box
    // which took the wheel would really change.
    wheel(box, box->currentIndex() == 0 ? -1 : 1);
    QCOMPARE(box->currentText(), text);
  }
  QCOMPARE(out->currentIndex(), 0);
  // Tab reaches every control of the body and brings it into the view.
  bar->setValue(0);
  QSet<QWidget*> wanted, reached;
  // Radio buttons are left out because Tab stops at one of a group, and line edits because the box
  // around them stands for them. What remains has to be reached one by one.
  for (QWidget* w : area->widget()->findChildren<QWidget*>())
    if (w->isVisibleTo(d) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        !qobject_cast<QRadioButton*>(w) && !w->focusProxy() && !qobject_cast<QLineEdit*>(w))
      wanted.insert(w);
  child<QComboBox>(d, "printPaper")->setFocus();
  QStringList hidden;
  // The set of wanted widgets is copied before the subtraction, which changes the set it is called
  // on. Sixty steps bound the loop when some widget is never reached; it then appears in the list
  // of missed ones.
  for (int i = 0; i < 60 && !QSet<QWidget*>(wanted).subtract(reached).isEmpty(); ++i) {
    QWidget* f = QApplication::focusWidget();
    // An editable box gives its focus to an inner field or the other way round, so the widget that
    // stands for both is the one counted.
    if (f && f->focusProxy()) f = f->focusProxy();
    if (f && area->widget()->isAncestorOf(f)) {
      reached.insert(f);
      // Checked at the moment the widget has the focus: the view must have scrolled to it by then.
      const QRect inView(f->mapTo(area->viewport(), QPoint()), f->size());
      if (!area->viewport()->rect().contains(inView))
        hidden << f->metaObject()->className() + QStringLiteral(" fora da vista");
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QStringList missed;
  for (QWidget* w : wanted.subtract(reached))
    missed << w->metaObject()->className() + (": " + w->objectName());
  QCOMPARE(missed, QStringList());
  QCOMPARE(hidden, QStringList());
}

// Has its own main() because the screen has to be arranged before QApplication is created; the
// platform reads its setup while the application starts, and later changes would come too late.
int main(int argc, char** argv) {
  // The screen users have (the dialog fits itself to it), as the dialog walk has it.
  WalkWindows::screenConfig(argv[0]);
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestPrint tc;
  return QTest::qExec(&tc, argc, argv);
}
#include "tst_print.moc"
