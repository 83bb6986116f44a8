// Display names of the enumerations and the JSON form of a symbol.
#include "symbology/Simbologia.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace Simbologia {

namespace {

// Two invalid colours are equal whatever their channels hold. Valid ones compare by rgba(), that
// is at 8 bits per channel, so the same colour given as HSV and as RGB still matches, which
// QColor's own == would deny.
bool mesmaCor(const QColor& a, const QColor& b) {
  if (a.isValid() != b.isValid()) return false;
  return !a.isValid() || a.rgba() == b.rgba();
}

// Only a JSON number with an integral value inside the 32-bit range counts as an integer.
bool inteiro(const QJsonValue& v, int* saida) {
  // Text such as "3" is refused, not converted. On every false return the caller's variable keeps
  // its value, which is what lets callers preset a default.
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  if (!std::isfinite(d) || d != std::floor(d)) return false;
  // The range is tested while the value is still a double, because converting a double that does
  // not fit into an int is undefined behaviour.
  if (d < -2147483648.0 || d > 2147483647.0) return false;
  *saida = static_cast<int>(d);
  return true;
}

int inteiroLimitado(const QJsonValue& v, int padrao, int menor, int maior) {
  int n = padrao;
  if (!inteiro(v, &n)) return padrao;
  return n < menor ? menor : (n > maior ? maior : n);
}

double numero(const QJsonValue& v, double padrao) {
  return v.isDouble() ? v.toDouble() : padrao;
}

bool logico(const QJsonValue& v, bool padrao) {
  return v.isBool() ? v.toBool() : padrao;
}

// rgba() packs the channels as AARRGGBB, the order in which QColor reads an eight-digit name, so
// opaque red becomes "#ffff0000". The zero padding matters for low alphas: without it a
// transparent colour would lose leading digits and be read back as another format.
QString textoCor(const QColor& c) {
  return QStringLiteral("#%1").arg(static_cast<uint>(c.rgba()), 8, 16, QLatin1Char('0'));
}

// The enumerations are stored as plain numbers, so renumbering their values changes the meaning of
// saved symbols. The keys must stay the same as those in camadaDeJson().
QJsonObject camadaJson(const Camada& c) {
  QJsonObject o;
  o.insert(QStringLiteral("tipo"), static_cast<int>(c.tipo));
  o.insert(QStringLiteral("cor"), textoCor(c.cor));
  o.insert(QStringLiteral("espessura"), c.espessura);
  o.insert(QStringLiteral("espessuraMetros"), c.espessuraMetros);
  o.insert(QStringLiteral("angulo"), c.angulo);
  o.insert(QStringLiteral("espacamento"), c.espacamento);
  o.insert(QStringLiteral("espacamentoMetros"), c.espacamentoMetros);
  o.insert(QStringLiteral("tamanho"), c.tamanho);
  o.insert(QStringLiteral("deslocamento"), c.deslocamento);
  o.insert(QStringLiteral("traco"), c.traco);
  o.insert(QStringLiteral("opacidade"), c.opacidade);
  o.insert(QStringLiteral("marca"), static_cast<int>(c.marca));
  o.insert(QStringLiteral("linha"), static_cast<int>(c.linha));
  // The key is left out when there are no custom dashes; camadaDeJson() then leaves the list
  // empty, so the layer still comes back equal.
  if (!c.tracoMm.isEmpty()) {
    QJsonArray a;
    for (double d : c.tracoMm) a.append(d);
    o.insert(QStringLiteral("tracoMm"), a);
  }
  o.insert(QStringLiteral("visivel"), c.visivel);
  o.insert(QStringLiteral("travada"), c.travada);
  return o;
}

// Reading does not fail. A missing key yields an undefined QJsonValue, which fails the type tests,
// so each numeric or boolean field falls back to the default written beside it. A colour that is
// missing or not a text keeps the one a new Camada has.
Camada camadaDeJson(const QJsonObject& o) {
  Camada c;
  // The upper bound is the highest value of the enumeration and makes the cast valid; the same
  // goes for marca (5) and linha (13). After adding an enumerator, raise the bound, or the new
  // value is read back as the old last one.
  c.tipo = static_cast<Tipo>(inteiroLimitado(o.value(QLatin1String("tipo")), 0, 0, 3));
  const QJsonValue cor = o.value(QLatin1String("cor"));
  if (cor.isString()) {
    // Checked first so that a bad text gives an invalid colour without Qt's warning.
    const QString t = cor.toString();
    c.cor = QColor::isValidColor(t) ? QColor(t) : QColor();
  }
  c.espessura = numero(o.value(QLatin1String("espessura")), 0.26);
  c.espessuraMetros = logico(o.value(QLatin1String("espessuraMetros")), false);
  c.angulo = numero(o.value(QLatin1String("angulo")), 45);
  c.espacamento = numero(o.value(QLatin1String("espacamento")), 3);
  c.espacamentoMetros = logico(o.value(QLatin1String("espacamentoMetros")), false);
  c.tamanho = numero(o.value(QLatin1String("tamanho")), 2);
  c.deslocamento = numero(o.value(QLatin1String("deslocamento")), 0);
  // A pen style outside the known ones would reach the pen as an undefined style.
  int traco = 1;
  // Unlike the enumerations, an out-of-range style is not clamped: 9 becomes the solid 1, not 6.
  if (inteiro(o.value(QLatin1String("traco")), &traco) && traco >= 0 && traco <= 6)
    c.traco = traco;
  else
    c.traco = 1;
  c.opacidade = numero(o.value(QLatin1String("opacidade")), 1);
  c.marca = static_cast<Marca>(inteiroLimitado(o.value(QLatin1String("marca")), 0, 0, 5));
  c.linha = static_cast<Linha>(inteiroLimitado(o.value(QLatin1String("linha")), 0, 0, 13));
  const QJsonValue tm = o.value(QLatin1String("tracoMm"));
  if (tm.isArray()) {
    const QJsonArray a = tm.toArray();
    c.tracoMm.reserve(a.size());
    // An element that is not a number becomes 0 instead of being dropped, because dashes and gaps
    // alternate by position. In [3, "x", 1] dropping the text would turn the final dash into a
    // gap; caneta() later raises the 0 to a drawable length.
    for (const QJsonValue& e : a) c.tracoMm.append(e.isDouble() ? e.toDouble() : 0.0);
  }
  c.visivel = logico(o.value(QLatin1String("visivel")), true);
  c.travada = logico(o.value(QLatin1String("travada")), false);
  return c;
}

}  // namespace

