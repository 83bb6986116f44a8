// The drawing file: a random drawing survives saving and reading, the written file is
// plain JSON with the documented keys, the readers' defaults, and hostile files (what they
// lose beyond the coordinate limit counted as Python's json counts it).
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <csignal>
#include <numeric>

#include "canvas/CadCanvas.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace {
// A failed save gives an empty object, so the key checks of the caller fail instead of reading an
// older file.
QJsonObject saveAndParse(CadCanvas& c, const QString& path) {
  if (!c.saveToFile(path)) return {};
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QJsonDocument::fromJson(f.readAll()).object();
}

bool loadText(CadCanvas& c, const QByteArray& json, const QString& dir, QString* err = nullptr) {
  // The same file name is used for each call and truncated on opening, so nothing of a previous
  // text remains.
  const QString path = dir + "/in.mrvd";
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(json);
  // The data must leave the buffer before the canvas opens the same path for reading.
  f.close();
  return c.loadFromFile(path, err);
}

// Uniform in the range from lo up to, but not including, hi.
double rnd(QRandomGenerator& g, double lo, double hi) {
  return lo + (hi - lo) * g.generateDouble();
}

QString rndText(QRandomGenerator& g) {
  // The alphabet holds the characters JSON has to escape (quote, backslash, line feed) along with
  // accents and brackets. The text has 0 to 7 characters, so empty strings occur too.
  static const QString alphabet = QStringLiteral("abcXYZ çãé;\"\\/\n{}[]0123");
  QString s;
  const int n = int(g.bounded(8));
  for (int i = 0; i < n; ++i) s += alphabet.at(int(g.bounded(int(alphabet.size()))));
  return s;
}

CadCanvas::Vertices rndPoints(QRandomGenerator& g, int min) {
  CadCanvas::Vertices v;
  // Gives min to min + 4 points. Callers pass the reader's minimum, 2 for a polyline and 3 for a
  // hatch, because a shorter outline would be dropped on reading and the comparison would fail.
  const int n = min + int(g.bounded(5));
  for (int i = 0; i < n; ++i) v.append(QPointF(rnd(g, 400000, 800000), rnd(g, 6e6, 9e6)));
  return v;
}

QColor rndOpaque(QRandomGenerator& g) {
  return QColor(int(g.bounded(256)), int(g.bounded(256)), int(g.bounded(256)));
}

