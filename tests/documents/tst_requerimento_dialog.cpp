// The registry-request window driven through its widgets: equal division, the CPF/CNPJ
// mask, the spouse picker, the holders table, the request text, the parties tables and the
// owners file read back by Python's json, a write cut by a file-size limit, the import, and
// Enter and the wheel under the programs' rules.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <sys/resource.h>
#include <csignal>

#include "base/EnterSaves.h"
#include "base/MrvdTestResponder.h"
#include "base/WheelScrollsArea.h"
#include "mainwindow/documents/RequerimentoDialog.h"
#include "tests/common/RunTool.h"

namespace {
using Requerimento::Detentor;

// The defaults give a titular with condicao 0 and no share. The other two codes show up in the
// table's share column: 1 puts "nu ·" before the percentage, and 2 replaces it with "usufrutuário"
// or "usufrutuária", depending on the fem flag.
Detentor holder(const QString& name, int condicao = 0, double pct = 0, bool fem = false) {
  Detentor d;
  d.titular.nome = name;
  d.condicao = condicao;
  d.percentual = pct;
  d.titular.feminino = fem;
  return d;
}

// Keeps one entry per row: a cell without an item becomes a null string, which compares equal to
// an empty one, so a comparison also checks the row count.
QStringList column(QTableWidget* t, int c) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r)
    out << (t->item(r, c) ? t->item(r, c)->text() : QString());
  return out;
}

// Matches the whole text, so the labels are part of what the tests fix. The search covers only w's
// descendants, so passing a smaller container narrows it to that part of the window. Null means no
// such button, which ownersMode uses to check for a label.
QPushButton* button(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}
}  // namespace

// Qt Test runs a slot once per row of its _data partner, and once if it has none. The tests share
// no dialog: each builds a Requerimento::Data, opens a RequerimentoDialog on it, drives the
// widgets by object name or button text, and compares what is shown with what dlg.data() returns.
// Answers to message boxes and file pickers are queued in a MrvdTestResponder before the action
// that opens them.
class TstRequerimentoDialog : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this once before the first test, so the dialogs below are all built with the
  // Enter and wheel rules already in force.
  void initTestCase() {
    // As both programs start.
    EnterSaves::installAppWide();
    WheelScrollsArea::installAppWide();
  }
  void divide_data();
  void divide();
  void cpfMask_data();
  void cpfMask();
  void spousePicker_data();
  void spousePicker();
  void requestText();
  void partiesTables();
  void ownersFile_data();
  void ownersFile();
  void ownersFileCut();
  void ownersMode();
  void enterAndWheel_data();
  void enterAndWheel();
  void blanksNamed_data();
  void blanksNamed();
};

void TstRequerimentoDialog::divide_data() {
  QTest::addColumn<QList<int>>("condicoes");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("none") << QList<int>{} << QStringList{};
  QTest::newRow("one") << QList<int>{0} << QStringList{"100,00%"};
  // The share is cut, not rounded, to two decimals, and the last sharing holder takes the rest:
  // 100 / 3 gives 33,33 twice and then 33,34. The usufructuary gets no share and is not counted in
  // the divisor, while condicao 1 counts like condicao 0.
  QTest::newRow("three, a usufructuary among them")
      << QList<int>{0, 2, 1, 0} << QStringList{"33,33%", "usufrutuário", "nu · 33,33%", "33,34%"};
  // 100 / 7 is 14,2857..., cut to 14,28. Six of those make 85,68, so the last holder gets 14,32
  // and the sum stays exactly 100,00.
  QTest::newRow("seven") << QList<int>{0, 0, 0, 0, 0, 0, 0}
                         << QStringList{"14,28%", "14,28%", "14,28%", "14,28%",
                                        "14,28%", "14,28%", "14,32%"};
}

