// Field-data CSV reader and the plot list writers.
#include "forest/Coleta.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/NumerosColuna.h"
#include "base/OdsWriter.h"
#include "forest/Cubagem.h"
#include "forest/Interno.h"

namespace Inventario {

namespace {
// Turns delimited field data into plots of trees, and writes plot positions out as CSV, KML and
// GPX. The reader runs in a fixed order: it picks the separator from the header line, splits the
// text into records, maps header cells to columns, settles one number convention for the file, and
// only then reads rows. Refused cells, doubtful values and skipped rows are collected beside the
// trees, so a bad cell does not stop the reading. The median check comes last because it needs
// whole plots. The writers pair plots with coordinates by list index.
constexpr double kPi = 3.141592653589793;

// The records of a delimited text, each with the file line it starts on: quoted cells may
// hold the separator, doubled quotes and line breaks; records of no text are dropped.
QVector<QPair<qint32, QStringList>> registros(const QString& texto, QChar sep) {
  QVector<QPair<qint32, QStringList>> out;
  QStringList celulas;
  QString celula;
  // algo turns true on a separator, an opening quote or a character that is not a space. A blank
  // line is therefore dropped, while ";;" survives as a record of three empty cells.
  bool aspas = false, algo = false;
  qint32 linha = 1, inicio = 1;
  const qsizetype n = texto.size();
  // The last cell of a record has no separator after it, so it is added here. The buffers are
  // cleared even when the record is dropped, or its spaces would leak into the next one.
  const auto fechar = [&] {
    celulas << celula;
    if (algo) out.append({inicio, celulas});
    celulas.clear();
    celula.clear();
    algo = false;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = texto[i];
    if (aspas) {
      if (c == QLatin1Char('"')) {
        // Inside quotes a doubled quote stands for one, and the extra step skips its twin: "a""b"
        // reads as a"b. A single quote ends the quoted stretch.
        if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
          celula += c;
          ++i;
        } else {
          aspas = false;
        }
      } else {
        // A CR followed by LF is not counted here, because the LF counts on the next turn. Both
        // characters stay in the cell.
        if (c == QLatin1Char('\n') ||
            (c == QLatin1Char('\r') && !(i + 1 < n && texto[i + 1] == QLatin1Char('\n'))))
          ++linha;
        celula += c;
      }
      continue;
    }
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < n && texto[i + 1] == QLatin1Char('\n')) ++i;
      fechar();
      ++linha;
      inicio = linha;
      continue;
    }
    if (c == sep) {
      celulas << celula;
      celula.clear();
      algo = true;
      continue;
    }
    // A quote opens a quoted cell only when nothing but spaces came before it, and those spaces
    // are discarded. In 5"x the quote is ordinary text.
    if (c == QLatin1Char('"') && celula.trimmed().isEmpty()) {
      aspas = true;
      celula.clear();
      algo = true;
      continue;
    }
    celula += c;
    if (!c.isSpace()) algo = true;
  }
  // Closes a last record that has no line break after it. When the text ends in a break, algo is
  // false here and nothing is added.
  fechar();
  return out;
}

// Truncated toward zero; a value that does not fit 32 bits counts as missing (0).
qint32 inteiro(double v) {
  // NaN compares false against both limits below and would reach the cast, which is undefined for
  // it, so it is turned away first.
  if (!std::isfinite(v)) return 0;
  const double t = std::trunc(v);
  if (t < std::numeric_limits<qint32>::min() || t > std::numeric_limits<qint32>::max()) return 0;
  return static_cast<qint32>(t);
}

// The comparison is exact in case and accents, which is why callers pass their text through
// semAcento first.
bool comeca(const QString& s, const char* p) {
  return s.startsWith(QLatin1String(p));
}

QString escapar(const QString& s) {
  return OdsWriter::xmlAllowed(s).toHtmlEscaped();
}

