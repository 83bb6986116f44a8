#include "mainwindow/sigefimport/SigefMemorialPdf.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "pdf/PdfText.h"
#include "sigef/SigefReturn.h"

namespace {

using RE = QRegularExpression;

double numero(const QString& t) {
  QString s = t;
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  return s.toDouble();
}

}  // namespace

QString sigefPdfField(const QString& text, const QStringList& labels) {
  // Each label's pattern is compiled once per thread: the summary tries some twenty labels
  // on every memorial. "^" of a multi-line pattern is the start of the text or of a line
  // (after "\n"), and the search tries only there.
  thread_local QHash<QString, RE> porRotulo;
  for (const QString& label : labels) {
    auto it = porRotulo.constFind(label);
    if (it == porRotulo.constEnd())
      it = porRotulo.insert(label,
                            RE(QStringLiteral("^[ \\t]*") + RE::escape(label) +
                                   QStringLiteral("[^:\\n\\r]{0,40}[:\\-]\\s*([^\\n\\r]{1,120})"),
                               RE::CaseInsensitiveOption | RE::MultilineOption));
    const QRegularExpressionMatch m = it->match(text);
    if (m.hasMatch()) {
      const QString v = m.captured(1).trimmed();
      if (!v.isEmpty()) return v;
    }
  }
  return QString();
}

