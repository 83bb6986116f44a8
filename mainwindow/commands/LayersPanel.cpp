// The layers panel: its header, filter, table and footer, the theme's sheets and the rows
// rebuilt from a drawing (coalesced by the window to one rebuild per event-loop turn).
#include "mainwindow/commands/LayersPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/AppTheme.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/IconSet.h"
#include "mainwindow/commands/ElidedLabel.h"
#include "mainwindow/commands/LayerActions.h"
#include "mainwindow/commands/LayerPanelIcon.h"
#include "mainwindow/commands/LayerThumbnails.h"
#include "mainwindow/commands/LazyTableRows.h"

namespace {

// Built by position in panelColors(), so the order of these fields must match both lists there. A
// colour swapped or added in one place would shift the rest without a compile error.
struct PanelColors {
  QColor accent, accentBg, muted, icon, chip, border, panel, box, text, selected;
};

// Both themes return the same roles in the same order. The result is a plain value, so row
// builders can keep a copy for use after refresh() has ended.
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
  // A layer named "<b>X</b>" would show as a bold X, so it is escaped and wrapped in <qt>, which
  // makes the tip rich text that prints the tags. Ordinary text goes out unescaped, since a plain
  // tip would show "&amp;" for "&".
  return Qt::mightBeRichText(text)
             ? QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>")
             : text;
}

// A new sheet re-polishes the widget and all beneath it: only when it changed.
void setSheetIfChanged(QWidget* w, const QString& sheet) {
  // refresh() runs restyle() each time, so without this comparison every rebuild would pay for a
  // full polish even with the same theme.
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

QString hex(const QColor& c) {
  return c.name(QColor::HexRgb);
}

// Lowers the point size by `by` but not under `floor`: 9 pt less 1.5 gives 7.5, while 7 pt would
// give 5.5 and stops at 6.5. A font sized in pixels reports -1 points and so also ends at the
// floor.
QFont smaller(QFont f, double by, double floor) {
  f.setPointSizeF(std::max(floor, f.pointSizeF() - by));
  return f;
}

// Shows the menu button over the item count while the pointer is on the row.
class Passar : public QObject {
 public:
  // The filter's parent is the row widget that also holds the stack, so both go away with the row
  // and the raw pointer needs no guard.
  Passar(QStackedWidget* stack, QObject* parent) : QObject(parent), stack_(stack) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // Relies on the order in which the row fills the stack: page 0 is the count or a blank, page 1
    // the menu button. Moving from the row onto one of its own buttons sends the row no Leave, so
    // the menu button stays up while it is being reached.
    if (e->type() == QEvent::Enter)
      stack_->setCurrentIndex(1);
    else if (e->type() == QEvent::Leave)
      stack_->setCurrentIndex(0);
    // The event is only watched; returning true would keep Enter and Leave from the row itself.
    return false;
  }

 private:
  QStackedWidget* stack_;
};

// Items per layer (polylines, points, texts, hatches) in one pass over the drawing.
QHash<QString, int> itemCounts(const CadCanvas& c) {
  // operator[] starts a new layer at 0 before the increment, so only layers with at least one item
  // get an entry. The as_const loops keep the shared Qt containers from detaching, which would
  // copy the drawing's lists just to count them.
  QHash<QString, int> n;
  for (const QString& l : std::as_const(c.polylineLayers)) ++n[l];
  for (const CadCanvas::SurveyPoint& p : std::as_const(c.surveyPoints)) ++n[p.layer];
  for (const CadCanvas::TextLabel& t : std::as_const(c.textLabels)) ++n[t.layer];
  for (const CadCanvas::HatchEntity& h : std::as_const(c.hatches)) ++n[h.layer];
  for (const CadCanvas::TableEntity& t : std::as_const(c.tables)) ++n[t.layer];
  for (const CadCanvas::PropertyInfoBlock& b : std::as_const(c.infoBlocks)) ++n[b.layer];
  for (const CadCanvas::ImageEntity& i : std::as_const(c.images)) ++n[i.layer];
  return n;
}

// Makes the eye and lock buttons with one fixed size, so they form straight columns down the
// table. The caller still has to put the button in a layout and connect it.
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

