// SIGEF memorials on the real window: the stretches and summary read from memorials made by
// reportlab, LibreOffice and cairo against pdftotext's text through the same functions and
// against the generated parcel, the field and stretch rules, the matching of sides, the
// rewrite of the drawn confrontation texts, the summary block, the return table (cells,
// edits, the plotted table, the saved drawing data read by Python, the memorial generator)
// and the return map (points against cs2cs, sizes, texts, zone).
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cmath>

#include "base/MrvdTestResponder.h"
#include "mainwindow/NumberTexts.h"
#include "mainwindow/sigefimport/SigefMemorialPdf.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefReturn.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/sigefimport/SigefParcelFixture.h"

namespace {

// Turns rows into strings so that QCOMPARE can show which row differs. The azimuth keeps nine
// decimals and the distance six, so 45°30' and 123,45 give "45.500000000|123.450000|Fazenda X",
// and floating point noise below those digits does not fail a test.
QStringList rowTexts(const QVector<PdfConfrontacaoRow>& rows) {
  QStringList out;
  for (const PdfConfrontacaoRow& r : rows)
    out << QStringLiteral("%1|%2|%3")
               .arg(QString::number(r.azimute, 'f', 9), QString::number(r.distancia, 'f', 6),
                    r.texto);
  return out;
}

// The font-aware text is read only when the plain text gives no field at all; one field found in
// the plain text is enough to keep it. rowsOf() makes the same choice on its own, so rows and
// fields of one PDF may come from different texts.
QString linesOf(const QString& pdf) {
  SigefMemorialTexto t(pdf);
  QStringList s = sigefPdfSummaryLines(t.plain());
  if (s.isEmpty()) s = sigefPdfSummaryLines(t.porFontes());
  return s.join('\n');
}

QVector<PdfConfrontacaoRow> rowsOf(const QString& pdf) {
  SigefMemorialTexto t(pdf);
  QVector<PdfConfrontacaoRow> r = sigefPdfConfrontacoes(t.plain());
  if (r.isEmpty()) r = sigefPdfConfrontacoes(t.porFontes());
  return r;
}

// The rows the generated parcel's memorial holds: azimuth degrees and minutes, distance,
// the confrontation without its trailing hyphen.
QStringList expectedRows(const QJsonObject& parcel) {
  // Works from the parcel's JSON and never touches a PDF or the parser, so a mistake made alike on
  // our text and on pdftotext's still shows against these rows.
  QVector<PdfConfrontacaoRow> rows;
  for (const QJsonValue& s : parcel["lados"].toArray()) {
    const double az = s["azimute"].toDouble();
    const double g = std::floor(az);
    PdfConfrontacaoRow r;
    // Cuts to whole minutes without rounding, as the parser leaves the seconds out: 45.509 has
    // 0.509 × 60 = 30.54 minutes, which becomes 30 and gives 45.5.
    r.azimute = g + std::floor((az - g) * 60) / 60.0;
    r.distancia = s["comprimento"].toDouble();
    QString t = s["memorial"].toString();
    // Four characters are matched but only the last two, the space and the hyphen, are taken off.
    // The bar stays: "Mat. 1 | -" becomes "Mat. 1 |".
    if (t.endsWith(QLatin1String(" | -"))) t.chop(2);
    r.texto = t.trimmed();
    rows << r;
  }
  return rowTexts(rows);
}

// The seven lines that a full memorial must give, in the order of the field table. The perimeter
// has no unit here, while the return table's summary cell shows it with "m". The count must agree
// with the "7 campo(s)" of the expected history lines.
const QStringList kSummary{"Denominação: Fazenda Santa Luzia",
                           "Área: 12,3456 ha",
                           "Perímetro: 1.234,56",
                           "Matrícula: 12.345",
                           "Município/UF: Formosa-GO",
                           "Proprietário: José da Silva Conceição",
                           "Código SIGEF: 0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d"};

// Puts every compared property of a label into one string, coordinates to six decimals. The
// information role and the font family stand after the text inside the brackets, so a label with
// neither ends in "||]", which summaryBlock() spells out.
QString labelText(const CadCanvas::TextLabel& t) {
  // All nine values go in through a single arg() call, which replaces the markers in one pass. A
  // percent sign followed by a digit in a label's own text is therefore left as it is.
  return QStringLiteral("%1,%2 h=%3 r=%4 %5 %6 a=%7/%8 [%9]")
      .arg(QString::number(t.x, 'f', 6), QString::number(t.y, 'f', 6),
           QString::number(t.height, 'f', 6), QString::number(t.rotation), t.layer, t.color.name(),
           QString::number(t.horizontalAlign), QString::number(t.verticalAlign),
           t.text + QLatin1Char('|') + t.infoRole + QLatin1Char('|') + t.fontFamily);
}

// Keeps the canvas order, so entry k describes label k. rewrite() depends on that when it replaces
// single entries of the expected list.
QStringList labelsOf(const CadCanvas& c) {
  QStringList out;
  for (const CadCanvas::TextLabel& t : std::as_const(c.textLabels)) out << labelText(t);
  return out;
}

// The first arg() call fills %1 to %9, and each later one fills the lowest marker still left, so
// the chained values must stay in the order %10 to %17. Positions are compared to three decimals.
QString pointText(const CadCanvas::SurveyPoint& p) {
  return QStringLiteral(
             "%1 %2,%3 z=%4 m=%5 t=%6 %7 %8%9 r=%10 np=%11 ep=%12 ls=%13 s=%14/%15/%16 %17")
      .arg(p.name, QString::number(p.x, 'f', 3), QString::number(p.y, 'f', 3),
           QString::number(p.elevation, 'f', 3), QString::number(p.markerSize, 'f', 6),
           QString::number(p.textHeight, 'f', 6), p.layer, QString::number(p.showName),
           QString::number(p.showElevation))
      .arg(p.textRotation)
      .arg(p.namePositions)
      .arg(p.elevationPositions)
      .arg(p.labelSpacing)
      .arg(p.sigmaX)
      .arg(p.sigmaY)
      .arg(p.sigmaZ)
      .arg(p.color.name());
}

// Longitude and latitude of every row of a memorial text, read by Python's decimal.
std::vector<QPointF> memorialLonLat(const QString& txt) {
  // Reads the coordinates apart from the program's own parser, so the positions it leads to are an
  // independent check. If the script fails its output gives an empty JSON object and no points;
  // callers compare the number of points before they index them.
  const RunTool::Result r = RunTool::run(
      TestPaths::python(), {SigefParcelFixture::script("csv/coordenadas_memorial.py"), txt});
  const QJsonObject o = QJsonDocument::fromJson(r.out).object();
  std::vector<QPointF> pts;
  for (const QJsonValue& v : o["pts"].toArray())
    pts.emplace_back(v.toArray()[0].toDouble(), v.toArray()[1].toDouble());
  return pts;
}

// Takes the first button with this exact text in a visible top-level window, skipping windows that
// are closed but not yet deleted. The null result lets a caller poll until the window has opened.
QPushButton* buttonOfVisible(const QString& text) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (QPushButton* b : top->findChildren<QPushButton*>())
      if (b->text() == text) return b;
  }
  return nullptr;
}

// Looks for the dialog by object name and only among visible ones. A null result therefore also
// serves as proof that an import opened no table, as in returnTableWithoutArea().
QDialog* returnDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(top);
        d && d->isVisible() && d->objectName() == QLatin1String("sigefReturnDialog"))
      return d;
  return nullptr;
}