// One cell of the crew CSV: texts that a spreadsheet would take as a formula get a leading
// apostrophe, and cells holding the separator, a quote or a line break are quoted.
QString celulaCsv(const QString& s) {
  // The apostrophe goes in before the quoting, so that it ends up inside the quotes: =A;B becomes
  // "'=A;B".
  QString t = s;
  if (!t.isEmpty()) {
    const QChar c = t.at(0);
    if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
        c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r'))
      t.prepend(QLatin1Char('\''));
  }
  if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) ||
      t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'))) {
    // Inner quotes are doubled before the outer pair is added; the other way round the outer pair
    // would be doubled too.
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    t = QLatin1Char('"') + t + QLatin1Char('"');
  }
  return t;
}

// Fixed notation with a decimal point whatever the locale, as KML and GPX require. Nine decimals
// of a degree are about a tenth of a millimetre on the ground.
QString grau(double v) {
  return QString::number(v, 'f', 9);
}

// A point's description: its stand, and which position it is (the field one or the planned).
QString descricao(const Parcela& p) {
  // The two-argument arg() fills both places in one pass, so a stand whose name contains "%2" is
  // kept as typed. Escaping comes last and covers the whole sentence.
  return escapar(
      QStringLiteral("%1 (posição %2)")
          .arg(p.talhao, p.temCampo ? QStringLiteral("de campo") : QStringLiteral("planejada")));
}

}  // namespace

// Matches a prefix or a single letter, so "mortas" and "m" both give Morta. Empty and unknown
// texts give Normal: a code nobody foresaw still counts as a standing tree, not as a gap.
Situacao situacaoDoTexto(const QString& texto) {
  const QString t = semAcento(texto.trimmed());
  if (t.isEmpty()) return Normal;
  if (comeca(t, "norm") || t == QLatin1String("n")) return Normal;
  if (comeca(t, "dom") || t == QLatin1String("d")) return Dominante;
  if (comeca(t, "bif") || t == QLatin1String("b")) return Bifurcada;
  if (comeca(t, "queb") || t == QLatin1String("q")) return Quebrada;
  if (comeca(t, "mort") || t == QLatin1String("m")) return Morta;
  if (comeca(t, "falh") || t == QLatin1String("f")) return Falha;
  if (comeca(t, "cova")) return Falha;
  return Normal;
}

QString decodificarColeta(const QByteArray& bytes) {
  QByteArray b = bytes;
  if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
  // Stateless makes a sequence cut off at the end of the data an error; otherwise the decoder
  // would hold it back for a next call and report nothing.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode() returns a lazy result that is converted when it becomes a QString, so this assignment
  // has to come before hasError().
  const QString texto = utf8.decode(b);
  if (!utf8.hasError()) return texto;
  // A lone accented byte, such as E3 in "Talh\xE3o", is invalid UTF-8 and leads here. Windows-1252
  // may be unavailable in a Qt build; Latin-1 then differs only for bytes 80 to 9F.
  QStringDecoder cp1252("windows-1252");
  if (cp1252.isValid()) return cp1252.decode(b);
  return QString::fromLatin1(b);
}

