// The inventory workbook read by openpyxl: sheets, bold headers, number formats and every cell
// against the package; LibreOffice converts it too.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "forest/Cubagem.h"
#include "forest/Motor.h"
#include "forest/RelatorioInterno.h"
#include "forest/XlsxSimples.h"
#include "tests/common/ProjetoFloresta.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/forest/ProjetoDoisFusos.h"

namespace {

// Each sheet as rows of [value, number format, bold]; None for an absent cell.
const char kLer[] =
    "import openpyxl, sys, json\n"
    "wb = openpyxl.load_workbook(sys.argv[1])\n"
    "out = {'nomes': wb.sheetnames}\n"
    "for ws in wb.worksheets:\n"
    "  rows = []\n"
    "  for r in ws.iter_rows():\n"
    "    rows.append([None if c.value is None else [c.value, c.number_format, bool(c.font.b)] for "
    "c in r])\n"
    "  out[ws.title] = rows\n"
    "print(json.dumps(out))\n";

// Returns one object: "nomes" holds the sheet names in workbook order, and each sheet title maps
// to its rows. Row 0 is the header, and a filled cell is [value, number format, bold], so
// `[r][c][0]` reaches a value.
QJsonObject ler(const QString& caminho) {
  return RunTool::pythonJson(QString::fromLatin1(kLer), {caminho});
}

// The values the package holds, as the test expects them in the sheet: a double (rounded to
// the six decimals the file keeps), an int, a text, or null for no cell.
struct Esperado {
  // One entry per column. JSON keeps a single number type, so the kind travels in the entry: a
  // plain double for a decimal cell, "int:7" for a whole-number cell, "txt:T1" for text, null for
  // no cell.
  QJsonArray linha;
  Esperado& d(double v) {
    // Rounding goes through text so that both sides carry the same six decimals: 1.23456789
    // becomes 1.234568. NaN and infinity become null, which means the sheet must have no cell
    // there.
    linha << (std::isfinite(v) ? QJsonValue(QString::number(v, 'f', 6).toDouble()) : QJsonValue());
    return *this;
  }
  Esperado& i(int v) {
    // Kept as text so that comparar can demand the whole-number format; a bare 5 would look the
    // same as the double 5.0.
    linha << QJsonValue(QStringLiteral("int:%1").arg(v));
    return *this;
  }
  // A quantity whole as a rule: a whole-number cell when whole, else a double.
  Esperado& n(double v) { return std::isfinite(v) && v == std::trunc(v) ? i(int(v)) : d(v); }
  Esperado& t(const QString& s) {
    // An empty text expects no cell at all, not a cell holding an empty string.
    linha << (s.isEmpty() ? QJsonValue() : QJsonValue(QStringLiteral("txt:") + s));
    return *this;
  }
  // Fills a column that must be blank and keeps the later values in their places.
  Esperado& nada() {
    linha << QJsonValue();
    return *this;
  }
};

// Compares one data row cell by cell; trailing absent cells may be missing in the file.
void comparar(const QJsonArray& lida, const QJsonArray& esperada, const QString& onde) {
  // Runs to the longer of the two rows. `at` past the end gives Undefined, so a missing cell
  // passes only where null was expected, and a cell beyond the expected ones fails.
  for (int j = 0; j < std::max(lida.size(), esperada.size()); ++j) {
    const QJsonValue c = lida.at(j), e = esperada.at(j);
    const QString o = QStringLiteral("%1 coluna %2").arg(onde).arg(j + 1);
    if (e.isNull() || e.isUndefined()) {
      QVERIFY2(c.isNull() || c.isUndefined(), qPrintable(o));
      continue;
    }
    // The Qt Test macros return from this function alone: the failure is recorded with its place,
    // and the caller carries on with its next row.
    QVERIFY2(c.isArray(), qPrintable(o));
    const QJsonArray a = c.toArray();
    // Bold is kept for the header row; a bold data cell fails here.
    QCOMPARE_NE(a[2].toBool(), true);
    if (e.isDouble()) {
      // The tolerance only absorbs binary noise; a difference in the sixth decimal is 1e-6 and
      // still fails.
      QVERIFY2(std::fabs(a[0].toDouble() - e.toDouble()) < 1e-9, qPrintable(o));
      QCOMPARE(a[1].toString(), QStringLiteral("#,##0.0000"));
    } else if (e.toString().startsWith(QLatin1String("int:"))) {
      // Both prefixes are four characters long, so `mid(4)` turns "int:12" into 12 and, in the
      // branch below, "txt:T1" into T1.
      QCOMPARE(a[0].toDouble(), e.toString().mid(4).toDouble());
      QCOMPARE(a[1].toString(), QStringLiteral("0"));
    } else {
      QCOMPARE(a[0].toString(), e.toString().mid(4));
      QCOMPARE(a[1].toString(), QStringLiteral("General"));
    }
  }
}

// Builds the package for the sheet tests. The edits below are made on the finished package and
// nothing is recalculated afterwards, so each one reaches the writer exactly as set here.
Relatorio::Pacote gerado(int cubadas) {
  ProjetoFloresta::Tamanho t;
  t.talhoes = 3;
  t.parcelas = 9;
  t.cubadasPorMaterial = cubadas;
  Relatorio::Pacote p = ProjetoFloresta::pacote(t);
  // A plot without a result, a tree of measure 0 and one without height, a note.
  Inventario::Parcela vazia = p.parcelas[0];
  // planilhas pairs plots and results by name, so the new name is what leaves this copied plot
  // without a result.
  vazia.nome = QStringLiteral("Sem resultado");
  vazia.talhao = QStringLiteral("Nenhum");
  p.parcelas << vazia;
  // With a measure of 0 both the measure and the diameter cells must be absent.
  p.parcelas[1].arvores[1].medida = 0;
  // U+0002 is not allowed in XML 1.0 and "<" has to be escaped, so this note checks that the file
  // stays readable.
  p.parcelas[1].arvores[1].obs = QStringLiteral("oca\u0002 <x>");
  p.resultado.talhoes[0].idade = 0;  // no planting date: no age, increment or site index
  p.resultado.talhoes[0].ima = 0;
  p.resultado.talhoes[0].sitio = 0;
  p.resultado.talhoes[1].idade = NAN;  // an age not known
  // This stand does have an age, so its infinite index must give a blank cell and not the dash of
  // the first two stands.
  p.resultado.talhoes[2].sitio = INFINITY;
  return p;
}

}  // namespace