// Must be called before the action that opens the dialog, as it only leaves a handler waiting for
// it. The zone is read before the button is clicked, so it is the one the program proposed. The
// int must still exist when the dialog opens; pass null when the proposal does not matter.
void answerZone(const QString& title, int* preselected, bool ok = true) {
  WindowTest::onNextDialog(title, [preselected, ok](QDialog* d) {
    if (preselected)
      *preselected =
          d->findChild<QComboBox*>(QStringLiteral("utmZonePicker"))->currentData().toInt();
    d->findChild<QDialogButtonBox*>()
        ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
        ->click();
  });
}

}  // namespace

// Qt Test runs initTestCase() first and then the other slots in the order declared, feeding each
// test from the _data slot of the same name. The tests share one 61-sided parcel and its PDFs; a
// test that needs another parcel or an altered memorial builds it in a temporary folder of its
// own, so the shared one stays as generated.
class TstSigefMemorial : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // Folder of the shared parcel. It lies inside dir_, so it is removed together with it.
  QString parcelDir_;
  // The generator's description of the parcel: "vertices" with code, longitude and latitude, and
  // "lados" with the two end codes, azimuth, length, neighbour and memorial text of each side.
  QJsonObject parcel_;
  // Path of the shared parcel's memorial for each producer name. operator[] with a misspelt name
  // would quietly insert an empty path.
  QHash<QString, QString> pdf_;

 private slots:
  void initTestCase();
  void producers_data();
  void producers();
  void stretches_data();
  void stretches();
  void fields_data();
  void fields();
  void matching_data();
  void matching();
  void rewrite();
  void summaryBlock_data();
  void summaryBlock();
  void returnTable();
  void returnTableScale_data();
  void returnTableScale();
  void returnTableWithoutArea();
  void returnMap_data();
  void returnMap();
  void returnMapRefusals();
  void returnIntoFilledDrawing();
};

void TstSigefMemorial::initTestCase() {
  QVERIFY(dir_.isValid());
  SigefParcelFixture::privateHome(dir_.filePath("home"));
  parcelDir_ = dir_.filePath(QStringLiteral("parcela"));
  // 61 sides over two pages of 40 rows; the producers in turn.
  parcel_ = SigefParcelFixture::make(parcelDir_, {"--vertices", "61"});
  // When a check fails in initTestCase(), Qt Test runs none of the test functions, so they can use
  // parcel_ and pdf_ without checking them again.
  QVERIFY(!parcel_.isEmpty());
  for (const char* p : {"reportlab", "libreoffice", "cairo"}) {
    // The base name matters: "Memorial_cairo.pdf" and "Memorial_reportlab.pdf" come back in the
    // expected captions, history lines and saved data.
    const QString made = SigefParcelFixture::memorialPdf(parcelDir_, QLatin1String(p),
                                                         QStringLiteral("Memorial_") + p);
    QVERIFY2(!made.isEmpty(), p);
    pdf_.insert(QLatin1String(p), made);
  }
}

void TstSigefMemorial::producers_data() {
  QTest::addColumn<QString>("producer");
  // Says whether the rows must also equal the generated parcel, beyond agreeing with pdftotext. It
  // is true for all three producers; false would leave only the comparison with pdftotext.
  QTest::addColumn<bool>("asGenerated");
  QTest::newRow("reportlab") << "reportlab" << true;
  // LibreOffice wraps the long rows at its own margin; pdftotext sees the same lines.
  QTest::newRow("libreoffice (subset fonts)") << "libreoffice" << true;
  QTest::newRow("cairo") << "cairo" << true;
}

void TstSigefMemorial::producers() {
  QFETCH(QString, producer);
  QFETCH(bool, asGenerated);
  const QString pdf = pdf_.value(producer);
  const QString oracle = SigefParcelFixture::pdftotext(pdf);
  QVERIFY(!oracle.isEmpty());
  const QStringList got = rowTexts(rowsOf(pdf));
  // The same parser runs on both texts, so a difference from byOracle comes from the text
  // extraction. An error in the parser itself would appear on both sides, which is why
  // expectedRows() is compared as well.
  const QStringList byOracle = rowTexts(sigefPdfConfrontacoes(oracle));
  const QStringList generated = expectedRows(parcel_);
  // The counts come first because two empty lists would compare equal and hide a memorial that was
  // not read at all.
  QCOMPARE(got.size(), 61);
  QCOMPARE(byOracle.size(), 61);
  // The last stretch ends before the area line that follows the table, not at the end of
  // the text (where our plain reader also gives the strings of cairo's character maps).
  QCOMPARE(got, byOracle);
  QCOMPARE(linesOf(pdf), sigefPdfSummaryLines(oracle).join('\n'));
  QCOMPARE(linesOf(pdf), kSummary.join('\n'));
  if (asGenerated) QCOMPARE(got, generated);
}

void TstSigefMemorial::stretches_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("rows");
  const QString sigefFooter = QStringLiteral(
      "Este Memorial Descritivo foi gerado automaticamente pelo Sigef com base nas informações "
      "transmitidas e assinadas digitalmente pelo(a) Responsável Técnico(a) (Credenciado(a)). "
      "Página 1/3");
  // 30/60 gives 45.5 and 15/60 gives 90.25. The second row also has a space after the degree sign
  // and a decimal point instead of a comma, and both must be accepted.
  QTest::newRow("degrees and minutes, comma distance")
      << "A-M-1 45°30' 123,45 Fazenda X\nAB-M-2 90° 15' 10.5 Rio Verde\n"
      << QStringList{"45.500000000|123.450000|Fazenda X", "90.250000000|10.500000|Rio Verde"};
  // 23/60 gives 110.383333; with the 20,40 seconds counted it would be 110.389. The latitude
  // followed by the height 742,37 has the same shape as an azimuth and a distance, yet it must
  // give no row. The code on the next line ends the neighbour's text.
  QTest::newRow("seconds read past, not counted")
      << "QXZA-M-0001 -47°30'0,000\" -15°14'55,989\" 742,37 QXZA-P-0002 110°23'20,40\" 164,44 "
         "CNS: 12.096-4 | Mat. 1000 | Fazenda Vizinha 1\nQXZA-P-0002 x"
      << QStringList{"110.383333333|164.440000|CNS: 12.096-4 | Mat. 1000 | Fazenda Vizinha 1"};
  // The page break falls between "Boa" and "Vista". The footer and the page number go, and the two
  // halves are joined with one space, so the neighbour's name is whole again.
  QTest::newRow("footer inside a stretch")
      << "10°00' 5,00 Fazenda Boa\nEste Memorial Descritivo foi gerado automaticamente pelo "
         "Sigef em 03/02/2025 10:11.\nPágina 1/2\nVista | Mat. 12\n"
      << QStringList{"10.000000000|5.000000|Fazenda Boa Vista | Mat. 12"};
  // Here the footer stands between the distance and the neighbour. Removing too much would lose
  // the text and with it the whole row, since a stretch without text is dropped.
  QTest::newRow("the long SIGEF footer before a stretch")
      << "20°30' 7,25 " + sigefFooter + " Sítio Três\n"
      << QStringList{"20.500000000|7.250000|Sítio Três"};
  QTest::newRow("hyphen after a matrícula number dropped")
      << "1°02' 3,40 Fazenda Y | Matrícula nº 4.321 -\n"
      << QStringList{"1.033333333|3.400000|Fazenda Y | Matrícula nº 4.321"};
  // The removal has to stop at "5°06'", or the second stretch would vanish with the certification.
  // 6/60 gives its azimuth of 5.1.
  QTest::newRow("certification text removed up to the next azimuth")
      << "1°00' 2,00 Fazenda A CERTIFICAÇÃO: Nº 123-abc de 01/02/2025 segue\n5°06' 2,00 Chácara Z"
      << QStringList{"1.000000000|2.000000|Fazenda A", "5.100000000|2.000000|Chácara Z"};
  // After 30°00' 10,00 comes a vertex code at once, so that stretch has no neighbour and gives no
  // row, not a row with an empty text. In the second stretch the code ends the text at "Rua A".
  QTest::newRow("a stretch without text is dropped, a code ends the text")
      << "30°00' 10,00 AAAA-M-1234 31°00' 11,00 Rua A AAAA-M-1235"
      << QStringList{"31.000000000|11.000000|Rua A"};
  // "10" has neither comma nor point, so it is not taken for a distance and the whole stretch is
  // left out.
  QTest::newRow("a distance without decimals is no stretch")
      << "30°00' 10 Estrada" << QStringList{};
  QTest::newRow("empty") << "" << QStringList{};
}

