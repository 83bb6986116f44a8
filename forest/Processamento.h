#pragma once
// The inventory processing run: plot results, stand summaries with their statistics, ages,
// growth and site, and the stratified estimate of the whole area.
#include <QDate>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>

#include "forest/Estatistica.h"
#include "forest/Inventario.h"
#include "forest/Modelos.h"

namespace Inventario {

struct Entrada {
  Config cfg;
  QVector<Estrato> estratos;
  QVector<Parcela> parcelas;
  QMap<QString, EquacaoVolume> equacoes;
  QMap<QString, Afilamento> afilamentos;
  QVector<Produto> produtos;
  QDate dataReferencia;
};

struct ResultadoParcela {
  QString parcela;
  QString talhao;
  qint32 vivas = 0;
  qint32 mortas = 0;
  qint32 falhas = 0;
  qint32 fustes = 0;
  qint32 alturasMedidas = 0;
  double fatorHa = 0;
  double nha = 0;
  double sobrevivencia = 0;
  double pctFalhas = 0;
  double pctMortas = 0;
  double gha = 0;
  double vha = 0;
  double dg = 0;
  double hMedia = 0;
  double hdom = 0;
  QVector<double> produtos;
};

struct ResumoTalhao {
  QString talhao;
  QString especie;
  QString material;
  double area = 0;
  double idade = 0;
  qint32 parcelas = 0;
  qint32 parcelasPiloto = 0;
  double nha = 0;
  double sobrevivencia = 0;
  double pctFalhas = 0;
  double gha = 0;
  double dg = 0;
  double hdom = 0;
  double vha = 0;
  double vTotal = 0;
  double ima = 0;
  double sitio = 0;
  QString classeSitio;
  Estatistica estatistica;
  // The stand's share of the plots the stratified mean needs (0: not a stratum, or the
  // stratified count cannot be had yet).
  qint32 necessariasEstratificada = 0;
  QVector<double> produtos;
  double valorHa = 0;
  double valorTotal = 0;
  AjusteHipso hipso;
};

struct Processamento {
  QVector<ResultadoParcela> parcelas;
  QVector<ResumoTalhao> talhoes;
  EstatisticaEstratificada estratificada;
  double areaTotal = 0;
  double volumeTotal = 0;
  double valorTotal = 0;
  QVector<double> daps;
  QVector<QPair<double, double>> alturas;
  QMap<QString, Crescimento> crescimento;
  Sitio sitio;
  bool sortimento = false;
  QStringList avisos;
};

Processamento processar(const Entrada& e);
QDate dataDoPlantio(const QString& texto);
double idadeAnos(const QString& plantio, const QDate& referencia);

}  // namespace Inventario
