// "Propriedades": selects objects by type, layer and colour, among the selection when there
// is one, else among the objects on visible, unlocked layers. Each box offers only what
// the earlier filters leave, so every choice selects something.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "base/TextContrast.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {

// Stands for an invalid colour. It cannot clash with a real key, which starts with "#", nor with
// the empty data that marks "Todas".
const char kNoColor[] = "__sem_cor__";

const char kDarkList[] =
    "QListWidget{background:#181b1f;color:#f4f5f6;border:1px solid "
    "#46505a;border-radius:2px;}QListWidget::item{"
    "padding:3px "
    "4px;}QListWidget::item:selected{background:#0e639c;color:#ffffff;}QListWidget::item:hover:!"
    "selected{background:#262b31;}";
const char kClassicList[] =
    "QListWidget{background:#ffffff;color:#202225;border:1px solid "
    "#b9b9b9;border-radius:2px;}QListWidget::item{"
    "padding:3px "
    "4px;}QListWidget::item:selected{background:#0e639c;color:#ffffff;}QListWidget::item:hover:!"
    "selected{background:#e8eef5;}";

// The position in the array is the kind number, so the order must follow FeatureItem::kind. The
// bound 7 is repeated in `perKind` and its loops; a new kind has to be added in all of them.
// Numbers outside 0 to 6 give an empty name.
QString kindName(int kind) {
  static const char* const names[] = {
      "Linhas/Polilinhas",      "Textos", "Pontos", "Tabelas", "Hachuras", "Imagens",
      "Blocos de Identificação"};
  return kind >= 0 && kind < 7 ? QString::fromUtf8(names[kind]) : QString();
}

// name() gives "#rrggbb" without alpha, so the key can be turned back into a colour by
// QColor(key).
QString colorKey(const QColor& color) {
  return color.isValid() ? color.name() : QString::fromLatin1(kNoColor);
}

QString colorDescription(const QString& key) {
  return key == QLatin1String(kNoColor) ? QStringLiteral("sem cor própria")
                                        : colorDisplayName(QColor(key));
}

// The inventory with each row's layer and colour key as small numbers: the filters and
// the counts compare numbers, and each distinct name or colour is spelt once.
struct Indexed {
  // `layer[i]` and `color[i]` belong to row i of the inventory. The numbers index `layerNames` and
  // `colorKeys`, and the two hashes lead back from text to number.
  std::vector<int> layer, color;
  QStringList layerNames, colorKeys;
  QHash<QString, int> layerIds, colorIds;  // by name and by key

  // Numbers are given in order of first appearance. Rows on layers "Via", "Lote", "Via" give layer
  // = {0, 1, 0} and layerNames = {"Via", "Lote"}.
  explicit Indexed(const std::vector<CadCanvas::FeatureItem>& rows) {
    layer.reserve(rows.size());
    color.reserve(rows.size());
    // Rows mostly share their layer's text with the drawing: its storage finds the layer
    // without hashing the text; runs of one colour skip the colour lookup.
    QHash<const QChar*, int> byStorage;
    QHash<quint32, int> byRgb;
    // Above every 24-bit colour and above 0x1000000, which marks an invalid one, so the first row
    // never matches and the -1 in `lastColor` is never stored.
    quint32 lastRgb = 0x2000000u;
    int lastColor = -1;
    for (const CadCanvas::FeatureItem& r : rows) {
      // The address serves as a key only because `rows` keeps its strings alive throughout the
      // loop. Equal names in different storage miss here, but meet again in `layerIds` and get the
      // same number.
      auto stored = byStorage.constFind(r.layer.constData());
      if (stored == byStorage.constEnd()) {
        auto l = layerIds.constFind(r.layer);
        if (l == layerIds.constEnd()) {
          l = layerIds.insert(r.layer, int(layerNames.size()));
          layerNames << r.layer;
        }
        stored = byStorage.insert(r.layer.constData(), *l);
      }
      layer.push_back(*stored);
      // Keys are #rrggbb: colours that differ only in alpha share one.
      const quint32 rgb = r.color.isValid() ? quint32(r.color.rgb() & 0xffffff) : 0x1000000u;
      if (rgb != lastRgb) {
        auto c = byRgb.constFind(rgb);
        if (c == byRgb.constEnd()) {
          const QString key = colorKey(r.color);
          auto known = colorIds.constFind(key);
          if (known == colorIds.constEnd()) {
            known = colorIds.insert(key, int(colorKeys.size()));
            colorKeys << key;
          }
          c = byRgb.insert(rgb, *known);
        }
        lastRgb = rgb;
        lastColor = *c;
      }
      color.push_back(lastColor);
    }
  }
};

