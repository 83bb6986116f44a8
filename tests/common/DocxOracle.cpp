/*
 * Checks DOCX files through outside programs: a Python reader turns the package into JSON, xmllint
 * parses its XML, soffice converts it to PDF, and pdftotext and pdfinfo read that PDF back. The
 * JSON from read() feeds the package check and the line listing. For the comparison with
 * LibreOffice, both the DOCX and the PDF are reduced to text without spaces, so line breaks and
 * column gaps don't count. Functions that report problems return an empty string when they found
 * none.
 */
#include "tests/common/DocxOracle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtMath>

#include "tests/common/RunTool.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace DocxOracle {

// An empty object stands for a failed reading, with the script's error text sent to the log;
// packageProblems reports it as "não lido".
QJsonObject read(const QString& docxPath) {
  const RunTool::Result r = RunTool::run(
      TestPaths::python(), {TestPaths::data(QStringLiteral("documents/docx_oracle.py")), docxPath},
      {}, int(TimeScale::ms(120000)));
  if (r.exitCode != 0) {
    qWarning("%s", r.err.constData());
    return {};
  }
  return QJsonDocument::fromJson(r.out).object();
}

// Gives one line per paragraph and one per table row. A row with the cells "A" and "B\nC" becomes
// "| A | B / C", so a cell with several paragraphs stays on one line.
QStringList lines(const QJsonObject& reading) {
  QStringList out;
  for (const QJsonValue& v : reading.value(QStringLiteral("body")).toArray()) {
    const QJsonObject o = v.toObject();
    if (o.contains(QStringLiteral("p"))) {
      out << o.value(QStringLiteral("p")).toString();
    } else {
      for (const QJsonValue& row : o.value(QStringLiteral("t")).toArray()) {
        QStringList cells;
        for (const QJsonValue& c : row.toArray())
          cells << c.toString().replace(QLatin1Char('\n'), QStringLiteral(" / "));
        out << QStringLiteral("| ") + cells.join(QStringLiteral(" | "));
      }
    }
  }
  return out;
}

QString packageProblems(const QJsonObject& r, bool letterhead) {
  if (r.isEmpty()) return QStringLiteral("não lido");
  QStringList names{
      QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
      QStringLiteral("word/document.xml"),   QStringLiteral("word/_rels/document.xml.rels"),
      QStringLiteral("word/styles.xml"),     QStringLiteral("word/settings.xml")};
  if (letterhead)
    names << QStringLiteral("word/header1.xml") << QStringLiteral("word/_rels/header1.xml.rels")
          << QStringLiteral("word/media/image1.png");
  QStringList got;
  for (const QJsonValue& v : r.value(QStringLiteral("names")).toArray()) got << v.toString();
  QStringList problems;
  // List comparison includes order, so the same members stored in another sequence are reported
  // too.
  if (got != names) problems << QStringLiteral("membros: ") + got.join(QLatin1Char(','));
  if (!r.value(QStringLiteral("stored")).toBool()) problems << QStringLiteral("comprimido");
  if (!r.value(QStringLiteral("crcOk")).toBool()) problems << QStringLiteral("CRC");
  // Without a letterhead the expected value is empty, which a reading with no "image" key also
  // satisfies.
  if (r.value(QStringLiteral("image")).toString() !=
      (letterhead ? QStringLiteral("PNG") : QString()))
    problems << QStringLiteral("imagem");
  if (r.value(QStringLiteral("headerImage")).toBool() != letterhead)
    problems << QStringLiteral("cabeçalho");
  for (const QJsonValue& v : r.value(QStringLiteral("orderErrors")).toArray())
    problems << v.toString();
  const QString lint = xmllint(r.value(QStringLiteral("documentXml")).toString().toUtf8());
  if (!lint.isEmpty()) problems << lint;
  return problems.join(QStringLiteral("; "));
}

