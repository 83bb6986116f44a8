// GTS on the real window: every cell of the SIGEF perimeter table against cs2cs and
// Python, the clockwise order against shapely, the matching rules at a vertex, the
// refusals, the pink row, the window's size on two screens and the question before
// unsaved edits are closed away.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "base/JanelaTitulo.h"
#include "base/MrvdTestResponder.h"
#include "mainwindow/sigef/SigefPerimeterRows.h"
#include "mainwindow/sigef/TableMarks.h"
#include "tests/common/OdsPerimeterRows.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefIdentificationSample.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/sigef/SurveyPointMaker.h"

// Lets QList<SP> serve as a test data column in matching_data(). The macro has to stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(CadCanvas::SurveyPoint)

namespace {
using SP = CadCanvas::SurveyPoint;
// tables() recognises the table windows by this exact text, and a changed title would make them
// look as if they had never opened.
const QString kWindowTitle = QStringLiteral("Tabela Perímetro - SIGEF — Marvendo v1.0");
const QString kZoneTitle = QStringLiteral("Gerar Tabela SIGEF — confirmar fuso");

using SurveyPointMaker::pt;

// Returns a list because the window is not modal, so more than one can be visible at a time.
QList<QDialog*> tables() {
  QList<QDialog*> out;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top);
        d && d->isVisible() && d->windowTitle() == kWindowTitle)
      out << d;
  return out;
}

// Confirms the zone dialog's preselected zone (or cancels it) when it shows.
void answerZone(bool ok = true) {
  // Has to be registered before the call that opens the dialog, since that call does not return
  // until the dialog is answered.
  WindowTest::onNextDialog(kZoneTitle, [ok](QDialog* d) {
    d->findChild<QDialogButtonBox*>()
        ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
        ->click();
  });
}

// Runs createSigefTable as the pick callback does; the table window it opened, if any.
QDialog* open(MainWindow& w, const std::vector<QPointF>& ring, const QPointF& click, bool atClick,
              bool expectZone = true) {
  if (expectZone) answerZone();
  // The windows open beforehand are noted, so one left over from an earlier call is not taken for
  // the new one.
  const QList<QDialog*> before = tables();
  w.createSigefTable(ring, click, atClick);
  for (QDialog* d : tables())
    if (!before.contains(d)) return d;
  // Null means that the call opened no table window, as after a refusal.
  return nullptr;
}

// GTS typed into the command line, the north start chosen, the outline clicked at `at`.
QDialog* openByGts(MainWindow& w, const QPointF& at) {
  // GTS asks for the starting point and later for the zone. Both answers are registered before the
  // command is typed; accepting the first dialog as it stands keeps its preselected start.
  WindowTest::onNextDialog(QStringLiteral("Ponto de Início da Tabela"), [](QDialog* d) {
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  answerZone();
  const QList<QDialog*> before = tables();
  WindowTest::type(w, QStringLiteral("GTS"));
  CadCanvas* c = w.canvas();
  const QPoint p = c->toScreen(at).toPoint();
  QTest::mouseMove(c, p);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, p);
  QDialog* found = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        for (QDialog* d : tables())
          if (!before.contains(d)) found = d;
        return found != nullptr;
      },
      TimeScale::timeout(10000));
  return found;
}

// Accepts null, so the result of open() can be passed straight in and checked once on the table.
QTableWidget* tableOf(QDialog* d) {
  return d ? d->findChild<QTableWidget*>(QStringLiteral("sigefTabelaPerimetro")) : nullptr;
}

QList<QStringList> cells(QTableWidget* t) {
  QList<QStringList> out;
  for (int r = 0; r < t->rowCount(); ++r) {
    QStringList row;
    // A missing item is written as "<null>", which a comparison can tell from a cell that exists
    // and is empty.
    for (int c = 0; c < t->columnCount(); ++c)
      row << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<null>"));
    out << row;
  }
  return out;
}

// The first point is repeated at the end, so four points give a ring of five. The list must not be
// empty, because front() is read.
std::vector<QPointF> closedRing(const QList<SP>& pts) {
  std::vector<QPointF> ring;
  for (const SP& p : pts) ring.emplace_back(p.x, p.y);
  ring.push_back(ring.front());
  return ring;
}

void closeWithoutQuestion(QDialog* d) {
  if (!d) return;
  // The pointer turns null when the window is destroyed. Waiting for that, and not just for
  // hiding, keeps a closing window from reaching into the next step of a test.
  QPointer<QDialog> keep(d);
  MrvdTestResponder r;
  // Queued whether or not the window has edits; if it has none, nothing asks and the window simply
  // closes. A timeout below marks the test as failed but leaves just this helper, not its caller.
  r.buttonText(QStringLiteral("Fechar sem salvar"));
  d->close();
  QTRY_VERIFY_WITH_TIMEOUT(!keep, TimeScale::timeout(5000));
}
}  // namespace

class TstSigefTable : public QObject {
  Q_OBJECT
 private slots:
  void rows_data();
  void rows();
  void sigefRuleDigits();
  void matching_data();
  void matching();
  void refusals_data();
  void refusals();
  void windowSize_data();
  void windowSize();
  void closeQuestion_data();
  void closeQuestion();
  void everyKindOfEditAsks_data();
  void everyKindOfEditAsks();
  void keysAndTheme_data();
  void keysAndTheme();
};

