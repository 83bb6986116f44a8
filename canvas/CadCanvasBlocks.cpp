// The block library shared by every drawing: listing, renaming, deleting, and keeping
// it in blocos.json in the per-user data folder (written atomically).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include "base/AtomicFile.h"
#include "base/LinkRule.h"
#include "base/WriteCause.h"
#include "canvas/CadCanvas.h"
#include "canvas/CadCanvasFileEntities.h"
#include "canvas/DrawingEntityReaders.h"
#include "canvas/DrawingEntityWriters.h"
#include "canvas/DrawingFile.h"
#include "canvas/JsonIndentedWriter.h"
#include "canvas/MrvdJson.h"
#include "canvas/SimdJsonView.h"

namespace {
// Latin-1 decoding, so k() suits plain ASCII keys and file names only; accented messages in this
// file go through QStringLiteral instead.
inline QString k(const char* s) {
  return QString::fromLatin1(s);
}
}  // namespace

// Single source of the library's path: loading and saving both ask here, so the two cannot drift
// apart.
QString CadCanvas::blocksFilePath() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QDir(dir).filePath(k("blocos.json"));
}

namespace {
// The blocks of a parsed library, over either JSON view.
template <class Root>
QMap<QString, CadCanvas::BlockDefinition> readLibrary(const Root& root) {
  using namespace MrvdJson::View;
  namespace R = MrvdFileEntities::Read;
  using R::L;
  // The result is built in a fresh map and returned whole, so a caller replaces its library in one
  // assignment and never merges old blocks with new ones.
  QMap<QString, CadCanvas::BlockDefinition> blocks;
  for (const auto& v : array(root, L("blocks"))) {
    const auto b = objectOf(v);
    const QString name = string(b, L("name"));
    // The name is the map key, so an entry without one could not be found, renamed or deleted
    // later; it is skipped.
    if (name.isEmpty()) continue;
    CadCanvas::BlockDefinition def;
    for (const auto& e : array(b, L("polylines")))
      def.polylines.push_back(R::blockPolyline(objectOf(e)));
    for (const auto& e : array(b, L("tables"))) def.tables.push_back(R::blockTable(objectOf(e)));
    for (const auto& e : array(b, L("textLabels")))
      def.textLabels.push_back(R::blockTextLabel(objectOf(e)));
    for (const auto& e : array(b, L("hatches"))) def.hatches.push_back(R::blockHatch(objectOf(e)));
    for (const auto& e : array(b, L("points"))) def.points.push_back(R::blockPoint(objectOf(e)));
    for (const auto& e : array(b, L("images"))) {
      const auto o = objectOf(e);
      CadCanvas::ImageEntity img = R::blockImagePlacement(o);
      // The placement and the pixels are read separately from the same JSON object. An image whose
      // PNG yields no pixmap is left out, while the rest of its block is still kept.
      img.pixmap = MrvdFileEntities::decodePng(string(o, L("pngBase64")));
      if (!img.pixmap.isNull()) def.images.push_back(img);
    }
    // QMap::insert replaces an existing value: if the file holds two blocks with the same name,
    // the later one wins.
    blocks.insert(name, def);
  }
  return blocks;
}
}  // namespace

// Fills blocks_ from disk. On every failure blocks_ stays exactly as it was, and the reason goes
// to error when the caller passed one.
bool CadCanvas::loadBlocksFromDisk(QString* error) {
  const QString path = blocksFilePath();
  QFile f(path);
  // No file yet is the normal state before the first save, so it counts as success and leaves
  // blocks_ alone.
  if (!f.exists()) return true;
  QString cause;
  if (!WriteCause::openForReading(f, &cause)) {
    if (error)
      *error =
          QStringLiteral("Não foi possível ler a biblioteca de blocos “%1”: %2").arg(path, cause);
    return false;
  }
  const QByteArray bytes = f.readAll();
  // simdjson first; what it refuses, or cannot tell apart (see SimdJsonView.h), goes
  // through QJsonDocument, which decides whether the library is damaged.
  simdjson::dom::parser parser;
  // root and object point into memory owned by the parser, so the parser has to live until
  // readLibrary has copied everything out.
  simdjson::dom::element root;
  simdjson::dom::object object;
  // All three conditions must hold for the fast path: the text parses, its top level is an object,
  // and it has no floating zero. If one fails, the same bytes are parsed again below.
  if (parser.parse(bytes.constData(), std::size_t(bytes.size())).get(root) == simdjson::SUCCESS &&
      root.get_object().get(object) == simdjson::SUCCESS && !SimdJsonView::hasFloatingZero(root)) {
    blocks_ = readLibrary(SimdJsonView::Object(object));
    return true;
  }
  const QJsonDocument doc = QJsonDocument::fromJson(bytes);
  // A parse error gives a null document, which is not an object either, so this one test covers
  // both broken text and a top level of the wrong kind.
  if (!doc.isObject()) {
    if (error)
      *error = QStringLiteral(
                   "A biblioteca de blocos “%1” está danificada e não foi carregada; "
                   "o arquivo só será regravado quando um bloco for salvo.")
                   .arg(path);
    return false;
  }
  blocks_ = readLibrary(doc.object());
  return true;
}

