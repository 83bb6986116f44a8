/*
 * Turns a DXF file into a canvas drawing and a drawing into a DXF, without dialogs. On opening,
 * read parses the file, a second time if the declared unit seems wrong, outsideZone can test the
 * result against a UTM zone, and apply moves the records into the canvas. Because apply empties
 * the record lists, outsideZone has to come before it: afterwards it finds no positions and
 * returns an empty string. The Report that apply fills words its counts as Portuguese lines. On
 * saving, exportDrawing refuses an empty drawing and backs up the old file ahead of the write, and
 * exportLine words the summary.
 */
#include "gis/DxfDrawing.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

#include "base/Backup.h"
#include "base/CoordConvert.h"
#include "base/LastFolder.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "gis/DxfExport.h"
#include "gis/SurveyLabelSpots.h"

namespace DxfDrawing {

namespace {

// The middle of everything read, the point the unit check looks at.
bool centre(const DxfImport::Result& r, QPointF* c) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  auto add = [&](const QPointF& p) {
    // The first point seeds both ends of the box. Growing it from 0 would pull the box to the
    // origin: points at x 500000 and 500200 would give a middle of 250100, not 500100.
    if (!any) {
      x0 = x1 = p.x();
      y0 = y1 = p.y();
      any = true;
      return;
    }
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  };
  for (const auto& p : r.polylines)
    for (const QPointF& q : p.points) add(q);
  for (const auto& p : r.points) add(p.pos);
  for (const auto& t : r.texts) add(t.pos);
  for (const auto& h : r.hatches)
    for (const auto& l : h.loops)
      for (const QPointF& q : l) add(q);
  // With no positions the output stays untouched, so the caller has to test the return value
  // before using it, as read does through the order of its && chain.
  if (any) *c = QPointF((x0 + x1) / 2, (y0 + y1) / 2);
  return any;
}

}  // namespace

