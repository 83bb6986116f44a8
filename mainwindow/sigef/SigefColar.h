#pragma once
// Column work on the SIGEF vertex table, as users do it with a spreadsheet open beside
// it: paste one copied column (checked and normalised per column), copy a column,
// delete rows, and undo the last paste or deletion with Ctrl+Z (one level).
#include <QColor>
#include <QString>
#include <QStringList>

#include "base/NumerosColuna.h"

class QTableWidget;
class QWidget;

namespace SigefColar {

// Installs the Ctrl+Z shortcut and the row and column header menus on `table`.
// `colunas` holds the key of each table column, by index.
void instalar(QTableWidget* table, const QStringList& colunas, const QStringList& metodos,
              const QStringList& limites);

// The lines of one copied column; empty with `erro` set when more than one was copied.
QStringList linhas(const QString& texto, QString* erro = nullptr);

// Empty when `valores` may be pasted into the column keyed `coluna` of a table of
// `linhasTabela` rows (the normalised values then go to `saida`); else the message.
// The numbers of the h and Sigma columns are read by one convention decided from all the
// pasted cells; where none decides, by `convencao` (the user's answer), else each cell that
// reads two ways is refused.
QString conferir(const QString& coluna, const QStringList& valores, int linhasTabela,
                 const QStringList& metodos, const QStringList& limites,
                 QStringList* saida = nullptr,
                 NumerosColuna::Convencao convencao = NumerosColuna::Convencao::Indefinida);
// The first pasted number of a numeric column that reads two ways when no cell decides how
// ("1.234": 1234 or 1,234); empty when the cells decide or the column holds no numbers.
QString exemploIndeciso(const QString& coluna, const QStringList& valores);

// Tint of pasted cells for the palette of `widget`.
QColor corColado(const QWidget* widget);

}  // namespace SigefColar
