// The request record's one JSON form.
#include <QJsonArray>
#include <cmath>

#include "documents/Requerimento.h"

namespace Requerimento {
namespace {

// Codes read from a file or a module index word tables: one outside its table reads 0.
int code(const QJsonValue& v, int max) {
  // A missing or non-numeric member gives 0 too. With a max of 2, a 2 is kept while 3 and -1
  // become 0.
  const int n = v.toInt(0);
  return n >= 0 && n <= max ? n : 0;
}

// Brings a stored share into 0 to 100: -5 reads 0 and 150 reads 100. The finite test is needed
// because a NaN fails both comparisons and would pass through into the sum of shares.
double share(const QJsonValue& v) {
  const double p = v.toDouble(0.0);
  if (!std::isfinite(p) || p < 0) return 0.0;
  return p > 100 ? 100.0 : p;
}

QJsonObject notificadoJson(const Notificado& n) {
  return QJsonObject{{QStringLiteral("titulo"), n.titulo},
                     {QStringLiteral("nome"), n.nome},
                     {QStringLiteral("endereco"), n.endereco},
                     {QStringLiteral("bairro"), n.bairro},
                     {QStringLiteral("cepCidade"), n.cepCidade}};
}

// The keys must match those of notificadoJson. A member that is absent or not a text leaves its
// field blank instead of failing the load.
Notificado notificadoDeJson(const QJsonObject& o) {
  Notificado n;
  n.titulo = o.value(QStringLiteral("titulo")).toString();
  n.nome = o.value(QStringLiteral("nome")).toString();
  n.endereco = o.value(QStringLiteral("endereco")).toString();
  n.bairro = o.value(QStringLiteral("bairro")).toString();
  n.cepCidade = o.value(QStringLiteral("cepCidade")).toString();
  return n;
}

// A value that is not an array gives an empty list. An element that is not an object still adds a
// blank entry, so the number of entries is kept.
QList<Notificado> notificados(const QJsonValue& v) {
  QList<Notificado> out;
  for (const QJsonValue& e : v.toArray()) out << notificadoDeJson(e.toObject());
  return out;
}

QJsonArray notificadosJson(const QList<Notificado>& list) {
  QJsonArray a;
  for (const Notificado& n : list) a << notificadoJson(n);
  return a;
}

}  // namespace

// The number of people the holder brings to the wording. A spouse counts once named, whatever the
// civil status; a company is one.
int Detentor::pessoas() const {
  if (tipo == 1) return 1;
  return conjuge.nome.trimmed().isEmpty() ? 1 : 2;
}

// Compares only the beginning, so "Casado", "casada" and "Casado(a)" all count. A company is never
// married, even if a civil status was left in the record.
bool Detentor::casado() const {
  return tipo == 0 && estadoCivil.trimmed().toLower().startsWith(QStringLiteral("casad"));
}

// One form for holder, spouse and representative alike; for a company the cpf member carries its
// CNPJ. A field added here needs its counterpart in pessoaDeJson, or it is lost on loading.
QJsonObject pessoaJson(const Pessoa& p) {
  return QJsonObject{{QStringLiteral("nome"), p.nome},
                     {QStringLiteral("cpf"), p.cpf},
                     {QStringLiteral("rg"), p.rg},
                     {QStringLiteral("nacionalidade"), p.nacionalidade},
                     {QStringLiteral("profissao"), p.profissao},
                     {QStringLiteral("email"), p.email},
                     {QStringLiteral("filiacao"), p.filiacao},
                     {QStringLiteral("feminino"), p.feminino}};
}

Pessoa pessoaDeJson(const QJsonObject& o) {
  Pessoa p;
  p.nome = o.value(QStringLiteral("nome")).toString();
  p.cpf = o.value(QStringLiteral("cpf")).toString();
  p.rg = o.value(QStringLiteral("rg")).toString();
  p.nacionalidade = o.value(QStringLiteral("nacionalidade")).toString();
  p.profissao = o.value(QStringLiteral("profissao")).toString();
  p.email = o.value(QStringLiteral("email")).toString();
  p.filiacao = o.value(QStringLiteral("filiacao")).toString();
  // Only a JSON boolean is taken: a 1 or the text "true" reads as false, and so as masculine
  // wording.
  p.feminino = o.value(QStringLiteral("feminino")).toBool(false);
  return p;
}

// Writes the request itself, not the whole record: the property, the technician, the place and
// date of signature, the letterhead and the notice are left out. After fromJson those fields are
// blank, and whoever loads the record must fill them before checking or printing it.
QJsonObject toJson(const Data& d) {
  QJsonArray det;
  for (const Detentor& h : d.detentores)
    det << QJsonObject{{QStringLiteral("tipo"), h.tipo},
                       {QStringLiteral("titular"), pessoaJson(h.titular)},
                       {QStringLiteral("estadoCivil"), h.estadoCivil},
                       {QStringLiteral("regimeBens"), h.regimeBens},
                       {QStringLiteral("leiDivorcio"), h.leiDivorcio},
                       {QStringLiteral("conjuge"), pessoaJson(h.conjuge)},
                       {QStringLiteral("representante"), pessoaJson(h.representante)},
                       {QStringLiteral("endereco"), h.endereco},
                       {QStringLiteral("percentual"), h.percentual},
                       {QStringLiteral("condicao"), h.condicao}};
  return QJsonObject{{QStringLiteral("versao"), 1},
                     {QStringLiteral("pedido"), int(d.pedido)},
                     {QStringLiteral("textoPedido"), d.textoPedido},
                     {QStringLiteral("oficialDe"), d.oficialDe},
                     {QStringLiteral("detentores"), det},
                     {QStringLiteral("confrontantes"), notificadosJson(d.confrontantes)},
                     {QStringLiteral("outros"), notificadosJson(d.outros)}};
}

// Accepts any object: an empty one gives a Retificacao request without holders or parties.
Data fromJson(const QJsonObject& o) {
  Data d;
  // toInt of a double such as 1.5 gives the default, as an integer is asked for.
  d.pedido = Pedido(code(o.value(QStringLiteral("pedido")), 1));
  d.textoPedido = o.value(QStringLiteral("textoPedido")).toString();
  d.oficialDe = o.value(QStringLiteral("oficialDe")).toString();
  for (const QJsonValue& e : o.value(QStringLiteral("detentores")).toArray()) {
    const QJsonObject h = e.toObject();
    Detentor t;
    // Each limit is the highest code the matching field of Detentor defines, so a new code there
    // needs its limit raised here, or it loads as 0.
    t.tipo = code(h.value(QStringLiteral("tipo")), 1);
    t.leiDivorcio = code(h.value(QStringLiteral("leiDivorcio")), 2);
    t.condicao = code(h.value(QStringLiteral("condicao")), 2);
    t.percentual = share(h.value(QStringLiteral("percentual")));
    t.estadoCivil = h.value(QStringLiteral("estadoCivil")).toString();
    t.regimeBens = h.value(QStringLiteral("regimeBens")).toString();
    t.endereco = h.value(QStringLiteral("endereco")).toString();
    // An absent person becomes a blank one; a blank spouse name is what the rest of the code takes
    // as having no spouse.
    t.titular = pessoaDeJson(h.value(QStringLiteral("titular")).toObject());
    t.conjuge = pessoaDeJson(h.value(QStringLiteral("conjuge")).toObject());
    t.representante = pessoaDeJson(h.value(QStringLiteral("representante")).toObject());
    d.detentores << t;
  }
  d.confrontantes = notificados(o.value(QStringLiteral("confrontantes")));
  d.outros = notificados(o.value(QStringLiteral("outros")));
  return d;
}

}  // namespace Requerimento
