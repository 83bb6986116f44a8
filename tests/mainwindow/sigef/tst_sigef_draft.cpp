// The SIGEF table draft saved and opened through the window's buttons: the file read by
// Python's json, row counts that change, hostile files refused with the window untouched,
// a failed save, the suggested names, and what a draft does to auto-filled data.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/sigef/SigefDraft.h"
#include "mainwindow/sigef/SigefFieldAutofill.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/common/SigefTableFixture.h"

namespace {
// Drives the table window through its own save and open buttons and compares what it holds
// afterwards with what went in. A test builds a window on the shared fixture, fills it with tagged
// texts, takes cells() and draftFromWindow() as the expected state, and clicks. The file path is
// queued in the MrvdTestResponder before the click, because the dialog runs inside it; the
// responder's calls() then tell which dialogs and messages came up. Drafts that the save button
// did not write come from draftOf() or from raw bytes put on disk with writeFile().
struct Window {
  std::shared_ptr<SigefTableParts> p;
  explicit Window(int rows = 3) : p(SigefTableFixture::make(rows)) {}
  // The dialog is deleted by hand; the shared parts go after this body has run, so p is still
  // valid here.
  ~Window() { delete p->dialog.data(); }
  // Cell texts carry the tag, the row and the column, as in "A ção 1/3", so a cell that moved or
  // kept an older fill shows in a comparison. In the identification just the name and the
  // denomination depend on the tag. The accents put the encoding to the test as well.
  void fill(const QString& tag) {
    QTableWidget* t = p->table;
    for (int r = 0; r < t->rowCount(); ++r)
      for (int c = 0; c < t->columnCount(); ++c)
        t->setItem(r, c,
                   new QTableWidgetItem(QStringLiteral("%1 ção %2/%3").arg(tag).arg(r).arg(c)));
    p->naturezaServico->setCurrentText(QStringLiteral("Contrato com Administração Pública"));
    // Chosen before the number is set: the 14 bare digits below read back as 12.345.678/0001-90,
    // the CNPJ form that goes with "Jurídica".
    p->tipoPessoa->setCurrentText(QStringLiteral("Jurídica"));
    p->nome->setText(tag + QStringLiteral(" EMPRESA"));
    p->cpfCnpj->setText(QStringLiteral("12345678000190"));
    p->denominacao->setText(tag + QStringLiteral(" Sítio São José"));
    p->situacao->setCurrentText(QStringLiteral("Área não Titulada"));
    p->naturezaArea->setCurrentText(QStringLiteral("Terra Indígena"));
    p->codigoImovel->setText(QStringLiteral("950.123.456.789-0"));
    p->cns->setText(QStringLiteral("026054"));
    // This choice also names the field beside it: after a draft is opened, the label is expected
    // to read "Transcrição:".
    p->tipoIdentificacao->setCurrentText(QStringLiteral("Transcrição:"));
    p->valorIdentificacao->setText(QStringLiteral("T-12"));
    p->municipios->setText(QStringLiteral("Goiás-GO; Anápolis-GO"));
    p->parcelaNumero->setText(QStringLiteral("002"));
    p->lado->setCurrentText(QStringLiteral("Interno"));
  }
  // Queues the answer, then clicks. The save has run by the time the click returns, so callers
  // look at the file and at r.calls() straight away.
  void save(MrvdTestResponder& r, const QString& path) {
    r.path(path);
    QTest::mouseClick(p->salvar, Qt::LeftButton);
  }
  void open(MrvdTestResponder& r, const QString& path) {
    r.path(path);
    QTest::mouseClick(p->abrir, Qt::LeftButton);
  }
  QList<QStringList> cells() const {
    QList<QStringList> out;
    for (int r = 0; r < p->table->rowCount(); ++r) {
      QStringList row;
      for (int c = 0; c < p->table->columnCount(); ++c)
        row << (p->table->item(r, c) ? p->table->item(r, c)->text() : QStringLiteral("<none>"));
      out << row;
    }
    return out;
  }
};

// Rows with two of the twelve columns filled: row 4 with tag P has "P-4" and "4,000". The other
// keys are left out, which lets a test see that absent columns empty their cells. The bytes come
// from SigefDraftFile::toBytes, the program's own writer.
QByteArray draftOf(int rows, const QString& tag) {
  SigefDraft d;
  for (int r = 0; r < rows; ++r) {
    QJsonObject row;
    row.insert(QStringLiteral("Vértice"), QStringLiteral("%1-%2").arg(tag).arg(r));
    row.insert(QStringLiteral("h"), QStringLiteral("%1,000").arg(r));
    d.vertices << row;
  }
  return SigefDraftFile::toBytes(d);
}

// A QVERIFY that fails here leaves just this helper; the calling test is marked as failed but goes
// on. The file is closed when f goes out of scope, so the bytes are on disk on return.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}
}  // namespace

