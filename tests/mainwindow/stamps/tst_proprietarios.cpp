// The drawing's owner list: block rows to holders and back, which form wins, what
// documents print, and storing both forms as one undo step.
#include <QtTest>

#include "mainwindow/stamps/Proprietarios.h"
#include "tests/mainwindow/WindowTestUtil.h"
#include "tests/mainwindow/stamps/InfoBlockDescribe.h"

using Owner = CadCanvas::PropertyInfoOwner;
using Holder = Requerimento::Detentor;

namespace {

// "nome|cpfCnpj|condicao"
QList<Owner> rowsOf(const QStringList& specs) {
  QList<Owner> out;
  for (const QString& s : specs) {
    const QStringList f = s.split(QLatin1Char('|'));
    Owner o;
    // QStringList::value gives an empty text past the end, so a short spec is allowed and a
    // missing condition becomes 0. Nothing is trimmed here: blanks reach the code under test as
    // written.
    o.nome = f.value(0);
    o.cpfCnpj = f.value(1);
    o.condicao = f.value(2).toInt();
    out.append(o);
  }
  return out;
}

// "titular nome|titular cpf|spouse nome|spouse cpf|percentual|condicao"; stored holders
// are fully qualified so that what is carried over shows.
QList<Holder> storedOf(const QStringList& specs) {
  QList<Holder> out;
  for (const QString& s : specs) {
    const QStringList f = s.split(QLatin1Char('|'));
    Holder h;
    h.titular.nome = f.value(0);
    h.titular.cpf = f.value(1);
    h.titular.rg = QStringLiteral("RG-") + f.value(0);
    h.titular.profissao = QStringLiteral("agricultor");
    h.conjuge.nome = f.value(2);
    h.conjuge.cpf = f.value(3);
    // Civil status and property regime are set only with a named spouse. "JOÃO silva||||40|1"
    // gives a single holder without a document, with 40 percent and condition 1.
    if (!h.conjuge.nome.isEmpty()) {
      h.estadoCivil = QStringLiteral("casado");
      h.regimeBens = QStringLiteral("comunhão parcial");
    }
    h.endereco = QStringLiteral("Rua A, 1");
    h.percentual = f.value(4).toDouble();
    h.condicao = f.value(5).toInt();
    out.append(h);
  }
  return out;
}

// Joins eight parts with seven slashes, so an empty field keeps its place and a value in the wrong
// field shows.
QString person(const Requerimento::Pessoa& p) {
  return QStringList{p.nome,      p.cpf,   p.rg,       p.nacionalidade,
                     p.profissao, p.email, p.filiacao, p.feminino ? "F" : "M"}
      .join(QLatin1Char('/'));
}

// Every field of a holder.
QString describe(const Holder& h) {
  // Each arg call fills the lowest-numbered markers still left, so the calls must follow the
  // marker order: one, three, one, four and one value make ten. The share is printed with two
  // decimals, which is the precision the expected texts compare.
  return QStringLiteral(
             "tipo=%1 titular=%2 civil=%3 regime=%4 lei=%5 conjuge=%6 repr=%7 end=%8 pct=%9 "
             "cond=%10")
      .arg(h.tipo)
      .arg(person(h.titular), h.estadoCivil, h.regimeBens)
      .arg(h.leiDivorcio)
      .arg(person(h.conjuge), person(h.representante), h.endereco,
           QString::number(h.percentual, 'f', 2))
      .arg(h.condicao);
}

QStringList describeAll(const QList<Holder>& list) {
  QStringList out;
  for (const Holder& h : list) out << describe(h);
  return out;
}

QStringList describeRows(const QList<Owner>& list) {
  return InfoBlockDescribe::owners(list);
}

// What person() gives for an untouched Pessoa: seven slashes between empty parts, then M because
// feminino is false.
const QString kNobody = QStringLiteral("///////M");

}  // namespace

