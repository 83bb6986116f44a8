// "Importar SIGEF" on the real window, with parcels made by the generator beside
// tests/data/sigef/csv: the parcel folder's names and what stays in Downloads, the sibling
// files, the import through its dialog (points against cs2cs in every zone, sizes, texts,
// report lines and the data window's cells against Python), stretches, the automatic
// entry, undo, reader failures, the memorial wait driven tick by tick, and the imported
// perimeter through GTS into the SIGEF spreadsheet read back by LibreOffice.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

#include "base/MrvdTestResponder.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/sigefimport/SigefImportDialog.h"
#include "mainwindow/sigefimport/SigefSiblingPaths.h"
#include "sigef/SigefBase.h"
#include "sigef/TempoSigef.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefIdentificationSample.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/sigefimport/SigefParcelFixture.h"

namespace {

using SigefParcelFixture::script;

// Asked again on each call, not kept, so that the path follows the home that initTestCase sets. A
// call made before privateHome would name another folder.
QString downloads() {
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// cmp exits with 0 only when it could read both files and every byte agrees. A missing file gives
// another code, so it counts as different and the caller's check fails.
bool sameBytes(const QString& a, const QString& b) {
  return RunTool::run(QStringLiteral("cmp"), {a, b}).exitCode == 0;
}

// An existing file is emptied first, since WriteOnly alone truncates. The parent folder must
// already exist, otherwise the open fails and the result is false. A short write is false too.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(bytes) == bytes.size();
}

// All the fields of a point but its position in one line, so that a single QCOMPARE checks them
// and a failure prints both sides. The position is left out because import() compares it with a
// tolerance.
QString pointText(const CadCanvas::SurveyPoint& p) {
  // The first arg call fills %1 to %9 together; each later call fills the lowest marker still
  // open, so the order of the chained calls is the order of %10 to %15.
  return QStringLiteral("%1 z=%2 m=%3 t=%4 %5 %6%7 r=%8 np=%9 ep=%10 ls=%11 s=%12/%13/%14 %15")
      .arg(p.name, QString::number(p.elevation, 'f', 3), QString::number(p.markerSize, 'f', 9),
           QString::number(p.textHeight, 'f', 9), p.layer, QString::number(p.showName),
           QString::number(p.showElevation), QString::number(p.textRotation),
           QString::number(p.namePositions))
      .arg(p.elevationPositions)
      .arg(p.labelSpacing)
      .arg(p.sigmaX)
      .arg(p.sigmaY)
      .arg(p.sigmaZ)
      .arg(p.color.name());
}

// A label in one line, position included. memorialWait swaps texts by searching for "[" + text +
// "|", so the bracket before the text and the bar after it must stay as they are.
QString labelText(const CadCanvas::TextLabel& t) {
  return QStringLiteral("%1,%2 h=%3 r=%4 %5 %6 a=%7/%8 [%9]")
      .arg(QString::number(t.x, 'f', 6), QString::number(t.y, 'f', 6),
           QString::number(t.height, 'f', 9), QString::number(t.rotation), t.layer, t.color.name(),
           QString::number(t.horizontalAlign), QString::number(t.verticalAlign),
           t.text + QLatin1Char('|') + t.infoRole + QLatin1Char('|') + t.fontFamily);
}

// Keeps the canvas's own order, which the tests match with the order of the parcel's sides.
QStringList labelsOf(const CadCanvas& c) {
  QStringList out;
  for (const CadCanvas::TextLabel& t : std::as_const(c.textLabels)) out << labelText(t);
  return out;
}

// What one interactive run saw.
struct Run {
  // Stays 0 when the zone dialog never opens, which filledDrawingKeepsItsZone reads as "no zone
  // was asked".
  int preselectedZone = 0;
  QString dataTitle, dataCaption;
  // Starts as a value the tests do not expect, so the PlainText check in stretch() passes only if
  // the format was really read from the label.
  Qt::TextFormat dataCaptionFormat = Qt::AutoText;
  QList<QStringList> dataCells;
  QStringList dataHeaders;
};

// A cell without an item reads "<null>", apart from a cell whose text is empty, so a column left
// unfilled cannot pass for a blank value.
QList<QStringList> cellsOf(QTableWidget* t) {
  QList<QStringList> out;
  for (int r = 0; r < t->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < t->columnCount(); ++c)
      row << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<null>"));
    out << row;
  }
  return out;
}

// "Importar SIGEF" as a user runs it: Procurar... of `field` picks `path` (the siblings fill
// the others), `tweak` sets the rest, Importar; the zone confirmed; the data window read
// and closed.
Run importInteractive(MainWindow& w, const QString& field, const QString& path,
                      std::function<void(SigefImportDialog*)> tweak = {}, int zone = 0) {
  Run run;
  // Held by shared_ptr because the handlers are stored and called later; each keeps its own
  // reference, so one that is still pending when this function returns does not point at a dead
  // local.
  auto shared = std::make_shared<Run>();
  // All the handlers are set before importSigef, which returns only after its dialogs are
  // answered; nothing after that call could reach them.
  WindowTest::onNextDialog(QStringLiteral("Importar SIGEF"), [field, path, tweak](QDialog* d) {
    auto* dlg = dynamic_cast<SigefImportDialog*>(d);
    QVERIFY(dlg);
    // Answers the file picker that the next click opens; it lives only as long as this handler.
    MrvdTestResponder r;
    r.path(path);
    // The button's name is the field's name plus "Procurar": "sigefVertices" leads to
    // "sigefVerticesProcurar".
    QTest::mouseClick(d->findChild<QPushButton*>(field + QStringLiteral("Procurar")),
                      Qt::LeftButton);
    // Comes after the path is picked, because the chosen vertices file is what fills the two code
    // lists that a stretch selects from.
    if (tweak) tweak(dlg);
    QTest::mouseClick(dlg->importar, Qt::LeftButton);
  });
  // If the import asks for no zone, this handler simply does not run and the preselected zone
  // stays 0.
  WindowTest::onNextDialog(
      QStringLiteral("Importar SIGEF — confirmar fuso"), [shared, zone](QDialog* d) {
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("utmZonePicker"));
        // Read before the line below can change the choice, so it is what the dialog itself
        // proposed.
        shared->preselectedZone = combo->currentData().toInt();
        // With zone 0, the default, the proposal is accepted as it stands.
        if (zone > 0) combo->setCurrentIndex(combo->findData(zone));
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      });
  // The data window's title ends in the layer name, which varies between tests, so it is looked
  // for by its prefix every 10 ms instead of by onNextDialog's title.
  QPointer<QTimer> timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, shared] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(top);
      if (!d || !d->isVisible() || !d->windowTitle().startsWith("Dados Importados — ")) continue;
      // Stopped at once, so that no second timeout reads the window again. The deletion is
      // deferred because this code is running inside the timer's own signal.
      timer->stop();
      timer->deleteLater();
      auto* t = d->findChild<QTableWidget*>(QStringLiteral("sigefDadosImportados"));
      // Everything is copied out before Close is clicked; the table need not outlive its window.
      shared->dataTitle = d->windowTitle();
      shared->dataCaption = d->findChild<QLabel*>()->text();
      shared->dataCaptionFormat = d->findChild<QLabel*>()->textFormat();
      shared->dataCells = cellsOf(t);
      for (int c = 0; c < t->columnCount(); ++c)
        shared->dataHeaders << t->horizontalHeaderItem(c)->text();
      d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
      return;
    }
  });
  timer->start();
  w.importSigef();
  // If the window did come, the pointer is null or the timer still awaits its deferred deletion.
  // Deleting null does nothing, and deleting the timer here drops the pending event with it.
  delete timer.data();  // no window came: nothing left polling
  run = *shared;
  return run;
}

// Runs a script that prints a JSON object whose "rows" is an array of arrays. The cells must be
// JSON strings: toString turns a number into an empty text.
QList<QStringList> pythonRows(const QString& scriptPath, const QStringList& args) {
  const RunTool::Result r = RunTool::run(TestPaths::python(), QStringList{scriptPath} + args);
  QList<QStringList> out;
  for (const QJsonValue& row : QJsonDocument::fromJson(r.out).object()["rows"].toArray()) {
    QStringList cells;
    for (const QJsonValue& c : row.toArray()) cells << c.toString();
    out << cells;
  }
  // Broken output or a failed script ends up as an empty list, not as an error, so the script's
  // own message is printed to explain the comparison that then fails in the caller.
  if (out.isEmpty()) qWarning() << r.err;
  return out;
}

// Null when no wait is running. A QPointer, so that a caller can also watch the wait end: it turns
// null once the timer is deleted.
QPointer<QTimer> waitTimer(MainWindow& w) {
  return w.findChild<QTimer*>(QStringLiteral("esperaMemorialSigef"));
}