void TstRequerimentoDialog::divide() {
  QFETCH(QList<int>, condicoes);
  QFETCH(QStringList, shown);
  Requerimento::Data d;
  // The starting share of 5 adds up to 100 in none of the rows, so the expected figures can only
  // come from the button.
  for (int i = 0; i < condicoes.size(); ++i)
    d.detentores << holder(QStringLiteral("P%1").arg(i), condicoes[i], 5);
  RequerimentoDialog dlg(d, {}, true);
  auto* table = dlg.findChild<QTableWidget*>("reqDetentores");
  button(&dlg, "Dividir igualmente")->click();
  QCOMPARE(column(table, 3), shown);
  auto* soma = dlg.findChild<QLabel*>("reqSoma");
  // The label is compared with its markup, so the warning colour and the check mark are tested
  // along with the sum.
  QCOMPARE(soma->text(),
           condicoes.isEmpty()
               ? QStringLiteral(
                     "<b>Soma: 0,00%</b> <span style='color:#ed8386;'>— precisa dar 100,00%</span>")
               : QStringLiteral("<b>Soma: 100,00%</b> <span style='color:#3f8f22'>✓</span>"));
  // With no holder there is nothing to generate and nothing to edit: the request stays blocked and
  // the container around the "Tipo" field is disabled.
  QCOMPARE(dlg.podeGerar(), !condicoes.isEmpty());
  QCOMPARE(dlg.findChild<QWidget*>("reqTipo")->parentWidget()->isEnabled(), !condicoes.isEmpty());
}

void TstRequerimentoDialog::cpfMask_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  QTest::newRow("eleven digits") << "12345678909"
                                 << "123.456.789-09";
  // Here the punctuation is typed key by key as well, so the mask must accept separators that are
  // already in place without doubling them.
  QTest::newRow("CNPJ already in form") << "12.345.678/0001-95"
                                        << "12.345.678/0001-95";
  QTest::newRow("fourteen bare digits") << "12345678000195"
                                        << "12.345.678/0001-95";
  // Ten digits fit neither the 11 of a CPF nor the 14 of a CNPJ, so the text is kept as typed,
  // neither padded nor erased.
  QTest::newRow("ten digits stay") << "1234567890"
                                   << "1234567890";
}

void TstRequerimentoDialog::cpfMask() {
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  Requerimento::Data d;
  d.detentores << holder("Ana");
  RequerimentoDialog dlg(d, {}, true);
  dlg.show();
  auto* cpf = dlg.findChild<QLineEdit*>("reqCpf");
  cpf->setFocus();
  cpf->selectAll();
  QTest::keyClicks(cpf, typed);
  QTest::keyClick(cpf, Qt::Key_Return);  // the field is done
  QCOMPARE(cpf->text(), stored);
  // The formatted number has to reach three places: the field itself, the holder's data and column
  // 1 of the holders table.
  QCOMPARE(dlg.data().detentores[0].titular.cpf, stored);
  QCOMPARE(column(dlg.findChild<QTableWidget*>("reqDetentores"), 1), QStringList{stored});
}

void TstRequerimentoDialog::spousePicker_data() {
  QTest::addColumn<int>("selected");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("estadoAntes");
  QTest::addColumn<bool>("feminina");
  QTest::addColumn<QStringList>("holdersAfter");
  QTest::addColumn<QString>("spouse");
  QTest::addColumn<bool>("spouseFeminine");
  QTest::addColumn<QString>("estadoDepois");
  QTest::addColumn<double>("pct");
  // Holders: Ana Prado (40), João Silva (35), Rui Prado (25).
  QTest::newRow("a holder in other capitals joins the selected one")
      << 2 << "ANA PRADO|111"
      << "solteiro" << false << QStringList{"João Silva", "Rui Prado"} << "Ana Prado" << true
      << "casado" << 65.0;
  // Nobody in the list has this name, so no holder is removed and the share stays at 35. The name
  // keeps its mixed capitals, and the blank marital status becomes "casado".
  QTest::newRow("no match: a new spouse, gender from the name in capitals")
      << 1 << "RAQUEL Souza|"
      << "" << false << QStringList{"Ana Prado", "João Silva", "Rui Prado"} << "RAQUEL Souza"
      << true << "casado" << 35.0;
  // The new marital status follows the gender of the selected holder, not that of the spouse.
  QTest::newRow("a feminine holder becomes casada")
      << 0 << "Pedro Lima|222"
      << "solteira" << true << QStringList{"Ana Prado", "João Silva", "Rui Prado"} << "Pedro Lima"
      << false << "casada" << 40.0;
  // A status that already says married is left untouched, down to its capital letter.
  QTest::newRow("already casado stays")
      << 1 << "Maria Souza|"
      << "Casado" << false << QStringList{"Ana Prado", "João Silva", "Rui Prado"} << "Maria Souza"
      << true << "Casado" << 35.0;
}

