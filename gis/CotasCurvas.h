#pragma once
// Elevations of imported contour lines kept inside the drawing (extra JSON, key
// "cotasCurvas"), keyed by the line's point count and end points; elevations read from label
// texts; the contour resampled at even spacing. Pure functions.
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>

#include <vector>

#include "base/NumerosColuna.h"

namespace CotasCurvas {

struct Texto {
  QString texto;
  QPointF posicao;
  double altura = 0;
};

using Linha = std::vector<QPointF>;

// "n|x1,y1|x2,y2" with the end points in millimetres (rounded, halves away from zero).
QString chave(const Linha& polyline);
// Stores elevations[i] under chave(polylines[i]) when it is a number other than 0 and the
// line has two points or more. With `keepZero` a 0 is stored too: an elevation read from a
// table field is a real 0 m contour, not a missing value as it is in a DXF.
void guardar(QJsonObject& object, const std::vector<Linha>& polylines,
             const std::vector<double>& elevations, bool keepZero = false);
bool cotaGuardada(const QJsonObject& object, const Linha& polyline, double* elevation = nullptr);
// A label's elevation ("850", "Cota: 850,5", "CN=850 m"), its number read by `convencao`
// (NumerosColuna: "1.045" alone reads two ways and is refused).
bool numeroDoTexto(const QString& text, double* value = nullptr,
                   NumerosColuna::Convencao convencao = NumerosColuna::Convencao::Indefinida);
// Whether a text has the form of an elevation label, whatever its convention.
bool rotuloDeCota(const QString& text);
// The convention of all the drawing's labels, from all of them; where none decides, they read
// as typed (the point groups thousands).
NumerosColuna::Convencao convencaoDosTextos(const QList<Texto>& textos);
double distanciaAte(const Linha& polyline, const QPointF& point);
bool cotaPeloTexto(const Linha& polyline, const QList<Texto>& textos, double minDistance,
                   double* value = nullptr,
                   NumerosColuna::Convencao convencao = NumerosColuna::Convencao::Indefinida);
Linha amostrar(const Linha& polyline, double spacing);

}  // namespace CotasCurvas
