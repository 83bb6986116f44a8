#pragma once
// An identification that passes every check of the SIGEF spreadsheet: a registered
// property in Campinas-SP, over the defaults a fresh identification tab shows.
#include "mainwindow/sigef/VertexTableActions.h"
#include "sigef/SigefExport.h"

namespace SigefIdentificationSample {

inline SigefExport::IdentificationData complete() {
  SigefExport::IdentificationData d = VertexTableActions::defaultIdentification();
  d.nome = QStringLiteral("Ana Lima");
  d.cpfCnpj = QStringLiteral("529.982.247-25");
  d.denominacao = QStringLiteral("Sítio Boa Vista");
  d.codigoImovel = QStringLiteral("950.041.022.390-0");
  d.cns = QStringLiteral("12.345-6");
  d.valorIdentificacao = QStringLiteral("4321");
  d.municipios = QStringLiteral("Campinas-SP");
  return d;
}

}  // namespace SigefIdentificationSample
