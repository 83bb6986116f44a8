// Writing ZIP archives of stored members and minimal ODS spreadsheets.
#include "base/OdsWriter.h"
#include "base/AtomicFile.h"

#include <QDateTime>
#include <QSaveFile>

#include "base/ZipStore.h"

namespace OdsWriter {
namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// The common writer: the whole archive in one write, renamed over the target when complete.
bool writeEntries(const QString& path, const Members& members, QString* error) {
  // Checked before the target is opened, so an archive over the limits leaves the disk untouched.
  if (!ZipStore::fitsLimits(members)) {
    setError(error, ZipStore::limitsText());
    return false;
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
  // before that keeps the previous file.
  QSaveFile file(path);
  if (!AtomicFile::open(file, QIODevice::WriteOnly)) {
    setError(
        error,
        QStringLiteral("Não foi possível criar o arquivo: %1").arg(AtomicFile::errorText(file)));
    return false;
  }
  const QByteArray archive = ZipStore::build(members, QDateTime::currentDateTime());
  if (!AtomicFile::write(file, archive) || !AtomicFile::commit(file)) {
    file.cancelWriting();
    setError(error, QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1.")
                        .arg(AtomicFile::errorText(file)));
    return false;
  }
  return true;
}

// Used both as the content of the mimetype member and as the manifest's type for "/"; the two have
// to agree.
const char kMimeOds[] = "application/vnd.oasis.opendocument.spreadsheet";
const char kXmlDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char kNsOffice[] = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

QByteArray manifestXml() {
  QByteArray x = kXmlDecl;
  x += "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
       " manifest:version=\"1.2\">\n";
  x += QByteArray(
           " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
           " manifest:media-type=\"") +
       kMimeOds + "\"/>\n";
  // These names must match the members that writeSpreadsheet adds; a part added there needs an
  // entry here.
  for (const char* f : {"content.xml", "meta.xml", "styles.xml"})
    x += QByteArray(" <manifest:file-entry manifest:full-path=\"") + f +
         "\" manifest:media-type=\"text/xml\"/>\n";
  x += "</manifest:manifest>\n";
  return x;
}

QByteArray contentXml(const std::vector<Sheet>& sheets) {
  QString x = QString::fromLatin1(kXmlDecl);
  // arg runs on this fixed header only. Names and cells are appended afterwards, so a "%1" typed
  // in a cell stays as it is.
  x += QStringLiteral(
           "<office:document-content xmlns:office=\"%1\""
           " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
           " office:version=\"1.2\">\n")
           .arg(QLatin1String(kNsOffice));
  x += QStringLiteral("<office:body><office:spreadsheet>\n");
  for (const Sheet& sheet : sheets) {
    x += QStringLiteral("<table:table table:name=\"") + xmlEscape(sheet.name) +
         QStringLiteral("\">\n");
    for (const QStringList& row : sheet.rows) {
      x += QStringLiteral("<table:table-row>");
      for (const QString& cell : row) {
        // An empty cell still gets its element; without it the cells to its right would move one
        // column left.
        if (cell.isEmpty()) {
          x += QStringLiteral("<table:table-cell/>");
        } else {
          // Each filled cell is declared a string, so "1.234" is stored as text and not as a
          // number.
          x += QStringLiteral("<table:table-cell office:value-type=\"string\">");
          for (const QString& p : cellParagraphs(cell))
            x += QStringLiteral("<text:p>") + xmlEscape(p) + QStringLiteral("</text:p>");
          x += QStringLiteral("</table:table-cell>");
        }
      }
      x += QStringLiteral("</table:table-row>\n");
    }
    x += QStringLiteral("</table:table>\n");
  }
  x += QStringLiteral("</office:spreadsheet></office:body></office:document-content>\n");
  return x.toUtf8();
}

// Builds a valid part with nothing in it: "document-meta" and "meta" give an office:document-meta
// root around an empty office:meta.
QByteArray emptyDocument(const char* element, const char* inner) {
  return QByteArray(kXmlDecl) + "<office:" + element + " xmlns:office=\"" + kNsOffice +
         "\" office:version=\"1.2\"><office:" + inner + "/></office:" + element + ">\n";
}

}  // namespace

// Gives one paragraph more than there are line breaks: "a\nb" gives "a" and "b", and "a\n" gives
// "a" and an empty one.
QStringList cellParagraphs(const QString& text) {
  QStringList out;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // The CR of a CR LF is skipped and the LF ends the paragraph, so the pair counts as one break.
    // A CR alone falls through to the next test.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) continue;
    if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x2028 || c == 0x2029) {
      out << current;
      current.clear();
    } else if (c == u'\t') {
      current += QLatin1Char(' ');
    } else if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0xfffe || c == 0xffff) {
      continue;  // not allowed in XML 1.0, or invisible in a cell
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      // Both halves are copied in one step and the index moves past the second, which would
      // otherwise be dropped as a lone surrogate.
      current += text[i];
      current += text[++i];
    } else if (QChar::isSurrogate(c)) {
      continue;  // a lone half of a pair
    } else {
      current += text[i];
    }
  }
  out << current;
  return out;
}

QString xmlEscape(const QString& text) {
  QString s = text;
  // The ampersand goes first: replaced later, it would also change the entities just written,
  // turning "&lt;" into "&amp;lt;".
  s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
  return s;
}

// Two passes keep the given order within each group. ODF wants mimetype as the first member, so
// that the type can be recognised from the start of the file.
bool writeZip(const QString& path, const Members& members, QString* error) {
  Members ordered;
  ordered.reserve(members.size());
  for (const auto& m : members)
    if (m.first == QLatin1String("mimetype")) ordered.push_back(m);
  for (const auto& m : members)
    if (m.first != QLatin1String("mimetype")) ordered.push_back(m);
  return writeEntries(path, ordered, error);
}

// Goes straight to writeEntries without the sorting of writeZip, so mimetype has to be the first
// member added here.
bool writeSpreadsheet(const QString& path, const std::vector<Sheet>& sheets, QString* error) {
  Members m;
  m.emplace_back(QStringLiteral("mimetype"), QByteArray(kMimeOds));
  m.emplace_back(QStringLiteral("META-INF/manifest.xml"), manifestXml());
  m.emplace_back(QStringLiteral("content.xml"), contentXml(sheets));
  m.emplace_back(QStringLiteral("meta.xml"), emptyDocument("document-meta", "meta"));
  m.emplace_back(QStringLiteral("styles.xml"), emptyDocument("document-styles", "styles"));
  return writeEntries(path, m, error);
}

// Unlike cellParagraphs it keeps tabs, line breaks and the controls from 0x7F to 0x9F, all of
// which XML 1.0 permits, and does not split the text.
QString xmlAllowed(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    // Whole pairs have to be taken before the surrogate test below, which would drop both halves
    // and lose every character beyond U+FFFF.
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() &&
        QChar::isLowSurrogate(s[i + 1].unicode())) {
      out += s[i];
      out += s[++i];
      continue;
    }
    if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) continue;
    if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) continue;
    out += s[i];
  }
  return out;
}

}  // namespace OdsWriter
