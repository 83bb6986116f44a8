#pragma once
// Delimited point files (GNSS receivers, total stations, spreadsheets saved as text) as a
// table of cells, columns given roles by their names or values, and the rows built into
// points in UTM metres. Pure functions over plain records: no files, no widgets.
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace ImportPontos {

// What the caller imposes; automatic values are detected.
struct Opcoes {
  QChar separador;     // null: detect
  int decimal = 0;     // 1 comma, 2 point, other: detect
  int cabecalho = -1;  // 1 first line is the header, -1 detect, other: none
  int pular = 0;       // leading non-blank lines to drop
};

struct Tabela {
  QStringList cabecalho;            // `colunas` names, none blank
  std::vector<QStringList> linhas;  // each exactly `colunas` cells, trimmed
  QChar separador;                  // null only for a file without text
  bool virgula = false;             // decimal comma
  bool comCabecalho = false;
  int colunas = 0;
  int vazias = 0;    // blank lines dropped
  int cortadas = 0;  // lines left out or cut: too wide or too many cells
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
// True for a finite number, stored through `valor` (untouched otherwise).
bool numero(QString texto, bool virgula, double* valor);
// The UTM zone (18-26) the file names in its cells or column names; 0 when none.
int fusoDoArquivo(const Tabela& t);

QString nomePapel(Papel p);
std::vector<Papel> todosPapeis();
bool papelPadrao(Papel p);
bool statusFixo(const QString& status);
int colunaStatus(const Tabela& t);
Mapeamento mapearAuto(const Tabela& t);

// Rows into points; `fuso` (18-26) converts latitude and longitude on SIRGAS 2000.
Resultado montar(const Tabela& t, const std::vector<Papel>& papeis, int fuso);

}  // namespace ImportPontos
