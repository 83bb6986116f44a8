// SIGEF's page footers cut out of a memorial's text, for the returned memorial's rows and for
// the confrontation texts of the import.
#include <QRegularExpression>

#include "sigef/SigefReturn.h"

namespace SigefReturn {

// Found by hand rather than by one lazy pattern: a text with many footer sentences and no
// page number must not be rescanned to its end for each of them.
QString semRodapes(const QString& texto) {
  static const QRegularExpression reFrase(
      QStringLiteral("Este Memorial Descritivo foi gerado automaticamente pelo Sigef"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression rePagina(QStringLiteral("P[aá]gina\\s*\\d+\\s*/\\s*\\d+"),
                                           QRegularExpression::CaseInsensitiveOption);
  QString saida;
  qsizetype pos = 0;
  for (;;) {
    const QRegularExpressionMatch frase = reFrase.match(texto, pos);
    if (!frase.hasMatch()) break;
    const QRegularExpressionMatch pagina = rePagina.match(texto, frase.capturedEnd());
    if (!pagina.hasMatch()) break;
    saida += QStringView(texto).mid(pos, frase.capturedStart() - pos);
    pos = pagina.capturedEnd();
  }
  if (pos == 0) return texto;
  saida += QStringView(texto).mid(pos);
  return saida;
}

}  // namespace SigefReturn
