// Every document of one property, the RTK perimeter of tests/data/documents/perimetro_rtk.json
// (150 vertices, 31 of them computed, five neighbours), against one outside computation: the
// perimeter table, Simular SIGEF, the six memorial models, the SIGEF sheet (read by
// python3-odf) and the consent letters (read by python-docx) give each vertex the same code and
// height, and the SIGEF figures the area the sheet makes SIGEF certify: the local geodetic
// system of the sheet's own coordinates and heights (GRS80, ECEF to ENU at the centroid,
// coordinates rounded to 8 decimals of a degree) computed by Python here, the same to the
// last digit written. An altitude typed in the table goes to every document made from it.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/documents/MemorialDialog.h"
#include "mainwindow/documents/RequerimentoCommand.h"
#include "tests/common/PropertyFixture.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefIdentificationSample.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/commands/CanvasClicks.h"

// Declared before the Python texts below, whose quotes the meta-object reader cannot follow.
class TstPropertyDocuments : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void sameFigures_data();
  void sameFigures();
  void letters();
  void withoutBlock();

 private:
  QJsonObject oracle_;  // the fixture's own heights, from its survey points
};

namespace {

const QString kV1 = QStringLiteral("T6RT-V-0001");

// The expected height of every vertex, by code: a surveyed vertex's own point, a computed
// one the point it was offset from (the nearest surveyed point within 6 m).
const char* kHeights = R"PY(
import json, math, sys
f = json.load(open(sys.argv[1]))
surveyed = [p for p in f['points'] if p['layer'] == 'Pontos_Importados']
out = {}
for (x, y), code in zip(f['ring'], f['codes']):
    near = min(surveyed, key=lambda p: math.hypot(p['x'] - x, p['y'] - y))
    assert math.hypot(near['x'] - x, near['y'] - y) <= (6 if '-V-' in code else 0.01)
    out[code] = near['elevation']
print(json.dumps({'h': out}))
)PY";

// The area SIGEF certifies for the sheet's vertices: the perimeter sheet's longitude,
// latitude and h as written, rounded to 8 decimals of a degree, to the local geodetic system.
const char* kSheetArea = R"PY(
import json, math, sys
import odf.attrconverters as ac
for k, f in list(ac.attrconverters.items()):
    if f is ac.cnv_boolean:
        ac.attrconverters[k] = lambda attribute, arg, element: str(arg)
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
from odf import teletype
rows = []
for t in load(sys.argv[1]).spreadsheet.getElementsByType(Table):
    if t.getAttribute('name') != 'perimetro_1':
        continue
    for row in t.getElementsByType(TableRow):
        cells = []
        for c in row.getElementsByType(TableCell):
            n = int(c.getAttribute('numbercolumnsrepeated') or 1)
            cells += [teletype.extractText(c)] * min(n, 12)
        if cells and '-' in cells[0] and len(cells) >= 6 and cells[1].strip():
            rows.append(cells)
def dms(t):
    d, m, s, h = t.split()
    v = int(d) + int(m) / 60 + float(s.replace(',', '.')) / 3600
    return -v if h in 'SW' else v
a, f = 6378137.0, 1 / 298.257222101
e2 = f * (2 - f)
pts = [(round(dms(r[3]), 8), round(dms(r[1]), 8), float(r[5].replace(',', '.'))) for r in rows]
def ecef(lat, lon, h):
    p, l = math.radians(lat), math.radians(lon)
    n = a / math.sqrt(1 - e2 * math.sin(p) ** 2)
    return ((n + h) * math.cos(p) * math.cos(l), (n + h) * math.cos(p) * math.sin(l),
            (n * (1 - e2) + h) * math.sin(p))
