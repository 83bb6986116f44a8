// The streaming drawing-file path against the whole-document path it replaces: the same
// bytes on saving, and on reading the same document or the same refusal, for our own
// files, files written by Python's json module, files edited by hand, the hostile
// fixtures and the reader's fuzz corpus.
#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <cmath>
#include <csignal>
#include <limits>

#include "canvas/CadCanvas.h"
#include "canvas/DrawingFile.h"
#include "canvas/JsonIndentedWriter.h"
#include "tests/common/AddressLimit.h"
#include "tests/common/NoSizeFile.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

namespace {
// Values where a double's text form is easy to get wrong: both zeros, the smallest subnormal
// (5e-324), the largest finite double, whole numbers at 2^53 and two past it, where doubles stop
// holding every integer, and fractions with no exact binary form. NaN and infinity close the list
// because JSON has no number for them; QJsonDocument writes null, and the streaming writer is held
// to the same bytes.
const double kEdgeNumbers[] = {0.0,
                               -0.0,
                               1e-300,
                               -1e-300,
                               5e-324,
                               1e300,
                               std::numeric_limits<double>::max(),
                               9007199254740992.0,
                               9007199254740994.0,
                               -9007199254740994.0,
                               9.1e15,
                               1e16,
                               1e21,
                               123456789012345.6,
                               0.1,
                               1.0 / 3,
                               1e-5,
                               1e-4,
                               0.001,
                               7000000.0,
                               7000000.25,
                               -123.456,
                               2.5e-7,
                               std::nan(""),
                               std::numeric_limits<double>::infinity()};

// Draws 0 to 3: 0 picks from the edge table, 1 builds any finite double, 2 and 3 give a value
// between lo and hi. So lo and hi bound only about half of the results, and callers must accept
// anything in the rest, NaN and infinity included.
double edgeOrRandom(QRandomGenerator& g, double lo, double hi) {
  switch (g.bounded(4)) {
    case 0:
      return kEdgeNumbers[g.bounded(int(std::size(kEdgeNumbers)))];
    case 1: {
      // Any finite double, from its bits.
      for (;;) {
        // A pattern whose exponent bits are all ones is NaN or infinity, about one in 2048, and is
        // drawn again. Every other pattern is kept, so subnormals and huge magnitudes come up as
        // readily as ordinary numbers.
        const quint64 bits = g.generate64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) return d;
      }
    }
    default:
      return lo + (hi - lo) * g.generateDouble();
  }
}

// Half the calls take a table value, the other half 0 to 99. The int limits are there for fields
// that a reader might narrow, add to or use as an index.
int edgeInt(QRandomGenerator& g) {
  const int ints[] = {
      0, -1, 1, 2, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 255};
  return g.bounded(2) ? ints[g.bounded(int(std::size(ints)))] : int(g.bounded(100));
}

// Lone surrogates in the edge texts: QJsonDocument writes them as escapes that simdjson
// refuses, so such a file always goes the whole-document way.
bool g_loneSurrogates = true;

// Texts with what JSON must escape, non-ASCII, surrogate pairs, lone surrogates and
// noncharacters.
QString edgeText(QRandomGenerator& g) {
  // Besides the characters with short escapes, the pool holds control characters with none (0x01,
  // 0x1f), NUL, DEL, the line separator 0x2028, two noncharacters and one half of a surrogate pair
  // from each side.
  static const char16_t pool[] = {
      u'a', u'Z', u' ', u'0', u'"', u'\\', u'/',   u'\n',  u'\r',  u'\t',  u'\b',  u'\f', 0x01,
      0x1f, 0x7f, 0x00, u'ç', u'ã', u'é',  0x20ac, 0x2028, 0xfffe, 0xffff, 0xd800, 0xdc00};
  QString s;
  // Zero to nine turns, so the empty text comes up too. A turn in eight appends a whole surrogate
  // pair, which stays valid whatever g_loneSurrogates says.
  const int n = int(g.bounded(10));
  for (int i = 0; i < n; ++i) {
    if (g.bounded(8) == 0) {
      s += QString::fromUtf16(u"\U0001F600");
      continue;
    }
    const char16_t ch = pool[g.bounded(int(std::size(pool)))];
    // The character is drawn before it is skipped, so the flag shortens the text without shifting
    // the generator: the same seed gives the same rest of the drawing with the flag on or off.
    if (!g_loneSurrogates && QChar::isSurrogate(ch)) continue;
    s += QChar(ch);
  }
  return s;
}

// Returns min to min + 3 vertices. Coordinates go through edgeOrRandom, so many lie far outside
// the ranges given here and may not be finite.
CadCanvas::Vertices vertices(QRandomGenerator& g, int min) {
  CadCanvas::Vertices v;
  const int n = min + int(g.bounded(4));
  for (int i = 0; i < n; ++i)
    v.append(QPointF(edgeOrRandom(g, 4e5, 8e5), edgeOrRandom(g, 6e6, 9e6)));
  return v;
}

// Half of the colours are opaque and the others take any alpha, so both forms of a saved colour
// get exercised.
QColor anyColor(QRandomGenerator& g) {
  return QColor(int(g.bounded(256)), int(g.bounded(256)), int(g.bounded(256)),
                g.bounded(2) ? 255 : int(g.bounded(256)));
}

// Between 3x2 and 7x5 pixels. The green and blue ramps reach 120 at most (6 * 20 and 4 * 30), so
// no channel passes 255.
QImage smallImage(QRandomGenerator& g) {
  QImage im(3 + int(g.bounded(5)), 2 + int(g.bounded(4)), QImage::Format_ARGB32);
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x)
      im.setPixel(x, y, qRgba(int(g.bounded(256)), x * 20, y * 30, 255));
  return im;
}

// Cases 6 and 7 nest one level deeper, and past depth 2 only the six scalar cases can be drawn.
// That bounds the recursion: started at 0, containers appear at depths 0, 1 and 2, and depth 3
// holds scalars only.
QJsonValue anyJson(QRandomGenerator& g, int depth) {
  switch (g.bounded(depth > 2 ? 6 : 8)) {
    case 0:
      return QJsonValue(edgeOrRandom(g, -10, 10));
    case 1:
      // Any 64-bit integer, most of them beyond 2^53, so a writer or reader that passed them
      // through a double would change their digits.
      return QJsonValue(qint64(g.generate64()));
    case 2:
      return QJsonValue(edgeText(g));
    case 3:
      return QJsonValue(bool(g.bounded(2)));
    case 4:
      return QJsonValue(QJsonValue::Null);
    case 5:
      return QJsonValue(edgeInt(g));
    case 6: {
      QJsonArray a;
      for (int i = int(g.bounded(4)); i > 0; --i) a.append(anyJson(g, depth + 1));
      return a;
    }
    default: {
      QJsonObject o;
      // edgeText may repeat a key, the empty one above all; insert then replaces the earlier
      // value, so the object can end up with fewer members than turns.
      for (int i = int(g.bounded(4)); i > 0; --i) o.insert(edgeText(g), anyJson(g, depth + 1));
      return o;
    }
  }
}

