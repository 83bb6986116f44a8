// "Assinar PDF": the batch signing window driven as a user would (its list, the appearance,
// the runs with the placement dialog or a hook, the token, the end message through the
// responder) and its signature check tab; every signed file checked by pdfsig, openssl and
// qpdf.
#include <unistd.h>
#include <QApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>

#include "base/CrashLog.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "mainwindow/signing/AssinarPdfDialog.h"
#include "mainwindow/signing/CertificateChoice.h"
#include "mainwindow/signing/PlacementWidget.h"
#include "pdf/IcpPolicy.h"
#include "pdf/PdfRender.h"
#include "pdf/PdfSign.h"
#include "pdf/PdfSignCrypto.h"
#include "pdf/PdfSignInterno.h"
#include "tests/common/PdfSignTestUtil.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigningFixtures.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// Used both to create the token and to answer its prompt in token(). That test also compares the
// wiped secret with kPin.size() zero bytes, which matches the UTF-8 length only while the PIN
// stays plain ASCII.
const QString kPin = QStringLiteral("Pin#7781x");
// Environment variable that turns a second start of this same binary into the renderless child of
// placeholderWithoutRenderer(). main() spells the name out again as a literal, so both places have
// to change together.
const QString kChild = QStringLiteral("ASSINARPDF_TEST_CHILD");

QSettings ini() {
  // The object is returned without a copy, since QSettings cannot be copied. A call such as
  // ini().setValue() works on a temporary whose destructor writes the change out at the end of the
  // statement. Tests can therefore alter a setting in one line and open a window on it in the
  // next.
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}

// Texts of every column of every row, "|"-joined, and the state column's colour.
QStringList rows(QTreeWidget* t, bool colour = true) {
  // A ready row reads "1|a.pdf|2|—|pronto|#1f7a32 bold": the five columns, then the colour piece.
  // With colour set to false that last piece is left out, which suits tests that care about the
  // texts alone.
  QStringList out;
  for (int i = 0; i < t->topLevelItemCount(); ++i) {
    QStringList cols;
    const QTreeWidgetItem* it = t->topLevelItem(i);
    for (int c = 0; c < t->columnCount(); ++c) cols << it->text(c);
    const int last = t->columnCount() - 1;
    // The colour is added only when the last column has text. A message row of the check list,
    // whose other columns are empty, therefore comes out as "|message||" with nothing after the
    // last bar.
    if (colour && !it->text(last).isEmpty())
      cols << it->foreground(last).color().name() + (it->font(last).bold() ? " bold" : "");
    out << cols.join('|');
  }
  return out;
}

// Verdict on one file as gathered by oracle() from tools outside the program. The defaults are
// those of a file that proves nothing: no valid line, not clean, no CMS verdict.
struct Signed {
  int valid = 0;    // "Signature is Valid." lines of pdfsig
  int invalid = 0;  // "Signature is Invalid."
  bool qpdfClean = false;
  QString cms;  // verifyCms of the last signature
};

// Compares the whole label, so dots, arrows and accents have to match exactly. The result is
// nullptr when no button fits, and most callers hand it straight to a mouse event, so a changed
// label in the window shows up here first.
QPushButton* buttonWithText(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// A double click on row `row` of a list, as a user gives it.
void doubleClick(QTreeWidget* list, int row) {
  // The item rectangle is given in viewport coordinates, so both mouse events go to the viewport
  // and not to the list widget, whose header would shift the point.
  const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Reads the four numbers of the last /ByteRange, which in a file signed more than once belongs to
// the newest signature. For "[0 840 9000 500]" the signed bytes are 0 to 839 and 9000 to 9499, and
// the gap from 840 to 8999 holds the hexadecimal signature between its angle brackets. Returns
// false, with v untouched, when the key is absent or the array does not have four entries.
bool byteRange(const QByteArray& pdf, qint64 v[4]) {
  const qint64 at = pdf.lastIndexOf("/ByteRange");
  if (at < 0) return false;
  const qint64 open = pdf.indexOf('[', at) + 1, close = pdf.indexOf(']', open);
  const QList<QByteArray> parts = pdf.mid(open, close - open).simplified().split(' ');
  if (parts.size() != 4) return false;
  for (int i = 0; i < 4; ++i) v[i] = parts[i].toLongLong();
  return true;
}

// A later incremental update adding a note to the last sheet.
QByteArray withNote(const QByteArray& pdf) {
  using namespace PdfSign::interno;
  // The old bytes are kept as they are and everything new is appended, so an earlier signature
  // still matches its ranges while no longer covering the whole file. The page object is written
  // again with the note in its annotation list. An unreadable input gives an empty array.
  Document doc;
  if (!doc.load(pdf, nullptr)) return QByteArray();
  const Page pg = doc.pages().last();
  Obj page = doc.object(pg.num);
  // The document size is the first unused object number, as numbering starts at zero. The note
  // takes it, and the new trailer declares one more as /Size.
  const qint64 note = doc.size();
  page.type = Obj::Dict;
  // The annotation list may be an indirect reference, so it is resolved and then written inline in
  // the new page object. Starting from the existing entries keeps the earlier signature widgets on
  // the sheet; a page without the key starts from an empty array.
  Obj annots = page.get("Annots") ? doc.resolve(*page.get("Annots")) : Obj();
  annots.type = Obj::Array;
  annots.items.push_back(Obj::makeRef(note));
  page.set("Annots", annots);
  QByteArray upd = pdf;
  // The offset of each appended object is taken just before its text is added. The cross-reference
  // entries need these exact positions, so nothing may be inserted between the measurement and the
  // append that follows it.
  const qint64 o1 = upd.size();
  upd += QByteArray::number(note) +
         " 0 obj\n<</Type/Annot/Subtype/Text/Rect[10 10 30 30]/Contents(nota)>>\nendobj\n";
  const qint64 o2 = upd.size();
  upd += QByteArray::number(pg.num) + " 0 obj\n" + serialize(page) + "\nendobj\n";
  const qint64 x = upd.size();
  // Two subsections of one entry each: the rewritten page, then the note. An entry must be exactly
  // 20 bytes: ten digits of offset, a space, five digits of generation, a space, the letter n and
  // CR LF. /Prev leads to the previous table, through which a reader still finds the objects that
  // did not change.
  upd += "xref\n" + QByteArray::number(pg.num) + " 1\n" +
         QByteArray::number(o2).rightJustified(10, '0') + " 00000 n\r\n" +
         QByteArray::number(note) + " 1\n" + QByteArray::number(o1).rightJustified(10, '0') +
         " 00000 n\r\ntrailer\n<</Size " + QByteArray::number(note + 1) + "/Root " +
         serialize(*doc.trailer().get("Root")) + "/Prev " +
         QByteArray::number(doc.lastStartxref()) + ">>\nstartxref\n" + QByteArray::number(x) +
         "\n%%EOF\n";
  return upd;
}
}  // namespace

// QtTest runs the private slots in the order they are declared. initTestCase() runs once, while
// init() and cleanup() surround each data row as well as each plain test. A slot ending in _data
// fills the rows for the slot of the same name, and its column names must match the QFETCH names
// there.
class TestAssinarPdf : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void addFiles();
  void drops();
  void summary_data();
  void summary();
  void pictureAndStamp();
  void storedSize_data();
  void storedSize();
  void sheetPicture();
  void placeholderWithoutRenderer();
  void refusedRuns();
  void sheetWithoutSize();
  void runWithHook_data();
  void runWithHook();
  void runWithPlacementDialog();
  void automaticPosition();
  void thinLines();
  void onePdf();
  void invisible();
  void sealReadBack_data();
  void sealReadBack();
  void names_data();
  void names();
  void cosigned();
  void brokenSignature_data();
  void brokenSignature();
  void unwritable();
  void leftOutNamed();
  void pfxAsOpensslReads_data();
  void pfxAsOpensslReads();
  void existingOutput_data();
  void existingOutput();
  void token();
  void stopMidRun_data();
  void stopMidRun();
  void check_data();
  void check();
  void checkHandlers();
  void menuOpensWindow();

 private:
  // Root of everything the tests write: certificates, token, CMS work files and the numbered work
  // folders. Its destructor removes the tree, which needs the folders to be writable again by
  // then; see cleanup().
  QTemporaryDir dir_;
  // Made once in initTestCase() and then shared, since the tests only read the certificate files.
  // The root certificate is also what oracle() checks signatures against.
  SigningFixtures::Certs certs_;
  QString work_;  // a fresh folder per test function
  QString pdf(const QString& name, int pages = 1);
  std::unique_ptr<AssinarPdfDialog> dialog();
  Signed oracle(const QString& file);
  // Counts the calls of init(), so each row of a data-driven test gets its own folder too: w1, w2,
  // w3 and so on. Outputs of one row can therefore not be found by the next.
  int serial_ = 0;
};

void TestAssinarPdf::initTestCase() {
  QVERIFY(dir_.isValid());
  CrashLog::init();
  // Has to be in the environment before the renderer is first asked for, because the path of the
  // library is taken from this variable. The picture tests need the real renderer, hence the check
  // right after it.
  qputenv("MARVENDO_PDFIUM", TestPaths::pdfRenderLibrary().toLocal8Bit());
  QVERIFY(PdfRender::available());
  certs_ = SigningFixtures::makeCerts(dir_.filePath("certs"));
  QVERIFY2(certs_.ok, qPrintable(certs_.error));
  // No policy server in these tests: an address nobody listens on, answered at once.
  ini().setValue("Assinatura/politicaUrl", "http://127.0.0.1:9/p.der");
  // Limits the wait for the signature policy to two seconds. refusedRuns() deletes the cached
  // policy and so depends on the download failing quickly.
  IcpPolicy::fetchTimeoutMs = 2000;
}

// Brings the stored state back to a known start before each row: an empty folder, no remembered
// choices of the window, the .pfx of the test signer as certificate, and a policy in the cache.
void TestAssinarPdf::init() {
  work_ = dir_.filePath(QStringLiteral("w%1").arg(++serial_));
  QVERIFY(QDir().mkpath(work_));
  QSettings s = ini();
  // Removes the two groups the signing window uses and leaves other settings of the file alone.
  // allKeys() returns a list of its own, so removing entries inside the loop is fine. The address
  // and the certificate choice are among the removed keys, which is why they are written again
  // afterwards.
  for (const QString& k : s.allKeys())
    if (k.startsWith("AssinarPdf/") || k.startsWith("Assinatura/")) s.remove(k);
  s.setValue("Assinatura/politicaUrl", "http://127.0.0.1:9/p.der");
  s.setValue("Assinatura/certificado", "pfx");
  s.setValue("Assinatura/pfx", certs_.fulanoPfx);
  // Writes the values to disk at once, so that settings objects opened later, and the child
  // process of placeholderWithoutRenderer(), read this state.
  s.sync();
  // Renewed for each row because refusedRuns() removes the cached policy file. Without it a run
  // would stop at the question about signing without a policy, for which most tests have no answer
  // queued.
  QVERIFY(SigningFixtures::cachePolicy());
}