// Builds the fixed widgets once, with no theme icons or colours and no rows. Those come from
// restyle() and refresh(), so the panel needs a refresh before it looks complete.
LayersPanel::LayersPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("layersPanel"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(8, 8, 8, 8);
  v->setSpacing(6);

  header_ = new QWidget(this);
  header_->setObjectName(QStringLiteral("layersHeader"));
  auto* h = new QHBoxLayout(header_);
  h->setContentsMargins(2, 0, 0, 0);
  h->setSpacing(4);
  auto* title = new QLabel(QStringLiteral("Camadas"), header_);
  title->setObjectName(QStringLiteral("layersTitle"));
  QFont tf = title->font();
  tf.setWeight(QFont::Bold);
  tf.setPointSizeF(tf.pointSizeF() + 1);
  title->setFont(tf);
  h->addWidget(title);
  count_ = new QLabel(header_);
  count_->setObjectName(QStringLiteral("layersCount"));
  h->addWidget(count_);
  h->addStretch();
  struct HeaderButton {
    const char* name;
    const char* tip;
    const char* kind;
  };
  // The order is a contract with the header's accessors: index 0 is newButton(), 1 renameButton(),
  // 2 deleteButton() and 3 moreButton(). The tips hold accented letters and are therefore read as
  // UTF-8, while names and kinds are plain ASCII.
  static const HeaderButton kButtons[] = {
      {"layerNew", "Nova camada", "plus"},
      {"layerRename", "Renomear a camada selecionada", "pencil"},
      {"layerDelete", "Deletar a camada selecionada (imagem: remove a imagem do desenho)", "trash"},
      {"layerMore", "Mais opções da camada selecionada", "dots"},
  };
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(header_);
    b->setObjectName(QString::fromLatin1(kButtons[i].name));
    b->setToolTip(QString::fromUtf8(kButtons[i].tip));
    // restyle() reads this property to pick the icon and skips header buttons that lack it.
    b->setProperty("iconKind", QString::fromLatin1(kButtons[i].kind));
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(28, 28);
    h->addWidget(b);
    buttons_[i] = b;
  }
  v->addWidget(header_);

  auto* filterBox = new QFrame(this);
  filterBox->setObjectName(QStringLiteral("layerFilterBox"));
  auto* fh = new QHBoxLayout(filterBox);
  fh->setContentsMargins(7, 0, 3, 0);
  fh->setSpacing(4);
  auto* filterIcon = new QLabel(filterBox);
  filterIcon->setObjectName(QStringLiteral("layerFilterIcon"));
  filterIcon->setFixedSize(14, 14);
  filterIcon->setScaledContents(true);
  fh->addWidget(filterIcon, 0, Qt::AlignVCenter);
  filter_ = new QLineEdit(filterBox);
  filter_->setObjectName(QStringLiteral("layerFilter"));
  filter_->setPlaceholderText(QStringLiteral("Filtrar camadas…"));
  filter_->setClearButtonEnabled(true);
  fh->addWidget(filter_, 1);
  v->addWidget(filterBox);

  // One stretched column holds a whole row widget, so the name, count and buttons are laid out by
  // the row's own layout and not by table columns.
  table_ = new QTableWidget(0, 1, this);
  table_->setObjectName(QStringLiteral("layersTable"));
  table_->horizontalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->setShowGrid(false);
  table_->setFrameShape(QFrame::NoFrame);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The table shows no menu itself; it emits customContextMenuRequested for whoever connects to
  // it.
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  v->addWidget(table_, 1);

  auto* footer = new QWidget(this);
  footer->setObjectName(QStringLiteral("layersFooter"));
  auto* foot = new QHBoxLayout(footer);
  foot->setContentsMargins(4, 6, 2, 0);
  foot->setSpacing(6);
  auto* swatch = new QToolButton(footer);
  swatch->setFixedSize(12, 12);
  // Disabled because it only displays the current layer's colour; refresh() paints it through its
  // sheet.
  swatch->setEnabled(false);
  footerIcon_ = swatch;
  foot->addWidget(swatch);
  footerLabel_ = new QLabel(footer);
  footerLabel_->setObjectName(QStringLiteral("layersFooterLabel"));
  foot->addWidget(footerLabel_, 1);
  details_ = new QPushButton(QStringLiteral("Detalhes ▾"), footer);
  details_->setObjectName(QStringLiteral("layersDetails"));
  details_->setCheckable(true);
  // Sets only the button's starting state. Toggling it changes no row by itself, as refresh()
  // takes the choice through its `details` argument.
  details_->setChecked(true);
  details_->setToolTip(QStringLiteral("Mostrar/esconder a quantidade de itens de cada camada"));
  foot->addWidget(details_);
  v->addWidget(footer);
}

