// Criar Pontos on the real window: pairs typed in CP mode and at idle, the point each one
// makes, its report line, and the geographic text against cs2cs in every zone.
#include <QtTest>

#include <cmath>

#include "canvas/CadCanvas.h"
#include "tests/common/RunTool.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/points/SurveyPointText.h"

namespace {

// "23°59'51,12\" S" as signed degrees.
double dmsDegrees(const QString& text) {
  // The pattern is anchored at both ends and wants a decimal comma in the seconds, so stray text
  // or a seconds value without decimals gives no match.
  static const QRegularExpression re(QStringLiteral("^(\\d+)°(\\d+)'(\\d+,\\d+)\" ([NSEW])$"));
  const QRegularExpressionMatch m = re.match(text);
  // NAN makes a text of the wrong form fail later, since a comparison with NAN is false and the
  // tolerance check in geographicTextAgainstCs2cs cannot pass.
  if (!m.hasMatch()) return NAN;
  const double v = m.captured(1).toDouble() + m.captured(2).toDouble() / 60 +
                   QString(m.captured(3)).replace(',', '.').toDouble() / 3600;
  return (m.captured(4) == "S" || m.captured(4) == "W") ? -v : v;
}

}  // namespace

// QtTest pairs the slots by name: pairs_data fills the table and pairs runs once for each row,
// with a new window each time. geographicTextAgainstCs2cs has no table and keeps one window
// through all its zones.
class TstTypedPoints : public QObject {
  Q_OBJECT
 private slots:
  void pairs_data();
  void pairs();
  void geographicTextAgainstCs2cs();
};

void TstTypedPoints::pairs_data() {
  QTest::addColumn<bool>("cpMode");
  QTest::addColumn<QStringList>("existing");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>(
      "created");  // name, easting and northing as surveyPointText writes them, or empty
  // An empty "created" marks a line that must be refused; pairs branches on it.
  const QString none;
  QTest::newRow("P1 in an empty drawing") << true << QStringList{} << "712345.67,7345678.90"
                                          << "P1 712345.6700 7345678.9000";
  // The new number is one above the largest found: P7 leads to P8, while the lower-case p9 is not
  // counted.
  QTest::newRow("largest upper-case P number")
      << true << QStringList{"P1", "P7", "p9"} << "712345.67,7345678.90"
      << "P8 712345.6700 7345678.9000";
  QTest::newRow("padded number counts") << true << QStringList{"P0012"} << "712345.67,7345678.90"
                                        << "P13 712345.6700 7345678.9000";
  // 3000000000 is above 2147483647, the largest signed 32-bit integer. The name then adds nothing
  // to the numbering, which starts at P1.
  QTest::newRow("number past 32 bits counts as 0")
      << true << QStringList{"P3000000000"} << "712345.67,7345678.90"
      << "P1 712345.6700 7345678.9000";
  // With no blank or semicolon the one comma separates the two numbers: x = 12 and y = 5, not
  // 12.5.
  QTest::newRow("CP takes a pair that is no UTM") << true << QStringList{} << "12,5"
                                                  << "P1 12.0000 5.0000";
  // The same text outside CP mode makes no point and ends as an unknown command, so at idle a pair
  // has to look like UTM coordinates.
  QTest::newRow("idle does not") << false << QStringList{} << "12,5" << none;
  QTest::newRow("decimal commas, blank between") << true << QStringList{} << "712345,67 7345678,90"
                                                 << "P1 712345.6700 7345678.9000";
  QTest::newRow("labels in order") << true << QStringList{} << "X=712345.67 Y=7345678.90"
                                   << "P1 712345.6700 7345678.9000";
  // The label decides the axis, not the position: Y comes first here and still becomes the
  // northing.
  QTest::newRow("labels go by their axis") << true << QStringList{} << "Y=7345678.90 X=712345.67"
                                           << "P1 712345.6700 7345678.9000";
  QTest::newRow("N and E labels") << true << QStringList{} << "N: 7345678,90; E: 712345,67"
                                  << "P1 712345.6700 7345678.9000";
  QTest::newRow("COORD labels") << true << QStringList{} << "COORD(Y)=7345678.90 COORD(X)=712345.67"
                                << "P1 712345.6700 7345678.9000";
  // The example the prompt shows, and the program's own display forms copied back: the status
  // bar's pair and the history's line of a point made.
  QTest::newRow("the prompt's example") << true << QStringList{} << "712345,67;7345678,90"
                                        << "P1 712345.6700 7345678.9000";
  // Here the points group thousands and the commas are decimal: 650.123,45 is 650123.45.
  QTest::newRow("display form, blank between") << true << QStringList{} << "650.123,45 7.412.345,67"
                                               << "P1 650123.4500 7412345.6700";
  QTest::newRow("history form, E and N")
      << true << QStringList{} << "E 650.123,450  N 7.412.345,670"
      << "P1 650123.4500 7412345.6700";
  QTest::newRow("history form, idle") << false << QStringList{} << "E 650.123,450  N 7.412.345,670"
                                      << "P1 650123.4500 7412345.6700";
  // This line holds letters, so its refusal also ends CP mode; the two rows after it have none and
  // CP mode goes on.
  QTest::newRow("two labels of one axis")
      << true << QStringList{} << "X=712345.67 X=7345678.90" << none;
  QTest::newRow("three numbers") << true << QStringList{} << "1,2,3" << none;
  QTest::newRow("beyond a billion metres") << true << QStringList{} << "2000000000;5" << none;
  QTest::newRow("idle UTM pair") << false << QStringList{"P4"} << "712345.67,7345678.90"
                                 << "P5 712345.6700 7345678.9000";
}

