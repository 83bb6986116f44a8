// The DXF writer checked by outside readers: ezdxf reads both versions with a clean audit and
// finds what was written; ogrinfo counts the same; the output is the same twice; a failed
// write keeps the old file.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "gis/CotasCurvas.h"
#include "gis/DxfDrawing.h"
#include "gis/DxfExport.h"
#include "gis/DxfImport.h"
#include "tests/common/RunTool.h"
#include "tests/gis/SampleDrawing.h"

// Builds drawings in a canvas, writes them as DXF and compares what outside readers or the
// program's own importer find with the same canvas, so most expected values are computed and not
// typed in. The Python readers print JSON in the order of the file, which lets the C++ side walk
// the canvas lists and the entities together. Where a test has an r12 column, it runs once for
// each DXF version. Each run has its own canvas and works in its own temporary folder where it
// writes files. What is shared is the process itself, whose file-size limit the last test lowers
// and must put back.
class TstDxfExport : public QObject {
  Q_OBJECT
 private slots:
  void numbers();
  void ezdxfReadsWhatWasWritten_data();
  void ezdxfReadsWhatWasWritten();
  void ogrCounts_data();
  void ogrCounts();
  void tablesAsLinesAndTexts();
  void layersWithoutCase_data();
  void layersWithoutCase();
  void textsOfLineBreaksAlone_data();
  void textsOfLineBreaksAlone();
  void r12Encoding_data();
  void r12Encoding();
  void deterministic();
  void failedWriteKeepsOldFile();
};

// Numbers must read back as the value they came from, in plain decimals where the size allows it.
void TstDxfExport::numbers() {
  for (double v : {0.1, 1.0 / 3, 712345.678, -0.0, 1e-300, 8123456.000000001, 5e20, -12.5}) {
    const QByteArray t = DxfExport::number(v);
    // Negative zero is the exception: it is written without its sign.
    QCOMPARE(t.toDouble(), v == 0 ? 0.0 : v);
    // An exponent is accepted only from 1e16 up or below 1e-4: 5e20 and 1e-300 may have one,
    // 712345.678 may not.
    QVERIFY(!t.contains('e') || std::fabs(v) >= 1e16 || std::fabs(v) < 1e-4);
  }
  QCOMPARE(DxfExport::number(0.1), QByteArray("0.1"));
  QCOMPARE(DxfExport::number(-0.0), QByteArray("0"));
  // DXF has no notation for "not a number", so zero takes its place.
  QCOMPARE(DxfExport::number(std::nan("")), QByteArray("0"));
  QCOMPARE(DxfExport::nearestAci(QColor(255, 0, 0)), 1);
  // Not an exact palette colour: this light grey (215, 221, 229) lies nearest to white, number 7,
  // and the next one, a hair off pure red, goes to 1.
  QCOMPARE(DxfExport::nearestAci(QColor(0xd7, 0xdd, 0xe5)), 7);
  QCOMPARE(DxfExport::nearestAci(QColor(254, 1, 2)), 1);
}

void TstDxfExport::ezdxfReadsWhatWasWritten_data() {
  QTest::addColumn<bool>("r12");
  QTest::newRow("2013") << false;
  QTest::newRow("R12") << true;
}

