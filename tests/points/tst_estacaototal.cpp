// Topcon GTS raw files: the reader's rules, and traverses written by a forward simulator
// from true coordinates coming back to them; scale factors against GeographicLib.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "points/EstacaoTotal.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/points/TopconSim.h"

using namespace EstacaoTotal;

namespace {

// Flattens a whole survey into one line, so a table row can state stations, readings, line numbers
// and flags as a single text and a mismatch shows them all at once.
QString leiturasText(const Levantamento& l) {
  QStringList out;
  for (const Estacionamento& e : l.estacionamentos) {
    QStringList rs;
    // A reading prints as point, slope distance, zenith, horizontal angle, vertical distance,
    // code, prism height and line, as in "P12 12.345 89.25833333 123.75 d0.123 CERCA 1.6 l3". A
    // missing vertical distance shows as "-" and an empty code as "~", which keeps the fields
    // countable. The ending tells a repeated reading (" rep") from one unused for another reason
    // (" off").
    for (const Leitura& r : e.leituras)
      rs << QString("%1 %2 %3 %4 %5%6 %7 %8 l%9%10")
                .arg(r.ponto)
                .arg(r.distanciaInclinada, 0, 'g', 10)
                .arg(r.zenital, 0, 'g', 10)
                .arg(r.anguloHz, 0, 'g', 10)
                .arg(r.temDistanciaVertical ? "d" : "-")
                .arg(r.temDistanciaVertical ? QString::number(r.distanciaVertical, 'g', 10)
                                            : QString())
                .arg(r.codigo.isEmpty() ? "~" : r.codigo)
                .arg(r.alturaPrisma)
                .arg(r.linha)
                .arg(r.usada      ? ""
                     : r.repetida ? " rep"
                                  : " off");
    out << QString("%1(%2)%3 l%4: %5")
               .arg(e.nome, e.codigo)
               .arg(e.alturaInstrumento)
               .arg(e.linha)
               .arg(rs.join(", "));
  }
  return out.join(" | ");
}

}  // namespace

class TstEstacaoTotal : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // The simulated files share one temporary directory, which lives as long as the test object; a
  // new call overwrites the plan and the raw file of the previous row.
  QByteArray simulate(const QJsonObject& plano) { return TopconSim::simular(dir.path(), plano); }

 private slots:
  void reader_data();
  void reader();
  void texts();
  void traverseComesBack_data();
  void traverseComesBack();
  void checks();
  void scaleFactorMatchesGeographicLib();
};