void TstTypedPoints::pairs() {
  QFETCH(bool, cpMode);
  QFETCH(QStringList, existing);
  QFETCH(QString, line);
  QFETCH(QString, created);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  c->fusoUtm = 22;
  std::vector<CadCanvas::SurveyPoint> pts;
  for (const QString& n : existing) {
    CadCanvas::SurveyPoint p;
    p.name = n;
    p.x = 700000;
    // Each existing point lies 1 m north of the one before, so no two share a position.
    p.y = 7300000 + pts.size();
    pts.push_back(p);
  }
  if (!pts.empty()) c->addSurveyPoints(pts);
  // The style is set after the existing points are in, and its 0.75 and 1.25 must come back as
  // m0.75 and t1.25 in the text of the new point.
  c->setSurveyPointStyle(0.75, 1.25, -1);
  if (cpMode) WindowTest::type(*w, QStringLiteral("cp"));
  // PL is a known start value, set after "cp" is typed so that typing it cannot overwrite it. The
  // check at the end sees whether the pair changed it.
  w->lastCommand = QStringLiteral("PL");
  // Counted after "cp", so the prompt of that command is not among the new lines.
  const int before = WindowTest::history(*w).size();
  const std::size_t count = c->surveyPoints.size();
  // A blank typed in the command line ends the line: the whole line goes in at once.
  w->commandLine->setFocus();
  w->commandLine->setText(line);
  QTest::keyClick(w->commandLine, Qt::Key_Return);
  const QStringList lines = WindowTest::newLines(*w, before);
  if (created.isEmpty()) {
    QCOMPARE(c->surveyPoints.size(), count);
    // A refused line holding a letter ends CP mode and runs as a command.
    const bool asCommand = !cpMode || line.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
    // "1,2,3" in CP mode brings the hint, "X=712345.67 X=7345678.90" is reported as an unknown
    // command in capitals, and "12,5" at idle is too, although it has no letter.
    if (asCommand)
      QCOMPARE(lines.last(), QStringLiteral("Comando desconhecido: %1").arg(line.toUpper()));
    else
      QCOMPARE(lines.last(),
               QStringLiteral(
                   "Criar Pontos — não entendi \"%1\". Digite X;Y (ex.: 712345,67;7345678,90) ou "
                   "Enter para terminar")
                   .arg(line));
    QCOMPARE(w->criandoPontos, cpMode && !asCommand);
    return;
  }
  QCOMPARE(c->surveyPoints.size(), count + 1);
  const CadCanvas::SurveyPoint& p = c->surveyPoints.back();
  // The whole text is compared, so a changed default in any field it writes fails every row that
  // makes a point.
  QCOMPARE(surveyPointText(p),
           created + QStringLiteral(" z0 m0.75 t1.25 s0.01 r90 np2 ep0 n1 e0 L%1 sg0/0/0 c#d7dde5")
                         .arg(c->currentLayer));
  QVERIFY2(lines.last().startsWith(QStringLiteral("Criar Pontos — %1: E ").arg(p.name)),
           qPrintable(lines.last()));
  // A pair at idle counts as a CP command of its own but does not leave the window in CP mode. A
  // pair inside CP mode leaves the last command alone.
  QCOMPARE(w->lastCommand, cpMode ? QStringLiteral("PL") : QStringLiteral("CP"));
  QCOMPARE(w->criandoPontos, cpMode);
}

