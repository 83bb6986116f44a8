// "Carregar SIGEF" on the real window: the road through the browser extension with a client
// of ours playing the extension on the connector the window started (the order's address
// checked, the files written byte for byte, the import and the history), the no-answer box
// and its buttons, the Downloads watch driven tick by tick with files of chosen times, and
// the extension's installer (its eight files, the manifest key's id by Python's hashlib).
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "sigef/SigefConector.h"
#include "sigef/SigefExtensao.h"
#include "sigef/TempoSigef.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestAccount.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/sigefimport/SigefParcelFixture.h"

namespace {

// Tests hand this id to startSigefCsvDownload bare or behind "geonode:sigef_geo."; with the prefix
// too, the page address opened holds the bare id, as pelaExtensao checks.
const QString kUuid = QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

// Asked anew on each call rather than kept in a constant, because initTestCase calls privateHome
// first and init then deletes this folder with everything in it. Nothing may call init's cleaning
// before the home has been set.
QString pastaDownloads() {
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// A file that cannot be opened reads as "<ausente>", so a test can tell a file that was not
// written from one written empty: pelaExtensao expects exactly this text for a polygon or plan
// that did not come.
QByteArray lerArquivo(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The flush has to come before setFileTime: bytes still in the buffer would be written on close
// and give the file the present time again. A short write counts as a failure, so a test never
// goes on with half a file.
bool gravarArquivo(const QString& path, const QByteArray& bytes, const QDateTime& quando) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) return false;
  return f.setFileTime(quando, QFileDevice::FileModificationTime);
}

// Where the window sends web addresses: recorded, never opened.
class Navegador : public QObject {
  Q_OBJECT
 public:
  // Addresses in the order they were opened, fully encoded so that they compare as plain text.
  // init empties the list, so index 0 is the first address of the running data row.
  QStringList abertos;
  // Runs inside abrir, after the address was recorded. It may capture a test's locals by
  // reference, so the test that sets it clears it as soon as the order has been started.
  std::function<void(const QString&)> aoAbrir;
 public slots:
  // Called by QDesktopServices, which finds it by the name given to setUrlHandler: it must remain
  // a slot taking a single QUrl.
  void abrir(const QUrl& u) {
    abertos << u.toString(QUrl::FullyEncoded);
    if (aoAbrir) aoAbrir(abertos.last());
  }
};

// A process in a process group of its own, ended with the whole group.
struct Grupo {
  // The direct child; what it starts in turn (a browser's helper processes, for instance) is
  // reached through the group, not through this object.
  QProcess p;
  Grupo() {
    // Runs in the child between fork and exec. After setsid the child leads a new session and
    // group whose number is its own process id, which is what lets the destructor address the
    // whole group.
    p.setChildProcessModifier([] { ::setsid(); });
  }
  ~Grupo() {
    // A negative number signals the group. The test on processId matters: it is 0 when the process
    // never started or was already reaped, and kill with 0 would end the test's own group.
    if (p.processId() > 0) ::kill(-pid_t(p.processId()), SIGKILL);
    // Collects the killed child, so that QProcess is not destroyed while it still counts as
    // running.
    p.waitForFinished(5000);
  }
};

QList<QJsonObject> linhasDoLog(const QString& path) {
  QList<QJsonObject> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (!l.trimmed().isEmpty()) out << QJsonDocument::fromJson(l).object();
  return out;
}

// Looks for a line starting with `inicio` anywhere in the window's history, so a caller need not
// know the counts and names that follow in the line.
bool temLinha(const MainWindow& w, const QString& inicio) {
  const QStringList h = WindowTest::history(w);
  return std::any_of(h.begin(), h.end(), [&](const QString& l) { return l.startsWith(inicio); });
}

// The path must match whole, query included: "/outra-origem/fim?r=0%2C403" is found only in that
// encoded form.
bool pediu(const QString& log, const QString& caminho) {
  const QList<QJsonObject> l = linhasDoLog(log);
  return std::any_of(l.begin(), l.end(),
                     [&](const QJsonObject& o) { return o["path"].toString() == caminho; });
}

// The extension written by the installer of the real window into `base`.
QString instalarPeloDialogo(MainWindow& w, const QString& base) {
  // Goes through the same action, dialog and button as a user, so the worker tests run what the
  // window really writes. Returns the extension's folder, or an empty string when the dialog did
  // not open or the status does not report the eight files; callers check for empty before using
  // it.
  w.findChild<QAction*>("extensaoNavegador")->trigger();
  QDialog* d = w.findChild<QDialog*>("extensaoDialog");
  if (!d) return {};
  MrvdTestResponder r;
  // The answer for the folder question has to be queued before the click, since the click runs the
  // whole installation and the status is read straight after it.
  r.path(base);
  QTest::mouseClick(d->findChild<QPushButton*>("extensaoGravar"), Qt::LeftButton);
  const bool ok = d->findChild<QLabel*>("extensaoStatus")->text().contains("(8 arquivos)");
  d->close();
  return ok ? base + "/Marvendo Conector" : QString();
}

// The extension's side of the wire, played by the test: the order read back from the
// address the window opened and checked, then messages posted as the worker posts them.
struct Extensao {
  // Stays 0 until the address has been parsed; a message sent then finds no listener and enviar
  // gives 0.
  quint16 porta = 0;
  // Both are derived from the keys on disk and the order's address, the way the connector's side
  // can derive them too; the token itself is not in the address.
  QByteArray token, origem;
  // Number of the last message sent through enviar. It starts at 0, so the first message carries
  // 1, and it also advances for a message that is refused or finds nothing listening.
  qint64 n = 0;
  // True only when the fragment had its three parts, the keys could be loaded and the address's
  // MAC matched. Tests check it first, because the other fields mean nothing without it.
  bool pedidoValido = false;

  // Takes the address apart and recomputes its MAC from the keys. A fragment
  // "marvendo=40001.abc.def" loses its first 9 characters and splits into port 40001, the middle
  // part "abc" and the MAC "def"; another prefix or another count of parts leaves the object with
  // pedidoValido false.
  explicit Extensao(const QString& endereco) {
    const QUrl u(endereco);
    const QStringList p = u.fragment().mid(9).split(QLatin1Char('.'));
    SigefExtensao::Chaves ch;
    if (!u.fragment().startsWith(QLatin1String("marvendo=")) || p.size() != 3 ||
        !SigefExtensao::garantir(&ch))
      return;
    porta = quint16(p[0].toUInt());
    // The MAC is computed over the port, the middle part and the page's path, so an order altered
    // in one of them no longer matches. The path is taken fully encoded because the bytes must be
    // the ones that were signed.
    pedidoValido = SigefExtensao::macPedido(ch.segredo, porta, p[1].toLatin1(),
                                            u.path(QUrl::FullyEncoded).toUtf8()) == p[2].toLatin1();
    // The token comes from the secret and the middle part of this address, which ties it to one
    // order.
    token = SigefExtensao::tokenConector(ch.segredo, p[1].toLatin1());
    origem = "chrome-extension://" + SigefExtensao::idDe(ch.chave).toLatin1();
  }

  // The answer's status code, or 0 when nothing listens.
  int enviar(QJsonObject dados) {
    // The object was passed by value, so numbering it does not touch the caller's copy.
    dados.insert("n", double(++n));
    const QByteArray corpo = QJsonDocument(dados).toJson(QJsonDocument::Compact);
    return postar(corpo, corpo.size());
  }

  // Only the head of a message whose body would have `tamanho` bytes, and `corpo` of it: a
  // head the connector refuses is answered before the body comes.
  int postar(const QByteArray& corpo, qint64 tamanho) {
    // The connector lives in this same thread. The waits below therefore run the event loop
    // through qWaitFor; a blocking wait on the socket would keep the connector from ever reading
    // the request or answering it. Both the connected and the unconnected state end the first
    // wait, so a refused connection gives 0 without using up the 5 seconds.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!QTest::qWaitFor(
            [&] {
              return s.state() == QAbstractSocket::ConnectedState ||
                     s.state() == QAbstractSocket::UnconnectedState;
            },
            TimeScale::timeout(5000)) ||
        s.state() != QAbstractSocket::ConnectedState)
      return 0;
    // The request is written by hand because Content-Length is `tamanho`, which may be far more
    // than the bytes of `corpo` that follow. That is how documentosGrandesDemais announces 30 MiB
    // and sends a few dozen bytes.
    s.write("POST /marvendo/sigef HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(porta) +
            "\r\nOrigin: " + origem + "\r\nX-Marvendo-Token: " + token +
            "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(tamanho) +
            "\r\n\r\n" + corpo);
    // The answer is gathered until the connector closes the connection. What the connector did
    // before answering can then be checked by the caller with no further wait.
    QByteArray r;
    (void)QTest::qWaitFor(
        [&] {
          r += s.readAll();
          return s.state() == QAbstractSocket::UnconnectedState;
        },
        TimeScale::timeout(10000));
    r += s.readAll();
    // In "HTTP/1.1 200 OK" the code starts at position 9, after "HTTP/1.1 ", and takes 3
    // characters. An empty answer gives 0, the same as no listener.
    return r.mid(9, 3).toInt();
  }
};

