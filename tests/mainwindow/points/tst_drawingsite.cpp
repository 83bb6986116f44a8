// The site of a drawing and the recognition of its coded points, through the window's
// real open path: the register read back by Python's json, the lines written, the site
// kept in the drawing and in this user's map, the modified flag.
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "points/PointControl.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Settings key of a QVariantMap from a drawing's path to its site name. The tests write and read
// the entries directly, so their keys must be built as the window builds them: absolute path,
// lower-cased.
const QString kMap = QStringLiteral("Pontuacao/sitioPorArquivo");

// Both ends are inclusive and each call takes a new id. An empty status shows in registerText() as
// nothing after the space.
PointControl::Range range(const char* p, const char* l, int a, int b, const char* status = "") {
  return {PointControl::newId(),      QString::fromLatin1(p), QString::fromLatin1(l), a, b,
          QString::fromLatin1(status)};
}

// "site: RRRR-V 1..3 status; …" for every site, as Python's json reads the file.
QString registerText() {
  // A fixed text stands for a missing register, so that "never written" can't be mistaken for a
  // register with no sites. It also keeps Python from being run on a path that isn't there.
  if (!QFile::exists(PointControl::storageFilePath())) return QStringLiteral("(sem arquivo)");
  // The status follows a space even when it is empty, so an expected text such as "Fazenda A:
  // RRRR-V 1..3 " ends in a blank, and two blanks stand before the " / " between two sites. An
  // open range prints null as its end.
  const QJsonObject py = RunTool::pythonJson(QStringLiteral(R"(
import json, sys
sites = json.load(open(sys.argv[1], encoding='utf-8'))
print(json.dumps({'text': ' / '.join('%s: %s' % (s['name'], '; '.join('%s-%s %d..%s %s' % (r['prefix'], r['letter'], r['start'],
    'null' if r['end'] is None else r['end'], r['status']) for r in s['ranges'])) for s in sites)}))
)"),
                                             {PointControl::storageFilePath()});
  return py.value(QStringLiteral("text")).toString();
}

// The digest shows that a register was left byte for byte as it was, which comparing parsed
// contents would not. A file that can't be opened gives an empty array, which equals no digest.
QByteArray sha(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly)
             ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
             : QByteArray();
}

// The capital L matters: the map's key for this file is lower-cased, so a lookup by the path as
// written would find nothing.
QString drawingPath(const QTemporaryDir& dir) {
  return dir.filePath(QStringLiteral("Lote 7.mrvd"));
}

// Writes through a canvas of its own, with no window, so the file exists before the window under
// test opens it and nothing of its making is left in that window.
void writeDrawing(const QString& path, const QStringList& names, const QString& site) {
  CadCanvas c;
  for (int i = 0; i < names.size(); ++i) {
    CadCanvas::SurveyPoint p;
    p.name = names[i];
    // Points stand 10 m apart eastwards on one northing, so no two share a position.
    p.x = 500000 + 10 * i;
    p.y = 7000000;
    p.layer = QStringLiteral("0");
    c.surveyPoints.push_back(p);
  }
  // Set just before saving, since this is the site the file will carry. An empty string gives a
  // drawing without one.
  c.pontuacaoSitio = site;
  QString error;
  QVERIFY2(c.saveToFile(path, &error), qPrintable(error));
}

QStringList codes(const char* prefix, int from, int to) {
  QStringList out;
  // The upper end is included and numbers are padded to four digits: codes("RRRR-V", 1, 3) gives
  // RRRR-V-0001, RRRR-V-0002 and RRRR-V-0003.
  for (int i = from; i <= to; ++i)
    out << QStringLiteral("%1-%2").arg(QString::fromLatin1(prefix)).arg(i, 4, 10, QLatin1Char('0'));
  return out;
}

}  // namespace