xyz = [ecef(*p) for p in pts]
o = [sum(c[i] for c in xyz) / len(xyz) for i in range(3)]
lon0 = math.atan2(o[1], o[0])
pp = math.hypot(o[0], o[1])
lat0 = math.atan2(o[2], pp * (1 - e2))
for _ in range(20):
    n = a / math.sqrt(1 - e2 * math.sin(lat0) ** 2)
    lat0 = math.atan2(o[2], pp * (1 - e2 * n / (n + pp / math.cos(lat0) - n)))
enu = []
for x, y, z in xyz:
    dx, dy, dz = x - o[0], y - o[1], z - o[2]
    enu.append((-math.sin(lon0) * dx + math.cos(lon0) * dy,
                -math.sin(lat0) * math.cos(lon0) * dx - math.sin(lat0) * math.sin(lon0) * dy
                + math.cos(lat0) * dz))
area = abs(sum(enu[i][0] * enu[(i + 1) % len(enu)][1] - enu[(i + 1) % len(enu)][0] * enu[i][1]
               for i in range(len(enu)))) / 2
per = sum(math.hypot(enu[(i + 1) % len(enu)][0] - enu[i][0], enu[(i + 1) % len(enu)][1] - enu[i][1])
          for i in range(len(enu)))
print(json.dumps({'m2': area, 'rows': len(rows), 'perimeter': per,
                  'h': {r[0]: r[5] for r in rows}}))
)PY";

QString br(double v, int decimals) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimals);
}

QDialog* openTable(MainWindow& w) {
  std::vector<QPointF> closed = PropertyFixture::rtkRing();
  closed.push_back(closed.front());
  // A table opened before stays open after its documents: the new one is the one not there yet.
  const QWidgetList before = QApplication::topLevelWidgets();
  w.createEditableTable(closed, closed.front(), false);
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top);
        d && !before.contains(top) && d->isVisible() &&
        d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro")))
      return d;
  return nullptr;
}

int rowOf(QTableWidget* t, const QString& code) {
  for (int r = 0; r < t->rowCount(); ++r)
    if (t->item(r, 0) && t->item(r, 0)->text() == code) return r;
  return -1;
}

// The table of the perimeter, its V-0001 altitude typed as given (none: left as it is).
QDialog* tableWith(MainWindow& w, const QString& typed) {
  QDialog* d = openTable(w);
  if (!d || typed.isEmpty()) return d;
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  t->item(rowOf(t, kV1), 8)->setText(typed);
  return d;
}

void press(QDialog* d, const QString& text) {
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->text() == text) {
      b->click();
      return;
    }
  QFAIL(qPrintable(text));
}

QString docxText(const QString& path) {
  const RunTool::Result r = RunTool::python(
      QStringLiteral(
          "import sys, docx\nd = docx.Document(sys.argv[1])\nparts = [p.text for p in "
          "d.paragraphs]\n"
          "for t in d.tables:\n  for row in t.rows:\n    parts.append(' | '.join(c.text for c in "
          "row.cells))\n"
          "sys.stdout.write('\\n'.join(parts))\n"),
      {path});
  return QString::fromUtf8(r.out);
}

QString captured(const QString& text, const QString& pattern) {
  const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
  return m.hasMatch() ? m.captured(1) : QStringLiteral("(não achado)");
}

}  // namespace

void TstPropertyDocuments::initTestCase() {
  // The memorial names a blank technician before writing.
  WindowTest::settings().setValue("Profissional/nome", "Eng. Ana Prado");
  QVERIFY(!PropertyFixture::rtk().isEmpty());
  oracle_ = RunTool::pythonJson(QString::fromUtf8(kHeights),
                                {TestPaths::data(QStringLiteral("documents/perimetro_rtk.json"))});
  QCOMPARE(oracle_.value("h").toObject().size(), 150);
  QCOMPARE(oracle_.value("h").toObject().value(kV1).toDouble(), 740.176);
}

