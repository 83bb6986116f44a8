// The rows of the layers panel: two groups ("DESENHO", "IMAGENS"), one row per layer with
// grip, colour or thumbnail, name, badge, item count, eye, lock and menu buttons, and an
// opacity row under each image. Rebuilds are coalesced to one per event-loop turn.
#include <QDockWidget>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

#include "base/AppTheme.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/LayerPanelIcon.h"
#include "mainwindow/commands/LayerThumbnails.h"
#include "mainwindow/commands/LazyTableRows.h"

namespace {

struct PanelColors {
  QColor accent, accentBg, muted, icon, chip, border, panel, box, text, selected;
};

PanelColors panelColors(bool dark) {
  if (dark)
    return {QColor("#5f9a3a"), QColor("#28332a"), QColor("#8b949b"), QColor("#9aa3aa"),
            QColor("#353b40"), QColor("#3a4046"), QColor("#24282c"), QColor("#2c3136"),
            QColor("#e6e9ec"), QColor("#2f3a44")};
  return {QColor("#4f8a1f"), QColor("#dcebc3"), QColor("#7a838a"), QColor("#5d666d"),
          QColor("#e3e7e0"), QColor("#c9cdc5"), QColor("#eceeea"), QColor("#ffffff"),
          QColor("#23292e"), QColor("#e4ecf6")};
}

// A tool tip that shows the text's characters even when they look like markup.
QString plainToolTip(const QString& text) {
  return Qt::mightBeRichText(text)
             ? QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>")
             : text;
}

// A new sheet re-polishes the widget and all beneath it: only when it changed.
void setSheetIfChanged(QWidget* w, const QString& sheet) {
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

QString hex(const QColor& c) {
  return c.name(QColor::HexRgb);
}

QFont smaller(QFont f, double by, double floor) {
  f.setPointSizeF(std::max(floor, f.pointSizeF() - by));
  return f;
}

// Shows the menu button over the item count while the pointer is on the row.
class Passar : public QObject {
 public:
  Passar(QStackedWidget* stack, QObject* parent) : QObject(parent), stack_(stack) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Enter)
      stack_->setCurrentIndex(1);
    else if (e->type() == QEvent::Leave)
      stack_->setCurrentIndex(0);
    return false;
  }

 private:
  QStackedWidget* stack_;
};

// Items per layer (polylines, points, texts, hatches) in one pass over the drawing.
QHash<QString, int> itemCounts(const CadCanvas& c) {
  QHash<QString, int> n;
  for (const QString& l : std::as_const(c.polylineLayers)) ++n[l];
  for (const CadCanvas::SurveyPoint& p : std::as_const(c.surveyPoints)) ++n[p.layer];
  for (const CadCanvas::TextLabel& t : std::as_const(c.textLabels)) ++n[t.layer];
  for (const CadCanvas::HatchEntity& h : std::as_const(c.hatches)) ++n[h.layer];
  return n;
}

QToolButton* rowButton(QWidget* parent, const QString& name, const QIcon& icon,
                       const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setIconSize(QSize(16, 16));
  b->setFixedSize(22, 22);
  b->setIcon(icon);
  b->setToolTip(tip);
  return b;
}

}  // namespace