QString outsideZone(const Opened& opened, int zone) {
  const DxfImport::Result& r = opened.result;
  // One walk serves both passes, so that the count and the later search see the same positions. It
  // cannot be stopped early; the callbacks do their own skipping.
  const auto visit = [&](auto&& f) {
    for (const auto& p : r.polylines)
      for (const QPointF& q : p.points) f(q);
    for (const auto& p : r.points) f(p.pos);
    for (const auto& t : r.texts) f(t.pos);
    for (const auto& h : r.hatches)
      for (const auto& l : h.loops)
        for (const QPointF& q : l) f(q);
  };
  // In UTM metres when most of its positions look so (a stray far vertex moves the middle of
  // the extent, not the count).
  qint64 utm = 0, all = 0;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  visit([&](const QPointF& q) {
    x0 = all ? std::min(x0, q.x()) : q.x();
    x1 = all ? std::max(x1, q.x()) : q.x();
    y0 = all ? std::min(y0, q.y()) : q.y();
    y1 = all ? std::max(y1, q.y()) : q.y();
    ++all;
    utm += CoordConvert::looksLikeUtm(q.x(), q.y());
  });
  // An empty file and one in local coordinates both pass. Exactly half is enough to count as UTM:
  // with 5 of 10 positions, 10 < 10 is false and the zone is checked.
  if (all == 0 || 2 * utm < all) return QString();
  // The longitude strays most at a corner of the extent: when the four fit, all do.
  ZoneCheck::Place off;
  // This settles the usual case with four conversions instead of one for each vertex. A corner
  // that fails proves nothing yet, since a corner of the box may be a place where the drawing has
  // no position.
  if (ZoneCheck::fitsZoneUtm({{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}, zone)) return QString();
  bool fits = true;
  // Looks for a real position outside the zone. The test of fits skips the rest after the first
  // one found, which also keeps that place in off for the message.
  visit([&](const QPointF& q) {
    if (fits && !ZoneCheck::fitsZoneUtm({q}, zone, &off)) fits = false;
  });
  return fits ? QString() : ZoneCheck::outsideZoneUtmText(off, zone);
}

// The output is written only on success; when the first import fails it is left as it was.
bool read(const QString& path, Opened* out, QString* error) {
  Opened first;
  if (!DxfImport::importDxf(path, first.result, error, 0)) return false;
  first.declaredScale = first.result.unitScale;
  QPointF c;
  const double s = first.result.unitScale;
  // Dividing by the scale undoes it without parsing again. With 0.001 declared but metres written,
  // a middle of (500000, 7500000) arrives as (500, 7500), which is not UTM, while the divided one
  // is. A scale of 1.0 would read the same again, and the test for a positive one guards the
  // division.
  if (s != 1.0 && s > 0 && centre(first.result, &c) && !CoordConvert::looksLikeUtm(c.x(), c.y()) &&
      CoordConvert::looksLikeUtm(c.x() / s, c.y() / s)) {
    // The second reading goes into its own object, so that the first is still whole to fall back
    // on if it fails. The declared scale is carried over because the new result was read at 1.0,
    // and the report names the unit the file gave.
    Opened again;
    if (DxfImport::importDxf(path, again.result, error, 1.0)) {
      again.declaredScale = first.declaredScale;
      again.rereadAtOne = true;
      *out = std::move(again);
      return true;
    }
  }
  *out = std::move(first);
  return true;
}

// The first line is always there; the others appear only when their count or flag is set, so an
// uneventful file gives a single line.
QStringList Report::lines() const {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  QStringList out;
  out << QStringLiteral("DXF lido: %1 linhas, %2 textos, %3 hachuras, %4 pontos, %5 camadas.")
             .arg(br.toString(polylines), br.toString(texts), br.toString(hatches),
                  br.toString(points), br.toString(layers));
  if (contours > 0)
    out << QStringLiteral("Cotas de %1 curvas de nível guardadas no desenho.")
               .arg(br.toString(contours));
  if (rereadAtOne)
    out << QStringLiteral(
               "A unidade declarada no arquivo (%1 m por unidade) não dava coordenadas UTM: lido "
               "em metros.")
               .arg(br.toString(declaredScale, 'g', 10));
  if (unsupportedCount > 0)
    out << QStringLiteral("Entidades não importadas: %1 (%2).")
               .arg(br.toString(unsupportedCount), unsupportedTypes.join(QStringLiteral(", ")));
  if (frozenInsertRecords > 0) {
    // A long list of layers is named in part: the line stays readable.
    QStringList names = frozenInsertLayers.mid(0, 5);
    // With 7 layers the first five are named and the text ends in "e mais 2".
    if (frozenInsertLayers.size() > 5)
      names << QStringLiteral("e mais %1").arg(br.toString(frozenInsertLayers.size() - 5));
    out << QStringLiteral(
               "Elementos de blocos inseridos em camadas congeladas: %1, postos na camada "
               "congelada de sua inserção (%2) e ocultos com ela.")
               .arg(br.toString(frozenInsertRecords), names.join(QStringLiteral(", ")));
  }
  if (invisibleRecords > 0)
    out << QStringLiteral(
               "Elementos marcados como invisíveis no arquivo: %1, postos na camada oculta "
               "\u201c%2\u201d.")
               .arg(br.toString(invisibleRecords), invisibleLayer);
  if (refusedNumbers > 0)
    out << QStringLiteral(
               "Elementos recusados por números não finitos (NaN, infinito) ou fora do alcance: "
               "%1 (%2).")
               .arg(br.toString(refusedNumbers), refusedNumberTypes.join(QStringLiteral(", ")));
  if (paperSpace > 0)
    out << QStringLiteral(
               "Entidades do espaço do papel não importadas: %1 (só o espaço do modelo vem para "
               "o desenho).")
               .arg(br.toString(paperSpace));
  if (truncated) out << truncationWarning();
  if (cut)
    out << QStringLiteral(
               "O desenho foi cortado: as inserções de blocos passaram de %1 elementos e as demais "
               "não foram copiadas.")
               .arg(br.toString(qlonglong(DxfImport::kMaxBlockCopyRecords)));
  return out;
}

QString Report::truncationWarning() const {
  if (!truncated) return QString();
  return QStringLiteral(
             "O arquivo DXF termina antes do fim: %1 entidades lidas; o desenho pode estar "
             "incompleto.")
      .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(entitiesRead));
}

