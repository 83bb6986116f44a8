#pragma once
// Bounding box of a rectangle carried from one EPSG system to another (internal).
#include <QRectF>
#include <QString>

bool transformBox(const QRectF& rect, int sourceEpsg, int targetEpsg, QRectF* out,
                  QString* error = nullptr);
