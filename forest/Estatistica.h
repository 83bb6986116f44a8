#pragma once
// Sampling statistics of the inventory: Student t, plots needed, simple random and stratified
// random sampling.
#include <QVector>

namespace Inventario {

struct Estatistica {
  qint32 n = 0;
  double media = 0;
  double variancia = 0;
  double desvio = 0;
  double cv = 0;
  double erroPadrao = 0;
  double t = 0;
  double erroAbs = 0;
  double erroPct = 0;
  double icMin = 0;
  double icMax = 0;
  double nPossiveis = 0;
  qint32 necessarias = 0;
  bool suficiente = false;
};

struct EstatisticaEstratificada {
  double media = 0;
  double erroPadrao = 0;
  double t = 0;
  double erroPct = 0;
  double icMin = 0;
  double icMax = 0;
  qint32 n = 0;
  bool ok = false;
};

double tStudent(double prob, int gl);
int parcelasNecessarias(double cv, double N, double erro, double prob, int atual);
Estatistica estatistica(const QVector<double>& valores, double N, double erro, double prob);
EstatisticaEstratificada estratificada(const QVector<QVector<double>>& estratos,
                                       const QVector<double>& areasHa, double areaParcela,
                                       double prob);
// The plots the stratified mean needs to reach `erro` % at `prob`, spread over the strata in
// proportion to their areas (at least 2 each, never fewer than measured): their total, and each
// stratum's share in `porEstrato`. 0 when some stratum has fewer than 2 plots or the mean is not
// positive.
int necessariasEstratificada(const QVector<QVector<double>>& estratos,
                             const QVector<double>& areasHa, double areaParcela, double erro,
                             double prob, QVector<int>* porEstrato);

}  // namespace Inventario