void TstPropertyDocuments::sameFigures_data() {
  QTest::addColumn<QString>("typed");   // V-0001's altitude typed in the table, "" for none
  QTest::addColumn<QString>("height");  // as the table then shows it
  QTest::newRow("as surveyed") << ""
                               << "740,176";
  QTest::newRow("V-0001 typed with a point") << "1740.176"
                                             << "1740,176";
  QTest::newRow("V-0001 typed with a comma") << "1740,176"
                                             << "1740,176";
}

// The table, Simular SIGEF, the six memorial models and the SIGEF sheet made from one table
// state: one height for V-0001 and one SGL area, the one the sheet makes SIGEF certify.
void TstPropertyDocuments::sameFigures() {
  QFETCH(QString, typed);
  QFETCH(QString, height);
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(PropertyFixture::loadRtk(w->canvas()));
  MrvdTestResponder responder;

  // The table shows the height in its column's form.
  QDialog* d = tableWith(*w, typed);
  QVERIFY(d);
  auto* t = d->findChild<QTableWidget*>(QStringLiteral("tabelaPerimetro"));
  QCOMPARE(t->rowCount(), 150);
  QCOMPARE(t->item(rowOf(t, kV1), 8)->text(), height);
  const QJsonObject heights = oracle_.value("h").toObject();
  for (int r = 0; r < t->rowCount(); ++r) {
    const QString code = t->item(r, 0)->text();
    if (code == kV1) continue;
    QCOMPARE(t->item(r, 8)->text(), br(heights.value(code).toDouble(), 3).remove('.'));
  }

  // Its footer: the UTM plane's figures, saying so, as shapely computes them.
  {
    auto* summary = d->findChild<QTableWidget*>(QStringLiteral("tabelaResumo"));
    QVERIFY(summary);
    const QJsonObject plane = RunTool::pythonJson(
        QStringLiteral(
            "import json, sys\nfrom shapely.geometry import Polygon\n"
            "p = Polygon(json.load(open(sys.argv[1]))['ring'])\n"
            "br = lambda v, d: f'{v:,.{d}f}'.replace(',', '_').replace('.', ',').replace('_', "
            "'.')\n"
            "print(json.dumps({'cells': ['Área Total (plano UTM)', br(p.area / 1e4, 4) + ' ha', "
            "br(p.area, 2) + ' m²', 'Perímetro (plano UTM)', br(p.length, 2) + ' m']}))\n"),
        {TestPaths::data(QStringLiteral("documents/perimetro_rtk.json"))});
    QStringList cells;
    for (const QPoint& at : {QPoint(0, 0), QPoint(0, 1), QPoint(1, 1), QPoint(3, 0), QPoint(3, 1)})
      cells << summary->item(at.x(), at.y())->text();
    QStringList oracle;
    for (const QJsonValue& v : plane.value("cells").toArray()) oracle << v.toString();
    qInfo("%s | tabela do perímetro: %s | shapely: %s", QTest::currentDataTag(),
          qPrintable(cells.join(" ")), qPrintable(oracle.join(" ")));
    QCOMPARE(cells, oracle);
  }

  // The SIGEF sheet of that table, and the area its coordinates and heights make.
  const QString ods = out.filePath(QStringLiteral("planilha.ods"));
  const int before = WindowTest::history(*w).size();
  WindowTest::onNextDialog(QStringLiteral("Gerar Tabela SIGEF — confirmar fuso"), [](QDialog* z) {
    z->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  press(d, QStringLiteral("Planilha SIGEF"));
  QTableWidget* sheet = nullptr;
  QTRY_VERIFY([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible())
        if (auto* s = top->findChild<QTableWidget*>(QStringLiteral("sigefTabelaPerimetro")))
          sheet = s;
    return sheet != nullptr;
  }());
  QStringList lines = WindowTest::newLines(*w, before);
  if (!typed.isEmpty())
    QVERIFY2(lines.contains(QStringLiteral(
                 "Gerar Tabela SIGEF — da tabela do perímetro como está na tela, com 1 célula(s) "
                 "editada(s): T6RT-V-0001 Altitude 740,176 → 1740,176")),
             qPrintable(lines.join('\n')));
  QStringList headers;
  for (int c = 0; c < sheet->columnCount(); ++c) headers << sheet->horizontalHeaderItem(c)->text();
  // The neighbours' registrations without CNS and the blank method cells: written so.
  responder.button(QMessageBox::Yes).button(QMessageBox::Yes).path(ods);
  const bool exported =
      w->exportSigefOdsFromTable(sheet, headers, SigefIdentificationSample::complete());
  QStringList asked;
  for (const auto& call : responder.calls()) asked << call.title + ": " + call.text;
  QVERIFY2(exported, qPrintable(asked.join("\n")));
  sheet->window()->close();
  const QJsonObject certified = RunTool::pythonJson(QString::fromUtf8(kSheetArea), {ods});
  QCOMPARE(certified.value("rows").toInt(), 150);
  QCOMPARE(certified.value("h").toObject().value(kV1).toString(), height);
  const double m2 = certified.value("m2").toDouble();
  const QString ha = br(m2 / 10000.0, 4);

  // Simular SIGEF of the same table.
  d = tableWith(*w, typed);
  QVERIFY(d);
  press(d, QStringLiteral("Simular SIGEF"));
  QLabel* summary = nullptr;
  QTRY_VERIFY((summary = [] {
                for (QWidget* top : QApplication::topLevelWidgets())
                  if (top->isVisible())
                    if (auto* l = top->findChild<QLabel*>(QStringLiteral("sigefResumo"))) return l;
                return static_cast<QLabel*>(nullptr);
              }()) != nullptr);
  const QString simulated = summary->text();
  summary->window()->close();
  // The figures side by side, for the record.
  qInfo("%s | tabela: V-0001 %s | planilha SIGEF: h %s, SGL %s ha (%s m²) | Simular: %s",
        QTest::currentDataTag(), qPrintable(height),
        qPrintable(certified.value("h").toObject().value(kV1).toString()), qPrintable(ha),
        qPrintable(br(m2, 2)), qPrintable(simulated.section(QStringLiteral("  •"), 0, 0)));
  QVERIFY2(simulated.startsWith(
               QStringLiteral("Área no SGL: %1 ha  (%2 m²)").arg(ha, br(std::trunc(m2), 0))),
           qPrintable(simulated + " / " + ha));
  // Its perimeter: the SGL's, cut to the centimetre, saying so.
  const double sglPerimeter = certified.value("perimeter").toDouble();
  qInfo("%s | Simular: %s | SGL independente: %s m", QTest::currentDataTag(),
        qPrintable(simulated.section(QStringLiteral("•"), 1, 1).trimmed()),
        qPrintable(br(std::floor(sglPerimeter * 100) / 100, 2)));
  QVERIFY2(
      simulated.contains(QStringLiteral("Perímetro no SGL (soma dos lados no plano local): %1 m")
                             .arg(br(std::floor(sglPerimeter * 100) / 100, 2))),
      qPrintable(simulated));

  // Each memorial model from the same table: its area where it states one, V-0001's height
  // where it prints heights.
  // The SIGEF models state the SGL area, the simple ones the block's plane one.
  const QList<std::pair<QString, bool>> models{
      {"Memorial Corrido SIGEF", true},    {"Memorial Corrido SIGEF (Sem Altitude)", true},
      {"Memorial Tabela SIGEF", true},     {"Memorial Tabela SIGEF (Sem Altitude)", true},
      {"Memorial Corrido Simples", false}, {"Memorial Tabela Simples", false}};
  const QString plane =
      PropertyFixture::rtk().value("block").toObject().value("areaTotal").toString();
  const QString twoDecimals =
      br(QString(height).replace(',', '.').toDouble(), 2).remove(QLatin1Char('.'));
  for (const auto& [model, sigef] : models) {
    d = tableWith(*w, typed);
    QVERIFY(d);
    const QString file =
        out.filePath(QStringLiteral("%1.docx").arg(models.indexOf({model, sigef})));
    responder.path(file).button(QMessageBox::Ok);
    QString proposed;
    WindowTest::onNextDialog(QStringLiteral("Gerar Memorial — dados do memorial descritivo"),
                             [&, model = model](QDialog* dlg) {
                               auto* m = static_cast<MemorialDialog*>(dlg);
                               m->modelo->setCurrentIndex(m->modelo->findText(model));
                               proposed = m->area->text();
                               m->saidaDocx->setChecked(true);
                               m->saidaPdf->setChecked(false);
                               m->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
                             });
    press(d, QStringLiteral("Memorial Descritivo"));
    QTRY_VERIFY(QFileInfo::exists(file));
    const QString text = docxText(file);
    qInfo("%s | %s: %s | Área m² %s | V-0001 %s", QTest::currentDataTag(), qPrintable(model),
          qPrintable(captured(text, QStringLiteral("(?:com área de |\\nÁrea: )([\\d.,]+ ha)"))),
          qPrintable(captured(text, QStringLiteral("Área m²\\s*\\|?\\s*([\\d.,]+) m²"))),
          qPrintable(captured(text, QStringLiteral("(?|T6RT-V-0001[^|]*?Altitude: ([\\d.,]+) m|\\n"
                                                   "T6RT-V-0001 \\|[^\\n]*\\| ([\\d.,]+)\\n)"))));
    // "Área: …" in the running models' fields, "com área de …" in the tables' opening.
    const QString area = captured(text, QStringLiteral("(?:com área de |\\nÁrea: )([\\d.,]+ ha)"));
    QVERIFY2(area == (sigef ? ha + QStringLiteral(" ha") : plane),
             qPrintable(QStringLiteral("%1: %2").arg(model, area)));
    QCOMPARE(proposed, area);
    if (sigef)
      QVERIFY2(text.contains(QStringLiteral("a área no Sistema Geodésico Local (SGL), como a "
                                            "calcula o SIGEF")),
               qPrintable(model));
    if (model == QLatin1String("Memorial Tabela SIGEF") ||
        model == QLatin1String("Memorial Tabela SIGEF (Sem Altitude)"))
      QCOMPARE(captured(text, QStringLiteral("Área m²\\s*\\|?\\s*([\\d.,]+) m²")), br(m2, 2));
    if (model == QLatin1String("Memorial Corrido SIGEF"))
      QCOMPARE(captured(text, QStringLiteral("T6RT-V-0001[^|]*?Altitude: ([\\d.,]+) m")),
               twoDecimals);
    if (model == QLatin1String("Memorial Tabela SIGEF"))
      QCOMPARE(captured(text, QStringLiteral("\\nT6RT-V-0001 \\|[^\\n]*\\| ([\\d.,]+)\\n")),
               twoDecimals);
  }
  QCOMPARE(responder.pending(), 0);
}

// The consent letters print every stretch vertex with the table's code and height, the
// heights a computed vertex inherited included.
void TstPropertyDocuments::letters() {
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QVERIFY(PropertyFixture::loadRtk(c));
  WindowTest::settings().setValue("Profissional/nome", "Eng. Ana Prado");
  WindowTest::settings().setValue(
      "Profissional/credenciais",
      "Engenheiro Agrimensor - CREA: 1234567890/D\nCredenciado no INCRA - código T6AB");
  WindowTest::settings().sync();
  MrvdTestResponder responder;
  responder.path(out.path());
  WindowTest::onNextDialog(QStringLiteral("Gerar Anuências — 5 confrontante(s) — dados comuns"),
                           [](QDialog* d) {
                             for (QPushButton* b : d->findChildren<QPushButton*>())
                               if (b->text() == QLatin1String("Gerar")) b->click();
                           });
  const int before = WindowTest::history(*w).size();
  w->activateGerarAnuencias();
  const std::vector<QPointF> ring = PropertyFixture::rtkRing();
  CanvasClicks::click(c, (ring[0] + ring[1]) / 2);
  QTRY_VERIFY(WindowTest::history(*w).last().contains(QStringLiteral("documento(s) gerado(s)")));
  const QStringList lines = WindowTest::newLines(*w, before);
  QVERIFY2(lines.contains(QStringLiteral(
               "Gerar Anuência(s) — 31 vértice(s) V sem cota/sigma herdaram do ponto com dados "
               "mais próximo (até 6 m — origem do offset): T6RT-V-0001 de \"RTK-OFF-01\" a 3,00 "
               "m; T6RT-V-0002 de \"RTK-OFF-02\" a 3,50 m; T6RT-V-0003 de \"RTK-OFF-03\" a 4,00 "
               "m; T6RT-V-0004 de \"RTK-OFF-04\" a 2,50 m; T6RT-V-0005 de \"RTK-OFF-05\" a 3,00 "
               "m; T6RT-V-0006 de \"RTK-OFF-06\" a 3,50 m; T6RT-V-0007 de \"RTK-OFF-07\" a 4,00 "
               "m; T6RT-V-0008 de \"RTK-OFF-08\" a 2,50 m; … e mais 23")),
           qPrintable(lines.join('\n')));
  const QStringList names = QDir(out.path()).entryList({"*.docx"}, QDir::Files, QDir::Name);
  QCOMPARE(names.size(), 5);
  // Every stretch row: code, longitude, latitude, height, next code, azimuth, distance.
  const QJsonObject heights = oracle_.value("h").toObject();
  int rows = 0, computed = 0;
  for (const QString& n : names) {
    const QString text = docxText(out.filePath(n));
    QVERIFY2(text.contains(QStringLiteral("CREA: 1234567890/D, devidamente credenciado no INCRA "
                                          "sob o código T6AB")),
             qPrintable(n));
    for (const QString& line : text.split('\n')) {
      const QStringList cells = line.split(QStringLiteral(" | "));
      if (cells.size() != 7 || !cells[0].startsWith(QLatin1String("T6RT-"))) continue;
      ++rows;
      if (cells[0].contains(QLatin1String("-V-"))) ++computed;
      if (cells[0] == kV1) qInfo("anuência %s: V-0001 %s", qPrintable(n), qPrintable(cells[3]));
      QCOMPARE(cells[3], br(heights.value(cells[0]).toDouble(), 2).remove('.'));
    }
  }
  QCOMPARE(rows, 155);  // 150 vertices, the four stretch ends in two letters, one in three
  QVERIFY(computed >= 31);
}

// A drawing without identification block: what its memorial was given (the property, its
// registration, place and owner) and the technician its credentials name are offered by
// the next memorial, the consent letters and the registry request, and kept in the drawing.
void TstPropertyDocuments::withoutBlock() {
  QTemporaryDir out;
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  QVERIFY(PropertyFixture::loadRtk(c, false));
  WindowTest::settings().remove("Profissional");
  WindowTest::settings().remove("Memorial");
  WindowTest::settings().sync();
  const QString dialogTitle = QStringLiteral("Gerar Memorial — dados do memorial descritivo");
  MrvdTestResponder responder;
  responder.path(out.filePath("m.docx")).button(QMessageBox::Ok);
  QDialog* d = openTable(*w);
  QVERIFY(d);
  WindowTest::onNextDialog(dialogTitle, [](QDialog* dlg) {
    auto* m = static_cast<MemorialDialog*>(dlg);
    m->imovel->setText(QStringLiteral("Fazenda Ribeirão das Pedras"));
    m->proprietario->setText(QStringLiteral("Carlos Pedra"));
    m->matricula->setText(QStringLiteral("12.345"));
    m->municipio->setText(QStringLiteral("Lavras"));
    m->cidadeUf->setText(QStringLiteral("Lavras/MG"));  // no block to propose it
    m->bairro->setText(QStringLiteral("Bairro dos Pedras"));
    m->estado->setText(QStringLiteral("MG"));
    m->responsavel->setText(QStringLiteral("Eng. Ana Prado"));
    m->credenciais->setPlainText(QStringLiteral(
        "Engenheiro Agrimensor - CREA: 1234567890/D\nCredenciado no INCRA - código T6AB"));
    m->saidaDocx->setChecked(true);
    m->saidaPdf->setChecked(false);
    m->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  });
  press(d, QStringLiteral("Memorial Descritivo"));
  QTRY_VERIFY(QFileInfo::exists(out.filePath("m.docx")));
  d->close();  // the table stays open after its memorial
  QCOMPARE(c->extraData.value("dadosDoImovel").toObject(),
           (QJsonObject{{"imovel", "Fazenda Ribeirão das Pedras"},
                        {"proprietario", "Carlos Pedra"},
                        {"matricula", "12.345"},
                        {"municipioComarca", "Lavras"},
                        {"bairro", "Bairro dos Pedras"},
                        {"estado", "MG"}}));

  // The next memorial.
  QStringList memorial;
  d = openTable(*w);
  QVERIFY(d);
  WindowTest::onNextDialog(dialogTitle, [&](QDialog* dlg) {
    auto* m = static_cast<MemorialDialog*>(dlg);
    memorial << m->imovel->text() << m->proprietario->text() << m->matricula->text()
             << m->municipio->text() << m->bairro->text() << m->estado->text();
    dlg->reject();
  });
  press(d, QStringLiteral("Memorial Descritivo"));
  QTRY_COMPARE(memorial, (QStringList{"Fazenda Ribeirão das Pedras", "Carlos Pedra", "12.345",
                                      "Lavras", "Bairro dos Pedras", "MG"}));
  d->close();

  // The letters.
  QStringList letters;
  WindowTest::onNextDialog(QStringLiteral("Gerar Anuências — 5 confrontante(s) — dados comuns"),
                           [&](QDialog* dlg) {
                             for (QLabel* l : dlg->findChildren<QLabel*>())
                               if (auto* e = qobject_cast<QLineEdit*>(l->buddy()))
                                 letters << l->text() + " " + e->text();
                             dlg->reject();
                           });
  w->activateGerarAnuencias();
  const std::vector<QPointF> ring = PropertyFixture::rtkRing();
  CanvasClicks::click(c, (ring[0] + ring[1]) / 2);
  QTRY_VERIFY(!letters.isEmpty());
  letters = letters.mid(0, 10);
  QCOMPARE(letters, (QStringList{"Interessados (donos do imóvel principal): Carlos Pedra",
                                 "Imóvel: Fazenda Ribeirão das Pedras", "Matrícula: 12.345",
                                 "Bairro: Bairro dos Pedras", "Município/Comarca: Lavras",
                                 "Engenheiro (título): Engenheiro Agrimensor",
                                 "Engenheiro (nome): Eng. Ana Prado", "CREA: 1234567890/D",
                                 "Código INCRA: T6AB", "Cidade/UF (assinatura): Lavras"}));

  // The registry request.
  std::vector<QPointF> closed = ring;
  closed.push_back(closed.front());
  const Requerimento::Data request = requerimentoDoDesenho(c, closed, nullptr);
  QCOMPARE((QStringList{request.imovel, request.matricula, request.rtTitulo, request.rtNome,
                        request.rtCrea, request.rtCodigoIncra}),
           (QStringList{"Fazenda Ribeirão das Pedras", "12.345", "Engenheiro Agrimensor",
                        "Eng. Ana Prado", "1234567890/D", "T6AB"}));
}

QTEST_MAIN(TstPropertyDocuments)
#include "tst_property_documents.moc"
