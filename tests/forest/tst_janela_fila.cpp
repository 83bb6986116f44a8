// The window over its worker: figures arrive after the GUI returns, a held job shows the
// busy bar with its text, edits during a run show the latest project only, the file
// buttons are off while a file is written and closing waits for the file.
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "forest/FilaProcessamento.h"
#include "forest/JanelaDuduridez.h"
#include "forest/Motor.h"
#include "forest/RelatorioNum.h"
#include "tests/common/ProjetoFloresta.h"
#include "tests/forest/EsperaJanela.h"

namespace {

// A button by its object name, or by its action for a page's main button.
QPushButton* botao(JanelaDuduridez& j, const QString& nome) {
  for (QPushButton* b : j.findChildren<QPushButton*>())
    if (b->objectName() == nome || b->property("acao").toString() == nome) return b;
  return nullptr;
}

QStringList linha(const QTableWidget* t, int r) {
  QStringList s;
  for (int c = 0; c < t->columnCount(); ++c)
    s << (t->item(r, c) ? t->item(r, c)->text() : QString());
  return s;
}

// "ligados" or "desligados" when every file button and the report menu agree.
QString botoes(JanelaDuduridez& j) {
  QStringList estados;
  for (const char* nome : {"gerar:pdf", "gerar:xlsx", "gerar:docx", "orcPlanilha", "orcProposta"})
    estados << (botao(j, nome)->isEnabled() ? "ligados" : "desligados");
  estados << (j.menuRelatorio->isEnabled() ? "ligados" : "desligados");
  estados.removeDuplicates();
  return estados.join('+');
}

// The generated project with the default budget, in the window shown.
void mostrar(JanelaDuduridez& j) {
  j.projeto = ProjetoFloresta::gerar({});
  j.orcamento = Lumbrasi::Orcamento::padrao();
  j.show();
  QVERIFY(QTest::qWaitForWindowExposed(&j));
}

// From now on every job of the window's worker waits at the gate.
void segurar(JanelaDuduridez& j, Portao& portao) {
  j.fila->definirGancho([&portao](FilaProcessamento::Tipo) { portao.esperar(); });
}

}  // namespace

