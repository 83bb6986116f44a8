#pragma once
// The fitted models of the inventory: height-diameter relation, volume equation, taper
// polynomial, growth and site; evaluation never fails (0, or NaN for the height relation).
#include <QJsonObject>
#include <QString>
#include <QVector>

namespace Inventario {

struct AjusteHipso {
  enum Tipo : qint32 { Curtis = 0, Henricksen = 1, Stoffels = 2, Parabolico = 3 };
  qint32 tipo = Curtis;
  QVector<double> b;
  double r2 = 0;
  double syx = 0;
  double meyer = 1.0;
  qint32 n = 0;
  bool ok = false;

  QString nome() const;
  QString formula() const;
  double altura(double dap) const;
};

struct EquacaoVolume {
  QString nome;
  bool fatorDeForma = true;
  double fator = 0.45;
  double b0 = 0, b1 = 0, b2 = 0;
  double meyer = 1.0;
  double r2 = 0;
  double syx = 0;
  qint32 n = 0;

  double volume(double dap, double h) const;
  QJsonObject json() const;
  static EquacaoVolume deJson(const QJsonObject& o);
};

struct Afilamento {
  QVector<double> b;  // b0..b5 of d/DAP = Σ bi (h/H)^i
  double r2 = 0;
  double syx = 0;
  qint32 n = 0;
  bool ok = false;

  double diametro(double dap, double H, double h) const;
  double alturaDoDiametro(double dap, double H, double d) const;
  double volumeEntre(double dap, double H, double h1, double h2) const;
  QJsonObject json() const;
  static Afilamento deJson(const QJsonObject& o);
};

struct Crescimento {
  double b0 = 0, b1 = 0, r2 = 0;
  qint32 n = 0;
  bool ok = false;
  // The data carries the curve: fitted on three ages or more spanning two years or more, with
  // its technical rotation age inside those ages widened by half their span. Only such a
  // curve is shown or reported as fact.
  bool suficiente = false;

  double volume(double I) const;
  double ima(double I) const;
  double ica(double I) const;
  double idadeTecnica() const;
};

struct Sitio {
  double b0 = 0, b1 = 0;
  bool ok = false;

  double indice(double hdom, double I, double Iref) const;
};

// π·d²/40000, m² for d in cm.
inline double areaBasal(double d) {
  return 3.141592653589793 * d * d / 40000.0;
}

}  // namespace Inventario