// Finds the no-answer box by its object name among the visible top-level widgets; a box already
// closed but not yet deleted is passed over. The QPointer lets the caller see the box disappear
// once it is destroyed.
QPointer<QMessageBox> avisoAberto() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(top))
      if (b->objectName() == QLatin1String("sigefAvisoExtensao") && b->isVisible()) return b;
  return nullptr;
}

}  // namespace

// Each test makes a window of its own, starts an order or opens the installer on it, and judges
// the result by the history lines, the files in Downloads and the canvas. The fixture files, the
// private home and the https handler are made once in initTestCase and shared; init clears what
// one row could leave to the next (opened addresses, Downloads, the "SIGEF" settings, the time
// factor), so rows can run alone or in any order.
class TstSigefCarregar : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // The parcel of six vertices and its three CSV files, made once. Tests only read from it, and
  // those that need another size make their own.
  QTemporaryDir parcela_;
  // Registered as the https handler for the life of the test object, hence unset in
  // cleanupTestCase before it is destroyed.
  Navegador navegador_;
  // The memorial PDF made from parcela_, used as the document the extension delivers.
  QByteArray memorial_;

 private slots:
  // Qt Test calls these four by their names: the first two once around the whole run, init and
  // cleanup around every data row.
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  // A slot ending in _data fills the table of the test of the same name; the test then runs once
  // for each row.
  void pelaExtensao_data();
  void pelaExtensao();
  void documentosGrandesDemais();
  void erroDaExtensao();
  void clientesDeFora_data();
  void clientesDeFora();
  void semResposta_data();
  void semResposta();
  void downloads_data();
  void downloads();
  void instalador();
  void instaladorRecusa_data();
  void instaladorRecusa();
  void numeracaoDoWorker();
  void validadeDoPedido();
  void pedidoTerminadoNoWorker();
  void navegador_data();
  void navegador();
};

// The private home comes first, since the Downloads folder and the settings used below must be the
// test's and not those of whoever runs it. A check that fails here stops the whole class before
// any test runs.
void TstSigefCarregar::initTestCase() {
  QVERIFY(dir_.isValid() && parcela_.isValid());
  SigefParcelFixture::privateHome(dir_.filePath("home"));
  QDir().mkpath(pastaDownloads());
  QVERIFY(!SigefParcelFixture::make(parcela_.path(), {"--vertices", "6"}).isEmpty());
  memorial_ = lerArquivo(SigefParcelFixture::memorialPdf(parcela_.path(), "reportlab"));
  QVERIFY(memorial_.startsWith("%PDF-"));
  // From here every https address the program opens lands in navegador_.abrir instead of a real
  // browser.
  QDesktopServices::setUrlHandler("https", &navegador_, "abrir");
  // The ".invalid" ending is reserved and never resolves, so no request can reach a real site by
  // mistake. The key is outside the "SIGEF" group that init removes, so it holds for all tests;
  // the installer also writes this host into the extension, as instalador checks.
  MrvdFile::settings()->setValue("Bases/sigefSite", "https://sigef.teste.invalid");
}

void TstSigefCarregar::cleanupTestCase() {
  QDesktopServices::unsetUrlHandler("https");
}

void TstSigefCarregar::init() {
  navegador_.abertos.clear();
  QDir(pastaDownloads()).removeRecursively();
  QDir().mkpath(pastaDownloads());
  // Drops the whole group: the extensaoInstalada mark an order leaves and the usarExtensao switch
  // that downloads turns off. Without this a later row would start down another road.
  MrvdFile::settings()->remove("SIGEF");
  TempoSigef::setFator(1.0);
}

// Also runs after a failed check, which leaves the test function early: a shortened time or the
// frozen clock of downloads would otherwise pass to the next test.
void TstSigefCarregar::cleanup() {
  TempoSigef::setFator(1.0);
  TempoSigef::setRelogio({});
}

void TstSigefCarregar::pelaExtensao_data() {
  QTest::addColumn<bool>("poligono");
  QTest::addColumn<QString>("planta");   // "pdf", "html", "" (not delivered)
  QTest::addColumn<QStringList>("fim");  // the last history lines
  const QString pasta = QDir::toNativeSeparators(pastaDownloads() + "/SIGEF/Fazenda Santa Luzia");
  // The %1 takes what was stored: "Memorial e Planta" when both came, "Memorial" alone when the
  // plan did not.
  const QString guardados = "Carregar SIGEF — %1 guardados em " + pasta +
                            " (botões Memorial SIGEF e Planta SIGEF na janela do imóvel).";
  QTest::newRow("tudo") << true << "pdf" << QStringList{guardados.arg("Memorial e Planta")};
  // A plan whose bytes are a web page instead of a PDF is reported the same way as one that did
  // not come at all.
  QTest::newRow("planta nao PDF") << true << "html"
                                  << QStringList{guardados.arg("Memorial"),
                                                 "Carregar SIGEF — o SIGEF não entregou: planta."};
  // The history names the plan but not the polygon: an order without a polygon is still a complete
  // import.
  QTest::newRow("sem poligono nem planta")
      << false << ""
      << QStringList{guardados.arg("Memorial"), "Carregar SIGEF — o SIGEF não entregou: planta."};
}

