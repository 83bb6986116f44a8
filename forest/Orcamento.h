#pragma once
// Parameters of the field-service budget, their JSON form and the office template.
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>

namespace Lumbrasi {

struct Funcao {
  QString nome;
  double qtd = 1;
  double diaria = 0;
  double encargos = 0;
  bool porEquipe = true;
  bool ajudante = false;
};

struct Equipamento {
  QString nome;
  double valor = 0;
  double vida = 1;
};

struct Orcamento {
  double cvEsperado = 20;
  int arvoresPorMaterial = 30;
  bool comCubagem = true;
  int equipes = 1;
  int ajudantes = 3;
  QMap<int, double> tabelaParcelasDia;
  double arvoresDia = 10;
  QVector<Funcao> funcoes;
  bool hospedado = true;
  double distanciaKm = 280;
  double velocidade = 70;
  double horasMaxViagem = 5;
  double kmDia = 40;
  double alimentacao = 70;
  double hospedagem = 120;
  double materiaisParcela = 12;
  double materiaisArvore = 5;
  double epi = 60;
  double consumo = 9;
  double precoLitro = 6.2;
  double veiculoValor = 180000;
  double veiculoResidual = 90000;
  double vidaKm = 150000;
  double manutencaoKm = 0.35;
  double seguroAno = 9000;
  double diasUteisAno = 220;
  double pedagio = 85;
  QVector<Equipamento> equipamentos;
  double diasUsoAno = 200;
  double horasEscritorio = 0;
  double valorHora = 120;
  double art = 100;
  double adm = 10;
  double imprevistos = 5;
  double impostos = 6;
  double lucro = 20;
  double precoCombinado = 0;
  QString condicoes;

  static Orcamento padrao();
  static Orcamento deJson(const QJsonObject& o);
  QJsonObject json() const;
  double parcelasDia() const;
};

// False, with the sentence naming the settings file and the cause, when the template could
// not be written: the settings file then stays as it was.
bool salvarModelo(const Orcamento& o, QString* erro = nullptr);
Orcamento carregarModelo();

}  // namespace Lumbrasi
