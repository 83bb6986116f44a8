// KML and KMZ into the drawing (lines and rings as polylines, Points as survey points, in the
// chosen UTM zone) and
// the picked perimeters out as a KML file.
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QtConcurrent>

#include <cmath>
#include <utility>

#include "base/BoundedRead.h"
#include "base/CoordConvert.h"
#include "base/MrvdFile.h"
#include "base/MrvdMsg.h"
#include "base/SemExcecao.h"
#include "base/WorkerPool.h"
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
  QVector<SigefBase::KmlLine> points;  // one tuple each
  int shapeless = 0;                   // Points without exactly one position, left out
  // Features left out because a coordinate was not a position (nan, inf, text): how many,
  // and the first one's name and tuple.
  int refused = 0;
  QString firstRefused, firstBadTuple;
  QString error;
  QString cut;  // the XML error after which nothing more was read, when something was
};

// A coordinate that is no position would drop its vertex and change the feature: the
// feature (its whole placemark) is left out and counted, never drawn with a vertex less.
void leaveOutFaulty(KmlRead& r, const QVector<SigefBase::KmlLine>& faulty) {
  QMap<int, const SigefBase::KmlLine*> badPlacemarks;  // the first faulty line of each
  const SigefBase::KmlLine* firstLoose = nullptr;      // outside any placemark
  int loose = 0;
  const QVector<SigefBase::KmlLine>& read = r.lines;
  const QVector<SigefBase::KmlLine>& points = r.points;
  for (const QVector<SigefBase::KmlLine>* list : {&read, &faulty, &points})
    for (const SigefBase::KmlLine& l : *list) {
      if (l.badTuples == 0) continue;
      if (l.placemark < 0) {
        if (++loose == 1) firstLoose = &l;
      } else if (!badPlacemarks.contains(l.placemark)) {
        badPlacemarks.insert(l.placemark, &l);
      }
    }
  r.refused = int(badPlacemarks.size()) + loose;
  if (const SigefBase::KmlLine* first =
          badPlacemarks.isEmpty() ? firstLoose : badPlacemarks.first()) {
    r.firstRefused = first->name;
    r.firstBadTuple = first->firstBadTuple;
  }
  if (r.refused == 0) return;
  for (QVector<SigefBase::KmlLine>* list : {&r.lines, &r.points}) {
    QVector<SigefBase::KmlLine> kept;
    for (SigefBase::KmlLine& l : *list)
      if (l.badTuples == 0 && !(l.placemark >= 0 && badPlacemarks.contains(l.placemark)))
        kept.push_back(std::move(l));
    *list = std::move(kept);
  }
}