// A drawing with every kind of entity and document key, its numbers and texts taken
// from the edges of what the format holds.
void fillEdgeDrawing(CadCanvas& c, quint32 seed, const QString& rasterFile) {
  // All the content comes from this one generator in a fixed order, so the seed in a row's name is
  // enough to rebuild a failing drawing. Adding or moving a draw changes everything drawn after
  // it, for every seed.
  QRandomGenerator g(seed);
  for (int i = 0; i < 6; ++i) {
    // The index at the end keeps the six names distinct and not empty, even when edgeText returns
    // nothing or the same text twice.
    const QString name = edgeText(g) + QString::number(i);
    c.addLayer(name);
    if (g.bounded(2)) c.setLayerColor(name, anyColor(g));
    if (g.bounded(2)) c.layerLocked.insert(name, true);
    if (g.bounded(2)) c.layerVerticesShown.insert(name);
    if (g.bounded(3) == 0) c.toggleLayer(name);
  }
  // Taken after the layers are added, so layer() has names to choose from; it indexes this copy of
  // the list, not the canvas.
  const QStringList layers = c.layerNames();
  auto layer = [&] { return layers.at(int(g.bounded(int(layers.size())))); };
  for (int i = 0; i < 12; ++i) {
    // A polyline's vertices, colour, layer and style sit at the same index of four lists, so each
    // turn appends to all four.
    c.polylines.push_back(vertices(g, 2));
    c.polylineColors.push_back(anyColor(g));
    // One polyline in four names a random text instead of a listed layer, which checks that an
    // unlisted layer name survives saving and reading alike.
    c.polylineLayers.push_back(g.bounded(4) ? layer() : edgeText(g));
    c.polylineStyles.push_back({int(g.bounded(9)) - 1, edgeOrRandom(g, 0.1, 2)});
  }
  for (int i = 0; i < 6; ++i) {
    CadCanvas::SurveyPoint p;
    p.name = edgeText(g);
    p.x = edgeOrRandom(g, 4e5, 8e5);
    p.y = edgeOrRandom(g, 6e6, 9e6);
    p.elevation = edgeOrRandom(g, 0, 900);
    p.markerSize = edgeOrRandom(g, 0.1, 3);
    p.textHeight = edgeOrRandom(g, 0.1, 3);
    p.layer = layer();
    p.showName = g.bounded(2);
    p.showElevation = g.bounded(2);
    p.textRotation = edgeOrRandom(g, 0, 360);
    p.namePositions = edgeInt(g);
    p.elevationPositions = edgeInt(g);
    p.labelSpacing = edgeOrRandom(g, 0, 1);
    p.sigmaX = edgeOrRandom(g, 0, 1);
    p.sigmaY = edgeOrRandom(g, 0, 1);
    p.sigmaZ = edgeOrRandom(g, 0, 1);
    p.color = anyColor(g);
    c.surveyPoints.push_back(p);
  }
  for (int i = 0; i < 2; ++i) {
    CadCanvas::TableEntity t;
    t.originX = edgeOrRandom(g, 4e5, 8e5);
    t.originY = edgeOrRandom(g, 6e6, 9e6);
    t.textHeight = edgeOrRandom(g, 1, 3);
    t.rowHeight = edgeOrRandom(g, 1, 5);
    // The first table gets a scale and the second 0, so both a set and a zero value are written.
    t.escala = i ? 0 : edgeOrRandom(g, 500, 5000);
    t.layer = layer();
    t.title = edgeText(g);
    t.groups = {{edgeText(g), edgeInt(g)}, {edgeText(g), 2}};
    t.headers = {edgeText(g), edgeText(g)};
    // The second row is empty while the table has two headers, and the second footer line below
    // has neither label nor values: rows of uneven length have to keep their shape.
    t.rows = {{edgeText(g), ""}, {}};
    t.footer = {{edgeText(g), {edgeText(g), "x"}}, {"", {}}};
    t.footerLabelWidth = edgeOrRandom(g, 0, 30);
    t.footerValueWidth = edgeOrRandom(g, 0, 30);
    t.columnWidths = {edgeOrRandom(g, 1, 20), 15.5};
    c.tables.push_back(t);
  }
  for (int i = 0; i < 5; ++i) {
    CadCanvas::TextLabel l;
    l.x = edgeOrRandom(g, 4e5, 8e5);
    l.y = edgeOrRandom(g, 6e6, 9e6);
    l.text = edgeText(g);
    l.height = edgeOrRandom(g, 0.5, 5);
    l.rotation = edgeOrRandom(g, -180, 180);
    l.layer = layer();
    l.color = anyColor(g);
    l.horizontalAlign = edgeInt(g);
    l.verticalAlign = edgeInt(g);
    l.infoRole = edgeText(g);
    l.fontFamily = g.bounded(2) ? edgeText(g) : QString();
    c.textLabels.push_back(l);
  }
  for (int i = 0; i < 2; ++i) {
    CadCanvas::HatchEntity h;
    h.boundary = vertices(g, 3);
    // The second extra loop may hold a single vertex, fewer than any ring needs, so a degenerate
    // loop goes through the writer as well.
    h.extraLoops = {vertices(g, 3), vertices(g, 1)};
    h.pattern = edgeText(g);
    h.scale = edgeOrRandom(g, 0.5, 3);
    h.color = anyColor(g);
    h.layer = layer();
    c.hatches.push_back(h);
  }
  for (int i = 0; i < 2; ++i) {
    CadCanvas::ImageEntity img;
    img.pixmap = QPixmap::fromImage(smallImage(g));
    img.centerX = edgeOrRandom(g, 4e5, 8e5);
    img.centerY = edgeOrRandom(g, 6e6, 9e6);
    img.widthMetres = edgeOrRandom(g, 10, 100);
    img.heightMetres = edgeOrRandom(g, 10, 100);
    img.layer = layer();
    c.images.push_back(img);
  }
  CadCanvas::RasterLayer r;
  // The caller passes a file that exists on disk. The second raster below holds an XML service
  // description in the same field, with quotes and angle brackets to escape, so both kinds of path
  // are written.
  r.path = rasterFile;
  r.layer = layer();
  r.bounds = QRectF(edgeOrRandom(g, 5e5, 6e5), 7000000, 100, 50);
  r.epsg = edgeInt(g);
  r.shiftX = g.bounded(2) ? edgeOrRandom(g, -2, 2) : 0;
  r.shiftY = edgeOrRandom(g, -2, 2);
  r.opacity = edgeOrRandom(g, 0, 1);
  r.frente = g.bounded(2);
  r.recorte = QRectF(500010, 7000010, edgeOrRandom(g, 1, 20), 10);
  r.view = std::make_shared<CadCanvas::RasterView>();
  c.rasters.push_back(r);
  CadCanvas::RasterLayer online;
  online.path =
      "<GDAL_WMS><Service name=\"TMS\"><ServerUrl>https://x/${z}</ServerUrl></Service></GDAL_WMS>";
  online.layer = layer();
  online.title = edgeText(g);
  online.epsg = 31982;
  online.opacity = 1;
  online.view = std::make_shared<CadCanvas::RasterView>();
  c.rasters.push_back(online);
  CadCanvas::PropertyInfoBlock b;
  b.x = edgeOrRandom(g, 4e5, 8e5);
  b.y = edgeOrRandom(g, 6e6, 9e6);
  b.layer = layer();
  b.tipoMapa = edgeText(g);
  b.imovel = edgeText(g);
  b.areaTotal = edgeText(g);
  b.cns = g.bounded(2) ? edgeText(g) : QString();
  b.bioma = g.bounded(2) ? edgeText(g) : QString();
  b.proprietarios = {{edgeText(g), "1", edgeInt(g), true, edgeText(g), "9"},
                     {"B", edgeText(g), 0, false, "", ""}};
  b.proprietario1EOutros = g.bounded(2);
  c.infoBlocks.push_back(b);
  for (int i = 0; i < 3; ++i) {
    CadCanvas::ConfrontanteEntry e;
    // The first two entries point at polylines 0 and 1, which exist; the third takes any edge int,
    // negative or far past the list. The vertex numbers below are just as free, so readers meet
    // stretches that match no vertex.
    e.perimeterObjectIndex = i == 2 ? edgeInt(g) : i;
    e.vertexStart = edgeInt(g);
    e.vertexEnd = edgeInt(g);
    e.trechoVertexPositions = {QPointF(edgeOrRandom(g, 0, 1), 2),
                               QPointF(3, edgeOrRandom(g, 0, 1))};
    e.cpfCnpj = edgeText(g);
    e.nome = edgeText(g);
    e.tipoPessoa = edgeInt(g);
    e.endereco = edgeText(g);
    e.labelDefinido = g.bounded(2);
    e.labelX = edgeOrRandom(g, 4e5, 8e5);
    e.labelY = edgeOrRandom(g, 6e6, 9e6);
    e.mostrarProprietarioNoMapa = g.bounded(2);
    e.imovelTipo = edgeInt(g);
    e.imovelNumero = edgeText(g);
    e.cns = g.bounded(2) ? edgeText(g) : QString();
    e.divisaTipo = i == 1 ? 0 : edgeInt(g);
    e.cursoTipo = edgeInt(g);
    e.cursoNome = edgeText(g);
    e.cursoSentido = edgeInt(g);
    e.viaTipo = edgeInt(g);
    e.viaNome = edgeText(g);
    c.confrontantes.push_back(e);
  }
  c.extraData = anyJson(g, 3).isObject()
                    ? anyJson(g, 3).toObject()
                    : QJsonObject{{"k", anyJson(g, 1)}, {edgeText(g), anyJson(g, 0)}};
  // Inserted after extraData is assigned as a whole, since the assignment would have dropped it.
  // The last element is an empty object beside two random values.
  c.extraData.insert("perimetroInteligente",
                     QJsonArray{anyJson(g, 0), anyJson(g, 0), QJsonObject()});
  c.requerimentoCri = QJsonObject{{"titulares", QJsonArray{QJsonObject{{"nome", edgeText(g)}}}},
                                  {"n", anyJson(g, 1)}};
  c.pontuacaoSitio = edgeText(g);
  c.pontuacaoEscala = g.bounded(2) ? edgeOrRandom(g, 1, 5000) : 0;
  c.pontuacaoPonto = edgeOrRandom(g, 0, 2);
  c.pontuacaoTexto = edgeOrRandom(g, 0, 2);
  // The keys may coincide, so the map ends with one to three entries.
  for (int i = 0; i < 3; ++i) c.individualProximo.insert(edgeText(g), edgeText(g));
  // 18 to 26 inclusive.
  c.fusoUtm = 18 + int(g.bounded(9));
  c.checklistPecas = QJsonArray{
      QJsonObject{{"grupo", edgeText(g)}, {"nome", "n"}, {"estado", edgeInt(g)}}, anyJson(g, 2)};
  for (int i = 0; i < 3; ++i) {
    Simbologia::Simbolo s;
    s.nome = edgeText(g);
    s.camadas.append(Simbologia::Camada());
    // The three symbols may land on the same layer, as layer() can return one name twice.
    c.setLayerSymbol(layer(), s);
  }
  if (g.bounded(2)) c.moveLayer(layer(), CadCanvas::LayerMove::Front);
}

