// Shapefiles into the active drawing: read on a worker, then every usable layer added in
// one undo step, with a summary line per layer.
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent>

#include <cmath>

#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
#include "base/ZoneCheckUtm.h"
#include "canvas/CadCanvas.h"
#include "gis/ShpImport.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"

namespace {

constexpr qsizetype kMaxPointsPerLayer = 100000;

// The first point of each cell of a square grid sized so that at most the limit remain.
QVector<qsizetype> thinnedIndices(const QVector<QPointF>& points) {
  QVector<qsizetype> keep;
  if (points.size() <= kMaxPointsPerLayer) {
    keep.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) keep.push_back(i);
    return keep;
  }
  double minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
  for (const QPointF& p : points) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  const double area = std::max((maxX - minX) * (maxY - minY), 1e-6);
  double cell = std::max(std::sqrt(area / double(kMaxPointsPerLayer)), 1e-6);
  for (int attempt = 0; attempt < 60; ++attempt) {
    keep.clear();
    QHash<quint64, char> seen;
    seen.reserve(kMaxPointsPerLayer * 2);
    bool over = false;
    for (qsizetype i = 0; i < points.size(); ++i) {
      const quint64 cx = quint64(std::floor((points[i].x() - minX) / cell)) & 0xffffffffu;
      const quint64 cy = quint64(std::floor((points[i].y() - minY) / cell)) & 0xffffffffu;
      const quint64 key = (cx << 32) | cy;
      if (seen.contains(key)) continue;
      seen.insert(key, 1);
      keep.push_back(i);
      if (keep.size() > kMaxPointsPerLayer) {
        over = true;
        break;
      }
    }
    if (!over) return keep;
    cell *= 1.25;
  }
  keep.resize(kMaxPointsPerLayer);
  return keep;
}

QString brNumber(qsizetype n) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qlonglong(n));
}

// The zone a layer's coordinate system names ("SIRGAS 2000 UTM Zone 21S"); zone 0 when none.
ZoneCheck::Place zoneNamedBy(const QString& crsNote) {
  static const QRegularExpression utmZone(QStringLiteral("UTM[ _]?zone[ _]?(\\d+)\\s*([NS])"),
                                          QRegularExpression::CaseInsensitiveOption);
  ZoneCheck::Place named;
  const QRegularExpressionMatch m = utmZone.match(crsNote);
  if (!m.hasMatch()) return named;
  const int zone = m.captured(1).toInt();
  if (zone < 1 || zone > 60) return named;
  named.zone = zone;
  named.south = m.captured(2).compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
  return named;
}

struct ReadOutcome {
  QString path;
  QList<ShpImport::Layer> layers;
  QString error;
};

}  // namespace

void MainWindow::importShapefile() {
  const QStringList paths = MrvdFile::getOpenFileNames(
      this, QStringLiteral("Importar Shapefile"), MrvdFile::lastFolder(),
      QStringLiteral("Shapefile (*.shp *.zip);;Shapefile (*.shp);;Shapefile compactado (*.zip)"));
  if (paths.isEmpty()) return;
  MrvdFile::rememberFolder(paths.first());
  importShapefilePaths(paths);
}