// `casas` is the number of distance decimals the caller asks for, with 0 leaving it to the reader,
// and `usadas` is the number it must report having used. Warnings are joined with " | ".
void TstEstacaoTotal::reader_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("casas");
  QTest::addColumn<int>("usadas");
  QTest::addColumn<QString>("setups");
  QTest::addColumn<QString>("avisos");
  QTest::addColumn<QString>("erro");
  const QString noStation =
      "O arquivo não tem nenhuma estação no formato Topcon GTS (linha começando com _').";
  // Even with nothing to read, the reader reports its default of 3 decimals.
  QTest::newRow("empty") << QByteArray() << 0 << 3 << ""
                         << "" << noStation;
  // The stations are still returned beside the error, and E2, written without an instrument
  // height, gets 0.
  QTest::newRow("stations only") << QByteArray("_'E1_(MARCO_) 1.520\n_'E2_()\n") << 0 << 3
                                 << "E1(MARCO)1.52 l1:  | E2()0 l2: "
                                 << ""
                                 << "O arquivo não tem nenhuma leitura (linha começando com _+).";
  QTest::newRow("reading before station, mixed line ends")
      << QByteArray(
             "_+A_ R0001000m0900000+0000000d\r\n_'E1_(X_)\r_+P12_ "
             "R0012345m0891530+1234500d+00123_*CERCA_,1.600\n")
      << 0 << 3 << "E1(X)0 l2: P12 12.345 89.25833333 123.75 d0.123 CERCA 1.6 l3"
      << "linha 1: _+A_ R0001000m0900000+0000000d"
      << "";
  // Nine distance digits switch the default from 3 decimals to 4: 123456789 becomes 12345.6789.
  QTest::newRow("9 digits: 4 decimals") << QByteArray("_'E_()\n_+P_ R123456789m0900000+0000000d\n")
                                        << 0 << 4 << "E()0 l1: P 12345.6789 90 0 - ~ 0 l2"
                                        << ""
                                        << "";
  // The caller's choice wins over the digit count: 0012345 with 4 decimals is 1.2345, where 3
  // would give 12.345. The plus sign after R is accepted.
  QTest::newRow("caller's 4 on 7 digits") << QByteArray("_'E_()\n_+P_ R+0012345m0900000+0000000d\n")
                                          << 4 << 4 << "E()0 l1: P 1.2345 90 0 - ~ 0 l2"
                                          << ""
                                          << "";
  // Horizontal angles are brought into 0 to 360, with the upper end excluded: -10° becomes 350°
  // and 360° becomes 0°.
  QTest::newRow("hz -0100000 and 3600000")
      << QByteArray("_'E_()\n_+A_ R0001000m0900000-0100000d\n_+B_ R0001000m0900000+3600000d\n") << 0
      << 3 << "E()0 l1: A 1 90 350 - ~ 0 l2, B 1 90 0 - ~ 0 l3"
      << ""
      << "";
  // The eighth digit is a tenth of a second: 123°45'30.5" = 123.7584722°. Minutes of 60 are
  // refused with a warning, not carried into the degrees.
  QTest::newRow("8-digit angle, minutes 60")
      << QByteArray("_'E_()\n_+A_ R0001000m12345305+0000000d\n_+B_ R0001000m0906000+0000000d\n")
      << 0 << 3 << "E()0 l1: A 1 123.7584722 0 - ~ 0 l2"
      << "linha 3: _+B_ R0001000m0906000+0000000d"
      << "";
  // A malformed reading costs its line and not its station, so the survey comes back with the
  // station, the warning and the error together.
  QTest::newRow("no d letter") << QByteArray("_'E_()\n_+A_ R0001000m0900000+0000000\n") << 0 << 3
                               << "E()0 l1: "
                               << "linha 2: _+A_ R0001000m0900000+0000000"
                               << "O arquivo não tem nenhuma leitura (linha começando com _+).";
  // The prism height may be missing, which gives 0, or may follow a blank and use a decimal comma:
  // ", 1,75" is 1.75.
  QTest::newRow("code parts") << QByteArray(
                                     "_'E_()\n_+A_ R0001000m0900000+0000000d_*CERCA_\n"
                                     "_+B_ R0001000m0900000+0000000d_*CERCA_, 1,75\n")
                              << 0 << 3
                              << "E()0 l1: A 1 90 0 - CERCA 0 l2, B 1 90 0 - CERCA 1.75 l3"
                              << ""
                              << "";
  QTest::newRow("repetition")
      << QByteArray(
             "_'E_()\n_+A_ R0001000m0900000+0000000d_*C_,1.5\n"
             "_+A_ R0001000m0900000+0000000d_*C_,1.5\n"
             "_+A_ R0001000m0900000+0000000d_*C_,1.6\n")
      << 0 << 3 << "E()0 l1: A 1 90 0 - C 1.5 l2, A 1 90 0 - C 1.5 l3 rep, A 1 90 0 - C 1.6 l4"
      << ""
      << "";
  // Numbers too long to hold must end as warnings and not as wrong values. The station F is
  // dropped as well, since a height of 401 digits is beyond the range of a double (about 1.8e308).
  QTest::newRow("hostile numbers")
      << QByteArray(
             "_'E_()\n_+A_ R1234567890123456789012345678m0900000+0000000d\n"
             "_+B_ R0001000m0900000+0000000d+99999999999999999999999\n_'F_() 1" +
             QByteArray(400, '9') + "\n")
      << 0 << 4 << "E()0 l1: "
      << "linha 2: _+A_ R1234567890123456789012345678m0900000+0000000d | linha 3: _+B_ "
         "R0001000m0900000+0000000d+"
         "99999999999999999999999 | linha 4: _'F_() 1" +
             QString(400, '9')
      << "O arquivo não tem nenhuma leitura (linha começando com _+).";
}

void TstEstacaoTotal::reader() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, casas);
  QFETCH(int, usadas);
  QFETCH(QString, setups);
  QFETCH(QString, avisos);
  QFETCH(QString, erro);
  // Failures come back inside the same structure, so good and bad files go through the same four
  // comparisons below.
  const Levantamento l = lerTopcon(bytes, casas);
  QCOMPARE(l.casasDistancia, usadas);
  QCOMPARE(leiturasText(l), setups);
  QCOMPARE(l.avisos.join(" | "), avisos);
  QCOMPARE(l.erro, erro);
}

