// The second clicks of move, copy and rotate: the selection moved, copied or turned
// about the base point in one undo step per click.
#include <QMessageBox>
#include <QPushButton>

#include "base/MrvdMsg.h"
#include "canvas/CadCanvas.h"
#include "canvas/SelectionTransform.h"
#include "canvas/ToolMode.h"

#include <cmath>

namespace ST = SelectionTransform;

namespace {
void say(CadCanvas& c, const QString& text) {
  if (c.textCallback) c.textCallback(text);
}

void endTool(CadCanvas& c) {
  c.documentEdited();
  c.toolMode = ToolMode::Idle;
  c.update();
  if (c.focusCommandLineCallback) c.focusCommandLineCallback();
}

// The target of a second click: a clicked (not typed) point follows ortho.
QPointF targetOf(const CadCanvas& c, const QPointF& click) {
  return c.ortho && !c.typedPointPending ? c.applyOrtho(c.basePoint, click) : click;
}

const QString kBeyond =
    QStringLiteral("%1 — o resultado passaria do limite de coordenadas do desenho — ignorado");

// Whether the selected rasters go along, asked once with every title.
bool confirmRasterMove(CadCanvas& c) {
  QStringList titles;
  for (int i : c.selectedRasters)
    if (ST::within(i, c.rasters)) titles << c.rasterTitle(i);
  if (titles.isEmpty()) return false;
  const QString joined = titles.join(QStringLiteral(", "));
  if (c.onConfirmRasterMoveCallback) return c.onConfirmRasterMoveCallback(joined);
  QMessageBox box(&c);
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(QStringLiteral("Mover imagem"));
  box.setTextFormat(Qt::RichText);
  box.setText(
      QStringLiteral(
          "A imagem <b>%1</b> está georreferenciada (nas coordenadas certas).<br><br>Deseja "
          "realmente mover?")
          .arg(joined.toHtmlEscaped()));
  QPushButton* move = box.addButton(QStringLiteral("Mover mesmo assim"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  MrvdMsg::style(&box, QMessageBox::Question);
  MrvdMsg::exec(&box);
  return box.clickedButton() == move;
}

void moveRaster(CadCanvas::RasterLayer& r, const QPointF& d) {
  r.bounds.translate(d);
  r.shiftX += d.x();
  r.shiftY += d.y();
  if (!r.view) return;
  // The rendered picture shows the old place: dropped, and a render in flight is
  // told by the new generation that its result is stale.
  r.view->image = QImage();
  r.view->imageScale = 0;
  r.view->generation.fetch_add(1);
  r.view->pending = false;
  r.view->dirty = true;
}
}  // namespace

void CadCanvas::moveTargetClick(const QPointF& click) {
  const QPointF d = targetOf(*this, click) - basePoint;
  const ST::Shift shift{d};
  ST::MappedPolylines moved;
  if (!ST::stage(*this, shift, true, &moved)) {
    say(*this, kBeyond.arg(QStringLiteral("Mover")));
    return;
  }
  const Edit step(*this);
  ST::mapPositions(*this, shift, std::move(moved));
  if (!selectedRasters.empty() && confirmRasterMove(*this)) {
    for (int i : selectedRasters)
      if (ST::within(i, rasters)) moveRaster(rasters[std::size_t(i)], d);
  }
  for (int i : selectedInfoBlocks)
    if (ST::within(i, infoBlocks)) {
      PropertyInfoBlock& b = infoBlocks[std::size_t(i)];
      b.x += d.x();
      b.y += d.y();
    }
  endTool(*this);
}

void CadCanvas::copyTargetClick(const QPointF& click) {
  const QPointF d = targetOf(*this, click) - basePoint;
  const ST::Shift shift{d};
  ST::MappedPolylines copies;
  if (!ST::stage(*this, shift, true, &copies)) {
    say(*this, kBeyond.arg(QStringLiteral("Copiar")));
    return;
  }
  const Edit step(*this);
  // The sources stay selected, so each click copies them again at its own offset.
  ST::appendCopies(*this, ST::selectionCopy(*this, d, &copies), QPointF(), false);
  const std::set<int> blocks = selectedInfoBlocks;
  for (int i : blocks)
    if (ST::within(i, infoBlocks)) {
      PropertyInfoBlock b = infoBlocks[std::size_t(i)];
      b.x += d.x();
      b.y += d.y();
      infoBlocks.push_back(std::move(b));
    }
  update();
}

void CadCanvas::rotateTargetClick(const QPointF& click) {
  const QPointF d = targetOf(*this, click) - basePoint;
  if (std::hypot(d.x(), d.y()) < 1e-6) return;
  const double theta = std::atan2(d.y(), d.x());
  const ST::Rotation turn = ST::Rotation::about(basePoint, theta);
  ST::MappedPolylines turned;
  if (!ST::stage(*this, turn, true, &turned)) {
    say(*this, kBeyond.arg(QStringLiteral("Girar")));
    return;
  }
  const Edit step(*this);
  ST::mapPositions(*this, turn, std::move(turned));
  const double degrees = theta * 180.0 / M_PI;
  for (int i : selectedTextLabels)
    if (ST::within(i, textLabels)) textLabels[std::size_t(i)].rotation += degrees;
  // A picture turns with its frame, about its own centre once the centre is carried.
  for (int i : selectedImages)
    if (ST::within(i, images)) {
      ImageEntity& img = images[std::size_t(i)];
      img.rotation += degrees;
      img.scaledCache = QPixmap();
    }
  for (int i : selectedInfoBlocks)
    if (ST::within(i, infoBlocks)) {
      PropertyInfoBlock& b = infoBlocks[std::size_t(i)];
      ST::mapPoint(b.x, b.y, turn);
    }
  endTool(*this);
}
