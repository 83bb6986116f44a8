// Document parts built as text and stored through the base kit's atomic ZIP writer.
#include "forest/DocxSimples.h"

#include "base/OdsWriter.h"
#include "forest/XlsxSimples.h"

namespace DocxSimples {

namespace {

// Builds a Word document from strings and stores it as a ZIP package. par, titulo, tabela, imagem
// and quebraPagina each return a finished piece of body XML; the caller joins the pieces in
// reading order and hands them to escrever, which adds page setup, styles and relationships. The
// pieces refer to things that only escrever defines: the XML prefixes, the heading styles and the
// image ids. Text is escaped when it becomes a run, so joined pieces must not be escaped again.
const char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// tamanho is in half-points, so 24 is 12 pt. The filled-in text may itself contain "%1": all three
// places are replaced in one pass. xml:space keeps leading and trailing spaces that Word would
// otherwise drop.
QString run(const QString& texto, bool negrito, int tamanho) {
  return QStringLiteral(
             "<w:r><w:rPr>%1<w:sz w:val=\"%2\"/></w:rPr><w:t xml:space=\"preserve\">%3</w:t></w:r>")
      .arg(negrito ? QStringLiteral("<w:b/>") : QString(), QString::number(tamanho),
           XlsxSimples::textoXml(texto).toHtmlEscaped());
}

// A line break inside w:t would show as a space, so each one becomes a w:br run: "a\nb" gives
// text, break, text. An empty text still gives one empty run.
QString runs(const QString& texto, bool negrito, int tamanho) {
  const QStringList pedacos = texto.split(QLatin1Char('\n'));
  QString r;
  for (int i = 0; i < pedacos.size(); ++i) {
    if (i > 0) r += QStringLiteral("<w:r><w:br/></w:r>");
    r += run(pedacos[i], negrito, tamanho);
  }
  return r;
}

// The paragraph is written even for an empty text, because a table cell must contain at least one.
// cabecalho sets both the shading and the bold type.
QString celula(const QString& texto, const QString& largura, bool cabecalho, int tamanho) {
  return QStringLiteral(
             "<w:tc><w:tcPr>%1%2</w:tcPr><w:p><w:pPr><w:spacing "
             "w:after=\"0\"/></w:pPr>%3</w:p></w:tc>")
      .arg(largura,
           cabecalho ? QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"E7ECEF\"/>")
                     : QString(),
           runs(texto, cabecalho, tamanho));
}

// Widths are in twentieths of a point, about 567 to the centimetre. Columns beyond the list are
// left for Word to size.
QString larguraCelula(const QList<int>& larguras, int i) {
  return i < larguras.size() ? QStringLiteral("<w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(larguras[i])
                             : QStringLiteral("<w:tcW w:w=\"0\" w:type=\"auto\"/>");
}

// The declaration promises UTF-8, so the text has to be encoded with toUtf8 and nothing else.
QByteArray parte(const QString& xml) {
  return QByteArray(kDecl) + xml.toUtf8();
}

}  // namespace

// tamanho counts half-points but espacoDepois counts twentieths of a point: 80 there is a gap of 4
// pt.
QString par(const QString& texto, const QString& alinhamento, bool negrito, int tamanho,
            int espacoDepois) {
  return QStringLiteral(
             "<w:p><w:pPr><w:spacing w:after=\"%1\"/><w:jc w:val=\"%2\"/></w:pPr>%3</w:p>")
      .arg(QString::number(espacoDepois), alinhamento.toHtmlEscaped(),
           runs(texto, negrito, tamanho));
}

QString tabela(const QStringList& cabecalho, const QList<QStringList>& linhas,
               const QList<int>& larguras, int tamanho) {
  // The column count comes from the header and the first row only. Later rows are fitted to it:
  // missing cells are written empty and surplus ones are left out.
  const int c = std::max<int>(cabecalho.size(), linhas.isEmpty() ? 0 : linhas.first().size());
  // In the pct type the unit is a fiftieth of a percent, so 5000 makes the table as wide as the
  // text area.
  QString x = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>");
  for (const char* lado : {"top", "left", "bottom", "right", "insideH", "insideV"})
    x += QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>")
             .arg(QLatin1String(lado));
  x += QStringLiteral(
      "</w:tblBorders><w:tblCellMar><w:left w:w=\"70\" w:type=\"dxa\"/><w:right w:w=\"70\" "
      "w:type=\"dxa\"/>"
      "</w:tblCellMar></w:tblPr><w:tblGrid>");
  for (int i = 0; i < c; ++i)
    x += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(i < larguras.size() ? larguras[i] : 1500);
  x += QStringLiteral("</w:tblGrid>");
  if (!cabecalho.isEmpty()) {
    // tblHeader makes Word repeat this row at the top of each page the table runs onto.
    x += QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>");
    for (int i = 0; i < cabecalho.size(); ++i)
      x += celula(cabecalho[i], larguraCelula(larguras, i), true, tamanho);
    x += QStringLiteral("</w:tr>");
  }
  for (const QStringList& linha : linhas) {
    // cantSplit moves a row whole to the next page when it does not fit.
    x += QStringLiteral("<w:tr><w:trPr><w:cantSplit/></w:trPr>");
    for (int i = 0; i < c; ++i)
      x += celula(i < linha.size() ? linha[i] : QString(), larguraCelula(larguras, i), false,
                  tamanho);
    x += QStringLiteral("</w:tr>");
  }
  x += QStringLiteral("</w:tbl>");
  // Word joins two tables that touch, so a small empty paragraph closes each one. It also leaves a
  // gap before the text that follows.
  return x + par(QString(), QStringLiteral("left"), false, 12, 80);
}

// Any level above 1 becomes the second heading. The style ids must match those declared in the
// styles part of escrever, or the headings drop out of the navigation tree.
QString titulo(const QString& texto, int nivel, const QString& alinhamento) {
  const bool primeiro = nivel <= 1;
  return QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"%1\"/><w:jc w:val=\"%2\"/></w:pPr>%3</w:p>")
      .arg(primeiro ? QStringLiteral("Titulo1") : QStringLiteral("Titulo2"),
           alinhamento.toHtmlEscaped(), runs(texto, true, primeiro ? 32 : 24));
}

