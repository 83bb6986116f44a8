#pragma once
// The 3 × 3 picker of the places around a point's marker where its name and its elevation
// are written: eight buttons (bits 0 to 7 of the masks) around the marker's cell.
#include <QString>

class QCheckBox;
class QDialog;
class QVBoxLayout;

// Fills `layout`; the masks belong to the caller and must outlive the dialog. Either box
// may be null.
void addPositionPicker(QDialog* dialog, QVBoxLayout* layout, int& namePositions,
                       int& elevationPositions, QCheckBox* showName, QCheckBox* showElevation);
// "Noroeste" … "Sudeste" of the set bits in bit order joined by ", ", or "nenhuma".
QString positionNames(int mask);