class TstSigefDraft : public QObject {
  Q_OBJECT
 private slots:
  void saveThenOpen();
  void rowCounts_data();
  void rowCounts();
  void defaulted();
  void hostile_data();
  void hostile();
  void failedSave();
  void names_data();
  void names();
  void autofilledDataBecomesTheUsers();
};

// The first half has Python read the saved file, so that our writer is not checked by our reader
// alone. The second half opens the file over other contents and expects the first contents back.
void TstSigefDraft::saveThenOpen() {
  QTemporaryDir dir;
  MrvdTestResponder r;
  Window w(4);
  w.fill(QStringLiteral("A"));
  // Both snapshots are taken before the save, so the expected values do not depend on what the
  // save or the later open does to the window.
  const QList<QStringList> cells = w.cells();
  const SigefDraft before = draftFromWindow(*w.p);
  QCOMPARE(w.p->cpfCnpj->text(), QStringLiteral("12.345.678/0001-90"));
  // The name is given without an extension; the save has to add it and write t.mrvdsigef.
  w.save(r, dir.filePath(QStringLiteral("t")));
  const QString path = dir.filePath(QStringLiteral("t.mrvdsigef"));
  QVERIFY(QFile::exists(path));
  QCOMPARE(r.calls().at(0).title, QStringLiteral("Salvar Tabela SIGEF"));
  QCOMPARE(r.calls().at(0).filter, QStringLiteral("Tabela SIGEF (*.mrvdsigef)"));

  // Python reads it: keys sorted as written, strings only; rows and fields printed in order.
  const RunTool::Result py = RunTool::python(QStringLiteral(R"(
import json, sys
def hook(pairs):
    keys = [k for k, _ in pairs]
    assert keys == sorted(keys), keys
    return dict(pairs)
d = json.load(open(sys.argv[1], encoding='utf-8'), object_pairs_hook=hook)
assert sorted(d) == ['identificacao', 'vertices']
for v in d['vertices']:
    assert all(isinstance(x, str) for x in v.values())
    print('\t'.join(v[k] for k in sorted(v)))
assert all(isinstance(x, str) for x in d['identificacao'].values())
print('\t'.join(k + '=' + d['identificacao'][k] for k in sorted(d['identificacao'])))
)"),
                                             {path});
  QVERIFY2(py.exitCode == 0, py.err.constData());
  QStringList expect;
  // A sorted copy: p->headers must keep the table's order, since indexOf() below turns a header
  // into its column.
  QStringList sortedHeaders = w.p->headers;
  // Python prints the values of a row by sorted key, so the expected line needs the same order.
  // Both sides compare by character code, which puts "Vértice" before the lower-case "h".
  std::sort(sortedHeaders.begin(), sortedHeaders.end());
  for (const QStringList& row : cells) {
    QStringList line;
    for (const QString& h : sortedHeaders) line << row[w.p->headers.indexOf(h)];
    expect << line.join(QLatin1Char('\t'));
  }
  QStringList identKeys = sigefDraftIdentKeys();
  std::sort(identKeys.begin(), identKeys.end());
  QStringList ident;
  for (const QString& k : identKeys) ident << k + QLatin1Char('=') + before.identificacao.value(k);
  // The identification is one line, printed after the rows, hence appended last.
  expect << ident.join(QLatin1Char('\t'));
  // The newline that ends the last print would give an empty last part; SkipEmptyParts drops it.
  QCOMPARE(QString::fromUtf8(py.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expect);

  // Other contents first, or an open that did nothing would pass the comparisons below.
  w.fill(QStringLiteral("B"));
  // A colour set directly on the cell, with no auto-fill behind it. Opening a draft replaces the
  // text and must leave this colour alone.
  w.p->table->item(1, 3)->setBackground(QColor("#3794ff"));
  // Moves the window away from the CNPJ label and mask, so the checks below prove that the open
  // brings them back along with the person type.
  w.p->tipoPessoa->setCurrentText(QStringLiteral("Física"));
  w.open(r, path);
  QCOMPARE(w.cells(), cells);
  QCOMPARE(draftFromWindow(*w.p).identificacao, before.identificacao);
  QCOMPARE(w.p->cpfLabel->text(), QStringLiteral("CNPJ:"));
  QCOMPARE(w.p->cpfCnpj->inputMask(), QStringLiteral("00.000.000/0000-00;_"));
  QCOMPARE(w.p->valorIdentificacaoLabel->text(), QStringLiteral("Transcrição:"));
  QCOMPARE(w.p->table->item(1, 3)->background().color(), QColor("#3794ff"));
  QCOMPARE(r.calls().at(1).title, QStringLiteral("Abrir Tabela SIGEF"));
  QCOMPARE(r.calls().at(1).filter,
           QStringLiteral("Tabela SIGEF (*.mrvdsigef);;Todos os arquivos (*.*)"));
  // One dialog for the save and one for the open: neither showed a message.
  QCOMPARE(r.calls().size(), 2);
}

// The draft has 20 rows: a window of 25 must lose five and one of 15 must gain five.
void TstSigefDraft::rowCounts_data() {
  QTest::addColumn<int>("windowRows");
  QTest::newRow("25 rows") << 25;
  QTest::newRow("15 rows") << 15;
}

void TstSigefDraft::rowCounts() {
  QFETCH(int, windowRows);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("d.mrvdsigef"));
  writeFile(path, draftOf(20, QStringLiteral("P")));
  MrvdTestResponder r;
  Window w(windowRows);
  w.fill(QStringLiteral("X"));
  w.open(r, path);
  QCOMPARE(w.p->table->rowCount(), 20);
  for (int row = 0; row < 20; ++row) {
    // The draft gives just Vértice and h, columns 0 and 5. The other ten must end up empty,
    // although fill() had put texts in them.
    QStringList expect(12, QString());
    expect[0] = QStringLiteral("P-%1").arg(row);
    expect[5] = QStringLiteral("%1,000").arg(row);
    QCOMPARE(w.cells().at(row), expect);
    // With 15 window rows this covers rows 15 to 19; with 25 it does not apply to any row.
    if (row >= windowRows)  // rows the draft added
      QCOMPARE(w.p->table->item(row, 7)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
  }
}

// Values that are not strings and rows that are not objects read as empty texts; fields
// missing from "identificacao" empty the lines, combo boxes keep their choice.
void TstSigefDraft::defaulted() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("d.mrvdsigef"));
  // The number 12 and the null become empty texts. The bare 7 still counts as a row, an empty one,
  // so V3 lands in the third row and the window grows from two rows to three.
  writeFile(path, R"({"vertices":[{"Vértice":"V1","h":12,"Descritivo":null},7,{"Vértice":"V3"}],
                    "identificacao":{"denominacao":"Faz","situacao":"inexistente","lado":"Interno"}})");
  MrvdTestResponder r;
  Window w(2);
  w.fill(QStringLiteral("X"));
  w.open(r, path);
  QCOMPARE(w.cells(),
           (QList<QStringList>{QStringList{"V1", "", "", "", "", "", "", "", "", "", "", ""},
                               QStringList(12, QString()),
                               QStringList{"V3", "", "", "", "", "", "", "", "", "", "", ""}}));
  QCOMPARE(w.p->denominacao->text(), QStringLiteral("Faz"));
  QCOMPARE(w.p->nome->text(), QString());
  QCOMPARE(w.p->parcelaNumero->text(), QString());
  // "inexistente" is not among the choices, so the one made by fill() stays; naturezaArea, which
  // the file leaves out, keeps its choice in the same way.
  QCOMPARE(w.p->situacao->currentText(), QStringLiteral("Área não Titulada"));
  QCOMPARE(w.p->lado->currentText(), QStringLiteral("Interno"));
  QCOMPARE(w.p->naturezaArea->currentText(), QStringLiteral("Terra Indígena"));
}

