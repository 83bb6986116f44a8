// The forest window as a user drives it: the frame and its navigation, project files and the
// stands step, with every dialog answered by the test responder.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

#include "base/AppTheme.h"
#include "base/MrvdTestResponder.h"
#include "base/SupportContact.h"
#include "forest/JanelaComum.h"
#include "forest/JanelaDuduridez.h"
#include "forest/MapaDuduridez.h"
#include "forest/Operacoes.h"
#include "forest/RelatorioNum.h"
#include "tests/common/DialogWalk.h"
#include "tests/common/ProjetoFloresta.h"
#include "tests/common/RunTool.h"
#include "tests/common/TabelaDigitada.h"
#include "tests/forest/EsperaJanela.h"
#include "tests/forest/TextosInteiros.h"

using TabelaDigitada::coluna;
using TabelaDigitada::digitar;

namespace {

// Two stands in zone 23 and a line that is no polygon.
const char kTalhoes[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Talhão 1"},"geometry":{"type":"Polygon","coordinates":[
 [[-45.51,-23.52],[-45.49,-23.52],[-45.49,-23.50],[-45.51,-23.50],[-45.51,-23.52]]]}},
{"type":"Feature","properties":{"Name":"Talhão 2"},"geometry":{"type":"Polygon","coordinates":[
 [[-45.48,-23.52],[-45.47,-23.52],[-45.47,-23.51],[-45.48,-23.51],[-45.48,-23.52]]]}}]})";
// A stand with a hole.
const char kFuro[] = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Name":"Com furo"},"geometry":{"type":"Polygon","coordinates":[
 [[-45.51,-23.52],[-45.49,-23.52],[-45.49,-23.50],[-45.51,-23.50],[-45.51,-23.52]],
 [[-45.505,-23.515],[-45.505,-23.505],[-45.495,-23.505],[-45.495,-23.515],[-45.505,-23.515]]]}}]})";
// This is valid GeoJSON, so ogr2ogr converts it without complaint, and the refusal can only come
// from the window's own import. importar() expects that refusal to name linha.kml and to leave the
// stands of the other two files alone.
const char kLinha[] =
    R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
    R"("geometry":{"type":"LineString","coordinates":[[-45.5,-23.5],[-45.4,-23.4]]}}]})";

// Opening for writing empties any earlier file of the same name, so a data-driven test can write
// the same path for each row. The result is true only when the whole array was accepted. The QFile
// goes out of scope on return, which flushes and closes it, so the path can be handed to another
// process at once.
bool escrever(const QString& caminho, const QByteArray& dados) {
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

// The tool's error output is logged before false is returned, because the QVERIFY around the call
// would otherwise show no more than the failed expression.
bool ogr2ogr(const QStringList& args) {
  const RunTool::Result r = RunTool::run(QStringLiteral("ogr2ogr"), args);
  if (r.exitCode != 0) qWarning("ogr2ogr: %s", r.err.constData());
  return r.exitCode == 0;
}

// A cell without an item reads "<null>", which keeps it apart from a cell whose item holds an
// empty text. The comparison in importar() expects empty texts in some columns and so fails if the
// table left an item out there.
QStringList linha(const QTableWidget* t, int r) {
  QStringList s;
  for (int c = 0; c < t->columnCount(); ++c)
    s << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<null>"));
  return s;
}

}  // namespace

