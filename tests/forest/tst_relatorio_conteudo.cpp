// The report's contents before any file: table rows, the HTML table, the methodology paragraph
// and the ordered chart descriptions, on packages built from projects and on edited results.
#include <QtTest>
#include <cmath>

#include "forest/Motor.h"
#include "forest/RelatorioInterno.h"
#include "tests/common/ProjetoFloresta.h"

using Relatorio::Linhas;

namespace {

// Builds a stand result with fixed figures that sit near or on rounding limits: 97.25 is an exact
// half and prints 97,2, while 24.05 lies just above its half in binary and prints 24,1. Only the
// name, the plot count, the plots required and the sufficiency flag vary. The count goes both to
// the stand and to its statistics, so the two tables agree.
Inventario::ResumoTalhao talhao(const QString& nome, int n, int necessarias, bool suficiente) {
  Inventario::ResumoTalhao t;
  t.talhao = nome;
  t.especie = QStringLiteral("Eucalipto");
  t.material = QStringLiteral("Clone A");
  t.area = 12.34567;
  t.idade = 6.04;
  t.parcelas = n;
  t.nha = 1234.4;
  t.sobrevivencia = 97.25;
  t.gha = 21.456;
  t.dg = 14.25;
  t.hdom = 24.05;
  t.vha = 250.55;
  t.vTotal = 3093.25;
  t.ima = 41.44;
  t.sitio = 24.26;
  t.estatistica.n = n;
  t.estatistica.media = 250.555;
  t.estatistica.cv = 12.344;
  t.estatistica.erroPadrao = 8.125;
  t.estatistica.erroPct = 9.87;
  t.estatistica.icMin = 230.04;
  t.estatistica.icMax = 271.06;
  t.estatistica.necessarias = necessarias;
  t.estatistica.suficiente = suficiente;
  return t;
}

// value() gives an empty series for an index past the end, so a chart without that series fails
// the comparison instead of stopping the program.
QVector<QPointF> pontos(const Grafico::Figura& s, int i) {
  return s.series.value(i).pontos;
}

}  // namespace

