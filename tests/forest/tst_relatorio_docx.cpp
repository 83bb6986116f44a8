// The inventory report DOCX read by python-docx (texts, tables, section, repeated headers) and
// converted by LibreOffice (landscape pages; the plot header on every page with plot rows).
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "forest/Motor.h"
#include "forest/RelatorioInterno.h"
#include "tests/common/DocxOracle.h"
#include "tests/common/ProjetoFloresta.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/forest/NumerosInteiros.h"
#include "tests/forest/ProjetoDoisFusos.h"

namespace {

// Body order as Word sees it: ["p", text] for paragraphs, ["t", rows, header flags, shading].
const char kLer[] =
    "import docx, docx.table, docx.text.paragraph, sys, json\n"
    "from docx.oxml.ns import qn\n"
    "d = docx.Document(sys.argv[1])\n"
    "out = []\n"
    "for el in d.element.body.iterchildren():\n"
    "  if el.tag == qn('w:p'):\n"
    "    p = docx.text.paragraph.Paragraph(el, d)\n"
    "    out.append(['p', p.text, bool(p.runs and p.runs[0].bold), str(p.alignment), "
    "p.style.name, len(el.findall('.//' + qn('w:drawing')))])\n"
    "  elif el.tag == qn('w:tbl'):\n"
    "    t = docx.table.Table(el, d)\n"
    "    rows = [[c.text for c in r.cells] for r in t.rows]\n"
    "    hdr = [r._tr.trPr is not None and r._tr.trPr.find(qn('w:tblHeader')) is not None for r in "
    "t.rows]\n"
    "    shd = [el.find('.//' + qn('w:shd')).get(qn('w:fill')) if el.find('.//' + qn('w:shd')) is "
    "not None else '']\n"
    "    out.append(['t', rows, hdr, shd])\n"
    "s = d.sections[0]\n"
    "print(json.dumps({'body': out, 'size': [s.page_width.twips, s.page_height.twips, "
    "int(s.orientation)]}))\n";

// Runs the script above on the file and returns its object. In "body", index 0 tells the kind. A
// paragraph has its text at 1, bold at 2, alignment at 3, style name at 4 and number of drawings
// at 5; a table has its rows at 1, the repeat flags at 2 and the shading at 3. The tests below
// index by these positions.
QJsonObject ler(const QString& caminho) {
  return RunTool::pythonJson(QString::fromLatin1(kLer), {caminho});
}

// Reduces the body to one list in which a table is a placeholder, so the order of paragraphs and
// tables can be compared in one step.
QStringList textos(const QJsonArray& corpo) {
  QStringList t;
  for (const QJsonValue& v : corpo)
    if (v[0].toString() == QLatin1String("p"))
      t << v[1].toString();
    else
      t << QStringLiteral("[tabela]");
  return t;
}

// Gives expected rows the same JSON shape that the script returns for a table.
QJsonArray linhas(const Relatorio::Linhas& cab) {
  QJsonArray a;
  for (const QStringList& l : cab) a << QJsonArray::fromStringList(l);
  return a;
}

// The number of scaled trees decides what the package holds: the tests below get an assortment
// when they ask for some and none when they ask for 0.
Relatorio::Pacote gerado(int talhoes, int parcelas, int cubadas) {
  ProjetoFloresta::Tamanho t;
  t.talhoes = talhoes;
  t.parcelas = parcelas;
  t.cubadasPorMaterial = cubadas;
  return ProjetoFloresta::pacote(t);
}

}  // namespace

