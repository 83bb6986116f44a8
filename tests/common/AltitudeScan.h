#pragma once
// The neighbour estimate of a missing table value as the rules read: a scan up and down
// from the row for every question. The reference of the indexed estimate, and its
// benchmark peer.
#include <QList>

class QTableWidget;

namespace AltitudeScan {
double estimate(QTableWidget* t, int row, int col, const QList<double>& st, int* count);
// "Média todos x̄" by the scan: every missing cell estimated first, then written.
void averageAll(QTableWidget* t, int col, int decimals);
}  // namespace AltitudeScan
