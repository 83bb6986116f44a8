// The measurements step: trees typed into the table as a user does, the engine's DAP and
// volume columns, warnings and the summary line; the tally import in Windows-1252.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "base/MrvdTestResponder.h"
#include "forest/Coleta.h"
#include "forest/JanelaDuduridez.h"
#include "tests/common/RunTool.h"
#include "tests/common/TabelaDigitada.h"
#include "tests/common/TimeScale.h"
#include "tests/forest/ValorRecusado.h"

using TabelaDigitada::coluna;
using TabelaDigitada::digitar;

namespace {

// Plot P1 gets trees 1 to arvores, all Normal with height 0, and P2 is the same plot without
// trees, so a test has one measured plot and one empty one. Tree i measures 30 + i, so 3 trees
// read 31, 32 and 33. With arvores = 0 both plots are empty.
Lumbrasi::Projeto projeto(int arvores) {
  Lumbrasi::Projeto p;
  Inventario::Estrato e;
  e.nome = "T1";
  e.anel = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  e.area = 100;
  p.dados.estratos << e;
  Inventario::Parcela pc;
  pc.nome = "P1";
  pc.talhao = "T1";
  for (int i = 1; i <= arvores; ++i)
    pc.arvores << Inventario::Arvore{i, 1 + i / 4, 30.0 + i, 0, Inventario::Normal, {}};
  p.dados.parcelas << pc;
  // P2 is copied from P1 after the trees are in, which is why its list has to be cleared; its
  // talhao stays T1.
  Inventario::Parcela p2 = pc;
  p2.nome = "P2";
  p2.arvores.clear();
  p.dados.parcelas << p2;
  return p;
}

// A spreadsheet as a crew types it, rows of text or number cells, as flat ODS for LibreOffice.
QByteArray planilha(const QList<QStringList>& linhas) {
  // The cells below are appended as UTF-8 bytes, matching the encoding declared in the XML header.
  QByteArray x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body>"
      "<office:spreadsheet><table:table table:name=\"Coleta\">";
  for (const QStringList& l : linhas) {
    x += "<table:table-row>";
    // Empty cells are written too, so the values after them stay under their own column heading.
    for (const QString& c : l) {
      bool numero = false;
      numero = std::isfinite(c.toDouble(&numero)) && numero;  // "NaN" is typed text
      if (c.isEmpty())
        x += "<table:table-cell/>";
      else if (numero)
        x += QString(
                 "<table:table-cell office:value-type=\"float\" office:value=\"%1\"><text:p>"
                 "%1</text:p></table:table-cell>")
                 .arg(c)
                 .toUtf8();
      else
        x += QString(
                 "<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                 "</table:table-cell>")
                 .arg(c.toHtmlEscaped())
                 .toUtf8();
    }
    x += "</table:table-row>";
  }
  return x + "</table:table></office:spreadsheet></office:body></office:document>\n";
}

// Writes a plot's trees as one string, num|linha|medida|altura|situation|obs joined by "; ", so
// one QCOMPARE covers the whole plot and prints the difference. Tree 1 of projeto() gives
// "1|1|31|0|Normal|". Plain %n placeholders ignore the default locale, so decimals have a point
// here even though the window shows commas. obs is filled in last, so a % inside a note is not
// taken for a placeholder.
QString arvores(const QVector<Inventario::Arvore>& a) {
  QStringList s;
  for (const Inventario::Arvore& x : a)
    s << QString("%1|%2|%3|%4|%5|%6")
             .arg(x.num)
             .arg(x.linha)
             .arg(x.medida, 0, 'g', 12)
             .arg(x.altura, 0, 'g', 12)
             .arg(Inventario::nomesSituacao().value(int(x.sit)))
             .arg(x.obs);
  return s.join("; ");
}

}  // namespace

// Each test builds its own window and responder and sets the project it needs; what they share is
// the temporary folder with the tallies that initTestCase writes. Expected texts are in Portuguese
// with comma decimals and depend on the locale set there. Qt Test runs a slot once per row of the
// slot with the same name plus _data.
class TstJanelaMedicoes : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  // Writes the five tallies that importarPlanilha reads by name. Qt Test runs it before the other
  // slots and skips them if it fails, so a machine where soffice cannot convert the two
  // spreadsheets runs none of these tests.
  void initTestCase() {
    // Windows and tests that use the default QLocale then write 1234.5 as "1.234,5" whatever the
    // machine's settings, which the expected texts rely on.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The tallies as LibreOffice writes them from a spreadsheet: comma separated, text cells
    // holding a comma quoted.
    QFile ruim(dir.filePath("ruim.fods")), boa(dir.filePath("boa.fods"));
    QVERIFY(ruim.open(QIODevice::WriteOnly) && boa.open(QIODevice::WriteOnly));
    // One row per kind of refusal. The heading is DAP while the test's project measures CAP, so
    // the accepted numbers also show the conversion by π.
    ruim.write(planilha({{"Parcela", "Árvore", "DAP", "Altura"},
                         {"P1", "1", "1.234,5", "21.5"},
                         {"P1", "2", "45,3", "abc"},
                         {"P1", "3", "-40", ""},
                         {"P1", "4", "NaN", ""},
                         {"P1", "5", "12,5", "18"}}));
    boa.write(planilha({{"Parcela", "Árvore", "CAP", "Altura", "Obs"},
                        {"P1", "1", "45,3", "21,5", "tronco torto, bifurca acima"},
                        {"P1", "2", "51", "", ""}}));
    // Closing flushes the buffered bytes to disk; soffice is a separate process and reads the
    // files from there.
    ruim.close();
    boa.close();
    // The LibreOffice profile is kept inside the temporary folder, so the conversion neither uses
    // nor locks the profile of whoever runs the tests. One call converts both spreadsheets, and
    // the outputs take their base names.
    const RunTool::Result lo =
        RunTool::run("soffice",
                     {"-env:UserInstallation=file://" + dir.filePath("lo"), "--headless",
                      "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                      dir.path(), dir.filePath("ruim.fods"), dir.filePath("boa.fods")},
                     {}, int(TimeScale::ms(120000)));
    // The check is on the CSV files themselves rather than on an exit code; if one is absent, the
    // tool's error output becomes the failure message.
    QVERIFY2(QFile::exists(dir.filePath("ruim.csv")) && QFile::exists(dir.filePath("boa.csv")),
             lo.err.constData());
    // A Windows-1252 tally with an empty CAP, a CAP far from the plot's, heights no tree has,
    // and a plot the project lacks.
    QFile duvidosa(dir.filePath("duvidosa.csv"));
    QVERIFY(duvidosa.open(QIODevice::WriteOnly));
    duvidosa.write(QString("Parcela;Árvore;CAP;Altura;Situação\n"
                           "P1;1;50,2;21,5;Normal\nP1;2;;;Normal\nP1;3;48;;Normal\n"
                           "P1;4;850;;Normal\nP1;5;52;85;Normal\nP1;6;47;1,2;Normal\n"
                           "P1;7;;;Falha\nP1;8;49;;Normal\nP9;1;;;Normal\nP9;2;900;;Normal\n")
                       .toLatin1());
    duvidosa.close();
    // P1, whose trees may be kept, with a height to check; P2 without trees.
    QFile duas(dir.filePath("duas.csv"));
    QVERIFY(duas.open(QIODevice::WriteOnly));
    // The height 85 of P1 would be warned about if its rows were imported; the test that keeps P1
    // relies on that to show that skipped rows go unchecked.
    duas.write(
        "Parcela;Árvore;CAP;Altura\nP1;1;50;85\nP1;2;52;\nP2;1;40;20\nP2;2;41;\n"
        "P2;3;42;\n");
    duas.close();
    // A crew's tally naming each plot once: its further rows leave the Parcela cell empty and
    // belong to the plot above; a row before any plot and a row of empty cells are named.
    QFile continua(dir.filePath("continua.csv"));
    QVERIFY(continua.open(QIODevice::WriteOnly));
    continua.write(
        "Parcela;Árvore;CAP;Altura\n;1;30;\nP1;1;50;\n;2;52;\n;3;54;\n;;;\nP2;1;40;20\n;2;41;\n");
    continua.close();
  }

  // What the tally import changed is said: every refused cell counted by kind with its line,
  // column and text; quoted decimals read; trees already there replaced only when asked.
  void importarPlanilha_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("antes");     // trees of P1 before
    QTest::addColumn<int>("resposta");  // to the question; 0: none asked
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("depois");  // P1's trees afterwards
    QTest::addColumn<QString>("depoisP2");
    // The DAP values of ruim.csv are stored as CAP, so the expected numbers are computed with π:
    // 45.3 becomes about 142.31 and 12.5 about 39.27.
    const double pi = 3.141592653589793;
    // A refused cell does not drop its row: all five trees arrive, with 0 where the value was
    // refused. The 1.234,5 is below 3.000 as a DAP and passes the limit only once turned into a
    // CAP, 1234.5 × π ≈ 3878.3. The three non-numbers are "21.5", "abc" and "NaN".
    QTest::newRow("bad cells of a LibreOffice CSV")
        << "ruim.csv" << 0 << 0 << int(QMessageBox::Warning)
        << "1 parcela(s) importada(s) (5 linha(s)).\n"
           "Valores recusados (lidos como vazios): 3 não são números, 1 negativo, 1 acima do "
           "limite de 3.000 cm.\n"
           "Linha 2, coluna DAP: \"1.234,5\" — acima do limite\n"
           // The file's comma decimals say how its numbers are written: "21.5" is none of them.
           "Linha 2, coluna Altura: \"21.5\" — não é número\n"
           "Linha 3, coluna Altura: \"abc\" — não é número\n"
           "Linha 4, coluna DAP: \"-40\" — negativo\n"
           "Linha 5, coluna DAP: \"NaN\" — não é número"
        << QString(
               "1|0|0|0|Normal|; 2|0|%1|0|Normal|; 3|0|0|0|Normal|; 4|0|0|0|Normal|; "
               "5|0|%2|18|Normal|")
               .arg(45.3 * pi, 0, 'g', 12)
               .arg(12.5 * pi, 0, 'g', 12)
        << QString();
    // Doubtful values are warned about but stored, so 850 and 85 appear in the trees. Tree 7 has
    // no CAP either but is a Falha, so it draws no warning, and the 900 of P9 draws none because
    // that plot's rows are ignored.
    QTest::newRow("empty and implausible cells named with their lines, kept")
        << "duvidosa.csv" << 0 << 0 << int(QMessageBox::Warning)
        << "1 parcela(s) importada(s) (8 linha(s)).\n"
           "Parcelas que não existem no projeto (ignoradas, 2 linha(s)): P9\n"
           "Confira (valores mantidos como estão): 4 aviso(s).\n"
           "Linha 3, coluna CAP: vazia — árvore viva sem CAP\n"
           "Linha 5, coluna CAP: CAP 850,0 cm fora da faixa da parcela P1 (17–124 cm) — conferir "
           "a digitação\n"
           "Linha 6, coluna Altura: altura 85,0 m fora do esperado (1,3 a 70 m)\n"
           "Linha 7, coluna Altura: altura 1,2 m fora do esperado (1,3 a 70 m)"
        << "1|0|50.2|21.5|Normal|; 2|0|0|0|Normal|; 3|0|48|0|Normal|; 4|0|850|0|Normal|; "
           "5|0|52|85|Normal|; 6|0|47|1.2|Normal|; 7|0|0|0|Falha|; 8|0|49|0|Normal|"
        << QString();
    // The heading is CAP and the project measures CAP, so 45,3 is stored as 45.3 without
    // conversion. The comma inside the quoted note does not split it into another column.
    QTest::newRow("quoted decimal and note, nothing refused")
        << "boa.csv" << 0 << 0 << int(QMessageBox::Information)
        << "1 parcela(s) importada(s) (2 linha(s))."
        << "1|0|45.3|21.5|Normal|tronco torto, bifurca acima; 2|0|51|0|Normal|" << QString();
    // Answering No is not an error: the closing message keeps the Information icon, counts 0 plots
    // imported and names the plot left alone.
    QTest::newRow("over trees already there, kept")
        << "boa.csv" << 3 << int(QMessageBox::No) << int(QMessageBox::Information)
        << "0 parcela(s) importada(s) (0 linha(s)).\nParcelas mantidas como estavam (2 "
           "linha(s) não importada(s)): P1"
        << "1|1|31|0|Normal|; 2|1|32|0|Normal|; 3|1|33|0|Normal|" << QString();
    // The rows of the kept plot are neither counted as imported nor checked.
    QTest::newRow("one plot kept, one imported")
        << "duas.csv" << 3 << int(QMessageBox::No) << int(QMessageBox::Information)
        << "1 parcela(s) importada(s) (3 linha(s)).\nParcelas mantidas como estavam (2 "
           "linha(s) não importada(s)): P1"
        << "1|1|31|0|Normal|; 2|1|32|0|Normal|; 3|1|33|0|Normal|"
        << "1|0|40|20|Normal|; 2|0|41|0|Normal|; 3|0|42|0|Normal|";
    QTest::newRow("continuation rows in the plot above")
        << "continua.csv" << 0 << 0 << int(QMessageBox::Warning)
        << "2 parcela(s) importada(s) (5 linha(s)).\nLinhas do arquivo não lidas: Linha 2: sem "
           "parcela e sem parcela acima dela; 1 linha(s) sem nenhum valor"
        << "1|0|50|0|Normal|; 2|0|52|0|Normal|; 3|0|54|0|Normal|"
        << "1|0|40|20|Normal|; 2|0|41|0|Normal|";
    // Replacing drops the old list instead of merging by number: P1 had trees 1 to 3 and ends with
    // the file's two, so tree 3 is gone.
    QTest::newRow("over trees already there, replaced")
        << "boa.csv" << 3 << int(QMessageBox::Yes) << int(QMessageBox::Information)
        << "1 parcela(s) importada(s) (2 linha(s))."
        << "1|0|45.3|21.5|Normal|tronco torto, bifurca acima; 2|0|51|0|Normal|" << QString();
  }

