// The identification block file: what Python reads of a written file (key order, types,
// the owner's condition only when not 0), hostile files, the size limits, a write that
// fails part way, and the proposed file name.
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "mainwindow/stamps/MrvdInfo.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/stamps/InfoBlockDescribe.h"

namespace {

using Block = CadCanvas::PropertyInfoBlock;

QStringList describe(const Block& b) {
  return InfoBlockDescribe::block(b);
}

// Fills every text field apart from ccir, which stays empty, so a lost or swapped field shows. The
// quotes, the newline and the accented letters make the writer escape and encode. Position, layer,
// pj and representante get values other than the ones readsBack expects, because the file does not
// carry them.
Block sample() {
  Block b;
  b.x = 5;
  b.y = 6;
  b.layer = "BLOCO";
  b.tipoMapa = "Mapa Cadastral";
  b.imovel = "Sítio São José";
  b.municipioComarca = "Lavras";
  b.estado = "MG";
  b.cep = "37200-000";
  b.localizacao = "Estrada \"velha\", km 3\n";
  b.matricula = "12.345";
  b.finalidade = "Usucapião";
  b.areaTotal = "1,0000ha | 10.000,00m²";
  b.perimetro = "400,00 m";
  b.escala = "1:2.000";
  b.data = "03/2024";
  b.ccir = "";
  b.cns = "12.000-6";
  b.bioma = "Cerrado";
  b.proprietario1EOutros = true;
  CadCanvas::PropertyInfoOwner a, u;
  a.nome = "Ana";
  a.cpfCnpj = "111.222.333-44";
  a.pj = true;  // not carried by the file
  a.representante = "R";
  u.nome = "Bia";
  // An empty document must still be written as a key with an empty text, and 2 is the condition
  // that does get written.
  u.cpfCnpj = "";
  u.condicao = 2;
  b.proprietarios = {a, u};
  return b;
}

}  // namespace

// QtTest finds the private slots by name. A slot ending in _data builds a table, and the slot with
// the same name without that ending runs once per row, reading the columns with QFETCH.
class TstMrvdInfo : public QObject {
  Q_OBJECT
 private slots:
  void pythonReadsTheFile();
  void readsBack();
  void hostile_data();
  void hostile();
  void limits();
  void failedWriteKeepsTheOldFile_data();
  void failedWriteKeepsTheOldFile();
  void baseName_data();
  void baseName();
};

// Writes the sample, hands the path to a Python script and compares the JSON that the script
// reports, so the check does not depend on MrvdInfo::read.
void TstMrvdInfo::pythonReadsTheFile() {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.mrvdinfo");
  QString error;
  QVERIFY2(MrvdInfo::write(path, sample(), &error), qPrintable(error));
  QFile script(TestPaths::data("mrvdinfo/leitura.py"));
  QVERIFY(script.open(QIODevice::ReadOnly));
  const QJsonObject got = RunTool::pythonJson(QString::fromUtf8(script.readAll()), {path});
  // Pairs of key and type letter in file order. An array compares by position, so a missing, extra
  // or moved key fails. The keys are sorted: proprietario1EOutros comes before proprietarios
  // because "1" sorts before "s". x, y and layer must not appear.
  QJsonArray top;
  for (const char* k :
       {"areaTotal", "bioma", "ccir", "cep", "cns", "data", "escala", "estado", "finalidade",
        "imovel", "localizacao", "matricula", "municipioComarca", "perimetro"})
    top.append(QJsonArray{QString::fromLatin1(k), "s"});
  top.append(QJsonArray{"proprietario1EOutros", "b"});
  top.append(QJsonArray{"proprietarios", "l"});
  top.append(QJsonArray{"tipoMapa", "s"});
  QCOMPARE(got.value("top").toArray(), top);
  // Ana has condition 0 and so two keys; Bia has condition 2 and so three. The same comparison
  // shows that pj and representante are not written for Ana.
  const QJsonArray owners{
      QJsonValue(
          QJsonArray{QJsonArray{"cpfCnpj", "s", "111.222.333-44"}, QJsonArray{"nome", "s", "Ana"}}),
      QJsonValue(QJsonArray{QJsonArray{"condicao", "i", 2}, QJsonArray{"cpfCnpj", "s", ""},
                            QJsonArray{"nome", "s", "Bia"}})};
  QCOMPARE(got.value("owners").toArray(), owners);
  const Block b = sample();
  // Only the values count here, since a QJsonObject compares without regard to insertion order;
  // the order was checked with the key list above.
  const QJsonObject values{{"areaTotal", b.areaTotal},
                           {"bioma", b.bioma},
                           {"ccir", b.ccir},
                           {"cep", b.cep},
                           {"cns", b.cns},
                           {"data", b.data},
                           {"escala", b.escala},
                           {"estado", b.estado},
                           {"finalidade", b.finalidade},
                           {"imovel", b.imovel},
                           {"localizacao", b.localizacao},
                           {"matricula", b.matricula},
                           {"municipioComarca", b.municipioComarca},
                           {"perimetro", b.perimetro},
                           {"tipoMapa", b.tipoMapa}};
  QCOMPARE(got.value("values").toObject(), values);
  QVERIFY(got.value("indented").toBool());
}

