#include "mainwindow/IconSet.h"

#include <QPixmap>

bool gIconColors = true;

QIcon icon(const QString& name, QColor color) {
  Q_UNUSED(name);
  Q_UNUSED(color);
  QPixmap pm(40, 40);
  pm.fill(Qt::transparent);
  return QIcon(pm);
}
