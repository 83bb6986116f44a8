#pragma once
// The fixed vocabulary of the SIGEF spreadsheet: the code lists of the vertex columns and
// the choices of the identification tab. Built once before main() runs, never changed.
#include <QList>
#include <QString>
#include <QStringList>

struct SigefCode {
  QString code;
  QString description;
};

extern const QList<SigefCode> kMetodoPosicionamentoCodes;
extern const QList<SigefCode> kTipoLimiteCodes;
extern const QStringList kNaturezaServicoOptions;
extern const QStringList kTipoPessoaOptions;
extern const QStringList kSituacaoOptions;
extern const QStringList kNaturezaAreaOptions;
extern const QStringList kTipoIdentificacaoOptions;
extern const QStringList kLadoOptions;