  // Runs one import through the button and checks the dialogs in order, then both plots. The
  // answers are queued before the click because the dialogs open, and are answered, while the
  // click is being handled.
  void importarPlanilha() {
    QFETCH(QString, arquivo);
    QFETCH(int, antes);
    QFETCH(int, resposta);
    QFETCH(int, icone);
    QFETCH(QString, texto);
    QFETCH(QString, depois);
    QFETCH(QString, depoisP2);
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projeto(antes);  // measuring CAP
    j.irPara(3);
    r.path(dir.filePath(arquivo));
    // A resposta of 0 queues no answer for the replace question, so an unexpected question would
    // take the Ok meant for the closing message and shift the calls checked below.
    if (resposta) r.button(QMessageBox::StandardButton(resposta));
    r.button(QMessageBox::Ok);
    QTest::mouseClick(j.findChild<QPushButton*>("importarColeta"), Qt::LeftButton);
    QCOMPARE(r.pending(), 0);
    // Call 0 is the file dialog, so k starts at the first message. When the replace question is
    // expected it is call 1, and k++ moves on to the closing message at 2.
    int k = 1;
    if (resposta) {
      // The 3 is fixed in the text, so a row that expects this question must set antes to 3.
      QCOMPARE(r.calls().at(k).text, QString("A parcela P1 já tem 3 árvores. Substituir?"));
      QCOMPARE(r.calls().at(k).buttons, QStringList({"Sim", "Não"}));
      // The default button is Não, so pressing Enter by habit keeps the trees already measured.
      QCOMPARE(r.calls().at(k++).defaultButton, QString("Não"));
    }
    // With the closing message as the last call, this rules out any further dialog after it.
    QCOMPARE(r.calls().size(), k + 1);
    QCOMPARE(int(r.calls().at(k).icon), icone);
    QCOMPARE(r.calls().at(k).text, texto);
    QCOMPARE(arvores(j.projeto.dados.parcelas[0].arvores), depois);
    QCOMPARE(arvores(j.projeto.dados.parcelas[1].arvores), depoisP2);
  }

