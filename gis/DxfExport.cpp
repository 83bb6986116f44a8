// The frame of a DXF file: header, tables, the two layout blocks and (2013) the objects;
// the entities come from DxfExportEntities.cpp.
#include "gis/DxfExport.h"
#include "base/AtomicFile.h"

#include <QBuffer>
#include <QSaveFile>

#include <charconv>
#include <cmath>

#include "gis/DxfExportContext.h"
#include "gis/DxfImport.h"
#include "gis/DxfPairIndex.h"
#include "gis/PaintedShapes.h"

namespace DxfExport {

namespace {

// One line pattern for the LTYPE table. The sign of a dash carries its meaning, so tables() sums
// absolute values to get the pattern length.
struct Linetype {
  const char* name;
  const char* description;
  std::vector<double> dashes;  // metres: positive dash, negative gap, 0 dot
};

// Built once and shared. tables() takes both the LTYPE record count and the records from this
// list, so a pattern added here needs no second change there.
const std::vector<Linetype>& linetypes() {
  static const std::vector<Linetype> t = {
      {"DASHED", "Dashed __ __ __", {0.5, -0.25}},
      {"DOT", "Dot . . . .", {0.0, -0.25}},
      {"DASHDOT", "Dash dot __ . __ .", {0.5, -0.25, 0.0, -0.25}},
      {"DIVIDE", "Divide __ . . __", {0.5, -0.25, 0.0, -0.25, 0.0, -0.25}},
      {"DASHED2", "Dashed (.5x) _ _ _", {0.25, -0.125}},
  };
  return t;
}

// Opens a table and leaves it open: the caller writes its records and then ENDTAB. The caller also
// draws the handle, because entry() needs the same one as the owner of each record, and must pass
// the number of records that follow. R12 gets neither handle nor subclass markers.
void table(Context& x, const char* name, const QString& h, int count,
           const char* subclass2 = nullptr) {
  DxfWriter& w = x.w;
  w.raw(0, "TABLE");
  w.raw(2, name);
  if (!w.r12()) {
    w.str(5, h);
    w.raw(330, "0");
    w.raw(100, "AcDbSymbolTable");
  }
  w.integer(70, count);
  if (subclass2 && !w.r12()) w.raw(100, subclass2);
}

// Starts one table record with a fresh handle, owned by the table. DIMSTYLE passes 105 as
// handleCode, since DXF keeps group 5 of that record for another value.
void entry(Context& x, const char* type, const QString& tableHandle, const char* subclass,
           int handleCode = 5) {
  DxfWriter& w = x.w;
  w.head(type, w.handle(), tableHandle, handleCode);
  if (!w.r12()) {
    w.raw(100, "AcDbSymbolTableRecord");
    w.raw(100, subclass);
  }
}

// Writes to a writer of its own, not to x.w, because the seed is known only after the tables and
// blocks have drawn their handles, while this section must come first in the file. QRectF::top()
// is the smaller y, so left/top is the minimum corner and right/bottom the maximum.
void header(Context& x, DxfWriter& w, std::uint64_t seed, const QRectF& ext) {
  const bool r12 = w.r12();
  w.raw(0, "SECTION");
  w.raw(2, "HEADER");
  w.raw(9, "$ACADVER");
  w.raw(1, r12 ? "AC1009" : "AC1027");
  w.raw(9, "$DWGCODEPAGE");
  w.raw(3, "ANSI_1252");
  w.raw(9, "$INSBASE");
  w.num(10, 0);
  w.num(20, 0);
  w.num(30, 0);
  w.raw(9, "$EXTMIN");
  w.num(10, ext.left());
  w.num(20, ext.top());
  w.num(30, 0);
  w.raw(9, "$EXTMAX");
  w.num(10, ext.right());
  w.num(20, ext.bottom());
  w.num(30, 0);
  if (!r12) {
    w.raw(9, "$INSUNITS");
    w.integer(70, 6);
    w.raw(9, "$MEASUREMENT");
    w.integer(70, 1);
    w.raw(9, "$HANDSEED");
    w.str(5, QString::number(seed, 16).toUpper());
  }
  const double pd = x.c.pointMarkerSize;
  // The size is left out unless positive and finite: NaN fails the comparison and infinity the
  // second test. A negative $PDSIZE would be read as a percentage of the viewport.
  if (pd > 0 && std::isfinite(pd)) {
    w.raw(9, "$PDSIZE");
    w.num(40, pd);
  }
  w.raw(0, "ENDSEC");
}

}  // namespace

QByteArray number(double v) {
  // The test against zero also catches -0.0, which to_chars would write as "-0".
  if (!std::isfinite(v) || v == 0) return QByteArrayLiteral("0");
  char buf[32];
  // to_chars ignores the locale, so the decimal separator is a point on any system. It picks the
  // shorter of plain and exponent form: 0.1 gives "0.1", 100000 gives "1e+05". The longest double
  // takes 24 characters, so the buffer cannot overflow and the result needs no error check.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return QByteArray(buf, int(r.ptr - buf));
}

// An invalid colour gives 256, which DXF reads as "by layer". Otherwise the answer is the index
// from 1 to 255 with the smallest squared RGB distance; on a tie the lowest index wins because the
// comparison is strict. Alpha plays no part, as QColor::rgb() is always opaque.
int nearestAci(const QColor& c) {
  if (!c.isValid()) return 256;
  if (c.rgb() == QColor(0xd7, 0xdd, 0xe5).rgb()) return 7;
  // Drawings use few colours many times: each is searched once per thread.
  thread_local QHash<QRgb, int> known;
  const auto hit = known.constFind(c.rgb());
  if (hit != known.constEnd()) return hit.value();
  int best = 1;
  long bestD = -1;
  for (int n = 1; n < 256; ++n) {
    // Index 7 is shown by CAD programs as black or white depending on the background, so it stands
    // for the reader's default grey alone and is not offered as a near match for other colours.
    if (n == 7) continue;
    const QColor a = DxfImport::aciColor(n);
    const long dr = a.red() - c.red(), dg = a.green() - c.green(), db = a.blue() - c.blue();
    const long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      best = n;
      bestD = d;
    }
  }
  // Keeps the cache bounded when a drawing has very many colours. Dropping it costs new searches
  // but never changes a result.
  if (known.size() > 65536) known.clear();
  known.insert(c.rgb(), best);
  return best;
}

