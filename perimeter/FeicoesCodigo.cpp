// Feature codes, their store, point names and the grouping of points into lines.
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cmath>

#include "base/MrvdFile.h"
#include "base/SettingsFile.h"
#include "perimeter/Feicoes.h"

namespace Feicoes {

namespace {

// Turns point names into feature lines. The codes come from the settings, or from the built-in
// list when nothing usable is stored, and their prefixes are kept in lower case without accents.
// ler matches a name against those prefixes and yields a code index and a line letter; agrupar
// calls it for each point and gathers equal pairs into one line. The code index is a position in
// the list, so later steps must be given the same list.
const QString kChave = QStringLiteral("Feicoes/codigos");
constexpr double kOffsetMaximo = 500.0;  // the features table's spin box goes no further

Codigo codigo(const QStringList& prefixos, const QString& feicao, const QString& camada,
              const char* cor, double offset, bool alongar) {
  Codigo c;
  c.prefixos = prefixos;
  c.feicao = feicao;
  c.camada = camada;
  c.cor = QColor::fromString(QLatin1String(cor));
  c.offset = offset;
  c.alongar = alongar;
  return c;
}

bool ascii(QStringView s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// Code point at `i`, advancing `i` past it (a lone surrogate stands for itself).
char32_t proximo(QStringView s, qsizetype& i) {
  // The first unit is read unchecked, so the caller must make sure that i < s.size().
  const QChar c = s[i++];
  if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
    return QChar::surrogateToUcs4(c, s[i++]);
  return c.unicode();
}

bool letra(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
  return QChar::isLetter(cp);
}

QString normalizado(const QString& texto) {
  return semAcento(texto).trimmed().toLower();
}

}  // namespace

// These prefixes do not pass through normalizado, so they have to be written in lower case without
// accents or ler would never match them. Only the road has an offset: 5.0 puts an edge on each
// side, 10 apart.
QList<Codigo> codigosPadrao() {
  return {
      codigo({QStringLiteral("estrada"), QStringLiteral("estr"), QStringLiteral("est")},
             QStringLiteral("Estrada"), QStringLiteral("Estradas"), "#ff0000", 5.0, false),
      codigo({QStringLiteral("corrego"), QStringLiteral("corr"), QStringLiteral("rio"),
              QStringLiteral("ribeirao"), QStringLiteral("curso")},
             QStringLiteral("Curso d'água"), QStringLiteral("Cursos_Dágua"), "#00aaff", 0, true),
      codigo({QStringLiteral("cerca"), QStringLiteral("cer")}, QStringLiteral("Cerca"),
             QStringLiteral("Cercas"), "#d7dde5", 0, true),
      codigo({QStringLiteral("muro")}, QStringLiteral("Muro"), QStringLiteral("Muros"), "#c8a165",
             0, true),
      codigo({QStringLiteral("vala")}, QStringLiteral("Vala"), QStringLiteral("Valas"), "#7fb3d5",
             0, true),
      codigo({QStringLiteral("divisa"), QStringLiteral("div")}, QStringLiteral("Divisa"),
             QStringLiteral("Divisas"), "#f4d03f", 0, true),
  };
}

QByteArray codigosJson(const QList<Codigo>& codigos) {
  QJsonArray a;
  for (const Codigo& c : codigos) {
    QJsonObject o;
    o.insert(QStringLiteral("alongar"), c.alongar);
    o.insert(QStringLiteral("camada"), c.camada);
    // An invalid colour has no name of its own; black keeps the stored form readable.
    o.insert(QStringLiteral("cor"),
             c.cor.isValid() ? c.cor.name(QColor::HexRgb) : QStringLiteral("#000000"));
    o.insert(QStringLiteral("feicao"), c.feicao);
    o.insert(QStringLiteral("offset"), c.offset);
    o.insert(QStringLiteral("prefixos"), QJsonArray::fromStringList(c.prefixos));
    a.append(o);
  }
  return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// Bytes that hold no JSON array give an empty list. An element that is not an object ends up
// without prefixes and is dropped, which shifts the index of the entries after it.
QList<Codigo> codigosDeJson(const QByteArray& json) {
  const QJsonArray a = QJsonDocument::fromJson(json).array();
  QList<Codigo> out;
  for (const QJsonValue& v : a) {
    const QJsonObject o = v.toObject();
    Codigo c;
    for (const QJsonValue& p : o.value(QStringLiteral("prefixos")).toArray()) {
      // ler compares prefixes as they stand, so they must take the same form as the names:
      // "Córrego " becomes "corrego".
      const QString n = normalizado(p.toString());
      if (!n.isEmpty()) c.prefixos.append(n);
    }
    c.feicao = o.value(QStringLiteral("feicao")).toString();
    c.camada = o.value(QStringLiteral("camada")).toString();
    const QJsonValue cor = o.value(QStringLiteral("cor"));
    // The fallback covers a value that is not a string. A string that names no colour gives an
    // invalid QColor, which codigosJson writes as black.
    c.cor = QColor::fromString(cor.isString() ? cor.toString() : QStringLiteral("#d7dde5"));
    // A road half-width beyond what the table can show, or no number at all, would put edges
    // anywhere; the table's own range holds.
    const double off = o.value(QStringLiteral("offset")).toDouble(0);
    c.offset = std::isfinite(off) ? std::clamp(off, 0.0, kOffsetMaximo) : 0.0;
    c.alongar = o.value(QStringLiteral("alongar")).toBool(true);
    if (!c.prefixos.isEmpty() && !c.camada.isEmpty()) out.append(c);
  }
  return out;
}

QList<Codigo> codigosSalvos() {
  const QByteArray bytes = MrvdFile::settings()->value(kChave).toByteArray();
  if (bytes.isEmpty()) return codigosPadrao();
  QList<Codigo> c = codigosDeJson(bytes);
  // A stored empty list also brings the defaults back, so callers never get an empty list.
  return c.isEmpty() ? codigosPadrao() : c;
}

bool salvarCodigos(const QList<Codigo>& codigos, QString* motivo) {
  QSettings* s = MrvdFile::settings();
  // The value is set before the save and is not taken back here when the save returns false.
  s->setValue(kChave, codigosJson(codigos));
  return SettingsFile::save(*s, motivo);
}

QString semAcento(const QString& texto) {
  if (ascii(texto)) return texto;
  // Form D splits "ã" into "a" and a combining mark, which the loop can then drop on its own.
  const QString d = texto.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(d.size());
  qsizetype i = 0;
  while (i < d.size()) {
    // Copying the span from here to i keeps both halves of a surrogate pair together.
    const qsizetype inicio = i;
    const char32_t cp = proximo(d, i);
    if (QChar::category(cp) != QChar::Mark_NonSpacing)
      out.append(d.constData() + inicio, i - inicio);
  }
  return out;
}

// With the default codes, "cercab12" has the letters "cercab"; "cerca" wins over "cer" and the
// rest, "b", names the line. Without a rest the line is "a", so "cer7" and "cercaa8" belong to the
// same one.
QPair<int, QString> ler(const QString& nome, const QList<Codigo>& codigos) {
  const QString n = normalizado(nome);
  qsizetype i = 0, fimLetras = 0;
  while (i < n.size()) {
    if (!letra(proximo(n, i))) break;
    fimLetras = i;
  }
  const QStringView letras = QStringView(n).left(fimLetras);
  if (letras.isEmpty() || codigos.isEmpty()) return {-1, QString()};
  int melhor = -1;
  // Starting at 0 with a strict comparison passes over empty prefixes, and between equal lengths
  // the earlier code wins.
  qsizetype tamanho = 0;
  for (int k = 0; k < codigos.size(); ++k)
    for (const QString& p : codigos[k].prefixos)
      if (p.size() > tamanho && letras.startsWith(p)) {
        melhor = k;
        tamanho = p.size();
      }
  if (melhor < 0) return {-1, QString()};
  const QStringView resto = letras.mid(tamanho);
  if (resto.isEmpty()) return {melhor, QStringLiteral("a")};
  qsizetype j = 0;
  proximo(resto, j);
  // "estacao1" matches "est" but leaves "acao", so it is rejected here.
  if (j < resto.size()) return {-1, QString()};  // two or more letters: not a feature point
  return {melhor, resto.toString()};
}

// Lines come out in order of first appearance, and their points need not be consecutive: "cerca1",
// "estr1", "cerca2" give a fence through points 0 and 2 and a road with one point.
QList<Linha> agrupar(const QStringList& nomes, const QList<QPointF>& pontos,
                     const QList<Codigo>& codigos) {
  QList<Linha> linhas;
  // Holds positions in linhas and not pointers, because linhas may reallocate as it grows.
  QHash<QPair<int, QString>, int> porChave;
  const qsizetype n = std::min(nomes.size(), pontos.size());
  for (qsizetype i = 0; i < n; ++i) {
    const QPair<int, QString> r = ler(nomes[i], codigos);
    if (r.first < 0) continue;
    auto it = porChave.find(r);
    if (it == porChave.end()) {
      Linha l;
      l.codigo = r.first;
      l.linha = r.second;
      it = porChave.insert(r, int(linhas.size()));
      linhas.append(l);
    }
    Linha& l = linhas[*it];
    const QPointF& p = pontos[i];
    if (!l.pontos.isEmpty()) {
      const QPointF d = p - l.pontos.last();
      // Only the last kept point is compared, so a line that returns to its first point still
      // closes. The index is skipped as well, which keeps pontos and indices the same length.
      if (std::hypot(d.x(), d.y()) < 1e-6) continue;  // a repeated point adds nothing
    }
    l.pontos.append(p);
    l.indices.append(int(i));
  }
  return linhas;
}

QString fmt(double metros) {
  // QString::number writes a dot whatever the locale, so 3.5 becomes "3,50".
  return QString::number(metros, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace Feicoes