// The whole order as the extension delivers it.
void TstSigefCarregar::pelaExtensao() {
  QFETCH(bool, poligono);
  QFETCH(QString, planta);
  QFETCH(QStringList, fim);
  MrvdTestResponder semCaixas;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The window may already have history lines of its own; everything later is compared with
  // newLines counted from here.
  const int antes = WindowTest::history(*w).size();
  w->startSigefCsvDownload("geonode:sigef_geo." + kUuid, "Fazenda Santa Luzia");
  QCOMPARE(navegador_.abertos.size(), 1);
  const QString aberto = navegador_.abertos.first();
  QVERIFY2(
      aberto.startsWith("https://sigef.teste.invalid/geo/parcela/detalhe/" + kUuid + "/#marvendo="),
      qPrintable(aberto));
  // The flag is up from the start of the order until its end, where it is checked to be down
  // again.
  QVERIFY(w->extensaoSigefOcupada);
  Extensao ext(aberto);
  QVERIFY(ext.pedidoValido);
  // Short ticks for the memorial wait the import starts.
  TempoSigef::setFator(0.05);

  // Kept as raw bytes and sent as Base64, so that line ends and encoding can be compared byte for
  // byte with the files written.
  const QByteArray pol = lerArquivo(parcela_.filePath("Poligono.csv"));
  const QByteArray ver = lerArquivo(parcela_.filePath("Vertices.csv"));
  const QByteArray lim = lerArquivo(parcela_.filePath("Limites.csv"));
  const QByteArray pdfPlanta = "%PDF-1.4\nplanta\n%%EOF\n";
  QCOMPARE(ext.enviar({{"status", "recebido"}, {"uuid", kUuid}}), 200);
  // Message number 2. When the row has no polygon its field goes out as an empty string, and no
  // Poligono.csv may then appear in the folder.
  QCOMPARE(ext.enviar({{"status", "csv"},
                       {"uuid", kUuid},
                       {"parcela", poligono ? QString::fromLatin1(pol.toBase64()) : QString()},
                       {"vertice", QString::fromLatin1(ver.toBase64())},
                       {"limite", QString::fromLatin1(lim.toBase64())}}),
           200);
  // No wait is needed here: the 200 was read after the connector closed, and the files and the
  // points are expected to be in place by then.
  const QString folder = pastaDownloads() + "/SIGEF/Fazenda Santa Luzia";
  QCOMPARE(lerArquivo(folder + "/Vertices.csv"), ver);
  QCOMPARE(lerArquivo(folder + "/Limites.csv"), lim);
  QCOMPARE(lerArquivo(folder + "/Poligono.csv"), poligono ? pol : QByteArray("<ausente>"));
  // Six points, from the "--vertices 6" given to the fixture in initTestCase, on a layer carrying
  // the name given to the order.
  QCOMPARE(w->canvas()->surveyPoints.size(), 6);
  QCOMPARE(w->canvas()->surveyPoint(0).layer, QStringLiteral("Fazenda Santa Luzia"));
  // A replayed "csv" is refused and touches nothing: same file, same bytes, no new points.
  struct stat st0 {};
  // The inode is noted because equal bytes alone would not show a file that was replaced by a new
  // one of the same content.
  QCOMPARE(::stat(QFile::encodeName(folder + "/Vertices.csv").constData(), &st0), 0);
  // This message carries n = 3, a number not used before, so the 409 is for a second "csv" in the
  // same order and not for an old number. The "documentos" below goes out as 4 and is still taken:
  // a refused message does not end the order.
  QCOMPARE(ext.enviar({{"status", "csv"},
                       {"vertice", QString::fromLatin1(QByteArray("outro").toBase64())},
                       {"limite", QString::fromLatin1(lim.toBase64())}}),
           409);
  struct stat st1 {};
  QCOMPARE(::stat(QFile::encodeName(folder + "/Vertices.csv").constData(), &st1), 0);
  QCOMPARE(st1.st_ino, st0.st_ino);
  QCOMPARE(lerArquivo(folder + "/Vertices.csv"), ver);
  QCOMPARE(w->canvas()->surveyPoints.size(), 6);
  // The three cases of the row: a body starting with "%PDF-", a login page in its place, and
  // nothing.
  const QByteArray plantaBytes = planta == "pdf"    ? pdfPlanta
                                 : planta == "html" ? QByteArray("<html>login</html>")
                                                    : "";
  QCOMPARE(ext.enviar({{"status", "documentos"},
                       {"memorial", QString::fromLatin1(memorial_.toBase64())},
                       {"planta", QString::fromLatin1(plantaBytes.toBase64())}}),
           200);
  QCOMPARE(lerArquivo(folder + "/Memorial_Fazenda Santa Luzia.pdf"), memorial_);
  // Bytes that are not a PDF must not be stored under a .pdf name, so the html row expects no
  // file, like the empty one.
  QCOMPARE(lerArquivo(folder + "/Planta_Fazenda Santa Luzia.pdf"),
           planta == "pdf" ? pdfPlanta : QByteArray("<ausente>"));
  // The import's wait may read the memorial as soon as it lands (short ticks, a busy
  // machine): its line is checked below, apart from the order's own lines.
  const QString lido = QStringLiteral("Importar SIGEF — Memorial Descritivo lido");
  QStringList linhas = WindowTest::newLines(*w, antes);
  linhas.erase(std::remove_if(linhas.begin(), linhas.end(),
                              [&](const QString& l) { return l.startsWith(lido); }),
               linhas.end());
  QCOMPARE(linhas.mid(0, 2),
           (QStringList{"Carregar SIGEF — pedindo os arquivos da parcela ao navegador (extensão "
                        "Marvendo Conector)...",
                        "Carregar SIGEF — a extensão recebeu o pedido; baixando polígono, "
                        "vértices e limites..."}));
  // The import's line is found from the end, just before the closing ones. With pedindo, recebeu,
  // the import and one closing line there are 4 lines, and 4 - 1 - 1 gives index 2; with two
  // closing lines, 5 - 2 - 1 gives 2 again.
  QVERIFY2(linhas.at(linhas.size() - fim.size() - 1)
               .startsWith("Carregar SIGEF — 6 vértice(s) e 6 limite(s) na camada \"Fazenda "
                           "Santa Luzia\""),
           qPrintable(linhas.join('\n')));
  QCOMPARE(linhas.mid(linhas.size() - fim.size()), fim);
  // init removed this key, so a true value was written by this order: an extension that answered
  // counts as installed.
  QCOMPARE(MrvdFile::settings()->value("SIGEF/extensaoInstalada").toBool(), true);
  // The order is over: the connector goes, and a repeat finds nothing listening.
  QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<SigefConector*>(), TimeScale::timeout(5000));
  QVERIFY(!w->extensaoSigefOcupada);
  // 0 means that the connection itself failed: the port is closed, not merely refusing the
  // message.
  QCOMPARE(ext.enviar({{"status", "documentos"}}), 0);
  // The memorial that came rewrites the confrontation texts through the import's wait.
  const auto lidos = [&] {
    const QStringList novas = WindowTest::newLines(*w, antes);
    return std::count_if(novas.begin(), novas.end(),
                         [&](const QString& l) { return l.startsWith(lido); });
  };
  // Exactly one such line is expected however often the wait ticks. The line may take several
  // ticks to come, hence the polling.
  QTRY_COMPARE_WITH_TIMEOUT(lidos(), 1, TimeScale::timeout(20000));
}

// A documents message above the connector's 24 MiB (a large plan as Base64) is refused
// with 413 from its head; the program says so, with the page to fetch them from by hand,
// and the order ends.
void TstSigefCarregar::documentosGrandesDemais() {
  // Here "csv" is the first message, with no "recebido" before it, and is accepted as number 1.
  MrvdTestResponder semCaixas;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->startSigefCsvDownload("geonode:sigef_geo." + kUuid, "Fazenda Santa Luzia");
  QCOMPARE(navegador_.abertos.size(), 1);
  Extensao ext(navegador_.abertos.first());
  QVERIFY(ext.pedidoValido);
  TempoSigef::setFator(0.05);
  QCOMPARE(
      ext.enviar({{"status", "csv"},
                  {"uuid", kUuid},
                  {"vertice",
                   QString::fromLatin1(lerArquivo(parcela_.filePath("Vertices.csv")).toBase64())},
                  {"limite",
                   QString::fromLatin1(lerArquivo(parcela_.filePath("Limites.csv")).toBase64())}}),
      200);
  // Counted after the CSV's import, so that only the lines caused by the refused documents are
  // compared.
  const int antes = WindowTest::history(*w).size();
  // A documents message of 30 MiB (the plan as Base64): its head is refused at once.
  QCOMPARE(ext.postar("{\"status\":\"documentos\",\"n\":3,\"planta\":\"JVBERi0x", 30 << 20), 413);
  const QString pagina = "https://sigef.teste.invalid/geo/parcela/detalhe/" + kUuid + "/";
  // The history line may come after the answer has been sent, so it is waited for before the lines
  // are compared.
  QTRY_VERIFY_WITH_TIMEOUT(WindowTest::history(*w).size() > antes, TimeScale::timeout(5000));
  QCOMPARE(WindowTest::newLines(*w, antes),
           QStringList{"Carregar SIGEF — o SIGEF não entregou: memorial e planta — juntos, "
                       "passam do limite de 24 MiB do conector. Baixe-os à mão na página da "
                       "parcela: " +
                       pagina});
  QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<SigefConector*>(), TimeScale::timeout(5000));
  QCOMPARE(ext.enviar({{"status", "documentos"}}), 0);
}

// "erro" and "login" reach the history (the message cut to 300 characters) and "erro" ends
// the request.
void TstSigefCarregar::erroDaExtensao() {
  // value(0) below gives an empty address when nothing was opened; pedidoValido is then false and
  // the test fails with a plain message instead of an assertion.
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int antes = WindowTest::history(*w).size();
  w->startSigefCsvDownload(kUuid, "X");
  Extensao ext(navegador_.abertos.value(0));
  QVERIFY(ext.pedidoValido);
  // "login" is accepted as the first message and leaves the order open: the "erro" after it is
  // still answered with 200.
  QCOMPARE(ext.enviar({{"status", "login"}, {"uuid", kUuid}}), 200);
  // 400 characters go in and 300 are expected in the history, so a long message from the extension
  // cannot fill it.
  const QString longa = QString(400, QLatin1Char('e'));
  QCOMPARE(ext.enviar({{"status", "erro"}, {"mensagem", longa}}), 200);
  QCOMPARE(WindowTest::newLines(*w, antes),
           (QStringList{"Carregar SIGEF — pedindo os arquivos da parcela ao navegador (extensão "
                        "Marvendo Conector)...",
                        "Carregar SIGEF — faça o login no SIGEF na aba que abriu no navegador. "
                        "Depois do login os arquivos vêm sozinhos.",
                        "Carregar SIGEF — a extensão não conseguiu baixar os arquivos: " +
                            longa.left(300)}));
  // After "erro" the connector is removed through the event loop, so its end is polled for; the
  // next message must then find nothing listening.
  QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<SigefConector*>(), TimeScale::timeout(5000));
  QCOMPARE(ext.enviar({{"status", "recebido"}}), 0);
}