class TstProprietarios : public QObject {
  Q_OBJECT
 private slots:
  void detentores_data();
  void detentores();
  void vizinhos();
  void donosDosDetentores();
  void qualListaVale();
  void paraDocumentos();
  void gravarEDesfazer();
  void gravarSemMudanca();
  void eOutros_data();
  void eOutros();
};

void TstProprietarios::detentores_data() {
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<QStringList>("expected");
  const QString joao = "João Silva|111.222.333-44|Maria Silva|555.666.777-88|100|0";
  // The RG, profession and address come only from storedOf, so finding them in a result proves
  // that the stored holder was reused rather than built from the row.
  const QString joaoCopy = QStringLiteral(
                               "tipo=0 titular=João Silva/111.222.333-44/RG-João "
                               "Silva//agricultor///M civil=casado regime=comunhão parcial "
                               "lei=0 conjuge=Maria Silva/555.666.777-88//////M repr=") +
                           kNobody + " end=Rua A, 1 pct=100.00 cond=0";
  // Two rows become one holder. The wife's bare 55566677788 has the same digits as the stored
  // 555.666.777-88, so her row is taken as the spouse and not as a second owner.
  QTest::newRow("husband and wife rows, wife the stored spouse")
      << QStringList{"João Silva|111.222.333-44|0", "Maria Silva|55566677788|0"}
      << QStringList{joao} << QStringList{joaoCopy};
  // One differing digit group makes her a holder of her own, marked feminine, with none of the
  // stored details. João keeps his 100 percent, and she gets 0.
  QTest::newRow("wife with other digits than the stored spouse")
      << QStringList{"João Silva|111.222.333-44|0", "Maria Silva|999.666.777-88|0"}
      << QStringList{joao}
      << QStringList{
             joaoCopy,
             "tipo=0 titular=Maria Silva/999.666.777-88//////F civil= regime= lei=0 conjuge=" +
                 kNobody + " repr=" + kNobody + " end= pct=0.00 cond=0"};
  // A row without digits may match by name, after trimming and ignoring case. The row supplies the
  // name's spelling and the condition, 0 in place of the stored 1; the RG, address and 40 percent
  // stay as stored.
  QTest::newRow("no digits: name ignoring case")
      << QStringList{"  joão SILVA |  |0"} << QStringList{"JOÃO silva||||40|1"}
      << QStringList{
             "tipo=0 titular=joão SILVA//RG-JOÃO silva//agricultor///M civil= regime= lei=0 "
             "conjuge=" +
             kNobody + " repr=" + kNobody + " end=Rua A, 1 pct=40.00 cond=0"};
  // The row has digits and they differ, so the equal name does not count. RG, profession and
  // address are not carried over, and the new holder gets the full 100.
  QTest::newRow("digits: never by name")
      << QStringList{"João Silva|123|0"} << QStringList{"João Silva|111.222.333-44|||100|0"}
      << QStringList{"tipo=0 titular=João Silva/123//////M civil= regime= lei=0 conjuge=" +
                     kNobody + " repr=" + kNobody + " end= pct=100.00 cond=0"};
  // Equal digits match despite the different name and punctuation, and the row's own texts win.
  // Condition 2 also turns the stored 60 percent into 0.
  QTest::newRow("punctuated row, bare stored digits")
      << QStringList{"Pedro|111.222.333-44|2"} << QStringList{"Pedro Velho|11122233344|||60|0"}
      << QStringList{
             "tipo=0 titular=Pedro/111.222.333-44/RG-Pedro Velho//agricultor///M civil= regime= "
             "lei=0 "
             "conjuge=" +
             kNobody + " repr=" + kNobody + " end=Rua A, 1 pct=0.00 cond=2"};
  // Shared middle of the expected text for a holder built from a row alone: no civil status,
  // spouse, representative or address.
  const QString newTail =
      " civil= regime= lei=0 conjuge=" + kNobody + " repr=" + kNobody + " end= ";
  // 100 / 3 is rounded to 33.33 and the last holder takes the rest, 33.34, so the shares add up to
  // 100. Condition 1 does not exclude Carlos from a share.
  QTest::newRow("three new owners share 100")
      << QStringList{"Ana|1|0", "Bruno|2|0", "Carlos|3|1"} << QStringList{}
      << QStringList{"tipo=0 titular=Ana/1//////F" + newTail + "pct=33.33 cond=0",
                     "tipo=0 titular=Bruno/2//////M" + newTail + "pct=33.33 cond=0",
                     "tipo=0 titular=Carlos/3//////M" + newTail + "pct=33.34 cond=1"};
  // Bruno, with condition 2, gets 0, and the 100 is divided between the other two.
  QTest::newRow("an usufructuary has no share")
      << QStringList{"Ana|1|1", "Bruno|2|2", "Carla|3|0"} << QStringList{}
      << QStringList{"tipo=0 titular=Ana/1//////F" + newTail + "pct=50.00 cond=1",
                     "tipo=0 titular=Bruno/2//////M" + newTail + "pct=0.00 cond=2",
                     "tipo=0 titular=Carla/3//////F" + newTail + "pct=50.00 cond=0"};
  // The document with 14 digits gives tipo 1. Condition 7 is limited to 2, which removes the
  // share, and -3 is limited to 0. The blank row is dropped, while Joana stays on her name alone,
  // so two holders share the 100 at 50 each.
  QTest::newRow("company, upper-case feminine, condition limited")
      << QStringList{"Agro Ltda|12.345.678/0001-90|0", "ANA PAULA|1|7", "  |  |0", "Joana|-|-3"}
      << QStringList{}
      << QStringList{
             "tipo=1 titular=Agro Ltda/12.345.678/0001-90//////M" + newTail + "pct=50.00 cond=0",
             "tipo=0 titular=ANA PAULA/1//////F" + newTail + "pct=0.00 cond=2",
             "tipo=0 titular=Joana/-//////F" + newTail + "pct=50.00 cond=0"};
  QTest::newRow("no rows: stored unchanged")
      << QStringList{} << QStringList{joao} << QStringList{joaoCopy};
  // Punctuation without any digit does not count as a document, so this row is as blank as an
  // empty one.
  QTest::newRow("only blank rows: stored unchanged")
      << QStringList{" | . - |0"} << QStringList{joao} << QStringList{joaoCopy};
}

