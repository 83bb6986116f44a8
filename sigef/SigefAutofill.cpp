// Text helpers of the SIGEF fills: keys, digits, document masks, vertex and limit types.
#include "sigef/SigefAutofill.h"

#include <QRegularExpression>

namespace SigefAutofill {

// Makes spellings comparable: "  Córrego  São João" becomes "CORREGO SAO JOAO". The rules of
// limitePelaCamada are written in this form.
QString chave(const QString& text) {
  bool ascii = true;
  for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
  // Plain ASCII has nothing to decompose.
  const QString nfd = ascii ? text : text.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(nfd.size());
  for (const QChar c : nfd) {
    const ushort u = c.unicode();
    // After decomposition an accent is a separate combining mark in this range, and dropping it
    // leaves the base letter.
    if (u >= 0x0300 && u <= 0x036F) continue;
    out.append(c);
  }
  return out.toUpper().simplified();
}

QString digitos(const QString& text) {
  QString out;
  // Goes by code points, so a digit stored as a surrogate pair is tested and kept whole.
  const QList<uint> ucs = text.toUcs4();
  for (uint cp : ucs) {
    if (QChar::isDigit(char32_t(cp))) {
      const char32_t one = char32_t(cp);
      out.append(QString::fromUcs4(&one, 1));
    }
  }
  return out;
}

// Only the count of digits decides, punctuation aside: 11 or 14; any other count gives an empty
// string.
QString tipoPessoaDoDocumento(const QString& documento) {
  const qsizetype n = digitos(documento).size();
  if (n == 11) return QStringLiteral("Física");
  if (n == 14) return QStringLiteral("Jurídica");
  return QString();
}

// Eleven digits such as 12345678901 become 123.456.789-01, and fourteen such as 12345678000100
// become 12.345.678/0001-00. Any other count returns the text as typed, trimmed.
QString formatarDocumento(const QString& text) {
  const QString d = digitos(text);
  if (d.size() == 11)
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
  if (d.size() == 14)
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
  return text.trimmed();
}

QString tipoDoVertice(const QString& codigo) {
  static const QRegularExpression hyphenated(QStringLiteral("-([MPV])-\\d"));
  static const QRegularExpression leading(QStringLiteral("^([MPV])[-_ ]?\\d"));
  const QString c = codigo.trimmed().toUpper();
  // The letter between hyphens wins over a leading one: "ABCD-M-0123" gives M and "M1-P-2" gives
  // P, while "V-12" is left to the second pattern.
  QRegularExpressionMatch m = hyphenated.match(c);
  if (m.hasMatch()) return m.captured(1);
  m = leading.match(c);
  if (m.hasMatch()) return m.captured(1);
  return QString();
}

QString limitePelaCamada(const QString& camada, const Memoria& memoria) {
  struct Rule {
    QRegularExpression pattern;
    QString code;
  };
  // Order matters, since the first match wins: "ESTRADA DO RIO" gives LA3, not LN1. A pattern
  // without a closing \b also takes longer words, so CERCA matches "CERCADO", but RIO does not
  // match "RIOZINHO".
  static const std::vector<Rule> rules = [] {
    const char* const table[][2] = {
        {"\\bCERCA", "LA1"},
        {"\\bMURO", "LA2"},
        {"\\bESTRADA|\\bRODOVIA|\\bCAMINHO\\b|\\bCARREADOR|\\bAVENIDA|\\bRUA\\b|\\bVIA\\b|"
         "\\bFAIXA DE DOMINIO",
         "LA3"},
        {"\\bVALA|\\bVALETA", "LA4"},
        {"\\bCANAL", "LA5"},
        {"\\bLINHA IDEAL|\\bLINHA SECA", "LA6"},
        {"\\bRIO\\b|\\bRIBEIRAO|\\bCORREGO|\\bARROIO|\\bSANGA|\\bCURSO|\\bAGUA\\b|"
         "\\bHIDROGRAFIA|\\bREPRESA|\\bLAGO|\\bACUDE|\\bMARGEM|\\bDRENAGEM",
         "LN1"},
        {"\\bCUMEADA|\\bDIVISOR", "LN2"},
        {"\\bGROTA", "LN3"},
        {"\\bCRISTA", "LN4"},
        {"\\bPE DE ENCOSTA|\\bPE DA ENCOSTA", "LN5"},
    };
    std::vector<Rule> out;
    for (const auto& row : table)
      out.push_back({QRegularExpression(QString::fromLatin1(row[0])), QString::fromLatin1(row[1])});
    return out;
  }();
  const QString key = chave(camada);
  if (key.isEmpty()) return QString();
  // What was learned for this layer overrides the rules; it is found only if stored under the same
  // chave form.
  const auto learned = memoria.limitePorCamada.constFind(key);
  if (learned != memoria.limitePorCamada.constEnd()) return learned.value();
  for (const Rule& r : rules)
    if (r.pattern.match(key).hasMatch()) return r.code;
  return QString();
}

}  // namespace SigefAutofill
