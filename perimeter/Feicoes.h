#pragma once
// Feature lines from coded survey points: the feature codes (name prefixes, layer, colour,
// road half-width, whether ends may move) and their store in the settings, the reading of a
// point name into a code and a line letter, the grouping of named points into lines, the
// assembly of those lines into feature objects (road edges, trimmed and extended ends, each
// change listed under its key) and the closed areas that the objects enclose.
//
// Everything is a pure function on plain values except the code store, which reads and
// writes the shared settings file. Coordinates are metres, x east and y north.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Feicoes {

// One feature code.
struct Codigo {
  QStringList prefixos;  // accent-free, trimmed, lower case; the longest match wins
  QString feicao;        // begins every line name built from the code ("Cerca a")
  QString camada;
  QColor cor;
  double offset = 0;  // road half-width; > 0 makes the code's lines road axes
  bool alongar = true;
};

// One feature line grouped from coded points.
struct Linha {
  int codigo = -1;  // index into the code list the line was read with
  QString linha;    // the line letter ("a" when the names give none)
  QList<QPointF> pontos;
  QList<int> indices;  // each vertex's index in the input point list
};

// One built feature object.
struct Objeto {
  QList<QPointF> pontos;
  QString camada;
  QColor cor;
  QString nome;  // "Cerca a", "Estrada a (borda esquerda)"
  bool eixo = false;
};

// One line end trimmed or extended.
struct Ajuste {
  QString chave;  // line name + "|inicio" or "|fim"
  QString texto;
  QString nome;
  bool fim = false;
  bool alongado = false;
  double distancia = 0;
  QList<QPointF> trecho;  // the piece cut off or added, from the line's end
};

struct Resultado {
  QList<Objeto> objetos;
  QStringList mensagens;  // texts of the adjustments applied, in order
  QList<Ajuste> ajustes;  // every adjustment found, applied or refused
};

// ---- codes and names --------------------------------------------------------------------

// The built-in table: Estrada, Curso d'água, Cerca, Muro, Vala, Divisa.
QList<Codigo> codigosPadrao();
// The list stored under "Feicoes/codigos", normalized; the built-in table when nothing valid
// is stored.
QList<Codigo> codigosSalvos();
// Replaces the stored list (as given: neither validated nor normalized).
// False with the cause when the settings file could not take them (it stays as it was).
bool salvarCodigos(const QList<Codigo>& codigos, QString* motivo = nullptr);
// The stored form: a compact JSON array, one object per code.
QByteArray codigosJson(const QList<Codigo>& codigos);
// The valid codes of a stored form (normalized prefixes; offsets finite, 0 to 500 m);
// empty when the bytes hold none.
QList<Codigo> codigosDeJson(const QByteArray& json);

// The text without combining marks: canonical decomposition, non-spacing marks dropped.
QString semAcento(const QString& texto);
// (code index, line letter) of a point name; (-1, "") when it carries no code.
QPair<int, QString> ler(const QString& nome, const QList<Codigo>& codigos);
// The lines of the points whose names carry a code, in the order of their first points.
QList<Linha> agrupar(const QStringList& nomes, const QList<QPointF>& pontos,
                     const QList<Codigo>& codigos);
// A distance with two decimals and a decimal comma, no thousands separator: 1234,50.
QString fmt(double metros);

// ---- assembly -----------------------------------------------------------------------------

// Objects of the lines, with road edges; ends within `limite` metres are trimmed back to the
// line they cross or extended to the line ahead. Keys in `recusadas` are listed, not applied.
Resultado montar(const QList<Linha>& linhas, const QList<Codigo>& codigos, double limite,
                 const QSet<QString>& recusadas);
// The line at `d` metres to the left (negative: right). A corner whose mitre would reach
// more than 5 |d| from its vertex, or that turns straight back, is bevelled (two vertices).
QList<QPointF> paralela(const QList<QPointF>& pontos, double d);

// ---- closed areas ---------------------------------------------------------------------------

// Every closed area of the lines' planar arrangement as a closed clockwise ring starting at
// its north-west vertex, smallest first.
QList<QList<QPointF>> areasFechadas(const QList<QList<QPointF>>& linhas);
// The smallest closed area holding `p`; empty with the reason in `erro` when there is none.
QList<QPointF> perimetroPorClique(const QList<QList<QPointF>>& linhas, const QPointF& p,
                                  QString* erro = nullptr);
// Even-odd test of a ring, closed or not.
bool dentro(const QList<QPointF>& anel, const QPointF& p);
// Area of a ring, closed or not, in m² (0 for fewer than three points).
double area(const QList<QPointF>& anel);

}  // namespace Feicoes
