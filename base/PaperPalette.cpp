/*
 * Builds a fixed palette from constants, without consulting the application's.
 */
#include "base/PaperPalette.h"

namespace PaperPalette {
QPalette palette() {
  QPalette paper(Qt::black, Qt::white);
  // Given no group, setColor covers active, inactive and disabled alike.
  paper.setColor(QPalette::Text, Qt::black);
  paper.setColor(QPalette::Base, Qt::white);
  paper.setColor(QPalette::Link, QColor(0, 0, 238));
  return paper;
}
}  // namespace PaperPalette
