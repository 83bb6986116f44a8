#pragma once
// The drawing access handed to plug-in modules: the main window and the drawing a module
// works on, both guarded so that a closed drawing reads as none.
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include "canvas/CadCanvas.h"

class MainWindow;

class DesenhoHost {
 public:
  DesenhoHost() = default;
  void bind(MainWindow* window, CadCanvas* canvas);
  MainWindow* window() const;
  CadCanvas* canvas() const { return canvas_.data(); }
  // The module data stored under `key` in the drawing; empty when absent or without a drawing.
  QJsonObject dados(const QString& key) const;

 private:
  QPointer<QObject> window_;
  QPointer<CadCanvas> canvas_;
};
