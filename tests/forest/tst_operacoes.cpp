// Project operations (rename, remove, plot launching, positions, materials) and the engine
// input per material with its report package.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "base/CoordConvert.h"
#include "forest/AreaDoTalhao.h"
#include "forest/Calculo.h"
#include "forest/Coleta.h"
#include "forest/Interno.h"
#include "forest/Layout.h"
#include "forest/Motor.h"
#include "forest/Operacoes.h"
#include "forest/Relatorio.h"
#include "forest/RelatorioInterno.h"
#include "tests/common/RunTool.h"

using namespace Lumbrasi;

namespace {
QVector<QPointF> quadrado(double x0, double y0, double lado) {
  return {{x0, y0}, {x0 + lado, y0}, {x0 + lado, y0 + lado}, {x0, y0 + lado}};
}

// The i-th plot of the 18N stand in zone 18's metres, as the oracle gave them.
QPointF n18Of(const QJsonObject& o, int i) {
  const QJsonArray q = o["n18"].toArray()[i].toArray();
  return {q[0].toDouble(), q[1].toDouble()};
}

Projeto comTalhoes() {
  Projeto p;
  p.fuso = 23;
  adicionarTalhao(p, QStringLiteral("  Talhão   Norte "), quadrado(500000, 7400000, 548),
                  QStringLiteral("a.kml"));
  adicionarTalhao(p, QStringLiteral("Sul"), quadrado(502000, 7400000, 300),
                  QStringLiteral("b.kml"));
  return p;
}

Inventario::ArvoreCubada cubada(const QString& material, double dap, double ht) {
  Inventario::ArvoreCubada a;
  a.material = material;
  a.circ = false;
  a.ht = ht;
  for (double h : {0.1, 1.3, 4.0, 8.0, 12.0})
    if (h < ht) a.secoes.append({h, dap * (1.15 - 0.9 * h / ht), 4});
  return a;
}
}  // namespace

class TstOperacoes : public QObject {
  Q_OBJECT
 private slots:
  void adicionar() {
    Projeto p = comTalhoes();
    QCOMPARE(p.dados.estratos[0].nome, QStringLiteral("Talhão Norte"));
    QVERIFY(std::fabs(p.dados.estratos[0].area - 548.0 * 548 / 10000) < 1e-9);
    QVector<QPointF> fechado = quadrado(0, 0, 100);
    fechado.append(fechado.first());
    adicionarTalhao(p, QStringLiteral("sul"), fechado, QStringLiteral("c.kml"));
    QCOMPARE(p.dados.estratos.last().nome, QStringLiteral("sul (2)"));
    QCOMPARE(p.dados.estratos.last().anel.size(), 4);  // stored open
    QCOMPARE(p.arquivos.value(QStringLiteral("sul (2)")), QStringLiteral("c.kml"));
    adicionarTalhao(p, QStringLiteral("   "), fechado, QStringLiteral("d.kml"));
    QCOMPARE(p.dados.estratos.last().nome, QStringLiteral("Talhão"));
  }

  void renomear_data() {
    QTest::addColumn<QString>("novo");
    QTest::addColumn<bool>("ok");
    QTest::newRow("novo nome") << QStringLiteral("  Leste  1 ") << true;
    QTest::newRow("vazio") << QStringLiteral("  ") << false;
    QTest::newRow("igual") << QStringLiteral("Sul") << false;
    QTest::newRow("outra caixa") << QStringLiteral("SUL") << false;
    QTest::newRow("de outro") << QStringLiteral("talhão norte") << false;
  }
  void renomear() {
    QFETCH(QString, novo);
    QFETCH(bool, ok);
    Projeto p = comTalhoes();
    Inventario::Parcela x;
    x.nome = QStringLiteral("P-01");
    x.talhao = QStringLiteral("Sul");
    p.dados.parcelas << x;
    // The felled trees of the stand follow it; another stand's keep theirs.
    p.dados.cubagem << cubada(QStringLiteral("E1"), 20, 18) << cubada(QStringLiteral("E1"), 22, 19);
    p.dados.cubagem[0].talhao = QStringLiteral("Sul");
    p.dados.cubagem[1].talhao = QStringLiteral("Talhão Norte");
    QCOMPARE(renomearArea(p, QStringLiteral("Sul"), novo), ok);
    const QString final = ok ? novo.simplified() : QStringLiteral("Sul");
    QCOMPARE(p.dados.estratos[1].nome, final);
    QCOMPARE(p.dados.parcelas[0].talhao, final);
    QCOMPARE(p.dados.cubagem[0].talhao, final);
    QCOMPARE(p.dados.cubagem[1].talhao, QStringLiteral("Talhão Norte"));
    QCOMPARE(p.arquivos.value(final), QStringLiteral("b.kml"));
    QCOMPARE(p.arquivos.size(), 2);
  }

