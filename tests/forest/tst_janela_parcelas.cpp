// The plots step: its controls over the configuration, the summary line, launching and
// removing plots and the field export read back by ogrinfo and Python.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "base/MrvdTestResponder.h"
#include "forest/JanelaDuduridez.h"
#include "forest/RelatorioNum.h"
#include "tests/common/RunTool.h"
#include "tests/forest/EsperaJanela.h"
#include "tests/forest/ProjetoDoisFusos.h"

namespace {
// A figure as C's printf rounds it (an exact half to the even digit), with a decimal comma.
QString porPrintf(double v, int casas) {
  // snprintf cuts the text at the buffer's 64 bytes instead of running past them, far more room
  // than the few digits asked for here.
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", casas, v);
  // printf adds no thousands separator, so the decimal mark is all that gets replaced: 6.25 to one
  // place becomes "6,2".
  return QString::fromLatin1(b).replace('.', ',');
}

// The ring runs from the south-west corner through the south-east one and does not repeat its
// first point. The side is in metres and the area in hectares, so a side of 400 gives 16 ha and
// one of 300 gives 9 ha. Ring and area are separate values: whoever changes one must change the
// other.
Inventario::Estrato quadrado(const QString& nome, double x0, double lado) {
  Inventario::Estrato e;
  e.nome = nome;
  e.anel = {{x0, 7400000}, {x0 + lado, 7400000}, {x0 + lado, 7400000 + lado}, {x0, 7400000 + lado}};
  e.area = lado * lado / 10000;
  return e;
}

// Two stands of 16 and 9 ha with 600 m between them, 25 ha in all, the total behind the intensity
// expected in lancarEExportar. The slash in the name is there for the suggested file name, which
// cannot contain one.
Lumbrasi::Projeto projetoDoisTalhoes() {
  Lumbrasi::Projeto p;
  p.fuso = 23;
  p.dados.nome = "Fazenda 1/2";
  p.dados.estratos << quadrado("T1", 500000, 400) << quadrado("T2", 501000, 300);
  return p;
}

// Finds the button by its object name, on whatever page it sits. A failed QVERIFY2 returns from
// this helper only: the test is marked as failed, but the caller goes on with its next line.
void clicar(JanelaDuduridez& j, const char* nome) {
  auto* b = j.findChild<QPushButton*>(nome);
  QVERIFY2(b, nome);
  QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

// Each test builds its own window and project and reads the window's widgets and data directly.
// The temporary folder is what they share, so exports from different tests need different file
// names. A slot ending in _data fills the table whose rows the slot of the same name runs through,
// one call per row.
class TstJanelaParcelas : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  // The program's own locale.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

  // The defaults as a new window shows them, then the switch to the second shape. The summary has
  // to follow the shape: a radius for the circle, from √(400/π) = 11,28 m, and two sides for the
  // other, 20,0 × 20,0 m, both for the same 400 m².
  void padroes() {
    JanelaDuduridez j;
    j.irPara(1);
    QCOMPARE(
        QStringList({j.forma->currentText(), j.areaParcela->text(), j.ladoA->text(),
                     j.erroAdmissivel->text(), j.probabilidade->currentText(), j.borda->text(),
                     j.haPorParcela->text(), j.minPiloto->text()}),
        QStringList({"Circular", "400 m²", "20,0 m", "10,0 %", "90%", "20 m", "10,0 ha", "2"}));
    // The side box shows its 20,0 m but is locked while the plot is a circle, whose size comes
    // from the area alone.
    QVERIFY(!j.ladoA->isEnabled());
    QCOMPARE(
        j.resumoParcelas->text(),
        QString("0 parcela(s) · 0 medida(s) · 0 m² amostrados · parcela de 400 m² (raio 11,28 m)"));
    j.forma->setCurrentIndex(1);
    QVERIFY(j.ladoA->isEnabled());
    QCOMPARE(j.projeto.dados.cfg.forma, 1);
    QCOMPARE(
        j.resumoParcelas->text(),
        QString(
            "0 parcela(s) · 0 medida(s) · 0 m² amostrados · parcela de 400 m² (20,0 × 20,0 m)"));
    QVERIFY(j.alterado);
  }

  // A configuration may hold values the controls cannot show. Showing the page must not change
  // them; the first edit, even of another box, writes the whole form back, and then the shown
  // values replace the old ones.
  void valorForaDaFaixa() {
    JanelaDuduridez j;
    // Set before the page is opened, so that filling the controls meets them: 20 m² is under the
    // area box's lowest value, 50, and 92.5 lies halfway between the choices 90% and 95%.
    j.projeto.dados.cfg.area = 20;
    j.projeto.dados.cfg.prob = 92.5;
    j.irPara(1);
    QCOMPARE(j.areaParcela->value(), 50.0);
    QCOMPARE(j.probabilidade->currentText(), QString("95%"));
    // The summary is made from the configuration and not from the box, so it says 20 m² while the
    // box says 50.
    QVERIFY(j.resumoParcelas->text().contains("parcela de 20 m²"));
    QCOMPARE(j.projeto.dados.cfg.area, 20.0);
    // The area and the probability are left alone here; only the error box is typed in.
    j.erroAdmissivel->setFocus();
    j.erroAdmissivel->selectAll();
    QTest::keyClicks(j.erroAdmissivel, "15");
    QTest::keyClick(j.erroAdmissivel, Qt::Key_Return);
    QCOMPARE(j.projeto.dados.cfg.erro, 15.0);
    // The same edit brought the area and the probability along, from 20 to 50 and from 92.5 to 95.
    QCOMPARE(j.projeto.dados.cfg.area, 50.0);
    QCOMPARE(j.projeto.dados.cfg.prob, 95.0);
  }

  // The plot's boxes typed key by key, then left with Tab: the sampling takes the number typed;
  // one the box refuses leaves the value before it (400 m², side 20,0 m, border 20 m).
  void caixaDigitada_data() {
    // The first column is the box's object name, the second the keys typed, the third the number
    // that both the configuration and the box must hold afterwards.
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("valor");
    // A point followed by three digits groups thousands, as in Brazilian writing: "1.234" is 1234
    // m², not 1,234.
    QTest::newRow("Área 1.234") << "areaParcela"
                                << "1.234" << 1234.0;
    QTest::newRow("Área 2.500") << "areaParcela"
                                << "2.500" << 2500.0;
    // One digit after the point makes no thousands group, and this box takes no decimals, so the
    // text is refused rather than read as 25 or 2.
    QTest::newRow("Área 2.5, whole m²") << "areaParcela"
                                        << "2.5" << 400.0;
    QTest::newRow("Área abc") << "areaParcela"
                              << "abc" << 400.0;
    // The side box has decimals, so here the same "2.5" is a valid number, as is the comma in the
    // next row.
    QTest::newRow("Lado A 2.5") << "ladoA"
                                << "2.5" << 2.5;
    QTest::newRow("Lado A 12,5") << "ladoA"
                                 << "12,5" << 12.5;
    // A refused sign must not leave the digits behind it: the side stays at 20,0 and does not
    // become 3,2.
    QTest::newRow("Lado A -3,2") << "ladoA"
                                 << "-3,2" << 20.0;
    QTest::newRow("Borda 0.75, whole m") << "borda"
                                         << "0.75" << 20.0;
    QTest::newRow("Borda 5,") << "borda"
                              << "5," << 20.0;
  }
  void caixaDigitada() {
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(double, valor);
    JanelaDuduridez j;
    j.show();
    // Keyboard focus goes to the active window. Without this wait the checks on hasFocus() below
    // could fail for reasons that have nothing to do with the box.
    QVERIFY(QTest::qWaitForWindowActive(&j));
    j.irPara(1);
    j.forma->setCurrentIndex(1);  // the side box is enabled
    auto* c = j.findChild<QDoubleSpinBox*>(caixa);
    QVERIFY(c);
    c->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(c->hasFocus());
    // selectAll() on a spin box takes the number without its suffix. Deleting it first leaves the
    // typed keys as the whole number, with nothing of the old value mixed in.
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, digitado);
    // Leaving the box is what ends the edit in this test; no Return is pressed.
    QTest::keyClick(c, Qt::Key_Tab);
    QTRY_VERIFY(!c->hasFocus());
    const Inventario::Config& cfg = j.projeto.dados.cfg;
    // Any name other than the first two reads the border, so a new box in the table above needs
    // its own branch here. The box is compared as well, because a refused text must also vanish
    // from the screen.
    QCOMPARE(caixa == "areaParcela" ? cfg.area : caixa == "ladoA" ? cfg.ladoA : cfg.borda, valor);
    QCOMPARE(c->value(), valor);
  }

