#pragma once
// Inner workings of the PDF signature engine, open to the tests and fuzz targets:
// the object parser, the structure reader (cross-reference data, object streams, page tree)
// and the pieces of the incremental update.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace PdfSign {
namespace interno {

// One PDF object. Arrays and dictionaries hold their members by value.
struct Obj {
  enum Type { Null, Bool, Int, Real, Name, String, Array, Dict, Ref, Stream };
  Type type = Null;
  bool boolean = false;
  qint64 integer = 0;  // Int; the object number of a Ref
  int gen = 0;         // Ref
  double real = 0;
  QByteArray bytes;                                 // Name (without '/'), String (decoded)
  std::vector<Obj> items;                           // Array
  std::vector<std::pair<QByteArray, Obj>> entries;  // Dict and the dictionary of a Stream
  qint64 streamStart = -1;  // Stream: offset of the data in the file bytes (or in `data`)
  qint64 streamLength = 0;
  QByteArray data;          // Stream data when it came from an object stream (never in practice)
  qint64 stringStart = -1;  // String: offset of its first delimiter in the file
  qint64 stringEnd = -1;    // String: offset just past its closing delimiter

  bool isNull() const { return type == Null; }
  bool isDict() const { return type == Dict || type == Stream; }
  bool isNumber() const { return type == Int || type == Real; }
  double number() const { return type == Int ? double(integer) : type == Real ? real : 0; }
  const Obj* get(const char* key) const;  // dictionary member, or null
  Obj* getMutable(const char* key);
  void set(const QByteArray& key, Obj value);
  void remove(const char* key);

  static Obj makeInt(qint64 v);
  static Obj makeReal(double v);
  static Obj makeName(const QByteArray& n);
  static Obj makeString(const QByteArray& s);
  static Obj makeRef(qint64 num, int gen = 0);
  static Obj makeArray();
  static Obj makeDict();
};

// Reads objects from bytes. Every read is bounded: nesting depth, sizes, the end of the input.
class Parser {
 public:
  Parser(const QByteArray& bytes, qint64 pos = 0) : b_(bytes), pos_(pos) {}
  qint64 pos() const { return pos_; }
  void setPos(qint64 p) { pos_ = p; }
  void skipSpace();
  bool atKeyword(const char* kw);  // consumes the keyword when it stands here
  bool readInt(qint64* v);         // an unsigned integer token
  // One object; references "n g R" are recognised. False on a syntax fault.
  bool readObject(Obj* out, int depth = 0);
  // "n g obj" followed by the object (and its stream data); false when not found here.
  bool readIndirect(qint64* num, int* gen, Obj* out);

 private:
  bool readString(Obj* out);
  bool readHexString(Obj* out);
  bool readName(QByteArray* out);
  const QByteArray& b_;
  qint64 pos_;
};

// Writes an object in PDF syntax.
QByteArray serialize(const Obj& o);
// A literal string, escaped: "(...)".
QByteArray literalString(const QByteArray& bytes);
// A PDF text string: literal for plain ASCII, UTF-16BE with a byte order mark otherwise.
QByteArray textString(const QString& s);
// Decodes a PDF text string (PDFDocEncoding treated as Latin-1, or UTF-16BE with its mark).
QString decodeText(const QByteArray& s);

// A cross-reference entry.
struct XrefEntry {
  int type = 0;  // 0 free, 1 in use at `offset`, 2 in object stream `offset` at `index`
  qint64 offset = 0;
  int gen = 0;
  int index = 0;
};

// A page as the tree gives it, inherited attributes applied.
struct Page {
  qint64 num = 0;
  int gen = 0;
  QRectF mediaBox;           // user space, normalised
  QRectF cropBox;            // the visible box: the crop box clipped to the media box
  int rotate = 0;            // 0, 90, 180 or 270
  bool sizeMissing = false;  // no usable media box: read as Letter, as PDF readers show it
};

// A PDF read through its cross-reference data.
class Document {
 public:
  // Reads the structure; false with a Portuguese text when it cannot be read
  // (an encrypted file gives a text containing "protegido").
  bool load(const QByteArray& bytes, QString* error);

  const QByteArray& bytes() const { return *bytes_; }
  const Obj& trailer() const { return trailer_; }
  bool lastSectionIsStream() const { return lastIsStream_; }
  qint64 lastStartxref() const { return lastStartxref_; }
  qint64 size() const { return size_; }  // the trailer's /Size (one past the largest number)
  const QList<Page>& pages() const { return pages_; }
  // Offsets of the sections, newest first, and where each one ends (its "%%EOF").
  const QList<qint64>& sectionOffsets() const { return sections_; }

  // The object with that number (Null when absent, free or unreadable).
  Obj object(qint64 num) const;
  // Follows a reference (up to a few levels); other objects come back as they are.
  Obj resolve(const Obj& o) const;
  // The decoded data of a stream (filters FlateDecode with PNG/TIFF predictors; others raw).
  bool streamData(const Obj& stream, QByteArray* out, QString* error = nullptr) const;
  const QHash<qint64, XrefEntry>& xref() const { return xref_; }
  // Told of the bytes [from, to) of each object once it is read (a mapped file gives their
  // pages back: they are read again should they be needed).
  std::function<void(qint64 from, qint64 to)> readPast;

