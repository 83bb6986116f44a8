// "Simular SIGEF" on the real window: the vertices read from both layouts against
// Python's decimal reading of the cells, the side distances against GeodSolve, the
// skipped rows and altitudes, the result window and its plot.
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include "base/MrvdTestResponder.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigef/PlainVertexTableDialog.h"
#include "mainwindow/sigef/SigefSimulation.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// resultWindow() finds the window by this exact title, dash and version included. If the title
// changes, the search returns null and windowAndPlot() fails at its first check.
const QString kResult = QStringLiteral("Gerar SIGEF — Marvendo v1.0");

// A row shorter than the headers leaves its remaining cells without an item, so the reader meets a
// null item there and not an empty text. The table owns the items, and the caller's pointer owns
// the table.
std::unique_ptr<QTableWidget> tableOf(const QStringList& headers, const QList<QStringList>& rows) {
  auto t = std::make_unique<QTableWidget>(int(rows.size()), int(headers.size()));
  t->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  return t;
}

// Null when no such window is visible, which is the result refusals() asks for.
QDialog* resultWindow() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->windowTitle() == kResult)
      return d;
  return nullptr;
}

// Python's decimal reading of "d m s H" texts and of the altitudes.
QJsonArray pythonReadings(const QList<QStringList>& rows, int lon, int lat, int alt, bool blanks) {
  QJsonArray in;
  // value() gives an empty text for an index outside the row, -1 included. A column the headers
  // lack is therefore passed on as an empty cell.
  for (const QStringList& r : rows) in.append(QJsonArray{r.value(lon), r.value(lat), r.value(alt)});
  // Mode 1 takes blank-separated angles with an optional hemisphere letter, mode 0 the ° ' " form
  // with a required one. For example 23°30'1.125"S gives -(23 + 30/60 + 1.125/3600) = -23.5003125.
  // Python finds an empty text inside 'SW', so group 4 is tested twice to keep an angle without a
  // letter positive. In an altitude with a comma the points are thousands marks: "1.812,35" is
  // 1812.35. Empty or unreadable altitudes become 0, while rows with an unreadable angle are left
  // out.
  const RunTool::Result res = RunTool::python(
      QStringLiteral(
          "import json,sys,re\nfrom decimal import Decimal as D\nout=[]\n"
          "def ang(t):\n"
          "  m=re.match(r'^\\s*(\\d+)\\s+(\\d+)\\s+([0-9]+(?:[.,][0-9]+)?)\\s*([NSEWnsew])?\\s*$' "
          "if sys.argv[1]=='1' else "
          "r'^\\s*(\\d+)°(\\d+)\\x27([0-9]+(?:[.,][0-9]+)?)\"([NSEW])$',t)\n"
          "  if not m: return None\n"
          "  v=D(m.group(1))+D(m.group(2))/60+D(m.group(3).replace(',','.'))/3600\n"
          "  return float(-v if (m.group(4) or '').upper() in 'SW' and m.group(4) else v)\n"
          "for lo,la,h in json.load(sys.stdin):\n"
          "  a,b=ang(lo),ang(la)\n"
          "  if a is None or b is None: continue\n"
          "  hh=h.strip().replace('.','').replace(',','.') if ',' in h else h.strip()\n"
          "  try: z=float(D(hh)) if hh else 0.0\n"
          "  except Exception: z=0.0\n"
          "  out.append([b,a,z])\n"
          "print(json.dumps(out))"),
      {blanks ? QStringLiteral("1") : QStringLiteral("0")},
      QJsonDocument(in).toJson(QJsonDocument::Compact));
  // A failing script is only reported here. It prints nothing before its end, so the array comes
  // back empty and the size comparison in readings() fails.
  if (res.exitCode != 0) qWarning() << res.err;
  return QJsonDocument::fromJson(res.out).array();
}
}  // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data", and fills
// QFETCH from that row.
class TstSigefSimulation : public QObject {
  Q_OBJECT
 private slots:
  void readings_data();
  void readings();
  void windowAndPlot();
  void refusals_data();
  void refusals();
};

