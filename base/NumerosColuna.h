#pragma once
// Numbers of a file or a pasted column, read by one convention for all their cells, never cell
// by cell: "650.200" beside "7412400,5" is six hundred fifty thousand, because the same file
// writes its decimals with a comma.
//
// Each cell tells what it can (`indicio`):
// - the comma: a comma decimal ("2,5", "1.234,5", "-3,2") or points in several groups of three
//   ("1.234.567"): the comma is the decimal mark and the point groups thousands;
// - the point: a point that starts no group of three ("2.5", "0.75", "650123.45") or a comma
//   before the last point ("1,234.5"): the point is the decimal mark;
// - ambiguous: one point before three digits ("1.234", "2.500"): 1234 or 1,234;
// - nothing: no mark, or no number.
// A comma decimal anywhere decides the comma; otherwise a decimal point anywhere decides the
// point; ambiguous cells alone decide nothing, and the reader asks (`perguntar`) or refuses.
#include <QString>
#include <QStringView>

class QWidget;

namespace NumerosColuna {

enum class Convencao { Indefinida, Virgula, Ponto };
enum class Indicio { Nenhum, Virgula, Ponto, Ambiguo };

// What one cell says; digits of any script count, as NumeroBr::ler reads them.
Indicio indicio(QStringView texto);
// The same over bytes of an 8-bit or UTF-8 text (ASCII digits and marks only).
Indicio indicio(const char* p, qsizetype n);

// The cells of one file or column, seen one by one, and the convention they decide.
class Juiz {
 public:
  void ver(Indicio i, QStringView texto = {});
  void ver(QStringView texto) { ver(indicio(texto), texto); }
  // Virgula when a cell decides the comma, else Ponto when one decides the point, else
  // Indefinida.
  Convencao convencao() const;
  // Undecided while some cell reads differently under the two conventions.
  bool indecisa() const { return convencao() == Convencao::Indefinida && ambiguas_ > 0; }
  // The first ambiguous cell seen with its text ("1.234"), for the question.
  QString exemplo() const { return exemplo_; }
  int ambiguas() const { return ambiguas_; }

 private:
  int virgulas_ = 0, pontos_ = 0, ambiguas_ = 0;
  QString exemplo_;
};

// One cell read by `c`. Indefinida reads as typed (NumeroBr::ler) except an ambiguous cell,
// refused. Virgula: NumeroBr::ler, and a point that cannot group thousands is refused. Ponto:
// the point is the decimal mark and the comma, before it, groups thousands. `decimals` (may
// be null) gets the digits after the decimal mark. The reason goes to `erro`.
bool ler(const QString& texto, Convencao c, double* valor, QString* erro = nullptr);
bool ler(const QString& texto, Convencao c, double* valor, int* decimals, QString* erro);

// The two readings of `exemplo` in words: "“1.234” pode ser 1234 (o ponto separa os
// milhares, como ao digitar) ou 1,234 (o ponto é a marca decimal)".
QString duasLeituras(const QString& exemplo);
// Asks once how to read the points of `onde` (a column or a file named for the user), through
// MrvdMsg; Indefinida when the user cancels.
Convencao perguntar(QWidget* parent, const QString& titulo, const QString& onde,
                    const QString& exemplo);
// Names of the two answers' buttons.
QString botaoMilhar();
QString botaoDecimal();

}  // namespace NumerosColuna
