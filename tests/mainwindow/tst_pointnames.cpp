// Names reported by the individual-point tool: the next name of each kind, and the codes
// sent to the point-code register of the chosen site.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "points/PointControl.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// QMap iterates in key order, so the text is the same whatever order the names came in: the
// entries for M, N and P read "M=... N=... P=...". An empty map gives an empty string, which is
// what the row without digits at the end expects.
QString describe(const QMap<QString, QString>& map) {
  QStringList out;
  for (auto it = map.cbegin(); it != map.cend(); ++it)
    out << it.key() + QLatin1Char('=') + it.value();
  return out.join(QLatin1Char(' '));
}

// A register that cannot be opened reads as empty, the same as one with no content, so callers
// first make sure that a register was written before they compare bytes.
QByteArray registerBytes() {
  QFile f(PointControl::storageFilePath());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// %1 is the name as it was given and %2 the site. The tests compare whole history lines, so the
// dash and the quotes count.
const QString kRecorded = QStringLiteral("Controle de Pontuação — %1 gravado no sítio \"%2\"");
}  // namespace

class TstPointNames : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void nextNames_data();
  void nextNames();
  void nothingSentWithoutSite();
  void newSiteCreatedOnce();
  void unreadableRegisterLeftAlone_data();
  void unreadableRegisterLeftAlone();
  void failedRegisterWriteReported();

 private:
  // One window serves all the tests. Canvas and site settings carry over from one test to the
  // next, except for what init() clears.
  std::unique_ptr<MainWindow> w;
  // Taken from w in initTestCase() and used only while w lives; nothing here deletes it.
  CadCanvas* c = nullptr;
};

void TstPointNames::initTestCase() {
  w = WindowTest::makeWindow();
  QVERIFY(w);
  c = w->canvas();
}

// Runs before each test and each data row. It leaves c->pontuacaoSitio as it was, so a test that
// expects that field empty has to clear it itself.
void TstPointNames::init() {
  QFile::remove(PointControl::storageFilePath());
  c->individualProximo.clear();
  w->pointControlSite.clear();
  w->pointControlStatus.clear();
}

void TstPointNames::nextNames_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("next");
  QTest::newRow("marker") << QStringList{"ABCD-M-0042"} << "M=ABCD-M-0043";
  // The key is the upper-case letter while the name keeps its own case. The number keeps its four
  // digits: 0999 becomes 1000.
  QTest::newRow("lower-case letter kept") << QStringList{"ABCD-v-0999"} << "V=ABCD-v-1000";
  QTest::newRow("plain name") << QStringList{"P12"} << "N=P13";
  QTest::newRow("zeros kept") << QStringList{"007"} << "N=008";
  QTest::newRow("trimmed") << QStringList{" 12 "} << "N=13";
  // When all the digits are nines the number gains one: 99 becomes 100, with the prefix untouched.
  QTest::newRow("carry grows") << QStringList{"P-99"} << "N=P-100";
  QTest::newRow("no digits at the end") << QStringList{"Marco"} << "";
  // The last name of a kind decides: ABCD-P-0008 comes after ABCD-P-0007, so P goes on to 0009. A
  // name without a coded letter, such as X5, goes under N.
  QTest::newRow("each kind its entry")
      << QStringList{"ABCD-P-0007", "ABCD-M-0001", "X5", "ABCD-P-0008"}
      << "M=ABCD-M-0002 N=X6 P=ABCD-P-0009";
  // Twenty-five digits do not fit a 64-bit integer, which ends at 19 or 20, so a count that goes
  // through one fails here. The carry runs through every nine and leaves a 1 with 25 zeros.
  QTest::newRow("25 nines") << QStringList{"P" + QString(25, QLatin1Char('9'))}
                            << "N=P1" + QString(25, QLatin1Char('0'));
  QTest::newRow("25 digits") << QStringList{"1234567890123456789012345"}
                             << "N=1234567890123456789012346";
}

void TstPointNames::nextNames() {
  QFETCH(QStringList, names);
  // Reporting a name must not mark the drawing as changed. The flag is compared with its earlier
  // value because the canvas is shared between rows.
  const bool modified = c->modified;
  for (const QString& name : names) c->pointNameCallback(name);
  QTEST(describe(c->individualProximo), "next");
  QCOMPARE(c->modified, modified);
}

void TstPointNames::nothingSentWithoutSite() {
  // The history is shared too, so only the lines added after this count are looked at.
  const int before = WindowTest::history(*w).size();
  c->pointNameCallback(QStringLiteral("ABCD-M-0042"));
  QCOMPARE(WindowTest::newLines(*w, before), QStringList{});
  QVERIFY(!QFile::exists(PointControl::storageFilePath()));
}

