// The stamp templates: what Python reads of each committed file (counts, extent, layers,
// colours, signature slots, placeholders; shapely on the logo), the embedded reading equal
// to Python's entity by entity, the generator reproducing the files byte for byte, and the
// reading rules on small test files.
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "mainwindow/stamps/CarimboTemplate.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace {

// Keys 1 to 6 are the A2 files and 11 to 16 the A1 files; the last digit is the number of
// signatures.
QList<int> keys() {
  return {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16};
}

// For example, key 13 gives a1_pf3.json and key 3 gives a2_pf3.json.
QString fileOf(int key) {
  return key > 10 ? QStringLiteral("a1_pf%1.json").arg(key - 10)
                  : QStringLiteral("a2_pf%1.json").arg(key);
}

// Runs the script over a folder and returns one object per template key. With `entities` set, the
// full geometry comes along with the summary.
QJsonObject readWithPython(const QString& folder, bool entities) {
  QStringList args{TestPaths::sourceDir() + "/tests/data/carimbo/ler_modelos.py", folder};
  if (entities) args << "entities";
  const RunTool::Result r = RunTool::run(TestPaths::python(), args, {}, int(TimeScale::ms(300000)));
  // A failed run only warns. Output that is not JSON then turns into an empty object, which the
  // callers notice through their size or extent checks.
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  return QJsonDocument::fromJson(r.out).object();
}

// Coordinates go in unrounded, so comparisons made with these arrays are exact.
QJsonArray pointsJson(const QList<QPointF>& pts) {
  QJsonArray out;
  for (const QPointF& p : pts) out.append(QJsonArray{p.x(), p.y()});
  return out;
}

// Uses the key names of the JSON files, so that a template read in C++ can be compared directly
// with Python's reading. Entity order counts; validity, extent and scale are left out and checked
// separately by the tests.
QJsonObject entitiesJson(const CarimboTemplate& t) {
  QJsonArray polys, labels, hatches;
  for (const auto& p : t.polylines)
    polys.append(QJsonObject{{"layer", p.layer}, {"points", pointsJson(p.points)}});
  for (const auto& l : t.textLabels)
    labels.append(QJsonObject{{"layer", l.layer},
                              {"color", l.color},
                              {"text", l.text},
                              {"height", l.height},
                              {"horizontalAlign", l.horizontalAlign},
                              {"verticalAlign", l.verticalAlign},
                              {"x", l.x},
                              {"y", l.y}});
  // Extra loops are nested one level deeper than the boundary: a list of loops, each a list of
  // points.
  for (const auto& h : t.hatches) {
    QJsonArray loops;
    for (const auto& loop : h.extraLoops) loops.append(pointsJson(loop));
    hatches.append(QJsonObject{{"layer", h.layer},
                               {"color", h.color},
                               {"pattern", h.pattern},
                               {"boundary", pointsJson(h.boundary)},
                               {"extraLoops", loops}});
  }
  return {{"polylines", polys}, {"textLabels", labels}, {"hatches", hatches}};
}

// (name placeholder, x, y of the name, CPF placeholder, under a line) from the top.
QJsonArray slotList(const QList<std::tuple<int, double, double>>& list) {
  // Number 3 gives "Proprietario03" with two digits but "3CPF nº" without padding. The final true
  // expects a signature line over the slot.
  QJsonArray out;
  for (const auto& [n, x, y] : list)
    out.append(QJsonArray{QStringLiteral("Proprietario%1").arg(n, 2, 10, QLatin1Char('0')), x, y,
                          QStringLiteral("%1CPF nº").arg(n), true});
  return out;
}

}  // namespace

class TstCarimboTemplates : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void pythonReadsEachFile_data();
  void pythonReadsEachFile();
  void embeddedEqualsPython();
  void generatorReproducesTheFiles();
  void missingKey();
  void readingRules_data();
  void readingRules();

 private:
  // Filled once by initTestCase, which Qt Test runs before the other tests, and then only read, so
  // that Python does not start again for each data row.
  QJsonObject summary;
};