void TestAssinarPdf::cleanup() {
  // unwritable() takes the write permission off the folder, and a failing check leaves a test
  // early. Restoring it here, which QtTest does after failures too, lets the temporary tree be
  // deleted.
  QFile::setPermissions(work_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString TestAssinarPdf::pdf(const QString& name, int pages) {
  // Writes a PDF with the given number of sheets into the current work folder and returns its full
  // path. QVERIFY cannot be used in a function that returns a value, so a failed write is reported
  // as an empty path.
  const QString p = work_ + "/" + name;
  if (!SigningFixtures::writeQtPdf(p, pages)) return QString();
  return p;
}

std::unique_ptr<AssinarPdfDialog> TestAssinarPdf::dialog() {
  // The window is shown and waited for, because the tests send mouse events to it and check
  // isVisible(). The caller owns the window; when it is not exposed in time the result is nullptr.
  auto d = std::make_unique<AssinarPdfDialog>();
  d->show();
  if (!QTest::qWaitForWindowExposed(d.get())) return nullptr;
  return d;
}

Signed TestAssinarPdf::oracle(const QString& file) {
  // Asks three independent readers: pdfsig for the validity lines, qpdf for the file structure,
  // and verifyCms() for the signature container checked against the test root.
  Signed s;
  const RunTool::Result r = RunTool::run("pdfsig", {file});
  s.valid = int(r.out.count("Signature is Valid."));
  s.invalid = int(r.out.count("Signature is Invalid."));
  const RunTool::Result q = RunTool::run("qpdf", {"--check", file});
  // The exit code alone is not enough for a clean verdict here: a file counts as clean only if
  // neither output stream mentions a warning either. An incremental update with sloppy offsets
  // would typically be repaired by qpdf with such a warning.
  s.qpdfClean = q.exitCode == 0 && !q.out.contains("WARNING") && !q.err.contains("WARNING");
  PdfSign::DocumentInfo info;
  PdfSign::inspect(SigningFixtures::readFile(file), &info);
  // Signatures are numbered from zero, so the count less one names the last: index 1 in a
  // co-signed file with two. Only the first line of the report is kept, which is what the tests
  // compare with VERIFY_OK.
  s.cms = SigningFixtures::verifyCms(file, int(info.signatures.size()) - 1, certs_.rootPem,
                                     dir_.filePath("cmswork"))
              .section('\n', 0, 0);
  return s;
}

void TestAssinarPdf::addFiles() {
  const QString a = pdf("a.pdf", 2);
  // A symbolic link to the same file. Together with the relative spelling and the repetition in
  // the addFiles() call it checks that one file gives one row however it is named.
  QVERIFY(QFile::link(a, work_ + "/atalho.pdf"));
  // With a user password set, the content cannot be read at all. leftOutNamed() covers the other
  // kind, where the user password is empty and the file opens but is still encrypted.
  QVERIFY(SigningFixtures::qpdf({"--encrypt", "usuario", "dono", "256", "--"}, a,
                                work_ + "/senha.pdf"));
  const QByteArray whole = SigningFixtures::readFile(a);
  // The first third keeps the PDF header but loses the cross-reference table at the end, so the
  // file is recognisable yet unreadable.
  QVERIFY(SigningFixtures::writeFile(work_ + "/cortado.pdf", whole.left(whole.size() / 3)));
  // Larger than can be signed: a sparse file, never read whole.
  {
    QFile big(work_ + "/enorme.pdf");
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write("%PDF-1.7\n");
    // One byte above the limit, the smallest size that must be refused. Growing the file by
    // resize() leaves a hole instead of writing the data.
    QVERIFY(big.resize(PdfSign::kMaxSignableSize + 1));
  }
  const QString lo = SigningFixtures::writeLibreOfficePdf(work_);
  QVERIFY(!lo.isEmpty());
  auto d = dialog();
  // Makes "./a.pdf" mean the file in the work folder, so that it resolves to the same path as the
  // first entry.
  QDir::setCurrent(work_);
  // Nine paths give six rows: the relative path, the link and the final repetition all fall
  // together with the first entry. The others keep the order in which they were given, the
  // unusable ones included.
  d->addFiles({a, "./a.pdf", work_ + "/atalho.pdf", work_ + "/senha.pdf", work_ + "/cortado.pdf",
               work_ + "/nada.pdf", work_ + "/enorme.pdf", lo, a});
  auto* list = d->findChild<QTreeWidget*>("assinarLista");
  const QString amber = "#9a5b00 bold", green = "#1f7a32 bold";
  QCOMPARE(rows(list), (QStringList{"1|a.pdf|2|—|pronto|" + green,
                                    "2|senha.pdf|—|—|com senha (fica de fora)|" + amber,
                                    "3|cortado.pdf|—|—|ilegível (fica de fora)|" + amber,
                                    "4|nada.pdf|—|—|não abriu (fica de fora)|" + amber,
                                    "5|enorme.pdf|—|—|grande demais (fica de fora)|" + amber,
                                    "6|memorial.pdf|2|—|pronto|" + green}));
  // The selection stands on the last file that was really added. The repeated path at the end of
  // the call adds nothing and does not move it.
  QCOMPARE(list->currentItem(), list->topLevelItem(5));
  // The path is escaped and wrapped in a rich text tag, so characters such as & or < in a folder
  // name are shown literally.
  QCOMPARE(list->topLevelItem(0)->toolTip(1), "<qt>" + a.toHtmlEscaped() + "</qt>");
  // "Remover da lista" takes the current row away.
  list->setCurrentItem(list->topLevelItem(1));
  QTest::mouseClick(buttonWithText(d.get(), "Remover da lista"), Qt::LeftButton);
  QCOMPARE(list->topLevelItemCount(), 5);
  QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("cortado.pdf"));
  // The encrypted file went with the removed row, leaving three of the four unusable ones: the
  // cut, the missing and the oversized file. The two remaining PDFs are the ones to sign.
  QCOMPARE(d->findChild<QLabel*>("assinarResumo")->text(),
           QStringLiteral("<b>2 PDFs</b> serão assinados · 3 ignorados (protegido ou ilegível)"));
}

void TestAssinarPdf::drops() {
  // The second name has an upper-case extension, which has to be taken as a PDF just like the
  // lower-case one.
  const QString a = pdf("a.pdf"), b = pdf("B.PDF");
  SigningFixtures::writeFile(work_ + "/notas.txt", "x");
  auto d = dialog();
  QMimeData mime;
  mime.setUrls(
      {QUrl::fromLocalFile(work_ + "/notas.txt"), QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
  // One PDF among the dragged files is enough for the drag to be accepted. The text file is sorted
  // out later, at the drop, and leaves no row.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(d.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(d.get(), &drop);
  QCOMPARE(rows(d->findChild<QTreeWidget*>("assinarLista"), false),
           (QStringList{"1|a.pdf|1|—|pronto", "2|B.PDF|1|—|pronto"}));
  QMimeData text;
  text.setUrls({QUrl::fromLocalFile(work_ + "/notas.txt")});
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // Fixes the starting state by hand, so the final check does not rest on how Qt initialises the
  // event: if it is still refused afterwards, the window did not accept it.
  refused.setAccepted(false);
  QApplication::sendEvent(d.get(), &refused);
  QVERIFY(!refused.isAccepted());
}

void TestAssinarPdf::summary_data() {
  QTest::addColumn<QStringList>("files");  // r readable, x unreadable, s signed here
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("empty") << QStringList{} << "Nenhum PDF na lista"
                         << "Assinar" << false;
  QTest::newRow("one") << QStringList{"r"} << "<b>1 PDF</b> será assinado"
                       << "Assinar 1 PDF" << true;
  QTest::newRow("two") << QStringList{"r", "r"} << "<b>2 PDFs</b> serão assinados"
                       << "Assinar 2 PDFs" << true;
  // Files that cannot be signed and files signed in this window are counted apart. With neither
  // kind left to sign, the button loses its number and is disabled.
  QTest::newRow("nothing left") << QStringList{"x", "s"}
                                << "Nada a assinar · 1 ignorado (protegido ou ilegível) · 1 já "
                                   "assinado"
                                << "Assinar" << false;
  QTest::newRow("mixed") << QStringList{"r", "s", "x"}
                         << "<b>1 PDF</b> será assinado · 1 ignorado (protegido ou ilegível) · 1 "
                            "já assinado"
                         << "Assinar 1 PDF" << true;
}

void TestAssinarPdf::summary() {
  QFETCH(QStringList, files);
  QFETCH(QString, text);
  QFETCH(QString, button);
  QFETCH(bool, enabled);
  // An "x" file is just a path that does not exist, which the list shows as unreadable. For the
  // "mixed" row f1 is signed first, then f0 and the missing f2 are added: one to sign, one
  // ignored, one signed.
  auto d = dialog();
  QStringList paths, toSign;
  for (int i = 0; i < files.size(); ++i) {
    const QString p = files[i] == "x" ? work_ + QStringLiteral("/falta%1.pdf").arg(i)
                                      : pdf(QStringLiteral("f%1.pdf").arg(i));
    paths << p;
  }
  // Sign the "s" ones first, in a run of their own.
  const auto access = d->testAccessForTesting();
  *access.signer = PdfSignTestUtil::pfxSigner(certs_.fulanoPfx);
  // Mode 2 is the invisible seal, so the preparatory run needs neither a position nor a dialog.
  // The signer set just above takes the place of a certificate and its password prompt.
  d->setStampModeForTesting(2);
  for (int i = 0; i < files.size(); ++i)
    if (files[i] == "s") d->addFiles({paths[i]});
  // With no "s" in the row the list is still empty and this call does nothing. The following
  // addFiles() passes the signed paths a second time; they keep their row and state instead of
  // being added again.
  d->signAll();
  d->addFiles(paths);
  QCOMPARE(d->findChild<QLabel*>("assinarResumo")->text(), text);
  auto* sign = d->findChild<QPushButton*>("primaryButton");
  QCOMPARE(sign->text(), button);
  QCOMPARE(sign->isEnabled(), enabled);
  if (!enabled) {
    // A direct call does nothing and shows nothing.
    MrvdTestResponder r;
    d->signAll();
    QCOMPARE(r.calls().size(), 0);
  }
}

void TestAssinarPdf::pictureAndStamp() {
  auto d = dialog();
  auto* row = d->findChild<QWidget*>("assinarImagemLinha");
  // The row and its "Imagem:" label are shown together.
  QLabel* label = nullptr;
  for (QLabel* l : d->findChildren<QLabel*>())
    if (l->text() == QStringLiteral("Imagem:")) label = l;
  QVERIFY(label);
  // Two digits, for the picture row and its label: "11" when both can be seen, "00" when both are
  // hidden. A mixed value means that one was switched without the other.
  const auto shown = [&] {
    return QString::number(row->isVisible()) + QString::number(label->isVisible());
  };
  QCOMPARE(shown(), "00");
  // 440 × 110 of ink inside a transparent border of 30 px.
  QImage img(500, 170, QImage::Format_ARGB32);
  // Ink covers columns 30 to 469 and rows 30 to 139. Its first column has an alpha of only 9, so
  // the expected width of 440 shows that even such faint pixels count as ink and are not trimmed
  // away.
  img.fill(Qt::transparent);
  for (int y = 30; y < 140; ++y)
    for (int x = 30; x < 470; ++x) img.setPixelColor(x, y, QColor(0, 0, 80, x == 30 ? 9 : 255));
  QVERIFY(img.save(work_ + "/assinatura.png"));
  QImage clear(50, 50, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  QVERIFY(clear.save(work_ + "/vazia.png"));
  MrvdTestResponder r;
  r.path(work_ + "/assinatura.png");
  QTest::mouseClick(d->findChild<QPushButton*>("assinarSeloImagem"), Qt::LeftButton);
  QCOMPARE(shown(), "11");
  // Side by side in the form, the label beside its row.
  QVERIFY(label->height() > 0 && row->height() > 0);
  QVERIFY(qAbs(label->geometry().center().y() - row->geometry().center().y()) <= 4);
  QTest::mouseClick(d->findChild<QPushButton*>("assinarImagemEscolher"), Qt::LeftButton);
  QCOMPARE(d->findChild<QLineEdit*>("assinarImagem")->text(), work_ + "/assinatura.png");
  PdfSign::StampInfo s = d->currentStamp();
  QCOMPARE(s.image.size(), QSize(440, 110));
  QCOMPARE(s.image, img.copy(30, 30, 440, 110));
  // The base width is 220 points and the height follows the cropped picture: 220 × 110 / 440 = 55.
  // The typed seal checked at the end of this test has a fixed height of 60 instead.
  QCOMPARE(s.width, 220.0);
  QCOMPARE(s.height, 55.0);
  QCOMPARE(s.minWidth, 140.0);
  QCOMPARE(s.pageShare, 0.2);
  QCOMPARE(s.reason, QStringLiteral("Responsável técnico"));
  QVERIFY(s.visible);
  d->setImageFile(work_ + "/vazia.png");
  QCOMPARE(d->currentStamp().image.size(), QSize(50, 50));  // fully transparent: whole
  // A file that cannot be loaded clears both the picture and the path shown. The earlier picture
  // must not stay in use behind an empty field.
  d->setImageFile(work_ + "/naoexiste.png");
  QVERIFY(d->currentStamp().image.isNull());
  QVERIFY(d->findChild<QLineEdit*>("assinarImagem")->text().isEmpty());
  QTest::mouseClick(d->findChild<QPushButton*>("assinarSelo1"), Qt::LeftButton);
  QCOMPARE(shown(), "00");
  // The button names do not follow the mode numbers: assinarSelo0 is mode 0 (visible),
  // assinarSeloImagem is mode 1 and assinarSelo1 is mode 2 (invisible). The number is also what is
  // stored in the settings.
  QCOMPARE(d->stampMode(), 2);
  QVERIFY(!d->currentStamp().visible);
  d->setStampModeForTesting(0);
  QCOMPARE(d->stampMode(), 0);
  QCOMPARE(d->currentStamp().height, 60.0);
}

void TestAssinarPdf::storedSize_data() {
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<double>("zoom");
  // The stored zoom is limited to the range 0.5 to 2.0: 5 becomes 2.0, 0.1 becomes 0.5, and 1.3
  // passes unchanged. Text that is no number and a missing value both give 1.0.
  QTest::newRow("5") << QVariant(5) << 2.0;
  QTest::newRow("0.1") << QVariant(0.1) << 0.5;
  QTest::newRow("1.3") << QVariant(1.3) << 1.3;
  QTest::newRow("text") << QVariant("abc") << 1.0;
  QTest::newRow("absent") << QVariant() << 1.0;
}

void TestAssinarPdf::storedSize() {
  QFETCH(QVariant, stored);
  QFETCH(double, zoom);
  // An invalid QVariant stands for a missing setting. Nothing is written then, and init() has
  // already removed the key.
  if (stored.isValid()) MrvdFile::settings()->setValue("AssinarPdf/tamanho", stored);
  auto d = dialog();
  QCOMPARE(d->currentStamp().zoom, zoom);
}

void TestAssinarPdf::sheetPicture() {
  // A PDF signed by someone else: the picture is the rendered sheet with the old widget marked.
  const QString base = pdf("base.pdf", 2);
  // Sheets are counted from zero, so page 1 puts the earlier stamp on the second sheet and leaves
  // the first without a mark for the comparison further down.
  PdfSign::StampInfo old;
  old.name = "EMPRESA TESTE LTDA";
  old.page = 1;
  QVERIFY(SigningFixtures::writeFile(
      work_ + "/x.pdf",
      PdfSignTestUtil::signedBy(certs_.empresaPfx, SigningFixtures::readFile(base), old)));
  auto d = dialog();
  d->addFiles({work_ + "/x.pdf"});
  const PdfSign::DocumentInfo& info = d->itemsForTesting().first().info;
  QCOMPARE(info.signatures.size(), 1);
  // Widget rectangles are fractions of the sheet measured from its upper-left corner. Multiplying
  // by the picture size gives pixels: at 420 wide, an x of 0.5 is column 210.
  const QRectF w = info.signatures[0].widgets.value(0).rect;
  QCOMPARE(info.signatures[0].widgets.value(0).page, 1);
  const QSize size(420, 594);
  const QImage sheet = PdfRender::renderPage(work_ + "/x.pdf", 1, size);
  const QImage plain =
      d->pagePicture(0, 1, size, false).toImage().convertToFormat(QImage::Format_RGB32);
  // Both pictures are brought to the same pixel format before comparison. Without marking,
  // pagePicture() has to give exactly what the renderer gives.
  QCOMPARE(plain, sheet);
  const QImage marked =
      d->pagePicture(0, 1, size, true).toImage().convertToFormat(QImage::Format_RGB32);
  const QRect box(qRound(w.x() * size.width()), qRound(w.y() * size.height()),
                  qRound(w.width() * size.width()), qRound(w.height() * size.height()));
  // Two counts over the whole sheet. Pixels more than 2 px outside the box must equal the plain
  // rendering, and the band of 2 px to either side of the edge must hold dashes in the outline
  // grey.
  int outside = 0, dashes = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const bool in = box.adjusted(-2, -2, 2, 2).contains(x, y);
      if (!in && marked.pixel(x, y) != sheet.pixel(x, y)) ++outside;
      if (in && !box.adjusted(2, 2, -2, -2).contains(x, y) &&
          marked.pixelColor(x, y) == QColor(110, 110, 110))
        ++dashes;
    }
  QCOMPARE(outside, 0);
  // The outline runs around four sides with gaps between the dashes. Asking for more dash pixels
  // than the box is wide rules out a result in which a single horizontal line was drawn one pixel
  // thick.
  QVERIFY2(dashes > box.width(), qPrintable(QString::number(dashes)));
  // Sheet 0 carries no signature: the picture is the sheet alone.
  QCOMPARE(d->pagePicture(0, 0, size, true).toImage().convertToFormat(QImage::Format_RGB32),
           PdfRender::renderPage(work_ + "/x.pdf", 0, size));
  // An item index outside the list: white.
  QImage white(size, QImage::Format_RGB32);
  // The sheet size asked for is kept even when there is nothing to draw, so the caller gets a
  // blank picture and not a null one.
  white.fill(Qt::white);
  QCOMPARE(d->pagePicture(5, 0, size, true).toImage().convertToFormat(QImage::Format_RGB32), white);
}

void TestAssinarPdf::placeholderWithoutRenderer() {
  const QString base = pdf("base.pdf", 3);
  PdfSign::StampInfo old;
  old.name = "EMPRESA TESTE LTDA";
  // The stamp is placed near the top left, so its box starts well above the middle third, where
  // the placeholder text is expected. The two can then be counted separately.
  old.placed = true;
  old.x = 0.1;
  old.y = 0.05;
  old.page = 0;
  QVERIFY(SigningFixtures::writeFile(
      work_ + "/laudo.pdf",
      PdfSignTestUtil::signedBy(certs_.empresaPfx, SigningFixtures::readFile(base), old)));
  // The test process has already found the real renderer, so the case without it runs in a second
  // process. The binary starts itself with the child variable set and a library path that does not
  // exist; main() then writes the picture next to the PDF and prints the reason.
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(kChild, work_ + "/laudo.pdf");
  e.insert("MARVENDO_PDFIUM", work_ + "/sem/libmarvendo-pdfrender.so");
  p.setProcessEnvironment(e);
  p.start(QCoreApplication::applicationFilePath(), {});
  QVERIFY(p.waitForFinished(TimeScale::timeout(60000)));
  QCOMPARE(p.exitCode(), 0);
  const QImage img(work_ + "/laudo.png");
  // The size that main() asks for in its child branch. The pixel arithmetic below uses the same
  // 520 × 736, so the two places belong together.
  QCOMPARE(img.size(), QSize(520, 736));
  PdfSign::DocumentInfo info;
  QVERIFY(PdfSign::inspect(SigningFixtures::readFile(work_ + "/laudo.pdf"), &info));
  const QRectF w = info.signatures[0].widgets[0].rect;
  const QRect box(qRound(w.x() * 520), qRound(w.y() * 736), qRound(w.width() * 520),
                  qRound(w.height() * 736));
  // White outside the middle third and the box; grey letters in the middle third only.
  int grey = 0, stray = 0;
  for (int y = 0; y < 736; ++y)
    for (int x = 0; x < 520; ++x) {
      const QColor c = img.pixelColor(x, y);
      if (box.adjusted(-2, -2, 2, 2).contains(x, y)) continue;
      // With a height of 736 the middle third is rows 245 to 489. A non-white pixel there counts
      // as lettering if its three channels are equal and at least 150; anything else outside the
      // box is stray.
      const bool middle = y >= 736 / 3 && y < 2 * 736 / 3;
      if (c != Qt::white) {
        if (middle && c.red() == c.green() && c.green() == c.blue() && c.red() >= 150)
          ++grey;
        else
          ++stray;
      }
    }
  QCOMPARE(stray, 0);
  QVERIFY(grey > 500);
  int outline = 0;
  // Looks at a strip five pixels wide around the left edge, which allows for rounding of the box
  // position. As the outline is dashed, covering more than half the height is enough.
  for (int y = box.top() - 2; y <= box.bottom() + 2; ++y)
    for (int x = box.left() - 2; x <= box.left() + 2; ++x)
      outline += img.pixelColor(x, y) == QColor(110, 110, 110);
  QVERIFY2(outline > box.height() / 2, qPrintable(QString::number(outline)));
  // Inside the box, away from its letters: the grey veil over white.
  const QColor veil = img.pixelColor(box.right() - 4, box.bottom() - 4);
  // The sample is taken 4 px in from the lower-right corner. One step of tolerance allows for
  // rounding when the veil is blended over white.
  QVERIFY2(qAbs(veil.red() - 236) <= 1 && veil.red() == veil.blue(), qPrintable(veil.name()));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  // The reason names both places that were tried, in order: the path from the environment
  // variable, then the folder of the program itself.
  QCOMPARE(out, "renderizador de PDF não encontrado (" + work_ + "/sem/libmarvendo-pdfrender.so, " +
                    QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() +
                    "/libmarvendo-pdfrender.so)");
}

// Runs that sign nothing say why in a box, and in the history for every PDF left unsigned.
void TestAssinarPdf::refusedRuns() {
  auto d = dialog();
  d->addFiles({pdf("a.pdf")});
  d->findChild<QLineEdit*>("assinarMotivo")->setText("  Vistoria  ");
  // Mode 1 needs a picture and none has been chosen, so this first run has to stop after the
  // password.
  d->setStampModeForTesting(1);
  QSignalSpy log(d.get(), &AssinarPdfDialog::logMessage);
  // Returns the history lines since the last call and empties the spy, so each of the following
  // blocks sees the lines of its own run only.
  const auto lines = [&log] {
    QStringList out;
    for (const QList<QVariant>& l : log) out << l.first().toString();
    log.clear();
    return out;
  };
  {
    MrvdTestResponder r;
    // Answers are used up in the order they are queued. The password comes first and the button
    // second, so the missing picture is reported only after the certificate has been opened.
    r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
    d->signAll();
    QCOMPARE(r.calls().last().icon, QMessageBox::Warning);
    QCOMPARE(r.calls().last().text,
             QStringLiteral("Escolha a imagem (PNG) da sua assinatura ou mude o selo para Visível "
                            "ou Invisível."));
  }
  QCOMPARE(lines(), QStringList{"Assinar PDF — a.pdf não assinado: falta a imagem da assinatura"});
  // The choice was remembered, the reason stored; the password is already zero.
  QCOMPARE(ini().value("AssinarPdf/motivo").toString(), QStringLiteral("Vistoria"));
  // The buffer keeps its length and is overwritten with zero bytes. Comparing with zeros of the
  // password's UTF-8 length distinguishes a wiped secret from one that was merely released.
  QCOMPARE(d->lastSecretForTesting().bytes(),
           QByteArray(SigningFixtures::pfxPassword().toUtf8().size(), '\0'));
  // Three wrong passwords: the engine's refusal, nothing signed.
  {
    MrvdTestResponder r;
    // Three rounds of a wrong password, each with its own box to close, and one more OK for the
    // refusal that ends the run.
    r.text("x").button(QMessageBox::Ok).text("y").button(QMessageBox::Ok).text("z");
    r.button(QMessageBox::Ok).button(QMessageBox::Ok);
    d->signAll();
    QCOMPARE(r.calls().last().text,
             QStringLiteral("Não dá para assinar: senha do certificado incorreta."));
  }
  QCOMPARE(lines(),
           QStringList{"Assinar PDF — a.pdf não assinado: senha do certificado incorreta"});
  // Signing without the policy declined (it could not be had): nothing signed.
  QVERIFY(QFile::remove(IcpPolicy::cacheFile()));
  {
    d->setStampModeForTesting(2);
    MrvdTestResponder r;
    r.text(SigningFixtures::pfxPassword()).button(QMessageBox::No);
    d->signAll();
    QCOMPARE(r.pending(), 0);
    QCOMPARE(r.calls().last().icon, QMessageBox::Question);
  }
  QCOMPARE(lines(), QStringList{"Assinar PDF — a.pdf não assinado: sem a política de assinatura, "
                                "assinar foi cancelado"});
  QVERIFY(SigningFixtures::cachePolicy());
  // None of the three refused runs may leave an output behind, not even an empty or partly written
  // one.
  QCOMPARE(QDir(work_).entryList(QDir::Files), QStringList{"a.pdf"});
  // Certificates that open but cannot sign, chosen last time: refused when read, before any
  // PDF, with the reason, and a line for each PDF.
  QString error;
  const QString ana = SigningFixtures::makeLeaf(certs_, "ana", "ANA SEMDS",
                                                "keyUsage = critical, keyEncipherment", &error);
  QVERIFY2(!ana.isEmpty(), qPrintable(error));
  const QList<QPair<QString, QString>> refused{
      {certs_.expiredPfx, "certificado vencido (válido até 01/01/2021)"},
      {ana,
       "certificado sem a finalidade de assinatura (uso da chave: cifragem de chave; é preciso "
       "assinatura digital ou não repúdio)"}};
  // The setting has to be written before the window is made, so that the certificate counts as the
  // choice of an earlier session. A new window for each certificate also keeps one refusal from
  // affecting the next.
  for (const auto& [pfx, why] : refused) {
    ini().setValue("Assinatura/pfx", pfx);
    auto e = dialog();
    e->addFiles({work_ + "/a.pdf", pdf("b.pdf")});
    e->setStampModeForTesting(2);
    QSignalSpy spy(e.get(), &AssinarPdfDialog::logMessage);
    MrvdTestResponder r;
    r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
    e->signAll();
    QCOMPARE(r.pending(), 0);
    QCOMPARE(r.calls().last().icon, QMessageBox::Warning);
    QCOMPARE(r.calls().last().text, "Não dá para assinar: " + why + ".");
    QStringList got;
    for (const QList<QVariant>& l : spy) got << l.first().toString();
    QCOMPARE(got, (QStringList{"Assinar PDF — a.pdf não assinado: " + why,
                               "Assinar PDF — b.pdf não assinado: " + why}));
    QCOMPARE(QDir(work_).entryList(QDir::Files), (QStringList{"a.pdf", "b.pdf"}));
    // Never remembered: the last good choice stays.
    QCOMPARE(ini().value("Assinatura/assinantes").toStringList(),
             QStringList{"pfx|" + certs_.fulanoPfx});
  }
}

void TestAssinarPdf::sheetWithoutSize() {
  // A MediaBox of nothing: the stamp starts in the lower-right corner of the sheet the
  // engine reads.
  QVERIFY(SigningFixtures::writeCropBoxPdf(work_ + "/box.pdf"));
  // Makes the sheet empty and drops the crop box, so that the file holds no usable size from
  // either source.
  QByteArray b = SigningFixtures::readFile(work_ + "/box.pdf");
  b.replace("/MediaBox[0 0 595 842]", "/MediaBox[0 0 0 0]");
  b.replace("/CropBox[100 150 400 600]", "");
  QVERIFY(SigningFixtures::writeFile(work_ + "/nada.pdf", b));
  // poppler shows such a sheet as US Letter too.
  QVERIFY(RunTool::run("pdfinfo", {work_ + "/nada.pdf"})
              .out.contains("Page size:       612 x 792 pts (letter)"));
  auto d = dialog();
  d->addFiles({work_ + "/nada.pdf"});
  QVERIFY(d->itemsForTesting().first().readable);
  // The list says the size is missing, and what the sheet is read as.
  auto* list = d->findChild<QTreeWidget*>("assinarLista");
  QCOMPARE(rows(list, false), QStringList{"1|nada.pdf|1 ⚠ sem tamanho|—|pronto"});
  QCOMPARE(list->topLevelItem(0)->toolTip(2),
           QStringLiteral("<qt>O PDF não informa o tamanho da folha 1 (MediaBox): ela aparece como "
                          "Carta (216 × 279 mm), como nos leitores de PDF. Confira o arquivo antes "
                          "de assinar.</qt>"));
  // Starts outside the range of 0 to 1, so a hook that was never called fails the comparison
  // below. The hook notes the proposed position and skips the file, which also means that no end
  // message comes up.
  QPointF at(-1, -1);
  d->setPlacementForTesting([&](int, PdfSign::StampInfo* s) {
    at = QPointF(s->x, s->y);
    return SignaturePlacement::Skipped;
  });
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword());
  d->signAll();
  // The engine reads the sheet as US Letter; the stamp's base width is a fifth of its smaller
  // side, at least 215 points, 60 × 215 / 220 high.
  const QSizeF sheet = d->itemsForTesting().first().info.pageSizes.value(0);
  QCOMPARE(sheet, QSizeF(612, 792));
  // A fifth of 612 is 122.4, below the minimum of 215, so the width is 215 points and the height
  // 60 × 215 / 220 = 58.636. With margins of 24 points the upper-left corner is at 373 / 612,
  // about 0.609, and 709.364 / 792, about 0.896.
  const double w = 215.0 / 612, h = 60.0 * 215 / 220 / 792;
  QVERIFY2(qAbs(at.x() - (1 - 24.0 / 612 - w)) < 1e-9 && qAbs(at.y() - (1 - 24.0 / 792 - h)) < 1e-9,
           qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
}

void TestAssinarPdf::runWithHook_data() {
  QTest::addColumn<int>("second");  // what the hook answers for the second PDF
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("informative");
  QTest::addColumn<QStringList>("states");
  QTest::addColumn<QStringList>("lines");
  const QString check = "\n\nConfira em https://validar.iti.gov.br/.";
  const QString a = QStringLiteral("Assinar PDF — a_assinado.pdf assinado por FULANO DE TAL");
  QTest::newRow("second skipped") << int(SignaturePlacement::Skipped) << "<b>2 PDFs assinados</b>"
                                  << "• a_assinado.pdf\n• c_assinado.pdf" + check +
                                         "\n\nPulados:\n• b.pdf"
                                  << QStringList{"assinado ✓", "pulado", "assinado ✓"}
                                  << QStringList{a, "Assinar PDF — b.pdf não assinado: pulado",
                                                 "Assinar PDF — c_assinado.pdf assinado por "
                                                 "FULANO DE TAL"};
  // Cancelling differs from skipping in what stays behind. A skipped file gets its own state and
  // the run goes on; after a cancel the current and the remaining files return to "pronto", so a
  // later run can take them up.
  QTest::newRow("cancel at the second")
      << int(SignaturePlacement::Cancelled) << "<b>1 PDF assinado</b>"
      << "• a_assinado.pdf" + check +
             "\n\nOs seguintes ficaram sem assinar (Cancelar o resto).\n• b.pdf\n• c.pdf"
      << QStringList{"assinado ✓", "pronto", "pronto"}
      << QStringList{a, "Assinar PDF — b.pdf não assinado: cancelado (Cancelar o resto)",
                     "Assinar PDF — c.pdf não assinado: cancelado (Cancelar o resto)"};
}

void TestAssinarPdf::runWithHook() {
  QFETCH(int, second);
  QFETCH(QString, text);
  QFETCH(QString, informative);
  QFETCH(QStringList, states);
  QFETCH(QStringList, lines);
  const QStringList in{pdf("a.pdf", 2), pdf("b.pdf"), pdf("c.pdf", 3)};
  auto d = dialog();
  d->addFiles(in);
  QList<int> calls;
  QList<double> zooms;  // each PDF starts at the size the one before left
  // Stands in for the placement dialog. The height depends on the index, 0.2 for the first file
  // and 0.4 for the third, so the signed outputs show that each got its own position. The zoom is
  // changed to check that it is carried on.
  d->setPlacementForTesting([&](int k, PdfSign::StampInfo* s) {
    calls << k;
    zooms << s->zoom;
    s->x = 0.1;
    s->y = 0.2 + 0.1 * k;
    s->zoom = 1.25;
    return k == 1 ? SignaturePlacement::Result(second) : SignaturePlacement::Accepted;
  });
  QSignalSpy log(d.get(), &AssinarPdfDialog::logMessage);
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  d->signAll();
  QCOMPARE(r.pending(), 0);
  // After a cancel the third file is not asked about at all. The zoom list has the same length: 1
  // at the start, then the 1.25 left by the file before.
  QCOMPARE(calls,
           second == SignaturePlacement::Skipped ? (QList<int>{0, 1, 2}) : (QList<int>{0, 1}));
  QCOMPARE(zooms, second == SignaturePlacement::Skipped ? (QList<double>{1, 1.25, 1.25})
                                                        : (QList<double>{1, 1.25}));
  const MrvdTestResponder::Call& box = r.calls().last();
  QCOMPARE(box.title, QStringLiteral("Assinar PDF"));
  QCOMPARE(box.icon, QMessageBox::Information);
  QCOMPARE(box.text, text);
  QCOMPARE(box.informativeText, informative);
  // Sorted because the order of the buttons in a message box depends on the platform style.
  QStringList buttons = box.buttons;
  buttons.sort();
  QCOMPARE(buttons, (QStringList{"Abrir pasta", "OK", "Verificar assinaturas"}));
  QStringList got;
  for (int i = 0; i < 3; ++i)
    got << d->findChild<QTreeWidget*>("assinarLista")->topLevelItem(i)->text(4);
  QCOMPARE(got, states);
  QStringList written;
  for (const QList<QVariant>& l : log) written << l.first().toString();
  QCOMPARE(written, lines);
  // The last size and seal are stored for the next window; storedSize() and sealReadBack() cover
  // the way back.
  QCOMPARE(ini().value("AssinarPdf/tamanho").toDouble(), 1.25);
  QCOMPARE(ini().value("AssinarPdf/selo").toInt(), 0);
  // The password is gone from memory.
  const QByteArray secret = d->lastSecretForTesting().bytes();
  QCOMPARE(secret, QByteArray(SigningFixtures::pfxPassword().toUtf8().size(), '\0'));
  for (const QString& out : d->signedPathsForTesting()) {
    const Signed s = oracle(out);
    QCOMPARE(s.valid, 1);
    QVERIFY(s.qpdfClean);
    QCOMPARE(s.cms, QStringLiteral("VERIFY_OK"));
    PdfSign::DocumentInfo info;
    QVERIFY(PdfSign::inspect(SigningFixtures::readFile(out), &info));
    QCOMPARE(info.signatures[0].widgets.size(), 1);
    // The hook leaves the page alone, so the widget stands on the sheet the window proposes, which
    // is the last one: index 1 for two sheets, index 2 for three.
    QCOMPARE(info.signatures[0].widgets[0].page, info.pageCount - 1);  // the last sheet
    // The second file is skipped or cancelled in both rows. The first signed path is therefore
    // index 0, and a second one can only be index 2, with expected heights of 0.2 and 0.4.
    const int k = int(d->signedPathsForTesting().indexOf(out)) == 0 ? 0 : 2;
    QVERIFY(qAbs(info.signatures[0].widgets[0].rect.y() - (0.2 + 0.1 * k)) < 1e-3);
  }
  // The files left are not touched.
  QVERIFY(!QFile::exists(work_ + "/b_assinado.pdf"));
}

void TestAssinarPdf::runWithPlacementDialog() {
  const QStringList in{pdf("a.pdf", 2), pdf("b.pdf"), pdf("c.pdf")};
  auto d = dialog();
  d->addFiles(in);
  QStringList seen;
  // Clicks at 30 % and 40 % of the sheet on display, then presses the named button.
  const auto answer = [&](QDialog* dlg, const QString& press) {
    auto* view = dlg->findChild<SignaturePlacement::PlacementWidget*>("assinaturaFolha");
    // Notes title, button texts and whether the accept button is enabled, before anything is
    // clicked. The final 1 therefore means that the proposed position can be accepted as it
    // stands.
    seen << dlg->windowTitle() + "|" + dlg->findChild<QPushButton*>("primaryButton")->text() + "|" +
                dlg->findChild<QPushButton*>("assinaturaCancelar")->text() + "|" +
                QString::number(dlg->findChild<QPushButton*>("primaryButton")->isEnabled());
    const QRectF sheet = view->sheetRect();
    const QPoint at =
        (sheet.topLeft() + QPointF(0.3 * sheet.width(), 0.4 * sheet.height())).toPoint();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(buttonWithText(dlg, press), Qt::LeftButton);
  };
  // The handler for the next dialog is set up inside the current one, before its button is
  // pressed. Once pressed, the run goes on and opens the next dialog, which nobody would answer if
  // the order were reversed.
  WindowTest::onNextDialog("Posição da assinatura — PDF 1 de 3: a.pdf", [&](QDialog* d1) {
    WindowTest::onNextDialog("Posição da assinatura — PDF 2 de 3: b.pdf", [&](QDialog* d2) {
      WindowTest::onNextDialog("Posição da assinatura — PDF 3 de 3: c.pdf",
                               [&](QDialog* d3) { answer(d3, "Assinar"); });
      answer(d2, "Pular este PDF");
    });
    answer(d1, "Assinar e ir para o próximo ▶");
  });
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  d->signAll();
  QCOMPARE(seen,
           (QStringList{"Posição da assinatura — PDF 1 de 3: a.pdf|Assinar e ir para o próximo "
                        "▶|Cancelar o resto|1",
                        "Posição da assinatura — PDF 2 de 3: b.pdf|Assinar e ir para o próximo "
                        "▶|Cancelar o resto|1",
                        "Posição da assinatura — PDF 3 de 3: c.pdf|Assinar|Cancelar o resto|1"}));
  QCOMPARE(r.calls().last().text, QStringLiteral("<b>2 PDFs assinados</b>"));
  QVERIFY(r.calls().last().informativeText.endsWith("Pulados:\n• b.pdf"));
  // The stamp stands centred where the user clicked, on the last sheet.
  PdfSign::DocumentInfo info;
  QVERIFY(PdfSign::inspect(SigningFixtures::readFile(work_ + "/a_assinado.pdf"), &info));
  const PdfSign::WidgetPlace w = info.signatures[0].widgets.value(0);
  QCOMPARE(w.page, 1);
  // The click is rounded to whole pixels of the displayed sheet, so the centre of the stamp may
  // differ slightly from the fraction asked for; 0.01 of the sheet is allowed.
  QVERIFY2(qAbs(w.rect.center().x() - 0.3) < 0.01 && qAbs(w.rect.center().y() - 0.4) < 0.01,
           qPrintable(QStringLiteral("%1 %2").arg(w.rect.center().x()).arg(w.rect.center().y())));
  QCOMPARE(oracle(work_ + "/c_assinado.pdf").valid, 1);
}

void TestAssinarPdf::automaticPosition() {
  // The stamp stands at its free spot on the last sheet when the dialog opens: signed as it
  // is, without a click.
  const QString in = pdf("a.pdf", 2);
  auto d = dialog();
  d->addFiles({in});
  QString seen;
  WindowTest::onNextDialog("Posição da assinatura — a.pdf", [&](QDialog* dlg) {
    auto* view = dlg->findChild<SignaturePlacement::PlacementWidget*>("assinaturaFolha");
    auto* accept = dlg->findChild<QPushButton*>("primaryButton");
    const QImage shown = view->grab().toImage();
    // Two pixels are taken off each side so that the frame of the stamp does not count. More
    // non-white pixels than the area is wide show that its content was drawn and not just an empty
    // box.
    const QRect spot = view->stampRect(0).toRect().adjusted(2, 2, -2, -2);
    int ink = 0;
    for (int y = spot.top(); y <= spot.bottom(); ++y)
      for (int x = spot.left(); x <= spot.right(); ++x) ink += shown.pixelColor(x, y) != Qt::white;
    seen = QString::number(accept->isEnabled()) + QString::number(ink > spot.width());
    QTest::mouseClick(accept, Qt::LeftButton);
  });
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  d->signAll();
  QCOMPARE(seen, QStringLiteral("11"));
  // The widget as qpdf reads it: the stamp's lower-right corner 24 points from the right and
  // lower edges of the A4 sheet, 215 × 60 · 215 / 220 points, on the second sheet.
  const RunTool::Result q = RunTool::python(
      "import sys, json, subprocess\n"
      "j = json.loads(subprocess.run(['qpdf', '--json=2', sys.argv[1]], capture_output=True)"
      ".stdout)\n"
      "objs = j['qpdf'][1]\n"
      "pages = [p['object'] for p in j['pages']]\n"
      "for k, o in objs.items():\n"
      "  v = o.get('value', {})\n"
      "  if isinstance(v, dict) and v.get('/FT') == '/Sig' and '/Rect' in v:\n"
      "    print(pages.index(v['/P']) + 1, ' '.join('%.3f' % x for x in v['/Rect']))\n",
      {work_ + "/a_assinado.pdf"});
  // On a sheet 595 points wide the right edge is 595 - 24 = 571 and the left edge 571 - 215 = 356.
  // The lower edge is 24, as PDF counts upwards, and the upper one 24 + 58.636 = 82.636. The
  // leading 2 is the sheet number counted from one.
  QCOMPARE(QString::fromUtf8(q.out).trimmed(), QStringLiteral("2 356.000 24.000 571.000 82.636"));
}

void TestAssinarPdf::thinLines() {
  // 0,2 pt lines across the sheet: one across at 421 pt from the top, one down at 297 pt.
  const QString in = work_ + "/fino.pdf";
  QVERIFY(
      SigningFixtures::writeSheetPdf(in, "0 G 0.2 w 40 421 m 555 421 l S 297 60 m 297 780 l S\n"));
  auto d = dialog();
  d->addFiles({in});
  QString seen;
  // Columns across (rows down) the line's middle 80 % without a pixel darker than mid grey.
  const auto gaps = [](const QImage& img, const QRectF& sheet) {
    // k is the number of screen pixels per point, from the width of 595 points. Around the
    // expected place of the line five pixels are examined, because scaling may move it slightly.
    // If the darkest of them is lighter than grey 128 the position counts as a gap, so an unbroken
    // pair of lines gives "0/0".
    int across = 0, down = 0;
    const double k = sheet.width() / 595.0;
    const int y0 = int(sheet.top() + 421 * k), x0 = int(sheet.left() + 297 * k);
    // The line runs from 40 to 555 points, and this scan covers 100 to 495. Staying away from the
    // ends keeps rounding there from being taken for a gap; the vertical scan does the same with
    // 120 to 720.
    for (int x = int(sheet.left() + 100 * k); x < int(sheet.left() + 495 * k); ++x) {
      int darkest = 255;
      for (int y = y0 - 2; y <= y0 + 2; ++y) darkest = qMin(darkest, qGray(img.pixel(x, y)));
      across += darkest > 128;
    }
    for (int y = int(sheet.top() + 120 * k); y < int(sheet.top() + 720 * k); ++y) {
      int darkest = 255;
      for (int x = x0 - 2; x <= x0 + 2; ++x) darkest = qMin(darkest, qGray(img.pixel(x, y)));
      down += darkest > 128;
    }
    return QStringLiteral("%1/%2").arg(across).arg(down);
  };
  // The sheet fitted into the view, then one zoom step in (still smaller than its picture).
  WindowTest::onNextDialog("Posição da assinatura — fino.pdf", [&](QDialog* dlg) {
    auto* view = dlg->findChild<SignaturePlacement::PlacementWidget*>("assinaturaFolha");
    seen += gaps(view->grab().toImage(), view->sheetRect());
    QTest::mouseClick(buttonWithText(dlg, "+"), Qt::LeftButton);
    seen += " " + gaps(view->grab().toImage(), view->sheetRect());
    // Guards the precondition of the second measurement: the zoomed sheet must still be drawn
    // smaller than its source picture, the case in which thin lines can get lost.
    seen += QStringLiteral(" smaller %1").arg(view->sheetRect().height() < 1900);
    QTest::mouseClick(dlg->findChild<QPushButton*>("assinaturaCancelar"), Qt::LeftButton);
  });
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  d->signAll();
  QCOMPARE(seen, QStringLiteral("0/0 0/0 smaller 1"));
}

void TestAssinarPdf::onePdf() {
  const QString doc = pdf("doc.pdf");
  auto d = dialog();
  d->addFiles({doc});
  QString seen;
  WindowTest::onNextDialog("Posição da assinatura — doc.pdf", [&](QDialog* dlg) {
    // With a single PDF there is nothing to skip and no step to show. The dialog therefore lacks
    // both the skip button and the step label, which gives the two zeros.
    seen = dlg->findChild<QPushButton*>("primaryButton")->text() + "|" +
           dlg->findChild<QPushButton*>("assinaturaCancelar")->text() + "|" +
           QString::number(dlg->findChild<QPushButton*>("assinaturaPular") != nullptr) + "|" +
           QString::number(dlg->findChild<QLabel*>("assinaturaEtapa0") != nullptr);
    QTest::mouseClick(dlg->findChild<QPushButton*>("assinaturaCancelar"), Qt::LeftButton);
  });
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword());
  d->signAll();
  QCOMPARE(seen, QStringLiteral("Assinar|Não assinar|0|0"));
  QCOMPARE(r.calls().size(), 1);  // the password prompt; no message
  QVERIFY(!QFile::exists(work_ + "/doc_assinado.pdf"));
  QCOMPARE(d->findChild<QTreeWidget*>("assinarLista")->topLevelItem(0)->text(4),
           QStringLiteral("pronto"));
}

void TestAssinarPdf::invisible() {
  const QStringList in{pdf("a.pdf"), pdf("b.pdf")};
  auto d = dialog();
  d->addFiles(in);
  // Counts calls of the placement hook in both windows of this test. It has to stay at zero, since
  // an invisible signature has no position to ask for.
  int hooked = 0;
  d->setPlacementForTesting([&](int, PdfSign::StampInfo*) {
    ++hooked;
    return SignaturePlacement::Accepted;
  });
  d->setStampModeForTesting(2);
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  d->signAll();
  QCOMPARE(hooked, 0);
  QCOMPARE(r.calls().last().text, QStringLiteral("<b>2 PDFs assinados</b>"));
  for (const QString& f : {work_ + "/a_assinado.pdf", work_ + "/b_assinado.pdf"}) {
    PdfSign::DocumentInfo info;
    QVERIFY(PdfSign::inspect(SigningFixtures::readFile(f), &info));
    QCOMPARE(info.signatures.size(), 1);
    // The signature itself is present and valid, but has no widget with a place on a sheet.
    QVERIFY(info.signatures[0].widgets.isEmpty());
    QCOMPARE(oracle(f).valid, 1);
  }
  QCOMPARE(ini().value("AssinarPdf/selo").toInt(), 2);
  // The next window opens on the seal chosen, and signs without one again.
  d.reset();
  auto again = dialog();
  QVERIFY(again->findChild<QPushButton*>("assinarSelo1")->isChecked());
  QVERIFY(!again->findChild<QPushButton*>("assinarSelo0")->isChecked());
  again->addFiles({pdf("c.pdf")});
  again->setPlacementForTesting([&](int, PdfSign::StampInfo*) {
    ++hooked;
    return SignaturePlacement::Accepted;
  });
  MrvdTestResponder r2;
  r2.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  again->signAll();
  QCOMPARE(hooked, 0);
  QCOMPARE(r2.calls().last().text, QStringLiteral("<b>1 PDF assinado</b>"));
  PdfSign::DocumentInfo info;
  QVERIFY(PdfSign::inspect(SigningFixtures::readFile(work_ + "/c_assinado.pdf"), &info));
  QCOMPARE(info.signatures.size(), 1);
  QVERIFY(info.signatures[0].widgets.isEmpty());
}

// A home with earlier settings: the seal button stored by an earlier run is the one checked; a
// value no run writes opens on the visible seal and stays in the file as it was.
void TestAssinarPdf::sealReadBack_data() {
  // The stored numbers are the stamp modes 0, 1 and 2, while the button names follow another
  // order: 2 belongs to assinarSelo1. The picture row has to be visible from the start when mode 1
  // is read back.
  QTest::addColumn<QString>("stored");  // "-": no line
  QTest::addColumn<QString>("checked");
  QTest::addColumn<bool>("imageRow");
  QTest::newRow("none") << "-"
                        << "assinarSelo0" << false;
  QTest::newRow("visible") << "0"
                           << "assinarSelo0" << false;
  QTest::newRow("picture") << "1"
                           << "assinarSeloImagem" << true;
  QTest::newRow("invisible") << "2"
                             << "assinarSelo1" << false;
  QTest::newRow("unknown number") << "7"
                                  << "assinarSelo0" << false;
  QTest::newRow("not a number") << "invisivel"
                                << "assinarSelo0" << false;
}

void TestAssinarPdf::sealReadBack() {
  QFETCH(QString, stored);
  QFETCH(QString, checked);
  QFETCH(bool, imageRow);
  if (stored != "-") {
    QSettings s = ini();
    s.setValue("AssinarPdf/selo", stored);
    s.sync();
  }
  auto d = dialog();
  // Compares the three buttons one by one, which also proves that exactly one of them is checked.
  for (const char* name : {"assinarSelo0", "assinarSeloImagem", "assinarSelo1"})
    QCOMPARE(d->findChild<QPushButton*>(name)->isChecked(), checked == QLatin1String(name));
  QCOMPARE(d->findChild<QWidget*>("assinarImagemLinha")->isVisible(), imageRow);
  d.reset();
  // Opening and closing the window without signing must not write the setting back. An unknown
  // value such as 7 is still there afterwards, although the window showed the visible seal.
  if (stored != "-") QCOMPARE(ini().value("AssinarPdf/selo").toString(), stored);
}

void TestAssinarPdf::names_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("output");
  // The suffix goes before the last extension, so "a.b.pdf" gives "a.b_assinado.pdf". A name that
  // already ends in the suffix, in either case, is kept and not given a second one.
  QTest::newRow("plain") << "laudo.pdf"
                         << "laudo_assinado.pdf";
  QTest::newRow("already signed name") << "laudo_assinado.pdf"
                                       << "laudo_assinado.pdf";
  QTest::newRow("upper case") << "LAUDO_ASSINADO.pdf"
                              << "LAUDO_ASSINADO.pdf";
  QTest::newRow("two dots") << "a.b.pdf"
                            << "a.b_assinado.pdf";
}

void TestAssinarPdf::names() {
  QFETCH(QString, input);
  QFETCH(QString, output);
  const QString in = pdf(input);
  auto d = dialog();
  d->addFiles({in});
  d->setStampModeForTesting(2);
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  d->signAll();
  QCOMPARE(r.calls().last().informativeText.section('\n', 0, 0), "• " + output);
  QCOMPARE(d->signedPathsForTesting(), QList<QString>{work_ + "/" + output});
  // When input and output share a name the signed file takes the place of its source and one file
  // remains. Only an OK is queued, so this case must not raise the question about an existing
  // output.
  QCOMPARE(QDir(work_).entryList(QDir::Files).size(), input == output ? 1 : 2);
  QCOMPARE(oracle(work_ + "/" + output).valid, 1);
}

void TestAssinarPdf::cosigned() {
  PdfSign::StampInfo old;
  old.name = "EMPRESA TESTE LTDA";
  QVERIFY(SigningFixtures::writeFile(
      work_ + "/x.pdf", PdfSignTestUtil::signedBy(
                            certs_.empresaPfx, SigningFixtures::readFile(pdf("base.pdf")), old)));
  auto d = dialog();
  d->addFiles({work_ + "/x.pdf"});
  QCOMPARE(rows(d->findChild<QTreeWidget*>("assinarLista"), false),
           QStringList{"1|x.pdf|1|EMPRESA TESTE LTDA|coassinar"});
  // Accepts the proposed position unchanged. The comparison of the two rectangles below therefore
  // tests how the window itself finds a free spot beside the existing stamp.
  d->setPlacementForTesting([](int, PdfSign::StampInfo*) { return SignaturePlacement::Accepted; });
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  d->signAll();
  QVERIFY(r.calls().last().informativeText.startsWith("• x_assinado.pdf (coassinado)\n\n"));
  PdfSign::DocumentInfo info;
  QVERIFY(PdfSign::inspect(SigningFixtures::readFile(work_ + "/x_assinado.pdf"), &info));
  QCOMPARE(info.signatures.size(), 2);
  const QRectF a = info.signatures[0].widgets.value(0).rect,
               b = info.signatures[1].widgets.value(0).rect;
  QVERIFY(!a.isEmpty() && !b.isEmpty());
  QVERIFY2(!a.intersects(b), "the new stamp covers the old one");
  QVERIFY(b.right() < a.left());  // beside it, to its left
  const Signed s = oracle(work_ + "/x_assinado.pdf");
  // Both signatures must verify: the new one is added as an update behind the old bytes, and the
  // first would fail if any of those had changed.
  QCOMPARE(s.valid, 2);
  QVERIFY(s.qpdfClean);
  QCOMPARE(s.cms, QStringLiteral("VERIFY_OK"));
  QCOMPARE(rows(d->findChild<QTreeWidget*>("assinarLista"), false),
           QStringList{"1|x.pdf|1|EMPRESA TESTE LTDA, FULANO DE TAL|assinado ✓"});
}

void TestAssinarPdf::unwritable() {
  const QString in = pdf("a.pdf");
  // Root writes into any folder: a folder of the output's name stops it then.
  const bool root = geteuid() == 0;
  if (root)
    QVERIFY(QDir().mkpath(work_ + "/a_assinado.pdf"));
  else
    QVERIFY(QFile::setPermissions(work_, QFile::ReadOwner | QFile::ExeOwner));
  auto d = dialog();
  d->addFiles({in});
  d->setStampModeForTesting(2);
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword());
  // The folder counts as an existing output, so the window first asks whether to replace it.
  // Without root there is no such question, and a queued answer would be left over.
  if (root) r.button(QMessageBox::Yes);
  r.button(QMessageBox::Ok);
  QSignalSpy log(d.get(), &AssinarPdfDialog::logMessage);
  d->signAll();
  QCOMPARE(log.size(), 1);
  const QString line = log.first().first().toString();
  QVERIFY2(line.startsWith("Assinar PDF — a.pdf não assinado: não foi possível gravar o PDF "
                           "assinado: "),
           qPrintable(line));
  const MrvdTestResponder::Call& box = r.calls().last();
  QCOMPARE(box.icon, QMessageBox::Warning);
  QCOMPARE(box.text, QStringLiteral("<b>Nenhum PDF foi assinado.</b>"));
  QVERIFY2(box.informativeText.startsWith(
               "Não assinados:\n• a.pdf: não foi possível gravar o PDF assinado: "),
           qPrintable(box.informativeText));
  QStringList buttons = box.buttons;
  buttons.sort();
  // The button for checking signatures is missing, as nothing was signed that could be checked.
  QCOMPARE(buttons, (QStringList{"Abrir pasta", "OK"}));
  // A failed write leaves the row ready, so the user can put the folder right and sign again from
  // the same list.
  QCOMPARE(d->findChild<QTreeWidget*>("assinarLista")->topLevelItem(0)->text(4),
           QStringLiteral("pronto"));
  QCOMPARE(QDir(work_).entryList(QDir::Files), QStringList{"a.pdf"});  // no stray file
}

