#pragma once
// The memorial road after the vertex table: its neighbour texts from the drawing's stretches,
// and the outputs of an accepted memorial dialog.
#include <QList>

#include "canvas/CadCanvas.h"
#include "documents/Memorial.h"

class MainWindow;
class MemorialDialog;

// Sets `confrontante` on the first vertex of every run of sides along one stored stretch;
// returns how many it set.
int fillMemorialConfrontantesFromDrawing(CadCanvas* canvas, QList<Memorial::Vertex>& vertices);

// The file-name tag of a memorial model.
QString memorialModelTag(int modelo);
// "Memorial_<tag>_<imóvel>.docx" with every character other than ASCII letters, digits,
// "_", "-" and "." replaced by "_".
QString memorialProposedName(int modelo, const QString& imovel);

// Settings, record completion, files, signature and outcome of an accepted dialog.
void writeMemorialOutputs(MainWindow& window, MemorialDialog& dialog, Memorial::Data data,
                          const CadCanvas::PropertyInfoBlock& block);
