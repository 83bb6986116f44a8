#pragma once
// What the window offers plug-in modules beside the drawing access: icons of their own.
#include <QColor>
#include <QPainter>
#include <QString>

#include <functional>

class MainWindow;

class ModuleHost {
 public:
  explicit ModuleHost(MainWindow* window) : window_(window) {}

  // Stores the painter under exactly that icon name, replacing an earlier one; it then
  // draws the outline of that name (the accents stay; pictures cannot be replaced).
  static void registrarIcone(const QString& name,
                             std::function<void(QPainter&, const QColor&)> painter);

  MainWindow* window() const { return window_; }

 private:
  MainWindow* window_ = nullptr;
};