void TstRequerimentoDialog::spousePicker() {
  QFETCH(int, selected);
  QFETCH(QString, entry);
  QFETCH(QString, estadoAntes);
  QFETCH(bool, feminina);
  QFETCH(QStringList, holdersAfter);
  QFETCH(QString, spouse);
  QFETCH(bool, spouseFeminine);
  QFETCH(QString, estadoDepois);
  QFETCH(double, pct);
  Requerimento::Data d;
  d.detentores << holder("Ana Prado", 0, 40, true) << holder("João Silva", 0, 35)
               << holder("Rui Prado", 0, 25);
  // Only the selected holder gets the row's status and gender; the other two keep what holder()
  // gave them.
  d.detentores[selected].estadoCivil = estadoAntes;
  d.detentores[selected].titular.feminino = feminina;
  RequerimentoDialog dlg(d, {entry}, true);
  auto* table = dlg.findChild<QTableWidget*>("reqDetentores");
  table->setCurrentCell(selected, 0);
  auto* picker = dlg.findChild<QComboBox*>("reqPuxarConjuge");
  // Entries have the form "name|number" and the picker shows only the part before the bar. Index 0
  // is the resting position, so the first entry sits at index 1.
  QCOMPARE(picker->itemText(1), entry.section('|', 0, 0).trimmed());
  picker->setCurrentIndex(1);
  // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so the
  // test emits it by hand.
  emit picker->activated(1);
  const Requerimento::Data out = dlg.data();
  QStringList names;
  for (const Detentor& h : out.detentores) names << h.titular.nome;
  QCOMPARE(names, holdersAfter);
  // The selected holder may have moved up: when Ana Prado leaves row 0, Rui Prado goes from row 2
  // to row 1. The checks below look the row up by name instead of reusing the old index.
  const int now = holdersAfter.indexOf(d.detentores[selected].titular.nome);
  QCOMPARE(dlg.findChild<QLineEdit*>("reqNome")->text(), d.detentores[selected].titular.nome);
  QCOMPARE(out.detentores[now].conjuge.nome, spouse);
  QCOMPARE(out.detentores[now].conjuge.feminino, spouseFeminine);
  QCOMPARE(out.detentores[now].estadoCivil, estadoDepois);
  QCOMPARE(out.detentores[now].percentual, pct);
  // The picker returns to its resting entry, ready for another choice.
  QCOMPARE(picker->currentIndex(), 0);
  QCOMPARE(column(table, 2)[now], spouse);
}

void TstRequerimentoDialog::requestText() {
  Requerimento::Data d;
  d.detentores << holder("Ana", 0, 100);
  RequerimentoDialog dlg(d, {}, true);
  auto* text = dlg.findChild<QPlainTextEdit*>("reqTextoPedido");
  auto* pedido = dlg.findChild<QComboBox*>("reqPedido");
  QCOMPARE(text->toPlainText(), Requerimento::textoPadrao(Requerimento::Retificacao, false));
  MrvdTestResponder r;
  pedido->setCurrentIndex(1);  // unedited: replaced without a question
  QCOMPARE(r.calls().size(), 0);
  QCOMPARE(text->toPlainText(), Requerimento::textoPadrao(Requerimento::SoAverbacao, false));
  text->setFocus();
  QTest::keyClicks(text, "X");
  // The answer is queued before the index changes, because the question opens inside that call.
  r.button(QMessageBox::No);
  pedido->setCurrentIndex(0);
  QCOMPARE(r.calls().size(), 1);
  QCOMPARE(r.calls()[0].text,
           QStringLiteral("Trocar o texto do pedido pelo texto padrão deste tipo de pedido?"));
  // "No" keeps the typed text but does not undo the new request type: the standard text restored
  // below is the one for Retificacao, index 0.
  QVERIFY(text->toPlainText().contains("X"));
  QCOMPARE(dlg.data().textoPedido, text->toPlainText());
  button(&dlg, "Voltar ao texto padrão")->click();
  QCOMPARE(text->toPlainText(), Requerimento::textoPadrao(Requerimento::Retificacao, false));
  // A text equal to the standard one is stored as an empty string, so the data holds wording only
  // when the user has changed it.
  QCOMPARE(dlg.data().textoPedido, QString());
  pedido->setCurrentIndex(1);
  // After the reset the text counts as unedited again, so this change of type asks nothing and the
  // count stays at the earlier single question.
  QCOMPARE(r.calls().size(), 1);
}

