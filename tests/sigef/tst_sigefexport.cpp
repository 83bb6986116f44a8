// The SIGEF spreadsheet written into the official model, checked with Python's zipfile
// and XML and with LibreOffice.
#include <QtTest>

#include "base/OdsWriter.h"
#include "sigef/SigefExport.h"
#include "sigef/SigefExportInternal.h"
#include "sigef/SigefOdsImport.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

using namespace SigefExport;

namespace {

// Exports small parcels to .ods files and reads them back with tools that share no code with the
// exporter: a Python script for cells, lists, fields, rows and members, LibreOffice for what a
// user would see, and xmllint for the XML. The helpers build valid input, and a test changes just
// the part it is about. inspect turns a written file into one JSON object, which cell and current
// then query. exportSpreadsheet takes the built-in model, while exportSpreadsheetWithModel lets a
// test pass the model path and so force the sheet built in code. The slots share one temporary
// directory, so a new test needs file names of its own.
QString u(const char* s) {
  return QString::fromUtf8(s);
}

// Leaves tipoIdentificacao and parcelaNumero unset, so an export of this data shows the defaults
// "Matrícula:" and "001".
IdentificationData ident() {
  IdentificationData d;
  d.naturezaServico = "Particular";
  d.tipoPessoa = u("Física");
  d.nome = u("José da Silva");
  d.cpfCnpj = "123.456.789-09";
  // The angle brackets and the ampersand must be escaped in content.xml. Without that the XML
  // would not parse, or the name read back from B10 and B3 would differ.
  d.denominacao = u("Sítio <Boa> & Vista");
  d.situacao = u("Imóvel Registrado");
  d.naturezaArea = "Particular";
  d.codigoImovel = "950.123.456.789-0";
  d.cns = "12.345-6";
  d.valorIdentificacao = "4.321";
  d.municipios = u("São Paulo-SP");
  d.lado = "Interno";
  return d;
}

// Gives n vertices that step by 0.001 degree. The first one has its own coordinates and height,
// chosen for the number formatting.
QList<Sigef::GeodeticPoint> points(int n) {
  QList<Sigef::GeodeticPoint> pts;
  for (int i = 0; i < n; ++i) {
    Sigef::GeodeticPoint p;
    p.latitude = -23.123456789 - i * 0.001;
    p.longitude = -51.5 + i * 0.001;
    if (i == 0) {
      // Seconds where rounding and truncation part: 24.4446" and 59.9996".
      p.latitude = -(23 + 7 / 60.0 + 24.4446 / 3600);
      // Rounding to three decimals has to carry: 59.9996" becomes 60.000", which moves up to the
      // minutes and gives "51 30 00,000 W". Truncating would give 51 29 59,999. The latitude's
      // 24.4446" becomes 24,445 instead of 24,444.
      p.longitude = -(51 + 29 / 60.0 + 59.9996 / 3600);
    }
    // Three decimals are written, so 812.3456 becomes "812,346" and -3.5 becomes "-3,500", which
    // also covers the minus sign and the padding zeros.
    p.height = i == 0 ? 812.3456 : -3.5;
    // Padded to four digits: i = 0 gives ABCD-M-0001 and i = 1999 gives ABCD-M-2000. The error
    // texts expected in refused_data rely on this form.
    p.name = QStringLiteral("ABCD-M-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    pts << p;
  }
  return pts;
}

// The matrícula and the descriptive text change with i, so an extra written beside the wrong
// vertex shows up in the comparisons.
QList<VertexExtra> extras(int n) {
  QList<VertexExtra> out;
  for (int i = 0; i < n; ++i) {
    VertexExtra e;
    e.sigmaLong = 0.05;
    // Sigmas are written with two decimals. 1.236 tells rounding, "1,24", from truncation, "1,23".
    e.sigmaLat = 1.236;
    e.sigmaH = 0.1;
    e.metodoPosicionamento = "PG1";
    e.tipoLimite = "LA1";
    e.cns = "111";
    e.matricula = QString::number(100 + i);
    e.descritivo = u("Confrontante nº %1").arg(i);
    out << e;
  }
  return out;
}

// Points at the model in the source tree, not at the copy inside the program, so the two can be
// compared.
QString modelPath() {
  return TestPaths::sourceDir() + "/resources/sigef_planilha_modelo.ods";
}

// What the oracle reads from a written file.
QJsonObject inspect(const QString& path) {
  // The script prints JSON on its standard output. A failed run only logs a warning here. Output
  // that is not JSON gives an empty object, so the caller's first comparison with a non-empty text
  // is what fails the test.
  const RunTool::Result r =
      RunTool::run(TestPaths::python(), {TestPaths::data("sigef/ods_cells.py"), path});
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  return QJsonDocument::fromJson(r.out).object();
}

// A sheet or address that the JSON lacks reads as an empty string. Comparing with QString()
// therefore means "nothing there", whether the cell is blank or absent.
QString cell(const QJsonObject& o, const char* sheet, const char* addr) {
  return o["sheets"].toObject()[sheet].toObject()[addr].toString();
}

// Returns each option the script reports for the list, not just the first. Comparing with a
// one-element list so also proves that no second option is selected.
QStringList current(const QJsonObject& o, const char* list) {
  QStringList out;
  for (const QJsonValue& v : o["lists"].toObject()[list].toArray()) out << v.toString();
  return out;
}

}  // namespace

// QtTest calls the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. The temporary directory lives
// as long as the test object and is deleted with it.
class TestSigefExport : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

