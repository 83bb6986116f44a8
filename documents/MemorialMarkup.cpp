// The memorial's tables, stretches, closing paragraph and footer.
#include "documents/MemorialInternal.h"

namespace Memorial {
namespace {

// Builds the memorial's Word markup as strings: tables, the closing paragraph and the footer, plus
// the grouping of vertices by neighbour. The bordered tables start from one shared opening that
// leaves the table element open, so each builder adds the grid, the rows and the closing tag in
// that order. The same markup feeds both outputs, and wordToHtml reads its widths, nil borders,
// fills and header marks, so a change here shows in the PDF as well as in Word.
ParagraphOptions centredTight() {
  return ParagraphOptions{QStringLiteral("center")};
}

// Border sizes are in eighths of a point, so 4 draws a half-point line. The values must be neither
// nil nor none, or wordToHtml would treat the table as borderless.
const char kBorders[] =
    "<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
    "<w:left w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
    "<w:bottom w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
    "<w:right w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
    "<w:insideH w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/>"
    "<w:insideV w:val=\"single\" w:sz=\"4\" w:color=\"000000\"/></w:tblBorders>";

// Ends after tblPr with the table still open; the caller must continue with tblGrid. Cell margins
// are in twips: 80 is 4pt and 20 is 1pt.
QString tableStart() {
  return QStringLiteral(
             "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/>") +
         QLatin1String(kBorders) +
         QStringLiteral(
             "<w:tblCellMar><w:top w:w=\"20\" w:type=\"dxa\"/><w:left w:w=\"80\" w:type=\"dxa\"/>"
             "<w:bottom w:w=\"20\" w:type=\"dxa\"/><w:right w:w=\"80\" "
             "w:type=\"dxa\"/></w:tblCellMar></w:tblPr>");
}

// wordToHtml carries the fill over as the cell's background, so header and label cells are grey in
// the PDF too.
QString shadedCell(const QString& text, int width) {
  return DocxPackage::cell(text, width, true,
                           QStringLiteral("<w:shd w:val=\"clear\" w:fill=\"D9D9D9\"/>"));
}

QString plainCell(const QString& text, int width) {
  return DocxPackage::cell(text, width, false);
}

// Adds the colon and space itself, so callers pass a bare label. An empty value still prints the
// label. Spacing 360 is one and a half lines, as 240 is single.
QString fieldLine(const QString& label, const QString& value) {
  ParagraphOptions o;
  o.lineSpacing = 360;
  return paragraph(run(label + QStringLiteral(": "), true) + run(value), o);
}

const QString kUnderscores = QStringLiteral("_______________________________________________");

}  // namespace

// Adds the connecting words only to a description that opens with one of the two phrases, in any
// letter case: " posse de A" becomes "confrontando com posse de A". Other text comes back as
// given, with its outer spaces.
QString withConfrontandoCom(const QString& text) {
  const QString t = text.trimmed();
  if (t.startsWith(QStringLiteral("Imóvel de"), Qt::CaseInsensitive) ||
      t.startsWith(QStringLiteral("Posse"), Qt::CaseInsensitive))
    return QStringLiteral("confrontando com ") + t;
  return text;
}

// A borderless table used only for layout, with one row of two cells that hold a paragraph per
// field. The two 5174 columns add up to 10348 twips, the full text width, and the nil borders make
// wordToHtml give it 100%.
QString buildFieldsTable(const Data& d) {
  QString s = QStringLiteral(
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders><w:top w:val=\"nil\"/>"
      "<w:left w:val=\"nil\"/><w:bottom w:val=\"nil\"/><w:right w:val=\"nil\"/><w:insideH "
      "w:val=\"nil\"/>"
      "<w:insideV w:val=\"nil\"/></w:tblBorders><w:tblCellMar><w:left w:w=\"0\" w:type=\"dxa\"/>"
      "<w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
      "<w:tblGrid><w:gridCol w:w=\"5174\"/><w:gridCol w:w=\"5174\"/></w:tblGrid><w:tr>");
  // Both cells open with the same markup; each closing tag is written after its last field.
  const QString cellStart =
      QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"5174\" w:type=\"dxa\"/></w:tcPr>");
  s += cellStart;
  s += fieldLine(QStringLiteral("Imóvel"), d.imovel);
  s += fieldLine(QStringLiteral("Proprietário(a)"), d.proprietario);
  s += fieldLine(QStringLiteral("Matrícula"), d.matricula);
  s += fieldLine(QStringLiteral("Município/Comarca"), d.municipioComarca);
  s += fieldLine(QStringLiteral("CEP"), d.cep);
  s += fieldLine(QStringLiteral("Área"), d.area);
  s += QStringLiteral("</w:tc>") + cellStart;
  s += fieldLine(QStringLiteral("CCIR"), d.ccir);
  s += fieldLine(QStringLiteral("Localização"), d.bairro);
  s += fieldLine(QStringLiteral("Estado"), d.estado);
  s += fieldLine(QStringLiteral("Perímetro"), d.perimetro);
  s += QStringLiteral("</w:tc></w:tr></w:tbl>");
  return s;
}

