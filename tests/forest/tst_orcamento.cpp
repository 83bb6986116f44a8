// Budget parameters (defaults, JSON, template) and the budget calculation with its worked
// example to the cent.
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtTest>
#include <cmath>

#include "forest/Calculo.h"
#include "forest/Interno.h"
#include "forest/Motor.h"
#include "forest/Operacoes.h"

using namespace Lumbrasi;

namespace {
// Text that does not parse gives a null document, whose object() is empty, so deJson would then
// fill in every default instead of failing. A typing mistake in a literal therefore shows up as
// default values.
Orcamento deTexto(const char* j) {
  return Orcamento::deJson(QJsonDocument::fromJson(j).object());
}

// One square stand of 1000 m × 1000 m, that is 1,000,000 m² or 100 ha, with material E1. The plots
// carry only a name and their stand, with no trees, so they count as launched but bring no
// measurements to the statistics.
Projeto cemHectares(int parcelas) {
  Projeto p;
  adicionarTalhao(p, QStringLiteral("T1"), {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}},
                  QStringLiteral("t.kml"));
  p.dados.estratos[0].material = QStringLiteral("E1");
  for (int i = 0; i < parcelas; ++i) {
    Inventario::Parcela x;
    x.nome = QStringLiteral("P-%1").arg(i + 1);
    x.talhao = QStringLiteral("T1");
    p.dados.parcelas << x;
  }
  return p;
}

// Money is compared as whole cents, rounded to the nearest, so binary fractions cannot break an
// equality: 531.8181… becomes 53182.
qint64 centavos(double v) {
  return std::llround(v * 100);
}

// Returned by value although QSettings cannot be copied: this relies on the guaranteed elision of
// C++17, so the return must stay a plain temporary. Each call opens the same user-scope INI file.
QSettings configuracoes() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}
}  // namespace

// Budget lines are checked by their position in linhas, so their order counts as part of the
// result: adding or moving a line means revising the indexes used in the tests below.
class TstOrcamento : public QObject {
  Q_OBJECT
 private slots:
  void padraoEJson() {
    const Orcamento o = Orcamento::padrao();
    QCOMPARE(o.funcoes.size(), 3);
    QCOMPARE(o.equipamentos.size(), 3);
    QCOMPARE(o.tabelaParcelasDia.size(), 6);
    // Three line breaks and none at the end make four lines of conditions.
    QCOMPARE(o.condicoes.count(QLatin1Char('\n')), 3);
    QVERIFY(!o.condicoes.endsWith(QLatin1Char('\n')));
    // An empty object must give the full defaults. The comparison goes through the serialized
    // JSON, so it covers each field that json() writes.
    const Orcamento v = Orcamento::deJson({});
    QCOMPARE(QJsonDocument(v.json()).toJson(), QJsonDocument(o.json()).toJson());
    // The changed values differ from those an empty object gives, so a field lost in writing or
    // reading would come back as its default and show in the comparison.
    Orcamento m = o;
    m.equipes = 3;
    m.ajudantes = 0;
    m.lucro = 12.5;
    m.funcoes[1].porEquipe = false;
    m.tabelaParcelasDia.insert(9, 11.5);
    m.condicoes = QStringLiteral("só isso");
    QCOMPARE(QJsonDocument(Orcamento::deJson(m.json()).json()).toJson(),
             QJsonDocument(m.json()).toJson());
    // A list that is present but empty stays empty; only an absent one takes the three default
    // roles.
    QVERIFY(deTexto(R"({"funcoes": []})").funcoes.isEmpty());
    // A role with just a name counts one person per team, at no daily rate, and is not a helper.
    const Funcao f = deTexto(R"({"funcoes": [{"nome": "X"}]})").funcoes.first();
    QCOMPARE(f.qtd, 1.0);
    QCOMPARE(f.diaria, 0.0);
    QVERIFY(f.porEquipe && !f.ajudante);
    QCOMPARE(deTexto(R"({"equipamentos": [{"nome": "Y"}]})").equipamentos.first().vida, 1.0);
    // At least one team is kept, while helpers may go down to 0.
    QCOMPARE(deTexto(R"({"equipes": 0})").equipes, 1);
    QCOMPARE(deTexto(R"({"ajudantes": -2})").ajudantes, 0);
    // A fractional count is not truncated to 2: it is treated as unusable and gives 1.
    QCOMPARE(deTexto(R"({"equipes": 2.5})").equipes, 1);
  }