 private slots:
  void tooFewVertices_data() {
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("extraCount");
    QTest::newRow("two vertices") << 2 << 2;
    // Enough vertices but one extra short: the two lists are matched by index, so unequal lengths
    // are refused as well.
    QTest::newRow("three vertices, two extras") << 3 << 2;
    QTest::newRow("none") << 0 << 0;
  }
  void tooFewVertices() {
    QFETCH(int, vertices);
    QFETCH(int, extraCount);
    const QString path = dir.filePath("poucos.ods");
    QString err;
    QVERIFY(!exportSpreadsheet(path, 22, ident(), points(vertices), extras(extraCount), &err));
    QCOMPARE(err, u("São necessários ao menos 3 vértices, com dados extras correspondentes, "
                    "para exportar."));
    QVERIFY(!QFile::exists(path));
    // The error argument is optional. The same refusal has to work when the caller passes no
    // string to fill.
    QVERIFY(!exportSpreadsheet(path, 22, ident(), points(vertices), extras(extraCount)));
  }

  // The expected meridian follows from the zone as 6 * zone - 183: zone 22 gives 132 - 183 = -51,
  // zone 23 gives -45, 18 gives -75 and 26 gives -27. The list option carries a leading blank that
  // the cell D9 does not have.
  void labelsAndControls_data() {
    QTest::addColumn<QString>("tipoPessoa");
    QTest::addColumn<QString>("tipoIdentificacao");
    QTest::addColumn<QString>("parcela");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QStringList>("expected");  // A6, A7, pessoa, A15, ident list, B4, D9, meridian
    QTest::newRow("física, defaults, zone 22")
        << u("Física") << ""
        << "" << 22 << QStringList{"Nome:",         "CPF:", u("Física"), u("Matrícula:"),
                                   u("Matrícula:"), "001",  "-51",       " -51"};
    // The exact text "Jurídica" switches both person labels, to "Razão Social:" and "CNPJ:". A
    // given identification type and parcel number replace the defaults.
    QTest::newRow("jurídica, transcrição, zone 23")
        << u("Jurídica") << u("Transcrição:") << "007" << 23
        << QStringList{u("Razão Social:"), "CNPJ:", u("Jurídica"), u("Transcrição:"),
                       u("Transcrição:"),  "007",   "-45",         " -45"};
    // Lower case is not "Jurídica": person labels stay, the list keeps the model's choice.
    QTest::newRow("jurídica in lower case")
        << u("jurídica") << ""
        << "" << 18 << QStringList{"Nome:",         "CPF:", u("Física"), u("Matrícula:"),
                                   u("Matrícula:"), "001",  "-75",       " -75"};
    // The model has no -27: the list gets that option, so it says what D9 says.
    QTest::newRow("zone 26") << u("Física") << ""
                             << "" << 26
                             << QStringList{"Nome:",         "CPF:", u("Física"), u("Matrícula:"),
                                            u("Matrícula:"), "001",  "-27",       " -27"};
  }
  void labelsAndControls() {
    QFETCH(QString, tipoPessoa);
    QFETCH(QString, tipoIdentificacao);
    QFETCH(QString, parcela);
    QFETCH(int, zone);
    QFETCH(QStringList, expected);
    IdentificationData d = ident();
    d.tipoPessoa = tipoPessoa;
    d.tipoIdentificacao = tipoIdentificacao;
    d.parcelaNumero = parcela;
    const QString path =
        dir.filePath(QStringLiteral("rotulos-%1.ods").arg(QTest::currentDataTag()));
    // Preset so that the next check can tell "left alone" from "cleared". An export that used the
    // model without trouble must not touch the string, because text in it after a success is a
    // warning.
    QString err = "intocado";
    QVERIFY(exportSpreadsheet(path, zone, d, points(3), extras(3), &err));
    QCOMPARE(err, QStringLiteral("intocado"));
    const QJsonObject o = inspect(path);
    QCOMPARE(cell(o, "identificacao", "A6"), expected[0]);
    QCOMPARE(cell(o, "identificacao", "A7"), expected[1]);
    QCOMPARE(current(o, "lstTipoPessoa"), QStringList{expected[2]});
    QCOMPARE(cell(o, "identificacao", "A15"), expected[3]);
    QCOMPARE(current(o, "lstTipoIdentificacao"), QStringList{expected[4]});
    QCOMPARE(cell(o, "perimetro_1", "B4"), expected[5]);
    // The parcel number is stored twice, in cell B4 and in the text field of the form control.
    // Both must agree, or the form would show another number than the sheet.
    QCOMPARE(o["fields"].toObject()["fieldParcelNumber"].toString(), expected[5]);
    QCOMPARE(cell(o, "perimetro_1", "D9"), expected[6]);
    QCOMPARE(current(o, "lstMeridianos"), QStringList{expected[7]});
  }

