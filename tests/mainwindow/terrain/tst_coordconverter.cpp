// The coordinate converter on the real window against cs2cs, and its typed numbers.
#include "mainwindow/terrain/ParseBrNumber.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Brazilian number text ("712.345,670") to a double.
double brValue(const QString& t) {
  QString s = t;
  // The points go first: "712.345,670" becomes "712345,670" and then "712345.670". In the other
  // order the new decimal point would be removed too.
  s.remove('.');
  s.replace(',', '.');
  return s.toDouble();
}

// Copied from the dialog while it is open, since the tests compare only after it has closed.
struct Run {
  QString result;
  bool plotEnabled = false;
  QString plotTip;
};

// Drives one conversion through the dialog. Datum 0 is SIRGAS 2000 and 1 is SAD69; type 0 is UTM
// and 1 geographic. input holds easting and northing, or latitude and longitude, in that order.
// zoneIn is used for UTM input only, and an outZone of 0 leaves the zone to the program.
Run convert(MainWindow& w, int inDatum, int inType, const QStringList& input, int zoneIn,
            int outDatum, int outType, int outZone, bool plot = false) {
  Run run;
  WindowTest::onNextDialog(
      QStringLiteral("Conversor de Coordenadas — Marvendo v1.0"), [&](QDialog* d) {
        d->findChild<QComboBox*>("convInDatum")->setCurrentIndex(inDatum);
        d->findChild<QComboBox*>("convInType")->setCurrentIndex(inType);
        d->findChild<QComboBox*>("convOutDatum")->setCurrentIndex(outDatum);
        d->findChild<QComboBox*>("convOutType")->setCurrentIndex(outType);
        auto* oz = d->findChild<QComboBox*>("convOutZone");
        // Zones are looked up by the number stored with the entry, not by position, so the order
        // of the list does not matter here.
        oz->setCurrentIndex(oz->findData(outZone));
        if (inType == 0) {
          auto* iz = d->findChild<QComboBox*>("convInZone");
          iz->setCurrentIndex(iz->findData(zoneIn));
          QTest::keyClicks(d->findChild<QLineEdit*>("convInE"), input[0]);
          QTest::keyClicks(d->findChild<QLineEdit*>("convInN"), input[1]);
        } else {
          WindowTest::keyChars(d->findChild<QLineEdit*>("convInLat"), input[0]);
          WindowTest::keyChars(d->findChild<QLineEdit*>("convInLon"), input[1]);
        }
        QTest::mouseClick(d->findChild<QPushButton*>("convConvert"), Qt::LeftButton);
        // Read straight after the conversion and before any plotting, so the text and the button's
        // state belong to the conversion itself.
        run.result = d->findChild<QPlainTextEdit*>("convResult")->toPlainText();
        auto* p = d->findChild<QPushButton*>("convPlot");
        run.plotEnabled = p->isEnabled();
        run.plotTip = p->toolTip();
        if (plot && p->isEnabled()) QTest::mouseClick(p, Qt::LeftButton);
        d->reject();
      });
  // The command opens the dialog, so the handler above has to be registered before it is typed.
  WindowTest::type(w, QStringLiteral("CC"));
  return run;
}

// Converts one line with PROJ's own tool. Ten decimals keep its rounding far below the tolerances
// used here. Should the tool fail, the list comes back short, which is why callers check for two
// values before they index it.
QStringList cs2cs(const QString& from, const QString& to, const QString& line) {
  const RunTool::Result r =
      RunTool::run(QStringLiteral("cs2cs"), {"-f", "%.10f", from, "+to", to}, line.toUtf8() + "\n");
  return QString::fromUtf8(r.out).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// utmToGeo cuts the first 14 characters, "+proj=longlat " with its blank, and puts a UTM
// projection in their place. A change to the start of this string has to be matched there.
const char* kSad69 = "+proj=longlat +ellps=aust_SA +towgs84=-67.35,3.88,-38.22 +no_defs";

}  // namespace

// Apart from the number parsing, each test opens its own window and goes through convert.
// Positions are held against cs2cs, while messages and tips are compared as text.
class TstCoordConverter : public QObject {
  Q_OBJECT
 private slots:
  void numbers_data();
  void numbers();
  void geoToUtm_data();
  void geoToUtm();
  void utmToGeo();
  void messages();
  void point();
};

