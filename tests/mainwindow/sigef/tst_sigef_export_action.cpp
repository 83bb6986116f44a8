// "Exportar ODS (SIGEF)" of the SIGEF perimeter table window, on the fixture window over the
// real main window: the identification check, the export, and what the memory learns, read
// back with Python's json; an unreadable memory left byte for byte, a failed write reported.
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

#include "base/MrvdTestResponder.h"
#include "mainwindow/sigef/SigefExportAction.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefTableFixture.h"
#include "tests/mainwindow/WindowTestUtil.h"

namespace {

// Clicks the export button on a table of four vertices and checks the traces it leaves: the
// dialogs shown, the lines added to the history, and the memory file. init() builds the folder,
// main window, table window and button anew for each test, and cleanup() takes the windows down. A
// test fills the identification, queues its answers in the order the dialogs come, clicks, and
// reads the history lines added since. The memory is compared as JSON when it should have learned
// and byte for byte when it should not.
constexpr int kLayerRole = Qt::UserRole + 178;
// Kept on the Descritivo cells, while the role above goes on the Tipo Limite cells. Both numbers
// must match what the export reads: learns() expects its neighbours and layers to come from these
// data and not from the visible texts.
constexpr int kNeighbourRole = Qt::UserRole + 179;

// Creates the item when the cell has none yet; setItem hands it over to the table, which deletes
// it.
void setCell(SigefTableParts& p, int row, const QString& header, const QString& text) {
  const int c = p.column(header);
  QTableWidgetItem* it = p.table->item(row, c);
  if (!it) p.table->setItem(row, c, it = new QTableWidgetItem);
  it->setText(text);
}

// Four vertices near Campinas: two marcos, a ponto and one without a name.
void fillRows(SigefTableParts& p) {
  const QStringList names{"ABCD-M-0001", "ABCD-M-0002", "ABCD-P-0003", ""};
  const QStringList methods{"PG1", "PG1", "PG6", "PG2"};
  for (int r = 0; r < 4; ++r) {
    setCell(p, r, "Vértice", names[r]);
    setCell(p, r, "E/Long", QStringLiteral("47 03 %1,125 W").arg(10 + r * 3));
    // With longitude seconds of 10, 13, 16 and 19 and latitude seconds of 20, 40, 40 and 20, the
    // four points in row order form a trapezoid whose sides do not cross.
    setCell(p, r, "N/Lat", QStringLiteral("22 54 %1,250 S").arg(r == 1 || r == 2 ? 40 : 20));
    setCell(p, r, "h", QStringLiteral("612,345"));
    setCell(p, r, "Sigma long", "0,01");
    setCell(p, r, "Sigma lat", "0,02");
    setCell(p, r, "Sigma h", "0,03");
    setCell(p, r, "Método Posicionamento", methods[r]);
    // The blanks around LN1 are there to be dropped: learns() expects the memory to hold "LN1".
    setCell(p, r, "Tipo Limite", r == 2 ? QStringLiteral(" LN1 ") : QStringLiteral("LA1"));
    setCell(p, r, "Descritivo", r < 2 ? QStringLiteral("Por Cerca") : QString());
  }
  // Given on the first row alone, so JOAO DA SILVA is learned with a CNS and a matrícula and MARIA
  // SOUZA with both empty.
  setCell(p, 0, "CNS", "11.111-1");
  setCell(p, 0, "Matrícula", "100");
  // Set as "Cerca" and "Rio", learned under the capitalised keys "CERCA" and "RIO".
  p.table->item(0, p.column("Tipo Limite"))->setData(kLayerRole, QStringLiteral("Cerca"));
  p.table->item(2, p.column("Tipo Limite"))->setData(kLayerRole, QStringLiteral("Rio"));
  p.table->item(0, p.column("Descritivo"))
      ->setData(kNeighbourRole, QStringLiteral("JOAO DA SILVA"));
  p.table->item(1, p.column("Descritivo"))->setData(kNeighbourRole, QStringLiteral("MARIA SOUZA"));
}

// The unnamed vertex is named before the sheet is written, and the user goes on.
const QString kGapsLine = QStringLiteral(
    "Exportar ODS (SIGEF) — gravada como estava: 1 linha(s) com célula obrigatória em branco, 0 "
    "vértice(s) sem medição");

// Without complete, the name and the denomination stay blank, the two items pendingItems() expects
// to see listed.
void fillIdentification(SigefTableParts& p, bool complete) {
  if (complete) {
    QTest::keyClicks(p.nome, QStringLiteral("Ana Lima"));
    QTest::keyClicks(p.denominacao, QStringLiteral("Sitio Boa Vista"));
  }
  p.cpfCnpj->setText(QStringLiteral("529.982.247-25"));
  p.codigoImovel->setText(QStringLiteral("950.041.022.390-0"));
  p.cns->setText(QStringLiteral("12.345-6"));
  p.valorIdentificacao->setText(QStringLiteral("4321"));
  p.municipios->setText(QStringLiteral("Campinas-SP"));
}

// json.dumps escapes characters beyond ASCII, so what comes back does not depend on the encoding
// of Python's output.
QJsonObject readBack(const QString& path) {
  return RunTool::pythonJson(
      QStringLiteral(
          "import json, sys\nprint(json.dumps(json.load(open(sys.argv[1], encoding='utf-8'))))"),
      {path});
}

}  // namespace

