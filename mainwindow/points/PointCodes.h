#pragma once
// The next free vertex code of a letter, the prefix the user typed last, and the scale and
// label sizes a drawing keeps for its numbering dialogs.
#include <QChar>
#include <QList>
#include <QString>

#include "points/PointControl.h"

class CadCanvas;
struct PointDialogUi;

// PREFIX-L-NNNN one above the register's highest of that prefix and letter, never below
// the reference code's own number.
QString proximoIncraConferido(QChar letra, const QString& referencia);
// The next free code of the letter in the prefix the named site of the register works with
// (that of its last range of the letter, else of its last range); empty when the site is not
// registered or has no range.
QString proximoDoSitio(const QList<PointControl::Site>& sites, const QString& site, QChar letra,
                       const QString& status);
// Remembers the prefix of a typed code (RRRR-V-0001 gives RRRR); other texts do nothing.
void guardarPrefixoPontuacao(const QString& texto);
// The drawing's stored scale and sizes into the size card (nothing when none is stored).
void aplicarTamanhoDoDesenho(const PointDialogUi& ui, CadCanvas* canvas);
// The size card's scale and sizes into the drawing, marking it modified when they changed.
void gravarTamanhoNoDesenho(const PointDialogUi& ui, CadCanvas* canvas);
