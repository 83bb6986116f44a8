#pragma once
// One step of a drawing's undo history: the sixteen parts of the document an edit can
// change, as they were before it. The parts are implicitly shared (CadList chunks, Qt
// containers), so a snapshot costs reference counts until the drawing changes.
#include <QColor>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <vector>

#include "canvas/CadList.h"
#include "canvas/DrawingRecords.h"
#include "symbology/Simbologia.h"

struct DocumentSnapshot {
  CadList<DrawingRecords::Vertices> polylines;
  CadList<QColor> polylineColors;
  CadList<QString> polylineLayers;
  CadList<DrawingRecords::LineStyle> polylineStyles;
  CadList<double> polylineElevations;
  CadList<DrawingRecords::SurveyPoint> surveyPoints;
  CadList<DrawingRecords::TableEntity> tables;
  CadList<DrawingRecords::TextLabel> textLabels;
  CadList<DrawingRecords::HatchEntity> hatches;
  CadList<DrawingRecords::ImageEntity> images;
  // An image added outside a step is written into every step (RasterHistory.h).
  CadList<DrawingRecords::RasterLayer> rasters;
  CadList<DrawingRecords::PropertyInfoBlock> infoBlocks;
  // The stored holders are the drawing's owner list, undone together with the blocks.
  QJsonObject requerimentoCri;
  QMap<QString, QColor> layerColors;
  // The neighbour entries come back with the polylines whose indices they name.
  std::vector<DrawingRecords::ConfrontanteEntry> confrontantes;
  // An import writes its lines' heights here: they go back with the lines. What is set
  // outside a step stays through undo and redo (CadCanvas::setExtraOutsideHistory).
  QJsonObject extraData;
  // The zone the step's content was drawn in: each step keeps its own.
  int fusoUtm = 0;
  // Layers the step took out of the layer table (a purge of empty layers). The table is
  // kept out of the history, but these come back when their step is undone and go again
  // when it is redone; the record moves with its step between the two stacks.
  struct RemovedLayer {
    QString name;
    bool visible = true;
    bool hasLock = false, locked = false;
    bool verticesShown = false;
    bool hasSymbol = false;
    Simbologia::Simbolo symbol;
  };
  std::vector<RemovedLayer> removedLayers;
};