void TstMrvdInfo::readsBack() {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.mrvdinfo");
  QVERIFY(MrvdInfo::write(path, sample()));
  Block back;
  QVERIFY(MrvdInfo::read(path, &back));
  // What the file leaves out comes back as position 0,0, layer "0", a natural person and no
  // representative; all else must equal the sample.
  Block expected = sample();
  expected.x = expected.y = 0;
  expected.layer = "0";
  expected.proprietarios[0].pj = false;
  expected.proprietarios[0].representante.clear();
  QCOMPARE(describe(back), describe(expected));
}

void TstMrvdInfo::hostile_data() {
  QTest::addColumn<QString>("fixture");  // under tests/data
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<QString>("error");  // empty: read
  // Description of a block with nothing read into it. The rows that are accepted copy it, replace
  // the text at index 2 and append one string per owner.
  const QStringList empty{
      "pos=0,0 layer=0", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "-"};
  // Neither this prefix nor noField has a marker, so the %1 in notJson is the only one and takes
  // the position for each row.
  const QString notBlock =
      QStringLiteral("O arquivo não é um Bloco de Identificação (.mrvdinfo): ");
  const QString notJson =
      notBlock + QStringLiteral(
                     "o texto deixa de ser JSON na posição %1 (arquivo cortado ou "
                     "de outro tipo).");
  const QString noField = notBlock + QStringLiteral("não tem nenhum campo do bloco.");
  // Refused: the block keeps what it held.
  QTest::newRow("not JSON") << "mrvdinfo/nao_json.mrvdinfo" << QStringList() << notJson.arg(1);
  // Valid JSON is not enough. A list at the root and a drawing both parse, yet neither holds a
  // field of the block, so they share this message.
  QTest::newRow("array root") << "mrvdinfo/raiz_lista.mrvdinfo" << QStringList() << noField;
  QTest::newRow("cut in half") << "mrvdinfo/cortado.mrvdinfo" << QStringList() << notJson.arg(145);
  QTest::newRow("a PDF") << "sigef/pdf/corpus/ghostscript-type3-objstm.pdf" << QStringList()
                         << notJson.arg(1);
  QTest::newRow("a drawing") << "canvas/far-values.mrvd" << QStringList() << noField;
  QStringList numbers = empty;
  numbers[2] = "Sítio";
  // An owner list of the wrong type does not refuse the file: the text is kept and the list is
  // empty, so no owner string is appended.
  QTest::newRow("owners as a number") << "mrvdinfo/donos_numero.mrvdinfo" << numbers << "";
  QStringList types = empty;
  types[2] = "Fazenda Boa Vista";
  // Each string is name, document, condition, pf or pj, then the representative's name and
  // document. Entries with unusable values stay in the list as blank owners with condition 0, so
  // six are expected here.
  types << "||0|pf||"
        << "||0|pf||"
        << "Bia||0|pf||"
        << "Caio|1|2|pf||"
        << "Duda||0|pf||"
        << "||0|pf||";
  QTest::newRow("wrong types") << "mrvdinfo/tipos_errados.mrvdinfo" << types << "";
}

void TstMrvdInfo::hostile() {
  QFETCH(QString, fixture);
  QFETCH(QStringList, expected);
  QFETCH(QString, error);
  // Starts from a filled block on purpose. After a refused read it must still describe as the
  // sample; after an accepted one nothing of the sample may remain, not even its position and
  // layer.
  Block b = sample();
  QString why;
  const bool read = MrvdInfo::read(TestPaths::data(fixture), &b, &why);
  QCOMPARE(why, error);
  QCOMPARE(read, error.isEmpty());
  QCOMPARE(describe(b), error.isEmpty() ? expected : describe(sample()));
}