// Sigmas and heights at a half: the table rounds them as the sheet does, half up on the number
// as read (Python's Decimal with ROUND_HALF_UP on the typed text), and the spreadsheet written
// from the table carries the same digits (python3-odf reads it back).
void TstSigefTable::sigefRuleDigits() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(23);
  const double E = 500000, N = 7450000;
  // The figures after the coordinates are the height and the sigmas of x, y and z. They end in a 5
  // just past the last digit shown. The double nearest to 0.015 lies slightly below it, so plain
  // two-decimal formatting gives 0.01, while the rule asks for 0,02.
  const QList<SP> pts{pt("QXTB-P-1024", E, N + 100, 600.0005, 0.015, 0.035, 0.045),
                      pt("QXTB-P-1025", E + 100, N + 100, 600.2745, 0.045, 0.105, 0.015),
                      pt("QXTB-P-1026", E + 100, N, 601.0965, 0.105, 0.015, 0.035),
                      pt("QXTB-P-1027", E, N, 812.3455, 0.035, 0.045, 0.105)};
  w->canvas()->addSurveyPoints(std::vector<SP>(pts.begin(), pts.end()));
  QDialog* d = open(*w, closedRing(pts), QPointF(E, N + 100), false);
  QTableWidget* t = tableOf(d);
  QVERIFY(t);
  // name -> sigma long, sigma lat, h, sigma h
  const QMap<QString, QStringList> expected{{"QXTB-P-1024", {"0,02", "0,04", "600,001", "0,05"}},
                                            {"QXTB-P-1025", {"0,05", "0,11", "600,275", "0,02"}},
                                            {"QXTB-P-1026", {"0,11", "0,02", "601,097", "0,04"}},
                                            {"QXTB-P-1027", {"0,04", "0,05", "812,346", "0,11"}}};
  const QList<QStringList> shown = cells(t);
  QCOMPARE(shown.size(), 4);
  QMap<QString, QStringList> table;
  // Keyed by name, so the comparison does not depend on the row order. Columns 2, 4, 5 and 6 are
  // sigma long, sigma lat, h and sigma h, as in the expected lists.
  for (const QStringList& r : shown) table.insert(r[0], {r[2], r[4], r[5], r[6]});
  QCOMPARE(table, expected);

  QTemporaryDir dir;
  const QString ods = dir.filePath("perimetro.ods");
  MrvdTestResponder resp;
  resp.button(QMessageBox::Yes);  // the blank method and limit cells are written as they are
  // Meant for the file dialog and the message box that come after the question.
  resp.path(ods).button(QMessageBox::Ok);
  QVERIFY(w->exportSigefOdsFromTable(t, SigefPerimeterRows::headers(),
                                     SigefIdentificationSample::complete()));
  QMap<QString, QStringList> sheet;
  // Rows with fewer than seven cells are passed over before index 6 is read. The name test drops
  // whatever else the sheet holds, such as heading lines.
  for (const QStringList& r : OdsPerimeterRows::read(ods))
    if (r.size() > 6 && expected.contains(r[0])) sheet.insert(r[0], {r[2], r[4], r[5], r[6]});
  QCOMPARE(sheet, expected);
  closeWithoutQuestion(d);
}

void TstSigefTable::rows_data() {
  QTest::addColumn<int>("zone");
  QTest::addColumn<QString>("epsg");
  QTest::addColumn<bool>("reversed");
  QTest::addColumn<bool>("atClick");
  // The EPSG codes of the southern zones run in step with the zone number here: 31960 + 18 is
  // 31978 and 31960 + 25 is 31985. Odd zones get the outline reversed, so both drawing directions
  // are covered without doubling the rows.
  for (int z = 18; z <= 25; ++z)
    QTest::addRow("zone %d", z) << z << QStringLiteral("EPSG:%1").arg(31960 + z) << (z % 2 == 1)
                                << false;
  // Outside the series above, where the sum would give 31986, so its code is written out.
  QTest::newRow("zone 26") << 26 << QStringLiteral("EPSG:5396") << false << false;
  // The one row that starts at the click; it also has the outline drawn against the clock, so
  // direction and start are both changed by the table.
  QTest::newRow("zone 22 counter-clockwise, start at the click")
      << 22 << QStringLiteral("EPSG:31982") << true << true;
}