  void remover() {
    Projeto p = comTalhoes();
    Inventario::Parcela x;
    x.talhao = QStringLiteral("Sul");
    p.dados.parcelas << x;
    x.talhao = QStringLiteral("Talhão Norte");
    p.dados.parcelas << x;
    p.dados.cubagem << cubada(QStringLiteral("E1"), 20, 18);
    p.dados.cubagem.last().talhao = QStringLiteral("Sul");
    p.equacoes.insert(QStringLiteral("E1"), Equacao{});
    removerArea(p, QStringLiteral("Sul"));
    QCOMPARE(p.dados.estratos.size(), 1);
    QCOMPARE(p.dados.parcelas.size(), 1);
    QVERIFY(!p.arquivos.contains(QStringLiteral("Sul")));
    QCOMPARE(p.dados.cubagem.size(), 1);
    QCOMPARE(p.equacoes.size(), 1);
  }

  void lancarPiloto() {
    Projeto p = comTalhoes();  // 30.03 ha and 9 ha
    Inventario::Parcela x;
    x.nome = QStringLiteral("P-07");
    x.talhao = QStringLiteral("Talhão Norte");
    x.x = 500100;
    x.y = 7400100;
    p.dados.parcelas << x;
    x.nome = QStringLiteral("A-12");
    x.talhao = QStringLiteral("Outro");
    p.dados.parcelas << x;
    QVector<SemEspaco> sem;
    QCOMPARE(lancarParcelas(p, false, &sem), 3 + 2);
    QVERIFY(sem.isEmpty());
    QStringList nomes;
    for (const Inventario::Parcela& q : p.dados.parcelas) nomes << q.nome;
    QCOMPARE(nomes, (QStringList{"P-07", "A-12", "P-13", "P-14", "P-15", "P-16", "P-17"}));
    QCOMPARE(p.dados.parcelas[2].talhao, QStringLiteral("Talhão Norte"));
    QCOMPARE(p.dados.parcelas[5].talhao, QStringLiteral("Sul"));
    QVERIFY(!p.dados.parcelas[2].temCampo);
    QCOMPARE(lancarParcelas(p, false, &sem), 0);  // a second launch adds none
    // A stand where fewer fit than wanted is named once, with how many were wanted and placed:
    // 3 m across holds none with the border, 120 m across nine.
    Projeto q;
    adicionarTalhao(q, QStringLiteral("Mini"), quadrado(0, 0, 3), QStringLiteral("m.kml"));
    adicionarTalhao(q, QStringLiteral("Pequeno"), quadrado(1000, 0, 120), QStringLiteral("m.kml"));
    q.dados.cfg.minPiloto = 50;
    QVector<SemEspaco> lista;
    const int n = lancarParcelas(q, false, &lista);
    QCOMPARE(n, 9);
    QCOMPARE(lista.size(), 2);
    QCOMPARE(QStringList({lista[0].talhao, QString::number(lista[0].querem),
                          QString::number(lista[0].lancadas), lista[1].talhao,
                          QString::number(lista[1].querem), QString::number(lista[1].lancadas)}),
             QStringList({"Mini", "50", "0", "Pequeno", "50", "9"}));
    QCOMPARE(q.dados.parcelas.first().nome, QStringLiteral("P-01"));
  }

