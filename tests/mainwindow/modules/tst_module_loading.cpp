// Plug-in modules in the real window: finding and loading them (order, products, version
// rules, the refusal of files other accounts can change), the version warning, what the
// host offers them, and what they register (menus, bars, icons, commands, buttons).
//
// The sample module (tests/mainwindow/modules/sample/) is copied into fresh folders; a copy
// at a new path is a new library to the loader, so every test meets fresh modules.
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenuBar>
#include <QPluginLoader>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/CrashLog.h"
#include "base/LastFolder.h"
#include "base/LibraryFileSafety.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "documents/Requerimento.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/documents/ConfrontantesDialog.h"
#include "mainwindow/documents/RequerimentoDialog.h"
#include "mainwindow/modules/ModuleHost.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/modules/sample/SampleProbe.h"

namespace {

// The variant is the middle part of the file name: "v14_1" gives
// ".../sample-modules/sample_v14_1.so" under the build folder. Nothing checks here that the file
// exists; place() finds out when its copy fails.
QString sample(const QString& variant) {
  return TestPaths::binaryDir() + QStringLiteral("/sample-modules/sample_%1.so").arg(variant);
}

// Unlike the program folder, this path is the same in every test, so init() empties it and fresh()
// has to supply a new file name for each copy put there.
QString userFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Marvendo/modules");
}

// A copy of a variant into a folder, under a name.
QString place(const QString& folder, const QString& variant, const QString& name) {
  QDir().mkpath(folder);
  const QString target = folder + QLatin1Char('/') + name;
  // QFile::copy does not overwrite, so an older file of that name has to go first.
  QFile::remove(target);
  // An empty string tells the caller that the copy failed.
  if (!QFile::copy(sample(variant), target)) return QString();
  // Sets mode 0744 whatever mode the built library has. No one but the owner can write the copy,
  // so when a test opens it to others, that change is the sole cause of a refusal.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ReadOther);
  return target;
}

// Loaders for one file share one root object, so this reaches the same instance the window loaded
// rather than a second one. The local loader does not unload the library when it is destroyed, and
// the pointer stays usable. A library that does not load, or a root without the probe interface,
// gives null.
SampleProbe* probeOf(const QString& path) {
  QPluginLoader loader(path);
  return qobject_cast<SampleProbe*>(loader.instance());
}

// A null probe gives an object without "r", and value("r") then reads as 0, false or an empty
// string. A test that expects one of those would pass by accident, which is why the callers verify
// the probe first.
QJsonObject call(SampleProbe* probe, const QString& op, const QJsonObject& args = {}) {
  return probe ? probe->run(op, args) : QJsonObject{{"erro", "sem módulo"}};
}

// The square covers pixels 10 to 29 both ways and the rest stays transparent. The format has to
// match the one iconImage() converts to, because images of different formats compare as unequal.
QImage expectedIcon(const QColor& color) {
  QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.fillRect(QRect(10, 10, 20, 20), color);
  return img;
}

QImage iconImage(const QAction* a) {
  return a->icon().pixmap(40, 40).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Titles come in menu bar order, so comparing the list checks the place of a menu as well as its
// presence.
QStringList menuTitles(MainWindow& w) {
  QStringList out;
  for (QAction* a : w.menuBar()->actions()) out << a->text();
  return out;
}

// Fields in order: product, name, version, file name, message, loaded, API version, warning kind.
// A clean load of version 3.0 reads "1|Serelo|3.0|m_1.so||true|14|0"; the two bars side by side
// are the empty message.
QString entryText(const MainWindow::ModuleEntry& e) {
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
      .arg(e.productId)
      .arg(e.name, e.version, QFileInfo(e.path).fileName(), e.message)
      .arg(e.loaded ? "true" : "false")
      .arg(e.apiVersion)
      .arg(e.warningKind);
}

// Keeps the window's own order, so a comparison with this list also checks the order in which the
// files were handled.
QStringList entries(const MainWindow& w) {
  QStringList out;
  for (const MainWindow::ModuleEntry& e : w.modulos) out << entryText(e);
  return out;
}

// Writes a POSIX access list that lets the user `other` read and write `path` (what
// `setfacl -m u:other:rw` does); errno is left set when the file system has none.
bool grantWrite(const QString& path, std::uint32_t other) {
  // Two 16-bit fields and one 32-bit field make 8 bytes without padding, so the array can be
  // copied as it is into the attribute value.
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  // In order: owner, the named user, the owning group, the mask, everyone else. Permission 6 is
  // read and write, 4 is read. Entries that name nobody carry the id ~0u. The mask has to be 6 as
  // well, since it caps what the named user gets; stat shows it in place of the group bits, hence
  // mode 0664.
  const Entry entries[] = {
      {0x01, 6, ~0u}, {0x02, 6, other}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
  // The attribute starts with a 4-byte version number, and the entries follow it directly.
  QByteArray blob(4, '\0');
  const std::uint32_t version = 2;
  std::memcpy(blob.data(), &version, 4);
  blob.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return ::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access",
                    blob.constData(), std::size_t(blob.size()), 0) == 0;
}

// Takes the digest from the system tool, so the program's own hashing is checked against something
// independent. The tool prints the digest, spaces and the path; the first section is the digest.
// If the tool does not start or finish, the result is empty, and callers test for 64 characters
// before relying on it.
QString sha256sum(const QString& path) {
  QProcess sum;
  sum.start("sha256sum", {path});
  if (!sum.waitForFinished(TimeScale::timeout(20000))) return QString();
  return QString::fromLatin1(sum.readAllStandardOutput()).section(' ', 0, 0);
}

}  // namespace

// Each test fills one or both module folders, makes a window, loads, and compares the window's
// records and new history lines with exact texts. State that outlives a window (settings, the user
// folder, the static program folder) is reset in init().
class TstModuleLoading : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> program;
  // Not reset by init(): a number used again could bring back a path the loader already knows, and
  // the test would meet a module with state from before.
  int serial = 0;
  // A file name not used before in this run.
  QString fresh(const QString& stem) { return QStringLiteral("%1_%2.so").arg(stem).arg(++serial); }

 private slots:
  // The log has to be open before the first module loads, because unsafeFilesRefused and
  // swapAfterCheckLoadsChecked look for the loading line in its file.
  void initTestCase() {
    qputenv("MRVD_SAMPLE_MARKER", QByteArray());
    CrashLog::init();
  }
  // Qt runs this before each test function and each data row. Some tests also call it themselves
  // to begin another scenario with empty folders and settings.
  void init() {
    // The new folder is made before the old one is deleted, so the two paths differ.
    program = std::make_unique<QTemporaryDir>();
    MainWindow::pastaDoProgramaForTesting = program->path();
    QDir(userFolder()).removeRecursively();
    // Both groups are written by tests here: silenced version warnings under "Modulos", and the
    // bar layout by toolbarKeepsSavedPlace. Left in place, they would hide a warning or move a bar
    // in a later test.
    QSettings s = WindowTest::settings();
    s.remove(QStringLiteral("Modulos"));
    s.remove(QStringLiteral("Janela/barrasFlutuantes"));
  }

  void versionRules_data();
  void versionRules();
  void loadOrderAndMenus();
  void oneFilePerProduct();
  void secondLoadRetriesFailures();
  void noFolder();
  void versionWarning();
  void unsafeFilesRefused_data();
  void unsafeFilesRefused();
  void swapAfterCheckLoadsChecked();
  void hostSlots();
  void zoneAndPaths();
  void rasterFacts();
  void registrations();
  void toolbarKeepsSavedPlace();
  void dialogButtons();
};