// Kind -1, layer -1 and colour -1 pass everything.
struct Filters {
  // The kind is compared with the row itself, while layer and colour are numbers from Indexed.
  int kind = -1, layer = -1, color = -1;
  bool passesKind(const CadCanvas::FeatureItem& r) const { return kind < 0 || r.kind == kind; }
};

// Refills `box` with "Todas (n)" and one entry per key, choosing the earlier choice again
// when it is still offered.
void refill(QComboBox* box, int total, const QMap<QString, int>& counts,
            const std::function<void(QComboBox*, const QString&, int)>& addEntry) {
  // Must be read before clear(), which discards the entries and their data. The key is kept rather
  // than the index, since the entry may move when others vanish.
  const QString before = box->currentData().toString();
  box->clear();
  box->addItem(QStringLiteral("Todas (%1)").arg(total), QString());
  // QMap runs in key order, so layers appear sorted by name and colours by their hex key, whatever
  // the order of the inventory.
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
    addEntry(box, it.key(), it.value());
  const int again = box->findData(before);
  // A choice no longer offered falls back to index 0, "Todas". Changing the index emits
  // currentIndexChanged, which the callers silence with `filling`.
  box->setCurrentIndex(again >= 0 ? again : 0);
}

}  // namespace

// Takes one inventory of the drawing, narrows it in a dialog and hands the surviving rows to the
// canvas. Type, layer and colour form a chain: each box is counted under the choices before it.
// The dialog and the state its handlers capture by reference are locals, so they stay valid while
// it runs, and the widgets can still be read after it closes.
void MainWindow::activateFeatureProperties() {
  CadCanvas* c = canvas();
  if (!c) return;
  bool fromSelection = false;
  // Stays unchanged until the end: `indexed` and `result` refer to its rows by position.
  const std::vector<CadCanvas::FeatureItem> rows = c->featureInventory(&fromSelection);
  if (rows.empty()) {
    appendCommand(
        QStringLiteral("Propriedades — nada no desenho (camadas visíveis e destravadas)"));
    focusCommandLine();
    return;
  }

  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Propriedades — seleção por tipo"));
  dialog.setStyleSheet(panelDialogStyleSheet(darkTheme));
  dialog.setMinimumWidth(380);
  auto* layout = new QVBoxLayout(&dialog);
  const int n = int(rows.size());
  auto* where = new QLabel(
      fromSelection
          ? QStringLiteral("Na seleção atual (%1 itens)").arg(n)
          : QStringLiteral("No desenho inteiro (%1 itens) — nada estava selecionado").arg(n),
      &dialog);
  where->setStyleSheet(TextContrast::hintStyle("#9aa4ad"));
  layout->addWidget(where);

  auto* form = new QFormLayout;
  auto* types = new QListWidget(&dialog);
  types->setObjectName(QStringLiteral("propriedadesTipos"));
  types->setMinimumHeight(170);
  types->setStyleSheet(QString::fromLatin1(darkTheme ? kDarkList : kClassicList));
  int perKind[7] = {0, 0, 0, 0, 0, 0, 0};
  for (const CadCanvas::FeatureItem& r : rows)
    if (r.kind >= 0 && r.kind < 7) ++perKind[r.kind];
  auto* all = new QListWidgetItem(QStringLiteral("Todos os tipos (%1)").arg(n), types);
  // The same -1 that lets every kind through in Filters.
  all->setData(Qt::UserRole, -1);
  // Kinds that do not occur are left out, so a row's position is not its kind. With only lines and
  // hatches present, hatches sit in row 2 but carry kind 4, which is why the number is stored in
  // the item.
  for (int k = 0; k < 7; ++k)
    if (perKind[k] > 0)
      (new QListWidgetItem(QStringLiteral("%1 (%2)").arg(kindName(k)).arg(perKind[k]), types))
          ->setData(Qt::UserRole, k);
  // Chosen before the signal is connected, so no handler runs yet; refillAll() does the first
  // fill.
  types->setCurrentRow(0);
  form->addRow(QStringLiteral("Tipo:"), types);
  auto* layers = new QComboBox(&dialog);
  layers->setObjectName(QStringLiteral("propriedadesCamada"));
  form->addRow(QStringLiteral("Camada:"), layers);
  auto* colors = new QComboBox(&dialog);
  colors->setObjectName(QStringLiteral("propriedadesCor"));
  form->addRow(QStringLiteral("Cor:"), colors);
  layout->addLayout(form);
  auto* count = new QLabel(&dialog);
  count->setObjectName(QStringLiteral("propriedadesContagem"));
  count->setStyleSheet(QStringLiteral("font-weight:bold;"));
  layout->addWidget(count);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setText(QStringLiteral("Selecionar no mapa"));
  layout->addWidget(buttons);

  // True while the combo boxes are rebuilt. Clearing, adding and choosing entries emit change
  // signals, and without this flag the handlers would run on half-filled boxes.
  bool filling = false;
  const Indexed indexed(rows);
  std::vector<int> result;  // rows passing the filters, in inventory order
  // Reads the widgets afresh on each call, so a choice changed by a refill is seen by the next
  // step. Empty data means "Todas" and leaves the filter at -1.
  auto filters = [&] {
    Filters f;
    if (QListWidgetItem* item = types->currentItem()) f.kind = item->data(Qt::UserRole).toInt();
    const QString layer = layers->currentData().toString(),
                  color = colors->currentData().toString();
    if (!layer.isEmpty()) f.layer = indexed.layerIds.value(layer, -2);
    if (!color.isEmpty()) f.color = indexed.colorIds.value(color, -2);
    return f;
  };
  // Rebuilds `result` from all the rows instead of narrowing the previous one, so widening a
  // filter brings rows back. With nothing left, the OK button is disabled.
  auto recompute = [&] {
    const Filters f = filters();
    result.clear();
    for (int i = 0; i < n; ++i)
      if (f.passesKind(rows[std::size_t(i)]) &&
          (f.layer < 0 || indexed.layer[std::size_t(i)] == f.layer) &&
          (f.color < 0 || indexed.color[std::size_t(i)] == f.color))
        result.push_back(i);
    count->setText(QStringLiteral("Serão selecionados: %1 item(ns)").arg(result.size()));
    ok->setEnabled(!result.empty());
  };
  // Counts per number, then the names that occur in their sorted order.
  auto counted = [](const std::vector<int>& perId, const QStringList& names) {
    // With perId = {2, 0, 5} and names = {"Via", "Cerca", "Lote"} the result is Lote 5, Via 2: the
    // zero is dropped and the map sorts the rest.
    QMap<QString, int> out;
    for (std::size_t id = 0; id < perId.size(); ++id)
      if (perId[id] > 0) out.insert(names[int(id)], perId[id]);
    return out;
  };
  // Filters by kind and layer but not by the colour chosen; otherwise the box would shrink to that
  // one colour and offer no way to another. `total` becomes the count beside "Todas".
  auto refillColors = [&] {
    const Filters f = filters();
    std::vector<int> perColor(std::size_t(indexed.colorKeys.size()), 0);
    int total = 0;
    for (int i = 0; i < n; ++i)
      if (f.passesKind(rows[std::size_t(i)]) &&
          (f.layer < 0 || indexed.layer[std::size_t(i)] == f.layer)) {
        ++perColor[std::size_t(indexed.color[std::size_t(i)])];
        ++total;
      }
    refill(colors, total, counted(perColor, indexed.colorKeys),
           [](QComboBox* box, const QString& key, int k) {
             // Handled apart because this key is not a colour: there is no swatch to paint and no
             // name to look up.
             if (key == QLatin1String(kNoColor)) {
               box->addItem(QStringLiteral("Sem cor própria (%1)").arg(k), key);
               return;
             }
             QPixmap swatch(14, 14);
             swatch.fill(QColor(key));
             box->addItem(QIcon(swatch),
                          QStringLiteral("%1 (%2)").arg(colorDisplayName(QColor(key))).arg(k), key);
           });
  };
  // Counts by kind alone, since the layer box comes before the colour box in the chain.
  auto refillLayers = [&] {
    const Filters f = filters();
    std::vector<int> perLayer(std::size_t(indexed.layerNames.size()), 0);
    int total = 0;
    for (int i = 0; i < n; ++i)
      if (f.passesKind(rows[std::size_t(i)])) {
        ++perLayer[std::size_t(indexed.layer[std::size_t(i)])];
        ++total;
      }
    refill(layers, total, counted(perLayer, indexed.layerNames),
           [](QComboBox* box, const QString& layer, int k) {
             box->addItem(QStringLiteral("%1 (%2)").arg(layer).arg(k), layer);
           });
  };
  // Layers must come before colours, because refillColors() reads the layer that remains chosen.
  // If the type changes to texts and layer "Cerca" has none, the layer returns to "Todas" and the
  // colours are then counted over all texts. The result is computed once, after both.
  auto refillAll = [&] {
    filling = true;
    refillLayers();
    refillColors();
    filling = false;
    recompute();
  };
  refillAll();
  connect(types, &QListWidget::currentRowChanged, &dialog, [&](int) {
    if (!filling) refillAll();
  });
  // A new layer affects only the colours below it; the layer box itself is left alone, so its
  // other entries stay available.
  connect(layers, &QComboBox::currentIndexChanged, &dialog, [&](int) {
    if (filling) return;
    filling = true;
    refillColors();
    filling = false;
    recompute();
  });
  // Colour is the last filter, so no box has to be refilled.
  connect(colors, &QComboBox::currentIndexChanged, &dialog, [&](int) {
    if (!filling) recompute();
  });
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // A shortcut for OK, under the same condition that enables that button.
  connect(types, &QListWidget::itemDoubleClicked, &dialog, [&](QListWidgetItem*) {
    if (!result.empty()) dialog.accept();
  });

  // Taken before the dialog runs its event loop, in which the canvas may be destroyed.
  QPointer<CadCanvas> target(c);
  const int answer = execOverCanvas(dialog);
  if (!target) return;  // the drawing was closed while the dialog was open
  // `result` still holds what the last recompute() found, so the filters need not be applied
  // again.
  if (answer != QDialog::Accepted || result.empty()) {
    focusCommandLine();
    return;
  }
  // Collects only the filters that narrowed the choice, for the closing message. Texts on layer
  // "Cerca" in any colour give "(Textos, camada Cerca)"; with no filter set the brackets are left
  // out.
  QStringList set;
  if (QListWidgetItem* item = types->currentItem(); item && item->data(Qt::UserRole).toInt() >= 0)
    set << kindName(item->data(Qt::UserRole).toInt());
  if (const QString layer = layers->currentData().toString(); !layer.isEmpty())
    set << QStringLiteral("camada ") + layer;
  if (const QString color = colors->currentData().toString(); !color.isEmpty())
    set << QStringLiteral("cor ") + colorDescription(color);
  std::vector<CadCanvas::FeatureItem> chosen;
  chosen.reserve(result.size());
  // Turns positions back into inventory rows, keeping their order, because selectFeatures() takes
  // the items themselves.
  for (int i : result) chosen.push_back(rows[std::size_t(i)]);
  target->selectFeatures(chosen);
  appendCommand(QStringLiteral("Propriedades — %1 item(ns) selecionado(s)%2")
                    .arg(chosen.size())
                    .arg(set.isEmpty() ? QString()
                                       : QStringLiteral(" (") + set.join(QStringLiteral(", ")) +
                                             QStringLiteral(")")));
}
