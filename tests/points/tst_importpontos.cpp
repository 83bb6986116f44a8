// Point files: reading, numbers, zones, column roles and building points; files from
// LibreOffice and ogr2ogr checked against Python's csv module, degrees against cs2cs; the
// reader over the file's bytes against the first one (the test kit's) on the hostile seeds of
// the fuzz target and on random files.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <random>

#include "points/ImportPontos.h"
#include "tests/common/ImportPontosReferencia.h"
#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"

using namespace ImportPontos;
using Papeis = std::vector<Papel>;
// QtTest keeps the cells of a data table in QVariant, so a type of this program used in addColumn
// and QFETCH has to be declared as a metatype.
Q_DECLARE_METATYPE(Papeis)
Q_DECLARE_METATYPE(ImportPontos::Opcoes)

namespace {

// Cells are joined by "|" and rows by " / ", the form used for the expected rows in ler_data:
// "P1|0,5|1,5 / P2|1,5|2,5". An empty cell stays visible as two bars side by side or a bar at the
// end.
QString rowsText(const Tabela& t) {
  QStringList out;
  for (const QStringList& r : t.linhas) out << r.join('|');
  return out.join(" / ");
}

QString papeisText(const Papeis& p) {
  QStringList out;
  for (Papel x : p) out << nomePapel(x);
  return out.join(',');
}

// Default options leave the separator, the decimal mark and the header to the reader's own
// detection. The underscore is there because auto is a keyword.
Opcoes auto_() {
  return Opcoes();
}
// A null separator, decimal 0 and header -1 mean "detect". Decimal 1 imposes the comma and 2 the
// point; header 1 takes the first line as names and 0 takes it as data; skip counts lines dropped
// before the table. limits, for example, passes header 0 so that its first line counts as a row.
Opcoes with(QChar sep, int decimal, int header, int skip) {
  Opcoes o;
  o.separador = sep;
  o.decimal = decimal;
  o.cabecalho = header;
  o.pular = skip;
  return o;
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that needs
// content must check for it, as libreOfficeFilesMatchPythonCsv does.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every option the dialog can set: separators, decimal marks, header choices, skipped lines.
std::vector<Opcoes> todasAsOpcoes() {
  // 5 separators x 3 decimal choices x 3 header choices x 2 skips = 90 combinations, each of them
  // run on every seed by bothReadersOnTheHostileSeeds.
  std::vector<Opcoes> out;
  for (QChar sep : {QChar(), QChar(u'\t'), QChar(u';'), QChar(u','), QChar(u' ')})
    for (int decimal : {0, 1, 2})
      for (int header : {-1, 1, 0})
        for (int skip : {0, 2}) out.push_back(with(sep, decimal, header, skip));
  return out;
}

// Random point files: what receivers, spreadsheets and hand edits write, and what hostile
// files hold (quotes left open, other encodings, characters that look blank, wide lines).
class Gerador {
 public:
  // The standard lays down the sequence of mt19937 for a given seed, and ate takes a plain
  // remainder instead of a library distribution, whose results may differ from one library to
  // another. A failing file can therefore be produced again from the seed.
  explicit Gerador(quint32 seed) : g_(seed) {}
  // Gives 0 to n - 1. n must be positive, as a remainder by zero is undefined; callers whose count
  // can be zero add 1 first, as celula does with the size of its text.
  int ate(int n) { return int(g_() % quint32(n)); }

  // Twelve forms with equal odds, eleven cases and the default. They mix both decimal marks within
  // one file, so the decision on the file's convention and the refusals that follow from it are
  // exercised along with the plain reading of numbers.
  QByteArray numero() {
    static const char* const marcas[] = {",", "."};
    QString s;
    switch (ate(12)) {
      case 0:
        s = QString::number(300000 + ate(100000)) + marcas[ate(2)] + QString::number(ate(1000));
        break;
      case 1:
        s = QString::number(7300000 + ate(200000)) + marcas[ate(2)] + QString::number(ate(100));
        break;
      case 2:
        s = QString::number(ate(2000) - 1000);
        break;
      case 3:
        s = QStringLiteral("-23.%1").arg(ate(99999));
        break;
      case 4:
        // The last group is not padded to three digits, so well-formed thousands such as
        // "1.234.567,8" turn up beside broken ones such as "1.234.5,8".
        s = QStringLiteral("1.234.%1,%2").arg(ate(999)).arg(ate(99));
        break;
      case 5:
        s = QString(QChar(0x2212)) + QString::number(ate(100)) + ",5";
        break;
      case 6:
        // Exponents run from -200 to 199, large and small but still within what a double holds;
        // texts that overflow come from the fixed test tables instead.
        s = QStringLiteral("%1e%2").arg(ate(9) + 1).arg(ate(400) - 200);
        break;
      case 7:
        s = QStringLiteral("\"%1,%2\"").arg(ate(1000)).arg(ate(100));
        break;
      case 8:
        s = QStringLiteral("0,0%1").arg(ate(99));
        break;
      case 9:
        s = QStringLiteral("+%1").arg(ate(100));
        break;
      // ponto runs from 0 to n. At 0 the number starts with its mark, as in ",123"; at n the loop
      // ends before reaching it and the number has no mark at all.
      case 10: {
        // 10 to 20 digits, the mark anywhere: both sides of the 15-digit boundary.
        const int n = 10 + ate(11), ponto = ate(n + 1);
        for (int i = 0; i < n; ++i) {
          if (i == ponto) s += QLatin1String(marcas[ate(2)]);
          s += QChar('0' + ate(10));
        }
        if (ate(4) == 0) s.prepend('-');
        break;
      }
      default:
        s = QString::number(ate(100000));
    }
    return s.toUtf8();
  }

  // Column names, statuses and zone texts are mixed with ordinary names, so that the detection of
  // header, zone and status also meets its key words in the middle of the data. The quotes left
  // open and the doubled quotes test how far a quoted cell reaches.
  QByteArray texto() {
    static const char* const textos[] = {"P1",       "M-01",
                                         "Marco 7",  "Descrição",
                                         "CERCA",    "FIX",
                                         "Float",    "RTK Fixed",
                                         "Fix (4)",  "UTM zone 23S",
                                         "fuso 22",  "UTM 26S",
                                         "Nome",     "Este",
                                         "Norte",    "Cota",
                                         "Lat",      "Lon",
                                         "Status",   "Solution Status",
                                         "Sigma X",  "SDE",
                                         "código",   "ponto",
                                         "x",        "y",
                                         "z",        "h",
                                         "",         "inf",
                                         "nan",      "0x10",
                                         "a\"b",     "\"Marco, 1\"",
                                         "\"\"",     "\"aberta",
                                         "São João", "Estação",
                                         "Σ X",      "e",
                                         "n"};
    return QByteArray(textos[ate(int(std::size(textos)))]);
  }

  // Blanks as UTF-8 bytes, from the ASCII ones to those of several bytes. A reader that works on
  // bytes has to trim and split at them exactly as the first reader does.
  QByteArray espaco() {
    static const char* const espacos[] = {
        " ",        "  ",           "\t",           "\xC2\xA0",     "\xE3\x80\x80", "\xE2\x80\x83",
        "\xC2\x85", "\xE2\x80\xA8", "\xE2\x81\x9F", "\xE1\x9A\x80", "\v",           "\f"};
    return QByteArray(espacos[ate(int(std::size(espacos)))]);
  }

  // Two cells in three are numbers. The order of the steps matters: blanks are added before the
  // wrapping quotes and so end up inside them, and the stray quote or NUL comes last, so it can
  // fall anywhere, even within the wrapping or after it. The + 1 allows a position past the last
  // byte.
  QByteArray celula() {
    QByteArray c = ate(3) ? numero() : texto();
    if (ate(8) == 0) c = espaco() + c;
    if (ate(8) == 0) c += espaco();
    if (ate(12) == 0) c = '"' + c + '"';
    if (ate(40) == 0) c.insert(ate(int(c.size()) + 1), ate(2) ? '"' : '\0');
    return c;
  }

  QByteArray arquivo() {
    static const char* const seps[] = {";", ",", "\t", " ", "   ", "\xE3\x80\x80"};
    static const char* const fins[] = {"\n", "\r\n", "\r", "\n\r"};
    const QByteArray sep = seps[ate(int(std::size(seps)))];
    const int colunas = 1 + ate(9);
    // Zero lines are possible, so empty files and files with nothing but a byte order mark occur
    // too.
    const int linhas = ate(30);
    QByteArray out;
    // One file in six starts with a byte order mark, and half of those with two, where the second
    // is no longer a mark at the start of the file.
    for (int b = ate(6) == 0 ? 1 + ate(2) : 0; b > 0; --b) out += "\xEF\xBB\xBF";
    for (int l = 0; l < linhas; ++l) {
      // One row in six gets its own length, from a single cell to three more than the others,
      // which tests the padding of short rows and the extra columns that long ones open.
      const int k = ate(6) == 0 ? 1 + ate(colunas + 3) : colunas;
      if (ate(15) == 0) {
        out += ate(2) ? espaco() : QByteArray();
      } else if (ate(150) == 0) {
        // A line of over a thousand separators, to reach the limit on cells per line. With a
        // separator of several bytes sep[0] is just its first byte, and such a run is not valid
        // UTF-8.
        out += QByteArray(1001 + ate(50), sep[0]);
      } else {
        for (int c = 0; c < k; ++c) {
          if (c) out += ate(25) == 0 ? QByteArray(seps[ate(int(std::size(seps)))]) : sep;
          out += celula();
        }
      }
      // Nine lines in ten end in a plain line feed; the others draw from the four endings, so one
      // file can mix them.
      out += ate(10) == 0 ? QByteArray(fins[ate(4)]) : QByteArray(fins[0]);
    }
    // Takes off the last byte: mostly a line feed, which leaves a last line with no ending, but
    // for "\r\n" it leaves a lone "\r".
    if (ate(10) == 0) out.chop(1);
    // Now and then a byte that is no UTF-8, or an encoded replacement character.
    if (!out.isEmpty() && ate(8) == 0) out[ate(int(out.size()))] = char(0x80 + ate(128));
    if (ate(25) == 0) out += "\xEF\xBF\xBD";
    return out;
  }

  // ate(3) - 1 gives -1, 0 or 1, the three header choices. Most files skip nothing, so that their
  // first lines usually remain to be read as a header.
  Opcoes opcoes() {
    const QChar seps[] = {QChar(), QChar(u'\t'), QChar(u';'), QChar(u','), QChar(u' ')};
    return with(seps[ate(5)], ate(3), ate(3) - 1, ate(4) == 0 ? ate(4) : 0);
  }

  // The list is normally as long as the table is wide, but one in six may have up to two entries
  // more, roles for columns that do not exist. About half the columns are ignored and roles may
  // repeat, so choices that no sensible mapping makes are built too.
  std::vector<Papel> papeis(int colunas) {
    std::vector<Papel> out(size_t(colunas + (ate(6) == 0 ? ate(3) : 0)), Ignorar);
    for (Papel& p : out) p = ate(2) ? Papel(ate(12)) : Ignorar;
    return out;
  }

 private:
  std::mt19937 g_;
};

}  // namespace

// The temporary folder lives as long as the test object, so files made for one data row are there
// for the next: the workbook and the LibreOffice profile are created once and reused by the three
// export rows.
class TstImportPontos : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void ler_data();
  void ler();
  void limits();
  void numero_data();
  void numero();
  void fuso_data();
  void fuso();
  void mapear_data();
  void mapear();
  void everyKeyHasItsRole();
  void statusAndRoles();
  void montar_data();
  void montar();
  void naoFinitos_data();
  void naoFinitos();
  void convencaoDoArquivo_data();
  void convencaoDoArquivo();
  void alturas_data();
  void alturas();
  void degreesInEveryZoneMatchCs2cs();
  void libreOfficeFilesMatchPythonCsv_data();
  void libreOfficeFilesMatchPythonCsv();
  void ogrCsvBuildsItsCoordinates_data();
  void ogrCsvBuildsItsCoordinates();
  void bothReadersOnTheHostileSeeds();
  void bothReadersOnRandomFiles();
};