// Makes a name DXF accepts: " a/b " becomes "a_b" and a blank name becomes "0". Different names
// can give the same result ("a/b" and "a:b"), so collectNames() has to settle clashes itself.
QString symbolName(const QString& name) {
  QString s = name.trimmed();
  for (QChar& ch : s)
    if (QStringLiteral("<>/\\\":;?*|=`,").contains(ch) || ch.unicode() < 0x20)
      ch = QLatin1Char('_');
  return s.isEmpty() ? QStringLiteral("0") : s;
}

// Writes the groups common to entities and leaves the entity open for its own data. An invalid
// colour becomes 62 = 256 without a 420, so the entity takes the colour of its layer.
void Context::entity(const char* type, const QString& layerName, const QColor& color,
                     const char* linetype) {
  w.head(type, w.handle(), modelSpace);
  if (!w.r12()) w.raw(100, "AcDbEntity");
  w.str(8, layer(layerName));
  if (linetype) w.raw(6, linetype);
  const int aci = nearestAci(color);
  w.integer(62, aci);
  // R12 has just the palette index; 2013 also gets the exact colour as 0xRRGGBB, so (255, 128, 0)
  // is written as 16744448.
  if (!w.r12() && color.isValid()) w.integer(420, static_cast<long long>(color.rgb() & 0xffffff));
}