void TstCarimboTemplates::initTestCase() {
  summary = readWithPython(TestPaths::sourceDir() + "/resources/carimbo", false);
  // A script failure stops here: when initTestCase fails, Qt Test does not run the remaining
  // tests.
  QCOMPARE(summary.size(), 12);
}

// In `counts`, one more signature raises the second number by 2, its name and CPF, and the first
// by 1, its line. The exception is A2 from 4 to 5, where the first goes from 64 to 72. The third
// stays at 11.
void TstCarimboTemplates::pythonReadsEachFile_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QJsonArray>("counts");
  QTest::addColumn<QJsonArray>("slotTable");
  using S = QList<std::tuple<int, double, double>>;
  QTest::newRow("A2, 1") << 1 << QJsonArray{61, 46, 11} << slotList(S{{1, 462.5, 101.97}});
  QTest::newRow("A2, 2") << 2 << QJsonArray{62, 48, 11}
                         << slotList(S{{1, 462.5, 122.48}, {2, 462.5, 102.05}});
  QTest::newRow("A2, 3") << 3 << QJsonArray{63, 50, 11}
                         << slotList(S{{1, 462.5, 142.62}, {2, 462.5, 122.19}, {3, 462.5, 101.76}});
  // The four slots are not evenly spaced: the first step is 20.43 and the next two are 15.19.
  QTest::newRow("A2, 4") << 4 << QJsonArray{64, 52, 11}
                         << slotList(S{{1, 462.5, 152.09},
                                       {2, 462.5, 131.66},
                                       {3, 462.5, 116.47},
                                       {4, 462.5, 101.28}});
  // With five, the first slot stands alone at 501.5, midway between the columns at 462.5 and
  // 540.5. The other four follow column by column, left one first.
  QTest::newRow("A2, 5") << 5 << QJsonArray{72, 54, 11}
                         << slotList(S{{1, 501.5, 142.62},
                                       {2, 462.5, 122.19},
                                       {3, 462.5, 101.76},
                                       {4, 540.5, 122.19},
                                       {5, 540.5, 101.76}});
  QTest::newRow("A2, 6") << 6 << QJsonArray{73, 56, 11}
                         << slotList(S{{1, 462.5, 142.62},
                                       {2, 462.5, 122.19},
                                       {3, 462.5, 101.76},
                                       {4, 540.5, 142.62},
                                       {5, 540.5, 122.19},
                                       {6, 540.5, 101.76}});
  // No slots are expected, because this file holds a sample name and a sample document line
  // instead of a numbered pair; they are checked as `samples`.
  QTest::newRow("A1, 1") << 11 << QJsonArray{64, 46, 11} << QJsonArray{};
  QTest::newRow("A1, 2") << 12 << QJsonArray{65, 48, 11}
                         << slotList(S{{1, 709.38, 121.83}, {2, 709.38, 101.4}});
  // The table records the numbers as the file holds them. For three owners on A1, gerarCarimbo
  // numbers the slots 1, 2, 3.
  QTest::newRow("A1, 3 numbered 1, 1, 2")
      << 13 << QJsonArray{66, 50, 11}
      << slotList(S{{1, 709.5, 141.98}, {1, 709.38, 121.83}, {2, 709.38, 101.4}});
  QTest::newRow("A1, 4") << 14 << QJsonArray{67, 52, 11}
                         << slotList(S{{1, 709.5, 151.45},
                                       {2, 709.5, 131.02},
                                       {3, 709.5, 115.83},
                                       {4, 709.5, 100.64}});
  QTest::newRow("A1, 5") << 15 << QJsonArray{68, 54, 11}
                         << slotList(S{{1, 748.5, 141.98},
                                       {2, 709.5, 121.55},
                                       {3, 709.5, 101.12},
                                       {4, 787.5, 121.55},
                                       {5, 787.5, 101.12}});
  QTest::newRow("A1, 6 right column 4, 4, 5") << 16 << QJsonArray{69, 56, 11}
                                              << slotList(S{{1, 709.5, 141.98},
                                                            {2, 709.5, 121.55},
                                                            {3, 709.5, 101.12},
                                                            {4, 787.5, 141.98},
                                                            {4, 787.5, 121.55},
                                                            {5, 787.5, 101.12}});
}

