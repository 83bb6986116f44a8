// The layers dock around its panel: the panel's buttons, rows and drags answered with the
// layer commands, where the dock sits and whether it shows, the rebuild of the rows and the
// filter.
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerActions.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/commands/LayersPanel.h"
#include "mainwindow/commands/LazyTableRows.h"

namespace {

// The drag of a row's grip is read off the table's viewport by this filter.
class FiltroArrastar : public QObject {
 public:
  FiltroArrastar(std::function<bool(QEvent*)> f, QObject* parent)
      : QObject(parent), f_(std::move(f)) {}
  // Returning true stops the event here, before the viewport handles it; false lets it through as
  // usual.
  bool eventFilter(QObject*, QEvent* e) override { return f_(e); }

 private:
  std::function<bool(QEvent*)> f_;
};

// Reads the layer name kept under Qt::UserRole in the first selected item. A null table, no
// selection or an item without a name all give an empty string, which the callers take as "nothing
// selected".
QString selectedLayer(const QTableWidget* table) {
  const QList<QTableWidgetItem*> items =
      table ? table->selectedItems() : QList<QTableWidgetItem*>();
  return items.isEmpty() ? QString() : items.first()->data(Qt::UserRole).toString();
}

void newLayer(MainWindow& w) {
  if (!w.canvas()) return;
  bool ok = false;
  const QString name =
      MrvdInput::getText(&w, QStringLiteral("Nova camada"), QStringLiteral("Nome da camada:"),
                         QLineEdit::Normal, QString(), &ok)
          .trimmed();
  // The drawing may have gone while the box was open.
  CadCanvas* c = w.canvas();
  // Cancelling or typing just spaces ends quietly; a name that addLayer refuses gets a warning
  // instead.
  if (!ok || name.isEmpty() || !c) return;
  if (!c->addLayer(name)) {
    MrvdMsg::warning(&w, QStringLiteral("Camadas"),
                     QStringLiteral("Já existe uma camada com esse nome."), QMessageBox::Ok,
                     QMessageBox::NoButton);
    return;
  }
  w.appendCommand(QStringLiteral("Nova camada criada: ") + name);
  w.refreshLayers();
}

void renameSelected(MainWindow& w) {
  if (!w.canvas()) return;
  const QString name = selectedLayer(w.layersTable);
  if (name.isEmpty())
    w.appendCommand(QStringLiteral("Camadas — selecione a camada na lista para renomear"));
  else
    askRenameLayer(w, name);
}

// Works on the table's selected row. Image layers and drawing layers go to separate delete
// prompts, so the kind is tested first; with nothing selected a hint goes to the command line.
void deleteSelected(MainWindow& w) {
  CadCanvas* c = w.canvas();
  if (!c) return;
  const QString name = selectedLayer(w.layersTable);
  if (name.isEmpty())
    w.appendCommand(QStringLiteral("Camadas — selecione a camada na lista para deletar"));
  else if (isImageLayer(*c, name))
    askDeleteImageLayer(w, name);
  else
    askDeleteDrawingLayer(w, name);
}

void menuOfSelected(MainWindow& w, QToolButton* more) {
  const QString name = selectedLayer(w.layersTable);
  // The menu opens at the button's lower left corner, for the layer selected in the table.
  if (name.isEmpty())
    w.appendCommand(QStringLiteral("Camadas — selecione a camada na lista"));
  else
    w.showLayerMenu(name, more->mapToGlobal(QPoint(0, more->height())));
}

// A double click: the row's layer becomes current, and takes the selection along.
void makeRowCurrent(MainWindow& w, int row) {
  const QString name = layerOfRow(w.layersTable, row);
  CadCanvas* c = w.canvas();
  if (name.isEmpty() || !c) return;
  // The selection is moved to the layer before that layer becomes current. The flag records which
  // of the two happened: true when objects were moved, false when just the current layer changed.
  if (c->hasMovableSelection()) {
    c->setSelectedLayer(name);
    w.layerChoiceRunning = true;
    w.appendCommand(QStringLiteral("Seleção movida para a camada: ") + name);
  } else {
    w.layerChoiceRunning = false;
  }
  c->setCurrentLayer(name);
  w.appendCommand(QStringLiteral("Camada atual: ") + name);
  if (w.layerCombo) {
    const int at = w.layerCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) {
      // The combo is brought into line silently; unblocked, its index change signal would reach
      // whatever handles a choice made by the user there.
      const QSignalBlocker block(w.layerCombo);
      w.layerCombo->setCurrentIndex(at);
    }
  }
  w.refreshLayersPanel();
  c->setFocus(Qt::OtherFocusReason);
}