void TstTypedPoints::geographicTextAgainstCs2cs() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // 500000 is the central meridian, and 166021.44 and 833978.56 lie 333978.56 m to either side of
  // it. The northing 9999000 is 1 km south of the equator, where the southern zones have 10000000.
  const QList<QPointF> typed{{712345.67, 7345678.90},
                             {166021.44, 9999000.0},
                             {500000.0, 8200000.0},
                             {833978.56, 6300000.0}};
  for (int zone = 18; zone <= 26; ++zone) {
    // The zone is set before "cp", because the prompt checked next must already name it.
    c->fusoUtm = zone;
    WindowTest::type(*w, QStringLiteral("cp"));
    QCOMPARE(WindowTest::history(*w).last(),
             QStringLiteral("Criar Pontos — digite X;Y (Este;Norte) e Enter, ex.: "
                            "712345,67;7345678,90 (SIRGAS 2000 / UTM %1S). "
                            "Enter vazio termina.")
                 .arg(zone));
    QByteArray input;
    QStringList texts;
    for (const QPointF& p : typed) {
      // The pair is written with two decimals here and in the cs2cs input below, so both sides
      // convert the same numbers.
      WindowTest::type(*w, QStringLiteral("%1;%2").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2));
      texts << WindowTest::history(*w).last();
      input += QByteArray::number(p.x(), 'f', 2) + ' ' + QByteArray::number(p.y(), 'f', 2) + '\n';
    }
    // The empty line ends CP mode, so "cp" in the next zone starts afresh and prints its prompt
    // again.
    WindowTest::type(*w, QString());
    // The codes of zones 18S to 25S run on from 31978 to 31985, so zone 22 gives 31982. Zone 26S
    // is outside that run and has its own code, 5396.
    const int epsg = zone == 26 ? 5396 : 31960 + zone;
    const RunTool::Result r =
        RunTool::run(QStringLiteral("cs2cs"),
                     {QStringLiteral("-f"), QStringLiteral("%.10f"),
                      QStringLiteral("EPSG:%1").arg(epsg), QStringLiteral("EPSG:4674")},
                     input);
    // cs2cs has to be installed: when it cannot start, the test fails and is not skipped.
    QVERIFY2(r.started && r.exitCode == 0, r.err.constData());
    const QList<QByteArray> out = r.out.trimmed().split('\n');
    // Checked before the loop, which takes out[i] and texts[i] as the same point.
    QCOMPARE(out.size(), typed.size());
    static const QRegularExpression tail(
        QStringLiteral("\\(SIRGAS 2000 / UTM (\\d+)S — (.+), (.+)\\)$"));
    for (int i = 0; i < typed.size(); ++i) {
      // cs2cs mixes tabs and blanks between its fields, and simplified turns each run into one
      // blank. EPSG:4674 puts latitude first, so f[0] is the latitude and f[1] the longitude.
      const QList<QByteArray> f = out[i].simplified().split(' ');
      const QRegularExpressionMatch m = tail.match(texts[i]);
      QVERIFY2(m.hasMatch(), qPrintable(texts[i]));
      QCOMPARE(m.captured(1).toInt(), zone);
      const double lat = dmsDegrees(m.captured(2)), lon = dmsDegrees(m.captured(3));
      // Times 3600 turns degrees into seconds of arc. The limit of 0.01 second is about 0.3 m on
      // the ground and leaves room for the rounding of the shown text.
      QVERIFY2(std::fabs(lat - f[0].toDouble()) * 3600 <= 0.01 &&
                   std::fabs(lon - f[1].toDouble()) * 3600 <= 0.01,
               qPrintable(texts[i] + QStringLiteral(" contra ") + QString::fromLatin1(out[i])));
    }
  }
}

QTEST_MAIN(TstTypedPoints)
#include "tst_typedpoints.moc"
