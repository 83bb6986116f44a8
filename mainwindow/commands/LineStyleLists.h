#pragma once
// The line types of the line-type menu, in menu order (the spaced dash third although its
// value is the highest), and the line weights of the line-weight menu, in millimetres.
#include <QList>
#include <QPair>
#include <QString>
#include <Qt>

const QList<QPair<QString, Qt::PenStyle>>& kLineTypes();
const QList<double>& kLineWeights();