void rowMenu(MainWindow& w, const QPoint& pos) {
  QTableWidget* table = w.layersTable;
  const int row = table->rowAt(pos.y());
  const QString name = layerOfRow(table, row);
  if (name.isEmpty()) return;
  // The row is selected before the menu opens, so the panel's rename and delete buttons point at
  // the same layer as the menu.
  table->selectRow(row);
  // `pos` is in viewport coordinates, as rowAt expects, so it is the viewport and not the table
  // that maps it to the screen.
  w.showLayerMenu(name, table->viewport()->mapToGlobal(pos));
}

void pickLayerColour(MainWindow& w, const QString& name, QToolButton* swatch) {
  CadCanvas* active = w.canvas();
  if (!active) return;
  // popup() returns at once, so the colour is chosen after this function has ended. The callback
  // therefore keeps the layer's name by value and a guarded window pointer, and asks for the
  // canvas again instead of keeping `active`.
  QPointer<MainWindow> self(&w);
  QMenu* menu = buildColorPickerMenu(
      &w, active->layerColor(name), active->recentColors,
      [self, name](const QColor& colour, const QString&) {
        if (!self) return;
        CadCanvas* now = self->canvas();
        if (!now) return;
        const int n = now->recolorLayer(name, colour);
        self->appendCommand(
            QStringLiteral("Camada \"%1\" — cor %2 aplicada a %3 objeto(s) (Ctrl+Z desfaz)")
                .arg(name, colorDisplayName(colour))
                .arg(n));
        self->refreshLayersPanel();
        self->refreshColorButtonForSelection();
      });
  // A new menu is built for each click, and this frees it when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(swatch->mapToGlobal(QPoint(0, swatch->height())));
}

// A row dragged by its grip and dropped on another: the layer moves there, images among
// images only.
bool dragRow(MainWindow& w, QWidget* viewport, QEvent* e) {
  // Handles the two ends of a drag: a press on the grip stores the layer's name in
  // draggedLayerName, and the release looks up the row under the pointer and moves the layer.
  // Between them that name is the sole mark that a drag is running; other events pass through.
  QTableWidget* table = w.layersTable;
  if (e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    // The grip is the first 18 px of the row, in viewport coordinates. Presses further right, or
    // with another button, stay with the table.
    if (m->button() != Qt::LeftButton || m->position().x() > 18.0) return false;
    const int row = table->rowAt(int(m->position().y()));
    const QString name = layerOfRow(table, row);
    if (name.isEmpty()) return false;
    w.draggedLayerName = name;
    // The press is swallowed below, so the table will not select the row by itself.
    table->selectRow(row);
    viewport->setCursor(Qt::SizeVerCursor);
    return true;
  }
  if (e->type() != QEvent::MouseButtonRelease || w.draggedLayerName.isEmpty()) return false;
  const QString source = w.draggedLayerName;
  // The drag state and cursor are reset before the drop is judged, so a refused drop also ends the
  // drag.
  w.draggedLayerName.clear();
  viewport->unsetCursor();
  auto* m = static_cast<QMouseEvent*>(e);
  const QString target = layerOfRow(table, table->rowAt(int(m->position().y())));
  CadCanvas* c = w.canvas();
  if (target.isEmpty() || target == source || !c) return true;
  // Lists the layers in row order and skips rows without a layer name, so that the distance below
  // counts layers and not table rows.
  QStringList order;
  for (int r = 0; r < table->rowCount(); ++r) {
    const QString n = layerOfRow(table, r);
    if (!n.isEmpty()) order << n;
  }
  if (isImageLayer(*c, source) != isImageLayer(*c, target)) {
    w.appendCommand(
        QStringLiteral("Camadas — imagem só troca de lugar com imagem, e desenho com desenho"));
    return true;
  }
  // Source at index 1 and target at index 4 give d = -3, hence three Down moves; from 4 to 1, d =
  // 3 and there are three Up moves. Source and target differ here, so d is not zero when both are
  // listed.
  const int d = int(order.indexOf(source)) - int(order.indexOf(target));
  const auto dir = d <= 0 ? CadCanvas::LayerMove::Down : CadCanvas::LayerMove::Up;
  for (int i = 0; i < std::abs(d); ++i) c->moveLayer(source, dir);
  w.appendCommand(
      QStringLiteral("Camada %1: movida para %2 de %3")
          .arg(source, d <= 0 ? QStringLiteral("baixo") : QStringLiteral("cima"), target));
  // The rows have to be rebuilt at this point, because the next step searches the table for the
  // layer's new row and selects it.
  w.refreshLayersPanelNow();
  const int at = rowOfLayer(table, source);
  if (at >= 0) table->selectRow(at);
  return true;
}

}  // namespace