void MainWindow::importShapefilePaths(const QStringList& paths) {
  QStringList accepted;
  for (const QString& p : paths) {
    const QString suffix = QFileInfo(p).suffix().toLower();
    if (suffix == QLatin1String("shp") || suffix == QLatin1String("zip"))
      accepted << p;
    else
      appendCommand(QStringLiteral("Importar Shapefile: %1 — não é um shapefile (.shp ou .zip)")
                        .arg(QFileInfo(p).fileName()));
  }
  if (accepted.isEmpty()) return;
  if (!canvas()) newDrawing();
  CadCanvas* target = canvas();
  if (!target) return;
  // A filled drawing's zone, else the one a .prj names (an empty drawing takes the data's
  // zone, whatever zone it carries), else the empty drawing's own; data in metres that name
  // none is not placed in a guessed zone.
  int zone = zoneForImport(0);
  for (const QString& p : accepted)
    if (zone == 0 && isValidUtmZone(ShpImport::prjUtmZone(p))) zone = ShpImport::prjUtmZone(p);
  if (zone == 0 && isValidUtmZone(target->fusoUtm)) zone = target->fusoUtm;
  if (zone == 0) zone = requiredUtmZoneOrCancel(QStringLiteral("Importar Shapefile"));
  if (zone == 0) return;
  QPointer<CadCanvas> alive(target);
  auto* watcher = new QFutureWatcher<QList<ReadOutcome>>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, alive, zone] {
    const QList<ReadOutcome> outcomes = watcher->result();
    watcher->deleteLater();
    if (!alive) return;
    CadCanvas* c = alive.data();
    std::vector<CadCanvas::ImportedObject> objects;
    std::vector<CadCanvas::SurveyPoint> points;
    QStringList summary;
    for (const ReadOutcome& o : outcomes) {
      const QString file = QFileInfo(o.path).fileName();
      if (!o.error.isEmpty() && o.layers.isEmpty()) {
        summary << QStringLiteral("%1: %2").arg(file, o.error);
        continue;
      }
      for (const ShpImport::Layer& l : o.layers) {
        if (!l.error.isEmpty()) {
          summary << QStringLiteral("%1: %2").arg(l.name, l.error);
          continue;
        }
        // Data of another zone is refused with its zone named, never drawn far out of ours.
        QVector<QPointF> all = l.points;
        for (const QVector<QPointF>& line : l.lines) all += line;
        ZoneCheck::Place off;
        if (!ZoneCheck::fitsZoneUtm(all, zone, &off)) {
          // Data too far for the projection to place still has the zone its .prj names.
          if (off.zone == 0) off = zoneNamedBy(l.crsNote);
          summary << QStringLiteral("%1: %2").arg(l.name, ZoneCheck::outsideZoneUtmText(off, zone));
          continue;
        }
        const QColor color = c->layerColors.value(l.name, QColor(0xd7, 0xdd, 0xe5));
        qsizetype lineCount = 0;
        for (qsizetype i = 0; i < l.lines.size(); ++i) {
          if (l.lines[i].size() < 2) continue;
          CadCanvas::ImportedObject obj;
          obj.points.assign(l.lines[i].begin(), l.lines[i].end());
          obj.color = color;
          obj.layer = l.name;
          // A value read from an elevation field is the contour's, 0 m included.
          const double z = i < l.lineElevations.size() ? l.lineElevations[i] : std::nan("");
          if (std::isfinite(z) && (z != 0 || !l.elevationField.isEmpty())) obj.elevation = z;
          objects.push_back(std::move(obj));
          ++lineCount;
        }
        const QVector<qsizetype> kept = thinnedIndices(l.points);
        qsizetype number = 0;
        for (qsizetype i : kept) {
          CadCanvas::SurveyPoint sp;
          sp.name = QStringLiteral("%1-%2").arg(l.name).arg(++number);
          sp.x = l.points[i].x();
          sp.y = l.points[i].y();
          const double z = i < l.pointElevations.size() ? l.pointElevations[i] : std::nan("");
          sp.elevation = std::isfinite(z) ? z : 0.0;
          sp.showElevation = std::isfinite(z);
          sp.layer = l.name;
          points.push_back(sp);
        }
        QString pointText = brNumber(kept.size());
        if (kept.size() != l.points.size())
          pointText += QStringLiteral(" de ") + brNumber(l.points.size());
        QString line = QStringLiteral("%1: %2 linha(s), %3 ponto(s)")
                           .arg(l.name, brNumber(lineCount), pointText);
        if (!l.crsNote.isEmpty()) line += QStringLiteral(" — ") + l.crsNote;
        if (!l.elevationField.isEmpty())
          line += QStringLiteral(" — cota do campo ") + l.elevationField;
        summary << line;
      }
    }
    if (!objects.empty() || !points.empty()) {
      // One undo step for the whole import, the lines' own included; an empty drawing takes
      // the data's zone in it, whatever zone it carried (the gate works on the drawing shown:
      // the one read for, unless the user went to another meanwhile).
      const CadCanvas::Edit step(*c);
      if (c == canvas()) setImportedUtmZone(zone);
      c->addImportedObjects(objects, false);
      for (const CadCanvas::SurveyPoint& p : points) {
        c->ensureLayer(p.layer);
        c->surveyPoints.push_back(p);
      }
      if (!isValidUtmZone(c->fusoUtm)) setImportedUtmZone(zone);
      c->zoomExtents();
      c->update();
      refreshLayers();
    }
    for (const QString& s : summary) appendCommand(QStringLiteral("Importar Shapefile — ") + s);
    focusCommandLine();
  });
  watcher->setFuture(QtConcurrent::run(WorkerPool::shared(), [accepted, zone] {
    QList<ReadOutcome> out;
    for (const QString& p : accepted) {
      ReadOutcome o;
      o.path = p;
      if (!SemExcecao::executar([&] { o.layers = ShpImport::readFile(p, zone, &o.error); },
                                &o.error))
        o.layers.clear();
      if (o.layers.isEmpty() && o.error.isEmpty())
        o.error = QStringLiteral("nenhum shapefile utilizável");
      out << o;
    }
    return out;
  }));
}
