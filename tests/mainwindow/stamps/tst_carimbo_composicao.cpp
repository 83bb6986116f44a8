// Stamp composition and its building blocks: a table of cases with their whole results,
// then every sheet with 1 to 25 owners and 0, 1 and n/2 usufructuaries checked by shapely
// (content on the sheets, annex sheets 20 mm apart, CPF placeholders 1 to n once each,
// each under a signature line inside a box of its sheet, no two signature lines touching).
#include <QtTest>

#include <QJsonArray>
#include <QRegularExpression>

#include "mainwindow/stamps/CarimboBlocos.h"
#include "mainwindow/stamps/CarimboComposicao.h"
#include "tests/common/JsonOracle.h"
#include "tests/common/TestPaths.h"

namespace {

// Two decimals fix the precision of the expected strings: a coordinate that moves by 0.01 shows
// up, while floating point noise far below that does not.
QString num(double v) {
  return QString::number(v, 'f', 2);
}

// Commas join x and y and blanks join points, so a list can stand inside a longer result string.
QString pts(const QList<QPointF>& p) {
  QStringList out;
  for (const QPointF& q : p) out << num(q.x()) + "," + num(q.y());
  return out.join(' ');
}

// Slots in template order: "Proprietario07@462.50,81.00" for every CPF placeholder, its name
// 2.6 s above it.
QStringList slotsOf(const CarimboTemplate& t) {
  // The pattern is anchored at both ends, so a longer line that merely contains "CPF nº", such as
  // a sample document line, is not taken for a slot.
  static const QRegularExpression cpf("^\\d+CPF nº$");
  QStringList out;
  for (const auto& c : t.textLabels) {
    if (!cpf.match(c.text).hasMatch()) continue;
    QString name = "?";
    // The name is found by position, not by number: same x, 1.5 to 3 above the CPF, vertical
    // alignment 3. A slot without such a label gives "?", and if several fit, the last one wins.
    // That is why the stamp with a sample name yields "Nome Completo" here.
    for (const auto& l : t.textLabels)
      if (l.verticalAlign == 3 && std::abs(l.x - c.x) < 1e-6 && l.y - c.y > 1.5 && l.y - c.y < 3 &&
          l.text != c.text)
        name = l.text;
    // The y written is that of the name, the same y that slotAssinatura receives. The CPF label's
    // height carries the scale: 2 high adds 2.6, 1.6 high (scale 0.8) adds 2.08, so slots of
    // different scales can be compared with the y they were asked for.
    out << QStringLiteral("%1/%2@%3,%4").arg(name, c.text, num(c.x), num(c.y + 2.6 * c.height / 2));
  }
  return out;
}

// Only labels whose whole text matches are listed, in template order. The two digits after "a" are
// the horizontal and the vertical alignment, so "a01" means 0 and 1.
QStringList texts(const CarimboTemplate& t, const QString& text) {
  QStringList out;
  for (const auto& l : t.textLabels)
    if (l.text == text)
      out << QStringLiteral("%1@%2,%3 h%4 a%5%6")
                 .arg(l.text, num(l.x), num(l.y), num(l.height))
                 .arg(l.horizontalAlign)
                 .arg(l.verticalAlign);
  return out;
}

// The rectangles of a template whose corners are (x0, y0), (x1, y1), as "x0,y0-x1,y1".
QStringList boxes(const CarimboTemplate& t) {
  QStringList out;
  for (const auto& p : t.polylines) {
    // Shapes are picked by point count alone: 5 is a closed four-cornered outline with its first
    // point repeated, 29 is what retArredondado draws, four corners of 7 points plus the closing
    // one.
    if (p.points.size() != 5 && p.points.size() != 29) continue;
    // Taking the extremes makes the result independent of the corner where the outline starts, and
    // gives a rounded box the same four numbers as a square one.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const QPointF& q : p.points) {
      x0 = std::min(x0, q.x());
      y0 = std::min(y0, q.y());
      x1 = std::max(x1, q.x());
      y1 = std::max(y1, q.y());
    }
    out << QStringLiteral("%1,%2-%3,%4").arg(num(x0), num(y0), num(x1), num(y1));
  }
  return out;
}

