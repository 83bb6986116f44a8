// Budget defaults, JSON form and the office template in the shared settings.
#include "forest/Orcamento.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <cmath>
#include <limits>
#include "base/SettingsFile.h"

namespace Lumbrasi {

namespace {

// Budget numbers are amounts, rates and counts: a negative one read from a file is 0.
double positivo(const QJsonValue& v, double def) {
  // Just a JSON number counts: a quoted "12", a null or a missing key gives def.
  if (!v.isDouble()) return def;
  const double d = v.toDouble();
  return d < 0 ? 0.0 : d;
}

// Reads a whole number into *out, and leaves *out alone when it returns false. JSON numbers are
// doubles, so 3.0 passes as 3 while 3.5, a string or a missing key fails.
bool inteiro(const QJsonValue& v, int* out) {
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  // The range is checked before the cast because converting a double outside int's range is
  // undefined: 2147483648 is turned down here, 2147483647 passes.
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() ||
      d > std::numeric_limits<int>::max())
    return false;
  *out = static_cast<int>(d);
  return true;
}

// No conversion from other types: a 1 or the text "true" gives def, as a missing key does.
bool booleano(const QJsonValue& v, bool def) {
  return v.isBool() ? v.toBool() : def;
}

// Ties a JSON key to a double member of Orcamento, so that reading and writing can share one list.
struct CampoReal {
  const char* chave;
  double Orcamento::*campo;
};

// Both deJson() and json() walk this table, so a new double field needs one row here to be loaded
// and saved. Changing a key makes budgets saved under the old one fall back to the default for
// that field.
const CampoReal kReais[] = {{"cvEsperado", &Orcamento::cvEsperado},
                            {"arvoresDia", &Orcamento::arvoresDia},
                            {"distanciaKm", &Orcamento::distanciaKm},
                            {"velocidade", &Orcamento::velocidade},
                            {"horasMaxViagem", &Orcamento::horasMaxViagem},
                            {"kmDia", &Orcamento::kmDia},
                            {"alimentacao", &Orcamento::alimentacao},
                            {"hospedagem", &Orcamento::hospedagem},
                            {"materiaisParcela", &Orcamento::materiaisParcela},
                            {"materiaisArvore", &Orcamento::materiaisArvore},
                            {"epi", &Orcamento::epi},
                            {"consumo", &Orcamento::consumo},
                            {"precoLitro", &Orcamento::precoLitro},
                            {"veiculoValor", &Orcamento::veiculoValor},
                            {"veiculoResidual", &Orcamento::veiculoResidual},
                            {"vidaKm", &Orcamento::vidaKm},
                            {"manutencaoKm", &Orcamento::manutencaoKm},
                            {"seguroAno", &Orcamento::seguroAno},
                            {"diasUteisAno", &Orcamento::diasUteisAno},
                            {"pedagio", &Orcamento::pedagio},
                            {"diasUsoAno", &Orcamento::diasUsoAno},
                            {"horasEscritorio", &Orcamento::horasEscritorio},
                            {"valorHora", &Orcamento::valorHora},
                            {"art", &Orcamento::art},
                            {"adm", &Orcamento::adm},
                            {"imprevistos", &Orcamento::imprevistos},
                            {"impostos", &Orcamento::impostos},
                            {"lucro", &Orcamento::lucro},
                            {"precoCombinado", &Orcamento::precoCombinado}};

}  // namespace

// The starting point of every deJson(): the member initialisers in the header plus the lists, the
// table and the text set here, which have none there.
Orcamento Orcamento::padrao() {
  Orcamento o;
  // Helpers per team to plots per day for one team: the default 3 helpers give 6.
  o.tabelaParcelasDia = {{1, 3}, {2, 4}, {3, 6}, {4, 7}, {5, 8}, {6, 8}};
  // The values follow the declaration order of Funcao: name, quantity, daily rate, charges, per
  // team, helper. Reordering its doubles would still compile and put the figures in the wrong
  // fields.
  o.funcoes = {{QStringLiteral("Engenheiro florestal (responsável)"), 1, 450, 0, false, false},
               {QStringLiteral("Técnico / líder de campo"), 1, 250, 30, true, false},
               {QStringLiteral("Ajudante de campo"), 3, 150, 0, true, true}};
  o.equipamentos = {{QStringLiteral("GPS / GNSS de navegação"), 4000, 4},
                    {QStringLiteral("Hipsômetro"), 9000, 5},
                    {QStringLiteral("Sutas, fitas, trena"), 1500, 2}};
  o.condicoes = QStringLiteral(
      "Validade da proposta: 15 dias.\n"
      "Pagamento: 50% na contratação e 50% na entrega do relatório.\n"
      "Inclui: lançamento e medição das parcelas, cubagem rigorosa, processamento, relatório "
      "técnico e ART.\n"
      "Não inclui: abertura de acessos e picadas, corte e transporte das árvores cubadas.");
  return o;
}