  void negativosViramZero() {
    const Orcamento o = deTexto(R"({"alimentacao": -70, "arvoresPorMaterial": -30, "lucro": -5,
      "funcoes": [{"nome": "X", "diaria": -100, "qtd": -2}], "equipamentos": [{"valor": -9, "vida": -1}],
      "parcelasDia": {"3": -6}})");
    QCOMPARE(o.alimentacao, 0.0);
    QCOMPARE(o.arvoresPorMaterial, 0);
    QCOMPARE(o.lucro, 0.0);
    QCOMPARE(o.funcoes.first().diaria, 0.0);
    QCOMPARE(o.funcoes.first().qtd, 0.0);
    QCOMPARE(o.equipamentos.first().valor, 0.0);
    // A negative life becomes 0, unlike a missing one, which reads as 1.
    QCOMPARE(o.equipamentos.first().vida, 0.0);
    QCOMPARE(o.tabelaParcelasDia.value(3), 0.0);
  }

  // The row used is the one with the largest helper count not above the number asked for, with no
  // interpolation: with {2:5, 4:9}, 3 helpers give 5 and 5 helpers give 9. An empty table, or a
  // value that is not an object, gives 6 for 4 helpers.
  void parcelasPorDia_data() {
    QTest::addColumn<QByteArray>("tabela");
    QTest::addColumn<int>("ajudantes");
    QTest::addColumn<double>("pd");
    QTest::newRow("padrão, 0") << QByteArray() << 0 << 3.0;
    QTest::newRow("padrão, 3") << QByteArray() << 3 << 6.0;
    QTest::newRow("padrão, 9") << QByteArray() << 9 << 8.0;
    QTest::newRow("{2:5,4:9}, 3") << QByteArray(R"({"2": 5, "4": 9})") << 3 << 5.0;
    QTest::newRow("{2:5,4:9}, 5") << QByteArray(R"({"2": 5, "4": 9})") << 5 << 9.0;
    QTest::newRow("vazia") << QByteArray("{}") << 4 << 6.0;
    QTest::newRow("não objeto") << QByteArray("7") << 4 << 6.0;
  }
  void parcelasPorDia() {
    QFETCH(QByteArray, tabela);
    QFETCH(int, ajudantes);
    QFETCH(double, pd);
    Orcamento o =
        tabela.isEmpty() ? Orcamento::padrao() : deTexto("{\"parcelasDia\": " + tabela + "}");
    o.ajudantes = ajudantes;
    QCOMPARE(o.parcelasDia(), pd);
  }

  // The steps depend on each other through the settings file: nothing stored, then one key only,
  // then both. Clearing it first removes whatever an earlier run left there, and wipes everything
  // else in that file too.
  void modelo() {
    QSettings s = configuracoes();
    s.clear();
    s.sync();
    QCOMPARE(QJsonDocument(carregarModelo().json()).toJson(),
             QJsonDocument(Orcamento::padrao().json()).toJson());
    // With only this key stored, carregarModelo still finds the template.
    s.setValue(QStringLiteral("QUELVORA/modeloOrcamento"), QByteArray(R"({"lucro": 33})"));
    s.sync();
    QCOMPARE(carregarModelo().lucro, 33.0);
    Orcamento o = Orcamento::padrao();
    o.lucro = 17;
    salvarModelo(o);
    // Both keys now exist, holding 33 and 17, and the one written by salvarModelo wins.
    QCOMPARE(carregarModelo().lucro, 17.0);
    QSettings t = configuracoes();
    QVERIFY(!t.value(QStringLiteral("LUMBRASI/modeloOrcamento")).toByteArray().contains('\n'));
    // Saving leaves the other key in place.
    QVERIFY(t.contains(QStringLiteral("QUELVORA/modeloOrcamento")));
  }

  void exemploTrabalhado() {
    const Projeto p = cemHectares(60);
    Orcamento o = Orcamento::padrao();
    o.precoCombinado = 50000;
    const Calculo c = calcular(p, o);
    QCOMPARE(c.talhoes.size(), 1);
    QCOMPARE(c.talhoes[0].piloto, 10);
    QCOMPARE(c.talhoes[0].lancadas, 60);
    QCOMPARE(c.parcelas, 60);
    QCOMPARE(c.arvores, 30);
    QCOMPARE(c.materiais, 1);
    QCOMPARE(c.area, 100.0);
    // 60 plots at 6 a day, the default rate for 3 helpers, take 10 days; 3 days for the 30 felled
    // trees bring the field work to 13.
    QCOMPARE(c.diasParcelas, 10);
    QCOMPARE(c.diasCubagem, 3);
    QCOMPARE(c.diasCampo, 13);
    QCOMPARE(c.diasViagem, 0);
    QCOMPARE(c.diasTotais, 13);
    // One night fewer than the total days, as the team goes home on the last one.
    QCOMPARE(c.noites, 12);
    QCOMPARE(c.pessoas, 5.0);
    QCOMPARE(c.km, 1080.0);
    const QList<QPair<QString, qint64>> linhas = {
        {QStringLiteral("1 × R$ 450,00 × 13 dias"), 585000},
        {QStringLiteral("1 × R$ 250,00 × 13 dias + 30% encargos"), 422500},
        {QStringLiteral("3 × R$ 150,00 × 13 dias"), 585000},
        {QStringLiteral("5 pessoas × 13 dias × R$ 70,00"), 455000},
        {QStringLiteral("5 pessoas × 12 noites × R$ 120,00"), 720000},
        {QStringLiteral("60 parcelas × R$ 12,00 + 30 árvores × R$ 5,00"), 87000},
        {QStringLiteral("5 pessoas × R$ 60,00"), 30000},
        {QStringLiteral("1.080 km ÷ 9,0 km/l × R$ 6,20"), 74400},
        {QStringLiteral("1.080 km × R$ 0,600/km"), 64800},
        {QStringLiteral("1.080 km × R$ 0,35/km"), 37800},
        {QStringLiteral("R$ 9.000,00/ano ÷ 220 dias × 13 dias × 1 veículo(s)"), 53182},
        {QStringLiteral("R$ 85,00 × 1 ida(s) e volta(s) × 1 veículo(s)"), 8500},
        {QStringLiteral("R$ 5,00/dia × 13 dias × 1 equipe(s)"), 6500},
        {QStringLiteral("R$ 9,00/dia × 13 dias × 1 equipe(s)"), 11700},
        {QStringLiteral("R$ 3,75/dia × 13 dias × 1 equipe(s)"), 4875},
        {QStringLiteral("41,0 h × R$ 120,00"), 492000},
        {QString(), 10000}};
    QCOMPARE(c.linhas.size(), linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
      QCOMPARE(c.linhas[i].calculo, linhas[i].first);
      QCOMPARE(centavos(c.linhas[i].valor), linhas[i].second);
    }
    QCOMPARE(c.linhas[0].item, QStringLiteral("Engenheiro florestal (responsável)"));
    QCOMPARE(c.linhas[3].grupo, QStringLiteral("Despesas"));
    QCOMPARE(c.linhas[16].item, QStringLiteral("ART"));
    // The total is summed from unrounded lines and rounded only here. The vehicle line is really
    // 531.8181…, which matters in the next step: 36,482.568… × 1.15 is 41,954.953…, or 4195495
    // cents, while starting from the rounded 36,482.57 would give 4195496.
    QCOMPARE(centavos(c.custoDireto), 3648257);
    QCOMPARE(centavos(c.custoTotal), 4195495);
    // Taxes of 6% and profit of 20% are shares of the price, not of the cost, so the cost is
    // divided by 1 − 0.26: 41,954.95 ÷ 0.74 = 56,695.88.
    QCOMPARE(centavos(c.preco), 5669588);
    QCOMPARE(centavos(c.impostos), 340175);
    QCOMPARE(centavos(c.lucro), 1133918);
    QCOMPARE(centavos(c.precoHa), 56696);
    QCOMPARE(centavos(c.precoParcela), 94493);
    // The five vehicle lines, from fuel to the R$ 85,00 per round trip, add up to 2,386.82, which
    // over 1,080 km is 2.21 per km.
    QCOMPARE(centavos(c.custoKm), 221);
    // Profit left at the agreed price, in percent: 50,000 less 3,000 of taxes and 41,954.95 of
    // cost leaves 5,045.05, or 10.09%.
    QCOMPARE(std::llround(c.lucroCombinado * 100), 1009);
    QCOMPARE(c.horasEscritorio, 41.0);
    QVERIFY(c.aviso.isEmpty());
    QCOMPARE(rs(1234.5), QStringLiteral("R$ 1.234,50"));
  }

  void casos() {
    // No stands in use: no rows, the ART fee still counts; a long trip still travels.
    Projeto vazio = cemHectares(0);
    vazio.dados.estratos[0].usar = false;
    Orcamento o = Orcamento::padrao();
    o.distanciaKm = 500;
    Calculo c = calcular(vazio, o);
    QVERIFY(c.talhoes.isEmpty());
    QCOMPARE(c.parcelas + c.arvores + c.diasCampo, 0);
    QCOMPARE(c.horasEscritorio, 0.0);
    QCOMPARE(c.diasViagem, 2);
    QCOMPARE(c.noites, 1);
    // With no office hours to charge, the office cost is the ART fee alone.
    QCOMPARE(c.custoEscritorio, 100.0);
    // Daily return warning, and the taxes-and-profit warning replacing it.
    o = Orcamento::padrao();
    o.hospedado = false;
    c = calcular(cemHectares(5), o);
    QCOMPARE(c.aviso,
             QStringLiteral(
                 "Ida e volta todo dia: 8,0 h de estrada por dia — considere ficar hospedado."));
    QCOMPARE(c.noites, 0);
    // 60 + 36 is 96, above the limit of 95, so no price is worked out and it stays 0. The daily
    // return is still set, which shows that this warning takes precedence.
    o.impostos = 60;
    o.lucro = 36;
    c = calcular(cemHectares(5), o);
    QCOMPARE(c.aviso,
             QStringLiteral("Impostos + lucro passam de 95% do preço — confira as porcentagens."));
    QCOMPARE(c.preco, 0.0);
    // Without felled-tree scaling.
    o = Orcamento::padrao();
    o.comCubagem = false;
    c = calcular(cemHectares(5), o);
    QCOMPARE(c.arvores, 0);
    QCOMPARE(c.diasCubagem, 0);
    // The supplies line stays in the list with zero trees, so the positions after it do not shift.
    QVERIFY(c.linhas[5].calculo.contains(QStringLiteral("0 árvores")));
    // Materials that differ in case count twice; a stand without material counts under "?".
    Projeto dois = cemHectares(0);
    adicionarTalhao(dois, QStringLiteral("T2"), {{0, 0}, {10, 0}, {10, 10}}, QString());
    adicionarTalhao(dois, QStringLiteral("T3"), {{0, 0}, {10, 0}, {10, 10}}, QString());
    dois.dados.estratos[1].material = QStringLiteral("e1");
    QCOMPARE(estimar(dois, Orcamento::padrao()).materiais, 3);
    // comAjudantes: 5 helpers, 8 plots a day, 5 helpers in the helper role.
    const Calculo a5 = comAjudantes(cemHectares(60), Orcamento::padrao(), 5);
    // 60 ÷ 8 is 7.5, and a started day counts as a whole one.
    QCOMPARE(a5.diasParcelas, 8);
    QVERIFY(a5.linhas[2].calculo.startsWith(QStringLiteral("5 × R$ 150,00")));
    // A role without charges ends with "dias"; a count of 0 still gives a line.
    o = Orcamento::padrao();
    o.funcoes[0].qtd = 0;
    c = calcular(cemHectares(60), o);
    QVERIFY(c.linhas[0].calculo.endsWith(QStringLiteral("dias")));
    QCOMPARE(c.linhas[0].valor, 0.0);
  }

  void medidoPelaEstatistica() {
    // A stand measured in several plots is budgeted by its real statistics.
    Projeto p = cemHectares(0);
    p.dados.cfg.cap = false;
    for (int k = 0; k < 4; ++k) {
      Inventario::Parcela x;
      x.nome = QStringLiteral("P-%1").arg(k + 1);
      x.talhao = QStringLiteral("T1");
      for (int i = 0; i < 8; ++i)
        x.arvores.append({i + 1, 0, 20.0 + k * 0.2, 20.0, Inventario::Normal, {}});
      p.dados.parcelas << x;
    }
    const Estimativa e = estimar(p, Orcamento::padrao());
    QCOMPARE(e.talhoes[0].suficiencia, 3);  // cv ~1 %: its own statistics, not the expected cv
    // The larger of the 3 plots the statistics ask for and the 10 pilot plots of a 100 ha stand.
    QCOMPARE(e.talhoes[0].parcelas, 10);    // bounded below by the pilot plots
  }

  // A stratified design is budgeted by the stratified mean's count, and each design says what
  // precision its count is for.
  void precisaoDaContagem_data() {
    QTest::addColumn<bool>("estratificado");
    QTest::addColumn<QString>("precisao");
    QTest::newRow("each stand") << false
                                << QStringLiteral(
                                       "erro de 10% a 90% de probabilidade em cada talhão");
    QTest::newRow("stratified")
        << true
        << QStringLiteral(
               "erro de 10% a 90% de probabilidade na média estratificada (toda a área)");
  }
  // Two equal stands of 100 ha, each with one plot of smaller and one of larger trees, so both
  // vary alike inside. The expected counts come from processar instead of literals, which ties the
  // budget to the same statistics the inventory reports.
  void precisaoDaContagem() {
    QFETCH(bool, estratificado);
    QFETCH(QString, precisao);
    Projeto p = cemHectares(0);
    adicionarTalhao(p, QStringLiteral("T2"), {{2000, 0}, {3000, 0}, {3000, 1000}, {2000, 1000}},
                    QStringLiteral("t.kml"));
    p.estratificado = estratificado;
    p.dados.cfg.cap = false;
    for (int k = 0; k < 4; ++k) {
      Inventario::Parcela x;
      x.nome = QStringLiteral("P-%1").arg(k + 1);
      x.talhao = k < 2 ? QStringLiteral("T1") : QStringLiteral("T2");
      for (int i = 0; i < 8; ++i)
        x.arvores.append({i + 1, 0, k % 2 ? 14.0 : 12.0, 15.0, Inventario::Normal, {}});
      p.dados.parcelas << x;
    }
    const Inventario::Processamento proc = processar(p);
    const Estimativa e = estimar(p, Orcamento::padrao());
    QCOMPARE(e.precisao, precisao);
    // calcularDe must pass on the precision text of the estimate it is given.
    QCOMPARE(calcularDe(e, Orcamento::padrao()).precisao, precisao);
    for (int i = 0; i < 2; ++i)
      QCOMPARE(e.talhoes[i].suficiencia, estratificado ? proc.talhoes[i].necessariasEstratificada
                                                       : proc.talhoes[i].estatistica.necessarias);
    // Each stand alone needs more than its share of the stratified count.
    QVERIFY(proc.talhoes[0].estatistica.necessarias > proc.talhoes[0].necessariasEstratificada);
  }
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstOrcamento)
#include "tst_orcamento.moc"