  // A window without plots has nothing to measure: the step opens with its table disabled, an
  // empty plot list and a hint on where to go.
  void semParcelas() {
    JanelaDuduridez j;
    j.irPara(3);
    QCOMPARE(j.conferencia->text(), QString("Lance as parcelas no passo 2."));
    QVERIFY(!j.tabArvores->isEnabled());
    QCOMPARE(j.parcela->count(), 0);
  }

  void adicionar() {
    JanelaDuduridez j;
    j.projeto = projeto(0);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    // The current plot is set before entering the step, and the step must open on it; P2 is used
    // because falling back to the first plot would show P1.
    j.parcelaAtual = "P2";
    j.irPara(3);
    QCOMPARE(j.parcela->currentText(), QString("P2"));
    QTest::mouseClick(j.findChild<QPushButton*>("adicionarArvore"), Qt::LeftButton);
    QCOMPARE(j.projeto.dados.parcelas[1].arvores.size(), 1);
    QCOMPARE(j.projeto.dados.parcelas[1].arvores[0].num, 1);
    QCOMPARE(j.projeto.dados.parcelas[1].arvores[0].linha, 1);
    QVERIFY(j.alterado);
    QCOMPARE(j.tabArvores->currentColumn(), 2);
    // The new row is open for typing in its measure cell.
    QWidget* editor = QApplication::focusWidget();
    // If the focus were still on the table, or nowhere, no cell editor would be open and the keys
    // sent next would not test typing into the new row.
    QVERIFY(editor && editor != j.tabArvores);
    QTest::keyClicks(editor, "62,8");
    QTest::keyClick(editor, Qt::Key_Return);
    // The typed value is waited for rather than compared once, as the commit may need the event
    // loop. Column 6 then shows the DAP: 62.8 / π = 19.99, displayed as 20,0.
    QTRY_COMPARE(j.projeto.dados.parcelas[1].arvores[0].medida, 62.8);
    QTRY_COMPARE(j.tabArvores->item(0, 6)->text(), QString("20,0"));
  }

