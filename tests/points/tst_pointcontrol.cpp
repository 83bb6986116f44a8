// The point-code register: codes read and written, registration into sites, and the
// register file as Python's json reads it.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <climits>

#include "points/PointControl.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"

using namespace PointControl;

// Checks the point register by turning its results into short texts and comparing them with
// expected ones. Table rows feed registration, parsing, queries and import, while two randomised
// tests compare registration and conflict search with plain reference loops written out here.
// Written JSON and CSV are also handed to Python, so that a second reader judges the format.
// Storage tests share the one file at storageFilePath(), which is removed before each test
// function and each data row, so a test that needs a register on disk has to write it first. The
// two metatype declarations let lists of sites and points be table columns.
Q_DECLARE_METATYPE(QList<PointControl::Site>)
Q_DECLARE_METATYPE(QList<PointControl::ParsedPoint>)

namespace {

// "ABCD-M 1..3 materializado" per range; "open" for an open end. Ids are random, left out.
QString describe(const QList<Site>& sites) {
  // One line per site, in list order. An empty status still leaves the blank before it, so
  // expected texts end as in "B: ABCD-V 5..7 ", and a site without ranges reads "A: ".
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

// Location, matricula and date stay empty; tests that need them set them afterwards.
Site site(const QString& name, const QList<Range>& ranges) {
  Site s;
  s.id = newId();
  s.name = name;
  s.ranges = ranges;
  return s;
}

// Each call draws a new id, so two ranges with equal numbers can still be told apart. Prefix,
// letter and status pass through Latin-1, so keep them ASCII.
Range range(const char* prefix, const char* letter, int start, int end, const char* status = "") {
  return Range{newId(), QString::fromLatin1(prefix), QString::fromLatin1(letter), start,
               end,     QString::fromLatin1(status)};
}

// Keeps the order and the repeats of the numbers, since some rows check how registration sorts and
// dedupes them.
QList<ParsedPoint> codes(const char* prefix, const char* letter, const QList<int>& numbers) {
  QList<ParsedPoint> out;
  for (const int n : numbers)
    out.append({QString::fromLatin1(prefix), QString::fromLatin1(letter), n});
  return out;
}

// A file that can't be opened gives the same empty array as an empty file.
QByteArray fileBytes() {
  QFile f(storageFilePath());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating matters when the new bytes are shorter than the old. The file is flushed and closed
// when f goes out of scope, so a load straight after the call sees all of it.
void writeFile(const QByteArray& bytes) {
  QFile f(storageFilePath());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace

// QtTest pairs each test with its table by name: parsing_data() fills the rows for parsing().
// Renaming one without the other leaves the test without its data.
class TstPointControl : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this before every test function and every data row, so no test finds a register
  // left by another. Files that tests put in the temporary folder are not covered.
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
  void texts_data();
  void texts();
  void queries_data();
  void queries();
  void csvReadByPython();
  void rangesThatAreNoCodesLeftOut_data();
  void rangesThatAreNoCodesLeftOut();
  void unreadableSaysWhy();
  void failedExportKeepsTheFile();
  void tidyingMatchesPairwiseFolding();
  void conflictsMatchAPlainScan();
};

// Codes are compared after being written back by pointCode, so a row shows both what is accepted
// and how it is normalised: upper case, no outer blanks, at least four digits.
void TstPointControl::parsing_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("parsed");  // empty: no code
  QTest::newRow("blanks, lower case") << " abcd-m-12 "
                                      << "ABCD-M-0012";
  QTest::newRow("any letter") << "ABCD-X-1"
                              << "ABCD-X-0001";
  QTest::newRow("two letters") << "ABCD-MM-12"
                               << "";
  QTest::newRow("digit in prefix") << "AB1-M-5"
                                   << "";
  QTest::newRow("no number") << "ABCD-M-"
                             << "";
  // Ç is a letter to Unicode but not one of A to Z, so the prefix is refused.
  QTest::newRow("accented prefix") << "ABÇD-M-5"
                                   << "";
  QTest::newRow("four digits") << "ABCD-M-0012"
                               << "ABCD-M-0012";
  // The number is read as 12 and written with four digits again, so extra leading zeros are lost.
  QTest::newRow("five digits, leading zero") << "ABCD-M-00012"
                                             << "ABCD-M-0012";
  // 3000000000 is above 2147483647, the largest int, and must be refused rather than wrapped to
  // another number.
  QTest::newRow("beyond 32 bits is no code") << "ABCD-M-3000000000"
                                             << "";
  QTest::newRow("largest number") << "ABCD-M-2147483647"
                                  << "ABCD-M-2147483647";
  QTest::newRow("long number") << "ABCD-P-12345"
                               << "ABCD-P-12345";
  QTest::newRow("name") << "Marco 3"
                        << "";
}

void TstPointControl::parsing() {
  QFETCH(QString, text);
  QFETCH(QString, parsed);
  const std::optional<ParsedPoint> p = parsePoint(text);
  // No code becomes an empty string, which can't be mistaken for a code, so one comparison covers
  // both outcomes.
  QCOMPARE(p ? pointCode(p->prefix, p->letter, p->number) : QString(), parsed);
}

// Each row gives the register before, the call's arguments, the reported result and the register
// after. The last two are separate because tidying may change ranges after the result has been
// noted.
void TstPointControl::registration_data() {
  QTest::addColumn<QList<Site>>("before");
  QTest::addColumn<QString>("siteName");
  QTest::addColumn<QList<ParsedPoint>>("points");
  QTest::addColumn<QString>("status");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("after");

  const QList<Site> m1to3{site("Sítio A", {range("ABCD", "M", 1, 3, "materializado")})};
  // The repeated 2 is dropped before counting: skipped stays 0, as it counts numbers the site
  // already held, not repeats in the input.
  QTest::newRow("new site, numbers sorted and once")
      << QList<Site>{} << "Sítio A" << codes("ABCD", "M", {3, 1, 2, 2}) << "materializado"
      << "site 0 new skipped 0 [ABCD-M 1..3 materializado]"
      << "Sítio A: ABCD-M 1..3 materializado";
  // The site is found despite case and accent and keeps its stored name. 4 follows directly on 3,
  // so the range 1..3 grows to 1..5 instead of a second one being added.
  QTest::newRow("touching run widens")
      << m1to3 << "sitio a" << codes("ABCD", "M", {4, 5}) << "materializado"
      << "site 0 found skipped 0 [ABCD-M 1..5 materializado merged]"
      << "Sítio A: ABCD-M 1..5 materializado";
  // 4..5 touches 1..3 here too, but ranges of different status are never joined.
  QTest::newRow("other status appends")
      << m1to3 << "Sítio A" << codes("ABCD", "M", {4, 5}) << "nao-materializado"
      << "site 0 found skipped 0 [ABCD-M 4..5 nao-materializado]"
      << "Sítio A: ABCD-M 1..3 materializado; ABCD-M 4..5 nao-materializado";
  // 2 and 3 are already held and count as skipped. 7 does not touch 3, so it gets a range of its
  // own.
  QTest::newRow("held numbers skipped")
      << m1to3 << "Sítio A" << codes("ABCD", "M", {2, 3, 7}) << "materializado"
      << "site 0 found skipped 2 [ABCD-M 7..7 materializado]"
      << "Sítio A: ABCD-M 1..3 materializado; ABCD-M 7..7 materializado";
  // For registration an open range holds just its start: 5 is skipped, while 6 and 7 are new. They
  // touch 5, so the range is widened and closed at 7.
  QTest::newRow("open range closed") << QList<Site>{site("B", {range("ABCD", "V", 5, -1)})} << "B"
                                     << codes("ABCD", "V", {5, 6, 7}) << ""
                                     << "site 0 found skipped 1 [ABCD-V 5..7  merged]"
                                     << "B: ABCD-V 5..7 ";
  // 4 first widens 1..3 to 1..4, which is what the result reports; tidying then joins 1..4 with
  // 5..9, so the register shows 1..9. The status given is not stored, since the letter is P.
  QTest::newRow("gap filled, ranges tidied")
      << QList<Site>{site("C", {range("ABCD", "P", 1, 3), range("ABCD", "P", 5, 9)})} << "C"
      << codes("ABCD", "P", {4}) << "materializado"
      << "site 0 found skipped 0 [ABCD-P 1..4  merged]"
      << "C: ABCD-P 1..9 ";
  // The status is matched by exact case, so this spelling is not taken as nao-materializado and
  // falls to materializado.
  QTest::newRow("M status in other case is materializado")
      << QList<Site>{} << "D" << codes("ABCD", "M", {1}) << "Nao-Materializado"
      << "site 0 new skipped 0 [ABCD-M 1..1 materializado]"
      << "D: ABCD-M 1..1 materializado";
  // ABCD-P 2 already lies in site E's 1..3, yet nothing is skipped: held numbers are looked up in
  // the named site alone. The ABCD groups are expected ahead of ABC, which sorting by prefix first
  // would not give.
  QTest::newRow("other site untouched, groups in order")
      << QList<Site>{site("E", {range("ABCD", "P", 1, 3)})} << "F"
      << (codes("ABCD", "V", {1}) + codes("ABC", "P", {2}) + codes("ABCD", "P", {2})) << ""
      << "site 1 new skipped 0 [ABCD-P 2..2 , ABCD-V 1..1 , ABC-P 2..2 ]"
      << "E: ABCD-P 1..3 \nF: ABCD-P 2..2 ; ABCD-V 1..1 ; ABC-P 2..2 ";
  // Two numbers at the top of int: working out the number after the last one in int would
  // overflow.
  QTest::newRow("largest numbers")
      << QList<Site>{} << "G" << codes("ABCD", "P", {INT_MAX, INT_MAX - 1}) << ""
      << "site 0 new skipped 0 [ABCD-P 2147483646..2147483647 ]"
      << "G: ABCD-P 2147483646..2147483647 ";
  // A name of blanks is no site: the index is -1 and the register stays as it was, although a
  // point was given.
  QTest::newRow("blank site changes nothing")
      << m1to3 << "  " << codes("ABCD", "M", {9}) << "materializado"
      << "site -1 new skipped 0 []"
      << "Sítio A: ABCD-M 1..3 materializado";
  QTest::newRow("no points changes nothing") << QList<Site>{} << "H" << QList<ParsedPoint>{} << ""
                                             << "site -1 new skipped 0 []"
                                             << "";
}

void TstPointControl::registration() {
  QFETCH(QList<Site>, before);
  QFETCH(QString, siteName);
  QFETCH(QList<ParsedPoint>, points);
  QFETCH(QString, status);
  QList<Site> sites = before;
  // registerPoints edits the list in place, so it works on a copy and both its result and the
  // changed list are checked.
  const RegisterResult r = registerPoints(sites, siteName, points, status);
  QTEST(describe(r), "result");
  QTEST(describe(sites), "after");
}

void TstPointControl::newSiteIsDatedAndNamedTidily() {
  QList<Site> sites;
  // Outer blanks go and inner runs shrink to one in the stored name, while accents and case are
  // kept.
  const RegisterResult r =
      registerPoints(sites, QStringLiteral("  Sítio   São  José "), codes("ABCD", "M", {1}), {});
  QCOMPARE(r.siteIndex, 0);
  QCOMPARE(sites[0].name, QStringLiteral("Sítio São José"));
  QCOMPARE(sites[0].date, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  QVERIFY(QUuid::fromString(sites[0].id).isNull() == false);
  // Lookup is looser than storage: it ignores accents, case and the number of blanks between
  // words. A blank name finds nothing rather than the first site.
  QCOMPARE(findSiteByName(sites, QStringLiteral("sitio SAO   jose")), 0);
  QCOMPARE(findSiteByName(sites, QStringLiteral("   ")), -1);
}

void TstPointControl::fileReadByPython() {
  // Covers quotes in a name, a site without ranges, and an end of -7, which has to be stored as an
  // open end like any other negative one.
  QList<Site> sites{site("Fazenda \"Boa\" Vista",
                         {range("ABCD", "M", 1, 40, "materializado"), range("ABCD", "M", 41, -7)}),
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
)"),
                                             {storageFilePath()});
  // Checked before the output is parsed, so a script that failed is reported as such and not as a
  // mismatch of JSON.
  QCOMPARE(py.exitCode, 0);
  const QJsonObject got = QJsonDocument::fromJson(py.out).object();
  // Ids are random and were removed by the script. The end of -7 must be null. The indents are
  // four blanks per level: the list at 0, a site at 4, its keys at 8, a range at 12, the range's
  // keys at 16.
  const QJsonObject expected = QJsonDocument::fromJson(R"({
    "data": [
      {"date": "2026-12-01", "location": "Lages", "matricula": "12.345", "name": "Fazenda \"Boa\" Vista",
       "ranges": [{"end": 40, "letter": "M", "prefix": "ABCD", "start": 1, "status": "materializado"},
                  {"end": null, "letter": "M", "prefix": "ABCD", "start": 41, "status": ""}]},
      {"date": "", "location": "", "matricula": "", "name": "Vazio", "ranges": []}],
    "sorted": true, "indents": [0, 4, 8, 12, 16]})")
                                   .object();
  QCOMPARE(got, expected);

  // Read back: the same sites, ids and all; the negative end is open.
  bool unreadable = true;
  // The flag starts out true, so this also checks that a good load clears it.
  const QList<Site> loaded = load(&unreadable);
  QVERIFY(!unreadable);
  QCOMPARE(describe(loaded),
           describe(sites).replace(QStringLiteral("..-7"), QStringLiteral("..open")));
  // The register's own file keeps its ids across save and load, unlike an import, which gives new
  // ones.
  QCOMPARE(loaded[0].id, sites[0].id);
  QCOMPARE(loaded[0].ranges[1].id, sites[0].ranges[1].id);
}

void TstPointControl::unreadableFiles_data() {
  QTest::addColumn<QByteArray>("bytes");
  // Valid JSON, but not a list of sites: the shape is checked as well as the syntax.
  QTest::newRow("object") << QByteArray(R"({"name": "x"})");
  QTest::newRow("not json") << QByteArray("[{\"name\": ");
  // A file that exists with no bytes is unreadable, whereas a missing file is a valid empty
  // register.
  QTest::newRow("empty") << QByteArray();
}

void TstPointControl::unreadableFiles() {
  QFETCH(QByteArray, bytes);
  bool unreadable = false;
  // init() has removed the file, so this first load meets a missing one.
  QVERIFY(load(&unreadable).isEmpty());
  QVERIFY(!unreadable);  // missing: an empty register
  writeFile(bytes);
  QVERIFY(load(&unreadable).isEmpty());
  QVERIFY(unreadable);
  // Loading must not overwrite or clear a file it can't read; the bytes stay there for someone to
  // recover.
  QCOMPARE(fileBytes(), bytes);
}

// Saves a small register, then a far larger one under a size limit of the old size plus 100 bytes.
// The 200 sites can't fit in that, so the save has to fail and leave the first register whole.
void TstPointControl::failedWriteKeepsTheFile() {
  const QList<Site> first{site("A", {range("ABCD", "M", 1, 3, "materializado")})};
  QVERIFY(save(first));
  const QByteArray before = fileBytes();
  QList<Site> many;
  for (int i = 0; i < 200; ++i)
    many.append(site(QStringLiteral("Sítio %1").arg(i), {range("ABCD", "P", i, i)}));
  QString error;
  bool saved = true;
  {
    // The inner block ends the limit's lifetime right after the save, before the checks run.
    const FileSizeLimit limit(before.size() + 100);
    saved = save(many, &error);
  }
  QVERIFY2(
      !saved,
      qPrintable(
          QStringLiteral("%1 bytes, limit %2").arg(fileBytes().size()).arg(before.size() + 100)));
  // The message is a fixed opening, the reason, and the path in brackets. Only the two ends are
  // compared, as the reason depends on the system.
  QVERIFY2(error.startsWith(QStringLiteral("Não foi possível salvar o controle de pontuação: ")),
           qPrintable(error));
  QVERIFY2(error.endsWith(QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(storageFilePath()))),
           qPrintable(error));
  QCOMPARE(fileBytes(), before);
}

