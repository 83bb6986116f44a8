#pragma once
// Before a document states the identification block's area and perimeter (the stamp it fills,
// printed), they are checked against the closed line they came from as it is now: figures the
// block computed follow the line, typed ones that differ are asked about, both named.
#include <QString>
#include <QStringList>

#include "canvas/CadCanvas.h"

class QWidget;

namespace StampFiguresCheck {

// The question about a typed block figure that differs from what the vertices measure, one
// wording for every document: `measuredBy` names the vertices ("da tabela", "do perímetro"),
// `document` where the figure goes ("no memorial", "no carimbo").
enum class Answer { Now, Keep, Back };
Answer askTyped(QWidget* parent, const QString& title, const QString& headline,
                const QString& typed, const QString& now, const QString& measuredBy,
                const QString& document);

// The closed line a block's figures belong to: the one that measures them; else the
// drawing's one perimeter (the line its neighbours are recorded on, or its only closed line
// off the sheet and the mesh) for a block with an area. -1 when none is found.
int lineOf(const CadCanvas& canvas, int block);

// Brings every block's figures to their line's, asking (title `title`) about typed ones; the
// history lines to write go to `said`. false when the user goes back: nothing changed.
bool check(CadCanvas& canvas, QWidget* parent, const QString& title, QStringList* said);

}  // namespace StampFiguresCheck
