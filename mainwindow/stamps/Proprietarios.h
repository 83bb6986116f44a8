#pragma once
// The drawing's one owner list, kept twice: as the holders of the stored registry request
// (`requerimentoCri`, with their qualification) and as the owner rows of every
// identification block (what the stamp shows). These functions convert between the two,
// decide which wins and write both back.
#include <QList>
#include <QString>

#include "canvas/CadCanvas.h"
#include "documents/Requerimento.h"

// The decimal digits of a document, of any script, as ASCII digits.
QString digitosDoDocumento(const QString& text);

// The holders for a block's rows, carrying over what the stored holders know about the
// same people (a row that is a stored holder's spouse gives no holder of its own); new
// people take what the drawing's neighbour entries know of their document.
QList<Requerimento::Detentor> detentoresDoBloco(const QList<CadCanvas::PropertyInfoOwner>& rows,
                                                const QList<Requerimento::Detentor>& stored,
                                                CadCanvas* drawing);

// The owner rows of a holder list: the titular, then the spouse of a married person.
QList<CadCanvas::PropertyInfoOwner> donosDosDetentores(
    const QList<Requerimento::Detentor>& holders);

// The drawing's owner list as holders: the rows of the first block with a filled row
// decide who and in what order; else the stored holders.
QList<Requerimento::Detentor> proprietariosDoDesenho(CadCanvas* drawing);

// The rows documents print for a block: its own when one has a name, else the stored
// holders' rows.
QList<CadCanvas::PropertyInfoOwner> donosParaDocumentos(CadCanvas* drawing,
                                                        const CadCanvas::PropertyInfoBlock& block);

// Stores a holder list in the drawing: the request's holders and the rows of every block
// that differs, as one undo step (none when nothing changes).
void gravarProprietarios(CadCanvas* drawing, const QList<Requerimento::Detentor>& holders);