// An empty sep stands for "no separator found". vazias counts blank lines, including the empty
// piece after a final line break: "P1;1,5\n" gives 1, and the same text without its line break
// gives 0.
void TstImportPontos::ler_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<ImportPontos::Opcoes>("opcoes");
  QTest::addColumn<QString>("sep");
  QTest::addColumn<bool>("virgula");
  QTest::addColumn<bool>("header");
  QTest::addColumn<QString>("names");
  QTest::addColumn<QString>("rows");
  QTest::addColumn<int>("vazias");

  QTest::newRow("utf-8 accents, bom")
      << QByteArray("\xEF\xBB\xBFNome;Descrição;Este\nP1;350000,1;7400000,2\n") << auto_() << ";"
      << true << true << "Nome,Descrição,Este"
      << "P1|350000,1|7400000,2" << 1;
  // The bytes E7 E3 cannot follow each other in UTF-8, so the reader has to fall back to one byte
  // per character. This file also has no final line break, hence 0 blank lines.
  QTest::newRow("latin-1") << QByteArray("Nome;Descri\xE7\xE3o;Este\nP1;0,5;1,5\nP2;1,5;2,5")
                           << auto_() << ";" << true << true << "Nome,Descrição,Este"
                           << "P1|0,5|1,5 / P2|1,5|2,5" << 0;
  // Windows-1252: 0x96 is the en dash, 0x85 the ellipsis (no white space).
  QTest::newRow("cp1252 en dash and ellipsis")
      << QByteArray("Nome;Descri\xE7\xE3o;Este;Norte\nP1 \x96 marco;cerca\x85;1,5;2,5\n") << auto_()
      << ";" << true << true << "Nome,Descrição,Este,Norte"
      << "P1 – marco|cerca…|1,5|2,5" << 1;
  QTest::newRow("CRLF") << QByteArray("a;b;c\r\n1;2,5;3\r\n") << auto_() << ";" << true << true
                        << "a,b,c"
                        << "1|2,5|3" << 1;
  QTest::newRow("CR") << QByteArray("a;b;c\r1;2,5;3\r") << auto_() << ";" << true << true << "a,b,c"
                      << "1|2,5|3" << 1;
  QTest::newRow("empty file") << QByteArray() << auto_() << "" << false << false << ""
                              << "" << 1;
  // The two skipped lines are counted after the blank ones: the empty line and the one with two
  // spaces go first, then "lixo" and "mais lixo", and "N;E;Z" becomes the header. With the piece
  // after the last line break, 3 lines are blank.
  QTest::newRow("pular 2 after blanks") << QByteArray("\n  \nlixo\nmais lixo\nN;E;Z\nP1;1,5;2,5\n")
                                        << with(QChar(), 0, -1, 2) << ";" << true << true << "N,E,Z"
                                        << "P1|1,5|2,5" << 3;
  QTest::newRow("header, comma decimal") << QByteArray("Nome;Este;Norte\nP1;350000,10;7400000,20\n")
                                         << auto_() << ";" << true << true << "Nome,Este,Norte"
                                         << "P1|350000,10|7400000,20" << 1;
  QTest::newRow("comma separated")
      << QByteArray("Nome,Este,Norte\nP1,350000.10,7400000.20\nP2,1.5,2.5\n") << auto_() << ","
      << false << true << "Nome,Este,Norte"
      << "P1|350000.10|7400000.20 / P2|1.5|2.5" << 1;
  QTest::newRow("tab, names with spaces")
      << QByteArray("Nome do ponto\tEste m\tNorte m\nP 1\t1,5\t2,5\n") << auto_() << "\t" << true
      << true << "Nome do ponto,Este m,Norte m"
      << "P 1|1,5|2,5" << 1;
  // A run of blanks is one separator; otherwise the four spaces after P1 would open empty columns,
  // and the two rows, aligned differently, would not match.
  QTest::newRow("aligned with spaces")
      << QByteArray("P1    350000.1   7400000.2   800\nP2  1.5  2.5  3\n") << auto_() << " "
      << false << false << "Coluna 1,Coluna 2,Coluna 3,Coluna 4"
      << "P1|350000.1|7400000.2|800 / P2|1.5|2.5|3" << 1;
  QTest::newRow("no header") << QByteArray("1;350000.10;7400000.20\n") << auto_() << ";" << false
                             << false << "Coluna 1,Coluna 2,Coluna 3"
                             << "1|350000.10|7400000.20" << 1;
  // With one line there is no data to compare it with; as none of its cells is a number, it is
  // taken as the header of a table without rows.
  QTest::newRow("single line is header")
      << QByteArray("Nome;Este;Norte") << auto_() << ";" << false << true << "Nome,Este,Norte"
      << "" << 0;
  // The comma inside the quotes does not split the cell, and a doubled quote within quotes stands
  // for one: "a""b" is read as a"b.
  QTest::newRow("quoted cell with comma")
      << QByteArray("\"Marco, 1\",350000,7400000\n\"a\"\"b\",1,2\n") << auto_() << "," << false
      << false << "Coluna 1,Coluna 2,Coluna 3"
      << "Marco, 1|350000|7400000 / a\"b|1|2" << 1;
  // The widest row sets the number of columns. The header has two names and the first row four
  // cells, so "Coluna 3" and "Coluna 4" are made up and the row "P2" gets three empty cells.
  QTest::newRow("short rows padded") << QByteArray("N;E\nP1;1,5;2,5;x\nP2\n") << auto_() << ";"
                                     << true << true << "N,E,Coluna 3,Coluna 4"
                                     << "P1|1,5|2,5|x / P2|||" << 1;
  // A separator at the end of a line opens one more cell, an empty one, so that the row has as
  // many cells as the header.
  QTest::newRow("a;b; gives three")
      << QByteArray("x;y;z\na;b;\n") << with(QChar(';'), 2, 1, 0) << ";" << false << true << "x,y,z"
      << "a|b|" << 1;
}

