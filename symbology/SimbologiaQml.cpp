// Import of a QGIS layer style (.qml): the first fill or line symbol and the symbol
// layers the painter can reproduce.
#include "symbology/Simbologia.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <vector>

namespace Simbologia {

namespace {

// Real styles nest a dozen levels and hold a few thousand elements; beyond these
// bounds a file is refused instead of exhausting the stack or the memory.
constexpr int kMaxProfundidade = 256;
constexpr qint64 kMaxNos = 1000000;

struct No {
  QString nome;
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

bool lerNo(Leitura& l, No& no, int profundidade) {
  no.nome = l.r.name().toString();
  for (const QXmlStreamAttribute& a : l.r.attributes())
    no.atributos.insert(a.qualifiedName().toString(), a.value().toString());
  while (!l.r.atEnd()) {
    const QXmlStreamReader::TokenType t = l.r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      if (profundidade + 1 >= kMaxProfundidade) {
        l.erro = QStringLiteral("o arquivo tem mais de %1 níveis de elementos aninhados.").arg(kMaxProfundidade);
        return false;
      }
      if (++l.nos > kMaxNos) {
        l.erro = QStringLiteral("o arquivo tem mais de %1 elementos.").arg(kMaxNos);
        return false;
      }
      no.filhos.emplace_back();
      if (!lerNo(l, no.filhos.back(), profundidade + 1)) return false;
    } else if (t == QXmlStreamReader::EndElement) {
      return true;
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

void juntarProps(const No& no, Props& p) {
  for (const No& f : no.filhos) {
    if (f.nome == QLatin1String("symbol")) continue;  // nested symbols keep their own settings
    if (f.nome == QLatin1String("prop")) {
      p.insert(f.atributo(QStringLiteral("k")), f.atributo(QStringLiteral("v")));
    } else if (f.nome == QLatin1String("Option") && f.atributos.contains(QStringLiteral("name")) &&
               f.atributos.contains(QStringLiteral("value"))) {
      p.insert(f.atributo(QStringLiteral("name")), f.atributo(QStringLiteral("value")));
    }
    juntarProps(f, p);
  }
}

Props props(const No& camada) {
  Props p;
  juntarProps(camada, p);
  return p;
}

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

double mmExterno(const QString& valor, const QString& unidade, double padrao) {
  double n = 0;
  if (!numero(valor, &n)) return padrao;
  if (unidade.compare(QLatin1String("Point"), Qt::CaseInsensitive) == 0) return n * 0.35277777777777775;
  if (unidade.compare(QLatin1String("Pixel"), Qt::CaseInsensitive) == 0) return n / 3.78;
  if (unidade.compare(QLatin1String("Inch"), Qt::CaseInsensitive) == 0) return n * 25.4;
  return n;
}

bool metrosExterno(const QString& unidade) {
  return unidade.compare(QLatin1String("MapUnit"), Qt::CaseInsensitive) == 0 ||
         unidade.compare(QLatin1String("RenderMetersInMapUnits"), Qt::CaseInsensitive) == 0;
}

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

int tracoExterno(const QString& estilo) {
  if (estilo == QLatin1String("no")) return 0;
  if (estilo == QLatin1String("dash")) return 2;
  if (estilo == QLatin1String("dot")) return 3;
  if (estilo == QLatin1String("dash dot")) return 4;
  if (estilo == QLatin1String("dash dot dot")) return 5;
  return 1;
}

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
  const QString contorno = val(P, "outline_style", "solid");
  if (contorno == QLatin1String("no")) return;
  Camada c;
  c.tipo = Contorno;
  c.traco = tracoExterno(contorno);
  c.espessura = mmExterno(val(P, "outline_width", "0.26"), val(P, "outline_width_unit", "MM"), 0.26);
  c.espessuraMetros = metrosExterno(val(P, "outline_width_unit", ""));
  c.cor = corExterno(val(P, "outline_color", "35,35,35,255"));
  c.linha = Simples;
  c.espacamento = 4;
  c.tamanho = 1.6;
  saida.append(c);
}

Camada linePatternFill(const Props& P, const Props& S) {
  Camada c;
  c.tipo = PadraoLinhas;
  c.espessura = mmExterno(val2(S, "line_width", P, "linewidth", "0.26"), val(S, "line_width_unit", "MM"), 0.26);
  c.espessuraMetros = metrosExterno(val(S, "line_width_unit", ""));
  c.espacamento = mmExterno(val(P, "distance", "2"), val(P, "distance_unit", "MM"), 2);
  c.espacamentoMetros = metrosExterno(val(P, "distance_unit", ""));
  c.angulo = numeroOuZero(val(P, "lineangle", "45"));
  c.cor = corExterno(val2(S, "line_color", P, "color", "0,0,0,255"));
  c.deslocamento = numeroOuZero(val(P, "offset", "0"));
  return c;
}

Camada pointPatternFill(const Props& P, const Props& S) {
  Camada c;
  c.tipo = PadraoSimbolos;
  c.tamanho = 1.8 * mmExterno(val(S, "size", "1"), val(S, "size_unit", "MM"), 1);
  c.espacamento = mmExterno(val(P, "distance_x", "3"), val(P, "distance_x_unit", "MM"), 3);
  c.espacamentoMetros = metrosExterno(val(P, "distance_x_unit", ""));
  c.cor = corExterno(val(S, "color", "0,0,0,255"));
  const QString nome = val(S, "name", "");
  c.marca = (nome == QLatin1String("cross") || nome == QLatin1String("cross2") || nome == QLatin1String("x"))
                ? Cruz
                : Ponto;
  return c;
}

Camada simpleLine(const Props& P) {
  Camada c;
  c.tipo = Contorno;
  c.linha = Simples;
  c.traco = val(P, "use_custom_dash", "") == QLatin1String("1") ? 6 : tracoExterno(val(P, "line_style", "solid"));
  c.espessura = mmExterno(val(P, "line_width", "0.26"), val(P, "line_width_unit", "MM"), 0.26);
  c.espessuraMetros = metrosExterno(val(P, "line_width_unit", ""));
  c.cor = corExterno(val2(P, "line_color", P, "color", "35,35,35,255"));
  c.espacamento = 4;
  c.tamanho = 1.6;
  return c;
}

}  // namespace

Simbolo deQml(const QByteArray& bytes, QString* mensagem) {
  Simbolo s;
  auto falhar = [&](const QString& texto) {
    if (mensagem) *mensagem = texto;
    return s;
  };
  Leitura l;
  l.r.addData(bytes);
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
  const No* simbolo = achar(raiz, [](const No& n) {
    if (n.nome != QLatin1String("symbol")) return false;
    const QString tipo = n.atributo(QStringLiteral("type"));
    return tipo == QLatin1String("fill") || tipo == QLatin1String("line");
  });
  if (!simbolo) {
    return falhar(QStringLiteral(
        "O arquivo não tem símbolo de polígono ou de linha (estilo de camada com um símbolo só)."));
  }
  s.nome = simbolo->atributo(QStringLiteral("name"));
  s.poligono = simbolo->atributo(QStringLiteral("type")) == QLatin1String("fill");
  QStringList deFora;
  for (const No& camada : simbolo->filhos) {
    if (camada.nome != QLatin1String("layer")) continue;
    if (!camada.atributos.contains(QStringLiteral("class"))) continue;
    const QString classe = camada.atributo(QStringLiteral("class"));
    const bool visivel = camada.atributo(QStringLiteral("enabled"), QStringLiteral("1")) != QLatin1String("0");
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
    for (Camada& c : novas) c.visivel = visivel;
    s.camadas.append(novas);
  }
  QString texto;
  if (s.camadas.isEmpty())
    texto = QStringLiteral("Nenhuma camada do símbolo pôde ser lida (%1).").arg(deFora.join(QStringLiteral(", ")));
  else if (!deFora.isEmpty())
    texto = QStringLiteral("Ficaram de fora (o Marvendo ainda não desenha): %1").arg(deFora.join(QStringLiteral(", ")));
  if (mensagem) *mensagem = texto;
  return s;
}

}  // namespace Simbologia
