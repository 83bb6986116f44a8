#pragma once
// Terrain model from points with elevation: triangulation, contour lines, labels and queries.
// Pure functions over plain values; no widgets, callable from any thread (a model must not be
// queried from two threads at once: the first query fills its index cache).
#include <QList>
#include <QPointF>
#include <QString>
#include <memory>

namespace Terreno {

struct Ponto3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct OpcoesMdt {
  double ladoMaximo = 0;        // <= 0: no limit
  QList<QList<QPointF>> areas;  // clipping polygons; empty: no clipping
};

struct IndiceMdt;

struct Mdt {
  QList<Ponto3> pontos;
  QList<int> triangulos;  // three indices per triangle, clockwise
  double zMin = 0;
  double zMax = 0;
  int repetidos = 0;
  mutable std::shared_ptr<IndiceMdt> indice;  // query cache, filled on first use
};

Mdt gerarMdt(const QList<Ponto3>& pontos, const OpcoesMdt& opcoes);

struct OpcoesCurvas {
  double equidistancia = 1;
  int mestraACada = 5;
  int suavizacao = 0;
  QList<double> niveis;
};

struct Curva {
  double nivel = 0;
  bool mestra = false;
  bool fechada = false;
  QList<QPointF> pontos;
};

struct RotuloCurva {
  double x = 0;
  double y = 0;
  double angulo = 0;
  QString texto;
};

QList<Curva> gerarCurvas(const Mdt& mdt, const OpcoesCurvas& opcoes);
QList<RotuloCurva> rotularCurvas(const QList<Curva>& curvas, double espacamento, int casas);
QString formatarCota(double cota, int casas);

struct IndiceMdt {
  double origemX = 0;
  double origemY = 0;
  double celula = 1;
  int colunas = 0;
  int linhas = 0;
  qint64 nPontos = 0;
  int nTriangulos = 0;
  QList<int> inicioCelula;
  QList<int> itens;
};

struct TrechoLinha {
  double sInicio = 0;
  double zInicio = 0;
  double sFim = 0;
  double zFim = 0;
};

bool cotaEm(const Mdt& mdt, QPointF p, double* cota = nullptr);
QList<TrechoLinha> cortarLinha(const Mdt& mdt, QPointF p1, QPointF p2);
QList<QList<QPointF>> emendarTrechos(const QList<TrechoLinha>& trechos, double tolerancia);

}  // namespace Terreno
