// One inventory from the stands file to the report files in one window, as a user does it,
// every dialog answered by the test responder: outside tools read what each step wrote
// (ogrinfo, openpyxl, numpy and scipy, pdftotext, zipfile, json), and the report's total
// area is shapely's over the stands' rings taken to UTM by cs2cs. The same run is repeated
// under a virtual X server; a picture of each step goes to the build's gallery.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdTestResponder.h"
#include "forest/JanelaDuduridez.h"
#include "forest/RelatorioNum.h"
#include "tests/common/RunTool.h"
#include "tests/common/TabelaDigitada.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"
#include "tests/common/VirtualDisplay.h"
#include "tests/forest/EsperaJanela.h"
#include "tests/forest/OraculoEstatistica.h"

using TabelaDigitada::coluna;
using TabelaDigitada::digitar;

namespace {

// Two irregular stands in zone 23S, some tens of hectares each.
const char kTalhoes[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Talhão 1"},"geometry":{"type":"Polygon","coordinates":[
 [[-45.610,-23.630],[-45.604,-23.6305],[-45.6035,-23.6255],[-45.607,-23.6245],[-45.6105,-23.6265],[-45.610,-23.630]]]}},
{"type":"Feature","properties":{"Name":"Talhão 2"},"geometry":{"type":"Polygon","coordinates":[
 [[-45.600,-23.630],[-45.595,-23.630],[-45.595,-23.626],[-45.600,-23.6262],[-45.600,-23.630]]]}}]})";

// The stands' area in hectares: each ring taken to SIRGAS 2000 / UTM 23S by cs2cs (which
// reads latitude first for EPSG:4674), the polygon measured by shapely.
const char kAreaShapely[] = R"(
import json, subprocess, sys
from shapely.geometry import Polygon
total = 0.0
for f in json.load(open(sys.argv[1], encoding='utf-8'))['features']:
    anel = f['geometry']['coordinates'][0]
    entrada = ''.join('%.12f %.12f\n' % (lat, lon) for lon, lat in anel)
    saida = subprocess.run(['cs2cs', '-f', '%.6f', 'EPSG:4674', 'EPSG:31983'], input=entrada,
                           capture_output=True, text=True, check=True).stdout
    pontos = [tuple(map(float, l.split()[:2])) for l in saida.strip().splitlines()]
    total += Polygon(pontos).area / 10000
print(json.dumps({'ha': total}))
)";

// The budget workbook: the price line and the row of the crew size in use.
const char kOrcamento[] = R"(
import json, openpyxl, sys
wb = openpyxl.load_workbook(sys.argv[1])
preco = [r[3] for r in wb['Orçamento'].iter_rows(values_only=True) if r[1] == 'PREÇO'][0]
aj = {r[0]: r[3] for r in list(wb['Ajudantes'].iter_rows(values_only=True))[1:]}
print(json.dumps({'abas': wb.sheetnames, 'preco': preco, 'ajudantes': aj.get(int(sys.argv[2]))}))
)";

bool escrever(const QString& caminho, const QByteArray& dados) {
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

QPushButton* botao(QWidget* dentro, const QString& nome) {
  for (QPushButton* b : dentro->findChildren<QPushButton*>())
    if (b->objectName() == nome || b->property("acao").toString() == nome) return b;
  return nullptr;
}

void clicar(QWidget* dentro, const QString& nome) {
  QPushButton* b = botao(dentro, nome);
  QVERIFY2(b && b->isEnabled(), qPrintable(nome));
  QTest::mouseClick(b, Qt::LeftButton);
}

// Types a number into a spin box as a user does and leaves the field.
void digitarCaixa(QAbstractSpinBox* caixa, const QString& texto) {
  caixa->setFocus();
  caixa->selectAll();
  QTest::keyClicks(caixa, texto);
  QTest::keyClick(caixa, Qt::Key_Return);
}

// A picture of the window at each step, for a person to look at (under X, "-x").
void foto(JanelaDuduridez& j, int passo) {
  const bool sobX = QGuiApplication::platformName() == QLatin1String("xcb");
  const QString pasta = TestPaths::binaryDir() + QStringLiteral("/gallery/lumbrasi");
  QDir().mkpath(pasta);
  j.grab().save(QStringLiteral("%1/passo-%2%3.png")
                    .arg(pasta)
                    .arg(passo)
                    .arg(sobX ? QStringLiteral("-x") : QString()));
}

struct Secao {
  double h, d, casca;
};

}  // namespace