void TstCoordConverter::numbers_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("value");
  QTest::newRow("grouped") << "712.345,67" << true << 712345.67;
  QTest::newRow("comma") << "712345,67" << true << 712345.67;
  // A single point with no comma is read as the decimal sign, unlike the points in the rows where
  // a comma follows or several points appear.
  QTest::newRow("point") << "712345.67" << true << 712345.67;
  QTest::newRow("blank") << " 712 345,67 " << true << 712345.67;
  QTest::newRow("text") << "abc" << false << 0.0;
  QTest::newRow("inf") << "inf" << false << 0.0;
  // Well formed, but beyond the range of a double, so it must be refused and not come back as
  // infinity.
  QTest::newRow("huge") << "1e999" << false << 0.0;
  // The program's one rule for typed numbers.
  QTest::newRow("point and comma") << "7,345,678.90" << true << 7345678.9;
  // A number has one decimal sign at most, so repeated points can only separate thousands.
  QTest::newRow("grouped by points") << "7.345.678" << true << 7345678.0;
  // The middle group has two digits, so the points are neither thousands nor decimals.
  QTest::newRow("groups not of three") << "7.34.678" << false << 0.0;
  QTest::newRow("two commas") << "712345,6,7" << false << 0.0;
}

void TstCoordConverter::numbers() {
  QFETCH(QString, text);
  // Starts at 0, the value the refused rows expect, so they also check that a failed parse leaves
  // no partial number behind.
  double v = 0;
  QTEST(parseBrNumber(text, &v), "ok");
  QTEST(v, "value");
}

void TstCoordConverter::geoToUtm_data() {
  QTest::addColumn<int>("zone");
  QTest::addColumn<int>("outDatum");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("suffix");
  const double lon0[] = {-75, -69, -63, -57, -51, -45, -39, -33, -27};
  for (int z = 18; z <= 26; ++z) {
    // Codes for zones 18 to 25 follow the zone, as 22 gives 31982. Zone 26 breaks the series and
    // has its own code.
    const int epsg = z == 26 ? 5396 : 31960 + z;
    QTest::addRow("SIRGAS %d", z) << z << 0 << QStringLiteral("EPSG:%1").arg(epsg)
                                  << QStringLiteral(" (EPSG:%1)").arg(epsg);
    Q_UNUSED(lon0);
  }
  // The reference is spelled out with its datum shift, so that cs2cs applies these three values
  // and does not choose a transformation of its own.
  QTest::newRow("SAD69 22")
      << 22 << 1
      << QStringLiteral("+proj=utm +zone=22 +south +ellps=aust_SA +towgs84=-67.35,3.88,-38.22")
      << " (EPSG:29192)";
  QTest::newRow("SAD69 26")
      << 26 << 1
      << QStringLiteral("+proj=utm +zone=26 +south +ellps=aust_SA +towgs84=-67.35,3.88,-38.22")
      << "";
}