// Each test builds its own window and its own temporary directory. What they share is the register
// file and the settings, which init() clears.
class TstDrawingSite : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    // Qt Test runs init() before each test function and each data row, so no row sees the sites or
    // the map entries an earlier one stored. Without it "(sem arquivo)" would depend on the order
    // of the rows.
    QFile::remove(PointControl::storageFilePath());
    MrvdFile::settings()->remove(kMap);
  }
  void recognition_data();
  void recognition();
  void unreadableRegisterKept_data();
  void unreadableRegisterKept();
  void failedSaveReported();
  void siteOfADrawing();
  void dxfAsksAgain();
};

// A site is taken without a question when this user's map has one for the file; a site that only
// the drawing carries is not enough. The rows cover those cases, then the matching of names, then
// the wording of the lines at their limits.
void TstDrawingSite::recognition_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("carried");   // pontuacaoSitio in the file
  QTest::addColumn<QString>("mapped");    // this user's map entry for the file
  QTest::addColumn<QString>("existing");  // "" or a register preset
  QTest::addColumn<QString>("answer");    // "" no question expected; "cancel"; else the text typed
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("register_");
  QTest::addColumn<QString>("site");  // pontuacaoSitio after
  QTest::addColumn<bool>("modified");
  const QStringList three = codes("RRRR-V", 1, 3);
  // Neither "P1" nor the bare number "15" counts as a code, so there is no question, no line, no
  // register file and no change to the drawing.
  QTest::newRow("no coded point") << QStringList{"P1", "P2", "15"} << ""
                                  << ""
                                  << ""
                                  << "" << QStringList{} << "(sem arquivo)"
                                  << "" << false;
  // The two names differ in case only and still count as the same site. The drawing's spelling
  // wins in the register, and the drawing stays unmodified because its own text doesn't change.
  QTest::newRow("carried and mapped: no question")
      << three << "Fazenda A" << "fazenda a" << "" << ""
      << QStringList{"Controle de Pontuação — sítio \"Fazenda A\": 3 ponto(s) INCRA deste desenho registrados (0 já estavam)"}
      << "Fazenda A: RRRR-V 1..3 " << "Fazenda A" << false;
  // The site comes from the map, and writing it into a drawing that had none is a change, hence
  // the modified flag.
  QTest::newRow("mapped only: the drawing takes the key")
      << three << "" << "Fazenda A" << "" << ""
      << QStringList{"Controle de Pontuação — sítio \"Fazenda A\": 3 ponto(s) INCRA deste desenho registrados (0 já estavam)"}
      << "Fazenda A: RRRR-V 1..3 " << "Fazenda A" << true;
  // The drawing names a site this user's map doesn't know, so the question comes up and the typed
  // answer replaces the carried name.
  QTest::newRow("foreign drawing is asked")
      << three << "Fazenda de Outro" << "" << "" << "Fazenda B"
      << QStringList{"Controle de Pontuação — sítio \"Fazenda B\": 3 ponto(s) INCRA deste desenho registrados (0 já estavam)"}
      << "Fazenda B: RRRR-V 1..3 " << "Fazenda B" << true;
  // Cancelling must leave everything as found: no register is created, the foreign name stays in
  // the drawing and the flag stays clear.
  QTest::newRow("foreign drawing, question cancelled")
      << three << "Fazenda de Outro" << "" << "" << "cancel"
      << QStringList{"Controle de Pontuação — pontos INCRA deste desenho não registrados (sem sítio). Defina o sítio na "
                     "Pontuação Automática ou Individual."}
      << "(sem arquivo)" << "Fazenda de Outro" << false;
  // The typed name matches "Fazenda Água" despite case, accent and outer spaces, and the
  // register's spelling is what the drawing gets. The two points hold one code in different case:
  // both are counted, yet the range is a single 4..4. "X" is left out.
  QTest::newRow("another writing of a site's name")
      << QStringList{"rrrr-m-0004", "RRRR-M-0004", "X"} << "" << "" << "agua" << "  FAZENDA agua "
      << QStringList{"Controle de Pontuação — sítio \"Fazenda Água\": 2 ponto(s) INCRA deste desenho registrados (0 já estavam)"}
      << "Fazenda Água: RRRR-M 4..4 nao-materializado" << "Fazenda Água" << true;
  // With nothing new to add the line has another wording, and the range stays 1..5 without a
  // duplicate.
  QTest::newRow("five already registered")
      << codes("RRRR-P", 1, 5) << "Meu" << "Meu" << "meu" << ""
      << QStringList{"Controle de Pontuação — sítio \"Meu\": os 5 ponto(s) INCRA deste desenho já estavam no controle"}
      << "Meu: RRRR-P 1..5 " << "Meu" << false;
  // The codes are registered in "Meu" even though "Outro" holds 1..9; the clash is only reported.
  // The warning quotes five of the seven codes and ends in an ellipsis. "Meu" isn't in the
  // register beforehand, so it is added after "Outro".
  QTest::newRow("seven held by another site")
      << codes("RRRR-V", 1, 7) << "Meu" << "Meu" << "outro" << ""
      << QStringList{"Controle de Pontuação — sítio \"Meu\": 7 ponto(s) INCRA deste desenho registrados (0 já estavam)",
                     "ATENÇÃO — 7 código(s) deste desenho também estão em outro sítio: RRRR-V-0001 (sítio \"Outro\"), "
                     "RRRR-V-0002 (sítio \"Outro\"), RRRR-V-0003 (sítio \"Outro\"), RRRR-V-0004 (sítio \"Outro\"), "
                     "RRRR-V-0005 (sítio \"Outro\") …"}
      << "Outro: RRRR-V 1..9  / Meu: RRRR-V 1..7 " << "Meu" << false;
  // Exactly five clashes is the limit of the quoted list: all are named and no ellipsis follows.
  QTest::newRow("five held by another site")
      << codes("RRRR-V", 1, 5) << "Meu" << "Meu" << "outro" << ""
      << QStringList{"Controle de Pontuação — sítio \"Meu\": 5 ponto(s) INCRA deste desenho registrados (0 já estavam)",
                     "ATENÇÃO — 5 código(s) deste desenho também estão em outro sítio: RRRR-V-0001 (sítio \"Outro\"), "
                     "RRRR-V-0002 (sítio \"Outro\"), RRRR-V-0003 (sítio \"Outro\"), RRRR-V-0004 (sítio \"Outro\"), "
                     "RRRR-V-0005 (sítio \"Outro\")"}
      << "Outro: RRRR-V 1..9  / Meu: RRRR-V 1..5 " << "Meu" << false;
}

