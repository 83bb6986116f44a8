#pragma once
// The value records of one forest inventory: configuration, stands, plots with their trees,
// felled trees with their sections, assortment products and the data set that holds them.
#include <QJsonObject>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Inventario {

// The false northing of the UTM south convention the rings and plots are kept in, north of
// the equator too; outputs of a project of the north write northings without it.
constexpr double kFalsoNorte = 10000000;
// A northing as the outputs write it: north of the equator without the false northing the
// program keeps on every position (one frame for the whole project).
inline double norteEscrito(bool norte, double y) {
  return norte ? y - kFalsoNorte : y;
}

struct Config {
  qint32 forma = 0;           // 0 circular, any other value rectangular
  double area = 400;          // plot area, m² on the horizontal
  double ladoA = 20;          // side A of a rectangular plot, m (east-west)
  double erro = 10;           // admissible sampling error, %
  double prob = 90;           // probability of the interval, %
  double borda = 20;          // clearance from the stand boundary, m
  double haPiloto = 10;       // hectares per pilot plot
  qint32 minPiloto = 2;       // minimum pilot plots per stand
  bool cap = true;            // field measure is the circumference (else the diameter)
  bool inclinacao = true;     // reduce sloped plots to the horizontal
  double fatorForma = 0.45;   // form factor of materials without their own equation
  double empilhamento = 1.4;  // stere per m³
  double toco = 0.1;          // stump height, m
  double idadeRef = 7;        // reference age of the site index, years

  // Plot geometry.
  double raio() const;
  double ladoB() const;
  double meiaDiagonal() const;

  QJsonObject json() const;
  static Config deJson(const QJsonObject& o);
};

enum Situacao : qint32 {
  Normal = 0,
  Dominante = 1,
  Bifurcada = 2,
  Quebrada = 3,
  Morta = 4,
  Falha = 5
};

struct Arvore {
  qint32 num = 0;
  qint32 linha = 0;
  double medida = 0;  // CAP or DAP, cm; 0 or less: not measured
  double altura = 0;  // m; 0: not measured
  Situacao sit = Normal;
  QString obs;
};

struct Parcela {
  QString nome;
  QString talhao;
  double x = 0, y = 0;
  bool temCampo = false;
  double cx = 0, cy = 0;
  double decl = 0;  // slope, %
  QString data;
  QString equipe;
  QString obs;
  QVector<Arvore> arvores;
};

struct Estrato {
  QString nome;
  QVector<QPointF> anel;  // the outer ring (of the first part)
  // The outer rings of the stand's further parts (one stand of several polygons), each stored
  // open like `anel`; their areas add to the stand's.
  QVector<QVector<QPointF>> partes;
  // Inner rings (holes) of the stand, each stored open like `anel`: not part of its area,
  // and no plot is placed in them.
  QVector<QVector<QPointF>> furos;
  double area = 0;  // ha, from the rings
  // The UTM zone the stand lies in when it is not the project's (0: the project's): its
  // rings stay in the project's zone, its area is measured in this one.
  int fuso = 0;
  QString especie;
  QString material;
  QString plantio;
  QString espacamento;
  bool usar = true;
};

struct Secao {
  double h = 0;
  double med = 0;
  double casca = 0;  // mm
};

struct ArvoreCubada {
  QString id;
  QString talhao;
  QString material;
  bool circ = true;
  double ht = 0;
  QVector<Secao> secoes;

  // DAP interpolated at 1.3 m; 0 when no section reaches it from both sides.
  double dap() const;
};

struct Produto {
  QString nome;
  double dmin = 0;
  double comp = 0;
  bool st = false;
  double preco = 0;
};

struct Dados {
  QString nome = QStringLiteral("Inventário");
  Config cfg;
  QVector<Estrato> estratos;
  QVector<Parcela> parcelas;
  QVector<ArvoreCubada> cubagem;
  QMap<QString, QString> equacoes;
  QVector<Produto> produtos;
  QJsonObject relatorio;
};

bool viva(Situacao s);
double dapDe(double medida, const Config& cfg);
QVector<Produto> produtosPadrao();
QStringList nomesSituacao();

}  // namespace Inventario