// Variant names read as API version, then product: "v15_1" is version 15 of product 1. The file
// name is not known until the test runs, so "|f|" and "Módulo f:" hold its place. The last field
// is the warning kind: 0 none, 1 too old and refused, 2 too new and refused, 3 loaded although
// old.
void TstModuleLoading::versionRules_data() {
  QTest::addColumn<QString>("variant");
  QTest::addColumn<QString>("entry");  // empty: no record
  QTest::addColumn<QString>("line");   // empty: no line
  const QString old = QStringLiteral("versão antiga do módulo — atualize o %1");
  // The host answers 14 as its own version (see hostSlots), so 15 is the first version it has to
  // refuse as too new.
  QTest::newRow("15 newer") << "v15_1"
                            << "1|Serelo|9.0|f|feito para um Marvendo Pradel mais novo — atualize "
                               "o Marvendo Pradel|false|15|2"
                            << "Módulo Serelo: Desabilitado — feito para um Marvendo Pradel mais "
                               "novo — atualize o Marvendo Pradel.";
  QTest::newRow("1 old") << "v1_1"
                         << "1|Serelo|0.1|f|" + old.arg("Serelo") + "|false|1|1"
                         << "Módulo Serelo: Desabilitado — " + old.arg("Serelo") + ".";
  QTest::newRow("5 old") << "v5_1"
                         << "1|Serelo|0.5|f|" + old.arg("Serelo") + "|false|5|1"
                         << "Módulo Serelo: Desabilitado — " + old.arg("Serelo") + ".";
  // Product 1 at version 4 still loads, with an empty message and warning kind 3. At version 5, in
  // the row above, the same product is refused, so the rule is not a plain minimum.
  QTest::newRow("4 product 1 loads old") << "v4_1"
                                         << "1|Serelo|0.4|f||true|4|3"
                                         << "Módulo Serelo 0.4 carregado.";
  // The same version 4 that loads for product 1 is refused here and in the next two rows: the
  // accepted versions depend on the product.
  QTest::newRow("4 product 2") << "v4_2"
                               << "2|Quadrim|0.4|f|" + old.arg("Quadrim") + "|false|4|1"
                               << "Módulo Quadrim: Desabilitado — " + old.arg("Quadrim") + ".";
  QTest::newRow("4 product 3") << "v4_3"
                               << "3|Gaviro|0.4|f|" + old.arg("Gaviro") + "|false|4|1"
                               << "Módulo Gaviro: Desabilitado — " + old.arg("Gaviro") + ".";
  QTest::newRow("4 product 6") << "v4_6"
                               << "6|Ondril|0.4|f|" + old.arg("Ondril") + "|false|4|1"
                               << "Módulo Ondril: Desabilitado — " + old.arg("Ondril") + ".";
  // Version 3 is current for product 4: it loads without a warning, though the number is lower
  // than those refused for other products.
  QTest::newRow("3 product 4") << "v3_4"
                               << "4|Calvira|0.3|f||true|3|0"
                               << "Módulo Calvira 0.3 carregado.";
  QTest::newRow("14") << "v14_1"
                      << "1|Serelo|3.0|f||true|14|0"
                      << "Módulo Serelo 3.0 carregado.";
  // A library with another interface id belongs to someone else. It is passed over without a
  // record or a line, as are a plain library and a text file named .so.
  QTest::newRow("other interface id") << "other_iid"
                                      << ""
                                      << "";
  QTest::newRow("plain library") << "plain"
                                 << ""
                                 << "";
  // This one does leave a record. With no module to ask, the product is -1, the API version is 0
  // and the file name serves as the name, so the placeholder stands twice.
  QTest::newRow("root without the interface")
      << "no_interface"
      << "-1|f||f|não abriu (a biblioteca não oferece a interface de módulo)|false|0|0"
      << "Módulo f: Desabilitado — não abriu (a biblioteca não oferece a interface de módulo).";
  // Product, version and API version are filled in because the module had already identified
  // itself when its start failed. The text in brackets is the module's own error.
  QTest::newRow("initialisation throws")
      << "throws"
      << "7|Tilvane|1.0|f|erro ao iniciar (tabela de licenças ausente)|false|14|0"
      << "Módulo Tilvane: Desabilitado — erro ao iniciar (tabela de licenças ausente).";
  // The name is kept for the message, but an unknown product gets -1 and its API version is
  // recorded as 0.
  QTest::newRow("unknown product") << "unknown"
                                   << "-1|Misterioso|1.0|f|produto desconhecido|false|0|0"
                                   << "Módulo Misterioso: Desabilitado — produto desconhecido.";
  // An empty variant makes the test write a text file instead of copying a library.
  QTest::newRow("text named .so") << ""
                                  << ""
                                  << "";
}