void TstSigefTable::rows() {
  QFETCH(int, zone);
  QFETCH(QString, epsg);
  QFETCH(bool, reversed);
  QFETCH(bool, atClick);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(zone);
  // A pentagon with two vertices on one northing (the western one starts), one point of
  // the code layer renaming P4, and the last vertex 0.6 m from its point.
  const double E = 500000, N = 8900000;
  // P1 and P2 share the highest northing, and P1 lies further west. The third point has no name,
  // which must give an empty name cell and not a refusal. P4 has zero height and sigmas, which
  // makes its row the pink one. 799.9996 has to carry over to 800,000.
  QList<SP> pts{pt("P1", E + 12.3456, N + 300.5, 812.35, 0.012, 0.013, 0.021),
                pt("P2", E + 412.2, N + 300.5, 805.1, 0.011, 0.011, 0.02),
                pt("", E + 430, N - 500.25, 790.004, 0.009, 0.01, 0.018),
                pt("P4", E - 290.5, N - 610, 0, 0, 0, 0),
                pt("P5", E - 350.75, N + 20.125, 799.9996, 0.1, 0.2, 0.3)};
  CadCanvas* c = w->canvas();
  std::vector<SP> drawing(pts.begin(), pts.end());
  // Lies 4 mm south of P4 and on the code layer, so it gives that row its name while the
  // coordinates stay those of P4.
  drawing.push_back(
      pt("MRV-V-0004", E - 290.5, N - 610.004, 0, 0, 0, 0, QStringLiteral("Pontuacao_SIGEF")));
  c->addSurveyPoints(drawing);
  std::vector<QPointF> ring = closedRing(pts);
  // Moves the outline's fifth vertex 0.6 m away from P5. The row must still show the coordinates
  // of the point, and the distance is written to the history.
  ring[4] += QPointF(0.6, 0);
  ring.back() = ring.front();
  if (reversed) std::reverse(ring.begin(), ring.end());
  // A click near P4 on the side P3-P4.
  const QPointF click(E - 250, N - 600);
  QDialog* d = open(*w, ring, click, atClick);
  QVERIFY(d);
  QTableWidget* t = tableOf(d);
  QVERIFY(t);

  // The coordinates of the points through cs2cs, the texts and the order through Python.
  QByteArray in;
  for (const SP& p : pts)
    in += QByteArray::number(p.x, 'f', 6) + ' ' + QByteArray::number(p.y, 'f', 6) + '\n';
  // The format option makes cs2cs print decimal degrees. EPSG:4674 has latitude as its first axis,
  // so the script takes l[0] as latitude and l[1] as longitude.
  const RunTool::Result cs =
      RunTool::run(QStringLiteral("cs2cs"), {"-f", "%.12f", epsg, "EPSG:4674"}, in);
  QCOMPARE(cs.exitCode, 0);
  QJsonArray jp;
  // The script reads these by position: 0 is the name, 1 and 2 the coordinates, 3 the height, 4 to
  // 6 the sigmas.
  for (const SP& p : pts)
    jp.append(QJsonValue(QJsonArray{p.name, p.x, p.y, p.elevation, p.sigmaX, p.sigmaY, p.sigmaZ}));
  // Angles are rounded to whole thousandths of a second before they are split, so seconds never
  // show as 60,000: 48.9999999 degrees gives 176399999.64, rounded to 176400000, which is 49 00
  // 00,000. The order is turned clockwise first and rotated to its start afterwards. The start is
  // the point nearest the click, or the highest northing with the smaller easting breaking a tie.
  // The closing assertion checks the direction of the rotated list once more.
  const QJsonObject o = RunTool::pythonJson(
      QStringLiteral(
          "import json,sys\nfrom decimal import Decimal, ROUND_HALF_UP\nfrom shapely.geometry "
          "import LinearRing\n"
          "pts=json.loads(sys.argv[1]);ll=[l.split() for l in sys.argv[2].strip().split('\\n')]\n"
          "ring=[sys.argv[3]=='1', float(sys.argv[4]), float(sys.argv[5])]\n"
          "def dms(v,pos,neg):\n"
          "  d=Decimal(v);t=int((abs(d)*3600000).quantize(Decimal(1),rounding=ROUND_HALF_UP))\n"
          "  return '%d %02d %02d,%03d %s'%(t//3600000,t%3600000//60000,t%60000//1000,t%1000,pos "
          "if d>=0 else neg)\n"
          "def num(v,k): return ('%.'+str(k)+'f')%v\n"
          "rows=[]\n"
          "for p,l in zip(pts,ll):\n"
          "  name='MRV-V-0004' if p[0]=='P4' else p[0]\n"
          "  "
          "rows.append([name,dms(l[1],'E','W'),num(p[4],2).replace('.',','),dms(l[0],'N','S'),num("
          "p[5],2).replace('.',','),"
          "num(p[3],3).replace('.',','),num(p[6],2).replace('.',','),'','','','',''])\n"
          "xy=[(p[1],p[2]) for p in pts];idx=list(range(len(xy)))\n"
          "if sys.argv[6]=='1': idx.reverse()\n"
          "if LinearRing([xy[i] for i in idx]).is_ccw: idx.reverse()\n"
          "if ring[0]:\n"
          "  s=min(range(len(idx)),key=lambda "
          "k:((xy[idx[k]][0]-ring[1])**2+(xy[idx[k]][1]-ring[2])**2,k))\n"
          "else:\n"
          "  s=min(range(len(idx)),key=lambda k:(-xy[idx[k]][1],xy[idx[k]][0],k))\n"
          "idx=idx[s:]+idx[:s]\n"
          "assert not LinearRing([xy[i] for i in idx]).is_ccw\n"
          "print(json.dumps({'rows':[rows[i] for i in idx]}))\n"),
      {QString::fromUtf8(QJsonDocument(jp).toJson(QJsonDocument::Compact)),
       QString::fromUtf8(cs.out), atClick ? "1" : "0", QString::number(click.x(), 'f', 6),
       QString::number(click.y(), 'f', 6), reversed ? "1" : "0"});
  // Stops here if the script gave no result, so that the cell comparison is not made against an
  // empty list.
  QVERIFY(!o.isEmpty());
  QList<QStringList> expected;
  for (const QJsonValue& r : o["rows"].toArray()) {
    QStringList row;
    for (const QJsonValue& v : r.toArray()) row << v.toString();
    expected << row;
  }
  // Compares names, figures, empty cells and row order in one step.
  QCOMPARE(cells(t), expected);
  QStringList hs;
  for (int k = 0; k < t->columnCount(); ++k) hs << t->horizontalHeaderItem(k)->text();
  QCOMPARE(hs,
           (QStringList{"Vértice", "E/Long", "Sigma long", "N/Lat", "Sigma lat", "h", "Sigma h",
                        "Método Posicionamento", "Tipo Limite", "CNS", "Matrícula", "Descritivo"}));
  for (int r = 0; r < t->rowCount(); ++r)
    for (int k = 0; k < t->columnCount(); ++k) {
      QCOMPARE(t->item(r, k)->textAlignment(), int(Qt::AlignCenter));
      QVERIFY(t->item(r, k)->flags() & Qt::ItemIsEditable);
    }
  // The pink row: the vertex with zero altitude, and only it.
  for (int r = 0; r < t->rowCount(); ++r) {
    // The comparison runs both ways: a zero row without the colour fails, and so does a coloured
    // row with a height.
    const bool zero = t->item(r, 5)->text() == QStringLiteral("0,000");
    QCOMPARE(t->item(r, 1)->background().color() == kZeroAltitudeRowColor, zero);
  }
  const QStringList h = WindowTest::history(*w);
  QVERIFY(h.contains(QStringLiteral(
      "Gerar Tabela SIGEF — 1 vértice(s) com altitude zerada, marcados em rosa na tabela")));
  QVERIFY(h.contains(QStringLiteral("Gerar Tabela SIGEF — 5 trecho(s), tabela editável criada")));
  // The number counts along the outline as drawn, not along the table. Reversing P1 P2 P3 P4 P5 P1
  // gives P1 P5 P4 P3 P2 P1, so P5 moves from fifth to second place.
  QVERIFY(h.contains(QStringLiteral("Gerar Tabela SIGEF — vértice %1: usado o ponto \"P5\" a 0,600 "
                                    "m do vértice da polilinha (a "
                                    "tabela usa as coordenadas do ponto)")
                         .arg(reversed ? 2 : 5)));
  auto* caption = d->findChild<QLabel*>(QStringLiteral("sigefLegenda"));
  QCOMPARE(caption->text(), QStringLiteral("Perímetro fechado • 5 vértices localizados • início %1 "
                                           "• sentido horário • mesmas colunas "
                                           "da aba de perímetro do SIGEF • células editáveis")
                                .arg(atClick ? "no ponto clicado" : "no vértice mais ao norte"));
  closeWithoutQuestion(d);
}

