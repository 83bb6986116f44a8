// KML and KMZ into the drawing (lines and rings as polylines in the chosen UTM zone) and
// the picked perimeters out as a KML file.
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QtConcurrent>

#include <cmath>
#include <utility>

#include "base/CoordConvert.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/ZoneCheck.h"
#include "canvas/CadCanvas.h"
#include "gis/KmlExport.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UtmZone.h"
#include "sigef/SigefBase.h"

namespace {

constexpr qint64 kMaxKmlFileBytes = qint64(512) << 20;

struct KmlRead {
  QVector<SigefBase::KmlLine> lines;
  QString error;
};

KmlRead readKmlOrKmz(const QString& path) {
  KmlRead out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    out.error = QStringLiteral("não foi possível abrir o arquivo.");
    return out;
  }
  if (f.size() > kMaxKmlFileBytes) {
    out.error = QStringLiteral("arquivo grande demais.");
    return out;
  }
  QByteArray bytes = f.readAll();
  if (path.endsWith(QLatin1String(".kmz"), Qt::CaseInsensitive)) {
    bytes = SigefBase::extractKmlFromKmz(bytes, &out.error);
    if (bytes.isEmpty()) {
      if (out.error.isEmpty()) out.error = QStringLiteral("KMZ sem arquivo .kml.");
      return out;
    }
  }
  QString xmlError;
  out.lines = SigefBase::readKmlLines(bytes, 2, &xmlError);
  if (out.lines.isEmpty() && !xmlError.isEmpty()) out.error = xmlError;
  return out;
}

}  // namespace

void MainWindow::importKml() {
  const QString path =
      MrvdFile::getOpenFileName(this, QStringLiteral("Importar KML"), MrvdFile::lastFolder(),
                                QStringLiteral("KML ou KMZ (*.kml *.kmz)"));
  if (path.isEmpty()) return;
  MrvdFile::rememberFolder(path);
  importKmlPath(path);
}

void MainWindow::importKmlPath(const QString& path) {
  auto* watcher = new QFutureWatcher<KmlRead>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
    const KmlRead r = watcher->result();
    watcher->deleteLater();
    const QString file = QFileInfo(path).fileName();
    if (!r.error.isEmpty()) {
      MrvdMsg::warning(this, QStringLiteral("Importar KML"),
                       QStringLiteral("Não foi possível ler %1: %2").arg(file, r.error));
      return;
    }
    if (r.lines.isEmpty()) {
      appendCommand(QStringLiteral("Importar KML: %1 — nenhuma linha ou polígono").arg(file));
      return;
    }
    QVector<QPointF> lonLat;
    for (const SigefBase::KmlLine& l : r.lines) lonLat += l.points;
    // Data of another zone is refused with its zone named, never clamped into ours.
    const ZoneCheck::Place here = ZoneCheck::placeOf(lonLat);
    const auto refuse = [&](const QString& why) {
      appendCommand(QStringLiteral("Importar KML: %1 — %2").arg(file, why));
      MrvdMsg::warning(this, QStringLiteral("Importar KML"), why);
    };
    if (!ZoneCheck::isProgramZone(here)) {
      refuse(ZoneCheck::outsideBrazilText(here));
      return;
    }
    // A drawing that holds content keeps its zone, unasked; else the drawing's own zone when
    // it has one, else the zone the data lies in.
    const int proposed =
        isValidUtmZone(canvas() ? canvas()->fusoUtm : 0) ? canvas()->fusoUtm : here.zone;
    const int zone =
        zoneForImport(0)
            ? zoneForImport(0)
            : pickUtmZone(this, QStringLiteral("Importar KML — fuso UTM"),
                          QStringLiteral("Fuso UTM (SIRGAS 2000) para os dados do KML:"), proposed);
    if (zone <= 0) {
      appendCommand(QStringLiteral("Importar KML — cancelado"));
      return;
    }
    ZoneCheck::Place off;
    if (!ZoneCheck::fitsZone(lonLat, zone, &off)) {
      refuse(ZoneCheck::outsideZoneText(off, zone));
      return;
    }
    if (!canvas()) newDrawing();
    CadCanvas* c = canvas();
    if (!c) return;
    const QString layer = QFileInfo(path).completeBaseName();
    const QColor color = c->layerColors.value(layer, QColor(0xd7, 0xdd, 0xe5));
    std::vector<CadCanvas::ImportedObject> objects;
    for (const SigefBase::KmlLine& l : r.lines) {
      CadCanvas::ImportedObject o;
      o.layer = layer;
      o.color = color;
      o.points.reserve(l.points.size());
      for (const QPointF& p : l.points) {
        const CoordConvert::Utm u =
            CoordConvert::geoToUtm(CoordConvert::Geo{p.y(), p.x()}, CoordConvert::Sirgas2000, zone);
        o.points.emplace_back(u.easting, u.northing);
      }
      objects.push_back(std::move(o));
    }
    {
      // One step: the zone the lines were read in goes back with them.
      const CadCanvas::Edit step(*c);
      setImportedUtmZone(zone);
      c->addImportedObjects(objects, true);
    }
    refreshLayers();
    appendCommand(
        QStringLiteral(
            "Importar KML: %1 — %2 linha(s)/polígono(s) na camada \"%3\" (SIRGAS 2000 / UTM %4S)")
            .arg(file)
            .arg(objects.size())
            .arg(layer)
            .arg(zone));
    focusCommandLine();
  });
  watcher->setFuture(QtConcurrent::run([path] { return readKmlOrKmz(path); }));
}