// Nine PDFs added at once, six of which cannot be signed (two encrypted by qpdf, garbage, an
// empty file, two with their cross-reference table cut): each of the six is named with its
// reason in the history and in the end box beside the three signed.
void TestAssinarPdf::leftOutNamed() {
  const QString a = pdf("a.pdf", 2), b = pdf("b.pdf"), c = pdf("c.pdf", 3);
  QVERIFY(SigningFixtures::qpdf({"--encrypt", "usuario", "dono", "256", "--"}, a,
                                work_ + "/cifrado1.pdf"));
  // An empty user password lets readers open the file without asking. It is still encrypted and
  // must be refused with the same reason as the first.
  QVERIFY(
      SigningFixtures::qpdf({"--encrypt", "", "dono", "256", "--"}, b, work_ + "/cifrado2.pdf"));
  QVERIFY(SigningFixtures::writeFile(work_ + "/lixo.pdf", QByteArray(4000, 'x')));
  QVERIFY(SigningFixtures::writeFile(work_ + "/vazio.pdf", QByteArray()));
  // Cut inside the cross-reference table: its end, the trailer and the end mark are gone.
  for (const QString& name : {QStringLiteral("xref1.pdf"), QStringLiteral("xref2.pdf")}) {
    const QByteArray whole = SigningFixtures::readFile(name == "xref1.pdf" ? a : c);
    // The line break in the search text matters: it keeps the word startxref near the end of the
    // file from being found instead of the table. Thirty bytes further on, the cut falls inside
    // the table.
    const qsizetype at = whole.lastIndexOf("\nxref");
    QVERIFY(at > 0);
    QVERIFY(SigningFixtures::writeFile(work_ + "/" + name, whole.left(at + 30)));
  }
  // Good and bad files are mixed on purpose of the check: the history is expected to give the
  // refused ones first, in list order, and then the signed ones.
  const QStringList order{"cifrado1.pdf", "a.pdf",     "lixo.pdf", "cifrado2.pdf", "b.pdf",
                          "vazio.pdf",    "xref1.pdf", "c.pdf",    "xref2.pdf"};
  QStringList in;
  for (const QString& n : order) in << work_ + "/" + n;
  auto d = dialog();
  d->addFiles(in);
  d->setStampModeForTesting(2);
  QSignalSpy log(d.get(), &AssinarPdfDialog::logMessage);
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword()).button(QMessageBox::Ok);
  d->signAll();
  const QString encrypted =
      "o PDF está protegido (criptografado); remova a proteção antes de assinar";
  const QString xref = "não foi possível ler a estrutura do PDF (referências cruzadas)";
  const QStringList reasons{"cifrado1.pdf: " + encrypted, "lixo.pdf: o arquivo não é um PDF",
                            "cifrado2.pdf: " + encrypted, "vazio.pdf: o arquivo não é um PDF",
                            "xref1.pdf: " + xref,         "xref2.pdf: " + xref};
  QStringList lines;
  for (const QList<QVariant>& l : log) lines << l.at(0).toString();
  QStringList expected;
  // Splits at the first ": " into file name and reason. The same strings serve the end message
  // unsplit, so both places are held to the same wording.
  for (const QString& why : reasons)
    expected << "Assinar PDF — " + why.section(": ", 0, 0) +
                    " não assinado: " + why.section(": ", 1);
  for (const QString& n : QStringList{"a", "b", "c"})
    expected << "Assinar PDF — " + QString(n) + "_assinado.pdf assinado por FULANO DE TAL";
  QCOMPARE(lines, expected);
  QCOMPARE(r.calls().last().text, QStringLiteral("<b>3 PDFs assinados</b>"));
  // Three files were signed, but the icon is a warning because others were left out.
  QCOMPARE(r.calls().last().icon, QMessageBox::Warning);
  QCOMPARE(r.calls().last().informativeText,
           "• a_assinado.pdf\n• b_assinado.pdf\n• c_assinado.pdf\n\nConfira em "
           "https://validar.iti.gov.br/.\n\nNão assinados:\n• " +
               reasons.join("\n• "));
  for (const QString& n : QStringList{"a", "b", "c"})
    QCOMPARE(oracle(work_ + "/" + n + "_assinado.pdf").valid, 1);
}

