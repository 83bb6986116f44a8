// The layers dock: header (title, count, new/rename/delete/more), filter, the table whose
// rows the panel rebuild makes, the footer with the current layer and the details toggle;
// where the dock sits and whether it shows, the filter and the drag that reorders layers.
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "base/AppTheme.h"
#include "base/MrvdFile.h"
#include "base/MrvdInput.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerActions.h"
#include "mainwindow/commands/LayerComboBox.h"
#include "mainwindow/commands/LazyTableRows.h"

namespace {

// The drag of a row's grip is read off the table's viewport by this filter.
class FiltroArrastar : public QObject {
 public:
  FiltroArrastar(std::function<bool(QEvent*)> f, QObject* parent)
      : QObject(parent), f_(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override { return f_(e); }

 private:
  std::function<bool(QEvent*)> f_;
};

QString selectedLayer(const QTableWidget* table) {
  const QList<QTableWidgetItem*> items =
      table ? table->selectedItems() : QList<QTableWidgetItem*>();
  return items.isEmpty() ? QString() : items.first()->data(Qt::UserRole).toString();
}

}  // namespace

void MainWindow::buildLayersDock() {
  if (layersDock) return;
  layersDock = new QDockWidget(QStringLiteral("Camadas"), this);
  layersDock->setObjectName(QStringLiteral("layersDock"));
  layersDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  layersDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);

  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("layersPanel"));
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(8, 8, 8, 8);
  v->setSpacing(6);

  layersHeader = new QWidget(panel);
  layersHeader->setObjectName(QStringLiteral("layersHeader"));
  auto* h = new QHBoxLayout(layersHeader);
  h->setContentsMargins(2, 0, 0, 0);
  h->setSpacing(4);
  auto* title = new QLabel(QStringLiteral("Camadas"), layersHeader);
  title->setObjectName(QStringLiteral("layersTitle"));
  QFont tf = title->font();
  tf.setWeight(QFont::Bold);
  tf.setPointSizeF(tf.pointSizeF() + 1);
  title->setFont(tf);
  h->addWidget(title);
  layersCount = new QLabel(layersHeader);
  layersCount->setObjectName(QStringLiteral("layersCount"));
  h->addWidget(layersCount);
  h->addStretch();
  struct HeaderButton {
    const char* name;
    const char* tip;
    const char* kind;
  };
  static const HeaderButton kButtons[] = {
      {"layerNew", "Nova camada", "plus"},
      {"layerRename", "Renomear a camada selecionada", "pencil"},
      {"layerDelete", "Deletar a camada selecionada (imagem: remove a imagem do desenho)", "trash"},
      {"layerMore", "Mais opções da camada selecionada", "dots"},
  };
  QToolButton* buttons[4] = {};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(layersHeader);
    b->setObjectName(QString::fromLatin1(kButtons[i].name));
    b->setToolTip(QString::fromUtf8(kButtons[i].tip));
    b->setProperty("iconKind", QString::fromLatin1(kButtons[i].kind));
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(28, 28);
    h->addWidget(b);
    buttons[i] = b;
  }
  v->addWidget(layersHeader);

  auto* filterBox = new QFrame(panel);
  filterBox->setObjectName(QStringLiteral("layerFilterBox"));
  auto* fh = new QHBoxLayout(filterBox);
  fh->setContentsMargins(7, 0, 3, 0);
  fh->setSpacing(4);
  auto* filterIcon = new QLabel(filterBox);
  filterIcon->setObjectName(QStringLiteral("layerFilterIcon"));
  filterIcon->setFixedSize(14, 14);
  filterIcon->setScaledContents(true);
  fh->addWidget(filterIcon, 0, Qt::AlignVCenter);
  layerFilter = new QLineEdit(filterBox);
  layerFilter->setObjectName(QStringLiteral("layerFilter"));
  layerFilter->setPlaceholderText(QStringLiteral("Filtrar camadas…"));
  layerFilter->setClearButtonEnabled(true);
  fh->addWidget(layerFilter, 1);
  v->addWidget(filterBox);
  connect(layerFilter, &QLineEdit::textChanged, this, [this] { applyLayersFilter(); });

  layersTable = new QTableWidget(0, 1, panel);
  layersTable->setObjectName(QStringLiteral("layersTable"));
  layersTable->horizontalHeader()->hide();
  layersTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  layersTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  layersTable->setSelectionMode(QAbstractItemView::SingleSelection);
  layersTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layersTable->verticalHeader()->hide();
  layersTable->setShowGrid(false);
  layersTable->setFrameShape(QFrame::NoFrame);
  layersTable->setFocusPolicy(Qt::NoFocus);
  layersTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layersTable->setContextMenuPolicy(Qt::CustomContextMenu);
  v->addWidget(layersTable, 1);

  auto* footer = new QWidget(panel);
  footer->setObjectName(QStringLiteral("layersFooter"));
  auto* foot = new QHBoxLayout(footer);
  foot->setContentsMargins(4, 6, 2, 0);
  foot->setSpacing(6);
  auto* swatch = new QToolButton(footer);
  swatch->setFixedSize(12, 12);
  swatch->setEnabled(false);
  layersFooterIcon = swatch;
  foot->addWidget(swatch);
  layersFooterLabel = new QLabel(footer);
  layersFooterLabel->setObjectName(QStringLiteral("layersFooterLabel"));
  foot->addWidget(layersFooterLabel, 1);
  auto* details = new QPushButton(QStringLiteral("Detalhes ▾"), footer);
  details->setObjectName(QStringLiteral("layersDetails"));
  details->setCheckable(true);
  details->setChecked(true);
  details->setToolTip(QStringLiteral("Mostrar/esconder a quantidade de itens de cada camada"));
  foot->addWidget(details);
  v->addWidget(footer);

  layersDock->setWidget(panel);
  panel->setStyleSheet(panelDialogStyleSheetBase(darkTheme));

  // Header and footer.
  connect(buttons[0], &QToolButton::clicked, this, [this] {
    CadCanvas* c = canvas();
    if (!c) return;
    bool ok = false;
    const QString name =
        MrvdInput::getText(this, QStringLiteral("Nova camada"), QStringLiteral("Nome da camada:"),
                           QLineEdit::Normal, QString(), &ok)
            .trimmed();
    c = canvas();
    if (!ok || name.isEmpty() || !c) return;
    if (c->addLayer(name)) {
      appendCommand(QStringLiteral("Nova camada criada: ") + name);
      refreshLayers();
    } else {
      MrvdMsg::warning(this, QStringLiteral("Camadas"),
                       QStringLiteral("Já existe uma camada com esse nome."), QMessageBox::Ok,
                       QMessageBox::NoButton);
    }
  });
  connect(buttons[1], &QToolButton::clicked, this, [this] {
    if (!canvas()) return;
    const QString name = selectedLayer(layersTable);
    if (name.isEmpty())
      appendCommand(QStringLiteral("Camadas — selecione a camada na lista para renomear"));
    else
      askRenameLayer(*this, name);
  });
  connect(buttons[2], &QToolButton::clicked, this, [this] {
    CadCanvas* c = canvas();
    if (!c) return;
    const QString name = selectedLayer(layersTable);
    if (name.isEmpty())
      appendCommand(QStringLiteral("Camadas — selecione a camada na lista para deletar"));
    else if (isImageLayer(*c, name))
      askDeleteImageLayer(*this, name);
    else
      askDeleteDrawingLayer(*this, name);
  });
  QToolButton* more = buttons[3];
  connect(more, &QToolButton::clicked, this, [this, more] {
    const QString name = selectedLayer(layersTable);
    if (name.isEmpty())
      appendCommand(QStringLiteral("Camadas — selecione a camada na lista"));
    else
      showLayerMenu(name, more->mapToGlobal(QPoint(0, more->height())));
  });
  connect(details, &QPushButton::toggled, this, [this, details](bool on) {
    layersPanelDetails = on;
    details->setText(on ? QStringLiteral("Detalhes ▾") : QStringLiteral("Detalhes ▸"));
    refreshLayersPanel();
  });

  // Table.
  connect(layersTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    const QString name = layerOfRow(layersTable, row);
    CadCanvas* c = canvas();
    if (name.isEmpty() || !c) return;
    if (c->hasMovableSelection()) {
      c->setSelectedLayer(name);
      layerChoiceRunning = true;
      appendCommand(QStringLiteral("Seleção movida para a camada: ") + name);
    } else {
      layerChoiceRunning = false;
    }
    c->setCurrentLayer(name);
    appendCommand(QStringLiteral("Camada atual: ") + name);
    if (layerCombo) {
      const int at = layerCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (at >= 0) {
        const QSignalBlocker block(layerCombo);
        layerCombo->setCurrentIndex(at);
      }
    }
    refreshLayersPanel();
    c->setFocus(Qt::OtherFocusReason);
  });
  connect(layersTable, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const int row = layersTable->rowAt(pos.y());
    const QString name = layerOfRow(layersTable, row);
    if (name.isEmpty()) return;
    layersTable->selectRow(row);
    showLayerMenu(name, layersTable->viewport()->mapToGlobal(pos));
  });

  QWidget* viewport = layersTable->viewport();
  auto* drag = new FiltroArrastar(
      [this, viewport](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress) {
          auto* m = static_cast<QMouseEvent*>(e);
          if (m->button() != Qt::LeftButton || m->position().x() > 18.0) return false;
          const int row = layersTable->rowAt(int(m->position().y()));
          const QString name = layerOfRow(layersTable, row);
          if (name.isEmpty()) return false;
          draggedLayerName = name;
          layersTable->selectRow(row);
          viewport->setCursor(Qt::SizeVerCursor);
          return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && !draggedLayerName.isEmpty()) {
          const QString source = draggedLayerName;
          draggedLayerName.clear();
          viewport->unsetCursor();
          auto* m = static_cast<QMouseEvent*>(e);
          const QString target =
              layerOfRow(layersTable, layersTable->rowAt(int(m->position().y())));
          CadCanvas* c = canvas();
          if (target.isEmpty() || target == source || !c) return true;
          QStringList order;
          for (int r = 0; r < layersTable->rowCount(); ++r) {
            const QString n = layerOfRow(layersTable, r);
            if (!n.isEmpty()) order << n;
          }
          if (isImageLayer(*c, source) != isImageLayer(*c, target)) {
            appendCommand(QStringLiteral(
                "Camadas — imagem só troca de lugar com imagem, e desenho com desenho"));
            return true;
          }
          const int d = int(order.indexOf(source)) - int(order.indexOf(target));
          const auto dir = d <= 0 ? CadCanvas::LayerMove::Down : CadCanvas::LayerMove::Up;
          for (int i = 0; i < std::abs(d); ++i) c->moveLayer(source, dir);
          appendCommand(
              QStringLiteral("Camada %1: movida para %2 de %3")
                  .arg(source, d <= 0 ? QStringLiteral("baixo") : QStringLiteral("cima"), target));
          refreshLayersPanelNow();
          const int at = rowOfLayer(layersTable, source);
          if (at >= 0) layersTable->selectRow(at);
          return true;
        }
        return false;
      },
      layersTable);
  viewport->installEventFilter(drag);

  addDockWidget(Qt::LeftDockWidgetArea, layersDock);
  connect(layersDock, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
    if (!layersDockAtivo) return;
    if (area == Qt::RightDockWidgetArea)
      MrvdFile::settings()->setValue(QStringLiteral("Camadas/lado"), QStringLiteral("direita"));
    else if (area == Qt::LeftDockWidgetArea)
      MrvdFile::settings()->setValue(QStringLiteral("Camadas/lado"), QStringLiteral("esquerda"));
  });
  connect(layersDock, &QDockWidget::visibilityChanged, this, [this](bool) {
    // Only while the window shows: closing the program hides everything first.
    if (!layersDockAtivo || !isVisible()) return;
    MrvdFile::settings()->setValue(QStringLiteral("Camadas/visivel"), layersDock->isVisible());
  });
  layersDockAtivo = true;
  applyLayersDockMode();
}

void MainWindow::applyLayersDockMode() {
  if (!layersDock) return;
  if (layersDockAtivo && layersDockModoAplicado) return;
  layersDockAtivo = true;
  layersDockModoAplicado = true;
  layersDock->toggleViewAction()->setVisible(true);
  layersDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  layersDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
  QSettings& s = *MrvdFile::settings();
  const bool right = s.value(QStringLiteral("Camadas/lado")).toString() == QLatin1String("direita");
  layersDock->setFloating(false);
  addDockWidget(right ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea, layersDock);
  resizeDocks({layersDock}, {300}, Qt::Horizontal);
  layersDock->setVisible(s.value(QStringLiteral("Camadas/visivel"), true).toBool());
  refreshLayersPanel();
}

void MainWindow::applyLayersFilter() {
  if (!layersTable) return;
  const QString filter = layerFilter ? layerFilter->text().trimmed() : QString();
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
      layersTable->setRowHidden(r, false);
    }
  }
  // Rows shown again may still lack their widgets.
  LazyTableRows::of(layersTable)->materialize();
}