void TstDrawingSite::recognition() {
  QFETCH(QStringList, names);
  QFETCH(QString, carried);
  QFETCH(QString, mapped);
  QFETCH(QString, existing);
  QFETCH(QString, answer);
  QFETCH(QStringList, lines);
  QFETCH(QString, register_);
  QFETCH(QString, site);
  QFETCH(bool, modified);
  QTemporaryDir dir;
  const QString path = drawingPath(dir);
  writeDrawing(path, names, carried);
  // The entry is left out, not stored empty, when the row has no mapped site. The key has the same
  // form as the one read back at the end of the test.
  if (!mapped.isEmpty())
    MrvdFile::settings()->setValue(
        kMap, QVariantMap{{QFileInfo(path).absoluteFilePath().toLower(), mapped}});
  // This site has no ranges: it is there for its accented name, which the typed answer must find.
  if (existing == QLatin1String("agua"))
    QVERIFY(PointControl::save({{PointControl::newId(), "Fazenda Água", "", "", "", {}}}));
  if (existing == QLatin1String("meu"))
    QVERIFY(PointControl::save(
        {{PointControl::newId(), "Meu", "", "", "", {range("RRRR", "P", 1, 5)}}}));
  if (existing == QLatin1String("outro"))
    QVERIFY(PointControl::save(
        {{PointControl::newId(), "Outro", "", "", "", {range("RRRR", "V", 1, 9)}}}));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder r;
  // The answer has to be queued before the drawing is opened, since the question comes up while
  // the event loop runs. Rows with an empty answer queue nothing and expect no call.
  if (answer == QLatin1String("cancel"))
    r.cancel();
  else if (!answer.isEmpty())
    r.text(answer);
  // Lines are counted from here, so those written while the window was built don't enter the
  // comparison.
  const int before = WindowTest::history(*w).size();
  w->openPathAsDrawing(path);
  // Written by the open call itself, so it can be checked at once, without waiting.
  QCOMPARE(WindowTest::newLines(*w, before).first(), QStringLiteral("Desenho aberto: ") + path);
  // The recognition runs on the next turn of the event loop.
  QTRY_COMPARE_WITH_TIMEOUT(WindowTest::newLines(*w, before).mid(1), lines,
                            TimeScale::timeout(2000));
  // A row that expects no lines passes the wait above at once, before the recognition has had its
  // turn. The short wait and the second comparison catch a line that comes late or twice.
  QTest::qWait(20);
  QCOMPARE(WindowTest::newLines(*w, before).mid(1), lines);
  // One question per opened drawing at most, and none where the site is already trusted.
  QCOMPARE(r.calls().size(), answer.isEmpty() ? 0 : 1);
  if (!answer.isEmpty()) {
    QCOMPARE(r.calls()[0].title, QStringLiteral("Controle de Pontuação"));
    const QStringList examples =
        QStringList(names.mid(0, 3)).replaceInStrings(QRegularExpression("^X$"), QString());
    Q_UNUSED(examples);
    // The number in the question counts the points whose names hold a hyphen: for "rrrr-m-0004",
    // "RRRR-M-0004" and "X" it is 2.
    QVERIFY2(r.calls()[0].text.startsWith(
                 QStringLiteral("Este desenho tem %1 ponto(s) com código INCRA (")
                     .arg(names.filter(QRegularExpression("-")).size())),
             qPrintable(r.calls()[0].text));
  }
  QCOMPARE(registerText(), register_);
  QCOMPARE(w->canvas()->pontuacaoSitio, site);
  QCOMPARE(w->canvas()->modified, modified);
  // An answered or trusted site is remembered for the file.
  const QString remembered = MrvdFile::settings()
                                 ->value(kMap)
                                 .toMap()
                                 .value(QFileInfo(path).absoluteFilePath().toLower())
                                 .toString();
  // A registered drawing leaves its final site in the map, so the row mapped as "fazenda a" ends
  // with "Fazenda A". With no lines, or after a cancelled question, the entry stays as it was,
  // which is empty for the foreign drawing.
  QCOMPARE(remembered, lines.size() && !lines[0].contains("não registrados") ? site : mapped);
}