// A drawing with every kind of entity and document field.
void fillRandom(CadCanvas& c, quint32 seed, const QString& rasterFile) {
  // A fixed seed gives the same drawing on each run, so a failing row can be repeated.
  QRandomGenerator g(seed);
  for (const char* l : {"Lotes", "Pontos", "Tabela", "Textos", "Hachura", "Imagem", "Orto",
                        "Online - Mapa", "Carimbo"})
    c.addLayer(l);
  // A translucent layer colour, so that a lost alpha value shows up after reading.
  c.setLayerColor("Lotes", QColor(10, 20, 30, 40));
  c.layerLocked.insert("Lotes", true);
  c.layerVerticesShown.insert("Pontos");
  c.toggleLayer("Pontos");
  for (int i = 0; i < 20; ++i) {
    // A polyline is spread over four parallel vectors. All four must grow together, as index i in
    // each describes the same polyline.
    c.polylines.push_back(rndPoints(g, 2));
    c.polylineColors.push_back(rndOpaque(g));
    c.polylineLayers.push_back(i % 2 ? "Lotes" : "0");
    // Types 1 to 6 match the six line type names that writtenFileIsPlainJson accepts.
    c.polylineStyles.push_back({1 + int(g.bounded(6)), rnd(g, 0.1, 2)});
  }
  for (int i = 0; i < 10; ++i) {
    CadCanvas::SurveyPoint p;
    p.name = rndText(g);
    p.x = rnd(g, 4e5, 8e5);
    p.y = rnd(g, 6e6, 9e6);
    p.elevation = rnd(g, 0, 900);
    p.markerSize = rnd(g, 0.1, 3);
    p.textHeight = rnd(g, 0.1, 3);
    p.layer = "Pontos";
    p.showName = g.bounded(2);
    p.showElevation = g.bounded(2);
    p.textRotation = rnd(g, 0, 360);
    p.namePositions = int(g.bounded(256));
    p.elevationPositions = int(g.bounded(256));
    p.labelSpacing = rnd(g, 0, 1);
    p.sigmaX = rnd(g, 0, 1);
    p.sigmaY = rnd(g, 0, 1);
    p.sigmaZ = rnd(g, 0, 1);
    p.color = rndOpaque(g);
    c.surveyPoints.push_back(p);
  }
  CadCanvas::TableEntity t;
  t.originX = 500000;
  t.originY = 7000000;
  t.textHeight = 2.5;
  t.rowHeight = 4;
  t.escala = 1000;
  t.layer = "Tabela";
  t.groups = {{"G", 2}};
  t.headers = {"A", "B"};
  t.rows = {{"1", "2"}, {rndText(g), ""}};
  t.footer = {{"Área", {"10 ha", "x"}}};
  t.footerLabelWidth = 20;
  t.footerValueWidth = 30;
  t.columnWidths = {10, 15.5};
  t.title = rndText(g);
  c.tables.push_back(t);
  for (int i = 0; i < 5; ++i) {
    CadCanvas::TextLabel l;
    l.x = rnd(g, 4e5, 8e5);
    l.y = rnd(g, 6e6, 9e6);
    l.text = rndText(g);
    l.height = rnd(g, 0.5, 5);
    l.rotation = rnd(g, -180, 180);
    l.layer = "Textos";
    l.color = rndOpaque(g);
    l.horizontalAlign = int(g.bounded(5));
    l.verticalAlign = int(g.bounded(4));
    // Label 0 alone has a role and label 1 alone a font; the others leave both empty, so set and
    // unset values are both carried through the file.
    l.infoRole = i == 0 ? "imovel" : "";
    l.fontFamily = i == 1 ? "DejaVu Sans" : "";
    c.textLabels.push_back(l);
  }
  CadCanvas::HatchEntity h;
  h.boundary = rndPoints(g, 3);
  h.extraLoops = {rndPoints(g, 3)};
  h.pattern = "ANSI31";
  h.scale = 2.5;
  h.color = QColor(1, 2, 3, 128);
  h.layer = "Hachura";
  c.hatches.push_back(h);
  CadCanvas::ImageEntity img;
  // Seven by five pixels with a different colour at each position, so swapped axes or a mirrored
  // image cannot compare equal. The largest channel values, 180 and 160, stay within a byte.
  QImage im(7, 5, QImage::Format_ARGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) im.setPixel(x, y, qRgba(x * 30, y * 40, 99, 255));
  img.pixmap = QPixmap::fromImage(im);
  img.centerX = 500100;
  img.centerY = 7000100;
  img.widthMetres = 70;
  img.heightMetres = 50;
  img.layer = "Imagem";
  c.images.push_back(img);
  CadCanvas::RasterLayer r;
  // The file has to exist on disk when the drawing is read; otherwise the raster would come back
  // marked as missing.
  r.path = rasterFile;
  r.layer = "Orto";
  r.bounds = QRectF(500000, 7000000, 100, 50);
  r.epsg = 31982;
  r.shiftX = 1.5;
  r.shiftY = -2;
  r.opacity = 0.6;
  r.frente = true;
  r.recorte = QRectF(500010, 7000010, 20, 10);
  // Each raster holds its own view object. It is runtime state and not part of the file, so the
  // comparison expects a new one after reading.
  r.view = std::make_shared<CadCanvas::RasterView>();
  c.rasters.push_back(r);
  CadCanvas::RasterLayer online;
  // For an online map the path holds a whole XML description, with quotes, angle brackets and a
  // ${z} placeholder. It must come back unchanged, not be resolved as a file name.
  online.path =
      "<GDAL_WMS><Service name=\"TMS\"><ServerUrl>https://x/${z}</ServerUrl></Service></GDAL_WMS>";
  online.layer = "Online - Mapa";
  online.title = "Mapa";
  online.epsg = 31982;
  online.opacity = 1;
  online.view = std::make_shared<CadCanvas::RasterView>();
  c.rasters.push_back(online);
  CadCanvas::PropertyInfoBlock b;
  b.x = 500200;
  b.y = 7000200;
  b.layer = "Carimbo";
  b.tipoMapa = "Planta";
  b.imovel = "Sítio";
  b.municipioComarca = "M";
  b.estado = "PR";
  b.cep = "80000-000";
  b.localizacao = "L";
  b.matricula = "123";
  b.finalidade = "F";
  b.areaTotal = "1 ha";
  b.perimetro = "400 m";
  b.escala = "1:1000";
  b.data = "2026";
  b.ccir = "C";
  b.cns = "01234";
  b.bioma = "Mata Atlântica";
  b.proprietarios = {{"A", "1", 2, true, "R", "9"}, {"B", "2", 0, false, "", ""}};
  b.proprietario1EOutros = true;
  c.infoBlocks.push_back(b);
  CadCanvas::ConfrontanteEntry e;
  // Index 3 names one of the twenty polylines above. An index beyond them would be read back as -1
  // and break the comparison.
  e.perimeterObjectIndex = 3;
  e.vertexStart = 2;
  e.vertexEnd = 5;
  e.trechoVertexPositions = {QPointF(1, 2), QPointF(3, 4)};
  e.cpfCnpj = "1;2";
  e.nome = "A;B";
  e.tipoPessoa = 1;
  e.nacionalidade = "n";
  e.profissao = "p";
  e.estadoCivil = "e";
  e.endereco = "d";
  e.rg = "r";
  e.regimeBens = "b";
  // The label counts as placed only when the file holds both coordinates, so both are set below
  // along with the flag.
  e.labelDefinido = true;
  e.labelX = 500050;
  e.labelY = 7000050;
  e.mostrarProprietarioNoMapa = false;
  e.imovelTipo = 1;
  e.imovelNumero = "77";
  e.cns = "c";
  e.divisaTipo = 1;
  e.cursoTipo = 2;
  e.cursoNome = "Verde";
  e.cursoSentido = 1;
  e.viaTipo = 1;
  e.viaNome = "BR";
  c.confrontantes.push_back(e);
  c.extraData = QJsonObject{{"perimetroInteligente", QJsonArray{1, 2}}, {"modulo", "x"}};
  c.requerimentoCri = QJsonObject{{"titulares", QJsonArray{QJsonObject{{"nome", "A"}}}}};
  c.pontuacaoSitio = "Sítio Bom";
  c.pontuacaoEscala = 1000;
  c.pontuacaoPonto = 1.5;
  c.pontuacaoTexto = 2.5;
  c.individualProximo.insert("M", "M-0007");
  c.fusoUtm = 22;
  c.checklistPecas = QJsonArray{QJsonObject{{"grupo", "g"}, {"nome", "n"}, {"estado", 1}}};
  Simbologia::Simbolo s;
  s.nome = "Pasto";
  s.camadas.append(Simbologia::Camada());
  c.setLayerSymbol("Lotes", s);
  // Done last, after all the layers exist, so that the order compared later includes each of them.
  c.moveLayer("Lotes", CadCanvas::LayerMove::Front);
}

