#pragma once
// The property data the documents of a drawing were given, kept in the drawing itself (its
// extra member "dadosDoImovel", saved with the file and outside the undo history), so a
// drawing without an identification block offers them again to its next memorial, consent
// letters and registry request, and no other drawing sees them.
#include "canvas/DrawingRecords.h"
#include "documents/ProjectDocuments.h"

class CadCanvas;

// The fields an identification block holds (the owners aside), and the way back.
DadosDoImovel dadosDoBloco(const DrawingRecords::PropertyInfoBlock& block);
void aplicarAoBloco(DrawingRecords::PropertyInfoBlock* block, const DadosDoImovel& dados);

// Blank when the drawing keeps none (or there is no drawing).
DadosDoImovel dadosDoImovelLembrados(const CadCanvas* canvas);
// Keeps the non-blank fields of `typed` over the kept ones, but none that the
// identification block (`fromBlock`) holds: that one is read there. The drawing is marked
// modified only when that changes what it keeps.
void lembrarDadosDoImovel(CadCanvas* canvas, const DadosDoImovel& typed,
                          const DadosDoImovel& fromBlock);