class TstSigefExportAction : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void pendingItems();
  void learns();
  void cancelledLearnsNothing();
  void unreadableMemory_data();
  void unreadableMemory();
  void memoryWriteFails();

 private:
  void click() { QTest::mouseClick(button_, Qt::LeftButton); }
  QString ods() const { return dir_->filePath(QStringLiteral("planilha.ods")); }
  // A complete identification exported to ods() (under a file-size limit when given): the
  // history lines it wrote.
  QStringList exportLines(rlim_t sizeLimit = 0) {
    fillIdentification(*p_, true);
    MrvdTestResponder r;
    // One answer per dialog, in order: go on in spite of the gaps, the path for the spreadsheet,
    // and the closing message.
    r.button(QMessageBox::Yes).path(ods()).button(QMessageBox::Ok);
    const int before = WindowTest::history(*w_).size();
    if (sizeLimit > 0) {
      // In force around the click alone, so that reading the history afterwards is outside it. The
      // spreadsheet and the memory are both written during the click.
      FileSizeLimit limit(sizeLimit);
      click();
    } else {
      click();
    }
    // A leftover answer means that a dialog did not come up. It is just a warning because QCOMPARE
    // returns without a value and cannot be used in a function that returns a list.
    if (r.pending() != 0) qWarning() << "unused answers" << r.pending();
    return WindowTest::newLines(*w_, before);
  }
  // The memory file with these bytes, and a copy to compare it with afterwards.
  bool writeMemory(const QByteArray& bytes) {
    // The memory lies in a subfolder that the fresh temporary folder does not have yet.
    QDir().mkpath(QFileInfo(memory_).absolutePath());
    QFile f(memory_);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    // Closed before the copy, since bytes still in the buffer would be missing from antes.json.
    f.close();
    // QFile::copy does not overwrite, so this works once per test; the new folder from init()
    // keeps the name free.
    return QFile::copy(memory_, dir_->filePath(QStringLiteral("antes.json")));
  }
  // Byte for byte, by cmp.
  bool memoryUnchanged() const {
    const RunTool::Result same = RunTool::run(
        QStringLiteral("cmp"), {dir_->filePath(QStringLiteral("antes.json")), memory_});
    // cmp exits with 0 for equal files. The check of started keeps a cmp that could not run from
    // counting as equal.
    return same.started && same.exitCode == 0;
  }
  std::unique_ptr<MainWindow> w_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::shared_ptr<SigefTableParts> p_;
  // A child of the dialog: it is deleted with it in cleanup(), and init() makes the next one.
  QPushButton* button_ = nullptr;
  QString memory_;
};

void TstSigefExportAction::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  memory_ = dir_->filePath(QStringLiteral("memoria/sigef-memoria.json"));
  // Set before the window and the export action exist, so the memory they use is the one in the
  // test's own folder.
  qputenv("MARVENDO_SIGEF_MEMORIA", memory_.toUtf8());
  w_ = WindowTest::makeWindow();
  QVERIFY(w_);
  w_->canvas()->fusoUtm = 23;  // the table's zone, which the export would ask for otherwise
  p_ = SigefTableFixture::make(4, true, w_.get());
  button_ = new QPushButton(QStringLiteral("Exportar ODS (SIGEF)"), p_->dialog);
  installSigefExportAction(p_, w_.get(), button_);
  p_->dialog->show();
  // Filled last, after the export action is installed and the dialog shown.
  fillRows(*p_);
}

void TstSigefExportAction::cleanup() {
  // The dialog goes first, while its parts and the main window it was made for are still there;
  // the main window goes last.
  delete p_->dialog;
  p_.reset();
  w_.reset();
}

// Stops at the identification check: the one answer queued is for that message, and neither a save
// dialog nor a memory file may follow.
void TstSigefExportAction::pendingItems() {
  fillIdentification(*p_, false);
  MrvdTestResponder r;
  r.button(QMessageBox::Ok);
  const int before = WindowTest::history(*w_).size();
  click();
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Exportar ODS (SIGEF) — Identificação"));
  QCOMPARE(
      r.calls().at(0).text,
      QStringLiteral(
          "A aba Identificação tem pendências (mesma verificação da extensão oficial do SIGEF):\n\n"
          "• Falta preencher o campo 'Nome'.\n• Falta preencher o campo 'Denominação'."));
  QCOMPARE(WindowTest::newLines(*w_, before),
           QStringList{"Exportar ODS (SIGEF) — 2 pendência(s) na aba Identificação"});
  QVERIFY(!QFile::exists(memory_));
  QVERIFY(p_->dialog->isVisible());
}