void TstSigefMemorial::stretches() {
  QFETCH(QString, text);
  QFETCH(QStringList, rows);
  QCOMPARE(rowTexts(sigefPdfConfrontacoes(text)), rows);
}

void TstSigefMemorial::fields_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("lines");
  // Whatever separator the memorial uses, the line comes out with the table's label and a colon.
  QTest::newRow("hyphen separator") << "Perímetro - 1.234,56 m\n"
                                    << QStringList{"Perímetro: 1.234,56 m"};
  QTest::newRow("remark before the colon")
      << "Área (Sistema Geodésico Local): 12,3456 ha" << QStringList{"Área: 12,3456 ha"};
  QTest::newRow("separator ends its line: the value is on the next")
      << "Proprietário:\nJoão Silva\n"
      << QStringList{"Proprietário: João Silva"};
  // A label counts only at the start of its line, though spaces may stand before it: "
  // Matrícula: 77" is read and "Denominação" after other words is not.
  QTest::newRow("label in the middle of a line is not read")
      << "O imóvel Denominação: Sítio\n   Matrícula: 77\n"
      << QStringList{"Matrícula: 77"};
  // Labels are matched without regard to case or accents, as "AREA" and "Denominacao" show, and
  // the result carries the table's own spelling. "Município" alone is filed under "Município/UF".
  QTest::newRow("lines in the table's order whatever the memorial's")
      << "Código SIGEF: abc\nMunicípio: Goiás\nDenominacao: Sítio A\nAREA: 2 ha"
      << QStringList{"Denominação: Sítio A", "Área: 2 ha", "Município/UF: Goiás",
                     "Código SIGEF: abc"};
  QTest::newRow("only the parcel code")
      << "Código do Imóvel: 0a1b-2c" << QStringList{"Código SIGEF: 0a1b-2c"};
  // A field has several possible labels. "Município/UF" is present but has only spaces after it,
  // so the search goes on and takes "Formosa" from the other label; an empty value does not end
  // it.
  QTest::newRow("a label with an empty value tries the next label")
      << "Municipio: Formosa\nMunicípio/UF:  " << QStringList{"Município/UF: Formosa"};
  // 130 characters go in and 120 come out. The limit counts the value only, not the label in front
  // of it.
  QTest::newRow("value cut at 120 characters")
      << "Matricula: " + QString(130, 'x') << QStringList{"Matrícula: " + QString(120, 'x')};
  QTest::newRow("no field") << "nada aqui" << QStringList{};
}

void TstSigefMemorial::fields() {
  QFETCH(QString, text);
  QFETCH(QStringList, lines);
  QCOMPARE(sigefPdfSummaryLines(text), lines);
}

// The expected value is the index of the chosen row, or -1 when no row lies within both limits:
// 0.03 degrees of azimuth and 0.5 of length.
void TstSigefMemorial::matching_data() {
  QTest::addColumn<QList<QPointF>>("rows");  // azimuth, distance
  QTest::addColumn<double>("azimuth");
  QTest::addColumn<double>("length");
  QTest::addColumn<int>("expected");
  const QList<QPointF> one{{45.5, 100.0}};
  // Both limits are included, and both may be reached at once. 45.53 has no exact binary form, so
  // the difference from 45.5 may come out a hair above 0.03; the row must still match.
  QTest::newRow("0.03 and 0.5 match") << one << 45.53 << 100.5 << 0;
  QTest::newRow("0.03 below and 0.5 below match") << one << 45.47 << 99.5 << 0;
  QTest::newRow("0.031 does not") << one << 45.531 << 100.0 << -1;
  QTest::newRow("0.51 does not") << one << 45.5 << 100.51 << -1;
  // All three rows are 0.2 off in length, so their scores tie and the lowest index is kept. A
  // later row replaces an earlier one only with a smaller score.
  QTest::newRow("equal scores: the first row")
      << QList<QPointF>{{10.0, 50.2}, {10.0, 49.8}, {10.0, 50.2}} << 10.0 << 50.0 << 0;
  // Row 1 is 0.01 degrees off and row 2 is 0.4 off in length. Row 2 must win, so a hundredth of a
  // degree has to weigh more than 0.4 of length.
  QTest::newRow("the smallest score wins")
      << QList<QPointF>{{10.02, 50.0}, {10.01, 50.0}, {10.0, 50.4}} << 10.0 << 50.0 << 2;
  // Azimuths are compared around the circle: 359.99 and 0 are 0.01 apart, not 359.99.
  QTest::newRow("359.99 meets 0°00'") << QList<QPointF>{{0.0, 20.0}} << 359.99 << 20.0 << 0;
  // Without the wrap the row at 5.0 would look nearer to 0, and neither row would be within the
  // limit. Around the circle row 1 is 0.01 away and is chosen.
  QTest::newRow("0°00' meets 359.99")
      << QList<QPointF>{{5.0, 20.0}, {359.99, 20.0}} << 0.0 << 20.0 << 1;
  QTest::newRow("no rows") << QList<QPointF>{} << 1.0 << 1.0 << -1;
}

void TstSigefMemorial::matching() {
  QFETCH(QList<QPointF>, rows);
  QFETCH(double, azimuth);
  QFETCH(double, length);
  QFETCH(int, expected);
  QVector<PdfConfrontacaoRow> rs;
  for (const QPointF& r : rows) rs.push_back({r.x(), r.y(), QStringLiteral("x")});
  const SigefConfrontacaoBusca busca(rs);
  QCOMPARE(busca.melhor(azimuth, length), expected);
}

