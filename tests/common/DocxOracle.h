#pragma once
// Outside readers of the Word and PDF files the documents write: python-docx, zipfile, lxml
// and PIL through one script, xmllint, LibreOffice's converter and poppler's tools.
#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace DocxOracle {

// The script's reading (see tests/data/documents/docx_oracle.py); empty on failure.
QJsonObject read(const QString& docxPath);
// The body as plain lines: each paragraph's text, each table row as "| " + its cells joined by " |
// ", a cell's own paragraphs by " / ".
QStringList lines(const QJsonObject& reading);
// What is wrong with the package as read: members other than the six (nine with a
// letterhead) in their order, a compressed member, a bad CRC, an image that is not PNG, an
// element out of the schema's order, a document part xmllint rejects. Empty when sound.
QString packageProblems(const QJsonObject& reading, bool letterhead);
// The expected lines of tests/data/documents/expected/<name>; when `got` differs they are
// written to <folder>/<name> for a look.
QStringList expectedLines(const QString& name, const QStringList& got, const QString& folder);
// xmllint --noout over document.xml; the tool's complaint, empty when well-formed.
QString xmllint(const QByteArray& xml);
// LibreOffice's PDF of the file, written beside it with a profile folder of its own;
// empty on failure.
QString convertToPdf(const QString& docxPath, const QString& profileDir);
// The same for several files in one run of the converter; an empty path where one failed.
QStringList convertAll(const QStringList& docxPaths, const QString& profileDir);
// Text as compared across layouts, which break lines (and words in narrow cells) where
// they please: every character but white space, in order; the cell and paragraph marks of
// `lines` left out.
QString flat(const QStringList& lines);
// The flat text of every table's first row (the rows that repeat on each page), each once.
QStringList headerFlats(const QJsonObject& reading);
// `text` with every occurrence of a header after its first removed.
QString withoutRepeats(const QString& text, const QStringList& headers);
// The flat text of pdftotext -raw over pages first..last (0 = all); with a frame
// (x, y, width, height in points), only the text inside it.
QString pdfFlat(const QString& pdfPath, int first = 0, int last = 0,
                const QRectF& frame = QRectF());
// LibreOffice converts every file in one run; for each, an A4 page size and the same text
// (white space aside, the table headers repeated on later pages set aside) as python-docx
// reads. What differs, one line per file; empty when all agree.
QString libreOfficeDisagrees(const QStringList& docxPaths, const QString& profileDir);
// pdftotext -raw of pages first..last (0 = all), split at white space.
QStringList pdfWords(const QString& pdfPath, int first = 0, int last = 0,
                     const QRectF& frame = QRectF());
// pdfinfo's answer as key → value.
QJsonObject pdfInfo(const QString& pdfPath);

}  // namespace DocxOracle
