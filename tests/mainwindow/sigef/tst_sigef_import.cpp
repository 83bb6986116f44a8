// A SIGEF spreadsheet read back into the table window: random rows written by our export
// and re-saved by LibreOffice come back cell by cell, UTM sheets convert as cs2cs does,
// the refusals read as the user sees them, and what an import leaves on the cells.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "base/MrvdTestResponder.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/sigef/SigefColar.h"
#include "mainwindow/sigef/SigefDraft.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "mainwindow/sigef/SigefSpreadsheetImport.h"
#include "mainwindow/sigef/TableCells.h"
#include "sigef/SigefExport.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefTableFixture.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {
// Checks the import of SIGEF spreadsheets against results worked out by other programs.
// roundTrip() goes through real files and the import button: randomSheet() makes the vertices
// together with the table texts expected for them, the angles and decimals being worked out by
// Python. The refusals and the UTM cases skip the file and hand sigefDraftFromSpreadsheet a sheet
// built in memory by planilha(), which a test then spoils or turns into UTM; there cs2cs supplies
// the expected coordinates. Window holds the table that receives the import, with a main window
// behind it when the button is used.
QString comma(double v, int decimals) {
  return QString::number(v, 'f', decimals).replace('.', ',');
}

// The three lists run in step: index i is the same vertex in points, extras and cells.
struct Sheet {
  QList<Sigef::GeodeticPoint> points;
  QList<SigefExport::VertexExtra> extras;
  SigefExport::IdentificationData ident;
  QList<QStringList> cells;  // the table texts expected, in sheet order
};

// The table texts of the number columns, from Python's decimal on the shortest text of each
// value (sent as exact hexadecimal doubles): angles rounded once to the thousandth of a
// second, sigmas and heights half away from zero at two and three decimals.
const char kNumberTexts[] = R"(
import sys
from decimal import Decimal, ROUND_HALF_UP
def shortest(x):
    return Decimal(repr(abs(float.fromhex(x))))
def dms(x, pos, neg):
    t = int((shortest(x) * 3600000).quantize(Decimal(1), rounding=ROUND_HALF_UP))
    d, r = divmod(t, 3600000)
    m, ms = divmod(r, 60000)
    return '%d %02d %02d,%03d %s' % (d, m, ms // 1000, ms % 1000, pos if float.fromhex(x) >= 0 else neg)
def dec(x, n):
    q = shortest(x).quantize(Decimal(1).scaleb(-n), rounding=ROUND_HALF_UP)
    sign = '-' if float.fromhex(x) < 0 and q != 0 else ''
    return sign + ('{:f}'.format(q)).replace('.', ',')
for line in sys.stdin.read().splitlines():
    lon, sl, lat, sa, h, sh = line.split()
    print('|'.join([dms(lon, 'E', 'W'), dec(sl, 2), dms(lat, 'N', 'S'), dec(sa, 2), dec(h, 3),
                    dec(sh, 2)]))
)";