void TstImportPontos::ler() {
  QFETCH(QByteArray, bytes);
  QFETCH(ImportPontos::Opcoes, opcoes);
  QFETCH(QString, sep);
  QFETCH(bool, virgula);
  QFETCH(bool, header);
  QFETCH(QString, names);
  QFETCH(QString, rows);
  QFETCH(int, vazias);
  const Tabela t = ImportPontos::ler(bytes, opcoes);
  // A null QChar turned straight into a QString would be a text of length one, unequal to the
  // empty text in the table.
  QCOMPARE(t.separador.isNull() ? QString() : QString(t.separador), sep);
  QCOMPARE(t.virgula, virgula);
  QCOMPARE(t.comCabecalho, header);
  QCOMPARE(t.cabecalho.join(','), names);
  QCOMPARE(rowsText(t), rows);
  QCOMPARE(t.vazias, vazias);
  // These hold for every row of the data: names and cells match the column count, so later code
  // can index by column without checking lengths. No replacement character means that the encoding
  // was recognised, and cortadas 0 that no limit was reached.
  QCOMPARE(t.cabecalho.size(), t.colunas);
  for (const QStringList& r : t.linhas) QCOMPARE(r.size(), t.colunas);
  QVERIFY(!QString(rowsText(t)).contains(QChar(0xFFFD)));
  QCOMPARE(t.cortadas, 0);
}

void TstImportPontos::limits() {
  // A line of a million separators before short lines: cells and rows stay bounded.
  QByteArray wide = QByteArray(1000000, ';') + "\n";
  for (int i = 0; i < 100000; ++i) wide += "P;1;2\n";
  // Header 0 makes the wide line a data row. It alone sets the table's width to the maximum, and
  // as the other rows are padded to that width, the limit on the total number of cells allows just
  // kMaxCelulas / kMaxCelulasPorLinha rows, far fewer than the 100001 lines.
  const Tabela t = ImportPontos::ler(wide, with(QChar(';'), 0, 0, 0));
  QCOMPARE(t.colunas, kMaxCelulasPorLinha);
  QCOMPARE(qint64(t.linhas.size()), kMaxCelulas / kMaxCelulasPorLinha);
  // The 1 is the wide line, kept but shortened; the rest are lines left out. If 50 rows fitted,
  // this would be 1 + (100001 - 50) = 99952.
  QCOMPARE(t.cortadas, 1 + int(100001 - kMaxCelulas / kMaxCelulasPorLinha));
  // Quotes, NUL bytes and invalid UTF-8 read without harm.
  const Tabela q =
      ImportPontos::ler(QByteArray(200000, '"') + QByteArray(3, '\0') + "\xff\xfe;1;2\n");
  QCOMPARE(q.cortadas, 0);
  QVERIFY(q.colunas >= 1);
}

// One cell read by each convention a file can have: the comma (points group thousands), the
// point (the comma groups thousands) and none decided (a "1.234" is refused).
void TstImportPontos::numero_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("convencao");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<double>("value");
  // Three digits after a lone mark are what makes a text doubtful. "650.200" is 650200 where the
  // comma is the decimal and "1.234" is 1.234 where the point is, but with nothing decided "1.234"
  // is refused, while "2.5" cannot be thousands and is read. In a point file "12,5" is refused
  // because two digits form no group of thousands.
  const int indef = int(Convencao::Indefinida), virgula = int(Convencao::Virgula),
            ponto = int(Convencao::Ponto);
  QTest::newRow("minus sign") << QString::fromUtf8("\u221212,5") << virgula << true << -12.5;
  QTest::newRow("quoted thousands") << "\"1.234,56\"" << virgula << true << 1234.56;
  QTest::newRow("point decimal in a comma file") << "12.5" << virgula << false << 0.0;
  QTest::newRow("thousands in a comma file") << "650.200" << virgula << true << 650200.0;
  QTest::newRow("thousands in a point file") << "1,234.56" << ponto << true << 1234.56;
  QTest::newRow("comma decimal in a point file") << "12,5" << ponto << false << 0.0;
  QTest::newRow("1.234 in a point file") << "1.234" << ponto << true << 1.234;
  QTest::newRow("1.234 undecided") << "1.234" << indef << false << 0.0;
  QTest::newRow("2.5 undecided") << "2.5" << indef << true << 2.5;
  QTest::newRow("inf") << "inf" << ponto << false << 0.0;
  QTest::newRow("nan") << "nan" << virgula << false << 0.0;
  QTest::newRow("overflow") << "1e999" << ponto << false << 0.0;
  QTest::newRow("plus") << " +3 " << ponto << true << 3.0;
  QTest::newRow("exponent") << "1,5e3" << virgula << false << 0.0;
  QTest::newRow("hex") << "0x10" << ponto << false << 0.0;
  QTest::newRow("empty quotes") << "\"\"" << ponto << false << 0.0;
  QTest::newRow("blank groups thousands") << "1 234" << ponto << true << 1234.0;
  QTest::newRow("sign twice") << "+-3" << ponto << false << 0.0;
}

void TstImportPontos::numero() {
  QFETCH(QString, text);
  QFETCH(int, convencao);
  QFETCH(bool, ok);
  QFETCH(double, value);
  // A value that no row expects: a refused text must leave the caller's variable as it was, so v
  // has to be still 42 afterwards.
  double v = 42;
  QCOMPARE(ImportPontos::numero(text, Convencao(convencao), &v), ok);
  QCOMPARE(v, ok ? value : 42.0);
}

// Zone 0 means that none was found.
void TstImportPontos::fuso_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("zone");
  QTest::newRow("UTM zone 23S") << QByteArray("N;E;S\nP;1;SIRGAS 2000 / UTM zone 23S\n") << 23;
  QTest::newRow("fuso 22") << QByteArray("N;E;S\nP;1;fuso 22\n") << 22;
  QTest::newRow("UTM 26S") << QByteArray("N;E;S\nP;1;UTM 26S\n") << 26;
  // Every way a file names its zone is read: with a colon, with the hemisphere as a word.
  QTest::newRow("Fuso: 22") << QByteArray("N;E;S\nP;1;Fuso: 22\n") << 22;
  QTest::newRow("UTM 22 Sul") << QByteArray("N;E;S\nP;1;UTM 22 Sul\n") << 22;
  // Zones run from 18 to 26; a number outside them is not reported, even when the wording around
  // it is right.
  QTest::newRow("UTM 27S") << QByteArray("N;E;S\nP;1;UTM 27S\n") << 0;
  QTest::newRow("column name") << QByteArray("N;E UTM 24S;X\nP;1;2\n") << 24;
  // The search covers the column names and the first 20 data rows. Here the text stands in row 21,
  // after twenty rows without one, and so is not found.
  QByteArray late = "N;E;S\n";
  for (int i = 0; i < 20; ++i) late += "P;1;2\n";
  QTest::newRow("21st row") << late + "P;1;fuso 22\n" << 0;
}

void TstImportPontos::fuso() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, zone);
  QCOMPARE(fusoDoArquivo(ImportPontos::ler(bytes)), zone);
}

