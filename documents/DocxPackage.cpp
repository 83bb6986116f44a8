// The property documents' Word package and its markup builders.
#include "documents/DocxPackage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace DocxPackage {
namespace {

// Builds the parts of a WordprocessingML package as strings and collects them as named members for
// OdsWriter to zip. Callers compose the body from run, paragraph and cell, then give it to build
// together with the bytes of letterheadPng, and pass the result to write. Whether those bytes are
// empty decides the header part, its content type and its relationships together, so they agree.
// Relationship ids are literals that must match across functions: rId1 is the header among the
// document's relationships and the image among the header's own.
const char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const char kNsW[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char kNsR[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kNsWp[] = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char kNsA[] = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char kNsPic[] = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char kNsWpc[] = "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas";
const char kRelBase[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const char kCtBase[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// The result starts with a space so that it can follow a tag name directly, as in "<w:document" or
// "<w:hdr".
QString namespaces(bool canvas) {
  QString s;
  if (canvas) s += QStringLiteral(" xmlns:wpc=\"%1\"").arg(QLatin1String(kNsWpc));
  s += QStringLiteral(
           " xmlns:w=\"%1\" xmlns:r=\"%2\" xmlns:wp=\"%3\" xmlns:a=\"%4\" xmlns:pic=\"%5\"")
           .arg(QLatin1String(kNsW), QLatin1String(kNsR), QLatin1String(kNsWp), QLatin1String(kNsA),
                QLatin1String(kNsPic));
  return s;
}

// The declaration promises UTF-8, so the content must be encoded that way here.
QByteArray xmlPart(const QString& content) {
  return QByteArray(kDecl) + content.toUtf8();
}

// The .rels and .png parts get their type by extension, but .xml has no default: an XML part added
// to build needs its own Override here.
QString contentTypes(bool letterhead) {
  QString s = QStringLiteral(
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"png\" ContentType=\"image/png\"/>");
  auto over = [&](const char* part, const char* type) {
    s += QStringLiteral("<Override PartName=\"%1\" ContentType=\"%2%3\"/>")
             .arg(QLatin1String(part), QLatin1String(kCtBase), QLatin1String(type));
  };
  over("/word/document.xml", "document.main+xml");
  if (letterhead) over("/word/header1.xml", "header+xml");
  over("/word/styles.xml", "styles+xml");
  over("/word/settings.xml", "settings+xml");
  return s + QStringLiteral("</Types>");
}

// The target is relative to the folder of the part that owns the relationship: "header1.xml" seen
// from word/document.xml is word/header1.xml, while the package root has to say
// "word/document.xml". Nothing is escaped, so pass plain literals.
QString relationship(const char* id, const char* type, const char* target) {
  return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\"/>")
      .arg(QLatin1String(id), QLatin1String(kRelBase), QLatin1String(type), QLatin1String(target));
}

QString relationships(const QString& inner) {
  return QStringLiteral(
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
         inner + QStringLiteral("</Relationships>");
}

QString styles(Variant v) {
  const bool req = v == Variant::Requerimento;
  return QStringLiteral(
             "<w:styles xmlns:w=\"%1\"><w:docDefaults><w:rPrDefault><w:rPr>"
             "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
             "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>%2</w:rPr></w:rPrDefault>"
             "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"%3\" w:lineRule=\"auto\"/>"
             "</w:pPr></w:pPrDefault></w:docDefaults>"
             "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
             "<w:name w:val=\"Normal\"/></w:style></w:styles>")
      .arg(QLatin1String(kNsW), req ? QStringLiteral("<w:lang w:val=\"pt-BR\"/>") : QString(),
           req ? QStringLiteral("300") : QStringLiteral("276"));
}

// The image lies behind the text at nearly A4 size: 7554091 by 10677525 EMU, at 360000 per
// centimetre, is about 20.98 by 29.66 cm. The offset of -450215 EMU is 709 twips times 635, which
// cancels the 709 twip header distance in sectionProperties and lifts the image to the top of the
// page. Change the two together.
QString header() {
  return QStringLiteral(
             "<w:hdr%1><w:p><w:r><w:drawing>"
             "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
             "relativeHeight=\"1\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" "
             "allowOverlap=\"1\">"
             "<wp:simplePos x=\"0\" y=\"0\"/>"
             "<wp:positionH relativeFrom=\"page\"><wp:align>right</wp:align></wp:positionH>"
             "<wp:positionV "
             "relativeFrom=\"paragraph\"><wp:posOffset>-450215</wp:posOffset></wp:positionV>"
             "<wp:extent cx=\"7554091\" cy=\"10677525\"/>"
             "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/>"
             "<wp:docPr id=\"1\" name=\"Timbrado\"/>"
             "<a:graphic><a:graphicData uri=\"%2\"><pic:pic>"
             "<pic:nvPicPr><pic:cNvPr id=\"1\" name=\"Timbrado\"/><pic:cNvPicPr/></pic:nvPicPr>"
             "<pic:blipFill><a:blip "
             "r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
             "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"7554091\" "
             "cy=\"10677525\"/></a:xfrm>"
             "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
             "</pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p></w:hdr>")
      .arg(namespaces(false), QLatin1String(kNsPic));
}

}  // namespace

QString xmlEscape(const QString& text) {
  return OdsWriter::xmlEscape(OdsWriter::xmlAllowed(text));
}

QString htmlEscape(const QString& text) {
  QString s = OdsWriter::xmlAllowed(text);
  // The ampersand goes first: replaced later, it would turn a "&lt;" written here into "&amp;lt;".
  s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  return s;
}

QString run(const QString& text, bool bold, bool italic, bool underline, int size,
            const QString& color) {
  QString props;
  if (bold) props += QStringLiteral("<w:b/>");
  if (italic) props += QStringLiteral("<w:i/>");
  if (!color.isEmpty()) props += QStringLiteral("<w:color w:val=\"%1\"/>").arg(color);
  if (size != 0) props += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(size);
  if (underline) props += QStringLiteral("<w:u w:val=\"single\"/>");
  if (!props.isEmpty()) props = QStringLiteral("<w:rPr>") + props + QStringLiteral("</w:rPr>");
  // Without xml:space="preserve" Word may drop spaces at the ends of a run, and the memorial texts
  // join runs that begin or end with one.
  return QStringLiteral("<w:r>") + props + QStringLiteral("<w:t xml:space=\"preserve\">") +
         xmlEscape(text) + QStringLiteral("</w:t></w:r>");
}

// The content is inserted as it is, so it must already be markup such as the output of run, not
// bare text.
QString paragraph(const QString& content, const ParagraphOptions& o) {
  QString p = QStringLiteral("<w:p><w:pPr>");
  // Line and space after share one w:spacing element. It is left out when both keep the defaults
  // of styles.
  if (o.lineSpacing > 0 || !o.spaceAfter) {
    p += QStringLiteral("<w:spacing");
    if (o.lineSpacing > 0)
      p += QStringLiteral(" w:line=\"%1\" w:lineRule=\"auto\"").arg(o.lineSpacing);
    // The zero must be written out, since a missing attribute would inherit the 160 of styles.
    if (!o.spaceAfter) p += QStringLiteral(" w:after=\"0\"");
    p += QStringLiteral("/>");
  }
  if (o.firstLineIndent > 0)
    p += QStringLiteral("<w:ind w:firstLine=\"%1\"/>").arg(o.firstLineIndent);
  if (!o.align.isEmpty()) p += QStringLiteral("<w:jc w:val=\"%1\"/>").arg(o.align);
  return p + QStringLiteral("</w:pPr>") + content + QStringLiteral("</w:p>");
}

QString paragraph(const QString& content, const QString& align) {
  ParagraphOptions o;
  o.align = align;
  // ParagraphOptions defaults to no space after, so this line is what sets this overload apart
  // from passing options with only an alignment.
  o.spaceAfter = true;
  return paragraph(content, o);
}

QString cell(const QString& text, int width, bool bold, const QString& shading) {
  ParagraphOptions o;
  o.align = QStringLiteral("center");
  // The shading has its place between the width and the vertical alignment. A table cell must hold
  // a paragraph, so an empty text still gets one.
  return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(width) + shading +
         QStringLiteral("<w:vAlign w:val=\"center\"/></w:tcPr>") + paragraph(run(text, bold), o) +
         QStringLiteral("</w:tc>");
}

QByteArray letterheadPng(const QString& path) {
  if (path.isEmpty()) return {};
  QImageReader reader(path);
  // Pixels are taken as stored, without applying an orientation noted in the image's metadata.
  reader.setAutoTransform(false);
  const QImage img = reader.read();
  if (img.isNull()) return {};
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  // Bytes written before a failed save are dropped, so build sees either a whole image or none.
  if (!img.save(&buf, "PNG")) return {};
  return png;
}

// The page is A4 in twips: 11906 by 16838 is 210 by 297 mm. Only Requerimento changes its top
// margin with the letterhead, 1985 twips (3.5 cm) against 993; the other variants keep 1985 on
// plain paper too. The header reference comes first in w:sectPr, and its rId1 must be the header's
// id in build.
QString sectionProperties(Variant v, bool letterhead) {
  const QString ref = letterhead
                          ? QStringLiteral("<w:headerReference w:type=\"default\" r:id=\"rId1\"/>")
                          : QString();
  if (v == Variant::Requerimento)
    return QStringLiteral(
               "<w:sectPr>%1<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"%2\" "
               "w:right=\"991\" "
               "w:bottom=\"720\" w:left=\"1276\" w:header=\"708\" w:footer=\"708\" "
               "w:gutter=\"0\"/></w:sectPr>")
        .arg(ref, letterhead ? QStringLiteral("1985") : QStringLiteral("993"));
  return QStringLiteral(
             "<w:sectPr>%1<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1985\" "
             "w:right=\"707\" "
             "w:bottom=\"567\" w:left=\"851\" w:header=\"709\" w:footer=\"709\" "
             "w:gutter=\"0\"/></w:sectPr>")
      .arg(ref);
}

OdsWriter::Members build(const QString& body, const QByteArray& png, Variant v) {
  const bool lh = !png.isEmpty();
  OdsWriter::Members m;
  m.reserve(lh ? 9 : 6);
  m.emplace_back(QStringLiteral("[Content_Types].xml"), xmlPart(contentTypes(lh)));
  m.emplace_back(
      QStringLiteral("_rels/.rels"),
      xmlPart(relationships(relationship("rId1", "officeDocument", "word/document.xml"))));
  QString doc;
  doc.reserve(body.size() + 1024);
  doc +=
      QStringLiteral("<w:document") + namespaces(v == Variant::Carta) + QStringLiteral("><w:body>");
  doc += body;
  // The body's own w:sectPr has to be its last child, so nothing may be appended after it.
  doc += sectionProperties(v, lh);
  doc += QStringLiteral("</w:body></w:document>");
  m.emplace_back(QStringLiteral("word/document.xml"), xmlPart(doc));
  QString rels;
  // On plain paper rId1 is simply absent; styles and settings keep rId2 and rId3 in both cases.
  if (lh) rels += relationship("rId1", "header", "header1.xml");
  rels += relationship("rId2", "styles", "styles.xml");
  rels += relationship("rId3", "settings", "settings.xml");
  m.emplace_back(QStringLiteral("word/_rels/document.xml.rels"), xmlPart(relationships(rels)));
  m.emplace_back(QStringLiteral("word/styles.xml"), xmlPart(styles(v)));
  m.emplace_back(
      QStringLiteral("word/settings.xml"),
      xmlPart(QStringLiteral(
                  "<w:settings xmlns:w=\"%1\"><w:defaultTabStop w:val=\"708\"/></w:settings>")
                  .arg(QLatin1String(kNsW))));
  if (lh) {
    m.emplace_back(QStringLiteral("word/header1.xml"), xmlPart(header()));
    // Ids are local to the owning part, so this rId1 does not clash with the document's. It is the
    // one the r:embed in header points to.
    m.emplace_back(QStringLiteral("word/_rels/header1.xml.rels"),
                   xmlPart(relationships(relationship("rId1", "image", "media/image1.png"))));
    // The image goes in as raw bytes; xmlPart would put an XML declaration in front of it.
    m.emplace_back(QStringLiteral("word/media/image1.png"), png);
  }
  return m;
}

bool write(const QString& path, const OdsWriter::Members& members, QString* error) {
  return OdsWriter::writeZip(path, members, error);
}

}  // namespace DocxPackage
