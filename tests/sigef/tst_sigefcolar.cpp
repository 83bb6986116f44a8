// Column paste into the SIGEF vertex table: the checks, and the menus driven offscreen.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "mainwindow/sigef/SigefColar.h"

using namespace SigefColar;

namespace {
// Allowed codes handed to every check and table below. Their order shows in the refusal text for a
// method cell, which quotes "PG6, PA2, PT1…" as its example.
const QStringList kMetodos = {QStringLiteral("PG6"), QStringLiteral("PA2"), QStringLiteral("PT1")};
const QStringList kLimites = {QStringLiteral("LA1"), QStringLiteral("LN1")};
// Tail of the refusals that name a cell or report several columns. The row-count message carries
// the same sentence inside its own paragraph, so it is spelled out in full where it is expected.
const QString kNada = QStringLiteral("\n\nNada foi colado.");
}  // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data, if there is one. The static helpers sit outside the slots section so they are not run as
// tests. No table is shared between tests, but the clipboard is global, so each test that pastes
// sets it first.
class TstSigefColar : public QObject {
  Q_OBJECT

  // Opens a header menu as a right click would and returns it.
  static QMenu* abrirMenu(QTableWidget& t, bool coluna, int indice) {
    QHeaderView* h = coluna ? t.horizontalHeader() : t.verticalHeader();
    // Three pixels past the section's edge lands inside the wanted row or column rather than on
    // its border. The position is in viewport coordinates, so the tables are shown before a menu
    // is opened.
    const int p = h->sectionViewportPosition(indice) + 3;
    const QPoint ponto = coluna ? QPoint(p, 3) : QPoint(3, p);
    // Menus are children of the table, so old ones go first; otherwise last() could return a stale
    // menu. This also means a QMenu* or QAction* from an earlier call dangles after the next call.
    for (QMenu* m : t.findChildren<QMenu*>()) delete m;
    // Emitting the signal directly avoids synthesising a mouse event. The menu is looked up right
    // after, so this relies on the handler returning while the menu still exists.
    emit h->customContextMenuRequested(ponto);
    const QList<QMenu*> menus = t.findChildren<QMenu*>();
    return menus.isEmpty() ? nullptr : menus.last();
  }
  // Finds an action by object name, so the visible label can vary with the clipboard or the
  // selection. Returns null for a null menu or an unknown name, and most callers dereference the
  // result at once.
  static QAction* acao(QMenu* m, const char* nome) {
    return m ? m->findChild<QAction*>(QLatin1String(nome)) : nullptr;
  }
  // Reads one column from top to bottom. A cell without an item gives "<nulo>", which keeps it
  // distinct from an item whose text is empty; the undo and refusal checks depend on that
  // difference.
  static QStringList coluna(const QTableWidget& t, int c) {
    QStringList r;
    for (int i = 0; i < t.rowCount(); ++i)
      r << (t.item(i, c) ? t.item(i, c)->text() : QStringLiteral("<nulo>"));
    return r;
  }
  static void ctrlZ(QTableWidget& t) {
    // An open popup would take the key press instead of the table, so menus are deleted before the
    // window is activated and focused.
    for (QMenu* m : t.findChildren<QMenu*>()) delete m;
    QApplication::setActiveWindow(&t);
    t.setFocus();
    QTest::keyClick(&t, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
  }

 private slots:
  // Trailing blank lines are dropped, even one holding only spaces, while a blank between values
  // stays as an empty entry so that later values keep their row. A tab means more than one column:
  // the list comes back empty and the reason goes to erro.
  void linhasDoTexto() {
    QString erro;
    QCOMPARE(linhas(QStringLiteral("a\r\n\r\nb\r\n  \n\n"), &erro), QStringList({"a", "", "b"}));
    QVERIFY(erro.isEmpty());
    QCOMPARE(linhas(QString()), QStringList());
    QVERIFY(linhas(QStringLiteral("a\tb\nc"), &erro).isEmpty());
    QCOMPARE(erro,
             QStringLiteral("Foram copiadas 2 ou mais colunas. Copie só UMA coluna no Excel."));
  }

  // Each row gives the column key, the pasted cells, the table's row count, the expected message
  // and the expected output. An empty message means the column is accepted.
  void conferirColuna_data() {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<int>("linhasTabela");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QStringList>("saida");
    QTest::newRow("cabeçalho colado")
        << "Vértice" << QStringList{" vértice ", "QXZA-P-0107", "AB1-M-9"} << 2 << QString()
        << QStringList{"QXZA-P-0107", "AB1-M-9"};
    // The count is compared before any cell is reported: 10 values against 11 rows give only this
    // message.
    QTest::newRow("contagem")
        << "h" << QStringList(10, "1") << 11
        << QStringLiteral(
               "O Excel tem 10 linha(s) e a tabela tem 11.\n\nA quantidade precisa ser igual "
               "(a colagem começa sempre na linha 1). Nada foi colado.")
        << QStringList();
    // The header is removed before counting. One cell "h" for a one-row table therefore leaves
    // zero values and reads as nothing copied, not as a match of 1 to 1.
    QTest::newRow("nada")
        << "h" << QStringList{"h"} << 1
        << QStringLiteral(
               "Não há nada copiado para colar. Copie a coluna no Excel (Ctrl+C) e tente de novo.")
        << QStringList();
    // Repeated spaces collapse to one and the decimal point of the seconds becomes a comma; zero
    // with E is accepted.
    QTest::newRow("longitude") << "E/Long" << QStringList{"48  41 44.967 W", "0 0 0 E"} << 2
                               << QString() << QStringList{"48 41 44,967 W", "0 0 0 E"};
    // Three separate limits: degrees above 180, minutes of 60, and O in place of W as the
    // hemisphere letter.
    QTest::newRow("longitude recusada")
        << "E/Long" << QStringList{"181 00 00 W", "48 60 00 W", "48 41 44,967 O"} << 3
        << QStringLiteral(
               "Linha 1: \"181 00 00 W\" não está no formato da coluna E/Long (ex.: 48 41 44,967 "
               "W).\n"
               "Linha 2: \"48 60 00 W\" não está no formato da coluna E/Long (ex.: 48 41 44,967 "
               "W).\n"
               "Linha 3: \"48 41 44,967 O\" não está no formato da coluna E/Long (ex.: 48 41 "
               "44,967 W).") +
               kNada
        << QStringList();
    QTest::newRow("latitude") << "N/Lat" << QStringList{"24 10 55,620 S", "90 0 0 N"} << 2
                              << QString() << QStringList{"24 10 55,620 S", "90 0 0 N"};
    // "788.72" has two digits after the point, so it cannot be a thousands group and the point is
    // read as decimal. Heights come out with three decimals, hence "-5,000".
    QTest::newRow("altura") << "h" << QStringList{"788.72", "-5"} << 2 << QString()
                            << QStringList{"788,720", "-5,000"};
    // The comma in "-0,02" sets the convention for the whole column even though that cell is
    // itself refused for being negative, so "0.02" fails as well, with the separator message.
    QTest::newRow("sigma negativo")
        << "Sigma E" << QStringList{"0.02", "-0,02"} << 2
        << QStringLiteral(
               "Linha 1: “0.02” não foi lido: aqui os decimais vão com vírgula e o "
               "ponto separa os milhares, como 1.234,5.\n"
               "Linha 2: \"-0,02\" não está no formato da coluna Sigma E (ex.: 0,02).") +
               kNada
        << QStringList();
    // A blank is refused here because the vertex column is mandatory; the CNS, method, limit and
    // free columns below accept one.
    QTest::newRow("vazia no meio")
        << "Vértice" << QStringList{"QXZA-P-0107", "", "QXZA-P-0108"} << 3
        << QStringLiteral("Linha 2: vazia (a coluna Vértice é obrigatória).") + kNada
        << QStringList();
    // Six bare digits gain the punctuation, 120964 becoming 12.096-4, and a value already
    // punctuated passes unchanged. A dash in the wrong place is refused in the next row.
    QTest::newRow("cns") << "CNS" << QStringList{"120964", "12.096-4", ""} << 3 << QString()
                         << QStringList{"12.096-4", "12.096-4", ""};
    QTest::newRow("cns recusado")
        << "CNS" << QStringList{"1209-64"} << 1
        << QStringLiteral(
               "Linha 1: \"1209-64\" não está no formato da coluna CNS (ex.: 12.096-4).") +
               kNada
        << QStringList();
    // Codes are matched with case, so "pg6" is refused rather than corrected to "PG6".
    QTest::newRow("método minúsculo")
        << "Método Posicionamento" << QStringList{"PG6", "pg6", ""} << 3
        << QStringLiteral(
               "Linha 2: \"pg6\" não está no formato da coluna Método Posicionamento (ex.: PG6, "
               "PA2, PT1…).") +
               kNada
        << QStringList();
    QTest::newRow("limite") << "Tipo Limite" << QStringList{"LA1", ""} << 2 << QString()
                            << QStringList{"LA1", ""};
    // A key with no format of its own only has its spaces tidied: ends trimmed, inner runs reduced
    // to one.
    QTest::newRow("outra") << "Matrícula" << QStringList{" 12  34 ", ""} << 2 << QString()
                           << QStringList{"12 34", ""};
    QStringList sete(7, QStringLiteral("x"));
    QString cinco;
    for (int i = 1; i <= 5; ++i)
      cinco += QStringLiteral("Linha %1: \"x\" não está no formato da coluna h (ex.: 788,720).%2")
                   .arg(i)
                   .arg(i < 5 ? "\n" : "");
    QTest::newRow("sete recusados") << "h" << sete << 7 << cinco + kNada << QStringList();
    // One convention for the column: the comma decimal of one cell makes the points thousands,
    // as the same texts typed into the cells read.
    QTest::newRow("h com vírgula")
        << "h" << QStringList{"2,5", "1.234,5", "1.234", "-3,2", "1.050"} << 5 << QString()
        << QStringList{"2,500", "1234,500", "1234,000", "-3,200", "1050,000"};
    // "0.75" cannot be a thousands group, so it settles the point as decimal and "1.234" becomes
    // 1,234 instead of 1234.
    QTest::newRow("h com ponto") << "h" << QStringList{"0.75", "1.234"} << 2 << QString()
                                 << QStringList{"0,750", "1,234"};
    const QString mil = QStringLiteral(
        "não foi lido: aqui os decimais vão com vírgula e o ponto separa os milhares, como "
        "1.234,5.");
    // "1,5" fixes the comma as decimal mark. "2.5" and "0.75" then fail as malformed thousands and
    // get the separator message, while exponents, a dangling comma and letters get the plain
    // format message.
    QTest::newRow("h recusados")
        << "h" << QStringList{"2.5", "0.75", "1e3", "5,", "abc", "1,5"} << 6
        << QStringLiteral(
               "Linha 1: “2.5” %1\nLinha 2: “0.75” %1\n"
               "Linha 3: \"1e3\" não está no formato da coluna h (ex.: 788,720).\n"
               "Linha 4: \"5,\" não está no formato da coluna h (ex.: 788,720).\n"
               "Linha 5: \"abc\" não está no formato da coluna h (ex.: 788,720).")
                   .arg(mil) +
               kNada
        << QStringList();
    // Sigma values keep the decimals they were given: 1.234 becomes "1234", whereas the height
    // column would pad it to "1234,000".
    QTest::newRow("sigma com vírgula") << "Sigma N" << QStringList{"1.234", "0,02"} << 2
                                       << QString() << QStringList{"1234", "0,02"};
    // Nothing decides and nobody answered: each cell that reads two ways is refused in words.
    QTest::newRow("h indecisa")
        << "h" << QStringList{"1.234", "12"} << 2
        << QStringLiteral(
               "Linha 1: “1.234” não foi lido: pode ser 1234 (o ponto separa os "
               "milhares, como ao digitar) ou 1,234 (o ponto é a marca decimal), e "
               "nenhum outro número diz qual.") +
               kNada
        << QStringList();
  }

  // A column whose numbers read two ways is asked about once; the answer reads all its cells.
  void colunaIndecisaPerguntada_data() {
    // The answer is the text of the button to press, and an empty one cancels. Cancelling must
    // leave the cells without items, hence "<nulo>" rather than empty text.
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QStringList>("celulas");
    QTest::newRow("milhar") << "Ponto de milhar" << QStringList{"1234,000", "1050,000", "2500,000"};
    QTest::newRow("decimal") << "Ponto decimal" << QStringList{"1,234", "1,050", "2,500"};
    QTest::newRow("cancelar") << "" << QStringList{"<nulo>", "<nulo>", "<nulo>"};
  }
  void colunaIndecisaPerguntada() {
    QFETCH(QString, resposta);
    QFETCH(QStringList, celulas);
    // The first value that reads two ways is returned as the example; the leading "h" is passed
    // over as the header.
    QCOMPARE(exemploIndeciso(QStringLiteral("h"), {"h", "1.234", "1.050", "2.500"}),
             QStringLiteral("1.234"));
    QTableWidget t(3, 1);
    instalar(&t, {QStringLiteral("h")}, kMetodos, kLimites);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    QApplication::clipboard()->setText(QStringLiteral("1.234\n1.050\n2.500\n"));
    QMenu* m = abrirMenu(t, true, 0);
    // The responder is set up before the trigger because the question is raised, and must be
    // answered, while trigger() runs.
    MrvdTestResponder resp;
    if (resposta.isEmpty())
      resp.cancel();
    else
      resp.buttonText(resposta);
    acao(m, "sigefColarColuna")->trigger();
    // Three ambiguous cells still raise a single question.
    QCOMPARE(resp.calls().size(), 1);
    QCOMPARE(resp.calls().at(0).title, QStringLiteral("Colar coluna — h"));
    QCOMPARE(resp.calls().at(0).text, QStringLiteral("Como ler os pontos dos números de “h”?"));
    QCOMPARE(coluna(t, 0), celulas);
  }
  void conferirColuna() {
    QFETCH(QString, chave);
    QFETCH(QStringList, valores);
    QFETCH(int, linhasTabela);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, saida);
    // The sentinel proves that a refusal leaves the output list untouched, neither cleared nor
    // partly filled.
    QStringList obtida{QStringLiteral("intocada")};
    QCOMPARE(conferir(chave, valores, linhasTabela, kMetodos, kLimites, &obtida), mensagem);
    QCOMPARE(obtida, mensagem.isEmpty() ? saida : QStringList{QStringLiteral("intocada")});
  }