void TstSigefTable::matching_data() {
  QTest::addColumn<QList<SP>>("extra");      // points around vertex 1 at (0, 0)
  QTest::addColumn<QStringList>("row");      // the first row's name, h, sigma long
  QTest::addColumn<int>("attention");        // "Atenção" lines written
  QTest::addColumn<QString>("virtualLine");  // the virtual-vertex history line, if any
  // Points on this layer supply codes. Apart from a vertex with no data point near enough, they
  // change the name of a row but not its figures.
  const QString code = QStringLiteral("Pontuacao_SIGEF");
  // This row and the next hold the same two points in opposite order. They lie 3 mm apart in
  // distance, close enough to count as equal, so the name decides and not the order in the
  // drawing.
  QTest::newRow("0.3 m unnamed, then 0.303 m named: the named")
      << QList<SP>{pt("", 0.3, 0, 1, 0.01), pt("A", 0, 0.303, 2, 0.02)}
      << QStringList{"A", "2,000", "0,02"} << 0 << QString();
  QTest::newRow("0.303 m named, then 0.3 m unnamed: the named")
      << QList<SP>{pt("A", 0, 0.303, 2, 0.02), pt("", 0.3, 0, 1, 0.01)}
      << QStringList{"A", "2,000", "0,02"} << 0 << QString();
  // Here the named point is also the nearer one, again tried in both orders, so preferring names
  // does not upset the plain case.
  QTest::newRow("0.3 m named, then 0.303 m unnamed: the nearer named")
      << QList<SP>{pt("A", 0.3, 0, 1, 0.01), pt("", 0, 0.303, 2, 0.02)}
      << QStringList{"A", "1,000", "0,01"} << 0 << QString();
  QTest::newRow("0.303 m unnamed, then 0.3 m named: the nearer named")
      << QList<SP>{pt("", 0, 0.303, 2, 0.02), pt("A", 0.3, 0, 1, 0.01)}
      << QStringList{"A", "1,000", "0,01"} << 0 << QString();
  // Zeros do not disqualify a point: A at 0.1 m wins over B at 0.8 m although B has a height.
  QTest::newRow("a point without data is a data point")
      << QList<SP>{pt("A", 0.1, 0, 0, 0), pt("B", 0.8, 0, 5, 0.05)}
      << QStringList{"A", "0,000", "0,00"} << 0 << QString();
  // Together with the next row this brackets the search distance: a data point is still taken at
  // 0.8 m and no longer at 1.2 m.
  QTest::newRow("only data point 0.8 m away")
      << QList<SP>{pt("A", 0.8, 0, 3.5, 0.04)} << QStringList{"A", "3,500", "0,04"} << 0
      << QString();
  QTest::newRow("data 1.2 m away, a code point on the vertex supplies the row")
      << QList<SP>{pt("A", 1.2, 0, 3.5, 0.04), pt("MRV-M-0001", 0, 0, 0, 0, 0, 0, code)}
      << QStringList{"MRV-M-0001", "0,000", "0,00"} << 0 << QString();
  // Just the name changes; height and sigma are still those of A. With the next row it brackets
  // the renaming distance between 0.005 m and 0.02 m.
  QTest::newRow("code point 0.005 m renames")
      << QList<SP>{pt("A", 0.5, 0, 3.5, 0.04), pt("MRV-M-0001", 0.005, 0, 0, 0, 0, 0, code)}
      << QStringList{"MRV-M-0001", "3,500", "0,04"} << 0 << QString();
  QTest::newRow("code point 0.02 m does not rename")
      << QList<SP>{pt("A", 0.5, 0, 3.5, 0.04), pt("MRV-M-0001", 0.02, 0, 0, 0, 0, 0, code)}
      << QStringList{"A", "3,500", "0,04"} << 0 << QString();
  // A is 1 mm from the vertex and B 2 mm. They count as equally near, so B wins by coming later,
  // and the clash of names is written to the history.
  QTest::newRow("two names within 5 mm: one warning, the later named wins")
      << QList<SP>{pt("A", 0.001, 0, 3.5, 0.04), pt("B", 0, 0.002, 4.5, 0.05)}
      << QStringList{"B", "4,500", "0,05"} << 1 << QString();
  // The code names the vertex, and X on the spot has no height or sigmas to give. The row
  // therefore borrows from S, and the history names the source and its distance.
  QTest::newRow("virtual vertex inherits from the point 3 m away")
      << QList<SP>{pt("ABCD-V-0001", 0, 0, 0, 0, 0, 0, code), pt("X", 0, 0),
                   pt("S", 3, 0, 7, 0.07, 0.07, 0.07)}
      << QStringList{"ABCD-V-0001", "7,000", "0,07"} << 0
      << QStringLiteral(
             "Gerar Tabela SIGEF — 1 vértice(s) V sem cota/sigma herdaram do ponto com dados mais "
             "próximo (até 6 m — origem do offset): ABCD-V-0001 de \"S\" a 3,00 m");
  // S1 and S2 are both exactly 3 m away with different heights. Neither is picked: the cells stay
  // empty, which differs from the 0,000 of a point without data.
  QTest::newRow("virtual vertex between two points at 3 m: in doubt, blank")
      << QList<SP>{pt("ABCD-V-0001", 0, 0, 0, 0, 0, 0, code), pt("X", 0, 0),
                   pt("S1", 3, 0, 7, 0.07, 0.07, 0.07), pt("S2", 0, 3, 8, 0.08, 0.08, 0.08)}
      << QStringList{"ABCD-V-0001", "", ""} << 0
      << QStringLiteral(
             "Gerar Tabela SIGEF — 1 vértice(s) V em dúvida (dois pontos quase à mesma distância): "
             "altitude/sigmas em "
             "branco, destacados — clique com o direito na linha para escolher");
}

void TstSigefTable::matching() {
  QFETCH(QString, virtualLine);
  QFETCH(QList<SP>, extra);
  QFETCH(QStringList, row);
  QFETCH(int, attention);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(22);
  const double E = 600000, N = 7000000;
  std::vector<SP> drawing;
  // Taken by copy, because the offset from vertex 1 is shifted to real coordinates here and the
  // fetched list stays as it is.
  for (SP p : extra) {
    p.x += E;
    p.y += N;
    drawing.push_back(p);
  }
  // The other three vertices, south and east of vertex 1 so that it starts the table.
  const QList<SP> others{pt("Q2", E + 100, N - 1, 9, 0.1), pt("Q3", E + 100, N - 100, 9, 0.1),
                         pt("Q4", E, N - 100, 9, 0.1)};
  drawing.insert(drawing.end(), others.begin(), others.end());
  w->canvas()->addSurveyPoints(drawing);
  const int before = WindowTest::history(*w).size();
  // The empty click point plays no part, since the last argument asks for the northern start.
  QDialog* d =
      open(*w, {{E, N}, {E + 100, N - 1}, {E + 100, N - 100}, {E, N - 100}, {E, N}}, {}, false);
  QVERIFY(d);
  QTableWidget* t = tableOf(d);
  // Name, height and sigma long are columns 0, 5 and 2, put in the order of the data column.
  QCOMPARE((QStringList{t->item(0, 0)->text(), t->item(0, 5)->text(), t->item(0, 2)->text()}), row);
  // Q2 in the second row shows that the table goes on clockwise from vertex 1.
  QCOMPARE(t->item(1, 0)->text(), QStringLiteral("Q2"));
  // The lines are counted even when none is expected, so a needless warning fails the row as well.
  const QStringList lines = WindowTest::newLines(*w, before).filter(QStringLiteral("Atenção"));
  QCOMPARE(lines.size(), attention);
  const QStringList virtualLines =
      WindowTest::newLines(*w, before).filter(QStringLiteral(" vértice(s) V "));
  QCOMPARE(virtualLines, virtualLine.isEmpty() ? QStringList() : QStringList{virtualLine});
  // The mark is on the height cell just for the undecided vertex. A borrowed height carries the
  // other mark, and an ordinary row has neither.
  QCOMPARE(t->item(0, 5)->data(kVirtualDoubtRole).isValid(),
           virtualLine.contains(QStringLiteral("dúvida")));
  // A borrowed height is marked in its row with the point it came from.
  QCOMPARE(t->item(0, 5)->data(kVirtualBorrowRole).toString(),
           virtualLine.contains(QStringLiteral("herdaram")) ? QStringLiteral("S") : QString());
  // The text is fixed because a single data row expects a warning, the one with A and B.
  if (attention)
    QCOMPARE(lines.first(), QStringLiteral("Atenção: no vértice 1 há pontos com nomes diferentes "
                                           "(A, B) — usado B. Apague ou renomeie o "
                                           "que estiver errado."));
  closeWithoutQuestion(d);
}

