// Workbook parts built as text and stored through the base kit's atomic ZIP writer.
#include "forest/XlsxSimples.h"

#include <QDate>
#include <cmath>

#include "base/OdsWriter.h"

namespace XlsxSimples {

namespace {

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const char kNsMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// This namespace belongs to the root element of the .rels parts. kNsDocRel below is a different
// one, bound to the r: prefix so that r:id works in xl/workbook.xml, so the two can't be swapped.
const char kNsRel[] = "http://schemas.openxmlformats.org/package/2006/relationships";
const char kNsDocRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// "&", "<", ">" and the double quote as entities, after the forbidden characters are dropped.
QString esc(const QString& s) {
  return textoXml(s).toHtmlEscaped();
}

// The cell carries its own text (inlineStr), so the workbook needs no shared-strings part. The
// text is filled in by the last arg() call: a cell holding "%1" stays as typed, where an earlier
// call would let a later one replace it. xml:space keeps leading and trailing blanks.
QString textoInline(const QString& ref, int estilo, const QString& texto) {
  return QStringLiteral(
             "<c r=\"%1\" t=\"inlineStr\" s=\"%2\"><is><t xml:space=\"preserve\">%3</t></is></c>")
      .arg(ref)
      .arg(estilo)
      .arg(esc(texto));
}

// QString::number ignores the locale, so the decimal mark is the point that XML wants. Six
// decimals are stored whatever the style shows: 1/3 goes out as 0.333333, and a whole 5 as
// 5.000000.
QString numero(const QString& ref, int estilo, double v) {
  return QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>")
      .arg(ref)
      .arg(estilo)
      .arg(QString::number(v, 'f', 6));
}

// Picks the cell form and the style index by the variant's type. An empty result means no cell at
// all, which leaves a gap in the row. In Qt 6 a variant holding a null date or string is not
// itself null, so those cases test their value again.
QString celula(const QString& ref, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      if (!d.isValid()) return {};
      // A date is stored as a count of days from 30 December 1899, and style 3 makes it show as a
      // date. 1 March 1900 gives 61 and 1 January 2024 gives 45292, the serials spreadsheets use.
      return numero(ref, 3, static_cast<double>(QDate(1899, 12, 30).daysTo(d)));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double x = v.toDouble();
      // A NaN or an infinity is no spreadsheet number: the cell is left empty.
      if (!std::isfinite(x)) return {};
      return numero(ref, 2, x);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
      return numero(ref, 4, v.toDouble());
    // Types not named above, bool included, are written as the text toString() gives.
    default: {
      const QString t = v.toString();
      if (t.isEmpty()) return {};
      return textoInline(ref, 0, t);
    }
  }
}

// Builds one worksheet part. Each cell names its own position, so a skipped cell doesn't shift
// those after it, and a row may be shorter than the header.
QByteArray planilha(const Aba& aba) {
  QString x = QString::fromLatin1(kDecl);
  x += QStringLiteral(
           "<worksheet xmlns=\"%1\"><cols><col min=\"1\" max=\"30\" width=\"18\" "
           "customWidth=\"1\"/></cols><sheetData>")
           .arg(QLatin1String(kNsMain));
  x += QStringLiteral("<row r=\"1\">");
  for (int i = 0; i < aba.cabecalho.size(); ++i)
    x += textoInline(coluna(i + 1) + QLatin1Char('1'), 1, aba.cabecalho[i]);
  x += QStringLiteral("</row>");
  for (int k = 0; k < aba.linhas.size(); ++k) {
    // Rows count from 1 and the header holds row 1, so linhas[0] goes to row 2.
    const QString linha = QString::number(k + 2);
    x += QStringLiteral("<row r=\"%1\">").arg(linha);
    const QVariantList& r = aba.linhas[k];
    for (int j = 0; j < r.size(); ++j) x += celula(coluna(j + 1) + linha, r[j]);
    x += QStringLiteral("</row>");
  }
  x += QStringLiteral("</sheetData></worksheet>");
  return x.toUtf8();
}

// Excel refuses these seven characters in a sheet name, and names over 31 characters. Each one
// becomes a blank. Keeping the names distinct is up to the caller.
QString nomeDaAba(const QString& nome) {
  QString n = nome;
  for (QChar& c : n)
    if (QStringLiteral("\\/?*[]:").contains(c)) c = QLatin1Char(' ');
  // Cut before escaping: the limit counts the characters shown, and a later cut could split an
  // entity such as &amp; and break the XML.
  if (n.size() > 31) n.truncate(31);
  return esc(n);
}

// Cells refer to the cellXfs entries by position: 0 plain text, 1 bold header, 2 four decimals, 3
// date, 4 whole number. A new style goes at the end, with the count raised, or the indexes passed
// in celula and planilha would point at the wrong format. Number format 164 is declared here; 14
// and 1 are built in.
QByteArray estilos() {
  return QByteArray(kDecl) + "<styleSheet xmlns=\"" + kNsMain +
         "\">"
         "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.0000\"/></numFmts>"
         "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
         "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
         "borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"5\">"
         "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
         "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
         "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
         "applyNumberFormat=\"1\"/>"
         "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
         "applyNumberFormat=\"1\"/>"
         "<xf numFmtId=\"1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
         "applyNumberFormat=\"1\"/>"
         "</cellXfs></styleSheet>";
}

}  // namespace