// Runs one row: puts a single file in the program's folder, loads, and expects exactly the row's
// record and line, or nothing at all.
void TstModuleLoading::versionRules() {
  QFETCH(QString, variant);
  QFETCH(QString, entry);
  QFETCH(QString, line);
  const QString folder = program->path() + QStringLiteral("/modules");
  const QString name = fresh(QStringLiteral("m"));
  if (variant.isEmpty()) {
    QDir().mkpath(folder);
    QFile f(folder + QLatin1Char('/') + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("isto não é uma biblioteca\n");
  } else {
    QVERIFY(!place(folder, variant, name).isEmpty());
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = WindowTest::history(*w).size();
  w->loadModules();
  // Replaces both placeholders where the file name also serves as the module name: "-1|f||f|"
  // becomes "-1|m_1.so||m_1.so|".
  entry.replace(QStringLiteral("|f|"), QLatin1Char('|') + name + QLatin1Char('|'));
  line.replace(QStringLiteral("Módulo f:"), QStringLiteral("Módulo ") + name + QLatin1Char(':'));
  // An empty text has to become an empty list; a list holding one empty string would not match "no
  // record".
  QCOMPARE(entries(*w), entry.isEmpty() ? QStringList() : QStringList{entry});
  QCOMPARE(WindowTest::newLines(*w, before), line.isEmpty() ? QStringList() : QStringList{line});
  // The host exists after loading even when no file was accepted.
  QCOMPARE(w->moduleHost != nullptr, true);
  // Both queries should be true just for a module that really loaded. A refused Serelo has a
  // record starting with "1|" too, so the loaded field is checked as well.
  QCOMPARE(w->sereloModuleLoaded(), entry.startsWith("1|") && entry.contains("|true|"));
  QCOMPARE(w->calviraModuleLoaded(), entry.startsWith("4|") && entry.contains("|true|"));
}

void TstModuleLoading::loadOrderAndMenus() {
  // Name order a, b, c; load order by product: Calvira (rank 0.5), Serelo (1), Ancoris (8).
  const QString folder = userFolder();
  // The stems make name order the reverse of load order, so loading by file name would fail the
  // comparison of lines below.
  const QString a = place(folder, "ancoris_frozen", fresh("a"));
  const QString b = place(folder, "serelo_full", fresh("b"));
  const QString c = place(folder, "calvira_menu", fresh("c"));
  QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Taken before loading, so the expected list can be built from whatever menus the window has by
  // itself.
  const QStringList builtIn = menuTitles(*w);
  QVERIFY(builtIn.contains("Suporte"));
  const int before = WindowTest::history(*w).size();
  w->loadModules();
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Módulo Calvira 0.3 carregado.", "Módulo Serelo 2.1 carregado.",
                        "Módulo Ancoris 1.0 carregado."}));
  // Module menus go in just before "Suporte", in load order. One module supplies both "Serelo" and
  // "serelo"; titles that differ in case are separate menus.
  const QStringList expected = builtIn.mid(0, builtIn.indexOf("Suporte")) +
                               QStringList{"Calvira", "Serelo", "serelo", "Ancoris"} +
                               builtIn.mid(builtIn.indexOf("Suporte"));
  QCOMPARE(menuTitles(*w), expected);

  // "Serelo" gets the layer style entry on the next turn of the event loop; "serelo" not.
  QMenu* serelo = nullptr;
  QMenu* lower = nullptr;
  for (QAction* m : w->menuBar()->actions()) {
    if (m->text() == "Serelo") serelo = m->menu();
    if (m->text() == "serelo") lower = m->menu();
  }
  QVERIFY(serelo && lower);
  // Has to come before anything that runs the event loop: at this moment the menu holds just the
  // module's own action. The wait on the next line lets the separator and the style entry arrive.
  QCOMPARE(serelo->actions().size(), 1);
  QTRY_COMPARE(serelo->actions().size(), 3);
  QVERIFY(serelo->actions().at(1)->isSeparator());
  QAction* style = serelo->actions().at(2);
  QCOMPARE(style->text(), QStringLiteral("Estilo de Camada..."));
  QCOMPARE(style->objectName(), QStringLiteral("sereloEstiloCamada"));
  QVERIFY(style->isIconVisibleInMenu());
  // Compares pixels with the built-in icon drawn in #aab3bc, the dark theme's colour.
  QCOMPARE(iconImage(style), icon("colorswatch", QColor("#aab3bc"))
                                 .pixmap(40, 40)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied));
  QVERIFY(lower->actions().isEmpty());
  // The style command is added together with the menu entry, after the module's own commands, so
  // it is the last one once the wait above has ended.
  const MainWindow::ComandoPlugin& estilo = w->comandosPlugin.back();
  QCOMPARE(estilo.aliases, (QStringList{"ESTILO", "ESTILOCAMADA", "SIMBOLOGIA"}));
  QCOMPARE(estilo.nome, QStringLiteral("Estilo de Camada"));
  // Commands that modules register carry the module's name; this one is the program's own, so the
  // field is empty.
  QCOMPARE(estilo.modulo, QString());
}

void TstModuleLoading::oneFilePerProduct() {
  // The first of two files of one product wins; the second leaves no trace.
  {
    const QString folder = program->path() + "/modules";
    const QString first = fresh("a"), second = fresh("b");
    // Both variants are product 1 and either would load alone, so the result shows that the
    // earlier name decides.
    place(folder, "v14_1", first);
    place(folder, "v4_1", second);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    const int before = WindowTest::history(*w).size();
    w->loadModules();
    QCOMPARE(entries(*w), QStringList{"1|Serelo|3.0|" + first + "||true|14|0"});
    QCOMPARE(WindowTest::newLines(*w, before), QStringList{"Módulo Serelo 3.0 carregado."});
  }
  // A refused first file leaves the second its chance; the program's folder comes first.
  {
    // Starts over with empty folders; the files of the first scenario would otherwise take part.
    init();
    // The stems run against folder order: "z" is in the program's folder and "a" in the user's.
    // Sorting all files together by name would load the other one first.
    const QString first = fresh("z"), second = fresh("a");
    place(program->path() + "/modules", "v15_1", first);
    place(userFolder(), "v14_1", second);
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    w->loadModules();
    // The refused file keeps its record next to the loaded one, so one product can have two
    // entries.
    QCOMPARE(entries(*w),
             (QStringList{"1|Serelo|9.0|" + first +
                              "|feito para um Marvendo Pradel mais novo — atualize o Marvendo "
                              "Pradel|false|15|2",
                          "1|Serelo|3.0|" + second + "||true|14|0"}));
  }
}

// Loading twice in one window must not load a module again, but must give a refused file another
// try, since it may have been replaced in the meantime.
void TstModuleLoading::secondLoadRetriesFailures() {
  const QString folder = program->path() + "/modules";
  const QString good = fresh("a"), bad = fresh("b");
  place(folder, "v3_4", good);
  place(folder, "v15_1", bad);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->loadModules();
  QCOMPARE(w->modulos.size(), 2);
  const int before = WindowTest::history(*w).size();
  w->loadModules();
  // The loaded one is silent; the refused one is tried again and its entry replaced.
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{"Módulo Serelo: Desabilitado — feito para um Marvendo Pradel mais novo — "
                       "atualize o Marvendo Pradel."});
  // Still two entries in the same order: the retry replaces the record and does not append one.
  QCOMPARE(entries(*w),
           (QStringList{"4|Calvira|0.3|" + good + "||true|3|0",
                        "1|Serelo|9.0|" + bad +
                            "|feito para um Marvendo Pradel mais novo — atualize o Marvendo "
                            "Pradel|false|15|2"}));
}

// Startup with neither module folder present: no line, no record and no box.
void TstModuleLoading::noFolder() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Switched off first, so the check below proves that startup turns the online layers on even
  // when there are no modules.
  CadCanvas::setOnlineLayersEnabled(false);
  const int before = WindowTest::history(*w).size();
  // With no answers queued it just records, so a box that appeared would be counted in calls().
  MrvdTestResponder r;
  w->moduleStartup();
  // A warning box may come after moduleStartup() has returned. Running the loop for a moment gives
  // it the chance to appear before the count is checked.
  QCoreApplication::processEvents();
  QTest::qWait(20);
  QCOMPARE(WindowTest::newLines(*w, before), QStringList());
  QVERIFY(w->modulos.isEmpty());
  QVERIFY(CadCanvas::onlineLayersEnabled());
  QCOMPARE(r.calls().size(), 0);
}

