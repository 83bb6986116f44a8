#pragma once
// PDF signing by incremental update and checking of the signatures already in a PDF.
//
// A signature is added as one new section after the unchanged input bytes: the signature
// dictionary (with a reserve of 24,000 bytes for the CMS), a uniquely named field, its widgets
// with the stamp's appearance, the page's /Annots, the catalog's /AcroForm and cross-reference
// data of the same kind as the file's last section. The signer callable reads the bytes covered
// by /ByteRange and returns the detached CMS.
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <type_traits>

namespace PdfSign {

// The look and place of one signature stamp.
struct StampInfo {
  bool visible = true;
  int corner = 0;      // 0 lower right, 1 lower left, 2 upper right, 3 upper left
  double margin = 24;  // points, for a stamp without a chosen position
  double width = 220;  // base size in points, also the unit of the stamp's art
  double height = 60;
  double pageShare = 0;  // > 0: the base width is this share of the sheet's smaller side
  double minWidth = 215;
  double zoom = 1;      // size factor, used clamped to 0.3..3
  bool placed = false;  // x and y hold a chosen position
  double x = 0;         // top-left corner as fractions of the sheet, from its left and top
  double y = 0;
  int page = -1;          // -1 the last sheet, else a 0-based sheet index
  bool allPages = false;  // the stamp repeats on every sheet
  QByteArray subFilter = "ETSI.CAdES.detached";
  QImage image;  // when not null, replaces the drawn stamp
  QString name;
  QString document;
  QString reason;
  QString location;
  QDateTime signingTime = QDateTime::currentDateTime();
};

// One drawing primitive of the stamp's art, in stamp units (y downward from the top-left).
struct StampPrim {
  int kind = 0;  // 0 filled rounded rect, 1 outlined rounded rect, 2 filled ellipse,
                 // 3 outlined ellipse, 4 open polyline, 5 text
  QRectF rect;   // text: its top-left point is the start of the baseline
  double radius = 0;
  QColor color;
  double penWidth = 1;
  QList<QPointF> points;
  QString text;
  double fontSize = 10;
  bool bold = false;
  double letterSpacing = 0;
};

// One visible place of a signature.
struct WidgetPlace {
  int page = 0;
  QRectF rect;  // fractions of the sheet, from its left and top edges
};

struct SignatureInfo {
  QString signerName;  // common name of the signer's certificate, else /Name
  QString reason;
  QString location;
  QString fieldName;
  QString subFilter;   // without the leading slash
  QString digestName;  // "SHA-1", "SHA-256", "SHA-384", "SHA-512"
  QDateTime signingTime;
  bool verifiable = false;          // the digest could be computed and compared
  bool intact = false;              // digest and signature value match, byte ranges well formed
  bool coversFile = false;          // the signed ranges end at the end of the file
  bool changedAfter = false;        // a later update does more than add signatures
  bool withoutCertificate = false;  // the CMS lacks its signer's certificate: not checkable
  QString chainProblem;             // empty when the CMS's certificates lead to an authority
  qint64 rangeEnd = 0;              // end offset of the signed ranges
  QList<WidgetPlace> widgets;
};

struct DocumentInfo {
  int pageCount = 0;
  QList<QSizeF> pageSizes;          // points, as each sheet is shown (rotation applied)
  QList<int> sheetsWithoutSize;     // 0-based sheets whose file gives no size (read as Letter)
  QList<SignatureInfo> signatures;  // ascending by the end of their signed ranges
};

// The bytes covered by /ByteRange in, detached CMS out (empty with the error text on failure).
// The bytes come as a sequential device read in order, so a large file is read in pieces as
// the digest goes over it; a signer that wants them whole (a test's) is given them whole.
class Signer {
 public:
  using Streaming = std::function<QByteArray(QIODevice& bytesToSign, QString* error)>;
  using Whole = std::function<QByteArray(const QByteArray& bytesToSign, QString* error)>;
  Signer() = default;
  template <class F,
            std::enable_if_t<std::is_invocable_r_v<QByteArray, F&, QIODevice&, QString*>, int> = 0>
  Signer(F f) : streaming_(std::move(f)) {}
  template <class F,
            std::enable_if_t<!std::is_invocable_r_v<QByteArray, F&, QIODevice&, QString*> &&
                                 std::is_invocable_r_v<QByteArray, F&, const QByteArray&, QString*>,
                             int> = 0>
  Signer(F f) : whole_(std::move(f)) {}
  explicit operator bool() const { return streaming_ || whole_; }
  QByteArray operator()(QIODevice& bytesToSign, QString* error) const;
  QByteArray operator()(const QByteArray& bytesToSign, QString* error) const;

 private:
  Streaming streaming_;
  Whole whole_;
};

// Size reserved for the CMS in /Contents.
constexpr int kSignatureReserve = 24000;
// The largest PDF that can be signed (signBytes holds the file and its new section in one
// buffer; a file signed from disk is held to the same limit).
constexpr qint64 kMaxSignableSize = qint64(2147483647) - (8 << 20);

bool signFileTo(const QString& inputPath, const QString& outputPath, const StampInfo& stamp,
                const Signer& signer, QString* error = nullptr);
// The same on bytes: the signed copy in `out`.
bool signBytes(const QByteArray& input, const StampInfo& stamp, const Signer& signer,
               QByteArray* out, QString* error = nullptr);

bool inspect(const QByteArray& pdf, DocumentInfo* info, QString* error = nullptr);
// The same over an open file, mapped into memory (read whole where it cannot be mapped): the
// structure and the signed ranges are read in place and the file is never copied. A read
// error gives false with the file's error text.
bool inspectFile(QFile& file, DocumentInfo* info, QString* error = nullptr);

// "NOME:digits": 11 digits give "CPF ", 14 "CNPJ "; otherwise the whole text is the name.
void splitIcpCommonName(const QString& commonName, QString* name, QString* document);
QSizeF stampSizeOnPage(const StampInfo& stamp, const QSizeF& sheet);
QList<StampPrim> stampArt(const StampInfo& stamp);

}  // namespace PdfSign