  void proximoNumero() {
    JanelaDuduridez j;
    j.projeto = projeto(7);
    j.projeto.dados.parcelas[0].arvores.last().linha = 3;
    j.irPara(3);
    QTest::mouseClick(j.findChild<QPushButton*>("adicionarArvore"), Qt::LeftButton);
    const auto& a = j.projeto.dados.parcelas[0].arvores.last();
    QCOMPARE(QList<int>({a.num, a.linha}), QList<int>({8, 3}));
  }

  // Two rows with the same tree number count as one tree with two stems in both cases. What
  // differs is the warning: it is absent when the rows are marked Bifurcada and present when they
  // stay Normal.
  void bifurcada_data() {
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("resumo");
    QTest::addColumn<QString>("aviso");
    // A single letter "b" is enough to select the situation.
    QTest::newRow("fork") << "b"
                          << "P1 (T1): 1 árvore(s) · 0 falha(s) · 0 morta(s) · 2 fuste(s) medido(s)"
                          << "";
    QTest::newRow("repeated number")
        << "normal"
        << "P1 (T1): 1 árvore(s) · 0 falha(s) · 0 morta(s) · 2 fuste(s) medido(s)"
        << "⚠ Árvore 1: número repetido (use a situação Bifurcada para os fustes da mesma árvore)";
  }
  void bifurcada() {
    QFETCH(QString, situacao);
    QFETCH(QString, resumo);
    QFETCH(QString, aviso);
    JanelaDuduridez j;
    j.projeto = projeto(2);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(3);
    // Row 1 gets number 1 first, so both rows are tree 1 before their situations are typed; the
    // warning and summary are read after all three edits.
    digitar(j.tabArvores, 1, 0, "1");
    digitar(j.tabArvores, 0, 4, situacao);
    digitar(j.tabArvores, 1, 4, situacao);
    QTRY_COMPARE(j.projeto.dados.parcelas[0].arvores[1].sit, Inventario::situacaoDoTexto(situacao));
    // The cell is rewritten with the full name of the situation, so a typed "b" does not stay in
    // the table.
    QTRY_COMPARE(j.tabArvores->item(1, 4)->text(),
                 Inventario::nomesSituacao().at(Inventario::situacaoDoTexto(situacao)));
    QCOMPARE(j.conferencia->text(), aviso);
    // The material's equation as the engine names it.
    QCOMPARE(j.resumoMedicoes->text(), resumo + " · Fator de forma 0,45 · 1 de 2 parcelas medidas");
  }

  // Follows one tree through several edits in a row, each step starting from the state the
  // previous one left, so their order matters.
  void capEDap() {
    JanelaDuduridez j;
    j.projeto = projeto(1);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(3);
    // Read as a CAP, 31.4 / π = 9.995, which column 6 shows as 10,0. After the switch to DAP
    // without conversion the same column shows 31,4.
    digitar(j.tabArvores, 0, 2, "31,4");
    QTRY_COMPARE(j.tabArvores->item(0, 6)->text(), QString("10,0"));
    QCOMPARE(j.tabArvores->horizontalHeaderItem(2)->text(), QString("CAP (cm)"));
    MrvdTestResponder r;
    r.button(QMessageBox::No);  // the number typed is kept, read as a DAP
    j.mede->setCurrentIndex(1);
    QCOMPARE(r.pending(), 0);
    j.activateWindow();  // the box answered took the focus
    QVERIFY(QTest::qWaitForWindowActive(&j));
    QCOMPARE(j.tabArvores->horizontalHeaderItem(2)->text(), QString("DAP (cm)"));
    QCOMPARE(j.tabArvores->item(0, 2)->text(), QString("31,4"));
    QCOMPARE(j.tabArvores->item(0, 6)->text(), QString("31,4"));
    QVERIFY(!j.projeto.dados.cfg.cap);
    // Dead: no DAP, no volume.
    digitar(j.tabArvores, 0, 4, "m");
    QTRY_COMPARE(j.tabArvores->item(0, 4)->text(), QString("Morta"));
    QCOMPARE(j.tabArvores->item(0, 6)->text(), QString("—"));
    QCOMPARE(j.tabArvores->item(0, 7)->text(), QString("0"));
    // Text that matches no situation falls back to Normal, which also brings the tree back into
    // the volume calculation for the next step.
    digitar(j.tabArvores, 0, 4, "xyz");
    QTRY_COMPARE(j.tabArvores->item(0, 4)->text(), QString("Normal"));
    // Height typed: volume by the form factor 0.45 × π DAP² / 40000 × h.
    digitar(j.tabArvores, 0, 3, "20");
    // Dividing by 40000 turns a diameter in cm into an area in m²: 4 from the circle and 10000
    // from cm² to m². For 31.4 cm and 20 m this gives 0.6969.
    const double v = 0.45 * M_PI * 31.4 * 31.4 / 40000 * 20;
    QTRY_COMPARE(j.tabArvores->item(0, 7)->text(), QLocale().toString(v, 'f', 4));
    // A cleared number takes the row position.
    digitar(j.tabArvores, 0, 0, "");
    QTRY_COMPARE(j.tabArvores->item(0, 0)->text(), QString("1"));
  }

