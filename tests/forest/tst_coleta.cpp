// Field data: the measurement CSV reader, situations, the file decoding, the crew CSV read
// back by Python's csv, KML and GPX read by ogrinfo and checked by xmllint; plot checks.
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "forest/Coleta.h"
#include "forest/Conferencia.h"
#include "forest/Interno.h"
#include "tests/common/RunTool.h"

using namespace Inventario;

namespace {
constexpr double kPi = 3.141592653589793;

// Returns the full path. The file is closed when `f` goes out of scope, so its bytes are on disk
// before another program opens it.
QString gravar(const QTemporaryDir& d, const QString& nome, const QByteArray& b) {
  const QString c = d.filePath(nome);
  QFile f(c);
  f.open(QIODevice::WriteOnly);
  f.write(b);
  return c;
}

// Plots whose names are hard on the writers: XML markup, quotes, the CSV separator, a line break,
// a control character, and first characters that a spreadsheet takes for a formula. The block name
// alternates too, with "@Sul" at even indexes.
QVector<Parcela> parcelas() {
  QVector<Parcela> v;
  const char* nomes[] = {"P-01",        "A&B <x> \"q\"", "=HYPERLINK(\"x\")", "P;4", "-2+3",
                         "Linha\nnova", "Eté\x01"};
  // The bound has to follow the number of entries in `nomes`.
  for (int i = 0; i < 7; ++i) {
    Parcela p;
    p.nome = QString::fromUtf8(nomes[i]);
    p.talhao = i % 2 ? QStringLiteral("Talhão 1") : QStringLiteral("@Sul");
    p.x = 500000.1234 + i;
    p.y = 7400000.5 - i;
    v << p;
  }
  return v;
}
}  // namespace

