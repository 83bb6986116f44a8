// The raster crop dialog: its form, the table of rasters and the size estimates.
#include "mainwindow/imagery/PerimeterImageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/MrvdFile.h"
#include "base/MrvdSpinBox.h"

namespace {

// Brazilian formatting whatever the system locale, with decimals only below one metre: 0.25 gives
// "0,25 m" and 2 gives "2 m".
QString metres(double v) {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  return br.toString(v, 'f', v < 1 ? 2 : 0) + QStringLiteral(" m");
}

}  // namespace

// Builds the form, the table and the buttons, and connects the signals last. update() writes to
// total_, go_ and the table, so all of them must exist before the first signal or the direct call
// can run it.
PerimeterImageDialog::PerimeterImageDialog(const std::vector<Row>& rows, const QRectF& box,
                                           double area, int zone, QWidget* parent)
    : QDialog(parent), rows_(rows), box_(box), zone_(zone) {
  QSettings* s = MrvdFile::settings();
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  setObjectName(QStringLiteral("perimeterImageDialog"));
  setWindowTitle(QStringLiteral("Recortar Raster — todas as imagens"));
  setMinimumWidth(820);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // The area comes in m² and is shown in hectares: 25000 / 10000 gives "2,50 ha".
  form->addRow(
      QStringLiteral("Perímetro:"),
      new QLabel(QStringLiteral("escolhido ✓ — %1 × %2 m (%3 ha)")
                     .arg(br.toString(box.width(), 'f', 0), br.toString(box.height(), 'f', 0),
                          br.toString(area / 10000, 'f', 2))));
  auto* marginRow = new QHBoxLayout;
  margin_ = new MrvdSpinBox;
  margin_->setObjectName(QStringLiteral("perimeterMargin"));
  // The range must be set before the stored value, because the spin box clamps to the range in
  // force. At the minimum, 0, the special text replaces the number.
  margin_->setRange(0, 2000);
  margin_->setSuffix(QStringLiteral(" m em volta"));
  margin_->setSpecialValueText(QStringLiteral("sem margem (justo no perímetro)"));
  margin_->setValue(s->value(QStringLiteral("Recorte/margem"), 0).toInt());
  clip_ =
      new QCheckBox(QStringLiteral("só o que está DENTRO do perímetro (fora fica transparente)"));
  clip_->setObjectName(QStringLiteral("perimeterClip"));
  clip_->setChecked(s->value(QStringLiteral("Recorte/soDentro"), true).toBool());
  marginRow->addWidget(margin_);
  marginRow->addSpacing(16);
  marginRow->addWidget(new QLabel(QStringLiteral("Recortar:")));
  marginRow->addWidget(clip_);
  marginRow->addStretch();
  form->addRow(QStringLiteral("Margem:"), marginRow);
  // The folder falls back in three steps: the last crop folder, the last GeoTIFF folder, then the
  // user's documents folder.
  QString defaultFolder = s->value(QStringLiteral("GeoTIFF/ultimaPasta")).toString();
  if (defaultFolder.isEmpty())
    defaultFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  folderEdit_ = new QLineEdit(s->value(QStringLiteral("Recorte/pasta"), defaultFolder).toString());
  folderEdit_->setObjectName(QStringLiteral("perimeterFolder"));
  auto* choose = new QPushButton(QStringLiteral("Escolher..."));
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderEdit_, 1);
  folderRow->addWidget(choose);
  form->addRow(QStringLiteral("Salvar na pasta:"), folderRow);
  layout->addLayout(form);
  connect(choose, &QPushButton::clicked, this, [this] {
    const QString d = MrvdFile::getExistingDirectory(this, QStringLiteral("Pasta dos recortes"),
                                                     folderEdit_->text());
    // An empty answer means that the picker was cancelled, and the folder typed before is kept.
    if (!d.isEmpty()) folderEdit_->setText(QDir::toNativeSeparators(d));
  });

  addTable(layout);
  total_ = new QLabel;
  total_->setObjectName(QStringLiteral("perimeterTotal"));
  layout->addWidget(total_);
  auto* info =
      new QLabel(QStringLiteral("Cada recorte é um GeoTIFF novo no fuso do desenho e entra no "
                                "desenho ao lado da original (camada "
                                "\"&lt;camada&gt; - RECORTE\"); a original fica <b>desligada</b> "
                                "no painel e o arquivo dela não é alterado. "
                                "Imagens que não cobrem o perímetro não aparecem na lista."));
  // Rich text is needed for the bold word, which is why the angle brackets in the layer name are
  // written as entities.
  info->setTextFormat(Qt::RichText);
  info->setWordWrap(true);
  layout->addWidget(info);
  auto* buttons = new QDialogButtonBox;
  go_ = buttons->addButton(QStringLiteral("Recortar"), QDialogButtonBox::AcceptRole);
  go_->setObjectName(QStringLiteral("perimeterGo"));
  go_->setDefault(true);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Each change of a tick, a resolution or the margin recomputes the whole table. The update()
  // called here is this class's own, which hides the repaint method of QWidget.
  for (QCheckBox* t : ticks_) connect(t, &QCheckBox::toggled, this, [this] { update(); });
  for (QComboBox* r : resolutions_)
    connect(r, &QComboBox::currentIndexChanged, this, [this] { update(); });
  connect(margin_, &QSpinBox::valueChanged, this, [this] { update(); });
  update();
  table_->resizeRowsToContents();
  // Tall enough for the rows, up to 360 pixels, judging by the height of the first one: three rows
  // of 40 pixels give 3 * 40 + 60 = 180. It comes after the rows are resized, since their text
  // takes two lines.
  table_->setMinimumHeight(std::min(360, table_->rowHeight(0) * table_->rowCount() + 60));
}

