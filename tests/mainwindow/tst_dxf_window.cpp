// DXF through the window: a file written by ezdxf opens as a drawing off the GUI thread, a
// broken one says why, and a drawing goes out as DXF read back by ezdxf.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "canvas/CadCanvas.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"

class TstDxfWindow : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void opensEzdxfFile();
  void brokenFileSaysWhy();
  void exportsAndRefusesEmpty();
};

void TstDxfWindow::opensEzdxfFile() {
  const QString path = dir.filePath("planta.dxf");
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
  QTRY_VERIFY_WITH_TIMEOUT(w->canvas() && w->canvas()->polylines.size() == 1,
                           TimeScale::timeout(20000));
  CadCanvas* c = w->canvas();
  QCOMPARE(WindowTest::drawings(*w).size(), 1);  // the empty drawing took the file
  QCOMPARE(c->objectName(), QStringLiteral("planta"));
  QVERIFY(c->filePath.isEmpty());  // a DXF is not the drawing's own file
  const auto v = c->polylines.at(0);
  QCOMPARE(int(v.size()), 3);
  QCOMPARE(v[2], QPointF(330100, 7395100));
  QCOMPARE(c->polylineLayers.at(0), QStringLiteral("Divisa"));
  const QStringList lines = WindowTest::newLines(*w, before);
  QVERIFY2(!lines.isEmpty() && lines.first() == "Desenho aberto: " + path,
           qPrintable(lines.join('\n')));
}

void TstDxfWindow::brokenFileSaysWhy() {
  const QString path = dir.filePath("quebrado.dxf");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("isto nao e um DXF\n");
  f.close();
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  w->openPathAsDrawing(path);
  QTRY_COMPARE_WITH_TIMEOUT(responder.calls().size(), 1, TimeScale::timeout(20000));
  QCOMPARE(responder.calls().first().title, QStringLiteral("Abrir desenho"));
  QVERIFY(responder.calls().first().text.startsWith(
      QStringLiteral("Não foi possível abrir o arquivo selecionado.\n")));
  QCOMPARE(WindowTest::drawings(*w).size(), 1);
  QCOMPARE(int(w->canvas()->polylines.size()), 0);
}

void TstDxfWindow::exportsAndRefusesEmpty() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const QString out = dir.filePath("saida.dxf");
  {
    MrvdTestResponder responder;
    responder.button(QMessageBox::Ok);
    QVERIFY(!w->exportDrawingAsDxf(c, out, false));
    QCOMPARE(responder.calls().size(), 1);
    QCOMPARE(responder.calls().first().title, QStringLiteral("Exportar DXF"));
    QCOMPARE(responder.calls().first().text,
             QStringLiteral("O desenho está vazio: não há nada para gravar em DXF."));
    QVERIFY(!QFileInfo::exists(out));
  }
  c->polylines.push_back({QPointF(330000, 7395000), QPointF(330050, 7395020)});
  c->polylineColors.push_back(QColor(Qt::red));
  c->polylineLayers.push_back(QStringLiteral("0"));
  c->polylineStyles.push_back(CadCanvas::LineStyle());
  c->modified = false;
  const int before = int(WindowTest::history(*w).size());
  QVERIFY(w->exportDrawingAsDxf(c, out, false));
  QCOMPARE(WindowTest::newLines(*w, before).size(), 1);
  QVERIFY(!c->modified);
  QVERIFY(c->filePath.isEmpty());
  const RunTool::Result r = RunTool::python(
      "import sys, ezdxf\ndoc = ezdxf.readfile(sys.argv[1])\naud = doc.audit()\n"
      "e = [x for x in doc.modelspace()]\n"
      "print(len(aud.errors), len(e), e[0].dxftype(), [tuple(round(v, 6) for v in p[:2]) for p in "
      "e[0].get_points()])\n",
      {out});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  QCOMPARE(QString::fromUtf8(r.out).trimmed(),
           QStringLiteral("0 1 LWPOLYLINE [(330000.0, 7395000.0), (330050.0, 7395020.0)]"));
}

QTEST_MAIN(TstDxfWindow)
#include "tst_dxf_window.moc"
