/*
 * Undoes the filters of a PDF stream one after another, feeding the output of each to the next.
 * decodificarStream reads the filter names and their parameter dictionaries as text, following
 * indirect references through the index, and pairs them by position. Each decoder works on whole
 * byte arrays, and Flate and LZW output then passes through the predictor. The Orcamento passed
 * along is shared with the caller: dictionary text and the output of every step are charged to it,
 * and once it refuses, the result is empty.
 */
#include "pdf/PdfFiltros.h"

#include <QList>
#include <cstdlib>

#include "pdf/PdfInflate.h"

namespace PdfText::interno {
namespace {

constexpr int kMaisFiltros = 8;  // a longer chain is no real file's

bool ehCharDeNome(char c) {
  return !ehBranco(c) && c != '/' && c != '[' && c != ']' && c != '<' && c != '>' && c != '(' &&
         c != ')';
}

// Position of the value of `chave` (a whole name) in a dictionary text, past blanks; -1.
qsizetype valorDe(QByteArrayView d, QByteArrayView chave) {
  // The key has to end where the match ends: a search for "/Filter" passes over "/FilterX" and
  // goes on to the next occurrence.
  for (qsizetype p = d.indexOf(chave); p >= 0; p = d.indexOf(chave, p + 1)) {
    const qsizetype q = p + chave.size();
    if (q < d.size() && ehCharDeNome(d[q])) continue;
    qsizetype v = q;
    while (v < d.size() && ehBranco(d[v])) ++v;
    return v < d.size() ? v : -1;
  }
  return -1;
}

// The value at `v` when it is an indirect reference: the referred object's text.
QByteArrayView seguir(QByteArrayView d, qsizetype v, const IndicePdf* indice, Orcamento& orc) {
  // A direct value gives a null view, which tells the caller to read the value in place.
  if (!indice || v < 0 || v >= d.size() || !ehDigito(d[v])) return {};
  const qint64 n = referenciaEm(d, v, nullptr, false);
  return n >= 0 ? indice->dict(qint32(n), orc) : QByteArrayView();
}

// The names of a /Filter value (a name or an array of names).
QList<QByteArray> nomesDeFiltro(QByteArrayView t) {
  QList<QByteArray> r;
  qsizetype i = 0;
  while (i < t.size() && ehBranco(t[i])) ++i;
  const bool lista = i < t.size() && t[i] == '[';
  for (; i < t.size() && r.size() <= kMaisFiltros; ++i) {
    // Without a "[" only one name belongs to the value: in "/FlateDecode /Length 20" the next key
    // must not be taken for a filter.
    if (t[i] == ']' || (!lista && !r.isEmpty())) break;
    if (t[i] != '/') continue;
    qsizetype q = i + 1;
    while (q < t.size() && ehCharDeNome(t[q])) ++q;
    r.push_back(fatia(t, i + 1, q - i - 1).toByteArray());
    i = q - 1;
  }
  return r;
}

// The dictionaries of a /DecodeParms value, one per filter ("null" gives an empty one).
QList<QByteArray> parametros(QByteArrayView t, const IndicePdf* indice, Orcamento& orc) {
  // Positions must stay in step with the filters: "[null << /Columns 5 >>]" gives an empty entry
  // and then the one for the second filter.
  QList<QByteArray> r;
  qsizetype i = 0;
  while (i < t.size() && ehBranco(t[i])) ++i;
  if (i < t.size() && t[i] == '<') {
    r.push_back(subDict(fatia(t, i), ""));
    return r;
  }
  if (i >= t.size() || t[i] != '[') return r;
  for (++i; i < t.size() && t[i] != ']' && r.size() <= kMaisFiltros;) {
    if (ehBranco(t[i])) {
      ++i;
    } else if (t[i] == '<' && i + 1 < t.size() && t[i + 1] == '<') {
      const QByteArray dentro = subDict(fatia(t, i), "");
      r.push_back(dentro);
      i += dentro.size() + 4;
    } else if (fatia(t, i).startsWith("null")) {
      r.push_back(QByteArray());
      i += 4;
    } else if (ehDigito(t[i])) {
      qsizetype fim = 0;
      const qint64 n = referenciaEm(t, i, &fim, false);
      if (n < 0) break;
      const QByteArrayView o = indice ? indice->dict(qint32(n), orc) : QByteArrayView();
      r.push_back(subDict(o, ""));
      i = fim;
    } else {
      break;
    }
  }
  return r;
}

int inteiro(QByteArrayView d, QByteArrayView chave, int padrao) {
  const qsizetype v = valorDe(d, chave);
  if (v < 0) return padrao;
  qsizetype q = v;
  while (q < d.size() && ehDigito(d[q])) ++q;
  bool ok = false;
  const int n = fatia(d, v, q - v).toByteArray().toInt(&ok);
  return ok ? n : padrao;
}

}  // namespace

QByteArray decodeAsciiHex(QByteArrayView b) {
  QByteArray r;
  r.reserve(b.size() / 2 + 1);
  // The high half of a byte awaiting its low half, or -1. An odd last digit counts as a high half:
  // "414>" gives 0x41 and 0x40.
  int meio = -1;
  for (char c : b) {
    if (c == '>') break;
    int v;
    if (ehDigito(c))
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      continue;
    if (meio < 0) {
      meio = v;
    } else {
      r += char(meio << 4 | v);
      meio = -1;
    }
  }
  if (meio >= 0) r += char(meio << 4);
  return r;
}

QByteArray decodeRunLength(QByteArrayView b, qint64 limite) {
  QByteArray r;
  qsizetype i = 0;
  while (i < b.size() && r.size() < limite) {
    // A length byte of 2 copies the next 3 bytes, 254 repeats the next byte 3 times, and 128 ends
    // the data.
    const int n = uchar(b[i++]);
    if (n == 128) break;
    if (n < 128) {
      r += fatia(b, i, n + 1);
      i += n + 1;
    } else if (i < b.size()) {
      r.append(257 - n, b[i++]);
    }
  }
  return r.left(limite);
}

QByteArray decodeLzw(QByteArrayView b, bool early, qint64 limite) {
  QByteArray r;
  // The table as (previous code, last byte) pairs: each code expands by walking back.
  QList<int> anterior(4096);
  QList<uchar> ultimo(4096), primeiro(4096);
  QList<int> tamanho(4096);
  for (int i = 0; i < 256; ++i) {
    anterior[i] = -1;
    ultimo[i] = primeiro[i] = uchar(i);
    tamanho[i] = 1;
  }
  // Codes 256 (clear) and 257 (end) have no entry, so new ones start at 258. antigo is the
  // previous code, -1 right after a clear.
  int proximo = 258, largura = 9, antigo = -1;
  quint32 acumulado = 0;
  int bits = 0;
  QByteArray buffer;
  for (qsizetype i = 0; i < b.size() && r.size() < limite; ++i) {
    acumulado = (acumulado << 8) | uchar(b[i]);
    bits += 8;
    while (bits >= largura && r.size() < limite) {
      // At most 19 bits are pending (11 left over and 8 new), so bits shifted out of the 32-bit
      // accumulator were used already.
      const int codigo = int((acumulado >> (bits - largura)) & ((1u << largura) - 1));
      bits -= largura;
      if (codigo == 256) {
        proximo = 258;
        largura = 9;
        antigo = -1;
        continue;
      }
      if (codigo == 257) return r.left(limite);
      int c = codigo;
      if (c > proximo || (c == proximo && antigo < 0)) return r.left(limite);  // damaged
      if (antigo >= 0 && proximo < 4096) {
        anterior[proximo] = antigo;
        primeiro[proximo] = primeiro[antigo];
        // A code equal to proximo names the entry being made here: after 65, code 258 means "A"
        // plus its own first byte, so "AA".
        ultimo[proximo] = c == proximo ? primeiro[antigo] : primeiro[c];
        tamanho[proximo] = tamanho[antigo] + 1;
        ++proximo;
      }
      buffer.resize(tamanho[c]);
      for (int k = tamanho[c] - 1; k >= 0; --k) {
        buffer[k] = char(ultimo[c]);
        c = anterior[c];
      }
      r += buffer;
      // codigo, because the walk above has taken c down to -1.
      antigo = codigo;
      // With early change the code width grows one entry sooner: from 9 to 10 bits at proximo 511
      // instead of 512.
      const int limiteLargura = (1 << largura) - (early ? 1 : 0);
      if (proximo >= limiteLargura && largura < 12) ++largura;
    }
  }
  return r.left(limite);
}

QByteArray desfazerPreditor(const QByteArray& dados, int preditor, int cores, int bits,
                            int colunas) {
  if (preditor < 2 || cores < 1 || cores > 32 || bits < 1 || bits > 16 || colunas < 1 ||
      colunas > (1 << 20))
    return dados;
  const int bpp = std::max(1, cores * bits / 8);
  const qsizetype linha = (qsizetype(colunas) * cores * bits + 7) / 8;
  if (linha > dados.size()) return dados;  // not one whole row: no row buffers to spend
  if (preditor == 2) {
    if (bits != 8) return dados;
    QByteArray r = dados;
    // Left to right in place, so each byte adds the neighbour already restored; sums wrap at 256
    // and a partial last row stays as it is.
    for (qsizetype l = 0; l + linha <= r.size(); l += linha)
      for (qsizetype i = bpp; i < linha; ++i)
        r[l + i] = char(uchar(r[l + i]) + uchar(r[l + i - bpp]));
    return r;
  }
  if (preditor < 10) return dados;
  QByteArray r;
  r.reserve(dados.size());
  QByteArray acima(linha, '\0'), atual(linha, '\0');
  for (qsizetype p = 0; p + 1 <= dados.size(); p += linha + 1) {
    // Each row starts with its own filter type, which decides here whatever the predictor from 10
    // to 15 says. With 5 one-byte columns a row takes 6 bytes.
    const int tipo = uchar(dados[p]);
    // A short last row is computed as if padded with zeros, but only its n real bytes are kept.
    const qsizetype n = std::min(linha, dados.size() - p - 1);
    for (qsizetype i = 0; i < linha; ++i) {
      const int x = i < n ? uchar(dados[p + 1 + i]) : 0;
      const int a = i >= bpp ? uchar(atual[i - bpp]) : 0;
      const int bb = uchar(acima[i]);
      const int c = i >= bpp ? uchar(acima[i - bpp]) : 0;
      int v = x;
      switch (tipo) {
        case 1:
          v = x + a;
          break;
        case 2:
          v = x + bb;
          break;
        case 3:
          v = x + (a + bb) / 2;
          break;
        case 4: {
          const int pp = a + bb - c, pa = std::abs(pp - a), pb = std::abs(pp - bb),
                    pc = std::abs(pp - c);
          // Takes the neighbour nearest to a + bb - c, ties going to a, then bb: for a=50, bb=60,
          // c=58 the estimate is 52 and a wins.
          v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? bb : c);
          break;
        }
        default:
          break;
      }
      atual[i] = char(v);
    }
    r += atual.left(n);
    // The old row above becomes the buffer for the next one; each byte is overwritten before it is
    // read.
    std::swap(acima, atual);
  }
  return r;
}

