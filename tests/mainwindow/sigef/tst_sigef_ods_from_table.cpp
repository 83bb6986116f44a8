// The SIGEF spreadsheet written from a vertex table on the real window: the file read back
// by LibreOffice and by python3-odf, and every refusal and question before the file exists.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

#include "base/MrvdTestResponder.h"
#include "sigef/SigefExport.h"
#include "tests/common/OdsPerimeterRows.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefIdentificationSample.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

const QStringList kSigef{"Vértice",     "E/Long", "Sigma long", "N/Lat",
                         "Sigma lat",   "h",      "Sigma h",    "Método Posicionamento",
                         "Tipo Limite", "CNS",    "Matrícula",  "Descritivo"};
const QStringList kPlain{
    "De",      "Para",   "Longitude",   "Latitude",   "Altitude",         "Sigma X",   "Sigma Y",
    "Sigma Z", "Método", "Tipo Limite", "CNS Confr.", "Matrícula Confr.", "Descritivo"};
using Rows = QList<QStringList>;
constexpr int kDoubtRole = Qt::UserRole + 41;

std::unique_ptr<QTableWidget> makeTable(const QStringList& headers, const Rows& rows) {
  auto t = std::make_unique<QTableWidget>(int(rows.size()), int(headers.size()));
  t->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size() && c < headers.size(); ++c)
      t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  return t;
}

// A SIGEF-layout row near Campinas (SP): vertex, longitude second, latitude second, h.
QStringList sigefRow(const QString& name, int k, const QString& h = QStringLiteral("612,345"),
                     const QString& cns = QString(), const QString& mat = QString()) {
  return {name,
          QStringLiteral("47 03 %1,125 W").arg(10 + k, 2, 10, QLatin1Char('0')),
          QStringLiteral("0,0%1").arg(k + 1),
          QStringLiteral("22 54 %1,250 S").arg(20 + (k * 7) % 30, 2, 10, QLatin1Char('0')),
          QStringLiteral("0,1%1").arg(k + 1),
          h,
          QStringLiteral("0,2%1").arg(k + 1),
          QStringLiteral("PG1"),
          QStringLiteral("LA1"),
          cns,
          mat,
          QStringLiteral("Por Cerca")};
}

// Four rows with the method left blank; the last two computed by the program (an offset
// vertex, a trimmed corner): height 0,000 and sigmas 0,00.
Rows computedVertices() {
  Rows r;
  for (int k = 0; k < 4; ++k) {
    r << sigefRow(QStringLiteral("QXZA-V-%1").arg(k + 1), k);
    r[k][7] = QString();
    if (k < 2) continue;
    r[k][2] = r[k][4] = r[k][6] = QStringLiteral("0,00");
    r[k][5] = QStringLiteral("0,000");
  }
  return r;
}

QString gapsQuestion(const QString& items) {
  return QStringLiteral(
             "A planilha iria ao SIGEF com células obrigatórias em branco ou vértices sem "
             "medição:") +
         items +
         QStringLiteral(
             "\n\nO programa não preenche nada: corrija a tabela ou grave a planilha "
             "com essas linhas como estão.\n\nGravar a planilha assim mesmo?");
}

const QString kComputedItems = QStringLiteral(
    "\n\n• Método Posicionamento em branco: QXZA-V-1, QXZA-V-2, QXZA-V-3, QXZA-V-4"
    "\n\n• Altitude ou sigmas zerados (h 0,000 ou sigmas 0,00), sem medição — em geral vértices "
    "calculados, sem ponto levantado: QXZA-V-3, QXZA-V-4");

SigefExport::IdentificationData ident() {
  return SigefIdentificationSample::complete();
}

QList<QStringList> jsonRows(const QByteArray& json) {
  QList<QStringList> out;
  for (const QJsonValue& r : QJsonDocument::fromJson(json).array()) {
    QStringList cells;
    for (const QJsonValue& c : r.toArray()) cells << c.toString();
    out << cells;
  }
  return out;
}