QVector<PdfConfrontacaoRow> sigefPdfConfrontacoes(const QString& text) {
  static const RE footerRe(
      QStringLiteral("Este Memorial Descritivo foi gerado automaticamente pelo Sigef com base nas "
                     "informações transmitidas e assinadas digitalmente pelo\\(a\\) Responsável "
                     "Técnico\\(a\\) \\(Credenciado\\(a\\)\\)\\.?\\s*Página\\s*\\d+\\s*/\\s*\\d+"),
      RE::CaseInsensitiveOption);
  static const RE certificacaoRe(QStringLiteral("CERTIFICAÇÃO:.*?(?=\\d+\\s*°\\s*\\d+\\s*'|$)"),
                                 RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
  // An azimuth may carry seconds (read past, not counted): 123°45'12,34".
  static const RE re(
      QStringLiteral(
          "(\\d+)\\s*°\\s*(\\d+)\\s*'(?:\\s*\\d+(?:[.,]\\d+)?\\s*\")?\\s+(\\d+[.,]\\d+)"
          "\\s+(.*?)(?=(?:\\d+\\s*°\\s*\\d+\\s*')|(?:[A-Z][A-Z0-9]{1,4}-[A-Z]-[A-Z0-9]+)|$)"),
      RE::DotMatchesEverythingOption);
  // The area and perimeter lines of the summary, which may follow the table on its last page:
  // a stretch ends before them (the last one would otherwise run on to the end of the text,
  // taking the summary and whatever the PDF holds after the pages as its neighbour's name).
  static const RE resumoRe(
      QStringLiteral("\\n[ \\t]*(?:[ÁA]rea|Per[ií]metro)[^:\\n]{0,40}:\\s*\\d"),
      RE::CaseInsensitiveOption);
  QString t = text;
  t.remove(footerRe);
  t.remove(certificacaoRe);
  QVector<PdfConfrontacaoRow> rows;
  for (auto it = re.globalMatch(t); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString trecho = m.captured(4);
    const qsizetype fim = trecho.indexOf(resumoRe);
    if (fim >= 0) trecho.truncate(fim);
    QString texto = SigefReturn::semRodapes(trecho.simplified()).simplified();
    while (texto.endsWith(QLatin1Char('-'))) {
      texto.chop(1);
      texto = texto.trimmed();
    }
    if (texto.isEmpty()) continue;
    PdfConfrontacaoRow row;
    row.azimute = m.captured(1).toDouble() + m.captured(2).toDouble() / 60.0;
    row.distancia = numero(m.captured(3));
    row.texto = texto;
    rows.push_back(row);
  }
  return rows;
}

QStringList sigefPdfSummaryLines(const QString& text) {
  static const struct {
    QStringList labels;
    QString line;
  } campos[] = {
      {{"Denominação", "Denominacao", "Nome do imóvel", "Nome do imovel"}, "Denominação: %1"},
      {{"Área", "Area"}, "Área: %1"},
      {{"Perímetro", "Perimetro"}, "Perímetro: %1"},
      {{"Matrícula", "Matricula"}, "Matrícula: %1"},
      {{"Município/UF", "Municipio/UF", "Município", "Municipio"}, "Município/UF: %1"},
      {{"Proprietário", "Proprietario", "Proprietário(s)", "Proprietario(s)"}, "Proprietário: %1"},
      {{"Código do Imóvel SIGEF", "Codigo do Imovel SIGEF", "Código do Imóvel", "Codigo do Imovel",
        "Código SIGEF", "Codigo SIGEF"},
       "Código SIGEF: %1"},
  };
  QStringList lines;
  for (const auto& c : campos) {
    const QString v = sigefPdfField(text, c.labels);
    if (!v.isEmpty()) lines << c.line.arg(v);
  }
  return lines;
}

double sigefGrausDms(const QString& text) {
  // The form the memorial's rows hold, -47°30'12,345", read by hand; anything else (blanks,
  // a hemisphere letter, no second mark) by SigefReturn::dmsToDegrees itself.
  const qsizetype n = text.size();
  qsizetype i = 0;
  const bool menos = n > 0 && text.at(0) == QLatin1Char('-');
  if (menos) ++i;
  auto digitos = [&](qsizetype from) {
    qsizetype k = from;
    while (k < n && text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('9')) ++k;
    return k;
  };
  const qsizetype g0 = i, g1 = digitos(g0);
  if (g1 == g0 || g1 >= n || text.at(g1) != QChar(0x00B0)) return SigefReturn::dmsToDegrees(text);
  const qsizetype m0 = g1 + 1, m1 = digitos(m0);
  if (m1 == m0 || m1 >= n || text.at(m1) != QLatin1Char('\''))
    return SigefReturn::dmsToDegrees(text);
  const qsizetype s0 = m1 + 1;
  qsizetype s1 = digitos(s0);
  if (s1 == s0) return SigefReturn::dmsToDegrees(text);
  if (s1 < n && (text.at(s1) == QLatin1Char(',') || text.at(s1) == QLatin1Char('.'))) {
    const qsizetype f = digitos(s1 + 1);
    if (f == s1 + 1) return SigefReturn::dmsToDegrees(text);
    s1 = f;
  }
  if (s1 + 1 != n || text.at(s1) != QLatin1Char('"')) return SigefReturn::dmsToDegrees(text);
  QString seg = text.mid(s0, s1 - s0);
  seg.replace(QLatin1Char(','), QLatin1Char('.'));
  const double v = QStringView(text).mid(g0, g1 - g0).toDouble() +
                   QStringView(text).mid(m0, m1 - m0).toDouble() / 60.0 + seg.toDouble() / 3600.0;
  return menos ? -v : v;
}

const QString& SigefMemorialTexto::plain() {
  if (!plain_) plain_ = PdfText::extractText(path_);
  return *plain_;
}

const QString& SigefMemorialTexto::porFontes() {
  if (!fontes_) fontes_ = PdfText::extractTextToUnicode(path_);
  return *fontes_;
}

const QString& SigefMemorialTexto::usable(const std::function<bool(const QString&)>& serve) {
  if (serve(plain())) return plain();
  return porFontes();
}

namespace {
// Azimuths are compared round the circle: 359.99° lies 0.01° from 0°00'.
double naVolta(double a) {
  double v = std::fmod(a, 360.0);
  if (v < 0) v += 360.0;
  return v >= 360.0 ? 0.0 : v;
}
double diferencaAngular(double a, double b) {
  const double d = std::fabs(naVolta(a) - naVolta(b));
  return std::min(d, 360.0 - d);
}
// What the CSV and the memorial write as 0.03° and 0.5 m must match despite the binary
// fractions (45.53 − 45.5 is 0.0300000000000011 in doubles).
constexpr double kFolga = 1e-9;
constexpr double kAzimute = 0.03 + kFolga;
constexpr double kComprimento = 0.5 + kFolga;
}  // namespace

SigefConfrontacaoBusca::SigefConfrontacaoBusca(const QVector<PdfConfrontacaoRow>& rows)
    : rows_(rows) {
  porAzimute_.reserve(std::size_t(rows.size()));
  for (int i = 0; i < rows.size(); ++i)
    if (std::isfinite(rows[i].azimute) && std::isfinite(rows[i].distancia))
      porAzimute_.emplace_back(naVolta(rows[i].azimute), i);
  std::sort(porAzimute_.begin(), porAzimute_.end());
}

int SigefConfrontacaoBusca::melhor(double azimute, double comprimento) const {
  if (!std::isfinite(azimute) || !std::isfinite(comprimento)) return -1;
  const double a = naVolta(azimute);
  int best = -1;
  double bestScore = 0;
  for (const double centro : {a - 360.0, a, a + 360.0}) {
    auto it = std::lower_bound(porAzimute_.begin(), porAzimute_.end(),
                               std::make_pair(centro - kAzimute - kFolga, -1));
    for (; it != porAzimute_.end() && it->first <= centro + kAzimute + kFolga; ++it) {
      const PdfConfrontacaoRow& r = rows_[it->second];
      const double da = diferencaAngular(r.azimute, azimute);
      const double dl = std::fabs(r.distancia - comprimento);
      if (da > kAzimute || dl > kComprimento) continue;
      const double score = da * 1000 + dl;
      if (best < 0 || score < bestScore || (score == bestScore && it->second < best)) {
        best = it->second;
        bestScore = score;
      }
    }
  }
  return best;
}
