#pragma once
// The zone of the content on the clipboard every drawing shares: the copy records its
// drawing's zone, and a paste into a drawing of another zone carries the content into that
// zone first, as an import would, or refuses it when it lies beyond that zone's strip.
#include <functional>

class CadCanvas;
namespace ZoneCheck {
struct Place;
}

namespace ClipboardZone {

// The zone (18-26) of the drawing the clipboard was copied from; 0 when it had none.
int zone();
void setZone(int zone);
// The conversion of a drawing's content into zone `to` with what it states about its
// positions (the window's, as FUSO Converter runs it); false when it did not convert.
using Carry = std::function<bool(CadCanvas& drawing, int to)>;
// The clipboard's vector content (lines, points, texts, hatches, tables, images and the
// anchor) written in zone `to` when all of it lies within that zone's widened strip: `carry`
// converts it as a drawing of the copy's zone, so its tables, side and area texts and turns
// follow as the drawing's own would. Else false with nothing changed and `outside` naming
// where it lies. True with nothing done when `to` is unknown or the zones agree. A copy without a
// zone is not carried: its figures, when the country's northings show them to be places, must lie
// within `to`'s strip, else false.
bool carryTo(int to, ZoneCheck::Place* outside, const Carry& carry);

}  // namespace ClipboardZone
