#pragma once
// WMS and WMTS capabilities: the request address, the reading of the answer and
// the online source made for the chosen layer. Pure functions, no network.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "raster/OnlineSource.h"

namespace OnlineCaps {

struct Layer {
  QString name;
  QString title;
  QStringList crs;
  QStringList formats;
  QStringList tileMatrixSets;
};

struct Capabilities {
  qint32 kind = 0;  // 0 WMS, 1 WMTS
  QString version;
  QString getMapUrl;
  QList<Layer> layers;
  QStringList tileMatrixSetIds;
  QStringList tileMatrixSetCrs;
  QString error;
};

QString capabilitiesUrl(int kind, const QString& serverAddress);
Capabilities parse(const QByteArray& document);
OnlineSource sourceFor(const Capabilities& caps, int layerIndex, const QString& typedAddress,
                       int drawingEpsg, bool transparent);

}  // namespace OnlineCaps
