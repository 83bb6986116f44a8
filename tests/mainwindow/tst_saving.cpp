// Saving drawings, the save-changes question when a drawing or the window closes, and the
// recent-files menu, on the real window with the dialogs answered by the responder.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "base/OdsWriter.h"
#include "documents/DocxPackage.h"
#include "gis/DxfExport.h"
#include "gis/KmlExport.h"
#include "mainwindow/SaveChanges.h"
#include "mainwindow/stamps/MrvdInfo.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/common/SharedFolders.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// The file types as the save dialog lists them. proposals() requires a plain save to offer kNative
// alone and "Salvar como" to offer all three in this order, joined by ";;", so a changed word or
// order here shows up as a failure there.
const QString kNative = QStringLiteral("Desenho Marvendo (*.mrvd)");
const QString kDxf = QStringLiteral("DXF 2013 (*.dxf)");
const QString kR12 = QStringLiteral("DXF R12 - coletoras GNSS (*.dxf)");

// A file that cannot be opened gives the same empty array as an empty file, so two calls can
// compare equal with nothing read. Callers that compare old bytes with new ones need a size or
// content check as well.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds to what the canvas already holds and does not replace it: draw(c, 3, 23) followed by
// draw(c, 2, 24) leaves five polylines and zone 24. Each polyline is one segment starting one unit
// further east than the previous one, so no two are equal.
void draw(CadCanvas& c, int polylines, int zone) {
  std::vector<std::vector<QPointF>> polys;
  for (int i = 0; i < polylines; ++i)
    polys.push_back({QPointF(500000 + i, 7000000), QPointF(500100 + i, 7000050)});
  c.addPolylines(polys, QStringLiteral("0"), false);
  c.fusoUtm = zone;
  // Set by hand so that the question on closing or quitting is due whatever addPolylines() does
  // with the flag.
  c.modified = true;
}

// Tells whether a quit was carried through. The answer only means something when the key was
// removed before the close, as quitting() does.
bool layoutStored() {
  return WindowTest::settings().contains(QStringLiteral("Janela/barrasFlutuantes"));
}
}  // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus "_data" supplies
// its rows; QFETCH then reads the columns by name and type, so a column renamed or retyped in one
// must be changed in the other. Windows and folders are made per test, but the settings store
// outlives them, so a test that depends on a stored key sets or removes it first.
class TstSaving : public QObject {
  Q_OBJECT
 private slots:
  void proposals_data();
  void proposals();
  void types_data();
  void types();
  void writtenFileAndBackup();
  void failedWriteKeepsEverything();
  void failedBackupGoesOn_data();
  void failedBackupGoesOn();
  void otherToolsBackup_data();
  void otherToolsBackup();
  void longNameEveryWriter_data();
  void longNameEveryWriter();
  void plantedLinks_data();
  void plantedLinks();
  void folderSwappedForLink_data();
  void folderSwappedForLink();
  void closeQueuedDuringSave();
  void busyBarOutlivesQuickSave();
  void question();
  void closingSubWindow_data();
  void closingSubWindow();
  void quitting_data();
  void quitting();
  void recentList();
  void recentMenu();
  void recentVanishedAndClear();
  void recentListWhenStoreFails();
};

void TstSaving::proposals_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("sourceFolder");
  QTest::addColumn<QString>("expected");  // relative to the temporary folder
  // With an empty sourceFolder the test leaves the canvas as the window made it, so the proposal
  // falls back to the remembered folder and the plain name "Desenho".
  QTest::newRow("first save") << QString() << QString() << QStringLiteral("Desenho.mrvd");
  QTest::newRow("beside its DXF") << QStringLiteral("Sitio") << QStringLiteral("x")
                                  << QStringLiteral("x/Sitio.mrvd");
  // The folder is known but the object name is empty: the folder is kept and only the name falls
  // back, giving x/Desenho.mrvd.
  QTest::newRow("unnamed beside its DXF")
      << QStringLiteral("") << QStringLiteral("x") << QStringLiteral("x/Desenho.mrvd");
}