// Two ways to be unreadable: text that doesn't parse, where the reason is the JSON parser's own
// message, and valid JSON whose top level is an object instead of a list.
void TstDrawingSite::unreadableRegisterKept_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");
  QTest::newRow("not JSON") << QByteArray("isto não é JSON") << "illegal value";
  QTest::newRow("an object") << QByteArray("{\"name\": \"Fazenda\"}")
                             << "não é uma lista de sítios";
}

void TstDrawingSite::unreadableRegisterKept() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  {
    // The inner scope closes the file, so the bytes are on disk before the digest is taken and
    // before the window reads them.
    QFile f(PointControl::storageFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  const QByteArray before = sha(PointControl::storageFilePath());
  QTemporaryDir dir;
  writeDrawing(drawingPath(dir), codes("RRRR-V", 1, 2), QStringLiteral("Meu"));
  // Drawing and map agree on "Meu", so no question comes up and the unreadable register is the one
  // thing that can stop the recognition.
  MrvdFile::settings()->setValue(
      kMap, QVariantMap{{QFileInfo(drawingPath(dir)).absoluteFilePath().toLower(), "Meu"}});
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int lines = WindowTest::history(*w).size();
  w->openPathAsDrawing(drawingPath(dir));
  const QStringList expected{
      QStringLiteral("Desenho aberto: ") + drawingPath(dir),
      QStringLiteral("Controle de Pontuação — o cadastro de pontos não pôde ser lido; nada foi "
                     "registrado (%1)")
          .arg(reason)};
  // The whole list is compared, so a line claiming that points were registered would fail the test
  // as well.
  QTRY_COMPARE_WITH_TIMEOUT(WindowTest::newLines(*w, lines), expected, TimeScale::timeout(2000));
  // The user's file must survive: overwriting it with a fresh register would lose whatever could
  // still be recovered from it.
  QCOMPARE(sha(PointControl::storageFilePath()), before);
}

void TstDrawingSite::failedSaveReported() {
  QVERIFY(PointControl::save({{PointControl::newId(), "Meu", "", "", "", {}}}));
  const QByteArray before = sha(PointControl::storageFilePath());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  std::vector<CadCanvas::SurveyPoint> pts;
  for (const QString& n : codes("RRRR-V", 1, 40)) {
    CadCanvas::SurveyPoint p;
    p.name = n;
    p.x = 500000 + 3.0 * pts.size();  // scattered numbers make many ranges: a longer file
    pts.push_back(p);
  }
  // Every second point moves to the P series with numbers 6 apart (0000, 0006, 0012 up to 0114),
  // which leaves V with 2, 4, 6 up to 40. No two numbers in a series are neighbours, so they can't
  // merge into one short range.
  for (std::size_t i = 0; i < pts.size(); i += 2)
    pts[i].name = QStringLiteral("RRRR-P-%1").arg(i * 3, 4, 10, QLatin1Char('0'));
  c->addSurveyPoints(pts);
  c->pontuacaoSitio = QStringLiteral("Meu");
  const int lines = WindowTest::history(*w).size();
  MrvdTestResponder r;
  r.text(QStringLiteral("Meu"));
  {
    // The recognition is called directly instead of through the event loop, so that its save runs
    // while this object lives. The braces end the object before the results are read.
    const FileSizeLimit limit(200);
    w->reconhecerPontosIncra(c, QString());
  }
  const QStringList got = WindowTest::newLines(*w, lines);
  // The failure line stands alone: no line may say that the points were registered when the save
  // failed.
  QCOMPARE(got.size(), 1);
  QCOMPARE(got[0], QStringLiteral("Controle de Pontuação — não foi possível gravar o cadastro: "
                                  "arquivo maior que o limite permitido (%1)")
                       .arg(QDir::toNativeSeparators(PointControl::storageFilePath())));
  // The earlier register, with its one empty site, is still whole after the failed write.
  QCOMPARE(sha(PointControl::storageFilePath()), before);
}

void TstDrawingSite::siteOfADrawing() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Never saved: the site stays in the drawing only.
  w->guardarSitioDoDesenho(c, QStringLiteral("   "));
  QCOMPARE(c->pontuacaoSitio, QString());
  QVERIFY(!c->modified);
  // Outer spaces are cut before the name is stored.
  w->guardarSitioDoDesenho(c, QStringLiteral("  Fazenda Nova "));
  QCOMPARE(c->pontuacaoSitio, QStringLiteral("Fazenda Nova"));
  QVERIFY(c->modified);
  // Without a file path there is no key to remember the site under.
  QVERIFY(MrvdFile::settings()->value(kMap).toMap().isEmpty());
  // A file path: the map keeps it under the lower-cased absolute path.
  QTemporaryDir dir;
  // The path is only set, not saved to: neither the folder nor the file exists. Its mixed case
  // shows that the folder names are lower-cased as well as the file name.
  c->filePath = dir.filePath(QStringLiteral("Obras/LOTE.MRVD"));
  // Cleared because the earlier call set it; otherwise the next check could not tell whether the
  // repeated name touched the flag.
  c->modified = false;
  w->guardarSitioDoDesenho(c, QStringLiteral("Fazenda Nova"));
  QVERIFY(!c->modified);  // the same name changes nothing in the drawing
  QCOMPARE(MrvdFile::settings()->value(kMap).toMap(),
           (QVariantMap{{dir.filePath(QStringLiteral("obras/lote.mrvd")).toLower(),
                         QStringLiteral("Fazenda Nova")}}));
  // With the drawing's own site gone, the answer below can come only from the map.
  c->pontuacaoSitio.clear();
  QCOMPARE(w->sitioDoDesenho(c, QString()), QStringLiteral("Fazenda Nova"));
  // A path is enough without a canvas, and another mix of case leads to the same entry.
  QCOMPARE(w->sitioDoDesenho(nullptr, dir.filePath(QStringLiteral("obras/Lote.mrvd"))),
           QStringLiteral("Fazenda Nova"));
  // An unknown path and an empty path both give an empty site instead of the last one used.
  QCOMPARE(w->sitioDoDesenho(nullptr, dir.filePath(QStringLiteral("outro.mrvd"))), QString());
  QCOMPARE(w->sitioDoDesenho(nullptr, QString()), QString());
}