// Named ids are tried first. Any other id is read as three numbers for gerarCarimbo, so a misspelt
// name does not stop the test here: its words turn into 0 and the row fails with the result of an
// invalid stamp.
QString caseResult(const QString& id) {
  CarimboTemplate t;
  if (id == "retArredondado") {
    retArredondado(t, 159.8, 10, 221.9, 50);
    const auto& p = t.polylines.at(0).points;
    // Points 0 to 6 make one rounded corner. With the right side at 221.9 and the bottom at 10, it
    // runs from 220.40,10.00 to 221.90,11.50, a radius of 1.5, and the last point equals the first
    // because the outline is closed.
    return QStringLiteral("%1 %2 %3")
        .arg(p.size())
        .arg(pts({p.first(), p.at(6), p.last()}), t.polylines.at(0).layer);
  }
  if (id == "slot 7") {
    slotAssinatura(t, 7, 462.5, 142.6, 1);
    return pts(t.polylines.at(0).points) + " " + slotsOf(t).join(' ');
  }
  if (id == "slot 13 and 100") {
    slotAssinatura(t, 13, 0, 50, 1);
    slotAssinatura(t, 100, 100, 50, 0.8);
    // Polyline 1 is the signature line of the second slot. At scale 1 the line is 60.6 long and
    // 0.6 above the slot's y; at 0.8 it is 48.48 long, from 75.76 to 124.24, and 0.48 above 50.
    return slotsOf(t).join(' ') + " " + pts(t.polylines.at(1).points);
  }
  if (id == "five slots in a box") {
    // Five slots from number 1 need three rows, left column first, at a quarter and three quarters
    // of the width 100. The returned height is 32.4 for one row plus 20.4 for each further one:
    // 32.4 + 2 * 20.4 = 73.2.
    const double h = quadroAssinaturas(t, 0, 0, 100, 1, 5, 1, "T");
    return num(h) + " " + slotsOf(t).join(' ');
  }
  if (id == "one slot in a box") {
    // Numbering starts at 3 here, and the scale applies to the height as well: 32.4 * 0.8 = 25.92.
    const double h = quadroAssinaturas(t, 0, 0, 100, 3, 1, 0.8, "T");
    return num(h) + " " + slotsOf(t).join(' ');
  }
  if (id == "by condition, minimum height") {
    // One owner and two usufructuaries are numbered through, 1 on the left, then 2 and 3 on the
    // right. The first row lies 23 below the top (82.6 - 23 = 59.6) and the next one 20.4 lower,
    // at 39.2.
    const double h = quadroPorCondicao(t, 0, 0, 160, 1, 2, 1, 20.4, 82.6);
    return num(h) + " " + texts(t, "Nu-proprietário:").join(' ') + " " +
           texts(t, "Usufrutuários:").join(' ') + " " + slotsOf(t).join(' ');
  }
  if (id == "annex sheets of 23") {
    // The stamp ends at x 594 and numbering goes on from 5, so 23 slots end at 27. A sheet takes
    // 22, which leaves one for the second. The sheets start at 614 and 844 (614 + 210 + 20), and
    // their captions 25 further in.
    folhasAnexas(t, 594, 5, 23);
    QStringList captions;
    for (const auto& l : t.textLabels)
      if (l.text.startsWith("Folha A4")) captions << l.text + "@" + num(l.x);
    return captions.join(' ') + " " + QString::number(slotsOf(t).size()) + " " + slotsOf(t).last();
  }
  if (id == "cutting a group") {
    CarimboTemplate src;
    src.polylines = {
        {"L", {{-0.3, 0}, {10.3, 10}}}, {"L", {{-0.31, 0}, {5, 5}}}, {"L", {{1, 1}, {61.6, 1}}}};
    src.textLabels = {{"L", "#7fff00", "3CPF nº", 2, 0, 1, 5, 5},
                      {"L", "#7fff00", "x", 2, 0, 1, 10.3, 10.3}};
    src.hatches = {
        {"L", "#123456", "SOLIDO", {{0, 0}, {10, 0}, {10, 10}}, {{{50, 50}, {60, 50}, {60, 60}}}}};
    // The rectangle has a negative size on purpose: it must select the same area as one from 0,0
    // to 10,10. The hatch is kept although its extra loop lies at 50 to 60, so its boundary
    // decides.
    const GrupoCarimbo kept = extrairGrupo(src, QRectF(10, 10, -10, -10), false);
    // This area is wide enough for the signature line, so its absence comes from stripping and not
    // from the cut. Of the labels, "3CPF nº" goes and "x" stays.
    const GrupoCarimbo stripped = extrairGrupo(src, QRectF(0, 0, 70, 10), true);
    CarimboTemplate placed;
    // Placing scales about the source origin and then moves: -0.3 * 0.5 + 100 = 99.85. Text height
    // is scaled too, 2 to 1, and extra loops move along with the boundary, 50,50 to 125,225.
    colocarGrupo(placed, kept, {0, 0}, {100, 200}, 0.5);
    return QStringLiteral("%1 %2 %3 | %4 %5 | %6 h%7 %8")
        .arg(kept.polylines.size())
        .arg(kept.textLabels.size())
        .arg(kept.hatches.size())
        .arg(stripped.polylines.size())
        .arg(stripped.textLabels.size())
        .arg(pts(placed.polylines.at(0).points))
        .arg(num(placed.textLabels.at(0).height))
        .arg(pts(placed.hatches.at(0).extraLoops.at(0)));
  }
  // A name placeholder needs exactly two digits and vertical alignment 3. A CPF placeholder is
  // recognised by its text, here with alignment 0, but not with a letter in front.
  if (id == "signature placeholders") {
    QStringList out;
    for (const auto& [text, v] : QList<QPair<QString, int>>{{"Proprietario1", 3},
                                                            {"Proprietario01", 1},
                                                            {"Proprietario01", 3},
                                                            {"3CPF nº", 0},
                                                            {"Proprietario123", 3},
                                                            {"x3CPF nº", 3}}) {
      CarimboTemplate::Label l;
      l.text = text;
      l.verticalAlign = v;
      out << (ehMarcadorAssinatura(l) ? "1" : "0");
    }
    return out.join("");
  }
  // Stamps: "sheet owners usufructuaries".
  const QStringList f = id.split(' ');
  // Parts missing from the id count as 0.
  t = gerarCarimbo(f.value(0).toInt(), f.value(1).toInt(), f.value(2).toInt());
  QStringList out{
      QStringLiteral("valid=%1 extent=%2,%3").arg(t.valid).arg(num(t.extentX), num(t.extentY))};
  // An invalid stamp has no slots, so its result ends after the extent.
  out << slotsOf(t);
  return out.join(' ');
}

}  // namespace