namespace {

// Fills the name maps, layer list and styles of the context, and must run before tables() and the
// entities, which read them. "0" goes in first so that the file has this layer even for an empty
// drawing and no other name can take it.
void collectNames(Context& x) {
  const CadCanvas& c = x.c;
  QStringList names{QStringLiteral("0")};
  QSet<QString> seen{QStringLiteral("0")};
  auto add = [&](const QString& n0) {
    const QString n = n0.trimmed().isEmpty() ? QStringLiteral("0") : n0;
    if (!seen.contains(n)) {
      seen.insert(n);
      names << n;
    }
  };
  for (const QString& n : c.layerNames()) add(n);
  for (const QString& n : c.layerColors.keys()) add(n);
  for (std::size_t i = 0; i < c.polylineLayers.size(); ++i) add(c.polylineLayers.at(i));
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) add(c.surveyPoints.at(i).layer);
  for (std::size_t i = 0; i < c.textLabels.size(); ++i) add(c.textLabels.at(i).layer);
  for (std::size_t i = 0; i < c.hatches.size(); ++i) add(c.hatches.at(i).layer);
  // DXF names are compared without case: layers that differ only in case are one layer of
  // the file, named after the first (shown when any of them is). Names with characters DXF
  // forbids get a free variant.
  QHash<QString, QString> byKey;  // nameKey of a drawing name -> its DXF name
  QSet<QString> taken;            // nameKey of the DXF names given
  for (const QString& n : names) {
    const QString key = DxfImport::nameKey(n);
    const auto same = byKey.constFind(key);
    // The merged name points to the DXF name already given and is not added to x.layers, so the
    // LAYER table gets one record for both. Its colour and lock state therefore come from the
    // first name.
    if (same != byKey.constEnd()) {
      x.layerName.insert(n, same.value());
      x.shown[same.value()] = x.shown.value(same.value()) || c.isLayerVisible(n);
      ++x.sum.layersMerged;
      continue;
    }
    QString d = symbolName(n);
    if (d != n) ++x.sum.layersRenamed;
    // With "a/b" and then "a:b", the second also becomes "a_b", finds it taken and ends as
    // "a_b_2". The count goes up once per layer: here the replaced character has counted it
    // already, whereas a layer really named "a_b" is counted inside this branch.
    if (taken.contains(DxfImport::nameKey(d))) {
      if (d == n) ++x.sum.layersRenamed;
      int k = 2;
      while (taken.contains(DxfImport::nameKey(d + QLatin1Char('_') + QString::number(k)))) ++k;
      d += QLatin1Char('_') + QString::number(k);
    }
    taken.insert(DxfImport::nameKey(d));
    byKey.insert(key, d);
    x.layerName.insert(n, d);
    x.shown.insert(d, c.isLayerVisible(n));
    x.layers << n;
  }

  // Starts with the key of the Standard style, which tables() writes on its own. Unlike layers,
  // families whose names share a key are not merged: the later one gets a numbered style, and
  // styleOfFamily leads from the family to it. Texts without a family add no style.
  QSet<QString> styleTaken{QStringLiteral("standard")};
  for (std::size_t i = 0; i < c.textLabels.size(); ++i) {
    const QString f = c.textLabels.at(i).fontFamily.trimmed();
    if (f.isEmpty() || x.styleOfFamily.contains(f)) continue;
    QString d = symbolName(f);
    int k = 2;
    QString cand = d;
    while (styleTaken.contains(DxfImport::nameKey(cand)))
      cand = d + QLatin1Char('_') + QString::number(k++);
    styleTaken.insert(DxfImport::nameKey(cand));
    x.styleOfFamily.insert(f, cand);
    x.styles.insert(cand, f);
  }
}

