// The official municipality list, its matcher and the state lookup.
#include <QtTest>
#include <random>

#include "sigef/SigefAutofill.h"
#include "sigef/SigefMunicipios.h"
#include "sigef/UfLookup.h"
#include "tests/common/RunTool.h"

using SigefAutofill::municipioOficial;

namespace {
// Accented literals are decoded from UTF-8 here explicitly, so the expected texts do not depend on
// how a plain const char* would be converted.
QString u(const char* s) {
  return QString::fromUtf8(s);
}

// Degrees, longitude first, in the argument order of UfLookup::ufAt. West and south are negative.
struct Capital {
  const char* uf;
  double lon, lat;
};
// One point for each of the 27 state codes. Several lie right at the coast, where a coarse outline
// could miss them, and AP and RR have positive latitudes, so a lookup that assumed the southern
// hemisphere would fail here.
const Capital kCapitals[] = {
    {"AC", -67.81, -9.97},  {"AL", -35.73, -9.65},  {"AM", -60.02, -3.10},  {"AP", -51.07, 0.03},
    {"BA", -38.50, -12.97}, {"CE", -38.54, -3.73},  {"DF", -47.88, -15.79}, {"ES", -40.31, -20.32},
    {"GO", -49.25, -16.68}, {"MA", -44.30, -2.53},  {"MG", -43.94, -19.92}, {"MS", -54.62, -20.47},
    {"MT", -56.10, -15.60}, {"PA", -48.50, -1.46},  {"PB", -34.86, -7.12},  {"PE", -34.88, -8.05},
    {"PI", -42.80, -5.09},  {"PR", -49.27, -25.43}, {"RJ", -43.20, -22.91}, {"RN", -35.21, -5.79},
    {"RO", -63.90, -8.76},  {"RR", -60.67, 2.82},   {"RS", -51.23, -30.03}, {"SC", -48.55, -27.60},
    {"SE", -37.07, -10.91}, {"SP", -46.63, -23.55}, {"TO", -48.33, -10.18},
};
}  // namespace

// The slots check three things that lean on one another: the list itself, the matcher that turns a
// typed name into a list entry, and the state lookup by name or by coordinate. QtTest runs each
// slot named like a _data function first and then calls its partner once per row. The slots share
// no members, so they can run alone or in another order.
class TestSigefMunicipios : public QObject {
  Q_OBJECT
 private slots:
  // Pins the list's size, its ends and some awkward names, then walks every entry for its form:
  // name, hyphen, state code. A changed list must come with new totals here.
  void listCounts() {
    const QStringList& l = Sigef::kMunicipios;
    QCOMPARE(l.size(), 5571);
    QCOMPARE(l.first(), u("Abadia de Goiás-GO"));
    QCOMPARE(l.last(), u("Zortéa-SC"));
    for (const char* s : {"Abaeté-MG", "Brasília-DF", "Fernando de Noronha-PE", "Xique-Xique-BA",
                          "Boa Esperança do Norte-MT", "Embu-Guaçu-SP",
                          "Governador Dix-Sept Rosado-RN", "Sant&apos;Ana do Livramento-RS",
                          "Dias d&apos;Ávila-BA", "Alta Floresta D&apos;Oeste-RO"})
      QVERIFY2(l.contains(u(s)), s);
    int apos = 0;
    QHash<QString, int> byName;
    for (const QString& m : l) {
      if (m.contains("&apos;")) ++apos;
      // An apostrophe is stored as the six characters of the XML entity, not as the sign itself.
      // The matcher's rows below rely on this form.
      QVERIFY(!m.contains('\''));
      // The last hyphen separates the state, since names have hyphens of their own: in
      // "Xique-Xique-BA" it is at index 11, which leaves "BA" as the code and "Xique-Xique" as the
      // name.
      const int dash = int(m.lastIndexOf('-'));
      const QString uf = m.mid(dash + 1);
      QVERIFY2(UfLookup::allUfs().contains(uf), qPrintable(m));
      byName[m.left(dash)] += 1;
    }
    QCOMPARE(apos, 47);
    int multi = 0;
    // The comparison adds one for each name found in more than one state, however many states
    // share it: the five entries of "Bom Jesus" add 1, not 5.
    for (int n : byName) multi += n > 1;
    QCOMPARE(multi, 232);
    QCOMPARE(byName.value("Bom Jesus"), 5);
  }

