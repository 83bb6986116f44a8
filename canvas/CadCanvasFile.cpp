// The drawing file: one indented UTF-8 JSON object. Saving goes through QSaveFile, so a
// failed write keeps the previous file; reading refuses what is not a JSON object and
// reads everything inside leniently (DrawingFile.h holds both paths).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "base/AtomicFile.h"
#include "canvas/CadCanvas.h"
#include "canvas/CadCanvasFileEntities.h"
#include "canvas/DrawingFile.h"
#include "canvas/MrvdJson.h"

using namespace MrvdJson;
namespace E = MrvdFileEntities;

namespace {
inline QString k(const char* s) {
  return QString::fromLatin1(s);
}

// The folder is absolute, so a path relative to it does not depend on the working directory of the
// moment.
QDir folderOf(const QString& filePath) {
  return QFileInfo(filePath).absoluteDir();
}
}  // namespace

// Builds the whole drawing as one object in memory and writes nothing to disk. It is not const
// because the first step may fill in layer colours. The path serves only to give the folder
// against which the raster paths are made relative.
QJsonObject CadCanvas::documentToJson(const QString& filePathForRasters) {
  // Must come before the layer loop: a layer with no entry in layerColors is written without a
  // "color" key.
  inferMissingLayerColors();
  const QDir dir = folderOf(filePathForRasters);
  QJsonObject root;
  root.insert(k("version"), 1);

  QJsonArray layers;
  // The keys of layerVisible decide which layers are listed; the colour, lock and vertex settings
  // are just looked up by those names.
  for (auto it = layerVisible.cbegin(); it != layerVisible.cend(); ++it) {
    QJsonObject l;
    l.insert(k("name"), it.key());
    l.insert(k("visible"), it.value());
    auto c = layerColors.constFind(it.key());
    if (c != layerColors.cend()) l.insert(k("color"), colorArgb(c.value()));
    // Written only when set, so a missing "locked" or "nos" key stands for off.
    if (layerLocked.value(it.key(), false)) l.insert(k("locked"), true);
    if (layerVerticesShown.contains(it.key())) l.insert(k("nos"), true);
    layers.append(l);
  }
  root.insert(k("layers"), layers);
  if (hasLayerOrder) root.insert(k("layerOrder"), QJsonArray::fromStringList(orderedLayers()));

  const auto& cp = std::as_const(*this);
  QJsonArray polys;
  // Colours, layers and styles are lists parallel to the polylines, matched by index, and may be
  // shorter. With three polylines and two colours, the polyline at index 2 takes currentColor; a
  // missing layer becomes "0" and a missing style the current one.
  for (std::size_t i = 0; i < cp.polylines.size(); ++i) {
    polys.append(E::polylineToJson(
        cp.polylines[i], i < cp.polylineColors.size() ? cp.polylineColors[i] : currentColor,
        i < cp.polylineLayers.size() ? cp.polylineLayers[i] : k("0"),
        i < cp.polylineStyles.size() ? cp.polylineStyles[i] : currentLineStyle));
  }
  root.insert(k("polylines"), polys);
  QJsonArray pts;
  for (const SurveyPoint& p : cp.surveyPoints) pts.append(E::pointToJson(p));
  root.insert(k("points"), pts);
  QJsonArray tabs;
  for (const TableEntity& t : cp.tables) tabs.append(E::tableToJson(t));
  root.insert(k("tables"), tabs);
  QJsonArray texts;
  for (const TextLabel& t : cp.textLabels) texts.append(E::textLabelToJson(t));
  root.insert(k("textLabels"), texts);
  QJsonArray hats;
  for (const HatchEntity& h : cp.hatches) hats.append(E::hatchToJson(h));
  root.insert(k("hatches"), hats);
  QJsonArray imgs;
  for (const ImageEntity& img : cp.images) imgs.append(E::imageToJson(img));
  root.insert(k("images"), imgs);
  // Unlike the lists above, which are written even when empty, this key is left out when there is
  // no raster.
  if (!cp.rasters.empty()) {
    QJsonArray rs;
    for (const RasterLayer& r : cp.rasters) rs.append(E::rasterToJson(r, dir));
    root.insert(k("rasters"), rs);
  }
  const QJsonObject extra = LineRecords::extraForFile(*this);
  if (!extra.isEmpty()) root.insert(k("extra"), extra);
  QJsonArray blocks;
  for (const PropertyInfoBlock& b : cp.infoBlocks) blocks.append(E::infoBlockToJson(b));
  root.insert(k("infoBlocks"), blocks);
  QJsonArray conf;
  for (const ConfrontanteEntry& e : confrontantes) conf.append(e.toJson());
  root.insert(k("confrontantes"), conf);
  if (!requerimentoCri.isEmpty()) root.insert(k("requerimentoCri"), requerimentoCri);
  if (!pontuacaoSitio.isEmpty()) root.insert(k("pontuacaoSitio"), pontuacaoSitio);
  // The scale decides for all three values: while it is zero, the point and text sizes are not
  // written either.
  if (pontuacaoEscala > 0)
    root.insert(k("pontuacaoTamanho"), QJsonObject{{k("escala"), pontuacaoEscala},
                                                   {k("ponto"), pontuacaoPonto},
                                                   {k("texto"), pontuacaoTexto}});
  if (!individualProximo.isEmpty()) {
    QJsonObject ip;
    for (auto it = individualProximo.cbegin(); it != individualProximo.cend(); ++it)
      ip.insert(it.key(), it.value());
    root.insert(k("individualProximo"), ip);
  }
  if (fusoUtm > 0) root.insert(k("fusoUtm"), fusoUtm);
  if (!checklistPecas.isEmpty()) root.insert(k("checklistPecas"), checklistPecas);
  if (!layerSymbols.isEmpty()) {
    QJsonObject sym;
    for (auto it = layerSymbols.cbegin(); it != layerSymbols.cend(); ++it)
      sym.insert(it.key(), Simbologia::toJson(it.value()));
    root.insert(k("estilosCamada"), sym);
  }
  return root;
}