  void lancarFaltantes() {
    Projeto p = comTalhoes();
    p.dados.cfg.cap = false;
    // Two measured plots with very different volumes: the statistics ask for more plots.
    for (int k = 0; k < 2; ++k) {
      Inventario::Parcela x;
      x.nome = QStringLiteral("P-0%1").arg(k + 1);
      x.talhao = QStringLiteral("Talhão Norte");
      x.x = 500100 + 300 * k;
      x.y = 7400200;
      for (int i = 0; i < 10; ++i)
        x.arvores.append({i + 1, 0, k ? 30.0 : 12.0, k ? 25.0 : 12.0, Inventario::Normal, {}});
      p.dados.parcelas << x;
    }
    const Inventario::Processamento proc = processar(p);
    const Inventario::Estatistica e = proc.talhoes[0].estatistica;
    QVERIFY(!e.suficiente && e.necessarias > 2);
    const int n = lancarParcelas(p, true);
    QCOMPARE(n, e.necessarias - 2);  // Sul has no statistics and gets nothing
    for (int i = 2; i < p.dados.parcelas.size(); ++i)
      QCOMPARE(p.dados.parcelas[i].talhao, QStringLiteral("Talhão Norte"));
  }

  // A stratified project plans the missing plots by the stratified mean: none while it meets
  // the error though each stand alone does not, else each stand's share of the stratified count.
  void lancarFaltantesEstratificado_data() {
    QTest::addColumn<double>("dapB");  // the second plot's DAP in each stand
    QTest::addColumn<bool>("basta");
    QTest::newRow("stratified mean met") << 12.2 << true;
    QTest::newRow("stratified mean short") << 16.0 << false;
  }
  void lancarFaltantesEstratificado() {
    QFETCH(double, dapB);
    QFETCH(bool, basta);
    Projeto p = comTalhoes();
    p.estratificado = true;
    p.dados.cfg.cap = false;
    for (int k = 0; k < 4; ++k) {
      Inventario::Parcela x;
      x.nome = QStringLiteral("P-0%1").arg(k + 1);
      x.talhao = k < 2 ? QStringLiteral("Talhão Norte") : QStringLiteral("Sul");
      x.x = (k < 2 ? 500100 : 502100) + 100 * (k % 2);
      x.y = 7400150;
      for (int i = 0; i < 10; ++i)
        x.arvores.append({i + 1, 0, k % 2 ? dapB : 12.0, 15.0, Inventario::Normal, {}});
      p.dados.parcelas << x;
    }
    const Inventario::Processamento proc = processar(p);
    QVERIFY(proc.estratificada.ok);
    QVERIFY(!proc.talhoes[0].estatistica.suficiente && !proc.talhoes[1].estatistica.suficiente);
    QCOMPARE(proc.estratificada.erroPct <= 10, basta);
    const int esperadas = basta ? 0
                                : proc.talhoes[0].necessariasEstratificada - 2 +
                                      proc.talhoes[1].necessariasEstratificada - 2;
    QVERIFY(basta || esperadas > 0);
    // The budget plans from the same count (it planned 4 plots in Norte, 30 ha of 39, where
    // the launcher laid none as the mean met the error), for the same precision.
    const Estimativa orcado = estimar(p, Orcamento::padrao());
    QCOMPARE(orcado.precisao,
             QStringLiteral("erro de 10% a 90% de probabilidade na média estratificada (toda a "
                            "área)"));
    bool pela = false;
    QCOMPARE(lancarParcelas(p, true, nullptr, &pela), esperadas);
    QVERIFY(pela);
    for (int i = 0; i < 2; ++i) {
      int lancadas = 0;
      for (const Inventario::Parcela& x : p.dados.parcelas)
        if (x.talhao == orcado.talhoes[i].talhao) ++lancadas;
      QCOMPARE(orcado.talhoes[i].suficiencia, lancadas);
    }
  }

