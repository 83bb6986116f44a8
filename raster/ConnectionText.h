#pragma once
// GDAL's short connection texts for online layers ("WMS:" + a GetMap address,
// "WMTS:" + a capabilities address and options), as other programs store them,
// turned into the descriptor form that our own builders write (internal).
#include <QString>

// The descriptor text, or an empty text with the reason.
QString descriptorFromConnection(const QString& text, QString* error);
