// Reading and writing the drawing file: the streaming path (simdjson, direct writer) and
// the whole-document reference path, with the steps both share.
#include "canvas/DrawingFile.h"
#include "base/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

#include "canvas/CadCanvas.h"
#include "canvas/CadCanvasFileEntities.h"
#include "canvas/DrawingDocumentReader.h"
#include "canvas/SimdJsonView.h"
#include "canvas/ToolMode.h"

namespace MrvdDrawingFile {
namespace {
const QColor kDefaultColor(0xd7, 0xdd, 0xe5);

QDir folderOf(const QString& filePath) {
  return QFileInfo(filePath).absoluteDir();
}

// What loading resets once the document is read: undo history, current layer and
// colour, selections and the tool.
void settleAfterReading(CadCanvas& c) {
  c.inferMissingLayerColors();

  c.undoSnapshots.clear();
  c.redoSnapshots.clear();

  const QString zero = QStringLiteral("0");
  if (!c.layerVisible.contains(c.currentLayer))
    c.currentLayer = c.layerVisible.contains(zero) ? zero : c.layerVisible.firstKey();
  if (!c.layerVisible.value(c.currentLayer, true)) {
    for (auto it = c.layerVisible.cbegin(); it != c.layerVisible.cend(); ++it) {
      if (it.value()) {
        c.currentLayer = it.key();
        break;
      }
    }
  }
  c.currentColor = c.layerColors.value(c.currentLayer, kDefaultColor);

  c.clearAllSelections();
  c.polylineInProgress.clear();
  c.toolMode = ToolMode::Idle;
}

// Bitmaps decoded on the spot, in reading order.
struct ImagesInPlace {
  QPixmap operator()(int, const QJsonObject& o) const {
    return MrvdFileEntities::decodePng(MrvdJson::string(o, QStringLiteral("pngBase64")));
  }
};

// Bitmaps decoded on the thread pool, started before the rest of the file is read; the
// pixmaps are made here on the calling thread, in reading order.
class ImagesOnPool {
 public:
  explicit ImagesOnPool(const SimdJsonView::Object& root) {
    using namespace MrvdJson::View;
    for (const auto& v : array(root, QLatin1StringView("images"))) {
      const SimdJsonView::Value text = objectOf(v).value(QLatin1StringView("pngBase64"));
      const std::string_view s = text.isString() ? text.utf8() : std::string_view();
      // The parser's buffer outlives the tasks: every one is waited for below.
      const QByteArray base64 = QByteArray::fromRawData(s.data(), qsizetype(s.size()));
      texts_.push_back(base64);
      decoded_.push_back(s.empty() ? QFuture<MrvdFileEntities::DecodedPng>()
                                   : QtConcurrent::run(MrvdFileEntities::decodePngImage, base64));
    }
  }
  ~ImagesOnPool() {
    for (auto& f : decoded_)
      if (f.isValid()) f.waitForFinished();
  }
  ImagesOnPool(const ImagesOnPool&) = delete;
  ImagesOnPool& operator=(const ImagesOnPool&) = delete;

  QPixmap operator()(int at, const SimdJsonView::Object&) {
    if (at < 0 || std::size_t(at) >= decoded_.size() || !decoded_[std::size_t(at)].isValid())
      return QPixmap();
    return MrvdFileEntities::pixmapFromDecoded(decoded_[std::size_t(at)].result(),
                                               texts_[std::size_t(at)]);
  }

 private:
  std::vector<QByteArray> texts_;
  std::vector<QFuture<MrvdFileEntities::DecodedPng>> decoded_;
};
}  // namespace

bool readWholeFile(const QString& path, QByteArray* bytes, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error)
      *error = QStringLiteral("Não foi possível abrir “%1”: %2").arg(path, f.errorString());
    return false;
  }
  const qint64 size = f.size();
  bytes->clear();
  bytes->reserve(qsizetype(size) + qsizetype(simdjson::SIMDJSON_PADDING));
  bytes->resize(qsizetype(size));
  qint64 got = 0;
  while (got < size) {
    const qint64 n = f.read(bytes->data() + got, size - got);
    if (n <= 0) break;
    got += n;
  }
  bytes->resize(qsizetype(got));
  // A file that grows while it is read (or reports no size) is read to its end.
  if (got == size) {
    const QByteArray rest = f.readAll();
    if (!rest.isEmpty()) bytes->append(rest);
  }
  if (f.error() != QFileDevice::NoError) {
    if (error)
      *error = QStringLiteral("Não foi possível abrir “%1”: %2").arg(path, f.errorString());
    return false;
  }
  return true;
}

bool readViaDom(CadCanvas& c, const QByteArray& bytes, const QString& path, QString* error) {
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
  if (pe.error != QJsonParseError::NoError) {
    if (error)
      *error = QStringLiteral(
                   "O arquivo “%1” não é um desenho válido (JSON com erro na posição %2: %3).")
                   .arg(QFileInfo(path).fileName())
                   .arg(pe.offset)
                   .arg(pe.errorString());
    return false;
  }
  if (!doc.isObject() || !Detail::isDrawingObject(doc.object())) {
    if (error)
      *error =
          QStringLiteral("O arquivo “%1” não é um desenho válido.").arg(QFileInfo(path).fileName());
    return false;
  }
  ImagesInPlace images;
  Detail::readDocument(c, doc.object(), folderOf(path), images);
  settleAfterReading(c);
  return true;
}

bool read(CadCanvas& c, QByteArray bytes, const QString& path, QString* error) {
  simdjson::dom::parser parser;
  const bool padded = bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
  simdjson::dom::element root;
  simdjson::dom::object object;
  // What simdjson refuses (or reads in a way the tree cannot tell apart) goes the
  // reference way: it may open there, and a refusal is worded the same.
  if (parser.parse(bytes.constData(), std::size_t(bytes.size()), !padded).get(root) !=
          simdjson::SUCCESS ||
      root.get_object().get(object) != simdjson::SUCCESS || SimdJsonView::hasFloatingZero(root))
    return readViaDom(c, bytes, path, error);
  const SimdJsonView::Object view(object);
  if (!Detail::isDrawingObject(view)) return readViaDom(c, bytes, path, error);
  bytes = QByteArray();  // the tree holds its own copy of every text
  ImagesOnPool images(view);
  Detail::readDocument(c, view, folderOf(path), images);
  settleAfterReading(c);
  return true;
}

bool saveViaDom(CadCanvas& c, const QString& path, QString* error) {
  const QJsonObject root = c.documentToJson(path);
  const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
    if (error)
      *error =
          QStringLiteral("Não foi possível abrir “%1” para gravar: %2").arg(path, f.errorString());
    return false;
  }
  if (!AtomicFile::write(f, bytes) || !AtomicFile::commit(f)) {
    if (error)
      *error = QStringLiteral("Não foi possível gravar “%1”: %2. O arquivo anterior foi mantido.")
                   .arg(path, f.errorString());
    f.cancelWriting();
    return false;
  }
  c.filePath = path;
  c.modified = false;
  return true;
}

}  // namespace MrvdDrawingFile