// QCOMPARE leaves only the function it stands in, so a mismatch here marks the test as failed but
// the caller goes on with its next line. Sizes are compared before the loops that index both
// drawings.
void compareDocuments(const CadCanvas& a, const CadCanvas& b) {
  QCOMPARE(b.layerVisible, a.layerVisible);
  QCOMPARE(b.layerLocked, a.layerLocked);
  QCOMPARE(b.layerVerticesShown, a.layerVerticesShown);
  QCOMPARE(b.layerColors, a.layerColors);
  QCOMPARE(b.hasLayerOrder, a.hasLayerOrder);
  QCOMPARE(b.orderedLayers(), a.orderedLayers());
  QCOMPARE(b.polylines.size(), a.polylines.size());
  for (std::size_t i = 0; i < a.polylines.size(); ++i) {
    QCOMPARE(b.polylines.at(i), a.polylines.at(i));
    QCOMPARE(b.polylineColors.at(i), a.polylineColors.at(i));
    QCOMPARE(b.polylineLayers.at(i), a.polylineLayers.at(i));
    QCOMPARE(b.polylineStyles.at(i).type, a.polylineStyles.at(i).type);
    QCOMPARE(b.polylineStyles.at(i).weightMm, a.polylineStyles.at(i).weightMm);
  }
  QCOMPARE(b.surveyPoints.size(), a.surveyPoints.size());
  for (std::size_t i = 0; i < a.surveyPoints.size(); ++i) {
    const auto &p = a.surveyPoints.at(i), &q = b.surveyPoints.at(i);
    QCOMPARE(q.name, p.name);
    QCOMPARE(q.x, p.x);
    QCOMPARE(q.y, p.y);
    QCOMPARE(q.elevation, p.elevation);
    QCOMPARE(q.markerSize, p.markerSize);
    QCOMPARE(q.textHeight, p.textHeight);
    QCOMPARE(q.layer, p.layer);
    QCOMPARE(q.showName, p.showName);
    QCOMPARE(q.showElevation, p.showElevation);
    QCOMPARE(q.textRotation, p.textRotation);
    QCOMPARE(q.namePositions, p.namePositions);
    QCOMPARE(q.elevationPositions, p.elevationPositions);
    QCOMPARE(q.labelSpacing, p.labelSpacing);
    QCOMPARE(q.sigmaX, p.sigmaX);
    QCOMPARE(q.sigmaY, p.sigmaY);
    QCOMPARE(q.sigmaZ, p.sigmaZ);
    QCOMPARE(q.color, p.color);
  }
  QCOMPARE(b.tables.size(), a.tables.size());
  const auto &t = a.tables.at(0), &u = b.tables.at(0);
  QCOMPARE(u.originX, t.originX);
  QCOMPARE(u.rowHeight, t.rowHeight);
  QCOMPARE(u.escala, t.escala);
  QCOMPARE(u.groups, t.groups);
  QCOMPARE(u.headers, t.headers);
  QCOMPARE(u.rows, t.rows);
  QCOMPARE(u.footer, t.footer);
  QCOMPARE(u.columnWidths, t.columnWidths);
  QCOMPARE(u.footerValueWidth, t.footerValueWidth);
  QCOMPARE(u.title, t.title);
  QCOMPARE(b.textLabels.size(), a.textLabels.size());
  for (std::size_t i = 0; i < a.textLabels.size(); ++i) {
    const auto &l = a.textLabels.at(i), &m = b.textLabels.at(i);
    QCOMPARE(m.x, l.x);
    QCOMPARE(m.text, l.text);
    QCOMPARE(m.height, l.height);
    QCOMPARE(m.rotation, l.rotation);
    QCOMPARE(m.color, l.color);
    QCOMPARE(m.horizontalAlign, l.horizontalAlign);
    QCOMPARE(m.verticalAlign, l.verticalAlign);
    QCOMPARE(m.infoRole, l.infoRole);
    QCOMPARE(m.fontFamily, l.fontFamily);
  }
  QCOMPARE(b.hatches.at(0).boundary, a.hatches.at(0).boundary);
  QCOMPARE(b.hatches.at(0).extraLoops, a.hatches.at(0).extraLoops);
  QCOMPARE(b.hatches.at(0).color, a.hatches.at(0).color);
  QCOMPARE(b.hatches.at(0).scale, a.hatches.at(0).scale);
  // Both images are brought to one pixel format first, because a pixmap decoded from a file need
  // not have the format of the one that was saved.
  QCOMPARE(b.images.at(0).pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
           a.images.at(0).pixmap.toImage().convertToFormat(QImage::Format_ARGB32));
  QCOMPARE(b.images.at(0).widthMetres, a.images.at(0).widthMetres);
  QCOMPARE(b.rasters.size(), a.rasters.size());
  for (std::size_t i = 0; i < a.rasters.size(); ++i) {
    const auto &r = a.rasters.at(i), &s = b.rasters.at(i);
    QCOMPARE(s.path, r.path);
    QCOMPARE(s.layer, r.layer);
    QCOMPARE(s.bounds, r.bounds);
    QCOMPARE(s.epsg, r.epsg);
    QCOMPARE(s.shiftX, r.shiftX);
    QCOMPARE(s.opacity, r.opacity);
    QCOMPARE(s.title, r.title);
    QCOMPARE(s.frente, r.frente);
    QCOMPARE(s.recorte, r.recorte);
    // The reader must create a view of its own; sharing the first canvas's view would tie the two
    // drawings together.
    QVERIFY(s.view && s.view != r.view);
  }
  const auto &x = a.infoBlocks.at(0), &y = b.infoBlocks.at(0);
  QCOMPARE(y.bioma, x.bioma);
  QCOMPARE(y.cns, x.cns);
  QCOMPARE(y.proprietarios.size(), x.proprietarios.size());
  QCOMPARE(y.proprietarios.at(0).representante, x.proprietarios.at(0).representante);
  QCOMPARE(y.proprietarios.at(0).condicao, 2);
  QCOMPARE(y.proprietario1EOutros, true);
  // Comparing through toJson covers the fields the entry writes without listing them one by one.
  QCOMPARE(b.confrontantes.at(0).toJson(), a.confrontantes.at(0).toJson());
  QCOMPARE(b.extraData, a.extraData);
  QCOMPARE(b.requerimentoCri, a.requerimentoCri);
  QCOMPARE(b.pontuacaoSitio, a.pontuacaoSitio);
  QCOMPARE(b.pontuacaoTexto, a.pontuacaoTexto);
  QCOMPARE(b.individualProximo, a.individualProximo);
  QCOMPARE(b.fusoUtm, a.fusoUtm);
  QCOMPARE(b.checklistPecas, a.checklistPecas);
  QCOMPARE(b.layerSymbols.keys(), a.layerSymbols.keys());
  QVERIFY(b.layerSymbols.value("Lotes") == a.layerSymbols.value("Lotes"));
}
}  // namespace

// Most tests write a file, read it into a second canvas and compare; the rest feed hand-written or
// stored files to the reader. They share one temporary directory and keep apart by file name.
class TstDrawingFile : public QObject {
  Q_OBJECT
 private slots:
  void roundTripOfARandomDrawing_data();
  void roundTripOfARandomDrawing();
  void writtenFileIsPlainJson();
  void readingDefaults_data();
  void readingDefaults();
  void layerTableAndCurrentLayer();
  void rasterPaths();
  void refusedFilesLeaveTheCanvas_data();
  void refusedFilesLeaveTheCanvas();
  void hostileFilesTakeDefaults();
  void lossesAreCounted();
  void hugeArrays();
  void neighboursKeepTheirPerimeterWhenReadingDropsPolylines();
  void failedWriteKeepsTheOldFile();
  void wholeDocumentSurvivesTheRoundTrip_data();
  void wholeDocumentSurvivesTheRoundTrip();

 private:
  // Removed with its contents when the test object goes, so the files written here stay available
  // through all the tests.
  QTemporaryDir tmp_;
};

void TstDrawingFile::roundTripOfARandomDrawing_data() {
  QTest::addColumn<quint32>("seed");
  QTest::newRow("a") << 1u;
  QTest::newRow("b") << 77u;
}

