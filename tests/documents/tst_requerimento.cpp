// The registry request: its JSON form both ways through Python's json, the completeness
// checks, the wording pair by pair, and five requests read by python-docx, zipfile, lxml,
// xmllint and LibreOffice.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "documents/RequerimentoInternal.h"
#include "tests/common/DocumentFixtures.h"
#include "tests/common/DocxOracle.h"
#include "tests/common/RunTool.h"

using namespace Requerimento;

namespace {

Pessoa pessoa(const QString& nome, const QString& cpf = QString(), bool feminino = false) {
  Pessoa p;
  p.nome = nome;
  p.cpf = cpf;
  p.feminino = feminino;
  return p;
}

// Fills the personal fields that faltando asks for, so a test can blank or replace one thing and
// see just that reported. The e-mail stays empty because it is not required.
Pessoa completa(const QString& nome, bool feminino = false) {
  Pessoa p = pessoa(nome, QStringLiteral("1"), feminino);
  p.rg = QStringLiteral("2");
  p.nacionalidade = QStringLiteral("brasileira");
  p.profissao = QStringLiteral("agricultora");
  p.filiacao = QStringLiteral("Pai e Mãe");
  return p;
}

// A request in which faltando finds nothing when percentual is 100. The single holder carries the
// whole share, so the argument is also the sum that percentualFecha checks. Neighbours, other
// parties and own request text stay empty, as none of them is compulsory.
Data completo(double percentual) {
  Data d;
  d.oficialDe = QStringLiteral("Lavras");
  d.matricula = QStringLiteral("1");
  d.imovel = QStringLiteral("Sítio");
  d.rtNome = QStringLiteral("RT");
  d.cidade = QStringLiteral("Lavras/MG");
  d.data = QStringLiteral("30 de dezembro de 2026");
  Detentor h;
  h.titular = completa(QStringLiteral("Ana"));
  h.estadoCivil = QStringLiteral("solteira");
  h.endereco = QStringLiteral("Rua");
  h.percentual = percentual;
  d.detentores << h;
  return d;
}

// Puts ** around the pairs whose second member is true, the bold ones, so that text and emphasis
// can be compared as plain strings.
QStringList pairs(const Pares& p) {
  QStringList out;
  for (const auto& x : p)
    out << (x.second ? QStringLiteral("**") + x.first + QStringLiteral("**") : x.first);
  return out;
}

}  // namespace