// A PDF whose signature no longer verifies (a byte of its signed range changed: pdfsig
// "Digest Mismatch") is listed apart, in red, and co-signed only when the user says so.
void TestAssinarPdf::brokenSignature_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("valid");  // pdfsig's "Signature is Valid." in x_assinado.pdf
  // A value of -1 stands for no output file at all. Otherwise the number is the count of valid
  // signatures, which stays at 1 because the damaged one is not repaired by co-signing.
  QTest::newRow("Não leaves it unsigned") << int(QMessageBox::No) << -1;
  QTest::newRow("Sim co-signs it") << int(QMessageBox::Yes) << 1;
}

void TestAssinarPdf::brokenSignature() {
  QFETCH(int, answer);
  QFETCH(int, valid);
  PdfSign::StampInfo old;
  old.name = "EMPRESA TESTE LTDA";
  QByteArray signedPdf =
      PdfSignTestUtil::signedBy(certs_.empresaPfx, SigningFixtures::readFile(pdf("base.pdf")), old);
  QVERIFY(!signedPdf.isEmpty());
  // The second line of the file begins right after the first line break with a percent sign, so
  // two bytes on is the first byte of the comment's content. Changing it alters the digest but no
  // object and no offset, and the file still reads normally.
  const qint64 at = signedPdf.indexOf('\n') + 2;  // the header's binary comment
  signedPdf[at] = char(signedPdf[at] ^ 0x01);
  QVERIFY(SigningFixtures::writeFile(work_ + "/x.pdf", signedPdf));
  QVERIFY(RunTool::run("pdfsig", {work_ + "/x.pdf"}).out.contains("Digest Mismatch."));
  auto d = dialog();
  d->addFiles({work_ + "/x.pdf"});
  QCOMPARE(rows(d->findChild<QTreeWidget*>("assinarLista")),
           QStringList{"1|x.pdf|1|EMPRESA TESTE LTDA|assinatura existente inválida|#b01e1e bold"});
  d->setPlacementForTesting([](int, PdfSign::StampInfo*) { return SignaturePlacement::Accepted; });
  QSignalSpy log(d.get(), &AssinarPdfDialog::logMessage);
  MrvdTestResponder r;
  // The question about the damaged signature comes before the password. Answering No leaves no
  // file to sign, so the password must not be asked; with Yes it comes next.
  r.button(QMessageBox::StandardButton(answer));
  if (answer == QMessageBox::Yes) r.text(SigningFixtures::pfxPassword());
  r.button(QMessageBox::Ok);
  d->signAll();
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().first().text,
           QStringLiteral("A assinatura que já está nestes PDFs não confere com o conteúdo (o "
                          "arquivo foi alterado depois de assinado):\n• x.pdf\n\nCoassinar mesmo "
                          "assim? A sua assinatura não conserta a anterior, que continua "
                          "inválida."));
  QStringList lines;
  for (const QList<QVariant>& l : log) lines << l.at(0).toString();
  if (valid < 0) {
    QCOMPARE(lines, QStringList{"Assinar PDF — x.pdf não assinado: a assinatura que já está no "
                                "PDF não confere"});
    QCOMPARE(r.calls().last().text, QStringLiteral("<b>Nenhum PDF foi assinado.</b>"));
    QVERIFY(!QFile::exists(work_ + "/x_assinado.pdf"));
    return;
  }
  QCOMPARE(lines, QStringList{"Assinar PDF — x_assinado.pdf assinado por FULANO DE TAL"});
  QCOMPARE(r.calls().last().text, QStringLiteral("<b>1 PDF assinado</b>"));
  QVERIFY(r.calls().last().informativeText.startsWith("• x_assinado.pdf (coassinado)\n\n"));
  // The success line stands for the new signature, which pdfsig finds valid; the old one
  // stays as broken as it was.
  const RunTool::Result sig = RunTool::run("pdfsig", {work_ + "/x_assinado.pdf"});
  QCOMPARE(int(sig.out.count("Signature is Valid.")), valid);
  QCOMPARE(int(sig.out.count("Digest Mismatch.")), 1);
}

