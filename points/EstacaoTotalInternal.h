#pragma once
// What the traverse computation and its checks share during one call.
#include <QHash>
#include <QSet>

#include "points/EstacaoTotal.h"

namespace EstacaoTotal::interno {

struct Coord {
  double este = 0, norte = 0, cota = 0;
  bool temCota = false;
  double sigmaE = 0, sigmaN = 0, sigmaZ = 0;
  bool dada = false;
  QString origem;  // "conhecido", "local" or "calculado"
};

struct Observacoes {
  QHash<QString, std::vector<std::pair<double, double>>> pares;  // "station|point" -> (D, V)
  QStringList ordem;                                             // keys in order of first use
  QSet<QString> res, vantes;                                     // back-sight and forward names
};

// Checks 1-3, for one used reading of an oriented setup.
void conferirLeitura(const Config& cfg, const QString& estacao, const Coord& est,
                     const QString& ponto, const Coord* existente, bool re,
                     bool orientadaPorCoordenadas, const Coord* reCoord, double D, double k,
                     double e, double n, double z, std::vector<Conferencia>* out);
// Checks 4-7 after the loop: repetitions, forward and back, de-duplication and order.
void conferirDepois(const Levantamento& lev, const Observacoes& obs, std::vector<Conferencia>* out);

// Millimetres, rounded half away from zero.
qint64 milimetros(double metros);

}  // namespace EstacaoTotal::interno