// Each refused row departs from the accepted one in a single header, so its 403 can be put down to
// that header. The accepted row uses "localhost" as Host, which shows that this name is taken as
// well as 127.0.0.1.
void TstSigefCarregar::clientesDeFora_data() {
  QTest::addColumn<QString>("origem");  // %O the extension's
  QTest::addColumn<QString>("host");    // %P the port
  QTest::addColumn<QString>("token");   // %T the order's
  QTest::addColumn<QString>("codigo");
  QTest::newRow("Origin de pagina") << "https://evil.test"
                                    << "127.0.0.1:%P"
                                    << "%T"
                                    << "403";
  QTest::newRow("sem Origin") << ""
                              << "127.0.0.1:%P"
                              << "%T"
                              << "403";
  QTest::newRow("Host evil.test") << "%O"
                                  << "evil.test:%P"
                                  << "%T"
                                  << "403";
  QTest::newRow("Host de outra porta") << "%O"
                                       << "127.0.0.1:1"
                                       << "%T"
                                       << "403";
  // The empty value leaves the token header out altogether, while the body still carries the right
  // token: the body is no substitute for the header.
  QTest::newRow("token so no corpo") << "%O"
                                     << "127.0.0.1:%P"
                                     << ""
                                     << "403";
  QTest::newRow("a extensao") << "%O"
                              << "localhost:%P"
                              << "%T"
                              << "200";
}

// curl on the connector the window started: only the extension's Origin, Host and token
// get a message through.
void TstSigefCarregar::clientesDeFora() {
  QFETCH(QString, origem);
  QFETCH(QString, host);
  QFETCH(QString, token);
  QFETCH(QString, codigo);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int antes = WindowTest::history(*w).size();
  w->startSigefCsvDownload(kUuid, "X");
  Extensao ext(navegador_.abertos.value(0));
  QVERIFY(ext.pedidoValido);
  const QString porta = QString::number(ext.porta);
  // Works on a copy of the row's text and fills in what is known only after the order has started:
  // the extension's Origin, the port and the token.
  auto trocar = [&](QString v) {
    return v.replace("%O", QString::fromLatin1(ext.origem))
        .replace("%P", porta)
        .replace("%T", QString::fromLatin1(ext.token));
  };
  // The body is the same and valid in every row, with n = 1 and the token, so the headers alone
  // decide the answer.
  const QString corpo =
      "{\"n\":1,\"status\":\"recebido\",\"token\":\"" + QString::fromLatin1(ext.token) + "\"}";
  // With these options curl prints nothing but the status code, which is compared as text; --data
  // makes the request a POST.
  QStringList args{"-s",
                   "-o",
                   "/dev/null",
                   "-w",
                   "%{http_code}",
                   "--max-time",
                   "20",
                   "-H",
                   "Content-Type: application/json",
                   "-H",
                   "Host: " + trocar(host),
                   "--data",
                   corpo};
  // An empty column sends no header at all, which is not the same as sending one with an empty
  // value.
  if (!origem.isEmpty())
    args << "-H"
         << "Origin: " + trocar(origem);
  if (!token.isEmpty())
    args << "-H"
         << "X-Marvendo-Token: " + trocar(token);
  args << "http://127.0.0.1:" + porta + "/marvendo/sigef";
  QProcess curl;
  curl.start("curl", args);
  // Polls with the event loop running, since the connector that has to answer curl lives in this
  // thread; waitForFinished would hold it up until curl gave up.
  QTRY_VERIFY_WITH_TIMEOUT(curl.state() == QProcess::NotRunning, TimeScale::timeout(30000));
  QCOMPARE(QString::fromLatin1(curl.readAllStandardOutput()), codigo);
  QStringList esperadas{
      "Carregar SIGEF — pedindo os arquivos da parcela ao navegador (extensão "
      "Marvendo Conector)..."};
  // A refused client must leave no trace in the history: only the accepted row adds a line to the
  // one the order itself wrote.
  if (codigo == "200")
    esperadas << "Carregar SIGEF — a extensão recebeu o pedido; baixando polígono, vértices e "
                 "limites...";
  QCOMPARE(WindowTest::newLines(*w, antes), esperadas);
}

void TstSigefCarregar::semResposta_data() {
  QTest::addColumn<QString>("botao");
  // Rows give the button's object name; Cancel is given as an empty string and is found by its
  // text.
  QTest::newRow("baixar sem") << "sigefSemExtensao";
  QTest::newRow("instalar") << "sigefInstalarExtensao";
  QTest::newRow("cancelar") << "";
}

// No status in time: the box with its three buttons, the connector gone (files sent later
// find nothing), and what each button does.
void TstSigefCarregar::semResposta() {
  QFETCH(QString, botao);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  TempoSigef::setFator(0.01);  // 120 ms for the first status
  const int antes = WindowTest::history(*w).size();
  w->startSigefCsvDownload(kUuid, "X");
  Extensao ext(navegador_.abertos.value(0));
  QVERIFY(ext.pedidoValido);
  QPointer<QMessageBox> box;
  QTRY_VERIFY_WITH_TIMEOUT((box = avisoAberto()), TimeScale::timeout(10000));
  // Back to normal time as soon as the box is up, so what the buttons start does not run on the
  // shortened clock.
  TempoSigef::setFator(1.0);
  QCOMPARE(box->windowTitle(), QStringLiteral("Carregar SIGEF"));
  QCOMPARE(box->windowModality(), Qt::WindowModal);
  auto* titulo = box->findChild<QLabel*>("mrvdTitle");
  auto* corpo = box->findChild<QLabel*>("mrvdBody");
  QVERIFY(titulo && corpo);
  // The body is shown as escaped markup with line breaks.
  QCOMPARE(corpo->textFormat(), Qt::RichText);
  // The escaping is undone before comparing: "<br>" becomes a line break and "&quot;" a quotation
  // mark, so the expected text can be written as the user reads it.
  QCOMPARE(titulo->text() + "\n\n" +
               QString(corpo->text()).replace("<br>", "\n").replace("&quot;", "\""),
           QStringLiteral("A extensão Marvendo Conector não respondeu.\n\nSe ela já está "
                          "instalada: na aba do SIGEF que abriu, clique no ícone do Marvendo "
                          "Conector na barra do navegador (ou, em Detalhes da extensão, deixe o "
                          "Acesso ao site em \"Em todos os sites listados\").\n\nSe ainda não "
                          "está: instale a extensão, ou baixe desta vez sem ela."));
  // Each button becomes "text|role", with Qt's numbers: 0 accept, 1 reject, 3 action. Sorting is
  // needed because the order of the buttons in a box depends on the platform's style.
  QStringList botoes;
  for (QAbstractButton* b : box->buttons())
    botoes << b->text() + "|" + QString::number(box->buttonRole(b));
  botoes.sort();
  QCOMPARE(botoes,
           (QStringList{"Baixar sem a extensão|3", "Cancelar|1", "Instalar a extensão...|0"}));
  QCOMPARE(box->findChild<QPushButton*>("sigefInstalarExtensao")->text(),
           QStringLiteral("Instalar a extensão..."));
  QCOMPARE(box->findChild<QPushButton*>("sigefSemExtensao")->text(),
           QStringLiteral("Baixar sem a extensão"));
  QTRY_VERIFY_WITH_TIMEOUT(!w->findChild<SigefConector*>(), TimeScale::timeout(5000));
  // The default passed here is true, so a key that was never written would fail the check: the
  // missing answer must have stored false explicitly.
  QCOMPARE(MrvdFile::settings()->value("SIGEF/extensaoInstalada", true).toBool(), false);
  QCOMPARE(ext.enviar({{"status", "recebido"}}), 0);
  // Looks among the box's own buttons, so the click goes where a user's would. The box is expected
  // to be destroyed after it, which clears the QPointer.
  QAbstractButton* alvo = nullptr;
  for (QAbstractButton* b : box->buttons())
    if (b->objectName() == botao || (botao.isEmpty() && b->text() == "Cancelar")) alvo = b;
  QVERIFY(alvo);
  QTest::mouseClick(alvo, Qt::LeftButton);
  QTRY_VERIFY(!box);
  QStringList esperadas{
      "Carregar SIGEF — pedindo os arquivos da parcela ao navegador "
      "(extensão Marvendo Conector)..."};
  if (botao == "sigefSemExtensao") {
    esperadas << "Carregar SIGEF — baixando polígono, vértices e limites pelo navegador (é "
                 "preciso estar logado no SIGEF nele)...";
    // The parcel page opened at the start is skipped; then the three exports must come in this
    // order, polygon, vertices and limits.
    QCOMPARE(navegador_.abertos.mid(1),
             (QStringList{"https://sigef.teste.invalid/geo/exportar/parcela/csv/" + kUuid + "/",
                          "https://sigef.teste.invalid/geo/exportar/vertice/csv/" + kUuid + "/",
                          "https://sigef.teste.invalid/geo/exportar/limite/csv/" + kUuid + "/"}));
    // From here the Downloads watch has taken over from the connector, and the flag that skips the
    // extension is down again, so it does not carry over to a later order.
    QVERIFY(w->findChild<QTimer*>("sigefVigiaDownloads"));
    QVERIFY(!w->pularExtensaoSigef);
  } else {
    QCOMPARE(navegador_.abertos.size(), 1);
  }
  // Set only in the install row. The other rows wait 50 ms instead, giving a dialog that should
  // not open the time to show itself before its absence is checked.
  QDialog* instalador = nullptr;
  if (botao == "sigefInstalarExtensao")
    QTRY_VERIFY((instalador = w->findChild<QDialog*>("extensaoDialog")));
  else
    QTest::qWait(50);
  QCOMPARE(w->findChild<QDialog*>("extensaoDialog") != nullptr, botao == "sigefInstalarExtensao");
  if (instalador) instalador->close();
  QCOMPARE(WindowTest::newLines(*w, antes), esperadas);
}