  void cellsRowsAndMembers() {
    const QString path = dir.filePath("completa.ods");
    QVERIFY(exportSpreadsheet(path, 22, ident(), points(3), extras(3)));
    const QJsonObject o = inspect(path);
    const IdentificationData d = ident();
    // Pairs each address with the field it must hold. Both sides come from ident(), so a changed
    // value there needs no change here.
    const QList<QPair<const char*, QString>> identCells{{"B2", d.naturezaServico},
                                                        {"B5", d.tipoPessoa},
                                                        {"B6", d.nome},
                                                        {"B7", d.cpfCnpj},
                                                        {"B10", d.denominacao},
                                                        {"B11", d.situacao},
                                                        {"B12", d.naturezaArea},
                                                        {"B13", d.codigoImovel},
                                                        {"B14", d.cns},
                                                        {"B15", d.valorIdentificacao},
                                                        {"B17", d.municipios}};
    for (const auto& c : identCells) QCOMPARE(cell(o, "identificacao", c.first), c.second);
    // The CPF has a form field besides cell B7, and both are written.
    QCOMPARE(o["fields"].toObject()["fieldCPF"].toString(), d.cpfCnpj);
    // The property name appears on both sheets: in B10 of identificacao and here.
    QCOMPARE(cell(o, "perimetro_1", "B3"), d.denominacao);
    QCOMPARE(cell(o, "perimetro_1", "B5"), QStringLiteral("Interno"));
    QCOMPARE(cell(o, "perimetro_1", "B9"), u("Geográfica"));
    QCOMPARE(cell(o, "perimetro_1", "F9"), QStringLiteral("Sul"));
    QCOMPARE(current(o, "lstTypeSide"), QStringList{"Interno"});
    QCOMPARE(current(o, "lstTypeCoord"), QStringList{u("Geográfica")});
    QCOMPARE(current(o, "lstHemisferio"), QStringList{"Sul"});
    // The model's labels and headers stay where they were.
    QCOMPARE(cell(o, "perimetro_1", "J10"), QStringLiteral("Confrontante"));
    QCOMPARE(cell(o, "perimetro_1", "A11"), u("Vértice"));
    QCOMPARE(cell(o, "perimetro_1", "L11"), QStringLiteral("Descritivo"));

    // Rows 12 to 14 hold the vertices, with the number texts.
    const QStringList row12{"ABCD-M-0001", "51 30 00,000 W",
                            "0,05",        "23 07 24,445 S",
                            "1,24",        "812,346",
                            "0,10",        "PG1",
                            "LA1",         "111",
                            "100",         u("Confrontante nº 0")};
    const char* cols = "ABCDEFGHIJKL";
    // Builds the address from the column letter and the row, so j = 3 gives "D12". The order in
    // row12 is the sheet's: longitude and its sigma come before latitude and its sigma. The
    // coordinates have no sign, only the letters W and S.
    for (int j = 0; j < 12; ++j)
      QCOMPARE(cell(o, "perimetro_1", QByteArray(1, cols[j]).append("12").constData()), row12[j]);
    QCOMPARE(cell(o, "perimetro_1", "F13"), QStringLiteral("-3,500"));
    QCOMPARE(cell(o, "perimetro_1", "A14"), QStringLiteral("ABCD-M-0003"));
    // Three vertices fill rows 12 to 14, so row 15 must still be empty.
    QCOMPARE(cell(o, "perimetro_1", "A15"), QString());
    // A written cell is a string cell with the model's style kept.
    const QJsonArray t = o["types"].toObject()["perimetro_1"].toObject()["F12"].toArray();
    QCOMPARE(t, (QJsonArray{"string", "string", false}));
    // Then the model's four remaining empty data rows as one group, and the rest.
    const QJsonArray rows = o["rows"].toObject()["perimetro_1"].toArray();
    // Guards the fixed indices below, the highest of which is 15.
    QVERIFY(rows.size() > 15);
    // An entry holds a repeat count and then a style name, counted from zero, so rows[11] is sheet
    // row 12. The vertex rows have to stand alone with a count of 1, since a repeated row would
    // show one vertex several times.
    QCOMPARE(rows[11].toArray()[0].toInt(), 1);
    QCOMPARE(rows[13].toArray()[0].toInt(), 1);
    QCOMPARE(rows[14].toArray()[0].toInt(), 4);
    QCOMPARE(rows[11].toArray()[1], rows[14].toArray()[1]);  // same row style
    QCOMPARE(rows[15].toArray()[0].toInt(), 4);

    // Every member of the model, in its order, stored; "mimetype" first.
    const QJsonObject model = inspect(modelPath());
    // The model goes through the same script, so both name lists are read in the same way and can
    // be compared directly.
    QStringList written, expectedNames;
    for (const QJsonValue& m : o["members"].toArray()) {
      written << m.toArray()[0].toString();
      // The second item is the zip compression method, and 0 means stored without compression.
      QCOMPARE(m.toArray()[1].toInt(), 0);
    }
    for (const QJsonValue& m : model["members"].toArray())
      expectedNames << m.toArray()[0].toString();
    // The OpenDocument format wants this member first and uncompressed, so that programs can tell
    // the file type from the first bytes.
    QCOMPARE(written.first(), QStringLiteral("mimetype"));
    QCOMPARE(written, expectedNames);
    // The other sheets pass through unchanged.
    QCOMPARE(o["sheets"].toObject()["parametros_controles"],
             model["sheets"].toObject()["parametros_controles"]);
    QCOMPARE(o["sheets"].toObject()["sobre"], model["sheets"].toObject()["sobre"]);
  }