QString imagem(int indice, const QSize& pixels, double larguraCm) {
  // Drawing sizes are in EMU, 360000 to the centimetre.
  constexpr double kEmuPorCm = 360000;
  const qint64 cx = qRound64(larguraCm * kEmuPorCm);
  // The height follows the picture's proportions: 1200 x 800 pixels at 15 cm give 5400000 by
  // 3600000. A picture without width would divide by zero and is drawn square instead.
  const qint64 cy =
      pixels.width() > 0 ? qRound64(larguraCm * kEmuPorCm * pixels.height() / pixels.width()) : cx;
  // indice is the picture's zero-based place in the pngs list given to escrever, which creates
  // rIdImagem0, rIdImagem1 and so on. The drawing's own id is one higher, so it starts at 1.
  return QStringLiteral(
             "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:drawing>"
             "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
             "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"%3\" name=\"Gráfico %3\"/>"
             "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/>"
             "</wp:cNvGraphicFramePr><a:graphic><a:graphicData "
             "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
             "<pic:nvPicPr><pic:cNvPr id=\"%3\" name=\"grafico%4.png\"/><pic:cNvPicPr/>"
             "</pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rIdImagem%4\"/><a:stretch>"
             "<a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
             "y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm><a:prstGeom prst=\"rect\">"
             "<a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
             "</wp:inline></w:drawing></w:r></w:p>")
      .arg(cx)
      .arg(cy)
      .arg(indice + 1)
      .arg(indice);
}

QString quebraPagina() {
  return QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
}