// Checks one file's summary against its row. Values shared by all files, or depending only on the
// sheet or on key 11, are written here instead of in the table.
void TstCarimboTemplates::pythonReadsEachFile() {
  QFETCH(int, key);
  QFETCH(QJsonArray, counts);
  QFETCH(QJsonArray, slotTable);
  // JSON object keys are texts, hence the conversion. A missing key gives an empty object and
  // fails at the counts.
  const QJsonObject s = summary.value(QString::number(key)).toObject();
  const bool a1 = key > 10;
  QCOMPARE(s.value("counts").toArray(), counts);
  QCOMPARE(s.value("extent").toArray(), (a1 ? QJsonArray{841.0, 594.0} : QJsonArray{594.0, 420.0}));
  QCOMPARE(s.value("layers").toArray(), (a1 ? QJsonArray{"FOLHA"} : QJsonArray{"0", "FOLHA"}));
  QCOMPARE(s.value("layer0").toInt(), a1 ? 0 : 1);  // the A2 sketch box drawn a second time
  // Key 11 has one label colour more than the others, #00ff00; it is also the only file with
  // sample texts.
  QCOMPARE(
      s.value("labelColors").toArray(),
      (key == 11 ? QJsonArray{"#00ff00", "#7fff00", "#d7dde5"} : QJsonArray{"#7fff00", "#d7dde5"}));
  QCOMPARE(
      s.value("samples").toArray(),
      (key == 11 ? QJsonArray{"Nome Completo", "RG nº 00.000.000-5-SSP/SP CPF nº 000.000.000-00"}
                 : QJsonArray{}));
  QCOMPARE(s.value("fillColors").toArray(), (QJsonArray{"#262600", "#6f7f3f", "#261300"}));
  QCOMPARE(s.value("patterns").toArray(), QJsonArray{"SOLIDO"});
  QCOMPARE(s.value("slots").toArray(), slotTable);
  QCOMPARE(s.value("logoOutlines").toArray(), (QJsonArray{19, true}));
  QCOMPARE(s.value("fills").toArray(), (QJsonArray{3, true}));
  // These texts are expected in all twelve files. "Proprietario01" is among them, so it must be
  // present even in the file whose slot table is empty.
  QStringList placeholders{"1 / 1.000",       "CCIR01",        "CEP01",
                           "Cidade01",        "Código INCRA:", "Data01",
                           "Estado01",        "Finalidade01",  "Localizacao01",
                           "MapaTipo01",      "Matricula01",   "Nome do Responsável Técnico",
                           "Poli01",          "Poli02",        "Proprietario01",
                           "Sem Denominação", "Título - CREA:"};
  // Entries 0 and 3 of a slot are its name and CPF placeholders, as slotList builds them.
  for (const QJsonValue& slot : slotTable) placeholders << slot[0].toString() << slot[3].toString();
  // Needed because "Proprietario01" is already in the list above and because some A1 files use a
  // number twice.
  placeholders.removeDuplicates();
  std::sort(placeholders.begin(),
            placeholders.end());  // Python sorts by code point as QString does
  QCOMPARE(s.value("placeholders").toVariant().toStringList(), placeholders);
}

