// File dialogs that remember the folder: start-path rules, what is remembered, the start
// without a Desktop folder and the file list's texts in Portuguese under the C locale.
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "tests/common/FileDialogTexts.h"

namespace {
// Drives MrvdFile's path rules and dialogs against a temporary folder tree, the Desktop and one
// settings key that holds the last folder. The folders are laid out once, and the key is cleared
// before every row, so a row stores what it needs itself. Table rows write paths with short tokens
// that are expanded when the test runs. Some tests queue answers in a responder and read back what
// was recorded; others show the dialog itself and inspect or operate its widgets.
const QString kKey = QStringLiteral("Paths/lastDrawingFolder");

// A macro because it declares a local object under the given name. QSettings objects on the same
// file within one process see each other's changes, so a test can write the key through one and
// read it through another.
#define MARVENDO_SETTINGS(name)                                                          \
  QSettings name(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"), \
                 QStringLiteral("Marvendo"))
}  // namespace

class TestMrvdFile : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void startPath_data();
  void startPath();
  void remember_data();
  void remember();
  void withoutDesktop_data();
  void withoutDesktop();
  void listTexts();
  void savedNameTakesItsEnding_data();
  void savedNameTakesItsEnding();

 private:
  // $T: a temporary tree; $D: the Desktop; $L: the remembered folder.
  QString expand(QString s) const {
    // Text without a token, the empty string included, passes through unchanged, so bare file
    // names can stand in the same columns as full paths.
    s.replace(QLatin1String("$T"), tmp_.path());
    s.replace(QLatin1String("$D"), desktop_);
    s.replace(QLatin1String("$L"), remembered_);
    return s;
  }
  QTemporaryDir tmp_;
  QString desktop_, remembered_;
};

// Runs once, before the rows. The folders "sumiu" and "apagada" named in the tables are
// deliberately absent here: those rows need paths that do not exist, so creating them would change
// what is tested. mkpath also makes missing parents, so the Desktop itself exists after its "sub"
// is made.
void TestMrvdFile::initTestCase() {
  QVERIFY(tmp_.isValid());
  desktop_ = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  QVERIFY(!desktop_.isEmpty());
  QVERIFY(QDir().mkpath(desktop_ + QStringLiteral("/sub")));
  remembered_ = tmp_.filePath(QStringLiteral("lembrada"));
  QVERIFY(QDir().mkpath(remembered_));
  QVERIFY(QDir().mkpath(tmp_.filePath(QStringLiteral("existe"))));
  QVERIFY(QDir().mkpath(tmp_.filePath(QStringLiteral("outra"))));
  QFile f(tmp_.filePath(QStringLiteral("existe/a.txt")));
  QVERIFY(f.open(QIODevice::WriteOnly));
}

// Runs before every row, so a folder remembered by one row can't decide the start path of the
// next.
void TestMrvdFile::init() {
  MARVENDO_SETTINGS(s);
  s.remove(kKey);
}

void TestMrvdFile::startPath_data() {
  QTest::addColumn<QString>("stored");  // value of the key before the call
  QTest::addColumn<QString>("proposed");
  QTest::addColumn<QString>("expected");

  // With nothing remembered and nothing proposed, the Desktop is the last resort.
  QTest::newRow("nada guardado") << ""
                                 << ""
                                 << "$D";
  QTest::newRow("vazio") << "$L"
                         << ""
                         << "$L";
  QTest::newRow("só espaços") << "$L"
                              << "   "
                              << "$L";
  QTest::newRow("nome solto") << "$L"
                              << "lote 12.dxf"
                              << "$L/lote 12.dxf";
  // A proposal of the Desktop itself counts as no choice of folder and gives way to the remembered
  // one. The same holds for a file directly on it, which keeps its name: $D/mapa.pdf becomes
  // $L/mapa.pdf. A subfolder of the Desktop is a real choice and stays.
  QTest::newRow("a própria área de trabalho") << "$L"
                                              << "$D"
                                              << "$L";
  QTest::newRow("área de trabalho com barra") << "$L"
                                              << "$D/"
                                              << "$L";
  QTest::newRow("arquivo na área de trabalho") << "$L"
                                               << "$D/mapa.pdf"
                                               << "$L/mapa.pdf";
  QTest::newRow("subpasta da área de trabalho fica") << "$L"
                                                     << "$D/sub/mapa.pdf"
                                                     << "$D/sub/mapa.pdf";
  QTest::newRow("pasta existente fica") << "$L"
                                        << "$T/existe/novo.dxf"
                                        << "$T/existe/novo.dxf";
  QTest::newRow("a pasta mesma") << "$L"
                                 << "$T/existe/"
                                 << "$T/existe";
  QTest::newRow("barras invertidas") << "$L"
                                     << "$T\\existe\\novo.dxf"
                                     << "$T/existe/novo.dxf";
  // Of a path whose folder is missing, the file name survives and moves to the remembered folder.
  QTest::newRow("pasta que não existe") << "$L"
                                        << "$T/sumiu/novo.dxf"
                                        << "$L/novo.dxf";
  // A remembered folder that no longer exists is passed over in favour of the Desktop; the next
  // row combines this with a missing proposed folder.
  QTest::newRow("lembrada apagada") << "$T/apagada"
                                    << "lote.dxf"
                                    << "$D/lote.dxf";
  QTest::newRow("lembrada apagada, pasta inexistente") << "$T/apagada"
                                                       << "$T/sumiu/x.kml"
                                                       << "$D/x.kml";
}

