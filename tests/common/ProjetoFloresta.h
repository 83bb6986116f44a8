#pragma once
// A generated forest project for the report tests and benchmarks: square stands in a row,
// plots on a grid with trees (some with heights), felled trees per material.
#include <QDate>
#include <QRandomGenerator>
#include <cmath>

#include "forest/Motor.h"
#include "forest/Projeto.h"

namespace ProjetoFloresta {

struct Tamanho {
  int talhoes = 3;
  int parcelas = 9;  // in all, spread over the stands in turn
  int arvoresPorParcela = 12;
  int alturaCada = 5;  // one tree in this many has a measured height
  int materiais = 2;   // "Clone 1", "Clone 2", ...
  int cubadasPorMaterial = 0;
  bool idadesDiferentes = true;
};

inline Inventario::ArvoreCubada cubada(const QString& material, double dap, double ht) {
  Inventario::ArvoreCubada a;
  a.material = material;
  a.circ = false;
  a.ht = ht;
  for (double h : {0.1, 0.7, 1.3, 2.0, 4.0, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0, 20.0})
    if (h < ht) a.secoes.append({h, dap * (1.15 - 0.95 * h / ht), 4});
  return a;
}

// Ages run through five values two years apart while materials cycle through their own
// count, so each material with three stands or more has ages enough for a growth curve.
inline int idade(const Tamanho& t, int talhao) {
  return t.idadesDiferentes ? 4 + 2 * (talhao % 5) : 6;
}

inline Lumbrasi::Projeto gerar(const Tamanho& t, quint32 semente = 7) {
  QRandomGenerator g(semente);
  Lumbrasi::Projeto p;
  p.fuso = 23;
  p.dados.nome = QStringLiteral("Inventário de teste");
  const double lado = 400;  // 16 ha each
  for (int i = 0; i < t.talhoes; ++i) {
    Inventario::Estrato e;
    e.nome = QStringLiteral("T%1").arg(i + 1);
    const double x0 = 500000 + i * 600, y0 = 7400000;
    e.anel = {{x0, y0}, {x0 + lado, y0}, {x0 + lado, y0 + lado}, {x0, y0 + lado}};
    e.area = lado * lado / 10000;
    e.especie = QStringLiteral("Eucalipto");
    e.material = QStringLiteral("Clone %1").arg(i % std::max(1, t.materiais) + 1);
    const int anos = idade(t, i);
    e.plantio = QDate(2026 - anos, 3, 1).toString(QStringLiteral("dd/MM/yyyy"));
    p.dados.estratos.append(e);
  }
  for (int k = 0; k < t.parcelas && t.talhoes > 0; ++k) {
    const int i = k % t.talhoes;
    const Inventario::Estrato& e = p.dados.estratos[i];
    Inventario::Parcela pc;
    pc.nome = QStringLiteral("P%1").arg(k + 1);
    pc.talhao = e.nome;
    const int j = k / t.talhoes;
    pc.x = e.anel[0].x() + 40 + (j % 8) * 40;
    pc.y = e.anel[0].y() + 40 + (j / 8 % 8) * 40;
    pc.temCampo = k % 3 == 0;
    pc.cx = pc.x + 3;
    pc.cy = pc.y + 4;
    pc.decl = k % 4 * 5;
    pc.data = QStringLiteral("10/02/2026");
    pc.equipe = QStringLiteral("Equipe %1").arg(k % 2 + 1);
    const double anosDoTalhao = idade(t, i);
    for (int a = 0; a < t.arvoresPorParcela; ++a) {
      Inventario::Arvore arv;
      arv.num = a + 1;
      arv.linha = a / 10 + 1;
      // Growth that slows down with age, so the mean annual increment peaks inside the ages.
      const double dap = 30 * std::exp(-2.2 / anosDoTalhao) + g.generateDouble() * 6;
      arv.medida = dap * M_PI;  // CAP, cm
      if (a % std::max(1, t.alturaCada) == 0) arv.altura = 4 + 1.1 * dap + g.generateDouble() * 2;
      arv.sit = a % 17 == 16 ? Inventario::Falha
                             : (a % 23 == 22 ? Inventario::Morta : Inventario::Normal);
      if (arv.sit == Inventario::Falha) arv.medida = 0;
      pc.arvores.append(arv);
    }
    p.dados.parcelas.append(pc);
  }
  for (int m = 0; m < t.materiais; ++m)
    for (int c = 0; c < t.cubadasPorMaterial; ++c) {
      const double dap = 10 + g.generateDouble() * 14;
      Inventario::ArvoreCubada a = cubada(QStringLiteral("Clone %1").arg(m + 1), dap,
                                          8 + 0.9 * dap + g.generateDouble() * 2);
      a.id = QStringLiteral("C%1-%2").arg(m + 1).arg(c + 1);
      p.dados.cubagem.append(a);
    }
  return p;
}

// A generated project whose materials take the equation fitted on their felled trees (when
// there are any), the stands as strata of one sample.
inline Lumbrasi::Projeto estratificado(const Tamanho& t, quint32 semente = 7) {
  Lumbrasi::Projeto pr = gerar(t, semente);
  for (int m = 1; m <= t.materiais; ++m) {
    Lumbrasi::Equacao e;
    e.cubagem = t.cubadasPorMaterial > 0;
    pr.equacoes.insert(QStringLiteral("Clone %1").arg(m), e);
  }
  pr.estratificado = true;
  return pr;
}

inline Relatorio::Pacote pacote(const Tamanho& t, quint32 semente = 7) {
  return Lumbrasi::pacote(estratificado(t, semente));
}

// The report benchmarks' project: 25 stands, 500 plots of 40 trees (one in five with a height),
// three materials with 40 felled trees each.
inline Tamanho grande() {
  Tamanho t;
  t.talhoes = 25;
  t.parcelas = 500;
  t.arvoresPorParcela = 40;
  t.alturaCada = 5;
  t.materiais = 3;
  t.cubadasPorMaterial = 40;
  return t;
}

}  // namespace ProjetoFloresta