// Answers the dialog with a cancel and reads the proposal from the call the responder recorded.
// The cancelled save must return false and leave the canvas without a path.
void TstSaving::proposals() {
  QFETCH(QString, name);
  QFETCH(QString, sourceFolder);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("x")));
  // Done before the window is made. The rows with a source folder show that suggestedFolder takes
  // precedence over this remembered one.
  MrvdFile::rememberFolder(dir.path() + QStringLiteral("/"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  if (!sourceFolder.isEmpty()) {
    c->suggestedFolder = dir.filePath(sourceFolder);
    c->setObjectName(name);
  }
  MrvdTestResponder r;
  // Answers are queued before the call that opens the dialog and are used up in order, one per
  // dialog.
  r.cancel();
  QVERIFY(!w->saveDrawing(c, false));
  QCOMPARE(r.calls().size(), 1);
  const MrvdTestResponder::Call call = r.calls().first();
  QCOMPARE(call.kind, MrvdTestResponder::Kind::SaveFile);
  QCOMPARE(call.title, QStringLiteral("Salvar desenho"));
  QCOMPARE(call.filter, kNative);
  QCOMPARE(call.startPath, QDir(dir.path()).filePath(expected));
  // Giving up the dialog must still hand the keyboard back to the command line, so the user can go
  // on typing.
  QVERIFY(w->commandLine->hasFocus());
  QCOMPARE(c->filePath, QString());

  // The same canvas again, now as "Salvar como": the title changes and the DXF types join the
  // filter. The responder keeps earlier calls, hence index 1.
  r.cancel();
  QVERIFY(!w->saveDrawing(c, true));
  QCOMPARE(r.calls().at(1).title, QStringLiteral("Salvar como"));
  QCOMPARE(r.calls().at(1).filter, QStringList({kNative, kDxf, kR12}).join(QStringLiteral(";;")));
}

// The rows fix how the typed name and the chosen type are reconciled. In "Salvar como" a .dxf or
// .mrvd ending typed by the user beats the type, and a bare name takes the ending of the type. In
// a plain save the result is a native file whatever was typed. One of native and dxf is empty in
// each row, and that decides which branch of types() checks it.
void TstSaving::types_data() {
  QTest::addColumn<bool>("saveAs");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("native");  // the native file written, empty for a DXF export
  QTest::addColumn<QString>("dxf");     // the DXF copy written, with its version
  // The typed ending decides for DXF although the native type is selected, its capitals are kept
  // in the file name, and the version is 2013 because R12 was not picked.
  QTest::newRow("planta.DXF, native type") << true << "planta.DXF" << kNative << ""
                                           << "planta.DXF 2013";
  QTest::newRow("planta, R12") << true << "planta" << kR12 << ""
                               << "planta.dxf R12";
  QTest::newRow("planta.mrvd, DXF type") << true << "planta.mrvd" << kDxf << "planta.mrvd"
                                         << "";
  QTest::newRow("mapa, plain") << false << "mapa" << kNative << "mapa.mrvd"
                               << "";
  // A plain save replaces the .dxf ending instead of adding to it: mapa.mrvd, not mapa.dxf.mrvd.
  QTest::newRow("mapa.dxf, plain") << false << "mapa.dxf" << kNative << "mapa.mrvd"
                                   << "";
  QTest::newRow("mapa.dxf, save as DXF type") << true << "mapa.dxf" << kDxf << ""
                                              << "mapa.dxf 2013";
}

void TstSaving::types() {
  QFETCH(bool, saveAs);
  QFETCH(QString, typed);
  QFETCH(QString, type);
  QFETCH(QString, native);
  QFETCH(QString, dxf);
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  draw(*c, 1, 22);
  const int before = int(WindowTest::history(*w).size());
  MrvdTestResponder r;
  r.path(dir.filePath(typed), type);
  const bool saved = w->saveDrawing(c, saveAs);
  QCOMPARE(r.pending(), 0);
  QStringList written = QDir(dir.path()).entryList(QDir::Files);
  // An archive may be written beside the file; this test is about which drawing files appear, so
  // it is left out of the comparison.
  written.removeAll(QStringLiteral("Backup.zip"));
  if (native.isEmpty()) {
    // A DXF copy: written beside, the drawing keeps its own path, name and modified mark.
    const QString file = dxf.section(' ', 0, 0), version = dxf.section(' ', 1);
    QVERIFY(saved);
    QCOMPARE(written, QStringList{file});
    // "planta.dxf R12" splits at its space into file and version, so the line must begin "DXF R12
    // gravado em <folder>/planta.dxf: ". What follows the colon is left open, and the whole line
    // is printed on failure.
    QVERIFY2(
        WindowTest::newLines(*w, before)
            .last()
            .startsWith(QStringLiteral("DXF %1 gravado em %2: ").arg(version, dir.filePath(file))),
        qPrintable(WindowTest::newLines(*w, before).last()));
    QCOMPARE(c->filePath, QString());
    QVERIFY(c->modified);
  } else {
    QVERIFY(saved);
    QCOMPARE(written, QStringList{native});
    QCOMPARE(c->filePath, dir.filePath(native));
    QCOMPARE(c->objectName(), QFileInfo(native).completeBaseName());
    QVERIFY(!c->modified);
  }
}

// Follows one drawing through two saves. The first asks for a path and sets the file path, the
// names, the history and the recent list; the second reuses the path and must put the previous
// bytes in the archive before overwriting them.
void TstSaving::writtenFileAndBackup() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  draw(*c, 3, 23);
  MrvdTestResponder r;
  const QString path = dir.filePath(QStringLiteral("obra.mrvd"));
  // Typed without an ending and without naming a type, so the .mrvd in the expected path has to be
  // added by the save.
  r.path(dir.filePath(QStringLiteral("obra")));
  const int before = int(WindowTest::history(*w).size());
  QVERIFY(w->saveDrawing(c, false));
  QCOMPARE(c->filePath, path);
  QCOMPARE(c->objectName(), QStringLiteral("obra"));
  QCOMPARE(w->subWindowFor(c)->windowTitle(), QStringLiteral("obra"));
  QVERIFY(!c->modified);
  // Exactly one line: with no earlier file at that path there is nothing to back up and so nothing
  // to say about a backup.
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{QStringLiteral("Desenho salvo em: ") + path});
  QCOMPARE(w->recentFiles().value(0), path);
  QVERIFY(w->commandLine->hasFocus());

  // Python reads the file instead of the program's own loader, so a mistake made alike in writing
  // and loading cannot pass. The output "23 3 True" is the zone, the number of polylines and the
  // presence of the "layers" key.
  const auto json =
      RunTool::python(QStringLiteral("import json,sys\n"
                                     "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
                                     "print(d['fusoUtm'], len(d['polylines']), 'layers' in d)\n"),
                      {path});
  QCOMPARE(json.exitCode, 0);
  QCOMPARE(json.out.trimmed(), QByteArray("23 3 True"));

  // The second save finds a file to back up: its bytes go into Backup.zip first.
  const QByteArray first = readAll(path);
  // The canvas still holds the first three polylines, so the file must end up with 3 + 2 = 5 and
  // zone 24, the "24 5" checked at the end.
  draw(*c, 2, 24);
  QVERIFY(w->saveDrawing(c, false));
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().size(), 1);  // the second save asks no path
  {
    // The bytes of the first version go to a file of their own for Python to compare with. The
    // braces close it, and so flush it, before the script opens it.
    QFile f(dir.filePath(QStringLiteral("first")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(first);
  }
  // Counts the archive members by content and not by name, so the test does not depend on how
  // members are named. The result 1 means that the earlier version was stored, and stored once.
  const auto zip2 = RunTool::python(
      QStringLiteral("import zipfile,sys\n"
                     "z=zipfile.ZipFile(sys.argv[1])\n"
                     "first=open(sys.argv[2],'rb').read()\n"
                     "print(sum(1 for n in z.namelist() if z.read(n)==first))\n"),
      {dir.filePath(QStringLiteral("Backup.zip")), dir.filePath(QStringLiteral("first"))});
  QCOMPARE(zip2.exitCode, 0);
  QCOMPARE(zip2.out.trimmed(), QByteArray("1"));
  const auto again =
      RunTool::python(QStringLiteral("import json,sys\n"
                                     "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
                                     "print(d['fusoUtm'], len(d['polylines']))\n"),
                      {path});
  QCOMPARE(again.out.trimmed(), QByteArray("24 5"));
}

// Saves a small drawing, then makes the second save fail while writing by limiting the size of
// files. The old file, the path, the name and the modified mark must all come through, and the
// message must give the real cause.
void TstSaving::failedWriteKeepsEverything() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  draw(*c, 1, 22);
  const QString path = dir.filePath(QStringLiteral("lote.mrvd"));
  MrvdTestResponder r;
  r.path(path);
  QVERIFY(w->saveDrawing(c, false));
  const QByteArray old = readAll(path);
  QVERIFY(!old.isEmpty());
  // Backup.zip exists after the first save only if there was something to copy: remove it
  // so that the limit below is not spent on it.
  QFile::remove(dir.filePath(QStringLiteral("Backup.zip")));

  // With 400 more polylines the new content is far larger than the old file plus 64 bytes, so the
  // write is certain to hit the limit.
  draw(*c, 400, 22);
  c->setObjectName(QStringLiteral("lote"));
  r.button(QMessageBox::Ok);
  bool saved = true;
  {
    // The limit holds only inside these braces. It has to be gone before the checks, so that
    // nothing the test does afterwards is hindered by it.
    FileSizeLimit limit(old.size() + 64);
    saved = w->saveDrawing(c, false);
  }
  QVERIFY(!saved);
  // The previous content must be there complete, neither cut short nor mixed with the new one.
  // Together with the modified mark checked below, this means the user loses neither the saved
  // version nor the unsaved changes.
  QCOMPARE(readAll(path), old);
  QCOMPARE(c->filePath, path);
  QCOMPARE(c->objectName(), QStringLiteral("lote"));
  QVERIFY(c->modified);
  QCOMPARE(r.pending(), 0);
  // The last call is the error box; the path dialog of the first save is still in the list before
  // it.
  const MrvdTestResponder::Call box = r.calls().last();
  QCOMPARE(box.kind, MrvdTestResponder::Kind::Box);
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.title, QStringLiteral("Salvar desenho"));
  const QStringList lines = box.text.split(QLatin1Char('\n'));
  QCOMPARE(lines.value(0), QStringLiteral("Não foi possível salvar o arquivo selecionado."));
  // The cause of the first failing write, not the cancellation that followed it.
  QCOMPARE(lines.value(1), QStringLiteral("Não foi possível gravar “%1”: arquivo maior que o "
                                          "limite permitido. O arquivo anterior foi mantido.")
                               .arg(path));
  // A failed save must not leave the progress bar on screen. A window without a bar also passes.
  QVERIFY(!w->saveProgressBar || !w->saveProgressBar->isVisible());
}

