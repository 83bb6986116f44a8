// The felled-tree scaling tab: trees of one material, the default sections, the section
// table's diameters, heights typed into the tree table and new tree labels.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "forest/JanelaDuduridez.h"
#include "tests/common/TabelaDigitada.h"
#include "tests/forest/ValorRecusado.h"

using TabelaDigitada::coluna;
using TabelaDigitada::digitar;

namespace {

// Two stands, one for each material, and six felled trees whose materials alternate: P0, E0, P1,
// E1, P2, E2. The row in the tree table is therefore not the index in the project: row 1 of Pinus
// is tree 2. Tests that write to `cubagem[1]` mean E0, the first Eucalipto tree, and depend on
// this order.
Lumbrasi::Projeto projeto() {
  Lumbrasi::Projeto p;
  for (const char* m : {"Eucalipto", "Pinus"}) {
    Inventario::Estrato e;
    e.nome = QString("T-%1").arg(m);
    e.material = m;
    e.anel = {{0, 0}, {100, 0}, {100, 100}};
    p.dados.estratos << e;
  }
  // One `a` serves both materials: each append stores a copy, so changing the id and material
  // afterwards leaves the tree already added alone. Height and sections are left for the tests to
  // fill.
  for (int i = 0; i < 3; ++i) {
    Inventario::ArvoreCubada a;
    a.id = QString("P%1").arg(i);
    a.material = "Pinus";
    p.dados.cubagem << a;
    a.id = QString("E%1").arg(i);
    a.material = "Eucalipto";
    p.dados.cubagem << a;
  }
  return p;
}

}  // namespace

// A test puts its data in `j.projeto` before `abrir` shows the window, then works through clicks
// and typed cells and compares both the tables and the project behind them.
class TstJanelaCubagem : public QObject {
  Q_OBJECT

  static void abrir(JanelaDuduridez& j) {
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    // The page comes first, then its second tab, which holds the tree and section tables used
    // below.
    j.irPara(3);
    j.abasMedicoes->setCurrentIndex(1);
  }

 private slots:
  // The expected texts have decimal commas and thousands points, so the locale is fixed before any
  // window is made rather than taken from the machine.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

  void porMaterial() {
    JanelaDuduridez j;
    j.projeto = projeto();
    abrir(j);
    QCOMPARE(j.materialCubagem->currentText(), QString("Eucalipto"));
    j.materialCubagem->setCurrentIndex(1);
    QCOMPARE(coluna(j.tabCubadas, 0), QStringList({"P0", "P1", "P2"}));
    QList<int> indices;
    // Rows 0, 1 and 2 of the Pinus list must lead back to trees 0, 2 and 4 of the project, or an
    // edit would land on a tree of the other material.
    for (int r = 0; r < 3; ++r) indices << j.indiceCubada(r);
    QCOMPARE(indices, QList<int>({0, 2, 4}));
    QCOMPARE(j.indiceCubada(-1), -1);
    QTest::mouseClick(j.findChild<QPushButton*>("novaCubada"), Qt::LeftButton);
    const auto& nova = j.projeto.dados.cubagem.last();
    // The project holds six trees but the new one is C-04: the three of Pinus count, not the three
    // of Eucalipto. It also takes the chosen material and the stand planted with it.
    QCOMPARE(QStringList({nova.id, nova.talhao, nova.material}),
             QStringList({"C-04", "T-Pinus", "Pinus"}));
    QCOMPARE(j.tabCubadas->currentRow(), 3);
    // Column 3 is the height, so the new tree is ready for its Ht to be typed.
    QCOMPARE(j.tabCubadas->currentColumn(), 3);
    QVERIFY(j.alterado);
  }

