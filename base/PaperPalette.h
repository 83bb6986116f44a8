#pragma once
// The colours of paper: black ink on white with the usual link blue, whatever the look of the
// program that writes the document (a text document left to its default would take the
// application palette, near white under the dark theme).
#include <QPalette>

namespace PaperPalette {
QPalette palette();
}  // namespace PaperPalette