// The Desktop rows are tried a second time with the Desktop's path in upper case. The "/sub" row
// is left out of that, because its expected path keeps the spelling that was proposed.
void TestMrvdFile::startPath() {
  QFETCH(QString, stored);
  QFETCH(QString, proposed);
  QFETCH(QString, expected);
  MARVENDO_SETTINGS(s);
  // An empty column leaves the key absent, as init left it, which is not the same as storing an
  // empty string.
  if (!stored.isEmpty()) s.setValue(kKey, expand(stored));
  QCOMPARE(MrvdFile::startPath(expand(proposed)), expand(expected));
  // The upper-case Desktop is recognised too (names compared ignoring case).
  if (proposed.startsWith(QLatin1String("$D")) && !proposed.contains(QLatin1String("/sub")))
    QCOMPARE(MrvdFile::startPath(expand(proposed).replace(desktop_, desktop_.toUpper())),
             expand(expected));
}

void TestMrvdFile::remember_data() {
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QStringList>("answer");  // empty: cancel
  QTest::addColumn<QString>("expected");    // the key afterwards ("$L" unchanged)

  QTest::newRow("abrir arquivo") << "open" << QStringList{"$T/existe/a.txt"} << "$T/existe";
  QTest::newRow("salvar arquivo novo")
      << "save" << QStringList{"$T/existe/novo.dxf"} << "$T/existe";
  // b.txt is never created; its folder exists, and that is what gets remembered.
  QTest::newRow("vários: o primeiro")
      << "many" << QStringList{"$T/outra/b.txt", "$T/existe/a.txt"} << "$T/outra";
  QTest::newRow("pasta com barras invertidas")
      << "folder" << QStringList{"$T\\existe\\\\"} << "$T/existe";
  // The chosen path is still returned to the caller, but a folder that does not exist does not
  // replace the remembered one.
  QTest::newRow("pasta que não existe") << "save" << QStringList{"$T/sumiu/x.dxf"} << "$L";
  for (const char* d : {"open", "many", "save", "folder"})
    QTest::newRow(qPrintable(QStringLiteral("cancelar %1").arg(QLatin1String(d))))
        << d << QStringList() << "$L";
}