void TstSigefSimulation::readings_data() {
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<QList<QStringList>>("rows");
  QTest::addColumn<QStringList>("names");
  // Rows that give no vertex because their coordinates are empty or not in the layout's form.
  QTest::addColumn<int>("skipped");
  // Rows that stay in as vertices although their altitude text is not a number.
  QTest::addColumn<int>("badAltitudes");
  const QStringList plain = PlainVertexTableDialog::headers();
  // Cells 0, 6, 7 and 8 hold name, longitude, latitude and altitude. They must sit under the
  // headers of those names, because readings() finds the columns for Python by header text.
  auto prow = [](const QString& de, const QString& lon, const QString& lat, const QString& alt) {
    QStringList r(13);
    r[0] = de;
    r[6] = lon;
    r[7] = lat;
    r[8] = alt;
    return r;
  };
  // The second row has no name and becomes V2 from its position; it also mixes a decimal comma
  // with a decimal point. The blank third row counts as skipped. P4 keeps its place in spite of
  // "abc", which is the one bad altitude.
  QTest::newRow("plain layout")
      << plain
      << QList<QStringList>{prow("P1", "51°00'0.000\"W", "23°30'0.000\"S", "812,35"),
                            prow("", "51°00'3,250\"W", "23°30'1.125\"S", "1.812,35"),
                            prow("", "", "", ""),
                            prow("P4", "51°00'2.000\"W", "23°30'4.500\"S", "abc")}
      << QStringList{"P1", "V2", "P4"} << 1 << 1;
  const QStringList sigef{"Vértice", "E/Long", "Sigma long", "N/Lat", "Sigma lat", "h"};
  auto srow = [](const QString& v, const QString& lon, const QString& lat, const QString& h) {
    return QStringList{v, lon, "", lat, "", h};
  };
  // The third row is written with degree signs, which this layout does not read, so it is the
  // skipped one. The empty altitude of the fourth is not counted as unreadable: an empty cell
  // differs from a wrong one.
  QTest::newRow("SIGEF layout")
      << sigef
      << QList<QStringList>{srow("A-M-0001", "48 41 44,967 W", "24 10 55.620 S", "10"),
                            srow("A-M-0002", "48 41 46,000 W", "24 10 55.620 S", "11,5"),
                            srow("A-M-0003", "48°41'46\" W", "24°10'57\" S", "12"),
                            srow("A-M-0004", "48 41 46,000 W", "24 10 58,100 S", "")}
      << QStringList{"A-M-0001", "A-M-0002", "A-M-0004"} << 1 << 0;
}

void TstSigefSimulation::readings() {
  QFETCH(QStringList, headers);
  QFETCH(QList<QStringList>, rows);
  QFETCH(QStringList, names);
  QFETCH(int, skipped);
  QFETCH(int, badAltitudes);
  auto t = tableOf(headers, rows);
  const SigefSimulation::Reading r = SigefSimulation::read(t.get(), headers);
  QCOMPARE(r.skipped, skipped);
  QCOMPARE(r.unreadableAltitudes, badAltitudes);
  QStringList got;
  for (const auto& v : r.vertices) got << v.name;
  QCOMPARE(got, names);
  // The "E/Long" header tells the layouts apart. The same flag picks the three column names and
  // the script's pattern.
  const bool sg = headers.contains("E/Long");
  const QJsonArray want = pythonReadings(rows, int(headers.indexOf(sg ? "E/Long" : "Longitude")),
                                         int(headers.indexOf(sg ? "N/Lat" : "Latitude")),
                                         int(headers.indexOf(sg ? "h" : "Altitude")), sg);
  // Both readings drop the same rows, so equal sizes let index k mean the same vertex in both
  // lists.
  QCOMPARE(want.size(), int(r.vertices.size()));
  for (int k = 0; k < want.size(); ++k) {
    // The script appends latitude, longitude and altitude in that order, although it receives the
    // longitude first.
    const QJsonArray w = want[k].toArray();
    QVERIFY2(std::abs(r.vertices[std::size_t(k)].latitude - w[0].toDouble()) < 1e-12,
             qPrintable(QString::number(k)));
    QVERIFY(std::abs(r.vertices[std::size_t(k)].longitude - w[1].toDouble()) < 1e-12);
    QCOMPARE(r.vertices[std::size_t(k)].height, w[2].toDouble());
  }
}