// Returns the expected lines for the caller to compare with `got`. On a difference, what was read
// is written to `folder` under the same name, ready to be compared with the expected file.
QStringList expectedLines(const QString& name, const QStringList& got, const QString& folder) {
  QFile f(TestPaths::data(QStringLiteral("documents/expected/") + name));
  // Stays in place when the expected file can't be opened, so the caller's comparison fails with a
  // line that names the file.
  QStringList want{QStringLiteral("(sem arquivo esperado %1)").arg(name)};
  if (f.open(QIODevice::ReadOnly)) {
    QString t = QString::fromUtf8(f.readAll());
    // Drops only the newline that ends the file: "a\nb\n" must give two lines, not a third empty
    // one. The write below adds the same newline.
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    want = t.split(QLatin1Char('\n'));
  }
  if (got != want) {
    QFile out(folder + QLatin1Char('/') + name);
    if (out.open(QIODevice::WriteOnly)) out.write(got.join(QLatin1Char('\n')).toUtf8() + '\n');
    qWarning("lido gravado em %s", qPrintable(out.fileName()));
  }
  return want;
}

QString xmllint(const QByteArray& xml) {
  const RunTool::Result r =
      RunTool::run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")}, xml,
                   int(TimeScale::ms(60000)));
  if (!r.started) return QStringLiteral("xmllint não rodou");
  return r.exitCode == 0 ? QString() : QString::fromUtf8(r.err);
}

// Converts the whole list in one soffice run and returns one entry per input, in input order,
// empty where no PDF exists. All PDFs land in the folder of the first document, so base names must
// differ across the list.
QStringList convertAll(const QStringList& docxPaths, const QString& profileDir) {
  if (docxPaths.isEmpty()) return {};
  const QString outDir = QFileInfo(docxPaths.first()).absolutePath();
  QStringList args{
      QStringLiteral("-env:UserInstallation=file://") + QDir(profileDir).absolutePath(),
      QStringLiteral("--headless"),
      QStringLiteral("--convert-to"),
      QStringLiteral("pdf"),
      QStringLiteral("--outdir"),
      outDir};
  for (const QString& p : docxPaths) args << QFileInfo(p).absoluteFilePath();
  const RunTool::Result r = RunTool::run(QStringLiteral("soffice"), args, {},
                                         int(TimeScale::ms(120000 + 20000 * docxPaths.size())));
  QStringList out;
  for (const QString& p : docxPaths) {
    // completeBaseName cuts only the last suffix, so "a.b.docx" is looked up as "a.b.pdf".
    const QString pdf =
        outDir + QLatin1Char('/') + QFileInfo(p).completeBaseName() + QStringLiteral(".pdf");
    out << (QFileInfo::exists(pdf) ? pdf : QString());
  }
  if (out.contains(QString())) qWarning("soffice: %s", r.err.constData());
  return out;
}

QString convertToPdf(const QString& docxPath, const QString& profileDir) {
  return convertAll({docxPath}, profileDir).value(0);
}

