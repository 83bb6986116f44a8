#pragma once
// Felled-tree scaling (Smalian and the top cone), the felling plan per diameter class and the
// assortment of a standing tree into product logs.
#include <QStringList>
#include <QVector>

#include "forest/Inventario.h"
#include "forest/Modelos.h"

namespace Inventario {

struct ResultadoCubagem {
  double dap = 0;
  double ht = 0;
  double vcc = 0;
  double vsc = 0;
  double fatorForma = 0;
  bool ok = false;
  QStringList avisos;
};

struct ClasseCubagem {
  double de = 0;
  double ate = 0;
  qint32 arvores = 0;
  qint32 sugeridas = 0;
  qint32 cubadas = 0;
};

// Measures (CAP or DAP, cm) above this are typing errors; the entry refuses them.
constexpr double kMedidaMaxima = 3000.0;
// True for a finite measure within the bound; otherwise false with a Portuguese sentence.
bool medidaAceitavel(double medida, QString* erro = nullptr);

ResultadoCubagem cubar(const ArvoreCubada& a);
QVector<ClasseCubagem> sugerirCubagem(const QVector<double>& daps, double largura, int total,
                                      const QVector<double>& dapsCubadas);
QVector<double> sortimentar(const Afilamento& taper, double dap, double H,
                            const QVector<Produto>& produtos, double toco);

}  // namespace Inventario
