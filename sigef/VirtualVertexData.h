#pragma once
// Virtual vertices (type V) take the altitude and sigmas of the surveyed point they were
// offset from: the nearest one holding data within a few metres. When two such points lie
// at almost the same distance and disagree, nothing is guessed and the candidates go back.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

#include "canvas/DrawingRecords.h"

struct VirtualDataCandidate {
  QString name;
  double distance = 0;
  double z = 0;
  double sx = 0, sy = 0, sz = 0;
};

// The points a virtual vertex took its data from; a part left empty was not taken.
struct VirtualDataSources {
  std::optional<VirtualDataCandidate> altitude;
  std::optional<VirtualDataCandidate> sigmas;
};

bool isVirtualVertexCode(const QString& code);
// mode 0: altitude or sigmas; 1: altitude; 2: sigmas. Nearest first.
QList<VirtualDataCandidate> virtualVertexCandidates(
    const QPointF& vertex, const QList<DrawingRecords::SurveyPoint>& points, double maxDistance,
    int mode);
bool virtualCandidatesAmbiguous(const QList<VirtualDataCandidate>& sorted);
// Fills the point's missing altitude and sigmas; true when it copied anything. A doubtful
// vertex copies nothing and leaves its first candidates (at most four) in `doubts`; what was
// copied says where it came from in `used`.
bool inheritVirtualVertexData(DrawingRecords::SurveyPoint& point, const QPointF& vertex,
                              const QList<DrawingRecords::SurveyPoint>& points, double maxDistance,
                              QList<VirtualDataCandidate>* doubts = nullptr,
                              VirtualDataSources* used = nullptr);
// Among points at one vertex: true when the candidate is to replace the current point
// (a named point beats an unnamed one; otherwise the later one wins).
bool melhorNoMesmoVertice(const DrawingRecords::SurveyPoint& candidate,
                          const DrawingRecords::SurveyPoint& current);
// The differing names (first spelling of each, any letter case) of the points within
// 0.005 m of the vertex, off the numbered SIGEF layer; empty unless there are two or more.
QStringList nomesConflitantesNoVertice(const QList<DrawingRecords::SurveyPoint>& points,
                                       const QPointF& vertex);
// The same source rule over parallel lists: the index of the entry with data nearest to
// the vertex within the distance (the later one at equal distance), -1 when none.
int nearestDataSourceForVirtualVertex(const QPointF& vertex, const QList<QPointF>& positions,
                                      const QStringList& names, const QStringList& layers,
                                      const QList<bool>& hasData, double maxDistance);