// The memorial's texts written over labels drawn at the sides' midpoints.
void TstSigefMemorial::rewrite() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const QJsonArray vs = parcel_["vertices"].toArray();
  const QJsonArray ls = parcel_["lados"].toArray();
  std::vector<CadCanvas::SurveyPoint> pts;
  QHash<QString, QPointF> at;
  for (const QJsonValue& v : vs) {
    CadCanvas::SurveyPoint p;
    p.name = v["codigo"].toString();
    // Points and labels are both placed in zone 23, so that the midpoints worked out below fall on
    // the sides the program derives from the points.
    const QPointF u = geographicToUtmSouth({v["lon"].toDouble(), v["lat"].toDouble()}, 23);
    p.x = u.x();
    p.y = u.y();
    p.layer = QStringLiteral("Lote");
    pts.push_back(p);
    // The sides name their ends by vertex code, so the positions are kept by code to find each
    // midpoint later.
    at.insert(p.name, u);
  }
  // The last vertex lies on another layer: its two sides are not the layer's.
  pts.back().layer = QStringLiteral("Outra");
  c->addSurveyPoints(pts);
  std::vector<CadCanvas::TextLabel> labels;
  auto label = [&](const QPointF& p, const QString& text, const QString& layer) {
    CadCanvas::TextLabel t;
    t.x = p.x();
    t.y = p.y();
    t.text = text;
    t.layer = layer;
    labels.push_back(t);
  };
  const QString conf = QStringLiteral("Lote_Confrontantes");
  QStringList expected;
  // Sides 0, 1, 2, 3 and 5 get a label to rewrite. Side 1 also has one on the parcel's own layer,
  // side 2 has a second one at the same place, and side 4 has only one that lies too far away;
  // these three extra labels must keep their texts.
  for (int i = 0; i < 6; ++i) {
    const QJsonObject s = ls[i].toObject();
    const QPointF m = (at[s["de"].toString()] + at[s["para"].toString()]) / 2.0;
    if (i == 1) label(m, QStringLiteral("outra camada"), QStringLiteral("Lote"));
    if (i == 4) {
      label(m + QPointF(0.015, 0), QStringLiteral("a 1,5 cm"), conf);
      continue;
    }
    // The offset is 0.006 in x and in y, about 0.0085 from the midpoint, and still counts as being
    // there, while 0.015 does not. For side 2 this label is added first and is the one rewritten,
    // although the second lies exactly on the midpoint.
    label(m + QPointF(0.006, -0.006), s["confrontante"].toString(), conf);
    if (i == 2) label(m, QStringLiteral("segundo no mesmo lugar"), conf);
  }
  c->addTextLabels(labels);
  // What the memorial makes of each side.
  QStringList want = labelsOf(*c);
  const QStringList before = want;
  int wantChanged = 0;
  for (int k = 0; k < int(c->textLabels.size()); ++k) {
    CadCanvas::TextLabel t = c->textLabel(k);
    if (t.layer != conf || t.text == QLatin1String("a 1,5 cm") ||
        t.text == QLatin1String("segundo no mesmo lugar"))
      continue;
    // The side is found by its neighbour's name, so sides that share a neighbour must also share
    // the memorial text. Only a text that really differs adds to wantChanged, as the function
    // returns the number of labels changed.
    for (const QJsonValue& s : ls)
      if (s["confrontante"] == t.text) {
        const QString m = SigefBase::textoTrechoMemorial(s["memorial"].toString());
        wantChanged += m != t.text;
        t.text = m;
      }
    want[k] = labelText(t);
  }
  // One side's label already holds the memorial's text: not changed, still counted.
  c->textLabels[0].text = SigefBase::textoTrechoMemorial(ls[0]["memorial"].toString());
  // The label was already entered in the expected list with this text and counted as a change. Now
  // that it holds the text beforehand, the entry is taken again and the count goes down by one.
  want[0] = labelText(c->textLabel(0));
  --wantChanged;
  int withNumber = 0;
  // 59 is the 61 sides less the two that meet at the vertex on the other layer. The history line
  // counts sides whose text starts with a registration number, drawn label or not, so this number
  // is separate from wantChanged.
  for (int i = 0; i < 59; ++i) {
    const QString t = SigefBase::textoTrechoMemorial(ls[i]["memorial"].toString());
    withNumber += t.startsWith("Matrícula nº") || t.startsWith("Transcrição nº");
  }
  const int depth = c->undoDepth();
  const int lines = WindowTest::history(*w).size();
  QCOMPARE(w->sigefMatriculasDoMemorial(pdf_["reportlab"], QStringLiteral("Lote")), wantChanged);
  QCOMPARE(labelsOf(*c), want);
  QCOMPARE(WindowTest::newLines(*w, lines),
           QStringList{QStringLiteral("Importar SIGEF — Memorial Descritivo lido "
                                      "(Memorial_reportlab.pdf): %1 trecho(s) com a matrícula do "
                                      "confrontante (sem matrícula, a descrição).")
                           .arg(withNumber)});
  // All the labels are rewritten in one undo step, so a single undo() has to bring back every old
  // text.
  QCOMPARE(c->undoDepth(), depth + 1);
  c->undo();
  QStringList restored = before;
  // Label 0 is left out: its text was set directly on the canvas after "before" was taken, outside
  // the undo history, so undo() cannot bring back the older one.
  QCOMPARE(labelsOf(*c).mid(1), restored.mid(1));
  // A file that is no memorial: nothing, no line.
  QFile junk(dir_.filePath("nada.pdf"));
  QVERIFY(junk.open(QIODevice::WriteOnly));
  junk.write("%PDF-1.4\n%%EOF\n");
  junk.close();
  const int lines2 = WindowTest::history(*w).size();
  QCOMPARE(w->sigefMatriculasDoMemorial(junk.fileName(), QStringLiteral("Lote")), 0);
  QCOMPARE(WindowTest::history(*w).size(), lines2);
}

void TstSigefMemorial::summaryBlock_data() {
  QTest::addColumn<QString>("producer");
  QTest::addColumn<QList<QPointF>>("vertices");
  QTest::addColumn<QString>("layer");
  QTest::addColumn<double>("height");
  QTest::addColumn<QString>("expected");
  // The four corners average to 5,10, and 1.4 × 2.0 gives the height of 2.8. The alignment 1/2 is
  // the one that returnMap() expects of its texts too.
  QTest::newRow("mean of the vertices, 1.4 times the height")
      << "reportlab" << QList<QPointF>{{0, 0}, {10, 0}, {10, 20}, {0, 20}} << "SIGEF_Importados"
      << 2.0 << "5.000000,10.000000 h=2.800000 r=0 SIGEF_Importados #d7dde5 a=1/2";
  // With no vertices there is no mean to take, so the block goes to 0,0. The empty layer name
  // becomes "0", and 1.4 × 0.5 gives 0.7.
  QTest::newRow("subset fonts, no vertices: at the origin, layer 0")
      << "libreoffice" << QList<QPointF>{} << "" << 0.5
      << "0.000000,0.000000 h=0.700000 r=0 0 #d7dde5 a=1/2";
}

void TstSigefMemorial::summaryBlock() {
  QFETCH(QString, producer);
  QFETCH(QList<QPointF>, vertices);
  QFETCH(QString, layer);
  QFETCH(double, height);
  QFETCH(QString, expected);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  const int lines = WindowTest::history(*w).size();
  w->applySigefPdfSummary(pdf_[producer], std::vector<QPointF>(vertices.begin(), vertices.end()),
                          layer, height);
  // Exactly one label holds all the lines, with neither an information role nor a font family,
  // hence the "||]" at the end.
  QCOMPARE(labelsOf(*w->canvas()), QStringList{expected + " [" + kSummary.join('\n') + "||]"});
  QCOMPARE(WindowTest::newLines(*w, lines),
           QStringList{"Importar SIGEF — 7 campo(s) lido(s) do memorial descritivo (PDF) e "
                       "inserido(s) no centro da propriedade."});
  QCOMPARE(w->canvas()->undoDepth(), 1);
  // A PDF with no field: the line, nothing added.
  const int lines2 = WindowTest::history(*w).size();
  w->applySigefPdfSummary(TestPaths::data(QStringLiteral("sigef/bomba.ods")), {}, layer, height);
  QCOMPARE(WindowTest::newLines(*w, lines2),
           QStringList{"Importar SIGEF — memorial descritivo (PDF) selecionado, mas nenhum campo "
                       "reconhecido foi encontrado nele; use-o para conferência manual."});
  QCOMPARE(w->canvas()->textLabels.size(), std::size_t(1));
}