// An import carries over names and ranges but not ids, so importing a register's own export can't
// bring in ids the register already uses.
void TstPointControl::importGivesFreshIds() {
  const QList<Site> sites{site("A", {range("ABCD", "M", 1, 3, "materializado")})};
  QString error;
  const QList<Site> imported = parseJson(buildJson(sites).toUtf8(), &error);
  QCOMPARE(describe(imported), describe(sites));
  QVERIFY(imported[0].id != sites[0].id);
  QVERIFY(imported[0].ranges[0].id != sites[0].ranges[0].id);
  QVERIFY(error.isEmpty());
  // Well-formed JSON of the wrong shape gets a fixed message; broken JSON, next, gets another one
  // followed by the parser's reason, of which only the opening is compared.
  QVERIFY(parseJson(R"({"a": 1})", &error).isEmpty());
  QCOMPARE(error, QStringLiteral(
                      "O arquivo não tem o formato esperado (deveria ser uma lista de sítios)."));
  QVERIFY(parseJson("[", &error).isEmpty());
  QVERIFY2(error.startsWith(QStringLiteral("Arquivo JSON inválido: ")), qPrintable(error));
}

// The functions under test run while the table is built, so a row already holds the finished text
// and texts() merely compares.
void TstPointControl::texts_data() {
  QTest::addColumn<QString>("what");
  QTest::addColumn<QString>("expected");
  QTest::newRow("number 7") << formatNumber(7) << "0007";
  QTest::newRow("number 12345") << formatNumber(12345) << "12345";
  QTest::newRow("number -1") << formatNumber(-1) << "-1";
  // An open end has no number and is shown as a question mark.
  QTest::newRow("open label") << rangeLabel(range("ABCD", "M", 5, -1)) << "ABCD-M-0005 ao ABCD-M-?";
  QTest::newRow("closed label") << rangeLabel(range("ABCD", "M", 1, 40))
                                << "ABCD-M-0001 ao ABCD-M-0040";
  // An open range counts as one number, its start, and so does a reversed one such as 10..5; the
  // count is never zero or negative.
  QTest::newRow("open count") << QString::number(rangeCount(range("ABCD", "M", 5, -1))) << "1";
  QTest::newRow("reversed count") << QString::number(rangeCount(range("ABCD", "M", 10, 5))) << "1";
  QTest::newRow("count 1..40") << QString::number(rangeCount(range("ABCD", "M", 1, 40))) << "40";
  // 0..2147483647 holds 2147483648 numbers, one more than int can hold, so the count needs a wider
  // type.
  QTest::newRow("count of the whole series")
      << QString::number(rangeCount(range("ABCD", "M", 0, INT_MAX))) << "2147483648";
  // Only digits are used: 1234567 is cut to its first six, 123456, and the dot goes before the
  // last three.
  QTest::newRow("matricula seven digits")
      << formatMatricula(QStringLiteral("Mat. 1.234.567")) << "123.456";
  QTest::newRow("matricula five digits") << formatMatricula(QStringLiteral("12345")) << "12.345";
  QTest::newRow("matricula 12") << formatMatricula(QStringLiteral("12")) << "12";
  QTest::newRow("matricula no digits") << formatMatricula(QStringLiteral("sem número")) << "";
  // Digits of other scripts count as digits and are kept as written: four of them become one, a
  // dot and three.
  QTest::newRow("matricula arabic-indic digits")
      << formatMatricula(QStringLiteral("\u0661\u0662\u0663\u0664"))
      << QStringLiteral("\u0661.\u0662\u0663\u0664");
}

