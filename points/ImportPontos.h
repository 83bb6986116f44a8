#pragma once
// Delimited point files (GNSS receivers, total stations, spreadsheets saved as text) as a
// table of cells, columns given roles by their names or values, and the rows built into
// points in UTM metres. Pure functions over plain records: no files, no widgets.
//
// The table keeps the file's bytes once and each cell as a place in them; a cell becomes a
// QString only when asked for (a row that becomes a point, the rows the dialog shows).
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "base/NumerosColuna.h"

namespace ImportPontos {

using NumerosColuna::Convencao;

// What the caller imposes; automatic values are detected.
struct Opcoes {
  QChar separador;     // null: detect
  int decimal = 0;     // 1 comma, 2 point, other: decided from the cells
  int cabecalho = -1;  // 1 first line is the header, -1 detect, other: none
  int pular = 0;       // leading non-blank lines to drop
};

struct Celulas;  // the file's bytes and the place of every cell (ImportPontosCelulas.h)

// One data row: `colunas` cells, trimmed, empty past the cells the line had.
class Linha {
 public:
  int size() const;
  QString at(int coluna) const;
  QString operator[](int coluna) const { return at(coluna); }
  QString value(int coluna) const {
    return coluna >= 0 && coluna < size() ? at(coluna) : QString();
  }
  operator QStringList() const;

 private:
  friend class Linhas;
  Linha(const Celulas* c, size_t r) : c_(c), r_(r) {}
  const Celulas* c_ = nullptr;
  size_t r_ = 0;
};

// The data rows in file order, shared by every copy of the table.
class Linhas {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Linha;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Linha;
    Linha operator*() const { return (*l_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

   private:
    friend class Linhas;
    const_iterator(const Linhas* l, size_t i) : l_(l), i_(i) {}
    const Linhas* l_;
    size_t i_;
  };

  size_t size() const;
  bool empty() const { return size() == 0; }
  Linha operator[](size_t r) const { return Linha(c_.get(), r); }
  Linha front() const { return (*this)[0]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }
  // The cells behind the rows; null for a table without rows or columns.
  const Celulas* celulas() const { return c_.get(); }

 private:
  friend struct Leitor;
  std::shared_ptr<const Celulas> c_;
};

struct Tabela {
  QStringList cabecalho;  // `colunas` names, none blank
  Linhas linhas;          // each exactly `colunas` cells, trimmed
  QChar separador;        // null only for a file without text
  bool virgula = false;   // decimal comma: `convencao` is Virgula
  // How every number of the file reads, one convention for all its cells (NumerosColuna.h):
  // imposed, or decided from all the data cells (a comma decimal anywhere makes the points
  // thousands). Indefinida with `exemplo` set: only cells such as "1.234" carry a mark, nothing
  // says which, and those cells are refused until the caller imposes one.
  Convencao convencao = Convencao::Indefinida;
  QString exemplo;  // the first such cell
  bool comCabecalho = false;
  int colunas = 0;
  int vazias = 0;    // blank lines dropped
  int cortadas = 0;  // lines left out or cut: too wide, too many cells, beyond 4 GiB
};

enum Papel : int {
  Ignorar = 0,
  Nome = 1,
  Este = 2,
  Norte = 3,
  Cota = 4,
  SigmaX = 5,
  SigmaY = 6,
  SigmaZ = 7,
  Descricao = 8,
  Status = 9,
  Latitude = 10,
  Longitude = 11
};

struct Mapeamento {
  std::vector<Papel> detectados;  // recognised per column
  std::vector<Papel> papeis;      // applied by default
};

struct Ponto {
  QString nome;
  QString descricao;
  QString status;
  double e = 0;
  double n = 0;
  double z = 0;
  double sigmaX = 0;
  double sigmaY = 0;
  double sigmaZ = 0;
  bool flutuante = false;
  int linha = 0;  // 1-based row of `linhas`
};

struct Resultado {
  std::vector<Ponto> pontos;
  int ignoradas = 0;
  // Rows refused because an elevation or sigma cell holds a value no number holds (nan, inf,
  // 1e999): never taken with 0 in its place.
  int naoFinitas = 0;
  // Rows refused for a coordinate, elevation or sigma cell whose text is no number by the
  // file's convention ("1e3", "abc", "2.5" beside comma decimals); counted in `ignoradas` too.
  // The first ones in words, with their line and column.
  int recusadas = 0;
  QStringList recusas;
  // The other rows left out (no coordinates the columns give: an empty cell, another
  // separator than the file's), the first ones with their line and text.
  QStringList semCoordenadas;
  QStringList repetidos;
  int flutuantes = 0;
  bool trocados = false;
  QString erro;
  // Points given in degrees that lie outside the chosen zone's strip: the sentence that
  // refuses them with the zone named; empty when they fit.
  QString foraDoFuso;
};

// Limits against hostile files: cells kept per line and in the whole table.
constexpr int kMaxCelulasPorLinha = 1000;
constexpr qint64 kMaxCelulas = 30000000;

Tabela ler(const QByteArray& bytes, const Opcoes& opcoes = Opcoes());
// True for a number by the convention `c` (NumerosColuna::ler), stored through `valor`
// (untouched otherwise).
bool numero(QString texto, Convencao c, double* valor);
// The same reading over a cell's text, with the reason it is refused.
bool numero(QString texto, Convencao c, double* valor, QString* erro);
// Whether a cell names a value no double holds: nan, inf, infinity, or an exponent past the
// doubles ("1e999"), signed or not.
bool naoFinito(QString texto);
// The UTM zone (18-26) the file names in its cells or column names; 0 when none. `norte`,
// when given, says whether the name was of the northern zone ("UTM zone 22N"): its
// northings then take the program's southern convention (N + 10 000 000) in `montar`.
int fusoDoArquivo(const Tabela& t, bool* norte = nullptr);

QString nomePapel(Papel p);
std::vector<Papel> todosPapeis();
bool papelPadrao(Papel p);
bool statusFixo(const QString& status);
int colunaStatus(const Tabela& t);
Mapeamento mapearAuto(const Tabela& t);

// The columns of one table as read for building: numbers, names, descriptions and status
// texts, each column read once and kept, and the names' repetitions of the last building.
// Handed to `montar` again after a change of roles or zone, only the columns not read yet
// are read.
class ColunasLidas {
 public:
  explicit ColunasLidas(const Tabela& t);
  ~ColunasLidas();
  ColunasLidas(const ColunasLidas&) = delete;
  ColunasLidas& operator=(const ColunasLidas&) = delete;
  struct Dados;

 private:
  friend Resultado montar(const Tabela&, const std::vector<Papel>&, int, ColunasLidas*);
  std::unique_ptr<Dados> d_;
};

// Rows into points; `fuso` (18-26) converts latitude and longitude on SIRGAS 2000. With
// `lidas` (made from the same table), columns read by earlier calls are not read again.
Resultado montar(const Tabela& t, const std::vector<Papel>& papeis, int fuso,
                 ColunasLidas* lidas = nullptr);
// The same building for callers that turn the points into records of their own: each point is
// handed to `receber` as it is made (its texts may be moved out) and `pontos` stays empty; the
// cells are read straight from the table and nothing is kept, so the rows are never held
// beside the caller's records. `nomeDe(i)`, when given, is the name of the i-th point handed
// over, for `repetidos` (left empty without it).
Resultado montar(const Tabela& t, const std::vector<Papel>& papeis, int fuso,
                 const std::function<void(Ponto&)>& receber,
                 const std::function<QString(size_t)>& nomeDe = {});

}  // namespace ImportPontos
