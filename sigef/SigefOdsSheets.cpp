// The sheets of an OpenDocument content.xml as rows of cell texts, read as a stream.
#include <QXmlStreamReader>

#include "sigef/SigefOdsImport.h"

namespace SigefOdsImport {

namespace {

// Bounds against hostile repeat counts and space runs; a real SIGEF sheet stays far below.
// Repeated cells keep their columns up to the column limit of spreadsheet programs;
// empty ones are never stored unless a filled cell follows them.
constexpr qint64 kMaxColumns = 16384;
constexpr int kMaxRowCopies = 1000;
// Enough empty rows to end a vertex table, whatever an empty row's repeat count.
constexpr int kMaxEmptyRowCopies = 3;
constexpr qint64 kMaxCells = 4000000;        // cells kept over all sheets
constexpr qsizetype kMaxCellText = 1 << 20;  // characters of one cell

QStringView localName(QStringView qualified) {
  const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
  return colon < 0 ? qualified : qualified.mid(colon + 1);
}

qint64 repeatOf(const QXmlStreamAttributes& attrs, QLatin1String name) {
  bool ok = false;
  const qint64 n = attrs.value(name).toLongLong(&ok);
  return ok && n >= 1 ? n : 1;
}

// What a cell holds for a reader: the stored value of a number, percentage or currency
// cell ("-34.79166667", not the shown "-34,791667"), "true" or "false" for a boolean,
// and the shown text of every other cell. Empty when the text is to be read.
QString storedValue(const QXmlStreamAttributes& attrs) {
  QStringView type = attrs.value(QLatin1String("office:value-type"));
  if (type.isEmpty()) type = attrs.value(QLatin1String("calcext:value-type"));
  if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
      type == QLatin1String("currency"))
    return attrs.value(QLatin1String("office:value")).left(kMaxCellText).toString();
  if (type == QLatin1String("boolean")) {
    // LibreOffice also stores a boolean as the number it was typed as ("2" shows TRUE).
    const QStringView v = attrs.value(QLatin1String("office:boolean-value")).trimmed();
    bool number = false;
    const double n = v.toDouble(&number);
    const bool no = v == QLatin1String("false") || v.isEmpty() || (number && n == 0);
    return no ? QStringLiteral("false") : QStringLiteral("true");
  }
  return QString();
}

void appendCapped(QString& text, QStringView more) {
  const qsizetype room = kMaxCellText - text.size();
  if (room > 0) text.append(more.left(room));
}

}  // namespace

QMap<QString, QList<QStringList>> abas(const QByteArray& contentXml) {
  QMap<QString, QList<QStringList>> sheets;
  QXmlStreamReader reader(contentXml);
  reader.setNamespaceProcessing(false);
  QList<QStringList>* sheet = nullptr;
  QStringList row;
  qint64 column = 0;  // position after the cells read so far, empty ones included
  qint64 rowRepeat = 1;
  bool inRow = false;
  QString cell;
  QString value;  // the stored value, when the cell has one
  qint64 cellRepeat = 1;
  int cellDepth = 0;  // element depth inside the current cell, 0 outside any cell
  int paragraphs = 0;
  qint64 cells = 0;
  while (!reader.atEnd() && cells <= kMaxCells) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QStringView name = localName(reader.qualifiedName());
      const QXmlStreamAttributes attrs = reader.attributes();
      if (cellDepth > 0) {
        ++cellDepth;
        if (name == QLatin1String("p")) {
          if (paragraphs++ > 0) appendCapped(cell, u" ");
        } else if (name == QLatin1String("s")) {
          bool ok = false;
          const int c = attrs.value(QLatin1String("text:c")).toInt(&ok);
          const qsizetype n = ok && c >= 2 ? c : 1;
          const qsizetype room = kMaxCellText - cell.size();
          if (room > 0) cell.append(QString(std::min(n, room), QLatin1Char(' ')));
        }
      } else if (name == QLatin1String("table")) {
        sheet = &sheets[attrs.value(QLatin1String("table:name")).toString()];
      } else if (name == QLatin1String("table-row")) {
        row.clear();
        column = 0;
        inRow = true;
        rowRepeat = repeatOf(attrs, QLatin1String("table:number-rows-repeated"));
      } else if (name == QLatin1String("table-cell") ||
                 name == QLatin1String("covered-table-cell")) {
        cell.clear();
        value = storedValue(attrs);
        cellDepth = 1;
        paragraphs = 0;
        cellRepeat = repeatOf(attrs, QLatin1String("table:number-columns-repeated"));
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (cellDepth > 1) {
        --cellDepth;
      } else if (cellDepth == 1) {
        cellDepth = 0;
        const QString& text = value.isNull() ? cell : value;
        if (inRow && !text.trimmed().isEmpty() && column < kMaxColumns) {
          cells += column - row.size();  // the empty cells before it now take memory
          while (row.size() < column) row.append(QString());
          const qint64 copies = std::min(cellRepeat, kMaxColumns - column);
          for (qint64 i = 0; i < copies; ++i) row.append(text);
          cells += copies;
        }
        column += std::min(cellRepeat, kMaxColumns);
      } else if (localName(reader.qualifiedName()) == QLatin1String("table-row") && inRow) {
        inRow = false;
        while (!row.isEmpty() && row.last().trimmed().isEmpty()) row.removeLast();
        if (sheet) {
          const qint64 copies =
              std::min<qint64>(rowRepeat, row.isEmpty() ? kMaxEmptyRowCopies : kMaxRowCopies);
          for (qint64 i = 0; i < copies; ++i) sheet->append(row);
          cells += qint64(row.size()) * (copies - 1);
        }
      } else if (localName(reader.qualifiedName()) == QLatin1String("table")) {
        sheet = nullptr;
      }
    } else if (token == QXmlStreamReader::Characters && cellDepth > 0) {
      appendCapped(cell, reader.text());
    }
  }
  return sheets;
}

QString semAcento(const QString& text) {
  const QString nfd = text.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(nfd.size());
  for (const QChar c : nfd) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    if (c == QLatin1Char(' ')) continue;
    out.append(c);
  }
  return out.toLower();
}

}  // namespace SigefOdsImport
