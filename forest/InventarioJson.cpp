// Writer and reader of the inventory object, its configuration and the two model objects.
#include "forest/InventarioJson.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

#include "forest/Modelos.h"

namespace Inventario {

namespace {

// A missing key gives an undefined value, which is not a double, so one test covers both an absent
// figure and one of another type. Text is not converted: "12" in quotes yields `def`, not 12.
double num(const QJsonValue& v, double def) {
  return v.isDouble() ? v.toDouble() : def;
}

// A number with no fraction that fits 32 bits.
qint32 inteiro(const QJsonValue& v, qint32 def) {
  if (!v.isDouble()) return def;
  const double d = v.toDouble();
  // The range is tested before the cast because casting a double outside 32 bits is undefined
  // behaviour in C++. So 7 passes, while 2.5 (its floor is 2) and 3000000000 (above 2147483647)
  // both give `def`.
  if (!(d == std::floor(d)) || d < std::numeric_limits<qint32>::min() ||
      d > std::numeric_limits<qint32>::max())
    return def;
  return static_cast<qint32>(d);
}

// Only a JSON true or false counts; a 1 or the text "true" falls back to `def`.
bool booleano(const QJsonValue& v, bool def) {
  return v.isBool() ? v.toBool() : def;
}
QString texto(const QJsonValue& v) {
  return v.isString() ? v.toString() : QString();
}

// Holds the descriptive fields of a stand only. The rings, further parts, holes, area and `fuso`
// are not written here, so a stand that comes back through estratoDe has no geometry and an area
// of 0 until other code fills them.
QJsonObject estratoJson(const Estrato& s) {
  QJsonObject o;
  o.insert(QStringLiteral("nome"), s.nome);
  o.insert(QStringLiteral("especie"), s.especie);
  o.insert(QStringLiteral("material"), s.material);
  o.insert(QStringLiteral("plantio"), s.plantio);
  o.insert(QStringLiteral("espacamento"), s.espacamento);
  o.insert(QStringLiteral("usar"), s.usar);
  return o;
}

Estrato estratoDe(const QJsonObject& o) {
  Estrato s;
  s.nome = texto(o.value(QStringLiteral("nome")));
  s.especie = texto(o.value(QStringLiteral("especie")));
  s.material = texto(o.value(QStringLiteral("material")));
  s.plantio = texto(o.value(QStringLiteral("plantio")));
  s.espacamento = texto(o.value(QStringLiteral("espacamento")));
  // A stand without this key takes part in the inventory, the same default as the record's own.
  s.usar = booleano(o.value(QStringLiteral("usar")), true);
  return s;
}

QJsonObject parcelaJson(const Parcela& p) {
  QJsonObject o;
  o.insert(QStringLiteral("nome"), p.nome);
  o.insert(QStringLiteral("talhao"), p.talhao);
  o.insert(QStringLiteral("x"), p.x);
  o.insert(QStringLiteral("y"), p.y);
  // `temCampo` has no key of its own: the presence of "cx" stands for it when parcelaDe reads the
  // plot. Writing cx and cy unconditionally would turn every plot into one with field coordinates
  // at 0, 0.
  if (p.temCampo) {
    o.insert(QStringLiteral("cx"), p.cx);
    o.insert(QStringLiteral("cy"), p.cy);
  }
  o.insert(QStringLiteral("decl"), p.decl);
  o.insert(QStringLiteral("data"), p.data);
  o.insert(QStringLiteral("equipe"), p.equipe);
  o.insert(QStringLiteral("obs"), p.obs);
  QJsonArray arv;
  // Each tree is a bare array, so the position is the field's name: num, linha, medida, altura,
  // sit, obs. arvoreDe reads by the same indexes; a new field has to go at the end, or the arrays
  // already stored would be read shifted.
  for (const Arvore& a : p.arvores)
    arv.append(QJsonArray{a.num, a.linha, a.medida, a.altura, static_cast<int>(a.sit), a.obs});
  o.insert(QStringLiteral("arvores"), arv);
  return o;
}

Arvore arvoreDe(const QJsonValue& v) {
  Arvore a;
  // An entry that is no array still gives a tree, with every field at its default, and parcelaDe
  // appends it: the number of trees stays that of the stored list.
  if (!v.isArray()) return a;
  const QJsonArray r = v.toArray();
  a.num = inteiro(r.at(0), 0);
  a.linha = inteiro(r.at(1), 0);
  a.medida = num(r.at(2), 0);
  a.altura = num(r.at(3), 0);
  const qint32 s = inteiro(r.at(4), 0);
  // Clamped so the cast always lands on a declared Situacao: -1 becomes Normal and 9 becomes
  // Falha. A new situation after Falha needs the limit 5 raised here, or it would be read back as
  // Falha.
  a.sit = static_cast<Situacao>(s < 0 ? 0 : (s > 5 ? 5 : s));
  a.obs = texto(r.at(5));
  return a;
}

Parcela parcelaDe(const QJsonObject& o) {
  Parcela p;
  p.nome = texto(o.value(QStringLiteral("nome")));
  p.talhao = texto(o.value(QStringLiteral("talhao")));
  p.x = num(o.value(QStringLiteral("x")), 0);
  p.y = num(o.value(QStringLiteral("y")), 0);
  // Mirrors parcelaJson, which writes "cx" only for a plot with field coordinates.
  p.temCampo = o.contains(QStringLiteral("cx"));
  p.cx = num(o.value(QStringLiteral("cx")), 0);
  p.cy = num(o.value(QStringLiteral("cy")), 0);
  p.decl = num(o.value(QStringLiteral("decl")), 0);
  p.data = texto(o.value(QStringLiteral("data")));
  p.equipe = texto(o.value(QStringLiteral("equipe")));
  p.obs = texto(o.value(QStringLiteral("obs")));
  // toArray() of a missing or different value is an empty array, so such a plot simply gets no
  // trees. The other list readers below lean on the same rule.
  for (const QJsonValue& v : o.value(QStringLiteral("arvores")).toArray())
    p.arvores.append(arvoreDe(v));
  return p;
}

QJsonObject cubadaJson(const ArvoreCubada& a) {
  QJsonObject o;
  o.insert(QStringLiteral("id"), a.id);
  o.insert(QStringLiteral("talhao"), a.talhao);
  o.insert(QStringLiteral("material"), a.material);
  o.insert(QStringLiteral("circ"), a.circ);
  o.insert(QStringLiteral("ht"), a.ht);
  QJsonArray sec;
  // Positional like the trees: h, med, casca, in the order cubadaDe reads them.
  for (const Secao& s : a.secoes) sec.append(QJsonArray{s.h, s.med, s.casca});
  o.insert(QStringLiteral("secoes"), sec);
  return o;
}

ArvoreCubada cubadaDe(const QJsonObject& o) {
  ArvoreCubada a;
  a.id = texto(o.value(QStringLiteral("id")));
  a.talhao = texto(o.value(QStringLiteral("talhao")));
  a.material = texto(o.value(QStringLiteral("material")));
  a.circ = booleano(o.value(QStringLiteral("circ")), true);
  a.ht = num(o.value(QStringLiteral("ht")), 0);
  for (const QJsonValue& v : o.value(QStringLiteral("secoes")).toArray()) {
    const QJsonArray r = v.toArray();
    // The braces fill Secao in its declaration order, so reordering that struct's fields would
    // silently swap the figures here.
    a.secoes.append({num(r.at(0), 0), num(r.at(1), 0), num(r.at(2), 0)});
  }
  return a;
}

}  // namespace

// The keys are the contract with deJson below: a field added to Config has to be put in both,
// since one written only here would return to its default on the next reading.
QJsonObject Config::json() const {
  QJsonObject o;
  o.insert(QStringLiteral("forma"), forma);
  o.insert(QStringLiteral("area"), area);
  o.insert(QStringLiteral("ladoA"), ladoA);
  o.insert(QStringLiteral("erro"), erro);
  o.insert(QStringLiteral("prob"), prob);
  o.insert(QStringLiteral("borda"), borda);
  o.insert(QStringLiteral("haPiloto"), haPiloto);
  o.insert(QStringLiteral("minPiloto"), minPiloto);
  o.insert(QStringLiteral("cap"), cap);
  o.insert(QStringLiteral("inclinacao"), inclinacao);
  o.insert(QStringLiteral("fatorForma"), fatorForma);
  o.insert(QStringLiteral("empilhamento"), empilhamento);
  o.insert(QStringLiteral("toco"), toco);
  o.insert(QStringLiteral("idadeRef"), idadeRef);
  return o;
}

// Starts from a default Config and passes each field's present value as its own fallback, so the
// defaults live only in the struct. An object holding just {"area": 500} gives plots of 500 m² and
// leaves everything else, such as erro at 10, as declared.
Config Config::deJson(const QJsonObject& o) {
  Config c;
  c.forma = inteiro(o.value(QStringLiteral("forma")), c.forma);
  c.area = num(o.value(QStringLiteral("area")), c.area);
  c.ladoA = num(o.value(QStringLiteral("ladoA")), c.ladoA);
  c.erro = num(o.value(QStringLiteral("erro")), c.erro);
  c.prob = num(o.value(QStringLiteral("prob")), c.prob);
  c.borda = num(o.value(QStringLiteral("borda")), c.borda);
  c.haPiloto = num(o.value(QStringLiteral("haPiloto")), c.haPiloto);
  c.minPiloto = inteiro(o.value(QStringLiteral("minPiloto")), c.minPiloto);
  c.cap = booleano(o.value(QStringLiteral("cap")), c.cap);
  c.inclinacao = booleano(o.value(QStringLiteral("inclinacao")), c.inclinacao);
  c.fatorForma = num(o.value(QStringLiteral("fatorForma")), c.fatorForma);
  c.empilhamento = num(o.value(QStringLiteral("empilhamento")), c.empilhamento);
  c.toco = num(o.value(QStringLiteral("toco")), c.toco);
  c.idadeRef = num(o.value(QStringLiteral("idadeRef")), c.idadeRef);
  return c;
}

QJsonObject EquacaoVolume::json() const {
  QJsonObject o;
  o.insert(QStringLiteral("nome"), nome);
  o.insert(QStringLiteral("fatorDeForma"), fatorDeForma);
  o.insert(QStringLiteral("fator"), fator);
  o.insert(QStringLiteral("b0"), b0);
  o.insert(QStringLiteral("b1"), b1);
  o.insert(QStringLiteral("b2"), b2);
  o.insert(QStringLiteral("meyer"), meyer);
  o.insert(QStringLiteral("r2"), r2);
  o.insert(QStringLiteral("syx"), syx);
  o.insert(QStringLiteral("n"), n);
  return o;
}

EquacaoVolume EquacaoVolume::deJson(const QJsonObject& o) {
  EquacaoVolume e;
  e.nome = texto(o.value(QStringLiteral("nome")));
  // An object without these keys reads as the plain form factor of 0.45 with zero coefficients;
  // these fallbacks are spelled out here rather than taken from the struct, unlike Config's.
  e.fatorDeForma = booleano(o.value(QStringLiteral("fatorDeForma")), true);
  e.fator = num(o.value(QStringLiteral("fator")), 0.45);
  e.b0 = num(o.value(QStringLiteral("b0")), 0);
  e.b1 = num(o.value(QStringLiteral("b1")), 0);
  e.b2 = num(o.value(QStringLiteral("b2")), 0);
  e.meyer = num(o.value(QStringLiteral("meyer")), 1);
  e.r2 = num(o.value(QStringLiteral("r2")), 0);
  e.syx = num(o.value(QStringLiteral("syx")), 0);
  e.n = inteiro(o.value(QStringLiteral("n")), 0);
  return e;
}

QJsonObject Afilamento::json() const {
  QJsonObject o;
  QJsonArray arr;
  for (double c : b) arr.append(c);
  o.insert(QStringLiteral("b"), arr);
  o.insert(QStringLiteral("r2"), r2);
  o.insert(QStringLiteral("syx"), syx);
  o.insert(QStringLiteral("n"), n);
  o.insert(QStringLiteral("ok"), ok);
  return o;
}

Afilamento Afilamento::deJson(const QJsonObject& o) {
  Afilamento a;
  // A coefficient that is no number is kept as 0 instead of skipped, so the ones after it do not
  // move to another power or position.
  for (const QJsonValue& v : o.value(QStringLiteral("b")).toArray()) a.b.append(num(v, 0));
  a.r2 = num(o.value(QStringLiteral("r2")), 0);
  a.syx = num(o.value(QStringLiteral("syx")), 0);
  a.n = inteiro(o.value(QStringLiteral("n")), 0);
  // The stored flag alone is not enough: the model counts as usable only with exactly six
  // coefficients. With "ok" true and five values in "b", `ok` is false.
  a.ok = booleano(o.value(QStringLiteral("ok")), false) && a.b.size() == 6;
  return a;
}

QJsonObject paraJson(const Dados& d) {
  QJsonObject o;
  o.insert(QStringLiteral("v"), 1);
  o.insert(QStringLiteral("nome"), d.nome);
  o.insert(QStringLiteral("cfg"), d.cfg.json());
  o.insert(QStringLiteral("relatorio"), d.relatorio);
  QJsonArray est, par, cub, prod;
  for (const Estrato& s : d.estratos) est.append(estratoJson(s));
  for (const Parcela& p : d.parcelas) par.append(parcelaJson(p));
  for (const ArvoreCubada& a : d.cubagem) cub.append(cubadaJson(a));
  o.insert(QStringLiteral("estratos"), est);
  o.insert(QStringLiteral("parcelas"), par);
  o.insert(QStringLiteral("cubagem"), cub);
  QJsonObject eq;
  for (auto it = d.equacoes.constBegin(); it != d.equacoes.constEnd(); ++it)
    eq.insert(it.key(), it.value());
  o.insert(QStringLiteral("equacoes"), eq);
  for (const Produto& p : d.produtos)
    prod.append(QJsonArray{p.nome, p.dmin, p.comp, p.st, p.preco});
  o.insert(QStringLiteral("produtos"), prod);
  return o;
}

Dados deJson(const QJsonObject& o) {
  Dados d;
  // An empty object means a new inventory: default name and configuration, no stands or plots, and
  // the standard products.
  if (o.isEmpty()) {
    d.produtos = produtosPadrao();
    return d;
  }
  const QJsonValue nome = o.value(QStringLiteral("nome"));
  // Tested by hand instead of through texto(), which would replace the default name with an empty
  // one when the key is missing.
  if (nome.isString()) d.nome = nome.toString();
  d.cfg = Config::deJson(o.value(QStringLiteral("cfg")).toObject());
  d.relatorio = o.value(QStringLiteral("relatorio")).toObject();
  for (const QJsonValue& v : o.value(QStringLiteral("estratos")).toArray())
    d.estratos.append(estratoDe(v.toObject()));
  for (const QJsonValue& v : o.value(QStringLiteral("parcelas")).toArray())
    d.parcelas.append(parcelaDe(v.toObject()));
  for (const QJsonValue& v : o.value(QStringLiteral("cubagem")).toArray())
    d.cubagem.append(cubadaDe(v.toObject()));
  const QJsonObject eq = o.value(QStringLiteral("equacoes")).toObject();
  // A value that is no text keeps its key, paired with an empty string.
  for (auto it = eq.constBegin(); it != eq.constEnd(); ++it)
    d.equacoes.insert(it.key(), texto(it.value()));
  for (const QJsonValue& v : o.value(QStringLiteral("produtos")).toArray()) {
    const QJsonArray r = v.toArray();
    d.produtos.append({texto(r.at(0)), num(r.at(1), 0), num(r.at(2), 0), booleano(r.at(3), false),
                       num(r.at(4), 0)});
  }
  // A list of products saved empty therefore comes back as the four standard ones; the data set
  // never leaves this reader without products.
  if (d.produtos.isEmpty()) d.produtos = produtosPadrao();
  return d;
}

}  // namespace Inventario