// detectados is what a column seems to hold, papeis the role it is given at the start. They differ
// where something is recognised but not used without the user's choice, or where two sources
// compete for the same coordinates.
void TstImportPontos::mapear_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("detectados");
  QTest::addColumn<QString>("papeis");
  QTest::newRow("Nome;Norte;Este;Cota")
      << QByteArray("Nome;Norte;Este;Cota\nP;1;2;3\n") << "Nome,Norte (Y),Este (X),Cota (Z)"
      << "Nome,Norte (Y),Este (X),Cota (Z)";
  // Both names mean easting; the first column gets the role and the second none, so that no role
  // is given twice.
  QTest::newRow("E and X") << QByteArray("E;X;N\n1;2;3\n") << "Este (X),Ignorar,Norte (Y)"
                           << "Este (X),Ignorar,Norte (Y)";
  // Description and status are recognised, but both start as Ignorar.
  QTest::newRow("description, status") << QByteArray("Nome;Descrição;Status;E;N\nP;a;FIX;1;2\n")
                                       << "Nome,Descrição,Status (FIX),Este (X),Norte (Y)"
                                       << "Nome,Ignorar,Ignorar,Este (X),Norte (Y)";
  QTest::newRow("Lat;Lon;Alt") << QByteArray("Lat;Lon;Alt\n-23;-46;5\n")
                               << "Latitude,Longitude,Cota (Z)"
                               << "Latitude,Longitude,Cota (Z)";
  // With both kinds of coordinates in the file the planar pair is used and the degrees are set
  // aside, the same preference that montar shows in its row "planar wins".
  QTest::newRow("Lat;Lon with Este;Norte")
      << QByteArray("Lat;Lon;Este;Norte\n-23;-46;1;2\n") << "Latitude,Longitude,Este (X),Norte (Y)"
      << "Ignorar,Ignorar,Este (X),Norte (Y)";
  // Without blanks and brackets this name ends in an extra "m" and no longer equals the key
  // "coordenadax". Names are compared whole, not by how they begin.
  QTest::newRow("Coordenada X (m)")
      << QByteArray("Coordenada X (m);Norte\n1;2\n3;4\n") << "Ignorar,Norte (Y)"
      << "Ignorar,Norte (Y)";
  QTest::newRow("values: P1") << QByteArray("P1;350000.10;7400000.20;812.5\n")
                              << "Nome,Este (X),Norte (Y),Cota (Z)"
                              << "Nome,Este (X),Norte (Y),Cota (Z)";
  // With no header the sizes decide: 7400000 can be a UTM northing but no easting, and 350000 an
  // easting, so the first column is left for the name.
  QTest::newRow("values: 1;7400000")
      << QByteArray("1;7400000;350000;100\n") << "Nome,Norte (Y),Este (X),Cota (Z)"
      << "Nome,Norte (Y),Este (X),Cota (Z)";
  QTest::newRow("values: 350000 first")
      << QByteArray("350000;7400000;100\n") << "Este (X),Norte (Y),Cota (Z)"
      << "Este (X),Norte (Y),Cota (Z)";
  // A point number before a UTM easting and northing names the point.
  QTest::newRow("values: three columns")
      << QByteArray("1;350000;7400000\n") << "Nome,Este (X),Norte (Y)"
      << "Nome,Este (X),Norte (Y)";
  QTest::newRow("values: three columns, name, N, E")
      << QByteArray("12;7400000;350000\n") << "Nome,Norte (Y),Este (X)"
      << "Nome,Norte (Y),Este (X)";
  QTest::newRow("values: E, N, h")
      << QByteArray("350000.25;7400000.5;7\n") << "Este (X),Norte (Y),Cota (Z)"
      << "Este (X),Norte (Y),Cota (Z)";
  QTest::newRow("values: N, E, h")
      << QByteArray("7400000.5;350000.25;812\n") << "Norte (Y),Este (X),Cota (Z)"
      << "Norte (Y),Este (X),Cota (Z)";
  // Nothing here has the size of a UTM coordinate, so the fallback order applies: northing,
  // easting, elevation. The next two rows fall back to it too, as 750 is no northing and 1.5 is no
  // point number, and the first column is then not taken as a name.
  QTest::newRow("values: small local coordinates")
      << QByteArray("1;2;3\n") << "Norte (Y),Este (X),Cota (Z)"
      << "Norte (Y),Este (X),Cota (Z)";
  QTest::newRow("values: no northing after the easting")
      << QByteArray("1;350000;750\n") << "Norte (Y),Este (X),Cota (Z)"
      << "Norte (Y),Este (X),Cota (Z)";
  QTest::newRow("values: first column not whole")
      << QByteArray("1.5;350000;7400000\n") << "Norte (Y),Este (X),Cota (Z)"
      << "Norte (Y),Este (X),Cota (Z)";
  // Small values after the elevation are taken as the three sigmas in the order X, Y, Z, and a
  // text as the description, which again starts as Ignorar.
  QTest::newRow("values: sigmas and code")
      << QByteArray("P1;350000;7400000;800;0.012;0.015;0.030;FIX\n")
      << "Nome,Este (X),Norte (Y),Cota (Z),Sigma X,Sigma Y,Sigma Z,Descrição"
      << "Nome,Este (X),Norte (Y),Cota (Z),Sigma X,Sigma Y,Sigma Z,Ignorar";
  // 120 is too large for a sigma and its column is ignored, yet it keeps its place: the next
  // column is still Sigma Y and does not move up to Sigma X.
  QTest::newRow("values: big fourth") << QByteArray("P1;350000;7400000;800;120;0.02\n")
                                      << "Nome,Este (X),Norte (Y),Cota (Z),Ignorar,Sigma Y"
                                      << "Nome,Este (X),Norte (Y),Cota (Z),Ignorar,Sigma Y";
}

void TstImportPontos::mapear() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, detectados);
  QFETCH(QString, papeis);
  const Mapeamento m = mapearAuto(ImportPontos::ler(bytes));
  QCOMPARE(papeisText(m.detectados), detectados);
  QCOMPARE(papeisText(m.papeis), papeis);
}

void TstImportPontos::everyKeyHasItsRole() {
  // The keyword table as the file formats name the columns.
  const QList<QPair<Papel, QString>> table = {
      {Nome, "name nome ponto point pointname pointid pt id nomedoponto vertice estacao station"},
      {Este, "easting este e x coordx coordenadax leste east utme utmx ex"},
      {Norte, "northing norte n y coordy coordenaday north utmn utmy ny"},
      {Cota,
       "elevation cota altitude alt h z elev coordz coordenadaz altitudeortometrica "
       "cotaortometrica "
       "orthometricheight height"},
      {SigmaX,
       "eastingrms sigmax sx σx sigmae se desvioe desviox precisaoe precisaox eastrms stdeasting "
       "sdeasting "
       "sde sdx rmse rmsx eastingsd eastingprecision hzprecx"},
      {SigmaY,
       "northingrms sigmay sy σy sigman sn desvion desvioy precisaon precisaoy northrms "
       "stdnorthing "
       "sdnorthing sdn sdy rmsn rmsy northingsd northingprecision"},
      {SigmaZ,
       "elevationrms sigmaz sz σz sigmah sh desvioz desvioh precisaoz precisaoh elevrms heightrms "
       "stdelevation sdelevation sdz sdh rmsz rmsh elevationsd verticalprecision vrms"},
      {Descricao,
       "code codigo description descricao desc obs observacao codedescription feature layer "
       "camada"},
      {Status,
       "solutionstatus status solucao solution solutiontype fixtype tiposolucao statusdasolucao"},
      {Latitude, "latitude lat"},
      {Longitude, "longitude lon long lng"}};
  int keys = 0;
  for (const auto& [role, list] : table)
    for (const QString& key : list.split(' ')) {
      ++keys;
      // Written as users write them: upper case, blanks and punctuation around.
      const QString header = " " + key.toUpper() + "_";
      // The header is imposed, since a short key could otherwise leave the first line in doubt.
      // The second column keeps the separator in use, and its name is no key.
      const Tabela t =
          ImportPontos::ler((header + ";Outra\n1;2\n").toUtf8(), with(QChar(';'), 0, 1, 0));
      QVERIFY2(mapearAuto(t).detectados[0] == role, qPrintable(key));
      const Tabela plain =
          ImportPontos::ler((key + ";Outra\n1;2\n").toUtf8(), with(QChar(';'), 0, 1, 0));
      QVERIFY2(mapearAuto(plain).detectados[0] == role, qPrintable(key));
    }
  // Guards the table itself: a key lost while editing the list would otherwise go unnoticed,
  // because the loop checks just what the list holds.
  QCOMPARE(keys, 131);
  // Accents and case are levelled before the comparison: "Descrição" meets the key "descricao",
  // "Estação" meets "estacao", a point name, and "Σ X" meets "σx".
  const Tabela accents = ImportPontos::ler(QString("Descrição;Estação;Σ X\na;b;1\n").toUtf8(),
                                           with(QChar(';'), 0, 1, 0));
  QCOMPARE(papeisText(mapearAuto(accents).detectados), QString("Descrição,Nome,Sigma X"));
}

void TstImportPontos::statusAndRoles() {
  // An empty status counts as fixed, so a point without one is not marked as floating. The text is
  // matched as a whole once case and punctuation are levelled: "rtk-fix" and "4" pass, but "Fix
  // (4)" does not.
  for (const char* s : {"", "FIXED", "Fixo", "rtk-fix", "4", "RTK Fixed"})
    QVERIFY2(statusFixo(QString::fromUtf8(s)), s);
  for (const char* s : {"Float", "Single", "Fix (4)", "5"})
    QVERIFY2(!statusFixo(QString::fromUtf8(s)), s);
  // The status column is found by its name. The second table has no header, and a cell that reads
  // FIX in the data does not make a status column: the result is -1.
  QCOMPARE(colunaStatus(ImportPontos::ler("N;E;Solution Status;Y\nP;1;FIX;2\n")), 2);
  QCOMPARE(colunaStatus(ImportPontos::ler("P;1;2;FIX\n")), -1);
  QCOMPARE(nomePapel(Papel(12)), QString());
  // Twelve roles, so Papel(11) is the last with a name. Gerador::papeis draws from ate(12) and
  // depends on this count.
  QCOMPARE(papeisText(todosPapeis()),
           QString("Nome,Este (X),Norte (Y),Cota (Z),Sigma X,Sigma Y,Sigma Z,Descrição,"
                   "Status (FIX),Latitude,Longitude,Ignorar"));
}