QString textoXml(const QString& s) {
  return OdsWriter::xmlAllowed(s);
}

// Letters come out last first, in a base 26 that has no zero, hence the n - 1. For 28, 27 % 26 = 1
// gives B and 27 / 26 = 1 goes round again for A: "AB". For 26, 25 gives Z and 25 / 26 = 0 ends
// the loop.
QString coluna(int n) {
  QString s;
  do {
    s.prepend(QChar('A' + (n - 1) % 26));
    n = (n - 1) / 26;
  } while (n > 0);
  return s;
}

// Every sheet is declared in three places that must agree: its content type, its entry in the
// workbook and its relationship. The parts are all built in memory first, then handed to writeZip,
// whose result is returned. abas needs at least one entry, as a workbook must have a sheet.
bool escrever(const QString& caminho, const QList<Aba>& abas, QString* erro) {
  QString tipos =
      QString::fromLatin1(kDecl) +
      QStringLiteral(
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>");
  QString folhas, rels;
  for (int p = 0; p < abas.size(); ++p) {
    tipos += QStringLiteral(
                 "<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                 "ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                 .arg(p + 1);
    // Sheet p is file sheet(p+1).xml but relationship rId(p+2), because rId1 in the workbook's
    // relationships is the styles part. The first sheet is thus sheet1.xml under rId2. The three
    // arguments go in one arg() call, so a "%2" inside a sheet name is left alone.
    folhas += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%3\"/>")
                  .arg(nomeDaAba(abas[p].nome), QString::number(p + 1), QString::number(p + 2));
    rels += QStringLiteral(
                "<Relationship Id=\"rId%1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "worksheet\" Target=\"worksheets/sheet%2.xml\"/>")
                .arg(p + 2)
                .arg(p + 1);
  }
  tipos += QStringLiteral(
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></"
      "Types>");
  OdsWriter::Members m;
  m.push_back({QStringLiteral("[Content_Types].xml"), tipos.toUtf8()});
  // The package's own relationships, which lead a reader to the workbook. Ids are local to each
  // .rels part, so this rId1 doesn't clash with the one for the styles.
  m.push_back({QStringLiteral("_rels/.rels"),
               QByteArray(kDecl) + "<Relationships xmlns=\"" + kNsRel +
                   "\"><Relationship Id=\"rId1\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                   "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
  m.push_back(
      {QStringLiteral("xl/workbook.xml"),
       (QString::fromLatin1(kDecl) +
        QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>%3</sheets></workbook>")
            .arg(QLatin1String(kNsMain), QLatin1String(kNsDocRel), folhas))
           .toUtf8()});
  m.push_back({QStringLiteral("xl/_rels/workbook.xml.rels"),
               (QString::fromLatin1(kDecl) +
                QStringLiteral("<Relationships xmlns=\"%1\">%2<Relationship Id=\"rId1\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/styles\" Target=\"styles.xml\"/></Relationships>")
                    .arg(QLatin1String(kNsRel), rels))
                   .toUtf8()});
  m.push_back({QStringLiteral("xl/styles.xml"), estilos()});
  for (int p = 0; p < abas.size(); ++p)
    m.push_back({QStringLiteral("xl/worksheets/sheet%1.xml").arg(p + 1), planilha(abas[p])});
  return OdsWriter::writeZip(caminho, m, erro);
}

}  // namespace XlsxSimples
