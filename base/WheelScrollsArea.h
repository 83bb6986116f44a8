#pragma once
// In a scrolled form the mouse wheel scrolls: turned over a closed combo box, spin box or
// slider inside a scroll area's body it moves the area, never the value under the pointer,
// focused or not, so scrolling down a form changes none of its choices. Anywhere else a closed
// combo box or spin box turns under the wheel only once the user has put the focus in it (a
// click, Tab or a shortcut; not the focus a window gives its first field as it opens):
// until then the wheel scrolls the list or table around it, or does nothing. One filter for
// the whole program; a window with a rule of its own sets the property "mrvdWheelOwnRule".
class QScrollArea;
class QWidget;

namespace WheelScrollsArea {

// The scroll area whose body holds `control` (a combo box, spin box or slider other than a
// scroll bar) as its nearest scrolled ancestor; null when the rule leaves it its wheel.
QScrollArea* areaFor(QWidget* control);
// The filter for every window of the program; later calls do nothing.
void installAppWide();

}  // namespace WheelScrollsArea