void TstSigefTable::refusals_data() {
  QTest::addColumn<QList<QPointF>>("ring");
  QTest::addColumn<bool>("zoneAsked");
  QTest::addColumn<bool>("zoneOk");
  QTest::addColumn<QString>("box");   // the warning's text, empty without one
  QTest::addColumn<QString>("line");  // the last history line
  const QString open = QStringLiteral(
      "O perímetro selecionado está aberto.\nFeche a polilinha antes de gerar a tabela.");
  // The ends meet, but two distinct vertices enclose no area, and the answer is the same as for an
  // open outline.
  QTest::newRow("three points") << QList<QPointF>{{0, 0}, {100, 0}, {0, 0}} << false << false
                                << open
                                << QStringLiteral(
                                       "Gerar Tabela SIGEF — perímetro aberto; tabela não gerada");
  // Two centimetres between the ends are too much to count as closed.
  QTest::newRow("last 0.02 m from the first")
      << QList<QPointF>{{0, 0}, {100, 0}, {100, -100}, {0.02, 0}} << false << false << open
      << QStringLiteral("Gerar Tabela SIGEF — perímetro aberto; tabela não gerada");
  // The message counts vertices from 1 and shows full coordinates: 600000 + 150.25 is 600.150,2500
  // and 7000000 - 50.125 is 6.999.949,8750.
  QTest::newRow("vertex 3 of 5 without a point")
      << QList<QPointF>{{0, 0}, {100, 0}, {150.25, -50.125}, {100, -100}, {0, -100}, {0, 0}}
      << false << false
      << QStringLiteral(
             "O vértice 3 não possui um ponto cadastrado no nó.\nCoordenadas: X=600.150,2500, "
             "Y=6.999.949,8750")
      << QStringLiteral("Gerar Tabela SIGEF — vértice 3 sem ponto; tabela não gerada");
  // This outline has a point at each vertex, so it gets as far as the zone question. Cancelling
  // leaves a history line and no message box.
  QTest::newRow("zone cancelled")
      << QList<QPointF>{{0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}} << true << false
      << QString() << QStringLiteral("Gerar Tabela SIGEF — cancelado (fuso não confirmado).");
}

void TstSigefTable::refusals() {
  QFETCH(QList<QPointF>, ring);
  QFETCH(bool, zoneAsked);
  QFETCH(bool, zoneOk);
  QFETCH(QString, box);
  QFETCH(QString, line);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const double E = 600000, N = 7000000;
  // Points on every vertex but (150.25, -50.125); two names meet at vertex 4 and 5.
  std::vector<SP> drawing{pt("A", E, N, 1),
                          pt("B", E + 100, N, 1),
                          pt("C", E + 100, N - 100, 1),
                          pt("C2", E + 100.001, N - 100, 1),
                          pt("D", E, N - 100, 1),
                          pt("D2", E, N - 100.001, 1)};
  w->canvas()->addSurveyPoints(drawing);
  std::vector<QPointF> v;
  // The outlines in the data are offsets, moved here to the same origin as the points.
  for (const QPointF& p : ring) v.push_back(p + QPointF(E, N));
  MrvdTestResponder r;
  // An answer is queued just for the rows that expect a box, and the number of calls is compared
  // with that further down.
  if (!box.isEmpty()) r.button(QMessageBox::Ok);
  if (zoneAsked) answerZone(zoneOk);
  const int before = WindowTest::history(*w).size();
  bool zoneShown = false;
  // Notes that the dialog came up at all. The rows refused earlier must not reach it, and a
  // missing answer alone would not show that.
  WindowTest::onNextDialog(kZoneTitle, [&zoneShown](QDialog*) { zoneShown = true; });
  w->createSigefTable(v, {}, false);
  QVERIFY(tables().isEmpty());
  const QStringList lines = WindowTest::newLines(*w, before);
  QCOMPARE(lines.last(), line);
  // Warnings about double names appear just when the outline got as far as the zone question. The
  // outline lacking a point at vertex 3 also passes two double names, yet it must be refused
  // without them.
  QCOMPARE(lines.filter(QStringLiteral("Atenção")).isEmpty(), !zoneAsked);
  QCOMPARE(r.calls().size(), box.isEmpty() ? 0 : 1);
  if (!box.isEmpty()) {
    QCOMPARE(r.calls().at(0).title, QStringLiteral("Gerar Tabela SIGEF"));
    QCOMPARE(r.calls().at(0).text, box);
  }
  QCOMPARE(zoneShown, zoneAsked);
  // The command line should have the focus again after a refusal. A widget reports focus only
  // while its window is active, so an inactive window is let through.
  QVERIFY(w->commandLine->hasFocus() || !w->isActiveWindow());
}

// The test runs on one offscreen screen whose size main() takes from MRVD_TEST_SCREEN; a
// row for another size runs this function again in a child process on such a screen.
void TstSigefTable::windowSize_data() {
  QTest::addColumn<QSize>("screen");
  QTest::addColumn<QSize>("size");
  // The large screen gives the full window size. On the small one the window is cut to 46 pixels
  // less than the screen's width and 28 less than its height.
  QTest::newRow("1920x1040") << QSize(1920, 1040) << QSize(1500, 915);
  QTest::newRow("1366x728") << QSize(1366, 728) << QSize(1320, 700);
}