// Opens the TABLES section but does not close it: emitFile() may still add BLOCK_RECORD, and then
// writes ENDSEC. The variable t holds the handle of the current table, and the ltype and style
// lambdas capture it by reference, so it must be drawn before they run.
void tables(Context& x, const QRectF& ext) {
  DxfWriter& w = x.w;
  const bool r12 = w.r12();
  w.raw(0, "SECTION");
  w.raw(2, "TABLES");

  QString t = w.handle();
  table(x, "VPORT", t, 1);
  entry(x, "VPORT", t, "AcDbViewportTableRecord");
  w.raw(2, "*Active");
  w.integer(70, 0);
  w.num(10, 0);
  w.num(20, 0);
  w.num(11, 1);
  w.num(21, 1);
  w.num(12, ext.center().x());
  w.num(22, ext.center().y());
  w.num(13, 0);
  w.num(23, 0);
  w.num(14, 10);
  w.num(24, 10);
  w.num(15, 10);
  w.num(25, 10);
  w.num(16, 0);
  w.num(26, 0);
  w.num(36, 1);
  w.num(17, 0);
  w.num(27, 0);
  w.num(37, 0);
  // View height that fits the whole drawing at the aspect ratio of 1.5 written next, with a tenth
  // to spare. For 300 by 100 it is max(100, 200, 1) * 1.1 = 220, which shows a width of 330. The
  // floor of 1 keeps a tiny drawing from giving a view of almost no height.
  w.num(40, std::max({ext.height(), ext.width() / 1.5, 1.0}) * 1.1);
  w.num(41, 1.5);
  w.num(42, 50);
  w.num(43, 0);
  w.num(44, 0);
  w.num(50, 0);
  w.num(51, 0);
  w.integer(71, 0);
  w.integer(72, 100);
  w.integer(73, 1);
  w.integer(74, 3);
  w.integer(75, 0);
  w.integer(76, 0);
  w.integer(77, 0);
  w.integer(78, 0);
  w.raw(0, "ENDTAB");

  t = w.handle();
  const auto& lts = linetypes();
  // The extra records are the solid line alone in R12, and ByBlock, ByLayer and the solid line in
  // 2013.
  table(x, "LTYPE", t, int(lts.size()) + (r12 ? 1 : 3));
  auto ltype = [&](const char* name, const char* desc, const std::vector<double>& d) {
    entry(x, "LTYPE", t, "AcDbLinetypeTableRecord");
    w.raw(2, name);
    w.integer(70, 0);
    w.raw(3, desc);
    w.integer(72, 65);
    w.integer(73, int(d.size()));
    // Pattern length counts gaps as well as dashes: DASHDOT gives 0.5 + 0.25 + 0 + 0.25 = 1.
    double total = 0;
    for (double v : d) total += std::fabs(v);
    w.num(40, total);
    for (double v : d) {
      w.num(49, v);
      if (!r12) w.integer(74, 0);
    }
  };
  if (!r12) {
    ltype("ByBlock", "", {});
    ltype("ByLayer", "", {});
  }
  ltype(r12 ? "CONTINUOUS" : "Continuous", "Solid line", {});
  for (const Linetype& l : lts) ltype(l.name, l.description, l.dashes);
  w.raw(0, "ENDTAB");

  t = w.handle();
  table(x, "LAYER", t, int(x.layers.size()));
  for (const QString& n : std::as_const(x.layers)) {
    entry(x, "LAYER", t, "AcDbLayerTableRecord");
    const QString name = x.layerName.value(n);
    w.str(2, name);
    w.integer(70, x.c.isLayerLocked(n) ? 4 : 0);
    const QColor col = x.c.layerColor(n);
    const int aci = nearestAci(col);
    // A negative colour index marks a layer that is switched off. Visibility is looked up by DXF
    // name, because merged layers share one flag.
    w.integer(62, x.shown.value(name) ? aci : -aci);
    if (!r12) w.integer(420, static_cast<long long>(col.rgb() & 0xffffff));
    w.raw(6, r12 ? "CONTINUOUS" : "Continuous");
    if (!r12) w.integer(370, -3);
  }
  w.raw(0, "ENDTAB");

  t = w.handle();
  table(x, "STYLE", t, 1 + int(x.styles.size()));
  auto style = [&](const QString& name, const QString& family) {
    entry(x, "STYLE", t, "AcDbTextStyleTableRecord");
    w.str(2, name);
    w.integer(70, 0);
    w.num(40, 0);
    w.num(41, 1);
    w.num(50, 0);
    w.integer(71, 0);
    w.num(42, 2.5);
    // The file name is derived from the family, not looked up: "Times New Roman" gives
    // "timesnewroman.ttf". That need not be the real font file, hence the family itself in the
    // extended data below.
    QString file = family.isEmpty()
                       ? QStringLiteral("txt.shx")
                       : family.toLower().remove(QLatin1Char(' ')) + QStringLiteral(".ttf");
    w.str(3, file);
    w.raw(4, "");
    if (!family.isEmpty()) {
      // The family itself, as CAD programs keep it for TrueType styles.
      w.raw(1001, "ACAD");
      w.str(1000, family);
      w.integer(1071, 0);
    }
  };
  style(QStringLiteral("Standard"), QString());
  for (auto it = x.styles.constBegin(); it != x.styles.constEnd(); ++it)
    style(it.key(), it.value());
  w.raw(0, "ENDTAB");

  t = w.handle();
  table(x, "VIEW", t, 0);
  w.raw(0, "ENDTAB");
  t = w.handle();
  table(x, "UCS", t, 0);
  w.raw(0, "ENDTAB");

  t = w.handle();
  table(x, "APPID", t, 2);
  // An application name used in a 1001 group has to be registered here; the text styles above use
  // ACAD. The count passed to table() must follow this list.
  for (const char* app : {"ACAD", "MARVENDO"}) {
    entry(x, "APPID", t, "AcDbRegAppTableRecord");
    w.raw(2, app);
    w.integer(70, 0);
  }
  w.raw(0, "ENDTAB");

  t = w.handle();
  table(x, "DIMSTYLE", t, 1, "AcDbDimStyleTable");
  if (!r12) w.integer(71, 0);
  entry(x, "DIMSTYLE", t, "AcDbDimStyleTableRecord", 105);
  w.raw(2, "Standard");
  w.integer(70, 0);
  w.raw(0, "ENDTAB");
}

}  // namespace