void LayersPanel::setCanvasSource(std::function<CadCanvas*()> source) {
  canvasSource_ = std::move(source);
}

// Asks the source on each call and keeps no pointer, so a row button clicked after the active
// drawing changed acts on the new one. Gives null when no source was set or the source has no
// drawing, and callers check for that.
CadCanvas* LayersPanel::activeCanvas() const {
  return canvasSource_ ? canvasSource_() : nullptr;
}

// Can run without a drawing, as it touches only the panel's own widgets. In the large sheet below,
// %1 to %8 stand for panel, box, border, text, icon, chip, accent and selected, in the order of
// the arg() call. That call binds to the literal alone, so the base sheet before it goes through
// unchanged.
void LayersPanel::restyle(bool darkTheme) {
  const PanelColors k = panelColors(darkTheme);
  for (QToolButton* b : header_->findChildren<QToolButton*>()) {
    const QString kind = b->property("iconKind").toString();
    if (kind.isEmpty()) continue;
    // The new-layer button is the one filled with the accent colour, so its icon is white in both
    // themes; the other icons take the theme's icon colour.
    if (kind == QLatin1String("plus")) {
      b->setIcon(layerPanelIcon(kind, Qt::white));
      setSheetIfChanged(
          b, QStringLiteral(
                 "QToolButton{background:%1;border-radius:5px;} QToolButton:hover{background:%2;}")
                 .arg(hex(k.accent), hex(k.accent.lighter(115))));
    } else {
      b->setIcon(layerPanelIcon(kind, k.icon));
    }
  }
  // The count's and the table's rules are the panel's too (by name, so they win over the
  // dialogs' rules as their own sheets did): one sheet to polish at a theme switch.
  setSheetIfChanged(
      this,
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
                         "5px 0;border-radius:6px;background:%2;border:2px solid %7;}"
                         "QLabel#layersCount{background:%6;color:%5;border-radius:8px;padding:0px "
                         "7px;font-weight:600;min-height:0px;}"
                         "QTableWidget#layersTable{background:transparent;border:0;} "
                         "QTableWidget#layersTable::item{border:0;padding:0;} "
                         "QTableWidget#layersTable::item:selected{background:%8;}")
              .arg(hex(k.panel), hex(k.box), hex(k.border), hex(k.text), hex(k.icon), hex(k.chip),
                   hex(k.accent), hex(k.selected)));
  if (auto* filterIcon = findChild<QLabel*>(QStringLiteral("layerFilterIcon")))
    filterIcon->setPixmap(layerPanelPixmap(QStringLiteral("search"), k.muted));
  // One pixel more than twice the 8px corner radius in the sheet, which gives the count its pill
  // shape.
  count_->setFixedHeight(17);
}

// Rows and their pending builders must go together: builders are stored by row number, so one left
// behind would put an old layer's widget into the new row with that number.
void LayersPanel::clearRows() {
  table_->clearFocus();
  table_->clearSpans();
  table_->setRowCount(0);
  LazyTableRows::of(table_)->clear();
}