void TstEstacaoTotal::texts() {
  QCOMPARE(formatarAngulo(5.0519444), QString("005°03'07\""));
  // Only 0.036" short of a full turn, so rounding to whole seconds reaches 360°, which must wrap
  // to 000° and not print as 360°.
  QCOMPARE(formatarAngulo(359.99999), QString("000°00'00\""));
  QCOMPARE(formatarAngulo(-90), QString("270°00'00\""));
  QCOMPARE(br(12.345), QString("12,345"));
  QCOMPARE(br(-0.004), QString("-0,004"));
  // Zero takes a plus sign, so a signed difference shows a sign in all cases.
  QCOMPARE(brSinal(0), QString("+0,000"));
  QCOMPARE(brSinal(1.25), QString("+1,250"));
  QCOMPARE(brSinal(-0.012), QString("-0,012"));
  // A station line and a reading line are both needed for the format to be recognised; text before
  // them does no harm. A station alone, as in the next check, is not enough.
  QVERIFY(pareceTopcon("cabeçalho\n_'E1_(A_)\n_+P_ R+0001000m0900000+0000000d\n"));
  QVERIFY(!pareceTopcon("_'E1_(A_)\n"));
  QVERIFY(!pareceTopcon("Nome;Este;Norte\nP1;1;2\n"));
  // E1 is occupied twice but is listed once, in the order of first appearance.
  const Levantamento l = lerTopcon("_'E1_()\n_'E2_()\n_'E1_()\n_+A_ R0001000m0900000+0000000d\n");
  QCOMPARE(l.estacoes(), (QStringList{"E1", "E2"}));
  QCOMPARE(l.totalLeituras(), 1);
}

void TstEstacaoTotal::traverseComesBack_data() {
  QTest::addColumn<QJsonObject>("plano");
  QTest::addColumn<bool>("reduce");
  QTest::addColumn<bool>("typedAzimuth");
  // A closed traverse of six stations around a farm far from the central meridian, with
  // radiations, a station occupied twice and mixed line ends.
  QJsonObject chained = TopconSim::poligonal(false);
  // toArray() returns a copy, so the extended list has to be stored back into the plan below.
  QJsonArray setups = chained["setups"].toArray();
  // The second occupation of E3 has its own instrument height and circle offset, and reads R3
  // again. Both sets must lead to the same coordinates, and R3 must still come out as one point.
  setups.append(
      QJsonObject{{"station", "E3"},
                  {"hi", 1.5},
                  {"offset", 200.0},
                  {"readings", QJsonArray{QJsonObject{{"p", "E2"}, {"hp", 1.6}, {"code", "RE"}},
                                          QJsonObject{{"p", "R3"}}}}});
  chained["setups"] = setups;
  QTest::newRow("closed traverse, plane") << chained << false << false;
  // The flag goes both into the plan, for the simulator, and into the row, for the calculation.
  // The two must agree, or distances written one way would be read the other.
  chained["reduce"] = true;
  QTest::newRow("closed traverse, reduced to UTM") << chained << true << false;
  // Radiations up to 100 m from one station oriented by a typed azimuth, 7 digits, 3 decimals.
  QJsonObject rp{{"S", QJsonArray{500100, 7300200, 500}}, {"B", QJsonArray{500100, 7300300, 501}}};
  // The back-sight has to be the first reading, because the test takes the orientation target from
  // there. B lies due north of S, so the typed azimuth is 0.
  QJsonArray rr{QJsonObject{{"p", "B"}, {"hp", 1.7}, {"code", "RE"}}};
  for (int i = 0; i < 12; ++i) {
    const QString n = QString("P%1").arg(i + 1);
    rp[n] = QJsonArray{500100 + (10 + 7 * i) * std::sin(i * 0.5),
                       7300200 + (10 + 7 * i) * std::cos(i * 0.5), 498 + i};
    // Every third point comes without code or prism height, and the others alternate the "d" flag,
    // so one setup mixes the forms a reading can take.
    rr.append(i % 3 == 0
                  ? QJsonObject{{"p", n}, {"plus", true}}
                  : QJsonObject{{"p", n}, {"hp", 1.2}, {"code", "DIVISA"}, {"d", i % 2 == 0}});
  }
  QTest::newRow("radiations, typed azimuth")
      << QJsonObject{{"decimals", 3},
                     {"angleDigits", 7},
                     {"zone", 22},
                     {"points", rp},
                     {"setups",
                      QJsonArray{QJsonObject{
                          {"station", "S"}, {"hi", 1.55}, {"offset", 12.5}, {"readings", rr}}}}}
      << false << true;
}

