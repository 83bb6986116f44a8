// Checking and normalising one pasted column.
#include <QRegularExpression>

#include "mainwindow/sigef/SigefColar.h"

#include "base/NumeroBr.h"

namespace SigefColar {
namespace {

// Shared by exemploIndeciso and conferir, so the user is asked about exactly the columns whose
// cells are then read as numbers. The match is case-sensitive.
bool numerica(const QString& coluna) {
  return coluna == QLatin1String("h") || coluna.startsWith(QLatin1String("Sigma"));
}

// The pasted values without a header line that repeats the column's name.
QStringList semCabecalho(const QString& coluna, QStringList valores) {
  // Only the first line can be a header; case and extra spaces are ignored. Copying "CNS" plus 10
  // values therefore fits a table of 10 rows.
  if (!valores.isEmpty() && valores.first().simplified().compare(coluna, Qt::CaseInsensitive) == 0)
    valores.removeFirst();
  return valores;
}

// Shows every cell to one judge, simplified in the same way as when conferir reads it, so the
// verdict rests on the same texts.
NumerosColuna::Juiz juizDe(const QStringList& valores) {
  NumerosColuna::Juiz juiz;
  for (const QString& v : valores) juiz.ver(v.simplified());
  return juiz;
}

// Accepts degrees, minutes, seconds and a hemisphere letter separated by single spaces, so the
// caller must simplify the text first. Seconds may use a point or a comma and come out with a
// comma: "48 41 44.967 W" becomes "48 41 44,967 W". On failure saida is left untouched.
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

// An error is set only for a copy of several columns; an empty clipboard gives an empty list
// without one. The caller's string is not cleared here, so it should start out empty.
QStringList linhas(const QString& texto, QString* erro) {
  QString t = texto;
  t.remove(QLatin1Char('\r'));
  // Spreadsheets end a copied column with a line break, which would otherwise count as an extra
  // row. Blank lines in the middle stay, since each one holds the place of a table row.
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

// The header is removed first, as in conferir, so both functions judge the same cells.
QString exemploIndeciso(const QString& coluna, const QStringList& valores) {
  if (!numerica(coluna)) return {};
  const NumerosColuna::Juiz juiz = juizDe(semCabecalho(coluna, valores));
  return juiz.indecisa() ? juiz.exemplo() : QString();
}

// All or nothing: saida is written only when every cell is accepted, with one value per table row
// in row order. Checks run from the whole column to the single cell: header, emptiness, row count,
// then each text.
QString conferir(const QString& coluna, const QStringList& valoresOriginais, int linhasTabela,
                 const QStringList& metodos, const QStringList& limites, QStringList* saida,
                 NumerosColuna::Convencao escolhida) {
  // The middle part must be P, V or M, as in "QXZA-P-0107".
  static const QRegularExpression reVertice(QStringLiteral("^[A-Z0-9]{3,4}-[PVM]-[A-Z0-9]+$"));
  static const QRegularExpression reSeisDigitos(QStringLiteral("^(\\d{2})(\\d{3})(\\d)$"));
  static const QRegularExpression reCns(QStringLiteral("^\\d{2}\\.\\d{3}-\\d$"));
  const QStringList valores = semCabecalho(coluna, valoresOriginais);
  // Tested before the row count, so an empty clipboard gets its own message instead of a mismatch
  // of 0 lines.
  if (valores.isEmpty())
    return QStringLiteral(
        "Não há nada copiado para colar. Copie a coluna no Excel (Ctrl+C) e tente de novo.");
  if (valores.size() != linhasTabela)
    return QStringLiteral(
               "O Excel tem %1 linha(s) e a tabela tem %2.\n\nA quantidade precisa ser igual "
               "(a colagem começa sempre na linha 1). Nada foi colado.")
        .arg(valores.size())
        .arg(linhasTabela);

  // These columns refuse blank cells; in the others a blank is pasted as an empty text.
  const bool obrigatoria = coluna == QStringLiteral("Vértice") ||
                           coluna == QLatin1String("E/Long") || coluna == QLatin1String("N/Lat") ||
                           coluna.startsWith(QLatin1String("Sigma")) ||
                           coluna == QLatin1String("h");
  // Sample for the format message. Columns without a branch here also have no check below, so
  // their empty sample is never shown.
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

  // The numbers of the column by one convention, from all its cells, as the same texts typed
  // into the cells would be read; the user's answer where none decides.
  NumerosColuna::Convencao convencao = juizDe(valores).convencao();
  // The cells' own evidence outranks the user's answer, which only fills in when they leave it
  // open.
  if (convencao == NumerosColuna::Convencao::Indefinida) convencao = escolhida;
  QStringList problemas, normalizados;
  int recusados = 0;
  normalizados.reserve(valores.size());
  // The loop goes on after a refusal so the message can list several lines at once, at most five.
  for (qsizetype i = 0; i < valores.size(); ++i) {
    const QString v = valores[i].simplified();
    // Columns without a rule of their own are pasted with this text, changed only in its spacing.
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
    } else if (numerica(coluna)) {
      double x = 0;
      int casas = 0;
      QString porque;
      ok = NumerosColuna::ler(v, convencao, &x, &casas, &porque);
      // Sigma values may be zero but not negative; h may be negative.
      if (ok && coluna != QLatin1String("h") && x < 0) ok = false;
      // A number the column's convention refuses is said so; anything else is out of format.
      double digitado = 0;
      // The reader's own reason is shown only when the text is a number in itself or reads two
      // ways. Other text, and a negative Sigma, goes on to the general message with the sample
      // format.
      if (!ok && !porque.isEmpty() &&
          (NumeroBr::ler(v, &digitado) ||
           NumerosColuna::indicio(v) == NumerosColuna::Indicio::Ambiguo) &&
          !(coluna != QLatin1String("h") && digitado < 0)) {
        ++recusados;
        if (problemas.size() < 5)
          problemas << QStringLiteral("Linha %1: %2.").arg(i + 1).arg(porque);
        normalizados << norm;
        continue;
      }
      // h is written with three decimals, so 788.72 becomes "788,720"; Sigma keeps the number of
      // decimals reported by the reader. QString::number writes a point, hence the replacement.
      if (ok)
        norm = QString::number(x, 'f', coluna == QLatin1String("h") ? 3 : casas)
                   .replace(QLatin1Char('.'), QLatin1Char(','));
    } else if (coluna == QStringLiteral("Método Posicionamento")) {
      // The comparison is exact, including case, against the codes passed in.
      ok = metodos.contains(v);
    } else if (coluna == QLatin1String("Tipo Limite")) {
      ok = limites.contains(v);
    } else if (coluna == QLatin1String("CNS")) {
      // Six bare digits gain their punctuation: "120964" becomes "12.096-4". Other texts pass
      // through unchanged and must already have the final form.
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
  // One refused cell is enough to withhold the whole column, even those cells that were read well.
  if (recusados) return problemas.join(QLatin1Char('\n')) + QStringLiteral("\n\nNada foi colado.");
  if (saida) *saida = normalizados;
  return {};
}

}  // namespace SigefColar