// A file that cannot be opened and an empty one both come back as an empty array. Callers for
// which the difference matters check for that before comparing.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The outcome of one reader: refusal text, or the whole document as the file would be
// written, with what the file does not hold but loading settles.
// `piece` 0: the whole-document path; otherwise the streaming one in pieces of that size.
QString readOutcome(qsizetype piece, const QByteArray& bytes, const QString& path,
                    bool* wholePath = nullptr) {
  // A fresh canvas for each read, so that nothing left by one reader can show up in the other's
  // outcome.
  CadCanvas c;
  QString err;
  const bool ok = piece ? MrvdDrawingFile::read(c, bytes, path, &err, piece, wholePath)
                        : MrvdDrawingFile::readViaDom(c, bytes, path, &err);
  if (!ok) return QStringLiteral("recusado: ") + err;
  // Both readers' documents are turned to text by the same whole-document writer, so a difference
  // between two outcomes comes from reading and not from writing.
  QString out =
      QString::fromUtf8(QJsonDocument(c.documentToJson(path)).toJson(QJsonDocument::Indented));
  out += QStringLiteral("\ncurrent %1 %2 order %3\n")
             .arg(c.currentLayer, c.currentColor.name(QColor::HexArgb),
                  c.layerOrder.join(QLatin1Char('|')));
  // Whether a raster was found is settled while loading and is not part of the saved text, so it
  // is appended here; likewise the current layer and colour above and the loss counts below.
  for (const auto& r : c.rasters)
    out += QStringLiteral("missing %1 %2\n").arg(r.missing).arg(r.path);
  const DrawingReadLosses& l = c.readLosses;
  out += QStringLiteral("lost %1 %2 %3 %4 %5 %6\n")
             .arg(l.vertices)
             .arg(l.points)
             .arg(l.texts)
             .arg(l.tables)
             .arg(l.images)
             .arg(l.infoBlocks);
  return out;
}

