// Import of a QGIS layer style (.qml): the first fill or line symbol of the layer's
// renderer and the symbol layers the painter can reproduce.
#include "symbology/Simbologia.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace Simbologia {

namespace {

// Real styles nest a dozen levels and hold a few thousand elements; beyond these
// bounds a file is refused instead of exhausting the stack or the memory.
constexpr int kMaxProfundidade = 256;
constexpr qint64 kMaxNos = 1000000;

// One parsed element that owns its children by value. The search helpers below return pointers
// into this tree, so the root must outlive them and no filhos vector may grow while they are in
// use.
struct No {
  QString nome;
  QString texto;  // text directly inside the element, trimmed (read by the 1.x format)
  QHash<QString, QString> atributos;
  std::vector<No> filhos;

  QString atributo(const QString& n, const QString& padrao = QString()) const {
    return atributos.value(n, padrao);
  }
};

using Props = QHash<QString, QString>;

struct Leitura {
  QXmlStreamReader r;
  qint64 nos = 0;
  QString erro;
};

// Expects the reader to stand on the start tag of no and consumes everything up to the matching
// end tag, so a parent's loop resumes right after the child. On false the tree is only partly
// filled and l.erro holds the reason.
bool lerNo(Leitura& l, No& no, int profundidade) {
  no.nome = l.r.name().toString();
  for (const QXmlStreamAttribute& a : l.r.attributes())
    no.atributos.insert(a.qualifiedName().toString(), a.value().toString());
  while (!l.r.atEnd()) {
    const QXmlStreamReader::TokenType t = l.r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      // The root has depth 0, so the deepest element accepted has depth 255, which makes 256
      // levels.
      if (profundidade + 1 >= kMaxProfundidade) {
        l.erro = QStringLiteral("o arquivo tem mais de %1 níveis de elementos aninhados.")
                     .arg(kMaxProfundidade);
        return false;
      }
      if (++l.nos > kMaxNos) {
        l.erro = QStringLiteral("o arquivo tem mais de %1 elementos.").arg(kMaxNos);
        return false;
      }
      // The child is built in place. The reference to back() stays valid during the recursion,
      // which grows only the child's own vector.
      no.filhos.emplace_back();
      if (!lerNo(l, no.filhos.back(), profundidade + 1)) return false;
    } else if (t == QXmlStreamReader::EndElement) {
      no.texto = no.texto.trimmed();
      return true;
    } else if (t == QXmlStreamReader::Characters && no.texto.size() < 1024) {
      no.texto += l.r.text();
    }
  }
  l.erro = l.r.errorString();
  return false;
}

const No* achar(const No& no, const std::function<bool(const No&)>& teste) {
  if (teste(no)) return &no;
  for (const No& f : no.filhos)
    if (const No* a = achar(f, teste)) return a;
  return nullptr;
}

// Only the layer's own settings: its "prop" list and its "Option" map. Effects,
// data-defined properties and nested symbols also hold "color", "name" or "width"
// entries, which are not this layer's.
void juntarOptions(const No& no, Props& p) {
  for (const No& f : no.filhos) {
    if (f.nome != QLatin1String("Option")) continue;
    // An Option with both name and value is an entry. Any other Option is treated as a container
    // whose entries are flattened into the same p, where a later name replaces an equal earlier
    // one.
    if (f.atributos.contains(QStringLiteral("name")) &&
        f.atributos.contains(QStringLiteral("value")))
      p.insert(f.atributo(QStringLiteral("name")), f.atributo(QStringLiteral("value")));
    else
      juntarOptions(f, p);
  }
}

// Reads both the prop list and the Option map into one table, looking only at direct children of
// the layer. If a key occurs twice, the later one in the file wins.
Props props(const No& camada) {
  Props p;
  for (const No& f : camada.filhos) {
    if (f.nome == QLatin1String("prop")) {
      p.insert(f.atributo(QStringLiteral("k")), f.atributo(QStringLiteral("v")));
    } else if (f.nome == QLatin1String("Option")) {
      if (f.atributos.contains(QStringLiteral("name")) &&
          f.atributos.contains(QStringLiteral("value")))
        p.insert(f.atributo(QStringLiteral("name")), f.atributo(QStringLiteral("value")));
      else
        juntarOptions(f, p);
    }
  }
  return p;
}

// Settings of the first layer inside the pattern's own symbol. Without such a layer the result is
// empty, and the val lookups of the pattern converters fall back to their defaults.
Props subProps(const No& camada) {
  for (const No& s : camada.filhos) {
    if (s.nome != QLatin1String("symbol")) continue;
    for (const No& l : s.filhos)
      if (l.nome == QLatin1String("layer")) return props(l);
  }
  return Props();
}