  // A refused value is quoted up to 80 characters followed by an ellipsis, so one enormous cell
  // cannot swell the dialog text.
  void hugeValuesAreShortened() {
    const QString longo(100000, QLatin1Char('9'));
    const QString m = conferir(QStringLiteral("Vértice"), {longo}, 1, kMetodos, kLimites);
    QVERIFY(m.size() < 300);
    QVERIFY(m.startsWith(QStringLiteral("Linha 1: \"") + QString(80, QLatin1Char('9')) +
                         QChar(0x2026)));
  }

  // The paste colour follows the palette's Base: a light blue on white, a dark blue on a dark
  // theme.
  void corDoColado() {
    QWidget w;
    QPalette p = w.palette();
    p.setColor(QPalette::Base, Qt::white);
    w.setPalette(p);
    QCOMPARE(corColado(&w), QColor(QStringLiteral("#d6eaff")));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    w.setPalette(p);
    QCOMPARE(corColado(&w), QColor(QStringLiteral("#1d3d5c")));
  }

  void pasteCopyDeleteUndo() {
    QTableWidget t(6, 3);
    instalar(&t, {QStringLiteral("Vértice"), QStringLiteral("h"), QStringLiteral("CNS")}, kMetodos,
             kLimites);
    for (int r = 0; r < 6; ++r)
      t.setItem(r, 0, new QTableWidgetItem(QStringLiteral("V%1").arg(r + 1)));
    t.item(4, 0)->setBackground(QBrush(Qt::yellow));
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    QApplication::setActiveWindow(&t);
    t.setFocus();

    // Paste a column with its header line into cells that had no item.
    QApplication::clipboard()->setText(QStringLiteral("h\n1\n2.5\n-3\n4\n5\n6\n\n"));
    QMenu* m = abrirMenu(t, true, 1);
    QVERIFY(m);
    // The label counts the header line too, 7 for six values, since it is dropped only when the
    // paste is checked. The trailing blank line is not counted.
    QCOMPARE(acao(m, "sigefColarColuna")->text(),
             QStringLiteral("Colar coluna (7 linha(s) copiadas)"));
    QVERIFY(!acao(m, "sigefDesfazerColagem")->isEnabled());
    acao(m, "sigefColarColuna")->trigger();
    QCOMPARE(coluna(t, 1), QStringList({"1,000", "2,500", "-3,000", "4,000", "5,000", "6,000"}));
    QCOMPARE(t.item(0, 1)->background().color(), corColado(&t));
    QCOMPARE(t.item(0, 1)->toolTip(), QStringLiteral("Colado do Excel — Ctrl+Z desfaz"));
    QCOMPARE(int(t.item(0, 1)->textAlignment()), int(Qt::AlignCenter));

    m = abrirMenu(t, true, 1);
    QVERIFY(acao(m, "sigefDesfazerColagem")->isEnabled());
    acao(m, "sigefCopiarColuna")->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("1,000\n2,500\n-3,000\n4,000\n5,000\n6,000"));