  // An empty uf stands for a caller who gives no state, and an empty entry means that the matcher
  // must decline. The expected text is the list's own spelling, accents included, whatever the
  // case or accents of the input.
  void matcher_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("entry");
    QTest::newRow("name and state") << u("São Paulo") << "SP" << u("São Paulo-SP");
    QTest::newRow("hyphen, lower case") << "sao paulo - sp"
                                        << "" << u("São Paulo-SP");
    QTest::newRow("municipio de, slash")
        << u("Município de São Paulo/SP") << "" << u("São Paulo-SP");
    QTest::newRow("municipio without accent") << "MUNICIPIO DE  Campinas"
                                              << "sp"
                                              << "Campinas-SP";
    QTest::newRow("comarca de") << "comarca de Campinas / SP"
                                << ""
                                << "Campinas-SP";
    QTest::newRow("full state name") << u("São Paulo") << u("São Paulo") << u("São Paulo-SP");
    QTest::newRow("state name lower, no accent")
        << u("São Paulo") << "sao paulo" << u("São Paulo-SP");
    // The suffix is still taken off the name although its state is not used: "Bom Jesus-PI" with
    // "rs" must be looked up as "Bom Jesus" in RS.
    QTest::newRow("given state wins over suffix") << "Bom Jesus-PI"
                                                  << "rs"
                                                  << "Bom Jesus-RS";
    // Several states have this name, so without a state the matcher must return nothing rather
    // than pick the first one.
    QTest::newRow("ambiguous") << "Bom Jesus"
                               << ""
                               << "";
    QTest::newRow("ambiguous with state") << "Bom Jesus"
                                          << "PI"
                                          << "Bom Jesus-PI";
    QTest::newRow("single of its name") << u("Brasília") << "" << u("Brasília-DF");
    QTest::newRow("hyphenated name") << "Xique-Xique"
                                     << "BA"
                                     << "Xique-Xique-BA";
    QTest::newRow("hyphen where the list has a blank")
        << u("São João del-Rei") << "MG" << u("São João del Rei-MG");
    // Two hyphens with different roles: the first belongs to the name and is matched to the list's
    // blank, the last introduces the state. Splitting at the first one would look for "São João
    // del".
    QTest::newRow("hyphen where the list has a blank, state suffix")
        << u("São João del-Rei - MG") << "" << u("São João del Rei-MG");
    QTest::newRow("parenthesis dropped") << u("Embu-Guaçu (SP)") << "" << u("Embu-Guaçu-SP");
    // Two letters count as a state code even when no state has it, so nothing matches, although
    // the name alone would give São Paulo-SP.
    QTest::newRow("unknown state kept") << u("São Paulo") << "XX"
                                        << "";
    // A state name that is no state counts as no state at all.
    QTest::newRow("unknown state name") << u("São Paulo") << "Atlantida" << u("São Paulo-SP");
    QTest::newRow("unknown state name, ambiguous") << "Bom Jesus"
                                                   << "Atlantida"
                                                   << "";
    // The plain sign is not turned into the stored entity, so this name finds nothing even with
    // the right state. The next row shows the spelling that does match.
    QTest::newRow("plain apostrophe") << "Sant'Ana do Livramento"
                                      << "RS"
                                      << "";
    QTest::newRow("stored apostrophe form") << "Sant&apos;Ana do Livramento"
                                            << "" << u("Sant&apos;Ana do Livramento-RS");
    // A name of blanks alone is empty, and the state by itself must not select an entry.
    QTest::newRow("empty") << "  "
                           << "SP"
                           << "";
    QTest::newRow("not a municipality") << "Atlantida"
                                        << ""
                                        << "";
  }
  void matcher() {
    QFETCH(QString, name);
    QFETCH(QString, uf);
    QFETCH(QString, entry);
    QCOMPARE(municipioOficial(name, uf, Sigef::kMunicipios), entry);
  }

  // The list is an argument, so whatever the matcher keeps between calls has to follow the list it
  // is given. The calls change lists on purpose: small, empty, official, then a nearly equal copy.
  void matcherOnOtherLists() {
    // Two states for one name, and an entry without a hyphen. The latter has no state part and
    // must not be returned, even when the name is typed exactly.
    const QStringList small{"Campinas-SP", "SemHifen", "Campinas-GO"};
    QCOMPARE(municipioOficial("campinas", "", small), QString());
    QCOMPARE(municipioOficial("campinas", "go", small), QStringLiteral("Campinas-GO"));
    QCOMPARE(municipioOficial("semhifen", "", small), QString());
    QCOMPARE(municipioOficial("Campinas", "SP", {}), QString());
    // Back to the official list after another one.
    QCOMPARE(municipioOficial("Abaete", "MG", Sigef::kMunicipios), u("Abaeté-MG"));
    // The copy detaches when it is appended to, so kMunicipios stays as it was. It differs from
    // the list used just before by one last entry, and a result taken from that earlier list would
    // miss "nova cidade".
    QStringList changed = Sigef::kMunicipios;
    changed.append("Nova Cidade-SP");
    QCOMPARE(municipioOficial("nova cidade", "", changed), QStringLiteral("Nova Cidade-SP"));
  }

  // Every state's name as Debian's Digital Chart of the World writes it, folded by Python into
  // capitals without accents, gives its code; other spellings give none.
  void ufOfName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("uf");
    // The script prints one line per state, name, tab, code. It reads a data file installed on the
    // machine, and without that file Python exits with an error and the check below fails.
    const RunTool::Result r = RunTool::python(QStringLiteral(
        "import unicodedata\n"
        "for line in open('/usr/share/gmt-dcw/dcw-states.txt', encoding='utf-8'):\n"
        "    cols = line.split(None, 2)\n"
        "    if len(cols) < 3 or cols[0] != 'BR': continue\n"
        "    name = unicodedata.normalize('NFD', cols[2].strip())\n"
        "    name = ''.join(c for c in name if not unicodedata.combining(c)).upper()\n"
        "    print(name + '\\t' + cols[1])\n"));
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Python ends the last line with a newline too. Skipping empty parts drops the piece after it,
    // which would otherwise make 28 lines.
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 27);
    for (const QString& line : lines) {
      const QStringList f = line.split('\t');
      QTest::newRow(qPrintable(f.value(0))) << f.value(0) << f.value(1);
    }
    // The lookup by name is exact, unlike the matcher above: callers must pass capitals without
    // accents and with single blanks. These rows pin that other forms give no code, and that a
    // code is not accepted as a name.
    QTest::newRow("accents kept") << u("SÃO PAULO") << QString();
    QTest::newRow("lower case") << QStringLiteral("sao paulo") << QString();
    QTest::newRow("doubled space") << QStringLiteral("SAO  PAULO") << QString();
    QTest::newRow("a code") << QStringLiteral("SP") << QString();
    QTest::newRow("empty") << QString() << QString();
  }

  void ufOfName() {
    QFETCH(QString, name);
    QFETCH(QString, uf);
    QCOMPARE(UfLookup::ufOfName(name), uf);
  }

  // The order is part of the contract: the codes come sorted, which is checked against a sorted
  // copy.
  void allUfs() {
    const QStringList ufs = UfLookup::allUfs();
    QCOMPARE(ufs.size(), 27);
    QCOMPARE(ufs.first(), QStringLiteral("AC"));
    QCOMPARE(ufs.last(), QStringLiteral("TO"));
    QStringList sorted = ufs;
    sorted.sort();
    QCOMPARE(sorted, ufs);
  }

  // Checks the layout that code walking the outline tables depends on: rings grouped by state,
  // laid end to end in kCoords, and closed. A regenerated table that breaks one of these would
  // send a walk into the wrong ring.
  void outlineTable() {
    using namespace UfLookup::detail;
    QCOMPARE(kRingCount, 72);
    QCOMPARE(kCoordCount, 13864);
    QHash<QString, int> rings;
    QString previous;
    int next = 0;
    for (int k = 0; k < kRingCount; ++k) {
      const Ring& r = kRings[k];
      const QString uf = QString::fromLatin1(r.uf);
      // Codes may repeat but not go back, so the rings of one state stand together. The first ring
      // passes because previous starts out empty.
      QVERIFY(uf >= previous);
      previous = uf;
      rings[uf] += 1;
      // Each ring starts exactly where the one before it ended, without gap or overlap. The
      // running total must then equal kCoordCount after the last ring.
      QCOMPARE(r.first, next);
      next += r.count;
      // The smallest closed ring is a triangle with its first vertex repeated at the end, hence
      // four. With that repetition, edges can be walked as i and i + 1 without wrapping around.
      QVERIFY(r.count >= 4);
      QCOMPARE(kCoords[r.first][0], kCoords[r.first + r.count - 1][0]);
      QCOMPARE(kCoords[r.first][1], kCoords[r.first + r.count - 1][1]);
    }
    QCOMPARE(next, kCoordCount);
    QCOMPARE(QStringList(rings.keys()).size(), 27);
    // States not named here must have a single ring, through the default of 1 below. The sums
    // agree: these seven have 52 rings, the other 20 have one each, and 52 + 20 = 72.
    const QHash<QString, int> several{{"BA", 4}, {"MA", 25}, {"PA", 4}, {"PB", 2},
                                      {"PE", 3}, {"RJ", 10}, {"SP", 4}};
    for (auto it = rings.constBegin(); it != rings.constEnd(); ++it)
      QCOMPARE(it.value(), several.value(it.key(), 1));
  }

  // Each capital must fall in its own state, which would also expose swapped longitude and
  // latitude.
  void capitals() {
    for (const Capital& c : kCapitals)
      QCOMPARE(UfLookup::ufAt(c.lon, c.lat), QString::fromLatin1(c.uf));
    // Fernando de Noronha, 350 km off the coast, is a district of PE.
    QCOMPARE(UfLookup::ufAt(-32.42, -3.85), QStringLiteral("PE"));
  }

  void offshoreAndInvalid() {
    // East of the easternmost vertex of RN, over the sea.
    using namespace UfLookup::detail;
    // Starts west of every vertex, so the first one of RN replaces it. The latitude is taken from
    // the same vertex, so that moving east from it leads out to sea.
    double lon = -180, lat = 0;
    for (int k = 0; k < kRingCount; ++k) {
      if (QLatin1String(kRings[k].uf) != QLatin1String("RN")) continue;
      for (int i = kRings[k].first; i < kRings[k].first + kRings[k].count; ++i)
        if (kCoords[i][0] > lon) lon = kCoords[i][0], lat = kCoords[i][1];
    }
    // Degrees of longitude per kilometre at this latitude. A degree is about 111.32 km at the
    // equator and shrinks with the cosine, so 5 km is roughly 0.045 degree and 20 km roughly 0.18.
    const double perKm = 1.0 / (111.32 * std::cos(lat * M_PI / 180.0));
    // A point a little off the coast still belongs to the state, and 20 km out it no longer does.
    QCOMPARE(UfLookup::ufAt(lon + 5 * perKm, lat), QStringLiteral("RN"));
    QCOMPARE(UfLookup::ufAt(lon + 20 * perKm, lat), QString());
    // Comparisons with NaN are false, so a search could fall through to some state. Non-finite
    // input must give an empty code instead.
    QCOMPARE(UfLookup::ufAt(qQNaN(), -15.0), QString());
    QCOMPARE(UfLookup::ufAt(-47.9, qInf()), QString());
    QCOMPARE(UfLookup::ufAt(0.0, 0.0), QString());
    // So far south a degree of longitude is under 2 km, and the point must still not count as near
    // a state.
    QCOMPARE(UfLookup::ufAt(-47.9, -89.0), QString());
  }

  // The indexed lookup gives the plain walk's answers, and the plain walk agrees with
  // shapely's point-in-polygon on the same rings.
  void randomPointsAgreeWithShapely() {
    using namespace UfLookup::detail;
    // The fixed seed repeats the same points from run to run, so a failure can be reproduced.
    std::mt19937_64 rng(20240521);
    // The box holds the whole country, with the island point at -32.42 inside, and enough sea and
    // neighbouring land to give many empty answers.
    std::uniform_real_distribution<double> lonDist(-74.5, -32.0), latDist(-34.2, 5.8);
    QJsonArray points;
    QStringList answers;
    for (int i = 0; i < 10000; ++i) {
      const double lon = lonDist(rng), lat = latDist(rng);
      const QString fast = UfLookup::ufAt(lon, lat);
      QCOMPARE(fast, ufAtReference(lon, lat));
      // Points and answers grow together. The script prints one line per point in the same order,
      // and the check below pairs them by index.
      points.append(QJsonArray{lon, lat});
      answers << fast;
    }
    QJsonArray rings;
    for (int k = 0; k < kRingCount; ++k) {
      QJsonArray pts;
      for (int i = kRings[k].first; i < kRings[k].first + kRings[k].count; ++i)
        pts.append(QJsonArray{double(kCoords[i][0]), double(kCoords[i][1])});
      rings.append(QJsonObject{{"uf", QString::fromLatin1(kRings[k].uf)}, {"pts", pts}});
    }
    const QByteArray input = QJsonDocument(QJsonObject{{"rings", rings}, {"points", points}})
                                 .toJson(QJsonDocument::Compact);
    // Prints "in:" and the state, or "out:" and the states within reach, with ":close" if one
    // surely is. Degrees north and east differ in length, so the true distance lies between dd * c
    // and dd: near uses the smaller value, close the larger. At 30 south, dd = 0.095 gives dd * c
    // = 0.082, near but not close, and either answer is accepted.
    const char* script = R"PY(
import json, math, sys
from shapely.geometry import Point, Polygon
from shapely.prepared import prep
d = json.load(sys.stdin)
rings = [(r['uf'], Polygon(r['pts'])) for r in d['rings']]
prepared = [(uf, prep(p), p.exterior, p.bounds) for uf, p in rings]
out = []
for lon, lat in d['points']:
    pt = Point(lon, lat)
    inside = next((uf for uf, pp, _, _ in prepared if pp.contains(pt)), None)
    if inside:
        out.append('in:' + inside)
        continue
    c = math.cos(math.radians(lat))
    # Rings whose box lies farther than 0.2 degree cannot be within reach.
    dist = [(uf, ext.distance(pt)) for uf, _, ext, (x0, y0, x1, y1) in prepared
            if x0 - 0.2 <= lon <= x1 + 0.2 and y0 - 0.2 <= lat <= y1 + 0.2]
    near = sorted(set(uf for uf, dd in dist if dd * c < 0.0901))
    close = any(dd < 0.0899 for _, dd in dist)
    out.append('out:' + ','.join(near) + (':close' if close else ''))
print('\n'.join(out))
)PY";
    const RunTool::Result r = RunTool::python(QString::fromLatin1(script), {}, input);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), answers.size());
    int inside = 0, empty = 0;
    for (int i = 0; i < lines.size(); ++i) {
      const QString line = QString::fromLatin1(lines[i]);
      const QString got = answers[i];
      if (line.startsWith("in:")) {
        ++inside;
        QCOMPARE(got, line.mid(3));
      } else {
        // "out:PB,PE:close" gives three parts and "out:" two, the second empty. value() returns an
        // empty text for a missing part, so both forms are read alike.
        const QStringList parts = line.split(':');
        const QStringList near = parts.value(1).split(',', Qt::SkipEmptyParts);
        if (got.isEmpty()) {
          ++empty;
        } else {
          QVERIFY2(near.contains(got), qPrintable(line + " -> " + got));
        }
        if (parts.value(2) == "close") QVERIFY2(!got.isEmpty(), qPrintable(line));
      }
    }
    // Guards against a sample that proves nothing: both the inside and the empty branch must have
    // been taken often among the 10000 points.
    QVERIFY(inside > 3000);
    QVERIFY(empty > 1000);
  }
};

// Runs with a core application and no display. The moc file is included below because the Q_OBJECT
// class lives in this source file.
QTEST_GUILESS_MAIN(TestSigefMunicipios)
#include "tst_sigefmunicipios.moc"