bool numero(const QString& texto, double* v) {
  bool ok = false;
  const double d = texto.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return false;
  *v = d;
  return true;
}

double numeroOuZero(const QString& texto) {
  double d = 0;
  return numero(texto, &d) ? d : 0.0;
}

// Converts a length to millimetres: 72 points give 25.4, and 10 pixels give 10 / 3.78, about 2.65.
// An unreadable number yields padrao as it stands, without conversion. Units not listed here, map
// units included, pass through unchanged; callers flag map units through metrosExterno.
double mmExterno(const QString& valor, const QString& unidade, double padrao) {
  double n = 0;
  if (!numero(valor, &n)) return padrao;
  if (unidade.compare(QLatin1String("Point"), Qt::CaseInsensitive) == 0)
    return n * 0.35277777777777775;
  if (unidade.compare(QLatin1String("Pixel"), Qt::CaseInsensitive) == 0) return n / 3.78;
  if (unidade.compare(QLatin1String("Inch"), Qt::CaseInsensitive) == 0) return n * 25.4;
  return n;
}

bool metrosExterno(const QString& unidade) {
  return unidade.compare(QLatin1String("MapUnit"), Qt::CaseInsensitive) == 0 ||
         unidade.compare(QLatin1String("RenderMetersInMapUnits"), Qt::CaseInsensitive) == 0;
}

// Accepts "r,g,b", "r,g,b,a" or, with fewer than three comma-separated parts, a name or "#rrggbb"
// form that QColor knows. A part that is not an integer counts as 0, but a red, green or blue
// outside 0 to 255 makes the whole colour invalid: "255,300,0" gives QColor(), while "255,0,0,300"
// only has its alpha clamped to 255.
QColor corExterno(const QString& texto) {
  const QStringList partes = texto.split(QLatin1Char(','), Qt::KeepEmptyParts);
  if (partes.size() < 3) return QColor::isValidColor(texto) ? QColor(texto) : QColor();
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    rgb[i] = partes.at(i).toInt(&ok);
    if (!ok) rgb[i] = 0;
  }
  for (int v : rgb)
    if (v < 0 || v > 255) return QColor();
  QColor c(rgb[0], rgb[1], rgb[2]);
  if (partes.size() > 3) {
    bool ok = false;
    int a = partes.at(3).toInt(&ok);
    if (!ok) a = 0;
    c.setAlpha(std::clamp(a, 0, 255));
  }
  return c;
}

// Maps style names to the stroke codes that tracoAntigo also returns: 0 for no line, 2 to 5 for
// the dashed kinds. Solid and unknown names share 1.
int tracoExterno(const QString& estilo) {
  if (estilo == QLatin1String("no")) return 0;
  if (estilo == QLatin1String("dash")) return 2;
  if (estilo == QLatin1String("dot")) return 3;
  if (estilo == QLatin1String("dash dot")) return 4;
  if (estilo == QLatin1String("dash dot dot")) return 5;
  return 1;
}

// The default replaces only an absent key. A key stored with an empty value returns that empty
// text, which the number readers and corExterno then handle.
QString val(const Props& p, const char* k, const char* padrao) {
  const auto it = p.constFind(QLatin1String(k));
  return it == p.constEnd() ? QString::fromLatin1(padrao) : it.value();
}

// The value of the first key present, else the default.
QString val2(const Props& a, const char* ka, const Props& b, const char* kb, const char* padrao) {
  const auto it = a.constFind(QLatin1String(ka));
  if (it != a.constEnd()) return it.value();
  return val(b, kb, padrao);
}

// QGIS 1.8 and 2.x name several settings differently; the current name wins.
QString valAntigo(const Props& p, const char* k, const char* antigo, const char* padrao) {
  return val2(p, k, p, antigo, padrao);
}

