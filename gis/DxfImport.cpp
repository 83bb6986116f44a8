// The flow of one DXF import: the pairs, the header's unit and point size, the layer and
// style tables, then the blocks and the entities.
#include "gis/DxfImport.h"

#include <QMutexLocker>

#include "gis/DxfPairIndex.h"
#include "gis/DxfReader.h"
#include "gis/DxfStyleFonts.h"

namespace DxfImport {

namespace {
const QColor kDefaultGrey(0xd7, 0xdd, 0xe5);

double unitScaleOf(int u) {
  switch (u) {
    case 1:
      return 0.0254;
    case 2:
      return 0.3048;
    case 3:
      return 1609.344;
    case 4:
      return 0.001;
    case 5:
      return 0.01;
    case 6:
      return 1.0;
    case 7:
      return 1000.0;
    case 8:
      return 2.54e-8;
    case 9:
      return 2.54e-5;
    case 10:
      return 0.9144;
    default:
      return 1.0;
  }
}
}  // namespace

QList<Pair> readPairs(const QString& path, QString* error) {
  QList<Pair> out;
  PairIndex px;
  if (!px.buildFromFile(path, error)) return out;
  out.reserve(qsizetype(px.size()));
  for (std::size_t i = 0; i < px.size(); ++i) out.append(Pair{px.codeText(i), px.text(i)});
  if (px.changed()) {
    if (error) *error = MappedFile::changedText(path);
    return {};
  }
  return out;
}

std::size_t Reader::next0(std::size_t i) const {
  const std::size_t n = size();
  while (i < n && px_.code(i) != 0) ++i;
  return i;
}

std::size_t Reader::findSection(const char* name) const {
  const std::size_t n = size();
  // A layer or block named like a section must not start the walk inside TABLES.
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (px_.is(i, 0, "SECTION") && px_.is(i + 1, 2, name)) return i + 1;
  for (std::size_t i = 0; i < n; ++i)
    if (px_.is(i, 2, name)) return i;
  return n;
}

QColor Reader::entityColor(int c, const QString& layer, int trueColor) const {
  if (trueColor >= 0)
    return QColor((trueColor >> 16) & 0xff, (trueColor >> 8) & 0xff, trueColor & 0xff);
  // BYBLOCK outside a block is drawn in the default colour; inside one the insertion gives it.
  if (c == 0) return kDefaultGrey;
  if (c != 256) return aciColor(c < 0 ? (c == INT32_MIN ? 256 : -c) : c);
  return layerColor(layer);
}

QColor Reader::layerColor(const QString& layer) const {
  return layerColors_.value(layer, kDefaultGrey);
}

QString Reader::layerName(const QString& name) {
  const auto seen = layerOfName_.constFind(name);
  if (seen != layerOfName_.constEnd()) return seen.value();
  const QString key = nameKey(name);
  auto it = layerSpelling_.constFind(key);
  if (it == layerSpelling_.constEnd()) it = layerSpelling_.insert(key, name);
  // A hostile file can name millions of layers: the cache of spellings stays small.
  if (layerOfName_.size() < 100000) layerOfName_.insert(name, it.value());
  return it.value();
}

void Reader::refuse(const QString& type) {
  if (blockRefused_) {
    ++(*blockRefused_)[type];
    return;
  }
  ++res_.refusedNumbers;
  if (!res_.refusedNumberTypes.contains(type)) res_.refusedNumberTypes.append(type);
}

void Reader::finish() {
  // The hidden layer takes a name no layer of the file has, in any case.
  QString name = QStringLiteral("Invisíveis");
  for (int k = 2; layerSpelling_.contains(nameKey(name)); ++k)
    name = QStringLiteral("Invisíveis %1").arg(k);
  int count = 0;
  const auto hide = [&](auto& r) {
    if (!r.invisible) return;
    r.invisible = false;
    r.layer = name;
    ++count;
  };
  for (std::size_t i = 0; i < res_.polylines.size(); ++i) hide(res_.polylines[i]);
  for (Text& t : res_.texts) hide(t);
  for (Point& p : res_.points) hide(p);
  for (Hatch& h : res_.hatches) hide(h);
  if (count == 0) return;
  res_.invisibleRecords = count;
  res_.invisibleLayer = name;
  res_.layers.push_back(Layer{name, kDefaultGrey, false});
}

void Reader::unsupported(const QString& type) {
  if (blockUnsupported_) {
    ++(*blockUnsupported_)[type];
    return;
  }
  ++res_.unsupportedCount;
  if (!res_.unsupportedTypes.contains(type)) res_.unsupportedTypes.append(type);
}

void Reader::readHeader(double forcedScale) {
  s_ = forcedScale > 0 ? forcedScale : 1.0;
  const std::size_t n = size();
  if (n < 4) {
    res_.unitScale = s_;
    return;
  }
  // Both scans stop at the first ENDSEC and never look at the last three pairs.
  auto scan = [&](const char* var, int code, auto&& take) {
    for (std::size_t i = 0; i + 3 < n; ++i) {
      if (px_.is(i, 0, "ENDSEC")) return;
      if (!px_.is(i, 9, var)) continue;
      for (std::size_t k = i + 1; k <= i + 4 && k < n; ++k)
        if (px_.code(k) == code) {
          take(k);
          break;
        }
      return;
    }
  };
  if (!(forcedScale > 0))
    scan("$INSUNITS", 70, [&](std::size_t k) { s_ = unitScaleOf(px_.integer(k)); });
  res_.unitScale = s_;
  scan("$PDSIZE", 40, [&](std::size_t k) {
    clearBad();
    const double v = px_.real(k);
    if (px_.nonFinite()) refuse(QStringLiteral("$PDSIZE"));
    if (v > 0) res_.pointSize = v * s_;
  });
}

void Reader::readTables(std::size_t from) {
  const std::size_t n = size();
  std::size_t i = from + 1;
  while (i < n) {
    if (px_.is(i, 0, "ENDSEC")) return;
    if (px_.is(i, 0, "STYLE")) {
      const std::size_t e = next0(i + 1);
      QString name, fontFile, family;
      bool acad = false;
      for (std::size_t j = i + 1; j < e; ++j) {
        switch (px_.code(j)) {
          case 2:
            name = px_.name(j);
            break;
          case 3:
            fontFile = px_.name(j);
            break;
          case 1001:
            acad = px_.name(j) == QLatin1String("ACAD");
            break;
          case 1000:
            if (acad && family.isEmpty()) family = px_.name(j);
            break;
          default:
            break;
        }
      }
      if (family.isEmpty()) family = familyFromFontFile(fontFile);
      if (!name.isEmpty() && !family.isEmpty()) StyleFonts::set(nameKey(name), family);
      i = e;
    } else if (px_.is(i, 0, "LAYER")) {
      const std::size_t e = next0(i + 1);
      QString name;
      int color = 7, flags = 0, trueColor = -1;
      for (std::size_t j = i + 1; j < e; ++j) {
        switch (px_.code(j)) {
          case 2:
            name = px_.name(j);
            break;
          case 62:
            color = px_.integer(j);
            break;
          case 70:
            flags = px_.integer(j);
            break;
          case 420:
            trueColor = px_.integer(j);
            break;
          default:
            break;
        }
      }
      if (name.isEmpty()) name = QStringLiteral("0");
      // "Cerca" and "CERCA" are one layer, named as first met; a later entry replaces its
      // colour and state, as a later entry of the same spelling does.
      name = layerName(name);
      // A true colour wins over the colour number, which stays the on/off sign.
      const QColor c =
          trueColor >= 0
              ? QColor((trueColor >> 16) & 0xff, (trueColor >> 8) & 0xff, trueColor & 0xff)
              : aciColor(color < 0 ? (color == INT32_MIN ? 256 : -color) : color);
      layerColors_.insert(name, c);
      if (flags & 1)
        frozenLayers_.insert(name);
      else
        frozenLayers_.remove(name);
      res_.layers.push_back(Layer{name, c, (flags & 1) == 0 && color >= 0});
      i = e;
    } else {
      ++i;
    }
  }
}

namespace {
// Whether the last pair with code 0 is the file's EOF; a file cut anywhere before it, inside
// a section or an entity, is not.
bool endsAtEof(const PairIndex& px) {
  for (std::size_t i = px.size(); i-- > 0;)
    if (px.code(i) == 0) return px.name(i) == QLatin1String("EOF");
  return false;
}
}  // namespace

namespace {
// The import over an index built by the caller; the style table lock is held.
bool importIndexed(PairIndex& px, bool built, Result& result, QString* error, double forcedScale,
                   qint64 maxBlockCopyRecords) {
  if (!built || px.size() == 0) {
    if (error && error->isEmpty()) *error = QStringLiteral("Arquivo DXF vazio ou ilegível.");
    return false;
  }
  result.truncated = !endsAtEof(px);
  Reader r(px, result);
  r.maxCopies_ = maxBlockCopyRecords;
  r.layerColors_.insert(QStringLiteral("0"), kDefaultGrey);
  r.readHeader(forcedScale);
  const std::size_t tables = r.findSection("TABLES");
  if (tables < px.size()) r.readTables(tables);
  const std::size_t blocks = r.findSection("BLOCKS");
  if (blocks < px.size()) r.readBlocks(blocks);
  const std::size_t entities = r.findSection("ENTITIES");
  if (entities >= px.size()) {
    // A file cut before its entities opens with what it had (the layers), said to be cut.
    if (result.truncated) return true;
    if (error) *error = QStringLiteral("O arquivo DXF não tem uma seção ENTITIES.");
    return false;
  }
  r.walkEntities(entities);
  r.finish();
  return true;
}
}  // namespace

bool importDxfData(const QByteArray& bytes, Result& result, QString* error, double forcedScale,
                   qint64 maxBlockCopyRecords) {
  QMutexLocker lock(&StyleFonts::importLock());
  StyleFonts::clear();
  PairIndex px;
  const bool built = px.build(bytes);
  return importIndexed(px, built, result, error, forcedScale, maxBlockCopyRecords);
}

bool importDxf(const QString& path, Result& result, QString* error, double forcedScale) {
  // The file is mapped, not read into memory: the index holds only the part being read.
  QMutexLocker lock(&StyleFonts::importLock());
  StyleFonts::clear();
  PairIndex px;
  QString openError;
  const bool built = px.buildFromFile(path, &openError);
  if (!openError.isEmpty()) {
    if (error) *error = openError;
    return false;
  }
  const bool ok = importIndexed(px, built, result, error, forcedScale, kMaxBlockCopyRecords);
  if (px.changed()) {
    result = Result();
    if (error) *error = MappedFile::changedText(path);
    return false;
  }
  return ok;
}

}  // namespace DxfImport
