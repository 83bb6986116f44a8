// The budget step on the worked example of a 100 ha stand with 60 plots: prices, per-hectare
// and per-plot figures, the agreed-price profit, the cost bars, the crew-size table and the
// edits typed into every budget table; the spreadsheet read back by openpyxl.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>

#include "base/AppTheme.h"
#include "base/MrvdTestResponder.h"
#include "base/SettingsFile.h"
#include "forest/BarrasOrcamento.h"
#include "forest/Interno.h"
#include "forest/JanelaDuduridez.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/RunTool.h"
#include "tests/common/SettingsIlegiveis.h"
#include "tests/common/TabelaDigitada.h"
#include "tests/common/WriteFailures.h"
#include "tests/forest/EsperaJanela.h"
#include "tests/forest/TextosInteiros.h"

using TabelaDigitada::coluna;
using TabelaDigitada::digitar;

namespace {

// Builds a project whose one stand is a square of 1000 by 1000, which in metres is 1 000 000 m²,
// the 100 ha that the expected figures divide by. The plots get a name and their stand's name and
// nothing else, so plot count is the one thing that varies between the tests. The stratum is
// reached at index 0, so the stand has to be added before its material is set.
Lumbrasi::Projeto cemHectares(int parcelas) {
  Lumbrasi::Projeto p;
  Lumbrasi::adicionarTalhao(p, "T1", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, "t.kml");
  p.dados.estratos[0].material = "E1";
  for (int i = 0; i < parcelas; ++i) {
    Inventario::Parcela x;
    x.nome = QString("P-%1").arg(i + 1);
    x.talhao = "T1";
    p.dados.parcelas << x;
  }
  return p;
}

// The budget's figure a box stands for.
double campo(const Lumbrasi::Orcamento& o, const QString& caixa) {
  if (caixa == "orcParcelasDia") return o.parcelasDia();
  if (caixa == "orcDistancia") return o.distanciaKm;
  if (caixa == "orcHorasViagem") return o.horasMaxViagem;
  if (caixa == "orcCombinado") return o.precoCombinado;
  if (caixa == "orcVeiculo") return o.veiculoValor;
  if (caixa == "orcLitro") return o.precoLitro;
  qFatal("caixa %s sem campo", qPrintable(caixa));
  return 0;
}

// The writing counterpart of campo, with the same box names. Plots per day go in under
// o.ajudantes, so the helper count must already have its final value when this is called. A name
// that matches no branch changes nothing; the callers go through campo first, which stops on such
// a name.
void definir(Lumbrasi::Orcamento& o, const QString& caixa, double v) {
  if (caixa == "orcParcelasDia") o.tabelaParcelasDia.insert(o.ajudantes, v);
  if (caixa == "orcDistancia") o.distanciaKm = v;
  if (caixa == "orcHorasViagem") o.horasMaxViagem = v;
  if (caixa == "orcCombinado") o.precoCombinado = v;
  if (caixa == "orcVeiculo") o.veiculoValor = v;
  if (caixa == "orcLitro") o.precoLitro = v;
}

// The figures the budget page shows: price, per hectare and plot, vehicle, schedule, summary.
QStringList figuras(const JanelaDuduridez& j) {
  return {j.orcPreco->text(), j.orcPorHa->text(),  j.orcSubVeiculo->text(),
          j.orcPrazo->text(), j.orcResumo->text(), j.orcLucroCombinado->text()};
}

// Types `texto` key by key into the box, as a person does, and leaves it with Tab.
void digitarNaCaixa(JanelaDuduridez& j, QDoubleSpinBox* caixa, const QString& texto,
                    QString* naCaixa) {
  caixa->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(caixa->hasFocus());
  // Selecting everything and deleting it first makes the typed keys the whole content, instead of
  // an addition to the value already shown.
  caixa->selectAll();
  QTest::keyClick(caixa, Qt::Key_Delete);
  QTest::keyClicks(caixa, texto);
  // Not written back under the cursor while the budget follows each key.
  *naCaixa = caixa->cleanText();
  ESPERAR_JANELA(j);
  // Leaving the box makes it settle its value and possibly reformat its text, which is why the
  // typed text was read before this key. The second wait lets the window follow the settled value
  // before the caller compares anything.
  QTest::keyClick(caixa, Qt::Key_Tab);
  QTRY_VERIFY(!caixa->hasFocus());
  ESPERAR_JANELA(j);
}

}  // namespace

