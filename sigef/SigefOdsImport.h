#pragma once
// Reads a SIGEF data spreadsheet (.ods) back: identification, parcel and vertex table,
// found by the labels of the first column, as plain texts.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace SigefOdsImport {

struct Planilha {
  QString naturezaServico;
  QString tipoPessoa;
  QString detentorNome;
  QString cpfCnpj;
  QString denominacao;
  QString situacao;
  QString naturezaArea;
  QString codigoImovel;
  QString codigoCartorioCns;
  QString tipoIdentificacao;  // the label as written, "Matrícula:" or "Transcrição:"
  QString matricula;
  QStringList municipios;
  QString parcelaNumero;
  QString lado;
  QString tipoCoordenada;
  QString meridianoCentral;
  QString hemisferio;
  QList<QStringList> vertices;  // twelve texts per row, columns A to L
  int abasPerimetro = 0;
};

bool ler(const QString& path, Planilha& planilha, QString* error = nullptr);
// True when a vertex table with at least one row was read.
bool lerBytes(const QByteArray& ods, Planilha& planilha, QString* error = nullptr);

// Sheet name to rows of cell texts, from the bytes of content.xml. A number, percentage
// or currency cell gives its stored value ("-34.79166667"), a boolean "true" or "false",
// any other cell its text; repeated cells keep their columns up to column 16384.
QMap<QString, QList<QStringList>> abas(const QByteArray& contentXml);
// Lower case, accents and blanks removed: "Natureza do serviço:" -> "naturezadoservico:".
QString semAcento(const QString& text);

}  // namespace SigefOdsImport