// The order is open, write, commit, and only then the change of state. A failure at any step
// returns early, so filePath and modified keep their values and the drawing is not taken for
// saved. The error pointer may be null.
bool CadCanvas::saveToFile(const QString& path, QString* error) {
  QSaveFile f(path);
  if (!AtomicFile::open(f, QIODevice::WriteOnly | QIODevice::Text)) {
    if (error)
      *error = QStringLiteral("Não foi possível abrir “%1” para gravar: %2")
                   .arg(path, AtomicFile::errorText(f));
    return false;
  }
  // Written as it is produced; QSaveFile keeps the old file until the commit.
  AtomicFile::Sink sink(f);
  // The commit is tried only after a complete write. On failure the message is built before
  // cancelWriting, while the file still holds the error of the step that failed.
  if (!MrvdDrawingFile::write(*this, &sink, folderOf(path)) || !AtomicFile::commit(f)) {
    if (error)
      *error = QStringLiteral("Não foi possível gravar “%1”: %2. O arquivo anterior foi mantido.")
                   .arg(path, AtomicFile::errorText(f));
    f.cancelWriting();
    return false;
  }
  filePath = path;
  modified = false;
  return true;
}

// A refused file returns before filePath, modified and the view are touched here. The modified
// flag is cleared after the reading, so changes made while filling the canvas do not count as
// edits.
bool CadCanvas::loadFromFile(const QString& path, QString* error) {
  if (!MrvdDrawingFile::readFile(*this, path, error)) return false;
  filePath = path;
  modified = false;
  zoomExtents();
  update();
  return true;
}

// Reads from bytes already in memory. Unlike loadFromFile, this function does not itself set
// filePath, clear modified or zoom, so a caller that needs those must do them.
bool CadCanvas::documentFromJson(const QByteArray& bytes, const QString& path, QString* error) {
  return MrvdDrawingFile::read(*this, bytes, path, error);
}