    // Undo of that paste: empty, centred items, no background, no tooltip.
    ctrlZ(t);
    // Undo empties the cells but keeps the items the paste created, so the column reads as empty
    // strings and not "<nulo>".
    QCOMPARE(coluna(t, 1), QStringList(6, QString()));
    // An invalid QVariant means the role was cleared, not set to a default brush that could hide
    // the table's own background.
    QCOMPARE(t.item(0, 1)->data(Qt::BackgroundRole), QVariant());
    QVERIFY(t.item(0, 1)->toolTip().isEmpty());
    ctrlZ(t);  // empty slot: nothing
    QCOMPARE(coluna(t, 1), QStringList(6, QString()));

    // Paste again, then delete rows 2 and 5; Ctrl+Z restores the rows, not the paste.
    QApplication::clipboard()->setText(QStringLiteral("1\n2\n3\n4\n5\n6"));
    acao(abrirMenu(t, true, 1), "sigefColarColuna")->trigger();
    t.clearSelection();
    // With MultiSelection the second selectRow() adds to the first instead of replacing it.
    t.setSelectionMode(QAbstractItemView::MultiSelection);
    t.selectRow(1);
    t.selectRow(4);
    // The click lands on index 4, which is inside the selection, so the action covers both
    // selected rows.
    m = abrirMenu(t, false, 4);
    QCOMPARE(acao(m, "sigefDeletarLinha")->text(), QStringLiteral("Deletar 2 linhas selecionadas"));
    // The pending paste enables the undo entry in the row menu too: pastes and deletions share one
    // undo slot.
    QVERIFY(acao(m, "sigefDesfazerLinha")->isEnabled());
    acao(m, "sigefDeletarLinha")->trigger();
    QCOMPARE(coluna(t, 0), QStringList({"V1", "V3", "V4", "V6"}));
    // The deletion replaced the paste in that slot, so this brings rows 2 and 5 back and leaves
    // the pasted values in place.
    ctrlZ(t);
    QCOMPARE(coluna(t, 0), QStringList({"V1", "V2", "V3", "V4", "V5", "V6"}));
    QCOMPARE(coluna(t, 1), QStringList({"1,000", "2,000", "3,000", "4,000", "5,000", "6,000"}));
    // Restored rows keep their formatting: yellow on V5 and the paste colour on row 2. The
    // untouched CNS cell must come back with an item and no background.
    QCOMPARE(t.item(4, 0)->background().color(), QColor(Qt::yellow));
    QCOMPARE(t.item(1, 1)->background().color(), corColado(&t));
    QCOMPARE(t.item(1, 2)->data(Qt::BackgroundRole), QVariant());
    // The slot is spent, so a further undo must not insert the rows again.
    ctrlZ(t);
    QCOMPARE(t.rowCount(), 6);