namespace {

// Redo asks for a second pass with escapeAll set. It can come only from an R12 pass without it, so
// the second pass never asks again.
enum class Outcome { Written, Redo, Failed };

// Entities need at most this many handles: each drawing element gives one entity, a survey
// point up to sixteen labels, a table its painted lines and texts.
std::uint64_t entityHandleBound(const Context& x) {
  const CadCanvas& c = x.c;
  std::uint64_t n =
      16 + c.polylines.size() + 17 * std::uint64_t(c.surveyPoints.size()) + c.hatches.size();
  for (std::size_t i = 0; i < c.textLabels.size(); ++i)
    n += 1 + std::uint64_t(c.textLabels.at(i).text.count(QLatin1Char('\n')));
  for (const PaintedShapes::Shapes& s : x.tableShapes) n += s.lines.size() + s.texts.size();
  return n;
}

// Writes the complete file once. Bytes may have reached the sink before the outcome is Redo or
// Failed, so the caller must throw them away; the summary is filled in only on Written.
Outcome emitFile(const CadCanvas& canvas, bool r12, bool escapeAll, QIODevice* sink,
                 Summary* summary) {
  {
    Context x(canvas, r12, escapeAll);
    DxfWriter& w = x.w;
    collectNames(x);
    for (std::size_t i = 0; i < canvas.tables.size(); ++i)
      x.tableShapes.push_back(PaintedShapes::ofTable(canvas.tables.at(i)));
    QRectF ext = canvas.drawingBounds();
    // QRectF counts as valid only when width and height are both positive, so an empty drawing
    // gets a unit square and the header, viewport and layouts have finite extents.
    if (!ext.isValid() || !std::isfinite(ext.width()) || !std::isfinite(ext.height()))
      ext = QRectF(0, 0, 1, 1);

    // Handles of the owners, fixed first so that every entry can name its owner.
    const QString root = w.handle(), groups = w.handle(), layouts = w.handle();
    const QString layoutModel = w.handle(), layoutPaper = w.handle();
    const QString brTable = w.handle(), brModel = w.handle(), brPaper = w.handle();
    // R12 has no BLOCK_RECORD table, so its entities have no owner to name.
    x.modelSpace = r12 ? QString() : brModel;

    tables(x, ext);
    if (!r12) {
      table(x, "BLOCK_RECORD", brTable, 2);
      // Each block record points to its layout by 340, and that layout points back by 330 in the
      // OBJECTS section. Both sides use the handles drawn above and must stay paired.
      for (const auto& [h, name, layout] : {std::tuple{brModel, "*Model_Space", layoutModel},
                                            std::tuple{brPaper, "*Paper_Space", layoutPaper}}) {
        w.head("BLOCK_RECORD", h, brTable);
        w.raw(100, "AcDbSymbolTableRecord");
        w.raw(100, "AcDbBlockTableRecord");
        w.raw(2, name);
        w.str(340, layout);
        w.integer(70, 0);
        w.integer(280, 1);
        w.integer(281, 0);
      }
      w.raw(0, "ENDTAB");
    }
    w.raw(0, "ENDSEC");

    w.raw(0, "SECTION");
    w.raw(2, "BLOCKS");
    for (const auto& [owner, name, paper] :
         {std::tuple{brModel, "*Model_Space", false}, std::tuple{brPaper, "*Paper_Space", true}}) {
      const char* blockName = r12 ? (paper ? "$PAPER_SPACE" : "$MODEL_SPACE") : name;
      w.head("BLOCK", w.handle(), owner);
      if (!r12) w.raw(100, "AcDbEntity");
      if (paper && !r12) w.integer(67, 1);
      w.raw(8, "0");
      if (!r12) w.raw(100, "AcDbBlockBegin");
      w.raw(2, blockName);
      w.integer(70, 0);
      w.num(10, 0);
      w.num(20, 0);
      w.num(30, 0);
      w.raw(3, blockName);
      w.raw(1, "");
      w.head("ENDBLK", w.handle(), owner);
      if (!r12) w.raw(100, "AcDbEntity");
      if (paper && !r12) w.integer(67, 1);
      w.raw(8, "0");
      if (!r12) w.raw(100, "AcDbBlockEnd");
    }
    w.raw(0, "ENDSEC");

    // The header goes first and names the next free handle: room for every entity is kept.
    DxfWriter head(r12, escapeAll);
    // handleSeed() is read after tables and blocks are done, so it lies past their handles. Until
    // here x.w has had no sink; it gets one only after the header is flushed, which puts the
    // header first. OBJECTS draws no new handles, so the bound need cover only entities.
    header(x, head, w.handleSeed() + entityHandleBound(x), ext);
    head.setSink(sink);
    head.flush();
    w.setSink(sink);
    w.flush();

    w.raw(0, "SECTION");
    w.raw(2, "ENTITIES");
    writeEntities(x);
    w.raw(0, "ENDSEC");

    if (!r12) {
      w.raw(0, "SECTION");
      w.raw(2, "OBJECTS");
      w.head("DICTIONARY", root, QStringLiteral("0"));
      w.raw(100, "AcDbDictionary");
      w.integer(281, 1);
      w.raw(3, "ACAD_GROUP");
      w.str(350, groups);
      w.raw(3, "ACAD_LAYOUT");
      w.str(350, layouts);
      w.head("DICTIONARY", groups, root);
      w.raw(100, "AcDbDictionary");
      w.integer(281, 1);
      w.head("DICTIONARY", layouts, root);
      w.raw(100, "AcDbDictionary");
      w.integer(281, 1);
      w.raw(3, "Layout1");
      w.str(350, layoutPaper);
      w.raw(3, "Model");
      w.str(350, layoutModel);
      // The handles must be the ones listed in the layouts dictionary just above. The owner in
      // head() is that dictionary, while the closing 330 names the block record whose contents the
      // layout shows.
      for (const auto& [h, name, owner, order] : {std::tuple{layoutModel, "Model", brModel, 0},
                                                  std::tuple{layoutPaper, "Layout1", brPaper, 1}}) {
        w.head("LAYOUT", h, layouts);
        w.raw(100, "AcDbPlotSettings");
        w.raw(1, "");
        w.raw(2, "");
        w.raw(4, "");
        w.raw(6, "");
        for (int code = 40; code <= 49; ++code) w.num(code, 0);
        w.num(140, 0);
        w.num(141, 0);
        w.num(142, 1);
        w.num(143, 1);
        w.integer(70, order == 0 ? 1712 : 688);
        w.integer(72, 1);
        w.integer(73, 0);
        w.integer(74, 5);
        w.raw(7, "");
        w.integer(75, 16);
        w.integer(76, 0);
        w.integer(77, 2);
        w.integer(78, 300);
        w.num(147, 1);
        w.num(148, 0);
        w.num(149, 0);
        w.raw(100, "AcDbLayout");
        w.raw(1, name);
        w.integer(70, 1);
        w.integer(71, order);
        w.num(10, 0);
        w.num(20, 0);
        w.num(11, 420);
        w.num(21, 297);
        w.num(12, 0);
        w.num(22, 0);
        w.num(32, 0);
        w.num(14, ext.left());
        w.num(24, ext.top());
        w.num(34, 0);
        w.num(15, ext.right());
        w.num(25, ext.bottom());
        w.num(35, 0);
        w.num(146, 0);
        w.num(13, 0);
        w.num(23, 0);
        w.num(33, 0);
        w.num(16, 1);
        w.num(26, 0);
        w.num(36, 0);
        w.num(17, 0);
        w.num(27, 1);
        w.num(37, 0);
        w.integer(76, 0);
        w.str(330, owner);
      }
      w.raw(0, "ENDSEC");
    }
    w.raw(0, "EOF");
    w.flush();
    // Both writers feed the same sink, and either may have failed. This is tested after the last
    // flush and before Redo, so a write error is not answered with another pass.
    if (w.failed() || head.failed()) return Outcome::Failed;
    // R12 text is ANSI_1252 with escapes; if its Latin-1 letters happened to form valid UTF-8,
    // a reader would take the file for UTF-8: then every such letter is written as an escape.
    if (r12 && !escapeAll && w.needsEscapes()) return Outcome::Redo;
    x.sum.imagesLeftOut = int(canvas.images.size());
    x.sum.rastersLeftOut = int(canvas.rasters.size());
    if (summary) *summary = x.sum;
  }
  return Outcome::Written;
}

}  // namespace