  // A felled tree outside every diameter class of the inventory is named, not dropped from
  // the "já" counts (9 of 11 were shown without a word).
  void cubadasForaDasClasses() {
    JanelaDuduridez j;
    j.projeto = projeto();
    j.projeto.dados.cfg.cap = false;
    Inventario::Parcela pc;
    pc.nome = "P1";
    pc.talhao = "T-Eucalipto";
    // Four trees of 20, 21, 22 and 23 give just the classes 20–22 and 22–24 cm, with 15 trees
    // asked for in each, 30 in all.
    for (int k = 0; k < 4; ++k) pc.arvores.append({k + 1, 0, 20.0 + k, 0, Inventario::Normal, {}});
    j.projeto.dados.parcelas << pc;
    auto& cub = j.projeto.dados.cubagem;
    // E0 of DAP 20,93 (between 22 cm at 0,5 m and 20 cm at 2 m), E1 of 44,93, E2 without
    // sections.
    for (Inventario::ArvoreCubada& a : cub) a.circ = false;
    // The DAP is interpolated at 1,3 m: 22 - 2 × 0,8 / 1,5 = 20,93, inside the first class, hence
    // “já 1”. E1 falls by the same 1,07 from 46 to 44,93, above both classes. The Pinus trees have
    // no sections either, but are not named because the suggestion is for Eucalipto.
    cub[1].secoes = {{0.5, 22, 0}, {2.0, 20, 0}};
    cub[3].secoes = {{0.5, 46, 0}, {2.0, 44, 0}};
    abrir(j);
    QTest::mouseClick(j.findChild<QPushButton*>("sugerirCubagem"), Qt::LeftButton);
    QCOMPARE(j.sugestaoCubagem->text(),
             QString("Cubar <b>30 árvores</b> de Eucalipto, por classe de DAP: 20–22 cm: <b>15</b> "
                     "(já 1) · 22–24 cm: <b>15</b><br>2 árvore(s) cubada(s) fora de todas as "
                     "classes (não contadas em “já”): E1 (DAP 44,9 cm), E2 (sem DAP: nenhuma seção "
                     "de cada lado de 1,3 m)"));
  }

