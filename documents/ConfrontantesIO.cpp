// The neighbours sheet: writing, reading and placing its rows on the perimeter's vertices.
#include "documents/ConfrontantesIO.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include "base/AtomicFile.h"
#include "base/Cp1252.h"
#include "canvas/ConfrontanteKinds.h"
#include "documents/ConfrontantesIOInternal.h"

using Entry = DrawingRecords::ConfrontanteEntry;

namespace ConfrontantesIO {
namespace {

// Callers may pass no error text, so the pointer is tested in this one place.
void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Blank unless the boundary is a watercourse; a watercourse that is neither a river nor a
// "ribeirão" is written as "córrego", which is also what the import falls back to.
QString cursoCell(const Entry& e) {
  if (e.divisaTipo != ConfrontanteKinds::CursoDagua) return QString();
  return e.cursoTipo == ConfrontanteKinds::Rio        ? QStringLiteral("rio")
         : e.cursoTipo == ConfrontanteKinds::Ribeirao ? QStringLiteral("ribeirão")
                                                      : QStringLiteral("córrego");
}

// Gives the 23 cells in the order of kHeader, which must stay in step with it. Details that do not
// fit the entry's kind are left blank: a name kept in `viaNome` is not written for a boundary that
// is no road, and so does not come back on import.
QStringList rowOf(const Entry& e, const QStringList& names) {
  // Vertex numbers start at 1, so number 1 is names[0]; a number outside the list gives an empty
  // name while the number itself is still written.
  auto name = [&](int n) { return n >= 1 && n <= names.size() ? names[n - 1] : QString(); };
  const bool curso = e.divisaTipo == ConfrontanteKinds::CursoDagua,
             via = e.divisaTipo == ConfrontanteKinds::EstradaRodovia;
  return {QString::number(e.vertexStart),
          name(e.vertexStart),
          QString::number(e.vertexEnd),
          name(e.vertexEnd),
          e.tipoPessoa == ConfrontanteKinds::Juridica ? QStringLiteral("Jurídica")
                                                      : QStringLiteral("Física"),
          toCell(e.nome),
          toCell(e.cpfCnpj),
          toCell(e.nacionalidade),
          toCell(e.profissao),
          toCell(e.estadoCivil),
          toCell(e.regimeBens),
          toCell(e.endereco),
          toCell(e.rg),
          e.imovelTipo == ConfrontanteKinds::Transcricao ? QStringLiteral("Transcrição")
          : e.imovelTipo == ConfrontanteKinds::Posse     ? QStringLiteral("Posse")
                                                         : QStringLiteral("Matrícula"),
          e.imovelNumero.trimmed(),
          e.imovelTipo == ConfrontanteKinds::Posse ? QString() : e.cns.trimmed(),
          e.mostrarProprietarioNoMapa ? QStringLiteral("Sim") : QStringLiteral("Não"),
          e.divisaTipo == ConfrontanteKinds::CursoDagua ? QStringLiteral("Curso d'água")
          : via                                         ? QStringLiteral("Estrada/Rodovia")
                                                        : QStringLiteral("Comum"),
          cursoCell(e),
          curso ? e.cursoNome.trimmed() : QString(),
          curso ? (e.cursoSentido == ConfrontanteKinds::Montante ? QStringLiteral("a montante")
                                                                 : QStringLiteral("a jusante"))
                : QString(),
          via ? (e.viaTipo == ConfrontanteKinds::Rodovia ? QStringLiteral("Rodovia")
                                                         : QStringLiteral("Estrada Municipal"))
              : QString(),
          via ? e.viaNome.trimmed() : QString()};
}

QString line(const QStringList& cells) {
  QString s;
  for (int i = 0; i < cells.size(); ++i) {
    if (i) s += QLatin1Char(';');
    // The guard has to come before the quotes: "=a;b" becomes "'=a;b" inside the quotes. Done the
    // other way round, the guard would see the quote as the first character and add nothing.
    s += quoted(guarded(cells[i]));
  }
  return s + QStringLiteral("\r\n");
}

// Columns found by trimmed title, ignoring case; the first match wins.
struct Columns {
  QHash<QString, int> byTitle;
  explicit Columns(const QStringList& header) {
    for (int i = 0; i < header.size(); ++i) {
      const QString k = header[i].trimmed().toLower();
      if (!byTitle.contains(k)) byTitle.insert(k, i);
    }
  }
  // A missing title gives -1, which cellAt turns into an empty cell, so a sheet may leave out
  // columns or hold them in another order.
  int find(const QString& title) const { return byTitle.value(title.toLower(), -1); }
};

// The cell trimmed, as a text of its own (the parsed cells refer into the file's text).
QString cellAt(const QStringList& row, int col) {
  if (col < 0 || col >= row.size()) return QString();
  // Trimmed first, because the guard is recognised only when its apostrophe is the first
  // character.
  return unguarded(QStringView(row[col]).trimmed().toString());
}

// Accepts a text that is wholly a number from 1 to `max`; "12a", "0" and an empty text fail. A
// `max` of 0 sets no upper limit, and `out` is left untouched on failure.
bool positiveInt(const QString& s, int max, int* out) {
  bool ok = false;
  const int n = s.toInt(&ok);
  if (!ok || n <= 0 || (max > 0 && n > max)) return false;
  *out = n;
  return true;
}

// Vertex numbers by name (the first vertex of a name wins), so that placing a row does not
// scan the perimeter's vertices.
using NameIndex = QHash<QString, int>;

NameIndex indexOf(const QStringList& names) {
  NameIndex idx;
  idx.reserve(names.size());
  // Runs backwards so that the lowest index is inserted last and replaces the later ones: for A,
  // B, A the name A gets 3 and then 1. Numbers start at 1, which leaves 0 free to mean "not
  // found".
  for (int i = int(names.size()) - 1; i >= 0; --i) idx.insert(names[i], i + 1);
  return idx;
}

// Finds the vertex for one end of a row, by name first and by number as the fallback, and returns
// 0 when the row has to be skipped. A known name wins without a warning even if the number beside
// it differs. For an unknown name "P9" with the number 4, it warns and returns 4, provided the
// perimeter has that many vertices.
int resolve(const QStringList& row, int nameCol, int numCol, int lineNo, const QString& label,
            const QStringList& names, const NameIndex& byName, QStringList* warnings) {
  const QString name = nameCol >= 0 && nameCol < row.size() ? cellAt(row, nameCol) : QString();
  if (!name.isEmpty()) {
    const int n = byName.value(name, 0);
    if (n > 0) return n;
  }
  int n = 0;
  if (numCol >= 0 && numCol < row.size() &&
      positiveInt(cellAt(row, numCol), int(names.size()), &n)) {
    // A row that gives just a number is normal and gets no warning; one is due only when a name
    // was given and not found.
    if (!name.isEmpty() && warnings)
      *warnings << QStringLiteral(
                       "Linha %1: vértice %2 \"%3\" não existe neste perímetro — usado o nº %4")
                       .arg(QString::number(lineNo), label, name, QString::number(n));
    return n;
  }
  if (warnings)
    *warnings << QStringLiteral("Linha %1: vértice %2 não encontrado — linha ignorada")
                     .arg(QString::number(lineNo), label);
  return 0;
}

// Whether the text begins with one of the words, letter case ignored.
bool startsAny(const QString& s, std::initializer_list<const char*> words) {
  // The words are decoded as UTF-8 because some, such as "cór", hold accented letters.
  for (const char* w : words)
    if (s.startsWith(QString::fromUtf8(w), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

// The titles serve both ways: the export writes them and the import looks its columns up by them.
// Their positions are also the cell numbers used in importCsv, from 0 for "De nº" to 22 for "Nome
// da via", so a change of order or count must be carried through there and in rowOf.
const QStringList& kHeader() {
  static const QStringList h{QStringLiteral("De nº"),
                             QStringLiteral("De"),
                             QStringLiteral("Até nº"),
                             QStringLiteral("Até"),
                             QStringLiteral("Tipo"),
                             QStringLiteral("Nome(s)"),
                             QStringLiteral("CPF/CNPJ"),
                             QStringLiteral("Nacionalidade"),
                             QStringLiteral("Profissão"),
                             QStringLiteral("Estado civil"),
                             QStringLiteral("Regime de bens"),
                             QStringLiteral("Endereço"),
                             QStringLiteral("RG"),
                             QStringLiteral("Imóvel"),
                             QStringLiteral("Nº do imóvel"),
                             QStringLiteral("CNS"),
                             QStringLiteral("Mostrar no mapa"),
                             QStringLiteral("Divisa"),
                             QStringLiteral("Curso d'água"),
                             QStringLiteral("Nome do curso"),
                             QStringLiteral("Sentido"),
                             QStringLiteral("Via"),
                             QStringLiteral("Nome da via")};
  return h;
}

QString quoted(const QString& cell) {
  // A carriage return ends a row on reading as a line feed does, so it is quoted too.
  if (!cell.contains(QLatin1Char(';')) && !cell.contains(QLatin1Char('"')) &&
      !cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r')))
    return cell;
  QString s = cell;
  // Quotes inside the cell are doubled, as parseCsv expects: x"y is written as "x""y".
  s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

// Spreadsheet programs take a cell that starts with one of these signs as a formula; a leading
// apostrophe keeps a phone number such as "+55 11" as text.
QString guarded(const QString& cell) {
  if (!cell.isEmpty() && (cell[0] == u'=' || cell[0] == u'+' || cell[0] == u'@'))
    return QLatin1Char('\'') + cell;
  return cell;
}

// Takes off only an apostrophe that stands before one of the guarded signs, so a text such as
// "'abc" keeps its own.
QString unguarded(const QString& cell) {
  if (cell.size() >= 2 && cell[0] == u'\'' &&
      (cell[1] == u'=' || cell[1] == u'+' || cell[1] == u'@'))
    return cell.mid(1);
  return cell;
}

// The people of a field are separated by " | " in the sheet, since the semicolon is the column
// separator there; fromCell turns the bars back into semicolons.
QString toCell(const QString& field) {
  return Entry::splitSemicolon(field).join(QStringLiteral(" | "));
}

// Turns "Ana | Rui" into "Ana; Rui". `changed` is set when a semicolon was replaced and is not
// reset otherwise, so the caller must start it at false.
QString fromCell(const QString& cell, bool* changed) {
  if (!cell.contains(QLatin1Char('|')) && !cell.contains(QLatin1Char(';')))
    return cell.trimmed();  // one person
  // Empty parts in the middle are kept so that each value stays with its person across the fields:
  // "1 | | 3" becomes "1; ; 3".
  QStringList parts = cell.split(QLatin1Char('|'), Qt::KeepEmptyParts);
  for (QString& p : parts) {
    p = p.trimmed();
    if (p.contains(QLatin1Char(';'))) {
      // In the stored field a semicolon starts the next person, so one typed inside a part becomes
      // a comma: "Rua A; 10" stays one address as "Rua A, 10".
      p.replace(QLatin1Char(';'), QLatin1Char(','));
      if (changed) *changed = true;
    }
  }
  while (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  return parts.join(QStringLiteral("; "));
}

// Splits the text into rows in one pass, with quoted cells that may hold separators and line ends.
// Unquoted cells can point into `text`, so the caller must keep it alive and unchanged for as long
// as it uses the rows.
std::vector<QStringList> parseCsv(const QString& text) {
  const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
  const QStringView first = QStringView(text).left(firstEnd < 0 ? text.size() : firstEnd);
  // The comma is chosen only if it outnumbers the semicolon in the first line; a tie, including a
  // line with neither, goes to the semicolon that the export writes.
  const QChar sep = first.count(QLatin1Char(',')) > first.count(QLatin1Char(';'))
                        ? QLatin1Char(',')
                        : QLatin1Char(';');
  std::vector<QStringList> rows;
  QStringList row;
  QString cell;
  // Text between quotes and separators is taken as whole slices, not character by character;
  // an unquoted cell refers into `text` without a copy.
  qsizetype runStart = 0;
  auto flushRun = [&](qsizetype end) {
    if (end > runStart) {
      // The first slice of a cell is merely referred to; once more text follows, as after a quoted
      // part, appending makes the cell a copy of its own.
      if (cell.isEmpty())
        cell = QString::fromRawData(text.constData() + runStart, end - runStart);  // no copy
      else
        cell += QStringView(text).mid(runStart, end - runStart);
    }
  };
  auto endCell = [&](qsizetype end) {
    flushRun(end);
    row << cell;
    cell = QString();
  };
  auto endRow = [&](qsizetype end) {
    endCell(end);
    // A line with a single blank cell is an empty line and is dropped, while a line of separators
    // such as ";;" is kept as a row of empty cells.
    if (!(row.size() == 1 && row.first().trimmed().isEmpty())) rows.push_back(row);
    row = QStringList();
    row.reserve(24);
  };
  const qsizetype n = text.size();
  const QChar* d = text.constData();
  bool pending = false;  // the current row or cell holds anything
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = d[i];
    if (c == u'"') {
      flushRun(i);
      // Inside quotes: doubled quotes are one quote; everything else, separators and line
      // ends included, belongs to the cell; a lone quote closes.
      qsizetype j = i + 1;
      for (;;) {
        const qsizetype q = text.indexOf(QLatin1Char('"'), j);
        // A quote that is not closed takes in the rest of the text, and the scan ends there.
        if (q < 0) {
          cell += QStringView(text).mid(j);
          j = n;
          break;
        }
        cell += QStringView(text).mid(j, q - j);
        // Two quotes in a row stand for one and the cell goes on: "a""b" gives a, then the quote,
        // then b.
        if (q + 1 < n && d[q + 1] == u'"') {
          cell += QLatin1Char('"');
          j = q + 2;
        } else {
          j = q + 1;
          break;
        }
      }
      // One less because the loop adds it back. The next slice starts right after the closing
      // quote, so text that follows it joins the same cell: "ab"c gives abc.
      i = j - 1;
      runStart = j;
      pending = true;
    } else if (c == sep) {
      endCell(i);
      runStart = i + 1;
      pending = true;
    } else if (c == u'\n' || c == u'\r') {
      endRow(i);
      // A carriage return and line feed pair ends one row, not two.
      if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n') ++i;
      runStart = i + 1;
      pending = false;
    } else {
      pending = true;
    }
  }
  // Closes a last row that has no line end. After a line end `pending` is false and nothing is
  // left, so no extra row appears; after a final separator `pending` is true and the empty last
  // cell is still added.
  if (pending || runStart < n) endRow(n);
  return rows;
}

bool exportCsv(const QString& path, const std::vector<Entry>& entries, const QStringList& names,
               QString* error) {
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed export
  // leaves an existing sheet as it was.
  QSaveFile file(path);
  if (!AtomicFile::open(file, QIODevice::WriteOnly)) {
    setError(
        error,
        QStringLiteral("Não foi possível criar o arquivo: %1.").arg(AtomicFile::errorText(file)));
    return false;
  }
  QString text = line(kHeader());
  for (const Entry& e : entries) text += line(rowOf(e, names));
  // The byte order mark tells spreadsheet programs that the text is UTF-8; without it accented
  // letters may be shown wrongly.
  const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
  if (!AtomicFile::write(file, bytes) || !AtomicFile::commit(file)) {
    file.cancelWriting();
    setError(error,
             QStringLiteral("Erro ao gravar o arquivo: %1.").arg(AtomicFile::errorText(file)));
    return false;
  }
  return true;
}

// Reads a sheet in stages: size, text, rows, header, a check that it belongs to this perimeter,
// then the entries. `entries` is emptied first, so it is empty after a failure. Rows whose
// vertices cannot be found are skipped with a warning and do not fail the import.
bool importCsv(const QString& path, const QStringList& names, std::vector<Entry>& entries,
               QString* error, QStringList* warnings) {
  entries.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    setError(error, QStringLiteral("Não foi possível abrir o arquivo."));
    return false;
  }
  if (file.size() > kMaxBytes) {
    setError(error, QStringLiteral("Arquivo grande demais para uma lista de confrontantes."));
    return false;
  }
  // Reading one byte past the limit catches a file that grew after the size test, or whose size is
  // not known beforehand.
  const QByteArray bytes = file.read(kMaxBytes + 1);
  if (bytes.size() > kMaxBytes) {
    setError(error, QStringLiteral("Arquivo grande demais para uma lista de confrontantes."));
    return false;
  }
  QString text = Cp1252::decodeUtf8OrCp1252(bytes);
  // A mark left in place would become part of the first title, and that column would not be found.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

  const std::vector<QStringList> rows = parseCsv(text);
  if (rows.size() < 2) {
    setError(error, QStringLiteral("O arquivo não tem nenhuma linha de confrontante."));
    return false;
  }
  const Columns cols(rows[0]);
  const int deNum = cols.find(QStringLiteral("De nº")), de = cols.find(QStringLiteral("De"));
  const int ateNum = cols.find(QStringLiteral("Até nº")), ate = cols.find(QStringLiteral("Até"));
  // Each end of the stretch needs its name column or its number column; one of the two is enough.
  if ((deNum < 0 && de < 0) || (ateNum < 0 && ate < 0)) {
    setError(error, QStringLiteral("Cabeçalho não reconhecido — use um arquivo exportado pelo "
                                   "Marvendo (colunas \"De\" e \"Até\")."));
    return false;
  }

  const NameIndex byName = indexOf(names);
  QString firstName;
  bool anyKnown = false;
  // Looks for one vertex name that the perimeter knows and stops at the first; it also keeps the
  // first name seen, to quote it in the message.
  for (std::size_t r = 1; r < rows.size() && !anyKnown; ++r)
    for (int col : {de, ate}) {
      const QString v = col >= 0 && col < rows[r].size() ? cellAt(rows[r], col) : QString();
      if (v.isEmpty()) continue;
      if (firstName.isEmpty()) firstName = v;
      if (byName.contains(v)) {
        anyKnown = true;
        break;
      }
    }
  // Names that are all unknown mean another perimeter was chosen. Without this stop, resolve would
  // fall back to the numbers and place the rows on the wrong one. A sheet that gives numbers alone
  // has no `firstName` and passes.
  if (!firstName.isEmpty() && !anyKnown) {
    setError(error, QStringLiteral("Nenhum vértice da planilha existe no perímetro escolhido (ex.: "
                                   "\"%1\" não está entre os %2 "
                                   "vértices dele: %3%4).\n\nConfira se clicou no perímetro do "
                                   "IMÓVEL — e não na moldura da "
                                   "folha, no carimbo ou em outra polilinha.")
                        .arg(firstName, QString::number(names.size()),
                             names.mid(0, 4).join(QStringLiteral(", ")),
                             names.size() >= 5 ? QStringLiteral(", ...") : QString()));
    return false;
  }

  const QStringList& h = kHeader();
  int idx[23];
  // From here on a cell is known by its position in kHeader, wherever its column stands in the
  // file.
  for (int k = 0; k < 23; ++k) idx[k] = cols.find(h[k]);
  entries.reserve(rows.size() - 1);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const QStringList& row = rows[r];
    const int lineNo = int(r) + 1;
    const int a = resolve(row, de, deNum, lineNo, QStringLiteral("De"), names, byName, warnings);
    // Both ends are resolved before either is tested, so a row with two bad vertices gets a
    // warning for each.
    const int b = resolve(row, ate, ateNum, lineNo, QStringLiteral("Até"), names, byName, warnings);
    if (a == 0 || b == 0) continue;
    QString cells[23];  // each column's cell trimmed once
    // Starts at 4 because the first four columns, the vertex numbers and names, were read by
    // resolve.
    for (int k = 4; k < 23; ++k) cells[k] = cellAt(row, idx[k]);
    auto cell = [&](int k) -> const QString& { return cells[k]; };
    // The word rules compare ignoring case, without a lower-cased copy of every cell.
    auto starts = [&](int k, std::initializer_list<const char*> words) {
      return startsAny(cells[k], words);
    };
    auto is = [&](int k, const char* word) {
      return cells[k].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    // For fields that may list several people; a replaced semicolon is reported with the line and
    // the column title.
    auto multi = [&](int k) {
      bool changed = false;
      const QString v = fromCell(cells[k], &changed);
      if (changed && warnings)
        *warnings << QStringLiteral("Linha %1: \";\" trocado por \",\" em %2")
                         .arg(QString::number(lineNo), h[k]);
      return v;
    };
    Entry e;
    // The sheet does not say which drawing object the perimeter is, so the entry carries -1 here.
    e.perimeterObjectIndex = -1;
    e.vertexStart = a;
    e.vertexEnd = b;
    // Matches by how the word begins, so hand-typed forms such as "Juridica" or "PJ" work too;
    // anything else, a blank included, is a natural person.
    e.tipoPessoa = starts(4, {"jur"}) || is(4, "pj") || is(4, "1") ? ConfrontanteKinds::Juridica
                                                                   : ConfrontanteKinds::Fisica;
    e.nome = multi(5);
    e.cpfCnpj = multi(6);
    e.nacionalidade = multi(7);
    e.profissao = multi(8);
    e.estadoCivil = multi(9);
    e.regimeBens = multi(10);
    e.endereco = multi(11);
    e.rg = multi(12);
    e.imovelTipo = starts(13, {"trans"}) ? ConfrontanteKinds::Transcricao
                   : starts(13, {"pos"}) ? ConfrontanteKinds::Posse
                                         : ConfrontanteKinds::Matricula;
    e.imovelNumero = cell(14);
    e.cns = cell(15);
    // Shown unless the cell starts with "n" or is "0", so a blank cell or a missing column means
    // yes.
    e.mostrarProprietarioNoMapa = !(starts(16, {"n"}) || is(16, "0"));
    e.divisaTipo = starts(17, {"curso", "cór", "rio", "ribei"}) ? ConfrontanteKinds::CursoDagua
                   : starts(17, {"estr", "rod", "via"})         ? ConfrontanteKinds::EstradaRodovia
                                                                : ConfrontanteKinds::Comum;
    e.cursoTipo = starts(18, {"rio"})     ? ConfrontanteKinds::Rio
                  : starts(18, {"ribei"}) ? ConfrontanteKinds::Ribeirao
                                          : ConfrontanteKinds::Corrego;
    e.cursoNome = cell(19);
    // Searched anywhere in the cell because the export writes "a montante"; a cell without the
    // word means downstream.
    e.cursoSentido = cells[20].contains(QStringLiteral("montante"), Qt::CaseInsensitive)
                         ? ConfrontanteKinds::Montante
                         : ConfrontanteKinds::Jusante;
    e.viaTipo =
        starts(21, {"rod"}) ? ConfrontanteKinds::Rodovia : ConfrontanteKinds::EstradaMunicipal;
    e.viaNome = cell(22);
    entries.push_back(std::move(e));
  }
  // Reached when every row was skipped; the warnings gathered above tell why for each one.
  if (entries.empty()) {
    setError(error, QStringLiteral("Nenhuma linha válida no arquivo."));
    return false;
  }
  return true;
}

}  // namespace ConfrontantesIO