QByteArray build(const CadCanvas& canvas, bool r12, Summary* summary) {
  for (bool escapeAll : {false, true}) {
    // A new buffer for each pass drops the bytes of a rejected one.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    if (emitFile(canvas, r12, escapeAll, &buf, summary) == Outcome::Written) return buf.data();
  }
  return QByteArray();
}

bool write(const CadCanvas& canvas, const QString& path, bool r12, QString* error,
           Summary* summary) {
  for (bool escapeAll : {false, true}) {
    // Each pass has its own QSaveFile, which writes to a temporary file; the target is replaced
    // only by commit().
    QSaveFile f(path);
    // Unbuffered: Qt's commit does not see a failed flush of its buffer (a full disk or a
    // file-size limit would leave a cut file behind a reported success), a direct write does.
    if (!AtomicFile::open(f, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
      if (error)
        *error = QStringLiteral("Não foi possível gravar o arquivo DXF: %1")
                     .arg(AtomicFile::errorText(f));
      return false;
    }
    AtomicFile::Sink sink(f);
    const Outcome o = emitFile(canvas, r12, escapeAll, &sink, summary);
    if (o == Outcome::Redo) {
      f.cancelWriting();
      continue;
    }
    // After a failed pass commit() is not reached, so the old file stays. The reason is read
    // before cancelWriting(), which sets an error text of its own.
    if (o == Outcome::Failed || !AtomicFile::commit(f)) {
      if (error)
        *error = QStringLiteral("Não foi possível gravar o arquivo DXF: %1")
                     .arg(AtomicFile::errorText(f));
      f.cancelWriting();
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace DxfExport
