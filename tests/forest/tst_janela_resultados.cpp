// The results and report steps: cards and the per-stand table of a processed project, the
// header typed into the report form, and the three report files read by outside tools
// (openpyxl with numpy and scipy, zipfile, pdftotext).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "base/MrvdTestResponder.h"
#include "forest/JanelaDuduridez.h"
#include "forest/RelatorioNum.h"
#include "tests/common/ProjetoFloresta.h"
#include "tests/common/RunTool.h"
#include "tests/forest/EsperaJanela.h"
#include "tests/forest/OraculoEstatistica.h"

namespace {

// One material's stands of the given ages measured on 10/02/2026, two plots of 20 equal trees
// each, built so that the volume per hectare follows V = 600·exp(−8/I) (the IMA peaks at 8
// years at 600·e⁻¹/8 m³/ha/year) and every height H = 30·exp(−3/I) (site index 30·e^(−3/7)
// at the reference age of 7 years).
Lumbrasi::Projeto porIdades(const QVector<double>& idades) {
  // Every tree of a stand is equal and both its plots are too, so there is no sampling noise and a
  // fit must give back the curves' own constants. Ages are in years, one stand per entry.
  Lumbrasi::Projeto p;
  p.fuso = 23;
  // The measurement written below is a diameter, as the formula for d shows, so the circumference
  // option is turned off.
  p.dados.cfg.cap = false;
  const QDate medida(2026, 2, 10);
  for (int i = 0; i < idades.size(); ++i) {
    // The age as the program reads it from the dates: whole days.
    const qint64 dias = qRound64(idades[i] * 365.25);
    // The age is taken back from the whole days so that heights and volumes match the age the
    // program sees: 6.2 years are 2264.55 days, rounded to 2265, which is 6.2012 years.
    const double I = dias / 365.25;
    Inventario::Estrato e;
    e.nome = QStringLiteral("T%1").arg(i + 1);
    // Stands start 600 m apart and are 400 m wide, so a gap of 200 m keeps them from touching; 400
    // × 400 m is the 16 ha set below.
    const double x0 = 500000 + i * 600;
    e.anel = {{x0, 7400000}, {x0 + 400, 7400000}, {x0 + 400, 7400400}, {x0, 7400400}};
    e.area = 16;
    e.especie = QStringLiteral("Eucalipto");
    e.material = QStringLiteral("Clone A");
    e.plantio = medida.addDays(-dias).toString(QStringLiteral("dd/MM/yyyy"));
    p.dados.estratos.append(e);
    // At 7 years the height is 30·e^(−3/7) = 19.54 m and the volume 600·e^(−8/7) = 191.3 m³/ha.
    const double h = 30 * std::exp(-3 / I), V = 600 * std::exp(-8 / I);
    // V = 25 plots/ha · 20 trees · 0.45 · π·d²/40000 · h
    const double d = std::sqrt(V * 40000 / (M_PI * 25 * 20 * 0.45 * h));
    // Two plots is the least a stand needs for an error estimate; they stand 100 and 300 m from
    // the stand's west side.
    for (int k = 0; k < 2; ++k) {
      Inventario::Parcela pc;
      pc.nome = QStringLiteral("P%1-%2").arg(i + 1).arg(k + 1);
      pc.talhao = e.nome;
      pc.x = x0 + 100 + 200 * k;
      pc.y = 7400200;
      pc.data = medida.toString(QStringLiteral("dd/MM/yyyy"));
      for (int a = 0; a < 20; ++a) {
        Inventario::Arvore arv;
        arv.num = a + 1;
        arv.linha = 1;
        arv.medida = d;
        arv.altura = h;
        pc.arvores.append(arv);
      }
      p.dados.parcelas.append(pc);
    }
  }
  return p;
}

}  // namespace