  // Switching what the field measures asks what the stored numbers are: converted (÷ or × π),
  // kept as typed, or the switch left undone; and says what it did.
  void trocaCapDap_data() {
    QTest::addColumn<bool>("capAntes");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("capDepois");
    // The first value is P1's first tree and the second is P2's, so the rows also show that a
    // switch reaches every plot and not just the one on screen.
    QTest::addColumn<QVector<double>>("medidas");
    QTest::addColumn<QString>("aviso");
    // 31.4 / π = 9.995 and 62.8 / π = 19.990 are stored in full, not rounded to the one decimal
    // the table shows.
    QTest::newRow("CAP to DAP, converted")
        << true << int(QMessageBox::Yes) << false
        << QVector<double>{9.994930426171027, 19.989860852342055}
        << QStringLiteral("2 medida(s) convertida(s) de CAP para DAP.");
    QTest::newRow("CAP to DAP, kept")
        << true << int(QMessageBox::No) << false << QVector<double>{31.4, 62.8}
        << QStringLiteral("2 medida(s) mantida(s) como estão, lidas agora como DAP.");
    QTest::newRow("CAP to DAP, cancelled")
        << true << int(QMessageBox::Cancel) << true << QVector<double>{31.4, 62.8}
        << QStringLiteral("Nada mudou: o campo segue medindo CAP.");
    QTest::newRow("DAP to CAP, converted")
        << false << int(QMessageBox::Yes) << true
        << QVector<double>{98.6460093227195, 197.292018645439}
        << QStringLiteral("2 medida(s) convertida(s) de DAP para CAP.");
  }
  void trocaCapDap() {
    QFETCH(bool, capAntes);
    QFETCH(int, resposta);
    QFETCH(bool, capDepois);
    QFETCH(QVector<double>, medidas);
    QFETCH(QString, aviso);
    JanelaDuduridez j;
    Lumbrasi::Projeto p = projeto(0);
    p.dados.cfg.cap = capAntes;
    // Two trees with measures in different plots and one gap without: the question and the status
    // message must say 2, since a measure of 0 is not counted.
    p.dados.parcelas[0].arvores << Inventario::Arvore{1, 1, 31.4, 0, Inventario::Normal, {}}
                                << Inventario::Arvore{2, 1, 0, 0, Inventario::Falha, {}};
    p.dados.parcelas[1].arvores << Inventario::Arvore{1, 1, 62.8, 0, Inventario::Normal, {}};
    j.projeto = p;
    // The list must already stand on the starting unit before the key press below, and one data
    // row starts from DAP, not the CAP a new project has.
    j.recarregarTudo();
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(3);
    MrvdTestResponder r;
    if (resposta == QMessageBox::Cancel)
      r.cancel();
    else
      r.button(QMessageBox::StandardButton(resposta));
    j.mede->setFocus();
    // CAP is entry 0 and DAP entry 1, so Down leaves CAP and Up leaves DAP. The opposite key would
    // stay at the end of the list and raise no question.
    QTest::keyClick(j.mede, capAntes ? Qt::Key_Down : Qt::Key_Up);
    // A single dialog is expected even for Cancel, where the list is put back to its former entry:
    // that step back must not ask again.
    QCOMPARE(r.calls().size(), 1);
    const QString de = capAntes ? "CAP" : "DAP", para = capAntes ? "DAP" : "CAP";
    QCOMPARE(r.calls()[0].title, "Campo mede " + para);
    QCOMPARE(r.calls()[0].text,
             QString("Há 2 medida(s) guardada(s) como %1.\nSim: converter os números para %2 (%3 "
                     "π). Não: manter os números como estão, lidos agora como %2. Cancelar: o "
                     "campo segue medindo %1.")
                 .arg(de, para, capAntes ? "÷" : "×"));
    QCOMPARE(r.calls()[0].buttons, QStringList({"Cancelar", "Sim", "Não"}));
    QCOMPARE(r.calls()[0].defaultButton, QString("Cancelar"));  // Enter changes nothing
    QCOMPARE(j.projeto.dados.cfg.cap, capDepois);
    // After Cancel the list has to show the old unit again, otherwise it would disagree with
    // cfg.cap.
    QCOMPARE(j.mede->currentIndex(), capDepois ? 0 : 1);
    const auto& pc = j.projeto.dados.parcelas;
    QCOMPARE(QVector<double>({pc[0].arvores[0].medida, pc[1].arvores[0].medida}), medidas);
    QCOMPARE(pc[0].arvores[1].medida, 0.0);  // a gap stays without a measure
    QCOMPARE(j.statusBar()->currentMessage(), aviso);
    // A cancelled switch leaves the project unmodified, so it must not be marked as changed.
    QCOMPARE(j.alterado, resposta != QMessageBox::Cancel);
  }

  // Row 2 holds tree 3. Removing it leaves a gap in the numbers: the others keep theirs, as tree
  // numbers identify trees in the field and are not row positions.
  void remover() {
    JanelaDuduridez j;
    j.projeto = projeto(10);
    j.irPara(3);
    j.tabArvores->setCurrentCell(2, 0);
    QTest::mouseClick(j.findChild<QPushButton*>("removerArvore"), Qt::LeftButton);
    QCOMPARE(coluna(j.tabArvores, 0), QStringList({"1", "2", "4", "5", "6", "7", "8", "9", "10"}));
    QVERIFY(j.alterado);
  }