KmlRead readKmlOrKmz(const QString& path) {
  KmlRead out;
  QFile f;
  if (!BoundedRead::open(f, path)) {
    out.error = QStringLiteral("não foi possível abrir o arquivo.");
    return out;
  }
  // Counted as read: a device or a FIFO tells no size.
  QByteArray bytes;
  bool over = false;
  if (f.size() > kMaxKmlFileBytes || !BoundedRead::readAll(f, kMaxKmlFileBytes, &bytes, &over) ||
      over) {
    out.error = over || f.size() > kMaxKmlFileBytes
                    ? QStringLiteral("arquivo grande demais.")
                    : QStringLiteral("não foi possível abrir o arquivo.");
    return out;
  }
  if (path.endsWith(QLatin1String(".kmz"), Qt::CaseInsensitive)) {
    bytes = SigefBase::extractKmlFromKmz(bytes, &out.error);
    if (bytes.isEmpty()) {
      if (out.error.isEmpty()) out.error = QStringLiteral("KMZ sem arquivo .kml.");
      return out;
    }
  }
  QString xmlError;
  QVector<SigefBase::KmlLine> faulty;
  out.lines = SigefBase::readKmlLines(bytes, 2, &xmlError, &faulty, &out.points);
  bytes = QByteArray();
  leaveOutFaulty(out, faulty);
  // A Point of no position, or of several, is no point to place: counted and said.
  QVector<SigefBase::KmlLine> single;
  for (SigefBase::KmlLine& p : out.points)
    if (p.points.size() == 1)
      single.push_back(std::move(p));
    else
      ++out.shapeless;
  out.points = std::move(single);
  (out.lines.isEmpty() ? out.error : out.cut) = xmlError;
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
    if (r.refused > 0)
      appendCommand(QStringLiteral("Importar KML: %1 — %2 feição(ões) não importada(s): a "
                                   "coordenada \"%3\"%4 não é longitude e latitude")
                        .arg(file, QString::number(r.refused), r.firstBadTuple,
                             r.firstRefused.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" de \"%1\"").arg(r.firstRefused)));
    if (!r.error.isEmpty()) {
      const QString why = QStringLiteral("Não foi possível ler %1: %2").arg(file, r.error);
      appendCommand(QStringLiteral("Importar KML: ") + why);
      MrvdMsg::warning(this, QStringLiteral("Importar KML"), why);
      return;
    }
    // A file cut short gives what came before the cut, said so.
    if (!r.cut.isEmpty())
      appendCommand(
          QStringLiteral("Importar KML: %1 — %2; só o que vem antes foi lido").arg(file, r.cut));
    if (r.shapeless > 0)
      appendCommand(QStringLiteral("Importar KML: %1 — %2 ponto(s) sem uma única coordenada não "
                                   "importado(s)")
                        .arg(file, QString::number(r.shapeless)));
    if (r.lines.isEmpty() && r.points.isEmpty()) {
      appendCommand(
          QStringLiteral("Importar KML: %1 — nenhuma linha, polígono ou ponto").arg(file));
      return;
    }
    QVector<QPointF> lonLat;
    for (const SigefBase::KmlLine& l : r.lines) lonLat += l.points;
    for (const SigefBase::KmlLine& p : r.points) lonLat += p.points;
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
    std::vector<CadCanvas::SurveyPoint> marks;
    marks.reserve(size_t(r.points.size()));
    for (const SigefBase::KmlLine& p : r.points) {
      const QPointF lonLatPoint = p.points.front();
      const CoordConvert::Utm u = CoordConvert::geoToUtm(
          CoordConvert::Geo{lonLatPoint.y(), lonLatPoint.x()}, CoordConvert::Sirgas2000, zone);
      CadCanvas::SurveyPoint s;
      s.name = p.name;
      s.x = u.easting;
      s.y = u.northing;
      s.layer = layer;
      s.color = color;
      marks.push_back(std::move(s));
    }
    {
      // One step: the zone the lines were read in goes back with them.
      const CadCanvas::Edit step(*c);
      setImportedUtmZone(zone);
      if (!objects.empty()) c->addImportedObjects(objects, true);
      if (!marks.empty()) c->addSurveyPoints(std::move(marks));
    }
    refreshLayers();
    // Points are named only when the file held some: a file of lines reads as it always did.
    const QString pointsRead =
        r.points.isEmpty() ? QString()
                           : QStringLiteral(" e %1 ponto(s)").arg(QString::number(r.points.size()));
    appendCommand(
        QStringLiteral("Importar KML: %1 — %2 linha(s)/polígono(s)%3 na camada \"%4\" "
                       "(SIRGAS 2000 / UTM %5S)")
            .arg(file, QString::number(objects.size()), pointsRead, layer, QString::number(zone)));
    focusCommandLine();
  });
  watcher->setFuture(QtConcurrent::run(WorkerPool::shared(), [path] {
    return SemExcecao::valor([&path] { return readKmlOrKmz(path); });
  }));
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
    // Refused before a file is asked: a vertex without a place in the zone writes no KML.
    if (QString why; KmlExport::build(QString(), features, zone, &why).isEmpty()) {
      appendCommand(QStringLiteral("Exportar KML — ") + why);
      MrvdMsg::warning(this, QStringLiteral("Exportar KML"), why);
      return;
    }
    const QString base =
        cv->objectName().isEmpty() ? QStringLiteral("perimetro") : cv->objectName();
    QString path = MrvdFile::getSaveFileName(this, QStringLiteral("Exportar KML"),
                                             MrvdFile::startPath(base + QStringLiteral(".kml")),
                                             QStringLiteral("KML (*.kml)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive)) path += QStringLiteral(".kml");
    MrvdFile::rememberFolder(path);
    QString error;
    if (!KmlExport::write(path, QFileInfo(path).completeBaseName(), features, zone, &error)) {
      appendCommand(QStringLiteral("Exportar KML — ") + error);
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