void TstPointControl::texts() {
  QFETCH(QString, what);
  QFETCH(QString, expected);
  QCOMPARE(what, expected);
}

namespace {

QString conflictText(const std::optional<Conflict>& c) {
  // Gives the rows a visible word for no conflict.
  if (!c) return QStringLiteral("none");
  return c->siteName + QLatin1Char(' ') + rangeLabel(c->range);
}

// One question asked of the register, written as words: "check CODE", "span P L A B
// [ignore-first-range]", "others SITE CODE...", "suggested P L STATUS", "last P L STATUS",
// "suggestions".
QString answer(const QList<Site>& sites, const QString& query) {
  // Empty parts are kept by split, so the two blanks in "span  M 1 10" yield an empty prefix. For
  // the same reason a name in a query can't contain a blank.
  const QStringList w = query.split(QLatin1Char(' '));
  const QString what = w[0];
  // The parsed code is used without a test, so a row must name a valid code.
  if (what == QLatin1String("check")) return conflictText(checkPoint(sites, *parsePoint(w[1])));
  // Any sixth word switches the ignoring on; its text doesn't matter. The range left out is the
  // first of the first site, so such a row needs a site with a range.
  if (what == QLatin1String("span"))
    return conflictText(findConflict(sites, w[1], w[2], w[3].toInt(), w[4].toInt(),
                                     w.size() > 5 ? sites[0].ranges[0].id : QString()));
  if (what == QLatin1String("others")) {
    QList<ParsedPoint> points;
    for (int i = 2; i < w.size(); ++i) points.append(*parsePoint(w[i]));
    QStringList out;
    for (const PointConflict& c : conflictsWithOtherSites(sites, w[1], points))
      out << c.code + QLatin1Char('@') + c.siteName + QLatin1Char(' ') + rangeLabel(c.range);
    return out.join(QStringLiteral(", "));
  }
  // The status may be left out of a query and is then empty.
  const QString status = w.size() > 3 ? w[3] : QString();
  if (what == QLatin1String("suggested"))
    return QString::number(suggestedStart(sites, w[1], w[2], status));
  if (what == QLatin1String("last")) {
    // With nothing used, the number is -1 and the site name empty, which reads "-1 " with its
    // trailing blank.
    const LastUsed l = lastUsed(sites, w[1], w[2], status);
    return QStringLiteral("%1 %2%3").arg(l.number).arg(
        l.siteName, l.open ? QStringLiteral(" open") : QString());
  }
  QStringList out;
  // Reached by "suggestions", but also by any word not matched above, so a misspelt query is
  // answered with suggestions.
  for (const Suggestion& s : computeSuggestions(sites))
    out << QStringLiteral("%1-%2 %3 next %4%5")
               .arg(s.prefix, s.letter, s.status)
               .arg(s.next)
               .arg(s.open ? " open" : "");
  return out.join(QStringLiteral(", "));
}

}  // namespace

