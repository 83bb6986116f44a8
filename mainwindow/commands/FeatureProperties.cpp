// "Propriedades": selects objects by type, layer and colour, among the selection when there
// is one, else among the objects on visible, unlocked layers. Each box offers only what
// the earlier filters leave, so every choice selects something.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/AppTheme.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/ColorPicker.h"
#include "mainwindow/DialogsOverCanvas.h"
#include "mainwindow/MainWindow.h"

namespace {

const char kNoColor[] = "__sem_cor__";

const char kDarkList[] =
    "QListWidget{background:#181b1f;color:#f4f5f6;border:1px solid #46505a;border-radius:2px;}QListWidget::item{"
    "padding:3px 4px;}QListWidget::item:selected{background:#0e639c;color:#ffffff;}QListWidget::item:hover:!"
    "selected{background:#262b31;}";
const char kClassicList[] =
    "QListWidget{background:#ffffff;color:#202225;border:1px solid #b9b9b9;border-radius:2px;}QListWidget::item{"
    "padding:3px 4px;}QListWidget::item:selected{background:#0e639c;color:#ffffff;}QListWidget::item:hover:!"
    "selected{background:#e8eef5;}";

QString kindName(int kind) {
  static const char* const names[] = {"Linhas/Polilinhas", "Textos", "Pontos", "Tabelas",
                                      "Hachuras", "Imagens", "Blocos de Identificação"};
  return kind >= 0 && kind < 7 ? QString::fromUtf8(names[kind]) : QString();
}

QString colorKey(const QColor& color) { return color.isValid() ? color.name() : QString::fromLatin1(kNoColor); }

QString colorDescription(const QString& key) {
  return key == QLatin1String(kNoColor) ? QStringLiteral("sem cor própria") : colorDisplayName(QColor(key));
}

struct Filters {
  int kind = -1;
  QString layer, color;
  bool passesKind(const CadCanvas::FeatureItem& r) const { return kind < 0 || r.kind == kind; }
  bool passesLayer(const CadCanvas::FeatureItem& r) const { return layer.isEmpty() || r.layer == layer; }
  bool passesColor(const CadCanvas::FeatureItem& r) const { return color.isEmpty() || colorKey(r.color) == color; }
};

// Refills `box` with "Todas (n)" and one entry per key, choosing the earlier choice again
// when it is still offered.
void refill(QComboBox* box, int total, const QMap<QString, int>& counts,
            const std::function<void(QComboBox*, const QString&, int)>& addEntry) {
  const QString before = box->currentData().toString();
  box->clear();
  box->addItem(QStringLiteral("Todas (%1)").arg(total), QString());
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) addEntry(box, it.key(), it.value());
  const int again = box->findData(before);
  box->setCurrentIndex(again >= 0 ? again : 0);
}

}  // namespace

void MainWindow::activateFeatureProperties() {
  CadCanvas* c = canvas();
  if (!c) return;
  bool fromSelection = false;
  const std::vector<CadCanvas::FeatureItem> rows = c->featureInventory(&fromSelection);
  if (rows.empty()) {
    appendCommand(QStringLiteral("Propriedades — nada no desenho (camadas visíveis e destravadas)"));
    focusCommandLine();
    return;
  }

  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Propriedades — seleção por tipo"));
  dialog.setStyleSheet(panelDialogStyleSheet(darkTheme));
  dialog.setMinimumWidth(380);
  auto* layout = new QVBoxLayout(&dialog);
  const int n = int(rows.size());
  auto* where = new QLabel(fromSelection
                               ? QStringLiteral("Na seleção atual (%1 itens)").arg(n)
                               : QStringLiteral("No desenho inteiro (%1 itens) — nada estava selecionado").arg(n),
                           &dialog);
  where->setStyleSheet(QStringLiteral("color:#9aa4ad;"));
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
  all->setData(Qt::UserRole, -1);
  for (int k = 0; k < 7; ++k)
    if (perKind[k] > 0)
      (new QListWidgetItem(QStringLiteral("%1 (%2)").arg(kindName(k)).arg(perKind[k]), types))->setData(Qt::UserRole, k);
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

  bool filling = false;
  std::vector<CadCanvas::FeatureItem> result;
  auto filters = [types, layers, colors] {
    Filters f;
    if (QListWidgetItem* item = types->currentItem()) f.kind = item->data(Qt::UserRole).toInt();
    f.layer = layers->currentData().toString();
    f.color = colors->currentData().toString();
    return f;
  };
  auto recompute = [&] {
    const Filters f = filters();
    result.clear();
    for (const CadCanvas::FeatureItem& r : rows)
      if (f.passesKind(r) && f.passesLayer(r) && f.passesColor(r)) result.push_back(r);
    count->setText(QStringLiteral("Serão selecionados: %1 item(ns)").arg(result.size()));
    ok->setEnabled(!result.empty());
  };
  auto refillColors = [&] {
    const Filters f = filters();
    QMap<QString, int> counts;
    int total = 0;
    for (const CadCanvas::FeatureItem& r : rows)
      if (f.passesKind(r) && f.passesLayer(r)) {
        ++counts[colorKey(r.color)];
        ++total;
      }
    refill(colors, total, counts, [](QComboBox* box, const QString& key, int k) {
      if (key == QLatin1String(kNoColor)) {
        box->addItem(QStringLiteral("Sem cor própria (%1)").arg(k), key);
        return;
      }
      QPixmap swatch(14, 14);
      swatch.fill(QColor(key));
      box->addItem(QIcon(swatch), QStringLiteral("%1 (%2)").arg(colorDisplayName(QColor(key))).arg(k), key);
    });
  };
  auto refillLayers = [&] {
    const Filters f = filters();
    QMap<QString, int> counts;
    int total = 0;
    for (const CadCanvas::FeatureItem& r : rows)
      if (f.passesKind(r)) {
        ++counts[r.layer];
        ++total;
      }
    refill(layers, total, counts, [](QComboBox* box, const QString& layer, int k) {
      box->addItem(QStringLiteral("%1 (%2)").arg(layer).arg(k), layer);
    });
  };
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
  connect(layers, &QComboBox::currentIndexChanged, &dialog, [&](int) {
    if (filling) return;
    filling = true;
    refillColors();
    filling = false;
    recompute();
  });
  connect(colors, &QComboBox::currentIndexChanged, &dialog, [&](int) {
    if (!filling) recompute();
  });
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(types, &QListWidget::itemDoubleClicked, &dialog, [&](QListWidgetItem*) {
    if (!result.empty()) dialog.accept();
  });

  QPointer<CadCanvas> target(c);
  const int answer = execOverCanvas(dialog);
  if (!target) return;  // the drawing was closed while the dialog was open
  if (answer != QDialog::Accepted || result.empty()) {
    focusCommandLine();
    return;
  }
  const Filters f = filters();
  QStringList set;
  if (f.kind >= 0) set << kindName(f.kind);
  if (!f.layer.isEmpty()) set << QStringLiteral("camada ") + f.layer;
  if (!f.color.isEmpty()) set << QStringLiteral("cor ") + colorDescription(f.color);
  target->selectFeatures(result);
  appendCommand(QStringLiteral("Propriedades — %1 item(ns) selecionado(s)%2")
                    .arg(result.size())
                    .arg(set.isEmpty() ? QString() : QStringLiteral(" (") + set.join(QStringLiteral(", ")) +
                                                         QStringLiteral(")")));
}