// Each test writes a workbook into its own temporary directory and reads it back with another
// program, so what is checked is the file and not the writer's own idea of it.
class TstRelatorioXlsx : public QObject {
  Q_OBJECT
 private slots:
  // The plot sheet gives each plot in its stand's zone, named, in the convention a GPS takes,
  // as the PDF and the DOCX do.
  void parcelasDeDoisFusos_data() { ProjetoDoisFusos::linhas(); }
  void parcelasDeDoisFusos() {
    QFETCH(bool, norte);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.xlsx"));
    QString erro;
    QVERIFY2(Relatorio::xlsx(caminho, Lumbrasi::pacote(ProjetoDoisFusos::projeto(norte)), &erro),
             qPrintable(erro));
    const QJsonArray folha = ler(caminho).value("Parcelas").toArray();
    QList<QStringList> lidas;
    // Starts at 1 to skip the header row.
    for (int r = 1; r < folha.size(); ++r) {
      const QJsonArray l = folha[r].toArray();
      // The first five columns: three texts, then the two coordinates, formatted with two decimals
      // because the expected rows are texts.
      lidas << QStringList{l[0][0].toString(), l[1][0].toString(), l[2][0].toString(),
                           Relatorio::num(l[3][0].toDouble(), 2),
                           Relatorio::num(l[4][0].toDouble(), 2)};
    }
    QCOMPARE(lidas, ProjetoDoisFusos::esperado(norte));
  }