void TstProprietarios::detentores() {
  QFETCH(QStringList, rows);
  QFETCH(QStringList, stored);
  QFETCH(QStringList, expected);
  QCOMPARE(describeAll(detentoresDoBloco(rowsOf(rows), storedOf(stored), nullptr)), expected);
}

void TstProprietarios::vizinhos() {
  CadCanvas c;
  CadCanvas::ConfrontanteEntry e;
  // Each field is a list separated by semicolons, and the same position in every list belongs to
  // the same person. Beatriz's digits match the second document, so the second item of each list
  // is hers, with the blank before "professora" trimmed.
  e.cpfCnpj = "111.111.111-11; 222.222.222-22";
  e.rg = "RG1;RG2";
  e.nacionalidade = "brasileira;portuguesa";
  e.profissao = "médico; professora";
  e.estadoCivil = "solteiro;viúva";
  e.regimeBens = "";
  e.endereco = "Rua 1;Rua 2";
  CadCanvas::ConfrontanteEntry later = e;  // a later entry does not overwrite
  later.rg = "X;Y";
  // The first entry leaves the regime empty, so the later one may fill it in; its "Y" must not
  // replace the RG2 already found.
  later.regimeBens = ";separação total";
  c.confrontantes = {e, later};
  const auto got = detentoresDoBloco(rowsOf({"Beatriz|22222222222|0"}), {}, &c);
  QCOMPARE(describeAll(got),
           QStringList{"tipo=0 titular=Beatriz/22222222222/RG2/portuguesa/professora///M "
                       "civil=viúva regime=separação "
                       "total lei=0 conjuge=" +
                       kNobody + " repr=" + kNobody + " end=Rua 2 pct=100.00 cond=0"});
}