void TstRequerimentoDialog::partiesTables() {
  Requerimento::Data d;
  d.confrontantes << Requerimento::Notificado{"Mat. 1", "Xavier", "Rua A", "",
                                              "13.100-000 - Campinas/SP"};
  RequerimentoDialog dlg(d, {}, true);
  auto* outros = dlg.findChild<QTableWidget*>("reqOutros");
  // Searching from the table's own container makes sure that the "Adicionar" pressed is the one
  // belonging to this table.
  QWidget* box = outros->parentWidget();
  button(box, "Adicionar")->click();
  button(box, "Adicionar")->click();
  // Two rows were added, but a row holding only spaces counts as empty and is left out of the
  // data. The other row survives on a single filled cell, whose outer spaces are trimmed.
  outros->item(1, 0)->setText("   ");
  outros->item(0, 4)->setText(" 18.000-000 - Itapeva/SP ");
  const Requerimento::Data out = dlg.data();
  QCOMPARE(out.outros.size(), 1);
  QCOMPARE(out.outros[0].cepCidade, QStringLiteral("18.000-000 - Itapeva/SP"));
  QCOMPARE(out.outros[0].titulo, QString());
  // Reading the window back must also return the neighbours it was opened with, unchanged by the
  // edits to the other table.
  QCOMPARE(out.confrontantes.size(), 1);
  QCOMPARE(out.confrontantes[0].nome, QStringLiteral("Xavier"));
  QCOMPARE(out.confrontantes[0].cepCidade, QStringLiteral("13.100-000 - Campinas/SP"));
}

void TstRequerimentoDialog::ownersFile_data() {
  QTest::addColumn<QString>("imovel");
  QTest::addColumn<QString>("proposed");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("written");
  // Without a property name the proposal falls back to a fixed file name. A typed name without the
  // extension has it appended: "a" is written as "a.mrvdprop".
  QTest::newRow("empty name") << ""
                              << "Proprietarios.mrvdprop"
                              << "a"
                              << "a.mrvdprop";
  // The slash, the colon and the question mark each become an underscore, while spaces and accents
  // stay. The extension is recognised in any case, so "b.MRVDPROP" does not get a second one.
  QTest::newRow("slash and accents") << "Fazenda Boa Vista / Gleba 2: Ção?"
                                     << "Fazenda Boa Vista _ Gleba 2_ Ção_.mrvdprop"
                                     << "b.MRVDPROP"
                                     << "b.MRVDPROP";
}