void TstSigefCarregar::downloads_data() {
  // Files: name, kind (P polygon, V vertices, L limits, E empty), seconds from the start
  // (the file's date), the tick it appears before; the tick the import comes on (0 never),
  // and which vertices file is taken.
  QTest::addColumn<QStringList>("arquivos");
  QTest::addColumn<int>("tickImporta");
  QTest::addColumn<QString>("vertices");
  // The names tell nothing, so each file is recognised by its content; "c.CSV" shows that the
  // ending may be in capitals. "a.csv V 1 1" reads: vertices, dated 1 s after the start, put there
  // before tick 1.
  QTest::newRow("os tres") << QStringList{"a.csv V 1 1", "b.csv L 1 1", "c.CSV P 1 1"} << 1
                           << "a.csv";
  // With vertices and limits there and no polygon, the import does not come at once: files put
  // there before tick 2 are taken at tick 5, three ticks later.
  QTest::newRow("sem poligono no terceiro tick")
      << QStringList{"a.csv V 1 2", "b.csv L 1 2"} << 5 << "a.csv";
  // With the next row this marks the edge of what counts as new: a file dated 3 s before the start
  // is left alone, one dated 1 s before is accepted.
  QTest::newRow("velho de 3 s") << QStringList{"a.csv V -3 1", "b.csv L 1 1", "c.csv P 1 1"} << 0
                                << "";
  QTest::newRow("de 1 s antes conta")
      << QStringList{"a.csv V -1 1", "b.csv L 1 1", "c.csv P 1 1"} << 1 << "a.csv";
  // A download may exist before it has content. The empty a.csv of tick 1 holds the import back,
  // and it comes at tick 5, when the same name is written again with the vertices.
  QTest::newRow("vazio ate ter conteudo")
      << QStringList{"a.csv E 1 1", "b.csv L 1 1", "c.csv P 1 1", "a.csv V 2 5"} << 5 << "a.csv";
  // Of two vertices files the later date wins, 3 s against 1 s, and the older one stays in
  // Downloads.
  QTest::newRow("o mais novo de dois")
      << QStringList{"a.csv V 1 1", "n.csv V 3 1", "b.csv L 1 1", "c.csv P 1 1"} << 1 << "n.csv";
  // x.txt holds real vertices but has not the .csv ending, so the set is never complete and the
  // watch runs to its limit.
  QTest::newRow("nada em 90") << QStringList{"b.csv L 1 1", "x.txt V 1 1"} << 0 << "";
}