// QtTest runs the private slots in the order they are declared and calls a test once per row of
// the matching _data slot. Each test or row builds its own window, so no budget carries over. The
// temporary folder is shared by the whole object, so rows that save under the same file name
// overwrite each other's file.
class TstJanelaOrcamento : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  // QtTest calls this once before the other slots. The expected texts are written with a decimal
  // comma and a dot for thousands, and some are formatted with QLocale(), so without this default
  // they would depend on the machine's language.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

  // Ties the page's figures to one another: 56.695,88 over 100 ha is 566,96 and over 60 plots is
  // 944,93. The price is the calculated one, and the 50.000 typed as agreed price moves the profit
  // label rather than the price.
  void exemplo() {
    JanelaDuduridez j;
    j.projeto = cemHectares(60);
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.show();
    j.irPara(2);
    ESPERAR_JANELA(j);
    auto* combinado = j.findChild<QDoubleSpinBox*>("orcCombinado");
    combinado->setFocus();
    combinado->selectAll();
    QTest::keyClicks(combinado, "50000");
    ESPERAR_JANELA(j);
    QCOMPARE(j.orcamento.precoCombinado, 50000.0);
    QCOMPARE(j.orcPreco->text(), QString("R$ 56.695,88"));
    QCOMPARE(j.orcPorHa->text(),
             QString("R$ <b>566,96</b>/ha · R$ <b>944,93</b>/parcela · 13 dia(s) de campo"));
    // The rate is rounded for display but not for the sum: 1.080 × 2,21 would give 2.386,80, while
    // the subtotal shown is 2.386,82.
    QCOMPARE(j.orcSubVeiculo->text(),
             QString("1.080 km · R$ 2,21/km · Subtotal: <b>R$ %1</b>").arg("2.386,82"));
    QCOMPARE(j.orcLucroCombinado->text(), QString("→ lucro <b style='color:#e0a030'>10,1%</b>"));
    // Each subtotal is quantity × daily rate × the 13 days: 1 × 450 × 13 = 5.850, 1 × 325 × 13 =
    // 4.225 and 3 × 150 × 13 = 5.850. The quantities themselves are checked on the next line.
    QCOMPARE(coluna(j.orcFuncoes, 5), QStringList({"5.850,00", "4.225,00", "5.850,00"}));
    QCOMPARE(coluna(j.orcFuncoes, 1), QStringList({"1", "1", "3"}));
    QCOMPARE(QStringList({j.orcEstimativa->item(1, 0)->text(), j.orcEstimativa->item(1, 1)->text(),
                          j.orcEstimativa->item(1, 5)->text()}),
             QStringList({"Total · 30 árvore(s) de cubagem (1 material(is))", "100,00", "60"}));
    QCOMPARE(coluna(j.orcAjudantesTabela, 0), QStringList({"1", "2", "3 (atual)", "4", "5", "6"}));
    QCOMPARE(j.orcBarras->segmentos().size(), 7);
    // The bar widget asks for 20 px per segment plus 8 px of margin: 7 × 20 + 8 = 148.
    QCOMPARE(j.orcBarras->minimumHeight(), 148);
    QVERIFY(j.alterado);
    // An edit on the page also has to reach the project's own JSON copy of the budget, since that
    // copy is what gets saved; reading it back proves that the typed value is in it and not just
    // in the window.
    QVERIFY(!j.projeto.orcamento.isEmpty());
    QCOMPARE(Lumbrasi::Orcamento::deJson(j.projeto.orcamento).precoCombinado, 50000.0);
  }

  // Each budget box typed key by key: the budget, the project and its file keep the number
  // typed, the page shows the figures the same number gives set whole, and what is refused
  // leaves the value before it.
  void caixaDigitada_data() {
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("valor");  // -1: refused, the value before stays
    QTest::newRow("Parcelas/dia 2.5") << "orcParcelasDia"
                                      << "2.5" << 2.5;
    QTest::newRow("Parcelas/dia 3,5") << "orcParcelasDia"
                                      << "3,5" << 3.5;
    QTest::newRow("Parcelas/dia abc") << "orcParcelasDia"
                                      << "abc" << -1.0;
    // A dot followed by exactly three digits groups thousands, so this is 1234 km, whereas the dot
    // in 2.5 or 0.75 marks decimals. Both readings have rows here because one rule has to serve
    // all the boxes.
    QTest::newRow("Distância 1.234") << "orcDistancia"
                                     << "1.234" << 1234.0;
    QTest::newRow("Distância -3,2") << "orcDistancia"
                                    << "-3,2" << -1.0;
    // The same text that is accepted as 2.5 plots per day is refused here, because the distance is
    // a whole number of kilometres. It must neither round to 2 or 3 nor turn into 25.
    QTest::newRow("Distância 2.5, whole km") << "orcDistancia"
                                             << "2.5" << -1.0;
    QTest::newRow("Viagem vira dia 2,5") << "orcHorasViagem"
                                         << "2,5" << 2.5;
    QTest::newRow("Preço combinado 1.234,5") << "orcCombinado"
                                             << "1.234,5" << 1234.5;
    QTest::newRow("Preço combinado 1.234") << "orcCombinado"
                                           << "1.234" << 1234.0;
    QTest::newRow("Preço combinado abc") << "orcCombinado"
                                         << "abc" << -1.0;
    QTest::newRow("Valor do veículo 85.000,5") << "orcVeiculo"
                                               << "85.000,5" << 85000.5;
    QTest::newRow("Combustível 6.5") << "orcLitro"
                                     << "6.5" << 6.5;
    QTest::newRow("Combustível 0.75") << "orcLitro"
                                      << "0.75" << 0.75;
    QTest::newRow("Combustível -3,2") << "orcLitro"
                                      << "-3,2" << -1.0;
  }
  // Follows one typed number through each place that holds it: the box, the budget, the project's
  // JSON and a file saved and opened again. A second window given the same number directly then
  // serves as the reference for the page's texts.
  void caixaDigitada() {
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(double, valor);
    JanelaDuduridez j;
    j.projeto = cemHectares(60);
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.show();
    // Keyboard focus goes to widgets of the active window, so being merely visible would not be
    // enough for the typing that follows.
    QVERIFY(QTest::qWaitForWindowActive(&j));
    j.irPara(2);
    ESPERAR_JANELA(j);
    auto* c = j.findChild<QDoubleSpinBox*>(caixa);
    QVERIFY(c);
    // Taken before any key is pressed, since a refused text must bring back this value and not one
    // left over from a partly typed number.
    const double antes = campo(j.orcamento, caixa);
    QString naCaixa;
    digitarNaCaixa(j, c, digitado, &naCaixa);
    // A negative row value works as the refusal mark because the budget boxes tested here do not
    // accept negative numbers, as the -3,2 rows show.
    const double esperado = valor < 0 ? antes : valor;
    if (valor >= 0) QCOMPARE(naCaixa, digitado);
    QCOMPARE(campo(j.orcamento, caixa), esperado);
    QCOMPARE(c->value(), esperado);
    QCOMPARE(campo(Lumbrasi::Orcamento::deJson(j.projeto.orcamento), caixa), esperado);
    const QString arquivo = dir.filePath(QStringLiteral("caixa.lmbs"));
    QVERIFY(j.salvarEm(arquivo));
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(arquivo, &lido));
    QCOMPARE(campo(Lumbrasi::Orcamento::deJson(lido.orcamento), caixa), esperado);
    // The same number set whole gives the same page.
    JanelaDuduridez inteiro;
    inteiro.projeto = cemHectares(60);
    inteiro.orcamento = Lumbrasi::Orcamento::padrao();
    // The value goes into the budget before irPara, so the page is filled from it at once and no
    // typing takes part in the reference. In a refused row this writes the default value again.
    definir(inteiro.orcamento, caixa, esperado);
    inteiro.irPara(2);
    ESPERAR_JANELA(inteiro);
    QCOMPARE(figuras(j), figuras(inteiro));
  }

  // The numbers of a budget typed one box after another, as a person types them, give the
  // figures the same numbers give set whole.
  void orcamentoDigitado() {
    JanelaDuduridez j;
    j.projeto = cemHectares(60);
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    j.irPara(2);
    ESPERAR_JANELA(j);
    const QList<QPair<QString, QString>> digitados = {
        {"orcParcelasDia", "2.5"},   {"orcDistancia", "1.234"},  {"orcHorasViagem", "2,5"},
        {"orcCombinado", "1.234,5"}, {"orcVeiculo", "85.000,5"}, {"orcLitro", "6.5"}};
    for (const auto& [caixa, texto] : digitados) {
      QString naCaixa;
      digitarNaCaixa(j, j.findChild<QDoubleSpinBox*>(caixa), texto, &naCaixa);
      QCOMPARE(naCaixa, texto);
    }
    Lumbrasi::Orcamento o = Lumbrasi::Orcamento::padrao();
    // The plots-per-day box edits the table entry of the current crew size, so the reference
    // budget has to receive 2.5 under that same key for the two JSON objects to match.
    o.tabelaParcelasDia.insert(o.ajudantes, 2.5);
    o.distanciaKm = 1234;
    o.horasMaxViagem = 2.5;
    o.precoCombinado = 1234.5;
    o.veiculoValor = 85000.5;
    o.precoLitro = 6.5;
    QCOMPARE(j.orcamento.json(), o.json());
    QCOMPARE(j.projeto.orcamento, o.json());
    JanelaDuduridez inteiro;
    inteiro.projeto = cemHectares(60);
    inteiro.orcamento = o;
    inteiro.irPara(2);
    ESPERAR_JANELA(inteiro);
    QCOMPARE(figuras(j), figuras(inteiro));
  }

  // Checks the painted bars pixel by pixel. The rows are 20 px high and start at y = 4, so 14, 34
  // and 54 run through the middle of the first, second and third bar.
  void barras() {
    BarrasOrcamento b;
    b.resize(400, 60);
    b.setSegmentos(
        {{"A", 100, QColor("#ff0000")}, {"B", 50, QColor("#0000ff")}, {"C", 0, QColor("#00ff00")}});
    QCOMPARE(b.minimumHeight(), 68);
    QImage img(b.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    // Empty render flags leave out the widget's background, so a pixel that the bars do not paint
    // keeps the black it was filled with.
    b.render(&img, {}, {}, QWidget::RenderFlags());
    // Gives the position just after the last pixel of the colour in that row, or 0 when there is
    // none. It equals the bar's width because the bars begin at the left edge.
    auto largura = [&](int y, QColor cor) {
      int n = 0;
      for (int x = 0; x < 400; ++x)
        if (img.pixelColor(x, y) == cor) n = x + 1;
      return n;
    };
    // 100 / 100 × 0.55 × 400 = 220 px; 50 → 110 px; 0 → the 2 px minimum.
    QCOMPARE(largura(14, QColor("#ff0000")), 220);
    QCOMPARE(largura(34, QColor("#0000ff")), 110);
    QVERIFY(largura(54, QColor("#00ff00")) >= 1 && largura(54, QColor("#00ff00")) <= 2);
    // With a largest value of zero there is no scale to draw against, and then even the 2 px
    // minimum is left out. The samples start at x = 0, where such a sliver would show.
    BarrasOrcamento zero;
    zero.resize(400, 60);
    zero.setSegmentos({{"A", 0, QColor("#ff0000")}});
    QImage z(zero.size(), QImage::Format_ARGB32);
    z.fill(Qt::black);
    zero.render(&z, {}, {}, QWidget::RenderFlags());
    for (int x = 0; x < 400; x += 7) QCOMPARE(z.pixelColor(x, 14), QColor(Qt::black));
  }

  // The default table covers crews of 1 to 6 helpers, so 0 and 9 lie just outside it on either
  // side. Each takes the figure of the nearest end: 3 plots a day from the small end, 8 from the
  // large one.
  void ajudantes_data() {
    QTest::addColumn<int>("valor");
    QTest::addColumn<double>("entrada");
    QTest::newRow("zero takes the smallest count's value") << 0 << 3.0;
    QTest::newRow("nine takes the largest count's value") << 9 << 8.0;
  }
  // Choosing a count that the table lacks has to add an entry for it, not just calculate with a
  // borrowed figure. The stored value and the row marked as current are both checked, since a
  // missing key would read as 0.
  void ajudantes() {
    QFETCH(int, valor);
    QFETCH(double, entrada);
    JanelaDuduridez j;
    j.projeto = cemHectares(40);
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.irPara(2);
    ESPERAR_JANELA(j);
    j.orcAjudantes->setValue(valor);
    ESPERAR_JANELA(j);
    QCOMPARE(j.orcamento.ajudantes, valor);
    QCOMPARE(j.orcamento.tabelaParcelasDia.value(valor), entrada);
    QVERIFY(coluna(j.orcAjudantesTabela, 0).contains(QString("%1 (atual)").arg(valor)));
  }

  // One window goes through all the tables in sequence, so later steps rely on earlier ones: the
  // helper count stays 12 after the first edit. The repeated waits let the window finish one edit
  // before the next cell is touched.
  void tabelasDigitadas() {
    JanelaDuduridez j;
    j.projeto = cemHectares(40);
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(2);
    ESPERAR_JANELA(j);
    // Staff: the helper's quantity is the helper count; one above what the spin box takes is
    // refused in words and the count before stays (25 was priced as 20 without a word).
    ESPERAR_JANELA(j);
    digitar(j.orcFuncoes, 2, 1, "12");
    QTRY_COMPARE(j.orcamento.ajudantes, 12);
    QCOMPARE(j.orcAjudantes->value(), 12);
    ESPERAR_JANELA(j);
    // 21 is the first count above the limit and 25 lies well past it, so both the boundary and the
    // general case are covered.
    for (const char* acima : {"25", "21"}) {
      // A fresh responder for each round starts with an empty list of calls, so a size of 1 means
      // that this edit alone raised one message. The Ok is queued before the edit because the
      // message box needs its answer as soon as it opens.
      MrvdTestResponder r;
      r.button(QMessageBox::Ok);
      digitar(j.orcFuncoes, 2, 1, acima);
      QTRY_COMPARE(r.calls().size(), 1);
      QCOMPARE(r.calls().at(0).text,
               QStringLiteral("Valor recusado — Ajudante de campo, Qtd: %1 passa de 20, o máximo "
                              "de ajudantes por equipe. Fica o valor anterior: 12.")
                   .arg(acima));
      QCOMPARE(j.orcamento.ajudantes, 12);
      QTRY_COMPARE(j.orcFuncoes->item(2, 1)->text(), QString("12"));
      QCOMPARE(j.orcAjudantes->value(), 12);
      // The refusal restores the cell but must not lose the user's place in the table.
      QCOMPARE(j.orcFuncoes->currentRow(), 2);
      ESPERAR_JANELA(j);
    }
    // A negative daily rate is refused in words, not taken as zero.
    {
      MrvdTestResponder r;
      r.button(QMessageBox::Ok);
      digitar(j.orcFuncoes, 0, 3, "-50");
      QTRY_COMPARE(r.calls().size(), 1);
      QCOMPARE(r.calls().at(0).text,
               QStringLiteral("Valor recusado — %1, Diária (R$): “-50” é negativo. Fica o valor "
                              "anterior: 450,00.")
                   .arg(j.orcamento.funcoes[0].nome));
      QTRY_COMPARE(j.orcFuncoes->item(0, 3)->text(), QString("450,00"));
      QCOMPARE(j.orcamento.funcoes[0].diaria, 450.0);
    }
    // A daily rate that is no number is refused with its reason; the one before stays.
    ESPERAR_JANELA(j);
    {
      MrvdTestResponder r;
      r.button(QMessageBox::Ok);
      // Read from the budget instead of written as a constant, because the message quotes the
      // previous rate and the expected text is formatted from the same number.
      const double antes = j.orcamento.funcoes[1].diaria;
      digitar(j.orcFuncoes, 1, 3, "2,5,3");
      QTRY_COMPARE(r.calls().size(), 1);
      QCOMPARE(r.calls().at(0).text,
               QStringLiteral("Valor recusado — %1, Diária (R$): “2,5,3” não foi lido: tem mais "
                              "de uma vírgula; a vírgula separa os decimais e o ponto, os "
                              "milhares, como 1.234,5. Fica o valor anterior: %2.")
                   .arg(j.orcamento.funcoes[1].nome, QLocale().toString(antes, 'f', 2)));
      QCOMPARE(j.orcamento.funcoes[1].diaria, antes);
      QTRY_COMPARE(j.orcFuncoes->item(1, 3)->text(), QLocale().toString(antes, 'f', 2));
    }
    ESPERAR_JANELA(j);
    // Spaces around a typed name are dropped, while the accented letter stays.
    digitar(j.orcFuncoes, 1, 0, "  Técnico  ");
    QTRY_COMPARE(j.orcamento.funcoes[1].nome, QString("Técnico"));
    ESPERAR_JANELA(j);
    // Dot and comma together read as thousands and decimals. Charges are a percentage, yet a
    // figure above 100 is accepted.
    digitar(j.orcFuncoes, 1, 4, "1.234,5");
    QTRY_COMPARE(j.orcamento.funcoes[1].encargos, 1234.5);
    // The helper role cannot be removed.
    j.orcFuncoes->setCurrentCell(2, 0);
    QTest::mouseClick(j.findChild<QPushButton*>("orcRemFuncao"), Qt::LeftButton);
    QCOMPARE(j.orcamento.funcoes.size(), 3);
    // Equipment.
    ESPERAR_JANELA(j);
    digitar(j.orcEquipamentos, 0, 1, "2000");
    QTRY_COMPARE(j.orcamento.equipamentos[0].valor, 2000.0);
    ESPERAR_JANELA(j);
    // A life of zero is accepted, and the division uses 0.1 in its place, so the cost per day
    // stays finite. A negative life is a different case: the next block expects it to be refused
    // and the old life kept.
    digitar(j.orcEquipamentos, 0, 2, "0");
    QTRY_COMPARE(j.orcEquipamentos->item(0, 3)->text(), QString("100,00"));  // 2000 / (200 × 0.1)
    ESPERAR_JANELA(j);
    {
      MrvdTestResponder r;
      r.button(QMessageBox::Ok);
      const double vida = j.orcamento.equipamentos[1].vida;
      digitar(j.orcEquipamentos, 1, 2, "-3");
      QTRY_COMPARE(r.calls().size(), 1);
      QCOMPARE(j.orcamento.equipamentos[1].vida, vida);
    }
    // Productivity: 0 or a negative number is refused in words and the stored value stays.
    const int linha = int(coluna(j.orcAjudantesTabela, 0).indexOf("2"));
    for (const char* nada : {"0", "-2"}) {
      ESPERAR_JANELA(j);
      MrvdTestResponder r;
      r.button(QMessageBox::Ok);
      digitar(j.orcAjudantesTabela, linha, 1, nada);
      QTRY_COMPARE(r.calls().size(), 1);
      QCOMPARE(r.calls().at(0).text,
               QStringLiteral("Valor recusado — 2 ajudante(s), Parcelas/dia: “%1” não é mais que "
                              "zero: uma equipe mede ao menos parte de uma parcela por dia. Fica "
                              "o valor anterior: 4,0.")
                   .arg(nada));
      QTRY_COMPARE(j.orcAjudantesTabela->item(linha, 1)->text(), QString("4,0"));
      QCOMPARE(j.orcamento.tabelaParcelasDia.value(2), 4.0);
    }
    ESPERAR_JANELA(j);
    // A valid decimal in the same cell is accepted after the two refusals, so these leave the cell
    // editable.
    digitar(j.orcAjudantesTabela, linha, 1, "4,5");
    QTRY_COMPARE(j.orcamento.tabelaParcelasDia.value(2), 4.5);
    QTRY_COMPARE(j.orcAjudantesTabela->item(linha, 1)->text(), QString("4,5"));
    // The check box of "Por equipe" with the keyboard.
    ESPERAR_JANELA(j);
    // Column 2 holds the check box and has to be the current cell for the space key to act on it.
    // The role starts out as charged per crew, so one press turns that off.
    j.orcFuncoes->setCurrentCell(1, 2);
    QTest::keyClick(j.orcFuncoes->viewport(), Qt::Key_Space);
    QTRY_VERIFY(!j.orcamento.funcoes[1].porEquipe);
  }

  // At 1366 x 768, in the program's look of either theme, the budget page and the stands panel
  // show every text whole.
  void inteiroEm1366_data() {
    QTest::addColumn<bool>("escuro");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  // Both themes are tried because a style sheet changes fonts and padding, and with them the room
  // a text needs. The long species and file names below are there to strain the width of the
  // stands panel.
  void inteiroEm1366() {
    QFETCH(bool, escuro);
    qApp->setStyleSheet(buildApplicationStyleSheet(escuro));
    applyApplicationTheme(escuro);
    // Runs on every way out, including a failed check that returns early, so the style sheet does
    // not carry over to the tests after this one.
    const auto volta = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = cemHectares(60);
    j.projeto.dados.estratos[0].especie =
        QStringLiteral("Eucalyptus urophylla × grandis (clone AEC 144)");
    j.projeto.arquivos[j.projeto.dados.estratos[0].nome] =
        QStringLiteral("fazenda_boa_vista_talhoes_sirgas2000_23s.shp");
    j.recarregarTudo();
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.resize(1366, 768);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    // Step 2 is the budget page and step 0 the stands panel. The painted-bar check further down
    // applies to the budget page, so the other pass stops at the continue.
    for (int passo : {2, 0}) {
      j.irPara(passo);
      ESPERAR_JANELA(j);
      QCoreApplication::processEvents();
      const QStringList fora = TextosInteiros::cortados(j.paginas->widget(passo));
      QVERIFY2(fora.isEmpty(), qPrintable(QString::number(passo) + ": " + fora.join("\n")));
      if (passo != 2) continue;
      // The cost bar's labels are painted, not laid out: each ends inside the widget, none cut
      // at its right edge.
      QImage img(j.orcBarras->size(), QImage::Format_RGB32);
      const QColor fundo(Qt::magenta);
      img.fill(fundo);
      j.orcBarras->render(&img, {}, {}, QWidget::RenderFlags());
      QCOMPARE(j.orcBarras->segmentos().size(), 7);
      for (int i = 0; i < 7; ++i) {
        // Holds the rightmost painted column of the row, and -1 means that nothing was painted.
        // The last two columns must stay untouched, because a label cut off by the edge would
        // leave ink right up to it.
        int tinta = -1;
        for (int y = 4 + 20 * i; y < 24 + 20 * i; ++y)
          for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != fundo) tinta = std::max(tinta, x);
        QVERIFY2(tinta > 0 && tinta < img.width() - 2,
                 qPrintable(QString("%1: %2 of %3").arg(i).arg(tinta).arg(img.width())));
      }
    }
  }

  // "Salvar como modelo" writes the shared settings file whole or not at all: a failure
  // leaves the old file byte for byte and says why; the status bar never calls it saved.
  void modeloNaoGravado_data() {
    QTest::addColumn<int>("causa");  // 0 size limit, 1 full disk, 2 read-only folder
    QTest::addColumn<QString>("motivo");
    QTest::newRow("limite") << 0 << QStringLiteral("arquivo maior que o limite permitido");
    QTest::newRow("disco cheio") << 1 << QStringLiteral("disco cheio");
    QTest::newRow("pasta somente leitura") << 2 << QStringLiteral("sem permissão na pasta");
  }
  // Sets up a settings folder of its own, makes one kind of write fail and presses the button. It
  // then removes the cause and presses the button again in the same window, so a failed save must
  // also leave the window able to save.
  void modeloNaoGravado() {
    QFETCH(int, causa);
    QFETCH(QString, motivo);
    // Writing past a file size limit sends this signal, whose default action ends the process.
    // With it ignored the write returns an error instead, and the program gets the chance to
    // report it.
    std::signal(SIGXFSZ, SIG_IGN);
    // Hides the class's folder of the same name, so each row starts from an empty one and its
    // changed permissions stay out of the other tests.
    QTemporaryDir dir;
    // The ordinary account of the read-only row reaches the file.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther);
    // The settings live on this small disk, so filling it affects nothing else. Where it cannot be
    // mounted, the full-disk row is skipped, while the other two rows still run in its path.
    WriteFailures::SmallDisk disco(dir.filePath("casa"), "size=64k");
    if (causa == 1 && !disco.mounted) QSKIP(qPrintable(disco.why));
    const QString pasta = disco.path + "/Marvendo";
    QVERIFY(QDir().mkpath(pasta));
    const QString arquivo = pasta + "/Marvendo.ini";
    const QByteArray antigo = "[Paths]\nlastDrawingFolder=/home/eng/Desktop\n";
    {
      QFile f(arquivo);
      QVERIFY(f.open(QIODevice::WriteOnly));
      QCOMPARE(f.write(antigo), antigo.size());
    }
    // Redirects the user's INI settings into the test folder. Qt applies the path to settings
    // objects created afterwards, so it is set before the window exists. The guard after it puts
    // the usual location back on every way out.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, disco.path);
    const auto volta = qScopeGuard([] {
      QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                         QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    });
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = cemHectares(60);
    j.recarregarTudo();
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.orcamento.lucro = 31;
    j.irPara(2);
    auto* botao = j.findChild<QPushButton*>("orcSalvarModelo");
    QVERIFY(botao);
    // The disk is filled and the folder locked after the old file is written and the window is
    // built, so the failure hits the save itself and not the preparation.
    if (causa == 1) QVERIFY(disco.fill());
    if (causa == 2)
      QVERIFY(QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther |
                                               QFile::ExeOther));
    r.button(QMessageBox::Ok);
    {
      // The optional objects keep the size limit and the ordinary account in force just for the
      // click. They end with this block, before the test restores permissions and reads files,
      // since those steps would otherwise meet the same restrictions.
      std::optional<FileSizeLimit> limite;
      if (causa == 0) limite.emplace(1024);
      std::optional<WriteFailures::OrdinaryFileAccess> comum;
      if (causa == 2) comum.emplace();
      // Tells a folder the account cannot reach at all from one it can read but not write. In the
      // first case the click would fail for another reason than the one this row is about.
      if (causa == 2 && !QFile(arquivo).open(QIODevice::ReadOnly))
        QSKIP("a conta comum não alcança a pasta de teste (casa 0700)");
      botao->click();
    }
    // Gives write access back for the second save and for the removal of the temporary folder at
    // the end.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString texto = QStringLiteral(
                              "O modelo do escritório não foi salvo.\nNão foi possível gravar as "
                              "configurações:\n%1\nMotivo: %2.")
                              .arg(arquivo, motivo);
    // No pending answer and exactly one call mean that the queued Ok was used by a single warning,
    // without a second message after it.
    QCOMPARE(r.pending(), 0);
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).icon, QMessageBox::Warning);
    QCOMPARE(r.calls().at(0).text, texto);
    QCOMPARE(j.statusBar()->currentMessage(), texto);
    {
      QFile f(arquivo);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), antigo);
    }
    // Hidden files are listed too, so a temporary or lock file left behind by the failed save
    // would show up here.
    QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"Marvendo.ini"});
    // Once the cause is gone the same button saves, and the file holds the model and the rest.
    if (causa == 1) QVERIFY(QFile::remove(disco.path + "/.enchimento"));
    botao->click();
    QCOMPARE(j.statusBar()->currentMessage(),
             QStringLiteral("Modelo do escritório salvo (vale para os próximos orçamentos)."));
    // Qt keeps the contents of a settings file in memory and shares them between objects that open
    // the same path. Reading a copy under another name shows what is really on the disk.
    QVERIFY(QFile::copy(arquivo, dir.filePath("copia.ini")));
    const QSettings lido(dir.filePath("copia.ini"), QSettings::IniFormat);
    QCOMPARE(lido.value("LUMBRASI/modeloOrcamento").toByteArray(),
             QJsonDocument(j.orcamento.json()).toJson(QJsonDocument::Compact));
    // The key that was in the file before the first attempt must survive the save that adds the
    // model.
    QCOMPARE(lido.value("Paths/lastDrawingFolder").toString(), QString("/home/eng/Desktop"));
  }

  // A home whose shared settings hold lines no key is read from, read before the window as the
  // start reads them: the window tells them once, in its status bar, and "Salvar como modelo"
  // writes each of those sections again byte for byte beside the model.
  void modeloGuardaLinhasIlegiveis() {
    QTemporaryDir casa;
    QVERIFY(casa.isValid());
    const QString arquivo = casa.filePath("Marvendo/Marvendo.ini");
    QVERIFY(QDir().mkpath(casa.filePath("Marvendo")));
    {
      QFile f(arquivo);
      QVERIFY(f.open(QIODevice::WriteOnly));
      QVERIFY(f.write(SettingsIlegiveis::arquivo()) == SettingsIlegiveis::arquivo().size());
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, casa.path());
    const auto volta = qScopeGuard([] {
      QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                         QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    });
    {
      const SettingsFile::Settings noInicio;
      QCOMPARE(noInicio.value("Recentes/pasta").toString(), QStringLiteral("/home/eng"));
    }
    const QString aviso =
        QStringLiteral(
            "Configurações: %1 linha(s) ilegível(is) em %2 deixada(s) de lado; ficam "
            "no arquivo como estavam.")
            .arg(SettingsIlegiveis::kIlegiveis)
            .arg(arquivo);
    MrvdTestResponder r;
    JanelaDuduridez j;
    // Records each status bar text from here on, because the text on display at the end cannot
    // tell how often the notice appeared.
    QSignalSpy mensagens(j.statusBar(), &QStatusBar::messageChanged);
    j.projeto = cemHectares(60);
    j.recarregarTudo();
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.irPara(2);
    ESPERAR_JANELA(j);
    QTRY_COMPARE(j.statusBar()->currentMessage(), aviso);
    auto* botao = j.findChild<QPushButton*>("orcSalvarModelo");
    QVERIFY(botao);
    botao->click();
    QCOMPARE(j.statusBar()->currentMessage(),
             QStringLiteral("Modelo do escritório salvo (vale para os próximos orçamentos)."));
    // Lets queued events run before the count, so a notice repeated late would be included.
    QCoreApplication::processEvents();
    int vezes = 0;
    // Each comparison adds 1 when it is true. The other messages, such as the confirmation of the
    // save, add nothing.
    for (const QList<QVariant>& m : mensagens) vezes += m.value(0).toString() == aviso;
    QCOMPARE(vezes, 1);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray agora = f.readAll();
    // The first line of the expected bytes is the section's header and serves as the key to find
    // the same section in the new file. The whole section is then compared as bytes, because a
    // parsed comparison would not see the unreadable lines.
    for (const QByteArray& secao :
         {SettingsIlegiveis::kGeneral, SettingsIlegiveis::kExtra, SettingsIlegiveis::kRecentes})
      QCOMPARE(SettingsIlegiveis::secao(agora, secao.left(secao.indexOf('\n') + 1)), secao);
    QVERIFY(agora.contains("\n[LUMBRASI]\nmodeloOrcamento="));
  }

  // The budget's whole-number boxes typed key by key and left with Tab: the budget and its
  // saved file keep the count read by the rule; a decimal or a text that is no number leaves
  // the count before it (Qt's own box read "2,5" as 25, "25" past its range as 2, "1.000" as 100).
  void inteiroDigitado_data() {
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("valor");  // -1: refused, the count before stays
    // Eight texts that are not whole counts go to each of the three boxes, which makes 24 refused
    // rows. The rows after them use proper whole numbers, and there the range of each box decides.
    for (const QString& t : {QString("2.5"), QString("2,5"), QString("1.234,5"), QString("0.75"),
                             QString("-3,2"), QString("1e3"), QString("5,"), QString("abc")})
      for (const char* caixa : {"orcEquipes", "orcArvoresMaterial", "orcAjudantes"})
        QTest::newRow(qPrintable(QString("%1 %2").arg(caixa, t))) << caixa << t << -1;
    QTest::newRow("Equipes 25, above 20") << "orcEquipes"
                                          << "25" << -1;
    QTest::newRow("Equipes 2") << "orcEquipes"
                               << "2" << 2;
    // The dot is read as thousands here too, so this is 1234 and above the range. It must be
    // refused as a whole, and not cut down to a shorter number that would fit, such as 123.
    QTest::newRow("Árvores 1.234, above 500") << "orcArvoresMaterial"
                                              << "1.234" << -1;
    QTest::newRow("Árvores 60") << "orcArvoresMaterial"
                                << "60" << 60;
    QTest::newRow("Ajudantes 1.234, above 20") << "orcAjudantes"
                                               << "1.234" << -1;
    QTest::newRow("Ajudantes 4") << "orcAjudantes"
                                 << "4" << 4;
  }
  // Does for the whole-number boxes what caixaDigitada does for the decimal ones, up to the saved
  // file. The box's text during typing is not compared here.
  void inteiroDigitado() {
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(int, valor);
    // Picks the budget's count for the box under test, with the trees per material as the last
    // case. It takes the budget as a parameter so that the window's budget and the one read from
    // the file go through the same choice.
    const auto contagem = [&caixa](const Lumbrasi::Orcamento& o) {
      return caixa == "orcEquipes"     ? o.equipes
             : caixa == "orcAjudantes" ? o.ajudantes
                                       : o.arvoresPorMaterial;
    };
    JanelaDuduridez j;
    j.projeto = cemHectares(60);
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    j.irPara(2);
    ESPERAR_JANELA(j);
    auto* c = j.findChild<QSpinBox*>(caixa);
    QVERIFY(c);
    // The count from before the first key. For 25 in the crews box, the 2 was a valid count while
    // typing, so the box must return to this value and not keep that 2.
    const int antes = contagem(j.orcamento);
    c->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(c->hasFocus());
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, digitado);
    ESPERAR_JANELA(j);
    QTest::keyClick(c, Qt::Key_Tab);
    QTRY_VERIFY(!c->hasFocus());
    ESPERAR_JANELA(j);
    const int esperado = valor < 0 ? antes : valor;
    QCOMPARE(c->value(), esperado);
    QCOMPARE(contagem(j.orcamento), esperado);
    const QString arquivo = dir.filePath(QStringLiteral("inteiro.lmbs"));
    QVERIFY(j.salvarEm(arquivo));
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(arquivo, &lido));
    QCOMPARE(contagem(Lumbrasi::Orcamento::deJson(lido.orcamento)), esperado);
  }

  // A quantity and a charge typed in the staff table: the cell, the budget and the workbook's
  // line show the figure the price is made of (Qtd 2,5 was shown "3" and priced 2,5), and what
  // is refused leaves the figure before it with its reason.
  void quantidadeDigitada_data() {
    // Each row gives the same figure in three forms: the number in the budget, the text of the
    // cell and the calculation line of the workbook. Cell and line are written in the local style,
    // so 2.5 typed with a dot is shown as 2,5. Refused rows expect the default quantity of 1.
    QTest::addColumn<int>("col");  // 1 Qtd, 4 Encargos
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("valor");  // -1: refused
    QTest::addColumn<QString>("celula");
    QTest::addColumn<QString>("calculo");  // the workbook's line of the first role
    QTest::addColumn<QString>("motivo");
    const QString naoNumero = QStringLiteral(
        "“%1” não é um número: use só algarismos, a vírgula dos decimais e pontos de milhar, "
        "como 1.234,5");
    QTest::newRow("Qtd 2,5") << 1 << "2,5" << 2.5 << "2,5"
                             << "2,5 × R$ 450,00 × 13 dias" << QString();
    QTest::newRow("Qtd 2.5") << 1 << "2.5" << 2.5 << "2,5"
                             << "2,5 × R$ 450,00 × 13 dias" << QString();
    QTest::newRow("Qtd 0.75") << 1 << "0.75" << 0.75 << "0,75"
                              << "0,75 × R$ 450,00 × 13 dias" << QString();
    QTest::newRow("Qtd 1.234") << 1 << "1.234" << 1234.0 << "1.234"
                               << "1.234 × R$ 450,00 × 13 dias" << QString();
    QTest::newRow("Qtd 1.234,5") << 1 << "1.234,5" << 1234.5 << "1.234,5"
                                 << "1.234,5 × R$ 450,00 × 13 dias" << QString();
    QTest::newRow("Qtd -3,2") << 1 << "-3,2" << -1.0 << "1"
                              << "1 × R$ 450,00 × 13 dias" << QStringLiteral("“-3,2” é negativo");
    QTest::newRow("Qtd 1e3") << 1 << "1e3" << -1.0 << "1"
                             << "1 × R$ 450,00 × 13 dias" << naoNumero.arg("1e3");
    QTest::newRow("Qtd 5,") << 1 << "5," << -1.0 << "1"
                            << "1 × R$ 450,00 × 13 dias"
                            << QStringLiteral(
                                   "“5,” não foi lido: faltam os algarismos depois da vírgula");
    QTest::newRow("Qtd abc") << 1 << "abc" << -1.0 << "1"
                             << "1 × R$ 450,00 × 13 dias" << naoNumero.arg("abc");
    QTest::newRow("Encargos 2,5") << 4 << "2,5" << 2.5 << "2,5"
                                  << "1 × R$ 450,00 × 13 dias + 2,5% encargos" << QString();
  }
  // The first role is edited because its quantity does not change the schedule: the field work
  // stays at 13 days in every row, and the expected amounts can be worked out from that.
  void quantidadeDigitada() {
    QFETCH(int, col);
    QFETCH(QString, digitado);
    QFETCH(double, valor);
    QFETCH(QString, celula);
    QFETCH(QString, calculo);
    QFETCH(QString, motivo);
    MrvdTestResponder r;
    // The Ok is queued just for rows that expect a refusal.
    if (!motivo.isEmpty()) r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    j.projeto = cemHectares(60);
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(2);
    ESPERAR_JANELA(j);
    // A copy and not a reference, since the edit changes the role in place and the old figures are
    // needed afterwards.
    const Lumbrasi::Funcao antes = j.orcamento.funcoes[0];
    digitar(j.orcFuncoes, 0, col, digitado);
    ESPERAR_JANELA(j);
    const Lumbrasi::Funcao& f = j.orcamento.funcoes[0];
    // For a refused row the expected figure is the one copied before the edit, taken from the
    // field that the edited column stands for.
    const double esperado = valor < 0 ? (col == 1 ? antes.qtd : antes.encargos) : valor;
    QCOMPARE(col == 1 ? f.qtd : f.encargos, esperado);
    QTRY_COMPARE(j.orcFuncoes->item(0, col)->text(), celula);
    if (!motivo.isEmpty()) {
      QTRY_COMPARE(r.calls().size(), 1);
      QCOMPARE(r.calls().at(0).text,
               QStringLiteral("Valor recusado — %1, Qtd: %2. Fica o valor anterior: 1.")
                   .arg(f.nome, motivo));
    }
    const QString destino = dir.filePath(QStringLiteral("qtd.xlsx"));
    // Answers the file dialog that the next click opens, so it has to be queued before the click.
    r.path(destino);
    QTest::mouseClick(j.findChild<QPushButton*>("orcPlanilha"), Qt::LeftButton);
    ESPERAR_JANELA(j);
    QTRY_COMPARE(j.statusBar()->currentMessage(), QString("Gravado: qtd.xlsx"));
    // Row 2 of the sheet is the first role, with its calculation text in column 3 and its amount
    // in column 4. openpyxl returns a formula as text, on which round() would fail, so the amount
    // has to be stored as a number.
    const RunTool::Result py = RunTool::python(
        "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1])['Orçamento']\n"
        "print(ws.cell(2,3).value)\nprint(round(ws.cell(2,4).value,2))",
        {destino});
    QVERIFY2(py.exitCode == 0, py.err.constData());
    const QStringList linhas = QString::fromUtf8(py.out).trimmed().split('\n');
    QCOMPARE(linhas.value(0).trimmed(), calculo);
    // The line's value is its figures multiplied: 450 × 13 days × the quantity × the charge.
    const double q = col == 1 ? esperado : 1.0, e = col == 4 ? esperado : 0.0;
    QCOMPARE(linhas.value(1).trimmed().toDouble(),
             std::round(450 * 13 * q * (1 + e / 100) * 100) / 100);
  }

  // A project file's helper count above what the box takes is shown as it is priced: the box,
  // the staff cell and the workbook's line all say 25 (the box showed 20 beside a price of 25).
  void ajudantesDoArquivo() {
    Lumbrasi::Projeto p = cemHectares(60);
    Lumbrasi::Orcamento o = Lumbrasi::Orcamento::padrao();
    o.ajudantes = 25;
    p.orcamento = o.json();
    const QString arquivo = dir.filePath(QStringLiteral("vinte-e-cinco.lmbs"));
    QVERIFY(Lumbrasi::salvar(arquivo, p));
    MrvdTestResponder r;
    JanelaDuduridez j;
    QVERIFY(j.abrirArquivo(arquivo));
    j.irPara(2);
    ESPERAR_JANELA(j);
    QCOMPARE(j.orcamento.ajudantes, 25);
    // A spin box cuts a value down to its maximum, so reading 25 here means that the maximum was
    // raised for this project.
    QCOMPARE(j.orcAjudantes->value(), 25);
    QTRY_COMPARE(j.orcFuncoes->item(2, 1)->text(), QString("25"));
    const QString destino = dir.filePath(QStringLiteral("vinte-e-cinco.xlsx"));
    r.path(destino);
    QTest::mouseClick(j.findChild<QPushButton*>("orcPlanilha"), Qt::LeftButton);
    ESPERAR_JANELA(j);
    QTRY_COMPARE(j.statusBar()->currentMessage(), QString("Gravado: vinte-e-cinco.xlsx"));
    // Row 4 of the sheet is the third role, the helpers.
    const RunTool::Result py = RunTool::python(
        "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1])['Orçamento']\n"
        "print(ws.cell(4,3).value)\nprint(round(ws.cell(4,4).value,2))",
        {destino});
    QVERIFY2(py.exitCode == 0, py.err.constData());
    const QStringList linhas = QString::fromUtf8(py.out).trimmed().split('\n');
    // 60 plots at 8 a day (the table's largest crew) in 8 field days and the 3 of the felled
    // trees and travel that the 3-helper example adds to its 10 (13 days): 11 days;
    // 25 × 150 × 11 = 41 250.
    QCOMPARE(linhas.value(0).trimmed(), QString("25 × R$ 150,00 × 11 dias"));
    QCOMPARE(linhas.value(1).trimmed(), QString("41250.0"));
    // Typed down to 4, the box holds counts to 20 again.
    j.orcAjudantes->setValue(4);
    ESPERAR_JANELA(j);
    QCOMPARE(j.orcamento.ajudantes, 4);
    QCOMPARE(j.orcAjudantes->maximum(), 20);
  }

  // Covers the file side of the export: the suggested name, the name actually chosen and the state
  // of the project afterwards. The slash in the project's name would split the suggested path, so
  // it becomes a hyphen.
  void planilha() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = cemHectares(60);
    j.projeto.dados.nome = "Lote 3/4";
    j.orcamento = Lumbrasi::Orcamento::padrao();
    j.irPara(2);
    ESPERAR_JANELA(j);
    // The extension in capitals is taken as it stands: the file is reported as ORC.XLSX, with no
    // second extension added.
    const QString destino = dir.filePath("ORC.XLSX");
    r.path(destino);
    QTest::mouseClick(j.findChild<QPushButton*>("orcPlanilha"), Qt::LeftButton);
    ESPERAR_JANELA(j);
    QCOMPARE(QFileInfo(r.calls().at(0).startPath).fileName(), QString("Lote 3-4 - Orçamento.xlsx"));
    QCOMPARE(j.statusBar()->currentMessage(), QString("Gravado: ORC.XLSX"));
    // Here it is enough that openpyxl can open the file and finds at least one sheet; the amounts
    // in the cells are checked by the tests above.
    const RunTool::Result py = RunTool::python(
        "import openpyxl,sys\nwb=openpyxl.load_workbook(sys.argv[1])\nprint(len(wb.sheetnames)>0)",
        {destino});
    QVERIFY2(py.exitCode == 0, py.err.constData());
    QCOMPARE(QString::fromUtf8(py.out).trimmed(), QString("True"));
    // The budget the file was made from stays with the project: the budget step is done.
    QCOMPARE(j.projeto.orcamento, j.orcamento.json());
    QVERIFY(j.alterado);
    // Moving on to the next step is what lets the list show the budget step with its tick.
    j.irPara(3);
    QCOMPARE(j.passos->item(2)->text(), QString("✓ 3. Orçamento"));
  }
};

// Supplies a main function that creates the application object the widgets need and runs the class
// above. The moc output is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TstJanelaOrcamento)
#include "tst_janela_orcamento.moc"