// Joins the words and drops the lone "|" and "/" marks that lines() puts in: "| A | B / C" becomes
// "ABC". A slash inside a word, as in "X/Y", stays.
QString flat(const QStringList& lines) {
  QString out;
  for (const QString& l : lines)
    for (const QString& x : l.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      if (x != QLatin1String("|") && x != QLatin1String("/")) out += x;
  return out;
}

// Collects the flattened first row of each table, the text LibreOffice may print again at the top
// of a new page. Paragraphs have no "t" and so count as zero rows.
QStringList headerFlats(const QJsonObject& reading) {
  QStringList out;
  for (const QJsonValue& v : reading.value(QStringLiteral("body")).toArray()) {
    const QJsonArray rows = v.toObject().value(QStringLiteral("t")).toArray();
    if (rows.size() < 2) continue;  // a table of one row has nothing to repeat
    QStringList cells;
    for (const QJsonValue& c : rows.first().toArray()) cells << c.toString();
    const QString f = flat(cells);
    if (!f.isEmpty() && !out.contains(f)) out << f;
  }
  return out;
}

// Keeps the first occurrence of each header and removes later ones: "HaHbHc" with header "H"
// becomes "Habc". Headers must not be empty, because an empty string is found at every position
// and the inner loop would never end; headerFlats leaves them out.
QString withoutRepeats(const QString& text, const QStringList& headers) {
  QString t = text;
  for (const QString& h : headers) {
    const qsizetype first = t.indexOf(h);
    if (first < 0) continue;
    qsizetype at;
    while ((at = t.indexOf(h, first + h.size())) >= 0) t.remove(at, h.size());
  }
  return t;
}

QString libreOfficeDisagrees(const QStringList& docxPaths, const QString& profileDir) {
  const QStringList pdfs = convertAll(docxPaths, profileDir);
  QStringList problems;
  for (int k = 0; k < docxPaths.size(); ++k) {
    const QString name = QFileInfo(docxPaths[k]).fileName();
    if (pdfs.value(k).isEmpty()) {
      problems << name + QStringLiteral(": não convertido");
      continue;
    }
    const QString size = pdfInfo(pdfs[k]).value(QStringLiteral("Page size")).toString();
    // A4 is about 595.28 × 841.89 points, so 841 and 842 are both accepted with any decimals. The
    // anchors and the order of the sides reject a landscape page.
    if (!size.contains(
            QRegularExpression(QStringLiteral("^595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)$"))))
      problems << name + QStringLiteral(": página ") + size;
    const QJsonObject r = read(docxPaths[k]);
    const QString theirs = withoutRepeats(pdfFlat(pdfs[k]), headerFlats(r));
    const QString ours = flat(lines(r));
    if (theirs != ours) {
      // Finds the first differing character and quotes up to 60 from there on each side. If one
      // text is the start of the other, its quote is empty.
      qsizetype at = 0;
      while (at < theirs.size() && at < ours.size() && theirs[at] == ours[at]) ++at;
      problems << name + QStringLiteral(": texto difere em ") + QString::number(at) +
                      QStringLiteral(": «") + theirs.mid(at, 60) + QStringLiteral("» / «") +
                      ours.mid(at, 60) + QStringLiteral("»");
    }
  }
  return problems.join(QLatin1Char('\n'));
}

QString pdfFlat(const QString& pdfPath, int first, int last, const QRectF& frame) {
  return flat(pdfWords(pdfPath, first, last, frame));
}

QStringList pdfWords(const QString& pdfPath, int first, int last, const QRectF& frame) {
  QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
  // An invalid frame, such as a default QRectF, reads whole pages. The crop options take whole
  // numbers, in points at pdftotext's default 72 dpi, measured from the top left corner.
  if (frame.isValid())
    args << QStringLiteral("-x") << QString::number(qFloor(frame.x())) << QStringLiteral("-y")
         << QString::number(qFloor(frame.y())) << QStringLiteral("-W")
         << QString::number(qCeil(frame.width())) << QStringLiteral("-H")
         << QString::number(qCeil(frame.height()));
  // Pages count from 1, so zero or less leaves that end of the range open.
  if (first > 0) args << QStringLiteral("-f") << QString::number(first);
  if (last > 0) args << QStringLiteral("-l") << QString::number(last);
  args << pdfPath << QStringLiteral("-");
  const RunTool::Result r =
      RunTool::run(QStringLiteral("pdftotext"), args, {}, int(TimeScale::ms(60000)));
  return QString::fromUtf8(r.out).split(QRegularExpression(QStringLiteral("\\s+")),
                                        Qt::SkipEmptyParts);
}

QJsonObject pdfInfo(const QString& pdfPath) {
  const RunTool::Result r = RunTool::run(QStringLiteral("pdfinfo"),
                                         {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath},
                                         {}, int(TimeScale::ms(60000)));
  QJsonObject o;
  for (const QString& l : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
    // Splits at the first colon only, so a value that holds colons, such as a time, stays whole.
    // Lines without a key are skipped.
    const qsizetype c = l.indexOf(QLatin1Char(':'));
    if (c > 0) o.insert(l.left(c).trimmed(), l.mid(c + 1).trimmed());
  }
  return o;
}

}  // namespace DocxOracle