// The perimeter sheet's rows after its header, as LibreOffice writes them to CSV: the first
// twelve columns of every row that holds any text.
QList<QStringList> libreOfficeRows(const QString& ods, const QString& outDir) {
  const RunTool::Result lo =
      RunTool::run(QStringLiteral("soffice"),
                   {"--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                    "--outdir", outDir, ods});
  const QString base = QFileInfo(ods).completeBaseName();
  QFile f(outDir + QLatin1Char('/') + base + QStringLiteral("-perimetro_1.csv"));
  if (!f.open(QIODevice::ReadOnly)) {
    qWarning() << "LibreOffice:" << lo.err << QDir(outDir).entryList();
    return {};
  }
  // One CSV line per sheet row (no line breaks inside the cells written here).
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import csv, json, sys
rows = [r[:12] for r in csv.reader(open(sys.argv[1], encoding='utf-8')) if any(c.strip() for c in r)]
print(json.dumps(rows))
)"),
                                             {f.fileName()});
  const QList<QStringList> out = jsonRows(py.out);
  return out;
}

// The same rows read by python3-odf, straight from the file's XML.
QList<QStringList> odfRows(const QString& ods) {
  return OdsPerimeterRows::read(ods);
}

}  // namespace

class TstSigefOdsFromTable : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void writtenFile_data();
  void writtenFile();
  void refusals_data();
  void refusals();
  void nullTable();
  void writerFails();

 private:
  std::unique_ptr<MainWindow> w_;
  std::unique_ptr<QTemporaryDir> dir_;
};

void TstSigefOdsFromTable::init() {
  w_ = WindowTest::makeWindow();
  QVERIFY(w_);
  w_->canvas()->fusoUtm = 23;  // the tables' zone, which the export would ask for otherwise
  dir_ = std::make_unique<QTemporaryDir>();
}