// The tests put a project into a window, go to the results step (page 4) or the report step (page
// 5) and wait with ESPERAR_JANELA before reading anything, since the figures are not ready when
// irPara returns. The temporary folder is shared, so the tests keep their report names apart.
class TstJanelaResultados : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  // The expected texts use a decimal comma and a point for thousands, whatever the machine's own
  // settings are.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

  // With no project data the cards must show a dash and not a zero, which would read as a result.
  void vazio() {
    JanelaDuduridez j;
    j.irPara(4);
    ESPERAR_JANELA(j);
    QCOMPARE(j.tabResultados->rowCount(), 0);
    QCOMPARE(
        QStringList({j.kVolume->text(), j.kTotal->text(), j.kErro->text(), j.kArvores->text()}),
        QStringList({"—", "—", "—", "—"}));
    QCOMPARE(j.notaErro->text(), QString("mínimo de 2 parcelas medidas"));
    QCOMPARE(j.graficoDiametrica->text(),
             QString("Distribuição diamétrica aparece depois das medições."));
    QCOMPARE(j.tituloResultados->text(),
             QString("Resultados — Amostragem Casual Simples (por talhão)"));
  }

  // The stratified row's situation follows the design: in simple random sampling it said
  // "suficiente" while every stand said "faltam".
  void estratificadaNaCasualSimples_data() {
    QTest::addColumn<bool>("estratificado");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("simple random") << false << "referência (o plano é por talhão)";
    QTest::newRow("stratified") << true << "suficiente";
  }
  void estratificadaNaCasualSimples() {
    QFETCH(bool, estratificado);
    QFETCH(QString, situacao);
    // Twelve plots for three stands, enough for the stratified estimate to exist in both rows of
    // the table.
    ProjetoFloresta::Tamanho t;
    t.talhoes = 3;
    t.parcelas = 12;
    JanelaDuduridez j;
    j.projeto = ProjetoFloresta::gerar(t);
    j.projeto.estratificado = estratificado;
    // A wide limit of 30%, so that the stratified error passes it whichever design is chosen. The
    // wording of the last row then depends on the design alone.
    j.projeto.dados.cfg.erro = 30;
    j.irPara(4);
    ESPERAR_JANELA(j);
    const auto& pr = j.processamento;
    // Checks the ground the test stands on: were the error above the limit, "suficiente" would be
    // wrong for a reason other than the design.
    QVERIFY(pr.estratificada.ok && pr.estratificada.erroPct <= 30);
    // The stratified row comes last, after the stands; column 13 is its situation.
    const int r = j.tabResultados->rowCount() - 1;
    QCOMPARE(j.tabResultados->item(r, 0)->text(), QString("Estratificada (todos)"));
    QCOMPARE(j.tabResultados->item(r, 13)->text(), situacao);
  }

  void processado() {
    ProjetoFloresta::Tamanho t;
    t.talhoes = 3;
    t.parcelas = 12;
    JanelaDuduridez j;
    j.projeto = ProjetoFloresta::gerar(t);
    j.projeto.estratificado = true;
    j.irPara(4);
    ESPERAR_JANELA(j);
    const auto& pr = j.processamento;
    QCOMPARE(j.tituloResultados->text(),
             QString("Resultados — Amostragem Estratificada (estratos = talhões)"));
    QCOMPARE(j.tabResultados->rowCount(), pr.talhoes.size() + (pr.estratificada.ok ? 1 : 0));
    const auto& s = pr.talhoes[0];
    QStringList linha;
    // The first stand's row is read whole and compared at a few places with the processed figures,
    // rounded as the report rounds them.
    for (int c = 0; c < 14; ++c) linha << j.tabResultados->item(0, c)->text();
    QCOMPARE(linha.mid(0, 3),
             QStringList({s.talhao, Relatorio::num(s.area, 2), QString::number(s.parcelas)}));
    QCOMPARE(linha.at(7), Relatorio::num(s.vha, 1));
    QCOMPARE(linha.at(11), QString("%1 a %2").arg(Relatorio::num(s.estatistica.icMin, 1),
                                                  Relatorio::num(s.estatistica.icMax, 1)));
    QVERIFY(!j.graficoDiametrica->pixmap().isNull());
    // The 900 × 330 chart is fitted into the label's width less 8 pixels, at least 300, and a
    // height of 240, keeping its proportions. A label 608 wide gives 600 × 220; past about 662 the
    // height is the limit and the width stays at 654.
    QCOMPARE(j.graficoDiametrica->pixmap().size(),
             QSize(900, 330).scaled(std::max(300, j.graficoDiametrica->width() - 8), 240,
                                    Qt::KeepAspectRatio));
    if (pr.estratificada.ok) {
      const int r = j.tabResultados->rowCount() - 1;
      QCOMPARE(j.tabResultados->item(r, 0)->text(), QString("Estratificada (todos)"));
      // In the stratified design the volume card gives the stratified mean, the same figure as the
      // last row's, and not one stand's.
      QCOMPARE(j.kVolume->text(),
               QString("%1 m³/ha").arg(Relatorio::num(pr.estratificada.media, 1)));
    }
    QCOMPARE(j.kTotal->text(), QString("%1 m³").arg(Relatorio::num(pr.volumeTotal, 0)));
  }

  // A stand with a single measured plot leaves no stratified estimate: its row says why and
  // names the stand.
  void estratificadaSemEstimativa() {
    ProjetoFloresta::Tamanho t;
    t.talhoes = 2;
    t.parcelas = 3;  // in turn: two in the first stand, one in the second
    JanelaDuduridez j;
    j.projeto = ProjetoFloresta::gerar(t);
    j.projeto.estratificado = true;
    j.irPara(4);
    ESPERAR_JANELA(j);
    const auto& pr = j.processamento;
    QVERIFY(!pr.estratificada.ok);
    // One plot has no variance, which takes at least two, so the stand cannot enter the stratified
    // error.
    QCOMPARE(pr.talhoes[1].estatistica.n, 1);
    // Two stands and the stratified row, which is kept to carry the reason.
    QCOMPARE(j.tabResultados->rowCount(), 3);
    QCOMPARE(j.tabResultados->item(2, 0)->text(), QString("Estratificada (todos)"));
    QCOMPARE(j.tabResultados->item(2, 13)->text(),
             QString("não calculada: %1 com 1 parcela medida (são precisas 2 em cada talhão)")
                 .arg(pr.talhoes[1].talhao));
  }

  // Without a curve the tab says the real cause: too few ages, a volume that does not grow
  // with age, or a rotation age far from the ages measured.
  void imaIcaSemCurva_data() {
    // The second column tells whether the fit is marked as done; the text must name a different
    // cause for each row.
    QTest::addColumn<QVector<double>>("idades");
    QTest::addColumn<bool>("ajustou");
    QTest::addColumn<QString>("texto");
    // Three stands but just two different ages, 5 and 7: it is the ages that count.
    QTest::newRow("two ages") << QVector<double>{5, 5, 7} << false
                              << Relatorio::curvaInsuficiente() + ".";
    // The ages are enough here, four of them over 4.9 years, so the message may not blame their
    // number.
    QTest::newRow("four ages, volume not growing")
        << QVector<double>{5, 6.2, 7.5, 9.9} << false
        << "Curva de incremento não ajustada: nestes talhões o volume por hectare não cresce com "
           "a idade (confira os volumes: um talhão fora do padrão desfaz a curva).";
    // Same ages, with a fit that goes through but peaks at 30 years, some 20 beyond the oldest
    // stand.
    QTest::newRow("four ages, rotation far away")
        << QVector<double>{5, 6.2, 7.5, 9.9} << true
        << "Curva de incremento não confiável: a idade técnica de corte estimada (30,0 anos) fica "
           "longe das idades medidas (5,0 a 9,9 anos).";
  }
  void imaIcaSemCurva() {
    QFETCH(QVector<double>, idades);
    QFETCH(bool, ajustou);
    QFETCH(QString, texto);
    // No project is processed. The results are written straight into the window and the tab is
    // filled by a direct call, so there is nothing to wait for and the model can be one that real
    // data would hardly give.
    JanelaDuduridez j;
    for (int i = 0; i < idades.size(); ++i) {
      Inventario::ResumoTalhao t;
      t.talhao = QStringLiteral("T%1").arg(i + 1);
      t.material = QStringLiteral("Clone 1");
      t.especie = QStringLiteral("Eucalipto");
      t.parcelas = 3;
      t.idade = idades[i];
      t.vha = 150 + 10 * i;
      // The mean increment is volume over age: the first stand has 150 / 5 = 30 m³/ha/year.
      t.ima = t.vha / t.idade;
      j.processamento.talhoes << t;
    }
    Inventario::Crescimento c;
    c.n = int(idades.size());
    c.ok = ajustou;
    c.b0 = 6;
    c.b1 = -30;  // technical rotation age 30 years
    // The key joins material and species with a bar and must match the fields of the stands above,
    // or the tab would not link them to this model.
    j.processamento.crescimento.insert(QStringLiteral("Clone 1|Eucalipto"), c);
    j.preencherImaIca();
    QCOMPARE(j.graficoIma->text(), texto);
  }

  void imaIca() {
    ProjetoFloresta::Tamanho t;
    t.talhoes = 10;
    t.parcelas = 40;
    t.materiais = 2;
    JanelaDuduridez j;
    j.projeto = ProjetoFloresta::gerar(t);
    // The first two stands lose their material and become another species, which gives a key with
    // an empty first half.
    for (int i : {0, 1}) {
      j.projeto.dados.estratos[i].material = "";
      j.projeto.dados.estratos[i].especie = "Pinus taeda";
    }
    j.resize(1300, 900);
    j.show();
    // The chart is drawn to the size of its label, so the window has to be laid out on screen
    // before the size checks below mean anything.
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(4);
    ESPERAR_JANELA(j);
    QStringList itens;
    for (int i = 0; i < j.materialIma->count(); ++i) itens << j.materialIma->itemText(i);
    // Keys in text order; the key without a material is listed by its species.
    QCOMPARE(itens, QStringList({"Clone 1", "Clone 2", "Pinus taeda"}));
    j.materialIma->setCurrentIndex(1);
    // The list shows a short name, while the item's data holds the full key of the model. value()
    // returns a copy, which the const reference keeps alive to the end of the test.
    const auto& modelo = j.processamento.crescimento.value(j.materialIma->currentData().toString());
    QVERIFY(modelo.ok);
    const QPixmap px = j.graficoIma->pixmap();
    QVERIFY(!px.isNull());
    QVERIFY(px.width() >= 400 && px.height() >= 200);
    QVERIFY2(j.resumoIma->text().startsWith(
                 QString("Modelo ajustado com %1 talhões · <b>idade técnica de corte ≈ %2 anos</b>")
                     .arg(modelo.n)
                     .arg(Relatorio::num(modelo.idadeTecnica(), 1))),
             qPrintable(j.resumoIma->text()));
    QVERIFY(!j.resumoIma->text().contains("T1 ("));  // the Pinus stand is another material
    // Reprocessing keeps the choice.
    j.irPara(4);
    // Processing again fills the list anew; the choice has to survive that and not fall back to
    // the first item.
    ESPERAR_JANELA(j);
    QCOMPARE(j.materialIma->currentText(), QString("Clone 2"));
    // Stands all of one age: no curve, every stand's IMA listed.
    t.idadesDiferentes = false;
    // The project is generated again, so the stands changed to Pinus above are gone and T1 belongs
    // to a clone once more.
    j.projeto = ProjetoFloresta::gerar(t);
    j.irPara(4);
    ESPERAR_JANELA(j);
    QVERIFY(!j.processamento.crescimento.value(j.materialIma->currentData().toString()).ok);
    QCOMPARE(j.graficoIma->text(),
             QString("Dados insuficientes para a curva de incremento (são precisas ao menos três "
                     "idades, com dois anos de diferença)."));
    // The text begins at T1, the stand that was absent from the list of Clone 2 earlier.
    QVERIFY2(j.resumoIma->text().startsWith("IMA por talhão: T1 ("),
             qPrintable(j.resumoIma->text()));
  }

  // The IMA × ICA curve and the site index only where the ages can carry them: the tab, the
  // report's text and charts and the stands' site indices, against the curve the data was
  // built on.
  void curvaIma_data() {
    // Curve and site index are separate questions: the curve needs three ages two years apart, the
    // site index needs ages near the reference of 7 years.
    QTest::addColumn<QVector<double>>("idades");
    QTest::addColumn<bool>("curva");
    QTest::addColumn<bool>("sitio");
    // Two ages are too few for the curve, and 12 years is five away from the reference age.
    QTest::newRow("two ages 0.3 years apart") << QVector<double>{12.0, 12.3} << false << false;
    // The ages span 2.5 years and take in both the reference age of 7 and the peak at 8.
    QTest::newRow("three ages over 2 years") << QVector<double>{6.0, 7.0, 8.5} << true << true;
    // Three ages, but 1.5 years is short of the two asked for; the reference age is the youngest
    // of them.
    QTest::newRow("three ages over 1.5 years") << QVector<double>{7.0, 7.75, 8.5} << false << true;
    // The span of 1.75 years is short as well. The reference age lies 1.75 years past the oldest
    // stand and the site index is still given, so it need not fall strictly within the ages.
    QTest::newRow("the peak beyond the ages") << QVector<double>{3.5, 4.25, 5.25} << false << true;
  }

  void curvaIma() {
    QFETCH(QVector<double>, idades);
    QFETCH(bool, curva);
    QFETCH(bool, sitio);
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = porIdades(idades);
    j.resize(1300, 900);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(4);
    ESPERAR_JANELA(j);
    // The third tab holds the increment chart.
    j.abasResultados->setCurrentIndex(2);
    QCOMPARE(j.materialIma->currentText(), QString("Clone A"));
    const Inventario::Crescimento c = j.processamento.crescimento.value("Clone A|Eucalipto");
    QVERIFY(c.ok);  // the fit itself always goes through
    // A fit that goes through is not yet a curve worth showing: ok tells the first, suficiente the
    // second.
    QCOMPARE(c.suficiente, curva);
    const QString insuficiente =
        "Dados insuficientes para a curva de incremento (são precisas ao menos três idades, com "
        "dois anos de diferença)";
    if (curva) {
      QVERIFY(!j.graficoIma->pixmap().isNull());
      // The data was built to peak at 8 years with 600·e⁻¹ / 8 = 27,6 m³/ha/year, and the model
      // must find both.
      QVERIFY2(j.resumoIma->text().startsWith(
                   QString("Modelo ajustado com %1 talhões · <b>idade técnica de corte ≈ 8,0 "
                           "anos</b> · IMA máximo %2 m³/ha/ano")
                       .arg(idades.size())
                       .arg(Relatorio::num(600 * std::exp(-1.0) / 8, 1))),
               qPrintable(j.resumoIma->text()));
    } else {
      // The chart label holds either a picture or a text. A picture left over would hide the
      // reason.
      QVERIFY(j.graficoIma->pixmap().isNull());
      QCOMPARE(j.graficoIma->text(), insuficiente + ".");
      QVERIFY2(j.resumoIma->text().startsWith(
                   QString("IMA por talhão: T1 (%1 anos, IMA ").arg(Relatorio::num(idades[0], 1))),
               qPrintable(j.resumoIma->text()));
    }
    // Site index: given near the measured ages only, and said when not.
    const QString semSitio =
        QString(
            "Índice de sítio não calculado: a idade de referência de 7,0 anos está fora das "
            "idades medidas (%1 a %2 anos)")
            .arg(QString::number(idades.first(), 'f', 1).replace('.', ','),
                 QString::number(idades.last(), 'f', 1).replace('.', ','));
    // The warning and the site index exclude each other: exactly one of them is present.
    QCOMPARE(j.processamento.avisos.contains(semSitio), !sitio);
    for (const Inventario::ResumoTalhao& t : j.processamento.talhoes) {
      QCOMPARE(t.classeSitio, sitio ? QString("I") : QString());
      // The expected index is 30·e^(−3/7), about 19.54 m, the same for all the stands since they
      // lie on one height curve. The tolerance can be this small because the heights were built
      // without noise.
      if (sitio) QVERIFY(std::abs(t.sitio - 30 * std::exp(-3.0 / 7)) < 1e-9);
    }

    // The report says the same: section 6, the charts and the stands' site column.
    const QString base = dir.filePath(QString("ima%1").arg(QTest::currentDataTag()).remove(' '));
    // The path has no .pdf at its end and the report must add it, also for the row whose name
    // carries the point of "0.3".
    r.path(base);
    j.irPara(5);
    ESPERAR_JANELA(j);
    QTest::mouseClick(j.findChild<QPushButton*>("gerar:pdf"), Qt::LeftButton);
    ESPERAR_JANELA(j);
    QCOMPARE(r.pending(), 0);
    // simplified() turns line breaks into single spaces, so a sentence wrapped on the page can
    // still be compared whole.
    const QString texto =
        QString::fromUtf8(RunTool::run("pdftotext", {base + ".pdf", "-"}).out).simplified();
    // Its number depends on the sections before it (the assortment is one).
    const QString secao6 = texto.section("Incremento (IMA × ICA)", 1)
                               .section(QRegularExpression("\\d+\\. Gráficos"), 0, 0);
    // What is compared is the text between this heading and the next numbered one, so a stray
    // sentence in the section fails too.
    QCOMPARE(secao6.trimmed(),
             curva ? QString("Clone A: idade técnica de corte ≈ 8,0 anos (IMA máximo de %1 "
                             "m³/ha/ano).")
                         .arg(Relatorio::num(600 * std::exp(-1.0) / 8, 1))
                   : insuficiente + ". O IMA de cada talhão está na tabela de resultados.");
    // pdfimages prints two heading lines before its list, which the comparison below takes off.
    const QStringList imagens =
        QString::fromUtf8(RunTool::run("pdfimages", {"-list", base + ".pdf"}).out)
            .split('\n', Qt::SkipEmptyParts);
    // Diameters, heights, volumes, and the curve when it is shown.
    QCOMPARE(imagens.size() - 2, curva ? 4 : 3);
    // The stands' table writes index and class together, "19,5 (I)", and must not do so where no
    // index was calculated.
    QCOMPARE(texto.contains(QString("%1 (I)").arg(Relatorio::num(30 * std::exp(-3.0 / 7), 1))),
             sitio);
  }

  // A report that cannot be written is said, and the page no longer reads as if it had been
  // (the last report's line goes away); the file already there stays as it was.
  void relatorioFalho() {
    ProjetoFloresta::Tamanho t;
    t.talhoes = 2;
    t.parcelas = 10;
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = ProjetoFloresta::gerar(t);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(5);
    ESPERAR_JANELA(j);
    const QString bom = dir.filePath("bom.pdf");
    const QString sem = dir.filePath("nao/existe/mau.pdf");
    // Three answers in order: a good path, one in a folder that does not exist, and Ok for the
    // warning it brings.
    r.path(bom).path(sem).button(QMessageBox::Ok);
    QTest::mouseClick(j.findChild<QPushButton*>("gerar:pdf"), Qt::LeftButton);
    ESPERAR_JANELA(j);
    QCOMPARE(j.resumoRelatorio->text(), QString("Relatório gerado: %1").arg(bom));
    QTest::mouseClick(j.findChild<QPushButton*>("gerar:pdf"), Qt::LeftButton);
    ESPERAR_JANELA(j);
    QCOMPARE(r.pending(), 0);
    // Two file dialogs and one warning; the first report opened no message of its own.
    QCOMPARE(r.calls().size(), 3);
    QCOMPARE(r.calls().at(2).icon, QMessageBox::Warning);
    QCOMPARE(r.calls().at(2).text,
             QString("Não foi possível criar o PDF:\n%1\nMotivo: pasta inexistente.").arg(sem));
    QCOMPARE(j.resumoRelatorio->text(), QString("Relatório não gerado: %1").arg(sem));
    QVERIFY(!j.statusBar()->currentMessage().contains("Relatório gerado"));
    // The second attempt must not have touched the first report.
    QVERIFY(QFileInfo(bom).size() > 0);
  }

  void relatorio() {
    ProjetoFloresta::Tamanho t;
    t.talhoes = 2;
    t.parcelas = 10;
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = ProjetoFloresta::gerar(t);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(5);
    ESPERAR_JANELA(j);
    // The form starts with the name the generated project carries.
    QCOMPARE(j.camposRelatorio.at(0)->text(), QString("Inventário de teste"));
    QVERIFY(j.resumoRelatorio->text().startsWith(
        "10 parcela(s) medida(s) em 2 talhão(ões) · volume total "));
    auto* fazenda = j.findChild<QLineEdit*>("rFazenda");
    fazenda->setFocus();
    // Typed with spaces around it and an ampersand inside: the spaces must be trimmed, and the
    // ampersand must reach the files as a plain character.
    QTest::keyClicks(fazenda, "  Fazenda A & B ");
    QTest::keyClick(fazenda, Qt::Key_Return);
    QCOMPARE(Relatorio::infoDeJson(j.projeto.dados.relatorio).fazenda, QString("Fazenda A & B"));
    auto* inv = j.findChild<QLineEdit*>("rInventario");
    inv->setFocus();
    inv->selectAll();
    QTest::keyClicks(inv, " Lote 3/4 ");
    QTest::keyClick(inv, Qt::Key_Return);
    // This field is the inventory's own name and not part of the report's header data, so it is
    // read from another place.
    QCOMPARE(j.projeto.dados.nome, QString("Lote 3/4"));
    QVERIFY(j.alterado);

    const QString base = dir.filePath("rel");
    // One path per click, in the order PDF, XLSX, DOCX. The second has its extension in capitals
    // and must be kept as typed; the other two get theirs added.
    r.path(base).path(base + ".XLSX").path(base);
    QTest::mouseClick(j.findChild<QPushButton*>("gerar:pdf"), Qt::LeftButton);
    ESPERAR_JANELA(j);
    QCOMPARE(QFileInfo(r.calls().at(0).startPath).fileName(),
             QString("Inventário Florestal - Lote 3-4.pdf"));
    QCOMPARE(j.statusBar()->currentMessage(), QString("Relatório gerado: rel.pdf"));
    QCOMPARE(j.resumoRelatorio->text(), QString("Relatório gerado: %1.pdf").arg(base));
    QTest::mouseClick(j.findChild<QPushButton*>("gerar:xlsx"), Qt::LeftButton);
    ESPERAR_JANELA(j);
    QTest::mouseClick(j.findChild<QPushButton*>("gerar:docx"), Qt::LeftButton);
    ESPERAR_JANELA(j);
    QCOMPARE(r.pending(), 0);

    // The script reads the spreadsheet and is told the probability level, which its confidence
    // limits depend on.
    const RunTool::Result o = RunTool::python(
        OraculoEstatistica::kPython, {base + ".XLSX", QString::number(j.projeto.dados.cfg.prob)});
    QVERIFY2(o.exitCode == 0, o.err.constData());
    const QJsonObject res = QJsonDocument::fromJson(o.out).object();
    // The number of stands is checked before the list of bad figures, because a script that found
    // no stand would also report nothing bad.
    QCOMPARE(res["talhoes"].toInt(), 2);
    QVERIFY2(res["ruins"].toArray().isEmpty(), o.out.constData());
    const RunTool::Result txt = RunTool::run("pdftotext", {base + ".pdf", "-"});
    QVERIFY2(txt.out.contains("Fazenda A & B"), txt.out.left(400).constData());
    QVERIFY2(txt.out.startsWith("INVENTÁRIO FLORESTAL\n"), txt.out.left(400).constData());
    const QString info = QString::fromUtf8(RunTool::run("pdfinfo", {base + ".pdf"}).out);
    QVERIFY2(info.contains("Title:           Inventário Florestal — Lote 3/4\n") &&
                 info.contains("Creator:         LUMBRASI — Cordavin Tecnologias\n"),
             qPrintable(info));
    // No file a user or a reader opens says the word the program's texts once carried.
    const RunTool::Result palavra = RunTool::python(
        "import subprocess, sys, zipfile\n"
        "achados = []\n"
        "for f in sys.argv[1:]:\n"
        "    if f.endswith('.pdf'):\n"
        "        t = subprocess.run(['pdftotext', f, '-'], capture_output=True).stdout.decode()\n"
        "        t += subprocess.run(['pdfinfo', f], capture_output=True).stdout.decode()\n"
        "    else:\n"
        "        z = zipfile.ZipFile(f)\n"
        "        t = ''.join(z.read(n).decode('utf-8', 'replace') for n in z.namelist())\n"
        "    if 'uduridez' in t.lower(): achados.append(f)\n"
        "print(achados)",
        {base + ".pdf", base + ".XLSX", base + ".docx"});
    QCOMPARE(QString::fromUtf8(palavra.out).trimmed(), QString("[]"));
    // In XML an ampersand is written as an entity. A raw one would make the document unreadable to
    // a word processor.
    const RunTool::Result doc = RunTool::python(
        "import zipfile,sys; print('Fazenda A &amp; B' in "
        "zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode())",
        {base + ".docx"});
    QCOMPARE(QString::fromUtf8(doc.out).trimmed(), QString("True"));

    // Saved, then reopened in a new window: the same title, marks and tables.
    QVERIFY(j.salvarEm(dir.filePath("fazenda.lmbs")));
    // The saved file is read as plain JSON, outside the program: the new name and all ten plots
    // must be in it.
    const RunTool::Result js = RunTool::python(
        "import json,sys; d=json.load(open(sys.argv[1],encoding='utf-8')); "
        "print(d['inventario']['nome'], len(d['inventario']['parcelas']))",
        {dir.filePath("fazenda.lmbs")});
    QCOMPARE(QString::fromUtf8(js.out).trimmed(), QString("Lote 3/4 10"));
    JanelaDuduridez k;
    QVERIFY(k.abrirArquivo(dir.filePath("fazenda.lmbs")));
    // The first window was left on the report step; it goes back to the first one before the two
    // are compared.
    j.irPara(0);
    QCOMPARE(k.windowTitle(), j.windowTitle());
    QCOMPARE(textosPassos(k), textosPassos(j));
    for (int rr = 0; rr < j.tabAreas->rowCount(); ++rr)
      for (int c = 0; c < 7; ++c)
        QCOMPARE(k.tabAreas->item(rr, c)->text(), j.tabAreas->item(rr, c)->text());
    // Closing modified: Cancel keeps it open.
    k.show();
    // Marks the reopened project as changed, so that closing asks first. The cancelled answer must
    // make close() return false.
    k.alterou();
    r.cancel();
    QVERIFY(!k.close());
    QVERIFY(k.isVisible());
  }

  void semMedicoes() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    ProjetoFloresta::Tamanho t;
    t.arvoresPorParcela = 0;
    j.projeto = ProjetoFloresta::gerar(t);
    // The plots remain and only their trees go: the report is refused for want of measurements,
    // not for want of plots.
    for (auto& p : j.projeto.dados.parcelas) p.arvores.clear();
    // One Ok for each of the three formats; no file dialog may come before the message.
    r.button(QMessageBox::Ok).button(QMessageBox::Ok).button(QMessageBox::Ok);
    for (const char* b : {"gerar:pdf", "gerar:xlsx", "gerar:docx"}) {
      QTest::mouseClick(j.findChild<QPushButton*>(b), Qt::LeftButton);
      ESPERAR_JANELA(j);
    }
    // Exactly three calls for three clicks, so none of the buttons went on to ask for a path.
    QCOMPARE(r.calls().size(), 3);
    for (const auto& c : r.calls())
      QCOMPARE(c.text, QString("Ainda não há parcelas medidas para o relatório."));
  }
};

// Makes the QApplication and runs the slots in the order they are declared; the moc file below
// belongs to the class defined above.
QTEST_MAIN(TstJanelaResultados)
#include "tst_janela_resultados.moc"