void TstSaving::failedBackupGoesOn_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("written");  // the history line of the save, without the path
  QTest::newRow("drawing") << "planta.mrvd" << kNative << "Desenho salvo em: ";
  QTest::newRow("DXF 2013") << "planta.dxf" << kDxf << "DXF 2013 gravado em ";
  QTest::newRow("DXF R12") << "planta.dxf" << kR12 << "DXF R12 gravado em ";
}

// A backup that cannot be written (a folder named Backup.zip) is said in the history, and the
// drawing or the DXF copy is written all the same: one rule for both.
void TstSaving::failedBackupGoesOn() {
  QFETCH(QString, typed);
  QFETCH(QString, type);
  QFETCH(QString, written);
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  draw(*c, 2, 22);
  const QString path = dir.filePath(typed);
  {
    // There must be an earlier file at the path, otherwise there would be nothing to back up and
    // the failure under test would never arise.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("antigo");
  }
  // A folder holding the archive's name stops the backup without touching permissions, so the test
  // works the same for an account that permissions do not bind.
  QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Backup.zip")));
  MrvdTestResponder r;
  r.path(path, type);
  const int before = int(WindowTest::history(*w).size());
  QVERIFY(w->saveDrawing(c, true));
  QCOMPARE(r.calls().size(), 1);  // no box
  const QStringList lines = WindowTest::newLines(*w, before);
  // The order matters: the backup is tried before the file is overwritten, so its failure is
  // reported first and the save second. The size check also guards the two index accesses below,
  // since QCOMPARE leaves the function when it fails.
  QCOMPARE(lines.size(), 2);
  QCOMPARE(lines[0], QStringLiteral("Backup — Não foi possível criar o backup: já existe uma pasta "
                                    "com esse nome"));
  // Only the start is compared, because the line of a DXF copy goes on after the path.
  QVERIFY2(lines[1].startsWith(written + path), qPrintable(lines[1]));
  QVERIFY(readAll(path) != QByteArray("antigo"));
  // "antigo" is six bytes long. Being different from it would also be true of an empty or
  // truncated file; more than 100 bytes shows that real content was written.
  QVERIFY(readAll(path).size() > 100);
  QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Backup.zip"))).isDir());
}

void TstSaving::otherToolsBackup_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("written");  // the history line of the save, without the path
  QTest::addColumn<QString>("kind");     // how tests/data/zip/terceiros.py writes Backup.zip
  const QList<QStringList> saves = {{"planta.mrvd", kNative, "Desenho salvo em: "},
                                    {"planta.dxf", kDxf, "DXF 2013 gravado em "},
                                    {"planta.dxf", kR12, "DXF R12 gravado em "}};
  // Three ways of saving times three archives gives nine rows. The row name takes the first two
  // words of the history line, as in "Desenho salvo, deflated" or "DXF R12, bzip2".
  for (const QStringList& s : saves)
    for (const QString kind : {"deflated", "transmitido", "bzip2"})
      QTest::newRow(qPrintable(s[2].section(' ', 0, 1) + ", " + kind))
          << s[0] << s[1] << s[2] << kind;
}