void TstSigefOdsFromTable::writtenFile_data() {
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<Rows>("rows");
  QTest::addColumn<QList<int>>("doubtRows");
  QTest::addColumn<Rows>("sheet");  // the perimeter sheet's vertex rows expected
  QTest::addColumn<QStringList>("history");
  QTest::addColumn<QString>("gaps");  // the question about blank and unmeasured cells, answered Sim

  Rows rows;
  for (int k = 0; k < 5; ++k)
    rows << sigefRow(k == 4 ? QString() : QStringLiteral("ABCD-M-%1").arg(k + 1), k,
                     QStringLiteral("612,345"), k == 1 ? QStringLiteral("12.345-6") : QString(),
                     k == 1 ? QStringLiteral("9876") : QString());
  rows.insert(2, QStringList(kSigef.size(), QString()));  // an all-empty row
  // A doubtful virtual vertex: h and sigmas blank.
  rows[3][5] = rows[3][2] = rows[3][4] = rows[3][6] = QString();
  Rows sheet;
  const QStringList names{"ABCD-M-1", "ABCD-M-2", "ABCD-M-3", "ABCD-M-4", "V6"};
  for (int k = 0; k < 5; ++k) {
    const bool doubt = k == 2;
    sheet << QStringList{
        names[k],
        QStringLiteral("47 03 %1,125 W").arg(10 + k, 2, 10, QLatin1Char('0')),
        doubt ? QStringLiteral("0,00") : QStringLiteral("0,0%1").arg(k + 1),
        QStringLiteral("22 54 %1,250 S").arg(20 + (k * 7) % 30, 2, 10, QLatin1Char('0')),
        doubt ? QStringLiteral("0,00") : QStringLiteral("0,1%1").arg(k + 1),
        doubt ? QStringLiteral("0,000") : QStringLiteral("612,345"),
        doubt ? QStringLiteral("0,00") : QStringLiteral("0,2%1").arg(k + 1),
        QStringLiteral("PG1"),
        QStringLiteral("LA1"),
        k == 1 ? QStringLiteral("12.345-6") : QString(),
        k == 1 ? QStringLiteral("9876") : QString(),
        QStringLiteral("Por Cerca")};
  }
  QTest::newRow("sigef layout, empty row, doubt row, unnamed vertex")
      << kSigef << rows << QList<int>{3} << sheet
      << QStringList{"Exportar ODS (SIGEF) — 1 linha(s) em branco ignorada(s): 3",
                     "Exportar ODS (SIGEF) — gravada como estava: 1 linha(s) com célula "
                     "obrigatória em branco, 0 vértice(s) sem medição",
                     "Exportar ODS (SIGEF) — planilha gravada em %1"}
      << gapsQuestion(QStringLiteral("\n\n• Vértice em branco: linha 6"));

  // Going on writes the rows exactly as they are: no method, heights and sigmas of zero.
  Rows computedSheet;
  for (const QStringList& r : computedVertices()) computedSheet << r;
  QTest::newRow("blank method and computed vertices, Sim")
      << kSigef << computedVertices() << QList<int>{} << computedSheet
      << QStringList{"Exportar ODS (SIGEF) — gravada como estava: 4 linha(s) com célula "
                     "obrigatória em branco, 2 vértice(s) sem medição",
                     "Exportar ODS (SIGEF) — planilha gravada em %1"}
      << gapsQuestion(kComputedItems);

  // The plain layout: degree-sign coordinates, its own column names, matrícula without CNS
  // and a short altitude asked nothing.
  Rows plain;
  Rows plainSheet;
  for (int k = 0; k < 3; ++k) {
    plain << QStringList{QStringLiteral("P%1").arg(k + 1),
                         QString(),
                         QStringLiteral("47°03'%1,125\"W").arg(10 + k),
                         QStringLiteral("22°54'%1,25\"S").arg(20 + k * 9),
                         QStringLiteral("612,3"),
                         "0,01",
                         "0,02",
                         "0,03",
                         "PG1",
                         "LA1",
                         QString(),
                         k == 0 ? QStringLiteral("77") : QString(),
                         "Por Cerca"};
    plainSheet << QStringList{QStringLiteral("P%1").arg(k + 1),
                              QStringLiteral("47 03 %1,125 W").arg(10 + k),
                              "0,01",
                              QStringLiteral("22 54 %1,250 S").arg(20 + k * 9),
                              "0,02",
                              "612,300",
                              "0,03",
                              "PG1",
                              "LA1",
                              "",
                              k == 0 ? QStringLiteral("77") : QString(),
                              "Por Cerca"};
  }
  // Heights as Brazilians type them, with thousands points or blanks, or a decimal point.
  const QStringList typedHeights{"1.234,567", "1 234,567", "1234.567", "-3,200"};
  const QStringList writtenHeights{"1234,567", "1234,567", "1234,567", "-3,200"};
  Rows typed, typedSheet;
  for (int k = 0; k < typedHeights.size(); ++k) {
    typed << sigefRow(QStringLiteral("ABCD-M-%1").arg(k + 1), k, typedHeights[k]);
    typedSheet << sigefRow(QStringLiteral("ABCD-M-%1").arg(k + 1), k, writtenHeights[k]);
  }
  QTest::newRow("heights typed with thousands points")
      << kSigef << typed << QList<int>{} << typedSheet
      << QStringList{"Exportar ODS (SIGEF) — planilha gravada em %1"} << QString();
  QTest::newRow("plain layout") << kPlain << plain << QList<int>{} << plainSheet
                                << QStringList{"Exportar ODS (SIGEF) — planilha gravada em %1"}
                                << QString();
}