  // LibreOffice opens the file and shows the values written.
  void libreOfficeShowsTheCells() {
    const QString path = dir.filePath("lo.ods");
    QVERIFY(exportSpreadsheet(path, 22, ident(), points(3), extras(3)));
    const QString out = dir.filePath("csv");
    QDir().mkpath(out);
    // A profile of its own keeps the run apart from a LibreOffice the user has open and from that
    // user's settings. The last filter value, -1, writes each sheet to its own file, which gives
    // the names lo-<sheet>.csv that readCsv opens.
    const RunTool::Result r = RunTool::run(
        "soffice",
        {"--headless", "-env:UserInstallation=file://" + dir.filePath("lo-perfil"), "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
         "--outdir", out, path});
    // Tells a program that is not installed from a conversion that failed, which the exit code
    // covers next.
    QVERIFY2(r.started, "soffice não encontrado");
    QCOMPARE(r.exitCode, 0);
    // Leaves the parsing to Python's csv module, because cells such as "0,05" contain the
    // separator and are quoted. If the file is absent the result is an empty list, and the size
    // checks below then fail the test before a row is indexed.
    auto readCsv = [&](const QString& sheet) {
      QFile f(out + "/lo-" + sheet + ".csv");
      if (!f.open(QIODevice::ReadOnly)) return QList<QStringList>();
      const RunTool::Result p = RunTool::python(
          "import csv, json, sys; print(json.dumps(list(csv.reader(sys.stdin))))", {}, f.readAll());
      QList<QStringList> rows;
      for (const QJsonValue& row : QJsonDocument::fromJson(p.out).array()) {
        QStringList cells;
        for (const QJsonValue& c : row.toArray()) cells << c.toString();
        rows << cells;
      }
      return rows;
    };
    const QList<QStringList> id = readCsv("identificacao");
    const QList<QStringList> pe = readCsv("perimetro_1");
    QVERIFY(id.size() >= 17);
    QVERIFY(pe.size() >= 14);
    const IdentificationData d = ident();
    // Rows and columns count from zero here, so id[1].value(1) is B2. value() gives an empty
    // string when a row has fewer columns.
    QCOMPARE(id[1].value(1), d.naturezaServico);      // B2
    QCOMPARE(id[14].value(1), d.valorIdentificacao);  // B15
    QCOMPARE(id[5].value(1), d.nome);
    QCOMPARE(pe[3].value(1), QStringLiteral("001"));  // B4
    QCOMPARE(pe[8].value(3), QStringLiteral("-51"));  // D9
    // Only columns A to L belong to a vertex, so cells further right are cut off before comparing.
    QCOMPARE(pe[11].mid(0, 12),
             (QStringList{"ABCD-M-0001", "51 30 00,000 W", "0,05", "23 07 24,445 S", "1,24",
                          "812,346", "0,10", "PG1", "LA1", "111", "100", u("Confrontante nº 0")}));
    QCOMPARE(pe[12].value(0), QStringLiteral("ABCD-M-0002"));
    QCOMPARE(pe[13].value(5), QStringLiteral("-3,500"));
  }

