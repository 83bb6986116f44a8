/*
 * Cuts the text of a report into findings at its bracketed level markers and sorts each message by
 * two patterns. analisar first brings arrows and blanks into one form, then takes the text from
 * each marker to the next as one message. analisarPdf runs it on the text read through the
 * character maps and, when that yields nothing, on the plain text.
 */
#include "sigef/SigefRelatorio.h"

#include <QRegularExpression>

#include "pdf/PdfText.h"

namespace SigefRelatorio {

QList<Achado> analisar(const QString& textoOriginal) {
  static const QRegularExpression reMarcador(QStringLiteral("\\[(ERRO|ALERTA|AVISO)\\]"));
  static const QRegularExpression reData(
      QStringLiteral("\\s*\\d{2}/\\d{2}/\\d{4}\\s+\\d{2}:\\d{2}.*$"));
  static const QRegularExpression reFimFrase(QStringLiteral("\\.(\\s|$)"));
  static const QRegularExpression reExiste(
      QStringLiteral("O v[ée]rtice (\\S+) j[áa] existe na base de dados com altitude de "
                     "(-?\\d+(?:[.,]\\d+)?) m"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression reCns(
      QStringLiteral("O limite (\\S+) -> (\\S+) possui um confrontante malformado \\(CNS vazio\\)"),
      QRegularExpression::CaseInsensitiveOption);

  QString texto = textoOriginal;
  texto.replace(QChar(0x2192), QLatin1String("->"));
  // Joins lines wrapped by the page layout; the patterns below hold single blanks and would miss a
  // sentence broken in two.
  texto = texto.simplified();

  struct Marca {
    qsizetype inicio, fim;
    QString nivel;
  };
  QList<Marca> marcas;
  for (auto it = reMarcador.globalMatch(texto); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    marcas.push_back({m.capturedStart(), m.capturedEnd(), m.captured(1)});
  }

  QList<Achado> achados;
  for (qsizetype i = 0; i < marcas.size(); ++i) {
    const qsizetype fim = i + 1 < marcas.size() ? marcas[i + 1].inicio : texto.size();
    QString msg = texto.mid(marcas[i].fim, fim - marcas[i].fim);
    // With no line breaks left, this removes everything from the first date and time to the end of
    // the message.
    msg.remove(reData);
    msg = msg.trimmed();
    if (i + 1 == marcas.size()) {
      // Page footers follow the last message; its first sentence is the message.
      const QRegularExpressionMatch m = reFimFrase.match(msg);
      // A full stop counts only before a blank or the end, so "10.5 m" is not cut. The added 1
      // keeps the stop itself.
      if (m.hasMatch() && m.capturedStart() > 0) msg.truncate(m.capturedStart() + 1);
    }
    Achado a;
    a.texto = QLatin1Char('[') + marcas[i].nivel + QLatin1String("] ") + msg;
    const QRegularExpressionMatch mx = reExiste.match(msg);
    if (mx.hasMatch()) {
      a.tipo = 0;
      a.vertice = mx.captured(1);
      QString alt = mx.captured(2);
      alt.replace(QLatin1Char(','), QLatin1Char('.'));
      // "812,4" is read as 812.4 and written as "812,400".
      a.altitude =
          QString::number(alt.toDouble(), 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
    } else {
      // When this pattern fails too, tipo keeps its default of 2 and only texto is filled.
      const QRegularExpressionMatch mc = reCns.match(msg);
      if (mc.hasMatch()) {
        a.tipo = 1;
        a.vertice = mc.captured(1);
        a.verticeDestino = mc.captured(2);
      }
    }
    achados.push_back(a);
  }
  return achados;
}

QList<Achado> analisarPdf(const QString& path) {
  QList<Achado> achados = analisar(PdfText::extractTextToUnicode(path));
  if (achados.isEmpty()) achados = analisar(PdfText::extractText(path));
  return achados;
}

}  // namespace SigefRelatorio