// The size picks how the file is made: 0 writes the bytes, -1 builds a draft with too many rows,
// and a positive value makes a file of that length.
void TstSigefDraft::hostile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<qint64>("size");  // > 0: a sparse file of that size instead
  QTest::newRow("array root") << QByteArray(R"([{"Vértice":"V1"}])") << qint64(0);
  QTest::newRow("no vertices") << QByteArray(R"({"identificacao":{}})") << qint64(0);
  QTest::newRow("vertices not an array") << QByteArray(R"({"vertices":{"0":{}}})") << qint64(0);
  QTest::newRow("identification not an object")
      << QByteArray(R"({"vertices":[],"identificacao":"x"})") << qint64(0);
  QTest::newRow("not JSON") << QByteArray("PK\x03\x04 garbage") << qint64(0);
  QTest::newRow("empty file") << QByteArray() << qint64(0);
  // The first 40 bytes of a valid draft, which end before the JSON is closed.
  QTest::newRow("truncated") << draftOf(3, QStringLiteral("P")).left(40) << qint64(0);
  QTest::newRow("too many rows") << QByteArray() << qint64(-1);
  QTest::newRow("over 64 MiB") << QByteArray() << qint64(SigefDraftFile::kMaxBytes + 1);
}

// Whatever the cause, the user gets the same message, ending with the path, and both the cells and
// the identification stay as they were.
void TstSigefDraft::hostile() {
  QFETCH(QByteArray, bytes);
  QFETCH(qint64, size);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("h.mrvdsigef"));
  if (size < 0) {
    QByteArray many = "{\"vertices\":[";
    // The <= is deliberate: counting from 0 to kMaxRows gives kMaxRows + 1 rows, one more than the
    // limit. The first has no comma before it.
    for (int i = 0; i <= SigefDraftFile::kMaxRows; ++i) many += i ? ",{}" : "{}";
    writeFile(path, many + "]}");
  } else if (size > 0) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
  } else {
    writeFile(path, bytes);
  }
  MrvdTestResponder r;
  Window w(3);
  w.fill(QStringLiteral("X"));
  const QList<QStringList> cells = w.cells();
  const QHash<QString, QString> ident = draftFromWindow(*w.p).identificacao;
  w.open(r, path);
  // The open dialog and the refusal, nothing more.
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls().at(1).title, QStringLiteral("Abrir Tabela SIGEF"));
  QCOMPARE(r.calls().at(1).text, QStringLiteral("Não é um rascunho de Tabela SIGEF: ") + path);
  QCOMPARE(w.cells(), cells);
  QCOMPARE(draftFromWindow(*w.p).identificacao, ident);
}

