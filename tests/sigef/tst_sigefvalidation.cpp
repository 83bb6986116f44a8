// Checks of the SIGEF identification tab.
#include <QtTest>

#include "sigef/SigefValidation.h"

using namespace SigefValidation;

namespace {
// The accented literals are decoded as UTF-8 explicitly, so expected texts are compared with the
// validator's messages character by character.
QString u(const char* s) {
  return QString::fromUtf8(s);
}

// These texts are compared whole, so changing one word of a message in the validator fails the
// rows that use it. kCpfShort is the shorter wording, not the answer to short input: a wrong
// character within 14 characters gives kCpfShort, while any other length tried here gives
// kCpfLength.
const char kCpfShort[] = "Formato do CPF inválido! Use xxx.xxx.xxx-xx.";
const char kCpfLength[] = "Formato do CPF inválido! Use xxx.xxx.xxx-xx (14 caracteres).";
const char kCpfDigits[] = "Valor do CPF inválido (dígito verificador não confere).";
const char kCnpjShort[] = "Formato do CNPJ inválido! Use xx.xxx.xxx/xxxx-xx.";
const char kCnpjLength[] = "Formato do CNPJ inválido! Use xx.xxx.xxx/xxxx-xx (18 caracteres).";
const char kCnpjSpaces[] = "Formato do CNPJ inválido! Não pode conter espaços.";
// The rows fill %1 with the name as the validator reports it, one message for each municipality
// that is not in the list.
const char kOutside[] =
    "Município '%1' está fora da lista oficial! Selecione municípios da lista e use o botão de "
    "adicionar.";
// %1 takes the label of the field. For the registration number that label is the value of
// tipoIdentificacao itself, colon included.
const char kRequired[] =
    "Falta preencher o campo '%1' (obrigatório quando Situação = 'Imóvel Registrado').";

// Baseline that must validate without a single problem. The identification tests start from a
// fresh copy and spoil a few fields, so each reported problem can be traced to that change. A new
// required field has to be filled in here too, or every one of those tests gains an extra problem.
SigefExport::IdentificationData complete() {
  SigefExport::IdentificationData d;
  d.naturezaServico = "Particular";
  d.tipoPessoa = u("Física");
  d.nome = "Fulano";
  d.cpfCnpj = "123.456.789-09";
  d.denominacao = u("Sítio Boa Vista");
  d.situacao = u("Imóvel Registrado");
  d.naturezaArea = "Particular";
  d.codigoImovel = "950.123.456.789-0";
  d.cns = "12.345-6";
  d.tipoIdentificacao = u("Matrícula:");
  d.valorIdentificacao = "1234";
  d.municipios = u("São Paulo-SP");
  return d;
}
}  // namespace

class TestSigefValidation : public QObject {
  Q_OBJECT
 private slots:
  // An empty error column means the CPF is accepted. In the valid row the nine digits weighted 10
  // down to 2 add up to 210, which leaves 1 modulo 11 and gives check digit 0; with that digit and
  // weights 11 down to 2 the sum is 255, which leaves 2 and gives 9, hence 09.
  void cpf_data() {
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("error");
    QTest::newRow("valid") << "123.456.789-09"
                           << "";
    QTest::newRow("zeros") << "000.000.000-00"
                           << "";
    // Repeated digits satisfy the arithmetic: nine ones weighted 10 to 2 give 54, remainder 10,
    // digit 1, and the second sum, 65, also leaves 10. The expected answer is plain acceptance,
    // with no special rule for such numbers.
    QTest::newRow("ones") << "111.111.111-11"
                          << "";
    QTest::newRow("valid 2") << "529.982.247-25"
                             << "";
    // Hyphens in place of the dots pass, whereas a digit in the fourth position fails further down
    // with the format message.
    QTest::newRow("other separators") << "123-456-789-09"
                                      << "";
    // 529.982.247 yields 2 and then 5, so only the last digit is wrong here; the next row spoils
    // the first check digit instead.
    QTest::newRow("second digit wrong") << "529.982.247-24" << u(kCpfDigits);
    QTest::newRow("first digit wrong") << "123.456.789-19" << u(kCpfDigits);
    QTest::newRow("check digits 00") << "123.456.789-00" << u(kCpfDigits);
    // The length is judged before the content: all digits are right, but one separator is missing.
    QTest::newRow("13 chars") << "123.456.78909" << u(kCpfLength);
    QTest::newRow("no mask") << "12345678909" << u(kCpfLength);
    QTest::newRow("letter") << "123.45a.789-09" << u(kCpfShort);
    QTest::newRow("digit as separator") << "1234456.789-09" << u(kCpfShort);
    // Empty input has a message of its own and must not fall through to the one about 14
    // characters.
    QTest::newRow("empty") << ""
                           << "CPF vazio";
  }
  void cpf() {
    QFETCH(QString, cpf);
    QFETCH(QString, error);
    // The stale text shows that a successful call clears the message: the valid rows expect an
    // empty string afterwards, not "antigo".
    QString err = "antigo";
    QCOMPARE(isValidCpf(cpf, &err), error.isEmpty());
    QCOMPARE(err, error);
    // The message pointer is optional, and leaving it out must not change the verdict.
    QCOMPARE(isValidCpf(cpf, nullptr), error.isEmpty());
  }

