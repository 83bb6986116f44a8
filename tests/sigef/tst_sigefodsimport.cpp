// Reading a SIGEF data spreadsheet back: our own export and hand-filled variants.
#include <QtTest>

#include "base/OdsWriter.h"
#include "sigef/SigefExport.h"
#include "sigef/SigefExportInternal.h"
#include "sigef/SigefOdsImport.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

using SigefOdsImport::Planilha;

namespace {

// Decodes the accented labels explicitly from UTF-8. The reader is expected to find its fields by
// these labels, so a wrongly decoded literal would look like a missing field.
QString u(const char* s) {
  return QString::fromUtf8(s);
}

// A cell written as it stands; "" is an empty cell.
QByteArray cellXml(const QString& text) {
  // An empty cell still takes up its column, so the cells after it keep their place.
  if (text.isEmpty()) return "<table:table-cell/>";
  return "<table:table-cell office:value-type=\"string\"><text:p>" +
         OdsWriter::xmlEscape(text).toUtf8() + "</text:p></table:table-cell>";
}

// An empty list gives a row element without cells, which the tests use as a blank row.
QByteArray rowXml(const QStringList& cells) {
  QByteArray out = "<table:table-row>";
  for (const QString& c : cells) out += cellXml(c);
  return out + "</table:table-row>";
}

// Raw XML passed as extra goes after the ordinary rows. It is for what rowXml cannot write: repeat
// counts, several paragraphs in a cell and runs of blanks. The name is not escaped, so it must be
// plain text.
QByteArray tableXml(const QString& name, const QList<QStringList>& rows,
                    const QByteArray& extra = {}) {
  QByteArray out = "<table:table table:name=\"" + name.toUtf8() + "\">";
  for (const QStringList& r : rows) out += rowXml(r);
  return out + extra + "</table:table>";
}

// Wraps the sheets in the smallest document that declares the office, table and text namespaces.
QByteArray contentXml(const QByteArray& tables) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
         "<office:spreadsheet>" +
         tables + "</office:spreadsheet></office:body></office:document-content>";
}

// Goes through a file in dir because writeZip writes to a path, then returns its bytes. Each call
// reuses the same file name, so nothing may rely on an earlier package still being on disk. A
// failed write gives empty bytes.
QByteArray package(const QByteArray& content, const QString& dir) {
  const QString path = dir + "/pacote.ods";
  // The mimetype member comes first, as the OpenDocument format expects.
  OdsWriter::Members m{{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}};
  // Null and empty differ here: a null array leaves content.xml out of the package, an empty one
  // adds a member of zero bytes. The failure rows use both.
  if (!content.isNull()) m.emplace_back("content.xml", content);
  if (!OdsWriter::writeZip(path, m)) return {};
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// The twelve columns of the vertex table, in the order in which a vertex's texts are stored: index
// 0 is the name, 1 the longitude, 11 the description.
const QStringList kHeader{u("Vértice"),  "E/Long", "Sigma long",   "N/Lat",
                          "Sigma lat",   "h",      "Sigma h",      u("Método Posicionamento"),
                          "Tipo Limite", "CNS",    u("Matrícula"), "Descritivo"};

// Five rows come before the first vertex: title, parcel number, side, coordinate line and header.
// Other tests count on this, taking the header as row 4 and the first vertex as row 5.
QList<QStringList> perimeterRows(const QList<QStringList>& vertices) {
  QList<QStringList> rows{{u("Tabela de Perímetro")},
                          {u("Parcela número:"), "002"},
                          {"Lado:", "Externo"},
                          {"Tipo de Coordenada:", u("Geográfica"), "Meridiano Central (°):", "-45",
                           u("Hemisfério:"), "Sul"},
                          kHeader};
  rows << vertices;
  return rows;
}

// Points numbered from 1, each 0.01 degree further south and east and 1 m higher than the one
// before, so that rows read in the wrong order cannot compare equal.
QList<Sigef::GeodeticPoint> pontos(int n) {
  QList<Sigef::GeodeticPoint> pts;
  for (int i = 0; i < n; ++i) {
    Sigef::GeodeticPoint pt;
    pt.latitude = -15.8 - i * 0.01;
    pt.longitude = -47.9 + i * 0.01;
    pt.height = 1100.5 + i;
    pt.name = QStringLiteral("ABCD-M-%1").arg(i + 1);
    pts << pt;
  }
  return pts;
}

// Goes with pontos(n), index by index. The registration number grows from 500, which makes each
// row's extra columns distinct too.
QList<SigefExport::VertexExtra> extrasDe(int n) {
  QList<SigefExport::VertexExtra> extras;
  for (int i = 0; i < n; ++i) {
    SigefExport::VertexExtra e;
    e.sigmaLong = e.sigmaLat = 0.03;
    e.sigmaH = 0.05;
    e.metodoPosicionamento = "PG1";
    e.tipoLimite = "LA2";
    e.matricula = QString::number(500 + i);
    extras << e;
  }
  return extras;
}

}  // namespace

