#pragma once
// The point-file reader, column roles and point building written plainly: the file split
// into a vector of string lists, every cell a QString, every number read from one by
// NumerosColuna::ler in the one convention all the data cells decide. The reference the
// tests, the fuzz target and the benchmark hold the reader over the file's bytes against; the
// records of the result are the product's own.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

#include "points/ImportPontos.h"

namespace ImportPontosReferencia {

using ImportPontos::Convencao;
using ImportPontos::Mapeamento;
using ImportPontos::Opcoes;
using ImportPontos::Papel;
using ImportPontos::Ponto;
using ImportPontos::Resultado;

struct Tabela {
  QStringList cabecalho;
  std::vector<QStringList> linhas;
  QChar separador;
  bool virgula = false;
  Convencao convencao = Convencao::Indefinida;
  QString exemplo;
  bool comCabecalho = false;
  int colunas = 0;
  int vazias = 0;
  int cortadas = 0;
};

Tabela ler(const QByteArray& bytes, const Opcoes& opcoes = Opcoes());
bool numero(QString texto, Convencao c, double* valor, QString* erro = nullptr);
int fusoDoArquivo(const Tabela& t, bool* norte = nullptr);
bool statusFixo(const QString& status);
int colunaStatus(const Tabela& t);
Mapeamento mapearAuto(const Tabela& t);
Resultado montar(const Tabela& t, const std::vector<Papel>& papeis, int fuso);

// Every field of a table, a mapping and a building as text, numbers to the last bit.
QString descrever(const Tabela& t);
QString descrever(const ImportPontos::Tabela& t);
QString descrever(const Mapeamento& m);
QString descrever(const Resultado& r);

// Both readers over the same bytes and options: the table, the mapping, the zone, every
// cell read as a number both ways, and the points built with the mapped roles and with each
// role list of `papeis`, in each zone of `fusos` (the product's builds sharing one
// ImportPontos::ColunasLidas, as the dialog's do). Empty when both agree in every field;
// otherwise what differs, both ways.
QString comparar(const QByteArray& bytes, const Opcoes& opcoes,
                 const std::vector<std::vector<Papel>>& papeis = {},
                 const std::vector<int>& fusos = {0, 23});

}  // namespace ImportPontosReferencia
