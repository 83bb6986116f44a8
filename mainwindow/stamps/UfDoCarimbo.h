#pragma once
// The state named in a drawing's identification blocks, as its two-letter code.
#include <QString>

class CadCanvas;

// The first block whose `estado` (trimmed, upper-cased, accents dropped) is a state code
// or a state name; empty without a drawing or a recognisable state.
QString ufDoCarimbo(CadCanvas* canvas);
