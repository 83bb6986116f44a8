#pragma once
// The program's ZIP reader and writer and its minimal ODF spreadsheet (.ods) writer.
// Archives are read from memory through their central directory (stored and deflated
// members); archives are written with stored members, built in memory and saved
// atomically (a failed write leaves any previous file as it was).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace OdsWriter {

// (member name with "/" separators, member bytes)
using Members = std::vector<std::pair<QString, QByteArray>>;

struct Sheet {
  QString name;
  std::vector<QStringList> rows;  // one string per cell, left to right
};

// Members in central-directory order; an empty list and the error text on failure.
Members readZip(const QByteArray& archive, QString* error = nullptr);

// Every member of an archive any tool may have written (stored or deflated, with data
// descriptors, zip64), each decoded to the size and CRC its central record declares, with its
// DOS date << 16 | time. False with the Portuguese cause, and nothing in `out`, for an archive
// that cannot be read whole: enciphered, another method, cut, a CRC that differs, or more than
// 512 MiB in all.
struct WholeMember {
  QString name;
  QByteArray bytes;
  quint32 stamp = 0;
};
using WholeMembers = std::vector<WholeMember>;
bool readZipWhole(const QByteArray& archive, WholeMembers* out, QString* error = nullptr);

// Member names in central-directory order; stops quietly at the first bad record.
QStringList zipEntryNames(const QByteArray& archive);

// Members named exactly "mimetype" first, then the others, in their given order.
bool writeZip(const QString& path, const Members& members, QString* error = nullptr);

// Extracts the members into `folder` (which must exist), flattening the archive's own
// folders. Folder members, members without a file name and members the accept function
// rejects are skipped; names that could leave the folder are refused. `written` receives
// the output paths. A member whose data unpack to more than `memberLimit` bytes (the
// importing reader's own limit), or to more than its header declares, stops where it passes
// and fails the whole extraction, naming the limit.
bool extractZipToDir(const QByteArray& archive, const QString& folder,
                     const std::function<bool(const QString&)>& accept, QStringList* written,
                     QString* error = nullptr, qint64 memberLimit = -1);

// A spreadsheet of string cells, one table per sheet.
bool writeSpreadsheet(const QString& path, const std::vector<Sheet>& sheets,
                      QString* error = nullptr);

// One member read alone: the first, in central-directory order, whose name `accept` takes.
// Only that member is inflated; every member up to it must unpack to at most `limit` bytes.
// A member whose data unpack to another size than its header declares is SizeMismatch (cut
// data: Cut), never read as far as the declared size goes.
struct MemberRead {
  enum Status {
    Read,
    NoDirectory,
    NotFound,
    Corrupt,
    TooLarge,
    Unsupported,
    Undecodable,
    SizeMismatch,
    Cut
  };
  Status status = NoDirectory;
  QString name;
  quint32 method = 0;
  QByteArray bytes;
  qint64 declared = 0;  // the size the header declares
  qint64 found = -1;    // SizeMismatch: the bytes the data gave, -1 when more than declared
};
MemberRead readFirstMember(const QByteArray& archive,
                           const std::function<bool(const QString&)>& accept, qint64 limit);

// The paragraphs of one cell's text, fit for XML: line breaks (LF, CR, CR LF, vertical
// tab, form feed, U+2028, U+2029) end a paragraph, a tab becomes a blank, and other
// control characters and non-characters are dropped. An empty text gives one empty
// paragraph.
QStringList cellParagraphs(const QString& text);

// The text without the characters XML 1.0 forbids (controls other than tab, line feed and
// carriage return, lone surrogates, U+FFFE, U+FFFF): one of them makes a whole document
// unreadable.
QString xmlAllowed(const QString& text);

// "&", "<", ">", the double quote and the apostrophe as XML entities.
QString xmlEscape(const QString& text);

}  // namespace OdsWriter
