#pragma once
// The records of a drawing, apart from the widget that shows and edits them: survey
// points, texts, tables, hatches, images and raster layers, the identification block and
// its owners, the neighbour entries of the perimeters, the objects of an import, and the
// clipboard and block-library forms. Plain values: the format readers and writers and the
// documents take them from here; the canvas holds them under the same names
// (CadCanvas::SurveyPoint and so on).
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace DrawingRecords {

using Vertices = QList<QPointF>;

struct LineStyle {
  int type = 1;            // 1..6, see MrvdJson::lineTypeName()
  double weightMm = 0.25;  // millimetres on paper
};

struct SurveyPoint {
  QString name;
  double x = 0, y = 0;
  double elevation = 0;
  double markerSize = 0.1;
  double textHeight = 0.1;
  QString layer;
  bool showName = true;
  bool showElevation = false;
  double textRotation = 90;
  int namePositions = 2;
  int elevationPositions = 0;
  double labelSpacing = 0.01;
  double sigmaX = 0, sigmaY = 0, sigmaZ = 0;
  QColor color = QColor(0xd7, 0xdd, 0xe5);
};

struct TextLabel {
  double x = 0, y = 0;
  QString text;
  double height = 1.0;
  double rotation = 0;
  QString layer = QStringLiteral("0");
  QColor color = QColor(0xd7, 0xdd, 0xe5);
  int horizontalAlign = 0;
  int verticalAlign = 0;
  QString infoRole;
  QString fontFamily;
};

struct HatchEntity {
  Vertices boundary;
  QList<Vertices> extraLoops;
  QString pattern = QStringLiteral("SOLIDO");
  double scale = 1.0;
  QColor color = QColor(0xd7, 0xdd, 0xe5);
  QString layer = QStringLiteral("0");
};

struct TableEntity {
  double originX = 0, originY = 0;
  double textHeight = 2.0;
  double rowHeight = 3.6;
  double escala = 0;
  QString layer;
  QList<std::pair<QString, int>> groups;
  QList<QString> headers;
  QList<QList<QString>> rows;
  QList<std::pair<QString, QList<QString>>> footer;
  double footerLabelWidth = 0, footerValueWidth = 0;
  QList<double> columnWidths;
  QString title;
};

struct ImageEntity {
  QPixmap pixmap;
  double centerX = 0, centerY = 0;
  double widthMetres = 50;
  double heightMetres = 0;
  // Degrees counter-clockwise about the centre: a picture of the ground keeps its bearing
  // when the drawing's zone changes under it.
  double rotation = 0;
  QString layer = QStringLiteral("0");
  QPixmap scaledCache;
  QSize scaledCacheSize;
};

// Render cache of one raster layer; shared by the layer's copies and the workers.
struct RasterView {
  QImage image;
  QRectF imageRect;
  double imageScale = 0;
  QPointF imageShift;
  std::atomic<std::int64_t> generation{0};
  bool pending = false;
  QRectF requestedRect;
  double requestedScale = 0;
  bool dirty = false;
  // Requests in a row whose reads failed (a server that did not answer, a refused tile):
  // the view asks again a few times before it gives up and says so.
  int failedRounds = 0;
  bool retryWaiting = false;
};

struct RasterLayer {
  QString path;
  QString layer;
  QRectF bounds;
  int epsg = 0;
  bool missing = false;
  double shiftX = 0, shiftY = 0;
  double opacity = 0;
  QString title;
  std::shared_ptr<RasterView> view;
  bool frente = false;
  QRectF recorte;
};

struct PropertyInfoOwner {
  QString nome;
  QString cpfCnpj;
  int condicao = 0;
  bool pj = false;
  QString representante;
  QString representanteCpf;
};

struct PropertyInfoBlock {
  double x = 0, y = 0;
  QString layer;
  QString tipoMapa, imovel, municipioComarca, estado, cep, localizacao, matricula, finalidade,
      areaTotal, perimetro, escala, data, ccir, cns, bioma;
  // The plane the program computed areaTotal / perimetro in ("plano UTM"); empty for a figure
  // typed by hand or from a file that predates them, which then name none.
  QString areaSistema, perimetroSistema;

  // "Área Total:", or "Área Total (plano UTM):" for a figure computed in that plane.
  static QString caption(const QString& name, const QString& system);
  QList<PropertyInfoOwner> proprietarios;
  bool proprietario1EOutros = false;
};

// The neighbour of one boundary stretch of a perimeter polyline.
struct ConfrontanteEntry {
  int perimeterObjectIndex = -1;  // polyline index, -1 for none
  int vertexStart = 1;            // 1-based, stretch runs forward and wraps
  int vertexEnd = 1;
  QList<QPointF> trechoVertexPositions;
  QString cpfCnpj;
  QString nome;  // owners separated by ";"
  int tipoPessoa = 0;
  QString nacionalidade, profissao, estadoCivil, endereco, rg, regimeBens;
  bool labelDefinido = false;  // labelX/labelY hold a position the user chose
  double labelX = 0, labelY = 0;
  bool mostrarProprietarioNoMapa = true;
  int imovelTipo = 0;
  QString imovelNumero;
  QString cns;
  int divisaTipo = 0;
  int cursoTipo = 0;
  QString cursoNome;
  int cursoSentido = 0;
  int viaTipo = 0;
  QString viaNome;

  // The object of the drawing file's "confrontantes" array.
  QJsonObject toJson() const;
  static ConfrontanteEntry fromJson(const QJsonObject& o);

  // The Portuguese phrases the documents print (canvas/ConfrontanteEntryTexts.cpp).
  // Parts split at ";" and trimmed; empty parts between separators stay, trailing go.
  static QStringList splitSemicolon(const QString& text);
  QString cursoTitulo() const;             // "Rio Verde", "Córrego"
  QString viaTitulo() const;               // "Rodovia BR-101", "Estrada Municipal"
  QString imovelDescricao() const;         // "Imóvel de Matrícula nº 123"
  QString imovelComProprietarios() const;  // "... , propriedade de A e B", "Posse de A"
  QString memorialDescricao() const;       // the stretch's phrase in the memorial
};

struct ImportedObject {
  std::vector<QPointF> points;
  QColor color;
  QString layer;
  int lineType = 1;
  // A contour's elevation, NaN for any other line.
  double elevation = std::numeric_limits<double>::quiet_NaN();
};

// The same with the vertex list in the drawing's form, for callers that build it themselves:
// the drawing takes the list over instead of copying it once more. The layer is handed
// alongside (CadCanvas::addImportedLines).
struct ImportedLine {
  Vertices points;
  QColor color;
  int lineType = 1;
  double elevation = std::numeric_limits<double>::quiet_NaN();
};

struct ClipboardPolyline {
  Vertices points;
  QColor color;
  QString layer;
  LineStyle style;
  // The copied line's contour elevation (NaN: none): the copy gets its own.
  double elevation = std::numeric_limits<double>::quiet_NaN();
};

struct ClipboardRaster {
  QString path;
  QString title;
  int epsg = 0;
  double shiftX = 0, shiftY = 0;
  double opacity = 1.0;
  QRectF recorte;
  bool frente = false;
};

struct BlockDefinition {
  std::vector<ClipboardPolyline> polylines;
  std::vector<TableEntity> tables;
  std::vector<TextLabel> textLabels;
  std::vector<HatchEntity> hatches;
  std::vector<SurveyPoint> points;
  std::vector<ImageEntity> images;
};

}  // namespace DrawingRecords