// Pieces of one byte (each grows to its first line break), of a few lines, of a few
// objects, and the usual size that takes these files whole.
// `ours`: a file of our own writer, which the pieces must read themselves.
void compareReaders(const QByteArray& bytes, const QString& path, bool ours = false) {
  // The whole-document reader gives the reference once; each piece size is then measured against
  // it, on refusal texts as much as on documents.
  const QString reference = readOutcome(0, bytes, path);
  for (const qsizetype piece : {qsizetype(1), qsizetype(40), qsizetype(700), qsizetype(8) << 20}) {
    bool wholePath = false;
    const QString streamed = readOutcome(piece, bytes, path, &wholePath);
    // QCOMPARE shows the two texts but not the piece size, so the size is printed first. A failure
    // returns from this function only: a caller that loops goes on to its next input.
    if (streamed != reference) qWarning("pieces of %lld bytes", qlonglong(piece));
    QCOMPARE(streamed, reference);
    if (ours) QVERIFY2(!wholePath, qPrintable(QString("pieces of %1 bytes").arg(piece)));
  }
}
}  // namespace

// Qt Test calls initTestCase once, then runs each test once per row of the _data function with its
// name. All tests share one object, and with it the temporary directory, where later rows
// overwrite the files of earlier ones. Writer tests compare saved bytes with those of the
// whole-document writer; reader tests go through compareReaders; the last ones check refusals and
// failures under process limits.
class TstDrawingStream : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void sameBytesAsTheDocumentWriter_data();
  void sameBytesAsTheDocumentWriter();
  void numbersAndTextsAsTheLibraryWritesThem();
  void sameDocumentAsTheDocumentReader_data();
  void sameDocumentAsTheDocumentReader();
  void filesOfOtherWritersReadTheSame_data();
  void filesOfOtherWritersReadTheSame();
  void failedWriteMidwayKeepsTheOldFile();
  void blockLibraryOnTheStreamingPath();
  void largeFilesUnderAddressLimit_data();
  void largeFilesUnderAddressLimit();
  void filesWithoutSize_data();
  void filesWithoutSize();

 private:
  QTemporaryDir tmp_;
  // Path of a file that initTestCase creates; fillEdgeDrawing puts it in its first raster.
  QString raster_;
};

// Opening for writing creates the file and the temporary QFile closes it at once, leaving it
// empty. Only its presence on disk is wanted, so that the raster path names something real.
void TstDrawingStream::initTestCase() {
  raster_ = tmp_.filePath("orto.tif");
  QFile(raster_).open(QIODevice::WriteOnly);
}

// A row uses either a fixture or a seed; with neither, the canvas stays empty. Seed 0 therefore
// means no random content.
void TstDrawingStream::sameBytesAsTheDocumentWriter_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<quint32>("seed");
  QTest::addColumn<int>("manyPolylines");  // added after the random ones
  QTest::newRow("empty drawing") << QString() << 0u << 0;
  for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u})
    QTest::newRow(qPrintable(QString("random %1").arg(seed))) << QString() << seed << 0;
  // Enough polylines for the writer to lay them out in blocks on several threads, over
  // more than one window of blocks and a last short block.
  QTest::newRow("many polylines") << QString() << 13u << 70001;
  const QDir data(TestPaths::data("canvas"));
  // The directory is listed at run time, so a new .mrvd placed there joins this test and the
  // reader test without a change here.
  for (const QString& f : data.entryList({"*.mrvd"}, QDir::Files))
    QTest::newRow(qPrintable(f)) << data.filePath(f) << 0u << 0;
}

void TstDrawingStream::sameBytesAsTheDocumentWriter() {
  QFETCH(QString, fixture);
  QFETCH(quint32, seed);
  QFETCH(int, manyPolylines);
  CadCanvas c;
  if (!fixture.isEmpty()) {
    // Loaded through the whole-document reader, so that a fault in the streaming reader cannot
    // disturb a test of the writer. A fixture that it refuses leaves nothing to write; the reader
    // test compares the refusals instead.
    if (!MrvdDrawingFile::readViaDom(c, fileBytes(fixture), fixture, nullptr))
      QSKIP("a refused fixture");
  } else if (seed) {
    fillEdgeDrawing(c, seed, raster_);
  }
  // Restarted from the same seed, and used only for the extra polylines below. The twelve from
  // fillEdgeDrawing come first, with their four lists equally long, so the extra ones stay aligned
  // with their colours, layers and styles.
  QRandomGenerator g(seed);
  const QStringList layers{QStringLiteral("0"), QStringLiteral("Divisa"),
                           QString::fromUtf8("Açude \"norte\"")};
  for (int i = 0; i < manyPolylines; ++i) {
    CadCanvas::Vertices v;
    // One to four vertices, so some polylines are single points. Every seventh polyline has its
    // index as a whole-number y, written without a fraction, among the random fractional ones.
    for (int k = 0, n = 1 + int(g.bounded(4)); k < n; ++k)
      v.append(QPointF(g.bounded(1e6) - 5e5, i % 7 == 0 ? double(i) : g.bounded(1e7)));
    c.polylines.push_back(v);
    // The last few have no colour, layer or style of their own: the writer's defaults.
    if (i + 5 < manyPolylines) {
      // With 70001 polylines the test holds up to index 69995, so the last five, 69996 to 70000,
      // add only vertices and the three other lists end five entries short. fromRgb ignores the
      // alpha bits, so these colours are all opaque.
      c.polylineColors.push_back(QColor::fromRgb(g.generate()));
      c.polylineLayers.push_back(layers.at(i % 3));
      CadCanvas::LineStyle st;
      st.type = int(g.bounded(7));
      st.weightMm = g.bounded(2.0);
      c.polylineStyles.push_back(st);
    }
  }
  const QString streamed = tmp_.filePath("streamed.mrvd"),
                reference = tmp_.filePath("reference.mrvd");
  QVERIFY(c.saveToFile(streamed));
  QString saveError;
  QVERIFY2(MrvdDrawingFile::saveViaDom(c, reference, &saveError), qPrintable(saveError));
  // Two files that could not be read would both be empty and compare equal, hence the check on the
  // reference before the comparison.
  const QByteArray a = fileBytes(streamed), b = fileBytes(reference);
  QVERIFY(!b.isEmpty());
  QCOMPARE(a, b);
}