void TstSigefSimulation::windowAndPlot() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const QStringList plain = PlainVertexTableDialog::headers();
  QList<QStringList> rows;
  // In the form the result table writes them: minutes and seconds on two digits.
  const QStringList lons{"51°00'00,000\"W", "51°00'00,000\"W", "50°59'56,000\"W",
                         "50°59'57,500\"W"};
  const QStringList lats{"23°30'00,000\"S", "23°30'05,000\"S", "23°30'05,500\"S",
                         "23°29'59,000\"S"};
  for (int k = 0; k < 4; ++k) {
    QStringList r(13);
    r[0] = QStringLiteral("P%1").arg(k + 1);
    r[6] = lons[k];
    r[7] = lats[k];
    r[8] = "0";
    rows << r;
  }
  auto t = tableOf(plain, rows);
  // The length of the history before the call lets newLines() return just what the call adds.
  const int before = WindowTest::history(*w).size();
  // The 5.0 comes back below as the text height of the plotted table.
  w->calculateSigefFromTable(t.get(), plain, 5.0);
  QDialog* d = resultWindow();
  QVERIFY(d);
  auto* rt = d->findChild<QTableWidget*>(QStringLiteral("sigefTabela"));
  QCOMPARE(rt->rowCount(), 4);
  // The coordinates come back with three decimals of seconds; the side distances agree
  // with GeodSolve to the centimetre.
  QByteArray in;
  for (int k = 0; k < 4; ++k) {
    QCOMPARE(rt->item(k, 0)->text(), QStringLiteral("P%1").arg(k + 1));
    QCOMPARE(rt->item(k, 1)->text(), lons[k]);
    QCOMPARE(rt->item(k, 2)->text(), lats[k]);
    QCOMPARE(rt->item(k, 3)->text(), QStringLiteral("0,00"));
    // Column 4 names the vertex the side leads to. The last side closes the outline: for k = 3, (3
    // + 1) % 4 + 1 is 1, hence P1.
    QCOMPARE(rt->item(k, 4)->text(), QStringLiteral("P%1").arg((k + 1) % 4 + 1));
    bool ok = false;
    const double la1 = parseDegreesMinutesSeconds(lats[k], &ok),
                 lo1 = parseDegreesMinutesSeconds(lons[k], &ok);
    const double la2 = parseDegreesMinutesSeconds(lats[(k + 1) % 4], &ok),
                 lo2 = parseDegreesMinutesSeconds(lons[(k + 1) % 4], &ok);
    in += QStringLiteral("%1 %2 %3 %4\n")
              .arg(la1, 0, 'f', 12)
              .arg(lo1, 0, 'f', 12)
              .arg(la2, 0, 'f', 12)
              .arg(lo2, 0, 'f', 12)
              .toUtf8();
  }
  // With -i GeodSolve solves the inverse problem, reading latitude and longitude of both ends from
  // each line. It answers with two azimuths and then the distance, so the distance is field 2.
  const RunTool::Result g = RunTool::run(QStringLiteral("GeodSolve"), {"-i", "-p", "6"}, in);
  QCOMPARE(g.exitCode, 0);
  const QStringList lines = QString::fromUtf8(g.out).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 4);
  for (int k = 0; k < 4; ++k) {
    const double s12 = lines[k].split(' ', Qt::SkipEmptyParts)[2].toDouble();
    // The thousands points must go before the comma becomes a point. In the other order the
    // decimal mark would be removed too.
    const double ours = rt->item(k, 6)->text().remove('.').replace(',', '.').toDouble();
    QVERIFY2(std::abs(ours - s12) <= 0.01,
             qPrintable(QStringLiteral("%1 vs %2").arg(ours).arg(s12)));
  }
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{"Gerar SIGEF — tabela com 4 vértice(s) gerada "
                       "(Código/Longitude/Latitude/Altitude/Azimute/Distância)"});
  // Plot with a blank title.
  d->findChild<QLineEdit*>(QStringLiteral("tabelaTitulo"))->setText(QStringLiteral(" "));
  // Copied before the click, so the comparison further down does not need the window to exist any
  // longer.
  const QString summary = d->findChild<QLabel*>(QStringLiteral("sigefResumo"))->text();
  d->findChild<QPushButton*>(QStringLiteral("primaryButton"))->click();
  CadCanvas* c = w->canvas();
  // The click places the table. The canvas works in screen pixels, so the drawing point (10, 10)
  // is converted first.
  const QPoint at = c->toScreen(QPointF(10, 10)).toPoint();
  QTest::mouseMove(c, at);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, at);
  QTRY_COMPARE_WITH_TIMEOUT(int(c->tables.size()), 1, TimeScale::timeout(5000));
  const CadCanvas::TableEntity te = c->tableAt(0);
  QCOMPARE(te.title, QStringLiteral("SIGEF — MODO DE COMPATIBILIDADE"));
  QVERIFY(te.groups.isEmpty());
  QCOMPARE(te.headers, (QList<QString>{"Código", "Longitude", "Latitude", "Altitude", "Código",
                                       "Azimute", "Distância"}));
  QCOMPARE(te.textHeight, 5.0);
  QCOMPARE(te.footer.size(), 2);
  QCOMPARE(te.footer[0].first, QStringLiteral("Área Total (SGL)"));
  QCOMPARE(te.footer[1].first, QStringLiteral("Perímetro (SGL)"));
  // chopped(3) takes the last three characters off the footer's area, and the expected text sets "
  // ha" there again, followed by two blanks and a bracket. Window and plot must thus show the same
  // digits.
  QVERIFY2(summary.startsWith(QStringLiteral("Área no SGL: ") +
                              te.footer[0].second.first().chopped(3) + QStringLiteral(" ha  (")),
           qPrintable(summary));
  QCOMPARE(te.rows.size(), 4);
}

