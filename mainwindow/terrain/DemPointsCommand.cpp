// "Pontos com Cota do MDE / DEM": a regular grid of survey points read from an elevation
// raster of the drawing, over the whole image or inside the closed perimeters of a layer.
#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/terrain/ToolLayer.h"
#include "raster/RasterReader.h"
#include "terrain/PoligonoIndexado.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Pontos com Cota do MDE / DEM");
const QString kLayer = QStringLiteral("MDE - PONTOS COM COTA");
constexpr long long kMaxCells = 600000;

bool closedRing(const CadCanvas::Vertices& v) {
  if (v.size() < 4) return false;
  const QPointF d = v.first() - v.last();
  return std::hypot(d.x(), d.y()) <= 0.01;
}

QList<QList<QPointF>> areaPolygons(const CadCanvas& c, const QString& layer) {
  QList<QList<QPointF>> r;
  if (layer.isEmpty()) return r;
  for (std::size_t i = 0; i < c.polylines.size(); ++i)
    if (c.objectLayer(static_cast<int>(i)) == layer && closedRing(c.polylines[i]))
      r.append(c.polylines[i]);
  return r;
}

QRectF workingRect(const QRectF& bounds, const QList<QList<QPointF>>& polys) {
  if (polys.isEmpty()) return bounds;
  QRectF box;
  for (const auto& p : polys) box = box.united(QPolygonF(p).boundingRect());
  return bounds.intersected(box);
}

// Cells along one side; computed in 64 bits so a tiny step over a large raster cannot wrap.
long long cellsAlong(double extent, double step) {
  const double n = std::ceil(extent / step);
  return n >= 1 ? static_cast<long long>(std::min(n, 9.0e15)) : 0;
}

}  // namespace