// A Backup.zip another tool wrote beside the file: a save and a DXF copy keep every member of
// it byte for byte; one the program cannot read whole stays as it was, and the history says
// where the copy went instead.
void TstSaving::otherToolsBackup() {
  QFETCH(QString, typed);
  QFETCH(QString, type);
  QFETCH(QString, written);
  QFETCH(QString, kind);
  QTemporaryDir dir;
  const QString script = TestPaths::data(QStringLiteral("zip/terceiros.py"));
  const QString archive = dir.filePath(QStringLiteral("Backup.zip"));
  // A small launcher: it drops its own first argument, so the script finds its path in sys.argv[0]
  // and its parameters after it, and runs it as if it had been started directly.
  const QString run = QStringLiteral(
      "import runpy,sys\nsys.argv=sys.argv[1:]\nrunpy.run_path(sys.argv[0],run_name='__main__')");
  const auto made = RunTool::python(run, {script, QStringLiteral("make"), kind, archive});
  QVERIFY2(made.exitCode == 0, made.err.constData());
  // Kept for the bzip2 rows, where the archive must be found unchanged to the last byte.
  const QByteArray before = readAll(archive);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  draw(*c, 2, 22);
  const QString path = dir.filePath(typed);
  // A second file with the same bytes as the one about to be overwritten. The save does not touch
  // it, so it still holds the previous content when the check is run.
  const QString previous = dir.filePath(QStringLiteral("anterior"));
  for (const QString& p : {path, previous}) {
    QFile old(p);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("desenho anterior");
  }
  MrvdTestResponder r;
  r.path(path, type);
  const int before0 = int(WindowTest::history(*w).size());
  QVERIFY(w->saveDrawing(c, true));
  QCOMPARE(r.calls().size(), 1);  // no box
  const QStringList lines = WindowTest::newLines(*w, before0);
  QVERIFY(readAll(path).size() > 100);
  // For the archives that can be read whole, the save says nothing about the backup and the new
  // member goes into the same archive. The script then compares the result with the original
  // archive and the previous drawing.
  if (kind != QLatin1String("bzip2")) {
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(written + path), qPrintable(lines[0]));
    const auto back = RunTool::python(run, {script, QStringLiteral("check"), archive,
                                            archive + QStringLiteral(".orig"), previous});
    QVERIFY2(back.exitCode == 0, back.err.constData());
    QCOMPARE(back.out.trimmed(), QByteArray("ok"));
    return;
  }
  QCOMPARE(lines.size(), 2);
  // The substitute archive is named after the whole file name, ending included: for planta.mrvd it
  // is "Backup de planta.mrvd.zip". The message names the member that could not be read and the
  // reason.
  QCOMPARE(lines[0],
           QStringLiteral("Backup — Backup.zip não pôde ser lido por inteiro (o membro “contrato "
                          "do cliente.txt” usa um método de compressão que o programa não lê) e "
                          "foi mantido como estava; a cópia foi guardada em Backup de %1.zip.")
               .arg(typed));
  QVERIFY2(lines[1].startsWith(written + path), qPrintable(lines[1]));
  QCOMPARE(readAll(archive), before);
  // testzip() gives None when the checksums of all members agree, so "None 1 desenho anterior"
  // means a sound archive with a single member that holds the previous bytes.
  const auto own = RunTool::python(QStringLiteral("import sys,zipfile\n"
                                                  "z=zipfile.ZipFile(sys.argv[1])\n"
                                                  "print(z.testzip(), len(z.namelist()), "
                                                  "z.read(z.namelist()[0]).decode())\n"),
                                   {dir.filePath(QStringLiteral("Backup de %1.zip").arg(typed))});
  QCOMPARE(own.out.trimmed(), QByteArray("None 1 desenho anterior"));
}

// The sentence around the cause differs from writer to writer, but the cause itself is one shared
// text, so changing it means changing it in one place here too.
void TstSaving::longNameEveryWriter_data() {
  QTest::addColumn<QString>("writer");
  QTest::addColumn<QString>("expected");  // %1: the path
  const QString cause = QStringLiteral("nome de arquivo longo demais");
  QTest::newRow("drawing") << "drawing"
                           << "Não foi possível gravar “%1.mrvd”: " + cause +
                                  ". O arquivo anterior foi mantido.";
  QTest::newRow("DXF") << "dxf"
                       << "Não foi possível gravar o arquivo DXF: " + cause;
  QTest::newRow("ODS") << "ods"
                       << "Falha ao gravar o conteúdo do arquivo: " + cause + ".";
  QTest::newRow("ZIP") << "zip"
                       << "Falha ao gravar o conteúdo do arquivo: " + cause + ".";
  QTest::newRow("DOCX") << "docx"
                        << "Falha ao gravar o conteúdo do arquivo: " + cause + ".";
  QTest::newRow("KML") << "kml"
                       << "Não foi possível gravar o arquivo KML: " + cause;
  // MrvdInfo::write() reports the bare cause, without a sentence around it.
  QTest::newRow("identification block") << "mrvdinfo" << cause;
}