void TstDrawingFile::roundTripOfARandomDrawing() {
  QFETCH(quint32, seed);
  const QString raster = tmp_.filePath("orto.tif");
  // An empty file is enough: reading a drawing depends on the raster being there, not on its
  // contents. The temporary QFile closes at the end of the statement.
  QFile(raster).open(QIODevice::WriteOnly);
  CadCanvas a;
  fillRandom(a, seed, raster);
  // Set by hand so that the check after saving proves that saveToFile clears it.
  a.modified = true;
  const QString path = tmp_.filePath(QString("rt%1.mrvd").arg(seed));
  QVERIFY(a.saveToFile(path));
  QCOMPARE(a.filePath, path);
  QVERIFY(!a.modified);
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray first = f.readAll();
  f.close();
  CadCanvas b;
  // The second canvas starts with an undo step, a selection and an active tool. Loading must clear
  // all three, since they refer to the drawing that was replaced.
  b.pushUndo();
  b.selectedObjects.insert(0);
  b.toolMode = 3;
  QVERIFY(b.loadFromFile(path));
  compareDocuments(a, b);
  QCOMPARE(b.undoDepth(), 0);
  QVERIFY(b.selectedObjects.empty());
  QCOMPARE(b.toolMode, 0);
  QVERIFY(!b.modified);
  // Saved again, the same bytes.
  const QString path2 = tmp_.filePath(QString("rt%1b.mrvd").arg(seed));
  QVERIFY(b.saveToFile(path2));
  QFile g(path2);
  QVERIFY(g.open(QIODevice::ReadOnly));
  // Byte equality means that neither numbers nor key order drift when a file is read and written
  // again, which comparing values could miss.
  QCOMPARE(g.readAll(), first);
}

void TstDrawingFile::writtenFileIsPlainJson() {
  const QString raster = tmp_.filePath("orto.tif");
  QFile(raster).open(QIODevice::WriteOnly);
  CadCanvas a;
  fillRandom(a, 5, raster);
  const QString path = tmp_.filePath("py.mrvd");
  QVERIFY(a.saveToFile(path));
  // Python's own JSON parser reads the file, so anything that only Qt would accept fails here. The
  // lines printed are the sorted keys, the first layer with the polyline count, and a few colours
  // and flags.
  const RunTool::Result r = RunTool::python(
      "import json,sys\n"
      "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
      "print(' '.join(sorted(d.keys())))\n"
      "print(d['layers'][0]['name'], len(d['polylines']), d['polylines'][0]['lineType'] in "
      "['continua','tracejada','pontilhada','traco_ponto','traco_ponto_ponto','tracejada_espacada']"
      ")\n"
      "l=[x for x in d['layers'] if x['name']=='Lotes'][0]\n"
      "print(l['color'], l['locked'], d['hatches'][0]['color'], d['points'][0]['color'][0])\n",
      {path});
  QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
  const QList<QByteArray> lines = r.out.trimmed().split('\n');
  QCOMPARE(
      lines.value(0).trimmed(),
      QByteArray(
          "checklistPecas confrontantes estilosCamada extra fusoUtm hatches images "
          "individualProximo "
          "infoBlocks layerOrder layers points polylines pontuacaoSitio pontuacaoTamanho rasters "
          "requerimentoCri tables textLabels version"));
  QCOMPARE(lines.value(1).trimmed(), QByteArray("0 20 True"));
  // Layer and hatch colours are written as #AARRGGBB. The layer's alpha 40 and channels 10, 20, 30
  // become 28, 0a, 14, 1e; the hatch's 128, 1, 2, 3 become 80, 01, 02, 03.
  QCOMPARE(lines.value(2).trimmed(), QByteArray("#280a141e True #80010203 #"));
  // An empty drawing writes only the keys that are always written.
  CadCanvas e;
  const QJsonObject o = saveAndParse(e, tmp_.filePath("empty.mrvd"));
  QStringList keys = o.keys();
  // QJsonObject returns its keys sorted, so the expected list is alphabetical too.
  QCOMPARE(keys, QStringList({"confrontantes", "hatches", "images", "infoBlocks", "layers",
                              "points", "polylines", "tables", "textLabels", "version"}));
}

void TstDrawingFile::readingDefaults_data() {
  QTest::addColumn<QByteArray>("json");
  QTest::addColumn<QString>("what");
  QTest::addColumn<QString>("expected");
  QTest::newRow("one vertex dropped")
      << QByteArray(R"({"polylines":[{"points":[[0,0]]}]})") << "polylines"
      << "0";
  // The entry with one number is skipped, which leaves a single vertex, and the polyline then goes
  // the same way as in the row before.
  QTest::newRow("short entry dropped")
      << QByteArray(R"({"polylines":[{"points":[[0,0],[1]]}]})") << "polylines"
      << "0";
  QTest::newRow("third entry ignored")
      << QByteArray(R"({"polylines":[{"points":[[0,0,5],[1,1,5]]}]})") << "polylines"
      << "2";
  // Line type names are matched with their case: the capitalised one is not recognised and gives
  // type 1, and the missing weight gives 0.25.
  QTest::newRow("line type defaults")
      << QByteArray(R"({"polylines":[{"points":[[0,0],[1,1]],"lineType":"Tracejada"}]})") << "style"
      << "1 0.25";
  // A missing row height is 1.9 times the text height: 3 gives 5.7, and in the next row the
  // default height 2 gives 3.8.
  QTest::newRow("row height from text") << QByteArray(R"({"tables":[{"textHeight":3}]})") << "table"
                                        << "3 5.7";
  QTest::newRow("table defaults") << QByteArray(R"({"tables":[{}]})") << "table"
                                  << "2 3.8";
  // A picture without a stored size gets width 50 and height 0, and is kept.
  QTest::newRow("image without size")
      << QByteArray(
             R"({"images":[{"pngBase64":"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="}]})")
      << "image"
      << "50 0";
  QTest::newRow("image empty dropped") << QByteArray(R"({"images":[{"pngBase64":""}]})") << "images"
                                       << "0";
  // Opacity is held between 0.05 and 1, so a stored 0 cannot make a raster vanish entirely.
  QTest::newRow("opacity low") << QByteArray(R"({"rasters":[{"path":"x","opacity":0}]})")
                               << "opacity"
                               << "0.05";
  QTest::newRow("opacity high") << QByteArray(R"({"rasters":[{"path":"x","opacity":1.7}]})")
                                << "opacity"
                                << "1";
  // The four numbers are two opposite corners in either order: (10, 20) and (0, 0) become a
  // rectangle at the origin, 10 wide and 20 high.
  QTest::newRow("clip normalised")
      << QByteArray(R"({"rasters":[{"path":"x","recorte":[10,20,0,0]}]})") << "clip"
      << "0 0 10 20";
  QTest::newRow("clip of three") << QByteArray(R"({"rasters":[{"path":"x","recorte":[10,20,0]}]})")
                                 << "clip"
                                 << "0 0 0 0";
  // The legacy flag gives property type 2, and labelX without labelY leaves the label unplaced.
  QTest::newRow("legacy possession")
      << QByteArray(R"({"confrontantes":[{"imovelEhMatricula":false,"labelX":3}]})") << "neighbour"
      << "2 0";
  QTest::newRow("hatch of two dropped")
      << QByteArray(R"({"hatches":[{"boundary":[[0,0],[1,1]]}]})") << "hatches"
      << "0";
  // The first loop has two points and is dropped, the second has four and stays; the hatch itself
  // survives.
  QTest::newRow("hatch loops")
      << QByteArray(
             R"({"hatches":[{"boundary":[[0,0],[1,0],[1,1]],"extraLoops":[[[0,0],[1,1]],[[0,0],[1,0],[1,1],[0,1]]]}]})")
      << "loops"
      << "1";
  QTest::newRow("point colour default") << QByteArray(R"({"points":[{"name":"P"}]})") << "point"
                                        << "#d7dde5 0 0";
  QTest::newRow("version ignored") << QByteArray(R"({"version":"dois","fusoUtm":23})") << "zone"
                                   << "23";
  // A fraction is not rounded or cut to 22; it counts as a wrong type and gives the default 0.
  QTest::newRow("fractional int") << QByteArray(R"({"fusoUtm":22.5})") << "zone"
                                  << "0";
  QTest::newRow("zone 26") << QByteArray(R"({"fusoUtm":26})") << "zone"
                           << "26";
  // A zone that is not in the table reads as 0, which is also the value of a drawing without a
  // zone.
  QTest::newRow("zone outside the table") << QByteArray(R"({"fusoUtm":99})") << "zone"
                                          << "0";
  QTest::newRow("negative zone") << QByteArray(R"({"fusoUtm":-23})") << "zone"
                                 << "0";
  // The representative is kept even when the owner is not a company.
  QTest::newRow("owner representative")
      << QByteArray(R"({"infoBlocks":[{"proprietarios":[{"pj":false,"representante":"R"}]}]})")
      << "owner"
      << "R";
}

