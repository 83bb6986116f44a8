// SIGEF CSV exports: the three readers and the header classification.
#include <QTemporaryDir>
#include <QtTest>

#include "sigef/SigefImport.h"
#include "tests/common/TestPaths.h"

using namespace SigefImport;

// Runs the three CSV readers and classifyCsv on fixture files and on short texts written to a
// temporary directory. A reader fills the Result it is given, returns false with a message when
// the file as a whole is unusable, and adds an entry to avisos for a line it skips. classifyCsv
// looks only at the header and answers 1 for vertices, 2 for limits, 3 for the polygon and 0 for
// anything else. The two do not accept the same headers, and several rows below fix that
// difference.
class TstSigefImport : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // Numbers the files, so that no test row can read what an earlier one wrote.
  int n_ = 0;

  // Takes raw bytes, so a test controls the byte order mark and the encoding itself. The file is
  // closed on return, before a reader opens it. qFatal is used because QVERIFY cannot leave a
  // function that returns a value.
  QString escrever(const QByteArray& bytes) {
    const QString p = dir_.filePath(QStringLiteral("f%1.csv").arg(++n_));
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly)) qFatal("temp");
    f.write(bytes);
    return p;
  }
  static QString csv(const QString& nome) {
    return TestPaths::data(QStringLiteral("sigef/csv/") + nome);
  }

 private slots:
  void verticesFixture() {
    Result r;
    QString err;
    QVERIFY2(parseVerticesCsv(csv(QStringLiteral("vertices_utf8.csv")), r, &err), qPrintable(err));
    QCOMPARE(r.vertices.size(), 3);
    QCOMPARE(r.vertices[0].codigo, QStringLiteral("QXZA-M-0001"));
    QCOMPARE(r.vertices[1].codigo, QStringLiteral("QXZA-M-0002"));
    QCOMPARE(r.vertices[2].codigo, QStringLiteral("QXZA-V-0003"));
    const Vertex& v = r.vertices[1];
    QCOMPARE(v.metodoPosicionamento, QStringLiteral("PG6"));
    QCOMPARE(v.tipoVertice, QStringLiteral("M"));
    QCOMPARE(v.sigmaX, 0.05);
    QCOMPARE(v.sigmaY, 0.04);
    QCOMPARE(v.sigmaZ, 0.0);  // "n/d"
    QCOMPARE(v.lado, QStringLiteral("ext"));
    // The order number in the file counts from 1 here, while the list index counts from 0.
    QCOMPARE(v.indice, 2);
    QCOMPARE(v.longitude, -47.5012);
    QCOMPARE(v.latitude, -15.2501);
    QCOMPARE(v.altitude, 812.4);
    QCOMPARE(r.vertices[2].altitude, 0.0);
    QCOMPARE(r.qrcode, QStringLiteral("qr-abc-123"));
    QCOMPARE(r.avisos,
             QStringList({QStringLiteral("Vértices.csv, linha 4: geometria inválida — ignorada."),
                          QStringLiteral("Vértices.csv, linha 6: sem código — ignorada.")}));
  }

  void limitesLatin1() {
    Result r;
    QVERIFY(parseLimitesCsv(csv(QStringLiteral("limites_latin1.csv")), r));
    QCOMPARE(r.limites.size(), 2);
    QCOMPARE(r.limites[0].doVertice, QStringLiteral("QXZA-M-0001"));
    QCOMPARE(r.limites[0].azimute, 45.5);
    // The accents come out right although the bytes are not UTF-8, so the reader has to recognise
    // the encoding and convert it.
    QCOMPARE(r.limites[1].confrontante, QStringLiteral("José Conceição - Fazenda São João"));
    QCOMPARE(r.limites[1].tipo, QStringLiteral("LA1"));
    QCOMPARE(r.limites[1].azimute, 123.456);
    QCOMPARE(r.limites[1].comprimento, 210.35);
    QCOMPARE(r.avisos, QStringList(QStringLiteral(
                           "Limites.csv, linha 4: sem vértice de origem/destino — ignorada.")));
  }

  void poligonoKeepsFirstQrcode() {
    Result r;
    // A code already in the Result wins over the one in the polygon file. The empty r2 below shows
    // that the file's code is taken when there is none yet.
    r.qrcode = QStringLiteral("do-vertices");
    QVERIFY(parsePoligonoCsv(csv(QStringLiteral("poligono_utf8.csv")), r));
    QCOMPARE(r.nome, QStringLiteral("Fazenda São João – Gleba 2"));
    QCOMPARE(r.qrcode, QStringLiteral("do-vertices"));
    Result r2;
    QVERIFY(parsePoligonoCsv(csv(QStringLiteral("poligono_utf8.csv")), r2));
    QCOMPARE(r2.qrcode, QStringLiteral("qr-poligono"));
  }

  void fileFailures_data() {
    // Selects the reader: 0 for vertices, 1 for limits, 2 for the polygon.
    QTest::addColumn<int>("leitor");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("mensagem");
    const QString colV = QStringLiteral(
        "O arquivo de Vértices não tem as colunas esperadas (CODIGO/GEOMETRIA_WKT). Confira se é o "
        "arquivo certo.");
    const QString colL = QStringLiteral(
        "O arquivo de Limites não tem as colunas esperadas (DO_VERTICE/AO_VERTICE). Confira se é o "
        "arquivo certo.");
    const QString tres =
        QStringLiteral("O arquivo de Vértices precisa ter pelo menos 3 vértices válidos.");
    QTest::newRow("v vazio") << 0 << QByteArray() << QStringLiteral("Arquivo de Vértices vazio.");
    // The mark has to be removed before the check for an empty file, or these three bytes would
    // count as a header.
    QTest::newRow("v só BOM") << 0 << QByteArray("\xef\xbb\xbf")
                              << QStringLiteral("Arquivo de Vértices vazio.");
    QTest::newRow("v sem geometria") << 0 << QByteArray("CODIGO;Z\nA;1\n") << colV;
    // The reader does not strip quotes from column names, so this header is refused, although
    // classifyCsv accepts quoted names.
    QTest::newRow("v entre aspas") << 0 << QByteArray("\"CODIGO\";\"GEOMETRIA_WKT\"\n") << colV;
    // Both lines are valid, but two points make no polygon, so the file fails on its count and not
    // on its columns.
    QTest::newRow("v dois") << 0 << QByteArray("CODIGO;GEOMETRIA_WKT\nA;POINT(1 2)\nB;POINT(1 3)\n")
                            << tres;
    QTest::newRow("l vazio") << 1 << QByteArray() << QStringLiteral("Arquivo de Limites vazio.");
    QTest::newRow("l sem AO") << 1 << QByteArray("DO_VERTICE;TIPO\n") << colL;
    QTest::newRow("p vazio") << 2 << QByteArray() << QStringLiteral("Arquivo de Polígono vazio.");
    // classifyCsv takes a DENOMINACAO header for a polygon file, but the reader insists on NOME.
    QTest::newRow("p denominacao") << 2 << QByteArray("DENOMINACAO\nX\n")
                                   << QStringLiteral(
                                          "O arquivo de Polígono não tem a coluna esperada (NOME). "
                                          "Confira se é o arquivo certo.");
  }
  void fileFailures() {
    QFETCH(int, leitor);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    const QString p = escrever(conteudo);
    Result r;
    QString err;
    const bool ok = leitor == 0   ? parseVerticesCsv(p, r, &err)
                    : leitor == 1 ? parseLimitesCsv(p, r, &err)
                                  : parsePoligonoCsv(p, r, &err);
    QVERIFY(!ok);
    QCOMPARE(err, mensagem);
    // The vertices read so far stay in the Result after this failure, so a filled list does not
    // mean success. The tag is wrapped in QByteArray to compare the text and not two pointers.
    if (QTest::currentDataTag() == QByteArray("v dois")) QCOMPARE(r.vertices.size(), 2);
  }

  void missingFiles() {
    Result r;
    QString err;
    QVERIFY(!parseVerticesCsv(dir_.filePath(QStringLiteral("nada.csv")), r, &err));
    QCOMPARE(err, QStringLiteral("Não foi possível abrir o arquivo de Vértices."));
    QVERIFY(!parseLimitesCsv(dir_.filePath(QStringLiteral("nada.csv")), r, &err));
    QCOMPARE(err, QStringLiteral("Não foi possível abrir o arquivo de Limites."));
    QVERIFY(!parsePoligonoCsv(dir_.filePath(QStringLiteral("nada.csv")), r, &err));
    QCOMPARE(err, QStringLiteral("Não foi possível abrir o arquivo de Polígono."));
    // A file that cannot be opened gives the same 0 as an unknown header, so the caller cannot
    // tell the two apart.
    QCOMPARE(classifyCsv(dir_.filePath(QStringLiteral("nada.csv"))), 0);
  }

  // One vertex line among two good ones: geometry, numbers and the order number.
  void vertexFields_data() {
    QTest::addColumn<QString>("geometria");
    QTest::addColumn<QString>("sigma");
    QTest::addColumn<QString>("indice");
    QTest::addColumn<bool>("lida");
    QTest::addColumn<double>("sigmaLido");
    QTest::addColumn<int>("indiceLido");
    QTest::newRow("simples") << "POINT(-47.5 -15.25)"
                             << "0,05"
                             << "7" << true << 0.05 << 7;
    // Blanks around and inside the geometry and around the order number are accepted. The sigma
    // may use a decimal point as well as a comma.
    QTest::newRow("blancos") << "  POINT (-47.5   -15.25)  "
                             << "0.05"
                             << " 7 " << true << 0.05 << 7;
    QTest::newRow("z") << "POINT Z (-47.5 -15.25 800)"
                       << "0"
                       << "7" << false << 0.0 << 0;
    // The decimal comma accepted for sigmas is not accepted inside the geometry.
    QTest::newRow("virgula") << "POINT(-47,5 -15,25)"
                             << "0"
                             << "7" << false << 0.0 << 0;
    QTest::newRow("minusculas") << "point(-47.5 -15.25)"
                                << "0"
                                << "7" << false << 0.0 << 0;
    QTest::newRow("expoente") << "POINT(-4.75e1 -15.25)"
                              << "0"
                              << "7" << false << 0.0 << 0;
    // 3000000000 is above 2147483647, the largest 32-bit int, so the order number falls back to 0.
    // The vertex is still read.
    QTest::newRow("nd") << "POINT(-47.5 -15.25)"
                        << "n/d"
                        << "3000000000" << true << 0.0 << 0;
    // "nan" must not get through as a number and "12a" must not be cut to 12. Both become 0
    // without losing the line.
    QTest::newRow("12a") << "POINT(-47.5 -15.25)"
                         << "nan"
                         << "12a" << true << 0.0 << 0;
  }
  void vertexFields() {
    QFETCH(QString, geometria);
    QFETCH(QString, sigma);
    QFETCH(QString, indice);
    QFETCH(bool, lida);
    QFETCH(double, sigmaLido);
    QFETCH(int, indiceLido);
    // The good lines have order numbers -2 and -1, so the tested vertex sorts last whether its
    // number is read as 7 or falls back to 0. That is why it is at index 2 below.
    const QString texto = QStringLiteral(
                              "CODIGO;SIGMA_X;INDICE;GEOMETRIA_WKT\n"
                              "A-M-1;0;-2;POINT(1 2)\nX-M-9;%1;%2;%3\nA-M-2;0;-1;POINT(1 3)\n")
                              .arg(sigma, indice, geometria);
    Result r;
    // The return value is left out on purpose of the checks: when the tested line is skipped only
    // two vertices remain, and the reader then returns false.
    parseVerticesCsv(escrever(texto.toUtf8()), r);
    QCOMPARE(r.vertices.size(), lida ? 3 : 2);
    if (!lida) {
      QCOMPARE(
          r.avisos,
          QStringList(QStringLiteral("Vértices.csv, linha 3: geometria inválida — ignorada.")));
      return;
    }
    QCOMPARE(r.vertices[2].codigo, QStringLiteral("X-M-9"));
    QCOMPARE(r.vertices[2].sigmaX, sigmaLido);
    QCOMPARE(r.vertices[2].indice, indiceLido);
    QCOMPARE(r.vertices[2].longitude, -47.5);
    QCOMPARE(r.vertices[2].latitude, -15.25);
  }

  void stableOrderAndFieldSplitting() {
    // Equal order numbers keep file order; a trailing semicolon adds no column, a blank
    // after the last one is a field of its own; short lines read empty values.
    Result r;
    // The order numbers are 1, 1, 0 and 2, so C comes first, and B stays before A because B is
    // earlier in the file.
    const QByteArray t =
        "DO_VERTICE;AO_VERTICE;INDICE;LADO;TIPO\n"
        "B;C;1;x; ;\n"
        "A;B;1;y;\n"
        "C;D;0\n"
        "\n"
        "E;;2\n";
    QVERIFY(parseLimitesCsv(escrever(t), r));
    QCOMPARE(r.limites.size(), 3);
    QCOMPARE(r.limites[0].doVertice, QStringLiteral("C"));
    QCOMPARE(r.limites[0].lado, QString());
    QCOMPARE(r.limites[1].doVertice, QStringLiteral("B"));
    QCOMPARE(r.limites[2].doVertice, QStringLiteral("A"));
    QCOMPARE(r.avisos, QStringList(QStringLiteral(
                           "Limites.csv, linha 6: sem vértice de origem/destino — ignorada.")));
    Result vazio;
    // A limits file with only a header is valid and gives an empty list, unlike a vertices file,
    // which needs at least three entries.
    QVERIFY(parseLimitesCsv(escrever("DO_VERTICE;AO_VERTICE\n"), vazio));
    QVERIFY(vazio.limites.isEmpty());
    Result p;
    p.nome = QStringLiteral("antes");
    // With no data line the reader has no name to set, so the earlier one must stay.
    QVERIFY(parsePoligonoCsv(escrever("NOME;QRCODE\n"), p));
    QCOMPARE(p.nome, QStringLiteral("antes"));
  }

  void classify_data() {
    QTest::addColumn<QByteArray>("cabecalho");
    QTest::addColumn<int>("tipo");
    // The mark and the name are separate literals because the "c" of "codigo" is a hex digit and
    // would be read as part of the escape. Lower-case names are recognised here.
    QTest::newRow("vertices") << QByteArray(
                                     "\xef\xbb\xbf"
                                     "codigo;tipo_vertice;geometria_wkt\n")
                              << 1;
    QTest::newRow("limites") << QByteArray("\"DO_VERTICE\";\"AO_VERTICE\"\n") << 2;
    // One of the two vertex columns is not enough to call it a limits file.
    QTest::newRow("só DO") << QByteArray("DO_VERTICE;X\n") << 0;
    QTest::newRow("poligono") << QByteArray("qrcode;nome\n") << 3;
    QTest::newRow("denominacao") << QByteArray("DENOMINACAO;AREA\n") << 3;
    // Only the first line counts, so NOME on the second line does not make this a polygon file.
    QTest::newRow("outro") << QByteArray("A;B;C\nNOME\n") << 0;
    QTest::newRow("vazio") << QByteArray() << 0;
  }
  void classify() {
    QFETCH(QByteArray, cabecalho);
    QFETCH(int, tipo);
    QCOMPARE(classifyCsv(escrever(cabecalho)), tipo);
  }

  void classifyFixtures() {
    QCOMPARE(classifyCsv(csv(QStringLiteral("vertices_utf8.csv"))), 1);
    QCOMPARE(classifyCsv(csv(QStringLiteral("limites_latin1.csv"))), 2);
    QCOMPARE(classifyCsv(csv(QStringLiteral("poligono_utf8.csv"))), 3);
    // Recognised by its upper-cased header, refused by the reader for its lower-case names.
    QCOMPARE(classifyCsv(csv(QStringLiteral("vertices_minusculas.csv"))), 1);
    Result r;
    QString err;
    QVERIFY(!parseVerticesCsv(csv(QStringLiteral("vertices_minusculas.csv")), r, &err));
    QVERIFY(err.contains(QLatin1String("CODIGO/GEOMETRIA_WKT")));
  }
};

QTEST_GUILESS_MAIN(TstSigefImport)
#include "tst_sigefimport.moc"
