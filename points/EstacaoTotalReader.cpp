// Reading Topcon GTS raw files: station lines "_'" and reading lines "_+", the code part,
// the implied distance decimals and the angle fields; and the number and angle texts.
#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "base/Cp1252.h"
#include "points/EstacaoTotal.h"

namespace EstacaoTotal {
namespace {

// "_+ponto_ R...m<zenith><hz>d<vertical>", anchored at the start of the trimmed line.
const QRegularExpression& leituraRe() {
  // Captures are point name, slope distance, zenith, horizontal angle and an optional signed
  // vertical distance. With no sign between the angles the zenith takes 8 digits when it can: 15
  // digits split as 8 and 7, 14 as 7 and 7. There is no end anchor, so the code part is left to
  // lerCodigo.
  static const QRegularExpression re(
      QStringLiteral("^_\\+(.*?)_\\s*R([+-]?\\d+)m(\\d{7,8})([+-]?\\d{7,8})d([+-]\\d+)?"));
  return re;
}

// An optional sign, digits and optionally "." or "," and digits, from `at`; its length or 0.
qsizetype numberAt(QStringView s, qsizetype at) {
  qsizetype i = at;
  if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
  const qsizetype digits = i;
  while (i < s.size() && s[i].isDigit()) ++i;
  if (i == digits) return 0;
  // A separator counts only when a digit follows it, so "1,5" has length 3 but "1," has length 1.
  if (i + 1 < s.size() && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(',')) &&
      s[i + 1].isDigit()) {
    ++i;
    while (i < s.size() && s[i].isDigit()) ++i;
  }
  return i - at;
}

// `out` is left untouched on failure, so callers keep the default they set before.
bool finiteNumber(QStringView text, double* out) {
  bool ok = false;
  const double v = text.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Station line: "_'name_(code_) height". By hand, so that long hostile lines stay linear.
bool lerEstacao(QStringView l, Estacionamento* e) {
  // For "_'E1_(AB_) 1.520" the search starts after the two-character prefix and gives name "E1",
  // code "AB" and height 1.52. A line with no number after the parenthesis is still accepted, with
  // height 0.
  const qsizetype open = l.indexOf(QLatin1String("_("), 2);
  if (open < 0) return false;
  const qsizetype close = l.indexOf(QLatin1Char(')'), open + 2);
  if (close < 0) return false;
  QStringView code = l.mid(open + 2, close - open - 2);
  if (code.endsWith(QLatin1Char('_'))) code.chop(1);
  e->nome = l.mid(2, open - 2).trimmed().toString();
  e->codigo = code.trimmed().toString();
  qsizetype i = close + 1;
  while (i < l.size() && l[i].isSpace()) ++i;
  const qsizetype len = numberAt(l, i);
  e->alturaInstrumento = 0;
  if (len > 0 && !finiteNumber(l.mid(i, len), &e->alturaInstrumento)) return false;
  return true;
}

// The code part: "_*code_, height" at the end, else "_*code_".
bool lerCodigo(QStringView l, Leitura* r) {
  const qsizetype star = l.indexOf(QLatin1String("_*"));
  // The code part is optional: without it the reading stays valid and keeps its empty code and
  // zero prism height.
  if (star < 0) return true;
  // The last "_," is taken so that an earlier one can belong to the code, and it must start after
  // the "_*" marker.
  const qsizetype comma = l.lastIndexOf(QLatin1String("_,"));
  if (comma >= star + 2) {
    qsizetype i = comma + 2;
    while (i < l.size() && l[i].isSpace()) ++i;
    const qsizetype len = numberAt(l, i);
    qsizetype end = i + len;
    while (end < l.size() && l[end].isSpace()) ++end;
    // The number has to reach the end of the line to be a prism height. "_*A_,1.5" gives code "A"
    // and 1.5, while "_*A_,1.5x" falls through and the whole "A_,1.5x" becomes the code.
    if (len > 0 && end == l.size()) {
      r->codigo = l.mid(star + 2, comma - star - 2).trimmed().toString();
      return finiteNumber(l.mid(i, len), &r->alturaPrisma);
    }
  }
  QStringView rest = l.mid(star + 2);
  while (!rest.isEmpty() && rest.back().isSpace()) rest.chop(1);
  if (rest.endsWith(QLatin1Char('_'))) rest.chop(1);
  r->codigo = rest.trimmed().toString();
  r->alturaPrisma = 0;
  return true;
}

// DDDMMSS or DDDMMSSt into decimal degrees.
bool angulo(QStringView campo, double* out) {
  // The sign is taken off first so that the length test below counts digits alone, and it is
  // applied to the finished value: "-0103000" is -10.5, not -10 plus 30 minutes.
  bool negativo = false;
  if (campo.startsWith(QLatin1Char('+')))
    campo = campo.mid(1);
  else if (campo.startsWith(QLatin1Char('-'))) {
    campo = campo.mid(1);
    negativo = true;
  }
  double decimos = 0;
  // An eighth digit is tenths of a second: "09030155" is 90° 30' 15.5", or about 90.50431 degrees.
  if (campo.size() == 8) {
    const QChar t = campo.back();
    decimos = t.isDigit() ? t.digitValue() : 0;
    campo.chop(1);
  }
  // Four digits are minutes and seconds, so at least one more is needed for the degrees.
  if (campo.size() <= 4) return false;
  bool okG = false, okM = false, okS = false;
  const qlonglong g = campo.left(campo.size() - 4).toLongLong(&okG);
  const int m = campo.mid(campo.size() - 4, 2).toInt(&okM);
  const int s = campo.right(2).toInt(&okS);
  if (!okG || !okM || !okS || m >= 60 || s >= 60 || m < 0 || s < 0) return false;
  const double v = double(g) + m / 60.0 + (s + decimos / 10.0) / 3600.0;
  *out = negativo ? -v : v;
  return true;
}

double potencia10(int casas) {
  return std::pow(10.0, casas);
}

// The result is a view into `texto`, which must outlive it.
QStringView antesDoCodigo(const QString& texto) {
  const qsizetype star = texto.indexOf(QLatin1String("_*"));
  return star < 0 ? QStringView(texto) : QStringView(texto).left(star);
}

}  // namespace

QString br(double v) {
  return QString::number(v, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString brSinal(double v) {
  return v >= 0 ? QStringLiteral("+") + br(v) : br(v);
}

QString formatarAngulo(double graus) {
  if (!std::isfinite(graus)) graus = 0;
  double v = std::fmod(graus, 360.0);
  if (v < 0) v += 360.0;
  // Rounding to whole seconds comes before the split, so 60 never appears as minutes or seconds.
  // The modulo then wraps a full turn: 359.99999 rounds to 1296000 seconds and prints as
  // 000°00'00".
  qint64 seg = qint64(std::llround(v * 3600.0)) % 1296000;
  const qint64 g = seg / 3600, m = (seg / 60) % 60, s = seg % 60;
  return QStringLiteral("%1°%2'%3\"")
      .arg(g, 3, 10, QLatin1Char('0'))
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(s, 2, 10, QLatin1Char('0'));
}

bool pareceTopcon(const QByteArray& bytes) {
  // Only the first 4096 bytes are examined, and both a station line and a reading line must start
  // within them for the file to be recognised.
  const QString head = QString::fromLatin1(bytes.left(4096));
  static const QRegularExpression station(QStringLiteral("^_'"),
                                          QRegularExpression::MultilineOption);
  static const QRegularExpression reading(QStringLiteral("^_\\+.*R[+-]\\d+m\\d+"),
                                          QRegularExpression::MultilineOption);
  return station.match(head).hasMatch() && reading.match(head).hasMatch();
}

QStringList Levantamento::estacoes() const {
  QStringList out;
  QSet<QString> seen;
  for (const Estacionamento& e : estacionamentos)
    if (!seen.contains(e.nome)) {
      seen.insert(e.nome);
      out << e.nome;
    }
  return out;
}

int Levantamento::totalLeituras() const {
  int n = 0;
  for (const Estacionamento& e : estacionamentos) n += int(e.leituras.size());
  return n;
}

Levantamento lerTopcon(const QByteArray& bytes, int casas) {
  Levantamento lev;
  const QString text = Cp1252::decode(bytes);
  // These are views into `text`, which must stay alive and unchanged until the function returns.
  std::vector<QStringView> lines;
  {
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
      const QChar c = all[i];
      if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
        lines.push_back(all.mid(start, i - start));
        // CR LF is taken as one break; counting it as two would put the line numbers in warnings
        // and readings out of step with the file.
        if (c == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
      }
    }
    lines.push_back(all.mid(start));
  }
  const QRegularExpression& re = leituraRe();
  if (casas > 0) {
    lev.casasDistancia = casas;
  } else {
    lev.casasDistancia = 3;
    for (QStringView raw : lines) {
      const QStringView l = raw.trimmed();
      if (!l.startsWith(QLatin1String("_+"))) continue;
      const QRegularExpressionMatch m = re.match(l);
      if (!m.hasMatch()) continue;
      QString r = m.captured(2);
      r.remove(QLatin1Char('+')).remove(QLatin1Char('-'));
      // The first matching reading settles the decimals for the whole file, by its digit count
      // without sign: "00123456" has 8 digits and reads as 123.456 m, "001234567" has 9 and reads
      // as 123.4567 m.
      lev.casasDistancia = r.size() < 9 ? 3 : 4;
      break;
    }
  }
  const double escala = potencia10(lev.casasDistancia);

  for (size_t n = 0; n < lines.size(); ++n) {
    const QStringView l = lines[n].trimmed();
    if (l.isEmpty()) continue;
    const int numero = int(n) + 1;
    // A line that can't be used is recorded with its number and skipped, so one bad line doesn't
    // end the reading.
    const auto aviso = [&] {
      lev.avisos << QStringLiteral("linha %1: %2").arg(numero).arg(l.toString());
    };
    if (l.startsWith(QLatin1String("_'"))) {
      Estacionamento e;
      if (!lerEstacao(l, &e)) {
        aviso();
        continue;
      }
      e.linha = numero;
      lev.estacionamentos.push_back(std::move(e));
      continue;
    }
    if (!l.startsWith(QLatin1String("_+")) || lev.estacionamentos.empty()) {
      aviso();
      continue;
    }
    const QRegularExpressionMatch m = re.match(l);
    if (!m.hasMatch()) {
      aviso();
      continue;
    }
    Leitura r;
    r.ponto = m.captured(1).trimmed();
    r.texto = l.toString();
    r.linha = numero;
    bool okR = false;
    const qlonglong R = m.capturedView(2).toLongLong(&okR);
    double z = 0, hz = 0;
    // A distance too long for 64 bits, or minutes or seconds of 60 and more, rejects the reading
    // here.
    if (!okR || !angulo(m.capturedView(3), &z) || !angulo(m.capturedView(4), &hz)) {
      aviso();
      continue;
    }
    r.distanciaInclinada = double(R) / escala;
    r.zenital = z;
    r.anguloHz = std::fmod(hz, 360.0);
    if (r.anguloHz < 0) r.anguloHz += 360.0;
    // When the optional group is absent, `temDistanciaVertical` stays false and calcular derives
    // the vertical distance from slope and zenith.
    if (m.capturedLength(5) > 0) {
      bool okD = false;
      const qlonglong d = m.capturedView(5).toLongLong(&okD);
      if (!okD) {
        aviso();
        continue;
      }
      r.distanciaVertical = double(d) / escala;
      r.temDistanciaVertical = true;
    }
    if (!lerCodigo(l, &r)) {
      aviso();
      continue;
    }
    std::vector<Leitura>& list = lev.estacionamentos.back().leituras;
    if (!list.empty()) {
      const Leitura& prev = list.back();
      // Only the reading just before is compared, and the code may differ. The repeat stays in the
      // list, marked unused, so indexes still match the file and a third identical line is caught
      // against the second.
      if (prev.ponto == r.ponto && antesDoCodigo(prev.texto) == antesDoCodigo(r.texto) &&
          prev.alturaPrisma == r.alturaPrisma) {
        r.usada = false;
        r.repetida = true;
      }
    }
    list.push_back(std::move(r));
  }
  // `erro` is set only when there is no station or no reading at all; partial losses show up in
  // `avisos` alone.
  if (lev.estacionamentos.empty())
    lev.erro = QStringLiteral(
        "O arquivo não tem nenhuma estação no formato Topcon GTS (linha começando com _').");
  else if (lev.totalLeituras() == 0)
    lev.erro = QStringLiteral("O arquivo não tem nenhuma leitura (linha começando com _+).");
  return lev;
}

}  // namespace EstacaoTotal
