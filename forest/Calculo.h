#pragma once
// Budget calculation of the field service: plots and felled trees, days, people and
// kilometres, the cost lines, administration, contingency, taxes, profit and the price.
#include <QString>
#include <QVector>

#include "forest/Orcamento.h"
#include "forest/Projeto.h"

namespace Lumbrasi {

struct EstimativaTalhao {
  QString talhao;
  double area = 0;
  int piloto = 0;
  int suficiencia = 0;
  int lancadas = 0;
  int parcelas = 0;
  double cv = 0;             // % the sufficiency was computed with
  bool cvObservado = false;  // the stand's own CV (measured), else the expected one
};

struct Estimativa {
  QVector<EstimativaTalhao> talhoes;
  // The precision the count plans for, as the user reads it ("erro de 10% a 90% de
  // probabilidade em cada talhão").
  QString precisao;
  int parcelas = 0;
  int arvores = 0;
  int materiais = 0;
  double area = 0;
};

struct Linha {
  QString grupo;
  QString item;
  QString calculo;
  double valor = 0;
};

struct Calculo {
  QVector<EstimativaTalhao> talhoes;
  QString precisao;  // as the estimate's
  int parcelas = 0;
  int arvores = 0;
  int materiais = 0;
  double area = 0;
  int diasParcelas = 0;
  int diasCubagem = 0;
  int diasCampo = 0;
  int diasViagem = 0;
  int diasTotais = 0;
  int noites = 0;
  double pessoas = 0;
  double km = 0;
  double horasEscritorio = 0;
  double custoEquipe = 0;
  double custoDespesas = 0;
  double custoVeiculo = 0;
  double custoEquipamentos = 0;
  double custoEscritorio = 0;
  double custoDireto = 0;
  double administracao = 0;
  double imprevistos = 0;
  double custoTotal = 0;
  double impostos = 0;
  double lucro = 0;
  double preco = 0;
  double precoHa = 0;
  double precoParcela = 0;
  double custoKm = 0;
  double lucroCombinado = 0;
  QVector<Linha> linhas;
  QString aviso;
};

// "erro de 10% a 90% de probabilidade em cada talhão", or "… na média estratificada (toda a
// área)".
QString precisaoDaContagem(const Inventario::Config& cfg, bool estratificada);
Estimativa estimar(const Projeto& p, const Orcamento& o);
Calculo calcular(const Projeto& p, const Orcamento& o);
// The budget from its estimate (the part of calcular after estimar).
Calculo calcularDe(const Estimativa& e, const Orcamento& o);
Calculo comAjudantes(const Projeto& p, Orcamento o, int ajudantes);

}  // namespace Lumbrasi