 private:
  bool readSection(qint64 offset, bool first, QString* error);
  bool readTable(qint64 offset, Obj* trailer);
  bool readXrefStream(qint64 offset, Obj* trailer);
  bool readPages(QString* error);
  qint64 findObjectNear(qint64 num, qint64 offset) const;
  Obj objectFromStream(qint64 streamNum, int index, qint64 num) const;

  std::shared_ptr<QByteArray> bytes_;
  Obj trailer_;
  QHash<qint64, XrefEntry> xref_;
  QList<Page> pages_;
  QList<qint64> sections_;
  qint64 lastStartxref_ = 0;
  qint64 size_ = 0;
  bool lastIsStream_ = false;
  // Decoded object streams: number -> (offsets of members, data).
  struct ObjStm {
    QList<std::pair<qint64, qint64>> members;  // (object number, offset in data)
    QByteArray data;
  };
  mutable QHash<qint64, std::shared_ptr<ObjStm>> objStms_;
};

// Decodes FlateDecode data (zlib wrapper) with the predictor of /DecodeParms.
bool flateDecode(const QByteArray& in, const Obj* parms, QByteArray* out, qint64 maxOutput);
bool unpredict(const QByteArray& in, int predictor, int colors, int bpc, int columns,
               QByteArray* out);

}  // namespace interno
}  // namespace PdfSign

#include <QImage>
#include "pdf/PdfSign.h"

namespace PdfSign {
namespace interno {
// Width in points of a text set in Helvetica (or Helvetica-Bold) at `size`.
double helveticaWidth(const QString& text, double size, bool bold);
// The text in WinAnsiEncoding; characters outside it become '?'.
QByteArray winAnsi(const QString& text);
// Content stream drawing the primitives into a w x h box (points, y upward); stamp units are
// scaled by `scale`. Fonts are /F1 (Helvetica) and /F2 (Helvetica-Bold).
QByteArray appearanceContent(const QList<StampPrim>& prims, double scale, double h);
// The stamp's rectangle on a page in user space, and the matrix that keeps it upright.
struct Placement {
  QRectF rect;        // /Rect of the widget (user space)
  QSizeF size;        // the stamp's size as seen (points)
  QByteArray matrix;  // /Matrix of the appearance, e.g. "[1 0 0 1 0 0]"
};
Placement placeOnPage(const StampInfo& stamp, const Page& page);
// Shown sheet size of a page (crop box, rotation applied).
QSizeF shownSize(const Page& page);
// A user-space rectangle as fractions of the shown sheet (from its left and top).
QRectF shownFractions(const QRectF& userRect, const Page& page);
}  // namespace interno
}  // namespace PdfSign

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <QIODevice>

namespace PdfSign {
namespace interno {
// Builds the detached CMS (SHA-256, CAdES signing-certificate-v2, the policy when one is set).
// `chain` may be null. The key may be any OpenSSL key object. The signed bytes are read from
// `data` to its end, in pieces, as the digest takes them.
QByteArray buildCms(X509* cert, STACK_OF(X509) * chain, EVP_PKEY* key, QIODevice& data,
                    QString* error);
// Empty when the certificate may sign documents, as `openssl cms -verify` judges a signer by
// default (its S/MIME signing purpose); else why not, in the user's words. buildCms refuses
// such a certificate.
QString signingPurposeProblem(X509* x);

// What a signature's CMS says about the signed bytes.
struct CmsCheck {
  bool parsed = false;
  bool digestMatches = false;      // the message digest equals the digest of the ranges
  bool signatureValid = false;     // the signature value verifies with the certificate in the CMS
  bool signerCertificate = false;  // the CMS carries the certificate of its signer
  QString digestName;
  QString signerCommonName;
  // Empty when the certificates in the CMS lead from the signer to a certificate authority
  // (each link's signature checked); else why a verifier cannot follow them, in the user's words.
  QString chainProblem;
};
// The signed bytes as pieces in order (a file's bytes and a section not yet written after it).
using Pieces = QList<std::pair<const char*, qint64>>;
CmsCheck checkCms(const QByteArray& der, const Pieces& signedBytes,
                  const std::function<void(const char*, qint64)>& readPast = {});
// Empty when `others` holds the issuers of `leaf` up to a certificate authority: a root, or an
// authority whose own issuer a verifier keeps (roots are not always carried); else why not:
// a self-signed leaf, a missing issuer, or a link whose signature does not verify.
QString chainProblem(X509* leaf, STACK_OF(X509) * others);
// The signed bytes are the two ranges around the gap, read in place, in pieces; `readPast` is
// told of each piece once the digest has taken it.
CmsCheck checkCms(const QByteArray& der, const char* first, qint64 firstLen, const char* second,
                  qint64 secondLen, const std::function<void(const char*, qint64)>& readPast = {});
// The common name of an X.509 name; without one, the whole name in one line (empty where
// `cnOnly`).
QString x509Name(X509_NAME* n, bool cnOnly);
}  // namespace interno
}  // namespace PdfSign