void TstSigefOdsFromTable::writtenFile() {
  QFETCH(QStringList, headers);
  QFETCH(Rows, rows);
  QFETCH(QList<int>, doubtRows);
  QFETCH(Rows, sheet);
  QFETCH(QStringList, history);
  QFETCH(QString, gaps);
  auto t = makeTable(headers, rows);
  for (int r : doubtRows) t->item(r, 5)->setData(kDoubtRole, QStringLiteral("P1;P2"));
  const QString path = dir_->filePath(QStringLiteral("planilha.ods"));
  MrvdTestResponder resp;
  const int doubt = doubtRows.isEmpty() ? 0 : 1;
  if (doubt) resp.button(QMessageBox::Yes);
  if (!gaps.isEmpty()) resp.button(QMessageBox::Yes);
  resp.path(path).button(QMessageBox::Ok);
  const int before = WindowTest::history(*w_).size();
  QVERIFY(w_->exportSigefOdsFromTable(t.get(), headers, ident()));
  QCOMPARE(resp.pending(), 0);
  const int asked = doubt + (gaps.isEmpty() ? 0 : 1);
  if (!gaps.isEmpty()) {
    QCOMPARE(resp.calls().at(doubt).title, QStringLiteral("Exportar ODS (SIGEF)"));
    QCOMPARE(resp.calls().at(doubt).text, gaps);
  }
  QCOMPARE(resp.calls().size(), 2 + asked);
  if (doubt) {
    QCOMPARE(resp.calls().at(0).title, QStringLiteral("Exportar planilha SIGEF"));
    QCOMPARE(
        resp.calls().at(0).text,
        QStringLiteral(
            "1 vértice(s) V estão com a altitude em dúvida (em branco, destacados na tabela).\n"
            "Clique com o botão direito na linha para escolher a altitude antes.\n\n"
            "Exportar mesmo assim, com esses valores em branco?"));
  }
  QCOMPARE(resp.calls().at(asked).kind, MrvdTestResponder::Kind::SaveFile);
  QCOMPARE(resp.calls().at(asked + 1).text,
           QStringLiteral("Planilha gerada com %1 vértice(s):\n%2\n\nEsta planilha reproduz a aba "
                          "de perímetro confirmada em "
                          "memoriais reais do SIGEF. Antes do primeiro envio real, confira-a com a "
                          "planilha oficial do SIGEF.")
               .arg(sheet.size())
               .arg(path));
  QStringList expectedHistory = history;
  expectedHistory.last() = expectedHistory.last().arg(path);
  QCOMPARE(WindowTest::newLines(*w_, before), expectedHistory);

  const QList<QStringList> lo = libreOfficeRows(path, dir_->filePath(QStringLiteral("lo")));
  const QList<QStringList> odf = odfRows(path);
  QVERIFY(!lo.isEmpty());
  // Both readers see the header row first, then the vertices in table order.
  QCOMPARE(lo.mid(lo.size() - sheet.size()), sheet);
  QCOMPARE(odf.mid(odf.size() - sheet.size()), sheet);
}