class TstCarimboComposicao : public QObject {
  Q_OBJECT
 private slots:
  void casos_data();
  void casos();
  void detalhes();
  void cache();
  void todasAsFolhas();
};

// The first column of a row selects a branch of caseResult and the second holds the whole string
// expected from it. A new named case needs both.
void TstCarimboComposicao::casos_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("expected");
  QTest::newRow("rounded rectangle") << "retArredondado"
                                     << "29 220.40,10.00 221.90,11.50 220.40,10.00 FOLHA";
  QTest::newRow("slot 7") << "slot 7"
                          << "432.20,143.20 492.80,143.20 Proprietario07/7CPF nº@462.50,142.60";
  QTest::newRow("slots 13 and 100")
      << "slot 13 and 100"
      << "Proprietario13/13CPF nº@0.00,50.00 Proprietario100/100CPF nº@100.00,50.00 "
         "75.76,50.48 124.24,50.48";
  QTest::newRow("five slots: three rows, left column first")
      << "five slots in a box"
      << "73.20 Proprietario01/1CPF nº@25.00,50.20 Proprietario02/2CPF nº@25.00,29.80 "
         "Proprietario03/3CPF nº@25.00,9.40 "
         "Proprietario04/4CPF nº@75.00,50.20 Proprietario05/5CPF nº@75.00,29.80";
  QTest::newRow("one slot: 32.4 s high, left column") << "one slot in a box"
                                                      << "25.92 Proprietario03/3CPF nº@25.00,7.52";
  QTest::newRow("by condition keeps its minimum height")
      << "by condition, minimum height"
      << "82.60 Nu-proprietário:@4.00,78.80 h2.00 a01 Usufrutuários:@84.00,78.80 h2.00 a01 "
         "Proprietario01/1CPF nº@40.00,59.60 Proprietario02/2CPF nº@120.00,59.60 "
         "Proprietario03/3CPF nº@120.00,39.20";
  QTest::newRow("23 annex slots on two sheets") << "annex sheets of 23"
                                                << "Folha A4 (210mm X 297mm) — anexo 1/2@639.00 "
                                                   "Folha A4 (210mm X 297mm) — anexo 2/2@869.00 23 "
                                                   "Proprietario27/27CPF nº@915.25,29.40";
  QTest::newRow("cutting with 0.3 of margin, stripping, placing")
      << "cutting a group"
      << "1 2 1 | 1 1 | 99.85,200.00 105.15,205.00 h1.00 125.00,225.00 130.00,225.00 130.00,230.00";
  QTest::newRow("signature placeholder test") << "signature placeholders"
                                              << "001100";
  // Zero owners still give one slot, at the same place as the committed A2 template for one
  // signature.
  QTest::newRow("owners 0: one slot on A2")
      << "2 0 0"
      << "valid=1 extent=594.00,420.00 Proprietario01/1CPF nº@462.50,101.97";
  QTest::newRow("A2 with 3: top to bottom")
      << "2 3 0"
      << "valid=1 extent=594.00,420.00 Proprietario01/1CPF nº@462.50,142.62 Proprietario02/2CPF "
         "nº@462.50,122.19 "
         "Proprietario03/3CPF nº@462.50,101.76";
  QTest::newRow("A1 with 3 renumbered 1, 2, 3")
      << "1 3 0"
      << "valid=1 extent=841.00,594.00 Proprietario01/1CPF nº@709.50,141.98 Proprietario02/2CPF "
         "nº@709.38,121.83 "
         "Proprietario03/3CPF nº@709.38,101.40";
  QTest::newRow("A1 with 1: the sample line is the CPF")
      << "1 1 0"
      << "valid=1 extent=841.00,594.00 Nome Completo/1CPF nº@790.50,146.97";
  // Slots 1 to 6 fill two columns of three rows, and 7 goes back to the left column. Row 4 lies
  // 20.8 below row 3 (101.8 to 81.0), while the rows above are 20.4 apart.
  QTest::newRow("A2 with 7: slot 7 on row 4")
      << "2 7 0"
      << "valid=1 extent=594.00,420.00 Proprietario01/1CPF nº@462.50,142.60 Proprietario02/2CPF "
         "nº@462.50,122.20 "
         "Proprietario03/3CPF nº@462.50,101.80 Proprietario04/4CPF nº@540.50,142.60 "
         "Proprietario05/5CPF nº@540.50,122.20 "
         "Proprietario06/6CPF nº@540.50,101.80 Proprietario07/7CPF nº@462.50,81.00";
  QTest::newRow("sheet code 0: invalid, empty") << "0 3 0"
                                                << "valid=0 extent=-1.00,-1.00";
  QTest::newRow("sheet code 6: invalid, empty") << "6 3 0"
                                                << "valid=0 extent=-1.00,-1.00";
}