void TstSigefMemorial::returnTable() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  const QString pdf = pdf_["cairo"];
  const SigefReturn::Result parsed = SigefReturn::parsePdf(pdf);
  QCOMPARE(parsed.rows.size(), 61);
  // Through the menu's entry with a parent: the parent closes once the table opened.
  QDialog parent(w.get());
  parent.show();
  MrvdTestResponder r;
  r.path(pdf);
  // The length of the history before the action; newLines() then gives only what came after it.
  // Each check of history lines in these tests works with such a mark, taken just before the step.
  const int lines = WindowTest::history(*w).size();
  w->importSigefReturn(&parent);
  QVERIFY(!parent.isVisible());
  QCOMPARE(r.calls().at(0).title,
           QStringLiteral("Retorno SIGEF — abrir o PDF do Memorial Descritivo"));
  QCOMPARE(r.calls().at(0).filter, QStringLiteral("Memorial do SIGEF (*.pdf)"));
  QCOMPARE(QSettings().value("RetornoSigef/pasta").toString(), QFileInfo(pdf).absolutePath());
  QDialog* d = returnDialog();
  QVERIFY(d);
  QCOMPARE(d->windowTitle(), QStringLiteral("Retorno SIGEF — Marvendo v1.0"));
  QCOMPARE(WindowTest::newLines(*w, lines),
           QStringList{"Retorno SIGEF — 61 vértice(s) lidos de Memorial_cairo.pdf, tabela "
                       "editável criada"});
  auto* t = d->findChild<QTableWidget*>("sigefReturnTable");
  auto* s = d->findChild<QTableWidget*>("sigefReturnSummary");
  QVERIFY(t && s);
  QCOMPARE(d->findChild<QLabel*>("sigefReturnCaption")->text(),
           QStringLiteral("Retorno SIGEF • Memorial_cairo.pdf • 61 vértice(s) • Fazenda Santa "
                          "Luzia • De, Longitude e Latitude idênticos ao PDF • células editáveis"));
  QStringList headers;
  for (int k = 0; k < t->columnCount(); ++k) headers << t->horizontalHeaderItem(k)->text();
  QCOMPARE(headers, SigefReturn::headers());
  QCOMPARE(t->rowCount(), 61);
  for (int row = 0; row < 61; ++row) {
    QStringList cells;
    for (int k = 0; k < 7; ++k) cells << t->item(row, k)->text();
    QCOMPARE(cells, SigefReturn::rowCells(parsed.rows[row]));
    // The tooltip is HTML, so it is turned back into plain text before comparing. Escaped
    // characters then count as the characters they stand for.
    QCOMPARE(QTextDocumentFragment::fromHtml(t->item(row, 0)->toolTip()).toPlainText(),
             "Confrontação: " + parsed.rows[row].confrontation);
  }
  QCOMPARE(s->item(0, 0)->text() + "|" + s->item(0, 1)->text() + "|" + s->item(1, 0)->text() + "|" +
               s->item(1, 1)->text(),
           QStringLiteral("Área Total|12,3456 ha|Perímetro|1.234,56 m"));
  QCOMPARE(d->findChild<QComboBox*>("sigefReturnScale")->currentText(), QStringLiteral("1:1000"));

  // The drawing's data.
  QJsonObject conf;
  // Keyed by vertex code, not by row, so a confrontation still finds its vertex after rows are
  // deleted or added.
  for (const SigefReturn::Row& row : parsed.rows) conf.insert(row.code, row.confrontation);
  const QJsonObject stored{{"confrontantes", conf},
                           {"areaHa", "12,3456"},
                           {"perimetro", "1.234,56"},
                           {"denominacao", "Fazenda Santa Luzia"},
                           {"pdf", "Memorial_cairo.pdf"}};
  // The data is written as soon as the table opens, before anything is plotted. Area and perimeter
  // are kept as the memorial's text without units, and later edits in the dialog do not reach it:
  // the saved file below is compared with this same object.
  QCOMPARE(c->extraData.value("sigefRetorno").toObject(), stored);
  QVERIFY(c->modified);

  // Rows 2 and 5 deleted (two cells in row 5), a row added after row 1, typed into.
  t->clearSelection();
  t->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 0), true);
  // Two selected cells in one row must delete that row once. Deleting once per cell would also
  // remove the row that moves up into its place.
  t->setRangeSelected(QTableWidgetSelectionRange(4, 1, 4, 2), true);
  QPushButton* del = nullptr;
  QPushButton* add = nullptr;
  QPushButton* ok = nullptr;
  for (QPushButton* b : d->findChildren<QPushButton*>()) {
    if (b->text() == "Excluir linha") del = b;
    if (b->text() == "Adicionar linha") add = b;
    if (b->objectName() == "primaryButton") ok = b;
  }
  QVERIFY(del && add && ok);
  QTest::mouseClick(del, Qt::LeftButton);
  QList<QStringList> want;
  for (int row = 0; row < 61; ++row)
    if (row != 1 && row != 4) want << SigefReturn::rowCells(parsed.rows[row]);
  // A new row goes in below the current one, so with row 0 current it lands at index 1. The table
  // then has 61 - 2 + 1 = 60 rows.
  t->setCurrentCell(0, 0);
  QTest::mouseClick(add, Qt::LeftButton);
  want.insert(1, QStringList(7, QString()));
  t->item(1, 0)->setText(QStringLiteral("EXTRA-M-1"));
  want[1][0] = QStringLiteral("EXTRA-M-1");
  s->item(0, 1)->setText(QStringLiteral("12,5 ha"));
  // A title of spaces counts as empty, so the plotted table must fall back to "ÁREA TOTAL -
  // RETORNO SIGEF".
  d->findChild<QLineEdit*>("sigefReturnTitle")->setText(QStringLiteral("  "));
  d->findChild<QComboBox*>("sigefReturnScale")->setCurrentText(QStringLiteral("1:2.500"));
  const int lines2 = WindowTest::history(*w).size();
  QPointer<QDialog> keep(d);
  QTest::mouseClick(ok, Qt::LeftButton);
  // Accepting the dialog ends with its deletion, and the QPointer turns null when that has
  // happened. From here on d, t, s and the buttons point to deleted objects and must not be used.
  QTRY_VERIFY_WITH_TIMEOUT(!keep, TimeScale::timeout(5000));
  QCOMPARE(WindowTest::newLines(*w, lines2),
           QStringList{"Retorno SIGEF — clique no desenho para posicionar a tabela"});
  const QPoint click = c->rect().center();
  // Worked out before the click, in the same view in which the click is made.
  const QPointF world = c->toWorld(QPointF(click));
  QTest::mouseMove(c, click);
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, click);
  QTRY_COMPARE_WITH_TIMEOUT(c->tables.size(), std::size_t(1), TimeScale::timeout(5000));
  const CadCanvas::TableEntity placed = c->tableAt(0);
  QCOMPARE(placed.title, QStringLiteral("ÁREA TOTAL - RETORNO SIGEF"));
  QCOMPARE(placed.groups, (QList<std::pair<QString, int>>{{"VÉRTICE", 4}, {"SEGMENTO VANTE", 3}}));
  QCOMPARE(placed.headers, QList<QString>(SigefReturn::headers()));
  QCOMPARE(placed.rows, want);
  // The area carries the text typed into the summary cell, while the perimeter is still the
  // memorial's. The footer therefore comes from the cells and not from the stored data.
  QCOMPARE(placed.footer, (QList<std::pair<QString, QList<QString>>>{
                              {"Área Total", {"12,5 ha"}}, {"Perímetro", {"1.234,56 m"}}}));
  // The text height is 0.002 times the scale's denominator: 0.002 × 2500 = 5. The row height
  // follows from it as 1.35 × 5 = 6.75.
  QCOMPARE(placed.textHeight, 5.0);
  QCOMPARE(placed.rowHeight, 1.35 * 5.0);
  QCOMPARE(placed.escala, 2500.0);
  QCOMPARE(placed.layer, QStringLiteral("Tabela"));
  // Allows three screen pixels, turned into drawing units by the view's scale, so the check does
  // not depend on the zoom.
  QVERIFY(std::hypot(placed.originX - world.x(), placed.originY - world.y()) < 3.0 / c->viewScale);

  // Saved: Python reads the data back from the file.
  MrvdTestResponder save;
  const QString mrvd = dir_.filePath("retorno.mrvd");
  save.path(mrvd);
  QVERIFY(w->saveDrawing(c, false));
  // Reading the file with another JSON reader shows that the data lies under "extra" in the file
  // itself, whatever the program's own loading would make of it.
  const QJsonObject py = RunTool::pythonJson(
      QStringLiteral("import json,sys\nprint(json.dumps(json.load(open(sys.argv[1], "
                     "encoding='utf-8'))['extra']['sigefRetorno']))"),
      {mrvd});
  QCOMPARE(py, stored);

  // The memorial generated from the plotted table takes the confrontations (it names the
  // drawing's zone, which it would ask for otherwise).
  w->setDrawingUtmZone(23);
  w->editPlottedTable(c, 0);
  QPushButton* memorial = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT((memorial = buttonOfVisible("Memorial Descritivo")) != nullptr,
                           TimeScale::timeout(5000));
  // Put in place before the click, since the dialog has to be answered while the click is still
  // being handled. It is rejected: only the history line about the confrontations is of interest,
  // and that line must come even so.
  WindowTest::onNextDialog(QStringLiteral("Gerar Memorial — dados do memorial descritivo"),
                           [](QDialog* m) { m->reject(); });
  const int lines3 = WindowTest::history(*w).size();
  QTest::mouseClick(memorial, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(
      WindowTest::newLines(*w, lines3)
          .contains("Gerar Memorial — 59 confrontação(ões) do memorial do SIGEF "
                    "(Retorno SIGEF)"),
      TimeScale::timeout(10000));
}