void TstSigefTable::windowSize() {
  QFETCH(QSize, screen);
  QFETCH(QSize, size);
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  // In the child process the sizes agree, so it goes past this block and does the checks itself.
  if (avail.size() != screen) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MRVD_TEST_SCREEN"),
               QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
    child.setProcessEnvironment(env);
    // The argument "windowSize:" plus the row's tag makes Qt Test run this one row and nothing
    // else.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("windowSize:") + QString::fromLatin1(QTest::currentDataTag())});
    QVERIFY(child.waitForFinished(TimeScale::timeout(120000)));
    // The child's exit code is its number of failures. Its output becomes the message here,
    // because the parent has seen none of the child's checks.
    QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
    return;
  }
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(22);
  const double E = 600000, N = 7000000;
  const QList<SP> pts{pt("A", E, N, 1), pt("B", E + 100, N, 1), pt("C", E + 100, N - 100, 1),
                      pt("D", E, N - 100, 1)};
  w->canvas()->addSurveyPoints(std::vector<SP>(pts.begin(), pts.end()));
  QDialog* d = open(*w, closedRing(pts), {}, false);
  QVERIFY(d);
  QCOMPARE(d->size(), size);
  QVERIFY(avail.contains(d->geometry()));
  // closeWithoutQuestion() depends on this attribute, as it waits for the window to be destroyed.
  QVERIFY(d->testAttribute(Qt::WA_DeleteOnClose));
  // The drawing has to stay usable beside the table.
  QVERIFY(!d->isModal());
  auto* tabs = d->findChild<QTabWidget*>();
  QCOMPARE((QStringList{tabs->tabText(0), tabs->tabText(1)}),
           (QStringList{"Perímetro", "Identificação"}));
  auto* split = d->findChild<QToolButton*>(QStringLiteral("sigefDividirTela"));
  QVERIFY(split && split->isCheckable());
  QStringList buttons;
  // Taking the siblings of the primary button limits the list to its row of buttons and leaves out
  // those elsewhere in the window, such as on the identification tab.
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->parentWidget() ==
        d->findChild<QPushButton*>(QStringLiteral("primaryButton"))->parentWidget())
      buttons << b->text();
  QCOMPARE(buttons, (QStringList{"Abrir", "Salvar", "Desfazer preenchimento automático",
                                 "Corrigir pelo relatório SIGEF (PDF)", "Importar ODS (SIGEF)",
                                 "Exportar ODS (SIGEF)"}));
  // Enter in a field saves the draft; no other button takes it.
  QStringList enter;
  // Push buttons in a dialog are autoDefault unless told otherwise. A button added without
  // switching that off would turn up in this list and could take Enter.
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->isDefault() || b->autoDefault()) enter << b->text();
  QCOMPARE(enter, QStringList{"Salvar"});
  closeWithoutQuestion(d);
}

void TstSigefTable::closeQuestion_data() {
  QTest::addColumn<bool>("edit");
  QTest::addColumn<QString>("answer");  // the close question's button, empty when none is asked
  QTest::addColumn<bool>("escape");     // Esc instead of the title bar's close button
  QTest::addColumn<bool>("closed");
  QTest::addColumn<bool>("fileChosen");  // the draft's file dialog, when it is asked
  // fileChosen matters just for the draft answer; the other rows set it to true without effect.
  QTest::newRow("no edit: no question") << false << QString() << false << true << true;
  QTest::newRow("Fechar sem salvar")
      << true << QStringLiteral("Fechar sem salvar") << false << true << true;
  QTest::newRow("Cancelar") << true << QStringLiteral("Cancelar") << false << false << true;
  QTest::newRow("Salvar rascunho")
      << true << QStringLiteral("Salvar rascunho") << false << true << true;
  // Giving up the file dialog also gives up closing, otherwise the edits would be lost without a
  // file.
  QTest::newRow("Salvar rascunho, no file chosen: stays open")
      << true << QStringLiteral("Salvar rascunho") << false << false << false;
  QTest::newRow("Esc, Cancelar") << true << QStringLiteral("Cancelar") << true << false << true;
  QTest::newRow("Esc, Fechar sem salvar")
      << true << QStringLiteral("Fechar sem salvar") << true << true << true;
}

void TstSigefTable::closeQuestion() {
  QFETCH(bool, edit);
  QFETCH(QString, answer);
  QFETCH(bool, escape);
  QFETCH(bool, closed);
  QFETCH(bool, fileChosen);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(22);
  const double E = 600000, N = 7000000;
  const QList<SP> pts{pt("A", E, N, 1.5, 0.01), pt("B", E + 100, N, 2.5, 0.02),
                      pt("C", E + 100, N - 100, 3.5, 0.03), pt("D", E, N - 100, 4.5, 0.04)};
  w->canvas()->addSurveyPoints(std::vector<SP>(pts.begin(), pts.end()));
  // GTS picks an outline by a click on the drawing, so unlike in the tests that call open() the
  // ring has to exist on the canvas.
  w->canvas()->addPolylines({closedRing(pts)}, QStringLiteral("PERIMETRO"), true);
  // Held in a QPointer, because the checks below tell by its turning null that the window has
  // gone.
  QPointer<QDialog> d = openByGts(*w, QPointF(E + 50, N));
  QVERIFY(d);
  QTableWidget* t = tableOf(d);
  // The table as first drawn, compared at the end with the one a second GTS opens.
  const QList<QStringList> drawn = cells(t);
  if (edit) {
    // Types into the "h" cell of the first row as a user does.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d, TimeScale::timeout(5000)));
    t->setFocus();
    t->setCurrentCell(0, 5);
    // The first key both opens the cell's editor and becomes its first character. The remaining
    // two go to the editor, which has the focus by then, and together they give 999.
    QTest::keyClick(t, Qt::Key_9);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != t);
    QTest::keyClicks(editor, QStringLiteral("99"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on the next turn of the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 5)->text(), QStringLiteral("999"),
                              TimeScale::timeout(5000));
  }
  QTemporaryDir dir;
  const QString draft = dir.filePath(QStringLiteral("rascunho.mrvdsigef"));
  MrvdTestResponder r;
  if (!answer.isEmpty()) r.buttonText(answer);
  // Queued after the question's answer, for the file dialog that follows it.
  if (answer == QStringLiteral("Salvar rascunho")) fileChosen ? r.path(draft) : r.cancel();
  if (escape) {
    // The table gets the focus first, so Esc reaches the window and does not merely end the
    // editing of a cell.
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Escape);
  } else {
    // Without a title bar button of its own the window is closed by close(), which asks the same
    // question.
    d->findChild<QToolButton*>(QStringLiteral("janelaFechar"))
        ? d->findChild<QToolButton*>(QStringLiteral("janelaFechar"))->click()
        : (void)d->close();
  }
  if (closed)
    QTRY_VERIFY_WITH_TIMEOUT(!d, TimeScale::timeout(5000));
  else
    QVERIFY(d && d->isVisible());
  // No queued answer may be left over, which shows that each expected dialog really came up.
  QCOMPARE(r.pending(), 0);
  if (answer.isEmpty()) {
    QCOMPARE(r.calls().size(), 0);
  } else {
    // Saving a draft makes two calls, the question and the file dialog; the other answers make
    // one.
    QCOMPARE(r.calls().size(), 1 + (answer == QStringLiteral("Salvar rascunho") ? 1 : 0));
    QCOMPARE(r.calls().at(0).title, QStringLiteral("Tabela Perímetro - SIGEF"));
    QCOMPARE(
        r.calls().at(0).text,
        QStringLiteral(
            "A tabela tem alterações que não foram salvas.\nSalvar um rascunho antes de fechar?"));
    // The platform's button layout orders them; the three are there.
    QStringList buttons = r.calls().at(0).buttons;
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Cancelar", "Fechar sem salvar", "Salvar rascunho"}));
    QCOMPARE(r.calls().at(0).defaultButton, QStringLiteral("Salvar rascunho"));
  }
  if (answer == QStringLiteral("Salvar rascunho") && !fileChosen) QVERIFY(!QFile::exists(draft));
  if (answer == QStringLiteral("Salvar rascunho") && fileChosen) {
    QFile f(draft);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    // The draft holds the height as the text typed into the cell, not the value of the drawing's
    // point.
    QCOMPARE(o["vertices"].toArray().at(0).toObject()["h"].toString(), QStringLiteral("999"));
    QVERIFY(WindowTest::history(*w).contains(QStringLiteral("Tabela SIGEF — rascunho salvo em ") +
                                             draft));
  }
  // Still open after "Cancelar" or a file dialog given up; in the other rows the pointer is
  // already null.
  if (d) closeWithoutQuestion(d);
  // GTS again shows what the drawing holds, not the edits.
  QDialog* again = openByGts(*w, QPointF(E + 100, N - 50));
  QVERIFY(again);
  QCOMPARE(cells(tableOf(again)), drawn);
  closeWithoutQuestion(again);
}