class TstLumbrasiPontaAPonta : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString em(const QString& n) const { return dir.filePath(n); }

 private slots:
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(dir.isValid());
    QVERIFY(escrever(em("talhoes.geojson"), kTalhoes));
    const RunTool::Result r =
        RunTool::run("ogr2ogr", {"-f", "KML", em("talhoes.kml"), em("talhoes.geojson")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
  }

  void pontaAPonta() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.resize(1400, 900);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    // Typing needs the keyboard focus (under X without a window manager nobody gives it).
    j.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&j));

    // 1. Stands: the KML, one renamed, species, one material, plantings years apart.
    r.paths({em("talhoes.kml")});
    clicar(j.paginas->widget(0), "importarAreas");
    QCOMPARE(j.projeto.dados.estratos.size(), 2);
    QCOMPARE(j.sistema->text(), QString("SIRGAS 2000 / UTM 23S (pelo KML)"));
    QTableWidget* t = j.tabAreas;
    digitar(t, 0, 1, "Talhão Norte");
    QTRY_COMPARE(j.projeto.dados.estratos[0].nome, QString("Talhão Norte"));
    const QStringList plantios = {"01/03/2015", "15/02/2021"};
    for (int i = 0; i < 2; ++i) {
      digitar(t, i, 3, "Eucalyptus grandis");
      digitar(t, i, 4, "Clone A");
      digitar(t, i, 5, plantios[i]);
    }
    QStringList talhoes;
    for (const auto& e : j.projeto.dados.estratos)
      talhoes << QStringList(
                     {e.nome, e.especie, e.material, e.plantio, e.usar ? "ligado" : "desligado"})
                     .join('|');
    QCOMPARE(talhoes, QStringList({"Talhão Norte|Eucalyptus grandis|Clone A|01/03/2015|ligado",
                                   "Talhão 2|Eucalyptus grandis|Clone A|15/02/2021|ligado"}));
    QCOMPARE(coluna(t, 1), QStringList({"Talhão Norte", "Talhão 2"}));
    foto(j, 1);

    // 2. Plots: a smaller plot, the pilots, the field KML counted by ogrinfo.
    clicar(j.paginas->widget(0), "proximo");
    QCOMPARE(j.paginas->currentIndex(), 1);
    digitarCaixa(j.areaParcela, "300");
    QCOMPARE(j.projeto.dados.cfg.area, 300.0);
    clicar(j.paginas->widget(1), "lancarPiloto");
    const int nParcelas = int(j.projeto.dados.parcelas.size());
    QSet<QString> comParcelas;
    for (const auto& p : j.projeto.dados.parcelas) comParcelas.insert(p.talhao);
    QCOMPARE(comParcelas, QSet<QString>({"Talhão Norte", "Talhão 2"}));
    QCOMPARE(j.tabParcelas->rowCount(), nParcelas);
    r.path(em("campo"));
    clicar(j.paginas->widget(1), "exportar:kml");
    const RunTool::Result info = RunTool::run("ogrinfo", {"-al", "-so", em("campo.kml")});
    QVERIFY2(info.exitCode == 0, info.err.constData());
    QVERIFY2(info.out.contains(QString("Feature Count: %1").arg(nParcelas).toUtf8()),
             info.out.constData());
    foto(j, 2);

    // 3. Budget: one more helper per crew, the workbook read by openpyxl.
    clicar(j.paginas->widget(1), "proximo");
    ESPERAR_JANELA(j);
    const int ajudantes = j.orcamento.ajudantes + 1;
    j.orcAjudantes->setFocus();
    QTest::keyClick(j.orcAjudantes, Qt::Key_Up);
    ESPERAR_JANELA(j);
    QCOMPARE(j.orcamento.ajudantes, ajudantes);
    QVERIFY(coluna(j.orcAjudantesTabela, 0).contains(QString("%1 (atual)").arg(ajudantes)));
    r.path(em("orcamento.xlsx"));
    clicar(j.paginas->widget(2), "orcPlanilha");
    ESPERAR_JANELA(j);
    QCOMPARE(j.statusBar()->currentMessage(), QString("Gravado: orcamento.xlsx"));
    const QJsonObject orc =
        RunTool::pythonJson(kOrcamento, {em("orcamento.xlsx"), QString::number(ajudantes)});
    QCOMPARE(orc["abas"].toArray(), QJsonArray({"Orçamento", "Estimativa", "Ajudantes"}));
    QCOMPARE(j.orcPreco->text(), QString("R$ %1").arg(Relatorio::num(orc["preco"].toDouble(), 2)));
    QCOMPARE(Relatorio::num(orc["ajudantes"].toDouble(), 2),
             Relatorio::num(orc["preco"].toDouble(), 2));
    foto(j, 3);

    // 4. Measurements: a Windows-1252 tally naming a plot the project lacks, then trees
    // typed, added and removed, and three felled trees with their sections.
    clicar(j.paginas->widget(2), "proximo");
    ESPERAR_JANELA(j);
    QString tally = "Parcela;Árvore;CAP;Altura;Situação;Observação\n";
    QMap<QString, QStringList> esperado;  // plot → "num|CAP|height|situation|note" per tree
    int linhas = 0;
    for (const auto& p : j.projeto.dados.parcelas) {
      // The older stand has the larger trees: the growth curve rises with age.
      const bool velho = p.talhao == "Talhão Norte";
      for (int k = 1; k <= 10; ++k) {
        const double cap = (velho ? 62 : 38) + k * 1.5 + (p.nome.size() % 3);
        const double h = k % 3 == 1 ? (velho ? 25 : 15) + k * 0.2 : 0;
        const QString obs = k == 4 ? "ótima" : "";
        tally += QString("%1;%2;%3;%4;%5;%6\n")
                     .arg(p.nome)
                     .arg(k)
                     .arg(Relatorio::num(cap, 1), h > 0 ? Relatorio::num(h, 1) : QString(),
                          k == 7 ? "morta" : "", obs);
        esperado[p.nome] << QString("%1|%2|%3|%4|%5")
                                .arg(k)
                                .arg(cap)
                                .arg(h)
                                .arg(k == 7 ? Inventario::Morta : Inventario::Normal)
                                .arg(obs);
        ++linhas;
      }
    }
    tally += "P-FALTA;1;30;;;\n";  // not counted as read: its plot is not in the project
    QVERIFY(escrever(em("coleta.csv"), tally.toLatin1()));
    r.path(em("coleta.csv")).button(QMessageBox::Ok);
    clicar(j.paginas->widget(3), "importarColeta");
    ESPERAR_JANELA(j);
    QCOMPARE(r.calls().last().icon, QMessageBox::Warning);
    QCOMPARE(r.calls().last().text,
             QString("%1 parcela(s) importada(s) (%2 linha(s)).\nParcelas "
                     "que não existem no projeto (ignoradas, 1 linha(s)): P-FALTA")
                 .arg(nParcelas)
                 .arg(linhas));
    for (const auto& p : j.projeto.dados.parcelas) {
      QStringList lidas;
      for (const auto& a : p.arvores)
        lidas << QString("%1|%2|%3|%4|%5")
                     .arg(a.num)
                     .arg(a.medida)
                     .arg(a.altura)
                     .arg(a.sit)
                     .arg(a.obs);
      QCOMPARE(lidas, esperado.value(p.nome));
    }
    const QString primeira = j.projeto.dados.parcelas[0].nome;
    QCOMPARE(j.parcela->currentText(), primeira);
    auto arvores = [&j, &primeira] { return j.projeto.dados.parcelas[0].arvores; };
    // The answered boxes leave no window active: the user clicks back into it.
    j.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    digitar(j.tabArvores, 1, 3, "23,5");
    QTRY_COMPARE(arvores()[1].altura, 23.5);
    clicar(j.paginas->widget(3), "adicionarArvore");
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != j.tabArvores);
    QTest::keyClicks(editor, "71,5");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(arvores().size(), 11);
    QTRY_COMPARE(arvores().last().medida, 71.5);
    QCOMPARE(arvores().last().num, 11);
    ESPERAR_JANELA(j);
    j.tabArvores->setCurrentCell(0, 0);
    clicar(j.paginas->widget(3), "removerArvore");
    ESPERAR_JANELA(j);
    QList<int> numeros;
    for (const auto& a : arvores()) numeros << a.num;
    QCOMPARE(numeros, QList<int>({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QCOMPARE(coluna(j.tabArvores, 0),
             QStringList({"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    QVERIFY(j.alterado);
    foto(j, 4);

    j.abasMedicoes->setCurrentIndex(1);
    // Five sections each (the rows a new felled tree offers), measured as circumferences
    // in cm with the bark in mm, as the box for circumferences starts checked.
    QVERIFY(j.circunferencia->isChecked());
    const QList<QPair<double, QList<Secao>>> cubadas = {
        {24, {{0.1, 80, 12}, {1.3, 68, 10}, {4, 60, 9}, {8, 48, 7}, {14, 30, 5}}},
        {22, {{0.1, 70, 11}, {1.3, 60, 9}, {4, 52, 8}, {8, 42, 6}, {14, 25, 4}}},
        {26, {{0.1, 88, 13}, {1.3, 75, 11}, {4, 66, 10}, {8, 53, 8}, {14, 35, 6}}}};
    for (const auto& c : cubadas) {
      clicar(j.paginas->widget(3), "novaCubada");
      const int linha = j.tabCubadas->currentRow();
      QVERIFY(linha >= 0);
      digitar(j.tabCubadas, linha, 3, Relatorio::num(c.first, 1));
      for (int s = 0; s < c.second.size(); ++s) {
        QTRY_COMPARE(j.tabCubadas->currentRow(), linha);
        digitar(j.tabSecoes, s, 0, Relatorio::num(c.second[s].h, 1));
        digitar(j.tabSecoes, s, 1, Relatorio::num(c.second[s].d, 1));
        digitar(j.tabSecoes, s, 2, Relatorio::num(c.second[s].casca, 1));
      }
    }
    QStringList typed, kept;
    for (const auto& c : cubadas) {
      QStringList s;
      for (const Secao& x : c.second) s << QString("%1/%2/%3").arg(x.h).arg(x.d).arg(x.casca);
      typed << QString("%1:%2").arg(c.first).arg(s.join(' '));
    }
    for (const auto& a : j.projeto.dados.cubagem) {
      QStringList s;
      for (const auto& x : a.secoes) s << QString("%1/%2/%3").arg(x.h).arg(x.med).arg(x.casca);
      kept << QString("%1:%2").arg(a.ht).arg(s.join(' '));
    }
    QCOMPARE(kept, typed);
    QCOMPARE(coluna(j.tabCubadas, 0), QStringList({"C-01", "C-02", "C-03"}));
    for (int i = 0; i < 3; ++i) QVERIFY(j.tabCubadas->item(i, 4)->text() != "—");
    QVERIFY2(j.ajusteCubagem->text().startsWith("<b>3 árvore(s) cubada(s)</b>"),
             qPrintable(j.ajusteCubagem->text()));
    foto(j, 5);

    // 5. Results: the figures; two stands of one material are too few ages for an IMA × ICA
    // curve, so each stand's IMA is listed instead.
    j.irPara(4);
    ESPERAR_JANELA(j);
    QCOMPARE(j.tabResultados->item(0, 0)->text(), QString("Talhão Norte"));
    QCOMPARE(j.tabResultados->item(1, 0)->text(), QString("Talhão 2"));
    for (QLabel* k : {j.kVolume, j.kTotal, j.kErro, j.kArvores}) QVERIFY(k->text() != "—");
    QVERIFY(!j.graficoDiametrica->pixmap().isNull());
    j.abasResultados->setCurrentIndex(2);
    QCOMPARE(j.materialIma->count(), 1);
    QCOMPARE(j.materialIma->currentText(), QString("Clone A"));
    QVERIFY(j.graficoIma->pixmap().isNull());
    QCOMPARE(j.graficoIma->text(),
             QString("Dados insuficientes para a curva de incremento (são precisas ao menos três "
                     "idades, com dois anos de diferença)."));
    QVERIFY2(j.resumoIma->text().startsWith("IMA por talhão: Talhão Norte ("),
             qPrintable(j.resumoIma->text()));
    foto(j, 6);

    // 6. Report: the header, then the three files.
    clicar(j.paginas->widget(4), "proximo");
    ESPERAR_JANELA(j);
    auto* fazenda = j.findChild<QLineEdit*>("rFazenda");
    fazenda->setFocus();
    QTest::keyClicks(fazenda, "Fazenda A & B");
    QTest::keyClick(fazenda, Qt::Key_Return);
    for (const QString ext : {"pdf", "docx", "xlsx"}) {
      r.path(em("relatorio." + ext));
      clicar(j.paginas->widget(5), "gerar:" + ext);
      ESPERAR_JANELA(j);
      QCOMPARE(j.statusBar()->currentMessage(), QString("Relatório gerado: relatorio.%1").arg(ext));
    }
    QCOMPARE(r.pending(), 0);
    foto(j, 7);
    const RunTool::Result txt = RunTool::run("pdftotext", {"-layout", em("relatorio.pdf"), "-"});
    QVERIFY2(txt.exitCode == 0, txt.err.constData());
    const QString texto = QString::fromUtf8(txt.out).simplified();
    QVERIFY2(texto.contains("Fazenda A & B"), qPrintable(texto.left(400)));
    const QRegularExpressionMatch m =
        QRegularExpression("área útil total de ([0-9.,]+) ha").match(texto);
    QVERIFY2(m.hasMatch(), qPrintable(texto.left(800)));
    const double areaPdf = m.captured(1).remove('.').replace(',', '.').toDouble();
    const double areaShapely =
        RunTool::pythonJson(kAreaShapely, {em("talhoes.geojson")})["ha"].toDouble();
    QVERIFY(areaShapely > 10);
    // Four decimals printed: half a unit of the last one, and a square metre of leeway.
    QVERIFY2(std::abs(areaPdf - areaShapely) <= 0.00005 + 0.0001,
             qPrintable(QString("PDF %1 ha, shapely %2 ha")
                            .arg(areaPdf, 0, 'f', 6)
                            .arg(areaShapely, 0, 'f', 6)));
    const RunTool::Result doc = RunTool::python(
        "import zipfile,sys; print('Fazenda A &amp; B' in "
        "zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode())",
        {em("relatorio.docx")});
    QCOMPARE(QString::fromUtf8(doc.out).trimmed(), QString("True"));
    const RunTool::Result est =
        RunTool::python(OraculoEstatistica::kPython,
                        {em("relatorio.xlsx"), QString::number(j.projeto.dados.cfg.prob)});
    QVERIFY2(est.exitCode == 0, est.err.constData());
    const QJsonObject res = QJsonDocument::fromJson(est.out).object();
    QCOMPARE(res["talhoes"].toInt(), 2);
    QVERIFY2(res["ruins"].toArray().isEmpty(), est.out.constData());

    // Saved, read by Python's json, reopened in a new window: the same title, marks and tables.
    QVERIFY(j.salvarEm(em("fazenda.lmbs")));
    const QJsonObject js = RunTool::pythonJson(
        "import json,sys; d=json.load(open(sys.argv[1],encoding='utf-8'))['inventario']\n"
        "print(json.dumps({'talhoes':[e['nome'] for e in "
        "d['estratos']],'parcelas':len(d['parcelas']),"
        "'cubadas':len(d['cubagem'])}))",
        {em("fazenda.lmbs")});
    QCOMPARE(js["talhoes"].toArray(), QJsonArray({"Talhão Norte", "Talhão 2"}));
    QCOMPARE(js["parcelas"].toInt(), nParcelas);
    QCOMPARE(js["cubadas"].toInt(), 3);
    JanelaDuduridez k;
    QVERIFY(k.abrirArquivo(em("fazenda.lmbs")));
    j.irPara(0);
    QCOMPARE(k.windowTitle(), QString("LUMBRASI — fazenda"));
    QCOMPARE(k.windowTitle(), j.windowTitle());
    QCOMPARE(textosPassos(k), textosPassos(j));
    for (int c = 0; c < j.tabAreas->columnCount(); ++c)
      QCOMPARE(coluna(k.tabAreas, c), coluna(j.tabAreas, c));
    k.irPara(1);
    j.irPara(1);
    for (int c = 0; c < j.tabParcelas->columnCount(); ++c)
      QCOMPARE(coluna(k.tabParcelas, c), coluna(j.tabParcelas, c));
    // Closing modified: Cancel keeps it open.
    k.show();
    k.alterou();
    r.cancel();
    QVERIFY(!k.close());
    QVERIFY(k.isVisible());
    k.alterado = false;
  }

  void sobX() {
    // The same run with the program's own X client, on a virtual X server.
    if (qEnvironmentVariableIsSet("MRVD_PONTA_SOB_X")) QSKIP("already under the virtual display");
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
      QFAIL("Xvfb is installed by scripts/packages.d/forest-window.txt");
    const RunTool::Result r =
        RunTool::run(VirtualDisplay::runner(),
                     VirtualDisplay::xvfbRunArgs("1600x1000x24") +
                         QStringList{"env", "QT_QPA_PLATFORM=xcb", "MRVD_PONTA_SOB_X=1",
                                     QCoreApplication::applicationFilePath(), "pontaAPonta"},
                     {}, TimeScale::timeout(600000));
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, (r.out.right(3000) + r.err.right(2000)).constData());
    QVERIFY2(r.out.contains("PASS   : TstLumbrasiPontaAPonta::pontaAPonta()"),
             r.out.right(2000).constData());
  }
};

QTEST_MAIN(TstLumbrasiPontaAPonta)
#include "tst_lumbrasi_ponta_a_ponta.moc"
