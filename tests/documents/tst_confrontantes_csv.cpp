// The neighbours sheet: our file read by Python's csv, the sheet opened and saved again by
// LibreOffice Calc, a cp1252 file made by Python, and the reader's edge cases.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "documents/ConfrontantesIO.h"
#include "documents/ConfrontantesIOInternal.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"

using Entry = DrawingRecords::ConfrontanteEntry;

namespace {

// A vertex number in an entry is the 1-based position in this list: "M-3" at index 2 is vertex 3.
// Five names make 5 the highest number an import with this list accepts.
const QStringList kNames{QStringLiteral("M-1"), QStringLiteral("M-2"), QStringLiteral("M-3"),
                         QStringLiteral("M-4"), QStringLiteral("M-5")};

// Four stretches that close the ring, 1-2, 2-4, 4-5 and 5-1. Between them they carry what a CSV
// cell can spoil: separators, double quotes, a line feed, outer blanks, and texts starting with
// "=", "+" or "@".
std::vector<Entry> sample() {
  std::vector<Entry> v(4);
  v[0].vertexStart = 1;
  v[0].vertexEnd = 2;
  v[0].nome = QStringLiteral("José da Silva; Maria \"Mara\" Silva");
  v[0].cpfCnpj = QStringLiteral("111; 222");
  v[0].estadoCivil = QStringLiteral("casado;casada");
  v[0].regimeBens = QStringLiteral("comunhão parcial");
  v[0].endereco = QStringLiteral("Rua A, 10\nfundos");
  v[0].imovelNumero = QStringLiteral(" 123 ");
  v[0].cns = QStringLiteral("04.123-4");
  v[1].vertexStart = 2;
  v[1].vertexEnd = 4;
  v[1].tipoPessoa = 1;
  v[1].nome = QStringLiteral("=SOMA(A1) Agro; Ltda");
  v[1].imovelTipo = 1;
  v[1].imovelNumero = QStringLiteral("+77");
  v[1].mostrarProprietarioNoMapa = false;
  v[1].divisaTipo = 1;
  v[1].cursoTipo = 2;
  v[1].cursoNome = QStringLiteral("@Fundo");
  v[1].cursoSentido = 1;
  v[2].vertexStart = 4;
  v[2].vertexEnd = 5;
  v[2].imovelTipo = 2;
  // An entry with imovelTipo 2 has no CNS in the sheet, so this value is meant to be lost:
  // readByPython expects an empty cell there, and kept() drops the key before comparing.
  v[2].cns = QStringLiteral("perdido");
  // The empty person in the middle holds a position and must survive, while the empty one after
  // the last ";" must not: the cell reads "Ana |  | Bia".
  v[2].nome = QStringLiteral("Ana; ; Bia;");
  v[2].divisaTipo = 2;
  v[2].viaTipo = 1;
  v[2].viaNome = QStringLiteral("BR-265");
  v[3].vertexStart = 5;
  v[3].vertexEnd = 1;
  v[3].divisaTipo = 2;
  return v;
}

// What a round trip keeps: the fields the sheet carries, in the form it gives them back.
QJsonObject kept(const Entry& e) {
  // Starting from the whole toJson() and removing what the sheet does not carry means that a field
  // added to the entry later is compared by default, and the round trip fails until the sheet or
  // this function handles it.
  QJsonObject o = e.toJson();
  o.remove(QStringLiteral("perimeterObjectIndex"));
  o.remove(QStringLiteral("trechoVertexPositions"));
  o.remove(QStringLiteral("labelX"));
  o.remove(QStringLiteral("labelY"));
  // Lists of people are compared in one spelling: "casado;casada" and "casado; casada" both become
  // the second. The import writes "; " between people whatever spacing the entry had before the
  // export.
  for (const char* k : {"nome", "cpfCnpj", "nacionalidade", "profissao", "estadoCivil",
                        "regimeBens", "endereco", "rg"})
    o.insert(
        QLatin1String(k),
        Entry::splitSemicolon(o.value(QLatin1String(k)).toString()).join(QStringLiteral("; ")));
  o.insert(QStringLiteral("imovelNumero"), e.imovelNumero.trimmed());
  if (e.imovelTipo == 2) o.remove(QStringLiteral("cns"));
  // The watercourse fields count just for divisaTipo 1 and the road fields just for 2. Outside its
  // own type such a field is dropped on both sides of the comparison, since the sheet does not
  // bring it back.
  if (e.divisaTipo != 1) {
    o.remove(QStringLiteral("cursoTipo"));
    o.remove(QStringLiteral("cursoNome"));
    o.remove(QStringLiteral("cursoSentido"));
  }
  if (e.divisaTipo != 2) {
    o.remove(QStringLiteral("viaTipo"));
    o.remove(QStringLiteral("viaNome"));
  }
  // A missing key and a key with the default value mean the same here. Removing zeros and empty
  // texts keeps the comparison from failing over which of the two forms toJson() gives.
  for (const char* k : {"cursoTipo", "cursoSentido", "viaTipo"})
    if (o.value(QLatin1String(k)).toInt() == 0) o.remove(QLatin1String(k));
  for (const char* k : {"cursoNome", "viaNome", "cns"})
    if (o.value(QLatin1String(k)).toString().isEmpty()) o.remove(QLatin1String(k));
  return o;
}

QJsonArray keptAll(const std::vector<Entry>& v) {
  QJsonArray a;
  for (const Entry& e : v) a << kept(e);
  return a;
}

// QVERIFY leaves a function with a bare return, so this helper has to be void. A failed open marks
// the test as failed but ends just the helper; the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

// The tests share one temporary folder, made with the test object and removed with it. Each test
// uses file names of its own in there, so none depends on what another has written or on the order
// they run in.
class TstConfrontantesCsv : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void readByPython() {
    const QString path = dir.filePath(QStringLiteral("conf.csv"));
    QString err;
    QVERIFY2(ConfrontantesIO::exportCsv(path, sample(), kNames, &err), qPrintable(err));
    // The raw bytes are checked for the byte order mark and the line ends, because the parsed rows
    // show neither: "utf-8-sig" swallows the mark. newline='' hands line ends to the csv module
    // unchanged, so the line feed inside the quoted address survives.
    const QJsonObject r = RunTool::pythonJson(
        QStringLiteral("import csv, json, sys\nraw = open(sys.argv[1], 'rb').read()\n"
                       "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', "
                       "newline=''), delimiter=';'))\n"
                       "print(json.dumps({'bom': raw[:3] == b'\\xef\\xbb\\xbf', 'crlf': "
                       "raw.count(b'\\r\\n'), 'rows': rows}))\n"),
        {path});
    QVERIFY(r.value(QStringLiteral("bom")).toBool());
    QCOMPARE(r.value(QStringLiteral("crlf")).toInt(), 5);  // the address keeps its own line feed
    const QJsonArray rows = r.value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].toArray().size(), 23);
    QCOMPARE(rows[0].toArray(), QJsonArray::fromStringList(ConfrontantesIO::kHeader()));
    // Inside a cell people are separated by " | ", because ";" is the column separator of the
    // file. Each end of the stretch is written twice, as number and as name, and the blanks around
    // " 123 " are gone.
    QCOMPARE(rows[1].toArray(), (QJsonArray{"1",
                                            "M-1",
                                            "2",
                                            "M-2",
                                            "Física",
                                            "José da Silva | Maria \"Mara\" Silva",
                                            "111 | 222",
                                            "",
                                            "",
                                            "casado | casada",
                                            "comunhão parcial",
                                            "Rua A, 10\nfundos",
                                            "",
                                            "Matrícula",
                                            "123",
                                            "04.123-4",
                                            "Sim",
                                            "Comum",
                                            "",
                                            "",
                                            "",
                                            "",
                                            ""}));
    // A cell that starts with "=", "+" or "@" gets an apostrophe in front, so that a spreadsheet
    // takes it as text and not as a formula. The import has to take it off again for roundTrip to
    // hold.
    QCOMPARE(rows[2].toArray(), (QJsonArray{"2",
                                            "M-2",
                                            "4",
                                            "M-4",
                                            "Jurídica",
                                            "'=SOMA(A1) Agro | Ltda",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "",
                                            "Transcrição",
                                            "'+77",
                                            "",
                                            "Não",
                                            "Curso d'água",
                                            "ribeirão",
                                            "'@Fundo",
                                            "a montante",
                                            "",
                                            ""}));
    QCOMPARE(rows[3].toArray(),
             (QJsonArray{"4", "M-4",   "5", "M-5",     "Física", "Ana |  | Bia",
                         "",  "",      "",  "",        "",       "",
                         "",  "Posse", "",  "",        "Sim",    "Estrada/Rodovia",
                         "",  "",      "",  "Rodovia", "BR-265"}));
    // An entry left at its defaults still gets words in its choice columns, such as "Física" and
    // "Matrícula". viaTipo 0 is written as "Estrada Municipal" because divisaTipo is 2; the
    // watercourse columns stay empty.
    QCOMPARE(rows[4].toArray(), (QJsonArray{"5",      "M-5",
                                            "1",      "M-1",
                                            "Física", "",
                                            "",       "",
                                            "",       "",
                                            "",       "",
                                            "",       "Matrícula",
                                            "",       "",
                                            "Sim",    "Estrada/Rodovia",
                                            "",       "",
                                            "",       "Estrada Municipal",
                                            ""}));
  }

  void roundTrip() {
    const QString path = dir.filePath(QStringLiteral("volta.csv"));
    QVERIFY(ConfrontantesIO::exportCsv(path, sample(), kNames));
    std::vector<Entry> back;
    QStringList warnings;
    QString err;
    QVERIFY2(ConfrontantesIO::importCsv(path, kNames, back, &err, &warnings), qPrintable(err));
    // A file of our own must read back without a single warning: no vertex looked up by its
    // fallback number, no separator replaced, no row skipped.
    QCOMPARE(warnings, QStringList());
    QCOMPARE(keptAll(back), keptAll(sample()));
  }

  // Opened and saved again by LibreOffice Calc (";" and UTF-8), the sheet reads back the same.
  void throughCalc() {
    const QString path = dir.filePath(QStringLiteral("calc.csv"));
    QVERIFY(ConfrontantesIO::exportCsv(path, sample(), kNames));
    const QString out = dir.filePath(QStringLiteral("saida"));
    QDir().mkpath(out);
    // The profile folder lies inside the temporary folder, which keeps the run apart from the
    // user's own LibreOffice settings and from an office already open. Both filter strings start
    // with 59 and 34, the character codes of ";" and the double quote, so Calc reads and writes
    // the same layout.
    const RunTool::Result r = RunTool::run(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
         QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:59,34,76,1,,1033,true"),
         QStringLiteral("--convert-to"),
         QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true,true"),
         QStringLiteral("--outdir"), out, path},
        {}, int(TimeScale::ms(180000)));
    // Success is judged by the converted file being there, not by the process result; if it is
    // absent, the tool's error output becomes the failure message.
    const QString saved = out + QStringLiteral("/calc.csv");
    QVERIFY2(QFile::exists(saved), r.err.constData());
    std::vector<Entry> back;
    QString err;
    QStringList warnings;
    QVERIFY2(ConfrontantesIO::importCsv(saved, kNames, back, &err, &warnings), qPrintable(err));
    QCOMPARE(warnings, QStringList());
    QCOMPARE(keptAll(back), keptAll(sample()));
  }

  void cp1252FromPython() {
    const QString path = dir.filePath(QStringLiteral("latin.csv"));
    // The file has no byte order mark, and É as a single byte before ";" is not valid UTF-8, so
    // the reader has to fall back. The dash in the last cell tells cp1252 from Latin-1, where that
    // byte is a control character. The header also has the short form, without the number columns.
    RunTool::python(
        QStringLiteral(
            "import sys\nopen(sys.argv[1], 'w', encoding='cp1252', newline='').write("
            "'DE;ATÉ;Nome(s);Profissão\\r\\nM-1;M-2;João Ávila | Inês;agrônomo – CREA\\r\\n')"),
        {path});
    std::vector<Entry> back;
    QString err;
    QVERIFY2(ConfrontantesIO::importCsv(path, kNames, back, &err), qPrintable(err));
    QCOMPARE(int(back.size()), 1);
    QCOMPARE(back[0].nome, QStringLiteral("João Ávila; Inês"));
    QCOMPARE(back[0].profissao, QStringLiteral("agrônomo – CREA"));
    // The sheet has names and no numbers, so "M-1" and "M-2" are looked up in kNames and become 1
    // and 2.
    QCOMPARE(back[0].vertexStart, 1);
    QCOMPARE(back[0].vertexEnd, 2);
  }

  void import_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("entries");  // "start-end nome" per entry, joined by " / "
    // The header has two commas and no ";", so the comma is the separator. The comma inside the
    // quotes belongs to the name and splits neither the cell nor the person.
    QTest::newRow("commas win") << QByteArray("De,Até,Nome(s)\nM-1,M-2,\"A, B\"\n") << kNames
                                << true << QString() << QStringList() << QStringLiteral("1-2 A, B");
    // With one ";" and one "," the ";" is taken. The header then has the columns "De" and
    // "Até,Nome(s)"; the second is not a known name, so the whole file is refused.
    QTest::newRow("tie reads ;") << QByteArray("De;Até,Nome(s)\nM-1;M-2,x\n") << kNames << false
                                 << QStringLiteral(
                                        "Cabeçalho não reconhecido — use um arquivo exportado pelo "
                                        "Marvendo (colunas \"De\" e \"Até\").")
                                 << QStringList() << QString();
    // A ";" in a name would split it into two people in the entry, so it is replaced by "," with a
    // warning. The line end inside the quotes is kept and the doubled quotes become single. The
    // empty line and the line of blanks at the end are skipped without a warning.
    QTest::newRow("quoted separator, line end and quote")
        << QByteArray(
               "\xEF\xBB\xBF"
               "De;Até;Nome(s)\r\nM-1;M-2;\"a;b\r\nc \"\"d\"\"\"\r\n\r\n   \n")
        << kNames << true << QString()
        << QStringList{QStringLiteral("Linha 2: \";\" trocado por \",\" em Nome(s)")}
        << QStringLiteral("1-2 a,b\r\nc \"d\"");
    QTest::newRow("blank lines do not count; a row of empty cells does")
        << QByteArray("DE Nº;De;ATÉ;Nome(s)\n\n3;X;M-4;A\n;;;\n9;Y;Z;B") << kNames << true
        << QString()
        << QStringList{QStringLiteral(
                           "Linha 2: vértice De \"X\" não existe neste perímetro — usado o nº 3"),
                       QStringLiteral("Linha 3: vértice De não encontrado — linha ignorada"),
                       QStringLiteral("Linha 3: vértice Até não encontrado — linha ignorada"),
                       QStringLiteral("Linha 4: vértice De não encontrado — linha ignorada"),
                       QStringLiteral("Linha 4: vértice Até não encontrado — linha ignorada")}
        << QStringLiteral("3-4 A");
    // With five vertices the range is 1 to 5, so 0, -1, 6 and "x" are all turned down although the
    // other end, 1, is good. Since no row is left, the import fails, and the warnings gathered on
    // the way are still handed out.
    QTest::newRow("numbers out of range")
        << QByteArray("De nº;Até nº\n0;1\n-1;2\n6;1\nx;1\n") << kNames << false
        << QStringLiteral("Nenhuma linha válida no arquivo.")
        << QStringList{QStringLiteral("Linha 2: vértice De não encontrado — linha ignorada"),
                       QStringLiteral("Linha 3: vértice De não encontrado — linha ignorada"),
                       QStringLiteral("Linha 4: vértice De não encontrado — linha ignorada"),
                       QStringLiteral("Linha 5: vértice De não encontrado — linha ignorada")}
        << QString();
    // When no vertex of the file matches, one message about the chosen perimeter replaces the
    // warnings per row. It quotes the first unknown name and at most the first four vertices,
    // followed by "...".
    QTest::newRow("no vertex of the perimeter")
        << QByteArray("De;Até\nP1;P2\n") << kNames << false
        << QStringLiteral(
               "Nenhum vértice da planilha existe no perímetro escolhido (ex.: \"P1\" não está "
               "entre os 5 vértices dele: M-1, M-2, M-3, M-4, ...).\n\n"
               "Confira se clicou no perímetro do IMÓVEL — e não na moldura da folha, no carimbo "
               "ou em outra polilinha.")
        << QStringList() << QString();
    QTest::newRow("no vertex names, a name in the file")
        << QByteArray("De;Até\nP1;2\n") << QStringList() << false
        << QStringLiteral(
               "Nenhum vértice da planilha existe no perímetro escolhido (ex.: \"P1\" não está "
               "entre os 0 vértices dele: ).\n\n"
               "Confira se clicou no perímetro do IMÓVEL — e não na moldura da folha, no carimbo "
               "ou em outra polilinha.")
        << QStringList() << QString();
    // Without vertex names there is no upper bound to hold the numbers against, so 40 and 41 pass.
    // The expected text ends in a blank because the name after it is empty.
    QTest::newRow("no vertex names, numbers only")
        << QByteArray("De nº;Até nº\n40;41\n") << QStringList() << true << QString()
        << QStringList() << QStringLiteral("40-41 ");
    QTest::newRow("header only") << QByteArray("De;Até\n") << kNames << false
                                 << QStringLiteral(
                                        "O arquivo não tem nenhuma linha de confrontante.")
                                 << QStringList() << QString();
    // The guard comes off at the start of the cell and just there: "'=x" becomes "=x", while "'+y"
    // later in the same cell keeps its apostrophe, as does "'z".
    QTest::newRow("formula guard read back")
        << QByteArray("De;Até;Nome(s)\nM-1;M-2;'=x | '+y | 'z\n") << kNames << true << QString()
        << QStringList() << QStringLiteral("1-2 =x; '+y; 'z");
  }
  void import() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    // Data rows whose tags have the same length share a file name. That does no harm, because
    // writeFile opens with WriteOnly, which empties the file first, so a row reads its own bytes.
    const QString path = dir.filePath(
        QStringLiteral("in_%1.csv").arg(QString::fromLatin1(QTest::currentDataTag()).size()));
    writeFile(path, file);
    std::vector<Entry> got;
    QString err;
    QStringList warnings;
    QTEST(ConfrontantesIO::importCsv(path, names, got, &err, &warnings), "ok");
    QTEST(err, "error");
    QTEST(warnings, "warnings");
    QStringList e;
    for (const Entry& x : got)
      e << QStringLiteral("%1-%2 %3").arg(x.vertexStart).arg(x.vertexEnd).arg(x.nome);
    QTEST(e.join(QStringLiteral(" / ")), "entries");
  }

  void tooLarge() {
    const QString path = dir.filePath(QStringLiteral("grande.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("De;Até\n");
    // Growing the file to one byte past kMaxBytes reaches the limit without writing that much
    // data. The header line is good, so the size is the one reason left to refuse it.
    QVERIFY(f.resize(ConfrontantesIOInternalLimit() + 1));
    f.close();
    // The list starts with an entry in it to show that a refused import empties the caller's list
    // instead of leaving old stretches there.
    std::vector<Entry> got(1);
    QString err;
    QVERIFY(!ConfrontantesIO::importCsv(path, kNames, got, &err));
    QCOMPARE(err, QStringLiteral("Arquivo grande demais para uma lista de confrontantes."));
    QVERIFY(got.empty());
  }

  void missingFile() {
    std::vector<Entry> got(2);
    QString err;
    QVERIFY(
        !ConfrontantesIO::importCsv(dir.filePath(QStringLiteral("nada.csv")), kNames, got, &err));
    QCOMPARE(err, QStringLiteral("Não foi possível abrir o arquivo."));
    QVERIFY(got.empty());
    // The export does not create missing folders: a path into one that does not exist fails with a
    // message of its own, and the same error variable is overwritten.
    QVERIFY(!ConfrontantesIO::exportCsv(dir.filePath(QStringLiteral("sem/pasta.csv")), sample(),
                                        kNames, &err));
    QCOMPARE(err, QStringLiteral("Não foi possível criar o arquivo: pasta inexistente."));
  }

 private:
  static qint64 ConfrontantesIOInternalLimit() { return ConfrontantesIO::kMaxBytes; }
};

QTEST_MAIN(TstConfrontantesCsv)
#include "tst_confrontantes_csv.moc"