void TstImportPontos::montar_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<Papeis>("papeis");
  QTest::addColumn<int>("zone");
  QTest::addColumn<QString>("points");
  QTest::addColumn<int>("ignoradas");
  QTest::addColumn<QString>("extra");  // repetidos | flutuantes | trocados | erro
  // The row without a northing gives no point and is counted as ignored. After the "l" comes the
  // number of the data row, starting at 1, by which a point can be traced back to the file.
  QTest::newRow("one dropped") << QByteArray("P1;350000,10;7400000,20;812,5\nP2;350001;;1\n")
                               << Papeis{Nome, Este, Norte, Cota} << 0
                               << "P1 350000.1 7400000.2 812.5 l1" << 1 << "|0|0|";
  // An unnamed point is named after its place among the points built, not after its row: the text
  // row gives no point, so the row ";5;6" is the third point, P3, although it is data row 4.
  QTest::newRow("unnamed is P3") << QByteArray("A;1;2\nx;y;z\nB;3;4\n;5;6\n")
                                 << Papeis{Nome, Este, Norte} << 0
                                 << "A 1 2 0 l1, B 3 4 0 l3, P3 5 6 0 l4" << 1 << "|0|0|";
  QTest::newRow("quoted name, space separator")
      << QByteArray("\"M1\" 1 2\n\"M2\" 3 4\n") << Papeis{Nome, Este, Norte} << 0
      << "M1 1 2 0 l1, M2 3 4 0 l2" << 0 << "|0|0|";
  QTest::newRow("planar wins") << QByteArray("1;2;-23.5;-46.6\n")
                               << Papeis{Este, Norte, Latitude, Longitude} << 0 << "P1 1 2 0 l1"
                               << 0 << "|0|0|";
  // Degrees need a zone from 18 to 26. With 0 or 27 there is an error text and no point, and the
  // rows are not counted as ignored, since the choice is at fault and not the data.
  QTest::newRow("degrees, zone 0")
      << QByteArray("-23.5;-46.6\n") << Papeis{Latitude, Longitude} << 0 << "" << 0
      << "|0|0|Coordenadas em graus: escolha o fuso para converter.";
  QTest::newRow("degrees, zone 27")
      << QByteArray("-23.5;-46.6\n") << Papeis{Latitude, Longitude} << 27 << "" << 0
      << "|0|0|Coordenadas em graus: escolha o fuso para converter.";
  QTest::newRow("latitude only")
      << QByteArray("-23.5;-46.6\n") << Papeis{Latitude, Ignorar} << 23 << "" << 0
      << "|0|0|Escolha as colunas de Este (X) e Norte (Y) — ou Latitude e Longitude.";
  // The status is read from the column that its header names, even though that column's role is
  // Ignorar. B is marked and counted as floating; C has an empty status and is not.
  QTest::newRow("status") << QByteArray("N;E;Y;Status\nA;1;2;FIX\nB;3;4;Float\nC;5;6;\n")
                          << Papeis{Nome, Este, Norte, Ignorar} << 0
                          << "A 1 2 0 l1, B 3 4 0 l2 F, C 5 6 0 l3" << 0 << "|1|0|";
  // Repeated names are reported once, but none of the three points is dropped.
  QTest::newRow("repeated") << QByteArray("M1;1;2\nM1;3;4\nM1;5;6\n") << Papeis{Nome, Este, Norte}
                            << 0 << "M1 1 2 0 l1, M1 3 4 0 l2, M1 5 6 0 l3" << 0 << "M1|0|0|";
  // Values that look exchanged are reported through trocados; the coordinates themselves are
  // handed on as the roles say.
  QTest::newRow("swapped") << QByteArray("A;7400000;350000\nB;7400001;350001\n")
                           << Papeis{Nome, Este, Norte} << 0
                           << "A 7400000 350000 0 l1, B 7400001 350001 0 l2" << 0 << "|0|1|";
  // Both far values are refused whatever their sign or column, and the point that remains keeps
  // the number of its own row, l3.
  QTest::newRow("absurd metres") << QByteArray("A;1e10;2\nB;1;-2e9\nC;1;2\n")
                                 << Papeis{Nome, Este, Norte} << 0 << "C 1 2 0 l3" << 2 << "|0|0|";
  // A latitude beyond 90 degrees and a longitude beyond 180 each refuse their row; this is counted
  // per row and is no error for the whole file.
  QTest::newRow("degrees out of range")
      << QByteArray("A;-95;-46\nB;-23;190\n") << Papeis{Nome, Latitude, Longitude} << 23 << "" << 2
      << "|0|0|";
}

void TstImportPontos::montar() {
  QFETCH(QByteArray, bytes);
  QFETCH(Papeis, papeis);
  QFETCH(int, zone);
  QFETCH(QString, points);
  QFETCH(int, ignoradas);
  QFETCH(QString, extra);
  const Tabela t = ImportPontos::ler(bytes);
  const Resultado r = ImportPontos::montar(t, papeis, zone);
  QStringList got;
  // Twelve significant digits show a UTM northing with its decimals, where the default of six
  // would turn 7400000.2 into 7.4e+06. The trailing F marks a floating point.
  for (const Ponto& p : r.pontos)
    got << QString("%1 %2 %3 %4 l%5%6")
               .arg(p.nome)
               .arg(p.e, 0, 'g', 12)
               .arg(p.n, 0, 'g', 12)
               .arg(p.z)
               .arg(p.linha)
               .arg(p.flutuante ? " F" : "");
  QCOMPARE(got.join(", "), points);
  QCOMPARE(r.ignoradas, ignoradas);
  QCOMPARE(QString("%1|%2|%3|%4")
               .arg(r.repetidos.join(','))
               .arg(r.flutuantes)
               .arg(int(r.trocados))
               .arg(r.erro),
           extra);
}

void TstImportPontos::naoFinitos_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<Papeis>("papeis");
  QTest::addColumn<QString>("points");
  QTest::addColumn<int>("naoFinitas");
  QTest::addColumn<int>("ignoradas");
  // Of twelve rows, A, B, C, D, I, J and L have an elevation that is not finite, which gives 7,
  // whatever the case, sign or quotes. F, G and K hold no number that can be read, and H has nan
  // as a coordinate, not as an elevation: these 4 are among the ignored. Only E is left.
  QTest::newRow("elevations")
      << QByteArray(
             "A;1;2;nan\nB;3;4;inf\nC;5;6;1e999\nD;7;8;-Infinity\nE;9;10;812,5\n"
             "F;11;12;abc\nG;13;14;1e-999\nH;nan;2;3\nI;15;16;\"NaN\"\nJ;17;18;+INF\n"
             "K;19;20;1,5e999\nL;21;22;−inf\n")
      << Papeis{Nome, Este, Norte, Cota} << "E 9 10 812.5 l5" << 7 << 4;
  // One sigma that is not finite is enough to refuse the row, in whichever of the three columns it
  // stands.
  QTest::newRow("sigmas, point decimals")
      << QByteArray(
             "A 1 2 3 0.01 0.02 nan\nB 1 2 3 inf 0.02 0.03\nC 1 2 3 0.01 1e400 0.03\n"
             "D 1 2 3 0.01 0.02 0.03\n")
      << Papeis{Nome, Este, Norte, Cota, SigmaX, SigmaY, SigmaZ} << "D 1 2 3 l4" << 3 << 0;
  QTest::newRow("degrees with a nan elevation")
      << QByteArray("-23.5;-46.6;nan\n-23.5;-46.6;10\n") << Papeis{Latitude, Longitude, Cota}
      << "P1 336625.13 7400218.86 10 l2" << 1 << 0;  // cs2cs EPSG:4674 EPSG:31983
}