void TstDrawingFile::readingDefaults() {
  // Each row names in "what" the part of the canvas to turn into text. A new kind of row needs its
  // own branch below, otherwise the text stays empty and the row fails.
  QFETCH(QByteArray, json);
  QFETCH(QString, what);
  CadCanvas c;
  QVERIFY(loadText(c, json, tmp_.path()));
  QString got;
  if (what == "polylines") got = QString::number(c.polylines.size());
  // When exactly one polyline is left the number means its vertices: the "2" of the row with third
  // entries is two vertices, not two polylines.
  if (what == "polylines" && c.polylines.size() == 1)
    got = QString::number(c.polylines.at(0).size());
  if (what == "style")
    got = QString("%1 %2").arg(c.polylineStyles.at(0).type).arg(c.polylineStyles.at(0).weightMm);
  if (what == "table")
    got = QString("%1 %2").arg(c.tables.at(0).textHeight).arg(c.tables.at(0).rowHeight);
  if (what == "image")
    got = QString("%1 %2").arg(c.images.at(0).widthMetres).arg(c.images.at(0).heightMetres);
  if (what == "images") got = QString::number(c.images.size());
  if (what == "opacity") got = QString::number(c.rasters.at(0).opacity);
  if (what == "clip") {
    const QRectF r = c.rasters.at(0).recorte;
    got = QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  }
  if (what == "neighbour")
    got = QString("%1 %2")
              .arg(c.confrontantes.at(0).imovelTipo)
              .arg(int(c.confrontantes.at(0).labelDefinido));
  if (what == "hatches") got = QString::number(c.hatches.size());
  if (what == "loops") got = QString::number(c.hatches.at(0).extraLoops.size());
  if (what == "point")
    got = QString("%1 %2 %3")
              .arg(c.surveyPoints.at(0).color.name(), c.surveyPoints.at(0).layer)
              .arg(c.surveyPoints.at(0).labelSpacing);
  if (what == "zone") got = QString::number(c.fusoUtm);
  if (what == "owner") got = c.infoBlocks.at(0).proprietarios.at(0).representante;
  QTEST(got, "expected");
}

void TstDrawingFile::layerTableAndCurrentLayer() {
  CadCanvas c;
  // This layer is not in the file, so loading has to choose another current layer.
  c.currentLayer = "Sumiu";
  QVERIFY(loadText(
      c,
      R"({"layers":[{"name":"B","visible":false,"color":"#zzzzzz"},{"name":""},{"name":"A","visible":true},)"
      R"({"name":"B","visible":false,"color":"#ff0000"}],"layerOrder":[],)"
      R"("polylines":[{"points":[[0,0],[1,1]],"layer":"Solta"}],"textLabels":[{"layer":"T"}]})",
      tmp_.path()));
  QCOMPARE(c.layerNames(), QStringList({"A", "B", "T"}));  // polyline layers do not become layers
  QCOMPARE(c.layerColors.value("B"), QColor("#ff0000"));   // the later entry wins
  // An empty "layerOrder" still switches the ordering on. Presence of the key decides, not its
  // length, as the second canvas shows by leaving it out.
  QVERIFY(c.hasLayerOrder);
  QVERIFY(c.layerOrder.isEmpty());
  QCOMPARE(c.currentLayer, QString("A"));  // "0" missing: first by name that is shown
  // Without "layers": layer "0" plus the layers entities bring; no "layerOrder": order off.
  CadCanvas d;
  QVERIFY(loadText(
      d, R"({"points":[{"layer":"P"}],"hatches":[{"boundary":[[0,0],[1,0],[1,1]],"layer":"H"}]})",
      tmp_.path()));
  QCOMPARE(d.layerNames(), QStringList({"0", "H", "P"}));
  QVERIFY(!d.hasLayerOrder);
  // CR LF and LF read the same.
  CadCanvas e;
  QVERIFY(loadText(e, "{\r\n\"fusoUtm\": 24,\r\n\"layers\": [{\"name\": \"X\"}]\r\n}\r\n",
                   tmp_.path()));
  QCOMPARE(e.fusoUtm, 24);
  // An opaque layer colour is written with its alpha.
  CadCanvas f;
  // A colour given with six digits has alpha 255, hence the leading ff in the file.
  f.setLayerColor("0", QColor("#d7dde5"));
  const QJsonObject o = saveAndParse(f, tmp_.filePath("alpha.mrvd"));
  QCOMPARE(o.value("layers").toArray().at(0).toObject().value("color").toString(),
           QString("#ffd7dde5"));
}