// The .pfx chosen read as the openssl tool reads it: a file without a MAC signs; an
// intermediate that expired and a key that fits no certificate of the file stop the run with
// the reason, in the box and in the history, the password asked once.
void TestAssinarPdf::pfxAsOpensslReads_data() {
  // The kind selects the variant that makeOddPfx() builds. The boxes are the message texts in the
  // order shown, password prompts not included.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");  // empty: signs
  QTest::addColumn<QStringList>("boxes");
  QTest::addColumn<QString>("signer");
  QTest::newRow("no MAC") << "semmac"
                          << "" << QStringList{"<b>2 PDFs assinados</b>"} << "FULANO DE TAL";
  // Every signature of an RSA-PSS key pdfsig gives as "Signature is Invalid." (openssl's own
  // `cms -sign -keyopt rsa_padding_mode:pss` with it too): refused before any file.
  const QString pss = QStringLiteral(
      "certificado de chave RSA-PSS, que os validadores de PDF não aceitam (a assinatura sairia "
      "inválida); use um certificado de chave RSA comum ou de curva elíptica");
  QTest::newRow("RSA-PSS key") << "rsapss" << pss
                               << QStringList{"Não dá para assinar: " + pss + "."} << "";
  const QString incomplete = QStringLiteral(
      "a cadeia do certificado está incompleta: falta o certificado da autoridade \"AC "
      "Intermediaria Teste\", que emitiu \"FULANO DE TAL:12345678901\" (os validadores "
      "respondem \"emissor desconhecido\")");
  QTest::newRow("root without the intermediate")
      << "semintermediaria" << incomplete << QStringList{"Não dá para assinar: " + incomplete + "."}
      << "";
  const QString selfSigned = QStringLiteral(
      "certificado autoassinado (\"PROPRIO:12345678901\" não foi emitido por uma autoridade "
      "certificadora: os validadores não reconhecem quem assina)");
  QTest::newRow("self-signed leaf")
      << "autoassinado" << selfSigned << QStringList{"Não dá para assinar: " + selfSigned + "."}
      << "";
  const QString chain = QStringLiteral(
      "o certificado da cadeia \"AC Intermediaria Vencida\" está vencido (válido até 01/01/2021)");
  QTest::newRow("expired intermediate")
      << "intervencida" << chain << QStringList{"Não dá para assinar: " + chain + "."} << "";
  const QString mismatch =
      QStringLiteral("a chave privada do arquivo .pfx não corresponde ao certificado dele");
  // This fault is noticed while the file is being opened, which shows a box of its own before the
  // refusal that ends the run. The other refused kinds show just the final one.
  QTest::newRow("key of another certificate")
      << "chavetrocada" << mismatch
      << QStringList{mismatch, "Não dá para assinar: " + mismatch + "."} << "";
}