// An elevation or sigma of nan, inf or 1e999 refuses its row, counted apart: the point is
// never taken with 0 in their place; a text that is no number ("abc", "1e-999", "1,5e999")
// refuses its row too, among the ignored ones. Both buildings (with the columns kept and
// straight from the cells) say the same.
void TstImportPontos::naoFinitos() {
  QFETCH(QByteArray, bytes);
  QFETCH(Papeis, papeis);
  QFETCH(QString, points);
  QFETCH(int, naoFinitas);
  QFETCH(int, ignoradas);
  const Tabela t = ImportPontos::ler(bytes);
  // Two decimals fit the converted degrees, and ".00" is removed so that whole metres can be
  // written short in the table: "9.00" becomes "9".
  const auto text = [](const std::vector<Ponto>& pontos) {
    QStringList got;
    for (const Ponto& p : pontos)
      got << QString("%1 %2 %3 %4 l%5")
                 .arg(p.nome)
                 .arg(p.e, 0, 'f', 2)
                 .arg(p.n, 0, 'f', 2)
                 .arg(p.z)
                 .arg(p.linha);
    return got.join(", ").replace(".00", "");
  };
  const Resultado r = ImportPontos::montar(t, papeis, 23);
  QCOMPARE(text(r.pontos), points);
  QCOMPARE(r.naoFinitas, naoFinitas);
  QCOMPARE(r.ignoradas, ignoradas);
  // The second form of montar hands over its points one by one through the callback instead of
  // filling a list. It runs on the same table, so a rule changed in one form and not in the other
  // shows up here.
  std::vector<Ponto> handed;
  const Resultado s =
      ImportPontos::montar(t, papeis, 23, [&](Ponto& p) { handed.push_back(p); }, {});
  QCOMPARE(text(handed), points);
  QCOMPARE(s.naoFinitas, naoFinitas);
  QCOMPARE(s.ignoradas, ignoradas);
}

namespace {

// The refusal texts, compared character by character with what montar gives; %1 takes the refused
// cell. This one is for texts that are a number in neither convention, the next for a point
// decimal in a file that uses the comma.
const char kNaoNumero[] =
    "“%1” não é um número: use só algarismos, a vírgula dos decimais e pontos de milhar, como "
    "1.234,5";
const char kComVirgula[] =
    "“%1” não foi lido: aqui os decimais vão com vírgula e o ponto separa os milhares, como "
    "1.234,5";

// The points built (name, E, N, elevation) and the refusals, in words, as the check lists them.
QString construidos(const Tabela& t, const Papeis& papeis) {
  const Resultado r = ImportPontos::montar(t, papeis, 23);
  QStringList out;
  for (const Ponto& p : r.pontos)
    out << QStringLiteral("%1 %2 %3 %4")
               .arg(p.nome)
               .arg(p.e, 0, 'g', 12)
               .arg(p.n, 0, 'g', 12)
               .arg(p.z, 0, 'g', 12);
  out << QStringLiteral("ignoradas %1, recusadas %2").arg(r.ignoradas).arg(r.recusadas);
  out << r.recusas;
  // Straight from the cells, point by point, the same.
  std::vector<Ponto> handed;
  // The second way of building is checked in here, so that each caller covers both. A difference
  // in the number of points, the refusals or the ignored rows adds a line that no expected text
  // has, and the comparison fails.
  const Resultado s = ImportPontos::montar(t, papeis, 23, [&](Ponto& p) { handed.push_back(p); });
  if (handed.size() != r.pontos.size() || s.recusas != r.recusas || s.ignoradas != r.ignoradas)
    out << QStringLiteral("construção célula a célula diferente");
  return out.join(QLatin1Char('\n'));
}

}  // namespace

// A file's numbers read by one convention decided from all its cells: a comma decimal anywhere
// makes its points thousands ("650.200" is 650200 beside "7412400,5"), a point decimal makes the
// point decimal, and cells such as "1.234" alone decide nothing and are refused until one is
// imposed. What is refused is counted among the ignored rows and named by line and column.
void TstImportPontos::convencaoDoArquivo_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("decimal");  // Opcoes::decimal
  QTest::addColumn<int>("convencao");
  QTest::addColumn<QString>("lido");
  const QByteArray mista =
      "P1;650.123,45;7.412.345,67;1.234\nP2;650.200;7412400,5;987,65\n"
      "P3;650300;7412500;10\nP4;650400,5;7412600,25;1e3\n";
  QTest::newRow("mista: a vírgula decide")
      << mista << 0 << int(Convencao::Virgula)
      << QStringLiteral(
             "P1 650123.45 7412345.67 1234\nP2 650200 7412400.5 987.65\nP3 650300 7412500 10\n"
             "ignoradas 1, recusadas 1\nLinha 4 dos dados, coluna 4 (Coluna 4): ") +
             QString::fromUtf8(kNaoNumero).arg("1e3");
  QTest::newRow("vírgula")
      << QByteArray(
             "Nome;Este;Norte;Cota\nM1;650.123,45;7.412.345,67;812,5\nM2;650.200;"
             "7.412.400;1.050\n")
      << 0 << int(Convencao::Virgula)
      << QStringLiteral(
             "M1 650123.45 7412345.67 812.5\nM2 650200 7412400 1050\n"
             "ignoradas 0, recusadas 0");
  // The same "1.050" that is 1050 in the row before is 1.05 here, because the coordinates of M1
  // have decided for the point.
  QTest::newRow("ponto")
      << QByteArray(
             "Nome;Este;Norte;Cota\nM1;650123.45;7412345.67;812.5\nM2;650200;7412400;"
             "1.050\n")
      << 0 << int(Convencao::Ponto)
      << QStringLiteral(
             "M1 650123.45 7412345.67 812.5\nM2 650200 7412400 1.05\n"
             "ignoradas 0, recusadas 0");
  // Beside comma decimals a point decimal is refused, never read as the other convention.
  QTest::newRow("ponto entre vírgulas")
      << QByteArray("M1;650123,45;7412345,67;812,5\nM2;650200.5;7412400;10\n") << 0
      << int(Convencao::Virgula)
      << QStringLiteral(
             "M1 650123.45 7412345.67 812.5\nignoradas 1, recusadas 1\n"
             "Linha 2 dos dados, coluna 2 (Coluna 2): ") +
             QString::fromUtf8(kComVirgula).arg("650200.5");
  // The marked numbers all have three digits after a single point, so nothing decides. Each row is
  // refused at its first doubtful cell, column 2, and its fourth column is not listed as well.
  // With the comma imposed 650.200 is 650200, with the point 650.2.
  const QByteArray indecisa = "M1;650.200;7412400;1.234\nM2;650.300;7412500;1.050\n";
  QTest::newRow("indecisa: recusada")
      << indecisa << 0 << int(Convencao::Indefinida)
      << QStringLiteral(
             "ignoradas 2, recusadas 2\n"
             "Linha 1 dos dados, coluna 2 (Coluna 2): “650.200” não foi lido: pode ser 650200 (o "
             "ponto separa os milhares, como ao digitar) ou 650,200 (o ponto é a marca decimal), e "
             "nenhum outro número diz qual\n"
             "Linha 2 dos dados, coluna 2 (Coluna 2): “650.300” não foi lido: pode ser 650300 (o "
             "ponto separa os milhares, como ao digitar) ou 650,300 (o ponto é a marca decimal), e "
             "nenhum outro número diz qual");
  QTest::newRow("indecisa, vírgula escolhida")
      << indecisa << 1 << int(Convencao::Virgula)
      << QStringLiteral("M1 650200 7412400 1234\nM2 650300 7412500 1050\nignoradas 0, recusadas 0");
  QTest::newRow("indecisa, ponto escolhido")
      << indecisa << 2 << int(Convencao::Ponto)
      << QStringLiteral("M1 650.2 7412400 1.234\nM2 650.3 7412500 1.05\nignoradas 0, recusadas 0");
}

void TstImportPontos::convencaoDoArquivo() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, decimal);
  QFETCH(int, convencao);
  QFETCH(QString, lido);
  ImportPontos::Opcoes o;
  o.decimal = decimal;
  const Tabela t = ImportPontos::ler(bytes, o);
  QCOMPARE(int(t.convencao), convencao);
  // exemplo holds a doubtful cell to show to the user, here the first one in the file, and is
  // empty once a convention is known.
  QCOMPARE(t.exemplo,
           convencao == int(Convencao::Indefinida) ? QStringLiteral("650.200") : QString());
  QCOMPARE(construidos(t, {Nome, Este, Norte, Cota}), lido);
  // comparar returns a description of the first difference from the other reader, so an empty text
  // means that both agree.
  QCOMPARE(ImportPontosReferencia::comparar(bytes, o), QString());
}