void TstDrawingStream::numbersAndTextsAsTheLibraryWritesThem() {
  // Far more numbers and texts than the drawings hold: the writer's forms against
  // QJsonDocument's, in one array.
  QRandomGenerator g(2026);
  // A fixed seed, so a mismatch comes back at the same element on each run.
  QJsonArray a;
  QByteArray mine;
  QBuffer buf(&mine);
  buf.open(QIODevice::WriteOnly);
  {
    JsonIndentedWriter w(&buf);
    w.beginArray();
    for (int i = 0; i < 100000; ++i) {
      // Odd turns take edge numbers. Even turns scale a whole number of up to eight digits by a
      // power of ten from -22 to 21, so 12345678 may become about 1.2e-15 or 1.2e28: this covers
      // the magnitudes where the text changes between plain and exponent form.
      const double d = i % 2
                           ? edgeOrRandom(g, -1e6, 1e6)
                           : double(g.bounded(100000000)) * std::pow(10.0, int(g.bounded(44)) - 22);
      const QString s = edgeText(g);
      // Shifting right by 0 to 63 bits spreads the integers over all lengths, in both signs: by
      // 63, only 0 or -1 is left, while by 0 the full 64 bits stay.
      const qint64 n = qint64(g.generate64()) >> int(g.bounded(64));
      // The library's array and the writer must receive the same three values in the same order,
      // because the outputs are compared line by line.
      a.append(d);
      a.append(s);
      a.append(n);
      w.value(d);
      w.value(s);
      w.value(n);
    }
    w.endArray();
    // Checked inside the scope, while the writer still exists; the bytes are looked at only once
    // it has finished and gone.
    QVERIFY(w.finish());
  }
  const QByteArray theirs = QJsonDocument(a).toJson(QJsonDocument::Indented);
  // Comparing the whole outputs directly would report hundreds of thousands of lines. Split into
  // lines, the loop stops at the first that differs, and the sizes are compared last for the case
  // where one output is a prefix of the other.
  if (mine != theirs) {
    const QList<QByteArray> x = mine.split('\n'), y = theirs.split('\n');
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i) QCOMPARE(x.at(i), y.at(i));
    QCOMPARE(x.size(), y.size());
  }
}

void TstDrawingStream::sameDocumentAsTheDocumentReader_data() {
  // Holds an absolute path for fixtures and corpus files, or a bare seed such as "21" for random
  // drawings. The test tells them apart by whether the path is absolute.
  QTest::addColumn<QString>("file");
  const QDir data(TestPaths::data("canvas"));
  for (const QString& f : data.entryList({"*.mrvd"}, QDir::Files))
    QTest::newRow(qPrintable(f)) << data.filePath(f);
  for (const char* target : {"fuzz_drawing_reader", "fuzz_drawing_differential"}) {
    // Corpus files need not be valid drawings or even JSON: for those, the two readers have to
    // give the same refusal text.
    const QDir corpus(TestPaths::sourceDir() + "/fuzz/corpus/" + target);
    for (const QString& f : corpus.entryList(QDir::Files))
      QTest::newRow(qPrintable(QString(target) + " " + f)) << corpus.filePath(f);
  }
  for (quint32 seed : {21u, 22u, 23u, 24u, 25u, 26u})
    QTest::newRow(qPrintable(QString("random %1").arg(seed))) << QString::number(seed);
}

void TstDrawingStream::sameDocumentAsTheDocumentReader() {
  QFETCH(QString, file);
  if (QFileInfo(file).isAbsolute()) {
    compareReaders(fileBytes(file), file);
    return;
  }
  CadCanvas c;
  // The last seeds make drawings whose every text simdjson reads: the pieces must read them.
  const bool ours = file.toUInt() >= 25;
  // The flag is global, so it is set back right after the drawing is filled. No assertion stands
  // between the two assignments, as one that returned early would leave the later tests without
  // lone surrogates.
  g_loneSurrogates = !ours;
  fillEdgeDrawing(c, file.toUInt(), raster_);
  g_loneSurrogates = true;
  const QString path = tmp_.filePath("r" + file + ".mrvd");
  QVERIFY(c.saveToFile(path));
  const QByteArray bytes = fileBytes(path);
  compareReaders(bytes, path, ours);
  // Cut anywhere, the file is refused the same way by both.
  QRandomGenerator g(file.toUInt());
  // Keeps 0 to size - 1 bytes, so at least the last byte is lost. The cut points come from the
  // row's seed and repeat on each run. `ours` is not passed, since the pieces may decline a cut
  // file.
  for (int i = 0; i < 20; ++i)
    compareReaders(bytes.left(qsizetype(g.bounded(int(bytes.size())))), path);
}

