#pragma once
// The stake-out text file: one line per perimeter vertex, "name,N,E,altitude,s1,s2,s3",
// the checked columns only, CR LF after every line, for field equipment.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include "sigef/VirtualVertexData.h"

struct LocacaoPoint {
  QString name;
  QPointF position;  // x = E, y = N, metres
  double altitude = 0;
  double sigma1 = 0, sigma2 = 0, sigma3 = 0;
  QString layer;
  bool visible = true;
};

// A virtual vertex whose altitude or sigmas were taken from a surveyed point nearby.
struct LocacaoBorrow {
  QString name;
  VirtualDataSources sources;
};

// Virtual vertices with competing data candidates in the last buildLocacaoTxtLines call.
extern int locacaoVirtualDoubts;

// The closed ring rotated to start at the vertex nearest the click (or the northernmost)
// and closed again with that vertex; fewer than three vertices come back unchanged.
QList<QPointF> locacaoRingFrom(const QList<QPointF>& ring, const QPointF& click, bool north);
// All seven columns per vertex, the closing vertex not repeated. `named`: vertices named
// from a point; `withData`: vertices that got altitude and sigmas; `borrows`: the virtual
// vertices whose data came from another point, in ring order.
QStringList buildLocacaoTxtLines(const QList<QPointF>& ring, const QList<LocacaoPoint>& points,
                                 int* named = nullptr, int* withData = nullptr,
                                 QList<LocacaoBorrow>* borrows = nullptr);

namespace LocacaoTxt {

constexpr int kColumns = 7;
QStringList columnNames();
// "Locacao/colunas": a "0" unchecks its column; columns past the text stay checked.
QList<bool> columnsFromSetting(const QString& stored);
QString columnsToSetting(const QList<bool>& checked);
// The checked fields of each line, in column order; a missing field counts as empty.
QStringList selectColumns(const QStringList& lines, const QList<bool>& checked);
// Lines that begin "V<digits>,": vertices named for want of a point.
int unnamedCount(const QStringList& lines);
// Beside the drawing (its name without the last extension) or in `home` for a new one.
QString proposedPath(const QString& drawingPath, const QString& objectName, const QString& home);
// UTF-8 without BOM, CR LF after every line, replaced atomically; on failure `error` holds
// "Não foi possível criar o arquivo." or "Não foi possível salvar o arquivo.".
bool write(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace LocacaoTxt
