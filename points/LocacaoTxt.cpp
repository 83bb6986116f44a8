/*
 * Turns a perimeter ring and the drawing's survey points into the text of a stake-out file, and
 * saves it. The ring can first be rotated to a chosen start; buildLocacaoTxtLines then matches
 * vertices with nearby points and gives full lines, selectColumns cuts them down, and write stores
 * the result. The full lines are split again at their commas, so names are cleaned of commas
 * before they go in. Positions hold easting in x and northing in y, while the lines put northing
 * first.
 */
#include "points/LocacaoTxt.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <cmath>

#include "base/AtomicFile.h"
#include "canvas/DrawingRecords.h"
#include "sigef/VirtualVertexData.h"

// Set back to zero by each build, so it has to be read before the next one. Being a plain global,
// it needs builds to run one at a time.
int locacaoVirtualDoubts = 0;

namespace {

bool closesOnFirst(const QList<QPointF>& ring) {
  // One centimetre of slack accepts a closing vertex that is not bit for bit the first. A single
  // point never counts as closed, so it is not removed.
  return ring.size() > 1 && QLineF(ring.first(), ring.last()).length() <= 0.01;
}

double distance(const QPointF& a, const QPointF& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Commas and line breaks inside a name would shift the equipment's columns.
QString fieldSafe(const QString& name) {
  QString out = name;
  // Each offending character becomes one space. The control category includes tab, CR and LF.
  for (QChar& c : out)
    if (c == QLatin1Char(',') || c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return out;
}

bool hasData(const LocacaoPoint& p) {
  // Zero stands for "not known" here. One non-zero value is enough: altitude 0 with a sigma of
  // 0.012 still counts as data.
  return p.altitude != 0 || p.sigma1 != 0 || p.sigma2 != 0 || p.sigma3 != 0;
}

// Imported survey points first, then imported SIGEF parcels (not their neighbours), then any.
int layerRank(const QString& layer) {
  if (layer.compare(QLatin1String("Pontos_Importados"), Qt::CaseInsensitive) == 0) return 0;
  if (layer.startsWith(QLatin1String("SIGEF_Importado"), Qt::CaseInsensitive) &&
      !layer.endsWith(QLatin1String("_Confrontantes"), Qt::CaseInsensitive))
    return 1;
  return 2;
}

QString fixed(double v, int decimals) {
  // QString::number ignores the locale and writes a decimal point; a decimal comma would split the
  // field in two.
  return QString::number(v, 'f', decimals);
}

}  // namespace

QList<QPointF> locacaoRingFrom(const QList<QPointF>& ring, const QPointF& click, bool north) {
  QList<QPointF> pts = ring;
  if (closesOnFirst(pts)) pts.removeLast();
  // Returns the ring as it was given, with its closing vertex if it had one, not the shortened
  // copy.
  if (pts.size() < 3) return ring;
  int start = 0;
  for (int i = 1; i < pts.size(); ++i) {
    if (north) {
      const QPointF& a = pts[i];
      const QPointF& b = pts[start];
      // Northings within 1e-9 count as equal and the western vertex wins: of (5, 10) and (2, 10)
      // the start is (2, 10).
      if (a.y() > b.y() + 1e-9 || (std::abs(a.y() - b.y()) <= 1e-9 && a.x() < b.x())) start = i;
    } else if (distance(pts[i], click) < distance(pts[start], click)) {
      start = i;
    }
  }
  // The direction of travel is kept: A, B, C, D with start 2 becomes C, D, A, B, and then C again
  // to close.
  QList<QPointF> out = pts.mid(start) + pts.mid(0, start);
  out.append(pts[start]);
  return out;
}

QStringList buildLocacaoTxtLines(const QList<QPointF>& ring, const QList<LocacaoPoint>& points,
                                 int* named, int* withData, QList<LocacaoBorrow>* borrows) {
  // All outputs are cleared before the early return, so an empty ring leaves no counts from an
  // earlier call.
  locacaoVirtualDoubts = 0;
  if (named) *named = 0;
  if (withData) *withData = 0;
  if (borrows) borrows->clear();
  QList<QPointF> pts = ring;
  if (closesOnFirst(pts)) pts.removeLast();
  if (pts.isEmpty()) return {};

  // The survey points as the inheritance of virtual vertices reads them, made on first need.
  QList<DrawingRecords::SurveyPoint> sources;
  bool sourcesMade = false;
  auto makeSources = [&] {
    if (sourcesMade) return;
    sourcesMade = true;
    sources.reserve(points.size());
    for (const LocacaoPoint& p : points) {
      DrawingRecords::SurveyPoint s;
      s.name = p.name;
      s.x = p.position.x();
      s.y = p.position.y();
      s.elevation = p.altitude;
      s.sigmaX = p.sigma1;
      s.sigmaY = p.sigma2;
      s.sigmaZ = p.sigma3;
      s.layer = p.layer;
      sources.append(s);
    }
  };

  // Names and data come from points within half a metre of a vertex. The vertices go into
  // a grid of 1 m cells, each vertex under every cell its half-metre disc reaches, so one
  // pass over the points looks up one cell per point. Points come in drawing order and
  // only a strictly nearer one replaces the best so far: ties keep the earlier point, as a
  // scan in drawing order gives.
  constexpr double kNameRadius = 0.5000001;
  // Keeps NaN, infinities and huge values away from the cast to qint64 in cellOf, which is
  // undefined for what does not fit. Such vertices still get a line, but no match.
  auto searchable = [](const QPointF& q) {
    return std::isfinite(q.x()) && std::isfinite(q.y()) && std::abs(q.x()) < 1e15 &&
           std::abs(q.y()) < 1e15;
  };
  // floor, not a plain cast: truncation would put -0.3 and 0.3 into the same cell 0 and make that
  // cell two metres wide.
  auto cellOf = [](double v) { return qint64(std::floor(v)); };
  QHash<QPair<qint64, qint64>, QList<int>> cells;
  for (int k = 0; k < pts.size(); ++k) {
    const QPointF& v = pts[k];
    if (!searchable(v)) continue;
    // A vertex at x = 10.2 reaches cells 9 and 10; one at 10.5 reaches 9, 10 and 11, because the
    // radius is slightly over half a metre.
    for (qint64 gx = cellOf(v.x() - kNameRadius); gx <= cellOf(v.x() + kNameRadius); ++gx)
      for (qint64 gy = cellOf(v.y() - kNameRadius); gy <= cellOf(v.y() + kNameRadius); ++gy)
        cells[{gx, gy}].append(k);
  }
  struct Found {
    int nameAt = -1, dataAt = -1;
    double nameDist = 0, dataDist = 0;
    int dataRank = 3;
  };
  QList<Found> found(pts.size());
  for (int i = 0; i < points.size() && !cells.isEmpty(); ++i) {
    const LocacaoPoint& p = points[i];
    if (!searchable(p.position)) continue;
    const auto it = cells.constFind({cellOf(p.position.x()), cellOf(p.position.y())});
    if (it == cells.constEnd()) continue;
    for (const int k : *it) {
      Found& f = found[k];
      const double d = distance(pts[k], p.position);
      // Only visible points with a non-blank name can name a vertex. Hidden points may still
      // supply data below, so name and data can come from different points.
      if (p.visible && d < kNameRadius && (f.nameAt < 0 || d < f.nameDist) &&
          !p.name.trimmed().isEmpty()) {
        f.nameAt = i;
        f.nameDist = d;
      }
      if (d <= 0.5 && hasData(p)) {
        const int rank = layerRank(p.layer);
        // Layer rank beats distance: an imported survey point at 0.4 m wins over a point on an
        // ordinary layer at 0.01 m. Distance decides only within one rank.
        if (f.dataAt < 0 || rank < f.dataRank || (rank == f.dataRank && d < f.dataDist)) {
          f.dataAt = i;
          f.dataDist = d;
          f.dataRank = rank;
        }
      }
    }
  }
  // Names found first: a generated "V<n>" then skips every name the file will hold.
  QSet<QString> produced;
  for (const Found& f : found)
    if (f.nameAt >= 0) produced.insert(fieldSafe(points[f.nameAt].name.trimmed()));

  QStringList lines;
  int nextV = 1;
  for (qsizetype k = 0; k < pts.size(); ++k) {
    const QPointF& v = pts[k];
    const int nameAt = found[k].nameAt, dataAt = found[k].dataAt;
    QString name;
    if (nameAt >= 0) {
      name = fieldSafe(points[nameAt].name.trimmed());
      if (named) ++*named;
    } else {
      while (produced.contains(QStringLiteral("V%1").arg(nextV))) ++nextV;
      // With V1 and V3 already taken by points, the generated names run V2, V4, V5.
      name = QStringLiteral("V%1").arg(nextV++);
      produced.insert(name);
    }

    // Values that stay unknown are written as 0.000, so every line has its seven fields.
    double alt = 0, s1 = 0, s2 = 0, s3 = 0;
    bool got = false;
    if (dataAt >= 0) {
      const LocacaoPoint& p = points[dataAt];
      alt = p.altitude;
      s1 = p.sigma1;
      s2 = p.sigma2;
      s3 = p.sigma3;
      got = true;
    }
    // Only names taken from a point get here, never generated ones, and only when the altitude or
    // all three sigmas are missing.
    if (nameAt >= 0 && isVirtualVertexCode(name) && (alt == 0 || (s1 == 0 && s2 == 0 && s3 == 0))) {
      DrawingRecords::SurveyPoint probe;
      probe.name = name;
      probe.x = v.x();
      probe.y = v.y();
      probe.elevation = alt;
      probe.sigmaX = s1;
      probe.sigmaY = s2;
      probe.sigmaZ = s3;
      QList<VirtualDataCandidate> doubts;
      VirtualDataSources used;
      makeSources();
      // The probe goes in with the values already known and is read back only on success;
      // otherwise the line keeps what it had.
      if (inheritVirtualVertexData(probe, v, sources, 6.0, &doubts, &used)) {
        if (borrows) borrows->append({name, used});
        alt = probe.elevation;
        s1 = probe.sigmaX;
        s2 = probe.sigmaY;
        s3 = probe.sigmaZ;
        got = true;
      }
      // Counted whether or not anything was inherited.
      if (!doubts.isEmpty()) ++locacaoVirtualDoubts;
    }
    if (got && withData) ++*withData;
    // The multi-argument arg() fills all places in one pass, so a name containing "%2" is not
    // expanded again.
    lines << QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                 .arg(name, fixed(v.y(), 4), fixed(v.x(), 4), fixed(alt, 3), fixed(s1, 3),
                      fixed(s2, 3), fixed(s3, 3));
  }
  return lines;
}

namespace LocacaoTxt {

QStringList columnNames() {
  // Same order as the fields of a built line, and as many as kColumns.
  return {QStringLiteral("Nome"),     QStringLiteral("Norte (N)"), QStringLiteral("Este (E)"),
          QStringLiteral("Altitude"), QStringLiteral("Sigma 1"),   QStringLiteral("Sigma 2"),
          QStringLiteral("Sigma 3")};
}

QList<bool> columnsFromSetting(const QString& stored) {
  QList<bool> out;
  // "101" unchecks the second column only; the four past the text stay checked.
  for (int i = 0; i < kColumns; ++i) out << (i >= stored.size() || stored[i] != QLatin1Char('0'));
  return out;
}

QString columnsToSetting(const QList<bool>& checked) {
  QString out;
  // Always writes seven digits. Here a missing entry becomes "0", whereas a missing digit reads
  // back as checked.
  for (int i = 0; i < kColumns; ++i)
    out += (i < checked.size() && checked[i]) ? QLatin1Char('1') : QLatin1Char('0');
  return out;
}

QStringList selectColumns(const QStringList& lines, const QList<bool>& checked) {
  QStringList out;
  out.reserve(lines.size());
  for (const QString& line : lines) {
    // Empty parts are kept so that a field's index remains its column number.
    const QStringList fields = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    QStringList kept;
    for (int i = 0; i < kColumns; ++i)
      if (i < checked.size() && checked[i]) kept << (i < fields.size() ? fields[i] : QString());
    // With nothing checked, each vertex still gives an empty line.
    out << kept.join(QLatin1Char(','));
  }
  return out;
}

int unnamedCount(const QStringList& lines) {
  // The comma is part of the match, so the name must be the first field with another after it:
  // "V12,7400000.0000" counts, "V12A,..." and a lone "V12" do not.
  static const QRegularExpression re(QStringLiteral("^V[0-9]+,"));
  int n = 0;
  for (const QString& l : lines)
    if (re.match(l).hasMatch()) ++n;
  return n;
}

QString proposedPath(const QString& drawingPath, const QString& objectName, const QString& home) {
  if (!drawingPath.isEmpty()) {
    const QFileInfo fi(drawingPath);
    // completeBaseName cuts only the last extension: "lote.v2.dwg" gives "lote.v2_locacao.txt".
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_locacao.txt"));
  }
  return QDir(home).filePath(objectName + QStringLiteral("_locacao.txt"));
}

bool write(const QString& path, const QStringList& lines, QString* error) {
  // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
  // failure before that leaves an existing file as it was.
  QSaveFile f(path);
  if (!AtomicFile::open(f, QIODevice::WriteOnly)) {
    if (error)
      *error =
          QStringLiteral("Não foi possível criar o arquivo: %1.").arg(AtomicFile::errorText(f));
    return false;
  }
  QByteArray bytes;
  for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
  // Commit is tried only after a complete write; cancelWriting then discards the temporary file.
  if (!AtomicFile::write(f, bytes) || !AtomicFile::commit(f)) {
    f.cancelWriting();
    if (error)
      *error =
          QStringLiteral("Não foi possível salvar o arquivo: %1.").arg(AtomicFile::errorText(f));
    return false;
  }
  return true;
}

}  // namespace LocacaoTxt