void TstSigefCarregar::downloads() {
  QFETCH(QStringList, arquivos);
  QFETCH(int, tickImporta);
  QFETCH(QString, vertices);
  // With the extension switched off the order goes straight to the browser's downloads: no
  // connector may exist and no parcel page is opened.
  MrvdFile::settings()->setValue("SIGEF/usarExtensao", false);
  // The program's clock stands still at a moment ten minutes ago, and the files' dates are set
  // relative to it, so no date depends on how fast the test runs. The lambda holds its own copy of
  // the time, as it is called after this line is long past.
  const QDateTime inicio = QDateTime::currentDateTime().addSecs(-600);
  TempoSigef::setRelogio([inicio] { return inicio; });
  MrvdTestResponder semCaixas;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int antes = WindowTest::history(*w).size();
  w->startSigefCsvDownload(kUuid, "Vigia");
  QCOMPARE(navegador_.abertos,
           (QStringList{"https://sigef.teste.invalid/geo/exportar/parcela/csv/" + kUuid + "/",
                        "https://sigef.teste.invalid/geo/exportar/vertice/csv/" + kUuid + "/",
                        "https://sigef.teste.invalid/geo/exportar/limite/csv/" + kUuid + "/"}));
  QVERIFY(!w->findChild<SigefConector*>());
  QPointer<QTimer> t = w->findChild<QTimer*>("sigefVigiaDownloads");
  QVERIFY(t);
  // The real timer is stopped, so that time passes only through the loop below and a tick can be
  // told exactly.
  t->stop();
  const QByteArray conteudo[] = {lerArquivo(parcela_.filePath("Poligono.csv")),
                                 lerArquivo(parcela_.filePath("Vertices.csv")),
                                 lerArquivo(parcela_.filePath("Limites.csv"))};
  QByteArray verticesEsperado;
  int tick = 0;
  // Runs until the watch ends and its timer is deleted, or 90 ticks have passed. The files due in
  // a tick are written before the tick is fired.
  while (t && tick < 90) {
    ++tick;
    for (const QString& a : arquivos) {
      const QStringList f = a.split(' ');
      if (f[3].toInt() != tick) continue;
      const QByteArray bytes = f[1] == "P"   ? conteudo[0]
                               : f[1] == "V" ? conteudo[1]
                               : f[1] == "L" ? conteudo[2]
                                             : QByteArray();
      QVERIFY(gravarArquivo(pastaDownloads() + "/" + f[0], bytes, inicio.addSecs(f[2].toInt())));
      // The last content written under the expected name is kept; in the row with the empty file
      // this replaces the empty bytes of tick 1 by the vertices of tick 5.
      if (f[0] == vertices) verticesEsperado = bytes;
    }
    // Fires the timer's signal directly, so the watch's handler runs at once, in this call.
    QMetaObject::invokeMethod(t.data(), "timeout");
    // A timer ended with deleteLater is destroyed only when its event is delivered. Delivering it
    // here clears `t` in the same tick; otherwise the loop would count on and `tick` would be too
    // high.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  const QStringList linhas = WindowTest::newLines(*w, antes);
  const QString primeira =
      "Carregar SIGEF — baixando polígono, vértices e limites pelo navegador "
      "(é preciso estar logado no SIGEF nele)...";
  QCOMPARE(linhas.value(0), primeira);
  const QString folder = pastaDownloads() + "/SIGEF/Vigia";
  // Rows that never import must use all 90 ticks and end with the advice to log in; no point may
  // have been added.
  if (tickImporta == 0) {
    QCOMPARE(tick, 90);
    QCOMPARE(linhas,
             (QStringList{primeira,
                          "Carregar SIGEF — os arquivos não chegaram em 90 s. Faça o login no "
                          "SIGEF no navegador (botão \"Acessar página do SIGEF\") e clique em "
                          "Carregar SIGEF de novo. Se o navegador pediu para permitir vários "
                          "downloads, clique em Permitir."}));
    QCOMPARE(w->canvas()->surveyPoints.size(), 0);
  } else {
    // The loop stopped at the tick of the import, so the count itself shows that it came neither
    // earlier nor later.
    QCOMPARE(tick, tickImporta);
    QCOMPARE(w->canvas()->surveyPoints.size(), 6);
    QCOMPARE(lerArquivo(folder + "/Vertices.csv"), verticesEsperado);
    // The file taken moved into the parcel folder; any other stayed.
    for (const QString& a : arquivos) {
      const QString nome = a.section(' ', 0, 0);
      if (a.section(' ', 1, 1) == "V")
        QCOMPARE(QFile::exists(pastaDownloads() + "/" + nome), nome != vertices);
    }
  }
  // Whether it imported or gave up, the watch must leave no timer behind.
  QVERIFY(!t);
}

// The installed worker, run by Node with the browser played by the script: a message read
// while the one ahead of it is still being kept must still be numbered after it, or the
// program refuses it as a replay and the order is lost after the login.
// A folder another account owns or may write, the target or the chosen one it would be made
// in, is refused with its name and why: nothing is written there.
void TstSigefCarregar::instaladorRecusa_data() {
  QTest::addColumn<bool>("noAlvo");  // the target made beforehand, else only the chosen folder
  QTest::addColumn<bool>("outraConta");
  QTest::addColumn<int>("modo");
  QTest::addColumn<QString>("porque");  // %1: that folder
  // In the first two rows the folder at fault is the target itself, in the last two the chosen
  // folder above it. Ownership by another account is refused even with mode 0755, where nobody but
  // that owner can write.
  QTest::newRow("target of another account")
      << true << true << 0777 << "A pasta %1 pertence a outra conta deste computador.";
  QTest::newRow("own target open to all")
      << true << false << 0777 << "Outra conta deste computador pode gravar na pasta %1.";
  QTest::newRow("chosen folder of another account")
      << false << true << 0755 << "A pasta %1 pertence a outra conta deste computador.";
  QTest::newRow("own chosen folder open to all")
      << false << false << 0777 << "Outra conta deste computador pode gravar na pasta %1.";
}

void TstSigefCarregar::instaladorRecusa() {
  QFETCH(bool, noAlvo);
  QFETCH(bool, outraConta);
  QFETCH(int, modo);
  QFETCH(QString, porque);
  std::unique_ptr<TestAccount> conta;
  // Only rows with another account need one made; where that is not possible they are skipped with
  // the reason, and the other rows still run.
  if (outraConta) {
    conta = std::make_unique<TestAccount>();
    if (!conta->ok()) QSKIP(qPrintable(conta->reason()));
  }
  // dir_ is shared by all rows, so the counter gives each one a folder that has not been touched.
  static int vez = 0;
  const QString base = dir_.filePath(QStringLiteral("recusa%1").arg(++vez));
  const QString alvo = base + "/Marvendo Conector";
  const QString pasta = noAlvo ? alvo : base;
  QVERIFY(QDir().mkpath(pasta));
  const QByteArray nativo = QFile::encodeName(pasta);
  // The mode is set explicitly because mkpath's result depends on the umask, and before chown,
  // while the folder is still ours.
  QCOMPARE(::chmod(nativo.constData(), mode_t(modo)), 0);
  if (conta) QCOMPARE(::chown(nativo.constData(), conta->uid(), conta->gid()), 0);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->findChild<QAction*>("extensaoNavegador")->trigger();
  QDialog* d = w->findChild<QDialog*>("extensaoDialog");
  QVERIFY(d);
  MrvdTestResponder r;
  r.path(base);
  QTest::mouseClick(d->findChild<QPushButton*>("extensaoGravar"), Qt::LeftButton);
  // No answer left over: the dialog did ask for the folder, so the refusal comes from looking at
  // it and not from the question being skipped.
  QCOMPARE(r.pending(), 0);
  // The message names two folders: the target it could not write and, in the reason, the one at
  // fault. They differ when the chosen folder is the cause.
  QCOMPARE(d->findChild<QLabel*>("extensaoStatus")->text(),
           "Não foi possível gravar em " + alvo + ". " + porque.arg(pasta));
  QVERIFY(!d->findChild<QPushButton*>("extensaoAbrirPasta")->isEnabled());
  // For a refused target nothing may be inside it, hidden files included; for a refused chosen
  // folder the target may not even have been created.
  if (noAlvo)
    QCOMPARE(QDir(alvo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
  else
    QVERIFY(!QFileInfo::exists(alvo));
  // The refused folder is left as it was.
  struct stat st {};
  QCOMPARE(::stat(nativo.constData(), &st), 0);
  // The mask keeps the permission bits together with setuid, setgid and sticky, and drops the file
  // type, so the result compares with the row's mode.
  QCOMPARE(int(st.st_mode & 07777), modo);
}

void TstSigefCarregar::numeracaoDoWorker() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const QString ext = instalarPeloDialogo(*w, dir_.filePath("worker"));
  QVERIFY(!ext.isEmpty());
  // The script receives the installed folder, so it loads the very worker the installer wrote. It
  // prints one JSON object; a failure of the script shows its error output.
  const RunTool::Result r =
      RunTool::run("node", {TestPaths::data("sigef/extensao/worker_numeracao.js"), ext});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QJsonObject uuid{{"ok", true}, {"uuid", kUuid}};
  // The order of "posts" matters: the numbers must rise 1, 2, 3, 4 in the order sent, since the
  // connector refuses a number out of turn. The accepted order must also still be pending.
  const QJsonObject esperado{
      {"aceito", uuid},
      {"posts", QJsonArray{"recebido 1", "login 2", "recebido 3", "login 4"}},
      {"pendente", uuid}};
  QCOMPARE(QJsonDocument::fromJson(r.out).object(), esperado);
}

// The installed worker under Node on a played clock: a pending order lasts 10 minutes from
// when it was stored, a message sent meanwhile does not lengthen it.
void TstSigefCarregar::validadeDoPedido() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const QString ext = instalarPeloDialogo(*w, dir_.filePath("worker-validade"));
  QVERIFY(!ext.isEmpty());
  const RunTool::Result r =
      RunTool::run("node", {TestPaths::data("sigef/extensao/worker_validade.js"), ext});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // Ten minutes is the VALIDADE_MS of 600000 ms in the worker: at 9 minutes the order is still
  // there, at 11 it is gone, in spite of the message sent in between.
  const QJsonObject esperado{{"aos9", QJsonObject{{"ok", true}, {"uuid", kUuid}}},
                             {"aos11", QJsonValue::Null}};
  QCOMPARE(QJsonDocument::fromJson(r.out).object(), esperado);
}

// The installed worker under Node: a delivered CSV and a failed delivery leave no pending
// order, also once the documents fetched after the CSV were sent (delivered or refused).
void TstSigefCarregar::pedidoTerminadoNoWorker() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const QString ext = instalarPeloDialogo(*w, dir_.filePath("worker-pedido"));
  QVERIFY(!ext.isEmpty());
  const RunTool::Result r =
      RunTool::run("node", {TestPaths::data("sigef/extensao/worker_pedido.js"), ext});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // Every case must end with nothing pending, so the helper fixes that part and a case lists only
  // its messages.
  const auto caso = [](const QJsonArray& posts) {
    return QJsonObject{{"posts", posts}, {"pendente", QJsonValue::Null}};
  };
  // The suffix "recusada" marks the message the program refused. In the second case the documents
  // are refused after the CSV was delivered, in the third the login notice is; both must clear the
  // order just as a full delivery does.
  const QJsonObject esperado{
      {"csv", caso({"recebido 1", "csv 2", "documentos 3"})},
      {"documentos recusados", caso({"recebido 1", "csv 2", "documentos 3 recusada"})},
      {"login recusado", caso({"recebido 1", "login 2 recusada"})}};
  QCOMPARE(QJsonDocument::fromJson(r.out).object(), esperado);
}