void TestMrvdFile::remember() {
  QFETCH(QString, dialog);
  QFETCH(QStringList, answer);
  QFETCH(QString, expected);
  {
    MARVENDO_SETTINGS(s);
    s.setValue(kKey, remembered_);
  }
  QStringList chosen;
  for (const QString& a : answer) chosen << expand(a);
  MrvdTestResponder r;
  // The answer has to be queued before the dialog function is called, since that call takes it.
  if (chosen.isEmpty())
    r.cancel();
  else
    r.paths(chosen);
  QStringList got;
  if (dialog == QLatin1String("open"))
    got << MrvdFile::getOpenFileName(nullptr, "Abrir", QString(), "Todos (*)");
  else if (dialog == QLatin1String("save"))
    got << MrvdFile::getSaveFileName(nullptr, "Salvar", QStringLiteral("novo.dxf"));
  else if (dialog == QLatin1String("many"))
    got = MrvdFile::getOpenFileNames(nullptr, "Abrir");
  else
    got << MrvdFile::getExistingDirectory(nullptr, "Pasta");
  // A cancelled single-path dialog hands back an empty string; dropping it lets the result equal
  // the empty list of chosen paths.
  got.removeAll(QString());
  // Paths come back as they were chosen, so the row with backslashes expects them here, while the
  // key checked below holds the same folder with forward slashes.
  QCOMPARE(got, chosen);
  QCOMPARE(r.calls().size(), 1);
  // Only the save call proposes a name, and a bare one, so it starts at that name inside the
  // remembered folder; the others start in the folder itself.
  QCOMPARE(r.calls().at(0).startPath,
           dialog == QLatin1String("save") ? remembered_ + "/novo.dxf" : remembered_);
  MARVENDO_SETTINGS(s);
  QCOMPARE(s.value(kKey).toString(), expand(expected));
}

void TestMrvdFile::withoutDesktop_data() {
  QTest::addColumn<int>("choice");
  QTest::newRow("abrir") << int(MrvdFile::Choice::OpenFile);
  QTest::newRow("abrir vários") << int(MrvdFile::Choice::OpenFiles);
  QTest::newRow("pasta") << int(MrvdFile::Choice::Folder);
}

// A home without a Desktop folder (a fresh account, a server): the dialogs start in the home
// folder with an empty file name, never "Desktop" as the name of a file to open.
void TestMrvdFile::withoutDesktop() {
  QFETCH(int, choice);
  QVERIFY(QDir(desktop_).removeRecursively());
  // init has removed the key and the Desktop is gone, so neither of the usual folders is left and
  // the home folder has to serve.
  QCOMPARE(MrvdFile::lastFolder(), QDir::homePath());
  QCOMPARE(MrvdFile::startPath(QString()), QDir::homePath());
  QCOMPARE(MrvdFile::startPath(QStringLiteral("lote.dxf")), QDir::homePath() + "/lote.dxf");
  const auto d = MrvdFile::dialog(MrvdFile::Choice(choice), nullptr, "Abrir", QString(),
                                  "Todos (*)", QString(), QFileDialog::Options());
  d->show();
  QCOMPARE(d->directory().absolutePath(), QDir::homePath());
  // fileNameEdit is the object name of the name box in Qt's own widget dialog, so this lookup
  // needs that dialog and not a native one.
  auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(name);
  QCOMPARE(name->text(), QString());
  // Puts back the layout made by initTestCase for the rows and tests that follow.
  QVERIFY(QDir().mkpath(desktop_ + QStringLiteral("/sub")));
}

// Sizes, type names and dates of the list in Brazilian form while the process's locale is C.
void TestMrvdFile::listTexts() {
  QLocale::setDefault(QLocale::c());
  const QString folder = tmp_.filePath(QStringLiteral("lista"));
  QVERIFY(QDir().mkpath(folder + QStringLiteral("/Fotos")));
  QFile f(folder + QStringLiteral("/memorial.pdf"));
  QVERIFY(f.open(QIODevice::WriteOnly));
  // 1536 is 1.5 times 1024, which the list must show as "1,5 kB" with a decimal comma.
  QCOMPARE(f.write(QByteArray(1536, 'x')), 1536);
  // The data must be on disk before the time is set: bytes still buffered would be written on
  // close and move the modification time to now.
  QVERIFY(f.flush());
  QVERIFY(
      f.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
  f.close();
  // A name without an ending is listed with the bare type "Arquivo", against "Arquivo PDF" above.
  QFile plain(folder + QStringLiteral("/LEIAME"));
  QVERIFY(plain.open(QIODevice::WriteOnly));
  QCOMPARE(plain.write(QByteArray(850, 'y')), 850);
  QVERIFY(plain.flush());
  QVERIFY(plain.setFileTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59)),
                            QFileDevice::FileModificationTime));
  plain.close();
  const auto d =
      MrvdFile::dialog(MrvdFile::Choice::OpenFile, nullptr, "Abrir", folder + QStringLiteral("/"),
                       "Todos (*)", QString(), QFileDialog::Options());
  d->setViewMode(QFileDialog::Detail);
  d->show();
  QCOMPARE(FileDialogTexts::row(*d, QStringLiteral("memorial.pdf")),
           (QStringList{"memorial.pdf", "1,5 kB", "Arquivo PDF", "05/03/2024 14:07"}));
  QCOMPARE(FileDialogTexts::row(*d, QStringLiteral("LEIAME")),
           (QStringList{"LEIAME", "850 bytes", "Arquivo", "31/12/2025 23:59"}));
  const QStringList fotos = FileDialogTexts::row(*d, QStringLiteral("Fotos"));
  // The date column is left out, because the folder's time is that of the test run and not a fixed
  // value.
  QCOMPARE(fotos.mid(0, 3), (QStringList{"Fotos", "", "Pasta"}));
}