  void cnpj_data() {
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("error");
    QTest::newRow("valid") << "12.345.678/0001-95"
                           << "";
    // Only the mask of a CNPJ is checked, unlike a CPF: 00 passes just as 95 does for the same
    // number.
    QTest::newRow("check digits not verified") << "12.345.678/0001-00"
                                               << "";
    // A blank standing where the slash belongs is accepted, since a separator position only
    // refuses a digit in these rows. The next row puts the blank in a digit position, and there it
    // has its own message.
    QTest::newRow("blank as slash") << "12.345.678 0001-95"
                                    << "";
    QTest::newRow("blank as digit") << "12.345.678/0 01-95" << u(kCnpjSpaces);
    QTest::newRow("digit as separator") << "12.345.67810001-95" << u(kCnpjShort);
    QTest::newRow("letter") << "12.345.678/000A-95" << u(kCnpjShort);
    // The X at index 1 comes before the blank at index 12, so the format message is expected and
    // not the one about spaces. Checking for blanks in a separate pass beforehand would break this
    // row.
    QTest::newRow("first fault wins") << "1X.345.678/0 01-95" << u(kCnpjShort);
    QTest::newRow("cpf given") << "123.456.789-09" << u(kCnpjLength);
    QTest::newRow("empty") << ""
                           << "CNPJ vazio";
  }
  void cnpj() {
    QFETCH(QString, cnpj);
    QFETCH(QString, error);
    // As with the CPF, old text must be gone after a valid value.
    QString err = "antigo";
    QCOMPARE(isValidCnpjFormat(cnpj, &err), error.isEmpty());
    QCOMPARE(err, error);
  }

  // The table covers 12 natures of the area against three situations. Registered and titled areas
  // go with all of them; the untitled one is refused for Estrada, Ferrovia, Floresta Pública,
  // Gleba Pública and Território Quilombola.
  void matrix_data() {
    QTest::addColumn<QString>("natureza");
    QTest::addColumn<QStringList>("answers");  // registrado, titulada, não titulada
    const QString no = "n";
    QTest::newRow("Assentamento") << u("Assentamento") << QStringList{"y", "y", "y"};
    QTest::newRow("Estrada") << u("Estrada") << QStringList{"y", "y", no};
    QTest::newRow("Ferrovia") << u("Ferrovia") << QStringList{"y", "y", no};
    QTest::newRow("Floresta Pública") << u("Floresta Pública") << QStringList{"y", "y", no};
    QTest::newRow("Gleba Pública") << u("Gleba Pública") << QStringList{"y", "y", no};
    QTest::newRow("Particular") << u("Particular") << QStringList{"y", "y", "y"};
    QTest::newRow("Perímetro Urbano") << u("Perímetro Urbano") << QStringList{"y", "y", "y"};
    QTest::newRow("Terra Indígena") << u("Terra Indígena") << QStringList{"y", "y", "y"};
    QTest::newRow("Terreno de Marinha") << u("Terreno de Marinha") << QStringList{"y", "y", "y"};
    QTest::newRow("Terreno Marginal") << u("Terreno Marginal") << QStringList{"y", "y", "y"};
    QTest::newRow("Território Quilombola")
        << u("Território Quilombola") << QStringList{"y", "y", no};
    QTest::newRow("Unidade de Conservação")
        << u("Unidade de Conservação") << QStringList{"y", "y", "y"};
  }
  void matrix() {
    QFETCH(QString, natureza);
    QFETCH(QStringList, answers);
    // The order must match the answers column, because both lists are read with the same index.
    const QStringList situacoes{u("Imóvel Registrado"), u("Área Titulada não Registrada"),
                                u("Área não Titulada")};
    for (int i = 0; i < 3; ++i) {
      QString err;
      // The function takes the nature first, while its message names the situation first; the
      // expected text below keeps that order.
      const bool ok = isNaturezaAreaSituacaoCompativel(natureza, situacoes[i], &err);
      QCOMPARE(ok, answers[i] == "y");
      if (!ok)
        QCOMPARE(err, u("Combinação incompatível: Situação (%1) x Natureza da área (%2).")
                          .arg(situacoes[i], natureza));
    }
  }

  // Both values are matched exactly: a lower-case initial or a leading blank makes them invalid,
  // and the message quotes the value untrimmed.
  void matrixBadValues() {
    QString err;
    QVERIFY(!isNaturezaAreaSituacaoCompativel("particular", u("Imóvel Registrado"), &err));
    QCOMPARE(err, u("Valor da Natureza da Área (particular) inválido!"));
    QVERIFY(!isNaturezaAreaSituacaoCompativel("Particular", u(" Imóvel Registrado"), &err));
    QCOMPARE(err, u("Valor da situação ( Imóvel Registrado) inválido!"));
    // The same err still holds the previous failure, so this call also proves that success empties
    // it.
    QVERIFY(isNaturezaAreaSituacaoCompativel("Particular", u("Área não Titulada"), &err));
    QVERIFY(err.isEmpty());
  }

