#pragma once
// The neighbours of a perimeter to and from a CSV sheet of 23 titled columns (UTF-8 with a
// byte-order mark, ";" between cells, one "|"-separated part per owner).
#include <QString>
#include <QStringList>
#include <vector>

#include "canvas/DrawingRecords.h"

namespace ConfrontantesIO {

// `vertexNames`: the perimeter's vertex names in vertex order (item 1 is vertex 1).
bool exportCsv(const QString& path, const std::vector<DrawingRecords::ConfrontanteEntry>& entries,
               const QStringList& vertexNames, QString* error = nullptr);
bool importCsv(const QString& path, const QStringList& vertexNames,
               std::vector<DrawingRecords::ConfrontanteEntry>& entries, QString* error = nullptr,
               QStringList* warnings = nullptr);

}  // namespace ConfrontantesIO