// First compares totals per kind, then the layers, then each entity in turn. The totals come first
// because a missing entity would shift every later comparison and hide the cause.
void TstDxfExport::ezdxfReadsWhatWasWritten() {
  QFETCH(bool, r12);
  CadCanvas c;
  // The same number gives the same drawing, which deterministic() relies on too.
  SampleDrawing::fill(c, 7);
  QTemporaryDir dir;
  const QString path = dir.filePath("out.dxf");
  QString error;
  DxfExport::Summary sum;
  QVERIFY2(DxfExport::write(c, path, r12, &error, &sum), qPrintable(error));
  QCOMPARE(sum.imagesLeftOut, 0);
  // Absent values get defaults that a written value cannot be mistaken for: -1 for a true colour,
  // and 256, which in DXF means "by layer", for a colour number. A style's font is read from the
  // first value of its ACAD extended data.
  const char* code = R"(
import json, re, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
aud = doc.audit()
out = {'version': doc.dxfversion, 'errors': [str(e.message) for e in aud.errors],
       'fixes': [str(e.message) for e in aud.fixes], 'kinds': {}, 'layers': {}, 'entities': []}
for l in doc.layers:
    out['layers'][l.dxf.name] = [l.dxf.color, l.dxf.get('true_color', -1), l.is_on()]
for e in doc.modelspace():
    t = e.dxftype()
    out['kinds'][t] = out['kinds'].get(t, 0) + 1
    d = {'t': t, 'layer': e.dxf.layer, 'aci': e.dxf.get('color', 256), 'tc': e.dxf.get('true_color', -1)}
    if t == 'LWPOLYLINE':
        d['pts'] = [list(p) for p in e.get_points('xy')]
        d['closed'] = e.closed
        d['z'] = e.dxf.get('elevation', 0)
        d['lt'] = e.dxf.get('linetype', '')
    elif t == 'POLYLINE':
        d['pts'] = [list(v.dxf.location)[:2] for v in e.vertices]
        d['closed'] = e.is_closed
        d['z'] = e.dxf.elevation[2]
        d['lt'] = e.dxf.get('linetype', '')
    elif t == 'POINT':
        d['pos'] = list(e.dxf.location)
        d['xdata'] = [[c, v] for c, v in e.get_xdata('MARVENDO')]
    elif t in ('TEXT', 'MTEXT'):
        d['text'] = e.dxf.text if t == 'TEXT' else e.plain_text()
        # CAD programs decode the escapes of pre-2007 files; ezdxf 0.18 leaves them.
        d['text'] = re.sub(r'\\U\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), d['text'])
        d['style'] = e.dxf.style
        if e.has_xdata('MARVENDO'):
            d['xdata'] = [[c, v] for c, v in e.get_xdata('MARVENDO')]
    elif t == 'HATCH':
        d['solid'] = e.dxf.solid_fill
        d['pattern'] = e.dxf.pattern_name
        d['loops'] = [[list(v)[:2] for v in p.vertices] for p in e.paths]
    out['entities'].append(d)
out['styles'] = {s.dxf.name: (s.get_xdata('ACAD')[0][1] if s.has_xdata('ACAD') else '') for s in doc.styles}
print(json.dumps(out))
)";
  const RunTool::Result r = RunTool::python(code, {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QJsonObject o = QJsonDocument::fromJson(r.out).object();
  QCOMPARE(o["version"].toString(), QString(r12 ? "AC1009" : "AC1027"));
  QCOMPARE(o["errors"].toArray(), QJsonArray());
  // The audit repairs some problems by itself and lists them as fixes, so an empty error list
  // alone would not show that the file was right as written.
  QCOMPARE(o["fixes"].toArray(), QJsonArray());

  // Kinds and counts.
  const QJsonObject kinds = o["kinds"].toObject();
  // Each set bit in the low eight of a position mask is one label: a mask of 5 (binary 101) gives
  // two. A point with an empty name gets no name label, even when showName is set.
  int labels = 0;
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) {
    const auto& p = c.surveyPoints.at(i);
    if (p.showName && !p.name.isEmpty())
      labels += __builtin_popcount(unsigned(p.namePositions & 0xff));
    if (p.showElevation) labels += __builtin_popcount(unsigned(p.elevationPositions & 0xff));
  }
  // For "A\nB\nC" n is 2: one multi-line text, three lines.
  int multi = 0, lines = 0;
  for (std::size_t i = 0; i < c.textLabels.size(); ++i) {
    const int n = int(c.textLabels.at(i).text.count('\n'));
    if (n > 0) ++multi;
    lines += n + 1;
  }
  // One loop for the outer boundary and one for each extra loop.
  int loops = 0;
  for (std::size_t i = 0; i < c.hatches.size(); ++i)
    loops += 1 + int(c.hatches.at(i).extraLoops.size());
  QCOMPARE(kinds["POINT"].toInt(), int(c.surveyPoints.size()));
  if (r12) {
    // R12 has no LWPOLYLINE, MTEXT or HATCH, so hatch outlines come out as POLYLINE next to the
    // real lines, and each line of a text as its own TEXT.
    QCOMPARE(kinds["POLYLINE"].toInt(), int(c.polylines.size()) + loops);
    QCOMPARE(kinds["TEXT"].toInt(), labels + lines);
    QVERIFY(!kinds.contains("HATCH") && !kinds.contains("MTEXT"));
  } else {
    QCOMPARE(kinds["LWPOLYLINE"].toInt(), int(c.polylines.size()));
    // Multi-line texts are taken off here because they are counted as MTEXT.
    QCOMPARE(kinds["TEXT"].toInt(), labels + int(c.textLabels.size()) - multi);
    QCOMPARE(kinds["MTEXT"].toInt(), multi);
    QCOMPARE(kinds["HATCH"].toInt(), int(c.hatches.size()));
  }
  QCOMPARE(sum.labels, labels);

  // Layers: colour number, off state, true colour in 2013.
  const QJsonObject layers = o["layers"].toObject();
  // The name is taken by value, so replace() works on a copy: "A/B" gives "A_B" and the canvas
  // keeps its own name.
  auto dxfLayer = [](QString n) { return n.replace('/', '_'); };
  for (const QString& name : c.layerNames()) {
    const QString dxfName = dxfLayer(name);
    QVERIFY2(layers.contains(dxfName), qPrintable(dxfName));
    const QJsonArray l = layers[dxfName].toArray();
    // DXF marks a layer that is off by a negative colour number, hence abs(); the visibility is
    // compared separately.
    QCOMPARE(std::abs(l[0].toInt()), DxfExport::nearestAci(c.layerColor(name)));
    QCOMPARE(l[2].toBool(), c.isLayerVisible(name));
    // rgb() carries the alpha in its top byte, which the mask removes. R12 has no true colours, so
    // only 2013 is checked.
    if (!r12) QCOMPARE(l[1].toInt(), int(c.layerColor(name).rgb() & 0xffffff));
  }

  // Entities in drawing order: polylines, points with their labels, texts, hatches.
  const QJsonArray ents = o["entities"].toArray();
  // k points at the next entity not yet accounted for. Every branch below must move it by exactly
  // the number of entities written for its item.
  int k = 0;
  // Indexed by the type of the line style, so a new type needs an entry here. The first is empty
  // because no line type is written for it.
  const char* lt[] = {"", "Continuous", "DASHED", "DOT", "DASHDOT", "DIVIDE", "DASHED2"};
  for (std::size_t i = 0; i < c.polylines.size(); ++i, ++k) {
    const QJsonObject e = ents[k].toObject();
    QCOMPARE(e["t"].toString(), QString(r12 ? "POLYLINE" : "LWPOLYLINE"));
    const auto& v = c.polylines.at(i);
    // A closed line repeats its first vertex at the end. The file holds the closed flag instead of
    // the repeat: a square of five vertices becomes four points and closed = true.
    const bool closed = v.size() >= 3 && v.first() == v.last();
    QCOMPARE(e["closed"].toBool(), closed);
    const QJsonArray pts = e["pts"].toArray();
    QCOMPARE(pts.size(), int(v.size()) - (closed ? 1 : 0));
    for (int j = 0; j < pts.size(); ++j) {
      // QCOMPARE takes doubles as equal within about one part in 10^12.
      QCOMPARE(pts[j].toArray()[0].toDouble(), v[j].x());
      QCOMPARE(pts[j].toArray()[1].toDouble(), v[j].y());
    }
    // NaN stands for a line without an elevation, which is written at zero.
    const double z = std::isnan(LineRecords::elevation(c, i)) ? 0 : LineRecords::elevation(c, i);
    QCOMPARE(e["z"].toDouble(), z);
    QCOMPARE(e["layer"].toString(), dxfLayer(c.polylineLayers.at(i)));
    QCOMPARE(e["aci"].toInt(), DxfExport::nearestAci(c.polylineColors.at(i)));
    if (!r12) QCOMPARE(e["tc"].toInt(), int(c.polylineColors.at(i).rgb() & 0xffffff));
    const QString want = QString(lt[c.polylineStyles.at(i).type]);
    QCOMPARE(e["lt"].toString().toUpper(), want.toUpper());
  }
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) {
    const auto& p = c.surveyPoints.at(i);
    const QJsonObject e = ents[k++].toObject();
    QCOMPARE(e["t"].toString(), QString("POINT"));
    QCOMPARE(e["pos"].toArray()[0].toDouble(), p.x);
    QCOMPARE(e["pos"].toArray()[1].toDouble(), p.y);
    QCOMPARE(e["pos"].toArray()[2].toDouble(), p.elevation);
    const QJsonArray xd = e["xdata"].toArray();
    // The order is part of the format: six reals (group 1040) and then the index of the point as
    // an integer (group 1071).
    const double want[] = {p.markerSize, p.textHeight, p.elevation, p.sigmaX, p.sigmaY, p.sigmaZ};
    QCOMPARE(xd.size(), 7);
    for (int j = 0; j < 6; ++j) {
      QCOMPARE(xd[j].toArray()[0].toInt(), 1040);
      QCOMPARE(xd[j].toArray()[1].toDouble(), want[j]);
    }
    QCOMPARE(xd[6].toArray()[0].toInt(), 1071);
    QCOMPARE(xd[6].toArray()[1].toInt(), int(i));
    // Labels follow their point directly. The extended data is what tells them from the ordinary
    // texts that come after the last point, so without that test the loop would swallow those too.
    while (k < ents.size() && ents[k].toObject()["t"].toString() == "TEXT" &&
           ents[k].toObject().contains("xdata")) {
      const QJsonArray lx = ents[k].toObject()["xdata"].toArray();
      // The first value says which kind of label it is, the second which point it belongs to.
      QCOMPARE(lx[1].toArray()[1].toInt(), int(i));
      const bool elev = lx[0].toArray()[1].toString() == "SURVEYLABEL_ELEV";
      // Elevations are written the Brazilian way with three decimals: 512.5 becomes "512,500".
      QCOMPARE(ents[k].toObject()["text"].toString(),
               elev ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(p.elevation, 'f', 3)
                    : p.name);
      ++k;
    }
  }
  const QJsonObject styles = o["styles"].toObject();
  for (std::size_t i = 0; i < c.textLabels.size(); ++i) {
    const auto& t = c.textLabels.at(i);
    const QStringList ls = t.text.split('\n');
    // plain_text() has already turned the MTEXT break codes into line breaks, so the whole text
    // can be compared at once.
    if (ls.size() > 1 && !r12) {
      const QJsonObject e = ents[k++].toObject();
      QCOMPARE(e["t"].toString(), QString("MTEXT"));
      QCOMPARE(e["text"].toString(), t.text);
      QCOMPARE(styles[e["style"].toString()].toString(), t.fontFamily);
      continue;
    }
    // In R12 this runs once per line; in 2013 only single-line texts get here, so it runs once.
    for (const QString& line : ls) {
      const QJsonObject e = ents[k++].toObject();
      QCOMPARE(e["t"].toString(), QString("TEXT"));
      QCOMPARE(e["text"].toString(), line);
      QCOMPARE(styles[e["style"].toString()].toString(), t.fontFamily);
      QCOMPARE(e["layer"].toString(), dxfLayer(t.layer));
    }
  }
  for (std::size_t i = 0; i < c.hatches.size(); ++i) {
    const auto& h = c.hatches.at(i);
    // The outlines are POLYLINE entities here and were counted with the kinds, so they are only
    // stepped over.
    if (r12) {
      k += 1 + int(h.extraLoops.size());
      continue;
    }
    const QJsonObject e = ents[k++].toObject();
    QCOMPARE(e["t"].toString(), QString("HATCH"));
    QCOMPARE(e["solid"].toInt(), h.pattern == "SOLIDO" ? 1 : 0);
    const QJsonArray ls = e["loops"].toArray();
    QCOMPARE(ls.size(), 1 + int(h.extraLoops.size()));
    // The outer boundary is the first loop, ahead of the extra ones.
    QCOMPARE(ls[0].toArray().size(), int(h.boundary.size()));
    QCOMPARE(ls[0].toArray()[1].toArray()[0].toDouble(), h.boundary[1].x());
  }
  // Nothing may be left over: an entity that the canvas does not account for would make the file
  // longer than k.
  QCOMPARE(k, ents.size());
}