void TstPointControl::queries_data() {
  QTest::addColumn<QList<Site>>("sites");
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("expected");
  const QList<Site> open{site("A", {range("ABCD", "M", 1, -1, "materializado")})};
  // When a single code is checked, an open range holds every number from its start up: 50 falls in
  // 1..open.
  QTest::newRow("open range holds numbers above") << open << "check ABCD-M-0050"
                                                  << "A ABCD-M-0001 ao ABCD-M-?";
  QTest::newRow("other letter") << open << "check ABCD-P-0050"
                                << "none";
  // When a span is checked, the same open range counts for its start alone. 2..10 misses the 1 and
  // is free, while 1..10 in the next row hits it.
  QTest::newRow("span beside an open start") << open << "span ABCD M 2 10"
                                             << "none";
  QTest::newRow("span over an open start") << open << "span ABCD M 1 10"
                                           << "A ABCD-M-0001 ao ABCD-M-?";
  QTest::newRow("open span") << open << "span ABCD M 1 -1"
                             << "A ABCD-M-0001 ao ABCD-M-?";
  // Lets a range be edited without clashing with itself.
  QTest::newRow("span ignoring itself") << open << "span ABCD M 1 10 ignore"
                                        << "none";
  QTest::newRow("empty prefix") << open << "span  M 1 10"
                                << "none";
  // As for spans, the open range holds only its start: 1 is reported and 2 is not, although
  // checkPoint would report both.
  QTest::newRow("others: open start only") << open << "others B ABCD-M-0001 ABCD-M-0002"
                                           << "ABCD-M-0001@A ABCD-M-0001 ao ABCD-M-?";
  const QList<Site> two{site("A", {range("ABCD", "M", 1, 10, "materializado")}),
                        site("B", {range("ABCD", "M", 5, 20, "materializado")})};
  // "a" finds site A, which is then left out. 3 is held by A alone and gives nothing; 12 lies in
  // B's 5..20.
  QTest::newRow("others: own site never") << two << "others a ABCD-M-0003 ABCD-M-0012"
                                          << "ABCD-M-0012@B ABCD-M-0005 ao ABCD-M-0020";
  // 7 lies in both A's 1..10 and B's 5..20; one conflict is reported, for the site that comes
  // first. C is not in the register, so no site is left out.
  QTest::newRow("others: first site wins") << two << "others C ABCD-M-0007"
                                           << "ABCD-M-0007@A ABCD-M-0001 ao ABCD-M-0010";
  // Two M ranges, one marked nao-materializado up to 30 and one without status up to 40, show
  // where an empty status is counted and where it is not.
  const QList<Site> mixed{site("A", {range("ABCD", "M", 1, 30, "nao-materializado"),
                                     range("ABCD", "P", 1, 8), range("ABCD", "M", 1, 40, "")})};
  QTest::newRow("suggested: status filters M") << mixed << "suggested ABCD M materializado"
                                               << "-1";
  // 31 follows the range whose status is exactly the one asked for; the 1..40 without status is
  // ignored here.
  QTest::newRow("suggested: not placed") << mixed << "suggested ABCD M nao-materializado"
                                         << "31";
  QTest::newRow("suggested: P ignores status") << mixed << "suggested ABCD P materializado"
                                               << "9";
  // Here the empty status does count as nao-materializado, so the last number is 40 and not 30.
  // The suggestions below do the same and give 41.
  QTest::newRow("last: empty status counts as not placed")
      << mixed << "last ABCD M nao-materializado"
      << "40 A";
  QTest::newRow("last: none") << mixed << "last ABCD M materializado"
                              << "-1 ";
  QTest::newRow("suggestions of mixed") << mixed << "suggestions"
                                        << "ABCD-M nao-materializado next 41, ABCD-P  next 9";
  // The open range begins at 11, so 12 is the next number, marked open because the top of the
  // series is an open range.
  QTest::newRow("open series") << QList<Site>{site("A",
                                                   {range("ABCD", "M", 1, 10, "materializado"),
                                                    range("ABCD", "M", 11, -1, "materializado")})}
                               << "suggestions"
                               << "ABCD-M materializado next 12 open";
  // The closed 12..20 ends above the open start at 11, so the next number is 21 and the mark is
  // gone.
  QTest::newRow("closed above the open")
      << QList<Site>{site("A", {range("ABCD", "M", 1, 10, "materializado"),
                                range("ABCD", "M", 11, -1, "materializado"),
                                range("ABCD", "M", 12, 20, "materializado")})}
      << "suggestions"
      << "ABCD-M materializado next 21";
  // The longer prefix ABC comes before AB, which a sort by prefix alone would reverse.
  QTest::newRow("sorted by code units")
      << QList<Site>{site("A", {range("AB", "M", 1, 2, "materializado"),
                                range("ABC", "M", 1, 3, "materializado")})}
      << "suggestions"
      << "ABC-M materializado next 4, AB-M materializado next 3";
  // M is used up to the largest int. One more would overflow, so M gives no suggestion and the
  // next start is -1, while P is unaffected.
  const QList<Site> full{
      site("A", {range("ABCD", "M", 1, INT_MAX, "materializado"), range("ABCD", "P", 1, 2)})};
  QTest::newRow("full series: no suggestion") << full << "suggestions"
                                              << "ABCD-P  next 3";
  QTest::newRow("full series: no next") << full << "suggested ABCD M materializado"
                                        << "-1";
  QTest::newRow("full series: last") << full << "last ABCD M materializado"
                                     << "2147483647 A";
  QTest::newRow("full series holds the largest") << full << "check ABCD-M-2147483647"
                                                 << "A ABCD-M-0001 ao ABCD-M-2147483647";
  // Starts at the largest int with an open end, where adding one to the start would overflow.
  QTest::newRow("span at the largest") << full << "span ABCD M 2147483647 -1"
                                       << "A ABCD-M-0001 ao ABCD-M-2147483647";
}