// A name longer than the system takes: every writer says so in Portuguese, one table of causes
// for all, and writes nothing.
void TstSaving::longNameEveryWriter() {
  QFETCH(QString, writer);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  // 256 letters plus ".ext" make a name of 260 characters, above the 255 bytes that common file
  // systems take. The folder exists and can be written, so the length of the name is the only
  // reason to fail.
  const QString path = dir.filePath(QString(256, QLatin1Char('a')) + QStringLiteral(".ext"));
  QString error;
  // Starts as true so that a row whose writer matches none of the branches fails at QVERIFY(!ok)
  // and does not pass without having tested anything.
  bool ok = true;
  CadCanvas drawing;
  draw(drawing, 2, 22);
  // The drawing is the one case that goes through the window: a path dialog and then the error
  // box. The first line of the box is the general message, so the cause is taken from the second
  // line on.
  if (writer == "drawing") {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    CadCanvas* c = w->canvas();
    draw(*c, 2, 22);
    MrvdTestResponder r;
    r.path(path, kNative).button(QMessageBox::Ok);
    ok = w->saveDrawing(c, true);
    QCOMPARE(r.calls().size(), 2);
    error = r.calls().at(1).text.section(QLatin1Char('\n'), 1);
  } else if (writer == "dxf") {
    ok = DxfExport::write(drawing, path, false, &error);
  } else if (writer == "ods") {
    ok = OdsWriter::writeSpreadsheet(path, {OdsWriter::Sheet{"a", {{"1"}}}}, &error);
  } else if (writer == "zip") {
    ok = OdsWriter::writeZip(path, {{"a.txt", "a"}}, &error);
  } else if (writer == "docx") {
    ok = DocxPackage::write(path, {{"a.xml", "<a/>"}}, &error);
  } else if (writer == "kml") {
    ok = KmlExport::write(path, "a", {}, 22, &error);
  } else if (writer == "mrvdinfo") {
    ok = MrvdInfo::write(path, CadCanvas::PropertyInfoBlock(), &error);
  }
  QVERIFY(!ok);
  // The temporary path is turned back into "%1" before comparing. For the drawing the save has
  // added its own ending to the .ext name, which is why that row expects "%1.mrvd".
  QCOMPARE(QString(error).replace(path, "%1"), expected);
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TstSaving::plantedLinks_data() {
  QTest::addColumn<QString>("planted");  // "archive" or "drawing"
  QTest::addColumn<int>("folderMode");
  // With the sticky bit set, Linux may itself refuse to follow another account's link in a folder
  // open to all; without it, that rule does not apply. Running both modes shows that the refusal
  // does not depend on the system.
  for (int mode : {0777, 01777}) {
    const QString m = mode == 0777 ? QStringLiteral("0777") : QStringLiteral("1777");
    QTest::newRow(qPrintable("Backup.zip another account's link, " + m)) << "archive" << mode;
    QTest::newRow(qPrintable("the drawing's name another account's link, " + m))
        << "drawing" << mode;
  }
}

// A drawing saved in a folder other accounts may write, where one of them has put links: at
// Backup.zip, the backup is refused and said, and the drawing saved; at the drawing's name,
// the backup and the save are both refused with their reason. No file of the user's changes.
void TstSaving::plantedLinks() {
  QFETCH(QString, planted);
  QFETCH(int, folderMode);
  TestAccount other;
  // The scene needs a second account and suitable folders. Where the machine offers neither, the
  // test is skipped with the reason and does not fail.
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString shared = place.folder(QStringLiteral("comum"), mode_t(folderMode));
  // The folder and the file in it are private to the user running the test, and the program runs
  // as that user. A save that followed the link would therefore be able to write here, and the
  // comparison of the text would show it.
  const QString vault = place.folder(QStringLiteral("cofre"), 0700);
  QVERIFY(!shared.isEmpty() && !vault.isEmpty());
  const QString secret = vault + QStringLiteral("/segredo.txt");
  const QByteArray secretText("SEGREDO DO CLIENTE\n");
  QVERIFY(SharedFolders::writeFile(secret, secretText, 0600));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  draw(*c, 3, 22);
  const QString path = shared + QStringLiteral("/planta.mrvd");
  // A canvas that already has a path is saved without a dialog, so the first box, if one appears,
  // is the error box.
  c->filePath = path;
  // The archive rows need an earlier drawing, or no backup would be tried and the link would never
  // be met. In the other rows the link itself stands at the drawing's name.
  if (planted == "archive") {
    QVERIFY(SharedFolders::writeFile(path, "antigo", 0644));
    QVERIFY(SharedFolders::plantLink(secret, shared + QStringLiteral("/Backup.zip"), other.uid(),
                                     other.gid()));
  } else {
    QVERIFY(SharedFolders::plantLink(secret, path, other.uid(), other.gid()));
  }
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  const int before = int(WindowTest::history(*w).size());
  const bool saved = w->saveDrawing(c, false);
  // Checked before the outcome of the save, and in both cases: whatever the program reports, the
  // file behind the link must hold its original text.
  QCOMPARE(SharedFolders::readFile(secret), secretText);
  const QString refused = QStringLiteral("o nome é um link simbólico de outra conta");
  if (planted == "archive") {
    QVERIFY(saved);
    QCOMPARE(WindowTest::newLines(*w, before),
             (QStringList{QStringLiteral("Backup — Não foi possível criar o backup: ") + refused,
                          QStringLiteral("Desenho salvo em: ") + path}));
    // The drawing must be a real file with the three polylines in it, while the link at Backup.zip
    // stays where it was and still points to the same target.
    QVERIFY(!QFileInfo(path).isSymLink());
    const auto json = RunTool::python(
        QStringLiteral("import json,sys\nprint(len(json.load(open(sys.argv[1]))['polylines']))"),
        {path});
    QCOMPARE(json.out.trimmed(), QByteArray("3"));
    QCOMPARE(QFileInfo(shared + QStringLiteral("/Backup.zip")).symLinkTarget(), secret);
    return;
  }
  QVERIFY(!saved);
  // A single line, about the backup; no "Desenho salvo em" may follow it. The reason is the same
  // text in the history and in the box.
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList{QStringLiteral("Backup — Não foi possível ler o arquivo pra fazer o backup: ") +
                  refused});
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls()[0].text,
           QStringLiteral("Não foi possível salvar o arquivo selecionado.\nNão foi possível abrir "
                          "“%1” para gravar: %2")
               .arg(path, refused));
  QCOMPARE(QFileInfo(path).symLinkTarget(), secret);
  // Hidden and system entries are listed too, so a temporary file or a half-made archive left by
  // the refused save would be seen. Only the link remains.
  QCOMPARE(
      QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
      QStringList{QStringLiteral("planta.mrvd")});
}

void TstSaving::folderSwappedForLink_data() {
  QTest::addColumn<QString>("leadsTo");  // "attacker": the other account's folder; "home": the
                                         // user's private folder
  QTest::newRow("link to the other account's folder") << "attacker";
  QTest::newRow("link to the user's private folder") << "home";
}

// "Salvar como" to <folder open to all>/vdir/novo.mrvd, where another account moved the user's
// folder vdir aside and put its link in its place before the save: refused, naming the link;
// nothing lands where the link leads and no file of anyone's changes.
void TstSaving::folderSwappedForLink() {
  QFETCH(QString, leadsTo);
  TestAccount other;
  if (!other.ok()) QSKIP(qPrintable(other.reason()));
  SharedFolders place;
  if (!place.ok()) QSKIP(qPrintable(place.reason()));
  const QString shared = place.folder(QStringLiteral("comum"), 0777);
  const QString theirs = place.folder(QStringLiteral("deles"), 0755);
  const QString home = place.folder(QStringLiteral("casa"), 0700);
  QVERIFY(!shared.isEmpty() && !theirs.isEmpty() && !home.isEmpty());
  const QString vdir = shared + QStringLiteral("/vdir");
  QVERIFY(QDir().mkdir(vdir));
  const QByteArray theirText("desenho da outra conta\n"), homeText("desenho da casa\n");
  // Both destinations get a novo.mrvd of their own, so a save that went through the link would
  // overwrite a file with known text. The folder is handed to the other account only after its
  // file is in place.
  QVERIFY(SharedFolders::writeFile(theirs + QStringLiteral("/novo.mrvd"), theirText));
  QVERIFY(SharedFolders::writeFile(home + QStringLiteral("/novo.mrvd"), homeText, 0600));
  QVERIFY(::chown(QFile::encodeName(theirs).constData(), other.uid(), other.gid()) == 0);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  draw(*c, 3, 22);
  const QString path = vdir + QStringLiteral("/novo.mrvd");
  // The swap is done once the canvas is ready and before the save. The path handed to the dialog
  // still reads .../vdir/novo.mrvd, but from here on vdir is a link.
  QVERIFY(SharedFolders::swapForLink(vdir, leadsTo == "attacker" ? theirs : home, other));
  MrvdTestResponder r;
  r.path(path, kNative);
  r.button(QMessageBox::Ok);
  const int before = int(WindowTest::history(*w).size());
  QVERIFY(!w->saveDrawing(c, true));
  // The message must name the folder that is a link, not the drawing, since the name of the
  // drawing is not what stands in the way.
  const QString refused = QStringLiteral("“%1” é um link simbólico de outra conta").arg(vdir);
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls()[1].text,
           QStringLiteral("Não foi possível salvar o arquivo selecionado.\nNão foi possível abrir "
                          "“%1” para gravar: %2")
               .arg(path, refused));
  // Other lines, such as one about the backup, are allowed here; what must not appear is a report
  // of success.
  for (const QString& line : WindowTest::newLines(*w, before))
    QVERIFY2(!line.startsWith(QStringLiteral("Desenho salvo")), qPrintable(line));
  QCOMPARE(SharedFolders::readFile(theirs + QStringLiteral("/novo.mrvd")), theirText);
  QCOMPARE(SharedFolders::readFile(home + QStringLiteral("/novo.mrvd")), homeText);
  const auto listing = [](const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
  };
  // Both folders are checked in both rows, whichever one the link leads to, and a leftover under a
  // temporary name would show up as a second entry.
  QCOMPARE(listing(theirs), QStringList{QStringLiteral("novo.mrvd")});
  QCOMPARE(listing(home), QStringList{QStringLiteral("novo.mrvd")});
  // The user's own folder, moved aside under this name, was empty and must still be: the save may
  // not find its way there either.
  QCOMPARE(listing(vdir + QStringLiteral(".antiga")), QStringList{});
  QVERIFY(c->modified);
}

