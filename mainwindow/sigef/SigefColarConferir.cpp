// Checking and normalising one pasted column.
#include <QRegularExpression>

#include "mainwindow/sigef/SigefColar.h"

namespace SigefColar {
namespace {

bool numero(const QString& t, bool negativo) {
  static const QRegularExpression semSinal(QStringLiteral("^\\d+([.,]\\d+)?$"));
  static const QRegularExpression comSinal(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
  return (negativo ? comSinal : semSinal).match(t).hasMatch();
}

bool dms(const QString& t, const QString& letras, int maxGraus, QString& saida) {
  static const QRegularExpression re(
      QStringLiteral("^(\\d{1,3}) (\\d{1,2}) (\\d{1,2}(?:[.,]\\d+)?) ([A-Z])$"));
  const QRegularExpressionMatch m = re.match(t);
  if (!m.hasMatch() || !letras.contains(m.captured(4))) return false;
  if (m.captured(1).toInt() > maxGraus || m.captured(2).toInt() >= 60) return false;
  QString seg = m.captured(3);
  if (QString(seg).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() >= 60) return false;
  saida = QStringLiteral("%1 %2 %3 %4")
              .arg(m.captured(1), m.captured(2), seg.replace(QLatin1Char('.'), QLatin1Char(',')),
                   m.captured(4));
  return true;
}

// Long pasted values are shortened in messages, so a stray huge line cannot flood the box.
QString paraMensagem(const QString& v) {
  return v.size() > 80 ? v.left(80) + QChar(0x2026) : v;
}

}  // namespace

QStringList linhas(const QString& texto, QString* erro) {
  QString t = texto;
  t.remove(QLatin1Char('\r'));
  QStringList r = t.split(QLatin1Char('\n'));
  while (!r.isEmpty() && r.last().trimmed().isEmpty()) r.removeLast();
  for (const QString& l : r)
    if (l.contains(QLatin1Char('\t'))) {
      if (erro)
        *erro = QStringLiteral("Foram copiadas 2 ou mais colunas. Copie só UMA coluna no Excel.");
      return {};
    }
  return r;
}

QString conferir(const QString& coluna, const QStringList& valoresOriginais, int linhasTabela,
                 const QStringList& metodos, const QStringList& limites, QStringList* saida) {
  static const QRegularExpression reVertice(QStringLiteral("^[A-Z0-9]{3,4}-[PVM]-[A-Z0-9]+$"));
  static const QRegularExpression reSeisDigitos(QStringLiteral("^(\\d{2})(\\d{3})(\\d)$"));
  static const QRegularExpression reCns(QStringLiteral("^\\d{2}\\.\\d{3}-\\d$"));
  QStringList valores = valoresOriginais;
  if (!valores.isEmpty() && valores.first().simplified().compare(coluna, Qt::CaseInsensitive) == 0)
    valores.removeFirst();
  if (valores.isEmpty())
    return QStringLiteral(
        "Não há nada copiado para colar. Copie a coluna no Excel (Ctrl+C) e tente de novo.");
  if (valores.size() != linhasTabela)
    return QStringLiteral(
               "O Excel tem %1 linha(s) e a tabela tem %2.\n\nA quantidade precisa ser igual "
               "(a colagem começa sempre na linha 1). Nada foi colado.")
        .arg(valores.size())
        .arg(linhasTabela);

  const bool obrigatoria = coluna == QStringLiteral("Vértice") ||
                           coluna == QLatin1String("E/Long") || coluna == QLatin1String("N/Lat") ||
                           coluna.startsWith(QLatin1String("Sigma")) ||
                           coluna == QLatin1String("h");
  QString exemplo;
  if (coluna == QStringLiteral("Vértice"))
    exemplo = QStringLiteral("QXZA-P-0107");
  else if (coluna == QLatin1String("E/Long"))
    exemplo = QStringLiteral("48 41 44,967 W");
  else if (coluna == QLatin1String("N/Lat"))
    exemplo = QStringLiteral("24 10 55,620 S");
  else if (coluna.startsWith(QLatin1String("Sigma")))
    exemplo = QStringLiteral("0,02");
  else if (coluna == QLatin1String("h"))
    exemplo = QStringLiteral("788,720");
  else if (coluna == QStringLiteral("Método Posicionamento"))
    exemplo = QStringLiteral("PG6, PA2, PT1…");
  else if (coluna == QLatin1String("Tipo Limite"))
    exemplo = QStringLiteral("LA1, LN1…");
  else if (coluna == QLatin1String("CNS"))
    exemplo = QStringLiteral("12.096-4");

  QStringList problemas, normalizados;
  int recusados = 0;
  normalizados.reserve(valores.size());
  for (qsizetype i = 0; i < valores.size(); ++i) {
    const QString v = valores[i].simplified();
    QString norm = v;
    bool ok = true;
    if (v.isEmpty()) {
      ok = !obrigatoria;
    } else if (coluna == QStringLiteral("Vértice")) {
      ok = reVertice.match(v).hasMatch();
    } else if (coluna == QLatin1String("E/Long")) {
      ok = dms(v, QStringLiteral("WE"), 180, norm);
    } else if (coluna == QLatin1String("N/Lat")) {
      ok = dms(v, QStringLiteral("SN"), 90, norm);
    } else if (coluna.startsWith(QLatin1String("Sigma"))) {
      ok = numero(v, false);
      if (ok) norm.replace(QLatin1Char('.'), QLatin1Char(','));
    } else if (coluna == QLatin1String("h")) {
      ok = numero(v, true);
      if (ok)
        norm = QString::number(QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                               'f', 3)
                   .replace(QLatin1Char('.'), QLatin1Char(','));
    } else if (coluna == QStringLiteral("Método Posicionamento")) {
      ok = metodos.contains(v);
    } else if (coluna == QLatin1String("Tipo Limite")) {
      ok = limites.contains(v);
    } else if (coluna == QLatin1String("CNS")) {
      norm.replace(reSeisDigitos, QStringLiteral("\\1.\\2-\\3"));
      ok = reCns.match(norm).hasMatch();
    }
    if (!ok) {
      ++recusados;
      if (problemas.size() < 5)
        problemas << (v.isEmpty()
                          ? QStringLiteral("Linha %1: vazia (a coluna %2 é obrigatória).")
                                .arg(QString::number(i + 1), coluna)
                          : QStringLiteral(
                                "Linha %1: \"%2\" não está no formato da coluna %3 (ex.: %4).")
                                .arg(QString::number(i + 1), paraMensagem(v), coluna, exemplo));
    }
    normalizados << norm;
  }
  if (recusados) return problemas.join(QLatin1Char('\n')) + QStringLiteral("\n\nNada foi colado.");
  if (saida) *saida = normalizados;
  return {};
}

}  // namespace SigefColar