void TstProprietarios::donosDosDetentores() {
  // The second holder has only blanks for name and document. It must give no row, although
  // storedOf also fills in its profession and address.
  QList<Holder> h = storedOf({"João|111|Maria|222|50|1", " | ||||0"});
  Holder company;
  company.tipo = 1;
  company.titular.nome = " Agro ";
  company.titular.cpf = "12345678000190";
  company.conjuge.nome = "ignored";
  company.representante.nome = " Rita ";
  company.representante.cpf = " 333 ";
  company.condicao = 2;
  h.append(company);
  // The leading :: is needed because the slot of the same name hides the free function inside this
  // class. A married holder gives two rows with the same condition, 1 here. A company gives one
  // row, with its spouse ignored, its representative included and the texts trimmed.
  QCOMPARE(
      describeRows(::donosDosDetentores(h)),
      (QStringList{"João|111|1|pf||", "Maria|222|1|pf||", "Agro|12345678000190|2|pj|Rita|333"}));
  // Storing the married holder's rows again gives the same one holder.
  QCOMPARE(describeAll(detentoresDoBloco(::donosDosDetentores(h.mid(0, 1)), h.mid(0, 1), nullptr)),
           describeAll(h.mid(0, 1)));
}

void TstProprietarios::qualListaVale() {
  CadCanvas c;
  Requerimento::Data d;
  d.detentores = storedOf({"Zé|1|||100|0"});
  c.requerimentoCri = Requerimento::toJson(d);
  CadCanvas::PropertyInfoBlock blank, filled, other;
  blank.proprietarios = rowsOf({" |  |0"});
  filled.proprietarios = rowsOf({"zé|  |1", "Novo|2|0"});
  other.proprietarios = rowsOf({"Outro|9|0"});
  // A block whose rows are all blank does not count, so the list stored in the drawing is used.
  c.infoBlocks = {blank};
  QCOMPARE(describeAll(proprietariosDoDesenho(&c)), describeAll(d.detentores));
  // The first block with a filled row wins, even with another filled one after it. Its rows are
  // still matched with the stored holders: "zé" has no digits and finds "Zé" by name.
  c.infoBlocks = {blank, filled, other};
  QCOMPARE(describeAll(proprietariosDoDesenho(&c)),
           describeAll(detentoresDoBloco(filled.proprietarios, d.detentores, &c)));
  QCOMPARE(proprietariosDoDesenho(nullptr).size(), 0);
}

void TstProprietarios::paraDocumentos() {
  CadCanvas c;
  Requerimento::Data d;
  d.detentores = storedOf({"Zé|1|Ana|2|100|0"});
  c.requerimentoCri = Requerimento::toJson(d);
  CadCanvas::PropertyInfoBlock b;
  b.proprietarios = rowsOf({" |5|0"});  // a document but no name
  // A document without a name is not enough to print, so the stored couple is used, one row each.
  // Without a drawing there is nothing to fall back on, and the block's rows come back as they
  // are.
  QCOMPARE(describeRows(donosParaDocumentos(&c, b)), (QStringList{"Zé|1|0|pf||", "Ana|2|0|pf||"}));
  QCOMPARE(describeRows(donosParaDocumentos(nullptr, b)), QStringList{" |5|0|pf||"});
  // One named row is enough to make the block's own list count. It is then returned whole and
  // untrimmed, including the row without a name.
  b.proprietarios = rowsOf({" |5|0", "X| |2"});
  QCOMPARE(describeRows(donosParaDocumentos(&c, b)), (QStringList{" |5|0|pf||", "X| |2|pf||"}));
}