// Runs what is connected to the timer without any time passing, even when the timer is stopped.
// The signal is invoked by name because QTimer keeps it private to itself. After the timer is gone
// this does nothing.
void tick(const QPointer<QTimer>& t) {
  if (t) QMetaObject::invokeMethod(t.data(), "timeout");
}

}  // namespace

// QTest runs the private slots in the order declared, and a slot ending in _data supplies the rows
// for the one it is named after. Tests that need a window make their own, but the Downloads folder
// is common to them all, so several delete it when they finish.
class TstSigefImport : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void initTestCase();
  void names_data();
  void names();
  void parcelFolderMoves();
  void siblings_data();
  void siblings();
  void import_data();
  void import();
  void stretch_data();
  void stretch();
  void dialogRules();
  void automatic();
  void withMemorialAndUndo_data();
  void withMemorialAndUndo();
  void readerFailures_data();
  void readerFailures();
  void memorialWait_data();
  void memorialWait();
  void memorialWaitGivesUp_data();
  void memorialWaitGivesUp();
  void spreadsheetRoundTrip();
  void filledDrawingKeepsItsZone();
};

// QTest calls this once before the other slots, and a failure here keeps them from running. The
// home must be changed before the first use of downloads(), here and in the tests.
void TstSigefImport::initTestCase() {
  QVERIFY(dir_.isValid());
  SigefParcelFixture::privateHome(dir_.filePath("home"));
  QDir().mkpath(downloads());
}

// Each row gives a parcel name, its code and the file name expected. The name is tried first, then
// the first 8 characters of the code, and at last the fixed word "parcela".
void TstSigefImport::names_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("expected");
  const QString code = QStringLiteral("0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d");
  // Each reserved character becomes one underscore and the blanks inside stay: ": " turns into "_
  // " and "2/3" into "2_3".
  QTest::newRow("reserved characters")
      << "Fazenda Boa Vista: Gleba 2/3" << code << "Fazenda Boa Vista_ Gleba 2_3";
  QTest::newRow("empty name: the code's first 8") << "" << code << "0a1b2c3d";
  QTest::newRow(".") << "." << code << "0a1b2c3d";
  QTest::newRow("..") << ".." << code << "0a1b2c3d";
  // The blanks around the dots must not hide them: once trimmed, this is the ".." of the row above
  // and falls back to the code.
  QTest::newRow("' .. '") << " .. " << code << "0a1b2c3d";
  QTest::newRow("a/b") << "a/b" << code << "a_b";
  QTest::newRow("CON") << "CON" << code << "CON_";
  // The underscore goes after the device name and before the extension, since Windows reserves NUL
  // with any extension.
  QTest::newRow("nul.txt") << "nul.txt" << code << "nul_.txt";
  // Blanks between the device name and the dot do not make it another name, so the underscore goes
  // in before the blank.
  QTest::newRow("com9 .csv") << "com9 .csv" << code << "com9_ .csv";
  // The reserved serial ports have a single digit, so a name with two is left alone.
  QTest::newRow("COM10 is no device") << "COM10" << code << "COM10";
  // Put together from parts because a C string literal would end at the NUL.
  QTest::newRow("NUL character") << QString("a") + QChar(0) + "b" << code << "a_b";
  QTest::newRow("line feed inside") << "a\nb" << code << "a_b";
  // Trimmed away as white space before any replacing; otherwise it would give "_" where the code
  // is expected.
  QTest::newRow("line feed alone") << "\n" << code << "0a1b2c3d";
  // Dots and blanks come off the end in whatever mix they stand, not just one run of each.
  QTest::newRow("trailing dots and blanks") << "Sítio. . " << code << "Sítio";
  // 59 letters, a blank and 10 letters make 70. Cut to 60, the name ends in the blank, which must
  // go as well, leaving 59: the end has to be trimmed after the cut.
  QTest::newRow("70 characters, a blank 60th")
      << QString(59, 'a') + " " + QString(10, 'b') << code << QString(59, 'a');
  QTest::newRow("blanks only: the code") << "   " << code << "0a1b2c3d";
  QTest::newRow("empty name and code") << ""
                                       << ""
                                       << "parcela";
  // The code goes through the same rules as the name, so one made of dots leaves nothing and the
  // fixed word is used.
  QTest::newRow("a code of dots") << ""
                                  << "...."
                                  << "parcela";
  // These are exactly 8 characters, so all of them are kept. The slashes and the colon become
  // underscores, and the leading dots are then just part of one folder name.
  QTest::newRow("a code with separators") << ""
                                          << "../x/y:z"
                                          << ".._x_y_z";
}

// Checks the file name by itself, then the folder built from it.
void TstSigefImport::names() {
  QFETCH(QString, name);
  QFETCH(QString, code);
  QFETCH(QString, expected);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QCOMPARE(w->sigefNomeArquivo(name, code), expected);
  const QString folder = w->sigefPastaImovel(name, code);
  QCOMPARE(folder, downloads() + "/SIGEF/" + expected);
  // The parent has to be SIGEF itself: a separator left in the name would put the folder one level
  // deeper.
  QCOMPARE(QFileInfo(folder).absolutePath(), QDir::cleanPath(downloads() + "/SIGEF"));
}

// The automatic entry's moves: ".." names a folder inside Downloads/SIGEF, never Downloads
// itself; a newer file replaces the parcel folder's; files already there by another
// spelling (Downloads through a link) stay.
void TstSigefImport::parcelFolderMoves() {
  // It is given no answers; the count of its calls at the end shows that no box or picker came up
  // in the three imports.
  MrvdTestResponder noBox;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const QString src = dir_.filePath("baixados");
  // The parcel is really named "..", so the Polígono file and the name passed below agree.
  QVERIFY(!SigefParcelFixture::make(src, {"--vertices", "5", "--nome", ".."}).isEmpty());
  const QString dl = downloads();
  QDir().mkpath(dl + "/SIGEF");
  // The planted files bear the name of a file about to be moved, one in each folder that a ".." or
  // "." taken literally would lead to.
  QVERIFY(writeFile(dl + "/Vertices.csv", "o arquivo do usuário\n"));
  QVERIFY(writeFile(dl + "/SIGEF/Vertices.csv", "outro arquivo do usuário\n"));
  // Copies kept outside Downloads, to compare with afterwards.
  QFile::copy(dl + "/Vertices.csv", dir_.filePath("planted1"));
  QFile::copy(dl + "/SIGEF/Vertices.csv", dir_.filePath("planted2"));
  const QString folder = dl + "/SIGEF/0a1b2c3d";
  QDir().mkpath(folder);
  // An older file of the same name in the destination, which the import has to replace.
  QVERIFY(writeFile(folder + "/Vertices.csv", "uma versão antiga\n"));
  // The import moves the sources away, so their bytes are set aside first.
  for (const char* f : {"Vertices.csv", "Limites.csv", "Poligono.csv"})
    QFile::copy(src + "/" + f, dir_.filePath(QString("orig_") + f));
  // The Polígono path comes first, then Vértices and Limites. The name ".." is refused, so the
  // folder takes the first 8 characters of the code, "0a1b2c3d".
  w->sigefImportarCsvs(src + "/Poligono.csv", src + "/Vertices.csv", src + "/Limites.csv", "..",
                       "0a1b2c3d-4e5f", dl);
  QVERIFY(sameBytes(dl + "/Vertices.csv", dir_.filePath("planted1")));
  QVERIFY(sameBytes(dl + "/SIGEF/Vertices.csv", dir_.filePath("planted2")));
  for (const char* f : {"Vertices.csv", "Limites.csv", "Poligono.csv"}) {
    QVERIFY2(sameBytes(folder + "/" + f, dir_.filePath(QString("orig_") + f)), f);
    // The files were moved, not copied: nothing is left at the source.
    QVERIFY(!QFile::exists(src + "/" + f));
  }
  QCOMPARE(w->canvas()->surveyPoints.size(), std::size_t(5));
  // Again, through a link to Downloads: the files are already there, nothing is lost.
  const QString link = dir_.filePath("atalho");
  // Source and destination are now one file under two paths. Comparing the paths as text would
  // find them different, and clearing the destination before the move would destroy the source.
  QVERIFY(QFile::link(dl, link));
  w->sigefImportarCsvs(link + "/SIGEF/0a1b2c3d/Poligono.csv", link + "/SIGEF/0a1b2c3d/Vertices.csv",
                       link + "/SIGEF/0a1b2c3d/Limites.csv", "..", "0a1b2c3d-4e5f", dl);
  for (const char* f : {"Vertices.csv", "Limites.csv", "Poligono.csv"})
    QVERIFY2(sameBytes(folder + "/" + f, dir_.filePath(QString("orig_") + f)), f);
  // The same 5 vertices come in once more on top of the first 5.
  QCOMPARE(w->canvas()->surveyPoints.size(), std::size_t(10));
  // A file that cannot be moved (a file stands where the folder should be) is imported
  // where it lies.
  const QString ro = dir_.filePath("sem_pasta");
  QVERIFY(!SigefParcelFixture::make(ro, {"--vertices", "4"}).isEmpty());
  // With a plain file of that name in place, the folder "Nova" cannot be created and the moves
  // have to fail.
  QVERIFY(writeFile(dl + "/SIGEF/Nova", "um arquivo, não uma pasta"));
  // The Polígono path is empty: the import must do with Vértices and Limites alone. With a name
  // that is usable, the code may be empty too.
  w->sigefImportarCsvs(QString(), ro + "/Vertices.csv", ro + "/Limites.csv", "Nova", "", dl);
  QVERIFY(QFile::exists(ro + "/Vertices.csv"));
  QVERIFY(QFile::exists(ro + "/Limites.csv"));
  // 10 points from the two imports before, and 4 from this one.
  QCOMPARE(w->canvas()->surveyPoints.size(), std::size_t(14));
  QCOMPARE(noBox.calls().size(), 0);
  // Takes the planted files away from the tests that follow. Downloads itself goes too, so whoever
  // needs a folder there creates it again.
  QDir(dl).removeRecursively();
}

