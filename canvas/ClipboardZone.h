#pragma once
// The zone of the content on the clipboard every drawing shares: the copy records its
// drawing's zone, and a paste into a drawing of another zone carries the content into that
// zone first, as an import would, or refuses it when it lies beyond that zone's strip.
namespace ZoneCheck {
struct Place;
}

namespace ClipboardZone {

// The zone (18-26) of the drawing the clipboard was copied from; 0 when it had none.
int zone();
void setZone(int zone);
// The clipboard's vector content (lines, points, texts, hatches, tables, images and the
// anchor) written in zone `to` through longitude and latitude when all of it lies within
// that zone's widened strip; else false with nothing changed and `outside` naming where it
// lies. True with nothing done when `to` is unknown or the zones agree. A copy without a zone
// is not carried: its figures, when the country's northings show them to be places, must lie
// within `to`'s strip, else false.
bool carryTo(int to, ZoneCheck::Place* outside);

}  // namespace ClipboardZone