void MainWindow::exportKml() {
  CadCanvas* c = canvas();
  lastCommand = QStringLiteral("EKML");
  if (!c) return;
  QPointer<CadCanvas> alive(c);
  c->startExportSelection([this, alive] {
    if (!alive) return;
    CadCanvas* cv = alive.data();
    QVector<KmlExport::Feature> features;
    // A placemark is named after the property the identification block names; without one,
    // after its layer, unless that is the default layer "0", which names nothing.
    QString imovel;
    for (const CadCanvas::PropertyInfoBlock& b : cv->infoBlocks)
      if (!(imovel = b.imovel.simplified()).isEmpty()) break;
    for (int i : cv->selectedObjects) {
      if (i < 0 || i >= int(cv->polylines.size())) continue;
      KmlExport::Feature f;
      f.name = imovel;
      if (f.name.isEmpty() && i < int(cv->polylineLayers.size())) f.name = cv->polylineLayers[i];
      if (f.name.isEmpty() || f.name == QLatin1String("0")) f.name = QStringLiteral("Perímetro");
      for (const QPointF& p : cv->polylines[i]) f.utm.push_back(p);
      if (f.utm.size() >= 2) features.push_back(f);
    }
    // Placemarks of one name are numbered in the drawing's order.
    QHash<QString, int> porNome, numero;
    for (const KmlExport::Feature& f : features) ++porNome[f.name];
    for (KmlExport::Feature& f : features)
      if (porNome.value(f.name) > 1) f.name += QLatin1Char(' ') + QString::number(++numero[f.name]);
    cv->cancelCommand();
    if (features.isEmpty()) return;
    const int zone = requiredUtmZone(QStringLiteral("Exportar KML"));
    if (zone == 0) {
      appendCommand(QStringLiteral("Exportar KML — cancelado (fuso não escolhido)."));
      return;
    }
    const QString base =
        cv->objectName().isEmpty() ? QStringLiteral("perimetro") : cv->objectName();
    const QString path = MrvdFile::getSaveFileName(
        this, QStringLiteral("Exportar KML"), MrvdFile::startPath(base + QStringLiteral(".kml")),
        QStringLiteral("KML (*.kml)"));
    if (path.isEmpty()) return;
    MrvdFile::rememberFolder(path);
    QString error;
    if (!KmlExport::write(path, QFileInfo(path).completeBaseName(), features, zone, &error)) {
      MrvdMsg::critical(this, QStringLiteral("Exportar KML"), error);
      return;
    }
    appendCommand(QStringLiteral("KML exportado: %1 (%2 perímetro(s), SIRGAS 2000 / UTM %3S)")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(features.size())
                      .arg(zone));
  });
  appendCommand(QStringLiteral("EXPORTAR KML — clique nos perímetros e tecle Enter (Esc cancela)"));
}