// %a writes a double without loss, so Python starts from the very same value. A shortened decimal
// could fall on the other side of a rounding limit.
QByteArray hex(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// The seed fixes the whole sheet. The draws come from one generator in sequence, so adding or
// moving a bounded() call changes the values after it.
Sheet randomSheet(int n, quint32 seed) {
  QRandomGenerator g(seed);
  static const QStringList metodos = {"PG1", "PG6", "PT5", "PA2"},
                           limites = {"LA1", "LA6", "LN1", "LN3"};
  const QStringList kinds = {"P", "M", "V"};
  Sheet s;
  for (int i = 0; i < n; ++i) {
    Sigef::GeodeticPoint p;
    // From -51.0 up to just under -50.98 degrees, in steps of a millionth. This lies in UTM zone
    // 22, which spans -54 to -48 and is the zone roundTrip() exports with.
    p.longitude = -51.0 + g.bounded(20000) * 1e-6;
    p.latitude = -16.5 + g.bounded(20000) * 1e-6;
    p.height = 700 + g.bounded(200000) / 1000.0;
    // The running number keeps the codes distinct whatever letter is drawn; the import matches
    // rows by code, so two equal ones would spoil the test.
    p.name = QStringLiteral("QXZA-%1-%2").arg(kinds[int(g.bounded(3))]).arg(100 + i);
    SigefExport::VertexExtra e;
    // bounded(9) gives 0 to 8, so the sigmas run from 0.01 to 0.09.
    e.sigmaLong = 0.01 + g.bounded(9) / 100.0;
    e.sigmaLat = 0.01 + g.bounded(9) / 100.0;
    e.sigmaH = 0.01 + g.bounded(9) / 100.0;
    e.metodoPosicionamento = metodos[int(g.bounded(4))];
    e.tipoLimite = limites[int(g.bounded(4))];
    e.cns = g.bounded(2) ? QStringLiteral("12.096-4") : QString();
    // A matrícula comes just with a CNS, so rows have both or neither.
    e.matricula = e.cns.isEmpty() ? QString() : QString::number(1000 + g.bounded(9000));
    e.descritivo = g.bounded(2) ? QStringLiteral("Por Cerca") : QString();
    if (i < 2) {
      // Values where rounding and truncation part: 59.9996" carries into the next minute,
      // 24.4446" and the heights' and sigmas' last digits round up.
      p.longitude = -(51 + 29 / 60.0 + 59.9996 / 3600) + i * (0.4 / 3600);
      // 59.9996" reads 16 30 00,000 in the first row. In the second, the longitude above comes to
      // 59.5996" and reads 51 29 59,600, a rounding that does not carry.
      p.latitude = -(16 + 29 / 60.0 + (i ? 24.4446 : 59.9996) / 3600);
      p.height = 812.3456 + i;
      // Cut to two decimals this would read 0,01; rounded it reads 0,02.
      e.sigmaLat = 0.018;
    }
    s.points << p;
    s.extras << e;
  }
  // One line per vertex, with the six numbers in the order the script unpacks them: longitude, its
  // sigma, latitude, its sigma, height, its sigma. A single Python run serves the whole sheet.
  QByteArray input;
  for (int i = 0; i < n; ++i)
    input += hex(s.points[i].longitude) + ' ' + hex(s.extras[i].sigmaLong) + ' ' +
             hex(s.points[i].latitude) + ' ' + hex(s.extras[i].sigmaLat) + ' ' +
             hex(s.points[i].height) + ' ' + hex(s.extras[i].sigmaH) + '\n';
  const RunTool::Result texts = RunTool::python(QString::fromLatin1(kNumberTexts), {}, input);
  const QList<QByteArray> lines = texts.out.trimmed().split('\n');
  for (int i = 0; i < n; ++i) {
    const SigefExport::VertexExtra& e = s.extras[i];
    // If Python did not run or printed too few lines, the texts come out empty and the comparisons
    // fail, instead of the index running past the list.
    const QStringList t = i < lines.size() ? QString::fromUtf8(lines[i]).split('|') : QStringList();
    // The table's column order: the code, the six number texts, then the method, limit type, CNS,
    // matrícula and description.
    s.cells << QStringList{s.points[i].name, t.value(0), t.value(1),  t.value(2),
                           t.value(3),       t.value(4), t.value(5),  e.metodoPosicionamento,
                           e.tipoLimite,     e.cns,      e.matricula, e.descritivo};
  }
  s.ident.naturezaServico = QStringLiteral("Particular");
  s.ident.tipoPessoa = QStringLiteral("Jurídica");
  s.ident.nome = QStringLiteral("EMPRESA AGRÍCOLA LTDA");
  s.ident.cpfCnpj = QStringLiteral("12.345.678/0001-90");
  s.ident.denominacao = QStringLiteral("FAZENDA SÃO JOSÉ");
  s.ident.situacao = QStringLiteral("Imóvel Registrado");
  s.ident.naturezaArea = QStringLiteral("Particular");
  s.ident.codigoImovel = QStringLiteral("950.123.456.789-0");
  s.ident.cns = QStringLiteral("026054");
  s.ident.tipoIdentificacao = QStringLiteral("Matrícula:");
  s.ident.valorIdentificacao = QStringLiteral("4321");
  s.ident.municipios = QStringLiteral("Goiás-GO");
  s.ident.parcelaNumero = QStringLiteral("001");
  s.ident.lado = QStringLiteral("Externo");
  return s;
}

// Without withMain there is no main window, which is enough for the tests that call the conversion
// directly. mw is declared before p and so outlives it, and the destructor deletes the dialog
// before either goes.
struct Window {
  std::unique_ptr<MainWindow> mw;
  std::shared_ptr<SigefTableParts> p;
  explicit Window(const QStringList& codes, bool withMain = true) {
    if (withMain) mw = WindowTest::makeWindow();
    p = SigefTableFixture::make(int(codes.size()), true, mw.get());
    // Just the code column is filled: it is what the import matches the sheet's rows by.
    for (int r = 0; r < codes.size(); ++r) p->table->item(r, 0)->setText(codes[r]);
  }
  ~Window() { delete p->dialog.data(); }
  QStringList row(int r) const {
    QStringList out;
    for (int c = 0; c < p->table->columnCount(); ++c)
      out << (p->table->item(r, c) ? p->table->item(r, c)->text() : QString());
    return out;
  }
};

// Rows that pass the checks as they are and differ in the code alone. The twelve texts follow the
// table's columns, so tests change the longitude at index 1, the latitude at 3 and the method at
// 7. The coordinate type is left unset, and the angles are then read as degrees.
SigefOdsImport::Planilha planilha(const QStringList& codes) {
  SigefOdsImport::Planilha pl;
  for (const QString& c : codes)
    pl.vertices << QStringList{c,      "48 41 44,967 W",
                               "0,02", "24 10 55,620 S",
                               "0,02", "788,720",
                               "0,03", "PG6",
                               "LA1",  "",
                               "",     ""};
  pl.abasPerimetro = 1;
  return pl;
}

// Counts from 1 with at least two digits: codes("V-", 10) runs from V-01 to V-10.
QStringList codes(const QString& prefix, int n) {
  QStringList out;
  for (int i = 1; i <= n; ++i)
    out << QStringLiteral("%1%2").arg(prefix).arg(i, 2, 10, QLatin1Char('0'));
  return out;
}
}  // namespace