// corpo is inserted as it comes, so it must already be well-formed body XML made by the functions
// above. The outcome and any error text are those of writeZip.
bool escrever(const QString& caminho, const QString& corpo, bool paisagem, QString* erro,
              const QList<QByteArray>& pngs) {
  // Landscape needs both the swapped width and height and the orient attribute. The sizes are A4
  // in twentieths of a point.
  const QString secao =
      paisagem ? QStringLiteral(
                     "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
                     "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" "
                     "w:header=\"709\" "
                     "w:footer=\"709\" w:gutter=\"0\"/></w:sectPr>")
               : QStringLiteral(
                     "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                     "<w:pgMar w:top=\"1418\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1418\" "
                     "w:header=\"709\" "
                     "w:footer=\"709\" w:gutter=\"0\"/></w:sectPr>");
  OdsWriter::Members m;
  // Each part needs a content type. Plain xml would leave the document and the styles with a
  // generic type, so both are overridden by name; png is declared even when there are no pictures.
  m.push_back({QStringLiteral("[Content_Types].xml"),
               parte(QStringLiteral(
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" "
                   "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                   "<Override PartName=\"/word/document.xml\" "
                   "ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                   "<Override PartName=\"/word/styles.xml\" "
                   "ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                   "</Types>"))});
  // A reader finds the main document through this relationship and not by its path.
  m.push_back(
      {QStringLiteral("_rels/.rels"),
       parte(QStringLiteral(
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" Target=\"word/document.xml\"/>"
           "</Relationships>"))});
  // The pieces use the prefixes w, r, wp, a and pic without declaring them, so all five must be
  // bound on this root element. The section properties have to be the last child of the body.
  m.push_back({QStringLiteral("word/document.xml"),
               parte(QStringLiteral(
                         "<w:document "
                         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships\" "
                         "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
                         "wordprocessingDrawing\" "
                         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/"
                         "picture\"><w:body>") +
                     corpo + secao + QStringLiteral("</w:body></w:document>"))});
  // Targets are relative to the word folder. The picture ids carry their own prefix and so cannot
  // collide with rId1.
  QString relacoes = QStringLiteral(
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/>");
  for (int k = 0; k < pngs.size(); ++k)
    relacoes += QStringLiteral(
                    "<Relationship Id=\"rIdImagem%1\" "
                    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                    "image\" Target=\"media/grafico%1.png\"/>")
                    .arg(k);
  m.push_back({QStringLiteral("word/_rels/document.xml.rels"),
               parte(relacoes + QStringLiteral("</Relationships>"))});
  // The defaults apply to every run and paragraph that sets nothing itself: Arial at 11 pt. The
  // headings take their size and spacing from their own styles, and keepNext holds them on the
  // page of the text that follows.
  m.push_back(
      {QStringLiteral("word/styles.xml"),
       parte(QStringLiteral(
           "<w:styles "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
           "main\"><w:docDefaults>"
           "<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
           "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang "
           "w:val=\"pt-BR\"/></w:rPr></w:rPrDefault>"
           "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"276\" "
           "w:lineRule=\"auto\"/></w:pPr>"
           "</w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
           "w:val=\"Normal\"/></w:style>"
           // The built-in headings by their canonical names, which Word shows in its own
           // language ("Título 1"): the outline level is what the navigation tree reads.
           "<w:style w:type=\"paragraph\" w:styleId=\"Titulo1\"><w:name w:val=\"heading 1\"/>"
           "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/>"
           "<w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"160\"/>"
           "<w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr>"
           "</w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"Titulo2\"><w:name w:val=\"heading 2\"/>"
           "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/>"
           "<w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before=\"200\" w:after=\"160\"/>"
           "<w:outlineLvl w:val=\"1\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr>"
           "</w:style>"
           "</w:styles>"))});
  // The names must repeat the relationship targets above, with the same k. The image bytes are
  // stored as received.
  for (int k = 0; k < pngs.size(); ++k)
    m.push_back({QStringLiteral("word/media/grafico%1.png").arg(k), pngs[k]});
  return OdsWriter::writeZip(caminho, m, erro);
}

}  // namespace DocxSimples