// Most tests write a spreadsheet into dir, by our export, by the XML helpers or by LibreOffice,
// and read it back through the importer. ler takes a path, lerBytes the package bytes and abas the
// bare content.xml. abas shows the raw rows, while the other two fill a Planilha, so a test can
// tell a fault in reading cells from one in finding fields. The directory is shared, hence the
// different file names.
class TestSigefOdsImport : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  // The identification data of the exports below. Two values come back changed: the holder's name
  // has a doubled blank, which the reader reduces to one, and the empty parcel number is exported
  // as "001".
  static SigefExport::IdentificationData ident() {
    SigefExport::IdentificationData d;
    d.naturezaServico = "Particular";
    d.tipoPessoa = u("Jurídica");
    d.nome = u("Agropecuária  Três Irmãos");
    d.cpfCnpj = "12.345.678/0001-95";
    d.denominacao = u("Fazenda São João");
    d.situacao = u("Imóvel Registrado");
    d.naturezaArea = "Particular";
    d.codigoImovel = "950.123.456.789-0";
    d.cns = "12.345-6";
    d.tipoIdentificacao = u("Transcrição:");
    d.valorIdentificacao = "4321";
    d.municipios = u("Ribeirão Preto-SP");
    d.parcelaNumero = "";
    d.lado = "Externo";
    return d;
  }

 private slots:
  // Both ways of writing the sheet, filling the official model or building it in code, must read
  // back the same.
  void readsOurOwnExport_data() {
    QTest::addColumn<bool>("withModel");
    QTest::newRow("official model") << true;
    QTest::newRow("code-built") << false;
  }
  void readsOurOwnExport() {
    QFETCH(bool, withModel);
    QList<Sigef::GeodeticPoint> pts;
    QList<SigefExport::VertexExtra> extras;
    for (int i = 0; i < 4; ++i) {
      Sigef::GeodeticPoint p;
      p.latitude = -21.2 - i * 0.01;
      p.longitude = -47.8 + i * 0.01;
      p.height = 520.25 + i;
      p.name = QStringLiteral("ABCD-P-%1").arg(i + 1);
      pts << p;
      SigefExport::VertexExtra e;
      e.sigmaLong = e.sigmaLat = 0.02;
      e.sigmaH = 0.04;
      e.metodoPosicionamento = "PG6";
      e.tipoLimite = i == 2 ? "LN1" : "LA1";
      // One vertex differs from the rest in limit type and description, so a column that is
      // shifted or copied from a neighbour shows up. Its doubled blank tests that vertex cells are
      // simplified too.
      e.descritivo = i == 2 ? u("Córrego  Fundo") : QString();
      extras << e;
    }
    const QString path = dir.filePath(withModel ? "modelo.ods" : "codigo.ods");
    // The second path names a file that does not exist, which makes the export fall back to the
    // layout built in code.
    const QString model = withModel
                              ? TestPaths::sourceDir() + "/resources/sigef_planilha_modelo.ods"
                              : dir.filePath("sem-modelo.ods");
    QString warn;
    QVERIFY(SigefExport::exportSpreadsheetWithModel(model, path, 23, ident(), pts, extras, &warn));
    // The fallback still succeeds but has to leave a warning; with the model present there must be
    // none.
    QCOMPARE(warn.isEmpty(), withModel);

    Planilha p;
    QString err;
    QVERIFY2(SigefOdsImport::ler(path, p, &err), qPrintable(err));
    const SigefExport::IdentificationData d = ident();
    QCOMPARE(p.naturezaServico, d.naturezaServico);
    QCOMPARE(p.tipoPessoa, d.tipoPessoa);
    QCOMPARE(p.detentorNome, d.nome.simplified());
    QCOMPARE(p.cpfCnpj, d.cpfCnpj);
    QCOMPARE(p.denominacao, d.denominacao);
    QCOMPARE(p.situacao, d.situacao);
    QCOMPARE(p.naturezaArea, d.naturezaArea);
    QCOMPARE(p.codigoImovel, d.codigoImovel);
    QCOMPARE(p.codigoCartorioCns, d.cns);
    QCOMPARE(p.tipoIdentificacao, d.tipoIdentificacao);
    QCOMPARE(p.matricula, d.valorIdentificacao);
    QCOMPARE(p.municipios, QStringList{d.municipios});
    QCOMPARE(p.parcelaNumero, QStringLiteral("001"));
    QCOMPARE(p.lado, d.lado);
    QCOMPARE(p.tipoCoordenada, u("Geográfica"));
    // The 23 passed to the export comes back as a central meridian by the UTM rule: 6 x 23 - 183 =
    // -45.
    QCOMPARE(p.meridianoCentral, QStringLiteral("-45"));
    QCOMPARE(p.hemisferio, QStringLiteral("Sul"));
    QCOMPARE(p.abasPerimetro, 1);
    QCOMPARE(p.vertices.size(), 4);
    for (int i = 0; i < 4; ++i) {
      // The expected texts come from the export's own vertexRow, so this compares what was read
      // with what was written and leaves the number format to other tests. Blanks are reduced on
      // the expected side, as the reader does.
      QStringList expected = SigefExport::vertexRow(pts[i], extras[i]);
      for (QString& s : expected) s = s.simplified();
      QCOMPARE(p.vertices[i], expected);
    }
  }

  void labelsAndLists() {
    // Labels as people write them: capitals, a blank before the colon, "Razão Social" for the name
    // and CNPJ for the tax number. The municipalities run on under their label with an empty first
    // cell until a blank row, so Salto-SP after the gap must not join them.
    const QList<QStringList> identRows{
        {"NATUREZA DO SERVICO :", "Particular"},
        {"Tipo pessoa:", u("Jurídica")},
        {u("Razão Social:"), u("  Empresa   Ltda ")},
        {"CNPJ:", "12.345.678/0001-95"},
        {u("Código do Imóvel (SNCR/INCRA):"), "950"},
        {u("Código do cartório (CNS):"), "123"},
        {u("Transcrição:"), "77"},
        {u("Município(s):"), "Campinas-SP"},
        {"", u("Jundiaí-SP")},
        {"", "Itu-SP"},
        {},
        {"", "Salto-SP"},
        {u("Denominação:"), u("Sítio")},
    };
    // The sheet numbered 2 stands first, but the vertices must come from perimetro_1. Both
    // perimeter sheets are counted. The sheet "sobre" has a header much like the vertex table's,
    // yet its name rules it out, so Z-9 must not appear.
    const QByteArray tables =
        tableXml("identificacao", identRows) + tableXml("perimetro_2", perimeterRows({{"X-1"}})) +
        tableXml("perimetro_1", QList<QStringList>{{u("Denominação:"), "Outra"}} +
                                    perimeterRows({{"V-1", "E"}, {}, {"V-2"}, {}, {}, {"V-3"}})) +
        tableXml("sobre", {{"Vértice", "E/Long"}, {"Z-9"}});
    Planilha p;
    QString err;
    QVERIFY2(SigefOdsImport::lerBytes(package(contentXml(tables), dir.path()), p, &err),
             qPrintable(err));
    QCOMPARE(p.naturezaServico, QStringLiteral("Particular"));
    QCOMPARE(p.detentorNome, QStringLiteral("Empresa Ltda"));
    QCOMPARE(p.cpfCnpj, QStringLiteral("12.345.678/0001-95"));
    QCOMPARE(p.codigoImovel, QStringLiteral("950"));
    QCOMPARE(p.codigoCartorioCns, QStringLiteral("123"));
    QCOMPARE(p.tipoIdentificacao, u("Transcrição:"));
    QCOMPARE(p.matricula, QStringLiteral("77"));
    QCOMPARE(p.municipios, (QStringList{"Campinas-SP", u("Jundiaí-SP"), "Itu-SP"}));
    // The identification sheet's name wins over the perimeter sheet's.
    QCOMPARE(p.denominacao, u("Sítio"));
    QCOMPARE(p.abasPerimetro, 2);
    // The parcel number stays text, leading zeros included.
    QCOMPARE(p.parcelaNumero, QStringLiteral("002"));
    QCOMPARE(p.meridianoCentral, QStringLiteral("-45"));
    // One or two blank rows inside the table are passed over.
    QStringList names;
    for (const QStringList& v : p.vertices) {
      // Rows are padded to the twelve columns even when the sheet has one or two cells, so users
      // of a vertex can index any column.
      QCOMPARE(v.size(), 12);
      names << v[0];
    }
    QCOMPARE(names, (QStringList{"V-1", "V-2", "V-3"}));
    QCOMPARE(p.vertices[0][1], QStringLiteral("E"));
    QCOMPARE(p.vertices[0][11], QString());
  }

  // Three blank rows in a row close the table and V-3 is lost, while the previous test passes over
  // two. The sheet name also shows that the case of the letters and the ending after "perimetro"
  // may vary.
  void tableEndsAtThreeBlankRows() {
    const QByteArray tables =
        tableXml("Perimetro_A", perimeterRows({{"V-1"}, {"V-2"}, {}, {}, {}, {"V-3"}}));
    Planilha p;
    // The error text is optional, and leaving it out must not matter.
    QVERIFY(SigefOdsImport::lerBytes(package(contentXml(tables), dir.path()), p));
    QCOMPARE(p.vertices.size(), 2);
    QCOMPARE(p.abasPerimetro, 1);
    QVERIFY(p.naturezaServico.isEmpty());  // no identification sheet: no error
  }

  void cellContent() {
    // The first row mixes the ways to write text: two paragraphs, a span inside one, text:s with
    // and without a count, and a cell repeated 200 times. The second repeats a whole row, the
    // third holds a huge run of blanks.
    const QByteArray extra =
        "<table:table-row><table:table-cell><text:p>V-1</text:p></table:table-cell>"
        "<table:table-cell><text:p>a</text:p><text:p>b<text:span>c</text:span></text:p></"
        "table:table-cell>"
        "<table:table-cell><text:p>x<text:s text:c=\"3\"/>y<text:s/>z</text:p></table:table-cell>"
        "<table:table-cell "
        "table:number-columns-repeated=\"200\"><text:p>r</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"5000\"><table:table-cell><text:p>W</text:p>"
        "</table:table-cell></table:table-row>"
        // A hostile run of blanks is bounded, not allocated.
        "<table:table-row><table:table-cell><text:p>S<text:s text:c=\"2000000000\"/>T</text:p>"
        "</table:table-cell></table:table-row>";
    const QByteArray content = contentXml(tableXml("perimetro_1", perimeterRows({}), extra));
    const auto sheets = SigefOdsImport::abas(content);
    const QList<QStringList> rows = sheets.value("perimetro_1");
    // Five rows of heading, the mixed row, the repeated row cut from 5000 to 1000, and the row
    // with the blanks.
    QCOMPARE(rows.size(), 5 + 1 + 1000 + 1);
    // Two thousand million blanks are asked for in one cell, and its text must stay within 1048576
    // characters.
    QVERIFY(rows.last().first().size() <= (1 << 20));
    QVERIFY(rows.last().first().startsWith("S  "));
    const QStringList v = rows[5];
    QCOMPARE(v.size(), 3 + 200);
    // Paragraphs are joined by one blank, while the span continues the text without one.
    QCOMPARE(v[1], QStringLiteral("a bc"));
    QCOMPARE(v[2], QStringLiteral("x   y z"));
    // Hostile repeat counts keep memory to the column limit: a cell past it is dropped,
    // a run of equal cells stops at it.
    const QByteArray far =
        "<table:table-row><table:table-cell table:number-columns-repeated=\"2000000000\"/>"
        "<table:table-cell><text:p>x</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-repeated=\"16383\"/>"
        "<table:table-cell table:number-columns-repeated=\"2000000000\"><text:p>y</text:p>"
        "</table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-repeated=\"2000000000\">"
        "<text:p>z</text:p></table:table-cell></table:table-row>";
    // Three rows around the limit of 16384 columns, read without any perimeter layout, since abas
    // accepts every sheet.
    const QList<QStringList> hostile =
        SigefOdsImport::abas(contentXml(tableXml("h", {}, far))).value("h");
    QCOMPARE(hostile.size(), 3);
    // The x lies past the limit and is dropped, and the empty cells before it do not count as
    // content, so the row ends up empty.
    QVERIFY(hostile[0].isEmpty());
    // 16383 empty cells leave room for one more, so the run of y keeps a single cell at index
    // 16383.
    QCOMPARE(hostile[1].size(), 16384);
    QCOMPARE(hostile[1].last(), QStringLiteral("y"));
    QCOMPARE(hostile[2], QStringList(16384, "z"));
    // Row after row with one cell far right: the empty cells before it count toward the
    // reader's cell cap, so the sheet stops growing instead of taking gigabytes.
    const QByteArray longe =
        QByteArray(
            "<table:table-row><table:table-cell table:number-columns-repeated=\"16000\"/>"
            "<table:table-cell><text:p>x</text:p></table:table-cell></table:table-row>")
            .repeated(2000);
    // Each row needs 16001 cells, 32 million for all 2000. At a cap of 4000000 cells the reader
    // stops after about 250 rows.
    const QList<QStringList> muitas =
        SigefOdsImport::abas(contentXml(tableXml("l", {}, longe))).value("l");
    qint64 total = 0;
    for (const QStringList& r : muitas) total += r.size();
    QVERIFY(muitas.size() < 400);
    // The allowance of 16384 lets the last row pass the cap, so the cap may be tested between
    // rows.
    QVERIFY(total <= 4000000 + 16384);
    Planilha p;
    QVERIFY(SigefOdsImport::lerBytes(package(content, dir.path()), p));
    // The same content as vertices: one mixed row, 1000 repeated and one with blanks. Here runs of
    // blanks are reduced, so the "x   y z" of abas becomes "x y z".
    QCOMPARE(p.vertices.size(), 1002);
    QCOMPARE(p.vertices[0][2], QStringLiteral("x y z"));
  }

  // Each row breaks the input at a later stage: the package, the perimeter sheet, the header, then
  // the vertices. The exact message is compared, so a failure reported by the wrong stage is
  // noticed.
  void failures_data() {
    QTest::addColumn<QByteArray>("content");  // null: no content.xml member
    QTest::addColumn<QString>("error");
    const QByteArray noPerim = contentXml(tableXml("identificacao", {{"Nome:", "A"}}));
    QTest::newRow("no content") << QByteArray() << u("Não é uma planilha .ods válida");
    QTest::newRow("empty content") << QByteArray("") << u("Não é uma planilha .ods válida");
    QTest::newRow("no perimeter sheet")
        << noPerim << u("A planilha não tem a aba \"perimetro_1\" do modelo do SIGEF.");
    QList<QStringList> longitude = perimeterRows({{"V-1"}});
    // Row 4 is the header and column 1 its second title. The table is otherwise complete, so that
    // title alone must make the header unknown.
    longitude[4][1] = "Longitude";
    QTest::newRow("header not E/Long") << contentXml(tableXml("perimetro_1", longitude))
                                       << u("Não achei o cabeçalho da tabela de vértices (Vértice, "
                                            "E/Long, …) na aba de perímetro.");
    // One row is blank and the other has a value but no vertex name. Without a name a row is no
    // vertex, so the table counts as empty.
    QTest::newRow("no vertices") << contentXml(
                                        tableXml("perimetro_1", perimeterRows({{}, {"", "x"}})))
                                 << u("A aba de perímetro não tem nenhum vértice.");
    // Damaged XML ends the reading early without an error of its own.
    QTest::newRow("damaged after header") << contentXml(tableXml("perimetro_1", perimeterRows({})))
                                                 .replace("</table:table>", "<table:table-row><")
                                          << u("A aba de perímetro não tem nenhum vértice.");
  }
  void failures() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    Planilha p;
    QString err;
    QVERIFY(!SigefOdsImport::lerBytes(package(content, dir.path()), p, &err));
    QCOMPARE(err, error);
    // Once more without an error pointer, which must fail in the same way and not write through
    // null.
    QVERIFY(!SigefOdsImport::lerBytes(package(content, dir.path()), p));
  }

  // The reason given by the zip reader follows the general message after a colon. The second call
  // reuses err, so the old text must be replaced and not added to. It also separates a file that
  // cannot be opened from one that is no package.
  void notAPackage() {
    Planilha p;
    QString err;
    QVERIFY(!SigefOdsImport::lerBytes("isto não é zip", p, &err));
    QCOMPARE(
        err,
        u("Não é uma planilha .ods válida: arquivo .ods/.zip inválido (sem diretório central)"));
    QVERIFY(!SigefOdsImport::ler(dir.filePath("nada.ods"), p, &err));
    QCOMPARE(err, u("Não foi possível abrir ") + dir.filePath("nada.ods"));
  }

  // A member other than content.xml that would inflate to 512 MiB is never expanded.
  void onlyContentIsInflated() {
    Planilha p;
    QString err;
    QElapsedTimer t;
    t.start();
    // The file holds a normal one-vertex sheet beside the large member, so reading it must
    // succeed. The time limit catches a reader that expands everything first.
    QVERIFY2(SigefOdsImport::ler(TestPaths::data("sigef/bomba.ods"), p, &err), qPrintable(err));
    QCOMPARE(p.vertices.size(), 1);
    QVERIFY(t.elapsed() < TimeScale::ms(10000));  // hang guard
  }

  // content.xml itself inflating past the in-memory cap (a zip bomb written by Python's
  // zipfile) is refused with the reason, quickly, without expanding it anywhere.
  void contentBombIsRefused() {
    // Python writes 17 blocks of 16 MiB of blanks, 272 MiB in all. Blanks deflate so well that the
    // file stays small, and the lowest compression level keeps the writing quick.
    const QString path = dir.filePath("bomba-conteudo.ods");
    const RunTool::Result w = RunTool::python(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=1)\n"
        "z.writestr(zipfile.ZipInfo('mimetype'), "
        "'application/vnd.oasis.opendocument.spreadsheet')\n"
        "with z.open('content.xml', 'w') as f:\n"
        "    f.write(b'<?xml version=\"1.0\"?><office:document-content>')\n"
        "    block = b' ' * (16 << 20)\n"
        "    for _ in range(17): f.write(block)\n"
        "z.close()\n",
        {path});
    QVERIFY2(w.exitCode == 0, w.err.constData());
    // Makes sure the file is what the test needs: under 4 MiB on disk for 272 MiB of content, a
    // ratio of more than 68 to 1.
    QVERIFY(QFileInfo(path).size() < (4 << 20));
    Planilha p;
    QString err;
    QElapsedTimer t;
    t.start();
    QVERIFY(!SigefOdsImport::ler(path, p, &err));
    // The message names the member that failed, and it comes from decompression, not from the XML
    // reader, which would report a missing sheet.
    QCOMPARE(err, u("Não é uma planilha .ods válida: falha ao descomprimir: content.xml"));
    QVERIFY(t.elapsed() < TimeScale::ms(10000));  // hang guard
  }

  // LibreOffice saves our export again, deflating every member: it reads back the same.
  void readsAnExportSavedByLibreOffice() {
    const QList<Sigef::GeodeticPoint> pts = pontos(3);
    const QList<SigefExport::VertexExtra> extras = extrasDe(3);
    const QString src = dir.filePath("para-lo.ods");
    QVERIFY(SigefExport::exportSpreadsheet(src, 23, ident(), pts, extras));
    const QString out = dir.filePath("lo-salvo");
    QDir().mkpath(out);
    // A profile of its own inside dir keeps the run apart from the user's settings and from a
    // LibreOffice that is already open.
    const RunTool::Result r = RunTool::run(
        "soffice", {"--headless", "-env:UserInstallation=file://" + dir.filePath("lo-perfil"),
                    "--convert-to", "ods", "--outdir", out, src});
    // Tells a missing program apart from a conversion that ran and failed.
    QVERIFY2(r.started, "soffice não encontrado");
    QCOMPARE(r.exitCode, 0);
    const QString saved = out + "/para-lo.ods";
    const RunTool::Result z = RunTool::python(
        "import sys, zipfile; "
        "print(zipfile.ZipFile(sys.argv[1]).getinfo('content.xml').compress_type)",
        {saved});
    // Method 8 is deflate. Without this check the test could pass on a stored member and say
    // nothing about inflating.
    QCOMPARE(z.out.trimmed(), QByteArray("8"));
    Planilha p;
    QString err;
    QVERIFY2(SigefOdsImport::ler(saved, p, &err), qPrintable(err));
    const SigefExport::IdentificationData d = ident();
    QCOMPARE(p.detentorNome, d.nome.simplified());
    QCOMPARE(p.cpfCnpj, d.cpfCnpj);
    QCOMPARE(p.tipoIdentificacao, d.tipoIdentificacao);
    QCOMPARE(p.municipios, QStringList{d.municipios});
    QCOMPARE(p.meridianoCentral, QStringLiteral("-45"));
    QCOMPARE(p.vertices.size(), 3);
    // No simplifying is needed on the expected side, since pontos and extrasDe have no doubled
    // blanks.
    for (int i = 0; i < 3; ++i) QCOMPARE(p.vertices[i], SigefExport::vertexRow(pts[i], extras[i]));
  }

  // Cells typed through LibreOffice itself (numbers in several formats, booleans, a cell
  // far right, a run of equal cells LibreOffice stores repeated) and every sheet of the
  // model as LibreOffice saves it: the values and columns we read are those of its CSV.
  void readsWhatLibreOfficeEdited() {
    const QString src = dir.filePath("para-editar.ods");
    QVERIFY(SigefExport::exportSpreadsheet(src, 23, ident(), pontos(3), extrasDe(3)));
    const QString edited = dir.filePath("editada.ods");
    // The script drives LibreOffice to type the cells, then saves a second file. Its profile
    // differs from the converter's, so neither run finds the other's lock.
    const RunTool::Result e = RunTool::run(
        TestPaths::python(),
        {TestPaths::data("sigef/lo_edit.py"), dir.filePath("lo-perfil-uno"), src, edited}, {},
        300000);
    QVERIFY2(e.exitCode == 0 && QFile::exists(edited), e.err.constData());
    const QString out = dir.filePath("editada-csv");
    QDir().mkpath(out);
    // The -1 at the end of the filter options writes every sheet to a file of its own, such as
    // editada-perimetro_1.csv, which the loop below opens by sheet name.
    const RunTool::Result c = RunTool::run(
        "soffice",
        {"--headless", "-env:UserInstallation=file://" + dir.filePath("lo-perfil"), "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
         "--outdir", out, edited});
    QCOMPARE(c.exitCode, 0);
    // content.xml is taken out by Python, so abas is compared on its own, without our zip reader.
    const RunTool::Result x = RunTool::python(
        "import sys, zipfile; "
        "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read('content.xml'))",
        {edited});
    const QMap<QString, QList<QStringList>> sheets = SigefOdsImport::abas(x.out);
    QVERIFY(sheets.size() >= 3);
    // A number as LibreOffice's CSV writes it (a percentage with its sign) and as we read
    // it compare as numbers; booleans as words in any case.
    auto same = [](const QString& ours, const QString& csv) {
      bool a = false, b = false;
      const double x = ours.toDouble(&a);
      // A percentage is scaled back before comparing: "5%" in the CSV stands for the 0.05 that we
      // read.
      double y = csv.endsWith('%') ? csv.chopped(1).toDouble(&b) / 100 : csv.toDouble(&b);
      // The tolerance is relative for large values and absolute below 1, so that values near zero
      // do not demand an impossible match.
      if (a && b) return qAbs(x - y) <= 1e-12 * qMax(1.0, qAbs(y));
      return ours.simplified().compare(csv.simplified(), Qt::CaseInsensitive) == 0;
    };
    for (auto it = sheets.constBegin(); it != sheets.constEnd(); ++it) {
      QFile f(out + "/editada-" + it.key() + ".csv");
      QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(it.key()));
      // Python's csv module splits the file, so quoted commas and line breaks are handled by a
      // parser that is independent of ours.
      const RunTool::Result p = RunTool::python(
          "import csv, json, sys; print(json.dumps(list(csv.reader(sys.stdin))))", {}, f.readAll());
      // Blank rows are left out on both sides and empty cells at the end of a CSV row are cut,
      // since the CSV pads rows to the sheet's width. The row number in a failure message
      // therefore counts filled rows, not sheet rows.
      QList<QStringList> csvRows, ourRows;
      for (const QJsonValue& row : QJsonDocument::fromJson(p.out).array()) {
        QStringList cells;
        for (const QJsonValue& v : row.toArray()) cells << v.toString();
        while (!cells.isEmpty() && cells.last().trimmed().isEmpty()) cells.removeLast();
        if (!cells.isEmpty()) csvRows << cells;
      }
      for (const QStringList& row : it.value())
        if (!row.isEmpty()) ourRows << row;
      QCOMPARE(ourRows.size(), csvRows.size());
      for (int r = 0; r < csvRows.size(); ++r) {
        // Equal lengths come first: they show that no column was lost or added, and they keep the
        // indexing below within our row.
        QCOMPARE(ourRows[r].size(), csvRows[r].size());
        for (int k = 0; k < csvRows[r].size(); ++k)
          QVERIFY2(same(ourRows[r][k], csvRows[r][k]),
                   qPrintable(QStringLiteral("%1 linha %2 coluna %3: %4 / %5")
                                  .arg(it.key())
                                  .arg(r)
                                  .arg(k)
                                  .arg(ourRows[r][k], csvRows[r][k])));
      }
    }
    // The cells typed, as the reader gives them to the vertex table.
    Planilha p;
    QString err;
    QVERIFY2(SigefOdsImport::ler(edited, p, &err), qPrintable(err));
    QCOMPARE(p.vertices.size(), 3);
    // The first seven cells were typed over and the last five still come from the export. Numbers
    // arrive with a decimal point and without the cell's display format.
    QCOMPARE(p.vertices[0],
             (QStringList{"V-1", "-34.79166667", "0.015", "0.5", "812.3456", "true", "false"} +
              SigefExport::vertexRow(pontos(3)[0], extrasDe(3)[0]).mid(7)));
    // LibreOffice stores the eleven equal cells as one with a repeat count, and the reader has to
    // spread them over the columns again.
    QCOMPARE(p.vertices[1], QStringList{"V-2"} + QStringList(11, "r"));
    // A small number must come out in plain digits, without an exponent.
    QCOMPARE(p.vertices[2][1], QStringLiteral("0.0000001"));
    const QList<QStringList>& perim = sheets.value("perimetro_1");
    // Rows by their index in the sheet, below the vertices. The text in column 1024 keeps its
    // place only if all the empty cells before it are counted.
    QCOMPARE(perim[11].size(), 1024);
    QCOMPARE(perim[11][1023], QStringLiteral("longe"));
    QCOMPARE(perim[12].size(), 101);
    QCOMPARE(perim[13].size(), 300);
    QCOMPARE(perim[13][299], QStringLiteral("fim"));
  }

  // The key used to compare labels: lower case, no accents and no blanks at all, while the colon
  // stays. A label with odd spacing or capitals thus gives the same key as the model's.
  void semAcento() {
    QCOMPARE(SigefOdsImport::semAcento(u("Natureza do serviço:")),
             QStringLiteral("naturezadoservico:"));
    QCOMPARE(SigefOdsImport::semAcento(u("CÓDIGO  DO Imóvel")), QStringLiteral("codigodoimovel"));
  }
};

// Reading and writing spreadsheets needs no window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSigefOdsImport)
#include "tst_sigefodsimport.moc"