class TstSigefImport : public QObject {
  Q_OBJECT
 private slots:
  void roundTrip();
  void refusals_data();
  void refusals();
  void utmAsCs2cs_data();
  void utmAsCs2cs();
  void codeListSummary();
};

void TstSigefImport::roundTrip() {
  QTemporaryDir dir;
  const Sheet s = randomSheet(9, 20261227);
  // The first two rows, as a surveyor reads them.
  QCOMPARE(s.cells[0].mid(1, 6), (QStringList{"51 30 00,000 W", s.cells[0][2], "16 30 00,000 S",
                                              "0,02", "812,346", s.cells[0][6]}));
  // Latitude, its sigma and height: 24.4446", 0.018 and 813.3456, all three rounded up.
  QCOMPARE(s.cells[1].mid(3, 3), (QStringList{"16 29 24,445 S", "0,02", "813,346"}));
  const QString ods = dir.filePath(QStringLiteral("Fazenda São José.ods"));
  QString error;
  QVERIFY2(SigefExport::exportSpreadsheet(ods, 22, s.ident, s.points, s.extras, &error),
           qPrintable(error));

  // LibreOffice re-saves it as users do; both files read back the same.
  QDir(dir.path()).mkpath(QStringLiteral("lo"));
  // Converts ods to ods, which makes LibreOffice load the sheet and write it again in its own way.
  // Success is judged by the new file being there.
  const RunTool::Result lo =
      RunTool::run(QStringLiteral("soffice"),
                   {"--headless", "--convert-to", "ods", "--outdir", dir.filePath("lo"), ods});
  const QString resaved = dir.filePath(QStringLiteral("lo/Fazenda São José.ods"));
  QVERIFY2(QFile::exists(resaved), lo.err.constData());

  for (const QString& path : {ods, resaved}) {
    // The table lists the vertices in another order; each row takes its own code's values.
    QStringList order;
    // Prepending reverses the order, so table row 0 stands for the ninth vertex, s.cells[8]. An
    // import that went by position instead of code would fail.
    for (const Sigef::GeodeticPoint& pt : s.points) order.prepend(pt.name);
    MrvdTestResponder r;
    Window w(order);
    SigefTableParts& p = *w.p;
    // An auto-filled CNS in the first row, so the checks below can see the import replace the
    // value, drop its mark and leave nothing to undo.
    autofillCell(p, 0, QStringLiteral("CNS"), QStringLiteral("99.999-9"),
                 QStringLiteral("último envio"));
    // Supplies the path in place of the file dialog, which is why the responder must have no calls
    // at the end.
    w.mw->sigefOdsPathProvider = [path] { return path; };
    // A leftover notice, set so that its clearing by a successful import can be seen.
    w.mw->lastSigefOdsNotice = QStringLiteral("antes");
    QTest::mouseClick(p.importarOds, Qt::LeftButton);
    QCOMPARE(r.calls().size(), 0);
    QCOMPARE(w.mw->lastSigefOdsNotice, QString());
    for (int row = 0; row < order.size(); ++row)
      QCOMPARE(w.row(row), s.cells[order.size() - 1 - row]);
    const QHash<QString, QString> ident = draftFromWindow(p).identificacao;
    QCOMPARE(ident.value("detentorNome"), s.ident.nome);
    QCOMPARE(ident.value("tipoPessoa"), s.ident.tipoPessoa);
    QCOMPARE(ident.value("cpfCnpj"), s.ident.cpfCnpj);
    QCOMPARE(ident.value("denominacao"), s.ident.denominacao);
    QCOMPARE(ident.value("codigoImovel"), s.ident.codigoImovel);
    QCOMPARE(ident.value("codigoCartorioCns"), s.ident.cns);
    QCOMPARE(ident.value("matricula"), s.ident.valorIdentificacao);
    QCOMPARE(ident.value("municipios"), s.ident.municipios);
    QCOMPARE(ident.value("lado"), s.ident.lado);
    // Imported cells carry the same tint as pasted ones, including those whose text is empty.
    const QColor tint = SigefColar::corColado(p.table);
    for (int row = 0; row < order.size(); ++row)
      for (int c = 0; c < p.table->columnCount(); ++c) {
        const QTableWidgetItem* it = p.table->item(row, c);
        QCOMPARE(it->background().color(), tint);
        // The tooltip gives the file's name without its folder, so it reads the same for both
        // files.
        QCOMPARE(it->toolTip(), QStringLiteral("Importado da planilha Fazenda São José.ods"));
        QVERIFY(!it->data(kSigefAutofillRole).isValid());
      }
    QVERIFY(!p.undoButton->isEnabled());
  }
}