void TstModuleLoading::versionWarning() {
  const QString folder = userFolder();
  // All three files are product 1. The first two are refused, which leaves the third its chance,
  // so one product yields three entries with kinds 1, 2 and 3. The stems fix the order of the
  // paragraphs and lines below.
  const QString a = fresh("a"), b = fresh("b"), c = fresh("c");
  place(folder, "v1_1", a);
  place(folder, "v15_1", b);
  place(folder, "v4_1", c);
  const QString install =
      "\n   Instale a atualização do módulo que o suporte enviar e abra o Marvendo de novo.";
  const QString text =
      "Atualização necessária\n\n• Serelo 0.1: versão antiga, não foi carregado." + install +
      "\n\n• Serelo 9.0: é mais novo que este Marvendo Pradel, não foi carregado.\n   Atualize o "
      "Marvendo Pradel.\n\n• Serelo 0.4: funciona, mas é a versão antiga. Inserir APP, Inserir "
      "Estrada, Gerar Tabela, Exportar Uso do Solo e SHP para o CAR pedem a versão nova." +
      install + "\n\nAs atualizações são enviadas pelo suporte: Suporte > Fale Conosco.";
  {
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    MrvdTestResponder r;
    // Queues the answer before the box opens: press OK with the check box ticked, which is what
    // stores the silenced value checked further down.
    r.buttonText("OK").tick();
    w->loadModules();
    QCOMPARE(w->textoAvisoDeVersoes(false), text);
    const int before = WindowTest::history(*w).size();
    w->avisarVersoesDosModulos();
    QCOMPARE(WindowTest::newLines(*w, before),
             (QStringList{"Módulos — Serelo 0.1: versão antiga, não foi carregado.",
                          "Módulos — Serelo 9.0: é mais novo que este Marvendo Pradel, não foi "
                          "carregado.",
                          "Módulos — Serelo 0.4: funciona, mas é a versão antiga. Inserir APP, "
                          "Inserir Estrada, Gerar Tabela, Exportar Uso do Solo e SHP para o CAR "
                          "pedem a versão nova."}));
    QCOMPARE(r.pending(), 0);
    QCOMPARE(r.calls().size(), 1);
    const MrvdTestResponder::Call& box = r.calls().first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Marvendo — versão dos módulos"));
    QCOMPARE(box.text, QStringLiteral("<b>Atualização necessária</b>"));
    // The box shows the heading separately, so the rest of the plain text starts after the first
    // blank line.
    QCOMPARE(box.informativeText, text.mid(text.indexOf("\n\n") + 2));
    QStringList buttons = box.buttons;
    // The order of buttons in a box depends on the platform, so the names are sorted before
    // comparing.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Fale Conosco", "OK"}));
    QCOMPARE(box.checkBox, QStringLiteral("Não avisar de novo (até mudar a versão)"));
    // Every entry with a warning is silenced under its product key: the last one wins.
    QCOMPARE(WindowTest::settings().value("Modulos/avisoIgnorado/serelo").toString(),
             QStringLiteral("0.4|4|14|3"));
  }
  // Next start: the list as it was, but only the last entry of the key matches its value.
  {
    init();
    place(folder, "v4_1", fresh("c"));
    QSettings s = WindowTest::settings();
    s.setValue("Modulos/avisoIgnorado/serelo", "0.4|4|14|3");
    // Writes the value out before the window is made and reads its settings.
    s.sync();
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    MrvdTestResponder r;
    w->moduleStartup();
    // The absence of a box cannot be polled for, so the test waits a fixed time and then counts.
    QTest::qWait(50);
    QCOMPARE(r.calls().size(), 0);
    // Silencing affects the box alone; the text can still be asked for.
    QVERIFY(!w->textoAvisoDeVersoes(false).isEmpty());
  }
  // A new version text brings it back.
  {
    init();
    // This variant reports version 0.4.1, so its value no longer equals the stored "0.4|4|14|3",
    // although API version and kind are the same.
    place(folder, "v4_1b", fresh("c"));
    QSettings s = WindowTest::settings();
    s.setValue("Modulos/avisoIgnorado/serelo", "0.4|4|14|3");
    s.sync();
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    w->moduleStartup();
    QTRY_COMPARE(r.calls().size(), 1);
    QVERIFY(r.calls().first().informativeText.startsWith("• Serelo 0.4.1: funciona"));
  }
}

// Each kind makes one change to the file or its folder that lets another account alter the module.
// The last row changes nothing and is the control: without it, a host that refused every file
// would pass.
void TstModuleLoading::unsafeFilesRefused_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("folder writable by all") << "folder0777";
  QTest::newRow("folder writable by another group") << "folderGroup";
  QTest::newRow("file writable by others") << "file0666";
  QTest::newRow("link into an open folder") << "link";
  QTest::newRow("access list grants another user write") << "aclUser";
  QTest::newRow("group shared with another account") << "sharedGroup";
  QTest::newRow("safe") << "safe";
}

void TstModuleLoading::unsafeFilesRefused() {
  QFETCH(QString, kind);
  QTemporaryDir marks;
  const QString marker = marks.filePath("marcador.txt");
  // The sample writes its product name to this file when it runs. No file afterwards means that
  // none of the module's code was executed, which the history lines alone could not show.
  qputenv("MRVD_SAMPLE_MARKER", QFile::encodeName(marker));
  const QString folder = program->path() + "/modules";
  const QString name = fresh("m");
  QString path = place(folder, "v14_1", name);
  QVERIFY(!path.isEmpty());
  const QByteArray f = QFile::encodeName(folder);
  if (kind == "folder0777") {
    QCOMPARE(::chmod(f.constData(), 0777), 0);
  } else if (kind == "folderGroup") {
    // The uid -1 leaves the owner as it is. Giving a folder to a group the account is not in needs
    // privileges, so the row is skipped where that fails.
    if (::chown(f.constData(), uid_t(-1), gid_t(getegid() + 4242)) != 0)
      QSKIP("this account cannot give a folder to another group");
    QCOMPARE(::chmod(f.constData(), 0775), 0);
  } else if (kind == "file0666") {
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
  } else if (kind == "link") {
    QTemporaryDir open;
    const QString target = place(open.path() + "/aberta", "v14_1", fresh("alvo"));
    QCOMPARE(::chmod(QFile::encodeName(open.path() + "/aberta").constData(), 0777), 0);
    // A link cannot be made over an existing file, so the good copy goes first.
    QFile::remove(path);
    QVERIFY(QFile::link(target, path));
    // Keeps the target's folder after this block ends. Otherwise the link would dangle by the time
    // the window loads, and the refusal would not be about permissions.
    open.setAutoRemove(false);
  } else if (kind == "aclUser") {
    // Shows as mode 0664 with the user's own group: only the list tells who may write.
    if (!grantWrite(path, std::uint32_t(geteuid()) + 4242))
      QSKIP(qPrintable(QStringLiteral("no access lists here: ") + qt_error_string(errno)));
    // Confirms that the case is the intended one: the mode bits look like an ordinary
    // group-writable file, and the named user appears in the access list alone.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0664);
  }
  // Another account with this user's group as its own (as gid 100 "users" on many systems):
  // a group-writable module is theirs to change.
  std::unique_ptr<TestAccount> other;
  // The account is held outside this block so that it still exists while the window checks the
  // file.
  if (kind == "sharedGroup") {
    other = std::make_unique<TestAccount>(long(getegid()));
    if (!other->ok()) QSKIP(qPrintable(other->reason()));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0664), 0);
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = WindowTest::history(*w).size();
  w->loadModules();
  // Cleared before the first comparison, because a failing one returns at once and later tests
  // would then go on writing to this marker.
  qputenv("MRVD_SAMPLE_MARKER", QByteArray());
  if (kind == "safe") {
    QCOMPARE(WindowTest::newLines(*w, before), QStringList{"Módulo Serelo 3.0 carregado."});
    QFile m(marker);
    QVERIFY(m.open(QIODevice::ReadOnly));
    // Exactly one line, so the module was started once.
    QCOMPARE(m.readAll(), QByteArray("Serelo\n"));
    const QString digest = sha256sum(path);
    QCOMPARE(digest.size(), 64);
    // The log has to name the real path and the digest of the bytes that were loaded; the digest
    // comes from the system tool, not from the program.
    QFile log(CrashLog::logFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll())
                .contains(QStringLiteral("  Módulos — carregando %1 (SHA-256 %2)\n")
                              .arg(QFileInfo(path).canonicalFilePath(), digest)));
    return;
  }
  // The line names the path inside the module folder; for the link row that is the link and not
  // its target.
  QCOMPARE(
      WindowTest::newLines(*w, before),
      QStringList{QStringLiteral("Módulos — %1 ignorado: pode ser alterado por outros usuários.")
                      .arg(path)});
  // Product -1, no version and API version 0: the record holds nothing taken from the library
  // itself.
  QCOMPARE(entries(*w), QStringList{"-1|" + name + "||" + name +
                                    "|pode ser alterado por outros usuários|false|0|0"});
  QVERIFY(!QFile::exists(marker));
  ::chmod(f.constData(), 0700);
}