void TstPointControl::queries() {
  QFETCH(QList<Site>, sites);
  QFETCH(QString, query);
  QFETCH(QString, expected);
  QCOMPARE(answer(sites, query), expected);
}

void TstPointControl::csvReadByPython() {
  // A name with quotes, a name with a comma and a site without ranges: the first two need CSV
  // quoting, the last must produce no row.
  QList<Site> sites{site("Fazenda \"Boa\" Vista",
                         {range("ABCD", "M", 1, 40, "materializado"), range("ABCD", "M", 41, -1)}),
                    site("Vazio", {}), site("Sítio, B", {range("XY", "P", 7, 9)})};
  sites[0].location = QStringLiteral("Lages");
  sites[0].matricula = QStringLiteral("12.345");
  sites[0].date = QStringLiteral("2026-12-01");
  const QString path = QDir::temp().filePath(QStringLiteral("controle.csv"));
  QString error;
  QVERIFY2(writeExport(path, buildCsv(sites), &error), qPrintable(error));
  // Python gives the rows as its csv module reads them, and looks at the raw text too: no carriage
  // returns, a plain header, a final line feed, and each field below the header in quotes with
  // inner quotes doubled.
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import csv, json, re, sys
raw = open(sys.argv[1], 'rb').read()
text = raw.decode('utf-8')
lines = text.split('\n')
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))
q = chr(34)
field = q + '(?:[^' + q + ']|' + q + q + ')*' + q
quoted = all(re.fullmatch(field + '(?:,' + field + ')*', l) for l in lines[1:] if l)
print(json.dumps({'rows': rows, 'cr': b'\r' in raw, 'header': lines[0], 'last': text.endswith('\n'), 'quoted': quoted}))
)"),
                                             {path});
  QCOMPARE(py.exitCode, 0);
  // The status is exported in words: materializado is "Inserido em campo", an empty one "Inserido
  // apenas no mapa". An open end is an empty field.
  const QJsonObject expected = QJsonDocument::fromJson(R"({
    "rows": [["Sitio","Local","Matricula","Data","Prefixo","Letra","Inicio","Fim","Status"],
             ["Fazenda \"Boa\" Vista","Lages","12.345","2026-12-01","ABCD","M","1","40","Inserido em campo"],
             ["Fazenda \"Boa\" Vista","Lages","12.345","2026-12-01","ABCD","M","41","","Inserido apenas no mapa"],
             ["Sítio, B","","","","XY","P","7","9","Inserido apenas no mapa"]],
    "cr": false, "header": "Sitio,Local,Matricula,Data,Prefixo,Letra,Inicio,Fim,Status", "last": true,
    "quoted": true})")
                                   .object();
  QCOMPARE(QJsonDocument::fromJson(py.out).object(), expected);
}

