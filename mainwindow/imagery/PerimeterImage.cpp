// "Recortar Raster": the perimeter chosen (a selected closed polyline or a click inside one),
// the dialog of the rasters to crop with their resolutions, the margin, the clipping and the
// folder, and the run of the chosen crops.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "imagery/NomeArquivo.h"
#include "mainwindow/MainWindow.h"
#include "raster/RasterReader.h"

namespace {

const QString kTitle = QStringLiteral("Recortar Raster");

struct PerimeterImageRow {
  int rasterIndex = 0;
  bool online = false;
  bool elevation = false;
  bool visible = true;
  double nativePixelSize = 0;
  QString title;
  QString fileName;
};

struct PerimeterImageJob {
  QString outputPath;
  QString layerName;
  double resolution = 1;
};

QString metres(double v) {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  return br.toString(v, 'f', v < 1 ? 2 : 0) + QStringLiteral(" m");
}

}  // namespace

void MainWindow::perimeterImage() {
  CadCanvas* c = canvas();
  if (!c || c->rasters.empty()) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Coloque antes uma imagem no desenho (Importar GeoTIFF/DEM ou "
                                    "Adicionar camada online)."));
    return;
  }
  for (int i : c->selectedObjects) {
    if (i < 0 || i >= int(c->polylines.size())) continue;
    const CadCanvas::Vertices& v = c->polylines.at(std::size_t(i));
    if (v.size() >= 4 && QLineF(v.first(), v.last()).length() < 0.01) {
      perimeterImageFor(std::vector<QPointF>(v.cbegin(), v.cend()));
      return;
    }
  }
  appendCommand(QStringLiteral(
      "Recortar Raster — clique DENTRO do perímetro (polilinha fechada); Esc cancela"));
  c->setFocus(Qt::OtherFocusReason);
  QPointer<MainWindow> self(this);
  c->startPolylinePick(
      [self](const std::vector<QPointF>& vertices, const QPointF&) {
        if (!self) return;
        const std::vector<QPointF> copy = vertices;
        QTimer::singleShot(0, self, [self, copy] {
          if (self) self->perimeterImageFor(copy);
        });
      },
      [self] {
        if (!self) return;
        self->appendCommand(QStringLiteral("Recortar Raster — cancelado."));
        self->focusCommandLine();
      },
      false, false);
}