  // A number typed in a tree's cell, read by the program's one rule and kept as typed: another
  // cell edited afterwards leaves it as it was (the cells show one decimal), the project file
  // holds it, and what is refused (no number, negative, a measure over the import's limit of
  // 3.000 cm) is said, the measure before it staying. Tree 1 has CAP 55,8 and height 20.
  void digitadoFica_data() {
    QTest::addColumn<int>("col");  // 2 CAP, 3 height
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("fica");
    QTest::addColumn<QString>("motivo");  // the refusal's reason, empty when taken
    const QString naoNumero = QStringLiteral(
        "“%1” não é um número: use só algarismos, a vírgula dos decimais e pontos de milhar, "
        "como 1.234,5");
    QTest::newRow("CAP 31,45") << 2 << "31,45" << 31.45 << QString();
    QTest::newRow("CAP 30,04") << 2 << "30,04" << 30.04 << QString();
    // A point followed by one or two digits is read as the decimal mark (2.5, 0.75), but one
    // followed by three digits groups thousands, so 1.234 below is 1234.
    QTest::newRow("CAP 2.5") << 2 << "2.5" << 2.5 << QString();
    QTest::newRow("CAP 2,5") << 2 << "2,5" << 2.5 << QString();
    QTest::newRow("CAP 1.234,5") << 2 << "1.234,5" << 1234.5 << QString();
    QTest::newRow("CAP 1.234") << 2 << "1.234" << 1234.0 << QString();
    QTest::newRow("CAP 0.75") << 2 << "0.75" << 0.75 << QString();
    // Blank is a valid entry meaning not measured: it stores 0 without any refusal, unlike text
    // that cannot be read.
    QTest::newRow("CAP blanked") << 2 << " " << 0.0 << QString();
    // Three digits follow the point, so this is 62500 and not 62.5; it is over the limit and the
    // earlier 55.8 stays.
    QTest::newRow("CAP 62.500, over the limit")
        << 2 << "62.500" << 55.8
        << QStringLiteral(
               "Medida 62.500,0 cm fora do limite (até 3.000 cm) — conferir a digitação");
    QTest::newRow("CAP -3,2") << 2 << "-3,2" << 55.8 << QStringLiteral("“-3,2” é negativo");
    QTest::newRow("CAP abc") << 2 << "abc" << 55.8 << naoNumero.arg("abc");
    QTest::newRow("CAP 5,") << 2 << "5," << 55.8
                            << QStringLiteral(
                                   "“5,” não foi lido: faltam os algarismos depois da vírgula");
    QTest::newRow("CAP 2,5,3") << 2 << "2,5,3" << 55.8
                               << QStringLiteral(
                                      "“2,5,3” não foi lido: tem mais de uma vírgula; a vírgula "
                                      "separa os decimais e o ponto, os milhares, como 1.234,5");
    QTest::newRow("height 21,35") << 3 << "21,35" << 21.35 << QString();
    QTest::newRow("height 2.5") << 3 << "2.5" << 2.5 << QString();
    // The 3.000 cm limit concerns the measure; a height of 1234 is taken without a refusal.
    QTest::newRow("height 1.234") << 3 << "1.234" << 1234.0 << QString();
    QTest::newRow("height -3,2") << 3 << "-3,2" << 20.0 << QStringLiteral("“-3,2” é negativo");
    QTest::newRow("height abc") << 3 << "abc" << 20.0 << naoNumero.arg("abc");
  }
  void digitadoFica() {
    QFETCH(int, col);
    QFETCH(QString, digitado);
    QFETCH(double, fica);
    QFETCH(QString, motivo);
    MrvdTestResponder r;
    // An answer is queued only where a refusal is expected, so rows with an empty motivo expect no
    // dialog at all.
    if (!motivo.isEmpty()) r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    j.projeto = projeto(3);
    j.projeto.dados.parcelas[0].arvores[0].medida = 55.8;
    j.projeto.dados.parcelas[0].arvores[0].altura = 20;
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(3);
    digitar(j.tabArvores, 0, col, digitado);
    // Another tree's height typed afterwards: every row is stored again.
    digitar(j.tabArvores, 1, 3, "18,25");
    QTRY_COMPARE(j.projeto.dados.parcelas[0].arvores[1].altura, 18.25);
    const Inventario::Arvore& a = j.projeto.dados.parcelas[0].arvores[0];
    QCOMPARE(col == 2 ? a.medida : a.altura, fica);
    // The field that was not edited must keep its starting value, 20 for the height or 55.8 for
    // the CAP.
    QCOMPARE(col == 2 ? a.altura : a.medida, col == 2 ? 20.0 : 55.8);
    // A stored 0 is shown as an empty cell, not as 0,0.
    QCOMPARE(j.tabArvores->item(0, col)->text(),
             fica > 0 ? QLocale().toString(fica, 'f', 1) : QString());
    conferirRecusa(r, motivo.isEmpty()
                          ? QString()
                          : recusa(col == 2 ? "árvore 1, CAP (cm)" : "árvore 1, Altura (m)", motivo,
                                   col == 2 ? "55,8" : "20,0"));
    // The project file holds the values as typed.
    const QString arquivo =
        dir.filePath(QStringLiteral("digitado%1.lmbs").arg(QTest::currentDataTag()).remove(' '));
    QVERIFY(j.salvarEm(arquivo));
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(arquivo, &lido));
    // Written with 12 significant digits, so a value rounded to the cell's one decimal would show
    // up as a difference.
    QCOMPARE(arvores(lido.dados.parcelas[0].arvores),
             QStringLiteral("1|1|%1|%2|Normal|; 2|1|32|18.25|Normal|; 3|1|33|0|Normal|")
                 .arg(col == 2 ? fica : 55.8, 0, 'g', 12)
                 .arg(col == 2 ? 20.0 : fica, 0, 'g', 12));
  }

  // The tree's number and planting line (tree 101 on line 7) typed as whole numbers by the
  // rule: taken as read, or refused with the reason and the number the tree had, in the
  // table, the tree and the saved file.
  void numeroELinha_data() {
    // Whole numbers follow the same reading rule as measures, with one more refusal for decimals.
    // That check comes before the sign: "-3,2" is refused as not whole, while "-3" is refused as
    // negative.
    QTest::addColumn<int>("col");  // 0 tree, 1 line
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("fica");
    QTest::addColumn<QString>("motivo");  // the refusal's reason, empty when taken
    const QString inteiro = QStringLiteral("“%1” não é um número inteiro");
    const QString naoNumero = QStringLiteral(
        "“%1” não é um número: use só algarismos, a vírgula dos decimais e pontos de milhar, "
        "como 1.234,5");
    QTest::newRow("tree 2.5") << 0 << "2.5" << 101 << inteiro.arg("2.5");
    QTest::newRow("tree 2,5") << 0 << "2,5" << 101 << inteiro.arg("2,5");
    QTest::newRow("tree 1.234,5") << 0 << "1.234,5" << 101 << inteiro.arg("1.234,5");
    QTest::newRow("tree 1.234") << 0 << "1.234" << 1234 << QString();
    QTest::newRow("tree 0.75") << 0 << "0.75" << 101 << inteiro.arg("0.75");
    QTest::newRow("tree -3,2") << 0 << "-3,2" << 101 << inteiro.arg("-3,2");
    QTest::newRow("tree 1e3") << 0 << "1e3" << 101 << naoNumero.arg("1e3");
    QTest::newRow("tree 5,") << 0 << "5," << 101
                             << QStringLiteral(
                                    "“5,” não foi lido: faltam os algarismos depois da vírgula");
    QTest::newRow("tree abc") << 0 << "abc" << 101 << naoNumero.arg("abc");
    // Digits of other scripts are accepted and the cell is rewritten in ordinary ones, as the test
    // expects "12" afterwards.
    QTest::newRow("tree Arabic 12") << 0 << "١٢" << 12 << QString();
    // A tree needs a number, so blank is refused here, whereas a blank planting line, in the last
    // row, is stored as 0.
    QTest::newRow("tree blank") << 0 << " " << 101 << QStringLiteral("o número está em branco");
    QTest::newRow("line 2,5") << 1 << "2,5" << 7 << inteiro.arg("2,5");
    QTest::newRow("line 1.234") << 1 << "1.234" << 1234 << QString();
    QTest::newRow("line abc") << 1 << "abc" << 7 << naoNumero.arg("abc");
    QTest::newRow("line -3") << 1 << "-3" << 7 << QStringLiteral("“-3” é negativo");
    QTest::newRow("line blank") << 1 << " " << 0 << QString();
  }
  void numeroELinha() {
    QFETCH(int, col);
    QFETCH(QString, digitado);
    QFETCH(int, fica);
    QFETCH(QString, motivo);
    MrvdTestResponder r;
    if (!motivo.isEmpty()) r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    j.projeto = projeto(3);
    // 101 and 7 differ from the row position and from the other trees' values, so keeping the old
    // number cannot be confused with falling back to a default.
    j.projeto.dados.parcelas[0].arvores[0].num = 101;
    j.projeto.dados.parcelas[0].arvores[0].linha = 7;
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(3);
    digitar(j.tabArvores, 0, col, digitado);
    // Another tree's height typed afterwards: every row is stored again.
    digitar(j.tabArvores, 1, 3, "18,25");
    QTRY_COMPARE(j.projeto.dados.parcelas[0].arvores[1].altura, 18.25);
    const Inventario::Arvore& a = j.projeto.dados.parcelas[0].arvores[0];
    QCOMPARE(col == 0 ? a.num : a.linha, fica);
    QCOMPARE(col == 0 ? a.linha : a.num, col == 0 ? 7 : 101);
    // A line of 0 appears as an empty cell.
    QTRY_COMPARE(j.tabArvores->item(0, col)->text(), fica > 0 ? QString::number(fica) : QString());
    // The message names the tree by 101, the number it keeps, even when the refused text was meant
    // to replace that number.
    conferirRecusa(r, motivo.isEmpty()
                          ? QString()
                          : recusa(col == 0 ? "árvore 101, Árvore" : "árvore 101, Linha", motivo,
                                   col == 0 ? "101" : "7"));
    const QString arquivo =
        dir.filePath(QStringLiteral("numero%1.lmbs").arg(QTest::currentDataTag()).remove(' '));
    QVERIFY(j.salvarEm(arquivo));
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(arquivo, &lido));
    QCOMPARE(arvores(lido.dados.parcelas[0].arvores),
             QStringLiteral("%1|%2|31|0|Normal|; 2|1|32|18.25|Normal|; 3|1|33|0|Normal|")
                 .arg(col == 0 ? fica : 101)
                 .arg(col == 0 ? 7 : fica));
  }

  void salvarLevaODigitado() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projeto(1);
    j.irPara(3);
    {
      // With the table's signals blocked, the window is not told of the new text, as with an edit
      // it has not yet stored. The height can then reach the file only if salvarEm reads the table
      // itself. The braces end the blocking before the save.
      const QSignalBlocker b(j.tabArvores);
      j.tabArvores->item(0, 3)->setText("17,5");
    }
    QVERIFY(j.salvarEm(dir.filePath("m.lmbs")));
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(dir.filePath("m.lmbs"), &lido));
    QCOMPARE(lido.dados.parcelas[0].arvores[0].altura, 17.5);
  }

  void importar() {
    // A Windows-1252 tally naming a plot the project lacks.
    const QString caminho = dir.filePath("campo.csv");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The plot is written "p1" in the file and must match both "P1" and "p1" of the project, as
    // names are compared without regard to case.
    f.write(QString("Parcela;Árvore;CAP;Altura;Situação;Observação\n"
                    "p1;1;40,5;21;normal;ótima\np1;2;38;;morta;\nP9;1;30;;;\n")
                .toLatin1());
    f.close();
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projeto(3);
    j.projeto.dados.parcelas[1].nome = "p1";  // two plots answer to "P1"
    j.irPara(3);
    // Answers in the order the dialogs appear: the file, the question about P1, the closing
    // message. The second plot has no trees, so it raises no question.
    r.path(caminho).button(QMessageBox::Yes).button(QMessageBox::Ok);
    QTest::mouseClick(j.findChild<QPushButton*>("importarColeta"), Qt::LeftButton);
    QCOMPARE(r.calls().at(1).text, QString("A parcela P1 já tem 3 árvores. Substituir?"));
    QCOMPARE(r.calls().at(2).icon, QMessageBox::Warning);
    // The two rows went into two plots but are counted once, since the count is of file lines.
    QCOMPARE(r.calls().at(2).text, QString("2 parcela(s) importada(s) (2 linha(s)).\nParcelas que "
                                           "não existem no projeto (ignoradas, 1 linha(s)): P9"));
    // Both plots that answer to the name receive the same two trees, with P1's earlier three
    // replaced.
    for (int i = 0; i < 2; ++i) {
      const auto& a = j.projeto.dados.parcelas[i].arvores;
      QCOMPARE(a.size(), 2);
      QCOMPARE(a[0].obs, QString("ótima"));
      QCOMPARE(a[0].medida, 40.5);
      QCOMPARE(a[1].sit, Inventario::Morta);
    }
    QCOMPARE(j.parcela->currentText(), QString("P1"));
    QCOMPARE(coluna(j.tabArvores, 5), QStringList({"ótima", ""}));
    QVERIFY(j.alterado);
  }

  void importarGrande() {
    const QString caminho = dir.filePath("grande.csv");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One byte over 256 MB, 268435457 in all, so the file is just past the limit. The ll suffix
    // makes the product 64-bit.
    QVERIFY(f.resize(256ll * 1024 * 1024 + 1));  // sparse: nothing is written
    f.close();
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projeto(1);
    r.path(caminho).button(QMessageBox::Ok);
    j.importarColeta();
    QCOMPARE(r.calls().at(1).icon, QMessageBox::Warning);
    QCOMPARE(r.calls().at(1).text,
             QString("O arquivo tem mais de 256 MB e não parece uma planilha de campo."));
    // The refusal comes before anything is read into the project, so the fixture's single tree
    // remains.
    QCOMPARE(j.projeto.dados.parcelas[0].arvores.size(), 1);
    QFile::remove(caminho);
  }

  // Equations are kept per material, or per species where a stratum has no material, which is why
  // the two strata give the keys "Clone A" and "Pinus".
  void equacoes() {
    JanelaDuduridez j;
    j.projeto = projeto(1);
    j.projeto.dados.estratos[0].material = "Clone A";
    Inventario::Estrato e2 = j.projeto.dados.estratos[0];
    e2.nome = "T2";
    e2.material = "";
    e2.especie = "Pinus";
    j.projeto.dados.estratos << e2;
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(3);
    QCOMPARE(coluna(j.tabEquacoes, 0), QStringList({"Clone A", "Pinus"}));
    QCOMPARE(coluna(j.tabEquacoes, 2), QStringList({"0,45", "0,45"}));
    QCOMPARE(j.projeto.equacoes.keys(), QStringList({"Clone A", "Pinus"}));
    // Entering the step creates the default equations in the project, but that alone must not mark
    // it as changed.
    QVERIFY(!j.alterado);
    // The combo box is found by an object name that ends in the equation's key, so a change to
    // that naming has to be made here too.
    auto* tipo = j.findChild<QComboBox*>("tipoEquacao:Clone A");
    QVERIFY(tipo);
    tipo->setCurrentIndex(1);
    QVERIFY(j.projeto.equacoes["Clone A"].schumacher);
    // The kind of equation decides which cells accept typing: with entry 1 the coefficients from
    // column 3 on open up and the form factor in column 2 is locked.
    QTRY_VERIFY(j.tabEquacoes->item(0, 3)->flags().testFlag(Qt::ItemIsEditable));
    QVERIFY(!j.tabEquacoes->item(0, 2)->flags().testFlag(Qt::ItemIsEditable));
    digitar(j.tabEquacoes, 0, 3, "-9,8765");
    QCOMPARE(j.projeto.equacoes["Clone A"].b0, -9.8765);
    // Nine digits follow this point, so it is read as the decimal mark and not as a thousands
    // separator.
    digitar(j.tabEquacoes, 0, 4, "0.000012345");
    QCOMPARE(j.projeto.equacoes["Clone A"].b1, 0.000012345);
    // Refilling the table from the project shows that small coefficients are written with all
    // their digits; with a few fixed decimals, 0.000012345 would appear as zero.
    j.atualizarEquacoes();
    QCOMPARE(QStringList({j.tabEquacoes->item(0, 3)->text(), j.tabEquacoes->item(0, 4)->text()}),
             QStringList({"-9,8765", "1,2345e-05"}));
    // Form factor edited: the plot's volumes follow at once.
    digitar(j.tabArvores, 0, 3, "20");
    QTRY_VERIFY(!j.tabArvores->item(0, 7)->text().isEmpty());
    // The box is looked up again by name, so this step does not depend on the earlier pointer
    // still being valid after the refresh.
    j.findChild<QComboBox*>("tipoEquacao:Clone A")->setCurrentIndex(2);
    QTRY_COMPARE(j.tabEquacoes->item(0, 3)->text(), QString("cubagem < 5"));
  }

  // Without plots the warning is the very first dialog, at call 0: the user is stopped before
  // being asked to choose a file.
  void importarSemParcelas() {
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    j.importarColeta();
    QCOMPARE(r.calls().at(0).text,
             QString("Lance as parcelas (passo 2) antes de importar as medições."));
  }
};

// The class with Q_OBJECT is defined in this source file, so its generated .moc has to be included
// after it for the test to link.
QTEST_MAIN(TstJanelaMedicoes)
#include "tst_janela_medicoes.moc"
