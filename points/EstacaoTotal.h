#pragma once
// Topcon GTS total-station raw files: the survey as read (setups and readings), and the
// traverse computed from it (oriented setups chained into coordinates, with standard
// deviations and checks). Pure functions over plain records.
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace EstacaoTotal {

struct Leitura {
  QString ponto;
  QString codigo;
  QString texto;                  // the whole line, trimmed
  double distanciaInclinada = 0;  // m
  double zenital = 0;             // degrees
  double anguloHz = 0;            // degrees, 0 <= value < 360
  double distanciaVertical = 0;   // m, when temDistanciaVertical
  bool temDistanciaVertical = false;
  double alturaPrisma = 0;  // m
  int linha = 0;
  bool usada = true;
  bool repetida = false;
};

struct Estacionamento {
  QString nome;
  QString codigo;
  double alturaInstrumento = 0;
  int linha = 0;
  std::vector<Leitura> leituras;
};

struct Levantamento {
  std::vector<Estacionamento> estacionamentos;
  QStringList avisos;
  QString erro;
  int casasDistancia = 3;
  // Distinct station names in order of first appearance.
  QStringList estacoes() const;
  int totalLeituras() const;
};

// `casas` <= 0 detects the implied distance decimals (3 or 4).
Levantamento lerTopcon(const QByteArray& bytes, int casas = 0);
bool pareceTopcon(const QByteArray& bytes);
// "DDD°MM'SS\"".
QString formatarAngulo(double graus);
// Three decimals with a decimal comma; with a "+" before values of 0 and more.
QString br(double v);
QString brSinal(double v);

struct Conhecido {
  double este = 0, norte = 0, cota = 0;
  bool temCota = false;
  double sigmaE = 0, sigmaN = 0, sigmaZ = 0;
};

struct Config {
  QMap<QString, Conhecido> conhecidos;
  QMap<QString, double> azimutes;  // station -> grid azimuth to its back-sight
  bool sistemaLocal = false;
  bool reduzirUtm = true;
  int fuso = 22;
  double precisaoAngular = 2;  // arc seconds
  double precisaoDistanciaMm = 2;
  double precisaoDistanciaPpm = 2;
  double visadaMaxima = 300;  // m
};

struct Situacao {
  bool ok = false;
  bool calculada = false;
  QString texto;
};

struct Conferencia {
  int alerta = 0;
  QString texto;
};

struct PontoCalculado {
  QString nome;
  QString codigo;
  QString estacao;
  double este = 0, norte = 0, cota = 0;
  double sigmaE = 0, sigmaN = 0, sigmaZ = 0;
  double distanciaHorizontal = 0;
  double desnivel = 0;
  double azimute = 0;
  bool apoio = false;
};

struct Resultado {
  struct Derivado {
    double distanciaHorizontal = 0;
    double desnivel = 0;
    bool calculado = false;
    double este = 0, norte = 0, cota = 0;
  };
  std::vector<PontoCalculado> pontos;
  std::vector<Conferencia> conferencias;
  QMap<QString, Situacao> situacoes;
  QMap<QString, double> fatores;
  QString erro;
  bool provisorio = false;
  std::vector<std::vector<Derivado>> derivados;
};

Resultado calcular(const Levantamento& levantamento, const Config& config);
double fatorEscalaUtm(double este, double norte, int fuso);
double fatorAltitude(double este, double norte, int fuso, double altitude);

}  // namespace EstacaoTotal