class TstColeta : public QObject {
  Q_OBJECT
 private slots:
  // A situation may be a whole word, a beginning of it or one letter, in either case. Text that is
  // not recognised, and an empty cell, give `Normal`.
  void situacoes_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("sit");
    const QList<QPair<const char*, Situacao>> casos = {
        {"Dominante", Dominante}, {"D", Dominante}, {"bifurcada", Bifurcada},
        {"Quebrada", Quebrada},   {"MORTA", Morta}, {"falha", Falha},
        {"Cova", Falha},          {"", Normal},     {"x", Normal},
        {"Não", Normal},          {" n ", Normal},  {"m", Morta}};
    for (const auto& c : casos)
      QTest::newRow(c.first) << QString::fromUtf8(c.first) << int(c.second);
  }
  void situacoes() {
    QFETCH(QString, texto);
    QFETCH(int, sit);
    QCOMPARE(int(situacaoDoTexto(texto)), sit);
  }

  // Besides dropping accents it lowers the case, and it leaves the space and the "º" in place;
  // header and situation texts can then be compared in one form.
  void semAcentos() {
    QCOMPARE(semAcento(QStringLiteral("ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇ Nº")),
             QStringLiteral("aaaaaeeeeiiiiooooouuuuc nº"));
  }

  // `esperado` has two forms: with slashes it gives num/linha/medida/altura/sit/obs per tree,
  // without them only the tree numbers. `cap` is true when measures are to be kept as
  // circumferences.
  void leitura_data() {
    QTest::addColumn<QString>("csv");
    QTest::addColumn<bool>("cap");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("esperado");  // plot:num/linha/medida/altura/sit/obs …
    // Blank lines do not count as data, so a header followed by them is an empty file.
    QTest::newRow("só cabeçalho") << "Parcela;CAP\n\n\n"
                                  << true << "Arquivo vazio."
                                  << "";
    QTest::newRow("sem medida") << "Parcela;Altura\nP1;12" << true
                                << "O arquivo precisa das colunas Parcela e CAP (ou DAP)."
                                << "";
    // Neither row names a plot and there is none above to continue, so no tree can be placed.
    QTest::newRow("nenhuma") << "Parcela;CAP\n;12\n  ;3" << true << "Nenhuma árvore lida."
                             << "";
    // A row with its Parcela cell empty (or cut short before it) continues the plot above.
    QTest::newRow("continuação")
        << "Parcela;Num;CAP\nA;1;30\n;;31\n  ;;32\nB;1;40\n;5;41\n;;42\nA;9;33" << true << ""
        << "A:1|2|3|9 B:1|5|6";
    // The plot column is last here: "31" ends before reaching it and "32;" leaves it empty, and
    // both stay in plot A.
    QTest::newRow("continuação sem a coluna") << "CAP;Parcela\n30;A\n31\n32;" << true << ""
                                              << "A:1|2|3";
    QTest::newRow("sete colunas")
        << "Parcela;Árvore;Talhão;CAP (cm);Altura (m);Situação;Obs\r\np1;4;T;31,4;12,5;morta; seca "
           "\r\nP1 ;;T;;;;"
        << true << ""
        << "P1:4/0/31.4/12.5/4/seca|5/0/0/0/0/";
    // The tab is the separator although a ";" stands in a header, so "N;x" is one unknown column
    // and the tree is numbered 1. The diameter 10 is stored as 10 times pi because `cap` is true.
    QTest::newRow("tab") << "Parcela\tDAP\tN;x\nP\t10\t2" << true << ""
                         << "P:1/0/31.4159265358979/0/0/";
    // One ";" and one "," in the header: the semicolon wins the tie, which leaves the comma free
    // as the decimal mark in "1,5".
    QTest::newRow("virgulas iguais") << "Parcela;DAP,x\nP;1,5" << false << ""
                                     << "P:1/0/1.5/0/0/";
    // A circumference is turned into a diameter when `cap` is false: 31.4 / pi = 9.99493.
    QTest::newRow("cap para dap") << "Parcela;CAP\nP;31,4" << false << ""
                                  << "P:1/0/9.99493042617103/0/0/";
    // A tree with an empty, zero or unreadable number takes the one after the number above it in
    // its own plot: blank after 2 gives 3, blank after 7 gives 8, and the final 0 gives 9. Plot B
    // starts again at 1.
    QTest::newRow("numeração")
        << "Parcela;Num;CAP\nA;1;30\nA;2;30\nA;;30\nA;7;30\nA;;30\nB;x;30\nA;0;30" << true << ""
        << "A:1|2|3|7|8|9 B:1";
    // With no situation column, a tree without a measure is taken as missing (5). In the
    // seven-column row above, the column exists and its empty cell is read as normal (0).
    QTest::newRow("falha sem situação") << "Parcela;CAP\nP;" << true << ""
                                        << "P:1/0/0/0/5/";
    // A comma decimal in the file: its points group thousands, and "12.5" and "3.9" are refused.
    QTest::newRow("milhar") << "Parcela;CAP;Linha;HT\nP;1.234,5;2;12,5\nP;12.5;3.9;x" << true << ""
                            << "P:1/2/1234.5/12.5/0/|2/0/0/0/0/";
  }
  void leitura() {
    QFETCH(QString, csv);
    QFETCH(bool, cap);
    QFETCH(QString, erro);
    QFETCH(QString, esperado);
    const Coleta c = lerColetaCsv(csv, cap);
    QCOMPARE(c.erroLeitura, erro);
    if (!erro.isEmpty()) {
      // A reading error comes with no plots at all, so a caller cannot go on with half a file.
      QVERIFY(c.parcelas.isEmpty());
      return;
    }
    QStringList partes;
    int total = 0;
    for (auto it = c.parcelas.constBegin(); it != c.parcelas.constEnd(); ++it) {
      QStringList arv;
      for (const Arvore& a : it.value()) {
        ++total;
        if (esperado.contains(QLatin1Char('/')))
          arv << QStringLiteral("%1/%2/%3/%4/%5/%6")
                     .arg(a.num)
                     .arg(a.linha)
                     .arg(QString::number(a.medida, 'g', 15))
                     .arg(a.altura)
                     .arg(int(a.sit))
                     .arg(a.obs);
        else
          arv << QString::number(a.num);
      }
      partes << it.key() + QLatin1Char(':') + arv.join(QLatin1Char('|'));
    }
    QCOMPARE(partes.join(QLatin1Char(' ')), esperado);
    // `linhas` counts the trees read, not the lines of the file; blank lines and the header stay
    // out.
    QCOMPARE(c.linhas, total);
  }

  // Every number of a file by the one convention all its cells decide; each refused cell and
  // repeated tree named with its line, each column not understood named.
  void convencao_data() {
    // The five columns are one outcome: the trees kept, the cells refused, the values only
    // suspected, and the error that stops the whole import. A refused cell leaves 0 in its field
    // and the tree stays.
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("arvores");  // num/linha/medida/altura per tree
    QTest::addColumn<QString>("recusas");  // line:column:text per refused cell
    QTest::addColumn<QString>("suspeitas");
    QTest::addColumn<QString>("erro");
    // "31,5" settles that the comma is decimal, so "1.234" is tree 1234 and "2.001" is row 2001.
    // "1e2" and "5," are not accepted as numbers.
    QTest::newRow("vírgula")
        << "Parcela;Árvore;Linha;CAP;Altura\nP1;1.234;2.001;31,5;12,5\nP1;1.235;2;1e2;5,\n"
        << "1234/2001/31.5/12.5 1235/2/0/0"
        << "3:CAP:1e2 3:Altura:5,"
        << ""
        << "";
    // Here "31.5" makes the point decimal, so "1.234" is a height of 1.234 m. It is kept but
    // suspected, being under 1.3 m, and the message rounds it to 1,2.
    QTest::newRow("ponto") << "Parcela;Árvore;CAP;Altura\nP1;1;31.5;1.234\nP1;2;0.75;2.5\n"
                           << "1/0/31.5/1.234 2/0/0.75/2.5"
                           << ""
                           << "Linha 2, coluna Altura: altura 1,2 m fora do esperado (1,3 a 70 m)"
                           << "";
    // Both marks occur and the comma is taken as decimal. "12.5" cannot be a thousands group,
    // which needs three digits after the point, so it is refused instead of becoming 125; "1.050"
    // can, and is tree 1050.
    QTest::newRow("mista") << "Parcela;Árvore;CAP;Altura\nP1;1;31,5;12.5\nP1;1.050;2,5;2,5\n"
                           << "1/0/31.5/0 1050/0/2.5/2.5"
                           << "2:Altura:12.5"
                           << ""
                           << "";
    // The texts of the typed boxes, each a height of a file with comma decimals.
    QTest::newRow("alturas")
        << "Parcela;CAP;Altura\nP;30;2.5\nP;30;2,5\nP;30;1.234,5\nP;30;1.234\nP;30;0.75\n"
           "P;30;-3,2\nP;30;1e3\nP;30;5,\nP;30;abc\n"
        << "1/0/30/0 2/0/30/2.5 3/0/30/1234.5 4/0/30/1234 5/0/30/0 6/0/30/0 7/0/30/0 8/0/30/0 "
           "9/0/30/0"
        << "2:Altura:2.5 6:Altura:0.75 7:Altura:-3,2 8:Altura:1e3 9:Altura:5, 10:Altura:abc"
        << "Linha 4, coluna Altura: altura 1234,5 m fora do esperado (1,3 a 70 m)\n"
           "Linha 5, coluna Altura: altura 1234,0 m fora do esperado (1,3 a 70 m)"
        << "";
    // "1.234" and "1.235" make sense both ways, and the whole measures 31 and 32 decide nothing.
    // Nothing is imported, since a wrong guess would be off by a factor of a thousand.
    QTest::newRow("indecisa")
        << "Parcela;Árvore;CAP\nP1;1.234;31\nP1;1.235;32\n"
        << ""
        << ""
        << ""
        << "Nada foi importado: os números do arquivo podem ser lidos de dois modos e nenhum "
           "deles decide. Na linha 2, coluna Árvore, “1.234” pode ser 1234 (o ponto separa os "
           "milhares, como ao digitar) ou 1,234 (o ponto é a marca decimal). Escreva os decimais "
           "com vírgula (como 31,5) ou os milhares sem ponto (como 1234) e importe de novo.";
    // The program's own plot list with the trees beside: E, N and Fuso are positions, the
    // tree is "Árvore"; a column not understood and a repeated tree are named.
    QTest::newRow("lista de parcelas")
        << "Parcela;Talhão;E;N;Fuso;Árvore;CAP;Altura;Cor\n"
           "P-01;T1;650.123,450;7.412.345,670;22S;1;31,5;12;verde\n"
           "P-01;T1;650.123,450;7.412.345,670;22S;2;32,5;13;\n"
           "P-01;T1;650.123,450;7.412.345,670;22S;3;33,5;14;\n"
           "P-01;T1;650.123,450;7.412.345,670;22S;3;34,5;15;\n"
        << "1/0/31.5/12 2/0/32.5/13 3/0/33.5/14 3/0/34.5/15"
        << ""
        << "Linha 1, coluna Cor: não reconhecida — a coluna foi ignorada\n"
           "Linha 5: árvore 3 da parcela P-01 repetida (também na linha 4)"
        << "";
  }
  void convencao() {
    QFETCH(QString, csv);
    QFETCH(QString, arvores);
    QFETCH(QString, recusas);
    QFETCH(QString, suspeitas);
    QFETCH(QString, erro);
    const Coleta c = lerColetaCsv(csv, true);
    QCOMPARE(c.erroLeitura, erro);
    QStringList a, r, s;
    for (const QVector<Arvore>& p : c.parcelas)
      for (const Arvore& x : p)
        a << QStringLiteral("%1/%2/%3/%4").arg(x.num).arg(x.linha).arg(x.medida).arg(x.altura);
    for (const Recusa& x : c.recusas)
      r << QStringLiteral("%1:%2:%3").arg(x.linha).arg(x.coluna, x.texto);
    for (const Suspeita& x : c.suspeitas) s << x.texto;
    QCOMPARE(a.join(' '), arvores);
    QCOMPARE(r.join(' '), recusas);
    QCOMPARE(s.join('\n'), suspeitas);
  }

  // Headers are matched by synonyms: "Código" holds the situation, shortened here to "queb", and
  // "H (m)" the height. With both "Nº" and "Número" present, the tree takes the readable 5.
  void cabecalhos() {
    const Coleta c = lerColetaCsv(
        QStringLiteral("Parcela;Nº;Número;Código;Diâmetro;H (m);Observações\nP;x;5;queb;20;7;ok"),
        true);
    const Arvore a = c.parcelas.value(QStringLiteral("P")).first();
    QCOMPARE(a.num, 5);
    QCOMPARE(a.sit, Quebrada);
    // The header says which measure the file holds and the flag which one is wanted: a diameter of
    // 20 becomes 20 times pi, and below, with the flag false, a circumference of 31 is divided by
    // pi.
    QCOMPARE(a.medida, 20 * kPi);
    QCOMPARE(a.altura, 7.0);
    QCOMPARE(a.obs, QStringLiteral("ok"));
    QCOMPARE(lerColetaCsv(QStringLiteral("Parcela;Circunferência\nP;31"), false)
                 .parcelas.first()
                 .first()
                 .medida,
             31 / kPi);
  }

  // Quoted cells keep the separator, doubled quotes and line breaks; refused cells carry the
  // file's own line, blank lines and breaks inside quotes counted.
  void aspasELinhas() {
    const Coleta c = lerColetaCsv(
        QStringLiteral("Parcela,DAP,Obs\r\n\r\nP,\"45,3\",\"diz \"\"oco\"\", ver\nfoto\"\nP,x1,\n"
                       "\nP,-2,\"a\"\n"),
        false);
    QCOMPARE(c.erroLeitura, QString());
    const QVector<Arvore> a = c.parcelas.value(QStringLiteral("P"));
    QCOMPARE(a.size(), 3);
    QCOMPARE(a[0].medida, 45.3);
    QCOMPARE(a[0].obs, QStringLiteral("diz \"oco\", ver\nfoto"));
    // A refused measure is stored as 0; the text that was typed survives only in `recusas`.
    QCOMPARE(a[1].medida, 0.0);
    QCOMPARE(a[1].sit, Normal);  // a measure was there: a tree, not a missing one
    QCOMPARE(a[2].obs, QStringLiteral("a"));
    QCOMPARE(c.recusas.size(), 2);
    // Counted in the file's own lines: header 1, blank 2, the first tree on 3 and 4 because of the
    // break inside its quotes, "x1" on 5, blank 6, "-2" on 7.
    QCOMPARE(c.recusas[0].linha, 5);
    QCOMPARE(c.recusas[0].coluna, QStringLiteral("DAP"));
    QCOMPARE(c.recusas[0].texto, QStringLiteral("x1"));
    QCOMPARE(c.recusas[0].motivo, Recusa::NaoNumero);
    QCOMPARE(c.recusas[1].linha, 7);
    QCOMPARE(c.recusas[1].motivo, Recusa::Negativo);
  }

  // A measure far too large is zeroed and warned about, while its tree stays in the plot. "inf"
  // needs a refusal of its own, because Qt's number parsing accepts that word as infinity.
  void medidaImplausivel() {
    const Coleta c =
        lerColetaCsv(QStringLiteral("Parcela;CAP;Sit\nP;3500;normal\nP;50;\nP;inf;"), true);
    QCOMPARE(c.parcelas.value(QStringLiteral("P")).size(), 3);
    QCOMPARE(c.parcelas.value(QStringLiteral("P"))[0].medida, 0.0);
    QCOMPARE(c.parcelas.value(QStringLiteral("P"))[1].medida, 50.0);
    QCOMPARE(c.avisos.size(), 1);
    QCOMPARE(c.recusas.size(), 2);
    QCOMPARE(c.recusas[1].texto, QStringLiteral("inf"));
    QCOMPARE(c.recusas[1].motivo, Recusa::NaoNumero);
    QVERIFY(c.avisos.first().startsWith(QStringLiteral("Linha 2: Medida ")));
  }

  void windows1252() {
    // An Excel export: Windows-1252 with "Diâmetro" and "Árvore".
    QTemporaryDir d;
    const QByteArray cp =
        QByteArray("Parcela;\xC1rvore;Di\xE2metro;Situa\xE7\xE3o\r\nP-01;1;20;Dominante\r\n");
    // The bytes are not valid UTF-8: 0xC1 cannot occur there, and 0xE2 would need continuation
    // bytes after it. The decoder then reads them as Windows-1252.
    const QString texto = decodificarColeta(cp);
    QVERIFY(texto.contains(QStringLiteral("Diâmetro")));
    const Coleta c = lerColetaCsv(texto, false);
    QCOMPARE(c.erroLeitura, QString());
    QCOMPARE(c.parcelas.value(QStringLiteral("P-01")).first().sit, Dominante);
    // Valid UTF-8 is kept as such and its byte order mark removed; left in, the mark would be part
    // of the first header, "Parcela".
    QCOMPARE(decodificarColeta(QByteArray("\xEF\xBB\xBFParcela;Di\xC3\xA2metro")),
             QStringLiteral("Parcela;Diâmetro"));
    // A lone 0x80 tells Windows-1252, where it is the euro sign, from Latin-1, where it is a
    // control character.
    QCOMPARE(decodificarColeta(QByteArray("\x80")), QStringLiteral("€"));
    // The same file as written by Python with cp1252.
    const RunTool::Result r =
        RunTool::python(QStringLiteral("import "
                                       "sys\nopen(sys.argv[1],'w',encoding='cp1252',newline='')."
                                       "write('Parcela;DAP;Observação\\r\\nP;20;ç€\\r\\n')\n"),
                        {d.filePath(QStringLiteral("py.csv"))});
    QCOMPARE(r.exitCode, 0);
    QFile f(d.filePath(QStringLiteral("py.csv")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(lerColetaCsv(decodificarColeta(f.readAll()), false).parcelas.first().first().obs,
             QStringLiteral("ç€"));
  }

  // Writes the crew's file and has Python's csv module read it back, so the quoting is judged by
  // an independent reader and not by the program's own.
  void csvDaEquipeLidoPeloPython() {
    QTemporaryDir d;
    const QVector<Parcela> ps = parcelas();
    const QString csv = csvParaCampo(ps);
    QVERIFY(csv.startsWith(QStringLiteral("Parcela;Talhão;E;N;Fuso;Posição\n")));
    QVERIFY(csv.endsWith(QLatin1Char('\n')));
    // Without the project's positions: as kept, with no zone to name.
    QVERIFY(csv.contains(QStringLiteral("\nP-01;'@Sul;500000,123;7400000,500;—;planejada\n")));
    const QString c = gravar(d, QStringLiteral("e.csv"), csv.toUtf8());
    const RunTool::Result r =
        RunTool::python(QStringLiteral("import "
                                       "csv,json,sys\nprint(json.dumps(list(csv.reader(open(sys."
                                       "argv[1],encoding='utf-8',newline=''),delimiter=';'))))\n"),
                        {c});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray linhas = QJsonDocument::fromJson(r.out).array();
    // One row per plot and the header. The line break inside "Linha\nnova" has to stay within its
    // quotes, or there would be a row too many.
    QCOMPARE(linhas.size(), ps.size() + 1);
    for (int i = 0; i < ps.size(); ++i) {
      const QJsonArray l = linhas[i + 1].toArray();
      QCOMPARE(l.size(), 6);
      QString nome = ps[i].nome;
      // A cell that starts with one of these characters gets an apostrophe before it, so a
      // spreadsheet shows it as text and does not compute it: "-2+3" comes back as "'-2+3". The
      // coordinates are numbers and go without it.
      if (QStringLiteral("=+-@\t\r").contains(nome.at(0))) nome.prepend(QLatin1Char('\''));
      QCOMPARE(l[0].toString(), nome);
      QString tal = ps[i].talhao;
      if (tal.startsWith(QLatin1Char('@'))) tal.prepend(QLatin1Char('\''));
      QCOMPARE(l[1].toString(), tal);
      QCOMPARE(l[2].toString(), br(ps[i].x, 3));
    }
  }

  // The field CSV rounds as the report does: an exact half to the even digit (500 000,0625
  // was "500000,063" in the CSV beside the report's "500.000,062").
  void meioParaOPar() {
    Parcela x;
    x.nome = QStringLiteral("P1");
    x.talhao = QStringLiteral("T1");
    // Sixteenths are exact in binary, so both coordinates are true ties at the third decimal:
    // ,0625 goes down to ,062 and ,4375 goes up to ,438, the even digit each time.
    x.x = 500000.0625;
    x.y = 7400000.4375;
    QCOMPARE(csvParaCampo({x}), QStringLiteral("Parcela;Talhão;E;N;Fuso;Posição\n"
                                               "P1;T1;500000,062;7400000,438;—;planejada\n"));
    QCOMPARE(br(70.25, 1), QStringLiteral("70,2"));
    QCOMPARE(br(70.35, 1), QStringLiteral("70,3"));  // not an exact half in binary: nearest
    // The tie rule holds for negative numbers as well, and for whole ones: 1234567.5 goes to the
    // even 1234568. `br` puts no thousands separator in.
    QCOMPARE(br(-2.5, 0), QStringLiteral("-2"));
    QCOMPARE(br(1234567.5, 0), QStringLiteral("1234568"));
  }

  // Runs the same plots through both formats: xmllint checks that the text is well formed, then
  // ogrinfo reads the points and names back.
  void kmlEGpxNoOgr() {
    QTemporaryDir d;
    const QVector<Parcela> ps = parcelas();
    QVector<QPointF> ll;
    // One position fewer than there are plots: the last plot has none and must not appear, hence a
    // feature count of 6 and not 7. Each point is longitude in x and latitude in y.
    for (int i = 0; i < ps.size() - 1; ++i)
      ll << QPointF(-47.123456789 - i * 0.01, -15.987654321 + i * 0.02);
    for (const QString& fmt : {QStringLiteral("kml"), QStringLiteral("gpx")}) {
      const QString texto = fmt == QLatin1String("kml") ? kml(ps, ll) : gpx(ps, ll);
      const QString c = gravar(d, QStringLiteral("p.") + fmt, texto.toUtf8());
      const RunTool::Result x =
          RunTool::run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), c});
      QVERIFY2(x.started && x.exitCode == 0, x.err.constData());
      // GDAL shows a GPX file as several layers, such as routes and tracks, so the waypoints are
      // asked for by name.
      const QStringList args = fmt == QLatin1String("kml")
                                   ? QStringList{QStringLiteral("-al"), QStringLiteral("-ro"), c}
                                   : QStringList{QStringLiteral("-al"), QStringLiteral("-ro"), c,
                                                 QStringLiteral("waypoints")};
      const RunTool::Result o = RunTool::run(QStringLiteral("ogrinfo"), args);
      QVERIFY2(o.started && o.exitCode == 0, o.err.constData());
      const QString saida = QString::fromUtf8(o.out);
      QVERIFY(saida.contains(QStringLiteral("Feature Count: %1").arg(ll.size())));
      // The "Z" is optional because a point written with an altitude is printed as "POINT Z".
      static const QRegularExpression ponto(
          QStringLiteral("POINT (?:Z )?\\(([-0-9.]+) ([-0-9.]+)"));
      QVector<QPointF> lidos;
      auto it = ponto.globalMatch(saida);
      while (it.hasNext()) {
        const auto m = it.next();
        lidos << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
      }
      QCOMPARE(lidos.size(), ll.size());
      for (int i = 0; i < ll.size(); ++i) {
        // A billionth of a degree is about 0.1 mm on the ground. The inputs have nine decimals, so
        // a writer that kept fewer would fail here.
        QVERIFY(std::fabs(lidos[i].x() - ll[i].x()) < 1e-9);
        QVERIFY(std::fabs(lidos[i].y() - ll[i].y()) < 1e-9);
      }
      // ogrinfo undoes the XML escapes, so the name reads as it was typed, while the raw text
      // below has to hold the entities.
      QVERIFY(saida.contains(QStringLiteral("A&B <x> \"q\"")));
      QVERIFY(texto.contains(QStringLiteral("A&amp;B &lt;x&gt; &quot;q&quot;")));
      // XML 1.0 does not allow U+0001, not even as a character reference.
      QVERIFY(!texto.contains(QChar(1)));
    }
    // With no plots the output is still a complete document, just its opening and closing lines.
    QCOMPARE(kml({}, {}).count(QLatin1Char('\n')), 6);
    QCOMPARE(gpx({}, {}).count(QLatin1Char('\n')), 3);
  }

  void conferencia() {
    Config c;
    Parcela p;
    QVERIFY(conferirParcela(p, c).isEmpty());
    int n = 0;
    for (double m : {20.0, 21.0, 22.0, 23.0}) p.arvores.append({++n, 0, m, 0, Normal, {}});
    // The fifth measure is the one that starts the range test. The median of 20, 21, 22, 23 and 90
    // is 22, and the expected upper limit of 55 is 2.5 times that; a mean would be pulled up by
    // the 90 itself.
    p.arvores.append({7, 0, 90, 0, Normal, {}});
    QCOMPARE(
        conferirParcela(p, c),
        QStringList{QStringLiteral(
            "Árvore 7: CAP 90,0 cm fora da faixa da parcela (8–55 cm) — conferir a digitação")});
    p.arvores.removeLast();
    p.arvores.append({7, 0, 2000, 0, Normal, {}});
    p.arvores.removeLast();
    QVERIFY(conferirParcela(p, c).isEmpty());  // four measures: no range test
    Parcela q;
    c.cap = false;
    // Diameters are all 15 so the range test stays quiet. A dead tree may lack a measure, a normal
    // one may not. Heights of 1.3 and 70 are still accepted, 1.2 and 70.5 are not, and 0 means no
    // height was taken. Number 10 is reported although one of its two stems is marked forked.
    q.arvores = {{1, 0, 0, 0, Morta, {}},     {3, 0, 0, 0, Normal, {}},
                 {4, 0, 15, 1.3, Normal, {}}, {5, 0, 15, 70, Normal, {}},
                 {6, 0, 15, 1.2, Normal, {}}, {8, 0, 15, 70.5, Normal, {}},
                 {9, 0, 15, 0, Normal, {}},   {9, 0, 15, 0, Normal, {}},
                 {10, 0, 15, 0, Normal, {}},  {10, 0, 15, 0, Bifurcada, {}}};
    QCOMPARE(conferirParcela(q, c),
             (QStringList{QStringLiteral("Árvore 3: sem DAP"),
                          QStringLiteral("Árvore 6: altura 1,2 m fora do esperado"),
                          QStringLiteral("Árvore 8: altura 70,5 m fora do esperado"),
                          QStringLiteral("Árvore 9: número repetido (use a situação Bifurcada para "
                                         "os fustes da mesma árvore)"),
                          QStringLiteral("Árvore 10: número repetido (use a situação Bifurcada "
                                         "para os fustes da mesma árvore)")}));
    // Six stems share number 1 and all are forked, so no repeated number is reported.
    Parcela m;
    for (double v : {10.0, 12.0, 14.0, 16.0, 18.0, 20.0})
      m.arvores.append({1, 0, v, 0, Bifurcada, {}});
    m.arvores.append({2, 0, 38, 0, Morta, {}});  // dead: in the range test, not in the reference
    // The median of the six live stems is 15 and 2.5 times that is 37.5, printed as 38, which is
    // how a tree of 38,0 falls outside "5–38". With the dead tree in the reference the median
    // would be 16 and the limit 40, and nothing would be reported.
    QCOMPARE(
        conferirParcela(m, c),
        QStringList{QStringLiteral(
            "Árvore 2: DAP 38,0 cm fora da faixa da parcela (5–38 cm) — conferir a digitação")});
  }
};

QTEST_GUILESS_MAIN(TstColeta)
#include "tst_coleta.moc"