void TstDrawingStream::filesOfOtherWritersReadTheSame_data() {
  // Rows with a mode leave json empty and the test fills it from Python's output. The script looks
  // only for "ascii-off" and "floats"; "indent" is simply neither of them. All three modes shuffle
  // the keys.
  QTest::addColumn<QString>("python");  // how Python rewrites one of our files, or empty
  QTest::addColumn<QByteArray>("json");
  QTest::newRow("python indent 4, keys shuffled") << "indent" << QByteArray();
  QTest::newRow("python raw UTF-8, tabs, other separators") << "ascii-off" << QByteArray();
  QTest::newRow("python floats for every integer") << "floats" << QByteArray();
  QTest::newRow("whitespace") << QString()
                              << QByteArray(
                                     "\t{\r\n\t\"layers\" :\t[ { \"name\" : \"A\" , \"visible\" : "
                                     "false } ] ,\n\"fusoUtm\"\r:\r23 }\n\n");
  // The first key is "layers" with its first letter escaped, so keys must be unescaped before they
  // are matched. The values add a surrogate pair, an escaped slash, an embedded NUL and numbers
  // with exponents.
  QTest::newRow("escapes")
      << QString()
      << QByteArray(
             R"({"\u006cayers":[{"name":"\u00c1rea \ud83d\ude00 \/ \"x\""}],"points":[{"name":"P\u0000\u001f","x":1E2,"y":-2.5e+1,"layer":"\u0041"}]})");
  // Repeats keys at the root, inside an entity and in a free map. The readers must settle on the
  // same value at each of these levels.
  QTest::newRow("duplicate keys")
      << QString()
      << QByteArray(
             R"({"fusoUtm":20,"fusoUtm":23,"points":[{"x":1,"x":5,"y":2,"name":"a","name":"b"}],"layers":[{"name":"A"}],"layers":[{"name":"B"}],"individualProximo":{"k":"1","k":"2"}})");
  // A reader that works in pieces has already taken the first arrays, and counted what they lost,
  // when the second ones arrive. The document form keeps one value per key, so the entities, the
  // loss counts and the neighbour's vertex numbers all have to match that.
  QTest::newRow("entity arrays given twice, losses in the first")
      << QString()
      << QByteArray(
             "{\"points\":[{\"x\":1e300,\"y\":0}],\n\"polylines\":[{\"points\":[[0,0],[1e300,1],[2,"
             "2]]}],\n\"confrontantes\":[{\"perimeterObjectIndex\":0,\"vertexStart\":1,"
             "\"vertexEnd\":"
             "3}],\n\"points\":[{\"x\":1,\"y\":2}],\n\"polylines\":[{\"points\":[[0,0],[1,1]]}],\n"
             "\"images\":[{\"pngBase64\":\"x\",\"centerX\":1e300}],\n\"images\":[]}\n");
  QTest::newRow("byte order mark") << QString() << QByteArray("\xef\xbb\xbf{\"fusoUtm\":23}");
  QTest::newRow("raw control characters")
      << QString() << QByteArray("{\"points\":[{\"name\":\"a\tb\x01\",\"x\":1,\"y\":2}]}");
  // The space between the two halves keeps them from forming a pair.
  QTest::newRow("lone surrogate escape")
      << QString() << QByteArray(R"({"points":[{"name":"\ud800 \udc00","x":1,"y":2}]})");
  // 1e-400 lies below the smallest subnormal double, 5e-324, and the overflow row's 1e400 lies
  // above the largest, about 1.8e308. The next row puts an underflow under a key the drawing does
  // not know, where a reader might skip the number without parsing it.
  QTest::newRow("underflow") << QString() << QByteArray(R"({"fusoUtm":1e-400})");
  QTest::newRow("underflow under an unknown key")
      << QString() << QByteArray(R"({"zzz":[1,2e-400]})");
  QTest::newRow("subnormal and zeros")
      << QString()
      << QByteArray(R"({"points":[{"x":1e-310,"y":0.0},{"x":-0,"y":-0.0},{"x":0e5,"y":-0e-3}]})");
  // These are 2^64, 2^63 and -2^63 - 1, each one step outside an integer type, then 2^64 - 1 and
  // -2^63, the last values inside.
  QTest::newRow("beyond 64 bits")
      << QString()
      << QByteArray(
             R"({"fusoUtm":18446744073709551616,"points":[{"x":9223372036854775808,"y":-9223372036854775809}],"extra":{"a":18446744073709551615,"b":-9223372036854775808}})");
  QTest::newRow("overflow") << QString() << QByteArray(R"({"fusoUtm":1e400})");
  QTest::newRow("whole floats")
      << QString()
      << QByteArray(
             R"({"fusoUtm":23.0,"points":[{"x":5.0,"y":7e0,"namePositions":3.0}],"extra":{"a":7000000.0,"b":1.0e17}})");
  QTest::newRow("leading zero") << QString() << QByteArray(R"({"fusoUtm":023})");
  QTest::newRow("lone dot") << QString() << QByteArray(R"({"fusoUtm":23.,"x":.5})");
  QTest::newRow("trailing comma") << QString() << QByteArray(R"({"layers":[],})");
  // Line breaks where the pieces are cut: a piece may start at the comma.
  QTest::newRow("trailing comma in an array, own line")
      << QString() << QByteArray("{\"points\":[{\"x\":1,\"y\":2},\n]}\n");
  QTest::newRow("trailing comma after the last member, own line")
      << QString() << QByteArray("{\"points\":[{\"x\":1,\"y\":2}],\n\"fusoUtm\":23,\n}\n");
  // A piece that ends at the line break holds one whole object and the next begins with another,
  // so the missing comma shows only where the two meet.
  QTest::newRow("missing comma between objects, two lines")
      << QString() << QByteArray("{\"points\":[{\"x\":1,\"y\":2}\n{\"x\":3,\"y\":4}]}\n");
  QTest::newRow("a text in an array followed by a colon")
      << QString() << QByteArray(R"({"layerOrder":["a":1],"extra":{"a":["x" "y"]}})");
  QTest::newRow("missing comma between members, two lines")
      << QString() << QByteArray("{\"fusoUtm\":23\n\"points\":[]}\n");
  QTest::newRow("empty arrays and objects, one per line")
      << QString()
      << QByteArray("{\n\"points\":[\n],\n\"extra\":{\n},\n\"layers\":[\n]\n,\"fusoUtm\":23\n}\n");
  QTest::newRow("garbage after") << QString() << QByteArray("{} x");
  // The length is given because the constructor would otherwise stop at the NUL and make this row
  // plain "{}".
  QTest::newRow("nul after") << QString() << QByteArray("{}\0", 3);
  QTest::newRow("root array") << QString() << QByteArray("[]");
  QTest::newRow("root text") << QString() << QByteArray("\"x\"");
  QTest::newRow("empty") << QString() << QByteArray();
  QTest::newRow("invalid UTF-8") << QString()
                                 << QByteArray(
                                        "{\"points\":[{\"name\":\"\xff\",\"x\":1,\"y\":2}]}");
  // 0xC0 0xAF is a two-byte spelling of "/", which UTF-8 allows in one byte only. The next row
  // spells the surrogate U+D800 in three bytes, which UTF-8 forbids too.
  QTest::newRow("overlong UTF-8") << QString()
                                  << QByteArray(
                                         "{\"points\":[{\"name\":\"\xc0\xaf\",\"x\":1,\"y\":2}]}");
  QTest::newRow("UTF-8 of a surrogate")
      << QString() << QByteArray("{\"points\":[{\"name\":\"\xed\xa0\x80\",\"x\":1,\"y\":2}]}");
  QTest::newRow("noncharacters")
      << QString()
      << QByteArray(
             "{\"points\":[{\"name\":\"\xef\xbf\xbf\xef\xbf\xbe \\uffff\",\"x\":1,\"y\":2}]}");
  const QByteArray png =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJg"
      "gg==";
  // The same image text appears whole, split by an escaped line break after 20 characters, cut to
  // 40 characters, with a far-off centre and followed by a duplicate key; beside these stand
  // another text, an empty one and a number.
  QTest::newRow("images of every kind")
      << QString()
      << QByteArray(
             "{\"images\":[{\"pngBase64\":\"" + png + "\",\"layer\":\"I\"},{\"pngBase64\":\"" +
             png.left(20) + "\\n" + png.mid(20) +
             "\"},{\"pngBase64\":\"R0lGODlhAQABAAAAACw=\"},{\"pngBase64\":\"\"},{\"pngBase64\":7},"
             "{\"pngBase64\":\"" +
             png + "\",\"centerX\":1e12},{\"pngBase64\":\"" + png.left(40) +
             "\"},"
             "{\"pngBase64\":\"" +
             png + "\",\"pngBase64\":\"x\"}]}");
  // The root and "extra" take two levels and the brackets depth - 2, so 1024 gives 1022 brackets
  // and exactly 1024 levels. The three rows stand just below, at and just above the nesting limit
  // of Qt's parser.
  for (int depth : {1023, 1024, 1025}) {
    const QByteArray nest = QByteArray(depth - 2, '[') + QByteArray(depth - 2, ']');
    QTest::newRow(qPrintable(QString("nesting %1").arg(depth)))
        << QString() << QByteArray("{\"extra\":{\"a\":" + nest + "}}");
  }
}