void TstEstacaoTotal::traverseComesBack() {
  QFETCH(QJsonObject, plano);
  QFETCH(bool, reduce);
  QFETCH(bool, typedAzimuth);
  const QByteArray raw = simulate(plano);
  QVERIFY(!raw.isEmpty());
  QVERIFY(pareceTopcon(raw));
  const Levantamento l = lerTopcon(raw);
  QVERIFY2(l.erro.isEmpty(), qPrintable(l.erro));
  // The simulator's lines must be read without a single warning; otherwise a skipped reading could
  // go unnoticed until the count at the end.
  QVERIFY2(l.avisos.isEmpty(), qPrintable(l.avisos.join('\n')));
  const QJsonObject pts = plano["points"].toObject();
  const QString first = plano["setups"].toArray()[0].toObject()["station"].toString();
  const QString back =
      plano["setups"].toArray()[0].toObject()["readings"].toArray()[0].toObject()["p"].toString();
  Config cfg;
  cfg.fuso = plano["zone"].toInt();
  cfg.reduzirUtm = reduce;
  const auto known = [&](const QString& n) {
    const QJsonArray a = pts[n].toArray();
    Conhecido c;
    c.este = a[0].toDouble();
    c.norte = a[1].toDouble();
    c.cota = a[2].toDouble();
    c.temCota = true;
    return c;
  };
  // The calculation is given as little as it needs: the first station and one orientation. The
  // other coordinates in the plan are held back as the truth to compare with.
  cfg.conhecidos[first] = known(first);
  if (typedAzimuth) {
    const QJsonArray s = pts[first].toArray(), b = pts[back].toArray();
    // East comes first in atan2 because azimuths run clockwise from north. Adding 360 before fmod
    // turns a negative result such as -90 into 270 and leaves 0 as 0.
    cfg.azimutes[first] =
        std::fmod(qRadiansToDegrees(std::atan2(b[0].toDouble() - s[0].toDouble(),
                                               b[1].toDouble() - s[1].toDouble())) +
                      360.0,
                  360.0);
  } else {
    cfg.conhecidos[back] = known(back);
  }
  const Resultado r = calcular(l, cfg);
  QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
  int checked = 0;
  double worst = 0;
  for (const PontoCalculado& p : r.pontos) {
    const QJsonArray t = pts[p.nome].toArray();
    QVERIFY2(!t.isEmpty(), qPrintable(p.nome));
    const double dE = p.este - t[0].toDouble(), dN = p.norte - t[1].toDouble(),
                 dZ = p.cota - t[2].toDouble();
    worst = std::max({worst, std::abs(dE), std::abs(dN), std::abs(dZ)});
    QVERIFY2(std::abs(dE) < 1e-3 && std::abs(dN) < 1e-3 && std::abs(dZ) < 1e-3,
             qPrintable(QString("%1: dE %2 dN %3 dZ %4").arg(p.nome).arg(dE).arg(dN).arg(dZ)));
    ++checked;
  }
  // Catches points that were lost or returned twice. The closed traverse has 13 points and 2 given
  // ones, so 11 are expected; the typed-azimuth plan has 14 and 1, so 13, with the back-sight
  // among the calculated.
  QCOMPARE(checked, pts.size() - int(cfg.conhecidos.size()));
  qInfo("maior diferença: %.6f m", worst);
  // The closing station reads its way back within tolerance: no alert on the closure.
  for (const Conferencia& c : r.conferencias)
    if (c.texto.startsWith("E1 medido")) QCOMPARE(c.alerta, 0);
}

