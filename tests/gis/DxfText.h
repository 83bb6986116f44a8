/*
 * Builds DXF bytes in memory, runs them through the importer and turns the result into text. A
 * case lists entities as short items, file() wraps them into sections, import() writes the bytes
 * to a temporary file and reads it back into a Result, and describe() gives the string to compare.
 * The functions keep no state between calls.
 */
#pragma once
// Small DXF texts for the reader's tests: groups written as "code|value" items, a whole
// result described as text so that a case compares every field at once.
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "gis/DxfImport.h"

namespace DxfText {

// "0|LINE" -> "0\nLINE\n".
inline QByteArray groups(const QStringList& items) {
  QByteArray out;
  for (const QString& it : items) {
    // Only the first bar splits the item, so a value may hold bars of its own: "1|a|b" gives code
    // 1 and value "a|b".
    const int bar = int(it.indexOf(QLatin1Char('|')));
    out += it.left(bar).toUtf8() + '\n' + it.mid(bar + 1).toUtf8() + '\n';
  }
  return out;
}

inline QByteArray section(const char* name, const QStringList& items) {
  return groups({QStringLiteral("0|SECTION"), QStringLiteral("2|") + QLatin1String(name)}) +
         groups(items) + groups({QStringLiteral("0|ENDSEC")});
}

inline QByteArray file(const QStringList& entities, const QStringList& header = {},
                       const QStringList& tables = {}, const QStringList& blocks = {}) {
  QByteArray out;
  // An empty header, tables or blocks list leaves its section out, while ENTITIES is written even
  // when empty, so file({}) is still a complete drawing.
  if (!header.isEmpty()) out += section("HEADER", header);
  if (!tables.isEmpty()) out += section("TABLES", tables);
  if (!blocks.isEmpty()) out += section("BLOCKS", blocks);
  out += section("ENTITIES", entities);
  out += groups({QStringLiteral("0|EOF")});
  return out;
}

inline QString num(double v) {
  // Ten significant digits: 7400000.123456 prints as 7400000.123, so smaller differences do not
  // show in a comparison.
  return QString::number(v, 'g', 10);
}
inline QString pt(const QPointF& p) {
  return num(p.x()) + QLatin1Char(',') + num(p.y());
}

// One line per record; polylines list every point.
inline QString describe(const DxfImport::Result& r) {
  // Expected strings depend on this order: layers, polylines, texts, hatches, points, then the
  // counters.
  QStringList out;
  for (const auto& l : r.layers)
    out << QStringLiteral("layer %1 %2 %3").arg(l.name, l.color.name(), l.visible ? "on" : "off");
  for (const auto& p : r.polylines) {
    QStringList pts;
    for (const QPointF& q : p.points) pts << pt(q);
    // Each arg call fills the lowest markers still left, so the calls must stay in marker order.
    out << QStringLiteral("pl %1 %2 pen%3 z=%4 [%5]")
               .arg(p.layer, p.color.name())
               .arg(p.penStyle)
               .arg(num(p.elevation), pts.join(' '));
  }
  for (const auto& t : r.texts)
    out << QStringLiteral("text \"%1\" %2 h=%3 r=%4 %5 %6 a=%7/%8 o=%9 e=%10 f=%11")
               .arg(t.text, pt(t.pos), num(t.height), num(t.rotation), t.color.name(), t.layer)
               .arg(t.hAlign)
               .arg(t.vAlign)
               .arg(t.surveyPointOrder)
               .arg(t.elevationLabel ? 1 : 0)
               .arg(t.fontFamily);
  for (const auto& h : r.hatches) {
    QStringList loops;
    for (const auto& l : h.loops) {
      QStringList pts;
      for (const QPointF& q : l) pts << pt(q);
      loops << pts.join(' ');
    }
    // Each loop gets its own braces: two loops print as {0,0 1,0 1,1}{2,2 3,2 3,3}.
    out << QStringLiteral("hatch %1 %2 {%3}").arg(h.layer, h.color.name(), loops.join("}{"));
  }
  for (const auto& p : r.points)
    out << QStringLiteral("point %1 %2 %3 m=%4 t=%5 o=%6 z=%7 s=%8/%9/%10")
               .arg(pt(p.pos), p.color.name(), p.layer, num(p.markerSize), num(p.textHeight))
               .arg(p.order)
               .arg(num(p.elevation), num(p.sigmaX), num(p.sigmaY), num(p.sigmaZ));
  // From here on a line appears only for a nonzero counter or a set flag, so an expected string
  // names just what happened.
  if (r.unsupportedCount)
    out << QStringLiteral("unsupported %1 %2")
               .arg(r.unsupportedCount)
               .arg(r.unsupportedTypes.join(','));
  if (r.blockCopiesCut) out << QStringLiteral("cut");
  if (r.frozenInsertRecords)
    out << QStringLiteral("frozen %1 %2")
               .arg(r.frozenInsertRecords)
               .arg(r.frozenInsertLayers.join(','));
  if (r.paperSpaceCount) out << QStringLiteral("paper %1").arg(r.paperSpaceCount);
  if (r.invisibleRecords)
    out << QStringLiteral("invisible %1 %2").arg(r.invisibleRecords).arg(r.invisibleLayer);
  if (r.refusedNumbers)
    out << QStringLiteral("refused %1 %2")
               .arg(r.refusedNumbers)
               .arg(r.refusedNumberTypes.join(','));
  return out.join('\n');
}

// Imports bytes through a file, as the window does.
inline bool import(const QByteArray& bytes, DxfImport::Result* r, QString* error = nullptr,
                   double forced = 0) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("t.dxf"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(bytes);
  // Closing flushes the buffered bytes; the importer opens the file by path and must find all of
  // them.
  f.close();
  return DxfImport::importDxf(path, *r, error, forced);
}

}  // namespace DxfText