  void primeiraESemMaterial() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projeto();
    j.projeto.dados.cubagem.clear();
    abrir(j);
    QTest::mouseClick(j.findChild<QPushButton*>("novaCubada"), Qt::LeftButton);
    QCOMPARE(j.projeto.dados.cubagem.last().id, QString("C-01"));
    JanelaDuduridez k;
    abrir(k);
    // The answer is queued before the click, since the message opens during it. The single call
    // counted afterwards also shows that the first window, which had a material, asked nothing.
    r.button(QMessageBox::Ok);
    QTest::mouseClick(k.findChild<QPushButton*>("novaCubada"), Qt::LeftButton);
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).icon, QMessageBox::Information);
    QCOMPARE(r.calls().at(0).text, QString("Preencha a espécie/material dos talhões (passo 1)."));
    QVERIFY(k.projeto.dados.cubagem.isEmpty());
  }

  void secoesPadrao_data() {
    QTest::addColumn<double>("ht");
    QTest::addColumn<QList<double>>("alturas");
    // Six fixed heights come first, then one section every 2 m from 4 m while still below the
    // tree's height: 11 m ends at 10, and the 30 m assumed for a missing height ends at 28. The
    // 200 m ceiling keeps a mistyped height from producing an endless list.
    const QList<double> fixas = {0.1, 0.3, 0.7, 1.0, 1.3, 2.0};
    QList<double> ate28 = fixas;
    for (int h = 4; h <= 28; h += 2) ate28 << h;
    QList<double> ate198 = fixas;
    for (int h = 4; h <= 198; h += 2) ate198 << h;
    QTest::newRow("11 m") << 11.0 << (fixas + QList<double>({4, 6, 8, 10}));
    QTest::newRow("no height: as for 30 m") << 0.0 << ate28;
    QTest::newRow("3.5 m: the fixed six") << 3.5 << fixas;
    QTest::newRow("1e9 m stops below 200 m") << 1e9 << ate198;
  }
  void secoesPadrao() {
    QFETCH(double, ht);
    QFETCH(QList<double>, alturas);
    JanelaDuduridez j;
    j.projeto = projeto();
    j.projeto.dados.cubagem[1].ht = ht;
    // A section already measured at 1,3 m must keep its 50 when the standard heights are filled
    // in, and must not appear twice.
    j.projeto.dados.cubagem[1].secoes = {{1.3, 50, 4}};
    abrir(j);
    QCOMPARE(j.indiceCubada(0), 1);
    QTest::mouseClick(j.findChild<QPushButton*>("secoesPadrao"), Qt::LeftButton);
    QList<double> h;
    for (const auto& s : j.projeto.dados.cubagem[1].secoes) h << s.h;
    QCOMPARE(h, alturas);
    const auto it = std::find_if(j.projeto.dados.cubagem[1].secoes.begin(),
                                 j.projeto.dados.cubagem[1].secoes.end(),
                                 [](const Inventario::Secao& s) { return s.h == 1.3; });
    QCOMPARE(it->med, 50.0);
    // Five blank rows follow the sections, for more to be typed.
    QCOMPARE(j.tabSecoes->rowCount(), alturas.size() + 5);
  }

  void diametros_data() {
    QTest::addColumn<bool>("circ");
    QTest::addColumn<QStringList>("diametros");
    // 50 cm of circumference is 50 / π = 15,92 cm over bark. Bark of 5 mm counts on both sides, 1
    // cm in all, leaving 14,92. Read as a diameter, the same 50 gives 50,00 and 49,00.
    QTest::newRow("circumference") << true << QStringList({"15,92", "14,92"});
    QTest::newRow("diameter") << false << QStringList({"50,00", "49,00"});
  }
  void diametros() {
    QFETCH(bool, circ);
    QFETCH(QStringList, diametros);
    JanelaDuduridez j;
    j.projeto = projeto();
    j.projeto.dados.cubagem[1].circ = circ;
    j.projeto.dados.cubagem[1].secoes = {{0.1, 60, 5}, {1.3, 55, 5}, {4, 40, 4}, {8, 20, 3}};
    abrir(j);
    QCOMPARE(j.tabSecoes->rowCount(), 9);
    QCOMPARE(j.circunferencia->isChecked(), circ);
    // Row 4 is the first blank one after the four sections. Filling it makes a fifth section while
    // the table stays at nine rows.
    digitar(j.tabSecoes, 4, 0, "10");
    digitar(j.tabSecoes, 4, 1, "50");
    digitar(j.tabSecoes, 4, 2, "5");
    QCOMPARE(QStringList({j.tabSecoes->item(4, 3)->text(), j.tabSecoes->item(4, 4)->text()}),
             diametros);
    QCOMPARE(j.projeto.dados.cubagem[1].secoes.size(), 5);
    QCOMPARE(j.tabSecoes->rowCount(), 9);
    // A row without height is dropped, whatever else it holds.
    digitar(j.tabSecoes, 5, 1, "30");
    QCOMPARE(j.projeto.dados.cubagem[1].secoes.size(), 5);
  }

  // A number typed for a felled tree is kept as typed: the sections shown with one decimal are
  // not read back when another cell is edited, the project file holds what was typed, and what
  // is refused (no number, negative, a measure over the import's 3.000 cm) is said, the value
  // before it staying. The tree: circumferences, Ht 21,35 m, the section at 4 m of 22 cm.
  void digitadoFica_data() {
    QTest::addColumn<bool>("ht");  // the tree's height, else the 4 m section's circumference
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("fica");
    QTest::addColumn<QString>("motivo");  // the refusal's reason, empty when taken
    const QString naoNumero = QStringLiteral(
        "“abc” não é um número: use só algarismos, a vírgula dos decimais e pontos de milhar, "
        "como 1.234,5");
    QTest::newRow("section 2.5") << false << "2.5" << 2.5 << QString();
    QTest::newRow("section 2,5") << false << "2,5" << 2.5 << QString();
    QTest::newRow("section 1.234,5") << false << "1.234,5" << 1234.5 << QString();
    // The point before three digits groups thousands, so this is 1234 and still within the limit,
    // while the two digits after the point in 0.75 make it a decimal.
    QTest::newRow("section 1.234") << false << "1.234" << 1234.0 << QString();
    QTest::newRow("section 0.75") << false << "0.75" << 0.75 << QString();
    // Read as 62500, over the 3.000 cm limit. The reason quotes the number as it was read, with
    // one decimal, not the text typed.
    QTest::newRow("section 62.500")
        << false << "62.500" << 22.0
        << QStringLiteral(
               "Medida 62.500,0 cm fora do limite (até 3.000 cm) — conferir a digitação");
    QTest::newRow("section -3,2") << false << "-3,2" << 22.0 << QStringLiteral("“-3,2” é negativo");
    QTest::newRow("section abc") << false << "abc" << 22.0 << naoNumero;
    QTest::newRow("Ht 18,35") << true << "18,35" << 18.35 << QString();
    QTest::newRow("Ht 2.5") << true << "2.5" << 2.5 << QString();
    QTest::newRow("Ht -3,2") << true << "-3,2" << 21.35 << QStringLiteral("“-3,2” é negativo");
    QTest::newRow("Ht abc") << true << "abc" << 21.35 << naoNumero;
  }
  void digitadoFica() {
    QFETCH(bool, ht);
    QFETCH(QString, digitado);
    QFETCH(double, fica);
    QFETCH(QString, motivo);
    MrvdTestResponder r;
    // Only a refusal opens a message, so an answer is queued just for those rows.
    if (!motivo.isEmpty()) r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    j.projeto = projeto();
    Inventario::ArvoreCubada& a = j.projeto.dados.cubagem[1];
    a.circ = true;
    a.ht = 21.35;
    // 30.04 and 28.15 have more decimals than the table shows; read back from the cells they would
    // lose them, and the comparison below would fail.
    a.secoes = {{0.1, 30.04, 4.25}, {1.3, 28.15, 3}, {4, 22, 2}};
    abrir(j);
    QCOMPARE(j.indiceCubada(0), 1);
    if (ht)
      digitar(j.tabCubadas, 0, 3, digitado);
    else
      digitar(j.tabSecoes, 2, 1, digitado);
    // Another cell typed afterwards: the tree's sections are made again.
    digitar(j.tabSecoes, 1, 2, "3,15");
    // `value(1)` gives a default section if the list is ever shorter, so the wait ends in a failed
    // comparison instead of an out-of-range access.
    QTRY_COMPARE(j.projeto.dados.cubagem[1].secoes.value(1).casca, 3.15);
    // Twelve significant digits keep a lost decimal visible: 30.04 and 30 give different texts.
    const auto secoes = [](const Inventario::ArvoreCubada& x) {
      QStringList s;
      for (const Inventario::Secao& c : x.secoes)
        s << QStringLiteral("%1|%2|%3").arg(c.h).arg(c.med, 0, 'g', 12).arg(c.casca);
      return QStringLiteral("%1 m: %2").arg(x.ht, 0, 'g', 12).arg(s.join("; "));
    };
    // Just one of the two places takes `fica`; the other keeps its starting value, so an edit that
    // spills into the wrong field is caught too.
    const QString esperado = QStringLiteral("%1 m: 0.1|30.04|4.25; 1.3|28.15|3.15; 4|%2|2")
                                 .arg(ht ? fica : 21.35, 0, 'g', 12)
                                 .arg(ht ? 22.0 : fica, 0, 'g', 12);
    QCOMPARE(secoes(j.projeto.dados.cubagem[1]), esperado);
    // The message names the section counting from 1, so row 2 is “seção 3”, and gives the value
    // kept as the table shows it: 21.35 as 21,4.
    conferirRecusa(r, motivo.isEmpty()
                          ? QString()
                          : recusa(ht ? "árvore E0, Ht (m)" : "seção 3, Circ. c/c (cm)", motivo,
                                   ht ? "21,4" : "22,0"));
    if (!motivo.isEmpty()) {
      QCOMPARE(ht ? j.tabCubadas->item(0, 3)->text() : j.tabSecoes->item(2, 1)->text(),
               ht ? QString("21,4") : QString("22,0"));
    }
    QTemporaryDir dir;
    QVERIFY(j.salvarEm(dir.filePath("cubagem.lmbs")));
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(dir.filePath("cubagem.lmbs"), &lido));
    // The same text must come out of the reopened file, so saving may not round either.
    QCOMPARE(secoes(lido.dados.cubagem[1]), esperado);
  }

  void alturaDigitada() {
    JanelaDuduridez j;
    j.projeto = projeto();
    j.projeto.dados.cubagem[1].secoes = {{0.1, 60, 5}, {1.3, 55, 5}, {4, 40, 4}, {8, 20, 3}};
    abrir(j);
    QCOMPARE(j.tabCubadas->item(0, 4)->text(), QString("—"));
    digitar(j.tabCubadas, 0, 3, "12,5");
    QTRY_COMPARE(j.tabCubadas->item(0, 3)->text(), QString("12,5"));
    QCOMPARE(j.projeto.dados.cubagem[1].ht, 12.5);
    QVERIFY(j.tabCubadas->item(0, 4)->text() != QString("—"));
    QCOMPARE(j.tabCubadas->currentRow(), 0);
    // Only E0 has sections and a height, so one of the three Eucalipto trees counts, short of the
    // five needed for the volume equation and the three for the taper.
    QVERIFY(j.ajusteCubagem->text().startsWith(
        "<b>1 árvore(s) cubada(s)</b> de Eucalipto · equação de volume: mínimo de 5 árvores"));
    QVERIFY(j.ajusteCubagem->text().endsWith(
        " · afilamento (sortimento): mínimo de 3 árvores com seções"));
  }
};

QTEST_MAIN(TstJanelaCubagem)
#include "tst_janela_cubagem.moc"