void TstEstacaoTotal::checks() {
  // From one given station: A read twice 25.431 and 25.436 m (not consecutive), B twice equal
  // and not consecutive, C in two identical consecutive lines, D 300.1 m away.
  const QByteArray raw =
      "_'S_() 0\n"
      "_+R_ R0100000m0900000+0000000d\n"
      "_+A_ R0025431m0900000+0900000d\n"
      "_+B_ R0010000m0900000+1800000d\n"
      "_+A_ R0025436m0900000+0900000d\n"
      "_+B_ R0010000m0900000+1800000d\n"
      "_+C_ R0010000m0900000+2700000d\n"
      "_+C_ R0010000m0900000+2700000d\n"
      "_+D_ R0300100m0900000+0450000d\n";
  const Levantamento l = lerTopcon(raw);
  Config cfg;
  cfg.reduzirUtm = false;
  // S is given without a height, and all zenith angles are 90°, so slope distances are also the
  // horizontal ones.
  cfg.conhecidos["S"] = Conhecido{1000, 2000, 0, false, 0, 0, 0};
  // The back-sight is read at 0° and its azimuth is 0, so circle readings are azimuths as they
  // stand. A, at 90°, lies due east, which is why its 5 mm show up in E and leave N at 0.
  cfg.azimutes["S"] = 0;
  const Resultado r = calcular(l, cfg);
  QStringList got;
  // The flag goes in front of the text so that the comparison covers the order and the severity as
  // well as the wording. A appears twice: once for its coordinates and once for its two distances,
  // of which the first counts.
  for (const Conferencia& c : r.conferencias) got << QString("%1 %2").arg(c.alerta).arg(c.texto);
  // Alerts first, each group in the order the checks were made; identical texts once.
  QCOMPARE(got,
           (QStringList{
               "1 Ponto D a 300,1 m da S — visada longa, confira",
               "1 Ponto B lido 2× igual da S — entra uma vez",
               "1 Ponto C lido 2× igual da S — entra uma vez",
               "0 A medido da S × coordenada calculada: diferença 0,005 m (E +0,005 · N +0,000)",
               "0 B medido da S × coordenada calculada: diferença 0,000 m (E +0,000 · N +0,000)",
               "0 A lido 2× da S: 25,431 × 25,436 m (5 mm) — vale a 1ª"}));
  // R, A, B, C and D: repeated readings add no points. R is calculated too, as its coordinates
  // were not given.
  QCOMPARE(r.pontos.size(), size_t(5));
  QVERIFY(r.pontos[0].apoio);  // the back-sight
}

void TstEstacaoTotal::scaleFactorMatchesGeographicLib() {
  for (int zone = 18; zone <= 26; ++zone)
    for (double e : {180000.0, 320000.0, 500000.0, 690000.0}) {
      const double n = 7500000 + zone * 10000;
      // The codes for zones 18 to 25 run in sequence, 31978 to 31985, and zone 26 lies outside it.
      const int epsg = zone == 26 ? 5396 : 31960 + zone;
      const RunTool::Result geo =
          RunTool::run("cs2cs", {QString("EPSG:%1").arg(epsg), "+to", "EPSG:4674", "-f", "%.12f"},
                       QString("%1 %2\n").arg(e, 0, 'f', 3).arg(n, 0, 'f', 3).toUtf8());
      // simplified() turns tabs and line ends into single blanks, so the split yields clean
      // fields. Latitude comes first, which is also the order the next tool expects.
      const QList<QByteArray> ll = geo.out.simplified().split(' ');
      QVERIFY(ll.size() >= 2);
      // The central meridian follows from the zone: 6 x 23 - 183 = -45 for zone 23.
      const RunTool::Result tm = RunTool::run(
          "TransverseMercatorProj", {"-l", QString::number(6 * zone - 183), "-k", "0.9996"},
          ll[0] + ' ' + ll[1] + '\n');
      const QList<QByteArray> f = tm.out.simplified().split(' ');
      QVERIFY2(f.size() >= 4, tm.err.constData());
      // The tool prints easting, northing, convergence and scale, so the scale is the fourth
      // field.
      const double k = f[3].toDouble();
      // 1e-8 amounts to 0.01 mm in a kilometre.
      QVERIFY2(std::abs(fatorEscalaUtm(e, n, zone) - k) < 1e-8,
               qPrintable(QString("zona %1 E %2: %3 vs %4")
                              .arg(zone)
                              .arg(e)
                              .arg(fatorEscalaUtm(e, n, zone), 0, 'g', 12)
                              .arg(k, 0, 'g', 12)));
    }
  // On the central meridian the factor is the projection's own 0.9996 at whatever northing, which
  // gives a check that needs no outside tool.
  QCOMPARE(fatorEscalaUtm(500000, 7400000, 23), 0.9996);
}

QTEST_MAIN(TstEstacaoTotal)
#include "tst_estacaototal.moc"
