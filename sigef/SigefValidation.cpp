/*
 * Checks the identification data of a SIGEF export and words each problem as a Portuguese sentence
 * for the user. The single checks stop at the first problem they meet and hand its message back
 * through an optional error string, while validateIdentification goes through the whole form and
 * collects the messages, so the user sees them together. The type of person decides whether the
 * document number is read as a CPF or a CNPJ, and the registry fields are required only for a
 * registered property. The data is read, not changed.
 */
#include "sigef/SigefValidation.h"

#include "sigef/SigefMunicipios.h"

namespace SigefValidation {

namespace {

// The result is always false, so a check can report and leave in one statement; a null error means
// the caller wants only the verdict.
bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// Clears what an earlier failed check left, since a caller may pass the same string to several
// checks in a row.
bool pass(QString* error) {
  if (error && !error->isEmpty()) error->clear();
  return true;
}

// One nature of area and, for each of the three situations, whether the pair is accepted.
struct Compatibilidade {
  const char* natureza;
  bool registrado, tituladaNaoRegistrada, naoTitulada;
};

// A nature that is not in this table is reported as invalid. "Estrada", for example, goes with the
// first two situations but not with "Área não Titulada". Names are compared letter for letter,
// accents included.
const Compatibilidade kMatrizNaturezaArea[] = {
    {"Assentamento", true, true, true},
    {"Estrada", true, true, false},
    {"Ferrovia", true, true, false},
    {"Floresta Pública", true, true, false},
    {"Gleba Pública", true, true, false},
    {"Particular", true, true, true},
    {"Perímetro Urbano", true, true, true},
    {"Terra Indígena", true, true, true},
    {"Terreno de Marinha", true, true, true},
    {"Terreno Marginal", true, true, true},
    {"Território Quilombola", true, true, false},
    {"Unidade de Conservação", true, true, true},
};

const QString kRegistrado = QStringLiteral("Imóvel Registrado");

}  // namespace

bool isValidCpf(const QString& cpf, QString* error) {
  if (cpf.isEmpty()) return fail(error, QStringLiteral("CPF vazio"));
  if (cpf.size() != 14)
    return fail(error,
                QStringLiteral("Formato do CPF inválido! Use xxx.xxx.xxx-xx (14 caracteres)."));
  int d[11];
  int n = 0;
  for (int i = 0; i < 14; ++i) {
    const bool separator = i == 3 || i == 7 || i == 11;
    const bool digit = cpf[i].isDigit();
    // Equal flags mean a digit where a separator belongs, or something else where a digit belongs.
    // Passing all 14 positions therefore leaves exactly 11 digits in d, which the sums below rely
    // on.
    if (separator == digit)
      return fail(error, QStringLiteral("Formato do CPF inválido! Use xxx.xxx.xxx-xx."));
    if (digit) d[n++] = cpf[i].digitValue();
  }
  // Weights fall from count + 1 to 2. For 123.456.789-09 the first sum is 210, remainder 1, so the
  // digit is 0; the second sum takes in that digit and is 255, remainder 2, so the digit is 11 - 2
  // = 9.
  auto check = [&](int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += d[i] * (count + 1 - i);
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
  };
  if (check(9) != d[9] || check(10) != d[10])
    return fail(error, QStringLiteral("Valor do CPF inválido (dígito verificador não confere)."));
  return pass(error);
}

bool isValidCnpjFormat(const QString& cnpj, QString* error) {
  if (cnpj.isEmpty()) return fail(error, QStringLiteral("CNPJ vazio"));
  if (cnpj.size() != 18)
    return fail(
        error, QStringLiteral("Formato do CNPJ inválido! Use xx.xxx.xxx/xxxx-xx (18 caracteres)."));
  const QString layout = QStringLiteral("Formato do CNPJ inválido! Use xx.xxx.xxx/xxxx-xx.");
  for (int i = 0; i < 18; ++i) {
    const bool separator = i == 2 || i == 6 || i == 10 || i == 15;
    const QChar c = cnpj[i];
    if (separator) {
      if (c.isDigit()) return fail(error, layout);
    } else if (c == QLatin1Char(' ')) {
      return fail(error, QStringLiteral("Formato do CNPJ inválido! Não pode conter espaços."));
    } else if (!c.isDigit()) {
      return fail(error, layout);
    }
  }
  return pass(error);
}

bool isNaturezaAreaSituacaoCompativel(const QString& naturezaArea, const QString& situacao,
                                      QString* error) {
  // The nature is looked up first, so when both values are unknown the message names the nature.
  const Compatibilidade* row = nullptr;
  for (const Compatibilidade& c : kMatrizNaturezaArea)
    if (naturezaArea == QString::fromUtf8(c.natureza)) row = &c;
  if (!row)
    return fail(error,
                QStringLiteral("Valor da Natureza da Área (%1) inválido!").arg(naturezaArea));
  bool ok;
  if (situacao == kRegistrado)
    ok = row->registrado;
  else if (situacao == QStringLiteral("Área Titulada não Registrada"))
    ok = row->tituladaNaoRegistrada;
  else if (situacao == QStringLiteral("Área não Titulada"))
    ok = row->naoTitulada;
  else
    return fail(error, QStringLiteral("Valor da situação (%1) inválido!").arg(situacao));
  if (!ok)
    return fail(error,
                QStringLiteral("Combinação incompatível: Situação (%1) x Natureza da área (%2).")
                    .arg(situacao, naturezaArea));
  return pass(error);
}

QStringList validateIdentification(const SigefExport::IdentificationData& d) {
  QStringList problems;
  // Every other value, an empty one too, counts as a natural person, whose number is checked as a
  // CPF.
  const bool pj = d.tipoPessoa == QStringLiteral("Jurídica");
  if (d.nome.trimmed().isEmpty())
    problems << QStringLiteral("Falta preencher o campo '%1'.")
                    .arg(pj ? QStringLiteral("Razão Social") : QStringLiteral("Nome"));
  QString err;
  if (!(pj ? isValidCnpjFormat(d.cpfCnpj, &err) : isValidCpf(d.cpfCnpj, &err))) problems << err;
  if (d.denominacao.trimmed().isEmpty())
    problems << QStringLiteral("Falta preencher o campo 'Denominação'.");
  if (!isNaturezaAreaSituacaoCompativel(d.naturezaArea, d.situacao, &err)) problems << err;
  if (d.situacao == kRegistrado) {
    const QString tail = QStringLiteral(" (obrigatório quando Situação = 'Imóvel Registrado').");
    if (d.codigoImovel.trimmed().isEmpty())
      problems << QStringLiteral("Falta preencher o campo 'Código do Imóvel (SNCR/INCRA)'") + tail;
    if (d.cns.trimmed().isEmpty())
      problems << QStringLiteral("Falta preencher o campo 'Código do cartório (CNS)'") + tail;
    if (d.valorIdentificacao.trimmed().isEmpty())
      problems << QStringLiteral("Falta preencher o campo '%1'").arg(d.tipoIdentificacao) + tail;
  }
  if (d.municipios.trimmed().isEmpty()) {
    problems << QStringLiteral(
        "Falta preencher o campo 'Município(s)' — selecione um município da lista e use o "
        "botão 'Adicionar'.");
  } else {
    // "A; B; " splits into "A", " B" and " ": trimming gives the two names, and the last part is
    // skipped.
    const QStringList parts = d.municipios.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
      const QString m = part.trimmed();
      // A blank left after the last semicolon is no municipality at all.
      if (m.isEmpty()) continue;
      if (!Sigef::kMunicipios.contains(m))
        problems << QStringLiteral(
                        "Município '%1' está fora da lista oficial! Selecione municípios da "
                        "lista e use o botão de adicionar.")
                        .arg(m);
    }
  }
  return problems;
}

}  // namespace SigefValidation
