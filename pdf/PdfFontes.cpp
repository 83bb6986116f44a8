/*
 * Builds a FontePdf from a font dictionary: bytes per code, the text of each code, widths,
 * encoding and the width of a space. lerFonte drives the steps in a fixed order, with helpers that
 * scan the dictionary text directly and write into the same FontePdf. /ToUnicode and /W are first
 * gathered as lists of definitions and then expanded by resolver, which lets the later definition
 * win at a bounded cost. The width of a space is looked up last, because it needs the finished
 * text, encoding and widths, the latter already scaled for Type 3.
 */
#include "pdf/PdfFontes.h"

#include <QList>

#include "pdf/PdfCodificacoes.h"

namespace PdfText::interno {
namespace {

constexpr quint64 kMaiorCodigo = 0xFFFF;
constexpr quint64 kCodigosPorFaixa = 65536;

// Definitions of codes in file order, the later one winning. Resolved from the last to
// the first, each code taken once: a map with thousands of full-size ranges costs no
// more than the 65,536 codes it can hold.
struct Definicao {
  quint64 lo, hi;  // hi clipped to the largest code kept
  qsizetype indice;
};

template <typename F>
void resolver(const QList<Definicao>& defs, F&& atribuir) {
  if (defs.isEmpty()) return;
  // proximo[c] leads to the first code from c on that is still free. Index 65536 is an end mark:
  // no definition covers it, so it stays free and stops the search.
  QList<quint32> proximo(int(kMaiorCodigo) + 2);
  for (int i = 0; i < proximo.size(); ++i) proximo[i] = quint32(i);
  auto achar = [&](quint32 c) {
    quint32 r = c;
    while (proximo[r] != r) r = proximo[r];
    // Shortens the path just walked, so later searches over taken codes are quick.
    while (proximo[c] != r) {
      const quint32 n = proximo[c];
      proximo[c] = r;
      c = n;
    }
    return r;
  };
  for (qsizetype i = defs.size() - 1; i >= 0; --i) {
    const Definicao& d = defs[i];
    if (d.lo > kMaiorCodigo || d.hi < d.lo) continue;
    // With 10 to 20 and then a later 15 alone, 15 is taken first; the wider range then fills 10 to
    // 14, skips to 16 and goes on to 20.
    for (quint32 c = achar(quint32(d.lo)); c <= d.hi; c = achar(c)) {
      atribuir(d, c);
      proximo[c] = c + 1;
    }
  }
}

bool ehHex(char c) {
  return ehDigito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct Hex {
  qsizetype ini = 0, fim = 0;  // the digits
  qsizetype depois = 0;        // past the closing ">"
};

// "<" hex+ ">" at p.
bool hexEm(QByteArrayView t, qsizetype p, Hex& h) {
  if (p >= t.size() || t[p] != '<') return false;
  qsizetype q = p + 1;
  while (q < t.size() && ehHex(t[q])) ++q;
  if (q == p + 1 || q >= t.size() || t[q] != '>') return false;
  h = {p + 1, q, q + 1};
  return true;
}

qsizetype pularBrancos(QByteArrayView t, qsizetype p) {
  while (p < t.size() && ehBranco(t[p])) ++p;
  return p;
}

// The text of a destination: its bytes in pairs, big-endian UTF-16 units.
QString textoHex(QByteArrayView t, const Hex& h) {
  const QByteArray b = QByteArray::fromHex(fatia(t, h.ini, h.fim - h.ini).toByteArray());
  QString s;
  s.reserve(b.size() / 2);
  // A pair of surrogates stays two units, so "D835DC00" is one character outside the BMP. A lone
  // last byte is dropped.
  for (qsizetype i = 0; i + 1 < b.size(); i += 2)
    s += QChar(char16_t((uchar(b[i]) << 8) | uchar(b[i + 1])));
  return s;
}

quint32 valor(QByteArrayView t, const Hex& h) {
  return hex32(fatia(t, h.ini, h.fim - h.ini));
}

// Each block between `abre` and `fecha`, shortest first, left to right.
QList<QByteArrayView> blocos(QByteArrayView t, QByteArrayView abre, QByteArrayView fecha) {
  QList<QByteArrayView> r;
  qsizetype pos = 0;
  for (;;) {
    const qsizetype a = t.indexOf(abre, pos);
    if (a < 0) break;
    const qsizetype f = t.indexOf(fecha, a + abre.size());
    if (f < 0) break;  // no later block can close either
    r.push_back(fatia(t, a + abre.size(), f - a - abre.size()));
    pos = f + fecha.size();
  }
  return r;
}

// Leftmost, non-overlapping matches of n hexadecimal strings separated by blanks.
template <typename F>
void paresHex(QByteArrayView t, int n, F&& achou) {
  qsizetype p = 0;
  while ((p = t.indexOf('<', p)) >= 0) {
    Hex h[3];
    qsizetype q = p;
    bool ok = true;
    for (int k = 0; k < n && ok; ++k) {
      if (k) q = pularBrancos(t, q);
      ok = hexEm(t, q, h[k]);
      if (ok) q = h[k].depois;
    }
    if (!ok) {
      // One character on, not past the strings read: in "<01> x <02> <0041>" the pair starting at
      // "<02>" is still found.
      ++p;
      continue;
    }
    achou(h, p, q);
    p = q;
  }
}

void lerToUnicode(QByteArrayView cmap, FontePdf& f) {
  // textos and destinos grow together, so one index serves both. indice >= 0 means a text; a range
  // stores -1 - index, so index 0 becomes -1 and index 3 becomes -4.
  QList<Definicao> defs;
  QList<QString> textos;    // single codes: their text
  QList<quint32> destinos;  // ranges: their first destination
  auto codigo = [&](quint64 c, const QString& texto) {
    if (c > kMaiorCodigo) return;
    defs.push_back({c, c, textos.size()});
    textos.push_back(texto);
    destinos.push_back(0);
  };
  // Single codes come first and ranges after them, so where both define a code the range wins.
  for (QByteArrayView b : blocos(cmap, "beginbfchar", "endbfchar"))
    paresHex(b, 2, [&](const Hex* h, qsizetype, qsizetype) {
      codigo(valor(b, h[0]), textoHex(b, h[1]));
    });
  for (QByteArrayView b : blocos(cmap, "beginbfrange", "endbfrange")) {
    // Ranges with an array, then (with those removed) ranges with one destination.
    QByteArray resto;
    qsizetype copiado = 0;
    qsizetype p = 0;
    Proxima fechaColchete(b, "]");
    while ((p = b.indexOf('<', p)) >= 0) {
      Hex h0, h1;
      qsizetype q = p;
      bool ok = hexEm(b, q, h0);
      if (ok) ok = hexEm(b, pularBrancos(b, h0.depois), h1);
      if (ok) {
        q = pularBrancos(b, h1.depois);
        ok = q < b.size() && b[q] == '[';
      }
      const qsizetype fecha = ok ? fechaColchete.em(q + 1) : -1;
      if (!ok || fecha < 0) {
        ++p;
        continue;
      }
      // The strings of the array go to consecutive codes: "<05> <07> [<0041> <0042> <0043>]" makes
      // 5 "A", 6 "B" and 7 "C".
      quint64 c = valor(b, h0);
      const QByteArrayView lista = fatia(b, q + 1, fecha - q - 1);
      qsizetype r = 0;
      while ((r = lista.indexOf('<', r)) >= 0) {
        Hex e;
        if (!hexEm(lista, r, e)) {
          ++r;
          continue;
        }
        codigo(c++, textoHex(lista, e));
        r = e.depois;
      }
      // Leaves the array range out of resto; three strings inside the brackets would otherwise be
      // read as a range with one destination.
      resto += fatia(b, copiado, p - copiado);
      copiado = fecha + 1;
      p = fecha + 1;
    }
    resto += fatia(b, copiado);
    paresHex(resto, 3, [&](const Hex* h, qsizetype, qsizetype) {
      const quint64 lo = valor(resto, h[0]), hi = valor(resto, h[1]);
      if (hi < lo || lo > kMaiorCodigo) return;
      // resolver indexes its table by these codes, so the end must not pass kMaiorCodigo.
      const quint64 ultimo = qMin(qMin(hi, lo + kCodigosPorFaixa - 1), kMaiorCodigo);
      defs.push_back({lo, ultimo, -1 - destinos.size()});
      textos.push_back(QString());
      destinos.push_back(valor(resto, h[2]));
    });
  }
  resolver(defs, [&](const Definicao& d, quint32 c) {
    if (d.indice >= 0) {
      f.toUnicode.insert(c, textos[d.indice]);
    } else {
      const quint32 destino = destinos[-1 - d.indice];
      // The destination moves with the code: "<20> <22> <0041>" gives 0x22 the text "C".
      f.toUnicode.insert(c, QString(QChar(char16_t((destino + (c - quint32(d.lo))) & 0xFFFF))));
    }
  });
}

double numeroLargura(QByteArrayView t) {
  bool ok = false;
  const double v = t.toByteArray().toDouble(&ok);
  return ok ? v : 0.0;
}

quint64 semSinal(QByteArrayView t) {
  bool ok = false;
  const uint v = t.toByteArray().toUInt(&ok);
  return ok ? v : 0;
}

QList<QByteArrayView> tokens(QByteArrayView t) {
  QList<QByteArrayView> r;
  qsizetype i = 0;
  while (i < t.size()) {
    if (ehBranco(t[i])) {
      ++i;
      continue;
    }
    // Brackets are tokens of their own even without blanks: "1[500 600]" gives "1", "[", "500",
    // "600" and "]".
    if (t[i] == '[' || t[i] == ']') {
      r.push_back(fatia(t, i, 1));
      ++i;
      continue;
    }
    const qsizetype ini = i;
    while (i < t.size() && !ehBranco(t[i]) && t[i] != '[' && t[i] != ']') ++i;
    r.push_back(fatia(t, ini, i - ini));
  }
  return r;
}

void lerW(QByteArrayView desc, FontePdf& f) {
  const qsizetype w = desc.indexOf(QByteArrayView("/W"));
  if (w < 0) return;
  const qsizetype a = desc.indexOf('[', w);
  if (a < 0) return;
  int prof = 1;
  qsizetype q = a + 1;
  // Counts the depth, since the inner lists of widths have their own brackets and the first "]"
  // need not be the last.
  for (; q < desc.size(); ++q) {
    if (desc[q] == '[')
      ++prof;
    else if (desc[q] == ']' && --prof == 0)
      break;
  }
  const qsizetype fim = q < desc.size() ? q : qMax(a + 1, desc.size() - 1);
  const QList<QByteArrayView> tk = tokens(fatia(desc, a + 1, fim - a - 1));
  QList<Definicao> defs;
  QList<double> valores;
  qsizetype i = 0;
  while (i < tk.size()) {
    // Two forms: "1 [500 600] 10 12 250" gives code 1 the width 500, code 2 the width 600, and
    // codes 10 to 12 the width 250.
    quint64 c = semSinal(tk[i]);
    if (i + 1 < tk.size() && tk[i + 1] == QByteArrayView("[")) {
      qsizetype j = i + 2;
      for (; j < tk.size() && tk[j] != QByteArrayView("]"); ++j, ++c) {
        if (c > kMaiorCodigo) continue;
        defs.push_back({c, c, valores.size()});
        valores.push_back(numeroLargura(tk[j]));
      }
      i = j + 1;
    } else if (i + 2 < tk.size()) {
      const quint64 ultimo = semSinal(tk[i + 1]);
      if (ultimo >= c && c <= kMaiorCodigo) {
        defs.push_back(
            {c, qMin(qMin(ultimo, c + kCodigosPorFaixa - 1), kMaiorCodigo), valores.size()});
        valores.push_back(numeroLargura(tk[i + 2]));
      }
      // All three tokens are passed even when the range was refused, or the next entry would start
      // in the middle of this one.
      i += 3;
    } else {
      break;
    }
  }
  resolver(defs, [&](const Definicao& d, quint32 c) { f.larguras.insert(c, valores[d.indice]); });
}

// "/FirstChar" blanks digits, and "/Widths" blanks* "[" ... "]": the first of each.
void lerWidths(QByteArrayView d, FontePdf& f) {
  qint64 primeiro = -1;
  for (qsizetype p = d.indexOf(QByteArrayView("/FirstChar")); p >= 0 && primeiro < 0;
       p = d.indexOf(QByteArrayView("/FirstChar"), p + 1)) {
    qsizetype q = p + 10;
    const qsizetype b = pularBrancos(d, q);
    if (b == q) continue;
    qsizetype e = b;
    while (e < d.size() && ehDigito(d[e])) ++e;
    if (e > b) primeiro = qint64(semSinal(fatia(d, b, e - b)));
  }
  if (primeiro < 0) return;
  for (qsizetype p = d.indexOf(QByteArrayView("/Widths")); p >= 0;
       p = d.indexOf(QByteArrayView("/Widths"), p + 1)) {
    const qsizetype a = pularBrancos(d, p + 7);
    if (a >= d.size() || d[a] != '[') continue;
    const qsizetype fecha = d.indexOf(']', a + 1);
    if (fecha < 0) return;  // no later array can close either
    // "/FirstChar 32" with "[250 333]" gives 32 the width 250 and 33 the width 333.
    quint64 c = quint64(primeiro);
    for (QByteArrayView v : tokens(fatia(d, a + 1, fecha - a - 1))) {
      if (c <= kMaiorCodigo) f.larguras.insert(quint32(c), numeroLargura(v));
      ++c;
    }
    return;
  }
}

const char16_t* tabelaPadrao(QByteArrayView nome) {
  if (nome == "WinAnsiEncoding") return kWinAnsi;
  if (nome == "MacRomanEncoding") return kMacRoman;
  if (nome == "StandardEncoding") return kStandard;
  return nullptr;
}

// The name that follows `chave` directly ("/Encoding /WinAnsiEncoding"), or empty.
QByteArrayView nomeApos(QByteArrayView d, QByteArrayView chave) {
  const qsizetype p = d.indexOf(chave);
  if (p < 0) return {};
  const qsizetype q = pularBrancos(d, p + chave.size());
  // A dictionary or a reference after the key gives empty, which is how lerCodificacao knows to
  // look for one.
  if (q >= d.size() || d[q] != '/') return {};
  qsizetype e = q + 1;
  while (e < d.size() && !ehBranco(d[e]) && d[e] != '/' && d[e] != '[' && d[e] != ']' &&
         d[e] != '<' && d[e] != '>' && d[e] != '(' && d[e] != ')')
    ++e;
  return fatia(d, q + 1, e - q - 1);
}

// A one-byte font's encoding: a standard one by name, or a dictionary (direct or
// indirect) with a /BaseEncoding and /Differences. Without one, WinAnsi, which agrees
// with Latin-1 wherever Latin-1 has a printable character.
void lerCodificacao(const IndicePdf& indice, QByteArrayView d, Orcamento& orc, FontePdf& f) {
  const char16_t* base = kWinAnsi;
  QByteArrayView enc;
  const QByteArrayView nome = nomeApos(d, "/Encoding");
  // Declared out here because enc is a view into it and is read to the end of the function.
  QByteArray direto;
  if (!nome.isEmpty()) {
    if (const char16_t* t = tabelaPadrao(nome)) base = t;
  } else if (d.contains(QByteArrayView("/Encoding"))) {
    direto = subDict(d, "/Encoding");
    enc = direto;
    if (enc.isEmpty()) {
      const int ref = refApos(d, "/Encoding");
      if (ref >= 0) enc = indice.dict(ref, orc);
    }
    if (const char16_t* t = tabelaPadrao(nomeApos(enc, "/BaseEncoding"))) base = t;
  }
  f.temCodificacao = true;
  for (int c = 0; c < 256; ++c) f.codificacao[c] = base[c];
  // enc is empty for an encoding given by name, which ends here with the standard table alone.
  const qsizetype p = enc.indexOf(QByteArrayView("/Differences"));
  if (p < 0) return;
  const qsizetype a = enc.indexOf('[', p);
  const qsizetype fecha = a < 0 ? -1 : enc.indexOf(']', a);
  if (fecha < 0) return;
  const QByteArrayView lista = fatia(enc, a + 1, fecha - a - 1);
  // A number sets the code and each name moves it on by one: "[96 /grave /a]" defines 96 and 97.
  qint64 codigo = 0;
  qsizetype i = 0;
  while (i < lista.size()) {
    if (ehBranco(lista[i])) {
      ++i;
    } else if (ehDigito(lista[i])) {
      qsizetype e = i;
      while (e < lista.size() && ehDigito(lista[e]) && e - i < 6) ++e;
      codigo = fatia(lista, i, e - i).toByteArray().toLongLong();
      i = e;
    } else if (lista[i] == '/') {
      qsizetype e = i + 1;
      while (e < lista.size() && !ehBranco(lista[e]) && lista[e] != '/') ++e;
      const QByteArrayView glifo = fatia(lista, i + 1, e - i - 1);
      // A name that is not known stores 0 in place of the standard table's character. Codes above
      // 255 are counted but not stored.
      if (codigo >= 0 && codigo < 256) f.codificacao[codigo] = unicodeDoGlifo(glifo);
      ++codigo;
      i = e;
    } else {
      ++i;
    }
  }
}

}  // namespace

quint32 hex32(QByteArrayView d) {
  quint64 v = 0;
  for (char c : d) {
    // Expects digits that ehHex accepted. Setting bit 0x20 turns capitals into small letters: "F"
    // becomes "f" and then 15.
    const int n = ehDigito(c) ? c - '0' : (c | 0x20) - 'a' + 10;
    v = (v << 4) | quint64(n);
    // Tested at each digit, before the 64-bit value could wrap; leading zeros do no harm.
    if (v > 0xFFFFFFFFull) return 0;
  }
  return quint32(v);
}

FontePdf lerFonte(const IndicePdf& indice, qint32 numero, Orcamento& orc) {
  FontePdf f;
  const QByteArrayView d = indice.dict(numero, orc);
  if (d.contains(QByteArrayView("/Type0"))) f.bytesPorCodigo = 2;
  const int tu = refApos(d, "/ToUnicode");
  if (tu >= 0) {
    // Held by name because the blocks of lerToUnicode are views into it.
    const QByteArray cmap = indice.stream(tu, orc);
    lerToUnicode(cmap, f);
  }
  if (f.bytesPorCodigo == 2) {
    const QByteArrayView chave("/DescendantFonts");
    qint64 desc = -1;
    for (qsizetype p = d.indexOf(chave); p >= 0 && desc < 0; p = d.indexOf(chave, p + 1)) {
      const qsizetype a = pularBrancos(d, p + chave.size());
      if (a < d.size() && d[a] == '[') desc = referenciaEm(d, a + 1, nullptr, false);
    }
    if (desc >= 0) {
      const QByteArrayView dd = indice.dict(qint32(desc), orc);
      lerW(dd, f);
      // Codes the /W array leaves out have the default width, 1000 unless /DW says.
      const qint64 dw = inteiroApos(dd, "/DW");
      f.larguraPadrao = dw >= 0 && dw < 100000 ? double(dw) : 1000.0;
    }
  }
  // Runs after lerW and writes straight into the map, so its widths replace those of the same
  // codes.
  lerWidths(d, f);
  if (f.bytesPorCodigo == 1) lerCodificacao(indice, d, orc, f);
  // Type 3 glyph widths are in glyph space: the font matrix makes them text space.
  if (d.contains(QByteArrayView("/Type3"))) {
    const qsizetype m = d.indexOf(QByteArrayView("/FontMatrix"));
    const qsizetype a = m < 0 ? -1 : d.indexOf('[', m);
    if (a >= 0) {
      const QList<QByteArrayView> tk = tokens(fatia(d, a + 1, d.indexOf(']', a) - a - 1));
      const double escala = tk.isEmpty() ? 0.001 : numeroLargura(tk[0]);
      // Brings the widths to thousandths, as in the other fonts: a matrix starting with 0.01 makes
      // 50 into 500, and 0.001 changes nothing.
      if (escala > 0 && escala < 1)
        for (double& w : f.larguras) w *= escala * 1000;
    }
  }
  for (quint32 c = 0; c < 256; ++c) {
    const auto tu = f.toUnicode.constFind(c);
    // The text from /ToUnicode decides where there is one, then the encoding, and only without
    // either is it code 32.
    const bool branco = tu != f.toUnicode.cend()
                            ? tu.value() == QLatin1String(" ")
                            : (f.temCodificacao ? f.codificacao[c] == U' ' : c == 32);
    // A blank code without a width is passed over, and the lowest one that has a width is taken.
    if (branco && f.larguras.contains(c)) {
      f.larguraEspaco = f.larguras.value(c);
      break;
    }
  }
  return f;
}

}  // namespace PdfText::interno
