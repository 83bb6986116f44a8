// The drawing interface: content added by modules (lines, texts, hatches, points, an image,
// closed polygons), layers made or removed, and tables placed or rebuilt. Each slot turns
// the module's records into the drawing's own, field by field, and hands them to one
// operation of the drawing, which takes the undo snapshot.
#include <QPixmap>

#include "mainwindow/MainWindow.h"
#include "mainwindow/commands/EnsureLayerColored.h"
#include "mainwindow/modules/DesenhoHost.h"

namespace {
// Passes module content to the bound drawing in batches. A slot first asks canvas(), which is null
// before binding or once the drawing is closed, and then does nothing or answers with an empty
// list or false. The slots taking lines, texts, hatches or points also stop on an empty list, so
// no drawing operation runs for nothing. Attributes that a module record cannot express get fixed
// values here. Table rows go through this conversion both when a table is inserted and when it is
// rebuilt.
QList<QList<QString>> rowsOf(const std::vector<QList<QString>>& linhas) {
  QList<QList<QString>> rows;
  rows.reserve(qsizetype(linhas.size()));
  for (const QList<QString>& r : linhas) rows << r;
  return rows;
}
}  // namespace

void DesenhoHost::apagarCamada(const QString& nome) {
  CadCanvas* c = canvas();
  if (!c) return;
  // The name must match exactly, including case; an unknown name changes nothing. The return
  // directly after the deletion keeps the loop from going on over a layer list that has just
  // changed.
  for (const QString& layer : c->layerNames()) {
    if (layer != nome) continue;
    c->forceDeleteLayer(layer);
    return;
  }
}

void DesenhoHost::garantirCamada(const QString& nome, const QColor& cor) {
  if (CadCanvas* c = canvas()) ensureLayerColored(c, nome, cor);
}

void DesenhoHost::adicionarLinhas(const std::vector<MarvLinha>& linhas) {
  CadCanvas* c = canvas();
  if (!c || linhas.empty()) return;
  // Each vertex list is built once, in the drawing's form, straight into the drawing.
  c->addImportedLines(
      linhas.size(),
      [&linhas](std::size_t i, CadCanvas::ImportedLine& o) -> const QString& {
        const MarvLinha& l = linhas[i];
        o.points = CadCanvas::Vertices(l.vertices.begin(), l.vertices.end());
        o.color = l.cor;
        o.lineType = l.tipoLinha;
        return l.camada;
      },
      false);
}

void DesenhoHost::adicionarTextos(const std::vector<MarvTexto>& textos) {
  CadCanvas* c = canvas();
  if (!c || textos.empty()) return;
  std::vector<CadCanvas::TextLabel> labels;
  labels.reserve(textos.size());
  for (const MarvTexto& t : textos) {
    CadCanvas::TextLabel l;
    l.x = t.posicao.x();
    l.y = t.posicao.y();
    l.text = t.texto;
    l.height = t.altura;
    l.rotation = t.rotacao;
    l.layer = t.camada;
    l.color = t.cor;
    l.horizontalAlign = t.alinhamentoHorizontal;
    l.verticalAlign = t.alinhamentoVertical;
    // Module texts carry no role in the identification block and no font of their own.
    l.infoRole.clear();
    l.fontFamily.clear();
    labels.push_back(std::move(l));
  }
  c->addTextLabels(labels);
}

void DesenhoHost::adicionarHachuras(const std::vector<MarvHachura>& hachuras) {
  CadCanvas* c = canvas();
  if (!c || hachuras.empty()) return;
  std::vector<CadCanvas::HatchEntity> list;
  list.reserve(hachuras.size());
  for (const MarvHachura& h : hachuras) {
    CadCanvas::HatchEntity e;
    // The outline is copied as the module gave it; no closing point is added here. MarvHachura has
    // no pattern or scale, so both are fixed below.
    e.boundary = CadCanvas::Vertices(h.contorno.begin(), h.contorno.end());
    e.pattern = QStringLiteral("SOLIDO");
    e.scale = 1.0;
    e.color = h.cor;
    e.layer = h.camada;
    list.push_back(std::move(e));
  }
  c->addHatches(list, false);
}

void DesenhoHost::adicionarImagem(const QImage& imagem, const QPointF& centro, double largura,
                                  double altura, const QString& camada) {
  CadCanvas* c = canvas();
  if (!c) return;
  // addImage takes no layer argument, so the target layer is made current around the call. The
  // name is copied, not referenced, because setCurrentLayer changes the field it comes from. An
  // empty previous name is not put back, which leaves camada current.
  const QString previous = c->currentLayer;
  c->setCurrentLayer(camada);
  c->addImage(QPixmap::fromImage(imagem), centro, largura, altura);
  if (!previous.isEmpty()) c->setCurrentLayer(previous);
}

void DesenhoHost::inserirQuadro(const QString& titulo, const QList<QString>& cabecalhos,
                                const std::vector<QList<QString>>& linhas, double alturaTexto) {
  CadCanvas* c = canvas();
  if (!c) return;
  c->startTablePlacement(titulo, {}, cabecalhos, rowsOf(linhas), {}, alturaTexto);
}

void DesenhoHost::adicionarPontos(const std::vector<MarvPontoNovo>& pontos) {
  CadCanvas* c = canvas();
  if (!c || pontos.empty()) return;
  std::vector<CadCanvas::SurveyPoint> list;
  list.reserve(pontos.size());
  for (const MarvPontoNovo& p : pontos) {
    CadCanvas::SurveyPoint s;
    s.name = p.nome;
    s.x = p.posicao.x();
    s.y = p.posicao.y();
    s.elevation = p.cota;
    s.markerSize = p.tamanhoMarcador;
    s.textHeight = p.alturaTexto;
    s.layer = p.camada;
    s.showName = p.mostrarNome;
    s.showElevation = p.mostrarCota;
    s.color = p.cor;
    // MarvPontoNovo has no fields for the values from here down, so points added by modules share
    // the same label placement and spacing, with zero sigmas.
    s.textRotation = 0;
    s.namePositions = 2;
    s.elevationPositions = 0;
    s.labelSpacing = 0.01;
    s.sigmaX = s.sigmaY = s.sigmaZ = 0;
    list.push_back(std::move(s));
  }
  c->addSurveyPoints(list);
}

std::vector<int> DesenhoHost::adicionarPoligonos(const std::vector<std::vector<QPointF>>& poligonos,
                                                 const QString& camada,
                                                 const std::vector<std::vector<QPointF>>& linhas,
                                                 const QString& camadaLinhas) {
  CadCanvas* c = canvas();
  if (!c) return {};
  // Empty lists are passed on as well; the numbers returned are the drawing's own answer.
  return c->addLayerPolygons(poligonos, camada, linhas, camadaLinhas);
}

bool DesenhoHost::atualizarQuadro(const QString& titulo, const QList<QString>& cabecalhos,
                                  const std::vector<QList<QString>>& linhas) {
  CadCanvas* c = canvas();
  if (!c) return false;
  for (int i = 0; i < int(c->tables.size()); ++i) {
    const CadCanvas::TableEntity& t = c->tables[std::size_t(i)];
    // The first table with this exact title is rebuilt and later ones with the same title stay as
    // they are. It keeps its own text height, as the module passes none. False tells the module
    // that no such table exists.
    if (t.title != titulo) continue;
    c->updateTable(i, titulo, {}, cabecalhos, rowsOf(linhas), {}, t.textHeight);
    return true;
  }
  return false;
}
