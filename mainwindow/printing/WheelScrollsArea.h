#pragma once
// In a scrolled dialog the mouse wheel scrolls: turned over a closed combo box, spin box or
// slider inside the area it moves the area, never the value under the pointer, so scrolling
// down a form changes none of its choices.
class QScrollArea;
class QWidget;

namespace WheelScrollsArea {

// Watches every combo box, spin box and slider under `root` (inside `area`), `root` included;
// called again for controls added later.
void watch(QScrollArea* area, QWidget* root);

}  // namespace WheelScrollsArea
