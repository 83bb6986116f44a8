// The learned SIGEF memory and the text helpers of its fills.
#include <QtTest>

#include "sigef/SigefAutofill.h"

using namespace SigefAutofill;

// Checks the learned memory as it is filled from an export, saved and read back, and the text
// rules that propose values from it. Functions ending in _data hand rows to the function of the
// same name without the suffix. The file tests share one temporary folder and keep apart by using
// different names inside it. The memory's path can come from an environment variable, so init()
// clears it before every function and row, and an override set by one test cannot reach the next.
class TestSigefAutofill : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

 private slots:
  void init() { qunsetenv("MARVENDO_SIGEF_MEMORIA"); }

  void chave_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // Blanks at both ends go and the double blank inside becomes one, so spellings that differ in
    // spacing, case or accents meet under one key.
    QTest::newRow("accents and blanks")
        << QString::fromUtf8(" Córrego  das Pedras ") << "CORREGO DAS PEDRAS";
    QTest::newRow("cedilla and tilde") << QString::fromUtf8("Açude São\tJoão") << "ACUDE SAO JOAO";
    // The accent here is a separate combining character after the e. It must vanish like a
    // precomposed one, or the same name typed on two systems would be learned twice.
    QTest::newRow("precomposed vs decomposed") << QString::fromUtf8("Jose\u0301") << "JOSE";
    QTest::newRow("empty") << "   "
                           << "";
  }
  void chave() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(SigefAutofill::chave(text), key);
  }

  // A document with eleven digits is laid out as a CPF and one with fourteen as a CNPJ. Another
  // length comes back trimmed but otherwise as typed, with no person type.
  void documents_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("cpf with blank") << "123.456.789-09 "
                                    << "123.456.789-09" << QString::fromUtf8("Física");
    QTest::newRow("cnpj digits") << "12345678000195"
                                 << "12.345.678/0001-95" << QString::fromUtf8("Jurídica");
    QTest::newRow("short") << " 1234 "
                           << "1234"
                           << "";
    // Digits of another script count towards the eleven and stay in that script, with the dots and
    // hyphen put between them.
    QTest::newRow("arabic-indic digits kept")
        << QString::fromUtf8("١٢٣٤٥٦٧٨٩٠٩") << QString::fromUtf8("١٢٣.٤٥٦.٧٨٩-٠٩")
        << QString::fromUtf8("Física");
  }
  void documents() {
    QFETCH(QString, text);
    QFETCH(QString, formatted);
    QFETCH(QString, tipo);
    QCOMPARE(formatarDocumento(text), formatted);
    QCOMPARE(tipoPessoaDoDocumento(text), tipo);
  }

  // The type is an M, P or V standing just before the number, with at most a hyphen, blank or
  // underscore between them in these rows. No match gives an empty text.
  void tipoDoVertice_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("type");
    QTest::newRow("sigef code") << "ABCD-M-0012"
                                << "M";
    QTest::newRow("lower p-07") << "p-07"
                                << "P";
    QTest::newRow("V 3") << "V 3"
                         << "V";
    QTest::newRow("underscore") << " m_12 "
                                << "M";
    // Two type letters appear, and the one next to the digits decides: P stands before 01, while M
    // is followed by another letter.
    QTest::newRow("hyphenated first") << "M-P-01"
                                      << "P";
    QTest::newRow("MARCO1") << "MARCO1"
                            << "";
    QTest::newRow("X-12") << "X-12"
                          << "";
    // The digit follows an A, which is no type, and the M further left is not taken instead.
    QTest::newRow("M-A1") << "M-A1"
                          << "";
  }
  void tipoDoVertice() {
    QFETCH(QString, code);
    QFETCH(QString, type);
    QCOMPARE(SigefAutofill::tipoDoVertice(code), type);
  }

  void limitePelaCamada_data() {
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("code");
    QTest::newRow("cerca viva") << "Cerca viva"
                                << "LA1";
    QTest::newRow("underscore after word") << "CERCA_NORTE"
                                           << "LA1";
    // The underscore counts as part of the word, so CERCA does not start a word here. After the
    // word it does no harm, as the row above shows.
    QTest::newRow("underscore before word") << "LIMITE_CERCA"
                                            << "";
    QTest::newRow("muro") << "muro de pedra"
                          << "LA2";
    QTest::newRow("faixa de dominio") << QString::fromUtf8("Faixa de Domínio") << "LA3";
    // A short word must also end where the rule ends, otherwise the diminutive would be taken for
    // the street. Riozinho below tests the same for rio.
    QTest::newRow("rua needs word end") << "Ruazinha"
                                        << "";
    QTest::newRow("valeta") << "valeta"
                            << "LA4";
    QTest::newRow("canal") << "Canal"
                           << "LA5";
    QTest::newRow("linha seca") << "linha seca"
                                << "LA6";
    QTest::newRow("rio grande") << "Rio Grande"
                                << "LN1";
    QTest::newRow("riozinho") << "Riozinho"
                              << "";
    QTest::newRow("corrego accented") << QString::fromUtf8("Córrego") << "LN1";
    QTest::newRow("acude") << QString::fromUtf8("açude") << "LN1";
    QTest::newRow("divisor") << "divisor de aguas"
                             << "LN2";
    QTest::newRow("grota") << "Grota funda"
                           << "LN3";
    QTest::newRow("crista") << "crista"
                            << "LN4";
    QTest::newRow("pe de encosta") << QString::fromUtf8("Pé de encosta") << "LN5";
    QTest::newRow("empty") << "  "
                           << "";
  }
  void limitePelaCamada() {
    QFETCH(QString, layer);
    QFETCH(QString, code);
    // With nothing learned the answer can come from the built-in words alone.
    const Memoria empty;
    QCOMPARE(SigefAutofill::limitePelaCamada(layer, empty), code);
  }

  void learnedLimitWins() {
    Memoria m;
    // The entry is stored under the normalized key, so the layer is found in spite of its case and
    // double blank. The built-in words would give LA1 for it, as the first row above shows.
    m.limitePorCamada.insert("CERCA VIVA", "LA6");
    QCOMPARE(SigefAutofill::limitePelaCamada(QString::fromUtf8("Cerca  viva"), m),
             QStringLiteral("LA6"));
  }

  // Starts from a memory that already holds entries, so the test tells apart what an export
  // replaces, what it adds and what it leaves alone.
  void aprender() {
    Memoria m;
    m.confrontantes.insert("JOAO DA SILVA", {"111", "M-1", "Faz. Velha"});
    m.metodoPorTipo.insert("V", "PA3");
    m.ultimos.insert("lado", "Interno");
    // The last four texts are the neighbour, its CNS, its matrícula and its description. The first
    // three are the vertex code, the method and the limit type, and the fourth is the layer.
    std::vector<LinhaExportada> rows{
        {"ABCD-M-0001", "pa1", "la1", "Cerca", QString::fromUtf8("João da Silva"), "", " 22 ", ""},
        {"ABCD-M-0002", " PA1", "LA2", "Muro", "", "", "", ""},
        {"ABCD-M-0003", "PG", "LN1", "cerca", "Maria", "", "", ""},
        {"ABCD-P-0001", "PG", "", "Rio", "Pedro", " 1 ", "", " d "},
        {"ABCD-P-0002", "PA1", "", "", "", "", "", ""},
        {"XYZ", "PT", "", "", "", "", "", ""},
    };
    IdentExportada id;
    // The blank entry between semicolons must not become a municipality, and the blank lado must
    // not wipe the learned one.
    id.nome = "  Fulano de Tal ";
    id.cpfCnpj = "123.456.789-09";
    id.cns = " 012345 ";
    id.municipios = QString::fromUtf8("São Paulo-SP; ;Campinas-SP;");
    id.naturezaServico = "Particular";
    id.lado = "  ";
    id.situacao = QString::fromUtf8(" Imóvel Registrado ");
    SigefAutofill::aprender(m, rows, id);
    // Three votes for M: pa1 and PA1 count together.
    QCOMPARE(m.metodoPorTipo.value("M"), QStringLiteral("PA1"));
    // A tie of one vote each: the first in code order.
    QCOMPARE(m.metodoPorTipo.value("P"), QStringLiteral("PA1"));
    // No row has a V vertex, so the earlier method stays.
    QCOMPARE(m.metodoPorTipo.value("V"), QStringLiteral("PA3"));
    // The later row of the same layer key wins.
    QCOMPARE(m.limitePorCamada.value("CERCA"), QStringLiteral("LN1"));
    QCOMPARE(m.limitePorCamada.value("MURO"), QStringLiteral("LA2"));
    // The row on that layer has no limit type, and an empty value is not learned.
    QVERIFY(!m.limitePorCamada.contains("RIO"));
    // Only the matrícula now: the old CNS and description are replaced.
    const Confrontante joao = m.confrontantes.value("JOAO DA SILVA");
    QCOMPARE(joao.matricula, QStringLiteral("22"));
    QVERIFY(joao.cns.isEmpty() && joao.descritivo.isEmpty());
    // This neighbour came with a name alone. Without a CNS, matrícula or description there is
    // nothing to remember.
    QVERIFY(!m.confrontantes.contains("MARIA"));
    QCOMPARE(m.confrontantes.value("PEDRO").descritivo, QStringLiteral("d"));
    // The key is the bare digits, while the identification had dots and a hyphen.
    QCOMPARE(m.nomePorCpf.value("12345678909"), QStringLiteral("Fulano de Tal"));
    // The two names left after the split share the one CNS of the identification. The keys come
    // back sorted, not in the order typed.
    QCOMPARE(m.cnsPorMunicipio.keys(),
             (QStringList{"Campinas-SP", QString::fromUtf8("São Paulo-SP")}));
    QCOMPARE(m.cnsPorMunicipio.value("Campinas-SP"), QStringLiteral("012345"));
    QCOMPARE(m.ultimos.value("lado"), QStringLiteral("Interno"));
    QCOMPARE(m.ultimos.value("situacao"), QString::fromUtf8("Imóvel Registrado"));
    QCOMPARE(m.ultimos.value("naturezaServico"), QStringLiteral("Particular"));
    QVERIFY(!m.ultimos.contains("naturezaArea"));

    // The name is compared by its normalized key, so case, accents and spacing do not matter. The
    // stored digits come back formatted.
    QCOMPARE(m.cpfDoNome(QString::fromUtf8("FULANO  DE TÁL")), QStringLiteral("123.456.789-09"));
    QCOMPARE(m.cpfDoNome(""), QString());
    QCOMPARE(m.nomeDoCpf("123.456.789-09"), QStringLiteral("Fulano de Tal"));
  }

  void nomeDoCpfNeedsElevenDigits() {
    Memoria m;
    m.nomePorCpf.insert("1234567890", "Manual");
    // The entry exists under exactly this text, yet ten digits are no CPF and the lookup gives
    // nothing.
    QCOMPARE(m.nomeDoCpf("1234567890"), QString());
  }

  void fileRoundTripAndLayout() {
    Memoria m;
    m.nomePorCpf.insert("12345678909", "Fulano");
    m.confrontantes.insert("ANA", {"1", "2", "3"});
    m.ultimos.insert("lado", "Externo");
    // Neither folder exists yet, so salvar has to create both levels.
    const QString path = dir.filePath("sub/dir/memoria.json");
    QVERIFY(m.salvar(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.contains("\n    \""));  // indented
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    // The groups without entries are written too, so the file has the same members whatever was
    // learned.
    QCOMPARE(o.keys(), (QStringList{"cnsPorMunicipio", "confrontantes", "limitePorCamada",
                                    "metodoPorTipo", "nomePorCpf", "ultimos", "versao"}));
    QCOMPARE(o.value("versao").toInt(), 1);
    QCOMPARE(
        o.value("confrontantes").toObject().value("ANA").toObject().value("matricula").toString(),
        QStringLiteral("2"));
    const Memoria back = Memoria::carregar(path);
    // Comparing the JSON of both sides covers all the groups at once.
    QCOMPARE(back.toJson(), m.toJson());
  }

  void lenientReading_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("nomes");
    QTest::addColumn<int>("confrontantes");
    QTest::newRow("not json") << QByteArray("{nope") << 0 << 0;
    QTest::newRow("empty file") << QByteArray() << 0 << 0;
    QTest::newRow("array") << QByteArray("[1,2]") << 0 << 0;
    // A value of the wrong kind keeps its key with empty content: the number under "1" still
    // counts, giving two names, and the neighbour A becomes an empty record. A group that is no
    // object is read as empty.
    QTest::newRow("wrong kinds")
        << QByteArray(
               "{\"nomePorCpf\":{\"1\":5,\"2\":\"b\"},\"confrontantes\":{\"A\":7},"
               "\"ultimos\":[1]}")
        << 2 << 1;
  }
  void lenientReading() {
    QFETCH(QByteArray, content);
    QFETCH(int, nomes);
    QFETCH(int, confrontantes);
    const QString path = dir.filePath("lenient.json");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    Memoria m = Memoria::carregar(path);
    QCOMPARE(m.nomePorCpf.size(), nomes);
    QCOMPARE(m.confrontantes.size(), confrontantes);
    // These two checks apply to the row that has entries; in the others both counts are zero.
    if (nomes) QCOMPARE(m.nomePorCpf.value("1"), QString());
    if (confrontantes) QVERIFY(m.confrontantes.value("A").cns.isEmpty());
    QVERIFY(m.ultimos.isEmpty());
    // Saving then writes a complete new file.
    m.metodoPorTipo.insert("M", "PA1");
    QVERIFY(m.salvar(path));
    QCOMPARE(Memoria::carregar(path).metodoPorTipo.value("M"), QStringLiteral("PA1"));
  }

  void missingFileIsEmpty() {
    const Memoria m = Memoria::carregar(dir.filePath("nao-existe.json"));
    QVERIFY(m.nomePorCpf.isEmpty() && m.ultimos.isEmpty());
  }

  void failedSaveKeepsTheOldFile() {
    const QString path = dir.filePath("keep.json");
    Memoria m;
    m.ultimos.insert("lado", "Interno");
    QVERIFY(m.salvar(path));
    // The bytes are taken after the good save and compared after the two failures, so a partial
    // write would show as well as a lost file.
    const QByteArray before = [&] {
      QFile f(path);
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    // The folder cannot be created: a file stands where it should be.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!m.salvar(dir.filePath("blocker/memoria.json")));
    // Saving over a folder fails and leaves the folder as it was.
    QDir(dir.path()).mkdir("pasta.json");
    // A folder stands under the target name itself, so here the last step of the save fails and
    // not the creation of the parent folder.
    QVERIFY(!m.salvar(dir.filePath("pasta.json")));
    QVERIFY(QFileInfo(dir.filePath("pasta.json")).isDir());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // No temporary leftovers beside the file.
    QCOMPARE(QDir(dir.path()).entryList({"keep.json*"}, QDir::Files | QDir::Hidden),
             QStringList{"keep.json"});
  }

  void pathFromEnvironment() {
    // init() has cleared the variable, so this is the path without an override. It lies beside the
    // program's per-user settings file.
    const QString defaultPath = Memoria::caminho();
    QVERIFY(defaultPath.endsWith("/sigef-memoria.json"));
    const QSettings ini(QSettings::IniFormat, QSettings::UserScope, "Marvendo", "Marvendo");
    QCOMPARE(QFileInfo(defaultPath).absolutePath(), QFileInfo(ini.fileName()).absolutePath());
    // A variable that is set but empty counts as not set.
    qputenv("MARVENDO_SIGEF_MEMORIA", "");
    QCOMPARE(Memoria::caminho(), defaultPath);
    const QString other = dir.filePath("outra/memoria.json");
    qputenv("MARVENDO_SIGEF_MEMORIA", other.toUtf8());
    QCOMPARE(Memoria::caminho(), other);
    Memoria m;
    m.nomePorCpf.insert("12345678909", "X");
    // Without an argument, salvar and carregar use caminho(), so the override moves both writing
    // and reading.
    QVERIFY(m.salvar());
    QVERIFY(QFile::exists(other));
    QVERIFY(!QFile::exists(defaultPath));
    QCOMPARE(Memoria::carregar().nomePorCpf.value("12345678909"), QStringLiteral("X"));
  }
};

// The tests need no window, so the program runs with a core application and works without a
// display.
QTEST_GUILESS_MAIN(TestSigefAutofill)
#include "tst_sigefautofill.moc"
