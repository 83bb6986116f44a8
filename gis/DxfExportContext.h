#pragma once
// State shared by the sources of the DXF export: the writer, the owners' handles, the
// layer and style names as written.
#include <QHash>
#include <QMap>
#include <QStringList>

#include "canvas/CadCanvas.h"
#include "gis/DxfExport.h"
#include "gis/DxfWriter.h"
#include "gis/PaintedShapes.h"

namespace DxfExport {

struct Context {
  Context(const CadCanvas& canvas, bool r12, bool escapeAll) : c(canvas), w(r12, escapeAll) {}
  const CadCanvas& c;
  DxfWriter w;
  Summary sum;
  QString modelSpace;                 // owner of the entities (block record of *Model_Space)
  QStringList layers;                 // drawing names, one for each DXF layer, in order
  QHash<QString, QString> layerName;  // drawing name -> DXF name
  QHash<QString, bool> shown;         // DXF name -> shown (one of its drawing layers is)
  QMap<QString, QString> styles;      // DXF style name -> family ("" for Standard)
  QHash<QString, QString> styleOfFamily;
  std::vector<PaintedShapes::Shapes> tableShapes;  // painted once, before the header

  QString layer(const QString& name) const {
    const QString n = name.trimmed().isEmpty() ? QStringLiteral("0") : name;
    return layerName.value(n, QStringLiteral("0"));
  }
  QString style(const QString& family) const {
    return styleOfFamily.value(family, QStringLiteral("Standard"));
  }
  // Layer, linetype and colour groups of an entity (2013: with its subclass marker).
  void entity(const char* type, const QString& layerName, const QColor& color,
              const char* linetype = nullptr);
  void marvendoPointData(const CadCanvas::SurveyPoint& p, int order);
};

// DxfExportEntities.cpp
void writeEntities(Context& x);
// Names of the layers and styles (DxfExport.cpp).
QString symbolName(const QString& name);

}  // namespace DxfExport