class TstJanelaFila : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
  // The writers start Qt timers: on a thread Qt did not start they only warn and do nothing.
  void init() { QTest::failOnWarning(QRegularExpression("QBasicTimer|startTimer")); }

  void barraOcupado_data() {
    QTest::addColumn<int>("passo");
    QTest::newRow("results") << 4;
    QTest::newRow("budget") << 2;
    QTest::newRow("measurements") << 3;
    QTest::newRow("report") << 5;
  }
  void barraOcupado() {
    QFETCH(int, passo);
    Portao portao;
    JanelaDuduridez j;
    // A failing check must not leave the worker held while the window waits for it.
    const auto abrirNoFim = qScopeGuard([&portao] { portao.abrir(); });
    segurar(j, portao);
    mostrar(j);
    j.irPara(passo);
    QVERIFY(!j.ocioso());
    QTRY_VERIFY_WITH_TIMEOUT(j.barraOcupado->isVisible(), TimeScale::timeout(20000));
    QCOMPARE(j.textoOcupado->text(), QString("Processando o inventário…"));
    // Only the file writers go off; the busy bar is a permanent status-bar widget.
    QCOMPARE(botoes(j), QString("ligados"));
    j.statusBar()->showMessage("outra mensagem");
    QVERIFY(j.barraOcupado->isVisible());
    portao.abrir();
    ESPERAR_JANELA(j);
    QVERIFY(!j.barraOcupado->isVisible());
    const Inventario::Processamento pr = Lumbrasi::processar(j.projeto);
    if (passo == 4)
      QCOMPARE(j.kTotal->text(), QString("%1 m³").arg(Relatorio::num(pr.volumeTotal, 0)));
    if (passo == 5)
      QVERIFY(j.resumoRelatorio->text().endsWith(
          QString("volume total %1 m³.").arg(Relatorio::num(pr.volumeTotal, 1))));
    if (passo == 2) QVERIFY(j.orcPreco->text().startsWith("R$ "));
    if (passo == 3) QVERIFY(j.tabArvores->rowCount() > 0 && j.tabArvores->item(0, 7));
  }

  void ultimoProjeto() {
    // Edits while a run is held: the page ends with the figures of the latest project, never
    // those of an older run delivered late.
    Portao portao;
    JanelaDuduridez j;
    // A failing check must not leave the worker held while the window waits for it.
    const auto abrirNoFim = qScopeGuard([&portao] { portao.abrir(); });
    segurar(j, portao);
    ProjetoFloresta::Tamanho t;
    t.talhoes = 3;
    t.parcelas = 9;
    j.projeto = ProjetoFloresta::gerar(t);
    j.irPara(4);
    QTRY_COMPARE_WITH_TIMEOUT(portao.chegaram(), 1, TimeScale::timeout(20000));
    for (int n : {6, 12, 15}) {
      t.parcelas = n;
      j.projeto = ProjetoFloresta::gerar(t, quint32(n));
      j.atualizarResultados();
    }
    portao.abrir();
    ESPERAR_JANELA(j);
    // The held run and one run of the latest project: the two between were merged.
    QCOMPARE(portao.chegaram(), 2);
    const Inventario::Processamento pr = Lumbrasi::processar(j.projeto);
    QCOMPARE(j.kTotal->text(), QString("%1 m³").arg(Relatorio::num(pr.volumeTotal, 0)));
    QCOMPARE(j.tabResultados->rowCount(), pr.talhoes.size() + (pr.estratificada.ok ? 1 : 0));
    for (int r = 0; r < pr.talhoes.size(); ++r) {
      QCOMPARE(linha(j.tabResultados, r).at(2), QString::number(pr.talhoes[r].parcelas));
      QCOMPARE(linha(j.tabResultados, r).at(7), Relatorio::num(pr.talhoes[r].vha, 1));
    }
  }

  void orcamentoUltimo() {
    // Ten spin-box steps while the budget run is held: the figures shown are those of the last.
    Portao portao;
    JanelaDuduridez j;
    // A failing check must not leave the worker held while the window waits for it.
    const auto abrirNoFim = qScopeGuard([&portao] { portao.abrir(); });
    segurar(j, portao);
    mostrar(j);
    j.irPara(2);
    QTRY_COMPARE_WITH_TIMEOUT(portao.chegaram(), 1, TimeScale::timeout(20000));
    auto* distancia = j.findChild<QDoubleSpinBox*>("orcDistancia");
    QVERIFY(distancia);
    distancia->setFocus();
    for (int i = 0; i < 10; ++i) QTest::keyClick(distancia, Qt::Key_Up);
    portao.abrir();
    ESPERAR_JANELA(j);
    QCOMPARE(portao.chegaram(), 2);
    const Lumbrasi::Calculo c = Lumbrasi::calcular(j.projeto, j.orcamento);
    QCOMPARE(j.orcPreco->text(), QString("R$ %1").arg(Relatorio::num(c.preco, 2)));
    QCOMPARE(j.orcSubVeiculo->text(),
             QString("%1 km · R$ %2/km · Subtotal: <b>R$ %3</b>")
                 .arg(Relatorio::num(c.km, 0), Relatorio::num(c.custoKm, 2),
                      Relatorio::num(c.custoVeiculo, 2)));
  }

  void outroProjeto() {
    // A project opened while figures of the previous one are being worked out: those never
    // show; the pages show the new project's.
    Portao portao;
    JanelaDuduridez j;
    const auto abrirNoFim = qScopeGuard([&portao] { portao.abrir(); });
    segurar(j, portao);
    mostrar(j);
    j.irPara(2);
    QTRY_COMPARE_WITH_TIMEOUT(portao.chegaram(), 1, TimeScale::timeout(20000));
    const QString precoAntes = j.orcPreco->text();
    ProjetoFloresta::Tamanho t;
    t.talhoes = 1;
    t.parcelas = 2;
    j.projeto = ProjetoFloresta::gerar(t, 99);
    j.recarregarTudo();
    portao.abrir();
    ESPERAR_JANELA(j);
    QCOMPARE(j.orcPreco->text(), precoAntes);
    QCOMPARE(j.processamento.talhoes.size(), 1);
    QCOMPARE(j.processamento.volumeTotal, Lumbrasi::processar(j.projeto).volumeTotal);
    j.irPara(2);
    ESPERAR_JANELA(j);
    QCOMPARE(j.orcPreco->text(), QString("R$ %1").arg(Relatorio::num(
                                     Lumbrasi::calcular(j.projeto, j.orcamento).preco, 2)));
  }

  void editorAberto() {
    // Figures that arrive while a cell is being typed into do not rebuild the table under
    // the editor: the text typed so far stays, and the page is refreshed once it closes.
    Portao portao;
    JanelaDuduridez j;
    const auto abrirNoFim = qScopeGuard([&portao] { portao.abrir(); });
    mostrar(j);
    j.irPara(2);
    ESPERAR_JANELA(j);
    segurar(j, portao);
    j.findChild<QDoubleSpinBox*>("orcDistancia")->setValue(300);
    QTRY_COMPARE_WITH_TIMEOUT(portao.chegaram(), 1, TimeScale::timeout(20000));
    j.orcFuncoes->setCurrentCell(0, 3);
    j.orcFuncoes->editItem(j.orcFuncoes->item(0, 3));
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "321");
    portao.abrir();
    ESPERAR_JANELA(j);
    QVERIFY(editor);
    QCOMPARE(QApplication::focusWidget(), editor.data());
    QCOMPARE(editor->text(), QString("321"));
    QTest::keyClick(editor, Qt::Key_Return);
    ESPERAR_JANELA(j);
    QTRY_COMPARE_WITH_TIMEOUT(j.orcFuncoes->item(0, 3)->text(), QString("321,00"),
                              TimeScale::timeout(20000));
    QCOMPARE(j.orcamento.funcoes[0].diaria, 321.0);
    const Lumbrasi::Calculo c = Lumbrasi::calcular(j.projeto, j.orcamento);
    QCOMPARE(j.orcPreco->text(), QString("R$ %1").arg(Relatorio::num(c.preco, 2)));
    QCOMPARE(j.orcFuncoes->currentRow(), 0);
  }

  void gravacao_data() {
    QTest::addColumn<QString>("nomeBotao");
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("report PDF") << "gerar:pdf" << 5 << "rel.pdf";
    QTest::newRow("report spreadsheet") << "gerar:xlsx" << 5 << "rel.xlsx";
    QTest::newRow("budget spreadsheet") << "orcPlanilha" << 2 << "orc.xlsx";
    QTest::newRow("budget proposal") << "orcProposta" << 2 << "orc.pdf";
  }
  void gravacao() {
    // While a file is written its buttons are off and the bar says so; closing waits for
    // the file, then the window closes by itself.
    QFETCH(QString, nomeBotao);
    QFETCH(int, passo);
    QFETCH(QString, arquivo);
    MrvdTestResponder r;
    const QString destino =
        dir.filePath(QString(QTest::currentDataTag()).replace(' ', '_') + "-" + arquivo);
    r.path(destino);
    Portao portao;
    JanelaDuduridez j;
    // A failing check must not leave the worker held while the window waits for it.
    const auto abrirNoFim = qScopeGuard([&portao] { portao.abrir(); });
    mostrar(j);
    j.irPara(passo);
    ESPERAR_JANELA(j);
    segurar(j, portao);
    QCOMPARE(botoes(j), QString("ligados"));
    QTest::mouseClick(botao(j, nomeBotao), Qt::LeftButton);
    QVERIFY(j.fila->gravando());
    QCOMPARE(botoes(j), QString("desligados"));
    QTRY_VERIFY_WITH_TIMEOUT(j.barraOcupado->isVisible(), TimeScale::timeout(20000));
    QCOMPARE(j.textoOcupado->text(), QString("Gerando relatório…"));
    // Closing now: the window stays until the file is written.
    QVERIFY(!j.close());
    QVERIFY(j.isVisible());
    QVERIFY(!QFileInfo::exists(destino));
    portao.abrir();
    QTRY_VERIFY_WITH_TIMEOUT(!j.isVisible(), TimeScale::timeout(60000));
    QVERIFY(j.ocioso());
    QVERIFY(QFileInfo(destino).size() > 0);
    QCOMPARE(r.pending(), 0);
    QCOMPARE(botoes(j), QString("ligados"));
    QVERIFY(!j.barraOcupado->isVisible());
  }

  void fechadaDuranteProcessamento() {
    // The window goes away with a processing run under way: nothing is delivered to it.
    for (int passo : {2, 3, 4, 5}) {
      auto* j = new JanelaDuduridez;
      j->projeto = ProjetoFloresta::gerar({});
      j->irPara(passo);
      QVERIFY(!j->ocioso());
      delete j;
      QCoreApplication::processEvents();
    }
  }
};

QTEST_MAIN(TstJanelaFila)
#include "tst_janela_fila.moc"