// Builds the dock once: the panel, the window's pointers to the panel's widgets, the connections,
// then the saved placement. Later calls return at once. The widget pointers are set before the
// connections because many of those use them, and applyLayersDockMode comes last because it moves,
// shows and refreshes the finished dock.
void MainWindow::buildLayersDock() {
  if (layersDock) return;
  layersDock = new QDockWidget(QStringLiteral("Camadas"), this);
  // QMainWindow's saveState and restoreState recognise a dock by its object name, so changing it
  // would orphan a saved layout.
  layersDock->setObjectName(QStringLiteral("layersDock"));
  layersDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  layersDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);

  auto* panel = new LayersPanel;
  QPointer<MainWindow> self(this);
  // The panel receives a way to ask for the canvas and not the canvas itself, so it follows a
  // change of drawing and gets null once the window is gone.
  panel->setCanvasSource([self] { return self ? self->canvas() : nullptr; });
  layersHeader = panel->header();
  layersCount = panel->count();
  layerFilter = panel->filter();
  layersTable = panel->table();
  layersFooterIcon = panel->footerIcon();
  layersFooterLabel = panel->footerLabel();
  // The dock becomes the panel's parent here, which is why the panel was created without one.
  layersDock->setWidget(panel);
  panel->setStyleSheet(panelDialogStyleSheetBase(darkTheme));

  connect(layerFilter, &QLineEdit::textChanged, this, [this] { applyLayersFilter(); });
  connect(panel->newButton(), &QToolButton::clicked, this, [this] { newLayer(*this); });
  connect(panel->renameButton(), &QToolButton::clicked, this, [this] { renameSelected(*this); });
  connect(panel->deleteButton(), &QToolButton::clicked, this, [this] { deleteSelected(*this); });
  QToolButton* more = panel->moreButton();
  connect(more, &QToolButton::clicked, this, [this, more] { menuOfSelected(*this, more); });
  QPushButton* details = panel->detailsButton();
  connect(details, &QPushButton::toggled, this, [this, details](bool on) {
    // Stored before the refresh, since the rebuild passes this member on to the panel.
    layersPanelDetails = on;
    details->setText(on ? QStringLiteral("Detalhes ▾") : QStringLiteral("Detalhes ▸"));
    refreshLayersPanel();
  });
  connect(layersTable, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { makeRowCurrent(*this, row); });
  connect(layersTable, &QTableWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { rowMenu(*this, pos); });
  connect(
      panel, &LayersPanel::colourRequested, this,
      [this](const QString& name, QToolButton* swatch) { pickLayerColour(*this, name, swatch); });
  connect(panel, &LayersPanel::menuRequested, this,
          [this](const QString& name, const QPoint& at) { showLayerMenu(name, at); });
  connect(panel, &LayersPanel::layerToggled, this, [this](const QString& line) {
    appendCommand(line);
    refreshLayersPanel();
  });
  // Opacity changes are just logged; unlike a toggle, they do not ask for the rows to be
  // refreshed.
  connect(panel, &LayersPanel::opacitySet, this,
          [this](const QString& line) { appendCommand(line); });
  connect(panel, &LayersPanel::thumbnailReady, this, [this] { refreshLayersPanel(); });
  QWidget* viewport = layersTable->viewport();
  // The table owns the filter, so the filter and the viewport pointer it captures go away with it.
  viewport->installEventFilter(new FiltroArrastar(
      [this, viewport](QEvent* e) { return dragRow(*this, viewport, e); }, layersTable));

  addDockWidget(Qt::LeftDockWidgetArea, layersDock);
  connect(layersDock, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
    // Ignored until the build has finished its first placement. After that, left and right are
    // stored, and any other area leaves the last side in the settings.
    if (!layersDockAtivo) return;
    if (area == Qt::RightDockWidgetArea)
      MrvdFile::settings()->setValue(QStringLiteral("Camadas/lado"), QStringLiteral("direita"));
    else if (area == Qt::LeftDockWidgetArea)
      MrvdFile::settings()->setValue(QStringLiteral("Camadas/lado"), QStringLiteral("esquerda"));
  });
  connect(layersDock, &QDockWidget::visibilityChanged, this, [this](bool) {
    // Only while the window shows: closing the program hides everything first.
    if (!layersDockAtivo || !isVisible()) return;
    // The signal's argument is not used because it also turns false when the dock is merely behind
    // another tab; isVisible() is what gets stored.
    MrvdFile::settings()->setValue(QStringLiteral("Camadas/visivel"), layersDock->isVisible());
  });
  layersDockAtivo = true;
  applyLayersDockMode();
}