// The grid follows widths, while the cells follow headers and each row. Rows are neither padded
// nor cut, so callers should pass rows as long as the headers.
QString buildHeaderTable(const QStringList& headers, const QList<QStringList>& rows,
                         const QList<int>& widths) {
  // Columns beyond the widths list get 1000 twips, the same fallback tableHtml uses.
  auto width = [&](int j) { return j < widths.size() ? widths[j] : 1000; };
  QString s = tableStart() + QStringLiteral("<w:tblGrid>");
  for (int w : widths) s += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(w);
  // tblHeader makes Word repeat this row on each page the table spans, and wordToHtml turns it
  // into the table head.
  s += QStringLiteral("</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>");
  for (int j = 0; j < headers.size(); ++j) s += shadedCell(headers[j], width(j));
  s += QStringLiteral("</w:tr>");
  for (const QStringList& row : rows) {
    s += QStringLiteral("<w:tr>");
    for (int j = 0; j < row.size(); ++j) s += plainCell(row[j], width(j));
    s += QStringLiteral("</w:tr>");
  }
  return s + QStringLiteral("</w:tbl>");
}

// Two equal columns of 2600 twips, shaded label on the left and value on the right. There is no
// header row, and an empty list gives a table with a grid but no rows.
QString buildKeyValueTable(const QList<QPair<QString, QString>>& pairs) {
  QString s =
      tableStart() +
      QStringLiteral("<w:tblGrid><w:gridCol w:w=\"2600\"/><w:gridCol w:w=\"2600\"/></w:tblGrid>");
  for (const auto& p : pairs)
    s += QStringLiteral("<w:tr>") + shadedCell(p.first, 2600) + plainCell(p.second, 2600) +
         QStringLiteral("</w:tr>");
  return s + QStringLiteral("</w:tbl>");
}

// A named vertex starts a group, and blank ones after it continue that group. Names "A", "", "B",
// "A" give groups 0, 0, 1, 2: a repeated name opens a new group and is not merged with the earlier
// one.
ConfrontanteGroups computeConfrontanteGroups(const QList<Vertex>& vertices) {
  ConfrontanteGroups g;
  int current = -1;
  for (const Vertex& v : vertices) {
    const QString t = v.confrontante.trimmed();
    if (!t.isEmpty()) {
      g.groupNames << t;
      current = int(g.groupNames.size()) - 1;
    }
    g.groupOfVertex << current;
  }
  // The three lists below run parallel to groupNames and share its index.
  const int n = int(g.groupNames.size());
  g.groupSize = QList<int>(n, 0);
  g.firstVertex = QList<int>(n, -1);
  g.lastVertex = QList<int>(n, -1);
  for (int i = 0; i < g.groupOfVertex.size(); ++i) {
    const int k = g.groupOfVertex[i];
    // Vertices before the first name belong to no group and are not counted.
    if (k < 0) continue;
    ++g.groupSize[k];
    // The vertex that named a group is its first member, so after the loop no group still holds
    // -1. Members are consecutive, so lastVertex - firstVertex + 1 equals groupSize.
    if (g.firstVertex[k] == -1) g.firstVertex[k] = i;
    g.lastVertex[k] = i;
  }
  return g;
}

QString sirgasClosingParagraph(const Data& d) {
  // The SIGEF models state the area SIGEF certifies, computed in the local geodetic system;
  // the table's azimuths and distances and the perimeter stay those of the U T M plane.
  const bool sigefArea = d.modelo == 0 || d.modelo == 2 || d.modelo == 4 || d.modelo == 5;
  // Both texts begin with a full stop because they follow directly on the datum's name and close
  // that sentence.
  const QString figures =
      sigefArea ? QStringLiteral(
                      ". Os azimutes, as distâncias e o perímetro foram calculados no "
                      "plano de projeção U T M, e a área no Sistema Geodésico Local "
                      "(SGL), como a calcula o SIGEF.")
                : QStringLiteral(
                      ". Todos os azimutes e distâncias, área e perímetro foram "
                      "calculados no plano de projeção U T M.");
  return paragraph(
      run(QStringLiteral(
              "Todas as coordenadas aqui descritas estão georreferenciadas ao Sistema Geodésico "
              "Brasileiro e encontram-se representadas no Sistema U T M, referenciadas ao "
              "Meridiano Central nº ") +
          d.meridianoCentral + QStringLiteral(", fuso ") + d.fuso +
          QStringLiteral(", tendo como datum o SIRGAS2000") + figures),
      ParagraphOptions{QStringLiteral("both"), true, 0, 709});
}

// Appends to the body in place, so call it once the text above is complete. Blank paragraphs do
// the spacing; with no credentials the footer ends at the name of the responsible professional.
void appendSimpleFooter(QString& body, const Data& d) {
  const QString empty = paragraph(QString(), QString());
  body += empty;
  body += paragraph(run(d.cidadeUf + QStringLiteral(", ") + d.data + QLatin1Char('.')),
                    QStringLiteral("right"));
  body += empty;
  body += paragraph(run(QStringLiteral("RESPONSÁVEL TÉCNICO:"), true), QStringLiteral("left"));
  body += empty;
  body += paragraph(run(kUnderscores), centredTight());
  body += paragraph(run(d.responsavelTecnico, true, true, false, 20), centredTight());
  for (const QString& c : d.credenciais)
    body += paragraph(run(c, false, false, false, 16), centredTight());
}

}  // namespace Memorial
