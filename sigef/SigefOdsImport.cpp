// Reads the identification and perimeter sheets of a SIGEF spreadsheet by their labels.
#include "sigef/SigefOdsImport.h"

#include <QFile>

#include "base/Inflate.h"

namespace SigefOdsImport {

namespace {

// abas drops the empty cells at the end of a row, so a row can be shorter than the column asked
// for; such a column reads as empty text. The index must not be negative, as only the upper end is
// tested.
QString cellAt(const QStringList& row, int i) {
  return i < row.size() ? row[i].simplified() : QString();
}

QString labelOf(const QStringList& row) {
  return semAcento(cellAt(row, 0));
}

// Takes the value from column B of each row whose folded label in column A is known. Rows may come
// in any order, unknown labels are passed over, and a label met twice leaves the later value, even
// an empty one.
void readIdentification(const QList<QStringList>& rows, Planilha& p) {
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList& row = rows[i];
    const QString label = labelOf(row);
    const QString value = cellAt(row, 1);
    if (label == QLatin1String("naturezadoservico:")) {
      p.naturezaServico = value;
    } else if (label == QLatin1String("tipopessoa:")) {
      p.tipoPessoa = value;
    } else if (label == QLatin1String("nome:") || label == QLatin1String("razaosocial:")) {
      p.detentorNome = value;
    } else if (label == QLatin1String("cpf:") || label == QLatin1String("cnpj:")) {
      p.cpfCnpj = value;
    } else if (label == QLatin1String("denominacao:")) {
      p.denominacao = value;
    } else if (label == QLatin1String("situacao:")) {
      p.situacao = value;
    } else if (label == QLatin1String("naturezadaarea:")) {
      p.naturezaArea = value;
    } else if (label.startsWith(QLatin1String("codigodoimovel"))) {
      p.codigoImovel = value;
    } else if (label.startsWith(QLatin1String("codigodocartorio"))) {
      p.codigoCartorioCns = value;
    } else if (label == QLatin1String("matricula:") || label == QLatin1String("transcricao:")) {
      // Read again from the cell because label is already folded: the field needs the accents and
      // capitals that tell a reader which of the two labels it was.
      p.tipoIdentificacao = cellAt(row, 0);
      p.matricula = value;
    } else if (label == QLatin1String("municipio(s):")) {
      if (!value.isEmpty()) p.municipios << value;
      // Further municipalities stand below the first one with column A blank. The run ends at the
      // next filled A or at an empty B. The outer loop visits these rows again, but their empty
      // label matches no branch, so nothing is added twice.
      for (int j = i + 1; j < rows.size(); ++j) {
        if (!cellAt(rows[j], 0).isEmpty()) break;
        const QString more = cellAt(rows[j], 1);
        if (more.isEmpty()) break;
        p.municipios << more;
      }
    }
  }
}

// Works in two passes over the same rows: the first collects the labelled values above the vertex
// table and finds its header, the second reads vertices from the row after it. A missing header or
// a table without vertices fails.
bool readPerimeter(const QList<QStringList>& rows, Planilha& p, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  int header = -1;
  for (int i = 0; i < rows.size() && header < 0; ++i) {
    const QStringList& row = rows[i];
    const QString label = labelOf(row);
    if (label == QLatin1String("denominacao:")) {
      // A denomination already in p wins. lerBytes reads the identification sheet first, so this
      // one only fills a gap.
      if (p.denominacao.isEmpty()) p.denominacao = cellAt(row, 1);
    } else if (label == QLatin1String("parcelanumero:")) {
      p.parcelaNumero = cellAt(row, 1);
    } else if (label == QLatin1String("lado:")) {
      p.lado = cellAt(row, 1);
    } else if (label == QLatin1String("tipodecoordenada:")) {
      p.tipoCoordenada = cellAt(row, 1);
      p.meridianoCentral = cellAt(row, 3);
      p.hemisferio = cellAt(row, 5);
    } else if (label == QLatin1String("vertice") &&
               semAcento(cellAt(row, 1)).startsWith(QLatin1Char('e'))) {
      // Both cells must agree, "vertice" in A and a text beginning with "e" in B ("E/Long" folds
      // to "e/long"). Setting header also ends the loop through its condition.
      header = i;
    }
  }
  if (header < 0)
    return fail(QStringLiteral(
        "Não achei o cabeçalho da tabela de vértices (Vértice, E/Long, …) na aba de perímetro."));
  // A row past the end counts as blank, so the look-ahead by two rows below needs no bounds test
  // of its own.
  auto firstCellFilled = [&](int i) { return i < rows.size() && !cellAt(rows[i], 0).isEmpty(); };
  for (int i = header + 1; i < rows.size(); ++i) {
    if (firstCellFilled(i)) {
      QStringList v;
      v.reserve(12);
      // Pads short rows with empty texts, so code that reads a vertex can index columns 0 to 11
      // without asking for the size.
      for (int c = 0; c < 12; ++c) v << cellAt(rows[i], c);
      p.vertices << v;
    } else if (!firstCellFilled(i + 1) && !firstCellFilled(i + 2)) {
      // One or two blank rows between vertices are skipped. abas keeps at most three copies of a
      // repeated empty row, which is just enough to reach this break.
      break;  // three blank rows end the table
    }
  }
  if (p.vertices.isEmpty())
    return fail(QStringLiteral("A aba de perímetro não tem nenhum vértice."));
  return true;
}

// Reads the ZIP's central directory up to the first member named "content.xml" and
// inflates that member alone, in memory and capped like any member the ZIP reader
// inflates: the other members of an outside file are never expanded, and a content.xml
// that inflates without end (a zip bomb) stops at the cap instead of filling the disk.
QByteArray contentOf(const QByteArray& zip, QString* error) {
  constexpr int kMaxContent = 268435456;
  const qint64 size = zip.size();
  const auto* bytes = reinterpret_cast<const uchar*>(zip.constData());
  // ZIP numbers are little-endian: the bytes 50 4B 05 06 read as 0x06054b50. Neither reader checks
  // bounds, so test the offset against size before calling. The 64-bit results keep sums of
  // offsets and lengths from overflowing.
  auto u16 = [&](qint64 at) { return qint64(bytes[at]) | (qint64(bytes[at + 1]) << 8); };
  auto u32 = [&](qint64 at) { return u16(at) | (u16(at + 2) << 16); };
  auto fail = [&](const QString& text) {
    *error = text;
    return QByteArray();
  };
  qint64 end = -1;
  // The end record has 22 fixed bytes and a comment of up to 65535, hence 65557. Searching from
  // the back finds it at once when there is no comment; under 22 bytes the loop never runs and end
  // stays -1.
  for (qint64 at = size - 22; at >= 0 && at >= size - 65557; --at) {
    if (u32(at) == 0x06054b50) {
      end = at;
      break;
    }
  }
  if (end < 0) return fail(QStringLiteral("arquivo .ods/.zip inválido (sem diretório central)"));
  const qint64 count = u16(end + 10);
  qint64 pos = u32(end + 16);
  const QString member = QStringLiteral("content.xml");
  for (qint64 i = 0; i < count; ++i) {
    if (pos < 0 || pos + 46 > size || u32(pos) != 0x02014b50)
      return fail(QStringLiteral("diretório central corrompido"));
    const qint64 nameLen = u16(pos + 28);
    if (pos + 46 + nameLen > size) return fail(QStringLiteral("diretório central corrompido"));
    const bool wanted = QByteArray::fromRawData(zip.constData() + pos + 46, qsizetype(nameLen)) ==
                        QByteArrayLiteral("content.xml");
    const qint64 method = u16(pos + 10);
    const qint64 compressed = u32(pos + 20);
    const qint64 declared = u32(pos + 24);
    const qint64 local = u32(pos + 42);
    // Moves to the next entry before the test for the wanted name, so that continue cannot loop on
    // the same one. The fields above have to be read first, while pos still points at this entry.
    pos += 46 + nameLen + u16(pos + 30) + u16(pos + 32);
    if (!wanted) continue;
    if (local + 30 > size || u32(local) != 0x04034b50)
      return fail(QStringLiteral("entrada do zip corrompida: ") + member);
    // The local header carries its own name and extra-field lengths, and the extra field may
    // differ from the one in the central directory, so the data start is computed from the local
    // values.
    const qint64 start = local + 30 + u16(local + 26) + u16(local + 28);
    if (start + compressed > size)
      return fail(QStringLiteral("entrada do zip truncada: ") + member);
    const QByteArray data = QByteArray::fromRawData(zip.constData() + start, qsizetype(compressed));
    // fromRawData only borrows the memory of zip; this constructor makes a real copy that can
    // outlive it.
    if (method == 0) return QByteArray(data.constData(), data.size());
    if (method != 8) return fail(QStringLiteral("método de compressão não suportado em ") + member);
    // The declared size can be any 32-bit number; it is clamped before the cast because values
    // above 2147483647 do not fit an int.
    const QByteArray out =
        Inflate::rawDeflate(data, int(qMin(declared, qint64(kMaxContent))), kMaxContent);
    if (out.isEmpty() && compressed > 0)
      return fail(QStringLiteral("falha ao descomprimir: ") + member);
    return out;
  }
  // No member of that name: the error text stays empty, and lerBytes then reports its message
  // without a detail.
  return QByteArray();
}

}  // namespace

