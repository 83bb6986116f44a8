#pragma once
// Missing altitudes and sigmas of a vertex table estimated from the neighbouring rows:
// interpolated along the perimeter between the usable rows above and below, or from the
// weighted trend of the nearest ones at an end of the data. And the menus that offer it.
#include <QList>

class QMenu;
class QTableWidget;

bool cellIsZeroForAverage(QTableWidget* table, int row, int column);
double estimateAltitudeFromNeighbors(QTableWidget* table, int row, int column,
                                     const QList<double>& stations, int* neighbourCount);
void applyAltitudeEstimate(QTableWidget* table, int row, int column, double value, int decimals,
                           int neighbourCount, int altitudeColumn);
// "Média x̄" and "Média todos x̄" at the top of the menu when the row misses a value.
bool addAverageActions(QMenu* menu, QTableWidget* table, int row, const QList<int>& columns,
                       int sigmaDecimals, int altitudeDecimals);
bool addAverageActions(QMenu* menu, QTableWidget* table, int row, const QList<int>& columns,
                       int decimals);
bool addAltitudeAverageActions(QMenu* menu, QTableWidget* table, int row, int column, int decimals);
// Candidate choices of a doubtful virtual vertex at the top of the menu.
bool addVirtualDoubtChoices(QMenu* menu, QTableWidget* table, int row, const QList<int>& columns,
                            int sigmaDecimals, int altitudeDecimals);
bool addVirtualDoubtChoices(QMenu* menu, QTableWidget* table, int row, const QList<int>& columns,
                            int decimals);
void installAltitudeContextMenu(QTableWidget* table, int altitudeColumn, const QList<int>& columns,
                                int decimals);

// The two handlers, also reached by tests and the SIGEF table's own menu.
void averageOneRow(QTableWidget* table, int row, const QList<int>& columns, int sigmaDecimals,
                   int altitudeColumn, int altitudeDecimals);
void averageAllRows(QTableWidget* table, const QList<int>& columns, int sigmaDecimals,
                    int altitudeColumn, int altitudeDecimals);
