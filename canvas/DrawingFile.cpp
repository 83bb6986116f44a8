// Reading and writing the drawing file: the streaming path (simdjson On-Demand a piece at a
// time, direct writer) and the whole-document reference path, with the steps both share.
#include "canvas/DrawingFile.h"
#include "base/AtomicFile.h"
#include "base/BoundedRead.h"
#include "base/NumeroBr.h"
#include "base/WriteCause.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <new>
#include <vector>

#include "canvas/CadCanvas.h"
#include "canvas/CadCanvasFileEntities.h"
#include "canvas/DrawingDocumentReader.h"
#include "canvas/DrawingStreamReader.h"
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
class ImagesInPlace {
 public:
  void reset() { pixmaps_.clear(); }
  int take(const QJsonObject& o) {
    pixmaps_.push_back(
        MrvdFileEntities::decodePng(MrvdJson::string(o, QStringLiteral("pngBase64"))));
    return int(pixmaps_.size()) - 1;
  }
  QPixmap pixmap(int at) const { return pixmaps_[std::size_t(at)]; }

 private:
  std::vector<QPixmap> pixmaps_;
};
}  // namespace

namespace {
// A file the pieces decline is read whole only up to this size: the whole document takes
// some twenty times its file in memory, which a larger file must not be let to take.
constexpr qint64 kWholeReadMax = qint64(32) << 20;

// A file that did not tell its size (a device, a FIFO, one that grew while read) and went
// past the limit while it was read.
bool overWhileRead(const QString& path, QString* error) {
  if (error)
    *error = QStringLiteral(
                 "O arquivo “%1” passou de %2 MB durante a leitura (não é um arquivo comum, "
                 "ou cresceu enquanto era lido): nada foi aberto.")
                 .arg(QFileInfo(path).fileName(), NumeroBr::texto(double(kWholeReadMax >> 20), 0));
  return false;
}

// The rest of an open file, counted up to the limit whatever size it told.
bool readOpenWhole(QFile& f, const QString& path, QByteArray* bytes, QString* error) {
  bool over = false;
  if (!BoundedRead::readAll(f, kWholeReadMax, bytes, &over)) {
    if (error)
      *error =
          QStringLiteral("Não foi possível abrir “%1”: %2").arg(path, WriteCause::ofRead(f, 0));
    return false;
  }
  if (over) {
    bytes->clear();
    return overWhileRead(path, error);
  }
  return true;
}
}  // namespace

bool readWholeFile(const QString& path, QByteArray* bytes, QString* error) {
  QFile f;
  if (!BoundedRead::open(f, path)) {
    if (error)
      *error =
          QStringLiteral("Não foi possível abrir “%1”: %2").arg(path, WriteCause::ofRead(f, 0));
    return false;
  }
  return readOpenWhole(f, path, bytes, error);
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

namespace {
QString megabytes(qint64 bytes) {
  return NumeroBr::texto(double(bytes) / double(1 << 20), 1);
}

bool tooLargeWhole(const QString& path, qint64 size, QString* error) {
  if (size <= kWholeReadMax) return false;
  if (error)
    *error = QStringLiteral(
                 "O arquivo “%1” (%2 MB) não pôde ser lido por partes, e um desenho "
                 "de mais de %3 MB não é lido de uma vez: nada foi aberto.")
                 .arg(QFileInfo(path).fileName(), megabytes(size),
                      NumeroBr::texto(double(kWholeReadMax >> 20), 0));
  return true;
}

// An allocation that failed while reading: the drawing is not opened, the program goes on.
bool outOfMemory(const QString& path, qint64 size, QString* error) {
  if (error)
    *error = QStringLiteral("Não há memória para abrir “%1” (%2 MB): nada foi aberto.")
                 .arg(QFileInfo(path).fileName(), megabytes(size));
  return false;
}
}  // namespace

bool read(CadCanvas& c, const QByteArray& bytes, const QString& path, QString* error,
          qsizetype pieceBytes, bool* wholePath) {
  try {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    const bool pieces = readPieces(c, &in, path, pieceBytes);
    if (wholePath) *wholePath = !pieces;
    if (!pieces) {
      if (tooLargeWhole(path, bytes.size(), error)) return false;
      return readViaDom(c, bytes, path, error);
    }
    settleAfterReading(c);
    return true;
  } catch (const std::bad_alloc&) {
    return outOfMemory(path, bytes.size(), error);
  }
}

bool readFile(CadCanvas& c, const QString& path, QString* error) {
  qint64 size = QFileInfo(path).size();
  try {
    // Opened once, without waiting on a FIFO. A plain file goes to the pieces first; what
    // does not tell its size (a device, a FIFO) is read whole, counted up to the limit.
    QFile f;
    if (!BoundedRead::open(f, path)) {
      if (error)
        *error =
            QStringLiteral("Não foi possível abrir “%1”: %2").arg(path, WriteCause::ofRead(f, 0));
      return false;
    }
    const bool regular = BoundedRead::isRegular(f);
    if (regular) {
      if (readPieces(c, &f, path)) {
        settleAfterReading(c);
        return true;
      }
      // What the pieces do not read (a refusal, or a text the parser cannot tell apart from
      // what QJsonDocument reads) is read whole, as it always was, when it is small enough.
      size = f.size();
      if (tooLargeWhole(path, size, error)) return false;
      if (!f.seek(0)) {
        if (error)
          *error =
              QStringLiteral("Não foi possível abrir “%1”: %2").arg(path, WriteCause::ofRead(f, 0));
        return false;
      }
    }
    QByteArray bytes;
    if (!readOpenWhole(f, path, &bytes, error)) return false;
    size = bytes.size();
    return readViaDom(c, bytes, path, error);
  } catch (const std::bad_alloc&) {
    return outOfMemory(path, size, error);
  }
}

bool saveViaDom(CadCanvas& c, const QString& path, QString* error) {
  const QJsonObject root = c.documentToJson(path);
  const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
  QSaveFile f(path);
  if (!AtomicFile::open(f, QIODevice::WriteOnly | QIODevice::Text)) {
    if (error)
      *error = QStringLiteral("Não foi possível abrir “%1” para gravar: %2")
                   .arg(path, AtomicFile::errorText(f));
    return false;
  }
  if (!AtomicFile::write(f, bytes) || !AtomicFile::commit(f)) {
    if (error)
      *error = QStringLiteral("Não foi possível gravar “%1”: %2. O arquivo anterior foi mantido.")
                   .arg(path, AtomicFile::errorText(f));
    f.cancelWriting();
    return false;
  }
  c.filePath = path;
  c.modified = false;
  return true;
}

}  // namespace MrvdDrawingFile