void TstDrawingFile::rasterPaths() {
  // This test renames folders, so it works in a directory of its own, away from the files in tmp_.
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("proj/img");
  const QString tif = dir.filePath("proj/img/a.tif");
  QFile(tif).open(QIODevice::WriteOnly);
  CadCanvas c;
  CadCanvas::RasterLayer r;
  r.path = tif;
  r.layer = "Orto";
  r.opacity = 1;
  r.epsg = 31982;
  r.view = std::make_shared<CadCanvas::RasterView>();
  c.rasters.push_back(r);
  const QJsonObject o = saveAndParse(c, dir.filePath("proj/d.mrvd"));
  const QJsonObject ro = o.value("rasters").toArray().at(0).toObject();
  // Stored relative to the folder of the drawing, proj, not to the working directory.
  QCOMPARE(ro.value("relativePath").toString(), QString("img/a.tif"));
  // Values equal to the defaults are left out of the file, so the reader's defaults must stay in
  // step with the writer's.
  QVERIFY(!ro.contains("opacity") && !ro.contains("shiftX") && !ro.contains("frente") &&
          !ro.contains("recorte"));
  // The drawing moved with its images: the relative path finds the raster.
  QVERIFY(QDir(dir.path()).rename("proj", "moved"));
  CadCanvas d;
  QVERIFY(d.loadFromFile(dir.filePath("moved/d.mrvd")));
  QCOMPARE(d.rasters.at(0).path, dir.filePath("moved/img/a.tif"));
  QVERIFY(!d.rasters.at(0).missing);
  // Neither exists: the stored path is kept and the raster is marked missing.
  QVERIFY(QFile::remove(dir.filePath("moved/img/a.tif")));
  CadCanvas e;
  QVERIFY(e.loadFromFile(dir.filePath("moved/d.mrvd")));
  // The path kept is the first one, under proj, although that folder no longer exists. The user
  // can still see which file the drawing asks for.
  QCOMPARE(e.rasters.at(0).path, tif);
  QVERIFY(e.rasters.at(0).missing);
}

void TstDrawingFile::refusedFilesLeaveTheCanvas_data() {
  QTest::addColumn<QString>("file");
  QTest::newRow("truncated") << "truncated.mrvd";
  QTest::newRow("root array") << "root-array.mrvd";
  QTest::newRow("not json") << "not-json.mrvd";
  QTest::newRow("another kind of JSON object") << "geojson.mrvd";
  QTest::newRow("missing") << "nao-existe.mrvd";
}

void TstDrawingFile::refusedFilesLeaveTheCanvas() {
  QFETCH(QString, file);
  CadCanvas c;
  // Leaves one polyline, a modified flag and one undo step. The checks after the refused load
  // expect all of them untouched, so a file must be judged before anything on the canvas is
  // cleared.
  c.addPolylines({{QPointF(0, 0), QPointF(1, 1)}}, "Keep", false);
  c.filePath = "antes.mrvd";
  QString err;
  QVERIFY(!c.loadFromFile(TestPaths::data("canvas/" + file), &err));
  QVERIFY(!err.isEmpty());
  QCOMPARE(c.polylines.size(), std::size_t(1));
  QCOMPARE(c.filePath, QString("antes.mrvd"));
  QVERIFY(c.modified);
  QCOMPARE(c.undoDepth(), 1);
}

// Each stored file is accepted as a drawing, and its unusable values are replaced or dropped one
// at a time. One bad field must not cost the user the rest of the document.
void TstDrawingFile::hostileFilesTakeDefaults() {
  CadCanvas w;
  QVERIFY(w.loadFromFile(TestPaths::data("canvas/wrong-types.mrvd")));
  QCOMPARE(w.layerNames(), QStringList({"0", "Imagem"}));  // "layers" not an array
  QCOMPARE(w.polylines.size(), std::size_t(1));
  QCOMPARE(w.polylines.at(0), (CadCanvas::Vertices{QPointF(0, 0), QPointF(0, 5)}));
  QCOMPARE(w.polylineColors.at(0), QColor("#d7dde5"));
  QCOMPARE(w.polylineLayers.at(0), QString("0"));
  QCOMPARE(w.polylineStyles.at(0).type, 1);
  QCOMPARE(w.polylineStyles.at(0).weightMm, 0.25);
  QCOMPARE(w.surveyPoints.at(0).x, 0.0);
  QCOMPARE(w.surveyPoints.at(0).namePositions, 2);
  QCOMPARE(w.surveyPoints.at(0).showName, true);
  QCOMPARE(w.surveyPoints.at(0).textRotation, 90.0);
  QCOMPARE(w.tables.at(0).textHeight, 2.0);
  QCOMPARE(w.tables.at(0).groups.at(0).second, 0);  // a negative span reads as none
  QCOMPARE(w.tables.at(0).headers, QList<QString>({"", "b"}));
  // Both rows remain in the table, whatever type their contents have.
  QCOMPARE(w.tables.at(0).rows.size(), qsizetype(2));
  QCOMPARE(w.tables.at(0).columnWidths, QList<double>({0, 2}));
  QVERIFY(!w.textLabels.at(0).color.isValid());
  QCOMPARE(w.textLabels.at(0).height, 1.0);
  QCOMPARE(w.hatches.at(0).extraLoops.size(), qsizetype(0));
  QVERIFY(w.images.empty());  // a GIF is no PNG
  QCOMPARE(w.rasters.at(0).opacity, 0.05);
  QCOMPARE(w.rasters.at(0).epsg, 0);
  QVERIFY(w.rasters.at(0).missing);
  QCOMPARE(w.confrontantes.at(0).perimeterObjectIndex, -1);
  QCOMPARE(w.confrontantes.at(0).imovelTipo, 2);
  QVERIFY(w.extraData.isEmpty());
  QCOMPARE(w.fusoUtm, 0);
  QCOMPARE(w.individualProximo.value("a"), QString());
  QCOMPARE(w.individualProximo.value("b"), QString("P-2"));
  // The two negations cancel out: the check passes when hasLayerOrder is true.
  QVERIFY(!w.hasLayerOrder == false);  // the key is there, of another type

  CadCanvas a;
  // A fixed widget size gives the view calculation real dimensions to work with; the last check on
  // this canvas needs its scale and pan to be finite.
  a.resize(800, 600);
  QVERIFY(a.loadFromFile(TestPaths::data("canvas/absurd-coordinates.mrvd")));
  QCOMPARE(a.polylines.size(), std::size_t(1));
  QCOMPARE(a.polylines.at(0).size(), qsizetype(2));
  QCOMPARE(a.surveyPoints.size(), std::size_t(1));
  QCOMPARE(a.surveyPoints.at(0).textHeight, 0.1);
  QVERIFY(a.textLabels.empty());
  QCOMPARE(a.tables.size(), std::size_t(1));
  // 3.8 is 1.9 times the default text height of 2, so the row height fell back to its derived
  // default.
  QCOMPARE(a.tables.at(0).rowHeight, 3.8);
  QCOMPARE(a.hatches.at(0).boundary.size(), qsizetype(3));
  QVERIFY(a.images.empty());
  QCOMPARE(a.rasters.at(0).bounds, QRectF());
  QCOMPARE(a.rasters.at(0).recorte, QRectF());
  QVERIFY(a.infoBlocks.empty());
  QVERIFY(!a.confrontantes.at(0).labelDefinido);
  QVERIFY(std::isfinite(a.viewScale) && std::isfinite(a.panX) && std::isfinite(a.panY));

  CadCanvas r;
  QVERIFY(r.loadFromFile(TestPaths::data("canvas/index-out-of-range.mrvd")));
  QCOMPARE(r.confrontantes.size(), std::size_t(5));
  QCOMPARE(r.confrontantes.at(0).perimeterObjectIndex, 0);
  // Entries whose index names no polyline are kept and unbound with -1, so their texts are not
  // lost.
  for (std::size_t i = 1; i < 5; ++i) QCOMPARE(r.confrontantes.at(i).perimeterObjectIndex, -1);
}

