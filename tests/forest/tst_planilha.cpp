// The workbook writer and the budget workbook read by openpyxl and converted by LibreOffice,
// and the service proposal PDF checked with pdftotext, pdfinfo and pdftoppm (the same pages
// under both themes).
#include <signal.h>
#include <sys/resource.h>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "base/AppTheme.h"
#include "base/OdsWriter.h"
#include "forest/Calculo.h"
#include "forest/Interno.h"
#include "forest/Planilha.h"
#include "forest/XlsxSimples.h"
#include "tests/common/PaperInk.h"
#include "tests/common/RunTool.h"

using namespace Lumbrasi;

namespace {
// Two squares of 1000 by 1000, which the sheets report as 100 ha each, so the project totals 200
// ha. The tests lean on these numbers, for instance 50 000 / 200 = 250 per hectare in the
// proposal.
Projeto projeto() {
  Projeto p;
  // The angle brackets and the ampersand must be escaped inside XML. The tests expect this name
  // back unchanged from both openpyxl and pdftotext.
  adicionarTalhao(p, QStringLiteral("Talhão <1> & cia"),
                  {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, QStringLiteral("t.kml"));
  adicionarTalhao(p, QStringLiteral("T2"), {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}},
                  QStringLiteral("t.kml"));
  // Indexing 0 and 1 relies on each adicionarTalhao call having appended one stand, in call order.
  p.dados.estratos[0].material = QStringLiteral("E1");
  p.dados.estratos[1].material = QStringLiteral("E2");
  // The proposal prints these values: the farm ends up in the PDF title, and the registration
  // number is expected behind the word CREA.
  p.dados.relatorio =
      QJsonObject{{QStringLiteral("proprietario"), QStringLiteral("Silva & Filhos <Ltda>")},
                  {QStringLiteral("fazenda"), QStringLiteral("Fazenda Boa Vista")},
                  {QStringLiteral("municipio"), QStringLiteral("Itapeva")},
                  {QStringLiteral("responsavel"), QStringLiteral("Ana Souza")},
                  {QStringLiteral("crea"), QStringLiteral("SP-123")}};
  return p;
}

// Returns the raw XML of sheet n, counted from 1 as in the part names. A part that is not there
// gives an empty string, on which a negative check would pass, so check something that must be
// present first.
QString sheetXml(const QString& arquivo, int n) {
  QFile f(arquivo);
  f.open(QIODevice::ReadOnly);
  for (const auto& m : OdsWriter::readZip(f.readAll()))
    if (m.first == QStringLiteral("xl/worksheets/sheet%1.xml").arg(n))
      return QString::fromUtf8(m.second);
  return {};
}
}  // namespace