// The height is 0.002 times the denominator, so 1:2.500 gives 5.0 and 1:250 gives 0.5. A text that
// is no usable scale falls back to 1:1000 and gives 2.0.
void TstSigefMemorial::returnTableScale_data() {
  QTest::addColumn<QString>("scale");
  QTest::addColumn<double>("height");
  QTest::newRow("1:2.500") << "1:2.500" << 5.0;
  QTest::newRow("empty") << "" << 2.0;
  QTest::newRow("1:0") << "1:0" << 2.0;
  QTest::newRow("abc") << "abc" << 2.0;
  // The program's one reading of scale texts, as the stamp and the print dialog read them.
  QTest::newRow("1/250 as 1:250") << "1/250" << 0.5;
  QTest::newRow("1:2 500") << "1:2 500" << 5.0;
  // The last two characters are the letter O. Reading only the leading digits would give 1:25 and
  // a height of 0.05, so the whole text has to be refused.
  QTest::newRow("1:25OO refused") << "1:25OO" << 2.0;
  QTest::newRow("5000") << "5000" << 10.0;
}

void TstSigefMemorial::returnTableScale() {
  QFETCH(QString, scale);
  QFETCH(double, height);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(w->openSigefReturnFile(pdf_["reportlab"]));
  QDialog* d = returnDialog();
  QVERIFY(d);
  d->findChild<QComboBox*>("sigefReturnScale")->setCurrentText(scale);
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->objectName() == "primaryButton") b->click();
  // The table is still waiting for the click that places it, so the values are read from the
  // pending table and nothing has to be drawn.
  QCOMPARE(w->canvas()->pendingTable.textHeight, height);
  QCOMPARE(w->canvas()->pendingTable.title, QStringLiteral("ÁREA TOTAL - RETORNO SIGEF"));
}

void TstSigefMemorial::returnTableWithoutArea() {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  QVERIFY(!SigefParcelFixture::make(dir, {"--vertices", "4"}).isEmpty());
  // The memorial's lines are changed before the PDF is made, so the program meets the altered text
  // in a real PDF, as it would with a user's file.
  QList<QStringList> pages = SigefParcelFixture::pages(dir);
  // Markup in the memorial is text: the caption and the tooltips show it as written.
  for (QStringList& p : pages) {
    p.removeIf([](const QString& l) { return l.startsWith("Área") || l.startsWith("Perímetro"); });
    for (QString& l : p) {
      l.replace("Denominação: Fazenda Santa Luzia", "Denominação: <i>Sítio</i> & Filhos");
      // The text already contains "&amp;", so it shows whether the tooltip escapes the ampersand
      // as well. Escaping only the angle brackets would make it come back as "&".
      l.replace("Fazenda Vizinha 1", "<b>Vizinho</b> &amp; Cia");
    }
  }
  QVERIFY(SigefParcelFixture::writePages(dir, pages));
  const QString pdf = SigefParcelFixture::memorialPdf(dir, "reportlab");
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  QVERIFY(w->openSigefReturnFile(pdf));
  QDialog* d = returnDialog();
  QVERIFY(d);
  auto* s = d->findChild<QTableWidget*>("sigefReturnSummary");
  // With no area or perimeter in the memorial the cells show zeros, while the stored data keeps
  // empty strings. A value that is missing can so be told from a real zero.
  QCOMPARE(s->item(0, 1)->text() + "|" + s->item(1, 1)->text(), QStringLiteral("0,0000 ha|0,00 m"));
  auto* caption = d->findChild<QLabel*>("sigefReturnCaption");
  // A label on automatic detection would take the name's tags for rich text and hide them, so the
  // format itself is checked as well as the text.
  QCOMPARE(caption->textFormat(), Qt::PlainText);
  QVERIFY(caption->text().contains(" • <i>Sítio</i> & Filhos • "));
  const QString tip = d->findChild<QTableWidget*>("sigefReturnTable")->item(0, 0)->toolTip();
  QCOMPARE(QTextDocumentFragment::fromHtml(tip).toPlainText(),
           QStringLiteral("Confrontação: CNS: 12.096-4 | Mat. 1000 | <b>Vizinho</b> &amp; Cia"));
  const QJsonObject stored = w->canvas()->extraData.value("sigefRetorno").toObject();
  QCOMPARE(stored.value("areaHa"), QJsonValue(QString()));
  QCOMPARE(stored.value("perimetro"), QJsonValue(QString()));
  d->close();
  // Closing with no rows: the box, no dialog, the parent stays.
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  QVERIFY(!w->openSigefReturnFile(TestPaths::data(QStringLiteral("sigef/bomba.ods"))));
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Retorno SIGEF"));
  QCOMPARE(r.calls().at(0).text,
           QStringLiteral("Não encontrei a tabela de vértices (DESCRIÇÃO DA PARCELA) no PDF:\n"
                          "bomba.ods\n\nUse o PDF do Memorial Descritivo gerado pelo SIGEF."));
  QVERIFY(!returnDialog());
  QDialog parent(w.get());
  parent.show();
  r.path(TestPaths::data(QStringLiteral("sigef/bomba.ods"))).button(QMessageBox::Ok);
  w->importSigefReturn(&parent);
  QVERIFY(parent.isVisible());
}