// Every value beyond the coordinate limit is counted by kind, as Python's json reads the
// files; a file within the limit loses nothing.
void TstDrawingFile::lossesAreCounted() {
  const QStringList files{
      TestPaths::data("canvas/absurd-coordinates.mrvd"),
      TestPaths::data("canvas/far-values.mrvd"),
      TestPaths::data("canvas/wrong-types.mrvd"),
  };
  // A second implementation of the counting rules. The test "not (abs(v) <= LIMIT)" also catches
  // NaN, and values that are not numbers count as 0, so they are not losses. If far vertices leave
  // an outline below its minimum, the remaining ones are lost too: a two-point polyline with one
  // far point counts 2. Hatch loops are counted only when the boundary survives.
  const char* code = R"py(
import json, sys
LIMIT = 1e9
def num(v):
    return v if isinstance(v, (int, float)) and not isinstance(v, bool) else 0
def bad(v):
    return not (abs(num(v)) <= LIMIT)
def outline(a, least):
    kept = out = 0
    for e in a if isinstance(a, list) else []:
        if isinstance(e, list) and len(e) >= 2:
            if bad(e[0]) or bad(e[1]):
                out += 1
            else:
                kept += 1
    return kept, out + (kept if kept < least and out else 0)
def objs(d, key):
    v = d.get(key)
    return [o if isinstance(o, dict) else {} for o in v] if isinstance(v, list) else []
res = []
for path in sys.argv[1:]:
    d = json.load(open(path, encoding='utf-8'))
    vertices = 0
    for o in objs(d, 'polylines'):
        vertices += outline(o.get('points'), 2)[1]
    for o in objs(d, 'hatches'):
        kept, lost = outline(o.get('boundary'), 3)
        vertices += lost
        if kept >= 3:
            for loop in o.get('extraLoops') if isinstance(o.get('extraLoops'), list) else []:
                vertices += outline(loop, 3)[1]
    far = lambda key, a, b: sum(1 for o in objs(d, key) if bad(o.get(a, 0)) or bad(o.get(b, 0)))
    images = sum(1 for o in objs(d, 'images') if any(bad(o.get(k, dv)) for k, dv in
                 (('centerX', 0), ('centerY', 0), ('widthMetres', 50), ('heightMetres', 0))))
    res.append([vertices, far('points', 'x', 'y'), far('textLabels', 'x', 'y'),
                far('tables', 'originX', 'originY'), images, far('infoBlocks', 'x', 'y')])
print(json.dumps(res))
)py";
  const RunTool::Result r = RunTool::python(QString::fromUtf8(code), files);
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QJsonArray want = QJsonDocument::fromJson(r.out).array();
  QCOMPARE(want.size(), files.size());
  for (int i = 0; i < files.size(); ++i) {
    CadCanvas c;
    QVERIFY(c.loadFromFile(files[i]));
    const DrawingReadLosses& l = c.readLosses;
    const QJsonArray w = want[i].toArray();
    // The order must match the list the script builds: vertices, points, texts, tables, images,
    // information blocks.
    const QList<int> got{l.vertices, l.points, l.texts, l.tables, l.images, l.infoBlocks};
    QList<int> expected;
    for (const QJsonValue& v : w) expected << v.toInt();
    QVERIFY2(got == expected, qPrintable(files[i]));
    QCOMPARE(l.any(), std::accumulate(expected.begin(), expected.end(), 0) > 0);
  }
  CadCanvas c;
  QVERIFY(c.loadFromFile(TestPaths::data("canvas/far-values.mrvd")));
  // The sentence mentions only the kinds with a count above zero, here vertices and points.
  QCOMPARE(c.readLosses.sentence(),
           QStringLiteral("3 vértice(s), 1 ponto(s) fora do limite de coordenadas foram "
                          "descartados."));
  // A drawing of our own loses nothing, and the next reading forgets what the last lost.
  QVERIFY(c.saveToFile(tmp_.filePath("limpo.mrvd")));
  // Read into the same canvas, so the counts of the earlier file must be reset and not added to.
  QVERIFY(c.loadFromFile(tmp_.filePath("limpo.mrvd")));
  QVERIFY(!c.readLosses.any());
  QCOMPARE(c.readLosses.sentence(), QString());
}

