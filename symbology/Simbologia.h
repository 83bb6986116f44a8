#pragma once
// Layer symbols: the value types, their JSON form, painting with them,
// the built-in libraries and the import of QGIS layer styles.
#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include <vector>

class QPainter;
class QImage;
class QSize;

namespace Simbologia {

enum Tipo : int { Preenchimento = 0, PadraoLinhas = 1, PadraoSimbolos = 2, Contorno = 3 };

enum Marca : int { Ponto = 0, Arvore = 1, Brejo = 2, Pasto = 3, Cruz = 4, CruzMais = 5 };

enum Linha : int {
  Simples = 0,
  Cerca = 1,
  Talude = 2,
  Transmissao = 3,
  Dupla = 4,
  Ferrovia = 5,
  Muro = 6,
  Setas = 7,
  Dentes = 8,
  Circulos = 9,
  Semicirculos = 10,
  ZigueZague = 11,
  PontosCheios = 12,
  TracosDuplos = 13
};

// One layer of a symbol. Lengths are millimetres on the output unless the
// matching metres flag makes them ground metres.
struct Camada {
  Tipo tipo = Preenchimento;
  QColor cor = QColor(0x7c, 0xc5, 0x76);
  double espessura = 0.26;
  bool espessuraMetros = false;
  double angulo = 45;
  double espacamento = 3;
  bool espacamentoMetros = false;
  double tamanho = 2;
  double deslocamento = 0;
  int traco = 1;  // Qt pen style number; 6 = custom from tracoMm
  QList<double> tracoMm;
  double opacidade = 1;
  Marca marca = Ponto;
  Linha linha = Simples;
  bool visivel = true;
  bool travada = false;
};

struct Simbolo {
  QString nome;
  bool poligono = true;
  QList<Camada> camadas;
};

// Equality as stored: colours compare at the 8 bits per channel the JSON keeps.
bool operator==(const Camada& a, const Camada& b);
inline bool operator!=(const Camada& a, const Camada& b) {
  return !(a == b);
}
bool operator==(const Simbolo& a, const Simbolo& b);
inline bool operator!=(const Simbolo& a, const Simbolo& b) {
  return !(a == b);
}

QString nomeTipo(Tipo t);
QString nomeMarca(Marca m);
QString nomeLinha(Linha l);

QJsonObject toJson(const Simbolo& s);
// Never fails: missing, mistyped or out-of-range values take their defaults or are clamped.
Simbolo fromJson(const QJsonObject& o);

// What painting with a symbol takes besides the vertices, at one output density: the
// colours for the background, pens, brushes and sizes in pixels. Built once for many
// polygons; its pens and brushes share data with its copies, so each thread paints with
// a recipe of its own.
struct Receita {
  struct Passo {    // one visible layer
    Camada camada;  // its colour as painted over the background
    double opacidade = 1;
    double largura = 0;  // stroke width, pixels
    QPen caneta;         // lines, outlines and hatches
    QPen canetaMarca;    // line marks of a grid or of a line's decoration
    QPen canetaDecoracao;
    QBrush cheio, tronco, branco;
    double marca = 0;  // size of a grid's marks, pixels
  };
  std::vector<Passo> passos;
  double pxPorMm = 3.78, pxPorMetro = 1;
};
Receita receita(const Simbolo& simbolo, double pxPorMm, double pxPorMetro, bool fundoEscuro);

// Paints one polygon or polyline given in device pixels.
void desenhar(QPainter& p, const QPolygonF& vertices, const Simbolo& simbolo, bool fechado,
              double pxPorMm, double pxPorMetro, bool fundoEscuro);
void desenhar(QPainter& p, const QPolygonF& vertices, const Receita& receita, bool fechado);
// How far past the box of its vertices `desenhar` can paint, in pixels (a bound): fills,
// hatches and marks stay inside the clipped outline, so only the outline layers reach
// out. Infinite when a size is not a number.
double alcance(const Simbolo& simbolo, double pxPorMm, double pxPorMetro);
// Sample of the symbol on a polygon (poligono true) or a wavy line.
QImage previa(const Simbolo& simbolo, const QSize& tamanho, bool poligono, const QColor& fundo);

// "NBR 15777 · ": the start of every name of the NBR 15777 library.
extern const QString kPrefixoNbr;
QList<Simbolo> biblioteca();
QList<Simbolo> bibliotecaNbr15777();

// Imports the first fill or line symbol of the renderer of a QGIS layer style (.qml),
// from QGIS 1.x to 3.x; label, elevation and diagram symbols are not the layer's. A result
// without layers means failure; `mensagem` gets the outcome (empty when all was read).
Simbolo deQml(const QByteArray& bytes, QString* mensagem = nullptr);

}  // namespace Simbologia
