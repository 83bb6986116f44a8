#include "mainwindow/modules/ModuleHost.h"

#include "mainwindow/IconSet.h"

void ModuleHost::registrarIcone(const QString& name,
                                std::function<void(QPainter&, const QColor&)> painter) {
  gIconesDePlugin[name] = std::move(painter);
}