Orcamento Orcamento::deJson(const QJsonObject& j) {
  Orcamento o = padrao();
  // The default passed is the value already in o, so a missing or mistyped number keeps the one
  // from padrao() and an empty object yields the plain defaults.
  for (const CampoReal& c : kReais)
    o.*(c.campo) = positivo(j.value(QLatin1String(c.chave)), o.*(c.campo));
  // Left without a value on purpose of inteiro(): it is read just after a call that returned true
  // has set it.
  int v;
  if (inteiro(j.value(QStringLiteral("arvoresPorMaterial")), &v))
    o.arvoresPorMaterial = std::max(v, 0);
  if (inteiro(j.value(QStringLiteral("equipes")), &v)) o.equipes = v;
  if (inteiro(j.value(QStringLiteral("ajudantes")), &v)) o.ajudantes = v;
  // At least one team and no fewer than zero helpers, whatever the file says: -2 teams becomes 1,
  // -2 helpers becomes 0. There is no upper limit here.
  if (o.equipes < 1) o.equipes = 1;
  if (o.ajudantes < 0) o.ajudantes = 0;
  o.comCubagem = booleano(j.value(QStringLiteral("comCubagem")), o.comCubagem);
  o.hospedado = booleano(j.value(QStringLiteral("hospedado")), o.hospedado);
  // A key that is present replaces the default table whole instead of merging into it. An empty
  // object therefore leaves no rows, and parcelasDia() then answers 6.
  if (j.contains(QStringLiteral("parcelasDia"))) {
    o.tabelaParcelasDia.clear();
    const QJsonObject t = j.value(QStringLiteral("parcelasDia")).toObject();
    for (auto it = t.constBegin(); it != t.constEnd(); ++it) {
      bool ok = false;
      int k = it.key().toInt(&ok, 10);
      // A key that does not read as a whole number is filed under 0 helpers; insert() keeps the
      // last value for a repeated key.
      if (!ok) k = 0;
      o.tabelaParcelasDia.insert(k, positivo(it.value(), 0));
    }
  }
  if (j.contains(QStringLiteral("funcoes"))) {
    o.funcoes.clear();
    // A value that is not an array reads as an empty one, so the list ends up empty; the default
    // roles survive when the key is absent.
    for (const QJsonValue& e : j.value(QStringLiteral("funcoes")).toArray()) {
      const QJsonObject f = e.toObject();
      Funcao r;
      const QJsonValue nome = f.value(QStringLiteral("nome"));
      r.nome = nome.isString() ? nome.toString() : QString();
      r.qtd = positivo(f.value(QStringLiteral("qtd")), 1);
      r.diaria = positivo(f.value(QStringLiteral("diaria")), 0);
      r.encargos = positivo(f.value(QStringLiteral("encargos")), 0);
      r.porEquipe = booleano(f.value(QStringLiteral("porEquipe")), true);
      r.ajudante = booleano(f.value(QStringLiteral("ajudante")), false);
      o.funcoes.append(r);
    }
  }
  if (j.contains(QStringLiteral("equipamentos"))) {
    o.equipamentos.clear();
    for (const QJsonValue& e : j.value(QStringLiteral("equipamentos")).toArray()) {
      const QJsonObject f = e.toObject();
      Equipamento r;
      const QJsonValue nome = f.value(QStringLiteral("nome"));
      r.nome = nome.isString() ? nome.toString() : QString();
      r.valor = positivo(f.value(QStringLiteral("valor")), 0);
      r.vida = positivo(f.value(QStringLiteral("vida")), 1);
      o.equipamentos.append(r);
    }
  }
  if (j.contains(QStringLiteral("condicoes"))) {
    const QJsonValue c = j.value(QStringLiteral("condicoes"));
    o.condicoes = c.isString() ? c.toString() : QString();
  }
  return o;
}