// Appends the fill layers first and the outline last; "cross", for instance, yields lines at 0,
// lines at 90 and then the outline. A style matched by no branch, such as "no", adds no fill but
// can still get its outline.
void simpleFill(const Props& P, QList<Camada>& saida) {
  const QString estilo = val(P, "style", "solid");
  const QColor cor = corExterno(val(P, "color", "0,0,0,255"));
  auto hachura = [&](double angulo) {
    Camada c;
    c.tipo = PadraoLinhas;
    c.cor = cor;
    c.espessura = 0.2;
    c.espacamento = 2;
    c.angulo = angulo;
    saida.append(c);
  };
  if (estilo == QLatin1String("solid")) {
    Camada c;
    c.cor = cor;
    saida.append(c);
  } else if (estilo == QLatin1String("horizontal")) {
    hachura(0);
  } else if (estilo == QLatin1String("vertical")) {
    hachura(90);
  } else if (estilo == QLatin1String("cross")) {
    hachura(0);
    hachura(90);
  } else if (estilo == QLatin1String("f_diagonal")) {
    hachura(45);
  } else if (estilo == QLatin1String("b_diagonal")) {
    hachura(135);
  } else if (estilo == QLatin1String("diagonal_x")) {
    hachura(45);
    hachura(135);
  } else if (estilo.startsWith(QLatin1String("dense"))) {
    Camada c;
    c.tipo = PadraoSimbolos;
    c.marca = Ponto;
    c.espacamento = 1.5;
    c.tamanho = 0.8;
    c.cor = cor;
    saida.append(c);
  }
  const QString contorno = valAntigo(P, "outline_style", "style_border", "solid");
  if (contorno == QLatin1String("no")) return;
  Camada c;
  c.tipo = Contorno;
  c.traco = tracoExterno(contorno);
  const QString unidade = valAntigo(P, "outline_width_unit", "border_width_unit", "");
  c.espessura = mmExterno(valAntigo(P, "outline_width", "width_border", "0.26"),
                          unidade.isEmpty() ? QStringLiteral("MM") : unidade, 0.26);
  c.espessuraMetros = metrosExterno(unidade);
  c.cor = corExterno(valAntigo(P, "outline_color", "color_border", "35,35,35,255"));
  c.linha = Simples;
  c.espacamento = 4;
  c.tamanho = 1.6;
  saida.append(c);
}

// P holds the settings of the pattern and S those of the line symbol nested in it. Thickness and
// colour come from S first, under either of two keys, then from P, then from the fixed default.
Camada linePatternFill(const Props& P, const Props& S) {
  Camada c;
  c.tipo = PadraoLinhas;
  const QString unidade = valAntigo(S, "line_width_unit", "width_unit", "");
  // The buffer behind qPrintable lives until the end of this full expression, and val2 copies it
  // into a QString before that. Keeping the pointer in a variable for later use would leave it
  // dangling.
  c.espessura =
      mmExterno(val2(S, "line_width", S, "width", qPrintable(val(P, "linewidth", "0.26"))),
                unidade.isEmpty() ? QStringLiteral("MM") : unidade, 0.26);
  c.espessuraMetros = metrosExterno(unidade);
  c.espacamento = mmExterno(val(P, "distance", "2"), val(P, "distance_unit", "MM"), 2);
  c.espacamentoMetros = metrosExterno(val(P, "distance_unit", ""));
  // A missing angle means 45, while one that is present but unreadable becomes 0.
  c.angulo = numeroOuZero(val(P, "lineangle", "45"));
  c.cor = corExterno(val2(S, "line_color", S, "color", qPrintable(val(P, "color", "0,0,0,255"))));
  c.deslocamento = numeroOuZero(val(P, "offset", "0"));
  return c;
}

Camada pointPatternFill(const Props& P, const Props& S) {
  Camada c;
  c.tipo = PadraoSimbolos;
  // The marker size is scaled by 1.8, so a size of 2 mm gives a tamanho of 3.6.
  c.tamanho = 1.8 * mmExterno(val(S, "size", "1"), val(S, "size_unit", "MM"), 1);
  c.espacamento = mmExterno(val(P, "distance_x", "3"), val(P, "distance_x_unit", "MM"), 3);
  c.espacamentoMetros = metrosExterno(val(P, "distance_x_unit", ""));
  c.cor = corExterno(val(S, "color", "0,0,0,255"));
  const QString nome = val(S, "name", "");
  c.marca = (nome == QLatin1String("cross") || nome == QLatin1String("cross2") ||
             nome == QLatin1String("x"))
                ? Cruz
                : Ponto;
  return c;
}

Camada simpleLine(const Props& P) {
  Camada c;
  c.tipo = Contorno;
  c.linha = Simples;
  // A custom dash takes precedence over the line style and gets code 6, which tracoExterno never
  // returns.
  c.traco = val(P, "use_custom_dash", "") == QLatin1String("1")
                ? 6
                : tracoExterno(valAntigo(P, "line_style", "penstyle", "solid"));
  const QString unidade = valAntigo(P, "line_width_unit", "width_unit", "");
  c.espessura = mmExterno(valAntigo(P, "line_width", "width", "0.26"),
                          unidade.isEmpty() ? QStringLiteral("MM") : unidade, 0.26);
  c.espessuraMetros = metrosExterno(unidade);
  c.cor = corExterno(val2(P, "line_color", P, "color", "35,35,35,255"));
  c.espacamento = 4;
  c.tamanho = 1.6;
  return c;
}

