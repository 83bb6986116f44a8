// DXF through the window: a file written by ezdxf opens as a drawing off the GUI thread, a
// broken one says why, a cut one opens with what it had and says it is cut, and a drawing
// goes out as DXF read back by ezdxf.
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "gis/DxfImport.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

// Runs the main window against DXF files and checks what reaches the canvas, the message boxes and
// the command history. Inputs are written by ezdxf scripts, taken from the test data or cut by
// hand; generated ones go to the temporary folder that the tests share. Opening does not finish
// inside openPathAsDrawing, so each test polls for a polyline count, a box or the "Desenho aberto"
// line before it reads any other state. A responder has to exist before the call that may raise a
// box, and the history size is taken before the open so that newLines gives what the open added.
class TstDxfWindow : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void opensEzdxfFile();
  void brokenFileSaysWhy();
  void openedIsUnmodified_data();
  void openedIsUnmodified();
  void otherZoneRefused_data();
  void otherZoneRefused();
  void cutFileSaysSo_data();
  void cutFileSaysSo();
  void frozenAndPaperSpaceSaid_data();
  void frozenAndPaperSpaceSaid();
  void exportsAndRefusesEmpty();
};

// The basic round: ezdxf writes one polyline on its own layer, the window opens it, and name,
// vertices, layer and history line are compared with what the script wrote.
void TstDxfWindow::opensEzdxfFile() {
  const QString path = dir.filePath("planta.dxf");
  // The output path goes in as argv[1] and not inside the script text, so no character of it needs
  // escaping for Python.
  const RunTool::Result r = RunTool::python(
      "import sys, ezdxf\ndoc = ezdxf.new('R2013')\ndoc.layers.add('Divisa', color=1)\n"
      "msp = doc.modelspace()\n"
      "msp.add_lwpolyline([(330000, 7395000), (330100, 7395000), (330100, 7395100)], "
      "dxfattribs={'layer': 'Divisa'})\n"
      "doc.saveas(sys.argv[1])\n",
      {path});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = int(WindowTest::history(*w).size());
  w->openPathAsDrawing(path);
  // The canvas is fetched again at each poll and tested for null first, so the wait holds even
  // while no drawing is active. A single polyline is the sign that the import has arrived.
  QTRY_VERIFY_WITH_TIMEOUT(w->canvas() && w->canvas()->polylines.size() == 1,
                           TimeScale::timeout(20000));
  CadCanvas* c = w->canvas();
  QCOMPARE(WindowTest::drawings(*w).size(), 1);  // the empty drawing took the file
  // The drawing is named after the file without folder or extension: "planta.dxf" gives "planta".
  QCOMPARE(c->objectName(), QStringLiteral("planta"));
  QVERIFY(c->filePath.isEmpty());  // a DXF is not the drawing's own file
  const auto v = c->polylines.at(0);
  QCOMPARE(int(v.size()), 3);
  QCOMPARE(v[2], QPointF(330100, 7395100));
  QCOMPARE(c->polylineLayers.at(0), QStringLiteral("Divisa"));
  const QStringList lines = WindowTest::newLines(*w, before);
  // The opening must be the first new line; lines after it, such as the import's counts, are not
  // checked here.
  QVERIFY2(!lines.isEmpty() && lines.first() == "Desenho aberto: " + path,
           qPrintable(lines.join('\n')));
}

// Text that is no DXF at all must end in a box with the reason and leave the window as it was: the
// one empty drawing it started with, and no second one opened for the failed file.
void TstDxfWindow::brokenFileSaysWhy() {
  const QString path = dir.filePath("quebrado.dxf");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("isto nao e um DXF\n");
  f.close();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Set up before the open, because the refusal comes as a message box and the Ok prepared here is
  // its answer.
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  w->openPathAsDrawing(path);
  // The wait is on the box, since no polyline will come that could be waited for.
  QTRY_COMPARE_WITH_TIMEOUT(responder.calls().size(), 1, TimeScale::timeout(20000));
  QCOMPARE(responder.calls().first().title, QStringLiteral("Abrir desenho"));
  // Just the fixed first line is compared; the reason that follows the line break is free to
  // change with the reader.
  QVERIFY(responder.calls().first().text.startsWith(
      QStringLiteral("Não foi possível abrir o arquivo selecionado.\n")));
  QCOMPARE(WindowTest::drawings(*w).size(), 1);
  QCOMPARE(int(w->canvas()->polylines.size()), 0);
}