void TstModuleLoading::swapAfterCheckLoadsChecked() {
  // Another module is put in the checked file's place (copied beside it, then renamed over
  // it) between the check and the load: the checked bytes load, and the log names them.
  const QString folder = program->path() + "/modules";
  const QString path = place(folder, "v14_1", fresh("m"));
  QVERIFY(!path.isEmpty());
  const QString checked = sha256sum(path);
  QCOMPARE(checked.size(), 64);
  // The folder lies beside "modules", so the loader does not list the file, yet it is on the same
  // file system, which rename() needs.
  const QString swap = place(folder + "/../troca", "v3_4", fresh("t"));
  QVERIFY(!swap.isEmpty());
  // With equal contents the test could not tell which of the two was loaded.
  QVERIFY(sha256sum(swap) != checked);
  int swaps = 0;
  // The hook runs after a file has passed the check and before it is loaded. It gets the real
  // path, so the comparison uses the canonical form too; a temporary folder may itself be reached
  // through a link.
  LibraryFileSafety::checkedForTesting = [&](const QString& real) {
    if (real == QFileInfo(path).canonicalFilePath() &&
        ::rename(QFile::encodeName(swap), QFile::encodeName(real)) == 0)
      ++swaps;
  };
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = WindowTest::history(*w).size();
  w->loadModules();
  // The hook is static and captures locals by reference, so it is cleared as soon as loading is
  // done.
  LibraryFileSafety::checkedForTesting = nullptr;
  QCOMPARE(swaps, 1);
  // The file on disk is now the Calvira sample, while the line and the record below still say
  // Serelo 3.0. The loaded bytes therefore did not come from a second look at the path.
  QCOMPARE(sha256sum(path), sha256sum(TestPaths::binaryDir() + "/sample-modules/sample_v3_4.so"));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{"Módulo Serelo 3.0 carregado."});
  QCOMPARE(entries(*w), QStringList{"1|Serelo|3.0|" + QFileInfo(path).fileName() + "||true|14|0"});
  QFile log(CrashLog::logFilePath());
  QVERIFY(log.open(QIODevice::ReadOnly));
  QVERIFY(QString::fromUtf8(log.readAll())
              .contains(QStringLiteral("  Módulos — carregando %1 (SHA-256 %2)\n")
                            .arg(QFileInfo(path).canonicalFilePath(), checked)));
}