// Writes the whole of blocks_ each time; there is no partial update. deleteBlock and renameBlock
// call it after changing the map.
bool CadCanvas::saveBlocksToDisk(QString* error) {
  namespace Wr = MrvdFileEntities::Write;
  const QString path = blocksFilePath();
  // Only into a data folder of this account's alone.
  QString refused;
  // QSaveFile does not create missing folders, so the folder has to be in place before the file is
  // opened.
  if (!LinkRule::makeFolder(QFileInfo(path).absolutePath(), &refused)) {
    if (error)
      *error = QStringLiteral("Não foi possível gravar a biblioteca de blocos “%1”: %2")
                   .arg(path, refused);
    return false;
  }
  QSaveFile f(path);
  bool written = AtomicFile::open(f, QIODevice::WriteOnly);
  if (written) {
    AtomicFile::Sink sink(f);
    JsonIndentedWriter w(&sink);
    w.beginObject();
    w.key(QLatin1StringView("blocks")), w.beginArray();
    for (auto it = blocks_.cbegin(); it != blocks_.cend(); ++it) {
      const BlockDefinition& d = it.value();
      w.beginObject();
      // Keys are written in alphabetical order because QJsonObject sorts its keys. That keeps this
      // output in the same order as blockLibraryViaDom; a new key has to go in at its sorted
      // place.
      w.key(QLatin1StringView("hatches")), w.beginArray();
      for (const auto& h : d.hatches) Wr::writeHatch(w, h);
      w.endArray();
      w.key(QLatin1StringView("images")), w.beginArray();
      for (const auto& i : d.images) Wr::writeImage(w, i);
      w.endArray();
      w.key(QLatin1StringView("name")), w.value(it.key());
      w.key(QLatin1StringView("points")), w.beginArray();
      for (const auto& p : d.points) Wr::writePoint(w, p, false);
      w.endArray();
      w.key(QLatin1StringView("polylines")), w.beginArray();
      for (const auto& p : d.polylines) Wr::writePolyline(w, p.points, p.color, p.layer, p.style);
      w.endArray();
      w.key(QLatin1StringView("tables")), w.beginArray();
      for (const auto& t : d.tables) Wr::writeTable(w, t);
      w.endArray();
      w.key(QLatin1StringView("textLabels")), w.beginArray();
      for (const auto& t : d.textLabels) Wr::writeTextLabel(w, t);
      w.endArray();
      w.endObject();
    }
    w.endArray();
    w.endObject();
    // finish() comes first so that a failed write stops the commit. Only the commit puts the new
    // content in place of the old file.
    written = w.finish() && AtomicFile::commit(f);
  }
  if (!written) {
    // The error text is taken from f before cancelWriting, while f still holds the state of the
    // failure.
    if (error)
      *error = QStringLiteral(
                   "Não foi possível gravar a biblioteca de blocos “%1”: %2. O arquivo anterior "
                   "foi mantido.")
                   .arg(path, AtomicFile::errorText(f));
    f.cancelWriting();
    return false;
  }
  return true;
}

// The library as the whole-document path wrote it: the reference of the streaming writer.
QByteArray MrvdDrawingFile::blockLibraryViaDom() {
  QJsonArray list;
  for (auto it = CadCanvas::blocks_.cbegin(); it != CadCanvas::blocks_.cend(); ++it) {
    const CadCanvas::BlockDefinition& d = it.value();
    QJsonArray pl, tb, tl, ha, pt, im;
    for (const auto& p : d.polylines) pl.append(CadCanvas::clipboardPolylineToJson(p));
    for (const auto& t : d.tables) tb.append(CadCanvas::blockTableToJson(t));
    for (const auto& t : d.textLabels) tl.append(CadCanvas::blockTextLabelToJson(t));
    for (const auto& h : d.hatches) ha.append(CadCanvas::blockHatchToJson(h));
    for (const auto& p : d.points) pt.append(CadCanvas::blockPointToJson(p));
    for (const auto& i : d.images) im.append(CadCanvas::blockImageToJson(i));
    // The order of the keys here has no effect on the output, since QJsonObject sorts them. The
    // blocks themselves follow the map's name order, as in saveBlocksToDisk.
    list.append(QJsonObject{{k("name"), it.key()},
                            {k("polylines"), pl},
                            {k("tables"), tb},
                            {k("textLabels"), tl},
                            {k("hatches"), ha},
                            {k("points"), pt},
                            {k("images"), im}});
  }
  return QJsonDocument(QJsonObject{{k("blocks"), list}}).toJson(QJsonDocument::Indented);
}

// The result tells whether the block existed, not whether the file was written. If saving fails
// the block is still gone from memory, and only saveError carries the problem.
bool CadCanvas::deleteBlock(const QString& name, QString* saveError) {
  if (!blocks_.contains(name)) return false;
  blocks_.remove(name);
  saveBlocksToDisk(saveError);
  return true;
}

bool CadCanvas::renameBlock(const QString& oldName, const QString& newName, QString* saveError) {
  // The name is kept as it is compared: without blanks at its ends.
  const QString name = newName.trimmed();
  // A name already in the library is refused, so no other block is overwritten. This also refuses
  // a rename to itself: "Porta" to " Porta " trims to "Porta", which exists, and returns false.
  if (!blocks_.contains(oldName) || name.isEmpty() || blocks_.contains(name)) return false;
  // take() removes the entry and hands back its definition, so the block is never listed under
  // both names. As in deleteBlock, a failed save does not undo the change.
  const BlockDefinition def = blocks_.take(oldName);
  blocks_.insert(name, def);
  saveBlocksToDisk(saveError);
  return true;
}

// QMap keeps its keys sorted, so the names come out in ascending order without further sorting.
QStringList CadCanvas::blockNames() const {
  return blocks_.keys();
}
