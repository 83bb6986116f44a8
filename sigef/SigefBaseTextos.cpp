// The texts that name a neighbouring property: its registry number when it has one, else
// its older transcription number, else its name.
#include <QRegularExpression>

#include "sigef/SigefBase.h"

namespace SigefBase {
namespace {

// A number made only of zeros, or a text without digits ("s/n", "-"), names nothing.
bool temDigitoNaoZero(const QString& text) {
  for (const QChar ch : text)
    if (ch.isDigit() && ch.digitValue() != 0) return true;
  return false;
}

}  // namespace

QString textoConfrontante(const QString& name, const QString& matricula,
                          const QString& transcricao) {
  const QString m = matricula.simplified();
  if (temDigitoNaoZero(m)) return QStringLiteral("Matrícula nº ") + m;
  const QString t = transcricao.simplified();
  if (temDigitoNaoZero(t)) return QStringLiteral("Transcrição nº ") + t;
  return name.simplified();
}

QString textoTrechoMemorial(const QString& text) {
  using RE = QRegularExpression;
  static const RE reMat(
      QStringLiteral(
          "(?:^|[\\s|;])Mat(?:r[ií]cula)?\\.?\\s*(?:n[º°o.]\\s*)?:?\\s*([0-9][0-9.\\-/]*)"),
      RE::CaseInsensitiveOption);
  static const RE reTr(
      QStringLiteral("(?:^|[\\s|;])Transc(?:ri[çc][ãa]o)?\\.?\\s*(?:n[º°o.]\\s*)?:?\\s*"
                     "([0-9][0-9.\\-/]*)"),
      RE::CaseInsensitiveOption);
  static const RE reCampo(
      QStringLiteral("^\\s*(CNS|Mat|Matr[ií]cula|Transc|Transcri[çc][ãa]o|CCIR|SNCR|NIRF|CAR)\\b"),
      RE::CaseInsensitiveOption);
  // A memorial of thousands of stretches calls this for each: the patterns run only where
  // their words can be (case folding as the patterns' own).
  auto pode = [&text](const char* word) {
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
  };
  const QRegularExpressionMatch mat = pode("mat") ? reMat.match(text) : QRegularExpressionMatch();
  const QRegularExpressionMatch tr = pode("transc") ? reTr.match(text) : QRegularExpressionMatch();
  QString name;
  for (const QString& part : text.split(QLatin1Char('|'))) {
    const QString p = part.simplified();
    if (p.isEmpty() || p == QLatin1String("-")) continue;
    const QChar first = p.at(0).toCaseFolded();
    const bool campo = QStringView(u"cmtsn").contains(first) && reCampo.match(p).hasMatch();
    if (campo) continue;
    name = p;
  }
  return textoConfrontante(name, mat.hasMatch() ? mat.captured(1) : QString(),
                           tr.hasMatch() ? tr.captured(1) : QString());
}

}  // namespace SigefBase