void TstSigefExportAction::learns() {
  QCOMPARE(
      exportLines(),
      (QStringList{kGapsLine, "Exportar ODS (SIGEF) — planilha gravada em " + ods(),
                   "Exportar ODS (SIGEF) — preenchimento automático aprendeu com esta planilha"}));
  QVERIFY(QFile::exists(ods()));
  // The CPF key is bare digits: 529.982.247-25 becomes 52998224725. Methods go by the letter in
  // the vertex name: both M vertices have PG1 and the P vertex PG6, while the PG2 of the unnamed
  // row teaches nothing. The "ultimos" are choices the window came with, as no helper here sets
  // them.
  const QJsonObject expected = QJsonDocument::fromJson(R"({
    "versao": 1,
    "nomePorCpf": {"52998224725": "Ana Lima"},
    "cnsPorMunicipio": {"Campinas-SP": "12.345-6"},
    "confrontantes": {
      "JOAO DA SILVA": {"cns": "11.111-1", "matricula": "100", "descritivo": "Por Cerca"},
      "MARIA SOUZA": {"cns": "", "matricula": "", "descritivo": "Por Cerca"}
    },
    "metodoPorTipo": {"M": "PG1", "P": "PG6"},
    "limitePorCamada": {"CERCA": "LA1", "RIO": "LN1"},
    "ultimos": {"naturezaServico": "Particular", "naturezaArea": "Particular", "tipoIdentificacao": "Matrícula:",
                "lado": "Externo", "situacao": "Imóvel Registrado"}
  })")
                                   .object();
  QCOMPARE(readBack(memory_), expected);
}

void TstSigefExportAction::cancelledLearnsNothing() {
  fillIdentification(*p_, true);
  MrvdTestResponder r;
  // Yes to the question about the gaps, then the save dialog is cancelled. Not even the line about
  // the gaps may reach the history.
  r.button(QMessageBox::Yes).cancel();
  const int before = WindowTest::history(*w_).size();
  click();
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls().at(1).kind, MrvdTestResponder::Kind::SaveFile);
  QCOMPARE(WindowTest::newLines(*w_, before), QStringList{});
  QVERIFY(!QFile::exists(memory_));
}

// Three ways to be unreadable: JSON that stops inside a key, valid JSON whose root is an array,
// and a file with nothing but white space, which is not taken for a new, empty memory.
void TstSigefExportAction::unreadableMemory_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("cut short") << QByteArray(R"({"versao": 1, "nomePorCpf": {"111444777)");
  QTest::newRow("no object") << QByteArray("[1, 2, 3]\n");
  QTest::newRow("blanks only") << QByteArray("  \n");
}

// The spreadsheet is still written; what the export gives up is the learning, so that a file it
// cannot read is not replaced.
void TstSigefExportAction::unreadableMemory() {
  QFETCH(QByteArray, bytes);
  QVERIFY(writeMemory(bytes));
  QCOMPARE(exportLines(),
           (QStringList{kGapsLine, "Exportar ODS (SIGEF) — planilha gravada em " + ods(),
                        "Exportar ODS (SIGEF) — a memória do preenchimento "
                        "automático não pôde ser lida; nada foi aprendido"}));
  QVERIFY2(memoryUnchanged(), "the memory file changed");
}

void TstSigefExportAction::memoryWriteFails() {
  // A memory larger than the written spreadsheet, and a file-size limit between the two:
  // the spreadsheet is written, the memory cannot be.
  QJsonObject names;
  // Keys of 11 digits, like the CPF keys learned elsewhere, starting at 10000000000. That is
  // beyond 32 bits, hence the LL.
  for (int k = 0; k < 60000; ++k)
    names.insert(QStringLiteral("%1").arg(10000000000LL + k),
                 QStringLiteral("Pessoa número %1").arg(k));
  QJsonObject memory{{"versao", 1}, {"nomePorCpf", names}};
  QVERIFY(writeMemory(QJsonDocument(memory).toJson(QJsonDocument::Indented)));
  const qint64 memorySize = QFileInfo(memory_).size();
  // Learning adds to a memory that is already 1000 bytes over this limit, so writing it must fail.
  // The next check makes sure that the spreadsheet did fit, or the failure would prove nothing
  // about the memory.
  const QStringList lines = exportLines(rlim_t(memorySize - 1000));
  QVERIFY2(QFileInfo(ods()).size() < memorySize - 1000, "the spreadsheet must fit under the limit");
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines.at(0), kGapsLine);
  QCOMPARE(lines.at(1), "Exportar ODS (SIGEF) — planilha gravada em " + ods());
  // The fixed text is 86 characters long, so more than 90 means that a reason of at least five
  // characters follows it.
  QVERIFY2(lines.at(2).startsWith(QStringLiteral("Exportar ODS (SIGEF) — não foi possível gravar a "
                                                 "memória do preenchimento automático: ")) &&
               lines.at(2).size() > 90,
           qPrintable(lines.at(2)));
  // A failed write must leave the old memory whole, not cut at the limit.
  QVERIFY2(memoryUnchanged(), "the memory file changed");
}

QTEST_MAIN(TstSigefExportAction)
#include "tst_sigef_export_action.moc"