// Compares two independent readings of the same data: the C++ one from the embedded resources and
// Python's from the source folder. Numbers must match exactly, with no tolerance.
void TstCarimboTemplates::embeddedEqualsPython() {
  const QJsonObject full = readWithPython(TestPaths::sourceDir() + "/resources/carimbo", true);
  for (const int key : keys()) {
    const CarimboTemplate& t = carimboJsonTemplate(key);
    QVERIFY(t.valid);
    QCOMPARE(t.nativeScaleDenominator, 1000);
    const QJsonObject s = full.value(QString::number(key)).toObject();
    QCOMPARE(QJsonArray({t.extentX, t.extentY}), s.value("extent").toArray());
    const QJsonObject want = s.value("entities").toObject();
    const QJsonObject got = entitiesJson(t);
    for (const char* part : {"polylines", "textLabels", "hatches"}) {
      const QJsonArray a = got.value(part).toArray(), b = want.value(part).toArray();
      // The sizes must be equal before the loop below, which indexes both arrays by the length of
      // the first.
      QCOMPARE(a.size(), b.size());
      // Comparing one by one lets a failure name the key, the kind and the index of the first
      // entity that differs.
      for (qsizetype i = 0; i < a.size(); ++i)
        QVERIFY2(a.at(i) == b.at(i),
                 qPrintable(QStringLiteral("key %1 %2 #%3").arg(key).arg(part).arg(i)));
    }
  }
}

// Ties three copies together: freshly generated, committed and embedded. A change to the generator
// or to a file fails here until the others follow, and so does a build with outdated resources.
void TstCarimboTemplates::generatorReproducesTheFiles() {
  QTemporaryDir dir;
  // The generator writes into a temporary folder, so the committed files are not touched and the
  // folder goes away with `dir`.
  const RunTool::Result r = RunTool::run(
      TestPaths::python(), {TestPaths::sourceDir() + "/tools/gen_carimbos.py", dir.path()}, {},
      int(TimeScale::ms(300000)));
  QVERIFY2(r.exitCode == 0, r.err.constData());
  for (const int key : keys()) {
    QFile made(dir.filePath(fileOf(key))),
        committed(TestPaths::sourceDir() + "/resources/carimbo/" + fileOf(key)),
        embedded(":/carimbo/" + fileOf(key));
    QVERIFY(made.open(QIODevice::ReadOnly));
    QVERIFY(committed.open(QIODevice::ReadOnly));
    carimboJsonTemplate(key);  // registers the resources
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    // Kept in a variable because it is compared twice; a second readAll would start at the end of
    // the file and return nothing.
    const QByteArray bytes = made.readAll();
    QVERIFY2(bytes == committed.readAll(), qPrintable(fileOf(key)));
    QVERIFY2(bytes == embedded.readAll(), qPrintable(fileOf(key)));
    // Equal copies could still be equally truncated or bloated, so the size must also lie in the
    // expected range.
    QVERIFY2(bytes.size() >= 282000 && bytes.size() <= 289999,
             qPrintable(QString::number(bytes.size())));
  }
}

// The keys 7, 10 and 17 lie just outside the two valid ranges, 1 to 6 and 11 to 16; 0 and -3 lie
// below both.
void TstCarimboTemplates::missingKey() {
  for (const int key : {7, 10, 0, -3, 17}) {
    const CarimboTemplate& t = carimboJsonTemplate(key);
    QVERIFY(!t.valid);
    // An absent template has extent -1, unlike unreadable JSON, which gives 0 as the reading rules
    // below show.
    QCOMPARE(t.extentX, -1.0);
    QCOMPARE(t.extentY, -1.0);
    QVERIFY(t.polylines.isEmpty() && t.textLabels.isEmpty() && t.hatches.isEmpty());
    QCOMPARE(&carimboJsonTemplate(key), &t);  // the same object, not read again
  }
  // Keys that exist are kept in the same way: both calls must return the same address.
  QCOMPARE(&carimboJsonTemplate(1), &carimboJsonTemplate(1));
}