  void lancarSemTalhoes() {
    MrvdTestResponder r;
    // The answer is given before the click, since the message box opens and closes within it;
    // calls() then tells what was asked.
    r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    clicar(j, "lancarPiloto");
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).icon, QMessageBox::Information);
    QCOMPARE(r.calls().at(0).text,
             QString("Importe as áreas (KML/KMZ/SHP) no passo 1 antes de lançar as parcelas."));
  }

  // The plot table gives each plot in its stand's zone, named, in the convention a GPS takes,
  // as the report and the field files do.
  void tabelaDoisFusos_data() {
    // The flag chooses the hemisphere of the sample project. The lines are the table's first five
    // columns: plot, stand, zone, easting and northing.
    QTest::addColumn<bool>("norte");
    QTest::addColumn<QList<QStringList>>("linhas");
    // The second stand is read in its own zone: 833746,3 m lies just inside the eastern edge of
    // zone 21, which near the equator is at about 834 km.
    QTest::newRow("22S with a stand in 21S")
        << false
        << QList<QStringList>{{"P-01", "Leste", "22S", "500200,0", "9940200,0"},
                              {"P-149", "Oeste", "21S", "833746,3", "9945229,1"}};
    // South of the equator northings count down from 10 000 000 m, so 9928076,8 is about 71,9 km
    // south of it. Written in 22N the same place would have a negative northing, which is not the
    // usual form.
    QTest::newRow("22N with a stand south of the equator")
        << true
        << QList<QStringList>{{"P-01", "Norte", "22N", "500200,0", "500,0"},
                              {"P-02", "T-01", "22S", "500200,0", "9928076,8"}};
  }
  void tabelaDoisFusos() {
    QFETCH(bool, norte);
    QFETCH(QList<QStringList>, linhas);
    JanelaDuduridez j;
    j.projeto = ProjetoDoisFusos::projeto(norte);
    j.recarregarTudo();
    j.irPara(1);
    QList<QStringList> lidas;
    for (int r = 0; r < j.tabParcelas->rowCount(); ++r) {
      QStringList l;
      for (int c = 0; c < 5; ++c) l << j.tabParcelas->item(r, c)->text();
      lidas << l;
    }
    // Whole lists are compared, so a missing or an extra row fails as well as a wrong figure.
    QCOMPARE(lidas, linhas);
    QCOMPARE(j.tabParcelas->horizontalHeaderItem(2)->text(), QString("Fuso"));
  }

  // Plots that do not fit with the border and the spacing are counted and said, stand by stand:
  // a 60 m × 2 km stand holds none (the border needs 62,6 m across), a 4 ha one 27 of 30.
  void lancarSemEspaco() {
    MrvdTestResponder r;
    r.button(QMessageBox::Ok);
    JanelaDuduridez j;
    Lumbrasi::Projeto p;
    p.fuso = 22;
    // The helper builds a 60 m square first; its ring is then stretched to 2 km and its area set
    // to match, 60 × 2000 m = 12 ha.
    Inventario::Estrato faixa = quadrado("Faixa", 600000, 60);
    faixa.anel = {{600000, 7400000}, {600060, 7400000}, {600060, 7402000}, {600000, 7402000}};
    faixa.area = 12;
    // The border and the plot's radius take 20 + 11,28 m from each side. Nothing is left of the 60
    // m, while the 200 m square keeps about 137 m for the centres, which must lie one plot
    // diameter, 22,57 m, apart.
    p.dados.estratos << faixa << quadrado("Quatro", 601000, 200);
    // By area alone these stands would ask for one or two plots at 10 ha each. The minimum of 30
    // rules instead, so 60 are asked for: 27 placed and 33 left out.
    p.dados.cfg.minPiloto = 30;
    j.projeto = p;
    j.recarregarTudo();
    j.irPara(1);
    clicar(j, "lancarPiloto");
    const QString aviso = QStringLiteral(
        "27 parcela(s) lançada(s). 33 não couberam com a borda de 20 m e os centros a pelo menos "
        "22,57 m uns dos outros: Faixa (30 de 30), Quatro (3 de 30).");
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(r.calls().at(0).text, aviso);
    QCOMPARE(j.statusBar()->currentMessage(), aviso);
    QCOMPARE(j.tabParcelas->rowCount(), 27);
  }

  // A project of an earlier version without a zone: GPX and KML ask for the zone, none offered
  // as read from the project (the first item asks for one); cancelled, nothing is written and
  // the user is told; answered 23S, the KML's degrees are pyproj's from EPSG:31983.
  void exportarSemFuso() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projetoDoisTalhoes();
    // Zero stands for a project without a zone. Launching still works, as it needs just the plane
    // coordinates; the exports in degrees are what need the zone.
    j.projeto.fuso = 0;
    j.recarregarTudo();
    j.irPara(1);
    clicar(j, "lancarPiloto");
    QVERIFY(!j.projeto.dados.parcelas.isEmpty());
    const QString kml = dir.filePath("semfuso.kml");
    // Two answers in the order of the dialogs: the zone question is cancelled, then the notice is
    // closed.
    r.cancel();
    r.button(QMessageBox::Ok);
    clicar(j, "exportar:kml");
    // Nothing pending and two calls mean that no file dialog was opened after the cancelled
    // question.
    QCOMPARE(r.pending(), 0);
    QCOMPARE(r.calls().size(), 2);
    QCOMPARE(r.calls()[0].text, QStringLiteral("O projeto não tem fuso UTM. Em qual fuso estão "
                                               "as coordenadas das parcelas?"));
    QCOMPARE(r.calls()[0].startValue, QStringLiteral("(escolha o fuso)"));
    QCOMPARE(r.calls()[1].text, QStringLiteral("Nada foi exportado: o projeto não tem fuso UTM e "
                                               "nenhum foi escolhido."));
    QVERIFY(!QFileInfo::exists(kml));
    // This time the zone comes first and the path second, the order in which the export asks for
    // them.
    r.text(QStringLiteral("SIRGAS 2000 / UTM 23S"));
    r.path(kml);
    clicar(j, "exportar:kml");
    QCOMPARE(r.pending(), 0);
    QVERIFY(QFileInfo::exists(kml));
    // The planned plane coordinates go to Python on its standard input, to be converted there
    // independently of the program.
    QJsonArray planos;
    for (const Inventario::Parcela& x : j.projeto.dados.parcelas)
      planos.append(QJsonArray{x.x, x.y});
    // always_xy makes pyproj give longitude before latitude, the order of KML coordinates. The
    // counts are compared first because zip stops at the shorter list and would hide a missing
    // plot. The tolerance of 1e-7 degree is about 1 cm on the ground.
    const RunTool::Result py = RunTool::python(
        "import json,sys,re\nfrom pyproj import Transformer\n"
        "t=Transformer.from_crs(31983,4674,always_xy=True)\n"
        "pts=json.load(sys.stdin)\n"
        "k=re.findall(r'<coordinates>([^,]+),([^,]+),0</coordinates>',open(sys.argv[1]).read())\n"
        "print(len(k)==len(pts) and max(max(abs(float(a)-b[0]),abs(float(c)-b[1])) for (a,c),b "
        "in zip(k,[t.transform(x,y) for x,y in pts])) < 1e-7)\n",
        {kml}, QJsonDocument(planos).toJson());
    QVERIFY2(py.exitCode == 0, py.err.constData());
    QCOMPARE(QString::fromUtf8(py.out).trimmed(), QStringLiteral("True"));
  }

  void lancarEExportar() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projetoDoisTalhoes();
    j.recarregarTudo();
    j.irPara(1);
    clicar(j, "lancarPiloto");
    const int n = int(j.projeto.dados.parcelas.size());
    // At 10 ha per plot the stands of 16 and 9 ha would hardly fill a pilot; the minimum of 2 in
    // each gives at least 4.
    QVERIFY(n >= 4);
    QCOMPARE(j.statusBar()->currentMessage(), QString("%1 parcela(s) lançada(s).").arg(n));
    QCOMPARE(j.tabParcelas->rowCount(), n);
    QCOMPARE(j.tabParcelas->item(0, 5)->text(), QString("a medir"));
    const auto& p0 = j.projeto.dados.parcelas[0];
    // The report's number groups thousands and the table does not, so the points are taken out:
    // "500.200,0" becomes "500200,0". The decimal comma stays.
    QCOMPARE(j.tabParcelas->item(0, 3)->text(), Relatorio::num(p0.x, 1).remove('.'));
    // For 4 plots this would read 1.600 m² and 1 parcela / 6,2 ha: 25 / 4 = 6.25 is an exact half
    // and goes to the even digit, which is why porPrintf makes the expected figure.
    QCOMPARE(j.resumoParcelas->text(),
             QString("%1 parcela(s) · 0 medida(s) · %2 m² amostrados · parcela de 400 m² (raio "
                     "11,28 m) · intensidade 1 parcela / %3 ha")
                 .arg(n)
                 .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(400 * n))
                 .arg(porPrintf(25.0 / n, 1)));
    QCOMPARE(j.mapa != nullptr, true);
    // Pilots are in: a second launch adds nothing.
    r.button(QMessageBox::Ok);
    clicar(j, "lancarPiloto");
    QCOMPARE(r.calls().last().text, QString("O piloto já está lançado em todos os talhões."));
    r.button(QMessageBox::Ok);
    // No plot is measured yet, so there is no variation to work out a missing number from; the
    // message names that case too.
    clicar(j, "lancarFaltantes");
    QCOMPARE(r.calls().last().text,
             QString("Nenhum talhão precisa de mais parcelas para erro de 10% a 90% de "
                     "probabilidade em cada talhão (ou ainda falta medir o piloto: mínimo de 2 "
                     "parcelas medidas por talhão)."));

    // KML export: ogrinfo counts the placemarks.
    const QString kml = dir.filePath("campo");
    // Given without an extension: the export has to add .kml itself.
    r.path(kml);
    clicar(j, "exportar:kml");
    // The suggested name comes from the project's, with the slash turned into a hyphen so that it
    // is not read as a folder.
    QCOMPARE(QFileInfo(r.calls().last().startPath).fileName(),
             QString("Fazenda 1-2 - parcelas.kml"));
    QVERIFY(QFileInfo::exists(kml + ".kml"));
    const RunTool::Result info = RunTool::run("ogrinfo", {"-al", "-so", kml + ".kml"});
    QVERIFY2(info.exitCode == 0, info.err.constData());
    QVERIFY2(info.out.contains(QString("Feature Count: %1").arg(n).toUtf8()), info.out.constData());
    // CSV: the name typed with the extension in capitals stays as it is.
    r.path(dir.filePath("CAMPO.CSV"));
    clicar(j, "exportar:csv");
    // The header row is taken off the count, and the first data row must be the project's first
    // plot.
    const RunTool::Result py = RunTool::python(
        "import csv,sys; rows=list(csv.reader(open(sys.argv[1],encoding='utf-8'),delimiter=';')); "
        "print(len(rows)-1, rows[0], rows[1][0])",
        {dir.filePath("CAMPO.CSV")});
    QCOMPARE(
        QString::fromUtf8(py.out).trimmed(),
        QString("%1 ['Parcela', 'Talhão', 'E', 'N', 'Fuso', 'Posição'] %2").arg(n).arg(p0.nome));
    QCOMPARE(j.statusBar()->currentMessage(),
             QString("%1 parcela(s) exportada(s): CAMPO.CSV").arg(n));
    // GPX: Python's XML parser reads the waypoints and the program named as their creator.
    r.path(dir.filePath("campo.gpx"));
    clicar(j, "exportar:gpx");
    // The waypoints are looked up under the GPX 1.1 namespace, so a file without it would count
    // zero.
    const RunTool::Result gpx = RunTool::python(
        "import sys, xml.etree.ElementTree as E; r=E.parse(sys.argv[1]).getroot(); "
        "print(r.get('creator'), len(r.findall('{http://www.topografix.com/GPX/1/1}wpt')))",
        {dir.filePath("campo.gpx")});
    QCOMPARE(QString::fromUtf8(gpx.out).trimmed(), QString("LUMBRASI %1").arg(n));
  }

  // A plot located in the field has that one place in every file: the CSV wrote the planned
  // centre (500 300 / 7 400 500) beside a GPX of the field one, 50 m away. Each file says which
  // position it gives; a switched-off stand's plots stay out of them, said.
  void exportarPosicaoDeCampo() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projetoDoisTalhoes();
    // The second stand is switched off but keeps its plot P3, which the exports must leave out and
    // mention.
    j.projeto.dados.estratos[1].usar = false;
    Inventario::Parcela p1;
    p1.nome = "P1";
    p1.talhao = "T1";
    p1.x = 500300;
    p1.y = 7400500;
    p1.temCampo = true;
    p1.cx = 500330;
    p1.cy = 7400540;
    // The copy keeps the field coordinates of P1 while its flag is off. The flag must decide, not
    // the presence of numbers in cx and cy.
    Inventario::Parcela p2 = p1;
    p2.nome = "P2";
    p2.temCampo = false;
    p2.x = 500100;
    p2.y = 7400100;
    Inventario::Parcela p3 = p2;
    p3.nome = "P3";
    p3.talhao = "T2";
    p3.x = 501100;
    j.projeto.dados.parcelas << p1 << p2 << p3;
    j.recarregarTudo();
    j.irPara(1);
    // The table already gives the field easting, 500330, and not the planned 500300.
    QCOMPARE(j.tabParcelas->item(0, 3)->text(), QString("500330,0"));
    const QString nota = " (1 parcela(s) de talhão desligado deixada(s) de fora: T2)";
    r.path(dir.filePath("um.csv"));
    clicar(j, "exportar:csv");
    QCOMPARE(j.statusBar()->currentMessage(), "2 parcela(s) exportada(s): um.csv" + nota);
    r.path(dir.filePath("um.gpx"));
    clicar(j, "exportar:gpx");
    QCOMPARE(j.statusBar()->currentMessage(), "2 parcela(s) exportada(s): um.gpx" + nota);
    r.path(dir.filePath("um.kml"));
    clicar(j, "exportar:kml");
    QCOMPARE(j.statusBar()->currentMessage(), "2 parcela(s) exportada(s): um.kml" + nota);
    // Read back; cs2cs EPSG:31983 → EPSG:4674 gives 500 330 / 7 400 540 as -23,505316936 /
    // -44,996767751 and 500 100 / 7 400 100 as -23,509291427 / -44,999020501.
    const RunTool::Result py = RunTool::python(
        "import csv,sys,xml.etree.ElementTree as E\n"
        "for row in csv.reader(open(sys.argv[1],encoding='utf-8'),delimiter=';'): print(row)\n"
        "g='{http://www.topografix.com/GPX/1/1}'\n"
        "for w in E.parse(sys.argv[2]).getroot().iter(g+'wpt'):\n"
        "  print(w.get('lat'),w.get('lon'),w.find(g+'name').text,w.find(g+'desc').text)\n"
        "k='{http://www.opengis.net/kml/2.2}'\n"
        "for m in E.parse(sys.argv[3]).getroot().iter(k+'Placemark'):\n"
        "  print(m.find(k+'name').text,m.find(k+'description').text,"
        "m.find(k+'Point/'+k+'coordinates').text)\n",
        {dir.filePath("um.csv"), dir.filePath("um.gpx"), dir.filePath("um.kml")});
    QVERIFY2(py.exitCode == 0, py.err.constData());
    // GPX gives latitude and then longitude, KML the reverse followed by a height of 0. The CSV
    // has decimal commas with three places, the other two decimal points. P3 appears in none of
    // them.
    QCOMPARE(QString::fromUtf8(py.out).trimmed().split('\n'),
             QStringList({"['Parcela', 'Talhão', 'E', 'N', 'Fuso', 'Posição']",
                          "['P1', 'T1', '500330,000', '7400540,000', '23S', 'campo']",
                          "['P2', 'T1', '500100,000', '7400100,000', '23S', 'planejada']",
                          "-23.505316936 -44.996767751 P1 T1 (posição de campo)",
                          "-23.509291427 -44.999020501 P2 T1 (posição planejada)",
                          "P1 T1 (posição de campo) -44.996767751,-23.505316936,0",
                          "P2 T1 (posição planejada) -44.999020501,-23.509291427,0"}));
    // The window's table gives the same place and says which it is.
    QCOMPARE(j.tabParcelas->item(0, 3)->toolTip(), QString("Posição de campo (GPS da equipe)"));
    QCOMPARE(j.tabParcelas->item(1, 4)->toolTip(), QString("Posição planejada"));
  }

  // The plot table rounds as the report: an exact half to the even digit (70,25 showed 70,3
  // beside the report's 70,2).
  void tabelaArredondaComoORelatorio() {
    JanelaDuduridez j;
    j.projeto = projetoDoisTalhoes();
    Inventario::Parcela x;
    x.nome = "P1";
    x.talhao = "T1";
    // Quarters are exact in binary, so these are true halves at one place: ,25 goes down to ,2 and
    // ,75 up to ,8. A value such as 0.15 would not be a true half and would prove nothing.
    x.x = 500000.25;
    x.y = 7400000.75;
    j.projeto.dados.parcelas << x;
    j.recarregarTudo();
    j.irPara(1);
    QCOMPARE(j.tabParcelas->item(0, 3)->text(), QString("500000,2"));
    QCOMPARE(j.tabParcelas->item(0, 4)->text(), QString("7400000,8"));
  }

  void exportarFalha() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projetoDoisTalhoes();
    j.irPara(1);
    clicar(j, "lancarPiloto");
    // The folder does not exist, so the file cannot be created. The second answer closes the
    // warning that follows.
    r.path(dir.filePath("nao/existe/x.gpx")).button(QMessageBox::Ok);
    clicar(j, "exportar:gpx");
    QCOMPARE(r.calls().last().icon, QMessageBox::Warning);
    QCOMPARE(r.calls().last().text,
             QString("Não foi possível gravar:\n%1\nMotivo: pasta inexistente.")
                 .arg(dir.filePath("nao/existe/x.gpx")));
  }

  void removerMedida() {
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projetoDoisTalhoes();
    Inventario::Parcela p;
    p.nome = "P1";
    p.talhao = "T1";
    p.temCampo = true;
    // The planned x and y are left unset, so the figures in the table can come from the field
    // position alone: ,44 is shown as ,4 and ,06 as ,1.
    p.cx = 500123.44;
    p.cy = 7400200.06;
    p.arvores << Inventario::Arvore{1, 1, 40, 20, Inventario::Normal, {}};
    // P2 keeps the field position but has no trees. It is the trees that make a plot measured, so
    // this one may go without a question.
    Inventario::Parcela q = p;
    q.nome = "P2";
    q.arvores.clear();
    j.projeto.dados.parcelas << p << q;
    j.irPara(1);
    QCOMPARE(QStringList({j.tabParcelas->item(0, 2)->text(), j.tabParcelas->item(0, 3)->text(),
                          j.tabParcelas->item(0, 4)->text(), j.tabParcelas->item(0, 5)->text()}),
             QStringList({"23S", "500123,4", "7400200,1", "medida"}));
    j.tabParcelas->setCurrentCell(0, 0);
    // The plot is still there after No; the size check below would drop to 1 if the answer were
    // ignored.
    r.button(QMessageBox::No);
    clicar(j, "removerParcela");
    QCOMPARE(r.calls().at(0).title, QString("Remover parcela"));
    QCOMPARE(r.calls().at(0).text, QString("A parcela P1 já tem medições. Remover mesmo assim?"));
    QCOMPARE(r.calls().at(0).buttons, QStringList({"Sim", "Não"}));
    QCOMPARE(r.calls().at(0).defaultButton, QString("Não"));  // Enter keeps the trees
    QCOMPARE(j.projeto.dados.parcelas.size(), 2);
    j.tabParcelas->setCurrentCell(1, 0);
    clicar(j, "removerParcela");  // unmeasured: no question
    // Still the one call from before, so the second removal opened no dialog.
    QCOMPARE(r.calls().size(), 1);
    QCOMPARE(j.projeto.dados.parcelas.size(), 1);
    QCOMPARE(j.projeto.dados.parcelas[0].nome, QString("P1"));
  }

  void duploClique() {
    JanelaDuduridez j;
    j.projeto = projetoDoisTalhoes();
    Inventario::Parcela p;
    p.nome = "P7";
    p.talhao = "T1";
    j.projeto.dados.parcelas << p;
    j.irPara(1);
    // The signal is sent directly, which spares the test from finding the cell on screen. Column 2
    // shows that the click need not be on the name.
    emit j.tabParcelas->cellDoubleClicked(0, 2);
    QCOMPARE(j.parcelaAtual, QString("P7"));
    QCOMPARE(j.paginas->currentIndex(), 3);
  }

  // The budget's estimate under the plot list follows every input it depends on and names the
  // CV each count came from.
  void estimativa_data() {
    // The changed input is given by the object name of its control; the last row repeats the first
    // change with measurements present.
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<bool>("medido");  // T1 has three measured plots
    QTest::newRow("probability") << "probabilidade" << false;
    QTest::newRow("admissible error") << "erroAdmissivel" << false;
    QTest::newRow("plot area") << "areaParcela" << false;
    QTest::newRow("hectares per pilot plot") << "haPorParcela" << false;
    QTest::newRow("a measured stand's own CV") << "probabilidade" << true;
  }

  void estimativa() {
    QFETCH(QString, mudanca);
    QFETCH(bool, medido);
    MrvdTestResponder r;
    JanelaDuduridez j;
    j.projeto = projetoDoisTalhoes();
    // The measurements run from 40 to 49, 49 to 58 and 58 to 67 in the three plots. That spread
    // between plots gives T1 a coefficient of variation of its own, while T2 keeps the expected
    // 20%.
    if (medido)
      for (int k = 0; k < 3; ++k) {
        Inventario::Parcela pc;
        pc.nome = QString("P-%1").arg(k + 1);
        pc.talhao = "T1";
        pc.x = 500100 + 100 * k;
        pc.y = 7400200;
        for (int a = 0; a < 10; ++a)
          pc.arvores << Inventario::Arvore{a + 1, 1, 40.0 + 9 * k + a, 18, Inventario::Normal, {}};
        j.projeto.dados.parcelas << pc;
      }
    j.show();
    j.irPara(1);
    ESPERAR_JANELA(j);
    // Works the text out anew from the project as it stands at each call. The figures come from
    // the program's own calculation, so what is tested is the wording and the refresh, not the
    // formula.
    const auto esperado = [&] {
      const Lumbrasi::Calculo c = Lumbrasi::calcular(j.projeto, j.orcamento);
      QString cv = "CV esperado de 20%";
      if (medido) {
        const Lumbrasi::EstimativaTalhao& t1 = c.talhoes[0];
        // QVERIFY cannot be used in a lambda that returns a value. Returning this sentence makes
        // the comparison fail and shows the reason.
        if (!t1.cvObservado) return QString("T1 should use its own CV");
        cv = QString("CV observado (T1 %1%) e esperado de 20% nos demais talhões")
                 .arg(Relatorio::num(t1.cv, 1));
      }
      // The percent signs inside the inserted CV text are followed by a space or a letter, so the
      // later arg() calls do not take them for place markers.
      return QString(
                 "Estimativa do serviço (passo 3 · Orçamento): <b>%1 parcelas</b> com %2 e "
                 "%3 árvores de cubagem, para erro de %4% a %5% de probabilidade em cada "
                 "talhão.")
          .arg(c.parcelas)
          .arg(cv)
          .arg(c.arvores)
          .arg(Relatorio::num(j.projeto.dados.cfg.erro, 0),
               Relatorio::num(j.projeto.dados.cfg.prob, 0));
    };
    QCOMPARE(j.estimativaParcelas->text(), esperado());
    const QString antes = j.estimativaParcelas->text();
    // The user changes one input on this page.
    if (mudanca == "probabilidade") {
      // One step down the list goes from 90% to 95%.
      j.probabilidade->setFocus();
      QTest::keyClick(j.probabilidade, Qt::Key_Down);
      QCOMPARE(j.projeto.dados.cfg.prob, 95.0);
    } else {
      auto* caixa = j.findChild<QDoubleSpinBox*>(mudanca);
      caixa->setFocus();
      caixa->selectAll();
      // Each number is well away from its default: 5000 against 400 m², 0,5 against 10 ha, 5
      // against 10%.
      QTest::keyClicks(caixa, mudanca == "areaParcela"    ? "5000"
                              : mudanca == "haPorParcela" ? "0,5"
                                                          : "5");
      QTest::keyClick(caixa, Qt::Key_Return);
    }
    ESPERAR_JANELA(j);
    QCOMPARE(j.estimativaParcelas->text(), esperado());
    // Matching the expected text is not enough: if the input never reached the calculation, both
    // sides would stay the same. The change itself is checked too.
    QVERIFY2(j.estimativaParcelas->text() != antes, qPrintable(antes));
  }
};

// Makes the QApplication that widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstJanelaParcelas)
#include "tst_janela_parcelas.moc"