// The installer writes the eight files owner-only; the manifest's key gives, by Python's
// hashlib, the id whose Origin the connector asks for; writing again replaces them.
void TstSigefCarregar::instalador() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QAction* acao = w->findChild<QAction*>("extensaoNavegador");
  QVERIFY(acao);
  acao->trigger();
  QDialog* d = w->findChild<QDialog*>("extensaoDialog");
  QVERIFY(d);
  QCOMPARE(d->windowTitle(), QStringLiteral("Extensão do navegador — Marvendo Conector"));
  auto* status = d->findChild<QLabel*>("extensaoStatus");
  auto* abrir = d->findChild<QPushButton*>("extensaoAbrirPasta");
  // The button that opens the folder is off until a set has been written.
  QVERIFY(status && abrir && !abrir->isEnabled());
  const QString base = dir_.filePath("escolhida");
  QDir().mkpath(base);
  const QString alvo = base + "/Marvendo Conector";
  // The second round writes over the first, so replacing an existing set must succeed with the
  // same message.
  for (int vez = 0; vez < 2; ++vez) {
    MrvdTestResponder r;
    r.path(base);
    QTest::mouseClick(d->findChild<QPushButton*>("extensaoGravar"), Qt::LeftButton);
    QCOMPARE(r.pending(), 0);
    QCOMPARE(
        status->text(),
        "<span style='color:#43a047'>✓ Extensão gravada em <b>" + alvo +
            "</b> (8 arquivos). Agora carregue essa pasta no navegador (passos 2 a 4).</span>");
  }
  QVERIFY(abrir->isEnabled());
  // The folder is the user's alone, as the installer made it.
  QCOMPARE(QFile::permissions(alvo), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                         QFileDevice::WriteUser | QFileDevice::ExeUser);
  QStringList arquivos = QDir(alvo).entryList(QDir::Files, QDir::Name);
  // QDir::Files lists the plain files in name order; exactly these eight must be there, so a
  // leftover working file would fail the check.
  QCOMPARE(arquivos, (QStringList{"background.js", "icone128.png", "icone16.png", "icone32.png",
                                  "icone48.png", "manifest.json", "segredo.json", "sigef.js"}));
  for (const QString& a : std::as_const(arquivos))
    QCOMPARE(QFile::permissions(alvo + "/" + a), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadUser |
                                                     QFileDevice::WriteUser);
  for (const char* icone : {"icone16.png", "icone128.png"})
    QCOMPARE(lerArquivo(alvo + "/" + icone),
             lerArquivo(TestPaths::sourceDir() + "/resources/extensao/" + icone));
  SigefExtensao::Chaves ch;
  QVERIFY(SigefExtensao::garantir(&ch));
  // A connector started with the same stored keys gives the Origin it will ask for, to be compared
  // with the id worked out from the written manifest.
  SigefConector c;
  QVERIFY(c.iniciar(ch));
  // Python works the id out without the program's own code: SHA-256 of the decoded key, the first
  // 32 hex digits, each turned into a letter from a to p, so "0" gives "a" and "f" gives "p". The
  // same script reads back the secret, the hosts, the list of keys and the site written into
  // background.js.
  const QJsonObject py = RunTool::pythonJson(
      "import sys,json,hashlib,base64\n"
      "m=json.load(open(sys.argv[1]+'/manifest.json',encoding='utf-8'))\n"
      "s=json.load(open(sys.argv[1]+'/segredo.json'))\n"
      "d=hashlib.sha256(base64.b64decode(m['key'])).hexdigest()[:32]\n"
      "bg=open(sys.argv[1]+'/background.js',encoding='utf-8').read()\n"
      "print(json.dumps({'id':''.join(chr(ord('a')+int(x,16)) for x in d),'segredo':s['segredo'],"
      "'hosts':m['host_permissions'],'matches':m['content_scripts'][0]['matches'],"
      "'chaves':list(m.keys()),'sigef':\"const SIGEF = 'https://sigef.teste.invalid';\" in bg,"
      "'resto':'@' in json.dumps(m)}))\n",
      {alvo});
  QCOMPARE("chrome-extension://" + py["id"].toString(), QString::fromLatin1(c.origem()));
  QCOMPARE(py["segredo"].toString(), QString::fromLatin1(ch.segredo.toHex()));
  // The extension may reach the configured site and the local machine, nothing else.
  QCOMPARE(py["hosts"].toVariant().toStringList(),
           (QStringList{"https://sigef.teste.invalid/*", "http://127.0.0.1/*"}));
  QCOMPARE(py["matches"].toVariant().toStringList(), QStringList{"https://sigef.teste.invalid/*"});
  // The whole list is compared in the file's order, so an extra key in the manifest fails the
  // test.
  QCOMPARE(
      py["chaves"].toVariant().toStringList(),
      (QStringList{"manifest_version", "name", "version", "description", "icons", "permissions",
                   "host_permissions", "background", "content_scripts", "action", "key"}));
  QCOMPARE(py["sigef"].toBool(), true);
  QCOMPARE(py["resto"].toBool(), false);
  d->close();
}

void TstSigefCarregar::navegador_data() {
  QTest::addColumn<QString>("modo");
  QTest::addColumn<int>("vertices");
  // The three "ok" rows repeat the full run, each with a browser profile of its own, and the first
  // one does it with a parcel of 5000 vertices.
  QTest::newRow("inicio 1, 5000 vertices") << "ok" << 5000;
  QTest::newRow("inicio 2") << "ok" << 6;
  QTest::newRow("inicio 3") << "ok" << 6;
  QTest::newRow("login") << "login" << 6;
  // These last rows must not end in an import: an order that runs out during the login, a MAC that
  // does not match, an address without one, and a page of another site.
  QTest::newRow("pedido expirado") << "expirado" << 6;
  QTest::newRow("MAC falso") << "mac" << 6;
  QTest::newRow("forma sem MAC") << "semmac" << 6;
  QTest::newRow("pagina de outra origem") << "outra" << 6;
}