void TestMrvdFile::savedNameTakesItsEnding_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("picked");  // the filter the user picks, empty for the first
  QTest::addColumn<QString>("expected");
  QTest::newRow("KML") << "KML (*.kml)" << QString() << "perimetro.kml";
  QTest::newRow("PNG picked after PDF") << "PDF (*.pdf);;PNG (*.png)"
                                        << "PNG (*.png)"
                                        << "perimetro.png";
  QTest::newRow("all files: no ending") << "Todos (*)" << QString() << "perimetro";
}

// A name typed without its ending gets the chosen filter's before the dialog closes, so a
// file of that name already there is asked about (No keeps the dialog open) and never
// replaced unasked after it closed.
void TestMrvdFile::savedNameTakesItsEnding() {
  QFETCH(QString, filter);
  QFETCH(QString, picked);
  QFETCH(QString, expected);
  // The hash of the filter gives each row a folder of its own, so a row finds just the file it
  // created.
  const QString folder = tmp_.filePath("sufixo_" + QString::number(qHash(filter)));
  QVERIFY(QDir().mkpath(folder));
  // An empty file under the expected full name makes the save ask about replacing it. Had the
  // ending not been added in time, "perimetro" alone would match no file and no question would
  // come.
  QFile existing(folder + "/" + expected);
  QVERIFY(existing.open(QIODevice::WriteOnly));
  existing.close();
  const auto d = MrvdFile::dialog(MrvdFile::Choice::SaveFile, nullptr, "Salvar", folder + "/",
                                  filter, QString(), QFileDialog::DontUseNativeDialog);
  if (!picked.isEmpty()) {
    d->selectNameFilter(picked);
    // Selecting a filter from code does not send the signal that a user's pick sends, so it is
    // sent by hand.
    emit d->filterSelected(picked);  // as the filter box does when the user picks one
  }
  QStringList asked;
  int answers = 0;
  QTimer watch;
  watch.setInterval(10);
  // The question comes up as a modal box while the test body is busy with the key press, so a
  // timer polls for it and answers. While no message box is the active modal widget, the cast
  // gives null and the tick does nothing.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    asked << box->text();
    // No first: the dialog stays; then Yes.
    box->button(++answers == 1 ? QMessageBox::No : QMessageBox::Yes)->click();
  });
  watch.start();
  d->show();
  QVERIFY(QTest::qWaitForWindowExposed(d.get()));
  auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(name);
  name->setText(QStringLiteral("perimetro"));
  QTest::keyClick(name, Qt::Key_Return);
  QTRY_COMPARE(answers, 1);
  QVERIFY(d->isVisible());
  // The second Return raises the question again; this time the timer clicks Yes and the dialog may
  // close.
  QTest::keyClick(name, Qt::Key_Return);
  QTRY_VERIFY(!d->isVisible());
  QCOMPARE(d->result(), int(QDialog::Accepted));
  QCOMPARE(d->selectedFiles(), QStringList{folder + "/" + expected});
  // Exactly two questions, one per Return: no further one was asked once the dialog had closed.
  QCOMPARE(answers, 2);
  QCOMPARE(asked.size(), 2);
  // The question already names the file with its ending, so the ending was there before the check
  // for an existing file.
  QVERIFY2(asked[0].contains(expected), qPrintable(asked[0]));
}

QTEST_MAIN(TestMrvdFile)
#include "tst_mrvdfile.moc"