// Writes the report with Relatorio::docx() into a temporary folder and reads it back with
// independent programs. python-docx shows the structure: text order, styles, cells and repeat
// flags. LibreOffice converts the file to PDF, where the tests look at what only a layout can
// show, such as words off the page or a heading missing from a later page. Expected values come
// from the same row and text functions that the report uses, so these tests cover the writing,
// while the content itself is compared elsewhere with literal values.
class TstRelatorioDocx : public QObject {
  Q_OBJECT
 private slots:
  // The plot table gives each plot in its stand's zone, named, in the convention a GPS takes.
  void parcelasDeDoisFusos_data() { ProjetoDoisFusos::linhas(); }
  void parcelasDeDoisFusos() {
    QFETCH(bool, norte);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.docx"));
    QString erro;
    QVERIFY2(Relatorio::docx(caminho, Lumbrasi::pacote(ProjetoDoisFusos::projeto(norte)), &erro),
             qPrintable(erro));
    QJsonArray tabela;
    // Each table found overwrites the one before, which leaves the last one in the body.
    for (const QJsonValue& v : ler(caminho).value("body").toArray())
      if (v[0].toString() == QLatin1String("t")) tabela = v[1].toArray();  // the last: plots
    QList<QStringList> lidas;
    // Only the first five columns matter here: plot, stand, zone and the two coordinates.
    for (const QJsonValue& l : tabela) lidas << l.toVariant().toStringList().mid(0, 5);
    // value(0) gives an empty row when no table was read, so the comparison fails without indexing
    // past the end.
    QCOMPARE(lidas.value(0), (QStringList{"Parcela", "Talhão", "Fuso", "E (m)", "N (m)"}));
    QCOMPARE(lidas.mid(1), ProjetoDoisFusos::esperado(norte));
  }

