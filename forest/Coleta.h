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
#include "forest/PosicaoEscrita.h"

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

// A cell kept as written that deserves a look before processing: an empty measure of a live
// tree, a measure far from the rest of its plot, a height no tree has. The user decides.
struct Suspeita {
  qint32 linha = 0;  // in the file, the header being line 1
  QString parcela;   // the plot key (trimmed, upper case)
  QString texto;     // "Linha %1, coluna %2: ..."
};

struct Coleta {
  QMap<QString, QVector<Arvore>> parcelas;  // plot name (trimmed, upper case) → trees
  qint32 linhas = 0;
  QString erroLeitura;
  QStringList avisos;       // measures refused as implausible (read as 0)
  QVector<Recusa> recusas;  // every cell refused, in file order
  // Cells kept but doubtful, in file order. A measure is out of range beyond 0,35 and 2,5
  // times its plot's median of live trees (with 5 such measures or more), a height outside
  // 1,3 to 70 m: the plausibility checks of the plot page, here with the file's lines.
  QVector<Suspeita> suspeitas;
  // Rows read into no plot, each with its reason: before any plot is named, or with no value.
  QStringList ignoradas;
};

Situacao situacaoDoTexto(const QString& texto);
Coleta lerColetaCsv(const QString& conteudo, bool cap);
// Text of a field-data file: UTF-8 (byte-order mark dropped) when valid, else Windows-1252.
QString decodificarColeta(const QByteArray& bytes);
// The plots' positions as `posicoes` (one per plot, Lumbrasi::posicoesEscritas) write them,
// each row with its zone; a plot without one: as it is kept, zone "—". The position is the
// field one where the crew gave one, else the planned centre; the column "Posição" says which
// ("campo", "planejada"), as the KML's and GPX's descriptions do.
QString qualPosicao(const Parcela& p);
QString csvParaCampo(const QVector<Parcela>& parcelas,
                     const QVector<Lumbrasi::PosicaoEscrita>& posicoes = {});
QString kml(const QVector<Parcela>& parcelas, const QVector<QPointF>& lonLat);
QString gpx(const QVector<Parcela>& parcelas, const QVector<QPointF>& lonLat);

}  // namespace Inventario