void TstRequerimentoDialog::ownersFile() {
  QFETCH(QString, imovel);
  QFETCH(QString, proposed);
  QFETCH(QString, typed);
  QFETCH(QString, written);
  QTemporaryDir dir;
  Requerimento::Data d;
  d.imovel = imovel;
  d.oficialDe = "CAMPINAS/SP";
  d.detentores << holder("Ana Prado", 0, 60, true) << holder("Rui", 1, 40);
  d.detentores[0].titular.cpf = "123.456.789-09";
  RequerimentoDialog dlg(d, {}, true);
  dlg.modoProprietarios();
  QVERIFY(dlg.windowTitle().endsWith(imovel.trimmed().isEmpty() ? QStringLiteral("imóvel")
                                                                : imovel.trimmed()));
  MrvdTestResponder r;
  r.path(dir.filePath(typed));
  button(&dlg, "Salvar como...")->click();
  QCOMPARE(QFileInfo(r.calls()[0].startPath).fileName(), proposed);
  const QString path = dir.filePath(written);
  // Python reads the file back, so the check does not depend on the Qt code that wrote it. A file
  // that is not valid UTF-8 JSON fails here.
  const QJsonObject o = RunTool::pythonJson(
      "import sys, json\nd = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "print(json.dumps({'keys': list(d.keys()), 'formato': d['formato'], 'oficialDe': "
      "d['oficialDe'], 'versao': d['versao'],"
      " 'nomes': [h['titular']['nome'] for h in d['detentores']], 'cpf': "
      "d['detentores'][0]['titular']['cpf'],"
      " 'pct': [h['percentual'] for h in d['detentores']]}))",
      {path});
  // Comparing the full key list also proves what is left out: the property name set above is not
  // in the file.
  QCOMPARE(o.value("keys").toVariant().toStringList(),
           (QStringList{"confrontantes", "detentores", "formato", "oficialDe", "outros", "pedido",
                        "textoPedido", "versao"}));
  QCOMPARE(o.value("formato").toString(), QStringLiteral("Marvendo proprietarios"));
  // The key is written but its value is blank, although the dialog was opened with "CAMPINAS/SP":
  // an owners file does not carry this field of the request.
  QCOMPARE(o.value("oficialDe").toString(), QString());
  QCOMPARE(o.value("versao").toInt(), 1);
  QCOMPARE(o.value("nomes").toVariant().toStringList(), (QStringList{"Ana Prado", "Rui"}));
  QCOMPARE(o.value("cpf").toString(), QStringLiteral("123.456.789-09"));
  QCOMPARE(o.value("pct").toArray(), (QJsonArray{60, 40}));

  // Import into a dialog with other holders; an empty list changes nothing.
  RequerimentoDialog other(Requerimento::Data{}, {}, true);
  QFile empty(dir.filePath("vazio.mrvdprop"));
  QVERIFY(empty.open(QIODevice::WriteOnly));
  empty.write(R"({"detentores": [], "formato": "Marvendo proprietarios"})");
  empty.close();
  // Two answers are queued in the order they are needed: the file to open, then Ok for the message
  // that it holds no owners.
  r.path(empty.fileName()).button(QMessageBox::Ok);
  button(&other, "Importar...")->click();
  QCOMPARE(r.calls().last().text,
           QStringLiteral("Arquivo sem proprietários:\n") + empty.fileName());
  QVERIFY(other.data().detentores.isEmpty());
  QVERIFY(other.importarProprietarios(path));
  QCOMPARE(other.data().detentores.size(), 2);
  // After an import the first owner is selected and shown in the form.
  QCOMPARE(other.findChild<QLineEdit*>("reqNome")->text(), QStringLiteral("Ana Prado"));
}

void TstRequerimentoDialog::ownersFileCut() {
  QTemporaryDir dir;
  const QString path = dir.filePath("donos.mrvdprop");
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("old owners");
  old.close();
  Requerimento::Data d;
  // Forty holders with long names push the file past the 2048 bytes allowed below, and 40 × 2.5
  // keeps the shares at 100.
  for (int i = 0; i < 40; ++i)
    d.detentores << holder(QStringLiteral("Proprietário com um nome longo %1").arg(i), 0, 2.5);
  RequerimentoDialog dlg(d, {}, true);
  // A size limit under the file's size: the write is cut short (root ignores permissions,
  // not this limit).
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  rlimit small = was;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again without privileges.
  small.rlim_cur = 2048;
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = dlg.salvarProprietarios(path);
  // The limit is lifted before the result is checked, since a failing QVERIFY leaves the function
  // at once and would leave the limit on for the tests that follow.
  setrlimit(RLIMIT_FSIZE, &was);
  QVERIFY(!ok);
  QVERIFY(old.open(QIODevice::ReadOnly));
  // A failed save must leave the previous file whole, so the new content may not be written
  // straight over it. The same path then saves normally once the limit is gone.
  QCOMPARE(old.readAll(), QByteArray("old owners"));
  old.close();
  QVERIFY(dlg.salvarProprietarios(path));
  // Larger than 16 MiB: not an owners file.
  QFile big(dir.filePath("big.mrvdprop"));
  QVERIFY(big.open(QIODevice::WriteOnly));
  // The content is valid JSON with one owner, so only its size can cause the refusal: the padding
  // alone is kMaxArquivoProprietarios bytes, and the text around it takes the file over the limit.
  big.write(R"({"detentores": [{"titular": {"nome": "A"}}], "x": ")");
  big.write(QByteArray(RequerimentoDialog::kMaxArquivoProprietarios, 'a'));
  big.write("\"}");
  big.close();
  QVERIFY(!dlg.importarProprietarios(big.fileName()));
  QVERIFY(dlg.importarProprietarios(path));
  QCOMPARE(dlg.data().detentores.size(), 40);
}

void TstRequerimentoDialog::ownersMode() {
  Requerimento::Data d;
  d.detentores << holder("Ana", 0, 50) << holder("Rui", 0, 0) << holder("Lia", 2, 0, true);
  RequerimentoDialog dlg(d, {}, true);
  dlg.modoProprietarios();
  auto* table = dlg.findChild<QTableWidget*>("reqDetentores");
  // The mark belongs to the first row, not to a person: after the moves below it stands beside
  // whoever is at the top.
  QCOMPARE(column(table, 0), (QStringList{"Ana  · detentor SIGEF", "Rui", "Lia"}));
  QCOMPARE(column(table, 3), (QStringList{"50,00%", "0,00%", "usufrutuária"}));
  // A zero share is coloured as a warning.
  QCOMPARE(table->item(1, 3)->foreground().color(), QColor("#e5484d"));
  QVERIFY(!table->isColumnHidden(4));
  QCOMPARE(button(&dlg, "+ Adicionar proprietário") != nullptr, true);
  // isVisibleTo asks whether the button would show if the dialog did; the dialog is not shown in
  // this test, so isVisible would be false in any case.
  QVERIFY(!dlg.findChild<QWidget*>("reqGerar")->isVisibleTo(&dlg));
  table->setCurrentCell(2, 0);
  dlg.findChild<QPushButton*>("reqSubir")->click();
  QCOMPARE(column(table, 0), (QStringList{"Ana  · detentor SIGEF", "Lia", "Rui"}));
  // The two rows trade places and those between them stay: Ana, Lia, Rui becomes Rui, Lia, Ana.
  // Taking out row 0 and inserting it at row 2 would give Lia, Rui, Ana instead.
  dlg.moverDetentor(0, 2);
  QCOMPARE(column(table, 0), (QStringList{"Rui  · detentor SIGEF", "Lia", "Ana"}));
  // An option is matched with its exact capitals, so this call changes nothing and the next one
  // does. The change lands on index 2, which shows that the form follows the moved holder to its
  // new row.
  dlg.definirCampo("reqTipo", "pessoa jurídica");
  QCOMPARE(dlg.data().detentores[2].tipo, 0);
  dlg.definirCampo("reqTipo", "Pessoa jurídica");
  QCOMPARE(dlg.data().detentores[2].tipo, 1);
  // The shares add up to only 50 here, and this mode still accepts the save.
  button(&dlg, "Salvar")->click();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TstRequerimentoDialog::enterAndWheel_data() {
  QTest::addColumn<bool>("owners");  // "Inserir Proprietários", else the whole request
  QTest::addColumn<QString>("field");
  QTest::newRow("owners: Enter in Profissão") << true << "reqProfissao";
  QTest::newRow("owners: Enter in CPF") << true << "reqCpf";
  QTest::newRow("request: Enter in Profissão") << false << "reqProfissao";
}

// Enter in a field presses the save button of the mode, never "+ Adicionar proprietário";
// the wheel over the closed "Tipo" box scrolls the form and leaves "Pessoa física".
void TstRequerimentoDialog::enterAndWheel() {
  QFETCH(bool, owners);
  QFETCH(QString, field);
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  Requerimento::Data d;
  d.detentores << holder("Ana", 0, 100);
  RequerimentoDialog dlg(d, {}, true);
  if (owners) dlg.modoProprietarios();
  dlg.resize(1366, 728);
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  auto* tipo = dlg.findChild<QComboBox*>("reqTipo");
  auto* scroll = dlg.findChild<QScrollArea*>();
  QVERIFY(tipo && scroll);
  QCOMPARE(tipo->currentText(), QStringLiteral("Pessoa física"));
  // Three times the visible height guarantees a scroll range, whatever height the form needs by
  // itself, and leaves room for both turns of the loop.
  scroll->widget()->setMinimumHeight(scroll->viewport()->height() * 3);
  QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
  // A combo box normally changes its choice on the wheel, so the rule is tried both without and
  // with the keyboard focus on it.
  for (bool focused : {false, true}) {
    if (focused) {
      tipo->setFocus(Qt::TabFocusReason);
      QTRY_VERIFY(tipo->hasFocus());
    }
    const int at = scroll->verticalScrollBar()->value();
    const QPointF c(tipo->width() / 2.0, tipo->height() / 2.0);
    // An angle delta of -120 is one ordinary wheel notch downwards, which would otherwise move the
    // box to its next entry.
    QWheelEvent e(c, tipo->mapToGlobal(c), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(tipo, &e);
    QCOMPARE(tipo->currentText(), QStringLiteral("Pessoa física"));
    QVERIFY2(scroll->verticalScrollBar()->value() > at, "the form did not scroll");
  }
  auto* edit = dlg.findChild<QLineEdit*>(field);
  QVERIFY(edit);
  edit->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(edit->hasFocus());
  QTest::keyClicks(edit, QStringLiteral("agricultor"));
  QTest::keyClick(edit, Qt::Key_Return);
  // Still one holder: Enter did not press the button that adds another.
  QCOMPARE(dlg.data().detentores.size(), 1);
  if (owners) {
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  } else {
    // "Gerar Requerimento (.docx)" checks what the request still lacks before anything.
    QVERIFY(responder.calls().size() <= 1);
  }
}

void TstRequerimentoDialog::blanksNamed_data() {
  QTest::addColumn<bool>("owners");  // "Inserir Proprietários", else the whole request
  QTest::addColumn<QString>("faltam");
  QTest::addColumn<QString>("box");
  QTest::addColumn<bool>("accepted");
  // No owner: the list names them, and Enter saves nothing.
  QTest::newRow("owners: none") << true << "Falta(m) 1: proprietários"
                                << "Nada foi gravado: falta(m) 1: proprietários.\n\nAdicione ao "
                                   "menos um proprietário antes de salvar."
                                << false;
  // The place and date of signing, blank, are named with the rest before writing.
  QTest::newRow("request: place and date blank") << false << ""
                                                 << "" << false;
}

void TstRequerimentoDialog::blanksNamed() {
  QFETCH(bool, owners);
  QFETCH(QString, faltam);
  QFETCH(QString, box);
  QFETCH(bool, accepted);
  MrvdTestResponder responder;
  responder.button(QMessageBox::Ok);
  Requerimento::Data d;
  // The request row fills in the other fields and leaves the holder's address and the place and
  // date of signing blank, so these end the list. The owners row keeps the data empty.
  if (!owners) {
    d.oficialDe = QStringLiteral("Lavras");
    d.matricula = QStringLiteral("1");
    d.imovel = QStringLiteral("Sítio");
    d.rtNome = QStringLiteral("RT");
    d.detentores << holder("Ana", 0, 100);
  }
  RequerimentoDialog dlg(d, {}, true);
  if (owners) dlg.modoProprietarios();
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  // Drops the tags so that the comparison covers the wording and not the colours.
  auto plain = [](QString html) {
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html;
  };
  if (owners) {
    QCOMPARE(plain(dlg.textoFaltando()), faltam);
    // Enter in a field presses "Salvar", as the button itself does.
    auto* edit = dlg.findChild<QLineEdit*>("reqProfissao");
    QVERIFY(edit);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Return);
    button(&dlg, "Salvar")->click();
    // Enter and the click each open the box once, with the same text.
    QCOMPARE(responder.calls().size(), 2);
    QCOMPARE(responder.calls()[1].text, box);
    responder.button(QMessageBox::Ok);
    QCOMPARE(responder.calls()[0].text, box);
  } else {
    // "Gerar Requerimento (.docx)" asks with the whole list; "Não" writes nothing.
    responder.clear();
    // The Ok queued at the start must not answer this question, so the responder is cleared before
    // "No" is queued.
    responder.button(QMessageBox::No);
    dlg.findChild<QPushButton*>("reqGerar")->click();
    QCOMPARE(responder.calls().size(), 1);
    // Only the end of the message is fixed here: the three blanks in order, the address with its
    // holder's name, and the question.
    QVERIFY2(responder.calls()[0].text.endsWith(
                 QStringLiteral("• endereço de Ana\n• cidade/UF da assinatura\n• data da "
                                "assinatura\n\nGerar assim mesmo (com esses trechos em branco)?")),
             qPrintable(responder.calls()[0].text));
  }
  QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
  // Neither the refused save nor the declined question closes the window, so the user can fill in
  // what is missing.
  QVERIFY(dlg.isVisible());
  QCOMPARE(dlg.data().detentores.size(), owners ? 0 : 1);
}

QTEST_MAIN(TstRequerimentoDialog)
#include "tst_requerimento_dialog.moc"
