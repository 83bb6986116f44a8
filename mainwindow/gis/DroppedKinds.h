#pragma once
// The kinds of file the window imports when they are dropped on it (KML/KMZ, shapefiles and
// zips, CAR files, GeoTIFF and other rasters): opening one by name takes the same road.
#include <QString>

bool isDroppedImportPath(const QString& path);