QByteArray decodificarStream(QByteArrayView dict, QByteArrayView dados, Orcamento& orc,
                             const IndicePdf* indice) {
  if (orc.esgotado() || !orc.gastarVarrido(dict.size())) return {};
  const qsizetype vf = valorDe(dict, "/Filter");
  if (vf < 0) {
    if (!orc.gastarDecodificado(dados.size())) return {};
    return dados.toByteArray();
  }
  const QByteArrayView ref = seguir(dict, vf, indice, orc);
  const QList<QByteArray> filtros = nomesDeFiltro(ref.isNull() ? fatia(dict, vf) : ref);
  const qsizetype vp = valorDe(dict, "/DecodeParms");
  QList<QByteArray> parms;
  if (vp >= 0) {
    const QByteArrayView pr = seguir(dict, vp, indice, orc);
    parms = parametros(pr.isNull() ? fatia(dict, vp) : pr, indice, orc);
  }
  QByteArray r = dados.toByteArray();
  for (int i = 0; i < filtros.size() && i < kMaisFiltros; ++i) {
    const QByteArray& f = filtros[i];
    const QByteArray p = i < parms.size() ? parms[i] : QByteArray();
    const qint64 limite = kSaidaMaximaStream;
    if (f == "FlateDecode" || f == "Fl") {
      // inflateRaw starts past the two-byte zlib header; shorter data gives nothing.
      r = r.size() >= 2 ? inflateRaw(fatia(r, 2)) : QByteArray();
    } else if (f == "LZWDecode" || f == "LZW") {
      r = decodeLzw(r, inteiro(p, "/EarlyChange", 1) != 0, limite);
    } else if (f == "ASCII85Decode" || f == "A85") {
      r = decodeAscii85(r);
    } else if (f == "ASCIIHexDecode" || f == "AHx") {
      r = decodeAsciiHex(r);
    } else if (f == "RunLengthDecode" || f == "RL") {
      r = decodeRunLength(r, limite);
    } else {
      return {};  // an image (or unknown) filter: nothing of text behind it
    }
    if (f == "FlateDecode" || f == "Fl" || f == "LZWDecode" || f == "LZW")
      r = desfazerPreditor(r, inteiro(p, "/Predictor", 1), inteiro(p, "/Colors", 1),
                           inteiro(p, "/BitsPerComponent", 8), inteiro(p, "/Columns", 1));
    // Charged after each filter, so a chain that keeps expanding stops at the first step beyond
    // the budget.
    if (!orc.gastarDecodificado(r.size())) return {};
  }
  return r;
}

}  // namespace PdfText::interno
