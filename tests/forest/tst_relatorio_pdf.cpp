// The inventory report PDF read back by qpdf and poppler: page box, metadata, section order,
// cells, words inside the margins, one image per chart; a failed write keeps the old file.
#include <sys/resource.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <memory>

#include "base/AppTheme.h"
#include "forest/Motor.h"
#include "forest/Operacoes.h"
#include "forest/RelatorioInterno.h"
#include "tests/common/ProjetoFloresta.h"
#include "tests/common/RunTool.h"
#include "tests/common/TimeScale.h"
#include "tests/forest/NumerosInteiros.h"
#include "tests/forest/ProjetoDoisFusos.h"

namespace {

// The fullest package of the tests, shared by four of them: enough ages, plots and felled trees
// for the stratified, assortment and chart sections to appear. The strings in info are given by
// position, so their order must follow the order of its fields. The first one carries "<b>" and
// "&" so that arquivo can see them printed as plain characters rather than read as markup.
Relatorio::Pacote completo() {
  ProjetoFloresta::Tamanho t;
  t.talhoes = 6;  // three ages per material: a growth curve each
  t.parcelas = 24;
  t.arvoresPorParcela = 20;
  t.cubadasPorMaterial = 12;
  Relatorio::Pacote p = ProjetoFloresta::pacote(t);
  p.info = {QStringLiteral("Fazenda <b> & Cia"),
            QStringLiteral("Boa Vista"),
            QStringLiteral("Lençóis"),
            QStringLiteral("José"),
            QStringLiteral("Maria Silva"),
            QStringLiteral("12345/D"),
            QStringLiteral("987")};
  p.criador = QStringLiteral("Lumbrasi teste");
  return p;
}

// Runs pdftotext with "-" as the output name, which sends the text to standard output. The options
// in extra come first, ahead of the file name: with none the text is plain, with -bbox it is one
// XML word element per word with its box in points, with -layout the columns of a table stay side
// by side on one line.
QString texto(const QString& pdf, const QStringList& extra = {}) {
  const RunTool::Result r =
      RunTool::run(QStringLiteral("pdftotext"), extra + QStringList{pdf, QStringLiteral("-")});
  return QString::fromUtf8(r.out);
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data, where there is one. Each test writes into a temporary folder of its own, so
// none depends on a file or on the order of another. The Python scripts get paths as arguments and
// cell texts as JSON on standard input; what they find comes back as JSON or as an exit status.
class TstRelatorioPdf : public QObject {
  Q_OBJECT
 private slots:
  void arquivo_data() {
    QTest::addColumn<bool>("cheio");
    QTest::newRow("vazio") << false;
    QTest::newRow("todas as seções") << true;
  }
  // Writes one report and reads it back with four separate tools, so the writer is not its own
  // judge. The row decides which sections and how many images are expected; the checks on
  // structure, metadata and margins are the same for both rows.
  void arquivo() {
    QFETCH(bool, cheio);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("relatório.pdf"));
    Relatorio::Pacote p;
    if (cheio) {
      p = completo();
      // These two guard the fixture itself: the full row expects the assortment and stratified
      // headings below, and a package without that data would fail there with a far less clear
      // message.
      QVERIFY(p.resultado.sortimento);
      QVERIFY(p.resultado.estratificada.ok);
    } else {
      // Apart from these four strings the package is default-built, with no stands and no plots.
      // The values differ from one another so that each can be told apart when it is looked for in
      // the metadata and in the signature lines.
      p.info.inventario = QStringLiteral("A & B");
      p.info.crea = QStringLiteral("555");
      p.info.art = QStringLiteral("777");
      p.criador = QStringLiteral("Criador X");
    }
    QString erro;
    QVERIFY2(Relatorio::pdf(caminho, p, &erro), qPrintable(erro));
    // qpdf --check reads the whole structure of the file, and its exit status is 0 only when it
    // finds neither errors nor warnings.
    const RunTool::Result q =
        RunTool::run(QStringLiteral("qpdf"), {QStringLiteral("--check"), caminho});
    QVERIFY2(q.exitCode == 0, q.out.constData());
    const QString info = QString::fromUtf8(RunTool::run(QStringLiteral("pdfinfo"), {caminho}).out);
    // The page box is expected in whole points, 595 x 842. The margin check further down uses the
    // finer A4 size of 595.28 x 841.89, and the difference is well inside its tolerance.
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)"))),
        qPrintable(info));
    // Picks one field out of pdfinfo's "Name:   value" lines. MultilineOption makes ^ and $ match
    // at each line; without it only a field on the first line could match. A field that is absent
    // gives an empty string, which then fails the comparison.
    auto campo = [&](const char* nome) {
      return QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(QLatin1String(nome)),
                                QRegularExpression::MultilineOption)
          .match(info)
          .captured(1);
    };
    QCOMPARE(campo("Title"), QStringLiteral("Inventário Florestal — ") + p.info.inventario);
    QCOMPARE(campo("Creator"), p.criador);
    // With no "Pages:" line the capture is empty and toInt gives 0, so the check below also
    // catches output that could not be read.
    const int paginas =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    QVERIFY(paginas >= 1);

    const QString t = texto(caminho);
    // The texts that must appear in this order. The inventory's name comes second, right after the
    // main title, and the sections that do not depend on the data follow it.
    QStringList titulos{"INVENTÁRIO FLORESTAL",     p.info.inventario,
                        "1. Área inventariada",     "2. Metodologia",
                        "3. Resultados por talhão", "4. Estatística do inventário"};
    // Numbered without a gap, as the DOCX numbers them: no assortment and no charts, no
    // sections of theirs.
    if (cheio)
      titulos << "Amostragem estratificada (toda a área)"
              << "5. Sortimento e valores"
              << "6. Incremento (IMA × ICA)"
              << "7. Gráficos"
              << "8. Parcelas";
    else
      titulos << "5. Incremento (IMA × ICA)"
              << "6. Parcelas";
    // The signature block closes the report: the rule to sign on, then the CREA and ART numbers,
    // all looked for after the last section.
    titulos << "_______________________________________"
            << "Responsável técnico — CREA " + p.info.crea << "ART nº " + p.info.art;
    // pdftotext may close up the spaces of a bold centred line: the order is read without them.
    const QString junto = QString(t).remove(QLatin1Char(' '));
    // The search for each title starts where the one before it ended, so a title that is present
    // but too early is not found and the test fails. The titles lose their spaces just as the text
    // did: "2. Metodologia" is looked for as "2.Metodologia".
    int onde = 0;
    for (QString s : titulos) {
      s.remove(QLatin1Char(' '));
      const int i = junto.indexOf(s, onde);
      QVERIFY2(i >= 0, qPrintable(s + QStringLiteral("\n") + t.left(3000)));
      onde = i + s.size();
    }
    // An empty package still gives a complete report: sections without data are left out with no
    // trace of their names, and the growth section says in words that it has too little data. The
    // area is a true zero with four decimals and a decimal comma.
    if (!cheio) {
      QVERIFY(!t.contains(QStringLiteral("Sortimento")));
      QVERIFY(!t.contains(QStringLiteral("Gráficos")));
      QVERIFY(t.contains(QStringLiteral("Dados insuficientes para a curva de incremento")));
      QVERIFY(t.contains(QStringLiteral("0 talhão(ões), área útil total de 0,0000 ha.")));
    } else {
      // The character after the plot's name is part of the match, so that a name such as P1 is not
      // taken as found inside P10.
      for (const QStringList& l : Relatorio::linhasParcelas(p))
        QVERIFY2(t.contains(l[0] + QLatin1Char('\n')) || t.contains(l[0] + QLatin1Char(' ')),
                 qPrintable(l[0]));
      // One value from far inside the stands table, the thirteenth column of the third row, shows
      // that the table is printed across its width and not just in its first columns.
      QVERIFY(t.contains(Relatorio::linhasTalhoes(p)[2][12]));
      QVERIFY(t.contains(QStringLiteral("Fazenda <b> & Cia")));
      QVERIFY(t.contains(QStringLiteral("Maria Silva")));
    }

    // Every word inside the 18 mm margins (51,02 pt) of the A4 page.
    const QString caixas = texto(caminho, {QStringLiteral("-bbox")});
    // Groups 1 to 4 are left, top, right and bottom in points, with y counted downwards from the
    // top of the page as pdftotext gives it.
    const QRegularExpression w(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"));
    int palavras = 0;
    for (auto it = w.globalMatch(caixas); it.hasNext();) {
      const auto m = it.next();
      ++palavras;
      const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble(),
                   x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
      // The limits leave about half a point of slack on the 51.02 pt margin: a word must start at
      // 50.5 or later and end by 544.78 across and 791.39 down.
      QVERIFY2(x0 >= 50.5 && y0 >= 50.5 && x1 <= 595.28 - 50.5 && y1 <= 841.89 - 50.5,
               qPrintable(m.captured(0)));
    }
    // Without this a changed -bbox format would match no words, and the loop above would pass
    // without checking anything.
    QVERIFY(palavras > 50);

    // pdfimages -list prints two heading lines before its rows, hence the 2 taken off: eight lines
    // mean six images. The charts are drawn here at 10 x 10 because only their number matters.
    const QString imagens = QString::fromUtf8(
        RunTool::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), caminho}).out);
    const int graficos = Relatorio::graficos(p, QSize(10, 10)).size();
    QCOMPARE(imagens.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2, graficos);
    // The number is pinned as well, since a chart function that gave nothing would agree with a
    // report that had no images.
    QCOMPARE(graficos, cheio ? 6 : 0);
  }

  // Paper colours whatever the look: written under the dark and under the classic theme the
  // pages are the same pixels, and the darkest ink of every word box is dark.
  void papel() {
    const Relatorio::Pacote p = completo();
    QTemporaryDir dir;
    const QString escuro = dir.filePath(QStringLiteral("escuro.pdf"));
    const QString claro = dir.filePath(QStringLiteral("claro.pdf"));
    // The theme belongs to the whole application, so it has to be set before each write. The
    // second call also leaves the theme as false for the tests that run after this one.
    applyApplicationTheme(true);
    QVERIFY(Relatorio::pdf(escuro, p));
    applyApplicationTheme(false);
    QVERIFY(Relatorio::pdf(claro, p));
    // Both files are drawn in grey at 60 dpi and compared page by page, byte for byte. The word
    // boxes are in points and are scaled by 60/72, so x = 72 becomes pixel 60; each crop is at
    // least one pixel wide and high. The pixels of all words are pooled and sorted, and the
    // lightest of the darkest 1% must be below 80: of 50,000 pixels, the 500th darkest. sys.exit
    // with a text gives status 1 and puts the text on standard error, which is what the check
    // below shows.
    const RunTool::Result r = RunTool::python(QStringLiteral(R"py(
import re, subprocess, sys, tempfile, os
from PIL import Image
escuro, claro = sys.argv[1], sys.argv[2]
tmp = tempfile.mkdtemp()
def paginas(pdf, nome):
    subprocess.run(["pdftoppm", "-r", "60", "-gray", pdf, os.path.join(tmp, nome)], check=True)
    return sorted(f for f in os.listdir(tmp) if f.startswith(nome + "-"))
a, b = paginas(escuro, "e"), paginas(claro, "c")
if len(a) != len(b) or not a:
    sys.exit("pages: %d vs %d" % (len(a), len(b)))
for x, y in zip(a, b):
    ia, ib = Image.open(os.path.join(tmp, x)), Image.open(os.path.join(tmp, y))
    if ia.size != ib.size or ia.tobytes() != ib.tobytes():
        sys.exit("page %s differs between the themes" % x)
caixas = subprocess.run(["pdftotext", "-bbox", escuro, "-"], check=True,
                        capture_output=True, text=True).stdout
escala = 60 / 72.0
tinta, palavras = [], 0
for n, pagina in enumerate(caixas.split("<page ")[1:]):
    img = Image.open(os.path.join(tmp, a[n]))
    for m in re.finditer(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)"', pagina):
        x0, y0, x1, y1 = (float(v) * escala for v in m.groups())
        box = img.crop((int(x0), int(y0), max(int(x0) + 1, int(x1 + 0.999)), max(int(y0) + 1, int(y1 + 0.999))))
        tinta.extend(box.getdata())
        palavras += 1
tinta.sort()
escuros = tinta[:max(1, len(tinta) // 100)]
print(palavras, escuros[-1])
if palavras < 50 or escuros[-1] >= 80:
    sys.exit("the darkest 1%% of the text pixels reach %d" % escuros[-1])
)py"),
                                              {escuro, claro});
    QVERIFY2(r.exitCode == 0, r.err.constData());
  }

  // The plot table gives each plot in its stand's zone, named, in the convention a GPS takes.
  void parcelasDeDoisFusos_data() { ProjetoDoisFusos::linhas(); }
  void parcelasDeDoisFusos() {
    // The column norte is declared by ProjetoDoisFusos::linhas. The same value builds the project
    // and picks the expected rows, so the two always speak of the same hemisphere case.
    QFETCH(bool, norte);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("r.pdf"));
    QString erro;
    QVERIFY2(Relatorio::pdf(caminho, Lumbrasi::pacote(ProjetoDoisFusos::projeto(norte)), &erro),
             qPrintable(erro));
    const QStringList linhas = texto(caminho, {QStringLiteral("-layout")}).split('\n');
    // A row is found by its plot name plus a space and split at runs of white space, and its first
    // five pieces are compared. The expected cells therefore cannot hold spaces themselves. If no
    // line matches, lida stays empty and the comparison fails.
    for (const QStringList& e : ProjetoDoisFusos::esperado(norte)) {
      QStringList lida;
      for (const QString& l : linhas)
        if (l.trimmed().startsWith(e[0] + QLatin1Char(' ')))
          lida = l.trimmed().split(QRegularExpression(QStringLiteral("\\s+"))).mid(0, 5);
      QCOMPARE(lida, e);
    }
  }

  // Tables on paper: no word of a cell is broken inside, and a table that runs onto the next
  // page starts there again with its header row.
  void tabelas() {
    ProjetoFloresta::Tamanho t;
    t.talhoes = 6;
    t.parcelas = 90;  // the plots table runs over pages
    t.arvoresPorParcela = 8;
    Relatorio::Pacote p = ProjetoFloresta::pacote(t);
    p.info.inventario = QStringLiteral("Tabelas");
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("t.pdf"));
    QVERIFY(Relatorio::pdf(caminho, p));
    // The plots' section number ("7."), as the report numbers it.
    const QString parcelas =
        Relatorio::tituloDaSecao(Relatorio::Secao::Parcelas, p,
                                 int(Relatorio::graficos(p, QSize(10, 10)).size()))
            .section(' ', 0, 0);
    // Every cell and header of the three tables goes to the script, which counts words: a cell may
    // wrap between its words, but not inside one.
    QJsonArray celulas;
    for (const Relatorio::Linhas& tabela :
         {Relatorio::linhasTalhoes(p), Relatorio::linhasEstat(p), Relatorio::linhasParcelas(p)})
      for (const QStringList& l : tabela)
        for (const QString& c : l) celulas.append(c);
    for (const QStringList& cab :
         {Relatorio::kCabTalhoes, Relatorio::kCabEstat, Relatorio::kCabParcelas})
      for (const QString& c : cab) celulas.append(c);
    // A word that the cells hold n times must be in the PDF at least n times as a whole; one
    // broken across lines is read as two other words and its count falls short. For the headers,
    // words are sorted by top and then left, and each page after the one with the section number
    // must have "Parcela" and "Talhão" among its first twelve. The walk stops at a page that shows
    // no plot name there, except that the first following page is always checked.
    const RunTool::Result r = RunTool::python(QStringLiteral(R"py(
import collections, json, re, subprocess, sys
caixas = subprocess.run(["pdftotext", "-bbox", sys.argv[1], "-"], check=True,
                        capture_output=True, text=True).stdout
paginas = []
for pg in caixas.split("<page ")[1:]:
    palavras = [(float(m.group(2)), float(m.group(1)), m.group(3)) for m in re.finditer(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', pg)]
    paginas.append(sorted(palavras))
import html
no_pdf = collections.Counter(html.unescape(w) for pg in paginas for _, _, w in pg)
nas_celulas = collections.Counter(w for c in json.load(sys.stdin) for w in c.split())
partidas = sorted(w for w, n in nas_celulas.items() if no_pdf[w] < n)
# Pages after the one where the plots table starts: each begins with its header row.
cabecalho = ["Parcela", "Talhão", "E", "(m)", "N", "(m)"]
inicio = next(i for i, pg in enumerate(paginas) if any(w == sys.argv[2] for _, _, w in pg))
sem = []
for i in range(inicio + 1, len(paginas)):
    primeiras = [w for _, _, w in paginas[i][:12]]
    if not any(w.startswith("P") and w[1:].isdigit() for w in primeiras[:30]) and i > inicio + 1:
        break  # the table ended before this page
    if not all(h in primeiras for h in cabecalho[:2]):
        sem.append(i + 1)
print(json.dumps({"partidas": partidas[:20], "paginasSemCabecalho": sem,
                  "paginas": len(paginas) - inicio}))
)py"),
                                              {caminho, parcelas}, QJsonDocument(celulas).toJson());
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // Three pages from the start of the plots section mean at least two page breaks, so the header
    // check has something to look at.
    QVERIFY2(o["paginas"].toInt() >= 3, r.out.constData());
    QVERIFY2(o["partidas"].toArray().isEmpty(), r.out.constData());
    QVERIFY2(o["paginasSemCabecalho"].toArray().isEmpty(), r.out.constData());
  }

  // The stands table with long species and materials keeps every column inside the page's
  // margins: each header word and each value read back where the page has room for it.
  void tabelaLarga_data() {
    QTest::addColumn<QString>("especie");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("talhao");
    QTest::newRow("long species and material") << "Eucalyptus urophylla × grandis"
                                               << "Clone AEC 144 seminal" << QString();
    QTest::newRow("long words in three columns") << "Eucalyptus urograndis"
                                                 << "Clonalseminal AEC144"
                                                 << "Talhão Boaesperança-Norte";
  }
  void tabelaLarga() {
    QFETCH(QString, especie);
    QFETCH(QString, material);
    QFETCH(QString, talhao);
    ProjetoFloresta::Tamanho t;
    t.talhoes = 5;
    t.parcelas = 15;
    Relatorio::Pacote p = ProjetoFloresta::pacote(t);
    int k = 0;
    // The names are changed in the finished results, after the calculation, so the figures stay
    // those of the generated project. The counter k keeps the long stand names distinct, ending in
    // 1 to 5; an empty talhao leaves the generated names alone.
    for (Inventario::ResumoTalhao& r : p.resultado.talhoes) {
      if (!talhao.isEmpty()) r.talhao = talhao + QString::number(++k);
      r.especie = especie;
      r.material = material;
      r.classeSitio = QStringLiteral("II");
      r.sitio = 27.35;
    }
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("largo.pdf"));
    QVERIFY(Relatorio::pdf(caminho, p));
    QJsonArray celulas;
    for (const QStringList& l : Relatorio::linhasTalhoes(p))
      for (const QString& c : l) celulas.append(c);
    // Pins the text of the last column before the PDF is read: 27.35 is rounded to one decimal,
    // written with a comma and followed by the class in brackets. The script then looks for those
    // same pieces on the page.
    QCOMPARE(Relatorio::linhasTalhoes(p).first().last(), QStringLiteral("27,4 (II)"));
    // The page width is read from the file and the margin is 18 mm in points, 18 / 25.4 * 72 =
    // 51.02, with one point of slack on each side. The missing words are found by counting, so a
    // value shared by several rows must be printed as many times as it occurs. "Sítio (m)" is
    // looked for in the running text, where the two words must stand together.
    const RunTool::Result r = RunTool::python(QStringLiteral(R"py(
import collections, html, json, re, subprocess, sys
caixas = subprocess.run(["pdftotext", "-bbox", sys.argv[1], "-"], check=True,
                        capture_output=True, text=True).stdout
pg = caixas.split("<page ")[1:]
largura = float(re.search(r'width="([\d.]+)"', pg[0]).group(1))
margem = 18 / 25.4 * 72
fora, palavras = [], collections.Counter()
for p in pg:
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"[^>]*>([^<]*)</word>', p):
        w = html.unescape(m.group(3))
        palavras[w] += 1
        if float(m.group(1)) < margem - 1 or float(m.group(2)) > largura - margem + 1:
            fora.append(w)
texto = subprocess.run(["pdftotext", sys.argv[1], "-"], check=True, capture_output=True,
                       text=True).stdout
celulas = collections.Counter(w for c in json.load(sys.stdin) for w in c.split())
faltam = sorted(w for w, n in celulas.items() if palavras[w] < n)
print(json.dumps({"fora": fora[:20], "faltam": faltam[:20], "sitio": "Sítio (m)" in texto}))
)py"),
                                              {caminho}, QJsonDocument(celulas).toJson());
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QVERIFY2(o["fora"].toArray().isEmpty(), r.out.constData());
    QVERIFY2(o["faltam"].toArray().isEmpty(), r.out.constData());
    QVERIFY2(o["sitio"].toBool(), r.out.constData());
  }

  // Every table keeps every column on the printed page whatever the names: on the pages as
  // poppler renders them each word of the text layer lies inside the margins and is inked to
  // its end (a word cut off by the page's edge is in the text layer but not on paper), and the
  // letters of every cell and header are there, a word too long for its column broken into
  // lines.
  void tabelasNaPagina_data() {
    // The species column holds two names separated by "|", one for each of the two materials in
    // the project.
    QTest::addColumn<QString>("especie");   // %1: 1 or 2, the stand's material
    QTest::addColumn<QString>("material");  // empty: as the window leaves it
    QTest::addColumn<QString>("talhao");    // %1: the stand's number; empty: as generated
    QTest::addColumn<QString>("fazenda");
    QTest::newRow("species named, material empty")
        << "Eucalyptus urophylla × grandis|Eucalyptus camaldulensis"
        << ""
        << ""
        << "Boa Vista";
    QTest::newRow("long species, material and stand names")
        << "Eucalyptus urophylla × grandis (híbrido)|Corymbia citriodora"
        << "Clone AEC 144 seminal de Minas Gerais %1"
        << "Talhão Fazenda Santa Bárbara d'Oeste Gleba Norte %1"
        << "Fazenda Santa Bárbara d'Oeste e Adjacências";
    QTest::newRow("unbroken names")
        << "EucalyptusUrophyllaXGrandisHíbridoDeMinas|Eucalyptus camaldulensis"
        << "CloneAEC144SeminalDeMinasGeraisLoteDaFazenda%1"
        << "TalhãoSemEspaçosDaFazendaSantaBárbaraGlebaNorte%1"
        << "FazendaSantaBárbaraDoOesteEAdjacênciasGlebaNorte";
    // Names without a letter (registry and property codes) are names too.
    QTest::newRow("stand names of digits")
        << "Eucalyptus urophylla × grandis|Eucalyptus camaldulensis"
        << ""
        << "3127701-0001-2345.678/9%1"
        << "Boa Vista";
    QTest::newRow("stand codes of 40 digits")
        << "Eucalyptus urophylla × grandis (híbrido)|Corymbia citriodora"
        << "Clone AEC 144 seminal de Minas Gerais %1"
        << "312770100012345678901234567890123456789%1"
        << "Boa Vista";
  }
  // The names are put into the project before the package is made from it, because the results are
  // reached through the materials: strata, felled trees and equations must agree on them. The
  // stand names are only labels at that point and are replaced afterwards in the package.
  void tabelasNaPagina() {
    QFETCH(QString, especie);
    QFETCH(QString, material);
    QFETCH(QString, talhao);
    QFETCH(QString, fazenda);
    ProjetoFloresta::Tamanho t;
    t.talhoes = 6;
    t.parcelas = 24;
    t.arvoresPorParcela = 20;
    t.cubadasPorMaterial = 12;
    Lumbrasi::Projeto pr = ProjetoFloresta::estratificado(t);
    // The felled trees and equations follow their material's new name.
    const auto novoMaterial = [&](const QString& m) {
      return material.isEmpty() ? especie.split('|').value(m.right(1).toInt() - 1)
                                : material.arg(m.right(1));
    };
    for (Inventario::ArvoreCubada& a : pr.dados.cubagem) a.material = novoMaterial(a.material);
    // The keys of a QMap cannot be changed in place, so the equations are moved into a new map
    // under their new names.
    QMap<QString, Lumbrasi::Equacao> equacoes;
    for (auto it = pr.equacoes.cbegin(); it != pr.equacoes.cend(); ++it)
      equacoes.insert(novoMaterial(it.key()), it.value());
    pr.equacoes = equacoes;
    for (int i = 0; i < pr.dados.estratos.size(); ++i) {
      Inventario::Estrato& e = pr.dados.estratos[i];
      // The species is taken from the digit at the end of the old material name, so this line must
      // come before the one that overwrites or empties that name.
      e.especie = especie.split('|').value(e.material.right(1).toInt() - 1);
      e.material = material.isEmpty() ? QString() : material.arg(e.material.right(1));
    }
    Relatorio::Pacote p = Lumbrasi::pacote(pr);
    p.info.fazenda = fazenda;
    // Shows that the renamed materials still lead to their equations and felled trees well enough
    // for an assortment, whose table is checked below with the others.
    QVERIFY(p.resultado.sortimento);
    // The stands' names in every table, as the package gives them to the report.
    if (!talhao.isEmpty()) {
      // Maps each old stand name to its new one. The old name is stored before it is overwritten,
      // and the plots and their results are then renamed through the map, so every table names the
      // same stand alike. A name the map does not know is kept.
      QHash<QString, QString> nomes;
      for (int i = 0; i < p.resultado.talhoes.size(); ++i) {
        nomes.insert(p.resultado.talhoes[i].talhao, talhao.arg(i + 1));
        p.resultado.talhoes[i].talhao = talhao.arg(i + 1);
      }
      for (Inventario::Parcela& pc : p.parcelas) pc.talhao = nomes.value(pc.talhao, pc.talhao);
      for (Inventario::ResultadoParcela& rp : p.resultado.parcelas)
        rp.talhao = nomes.value(rp.talhao, rp.talhao);
    }
    QCOMPARE(p.resultado.talhoes.size(), 6);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("nomes.pdf"));
    QVERIFY(Relatorio::pdf(caminho, p));
    QJsonArray celulas{fazenda};
    QStringList cabSortimento;
    // The assortment's header is filled in by this call, not held in a constant like the other
    // three, so the call must come before cabSortimento is used below.
    const Relatorio::Linhas sortimento = Relatorio::linhasSortimento(p, &cabSortimento);
    for (const Relatorio::Linhas& tabela : {Relatorio::linhasTalhoes(p), Relatorio::linhasEstat(p),
                                            Relatorio::linhasParcelas(p), sortimento})
      for (const QStringList& l : tabela)
        for (const QString& c : l) celulas.append(c);
    for (const QStringList& cab :
         {Relatorio::kCabTalhoes, Relatorio::kCabEstat, Relatorio::kCabParcelas, cabSortimento})
      for (const QString& c : cab) celulas.append(c);
    // Text cut off at the edge is still in the text layer, so the script also looks at the pixels:
    // at 150 dpi the right half of each word's box must hold one darker than 128. A word too long
    // for its column may be broken, so a cell's word passes if it stands whole or is found in all
    // the printed words joined without spaces. The right-most ink of any page is measured too,
    // which takes in rules and charts as well as letters.
    const RunTool::Result r = RunTool::python(QStringLiteral(R"py(
import collections, html, json, os, re, subprocess, sys, tempfile
from PIL import Image
pdf = sys.argv[1]
tmp = tempfile.mkdtemp()
dpi = 150
subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", pdf, os.path.join(tmp, "p")], check=True)
imagens = sorted(f for f in os.listdir(tmp) if f.startswith("p-"))
caixas = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True,
                        text=True).stdout
paginas = caixas.split("<page ")[1:]
largura = float(re.search(r'width="([\d.]+)"', paginas[0]).group(1))
altura = float(re.search(r'height="([\d.]+)"', paginas[0]).group(1))
margem = 18 / 25.4 * 72
escala = dpi / 72.0
fora, cortadas, palavras = [], [], []
for n, pg in enumerate(paginas):
    img = Image.open(os.path.join(tmp, imagens[n]))
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                         r'yMax="([\d.]+)">([^<]*)</word>', pg):
        x0, y0, x1, y1 = (float(v) for v in m.groups()[:4])
        w = html.unescape(m.group(5))
        # A line a page break splits is drawn again past the break, where the page's clip
        # hides it: in the text layer, not on paper.
        if y1 < margem - 1 or y0 > altura - margem + 1:
            continue
        palavras.append(w)
        if x0 < margem - 1 or x1 > largura - margem + 1:
            fora.append(w)
        # The right half of the word's box holds ink: its end was printed.
        caixa = img.crop((int((x0 + x1) / 2 * escala), int(y0 * escala),
                          max(int((x0 + x1) / 2 * escala) + 1, int(x1 * escala + 0.999)),
                          max(int(y0 * escala) + 1, int(y1 * escala + 0.999))))
        if min(caixa.getdata()) >= 128:
            cortadas.append("%s (%d: %.1f %.1f)" % (w, n + 1, x0, y0))
# The right-most ink of every page, in points.
tinta = 0.0
for f in imagens:
    img = Image.open(os.path.join(tmp, f)).point(lambda v: 255 if v < 200 else 0)
    caixa = img.getbbox()
    if caixa:
        tinta = max(tinta, caixa[2] / escala)
corrido = "".join(palavras)
contagem = collections.Counter(palavras)
faltam = []
for c in json.load(sys.stdin):
    for w in c.split():
        if contagem[w] == 0 and w not in corrido:
            faltam.append(w)
print(json.dumps({"fora": fora[:20], "cortadas": cortadas[:20], "faltam": faltam[:20],
                  "tinta": round(tinta, 1), "margem": round(largura - margem, 1)}))
)py"),
                                              {caminho}, QJsonDocument(celulas).toJson());
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // The measured figures are written to the log even when the test passes.
    qInfo("%s", r.out.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QVERIFY2(o["fora"].toArray().isEmpty(), r.out.constData());
    QVERIFY2(o["cortadas"].toArray().isEmpty(), r.out.constData());
    QVERIFY2(o["faltam"].toArray().isEmpty(), r.out.constData());
    // Ink may reach one point past the right margin, the same slack the words have.
    QVERIFY2(o["tinta"].toDouble() <= o["margem"].toDouble() + 1, r.out.constData());
  }

  // A section heading never ends a page with its section on the next: over reports of many
  // sizes (which move the headings along the pages), no page has a heading as its last text
  // with nothing inked below it (a chart, a table's rules).
  // Figures of eight digits and stand names of digits only (a figure, codes of 24 and 40
  // digits) are never broken across lines: pdftotext -layout finds every such cell of the
  // stands', statistics' and plots' tables whole on one line.
  void numerosInteiros_data() { NumerosInteiros::linhas(); }
  void numerosInteiros() {
    QFETCH(QString, talhao);
    ProjetoFloresta::Tamanho t;
    t.talhoes = 4;
    t.parcelas = 12;
    t.cubadasPorMaterial = 8;
    Relatorio::Pacote p = ProjetoFloresta::pacote(t);
    // The package is changed before it is written, and the same changed package is then given to
    // partidos, which needs it to know which cells to look for in the file.
    NumerosInteiros::aplicar(&p, talhao);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("n.pdf"));
    QVERIFY(Relatorio::pdf(caminho, p));
    // Comparing with an empty list, rather than testing for emptiness, gives a failure message
    // that shows how the list differs.
    QCOMPARE(NumerosInteiros::partidos(caminho, p), QStringList());
  }

  // Writes twelve reports of growing size so that the headings fall at many heights on the page,
  // and looks in each for a heading left alone at the bottom.
  void tituloComASecao() {
    int paginas = 0;
    for (int talhoes = 1; talhoes <= 12; ++talhoes) {
      ProjetoFloresta::Tamanho t;
      t.talhoes = talhoes;
      // The number of plots does not grow evenly: 1 stand has 3 + 5 = 8 plots, 3 stands have 9 +
      // 15 = 24 and 4 stands have 12 + 0 = 12. Odd sizes have felled trees and even ones have
      // none, which changes what comes before the later headings.
      t.parcelas = 3 * talhoes + (talhoes % 4) * 5;
      t.cubadasPorMaterial = talhoes % 2 ? 8 : 0;
      const Relatorio::Pacote p = ProjetoFloresta::pacote(t);
      const int graficos = int(Relatorio::graficos(p, QSize(10, 10)).size());
      QJsonArray secoes;
      // A section the report leaves out has an empty title and is skipped. The number of charts is
      // passed along because the numbering of the later sections depends on whether there are any.
      for (Relatorio::Secao s :
           {Relatorio::Secao::Area, Relatorio::Secao::Metodologia, Relatorio::Secao::Resultados,
            Relatorio::Secao::Estatistica, Relatorio::Secao::Sortimento,
            Relatorio::Secao::Incremento, Relatorio::Secao::Graficos, Relatorio::Secao::Parcelas})
        if (!Relatorio::tituloDaSecao(s, p, graficos).isEmpty())
          secoes << Relatorio::tituloDaSecao(s, p, graficos);
      QTemporaryDir dir;
      const QString caminho = dir.filePath(QStringLiteral("r.pdf"));
      QVERIFY(Relatorio::pdf(caminho, p));
      // The last line of a page is made of the words whose top lies within 2 pt of the lowest one.
      // If their joined text is exactly a section title, the page below it is searched for ink,
      // starting two pixels under the words. At 72 dpi a pixel is a point, so the boxes need no
      // scaling. Ink there means a chart or the rules of a table follow, and the heading is not
      // alone.
      const RunTool::Result r = RunTool::python(QStringLiteral(R"py(
import html, json, os, re, subprocess, sys, tempfile
from PIL import Image
pdf, secoes = sys.argv[1], json.load(sys.stdin)
tmp = tempfile.mkdtemp()
dpi = 72
subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", pdf, os.path.join(tmp, "p")], check=True)
imagens = sorted(f for f in os.listdir(tmp) if f.startswith("p-"))
caixas = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True,
                        text=True).stdout
sozinhos = []
paginas = caixas.split("<page ")[1:]
for n, pg in enumerate(paginas):
    palavras = [(float(m.group(2)), float(m.group(1)), float(m.group(3)), html.unescape(m.group(4)))
                for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" '
                                     r'yMax="([\d.]+)">([^<]*)</word>', pg)]
    if not palavras:
        continue
    fundo = max(p[0] for p in palavras)
    linha = [p for p in sorted(palavras) if p[0] > fundo - 2]
    texto = " ".join(w for _, _, _, w in linha)
    if texto not in secoes:
        continue
    img = Image.open(os.path.join(tmp, imagens[n])).point(lambda v: 255 if v < 200 else 0)
    largura, altura = img.size
    abaixo = img.crop((0, int(max(y for _, _, y, _ in linha)) + 2, largura, altura)).getbbox()
    if not abaixo:
        sozinhos.append("%d: %s" % (n + 1, texto))
print(json.dumps({"sozinhos": sozinhos, "paginas": len(paginas)}))
)py"),
                                                {caminho}, QJsonDocument(secoes).toJson());
      QVERIFY2(r.exitCode == 0, r.err.constData());
      const QJsonObject o = QJsonDocument::fromJson(r.out).object();
      QVERIFY2(o["sozinhos"].toArray().isEmpty(),
               qPrintable(QStringLiteral("%1 talhões: %2").arg(talhoes).arg(r.out.constData())));
      paginas += o["paginas"].toInt();
    }
    // More than two pages per report on average, so that the twelve reports do have page ends to
    // examine.
    QVERIFY(paginas > 24);
  }

  // The window writes on a worker thread: the three writers there, side by side.
  void emOutraThread() {
    // One package is read by three threads at once and is const here, so the test also asks that
    // none of the writers needs to change it or depends on state shared with the others.
    const Relatorio::Pacote p = completo();
    QTemporaryDir dir;
    bool ok[3] = {false, false, false};
    // QThread::create leaves the thread object to its caller, hence the unique_ptr. Each lambda
    // writes its own element of ok, so no lock is needed, and the array is read only after wait
    // has returned for all three.
    std::unique_ptr<QThread> t[3] = {
        std::unique_ptr<QThread>(QThread::create(
            [&] { ok[0] = Relatorio::pdf(dir.filePath(QStringLiteral("a.pdf")), p); })),
        std::unique_ptr<QThread>(QThread::create(
            [&] { ok[1] = Relatorio::docx(dir.filePath(QStringLiteral("a.docx")), p); })),
        std::unique_ptr<QThread>(QThread::create(
            [&] { ok[2] = Relatorio::xlsx(dir.filePath(QStringLiteral("a.xlsx")), p); }))};
    for (auto& x : t) x->start();
    // The wait has a limit, scaled by TimeScale, so that writers blocking one another end as a
    // failed test and not as one that hangs.
    for (auto& x : t) QVERIFY(x->wait(TimeScale::timeout(60000)));
    QVERIFY(ok[0] && ok[1] && ok[2]);
    const RunTool::Result q = RunTool::run(
        QStringLiteral("qpdf"), {QStringLiteral("--check"), dir.filePath(QStringLiteral("a.pdf"))});
    QCOMPARE(q.exitCode, 0);
    // The heading of the last section must be there exactly once, which shows that the file is
    // complete and that its text was not mixed up by the writers beside it.
    QCOMPARE(texto(dir.filePath(QStringLiteral("a.pdf"))).count(QStringLiteral("8. Parcelas")), 1);
  }

  // Two ways for a write to fail: a folder that does not exist, and a disk write refused halfway.
  // Both must return false with a message that names the path and the reason, and leave no partial
  // file.
  void falhas() {
    QTemporaryDir dir;
    QString erro;
    const QString sem = dir.filePath(QStringLiteral("falta/r.pdf"));
    QVERIFY(!Relatorio::pdf(sem, Relatorio::Pacote{}, &erro));
    QCOMPARE(
        erro,
        QStringLiteral("Não foi possível criar o PDF:\n%1\nMotivo: pasta inexistente.").arg(sem));
    // Neither the file nor its missing folder may have been made on the way to the error.
    QVERIFY(!QFile::exists(sem));

    // A file-size limit (the tests run as root, so permissions do not stop a write).
    const QString velho = dir.filePath(QStringLiteral("r.pdf"));
    {
      QFile f(velho);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The block around these lines closes the file at its end, so the old text is on disk before
      // the limit is set and the report is written over it.
      f.write("relatório antigo");
    }
    // By default a write past the limit raises SIGXFSZ, which ends the process. With the signal
    // ignored the write fails with an error instead, and that is the path to be tested.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
    // back afterwards.
    rlimit pouco = antes;
    pouco.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &pouco), 0);
    erro.clear();
    // The result is kept and checked only after the limit is restored: a failing QVERIFY returns
    // from the slot at once and would leave the 4096-byte limit on the whole process.
    const bool ok = Relatorio::pdf(velho, completo(), &erro);
    setrlimit(RLIMIT_FSIZE, &antes);
    QVERIFY(!ok);
    QCOMPARE(erro,
             QStringLiteral("Não foi possível criar o PDF:\n%1\nMotivo: arquivo maior que o limite "
                            "permitido.")
                 .arg(velho));
    // The old report must still be there byte for byte, and the folder listing must show that file
    // alone, so a temporary file left behind by the failed write would also fail the test.
    QFile f(velho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("relatório antigo"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.pdf")});
  }
};

// The class carries Q_OBJECT inside a .cpp file, so the code moc generates for it is included
// below, after the class is fully declared; without it the program would not link.
QTEST_MAIN(TstRelatorioPdf)
#include "tst_relatorio_pdf.moc"