// Saves over an existing file with no room to finish: the old contents must survive and the user
// must be told.
void TstSigefDraft::failedSave() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grande.mrvdsigef"));
  writeFile(path, "old");
  MrvdTestResponder r;
  Window w(40);
  w.fill(QStringLiteral("X"));
  {
    // 40 rows of 12 texts come to far more than 200 bytes. The block ends the limit before the
    // checks, so it covers nothing but the save.
    FileSizeLimit limit(200);
    w.save(r, path);
  }
  QCOMPARE(r.calls().size(), 2);
  QCOMPARE(r.calls().at(1).title, QStringLiteral("Salvar Tabela SIGEF"));
  QVERIFY2(r.calls().at(1).text.startsWith(QStringLiteral("Não foi possível salvar o arquivo:\n") +
                                           path + "\n"),
           qPrintable(r.calls().at(1).text));
  // Something must follow the path: the reason for the failure, whose wording is left open.
  QVERIFY(r.calls().at(1).text.size() >
          (QStringLiteral("Não foi possível salvar o arquivo:\n") + path + "\n").size());
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("old"));
  // No half-written or temporary file may stay beside the old one.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
           QStringList{QStringLiteral("grande.mrvdsigef")});
}

// "a" gets the extension added, while "tabela.MRVDSIGEF" already has it in capitals and is written
// as typed. A denomination of blanks counts as empty and gives the default name.
void TstSigefDraft::names_data() {
  QTest::addColumn<QString>("denominacao");
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("proposedName");
  QTest::addColumn<QString>("written");
  QTest::newRow("slash") << QStringLiteral("Sítio São José / Lote 3") << "a"
                         << QStringLiteral("Sítio São José _ Lote 3.mrvdsigef") << "a.mrvdsigef";
  QTest::newRow("empty") << "  "
                         << "tabela.MRVDSIGEF"
                         << "TabelaSIGEF.mrvdsigef"
                         << "tabela.MRVDSIGEF";
  // The two curly quotes and the omega lie beyond Latin-1 and become one underscore apiece, so the
  // expected name has three. The ã of the first row is within Latin-1 and stays.
  QTest::newRow("beyond Latin-1")
      << QStringLiteral("Fazenda “Ω” 2") << "tabela"
      << QStringLiteral("Fazenda _____ 2.mrvdsigef").replace("_____", "___") << "tabela.mrvdsigef";
}

