// Document parts built as text and stored through the base kit's atomic ZIP writer.
#include "forest/DocxSimples.h"

#include "base/OdsWriter.h"
#include "forest/XlsxSimples.h"

namespace DocxSimples {

namespace {

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

QString run(const QString& texto, bool negrito, int tamanho) {
  return QStringLiteral(
             "<w:r><w:rPr>%1<w:sz w:val=\"%2\"/></w:rPr><w:t xml:space=\"preserve\">%3</w:t></w:r>")
      .arg(negrito ? QStringLiteral("<w:b/>") : QString(), QString::number(tamanho),
           XlsxSimples::textoXml(texto).toHtmlEscaped());
}

QString runs(const QString& texto, bool negrito, int tamanho) {
  const QStringList pedacos = texto.split(QLatin1Char('\n'));
  QString r;
  for (int i = 0; i < pedacos.size(); ++i) {
    if (i > 0) r += QStringLiteral("<w:r><w:br/></w:r>");
    r += run(pedacos[i], negrito, tamanho);
  }
  return r;
}

QString celula(const QString& texto, const QString& largura, bool cabecalho, int tamanho) {
  return QStringLiteral(
             "<w:tc><w:tcPr>%1%2</w:tcPr><w:p><w:pPr><w:spacing "
             "w:after=\"0\"/></w:pPr>%3</w:p></w:tc>")
      .arg(largura,
           cabecalho ? QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"E7ECEF\"/>")
                     : QString(),
           runs(texto, cabecalho, tamanho));
}

QString larguraCelula(const QList<int>& larguras, int i) {
  return i < larguras.size() ? QStringLiteral("<w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(larguras[i])
                             : QStringLiteral("<w:tcW w:w=\"0\" w:type=\"auto\"/>");
}

QByteArray parte(const QString& xml) {
  return QByteArray(kDecl) + xml.toUtf8();
}

}  // namespace

QString par(const QString& texto, const QString& alinhamento, bool negrito, int tamanho,
            int espacoDepois) {
  return QStringLiteral(
             "<w:p><w:pPr><w:spacing w:after=\"%1\"/><w:jc w:val=\"%2\"/></w:pPr>%3</w:p>")
      .arg(QString::number(espacoDepois), alinhamento.toHtmlEscaped(),
           runs(texto, negrito, tamanho));
}

QString tabela(const QStringList& cabecalho, const QList<QStringList>& linhas,
               const QList<int>& larguras, int tamanho) {
  const int c = std::max<int>(cabecalho.size(), linhas.isEmpty() ? 0 : linhas.first().size());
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
    x += QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>");
    for (int i = 0; i < cabecalho.size(); ++i)
      x += celula(cabecalho[i], larguraCelula(larguras, i), true, tamanho);
    x += QStringLiteral("</w:tr>");
  }
  for (const QStringList& linha : linhas) {
    x += QStringLiteral("<w:tr><w:trPr><w:cantSplit/></w:trPr>");
    for (int i = 0; i < c; ++i)
      x += celula(i < linha.size() ? linha[i] : QString(), larguraCelula(larguras, i), false,
                  tamanho);
    x += QStringLiteral("</w:tr>");
  }
  x += QStringLiteral("</w:tbl>");
  return x + par(QString(), QStringLiteral("left"), false, 12, 80);
}

QString quebraPagina() {
  return QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
}

bool escrever(const QString& caminho, const QString& corpo, bool paisagem, QString* erro) {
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
  m.push_back({QStringLiteral("[Content_Types].xml"),
               parte(QStringLiteral(
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" "
                   "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Override PartName=\"/word/document.xml\" "
                   "ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                   "<Override PartName=\"/word/styles.xml\" "
                   "ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                   "</Types>"))});
  m.push_back(
      {QStringLiteral("_rels/.rels"),
       parte(QStringLiteral(
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" Target=\"word/document.xml\"/>"
           "</Relationships>"))});
  m.push_back({QStringLiteral("word/document.xml"),
               parte(QStringLiteral(
                         "<w:document "
                         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships\"><w:body>") +
                     corpo + secao + QStringLiteral("</w:body></w:document>"))});
  m.push_back(
      {QStringLiteral("word/_rels/document.xml.rels"),
       parte(QStringLiteral(
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/>"
           "</Relationships>"))});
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
           "</w:styles>"))});
  return OdsWriter::writeZip(caminho, m, erro);
}

}  // namespace DocxSimples
