#pragma once
// Test certificates and PDFs for the signing tests, made with the openssl command line tool,
// QPdfWriter and qpdf in a folder of the test.
#include <QString>
#include <QStringList>

namespace SigningFixtures {

// The password of every .pfx made here.
QString pfxPassword();

struct Certs {
  QString dir;
  QString rootPem;
  QString interPem;
  // .pfx files (password pfxPassword()), default and -legacy encryption
  QString fulanoPfx, fulanoLegacyPfx, empresaPfx, expiredPfx, futurePfx;
  QString fulanoKey, fulanoPem;  // PEM key and certificate, for tokens and NSS
  bool ok = false;
  QString error;
};
// Root, intermediate, "FULANO DE TAL:12345678901", "EMPRESA TESTE LTDA:12345678000195",
// an expired and a not yet valid certificate, all under the intermediate.
Certs makeCerts(const QString& dir);

// A certificate for `commonName` under the intermediate, valid for a year, with an extension
// section of its own (`extensions`: openssl's lines, e.g. "keyUsage = critical,
// keyEncipherment"; basicConstraints CA:FALSE is added), as <name>.pem, <name>.key and
// <name>.pfx (password pfxPassword()) in the certificates' folder. The .pfx, or empty with
// openssl's words in `error`.
QString makeLeaf(const Certs& certs, const QString& name, const QString& commonName,
                 const QString& extensions, QString* error = nullptr);
// .pfx files that read in a way of their own, made in the certificates' folder with the
// openssl tool (password pfxPassword()), or empty with openssl's words in `error`:
//  "semmac": FULANO's key and certificate exported with -nomac (no password check);
//  "intervencida": "CADEIA VENCIDA:12345678901" under "AC Intermediaria Vencida" (valid from
//    01/01/2019 to 01/01/2021, issued by the root), the intermediate in the file;
//  "chavetrocada": EMPRESA's key beside FULANO's certificate and the intermediate (-nocerts
//    with -certfile: openssl matches no certificate to the key);
//  "rsapss": "FULANO PSS:12345678901" with an RSA-PSS key (genpkey -algorithm RSA-PSS) under
//    the intermediate, the intermediate in the file;
//  "semintermediaria": FULANO's key and certificate with the root but not the intermediate;
//  "autoassinado": "PROPRIO:12345678901", a self-signed certificate alone in its file.
QString makeOddPfx(const Certs& certs, const QString& kind, QString* error = nullptr);
// What the openssl tool says of such a file, the words it prints: "Warning: MAC is absent!"
// (pkcs12 -info with the password), "certificate has expired" at "depth 1" (verify against
// the root), "key values mismatch" (pkcs12 -export of the certificate with that key), and for
// "semintermediaria" and "autoassinado" what verify against the root says of the leaf.
QString opensslPfxVerdict(const Certs& certs, const QString& kind);
// `openssl cms -verify` with its default purpose checks, trusting the root (the intermediate
// given): "ok" when `cms` (DER) verifies over `data`, else openssl's reason ("unsuitable
// certificate purpose", ...).
QString opensslVerdict(const Certs& certs, const QByteArray& cms, const QByteArray& data);
// The same verdict on a signature openssl itself makes (`openssl cms -sign`, the intermediate
// included) with <name>.pem and <name>.key: what openssl thinks of the certificate as a signer.
QString opensslSignerVerdict(const Certs& certs, const QString& name);

// A SoftHSM2 token in `dir` (SOFTHSM2_CONF is set for this process, so the p11-kit proxy
// finds it) holding FULANO's certificate and key pair under CKA_ID 01 and the intermediate
// CA certificate, and "CURVA ELIPTICA:12345678901" with a P-256 key pair under CKA_ID 02.
// PIN `pin`.
bool makeToken(const QString& dir, const Certs& certs, const QString& label, const QString& pin,
               QString* error);
// Adds the certificate and key pair `name` of makeCerts ("vencido", "futuro", ...) to the
// token made by makeToken, under CKA_ID `id` (two hex digits).
bool addToToken(const Certs& certs, const QString& name, const QString& id, const QString& pin,
                QString* error);
// Removes every token of the SoftHSM2 folder (as if the token were pulled out).
bool removeTokens(const QString& dir);
QString softhsmModule();

// A PDF of `pages` A4 pages with some text, written by QPdfWriter.
bool writeQtPdf(const QString& path, int pages);
// A PDF written by LibreOffice (soffice --convert-to pdf) from a short text, in `dir`.
QString writeLibreOfficePdf(const QString& dir);
// qpdf with the given arguments from `in` to `out`.
bool qpdf(const QStringList& args, const QString& in, const QString& out, QString* error = nullptr);
// A small hand-written PDF whose page has a CropBox off the origin.
bool writeCropBoxPdf(const QString& path);
// A hand-written one-page A4 PDF (595 × 842 points) drawing `content`, with `pageKeys` added
// to its page dictionary; font /F1 is Helvetica.
bool writeSheetPdf(const QString& path, const QByteArray& content,
                   const QByteArray& pageKeys = QByteArray());
// The index-th signature of `file` as pdfsig -dump writes it, checked with `openssl cms -verify`
// over the ranges (cut by Python) against `rootPem` alone; returns "VERIFY_OK" or "VERIFY_FAIL"
// and the reason, then the `openssl cms -cmsout -print` printout. `work` is emptied first.
QString verifyCms(const QString& file, int index, const QString& rootPem, const QString& work);
// A signature policy document in the policy cache and its SHA-256 in the settings
// (Assinatura/politicaSha256), so signatures made offline carry a policy and nobody is asked
// about signing without one.
bool cachePolicy();
// Whole-file read and write (empty / false on failure).
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);
// Runs a shell command line; returns its exit code (stdout/stderr into `out`).
int shell(const QString& cmd, QByteArray* out = nullptr);

}  // namespace SigningFixtures
