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

// A cell whose value was refused and read as empty (measure and height 0, number and line
// left to the running count and 0).
struct Recusa {
  enum Motivo { NaoNumero, Negativo, AcimaDoLimite };
  Motivo motivo = NaoNumero;
  qint32 linha = 0;  // in the file, the header being line 1
  QString coluna;    // the column's header as written
  QString texto;     // the cell as written
};

struct Coleta {
  QMap<QString, QVector<Arvore>> parcelas;  // plot name (trimmed, upper case) → trees
  qint32 linhas = 0;
  QString erroLeitura;
  QStringList avisos;       // measures refused as implausible (read as 0)
  QVector<Recusa> recusas;  // every cell refused, in file order
};

Situacao situacaoDoTexto(const QString& texto);
Coleta lerColetaCsv(const QString& conteudo, bool cap);
// Text of a field-data file: UTF-8 (byte-order mark dropped) when valid, else Windows-1252.
QString decodificarColeta(const QByteArray& bytes);
QString csvParaCampo(const QVector<Parcela>& parcelas);
QString kml(const QVector<Parcela>& parcelas, const QVector<QPointF>& lonLat);
QString gpx(const QVector<Parcela>& parcelas, const QVector<QPointF>& lonLat);

}  // namespace Inventario
