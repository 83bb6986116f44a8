#pragma once
// The questions every vertex table asks before its window opens: closure, repeated
// vertices (the list shortened and the rows built again), the missing point and the zone.
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

#include "mainwindow/sigef/VertexRows.h"

class MainWindow;

// Empty when a question refused or cancelled; the history and the focus are seen to.
// The SIGEF matching always confirms the zone, the plain one only when it looks wrong.
std::optional<VertexTableRows> prepareTableWithQuestions(MainWindow& w, std::vector<QPointF> picked,
                                                         const QPointF& click, bool startAtClick,
                                                         const QString& title,
                                                         VertexRows::Matching matching);