// The temporary folder is the one thing the tests share: initTestCase() fills it with the input
// files, and later tests add files under names of their own. Each test builds its own window and
// often sets the window's project directly. In that case a reload or a change of step has to
// follow before the widgets show the data.
class TstJanela : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString em(const QString& n) const { return dir.filePath(n); }

 private slots:
  // Qt Test runs this slot before the others and skips them all if a check in it fails, so the
  // tests can use these files without testing for them. Each GeoJSON file has to be written before
  // the conversion that reads it.
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(escrever(em("talhoes.geojson"), kTalhoes));
    QVERIFY(escrever(em("linha.geojson"), kLinha));
    QVERIFY(ogr2ogr({"-f", "KML", em("talhoes.kml"), em("talhoes.geojson")}));
    // The degrees are read as SIRGAS 2000 and projected to UTM zone 23 South, so the shapefile
    // holds metres and carries its own coordinate system, unlike the KML made from the same
    // stands. The labels ending in "(pelo SHP)" and "(pelo KML)" depend on that difference.
    QVERIFY(ogr2ogr({"-f", "ESRI Shapefile", "-s_srs", "EPSG:4674", "-t_srs", "EPSG:31983",
                     em("talhoes.shp"), em("talhoes.geojson")}));
    QVERIFY(ogr2ogr({"-f", "KML", em("linha.kml"), em("linha.geojson")}));
    QVERIFY(escrever(em("furo.geojson"), kFuro));
    QVERIFY(ogr2ogr({"-f", "KML", em("furo.kml"), em("furo.geojson")}));
  }

  // The inner ring is 0.01° on a side within an outer one of 0.02°, so both rings are real
  // polygons. The expected message counts one stand, not two: the inner ring is reported as a
  // deduction and does not become a stand of its own.
  void furos() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    QCOMPARE(j.importarAreas({em("furo.kml")}), 1);
    QCOMPARE(j.statusBar()->currentMessage(),
             QString("1 talhão(ões) importado(s) de 1 arquivo(s). · 1 furo(s) descontado(s) da "
                     "área dos talhões"));
  }

  void quadro() {
    JanelaDuduridez j;
    j.show();
    QCOMPARE(j.windowTitle(), QString("LUMBRASI — Sem título"));
    QCOMPARE(j.objectName(), QString("janelaDuduridez"));
    QStringList menus;
    for (QAction* a : j.menuBar()->actions()) menus << a->text();
    QCOMPARE(menus, QStringList({"Arquivo", "Projeto", "Importar", "Relatório", "Suporte"}));
    QCOMPARE(textosPassos(j), QStringList({"1. Projeto", "2. Parcelas", "3. Orçamento",
                                           "4. Medições", "5. Resultados", "6. Relatório"}));
    QCOMPARE(j.statusBar()->currentMessage(),
             QString("Comece importando as áreas (KML/KMZ/SHP) do inventário."));
    QCOMPARE(j.paginas->count(), 6);

    // The one map moves between the first two pages.
    MapaDuduridez* mapa = j.mapa;
    // The pointer is kept in a local so that the checks after each change of page prove the same
    // object was given a new parent, not that a second map was made for the other page.
    QCOMPARE(mapa->parentWidget(), j.paginas->widget(0));
    j.passos->setCurrentRow(1);
    QCOMPARE(j.paginas->currentIndex(), 1);
    QCOMPARE(j.mapa, mapa);
    QCOMPARE(mapa->parentWidget(), j.paginas->widget(1));
    // A step outside the range is brought to the nearest end: −1 lands on page 0 and, below, 9
    // lands on page 5, the last of six. The step list has to follow the page in both cases.
    j.irPara(-1);
    QCOMPARE(j.paginas->currentIndex(), 0);
    QCOMPARE(mapa->parentWidget(), j.paginas->widget(0));
    QCOMPARE(j.passos->currentRow(), 0);
    j.irPara(9);
    ESPERAR_JANELA(j);
    QCOMPARE(j.paginas->currentIndex(), 5);
    QCOMPARE(j.passos->currentRow(), 5);
    QCOMPARE(j.resumoRelatorio->text(), QString("Ainda não há parcelas medidas."));
    QCOMPARE(j.camposRelatorio.at(0)->text(), QString("Inventário"));
    // Each page's navigation row: "Próximo ›" forward, "‹ Voltar" back; none back on step 1,
    // none forward on step 6.
    const QList<int> seguintes = {1, 2, 3, 4, 5, -1};
    // The page is set again before each click because a click leaves it changed. With i = 2 the
    // forward button leads to page 3, irPara(2) returns, and the back button leads to page 1. On
    // page 0 and page 5 one of the two buttons is missing and its part is skipped.
    for (int i = 0; i < 6; ++i) {
      QWidget* pagina = j.paginas->widget(i);
      QPushButton* proximo = nullptr;
      QPushButton* voltar = nullptr;
      for (QPushButton* b : pagina->findChildren<QPushButton*>()) {
        // The forward button needs both the object name and the "acao" property to match, while
        // the back button is known by its text. If several buttons matched, the last one found
        // would be used.
        if (b->objectName() == "primaryButton" && b->property("acao") == "proximo") proximo = b;
        if (b->text() == "‹ Voltar") voltar = b;
      }
      QCOMPARE(proximo != nullptr, seguintes[i] >= 0);
      QCOMPARE(voltar != nullptr, i > 0);
      j.irPara(i);
      if (proximo) {
        QTest::mouseClick(proximo, Qt::LeftButton);
        QCOMPARE(j.paginas->currentIndex(), seguintes[i]);
        j.irPara(i);
      }
      if (voltar) {
        QTest::mouseClick(voltar, Qt::LeftButton);
        QCOMPARE(j.paginas->currentIndex(), i - 1);
      }
    }
  }

  // The stand and the plot go straight into the project with no reload, so the marks seen here are
  // worked out when the step changes. One stand completes step 1 and one plot completes step 2,
  // while a plot without trees leaves step 4 unmarked.
  void marcas() {
    JanelaDuduridez j;
    Inventario::Estrato e;
    e.nome = "T1";
    e.anel = {{0, 0}, {100, 0}, {100, 100}};
    j.projeto.dados.estratos << e;
    Inventario::Parcela p;
    p.nome = "P1";
    p.talhao = "T1";
    j.projeto.dados.parcelas << p;
    j.irPara(5);
    ESPERAR_JANELA(j);
    QCOMPARE(textosPassos(j), QStringList({"✓ 1. Projeto", "✓ 2. Parcelas", "3. Orçamento",
                                           "4. Medições", "5. Resultados", "6. Relatório"}));
    QCOMPARE(j.resumoRelatorio->text(), QString("Ainda não há parcelas medidas."));
    j.irPara(0);
    // The step in view carries no mark even when its work is done: step 1 had one while step 6 was
    // shown and loses it once the user goes back to it. Step 2 keeps its mark.
    QCOMPARE(textosPassos(j).mid(0, 2), QStringList({"1. Projeto", "✓ 2. Parcelas"}));
    // Measured: the measurements step is done; the results step is never marked, even
    // with results to see.
    j.projeto.dados.parcelas[0].arvores << Inventario::Arvore{1, 1, 40, 20, Inventario::Normal, {}};
    j.irPara(4);
    ESPERAR_JANELA(j);
    // The results step is visited and then left before the marks are read. The step in view never
    // shows a mark here, so a check made while standing on it would prove nothing about the rule.
    j.irPara(5);
    ESPERAR_JANELA(j);
    QCOMPARE(textosPassos(j), QStringList({"✓ 1. Projeto", "✓ 2. Parcelas", "3. Orçamento",
                                           "✓ 4. Medições", "5. Resultados", "6. Relatório"}));
  }

  // An untouched project closes without a question. The responder records each dialog it answers,
  // so an empty list of calls shows that none was opened.
  void fecharSemAlteracoes() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.show();
    QVERIFY(j.close());
    QCOMPARE(r.calls().size(), 0);
  }

  void fecharAlteradoCancelaDialogo() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.show();
    j.alterou();
    QCOMPARE(j.windowTitle(), QString("LUMBRASI — Sem título *"));
    // Two answers are queued because the project has no path yet: Save on the question leads to
    // the file dialog, and cancelling that has to stop the close as well. If the window closed at
    // this point, the user would lose work he had asked to save.
    r.button(QMessageBox::Save).cancel();
    QVERIFY(!j.close());
    QCOMPARE(r.calls().size(), 2);
    QCOMPARE(r.calls().at(0).text, QString("Salvar as alterações do projeto?"));
    QCOMPARE(r.calls().at(1).title, QString("Salvar projeto"));
    QVERIFY(j.isVisible());
    QVERIFY(j.alterado);
    // Cancel on the question keeps the window too.
    r.cancel();
    QVERIFY(!j.close());
    QVERIFY(j.isVisible());
  }

  // The name, the step and the changed mark are all set away from their starting values first, so
  // that each check below can fail if Novo forgets to reset one of them. Having no answers pending
  // shows that the question was asked, since Discard was the single answer queued.
  void novoDescarta() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto.dados.nome = "Velho";
    j.irPara(2);
    j.alterou();
    r.button(QMessageBox::Discard);
    j.novo();
    QCOMPARE(r.pending(), 0);
    QCOMPARE(j.projeto.dados.nome, QString("Inventário"));
    QCOMPARE(j.windowTitle(), QString("LUMBRASI — Sem título"));
    QCOMPARE(j.paginas->currentIndex(), 0);
    // The budget is compared as a whole through its JSON text, so a value left over from the old
    // project shows up wherever in the budget it sits.
    QCOMPARE(QJsonDocument(j.orcamento.json()).toJson(),
             QJsonDocument(Lumbrasi::carregarModelo().json()).toJson());
  }

  void salvarComo_data() {
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("titulo");
    // The three rows cover the rule for the ending: it is added when missing, an existing one is
    // recognised in capitals and left as typed, and only the last dot starts it. So "lote.2.lmbs"
    // is titled "lote.2" and not "lote".
    QTest::newRow("without extension") << "proj"
                                       << "proj.lmbs"
                                       << "LUMBRASI — proj";
    QTest::newRow("capital extension") << "CAPS.LMBS"
                                       << "CAPS.LMBS"
                                       << "LUMBRASI — CAPS";
    QTest::newRow("further dot") << "lote.2.lmbs"
                                 << "lote.2.lmbs"
                                 << "LUMBRASI — lote.2";
  }
  void salvarComo() {
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QFETCH(QString, titulo);
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto.dados.nome = "Lote 3/4";
    j.alterou();
    r.path(em(digitado));
    QVERIFY(j.salvarComo());
    QCOMPARE(r.calls().at(0).title, QString("Salvar projeto"));
    // The slash in the project's name becomes a hyphen in the suggested file name. Left in, "Lote
    // 3/4" would be taken as a folder "Lote 3" holding a file "4.lmbs". The name stored in the
    // project keeps its slash, as the last check shows.
    QCOMPARE(QFileInfo(r.calls().at(0).startPath).fileName(), QString("Lote 3-4.lmbs"));
    QCOMPARE(j.caminho, em(gravado));
    QVERIFY(QFileInfo::exists(em(gravado)));
    QCOMPARE(j.windowTitle(), titulo);
    QVERIFY(!j.alterado);
    // Python's json reads what was written.
    const RunTool::Result py = RunTool::python(
        "import json,sys; "
        "print(json.load(open(sys.argv[1],encoding='utf-8'))['inventario']['nome'])",
        {em(gravado)});
    // Python ends its output with a line break, which is trimmed off before the comparison. The
    // slash must still be there: the replacement is for the file name alone.
    QCOMPARE(QString::fromUtf8(py.out).trimmed(), QString("Lote 3/4"));
  }

  // A project opened from a file with the older ending is saved back under that same path, neither
  // renamed to the new ending nor sent through the file dialog. The empty list of calls proves the
  // second part, and reading the file again proves the first.
  void abrirAntigoESalvar() {
    Lumbrasi::Projeto p;
    p.dados.nome = "Antigo";
    QVERIFY(Lumbrasi::salvar(em("velho.cdvi"), p));
    MrvdTestResponder r;
    JanelaDuduridez j;
    QVERIFY(j.abrirArquivo(em("velho.cdvi")));
    QCOMPARE(j.windowTitle(), QString("LUMBRASI — velho"));
    QCOMPARE(j.statusBar()->currentMessage(), QString("Projeto aberto: velho.cdvi"));
    j.projeto.dados.nome = "Novo nome";
    j.alterou();
    QVERIFY(j.salvar());
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(em("velho.cdvi"), &lido));
    QCOMPARE(lido.dados.nome, QString("Novo nome"));
    QCOMPARE(r.calls().size(), 0);
  }

  void abrirFalha_data() {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("not JSON") << QByteArray("não é json")
                              << "O arquivo ruim.lmbs não é um projeto do LUMBRASI: o conteúdo "
                                 "não é JSON (ou o arquivo está cortado).";
    // This row is well-formed JSON with the right format name, so it gets past the parser and is
    // refused by the check for its contents. It therefore has a message of its own, different from
    // that of the first row.
    QTest::newRow("without its inventory")
        << QByteArray(R"({"formato": "LUMBRASI", "versao": 1, "fuso": 23})")
        << "O arquivo ruim.lmbs não tem o inventário (está incompleto ou não é um projeto do "
           "LUMBRASI).";
  }
  void abrirFalha() {
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, texto);
    QVERIFY(escrever(em("ruim.lmbs"), conteudo));
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    // A path and a change are set beforehand, so that the checks can tell a window left alone from
    // one that was reset. A failed open must keep the title, the path and the unsaved mark of the
    // project that was there.
    j.caminho = em("antes.lmbs");
    j.alterou();
    const QString antes = j.windowTitle();
    QVERIFY(!j.abrirArquivo(em("ruim.lmbs")));
    QCOMPARE(j.windowTitle(), antes);
    QCOMPARE(j.caminho, em("antes.lmbs"));
    QVERIFY(j.alterado);
    // The window holds unsaved changes, yet the warning is the single dialog: abrirArquivo() does
    // not ask about saving. A caller that may replace a changed project has to put that question
    // first.
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).icon, QMessageBox::Warning);
    QCOMPARE(r.calls().at(0).title, QString("LUMBRASI"));
    QCOMPARE(r.calls().at(0).text, texto);
  }

  void salvarFalha_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<bool>("limite");  // a file-size limit cuts the write (also for root)
    QTest::addColumn<QString>("motivo");
    QTest::newRow("missing folder") << "nao/existe/x.lmbs" << false << "pasta inexistente";
    QTest::newRow("write cut short")
        << "cortado.lmbs" << true << "arquivo maior que o limite permitido";
  }
  // A save that fails says so, keeps the old file byte for byte and claims no success.
  void salvarFalha() {
    QFETCH(QString, arquivo);
    QFETCH(bool, limite);
    const QString destino = em(arquivo);
    // The old content is 23 bytes long, well below the 64-byte limit set further down, so it can
    // be written in full and compared later. The row with the missing folder has no old file and
    // expects none afterwards.
    const QByteArray antigo = limite ? QByteArray("{\"formato\": \"LUMBRASI\"}") : QByteArray();
    if (limite) QVERIFY(escrever(destino, antigo));
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    // The 200-letter name makes the project's file longer than 64 bytes whatever else it contains,
    // so the limit is sure to cut the write.
    j.projeto.dados.nome = QString(200, QLatin1Char('x'));
    j.alterou();
    // Writing past the file-size limit raises this signal, whose default action ends the process.
    // Once it is ignored, the write fails with an error instead, and that is the failure the
    // window has to report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit antes;
    getrlimit(RLIMIT_FSIZE, &antes);
    if (limite) {
      rlimit corte = antes;
      // Only the soft limit is lowered. The hard limit stays as it was, so a process without
      // special rights may raise the soft one again afterwards.
      corte.rlim_cur = 64;
      setrlimit(RLIMIT_FSIZE, &corte);
    }
    const bool ok = j.salvarEm(destino);
    // The limit is lifted before the first check, because a failed check returns from the test at
    // once. Left in force, it would cut the files written by the tests that follow.
    setrlimit(RLIMIT_FSIZE, &antes);
    QVERIFY(!ok);
    // The window takes over the new path only after a successful save. Had it done so here, the
    // next plain save would go to a place that has just failed, and the title would name a file
    // that was never written.
    QVERIFY(j.caminho.isEmpty());
    QVERIFY(j.alterado);
    QVERIFY(j.windowTitle().endsWith(" *"));
    QFETCH(QString, motivo);
    const QString erro =
        QStringLiteral("Não foi possível gravar:\n%1\nMotivo: %2.").arg(destino, motivo);
    QCOMPARE(j.statusBar()->currentMessage(), erro);
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).icon, QMessageBox::Warning);
    QCOMPARE(r.calls().at(0).text, erro);
    QFile f(destino);
    if (limite) {
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), antigo);
    } else {
      QVERIFY(!f.exists());
    }
  }

  // The file that cannot be used stands between two good ones, so the test also shows that a
  // refusal does not end the import. The two stands of the KML and the two of the shapefile make
  // the four expected below.
  void importar() {
    MrvdTestResponder r;
    r.paths({em("talhoes.kml"), em("linha.kml"), em("talhoes.shp")}).button(QMessageBox::Ok);
    JanelaDuduridez j;
    j.show();
    j.importarAreasDialogo();
    QCOMPARE(r.pending(), 0);
    QCOMPARE(r.calls().at(0).title, QString("Importar áreas (um ou mais arquivos)"));
    QCOMPARE(r.calls().at(1).icon, QMessageBox::Warning);
    QVERIFY2(r.calls().at(1).text.startsWith("linha.kml: "), qPrintable(r.calls().at(1).text));
    QVERIFY(!r.calls().at(1).text.contains("talhoes"));
    QCOMPARE(j.projeto.dados.estratos.size(), 4);
    QVERIFY(j.alterado);
    QCOMPARE(j.tabAreas->rowCount(), 4);
    const auto& e = j.projeto.dados.estratos;
    // Each table row is compared with its stand in the project, so the rows must be in the
    // project's order. The empty texts are the check box column and then species, material and
    // planting date, which the files do not supply.
    for (int i = 0; i < 4; ++i)
      QCOMPARE(linha(j.tabAreas, i),
               QStringList({"", e[i].nome,
                            JanelaComum::nomeQuebravel(j.projeto.arquivos.value(e[i].nome)), "", "",
                            "", Relatorio::num(e[i].area, 2)}));
    // The first file imported decides the system: the KML came before the shapefile, and its name
    // stays in the label although the later file carries a coordinate system of its own.
    QCOMPARE(j.sistema->text(), QString("SIRGAS 2000 / UTM 23S (pelo KML)"));
    QCOMPARE(j.mapa->listaAreas().size(), size_t(4));
    QCOMPARE(j.mapa->listaAreas()[1].nome, e[1].nome);
  }

  void sistemaPeloShapefile() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    QCOMPARE(j.sistema->text(), QString("— (sai do 1º arquivo importado)"));
    QCOMPARE(j.importarAreas({em("talhoes.shp")}), 2);
    QCOMPARE(j.statusBar()->currentMessage(),
             QString("2 talhão(ões) importado(s) de 1 arquivo(s). · talhoes.shp: nomes do campo "
                     "\"Name\""));
    QCOMPARE(j.sistema->text(), QString("SIRGAS 2000 / UTM 23S (pelo SHP)"));
    // The zone came from the shapefile, also once its stands are gone and a KML's come first.
    QCOMPARE(j.importarAreas({em("talhoes.kml")}), 2);
    // The names are copied out before anything is removed. After the first removal index 0 refers
    // to another stand, so reading the second name only then would pick the wrong one.
    const QString primeiro = j.projeto.dados.estratos[0].nome;
    const QString segundo = j.projeto.dados.estratos[1].nome;
    Lumbrasi::removerArea(j.projeto, primeiro);
    Lumbrasi::removerArea(j.projeto, segundo);
    j.atualizarAreas();
    // This first makes sure that a stand from the KML now heads the list. Only then does the next
    // check show that the label depends on the source kept in the project and not on the file of
    // the first stand.
    QCOMPARE(j.projeto.arquivos.value(j.projeto.dados.estratos[0].nome), QString("talhoes.kml"));
    QCOMPARE(j.sistema->text(), QString("SIRGAS 2000 / UTM 23S (pelo SHP)"));
    // Saved and opened again.
    j.projeto = Lumbrasi::deJson(Lumbrasi::paraJson(j.projeto));
    j.atualizarAreas();
    QCOMPARE(j.sistema->text(), QString("SIRGAS 2000 / UTM 23S (pelo SHP)"));
  }

  // Lumbrasi on a screen of 1366 × 768: the window's least size fits it, and on every step
  // and every tab, with long names in the project, each text, value and column shows whole.
  // The window opens within the screen it is on: a 1366 × 768 one without a window manager
  // shows all of it.
  void abreNaTela() {
    JanelaDuduridez j;
    const QSize tela = j.screen()->availableGeometry().size();
    QVERIFY2(j.width() <= tela.width() && j.height() <= tela.height(),
             qPrintable(QString("%1 × %2 on %3 × %4")
                            .arg(j.width())
                            .arg(j.height())
                            .arg(tela.width())
                            .arg(tela.height())));
    // The window should also open wide, not merely fit. On a screen 1920 pixels wide it needs at
    // least 1359, and on one of 1280 at least 1279. The one pixel less leaves room for rounding.
    QVERIFY(j.width() >= std::min(1360, tela.width()) - 1);
  }

  void inteiroEm1366_data() {
    QTest::addColumn<bool>("escuro");
    QTest::newRow("claro") << false;
    QTest::newRow("escuro") << true;
  }
  void inteiroEm1366() {
    QFETCH(bool, escuro);
    qApp->setStyleSheet(buildApplicationStyleSheet(escuro));
    applyApplicationTheme(escuro);
    // The style sheet belongs to the application and not to the window, and a failed check returns
    // early. The guard takes it off on each way out, so that later tests do not measure widgets
    // with padding they did not ask for.
    const auto semTema = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    // The program's own number form (its start sets it).
    const QLocale antes;
    // The default locale applies to QLocale objects made after this call, so it has to be set
    // before the window is built. The earlier default is captured by value and put back on each
    // way out.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const auto volta = qScopeGuard([antes] { QLocale::setDefault(antes); });
    MrvdTestResponder r;
    JanelaDuduridez j;
    // The effective least size is the larger of the layout's hint and the explicit minimum, taken
    // separately for width and height. The height must stay within 768 − 80 = 688 pixels.
    const QSize minimo = j.minimumSizeHint().expandedTo(j.minimumSize());
    // The screen less a title bar and a task bar.
    QVERIFY2(minimo.width() <= 1366 && minimo.height() <= 768 - 80,
             qPrintable(QString("%1 × %2").arg(minimo.width()).arg(minimo.height())));
    ProjetoFloresta::Tamanho t;
    t.talhoes = 3;
    t.parcelas = 12;
    t.cubadasPorMaterial = 6;
    j.projeto = ProjetoFloresta::gerar(t);
    const QString longo = QStringLiteral("Talhão Fazenda Santa Bárbara d'Oeste Gleba Norte %1");
    for (int i = 0; i < j.projeto.dados.estratos.size(); ++i) {
      // The old name is copied because renaming changes the very string it is read from. The
      // source file is entered under the new name afterwards, as that map is looked up by the
      // stand's name.
      const QString antes = j.projeto.dados.estratos[i].nome;
      QVERIFY(Lumbrasi::renomearArea(j.projeto, antes, longo.arg(i + 1)));
      j.projeto.dados.estratos[i].especie =
          QStringLiteral("Eucalyptus urophylla × grandis (clone AEC 144)");
      j.projeto.arquivos[longo.arg(i + 1)] =
          QStringLiteral("fazenda_boa_vista_talhoes_sirgas2000_23s.shp");
    }
    j.orcamento = Lumbrasi::Orcamento::padrao();
    // The project and the budget were replaced behind the window's back, so the widgets still show
    // the empty project. Without this reload the test would measure short texts and pass for the
    // wrong reason.
    j.recarregarTudo();
    j.resize(1366, 768 - 80);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    QStringList cortes;
    for (int passo = 0; passo < j.paginas->count(); ++passo) {
      j.irPara(passo);
      ESPERAR_JANELA(j);
      QCoreApplication::processEvents();
      QWidget* pagina = j.paginas->widget(passo);
      // Two readers look at each view: one at the page's own widgets, the other at the whole
      // window. From the second only the lines marked as cut are kept. The findings are gathered
      // and checked at the end, so one run lists them all instead of stopping at the first.
      const auto olhar = [&](const QString& onde) {
        for (const QString& c : TextosInteiros::cortados(pagina)) cortes << onde + ": " + c;
        // Table cells and the rest as the walker of the program reads them.
        for (const QString& c : DialogWalk::check(&j, onde))
          if (c.contains(QLatin1String("| cortado |"))) cortes << c;
      };
      olhar(QString("passo %1").arg(passo + 1));
      for (QTabWidget* abas : pagina->findChildren<QTabWidget*>()) {
        // A tab widget that is hidden within its page is passed over, since turning its tabs would
        // show nothing. Afterwards the first tab is restored, so that the next step starts from
        // the usual state.
        if (!abas->isVisibleTo(pagina)) continue;
        for (int a = 0; a < abas->count(); ++a) {
          abas->setCurrentIndex(a);
          ESPERAR_JANELA(j);
          QCoreApplication::processEvents();
          olhar(QString("passo %1, aba %2").arg(passo + 1).arg(abas->tabText(a)));
        }
        abas->setCurrentIndex(0);
      }
    }
    cortes.removeDuplicates();
    QVERIFY2(cortes.isEmpty(), qPrintable(cortes.join('\n')));
  }

  // A shapefile of zone 22N (stands at 2° N): the zone is shown with its hemisphere, and the
  // plots' northings are those of the north.
  void sistemaAoNorte() {
    QFile f(em("norte.geojson"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The corners are already UTM metres: a northing of 221,000 m lies about 2° north of the
    // equator. In a southern zone the same ground would have 10,000,000 m added to it.
    f.write(R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":)"
            R"({"Name":"N1"},"geometry":{"type":"Polygon","coordinates":[[[700000,221000],)"
            R"([700400,221000],[700400,222000],[700000,222000],[700000,221000]]]}}]})");
    // The file is closed here so that its buffered bytes reach the disk before ogr2ogr, a separate
    // process, reads it.
    f.close();
    // The -a_srs option only labels the coordinates with a system and leaves the numbers alone,
    // which is right because they are metres already. EPSG:31976 is SIRGAS 2000 / UTM zone 22
    // North.
    QVERIFY(ogr2ogr(
        {"-f", "ESRI Shapefile", "-a_srs", "EPSG:31976", em("norte.shp"), em("norte.geojson")}));
    MrvdTestResponder r;
    JanelaDuduridez j;
    QCOMPARE(j.importarAreas({em("norte.shp")}), 1);
    QCOMPARE(j.sistema->text(), QString("SIRGAS 2000 / UTM 22N (pelo SHP)"));
    QVERIFY(Lumbrasi::lancarParcelas(j.projeto, false) > 0);
    j.atualizarParcelas();
    QVERIFY(j.tabParcelas->rowCount() > 0);
    for (int i = 0; i < j.tabParcelas->rowCount(); ++i) {
      const double n = j.tabParcelas->item(i, 4)->text().replace(',', '.').toDouble();
      QVERIFY2(n > 221000 && n < 222000, qPrintable(j.tabParcelas->item(i, 4)->text()));
    }
  }

  // Going to step 1 or 2 shows the whole project on the map again, fitted to the size the map
  // has on that page: after zooming in on step 1, and on step 2's narrower map.
  void mapaInteiroNoPasso() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.resize(1366, 768);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    QCOMPARE(j.importarAreas({em("talhoes.kml")}), 2);
    // Each corner of each stand, turned into widget coordinates, must lie at least 19.5 pixels
    // inside the map's edges. The map's present width and height are used, so a fit made for the
    // other page's size is caught as well.
    const auto inteiro = [&](const char* onde) {
      const MapaDuduridez* m = j.mapa;
      for (const auto& a : m->listaAreas())
        for (const QPointF& v : a.anel) {
          const QPointF t = m->paraTela(v);
          QVERIFY2(t.x() >= 19.5 && t.y() >= 19.5 && t.x() <= m->width() - 19.5 &&
                       t.y() <= m->height() - 19.5,
                   qPrintable(QStringLiteral("%1: %2 at %3,%4 in %5 x %6")
                                  .arg(onde, a.nome)
                                  .arg(t.x())
                                  .arg(t.y())
                                  .arg(m->width())
                                  .arg(m->height())));
        }
    };
    // Six wheel notches at one point enlarge the map around it and push corners out of sight.
    // Without them the view would still be fitted from the import, and the change of step would
    // have nothing to put right.
    for (int k = 0; k < 6; ++k) {
      QWheelEvent roda(QPointF(100, 100), j.mapa->mapToGlobal(QPointF(100, 100)), {}, {0, 120},
                       Qt::NoButton, {}, Qt::NoScrollPhase, false);
      QApplication::sendEvent(j.mapa, &roda);
    }
    j.passos->setCurrentRow(1);
    // The parent is checked before the fit because the map takes its size from the page that holds
    // it. Measured on the wrong page, the fit would say nothing about this step.
    QCOMPARE(j.mapa->parentWidget(), j.paginas->widget(1));
    inteiro("step 2");
    for (int k = 0; k < 6; ++k) {
      QWheelEvent roda(QPointF(100, 100), j.mapa->mapToGlobal(QPointF(100, 100)), {}, {0, 120},
                       Qt::NoButton, {}, Qt::NoScrollPhase, false);
      QApplication::sendEvent(j.mapa, &roda);
    }
    j.passos->setCurrentRow(0);
    QCOMPARE(j.mapa->parentWidget(), j.paginas->widget(0));
    inteiro("step 1");
  }

  void editarTalhoes() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    QCOMPARE(j.importarAreas({em("talhoes.kml")}), 2);
    QTableWidget* t = j.tabAreas;
    // Rename: refused, and said why, when it differs only in letter case from another
    // stand, or from this one, or is blank.
    r.button(QMessageBox::Ok).button(QMessageBox::Ok).button(QMessageBox::Ok);
    digitar(t, 0, 1, "talhão 2");
    QCOMPARE(t->item(0, 1)->text(), QString("Talhão 1"));
    QCOMPARE(j.projeto.dados.estratos[0].nome, QString("Talhão 1"));
    digitar(t, 0, 1, "TALHÃO 1");
    QCOMPARE(t->item(0, 1)->text(), QString("Talhão 1"));
    digitar(t, 0, 1, "   ");
    QCOMPARE(t->item(0, 1)->text(), QString("Talhão 1"));
    QCOMPARE(r.pending(), 0);
    QCOMPARE(r.calls().size(), 3);
    for (const auto& c : r.calls()) QCOMPARE(c.icon, QMessageBox::Warning);
    QCOMPARE(r.calls().at(0).text,
             QString("Já existe um talhão chamado \"Talhão 2\" (os nomes não distinguem "
                     "maiúsculas de minúsculas): escolha outro nome."));
    QCOMPARE(r.calls().at(1).text,
             QString("Os nomes dos talhões não distinguem maiúsculas de minúsculas: \"TALHÃO "
                     "1\" é o nome que o talhão já tem."));
    QCOMPARE(r.calls().at(2).text, QString("O nome do talhão não pode ficar vazio."));
    QCOMPARE(j.projeto.dados.estratos[0].nome, QString("Talhão 1"));
    digitar(t, 0, 1, "Norte");
    // The row's user data holds the stand's name, and the check waits for it, as the table may
    // catch up only after the event loop has run. Were it to keep the old name, later edits of the
    // row would look for a stand that no longer exists.
    QTRY_COMPARE(t->item(0, 1)->data(Qt::UserRole).toString(), QString("Norte"));
    QCOMPARE(j.projeto.dados.estratos[0].nome, QString("Norte"));
    QCOMPARE(j.mapa->listaAreas()[0].nome, QString("Norte"));
    QCOMPARE(t->currentRow(), 0);
    // Species trimmed in the project, as typed in the cell.
    digitar(t, 1, 3, "  Eucalipto  ");
    QCOMPARE(j.projeto.dados.estratos[1].especie, QString("Eucalipto"));
    QCOMPARE(t->item(1, 3)->text(), QString("  Eucalipto  "));
    digitar(t, 1, 4, "Clone A");
    digitar(t, 1, 5, "01/03/2019");
    QCOMPARE(j.projeto.dados.estratos[1].material, QString("Clone A"));
    QCOMPARE(j.projeto.dados.estratos[1].plantio, QString("01/03/2019"));
    // Unchecking with the keyboard greys the row and leaves the summary.
    const double a0 = j.projeto.dados.estratos[0].area;
    t->setCurrentCell(1, 0);
    QTest::keyClick(t->viewport(), Qt::Key_Space);
    QTRY_VERIFY(!j.projeto.dados.estratos[1].usar);
    QTRY_COMPARE(t->item(1, 1)->foreground().color(), QColor("#8a8a8a"));
    QCOMPARE(j.resumoAreas->text(),
             QString("<b>1 talhão(ões) ligado(s) · %1 ha</b>").arg(Relatorio::num(a0, 2)));
    QVERIFY(!j.mapa->listaAreas()[1].ligado);
    QVERIFY(j.windowTitle().endsWith(" *"));
  }

  void removerTalhao() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    QCOMPARE(j.importarAreas({em("talhoes.kml")}), 2);
    Inventario::Parcela p;
    p.nome = "P1";
    p.talhao = "Talhão 1";
    // The same plot is added twice so that the question has a count other than one to show. Both
    // copies belong to the stand by its name, and that is how they are found and removed with it.
    j.projeto.dados.parcelas << p << p;
    j.tabAreas->setCurrentCell(0, 1);
    // The answers are used in order: the first click meets No and must leave both stands, the
    // second meets Yes and takes the stand with its plots. The third question, for a stand without
    // plots, leaves the plots out of its text.
    r.button(QMessageBox::No).button(QMessageBox::Yes);
    QTest::mouseClick(j.findChild<QPushButton*>("removerArea"), Qt::LeftButton);
    QCOMPARE(r.calls().at(0).title, QString("Remover talhão"));
    QCOMPARE(r.calls().at(0).text,
             QString("Remover o talhão \"Talhão 1\" e as 2 parcela(s) dele?"));
    QCOMPARE(r.calls().at(0).buttons, QStringList({"Sim", "Não"}));
    QCOMPARE(r.calls().at(0).defaultButton, QString("Não"));  // there is no undo
    QCOMPARE(j.projeto.dados.estratos.size(), 2);
    QTest::mouseClick(j.findChild<QPushButton*>("removerArea"), Qt::LeftButton);
    QCOMPARE(j.projeto.dados.estratos.size(), 1);
    QVERIFY(j.projeto.dados.parcelas.isEmpty());
    j.tabAreas->setCurrentCell(0, 1);
    r.button(QMessageBox::No);
    QTest::mouseClick(j.findChild<QPushButton*>("removerArea"), Qt::LeftButton);
    QCOMPARE(r.calls().at(2).text, QString("Remover o talhão \"Talhão 2\"?"));
  }

  // Enter on the real question keeps the stand and its plots.
  void removerTalhaoEnter() {
    JanelaDuduridez j;
    {
      // The responder lives only for the import. Once it is gone the window opens a real message
      // box, and only a real one can show what the Enter key does to its default button.
      MrvdTestResponder r;
      QCOMPARE(j.importarAreas({em("talhoes.kml")}), 2);
    }
    Inventario::Parcela p;
    p.nome = "P1";
    p.talhao = "Talhão 1";
    j.projeto.dados.parcelas << p;
    j.show();
    j.tabAreas->setCurrentCell(0, 1);
    QString pergunta;
    QTimer enter;
    enter.setInterval(20);
    // The click further down does not return while the message box is open, so the key has to come
    // from a timer that fires inside the box's own event loop. It keeps trying until the box is
    // visible and stops before sending the key, so that Enter is pressed once.
    connect(&enter, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      enter.stop();
      pergunta = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    enter.start();
    QTest::mouseClick(j.findChild<QPushButton*>("removerArea"), Qt::LeftButton);
    // If the question never appeared, the text is still empty and this check fails. The two below
    // would pass in that case without having proved anything.
    QVERIFY2(pergunta.contains("Remover o talhão"), qPrintable(pergunta));
    QCOMPARE(j.projeto.dados.estratos.size(), 2);
    QCOMPARE(j.projeto.dados.parcelas.size(), 1);
  }

  void opacidadeEModo() {
    JanelaDuduridez j;
    // While this flag is set, moving the slider updates its label but neither the project nor the
    // changed mark. That lets the window fill its widgets from a project without appearing to edit
    // it. The project keeps its 0.85 until the flag is cleared, and then 50 on the slider becomes
    // 0.5.
    j.carregando = true;
    j.opacidade->setValue(40);
    QCOMPARE(j.rotuloOpacidade->text(), QString("40%"));
    QCOMPARE(j.projeto.opacidade, 0.85);
    QVERIFY(!j.alterado);
    j.carregando = false;
    j.opacidade->setValue(50);
    QCOMPARE(j.projeto.opacidade, 0.5);
    QCOMPARE(j.mapa->opacidadeFundo(), 0.5);
    j.modoInventario->setCurrentIndex(1);
    QVERIFY(j.projeto.estratificado);
    QVERIFY(j.alterado);
  }

  void cliqueNoMapaSeleciona() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.resize(1200, 800);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    QCOMPARE(j.importarAreas({em("talhoes.kml")}), 2);
    // The import has marked the project as changed. The mark is cleared here so that the last
    // check speaks for the click alone: choosing a stand is not an edit.
    j.alterado = false;
    MapaDuduridez* m = j.mapa;
    const auto& anel = m->listaAreas()[1].anel;
    QPointF c;
    for (const QPointF& v : anel) c += v;
    // The mean of the corners lies inside this stand because it is convex. The point is then
    // converted to widget coordinates, so the click hits the stand whatever the scale of the map.
    c /= double(anel.size());
    QTest::mouseClick(m, Qt::LeftButton, {}, m->paraTela(c).toPoint());
    QCOMPARE(m->nomeSelecionado(), QString("Talhão 2"));
    QCOMPARE(j.tabAreas->currentRow(), 1);
    QVERIFY(!j.alterado);
  }

  // The wheel turns a field only once the user has put the focus in it; before that it
  // scrolls the page under the pointer, whatever field it passes over.
  void rodaSoComFoco_data() {
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("giro");  // wheel angle that changes the field once focused
    // The sign of the turn differs from field to field because one already at the end of its range
    // ignores a turn in that direction. The last check needs a turn that really changes the value.
    QTest::newRow("budget: resale value in a scrolled form") << 2 << "orcResidual" << 120;
    QTest::newRow("budget: crews") << 2 << "orcEquipes" << 120;
    QTest::newRow("plots: probability") << 1 << "probabilidade" << -120;
    QTest::newRow("plots: plot area") << 1 << "areaParcela" << 120;
    QTest::newRow("stands: inventory mode") << 0 << "modoInventario" << -120;
    QTest::newRow("measurements: slope") << 3 << "declividade" << 120;
  }

  void rodaSoComFoco() {
    QFETCH(int, passo);
    QFETCH(QString, nome);
    QFETCH(int, giro);
    JanelaDuduridez j;
    j.resize(1366, 768);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    j.irPara(passo);
    ESPERAR_JANELA(j);
    auto* campo = j.paginas->currentWidget()->findChild<QWidget*>(nome);
    QVERIFY2(campo && campo->isVisible(), qPrintable(nome));
    // On the measurements step the field may be disabled, as this project has no plots, so it is
    // enabled by hand. On the other steps a disabled field counts as an error.
    QVERIFY(campo->isEnabled() || passo == 3);
    campo->setEnabled(true);
    // The focus is moved to the step list first. Otherwise the field under test might hold it from
    // the start, and the first turn would no longer be the case without focus.
    j.passos->setFocus();
    const auto valor = [&] {
      if (auto* s = qobject_cast<QAbstractSpinBox*>(campo)) return s->text();
      return qobject_cast<QComboBox*>(campo)->currentText();
    };
    QScrollArea* rolagem = nullptr;
    for (QWidget* w = campo->parentWidget(); w && !rolagem; w = w->parentWidget())
      rolagem = qobject_cast<QScrollArea*>(w);
    // The event is sent to the field itself. When the field ignores it, Qt passes it on to the
    // parent widgets, and in this way it reaches the scroll area around the form.
    const auto girar = [&] {
      const QPointF centro(campo->width() / 2.0, campo->height() / 2.0);
      QWheelEvent e(centro, campo->mapToGlobal(centro), QPoint(), QPoint(0, giro), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(campo, &e);
    };
    const QString antes = valor();
    // The form scrolled half way, so the wheel can move it either way.
    if (rolagem)
      rolagem->verticalScrollBar()->setValue(rolagem->verticalScrollBar()->maximum() / 2);
    const int barra = rolagem ? rolagem->verticalScrollBar()->value() : 0;
    girar();
    QCOMPARE(valor(), antes);
    QVERIFY(!campo->hasFocus());
    // The scroll bar is looked at only if there is something to scroll. A form that fits its page
    // has a maximum of 0 and could not move, and some fields may have no scroll area around them.
    if (rolagem && rolagem->verticalScrollBar()->maximum() > 0)
      QVERIFY2(rolagem->verticalScrollBar()->value() != barra, "the page did not scroll");
    // A click in the text (away from the arrows) or Tab puts the focus in the field (a click
    // on a combo box would open its list); then the wheel turns it.
    if (qobject_cast<QComboBox*>(campo))
      campo->setFocus(Qt::TabFocusReason);
    else
      QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(8, campo->height() / 2));
    QVERIFY(campo->hasFocus());
    // The value is read again after the focus has arrived, so that only the second turn can
    // account for a difference.
    const QString focado = valor();
    girar();
    QVERIFY2(valor() != focado, qPrintable(valor()));
  }

  // Ctrl+S with the cursor still in a box just typed in saves what was typed, not the old value.
  void salvarDigitando_data() {
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("plots: border") << 1 << "borda";
    QTest::newRow("measurements: slope") << 3 << "declividade";
  }
  // The file is first saved with the old figure and its path given to the window, so Ctrl+S needs
  // no dialog. The file is read straight after the key, while the field still has the focus: the
  // figure has to be taken in by the save itself, not by leaving the field.
  void salvarDigitando() {
    QFETCH(int, passo);
    QFETCH(QString, nome);
    MrvdTestResponder r;
    JanelaDuduridez j;
    Inventario::Estrato e;
    e.nome = "T1";
    // The ring is a square of 1000 m, which is 100 ha and agrees with the area set below. A border
    // of 35 m leaves ample room inside it.
    e.anel = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    e.area = 100;
    j.projeto.dados.estratos << e;
    Inventario::Parcela pc;
    pc.nome = "P1";
    pc.talhao = "T1";
    pc.decl = 15;
    j.projeto.dados.parcelas << pc;
    j.recarregarTudo();
    QVERIFY(Lumbrasi::salvar(em("digitando.lmbs"), j.projeto));
    j.caminho = em("digitando.lmbs");
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    j.irPara(passo);
    ESPERAR_JANELA(j);
    auto* campo = j.paginas->currentWidget()->findChild<QAbstractSpinBox*>(nome);
    QVERIFY(campo && campo->isVisible());
    QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(8, campo->height() / 2));
    QVERIFY(campo->hasFocus());
    // Selecting everything first makes the typed digits replace the old value instead of being
    // added to it.
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(campo, "35");
    QTest::keyClick(campo, Qt::Key_S, Qt::ControlModifier);
    Lumbrasi::Projeto lido;
    QVERIFY(Lumbrasi::abrir(em("digitando.lmbs"), &lido));
    QCOMPARE(passo == 1 ? lido.dados.cfg.borda : lido.dados.parcelas[0].decl, 35.0);
    QVERIFY(!j.alterado);
    QVERIFY(!j.windowTitle().contains('*'));
    QVERIFY(campo->hasFocus());  // the cursor stays where it was
    QCOMPARE(r.calls().size(), 0);
  }

  // A figure typed and left in its box (a line, a number typed or stepped by ↑, a table cell)
  // when the project is closed, replaced by Novo or by Abrir: the question comes, and each
  // answer's file holds what the answer says.
  void sairDigitando_data() {
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("digitado");  // "↑↑" steps the box up twice
    QTest::addColumn<QString>("saida");     // "fechar", "novo" (Ctrl+N) or "abrir" (Ctrl+O)
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("novo");  // the figure as the file keeps it once taken
    QTest::addColumn<QString>("velho");
    const int sv = QMessageBox::Save, ds = QMessageBox::Discard, cc = QMessageBox::Cancel;
    struct Caso {
      int passo;
      const char *nome, *digitado, *novo, *velho;
    };
    // The last figure of each case is the one that sairDigitando() puts in the project before
    // saving: 400, 20, 15, 10 or an empty text. Change one there and it must change here too. Two
    // steps up turn 20 into 22 and 15 into 17.
    const Caso casos[] = {
        {1, "areaParcela", "600", "600", "400"}, {1, "borda", "35", "35", "20"},
        {1, "borda", "↑↑", "22", "20"},          {3, "equipe", "Equipe Sul", "Equipe Sul", ""},
        {3, "declividade", "30", "30", "15"},    {3, "declividade", "↑↑", "17", "15"},
        {3, "tabArvores", "12,5", "12.5", "10"}, {5, "rFazenda", "Fazenda X", "Fazenda X", ""}};
    const char* saidas[] = {"fechar", "novo", "abrir"};
    const int respostas[] = {sv, ds, cc};
    int k = 0;
    for (const Caso& c : casos)
      for (const char* saida : saidas) {
        // The shift by k / 3 keeps each way out from meeting the same answer every time. For k =
        // 0, 1, 2 the indices are 0, 1, 2; for 3, 4, 5 they are 1, 2, 0; for 6, 7, 8 they are 2,
        // 0, 1. Three cases in a row thus cover all nine pairs of exit and answer.
        const int resposta = respostas[(k + k / 3) % 3];  // each way meets each answer
        ++k;
        QTest::addRow("%s %s %s %s", c.nome, c.digitado, saida,
                      resposta == sv   ? "salvar"
                      : resposta == ds ? "descartar"
                                       : "cancelar")
            << c.passo << c.nome << c.digitado << saida << resposta << c.novo << c.velho;
      }
  }
  void sairDigitando() {
    QFETCH(int, passo);
    QFETCH(QString, nome);
    QFETCH(QString, digitado);
    QFETCH(QString, saida);
    QFETCH(int, resposta);
    QFETCH(QString, novo);
    QFETCH(QString, velho);
    MrvdTestResponder r;
    JanelaDuduridez j;
    Inventario::Estrato e;
    e.nome = "T1";
    e.anel = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    e.area = 100;
    j.projeto.dados.estratos << e;
    j.projeto.dados.cfg.area = 400;
    j.projeto.dados.cfg.borda = 20;
    Inventario::Parcela pc;
    pc.nome = "P1";
    pc.talhao = "T1";
    pc.decl = 15;
    Inventario::Arvore a;
    a.num = 1;
    a.linha = 1;
    a.medida = 20;
    a.altura = 10;
    pc.arvores << a;
    j.projeto.dados.parcelas << pc;
    j.recarregarTudo();
    const QString arquivo = em("saindo.lmbs");
    // The file holds the old figures and the window knows its path, so Save writes there without a
    // file dialog. Whatever the file contains after the answer can be compared with both the new
    // and the old figure.
    QVERIFY(Lumbrasi::salvar(arquivo, j.projeto));
    j.caminho = arquivo;
    j.atualizarTitulo();
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    j.irPara(passo);
    ESPERAR_JANELA(j);
    QWidget* campo = j.paginas->currentWidget()->findChild<QWidget*>(nome);
    QVERIFY(campo && campo->isVisible());
    if (auto* t = qobject_cast<QTableWidget*>(campo)) {
      // The height of the first tree, typed and left open in its cell.
      t->setFocus();
      t->setCurrentCell(0, 3);
      t->editItem(t->item(0, 3));
      QWidget* editor = QApplication::focusWidget();
      // The open cell editor is a child of the table and takes the focus from it. Without this
      // check the keys below could go to the table itself and the figure would never be typed.
      QVERIFY(editor && editor != t && t->isAncestorOf(editor));
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, digitado);
    } else {
      QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(8, campo->height() / 2));
      QVERIFY(campo->hasFocus());
      if (digitado == "↑↑") {
        QTest::keyClick(campo, Qt::Key_Up);
        QTest::keyClick(campo, Qt::Key_Up);
        // Stepping with the arrow key changes the project at once, so the title already shows the
        // mark while the cursor is still in the box. For figures typed in, the test makes no such
        // demand before the exit.
        QVERIFY2(j.windowTitle().endsWith(" *"), qPrintable(j.windowTitle()));
      } else {
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(campo, digitado);
      }
    }
    // The figure as the file keeps it.
    const auto noArquivo = [&] {
      Lumbrasi::Projeto lido;
      if (!Lumbrasi::abrir(arquivo, &lido)) return QStringLiteral("<ilegível>");
      const Inventario::Parcela& p = lido.dados.parcelas.value(0);
      if (nome == "areaParcela") return QString::number(lido.dados.cfg.area);
      if (nome == "borda") return QString::number(lido.dados.cfg.borda);
      if (nome == "equipe") return p.equipe;
      if (nome == "declividade") return QString::number(p.decl);
      if (nome == "tabArvores") return QString::number(p.arvores.value(0).altura);
      return lido.dados.relatorio.value("fazenda").toString();
    };
    r.button(QMessageBox::StandardButton(resposta));
    // After Save or Discard the open command goes on to its file dialog, which is cancelled here.
    // After Cancel it must not get that far, and an answer queued for it would be left pending.
    if (saida == "abrir" && resposta != QMessageBox::Cancel)
      r.cancel();  // the file to open is not chosen
    if (saida == "fechar") {
      QCOMPARE(j.close(), resposta != QMessageBox::Cancel);
    } else {
      // The shortcut is sent to whatever has the focus, which for the table is the editor inside
      // the cell. It must work from there too, with the figure not yet taken over.
      QWidget* foco = QApplication::focusWidget();
      QVERIFY(foco);
      QTest::keyClick(foco, saida == "novo" ? Qt::Key_N : Qt::Key_O, Qt::ControlModifier);
    }
    QCOMPARE(r.pending(), 0);
    QVERIFY(r.calls().size() >= 1);
    QCOMPARE(r.calls().at(0).text, QString("Salvar as alterações do projeto?"));
    QCOMPARE(noArquivo(), resposta == QMessageBox::Save ? novo : velho);
    // Cancel has to keep both sides as they were: the file still has the old figure, and the
    // window keeps its path and counts as changed although the edit had not been finished by
    // leaving the field.
    if (resposta == QMessageBox::Cancel) {
      // The project stays, with the figure, and still unsaved.
      QVERIFY(j.alterado);
      QVERIFY(j.windowTitle().endsWith(" *"));
      QCOMPARE(j.caminho, arquivo);
    } else if (saida == "novo") {
      // The new project keeps nothing of the figure, also once the cursor leaves the box.
      if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
      QCOMPARE(j.windowTitle(), QString("LUMBRASI — Sem título"));
      QVERIFY(!j.alterado);
    }
  }

  // Three wheel notches over a figure just typed scroll the page and leave the figure; a click
  // in the field gives the wheel back to it.
  void rodaDepoisDeDigitar() {
    JanelaDuduridez j;
    j.resize(1366, 768);
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    j.irPara(2);
    ESPERAR_JANELA(j);
    auto* campo = j.paginas->currentWidget()->findChild<QAbstractSpinBox*>("orcDistancia");
    QVERIFY(campo && campo->isVisible());
    QScrollArea* rolagem = nullptr;
    for (QWidget* w = campo->parentWidget(); w && !rolagem; w = w->parentWidget())
      rolagem = qobject_cast<QScrollArea*>(w);
    QVERIFY(rolagem && rolagem->verticalScrollBar()->maximum() > 0);
    QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(8, campo->height() / 2));
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(campo, "350");
    // Ctrl+A followed by typing replaces the number and leaves the unit in place, so the text is
    // the new figure with its suffix.
    QCOMPARE(campo->text(), QString("350 km"));
    const auto girar = [&] {
      const QPointF centro(campo->width() / 2.0, campo->height() / 2.0);
      QWheelEvent e(centro, campo->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(campo, &e);
    };
    const int barra = rolagem->verticalScrollBar()->value();
    // The field still has the focus, yet the wheel must not turn it. Typing takes away the
    // permission that the click had given, so focus alone does not decide who gets the wheel.
    for (int i = 0; i < 3; ++i) girar();
    QCOMPARE(campo->text(), QString("350 km"));
    QVERIFY2(rolagem->verticalScrollBar()->value() != barra, "the page did not scroll");
    QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(8, campo->height() / 2));
    girar();
    // The second click gives the wheel back, and one notch down takes 350 to 349. The earlier
    // three notches would have made it 347 had they reached the field.
    QCOMPARE(campo->text(), QString("349 km"));
  }

  // Closing the window while a field of a step holds the focus: its editing-finished signal,
  // sent as the widgets go, reaches no handler of the window being destroyed.
  void fecharComFoco_data() {
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("plot area") << 1 << "areaParcela";
    QTest::newRow("admissible error") << 1 << "erroAdmissivel";
    QTest::newRow("measurements: date") << 3 << "data";
    QTest::newRow("budget: crews") << 2 << "orcEquipes";
  }
  void fecharComFoco() {
    QFETCH(int, passo);
    QFETCH(QString, nome);
    // The window is made on the heap so that the test chooses the moment of its destruction, while
    // the field still has the focus and an unfinished entry.
    auto* j = new JanelaDuduridez;
    j->show();
    QVERIFY(QTest::qWaitForWindowExposed(j));
    j->irPara(passo);
    ESPERAR_JANELA(*j);
    auto* campo = j->paginas->currentWidget()->findChild<QWidget*>(nome);
    QVERIFY(campo);
    // On an empty project the field may be disabled, and a disabled widget cannot take the focus.
    campo->setEnabled(true);
    campo->setFocus();
    QVERIFY(campo->hasFocus());
    QTest::keyClicks(campo, "5");  // typed, not yet left
    // Nothing is compared afterwards: the test passes if the destruction completes. Losing the
    // focus makes the field report the end of editing while the window's members are already being
    // taken down, and a handler run then would use objects that are gone.
    delete j;
  }

  // At the screen sizes users have, every label, button and check box of every step shows its
  // whole text: none is narrower than its text needs.
  void textosInteiros_data() {
    QTest::addColumn<QSize>("tela");
    QTest::addColumn<bool>("escuro");
    QTest::newRow("1366 × 768, dark") << QSize(1366, 768) << true;
    QTest::newRow("1366 × 768, classic") << QSize(1366, 768) << false;
    QTest::newRow("1920 × 1080, dark") << QSize(1920, 1080) << true;
  }
  void textosInteiros() {
    QFETCH(QSize, tela);
    QFETCH(bool, escuro);
    // The look the program starts with: its style sheet pads buttons and fields.
    qApp->setStyleSheet(buildApplicationStyleSheet(escuro));
    applyApplicationTheme(escuro);
    const auto semEstilo = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    JanelaDuduridez j;
    j.resize(tela);
    j.show();
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    QStringList cortados;
    for (int passo = 0; passo < 6; ++passo) {
      j.irPara(passo);
      ESPERAR_JANELA(j);
      QWidget* pagina = j.paginas->widget(passo);
      // Every tab of the page in turn.
      QList<QTabWidget*> abas = pagina->findChildren<QTabWidget*>();
      // A page without tabs is still measured once. With tabs, the first tab widget found sets the
      // number of rounds and is turned one tab at a time.
      const int vezes = abas.isEmpty() ? 1 : abas.first()->count();
      for (int a = 0; a < vezes; ++a) {
        if (!abas.isEmpty()) abas.first()->setCurrentIndex(a);
        QCoreApplication::processEvents();
        for (QWidget* w : pagina->findChildren<QWidget*>()) {
          // Widgets on a tab that is not showing may not have been laid out yet, so their width
          // would mean nothing. They are measured when their own tab comes up.
          if (!w->isVisible()) continue;
          QString texto;
          if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label that wraps may rightly be narrower than its text, and one that is empty or
            // shows a picture has no text to cut.
            if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull()) continue;
            texto = l->text();
          } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty()) continue;
            texto = b->text();
          } else {
            continue;
          }
          // For a label on one line or a button, the least size hint covers the whole text
          // together with the padding of the style sheet. A widget of exactly that width still
          // passes.
          const int precisa = w->minimumSizeHint().width();
          if (w->width() < precisa)
            cortados << QString("%1: \"%2\" %3 < %4")
                            .arg(passo + 1)
                            .arg(texto)
                            .arg(w->width())
                            .arg(precisa);
        }
      }
    }
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join("\n")));
  }

  // "Sobre o LUMBRASI" names whom to call: the contact set for the installation, else the
  // maker's support record, never a bare dash.
  void sobre_data() {
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("suporte");
    const ContatoSuporte& c = contatoSuporte();
    // An empty setting stands for an installation without a contact of its own. The expected text
    // is put together from the same record the program uses, so a change in the record needs no
    // change here.
    QTest::newRow("the maker's record")
        << QString()
        << QString(
               "%1 (%2)\nTelefone / WhatsApp: %3 · E-mail: %4\nResponsável: %5 — "
               "%6 — %7")
               .arg(c.empresa, c.cnpj, c.telefone, c.email, c.responsavel, c.profissao, c.registro);
    QTest::newRow("a contact of the installation") << "TI da fazenda, ramal 21"
                                                   << "TI da fazenda, ramal 21";
  }
  void sobre() {
    QFETCH(QString, ajuste);
    QFETCH(QString, suporte);
    // The setting is stored before the menu entry is triggered, so that the text is built from it.
    // It lives outside the window and would outlast the test.
    JanelaComum::ajustes().setValue("LUMBRASI/suporte", ajuste);
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    QAction* acao = nullptr;
    // The entry is reached through the menu bar by its visible texts, as a user would find it. The
    // submenu is opened only for the action whose text matched, and that one must have a menu.
    for (QAction* menu : j.menuBar()->actions())
      if (menu->text() == "Suporte")
        for (QAction* a : menu->menu()->actions())
          if (a->text() == "Sobre o LUMBRASI") acao = a;
    QVERIFY(acao);
    acao->trigger();
    // The setting is removed before the dialog's text is compared, so that a failed comparison
    // does not leave this contact behind for later runs.
    JanelaComum::ajustes().remove("LUMBRASI/suporte");
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls()[0].title, QString("Sobre o LUMBRASI"));
    QCOMPARE(r.calls()[0].text,
             QString("LUMBRASI 1.0\nInventário florestal em seis passos\nCordavin Tecnologias\n"
                     "Suporte: ") +
                 suporte);
  }
};

// The macro supplies main(), which creates the QApplication the widgets need and runs the slots in
// the order they are declared. The class is defined in a source file, so the generated meta-object
// code has to be included after it.
QTEST_MAIN(TstJanela)
#include "tst_janela.moc"