void MainWindow::demPoints() {
  CadCanvas* c = canvas();
  if (!c) {
    MrvdMsg::warning(this, kTitle, QStringLiteral("Abra um desenho primeiro."));
    return;
  }
  QList<int> rasters;
  for (std::size_t i = 0; i < c->rasters.size(); ++i) {
    const QRectF b = c->rasters[i].bounds;
    if (!c->rasterIsOnline(static_cast<int>(i)) && b.width() > 0 && b.height() > 0)
      rasters << static_cast<int>(i);
  }
  if (rasters.isEmpty()) {
    MrvdMsg::warning(
        this, kTitle,
        QStringLiteral(
            "Coloque antes o MDE/DEM no desenho: Vaveduduz > Importar GeoTIFF/DEM (ou arraste o "
            ".tif para dentro da janela).\n\nNo programa que processou o voo do drone, exporte o "
            "MDE/DEM em GeoTIFF."));
    return;
  }
  QStringList areaLayers;
  for (std::size_t i = 0; i < c->polylines.size(); ++i) {
    const QString l = c->objectLayer(static_cast<int>(i));
    if (closedRing(c->polylines[i]) && !areaLayers.contains(l)) areaLayers << l;
  }

  QDialog dlg(this);
  dlg.setObjectName(QStringLiteral("mdePontosDialog"));
  dlg.setWindowTitle(kTitle);
  dlg.setMinimumWidth(560);
  auto* v = new QVBoxLayout(&dlg);
  auto* intro =
      new QLabel(QStringLiteral("O MDE/DEM (modelo de elevação exportado do processamento do voo "
                                "do drone) tem a <b>altitude em cada pixel</b>. "
                                "Aqui ele vira uma malha de pontos com cota, que as ferramentas de "
                                "relevo usam. O ortomosaico (só cor) não serve."),
                 &dlg);
  intro->setWordWrap(true);
  intro->setTextFormat(Qt::RichText);
  v->addWidget(intro);
  auto* form = new QFormLayout;
  auto* fonte = new QComboBox(&dlg);
  fonte->setObjectName(QStringLiteral("mdeFonte"));
  static const QRegularExpression demName(QStringLiteral("dem|mde|mdt|dsm|elev|altim"),
                                          QRegularExpression::CaseInsensitiveOption);
  int pre = 0;
  for (int k = 0; k < rasters.size(); ++k) {
    const QString t = c->rasterTitle(rasters[k]);
    fonte->addItem(t, rasters[k]);
    if (demName.match(t).hasMatch()) pre = k;
  }
  fonte->setCurrentIndex(pre);
  auto* passo = new QComboBox(&dlg);
  passo->setObjectName(QStringLiteral("mdePasso"));
  for (double s : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0})
    passo->addItem(QStringLiteral("%1 m").arg(brGrouped(s, 0)), s);
  passo->setCurrentIndex(2);
  auto* area = new QComboBox(&dlg);
  area->setObjectName(QStringLiteral("mdeArea"));
  area->addItem(QStringLiteral("(a imagem inteira)"), QString());
  static const QRegularExpression areaName(QStringLiteral("per[ií]metro|im[oó]vel|limite|plat"),
                                           QRegularExpression::CaseInsensitiveOption);
  int preArea = 0;
  for (const QString& l : areaLayers) {
    area->addItem(l, l);
    if (preArea == 0 && areaName.match(l).hasMatch()) preArea = area->count() - 1;
  }
  area->setCurrentIndex(preArea);
  form->addRow(QStringLiteral("Imagem (MDE/DEM):"), fonte);
  form->addRow(QStringLiteral("Um ponto a cada:"), passo);
  form->addRow(QStringLiteral("Só dentro de:"), area);
  v->addLayout(form);
  auto* info = new QLabel(&dlg);
  info->setObjectName(QStringLiteral("mdeInfo"));
  info->setWordWrap(true);
  info->setTextFormat(Qt::RichText);
  v->addWidget(info);
  auto* box = new QDialogButtonBox(&dlg);
  QPushButton* gerar = box->addButton(QStringLiteral("Gerar pontos"), QDialogButtonBox::AcceptRole);
  gerar->setObjectName(QStringLiteral("mdeGerar"));
  box->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  v->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);

  auto refresh = [&] {
    const int ri = fonte->currentData().toInt();
    const CadCanvas::RasterLayer& r = c->rasters[static_cast<std::size_t>(ri)];
    const QRectF w = workingRect(r.bounds, areaPolygons(*c, area->currentData().toString()));
    const double step = passo->currentData().toDouble();
    const bool covers = w.width() > 0 && w.height() > 0;
    const long long budget =
        covers ? cellsAlong(w.width(), step) * cellsAlong(w.height(), step) : 0;
    const auto reader = RasterReader::shared(c->rasterPath(ri), r.epsg);
    QString s;
    if (reader && reader->ok) {
      s = QStringLiteral("Imagem de %1 × %2 px, pixel de %3 m, %4 banda(s).")
              .arg(reader->width)
              .arg(reader->height)
              .arg(brGrouped(std::fabs(reader->geoTransform[1]), 3))
              .arg(reader->bandCount);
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
    info->setText(s);
    gerar->setEnabled(covers && budget >= 1 && budget <= kMaxCells);
  };
  connect(fonte, &QComboBox::currentIndexChanged, &dlg, refresh);
  connect(passo, &QComboBox::currentIndexChanged, &dlg, refresh);
  connect(area, &QComboBox::currentIndexChanged, &dlg, refresh);
  refresh();
  if (dlg.exec() != QDialog::Accepted) {
    focusCommandLine();
    return;
  }
  const int ri = fonte->currentData().toInt();
  const CadCanvas::RasterLayer r = c->rasters[static_cast<std::size_t>(ri)];
  const QList<QList<QPointF>> polys = areaPolygons(*c, area->currentData().toString());
  const QRectF w = workingRect(r.bounds, polys);
  const double step = passo->currentData().toDouble();
  const long long cols = std::max(1LL, cellsAlong(w.width(), step));
  const long long rows = std::max(1LL, cellsAlong(w.height(), step));
  if (!(w.width() > 0 && w.height() > 0) || cols * rows > kMaxCells) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto reader = RasterReader::shared(c->rasterPath(ri), r.epsg);
  QVector<QVector<float>> bands;
  QString error;
  // QRectF's y grows with the drawing's north here: left and bottom edges, width and height.
  const QRectF window(w.left() - r.shiftX, w.top() - r.shiftY, w.width(), w.height());
  const bool read = reader &&
                    reader->readBands(window, QSize(int(cols), int(rows)), {1}, &bands, &error) &&
                    !bands.isEmpty() && bands[0].size() >= cols * rows;
  QApplication::restoreOverrideCursor();
  if (!read) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Não foi possível ler a altitude da imagem.") +
                         (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
    return;
  }
  std::vector<Terreno::PoligonoIndexado> index;
  for (const auto& p : polys) index.emplace_back(p);
  std::vector<CadCanvas::SurveyPoint> pts;
  pts.reserve(static_cast<std::size_t>(cols * rows));
  // One point made whole once; each kept cell copies it (shared strings and colour).
  CadCanvas::SurveyPoint model;
  model.markerSize = std::max(0.05, 0.06 * step);
  model.textHeight = 0.1;
  model.layer = kLayer;
  model.showName = false;
  model.showElevation = false;
  model.color = QColor(QStringLiteral("#7fb3d5"));
  const QString prefix = QStringLiteral("MDE");
  double lo = 1e300, hi = -1e300;
  const double left = w.left(), top = w.top() + w.height();
  for (long long rr = 0; rr < rows; ++rr)
    for (long long cc = 0; cc < cols; ++cc) {
      const double val = bands[0][static_cast<qsizetype>(rr * cols + cc)];
      if (std::isnan(val) || val < -1000 || val > 9000) continue;
      const double x = left + (cc + 0.5) * w.width() / cols,
                   y = top - (rr + 0.5) * w.height() / rows;
      if (!index.empty() &&
          std::none_of(index.begin(), index.end(),
                       [&](const Terreno::PoligonoIndexado& p) { return p.contem(x, y); }))
        continue;
      CadCanvas::SurveyPoint& sp = pts.emplace_back(model);
      sp.name = prefix + QString::number(pts.size());
      sp.x = x;
      sp.y = y;
      sp.elevation = val;
      lo = std::min(lo, val);
      hi = std::max(hi, val);
    }
  // Nothing kept: the layer and whatever it holds stay as they were.
  if (pts.empty()) {
    MrvdMsg::warning(this, kTitle,
                     QStringLiteral("Nenhum pixel com altitude dentro da área escolhida."));
    return;
  }
  if (!replaceToolLayerPoints(this, *c, kTitle, kLayer, QStringLiteral("MDE"),
                              QColor(QStringLiteral("#7fb3d5")), pts)) {
    focusCommandLine();
    return;
  }
  refreshLayers();
  appendCommand(
      QStringLiteral(
          "MDE → %1 ponto(s) com cota (%2 a %3 m) na camada %4, um a cada %5 m. Já valem para "
          "Curvas de Nível, MDT, Zedurizure e Dodu.")
          .arg(pts.size())
          .arg(brGrouped(lo, 2), brGrouped(hi, 2), kLayer, brGrouped(step, 0)));
}
