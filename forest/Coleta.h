#pragma once
// Field data exchange with the crews: the tree measurements CSV read back, and the plot list
// written as CSV, KML 2.2 and GPX 1.1.
#include <QByteArray>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include "forest/Inventario.h"

namespace Inventario {

struct Coleta {
  QMap<QString, QVector<Arvore>> parcelas;  // plot name (trimmed, upper case) → trees
  qint32 linhas = 0;
  QString erroLeitura;
  QStringList avisos;  // measures refused as implausible (read as 0)
};

Situacao situacaoDoTexto(const QString& texto);
Coleta lerColetaCsv(const QString& conteudo, bool cap);
// Text of a field-data file: UTF-8 (byte-order mark dropped) when valid, else Windows-1252.
QString decodificarColeta(const QByteArray& bytes);
QString csvParaCampo(const QVector<Parcela>& parcelas);
QString kml(const QVector<Parcela>& parcelas, const QVector<QPointF>& lonLat);
QString gpx(const QVector<Parcela>& parcelas, const QVector<QPointF>& lonLat);

}  // namespace Inventario
