#pragma once
// The help knowledge base's text forms. Everything that takes part in a comparison (card
// fields, questions, menu captions) passes through one normal form first, so that case,
// accents and punctuation never matter.
#include <QString>

namespace Acervo {

// Decomposed, combining marks dropped, "²" read as "2", letters and digits lower-cased,
// every other character a blank, blanks collapsed and the ends trimmed.
QString normalizar(const QString& text);

// The lookup form of a menu caption or of one level of a menu path: "&" marks, "..." and
// "…" and a trailing counter in parentheses removed, then `normalizar`.
QString textoDeMenu(const QString& caption);

}  // namespace Acervo