void TstDrawingStream::filesOfOtherWritersReadTheSame() {
  QFETCH(QString, python);
  QFETCH(QByteArray, json);
  // Only the Python rows write this file. For the others it is merely the name handed to the
  // readers along with the bytes.
  const QString path = tmp_.filePath("outro.mrvd");
  if (!python.isEmpty()) {
    CadCanvas c;
    fillEdgeDrawing(c, 31, raster_);
    const QString ours = tmp_.filePath("nosso.mrvd");
    QVERIFY(c.saveToFile(ours));
    // The shuffle has a fixed seed, so the rewritten file is the same on each run. "floats" leaves
    // out booleans, which Python counts as integers, and integers from 2^53 up, which a float
    // might not hold exactly. Encoding with 'replace' turns lone surrogates into question marks,
    // where a strict encoder would raise an error.
    const RunTool::Result r = RunTool::python(
        "import json, random, sys\n"
        "src, mode, dst = sys.argv[1:4]\n"
        "d = json.load(open(src, encoding='utf-8'))\n"
        "rnd = random.Random(7)\n"
        "def redo(v):\n"
        "    if isinstance(v, dict):\n"
        "        items = list(v.items())\n"
        "        rnd.shuffle(items)\n"
        "        return {k: redo(x) for k, x in items}\n"
        "    if isinstance(v, list):\n"
        "        return [redo(x) for x in v]\n"
        "    if mode == 'floats' and isinstance(v, int) and not isinstance(v, bool) and abs(v) < "
        "2**53:\n"
        "        return float(v)\n"
        "    return v\n"
        "d = redo(d)\n"
        "if mode == 'ascii-off':\n"
        "    data = json.dumps(d, ensure_ascii=False, indent='\\t', separators=(',', ' : "
        "')).encode('utf-8', 'replace')\n"
        "else:\n"
        "    data = json.dumps(d, indent=4).encode('ascii')\n"
        "open(dst, 'wb').write(data)\n",
        {ours, python, path});
    QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
    // From here a Python row is like any other: its bytes are in json. The check that follows
    // keeps a rewrite that came out empty from passing as an agreement between readers.
    json = fileBytes(path);
    QVERIFY(!json.isEmpty());
  }
  compareReaders(json, path);
}

void TstDrawingStream::failedWriteMidwayKeepsTheOldFile() {
  // The file-size limit is reached after several megabytes went out: the old file stays,
  // the failure is reported, and nothing of the half-written copy is left behind.
  QTemporaryDir dir;
  const QString path = dir.filePath("cheio.mrvd");
  {
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("{\"version\": 1}\n");
  }
  CadCanvas c;
  // Enough polylines to take the file past the 3 MiB limit set below; the size check at the end of
  // the test confirms it.
  for (int i = 0; i < 60000; ++i) {
    c.polylines.push_back({QPointF(400000.125 + i, 7000000.5), QPointF(400001.25 + i, 7000001.75)});
    c.polylineColors.push_back(Qt::red);
    c.polylineLayers.push_back("0");
    c.polylineStyles.push_back({});
  }
  // Marks that a successful save would be expected to change; after the failed one both must still
  // read as set here.
  c.modified = true;
  c.filePath = "antes";
  struct rlimit oldLimit;
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  struct rlimit small = oldLimit;
  // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
  // again without privileges.
  small.rlim_cur = 3 * 1024 * 1024;
  // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit fails
  // with an error that saveToFile can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  QString err;
  const bool ok = c.saveToFile(path, &err);
  // The limit and then the handler are restored before the first assertion, because a failing
  // QVERIFY returns at once and would leave them in force for the tests that follow.
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);
  QVERIFY(!ok);
  QVERIFY2(err.contains("anterior foi mantido"), qPrintable(err));
  QVERIFY(c.modified);
  QCOMPARE(c.filePath, QString("antes"));
  QCOMPARE(fileBytes(path), QByteArray("{\"version\": 1}\n"));
  // Hidden files are listed too, so a temporary copy with a leading dot would be noticed.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"cheio.mrvd"}));
  // Without the limit the same drawing is written whole.
  QVERIFY(c.saveToFile(path, &err));
  // Shows that the complete file is larger than the limit, so the earlier save was stopped while
  // writing and not for some other reason.
  QVERIFY(fileBytes(path).size() > 3 * 1024 * 1024);
}

void TstDrawingStream::blockLibraryOnTheStreamingPath() {
  // Blocks made of the edge drawing's entities: written as the whole-document path
  // wrote them; read back by simdjson, the same library as when Python rewrote the file
  // with floats for every integer ("0.0" sends it through QJsonDocument).
  CadCanvas c;
  fillEdgeDrawing(c, 41, raster_);
  // The block library is static, shared by every canvas in the process, so it is emptied before
  // the test builds its own.
  CadCanvas::blocks_.clear();
  for (int b = 0; b < 3; ++b) {
    CadCanvas::BlockDefinition def;
    // Steps of three from b deal out the twelve polylines: block 0 takes 0, 3, 6 and 9, block 1
    // takes 1, 4, 7 and 10, block 2 the rest. The other entities are copied whole into each block.
    for (std::size_t i = std::size_t(b); i < c.polylines.size(); i += 3)
      def.polylines.push_back(
          {c.polylines[i], c.polylineColors[i], c.polylineLayers[i], c.polylineStyles[i]});
    def.tables.assign(c.tables.begin(), c.tables.end());
    def.textLabels.assign(c.textLabels.begin(), c.textLabels.end());
    def.hatches.assign(c.hatches.begin(), c.hatches.end());
    def.points.assign(c.surveyPoints.begin(), c.surveyPoints.end());
    def.images.assign(c.images.begin(), c.images.end());
    // Three kinds of name as keys: plain, non-ASCII with quotes, and one ending in a control
    // character.
    CadCanvas::blocks_.insert(b == 0   ? QString("Marco")
                              : b == 1 ? QString("Árvore \"1\"")
                                       : QString("z\u0001"),
                              def);
  }
  QVERIFY(CadCanvas::saveBlocksToDisk());
  const QString path = CadCanvas::blocksFilePath();
  const QByteArray written = fileBytes(path);
  // Compared while blocks_ still holds the blocks as built. After the reload below, the same call
  // describes what was read from the file instead.
  QCOMPARE(written, MrvdDrawingFile::blockLibraryViaDom());
  // Emptied so that the blocks counted next can only come from the file.
  CadCanvas::blocks_.clear();
  QVERIFY(CadCanvas::loadBlocksFromDisk());
  QCOMPARE(CadCanvas::blocks_.size(), qsizetype(3));
  const QByteArray streamed = MrvdDrawingFile::blockLibraryViaDom();
  // Rewrites the library file in place; json.load has read it to the end before the second open
  // truncates it.
  const RunTool::Result r = RunTool::python(
      "import json, sys\n"
      "def f(v):\n"
      "    if isinstance(v, dict): return {k: f(x) for k, x in v.items()}\n"
      "    if isinstance(v, list): return [f(x) for x in v]\n"
      "    if isinstance(v, int) and not isinstance(v, bool) and abs(v) < 2**53: return float(v)\n"
      "    return v\n"
      "d = f(json.load(open(sys.argv[1], encoding='utf-8')))\n"
      "open(sys.argv[1], 'w', encoding='utf-8').write(json.dumps(d, indent=2))\n",
      {path});
  QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
  // If Python had left the bytes unchanged, the second load would take the same way as the first
  // and the final comparison would prove nothing.
  QVERIFY(fileBytes(path) != written);
  CadCanvas::blocks_.clear();
  QVERIFY(CadCanvas::loadBlocksFromDisk());
  QCOMPARE(MrvdDrawingFile::blockLibraryViaDom(), streamed);
}