// cap tells which measure the caller wants, while the header tells which one the file holds. A
// failure is reported in erroLeitura: until the rows are read the function returns early with no
// trees.
Coleta lerColetaCsv(const QString& conteudo, bool cap) {
  Coleta c;
  static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
  // This plain split serves only to find the header line and an obviously empty file, since
  // registros cannot run before the separator is known.
  const QStringList fisicas = conteudo.split(quebra, Qt::SkipEmptyParts);
  if (fisicas.size() < 2) {
    c.erroLeitura = QStringLiteral("Arquivo vazio.");
    return c;
  }
  const QString& cab = fisicas.first();
  const int nSemi = cab.count(QLatin1Char(';')), nTab = cab.count(QLatin1Char('\t')),
            nVirg = cab.count(QLatin1Char(','));
  QChar sep = QLatin1Char(',');
  // Ties favour the semicolon, then the tab. A header with three semicolons and one comma inside a
  // title still gives the semicolon, as does a header with none of the three.
  if (nSemi >= nTab && nSemi >= nVirg)
    sep = QLatin1Char(';');
  else if (nTab >= nVirg)
    sep = QLatin1Char('\t');
  enum { P, Num, Lin, Med, Alt, Sit, Obs, NCol };
  int col[NCol];
  // -1 marks a column the file does not have; tem() and the "first match wins" tests below rely on
  // it.
  std::fill(col, col + NCol, -1);
  bool arquivoCap = false;
  const QVector<QPair<qint32, QStringList>> linhas = registros(conteudo, sep);
  // Checked again on records, because quoted line breaks can fold several physical lines into one
  // and lines of spaces are dropped.
  if (linhas.size() < 2) {
    c.erroLeitura = QStringLiteral("Arquivo vazio.");
    return c;
  }
  const QStringList cabecalho = linhas.first().second;
  QStringList desconhecidas;
  for (int i = 0; i < cabecalho.size(); ++i) {
    const QString h = semAcento(cabecalho[i].trimmed());
    // The plot list's own columns (stand and planned position): known, and never a tree's
    // number or measure; "N" is the northing, not the number.
    const bool posicao = h == QLatin1String("e") || h == QLatin1String("n") ||
                         h == QLatin1String("x") || h == QLatin1String("y") || comeca(h, "este") ||
                         comeca(h, "norte") || comeca(h, "fuso") || comeca(h, "zona") ||
                         comeca(h, "talh") || comeca(h, "lat") || comeca(h, "lon") ||
                         comeca(h, "posi");
    if (posicao) continue;
    // The first column that fits a role keeps it. A second "CAP" fails the test on col[Med], falls
    // through to the last branch and is reported as not recognised.
    if (col[P] < 0 && comeca(h, "parc")) {
      col[P] = i;
    } else if (col[Num] < 0 && (comeca(h, "arv") || h == QLatin1String("no") || comeca(h, "num"))) {
      col[Num] = i;
    } else if (col[Lin] < 0 && comeca(h, "lin")) {
      col[Lin] = i;
    } else if (col[Med] < 0 &&
               (comeca(h, "cap") || comeca(h, "circ") || comeca(h, "dap") || comeca(h, "diam"))) {
      col[Med] = i;
      arquivoCap = comeca(h, "cap") || comeca(h, "circ");
    } else if (col[Alt] < 0 && (comeca(h, "alt") || h == QLatin1String("ht") ||
                                h == QLatin1String("h") || comeca(h, "h ("))) {
      col[Alt] = i;
    } else if (col[Sit] < 0 && (comeca(h, "sit") || comeca(h, "cod"))) {
      col[Sit] = i;
    } else if (col[Obs] < 0 && comeca(h, "obs")) {
      col[Obs] = i;
    } else if (!h.isEmpty()) {
      desconhecidas << cabecalho[i].trimmed();
    }
  }
  // Only these two columns are required. Without the others, trees are numbered by count, line and
  // height stay 0, and the situation follows from the measure.
  if (col[P] < 0 || col[Med] < 0) {
    c.erroLeitura = QStringLiteral("O arquivo precisa das colunas Parcela e CAP (ou DAP).");
    return c;
  }
  // One convention for every number of the file, from all its cells: a comma decimal anywhere
  // makes the points thousands ("1.234" is tree 1234 beside a CAP of "31,5").
  NumerosColuna::Juiz juiz;
  int linhaExemplo = 0, colunaExemplo = -1;
  for (int l = 1; l < linhas.size(); ++l)
    for (int k = 0; k < linhas[l].second.size(); ++k) {
      const NumerosColuna::Indicio i = NumerosColuna::indicio(linhas[l].second[k]);
      if (i == NumerosColuna::Indicio::Ambiguo && colunaExemplo < 0) {
        linhaExemplo = linhas[l].first;
        colunaExemplo = k;
      }
      juiz.ver(i, linhas[l].second[k]);
    }
  // The refusal comes before any row is read, so the result carries the error alone and never half
  // a file read under a guessed convention.
  if (juiz.indecisa()) {
    c.erroLeitura =
        QStringLiteral(
            "Nada foi importado: os números do arquivo podem ser lidos de dois modos e "
            "nenhum deles decide. Na linha %1, coluna %2, %3. Escreva os decimais com "
            "vírgula (como 31,5) ou os milhares sem ponto (como 1234) e importe de novo.")
            .arg(linhaExemplo)
            .arg(cabecalho.value(colunaExemplo).trimmed(),
                 NumerosColuna::duasLeituras(juiz.exemplo()));
    return c;
  }
  const NumerosColuna::Convencao convencao = juiz.convencao();
  for (const QString& d : desconhecidas)
    c.suspeitas.append(
        {1, QString(),
         QStringLiteral("Linha 1, coluna %1: não reconhecida — a coluna foi ignorada").arg(d)});
  // Per plot, the highest tree number given or counted so far.
  QHash<QString, qint32> contador;
  QHash<QString, QHash<qint32, qint32>> arvoresLidas;  // per plot, tree number → file line
  QHash<QString, QVector<qint32>> linhasDe;            // per plot, the file line of each tree
  const QString rotulo = cap ? QStringLiteral("CAP") : QStringLiteral("DAP");
  const QString colunaMedida = cabecalho.value(col[Med]).trimmed();
  QString acima;  // the plot of the row above: a row with its Parcela cell empty continues it
  int vazias = 0;
  for (int l = 1; l < linhas.size(); ++l) {
    const qint32 linhaArquivo = linhas[l].first;
    const QStringList& cel = linhas[l].second;
    // A row may have fewer cells than the header, so the column's existence is not enough.
    auto tem = [&](int k) { return col[k] >= 0 && col[k] < cel.size(); };
    if (std::all_of(cel.cbegin(), cel.cend(),
                    [](const QString& x) { return x.trimmed().isEmpty(); })) {
      ++vazias;
      continue;
    }
    // Field crews write a plot's name once and its further trees below it.
    QString nome = tem(P) ? cel[col[P]].trimmed().toUpper() : QString();
    if (nome.isEmpty()) nome = acima;
    if (nome.isEmpty()) {
      c.ignoradas
          << QStringLiteral("Linha %1: sem parcela e sem parcela acima dela").arg(linhaArquivo);
      continue;
    }
    acima = nome;
    // A number read from a cell; a text that is no number is refused and counted, never
    // taken as a silent 0.
    bool recusada = false;
    // The measure's infinities and NaN are left to its limit check below.
    const auto lerNumero = [&](int k, bool positivo) {
      // An absent or empty cell is 0 without a refusal; only text that was written and could not
      // be used is recorded.
      if (!tem(k) || cel[col[k]].trimmed().isEmpty()) return 0.0;
      double v = 0;
      bool lido = NumerosColuna::ler(cel[col[k]], convencao, &v);
      if (k != Med && !std::isfinite(v)) lido = false;
      // A tree's number and its line are whole: "2,5" names neither.
      if ((k == Num || k == Lin) && v != std::trunc(v)) lido = false;
      Recusa::Motivo motivo = Recusa::NaoNumero;
      if (lido && positivo && v < 0) {
        lido = false;
        motivo = Recusa::Negativo;
      }
      if (lido) return v;
      c.recusas.append(
          {motivo, linhaArquivo, cabecalho.value(col[k]).trimmed(), cel[col[k]].trimmed()});
      if (k == Med) recusada = true;
      return 0.0;
    };
    Arvore a;
    // The reference stays valid for the whole row because nothing else is inserted into contador
    // before the next one.
    qint32& cont = contador[nome];
    const qint32 n = inteiro(lerNumero(Num, false));
    // Zero, negative, empty and refused numbers take the running count. Rows numbered 1, 7 and
    // blank become 1, 7 and 8, and a later 3 leaves the count at 8.
    if (n >= 1) {
      a.num = n;
      cont = std::max(cont, n);
    } else {
      // At the largest 32-bit number the count stays where it is, since adding one would overflow.
      a.num = cont < std::numeric_limits<qint32>::max() ? cont + 1 : cont;
      cont = a.num;
    }
    a.linha = inteiro(lerNumero(Lin, false));
    double m = lerNumero(Med, true);
    // Circumference is pi times diameter: a DAP of 10 becomes a CAP of 31.4, and back. Converting
    // before the limit check applies the bound to the kept measure, so a DAP of 1000 read as CAP
    // is 3141.6 and is refused.
    if (!arquivoCap && cap)
      m *= kPi;
    else if (arquivoCap && !cap)
      m /= kPi;
    QString motivo;
    // A cell already refused by lerNumero arrives as 0 and passes, so it is not recorded twice.
    if (!medidaAceitavel(m, &motivo)) {
      c.avisos << QStringLiteral("Linha %1: %2").arg(linhaArquivo).arg(motivo);
      c.recusas.append({std::isfinite(m) ? Recusa::AcimaDoLimite : Recusa::NaoNumero, linhaArquivo,
                        cabecalho.value(col[Med]).trimmed(), cel[col[Med]].trimmed()});
      recusada = true;
      m = 0;
    }
    a.medida = m;
    a.altura = lerNumero(Alt, true);
    // An empty cell in an existing column counts as present and gives Normal, so a row without a
    // measure is then flagged. With no such column the same row becomes Falha and is not flagged.
    if (tem(Sit))
      a.sit = situacaoDoTexto(cel[col[Sit]]);
    else  // a measure that was there but refused is a tree, not a missing one
      a.sit = a.medida > 0 || recusada ? Normal : Falha;
    a.obs = tem(Obs) ? cel[col[Obs]].trimmed() : QString();
    if (viva(a.sit) && a.medida <= 0 && !recusada)
      c.suspeitas.append({linhaArquivo, nome,
                          QStringLiteral("Linha %1, coluna %2: vazia — árvore viva sem %3")
                              .arg(linhaArquivo)
                              .arg(colunaMedida, rotulo)});
    if (a.altura > 0 && (a.altura < 1.3 || a.altura > 70))
      c.suspeitas.append({linhaArquivo, nome,
                          QStringLiteral("Linha %1, coluna %2: altura %3 m fora do esperado (1,3 "
                                         "a 70 m)")
                              .arg(linhaArquivo)
                              .arg(cabecalho.value(col[Alt]).trimmed(), br(a.altura, 1))});
    // Two rows of one tree are both kept, and said, so the crew's copy can be checked.
    const qint32 antes = arvoresLidas[nome].value(a.num, 0);
    // Data rows come after the header, so 0 can only mean "not seen". Only the first row of a
    // number is stored, and a third copy therefore cites the first one.
    if (antes > 0)
      c.suspeitas.append(
          {linhaArquivo, nome,
           QStringLiteral("Linha %1: árvore %2 da parcela %3 repetida (também na linha %4)")
               .arg(linhaArquivo)
               .arg(a.num)
               .arg(nome)
               .arg(antes)});
    else
      arvoresLidas[nome].insert(a.num, linhaArquivo);
    // The tree and its file line are appended together: the median pass below looks both up with
    // the same index.
    c.parcelas[nome].append(a);
    linhasDe[nome].append(linhaArquivo);
    ++c.linhas;
  }
  // Measures far from their plot's median, as the plot page flags them.
  for (auto it = c.parcelas.cbegin(); it != c.parcelas.cend(); ++it) {
    QVector<double> medidas;
    for (const Arvore& a : *it)
      if (viva(a.sit) && a.medida > 0) medidas.append(a.medida);
    // With fewer than five measures the median says too little to judge by.
    if (medidas.size() <= 4) continue;
    std::sort(medidas.begin(), medidas.end());
    const qsizetype m = medidas.size() / 2;
    // Measures 30, 31, 32, 33 and 90 give a median of 32 and a range of 11.2 to 80, so 90 is
    // flagged. An even count averages the two middle values.
    const double ref = medidas.size() % 2 ? medidas[m] : (medidas[m - 1] + medidas[m]) / 2;
    const QVector<qint32>& linhasDaParcela = linhasDe.value(it.key());
    for (qsizetype k = 0; k < it->size(); ++k) {
      // Every positive measure is compared, including those of trees left out of the median
      // because they are not alive.
      const double v = it->at(k).medida;
      if (v > 0 && (v > 2.5 * ref || v < 0.35 * ref))
        c.suspeitas.append(
            {linhasDaParcela.value(k), it.key(),
             QStringLiteral("Linha %1, coluna %2: %3 %4 cm fora da faixa da parcela %5 "
                            "(%6–%7 cm) — conferir a digitação")
                 .arg(linhasDaParcela.value(k))
                 .arg(colunaMedida, rotulo, br(v, 1), it.key(), br(0.35 * ref, 0),
                      br(2.5 * ref, 0))});
    }
  }
  if (vazias > 0) c.ignoradas << QStringLiteral("%1 linha(s) sem nenhum valor").arg(vazias);
  // The median pass adds its entries plot by plot, after those of the rows. Sorting by line
  // restores file order, and stability keeps the order of several remarks on one line.
  std::stable_sort(c.suspeitas.begin(), c.suspeitas.end(),
                   [](const Suspeita& a, const Suspeita& b) { return a.linha < b.linha; });
  if (c.parcelas.isEmpty()) c.erroLeitura = QStringLiteral("Nenhuma árvore lida.");
  return c;
}