  // A stand lying in 18N of a 22S project: its plots placed, spaced and kept 20 m + the radius
  // from its boundary on the ground there (pyproj into EPSG:31972, shapely's distances), the
  // field CSV naming zone 18 on their rows with its metres (the south convention of the
  // project: EPSG:31978), the offset of a field position
  // 10 m east on the ground read 10,0 m, the degrees pyproj's; the 22S stand beside as before.
  void parcelasNoFusoDoTalhao() {
    Projeto p;
    p.fuso = 22;
    // 1 000 × 800 m in 18N at E 500 000, N 221 000 (2° N), taken into 22S by pyproj.
    adicionarTalhao(p, QStringLiteral("Norte"),
                    {{-2251022.5636175014, 10242056.77773121},
                     {-2249927.5005093385, 10242039.744842598},
                     {-2249913.8505250197, 10242915.763755994},
                     {-2251008.9116988718, 10242932.858245807}},
                    QStringLiteral("a.kml"));
    p.dados.estratos[0].fuso = 18;
    p.dados.estratos[0].area = areaNoProprioFuso(p.dados.estratos[0], 22);
    QVERIFY2(std::abs(p.dados.estratos[0].area - 80) < 1e-3,
             qPrintable(QString::number(p.dados.estratos[0].area, 'f', 6)));
    adicionarTalhao(p, QStringLiteral("Sul"), quadrado(500000, 7400000, 600),
                    QStringLiteral("b.kml"));
    QVERIFY(lancarParcelas(p, false) > 0);
    QJsonArray norte, sul;
    for (const Inventario::Parcela& x : p.dados.parcelas)
      (x.talhao == QLatin1String("Norte") ? norte : sul).append(QJsonArray{x.x, x.y});
    QCOMPARE(norte.size(), 8);  // 80 ha at 10 ha per plot
    QCOMPARE(sul.size(), 4);    // 36 ha, the minimum of 2 or one per 10 ha
    const QJsonArray anel{QJsonArray{500000, 221000}, QJsonArray{501000, 221000},
                          QJsonArray{501000, 221800}, QJsonArray{500000, 221800}};
    const RunTool::Result r = RunTool::python(
        QStringLiteral(
            "import json,sys,itertools\n"
            "from pyproj import Transformer\n"
            "from shapely.geometry import Polygon, Point\n"
            "d=json.load(sys.stdin)\n"
            "a=Transformer.from_crs(31982,31972,always_xy=True)\n"
            "b=Transformer.from_crs(31972,31982,always_xy=True)\n"
            "g=Transformer.from_crs(31982,4674,always_xy=True)\n"
            "s=Transformer.from_crs(31982,31978,always_xy=True)\n"
            "pg=Polygon(d['anel'])\n"
            "pts=[a.transform(x,y) for x,y in d['norte']]\n"
            "out={'n18':[s.transform(x,y) for x,y in "
            "d['norte']],'borda':[pg.exterior.distance(Point(q)) if pg.contains(Point(q)) "
            "else -1 for q in pts],\n"
            "'espaco':min(Point(u).distance(Point(v)) for u,v in itertools.combinations(pts,2)),"
            "\n"
            "'leste':b.transform(pts[0][0]+10,pts[0][1]),\n"
            "'graus':[g.transform(x,y) for x,y in d['norte']+d['sul']]}\n"
            "print(json.dumps(out))\n"),
        {}, QJsonDocument(QJsonObject{{"anel", anel}, {"norte", norte}, {"sul", sul}}).toJson());
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    const QJsonArray borda = o["borda"].toArray();
    // Circular plots of 400 m²: radius 11,28 m.
    const double folga = 20 + p.dados.cfg.raio();
    for (int i = 0; i < borda.size(); ++i)
      QVERIFY2(borda[i].toDouble() >= folga - 0.005,
               qPrintable(QStringLiteral("parcela %1 a %2 m da divisa no chão (18N), pedidos %3")
                              .arg(i)
                              .arg(borda[i].toDouble(), 0, 'f', 3)
                              .arg(folga, 0, 'f', 3)));
    // Spaced over the stand on the ground: about √(80 ha / 8) apart, never crowded.
    QVERIFY2(o["espaco"].toDouble() > 200, qPrintable(QString::number(o["espaco"].toDouble())));

    // The field CSV: each row in its stand's zone, named; degrees as pyproj gives them.
    const QVector<PosicaoEscrita> posicoes =
        posicoesEscritas(p.dados.estratos, p.dados.parcelas, p.fuso, p.norte);
    const QStringList linhas = Inventario::csvParaCampo(p.dados.parcelas, posicoes)
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), p.dados.parcelas.size() + 1);
    const QJsonArray n18 = o["n18"].toArray();
    const QVector<QPointF> ll = lonLatDasParcelas(p);
    const QJsonArray graus = o["graus"].toArray();
    int emNorte = 0, emSul = 0;
    for (int i = 0; i < p.dados.parcelas.size(); ++i) {
      const Inventario::Parcela& x = p.dados.parcelas[i];
      QStringList c = linhas[i + 1].split(QLatin1Char(';'));
      QCOMPARE(c.size(), 6);
      QCOMPARE(c[5], QStringLiteral("planejada"));
      const double e =
          c[2].remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
      const double n =
          c[3].remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
      const int k = x.talhao == QLatin1String("Norte") ? emNorte++ : int(norte.size()) + emSul++;
      if (x.talhao == QLatin1String("Norte")) {
        QCOMPARE(c[4], QStringLiteral("18S"));
        const QJsonArray q = n18[k].toArray();
        QVERIFY2(std::abs(e - q[0].toDouble()) < 1e-3 && std::abs(n - q[1].toDouble()) < 1e-3,
                 qPrintable(linhas[i + 1]));
      } else {
        QCOMPARE(c[4], QStringLiteral("22S"));
        QVERIFY(std::abs(e - x.x) < 1e-3 && std::abs(n - x.y) < 1e-3);
      }
      const QJsonArray gq = graus[k].toArray();
      QVERIFY2(std::abs(ll[i].x() - gq[0].toDouble()) < 1e-8 &&
                   std::abs(ll[i].y() - gq[1].toDouble()) < 1e-8,
               qPrintable(QStringLiteral("%1: %2 %3")
                              .arg(i)
                              .arg(ll[i].x(), 0, 'f', 10)
                              .arg(ll[i].y(), 0, 'f', 10)));
    }

    // The workbook's plot sheet (openpyxl): the same zone and metres on each row.
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString livro = pasta.filePath(QStringLiteral("inventario.xlsx"));
    QString erro;
    QVERIFY2(Relatorio::xlsx(livro, Lumbrasi::pacote(p), &erro), qPrintable(erro));
    const RunTool::Result planilha = RunTool::python(
        QStringLiteral("import openpyxl,sys,json\n"
                       "ws=openpyxl.load_workbook(sys.argv[1])['Parcelas']\n"
                       "print(json.dumps([[c.value for c in r][:5] for r in ws.iter_rows()]))\n"),
        {livro});
    QVERIFY2(planilha.exitCode == 0, planilha.err.constData());
    const QJsonArray celulas = QJsonDocument::fromJson(planilha.out).array();
    QCOMPARE(celulas[0].toArray()[2].toString(), QStringLiteral("Fuso"));
    for (int i = 0, emN = 0; i < p.dados.parcelas.size(); ++i) {
      const QJsonArray l = celulas[i + 1].toArray();
      const Inventario::Parcela& x = p.dados.parcelas[i];
      const bool n18 = x.talhao == QLatin1String("Norte");
      QCOMPARE(l[2].toString(), n18 ? QStringLiteral("18S") : QStringLiteral("22S"));
      const QPointF esperado = n18 ? n18Of(o, emN) : QPointF(x.x, x.y);
      if (n18) ++emN;
      QVERIFY2(std::abs(l[3].toDouble() - esperado.x()) < 1e-3 &&
                   std::abs(l[4].toDouble() - esperado.y()) < 1e-3,
               qPrintable(QStringLiteral("%1: %2 %3")
                              .arg(i)
                              .arg(l[3].toDouble(), 0, 'f', 3)
                              .arg(l[4].toDouble(), 0, 'f', 3)));
    }

    // "Desloc. GPS (m)" of a field position 10 m east on the ground: 10,0.
    Inventario::Parcela& primeira = p.dados.parcelas[0];
    QCOMPARE(primeira.talhao, QStringLiteral("Norte"));
    primeira.temCampo = true;
    primeira.cx = o["leste"].toArray()[0].toDouble();
    primeira.cy = o["leste"].toArray()[1].toDouble();
    const Relatorio::Linhas tabela = Relatorio::linhasParcelas(Lumbrasi::pacote(p));
    QCOMPARE(tabela[0][5], QStringLiteral("10,0"));
    // The report's plot table as the field file: each plot in its stand's zone, named.
    QCOMPARE(tabela[1].mid(1, 4), QStringList({"Norte", "18S", Relatorio::num(n18Of(o, 1).x(), 2),
                                               Relatorio::num(n18Of(o, 1).y(), 2)}));
    QCOMPARE(tabela.last().mid(1, 2), QStringList({"Sul", "22S"}));

    // Asked for far more than fit: those placed keep the border and one plot's extent apart on
    // the ground there (shapely's least figures after pyproj, as literals), the rest counted.
    Projeto q = p;
    q.dados.parcelas.clear();
    q.dados.estratos.removeLast();
    q.dados.cfg.minPiloto = 3000;
    QVector<SemEspaco> sem;
    const int n = lancarParcelas(q, false, &sem);
    QJsonArray cheio;
    for (const Inventario::Parcela& x : q.dados.parcelas) cheio.append(QJsonArray{x.x, x.y});
    const RunTool::Result rg = RunTool::python(
        QStringLiteral("import json,sys\n"
                       "from pyproj import Transformer\n"
                       "from shapely.geometry import Polygon, Point\n"
                       "from scipy.spatial import cKDTree\n"
                       "d=json.load(sys.stdin)\n"
                       "a=Transformer.from_crs(31982,31972,always_xy=True)\n"
                       "pg=Polygon(d['anel'])\n"
                       "pts=[a.transform(x,y) for x,y in d['pts']]\n"
                       "esp=float(cKDTree(pts).query(pts,k=2)[0][:,1].min())\n"
                       "print(json.dumps({'borda':min(pg.exterior.distance(Point(p)) for p in pts),"
                       "'espaco':esp,'dentro':all(pg.contains(Point(p)) for p in pts)}))\n"),
        {}, QJsonDocument(QJsonObject{{"anel", anel}, {"pts", cheio}}).toJson());
    QVERIFY2(rg.exitCode == 0, rg.err.constData());
    const QJsonObject g = QJsonDocument::fromJson(rg.out).object();
    QCOMPARE(n, 862);
    QCOMPARE(sem.size(), 1);
    QCOMPARE(sem[0].querem, 3000);
    QCOMPARE(sem[0].lancadas, n);
    QVERIFY(g["dentro"].toBool());
    QVERIFY2(std::abs(g["borda"].toDouble() - 31.858303000306474) < 1e-3,
             qPrintable(QString::number(g["borda"].toDouble(), 'f', 6)));
    QVERIFY2(std::abs(g["espaco"].toDouble() - 23.094010764485922) < 1e-3,
             qPrintable(QString::number(g["espaco"].toDouble(), 'f', 6)));
  }

  void posicoesEMateriais() {
    Projeto p = comTalhoes();
    Inventario::Parcela x;
    x.x = 500000;
    x.y = 7400000;
    p.dados.parcelas << x;
    x.temCampo = true;
    x.cx = 510000;
    x.cy = 7410000;
    p.dados.parcelas << x;
    const QVector<QPointF> ll = lonLatDasParcelas(p);
    const CoordConvert::Geo g = CoordConvert::utmToGeo({510000, 7410000, 23});
    QCOMPARE(ll[1], QPointF(g.longitude, g.latitude));
    // A project without a zone: no degrees in a zone made up, those of the zone named.
    p.fuso = 0;
    QVERIFY(lonLatDasParcelas(p).isEmpty());
    const CoordConvert::Geo g22 = CoordConvert::utmToGeo({500000, 7400000, 22});
    QCOMPARE(lonLatDasParcelas(p, 22)[0], QPointF(g22.longitude, g22.latitude));
    // A plot in local figures has no place: no file gets one near the South Pole, and the
    // reason names it (cs2cs 31983 → 4674 of 50, 50: 85,526564° S, 135,227261° W).
    Inventario::Parcela local;
    local.nome = QStringLiteral("L1");
    local.x = local.y = 50;
    Projeto comLocal = p;
    comLocal.fuso = 23;
    comLocal.dados.parcelas << local;
    QString porque;
    QVERIFY(lonLatDasParcelas(comLocal, 0, &porque).isEmpty());
    QCOMPARE(porque, QStringLiteral("parcela L1: E 50,000 / N 50,000 do fuso 23S cai a 85,527° S "
                                    "e 135,227° W, fora da faixa do fuso no Brasil: parece "
                                    "coordenada local ou de outro fuso."));
    p.dados.estratos[0].material = QStringLiteral(" E1 ");
    p.dados.estratos[1].especie = QStringLiteral("E1");
    Inventario::Estrato s;
    s.nome = QStringLiteral("X");
    s.material = QStringLiteral("e1");
    p.dados.estratos << s;
    s.usar = false;
    s.material = QStringLiteral("Z");
    p.dados.estratos << s;
    QCOMPARE(materiais(p), (QStringList{"E1", "e1"}));
  }

  void entradaPorMaterial() {
    Projeto p = comTalhoes();
    // The stand's material typed with blanks keeps its equation and felled trees.
    p.dados.estratos[0].material = QStringLiteral(" E1 ");
    p.dados.estratos[1].material = QStringLiteral("E1");
    p.dados.estratos[1].usar = false;
    for (int i = 0; i < 6; ++i) {
      p.dados.cubagem << cubada(i % 2 ? QStringLiteral("E1 ") : QStringLiteral("E1"), 15 + 2.5 * i,
                                16 + 1.3 * i);
      p.dados.cubagem.last().secoes[2].med *= 1 + 0.01 * i;
    }
    Equacao cub;
    cub.cubagem = true;
    p.equacoes.insert(QStringLiteral("E1"), cub);
    QCOMPARE(cubadas(p, QStringLiteral("E1")).size(), 6);
    const Inventario::Entrada e = entrada(p);
    QCOMPARE(e.estratos[0].material, QStringLiteral("E1"));
    QCOMPARE(e.estratos.size(), 2);
    QCOMPARE(e.equacoes.keys(), QList<QString>{QStringLiteral("E1")});
    const Inventario::EquacaoVolume& eq = e.equacoes.first();
    QVERIFY(!eq.fatorDeForma);
    QCOMPARE(eq.nome,
             QStringLiteral("Schumacher-Hall — cubagem (R² %1)").arg(Relatorio::num(eq.r2, 3)));
    QVERIFY(e.afilamentos.contains(QStringLiteral("E1")));
    QCOMPARE(e.dataReferencia, QDate::currentDate());
    // Four usable trees: the fallback text.
    p.dados.cubagem.resize(4);
    const Inventario::EquacaoVolume f = entrada(p).equacoes.first();
    QVERIFY(f.fatorDeForma);
    QCOMPARE(f.fator, 0.45);
    QCOMPARE(f.nome, QStringLiteral("Fator de forma 0,45 (cubagem insuficiente)"));
    // No choice: the configured form factor; schumacher with b1 0: form factor too.
    p.equacoes.clear();
    p.dados.cfg.fatorForma = 0.52;
    QCOMPARE(entrada(p).equacoes.first().fator, 0.52);
    Equacao sh;
    sh.schumacher = true;
    p.equacoes.insert(QStringLiteral("E1"), sh);
    QVERIFY(entrada(p).equacoes.first().fatorDeForma);
    // A stand without material is keyed by its species, trimmed.
    p.dados.estratos[1].material.clear();
    p.dados.estratos[1].especie = QStringLiteral(" Pinus ");
    QCOMPARE(entrada(p).estratos[1].material, QStringLiteral("Pinus"));
  }

  void pacote() {
    Projeto p = comTalhoes();
    p.dados.nome = QStringLiteral("Inventário 2024");
    Inventario::Parcela x;
    x.talhao = QStringLiteral("Sul");
    x.arvores.append({1, 0, 60, 20, Inventario::Normal, {}});
    p.dados.parcelas << x;
    p.dados.cubagem << cubada(QStringLiteral("E1"), 20, 18);
    p.dados.relatorio = QJsonObject{{QStringLiteral("fazenda"), QStringLiteral("Boa Vista")}};
    const Relatorio::Pacote k = Lumbrasi::pacote(p);
    QCOMPARE(k.info.inventario, QStringLiteral("Inventário 2024"));
    QCOMPARE(k.info.fazenda, QStringLiteral("Boa Vista"));
    QCOMPARE(k.criador, QStringLiteral("LUMBRASI"));
    QCOMPARE(k.parcelas.size(), 1);
    QCOMPARE(k.cubadas.size(), 1);
    QCOMPARE(k.resultado.parcelas.size(), 1);
    QCOMPARE(k.entrada.estratos.size(), 2);
  }
};

QTEST_GUILESS_MAIN(TstOperacoes)
#include "tst_operacoes.moc"
