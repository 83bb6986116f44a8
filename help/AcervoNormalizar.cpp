// The normal form of help texts and menu captions.
#include <QRegularExpression>

#include <array>

#include "help/Acervo.h"

namespace Acervo {

namespace {

constexpr char16_t kFora = 0;        // dropped (a combining mark)
constexpr char16_t kLento = 0xFFFF;  // folds to more than one character

// One code unit of a decomposed text, folded: combining marks dropped, "²" read as "2",
// letters and numbers lower-cased, anything else a blank.
char16_t dobrado(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) {
    if (u >= 'A' && u <= 'Z') return char16_t(u + 32);
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ? u : char16_t(' ');
  }
  if (c.category() == QChar::Mark_NonSpacing) return kFora;
  if (u == 0x00B2) return '2';
  if (!c.isSurrogate() && (c.isLetter() || c.isNumber())) return c.toLower().unicode();
  return ' ';
}

// The folded decomposition of every Latin-1 character, worked out once.
const std::array<char16_t, 256>& latin1() {
  static const std::array<char16_t, 256> tabela = [] {
    std::array<char16_t, 256> t{};
    for (int c = 0; c < 0x100; ++c) {
      QString partes;
      for (const QChar d : QString(QChar(c)).normalized(QString::NormalizationForm_D))
        if (const char16_t v = dobrado(d)) partes += QChar(v);
      t[size_t(c)] = partes.isEmpty() ? kFora : partes.size() == 1 ? partes[0].unicode() : kLento;
    }
    return t;
  }();
  return tabela;
}

// Whether the text must be decomposed as a whole: some character outside Latin-1 has a
// canonical decomposition, or is half of a pair. Every non-spacing mark being dropped, the
// canonical reordering of marks changes nothing, so the rest goes character by character.
bool decompoeInteiro(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x100 ? latin1()[u] == kLento
                  : c.isSurrogate() || c.decompositionTag() == QChar::Canonical)
      return true;
  }
  return false;
}

// Folded units into `d`, blanks collapsed and none at the start; returns the length.
template <typename Unidade>
qsizetype escrever(QStringView de, QChar* d, Unidade&& unidade) {
  qsizetype n = 0;
  for (const QChar c : de) {
    const char16_t v = unidade(c);
    if (v == kFora || (v == ' ' && (n == 0 || d[n - 1] == QLatin1Char(' ')))) continue;
    d[n++] = QChar(v);
  }
  if (n > 0 && d[n - 1] == QLatin1Char(' ')) --n;
  return n;
}

}  // namespace

QString normalizar(const QString& text) {
  if (decompoeInteiro(text)) {
    const QString decomposto = text.normalized(QString::NormalizationForm_D);
    QString out(decomposto.size(), Qt::Uninitialized);
    out.truncate(escrever(decomposto, out.data(), dobrado));
    return out;
  }
  const std::array<char16_t, 256>& tabela = latin1();
  QString out(text.size(), Qt::Uninitialized);
  out.truncate(escrever(text, out.data(), [&](QChar c) {
    return c.unicode() < 0x100 ? tabela[c.unicode()] : dobrado(c);
  }));
  return out;
}

QString textoDeMenu(const QString& caption) {
  static const QRegularExpression trailingCounter(QStringLiteral("\\s*\\(\\d+\\)\\s*$"));
  QString t = caption;
  t.remove(QLatin1Char('&'));
  t.remove(QStringLiteral("..."));
  t.remove(QChar(0x2026));
  t.remove(trailingCounter);
  return normalizar(t);
}

}  // namespace Acervo
