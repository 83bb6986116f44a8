// The SIGEF spreadsheet written into the official model, checked with Python's zipfile
// and XML and with LibreOffice.
#include <QtTest>

#include "base/OdsWriter.h"
#include "sigef/SigefExport.h"
#include "sigef/SigefExportInternal.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

using namespace SigefExport;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

IdentificationData ident() {
  IdentificationData d;
  d.naturezaServico = "Particular";
  d.tipoPessoa = u("Física");
  d.nome = u("José da Silva");
  d.cpfCnpj = "123.456.789-09";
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

QList<Sigef::GeodeticPoint> points(int n) {
  QList<Sigef::GeodeticPoint> pts;
  for (int i = 0; i < n; ++i) {
    Sigef::GeodeticPoint p;
    p.latitude = -23.123456789 - i * 0.001;
    p.longitude = -51.5 + i * 0.001;
    p.height = i == 0 ? 812.3456 : -3.5;
    p.name = QStringLiteral("ABCD-M-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    pts << p;
  }
  return pts;
}

QList<VertexExtra> extras(int n) {
  QList<VertexExtra> out;
  for (int i = 0; i < n; ++i) {
    VertexExtra e;
    e.sigmaLong = 0.05;
    e.sigmaLat = 1.234;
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

QString modelPath() { return TestPaths::sourceDir() + "/resources/sigef_planilha_modelo.ods"; }

// What the oracle reads from a written file.
QJsonObject inspect(const QString& path) {
  const RunTool::Result r =
      RunTool::run(TestPaths::python(), {TestPaths::data("sigef/ods_cells.py"), path});
  if (r.exitCode != 0) qWarning("%s", r.err.constData());
  return QJsonDocument::fromJson(r.out).object();
}

QString cell(const QJsonObject& o, const char* sheet, const char* addr) {
  return o["sheets"].toObject()[sheet].toObject()[addr].toString();
}

QStringList current(const QJsonObject& o, const char* list) {
  QStringList out;
  for (const QJsonValue& v : o["lists"].toObject()[list].toArray()) out << v.toString();
  return out;
}

}  // namespace

class TestSigefExport : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

 private slots:
  void tooFewVertices_data() {
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("extraCount");
    QTest::newRow("two vertices") << 2 << 2;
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
    QVERIFY(!exportSpreadsheet(path, 22, ident(), points(vertices), extras(extraCount)));
  }

  void labelsAndControls_data() {
    QTest::addColumn<QString>("tipoPessoa");
    QTest::addColumn<QString>("tipoIdentificacao");
    QTest::addColumn<QString>("parcela");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QStringList>("expected");  // A6, A7, pessoa, A15, ident list, B4, D9, meridian
    QTest::newRow("física, defaults, zone 22")
        << u("Física") << "" << "" << 22
        << QStringList{"Nome:", "CPF:", u("Física"), u("Matrícula:"), u("Matrícula:"), "001",
                       "-51", " -51"};
    QTest::newRow("jurídica, transcrição, zone 23")
        << u("Jurídica") << u("Transcrição:") << "007" << 23
        << QStringList{u("Razão Social:"), "CNPJ:", u("Jurídica"), u("Transcrição:"),
                       u("Transcrição:"), "007", "-45", " -45"};
    // Lower case is not "Jurídica": person labels stay, the list keeps the model's choice.
    QTest::newRow("jurídica in lower case")
        << u("jurídica") << "" << "" << 18
        << QStringList{"Nome:", "CPF:", u("Física"), u("Matrícula:"), u("Matrícula:"), "001",
                       "-75", " -75"};
    // No option for -27: the model's selection stays.
    QTest::newRow("zone 26")
        << u("Física") << "" << "" << 26
        << QStringList{"Nome:", "CPF:", u("Física"), u("Matrícula:"), u("Matrícula:"), "001",
                       "-27", " -63"};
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
    const QString path = dir.filePath(QStringLiteral("rotulos-%1.ods").arg(QTest::currentDataTag()));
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
    QCOMPARE(o["fields"].toObject()["fieldParcelNumber"].toString(), expected[5]);
    QCOMPARE(cell(o, "perimetro_1", "D9"), expected[6]);
    QCOMPARE(current(o, "lstMeridianos"), QStringList{expected[7]});
  }

  void cellsRowsAndMembers() {
    const QString path = dir.filePath("completa.ods");
    QVERIFY(exportSpreadsheet(path, 22, ident(), points(3), extras(3)));
    const QJsonObject o = inspect(path);
    const IdentificationData d = ident();
    const QList<QPair<const char*, QString>> identCells{
        {"B2", d.naturezaServico}, {"B5", d.tipoPessoa}, {"B6", d.nome},
        {"B7", d.cpfCnpj},         {"B10", d.denominacao}, {"B11", d.situacao},
        {"B12", d.naturezaArea},   {"B13", d.codigoImovel}, {"B14", d.cns},
        {"B15", d.valorIdentificacao}, {"B17", d.municipios}};
    for (const auto& c : identCells) QCOMPARE(cell(o, "identificacao", c.first), c.second);
    QCOMPARE(o["fields"].toObject()["fieldCPF"].toString(), d.cpfCnpj);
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
    const QStringList row12{"ABCD-M-0001", "51 30 00,000 W", "0,05", "23 07 24,444 S", "1,23",
                            "812,346", "0,10", "PG1", "LA1", "111", "100", u("Confrontante nº 0")};
    const char* cols = "ABCDEFGHIJKL";
    for (int j = 0; j < 12; ++j)
      QCOMPARE(cell(o, "perimetro_1", QByteArray(1, cols[j]).append("12").constData()), row12[j]);
    QCOMPARE(cell(o, "perimetro_1", "F13"), QStringLiteral("-3,500"));
    QCOMPARE(cell(o, "perimetro_1", "A14"), QStringLiteral("ABCD-M-0003"));
    QCOMPARE(cell(o, "perimetro_1", "A15"), QString());
    // A written cell is a string cell with the model's style kept.
    const QJsonArray t = o["types"].toObject()["perimetro_1"].toObject()["F12"].toArray();
    QCOMPARE(t, (QJsonArray{"string", "string", false}));
    // Then the model's four remaining empty data rows as one group, and the rest.
    const QJsonArray rows = o["rows"].toObject()["perimetro_1"].toArray();
    QVERIFY(rows.size() > 15);
    QCOMPARE(rows[11].toArray()[0].toInt(), 1);
    QCOMPARE(rows[13].toArray()[0].toInt(), 1);
    QCOMPARE(rows[14].toArray()[0].toInt(), 4);
    QCOMPARE(rows[11].toArray()[1], rows[14].toArray()[1]);  // same row style
    QCOMPARE(rows[15].toArray()[0].toInt(), 4);

    // Every member of the model, in its order, stored; "mimetype" first.
    const QJsonObject model = inspect(modelPath());
    QStringList written, expectedNames;
    for (const QJsonValue& m : o["members"].toArray()) {
      written << m.toArray()[0].toString();
      QCOMPARE(m.toArray()[1].toInt(), 0);
    }
    for (const QJsonValue& m : model["members"].toArray()) expectedNames << m.toArray()[0].toString();
    QCOMPARE(written.first(), QStringLiteral("mimetype"));
    QCOMPARE(written, expectedNames);
    // The other sheets pass through unchanged.
    QCOMPARE(o["sheets"].toObject()["parametros_controles"], model["sheets"].toObject()["parametros_controles"]);
    QCOMPARE(o["sheets"].toObject()["sobre"], model["sheets"].toObject()["sobre"]);
  }

  // LibreOffice opens the file and shows the values written.
  void libreOfficeShowsTheCells() {
    const QString path = dir.filePath("lo.ods");
    QVERIFY(exportSpreadsheet(path, 22, ident(), points(3), extras(3)));
    const QString out = dir.filePath("csv");
    QDir().mkpath(out);
    const RunTool::Result r = RunTool::run(
        "soffice",
        {"--headless", "-env:UserInstallation=file://" + dir.filePath("lo-perfil"), "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
         "--outdir", out, path});
    QVERIFY2(r.started, "soffice não encontrado");
    QCOMPARE(r.exitCode, 0);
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
    QCOMPARE(id[1].value(1), d.naturezaServico);       // B2
    QCOMPARE(id[14].value(1), d.valorIdentificacao);   // B15
    QCOMPARE(id[5].value(1), d.nome);
    QCOMPARE(pe[3].value(1), QStringLiteral("001"));   // B4
    QCOMPARE(pe[8].value(3), QStringLiteral("-51"));   // D9
    QCOMPARE(pe[11].mid(0, 12),
             (QStringList{"ABCD-M-0001", "51 30 00,000 W", "0,05", "23 07 24,444 S", "1,23",
                          "812,346", "0,10", "PG1", "LA1", "111", "100", u("Confrontante nº 0")}));
    QCOMPARE(pe[12].value(0), QStringLiteral("ABCD-M-0002"));
    QCOMPARE(pe[13].value(5), QStringLiteral("-3,500"));
  }

  void codeBuiltWhenTheModelFails_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << u("planilha modelo do SIGEF não encontrada no programa");
    QTest::newRow("empty") << "empty" << u("planilha modelo do SIGEF não encontrada no programa");
    QTest::newRow("not a zip") << "garbage" << u("arquivo .ods/.zip inválido (sem diretório central)");
    QTest::newRow("no content") << "nocontent" << "modelo sem content.xml";
    QTest::newRow("bad xml") << "badxml" << u("XML do modelo inválido: ");
    QTest::newRow("no sheets") << "nosheets" << "modelo sem as abas identificacao/perimetro_1";
    QTest::newRow("no row 12") << "norow" << u("modelo sem a linha de dados do perímetro");
  }
  void codeBuiltWhenTheModelFails() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString model = dir.filePath("modelo-" + kind + ".ods");
    const QByteArray head =
        "<?xml version='1.0'?><office:document-content xmlns:office='o' xmlns:table='t' "
        "xmlns:text='x'><office:body><office:spreadsheet>";
    QByteArray content;
    if (kind == "badxml") content = head + "<table:table>";
    if (kind == "nosheets") content = head + "<table:table table:name='outra'/></office:spreadsheet></office:body></office:document-content>";
    if (kind == "norow")
      content = head + "<table:table table:name='identificacao'/><table:table table:name='perimetro_1'>"
                       "<table:table-row table:number-rows-repeated='11'><table:table-cell/></table:table-row>"
                       "</table:table></office:spreadsheet></office:body></office:document-content>";
    if (kind == "garbage" || kind == "empty") {
      QFile f(model);
      QVERIFY(f.open(QIODevice::WriteOnly));
      if (kind == "garbage") f.write("isto não é um pacote");
    } else if (kind != "missing") {
      OdsWriter::Members m{{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}};
      if (!content.isEmpty()) m.emplace_back("content.xml", content);
      QVERIFY(OdsWriter::writeZip(model, m));
    }
    const QString path = dir.filePath("codigo-" + kind + ".ods");
    QString err;
    QVERIFY(exportSpreadsheetWithModel(model, path, 22, ident(), points(3), extras(3), &err));
    const QString prefix = u("aviso: gerada sem o modelo oficial (");
    QVERIFY2(err.startsWith(prefix + reason) && err.endsWith(')'), qPrintable(err));
    const QJsonObject o = inspect(path);
    QStringList names;
    for (const QJsonValue& m : o["members"].toArray()) names << m.toArray()[0].toString();
    QCOMPARE(names.first(), QStringLiteral("mimetype"));
    QCOMPARE(QStringList(o["sheets"].toObject().keys()), (QStringList{"identificacao", "perimetro_1"}));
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
    const QString path = dir.filePath("nao/existe/saida.ods");
    QString err;
    QVERIFY(!exportSpreadsheet(path, 22, ident(), points(3), extras(3), &err));
    QVERIFY2(err.startsWith(u("Não foi possível criar o arquivo: ")), qPrintable(err));
    QVERIFY(!QFile::exists(path));
  }

  void overwritesAnExistingFile() {
    const QString path = dir.filePath("sobre.ods");
    QVERIFY(exportSpreadsheet(path, 22, ident(), points(3), extras(3)));
    QVERIFY(exportSpreadsheet(path, 22, ident(), points(5), extras(5)));
    QCOMPARE(cell(inspect(path), "perimetro_1", "A16"), QStringLiteral("ABCD-M-0005"));
    QCOMPARE(QDir(dir.path()).entryList({"*sobre*"}, QDir::Files | QDir::Hidden), QStringList{"sobre.ods"});
  }
};

QTEST_GUILESS_MAIN(TestSigefExport)
#include "tst_sigefexport.moc"