// The texts people type, written as a point's elevation in a file whose other numbers decide
// the comma ("10,5") or the point ("10.5"); an elevation with a comma decimal makes the file a
// comma one, so the point file's "10.5" is then refused.
void TstImportPontos::alturas_data() {
  QTest::addColumn<QString>("cota");
  QTest::addColumn<QString>("outra");  // the other point's elevation
  QTest::addColumn<QString>("lido");
  // The second point's elevation reads 10.5 here whether the file has "10,5" or "10.5"; %1 is the
  // value expected for the first point. The two templates below cover the cases in which one of
  // the points is refused.
  const QString ok = QStringLiteral(
      "P1 650000 7400000 %1\nP2 650001 7400001 10.5\n"
      "ignoradas 0, recusadas 0");
  const QString recusada = QStringLiteral(
      "P2 650001 7400001 10.5\nignoradas 1, recusadas 1\nLinha 1 dos dados, coluna 4 (Coluna 4): "
      "%1");
  const QString outraRecusada = QStringLiteral(
      "P1 650000 7400000 %1\nignoradas 1, recusadas 1\nLinha 2 dos dados, coluna 4 (Coluna 4): "
      "“10.5” não foi lido: aqui os decimais vão com vírgula e o ponto separa os milhares, como "
      "1.234,5");
  const QString naoNumero = QString::fromUtf8(kNaoNumero),
                comVirgula = QString::fromUtf8(kComVirgula);
  const QString semAlgarismos =
      QStringLiteral("“5,” não foi lido: faltam os algarismos depois da vírgula");
  // Comma file.
  QTest::newRow("vírgula 2.5") << "2.5"
                               << "10,5" << recusada.arg(comVirgula.arg("2.5"));
  QTest::newRow("vírgula 2,5") << "2,5"
                               << "10,5" << ok.arg("2.5");
  QTest::newRow("vírgula 1.234,5") << "1.234,5"
                                   << "10,5" << ok.arg("1234.5");
  QTest::newRow("vírgula 1.234") << "1.234"
                                 << "10,5" << ok.arg("1234");
  QTest::newRow("vírgula 0.75") << "0.75"
                                << "10,5" << recusada.arg(comVirgula.arg("0.75"));
  QTest::newRow("vírgula -3,2") << "-3,2"
                                << "10,5" << ok.arg("-3.2");
  QTest::newRow("vírgula 1e3") << "1e3"
                               << "10,5" << recusada.arg(naoNumero.arg("1e3"));
  QTest::newRow("vírgula 5,") << "5,"
                              << "10,5" << recusada.arg(semAlgarismos);
  QTest::newRow("vírgula abc") << "abc"
                               << "10,5" << recusada.arg(naoNumero.arg("abc"));
  // Point file.
  QTest::newRow("ponto 2.5") << "2.5"
                             << "10.5" << ok.arg("2.5");
  // The comma outweighs the point: "2,5" can be a decimal only, so it makes this a comma file and
  // the other point's "10.5" is the one refused. The same happens with "1.234,5" and "-3,2".
  QTest::newRow("ponto 2,5") << "2,5"
                             << "10.5" << outraRecusada.arg("2.5");
  QTest::newRow("ponto 1.234,5") << "1.234,5"
                                 << "10.5" << outraRecusada.arg("1234.5");
  // Beside "10.5" the point is the decimal mark, so the text that gives 1234 in the comma file
  // gives 1.234 here.
  QTest::newRow("ponto 1.234") << "1.234"
                               << "10.5" << ok.arg("1.234");
  QTest::newRow("ponto 0.75") << "0.75"
                              << "10.5" << ok.arg("0.75");
  QTest::newRow("ponto -3,2") << "-3,2"
                              << "10.5" << outraRecusada.arg("-3.2");
  QTest::newRow("ponto 1e3") << "1e3"
                             << "10.5" << recusada.arg(naoNumero.arg("1e3"));
  QTest::newRow("ponto 5,") << "5,"
                            << "10.5" << recusada.arg(semAlgarismos);
  QTest::newRow("ponto abc") << "abc"
                             << "10.5" << recusada.arg(naoNumero.arg("abc"));
}

void TstImportPontos::alturas() {
  QFETCH(QString, cota);
  QFETCH(QString, outra);
  QFETCH(QString, lido);
  // The coordinates carry no mark, so the two elevations alone decide the convention.
  const QByteArray bytes =
      ("P1;650000;7400000;" + cota + "\nP2;650001;7400001;" + outra + "\n").toUtf8();
  QCOMPARE(construidos(ImportPontos::ler(bytes), {Nome, Este, Norte, Cota}), lido);
  QCOMPARE(ImportPontosReferencia::comparar(bytes, {}), QString());
}

void TstImportPontos::degreesInEveryZoneMatchCs2cs() {
  // One point near the middle of each zone; zone 26 on Trindade island.
  const QList<QPair<double, double>> pts = {{-9.0, -74.5},  {-8.5, -68.9},  {-5.0, -62.5},
                                            {-12.0, -57.0}, {-16.0, -50.5}, {-22.0, -45.2},
                                            {-7.0, -39.0},  {-8.0, -35.1},  {-20.51, -29.32}};
  // One code per zone, indexed by z - 18. The last does not continue the series, so it cannot be
  // computed from the zone number.
  const int epsg[] = {31978, 31979, 31980, 31981, 31982, 31983, 31984, 31985, 5396};
  for (int z = 18; z <= 26; ++z) {
    const auto [lat, lon] = pts[z - 18];
    // The same six decimals go into the file and to cs2cs, so that both convert exactly the same
    // position.
    const QByteArray file =
        QString("Lat;Lon\n%1;%2\n").arg(lat, 0, 'f', 6).arg(lon, 0, 'f', 6).toUtf8();
    const Tabela t = ImportPontos::ler(file);
    const Resultado r = ImportPontos::montar(t, mapearAuto(t).papeis, z);
    QCOMPARE(int(r.pontos.size()), 1);
    // EPSG:4674 takes latitude before longitude, and the result comes back as easting and
    // northing. Four decimals are asked for, finer than the 0.001 allowed below.
    const RunTool::Result cs = RunTool::run(
        "cs2cs", {"EPSG:4674", "+to", QString("EPSG:%1").arg(epsg[z - 18]), "-f", "%.4f"},
        QString("%1 %2\n").arg(lat, 0, 'f', 6).arg(lon, 0, 'f', 6).toUtf8());
    // simplified turns tabs and line breaks into single blanks before the split. A third value may
    // follow, hence "at least 2"; with fewer, the tool's error text is shown.
    const QList<QByteArray> f = cs.out.simplified().split(' ');
    QVERIFY2(f.size() >= 2, cs.err.constData());
    QVERIFY2(std::abs(r.pontos[0].e - f[0].toDouble()) < 1e-3 &&
                 std::abs(r.pontos[0].n - f[1].toDouble()) < 1e-3,
             qPrintable(QString("zona %1: %2 %3 vs %4")
                            .arg(z)
                            .arg(r.pontos[0].e, 0, 'f', 4)
                            .arg(r.pontos[0].n, 0, 'f', 4)
                            .arg(QString(cs.out.trimmed()))));
  }
}

void TstImportPontos::libreOfficeFilesMatchPythonCsv_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("sep");
  QTest::addColumn<QString>("encoding");
  // The first number of the filter is the character code of the separator, 59 for ";" and 9 for
  // the tab, and has to agree with sep; the third selects the character set and has to agree with
  // encoding, which Python uses.
  QTest::newRow("semicolon, UTF-8") << "59,34,76,1"
                                    << ";"
                                    << "utf-8";
  QTest::newRow("tab") << "9,34,76,1"
                       << "\t"
                       << "utf-8";
  QTest::newRow("Windows-1252") << "59,34,1,1"
                                << ";"
                                << "cp1252";
}