void MainWindow::perimeterImageFor(const std::vector<QPointF>& vertices) {
  QPointer<CadCanvas> c = canvas();
  if (!c || c->rasters.empty() || vertices.size() < 4) return;
  double twice = 0;
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
    twice += vertices[i].x() * vertices[i + 1].y() - vertices[i + 1].x() * vertices[i].y();
  const double area = std::abs(twice) / 2;
  const QRectF box = QPolygonF(QVector<QPointF>(vertices.cbegin(), vertices.cend())).boundingRect();

  std::vector<PerimeterImageRow> rows;
  for (int i = int(c->rasters.size()) - 1; i >= 0; --i) {
    const CadCanvas::RasterLayer& r = c->rasters.at(std::size_t(i));
    const bool online = c->rasterIsOnline(i);
    if (!(r.bounds.width() > 0 && r.bounds.height() > 0) || !(online || r.bounds.intersects(box)))
      continue;
    PerimeterImageRow row;
    row.rasterIndex = i;
    row.online = online;
    row.visible = c->isLayerVisible(r.layer);
    row.title = c->rasterTitle(i);
    if (!online) {
      const std::shared_ptr<RasterReader> reader = RasterReader::shared(r.path, r.epsg);
      if (reader && reader->ok) {
        row.nativePixelSize = std::abs(reader->geoTransform[1]);
        row.elevation = reader->elevation;
      }
    }
    QString base = online ? row.title : QFileInfo(r.path).completeBaseName();
    if (base.isEmpty()) base = r.layer;
    row.fileName = NomeArquivo::limpo(base) + QStringLiteral("_recorte.tif");
    rows.push_back(row);
  }
  if (rows.empty()) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Nenhuma imagem do desenho cobre esse perímetro."));
    return;
  }

  QSettings* s = MrvdFile::settings();
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  const int zone = currentUtmZone();
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("perimeterImageDialog"));
  dialog.setWindowTitle(QStringLiteral("Recortar Raster — todas as imagens"));
  dialog.setMinimumWidth(820);
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  form->addRow(
      QStringLiteral("Perímetro:"),
      new QLabel(QStringLiteral("escolhido ✓ — %1 × %2 m (%3 ha)")
                     .arg(br.toString(box.width(), 'f', 0), br.toString(box.height(), 'f', 0),
                          br.toString(area / 10000, 'f', 2))));
  auto* marginRow = new QHBoxLayout;
  auto* margin = new QSpinBox;
  margin->setObjectName(QStringLiteral("perimeterMargin"));
  margin->setRange(0, 2000);
  margin->setSuffix(QStringLiteral(" m em volta"));
  margin->setSpecialValueText(QStringLiteral("sem margem (justo no perímetro)"));
  margin->setValue(s->value(QStringLiteral("Recorte/margem"), 0).toInt());
  auto* clip =
      new QCheckBox(QStringLiteral("só o que está DENTRO do perímetro (fora fica transparente)"));
  clip->setObjectName(QStringLiteral("perimeterClip"));
  clip->setChecked(s->value(QStringLiteral("Recorte/soDentro"), true).toBool());
  marginRow->addWidget(margin);
  marginRow->addSpacing(16);
  marginRow->addWidget(new QLabel(QStringLiteral("Recortar:")));
  marginRow->addWidget(clip);
  marginRow->addStretch();
  form->addRow(QStringLiteral("Margem:"), marginRow);
  QString defaultFolder = s->value(QStringLiteral("GeoTIFF/ultimaPasta")).toString();
  if (defaultFolder.isEmpty())
    defaultFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  auto* folderEdit =
      new QLineEdit(s->value(QStringLiteral("Recorte/pasta"), defaultFolder).toString());
  folderEdit->setObjectName(QStringLiteral("perimeterFolder"));
  auto* choose = new QPushButton(QStringLiteral("Escolher..."));
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderEdit, 1);
  folderRow->addWidget(choose);
  form->addRow(QStringLiteral("Salvar na pasta:"), folderRow);
  layout->addLayout(form);
  connect(choose, &QPushButton::clicked, &dialog, [&dialog, folderEdit] {
    const QString d = MrvdFile::getExistingDirectory(&dialog, QStringLiteral("Pasta dos recortes"),
                                                     folderEdit->text());
    if (!d.isEmpty()) folderEdit->setText(QDir::toNativeSeparators(d));
  });

  auto* table = new QTableWidget(int(rows.size()), 5);
  table->setObjectName(QStringLiteral("perimeterList"));
  table->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Imagem (ligadas no painel de camadas)"), QStringLiteral("Tipo"),
       QStringLiteral("Resolução"), QStringLiteral("Tamanho")});
  table->verticalHeader()->hide();
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(true);
  table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  for (int col : {0, 2, 3, 4})
    table->horizontalHeader()->setSectionResizeMode(col, QHeaderView::ResizeToContents);
  std::vector<QCheckBox*> ticks;
  std::vector<QComboBox*> resolutions;
  for (int i = 0; i < int(rows.size()); ++i) {
    const PerimeterImageRow& row = rows[std::size_t(i)];
    auto* cell = new QWidget;
    auto* cl = new QHBoxLayout(cell);
    cl->setContentsMargins(8, 0, 4, 0);
    auto* tick = new QCheckBox;
    tick->setChecked(row.visible);
    tick->setEnabled(row.visible);
    tick->setToolTip(row.visible ? QStringLiteral("Recortar esta imagem")
                                 : QStringLiteral("Desligada no painel de camadas: não entra"));
    cl->addWidget(tick);
    table->setCellWidget(i, 0, cell);
    ticks.push_back(tick);
    QString second = row.visible ? QStringLiteral("→ ") + row.fileName +
                                       (row.elevation ? QStringLiteral(" (altitudes preservadas)")
                                        : row.online  ? QStringLiteral(" (vira imagem fixa)")
                                                      : QString())
                                 : QStringLiteral("não entra (desligada no painel)");
    auto* name = new QTableWidgetItem(row.title +
                                      (row.visible ? QString() : QStringLiteral("  (desligada)")) +
                                      QLatin1Char('\n') + second);
    if (!row.visible) name->setForeground(QColor(QStringLiteral("#8c8c8c")));
    table->setItem(i, 1, name);
    table->setItem(i, 2,
                   new QTableWidgetItem(row.online      ? QStringLiteral("Camada online")
                                        : row.elevation ? QStringLiteral("MDT")
                                                        : QStringLiteral("Imagem")));
    auto* res = new QComboBox;
    res->setObjectName(QStringLiteral("perimeterResolution"));
    res->setEnabled(row.visible);
    const double native = row.nativePixelSize;
    if (native > 0)
      res->addItem(
          QStringLiteral("original (%1 m)").arg(br.toString(native, 'f', native < 0.01 ? 4 : 2)),
          native);
    for (double v : {0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 5.0})
      if (native <= 0 || v > 1.01 * native) res->addItem(metres(v), v);
    if (native <= 0) {
      const double want = row.online && row.title.contains(QLatin1String("EMPLASA")) ? 1.0 : 0.25;
      for (int k = 0; k < res->count(); ++k)
        if (res->itemData(k).toDouble() == want) res->setCurrentIndex(k);
    }
    table->setCellWidget(i, 3, res);
    resolutions.push_back(res);
    auto* size = new QTableWidgetItem;
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(i, 4, size);
  }
  layout->addWidget(table, 1);
  auto* total = new QLabel;
  total->setObjectName(QStringLiteral("perimeterTotal"));
  layout->addWidget(total);
  auto* info =
      new QLabel(QStringLiteral("Cada recorte é um GeoTIFF novo no fuso do desenho e entra no "
                                "desenho ao lado da original (camada "
                                "\"&lt;camada&gt; - RECORTE\"); a original fica <b>desligada</b> "
                                "no painel e o arquivo dela não é alterado. "
                                "Imagens que não cobrem o perímetro não aparecem na lista."));
  info->setTextFormat(Qt::RichText);
  info->setWordWrap(true);
  layout->addWidget(info);
  auto* buttons = new QDialogButtonBox;
  QPushButton* go = buttons->addButton(QStringLiteral("Recortar"), QDialogButtonBox::AcceptRole);
  go->setObjectName(QStringLiteral("perimeterGo"));
  go->setDefault(true);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  auto update = [&] {
    const double m = margin->value();
    int marked = 0;
    double sum = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
      const double r = resolutions[std::size_t(i)]->currentData().toDouble();
      if (r <= 0 || !ticks[std::size_t(i)]->isChecked()) {
        table->item(i, 4)->setText(QStringLiteral("—"));
        continue;
      }
      const double mb =
          ((box.width() + 2 * m) / r) * ((box.height() + 2 * m) / r) * 4 / 1000000.0 * 0.35;
      table->item(i, 4)->setText(
          QStringLiteral("~ %1 MB").arg(br.toString(std::max(1.0, mb), 'f', 0)));
      ++marked;
      sum += mb;
    }
    total->setText(QStringLiteral("%1 imagem(ns) marcada(s) → %1 arquivo(s) GeoTIFF no fuso do "
                                  "desenho (SIRGAS 2000 / UTM "
                                  "%2S) · total ~ %3 MB")
                       .arg(marked)
                       .arg(zone)
                       .arg(br.toString(marked ? std::max(1.0, sum) : 0.0, 'f', 0)));
    go->setText(marked == 1 ? QStringLiteral("Recortar 1 imagem")
                            : QStringLiteral("Recortar %1 imagens").arg(marked));
    go->setEnabled(marked > 0);
  };
  for (QCheckBox* t : ticks) connect(t, &QCheckBox::toggled, &dialog, update);
  for (QComboBox* r : resolutions) connect(r, &QComboBox::currentIndexChanged, &dialog, update);
  connect(margin, &QSpinBox::valueChanged, &dialog, update);
  update();
  table->resizeRowsToContents();
  table->setMinimumHeight(std::min(360, table->rowHeight(0) * table->rowCount() + 60));

  QPointer<MainWindow> self(this);
  const int answer = MrvdMsg::exec(&dialog);
  if (!self) return;
  if (answer != QDialog::Accepted || !c) {
    focusCommandLine();
    return;
  }
  const QString folder = folderEdit->text().trimmed();
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    MrvdMsg::warning(this, kTitle, QStringLiteral("Não foi possível usar a pasta:\n") + folder);
    return;
  }
  s->setValue(QStringLiteral("Recorte/soDentro"), clip->isChecked());
  s->setValue(QStringLiteral("Recorte/margem"), margin->value());
  s->setValue(QStringLiteral("Recorte/pasta"), folder);
  s->setValue(QStringLiteral("GeoTIFF/ultimaPasta"), folder);
  std::vector<PerimeterImageJob> jobs;
  QStringList claimed;
  for (int i = 0; i < int(rows.size()); ++i) {
    if (!ticks[std::size_t(i)]->isChecked()) continue;
    const QString name = rows[std::size_t(i)].fileName;
    QString path = QDir(folder).filePath(name);
    for (int n = 2; QFileInfo::exists(path) || claimed.contains(path); ++n)
      path = QDir(folder).filePath(QFileInfo(name).completeBaseName() +
                                   QStringLiteral("_%1.tif").arg(n));
    claimed << path;
    jobs.push_back({path, c->rasterLayer(rows[std::size_t(i)].rasterIndex),
                    resolutions[std::size_t(i)]->currentData().toDouble()});
  }
  const bool insideOnly = clip->isChecked();
  const double marginM = margin->value();
  QStringList done, failures;
  for (const PerimeterImageJob& job : jobs) {
    if (!self || !c) return;
    int source = -1;
    for (int i = int(c->rasters.size()) - 1; i >= 0; --i)
      if (c->rasterLayer(i) == job.layerName) {
        source = i;
        break;
      }
    if (source < 0) continue;
    const QString title = c->rasterTitle(source);
    const std::size_t before = c->rasters.size();
    QString error;
    const bool ok = perimeterImageTo(job.outputPath, source, vertices, job.resolution, marginM,
                                     insideOnly, &error, true);
    if (!self || !c) return;
    if (!ok) {
      if (error == QLatin1String("Cancelado.")) break;
      failures << title + QStringLiteral(": ") + error;
      continue;
    }
    if (c->rasters.size() > before) {
      QString layer = job.layerName + QStringLiteral(" - RECORTE");
      for (int n = 2; c->layerVisible.contains(layer); ++n)
        layer = job.layerName + QStringLiteral(" - RECORTE %1").arg(n);
      c->renameLayer(c->rasterLayer(int(c->rasters.size()) - 1), layer);
      if (c->isLayerVisible(job.layerName)) {
        c->layerVisible[job.layerName] = false;
        c->modified = true;
        c->update();
      }
    }
    done << QFileInfo(job.outputPath).fileName();
  }
  refreshLayers();
  if (!done.isEmpty())
    appendCommand(QStringLiteral(
                      "Recortar Raster: %1 recorte(s) em %2 — %3. As originais ficaram desligadas.")
                      .arg(done.size())
                      .arg(QDir::toNativeSeparators(folder), done.join(QStringLiteral(", "))));
  if (!failures.isEmpty())
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral("Não foi possível recortar:\n\n• ") + failures.join(QStringLiteral("\n• ")));
  focusCommandLine();
}