void TestAssinarPdf::pfxAsOpensslReads() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  QFETCH(QStringList, boxes);
  QFETCH(QString, signer);
  QString error;
  const QString pfx = SigningFixtures::makeOddPfx(certs_, kind, &error);
  QVERIFY2(!pfx.isEmpty(), qPrintable(error));
  ini().setValue("Assinatura/pfx", pfx);
  auto d = dialog();
  d->addFiles({pdf("a.pdf"), pdf("b.pdf")});
  d->setStampModeForTesting(2);
  QSignalSpy log(d.get(), &AssinarPdfDialog::logMessage);
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword());
  // One OK for each expected box. Together with the check that no answer is pending, this catches
  // a missing box as well.
  for (int i = 0; i < boxes.size(); ++i) r.button(QMessageBox::Ok);
  d->signAll();
  QCOMPARE(r.pending(), 0);
  QStringList shown;
  // Prompts are counted apart from messages. One prompt shows that a faulty certificate file is
  // not mistaken for a wrong password, which would be asked again.
  int prompts = 0;
  for (const MrvdTestResponder::Call& c : r.calls()) {
    if (c.kind == MrvdTestResponder::Kind::Input)
      ++prompts;
    else
      shown << c.text;
  }
  QCOMPARE(prompts, 1);
  QCOMPARE(shown, boxes);
  QStringList lines;
  for (const QList<QVariant>& l : log) lines << l.at(0).toString();
  if (reason.isEmpty()) {
    QCOMPARE(lines, (QStringList{"Assinar PDF — a_assinado.pdf assinado por " + signer,
                                 "Assinar PDF — b_assinado.pdf assinado por " + signer}));
    // Every success line seen stands for a signature pdfsig and openssl verify.
    QCOMPARE(d->signedPathsForTesting().size(), 2);
    for (const QString& f : d->signedPathsForTesting()) {
      const Signed s = oracle(f);
      QCOMPARE(s.valid, 1);
      QCOMPARE(s.invalid, 0);
      QCOMPARE(s.cms, QStringLiteral("VERIFY_OK"));
    }
    return;
  }
  QCOMPARE(lines, (QStringList{"Assinar PDF — a.pdf não assinado: " + reason,
                               "Assinar PDF — b.pdf não assinado: " + reason}));
  QCOMPARE(QDir(work_).entryList(QDir::Files), (QStringList{"a.pdf", "b.pdf"}));
}

