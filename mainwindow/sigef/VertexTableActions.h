#pragma once
// What the buttons of a plotted vertex table hand on: the area and perimeter its memorial
// opens with, read from its coordinates, its footer, its vertex names or its distances.
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include "sigef/SigefExport.h"

class CadCanvas;
class QTableWidget;

namespace VertexTableActions {

struct Figures {
  double area = 0;       // m²
  double perimeter = 0;  // m
};

// What a fresh identification tab shows; a plotted table exports with it.
SigefExport::IdentificationData defaultIdentification();

using FooterRows = QList<std::pair<QString, QList<QString>>>;

// Area in hectares and perimeter in metres of the footer lines, -1 where no line gives one.
// A line's value is its first cell that reads as a number once "ha" (area) or a lone "m"
// (perimeter) is taken away; cells in m² or alqueires never count as hectares.
Figures footerFigures(const FooterRows& footer);
// The memorial's figures of a plotted table: its coordinates when at least three rows read,
// else a complete footer, else the survey points its "De" names, else the summed distances.
Figures memorialFigures(QTableWidget* table, const QStringList& headers, const FooterRows& footer,
                        const CadCanvas* canvas);

}  // namespace VertexTableActions