// Each row lists the files in a folder, the one chosen, the four fields before and the four fields
// after.
void TstSigefImport::siblings_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QStringList>("current");   // vertices, limites, poligono, memorial
  QTest::addColumn<QStringList>("expected");  // "*" the PDF listed first
  QTest::newRow("Vértices.csv fills the other three; a second PDF nothing more")
      << QStringList{"Vértices.csv", "Limites.csv", "Polígono.csv", "Memorial_X.pdf",
                     "Planta_X.pdf"}
      << "Vértices.csv" << QStringList{"Vértices.csv", "", "", ""}
      << QStringList{"Vértices.csv", "Limites.csv", "Polígono.csv", "*"};
  // File names are matched whatever their case or accents. The PDF field stays empty because the
  // folder has none.
  QTest::newRow("upper case and accents")
      << QStringList{"X_VÉRTICES.CSV", "LIMITES.csv", "POLÍGONO.CSV"} << "LIMITES.csv"
      << QStringList{"", "LIMITES.csv", "", ""}
      << QStringList{"X_VÉRTICES.CSV", "LIMITES.csv", "POLÍGONO.CSV", ""};
  // The name holds both words. Vértices is looked for first and takes the file, and a file already
  // taken is not used again, so Limites stays empty.
  QTest::newRow("limites_vertices.csv fills the vertices first")
      << QStringList{"limites_vertices.csv", "memorial.pdf"} << "memorial.pdf"
      << QStringList{"", "", "", "memorial.pdf"}
      << QStringList{"limites_vertices.csv", "", "", "memorial.pdf"};
  // Vertices.csv lies beside the chosen file, but the field already has a path from another folder
  // and keeps it: only empty fields are filled.
  QTest::newRow("set fields stay") << QStringList{"Vertices.csv", "Limites.csv"} << "Limites.csv"
                                   << QStringList{"/outro/V.csv", "Limites.csv", "", ""}
                                   << QStringList{"/outro/V.csv", "Limites.csv", "", ""};
}

void TstSigefImport::siblings() {
  QFETCH(QStringList, files);
  QFETCH(QString, chosen);
  QFETCH(QStringList, current);
  QFETCH(QStringList, expected);
  QTemporaryDir tmp;
  QDir().mkpath(tmp.filePath("sub.csv"));  // a folder is no file
  for (const QString& f : files) QVERIFY(writeFile(tmp.filePath(f), "x"));
  // Empty texts and absolute paths pass through unchanged, so "" still means an empty field and
  // "/outro/V.csv" stays outside the temporary folder.
  auto abs = [&](const QString& f) {
    return f.isEmpty() || f.startsWith('/') ? f : tmp.filePath(f);
  };
  // The folder's listing order, as Python's os.listdir gives it.
  const RunTool::Result ls = RunTool::python(
      "import os,sys\nprint('\\n'.join(f for f in os.listdir(sys.argv[1]) if "
      "f.lower().endswith('.pdf')))",
      {tmp.path()});
  // With no PDF in the folder this is an empty text, and no row without one asks for "*".
  const QString firstPdf = QString::fromUtf8(ls.out).split('\n').value(0).trimmed();
  const SigefSiblingPaths got = discoverSigefSiblings(
      abs(chosen), {abs(current[0]), abs(current[1]), abs(current[2]), abs(current[3])});
  QStringList want;
  for (const QString& e : expected) want << abs(e == "*" ? firstPdf : e);
  // The outer parentheses keep the commas of the braced list from being read as separate arguments
  // of the macro.
  QCOMPARE((QStringList{got.verticesCsv, got.limitesCsv, got.poligonoCsv, got.memorialPdf}), want);
  // A chosen file in a missing folder changes nothing.
  const SigefSiblingPaths none =
      discoverSigefSiblings("/nao/existe/Vertices.csv", {"a", "", "", ""});
  QCOMPARE((QStringList{none.verticesCsv, none.limitesCsv, none.poligonoCsv, none.memorialPdf}),
           (QStringList{"a", "", "", ""}));
}

// The rows vary zone, file encoding, size and vertex count. The extent is the length in metres
// given for both width and height.
void TstSigefImport::import_data() {
  QTest::addColumn<int>("zone");
  QTest::addColumn<QString>("encoding");
  QTest::addColumn<double>("extent");
  QTest::addColumn<int>("vertices");
  QTest::addColumn<QString>("name");
  const QString name = QStringLiteral("Fazenda São João - Gleba 2");
  // Odd zones are written in latin1 and even ones in UTF-8 with a byte order mark, so both
  // encodings meet several zones; zone 22 also gets a longer ring of 60 vertices.
  for (int z = 18; z <= 26; ++z)
    QTest::addRow("zone %d", z) << z << (z % 2 ? "latin1" : "utf8bom") << 400.0 + 100 * z
                                << (z == 22 ? 60 : 5) << name;
  QTest::newRow("5,000 vertices") << 23 << "utf8bom" << 2000.0 << 5000 << name;
  // A square of 17.7 m has a diagonal of about 25 m. 0.0015 × 25 is 0.04 and 0.002 × 25 is 0.05,
  // both raised to the lower limits 0.3 and 0.4.
  QTest::newRow("25 m: lower limits") << 23 << "utf8bom" << 17.7 << 4 << name;
  // The diagonal is 1767.8 × √2, about 2,500 m, giving 3.75 and 5.0: between the limits, so the
  // factors themselves are tested.
  QTest::newRow("2,500 m") << 22 << "latin1" << 1767.8 << 4 << name;
  // The diagonal is about 25,000 m, giving 37.5 and 50, both cut to the upper limits 5.0 and 6.0.
  QTest::newRow("25 km: upper limits") << 24 << "utf8bom" << 17677.7 << 4 << name;
  // Windows tools write the en dash as the byte 0x96.
  QTest::newRow("cp1252 en dash") << 23 << "cp1252" << 500.0 << 5
                                  << QStringLiteral("José Antônio da Silva – Fazenda São José");
}