// The order of the steps matters: the counts are copied first, survey points are built before the
// texts that label them, and layers are counted last. Each record list is emptied as soon as it
// has been converted.
Report apply(CadCanvas& canvas, Opened& opened, const QString& path) {
  DxfImport::Result& r = opened.result;
  Report rep;
  rep.declaredScale = opened.declaredScale;
  rep.rereadAtOne = opened.rereadAtOne;
  rep.unsupportedCount = r.unsupportedCount;
  rep.unsupportedTypes = r.unsupportedTypes;
  rep.cut = r.blockCopiesCut;
  rep.truncated = r.truncated;
  rep.entitiesRead = r.entitiesRead;
  rep.paperSpace = r.paperSpaceCount;
  rep.frozenInsertRecords = r.frozenInsertRecords;
  rep.frozenInsertLayers = r.frozenInsertLayers;
  rep.invisibleRecords = r.invisibleRecords;
  rep.invisibleLayer = r.invisibleLayer;
  rep.refusedNumbers = r.refusedNumbers;
  rep.refusedNumberTypes = r.refusedNumberTypes;

  // The table's names go through normalizeLayer, as the survey points' layers do below, so that
  // colour and visibility are stored under the name the objects use.
  for (const DxfImport::Layer& l : r.layers) {
    const QString name = canvas.normalizeLayer(l.name);
    canvas.layerColors[name] = l.color;
    canvas.layerVisible[name] = l.visible;
  }

  // Each line's vertices go into the drawing's own list and the record's are freed at once,
  // and each chunk of records is given back once taken: the drawing is never held twice.
  int contours = 0;
  // The callback returns a reference to the layer inside the record, so that record must live
  // until the canvas has read it. For this reason a chunk is released only at the start of the
  // call that enters the next one, not at the end of its own last call.
  canvas.addImportedLines(
      r.polylines.size(),
      [&](std::size_t i, CadCanvas::ImportedLine& o) -> const QString& {
        // The records before were used up once the last call's layer was read.
        if (i % DxfImport::Polylines::chunkSize() == 0) r.polylines.releaseBefore(i);
        DxfImport::Polyline& p = r.polylines[i];
        // A DXF elevation of 0 is also the format's default: only other values are contours.
        if (std::isfinite(p.elevation) && p.elevation != 0 && p.points.size() >= 2) {
          o.elevation = p.elevation;
          ++contours;
        }
        o.points = CadCanvas::Vertices(p.points.begin(), p.points.end());
        // Swapping with an empty vector gives the memory back at once; clear() would keep the
        // capacity.
        std::vector<QPointF>().swap(p.points);
        o.color = p.color;
        o.lineType = p.penStyle;
        return p.layer;
      },
      false);
  rep.polylines = int(r.polylines.size());
  r.polylines = DxfImport::Polylines();

  std::vector<CadCanvas::HatchEntity> hatches;
  hatches.reserve(r.hatches.size());
  for (DxfImport::Hatch& h : r.hatches) {
    CadCanvas::HatchEntity e;
    // The first loop is the outer boundary and the rest go to extraLoops. front() needs at least
    // one loop, which readHatch ensures by refusing a hatch without any.
    e.boundary = CadCanvas::Vertices(h.loops.front().begin(), h.loops.front().end());
    for (std::size_t k = 1; k < h.loops.size(); ++k)
      e.extraLoops << CadCanvas::Vertices(h.loops[k].begin(), h.loops[k].end());
    e.color = h.color;
    e.layer = h.layer;
    hatches.push_back(std::move(e));
    std::vector<std::vector<QPointF>>().swap(h.loops);
  }
  std::vector<DxfImport::Hatch>().swap(r.hatches);
  canvas.addHatches(hatches, false);
  rep.hatches = int(hatches.size());

  std::vector<CadCanvas::SurveyPoint> points;
  points.reserve(r.points.size());
  // Holds indexes into points, taken just before the push_back. When an order number is repeated
  // the first point keeps it, and the labels with that number all go to that point.
  QHash<int, int> byOrder;  // order number -> first point with it
  for (const DxfImport::Point& p : r.points) {
    CadCanvas::SurveyPoint s;
    s.x = p.pos.x();
    s.y = p.pos.y();
    s.layer = canvas.normalizeLayer(p.layer);
    s.color = p.color;
    // The point's own size wins, then the size given for the whole file, then the canvas default.
    // Negative means not given, so a size of 0 is kept.
    if (p.markerSize >= 0)
      s.markerSize = p.markerSize;
    else if (r.pointSize >= 0)
      s.markerSize = r.pointSize;
    if (p.textHeight >= 0) s.textHeight = p.textHeight;
    if (std::isfinite(p.elevation)) s.elevation = p.elevation;
    if (p.sigmaX >= 0) s.sigmaX = p.sigmaX;
    if (p.sigmaY >= 0) s.sigmaY = p.sigmaY;
    if (p.sigmaZ >= 0) s.sigmaZ = p.sigmaZ;
    if (p.order >= 0) {
      // Our own points: what they show comes with their labels.
      s.showName = s.showElevation = false;
      s.namePositions = s.elevationPositions = 0;
      if (!byOrder.contains(p.order)) byOrder.insert(p.order, int(points.size()));
    }
    points.push_back(std::move(s));
  }
  std::vector<DxfImport::Point>().swap(r.points);

  // The texts' strings move over; each list read is freed once its records are made.
  std::vector<CadCanvas::TextLabel> texts;
  texts.reserve(r.texts.size());
  for (DxfImport::Text& t : r.texts) {
    // A text whose order number matches no point, perhaps because that point was refused, falls
    // through and becomes a free text, so it is not lost.
    const auto it =
        t.surveyPointOrder >= 0 ? byOrder.constFind(t.surveyPointOrder) : byOrder.constEnd();
    if (it != byOrder.constEnd()) {
      CadCanvas::SurveyPoint& s = points[std::size_t(it.value())];
      // Turns the counterclockwise DXF angle into the point's own, measured from 90 the other way
      // and brought into [0, 360): a rotation of 0 gives 90, and 180 gives -90, then 270.
      double rot = std::fmod(90.0 - t.rotation, 360.0);
      if (rot < 0) rot += 360.0;
      s.textRotation = rot;
      // The spot is found from the text and from the point with its rotation already set, so this
      // has to stay after the rotation and before the text is moved away.
      const int spot = SurveyLabelSpots::nearest(s, t.text, t.pos);
      if (t.elevationLabel) {
        s.showElevation = true;
        // The positions are a bit mask: spot 2 sets the value 4. Several labels of one point add
        // their bits, so a name written at two spots shows at both.
        s.elevationPositions |= 1 << spot;
      } else {
        s.name = std::move(t.text);
        s.showName = true;
        s.namePositions |= 1 << spot;
      }
      ++rep.labels;
      continue;
    }
    CadCanvas::TextLabel l;
    l.x = t.pos.x();
    l.y = t.pos.y();
    l.text = std::move(t.text);
    l.height = t.height;
    l.rotation = t.rotation;
    l.layer = std::move(t.layer);
    l.color = t.color;
    l.horizontalAlign = t.hAlign;
    l.verticalAlign = t.vAlign;
    l.fontFamily = std::move(t.fontFamily);
    texts.push_back(std::move(l));
  }
  std::vector<DxfImport::Text>().swap(r.texts);
  // Counted before the moves below, which may leave both vectors empty.
  rep.points = int(points.size());
  rep.texts = int(texts.size());
  canvas.addSurveyPoints(std::move(points));
  canvas.addTextLabels(std::move(texts));
  // Counted once every entity has brought its layer: many files name layers their table lacks.
  rep.layers = int(canvas.layerNames().size());

  if (contours > 0) rep.contours = contours;
  // An opened file is where the history starts: undo must not take parts of it away.
  canvas.undoSnapshots.clear();
  canvas.redoSnapshots.clear();
  canvas.setObjectName(cleanDrawingBaseName(path));
  canvas.filePath.clear();
  canvas.suggestedFolder = QFileInfo(path).absolutePath();
  // What was opened is only viewed: only a change by the user marks the drawing.
  canvas.modified = false;
  canvas.zoomExtents();
  return rep;
}