// Debian's Chromium, headless, with the extension the installer wrote, against a stand-in
// SIGEF site over TLS: the files arrive byte for byte through the connector, the import and
// the memorial's rewrite follow, the worker's requests carry the id of the manifest's key,
// and no trap of the pages is ever requested.
void TstSigefCarregar::navegador() {
  QFETCH(QString, modo);
  QFETCH(int, vertices);
  if (QStandardPaths::findExecutable("chromium").isEmpty()) QSKIP("chromium não instalado");
  QTemporaryDir tmp;
  // The stand-in's files and its certificate for the SIGEF host, made now.
  const QString root = tmp.filePath("site");
  QDir().mkpath(root);
  QByteArray memorial = memorial_;
  // Six vertices reuse the shared fixture; another count makes a fresh set in the site's own
  // folder, with a memorial to match.
  if (vertices == 6) {
    for (const char* f : {"Poligono.csv", "Vertices.csv", "Limites.csv"})
      QVERIFY(QFile::copy(parcela_.filePath(f), root + "/" + f));
  } else {
    QVERIFY(!SigefParcelFixture::make(root, {"--vertices", QString::number(vertices)}).isEmpty());
    memorial = lerArquivo(SigefParcelFixture::memorialPdf(root, "reportlab", "Gerado"));
    QVERIFY(memorial.startsWith("%PDF-"));
  }
  const QByteArray planta =
      "%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
  QVERIFY(gravarArquivo(root + "/Memorial.pdf", memorial, QDateTime::currentDateTime()));
  QVERIFY(gravarArquivo(root + "/Planta.pdf", planta, QDateTime::currentDateTime()));
  const QString cert = tmp.filePath("c.pem"), chave = tmp.filePath("k.pem");
  QCOMPARE(
      RunTool::run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", chave,
                               "-out", cert, "-days", "2", "-subj", "/CN=sigef.teste.invalid",
                               "-addext", "subjectAltName=DNS:sigef.teste.invalid"})
          .exitCode,
      0);
  // The Base64 of the SHA-256 of the certificate's public key, the form in which Chromium's option
  // below names a certificate to accept. The second "sh" only fills $0, so that the certificate's
  // path becomes $1.
  const RunTool::Result spki = RunTool::run(
      "sh", {"-c",
             "openssl x509 -in \"$1\" -pubkey -noout | openssl pkey -pubin -outform der | "
             "openssl dgst -sha256 -binary | base64",
             "sh", cert});
  QCOMPARE(spki.exitCode, 0);
  const QString log = tmp.filePath("sigef.log");
  // Declared before the window and the browser, so it is destroyed after them: the site stays up
  // until the browser has been ended.
  Grupo site;
  site.p.start(TestPaths::python(), {TestPaths::data("sigef/extensao/sigef_stand_in.py"), root, log,
                                     cert, chave, modo == "ok" ? "" : "login"});
  QVERIFY(site.p.waitForReadyRead(TimeScale::timeout(10000)));
  const QByteArray porta = site.p.readLine().trimmed();
  QVERIFY(porta.toInt() > 0);

  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // A real browser needs time to start; the limit for the extension's first answer is stretched
  // with the machine's time scale so that a slow start does not bring up the no-answer box.
  w->tempoLimiteExtensaoMs = TimeScale::timeout(12000);
  const QString ext = instalarPeloDialogo(*w, tmp.filePath("instalada"));
  QVERIFY(!ext.isEmpty());
  if (modo == "expirado") {
    // A copy of the worker whose orders last a second after their last message.
    QFile bg(ext + "/background.js");
    QVERIFY(bg.open(QIODevice::ReadOnly));
    QByteArray js = bg.readAll();
    bg.close();
    // Checked before replacing: if the constant in the worker is ever renamed or changed, this
    // fails instead of letting the row run with the normal ten minutes.
    QVERIFY(js.contains("const VALIDADE_MS = 600000;"));
    js.replace("const VALIDADE_MS = 600000;", "const VALIDADE_MS = 1000;");
    QVERIFY(gravarArquivo(ext + "/background.js", js, QDateTime::currentDateTime()));
  }
  // Chromium keeps its single-instance socket in TMPDIR: the path must fit a socket address.
  QTemporaryDir curto(QStringLiteral("/tmp/mrvdXXXXXX"));
  QVERIFY(curto.isValid());
  // The last of the resources to be declared and so the first destroyed: the browser is killed
  // before its TMPDIR and its profile folder are removed.
  Grupo browser;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", curto.path());
  browser.p.setProcessEnvironment(env);
  // Starts Chromium on the address the program opens, altered as the row asks. The address comes
  // as a copy, so navegador_.abertos keeps the real one.
  navegador_.aoAbrir = [&](QString url) {
    const qsizetype cerca = url.indexOf("#marvendo=");
    // "#marvendo=" is 10 characters long, so what follows is the port, the middle part and the
    // MAC.
    const QStringList pedido = url.mid(cerca + 10).split('.');
    // Changes just the last character of the MAC: a "0" becomes "1" and anything else becomes "0",
    // so the result always differs from the true one.
    if (modo == "mac") url.back() = url.back() == QLatin1Char('0') ? '1' : '0';
    if (modo == "semmac") url = url.left(cerca + 10) + pedido[0] + "." + pedido[1];
    // The other site's page is told the port, but neither the middle part nor the MAC of the
    // order.
    if (modo == "outra") url = "https://x.evil.test/outra-origem/?porta=" + pedido[0];
    browser.p.start("chromium",
                    {"--headless=new", "--no-sandbox", "--user-data-dir=" + tmp.filePath("perfil"),
                     "--load-extension=" + ext,
                     "--host-resolver-rules=MAP sigef.teste.invalid 127.0.0.1:" + porta +
                         ", MAP *.evil.test 127.0.0.1:" + porta,
                     "--ignore-certificate-errors-spki-list=" + spki.out.trimmed(),
                     "--no-first-run", "--disable-gpu", url});
  };
  const int antes = WindowTest::history(*w).size();
  // On a failure, what the program and the site saw.
  const std::shared_ptr<void> relato(nullptr, [&](void*) {
    // The deleter of a shared_ptr runs even for a null pointer, at whichever return ends the test,
    // a failed check included. It only speaks after a failure.
    if (!QTest::currentTestFailed()) return;
    qWarning().noquote() << WindowTest::newLines(*w, antes).join('\n');
    for (const QJsonObject& o : linhasDoLog(log))
      qWarning().noquote() << o["method"].toString() << o["path"].toString()
                           << o["cookie"].toString();
  });
  w->startSigefCsvDownload(kUuid, "Fazenda Santa Luzia");
  // The browser was started during the call above. The hook holds references to this function's
  // locals, and a later address must not start a second browser.
  navegador_.aoAbrir = {};
  const QString folder = pastaDownloads() + "/SIGEF/Fazenda Santa Luzia";
  const QString pedindo =
      "Carregar SIGEF — pedindo os arquivos da parcela ao navegador (extensão "
      "Marvendo Conector)...";
  const QString recebeu =
      "Carregar SIGEF — a extensão recebeu o pedido; baixando polígono, "
      "vértices e limites...";
  const QString login =
      "Carregar SIGEF — faça o login no SIGEF na aba que abriu no navegador. "
      "Depois do login os arquivos vêm sozinhos.";
  if (modo == "mac" || modo == "semmac" || modo == "outra") {
    // The page loads (or the hostile page reports), and nothing follows: no export is asked
    // and the program takes no message.
    if (modo == "outra") {
      // The page of the other origin reports its results in a last request; its second attempt may
      // end with a 403 or fail outright, and both are accepted.
      QTRY_VERIFY_WITH_TIMEOUT(
          pediu(log, "/outra-origem/fim?r=0%2C403") || pediu(log, "/outra-origem/fim?r=0%2Cfalhou"),
          TimeScale::timeout(60000));
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(pediu(log, "/geo/parcela/detalhe/" + kUuid + "/"),
                               TimeScale::timeout(60000));
      // An absence cannot be waited for, so the page gets three seconds in which a wrong request
      // would show.
      QTest::qWait(3000);
    }
    for (const QJsonObject& o : linhasDoLog(log))
      QVERIFY2(!o["path"].toString().startsWith("/geo/exportar"), qPrintable(o["path"].toString()));
    QCOMPARE(WindowTest::newLines(*w, antes), QStringList{pedindo});
    // The connector is still there: pages that were not accepted neither completed the order nor
    // ended it.
    QVERIFY(w->findChild<SigefConector*>());
    return;
  }
  if (modo == "expirado") {
    // The login comes (the stand-in logs it) and the page after it asks nothing of anyone.
    QTRY_VERIFY_WITH_TIMEOUT(pediu(log, "/login/entrar/"), TimeScale::timeout(60000));
    // The extension's last word may trail the login page on a busy machine: wait for it,
    // then give anything that should not come the time to come.
    const QStringList esperadas{pedindo, recebeu, login, recebeu, login};
    QTRY_COMPARE_WITH_TIMEOUT(WindowTest::newLines(*w, antes), esperadas,
                              TimeScale::timeout(30000));
    QTest::qWait(3000);
    // Exports asked for before the login carry no cookie and are allowed here; one with a cookie
    // would mean that the expired order was resumed after the login.
    for (const QJsonObject& o : linhasDoLog(log))
      QVERIFY2(
          o["cookie"].toString().isEmpty() || !o["path"].toString().startsWith("/geo/exportar"),
          qPrintable(o["path"].toString()));
    QCOMPARE(WindowTest::newLines(*w, antes), esperadas);
    QVERIFY(!QFile::exists(folder + "/Vertices.csv"));
    return;
  }
  const QString memorialLido = "Importar SIGEF — Memorial Descritivo lido";
  // The memorial's line is the last step of the chain, so once it is there the files, the points
  // and the earlier lines can all be checked without further waits.
  QTRY_VERIFY_WITH_TIMEOUT(temLinha(*w, memorialLido), TimeScale::timeout(60000));
  QCOMPARE(lerArquivo(folder + "/Poligono.csv"), lerArquivo(root + "/Poligono.csv"));
  QCOMPARE(lerArquivo(folder + "/Vertices.csv"), lerArquivo(root + "/Vertices.csv"));
  QCOMPARE(lerArquivo(folder + "/Limites.csv"), lerArquivo(root + "/Limites.csv"));
  QCOMPARE(lerArquivo(folder + "/Memorial_Fazenda Santa Luzia.pdf"), memorial);
  QCOMPARE(lerArquivo(folder + "/Planta_Fazenda Santa Luzia.pdf"), planta);
  QCOMPARE(w->canvas()->surveyPoints.size(), qsizetype(vertices));
  QStringList linhas = WindowTest::newLines(*w, antes);
  QStringList esperadas{pedindo, recebeu};
  // With a login in the way the extension announces the order three times and asks for the login
  // twice before the files come.
  if (modo == "login") esperadas << login << recebeu << login << recebeu;
  // Only the leading lines are compared exactly, as the order of the later import and document
  // lines is not fixed here.
  QCOMPARE(linhas.mid(0, esperadas.size()), esperadas);
  QVERIFY2(linhas.join('\n').contains("Carregar SIGEF — Memorial e Planta guardados em " +
                                      QDir::toNativeSeparators(folder)),
           qPrintable(linhas.join('\n')));
  QCOMPARE(MrvdFile::settings()->value("SIGEF/extensaoInstalada").toBool(), true);
  // What the site saw: the worker's requests carry the id of the manifest's key; the traps
  // were never asked; after a login the exports went with the cookie.
  const QJsonObject id = RunTool::pythonJson(
      "import sys,json,hashlib,base64\n"
      "m=json.load(open(sys.argv[1]+'/manifest.json',encoding='utf-8'))\n"
      "d=hashlib.sha256(base64.b64decode(m['key'])).hexdigest()[:32]\n"
      "print(json.dumps({'id':''.join(chr(ord('a')+int(x,16)) for x in d)}))\n",
      {ext});
  int gerar = 0, exportacoes = 0;
  for (const QJsonObject& o : linhasDoLog(log)) {
    const QString path = o["path"].toString();
    QVERIFY2(!path.contains("armadilha"), qPrintable(path));
    if (path.startsWith("/geo/parcela/memorial/gerar/")) {
      ++gerar;
      // The browser itself sets the Origin of the worker's request, so this confirms in practice
      // the id that Python derives from the key.
      QCOMPARE(o["origin"].toString(), "chrome-extension://" + id["id"].toString());
      QCOMPARE(o["body"].toString(), "uuid=" + kUuid + "&assinado=on&formato=pdf");
    }
    // In the login row the exports tried without the cookie are not counted, so both kinds of row
    // expect the same three: polygon, vertices and limits, each fetched once.
    if (path.startsWith("/geo/exportar/") && (modo == "ok" || !o["cookie"].toString().isEmpty()))
      ++exportacoes;
  }
  QCOMPARE(gerar, 1);
  QCOMPARE(exportacoes, 3);
}

// Gives the test a main with a QApplication, which the windows need. The .moc included after it
// holds the meta-object code of the Q_OBJECT classes declared in this source.
QTEST_MAIN(TstSigefCarregar)
#include "tst_sigef_carregar.moc"