  // Each row names one field to overwrite in the complete data, the new value and the full list of
  // problems expected. A field name not handled in identification() would leave the data
  // unchanged.
  void identification_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("complete") << ""
                              << "" << QStringList{};
    QTest::newRow("no name") << "nome"
                             << "  " << QStringList{"Falta preencher o campo 'Nome'."};
    QTest::newRow("no denominacao")
        << "denominacao"
        << " " << QStringList{u("Falta preencher o campo 'Denominação'.")};
    // The trailing blank makes 15 characters, and the document number is not trimmed before its
    // length is checked.
    QTest::newRow("cpf untrimmed") << "cpfCnpj"
                                   << "123.456.789-09 " << QStringList{u(kCpfLength)};
    // The problem list is empty only here: identification() adds the incompatibility message
    // itself, together with the other changes this case needs.
    QTest::newRow("incompatible") << "naturezaArea"
                                  << "Estrada" << QStringList{};
    QTest::newRow("no sncr") << "codigoImovel"
                             << ""
                             << QStringList{
                                    QString(u(kRequired)).arg("Código do Imóvel (SNCR/INCRA)")};
    QTest::newRow("no cns") << "cns"
                            << " "
                            << QStringList{
                                   QString(u(kRequired)).arg(u("Código do cartório (CNS)"))};
    QTest::newRow("no number") << "valorIdentificacao"
                               << "" << QStringList{QString(u(kRequired)).arg(u("Matrícula:"))};
    QTest::newRow("no municipality")
        << "municipios"
        << " "
        << QStringList{
               u("Falta preencher o campo 'Município(s)' — selecione um município da lista e "
                 "use o botão 'Adicionar'.")};
    // Empty parts between semicolons, and blank ones as in the next row, are skipped and not
    // reported as unknown municipalities.
    QTest::newRow("double semicolon")
        << "municipios" << u("São Paulo-SP;;Campinas-SP") << QStringList{};
    QTest::newRow("trailing blank part") << "municipios" << u("São Paulo-SP; ") << QStringList{};
    // Parts are trimmed, so "Campinas-SP " is found, but accents count. Two of the three parts
    // fail, and they are reported in the order of the input.
    QTest::newRow("without accent")
        << "municipios" << u("Sao Paulo-SP; Campinas-SP ;X")
        << QStringList{QString(u(kOutside)).arg("Sao Paulo-SP"), QString(u(kOutside)).arg("X")};
    QTest::newRow("plain apostrophe")
        << "municipios" << u("Sant'Ana do Livramento-RS")
        << QStringList{QString(u(kOutside)).arg(u("Sant'Ana do Livramento-RS"))};
  }
  void identification() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QStringList, problems);
    SigefExport::IdentificationData d = complete();
    if (field == "nome") d.nome = value;
    if (field == "denominacao") d.denominacao = value;
    if (field == "cpfCnpj") d.cpfCnpj = value;
    if (field == "codigoImovel") d.codigoImovel = value;
    if (field == "cns") d.cns = value;
    if (field == "valorIdentificacao") d.valorIdentificacao = value;
    if (field == "municipios") d.municipios = value;
    // Estrada conflicts only with the untitled situation, so that has to change as well. Clearing
    // the CNS and the number at the same time shows that they are not demanded once the property
    // is not registered.
    if (field == "naturezaArea") {
      d.naturezaArea = value;
      d.situacao = u("Área não Titulada");
      d.cns.clear();
      d.valorIdentificacao.clear();
      problems << u(
          "Combinação incompatível: Situação (Área não Titulada) x Natureza da área (Estrada).");
    }
    // Comparing whole lists checks the order of the problems and that no further ones appear.
    QCOMPARE(validateIdentification(d), problems);
  }

  // For a legal person the name is called Razão Social and the document is checked as a CNPJ, so
  // the CPF left from the baseline fails by its length. The name problem comes before the document
  // problem.
  void legalPersonOrderAndLabels() {
    SigefExport::IdentificationData d = complete();
    d.tipoPessoa = u("Jurídica");
    d.nome.clear();
    QCOMPARE(validateIdentification(d),
             (QStringList{"Falta preencher o campo 'Razão Social'.", u(kCnpjLength)}));
    // The label in the message follows the chosen type of identification, and a blank number
    // counts as missing.
    d.tipoIdentificacao = u("Transcrição:");
    d.valorIdentificacao = " ";
    d.cpfCnpj = "12.345.678/0001-95";
    d.nome = "Empresa";
    QCOMPARE(validateIdentification(d), QStringList{QString(u(kRequired)).arg(u("Transcrição:"))});
  }
};

QTEST_GUILESS_MAIN(TestSigefValidation)
#include "tst_sigefvalidation.moc"