// The rows carry a kind and not a path: the test body finds or builds the file that belongs to
// each kind.
void TstDxfWindow::openedIsUnmodified_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("DXF with 3D polylines, by ezdxf") << "ezdxf3d";
  QTest::newRow("GDAL's LWPOLYLINE-OCS.dxf") << "gdal";
  QTest::newRow("drawing file") << "mrvd";
}

// A file only viewed is unmodified: no "*", and closing it asks nothing.
void TstDxfWindow::openedIsUnmodified() {
  QFETCH(QString, kind);
  QString path;
  if (kind == "gdal") {
    path = TestPaths::data(QStringLiteral("gis/dxf-gdal/LWPOLYLINE-OCS.dxf"));
  } else if (kind == "ezdxf3d") {
    // Three lines at heights 850, 855 and 860, so the import has 3D vertices to bring into the
    // drawing, and doing so must not count as an edit.
    path = dir.filePath(QStringLiteral("curvas3d.dxf"));
    const RunTool::Result r = RunTool::python(
        "import sys, ezdxf\ndoc = ezdxf.new('R2013')\nmsp = doc.modelspace()\n"
        "for k, z in enumerate((850, 855, 860)):\n"
        "    msp.add_polyline3d([(330000, 7395000 + 10 * k, z), (330100, 7395000 + 10 * k, z)])\n"
        "doc.saveas(sys.argv[1])\n",
        {path});
    QVERIFY2(r.exitCode == 0, r.err.constData());
  } else {
    // The drawing file is written by a canvas that lives only in this branch, so it is gone before
    // the window opens what it saved.
    CadCanvas c;
    c.addPolylines({{QPointF(330000, 7395000), QPointF(330100, 7395100)}}, "0", false);
    path = dir.filePath(QStringLiteral("visto.mrvd"));
    QVERIFY(c.saveToFile(path));
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = int(WindowTest::history(*w).size());
  w->openPathAsDrawing(path);
  // The history line serves all three kinds, whose polyline counts differ; a wait on a count would
  // need one number per row.
  QTRY_VERIFY_WITH_TIMEOUT(WindowTest::newLines(*w, before).contains("Desenho aberto: " + path),
                           TimeScale::timeout(20000));
  CadCanvas* c = w->canvas();
  QVERIFY(!c->polylines.empty());
  // 800 ms lets at least one of those rebuilds run, so a mark set by the rebuild and not by the
  // open would be caught too.
  QTest::qWait(800);  // the document tabs are rebuilt every 700 ms
  QVERIFY(!c->modified);
  QMdiSubWindow* sub = WindowTest::drawings(*w).last();
  QVERIFY2(!sub->windowTitle().contains('*'), qPrintable(sub->windowTitle()));
  // No answer is prepared: the close must raise no box, and the count of calls at the end shows
  // whether one came.
  MrvdTestResponder responder;
  sub->close();
  // Closing is polled as the subwindow may leave the list later than close() returns. Reaching 0
  // also shows that the file was the window's only drawing.
  QTRY_COMPARE(WindowTest::drawings(*w).size(), 0);
  QCOMPARE(responder.calls().size(), 0);
}

void TstDxfWindow::otherZoneRefused_data() {
  QTest::addColumn<int>("zone");        // the drawing's; 0: none
  QTest::addColumn<double>("farEast");  // easting of the second vertex
  QTest::addColumn<QString>("refusal");
  // An empty refusal marks a row that must open. Easting 330,400 is about 170 km west of the
  // central meridian's 500,000, well within the 3° that a zone has on each side.
  QTest::newRow("all in 23S") << 23 << 330400.0 << QString();
  // Easting 1,140,000 is 640 km east of the central meridian. At this northing a degree of
  // longitude is about 102 km, so the vertex is a little over 6° away: past the 3° edge of 23S and
  // inside 24S, the zone the message names.
  QTest::newRow("a vertex 6° from 23S's meridian")
      << 23 << 1140000.0
      << "Os dados estão no fuso UTM 24S, fora do fuso 23S do desenho: nada foi importado.";
  // No zone to check against: opened as it is, never checked in a guessed zone.
  QTest::newRow("no zone, a vertex 6° from 23S's meridian") << 0 << 1140000.0 << QString();
  // 4,500 km from the meridian, the position is too far out for another zone to be named, so the
  // message gives the distance as the reason instead.
  QTest::newRow("a vertex at E 5,000,000")
      << 23 << 5000000.0
      << "Os dados estão fora do fuso 23S do desenho (coordenadas longe demais do meridiano "
         "central): nada foi importado.";
}

// A drawing in UTM metres is opened in the drawing's zone; positions outside its strip
// refuse it with the zone named.
void TstDxfWindow::otherZoneRefused() {
  QFETCH(int, zone);
  QFETCH(double, farEast);
  QFETCH(QString, refusal);
  const QString path = dir.filePath(QStringLiteral("fuso.dxf"));
  // The polyline stays in 23S in every row, and just the far end of the line moves with farEast.
  // One vertex outside is thus enough to refuse the whole file, the good polyline included.
  const RunTool::Result r = RunTool::python(
      "import sys, ezdxf\ndoc = ezdxf.new('R2013')\nmsp = doc.modelspace()\n"
      "msp.add_lwpolyline([(330000, 7395000), (330100, 7395000), (330100, 7395100)])\n"
      "msp.add_line((330000, 7395000), (float(sys.argv[2]), 7395000))\n"
      "doc.saveas(sys.argv[1])\n",
      {path, QString::number(farEast, 'f', 1)});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // Removed before the window is made, so that a zone stored by an earlier row cannot reach this
  // one; the row with zone 0 depends on the drawing having none.
  WindowTest::settings().remove(QStringLiteral("Fuso/ultimo"));
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Zone 0 means that the setter is not called, which leaves the drawing without a zone.
  if (zone) w->setDrawingUtmZone(zone);
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  const int before = int(WindowTest::history(*w).size());
  w->openPathAsDrawing(path);
  if (refusal.isEmpty()) {
    // Two polylines are the LWPOLYLINE and the LINE: a DXF line becomes a polyline of its own on
    // the canvas.
    QTRY_VERIFY_WITH_TIMEOUT(w->canvas()->polylines.size() == 2, TimeScale::timeout(20000));
    QCOMPARE(responder.calls().size(), 0);
    return;
  }
  QTRY_COMPARE_WITH_TIMEOUT(responder.calls().size(), 1, TimeScale::timeout(20000));
  QCOMPARE(responder.calls().first().text, refusal);
  // The refusal must outlast the box: the history repeats it, with the path of the file in front.
  QVERIFY(
      WindowTest::newLines(*w, before)
          .contains(QStringLiteral("Abrir desenho: ") + path + QStringLiteral(" — ") + refusal));
  // Nothing may be left of a refused file, neither a part of its geometry nor an extra drawing.
  QCOMPARE(int(w->canvas()->polylines.size()), 0);
  QCOMPARE(WindowTest::drawings(*w).size(), 1);
}

// cutAt picks the bytes and read the result. A file that ends early still opens, unlike one that
// is no DXF, even when the cut comes before any entity and 0 polylines are read.
void TstDxfWindow::cutFileSaysSo_data() {
  QTest::addColumn<int>("cutAt");  // bytes kept of GDAL's LWPOLYLINE-OCS.dxf; -1: all but EOF
  QTest::addColumn<int>("read");   // polylines the cut file gives, -1: not cut
  QTest::newRow("whole file") << 0 << -1;
  QTest::newRow("cut at 7,000 bytes") << 7000 << 6;
  QTest::newRow("cut in the layer table") << 1500 << 0;
  // All 13 polylines are there, yet the warning is due: it hangs on the missing end mark and not
  // on lost entities.
  QTest::newRow("every section, no EOF") << -1 << 13;
}

// GDAL's file of 13 polylines, cut: the polylines read are those of the whole file, and the
// box and the history say the file ends early.
void TstDxfWindow::cutFileSaysSo() {
  QFETCH(int, cutAt);
  QFETCH(int, read);
  QFile whole(TestPaths::data(QStringLiteral("gis/dxf-gdal/LWPOLYLINE-OCS.dxf")));
  QVERIFY(whole.open(QIODevice::ReadOnly));
  const QByteArray all = whole.readAll();
  QByteArray bytes = all;
  if (cutAt > 0) bytes = all.left(cutAt);
  // The last "EOF" is the end mark, so the cut falls just before it and all earlier bytes stay as
  // they are. With cutAt 0 neither line applies and the whole file is used.
  if (cutAt < 0) bytes = all.left(all.lastIndexOf("EOF"));
  // The cut is part of the name, for instance "cortado7000.dxf", so each row writes and opens a
  // file of its own.
  const QString path = dir.filePath(QStringLiteral("cortado%1.dxf").arg(cutAt));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  // Closed here so that the bytes are on disk before the window reads the file; f itself lives to
  // the end of the test.
  f.close();

  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = int(WindowTest::history(*w).size());
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  w->openPathAsDrawing(path);
  QTRY_VERIFY_WITH_TIMEOUT(WindowTest::newLines(*w, before).contains("Desenho aberto: " + path),
                           TimeScale::timeout(20000));
  // The warning's entity count equals the polyline count, since the polylines are what the cut
  // file gives: 6 for the cut at 7,000 bytes.
  const QString warning = QStringLiteral(
                              "O arquivo DXF termina antes do fim: %1 entidades lidas; o desenho "
                              "pode estar incompleto.")
                              .arg(read);
  const QStringList lines = WindowTest::newLines(*w, before);
  // The uncut file is the counter-check: no box, all 13 polylines and no word of an early end in
  // any new history line.
  if (read < 0) {
    QCOMPARE(responder.calls().size(), 0);
    QCOMPARE(int(w->canvas()->polylines.size()), 13);
    for (const QString& l : lines) QVERIFY2(!l.contains("termina antes"), qPrintable(l));
    return;
  }
  // Not polled: by the time the "Desenho aberto" line is seen, the box must already have been
  // shown and answered.
  QCOMPARE(responder.calls().size(), 1);
  QCOMPARE(responder.calls().first().title, QStringLiteral("Abrir desenho"));
  QCOMPARE(responder.calls().first().text, warning);
  QVERIFY2(lines.contains(warning), qPrintable(lines.join('\n')));
  // The layer count is read from the canvas, as a cut within the layer table can change how many
  // layers there are. The zeros are fixed: none of the cuts may yield texts, hatches or points.
  QVERIFY2(lines.contains(QStringLiteral("DXF lido: %1 linhas, 0 textos, 0 hachuras, 0 pontos, "
                                         "%2 camadas.")
                              .arg(read)
                              .arg(int(w->canvas()->layerNames().size()))),
           qPrintable(lines.join('\n')));
  // What was read is the whole file's first polylines, vertex for vertex.
  DxfImport::Result full;
  // The reference is the uncut bytes put through the importer directly, without a window. The
  // comparison therefore tells what the cut changed, not whether the reader is right about the
  // geometry.
  QVERIFY(DxfImport::importDxfData(all, full));
  const CadCanvas* c = w->canvas();
  QCOMPARE(int(c->polylines.size()), read);
  // Order matters: polyline i of the cut file must be polyline i of the whole one. With read 0 the
  // loop does not run, and the count above is the whole check.
  for (int i = 0; i < read; ++i) {
    const auto& got = c->polylines.at(std::size_t(i));
    const auto& want = full.polylines.at(std::size_t(i)).points;
    QCOMPARE(int(got.size()), int(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k) QCOMPARE(got[k], want[k]);
  }
}

void TstDxfWindow::frozenAndPaperSpaceSaid_data() {
  // Of GDAL's test files; "gelo.dxf" and "nomes.dxf": made by ezdxf here; "fuzz/…": of the
  // reader's hostile fixtures.
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("shown");  // records a CAD program shows (ezdxf's layer states)
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("frozen-off.dxf: blocks inserted on frozen and off layers")
      << "frozen-off.dxf" << 10
      << QStringList{"DXF lido: 104 linhas, 0 textos, 0 hachuras, 0 pontos, 5 camadas.",
                     "Elementos de blocos inseridos em camadas congeladas: 70, postos na camada "
                     "congelada de sua inserção (ONFREEZE, OFFFREEZE) e ocultos com ela."};
  // All 4 lines are shown. The DIMENSION and the paper space entity are told on separate lines,
  // each with its own count.
  QTest::newRow("byblock-bylayer.dxf: an insertion in paper space")
      << "byblock-bylayer.dxf" << 4
      << QStringList{"DXF lido: 4 linhas, 0 textos, 0 hachuras, 0 pontos, 5 camadas.",
                     "Entidades não importadas: 1 (DIMENSION).",
                     "Entidades do espaço do papel não importadas: 1 (só o espaço do modelo vem "
                     "para o desenho)."};
  // 40 lines, 23 texts, 4 hatches and 17 points make 84 records. With 33 shown, 51 are hidden: 37
  // by frozen insertions and 14 by other hidden layers.
  QTest::newRow("nested insertions on frozen, off and plain layers, paper space")
      << "gelo.dxf" << 33
      << QStringList{"DXF lido: 40 linhas, 23 textos, 4 hachuras, 17 pontos, 6 camadas.",
                     "Elementos de blocos inseridos em camadas congeladas: 37, postos na camada "
                     "congelada de sua inserção (Gelo) e ocultos com ela.",
                     "Entidades do espaço do papel não importadas: 4 (só o espaço do modelo vem "
                     "para o desenho)."};
  // Names without case (one layer "Cerca", frozen), invisible entities and attributes on a
  // hidden layer, every copy of the array insertions, every layout of paper space.
  QTest::newRow("names without case, invisible, arrays, layouts")
      << "nomes.dxf" << 53
      << QStringList{"DXF lido: 90 linhas, 4 textos, 0 hachuras, 0 pontos, 6 camadas.",
                     "Elementos de blocos inseridos em camadas congeladas: 3, postos na camada "
                     "congelada de sua inserção (Cerca) e ocultos com ela.",
                     "Elementos marcados como invisíveis no arquivo: 33, postos na camada oculta "
                     "\u201cInvisíveis\u201d.",
                     "Entidades do espaço do papel não importadas: 6 (só o espaço do modelo vem "
                     "para o desenho)."};
  // Entities on layers the table lacks: the count is the drawing's layer list, as ezdxf
  // finds the table's names and the entities' (8).
  QTest::newRow("layers the table lacks")
      << "camadas.dxf" << 6
      << QStringList{"DXF lido: 3 linhas, 1 textos, 1 hachuras, 1 pontos, 8 camadas."};
  // NaN, infinities and 1e999 refuse what holds them, counted by kind; nothing at (0, 0). No
  // table: the layers are the entities' ("Cerca" and the default "0").
  QTest::newRow("numbers that are not finite")
      << "fuzz/nonfinite_values.dxf" << 3
      << QStringList{"DXF lido: 2 linhas, 1 textos, 0 hachuras, 0 pontos, 2 camadas.",
                     "Elementos recusados por números não finitos (NaN, infinito) ou fora do "
                     "alcance: 11 ($PDSIZE, LINE, LWPOLYLINE, TEXT, INSERT, ATTRIB, POINT)."};
}

// What a frozen insertion holds is in the drawing, hidden on the frozen layer, and paper
// space is left out: the history says both, and the drawing shows what a CAD program shows.
void TstDxfWindow::frozenAndPaperSpaceSaid() {
  QFETCH(QString, file);
  QFETCH(int, shown);
  QFETCH(QStringList, lines);
  // The default is a file of the GDAL set. The three names below are replaced by a file that a
  // script writes now, and "fuzz/" names by one from the corpus folder.
  QString path = TestPaths::data(QStringLiteral("gis/dxf-gdal/") + file);
  if (file == QLatin1String("gelo.dxf") || file == QLatin1String("nomes.dxf") ||
      file == QLatin1String("camadas.dxf")) {
    path = dir.filePath(file);
    // The last script is the fallback, so a further generated file needs its own case here as well
    // as in the condition above.
    const QString script = file == QLatin1String("gelo.dxf")    ? "gis/dxf_frozen_paper.py"
                           : file == QLatin1String("nomes.dxf") ? "gis/dxf_names_arrays.py"
                                                                : "gis/dxf_untabled_layers.py";
    const RunTool::Result r = RunTool::run(TestPaths::python(), {TestPaths::data(script), path});
    QVERIFY2(r.exitCode == 0, r.err.constData());
  } else if (file.startsWith(QLatin1String("fuzz/"))) {
    // mid(5) drops the "fuzz/" prefix, five characters, as the corpus folder stands in its place.
    path = TestPaths::sourceDir() + "/fuzz/corpus/fuzz_dxf_import/" + file.mid(5);
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int before = int(WindowTest::history(*w).size());
  w->openPathAsDrawing(path);
  QTRY_VERIFY_WITH_TIMEOUT(WindowTest::newLines(*w, before).contains("Desenho aberto: " + path),
                           TimeScale::timeout(20000));
  const QStringList got = WindowTest::newLines(*w, before);
  // The whole list is compared, so an extra line, a missing one or another order fails the row. A
  // new kind of import notice must be added to the rows it touches.
  QCOMPARE(got, QStringList{"Desenho aberto: " + path} + lines);
  const CadCanvas* c = w->canvas();
  if (file == QLatin1String("camadas.dxf")) {
    // Sorted because the names are at stake and not their order. They are the 8 layers that this
    // row's history line counts.
    QStringList layers = c->layerNames();
    layers.sort();
    QCOMPARE(layers, (QStringList{"0", "CERCA", "Defpoints", "Estrada", "HACHURA", "MARCOS",
                                  "PERIMETRO", "TEXTOS"}));
  }
  // A layer without an entry in layerVisible counts as visible, so the default must stay true or
  // such records would drop out of the sum.
  const auto on = [c](const QString& layer) { return c->layerVisible.value(layer, true); };
  int visible = 0;
  // Each true adds 1. Polylines keep their layers in a list parallel to them, while texts, points
  // and hatches carry their own, so a new kind of entity needs a loop here to be counted.
  for (std::size_t i = 0; i < c->polylines.size(); ++i) visible += on(c->polylineLayers.at(i));
  for (const CadCanvas::TextLabel& t : c->textLabels) visible += on(t.layer);
  for (const CadCanvas::SurveyPoint& p : c->surveyPoints) visible += on(p.layer);
  for (const CadCanvas::HatchEntity& h : c->hatches) visible += on(h.layer);
  QCOMPARE(visible, shown);
}

// Two exports to the same path: the empty drawing is refused and leaves no file, then the drawing
// with one line is written and checked by ezdxf, a reader independent of the program.
void TstDxfWindow::exportsAndRefusesEmpty() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const QString out = dir.filePath("saida.dxf");
  {
    // The responder ends with this block, so its Ok and its call count belong to the refusal alone
    // and not to the second export.
    MrvdTestResponder responder;
    responder.button(QMessageBox::Ok);
    QVERIFY(!w->exportDrawingAsDxf(c, out, false));
    QCOMPARE(responder.calls().size(), 1);
    QCOMPARE(responder.calls().first().title, QStringLiteral("Exportar DXF"));
    QCOMPARE(responder.calls().first().text,
             QStringLiteral("O desenho está vazio: não há nada para gravar em DXF."));
    QVERIFY(!QFileInfo::exists(out));
  }
  // Colour, layer and style lists run parallel to the polylines, so all four grow by one together;
  // an index without its partner would break whatever reads them side by side.
  c->polylines.push_back({QPointF(330000, 7395000), QPointF(330050, 7395020)});
  c->polylineColors.push_back(QColor(Qt::red));
  c->polylineLayers.push_back(QStringLiteral("0"));
  c->polylineStyles.push_back(CadCanvas::LineStyle());
  // Cleared so that the check after the export shows whether exporting itself marks the drawing as
  // changed.
  c->modified = false;
  const int before = int(WindowTest::history(*w).size());
  QVERIFY(w->exportDrawingAsDxf(c, out, false));
  QCOMPARE(WindowTest::newLines(*w, before).size(), 1);
  QVERIFY(!c->modified);
  // Exporting must not turn the DXF into the drawing's own file, just as opening one does not.
  QVERIFY(c->filePath.isEmpty());
  // Prints audit errors, entity count, type and vertices on one line. p[:2] keeps x and y and
  // drops the widths and bulge that get_points adds to each vertex; rounding to 6 places keeps the
  // text stable.
  const RunTool::Result r = RunTool::python(
      "import sys, ezdxf\ndoc = ezdxf.readfile(sys.argv[1])\naud = doc.audit()\n"
      "e = [x for x in doc.modelspace()]\n"
      "print(len(aud.errors), len(e), e[0].dxftype(), [tuple(round(v, 6) for v in p[:2]) for p in "
      "e[0].get_points()])\n",
      {out});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  // "0 1 LWPOLYLINE" reads as no audit errors and one entity in model space. trimmed() takes off
  // the line end of print.
  QCOMPARE(QString::fromUtf8(r.out).trimmed(),
           QStringLiteral("0 1 LWPOLYLINE [(330000.0, 7395000.0), (330050.0, 7395020.0)]"));
}

// Supplies main with an application object, which the widgets need. The .moc include below belongs
// with it, as the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstDxfWindow)
#include "tst_dxf_window.moc"
