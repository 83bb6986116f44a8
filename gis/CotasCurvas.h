#pragma once
// Contour elevations read from label texts, and the contour resampled at even spacing (a
// line's own elevation is kept with the line: canvas/LineRecords.h). Pure functions.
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