// The save must not serve queued events while it works. If it did, the queued close could reach
// the subwindow halfway through writing its canvas.
void TstSaving::closeQueuedDuringSave() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  draw(*c, 50, 22);
  c->filePath = dir.filePath(QStringLiteral("fila.mrvd"));
  // Becomes null once the subwindow is destroyed, which is how the test can tell before from after
  // without touching a dead pointer.
  QPointer<QMdiSubWindow> sub = w->subWindowFor(c);
  // A click on the close button that arrives while the drawing is written.
  QTimer::singleShot(0, sub, [sub] { sub->close(); });
  MrvdTestResponder r;
  QVERIFY(w->saveDrawing(c, false));
  QVERIFY(sub);  // nothing was served meanwhile
  // The waiting macro runs the event loop, so the queued close is served only now. By this time
  // the save has cleared the modified mark, and there is nothing left to ask.
  QTRY_VERIFY(!sub);
  QCOMPARE(r.calls().size(), 0);  // saved: the close asked nothing
  QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("fila.mrvd"))));
}

// A quick save would be over before the user noticed the bar, so it has to be visible still when
// saveDrawing() returns, and go away by itself afterwards.
void TstSaving::busyBarOutlivesQuickSave() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(w->saveProgressBar);
  QVERIFY(!w->saveProgressBar->isVisible());
  CadCanvas* c = w->canvas();
  c->filePath = dir.filePath(QStringLiteral("rapido.mrvd"));
  QVERIFY(w->saveDrawing(c, false));
  QVERIFY(w->saveProgressBar->isVisible());
  // Hiding the bar depends on the event loop, which this macro keeps running. The waiting time
  // goes through TimeScale and is only an upper bound.
  QTRY_VERIFY_WITH_TIMEOUT(!w->saveProgressBar->isVisible(), TimeScale::timeout(5000));
}

// Fixes the results the callers depend on: 0 to save, 1 to go on without saving, 2 to stay.
// Dismissing the dialog counts as 2, so closing the question can never discard a drawing.
void TstSaving::question() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder r;
  // Four answers for the four calls below, used in this order. The last one dismisses the dialog
  // without pressing a button.
  r.buttonText(QStringLiteral("Salvar"))
      .buttonText(QStringLiteral("Não salvar"))
      .buttonText(QStringLiteral("Cancelar"))
      .cancel();
  QCOMPARE(askSaveChanges(w.get(), true, QStringLiteral("Fechar desenho"), QStringLiteral("A&B")),
           0);
  QCOMPARE(askSaveChanges(w.get(), false, QStringLiteral("Sair do Marvendo"), QStringLiteral("x")),
           1);
  QCOMPARE(askSaveChanges(w.get(), true, QStringLiteral("Sair do Marvendo"), QStringLiteral("x")),
           2);
  QCOMPARE(askSaveChanges(w.get(), true, QStringLiteral("Sair do Marvendo"), QStringLiteral("x")),
           2);
  const MrvdTestResponder::Call call = r.calls().first();
  QCOMPARE(call.kind, MrvdTestResponder::Kind::Dialog);
  QCOMPARE(call.title, QStringLiteral("Fechar desenho"));
  // The "&" in the name must appear as typed and not be taken as the mark of a shortcut letter.
  QCOMPARE(call.text, QStringLiteral("Salvar as alterações em “A&B”?"));
  QCOMPARE(call.buttons, QStringList({"Não salvar", "Cancelar", "Salvar"}));
  QCOMPARE(call.defaultButton, QStringLiteral("Salvar"));
  // The last two calls both return 2; the recorded answer shows that the fourth was really the
  // dismissal and not the "Cancelar" button.
  QCOMPARE(r.calls().at(3).answer, QStringLiteral("cancel"));
}

// The drawing stays open in two cases: the user cancels, or asks to save and the save fails.
// Closing after a failed save would lose the changes the user wanted kept.
void TstSaving::closingSubWindow_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("writable");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<bool>("written");
  QTest::newRow("cancel") << "Cancelar" << true << false << false;
  QTest::newRow("save") << "Salvar" << true << true << true;
  QTest::newRow("failed save") << "Salvar" << false << false << false;
  QTest::newRow("discard") << "Não salvar" << true << true << false;
}

void TstSaving::closingSubWindow() {
  QFETCH(QString, answer);
  QFETCH(bool, writable);
  QFETCH(bool, closes);
  QFETCH(bool, written);
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  draw(*c, 1, 22);
  // The folder "missing" is never created, so the save of that row fails when it tries to write.
  const QString path =
      dir.filePath(writable ? QStringLiteral("a.mrvd") : QStringLiteral("missing/a.mrvd"));
  c->filePath = path;
  QPointer<QMdiSubWindow> sub = w->subWindowFor(c);
  MrvdTestResponder r;
  r.buttonText(answer);
  // A failed save shows its own error box after the question, and that box needs an answer of its
  // own.
  if (!writable) r.button(QMessageBox::Ok);
  sub->close();
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().first().title, QStringLiteral("Fechar desenho"));
  QCOMPARE(r.calls().first().text, QStringLiteral("Salvar as alterações em “Desenho1”?"));
  if (closes)
    QTRY_VERIFY(!sub);
  else {
    // Events are served for a moment before the check, so that a close that was only postponed
    // would have taken effect and been noticed.
    QTest::qWait(50);
    QVERIFY(sub && sub->isVisible());
    QVERIFY(c->modified);
  }
  QCOMPARE(QFileInfo::exists(path), written);

  // Unmodified drawings close without a question.
  w->newDrawing();
  QPointer<QMdiSubWindow> plain = w->subWindowFor(w->canvas());
  // The responder goes on recording, so the number of calls before and after is compared; closing
  // the unmodified drawing must add none.
  const int calls = int(r.calls().size());
  plain->close();
  QTRY_VERIFY(!plain);
  QCOMPARE(int(r.calls().size()), calls);
}