  // Nothing absurd reaches the sheet: the export refuses before writing, and a file
  // already at the path stays as it was.
  void refused_data() {
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("vertex");  // -1: all vertices good
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");
    const double nan = qQNaN();
    // Takes the vertex number as the message shows it, counted from 1, and uses it for the name as
    // well: bad("2", "latitude", "nan") gives "O vértice 2 (ABCD-M-0002) tem latitude inválido:
    // nan." and the closing advice.
    auto bad = [](const char* v, const char* field, const char* value) {
      return u("O vértice %1 (ABCD-M-000%1) tem %2 inválido: %3. Corrija-o antes de exportar; "
               "nada foi gravado.")
          .arg(v, field, value);
    };
    // Zone 0 stands for a drawing with no zone set and gets a message of its own. Zone 17 is a
    // real zone outside the accepted 18 to 26.
    QTest::newRow("no zone") << 0 << -1 << "" << 0.0 << u("defina o fuso UTM do desenho");
    QTest::newRow("zone 17")
        << 17 << -1 << "" << 0.0
        << u("Fuso UTM 17 fora do Brasil: defina o fuso UTM do desenho (18 a 26).");
    // The vertex column is a list index from 0, while the message counts from 1, so index 1 is
    // reported as vertex 2.
    QTest::newRow("latitude nan") << 22 << 1 << "latitude" << nan << bad("2", "latitude", "nan");
    QTest::newRow("longitude 1e300")
        << 22 << 2 << "longitude" << 1e300 << bad("3", "longitude", "1e+300");
    QTest::newRow("height infinite")
        << 22 << 0 << "height" << qInf() << bad("1", "altitude (h)", "inf");
    QTest::newRow("height 1e300") << 22 << 1 << "height" << -1e300
                                  << bad("2", "altitude (h)", "-1e+300");
    QTest::newRow("sigma long nan")
        << 22 << 0 << "sigmaLong" << nan << bad("1", "sigma long", "nan");
    QTest::newRow("sigma lat huge")
        << 22 << 1 << "sigmaLat" << 1e300 << bad("2", "sigma lat", "1e+300");
    // A small finite number is refused too, because a sigma cannot be below zero.
    QTest::newRow("sigma h negative")
        << 22 << 2 << "sigmaH" << -0.01 << bad("3", "sigma h", "-0.01");
  }
  void refused() {
    QFETCH(int, zone);
    QFETCH(int, vertex);
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, error);
    QList<Sigef::GeodeticPoint> pts = points(3);
    QList<VertexExtra> ex = extras(3);
    // With -1 the points and extras stay valid, so only the zone can cause the refusal.
    if (vertex >= 0) {
      if (field == "latitude") pts[vertex].latitude = value;
      if (field == "longitude") pts[vertex].longitude = value;
      if (field == "height") pts[vertex].height = value;
      if (field == "sigmaLong") ex[vertex].sigmaLong = value;
      if (field == "sigmaLat") ex[vertex].sigmaLat = value;
      if (field == "sigmaH") ex[vertex].sigmaH = value;
    }
    const QString path = dir.filePath(QStringLiteral("recusa-%1.ods").arg(QTest::currentDataTag()));
    const QString missing = dir.filePath("sem-modelo.ods");
    // Runs once with the model and once with a path where there is none. The error must be the
    // same in both, which shows that bad data is not reported as a model problem and does not lead
    // to the sheet built in code.
    for (const bool model : {true, false}) {
      {
        // The inner block closes the file, so its bytes are on disk before the export runs. It
        // also puts the old content back for the second pass.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
      }
      QString err;
      QVERIFY(!exportSpreadsheetWithModel(model ? modelPath() : missing, path, zone, ident(), pts,
                                          ex, &err));
      QCOMPARE(err, error);
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      // The old bytes must survive the refusal. An export that opened the target before checking
      // the data would have emptied it.
      QCOMPARE(f.readAll(), QByteArray("anterior"));
    }
  }

  // F9 and the hemisphere list follow the parcel's latitudes, in the model and in the
  // code-built sheet.
  void hemisphereFollowsTheLatitudes_data() {
    QTest::addColumn<bool>("model");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<QString>("hemisphere");
    QTest::addColumn<QString>("letter");
    QTest::newRow("model, south") << true << -23.1 << "Sul"
                                  << "S";
    QTest::newRow("model, north") << true << 2.5 << "Norte"
                                  << "N";
    // With model set to false the test passes a path that does not exist, which makes the export
    // build the sheet in code.
    QTest::newRow("code-built, north") << false << 2.5 << "Norte"
                                       << "N";
    // At -0.2 the whole degrees are 0, so the hemisphere has to come from the signed value and not
    // from the degrees part.
    QTest::newRow("code-built, south") << false << -0.2 << "Sul"
                                       << "S";
  }
  void hemisphereFollowsTheLatitudes() {
    QFETCH(bool, model);
    QFETCH(double, latitude);
    QFETCH(QString, hemisphere);
    QFETCH(QString, letter);
    QList<Sigef::GeodeticPoint> pts = points(3);
    for (Sigef::GeodeticPoint& p : pts) p.latitude = latitude;
    const QString path =
        dir.filePath(QStringLiteral("hemisferio-%1.ods").arg(QTest::currentDataTag()));
    QString err;
    // The points lie near longitude -51.5, yet zone 20 must give the meridian 6 * 20 - 183 = -63.
    // D9 comes from the zone and not from the coordinates.
    QVERIFY(exportSpreadsheetWithModel(model ? modelPath() : dir.filePath("nenhum.ods"), path, 20,
                                       ident(), pts, extras(3), &err));
    const QJsonObject o = inspect(path);
    QCOMPARE(cell(o, "perimetro_1", "F9"), hemisphere);
    QCOMPARE(cell(o, "perimetro_1", "D9"), QStringLiteral("-63"));
    QVERIFY(cell(o, "perimetro_1", "D12").endsWith(" " + letter));
    // The selected list options are checked only for the file made from the model.
    if (model) {
      QCOMPARE(current(o, "lstHemisferio"), QStringList{hemisphere});
      QCOMPARE(current(o, "lstMeridianos"), QStringList{" -63"});
    }
  }

  // 2,000 vertices: the sheet keeps the model's 1,048,576 rows, and LibreOffice opens and
  // saves it again with every vertex row (read back by our reader and by its CSV).
  void manyVerticesKeepTheRowLimit() {
    const int n = 2000;
    const QString path = dir.filePath("muitos.ods");
    QVERIFY(exportSpreadsheet(path, 22, ident(), points(n), extras(n)));
    // Adds up the rows of perimetro_1 in content.xml. A row element stands for as many rows as its
    // repeat attribute says, or for one if it has none.
    const char* countRows =
        "import sys, zipfile, xml.etree.ElementTree as ET\n"
        "T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'\n"
        "root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))\n"
        "for t in root.iter(T + 'table'):\n"
        "    if t.get(T + 'name') == 'perimetro_1':\n"
        "        print(sum(int(r.get(T + 'number-rows-repeated', '1')) for r in t.iter(T + "
        "'table-row')))\n";
    // Measures the model first, so that a changed model is not mistaken for an export error. The
    // export must reach the same total: rows added for vertices have to be taken from the empty
    // repeated rows behind them.
    QCOMPARE(RunTool::python(countRows, {modelPath()}).out.trimmed(), QByteArray("1048576"));
    QCOMPARE(RunTool::python(countRows, {path}).out.trimmed(), QByteArray("1048576"));

    const QString saved = dir.filePath("muitos-lo");
    QDir().mkpath(saved);
    const QString profile = "-env:UserInstallation=file://" + dir.filePath("lo-perfil");
    RunTool::Result r = RunTool::run(
        "soffice", {"--headless", profile, "--convert-to", "ods", "--outdir", saved, path});
    QVERIFY2(r.started, "soffice não encontrado");
    QCOMPARE(r.exitCode, 0);
    const QString resaved = saved + "/muitos.ods";
    // Counted again after LibreOffice has saved the file, since vertex rows pushed past the
    // sheet's end would be lost at this step.
    QCOMPARE(RunTool::python(countRows, {resaved}).out.trimmed(), QByteArray("1048576"));
    SigefOdsImport::Planilha p;
    QString err;
    QVERIFY2(SigefOdsImport::ler(resaved, p, &err), qPrintable(err));
    QCOMPARE(p.vertices.size(), n);
    const QList<Sigef::GeodeticPoint> pts = points(n);
    const QList<VertexExtra> ex = extras(n);
    // vertexRow gives the twelve texts of a vertex, so the reader must return what the exporter
    // formats, in the same order, even after LibreOffice has rewritten the file.
    for (int i = 0; i < n; ++i) QCOMPARE(p.vertices[i], vertexRow(pts[i], ex[i]));

    const QString csv = dir.filePath("muitos-csv");
    QDir().mkpath(csv);
    r = RunTool::run(
        "soffice", {"--headless", profile, "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                    "--outdir", csv, resaved});
    QCOMPARE(r.exitCode, 0);
    QFile f(csv + "/muitos-perimetro_1.csv");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const RunTool::Result rows = RunTool::python(
        "import csv, json, sys; print(json.dumps(list(csv.reader(sys.stdin))))", {}, f.readAll());
    const QJsonArray table = QJsonDocument::fromJson(rows.out).array();
    // Eleven header rows come before the vertices, so vertex i is at index 11 + i and the last of
    // the 2,000 is at index 2010.
    QVERIFY(table.size() >= 11 + n);
    for (int i = 0; i < n; ++i) {
      QStringList cells;
      for (const QJsonValue& c : table[11 + i].toArray()) cells << c.toString();
      QCOMPARE(cells.mid(0, 12), vertexRow(pts[i], ex[i]));
    }
    // Nothing may follow the last vertex: either the CSV ends there or the next row starts with an
    // empty cell. The size is tested first so that the index is not used past the end.
    QVERIFY(table.size() == 11 + n || table[11 + n].toArray().first().toString().isEmpty());
  }

  // Control characters of typed or pasted texts: line breaks become the cell's paragraphs,
  // a tab a blank, the rest is dropped, and content.xml stays well-formed for xmllint.
  void controlCharacters_data() {
    QTest::addColumn<bool>("model");
    QTest::newRow("model") << true;
    QTest::newRow("code-built") << false;
  }
  void controlCharacters() {
    QFETCH(bool, model);
    IdentificationData d = ident();
    // The vertical tab counts as a line break, the tab turns into a blank and U+0001 is dropped,
    // which leaves "José", a break and "da Silva".
    d.nome = u("José\u000bda\tSilva\u0001");
    // A form field holds a single line, so the break becomes a blank there: "123 456".
    d.cpfCnpj = u("123\u000b456");
    // CR LF must give one break, not two, and U+2028 is a break as well. U+0007 and U+FFFF are not
    // allowed in XML 1.0 and have to go.
    d.municipios = u("São Paulo-SP\r\nCampinas-SP\u2028Santos-SP\u0007\uffff");
    QList<VertexExtra> ex = extras(3);
    // Only the escape character itself is dropped, so the printable "[0m" behind it stays. A lone
    // carriage return is a break too.
    ex[0].descritivo = u("Cerca\u000bde arame\u001b[0m\rfim");
    const QString path = dir.filePath(QStringLiteral("controle-%1.ods").arg(model));
    QString err;
    QVERIFY(exportSpreadsheetWithModel(model ? modelPath() : dir.filePath("nenhum.ods"), path, 22,
                                       d, points(3), ex, &err));
    const QString xml = dir.filePath(QStringLiteral("content-%1.xml").arg(model));
    // Unpacks content.xml to a file of its own, because xmllint reads plain XML and not a zip
    // package.
    QCOMPARE(RunTool::python("import sys, zipfile; open(sys.argv[2], 'wb').write("
                             "zipfile.ZipFile(sys.argv[1]).read('content.xml'))",
                             {path, xml})
                 .exitCode,
             0);
    const RunTool::Result lint = RunTool::run("xmllint", {"--noout", xml});
    QVERIFY2(lint.started, "xmllint não encontrado");
    QVERIFY2(lint.exitCode == 0, lint.err.constData());
    const QJsonObject o = inspect(path);
    QCOMPARE(cell(o, "identificacao", "B6"), u("José\nda Silva"));
    QCOMPARE(cell(o, "identificacao", "B17"), u("São Paulo-SP\nCampinas-SP\nSantos-SP"));
    QCOMPARE(cell(o, "perimetro_1", "L12"), u("Cerca\nde arame[0m\nfim"));
    if (model) QCOMPARE(o["fields"].toObject()["fieldCPF"].toString(), QStringLiteral("123 456"));
  }

  void codeBuiltWhenTheModelFails_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << u("planilha modelo do SIGEF não encontrada no programa");
    // An empty file is treated like a missing one and gives the same reason.
    QTest::newRow("empty") << "empty" << u("planilha modelo do SIGEF não encontrada no programa");
    QTest::newRow("not a zip") << "garbage"
                               << u("arquivo .ods/.zip inválido (sem diretório central)");
    QTest::newRow("no content") << "nocontent"
                                << "modelo sem content.xml";
    // Stops at the colon, since the parser's own text follows. The test compares only the start of
    // the message.
    QTest::newRow("bad xml") << "badxml" << u("XML do modelo inválido: ");
    QTest::newRow("no sheets") << "nosheets"
                               << "modelo sem as abas identificacao/perimetro_1";
    QTest::newRow("no row 12") << "norow" << u("modelo sem a linha de dados do perímetro");
    // No empty rows behind the data row to make room: the sheet would outgrow the model.
    QTest::newRow("no room") << "noroom" << u("o modelo não tem linhas vazias para 3 vértices");
  }
  void codeBuiltWhenTheModelFails() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString model = dir.filePath("modelo-" + kind + ".ods");
    // Leaves its elements open, and each kind below closes them or, for badxml, does not. The
    // namespace names are short ones, so norow and noroom are reached only while the export finds
    // the sheets without the full OpenDocument names.
    const QByteArray head =
        "<?xml version='1.0'?><office:document-content xmlns:office='o' xmlns:table='t' "
        "xmlns:text='x'><office:body><office:spreadsheet>";
    QByteArray content;
    if (kind == "badxml") content = head + "<table:table>";
    if (kind == "nosheets")
      content = head +
                "<table:table "
                "table:name='outra'/></office:spreadsheet></office:body></office:document-content>";
    // The sheet has eleven rows, written as one repeated element, and so ends just before row 12,
    // where the vertices start.
    if (kind == "norow")
      content =
          head +
          "<table:table table:name='identificacao'/><table:table table:name='perimetro_1'>"
          "<table:table-row table:number-rows-repeated='11'><table:table-cell/></table:table-row>"
          "</table:table></office:spreadsheet></office:body></office:document-content>";
    // This sheet has 12 + 1 = 13 rows, but three vertices need rows 12 to 14. Only one plain row
    // follows the data row, and there is no repeated empty group to take rows from.
    if (kind == "noroom")
      content =
          head +
          "<table:table table:name='identificacao'/><table:table table:name='perimetro_1'>"
          "<table:table-row table:number-rows-repeated='12'><table:table-cell/></table:table-row>"
          "<table:table-row><table:table-cell/></table:table-row>"
          "</table:table></office:spreadsheet></office:body></office:document-content>";
    // These two kinds are plain files and not zip packages. "missing" writes no file at all, and
    // the rest become real packages.
    if (kind == "garbage" || kind == "empty") {
      QFile f(model);
      QVERIFY(f.open(QIODevice::WriteOnly));
      if (kind == "garbage") f.write("isto não é um pacote");
    } else if (kind != "missing") {
      OdsWriter::Members m{{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}};
      // For nocontent the text is still empty, so the package holds only the mimetype member.
      if (!content.isEmpty()) m.emplace_back("content.xml", content);
      QVERIFY(OdsWriter::writeZip(model, m));
    }
    const QString path = dir.filePath("codigo-" + kind + ".ods");
    QString err;
    // A model that cannot be used does not make the export fail. It returns true and puts a
    // warning in err, so a caller has to look at err after a success too.
    QVERIFY(exportSpreadsheetWithModel(model, path, 22, ident(), points(3), extras(3), &err));
    const QString prefix = u("aviso: gerada sem o modelo oficial (");
    QVERIFY2(err.startsWith(prefix + reason) && err.endsWith(')'), qPrintable(err));
    const QJsonObject o = inspect(path);
    QStringList names;
    for (const QJsonValue& m : o["members"].toArray()) names << m.toArray()[0].toString();
    QCOMPARE(names.first(), QStringLiteral("mimetype"));
    // The keys of a QJsonObject come sorted, so this proves which sheets exist but not their order
    // in the file.
    QCOMPARE(QStringList(o["sheets"].toObject().keys()),
             (QStringList{"identificacao", "perimetro_1"}));
    // Same places as the model, except "Confrontante" one column to the left.
    const IdentificationData d = ident();
    QCOMPARE(cell(o, "identificacao", "A1"), u("Identificação do Serviço de Georreferenciamento"));
    QCOMPARE(cell(o, "identificacao", "B2"), d.naturezaServico);
    QCOMPARE(cell(o, "identificacao", "A6"), QStringLiteral("Nome:"));
    QCOMPARE(cell(o, "identificacao", "A13"), u("Código do Imóvel(SNCR/INCRA):"));
    QCOMPARE(cell(o, "identificacao", "A15"), u("Matrícula:"));
    QCOMPARE(cell(o, "identificacao", "A16"), u("Município(s):"));
    QCOMPARE(cell(o, "identificacao", "A17"), QString());
    QCOMPARE(cell(o, "identificacao", "B17"), d.municipios);
    QCOMPARE(cell(o, "perimetro_1", "B4"), QStringLiteral("001"));
    QCOMPARE(cell(o, "perimetro_1", "D9"), QStringLiteral("-51"));
    QCOMPARE(cell(o, "perimetro_1", "F9"), QStringLiteral("Sul"));
    QCOMPARE(cell(o, "perimetro_1", "I10"), QStringLiteral("Confrontante"));
    QCOMPARE(cell(o, "perimetro_1", "L11"), QStringLiteral("Descritivo"));
    QCOMPARE(cell(o, "perimetro_1", "F12"), QStringLiteral("812,346"));
    QCOMPARE(cell(o, "perimetro_1", "A14"), QStringLiteral("ABCD-M-0003"));
  }

  // Compares byte for byte, so a model edited in the source tree but not built into the program
  // fails here. The export has to run before res is opened, because until then the resource path
  // may not exist.
  void programResourceIsUsedAndMatchesTheModel() {
    QFile res(":/sigef/sigef_planilha_modelo.ods");
    // Registered by the first export.
    QVERIFY(exportSpreadsheet(dir.filePath("r.ods"), 22, ident(), points(3), extras(3)));
    QVERIFY(res.open(QIODevice::ReadOnly));
    QFile model(modelPath());
    QVERIFY(model.open(QIODevice::ReadOnly));
    QCOMPARE(res.readAll(), model.readAll());
  }

  void failedWriteIsReported() {
    // The parent folders do not exist, and the export must report that instead of creating them.
    const QString path = dir.filePath("nao/existe/saida.ods");
    QString err;
    QVERIFY(!exportSpreadsheet(path, 22, ident(), points(3), extras(3), &err));
    QVERIFY2(err.startsWith(u("Não foi possível criar o arquivo: ")), qPrintable(err));
    QVERIFY(!QFile::exists(path));
  }

  void overwritesAnExistingFile() {
    const QString path = dir.filePath("sobre.ods");
    QVERIFY(exportSpreadsheet(path, 22, ident(), points(3), extras(3)));
    // The second export has more vertices, so a file left over from the first one would lack the
    // fifth vertex in row 12 + 4 = 16.
    QVERIFY(exportSpreadsheet(path, 22, ident(), points(5), extras(5)));
    QCOMPARE(cell(inspect(path), "perimetro_1", "A16"), QStringLiteral("ABCD-M-0005"));
    // Hidden files are listed too, so a temporary file left beside the target, under a name that
    // contains "sobre", would show up.
    QCOMPARE(QDir(dir.path()).entryList({"*sobre*"}, QDir::Files | QDir::Hidden),
             QStringList{"sobre.ods"});
  }
};

QTEST_GUILESS_MAIN(TestSigefExport)
#include "tst_sigefexport.moc"