// Images and raster layers are not looked at: a drawing holding nothing else counts as empty and
// is refused for export.
bool isEmpty(const CadCanvas& c) {
  return c.polylines.empty() && c.surveyPoints.empty() && c.textLabels.empty() &&
         c.hatches.empty() && c.tables.empty() && c.infoBlocks.empty();
}

// The return value speaks for the write alone. A failed backup shows only in backupLine, which is
// left untouched when there is nothing to tell, so the caller should pass it in empty.
bool exportDrawing(const CadCanvas& canvas, const QString& path, bool r12, QString* error,
                   DxfExport::Summary* summary, QString* backupLine) {
  if (isEmpty(canvas)) {
    if (error) *error = QStringLiteral("O desenho está vazio: não há nada para gravar em DXF.");
    return false;
  }
  // As for a drawing: a backup that fails is said, and the file is written all the same.
  QString backupError, backupNotice;
  // The backup has to come before the write, which replaces the file it copies. For a new path the
  // test stops at the first half, the notice stays empty and no line is set.
  if (QFileInfo::exists(path) && !Backup::backupBeforeSave(path, &backupError, &backupNotice)) {
    if (backupLine) *backupLine = Backup::failureLine(backupError);
  } else if (backupLine && !backupNotice.isEmpty()) {
    *backupLine = backupNotice;
  }
  return DxfExport::write(canvas, path, r12, error, summary);
}

