// The MDE/DEM points dialog: the choices, and the summary recounted after each change.
#include "mainwindow/terrain/DemPointsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "canvas/CadCanvas.h"
#include "mainwindow/NumberTexts.h"
#include "raster/RasterReader.h"

namespace {

const QString kTitle = QStringLiteral("Pontos com Cota do MDE / DEM");

// A triangle needs four vertices because the first is repeated at the end. Ends up to 0.01 drawing
// units apart still count as closed.
bool closedRing(const CadCanvas::Vertices& v) {
  if (v.size() < 4) return false;
  const QPointF d = v.first() - v.last();
  return std::hypot(d.x(), d.y()) <= 0.01;
}

// The empty layer name is the data of the "whole image" entry, so it yields no polygons and
// workingRectOf falls back to the raster's bounds.
QList<QList<QPointF>> polygonsOfLayer(const CadCanvas& c, const QString& layer) {
  QList<QList<QPointF>> r;
  if (layer.isEmpty()) return r;
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    if (c.objectLayer(static_cast<int>(i)) == layer && closedRing(c.polylines[i]))
      r.append(c.polylines[i]);
  return r;
}

QRectF workingRectOf(const QRectF& bounds, const QList<QList<QPointF>>& polys) {
  if (polys.isEmpty()) return bounds;
  QRectF box;
  // box starts as a null rectangle, which united ignores, so the origin is not drawn into the
  // result.
  for (const auto& p : polys) box = box.united(QPolygonF(p).boundingRect());
  // Perimeters that miss the raster give an empty rectangle here; refresh detects it by its zero
  // width or height and disables the button.
  return bounds.intersected(box);
}

}  // namespace