void LayersPanel::refresh(CadCanvas* c, bool darkTheme, bool details) {
  // The old rows go before the restyle, so the new sheets do not polish them once more.
  clearRows();
  // The helper is a child of the table and is reused, so the pointer stays good for the whole
  // refresh. Here it only receives builders; the row widgets appear when its materialize() runs.
  LazyTableRows* lazy = LazyTableRows::of(table_);
  restyle(darkTheme);
  const PanelColors k = panelColors(darkTheme);

  // Comes after the restyle, so a panel with no drawing still follows the theme. The rows are
  // already gone and only the texts are left to clear.
  if (!c) {
    count_->clear();
    footerLabel_->clear();
    return;
  }
  const QString current = c->currentLayer;
  // A layer belongs to the images group as soon as one raster sits on it, even if it holds drawn
  // items too. A set keeps the test cheap for each layer.
  QSet<QString> rasterLayers;
  for (const CadCanvas::RasterLayer& r : c->rasters) rasterLayers.insert(r.layer);
  // Both lists keep the order given by orderedLayers(), so splitting the layers does not change
  // their stacking order within a group.
  QStringList imageLayers, drawingLayers;
  for (const QString& name : c->orderedLayers())
    (rasterLayers.contains(name) ? imageLayers : drawingLayers) << name;

  // Counts the layers of both groups and not the table's rows, which also include headings and
  // opacity rows: 5 drawing layers and 2 images show 7.
  count_->setText(QString::number(imageLayers.size() + drawingLayers.size()));
  footerLabel_->setTextFormat(Qt::RichText);
  // The label is rich text for the bold name, so the layer's name is escaped or its own "<" would
  // be read as a tag.
  footerLabel_->setText(QStringLiteral("Atual: <b>%1</b>").arg(current.toHtmlEscaped()));
  setSheetIfChanged(
      footerIcon_,
      QStringLiteral("QToolButton{background:%1;border:1px solid %2;border-radius:3px;}")
          .arg(hex(c->layerColor(current)), hex(k.border)));

  // The pass over the whole drawing is skipped when counts are not shown; the empty hash then
  // gives 0 for each layer, and no row displays it.
  const QHash<QString, int> counts = details ? itemCounts(*c) : QHash<QString, int>();
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  // Copied into the row builders and click handlers, which run long after this call. It turns null
  // if the panel is destroyed, where a raw pointer would dangle.
  QPointer<LayersPanel> self(this);

  // Adds a group title at the end of the table. It captures by reference, which works only because
  // it is called inside refresh(); its widget is made at once, without a lazy builder.
  auto heading = [&](const QString& title, const QString& note, int number) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* item = new QTableWidgetItem;
    // Without the selectable flag a heading cannot become the selected row. It also carries no
    // UserRole data, so it does not pass for a layer.
    item->setFlags(Qt::ItemIsEnabled);
    table_->setItem(row, 0, item);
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
    table_->setCellWidget(row, 0, w);
    table_->setRowHeight(row, 26);
  };

  // Adds a layer's row at the end, and for an image a second row for its opacity. The cheap parts,
  // item, tip and height, are made now for every layer; the widgets are left to the builders, so a
  // drawing with many layers opens quickly.
  auto layerRow = [&](const QString& name, bool image) {
    QString shown = name;
    bool online = false;
    if (image) {
      // Both prefixes are 9 characters long, and they are tested in turn: "Imagem - Online - Mapa"
      // becomes "Online - Mapa" and then "Mapa". Only the shown text is cut; the item's data and
      // the signals keep the full name, which is the key to the layer.
      if (shown.startsWith(QLatin1String("Imagem - "))) shown = shown.mid(9);
      if (shown.startsWith(QLatin1String("Online - "))) shown = shown.mid(9);
      // One online raster is enough to mark the whole layer as online.
      for (int i = 0; i < int(c->rasters.size()); ++i)
        if (c->rasters[std::size_t(i)].layer == name && c->rasterIsOnline(i)) online = true;
    }
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* item = new QTableWidgetItem;
    item->setData(Qt::UserRole, name);
    // Layer names come from drawings: never let them be read as markup.
    item->setToolTip(plainToolTip(online ? name + QStringLiteral(" (camada online)") : name));
    table_->setItem(row, 0, item);
    const bool visible = c->isLayerVisible(name);
    const bool locked = c->isLayerLocked(name);
    // An image row gets no current mark even when its layer is the current one; the footer still
    // names that layer.
    const bool isCurrent = !image && name == current;

    // Taken out as a number so that the builder below copies an int and not the whole hash. A
    // layer with no items gives 0.
    const int itemCount = counts.value(name);
    // Set before the widget exists, because the scroll range and the search for the rows in view
    // both depend on the heights.
    table_->setRowHeight(row, 32);
    // Row widgets are made when their row scrolls into view.
    lazy->set(row, [=]() -> QWidget* {
      LayersPanel* panel = self;
      CadCanvas* c = panel ? panel->activeCanvas() : nullptr;
      // The cell then stays empty, and the helper has already used up the builder, so only another
      // refresh() fills it.
      if (!c) return nullptr;
      auto* w = new QWidget;
      w->setObjectName(QStringLiteral("layerRow"));
      w->setAttribute(Qt::WA_Hover);
      if (isCurrent)
        w->setStyleSheet(
            QStringLiteral("#layerRow{background:%1;border-left:3px solid %2;border-radius:5px;}")
                .arg(hex(k.accentBg), hex(k.accent)));
      auto* h = new QHBoxLayout(w);
      // The current row has a 3px left border, so its margin is 3px smaller: 3 + 2 equals the 5 of
      // the other rows.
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
        // 90 of 255 is about 35% opacity, which dims the swatch of a hidden layer. The sheet must
        // take the colour as HexArgb, as the shorter form would drop the alpha.
        if (!visible) colour.setAlpha(90);
        swatch->setStyleSheet(
            QStringLiteral(
                "QToolButton{background:%1;border:1px solid %2;border-radius:4px;min-width:0px;"
                "min-height:0px;max-width:14px;max-height:14px;padding:0px;margin:0px;}")
                .arg(colour.name(QColor::HexArgb), hex(k.border)));
        h->addWidget(swatch);
        // The panel is the connection's context, so the link ends with either the panel or the
        // swatch. The swatch is passed along to tell the receiver which widget was clicked.
        connect(swatch, &QToolButton::clicked, panel, [self, name, swatch] {
          if (self) emit self->colourRequested(name, swatch);
        });
      } else {
        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("layerThumbnail"));
        picture->setFixedSize(22, 16);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setScaledContents(true);
        QImage thumb;
        // The picture comes from the layer's first raster; the loop ends as soon as one is found,
        // and -1 means the active drawing has none on this layer.
        int rasterIndex = -1;
        for (int i = 0; i < int(c->rasters.size()) && rasterIndex < 0; ++i)
          if (c->rasters[std::size_t(i)].layer == name) rasterIndex = i;
        // Online layers skip the lookup and use their own icon. For the others, a thumbnail not at
        // hand leaves `thumb` null, so the row shows the generic icon; thumbnailReady() then tells
        // the window that a rebuild can show the picture.
        if (!online && rasterIndex >= 0) {
          const CadCanvas::RasterLayer& r = c->rasters[std::size_t(rasterIndex)];
          LayerThumbnails::lookup(
              r.path, r.bounds, panel,
              [self] {
                if (self) emit self->thumbnailReady();
              },
              &thumb);
        }
        if (!thumb.isNull()) {
          picture->setPixmap(QPixmap::fromImage(thumb));
          picture->setStyleSheet(
              QStringLiteral("border:1px solid %1;border-radius:3px;").arg(hex(k.border)));
          // A sheet colour cannot dim a pixmap, so a hidden image is faded with an effect, the
          // counterpart of the swatch's lower alpha.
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
      // The name takes the room the row's other parts leave, cut with "…" at its real width.
      auto* label = new ElidedLabel(shown);
      label->setObjectName(QStringLiteral("layerName"));
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      // Keeps a readable start of the name when the dock is narrow; the stretch of 1 gives the
      // label the spare width otherwise.
      label->setMinimumWidth(40);
      QFont nameFont = label->font();
      if (isCurrent) nameFont.setWeight(QFont::Bold);
      label->setFont(nameFont);
      if (!visible) label->setStyleSheet(QStringLiteral("color:%1;").arg(hex(k.muted)));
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
      // The count and the menu button share one place of fixed width, so swapping them under the
      // pointer does not move the eye and lock beside them.
      auto* stack = new QStackedWidget;
      stack->setFixedWidth(image ? 20 : 26);
      stack->setAttribute(Qt::WA_TranslucentBackground);
      stack->setStyleSheet(QStringLiteral("background:transparent;"));
      if (!image && details) {
        // Written with Brazilian grouping, so 12345 reads "12.345". The width below is measured on
        // this text and in this smaller font, so the font has to be set first: a text 20px wide
        // keeps the minimum of 26, one of 31px gets 33.
        auto* count = new QLabel(br.toString(itemCount));
        count->setObjectName(QStringLiteral("layerCount"));
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setAttribute(Qt::WA_TransparentForMouseEvents);
        count->setStyleSheet(QStringLiteral("color:%1;").arg(hex(k.muted)));
        count->setFont(smaller(count->font(), 1, 6.5));
        // A count is never cut: its place grows with its digits.
        stack->setFixedWidth(
            std::max(26, QFontMetrics(count->font()).horizontalAdvance(count->text()) + 2));
        count->setToolTip(
            QStringLiteral("itens na camada (linhas, pontos, textos, hachuras, "
                           "tabelas, blocos de identificação, imagens)"));
        stack->addWidget(count);
      } else {
        // A blank page keeps the menu button at index 1, where the hover filter expects it, when
        // there is no count to show.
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
      // Toggles first and then reads the state back, so the history line tells what the drawing
      // now holds. The icon is not changed here: it stays as built until the row is made again.
      // The lock's handler below works the same way.
      connect(eye, &QToolButton::clicked, panel, [self, name] {
        CadCanvas* active = self ? self->activeCanvas() : nullptr;
        if (!active) return;
        active->toggleLayer(name);
        emit self->layerToggled(QStringLiteral("Camada %1: %2")
                                    .arg(name, active->isLayerVisible(name)
                                                   ? QStringLiteral("ligada")
                                                   : QStringLiteral("desligada")));
      });
      connect(lock, &QToolButton::clicked, panel, [self, name] {
        CadCanvas* active = self ? self->activeCanvas() : nullptr;
        if (!active) return;
        active->toggleLayerLock(name);
        emit self->layerToggled(QStringLiteral("Camada %1: %2")
                                    .arg(name, active->isLayerLocked(name)
                                                   ? QStringLiteral("bloqueada")
                                                   : QStringLiteral("desbloqueada")));
      });
      // Sends the button's lower left corner in screen coordinates, so a menu opened there drops
      // down from the button.
      connect(more, &QToolButton::clicked, panel, [self, name, more] {
        if (self) emit self->menuRequested(name, more->mapToGlobal(QPoint(0, more->height())));
      });
      return w;
    });
    // Drawing layers end here; only images have the opacity row, which must directly follow its
    // layer's row.
    if (!image) return;
    const int orow = table_->rowCount();
    table_->insertRow(orow);
    auto* oitem = new QTableWidgetItem;
    oitem->setFlags(Qt::ItemIsEnabled);
    // Marks the row as an opacity row. With no layer name under UserRole and no selectable flag,
    // it can be told apart from a layer's row and is not selected.
    oitem->setData(Qt::UserRole + 1, QStringLiteral("opacidade"));
    table_->setItem(orow, 0, oitem);
    table_->setRowHeight(orow, 22);
    lazy->set(orow, [=]() -> QWidget* {
      LayersPanel* panel = self;
      CadCanvas* c = panel ? panel->activeCanvas() : nullptr;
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
      // The slider stops at 5%, so dragging it cannot make an image vanish entirely. A stored
      // opacity below that, such as 0.02, is shown as 5.
      slider->setRange(5, 100);
      slider->setSingleStep(5);
      slider->setPageStep(10);
      // Rounded because a plain cast would lose a step: 0.29 * 100 is slightly under 29 and would
      // become 28. The value is set before valueChanged is connected, so building the row does not
      // write an opacity back to the drawing.
      slider->setValue(int(std::lround(c->rasterOpacityOfLayer(name) * 100)));
      oh->addWidget(slider, 1);
      auto* percent = new QLabel(QStringLiteral("%1%").arg(slider->value()));
      percent->setObjectName(QStringLiteral("layerOpacityValue"));
      percent->setFont(small);
      percent->setStyleSheet(QStringLiteral("color:%1;").arg(hex(k.muted)));
      // Wide enough to stay fixed from "5%" to "100%", so the slider keeps its length while it is
      // dragged.
      percent->setFixedWidth(34);
      oh->addWidget(percent);
      // Applies each step at once, so the image follows the drag; 35 on the slider becomes 0.35 in
      // the drawing. No history line is sent from here.
      connect(slider, &QSlider::valueChanged, panel, [self, name, percent](int v) {
        CadCanvas* active = self ? self->activeCanvas() : nullptr;
        if (!active) return;
        active->setRasterOpacityOfLayer(name, v / 100.0);
        percent->setText(QStringLiteral("%1%").arg(v));
      });
      // Reports only at release, which gives one history line per drag and not one for each value
      // passed on the way.
      connect(slider, &QSlider::sliderReleased, panel, [self, name, slider] {
        if (self && self->activeCanvas())
          emit self->opacitySet(
              QStringLiteral("Camada %1: opacidade %2%").arg(name).arg(slider->value()));
      });
      return ow;
    });
  };

  // The drawing's heading appears even with 0 layers, while the images' heading needs at least
  // one. Headings and rows are appended, so the order of these calls is the order on screen.
  heading(QStringLiteral("DESENHO"), QStringLiteral("o de cima fica por cima"),
          int(drawingLayers.size()));
  for (const QString& name : drawingLayers) layerRow(name, false);
  if (!imageLayers.isEmpty()) {
    heading(QStringLiteral("IMAGENS"), QStringLiteral("atrás do desenho"), int(imageLayers.size()));
    for (const QString& name : imageLayers) layerRow(name, true);
  }
}