// Fills one table row per raster and appends one entry to ticks_ and one to resolutions_. Those
// vectors, rows_ and the table share the same index, which chosen(), resolution() and update()
// rely on, so a row must never be skipped here.
void PerimeterImageDialog::addTable(QVBoxLayout* layout) {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  table_ = new QTableWidget(int(rows_.size()), 5);
  table_->setObjectName(QStringLiteral("perimeterList"));
  table_->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Imagem (ligadas no painel de camadas)"), QStringLiteral("Tipo"),
       QStringLiteral("Resolução"), QStringLiteral("Tamanho")});
  table_->verticalHeader()->hide();
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(true);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // The title column takes the spare width; the others are as wide as their contents.
  for (int col : {0, 2, 3, 4})
    table_->horizontalHeader()->setSectionResizeMode(col, QHeaderView::ResizeToContents);
  for (int i = 0; i < int(rows_.size()); ++i) {
    const Row& row = rows_[std::size_t(i)];
    // The tick sits in a small widget with a layout so that it can have margins inside the cell.
    auto* cell = new QWidget;
    auto* cl = new QHBoxLayout(cell);
    cl->setContentsMargins(8, 0, 4, 0);
    auto* tick = new QCheckBox;
    tick->setChecked(row.visible);
    // A raster switched off in the layer panel is listed but can't be ticked, so chosen() stays
    // false for it and it is neither counted nor cropped.
    tick->setEnabled(row.visible);
    tick->setToolTip(row.visible ? QStringLiteral("Recortar esta imagem")
                                 : QStringLiteral("Desligada no painel de camadas: não entra"));
    cl->addWidget(tick);
    table_->setCellWidget(i, 0, cell);
    ticks_.push_back(tick);
    QString second = row.visible ? QStringLiteral("→ ") + row.fileName +
                                       (row.elevation ? QStringLiteral(" (altitudes preservadas)")
                                        : row.online  ? QStringLiteral(" (vira imagem fixa)")
                                                      : QString())
                                 : QStringLiteral("não entra (desligada no painel)");
    auto* name = new QTableWidgetItem(row.title +
                                      (row.visible ? QString() : QStringLiteral("  (desligada)")) +
                                      QLatin1Char('\n') + second);
    if (!row.visible) name->setForeground(QColor(QStringLiteral("#8c8c8c")));
    table_->setItem(i, 1, name);
    table_->setItem(i, 2,
                    new QTableWidgetItem(row.online      ? QStringLiteral("Camada online")
                                         : row.elevation ? QStringLiteral("MDT")
                                                         : QStringLiteral("Imagem")));
    auto* res = new QComboBox;
    res->setObjectName(QStringLiteral("perimeterResolution"));
    res->setEnabled(row.visible);
    const double native = row.nativePixelSize;
    // Added first, so the combo box starts on it. Below one centimetre four decimals are shown:
    // 0.005 reads "0,0050 m" and would lose its value with two.
    if (native > 0)
      res->addItem(
          QStringLiteral("original (%1 m)").arg(br.toString(native, 'f', native < 0.01 ? 4 : 2)),
          native);
    // The value in metres travels as item data and resolution() reads it back. With a known pixel
    // size only coarser steps are offered, and the 1% slack keeps the native size from appearing
    // twice: for 0.25 the list goes on with 0.5, 1, 2 and 5.
    for (double v : {0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 5.0})
      if (native <= 0 || v > 1.01 * native) res->addItem(metres(v), v);
    if (native <= 0) {
      // With no native size to start from, a default is chosen: 1 m for online layers with this
      // word in the title, 0.25 m for the rest. Both must be among the steps above, as the search
      // below compares for equality and otherwise leaves the first entry selected.
      const double want = row.online && row.title.contains(QLatin1String("EMPLASA")) ? 1.0 : 0.25;
      for (int k = 0; k < res->count(); ++k)
        if (res->itemData(k).toDouble() == want) res->setCurrentIndex(k);
    }
    table_->setCellWidget(i, 3, res);
    resolutions_.push_back(res);
    // The cell starts empty, but the item has to exist because update() writes to it without
    // testing for null.
    auto* size = new QTableWidgetItem;
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(i, 4, size);
  }
  layout->addWidget(table_, 1);
}