void TstDxfExport::ogrCounts_data() {
  QTest::addColumn<bool>("r12");
  QTest::newRow("2013") << false;
  QTest::newRow("R12") << true;
}

// A second reader with its own DXF code, asked only for the total. ogrinfo puts all the entities
// of a DXF in one layer, so the first "Feature Count" is the whole file.
void TstDxfExport::ogrCounts() {
  QFETCH(bool, r12);
  CadCanvas c;
  SampleDrawing::fill(c, 11);
  QTemporaryDir dir;
  const QString path = dir.filePath("ogr.dxf");
  QVERIFY(DxfExport::write(c, path, r12));
  const RunTool::Result r = RunTool::run("ogrinfo", {"-ro", "-al", "-so", path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QString out = QString::fromUtf8(r.out);
  const QRegularExpressionMatch m = QRegularExpression("Feature Count: (\\d+)").match(out);
  QVERIFY(m.hasMatch());
  int labels = 0, lines = 0, multi = 0, loops = 0;
  for (std::size_t i = 0; i < c.surveyPoints.size(); ++i) {
    const auto& p = c.surveyPoints.at(i);
    if (p.showName && !p.name.isEmpty())
      labels += __builtin_popcount(unsigned(p.namePositions & 0xff));
    if (p.showElevation) labels += __builtin_popcount(unsigned(p.elevationPositions & 0xff));
  }
  for (std::size_t i = 0; i < c.textLabels.size(); ++i) {
    const int n = int(c.textLabels.at(i).text.count('\n'));
    multi += n > 0;
    lines += n + 1;
  }
  for (std::size_t i = 0; i < c.hatches.size(); ++i)
    loops += 1 + int(c.hatches.at(i).extraLoops.size());
  // A text "A\nB" and a hatch with one extra loop count as 1 + 1 = 2 in 2013, but as 2 lines + 2
  // loops = 4 in R12.
  const int expected = int(c.polylines.size()) + int(c.surveyPoints.size()) + labels +
                       (r12 ? lines + loops : int(c.textLabels.size()) + int(c.hatches.size()));
  QCOMPARE(m.captured(1).toInt(), expected);
}

// A table has no entity of its own in the file: it is taken apart into texts and polylines, and
// the test puts it together again from its words, its layer and its outer frame.
void TstDxfExport::tablesAsLinesAndTexts() {
  CadCanvas c;
  CadCanvas::TableEntity t = CadCanvas::buildTableEntity(
      "Quadro de áreas", {}, {"Vértice", "E", "N"},
      {{"M-01", "712345,67", "7412345,89"}, {"M-02", "712400,00", "7412300,10"}},
      {{"Área", {"2,5 ha"}}}, 2.0);
  t.originX = 712300;
  t.originY = 7412500;
  t.layer = "Quadros";
  c.ensureLayer("Quadros");
  // The canvas gets a copy; t itself is still needed below for the expected bounds.
  c.tables.push_back(t);
  QTemporaryDir dir;
  const QString path = dir.filePath("t.dxf");
  DxfExport::Summary sum;
  QVERIFY(DxfExport::write(c, path, false, nullptr, &sum));
  QCOMPARE(sum.tables, 1);
  const char* code = R"(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
aud = doc.audit()
texts = sorted(e.dxf.text for e in doc.modelspace().query('TEXT'))
pts = [p for e in doc.modelspace().query('LWPOLYLINE') for p in e.get_points('xy')]
layers = sorted(set(e.dxf.layer for e in doc.modelspace()))
print(json.dumps({'errors': len(aud.errors), 'texts': texts, 'layers': layers,
                  'box': [min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts)]}))
)";
  const RunTool::Result r = RunTool::python(code, {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QJsonObject o = QJsonDocument::fromJson(r.out).object();
  QCOMPARE(o["errors"].toInt(), 0);
  // Twelve texts: the title, three column heads, six cells, and the label and value of the closing
  // row.
  QStringList want{"Quadro de áreas", "Vértice", "E",         "N",          "M-01", "712345,67",
                   "7412345,89",      "M-02",    "712400,00", "7412300,10", "Área", "2,5 ha"};
  // The script returns its texts sorted, so the expected ones are sorted too. Both go by character
  // code, which puts the accented "Área" last.
  want.sort();
  QStringList got;
  for (const QJsonValue& v : o["texts"].toArray()) got << v.toString();
  QCOMPARE(got, want);
  QCOMPARE(o["layers"].toArray(), QJsonArray{"Quadros"});
  // The frame lies where the drawing puts the table.
  const QRectF b = c.tableWorldBounds(t);
  const QJsonArray box = o["box"].toArray();
  QVERIFY(std::fabs(box[0].toDouble() - b.left()) < 0.05);
  QVERIFY(std::fabs(box[2].toDouble() - b.right()) < 0.05);
  // Which of top() and bottom() is the larger depends on the direction of the y axis, so the
  // larger is compared with the highest y and the smaller with the lowest.
  QVERIFY(std::fabs(box[3].toDouble() - std::max(b.top(), b.bottom())) < 0.05);
  QVERIFY(std::fabs(box[1].toDouble() - std::min(b.top(), b.bottom())) < 0.05);
}

void TstDxfExport::layersWithoutCase_data() {
  QTest::addColumn<bool>("r12");
  QTest::newRow("2013") << false;
  QTest::newRow("R12") << true;
}

// Layers of the drawing that differ only in case are one layer of the file (DXF does not
// tell them apart): named after the first, shown when any of them is, said in the line; a
// name DXF forbids still gets its "_".
void TstDxfExport::layersWithoutCase() {
  QFETCH(bool, r12);
  CadCanvas c;
  const QStringList layers{"Cerca", "CERCA", "cerca", "A/B", "a/b", "Rio"};
  // One line per layer, each at its own height, so the layer names read back can be matched by
  // position. The line lists run in parallel and must all grow by one in each turn.
  for (int i = 0; i < layers.size(); ++i) {
    c.ensureLayer(layers[i]);
    c.polylines.push_back({QPointF(0, i), QPointF(1, i)});
    c.polylineColors.push_back(QColor(Qt::red));
    c.polylineLayers.push_back(layers[i]);
    c.polylineStyles.push_back(CadCanvas::LineStyle());
  }
  // "Cerca" is hidden while its two twins are visible, so the merged layer must be shown. "Rio"
  // has no twin and stays off.
  c.layerVisible["Cerca"] = false;
  c.layerVisible["Rio"] = false;
  QTemporaryDir dir;
  const QString path = dir.filePath("camadas.dxf");
  DxfExport::Summary sum;
  QVERIFY(DxfExport::write(c, path, r12, nullptr, &sum));
  // The counts in the message: "A/B" and "a/b" share one changed name, so 1 is renamed; two of the
  // three fences and one of the A/B pair join another layer, so 2 + 1 = 3 are merged.
  QCOMPARE(DxfDrawing::exportLine(path, r12, sum),
           QStringLiteral("DXF %1 gravado em %2: 6 linhas, 0 pontos (0 rótulos), 0 textos, 0 "
                          "hachuras, 0 quadros. 1 camadas com nome não aceito pelo DXF gravadas "
                          "com \u201c_\u201d. 3 camadas que só diferem de outra em maiúsculas e "
                          "minúsculas gravadas junto com ela (o DXF não as distingue).")
               .arg(r12 ? "R12" : "2013", path));
  const char* code = R"(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(json.dumps({'errors': len(doc.audit().errors),
                  'layers': [[l.dxf.name, l.is_on()] for l in doc.layers if l.dxf.name != 'Defpoints'],
                  'lines': [e.dxf.layer for e in doc.modelspace()]}))
)";
  const RunTool::Result r = RunTool::python(code, {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const QJsonObject o = QJsonDocument::fromJson(r.out).object();
  QCOMPARE(o["errors"].toInt(), 0);
  // Named after the first of the drawing's layer list (in the order of its code units).
  QCOMPARE(o["layers"].toArray(),
           (QJsonArray{QJsonArray{"0", true}, QJsonArray{"A_B", true}, QJsonArray{"CERCA", true},
                       QJsonArray{"Rio", false}}));
  // Each line must carry the merged name: one still naming "cerca" would point to a layer that the
  // file does not list.
  QCOMPARE(o["lines"].toArray(), (QJsonArray{"CERCA", "CERCA", "CERCA", "A_B", "A_B", "Rio"}));
}

void TstDxfExport::textsOfLineBreaksAlone_data() {
  QTest::addColumn<bool>("r12");
  QTest::addColumn<QJsonArray>("read");  // the text entities ezdxf reads
  // The raw text of an MTEXT is compared here, in which "\P" is the line break, so "B\PC" is B and
  // C on two lines.
  QTest::newRow("2013") << false << QJsonArray{"TEXT A", "MTEXT B\\PC"};
  QTest::newRow("R12") << true << QJsonArray{"TEXT A", "TEXT B", "TEXT C"};
}

// A text of line breaks alone writes nothing: the line counts only the texts written and
// names the ones left out.
void TstDxfExport::textsOfLineBreaksAlone() {
  QFETCH(bool, r12);
  QFETCH(QJsonArray, read);
  CadCanvas c;
  // The texts holding only breaks stand between the two real ones, so skipping them must not
  // disturb what follows.
  for (const QString& text : {QStringLiteral("A"), QStringLiteral("\n"), QStringLiteral("\n\n"),
                              QStringLiteral("B\nC")}) {
    CadCanvas::TextLabel t;
    t.x = 500000;
    t.y = 7000000;
    t.text = text;
    c.textLabels.push_back(t);
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("textos.dxf");
  DxfExport::Summary sum;
  QVERIFY(DxfExport::write(c, path, r12, nullptr, &sum));
  // The message counts texts of the drawing and not entities: it says 2 for R12 as well, although
  // "B\nC" becomes two TEXT entities there.
  QCOMPARE(DxfDrawing::exportLine(path, r12, sum),
           QStringLiteral("DXF %1 gravado em %2: 0 linhas, 0 pontos (0 rótulos), 2 textos, 0 "
                          "hachuras, 0 quadros. Não vão para o DXF: 2 textos só de quebras de "
                          "linha.")
               .arg(r12 ? "R12" : "2013", path));
  const char* code = R"(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(json.dumps([e.dxftype() + ' ' + (e.text if e.dxftype() == 'MTEXT' else e.dxf.text)
                  for e in doc.modelspace() if e.dxftype() in ('TEXT', 'MTEXT')]))
)";
  const RunTool::Result r = RunTool::python(code, {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  QCOMPARE(QJsonDocument::fromJson(r.out).array(), read);
}

void TstDxfExport::r12Encoding_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("written");
  // A hex escape in C++ runs on through every hex digit, so the letter after \xE9 must not be one;
  // "r" ends it.
  QTest::newRow("Latin-1 letters as ANSI bytes") << "Vértice ç" << QByteArray("V\xE9rtice \xE7");
  // None of these characters is in Latin-1, the euro sign (U+20AC) included, so each becomes "\U+"
  // and four hex digits, while the spaces stay as they are.
  QTest::newRow("others as escapes")
      << "Сад ✓ €" << QByteArray("\\U+0421\\U+0430\\U+0434 \\U+2713 \\U+20AC");
  // These two Latin-1 bytes would read as one UTF-8 letter: escapes instead.
  QTest::newRow("bytes that look like UTF-8") << "Ã©" << QByteArray("\\U+00C3\\U+00A9");
}