// Writes the keys deJson() reads, so a budget survives the round trip. A negative amount is the
// exception: it is written as it is and comes back as 0.
QJsonObject Orcamento::json() const {
  QJsonObject j;
  for (const CampoReal& c : kReais) j.insert(QLatin1String(c.chave), this->*(c.campo));
  j.insert(QStringLiteral("arvoresPorMaterial"), arvoresPorMaterial);
  j.insert(QStringLiteral("equipes"), equipes);
  j.insert(QStringLiteral("ajudantes"), ajudantes);
  j.insert(QStringLiteral("comCubagem"), comCubagem);
  j.insert(QStringLiteral("hospedado"), hospedado);
  QJsonObject t;
  // JSON object keys are text, so the helper count 3 is written as "3" and turned back by toInt()
  // on loading.
  for (auto it = tabelaParcelasDia.constBegin(); it != tabelaParcelasDia.constEnd(); ++it)
    t.insert(QString::number(it.key()), it.value());
  j.insert(QStringLiteral("parcelasDia"), t);
  QJsonArray fs, es;
  for (const Funcao& f : funcoes)
    fs.append(QJsonObject{{QStringLiteral("nome"), f.nome},
                          {QStringLiteral("qtd"), f.qtd},
                          {QStringLiteral("diaria"), f.diaria},
                          {QStringLiteral("encargos"), f.encargos},
                          {QStringLiteral("porEquipe"), f.porEquipe},
                          {QStringLiteral("ajudante"), f.ajudante}});
  for (const Equipamento& e : equipamentos)
    es.append(QJsonObject{{QStringLiteral("nome"), e.nome},
                          {QStringLiteral("valor"), e.valor},
                          {QStringLiteral("vida"), e.vida}});
  j.insert(QStringLiteral("funcoes"), fs);
  j.insert(QStringLiteral("equipamentos"), es);
  j.insert(QStringLiteral("condicoes"), condicoes);
  return j;
}

// Plots per day of one team at the current number of helpers. With the default table 3 helpers
// give 6, 9 helpers lie beyond the last row and take its 8, and 0 helpers take the first row's 3.
double Orcamento::parcelasDia() const {
  if (tabelaParcelasDia.isEmpty()) return 6;
  auto it = tabelaParcelasDia.constFind(ajudantes);
  if (it != tabelaParcelasDia.constEnd()) return *it;
  // QMap keeps its keys sorted, so lastKey() is the largest team in the table and last() its
  // figure.
  if (ajudantes > tabelaParcelasDia.lastKey()) return tabelaParcelasDia.last();
  return tabelaParcelasDia.first();
}

bool salvarModelo(const Orcamento& o, QString* erro) {
  SettingsFile::Settings s;
  // The whole budget goes under one key as compact JSON, the key carregarModelo() tries first.
  s.setValue(QStringLiteral("LUMBRASI/modeloOrcamento"),
             QJsonDocument(o.json()).toJson(QJsonDocument::Compact));
  QString motivo;
  // setValue() alone does not settle the outcome: success is what save() reports, and the caller's
  // text is filled in on failure if asked for.
  if (SettingsFile::save(s, &motivo)) return true;
  if (erro) *erro = SettingsFile::failureText(s.fileName(), motivo);
  return false;
}

Orcamento carregarModelo() {
  const SettingsFile::Settings s;
  QByteArray b;
  // Tried in this order, and the first key that holds something wins, so the one salvarModelo()
  // writes must stay in front.
  for (const char* k : {"LUMBRASI/modeloOrcamento", "CordavinInventario/modeloOrcamento",
                        "QUELVORA/modeloOrcamento"}) {
    b = s.value(QLatin1String(k)).toByteArray();
    if (!b.isEmpty()) break;
  }
  // With no template stored, b is empty, the document has no object and deJson() returns the
  // defaults, so the caller gets a usable budget either way.
  return Orcamento::deJson(QJsonDocument::fromJson(b).object());
}

}  // namespace Lumbrasi