bool simboloAceito(const No& n) {
  if (n.nome != QLatin1String("symbol")) return false;
  const QString tipo = n.atributo(QStringLiteral("type"));
  return tipo == QLatin1String("fill") || tipo == QLatin1String("line");
}

// The first fill or line symbol of the layer's renderer. Labels, elevation profiles,
// diagrams and effects hold symbols too, but those do not draw the features.
const No* simboloEmRenderizador(const No& r) {
  // The renderer's own symbols are tried before any wrapped renderer. Only direct children of
  // "symbols" count, so a symbol nested inside a layer is not picked by mistake.
  for (const No& f : r.filhos) {
    if (f.nome != QLatin1String("symbols")) continue;
    for (const No& sym : f.filhos)
      if (simboloAceito(sym)) return &sym;
  }
  // Renderers that wrap another one (inverted polygons, merged features).
  for (const No& f : r.filhos)
    if (f.nome == QLatin1String("renderer-v2"))
      if (const No* a = simboloEmRenderizador(f)) return a;
  return nullptr;
}

const No* simboloDoRenderizador(const No& raiz) {
  // Only the first renderer in document order is considered. If it has no accepted symbol, the
  // result is null and deQml goes on to the 1.x format.
  const No* r = achar(raiz, [](const No& n) { return n.nome == QLatin1String("renderer-v2"); });
  return r ? simboloEmRenderizador(*r) : nullptr;
}

// QGIS 1.x wrote its renderer as "singlesymbol", "graduatedsymbol", "continuoussymbol"
// or "uniquevalue", each with "symbol" elements of fixed children.
const No* simboloAntigo(const No& raiz) {
  // Searches only the direct children of the root. With several classes, the symbol of the first
  // one stands for the whole layer.
  for (const No& f : raiz.filhos) {
    if (f.nome != QLatin1String("singlesymbol") && f.nome != QLatin1String("graduatedsymbol") &&
        f.nome != QLatin1String("continuoussymbol") && f.nome != QLatin1String("uniquevalue"))
      continue;
    for (const No& sym : f.filhos)
      if (sym.nome == QLatin1String("symbol")) return &sym;
  }
  return nullptr;
}

const No* filho(const No& no, const char* nome) {
  for (const No& f : no.filhos)
    if (f.nome == QLatin1String(nome)) return &f;
  return nullptr;
}

// The 1.x format writes colours as red, green and blue attributes.
QColor corAntiga(const No* no) {
  if (!no) return QColor();
  bool ok[3] = {false, false, false};
  const int r = no->atributo(QStringLiteral("red")).toInt(&ok[0]);
  const int g = no->atributo(QStringLiteral("green")).toInt(&ok[1]);
  const int b = no->atributo(QStringLiteral("blue")).toInt(&ok[2]);
  // toInt fails on an empty string, so a missing attribute invalidates the colour here, whereas
  // corExterno counts an unreadable part as 0.
  if (!ok[0] || !ok[1] || !ok[2] || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
    return QColor();
  return QColor(r, g, b);
}

int tracoAntigo(const QString& estilo) {
  if (estilo == QLatin1String("NoPen")) return 0;
  if (estilo == QLatin1String("DashLine")) return 2;
  if (estilo == QLatin1String("DotLine")) return 3;
  if (estilo == QLatin1String("DashDotLine")) return 4;
  if (estilo == QLatin1String("DashDotDotLine")) return 5;
  return 1;
}

QString textoDe(const No& no, const char* nome) {
  const No* f = filho(no, nome);
  return f ? f->texto : QString();
}

Simbolo deSimboloAntigo(const No& raiz, const No& sym) {
  Simbolo s;
  s.nome = textoDe(sym, "label");
  const QString padrao = textoDe(sym, "fillpattern");
  // A missing fillpattern reads as an empty string and so counts as a polygon; only an explicit
  // "NoBrush" makes it a line.
  s.poligono = padrao != QLatin1String("NoBrush");
  // 0 is fully transparent, 255 opaque.
  double nivel = 255;
  // The level belongs to the whole layer, so it is read from the root and not from the symbol; 128
  // gives an opacity of about 0.5.
  if (!numero(textoDe(raiz, "transparencyLevelInt"), &nivel)) nivel = 255;
  const double opacidade = std::clamp(nivel / 255.0, 0.0, 1.0);
  if (s.poligono) {
    Camada c;
    c.cor = corAntiga(filho(sym, "fillcolor"));
    c.opacidade = opacidade;
    s.camadas.append(c);
  }
  const int traco = tracoAntigo(textoDe(sym, "outlinestyle"));
  if (traco != 0) {
    Camada c;
    c.tipo = Contorno;
    c.traco = traco;
    c.espessura = mmExterno(textoDe(sym, "outlinewidth"), QStringLiteral("MM"), 0.26);
    c.cor = corAntiga(filho(sym, "outlinecolor"));
    c.espacamento = 4;
    c.tamanho = 1.6;
    c.opacidade = opacidade;
    s.camadas.append(c);
  }
  return s;
}

}  // namespace

