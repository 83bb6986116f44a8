// Checking a signature's CMS against the signed bytes of its PDF. Apart from the signing code:
// a check needs neither the keys nor the token dialogs.
#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "pdf/PdfSignInterno.h"

namespace PdfSign {
namespace interno {

QString x509Name(X509_NAME* n, bool cnOnly) {
  if (!n) return QString();
  const int idx = X509_NAME_get_index_by_NID(n, NID_commonName, -1);
  if (idx >= 0) {
    ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(n, idx));
    unsigned char* utf8 = nullptr;
    const int len = ASN1_STRING_to_UTF8(&utf8, s);
    if (len >= 0) {
      const QString out = QString::fromUtf8(reinterpret_cast<const char*>(utf8), len);
      OPENSSL_free(utf8);
      return out;
    }
  }
  if (cnOnly) return QString();
  char buf[512];
  X509_NAME_oneline(n, buf, sizeof buf);
  return QString::fromUtf8(buf);
}

QString chainProblem(X509* leaf, STACK_OF(X509) * others) {
  if (!leaf) return QStringLiteral("a assinatura não traz o certificado de quem assina");
  const auto nameOf = [](X509* x) { return x509Name(X509_get_subject_name(x), false); };
  const auto issued = [](X509* issuer, X509* subject) {
    return X509_check_issued(issuer, subject) == X509_V_OK;
  };
  QString problem;
  // Self-signed whatever its key usage says (a leaf may not issue certificates, itself included).
  if (X509_self_signed(leaf, 1) == 1) {
    problem = QStringLiteral(
                  "certificado autoassinado (\"%1\" não foi emitido por uma autoridade "
                  "certificadora: os validadores não reconhecem quem assina)")
                  .arg(nameOf(leaf));
  } else {
    const int n = others ? sk_X509_num(others) : 0;
    X509* current = leaf;
    // As many links as the list holds, at most 16: a crafted list costs no more than that.
    for (int depth = 0; depth <= std::min(n, 16) && problem.isEmpty(); ++depth) {
      X509* issuer = nullptr;
      for (int i = 0; i < n && !issuer; ++i) {
        X509* c = sk_X509_value(others, i);
        if (c != current && X509_cmp(c, current) != 0 && issued(c, current)) issuer = c;
      }
      if (!issuer) {
        // Only the signer's own issuer must come with it: an authority above is the one a
        // verifier keeps as its trusted root.
        if (current == leaf)
          problem = QStringLiteral(
                        "a cadeia do certificado está incompleta: falta o certificado da "
                        "autoridade \"%1\", que emitiu \"%2\" (os validadores respondem "
                        "\"emissor desconhecido\")")
                        .arg(x509Name(X509_get_issuer_name(current), false), nameOf(current));
        break;
      }
      EVP_PKEY* key = X509_get0_pubkey(issuer);
      if (!key || X509_verify(current, key) != 1) {
        problem = QStringLiteral(
                      "a assinatura do certificado \"%1\" não confere com o da autoridade "
                      "\"%2\"")
                      .arg(nameOf(current), nameOf(issuer));
        break;
      }
      if (X509_self_signed(issuer, 0) == 1) break;  // a root issues itself
      current = issuer;
    }
  }
  ERR_clear_error();
  return problem;
}

CmsCheck checkCms(const QByteArray& derIn, const char* first, qint64 firstLen, const char* second,
                  qint64 secondLen, const std::function<void(const char*, qint64)>& readPast) {
  return checkCms(derIn, Pieces{{first, firstLen}, {second, secondLen}}, readPast);
}

CmsCheck checkCms(const QByteArray& derIn, const Pieces& signedBytes,
                  const std::function<void(const char*, qint64)>& readPast) {
  CmsCheck r;
  // The reserve after the CMS is zero padding: only the first DER element counts.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(derIn.constData());
  CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, derIn.size());
  if (!cms) {
    ERR_clear_error();
    return r;
  }
  std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> guard(cms,
                                                                          CMS_ContentInfo_free);
  STACK_OF(CMS_SignerInfo)* sis = CMS_get0_SignerInfos(cms);
  if (!sis || sk_CMS_SignerInfo_num(sis) < 1) return r;
  CMS_SignerInfo* si = sk_CMS_SignerInfo_value(sis, 0);
  X509_ALGOR* dig = nullptr;
  CMS_SignerInfo_get0_algs(si, nullptr, nullptr, &dig, nullptr);
  if (!dig) return r;
  r.parsed = true;
  const int nid = OBJ_obj2nid(dig->algorithm);
  switch (nid) {
    case NID_sha1:
      r.digestName = QStringLiteral("SHA-1");
      break;
    case NID_sha256:
      r.digestName = QStringLiteral("SHA-256");
      break;
    case NID_sha384:
      r.digestName = QStringLiteral("SHA-384");
      break;
    case NID_sha512:
      r.digestName = QStringLiteral("SHA-512");
      break;
    default:
      break;
  }
  X509* signer = nullptr;
  STACK_OF(X509)* certs = CMS_get1_certs(cms);
  for (int i = 0; certs && i < sk_X509_num(certs); ++i) {
    X509* x = sk_X509_value(certs, i);
    if (CMS_SignerInfo_cert_cmp(si, x) == 0) {
      r.signerCommonName = x509Name(X509_get_subject_name(x), true);
      X509_up_ref(x);
      signer = x;
      r.signerCertificate = true;
      break;
    }
  }
  r.chainProblem = chainProblem(signer, certs);
  sk_X509_pop_free(certs, X509_free);
  const EVP_MD* md = EVP_get_digestbynid(nid);
  if (!md) {
    r.parsed = false;  // an unknown digest cannot be compared
    X509_free(signer);
    return r;
  }
  // One pass over the ranges for the digest; the signature value is then checked over the
  // signed attributes alone, so a large file is read once.
  unsigned char h[EVP_MAX_MD_SIZE];
  unsigned int hl = 0;
  EVP_MD_CTX* mctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(mctx, md, nullptr);
  constexpr qint64 kPiece = qint64(1) << 20;
  for (const auto& [from, length] : signedBytes) {
    for (qint64 at = 0; at < length; at += kPiece) {
      const qint64 n = std::min(kPiece, length - at);
      EVP_DigestUpdate(mctx, from + at, size_t(n));
      if (readPast) readPast(from + at, n);
    }
  }
  EVP_DigestFinal_ex(mctx, h, &hl);
  EVP_MD_CTX_free(mctx);
  ASN1_OCTET_STRING* mdAttr = static_cast<ASN1_OCTET_STRING*>(CMS_signed_get0_data_by_OBJ(
      si, OBJ_nid2obj(NID_pkcs9_messageDigest), -3, V_ASN1_OCTET_STRING));
  if (mdAttr) {
    r.digestMatches =
        ASN1_STRING_length(mdAttr) == int(hl) && memcmp(ASN1_STRING_get0_data(mdAttr), h, hl) == 0;
    if (signer) {
      CMS_SignerInfo_set1_signer_cert(si, signer);
      r.signatureValid = CMS_SignerInfo_verify(si) == 1;
    }
  } else {
    // Without signed attributes the signature covers the content itself.
    QByteArray content;
    for (const auto& [from, length] : signedBytes) content.append(from, qsizetype(length));
    BIO* bio = BIO_new_mem_buf(content.constData(), int(content.size()));
    r.signatureValid = CMS_verify(cms, nullptr, nullptr, bio, nullptr,
                                  CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
    BIO_free(bio);
    r.digestMatches = r.signatureValid;
  }
  X509_free(signer);
  ERR_clear_error();
  return r;
}

}  // namespace interno
}  // namespace PdfSign