// An empty meridian leaves the sheet in degrees, and a hemisphere may follow the meridian after a
// bar. An empty message means that the import must pass; "check" means that the method check must
// refuse it, with the text compared in part.
void TstSigefImport::refusals_data() {
  QTest::addColumn<QStringList>("table");
  QTest::addColumn<QStringList>("sheet");
  QTest::addColumn<QString>("meridian");
  QTest::addColumn<QString>("method");
  QTest::addColumn<QString>("message");
  const QString same =
      QStringLiteral("\n\nOs vértices precisam ser os mesmos. Nada foi importado.");
  QTest::newRow("one different each side")
      << QStringList{"V-01", "V-02", "V-03"} << QStringList{"V-01", "V-02", "V-04"} << ""
      << "PG6"
      << QStringLiteral(
             "A planilha tem 3 vértice(s) e a tabela tem 3.\n\nNa tabela e não na planilha: V-03\n"
             "Na planilha e não na tabela: V-04") +
             same;
  // Nine codes are missing, V-02 to V-10: six are named and the ellipsis stands for the rest. The
  // sheet has no code of its own, so the message has no line for that side.
  QTest::newRow("nine missing")
      << codes("V-", 10) << QStringList{"V-01"} << ""
      << "PG6"
      << QStringLiteral(
             "A planilha tem 1 vértice(s) e a tabela tem 10.\n\nNa tabela e não na "
             "planilha: V-02, V-03, V-04, V-05, V-06, V-07…") +
             same;
  // Codes are compared with their letter case, so the same code in small letters counts as missing
  // on one side and extra on the other.
  QTest::newRow("letter case")
      << QStringList{"QXZA-P-0101", "QXZA-P-0102"} << QStringList{"QXZA-P-0101", "qxza-p-0102"}
      << ""
      << "PG6"
      << QStringLiteral(
             "A planilha tem 2 vértice(s) e a tabela tem 2.\n\nNa tabela e não na "
             "planilha: QXZA-P-0102\nNa planilha e não na tabela: qxza-p-0102") +
             same;
  // Without its minus sign the meridian is refused and not corrected to -51.
  QTest::newRow("meridian 51")
      << QStringList{"QXZA-P-0101"} << QStringList{"QXZA-P-0101"} << "51"
      << "PG6"
      << QStringLiteral(
             "A planilha está em UTM, mas o Meridiano Central \"51\" não é válido. "
             "Nada foi importado.");
  // The right value in another form: "-51" is accepted by the UTM test, "-51,0" is not.
  QTest::newRow("meridian -51,0")
      << QStringList{"QXZA-P-0101"} << QStringList{"QXZA-P-0101"} << "-51,0"
      << "PG6"
      << QStringLiteral(
             "A planilha está em UTM, mas o Meridiano Central \"-51,0\" não é "
             "válido. Nada foi importado.");
  // Central meridians lie six degrees apart, as in -57, -51 and -45; -52 falls between two of
  // them.
  QTest::newRow("meridian -52, no zone's")
      << QStringList{"QXZA-P-0101"} << QStringList{"QXZA-P-0101"} << "-52"
      << "PG6"
      << QStringLiteral(
             "A planilha está em UTM, mas o Meridiano Central \"-52\" não é válido. "
             "Nada foi importado.");
  // The meridian is valid here, so it is the hemisphere that causes the refusal.
  QTest::newRow("hemisphere neither")
      << QStringList{"QXZA-P-0101"} << QStringList{"QXZA-P-0101"} << "-51|Leste"
      << "PG6"
      << QStringLiteral(
             "A planilha está em UTM, mas o Hemisfério \"Leste\" não é Norte nem Sul. Nada foi "
             "importado.");
  // The sheet also lists the two codes in the opposite order, which must not matter.
  QTest::newRow("PB1 passes") << QStringList{"QXZA-P-0101", "QXZA-P-0102"}
                              << QStringList{"QXZA-P-0102", "QXZA-P-0101"} << ""
                              << "PB1"
                              << "";
  QTest::newRow("method not a code")
      << QStringList{"QXZA-P-0101"} << QStringList{"QXZA-P-0101"} << ""
      << "PX9"
      << "check";
}

