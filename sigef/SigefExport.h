#pragma once
// The SIGEF data spreadsheet: the official model filled with one parcel's data.
#include <QList>
#include <QString>

#include "base/SigefCalculator.h"

namespace SigefExport {

// The identification tab of the SIGEF spreadsheet, written as given (no trimming).
struct IdentificationData {
  QString naturezaServico;
  QString tipoPessoa;  // "Física" or "Jurídica"
  QString nome;
  QString cpfCnpj;
  QString denominacao;
  QString situacao;
  QString naturezaArea;
  QString codigoImovel;
  QString cns;
  QString tipoIdentificacao;  // "Matrícula:" or "Transcrição:"; empty means "Matrícula:"
  QString valorIdentificacao;
  QString municipios;
  QString parcelaNumero;  // empty means "001"
  QString lado;           // "Externo" or "Interno"
};

// The extra columns of one vertex of the perimeter table.
struct VertexExtra {
  double sigmaLong = 0.0;
  double sigmaLat = 0.0;
  double sigmaH = 0.0;
  QString metodoPosicionamento;
  QString tipoLimite;
  QString cns;
  QString matricula;
  QString descritivo;
};

// Writes the SIGEF spreadsheet to `path`. True when a file was written; true with a
// text in `error` (beginning "aviso: ") when the code-built spreadsheet had to stand in
// for the official model. Refused, with nothing written: a zone outside 18 to 26, more
// vertices than a sheet holds, and a vertex with a coordinate, height or sigma that is
// not finite or out of range (the sentence names the first such vertex and field).
bool exportSpreadsheet(const QString& path, int utmZone, const IdentificationData& ident,
                       const QList<Sigef::GeodeticPoint>& vertices,
                       const QList<VertexExtra>& extras, QString* error = nullptr);

// An angle as SIGEF wants it in the spreadsheet: "51 30 00,000 W"; rounded once to the
// thousandth of a second, so 45.99999999999 gives "46 00 00,000 N". Empty when the angle
// is not finite.
QString formatDmsSigefOds(double degrees, char positive, char negative);
// The SIGEF rule for every figure the table and the sheet carry, one formatter for both:
// `value` with `decimals` decimals and a decimal comma, rounded half away from zero on
// its shortest decimal text (0.015 gives "0,02"); an empty text when not finite.
QString decimalText(double value, int decimals);
// A sigma with two decimals and a decimal comma: 0.05 gives "0,05".
QString formatSigma(double value);
// A height with three decimals and a decimal comma: 812.3456 gives "812,346".
QString formatHeight(double metres);

}  // namespace SigefExport