void TstSigefOdsFromTable::refusals_data() {
  QTest::addColumn<QStringList>("headers");
  QTest::addColumn<Rows>("rows");
  QTest::addColumn<QList<int>>("doubtRows");
  QTest::addColumn<QString>("stampState");
  QTest::addColumn<QStringList>("titles");  // every box and dialog, in order
  QTest::addColumn<QString>("lastText");    // the text of the last box
  QTest::addColumn<QStringList>("history");

  auto five = [](const QString& h = QStringLiteral("612,345")) {
    Rows r;
    for (int k = 0; k < 5; ++k) r << sigefRow(QStringLiteral("P%1").arg(k + 1), k, h);
    return r;
  };
  const QString invalidTitle = QStringLiteral("Exportar ODS (SIGEF)");
  {
    Rows r = five();
    r[2][1] = QStringLiteral("47 03 xx W");
    QTest::newRow("unreadable longitude")
        << kSigef << r << QList<int>{} << QString() << QStringList{invalidTitle}
        << QStringLiteral(
               "A planilha não foi gerada: corrija estas linhas da tabela.\n\n"
               "Linha 3: Longitude/Latitude vazia ou em formato inválido.")
        << QStringList{
               "Exportar ODS (SIGEF) — 1 linha(s) com dados inválidos; planilha não gerada"};
  }
  {
    Rows r = five();
    r[1][3] = QStringLiteral("95 00 00,000 S");
    r[3][5] = QStringLiteral("12,a");
    r[4][2] = QStringLiteral("inf");
    r[4][6] = QStringLiteral("x");
    QTest::newRow("latitude past the pole, h and sigmas no number")
        << kSigef << r << QList<int>{} << QString() << QStringList{invalidTitle}
        << QStringLiteral(
               "A planilha não foi gerada: corrija estas linhas da tabela.\n\n"
               "Linha 2: Longitude/Latitude vazia ou em formato inválido.\n"
               "Linha 4: h não é um número.\n"
               "Linha 5: Sigma long, Sigma h não é um número.")
        << QStringList{
               "Exportar ODS (SIGEF) — 3 linha(s) com dados inválidos; planilha não gerada"};
  }
  {
    Rows r;
    for (int k = 0; k < 25; ++k)
      r << QStringList{QStringLiteral("P%1").arg(k + 1), QStringLiteral("?")};
    QString text = QStringLiteral("A planilha não foi gerada: corrija estas linhas da tabela.\n\n");
    for (int k = 1; k <= 20; ++k)
      text += QStringLiteral("Linha %1: Longitude/Latitude vazia ou em formato inválido.\n").arg(k);
    text += QStringLiteral("… e mais 5 linha(s)");
    QTest::newRow("twenty listed, then a count")
        << kSigef << r << QList<int>{} << QString() << QStringList{invalidTitle} << text
        << QStringList{
               "Exportar ODS (SIGEF) — 25 linha(s) com dados inválidos; planilha não gerada"};
  }
  {
    QStringList h = kSigef;
    h[1] = QStringLiteral("Longitude X");
    QTest::newRow("N/Lat without E/Long")
        << h << five() << QList<int>{} << QString() << QStringList{invalidTitle}
        << QStringLiteral(
               "A tabela precisa ter as colunas Longitude e Latitude (ou E/Long e N/Lat) "
               "visíveis para exportar a planilha SIGEF.")
        << QStringList{"Exportar ODS (SIGEF) — dados insuficientes na tabela"};
  }
  QTest::newRow("doubt question first, then too few vertices")
      << kSigef << five().mid(0, 2) << QList<int>{1} << QString()
      << QStringList{"Exportar planilha SIGEF", invalidTitle}
      << QStringLiteral(
             "São necessários ao menos 3 vértices com Longitude e Latitude preenchidas para "
             "exportar a planilha SIGEF.")
      << QStringList{"Exportar ODS (SIGEF) — dados insuficientes na tabela"};
  {
    Rows r = five();
    const QStringList hs{"836,647", "836,6", "836", "836.647", "836,6470"};
    for (int k = 0; k < 5; ++k) r[k][5] = hs[k];
    r << sigefRow(QStringLiteral("P6"), 6, QString());
    QTest::newRow("h check")
        << kSigef << r << QList<int>{} << QString() << QStringList{invalidTitle}
        << QStringLiteral(
               "Antes de exportar, confira:\n\n• h com menos de 3 casas (vértice que já existe "
               "no SIGEF precisa da altitude exata, ex.: 836,647): P2, P3, P4\n\n"
               "Exportar a planilha mesmo assim?")
        << QStringList{"Exportar ODS (SIGEF) — cancelado para conferir CNS/matrícula/altitudes"};
  }
  {
    Rows r;
    for (int k = 0; k < 9; ++k)
      r << sigefRow(QStringLiteral("P%1").arg(k + 1), k, QStringLiteral("612,345"), QString(),
                    QStringLiteral("77"));
    r << sigefRow(QStringLiteral("Q1"), 9, QStringLiteral("612,345"), QStringLiteral("1"));
    QTest::newRow("nine without CNS, one without matrícula")
        << kSigef << r << QList<int>{} << QString() << QStringList{invalidTitle}
        << QStringLiteral(
               "Antes de exportar, confira:\n\n• Matrícula sem CNS (o SIGEF recusa: \"confrontante "
               "malformado "
               "(CNS vazio)\"): P1, P2, P3, P4, P5, P6, P7, P8… (9)\n\n• CNS sem matrícula: Q1\n\n"
               "Exportar a planilha mesmo assim?")
        << QStringList{"Exportar ODS (SIGEF) — cancelado para conferir CNS/matrícula/altitudes"};
  }
  {
    // Plain layout: matrícula without CNS and a short altitude never ask; the file dialog comes.
    Rows r;
    for (int k = 0; k < 4; ++k)
      r << QStringList{QStringLiteral("P%1").arg(k + 1),
                       QString(),
                       QStringLiteral("47°03'%1,125\"W").arg(10 + k),
                       QStringLiteral("22°54'%1,25\"S").arg(20 + k),
                       QStringLiteral("612,3"),
                       "0,01",
                       "0,01",
                       "0,02",
                       "PG1",
                       "LA1",
                       QString(),
                       QStringLiteral("77"),
                       "Por Cerca"};
    QTest::newRow("plain layout never asks before exporting")
        << kPlain << r << QList<int>{} << QString() << QStringList{"Exportar planilha SIGEF (ODS)"}
        << QString() << QStringList{};
  }
  QTest::newRow("blank method and computed vertices, Não writes nothing")
      << kSigef << computedVertices() << QList<int>{} << QString() << QStringList{invalidTitle}
      << gapsQuestion(kComputedItems)
      << QStringList{
             "Exportar ODS (SIGEF) — cancelado: células obrigatórias em branco ou "
             "vértices sem medição"};
  QTest::newRow("stamp in SP, points in MG")
      << kSigef
      << Rows{{"P1", "44 00 00,000 W", "0,01", "19 00 00,000 S", "0,01", "800,123", "0,02", "PG1",
               "LA1", "", "", ""},
              {"P2", "44 00 10,000 W", "0,01", "19 00 00,000 S", "0,01", "800,123", "0,02", "PG1",
               "LA1", "", "", ""},
              {"P3", "44 00 10,000 W", "0,01", "19 00 10,000 S", "0,01", "800,123", "0,02", "PG1",
               "LA1", "", "", ""}}
      << QList<int>{} << QStringLiteral("São Paulo") << QStringList{invalidTitle}
      << QStringLiteral(
             "O carimbo diz SP, mas as coordenadas da tabela caem em MG (44 00 06,667 W, 19 00 "
             "03,333 S).\n\n"
             "Provável fuso trocado: digite FUSO, escolha o fuso certo e gere a Tabela SIGEF de "
             "novo.\n\n"
             "Exportar a planilha mesmo assim?")
      << QStringList{"Exportar ODS (SIGEF) — cancelado: coordenadas fora do estado do carimbo"};
}