// Compares the report's content with literal texts and points, at the stage before a writer lays
// it out. The tests either fill a Relatorio::Pacote by hand, to reach one branch at a time, or
// take a generated project through Lumbrasi::pacote(). From the package come the table rows, the
// methodology text and the list of charts, whose order and titles are compared too. Each test
// builds its own package and they share only the default locale, which init() sets, so they can
// run in any order.
class TstRelatorioConteudo : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls init() before each test function and each data row, so a locale left by one run
  // does not reach the next.
  void init() { QLocale::setDefault(QLocale::c()); }

  void talhoesEEstatistica() {
    Relatorio::Pacote p;
    // The four stands take the sufficiency column through its cases: one plot, enough plots, 4
    // plots of the 7 required (3 missing), and 5 plots of 3 required but still flagged
    // insufficient, where the shortfall stops at 0 instead of going to -2.
    p.resultado.talhoes << talhao(QStringLiteral("A"), 1, 0, false)
                        << talhao(QStringLiteral("B"), 6, 5, true)
                        << talhao(QStringLiteral("C"), 4, 7, false)
                        << talhao(QStringLiteral("D"), 5, 3, false);
    p.resultado.talhoes[1].classeSitio = QStringLiteral("I");
    // The increment of this stand stays at 41.44, yet its cell must be a dash: without an age the
    // mean annual increment has no meaning, whatever the field holds.
    p.resultado.talhoes[2].idade = NAN;
    p.resultado.talhoes[3].idade = 0;  // no planting date
    p.resultado.talhoes[3].ima = 0;
    const Linhas t = Relatorio::linhasTalhoes(p);
    QCOMPARE(t.size(), 4);
    // The last cell is a dash although sitio is 24.26, because this stand has no site class. Stand
    // B has one and shows both, as 24,3 (I).
    QCOMPARE(t[0], (QStringList{"A", "Eucalipto", "Clone A", "12,3457", "6,0", "1", "1.234", "97,2",
                                "21,46", "14,2", "24,1", "250,6", "3.093,2", "41,4", "—"}));
    QCOMPARE(t[1][14], QStringLiteral("24,3 (I)"));
    QCOMPARE(t[2][4], QStringLiteral("—"));
    QCOMPARE(t[2][13], QStringLiteral("—"));
    QCOMPARE(t[3][4], QStringLiteral("—"));
    QCOMPARE(t[3][13], QStringLiteral("—"));
    // Rows and headings are built apart, so a column added to one alone would shift the table. The
    // width check catches that.
    for (const QStringList& l : t) QCOMPARE(l.size(), Relatorio::kCabTalhoes.size());
    const Linhas e = Relatorio::linhasEstat(p);
    // With a single plot there is no spread to estimate, so stand A shows its mean and dashes from
    // the coefficient of variation on, even though those fields hold figures. The standard error
    // 8.125 is an exact half in binary and goes to the even 8,12.
    QCOMPARE(
        e,
        (Linhas{{"A", "1", "250,56", "—", "—", "—", "—", "—", "parcelas insuficientes"},
                {"B", "6", "250,56", "12,34", "8,12", "9,87", "230,0 a 271,1", "5", "suficiente"},
                {"C", "4", "250,56", "12,34", "8,12", "9,87", "230,0 a 271,1", "7", "faltam 3"},
                {"D", "5", "250,56", "12,34", "8,12", "9,87", "230,0 a 271,1", "3", "faltam 0"}}));
    for (const QStringList& l : e) QCOMPARE(l.size(), Relatorio::kCabEstat.size());
  }

  void parcelasESortimento() {
    Relatorio::Pacote p;
    Inventario::Parcela a;
    a.nome = QStringLiteral("P1");
    a.talhao = QStringLiteral("T1");
    a.x = 500000.004;
    a.y = 7400000.126;
    a.decl = 12.4;
    a.data = QStringLiteral("01/02/2026");
    a.equipe = QStringLiteral("Ana");
    Inventario::Parcela b = a;
    b.nome = QStringLiteral("P2");
    // Plot P2 was located in the field 3 m east and 4 m north of its planned point, so the offset
    // column reads 5,0 (a 3-4-5 triangle). The row gives the field position, 500.003,00, not the
    // planned one. P1 has no field position: it keeps the planned coordinates and a dash for the
    // offset.
    b.temCampo = true;
    b.cx = a.x + 3;
    b.cy = a.y + 4;
    p.parcelas << a << b;
    Inventario::ResultadoParcela r;
    r.parcela = QStringLiteral("P2");
    r.nha = 1100.4;
    r.vha = 10;
    // The first result holds a volume of 10 and the second 201.25, so the 201,2 in the row tells
    // which one was used. P1 has no result at all and reads "não medida".
    p.resultado.parcelas << r;
    r.vha = 201.25;  // the later result of the same name wins
    p.resultado.parcelas << r;
    QCOMPARE(Relatorio::linhasParcelas(p),
             (Linhas{{"P1", "T1", "—", "500.000,00", "7.400.000,13", "—", "12", "01/02/2026", "Ana",
                      "—", "não medida"},
                     {"P2", "T1", "—", "500.003,00", "7.400.004,13", "5,0", "12", "01/02/2026",
                      "Ana", "1.100", "201,2"}}));

    // The heading list starts with a stale entry to show that the call replaces its contents
    // instead of adding to them.
    QStringList cab{QStringLiteral("velho")};
    QCOMPARE(Relatorio::linhasSortimento(p, &cab), (Linhas{{"TOTAL", "", "0,00"}}));
    QCOMPARE(cab, (QStringList{"Talhão", "Valor (R$/ha)", "Valor total (R$)"}));
    // The fourth value picks the unit in the heading: false gives m³/ha for Serraria, true gives
    // st/ha for Lenha.
    p.entrada.produtos = {{QStringLiteral("Serraria"), 25, 2.4, false, 90},
                          {QStringLiteral("Lenha"), 4, 1, true, 30}};
    Inventario::ResumoTalhao t;
    t.talhao = QStringLiteral("T1");
    t.produtos = {120.04, NAN};
    t.valorHa = 1234.5;
    t.valorTotal = 98765.432;
    Inventario::ResumoTalhao u = t;
    u.talhao = QStringLiteral("T2");
    // One value for two products: the row comes out a cell shorter than the headings and is not
    // padded. The NaN of stand T1, in contrast, keeps its cell as a dash.
    u.produtos = {3};
    p.resultado.talhoes << t << u;
    // The total row takes this figure as given and does not add up the stands, whose values come
    // to about 197.530,86.
    p.resultado.valorTotal = 1e6;
    QCOMPARE(Relatorio::linhasSortimento(p, &cab),
             (Linhas{{"T1", "120,0", "—", "1.234,50", "98.765,43"},
                     {"T2", "3,0", "1.234,50", "98.765,43"},
                     {"TOTAL", "", "", "", "1.000.000,00"}}));
    QCOMPARE(cab, (QStringList{"Talhão", "Serraria (m³/ha)", "Lenha (st/ha)", "Valor (R$/ha)",
                               "Valor total (R$)"}));
  }

  // The heading "IMA (m³/ha/ano)" has 15 characters and breaks at its space, while "Sítio (m)" has
  // 9 and stays on one line. Markup characters in headings and cells come out escaped. The figure
  // with a class, 27,4 (II), is aligned right but may wrap, and an empty row still gives an empty
  // pair of row tags.
  void html() {
    // Texts may wrap between words, figures never; headers in lines of up to ten characters.
    QCOMPARE(Relatorio::tabelaHtml({"<b>", "Sítio (m)", "IMA (m³/ha/ano)"},
                                   {{"a&b c", "1.234,5", "27,4 (II)"}, {}}),
             QStringLiteral(
                 "<table border='1' cellspacing='0' cellpadding='3' width='100%' "
                 "style='border-collapse:collapse;font-size:8pt'><thead><tr>"
                 "<th style='background:#e8f0e3;white-space:nowrap'>&lt;b&gt;</th><th "
                 "style='background:#e8f0e3;white-space:nowrap'>Sítio (m)</th><th "
                 "style='background:#e8f0e3;white-space:nowrap'>IMA<br>(m³/ha/ano)</th>"
                 "</tr></thead>"
                 "<tr><td align='left'>a&amp;b c</td><td align='right' "
                 "style='white-space:nowrap'>1.234,5</td><td align='right'>27,4 (II)</td></tr>"
                 "<tr></tr></table>"));
    // Without headings or rows the table keeps its frame and an empty heading row.
    QVERIFY(
        Relatorio::tabelaHtml({}, {}).endsWith(QStringLiteral("<thead><tr></tr></thead></table>")));
  }

  // The two rows take opposite sides of each choice, so every conditional sentence tied to them is
  // seen both present and absent.
  void metodologia_data() {
    QTest::addColumn<bool>("estratificado");
    QTest::addColumn<bool>("cap");
    QTest::addColumn<int>("cubadas");
    QTest::newRow("estratificado, CAP, cubagem") << true << true << 4;
    QTest::newRow("por talhão, DAP") << false << false << 0;
  }
  void metodologia() {
    QFETCH(bool, estratificado);
    QFETCH(bool, cap);
    QFETCH(int, cubadas);
    ProjetoFloresta::Tamanho tam;
    tam.cubadasPorMaterial = cubadas;
    Lumbrasi::Projeto pr = ProjetoFloresta::gerar(tam);
    pr.estratificado = estratificado;
    pr.dados.cfg.cap = cap;
    // Turns the slope correction off; the check for "declive" further down relies on it.
    pr.dados.cfg.inclinacao = false;
    // Stand 1 " E1 " (untrimmed) with a Schumacher-Hall equation; stand 3 without material.
    pr.dados.estratos[0].material = QStringLiteral(" E1 ");
    // Without a material the stand is known by its species, so its equation is looked up under
    // "Pinus" and the text reads "Pinus (Pinus)".
    pr.dados.estratos[2].material.clear();
    pr.dados.estratos[2].especie = QStringLiteral("Pinus");
    Lumbrasi::Equacao sh;
    sh.schumacher = true;
    sh.b0 = -10.1;
    sh.b1 = 1.9;
    sh.b2 = 1.05;
    pr.equacoes.insert(QStringLiteral("E1"), sh);
    Lumbrasi::Equacao ff;
    ff.fator = 0.52;
    pr.equacoes.insert(QStringLiteral("Pinus"), ff);
    const Relatorio::Pacote p = Lumbrasi::pacote(pr);
    const QString m = Relatorio::metodologia(p);
    // The figures follow from the plot area: a circle of 400 m² has a radius of √(400/π) = 11,28
    // m, and two plots do not overlap while their centres are at least twice that apart, 22,57 m.
    const QString a =
        QStringLiteral(
            "Inventário por amostragem, com parcelas circulares de 400 m² (raio de 11,28 m) "
            "distribuídas pelo programa de forma a espalhá-las por cada talhão (posições "
            "determinadas, não sorteadas), demarcadas a pelo menos 20 m da divisa dos talhões, "
            "com os centros a pelo menos 22,57 m uns dos outros, sem sobreposição; ") +
        (estratificado ? QStringLiteral("estimativas pela amostragem estratificada, com os "
                                        "talhões como estratos. ")
                       : QStringLiteral("estimativas pela amostragem casual simples em cada "
                                        "talhão. "));
    // The typed equation was stored under "E1" and the stand's material is " E1 ". The package
    // must still carry it as an equation and not as a form factor.
    QVERIFY(!p.entrada.equacoes.value(QStringLiteral("E1")).fatorDeForma);
    // The equation typed: named as typed, its formula once, no fit figures.
    const qsizetype i = m.indexOf(QStringLiteral("Volume individual com casca: "));
    // Cuts the text from the start of the volume sentence up to and including the first full stop
    // followed by a space. Decimals use a comma, so no figure ends the cut early, and the
    // comparison is exact: an extra item or a repeated formula fails. Clone 2 has no typed
    // equation and falls back to the form factor 0,45.
    QCOMPARE(m.mid(i, m.indexOf(QStringLiteral(". "), i) + 2 - i),
             QStringLiteral("Volume individual com casca: E1 (Eucalipto): equação digitada, "
                            "Schumacher-Hall: ln v = -10,100000 + 1,900000·ln DAP + 1,050000·ln "
                            "H; Clone 2 (Eucalipto): fator de forma 0,45; Pinus (Pinus): fator de "
                            "forma 0,52. "));
    QVERIFY2(m.startsWith(a), qPrintable(m));
    QVERIFY(m.contains(QStringLiteral(
        "Foi feito um inventário piloto (1 parcela a cada 10,0 ha, mínimo de 2 por "
        "talhão) e, com o coeficiente de variação observado, calculada a suficiência "
        "amostral para erro admissível de 10% da média a 90% de probabilidade (t de "
        "Student, população finita quando a fração amostral passa de 2%). ")));
    QVERIFY(
        m.contains(cap ? QStringLiteral("foram medidos o CAP (circunferência a 1,30 m) de todas")
                       : QStringLiteral("foram medidos o DAP de todas")));
    QVERIFY(!m.contains(QStringLiteral("declive")));
    // The 4 scaled trees asked for per material come to 8 in the sentence; with none asked for,
    // the sentence is absent.
    QCOMPARE(m.contains(QStringLiteral("Cubagem rigorosa de 8 árvores pelo método de Smalian")),
             cubadas > 0);
    QVERIFY(
        m.endsWith(QStringLiteral("quando há talhões do mesmo material com idades diferentes.")));
    // The sentence on assortment must follow the result's own flag, so the text cannot describe a
    // simulation that was not run.
    QCOMPARE(m.contains(QStringLiteral("O sortimento foi simulado")), p.resultado.sortimento);
  }

  // The border and spacing stated are those the plots keep: a 60 m × 2 km stand whose plots sit
  // 21,08 m from its boundary (their edge 9,796 m: shapely), plots 17,875 m apart (their edge
  // 17,216 m from it), one outside, and none.
  void metodologiaFolgas_data() {
    QTest::addColumn<QVector<QPointF>>("centros");
    QTest::addColumn<QString>("frase");
    // The centres lie 21.08 m from the western side; less the radius of 11.2838 m, the plot edge
    // is 9.796 m away. The text says 9,7 and not 9,8, since rounding up would make "at least"
    // untrue.
    QTest::newRow("border dropped")
        << QVector<QPointF>{{600021.08, 7400100}, {600021.08, 7400400}}
        << QStringLiteral(
               "demarcadas a pelo menos 9,7 m da divisa dos talhões (menos que a borda pedida de "
               "20 m), com os centros a pelo menos 22,57 m uns dos outros, sem sobreposição; ");
    // The nearer side is 28.5 m away, which leaves 28.5 - 11.2838 = 17.216 m, stated as 17,2. The
    // centres are 17.875 m apart, less than the 22.57 m of two radii, so the wording changes to
    // overlapping plots, with the distance cut to 17,87.
    QTest::newRow("overlapping")
        << QVector<QPointF>{{600031.5, 7400100}, {600031.5, 7400117.875}}
        << QStringLiteral(
               "demarcadas a pelo menos 17,2 m da divisa dos talhões (menos que a borda pedida de "
               "20 m), com centros a até 17,87 m uns dos outros (parcelas sobrepostas); ");
    // The second centre is 10 m beyond the eastern side at 600060, so no minimum border can be
    // stated. The plots are still some 300 m apart, and the spacing phrase stays the ordinary one.
    QTest::newRow("one past the boundary")
        << QVector<QPointF>{{600031.5, 7400100}, {600070, 7400400}}
        << QStringLiteral(
               "parte delas passando da divisa dos talhões (borda pedida de 20 m), com os centros "
               "a pelo menos 22,57 m uns dos outros, sem sobreposição; ");
    // With nothing to measure, the text states the requested border and spacing.
    QTest::newRow("no plots") << QVector<QPointF>{}
                              << QStringLiteral(
                                     "demarcadas a pelo menos 20 m da divisa dos talhões, com os "
                                     "centros a pelo menos 22,57 m uns dos outros, sem "
                                     "sobreposição; ");
  }
  void metodologiaFolgas() {
    QFETCH(QVector<QPointF>, centros);
    QFETCH(QString, frase);
    Relatorio::Pacote p;
    p.fuso = 22;
    Inventario::Estrato s;
    s.nome = QStringLiteral("Faixa");
    // A strip 60 m wide and 2 km long, given as four corners without repeating the first.
    s.anel = {{600000, 7400000}, {600060, 7400000}, {600060, 7402000}, {600000, 7402000}};
    p.entrada.estratos << s;
    for (const QPointF& c : centros) {
      Inventario::Parcela x;
      // The number is taken before the plot is appended, so names start at P-1.
      x.nome = QStringLiteral("P-%1").arg(p.parcelas.size() + 1);
      x.talhao = s.nome;
      x.x = c.x();
      x.y = c.y();
      p.parcelas << x;
    }
    const QString m = Relatorio::metodologia(p);
    // The phrase is matched together with the text before and after it, so nothing may stand
    // between them.
    QVERIFY2(m.contains(QStringLiteral("(posições determinadas, não sorteadas), ") + frase +
                        QStringLiteral("estimativas pela amostragem casual simples")),
             qPrintable(m));
  }

  // The package's input as a caller may hand it: untrimmed materials, none in use, rectangles.
  void metodologiaEntrada() {
    Relatorio::Pacote p;
    // A rectangular plot gives its area and one side; the other is derived, 600 / 20 = 30 m.
    p.entrada.cfg.forma = 1;
    p.entrada.cfg.area = 600;
    p.entrada.cfg.ladoA = 20;
    QString m = Relatorio::metodologia(p);
    QVERIFY(m.contains(QStringLiteral("parcelas retangulares de 600 m² (20,00 × 30,00 m)")));
    // Without stands the list of equations is empty and the sentence keeps only its opening and
    // its full stop.
    QVERIFY(m.contains(QStringLiteral("Volume individual com casca: . ")));
    // The slope settings are left at their defaults here, and the horizontal area is stated.
    QVERIFY(m.contains(QStringLiteral("(área × cos θ)")));
    Inventario::Estrato s;
    s.material = QStringLiteral(" E1 ");
    s.especie = QStringLiteral("Eucalipto");
    Inventario::Estrato fora = s;
    fora.usar = false;
    fora.material = QStringLiteral("X");
    Inventario::Estrato vazio = s;
    vazio.material.clear();
    Inventario::Estrato outra = s;
    outra.especie = QStringLiteral("Corymbia");
    // Five stands give three items. The repeated stand adds nothing, the one out of use is left
    // out, the one without material goes by its species, and the same material under another
    // species counts as an item of its own.
    p.entrada.estratos << s << s << fora << vazio << outra;
    Inventario::EquacaoVolume sh;
    // The fitted model's name carries its R² (the window shows it): the methodology states
    // R² once, and the Meyer factor that multiplies the volumes.
    sh.nome = QStringLiteral("Schumacher-Hall — cubagem (R² 0,988)");
    sh.meyer = 1.00026;
    sh.fatorDeForma = false;
    sh.b0 = -9.876543;
    sh.b1 = 1.8;
    sh.b2 = 0.95;
    sh.r2 = 0.98765;
    sh.syx = 7.5;
    sh.n = 40;
    // The key is trimmed while the stands' material is not: the equation must be found all the
    // same, and the text keeps the spaces it was given. In metodologia() above the name is already
    // trimmed, as that package went through Lumbrasi::pacote().
    p.entrada.equacoes.insert(QStringLiteral("E1"), sh);
    Inventario::EquacaoVolume ff;
    ff.fator = 0.5;
    p.entrada.equacoes.insert(QStringLiteral("Eucalipto"), ff);
    // The height model each stand used, named.
    Inventario::ResumoTalhao t1, t2;
    t1.talhao = QStringLiteral("T1");
    // Only T1 has a fitted height model. T2 keeps the default, not ok, and is listed as using
    // measured heights only.
    t1.hipso.ok = true;
    t1.hipso.tipo = Inventario::AjusteHipso::Stoffels;
    t2.talhao = QStringLiteral("T2");
    p.resultado.talhoes << t1 << t2;
    m = Relatorio::metodologia(p);
    const QString item = QStringLiteral(
        " E1  (Eucalipto): Schumacher-Hall ajustada na cubagem: ln v = -9,87654 + 1,80000·ln DAP "
        "+ 0,95000·ln h (R² 0,9877; Syx 7,50%; 40 árvores), volumes multiplicados pelo fator de "
        "correção de Meyer 1,00026");
    QVERIFY2(
        m.contains(QStringLiteral("Volume individual com casca: ") + item +
                   QStringLiteral("; Eucalipto (Eucalipto): fator de forma 0,50; ") +
                   QStringLiteral(" E1  (Corymbia): Schumacher-Hall ajustada na cubagem: ln v")),
        qPrintable(m));
    QCOMPARE(m.count(QStringLiteral("R² 0,9877")), 2);  // once for each material's item
    QVERIFY(!m.contains(QStringLiteral("R² 0,988")));
    QVERIFY2(m.contains(QStringLiteral("menor erro padrão da estimativa): Stoffels em T1; só a "
                                       "altura medida em T2. ")),
             qPrintable(m));
    // The material of the stand out of use must not appear as an item.
    QVERIFY(!m.contains(QStringLiteral("X (")));
    // Without species, and without material too: no empty parentheses.
    Inventario::Estrato semNada;
    semNada.nome = QStringLiteral("T9");
    Inventario::Estrato soMaterial = semNada;
    soMaterial.material = QStringLiteral("Clone 7");
    // New stands replace the earlier ones, but the equations stay in the map. Neither stand
    // matches one, so both use the general form factor of 0.45. The name falls back from material
    // to species to the stand's own name, which is why T9 appears.
    p.entrada.estratos = {semNada, soMaterial};
    p.entrada.cfg.fatorForma = 0.45;
    m = Relatorio::metodologia(p);
    QVERIFY2(m.contains(QStringLiteral(
                 "Volume individual com casca: T9: fator de forma 0,45; Clone 7: fator de forma "
                 "0,45. ")),
             qPrintable(m));
    QVERIFY(!m.contains(QStringLiteral("()")));
  }

  // The report says how the stands' areas were measured, and which were measured in a zone
  // of their own.
  void metodologiaAreas_data() {
    QTest::addColumn<int>("fuso");
    QTest::addColumn<QVector<int>>("fusos");  // each stand's own zone, 0: the project's
    QTest::addColumn<QString>("frase");
    const QString base = QStringLiteral(
        "As áreas dos talhões foram calculadas sobre os polígonos em projeção UTM, SIRGAS 2000, "
        "fuso 23S");
    // While the project has no zone the whole sentence is left out, since the projection could not
    // be named.
    QTest::newRow("no zone yet") << 0 << QVector<int>{0, 0, 0, 0} << QString();
    // A stand that names the project's own zone counts like one that names none.
    QTest::newRow("all in the project's zone") << 23 << QVector<int>{0, 23, 0, 0} << base + ". ";
    // Stands are gathered by zone, not listed one after another: T1 and T4 share 22S although T3
    // stands between them.
    QTest::newRow("two other zones, one stand out of use")
        << 23 << QVector<int>{22, 0, 24, 22}
        << base +
               "; os talhões de outro fuso, cada um no seu próprio (T1, T4 no fuso 22S; T3 no "
               "fuso 24S). ";
  }
  void metodologiaAreas() {
    QFETCH(int, fuso);
    QFETCH(QVector<int>, fusos);
    QFETCH(QString, frase);
    Relatorio::Pacote p;
    p.fuso = fuso;
    for (int i = 0; i < fusos.size(); ++i) {
      Inventario::Estrato s;
      s.nome = QStringLiteral("T%1").arg(i + 1);
      s.fuso = fusos[i];
      p.entrada.estratos << s;
    }
    // A stand out of use, in zone 21, joins every row. It must change nothing, so the expected
    // phrases never mention it.
    Inventario::Estrato fora;
    fora.nome = QStringLiteral("Fora");
    fora.fuso = 21;
    fora.usar = false;
    p.entrada.estratos << fora;
    const QString m = Relatorio::metodologia(p);
    const QString piloto = QStringLiteral("Foi feito um inventário piloto");
    // The neighbouring sentences are part of the match, so an empty phrase proves that nothing was
    // written between them.
    QVERIFY2(m.contains(QStringLiteral("em cada talhão. ") + frase + piloto), qPrintable(m));
    QCOMPARE(m.count(QStringLiteral("As áreas dos talhões")), frase.isEmpty() ? 0 : 1);
  }

  void graficosDistribuicao() {
    Relatorio::Pacote p;
    // Classes are 2 cm wide and closed on the left: 10.0 and 11.9 fall in the class centred on 11,
    // and 12.0 opens the one centred on 13. The NaN is not counted.
    p.resultado.daps = {10.0, 11.9, 12.0, NAN};
    auto g = Relatorio::listaDeGraficos(p);
    QCOMPARE(g.size(), 1);
    QCOMPARE(g[0].first, QStringLiteral("Distribuição diamétrica"));
    QCOMPARE(pontos(g[0].second, 0),
             (QVector<QPointF>{{11, 0}, {13, 0}}));  // no plot results: bars at 0
    QCOMPARE(g[0].second.series[0].cor, Relatorio::kVerde);
    QCOMPARE(g[0].second.series[0].tipo, 2);
    QVERIFY(g[0].second.zeroY);
    Inventario::ResultadoParcela r;
    r.fatorHa = 25;
    p.resultado.parcelas << r << r;
    g = Relatorio::listaDeGraficos(p);
    // Each bar is trees counted times the mean expansion factor, divided by the number of plots: 2
    // × 25 / 2 = 25 and 1 × 25 / 2 = 12.5 trees per hectare.
    QCOMPARE(pontos(g[0].second, 0), (QVector<QPointF>{{11, 25}, {13, 12.5}}));
    const auto imgs = Relatorio::graficos(p, QSize(1400, 760));
    QCOMPARE(imgs.size(), 1);
    QCOMPARE(imgs[0].second.size(), QSize(1400, 760));
  }

  void graficosAlturaEVolume() {
    Relatorio::Pacote p;
    // The diameters are out of order on purpose: the curves must span from the smallest, 10, to
    // the largest, 40, while the measured points keep their order.
    p.resultado.alturas = {{10, 12}, {40, 25}, {25, 20}};
    for (int i = 0; i < 7; ++i) {
      Inventario::ResumoTalhao t;
      t.talhao = QStringLiteral("T%1").arg(i);
      t.vha = 100 + i;
      // T1 has no fitted model and gets no curve. Six stands remain and the chart draws five, so
      // T6 is left out of it as well.
      t.hipso.ok = i != 1;
      t.hipso.tipo = Inventario::AjusteHipso::Curtis;
      t.hipso.b = {3.2, -9.5};
      p.resultado.talhoes << t;
    }
    const auto g = Relatorio::listaDeGraficos(p);
    QCOMPARE(g.size(), 2);
    const Grafico::Figura& h = g[0].second;
    QCOMPARE(g[0].first, QStringLiteral("Relação altura × DAP"));
    QCOMPARE(h.series.size(), 6);
    QCOMPARE(h.series[0].nome, QStringLiteral("medidas"));
    QCOMPARE(h.series[0].cor, QColor(120, 144, 156));
    QCOMPARE(pontos(h, 0), (QVector<QPointF>{{10, 12}, {40, 25}, {25, 20}}));
    const QStringList nomes{"T0 (Curtis)", "T2 (Curtis)", "T3 (Curtis)", "T4 (Curtis)",
                            "T5 (Curtis)"};
    const QList<QColor> cores{Relatorio::kAzul, Relatorio::kVermelho, Relatorio::kVerde,
                              Relatorio::kLaranja, Relatorio::kMarrom};
    for (int i = 0; i < 5; ++i) {
      const Grafico::Serie& c = h.series[i + 1];
      QCOMPARE(c.nome, nomes[i]);
      QCOMPARE(c.cor, cores[i]);
      QCOMPARE(c.tipo, 1);
      QCOMPARE(c.pontos.size(), 60);
      QCOMPARE(c.pontos.first().x(), 10.0);
      // Sixty points from 10 in steps of 30 / 60 = 0.5 end at 39.5, just short of the largest
      // diameter.
      QVERIFY(c.pontos.last().x() < 40 && c.pontos.last().x() > 39.4);
      // The stands share the same coefficients, so the first stand's model serves to check each
      // curve.
      QCOMPARE(c.pontos[7].y(), p.resultado.talhoes[0].hipso.altura(c.pontos[7].x()));
    }
    const Grafico::Figura& v = g[1].second;
    // The volume chart has no such limit: all seven stands appear, each at its position in the
    // list.
    QCOMPARE(v.categorias, (QStringList{"T0", "T1", "T2", "T3", "T4", "T5", "T6"}));
    QCOMPARE(pontos(v, 0).size(), 7);
    QCOMPARE(pontos(v, 0)[6], QPointF(6, 106));
    QCOMPARE(Relatorio::kVermelho, QColor("#e34948"));
    QCOMPARE(Relatorio::kMarrom, QColor("#eda100"));
    QCOMPARE(Relatorio::kLaranja, QColor("#eb6834"));
    QCOMPARE(Relatorio::kAzul, QColor("#2a78d6"));
  }

  void graficosSortimentoECrescimento() {
    Relatorio::Pacote p;
    p.resultado.sortimento = true;
    p.entrada.produtos = {{QStringLiteral("Serraria"), 25, 2.4, false, 90},
                          {QStringLiteral("Lenha"), 4, 1, true, 30}};
    Inventario::ResumoTalhao t;
    t.talhao = QStringLiteral("A");
    t.material = QStringLiteral("Clone A");
    t.especie = QStringLiteral("Eucalipto");
    t.area = 10;
    t.idade = 8;
    t.vha = 200;
    t.produtos = {50, 20};
    Inventario::ResumoTalhao u = t;
    u.talhao = QStringLiteral("B");
    u.area = 5;
    u.idade = 4;
    u.vha = 120;
    // Stand B has no value for the second product; in the totals that counts as zero.
    u.produtos = {30};
    Inventario::ResumoTalhao w = t;
    w.material.clear();
    w.especie = QStringLiteral("Pinus");
    w.idade = 0;
    p.resultado.talhoes << t << u << w;
    Inventario::Crescimento c;
    c.ok = true;
    c.suficiente = true;
    c.b0 = 6;
    c.b1 = -4;  // T = 4
    // Curves are keyed by material and species with a bar between them. An empty material leaves
    // the bar in front, and the chart is then titled with the species alone.
    p.resultado.crescimento.insert(QStringLiteral("Clone A|Eucalipto"), c);
    p.resultado.crescimento.insert(QStringLiteral("|Pinus"), c);
    Inventario::Crescimento nao;
    p.resultado.crescimento.insert(QStringLiteral("Z|Z"), nao);
    // Fitted through data that cannot carry it: no chart either.
    Inventario::Crescimento curta = c;
    curta.suficiente = false;
    p.resultado.crescimento.insert(QStringLiteral("Y|Y"), curta);
    const auto g = Relatorio::listaDeGraficos(p);
    QStringList titulos;
    for (const auto& e : g) titulos << e.first;
    QCOMPARE(titulos, (QStringList{"Volume por talhão", "Sortimento (total da área)",
                                   "IMA × ICA — Clone A (Eucalipto)", "IMA × ICA — Pinus"}));
    // Totals weigh the volume per hectare by area: 50 × 10 + 30 × 5 + 50 × 10 = 1150 for Serraria,
    // and 20 × 10 twice = 400 for Lenha.
    QCOMPARE(pontos(g[1].second, 0),
             (QVector<QPointF>{{0, 50 * 10 + 30 * 5 + 500}, {1, 20 * 10 + 20 * 10}}));
    QCOMPARE(g[1].second.categorias, (QStringList{"Serraria", "Lenha"}));
    QCOMPARE(g[1].second.series[0].cor, Relatorio::kMarrom);
    const Grafico::Figura& s = g[2].second;
    QCOMPARE(s.series.size(), 3);
    QCOMPARE(s.series[0].nome, QStringLiteral("ICA"));
    QCOMPARE(s.series[1].nome, QStringLiteral("IMA"));
    QCOMPARE(s.series[2].nome, QStringLiteral("IMA dos talhões"));
    // Each stand's point is its age and its volume divided by that age: 200 / 8 = 25 and 120 / 4 =
    // 30.
    QCOMPARE(s.series[2].pontos, (QVector<QPointF>{{8, 25}, {4, 30}}));
    const QVector<QPointF>& ima = s.series[1].pontos;
    QCOMPARE(ima.first().x(), 1.0);
    QVERIFY(ima.last().x() <= 12 && ima.last().x() > 12 - 0.06 - 1e-9);
    // Ages run from 1 to 12 in steps of 0.06: 11 / 0.06 is 183.3, so 183 steps fit and give 184
    // points, the last at 11.98.
    QCOMPARE(ima.size(), 184);
    QCOMPARE(ima[10].y(), c.ima(ima[10].x()));
    QCOMPARE(s.series[0].pontos[10].y(), c.ica(ima[10].x()));
    QCOMPARE(s.linhasV.size(), 1);
    QCOMPARE(s.linhasV[0].valor, 4.0);
    QCOMPARE(s.linhasV[0].rotulo, QStringLiteral("idade técnica de corte ≈ 4,0 anos"));
    QCOMPARE(g[3].second.series[2].pontos, QVector<QPointF>{});  // age 0 gives no stand point
    // arg() replaces every %1 at once, so the one maximum fills both places. Both curves share
    // their coefficients, which is why the figure is the same.
    QCOMPARE(
        Relatorio::incremento(p),
        QStringLiteral(
            "Clone A: idade técnica de corte ≈ 4,0 anos (IMA máximo de %1 m³/ha/ano); Pinus: idade "
            "técnica de corte ≈ 4,0 anos (IMA máximo de %1 m³/ha/ano).")
            .arg(Relatorio::num(c.ima(4), 1)));

    // A curve that was not fitted gives a chart with titles only. Even the stand point handed in
    // is not drawn.
    const Grafico::Figura so = Relatorio::imaIca(nao, QStringLiteral("Z"), {{3, 100}});
    QCOMPARE(so.titulo, QStringLiteral("IMA × ICA — Z"));
    QCOMPARE(so.tituloX, QStringLiteral("Idade (anos)"));
    QCOMPARE(so.tituloY, QStringLiteral("m³/ha/ano"));
    QVERIFY(so.series.isEmpty() && so.linhasV.isEmpty());
    // A rotation age typed or fitted out of range: a bounded chart, no endless age loop.
    Inventario::Crescimento enorme = c;
    enorme.b1 = -1e300;
    QVERIFY(Relatorio::imaIca(enorme, QStringLiteral("x"), {}).series[1].pontos.size() <= 1000);
    // An infinite age gives no points, but the series must still exist.
    enorme.b1 = -INFINITY;
    QCOMPARE(Relatorio::imaIca(enorme, QStringLiteral("x"), {}).series[1].pontos.size(), 0);
    QCOMPARE(Relatorio::incremento(Relatorio::Pacote{}),
             QStringLiteral("Dados insuficientes para a curva de incremento (são precisas ao "
                            "menos três idades, com dois anos de diferença). O IMA de cada talhão "
                            "está na tabela de resultados."));
  }

  // A processed project: the package reaches every chart with the right lengths.
  void pacoteGerado() {
    ProjetoFloresta::Tamanho t;
    t.talhoes = 4;
    t.parcelas = 16;
    const Relatorio::Pacote p = Lumbrasi::pacote(ProjetoFloresta::gerar(t));
    QCOMPARE(Relatorio::linhasTalhoes(p).size(), 4);
    QCOMPARE(Relatorio::linhasParcelas(p).size(), 16);
    const auto g = Relatorio::listaDeGraficos(p);
    QVERIFY(g.size() >= 3);
    QCOMPARE(g[0].first, QStringLiteral("Distribuição diamétrica"));
    // Summed over the classes, the bars must give back the trees per hectare: the diameters
    // counted, times the mean factor (nha / 16), over the 16 plots. A tree lost or counted twice
    // between classes would break the equality.
    double soma = 0;
    for (const QPointF& q : g[0].second.series[0].pontos) soma += q.y();
    double nha = 0;
    for (const auto& r : p.resultado.parcelas) nha += r.fatorHa;
    QVERIFY(std::fabs(soma - p.resultado.daps.size() * nha / 16 / 16) < 1e-6);
  }
};

QTEST_MAIN(TstRelatorioConteudo)
#include "tst_relatorio_conteudo.moc"
