#pragma once
// Shared steps of the layer-panel tests: a window with its properties bar, drawings filled
// with layers, menus picked as a user would, the rows of the layers table read back.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "tests/common/TimeScale.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace LayerTest {

inline std::unique_ptr<MainWindow> window() {
  auto w = WindowTest::makeWindow();
  if (w && !w->layerCombo) w->buildPropertiesToolbar(nullptr);
  if (w) {
    w->refreshLayers();
    QCoreApplication::processEvents();
  }
  return w;
}

// Rebuilds the panel and lets queued work run.
inline void settle(MainWindow& w) {
  w.refreshLayersPanelNow();
  QCoreApplication::processEvents();
}

// An image layer of that name: a raster record without a file behind it.
inline void addImageLayer(CadCanvas& c, const QString& name, double opacity = 1.0,
                          const QString& path = QString()) {
  c.addLayer(name);
  CadCanvas::RasterLayer r;
  r.layer = name;
  r.path = path;
  r.opacity = opacity;
  r.bounds = QRectF(0, 0, 10, 10);
  c.rasters.append(r);
}

struct MenuSeen {
  QStringList entries;  // texts, "—" for separators
  QStringList objectNames;
  QStringList checked;  // texts of the checked entries
};

// Picks the entry of the next popup menu whose text is `pick` (empty: closes the menu), and
// records what the menu showed.
inline std::shared_ptr<MenuSeen> pickInNextMenu(const QString& pick) {
  auto seen = std::make_shared<MenuSeen>();
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, pick] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    timer->stop();
    timer->deleteLater();
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      seen->entries << (a->isSeparator() ? QStringLiteral("—") : a->text());
      seen->objectNames << a->objectName();
      if (a->isChecked()) seen->checked << a->text();
      if (!a->isSeparator() && a->text() == pick) chosen = a;
    }
    menu->close();
    if (chosen) chosen->trigger();
  });
  timer->start();
  return seen;
}

inline QList<int> layerRows(const QTableWidget& t) {
  QList<int> rows;
  for (int r = 0; r < t.rowCount(); ++r)
    if (t.item(r, 0) && !t.item(r, 0)->data(Qt::UserRole).toString().isEmpty()) rows << r;
  return rows;
}

inline int rowOf(const QTableWidget& t, const QString& name) {
  for (int r = 0; r < t.rowCount(); ++r)
    if (t.item(r, 0) && t.item(r, 0)->data(Qt::UserRole).toString() == name) return r;
  return -1;
}

// Every label text of a row's cell widget, in order.
inline QStringList rowTexts(const QTableWidget& t, int row) {
  QStringList out;
  if (QWidget* w = t.cellWidget(row, 0))
    for (QLabel* l : w->findChildren<QLabel*>())
      if (!l->text().isEmpty()) out << l->text();
  return out;
}

inline QPoint rowPoint(const QTableWidget& t, int row, int x) {
  return QPoint(x, t.rowViewportPosition(row) + t.rowHeight(row) / 2);
}

}  // namespace LayerTest
