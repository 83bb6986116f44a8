// The memorial body read back as HTML for the PDF's text layout.
#include <QXmlStreamReader>

#include "documents/MemorialInternal.h"

namespace Memorial {
namespace {

// Converts the memorial's Word markup into HTML for Qt's text layout, in one forward pass over the
// XML. Start tags reset or fill the state of the open paragraph, run or table, and end tags render
// that state: runs join their paragraph, paragraphs go to the innermost open cell or else the
// document, and a finished table goes to whatever encloses it. Open tables form a stack, so a
// table inside a cell ends up in that cell. Word's twips, half-points and line units become
// percentages and points on the way.
struct Cell {
  int width = 0;
  QString fill, html;
};
// One open table. The rows and header lists grow together, one entry per row, which lets tableHtml
// index header by row number. Borders count as present until a nil or none side is read.
struct Table {
  bool bordered = true;
  QList<int> grid;
  QList<QList<Cell>> rows;
  QList<bool> header;
};

QString htmlText(const QString& t) {
  return DocxPackage::htmlEscape(t);
}

QString fixed1(double v) {
  return QString::number(v, 'f', 1);
}

// Text that isn't a number gives 0, which the users of widths, sizes and line spacing treat as
// "not given".
int toInt(QStringView v) {
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? n : 0;
}

QString tableHtml(const Table& t) {
  int sum = 0;
  for (int w : t.grid) sum += w;
  // 10348 twips is the width of the text frame, so a bordered table keeps its share of it, capped
  // at 100: two columns of 2600 give 5200 * 100 / 10348 = 50.3%. A borderless table takes the full
  // width.
  const double width = t.bordered ? std::min(100.0, sum * 100.0 / 10348.0) : 100.0;
  QString h = QStringLiteral(
                  "<table width=\"%1%\" align=\"center\" cellspacing=\"0\" cellpadding=\"%2\" "
                  "border=\"%3\" "
                  "style=\"border-collapse:collapse; border-color:#000000; border-style:solid;\">")
                  .arg(fixed1(width), t.bordered ? QStringLiteral("2") : QStringLiteral("0"),
                       t.bordered ? QStringLiteral("1") : QStringLiteral("0"));
  bool inHead = false;
  for (int r = 0; r < t.rows.size(); ++r) {
    // The head opens only when the first row is a header. Qt's layout repeats these rows when the
    // table breaks across pages.
    if (r == 0 && t.header[r]) {
      h += QStringLiteral("<thead>");
      inHead = true;
    }
    h += QStringLiteral("<tr>");
    const QList<Cell>& row = t.rows[r];
    for (int c = 0; c < row.size(); ++c) {
      double pct;
      if (sum > 0) {
        // The cell's own width wins, then the grid column's, then 1000 twips. A 5174 cell in a
        // grid of 10348 gets 50.0%.
        const int w = row[c].width > 0 ? row[c].width : (c < t.grid.size() ? t.grid[c] : 1000);
        pct = w * 100.0 / sum;
      } else {
        // Without a usable grid the row's cells share the width equally; the loop runs only for
        // rows with cells, so the divisor isn't zero.
        pct = 100.0 / row.size();
      }
      const QString& fill = row[c].fill;
      // "auto" is Word's word for no set colour, so it must not reach bgcolor as if it were hex
      // digits.
      const QString bg = !fill.isEmpty() && fill != QLatin1String("auto")
                             ? QStringLiteral(" bgcolor=\"#") + htmlText(fill) + QLatin1Char('"')
                             : QString();
      h += QStringLiteral("<td width=\"%1%\" valign=\"middle\"").arg(fixed1(pct)) + bg +
           QLatin1Char('>') + row[c].html + QStringLiteral("</td>");
    }
    h += QStringLiteral("</tr>");
    // Consecutive header rows stay in one head, which closes before the first ordinary row. The
    // bound is tested before header[r + 1] is read, so a table made only of header rows closes its
    // head too.
    if (inHead && (r + 1 >= t.rows.size() || !t.header[r + 1])) {
      h += QStringLiteral("</thead><tbody>");
      inHead = false;
    }
  }
  return h + QStringLiteral("</tbody></table>");
}

}  // namespace

QString wordToHtml(const QString& bodyXml) {
  QString doc;
  // Open paragraph and run.
  QString pAlign, pHtml;
  bool pSpaceAfter = true;
  int pLine = 0, pIndent = 0;
  bool rBold = false, rItalic = false, rUnder = false;
  int rSize = 0;
  QString rColor, rText;
  bool inPPr = false, inRPr = false, inTblPr = false, inBorders = false, inTrPr = false,
       inTcPr = false;
  // Stack of open tables, the innermost last.
  QList<Table> tables;

  // Where finished HTML goes: the newest cell of the innermost table, or the document when that
  // table has no cell yet. Use the reference at once, since appending a table, row or cell can
  // move what it points to.
  auto sink = [&]() -> QString& {
    if (!tables.isEmpty() && !tables.last().rows.isEmpty() && !tables.last().rows.last().isEmpty())
      return tables.last().rows.last().last().html;
    return doc;
  };

  // The body is a fragment without one root or any namespace declarations, both of which the
  // reader needs, so it is wrapped in an element that supplies them.
  QXmlStreamReader x(
      QStringLiteral(
          "<root xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">") +
      bodyXml + QStringLiteral("</root>"));
  // atEnd also turns true on a parse error, so the loop stops there and the HTML gathered so far
  // is returned.
  while (!x.atEnd()) {
    const QXmlStreamReader::TokenType tok = x.readNext();
    if (tok == QXmlStreamReader::StartElement) {
      // Element names are compared without their prefix, while attributes are looked up with it,
      // as in w:val.
      const QStringView n = x.name();
      const QXmlStreamAttributes a = x.attributes();
      const QString val = a.value(QStringLiteral("w:val")).toString();
      if (n == u"p") {
        pAlign.clear();
        pHtml.clear();
        pSpaceAfter = true;
        pLine = pIndent = 0;
      } else if (n == u"pPr") {
        inPPr = true;
      } else if (n == u"rPr") {
        inRPr = true;
      } else if (n == u"tblPr") {
        inTblPr = true;
      } else if (n == u"tblBorders") {
        inBorders = true;
      } else if (n == u"trPr") {
        inTrPr = true;
      } else if (n == u"tcPr") {
        inTcPr = true;
      } else if (n == u"r") {
        // Run properties can also stand inside pPr for the paragraph mark. They set these same
        // variables, and this reset keeps them out of the first run.
        rBold = rItalic = rUnder = false;
        rSize = 0;
        rColor.clear();
        rText.clear();
      } else if (n == u"t") {
        // Appends, so several text elements in one run join. The call also consumes the closing
        // tag of the element.
        rText += x.readElementText(QXmlStreamReader::IncludeChildElements);
      } else if (n == u"sectPr") {
        // Page geometry comes from the PDF writer, so the section settings are skipped whole.
        x.skipCurrentElement();
      } else if (inPPr && n == u"jc") {
        pAlign = val;
      } else if (inPPr && n == u"spacing") {
        if (a.value(QStringLiteral("w:after")) == u"0") pSpaceAfter = false;
        if (a.hasAttribute(QStringLiteral("w:line")))
          pLine = toInt(a.value(QStringLiteral("w:line")));
      } else if (inPPr && n == u"ind") {
        pIndent = toInt(a.value(QStringLiteral("w:firstLine")));
      } else if (inRPr && n == u"b") {
        rBold = true;
      } else if (inRPr && n == u"i") {
        rItalic = true;
      } else if (inRPr && n == u"u") {
        rUnder = true;
      } else if (inRPr && n == u"sz") {
        rSize = toInt(val);
      } else if (inRPr && n == u"color") {
        rColor = val;
      } else if (n == u"tbl") {
        tables.append(Table());
      } else if (inBorders && !tables.isEmpty() &&
                 (n == u"top" || n == u"left" || n == u"bottom" || n == u"right" ||
                  n == u"insideH" || n == u"insideV")) {
        // A single nil or none side makes the whole table borderless, which also widens it to
        // 100%.
        if (val == QLatin1String("nil") || val == QLatin1String("none"))
          tables.last().bordered = false;
      } else if (n == u"gridCol" && !tables.isEmpty()) {
        tables.last().grid.append(toInt(a.value(QStringLiteral("w:w"))));
      } else if (n == u"tr" && !tables.isEmpty()) {
        tables.last().rows.append(QList<Cell>());
        tables.last().header.append(false);
      } else if (n == u"tblHeader" && inTrPr && !tables.isEmpty() &&
                 !tables.last().rows.isEmpty()) {
        // The flag belongs to the row opened last, as trPr stands inside its row.
        tables.last().header.last() = true;
      } else if (n == u"tc" && !tables.isEmpty() && !tables.last().rows.isEmpty()) {
        tables.last().rows.last().append(Cell());
      } else if (inTcPr && n == u"tcW" && !tables.isEmpty() && !tables.last().rows.isEmpty() &&
                 !tables.last().rows.last().isEmpty()) {
        tables.last().rows.last().last().width = toInt(a.value(QStringLiteral("w:w")));
      } else if (inTcPr && n == u"shd" && !tables.isEmpty() && !tables.last().rows.isEmpty() &&
                 !tables.last().rows.last().isEmpty()) {
        tables.last().rows.last().last().fill = a.value(QStringLiteral("w:fill")).toString();
      }
    } else if (tok == QXmlStreamReader::EndElement) {
      const QStringView n = x.name();
      if (n == u"pPr") {
        inPPr = false;
      } else if (n == u"rPr") {
        inRPr = false;
      } else if (n == u"trPr") {
        inTrPr = false;
      } else if (n == u"tcPr") {
        inTcPr = false;
      } else if (n == u"tblBorders") {
        inBorders = false;
      } else if (n == u"tblPr") {
        inTblPr = false;
        inBorders = false;
      } else if (n == u"r") {
        QString style;
        if (rBold) style += QStringLiteral("font-weight:bold;");
        if (rItalic) style += QStringLiteral("font-style:italic;");
        if (rUnder) style += QStringLiteral("text-decoration:underline;");
        // Word sizes are in half-points: 16 becomes 8.0pt.
        if (rSize > 0) style += QStringLiteral("font-size:%1pt;").arg(fixed1(rSize / 2.0));
        if (!rColor.isEmpty())
          style += QStringLiteral("color:#") + htmlText(rColor) + QLatin1Char(';');
        // Text is escaped once, here, because pHtml is later inserted as ready HTML.
        const QString text = htmlText(rText);
        pHtml += style.isEmpty() ? text
                                 : QStringLiteral("<span style=\"") + style +
                                       QStringLiteral("\">") + text + QStringLiteral("</span>");
      } else if (n == u"p") {
        QString style =
            QStringLiteral("margin-top:0; margin-bottom:%1pt;").arg(pSpaceAfter ? 8 : 0);
        if (!pAlign.isEmpty())
          style += QStringLiteral(" text-align:%1;")
                       .arg(pAlign == QLatin1String("both") ? QStringLiteral("justify")
                                                            : htmlText(pAlign));
        // Twips to points: 709 / 20 is 35.45pt before rounding.
        if (pIndent > 0) style += QStringLiteral(" text-indent:%1pt;").arg(fixed1(pIndent / 20.0));
        // 240 units are single spacing. A missing value falls back to 276, or 115%; 360 gives
        // 150%.
        const int line = pLine > 0 ? pLine : 276;
        style += QStringLiteral(" line-height:%1%;").arg(qRound64(line / 240.0 * 100.0));
        // The non-breaking space gives an empty paragraph the height of a line, which the footer's
        // blank paragraphs depend on.
        sink() += QStringLiteral("<p style=\"") + style + QStringLiteral("\">") +
                  (pHtml.isEmpty() ? QStringLiteral("&nbsp;") : pHtml) + QStringLiteral("</p>");
      } else if (n == u"tbl" && !tables.isEmpty()) {
        // The table must leave the stack before sink() is called; otherwise its HTML would go into
        // its own last cell, not the enclosing one.
        const Table t = tables.takeLast();
        sink() += tableHtml(t) + QStringLiteral("<p style=\"margin:0; font-size:4pt;\">&nbsp;</p>");
      }
    }
  }
  Q_UNUSED(inTblPr);
  return QStringLiteral(
             "<html><body style=\"font-family:Arial,'Liberation Sans',Helvetica,sans-serif; "
             "font-size:11pt;\">") +
         doc + QStringLiteral("</body></html>");
}

}  // namespace Memorial