bool ler(const QString& path, Planilha& planilha, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Não foi possível abrir ") + path;
    return false;
  }
  return lerBytes(f.readAll(), planilha, error);
}

// Only the sheet count is reset here. Municipalities and vertices are appended and other fields
// stay when their label is absent, so pass a fresh Planilha for each file.
bool lerBytes(const QByteArray& ods, Planilha& p, QString* error) {
  p.abasPerimetro = 0;
  QString zipError;
  const QByteArray content = contentOf(ods, &zipError);
  if (content.isEmpty()) {
    if (error)
      *error = zipError.isEmpty() ? QStringLiteral("Não é uma planilha .ods válida")
                                  : QStringLiteral("Não é uma planilha .ods válida: ") + zipError;
    return false;
  }
  const QMap<QString, QList<QStringList>> sheets = abas(content);
  const QList<QStringList>* ident = nullptr;
  const QList<QStringList>* perim = nullptr;
  const QList<QStringList>* firstPerim = nullptr;
  // The map runs in name order, not in the order of the file, so firstPerim is the first by name:
  // "perimetro_10" comes before "perimetro_2".
  for (auto it = sheets.constBegin(); it != sheets.constEnd(); ++it) {
    const QString& name = it.key();
    if (name.compare(QLatin1String("identificacao"), Qt::CaseInsensitive) == 0) ident = &it.value();
    if (name.startsWith(QLatin1String("perimetro"), Qt::CaseInsensitive)) {
      ++p.abasPerimetro;
      if (!firstPerim) firstPerim = &it.value();
      if (!perim && name.compare(QLatin1String("perimetro_1"), Qt::CaseInsensitive) == 0)
        perim = &it.value();
    }
  }
  if (!perim) perim = firstPerim;
  if (!perim) {
    if (error)
      *error = QStringLiteral("A planilha não tem a aba \"perimetro_1\" do modelo do SIGEF.");
    return false;
  }
  // A missing identification sheet is no failure; the result depends on the perimeter sheet alone.
  if (ident) readIdentification(*ident, p);
  return readPerimeter(*perim, p, error);
}

}  // namespace SigefOdsImport
