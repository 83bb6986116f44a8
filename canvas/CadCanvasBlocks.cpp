// The block library shared by every drawing: listing, renaming, deleting, and keeping
// it in blocos.json in the per-user data folder (written atomically).
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include "canvas/CadCanvas.h"
#include "canvas/MrvdJson.h"

namespace {
inline QString k(const char* s) { return QString::fromLatin1(s); }
}  // namespace

QString CadCanvas::blocksFilePath() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(dir);
  return QDir(dir).filePath(k("blocos.json"));
}

bool CadCanvas::loadBlocksFromDisk(QString* error) {
  const QString path = blocksFilePath();
  QFile f(path);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Não foi possível ler a biblioteca de blocos “%1”: %2").arg(path, f.errorString());
    return false;
  }
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
  if (!doc.isObject()) {
    if (error)
      *error = QStringLiteral("A biblioteca de blocos “%1” está danificada e não foi carregada; "
                              "o arquivo só será regravado quando um bloco for salvo.")
                   .arg(path);
    return false;
  }
  using namespace MrvdJson;
  blocks_.clear();
  for (const QJsonValue& v : array(doc.object(), k("blocks"))) {
    const QJsonObject b = object(v);
    const QString name = string(b, k("name"));
    if (name.isEmpty()) continue;
    BlockDefinition def;
    for (const QJsonValue& e : array(b, k("polylines"))) def.polylines.push_back(clipboardPolylineFromJson(object(e)));
    for (const QJsonValue& e : array(b, k("tables"))) def.tables.push_back(blockTableFromJson(object(e)));
    for (const QJsonValue& e : array(b, k("textLabels"))) def.textLabels.push_back(blockTextLabelFromJson(object(e)));
    for (const QJsonValue& e : array(b, k("hatches"))) def.hatches.push_back(blockHatchFromJson(object(e)));
    for (const QJsonValue& e : array(b, k("points"))) def.points.push_back(blockPointFromJson(object(e)));
    for (const QJsonValue& e : array(b, k("images"))) {
      std::optional<ImageEntity> img = blockImageFromJson(object(e));
      if (img) def.images.push_back(*img);
    }
    blocks_.insert(name, def);
  }
  return true;
}

bool CadCanvas::saveBlocksToDisk(QString* error) {
  QJsonArray list;
  for (auto it = blocks_.cbegin(); it != blocks_.cend(); ++it) {
    const BlockDefinition& d = it.value();
    QJsonArray pl, tb, tl, ha, pt, im;
    for (const auto& p : d.polylines) pl.append(clipboardPolylineToJson(p));
    for (const auto& t : d.tables) tb.append(blockTableToJson(t));
    for (const auto& t : d.textLabels) tl.append(blockTextLabelToJson(t));
    for (const auto& h : d.hatches) ha.append(blockHatchToJson(h));
    for (const auto& p : d.points) pt.append(blockPointToJson(p));
    for (const auto& i : d.images) im.append(blockImageToJson(i));
    list.append(QJsonObject{{k("name"), it.key()},
                            {k("polylines"), pl},
                            {k("tables"), tb},
                            {k("textLabels"), tl},
                            {k("hatches"), ha},
                            {k("points"), pt},
                            {k("images"), im}});
  }
  const QByteArray bytes = QJsonDocument(QJsonObject{{k("blocks"), list}}).toJson(QJsonDocument::Indented);
  const QString path = blocksFilePath();
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    if (error)
      *error = QStringLiteral("Não foi possível gravar a biblioteca de blocos “%1”: %2. O arquivo anterior foi mantido.")
                   .arg(path, f.errorString());
    f.cancelWriting();
    return false;
  }
  return true;
}

bool CadCanvas::deleteBlock(const QString& name) {
  if (!blocks_.contains(name)) return false;
  blocks_.remove(name);
  saveBlocksToDisk();
  return true;
}

bool CadCanvas::renameBlock(const QString& oldName, const QString& newName) {
  if (!blocks_.contains(oldName) || newName.trimmed().isEmpty() || blocks_.contains(newName)) return false;
  const BlockDefinition def = blocks_.take(oldName);
  blocks_.insert(newName, def);
  saveBlocksToDisk();
  return true;
}

QStringList CadCanvas::blockNames() const { return blocks_.keys(); }
