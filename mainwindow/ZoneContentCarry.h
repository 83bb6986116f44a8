#pragma once
// The one conversion of a drawing's content into another zone with what it states about its
// positions: the vertex tables, COTAR's side and area texts and the blocks' area and
// perimeter written again from the carried positions in the same step, texts and symbols
// turned with grid north. FUSO Converter and a paste from a drawing of another zone both go
// through it, and say the same of what was converted and what was only moved.
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>

class CadCanvas;

namespace ZoneContentCarry {

struct Outcome {
  int tables = 0;     // vertex tables written again
  int sideTexts = 0;  // COTAR side and area texts written again
  int blocks = 0;     // blocks whose area and perimeter were figured again
  int keptLocal = 0;  // texts, tables or blocks whose numbers are no place: left as they were
  QStringList stale;  // what still states figures of the old zone, named with its count
};

// What a conversion of `c` would leave with the old zone's figures.
QStringList staleFigures(const CadCanvas& c);
// What a caller carries beside the drawing's own content, in the same undo step (the
// property workflow's perimeter and tables), given the conversion of a position.
using AlsoCarry =
    std::function<void(CadCanvas&, const std::function<QPointF(const QPointF&)>& carried)>;
// `c`'s content written in `zone`, one undo step; false with `why` set when it does not fit.
bool carry(CadCanvas& c, int zone, QString* why, Outcome* outcome, const AlsoCarry& also = {});
// "; 1 tabela(s) de vértices e 9 texto(s) do COTAR reescritos no fuso 20S; ..." for the
// history line of a conversion from `from` to `to`: what was figured again, what was left
// as it was, and what still holds the old zone's numbers. Empty when there is nothing to say.
QString said(const Outcome& o, int from, int to);

}  // namespace ZoneContentCarry