void TstProprietarios::gravarEDesfazer() {
  // A real window is used because the undo below goes through the canvas's key handling.
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  Requerimento::Data d;
  d.textoPedido = "pedido mantido";
  d.detentores = storedOf({"Velho|1|||100|0"});
  c->requerimentoCri = Requerimento::toJson(d);
  CadCanvas::PropertyInfoBlock b;
  b.x = 10;
  b.layer = "0";
  b.proprietarios = rowsOf({"Velho|1|0"});
  c->infoBlocks = {b, b};
  // Taken after the setup, so that the undo is compared with exactly what the drawing held before
  // the one call under test.
  const QJsonObject before = c->requerimentoCri;
  const std::size_t depth = c->undoSnapshots.size();

  const QList<Holder> novos = storedOf({"Novo|2|Nova|3|100|0"});
  gravarProprietarios(c, novos);
  // The stored list and both blocks change together, yet only one snapshot is added; with more, a
  // single Ctrl+Z would leave the forms disagreeing.
  QCOMPARE(c->undoSnapshots.size(), depth + 1);
  const Requerimento::Data after = Requerimento::fromJson(c->requerimentoCri);
  // Only the holders are replaced; the rest of the stored request must survive the write.
  QCOMPARE(after.textoPedido, QStringLiteral("pedido mantido"));
  QCOMPARE(describeAll(after.detentores), describeAll(novos));
  for (const auto& block : c->infoBlocks)
    QCOMPARE(describeRows(block.proprietarios), (QStringList{"Novo|2|0|pf||", "Nova|3|0|pf||"}));

  c->setFocus();
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(c->requerimentoCri, before);
  for (const auto& block : c->infoBlocks)
    QCOMPARE(describeRows(block.proprietarios), QStringList{"Velho|1|0|pf||"});
  // The undo also takes its snapshot off the stack, so the depth is back where it started.
  QCOMPARE(c->undoSnapshots.size(), depth);
}

void TstProprietarios::gravarSemMudanca() {
  CadCanvas c;
  const QList<Holder> h = storedOf({"Zé|1|||100|0"});
  Requerimento::Data d;
  d.detentores = h;
  c.requerimentoCri = Requerimento::toJson(d);
  CadCanvas::PropertyInfoBlock same, differs;
  same.proprietarios = ::donosDosDetentores(h);
  differs.proprietarios = rowsOf({"zé|1|0"});  // texts compare exactly
  // The stored list and the block's rows already say what is being written, so no undo step may
  // appear.
  c.infoBlocks = {same};
  gravarProprietarios(&c, h);
  QCOMPARE(c.undoSnapshots.size(), std::size_t(0));
  // One differing block is enough for a snapshot, even though the stored list and the first block
  // are unchanged. That block then gets the rows as derived from the holders, "Zé" with its
  // capital.
  c.infoBlocks = {same, differs};
  gravarProprietarios(&c, h);
  QCOMPARE(c.undoSnapshots.size(), std::size_t(1));
  QCOMPARE(describeRows(c.infoBlocks.at(1).proprietarios), QStringList{"Zé|1|0|pf||"});
  gravarProprietarios(nullptr, h);  // no drawing: nothing
}

void TstProprietarios::eOutros_data() {
  QTest::addColumn<QStringList>("holders");
  QTest::addColumn<bool>("kept");
  // The count is of rows, not holders: A with spouse B makes two rows, and the single holder C in
  // the next case brings it to three.
  QTest::newRow("two rows clear it") << QStringList{"A|1|B|2|100|0"} << false;
  QTest::newRow("three rows keep it") << QStringList{"A|1|B|2|50|0", "C|3|||50|0"} << true;
}

void TstProprietarios::eOutros() {
  QFETCH(QStringList, holders);
  QFETCH(bool, kept);
  CadCanvas c;
  CadCanvas::PropertyInfoBlock on, off;
  on.proprietario1EOutros = true;
  c.infoBlocks = {on, off};
  gravarProprietarios(&c, storedOf(holders));
  QCOMPARE(c.infoBlocks.at(0).proprietario1EOutros, kept);
  // Storing can clear the flag but does not set it: the block that started without it stays
  // without it, even with three rows.
  QCOMPARE(c.infoBlocks.at(1).proprietario1EOutros, false);
}

QTEST_MAIN(TstProprietarios)
#include "tst_proprietarios.moc"