  // A stand switched off in step 1 is said as such in every table: its measured plots were
  // "não medida" in the PDF and DOCX and blank in the workbook; its stand rows are there.
  void talhaoDesligado() {
    ProjetoFloresta::Tamanho t;
    t.parcelas = 6;
    t.arvoresPorParcela = 2;
    t.cubadasPorMaterial = 1;
    Lumbrasi::Projeto projeto = ProjetoFloresta::gerar(t);
    // Index 2 is T3, the stand the checks below expect to be marked; P3 and P6 lie in it.
    projeto.dados.estratos[2].usar = false;
    // One felled tree goes to the stand switched off and one to a stand in use, so the felled-tree
    // sheet has to show both a marked and an unmarked row.
    projeto.dados.cubagem[0].talhao = QStringLiteral("T3");
    projeto.dados.cubagem[1].talhao = QStringLiteral("T1");
    // A plot without trees in a stand still in use: it must read "não medida", which keeps that
    // case apart from "talhão desligado".
    Inventario::Parcela semArvores;
    semArvores.nome = QStringLiteral("P-99");
    semArvores.talhao = QStringLiteral("T1");
    projeto.dados.parcelas << semArvores;
    const Relatorio::Pacote p = Lumbrasi::pacote(projeto);
    QStringList volumes;  // the PDF's and DOCX's plot rows: name, stand, V
    for (const QStringList& l : Relatorio::linhasParcelas(p))
      volumes << l[0] + ' ' + l[1] + ' ' + l.last();
    // The six generated plots and P-99.
    QCOMPARE(volumes.size(), 7);
    // `section(' ', 1)` drops the plot name: "P3 T3 talhão desligado" leaves "T3 talhão
    // desligado".
    for (int k : {2, 5})
      QCOMPARE(volumes[k].section(' ', 1), QStringLiteral("T3 talhão desligado"));
    QCOMPARE(volumes[6], QStringLiteral("P-99 T1 não medida"));
    // The remaining plots must show a volume with one decimal: in a text such as "212,5" the comma
    // is second from the end.
    for (int k : {0, 1, 3, 4})
      QVERIFY2(volumes[k].at(volumes[k].size() - 2) == ',', qPrintable(volumes[k]));
    const Relatorio::Linhas talhoes = Relatorio::linhasTalhoes(p);
    QCOMPARE(talhoes.size(), 3);
    // The stand keeps its name, species, material and area; the calculated columns are dashes, and
    // the last one carries the reason.
    QCOMPARE(talhoes[2], (QStringList{"T3", "Eucalipto", "Clone 1", "16,0000", "—", "—", "—", "—",
                                      "—", "—", "—", "—", "—", "—", "talhão desligado"}));
    const Relatorio::Linhas estat = Relatorio::linhasEstat(p);
    QCOMPARE(estat.size(), 3);
    QCOMPARE(estat[2], (QStringList{"T3", "—", "—", "—", "—", "—", "—", "—", "talhão desligado"}));
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("d.xlsx"));
    QString erro;
    QVERIFY2(Relatorio::xlsx(caminho, p, &erro), qPrintable(erro));
    // Picks only the columns that matter. The mark stands in the last regular column of the plot,
    // stand and statistics sheets (indexes 20, 14 and 13), while the felled-tree sheet gains a
    // ninth column, hence the length test.
    const QJsonObject o = RunTool::pythonJson(
        "import openpyxl, sys, json\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "f = lambda ws: [[c.value for c in r] for r in ws.iter_rows(min_row=2)]\n"
        "print(json.dumps({'p': [[r[0], r[1], r[20]] for r in f(wb['Parcelas'])],\n"
        "  't': [[r[0], r[3], r[14]] for r in f(wb['Por talhão'])],\n"
        "  'e': [[r[0], r[13]] for r in f(wb['Estatística'])],\n"
        "  'a': [[c.value for c in r] for r in wb['Árvores'].iter_rows(values_only=False)],\n"
        "  'c': [[r[0], r[1], r[8] if len(r) > 8 else None] for r in\n"
        "        [[c.value for c in x] for x in wb['Cubagem'].iter_rows()]]}))\n",
        {caminho});
    QStringList planilha;
    // A measured plot has a number in that column, so keeping only the texts leaves just the
    // marked plots.
    for (const QJsonValue& l : o.value("p").toArray())
      if (l[2].isString())
        planilha << l[0].toString() + ' ' + l[1].toString() + ' ' + l[2].toString();
    QCOMPARE(planilha, (QStringList{"P3 T3 talhão desligado", "P6 T3 talhão desligado",
                                    "P-99 T1 não medida"}));
    const QJsonArray porTalhao = o.value("t").toArray();
    QCOMPARE(porTalhao[2], (QJsonArray{"T3", 16.0, "talhão desligado"}));
    QCOMPARE(porTalhao[3][0].toString(), QStringLiteral("TOTAL"));
    // With T3's 16 the total would be 48.
    QCOMPARE(porTalhao[3][1].toDouble(), 32.0);  // the inventory's area, without T3
    QCOMPARE(o.value("e").toArray()[2], (QJsonArray{"T3", "talhão desligado"}));
    // The trees and felled trees of T3 are listed, marked in a last column.
    QStringList arvores;
    // The third column is text in the header and a number below it, so it passes through QVariant;
    // `toString` on a numeric QJsonValue would give an empty string. An empty tenth cell leaves
    // the trailing space seen in the expected rows.
    for (const QJsonValue& l : o.value("a").toArray())
      arvores << l[0].toString() + ' ' + l[1].toString() + ' ' + l[2].toVariant().toString() + ' ' +
                     l.toArray().at(9).toString();
    QCOMPARE(arvores,
             (QStringList{"Parcela Talhão Árvore Inventário", "P1 T1 1 ", "P1 T1 2 ", "P2 T2 1 ",
                          "P2 T2 2 ", "P3 T3 1 talhão desligado", "P3 T3 2 talhão desligado",
                          "P4 T1 1 ", "P4 T1 2 ", "P5 T2 1 ", "P5 T2 2 ",
                          "P6 T3 1 talhão desligado", "P6 T3 2 talhão desligado"}));
    QCOMPARE(o.value("c").toArray(),
             (QJsonArray{QJsonArray{"Árvore", "Talhão", "Inventário"},
                         QJsonArray{"C1-1", "T3", "talhão desligado (entra no ajuste do material)"},
                         QJsonArray{"C2-1", "T1", QJsonValue()}}));
    // The DOCX's and the PDF's tables, as python-docx and pdftotext read them: T3's stand and
    // statistics rows and its two plots.
    const QString docx = dir.filePath(QStringLiteral("d.docx"));
    const QString pdf = dir.filePath(QStringLiteral("d.pdf"));
    // The same package feeds all three formats, so a difference between them comes from the
    // writers.
    QVERIFY2(Relatorio::docx(docx, p, &erro), qPrintable(erro));
    QVERIFY2(Relatorio::pdf(pdf, p, &erro), qPrintable(erro));
    // A DOCX row counts as marked when its last cell is exactly the mark. For the PDF only the
    // occurrences of the word are counted, as pdftotext does not keep table cells.
    const QJsonObject lidos = RunTool::pythonJson(
        "import docx, sys, json, subprocess\n"
        "d = docx.Document(sys.argv[1])\n"
        "linhas = [[c.text for c in r.cells] for t in d.tables for r in t.rows]\n"
        "marcadas = [l[0] + ' ' + l[1] for l in linhas if l[-1] == 'talhão desligado']\n"
        "texto = subprocess.run(['pdftotext', sys.argv[2], '-'], capture_output=True, "
        "check=True).stdout.decode()\n"
        "print(json.dumps({'docx': marcadas, 'pdf': texto.count('desligado')}))\n",
        {docx, pdf});
    // In document order: the stand row, the statistics row (whose second cell is a dash), then the
    // two plots.
    QCOMPARE(lidos.value("docx").toArray(), (QJsonArray{"T3 Eucalipto", "T3 —", "P3 T3", "P6 T3"}));
    // One for each of the four DOCX rows above.
    QCOMPARE(lidos.value("pdf").toInt(), 4);
  }

  void planilhas_data() {
    QTest::addColumn<int>("cubadas");
    // The number is felled trees per material; with 0 the package has no assortment, and the last
    // two sheets must not exist.
    QTest::newRow("sem cubagem") << 0;
    QTest::newRow("com cubagem e sortimento") << 12;
  }
  void planilhas() {
    QFETCH(int, cubadas);
    const Relatorio::Pacote p = gerado(cubadas);
    // Checks the premise first: the sheet list below depends on the assortment being on only when
    // there are felled trees.
    QCOMPARE(p.resultado.sortimento, cubadas > 0);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.xlsx"));
    QString erro;
    QVERIFY2(Relatorio::xlsx(caminho, p, &erro), qPrintable(erro));
    const QJsonObject o = ler(caminho);
    QStringList nomes{"Por talhão", "Estatística", "Parcelas", "Árvores"};
    if (cubadas)
      nomes << "Cubagem"
            << "Sortimento";
    // Compares the order too, and fails on an extra sheet.
    QCOMPARE(o.value("nomes").toVariant().toStringList(), nomes);
    for (const QString& n : nomes) {
      const QJsonArray cab = o.value(n).toArray().first().toArray();
      for (const QJsonValue& c : cab) QVERIFY2(c.toArray()[2].toBool(), qPrintable(n));
    }
    QStringList cabT;
    for (const QJsonValue& c : o.value("Por talhão").toArray().first().toArray())
      cabT << c.toArray()[0].toString();
    QCOMPARE(cabT, Relatorio::kCabTalhoes);

    const QJsonArray talhoes = o.value("Por talhão").toArray();
    // The header and the TOTAL row add two.
    QCOMPARE(talhoes.size(), p.resultado.talhoes.size() + 2);
    {
      // The totals row, as the PDF states them.
      int parcelas = 0;
      for (const auto& t : p.resultado.talhoes) parcelas += t.parcelas;
      Esperado e;
      // Area lands in column 4, plots in column 6 and, after six blanks, volume in column 13, each
      // under the heading of its stand column.
      e.t("TOTAL").nada().nada().d(p.resultado.areaTotal).nada().i(parcelas);
      for (int k = 0; k < 6; ++k) e.nada();
      e.d(p.resultado.volumeTotal);
      comparar(talhoes.last().toArray(), e.linha, QStringLiteral("total"));
    }
    for (int k = 0; k < p.resultado.talhoes.size(); ++k) {
      const auto& t = p.resultado.talhoes[k];
      // The first two stands have no age (no planting date, an age not known): a dash for the
      // age, the increment and the site index.
      const bool semIdade = k < 2;
      Esperado e;
      e.t(t.talhao).t(t.especie).t(t.material).d(t.area);
      // An age of 0 and a NaN age both give the dash; `d` alone would expect 0 for the first and a
      // blank for the second.
      semIdade ? e.t(QStringLiteral("—")) : e.d(t.idade);
      e.i(t.parcelas).n(t.nha).d(t.sobrevivencia).d(t.gha).d(t.dg).d(t.hdom).d(t.vha).d(t.vTotal);
      if (semIdade)
        e.t(QStringLiteral("—")).t(QStringLiteral("—"));
      else
        e.d(t.ima).d(t.sitio);
      comparar(talhoes[k + 1].toArray(), e.linha, QStringLiteral("talhão %1").arg(k));
    }
    // Rows 1 and 2 are the first two stands, as row 0 is the header; the zero-based columns 4, 13
    // and 14 are age, increment and site index.
    for (int k : {1, 2})
      for (int c : {4, 13, 14})
        QCOMPARE(talhoes[k].toArray()[c].toArray()[0].toString(), QStringLiteral("—"));
    QVERIFY(!talhoes[2].toArray()[5].isNull());  // the cells after the dash in place
    const QJsonArray estat = o.value("Estatística").toArray();
    for (int k = 0; k < p.resultado.talhoes.size(); ++k) {
      const auto& t = p.resultado.talhoes[k];
      const auto& s = t.estatistica;
      Esperado e;
      e.t(t.talhao)
          .i(s.n)
          .d(s.media)
          .d(s.variancia)
          .d(s.desvio)
          .d(s.cv)
          .d(s.erroPadrao)
          .d(s.t)
          .d(s.erroAbs)
          .d(s.erroPct)
          .d(s.icMin)
          .d(s.icMax)
          .n(s.nPossiveis)
          .i(s.necessarias);
      comparar(estat[k + 1].toArray(), e.linha, QStringLiteral("estatística %1").arg(k));
    }
    const auto& es = p.resultado.estratificada;
    // The last row of the sheet comes from this result, so it must be valid before the size and
    // the row are checked.
    QVERIFY(es.ok);
    QCOMPARE(estat.size(), p.resultado.talhoes.size() + 2);
    {
      Esperado e;
      // Variance, deviation and coefficient of variation stay blank in the stratified row.
      e.t("Estratificada (toda a área)").i(es.n).d(es.media).nada().nada().nada();
      // The absolute error is derived from the percentage: 8 % of a mean of 250 gives 20.
      e.d(es.erroPadrao)
          .d(es.t)
          .d(es.erroPct * es.media / 100)
          .d(es.erroPct)
          .d(es.icMin)
          .d(es.icMax);
      comparar(estat.last().toArray(), e.linha, QStringLiteral("estratificada"));
    }
    const QJsonArray parcelas = o.value("Parcelas").toArray();
    QCOMPARE(parcelas.size(), p.parcelas.size() + 1);
    for (int k = 0; k < p.parcelas.size(); ++k) {
      const auto& pc = p.parcelas[k];
      Esperado e;
      // Every plot of this generated project lies in zone 23S, the copied one included.
      e.t(pc.nome).t(pc.talhao).t(QStringLiteral("23S")).d(pc.x).d(pc.y);
      if (pc.temCampo)
        e.d(pc.cx).d(pc.cy);
      else
        e.nada().nada();
      e.n(pc.decl).t(pc.data).t(pc.equipe);
      // For the plot without a result nothing matches, so the expected row ends at ten columns and
      // comparar requires the rest to be empty.
      for (const auto& r : p.resultado.parcelas)
        if (r.parcela == pc.nome)
          e.n(r.fatorHa)
              .i(r.vivas)
              .i(r.falhas)
              .i(r.mortas)
              .n(r.nha)
              .d(r.sobrevivencia)
              .d(r.gha)
              .d(r.dg)
              .d(r.hMedia)
              .d(r.hdom)
              .d(r.vha);
      comparar(parcelas[k + 1].toArray(), e.linha, QStringLiteral("parcela %1").arg(pc.nome));
    }
    // No result: values in the first ten columns only.
    const QJsonArray semResultado = parcelas.last().toArray();
    QCOMPARE(semResultado[0].toArray()[0].toString(), QStringLiteral("Sem resultado"));
    QVERIFY(!semResultado[9].isNull());
    for (int j = 10; j < semResultado.size(); ++j) QVERIFY(semResultado[j].isNull());
    const QJsonArray arvores = o.value("Árvores").toArray();
    QCOMPARE(arvores.first().toArray()[4].toArray()[0].toString(), QStringLiteral("CAP (cm)"));
    // Runs on across the plots, since the sheet lists all trees in one sequence below the header;
    // its final value must equal the row count, so no row is missing or left over.
    int linha = 1;
    const QStringList sit = Inventario::nomesSituacao();
    for (const auto& pc : p.parcelas)
      for (const auto& a : pc.arvores) {
        Esperado e;
        e.t(pc.nome).t(pc.talhao).i(a.num).i(a.linha);
        // The measure here is a circumference, so the diameter is that value over pi: 62.83 cm
        // gives 20.00 cm.
        if (a.medida > 0)
          e.d(a.medida).d(a.medida / M_PI);
        else
          e.nada().nada();
        if (a.altura > 0)
          e.d(a.altura);
        else
          e.nada();
        // The note is expected as `textoXml` returns it, and an empty note means no cell.
        e.t(sit.value(int(a.sit))).t(XlsxSimples::textoXml(a.obs));
        comparar(arvores[linha].toArray(), e.linha, QStringLiteral("árvore %1").arg(linha + 1));
        ++linha;
      }
    QCOMPARE(linha, arvores.size());
    if (cubadas) {
      const QJsonArray cub = o.value("Cubagem").toArray();
      QCOMPARE(cub.size(), p.cubadas.size() + 1);
      for (int k = 0; k < p.cubadas.size(); ++k) {
        // The package holds the felled trees as measured, so the expected figures are calculated
        // here by the same function of the inventory module.
        const auto r = Inventario::cubar(p.cubadas[k]);
        Esperado e;
        e.t(p.cubadas[k].id)
            .t(p.cubadas[k].talhao)
            .t(p.cubadas[k].material)
            .d(r.dap)
            .d(r.ht)
            .d(r.vcc)
            .d(r.vsc)
            .d(r.fatorForma);
        comparar(cub[k + 1].toArray(), e.linha, QStringLiteral("cubada %1").arg(k));
      }
      const QJsonArray so = o.value("Sortimento").toArray();
      QStringList cab, cabLido;
      // Called only for the headings it fills in; the returned rows are not used.
      Relatorio::linhasSortimento(p, &cab);
      for (const QJsonValue& c : so.first().toArray()) cabLido << c.toArray()[0].toString();
      QCOMPARE(cabLido, cab);
      QCOMPARE(so.size(), p.resultado.talhoes.size() + 2);
      {
        Esperado e;
        e.t("TOTAL");
        // One blank for each product and, through `<=`, one more for the value per hectare. With 3
        // products that is 4 blanks, and the total value falls in column 6.
        for (int k = 0; k <= p.entrada.produtos.size(); ++k) e.nada();
        e.d(p.resultado.valorTotal);
        comparar(so.last().toArray(), e.linha, QStringLiteral("sortimento total"));
      }
      for (int k = 0; k < p.resultado.talhoes.size(); ++k) {
        const auto& t = p.resultado.talhoes[k];
        Esperado e;
        e.t(t.talhao);
        // Products take one column each, so the position of the two values after them depends on
        // how many there are.
        for (double v : t.produtos) e.d(v);
        e.d(t.valorHa).d(t.valorTotal);
        comparar(so[k + 1].toArray(), e.linha, QStringLiteral("sortimento %1").arg(k));
      }
    }
  }

  void diametroMedido() {
    Relatorio::Pacote p = gerado(0);
    // The trees keep their numbers; only their meaning changes from circumference to diameter, so
    // the heading changes and the diameter column must repeat the measure without the division by
    // pi.
    p.entrada.cfg.cap = false;
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.xlsx"));
    QVERIFY(Relatorio::xlsx(caminho, p));
    const QJsonArray arvores = ler(caminho).value("Árvores").toArray();
    QCOMPARE(arvores.first().toArray()[4].toArray()[0].toString(),
             QStringLiteral("DAP medido (cm)"));
    const double m = p.parcelas[0].arvores[0].medida;
    QVERIFY(std::fabs(arvores[1].toArray()[5].toArray()[0].toDouble() -
                      QString::number(m, 'f', 6).toDouble()) < 1e-9);

    // The profile inside the temporary directory keeps the conversion apart from the user's own
    // LibreOffice settings and from an instance already running.
    const RunTool::Result r = RunTool::run(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
         dir.path(), caminho},
        {}, TimeScale::ms(180000));
    // The converter keeps the base name, so r.xlsx becomes r.csv. If it wrote nothing, the open
    // fails and the message shows its error output.
    QFile csv(dir.filePath(QStringLiteral("r.csv")));
    QVERIFY2(csv.open(QIODevice::ReadOnly), r.err.constData());
    const QStringList linhas =
        QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The CSV holds the first sheet only, so its first line is the stand header.
    QCOMPARE(linhas.first(), Relatorio::kCabTalhoes.join(QLatin1Char(',')));
    QCOMPARE(linhas.size(), p.resultado.talhoes.size() + 2);  // header, stands, TOTAL
    // Two blank cells stand between the label and the area, which makes three commas in a row.
    QVERIFY2(linhas.last().startsWith("TOTAL,,,"), qPrintable(linhas.last()));
  }

  void falha() {
    QTemporaryDir dir;
    QString erro;
    // The directory "falta" is never created, so the file cannot be opened: the call must return
    // false and also fill in the error text.
    QVERIFY(
        !Relatorio::xlsx(dir.filePath(QStringLiteral("falta/r.xlsx")), Relatorio::Pacote{}, &erro));
    QVERIFY(!erro.isEmpty());
  }
};

QTEST_MAIN(TstRelatorioXlsx)
#include "tst_relatorio_xlsx.moc"