void TstSigefDraft::names() {
  QFETCH(QString, denominacao);
  QFETCH(QString, chosen);
  QFETCH(QString, proposedName);
  QFETCH(QString, written);
  QTemporaryDir dir;
  MrvdTestResponder r;
  Window w(1);
  w.p->denominacao->setText(denominacao);
  w.save(r, dir.filePath(chosen));
  // Just the file name is compared, as the folder proposed is not under test here.
  QCOMPARE(QFileInfo(r.calls().at(0).startPath).fileName(), proposedName);
  // The listing holds one name, so the file was written under exactly that name and no other.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
}

// A draft written over auto-filled cells and fields makes them the user's: the undo then
// keeps the draft's values. A block value not edited since stays; once edited it goes.
void TstSigefDraft::autofilledDataBecomesTheUsers() {
  QTemporaryDir dir;
  MrvdTestResponder r;
  // The source window serves twice: it writes the draft, and its cells are the expected values
  // later on.
  Window source(2);
  source.fill(QStringLiteral("D"));
  const QString path = dir.filePath(QStringLiteral("d.mrvdsigef"));
  source.save(r, path);

  Window w(2);
  SigefTableParts& p = *w.p;
  autofillCell(p, 0, QStringLiteral("CNS"), QStringLiteral("999"), QStringLiteral("último envio"));
  // Painted here so that the check for NoBrush below has a colour to see removed.
  p.table->item(0, p.column("CNS"))->setBackground(QBrush(p.autofillColor));
  autofillLineEdit(p, p.denominacao, QStringLiteral("DO BLOCO"),
                   QStringLiteral("Bloco de Identificação"));
  autofillLineEdit(p, p.nome, QStringLiteral("DONO"), QStringLiteral("Bloco de Identificação"));
  autofillLineEdit(p, p.cns, QStringLiteral("111"), QStringLiteral("usado antes em Goiás-GO"));
  autofillComboBox(p, p.lado, QStringLiteral("Interno"), QStringLiteral("último envio"));
  p.nome->setFocus();
  // Key events count as typing for a QLineEdit, which setText does not. That is the difference
  // between nome, which the draft may replace, and denominacao, which it may not.
  QTest::keyClicks(p.nome, QStringLiteral("X"));  // edited once: the draft may replace it
  refreshAutofillUndoButton(p);
  QVERIFY(p.undoButton->isEnabled());
  w.open(r, path);
  QTableWidgetItem* cell = p.table->item(0, p.column("CNS"));
  QCOMPARE(cell->text(), source.p->table->item(0, p.column("CNS"))->text());
  // The three marks of an auto-filled cell, its role data, colour and tooltip, must go together
  // with the old text.
  QVERIFY(!cell->data(kSigefAutofillRole).isValid());
  QCOMPARE(cell->background().style(), Qt::NoBrush);
  QCOMPARE(cell->toolTip(), QString());
  // The draft says "D Sítio São José", yet the block's value stays because nobody edited it.
  QCOMPARE(p.denominacao->text(), QStringLiteral("DO BLOCO"));
  QCOMPARE(p.nome->text(), QStringLiteral("D EMPRESA"));
  QCOMPARE(p.cns->text(), QStringLiteral("026054"));
  QCOMPARE(p.cns->styleSheet(), QString());
  QCOMPARE(p.lado->styleSheet(), QString());
  QVERIFY(p.undoButton->isEnabled());  // the block's denominação is still undoable
  // The undo now has just the block's denomination to take back, which returns to empty. The name,
  // CNS, side and cells hold the draft's values and must not move.
  QTest::mouseClick(p.undoButton, Qt::LeftButton);
  QCOMPARE(p.denominacao->text(), QString());
  QCOMPARE(p.nome->text(), QStringLiteral("D EMPRESA"));
  QCOMPARE(p.cns->text(), QStringLiteral("026054"));
  QCOMPARE(p.lado->currentText(), QStringLiteral("Interno"));
  QCOMPARE(cell->text(), source.p->table->item(0, p.column("CNS"))->text());
  QCOMPARE(draftFromWindow(p).vertices, draftFromWindow(*source.p).vertices);
}

QTEST_MAIN(TstSigefDraft)
#include "tst_sigef_draft.moc"