// Drawings past what opening may take: refused in words, the program alive. One polyline of
// 15 million vertices (90 MB) runs out of the memory it may have; a 40 MB file of small
// polylines the pieces decline at its end is not read whole into a document (that alone
// would take some twenty times the file).
void TstDrawingStream::largeFilesUnderAddressLimit_data() {
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<QByteArray>("item");
  QTest::addColumn<int>("count");
  QTest::addColumn<QByteArray>("tail");
  QTest::addColumn<QString>("said");
  const QByteArray layers =
      "{\"version\": 1, \"fusoUtm\": 23, \"layers\": [{\"name\": \"0\", \"visible\": true}], "
      "\"polylines\": [";
  // "[1,2]" and its comma make 6 bytes, and 15000000 of them 90000000 bytes, or 85,8 MB of 1048576
  // bytes, as the message says. A change of item or count changes the expected text.
  QTest::newRow("15 milhões de vértices [1,2]")
      << layers + "{\"layer\": \"0\", \"points\": [" << QByteArray("[1,2]") << 15000000
      << QByteArray("]}]}\n")
      << "Não há memória para abrir “grande.mrvd” (85,8 MB): nada foi aberto.";
  // The item is 40 bytes with its line break and 41 with the comma: 41000000 bytes, shown as 39,1
  // MB. The trailing comma comes only in the tail, so the pieces have read every polyline before
  // they must decline.
  QTest::newRow("40 MB que as partes não leem")
      << layers << QByteArray("{\"layer\": \"0\", \"points\": [[1,2],[3,4]]}\n") << 1000000
      << QByteArray(", ]}\n")
      << "O arquivo “grande.mrvd” (39,1 MB) não pôde ser lido por partes, e um desenho de mais "
         "de 32 MB não é lido de uma vez: nada foi aberto.";
}

void TstDrawingStream::largeFilesUnderAddressLimit() {
  if (AddressLimit::sanitized())
    QSKIP("the sanitizer reserves far more address space than the limit allows");
  QFETCH(QByteArray, head);
  QFETCH(QByteArray, item);
  QFETCH(int, count);
  QFETCH(QByteArray, tail);
  QFETCH(QString, said);
  QTemporaryDir dir;
  const QString path = dir.filePath("grande.mrvd");
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(head);
    // Written in blocks of 100000 items, so count must be a multiple of that. Each item ends in a
    // comma, and the last block drops its final one: for 15000000 that is the 150th block, with
    // done at 14900000.
    const QByteArray block = (item + ',').repeated(100000);
    for (int done = 0; done < count; done += 100000)
      f.write(done + 100000 < count ? block : block.chopped(1));
    f.write(tail);
  }
  CadCanvas c;
  // The load runs under a limit of 800 MiB of address space. It returns either the refusal text or
  // "aberto", which matches no expected text, so a drawing that opens by mistake fails the
  // comparison.
  const QString got = AddressLimit::comLimite(qint64(800) << 20, [&] {
    QString error;
    return (c.loadFromFile(path, &error) ? QStringLiteral("aberto") : error).toUtf8();
  });
  QCOMPARE(got, said);
}

void TstDrawingStream::filesWithoutSize_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("said");
  const QString over =
      "O arquivo “entrega.mrvd” passou de 32 MB durante a leitura (não é um arquivo comum, ou "
      "cresceu enquanto era lido): nada foi aberto.";
  // The kind is handed to NoSizeFile as it stands, so these texts must be the ones that helper
  // accepts.
  QTest::newRow("ligação a /dev/zero") << "zero" << over;
  QTest::newRow("FIFO com escritor sem fim") << "fifo com escritor" << over;
  // No writer means no bytes, and the refusal is the JSON error for empty input at position 0.
  QTest::newRow("FIFO sem escritor")
      << "fifo sem escritor"
      << "O arquivo “entrega.mrvd” não é um desenho válido (JSON com erro na posição 0: "
         "illegal value).";
}

// A drawing's name that tells no size (a device, a FIFO): counted while read and refused at
// the whole read's limit under an address limit far below what reading on would take; a FIFO
// nobody writes is read as empty, never waited on.
void TstDrawingStream::filesWithoutSize() {
  if (AddressLimit::sanitized())
    QSKIP("the sanitizer reserves far more address space than the limit allows");
  QFETCH(QString, kind);
  QFETCH(QString, said);
  QTemporaryDir dir;
  const QString path = dir.filePath("entrega.mrvd");
  NoSizeFile file(path, kind);
  QVERIFY(file.ok());
  CadCanvas c;
  // Same limit and same reporting as for the large files: a read that went on without end would
  // run into the 800 MiB instead of giving the expected refusal.
  const QString got = AddressLimit::comLimite(qint64(800) << 20, [&] {
    QString error;
    return (c.loadFromFile(path, &error) ? QStringLiteral("aberto") : error).toUtf8();
  });
  QCOMPARE(got, said);
}

// Creates the application object before any test runs; the pixmaps in the edge drawings need a GUI
// application to exist.
QTEST_MAIN(TstDrawingStream)
#include "tst_drawing_stream.moc"