// Imports one generated parcel through the dialogs and compares everything it leaves behind:
// points, perimeter, texts, current layer, history lines, data window and the wait for the
// memorial.
void TstSigefImport::import() {
  QFETCH(int, zone);
  QFETCH(QString, encoding);
  QFETCH(double, extent);
  QFETCH(int, vertices);
  QFETCH(QString, name);
  QTemporaryDir tmp;
  // Just east of the central meridian; in zone 26 just west, where the country's islands lie.
  const double lon = zone * 6 - 183 + (zone == 26 ? -0.3 : 0.3);
  // For zone 23 the longitude comes to 23 × 6 − 183 + 0.3 = −44.7, a little east of that zone's
  // central meridian at 45° W.
  const QJsonObject parcel = SigefParcelFixture::make(
      tmp.path(), {"--vertices", QString::number(vertices), "--lon", QString::number(lon),
                   "--codificacao", encoding, "--largura", QString::number(extent), "--altura",
                   QString::number(extent), "--exato", "--nome", name});
  QVERIFY(!parcel.isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // The length of the history before the import, so that newLines returns just what the import
  // wrote.
  const int lines = WindowTest::history(*w).size();
  // Only the Vértices file is picked. Limites and Polígono have to be found beside it, otherwise
  // Importar stays disabled.
  const Run run = importInteractive(*w, "sigefVertices", tmp.filePath("Vertices.csv"));
  QCOMPARE(run.preselectedZone, zone);

  // Points against cs2cs, every field.
  const std::vector<QPointF> oracle =
      SigefParcelFixture::cs2cs(SigefParcelFixture::lonLatOf(parcel), zone);
  QCOMPARE(int(c->surveyPoints.size()), vertices);
  // Bounds turned inside out, so that the first point replaces all four.
  double x0 = 1e18, x1 = -1e18, y0 = 1e18, y1 = -1e18;
  for (const CadCanvas::SurveyPoint& p : std::as_const(c->surveyPoints)) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // The sizes follow the diagonal of the box around the projected points, in metres, worked out
  // here again from what was drawn.
  const double d = std::hypot(x1 - x0, y1 - y0);
  const double m = std::clamp(0.0015 * d, 0.3, 5.0), t = std::clamp(0.002 * d, 0.4, 6.0);
  // These three checks guard the rows themselves: they show that the small, large and middle
  // parcels really reach the limits or the range between them, instead of passing by some other
  // size.
  if (extent < 20) QCOMPARE(std::make_pair(m, t), std::make_pair(0.3, 0.4));
  if (extent > 10000) QCOMPARE(std::make_pair(m, t), std::make_pair(5.0, 6.0));
  // Only the 1,767.8 m row falls in this range. It gets a tolerance because the projection's scale
  // changes the diagonal slightly.
  if (extent > 1000 && extent < 2000)
    QVERIFY(std::fabs(m - 3.75) < 0.02 && std::fabs(t - 5.0) < 0.03);
  const QJsonArray vs = parcel["vertices"].toArray();
  std::vector<QPointF> ring;
  for (int i = 0; i < vertices; ++i) {
    const CadCanvas::SurveyPoint p = c->surveyPoint(i);
    // One millimetre at most between the import and cs2cs; the distance is printed when it is
    // exceeded.
    QVERIFY2(std::hypot(p.x - oracle[i].x(), p.y - oracle[i].y()) < 0.001,
             qPrintable(QString::number(std::hypot(p.x - oracle[i].x(), p.y - oracle[i].y()))));
    // Starts from the struct's defaults, so the fields not set below, such as rotation, spacing
    // and colour, are required to be the defaults as well.
    CadCanvas::SurveyPoint e;
    e.name = vs[i]["codigo"].toString();
    e.elevation = vs[i]["z"].toDouble();
    e.markerSize = m;
    e.textHeight = t;
    e.layer = "SIGEF_Importados";
    e.sigmaX = vs[i]["sx"].toDouble();
    e.sigmaY = vs[i]["sy"].toDouble();
    e.sigmaZ = vs[i]["sz"].toDouble();
    QCOMPARE(pointText(p), pointText(e));
    // The ring is built from the points as drawn, not from cs2cs, so the perimeter and the side
    // texts can be compared with them without the millimetre of tolerance.
    ring.emplace_back(p.x, p.y);
  }
  // The closed perimeter, and a red text at the middle of every side.
  QCOMPARE(c->polylines.size(), std::size_t(1));
  // The closing is a repeated first vertex in the geometry: 5 vertices give a line of 6.
  const CadCanvas::Vertices drawn = c->objectGeometry(0);
  std::vector<QPointF> closed = ring;
  closed.push_back(ring.front());
  QCOMPARE(std::vector<QPointF>(drawn.begin(), drawn.end()), closed);
  QCOMPARE(c->objectLayer(0), QStringLiteral("SIGEF_Importados"));
  QStringList want;
  const QJsonArray ls = parcel["lados"].toArray();
  for (int i = 0; i < vertices; ++i) {
    CadCanvas::TextLabel l;
    // The remainder takes the last side back to vertex 0; with 5 vertices, side 4 runs from vertex
    // 4 to vertex 0.
    const QPointF mid = (ring[i] + ring[(i + 1) % vertices]) / 2.0;
    l.x = mid.x();
    l.y = mid.y();
    l.text = ls[i]["confrontante"].toString();
    l.height = t;
    l.layer = "SIGEF_Importados_Confrontantes";
    l.color = QColor("#ff0000");
    l.horizontalAlign = 1;
    l.verticalAlign = 2;
    want << labelText(l);
  }
  QCOMPARE(labelsOf(*c), want);
  // The import draws on its own layers but must leave the user's current layer alone, both in the
  // canvas and in the combo.
  QCOMPARE(c->currentLayer, QStringLiteral("0"));
  QCOMPARE(w->layerCombo->currentText(), QStringLiteral("0"));
  QCOMPARE(w->currentUtmZone(), zone);
  // Exactly these three lines, in this order. The first uses one number for vertices and segments,
  // since a closed ring has as many sides as corners. Sizes have a decimal comma: the 25 m parcel
  // reads "0,30 m" and "0,40 m".
  QCOMPARE(WindowTest::newLines(*w, lines),
           (QStringList{QStringLiteral("Importar SIGEF — %1 vértice(s), %1 segmento(s), camada "
                                       "SIGEF_Importados, UTM %2S, pontos %3 m / texto %4 m — "
                                       "%5")
                            .arg(vertices)
                            .arg(zone)
                            .arg(QString::number(m, 'f', 2).replace('.', ','),
                                 QString::number(t, 'f', 2).replace('.', ','), name),
                        "Importar SIGEF — tamanho do ponto/texto ajustado automaticamente pela "
                        "extensão da área; use Formatar > Estilo do Ponto para mudar.",
                        QStringLiteral("Importar SIGEF — %1 confrontante(s) inserido(s) em "
                                       "vermelho na camada \"SIGEF_Importados_Confrontantes\" — "
                                       "por enquanto a descrição; a matrícula entra quando o "
                                       "Memorial Descritivo (.pdf) chegar na pasta do imóvel.")
                            .arg(vertices)}));
  // The data window, cell by cell against Python.
  QCOMPARE(run.dataTitle, QStringLiteral("Dados Importados — SIGEF_Importados"));
  QCOMPARE(run.dataCaption,
           QStringLiteral("%1 vértice(s) importado(s) do SIGEF para a camada \"SIGEF_Importados\" "
                          "— dados completos de Vértices.csv e Limites.csv, somente leitura.")
               .arg(vertices));
  QCOMPARE(run.dataHeaders, (QStringList{"Vértice", "Método", "Tipo", "Lado", "Longitude",
                                         "Latitude", "Altitude", "Sigma X", "Sigma Y", "Sigma Z",
                                         "Tipo Limite", "Azimute", "Dist. (m)", "Confrontante"}));
  // The script works the cells out from the generator's JSON, not from the window's code, so the
  // two sides are independent.
  QCOMPARE(run.dataCells,
           pythonRows(script("csv/celulas_dados.py"), {tmp.filePath("parcela.json")}));
  // The memorial wait watches the Limites CSV's folder.
  QVERIFY(waitTimer(*w));
  // The interval goes through the same scaling as the real timer, so the check holds whatever
  // factor is set.
  QCOMPARE(waitTimer(*w)->interval(), TempoSigef::ms(1000));
}

// "texts" is the number of sides taken. The ring has 5 vertices, named 0001 to 0005 in order.
void TstSigefImport::stretch_data() {
  QTest::addColumn<QString>("de");
  QTest::addColumn<QString>("ate");
  QTest::addColumn<QString>("repeat");
  QTest::addColumn<QStringList>("points");
  QTest::addColumn<int>("texts");
  // Three vertices in a row have two sides between them.
  QTest::newRow("forward") << "QXZA-P-0002"
                           << "QXZA-M-0004"
                           << "" << QStringList{"QXZA-P-0002", "QXZA-V-0003", "QXZA-M-0004"} << 2;
  // The points come out in the order of the ring even when the ends are given the other way round.
  QTest::newRow("reversed: the same vertices")
      << "QXZA-M-0004"
      << "QXZA-P-0002"
      << "" << QStringList{"QXZA-P-0002", "QXZA-V-0003", "QXZA-M-0004"} << 2;
  QTest::newRow("one vertex: one point, no side, no line") << "QXZA-V-0003"
                                                           << "QXZA-V-0003"
                                                           << "" << QStringList{"QXZA-V-0003"} << 0;
  // The whole ring has 5 sides, so 5 texts are placed, but the line has 5 vertices and not 6: it
  // does not return to the first.
  QTest::newRow("first to last takes the closing side, drawn open")
      << "QXZA-M-0001"
      << "QXZA-P-0005"
      << ""
      << QStringList{"QXZA-M-0001", "QXZA-P-0002", "QXZA-V-0003", "QXZA-M-0004", "QXZA-P-0005"}
      << 5;
  // Vertex 5 carries vertex 2's code: the stretch runs from its last occurrence.
  QTest::newRow("repeated code: its last occurrence")
      << "QXZA-P-0002"
      << "QXZA-V-0006"
      << "2,5" << QStringList{"QXZA-P-0002", "QXZA-V-0006"} << 1;
}

// Imports part of a ring and checks which vertices, sides and texts were taken.
void TstSigefImport::stretch() {
  QFETCH(QString, de);
  QFETCH(QString, ate);
  QFETCH(QString, repeat);
  QFETCH(QStringList, points);
  QFETCH(int, texts);
  QTemporaryDir tmp;
  // The row with a repeated code needs a sixth vertex. "2,5" gives vertex 5 the code of vertex 2,
  // so P-0002 to V-0006 takes vertices 5 and 6; starting at vertex 2 would take five.
  QStringList opts{"--vertices", repeat.isEmpty() ? "5" : "6"};
  if (!repeat.isEmpty()) opts << "--repetir" << repeat;
  QVERIFY(!SigefParcelFixture::make(tmp.path(), opts).isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const int lines = WindowTest::history(*w).size();
  // A layer name with markup is shown as typed.
  const Run run = importInteractive(*w, "sigefVertices", tmp.filePath("Vertices.csv"),
                                    [&](SigefImportDialog* d) {
                                      d->camada->setText("<b>Trecho</b>");
                                      d->trecho->setChecked(true);
                                      d->de->setCurrentText(de);
                                      d->ate->setCurrentText(ate);
                                    });
  QStringList names;
  for (const CadCanvas::SurveyPoint& p : std::as_const(c->surveyPoints)) names << p.name;
  QCOMPARE(names, points);
  QCOMPARE(run.dataTitle, QStringLiteral("Dados Importados — <b>Trecho</b>"));
  // Without plain text the label would read the typed "<b>" as markup and show the name in bold,
  // without its tags.
  QCOMPARE(run.dataCaptionFormat, Qt::PlainText);
  QVERIFY(run.dataCaption.contains("para a camada \"<b>Trecho</b>\""));
  QCOMPARE(int(c->textLabels.size()), texts);
  // Each text at the middle of its side, between the stretch's points.
  for (int k = 0; k < texts; ++k) {
    // The remainder matters only for the stretch from first to last, whose fifth text lies between
    // point 5 and point 1. In the other rows k + 1 stays below the number of points.
    const CadCanvas::SurveyPoint a = c->surveyPoint(k);
    const CadCanvas::SurveyPoint b = c->surveyPoint((k + 1) % int(points.size()));
    QCOMPARE(QPointF(c->textLabel(k).x, c->textLabel(k).y),
             QPointF((a.x + b.x) / 2, (a.y + b.y) / 2));
  }
  // A single vertex leaves a point but no line, since a line needs two.
  QCOMPARE(c->polylines.size(), std::size_t(points.size() >= 2 ? 1 : 0));
  // As many vertices as points, so the line is open.
  if (points.size() >= 2) QCOMPARE(int(c->objectGeometry(0).size()), int(points.size()));
  // The line names the ends as they were chosen, so the reversed row keeps its reversed order here
  // although the points do not. value(0) gives an empty text when no line was written, which fails
  // the check without a crash.
  QCOMPARE(WindowTest::newLines(*w, lines).value(0).endsWith(
               QStringLiteral(" — Fazenda Santa Luzia — trecho de %1 até %2").arg(de, ate)),
           true);
  QVERIFY(WindowTest::newLines(*w, lines).value(0).contains(
      QStringLiteral("%1 vértice(s), %2 segmento(s)").arg(points.size()).arg(texts)));
}

// Goes through the dialog's state step by step and then through its two ways out: rejecting it,
// and cancelling the zone.
void TstSigefImport::dialogRules() {
  QTemporaryDir tmp;
  QVERIFY(!SigefParcelFixture::make(tmp.path(), {"--vertices", "4"}).isEmpty());
  QVERIFY(!SigefParcelFixture::memorialPdf(tmp.path(), "reportlab").isEmpty());
  // Leaves Memorial.pdf, the one picked below, without a second PDF beside it.
  QFile::remove(tmp.filePath("Memorial_reportlab.pdf"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // A QVERIFY that fails inside the handler leaves only the handler, so this flag, set near its
  // end, shows that all its checks were reached.
  bool checked = false;
  WindowTest::onNextDialog(QStringLiteral("Importar SIGEF"), [&](QDialog* d) {
    auto* dlg = dynamic_cast<SigefImportDialog*>(d);
    QVERIFY(dlg);
    QVERIFY(!dlg->importar->isEnabled());
    QCOMPARE(dlg->camada->text(), QStringLiteral("SIGEF_Importados"));
    QCOMPARE(dlg->camada->placeholderText(),
             QStringLiteral("SIGEF_Importados (padrão, se deixar em branco)"));
    QVERIFY(dlg->confrontantes->isChecked());
    QVERIFY(!dlg->trecho->isChecked());
    // The two code lists share the enabled state of their container, which follows the stretch
    // check box.
    QVERIFY(!dlg->de->parentWidget()->isEnabled());
    // The memorial chosen first fills the three CSVs from its folder; with nothing
    // remembered the dialog starts on the Desktop (which this home has).
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
    MrvdTestResponder r;
    r.path(tmp.filePath("Memorial.pdf"));
    QTest::mouseClick(d->findChild<QPushButton*>("sigefMemorialProcurar"), Qt::LeftButton);
    // The first call recorded is the picker just opened, so its title, filter and starting folder
    // can be read back.
    QCOMPARE(r.calls().at(0).title, QStringLiteral("Memorial Descritivo (.pdf) — opcional"));
    QCOMPARE(r.calls().at(0).filter, QStringLiteral("PDF (*.pdf);;Todos os arquivos (*.*)"));
    QCOMPARE(r.calls().at(0).startPath,
             QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    QCOMPARE((QStringList{dlg->vertices->text(), dlg->limites->text(), dlg->poligono->text(),
                          dlg->memorial->text()}),
             (QStringList{tmp.filePath("Vertices.csv"), tmp.filePath("Limites.csv"),
                          tmp.filePath("Poligono.csv"), tmp.filePath("Memorial.pdf")}));
    QVERIFY(dlg->importar->isEnabled());
    QStringList de, ate;
    for (int k = 0; k < dlg->de->count(); ++k) de << dlg->de->itemText(k);
    for (int k = 0; k < dlg->ate->count(); ++k) ate << dlg->ate->itemText(k);
    const QStringList codes{"QXZA-M-0001", "QXZA-P-0002", "QXZA-V-0003", "QXZA-M-0004"};
    QCOMPARE(de, codes);
    QCOMPARE(ate, codes);
    // The stretch proposed is the whole ring: first code to last code.
    QCOMPARE(dlg->de->currentIndex(), 0);
    QCOMPARE(dlg->ate->currentIndex(), 3);
    dlg->trecho->setChecked(true);
    QVERIFY(dlg->de->parentWidget()->isEnabled());
    // Without the Limites file Ok rests.
    dlg->limites->clear();
    QVERIFY(!dlg->importar->isEnabled());
    checked = true;
    d->reject();
  });
  const int lines = WindowTest::history(*w).size();
  w->importSigef();
  QVERIFY(checked);
  // Rejecting the dialog is silent, without a history line or an undo step. Cancelling the zone
  // further down does write a line.
  QCOMPARE(WindowTest::history(*w).size(), lines);
  QCOMPARE(w->canvas()->undoDepth(), 0);
  // Focus goes back to the command line, where the user can type the next command. The cast gives
  // QCOMPARE two operands of one type.
  QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->commandLine));
  // The zone dialog cancelled: nothing imported, and the history says so.
  WindowTest::onNextDialog(QStringLiteral("Importar SIGEF"), [&](QDialog* d) {
    MrvdTestResponder r;
    r.path(tmp.filePath("Vertices.csv"));
    QTest::mouseClick(d->findChild<QPushButton*>("sigefVerticesProcurar"), Qt::LeftButton);
    QTest::mouseClick(dynamic_cast<SigefImportDialog*>(d)->importar, Qt::LeftButton);
  });
  WindowTest::onNextDialog(QStringLiteral("Importar SIGEF — confirmar fuso"), [](QDialog* d) {
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  w->importSigef();
  QCOMPARE(WindowTest::newLines(*w, lines),
           QStringList{"Importar SIGEF — cancelado (fuso não escolhido)."});
  // The zone is asked before anything is drawn, so cancelling there has nothing to undo.
  QCOMPARE(w->canvas()->undoDepth(), 0);
}

// Calls the entry that takes the three paths, the parcel's name and code and the Downloads folder,
// with no dialog in between.
void TstSigefImport::automatic() {
  MrvdTestResponder noBox;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const QString dl = downloads();
  // An empty drawing takes the parcel's zone; the layer is the parcel's name.
  QTemporaryDir a;
  // −50.8° lies in zone 22: (−50.8 + 180) / 6 is 21.5, whose whole part plus one is 22. The name
  // has two blanks in the middle.
  QVERIFY(!SigefParcelFixture::make(
               a.path(), {"--vertices", "5", "--lon", "-50.8", "--nome", "Fazenda  X", "--sem-z"})
               .isEmpty());
  // A zone that is wrong for the parcel, set while the drawing is empty, so that the change to 22
  // can be seen.
  w->setDrawingUtmZone(24);
  int lines = WindowTest::history(*w).size();
  w->sigefImportarCsvs(a.filePath("Poligono.csv"), a.filePath("Vertices.csv"),
                       a.filePath("Limites.csv"), "Fazenda  X", "abc", dl);
  QCOMPARE(w->currentUtmZone(), 22);
  // The layer's name has its run of blanks reduced to one, while the folder checked further down
  // keeps both.
  QCOMPARE(c->surveyPoint(0).layer, QStringLiteral("Fazenda X"));
  // Without the Z column every altitude is 0.
  for (const CadCanvas::SurveyPoint& p : std::as_const(c->surveyPoints)) QCOMPARE(p.elevation, 0.0);
  QStringList got = WindowTest::newLines(*w, lines);
  QCOMPARE(got.last(), QStringLiteral("Carregar SIGEF — 5 vértice(s) e 5 limite(s) na camada "
                                      "\"Fazenda X\" (fuso 22S). Ctrl+Z desfaz."));
  // What the entry handed over to the import must be cleared again when it returns, so that a
  // later import does not start from this parcel's files.
  QVERIFY(!w->usarCsvsPreDefinidos);
  QVERIFY(w->textoSigefPreDefinido.isEmpty());
  QVERIFY(w->csvsSigefPreDefinidos.isEmpty());
  QVERIFY(QFile::exists(dl + "/SIGEF/Fazenda  X/Vertices.csv"));
  // A drawing with content keeps its zone (parcels within its widened strip, at 48.8° W, go
  // into it); the taken name gets " (2)", then " (3)"; with no name given, the Polígono's.
  // (The filled drawing is declared 23S, as FUSO does: a zone box no longer relabels it.)
  QVERIFY(c->declareZone(23));
  // Longitude −48.8 is zone 22 by the same sum, yet the drawing keeps 23. The tab in the name
  // becomes a blank, so both parcels ask for "Fazenda X", which is taken. The name passed is empty
  // and has to come from the Polígono file.
  for (const char* expected : {"Fazenda X (2)", "Fazenda X (3)"}) {
    QTemporaryDir b;
    QVERIFY(!SigefParcelFixture::make(b.path(),
                                      {"--vertices", "4", "--lon", "-48.8", "--nome", "Fazenda\tX"})
                 .isEmpty());
    lines = WindowTest::history(*w).size();
    w->sigefImportarCsvs(b.filePath("Poligono.csv"), b.filePath("Vertices.csv"),
                         b.filePath("Limites.csv"), "", "zzz", dl);
    QCOMPARE(w->currentUtmZone(), 23);
    // New points are added at the end, so the last one belongs to the parcel just imported.
    QCOMPARE(c->surveyPoints.back().layer, QLatin1String(expected));
    QCOMPARE(WindowTest::newLines(*w, lines).last(),
             QStringLiteral("Carregar SIGEF — 4 vértice(s) e 4 limite(s) na camada \"%1\" (fuso "
                            "23S). Ctrl+Z desfaz.")
                 .arg(expected));
  }
}

void TstSigefImport::withMemorialAndUndo_data() {
  QTest::addColumn<int>("n");
  QTest::addColumn<QString>("producer");
  QTest::addColumn<QString>("last");
  QTest::newRow("6 sides, libreoffice") << 6 << "libreoffice"
                                        << "Matrícula nº 1005";
  // The last stretch names no registry number: its name, not the summary after the table.
  QTest::newRow("8 sides, the last by its name, reportlab") << 8 << "reportlab"
                                                            << "Sítio São José 8";
  QTest::newRow("8 sides, the last by its name, cairo") << 8 << "cairo"
                                                        << "Sítio São José 8";
}

// Only Vertices.csv is picked; the memorial PDF made in the same folder is found as its sibling
// and read in the same import.
void TstSigefImport::withMemorialAndUndo() {
  QFETCH(int, n);
  QFETCH(QString, producer);
  QFETCH(QString, last);
  QTemporaryDir tmp;
  const QJsonObject parcel =
      SigefParcelFixture::make(tmp.path(), {"--vertices", QString::number(n)});
  QVERIFY(!parcel.isEmpty());
  QVERIFY(!SigefParcelFixture::memorialPdf(tmp.path(), producer).isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const int lines = WindowTest::history(*w).size();
  importInteractive(*w, "sigefVertices", tmp.filePath("Vertices.csv"));
  // The memorial's wording: the registry number when the stretch has one.
  const QJsonArray ls = parcel["lados"].toArray();
  QStringList texts, expected;
  int withNumber = 0;
  for (int i = 0; i < n; ++i) {
    // The expected wording comes from the program's own function, so this loop shows which stretch
    // went to which side. The fixed text in "last" checks the wording itself.
    const QString t = SigefBase::textoTrechoMemorial(ls[i]["memorial"].toString());
    expected << t;
    // The condition counts as 1 or 0, so this adds up the stretches that carry a registry number,
    // whose total the history line reports.
    withNumber += t.startsWith("Matrícula nº") || t.startsWith("Transcrição nº");
  }
  for (int i = 0; i < n; ++i) texts << c->textLabel(i).text;
  QCOMPARE(texts, expected);
  QCOMPARE(texts.last(), last);
  // One text for each side, and the summary as the last one.
  QCOMPARE(c->textLabels.size(), std::size_t(n + 1));
  QCOMPARE(c->textLabel(n).text.split('\n').first(),
           QStringLiteral("Denominação: Fazenda Santa Luzia"));
  const QStringList got = WindowTest::newLines(*w, lines);
  // The first two lines, the summary of the import and the note on sizes, are the ones import()
  // checks.
  QCOMPARE(
      got.mid(2),
      (QStringList{QStringLiteral("Importar SIGEF — %1 confrontante(s) inserido(s) em vermelho "
                                  "na camada \"SIGEF_Importados_Confrontantes\", %2 com a "
                                  "matrícula (sem matrícula, a descrição).")
                       .arg(n)
                       .arg(withNumber),
                   "Importar SIGEF — 7 campo(s) lido(s) do memorial descritivo (PDF) e "
                   "inserido(s) no centro da propriedade."}));
  // With the memorial already read there is nothing to wait for, so no timer is started.
  QVERIFY(!waitTimer(*w));
  // Ctrl+Z: the summary, the texts, the perimeter, the points with the zone, in turn.
  QCOMPARE(c->undoDepth(), 4);
  // Kept because the last undo sets the drawing's zone back to 0, as it was before the import.
  const int zona = c->fusoUtm;
  QVERIFY2(zona >= 18 && zona <= 26, qPrintable(QString::number(zona)));
  // The key goes to the canvas as a user's would, so the canvas needs the focus first.
  c->setFocus();
  const std::size_t k0 = std::size_t(n);
  // One row for each undo: points, texts, lines, and whether the zone is still set. With 6 sides
  // the drawing starts at 6, 7 and 1; the first undo takes only the summary, leaving 6 texts, and
  // the last takes points and zone together.
  const std::size_t counts[4][4] = {{k0, k0, 1, 1}, {k0, 0, 1, 1}, {k0, 0, 0, 1}, {0, 0, 0, 0}};
  for (const auto& k : counts) {
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(c->surveyPoints.size(), k[0]);
    QCOMPARE(c->textLabels.size(), k[1]);
    QCOMPARE(c->polylines.size(), k[2]);
    QCOMPARE(c->fusoUtm, k[3] ? zona : 0);
  }
}

// Each row gives the contents of the two files and the exact message expected.
void TstSigefImport::readerFailures_data() {
  QTest::addColumn<QString>("vertices");
  QTest::addColumn<QString>("limites");
  QTest::addColumn<QString>("message");
  QTest::newRow("two vertices")
      << "CODIGO;GEOMETRIA_WKT\nA-M-1;POINT (-47 -15)\nA-M-2;POINT (-47.1 -15)\n"
      << "DO_VERTICE;AO_VERTICE\n"
      << "O arquivo de Vértices precisa ter pelo menos 3 vértices válidos.";
  // Three valid vertices, so the check on Vértices passes and the one on Limites is reached.
  QTest::newRow("Limites without its columns")
      << "CODIGO;GEOMETRIA_WKT\nA-M-1;POINT (-47 -15)\nA-M-2;POINT (-47.1 -15)\nA-M-3;POINT "
         "(-47.1 -15.1)\n"
      << "DE;PARA\n"
      << "O arquivo de Limites não tem as colunas esperadas (DO_VERTICE/AO_VERTICE). Confira se "
         "é o arquivo certo.";
  // Sparse: 65 MiB that take no disk, refused before a byte is read.
  QTest::newRow("Vértices above the import's limit")
      << "grande"
      << "DO_VERTICE;AO_VERTICE\n"
      << "O arquivo de Vértices tem 65 MiB; o limite para importar do SIGEF é 64 MiB.";
}

void TstSigefImport::readerFailures() {
  QFETCH(QString, vertices);
  QFETCH(QString, limites);
  QFETCH(QString, message);
  QTemporaryDir tmp;
  // A marker and not contents: the file is made by setting its size to 65 MiB, one above the
  // limit, without writing any data.
  if (vertices == "grande") {
    QFile f(tmp.filePath("Vertices.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(qint64(65) * 1024 * 1024));
  } else {
    QVERIFY(writeFile(tmp.filePath("Vertices.csv"), vertices.toUtf8()));
  }
  QVERIFY(writeFile(tmp.filePath("Limites.csv"), limites.toUtf8()));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int lines = WindowTest::history(*w).size();
  WindowTest::onNextDialog(QStringLiteral("Importar SIGEF"), [&](QDialog* d) {
    MrvdTestResponder r;
    r.path(tmp.filePath("Vertices.csv"));
    QTest::mouseClick(d->findChild<QPushButton*>("sigefVerticesProcurar"), Qt::LeftButton);
    QTest::mouseClick(dynamic_cast<SigefImportDialog*>(d)->importar, Qt::LeftButton);
  });
  // Made before the import starts, to press Ok on the error. The file picker answers to the
  // responder inside the handler, so the count below is of message boxes alone.
  MrvdTestResponder box;
  box.button(QMessageBox::Ok);
  w->importSigef();
  QCOMPARE(box.calls().size(), 1);
  QCOMPARE(box.calls().at(0).icon, QMessageBox::Critical);
  QCOMPARE(box.calls().at(0).title, QStringLiteral("Importar SIGEF"));
  QCOMPARE(box.calls().at(0).text, message);
  // A refused file leaves no trace: no history line, no undo step and no point.
  QCOMPARE(WindowTest::history(*w).size(), lines);
  QCOMPARE(w->canvas()->undoDepth(), 0);
  QCOMPARE(w->canvas()->surveyPoints.size(), std::size_t(0));
}

void TstSigefImport::memorialWait_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("written in two halves") << "halves";
  QTest::newRow("an old neighbour's memorial is ignored") << "old";
  QTest::newRow("another drawing active on arrival") << "other";
  QTest::newRow("the drawing closed") << "closed";
}

// The wait after an automatic import, its ticks driven one by one.
void TstSigefImport::memorialWait() {
  // Rows differ in what happens between the import and the arrival of the PDF; the import itself
  // is the same in all four.
  QFETCH(QString, kind);
  QTemporaryDir tmp;
  const QJsonObject parcel = SigefParcelFixture::make(tmp.path(), {"--vertices", "6"});
  QVERIFY(!parcel.isEmpty());
  const QString memorial = SigefParcelFixture::memorialPdf(tmp.path(), "reportlab");
  QFile pdfFile(memorial);
  QVERIFY(pdfFile.open(QIODevice::ReadOnly));
  // The whole PDF in memory, so that it can be written into the parcel's folder at a chosen
  // moment, in one go or in halves.
  const QByteArray bytes = pdfFile.readAll();
  pdfFile.close();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Turns null when the canvas is destroyed, which is how the "closed" case knows that the drawing
  // is gone. After that, c must not be used.
  QPointer<CadCanvas> keep(c);
  const QString folder = downloads() + "/SIGEF/Fazenda Santa Luzia";
  // A memorial left there by another run would be found by the wait.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  if (kind == "old") {
    QVERIFY(writeFile(folder + "/Memorial_vizinho.pdf", bytes));
    QFile old(folder + "/Memorial_vizinho.pdf");
    QVERIFY(old.open(QIODevice::ReadWrite));
    // Dated half a minute before the import, so it cannot be the answer to this one. The file has
    // to be open for its time to be set.
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-30),
                            QFileDevice::FileModificationTime));
  }
  w->sigefImportarCsvs(tmp.filePath("Poligono.csv"), tmp.filePath("Vertices.csv"),
                       tmp.filePath("Limites.csv"), "Fazenda Santa Luzia", "", downloads());
  const QPointer<QTimer> timer = waitTimer(*w);
  QVERIFY(timer);
  // Stopped so that only tick() drives the wait; a real timeout in between would upset the
  // counting of ticks.
  timer->stop();
  const QStringList before = labelsOf(*c);
  const int depth = c->undoDepth();
  // The labels as they should read afterwards: only the text between "[" and "|" changes, and
  // position, height, layer and colour must stay the same.
  QStringList rewritten = before;
  const QJsonArray ls = parcel["lados"].toArray();
  for (int i = 0; i < 6; ++i)
    rewritten[i].replace("[" + ls[i]["confrontante"].toString() + "|",
                         "[" + SigefBase::textoTrechoMemorial(ls[i]["memorial"].toString()) + "|");
  const QString arrived = folder + "/Memorial_SIGEF.pdf";
  const QString line = QStringLiteral(
      "Importar SIGEF — Memorial Descritivo lido (Memorial_SIGEF.pdf): 5 trecho(s) com a "
      "matrícula do confrontante (sem matrícula, a descrição).");
  int lines = WindowTest::history(*w).size();
  // Tick 1 finds no file, tick 2 finds half of it, and tick 3 finds it grown and holds back. Only
  // tick 4, which finds it unchanged since the tick before, reads it. Reading at the first sight
  // would take a truncated PDF.
  if (kind == "halves") {
    tick(timer);
    QVERIFY(writeFile(arrived, bytes.left(bytes.size() / 2)));
    tick(timer);
    QFile f(arrived);
    QVERIFY(f.open(QIODevice::Append));
    f.write(bytes.mid(bytes.size() / 2));
    f.close();
    tick(timer);
    QCOMPARE(labelsOf(*c), before);
    tick(timer);
    QCOMPARE(labelsOf(*c), rewritten);
    QCOMPARE(WindowTest::newLines(*w, lines), QStringList{line});
    // The timer may be deleted only when the event loop runs again, so its end is waited for and
    // not checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(!timer, TimeScale::timeout(5000));
    // One undo step for the whole rewrite.
    QCOMPARE(c->undoDepth(), depth + 1);
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(labelsOf(*c), before);
  } else if (kind == "old") {
    // More ticks than the two that a complete new file needs, so the file is being ignored and not
    // just waited on.
    for (int k = 0; k < 4; ++k) tick(timer);
    QCOMPARE(labelsOf(*c), before);
    QCOMPARE(WindowTest::newLines(*w, lines), QStringList{});
    // The wait goes on, since the right memorial may still arrive.
    QVERIFY(timer);
  } else if (kind == "other") {
    w->newDrawing();
    QTRY_VERIFY_WITH_TIMEOUT(w->canvas() != c, TimeScale::timeout(5000));
    CadCanvas* other = w->canvas();
    CadCanvas::TextLabel x;
    // The other drawing gets a text on a layer of the same name. A rewrite aimed at the active
    // drawing, or at any layer so named, would change it.
    x.layer = "Fazenda Santa Luzia_Confrontantes";
    other->addTextLabels({x});
    const QStringList otherBefore = labelsOf(*other);
    QVERIFY(writeFile(arrived, bytes));
    // Two ticks: one to see the file, one to find it unchanged.
    tick(timer);
    tick(timer);
    QCOMPARE(labelsOf(*c), rewritten);
    QCOMPARE(labelsOf(*other), otherBefore);
    QCOMPARE(WindowTest::newLines(*w, lines), QStringList{line});
  } else {
    // Answers the question about unsaved changes that closing the drawing brings up.
    MrvdTestResponder r;
    r.buttonText(QStringLiteral("Não salvar"));
    WindowTest::drawings(*w).first()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!keep, TimeScale::timeout(5000));
    QVERIFY(writeFile(arrived, bytes));
    // Counted again, so that lines written while the drawing closed are not taken for the wait's.
    lines = WindowTest::history(*w).size();
    // One tick is enough: with its drawing gone the wait ends at once and says nothing, although
    // the PDF is there.
    tick(timer);
    QTRY_VERIFY_WITH_TIMEOUT(!timer, TimeScale::timeout(5000));
    QCOMPARE(WindowTest::newLines(*w, lines), QStringList{});
  }
  QDir(downloads()).removeRecursively();
}

void TstSigefImport::memorialWaitGivesUp_data() {
  QTest::addColumn<bool>("fetched");
  QTest::newRow("files fetched through the browser, the memorial asked for") << true;
  QTest::newRow("files chosen by hand, no memorial asked for") << false;
}

// The real timer at a lowered factor: after its ticks, the line (only when a memorial was
// asked for), and nothing rewritten.
void TstSigefImport::memorialWaitGivesUp() {
  // Both ways in start the same wait; they differ in whether its end is reported.
  QFETCH(bool, fetched);
  // Set before the import, because the interval is worked out when the timer starts: 1000 ms ×
  // 0.01 gives the 10 ms checked below.
  TempoSigef::setFator(0.01);
  QTemporaryDir tmp;
  QVERIFY(!SigefParcelFixture::make(tmp.path(), {"--vertices", "4"}).isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The wait gives up after this many ticks, so three keep the test short.
  w->esperaCsvSigefTicks = 3;
  if (fetched)
    w->sigefImportarCsvs(tmp.filePath("Poligono.csv"), tmp.filePath("Vertices.csv"),
                         tmp.filePath("Limites.csv"), "Sem Memorial", "", downloads());
  else
    importInteractive(*w, "sigefVertices", tmp.filePath("Vertices.csv"));
  const QPointer<QTimer> timer = waitTimer(*w);
  QVERIFY(timer);
  QCOMPARE(timer->interval(), 10);
  const QStringList before = labelsOf(*w->canvas());
  const int lines = WindowTest::history(*w).size();
  QTRY_VERIFY_WITH_TIMEOUT(!timer, TimeScale::timeout(20 * 3 * 1000));
  QCOMPARE(WindowTest::newLines(*w, lines),
           fetched ? QStringList{QStringLiteral(
                         "Importar SIGEF — o Memorial Descritivo não chegou na pasta do imóvel; "
                         "os confrontantes ficaram com a descrição. Use Importar SIGEF escolhendo "
                         "o PDF do memorial para ver a matrícula.")}
                   : QStringList{});
  QCOMPARE(labelsOf(*w->canvas()), before);
  // The factor is not tied to this window, so it is put back for the tests that follow.
  TempoSigef::setFator(1.0);
  QDir(downloads()).removeRecursively();
}

// The imported perimeter through GTS and the SIGEF export, read back by LibreOffice.
void TstSigefImport::spreadsheetRoundTrip() {
  // Ties the two ends together: what came in as SIGEF files has to leave as a SIGEF spreadsheet
  // with the same values.
  QTemporaryDir tmp;
  const QJsonObject parcel =
      SigefParcelFixture::make(tmp.path(), {"--vertices", "8", "--lon", "-48.7", "--lat", "-22.9"});
  QVERIFY(!parcel.isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Picked through Limites this time, so Vértices has to be the one found beside it.
  importInteractive(*w, "sigefLimites", tmp.filePath("Limites.csv"));
  CadCanvas* c = w->canvas();
  QCOMPARE(c->surveyPoints.size(), std::size_t(8));
  // GTS: the north start, the zone, a click on the perimeter's first vertex.
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  // Both dialogs are prepared before the command is typed, since they may open as soon as it runs
  // or after the click.
  WindowTest::onNextDialog(QStringLiteral("Gerar Tabela SIGEF — confirmar fuso"), [](QDialog* d) {
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  WindowTest::type(*w, QStringLiteral("GTS"));
  const CadCanvas::SurveyPoint p0 = c->surveyPoint(0);
  const CadCanvas::SurveyPoint p1 = c->surveyPoint(1);
  // The click falls halfway between the first two points, on the perimeter's first side and away
  // from the point markers.
  const QPoint at = c->toScreen(QPointF((p0.x + p1.x) / 2, (p0.y + p1.y) / 2)).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  QTableWidget* table = nullptr;
  // The table's window is looked for among the visible top-level windows until it appears, because
  // it stays open and gives no moment to hook into.
  QTRY_VERIFY_WITH_TIMEOUT(
      (table =
           [] {
             for (QWidget* top : QApplication::topLevelWidgets())
               if (top->isVisible())
                 if (auto* t = top->findChild<QTableWidget*>("sigefTabelaPerimetro")) return t;
             return static_cast<QTableWidget*>(nullptr);
           }()) != nullptr,
      TimeScale::timeout(10000));
  QStringList headers;
  for (int k = 0; k < table->columnCount(); ++k) headers << table->horizontalHeaderItem(k)->text();
  MrvdTestResponder r;
  const QString ods = tmp.filePath("parcela.ods");
  // Method and limit are still blank in a table just made: named, and written as they are.
  r.button(QMessageBox::Yes).path(ods);
  // The two answers above are used in turn: Yes to the question about blank fields, then the path
  // for the file. The headers are passed along as the table shows them.
  QVERIFY(w->exportSigefOdsFromTable(table, headers, SigefIdentificationSample::complete()));
  const QString out = tmp.filePath("lo");
  // A profile of its own keeps this run apart from any LibreOffice already open. The last option,
  // -1, writes each sheet to a separate file, hence the sheet's name in the CSV read below.
  RunTool::run(
      QStringLiteral("soffice"),
      {"-env:UserInstallation=file://" + tmp.filePath("perfil"), "--headless", "--convert-to",
       "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", "--outdir",
       out, ods});
  // Each vertex row of the sheet against the CSVs: code, sigmas and altitude as written,
  // coordinates within the sheet's rounding (a thousandth of a second).
  const RunTool::Result py = RunTool::run(
      TestPaths::python(), {script("csv/conferir_planilha.py"), tmp.filePath("parcela.json"),
                            out + "/parcela-perimetro_1.csv"});
  const QJsonObject cmp = QJsonDocument::fromJson(py.out).object();
  // The number of rows is checked along with the errors: if the script failed there would be no
  // JSON, and an empty list of errors alone would look like success.
  QCOMPARE(cmp["linhas"].toInt(), 8);
  QCOMPARE(cmp["erros"].toArray(), QJsonArray());
}

// A parcel at 48°18' W (zone 22 by its longitude) imported into a drawing that holds a
// survey in 23S: no zone is asked, the drawing keeps its zone and its point, and the
// vertices are cs2cs's positions in 23S. Before, the parcel's zone was offered and, taken,
// relabelled the survey.
void TstSigefImport::filledDrawingKeepsItsZone() {
  QTemporaryDir tmp;
  const QJsonObject parcel =
      SigefParcelFixture::make(tmp.path(), {"--vertices", "5", "--lon", "-48.3"});
  QVERIFY(!parcel.isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Puts one survey point into the drawing, in zone 23; it is the point at index 0 below.
  WindowTest::fillWithSurvey(*w, 23);
  // Any zone question is answered with the parcel's own zone, 22S: none should come.
  WindowTest::ZoneAnswers zones(22);
  const Run run = importInteractive(*w, "sigefVertices", tmp.filePath("Vertices.csv"));
  zones.stop();
  // The zone dialog's handler in importInteractive never ran, so its value is still the initial 0.
  QCOMPARE(run.preselectedZone, 0);
  QCOMPARE(c->fusoUtm, 23);
  // The survey's own point and the 5 vertices.
  QCOMPARE(int(c->surveyPoints.size()), 6);
  // The exact coordinates from before the import: the survey was neither moved nor converted.
  QCOMPARE(c->surveyPoint(0).x, 479900.0);
  QCOMPARE(c->surveyPoint(0).y, 8120792.809);
  // The reference is computed in zone 23 although the parcel lies in 22, so vertices projected in
  // their own zone would be far off.
  const std::vector<QPointF> oracle =
      SigefParcelFixture::cs2cs(SigefParcelFixture::lonLatOf(parcel), 23);
  QCOMPARE(int(oracle.size()), 5);
  for (int i = 0; i < 5; ++i) {
    // Index 0 is the survey's point, so vertex i is at i + 1.
    const CadCanvas::SurveyPoint p = c->surveyPoint(i + 1);
    QVERIFY2(std::hypot(p.x - oracle[i].x(), p.y - oracle[i].y()) < 0.001,
             qPrintable(QStringLiteral("%1 %2 × cs2cs %3 %4")
                            .arg(p.x, 0, 'f', 4)
                            .arg(p.y, 0, 'f', 4)
                            .arg(oracle[i].x(), 0, 'f', 4)
                            .arg(oracle[i].y(), 0, 'f', 4)));
  }
  // And no question came: a filled drawing's zone is not the user's to change here.
  QCOMPARE(zones.asked, QString());
}

// Makes a main() with a QApplication, which the windows need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstSigefImport)
#include "tst_sigef_import.moc"