// In both lists the first value belongs to um.mrvd and the second to dois.mrvd, the order in which
// the drawings are asked about. One refusal or failure at any point keeps the window open.
void TstSaving::quitting_data() {
  QTest::addColumn<QStringList>("answers");
  QTest::addColumn<bool>("firstWritable");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QList<bool>>("modifiedAfter");
  QTest::addColumn<QList<bool>>("written");
  QTest::newRow("cancel") << QStringList{"Cancelar"} << true << false << QList<bool>{true, true}
                          << QList<bool>{false, false};
  // Giving up the first and then cancelling must not lose the first's changes later.
  QTest::newRow("discard, cancel") << QStringList{"Não salvar", "Cancelar"} << true << false
                                   << QList<bool>{true, true} << QList<bool>{false, false};
  // Only when every drawing has been answered are the modified marks cleared. Compared with the
  // row above, the same first answer leads to a different result because of the second.
  QTest::newRow("discard, discard") << QStringList{"Não salvar", "Não salvar"} << true << true
                                    << QList<bool>{false, false} << QList<bool>{false, false};
  QTest::newRow("save, save") << QStringList{"Salvar", "Salvar"} << true << true
                              << QList<bool>{false, false} << QList<bool>{true, true};
  // The first save fails and its box is answered with OK. No question follows about the second
  // drawing, so both remain modified and the window stays.
  QTest::newRow("failed save stops") << QStringList{"Salvar", "OK"} << false << false
                                     << QList<bool>{true, true} << QList<bool>{false, false};
  // The discarded drawing is not written although the one after it is: the answers are kept per
  // drawing.
  QTest::newRow("discard, save") << QStringList{"Não salvar", "Salvar"} << true << true
                                 << QList<bool>{false, false} << QList<bool>{false, true};
}

void TstSaving::quitting() {
  QFETCH(QStringList, answers);
  QFETCH(bool, firstWritable);
  QFETCH(bool, accepted);
  QFETCH(QList<bool>, modifiedAfter);
  QFETCH(QList<bool>, written);
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->newDrawing();
  const QList<QMdiSubWindow*> subs = WindowTest::drawings(*w);
  QCOMPARE(subs.size(), 2);
  QList<QPointer<CadCanvas>> canvases{canvasOf(subs[0]), canvasOf(subs[1])};
  // The folder "nada" does not exist, which makes the first save fail in the row that asks for it.
  const QStringList paths{dir.filePath(firstWritable ? "um.mrvd" : "nada/um.mrvd"),
                          dir.filePath("dois.mrvd")};
  for (int i = 0; i < 2; ++i) {
    draw(*canvases[i], 1, 22);
    canvases[i]->filePath = paths[i];
  }
  QSettings s = WindowTest::settings();
  // Removed and written out first, so that finding the key afterwards can only come from this
  // close.
  s.remove(QStringLiteral("Janela/barrasFlutuantes"));
  s.sync();
  MrvdTestResponder r;
  for (const QString& a : answers) {
    // "OK" stands for the button of the error box; the other answers are the captions of the
    // buttons in the question.
    if (a == QLatin1String("OK"))
      r.button(QMessageBox::Ok);
    else
      r.buttonText(a);
  }
  QCloseEvent close;
  // The event is sent directly to the window, so its accepted state can be read afterwards, and
  // that state is the decision about quitting.
  QApplication::sendEvent(w.get(), &close);
  QCOMPARE(r.pending(), 0);
  QCOMPARE(close.isAccepted(), accepted);
  QCOMPARE(r.calls().first().title, QStringLiteral("Sair do Marvendo"));
  QCOMPARE(r.calls().first().text, QStringLiteral("Salvar as alterações em “Desenho1”?"));
  for (int i = 0; i < 2; ++i) {
    QCOMPARE(canvases[i]->modified, modifiedAfter[i]);
    QCOMPARE(QFileInfo::exists(paths[i]), written[i]);
  }
  // The layout is stored only when the window really closes; a cancelled quit must leave the
  // settings as they were.
  QCOMPARE(layoutStored(), accepted);
}

void TstSaving::recentList() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // One more than the list holds. The newest goes to the top and the oldest drops off: after d1 to
  // d21 the list runs from d21 down to d2, 20 entries.
  for (int i = 1; i <= 21; ++i) w->addRecentFile(dir.filePath(QStringLiteral("d%1.mrvd").arg(i)));
  QStringList list = w->recentFiles();
  QCOMPARE(list.size(), 20);
  QCOMPARE(list.first(), dir.filePath(QStringLiteral("d21.mrvd")));
  QCOMPARE(list.last(), dir.filePath(QStringLiteral("d2.mrvd")));
  // Again at the top, once; a name that differs by case is another file here.
  w->addRecentFile(dir.filePath(QStringLiteral("d5.mrvd")));
  // Adding d5 moves it to the top and keeps the list at 20; D5 is new, goes above it and pushes d2
  // out. The top two are then D5 and d5, with d5 present once.
  w->addRecentFile(dir.filePath(QStringLiteral("D5.mrvd")));
  list = w->recentFiles();
  QCOMPARE(list.size(), 20);
  QCOMPARE(list.mid(0, 2), QStringList({dir.filePath("D5.mrvd"), dir.filePath("d5.mrvd")}));
  QCOMPARE(list.count(dir.filePath("d5.mrvd")), 1);
  // An empty path must change nothing, neither add an entry nor reorder the list.
  w->addRecentFile(QString());
  QCOMPARE(w->recentFiles(), list);
  // Relative paths are stored absolute.
  QDir::setCurrent(dir.path());
  w->addRecentFile(QStringLiteral("rel.mrvd"));
  QCOMPARE(w->recentFiles().first(), dir.filePath("rel.mrvd"));
}