// Slots run in the order they are declared, and the last two depend on it: document generates the
// files, then styles and libreOffice read them. The temporary folder lives as long as the test
// object, so the files are still there.
class TstRequerimento : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // Paths added by document, one per row that generated its file. styles and libreOffice stop at
  // their first check while it is empty, so neither can be run without document.
  QStringList written;

 private slots:
  // Written by us, read by Python: every key with its JSON type, values as written.
  void toPython() {
    // The values are chosen to reveal changes on the way: the percentage needs all its 17 digits,
    // and the blanks around the name must survive because the JSON stores it untrimmed.
    Data d = DocumentFixtures::requerimento(QStringLiteral("casal"));
    d.detentores[0].percentual = 33.333333333333336;
    d.detentores[0].titular.nome = QStringLiteral("  Fulano  ");
    const QByteArray json = QJsonDocument(toJson(d)).toJson(QJsonDocument::Compact);
    // repr gives the percentage as text with every digit needed to restore it, "is True" accepts a
    // JSON boolean but not the number 1, and the type name shows that tipo is written as an
    // integer.
    const QJsonObject py = RunTool::pythonJson(
        QStringLiteral("import json, sys\nd = json.loads(sys.stdin.read()) if False else "
                       "json.load(open(sys.argv[1]))\n"
                       "h = d['detentores'][0]\n"
                       "print(json.dumps({'keys': sorted(d), 'hkeys': sorted(h), 'pkeys': "
                       "sorted(h['titular']), 'nkeys': sorted(d['confrontantes'][0]),\n"
                       "  'versao': d['versao'], 'pedido': d['pedido'], 'pct': "
                       "repr(h['percentual']), 'fem': h['conjuge']['feminino'] is True,\n"
                       "  'nome': h['titular']['nome'], 'tipo': type(h['tipo']).__name__}))\n"),
        {[&] {
          // The file is written while the argument list is being built, before Python starts. f
          // closes when the lambda returns, which flushes the data, so Python finds the complete
          // text.
          const QString p = dir.filePath(QStringLiteral("req.json"));
          QFile f(p);
          f.open(QIODevice::WriteOnly);
          f.write(json);
          return p;
        }()});
    // The property's matrícula and name, the place and date of signing, the technician, the
    // letterhead and the notice are fields of Data too, but they are not stored. A new stored key
    // has to be added to this list.
    QCOMPARE(py.value(QStringLiteral("keys")).toArray(),
             (QJsonArray{"confrontantes", "detentores", "oficialDe", "outros", "pedido",
                         "textoPedido", "versao"}));
    QCOMPARE(py.value(QStringLiteral("hkeys")).toArray(),
             (QJsonArray{"condicao", "conjuge", "endereco", "estadoCivil", "leiDivorcio",
                         "percentual", "regimeBens", "representante", "tipo", "titular"}));
    QCOMPARE(py.value(QStringLiteral("pkeys")).toArray(),
             (QJsonArray{"cpf", "email", "feminino", "filiacao", "nacionalidade", "nome",
                         "profissao", "rg"}));
    QCOMPARE(py.value(QStringLiteral("nkeys")).toArray(),
             (QJsonArray{"bairro", "cepCidade", "endereco", "nome", "titulo"}));
    QCOMPARE(py.value(QStringLiteral("versao")).toInt(), 1);
    QCOMPARE(py.value(QStringLiteral("pedido")).toInt(), 1);
    QCOMPARE(py.value(QStringLiteral("pct")).toString(), QStringLiteral("33.333333333333336"));
    QVERIFY(py.value(QStringLiteral("fem")).toBool());
    QCOMPARE(py.value(QStringLiteral("nome")).toString(), QStringLiteral("  Fulano  "));
    QCOMPARE(py.value(QStringLiteral("tipo")).toString(), QStringLiteral("int"));
    // And back: every stored field, in order.
    const Data back = fromJson(QJsonDocument::fromJson(json).object());
    // Compares the two JSON forms and not the two Data values, since the fields that are not
    // stored come back empty.
    QCOMPARE(QJsonDocument(toJson(back)).toJson(), QJsonDocument(toJson(d)).toJson());
    // QCOMPARE allows a tiny relative difference between doubles; the strict check of the digits
    // is the repr comparison above.
    QCOMPARE(back.detentores[0].percentual, 33.333333333333336);
  }

  void defaultRecord() {
    // Empty texts and lists are written out rather than omitted, so a reader finds every top-level
    // key even in a blank request.
    QCOMPARE(toJson(Data()), (QJsonObject{{"versao", 1},
                                          {"pedido", 0},
                                          {"textoPedido", ""},
                                          {"oficialDe", ""},
                                          {"detentores", QJsonArray()},
                                          {"confrontantes", QJsonArray()},
                                          {"outros", QJsonArray()}}));
  }

  // Made by Python: unknown keys, wrong types and codes outside their tables read defaults.
  void fromPython_data() {
    // Holds a Python literal, not JSON: fromPython pastes it into a json.dumps call, which turns
    // None into null and single quotes into double ones.
    QTest::addColumn<QString>("python");
    QTest::addColumn<QString>("readBack");  // our JSON of what was read, compact
    // Keys stand in alphabetical order because QJsonObject writes them so; the comparison is made
    // on the text and would fail with another order.
    const QString pessoaVazia = QStringLiteral(
        "{\"cpf\":\"\",\"email\":\"\",\"feminino\":false,\"filiacao\":\"\",\"nacionalidade\":\"\","
        "\"nome\":\"\",\"profissao\":\"\",\"rg\":\"\"}");
    // Builds the expected JSON of a holder whose texts are all blank. Each arg call fills the
    // lowest marker still left, so the calls must follow the numbers; %2 is filled in all three
    // places at once, giving blank spouse, representative and holder. pct is a string so that it
    // appears exactly as given.
    auto holder = [&](const QString& pct, int cond, int lei, int tipo) {
      return QStringLiteral(
                 "{\"condicao\":%1,\"conjuge\":%2,\"endereco\":\"\",\"estadoCivil\":\"\","
                 "\"leiDivorcio\":%3,\"percentual\":%4,"
                 "\"regimeBens\":\"\",\"representante\":%2,\"tipo\":%5,\"titular\":%2}")
          .arg(cond)
          .arg(pessoaVazia)
          .arg(lei)
          .arg(pct)
          .arg(tipo);
    };
    // Nothing is rejected as a whole. The 5 among the holders and the 3 among the neighbours still
    // become blank entries, so three holders and one neighbour come back, while outros, an object
    // instead of a list, reads as empty. The text '1' for pedido reads 0, versao 9 is written back
    // as 1, 150 is cut to 100, and the codes 7, -1 and 3 fall to 0.
    QTest::newRow("unknown keys, wrong types, 150 %")
        << QStringLiteral(
               "{'versao': 9, 'extra': [1], 'pedido': '1', 'textoPedido': 5, 'oficialDe': None, "
               "'detentores': [5, {}, {'percentual': 150, 'tipo': 7, 'condicao': -1, "
               "'leiDivorcio': 3, 'titular': 'x'}], "
               "'confrontantes': [3], 'outros': {}}")
        << QStringLiteral(
               "{\"confrontantes\":[{\"bairro\":\"\",\"cepCidade\":\"\",\"endereco\":\"\",\"nome\":"
               "\"\",\"titulo\":\"\"}],\"detentores\":[%1,%1,%2],"
               "\"oficialDe\":\"\",\"outros\":[],\"pedido\":0,\"textoPedido\":\"\",\"versao\":1}")
               .arg(holder(QStringLiteral("0"), 0, 0, 0), holder(QStringLiteral("100"), 0, 0, 0));
    // Here condicao 2, leiDivorcio 2 and tipo 1 are kept as valid codes. A fractional pedido reads
    // 0, feminino given as the number 1 reads false, and the percentages are limited at both ends:
    // -3 becomes 0 and 1e308 becomes 100.
    QTest::newRow("1.5, negative and NaN-free extremes")
        << QStringLiteral(
               "{'pedido': 1.5, 'detentores': [{'percentual': -3, 'condicao': 2, 'leiDivorcio': 2, "
               "'tipo': 1, 'titular': {'feminino': 1}}, "
               "{'percentual': 1e308, 'condicao': 1}]}")
        << QStringLiteral(
               "{\"confrontantes\":[],\"detentores\":[%1,%2],\"oficialDe\":\"\",\"outros\":[],"
               "\"pedido\":0,\"textoPedido\":\"\",\"versao\":1}")
               .arg(holder(QStringLiteral("0"), 2, 2, 1), holder(QStringLiteral("100"), 1, 0, 0));
  }
  void fromPython() {
    QFETCH(QString, python);
    const RunTool::Result r = RunTool::python(QStringLiteral("import json\nprint(json.dumps(") +
                                              python + QStringLiteral("))"));
    // A mistake in the Python literal shows up here instead of passing as an empty request further
    // down.
    QCOMPARE(r.exitCode, 0);
    const Data d = fromJson(QJsonDocument::fromJson(r.out).object());
    QTEST(QString::fromUtf8(QJsonDocument(toJson(d)).toJson(QJsonDocument::Compact)), "readBack");
  }

  void holders() {
    Detentor h;
    // A company counts as one person even when a spouse's name has been left in the record.
    h.tipo = 1;
    h.conjuge.nome = QStringLiteral("X");
    QCOMPARE(h.pessoas(), 1);
    h.tipo = 0;
    h.estadoCivil = QStringLiteral("solteiro");
    // The spouse's name decides the count, not the marital status: "solteiro" with a named spouse
    // still makes two.
    QCOMPARE(h.pessoas(), 2);
    QVERIFY(!h.casado());
    // The status is matched without regard to blanks, capitals or gender.
    h.estadoCivil = QStringLiteral("  Casada ");
    QVERIFY(h.casado());
    // A company is never married, whatever its estadoCivil still says.
    h.tipo = 1;
    QVERIFY(!h.casado());
  }

  // The number in caso selects the change that faltando makes to the request before checking it.
  // The items must match in wording and in order.
  void faltando_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<QStringList>("items");
    // With no holders at all, only "proprietários" is reported; the sum of the shares is not
    // mentioned as well.
    QTest::newRow("default") << 0
                             << QStringList{QStringLiteral("cidade do Registro de Imóveis"),
                                            QStringLiteral("matrícula"),
                                            QStringLiteral("denominação do imóvel"),
                                            QStringLiteral("proprietários"),
                                            QStringLiteral("cidade/UF da assinatura"),
                                            QStringLiteral("data da assinatura"),
                                            QStringLiteral("responsável técnico")};
    QTest::newRow("complete at 100") << 1 << QStringList();
    // The closing line ", 30 de dezembro de 2026." with no place.
    QTest::newRow("place of signing blank")
        << 9 << QStringList{QStringLiteral("cidade/UF da assinatura")};
    // The sum is judged at the two decimals it is printed with: 99.996 rounds to 100,00 and
    // passes, 99.994 rounds to 99,99 and does not.
    QTest::newRow("99.996 closes") << 2 << QStringList();
    QTest::newRow("99.994 does not")
        << 3 << QStringList{QStringLiteral("a detenção soma 99,99% (precisa dar 100,00%)")};
    // A usufructuary is not asked for a share of his own, yet without a bare owner beside him the
    // total stays at zero.
    QTest::newRow("only a usufructuary")
        << 4 << QStringList{QStringLiteral("a detenção soma 0,00% (precisa dar 100,00%)")};
    // A company is asked for its CNPJ, representative and address, but not for RG, profession or
    // marital status.
    QTest::newRow("company without representative")
        << 5
        << QStringList{QStringLiteral("CNPJ de Agro"), QStringLiteral("representante de Agro"),
                       QStringLiteral("endereço de Agro")};
    // A spouse who is not named is one single item; the spouse's own documents are asked for only
    // once there is a name, as the next row shows.
    QTest::newRow("married, no spouse, no regime")
        << 6
        << QStringList{QStringLiteral("cônjuge de Ana"), QStringLiteral("regime de bens de Ana")};
    // The name alone is enough to ask for Beto's data, although Ana is "solteira". The property
    // regime is not asked for, since that depends on being married.
    QTest::newRow("single with a spouse name")
        << 7
        << QStringList{QStringLiteral("CPF de Beto"), QStringLiteral("RG de Beto"),
                       QStringLiteral("nacionalidade de Beto"), QStringLiteral("profissão de Beto"),
                       QStringLiteral("filiação de Beto")};
    // A blank holder still counts as a holder, so "proprietários" is absent and each of its fields
    // is listed under "(sem nome)". The neighbour has no name either, but its title is enough to
    // identify it and only the address is missing.
    QTest::newRow("nameless, neighbour named by its title")
        << 8
        << QStringList{QStringLiteral("CPF de (sem nome)"),
                       QStringLiteral("RG de (sem nome)"),
                       QStringLiteral("nacionalidade de (sem nome)"),
                       QStringLiteral("profissão de (sem nome)"),
                       QStringLiteral("filiação de (sem nome)"),
                       QStringLiteral("estado civil de (sem nome)"),
                       QStringLiteral("endereço de (sem nome)"),
                       QStringLiteral("detenção (%) de (sem nome)"),
                       QStringLiteral("a detenção soma 0,00% (precisa dar 100,00%)"),
                       QStringLiteral("endereço do confrontante Matrícula 9")};
  }
  void faltando() {
    QFETCH(int, caso);
    // Cases 2 and 3 differ only in the share; the others, apart from the blank request of case 0,
    // start complete at 100 and are changed below.
    Data d = caso == 0 ? Data() : completo(caso == 2 ? 99.996 : caso == 3 ? 99.994 : 100);
    if (caso == 4) {
      d.detentores[0].condicao = 2;
      d.detentores[0].percentual = 0;
    } else if (caso == 5) {
      // A fresh holder drops Ana's data, so the company begins with only its name. The share goes
      // back to 100 to keep the sum out of the list.
      d.detentores[0] = Detentor();
      d.detentores[0].tipo = 1;
      d.detentores[0].titular.nome = QStringLiteral("Agro");
      d.detentores[0].percentual = 100;
    } else if (caso == 6) {
      d.detentores[0].estadoCivil = QStringLiteral("casada");
    } else if (caso == 7) {
      d.detentores[0].conjuge.nome = QStringLiteral("Beto");
    } else if (caso == 9) {
      d.cidade = QStringLiteral("  ");
    } else if (caso == 8) {
      d.detentores[0] = Detentor();
      Notificado n;
      n.titulo = QStringLiteral("Matrícula 9");
      d.confrontantes << n;
    }
    // The qualifier is needed because the slot has the same name and would hide the function
    // inside the class.
    QTEST(Requerimento::faltando(d), "items");
    // A wrong total belongs to the request, not to one holder, so the check of the holder alone
    // finds nothing in cases 3 and 4.
    if (caso == 4) QVERIFY(faltandoDetentor(d.detentores[0]).isEmpty());
    if (caso == 3) QVERIFY(faltandoDetentor(d.detentores[0]).isEmpty());
  }

  void percent() {
    Data d;
    // No holders means a sum of zero, which does not close, and the wording stays singular.
    QVERIFY(!percentualFecha(d));
    QVERIFY(!plural(d));
    // The tolerance works above 100 as well: 100.004 still rounds to 100,00, while 100.006 would
    // print as 100,01.
    d = completo(100.004);
    QVERIFY(percentualFecha(d));
    d.detentores[0].percentual = 100.006;
    QVERIFY(!percentualFecha(d));
    QCOMPARE(formatarPercentual(33.333), QStringLiteral("33,33%"));
    // Decimal comma, always two decimals and no thousands separator.
    QCOMPARE(formatarPercentual(1234.5), QStringLiteral("1234,50%"));
    QCOMPARE(formatarPercentual(-2), QStringLiteral("-2,00%"));
    // The arguments are the code, feminine and plural, in that order. A code outside the table,
    // such as 7 below, reads as the plain owner.
    QCOMPARE(condicaoTexto(1, true, true), QStringLiteral("nu-proprietárias"));
    QCOMPARE(condicaoTexto(7, false, false), QStringLiteral("proprietário"));
    QCOMPARE(condicaoTexto(2, true, false), QStringLiteral("usufrutuária"));
  }

  void matricula_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("printed");
    QTest::newRow("bare") << QStringLiteral("12.345") << QStringLiteral("MATRÍCULA Nº 12.345");
    QTest::newRow("nº") << QStringLiteral("nº 12.345") << QStringLiteral("MATRÍCULA Nº 12.345");
    // The number ends at the first letter, so the A is lost but the slash before it stays.
    QTest::newRow("letter stops") << QStringLiteral("Matrícula 3-120/A")
                                  << QStringLiteral("MATRÍCULA Nº 3-120/");
    // The typed word chooses the heading, "n." is absorbed into "Nº", and whatever follows the
    // number is dropped.
    QTest::newRow("transcrição") << QStringLiteral("transcrição n. 4.567 fls. 12")
                                 << QStringLiteral("TRANSCRIÇÃO Nº 4.567");
    QTest::newRow("word alone") << QStringLiteral("Matrícula") << QStringLiteral("MATRÍCULA Nº ");
    // "Mat." is not one of the recognised words, so the whole text is kept behind the usual
    // heading.
    QTest::newRow("abbreviation") << QStringLiteral("Mat. 77")
                                  << QStringLiteral("MATRÍCULA Nº Mat. 77");
    // Blank input gives an empty string, not a heading without a number; the word alone, two rows
    // up, does give the bare heading.
    QTest::newRow("blanks") << QStringLiteral("   ") << QString();
  }
  void matricula() {
    QFETCH(QString, typed);
    QTEST(matriculaTexto(typed), "printed");
  }

  void textoPadrao_data() {
    QTest::addColumn<int>("pedido");
    QTest::addColumn<bool>("plural");
    // Fragments where the verb must agree with the number of people asking; both values of pedido
    // and of plural are covered by the two rows together.
    QTest::addColumn<QStringList>("verbs");
    QTest::newRow("retificação, one")
        << 0 << false
        << QStringList{QStringLiteral(", requer a retificação"), QStringLiteral("Para tal, faz a"),
                       QStringLiteral("\nDeclaro, sob")};
    QTest::newRow("averbação, several")
        << 1 << true
        << QStringList{QStringLiteral(", requerem a averbação"),
                       QStringLiteral("Para tal, fazem a"), QStringLiteral("\nDeclaramos, sob")};
  }
  void textoPadrao() {
    QFETCH(int, pedido);
    QFETCH(bool, plural);
    QFETCH(QStringList, verbs);
    // Qualified for the same reason as faltando: the slot's own name would be found first.
    const QString t = Requerimento::textoPadrao(Pedido(pedido), plural);
    // Two line breaks mean three paragraphs, the last one opening with the declaration that the
    // fragments look for.
    QCOMPARE(t.count(QLatin1Char('\n')), 2);
    QVERIFY(t.startsWith(pedido == 0 ? QStringLiteral("Tendo em vista que a descrição tabular")
                                     : QStringLiteral("Tendo em vista a certificação")));
    for (const QString& v : verbs) QVERIFY2(t.contains(v), qPrintable(v));
  }

  // The couple of the example, pair by pair.
  void aberturaCouple() {
    // Compares the pairs one at a time, so a bold passage that begins or ends in the wrong place
    // fails even when the joined sentence reads the same. Husband and wife are one holder here:
    // each has a description, but address and share appear once, in the plural, and "Eu, " is left
    // out.
    const Data d = DocumentFixtures::requerimento(QStringLiteral("casal"));
    QCOMPARE(pairs(abertura(d)),
             (QStringList{
                 QStringLiteral("**FULANO DE TAL**"),
                 QStringLiteral(", brasileiro, agricultor, inscrito no CPF nº 11"),
                 QStringLiteral(", casado sob o regime da comunhão parcial de bens"),
                 QStringLiteral(" com "), QStringLiteral("**BELTRANA DE TAL**"),
                 QStringLiteral(", brasileira, do lar, inscrita no CPF nº 22"),
                 QStringLiteral(", residentes e domiciliados à Sítio Boa Vista"),
                 QStringLiteral(" - (detenção de 100,00%)"),
                 QStringLiteral(", legítimos proprietários do imóvel de "),
                 QStringLiteral("**MATRÍCULA Nº 12.345**"), QStringLiteral(", denominado "),
                 QStringLiteral("**SÍTIO BOA VISTA**"),
                 QStringLiteral(
                     ", tendo como responsável técnico pelo georreferenciamento do imóvel a Sra. "),
                 QStringLiteral("**MARIA LIMA**"),
                 QStringLiteral(", engenheira agrimensora, regularmente inscrita no CREA: 123"),
                 QStringLiteral(", vêm à presença de Vossa Senhoria requerer o que segue:")}));
  }

  void aberturaCases_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("text");
    // One person alone opens with "Eu, " and takes singular verbs. With both RG and CPF the phrase
    // is "portadora do RG", while a person with only a CPF is "inscrito no CPF" in the other rows.
    QTest::newRow("single woman")
        << QStringLiteral("solteira")
        << QStringLiteral(
               "Eu, **ANA SOUZA**, brasileira, professora, portadora do RG nº 2 e CPF nº 1, "
               "e-mail: ana@x.br, filha de José e Maria, solteira, "
               "residente e domiciliada à Rua A, 1 - (detenção de 100,00%), legítima proprietária "
               "do imóvel de **MATRÍCULA Nº 12.345**, "
               "denominado **SÍTIO BOA VISTA**, tendo como responsável técnico pelo "
               "georreferenciamento do imóvel a Sra. **MARIA LIMA**, "
               "engenheira agrimensora, regularmente inscrita no CREA: 123, vem à presença de "
               "Vossa Senhoria requerer o que segue:");
    // Agreement is not guessed from names: Beatriz Costa is "portador" and Maria Lima "o Sr."
    // here. The company's own phrases stay feminine, although the owner's wording is masculine.
    // The technician's title and CREA vanish together with their commas when they are empty.
    QTest::newRow("company with representative")
        << QStringLiteral("empresa")
        << QStringLiteral(
               "Eu, **AGRO NORTE LTDA**, pessoa jurídica de direito privado, inscrita no CNPJ nº "
               "12.345.678/0001-90, com sede à Av. Central, 100, "
               "neste ato representada por **BEATRIZ COSTA**, portador do RG nº 8 e CPF nº 9 - "
               "(detenção de 100,00%), legítimo proprietário "
               "do imóvel de **MATRÍCULA Nº 12.345**, denominado **SÍTIO BOA VISTA**, tendo como "
               "responsável técnico pelo georreferenciamento "
               "do imóvel o Sr. **MARIA LIMA**, vem à presença de Vossa Senhoria requerer o que "
               "segue:");
    // Two holders are joined by "; e " and make the verbs plural. The bare owner's share is
    // printed next to his condition, while the usufructuary shows only hers. The INCRA code adds a
    // phrase of its own.
    QTest::newRow("bare owner and usufructuary")
        << QStringLiteral("nu_e_usufruto")
        << QStringLiteral(
               "**PEDRO REIS**, inscrito no CPF nº 1, solteiro - (nu-proprietário, detenção de "
               "100,00%); e **ROSA REIS**, "
               "inscrita no CPF nº 2, viúva - (usufrutuária), legítimos proprietários do imóvel de "
               "**MATRÍCULA Nº 12.345**, denominado "
               "**SÍTIO BOA VISTA**, tendo como responsável técnico pelo georreferenciamento do "
               "imóvel o Sr. **MARIA LIMA**, engenheiro "
               "agrimensor, regularmente inscrito no CREA: 123, credenciado junto ao INCRA sob o "
               "código ABC, vêm à presença de Vossa "
               "Senhoria requerer o que segue:");
    // An opening without holders keeps the rest of the sentence, so "Eu, " is followed directly by
    // the comma of the next phrase. A technician without a name is replaced by a bold line to fill
    // in by hand.
    QTest::newRow("no holders, no technician")
        << QStringLiteral("sem_partes")
        << QStringLiteral(
               "Eu, , legítimo proprietário do imóvel de **MATRÍCULA Nº 12.345**, denominado "
               "**SÍTIO BOA VISTA**, tendo como responsável "
               "técnico pelo georreferenciamento do imóvel a Sra. **____________________**, "
               "engenheira agrimensora, regularmente inscrita "
               "no CREA: 123, vem à presença de Vossa Senhoria requerer o que segue:");
  }
  void aberturaCases() {
    QFETCH(QString, caso);
    QTEST(pairs(abertura(DocumentFixtures::requerimento(caso))).join(QString()), "text");
  }

  void document_data() {
    QTest::addColumn<QString>("caso");
    // Tells whether a letterhead is expected in the finished document, not whether a path was set:
    // the last row sets one that does not exist and expects none.
    QTest::addColumn<bool>("timbrado");
    QTest::newRow("single woman, letterhead") << QStringLiteral("solteira") << true;
    QTest::newRow("couple, one neighbour") << QStringLiteral("casal") << false;
    QTest::newRow("company, three parties, own text") << QStringLiteral("empresa") << false;
    QTest::newRow("bare owner and usufructuary, notice")
        << QStringLiteral("nu_e_usufruto") << false;
    QTest::newRow("no holders, missing letterhead") << QStringLiteral("sem_partes") << false;
  }
  void document() {
    QFETCH(QString, caso);
    QFETCH(bool, timbrado);
    Data d = DocumentFixtures::requerimento(caso);
    if (timbrado) d.timbrado = DocumentFixtures::letterheadJpeg(dir.path());
    // A letterhead that cannot be found must not stop the request: generateDocx still has to
    // succeed and lay the page out as if none had been chosen.
    if (caso == QLatin1String("sem_partes"))
      d.timbrado = dir.filePath(QStringLiteral("nao_existe.jpg"));
    // The case name goes into the file name, so the rows do not overwrite each other and the later
    // slots find them all.
    const QString path = dir.filePath(QStringLiteral("Requerimento CRI - %1.docx").arg(caso));
    QString err;
    QVERIFY2(generateDocx(path, d, &err), qPrintable(err));
    // Recorded as soon as generation succeeds, before the content checks, so a row that fails
    // below is still read by the last two slots.
    written << path;
    const QJsonObject r = DocxOracle::read(path);
    QCOMPARE(DocxOracle::packageProblems(r, timbrado), QString());
    // Only the third value depends on the letterhead, 1985 with it and 993 without; the row with
    // the missing file must give 993.
    QCOMPARE(r.value(QStringLiteral("page")).toArray(),
             (QJsonArray{11906, 16838, timbrado ? 1985 : 993, 991, 720, 1276}));
    const QStringList got = DocxOracle::lines(r);
    QCOMPARE(got, DocxOracle::expectedLines(QStringLiteral("requerimento_%1.txt").arg(caso), got,
                                            dir.path()));
    const QJsonArray body = r.value(QStringLiteral("body")).toArray();
    // The notice must be the first and the last paragraph of the body, each a single run. Its text
    // holds &, < and >, which would break the XML or change the text if they were not escaped.
    if (!d.aviso.isEmpty()) {
      // One run, held as a value: a lone array in braces is a copy for clang but nested for GCC.
      const QJsonArray notice{
          QJsonValue(QJsonArray{QStringLiteral("Rascunho & 'teste' <não protocolar>"), true, false,
                                false, 14.0, QStringLiteral("C00000")})};
      QCOMPARE(body.first()[QStringLiteral("runs")].toArray(), notice);
      QCOMPARE(body.last()[QStringLiteral("runs")].toArray(), notice);
    }
  }

  void styles() {
    QVERIFY(!written.isEmpty());
    // Reads the style sheet straight from the package with zipfile and lxml. find returns the
    // first match, so the check covers the first lang and the first spacing element of the first
    // document only.
    const RunTool::Result r = RunTool::python(
        QStringLiteral(
            "import zipfile, sys\nfrom lxml import etree\n"
            "x = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/styles.xml'))\n"
            "W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
            "print(x.find('.//' + W + 'lang').get(W + 'val'), x.find('.//' + W + 'spacing').get(W "
            "+ 'line'))\n"),
        {written.first()});
    QCOMPARE(QString::fromUtf8(r.out).trimmed(), QStringLiteral("pt-BR 300"));
  }

  void libreOffice() {
    // Has to stay after document so that every generated file is handed over in one call. An empty
    // answer means agreement; otherwise QCOMPARE prints the text that came back.
    QVERIFY(!written.isEmpty());
    QCOMPARE(DocxOracle::libreOfficeDisagrees(written, dir.filePath(QStringLiteral("perfil"))),
             QString());
  }
};

QTEST_MAIN(TstRequerimento)
#include "tst_requerimento.moc"