QString PerimeterImageDialog::folder() const {
  // Surrounding blanks are dropped, so a field holding only spaces comes back empty, which the
  // caller refuses.
  return folderEdit_->text().trimmed();
}

int PerimeterImageDialog::margin() const {
  return margin_->value();
}

bool PerimeterImageDialog::insideOnly() const {
  return clip_->isChecked();
}

bool PerimeterImageDialog::chosen(int row) const {
  // The row must be a valid index into the rows given to the constructor; there is no range check.
  return ticks_[std::size_t(row)]->isChecked();
}

double PerimeterImageDialog::resolution(int row) const {
  // A combo box without a current entry yields 0, which update() treats as nothing to crop.
  return resolutions_[std::size_t(row)]->currentData().toDouble();
}

// Recomputes the size column, the total and the button from the current widgets. It keeps no state
// between calls, so it can run after any change.
void PerimeterImageDialog::update() {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const double m = margin_->value();
  int marked = 0;
  double sum = 0;
  for (int i = 0; i < int(rows_.size()); ++i) {
    const double r = resolution(i);
    if (r <= 0 || !chosen(i)) {
      table_->item(i, 4)->setText(QStringLiteral("—"));
      continue;
    }
    // Width and height in pixels, times 4 bytes, in megabytes, times 0.35. A box of 1000 by 1000 m
    // with a 50 m margin at 0.5 m gives 2200 * 2200 * 4 / 1000000 * 0.35, about 6.8, shown as "~ 7
    // MB". The box counts in full even when only the inside is kept.
    const double mb =
        ((box_.width() + 2 * m) / r) * ((box_.height() + 2 * m) / r) * 4 / 1000000.0 * 0.35;
    // A tiny crop shows at least 1 MB, while the sum adds the unrounded figure. Two crops of 0.3
    // MB each show 1, and so does the total.
    table_->item(i, 4)->setText(
        QStringLiteral("~ %1 MB").arg(br.toString(std::max(1.0, mb), 'f', 0)));
    ++marked;
    sum += mb;
  }
  // The first argument fills both places marked %1, so the count of images and the count of files
  // are the same number.
  total_->setText(QStringLiteral("%1 imagem(ns) marcada(s) → %1 arquivo(s) GeoTIFF no fuso do "
                                 "desenho (SIRGAS 2000 / UTM "
                                 "%2S) · total ~ %3 MB")
                      .arg(marked)
                      .arg(zone_)
                      .arg(br.toString(marked ? std::max(1.0, sum) : 0.0, 'f', 0)));
  go_->setText(marked == 1 ? QStringLiteral("Recortar 1 imagem")
                           : QStringLiteral("Recortar %1 imagens").arg(marked));
  // With nothing marked the button is disabled, so the dialog can't be accepted through it with an
  // empty choice.
  go_->setEnabled(marked > 0);
}