void TstSaving::recentMenu() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The menu may not have been created yet, and rebuildRecentMenu() needs one to fill. The window
  // as parent takes care of deleting it.
  if (!w->recentMenu) w->recentMenu = new QMenu(w.get());
  QSettings s = WindowTest::settings();
  s.remove(QStringLiteral("Recentes/arquivos"));
  w->rebuildRecentMenu();
  // An empty list still gives one entry, disabled, so that the menu does not open blank.
  QCOMPARE(w->recentMenu->actions().size(), 1);
  QCOMPARE(w->recentMenu->actions().first()->text(), QStringLiteral("Nenhum desenho recente"));
  QVERIFY(!w->recentMenu->actions().first()->isEnabled());

  // One character over what the menu shows. The start is cut and the end kept: "…" plus the last
  // 59 characters makes 60.
  const QString longFolder = QStringLiteral("/") + QString(60, QLatin1Char('p'));  // 61 characters
  QStringList stored;
  for (int i = 1; i <= 12; ++i) stored << QStringLiteral("/obras/m%1.mrvd").arg(i);
  // Positions 10 and 11 become menu entries 11 and 12. The relative path inserted afterwards at
  // position 3 takes no number, which is why entry 4 is still m4.mrvd.
  stored[10] = longFolder + QStringLiteral("/longe.mrvd");
  stored[11] = QStringLiteral("/obras/A&B.mrvd");
  stored.insert(3, QStringLiteral("relativo/nada.mrvd"));  // hand-edited: skipped
  s.setValue(QStringLiteral("Recentes/arquivos"), stored);
  s.sync();
  w->rebuildRecentMenu();
  const QList<QAction*> actions = w->recentMenu->actions();
  // Twelve drawings, a separator and the command that clears the list; the relative path is not
  // among them.
  QCOMPARE(actions.size(), 14);
  // Entries 1 to 9 have "&" before the number and can be chosen with that digit. From 10 on there
  // is none, since a menu shortcut is a single character.
  QCOMPARE(actions[0]->text(), QStringLiteral("&1  m1.mrvd   —   /obras"));
  QCOMPARE(actions[3]->text(), QStringLiteral("&4  m4.mrvd   —   /obras"));
  QCOMPARE(actions[8]->text(), QStringLiteral("&9  m9.mrvd   —   /obras"));
  QCOMPARE(actions[9]->text(), QStringLiteral("10  m10.mrvd   —   /obras"));
  QCOMPARE(actions[10]->text(), QStringLiteral("11  longe.mrvd   —   …") + longFolder.right(59));
  // In menu text a single "&" marks a shortcut and would disappear, so it is doubled. The tool tip
  // and the status tip carry the path as it is.
  QCOMPARE(actions[11]->text(), QStringLiteral("12  A&&B.mrvd   —   /obras"));
  QCOMPARE(actions[11]->toolTip(), QStringLiteral("/obras/A&B.mrvd"));
  QCOMPARE(actions[11]->statusTip(), QStringLiteral("/obras/A&B.mrvd"));
  QVERIFY(actions[12]->isSeparator());
  QCOMPARE(actions[13]->text(), QStringLiteral("Limpar lista"));
}

void TstSaving::recentVanishedAndClear() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  if (!w->recentMenu) w->recentMenu = new QMenu(w.get());
  WindowTest::settings().remove(QStringLiteral("Recentes/arquivos"));
  // Neither file is ever created. Only the entry that is clicked may leave the list: the other
  // stays in it although it is missing as well, so removal depends on the click and not on a sweep
  // of the list.
  const QString gone = dir.filePath(QStringLiteral("sumiu.mrvd"));
  const QString kept = dir.filePath(QStringLiteral("fica.mrvd"));
  w->addRecentFile(kept);
  w->addRecentFile(gone);
  w->rebuildRecentMenu();
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  // The entry added last is at the top, so the first action opens the vanished file.
  w->recentMenu->actions().first()->trigger();
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().first().title, QStringLiteral("Abrir recentes"));
  QCOMPARE(r.calls().first().icon, QMessageBox::Warning);
  QCOMPARE(
      r.calls().first().text,
      QStringLiteral(
          "O arquivo não existe mais (foi movido, renomeado ou está num disco desconectado):\n\n") +
          gone + QStringLiteral("\n\nEle saiu da lista."));
  QCOMPARE(w->recentFiles(), QStringList{kept});
  // The actions are made anew from the shortened list before the last one, "Limpar lista", is
  // used. Clearing removes the key itself instead of storing an empty list.
  w->rebuildRecentMenu();
  w->recentMenu->actions().last()->trigger();
  QVERIFY(!WindowTest::settings().contains(QStringLiteral("Recentes/arquivos")));
}

// Opening drawings writes the recent list with no action of the user: under a file-size limit
// the settings file stays byte for byte, the history says so once, the list holds for the run.
void TstSaving::recentListWhenStoreFails() {
  QTemporaryDir dir;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QSettings* s = MrvdFile::settings();
  QStringList stored;
  // Twenty long paths bring the settings file above 2048 bytes. Since the limit below has that
  // same value, no complete rewrite of the file can fit in it.
  for (int i = 1; i <= 20; ++i)
    stored << dir.filePath(
        QStringLiteral("obras/fazenda_sao_joao_%1/levantamento_final.mrvd").arg(i));
  s->setValue(QStringLiteral("Recentes/arquivos"), stored);
  s->setValue(QStringLiteral("Layout/commandDockHeight"), 180);
  s->sync();
  QFile file(s->fileName());
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  QVERIFY(before.size() > 2048);
  const int lines = WindowTest::history(*w).size();
  {
    const FileSizeLimit limit(2048);
    // Events are served after each addition, so a postponed write of the settings gets its chance
    // each time. Several attempts can fail here, and the history must still gain a single line.
    for (const char* name : {"a.mrvd", "b.mrvd", "c.mrvd"}) {
      w->addRecentFile(dir.filePath(QLatin1String(name)));
      QCoreApplication::processEvents();
    }
    // Read while the limit is still in force, before any later write could succeed and change the
    // file.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
  }
  QCOMPARE(
      WindowTest::newLines(*w, lines),
      QStringList{QStringLiteral("Configurações não gravadas em %1 — motivo: arquivo maior que "
                                 "o limite permitido. As mudanças valem até fechar o "
                                 "programa; o arquivo anterior ficou como estava.")
                      .arg(s->fileName())});
  // The three additions are there, newest first, although none reached the disk: the running
  // program works with the values in memory.
  QCOMPARE(w->recentFiles().mid(0, 3),
           (QStringList{dir.filePath("c.mrvd"), dir.filePath("b.mrvd"), dir.filePath("a.mrvd")}));
  // Looks at names that contain the name of the settings file, hidden ones included, so a
  // temporary or lock file left by the failed writes would be listed too.
  QDir folder = QFileInfo(s->fileName()).dir();
  QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Marvendo.ini")),
           QStringList{QStringLiteral("Marvendo.ini")});
}

QTEST_MAIN(TstSaving)
#include "tst_saving.moc"