  void corpo_data() {
    QTest::addColumn<int>("caso");
    QTest::newRow("vazio") << 0;
    QTest::newRow("sem estratificada nem sortimento") << 1;
    QTest::newRow("todas as seções, textos com < e &") << 2;
  }
  void corpo() {
    QFETCH(int, caso);
    Relatorio::Pacote p;
    if (caso == 1) {
      // Two stands with two plots between them leave the stratified estimate without a result, and
      // no scaled trees means no assortment. The check makes sure the case still covers what its
      // name says.
      p = gerado(2, 2, 0);
      QVERIFY(!p.resultado.estratificada.ok && !p.resultado.sortimento);
    } else if (caso == 2) {
      p = gerado(3, 12, 12);
      QVERIFY(p.resultado.estratificada.ok && p.resultado.sortimento);
      // Markup characters must reach the reader as plain text. The fifth field, the responsible's
      // name, is left empty on purpose for the check of its paragraph below.
      p.info = {QStringLiteral("A & <B>"),
                QStringLiteral("Faz. <1>"),
                QStringLiteral("M & M"),
                QStringLiteral("Dono"),
                QString(),
                QStringLiteral("C1"),
                QStringLiteral("A2")};
    }
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.docx"));
    QString erro;
    QVERIFY2(Relatorio::docx(caminho, p, &erro), qPrintable(erro));
    const QJsonObject o = ler(caminho);
    // A4 on its side in twentieths of a point: 16838 is 297 mm and 11906 is 210 mm. The last 1 is
    // the landscape orientation.
    QCOMPARE(o.value("size").toArray(), (QJsonArray{16838, 11906, 1}));
    const QJsonArray corpo = o.value("body").toArray();
    // The expected body in order. An empty text follows each table, as the writer puts a paragraph
    // after it.
    QStringList esperado{
        "INVENTÁRIO FLORESTAL",
        p.info.inventario,
        "[tabela]",
        "",
        "1. Área inventariada",
        QStringLiteral("%1 talhão(ões), área útil total de %2 ha.")
            .arg(p.resultado.talhoes.size())
            .arg(Relatorio::num(p.resultado.areaTotal, 4)),
        "2. Metodologia",
        Relatorio::metodologia(p),
        "3. Resultados por talhão",
        "[tabela]",
        "",
        "Volume total com casca: " + Relatorio::num(p.resultado.volumeTotal, 1) + " m³.",
        "4. Estatística do inventário",
        "[tabela]",
        ""};
    if (caso == 2) {
      const auto& e = p.resultado.estratificada;
      // The probability of the interval, as the PDF says it.
      QCOMPARE(p.entrada.cfg.prob, 90.0);
      esperado
          << QStringLiteral(
                 "Amostragem estratificada (toda a área): média de %1 m³/ha, erro de amostragem de "
                 "%2% (IC de %3 a %4 m³/ha a 90% de probabilidade).")
                 .arg(Relatorio::num(e.media, 1), Relatorio::num(e.erroPct, 2),
                      Relatorio::num(e.icMin, 1), Relatorio::num(e.icMax, 1))
          << "5. Sortimento e valores"
          << "[tabela]"
          << "";
    }
    // The PDF's sections in its order, numbered without a gap as it numbers them.
    const int graficos = int(Relatorio::graficos(p, QSize(10, 10)).size());
    QCOMPARE(graficos > 0, caso > 0);
    // Starts from the last section number already used: the assortment takes 5 when present.
    // Without charts that section is skipped and the plots take the next number, so the empty
    // report ends at 6 and the full one at 8.
    int n = caso == 2 ? 5 : 4;
    esperado << QStringLiteral("%1. Incremento (IMA × ICA)").arg(++n) << Relatorio::incremento(p);
    if (graficos) esperado << QStringLiteral("%1. Gráficos").arg(++n);
    // A paragraph that holds only a picture reads as empty text; the pictures themselves are
    // counted further down.
    for (int k = 0; k < graficos; ++k) esperado << "";  // one picture each
    esperado << QStringLiteral("%1. Parcelas").arg(++n) << "[tabela]"
             << "";
    esperado
        << ""
        << "_______________________________________" << p.info.responsavel
        << QStringLiteral("Responsável técnico — CREA %1 — ART nº %2").arg(p.info.crea, p.info.art);
    QCOMPARE(textos(corpo), esperado);
    // Headings in the built-in heading styles (Word's "Título 1" and "Título 2"): the title,
    // then every numbered section; the pictures one per paragraph.
    QStringList titulos, esperados{"Heading 1|INVENTÁRIO FLORESTAL"};
    int figuras = 0;
    for (const QJsonValue& v : corpo) {
      if (v[0].toString() != QLatin1String("p")) continue;
      if (v[4].toString().startsWith("Heading")) titulos << v[4].toString() + "|" + v[1].toString();
      figuras += v[5].toInt();
    }
    // The expected headings are picked from the expected body by their number, one digit and a
    // full stop, so the two lists cannot drift apart.
    for (const QString& t : esperado)
      if (QRegularExpression("^\\d\\. ").match(t).hasMatch()) esperados << "Heading 2|" + t;
    QCOMPARE(titulos, esperados);
    QCOMPARE(figuras, graficos);
    if (caso == 2) {
      // The pictures are the PDF's charts: pdfimages over the PDF report of the same package
      // and the DOCX's media, pixel by pixel.
      const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
      QVERIFY(Relatorio::pdf(pdf, p));
      // Pairs the pictures by order: each must differ from its counterpart by less than 2 levels
      // of 255 on average, and from every other chart by more than 4. A swapped or repeated chart
      // therefore fails. A different size counts as 255.
      const RunTool::Result img = RunTool::python(
          "import glob, io, os, subprocess, sys, zipfile\n"
          "from PIL import Image\n"
          "d = sys.argv[3]\n"
          "subprocess.run(['pdfimages', '-png', sys.argv[2], os.path.join(d, 'pdf')], check=True)\n"
          "pdf = [Image.open(f).convert('RGB') for f in sorted(glob.glob(os.path.join(d, "
          "'pdf-*.png')))]\n"
          "z = zipfile.ZipFile(sys.argv[1])\n"
          "nomes = sorted(n for n in z.namelist() if n.startswith('word/media/'))\n"
          "doc = [Image.open(io.BytesIO(z.read(n))).convert('RGB') for n in nomes]\n"
          "# The PDF keeps its pictures as JPEG: the same chart within JPEG's error, each\n"
          "# far from every other chart.\n"
          "def dif(a, b):\n"
          "    if a.size != b.size: return 255.0\n"
          "    h = [abs(x - y) for x, y in zip(a.tobytes(), b.tobytes())]\n"
          "    return sum(h) / len(h)\n"
          "m = [[dif(a, b) for b in doc] for a in pdf]\n"
          "ok = len(pdf) == len(doc) and all(m[i][i] < 2 and all(m[i][j] > 4 for j in "
          "range(len(doc)) if j != i) for i in range(len(pdf)))\n"
          "print(len(pdf), len(doc), ok)",
          {caminho, pdf, dir.path()});
      QCOMPARE(QString::fromUtf8(img.out).trimmed(), QStringLiteral("%1 %1 True").arg(graficos));
    }
    // The name is the last paragraph but one; the line with the registration numbers closes the
    // document.
    QCOMPARE(corpo[corpo.size() - 2][2].toBool(),
             true);  // the responsible's name, bold even when empty
    QVERIFY(corpo[corpo.size() - 2][3].toString().startsWith(QStringLiteral("CENTER")));
    // Tables: every cell as built, header rows marked to repeat and shaded.
    QList<QJsonArray> tabelas;
    for (const QJsonValue& v : corpo)
      if (v[0].toString() == QLatin1String("t")) tabelas << v.toArray();
    QStringList cabSort;
    const Relatorio::Linhas sort = Relatorio::linhasSortimento(p, &cabSort);
    // The expected tables in body order, each with its heading row first. The one at the top holds
    // the property data and today's date.
    QList<Relatorio::Linhas> linhasEsperadas{
        {{"Imóvel", "Município", "Proprietário", "Data"},
         {p.info.fazenda, p.info.municipio, p.info.proprietario, Relatorio::hoje()}},
        Relatorio::Linhas{Relatorio::kCabTalhoes} + Relatorio::linhasTalhoes(p),
        Relatorio::Linhas{Relatorio::kCabEstat} + Relatorio::linhasEstat(p)};
    if (caso == 2) {
      // Word pads the shorter total row to the grid; the writer itself gives each row the grid's
      // cells.
      Relatorio::Linhas s{cabSort};
      // Takes each row by value, because it is lengthened here with empty cells up to the number
      // of headings.
      for (QStringList l : sort) {
        while (l.size() < cabSort.size()) l << QString();
        s << l;
      }
      linhasEsperadas << s;
    }
    linhasEsperadas << Relatorio::Linhas{Relatorio::kCabParcelas} + Relatorio::linhasParcelas(p);
    QCOMPARE(tabelas.size(), linhasEsperadas.size());
    // Only the first row may be flagged as heading: a flag on a data row would repeat that row on
    // later pages too. The colour is that of the first shaded cell in the table.
    for (int k = 0; k < tabelas.size(); ++k) {
      QCOMPARE(tabelas[k][1].toArray(), linhas(linhasEsperadas[k]));
      const QJsonArray cab = tabelas[k][2].toArray();
      QCOMPARE(cab.first().toBool(), true);
      for (int r = 1; r < cab.size(); ++r) QCOMPARE(cab[r].toBool(), false);
      QCOMPARE(tabelas[k][3].toArray(), QJsonArray{QStringLiteral("E7ECEF")});
    }
  }

