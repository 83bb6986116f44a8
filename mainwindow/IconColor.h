#pragma once
// The coloured accents of the drawn icons: soft fills under the outline drawing and
// strong marks (vertex dots, arrows, check marks) over it. The outline keeps the
// caller's colour; the accent palette is the same in both themes.
#include <QPainter>
#include <QString>

class IconColor {
 public:
  // underlay true: the fills drawn before the outline; false: the marks drawn after it.
  // The painter's state is restored before returning.
  static void paint(QPainter& p, const QString& name, bool underlay);
};
