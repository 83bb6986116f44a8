// The point-code register: codes read and written, registration into sites, and the
// register file as Python's json reads it.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QtTest>

#include <climits>

#include "points/PointControl.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"

using namespace PointControl;

Q_DECLARE_METATYPE(QList<PointControl::Site>)
Q_DECLARE_METATYPE(QList<PointControl::ParsedPoint>)

namespace {

// "ABCD-M 1..3 materializado" per range; "open" for an open end. Ids are random, left out.
QString describe(const QList<Site>& sites) {
  QStringList out;
  for (const Site& s : sites) {
    QStringList ranges;
    for (const Range& r : s.ranges)
      ranges << QStringLiteral("%1-%2 %3..%4 %5")
                    .arg(r.prefix, r.letter)
                    .arg(r.start)
                    .arg(r.end < 0 ? QStringLiteral("open") : QString::number(r.end))
                    .arg(r.status);
    out << s.name + QStringLiteral(": ") + ranges.join(QStringLiteral("; "));
  }
  return out.join(QLatin1Char('\n'));
}

QString describe(const RegisterResult& r) {
  QStringList ranges;
  for (const RegisteredRange& e : r.ranges)
    ranges << QStringLiteral("%1-%2 %3..%4 %5%6")
                  .arg(e.prefix, e.letter)
                  .arg(e.start)
                  .arg(e.end)
                  .arg(e.status, e.merged ? QStringLiteral(" merged") : QString());
  return QStringLiteral("site %1 %2 skipped %3 [%4]")
      .arg(r.siteIndex)
      .arg(r.siteExisted ? QStringLiteral("found") : QStringLiteral("new"))
      .arg(r.alreadyRegistered)
      .arg(ranges.join(QStringLiteral(", ")));
}

Site site(const QString& name, const QList<Range>& ranges) {
  Site s;
  s.id = newId();
  s.name = name;
  s.ranges = ranges;
  return s;
}

Range range(const char* prefix, const char* letter, int start, int end, const char* status = "") {
  return Range{newId(), QString::fromLatin1(prefix), QString::fromLatin1(letter), start, end,
               QString::fromLatin1(status)};
}

QList<ParsedPoint> codes(const char* prefix, const char* letter, const QList<int>& numbers) {
  QList<ParsedPoint> out;
  for (const int n : numbers) out.append({QString::fromLatin1(prefix), QString::fromLatin1(letter), n});
  return out;
}

QByteArray fileBytes() {
  QFile f(storageFilePath());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QByteArray& bytes) {
  QFile f(storageFilePath());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace

class TstPointControl : public QObject {
  Q_OBJECT
 private slots:
  void init() { QFile::remove(storageFilePath()); }
  void parsing_data();
  void parsing();
  void registration_data();
  void registration();
  void newSiteIsDatedAndNamedTidily();
  void fileReadByPython();
  void unreadableFiles_data();
  void unreadableFiles();
  void failedWriteKeepsTheFile();
  void importGivesFreshIds();
};

void TstPointControl::parsing_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("parsed");  // empty: no code
  QTest::newRow("blanks, lower case") << " abcd-m-12 " << "ABCD-M-0012";
  QTest::newRow("any letter") << "ABCD-X-1" << "ABCD-X-0001";
  QTest::newRow("two letters") << "ABCD-MM-12" << "";
  QTest::newRow("digit in prefix") << "AB1-M-5" << "";
  QTest::newRow("no number") << "ABCD-M-" << "";
  QTest::newRow("accented prefix") << "ABÇD-M-5" << "";
  QTest::newRow("four digits") << "ABCD-M-0012" << "ABCD-M-0012";
  QTest::newRow("five digits, leading zero") << "ABCD-M-00012" << "ABCD-M-0012";
  QTest::newRow("beyond 32 bits counts as 0") << "ABCD-M-3000000000" << "ABCD-M-0000";
  QTest::newRow("long number") << "ABCD-P-12345" << "ABCD-P-12345";
  QTest::newRow("name") << "Marco 3" << "";
}

void TstPointControl::parsing() {
  QFETCH(QString, text);
  QFETCH(QString, parsed);
  const std::optional<ParsedPoint> p = parsePoint(text);
  QCOMPARE(p ? pointCode(p->prefix, p->letter, p->number) : QString(), parsed);
}

void TstPointControl::registration_data() {
  QTest::addColumn<QList<Site>>("before");
  QTest::addColumn<QString>("siteName");
  QTest::addColumn<QList<ParsedPoint>>("points");
  QTest::addColumn<QString>("status");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("after");

  const QList<Site> m1to3{site("Sítio A", {range("ABCD", "M", 1, 3, "materializado")})};
  QTest::newRow("new site, numbers sorted and once") << QList<Site>{} << "Sítio A" << codes("ABCD", "M", {3, 1, 2, 2})
                                                   << "materializado" << "site 0 new skipped 0 [ABCD-M 1..3 materializado]"
                                                   << "Sítio A: ABCD-M 1..3 materializado";
  QTest::newRow("touching run widens") << m1to3 << "sitio a" << codes("ABCD", "M", {4, 5}) << "materializado"
                                       << "site 0 found skipped 0 [ABCD-M 1..5 materializado merged]"
                                       << "Sítio A: ABCD-M 1..5 materializado";
  QTest::newRow("other status appends") << m1to3 << "Sítio A" << codes("ABCD", "M", {4, 5}) << "nao-materializado"
                                        << "site 0 found skipped 0 [ABCD-M 4..5 nao-materializado]"
                                        << "Sítio A: ABCD-M 1..3 materializado; ABCD-M 4..5 nao-materializado";
  QTest::newRow("held numbers skipped") << m1to3 << "Sítio A" << codes("ABCD", "M", {2, 3, 7}) << "materializado"
                                        << "site 0 found skipped 2 [ABCD-M 7..7 materializado]"
                                        << "Sítio A: ABCD-M 1..3 materializado; ABCD-M 7..7 materializado";
  QTest::newRow("open range closed") << QList<Site>{site("B", {range("ABCD", "V", 5, -1)})} << "B"
                                     << codes("ABCD", "V", {5, 6, 7}) << "" << "site 0 found skipped 1 [ABCD-V 5..7  merged]"
                                     << "B: ABCD-V 5..7 ";
  QTest::newRow("gap filled, ranges tidied")
      << QList<Site>{site("C", {range("ABCD", "P", 1, 3), range("ABCD", "P", 5, 9)})} << "C" << codes("ABCD", "P", {4})
      << "materializado" << "site 0 found skipped 0 [ABCD-P 1..4  merged]" << "C: ABCD-P 1..9 ";
  QTest::newRow("M status in other case is materializado")
      << QList<Site>{} << "D" << codes("ABCD", "M", {1}) << "Nao-Materializado"
      << "site 0 new skipped 0 [ABCD-M 1..1 materializado]" << "D: ABCD-M 1..1 materializado";
  QTest::newRow("other site untouched, groups in order")
      << QList<Site>{site("E", {range("ABCD", "P", 1, 3)})} << "F"
      << (codes("ABCD", "V", {1}) + codes("ABC", "P", {2}) + codes("ABCD", "P", {2}))
      << "" << "site 1 new skipped 0 [ABCD-P 2..2 , ABCD-V 1..1 , ABC-P 2..2 ]"
      << "E: ABCD-P 1..3 \nF: ABCD-P 2..2 ; ABCD-V 1..1 ; ABC-P 2..2 ";
  QTest::newRow("largest numbers") << QList<Site>{} << "G" << codes("ABCD", "P", {INT_MAX, INT_MAX - 1}) << ""
                                   << "site 0 new skipped 0 [ABCD-P 2147483646..2147483647 ]"
                                   << "G: ABCD-P 2147483646..2147483647 ";
  QTest::newRow("blank site changes nothing") << m1to3 << "  " << codes("ABCD", "M", {9}) << "materializado"
                                              << "site -1 new skipped 0 []" << "Sítio A: ABCD-M 1..3 materializado";
  QTest::newRow("no points changes nothing") << QList<Site>{} << "H" << QList<ParsedPoint>{} << ""
                                             << "site -1 new skipped 0 []" << "";
}

void TstPointControl::registration() {
  QFETCH(QList<Site>, before);
  QFETCH(QString, siteName);
  QFETCH(QList<ParsedPoint>, points);
  QFETCH(QString, status);
  QList<Site> sites = before;
  const RegisterResult r = registerPoints(sites, siteName, points, status);
  QTEST(describe(r), "result");
  QTEST(describe(sites), "after");
}

void TstPointControl::newSiteIsDatedAndNamedTidily() {
  QList<Site> sites;
  const RegisterResult r = registerPoints(sites, QStringLiteral("  Sítio   São  José "), codes("ABCD", "M", {1}), {});
  QCOMPARE(r.siteIndex, 0);
  QCOMPARE(sites[0].name, QStringLiteral("Sítio São José"));
  QCOMPARE(sites[0].date, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  QVERIFY(QUuid::fromString(sites[0].id).isNull() == false);
  QCOMPARE(findSiteByName(sites, QStringLiteral("sitio SAO   jose")), 0);
  QCOMPARE(findSiteByName(sites, QStringLiteral("   ")), -1);
}

void TstPointControl::fileReadByPython() {
  QList<Site> sites{site("Fazenda \"Boa\" Vista", {range("ABCD", "M", 1, 40, "materializado"), range("ABCD", "M", 41, -7)}),
                    site("Vazio", {})};
  sites[0].location = QStringLiteral("Lages");
  sites[0].matricula = QStringLiteral("12.345");
  sites[0].date = QStringLiteral("2026-12-01");
  QString error;
  QVERIFY2(save(sites, &error), qPrintable(error));

  // The whole document as Python reads it, and the key order and indentation of the text.
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import json, sys
text = open(sys.argv[1], encoding='utf-8').read()
orders = []
json.loads(text, object_pairs_hook=lambda pairs: orders.append([k for k, _ in pairs]) or dict(pairs))
data = json.loads(text)
for s in data:
    s.pop('id')
    for r in s['ranges']:
        r.pop('id')
indents = sorted({len(l) - len(l.lstrip(' ')) for l in text.splitlines()})
print(json.dumps({'data': data, 'sorted': all(o == sorted(o) for o in orders), 'indents': indents}, sort_keys=True))
)"), {storageFilePath()});
  QCOMPARE(py.exitCode, 0);
  const QJsonObject got = QJsonDocument::fromJson(py.out).object();
  const QJsonObject expected = QJsonDocument::fromJson(R"({
    "data": [
      {"date": "2026-12-01", "location": "Lages", "matricula": "12.345", "name": "Fazenda \"Boa\" Vista",
       "ranges": [{"end": 40, "letter": "M", "prefix": "ABCD", "start": 1, "status": "materializado"},
                  {"end": null, "letter": "M", "prefix": "ABCD", "start": 41, "status": ""}]},
      {"date": "", "location": "", "matricula": "", "name": "Vazio", "ranges": []}],
    "sorted": true, "indents": [0, 4, 8, 12, 16]})").object();
  QCOMPARE(got, expected);