// Doubles are compared exactly, so a NaN in a field makes a layer differ even from itself. A new
// field of Camada has to be added here as well as in both JSON functions.
bool operator==(const Camada& a, const Camada& b) {
  return a.tipo == b.tipo && mesmaCor(a.cor, b.cor) && a.espessura == b.espessura &&
         a.espessuraMetros == b.espessuraMetros && a.angulo == b.angulo &&
         a.espacamento == b.espacamento && a.espacamentoMetros == b.espacamentoMetros &&
         a.tamanho == b.tamanho && a.deslocamento == b.deslocamento && a.traco == b.traco &&
         a.tracoMm == b.tracoMm && a.opacidade == b.opacidade && a.marca == b.marca &&
         a.linha == b.linha && a.visivel == b.visivel && a.travada == b.travada;
}

// The layers are compared in order through the operator above, so the same layers in another order
// make a different symbol.
bool operator==(const Simbolo& a, const Simbolo& b) {
  return a.nome == b.nome && a.poligono == b.poligono && a.camadas == b.camadas;
}

// The switch has no default, which lets the compiler warn when an enumerator has no name; a value
// outside the enumeration gives a null string. nomeMarca() and nomeLinha() work the same way.
QString nomeTipo(Tipo t) {
  switch (t) {
    case Preenchimento:
      return QStringLiteral("Preenchimento simples");
    case PadraoLinhas:
      return QStringLiteral("Padrão de linhas");
    case PadraoSimbolos:
      return QStringLiteral("Padrão de símbolos");
    case Contorno:
      return QStringLiteral("Contorno");
  }
  return QString();
}

QString nomeMarca(Marca m) {
  switch (m) {
    case Ponto:
      return QStringLiteral("Ponto");
    case Arvore:
      return QStringLiteral("Árvore");
    case Brejo:
      return QStringLiteral("Brejo");
    case Pasto:
      return QStringLiteral("Pasto");
    case Cruz:
      return QStringLiteral("Cruz");
    case CruzMais:
      return QStringLiteral("Cruz (+)");
  }
  return QString();
}

QString nomeLinha(Linha l) {
  switch (l) {
    case Simples:
      return QStringLiteral("Linha simples");
    case Cerca:
      return QStringLiteral("Cerca");
    case Talude:
      return QStringLiteral("Talude");
    case Transmissao:
      return QStringLiteral("Linha de transmissão");
    case Dupla:
      return QStringLiteral("Linha dupla (estrada)");
    case Ferrovia:
      return QStringLiteral("Ferrovia");
    case Muro:
      return QStringLiteral("Muro");
    case Setas:
      return QStringLiteral("Setas (sentido do fluxo)");
    case Dentes:
      return QStringLiteral("Dentes (erosão / crista)");
    case Circulos:
      return QStringLiteral("Círculos (cerca viva)");
    case Semicirculos:
      return QStringLiteral("Semicírculos (borda de mata)");
    case ZigueZague:
      return QStringLiteral("Zigue-zague");
    case PontosCheios:
      return QStringLiteral("Pontos cheios (linha de transmissão)");
    case TracosDuplos:
      return QStringLiteral("Traços duplos (tubulação)");
  }
  return QString();
}

QJsonObject toJson(const Simbolo& s) {
  QJsonArray camadas;
  for (const Camada& c : s.camadas) camadas.append(camadaJson(c));
  QJsonObject o;
  o.insert(QStringLiteral("nome"), s.nome);
  o.insert(QStringLiteral("poligono"), s.poligono);
  o.insert(QStringLiteral("camadas"), camadas);
  return o;
}

// An object without usable keys still gives a symbol: no name, a polygon, no layers.
Simbolo fromJson(const QJsonObject& o) {
  Simbolo s;
  const QJsonValue nome = o.value(QLatin1String("nome"));
  s.nome = nome.isString() ? nome.toString() : QString();
  s.poligono = logico(o.value(QLatin1String("poligono")), true);
  const QJsonValue camadas = o.value(QLatin1String("camadas"));
  if (camadas.isArray()) {
    const QJsonArray a = camadas.toArray();
    s.camadas.reserve(a.size());
    // toObject() on an element that is no object gives an empty one, so a damaged entry becomes a
    // default layer and the others keep their positions.
    for (const QJsonValue& e : a) s.camadas.append(camadaDeJson(e.toObject()));
  }
  return s;
}

}  // namespace Simbologia