void TstDrawingFile::hugeArrays() {
  // 200,000 one-vertex polylines and 100,000 non-objects: read in linear time, all dropped.
  QByteArray json = "{\"polylines\":[";
  for (int i = 0; i < 200000; ++i) json += "{\"points\":[[1,2]]},";
  // Plain numbers in place of objects; each reads as an empty polyline and is dropped.
  for (int i = 0; i < 100000; ++i) json += "7,";
  json += "{\"points\":[[0,0],[1,1]]}],\"points\":[";
  // Points behave differently from polylines: an entry that is no object still gives a point with
  // default values. Hence 100,000 plus the final empty object, 100,001 in all.
  for (int i = 0; i < 100000; ++i) json += "[],";
  json += "{}]}";
  CadCanvas c;
  QElapsedTimer t;
  t.start();
  QVERIFY(loadText(c, json, tmp_.path()));
  QVERIFY(t.elapsed() < TimeScale::ms(20000));  // hang guard: a quadratic walk would take minutes
  // Only the valid polyline written last is left, so the dropped ones before it did not stop the
  // reading.
  QCOMPARE(c.polylines.size(), std::size_t(1));
  QCOMPARE(c.surveyPoints.size(), std::size_t(100001));
}

void TstDrawingFile::neighboursKeepTheirPerimeterWhenReadingDropsPolylines() {
  // A one-vertex polyline is saved but dropped on reading: the perimeters after it move
  // down one place, and their neighbour entries must move with them.
  CadCanvas c;
  const CadCanvas::Vertices ring{QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 0)};
  const CadCanvas::Vertices other{QPointF(50, 50), QPointF(60, 50), QPointF(60, 60),
                                  QPointF(50, 50)};
  // The one-vertex polyline goes in the middle, so that there is a perimeter before it that keeps
  // its index and one after it that has to move.
  for (const CadCanvas::Vertices& v : {ring, CadCanvas::Vertices{QPointF(5, 5)}, other}) {
    c.polylines.push_back(v);
    c.polylineColors.push_back(Qt::red);
    c.polylineLayers.push_back("0");
    c.polylineStyles.push_back({});
  }
  // One entry for each polyline and a fourth for index 3, which does not exist. Their expected
  // indices after reading are 0, -1, 1 and -1.
  for (int i : {0, 1, 2, 3}) {
    CadCanvas::ConfrontanteEntry e;
    e.perimeterObjectIndex = i;
    e.nome = QString::number(i);
    c.confrontantes.push_back(e);
  }
  const QString path = tmp_.filePath("dropped.mrvd");
  QVERIFY(c.saveToFile(path));
  CadCanvas r;
  QVERIFY(r.loadFromFile(path));
  QCOMPARE(r.polylines.size(), std::size_t(2));
  QCOMPARE(r.polylines.at(1), other);
  QCOMPARE(r.confrontantes.size(), std::size_t(4));
  QCOMPARE(r.confrontantes.at(0).perimeterObjectIndex, 0);
  QCOMPARE(r.confrontantes.at(1).perimeterObjectIndex, -1);  // its polyline is gone
  QCOMPARE(r.confrontantes.at(2).perimeterObjectIndex, 1);   // still the second perimeter
  QCOMPARE(r.confrontantes.at(3).perimeterObjectIndex, -1);  // named no polyline
}

void TstDrawingFile::failedWriteKeepsTheOldFile() {
  CadCanvas c;
  QString err;
  // The folder does not exist, so the file cannot even be opened.
  QVERIFY(!c.saveToFile(tmp_.filePath("nao/existe/d.mrvd"), &err));
  QVERIFY(!err.isEmpty());
  // A full disk: a file-size limit makes the write fail after the file was opened.
  const QString path = tmp_.filePath("cheio.mrvd");
  {
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("{\"version\": 1}\n");
  }
  // Three thousand polylines make a document well above the 64 KiB limit set below, so the write
  // is cut off part way.
  for (int i = 0; i < 3000; ++i) c.polylines.push_back({QPointF(i, i), QPointF(i + 1, i)});
  for (int i = 0; i < 3000; ++i)
    c.polylineColors.push_back(Qt::red), c.polylineLayers.push_back("0"),
        c.polylineStyles.push_back({});
  c.modified = true;
  c.filePath = "antes";
  struct rlimit oldLimit;
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  struct rlimit small = oldLimit;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 64 * 1024;
  // The default action of SIGXFSZ ends the process. With the signal ignored, the oversized write
  // returns an error that saveToFile can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  err.clear();
  const bool ok = c.saveToFile(path, &err);
  // The limit and the handler are restored before any check, because a failing QVERIFY returns at
  // once and would leave later tests with the 64 KiB limit.
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);
  QVERIFY(!ok);
  QVERIFY(err.contains("anterior foi mantido"));
  // A failed save must leave the drawing marked as changed and under its old path, or the user
  // could close it believing it was stored.
  QVERIFY(c.modified);
  QCOMPARE(c.filePath, QString("antes"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The earlier contents are complete, so the new data cannot have been written straight over the
  // old file.
  QCOMPARE(f.readAll(), QByteArray("{\"version\": 1}\n"));
}

void TstDrawingFile::wholeDocumentSurvivesTheRoundTrip_data() {
  QTest::addColumn<quint32>("seed");
  QTest::newRow("a") << 3u;
  QTest::newRow("b") << 2024u;
}

// Every key of every entity, read back: the whole document as JSON before saving and
// after reading, and the embedded images by their pixels.
void TstDrawingFile::wholeDocumentSurvivesTheRoundTrip() {
  QFETCH(quint32, seed);
  const QString raster = tmp_.filePath("orto.tif");
  QFile(raster).open(QIODevice::WriteOnly);
  CadCanvas a;
  fillRandom(a, seed, raster);
  const QString path = tmp_.filePath(QString("whole%1.mrvd").arg(seed));
  // The path is passed because raster paths are stored relative to the drawing's folder; using the
  // same path on both sides keeps them comparable.
  const QJsonObject written = a.documentToJson(path);
  QVERIFY(a.saveToFile(path));
  CadCanvas b;
  QVERIFY(b.loadFromFile(path));
  const QJsonObject read = b.documentToJson(path);
  // Compared key by key so that a failure names the part of the document that changed. The key
  // lists are compared afterwards, which also catches keys that appear only after reading.
  for (auto it = written.begin(); it != written.end(); ++it)
    QVERIFY2(read.value(it.key()) == it.value(), qPrintable(it.key()));
  QCOMPARE(read.keys(), written.keys());
  QCOMPARE(b.images.size(), a.images.size());
  for (std::size_t i = 0; i < a.images.size(); ++i) {
    const QImage x = a.images.at(i).pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.images.at(i).pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The sizes must agree before the raw bytes are compared. ARGB32 takes four bytes per pixel,
    // so rows have no padding that could differ.
    QCOMPARE(y.size(), x.size());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(y.constBits()), int(y.sizeInBytes())),
             QByteArray(reinterpret_cast<const char*>(x.constBits()), int(x.sizeInBytes())));
  }
}

QTEST_MAIN(TstDrawingFile)
#include "tst_drawing_file.moc"
