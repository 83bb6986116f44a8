/*
 * Makes a title fit for a file name with two patterns compiled once and reused.
 */
#include "imagery/NomeArquivo.h"

#include <QRegularExpression>

namespace NomeArquivo {

QString limpo(const QString& nome) {
  static const QRegularExpression bad(QStringLiteral("[^A-Za-z0-9_-]+"));
  static const QRegularExpression ends(QStringLiteral("^_+|_+$"));
  QString s = nome;
  // Stripping the ends must come second: "Mapa (SP)" first becomes "Mapa_SP_", then "Mapa_SP".
  s.replace(bad, QStringLiteral("_"));
  s.remove(ends);
  return s.isEmpty() ? QStringLiteral("imagem") : s;
}

}  // namespace NomeArquivo
