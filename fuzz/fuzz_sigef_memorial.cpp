// Feeds arbitrary text to the memorial reading of the parcel import: the summary fields,
// the confrontation stretches, the neighbour texts of a stretch and the degrees of a
// coordinate (against SigefReturn::dmsToDegrees). The stretches are also
// read by the plain patterns (every footer by one lazy pattern), and the side matching is
// checked against a scan of every row: any difference stops the run.
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mainwindow/sigefimport/SigefMemorialPdf.h"
#include "sigef/SigefBase.h"
#include "sigef/SigefReturn.h"

namespace {

using RE = QRegularExpression;

// The stretches as the plain patterns give them: footers and certification blocks are cut out
// first, then each match of the angle, distance and text pattern becomes one row. The result must
// equal sigefPdfConfrontacoes row for row, in the same order.
QVector<PdfConfrontacaoRow> referencia(const QString& text) {
  static const RE footerRe(
      QStringLiteral("Este Memorial Descritivo foi gerado automaticamente pelo Sigef com base nas "
                     "informações transmitidas e assinadas digitalmente pelo\\(a\\) Responsável "
                     "Técnico\\(a\\) \\(Credenciado\\(a\\)\\)\\.?\\s*Página\\s*\\d+\\s*/\\s*\\d+"),
      RE::CaseInsensitiveOption);
  // Cuts up to the next degree and minute pair, or to the end of the text. The lookahead leaves
  // that pair in place, so the stretch it opens is still found.
  static const RE certificacaoRe(QStringLiteral("CERTIFICAÇÃO:.*?(?=\\d+\\s*°\\s*\\d+\\s*'|$)"),
                                 RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
  // Seconds are matched but not captured, and the distance must have decimals. The text runs to
  // the next angle, a vertex code such as ABCD-M-0001, or the end; being a lookahead, it leaves
  // the next angle for the following match.
  static const RE re(
      QStringLiteral(
          "(\\d+)\\s*°\\s*(\\d+)\\s*'(?:\\s*\\d+(?:[.,]\\d+)?\\s*\")?\\s+(\\d+[.,]\\d+)"
          "\\s+(.*?)(?=(?:\\d+\\s*°\\s*\\d+\\s*')|(?:[A-Z][A-Z0-9]{1,4}-[A-Z]-[A-Z0-9]+)|"
          "$)"),
      RE::DotMatchesEverythingOption);
  static const RE rodapeSigef(
      QStringLiteral(
          "Este Memorial Descritivo foi gerado automaticamente pelo Sigef.*?P[aá]gina\\s*\\d+\\s*/"
          "\\s*\\d+"),
      RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
  static const RE resumo(QStringLiteral("\\n[ \\t]*(?:[ÁA]rea|Per[ií]metro)[^:\\n]{0,40}:\\s*\\d"),
                         RE::CaseInsensitiveOption);
  QString t = text;
  t.remove(footerRe);
  t.remove(certificacaoRe);
  QVector<PdfConfrontacaoRow> rows;
  for (auto it = re.globalMatch(t); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString texto = m.captured(4);
    // Must come before simplified(), which turns into spaces the line break that the summary
    // pattern starts with.
    const qsizetype fim = texto.indexOf(resumo);
    if (fim >= 0) texto.truncate(fim);
    texto = texto.simplified();
    // A footer broken over several lines fits the literal spaces of this pattern only once
    // simplified; the second simplified() closes the gap the removal leaves.
    texto.remove(rodapeSigef);
    texto = texto.simplified();
    // Trimming after each cut exposes the next hyphen, so "Fulano - -" ends as "Fulano".
    while (texto.endsWith(QLatin1Char('-'))) {
      texto.chop(1);
      texto = texto.trimmed();
    }
    if (texto.isEmpty()) continue;
    QString d = m.captured(3);
    d.replace(QLatin1Char(','), QLatin1Char('.'));
    // 45°30' with 12,50 gives azimuth 45.5 and distance 12.5.
    rows.push_back(
        {m.captured(1).toDouble() + m.captured(2).toDouble() / 60.0, d.toDouble(), texto});
  }
  return rows;
}

// Two NaN values count as equal here, since == alone would report a difference where both readings
// agree.
bool iguais(const PdfConfrontacaoRow& a, const PdfConfrontacaoRow& b) {
  const bool az = a.azimute == b.azimute || (std::isnan(a.azimute) && std::isnan(b.azimute));
  const bool di =
      a.distancia == b.distancia || (std::isnan(a.distancia) && std::isnan(b.distancia));
  return az && di && a.texto == b.texto;
}

double volta(double a) {
  // fmod keeps the sign, so -90 becomes 270. A tiny negative remainder plus 360 can round to
  // exactly 360, which the last line folds to 0.
  double v = std::fmod(a, 360.0);
  if (v < 0) v += 360.0;
  return v >= 360.0 ? 0.0 : v;
}

// Index of the best row within both tolerances, or -1 when none fits or the side is not finite.
// The strict comparison keeps the lowest index on a tie.
int porVarredura(const QVector<PdfConfrontacaoRow>& rows, double az, double len) {
  if (!std::isfinite(az) || !std::isfinite(len)) return -1;
  int best = -1;
  double bestScore = 0;
  for (int i = 0; i < rows.size(); ++i) {
    if (!std::isfinite(rows[i].azimute) || !std::isfinite(rows[i].distancia)) continue;
    const double d = std::fabs(volta(rows[i].azimute) - volta(az));
    // Takes the shorter way round the circle: 359.99 and 0.01 are 0.02 apart, not 359.98.
    const double da = std::min(d, 360.0 - d);
    const double dl = std::fabs(rows[i].distancia - len);
    if (da > 0.03 + 1e-9 || dl > 0.5 + 1e-9) continue;
    // The angle dominates: 0.01 degree off adds 10 to the score, while the largest accepted length
    // difference adds about 0.5.
    const double score = da * 1000 + dl;
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

// Says which check failed (a plain trap would not: the compiler folds them into one).
[[noreturn]] void falha(const char* porque, const QString& texto = QString()) {
  std::fprintf(stderr, "fuzz_sigef_memorial: %s %s\n", porque, qPrintable(texto));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  sigefPdfSummaryLines(texto);
  {
    const double a = sigefGrausDms(texto), b = SigefReturn::dmsToDegrees(texto);
    if (!(a == b || (std::isnan(a) && std::isnan(b)))) falha("graus", texto);
    // The pieces between spaces give both degree readers short strings, such as a lone angle, that
    // the whole input rarely is.
    for (const QString& linha : texto.split(QLatin1Char(' '))) {
      const double c = sigefGrausDms(linha), d = SigefReturn::dmsToDegrees(linha);
      if (!(c == d || (std::isnan(c) && std::isnan(d)))) falha("graus", linha);
    }
  }
  SigefBase::textoTrechoMemorial(texto);
  SigefBase::textoConfrontante(texto, texto, texto);
  const QVector<PdfConfrontacaoRow> rows = sigefPdfConfrontacoes(texto);
  for (const PdfConfrontacaoRow& r : rows) SigefBase::textoTrechoMemorial(r.texto);
  const QVector<PdfConfrontacaoRow> ref = referencia(texto);
  // The loop below indexes ref by the positions of rows, so the sizes must agree first.
  if (rows.size() != ref.size()) falha("número de trechos");
  for (int i = 0; i < rows.size(); ++i)
    if (!iguais(rows[i], ref[i]))
      falha("trecho", rows[i].texto + QStringLiteral(" / ") + ref[i].texto);
  // Each row's own side, and sides from the input's first bytes.
  const SigefConfrontacaoBusca busca(rows);
  // Compared with the scan and not with the row's own index, because an identical earlier row
  // rightly wins.
  for (const PdfConfrontacaoRow& r : rows)
    if (busca.melhor(r.azimute, r.distancia) != porVarredura(rows, r.azimute, r.distancia))
      falha("busca do próprio trecho");
  if (size >= 16) {
    // Raw bytes can make any double, including NaN, infinities and negative angles; memcpy reads
    // them without needing aligned data.
    double az = 0, len = 0;
    std::memcpy(&az, data, 8);
    std::memcpy(&len, data + 8, 8);
    if (busca.melhor(az, len) != porVarredura(rows, az, len))
      falha("busca", QStringLiteral("%1 %2").arg(az).arg(len));
  }
  return 0;
}