// Calls the host's slots through the loaded module, the way a real one would, and compares the
// answers with the window's state.
void TstModuleLoading::hostSlots() {
  const QString path = place(program->path() + "/modules", "serelo_full", fresh("m"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->loadModules();
  SampleProbe* probe = probeOf(path);
  QVERIFY(probe);
  QCOMPARE(call(probe, "apiVersion").value("r").toInt(), 14);
  QCOMPARE(call(probe, "mainWindow").value("r").toString(), w->windowTitle());
  // Zones 17 to 25 follow 31960 + zone: 22 gives 31982 and 25 gives 31985. Zone 26 has a code
  // outside that run, and 16 lies outside the supported zones and gives 0.
  const std::pair<int, int> zones[] = {{22, 31982}, {26, 5396}, {16, 0}, {17, 31977}, {25, 31985}};
  for (const auto& [zone, epsg] : zones)
    QCOMPARE(call(probe, "epsgDoFuso", {{"fuso", zone}}).value("r").toInt(), epsg);

  MrvdTestResponder r;
  // Answers are used in the order queued. Closing the question counts as no, so the first two
  // calls are both false.
  r.cancel().button(QMessageBox::No).button(QMessageBox::Yes);
  const QJsonObject ask{{"titulo", "Pergunta"}, {"texto", "Continuar?"}};
  QCOMPARE(call(probe, "pergunta", ask).value("r").toBool(), false);
  QCOMPARE(call(probe, "pergunta", ask).value("r").toBool(), false);
  QCOMPARE(call(probe, "pergunta", ask).value("r").toBool(), true);
  QCOMPARE(r.calls().at(0).buttons, (QStringList{"Sim", "Não"}));
  QCOMPARE(r.calls().at(0).defaultButton, QStringLiteral("Não"));
  r.clear();
  r.cancel();
  // Here cancelling has a result of its own, so the button value is returned instead of a bool.
  // The default differs too: "Sim" here, "Não" in the plain question.
  QCOMPARE(call(probe, "perguntaSimNaoCancelar", ask).value("r").toInt(), int(QMessageBox::Cancel));
  QCOMPARE(r.calls().at(0).defaultButton, QStringLiteral("Sim"));

  // The five legacy notices: a box each, then a line each.
  r.clear();
  // Five for the legacy notices, one for the warning and one for the information box; pending() at
  // 0 below shows that all seven appeared.
  for (int i = 0; i < 7; ++i) r.button(QMessageBox::Ok);
  const int before = WindowTest::history(*w).size();
  call(probe, "avisosAntigos");
  call(probe, "aviso", {{"titulo", "Aviso"}, {"texto", "Cuidado"}});
  call(probe, "informacao", {{"titulo", "Info"}, {"texto", "Feito"}});
  QCOMPARE(r.pending(), 0);
  const QStringList titles{"Exportar SHP para o CAR", "Gerar Tabela",
                           "Exportar Uso do Solo para SIG", "Inserir Estrada", "Inserir APP"};
  QStringList lines;
  for (int i = 0; i < 5; ++i) {
    QCOMPARE(r.calls().at(i).title, titles[i]);
    QCOMPARE(r.calls().at(i).icon, QMessageBox::Information);
    QCOMPARE(r.calls().at(i).text,
             titles[i] +
                 " agora vem dentro do Marvendo SERELO novo.\n\nInstale a atualização do Marvendo "
                 "SERELO e abra o programa de novo para usar esta ferramenta.");
    lines << titles[i] + ": atualize o Marvendo SERELO para usar esta ferramenta.";
  }
  // Just the five legacy notices write to the history. The last two calls show a box and leave no
  // line.
  QCOMPARE(WindowTest::newLines(*w, before), lines);
  QCOMPARE(r.calls().at(5).icon, QMessageBox::Warning);
  QCOMPARE(r.calls().at(5).title + "|" + r.calls().at(5).text, QStringLiteral("Aviso|Cuidado"));
  QCOMPARE(r.calls().at(6).icon, QMessageBox::Information);
  QCOMPARE(r.calls().at(6).title + "|" + r.calls().at(6).text, QStringLiteral("Info|Feito"));

  // The drawing: null without one, then always the same object, bound to the active one.
  for (QMdiSubWindow* sub : WindowTest::drawings(*w)) sub->close();
  // Closing a drawing may finish in the event loop, so the test waits until the window has no
  // canvas.
  QTRY_VERIFY(w->canvas() == nullptr);
  QCOMPARE(call(probe, "desenhoNulo").value("r").toBool(), true);
  w->newDrawing();
  QTRY_VERIFY(w->canvas() != nullptr);
  CadCanvas* first = w->canvas();
  // The address as text, to compare object identity later, after another drawing has become
  // active.
  const QString pointer = call(probe, "desenhoPonteiro").value("r").toString();
  // One object in the first drawing makes the two drawings tell apart: the count is 1 here and 0
  // once the new one is active, through the same pointer.
  first->addPolylines({{QPointF(0, 0), QPointF(1, 1)}}, "A", false);
  QCOMPARE(call(probe, "ler").value("numObjetos").toInt(), 1);
  w->newDrawing();
  QTRY_VERIFY(w->canvas() != first && w->canvas() != nullptr);
  QCOMPARE(call(probe, "desenhoPonteiro").value("r").toString(), pointer);
  QCOMPARE(call(probe, "ler").value("numObjetos").toInt(), 0);

  // Coordinates: the program's own conversions, both ways.
  const QJsonArray geo =
      call(probe, "utmParaGeo", {{"p", QJsonArray{500000, 7400000}}, {"fuso", 23}})
          .value("r")
          .toArray();
  // The result is longitude, then latitude. An easting of 500000 lies on the zone's central
  // meridian, 6 x 23 - 183 = -45, so the longitude is exact; the latitude is checked only roughly.
  QCOMPARE(geo.at(0).toDouble(), -45.0);
  QVERIFY(qAbs(geo.at(1).toDouble() - -23.5) < 0.1);
  const QJsonArray back =
      call(probe, "geoParaUtm", {{"p", geo}, {"fuso", 23}}).value("r").toArray();
  // The way back has to agree within a millimetre.
  QVERIFY(qAbs(back.at(0).toDouble() - 500000) < 1e-3);
  QVERIFY(qAbs(back.at(1).toDouble() - 7400000) < 1e-3);
}

void TstModuleLoading::zoneAndPaths() {
  const QString path = place(program->path() + "/modules", "v14_1", fresh("m"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->loadModules();
  SampleProbe* probe = probeOf(path);
  QVERIFY(probe);
  // A drawing without a zone gives the module none: it asks (escolherFuso), never guesses.
  MrvdFile::settings()->remove("Fuso/ultimo");
  // Zone 0 means that the drawing has none.
  QCOMPARE(w->canvas()->fusoUtm, 0);
  QCOMPARE(call(probe, "fusoDoDesenho").value("r").toInt(), 0);
  w->setDrawingUtmZone(22);
  // Differs from the drawing's 22 on purpose, so the proposed value shows which source the picker
  // used.
  MrvdFile::settings()->setValue("Fuso/ultimo", 24);
  // From 0 the picker proposes the drawing's own zone, not the last one used (24); cancelled,
  // nothing changes.
  int proposed = 0;
  // The call below blocks in a modal dialog. The timer fires inside that dialog's event loop,
  // reads the proposed zone and cancels; started after the call, it would come too late.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(top);
      if (!d || !d->isVisible()) continue;
      if (auto* combo = d->findChild<QComboBox*>("utmZonePicker")) {
        proposed = combo->currentData().toInt();
        d->reject();
      }
    }
  });
  QCOMPARE(call(probe, "escolherFuso", {{"titulo", "Fuso"}, {"texto", "Escolha"}, {"fuso", 0}})
               .value("r")
               .toInt(),
           0);
  QCOMPARE(proposed, 22);
  QCOMPARE(w->currentUtmZone(), 22);
  QCOMPARE(call(probe, "fusoDoDesenho").value("r").toInt(), 22);

  // The save dialog starts in the last folder, with the suggested name when there is one.
  QTemporaryDir dir;
  setLastUsedFolder(dir.path());
  MrvdTestResponder r;
  // Two answers for two calls: a chosen path, then a cancelled dialog, which gives the module an
  // empty string.
  r.path(dir.filePath("sub/saida.txt")).cancel();
  QCOMPARE(call(probe, "caminhoParaSalvar",
                {{"titulo", "Salvar"}, {"nome", "x.txt"}, {"filtro", "*.txt"}})
               .value("r")
               .toString(),
           dir.filePath("sub/saida.txt"));
  QCOMPARE(r.calls().at(0).startPath, QDir(dir.path()).filePath("x.txt"));
  QCOMPARE(r.calls().at(0).filter, QStringLiteral("*.txt"));
  QCOMPARE(lastUsedFolder(), dir.path());  // "sub" does not exist: its folder is not kept
  QCOMPARE(
      call(probe, "caminhoParaSalvar", {{"titulo", "Salvar"}, {"nome", ""}}).value("r").toString(),
      QString());
  // Without a suggested name the dialog starts in the folder itself.
  QCOMPARE(r.calls().at(1).startPath, dir.path());
}

// Expected values come from GDAL's command line tools, so the module's reading is compared with a
// separate program and not with numbers typed in here.
void TstModuleLoading::rasterFacts() {
  const QString path = place(program->path() + "/modules", "v14_1", fresh("m"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->loadModules();
  SampleProbe* probe = probeOf(path);
  QVERIFY(probe);
  // A 4 x 3 grid of 2.5 m cells, made into a GeoTIFF by GDAL's own tool.
  QTemporaryDir dir;
  const QString asc = dir.filePath("grade.asc"), tif = dir.filePath("grade.tif");
  {
    QFile f(asc);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(
        "ncols 4\nnrows 3\nxllcorner 500000\nyllcorner 7000000\ncellsize 2.5\n"
        "NODATA_value -9999\n1 2 3 4\n5 6.5 7 8\n9 10 11 -12.25\n");
  }
  QProcess gdal;
  gdal.start("gdal_translate",
             {"-q", "-a_srs", "EPSG:31982", "-of", "GTiff", "-ot", "Float32", asc, tif});
  QVERIFY(gdal.waitForFinished(TimeScale::timeout(30000)) && gdal.exitCode() == 0);
  gdal.start("gdalinfo", {"-json", tif});
  QVERIFY(gdal.waitForFinished(TimeScale::timeout(30000)) && gdal.exitCode() == 0);
  const QJsonObject info = QJsonDocument::fromJson(gdal.readAllStandardOutput()).object();
  const QString wkt = info.value("coordinateSystem").toObject().value("wkt").toString();
  // The first quoted text in the WKT is the name of the coordinate system.
  const QString crs = wkt.section('"', 1, 1);
  QCOMPARE(crs, QStringLiteral("SIRGAS 2000 / UTM zone 22S"));
  const QJsonObject facts = call(probe, "infoImagem", {{"caminho", tif}, {"epsg", 31982}});
  // The second geotransform value is the pixel width, 2.5 for this grid.
  QCOMPARE(facts, (QJsonObject{{"ok", true},
                               {"bandas", info.value("bands").toArray().size()},
                               {"pixel", info.value("geoTransform").toArray().at(1).toDouble()},
                               {"sistema", crs},
                               {"erro", ""}}));

  // The whole grid, cell for cell, against gdallocationinfo at each cell's centre.
  const QJsonObject read = call(probe, "lerBandas",
                                {{"caminho", tif},
                                 {"epsg", 31982},
                                 {"area", QJsonArray{500000, 7000000, 10, 7.5}},
                                 {"largura", 4},
                                 {"altura", 3},
                                 {"bandas", QJsonArray{1}}});
  QCOMPARE(read.value("ok").toBool(), true);
  QByteArray centres;
  // Rows run from north to south, as in the grid file. The first centre is 500001.250 7000006.250
  // and the last 500008.750 7000001.250.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      centres += QByteArray::number(500000 + 1.25 + 2.5 * col, 'f', 3) + ' ' +
                 QByteArray::number(7000000 + 7.5 - 1.25 - 2.5 * row, 'f', 3) + '\n';
  gdal.start("gdallocationinfo", {"-valonly", "-geoloc", tif});
  QVERIFY(gdal.waitForStarted(TimeScale::timeout(30000)));
  gdal.write(centres);
  // Ends the tool's input; without that it would wait for more coordinates and not finish.
  gdal.closeWriteChannel();
  QVERIFY(gdal.waitForFinished(TimeScale::timeout(30000)) && gdal.exitCode() == 0);
  QJsonArray expected;
  for (const QByteArray& v : gdal.readAllStandardOutput().trimmed().split('\n'))
    expected.append(v.trimmed().toDouble());
  QCOMPARE(expected.size(), 12);
  // The result holds one array per band. The QJsonValue keeps the braces from being taken as a
  // plain copy of the list, which would lose the outer level.
  QCOMPARE(read.value("valores").toArray(), QJsonArray{QJsonValue(expected)});

  // Errors: the band message, the reader's message.
  const QJsonObject band2 = call(probe, "lerBandas",
                                 {{"caminho", tif},
                                  {"epsg", 31982},
                                  {"area", QJsonArray{500000, 7000000, 10, 7.5}},
                                  {"largura", 4},
                                  {"altura", 3},
                                  {"bandas", QJsonArray{2}}});
  QCOMPARE(band2.value("ok").toBool(), false);
  QCOMPARE(band2.value("erro").toString(),
           QStringLiteral("a imagem tem 1 banda(s); a banda 2 não existe"));
  const QJsonObject missing =
      call(probe, "infoImagem", {{"caminho", dir.filePath("nada.tif")}, {"epsg", 31982}});
  QCOMPARE(missing.value("ok").toBool(), false);
  // A file that cannot be opened reports -1 bands.
  QCOMPARE(missing.value("bandas").toInt(), -1);
  QVERIFY(!missing.value("erro").toString().isEmpty());
}

void TstModuleLoading::registrations() {
  const QString path = place(program->path() + "/modules", "serelo_full", fresh("m"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Fixes the starting theme, so the first icon colour below is known whatever the saved setting
  // says.
  if (!w->darkTheme) w->applyDarkTheme(true);
  w->loadModules();
  SampleProbe* probe = probeOf(path);
  QVERIFY(probe);
  QToolBar* bar = w->findChild<QToolBar*>("amostraBar");
  QVERIFY(bar);
  QCOMPARE(bar->windowTitle(), QStringLiteral("Amostra"));
  QVERIFY(bar->isMovable() && bar->isFloatable());
  QCOMPARE(bar->allowedAreas(), Qt::AllToolBarAreas);
  QCOMPARE(bar->iconSize(), QSize(24, 24));
  QCOMPARE(bar->property("compactPalette").toBool(), true);
  QCOMPARE(w->toolBarArea(bar), Qt::TopToolBarArea);

  // The themed action: the module's painter in the theme's colour, repainted on a change.
  QAction* themed = bar->actions().first();
  QCOMPARE(iconImage(themed), expectedIcon(QColor("#aab3bc")));
  w->applyDarkTheme(false);
  QCOMPARE(iconImage(themed), expectedIcon(QColor("#454b52")));
  // A module that deletes its action: the next theme change passes it by.
  call(probe, "apagarAcao");
  // The action is gone but the host had it registered for repainting; the theme change has to get
  // through without touching it.
  w->applyDarkTheme(true);

  // Commands: typed, repeated by an empty line, replaced in place, the first of a shared alias.
  QTRY_COMPARE(int(w->comandosPlugin.size()), 5);
  QStringList rows;
  for (const MainWindow::ComandoPlugin& c : w->comandosPlugin)
    rows << c.aliases.join(", ") + "|" + c.nome + "|" + c.descricao + "|" + c.modulo;
  // Two commands may share an alias as long as their lists differ, so both PARTILHADO and both
  // IMPORTARCAR entries stay.
  QCOMPARE(rows, (QStringList{"AMOSTRA, AMO|Amostra|Comando da amostra|Serelo",
                              "PARTILHADO|Primeiro||Serelo", "PARTILHADO, SEGUNDO|Segundo||Serelo",
                              "IMPORTARCAR|Importar CAR velho||Serelo",
                              "IMPORTARCAR, ICAR|Importar CAR||Serelo"}));
  int before = WindowTest::history(*w).size();
  // Lower case finds the alias AMO, and the empty line repeats it, hence the count of 2 below. For
  // a shared alias the first registered command runs; "segundo" reaches the second one by its own
  // alias.
  WindowTest::type(*w, "amo");
  WindowTest::type(*w, "");
  WindowTest::type(*w, "partilhado");
  WindowTest::type(*w, "segundo");
  QStringList got = WindowTest::newLines(*w, before);
  got.removeAll(QString());
  QVERIFY2(got.contains("Amostra — comando executado"), qPrintable(got.join("\n")));
  QCOMPARE(got.count("Amostra — comando executado"), 2);
  QVERIFY(got.indexOf("Amostra — primeiro") > got.lastIndexOf("Amostra — comando executado"));
  QVERIFY(got.indexOf("Amostra — segundo") > got.indexOf("Amostra — primeiro"));
  // AMOSTRA was registered again: the row kept its first place, and the older action no longer
  // runs.
  QVERIFY(!got.contains("Amostra — versão velha"));

  // The checklist: the module's action first.
  before = WindowTest::history(*w).size();
  // The checklist opens a modal dialog, so its closing has to be queued before the call.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible()) d->reject();
  });
  w->abrirChecklistPecas();
  QCOMPARE(WindowTest::newLines(*w, before).value(0),
           QStringLiteral("Amostra — antes do checklist"));
  QCOMPARE(int(w->antesDoChecklist.size()), 1);

  // Dropped ".ret" and ".car" files: the last IMPORTARCAR command, once per file.
  QTemporaryDir drops;
  // The upper-case ending shows that case does not matter. The files can stay empty, since the
  // sample command just reports the path.
  const QString ret = drops.filePath("a.ret"), car = drops.filePath("b.CAR");
  for (const QString& p : {ret, car}) {
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  before = WindowTest::history(*w).size();
  w->importDroppedFiles({ret, car});
  // Here the last command with the alias is used, unlike typed input, where the first one wins.
  QCOMPARE(WindowTest::newLines(*w, before),
           (QStringList{"Amostra — CAR: " + ret, "Amostra — CAR: " + car}));
  // No dropped path may remain on the window, or a later typed command could take it for a new
  // file.
  QVERIFY(!w->property("arquivoSolto").isValid());

  // Buttons: the empty handler was not kept.
  QStringList buttons;
  for (const MainWindow::BotaoModulo& b : w->botoesModulo)
    buttons << b.janela + "|" + b.texto + "|" + b.dica;
  // A button for a window name that no dialog here uses is still kept; the name matters when a
  // dialog asks for its buttons.
  QCOMPARE(buttons, (QStringList{"inserirProprietarios|Amostra 1|Primeiro botão",
                                 "inserirProprietarios|Amostra 2|Segundo botão",
                                 "inserirConfrontantes|Amostra C|Botão dos confrontantes",
                                 "outraJanela|Nunca|"}));
  // The window going clears what modules registered.
  w.reset();
  // The registry is global and outlives the window, so its painters have to be removed with it.
  QVERIFY(gIconesDePlugin.empty());
}

void TstModuleLoading::toolbarKeepsSavedPlace() {
  const QString folder = program->path() + "/modules";
  {
    place(folder, "serelo_full", fresh("m"));
    auto w = WindowTest::makeWindow();
    QVERIFY(w);
    // Startup is used here instead of loadModules() because the saved bar layout has to be applied
    // after the modules have added their bars.
    w->moduleStartup();
    QToolBar* bar = w->findChild<QToolBar*>("amostraBar");
    QVERIFY(bar);
    w->removeToolBar(bar);
    w->addToolBar(Qt::LeftToolBarArea, bar);
    // removeToolBar() hides the bar, and adding it again does not show it.
    bar->show();
    w->saveBarsLayout();
  }
  // The next start: the module's bar takes its saved place.
  QVERIFY(WindowTest::settings().contains("Janela/barrasFlutuantes"));
  // The first window is gone and the module file is still in its folder, so this acts as a second
  // start. Without the saved layout the bar would be at the top, as registrations shows.
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->moduleStartup();
  QToolBar* bar = w->findChild<QToolBar*>("amostraBar");
  QVERIFY(bar);
  QCOMPARE(w->toolBarArea(bar), Qt::LeftToolBarArea);
}

void TstModuleLoading::dialogButtons() {
  const QString path = place(program->path() + "/modules", "serelo_full", fresh("m"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->loadModules();
  SampleProbe* probe = probeOf(path);
  QVERIFY(probe);
  // Reading the events also empties the list. This drops what was recorded during loading, so each
  // click below is expected to add exactly one.
  call(probe, "eventos");

  // The owners dialog: the last registered button first, at the front of the row.
  w->activateInserirProprietarios(nullptr, {});
  RequerimentoDialog* dialog = nullptr;
  QTRY_VERIFY((dialog = w->findChild<RequerimentoDialog*>()) != nullptr);
  const QList<QPushButton*> all = dialog->findChildren<QPushButton*>();
  QList<QPushButton*> module;
  for (QPushButton* b : all)
    if (b->objectName() == "botaoModulo") module << b;
  QCOMPARE(module.size(), 2);
  // findChildren() does not follow the layout, so the two buttons are put in order by their
  // position on screen.
  QPushButton* first = module[0]->x() < module[1]->x() ? module[0] : module[1];
  QPushButton* second = first == module[0] ? module[1] : module[0];
  QCOMPARE(first->text() + "|" + second->text(), QStringLiteral("Amostra 2|Amostra 1"));
  QCOMPARE(second->toolTip(), QStringLiteral("Primeiro botão"));
  QCOMPARE(first->cursor().shape(), Qt::PointingHandCursor);
  // Both in one row, before the dialog's own buttons of that row.
  QCOMPARE(first->parentWidget(), second->parentWidget());
  QCOMPARE(first->y(), second->y());
  for (QPushButton* b : all)
    if (b->objectName() != "botaoModulo" && b->isVisible() &&
        b->parentWidget() == first->parentWidget() && b->y() == first->y())
      QVERIFY(b->x() > second->x());

  Requerimento::Detentor fulano;
  fulano.titular.nome = QStringLiteral("Fulano de Tal");
  fulano.percentual = 100;
  Requerimento::Data withFulano;
  withFulano.detentores = {fulano};
  // Holders are compared in their JSON form, the same form the module receives and returns.
  const QJsonArray fulanoJson = Requerimento::toJson(withFulano).value("detentores").toArray();
  Requerimento::Data now;
  now.detentores = dialog->detentoresAtuais();
  const QJsonArray before = Requerimento::toJson(now).value("detentores").toArray();

  // An empty answer changes nothing.
  QTest::mouseClick(second, Qt::LeftButton);
  QJsonArray events = call(probe, "eventos").value("eventos").toArray();
  QCOMPARE(events.size(), 1);
  // The module gets the button's id, the class name of the dialog and the holders as they stand in
  // the dialog at that moment.
  QCOMPARE(events[0].toObject(), (QJsonObject{{"kind", "botao"},
                                              {"botao", "1"},
                                              {"janela", "RequerimentoDialog"},
                                              {"dados", QJsonObject{{"detentores", before}}}}));
  now.detentores = dialog->detentoresAtuais();
  QCOMPARE(Requerimento::toJson(now).value("detentores").toArray(), before);
  // An answer with holders replaces them.
  call(probe, "respostaDoBotao", {{"resposta", QJsonObject{{"detentores", fulanoJson}}}});
  QTest::mouseClick(first, Qt::LeftButton);
  events = call(probe, "eventos").value("eventos").toArray();
  QCOMPARE(events.size(), 1);
  QCOMPARE(events[0].toObject().value("botao").toString(), QStringLiteral("2"));
  // The module is given the holders from before the click; its answer is applied to the dialog
  // afterwards.
  QCOMPARE(events[0].toObject().value("dados").toObject(), (QJsonObject{{"detentores", before}}));
  now.detentores = dialog->detentoresAtuais();
  QCOMPARE(Requerimento::toJson(now).value("detentores").toArray(), fulanoJson);
  dialog->close();

  // The neighbours dialog.
  CadCanvas::ConfrontanteEntry e;
  e.perimeterObjectIndex = 0;
  e.vertexStart = 1;
  e.vertexEnd = 2;
  e.nome = QStringLiteral("Beltrano");
  // On the stack with the window as parent: it is declared after w and so destroyed first, before
  // the window could delete it as a child.
  ConfrontantesDialog neighbours({"V1", "V2", "V3"}, {e}, 1000, w.get());
  // The test makes this dialog itself, so the module buttons are asked for explicitly.
  w->instalarBotoesModulo(&neighbours);
  QPushButton* c = nullptr;
  for (QPushButton* b : neighbours.findChildren<QPushButton*>())
    if (b->objectName() == "botaoModulo") c = b;
  QVERIFY(c);
  QCOMPARE(c->text(), QStringLiteral("Amostra C"));
  const QJsonArray stretches = neighbours.trechosJson();
  QJsonArray changed = stretches;
  // Reading from the array gives a copy, so the changed object has to be stored back. One name
  // differs and all else stays, so the last comparison would also notice a field lost on the way.
  QJsonObject s0 = changed[0].toObject();
  s0["nome"] = QStringLiteral("Sicrano");
  changed[0] = s0;
  call(probe, "respostaDoBotao", {{"resposta", QJsonObject{{"trechos", changed}}}});
  // Simulated clicks need a visible widget.
  neighbours.show();
  QTest::mouseClick(c, Qt::LeftButton);
  events = call(probe, "eventos").value("eventos").toArray();
  QCOMPARE(events.size(), 1);
  QCOMPARE(events[0].toObject().value("dados").toObject(), (QJsonObject{{"trechos", stretches}}));
  QCOMPARE(neighbours.trechosJson(), changed);
}

QTEST_MAIN(TstModuleLoading)
#include "tst_module_loading.moc"