// Each row gives file bytes and what must be read from them: entities, validity, extent and native
// scale.
void TstCarimboTemplates::readingRules_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QJsonObject>("entities");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<QJsonArray>("extent");
  QTest::addColumn<int>("nativeScale");
  // Unparsable input gives an empty, invalid template with the default scale of 1000.
  QTest::newRow("not JSON") << QByteArray("{polylines")
                            << QJsonObject{{"polylines", QJsonArray{}},
                                           {"textLabels", QJsonArray{}},
                                           {"hatches", QJsonArray{}}}
                            << false << QJsonArray{0.0, 0.0} << 1000;
  // Only x and y are given in the file; everything else here is a default, with the missing text
  // read as empty.
  const QJsonObject lone{
      {"layer", "0"},         {"color", "#d7dde5"}, {"text", ""}, {"height", 1.0},
      {"horizontalAlign", 0}, {"verticalAlign", 0}, {"x", 12.5},  {"y", 30.0}};
  // A label alone does not make a template valid, yet it still sets the extent to its own
  // position, 12.5 and 30.
  QTest::newRow("labels only, no text key")
      << QByteArray(R"({"polylines": [], "textLabels": [{"x": 12.5, "y": 30}]})")
      << QJsonObject{{"polylines", QJsonArray{}},
                     {"textLabels", QJsonArray{lone}},
                     {"hatches", QJsonArray{}}}
      << false << QJsonArray{12.5, 30.0} << 1000;
  // The second point is [3] in the file; its missing y is read as 0.
  const QJsonObject kept{{"layer", "L"},
                         {"points", QJsonArray{QJsonArray{1.0, 2.0}, QJsonArray{3.0, 0.0}}}};
  // Layer and pattern are not in the file, so "0" and "SOLIDO" are defaults. The extra loop has
  // only two points and is dropped, while its hatch stays.
  const QJsonObject hatch{
      {"layer", "0"},
      {"color", "#123456"},
      {"pattern", "SOLIDO"},
      {"boundary", QJsonArray{QJsonArray{0.0, 0.0}, QJsonArray{4.0, 0.0}, QJsonArray{0.0, -9.0}}},
      {"extraLoops", QJsonArray{}}};
  // A polyline needs two points and a hatch boundary three. What is left out does not count for
  // the extent either: without 5,5 and 50,50 the largest x is 4, from the hatch, and the largest y
  // is 2, from the polyline.
  QTest::newRow("short entities left out, defaults")
      << QByteArray(R"({"nativeScaleDenominator": 500,
                        "polylines": [{"points": [[5, 5]]}, {"layer": "L", "points": [[1, 2], [3]]}],
                        "hatches": [{"boundary": [[0, 0], [50, 50]]},
                                    {"color": "#123456", "boundary": [[0, 0], [4, 0], [0, -9]],
                                     "extraLoops": [[[1, 1], [2, 2]]]}]})")
      << QJsonObject{{"polylines", QJsonArray{kept}},
                     {"textLabels", QJsonArray{}},
                     {"hatches", QJsonArray{hatch}}}
      << true << QJsonArray{4.0, 2.0} << 500;
}

void TstCarimboTemplates::readingRules() {
  QFETCH(QByteArray, file);
  QFETCH(QJsonObject, entities);
  QFETCH(bool, valid);
  QFETCH(QJsonArray, extent);
  QFETCH(int, nativeScale);
  // Parses the bytes directly, so these small files involve neither the embedded resources nor the
  // templates kept by key.
  const CarimboTemplate t = carimboTemplateFromJson(file);
  QCOMPARE(entitiesJson(t), entities);
  QCOMPARE(t.valid, valid);
  QCOMPARE(QJsonArray({t.extentX, t.extentY}), extent);
  QCOMPARE(t.nativeScaleDenominator, nativeScale);
}

QTEST_MAIN(TstCarimboTemplates)
#include "tst_carimbo_templates.moc"