// On failure returns an empty Simbolo and sets the message. On success the message is cleared or
// names the layer classes left out, so a non-empty text alone does not mean failure. mensagem may
// be null.
Simbolo deQml(const QByteArray& bytes, QString* mensagem) {
  Simbolo s;
  auto falhar = [&](const QString& texto) {
    if (mensagem) *mensagem = texto;
    return s;
  };
  Leitura l;
  l.r.addData(bytes);
  // Skips the XML declaration, comments and doctype up to the root's start tag, where lerNo needs
  // the reader to be.
  while (!l.r.atEnd() && l.r.readNext() != QXmlStreamReader::StartElement) {
  }
  No raiz;
  if (l.r.tokenType() != QXmlStreamReader::StartElement) {
    return falhar(QStringLiteral("Arquivo ilegível: %1").arg(l.r.errorString()));
  }
  if (!lerNo(l, raiz, 0)) {
    if (l.r.hasError()) l.erro = l.r.errorString();
    return falhar(QStringLiteral("Arquivo ilegível: %1").arg(l.erro));
  }
  const No* simbolo = simboloDoRenderizador(raiz);
  if (!simbolo) {
    if (const No* antigo = simboloAntigo(raiz)) {
      s = deSimboloAntigo(raiz, *antigo);
      if (mensagem) mensagem->clear();
      return s;
    }
    return falhar(QStringLiteral(
        "O arquivo não tem símbolo de polígono ou de linha (estilo de camada com um símbolo só)."));
  }
  s.nome = simbolo->atributo(QStringLiteral("name"));
  s.poligono = simbolo->atributo(QStringLiteral("type")) == QLatin1String("fill");
  // The symbol's own opacity applies to each of its layers, on top of the colours' alpha.
  double opacidade = 1;
  // An unreadable alpha counts as opaque; a readable one is clamped, so 1.5 becomes 1.
  if (numero(simbolo->atributo(QStringLiteral("alpha"), QStringLiteral("1")), &opacidade))
    opacidade = std::clamp(opacidade, 0.0, 1.0);
  else
    opacidade = 1;
  QStringList deFora;
  for (const No& camada : simbolo->filhos) {
    if (camada.nome != QLatin1String("layer")) continue;
    if (!camada.atributos.contains(QStringLiteral("class"))) continue;
    const QString classe = camada.atributo(QStringLiteral("class"));
    // A disabled layer is still converted and kept, only marked as not visible.
    const bool visivel =
        camada.atributo(QStringLiteral("enabled"), QStringLiteral("1")) != QLatin1String("0");
    const Props P = props(camada);
    QList<Camada> novas;
    if (classe == QLatin1String("SimpleFill")) {
      simpleFill(P, novas);
    } else if (classe == QLatin1String("LinePatternFill")) {
      novas.append(linePatternFill(P, subProps(camada)));
    } else if (classe == QLatin1String("PointPatternFill")) {
      novas.append(pointPatternFill(P, subProps(camada)));
    } else if (classe == QLatin1String("SimpleLine")) {
      novas.append(simpleLine(P));
    } else {
      deFora.append(classe);
      continue;
    }
    // The converters know nothing of the enclosing symbol, so visibility and opacity are set here
    // on every layer they produced, both the fill and the outline of a SimpleFill.
    for (Camada& c : novas) {
      c.visivel = visivel;
      c.opacidade = opacidade;
    }
    s.camadas.append(novas);
  }
  QString texto;
  // When nothing was left out and at least one layer was read, texto stays empty and clears any
  // earlier message.
  if (s.camadas.isEmpty())
    texto = QStringLiteral("Nenhuma camada do símbolo pôde ser lida (%1).")
                .arg(deFora.join(QStringLiteral(", ")));
  else if (!deFora.isEmpty())
    texto = QStringLiteral("Ficaram de fora (o Marvendo ainda não desenha): %1")
                .arg(deFora.join(QStringLiteral(", ")));
  if (mensagem) *mensagem = texto;
  return s;
}

}  // namespace Simbologia
