#pragma once
// What a SIGEF spreadsheet would carry blank or unmeasured, named before it is written: the
// required cells left empty, and the vertices whose height or sigmas read zero (a vertex the
// program computed, with no surveyed point under it, takes 0,000 and 0,00). Nothing is filled
// in: the user corrects the table or writes the rows as they are.
#include <QList>
#include <QString>
#include <QStringList>

namespace SigefSheetGaps {

// The cells of one table row that the sheet needs, as shown.
struct Row {
  int number = 0;      // table row, from 1
  bool doubt = false;  // a virtual vertex whose height and sigmas were left blank on purpose
  QString vertice, sigmaLong, sigmaLat, h, sigmaH, metodo, tipoLimite;
};

// The column names the question uses, in the order of `Row`'s texts: the table's own headers.
struct Labels {
  QString vertice, sigmaLong, sigmaLat, h, sigmaH, metodo, tipoLimite;
};

struct Found {
  QString question;  // empty when every row is complete and measured
  int incompleteRows = 0, unmeasuredRows = 0;
};

Found find(const QList<Row>& rows, const Labels& labels);

// The same naming for a document that prints heights (the memorial, the consent letters):
// "• Altitude zerada (0,00 m), sem medição — em geral vértices calculados, sem ponto
// levantado: A, B, … H… (9)".
QString unmeasuredHeights(const QStringList& names);

}  // namespace SigefSheetGaps
