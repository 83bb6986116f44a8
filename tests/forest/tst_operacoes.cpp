// Project operations (rename, remove, plot launching, positions, materials) and the engine
// input per material with its report package.
#include <QtTest>
#include <cmath>

#include "base/CoordConvert.h"
#include "forest/Interno.h"
#include "forest/Layout.h"
#include "forest/Motor.h"
#include "forest/Operacoes.h"

using namespace Lumbrasi;

namespace {
QVector<QPointF> quadrado(double x0, double y0, double lado) {
  return {{x0, y0}, {x0 + lado, y0}, {x0 + lado, y0 + lado}, {x0, y0 + lado}};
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
    QCOMPARE(renomearArea(p, QStringLiteral("Sul"), novo), ok);
    const QString final = ok ? novo.simplified() : QStringLiteral("Sul");
    QCOMPARE(p.dados.estratos[1].nome, final);
    QCOMPARE(p.dados.parcelas[0].talhao, final);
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
    QStringList sem;
    QCOMPARE(lancarParcelas(p, false, &sem), 3 + 2);
    QVERIFY(sem.isEmpty());
    QStringList nomes;
    for (const Inventario::Parcela& q : p.dados.parcelas) nomes << q.nome;
    QCOMPARE(nomes, (QStringList{"P-07", "A-12", "P-13", "P-14", "P-15", "P-16", "P-17"}));
    QCOMPARE(p.dados.parcelas[2].talhao, QStringLiteral("Talhão Norte"));
    QCOMPARE(p.dados.parcelas[5].talhao, QStringLiteral("Sul"));
    QVERIFY(!p.dados.parcelas[2].temCampo);
    QCOMPARE(lancarParcelas(p, false, &sem), 0);  // a second launch adds none
    // A stand where fewer fit than wanted is named once.
    Projeto q;
    adicionarTalhao(q, QStringLiteral("Mini"), quadrado(0, 0, 3), QStringLiteral("m.kml"));
    q.dados.cfg.minPiloto = 50;  // 50 wanted, 9 grid points
    QStringList lista;
    const int n = lancarParcelas(q, false, &lista);
    QCOMPARE(n, 9);
    QCOMPARE(lista, QStringList{QStringLiteral("Mini")});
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
    p.fuso = 0;
    const CoordConvert::Geo g22 = CoordConvert::utmToGeo({500000, 7400000, 22});
    QCOMPARE(lonLatDasParcelas(p)[0], QPointF(g22.longitude, g22.latitude));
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