void TstSigefImport::refusals() {
  QFETCH(QStringList, table);
  QFETCH(QStringList, sheet);
  QFETCH(QString, meridian);
  QFETCH(QString, method);
  QFETCH(QString, message);
  Window w(table, false);
  SigefOdsImport::Planilha pl = planilha(sheet);
  for (QStringList& row : pl.vertices) row[7] = method;
  if (!meridian.isEmpty()) {
    pl.tipoCoordenada = QStringLiteral("utm");
    // "-51|Leste" splits into "-51" and "Leste"; with no bar the second part is empty, which
    // leaves the hemisphere blank.
    pl.meridianoCentral = meridian.section(QLatin1Char('|'), 0, 0);
    pl.hemisferio = meridian.section(QLatin1Char('|'), 1);
  }
  SigefDraft draft;
  QString got;
  const bool ok = sigefDraftFromSpreadsheet(*w.p, pl, &draft, nullptr, &got);
  if (message.isEmpty()) {
    QVERIFY2(ok, qPrintable(got));
    QCOMPARE(draft.vertices.at(0).value("Método Posicionamento").toString(), method);
    return;
  }
  QVERIFY(!ok);
  if (message == QLatin1String("check")) {
    QVERIFY2(got.startsWith(QStringLiteral("Planilha: coluna Método Posicionamento\n\n")),
             qPrintable(got));
    // The row is counted from 1 as the user sees it. "Nada foi colado." speaks of pasting and has
    // no place in a message about an import.
    QVERIFY2(got.contains(QStringLiteral("Linha da tabela 1")) &&
                 !got.contains(QStringLiteral("Nada foi colado.")),
             qPrintable(got));
  } else {
    QCOMPARE(got, message);
  }
}

// The meridian gives the zone as (meridian + 183) / 6: -51 is zone 22 and -27 is zone 26. A blank
// hemisphere must read as south, like "S" and "Sul", so the first two rows share one EPSG code.
void TstSigefImport::utmAsCs2cs_data() {
  QTest::addColumn<QString>("meridian");
  QTest::addColumn<QString>("hemisphere");
  QTest::addColumn<QString>("epsg");
  QTest::newRow("-51, zone 22") << "-51"
                                << ""
                                << "EPSG:31982";
  QTest::newRow("-51, zone 22, Sul") << "-51"
                                     << "Sul"
                                     << "EPSG:31982";
  QTest::newRow("-27, zone 26") << "-27"
                                << "S"
                                << "EPSG:5396";
  // Amapá: northings of the northern hemisphere, read as SIRGAS 2000 / UTM 22N.
  QTest::newRow("-51, zone 22, Hemisfério Norte") << "-51"
                                                  << "Norte"
                                                  << "EPSG:31976";
}

