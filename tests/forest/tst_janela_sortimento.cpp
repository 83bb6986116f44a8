// The assortment tab: the product table typed into, the unit boxes, adding and removing
// products, and each stand's product volumes once the taper can be fitted.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "forest/JanelaDuduridez.h"
#include "forest/RelatorioNum.h"
#include "tests/common/ProjetoFloresta.h"
#include "tests/common/TabelaDigitada.h"
#include "tests/forest/EsperaJanela.h"

using TabelaDigitada::coluna;
using TabelaDigitada::digitar;

namespace {

// Drives the assortment tab through its widgets and compares the tables, the summary label and the
// message box with the project data behind them. produtos() carries one window through a chain of
// edits, so each step starts from the state left by the one before. comAfilamento() puts a
// generated project into a fresh window and checks the first stand's row and the total against the
// processed results.
QStringList titulos(const QTableWidget* t) {
  QStringList s;
  for (int c = 0; c < t->columnCount(); ++c) s << t->horizontalHeaderItem(c)->text();
  return s;
}

}  // namespace

// Each test builds its own window, so the default locale is the only state they share.
class TstJanelaSortimento : public QObject {
  Q_OBJECT

 private slots:
  // Runs before the tests, since the expected texts depend on the decimal comma, as in "12,50".
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

  void produtos() {
    JanelaDuduridez j;
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(4);
    ESPERAR_JANELA(j);
    // One column per product stands between the stand's name and the two values: 1 + 4 + 2 = 7.
    QCOMPARE(titulos(j.tabSortimento),
             QStringList({"Talhão", "Serraria (m³/ha)", "Laminação (m³/ha)", "Celulose (m³/ha)",
                          "Lenha (st/ha)", "Valor (R$/ha)", "Valor total (R$)"}));
    QCOMPARE(j.tabSortimento->rowCount(), 0);
    QVERIFY(j.resumoSortimento->text().startsWith("<span style='color:#e0a030'>"));
    QTest::mouseClick(j.findChild<QPushButton*>("maisProduto"), Qt::LeftButton);
    // Refers into the product list itself, so read it before a later step changes that list.
    const auto& p = j.projeto.dados.produtos.last();
    QCOMPARE(
        QStringList({p.nome, QString::number(p.dmin), QString::number(p.comp), p.st ? "st" : "m³"}),
        QStringList({"Produto 5", "10", "2.4", "m³"}));
    ESPERAR_JANELA(j);
    digitar(j.tabProdutos, 0, 4, "12,5");
    QTRY_COMPARE(j.tabProdutos->item(0, 4)->text(), QString("12,50"));
    QCOMPARE(j.projeto.dados.produtos[0].preco, 12.5);
    QCOMPARE(j.tabProdutos->currentRow(), 0);
    ESPERAR_JANELA(j);
    // A price that is no number is refused with its reason; the one before stays.
    MrvdTestResponder r;
    // The answer is set before the typing, because the edit itself brings up the box.
    r.button(QMessageBox::Ok);
    digitar(j.tabProdutos, 0, 4, "abc");
    QTRY_COMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).icon, QMessageBox::Warning);
    QCOMPARE(r.calls().at(0).text,
             QStringLiteral("Valor recusado — Serraria, Preço (R$): “abc” não é um número: use só "
                            "algarismos, a vírgula dos decimais e pontos de milhar, como 1.234,5. "
                            "Fica o valor anterior: 12,50."));
    QTRY_COMPARE(j.tabProdutos->item(0, 4)->text(), QString("12,50"));
    QCOMPARE(j.projeto.dados.produtos[0].preco, 12.5);
    // Another product's length typed: the first one's price is not read back from its cell.
    ESPERAR_JANELA(j);
    // Three decimals, one more than the cell shows: a price read back from the cell would come out
    // rounded and no longer equal 12.345.
    digitar(j.tabProdutos, 0, 4, "12,345");
    QTRY_COMPARE(j.projeto.dados.produtos[0].preco, 12.345);
    ESPERAR_JANELA(j);
    // A point typed as the decimal mark must give 2.45, although the locale groups thousands with
    // it.
    digitar(j.tabProdutos, 1, 2, "2.45");
    QTRY_COMPARE(j.projeto.dados.produtos[1].comp, 2.45);
    QCOMPARE(j.projeto.dados.produtos[0].preco, 12.345);
    // The unit box of a product: its column is retitled after the refill.
    qobject_cast<QComboBox*>(j.tabProdutos->cellWidget(1, 3))->setCurrentIndex(1);
    // Product 1 has results column 2, because column 0 holds the stand.
    QTRY_COMPARE(j.tabSortimento->horizontalHeaderItem(2)->text(), QString("Laminação (st/ha)"));
    QVERIFY(j.projeto.dados.produtos[1].st);
    // Remove without a current cell: nothing.
    ESPERAR_JANELA(j);
    j.tabProdutos->setCurrentCell(-1, -1);
    QTest::mouseClick(j.findChild<QPushButton*>("removerProduto"), Qt::LeftButton);
    QCOMPARE(j.projeto.dados.produtos.size(), 5);
    ESPERAR_JANELA(j);
    // Row 4 is the product added above, so the count returns from 5 to 4.
    j.tabProdutos->setCurrentCell(4, 0);
    QTest::mouseClick(j.findChild<QPushButton*>("removerProduto"), Qt::LeftButton);
    QCOMPARE(j.projeto.dados.produtos.size(), 4);
    QVERIFY(j.alterado);
  }

  void comAfilamento() {
    ProjetoFloresta::Tamanho t;
    t.talhoes = 2;
    t.parcelas = 6;
    t.materiais = 1;
    t.cubadasPorMaterial = 6;
    JanelaDuduridez j;
    j.projeto = ProjetoFloresta::gerar(t);
    j.projeto.dados.produtos[2].preco = 50;
    j.irPara(4);
    ESPERAR_JANELA(j);
    QVERIFY(j.processamento.sortimento);
    QCOMPARE(j.tabSortimento->rowCount(), j.processamento.talhoes.size());
    const auto& s = j.processamento.talhoes[0];
    QStringList linha;
    for (int c = 0; c < j.tabSortimento->columnCount(); ++c)
      linha << j.tabSortimento->item(0, c)->text();
    // Rebuilt from the unrounded results, volumes to one decimal and values to two: this checks
    // the table's order and formatting, not the volumes themselves.
    QStringList esperado = {s.talhao};
    for (double v : s.produtos) esperado << Relatorio::num(v, 1);
    esperado << Relatorio::num(s.valorHa, 2) << Relatorio::num(s.valorTotal, 2);
    QCOMPARE(linha, esperado);
    QCOMPARE(j.resumoSortimento->text(), QString("Valor total da área: <b>R$ %1</b>")
                                             .arg(Relatorio::num(j.processamento.valorTotal, 2)));
  }
};

// Supplies the application object that widgets need; the moc include below is required because the
// Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstJanelaSortimento)
#include "tst_janela_sortimento.moc"