void TstSigefTable::everyKindOfEditAsks_data() {
  // The text decides how everyKindOfEditAsks() makes its edit: a form label, a column heading, or
  // the row deletion. A trailing "…" means that the cell's editor is still open when the window is
  // closed.
  QTest::addColumn<QString>("field");  // the label of the identification field, or a column
  QTest::addColumn<QString>("typed");
  QTest::newRow("Nome") << "Nome:"
                        << "Maria da Silva";
  QTest::newRow("CPF") << "CPF:"
                       << "52998224725";
  QTest::newRow("Denominação") << "Denominação:"
                               << "Fazenda Boa Vista";
  QTest::newRow("SNCR") << "Código do Imóvel (SNCR/INCRA):"
                        << "9500001234567";
  QTest::newRow("CNS") << "Código do cartório (CNS):"
                       << "012345";
  QTest::newRow("Matrícula") << "Matrícula:"
                             << "1234";
  QTest::newRow("Município") << "Selecionar município:"
                             << "Lavras";
  // Nothing is typed here, because the field is a list and the next entry is taken.
  QTest::newRow("Natureza do serviço") << "Natureza do serviço:"
                                       << "";
  QTest::newRow("Tipo Limite cell") << "Tipo Limite"
                                    << "LA2";
  QTest::newRow("Tipo Limite cell, closed while its list is open") << "Tipo Limite…"
                                                                   << "LA2";
  QTest::newRow("h cell, closed while typing") << "h…"
                                               << "999";
  QTest::newRow("row deleted from its header menu") << "Deletar linha"
                                                    << "";
}

// Whatever the user changes, typing as a user does into the widget with the focus, the
// window asks before closing; "Cancelar" keeps it open with the edit.
void TstSigefTable::everyKindOfEditAsks() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  w->setDrawingUtmZone(22);
  const double E = 600000, N = 7000000;
  const QList<SP> pts{pt("A", E, N, 1.5, 0.01), pt("B", E + 100, N, 2.5, 0.02),
                      pt("C", E + 100, N - 100, 3.5, 0.03), pt("D", E, N - 100, 4.5, 0.04)};
  w->canvas()->addSurveyPoints(std::vector<SP>(pts.begin(), pts.end()));
  w->canvas()->addPolylines({closedRing(pts)}, QStringLiteral("PERIMETRO"), true);
  QPointer<QDialog> d = openByGts(*w, QPointF(E + 50, N));
  QVERIFY(d);
  d->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(d, TimeScale::timeout(5000)));
  QTableWidget* t = tableOf(d);
  QTabWidget* tabs = d->findChild<QTabWidget*>();
  QVERIFY(tabs);
  QString shown;  // what the edited widget shows afterwards
  // Reads the edited widget again whenever it is called. One call before the close attempt and one
  // after it show whether the edit survived "Cancelar".
  std::function<QString()> read;
  if (field == "Deletar linha") {
    const int rows = t->rowCount();
    QHeaderView* header = t->verticalHeader();
    // Asks for the menu at the second row, three pixels below its upper edge, so that the position
    // falls inside the row and not on the border.
    emit header->customContextMenuRequested(
        QPoint(header->width() / 2, header->sectionViewportPosition(1) + 3));
    QMenu* menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())),
                             TimeScale::timeout(5000));
    QAction* remove = menu->findChild<QAction*>(QStringLiteral("sigefDeletarLinha"));
    QVERIFY(remove);
    menu->close();
    remove->trigger();
    QCOMPARE(t->rowCount(), rows - 1);
    read = [t] { return QString::number(t->rowCount()); };
  } else if (field.startsWith("Tipo Limite") || field.startsWith("h")) {
    // Closed while the cell is still being edited ("…"): what it shows is the edit.
    const bool open = field.endsWith(QStringLiteral("…"));
    // The marker "…" is not part of the heading, so the column is looked up by the plain name.
    const int col =
        SigefPerimeterRows::headers().indexOf(field.startsWith("h") ? "h" : "Tipo Limite");
    QVERIFY(col >= 0);
    t->setFocus();
    t->setCurrentCell(1, col);
    QTest::keyClick(t, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != t);
    // F2 opens the editor with the present text in it. Selecting that makes the typed text replace
    // the old height and not add to it.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
    QTest::keyClicks(editor, typed);
    // For the "…" rows Return is left out, so the typed text is still in the editor and not yet in
    // the item.
    if (!open) {
      QTest::keyClick(editor, Qt::Key_Return);
      QTRY_COMPARE_WITH_TIMEOUT(t->item(1, col)->text(), typed, TimeScale::timeout(5000));
    }
    read = [t, col] { return t->item(1, col)->text(); };
  } else {
    tabs->setCurrentIndex(1);
    QWidget* widget = nullptr;
    // The field is found through the label beside it, across all the forms of the window. A row
    // may lack a label or a field, so both are tested for null.
    for (QFormLayout* form : d->findChildren<QFormLayout*>())
      for (int r = 0; r < form->rowCount(); ++r) {
        auto* label = form->itemAt(r, QFormLayout::LabelRole);
        auto* l = label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
        auto* f = form->itemAt(r, QFormLayout::FieldRole);
        if (l && f && l->text() == field) widget = f->widget();
      }
    QVERIFY2(widget, qPrintable(field));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // A choice: the next entry, picked with the keyboard.
      combo->setFocus(Qt::TabFocusReason);
      const QString before = combo->currentText();
      // On the last entry the selection goes up instead, so the text changes wherever the list
      // starts.
      QTest::keyClick(combo,
                      combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
      QVERIFY(combo->currentText() != before);
      read = [combo] { return combo->currentText(); };
    } else if (field == "Selecionar município:") {
      // Choosing a name is not yet an edit of the form. The button adds it to the "Município(s):"
      // field, and that field is the one read back.
      auto* picker = widget->findChild<QComboBox*>();
      auto* add = widget->findChild<QPushButton*>();
      QVERIFY(picker && add);
      QTest::mouseClick(picker->lineEdit(), Qt::LeftButton);
      QTest::keyClicks(QApplication::focusWidget(), typed);
      QTest::mouseClick(add, Qt::LeftButton);
      QLineEdit* list = nullptr;
      for (QFormLayout* form : d->findChildren<QFormLayout*>())
        for (int r = 0; r < form->rowCount(); ++r) {
          auto* l = form->itemAt(r, QFormLayout::LabelRole);
          auto* f = form->itemAt(r, QFormLayout::FieldRole);
          if (l && f && qobject_cast<QLabel*>(l->widget()) &&
              qobject_cast<QLabel*>(l->widget())->text() == QStringLiteral("Município(s):"))
            list = qobject_cast<QLineEdit*>(f->widget());
        }
      QVERIFY(list);
      QVERIFY2(list->text().contains(typed), qPrintable(list->text()));
      read = [list] { return list->text(); };
    } else {
      auto* edit = qobject_cast<QLineEdit*>(widget);
      QVERIFY(edit);
      QTest::mouseClick(edit, Qt::LeftButton);
      QCOMPARE(QApplication::focusWidget(), edit);
      edit->selectAll();
      QTest::keyClicks(QApplication::focusWidget(), typed);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // on to the next field
      // A field may put separators between the typed characters, such as 1.234 for 1234. They are
      // removed before comparing, while letters, accents and blanks stay because names need them.
      QString digits = edit->text();
      digits.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-zÀ-ú ]")));
      QVERIFY2(digits.contains(typed) || edit->text().contains(typed), qPrintable(edit->text()));
      read = [edit] { return edit->text(); };
    }
  }
  // With the editor still open the item holds the old text, so the typed text is taken as the
  // expected value. read() must return it after the close attempt, which means that the attempt
  // has to take over the open edit.
  shown = field.endsWith(QStringLiteral("…")) ? typed : read();
  MrvdTestResponder r;
  r.buttonText(QStringLiteral("Cancelar"));
  d->findChild<QToolButton*>(QStringLiteral("janelaFechar"))->click();
  // One question and no more, however the edit was made.
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Tabela Perímetro - SIGEF"));
  QVERIFY(d && d->isVisible());
  QCOMPARE(read(), shown);
  closeWithoutQuestion(d);
}

