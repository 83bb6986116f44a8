#pragma once
// Helpers of the forest engine that other modules do not call; tests reach them here.
#include <QHash>
#include <QPointF>
#include <QString>
#include <QVector>

namespace Lumbrasi {
struct Projeto;
}

namespace Inventario {

// Fixed decimals, decimal comma, no grouping; an exact half goes to the even digit, as the
// report's figures (Relatorio::num) do; "—" for NaN or an infinity.
QString br(double v, int decimals);
// Lower case without the accents of Portuguese (23 letters folded).
QString semAcento(const QString& text);
// Ordinary least squares by the normal equations; false when singular or short.
bool minimosQuadrados(const QVector<QVector<double>>& x, const QVector<double>& y,
                      QVector<double>& b);
// The same over rows stored one after another, p values each (no allocation per row).
bool minimosQuadrados(const double* linhas, int m, int p, const double* y, QVector<double>& b);
// Continued fraction of the incomplete beta function (modified Lentz).
double betacf(double a, double b, double x);
// Student t quantiles of one probability, each degree of freedom computed once.
class TabelaT {
 public:
  explicit TabelaT(double prob) : prob_(prob) {}
  double t(int gl);
  double prob() const { return prob_; }

 private:
  double prob_;
  QHash<int, double> valores_;
};
int parcelasNecessarias(double cv, double N, double erro, TabelaT& tab, int atual);
struct Estatistica;
Estatistica estatistica(const QVector<double>& valores, double N, double erro, TabelaT& tab);
// Point equality of rings: relative 1e-12, absolute near zero.
bool mesmoPonto(const QPointF& a, const QPointF& b);

}  // namespace Inventario

namespace Lumbrasi {
// "R$ " and two decimals in the Brazilian format.
QString rs(double v);
// Appends one stand built from an imported ring (its holes, its further parts) under a free
// name.
void adicionarTalhao(Projeto& p, const QString& nome, QVector<QPointF> anel, const QString& arquivo,
                     QVector<QVector<QPointF>> furos = {}, QVector<QVector<QPointF>> partes = {});
}  // namespace Lumbrasi