QString csvParaCampo(const QVector<Parcela>& parcelas,
                     const QVector<Lumbrasi::PosicaoEscrita>& posicoes) {
  QString s = QStringLiteral("Parcela;Talhão;E;N;Fuso;Posição\n");
  for (qsizetype i = 0; i < parcelas.size(); ++i) {
    const Parcela& p = parcelas[i];
    // Starts from the plot's own coordinates and is replaced only if the list has an entry at this
    // index, so an empty or short list is accepted.
    Lumbrasi::PosicaoEscrita w;
    w.plano = QPointF(p.x, p.y);
    w.campo = p.temCampo ? QPointF(p.cx, p.cy) : w.plano;
    w = posicoes.value(i, w);
    // The one place the plot has everywhere: where the crew found it, else where it was planned.
    s += QStringLiteral("%1;%2;%3;%4;%5;%6\n")
             .arg(celulaCsv(p.nome), celulaCsv(p.talhao), br(w.campo.x(), 3), br(w.campo.y(), 3),
                  w.nomeDoFuso(), qualPosicao(p));
  }
  return s;
}

// Tests the same flag that chooses the coordinates in csvParaCampo, so the word and the numbers of
// a row agree.
QString qualPosicao(const Parcela& p) {
  return p.temCampo ? QStringLiteral("campo") : QStringLiteral("planejada");
}

