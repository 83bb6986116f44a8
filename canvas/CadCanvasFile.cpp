// The drawing file: one indented UTF-8 JSON object. Saving goes through QSaveFile, so a
// failed write keeps the previous file; reading refuses what is not a JSON object and
// reads everything inside leniently.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <unordered_map>

#include "canvas/CadCanvas.h"
#include "canvas/CadCanvasFileEntities.h"
#include "canvas/MrvdJson.h"

using namespace MrvdJson;
namespace E = MrvdFileEntities;

namespace {
const QColor kDefaultColor(0xd7, 0xdd, 0xe5);
inline QString k(const char* s) { return QString::fromLatin1(s); }

QDir folderOf(const QString& filePath) { return QFileInfo(filePath).absoluteDir(); }
}  // namespace

QJsonObject CadCanvas::documentToJson(const QString& filePathForRasters) {
  inferMissingLayerColors();
  const QDir dir = folderOf(filePathForRasters);
  QJsonObject root;
  root.insert(k("version"), 1);

  QJsonArray layers;
  for (auto it = layerVisible.cbegin(); it != layerVisible.cend(); ++it) {
    QJsonObject l;
    l.insert(k("name"), it.key());
    l.insert(k("visible"), it.value());
    auto c = layerColors.constFind(it.key());
    if (c != layerColors.cend()) l.insert(k("color"), colorArgb(c.value()));
    if (layerLocked.value(it.key(), false)) l.insert(k("locked"), true);
    if (layerVerticesShown.contains(it.key())) l.insert(k("nos"), true);
    layers.append(l);
  }
  root.insert(k("layers"), layers);
  if (hasLayerOrder) root.insert(k("layerOrder"), QJsonArray::fromStringList(orderedLayers()));

  const auto& cp = std::as_const(*this);
  QJsonArray polys;
  for (std::size_t i = 0; i < cp.polylines.size(); ++i) {
    polys.append(E::polylineToJson(cp.polylines[i], i < cp.polylineColors.size() ? cp.polylineColors[i] : currentColor,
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
  if (!cp.rasters.empty()) {
    QJsonArray rs;
    for (const RasterLayer& r : cp.rasters) rs.append(E::rasterToJson(r, dir));
    root.insert(k("rasters"), rs);
  }
  if (!extraData.isEmpty()) root.insert(k("extra"), extraData);
  QJsonArray blocks;
  for (const PropertyInfoBlock& b : cp.infoBlocks) blocks.append(E::infoBlockToJson(b));
  root.insert(k("infoBlocks"), blocks);
  QJsonArray conf;
  for (const ConfrontanteEntry& e : confrontantes) conf.append(e.toJson());
  root.insert(k("confrontantes"), conf);
  if (!requerimentoCri.isEmpty()) root.insert(k("requerimentoCri"), requerimentoCri);
  if (!pontuacaoSitio.isEmpty()) root.insert(k("pontuacaoSitio"), pontuacaoSitio);
  if (pontuacaoEscala > 0)
    root.insert(k("pontuacaoTamanho"), QJsonObject{{k("escala"), pontuacaoEscala},
                                                   {k("ponto"), pontuacaoPonto},
                                                   {k("texto"), pontuacaoTexto}});
  if (!individualProximo.isEmpty()) {
    QJsonObject ip;
    for (auto it = individualProximo.cbegin(); it != individualProximo.cend(); ++it) ip.insert(it.key(), it.value());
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

bool CadCanvas::saveToFile(const QString& path, QString* error) {
  const QJsonObject root = documentToJson(path);
  const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
    if (error) *error = QStringLiteral("Não foi possível abrir “%1” para gravar: %2").arg(path, f.errorString());
    return false;
  }
  if (f.write(bytes) != bytes.size() || !f.commit()) {
    if (error)
      *error = QStringLiteral("Não foi possível gravar “%1”: %2. O arquivo anterior foi mantido.")
                   .arg(path, f.errorString());
    f.cancelWriting();
    return false;
  }
  filePath = path;
  modified = false;
  return true;
}

bool CadCanvas::loadFromFile(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Não foi possível abrir “%1”: %2").arg(path, f.errorString());
    return false;
  }
  const QByteArray bytes = f.readAll();
  f.close();
  if (!documentFromJson(bytes, path, error)) return false;
  filePath = path;
  modified = false;
  zoomExtents();
  update();
  return true;
}

bool CadCanvas::documentFromJson(const QByteArray& bytes, const QString& path, QString* error) {
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
  if (pe.error != QJsonParseError::NoError) {
    if (error)
      *error = QStringLiteral("O arquivo “%1” não é um desenho válido (JSON com erro na posição %2: %3).")
                   .arg(QFileInfo(path).fileName())
                   .arg(pe.offset)
                   .arg(pe.errorString());
    return false;
  }
  if (!doc.isObject()) {
    if (error) *error = QStringLiteral("O arquivo “%1” não é um desenho válido.").arg(QFileInfo(path).fileName());
    return false;
  }
  const QJsonObject root = doc.object();
  const QDir dir = folderOf(path);

  // Layer table.
  layerVisible.clear();
  layerColors.clear();
  layerLocked.clear();
  layerVerticesShown.clear();
  for (const QJsonValue& v : array(root, k("layers"))) {
    const QJsonObject l = object(v);
    const QString name = string(l, k("name"));
    if (name.isEmpty()) continue;
    layerVisible.insert(name, boolean(l, k("visible"), true));
    layerColors.remove(name);
    layerLocked.remove(name);
    layerVerticesShown.remove(name);
    const QColor c = color(l, k("color"), QColor());
    if (c.isValid()) layerColors.insert(name, c);
    if (boolean(l, k("locked"), false)) layerLocked.insert(name, true);
    if (boolean(l, k("nos"), false)) layerVerticesShown.insert(name);
  }
  if (layerVisible.isEmpty()) layerVisible.insert(k("0"), true);

  layerOrder.clear();
  hasLayerOrder = root.contains(k("layerOrder"));
  for (const QJsonValue& v : array(root, k("layerOrder"))) layerOrder.append(v.isString() ? v.toString() : QString());

  // Entities, each container built apart and then put in place.
  CadList<Vertices> pl;
  CadList<QColor> pc;
  CadList<QString> pla;
  CadList<LineStyle> ps;
  // Position in memory of each polyline object of the file, -1 for one that was dropped:
  // neighbour entries name their perimeter by its place in the file.
  std::vector<int> keptAt;
  // Kept polylines that lost vertices on reading, by their position in memory.
  std::unordered_map<int, DroppedVertices> lostVertices;
  for (const QJsonValue& v : array(root, k("polylines"))) {
    Vertices pts;
    QColor c;
    QString layer;
    LineStyle st;
    DroppedVertices dropped;
    if (!E::polylineFromJson(object(v), &pts, &c, &layer, &st, &dropped)) {
      keptAt.push_back(-1);
      continue;
    }
    if (!dropped.places.empty()) lostVertices.emplace(int(pl.size()), std::move(dropped));
    keptAt.push_back(int(pl.size()));
    pl.push_back(std::move(pts));
    pc.push_back(c);
    pla.push_back(layer);
    ps.push_back(st);
  }
  polylines = std::move(pl);
  polylineColors = std::move(pc);
  polylineLayers = std::move(pla);
  polylineStyles = std::move(ps);

  CadList<SurveyPoint> sp;
  for (const QJsonValue& v : array(root, k("points"))) {
    SurveyPoint p;
    if (!E::pointFromJson(object(v), &p)) continue;
    ensureLayer(p.layer);
    sp.push_back(std::move(p));
  }
  surveyPoints = std::move(sp);
  CadList<TableEntity> tb;
  for (const QJsonValue& v : array(root, k("tables"))) {
    TableEntity t;
    if (!E::tableFromJson(object(v), &t)) continue;
    ensureLayer(t.layer);
    tb.push_back(std::move(t));
  }
  tables = std::move(tb);
  CadList<TextLabel> tl;
  for (const QJsonValue& v : array(root, k("textLabels"))) {
    TextLabel t;
    if (!E::textLabelFromJson(object(v), &t)) continue;
    ensureLayer(t.layer);
    tl.push_back(std::move(t));
  }
  textLabels = std::move(tl);
  CadList<HatchEntity> ha;
  for (const QJsonValue& v : array(root, k("hatches"))) {
    HatchEntity h;
    if (!E::hatchFromJson(object(v), &h)) continue;
    ensureLayer(h.layer);
    ha.push_back(std::move(h));
  }
  hatches = std::move(ha);
  CadList<RasterLayer> ra;
  for (const QJsonValue& v : array(root, k("rasters"))) {
    RasterLayer r;
    if (!E::rasterFromJson(object(v), dir, &r)) continue;
    ensureLayer(r.layer);
    ra.push_back(std::move(r));
  }
  rasters = std::move(ra);
  CadList<ImageEntity> im;
  for (const QJsonValue& v : array(root, k("images"))) {
    ImageEntity img;
    if (!E::imageFromJson(object(v), &img)) continue;
    ensureLayer(img.layer);
    im.push_back(std::move(img));
  }
  images = std::move(im);

  extraData = object(root.value(k("extra")));
  CadList<PropertyInfoBlock> ib;
  for (const QJsonValue& v : array(root, k("infoBlocks"))) {
    PropertyInfoBlock b;
    if (!E::infoBlockFromJson(object(v), &b)) continue;
    ensureLayer(b.layer);
    ib.push_back(std::move(b));
  }
  infoBlocks = std::move(ib);
  requerimentoCri = object(root.value(k("requerimentoCri")));
  pontuacaoSitio = string(root, k("pontuacaoSitio"));
  const QJsonObject tam = object(root.value(k("pontuacaoTamanho")));
  pontuacaoEscala = measure(tam, k("escala"), 0);
  pontuacaoPonto = measure(tam, k("ponto"), 0);
  pontuacaoTexto = measure(tam, k("texto"), 0);
  individualProximo.clear();
  const QJsonObject ip = object(root.value(k("individualProximo")));
  for (auto it = ip.constBegin(); it != ip.constEnd(); ++it)
    individualProximo.insert(it.key(), it.value().isString() ? it.value().toString() : QString());
  fusoUtm = integer(root, k("fusoUtm"), 0);
  // Only the zones of the table (18 to 26) name a reference system; anything else is none.
  if (fusoUtm < 18 || fusoUtm > 26) fusoUtm = 0;
  checklistPecas = array(root, k("checklistPecas"));
  layerSymbols.clear();
  const QJsonObject sym = object(root.value(k("estilosCamada")));
  for (auto it = sym.constBegin(); it != sym.constEnd(); ++it)
    layerSymbols.insert(it.key(), Simbologia::fromJson(object(it.value())));
  confrontantes.clear();
  for (const QJsonValue& v : array(root, k("confrontantes"))) {
    ConfrontanteEntry e = ConfrontanteEntry::fromJson(object(v));
    // An index that names no kept polyline of this file would attach the neighbour elsewhere.
    const int i = e.perimeterObjectIndex;
    e.perimeterObjectIndex = i >= 0 && std::size_t(i) < keptAt.size() ? keptAt[std::size_t(i)] : -1;
    // The stretch names vertices by their number in the file: follow the kept vertices,
    // and a stretch whose end vertex is gone no longer belongs to that perimeter.
    const auto lost = lostVertices.find(e.perimeterObjectIndex);
    if (lost != lostVertices.end()) {
      const int start = renumberVertex(lost->second, e.vertexStart);
      const int end = renumberVertex(lost->second, e.vertexEnd);
      if (start == 0 || end == 0) {
        e.perimeterObjectIndex = -1;
      } else {
        e.vertexStart = start;
        e.vertexEnd = end;
      }
    }
    confrontantes.push_back(std::move(e));
  }

  inferMissingLayerColors();

  polylinesUndo.clear();
  polylinesRedo.clear();
  polylineColorsUndo.clear();
  polylineColorsRedo.clear();
  polylineLayersUndo.clear();
  polylineLayersRedo.clear();
  polylineStylesUndo.clear();
  polylineStylesRedo.clear();
  surveyPointsUndo.clear();
  surveyPointsRedo.clear();
  tablesUndo.clear();
  tablesRedo.clear();
  textLabelsUndo.clear();
  textLabelsRedo.clear();
  hatchesUndo.clear();
  hatchesRedo.clear();
  imagesUndo.clear();
  imagesRedo.clear();
  rastersUndo.clear();
  rastersRedo.clear();
  infoBlocksUndo.clear();
  infoBlocksRedo.clear();
  layerColorsUndo.clear();
  layerColorsRedo.clear();

  if (!layerVisible.contains(currentLayer))
    currentLayer = layerVisible.contains(k("0")) ? k("0") : layerVisible.firstKey();
  if (!layerVisible.value(currentLayer, true)) {
    for (auto it = layerVisible.cbegin(); it != layerVisible.cend(); ++it) {
      if (it.value()) {
        currentLayer = it.key();
        break;
      }
    }
  }
  currentColor = layerColors.value(currentLayer, kDefaultColor);

  clearAllSelections();
  polylineInProgress.clear();
  toolMode = 0;
  return true;
}