void TstDrawingSite::dxfAsksAgain() {
  QTemporaryDir dir;
  const QString dxf = dir.filePath(QStringLiteral("levantamento.dxf"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  {
    // The window's own canvas makes the DXF and is then emptied with its flag cleared, so the
    // points found after opening must have come from the file.
    std::vector<CadCanvas::SurveyPoint> pts;
    for (const QString& n : codes("RRRR-M", 1, 2)) {
      CadCanvas::SurveyPoint p;
      p.name = n;
      p.x = 500000 + 10.0 * pts.size();
      p.y = 7000000;
      pts.push_back(p);
    }
    w->canvas()->addSurveyPoints(pts);
    QVERIFY(w->exportDrawingAsDxf(w->canvas(), dxf, false));
    w->canvas()->surveyPoints.clear();
    w->canvas()->modified = false;
  }
  MrvdTestResponder r;
  // One answer for each round, because the second opening must ask again.
  r.text(QStringLiteral("Fazenda D")).text(QStringLiteral("Fazenda D"));
  for (int round = 0; round < 2; ++round) {
    const int before = WindowTest::history(*w).size();
    w->openPathAsDrawing(dxf);
    // Only the site's name is looked for, since the wording differs between the rounds: the points
    // are new in the first and already registered in the second.
    QTRY_VERIFY_WITH_TIMEOUT(
        WindowTest::newLines(*w, before).join('\n').contains(QStringLiteral("sítio \"Fazenda D\"")),
        TimeScale::timeout(5000));
    // The count grows by one per round, 1 and then 2, which proves that the first answer wasn't
    // reused.
    QCOMPARE(r.calls().size(), round + 1);
    QCOMPARE(w->canvas()->pontuacaoSitio, QStringLiteral("Fazenda D"));
    QVERIFY(w->canvas()->filePath.isEmpty() || !w->canvas()->filePath.endsWith(".mrvd"));
  }
  // The second round finds both codes already there, so the range 1..2 appears once.
  QCOMPARE(registerText(), QStringLiteral("Fazenda D: RRRR-M 1..2 nao-materializado"));
  // No entry is kept for the DXF, which is why the second opening had nothing to go by and asked.
  QVERIFY(MrvdFile::settings()->value(kMap).toMap().isEmpty());
}

QTEST_MAIN(TstDrawingSite)
#include "tst_drawingsite.moc"