  // Stand names without a letter (registry codes, 40 digits) in every table, converted by
  // LibreOffice: every word of every cell and header is on the page, figures whole, the long
  // codes broken across lines where a column cannot hold them.
  void nomesSemLetras() {
    Relatorio::Pacote p = gerado(3, 9, 6);
    QVERIFY(p.resultado.sortimento);
    QHash<QString, QString> nomes;
    // One code for each of the three stands. The first has punctuation where a line could break;
    // the second has 40 digits and no such place.
    const QStringList codigos{QStringLiteral("3127701-0001-2345.678/90"),
                              QStringLiteral("3127701000123456789012345678901234567890"),
                              QStringLiteral("31277010001")};
    for (int i = 0; i < p.resultado.talhoes.size(); ++i) {
      // The old name is recorded before it is overwritten, so the plots can be renamed to match. A
      // plot whose stand is not in the map keeps its name.
      nomes.insert(p.resultado.talhoes[i].talhao, codigos[i]);
      p.resultado.talhoes[i].talhao = codigos[i];
    }
    for (Inventario::Parcela& pc : p.parcelas) pc.talhao = nomes.value(pc.talhao, pc.talhao);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("codigos.docx"));
    QString erro;
    QVERIFY2(Relatorio::docx(caminho, p, &erro), qPrintable(erro));
    // The profile folder inside the temporary directory keeps this run apart from any other
    // LibreOffice instance and its settings. The time limit is three minutes before scaling.
    const RunTool::Result r = RunTool::run(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
         QStringLiteral("--outdir"), dir.path(), caminho},
        {}, TimeScale::ms(180000));
    const QString pdf = dir.filePath(QStringLiteral("codigos.pdf"));
    // The converter names its output after the source file, so the presence of the PDF is what
    // shows that it worked.
    QVERIFY2(QFile::exists(pdf), r.err.constData());
    QJsonArray celulas;
    QStringList cabSort;
    // This call also fills cabSort, so it must come before the headings are collected below.
    const Relatorio::Linhas sortimento = Relatorio::linhasSortimento(p, &cabSort);
    for (const Relatorio::Linhas& tabela : {Relatorio::linhasTalhoes(p), Relatorio::linhasEstat(p),
                                            Relatorio::linhasParcelas(p), sortimento})
      for (const QStringList& l : tabela)
        for (const QString& c : l) celulas.append(c);
    for (const QStringList& cab :
         {Relatorio::kCabTalhoes, Relatorio::kCabEstat, Relatorio::kCabParcelas, cabSort})
      for (const QString& c : cab) celulas.append(c);
    // Reads each word with its box. A word is off the page when its box starts before 0 or ends
    // past the page width. A word is missing when it is neither found alone nor inside the text of
    // all words joined, which is how a code broken over several lines is still recognised.
    const RunTool::Result o = RunTool::python(QStringLiteral(R"py(
import collections, html, json, re, subprocess, sys
caixas = subprocess.run(["pdftotext", "-bbox", sys.argv[1], "-"], check=True,
                        capture_output=True, text=True).stdout
fora, palavras = [], []
for pg in caixas.split("<page ")[1:]:
    largura = float(re.search(r'width="([\d.]+)"', pg).group(1))
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" '
                         r'yMax="[\d.]+">([^<]*)</word>', pg):
        w = html.unescape(m.group(3))
        palavras.append(w)
        if float(m.group(1)) < 0 or float(m.group(2)) > largura:
            fora.append(w)
corrido = "".join(palavras)
contagem = collections.Counter(palavras)
faltam = [w for c in json.load(sys.stdin) for w in c.split()
          if contagem[w] == 0 and w not in corrido]
print(json.dumps({"fora": fora[:20], "faltam": faltam[:20]}))
)py"),
                                              {pdf}, QJsonDocument(celulas).toJson());
    QVERIFY2(o.exitCode == 0, o.err.constData());
    const QJsonObject res = QJsonDocument::fromJson(o.out).object();
    QVERIFY2(res["fora"].toArray().isEmpty(), o.out.constData());
    QVERIFY2(res["faltam"].toArray().isEmpty(), o.out.constData());
  }

  // The same figures and names of digits in the DOCX, converted by LibreOffice: each cell
  // whole on one line, the columns following what they hold.
  void numerosInteiros_data() { NumerosInteiros::linhas(); }
  void numerosInteiros() {
    QFETCH(QString, talhao);
    Relatorio::Pacote p = gerado(4, 12, 8);
    // Puts the figures and the stand name of the row into the package before it is written.
    NumerosInteiros::aplicar(&p, talhao);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("n.docx"));
    QString erro;
    QVERIFY2(Relatorio::docx(caminho, p, &erro), qPrintable(erro));
    const QString pdf = DocxOracle::convertToPdf(caminho, dir.filePath(QStringLiteral("perfil")));
    QVERIFY(!pdf.isEmpty());
    // The list holds what was found split, so an empty one means success, and a failure prints the
    // items.
    QCOMPARE(NumerosInteiros::partidos(pdf, p), QStringList());
  }

  // LibreOffice as a second reader: landscape A4 pages, the plot header repeated on every
  // page with plot rows, and a stand name holding U+0001 still opens.
  void libreOffice() {
    // Five hundred plots make the last table run over several pages, which the repeated heading
    // needs in order to be seen.
    Relatorio::Pacote p = gerado(5, 500, 0);
    // The escape takes exactly four digits, so the name is T, the control character U+0001 and the
    // digit 1. XML 1.0 does not allow that character, and a file holding it would not open.
    p.resultado.talhoes[0].talhao = QStringLiteral("T\u00011");
    p.parcelas[0].talhao = QStringLiteral("T\u00011");
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("grande.docx"));
    QString erro;
    QVERIFY2(Relatorio::docx(caminho, p, &erro), qPrintable(erro));
    // First reader: python-docx must parse the file before LibreOffice is tried.
    QVERIFY(!ler(caminho).value("body").toArray().isEmpty());
    const RunTool::Result r = RunTool::run(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
         QStringLiteral("--outdir"), dir.path(), caminho},
        {}, TimeScale::ms(180000));
    const QString pdf = dir.filePath(QStringLiteral("grande.pdf"));
    QVERIFY2(QFile::exists(pdf), r.err.constData());
    const QString info = QString::fromUtf8(RunTool::run(QStringLiteral("pdfinfo"), {pdf}).out);
    // In points, A4 on its side is about 841.9 by 595.3; the pattern leaves the decimals open.
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("Page size:\\s+841\\.\\d+ x 595\\.\\d+ pts"))),
             qPrintable(info));
    const int paginas =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    QVERIFY(paginas > 5);
    // Plot names, a P followed by digits, mark the pages that hold plot rows.
    const QRegularExpression linhaDeParcela(QStringLiteral("\\bP\\d+\\b"));
    int comParcelas = 0;
    for (int n = 1; n <= paginas; ++n) {
      // Extracts one page at a time, with the first and last page set to the same number, so each
      // heading is tied to its own page.
      const QString t = QString::fromUtf8(
          RunTool::run(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                        QString::number(n), pdf, QStringLiteral("-")})
              .out);
      // Pages without plot rows, such as those with the text and the charts, need no plot heading.
      if (!linhaDeParcela.match(t).hasMatch()) continue;
      ++comParcelas;
      QVERIFY2(t.contains(QStringLiteral("Desloc. GPS (m)")),
               qPrintable(QStringLiteral("página %1").arg(n)));
    }
    // Guards the loop above: had no page matched, it would have passed without checking anything.
    QVERIFY(comParcelas > 3);
    // The headings make LibreOffice's navigator tree, which its PDF keeps as bookmarks: the
    // title with the numbered sections under it.
    const RunTool::Result arvore = RunTool::python(
        "import json, subprocess, sys\n"
        "j = json.loads(subprocess.run(['qpdf', '--json', '--json-key=outlines', sys.argv[1]],"
        " check=True, capture_output=True).stdout)\n"
        "def nomes(o): return [x['title'] + ('>' + '|'.join(nomes(x['kids'])) if x['kids'] else '')"
        " for x in o]\n"
        "print('|'.join(nomes(j['outlines'])))",
        {pdf});
    // The mark > opens the level below, so the seven sections must hang under the title and not
    // beside it. This package has no scaled trees and hence no assortment, and the increment takes
    // number 5.
    QCOMPARE(QString::fromUtf8(arvore.out).trimmed(),
             QStringLiteral("INVENTÁRIO FLORESTAL>1. Área inventariada|2. Metodologia|3. "
                            "Resultados por talhão|4. Estatística do inventário|5. Incremento "
                            "(IMA × ICA)|6. Gráficos|7. Parcelas"));
  }
};

QTEST_MAIN(TstRelatorioDocx)
#include "tst_relatorio_docx.moc"
