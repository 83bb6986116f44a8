// What a registry request still lacks, in the fixed order the dialogs show.
#include <cmath>

#include "documents/Requerimento.h"

namespace Requerimento {
namespace {

// Blanks alone count as nothing filled in, so a field holding a few spaces is still reported as
// lacking.
bool vazio(const QString& s) {
  return s.trimmed().isEmpty();
}

QString nomeOu(const QString& nome) {
  const QString n = nome.trimmed();
  return n.isEmpty() ? QStringLiteral("(sem nome)") : n;
}

// Appends one entry per blank field, naming the person. A company returns after its number, which
// shares the cpf field and is then worded as CNPJ; RG, profession and filiation apply to people
// only.
void checkPessoa(QStringList& out, const Pessoa& p, bool empresa) {
  const QString n = nomeOu(p.nome);
  if (vazio(p.cpf)) out << (empresa ? QStringLiteral("CNPJ de ") : QStringLiteral("CPF de ")) + n;
  if (empresa) return;
  if (vazio(p.rg)) out << QStringLiteral("RG de ") + n;
  if (vazio(p.nacionalidade)) out << QStringLiteral("nacionalidade de ") + n;
  if (vazio(p.profissao)) out << QStringLiteral("profissão de ") + n;
  if (vazio(p.filiacao)) out << QStringLiteral("filiação de ") + n;
}

void checkDetentor(QStringList& out, const Detentor& h) {
  const QString n = nomeOu(h.titular.nome);
  if (h.tipo == 1) {
    checkPessoa(out, h.titular, true);
    // Once named, the representative is checked as a person, so a missing CPF or RG gets its own
    // entry.
    if (!vazio(h.representante.nome))
      checkPessoa(out, h.representante, false);
    else
      out << QStringLiteral("representante de ") + n;
  } else {
    checkPessoa(out, h.titular, false);
    if (vazio(h.estadoCivil)) out << QStringLiteral("estado civil de ") + n;
    if (h.casado()) {
      if (vazio(h.conjuge.nome)) out << QStringLiteral("cônjuge de ") + n;
      if (vazio(h.regimeBens)) out << QStringLiteral("regime de bens de ") + n;
    }
    // Outside the marriage test on purpose: a partner named by an unmarried holder is printed and
    // signs too, so the same fields are needed.
    if (!vazio(h.conjuge.nome)) checkPessoa(out, h.conjuge, false);
  }
  if (vazio(h.endereco)) out << QStringLiteral("endereço de ") + n;
}

}  // namespace

QStringList faltando(const Data& d) {
  QStringList out;
  if (vazio(d.oficialDe)) out << QStringLiteral("cidade do Registro de Imóveis");
  if (vazio(d.matricula)) out << QStringLiteral("matrícula");
  if (vazio(d.imovel)) out << QStringLiteral("denominação do imóvel");
  if (d.detentores.isEmpty()) {
    out << QStringLiteral("proprietários");
  } else {
    for (const Detentor& h : d.detentores) {
      checkDetentor(out, h);
      // A usufructuary (condicao 2) carries no share here and is left out of the sum as well.
      if (h.condicao != 2 && h.percentual <= 0)
        out << QStringLiteral("detenção (%) de ") + nomeOu(h.titular.nome);
    }
    const double soma = somaPercentual(d);
    // The tolerance is half of the last printed digit: three shares of 33.33 sum to 99.99 and are
    // reported, while 99.996 passes. The negated form also reports a sum that is not a number.
    if (!(std::fabs(soma - 100.0) < 0.005))
      out << QStringLiteral("a detenção soma %1 (precisa dar 100,00%)")
                 .arg(formatarPercentual(soma));
  }
  for (const Notificado& c : d.confrontantes)
    if (vazio(c.endereco))
      out << QStringLiteral("endereço do confrontante ") +
                 (vazio(c.nome) ? c.titulo : c.nome.trimmed());
  // The closing line reads "<cidade>, <data>."; either blank leaves a bare comma.
  if (vazio(d.cidade)) out << QStringLiteral("cidade/UF da assinatura");
  if (vazio(d.data)) out << QStringLiteral("data da assinatura");
  if (vazio(d.rtNome)) out << QStringLiteral("responsável técnico");
  return out;
}

// The checks of one holder alone; the share is not among them, since it is judged with the other
// holders.
QStringList faltandoDetentor(const Detentor& h) {
  QStringList out;
  checkDetentor(out, h);
  return out;
}

double somaPercentual(const Data& d) {
  double s = 0;
  for (const Detentor& h : d.detentores)
    if (h.condicao != 2) s += h.percentual;
  return s;
}

// The same tolerance as in faltando, but an empty list is false here, whereas there it is reported
// as missing owners.
bool percentualFecha(const Data& d) {
  return !d.detentores.isEmpty() && std::fabs(somaPercentual(d) - 100.0) < 0.005;
}

// Counts people, not holders: one holder with a named spouse already makes the wording plural,
// while a company counts as one even with a representative.
bool plural(const Data& d) {
  int n = 0;
  for (const Detentor& h : d.detentores) n += h.pessoas();
  return n > 1;
}

}  // namespace Requerimento