// Fills the three choices with a likely preselection, then connects them to refresh. The canvas is
// kept by reference, so it must outlive the dialog.
DemPointsDialog::DemPointsDialog(const CadCanvas& canvas, const QList<int>& rasters,
                                 QWidget* parent)
    : QDialog(parent), canvas_(canvas) {
  const CadCanvas* c = &canvas;
  QStringList areaLayers;
  for (std::size_t i = 0; i < c->polylines.size(); ++i) {
    const QString l = c->objectLayer(static_cast<int>(i));
    // A layer is offered once, and only if it holds a closed polyline, so each layer entry has at
    // least one perimeter to give.
    if (closedRing(c->polylines[i]) && !areaLayers.contains(l)) areaLayers << l;
  }

  setObjectName(QStringLiteral("mdePontosDialog"));
  setWindowTitle(kTitle);
  setMinimumWidth(560);
  auto* v = new QVBoxLayout(this);
  auto* intro =
      new QLabel(QStringLiteral("O MDE/DEM (modelo de elevação exportado do processamento do voo "
                                "do drone) tem a <b>altitude em cada pixel</b>. "
                                "Aqui ele vira uma malha de pontos com cota, que as ferramentas de "
                                "relevo usam. O ortomosaico (só cor) não serve."),
                 this);
  intro->setWordWrap(true);
  intro->setTextFormat(Qt::RichText);
  v->addWidget(intro);
  auto* form = new QFormLayout;
  source_ = new QComboBox(this);
  source_->setObjectName(QStringLiteral("mdeFonte"));
  static const QRegularExpression demName(QStringLiteral("dem|mde|mdt|dsm|elev|altim"),
                                          QRegularExpression::CaseInsensitiveOption);
  int pre = 0;
  for (int k = 0; k < rasters.size(); ++k) {
    const QString t = c->rasterTitle(rasters[k]);
    source_->addItem(t, rasters[k]);
    // The last matching title wins; with no match the first raster stays selected.
    if (demName.match(t).hasMatch()) pre = k;
  }
  source_->setCurrentIndex(pre);
  step_ = new QComboBox(this);
  step_->setObjectName(QStringLiteral("mdePasso"));
  // The number travels as item data, so step() does not have to parse the formatted text.
  for (double s : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0})
    step_->addItem(QStringLiteral("%1 m").arg(brGrouped(s, 0)), s);
  // Index 2 is the 5 m entry.
  step_->setCurrentIndex(2);
  area_ = new QComboBox(this);
  area_->setObjectName(QStringLiteral("mdeArea"));
  area_->addItem(QStringLiteral("(a imagem inteira)"), QString());
  static const QRegularExpression areaName(QStringLiteral("per[ií]metro|im[oó]vel|limite|plat"),
                                           QRegularExpression::CaseInsensitiveOption);
  int preArea = 0;
  for (const QString& l : areaLayers) {
    area_->addItem(l, l);
    // Here the first match wins, since 0 means none found yet: it is the index of the whole image
    // entry. With layers "A" and "Limite", the second is added at index 2 and preArea becomes 2.
    if (preArea == 0 && areaName.match(l).hasMatch()) preArea = area_->count() - 1;
  }
  area_->setCurrentIndex(preArea);
  form->addRow(QStringLiteral("Imagem (MDE/DEM):"), source_);
  form->addRow(QStringLiteral("Um ponto a cada:"), step_);
  form->addRow(QStringLiteral("Só dentro de:"), area_);
  v->addLayout(form);
  info_ = new QLabel(this);
  info_->setObjectName(QStringLiteral("mdeInfo"));
  info_->setWordWrap(true);
  info_->setTextFormat(Qt::RichText);
  v->addWidget(info_);
  auto* box = new QDialogButtonBox(this);
  generate_ = box->addButton(QStringLiteral("Gerar pontos"), QDialogButtonBox::AcceptRole);
  generate_->setObjectName(QStringLiteral("mdeGerar"));
  box->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  v->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Connected after the combos are filled and preselected. An earlier connection would call
  // refresh while area_, info_ or generate_ was still null.
  connect(source_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(step_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(area_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  refresh();
}

// Returns the raster's index in the drawing, not the row of the combo: with rasters 0 and 2
// offered, the second row gives 2.
int DemPointsDialog::rasterIndex() const {
  return source_->currentData().toInt();
}

double DemPointsDialog::step() const {
  return step_->currentData().toDouble();
}

QList<QList<QPointF>> DemPointsDialog::areaPolygons() const {
  return polygonsOfLayer(canvas_, area_->currentData().toString());
}

// Computed afresh from the current choices, so the summary and the command that follows use the
// same rectangle.
QRectF DemPointsDialog::workingRect() const {
  return workingRectOf(canvas_.rasters[static_cast<std::size_t>(rasterIndex())].bounds,
                       areaPolygons());
}

long long DemPointsDialog::cellsAlong(double extent, double step) {
  // Rounds up so a partial step still gets a cell: 102 at step 5 is 20.4, hence 21. A zero extent
  // gives 0, and the cap keeps the cast within range.
  const double n = std::ceil(extent / step);
  return n >= 1 ? static_cast<long long>(std::min(n, 9.0e15)) : 0;
}

// Rebuilds the summary from the three current choices and decides whether points may be generated.
// Runs once from the constructor and again after each change.
void DemPointsDialog::refresh() {
  const CadCanvas* c = &canvas_;
  const int ri = rasterIndex();
  const CadCanvas::RasterLayer& r = c->rasters[static_cast<std::size_t>(ri)];
  const QRectF w = workingRect();
  const double step = this->step();
  const bool covers = w.width() > 0 && w.height() > 0;
  // An upper bound: it counts the cells of the whole rectangle, including those outside the
  // perimeters or without data, which the command drops later. 102 by 52 m at step 5 gives 21 * 11
  // = 231.
  const long long budget = covers ? cellsAlong(w.width(), step) * cellsAlong(w.height(), step) : 0;
  const auto reader = RasterReader::shared(c->rasterPath(ri), r.epsg);
  QString s;
  if (reader && reader->ok) {
    s = QStringLiteral("Imagem de %1 × %2 px, pixel de %3 m, %4 banda(s).")
            .arg(reader->width)
            .arg(reader->height)
            .arg(brGrouped(std::fabs(reader->geoTransform[1]), 3))
            .arg(reader->bandCount);
    // The band count adds a warning and does not block the choice.
    if (reader->bandCount > 2)
      s += QStringLiteral(
          " <span style='color:#ffb84d'>Tem 3 ou mais bandas: parece um ortomosaico (cor), não "
          "um MDE "
          "— confira a imagem escolhida.</span>");
  } else {
    s = QStringLiteral("Não foi possível ler a imagem.");
  }
  if (!covers) {
    s += QStringLiteral(
        "<br><span style='color:#ff6b6b'>A área escolhida não cobre a imagem.</span>");
  } else {
    s += QStringLiteral("<br>Até <b>%1 pontos</b> (sem contar os pixels sem dado).")
             .arg(brGrouped(static_cast<double>(budget), 0));
    if (budget > kMaxCells)
      s += QStringLiteral(
          " <span style='color:#ff6b6b'>Pontos demais: aumente o espaçamento.</span>");
  }
  info_->setText(s);
  // Depends on the area and the cell count alone. An image that cannot be read changes the text
  // above, and the command reports the failed read itself.
  generate_->setEnabled(covers && budget >= 1 && budget <= kMaxCells);
}