void TstImportPontos::libreOfficeFilesMatchPythonCsv() {
  QFETCH(QString, filter);
  QFETCH(QString, sep);
  QFETCH(QString, encoding);
  const QString xlsx = dir.filePath("pontos.xlsx");
  // Made by the first row that runs and reused by the others. The numbers are stored as text, so
  // the export writes them with their commas as they stand, independent of the machine's locale.
  if (!QFileInfo::exists(xlsx)) {
    // Numbers as a Brazilian spreadsheet shows them, names with accents, ";" and ",".
    const RunTool::Result w = RunTool::python(
        "import sys, openpyxl\nwb = openpyxl.Workbook(); ws = wb.active\n"
        "ws.append(['Nome', 'Este', 'Norte', 'Cota', 'Descrição'])\n"
        "ws.append(['Marco; São João, 1', '350000,125', '7400000,250', '812,5', 'cerca'])\n"
        "ws.append(['Piquete Ação', '350010,5', '7400010,75', '813', 'divisa'])\n"
        "ws.append(['P3', '350020', '7400020', '', 'açude \"velho\"'])\n"
        "wb.save(sys.argv[1])\n",
        {xlsx});
    QVERIFY2(w.exitCode == 0, w.err.constData());
  }
  // soffice names its output after the source, pontos.csv for each row, so every row gets a folder
  // of its own; otherwise a failed export could pass on the file of an earlier row.
  const QString out = dir.filePath(
      QString("lo_%1").arg(QTest::currentDataTag()).replace(' ', '_').replace(',', ""));
  QDir().mkpath(out);
  // A separate profile keeps the user's settings, and an office program already running, out of
  // the conversion.
  const RunTool::Result lo = RunTool::run(
      "soffice",
      {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--convert-to",
       "csv:Text - txt - csv (StarCalc):" + filter, "--outdir", out, xlsx},
      {}, 180000);
  QVERIFY2(lo.exitCode == 0, lo.err.constData());
  const QString csvPath = out + "/pontos.csv";
  const QByteArray bytes = readAll(csvPath);
  QVERIFY(!bytes.isEmpty());
  // Python's csv module on the same bytes is the oracle for every cell.
  const RunTool::Result py = RunTool::python(
      "import sys, csv, json\nrows = list(csv.reader(open(sys.argv[1], encoding=sys.argv[2], "
      "newline=''), "
      "delimiter=sys.argv[3]))\nprint(json.dumps([[c.strip() for c in r] for r in rows if "
      "any(c.strip() for c in r)]))\n",
      {csvPath, encoding, sep});
  QVERIFY2(py.exitCode == 0, py.err.constData());
  const QJsonArray want = QJsonDocument::fromJson(py.out).array();
  const Tabela t = ImportPontos::ler(bytes);
  QCOMPARE(QString(t.separador), sep);
  QVERIFY(t.comCabecalho);
  QVERIFY(t.virgula);
  QCOMPARE(int(t.linhas.size()) + 1, want.size());
  for (int r = 0; r < want.size(); ++r) {
    // Python counts the header as row 0, so its row r is linhas[r - 1]. Rows that Python returns
    // shorter are padded below, as ler fills its own up to the column count.
    const QStringList ours = r == 0 ? t.cabecalho : t.linhas[size_t(r - 1)];
    QStringList theirs;
    for (const QJsonValue& v : want[r].toArray()) theirs << v.toString();
    while (theirs.size() < ours.size()) theirs << QString();
    QCOMPARE(ours, theirs);
  }
  const Resultado pts = ImportPontos::montar(t, mapearAuto(t).papeis, 23);
  // P3 has no elevation and still gives a point: an empty elevation does not refuse a row, unlike
  // one that cannot be read.
  QCOMPARE(int(pts.pontos.size()), 3);
  QCOMPARE(pts.pontos[0].nome, QString("Marco; São João, 1"));
  QCOMPARE(pts.pontos[0].e, 350000.125);
  QCOMPARE(pts.pontos[1].n, 7400010.75);
  QCOMPARE(pts.pontos[0].z, 812.5);
}

void TstImportPontos::ogrCsvBuildsItsCoordinates_data() {
  QTest::addColumn<QString>("separator");
  QTest::newRow("semicolon") << "SEMICOLON";
  QTest::newRow("tab") << "TAB";
  QTest::newRow("comma") << "COMMA";
}

void TstImportPontos::ogrCsvBuildsItsCoordinates() {
  QFETCH(QString, separator);
  const QString src = dir.filePath("pts.geojson");
  QFile f(src);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(R"({"type":"FeatureCollection","features":[
    {"type":"Feature","properties":{"name":"M-01"},"geometry":{"type":"Point","coordinates":[350123.456789,7401234.567891]}},
    {"type":"Feature","properties":{"name":"P 02"},"geometry":{"type":"Point","coordinates":[350200.000001,7401300.999999]}},
    {"type":"Feature","properties":{"name":"V03"},"geometry":{"type":"Point","coordinates":[350300.5,7401400.25]}}]})");
  f.close();
  const QString out = dir.filePath("ogr_" + separator + ".csv");
  // Removed beforehand, as ogr2ogr may refuse to write to a file that is already there.
  QFile::remove(out);
  // AS_XY writes the geometry as two columns X and Y ahead of the properties, which is why the
  // name is expected in third place.
  const RunTool::Result r = RunTool::run("ogr2ogr", {"-f", "CSV", "-lco", "GEOMETRY=AS_XY", "-lco",
                                                     "SEPARATOR=" + separator, out, src});
  QVERIFY2(r.exitCode == 0, r.err.constData());
  const Tabela t = ImportPontos::ler(readAll(out));
  const Mapeamento m = mapearAuto(t);
  const Resultado pts = ImportPontos::montar(t, m.papeis, 23);
  // GDAL ends its header line with a separator: a fourth, unnamed column.
  QCOMPARE(papeisText(m.papeis), QString("Este (X),Norte (Y),Nome,Ignorar"));
  QCOMPARE(int(pts.pontos.size()), 3);
  const double want[3][2] = {
      {350123.456789, 7401234.567891}, {350200.000001, 7401300.999999}, {350300.5, 7401400.25}};
  const char* names[] = {"M-01", "P 02", "V03"};
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(pts.pontos[size_t(i)].nome, QString(names[i]));
    // The source has six decimals, so the comparison allows no more than one unit in the last of
    // them.
    QVERIFY(std::abs(pts.pontos[size_t(i)].e - want[i][0]) < 1e-6);
    QVERIFY(std::abs(pts.pontos[size_t(i)].n - want[i][1]) < 1e-6);
  }
}

// Every seed of the fuzz target (its first byte chooses options there) under every option:
// the same table, mapping, zone, numbers and points as the first reader.
void TstImportPontos::bothReadersOnTheHostileSeeds() {
  const QDir seeds(TestPaths::sourceDir() + "/fuzz/corpus/fuzz_import_pontos");
  const QStringList files = seeds.entryList(QDir::Files, QDir::Name);
  // A moved or empty folder would give no files, and the loops below would pass without testing
  // anything.
  QVERIFY(files.size() >= 20);
  // A complete list, one in degrees, one that repeats a role, and one with planar and geographic
  // pairs together, where the preference between them has to be the same in both readers.
  const std::vector<std::vector<Papel>> papeis = {
      {Nome, Este, Norte, Cota, SigmaX, SigmaY, SigmaZ, Descricao, Status},
      {Latitude, Longitude, Cota, Nome},
      {Ignorar, Nome, Norte, Este, Status, Descricao, Descricao},
      {Este, Norte, Latitude, Longitude, Nome, Cota, Cota}};
  for (const QString& name : files) {
    // The first byte is dropped because it chooses the options in the fuzz target; here all 90
    // combinations are run in its place, each with four role lists and four zones.
    const QByteArray bytes = readAll(seeds.filePath(name)).mid(1);
    for (const Opcoes& o : todasAsOpcoes()) {
      const QString diff = ImportPontosReferencia::comparar(bytes, o, papeis, {0, 18, 23, 26});
      QVERIFY2(diff.isEmpty(), qPrintable(name + ": " + diff));
    }
  }
}

void TstImportPontos::bothReadersOnRandomFiles() {
  // A fixed seed: each run tests the same thousand files, so a failure reported once can be
  // repeated.
  Gerador g(20261228);
  int comPontos = 0, latin1 = 0;
  for (int i = 0; i < 1000; ++i) {
    const QByteArray bytes = g.arquivo();
    latin1 += !QByteArrayView(bytes).isValidUtf8();
    // Each file is read twice, once with everything detected and once with options drawn at
    // random, which often do not suit it.
    for (const Opcoes& o : {Opcoes(), g.opcoes()}) {
      const Tabela t = ImportPontos::ler(bytes, o);
      const std::vector<std::vector<Papel>> papeis = {g.papeis(t.colunas), g.papeis(t.colunas),
                                                      g.papeis(t.colunas)};
      // Counted per reading, so up to 2000 in total; the limit of 500 below is therefore a quarter
      // of the readings.
      comPontos += !ImportPontos::montar(t, mapearAuto(t).papeis, 23).pontos.empty();
      const QString diff =
          ImportPontosReferencia::comparar(bytes, o, papeis, {0, 18 + g.ate(10), 23});
      // The zones compared are 0, 23 and one drawn from 18 to 27, so the refusal of a zone out of
      // range is covered too. The message gives the file percent-encoded, which keeps NUL and
      // broken bytes readable, up to 2000 characters.
      QVERIFY2(diff.isEmpty(),
               qPrintable(QString("arquivo %1 (%2): %3")
                              .arg(i)
                              .arg(QString::fromLatin1(bytes.toPercentEncoding().left(2000)))
                              .arg(diff)));
    }
  }
  // The files are varied: most give points, some are no UTF-8.
  QVERIFY2(comPontos > 500, qPrintable(QString::number(comPontos)));
  // Together with the count above this watches the generator: if a change made nearly all files
  // unreadable or all of them valid UTF-8, the comparisons would still pass but cover much less.
  QVERIFY2(latin1 > 50, qPrintable(QString::number(latin1)));
}

QTEST_MAIN(TstImportPontos)
#include "tst_importpontos.moc"