// Each slot works in its own temporary folder, so no slot depends on files of another. The slots
// call python with openpyxl, soffice and the PDF command-line tools, and fail where one of these
// is missing.
class TstPlanilha : public QObject {
  Q_OBJECT
 private slots:
  void escritor() {
    // Column letters have no zero digit: 26 would be Z, 27 starts again at AA, and 53 = 2 × 26 + 1
    // gives BA.
    QCOMPARE(XlsxSimples::coluna(1), QStringLiteral("A"));
    QCOMPARE(XlsxSimples::coluna(27), QStringLiteral("AA"));
    QCOMPARE(XlsxSimples::coluna(53), QStringLiteral("BA"));
    QTemporaryDir d;
    const QString c = d.filePath(QStringLiteral("w.xlsx"));
    XlsxSimples::Aba a;
    // Colon and slash are not allowed in a sheet name, and 31 characters is the limit. This name
    // has 5 + 40 = 45 characters, and the writer must turn it into "a b c" plus 26 x, exactly 31.
    a.nome = QStringLiteral("a:b/c") + QString(40, QLatin1Char('x'));
    a.cabecalho = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    // Eight cells under a header of three, one for each kind of value: B2 is an empty text and C2
    // a null, F2 and G2 are not finite. The second, empty row becomes sheet row 3.
    a.linhas = {{1234.5, QString(), QVariant(), 7, QDate(2024, 1, 1), std::nan(""), INFINITY,
                 QStringLiteral("t&<")},
                {}};
    XlsxSimples::Aba so;
    so.nome = QStringLiteral("Só");
    so.cabecalho = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QString erro;
    QVERIFY(XlsxSimples::escrever(c, {a, so}, &erro));
    const QString x = sheetXml(c, 1);
    // The match is one unbroken string, so D2 following A2 directly also proves that B2 and C2 got
    // no cell. 45292 is the day count of 1 January 2024 from 30 December 1899. The style number
    // differs by type: 2 for the real number, 4 for the integer, 3 for the date, 0 for text.
    QVERIFY(x.contains(QStringLiteral(
        "<c r=\"A2\" s=\"2\"><v>1234.500000</v></c><c r=\"D2\" s=\"4\"><v>7.000000</v></c>"
        "<c r=\"E2\" s=\"3\"><v>45292.000000</v></c><c r=\"H2\" t=\"inlineStr\" s=\"0\">")));
    QVERIFY(!x.contains(QStringLiteral("F2")) &&
            !x.contains(QStringLiteral("G2")));  // NaN and infinity: no cell
    // An empty row keeps its row element, so the row numbers still follow the input.
    QVERIFY(x.contains(QStringLiteral("<row r=\"3\"></row>")));
    QVERIFY(x.contains(
        QStringLiteral("<cols><col min=\"1\" max=\"30\" width=\"18\" customWidth=\"1\"/></cols>")));
    // A sheet without data rows still carries its header, in style 1.
    QVERIFY(sheetXml(c, 2).contains(
        QStringLiteral("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\" s=\"1\">")));
    // A second reader confirms that the package opens as a workbook, and that the shortened name
    // and the escaped text come back as plain characters.
    const RunTool::Result r = RunTool::python(
        QStringLiteral("import json,sys,openpyxl\nwb=openpyxl.load_workbook(sys.argv[1])\n"
                       "print(json.dumps([wb.sheetnames, wb.worksheets[0]['H2'].value, "
                       "wb.worksheets[1].max_row]))\n"),
        {c});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray o = QJsonDocument::fromJson(r.out).array();
    QCOMPARE(o[0].toArray()[0].toString(), QStringLiteral("a b c") + QString(26, QLatin1Char('x')));
    QCOMPARE(o[1].toString(), QStringLiteral("t&<"));
    QCOMPARE(o[2].toInt(), 1);
    // No sheets: the five fixed parts.
    const QString vazio = d.filePath(QStringLiteral("v.xlsx"));
    QVERIFY(XlsxSimples::escrever(vazio, {}, &erro));
    QFile f(vazio);
    f.open(QIODevice::ReadOnly);
    QCOMPARE(OdsWriter::readZip(f.readAll()).size(), size_t(5));
    // The parent folders are not created by the writer, so this must fail. Only the start of the
    // message is compared.
    QVERIFY(!XlsxSimples::escrever(d.filePath(QStringLiteral("nao/ha/x.xlsx")), {a}, &erro));
    QVERIFY(erro.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")));
  }

  // The estimate sheet names what each sufficiency is made from: the precision, the CV used
  // and whether it is the stand's own (its header said "CV 20%" over counts of observed CVs).
  // The counts are scipy's for the CV the sheet names (first n >= t(n-1)² CV² / (E² +
  // t(n-1)² CV² / N) at 90 %, E = 10 %, N = 2 500): 13 for 20 %, 12 for T2's 19,006 %, numpy's
  // CV of its plots (volumes in proportion to DAP² 144, 169, 196, 225).
  void suficienciaNomeiaOCv() {
    QTemporaryDir d;
    const QString c = d.filePath(QStringLiteral("cv.xlsx"));
    Projeto p = projeto();
    // With cap off, the measure of a tree is taken as its diameter, so the 12 to 15 below are DAP
    // values and not circumferences.
    p.dados.cfg.cap = false;
    // Trees in a plot are equal and heights are the same throughout, so plot volume varies only
    // with DAP². The mean of 144, 169, 196 and 225 is 183.5 and the sample deviation 34.88, hence
    // 19.006 %.
    for (int k = 0; k < 4; ++k) {
      Inventario::Parcela x;
      x.nome = QStringLiteral("P-%1").arg(k + 1);
      x.talhao = QStringLiteral("T2");
      for (int i = 0; i < 10; ++i)
        x.arvores.append({i + 1, 0, 12.0 + k, 15.0, Inventario::Normal, {}});
      p.dados.parcelas << x;
    }
    QString erro;
    QVERIFY2(planilha(c, p, Orcamento::padrao(), &erro), qPrintable(erro));
    // Whole floats print without decimals and others with four, which is why the CV appears as
    // 19.0060 and the area as 100. Three rows take in the header and the two stands and stop
    // before the rows that follow.
    const RunTool::Result r = RunTool::python(
        QStringLiteral(
            "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1])['Estimativa']\n"
            "for row in ws.iter_rows(max_row=3, values_only=True):\n"
            "  print('|'.join(('%g' if v == int(v) else '%.4f') % v if isinstance(v, float) "
            "else str(v) for v in row))\n"),
        {c});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // The first stand has no plots and falls back on the budget's 20 %: at n = 12 the formula asks
    // for 12.83 plots, at n = 13 for 12.64, so 13 is the first that suffices. For T2, n = 11 asks
    // for 11.81 and n = 12 for 11.60, so 12.
    QCOMPARE(QString::fromUtf8(r.out).trimmed().split('\n'),
             QStringList({"Talhão|Área (ha)|Piloto|Suficiência (erro de 10% a 90% de "
                          "probabilidade em cada talhão)|Já lançadas|Parcelas|CV usado (%)|"
                          "Origem do CV",
                          "Talhão <1> & cia|100|10|13|0|13|20|esperado (CV do orçamento, 20%)",
                          "T2|100|10|12|4|12|19.0060|observado nas parcelas medidas"}));
  }

  void planilhaNoOpenpyxl() {
    QTemporaryDir d;
    const QString c = d.filePath(QStringLiteral("orcamento.xlsx"));
    Orcamento o = Orcamento::padrao();
    // A rate with two decimals shows that the label keeps them (16,33%), while round rates are
    // shown with one (20,0%).
    o.impostos = 16.33;
    QString erro;
    const Projeto p = projeto();
    QVERIFY2(planilha(c, p, o, &erro), qPrintable(erro));
    // The expected figures come from the same project and budget that were written, so p and o
    // must not change between the two calls.
    const Calculo calc = calcular(p, o);
    // Output is a list: the sheet names first, then for each sheet its rows and the width and last
    // column of the first column entry. A cell is value, type, number format and bold, in that
    // order; default=str covers values JSON cannot hold.
    const RunTool::Result r = RunTool::python(
        QStringLiteral(
            "import "
            "json,sys,openpyxl\nwb=openpyxl.load_workbook(sys.argv[1])\nout=[wb.sheetnames]\n"
            "for ws in wb.worksheets:\n"
            "  rows=[[(c.value, c.data_type, c.number_format, c.font.b) for c in r] for r in "
            "ws.iter_rows()]\n"
            "  out.append([rows, ws.column_dimensions['A'].width, ws.column_dimensions['A'].max])\n"
            "print(json.dumps(out, default=str))\n"),
        {c});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray o2 = QJsonDocument::fromJson(r.out).array();
    QCOMPARE(o2[0].toArray(), (QJsonArray{QStringLiteral("Orçamento"), QStringLiteral("Estimativa"),
                                          QStringLiteral("Ajudantes")}));
    const QJsonArray orc = o2[1].toArray()[0].toArray();
    QCOMPARE(o2[1].toArray()[1].toDouble(), 18.0);
    QCOMPARE(o2[1].toArray()[2].toInt(), 30);  // columns 1 to 30
    // Both indexes start at 0, so row 0 is the header and budget line i sits in row i + 1. The
    // result is the four-element cell array.
    auto celula = [](const QJsonArray& rows, int r, int c) {
      return rows[r].toArray()[c].toArray();
    };
    QCOMPARE(celula(orc, 0, 0)[0].toString(), QStringLiteral("Grupo"));
    QVERIFY(celula(orc, 0, 3)[3].toBool());
    // One header, the budget lines, then eight closing rows.
    QCOMPARE(orc.size(), 1 + calc.linhas.size() + 8);
    for (int i = 0; i < calc.linhas.size(); ++i) {
      QCOMPARE(celula(orc, i + 1, 1)[0].toString(), calc.linhas[i].item);
      QCOMPARE(celula(orc, i + 1, 3)[1].toString(), QStringLiteral("n"));
      QCOMPARE(celula(orc, i + 1, 3)[2].toString(), QStringLiteral("#,##0.0000"));
      // The writer stores six decimals, so rounding alone can shift a value by up to 0.0000005.
      QVERIFY(std::fabs(celula(orc, i + 1, 3)[0].toDouble() - calc.linhas[i].valor) < 5e-7);
    }
    // The closing block starts right after the budget lines; the offsets below count from its
    // first row.
    const int f0 = 1 + calc.linhas.size();
    QCOMPARE(celula(orc, f0, 0)[0].toString(), QStringLiteral("Fechamento"));
    QVERIFY(celula(orc, f0, 2)[0].isNull());  // "Custo direto": no calculation cell
    QCOMPARE(celula(orc, f0 + 1, 2)[0].toString(), QStringLiteral("10,0% do custo direto"));
    QCOMPARE(celula(orc, f0 + 2, 2)[0].toString(), QStringLiteral("5,0% do custo direto"));
    QCOMPARE(celula(orc, f0 + 4, 2)[0].toString(), QStringLiteral("16,33% do preço"));
    QCOMPARE(celula(orc, f0 + 5, 2)[0].toString(), QStringLiteral("20,0% do preço"));
    // Taxes and profit are shares of the price, not of the cost, so the cost is divided: 1 −
    // 0.1633 − 0.20 = 0.6367, and a cost of 1000 would give a price of about 1570.60.
    QCOMPARE(celula(orc, f0 + 6, 2)[0].toString(),
             QStringLiteral("custo total ÷ (1 − impostos − lucro)"));
    QVERIFY(std::fabs(celula(orc, f0 + 6, 3)[0].toDouble() - calc.preco) < 5e-7);
    const QJsonArray est = o2[2].toArray()[0].toArray();
    QCOMPARE(celula(est, 0, 3)[0].toString(),
             QStringLiteral("Suficiência (erro de 10% a 90% de probabilidade em cada talhão)"));
    // One header, two stands and three further rows.
    QCOMPARE(est.size(), 1 + 2 + 3);
    QCOMPARE(celula(est, 1, 0)[0].toString(), QStringLiteral("Talhão <1> & cia"));
    QCOMPARE(celula(est, 1, 2)[2].toString(), QStringLiteral("0"));
    QCOMPARE(celula(est, 1, 2)[0].toInt(), calc.talhoes[0].piloto);
    QCOMPARE(celula(est, 3, 0)[0].toString(), QStringLiteral("Árvores de cubagem"));
    QCOMPARE(celula(est, 3, 5)[0].toInt(), 60);
    QVERIFY(celula(est, 3, 1)[0].isNull());
    const QJsonArray aj = o2[3].toArray()[0].toArray();
    // The header and one row for each crew size from 1 to 6, each checked against a fresh
    // comAjudantes calculation.
    QCOMPARE(aj.size(), 7);
    for (int k = 1; k <= 6; ++k) {
      QCOMPARE(celula(aj, k, 0)[0].toInt(), k);
      const Calculo ck = comAjudantes(p, o, k);
      QCOMPARE(celula(aj, k, 2)[0].toInt(), ck.diasCampo);
      QVERIFY(std::fabs(celula(aj, k, 3)[0].toDouble() - ck.preco) < 5e-7);
    }
    // LibreOffice converts every sheet to CSV, each named after its sheet: in a UTF-8 locale,
    // or the accented names come out as files it cannot name.
    const RunTool::Result lo = RunTool::run(
        QStringLiteral("env"),
        {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("soffice"),
         QStringLiteral("-env:UserInstallation=file://") + d.filePath(QStringLiteral("perfil")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
         QStringLiteral(
             "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
         QStringLiteral("--outdir"), d.path(), c},
        {}, 300000);
    QVERIFY2(lo.started && lo.exitCode == 0, lo.err.constData());
    QStringList csvs = QDir(d.path()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    QCOMPARE(csvs.size(), 3);
    // The file is found by the sheet name inside its own name. If none matches, value(0) gives an
    // empty name and the open below fails, instead of an index going out of range.
    QFile fa(d.filePath(csvs.filter(QStringLiteral("Ajudantes")).value(0)));
    QVERIFY(fa.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = fa.readAll().trimmed().split('\n');
    QCOMPARE(linhas.size(), 7);
    QVERIFY(linhas[0].startsWith("Ajudantes por equipe,"));
  }

  void proposta() {
    QTemporaryDir d;
    const QString c = d.filePath(QStringLiteral("proposta.pdf"));
    Projeto p = projeto();
    Orcamento o = Orcamento::padrao();
    o.precoCombinado = 50000;
    o.condicoes = QStringLiteral("Linha um\nLinha dois");
    {
      // The inner scope closes the file, and so flushes it, before the PDF is written over it.
      QFile velho(c);
      velho.open(QIODevice::WriteOnly);
      velho.write("velho");
    }
    QString erro;
    QVERIFY2(propostaPdf(c, p, o, &erro), qPrintable(erro));
    const RunTool::Result t = RunTool::run(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-layout"), c, QStringLiteral("-")});
    QVERIFY2(t.exitCode == 0, t.err.constData());
    const QString texto = QString::fromUtf8(t.out);
    QVERIFY(texto.contains(QStringLiteral("R$ 50.000,00")));
    QVERIFY(texto.contains(QStringLiteral("R$ 250,00")));  // 200 ha
    QVERIFY(texto.contains(QStringLiteral("Silva & Filhos <Ltda>")));
    QVERIFY(texto.contains(QStringLiteral("Talhão <1> & cia")));
    QVERIFY(texto.contains(QStringLiteral("PROPOSTA DE SERVIÇO")));
    QVERIFY(texto.contains(QStringLiteral("Linha um")) &&
            texto.contains(QStringLiteral("Linha dois")));
    QVERIFY(texto.contains(QStringLiteral("CREA SP-123")));
    const RunTool::Result i = RunTool::run(QStringLiteral("pdfinfo"), {c});
    const QString info = QString::fromUtf8(i.out);
    // The spaces after the label are pdfinfo's own column padding, so this check also depends on
    // how that tool lays out its output.
    QVERIFY(info.contains(
        QStringLiteral("Title:           Proposta — Inventário Florestal — Fazenda Boa Vista")));
    QVERIFY(info.contains(QStringLiteral("Creator:         LUMBRASI — Cordavin Tecnologias")));
    QVERIFY(info.contains(QStringLiteral("(A4)")));
    // Without an agreed price and with no area: R$ 0,00 per hectare.
    p.dados.estratos[0].usar = false;
    p.dados.estratos[1].usar = false;
    o.precoCombinado = 0;
    QVERIFY(propostaPdf(c, p, o, &erro));
    const QString t2 =
        QString::fromUtf8(RunTool::run(QStringLiteral("pdftotext"), {c, QStringLiteral("-")}).out);
    QVERIFY(t2.contains(QStringLiteral("(R$ 0,00 por hectare)")));
    QVERIFY(t2.contains(QStringLiteral("Relatório: até 5 dia(s) úteis")));
    // A write cut short by a file-size limit: false, and the old file stays.
    {
      QFile velho(c);
      velho.open(QIODevice::WriteOnly);
      velho.write("velho");
    }
    // Passing the size limit raises SIGXFSZ, which by default ends the process. Once ignored, the
    // write returns an error instead, and that is the path under test.
    signal(SIGXFSZ, SIG_IGN);
    rlimit antes;
    getrlimit(RLIMIT_FSIZE, &antes);
    // Only the soft limit is lowered, so the process may raise it again. It applies to every file
    // the process writes, hence the restore right after the call and before a QVERIFY that could
    // leave the function early.
    rlimit limite = antes;
    limite.rlim_cur = 2000;
    setrlimit(RLIMIT_FSIZE, &limite);
    const bool gravou = propostaPdf(c, p, o, &erro);
    setrlimit(RLIMIT_FSIZE, &antes);
    QVERIFY(!gravou);
    QFile lido(c);
    QVERIFY(lido.open(QIODevice::ReadOnly));
    // The old bytes survive only if the target is left alone until the new content is complete.
    QCOMPARE(lido.readAll(), QByteArray("velho"));
    // A folder that does not exist: false, the message, and no file.
    const QString sem = d.filePath(QStringLiteral("nao/existe.pdf"));
    QVERIFY(!propostaPdf(sem, p, o, &erro));
    QCOMPARE(
        erro,
        QStringLiteral("Não foi possível criar o PDF:\n%1\nMotivo: pasta inexistente.").arg(sem));
  }

  // Paper whatever the look: the proposal written under the dark and under the classic theme
  // gives the same pages, every word inked dark (its 10 pt type seen at 150 dpi).
  void propostaPapel_data() {
    // One row takes the path with an agreed total, the other leaves it at 0, so both forms of the
    // price text are compared.
    QTest::addColumn<double>("preco");
    QTest::newRow("preço combinado") << 50000.0;
    QTest::newRow("preço por hectare") << 0.0;
  }
  void propostaPapel() {
    QFETCH(double, preco);
    QTemporaryDir d;
    const Projeto p = projeto();
    Orcamento o = Orcamento::padrao();
    o.precoCombinado = preco;
    o.condicoes = QStringLiteral("Linha um\nLinha dois");
    const QString escuro = d.filePath(QStringLiteral("escuro.pdf"));
    const QString claro = d.filePath(QStringLiteral("claro.pdf"));
    // The theme is application-wide state, so it has to be switched before each write. The classic
    // one goes last and stays set when the test ends.
    applyApplicationTheme(true);
    QVERIFY(propostaPdf(escuro, p, o));
    applyApplicationTheme(false);
    QVERIFY(propostaPdf(claro, p, o));
    // An empty result means that the pages agree; otherwise the text says what differed and
    // becomes the failure message.
    const QString falha = PaperInk::compareThemes(escuro, claro, 50, 150);
    QVERIFY2(falha.isEmpty(), qPrintable(falha));
  }
};

// This main creates an application object with GUI support, which the theme and the PDF text need.
// The moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstPlanilha)
#include "tst_planilha.moc"
