#pragma once
// Widget and parsing helpers shared by every page of the forest window.
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QSettings;
class QTableWidget;
class QTableWidgetItem;

namespace JanelaComum {

// Table with one column per header, no row numbers, whole-row selection, columns sized to
// their contents and the last one stretched.
QTableWidget* novaTabela(const QString& nomeObjeto, const QStringList& cabecalhos);
// The columns of names (stands, species, files, situations) of a table: they share what the
// columns of figures leave and break their texts into lines, each row as tall as its text,
// so that with long names every figure still shows whole on a screen of 1366 px.
void colunasDeNomes(QTableWidget* tabela, const QList<int>& colunas);
// A file name as such a column shows it: it may break after "_", "-" and "." (zero-width
// spaces), as a name of one word could not.
QString nomeQuebravel(const QString& nome);
// While alive, a table from novaTabela is filled cell by cell without fitting its columns
// after every cell (each fit measures the whole column); they are fitted once at the end.
class Preenchimento {
 public:
  explicit Preenchimento(QTableWidget* tabela);
  ~Preenchimento();
  Preenchimento(const Preenchimento&) = delete;
  Preenchimento& operator=(const Preenchimento&) = delete;

 private:
  QTableWidget* tabela;
  QList<int> esticadas;
};
// Bold label 2.5 points above the default size.
QLabel* titulo(const QString& texto);
// Grey word-wrapped note.
QLabel* nota(const QString& texto);
// Read-only item, right-aligned and vertically centred when `direita`.
QTableWidgetItem* fixo(const QString& texto, bool direita = false);
// Push button carrying its action key in the "acao" property; the primary one is named
// "primaryButton" and takes the key as its accessible name.
QPushButton* botao(const QString& texto, const QString& acao, bool principal = false);
// A number typed in a table, read by the program's one rule (base/NumeroBr.h): a blank cell
// is 0; false, with the reason in `erro` and `valor` untouched, for a text it refuses.
bool lerNumero(const QString& texto, double* valor, QString* erro = nullptr);
// Why a number typed for a tree is not taken, empty when it is (`valor` then holds it): as the
// field data's import judges the same figures, a text that is no number, a negative one, and
// for a measure (CAP, DAP, circumference) one over the import's limit, in its words.
QString recusaDigitado(const QString& digitado, bool medida, double* valor);
// Why a whole number typed for a tree (its number, its planting line) is not taken, empty when
// it is (`valor` then holds it): a text that is no whole number ("2,5", "abc"), or one below
// `minimo`.
QString recusaInteiro(const QString& digitado, int minimo, int* valor);
// Where a refused cell is, as the refusal names it: "<row>, <column's heading>".
QString ondeNaTabela(const QTableWidget* tabela, const QString& linha, int coluna);
// A number cell keeps the value it stands for beside the rounded text it shows, so what was
// typed (or loaded) is what is stored, never the display read back. `guardarValor` keeps
// `valor` for the text the cell shows now; `apagarValor` leaves the cell without one.
void guardarValor(QTableWidgetItem* celula, double valor);
void apagarValor(QTableWidgetItem* celula);
// Whether the cell stands for a number: one kept, or a text not blank.
bool temValor(const QTableWidgetItem* celula);
// The value the cell stands for: the one kept while it shows the text it was kept with, else
// its text read as typed (0 when blank or refused and none was kept).
double valorGuardado(const QTableWidgetItem* celula);
// The value kept before the text now in the cell was typed; false when none was.
bool valorAnterior(const QTableWidgetItem* celula, double* valor);
// The settings shared with the CAD program.
QSettings& ajustes();
// A file name proposed from a project text: separators and control characters become "-".
QString nomeDeArquivo(const QString& texto);

}  // namespace JanelaComum