// Rebuilds the rows at once from the current canvas, theme and details switch. It does nothing
// before the dock exists. A null canvas is still passed to the panel, but the filter is then
// skipped; otherwise it runs after each rebuild, so that the typed text also applies to the new
// rows.
void MainWindow::refreshLayersPanelNow() {
  if (!layersDock || !layersTable) return;
  auto* panel = qobject_cast<LayersPanel*>(layersDock->widget());
  if (!panel) return;
  CadCanvas* c = canvas();
  panel->refresh(c, darkTheme, layersPanelDetails);
  if (c) applyLayersFilter();
}

void MainWindow::applyLayersDockMode() {
  if (!layersDock) return;
  // The saved placement is applied once; later calls stop here and leave the dock where the user
  // has put it.
  if (layersDockAtivo && layersDockModoAplicado) return;
  layersDockAtivo = true;
  layersDockModoAplicado = true;
  layersDock->toggleViewAction()->setVisible(true);
  layersDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  layersDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
  QSettings& s = *MrvdFile::settings();
  // Anything other than "direita", a missing setting included, means the left side.
  const bool right = s.value(QStringLiteral("Camadas/lado")).toString() == QLatin1String("direita");
  layersDock->setFloating(false);
  addDockWidget(right ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea, layersDock);
  resizeDocks({layersDock}, {300}, Qt::Horizontal);
  // With no saved value the dock is shown.
  layersDock->setVisible(s.value(QStringLiteral("Camadas/visivel"), true).toBool());
  refreshLayersPanel();
}

// Hides the rows whose layer name lacks the typed text, ignoring case and outer spaces; an empty
// filter shows every row that has an item in column 0.
void MainWindow::applyLayersFilter() {
  if (!layersTable) return;
  const QString filter = layerFilter ? layerFilter->text().trimmed() : QString();
  // An opacity row carries no layer name, so it follows the last named row above it. With the
  // filter "rio", the row "Rios" and its opacity row stay, while "Casas" and its opacity row are
  // hidden. This relies on an opacity row coming after its layer's row.
  QString lastLayer;
  for (int r = 0; r < layersTable->rowCount(); ++r) {
    const QTableWidgetItem* item = layersTable->item(r, 0);
    if (!item) continue;
    const QString name = item->data(Qt::UserRole).toString();
    if (!name.isEmpty()) {
      lastLayer = name;
      layersTable->setRowHidden(r,
                                !filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive));
    } else if (item->data(Qt::UserRole + 1).toString() == QLatin1String("opacidade")) {
      layersTable->setRowHidden(
          r, !filter.isEmpty() && !lastLayer.contains(filter, Qt::CaseInsensitive));
    } else {
      // Rows that are neither a layer nor an opacity control stay visible whatever the filter.
      layersTable->setRowHidden(r, false);
    }
  }
  // Rows shown again may still lack their widgets.
  LazyTableRows::of(layersTable)->materialize();
}