// In the last row the bytes C3 and A9 together are the UTF-8 form of "é", so a reader that
// recognises UTF-8 would show one wrong letter.
void TstDxfExport::r12Encoding() {
  QFETCH(QString, text);
  QFETCH(QByteArray, written);
  CadCanvas c;
  CadCanvas::TextLabel t;
  t.text = text;
  c.textLabels.push_back(t);
  const QByteArray r12 = DxfExport::build(c, true);
  // In DXF a value stands on the line after its group code, and code 1 is the text. Matching the
  // line breaks on both sides rules out a partial match.
  QVERIFY2(r12.contains("\n1\n" + written + "\n"), r12.constData());
  // The 2013 file is UTF-8 throughout, so the same text goes in without escapes.
  QVERIFY(DxfExport::build(c, false).contains("\n1\n" + text.toUtf8() + "\n"));
  // And our reader gets the text back.
  QTemporaryDir dir;
  QFile f(dir.filePath("e.dxf"));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(r12);
  f.close();
  DxfImport::Result r;
  QVERIFY(DxfImport::importDxf(f.fileName(), r));
  QCOMPARE(r.texts.at(0).text, text);
}

// Building twice from one canvas shows that the first build leaves nothing behind that alters the
// second. The separately filled canvas shows that the output depends on the content alone, not on
// object addresses or the time.
void TstDxfExport::deterministic() {
  CadCanvas a, b;
  SampleDrawing::fill(a, 3);
  SampleDrawing::fill(b, 3);
  for (bool r12 : {false, true}) {
    const QByteArray x = DxfExport::build(a, r12);
    QCOMPARE(DxfExport::build(a, r12), x);
    QCOMPARE(DxfExport::build(b, r12), x);
  }
}

void TstDxfExport::failedWriteKeepsOldFile() {
  CadCanvas c;
  SampleDrawing::fill(c, 5);
  QTemporaryDir dir;
  const QString path = dir.filePath("old.dxf");
  {
    // The inner block closes the file, so its content is on disk before the export starts.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old content");
  }
  // A file-size limit below the drawing makes the write fail part way.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going past the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write itself returns an error.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old;
  // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
  // soft limit again.
  lim.rlim_cur = 1024;
  // Makes sure that the drawing is well above the 1024 bytes allowed; a smaller one would be
  // written whole and test nothing.
  QVERIFY(DxfExport::build(c, false).size() > 4 * 1024);
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &lim), 0);
  QString error;
  const bool ok = DxfExport::write(c, path, false, &error);
  // The limit holds for every file the process writes, the test log included, so it is put back
  // before any check that could return early.
  setrlimit(RLIMIT_FSIZE, &old);
  QVERIFY(!ok);
  QVERIFY(error.startsWith("Não foi possível gravar o arquivo DXF"));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("old content"));
  // The unfinished new file must be gone as well, not just the old one intact.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.dxf"});
}

QTEST_MAIN(TstDxfExport)
#include "tst_dxf_export.moc"