// Each row states two outcomes for the same ranges: what the lenient readers keep and how many
// they drop, and the error with which importFile refuses the file. An empty error means the import
// is accepted.
void TstPointControl::rangesThatAreNoCodesLeftOut_data() {
  QTest::addColumn<QByteArray>("ranges");
  QTest::addColumn<QString>("kept");
  QTest::addColumn<int>("leftOut");
  QTest::addColumn<QString>("importError");  // a file from elsewhere is refused whole
  const QString start = QStringLiteral("o início não é um número inteiro de 0 a 2147483647");
  const QString end = QStringLiteral("o fim não é vazio nem um número inteiro de 32 bits");
  // Ranges are numbered from 1 in the message, in file order.
  auto refused = [](int range, const QString& why) {
    return QStringLiteral("Nada foi importado: no sítio \"A\", faixa %1, %2.").arg(range).arg(why);
  };
  // Only the bad range is dropped by the lenient readers; 5..6 stays and the count is 1.
  QTest::newRow("start below 0") << QByteArray(R"({"start": -3, "end": 4}, {"start": 5, "end": 6})")
                                 << "A: X-M 5..6 " << 1 << refused(1, start);
  QTest::newRow("start beyond 32 bits")
      << QByteArray(R"({"start": 3000000000, "end": null})") << "A: " << 1 << refused(1, start);
  // Both ends are too large, so both ranges go and the count is 2. The site itself stays, without
  // ranges, and the import names the first bad range.
  QTest::newRow("end beyond 32 bits")
      << QByteArray(R"({"start": 1, "end": 2147483648}, {"start": 1, "end": 1e300})") << "A: " << 2
      << refused(1, end);
  QTest::newRow("start 1e300") << QByteArray(
                                      R"({"start": 1, "end": 2}, {"start": 1e300, "end": null})")
                               << "A: X-M 1..2 " << 1 << refused(2, start);
  QTest::newRow("largest end kept") << QByteArray(R"({"start": 1, "end": 2147483647})")
                                    << "A: X-M 1..2147483647 " << 0 << QString();
  QTest::newRow("negative end is open")
      << QByteArray(R"({"start": 1, "end": -1})") << "A: X-M 1..open " << 0 << QString();
  // The readers part ways here: 2.5 is read leniently as an open end and nothing counts as
  // dropped, but an import refuses it. The same split holds for a missing start, a letter that is
  // a digit and a prefix with a digit.
  QTest::newRow("fractional end is open")
      << QByteArray(R"({"start": 1, "end": 2.5})") << "A: X-M 1..open " << 0 << refused(1, end);
  QTest::newRow("missing start is 0")
      << QByteArray(R"({"end": 3})") << "A: X-M 0..3 " << 0 << refused(1, start);
  QTest::newRow("letter 1") << QByteArray(R"({"start": 1, "end": 2, "letter": "1"})")
                            << "A: X-1 1..2 " << 0
                            << refused(1, QStringLiteral("a letra não é uma de A a Z"));
  QTest::newRow("prefix with a digit")
      << QByteArray(R"({"start": 1, "end": 2, "prefix": "X1"})") << "A: X1-M 1..2 " << 0
      << refused(1, QStringLiteral("o prefixo não é feito só de letras"));
}

