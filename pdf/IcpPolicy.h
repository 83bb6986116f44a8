#pragma once
// The ICP-Brasil AD-RB signature policy for PDF signatures: address, OID and SHA-256 of the
// policy document are settings (Assinatura/politicaUrl, Assinatura/politicaOid,
// Assinatura/politicaSha256) whose defaults are the published values. The document is taken
// from the per-user cache or downloaded, and used only when its digest matches.
#include <QString>

namespace IcpPolicy {

// Download time limit in milliseconds (tests shorten it).
extern int fetchTimeoutMs;

// Loads the policy and hands it to the CMS signer for the next signatures, or leaves the
// signatures without one. `status` (optional) says which.
bool prepareForSigning(QString* status);

QString policyUrl();
QString policyOid();
QString policySha256();  // hex
QString cacheFile();

}  // namespace IcpPolicy
