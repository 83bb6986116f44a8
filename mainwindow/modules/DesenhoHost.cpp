#include "mainwindow/modules/DesenhoHost.h"

#include "mainwindow/MainWindow.h"

void DesenhoHost::bind(MainWindow* window, CadCanvas* canvas) {
  window_ = window;
  canvas_ = canvas;
}

MainWindow* DesenhoHost::window() const { return static_cast<MainWindow*>(window_.data()); }

QJsonObject DesenhoHost::dados(const QString& key) const {
  return canvas_ ? canvas_->extraData.value(key).toObject() : QJsonObject();
}