void TstSigefSimulation::refusals_data() {
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<QList<QStringList>>("rows");
  QTest::addColumn<QString>("text");
  // The longitude column without "N/Lat" is not enough, and the refusal names both accepted pairs
  // of columns.
  QTest::newRow("only E/Long") << QStringList{"Vértice", "E/Long", "h"}
                               << QList<QStringList>{{"A", "48 41 44 W", "1"}}
                               << "A tabela precisa ter as colunas Longitude/Latitude (ou E/Long e "
                                  "N/Lat) visíveis para calcular no modo SIGEF.";
  // Two readable rows are one short of the three vertices needed. The message points at the
  // unreadable row, counted from 1.
  QTest::newRow("two rows and an empty one")
      << QStringList{"Vértice", "E/Long", "N/Lat"}
      << QList<QStringList>{{"A", "48 41 44 W", "24 10 55 S"},
                            {"B", "48 41 45 W", "24 10 55 S"},
                            {"", "", ""}}
      << "Linha 3: Longitude/Latitude vazia ou em formato inválido — linha ignorada.";
  // With no row to blame, the message states the minimum number of vertices instead.
  QTest::newRow("empty table") << QStringList{"De", "Longitude", "Latitude"} << QList<QStringList>{}
                               << "São necessários ao menos 3 vértices com Longitude e Latitude "
                                  "preenchidas para calcular no modo SIGEF.";
}

void TstSigefSimulation::refusals() {
  QFETCH(QStringList, headers);
  QFETCH(QList<QStringList>, rows);
  QFETCH(QString, text);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  auto t = tableOf(headers, rows);
  MrvdTestResponder r;
  // The answer is queued before the call, because a message box would otherwise hold the test
  // inside calculateSigefFromTable().
  r.button(QMessageBox::Ok);
  const int before = WindowTest::history(*w).size();
  w->calculateSigefFromTable(t.get(), headers, 2.0);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().first().title, QStringLiteral("Gerar SIGEF"));
  QCOMPARE(r.calls().first().text, text);
  // The history line is the same for the three refusals; just the box tells them apart.
  QCOMPARE(WindowTest::newLines(*w, before),
           QStringList{"Gerar SIGEF — dados insuficientes na tabela"});
  QVERIFY(!resultWindow());
}

QTEST_MAIN(TstSigefSimulation)
#include "tst_sigef_simulation.moc"