void TstMrvdInfo::limits() {
  QTemporaryDir dir;
  const QString big = dir.filePath("grande.mrvdinfo");
  {
    // The inner scope destroys the QFile, which flushes and closes it before the read below.
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The object comes first and is followed by 20 MiB of blanks. Trailing blanks are valid JSON,
    // so only the 16 MiB limit can refuse this file.
    QByteArray padding(20 * 1024 * 1024, ' ');
    padding.prepend("{\"imovel\": \"X\"}");
    f.write(padding);
  }
  Block b = sample();
  const QStringList before = describe(b);
  QString error;
  QVERIFY(!MrvdInfo::read(big, &b, &error));
  QCOMPARE(error, QStringLiteral("O arquivo tem mais de 16 MiB."));
  QCOMPARE(describe(b), before);

  auto owners = [](int n) {
    QJsonArray list;
    for (int i = 0; i < n; ++i) list.append(QJsonObject{{"nome", QString::number(i)}});
    return QJsonDocument(QJsonObject{{"proprietarios", list}}).toJson();
  };
  // The limit is inclusive: 1000 owners are refused and 999 are accepted.
  QVERIFY(!MrvdInfo::parse(owners(1000), &b, &error));
  QCOMPARE(error, QStringLiteral("O arquivo lista mais de 999 proprietários."));
  QVERIFY(MrvdInfo::parse(owners(999), &b, &error));
  QCOMPARE(b.proprietarios.size(), 999);
  // A missing file and a directory each give their own message, and the error text from earlier
  // calls is replaced.
  QVERIFY(!MrvdInfo::read(dir.filePath("falta.mrvdinfo"), &b, &error));
  QCOMPARE(error, QStringLiteral("o arquivo não existe"));
  QVERIFY(!MrvdInfo::read(dir.path(), &b, &error));
  QCOMPARE(error, QStringLiteral("é uma pasta"));
}

// Below Qt's write buffer the cut shows at the flush; above it the write itself comes back
// short without an error.
void TstMrvdInfo::failedWriteKeepsTheOldFile_data() {
  QTest::addColumn<int>("payload");
  QTest::newRow("4,000 characters, inside the buffer") << 4000;
  QTest::newRow("40,000 characters, past the buffer") << 40000;
}

void TstMrvdInfo::failedWriteKeepsTheOldFile() {
  QFETCH(int, payload);
  QTemporaryDir dir;
  const QString path = dir.filePath("modelo.mrvdinfo");
  QVERIFY(MrvdInfo::write(path, sample()));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray old = f.readAll();
  f.close();
  Block bigger = sample();
  // Either payload alone is larger than the 1024 set below, so the write cannot fit whatever the
  // other fields take.
  bigger.localizacao = QString(payload, QLatin1Char('x'));
  QString error;
  {
    // In force for the failing write only. The first file had to be written before it, and the
    // checks after it run without the limit.
    FileSizeLimit limit(1024);
    QVERIFY(!MrvdInfo::write(path, bigger, &error));
  }
  QVERIFY(!error.isEmpty());
  // Closed after the first read, so reopening starts at the beginning and sees what is now stored
  // under that path.
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), old);
  // The target must be the one file listed; a partial file left beside it under a visible name
  // would add an entry.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"modelo.mrvdinfo"});
}

void TstMrvdInfo::baseName_data() {
  QTest::addColumn<QString>("imovel");
  QTest::addColumn<QString>("name");
  // Outer blanks are trimmed, inner ones stay, and each bracket becomes an underscore.
  QTest::newRow("brackets") << "  Sítio São José (Gleba 2) "
                            << "Sítio São José _Gleba 2_";
  QTest::newRow("empty") << ""
                         << "BlocoIdentificacao";
  // Nothing is left after trimming, so this gets the same fallback name as an empty text.
  QTest::newRow("blank") << "   "
                         << "BlocoIdentificacao";
  // Replaced one for one, dots included: "../" gives three underscores, "/" and ":" one each, and
  // "*?" two, so the result has no path separator.
  QTest::newRow("path characters") << "../Faz/Nova:1*?"
                                   << "___Faz_Nova_1__";
  QTest::newRow("latin-1 letters and dash kept") << "Ação-ÿ_Ü 9"
                                                 << "Ação-ÿ_Ü 9";
  // ÿ in the row above is the last Latin-1 letter. Ω and Ł lie beyond it and are replaced, while
  // the blank between the words stays.
  QTest::newRow("other scripts") << "Ωmega Ł"
                                 << "_mega _";
}

void TstMrvdInfo::baseName() {
  QFETCH(QString, imovel);
  QFETCH(QString, name);
  QCOMPARE(MrvdInfo::baseName(imovel), name);
}

QTEST_MAIN(TstMrvdInfo)
#include "tst_mrvdinfo.moc"