void TstCarimboComposicao::casos() {
  QFETCH(QString, id);
  QFETCH(QString, expected);
  const QString got = caseResult(id);
  QCOMPARE(got, expected);
}

// Spot checks on whole stamps where owners overflow into a separate box or annex sheets, or are
// grouped by condition. Boxes are looked up by their corners, so they need not be at a given
// index.
void TstCarimboComposicao::detalhes() {
  // A2 with 19: 12 in the stamp, 6 in the separate box (3 rows, 73.2 high, at x 164.11), 1 on
  // an annex sheet at x 614.
  CarimboTemplate t = gerarCarimbo(2, 19, 0);
  QVERIFY(boxes(t).contains("164.11,13.00-323.11,86.20"));
  QVERIFY(boxes(t).contains("614.00,0.00-824.00,297.00"));
  // The extent grows with the annex sheet: 594 + 20 + 210 = 824.
  QCOMPARE(t.extentX, 824.0);
  QCOMPARE(slotsOf(t).size(), 19);
  QVERIFY(slotsOf(t).last().startsWith("Proprietario19/19CPF nº@"));
  // A1 with 2, 1 usufructuary: by condition.
  t = gerarCarimbo(1, 2, 1);
  QCOMPARE(slotsOf(t), (QStringList{"Proprietario01/1CPF nº@709.50,142.00",
                                    "Proprietario02/2CPF nº@787.50,142.00"}));
  QCOMPARE(texts(t, "Nu-proprietário:"), QStringList{"Nu-proprietário:@673.00,173.18 h2.00 a01"});
  QCOMPARE(texts(t, "Usufrutuário:"), QStringList{"Usufrutuário:@752.50,173.18 h2.00 a01"});
  // The separator is read as the last polyline, so this relies on gerarCarimbo adding it after
  // everything else. It stands at 748.5, midway between the slot columns at 709.5 and 787.5.
  QCOMPARE(pts(t.polylines.last().points), QStringLiteral("748.50,175.18 748.50,95.10"));
  // A2 with 8, 4 usufructuaries: separator down to row 6 minus 6.
  t = gerarCarimbo(2, 8, 4);
  // Rows 4, 5 and 6 are at 81.0, 60.6 and 40.2, and 40.2 - 6 = 34.2.
  QCOMPARE(pts(t.polylines.last().points), QStringLiteral("501.50,175.81 501.50,34.20"));
  QCOMPARE(texts(t, "Nu-proprietários:").size(), 1);
  // A2 with 8, 7 usufructuaries: not by condition.
  t = gerarCarimbo(2, 8, 7);
  QCOMPARE(texts(t, "Proprietário:"), QStringList{"Proprietário:@430.67,173.81 h2.00 a11"});
  QCOMPARE(slotsOf(t).size(), 8);
  // A4 landscape with 4, 2 usufructuaries: 3 in the stamp, slot 4 in the separate box.
  t = gerarCarimbo(5, 4, 2);
  // Slots are counted over the whole template, in the stamp and outside it, so the continuation
  // box must not lose or repeat an owner.
  QCOMPARE(slotsOf(t).size(), 4);
  QVERIFY(slotsOf(t).at(3).startsWith("Proprietario04/4CPF nº@58.20,"));
  QVERIFY(texts(t, "Proprietários (continuação):").size() == 1);
  // A3 with 2, 1 usufructuary: the by-condition box at its minimum, technician in the frame.
  t = gerarCarimbo(3, 2, 1);
  // The box is 95.6 - 13 = 82.6 high, the same minimum as in the table of cases.
  QVERIFY(boxes(t).contains("248.00,13.00-407.00,95.60"));
  QVERIFY(boxes(t).contains("165.00,13.00-240.00,94.60"));
  // A4 portrait with 45: 4 in the stamp, annex sheets at 230 and 460 with 5-26 and 27-45.
  t = gerarCarimbo(4, 45, 0);
  // The sheet is 210 wide, so the annexes start at 210 + 20 and 440 + 20. The 45 owners split into
  // 4, 22 and 19, which puts the first slots of the annexes at indexes 4 and 26.
  QVERIFY(boxes(t).contains("230.00,0.00-440.00,297.00"));
  QVERIFY(boxes(t).contains("460.00,0.00-670.00,297.00"));
  QCOMPARE(slotsOf(t).size(), 45);
  QVERIFY(slotsOf(t).at(4).startsWith("Proprietario05/5CPF nº@"));
  QVERIFY(slotsOf(t).at(26).startsWith("Proprietario27/27CPF nº@"));
  QVERIFY(texts(t, "Folha A4 (210mm X 297mm) — anexo 2/2").size() == 1);
  // A4 portrait with 4: owners box 42.24 high, frame 150.04 to 287.
  t = gerarCarimbo(4, 4, 0);
  // Four slots make two rows at scale 0.8: (32.4 + 20.4) * 0.8 = 42.24.
  QVERIFY(boxes(t).contains("25.00,10.00-152.20,52.24"));
  QVERIFY(boxes(t).contains("25.00,150.04-200.00,287.00"));
}