void TstPointNames::newSiteCreatedOnce() {
  w->pointControlSite = QStringLiteral("Fazenda Nova");
  w->pointControlStatus = QStringLiteral("nao-materializado");
  const int before = WindowTest::history(*w).size();
  // Reported as typed, in lower case, but stored as prefix ABCD, letter M and number 42. The
  // upper-case name two calls later therefore falls on the same range.
  c->pointNameCallback(QStringLiteral("abcd-m-0042"));
  c->pointNameCallback(QStringLiteral("Marco"));        // no code: not offered
  c->pointNameCallback(QStringLiteral("ABCD-M-0042"));  // held already: saved, not reported
  c->pointNameCallback(QStringLiteral("ABCD-P-0003"));
  QCOMPARE(
      WindowTest::newLines(*w, before),
      (QStringList{kRecorded.arg(QStringLiteral("abcd-m-0042"), QStringLiteral("Fazenda Nova")),
                   kRecorded.arg(QStringLiteral("ABCD-P-0003"), QStringLiteral("Fazenda Nova"))}));
  QCOMPARE(c->pontuacaoSitio, QStringLiteral("Fazenda Nova"));

  // The ids and dates are taken out before the comparison because they are not fixed values. pop()
  // without a default fails on a missing key, so this also requires each of them to be there.
  const QJsonObject got = RunTool::pythonJson(QStringLiteral(R"(
import json, sys
data = json.load(open(sys.argv[1], encoding='utf-8'))
for s in data:
    s.pop('id'); s.pop('date')
    for r in s['ranges']:
        r.pop('id')
print(json.dumps({'sites': data}))
)"),
                                              {PointControl::storageFilePath()});
  // A single code is a range whose start and end are equal. The chosen status shows on the M range
  // only; the P range is stored with an empty one.
  const QJsonObject expected = QJsonDocument::fromJson(R"({"sites": [
      {"location": "", "matricula": "", "name": "Fazenda Nova", "ranges": [
        {"end": 42, "letter": "M", "prefix": "ABCD", "start": 42, "status": "nao-materializado"},
        {"end": 3, "letter": "P", "prefix": "ABCD", "start": 3, "status": ""}]}]})")
                                   .object();
  QCOMPARE(got, expected);
}

void TstPointNames::unreadableRegisterLeftAlone_data() {
  QTest::addColumn<QByteArray>("bytes");
  // Valid JSON, but an object where the register is a list of sites. The next row is not valid
  // JSON at all.
  QTest::newRow("object") << QByteArray("{\"sites\": []}\n");
  QTest::newRow("cut short") << QByteArray("[{\"name\": \"A\", \"ranges\": [");
}

void TstPointNames::unreadableRegisterLeftAlone() {
  QFETCH(QByteArray, bytes);
  {
    // The block closes the file, so the bytes are on disk before the callback reads them.
    QFile f(PointControl::storageFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  w->pointControlSite = QStringLiteral("Fazenda Nova");
  c->pontuacaoSitio.clear();
  const int before = WindowTest::history(*w).size();
  c->pointNameCallback(QStringLiteral("ABCD-M-0042"));
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{QStringLiteral(
               "Controle de Pontuação — o cadastro de pontos não pôde ser lido; ABCD-M-0042 "
               "não foi registrado")});
  QCOMPARE(registerBytes(), bytes);
  QCOMPARE(c->pontuacaoSitio, QString());
  // The next name moves on even though the code was not registered.
  QCOMPARE(describe(c->individualProximo), QStringLiteral("M=ABCD-M-0043"));
}

void TstPointNames::failedRegisterWriteReported() {
  w->pointControlSite = QStringLiteral("Fazenda Nova");
  c->pointNameCallback(QStringLiteral("ABCD-M-0001"));
  const QByteArray before = registerBytes();
  // The second site's name alone is longer than the ten bytes of room left below, so the register
  // with both sites cannot fit.
  w->pointControlSite = QStringLiteral("Outro sítio com um nome bem mais comprido que o primeiro");
  const int lines = WindowTest::history(*w).size();
  {
    // Held in its own block so that the limit covers the failing write and not the checks after
    // it.
    const FileSizeLimit limit(before.size() + 10);
    c->pointNameCallback(QStringLiteral("ABCD-M-0002"));
  }
  const QStringList written = WindowTest::newLines(*w, lines);
  QCOMPARE(written.size(), 1);
  // Only the start is compared, since the text after the colon is the reason for the failure.
  QVERIFY2(written[0].startsWith(
               QStringLiteral("Controle de Pontuação — ABCD-M-0002 não foi registrado. Não foi "
                              "possível salvar o controle de pontuação: ")),
           qPrintable(written[0]));
  QCOMPARE(registerBytes(), before);
  // Still the site of the last code that was saved: the failed write must not switch it.
  QCOMPARE(c->pontuacaoSitio, QStringLiteral("Fazenda Nova"));
}

QTEST_MAIN(TstPointNames)
#include "tst_pointnames.moc"