void TstCoordConverter::geoToUtm() {
  QFETCH(int, zone);
  QFETCH(int, outDatum);
  QFETCH(QString, target);
  QFETCH(QString, suffix);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // -183 + 6 * zone is the central meridian: zone 22 gives -51, and the point lies at -49.7654322.
  // An offset below 3 degrees keeps it inside the zone, which the automatic output zone must then
  // find.
  const double lon = -183 + 6 * zone + 1.2345678, lat = -12.3456789;
  const Run r = convert(*w, 0, 1,
                        {QString::number(lat, 'f', 7).replace('.', ','),
                         QString::number(lon, 'f', 7).replace('.', ',')},
                        0, outDatum, 0, 0);
  const QStringList lines = r.result.split('\n');
  QVERIFY2(lines.size() >= 3, qPrintable(r.result));
  QCOMPARE(lines[0], QStringLiteral("%1 / UTM %2S%3")
                         .arg(outDatum ? "SAD69" : "SIRGAS 2000")
                         .arg(zone)
                         .arg(suffix));
  const QStringList want =
      cs2cs("EPSG:4674", target, QStringLiteral("%1 %2").arg(lat, 0, 'f', 10).arg(lon, 0, 'f', 10));
  QVERIFY(want.size() >= 2);
  // Three characters before each number and two after it are cut off, so the result lines have to
  // keep a label and a unit of those lengths.
  const double e = brValue(lines[1].mid(3).chopped(2)), n = brValue(lines[2].mid(3).chopped(2));
  // Geographic axis order in EPSG:4674 gives lat, lon in; the output is easting, northing.
  QVERIFY2(std::fabs(e - want[0].toDouble()) < 1e-3,
           qPrintable(QStringLiteral("%1 vs %2").arg(e, 0, 'f', 4).arg(want[0])));
  double wn = want[1].toDouble();
  // A negative northing counts down from the equator and needs the southern false northing:
  // -1365000 becomes 8635000. Values that already include it are positive and stay as they are.
  if (!target.startsWith("EPSG") && wn < 0) wn += 10000000.0;
  QVERIFY2(std::fabs(n - wn) < 1e-3,
           qPrintable(QStringLiteral("%1 vs %2").arg(n, 0, 'f', 4).arg(wn, 0, 'f', 4)));
  // The note on the transformation must appear with SAD69 and stay away without it.
  QCOMPARE(r.result.contains(QStringLiteral("Transformação SAD69")), outDatum == 1);
}

void TstCoordConverter::utmToGeo() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The easting is typed with a thousands point and the northing without, so both forms go through
  // the real fields.
  const Run r = convert(*w, 0, 0, {"712.345,67", "7345678,90"}, 22, 0, 1, 0);
  const QStringList lines = r.result.split('\n');
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines[0], QStringLiteral("SIRGAS 2000 — geográfica"));
  // Takes the decimal degrees in parentheses, which can be compared as plain numbers, unlike the
  // degrees, minutes and seconds before them.
  const QRegularExpression dec(QStringLiteral("\\((-?[0-9.,]+)\\)"));
  const double lat = brValue(dec.match(lines[1]).captured(1)),
               lon = brValue(dec.match(lines[2]).captured(1));
  const QStringList want = cs2cs("EPSG:31982", "EPSG:4674", "712345.67 7345678.90");
  QVERIFY(want.size() >= 2);
  // 1e-8 of a degree is about a millimetre on the ground.
  QVERIFY2(std::fabs(lat - want[0].toDouble()) < 1e-8, qPrintable(lines[1] + " " + want[0]));
  QVERIFY2(std::fabs(lon - want[1].toDouble()) < 1e-8, qPrintable(lines[2] + " " + want[1]));
  // A geographic result gives no easting and northing to plot, so the button stays off.
  QVERIFY(!r.plotEnabled);
  // SAD69 UTM in, SIRGAS geographic out.
  const Run s = convert(*w, 1, 0, {"712345,67", "7345678,90"}, 22, 0, 1, 0);
  const QStringList sl = s.result.split('\n');
  const QStringList sw =
      cs2cs(QStringLiteral("+proj=utm +zone=22 +south ") + QString::fromLatin1(kSad69).mid(14),
            "EPSG:4674", "712345.67 7345678.90");
  QVERIFY(sw.size() >= 2);
  QVERIFY2(std::fabs(brValue(dec.match(sl[1]).captured(1)) - sw[0].toDouble()) < 1e-8,
           qPrintable(sl[1] + " " + sw[0]));
  QVERIFY2(std::fabs(brValue(dec.match(sl[2]).captured(1)) - sw[1].toDouble()) < 1e-8,
           qPrintable(sl[2] + " " + sw[1]));
}