void TestAssinarPdf::existingOutput_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("written");  // empty: nothing
  QTest::newRow("Sim replaces") << int(QMessageBox::Yes) << "x_assinado.pdf";
  // The number goes before the suffix, so the new file still ends in "_assinado.pdf" and is
  // recognised as a signed one.
  QTest::newRow("Não writes another name") << int(QMessageBox::No) << "x (2)_assinado.pdf";
  QTest::newRow("Cancelar skips") << int(QMessageBox::Cancel) << "";
}

void TestAssinarPdf::existingOutput() {
  QFETCH(int, answer);
  QFETCH(QString, written);
  const QString in = pdf("x.pdf");
  PdfSign::StampInfo old;
  // The existing output is signed with the other test certificate. The signer's name then shows
  // whether the file found afterwards is the old or the new one.
  old.visible = false;
  const QByteArray before =
      PdfSignTestUtil::signedBy(certs_.empresaPfx, SigningFixtures::readFile(in), old);
  QVERIFY(SigningFixtures::writeFile(work_ + "/x_assinado.pdf", before));
  auto d = dialog();
  d->addFiles({in});
  d->setStampModeForTesting(2);
  MrvdTestResponder r;
  r.text(SigningFixtures::pfxPassword()).button(QMessageBox::StandardButton(answer));
  // After Cancelar nothing was signed and nothing failed, so no end message appears and no OK may
  // be queued.
  if (!written.isEmpty()) r.button(QMessageBox::Ok);
  QSignalSpy log(d.get(), &AssinarPdfDialog::logMessage);
  d->signAll();
  QCOMPARE(r.pending(), 0);
  QCOMPARE(log.size(), 1);
  QCOMPARE(log.first().first().toString(),
           written.isEmpty()
               ? QStringLiteral("Assinar PDF — x.pdf não assinado: pulado (o assinado que já "
                                "existe ficou como estava)")
               : "Assinar PDF — " + written + " assinado por FULANO DE TAL");
  const MrvdTestResponder::Call& q = r.calls().at(1);
  QCOMPARE(q.text,
           QStringLiteral("Já existe «x_assinado.pdf» (com 1 assinatura(s)). Sim substitui; Não "
                          "grava como «x (2)_assinado.pdf»; Cancelar deixa o PDF sem assinatura."));
  QStringList buttons = q.buttons;
  buttons.sort();
  QCOMPARE(buttons, (QStringList{"Cancelar", "Não", "Sim"}));
  // The default button is the answer that neither overwrites the existing file nor leaves the PDF
  // unsigned.
  QCOMPARE(q.defaultButton, QStringLiteral("Não"));
  if (written != "x_assinado.pdf")
    QCOMPARE(SigningFixtures::readFile(work_ + "/x_assinado.pdf"), before);
  if (written.isEmpty()) {
    QCOMPARE(r.calls().size(), 2);  // everything skipped: no message
    QCOMPARE(d->findChild<QTreeWidget*>("assinarLista")->topLevelItem(0)->text(4),
             QStringLiteral("pulado"));
    QCOMPARE(QDir(work_).entryList(QDir::Files).size(), 2);
    return;
  }
  PdfSign::DocumentInfo info;
  QVERIFY(PdfSign::inspect(SigningFixtures::readFile(work_ + "/" + written), &info));
  // One signature, made by the test signer, means that the output was built from the unsigned
  // source. Had the existing signed file been used as the base, there would be two.
  QCOMPARE(info.signatures.size(), 1);
  QCOMPARE(info.signatures[0].signerName, QStringLiteral("FULANO DE TAL:12345678901"));
  QCOMPARE(r.calls().last().informativeText.section('\n', 0, 0), "• " + written);
  QCOMPARE(oracle(work_ + "/" + written).valid, 1);
}

void TestAssinarPdf::token() {
  QString error;
  QVERIFY2(SigningFixtures::makeToken(dir_.filePath("hsm"), certs_, "Token Teste", kPin, &error),
           qPrintable(error));
  QString id;
  // Looks up the identifier of the token's certificate by its common name and stores it as the
  // chosen one, which takes the place of the .pfx set by init().
  for (const PdfSignCrypto::Certificate& c : CertificateChoice::usableCertificates(nullptr))
    if (c.commonName == "FULANO DE TAL:12345678901") id = c.id;
  QVERIFY(!id.isEmpty());
  ini().setValue("Assinatura/certificado", id);
  // A wrong PIN: one login, refused; nothing is signed.
  {
    const QStringList in{pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf")};
    auto d = dialog();
    d->addFiles(in);
    d->setStampModeForTesting(2);
    MrvdTestResponder r;
    // A single wrong answer ends the run, unlike the three tries given to a .pfx password: tokens
    // commonly lock themselves after a few wrong PINs.
    r.text("0000").button(QMessageBox::Ok);
    d->signAll();
    QCOMPARE(r.calls().last().text, QStringLiteral("Não dá para assinar: PIN do token incorreto."));
    QCOMPARE(QDir(work_).entryList(QDir::Files).size(), 3);
  }
  // The right PIN: asked once for the three.
  auto d = dialog();
  d->addFiles({work_ + "/a.pdf", work_ + "/b.pdf", work_ + "/c.pdf"});
  d->setPlacementForTesting([](int, PdfSign::StampInfo*) { return SignaturePlacement::Accepted; });
  MrvdTestResponder r;
  r.text(kPin).button(QMessageBox::Ok);
  d->signAll();
  int prompts = 0;
  // Each comparison adds 0 or 1, so this counts the input prompts. A signature by the token is
  // needed for three files, yet the PIN is asked once for the run.
  for (const MrvdTestResponder::Call& c : r.calls())
    prompts += c.kind == MrvdTestResponder::Kind::Input;
  QCOMPARE(prompts, 1);
  QCOMPARE(r.calls().last().text, QStringLiteral("<b>3 PDFs assinados</b>"));
  for (const QString& f : d->signedPathsForTesting()) {
    const Signed s = oracle(f);
    QCOMPARE(s.valid, 1);
    QCOMPARE(s.cms, QStringLiteral("VERIFY_OK"));
  }
  QCOMPARE(d->lastSecretForTesting().bytes(), QByteArray(kPin.size(), '\0'));
  ini().setValue("Assinatura/certificado", "pfx");
}

void TestAssinarPdf::stopMidRun_data() {
  QTest::addColumn<bool>("closeWindow");
  QTest::newRow("Cancelar in the progress dialog") << false;
  QTest::newRow("closing the window") << true;
}

void TestAssinarPdf::stopMidRun() {
  QFETCH(bool, closeWindow);
  const QStringList in{pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf")};
  auto d = dialog();
  d->addFiles(in);
  d->setStampModeForTesting(2);
  // Gives pointers to the signer and the signer's name held by the window. Replacing the signer
  // takes certificate, password and end message out of the run, so no answers are needed for them.
  const auto access = d->testAccessForTesting();
  // A slow signer: the progress dialog comes up while the first file is signed.
  const PdfSign::Signer sign = PdfSignTestUtil::pfxSigner(certs_.fulanoPfx);
  *access.signer = [sign](const QByteArray& data, QString* e) {
    // Long enough for the progress dialog to appear and for the timer, which looks every 20 ms, to
    // act while the first file is still being signed.
    QThread::msleep(1500);
    return sign(data, e);
  };
  bool stopped = false;
  auto* timer = new QTimer(d.get());
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, d.get(), [&] {
    auto* progress = d->findChild<QProgressDialog*>();
    // The timer goes on firing after it has acted, so the flag limits it to one click or one
    // close. Ticks before the dialog is visible do nothing.
    if (stopped || !progress || !progress->isVisible()) return;
    stopped = true;
    QCOMPARE(progress->labelText(), QStringLiteral("Assinando 1 de 3: a.pdf"));
    if (closeWindow)
      d->close();
    else
      QTest::mouseClick(buttonWithText(progress, "Cancelar"), Qt::LeftButton);
  });
  timer->start();
  MrvdTestResponder r;
  // Closing during a run asks for confirmation first, while the button of the progress dialog
  // stops without a question.
  if (closeWindow) r.button(QMessageBox::Yes);
  QSignalSpy log(d.get(), &AssinarPdfDialog::logMessage);
  d->signAll();
  QVERIFY(stopped);
  QStringList lines;
  for (const QList<QVariant>& l : log) lines << l.first().toString();
  // The stop takes effect between files: the one being signed is completed, the two after it are
  // reported as cancelled. The success line has no signer's name because the test replaced only
  // the signer and not the name.
  QCOMPARE(lines, (QStringList{"Assinar PDF — a_assinado.pdf assinado",
                               "Assinar PDF — b.pdf não assinado: cancelado (Cancelar o resto)",
                               "Assinar PDF — c.pdf não assinado: cancelado (Cancelar o resto)"}));
  QCOMPARE(r.pending(), 0);
  if (closeWindow) QCOMPARE(r.calls().first().icon, QMessageBox::Question);
  QCOMPARE(d->isVisible(), !closeWindow);
  // The file in flight is whole; the others are untouched; nothing half-written stays.
  QCOMPARE(QDir(work_).entryList(QDir::Files | QDir::Hidden),
           (QStringList{"a.pdf", "a_assinado.pdf", "b.pdf", "c.pdf"}));
  QCOMPARE(oracle(work_ + "/a_assinado.pdf").valid, 1);
  QCOMPARE(d->signedPathsForTesting().size(), 1);
}

void TestAssinarPdf::check_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<QString>("pdfsig");  // the last line pdfsig gives about validity, "" for none
  // The rows carry full paths, because init() moves work_ on to a new folder before the body of
  // check() runs.
  const QByteArray plain = SigningFixtures::readFile(pdf("plain.pdf", 2));
  PdfSign::StampInfo f;
  f.name = "FULANO DE TAL";
  f.reason = "Responsável técnico";
  // Fixed times make the date column predictable. The seconds are given but not shown: 10:20:30
  // appears as 10:20.
  f.signingTime = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
  PdfSign::StampInfo e = f;
  e.name = "EMPRESA";
  e.reason = QString();
  e.signingTime = QDateTime(QDate(2026, 3, 5), QTime(8, 0));
  const QString green = "#1f7a32 bold", red = "#c62828 bold", amber = "#9a5b00 bold";
  const QString fulano =
      "1|FULANO DE TAL · CPF 12345678901 — Responsável técnico|04/03/2026 10:20|";
  const QString empresa = "2|EMPRESA TESTE LTDA · CNPJ 12345678000195|05/03/2026 08:00|";
  const QString ok = "✓ íntegra · documento sem alteração|" + green;
  // The three kinds of change after a signature are kept apart: a further signature is harmless
  // and green, another kind of update is amber, and a digest or signature value that does not
  // match is red.
  const QString later = "✓ íntegra · depois recebeu outra assinatura|" + green;
  const QString changed = "⚠ íntegra, mas o arquivo foi alterado depois da assinatura|" + amber;
  const QString bad = "✗ conteúdo alterado — a assinatura não confere|" + red;
  const auto save = [&](const QString& name, const QByteArray& bytes) {
    const QString p = work_ + "/" + name;
    SigningFixtures::writeFile(p, bytes);
    return p;
  };
  const QByteArray once = PdfSignTestUtil::signedBy(certs_.fulanoPfx, plain, f);
  const QByteArray twice = PdfSignTestUtil::signedBy(certs_.empresaPfx, once, e);
  QTest::newRow("signed once") << save("once.pdf", once) << QStringList{fulano + ok} << "Valid";
  QTest::newRow("signed twice") << save("twice.pdf", twice)
                                << QStringList{fulano + later, empresa + ok} << "Valid";
  QTest::newRow("note after the last")
      << save("note.pdf", withNote(once)) << QStringList{fulano + changed} << "Valid";
  // The note was added before the second signature. That signature covers it and is whole, but the
  // first one must still be reported as changed afterwards, although a signature is the last
  // update of the file.
  QTest::newRow("note between two")
      << save("between.pdf", PdfSignTestUtil::signedBy(certs_.empresaPfx, withNote(once), e))
      << QStringList{fulano + changed, empresa + ok} << "Valid";
  QByteArray flipped = once;
  const qint64 at = flipped.indexOf('\n') + 2;
  flipped[at] = char(flipped[at] ^ 0x01);
  QTest::newRow("byte flipped in a range")
      << save("flipped.pdf", flipped) << QStringList{fulano + bad} << "";
  // The last bytes of the DER are the signature value: its digest attribute still matches.
  qint64 br[4];
  QVERIFY(byteRange(once, br));
  // The signed ranges leave out the gap with its angle brackets. Starting one byte in and taking
  // two bytes less than the gap yields just the hexadecimal digits.
  const QByteArray der = QByteArray::fromHex(once.mid(br[1] + 1, br[2] - br[1] - 2));
  // The space for the signature is padded, so the real length comes from the DER header. A second
  // byte of 0x82 means that the next two hold the length, high byte first: 07 D0 is 2000, which
  // with the 4 header bytes gives 2004. Other forms give 0 and fail the check below.
  const int derLen = (uchar(der[1]) == 0x82) ? 4 + ((uchar(der[2]) << 8) | uchar(der[3])) : 0;
  QVERIFY(derLen > 100);
  QByteArray forged = once;
  // Two digits make up a byte, so six digits before the end is the first digit of the third byte
  // from the end. This lies inside the signature value, behind the signed attributes.
  const qint64 hexAt = br[1] + 1 + 2 * derLen - 6;
  forged[hexAt] = forged[hexAt] == 'A' ? 'B' : 'A';
  QTest::newRow("forged CMS") << save("forged.pdf", forged) << QStringList{fulano + bad}
                              << "Invalid";
  // The same signed attributes with the signature value of another key (same length).
  {
    const QByteArray other = PdfSignTestUtil::signedBy(certs_.empresaPfx, plain, f);
    qint64 obr[4];
    QVERIFY(byteRange(other, obr));
    const QByteArray oder = QByteArray::fromHex(other.mid(obr[1] + 1, obr[2] - obr[1] - 2));
    const int oLen = (uchar(oder[1]) == 0x82) ? 4 + ((uchar(oder[2]) << 8) | uchar(oder[3])) : 0;
    QByteArray swapped = once;
    // The signature value is taken as the last 256 bytes of the container, which is 512 digits.
    // Each position is worked out from the length of its own container, as the certificates inside
    // may differ in size.
    const QByteArray value = other.mid(obr[1] + 1 + 2 * (oLen - 256), 512);
    swapped.replace(br[1] + 1 + 2 * (derLen - 256), 512, value);
    QVERIFY(swapped != once);
    QTest::newRow("another key's signature value")
        << save("swapped.pdf", swapped) << QStringList{fulano + bad} << "Invalid";
  }
  // No signing time and no name: /M blanked and the CMS made anew without certificates.
  {
    PdfSign::StampInfo nameless;
    nameless.reason = "motivo";
    QByteArray b = PdfSignTestUtil::signedBy(certs_.fulanoPfx, plain, nameless);
    qint64 r[4];
    QVERIFY(byteRange(b, r));
    const qint64 m = b.indexOf("/M(", r[2]);
    QVERIFY(m > 0);
    const qint64 end = b.indexOf(')', m);
    // Overwrites the time with the same number of blanks, so no offset moves. It has to happen
    // before the ranges are written out below, since the entry lies in the signed part and the new
    // signature must cover the blanked version.
    b.replace(m, end - m + 1, QByteArray(int(end - m + 1), ' '));
    // Joins the two signed ranges into the exact content that the signature covers: everything but
    // the gap.
    QVERIFY(SigningFixtures::writeFile(work_ + "/ranges.bin", b.left(r[1]) + b.mid(r[2])));
    QByteArray log;
    QVERIFY2(
        SigningFixtures::shell(QStringLiteral("openssl cms -sign -binary -md sha256 -outform DER "
                                              "-nosmimecap -nocerts -signer '%1' -inkey '%2' "
                                              "-in '%3' -out '%4'")
                                   .arg(certs_.fulanoPem, certs_.fulanoKey, work_ + "/ranges.bin",
                                        work_ + "/nocerts.der"),
                               &log) == 0,
        log.constData());
    const QByteArray hex = SigningFixtures::readFile(work_ + "/nocerts.der").toHex();
    // Puts the new container over the start of the old one. It must not be longer than the gap, or
    // it would overwrite signed bytes; what remains of the old digits behind it is ignored thanks
    // to the length in the DER header.
    b.replace(r[1] + 1, hex.size(), hex);
    QTest::newRow("no time, no name")
        << save("nameless.pdf", b)
        << QStringList{"1|(nome não informado) — motivo|—|? sem o certificado de quem assinou: a "
                       "assinatura não pode ser conferida|" +
                       amber}
        << "";
  }
  QTest::newRow("unsigned") << save("unsigned.pdf", plain)
                            << QStringList{"|Este PDF não tem assinatura digital.||"} << "";
  QTest::newRow("missing file")
      << work_ + "/sumiu.pdf" << QStringList{"|Não foi possível ler o PDF: o arquivo não existe||"}
      << "";
}

