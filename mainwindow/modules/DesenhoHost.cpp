// The drawing interface: binding, the reading slots and the module data.
#include "mainwindow/modules/DesenhoHost.h"

#include "canvas/LineRecords.h"
#include "canvas/PositionKeys.h"
#include "mainwindow/MainWindow.h"

void DesenhoHost::bind(MainWindow* window, CadCanvas* canvas) {
  window_ = window;
  canvas_ = canvas;
}

MainWindow* DesenhoHost::window() const {
  return static_cast<MainWindow*>(window_.data());
}

std::vector<MarvPonto> DesenhoHost::pontos() {
  std::vector<MarvPonto> out;
  CadCanvas* c = canvas();
  if (!c) return out;
  out.reserve(c->surveyPoints.size());
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) {
    MarvPonto m;
    m.nome = p.name;
    m.posicao = QPointF(p.x, p.y);
    m.cota = p.elevation;
    m.camada = p.layer;
    out.push_back(std::move(m));
  }
  return out;
}

int DesenhoHost::numObjetos() {
  CadCanvas* c = canvas();
  return c ? int(c->polylines.size()) : 0;
}

std::vector<QPointF> DesenhoHost::geometria(int indice) {
  CadCanvas* c = canvas();
  if (!c || indice < 0 || indice >= int(c->polylines.size())) return {};
  const CadCanvas::Vertices& v = c->polylines[std::size_t(indice)];
  return std::vector<QPointF>(v.begin(), v.end());
}

QString DesenhoHost::camadaDoObjeto(int indice) {
  CadCanvas* c = canvas();
  if (!c || indice < 0 || indice >= int(c->polylineLayers.size())) return QStringLiteral("0");
  return c->polylineLayers[std::size_t(indice)];
}

QStringList DesenhoHost::camadas() {
  CadCanvas* c = canvas();
  return c ? c->layerNames() : QStringList();
}

bool DesenhoHost::camadaVisivel(const QString& nome) {
  CadCanvas* c = canvas();
  return c ? c->isLayerVisible(nome) : true;
}

QString DesenhoHost::camadaAtual() {
  CadCanvas* c = canvas();
  return c ? c->currentLayer : QString();
}

void DesenhoHost::setCamadaAtual(const QString& nome) {
  if (CadCanvas* c = canvas()) c->setCurrentLayer(nome);
}

// Contour elevations live on their lines; a module sees and writes them under the drawing
// file's member, keyed by each line's point count and ends, as the file holds them.
QJsonObject DesenhoHost::dados(const QString& key) {
  CadCanvas* c = canvas();
  if (!c) return QJsonObject();
  if (key == QLatin1String(PositionKeys::kContourElevations))
    return LineRecords::extraForFile(*c).value(key).toObject();
  return c->extraData.value(key).toObject();
}

void DesenhoHost::setDados(const QString& key, const QJsonObject& value) {
  CadCanvas* c = canvas();
  if (!c) return;
  if (key != QLatin1String(PositionKeys::kContourElevations)) {
    c->setExtraOutsideHistory(key, value);
    return;
  }
  // The object is the whole view: each line whose key it holds takes that elevation, a line
  // it leaves out loses its own, and keys no line answers are kept as the file keeps them.
  // The elevations are the lines' own, so the change is an undo step like any line edit.
  CadCanvas::Edit edit(*c);
  if (value.isEmpty())
    c->extraData.remove(key);
  else
    c->extraData.insert(key, value);
  LineRecords::takeFromFile(*c);
}

std::vector<MarvTexto> DesenhoHost::textos() {
  std::vector<MarvTexto> out;
  CadCanvas* c = canvas();
  if (!c) return out;
  out.reserve(c->textLabels.size());
  for (const CadCanvas::TextLabel& t : c->textLabels) {
    MarvTexto m;
    m.texto = t.text;
    m.posicao = QPointF(t.x, t.y);
    m.altura = t.height;
    m.rotacao = t.rotation;
    m.camada = t.layer;
    m.cor = t.color;
    m.alinhamentoHorizontal = t.horizontalAlign;
    m.alinhamentoVertical = t.verticalAlign;
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<MarvImagem> DesenhoHost::imagens() {
  std::vector<MarvImagem> out;
  CadCanvas* c = canvas();
  if (!c) return out;
  for (int i = 0; i < int(c->rasters.size()); ++i) {
    const CadCanvas::RasterLayer& r = c->rasters[std::size_t(i)];
    MarvImagem m;
    m.titulo = c->rasterTitle(i);
    m.caminho = r.path;
    m.epsg = r.epsg;
    m.deslocamento = QPointF(r.shiftX, r.shiftY);
    m.online = c->rasterIsOnline(i);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<int> DesenhoHost::selecionados() {
  CadCanvas* c = canvas();
  if (!c) return {};
  return std::vector<int>(c->selectedObjects.begin(), c->selectedObjects.end());
}

QStringList DesenhoHost::titulosDosQuadros() {
  QStringList out;
  if (CadCanvas* c = canvas())
    for (const CadCanvas::TableEntity& t : c->tables) out << t.title;
  return out;
}

QStringList DesenhoHost::areasDosCarimbos() {
  QStringList out;
  if (CadCanvas* c = canvas())
    for (const CadCanvas::PropertyInfoBlock& b : c->infoBlocks) out << b.areaTotal;
  return out;
}