// Sends the same bytes through parseJson, load and importFile. The first two must keep and count
// the same ranges; importFile takes all or nothing.
void TstPointControl::rangesThatAreNoCodesLeftOut() {
  QFETCH(QByteArray, ranges);
  QFETCH(QString, kept);
  QFETCH(int, leftOut);
  QFETCH(QString, importError);
  QByteArray withCodes = ranges;
  // Keys given in a row come after the defaults and win, as JSON's last key does.
  withCodes.replace("{", R"({"prefix": "X", "letter": "M", )");
  const QByteArray bytes = R"([{"name": "A", "ranges": [)" + withCodes + "]}]";
  // Starts at -1, so that an expected 0 proves the count was written. It is reset before each
  // reader.
  int count = -1;
  QString error;
  QCOMPARE(describe(parseJson(bytes, &error, &count)), kept);
  QCOMPARE(count, leftOut);
  writeFile(bytes);
  count = -1;
  QCOMPARE(describe(load(nullptr, nullptr, &count)), kept);
  QCOMPARE(count, leftOut);
  const QString path = QDir::temp().filePath(QStringLiteral("import.json"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  count = -1;
  // Emptied so that a row expecting no error is not judged by text from the earlier parse.
  error.clear();
  const QList<Site> imported = importFile(path, &error, &count);
  QCOMPARE(error, importError);
  // A refused import returns no sites at all, not even the ranges that were good.
  QCOMPARE(describe(imported), importError.isEmpty() ? kept : QString());
}

void TstPointControl::unreadableSaysWhy() {
  writeFile(R"({"name": "x"})");
  bool unreadable = false;
  QString error;
  QVERIFY(load(&unreadable, &error).isEmpty());
  QVERIFY(unreadable);
  QCOMPARE(error,
           QStringLiteral("o cadastro de pontos não pôde ser lido: não é uma lista de sítios"));
  writeFile("[{");
  QVERIFY(load(&unreadable, &error).isEmpty());
  // The fixed opening is 40 characters long, so a size above 41 shows that a reason follows it.
  QVERIFY2(error.startsWith(QStringLiteral("o cadastro de pontos não pôde ser lido: ")) &&
               error.size() > 41,
           qPrintable(error));

  // An import larger than 64 MiB is refused before it is parsed.
  const QString path = QDir::temp().filePath(QStringLiteral("huge.json"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 67108865 bytes, one more than 64 MiB. The file is not JSON, so parsing it would give a
    // different message from the one expected below.
    QVERIFY(f.resize(qint64(64) * 1024 * 1024 + 1));
  }
  QVERIFY(importFile(path, &error).isEmpty());
  QCOMPARE(error, QStringLiteral("O arquivo passa de 64 MiB e não foi importado."));
  // init() clears only the register, so this large file is removed here.
  QFile::remove(path);
}

// The counterpart of failedWriteKeepsTheFile for exports: a write stopped by the 100-byte limit
// must leave the earlier "[]" in place, not a cut-off file.
void TstPointControl::failedExportKeepsTheFile() {
  const QString path = QDir::temp().filePath(QStringLiteral("export.json"));
  QVERIFY(writeExport(path, QStringLiteral("[]")));
  QList<Site> many;
  for (int i = 0; i < 200; ++i)
    many.append(site(QStringLiteral("Sítio %1").arg(i), {range("ABCD", "P", i, i)}));
  QString error;
  bool written = true;
  {
    const FileSizeLimit limit(100);
    written = writeExport(path, buildJson(many), &error);
  }
  QVERIFY(!written);
  QVERIFY2(error.startsWith(
               QStringLiteral("Não foi possível gravar %1: ").arg(QDir::toNativeSeparators(path))),
           qPrintable(error));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("[]"));
}

// Registration's tidy step folds touching ranges; it must end where folding the first
// touching pair again and again ends, on random lists.
void TstPointControl::tidyingMatchesPairwiseFolding() {
  // A fixed seed repeats the same lists on each run, so a failure can be reproduced. The upper
  // bounds below are exclusive: 1 to 11 ranges, with starts from 0 to 39.
  QRandomGenerator rng(36);
  for (int round = 0; round < 300; ++round) {
    QList<Range> ranges;
    const int n = rng.bounded(1, 12);
    for (int i = 0; i < n; ++i) {
      const int start = rng.bounded(0, 40);
      const int kind = rng.bounded(6);
      const char* status = rng.bounded(3) == 0 ? "nao-materializado" : "materializado";
      // Mixes open ranges, ranges of another letter and, in every third round, reversed ones. A
      // reversed range with a low start can get a negative end and then counts as open: start 0
      // gives -1 or less.
      ranges.append(kind == 0   ? range("ABCD", "M", start, -1, status)
                    : kind == 1 ? range("ABCD", "P", start, start + rng.bounded(5))
                    : kind == 2 && round % 3 == 0
                        ? range("ABCD", "M", start, start - 1 - rng.bounded(3), status)
                        : range("ABCD", "M", start, start + rng.bounded(6), status));
    }
    // The reference: numbers not held become runs in ascending order, each widening the
    // first touching range of the list as it stands; then fold the first touching pair of
    // closed ranges until none is left.
    QList<Range> expected = ranges;
    std::vector<int> added;
    // Up to six numbers from 0 to 44, then sorted and made unique, so that runs can be found by
    // looking at neighbours.
    for (int k = rng.bounded(0, 7); k > 0; --k) added.push_back(rng.bounded(0, 45));
    std::sort(added.begin(), added.end());
    added.erase(std::unique(added.begin(), added.end()), added.end());
    std::vector<int> fresh;
    // A number is held whatever the status of the range that holds it. An open range holds its
    // start alone and a reversed one holds nothing.
    for (const int a : added) {
      bool covered = false;
      for (const Range& r : ranges)
        if (r.prefix == QLatin1String("ABCD") && r.letter == QLatin1String("M") &&
            (r.end < 0 ? r.start == a : (r.start <= a && a <= r.end)))
          covered = true;
      if (!covered) fresh.push_back(a);
    }
    QList<Site> sites{site("A", ranges)};
    // The code under test changes sites; the reference works on its own copy, expected, so neither
    // sees the other's changes.
    registerPoints(sites, QStringLiteral("A"),
                   codes("ABCD", "M", QList<int>(added.begin(), added.end())),
                   QStringLiteral("materializado"));
    for (size_t i = 0; i < fresh.size();) {
      // Grows the run while the next number follows directly: 4, 5, 9 gives 4..5 and then 9..9.
      size_t j = i;
      while (j + 1 < fresh.size() && fresh[j + 1] == fresh[j] + 1) ++j;
      const int first = fresh[i], last = fresh[j];
      i = j + 1;
      // Touching includes being next to each other: for 1..3 and the run 4..5, 3 + 1 reaches 4.
      // The first match in list order is taken, as the order decides which range survives.
      auto touching = std::find_if(expected.begin(), expected.end(), [&](const Range& r) {
        const qint64 top = r.end < 0 ? r.start : r.end;
        return r.prefix == QLatin1String("ABCD") && r.letter == QLatin1String("M") &&
               r.status == QLatin1String("materializado") && top + 1 >= first &&
               qint64(r.start) - 1 <= last;
      });
      if (touching != expected.end()) {
        // Set before the start is lowered, because an open range uses its start as its top. An
        // open range at 10 met by the run 9..9 must become 9..10; lowering the start first would
        // end in 9..9 and lose the 10.
        touching->end =
            int(std::max<qint64>(touching->end < 0 ? touching->start : touching->end, last));
        touching->start = std::min(touching->start, first);
      } else {
        expected.append(range("ABCD", "M", first, last, "materializado"));
      }
    }
    // Without a number nothing is registered, and nothing tidied.
    for (bool folded = !added.empty(); folded;) {
      folded = false;
      // After each fold the search begins again from the first pair, since the widened range may
      // now touch one that was passed over.
      for (int i = 0; i < expected.size() && !folded; ++i)
        for (int j = i + 1; j < expected.size() && !folded; ++j) {
          Range& a = expected[i];
          const Range& b = expected[j];
          // Only closed ranges of the registered series with equal status are folded. Open ranges
          // stay apart, and so do the P ranges, even where they touch.
          const bool series = a.end >= 0 && b.end >= 0 && a.prefix == QLatin1String("ABCD") &&
                              a.letter == QLatin1String("M") && b.prefix == a.prefix &&
                              b.letter == a.letter && a.status == b.status;
          // 1..4 and 5..9 qualify, as 5 is not above 4 + 1 and 9 is not below 1 - 1; they fold to
          // 1..9 in the earlier position.
          if (series && b.start <= a.end + 1 && b.end >= a.start - 1) {
            a.start = std::min(a.start, b.start);
            a.end = std::max(a.end, b.end);
            // Must come after both values are read, since b refers to the element being removed.
            // The folded flag then ends both loops before a or b is used again.
            expected.removeAt(j);
            folded = true;
          }
        }
    }
    const QList<Site> reference{site("A", expected)};
    // Compares numbers, statuses and order. Ids are not part of the text, so which id survives a
    // fold is not checked here.
    QCOMPARE(describe(sites), describe(reference));
  }
}

// Random registers with open, reversed and repeated ranges over few numbers, so that many
// ranges hold each code: the conflicts are those a scan of sites and ranges in order finds.
void TstPointControl::conflictsMatchAPlainScan() {
  // Fixed seed, so every run sees the same registers.
  QRandomGenerator rng(23);
  const QStringList prefixes{"AB", "CD"}, letters{"M", "V"};
  for (int round = 0; round < 200; ++round) {
    QList<Site> sites;
    const int siteCount = 1 + rng.bounded(6);
    for (int i = 0; i < siteCount; ++i) {
      // Up to six sites share four names, so equal names can occur and the search has to go by
      // position in the list.
      Site site{newId(), QStringLiteral("S%1").arg(rng.bounded(4)), {}, {}, {}, {}};
      const int n = rng.bounded(12);
      for (int j = 0; j < n; ++j) {
        const int start = rng.bounded(40);
        const int kind = rng.bounded(4);
        // One kind in four is open and one is reversed. A reversed end that falls below 0 turns
        // the range into an open one.
        const int end = kind == 0   ? -1
                        : kind == 1 ? start - 1 - rng.bounded(3)
                                    : start + rng.bounded(10);
        site.ranges.append(Range{newId(), prefixes[rng.bounded(2)], letters[rng.bounded(2)], start,
                                 end, QString()});
      }
      sites.append(site);
    }
    QList<ParsedPoint> points;
    // Numbers run to 54, past the highest possible end of 48, so some codes are held nowhere.
    // Codes may repeat, and each one asked is expected to be answered in its turn.
    for (int i = 0; i < 60; ++i)
      points.append({prefixes[rng.bounded(2)], letters[rng.bounded(2)], int(rng.bounded(55))});
    // S4 is never given to a site above, so the lookup sometimes returns -1 and then no site is
    // left out.
    const QString own = QStringLiteral("S%1").arg(rng.bounded(5));
    const int ownIndex = findSiteByName(sites, own);
    QStringList expected;
    for (const ParsedPoint& p : points) {
      bool found = false;
      for (int i = 0; i < sites.size() && !found; ++i) {
        // Skips one position, not a name: another site called the same as the own one is still
        // searched.
        if (i == ownIndex) continue;
        for (const Range& r : sites[i].ranges) {
          const bool holds =
              r.prefix == p.prefix && r.letter == p.letter &&
              (r.end < 0 ? r.start == p.number : (r.start <= p.number && p.number <= r.end));
          if (holds) {
            // The range's id is part of the text, so the result must name the very range found
            // first and not just one that also holds the code.
            expected << pointCode(p.prefix, p.letter, p.number) + QLatin1Char(' ') + sites[i].name +
                            QLatin1Char(' ') + r.id;
            found = true;
            // One conflict per code: this leaves the ranges, and found stops the loop over sites.
            break;
          }
        }
      }
    }
    QStringList got;
    for (const PointConflict& c : conflictsWithOtherSites(sites, own, points))
      got << c.code + QLatin1Char(' ') + c.siteName + QLatin1Char(' ') + c.range.id;
    QCOMPARE(got, expected);
  }
}

QTEST_GUILESS_MAIN(TstPointControl)
#include "tst_pointcontrol.moc"