QString exportLine(const QString& path, bool r12, const DxfExport::Summary& s) {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  // All eight values go into one arg() call, which replaces the markers in a single pass. Chained
  // calls would take a "%3" inside the path for a marker.
  QString line = QStringLiteral(
                     "DXF %1 gravado em %2: %3 linhas, %4 pontos (%5 rótulos), %6 textos, %7 "
                     "hachuras, %8 quadros.")
                     .arg(r12 ? QStringLiteral("R12") : QStringLiteral("2013"), path,
                          br.toString(s.polylines), br.toString(s.points), br.toString(s.labels),
                          br.toString(s.texts), br.toString(s.hatches), br.toString(s.tables));
  if (s.imagesLeftOut > 0 || s.rastersLeftOut > 0)
    line += QStringLiteral(" Não vão para o DXF: %1 imagens e %2 camadas raster.")
                .arg(br.toString(s.imagesLeftOut), br.toString(s.rastersLeftOut));
  if (s.emptyTextsLeftOut > 0)
    line += QStringLiteral(" Não vão para o DXF: %1 textos só de quebras de linha.")
                .arg(br.toString(s.emptyTextsLeftOut));
  if (s.layersRenamed > 0)
    line += QStringLiteral(" %1 camadas com nome não aceito pelo DXF gravadas com \u201c_\u201d.")
                .arg(br.toString(s.layersRenamed));
  if (s.layersMerged > 0)
    line += QStringLiteral(
                " %1 camadas que só diferem de outra em maiúsculas e minúsculas gravadas junto "
                "com ela (o DXF não as distingue).")
                .arg(br.toString(s.layersMerged));
  return line;
}

}  // namespace DxfDrawing