// Addresses are compared, not contents: a second call must return the same object, and a reference
// must stay usable after later calls. Keys are read as usufructuaries * 10000 + sheet * 100 +
// signatures, so 203 is sheet 2 with 3.
void TstCarimboComposicao::cache() {
  const CarimboTemplate& a = carimboA2PFTemplate(203);
  QCOMPARE(&carimboA2PFTemplate(203), &a);
  QCOMPARE(slotsOf(a).size(), 3);
  const CarimboTemplate& embedded = carimboA2PFTemplate(50);
  // Key 50 names no sheet, so it must lead to the very object that carimboJsonTemplate returns,
  // here an invalid one.
  QCOMPARE(&embedded, &carimboJsonTemplate(50));
  QVERIFY(!embedded.valid);
  const CarimboTemplate& k100 = carimboA2PFTemplate(100);
  QCOMPARE(k100.extentX, 841.0);
  QCOMPARE(slotsOf(k100).size(), 1);
  // 10502: A4 landscape, 2 signatures, 1 usufructuary.
  QCOMPARE(texts(carimboA2PFTemplate(10502), "Usufrutuário:").size(), 1);
}

void TstCarimboComposicao::todasAsFolhas() {
  QJsonArray cases;
  // Indexed by sheet code, which starts at 1; the leading 0 is only a filler.
  const double heights[] = {0, 594, 420, 297, 297, 210};
  // The set drops equal usufructuary counts: 1 to 3 owners give two variants and 4 to 25 give
  // three, so 72 per sheet and 360 in all. This also keeps the ids unique, which the check on the
  // result size needs.
  for (int sheet = 1; sheet <= 5; ++sheet)
    for (int n = 1; n <= 25; ++n)
      for (const int u : QSet<int>{0, 1, n / 2}) {
        const CarimboTemplate t = gerarCarimbo(sheet, n, u);
        QJsonArray polys, labels;
        for (const auto& p : t.polylines) {
          // The limit of 40 leaves the 29-point rounded boxes in, which the script needs in order
          // to find the box around a signature.
          if (p.points.size() > 40) continue;  // the logo's curves
          QJsonArray q;
          for (const QPointF& x : p.points) q.append(QJsonArray{x.x(), x.y()});
          polys.append(q);
        }
        for (const auto& l : t.textLabels) labels.append(QJsonArray{l.text, l.x, l.y});
        // The width is that of the sheet alone, without the annexes, so the script can tell where
        // the stamp's sheet ends.
        cases.append(QJsonObject{{"id", QStringLiteral("%1 %2 %3").arg(sheet).arg(n).arg(u)},
                                 {"n", n},
                                 {"width", capacidadeCarimbo(sheet).largura},
                                 {"height", heights[sheet]},
                                 {"polylines", polys},
                                 {"labels", labels}});
      }
  QFile script(TestPaths::sourceDir() + "/tests/data/carimbo/conferir_composicao.py");
  QVERIFY(script.open(QIODevice::ReadOnly));
  // All cases go to Python in one call. The answer maps each case id to its list of problems,
  // empty when there are none.
  const QJsonObject result = jsonOracle(QString::fromUtf8(script.readAll()), {{"cases", cases}});
  // Without this, an empty or partial answer would leave no problems to report and the test would
  // pass.
  QCOMPARE(result.size(), cases.size());
  QStringList wrong;
  for (auto it = result.begin(); it != result.end(); ++it)
    for (const QJsonValue& e : it.value().toArray()) wrong << it.key() + ": " + e.toString();
  // Logs up to 50 problems by case id before the comparison below fails the test.
  for (const QString& w : wrong.mid(0, 50)) qInfo("%s", qPrintable(w));
  QCOMPARE(wrong, QStringList{});
}

QTEST_MAIN(TstCarimboComposicao)
#include "tst_carimbo_composicao.moc"