QString kml(const QVector<Parcela>& parcelas, const QVector<QPointF>& ll) {
  QString s = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
      "<Document>\n"
      "<name>Parcelas do inventário</name>\n");
  // Plots and coordinates are matched by index, and whatever exceeds the shorter list is left out.
  // x is the longitude and y the latitude, the order KML expects.
  const int n = std::min(parcelas.size(), ll.size());
  for (int i = 0; i < n; ++i)
    s += QStringLiteral(
             "<Placemark><name>%1</name><description>%2</description><Point><coordinates>%3,%4,0"
             "</coordinates></Point></Placemark>\n")
             .arg(escapar(parcelas[i].nome), descricao(parcelas[i]), grau(ll[i].x()),
                  grau(ll[i].y()));
  s += QStringLiteral("</Document>\n</kml>\n");
  return s;
}

QString gpx(const QVector<Parcela>& parcelas, const QVector<QPointF>& ll) {
  QString s = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"LUMBRASI\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n");
  const int n = std::min(parcelas.size(), ll.size());
  for (int i = 0; i < n; ++i)
    s += QStringLiteral("<wpt lat=\"%1\" lon=\"%2\"><name>%3</name><desc>%4</desc></wpt>\n")
             .arg(grau(ll[i].y()), grau(ll[i].x()), escapar(parcelas[i].nome),
                  descricao(parcelas[i]));
  s += QStringLiteral("</gpx>\n");
  return s;
}

}  // namespace Inventario