void TstSigefOdsFromTable::refusals() {
  QFETCH(QStringList, headers);
  QFETCH(Rows, rows);
  QFETCH(QList<int>, doubtRows);
  QFETCH(QString, stampState);
  QFETCH(QStringList, titles);
  QFETCH(QString, lastText);
  QFETCH(QStringList, history);
  if (!stampState.isEmpty()) {
    CadCanvas::PropertyInfoBlock b;
    b.estado = stampState;
    w_->canvas()->infoBlocks.push_back(b);
  }
  auto t = makeTable(headers, rows);
  for (int r : doubtRows) t->item(r, 5)->setData(kDoubtRole, 1);
  MrvdTestResponder resp;
  // Yes to the doubt question; everything else refused.
  if (!doubtRows.isEmpty()) resp.button(QMessageBox::Yes);
  for (int k = 0; k < 4; ++k) resp.cancel();
  const int before = WindowTest::history(*w_).size();
  QVERIFY(!w_->exportSigefOdsFromTable(t.get(), headers, ident()));
  QStringList seen;
  for (const MrvdTestResponder::Call& c : resp.calls()) seen << c.title;
  QCOMPARE(seen, titles);
  if (!lastText.isEmpty()) QCOMPARE(resp.calls().last().text, lastText);
  QCOMPARE(WindowTest::newLines(*w_, before), history);
  QVERIFY(QDir(dir_->path()).entryList(QDir::Files).isEmpty());
}

void TstSigefOdsFromTable::nullTable() {
  MrvdTestResponder resp;
  const int before = WindowTest::history(*w_).size();
  QVERIFY(!w_->exportSigefOdsFromTable(nullptr, kSigef, ident()));
  QVERIFY(resp.calls().isEmpty());
  QCOMPARE(WindowTest::newLines(*w_, before), QStringList{});
}

void TstSigefOdsFromTable::writerFails() {
  // A folder that cannot exist: the writer's own sentence in a critical box.
  QFile blocker(dir_->filePath(QStringLiteral("arquivo")));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Rows rows;
  for (int k = 0; k < 3; ++k) rows << sigefRow(QStringLiteral("P%1").arg(k + 1), k);
  auto t = makeTable(kSigef, rows);
  MrvdTestResponder resp;
  resp.path(dir_->filePath(QStringLiteral("arquivo/pasta/planilha.ods"))).button(QMessageBox::Ok);
  const int before = WindowTest::history(*w_).size();
  QVERIFY(!w_->exportSigefOdsFromTable(t.get(), kSigef, ident()));
  QCOMPARE(resp.pending(), 0);
  QCOMPARE(resp.calls().at(1).icon, QMessageBox::Critical);
  QCOMPARE(resp.calls().at(1).title, QStringLiteral("Exportar ODS (SIGEF)"));
  QVERIFY(!resp.calls().at(1).text.isEmpty());
  QCOMPARE(WindowTest::newLines(*w_, before),
           QStringList{"Exportar ODS (SIGEF) — falha ao gravar arquivo"});
}

QTEST_MAIN(TstSigefOdsFromTable)
#include "tst_sigef_ods_from_table.moc"