  // Read back: the same sites, ids and all; the negative end is open.
  bool unreadable = true;
  const QList<Site> loaded = load(&unreadable);
  QVERIFY(!unreadable);
  QCOMPARE(describe(loaded), describe(sites).replace(QStringLiteral("..-7"), QStringLiteral("..open")));
  QCOMPARE(loaded[0].id, sites[0].id);
  QCOMPARE(loaded[0].ranges[1].id, sites[0].ranges[1].id);
}

void TstPointControl::unreadableFiles_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("object") << QByteArray(R"({"name": "x"})");
  QTest::newRow("not json") << QByteArray("[{\"name\": ");
  QTest::newRow("empty") << QByteArray();
}

void TstPointControl::unreadableFiles() {
  QFETCH(QByteArray, bytes);
  bool unreadable = false;
  QVERIFY(load(&unreadable).isEmpty());
  QVERIFY(!unreadable);  // missing: an empty register
  writeFile(bytes);
  QVERIFY(load(&unreadable).isEmpty());
  QVERIFY(unreadable);
  QCOMPARE(fileBytes(), bytes);
}

void TstPointControl::failedWriteKeepsTheFile() {
  const QList<Site> first{site("A", {range("ABCD", "M", 1, 3, "materializado")})};
  QVERIFY(save(first));
  const QByteArray before = fileBytes();
  QList<Site> many;
  for (int i = 0; i < 200; ++i) many.append(site(QStringLiteral("Sítio %1").arg(i), {range("ABCD", "P", i, i)}));
  QString error;
  bool saved = true;
  {
    const FileSizeLimit limit(before.size() + 100);
    saved = save(many, &error);
  }
  QVERIFY2(!saved, qPrintable(QStringLiteral("%1 bytes, limit %2").arg(fileBytes().size()).arg(before.size() + 100)));
  QVERIFY2(error.startsWith(QStringLiteral("Não foi possível gravar %1: ").arg(QDir::toNativeSeparators(storageFilePath()))),
           qPrintable(error));
  QCOMPARE(fileBytes(), before);
}

void TstPointControl::importGivesFreshIds() {
  const QList<Site> sites{site("A", {range("ABCD", "M", 1, 3, "materializado")})};
  QString error;
  const QList<Site> imported = parseJson(buildJson(sites).toUtf8(), &error);
  QCOMPARE(describe(imported), describe(sites));
  QVERIFY(imported[0].id != sites[0].id);
  QVERIFY(imported[0].ranges[0].id != sites[0].ranges[0].id);
  QVERIFY(error.isEmpty());
  QVERIFY(parseJson(R"({"a": 1})", &error).isEmpty());
  QCOMPARE(error, QStringLiteral("O arquivo não tem o formato esperado (deveria ser uma lista de sítios)."));
  QVERIFY(parseJson("[", &error).isEmpty());
  QVERIFY2(error.startsWith(QStringLiteral("Arquivo JSON inválido: ")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TstPointControl)
#include "tst_pointcontrol.moc"
