#pragma once
// Checks of the SIGEF identification tab before the spreadsheet is written.
#include <QString>
#include <QStringList>

#include "sigef/SigefExport.h"

namespace SigefValidation {

// "xxx.xxx.xxx-xx" with valid check digits.
bool isValidCpf(const QString& cpf, QString* error = nullptr);
// "xx.xxx.xxx/xxxx-xx" as to layout only.
bool isValidCnpjFormat(const QString& cnpj, QString* error = nullptr);
bool isNaturezaAreaSituacaoCompativel(const QString& naturezaArea, const QString& situacao,
                                      QString* error = nullptr);
// The problems found, as sentences for the user; empty when all is in order.
QStringList validateIdentification(const SigefExport::IdentificationData& data);

}  // namespace SigefValidation