void TstSigefTable::keysAndTheme_data() {
  QTest::addColumn<bool>("dark");
  QTest::addColumn<QString>("iconColor");
  QTest::newRow("dark") << true << QStringLiteral("#e7edf3");
  QTest::newRow("classic") << false << QStringLiteral("#202225");
}

void TstSigefTable::keysAndTheme() {
  QFETCH(bool, dark);
  QFETCH(QString, iconColor);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // Set before the table window opens, which then has to pick the icon colour that suits the
  // theme.
  w->applyDarkTheme(dark);
  w->setDrawingUtmZone(22);
  const double E = 600000, N = 7000000;
  const QList<SP> pts{pt("A", E, N, 1), pt("B", E + 100, N, 1), pt("C", E + 100, N - 100, 1),
                      pt("D", E, N - 100, 1)};
  w->canvas()->addSurveyPoints(std::vector<SP>(pts.begin(), pts.end()));
  QDialog* d = open(*w, closedRing(pts), {}, false);
  QVERIFY(d);
  auto* split = d->findChild<QToolButton*>(QStringLiteral("sigefDividirTela"));
  // The icons are compared pixel by pixel as 18 x 18 images, so a wrong colour fails as well as a
  // wrong shape.
  QCOMPARE(split->icon().pixmap(18, 18).toImage(),
           JanelaTitulo::iconeDividir(false, QColor(iconColor)).pixmap(18, 18).toImage());
  QCOMPARE(split->toolTip(), QStringLiteral("Dividir tela — tabela à direita, desenho à esquerda"));
  d->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(d, TimeScale::timeout(5000)));
  QTableWidget* t = tableOf(d);
  // Counted from 0, "Tipo Limite" is the ninth heading.
  const int limite = 8;
  {
    // Keeps the table from emitting its change signals while the cells are prepared, so nothing
    // listening to them reacts to this setup.
    const QSignalBlocker block(t);
    for (int r = 0; r < 4; ++r) t->item(r, limite)->setText(QStringLiteral("LA1"));
  }
  // Delete empties the selected "Tipo Limite" cells and only them.
  t->setFocus();
  t->clearSelection();
  t->setCurrentCell(1, limite);
  // Rows 1 and 2 are selected, and rows 0 and 3 keep LA1 to show that Delete goes no further.
  t->item(1, limite)->setSelected(true);
  t->item(2, limite)->setSelected(true);
  QTest::keyClick(t, Qt::Key_Delete);
  QStringList limites;
  for (int r = 0; r < 4; ++r) limites << t->item(r, limite)->text();
  QCOMPARE(limites, (QStringList{"LA1", "", "", "LA1"}));
  // Enter moves down and stays on the last row.
  t->setCurrentCell(2, 0);
  // Return moves from row 2 to row 3, the last of four. The keypad's Enter is a separate key code
  // and is tried there, where it must not move on or wrap round.
  QTest::keyClick(t, Qt::Key_Return);
  QCOMPARE(t->currentRow(), 3);
  QTest::keyClick(t, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(t->currentRow(), 3);
  closeWithoutQuestion(d);
}

// Written out in place of QTEST_MAIN, because the screen must be described before QApplication is
// constructed: the offscreen platform reads its configuration at that moment.
int main(int argc, char** argv) {
  QSize screen(1920, 1040);
  // "1366x728" splits into two parts and sets the size. An unset variable does not, and the 1920 x
  // 1040 screen stays.
  const QList<QByteArray> asked = qgetenv("MRVD_TEST_SCREEN").split('x');
  if (asked.size() == 2) screen = QSize(asked[0].toInt(), asked[1].toInt());
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("tela.json"));
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(QStringLiteral(
              R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": false, "screens": [
    {"name": "A", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
              .arg(screen.width())
              .arg(screen.height())
              .toUtf8());
  // Closing writes the buffered text out, so the platform finds the whole configuration when it
  // opens the file.
  f.close();
  // Replaces any platform already set. That includes the value a child process inherits from
  // windowSize(), which still names the parent's file.
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  QApplication app(argc, argv);
  TstSigefTable t;
  // The arguments are passed on so that a child can be told to run a single row, and the returned
  // number of failures becomes the exit code windowSize() checks.
  return QTest::qExec(&t, argc, argv);
}

#include "tst_sigef_table.moc"