void MainWindow::refreshLayersPanelNow() {
  if (!layersDock || !layersTable) return;
  const PanelColors k = panelColors(darkTheme);
  if (layersHeader)
    for (QToolButton* b : layersHeader->findChildren<QToolButton*>()) {
      const QString kind = b->property("iconKind").toString();
      if (kind.isEmpty()) continue;
      if (kind == QLatin1String("plus")) {
        b->setIcon(layerPanelIcon(kind, Qt::white));
        setSheetIfChanged(
            b,
            QStringLiteral(
                "QToolButton{background:%1;border-radius:5px;} QToolButton:hover{background:%2;}")
                .arg(hex(k.accent), hex(k.accent.lighter(115))));
      } else {
        b->setIcon(layerPanelIcon(kind, k.icon));
      }
    }
  if (QWidget* panel = layersDock->widget())
    setSheetIfChanged(
        panel,
        panelDialogStyleSheetBase(darkTheme) +
            QStringLiteral("QWidget#layersPanel{background:%1;}QFrame#layerFilterBox{background:%2;"
                           "border:1px solid %3;border-radius:6px;}"
                           "QLineEdit#layerFilter{background:transparent;border:none;padding:4px "
                           "2px;color:%4;}"
                           "QPushButton#layersDetails{background:%1;border:1px solid "
                           "%3;border-radius:5px;padding:2px 9px;min-height:0px;color:%5;}"
                           "QPushButton#layersDetails:hover{background:%2;}QWidget#layersFooter{"
                           "background:%2;border-top:1px solid %3;}"
                           "QSlider#layerOpacity::groove:horizontal{height:4px;border-radius:2px;"
                           "background:%6;}"
                           "QSlider#layerOpacity::sub-page:horizontal{height:4px;border-radius:2px;"
                           "background:%7;}"
                           "QSlider#layerOpacity::handle:horizontal{width:10px;height:10px;margin:-"
                           "5px 0;border-radius:6px;background:%2;border:2px solid %7;}")
                .arg(hex(k.panel), hex(k.box), hex(k.border), hex(k.text), hex(k.icon), hex(k.chip),
                     hex(k.accent)));
  if (auto* filterIcon = layersDock->findChild<QLabel*>(QStringLiteral("layerFilterIcon")))
    filterIcon->setPixmap(layerPanelPixmap(QStringLiteral("search"), k.muted));
  if (layersCount) {
    layersCount->setFixedHeight(17);
    setSheetIfChanged(layersCount, QStringLiteral("background:%1;color:%2;border-radius:8px;"
                                                  "padding:0px 7px;font-weight:600;min-height:0px;")
                                       .arg(hex(k.chip), hex(k.icon)));
  }
  setSheetIfChanged(
      layersTable,
      QStringLiteral(
          "QTableWidget{background:transparent;border:0;} QTableWidget::item{border:0;padding:0;} "
          "QTableWidget::item:selected{background:%1;}")
          .arg(hex(k.selected)));
  layersTable->clearFocus();
  layersTable->clearSpans();
  layersTable->setRowCount(0);
  LazyTableRows* lazy = LazyTableRows::of(layersTable);
  lazy->clear();

  CadCanvas* c = canvas();
  if (!c) {
    if (layersCount) layersCount->clear();
    if (layersFooterLabel) layersFooterLabel->clear();
    return;
  }
  const QString current = c->currentLayer;
  QSet<QString> rasterLayers;
  for (const CadCanvas::RasterLayer& r : c->rasters) rasterLayers.insert(r.layer);
  QStringList imageLayers, drawingLayers;
  for (const QString& name : c->orderedLayers())
    (rasterLayers.contains(name) ? imageLayers : drawingLayers) << name;

  if (layersCount) layersCount->setText(QString::number(imageLayers.size() + drawingLayers.size()));
  if (layersFooterLabel) {
    layersFooterLabel->setTextFormat(Qt::RichText);
    layersFooterLabel->setText(QStringLiteral("Atual: <b>%1</b>").arg(current.toHtmlEscaped()));
  }
  if (layersFooterIcon)
    setSheetIfChanged(
        layersFooterIcon,
        QStringLiteral("QToolButton{background:%1;border:1px solid %2;border-radius:3px;}")
            .arg(hex(c->layerColor(current)), hex(k.border)));

  const QHash<QString, int> counts = layersPanelDetails ? itemCounts(*c) : QHash<QString, int>();
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const int viewportWidth = layersTable->viewport()->width();
  QPointer<MainWindow> self(this);

  auto heading = [&](const QString& title, const QString& note, int number) {
    const int row = layersTable->rowCount();
    layersTable->insertRow(row);
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    layersTable->setItem(row, 0, item);
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(6, 8, 4, 2);
    h->setSpacing(6);
    auto* label = new QLabel(
        QStringLiteral("<span style='font-weight:700;letter-spacing:1px;color:%1'>%2</span> "
                       "<span style='color:%3'>· %4</span>")
            .arg(hex(k.icon), title, hex(k.muted), note));
    const QFont small = smaller(label->font(), 1.5, 6.5);
    label->setFont(small);
    h->addWidget(label);
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:%1;").arg(hex(k.border)));
    h->addWidget(line, 1);
    auto* num = new QLabel(QString::number(number));
    num->setFont(small);
    num->setStyleSheet(QStringLiteral("color:%1;").arg(hex(k.muted)));
    h->addWidget(num);
    layersTable->setCellWidget(row, 0, w);
    layersTable->setRowHeight(row, 26);
  };

  auto layerRow = [&](const QString& name, bool image) {
    QString shown = name;
    bool online = false;
    if (image) {
      if (shown.startsWith(QLatin1String("Imagem - "))) shown = shown.mid(9);
      if (shown.startsWith(QLatin1String("Online - "))) shown = shown.mid(9);
      for (int i = 0; i < int(c->rasters.size()); ++i)
        if (c->rasters[std::size_t(i)].layer == name && c->rasterIsOnline(i)) online = true;
    }
    const int row = layersTable->rowCount();
    layersTable->insertRow(row);
    auto* item = new QTableWidgetItem;
    item->setData(Qt::UserRole, name);
    // Layer names come from drawings: never let them be read as markup.
    item->setToolTip(plainToolTip(online ? name + QStringLiteral(" (camada online)") : name));
    layersTable->setItem(row, 0, item);
    const bool visible = c->isLayerVisible(name);
    const bool locked = c->isLayerLocked(name);
    const bool isCurrent = !image && name == current;

    const int itemCount = counts.value(name);
    const bool details = layersPanelDetails;
    layersTable->setRowHeight(row, 32);
    // Row widgets are made when their row scrolls into view.
    lazy->set(row, [=]() -> QWidget* {
      MainWindow* mw = self;
      CadCanvas* c = mw ? mw->canvas() : nullptr;
      if (!c) return nullptr;
      auto* w = new QWidget;
      w->setObjectName(QStringLiteral("layerRow"));
      w->setAttribute(Qt::WA_Hover);
      if (isCurrent)
        w->setStyleSheet(
            QStringLiteral("#layerRow{background:%1;border-left:3px solid %2;border-radius:5px;}")
                .arg(hex(k.accentBg), hex(k.accent)));
      auto* h = new QHBoxLayout(w);
      h->setContentsMargins(isCurrent ? 2 : 5, 0, 2, 0);
      h->setSpacing(4);
      auto* grip = new QLabel(QStringLiteral("⋮⋮"));
      grip->setStyleSheet(QStringLiteral("color:%1;").arg(hex(k.muted)));
      grip->setToolTip(QStringLiteral("Arraste para mudar a ordem"));
      grip->setAttribute(Qt::WA_TransparentForMouseEvents);
      h->addWidget(grip);
      if (!image) {
        auto* swatch = new QToolButton;
        swatch->setObjectName(QStringLiteral("layerSwatch"));
        swatch->setFixedSize(14, 14);
        swatch->setToolTip(QStringLiteral("Cor da camada"));
        QColor colour = c->layerColor(name);
        if (!visible) colour.setAlpha(90);
        swatch->setStyleSheet(
            QStringLiteral(
                "QToolButton{background:%1;border:1px solid %2;border-radius:4px;min-width:0px;"
                "min-height:0px;max-width:14px;max-height:14px;padding:0px;margin:0px;}")
                .arg(colour.name(QColor::HexArgb), hex(k.border)));
        h->addWidget(swatch);
        QObject::connect(swatch, &QToolButton::clicked, mw, [self, name, swatch] {
          if (!self) return;
          CadCanvas* active = self->canvas();
          if (!active) return;
          QMenu* menu = buildColorPickerMenu(
              self, active->layerColor(name), active->recentColors,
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
          menu->setAttribute(Qt::WA_DeleteOnClose);
          menu->popup(swatch->mapToGlobal(QPoint(0, swatch->height())));
        });
      } else {
        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("layerThumbnail"));
        picture->setFixedSize(22, 16);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setScaledContents(true);
        QImage thumb;
        int rasterIndex = -1;
        for (int i = 0; i < int(c->rasters.size()) && rasterIndex < 0; ++i)
          if (c->rasters[std::size_t(i)].layer == name) rasterIndex = i;
        if (!online && rasterIndex >= 0) {
          const CadCanvas::RasterLayer& r = c->rasters[std::size_t(rasterIndex)];
          LayerThumbnails::lookup(
              r.path, r.bounds, mw,
              [self] {
                if (self) self->refreshLayersPanel();
              },
              &thumb);
        }
        if (!thumb.isNull()) {
          picture->setPixmap(QPixmap::fromImage(thumb));
          picture->setStyleSheet(
              QStringLiteral("border:1px solid %1;border-radius:3px;").arg(hex(k.border)));
          if (!visible) {
            auto* fade = new QGraphicsOpacityEffect(picture);
            fade->setOpacity(0.4);
            picture->setGraphicsEffect(fade);
          }
        } else {
          picture->setPixmap(
              icon(online ? QStringLiteral("onlinelayer") : QStringLiteral("geotiff"), k.icon)
                  .pixmap(22, 16));
        }
        h->addWidget(picture);
      }
      auto* label = new QLabel;
      label->setObjectName(QStringLiteral("layerName"));
      label->setTextFormat(Qt::PlainText);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      label->setMinimumWidth(40);
      QFont nameFont = label->font();
      if (isCurrent) nameFont.setWeight(QFont::Bold);
      label->setFont(nameFont);
      if (!visible) label->setStyleSheet(QStringLiteral("color:%1;").arg(hex(k.muted)));
      const int g = QFontMetrics(grip->font()).horizontalAdvance(QStringLiteral("⋮⋮")) + 4;
      int budget = isCurrent
                       ? viewportWidth - 4 - g - 100 -
                             QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("ATUAL")) - 32
                       : viewportWidth - 7 - g - (image ? 102 : 100) - 4;
      budget = std::max(budget, 50);
      label->setText(QFontMetrics(nameFont).elidedText(shown, Qt::ElideRight, budget));
      h->addWidget(label, 1);
      if (isCurrent) {
        auto* badge = new QLabel(QStringLiteral("ATUAL"));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont bf = smaller(badge->font(), 2.5, 6);
        bf.setWeight(QFont::Bold);
        badge->setFont(bf);
        badge->setFixedHeight(15);
        badge->setStyleSheet(
            QStringLiteral(
                "background:%1;color:white;border-radius:7px;padding:0px 5px;min-height:0px;")
                .arg(hex(k.accent)));
        h->addWidget(badge);
      }
      auto* stack = new QStackedWidget;
      stack->setFixedWidth(image ? 20 : 26);
      stack->setAttribute(Qt::WA_TranslucentBackground);
      stack->setStyleSheet(QStringLiteral("background:transparent;"));
      if (!image && details) {
        auto* count = new QLabel(br.toString(itemCount));
        count->setObjectName(QStringLiteral("layerCount"));
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setAttribute(Qt::WA_TransparentForMouseEvents);
        count->setStyleSheet(QStringLiteral("color:%1;").arg(hex(k.muted)));
        count->setFont(smaller(count->font(), 1, 6.5));
        count->setToolTip(QStringLiteral("itens na camada (linhas, pontos, textos, hachuras)"));
        stack->addWidget(count);
      } else {
        stack->addWidget(new QWidget);
      }
      auto* more = new QToolButton;
      more->setObjectName(QStringLiteral("layerRowMore"));
      more->setAutoRaise(true);
      more->setIconSize(QSize(14, 14));
      more->setFixedSize(20, 24);
      more->setIcon(layerPanelIcon(QStringLiteral("dots"), k.icon));
      more->setToolTip(QStringLiteral("Mais opções"));
      stack->addWidget(more);
      stack->setCurrentIndex(0);
      h->addWidget(stack);
      auto* eye = rowButton(
          w, QStringLiteral("layerEye"),
          layerPanelIcon(visible ? QStringLiteral("eye") : QStringLiteral("eyeoff"), k.icon),
          visible ? QStringLiteral("Esconder a camada") : QStringLiteral("Mostrar a camada"));
      h->addWidget(eye);
      auto* lock = rowButton(
          w, QStringLiteral("layerLock"),
          locked ? layerPanelIcon(QStringLiteral("lock"), QColor("#d08a10"))
                 : layerPanelIcon(QStringLiteral("unlock"), k.icon),
          locked ? QStringLiteral("Desbloquear") : QStringLiteral("Bloquear (não deixa mexer)"));
      h->addWidget(lock);
      w->installEventFilter(new Passar(stack, w));
      QObject::connect(eye, &QToolButton::clicked, mw, [self, name] {
        CadCanvas* active = self ? self->canvas() : nullptr;
        if (!active) return;
        active->toggleLayer(name);
        self->appendCommand(QStringLiteral("Camada %1: %2")
                                .arg(name, active->isLayerVisible(name)
                                               ? QStringLiteral("ligada")
                                               : QStringLiteral("desligada")));
        self->refreshLayersPanel();
      });
      QObject::connect(lock, &QToolButton::clicked, mw, [self, name] {
        CadCanvas* active = self ? self->canvas() : nullptr;
        if (!active) return;
        active->toggleLayerLock(name);
        self->appendCommand(QStringLiteral("Camada %1: %2")
                                .arg(name, active->isLayerLocked(name)
                                               ? QStringLiteral("bloqueada")
                                               : QStringLiteral("desbloqueada")));
        self->refreshLayersPanel();
      });
      QObject::connect(more, &QToolButton::clicked, mw, [self, name, more] {
        if (self) self->showLayerMenu(name, more->mapToGlobal(QPoint(0, more->height())));
      });
      return w;
    });
    if (!image) return;
    const int orow = layersTable->rowCount();
    layersTable->insertRow(orow);
    auto* oitem = new QTableWidgetItem;
    oitem->setFlags(Qt::ItemIsEnabled);
    oitem->setData(Qt::UserRole + 1, QStringLiteral("opacidade"));
    layersTable->setItem(orow, 0, oitem);
    layersTable->setRowHeight(orow, 22);
    lazy->set(orow, [=]() -> QWidget* {
      MainWindow* mw = self;
      CadCanvas* c = mw ? mw->canvas() : nullptr;
      if (!c) return nullptr;
      auto* ow = new QWidget;
      auto* oh = new QHBoxLayout(ow);
      oh->setContentsMargins(34, 0, 6, 4);
      oh->setSpacing(6);
      auto* caption = new QLabel(QStringLiteral("opacidade"));
      const QFont small = smaller(caption->font(), 1.5, 6.5);
      caption->setFont(small);
      caption->setStyleSheet(QStringLiteral("color:%1;").arg(hex(k.muted)));
      oh->addWidget(caption);
      auto* slider = new QSlider(Qt::Horizontal);
      slider->setObjectName(QStringLiteral("layerOpacity"));
      slider->setRange(5, 100);
      slider->setSingleStep(5);
      slider->setPageStep(10);
      slider->setValue(int(std::lround(c->rasterOpacityOfLayer(name) * 100)));
      oh->addWidget(slider, 1);
      auto* percent = new QLabel(QStringLiteral("%1%").arg(slider->value()));
      percent->setObjectName(QStringLiteral("layerOpacityValue"));
      percent->setFont(small);
      percent->setStyleSheet(QStringLiteral("color:%1;").arg(hex(k.muted)));
      percent->setFixedWidth(34);
      oh->addWidget(percent);
      QObject::connect(slider, &QSlider::valueChanged, mw, [self, name, percent](int v) {
        CadCanvas* active = self ? self->canvas() : nullptr;
        if (!active) return;
        active->setRasterOpacityOfLayer(name, v / 100.0);
        percent->setText(QStringLiteral("%1%").arg(v));
      });
      QObject::connect(slider, &QSlider::sliderReleased, mw, [self, name, slider] {
        if (self && self->canvas())
          self->appendCommand(
              QStringLiteral("Camada %1: opacidade %2%").arg(name).arg(slider->value()));
      });
      return ow;
    });
  };

  heading(QStringLiteral("DESENHO"), QStringLiteral("o de cima fica por cima"),
          int(drawingLayers.size()));
  for (const QString& name : drawingLayers) layerRow(name, false);
  if (!imageLayers.isEmpty()) {
    heading(QStringLiteral("IMAGENS"), QStringLiteral("atrás do desenho"), int(imageLayers.size()));
    for (const QString& name : imageLayers) layerRow(name, true);
  }
  applyLayersFilter();
}