void TestAssinarPdf::check() {
  QFETCH(QString, file);
  QFETCH(QStringList, expected);
  QFETCH(QString, pdfsig);
  auto d = dialog();
  d->showVerify(file);
  QCOMPARE(d->findChild<QTabWidget*>()->currentIndex(), 1);
  auto* list = d->findChild<QTreeWidget*>("verificarLista");
  QCOMPARE(rows(list), expected);
  auto* edit = d->findChild<QLineEdit*>("verificarArquivo");
  QCOMPARE(edit->text(), QFileInfo(file).fileName());
  QCOMPARE(edit->toolTip(), "<qt>" + file.toHtmlEscaped() + "</qt>");
  const QTreeWidgetItem* first = list->topLevelItem(0);
  // Skips rows that hold just a message, recognised by the empty number, and signatures that could
  // not be checked. For the others the tooltip must name digest and format.
  if (!first->text(0).isEmpty() && !first->text(3).startsWith('?'))
    QCOMPARE(first->toolTip(3),
             QStringLiteral("<qt>Resumo SHA-256 · formato ETSI.CAdES.detached</qt>"));
  if (!pdfsig.isEmpty()) {
    const RunTool::Result r = RunTool::run("pdfsig", {file});
    QVERIFY2(r.out.contains(("Signature is " + pdfsig + ".").toUtf8()), r.out.constData());
  }
  // At the window's narrowest, every situation stays whole (the column scrolls, never cuts).
  d->resize(d->minimumSizeHint());
  QApplication::processEvents();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* it = list->topLevelItem(i);
    // Measured with the font of the item itself, since the situation is set in bold and needs more
    // room than the list's normal font would suggest.
    const int need = QFontMetrics(it->font(3)).horizontalAdvance(it->text(3));
    QVERIFY2(list->header()->sectionSize(3) >= need,
             qPrintable(QStringLiteral("%1: %2 < %3")
                            .arg(it->text(3))
                            .arg(list->header()->sectionSize(3))
                            .arg(need)));
  }
}

namespace {
// Receives addresses that would otherwise go to the desktop. QDesktopServices calls the slot by
// its name, so it has to remain a slot called open, and the class needs Q_OBJECT; that is also why
// the moc output is included at the end of the file.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& u) { urls << u; }
};
}  // namespace

void TestAssinarPdf::checkHandlers() {
  const QString a = pdf("a.pdf");
  auto d = dialog();
  d->addFiles({a});
  auto* list = d->findChild<QTreeWidget*>("assinarLista");
  // Before signing, a double click checks the file itself; after, its signed output.
  doubleClick(list, 0);
  QCOMPARE(d->findChild<QLineEdit*>("verificarArquivo")->text(), QStringLiteral("a.pdf"));
  d->findChild<QTabWidget*>()->setCurrentIndex(0);
  d->setStampModeForTesting(2);
  {
    MrvdTestResponder r;
    // Picks the button of the end message by its text. The window must then turn to the check tab
    // with the signed output already read.
    r.text(SigningFixtures::pfxPassword()).buttonText("Verificar assinaturas");
    d->signAll();
  }
  QCOMPARE(d->findChild<QTabWidget*>()->currentIndex(), 1);
  QCOMPARE(d->findChild<QLineEdit*>("verificarArquivo")->text(), QStringLiteral("a_assinado.pdf"));
  d->findChild<QTabWidget*>()->setCurrentIndex(0);
  // Loads the unsigned source into the check tab, so that the result after the double click cannot
  // be left over from the previous step.
  d->fillVerify(a);
  doubleClick(list, 0);
  QCOMPARE(d->findChild<QLineEdit*>("verificarArquivo")->text(), QStringLiteral("a_assinado.pdf"));
  QCOMPARE(d->findChild<QTabWidget*>()->currentIndex(), 1);
  QCOMPARE(rows(d->findChild<QTreeWidget*>("verificarLista")).size(), 1);
  // "Abrir..." checks the file chosen.
  {
    MrvdTestResponder r;
    r.path(a);
    QTest::mouseClick(buttonWithText(d.get(), "Abrir..."), Qt::LeftButton);
    QCOMPARE(r.calls().first().title, QStringLiteral("Verificar assinaturas"));
    QCOMPARE(r.calls().first().filter, QStringLiteral("PDF (*.pdf)"));
  }
  QCOMPARE(rows(d->findChild<QTreeWidget*>("verificarLista")),
           QStringList{"|Este PDF não tem assinatura digital.||"});
  // The validator opens at its root, over TLS; "Abrir pasta" opens the signed file's folder.
  UrlCatcher catcher;
  // All three schemes are caught, plain http included. An address opened without TLS would then
  // appear in the list and fail the comparison instead of reaching a browser.
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  QDesktopServices::setUrlHandler("http", &catcher, "open");
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  // The stored address has a plain scheme, a port, a path, a query and a fragment. Opening it must
  // keep host and port, switch to TLS and drop the rest, while the end message quotes the address
  // as stored.
  ini().setValue("Assinatura/validador", "http://validar.exemplo.br:8443/portal/x?y=1#z");
  QTest::mouseClick(buttonWithText(d.get(), "Abrir validador do ITI"), Qt::LeftButton);
  d->addFiles({pdf("b.pdf")});
  {
    MrvdTestResponder r;
    r.text(SigningFixtures::pfxPassword()).buttonText("Abrir pasta");
    d->signAll();
    QVERIFY(r.calls().last().informativeText.contains(
        "Confira em http://validar.exemplo.br:8443/portal/x?y=1#z."));
  }
  // The catcher is a local object, so the handlers have to be removed before it goes out of scope.
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("http");
  QDesktopServices::unsetUrlHandler("file");
  QCOMPARE(catcher.urls,
           (QList<QUrl>{QUrl("https://validar.exemplo.br:8443/"), QUrl::fromLocalFile(work_)}));
}

void TestAssinarPdf::menuOpensWindow() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The history may already hold lines from starting the main window. Remembering the count lets
  // newLines() return just those the signing adds.
  const int before = int(WindowTest::history(*w).size());
  QAction* action = nullptr;
  for (QAction* a : w->findChildren<QAction*>())
    if (a->text() == "Assinar PDF...") action = a;
  QVERIFY(action);
  action->trigger();
  AssinarPdfDialog* d = w->findChild<AssinarPdfDialog*>();
  QVERIFY(d);
  QVERIFY(d->isVisible());
  // The window does not block the main window and deletes itself when closed, so the main window
  // must not rely on its pointer afterwards.
  QVERIFY(!d->isModal());
  QVERIFY(d->testAttribute(Qt::WA_DeleteOnClose));
  d->addFiles({pdf("a.pdf")});
  const auto access = d->testAccessForTesting();
  *access.signer = PdfSignTestUtil::pfxSigner(certs_.fulanoPfx);
  *access.signerName = "FULANO DE TAL";
  // Signer and name are both replaced here, so the run needs no password, and the line that
  // reaches the main window's history carries the name.
  d->signAll();
  QCOMPARE(WindowTest::newLines(*w, before).filter("Assinar PDF").value(0),
           QStringLiteral("Assinar PDF — a_assinado.pdf assinado por FULANO DE TAL"));
  // After a run the check tab already names the signed file, without a double click or a button.
  QCOMPARE(d->findChild<QLineEdit*>("verificarArquivo")->text(), QStringLiteral("a_assinado.pdf"));
  // A guarded pointer becomes null when the object is destroyed. Deletion on close is deferred to
  // the event loop, hence the waiting check after close() instead of an immediate one.
  QPointer<AssinarPdfDialog> gone(d);
  d->close();
  QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), TimeScale::timeout(5000));
}

int main(int argc, char** argv) {
  // The tests and the child branch both create widgets, for which the application object must
  // exist first.
  QApplication app(argc, argv);
  const QString child = qEnvironmentVariable("ASSINARPDF_TEST_CHILD");
  // Handled before the test object is made: the child has to leave here, or it would run the whole
  // suite again and start further children.
  if (!child.isEmpty()) {
    // Without the renderer: the picture of the PDF's first sheet, and the reason.
    AssinarPdfDialog d;
    d.addFiles({child});
    // The picture goes beside the PDF under a fixed name, which is where the parent looks for it.
    // Sheet 0 is asked for with marks, so the old signature's box is drawn over the placeholder.
    d.pagePicture(0, 0, QSize(520, 736), true).save(QFileInfo(child).path() + "/laudo.png");
    QString why;
    PdfRender::available(&why);
    // The reason is the only thing the child prints, because the parent compares the whole
    // standard output with it.
    QTextStream(stdout) << why;
    return 0;
  }
  TestAssinarPdf t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_assinarpdf.moc"