// A zoneGiven of 0 means that the program has to ask, and "proposed" is then the zone its dialog
// must preselect. A tolerance of 0 marks a row whose import must be refused.
void TstSigefMemorial::returnMap_data() {
  QTest::addColumn<double>("lon");
  QTest::addColumn<double>("extent");
  QTest::addColumn<int>("zoneGiven");
  QTest::addColumn<int>("proposed");
  QTest::addColumn<double>("tolerance");
  // (-51.5 + 180) / 6 = 21.4, whose whole part plus one gives zone 22. At this size the text and
  // marker sizes fall between their limits and follow the diagonal.
  QTest::newRow("-51.5 proposes 22, 1 km") << -51.5 << 850.0 << 0 << 22 << 0.001;
  QTest::newRow("-75 proposes 18, 100 m (lower limits)") << -75.0 << 60.0 << 0 << 18 << 0.001;
  // 7° from zone 26's central meridian: beyond its widened strip, refused (tolerance 0) naming
  // the data's zone 27S, as the other imports refuse it.
  QTest::newRow("-20 gives 27, proposes 26, 10 km (upper limits)")
      << -20.0 << 9000.0 << 0 << 26 << 0.0;
  // The zone is handed in, so no handler is set for a dialog and the proposed value is not looked
  // at.
  QTest::newRow("zone given: no dialog") << -45.1 << 400.0 << 23 << 0 << 0.001;
}

void TstSigefMemorial::returnMap() {
  QFETCH(double, lon);
  QFETCH(double, extent);
  QFETCH(int, zoneGiven);
  QFETCH(int, proposed);
  QFETCH(double, tolerance);
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  const QJsonObject parcel = SigefParcelFixture::make(
      dir, {"--vertices", "7", "--lon", QString::number(lon), "--largura", QString::number(extent),
            "--altura", QString::number(extent * 0.75)});
  QVERIFY(!parcel.isEmpty());
  const QString pdf = SigefParcelFixture::memorialPdf(dir, "reportlab");
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  int preselected = -1;
  // Set only when the program has to ask. Otherwise the handler would be left waiting for a dialog
  // that never opens.
  if (zoneGiven == 0)
    answerZone(QStringLiteral("Retorno Mapa SIGEF — confirmar fuso"), &preselected);
  const int lines = WindowTest::history(*w).size();
  if (tolerance == 0) {
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    QVERIFY(!w->importSigefReturnMapFile(pdf, zoneGiven));
    QCOMPARE(preselected, proposed);
    const QString refusal = QStringLiteral(
        "Os dados estão no fuso UTM 27S, fora do fuso 26S do desenho: nada foi importado.");
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).text, refusal);
    QCOMPARE(WindowTest::newLines(*w, lines), QStringList{"Retorno Mapa SIGEF — " + refusal});
    QCOMPARE(c->surveyPoints.size(), std::size_t(0));
    QCOMPARE(c->polylines.size(), std::size_t(0));
    // The zone dialog was answered with Ok before the refusal, yet the drawing must still have no
    // zone: a refused import leaves nothing behind but its history line.
    QCOMPARE(c->fusoUtm, 0);
    return;
  }
  QVERIFY(w->importSigefReturnMapFile(pdf, zoneGiven));
  const int zone = zoneGiven > 0 ? zoneGiven : proposed;
  if (zoneGiven == 0) QCOMPARE(preselected, proposed);

  // The expected positions go from the memorial's text through Python and cs2cs, so neither the
  // program's parser nor its projection takes part in them. They must agree to 0.001, a
  // millimetre.
  const std::vector<QPointF> ll = memorialLonLat(dir + "/memorial.txt");
  QCOMPARE(ll.size(), std::size_t(7));
  const std::vector<QPointF> oracle = SigefParcelFixture::cs2cs(ll, zone);
  QCOMPARE(oracle.size(), std::size_t(7));
  QCOMPARE(c->surveyPoints.size(), std::size_t(7));
  double x0 = 1e18, x1 = -1e18, y0 = 1e18, y1 = -1e18;
  for (const CadCanvas::SurveyPoint& p : std::as_const(c->surveyPoints)) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const double diag = std::hypot(x1 - x0, y1 - y0);
  // Both sizes grow with the diagonal of the drawn points. At 1000 the text is 2.0 high and the
  // marker 1.5; below a diagonal of 200 both stay at their lower limits, 0.4 and 0.3. The text
  // stops growing at 3000 and the marker at about 3333.
  const double h = std::clamp(0.002 * diag, 0.4, 6.0);
  const double s = std::clamp(0.0015 * diag, 0.3, 5.0);
  if (extent < 100) {
    QCOMPARE(h, 0.4);
    QCOMPARE(s, 0.3);
  }
  if (extent > 5000) {
    QCOMPARE(h, 6.0);
    QCOMPARE(s, 5.0);
  }
  const SigefReturn::Result parsed = SigefReturn::parsePdf(pdf);
  std::vector<QPointF> ring;
  for (int i = 0; i < 7; ++i) {
    const CadCanvas::SurveyPoint p = c->surveyPoint(i);
    QVERIFY2(std::hypot(p.x - oracle[i].x(), p.y - oracle[i].y()) < tolerance,
             qPrintable(pointText(p) +
                        QString::number(std::hypot(p.x - oracle[i].x(), p.y - oracle[i].y()))));
    CadCanvas::SurveyPoint e;
    e.name = parsed.rows[i].code;
    // The position is copied from the drawn point because it has just been checked against cs2cs.
    // The comparison is then about the other properties, and those not set here must have the
    // defaults of a new SurveyPoint.
    e.x = p.x;
    e.y = p.y;
    e.elevation = parcel["vertices"][i]["z"].toDouble();
    e.markerSize = s;
    e.textHeight = h;
    e.layer = "SIGEF_Retorno";
    QCOMPARE(pointText(p), pointText(e));
    ring.emplace_back(p.x, p.y);
  }
  QCOMPARE(c->polylines.size(), std::size_t(1));
  std::vector<QPointF> closed = ring;
  // The boundary is closed by repeating its first vertex, so seven vertices give a polyline of
  // eight points.
  closed.push_back(ring.front());
  const CadCanvas::Vertices drawn = c->objectGeometry(0);
  QCOMPARE(std::vector<QPointF>(drawn.begin(), drawn.end()), closed);
  QCOMPARE(c->objectLayer(0), QStringLiteral("SIGEF_Retorno"));
  // Texts halfway along each stretch (the last back to the first), then the summary.
  QStringList want;
  for (int i = 0; i < 7; ++i) {
    CadCanvas::TextLabel t;
    // The remainder leads the last stretch back to the start: for i = 6, (6 + 1) % 7 is 0.
    const QPointF m = (ring[i] + ring[(i + 1) % 7]) / 2.0;
    t.x = m.x();
    t.y = m.y();
    t.text = SigefBase::textoTrechoMemorial(parsed.rows[i].confrontation);
    t.height = h;
    t.layer = "SIGEF_Retorno_Confrontantes";
    t.color = QColor("#ff0000");
    t.horizontalAlign = 1;
    t.verticalAlign = 2;
    want << labelText(t);
  }
  QPointF mean(0, 0);
  // Averages the seven vertices without the repeated closing one, which would pull the block
  // towards the first vertex.
  for (const QPointF& p : ring) mean += p / 7.0;
  CadCanvas::TextLabel sum;
  sum.x = mean.x();
  sum.y = mean.y();
  sum.text = kSummary.join('\n');
  sum.height = 1.4 * h;
  sum.layer = "SIGEF_Retorno";
  sum.horizontalAlign = 1;
  sum.verticalAlign = 2;
  want << labelText(sum);
  QCOMPARE(labelsOf(*c), want);
  // The import draws on layers of its own but must not leave one of them current, or the user's
  // next object would land there.
  QCOMPARE(c->currentLayer, QStringLiteral("0"));
  QCOMPARE(w->currentUtmZone(), zone);
  // Taking back the whole import needs four undo steps. A change in how its parts are grouped
  // shows up here.
  QCOMPARE(c->undoDepth(), 4);
  // The order is part of the check: the summary block writes its line before the import reports
  // the vertices and then the neighbours.
  QCOMPARE(WindowTest::newLines(*w, lines),
           (QStringList{"Importar SIGEF — 7 campo(s) lido(s) do memorial descritivo (PDF) e "
                        "inserido(s) no centro da propriedade.",
                        QStringLiteral("Retorno Mapa SIGEF — 7 vértice(s) de Memorial.pdf, camada "
                                       "SIGEF_Retorno, UTM %1S — Fazenda Santa Luzia")
                            .arg(zone),
                        "Retorno Mapa SIGEF — 7 confrontante(s) em vermelho na camada "
                        "\"SIGEF_Retorno_Confrontantes\"."}));
}

