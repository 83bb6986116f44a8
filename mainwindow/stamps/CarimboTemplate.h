#pragma once
// A stamp template: one whole paper sheet (outline, frame, fold marks, north arrow and the
// title stamp) in millimetres at its native scale, origin at the sheet's lower-left corner.
// The embedded ones come from JSON resources (:/carimbo/a1_pf%1.json, :/carimbo/a2_pf%1.json).
#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>

struct CarimboTemplate {
  struct Poly {
    QString layer;
    QList<QPointF> points;
  };
  struct Label {
    QString layer;
    QString color;
    QString text;
    double height = 1;
    int horizontalAlign = 0;
    int verticalAlign = 0;
    double x = 0, y = 0;
  };
  struct Hatch {
    QString layer;
    QString color;
    QString pattern;
    QList<QPointF> boundary;
    QList<QList<QPointF>> extraLoops;
  };

  bool valid = false;  // holds at least one polyline
  QList<Poly> polylines;
  QList<Label> textLabels;
  QList<Hatch> hatches;
  int nativeScaleDenominator = 1000;
  double extentX = -1;  // largest x of the content, the origin included
  double extentY = -1;
};

// A template from the bytes of a template file: defaults for missing keys, polylines of
// fewer than two points, hatches and loops of fewer than three left out. Not JSON gives
// no entities, `valid` false and extent 0, 0.
CarimboTemplate carimboTemplateFromJson(const QByteArray& bytes);

// The embedded template of a key (1-6 the A2 sheets, 11-16 the A1 sheets, by owner count),
// read on first request and kept for the whole run; a key without a resource gives an
// empty template (`valid` false, extent -1, -1). GUI thread only.
const CarimboTemplate& carimboJsonTemplate(int key);