void TstCoordConverter::messages() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // The longitude is valid; a latitude above 90 alone is enough for the request to appear.
  QCOMPARE(convert(*w, 0, 1, {"91", "-50"}, 0, 0, 0, 0).result,
           QStringLiteral("Informe latitude e longitude (decimal, ex.: -24,0995, ou graus/min/seg, "
                          "ex.: 24°05'58,25\" S)."));
  // The input zone is not chosen here either, yet the message is about the number: the fields are
  // read before the zone is checked.
  QCOMPARE(convert(*w, 0, 0, {"abc", "7345678"}, 0, 0, 0, 0).result,
           QStringLiteral("Informe Este e Norte (números, ex.: 712345,67).\n“abc” não é um "
                          "número: use só algarismos, a vírgula dos decimais e pontos de milhar, "
                          "como 1.234,5"));
  // The fault is in the second field, so the message must quote that one and give the reason it
  // could not be read.
  QCOMPARE(convert(*w, 0, 0, {"712345", "7.345,678,9"}, 0, 0, 0, 0).result,
           QStringLiteral("Informe Este e Norte (números, ex.: 712345,67).\n“7.345,678,9” não "
                          "foi lido: tem mais de uma vírgula; a vírgula separa os decimais e o "
                          "ponto, os milhares, como 1.234,5"));
  QCOMPARE(convert(*w, 0, 0, {"712345", "7345678"}, 0, 0, 0, 0).result,
           QStringLiteral("Selecione o fuso da coordenada de entrada."));
  // The automatic output zone of a position outside Brazil's zones is named, not clamped.
  QCOMPARE(convert(*w, 0, 1, {"60,5", "15,2"}, 0, 0, 0, 0).result,
           QStringLiteral("A coordenada está no fuso UTM 33N, fora dos fusos do Brasil (18 a 26): "
                          "escolha um fuso de saída."));
  // 24°05'58,25" is 24 + 5/60 + 58.25/3600, about 24.09951, and S makes it negative. The seconds
  // come back with three decimals.
  const Run g = convert(*w, 0, 1, {"24°05'58,25\" S", "48°53'58,29\" W"}, 0, 0, 1, 0);
  QVERIFY2(g.result.startsWith(
               QStringLiteral("SIRGAS 2000 — geográfica\nLatitude: 24°05'58,250\" S  (-24,")),
           qPrintable(g.result));
}

void TstCoordConverter::point() {
  // The remembered zone is removed before the window is built; otherwise a new drawing could start
  // with it, and the case without a zone would not be tested.
  WindowTest::settings().remove(QStringLiteral("Fuso/ultimo"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // A drawing without a zone takes no point in any zone.
  QCOMPARE(w->canvas()->fusoUtm, 0);
  const Run none = convert(*w, 0, 0, {"712345,67", "7345678,90"}, 22, 0, 0, 22);
  QVERIFY(!none.plotEnabled);
  QCOMPARE(none.plotTip,
           QStringLiteral("Disponível quando o desenho tiver fuso UTM (comando FUSO)."));
  const int zone = 22;
  w->setDrawingUtmZone(zone);
  const int other = 23;
  // The conversion itself is valid, but its output is in zone 23 and the drawing in 22, so
  // plotting must stay off and the tip must name the drawing's zone.
  const Run no = convert(*w, 0, 0, {"712345,67", "7345678,90"}, other, 0, 0, other);
  QVERIFY(!no.plotEnabled);
  QCOMPARE(no.plotTip,
           QStringLiteral("Disponível quando a saída for SIRGAS 2000 no fuso do desenho (UTM %1S).")
               .arg(zone));
  // Marks the end of the history so far, so that the message is looked for only among lines added
  // by the next conversion.
  const int before = WindowTest::history(*w).size();
  const Run yes = convert(*w, 0, 0, {"712345,67", "7345678,90"}, zone, 0, 0, zone, true);
  QVERIFY(yes.plotEnabled);
  QCOMPARE(w->canvas()->surveyPoints.size(), size_t(1));
  QCOMPARE(w->canvas()->surveyPoints[0].name, QStringLiteral("P1"));
  // Input and output share datum and zone, so the point must come back where it was typed, with no
  // more than a micrometre lost on the way.
  QVERIFY(std::fabs(w->canvas()->surveyPoints[0].x - 712345.67) < 1e-6);
  QVERIFY(WindowTest::newLines(*w, before)
              .contains(QStringLiteral("Conversor de Coordenadas — P1 criado em E 712.345,670  N "
                                       "7.345.678,900 (SIRGAS 2000 / UTM %1S)")
                            .arg(zone)));
}

QTEST_MAIN(TstCoordConverter)
#include "tst_coordconverter.moc"