void TstSigefImport::utmAsCs2cs() {
  QFETCH(QString, meridian);
  QFETCH(QString, hemisphere);
  QFETCH(QString, epsg);
  const QStringList vertexCodes = {"QXZA-M-0001", "QXZA-M-0002", "QXZA-M-0003"};
  // Southern UTM northings count down from 10,000,000 at the equator, so 9800000 is 200 km south
  // of it; northern ones start from 0. Reading one as the other would put the point in the wrong
  // place by far more than the tolerance.
  const QList<QPointF> en =
      hemisphere == QLatin1String("Norte")
          ? QList<QPointF>{{512345.678, 110628.5}, {399001.5, 50000.25}, {320000.0, 200000.0}}
          : QList<QPointF>{
                {512345.678, 8123456.789}, {399001.5, 7000000.25}, {320000.0, 9800000.0}};
  SigefOdsImport::Planilha pl = planilha(vertexCodes);
  // In capitals here and in small letters in refusals(): both must be taken as UTM.
  pl.tipoCoordenada = QStringLiteral("UTM");
  pl.meridianoCentral = meridian;
  pl.hemisferio = hemisphere;
  QByteArray input;
  for (int i = 0; i < en.size(); ++i) {
    // The sheet gets a decimal comma and cs2cs a point, both at three decimals, so the two convert
    // the same number.
    pl.vertices[i][1] = comma(en[i].x(), 3);
    pl.vertices[i][3] = comma(en[i].y(), 3);
    input +=
        QByteArray::number(en[i].x(), 'f', 3) + ' ' + QByteArray::number(en[i].y(), 'f', 3) + '\n';
  }
  // EPSG:4674 is geographic SIRGAS 2000, for which cs2cs prints latitude first. Hence f[0] is
  // compared with the latitude and f[1] with the longitude below. Ten decimals of a degree are far
  // finer than the tolerance.
  const RunTool::Result cs =
      RunTool::run(QStringLiteral("cs2cs"), {"-d", "10", epsg, "EPSG:4674"}, input);
  QVERIFY2(cs.exitCode == 0, cs.err.constData());
  const QStringList lines = QString::fromLatin1(cs.out).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 3);
  Window w(vertexCodes, false);
  SigefDraft draft;
  bool utm = false;
  QString error;
  QVERIFY2(sigefDraftFromSpreadsheet(*w.p, pl, &draft, &utm, &error), qPrintable(error));
  QVERIFY(utm);
  for (int i = 0; i < 3; ++i) {
    const QStringList f = lines[i].split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    bool okLon = false, okLat = false;
    const double lon = parseSigefOdsDms(draft.vertices[i].value("E/Long").toString(), &okLon);
    const double lat = parseSigefOdsDms(draft.vertices[i].value("N/Lat").toString(), &okLat);
    QVERIFY(okLon && okLat);
    // Times 3600 gives seconds. The draft's text is rounded to a thousandth of a second, which
    // alone may cost 0.0005", so the limit is 0.001", about 3 cm on the ground.
    QVERIFY2(std::abs(lon - f[1].toDouble()) * 3600 < 0.001,
             qPrintable(draft.vertices[i].value("E/Long").toString() + " " + f[1]));
    QVERIFY2(std::abs(lat - f[0].toDouble()) * 3600 < 0.001,
             qPrintable(draft.vertices[i].value("N/Lat").toString() + " " + f[0]));
  }
  // 1e999 is too large for a double. The refusal names the vertex and quotes both texts as they
  // stand in the sheet, 399001,500 being the easting of the second row.
  pl.vertices[1][3] = QStringLiteral("1e999");
  QVERIFY(!sigefDraftFromSpreadsheet(*w.p, pl, &draft, &utm, &error));
  QCOMPARE(error, QStringLiteral("Vértice QXZA-M-0002: coordenada UTM \"399001,500 / 1e999\" "
                                 "inválida. Nada foi importado."));
}

// Up to eight codes are listed in full; from nine on, the first eight are followed by an ellipsis
// and the total. An empty list gives an empty text.
void TstSigefImport::codeListSummary() {
  QCOMPARE(sigefCodeListSummary(codes("A", 8)),
           QStringLiteral("A01, A02, A03, A04, A05, A06, A07, A08"));
  QCOMPARE(sigefCodeListSummary(codes("A", 9)),
           QStringLiteral("A01, A02, A03, A04, A05, A06, A07, A08… (9)"));
  QCOMPARE(sigefCodeListSummary({}), QString());
}

QTEST_MAIN(TstSigefImport)
#include "tst_sigef_import.moc"