void TstSigefMemorial::returnMapRefusals() {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  QVERIFY(!SigefParcelFixture::make(dir, {"--vertices", "4"}).isEmpty());
  // Made before the pages are rewritten, as the next PDF comes from the same folder. The base
  // names "Quatro" and "Dois" keep the two files apart.
  const QString four = SigefParcelFixture::memorialPdf(dir, "reportlab", "Quatro");
  QList<QStringList> pages = SigefParcelFixture::pages(dir);
  // Two vertex rows only.
  pages[0].removeIf(
      [](const QString& l) { return l.startsWith("QXZA-M-0004") || l.startsWith("QXZA-V-0003"); });
  QVERIFY(SigefParcelFixture::writePages(dir, pages));
  const QString two = SigefParcelFixture::memorialPdf(dir, "reportlab", "Dois");
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  // Two vertices enclose no area, so they are refused with the same message as a PDF that has no
  // table at all.
  QVERIFY(!w->importSigefReturnMapFile(two, 23));
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Retorno Mapa SIGEF"));
  QCOMPARE(r.calls().at(0).text,
           QStringLiteral("Não encontrei os vértices (DESCRIÇÃO DA PARCELA) no PDF:\nDois.pdf\n\n"
                          "Use o PDF do Memorial Descritivo gerado pelo SIGEF."));
  QCOMPARE(c->undoDepth(), 0);
  // The zone dialog cancelled: nothing, no line.
  answerZone(QStringLiteral("Retorno Mapa SIGEF — confirmar fuso"), nullptr, false);
  const int lines = WindowTest::history(*w).size();
  QVERIFY(!w->importSigefReturnMapFile(four, 0));
  QCOMPARE(WindowTest::history(*w).size(), lines);
  QCOMPARE(c->undoDepth(), 0);
  // Not even the layer may exist after cancelling, so nothing can be created before the zone is
  // confirmed.
  QCOMPARE(c->layerNames().contains("SIGEF_Retorno"), false);
  // Through the menu entry: the file dialog, the folder remembered.
  r.path(four);
  answerZone(QStringLiteral("Retorno Mapa SIGEF — confirmar fuso"), nullptr);
  w->importSigefReturnMap();
  QCOMPARE(r.calls().last().title,
           QStringLiteral("Retorno Mapa SIGEF — abrir o PDF do Memorial Descritivo"));
  // The same settings key as in returnTable(): both return commands share one remembered folder.
  QCOMPARE(QSettings().value("RetornoSigef/pasta").toString(), dir);
  QCOMPARE(c->surveyPoints.size(), std::size_t(4));
}

// The memorial of a parcel at 48°18' W (zone 22 by its longitude) drawn into a drawing that
// holds a survey in 23S: no zone is asked, the drawing keeps its zone and its point, the
// vertices are cs2cs's positions in 23S and the history names 23S.
void TstSigefMemorial::returnIntoFilledDrawing() {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  // (-48.3 + 180) / 6 = 21.95 gives zone 22. The parcel is 3.3 degrees from zone 23's central
  // meridian at 45° W, just beyond the usual three, so it can still be drawn in 23S.
  QVERIFY(!SigefParcelFixture::make(dir, {"--vertices", "5", "--lon", "-48.3"}).isEmpty());
  const QString pdf = SigefParcelFixture::memorialPdf(dir, "reportlab");
  QVERIFY(!pdf.isEmpty());
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  WindowTest::fillWithSurvey(*w, 23);
  // Stands ready to answer 22, the zone the parcel itself would suggest. A question asked by
  // mistake would then show in the drawing's zone as well as in zones.asked.
  WindowTest::ZoneAnswers zones(22);
  const int lines = WindowTest::history(*w).size();
  // In an empty drawing a zone of 0 makes the program ask, as in returnMap(). Here it has to take
  // the drawing's own zone.
  QVERIFY(w->importSigefReturnMapFile(pdf, 0));
  zones.stop();
  QCOMPARE(c->fusoUtm, 23);
  // value(0) gives an empty string when no line matches, so a missing line fails the check and the
  // whole history is printed.
  QVERIFY2(WindowTest::newLines(*w, lines)
               .filter("Retorno Mapa SIGEF — 5 vértice(s)")
               .value(0)
               .contains(", UTM 23S"),
           qPrintable(WindowTest::newLines(*w, lines).join('\n')));
  // The survey's own point keeps its place and its index 0, so the imported vertices begin at
  // index 1 and the total is six.
  QCOMPARE(c->surveyPoint(0).x, 479900.0);
  const std::vector<QPointF> ll = memorialLonLat(dir + "/memorial.txt");
  const std::vector<QPointF> oracle = SigefParcelFixture::cs2cs(ll, 23);
  QCOMPARE(int(oracle.size()), 5);
  QCOMPARE(int(c->surveyPoints.size()), 6);
  for (int i = 0; i < 5; ++i) {
    const CadCanvas::SurveyPoint p = c->surveyPoint(i + 1);
    QVERIFY2(std::hypot(p.x - oracle[i].x(), p.y - oracle[i].y()) < 0.001,
             qPrintable(QStringLiteral("%1 %2 × cs2cs %3 %4")
                            .arg(p.x, 0, 'f', 4)
                            .arg(p.y, 0, 'f', 4)
                            .arg(oracle[i].x(), 0, 'f', 4)
                            .arg(oracle[i].y(), 0, 'f', 4)));
  }
  // And no question came: a filled drawing's zone is not the user's to change here.
  QCOMPARE(zones.asked, QString());
}

QTEST_MAIN(TstSigefMemorial)
#include "tst_sigef_memorial.moc"