    // A row outside the selection acts alone.
    t.clearSelection();
    t.selectRow(0);
    // Index 2 is not selected, so the label names row 3 alone, and opening the menu leaves the
    // selection of row 1 as it was.
    m = abrirMenu(t, false, 2);
    QCOMPARE(acao(m, "sigefDeletarLinha")->text(), QStringLiteral("Deletar linha 3"));
    QCOMPARE(t.selectionModel()->selectedRows().size(), 1);
  }

  void refusedPastes_data() {
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("mensagem");
    // Text with several columns yields no lines, hence the 0 in the label. The action stays
    // enabled so that triggering it can explain the refusal.
    QTest::newRow("duas colunas")
        << "a\tb\nc\td"
        << "Colar coluna (0 linha(s) copiadas)"
        << "Foram copiadas 2 ou mais colunas. Copie só UMA coluna no Excel." + kNada;
    // A very long clipboard is refused by its count alone, 200000 against 3, without listing any
    // cells.
    QTest::newRow("enorme")
        << QStringLiteral("QXZA-P-0107\n").repeated(200000)
        << "Colar coluna (200000 linha(s) copiadas)"
        << QStringLiteral(
               "O Excel tem 200000 linha(s) e a tabela tem 3.\n\nA quantidade precisa ser igual "
               "(a colagem começa sempre na linha 1). Nada foi colado.");
    QTest::newRow("irregular")
        << "QXZA-P-0107\n\nx y z\n"
        << "Colar coluna (3 linha(s) copiadas)"
        << QStringLiteral(
               "Linha 2: vazia (a coluna Vértice é obrigatória).\n"
               "Linha 3: \"x y z\" não está no formato da coluna Vértice (ex.: QXZA-P-0107).") +
               kNada;
  }
  void refusedPastes() {
    QFETCH(QString, area);
    QFETCH(QString, rotulo);
    QFETCH(QString, mensagem);
    QTableWidget t(3, 1);
    instalar(&t, {QStringLiteral("Vértice")}, kMetodos, kLimites);
    // Only the first cell gets an item, so the final check catches both overwritten text and items
    // created by a refused paste.
    t.setItem(0, 0, new QTableWidgetItem(QStringLiteral("antes")));
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    QApplication::clipboard()->setText(area);
    QMenu* m = abrirMenu(t, true, 0);
    QCOMPARE(acao(m, "sigefColarColuna")->text(), rotulo);
    MrvdTestResponder resp;
    resp.button(QMessageBox::Ok);
    acao(m, "sigefColarColuna")->trigger();
    QCOMPARE(resp.calls().size(), 1);
    QCOMPARE(resp.calls().at(0).title, QStringLiteral("Colar coluna — Vértice"));
    QCOMPARE(resp.calls().at(0).text, mensagem);
    QCOMPARE(coluna(t, 0), QStringList({"antes", "<nulo>", "<nulo>"}));
    // A refused paste must not fill the undo slot, or Ctrl+Z would appear to offer something to
    // revert.
    QVERIFY(!acao(abrirMenu(t, true, 0), "sigefDesfazerColagem")->isEnabled());
  }
};

// Supplies main() with a QApplication, which the widgets and clipboard need. The moc include must
// follow the class because Q_OBJECT is used in a source file.
QTEST_MAIN(TstSigefColar)
#include "tst_sigefcolar.moc"
