/*
 * Scans the bytes of a PDF for "N G obj" headers, records where each object's dictionary and
 * stream data lie, and serves them on request. The constructor first indexes the objects stored
 * plainly in the file, then lerObjStms unpacks the object streams, with comprimidosPelaXref
 * settling which copy of a number counts; that order matters, because both later passes read the
 * table the scan filled. Entries hold offsets into two buffers, the file and the unpacked text, so
 * look-ups copy nothing until they must. Dictionary reads and stream decoding draw on an
 * Orcamento, and once it is spent they give empty results. The free functions parse references,
 * names and strings inside those texts.
 */
#include "pdf/PdfObjetos.h"

#include <algorithm>

#include <QPair>

#include "pdf/PdfFiltros.h"
#include "pdf/PdfInflate.h"

namespace PdfText::interno {

// The limit is tested after each digit, so the 64-bit sum cannot overflow however long the run is.
// 2147483647 is returned as it is, 2147483648 gives 0, and so does a byte that is not a digit.
qint32 numero32(QByteArrayView d) {
  qint64 v = 0;
  for (char c : d) {
    if (!ehDigito(c)) return 0;
    v = v * 10 + (c - '0');
    if (v > 2147483647) return 0;
  }
  return qint32(v);
}

namespace {

bool ehCrLf(char c) {
  return c == '\r' || c == '\n';
}

// Length of the run of bytes of one class starting at p.
template <typename F>
qsizetype corrida(QByteArrayView t, qsizetype p, F classe) {
  qsizetype q = p;
  while (q < t.size() && classe(t[q])) ++q;
  return q - p;
}

}  // namespace

// `fim` is written only on success. An object number too large for 32 bits comes back as 0, not
// -1, since the syntax did match.
qint64 referenciaEm(QByteArrayView t, qsizetype p, qsizetype* fim, bool brancoAntes) {
  qsizetype q = p;
  qsizetype n = corrida(t, q, ehBranco);
  if (!n && brancoAntes) return -1;
  q += n;
  const qsizetype numIni = q;
  n = corrida(t, q, ehDigito);
  if (!n) return -1;
  q += n;
  const qsizetype numFim = q;
  // The first round takes blanks and the generation, the second only the blanks before "R". In "12
  // 0 R" the generation 0 is checked for and dropped, and 12 is returned.
  for (int parte = 0; parte < 2; ++parte) {
    n = corrida(t, q, ehBranco);
    if (!n) return -1;
    q += n;
    if (parte == 0) {
      n = corrida(t, q, ehDigito);
      if (!n) return -1;
      q += n;
    }
  }
  if (q >= t.size() || t[q] != 'R') return -1;
  if (fim) *fim = q + 1;
  return numero32(fatia(t, numIni, numFim - numIni));
}

IndicePdf indexarObjetos(const QByteArray& arquivo) {
  return IndicePdf(arquivo);
}

// Headers "N G obj" are taken left to right; each body runs to the next "endobj". All
// searches move forward only (or are cached per position), so overlapping or unclosed
// objects cost no rescans.
IndicePdf::IndicePdf(const QByteArray& arquivo, Orcamento* orc) : dados_(arquivo) {
  const QByteArrayView d(dados_);
  const qsizetype n = d.size();
  // Proxima relies on positions that do not decrease; mFim meets this because `o` only moves
  // forward.
  Proxima endobj(d, "endobj"), stream(d, "stream");
  qsizetype busca = 0;  // end of the last header: headers never overlap
  qsizetype esProx = d.indexOf(QByteArrayView("endstream"));
  qsizetype esUltimo = -1;
  // Several headers can share one "stream" keyword or one data end. These caches keep the result
  // of the backward walk for the last position seen, so a long run of blanks or line ends is not
  // walked again for each header.
  qsizetype cacheS = -1, cacheG = -1, cacheFim = -1, cacheFimLimpo = -1;
  qsizetype o = 0;
  while ((o = d.indexOf(QByteArrayView("obj"), o)) >= 0) {
    const qsizetype mFim = o + 3;
    // A longer word such as "object" is no header.
    if (mFim < n && ehPalavra(d[mFim])) {
      o += 1;
      continue;
    }
    // Backwards from "obj": blanks, generation, blanks, number; never into the last header.
    qsizetype q = o;
    while (q > busca && ehBranco(d[q - 1])) --q;
    const qsizetype a1 = q;
    while (q > busca && ehDigito(d[q - 1])) --q;
    const qsizetype a2 = q;
    while (q > busca && ehBranco(d[q - 1])) --q;
    const qsizetype numFim = q;
    while (q > busca && ehDigito(d[q - 1])) --q;
    // For "12 0 obj" at offset 0, o is 5, a1 4, a2 3, numFim 2 and q 0. Each equality means a
    // missing part: the blank before "obj", the generation, the blank before it, or the number.
    // The "obj" inside "endobj" fails the first test.
    if (a1 == o || a2 == a1 || numFim == a2 || q == numFim) {
      o += 1;
      continue;
    }
    const qint32 numero = numero32(fatia(d, q, numFim - q));
    busca = mFim;
    const qsizetype e = endobj.em(mFim);
    // With no "endobj" ahead, no later header can be closed either, so the scan ends and this
    // object is not indexed.
    if (e < 0) break;

    Entrada ent;
    ent.dictIni = mFim;
    ent.dictFim = e;
    const qsizetype s = stream.em(mFim);
    if (s >= 0 && s + 6 <= e) {
      if (s != cacheS) {
        qsizetype t = s;
        while (t > 0 && ehBranco(d[t - 1])) --t;
        cacheS = s;
        cacheG = t >= 2 && d[t - 1] == '>' && d[t - 2] == '>' ? t - 2 : -1;
      }
      // The keyword counts only when ">>" stands before it, blanks aside, and that ">>" lies in
      // this object's body. This rejects the word inside other text and the tail of "endstream".
      if (cacheG >= mFim) {
        ent.temStream = true;
        ent.dictFim = s;
        qsizetype ini = s + 6;
        // The line end after the keyword (CR LF, LF or CR) is not part of the data.
        if (ini < e && d[ini] == '\r') ++ini;
        if (ini < e && d[ini] == '\n') ++ini;
        // Finds the last "endstream" that fits before this "endobj". The ends `e` never decrease,
        // so the search position can be kept from one object to the next. One left from an earlier
        // object lies before `ini`, and the data then runs to `e`.
        while (esProx >= 0 && esProx + 9 <= e) {
          esUltimo = esProx;
          esProx = d.indexOf(QByteArrayView("endstream"), esProx + 9);
        }
        const qsizetype fim = esUltimo >= ini ? esUltimo : e;
        if (fim != cacheFim) {
          qsizetype t = fim;
          while (t > 0 && ehCrLf(d[t - 1])) --t;
          cacheFim = fim;
          cacheFimLimpo = t;
        }
        ent.dadosIni = ini;
        // Trimming line ends can step back past the start of an empty stream; the maximum keeps
        // the length from going negative.
        ent.dadosFim = std::max(ini, cacheFimLimpo);
      }
    }
    // A later object of the same number replaces the earlier one, as incremental updates append
    // new versions to the file.
    entradas_.insert(numero, ent);
    // Resumes right after the header, not after the body, so a header inside an unclosed object is
    // still found.
    o = mFim;
  }
  if (orc) {
    lerObjStms(*orc);
  } else {
    Orcamento proprio(dados_.size());
    lerObjStms(proprio);
  }
}

// "/N" does not match inside "/Names", and an occurrence without digits after it is passed over
// for the next one. At most 12 digits are taken, which always fits 64 bits.
qint64 inteiroApos(QByteArrayView d, QByteArrayView chave) {
  for (qsizetype p = d.indexOf(chave); p >= 0; p = d.indexOf(chave, p + 1)) {
    qsizetype q = p + chave.size();
    if (q < d.size() && (ehPalavra(d[q]) || d[q] == '.' || d[q] == '-')) continue;
    while (q < d.size() && ehBranco(d[q])) ++q;
    qsizetype e = q;
    while (e < d.size() && ehDigito(d[e]) && e - q < 12) ++e;
    if (e == q) continue;
    return fatia(d, q, e - q).toByteArray().toLongLong();
  }
  return -1;
}

// Each object stream's header holds N pairs "number offset"; the objects follow from
// /First on, each running to the next one's offset.
void IndicePdf::lerObjStms(Orcamento& orc) {
  QList<qint32> caixas;
  for (auto it = entradas_.cbegin(); it != entradas_.cend(); ++it) {
    if (!it->temStream) continue;
    const QByteArrayView d(dados_.constData() + it->dictIni, it->dictFim - it->dictIni);
    if (d.contains(QByteArrayView("/ObjStm"))) caixas.push_back(it.key());
  }
  // Hash order is arbitrary. Sorting makes the outcome repeatable: when two object streams hold
  // the same number, the one with the higher object number wins.
  std::sort(caixas.begin(), caixas.end());
  const QHash<qint32, bool> naXref =
      caixas.isEmpty() ? QHash<qint32, bool>() : comprimidosPelaXref(orc);
  // Kept apart until the end, so that the `contains` test below sees only objects stored plainly
  // in the file.
  QHash<qint32, Entrada> novos;
  for (const qint32 caixa : caixas) {
    if (orc.esgotado()) break;
    const Entrada e = entradas_.value(caixa);
    const QByteArrayView d(dados_.constData() + e.dictIni, e.dictFim - e.dictIni);
    const qint64 n = inteiroApos(d, "/N"), primeiro = inteiroApos(d, "/First");
    const QByteArray s = stream(caixa, orc);
    // Also covers a missing /N or /First, both read as -1.
    if (n <= 0 || primeiro < 0 || primeiro > s.size()) continue;
    QList<QPair<qint32, qint64>> pares;
    const QByteArrayView cab = fatia(QByteArrayView(s), 0, primeiro);
    qsizetype i = 0;
    qint64 numeros[2];
    int k = 0;
    while (i < cab.size() && pares.size() < n) {
      while (i < cab.size() && ehBranco(cab[i])) ++i;
      const qsizetype ini = i;
      while (i < cab.size() && ehDigito(cab[i]) && i - ini < 12) ++i;
      if (i == ini) break;
      numeros[k++] = fatia(cab, ini, i - ini).toByteArray().toLongLong();
      if (k == 2) {
        // The offset must lie within the decoded data; a pair that fails is dropped and the next
        // object's range is still taken from the pairs kept.
        if (numeros[0] <= 2147483647 && numeros[1] <= s.size() - primeiro)
          pares.push_back({qint32(numeros[0]), numeros[1]});
        k = 0;
      }
    }
    const qsizetype base = comprimidos_.size();
    comprimidos_ += s;
    for (int j = 0; j < pares.size(); ++j) {
      const qint64 ini = primeiro + pares[j].second;
      // With /First 11 and the header "11 0 12 57", object 11 spans bytes 11 to 68 and object 12
      // runs from 68 to the end. Offsets that go backwards give an empty range.
      qint64 fim = j + 1 < pares.size() ? primeiro + pares[j + 1].second : s.size();
      if (fim < ini) fim = ini;
      if (entradas_.contains(pares[j].first) && !naXref.value(pares[j].first, false)) continue;
      Entrada x;
      // temStream stays false, so stream() never applies these offsets, which belong to
      // comprimidos_, to the file's bytes.
      x.comprimido = true;
      x.dictIni = base + ini;
      x.dictFim = base + fim;
      novos.insert(pares[j].first, x);
    }
  }
  for (auto it = novos.cbegin(); it != novos.cend(); ++it) entradas_.insert(it.key(), it.value());
}

// Each cross-reference stream in file order, a later one (an update) overriding earlier
// entries: rows of /W field widths, type 2 rows being objects in object streams.
QHash<qint32, bool> IndicePdf::comprimidosPelaXref(Orcamento& orc) const {
  QList<QPair<qsizetype, qint32>> xrefs;
  for (auto it = entradas_.cbegin(); it != entradas_.cend(); ++it) {
    if (!it->temStream || it->comprimido) continue;
    const QByteArrayView d(dados_.constData() + it->dictIni, it->dictFim - it->dictIni);
    if (d.contains(QByteArrayView("/XRef"))) xrefs.push_back({it->dictIni, it.key()});
  }
  std::sort(xrefs.begin(), xrefs.end());
  QHash<qint32, bool> r;
  for (const auto& x : xrefs) {
    const Entrada e = entradas_.value(x.second);
    const QByteArrayView d(dados_.constData() + e.dictIni, e.dictFim - e.dictIni);
    const qsizetype w = d.indexOf(QByteArrayView("/W"));
    const qsizetype a = w < 0 ? -1 : d.indexOf('[', w);
    const qsizetype f = a < 0 ? -1 : d.indexOf(']', a);
    if (f < 0) continue;
    int larguras[3] = {0, 0, 0};
    int k = 0;
    for (const QByteArray& t : fatia(d, a + 1, f - a - 1).toByteArray().simplified().split(' '))
      if (k < 3 && !t.isEmpty()) larguras[k++] = qBound(0, t.toInt(), 8);
    const int linha = larguras[0] + larguras[1] + larguras[2];
    // A row of zero bytes would never advance `pos`, leaving the loop below bound only by the
    // count the file declares.
    if (k != 3 || linha == 0) continue;
    // /Index pairs (first number, count); without it, 0 to /Size.
    QList<qint64> indice;
    const qsizetype ix = d.indexOf(QByteArrayView("/Index"));
    const qsizetype ia = ix < 0 ? -1 : d.indexOf('[', ix);
    const qsizetype ifim = ia < 0 ? -1 : d.indexOf(']', ia);
    if (ifim >= 0)
      for (const QByteArray& t :
           fatia(d, ia + 1, ifim - ia - 1).toByteArray().simplified().split(' '))
        if (!t.isEmpty()) indice.push_back(t.toLongLong());
    if (indice.size() < 2) indice = {0, qMax<qint64>(0, inteiroApos(d, "/Size"))};
    const QByteArray s = stream(x.second, orc);
    // Big-endian field: bytes 01 2C give 300. The row loop has already checked that the whole row
    // lies in `s`.
    auto campo = [&](qsizetype at, int n) {
      quint64 v = 0;
      for (int b = 0; b < n; ++b) v = (v << 8) | uchar(s[at + b]);
      return v;
    };
    qsizetype pos = 0;
    for (int p = 0; p + 1 < indice.size(); p += 2) {
      // `pos` runs on across the sections. With /W [1 2 1] a row is 4 bytes, and /Index [10 3]
      // assigns the first three rows to objects 10, 11 and 12. The size test stops a count larger
      // than the data.
      for (qint64 i = 0; i < indice[p + 1] && pos + linha <= s.size(); ++i, pos += linha) {
        // A type field of width 0 means type 1, an object stored plainly.
        const quint64 tipo = larguras[0] ? campo(pos, larguras[0]) : 1;
        const qint64 numero = indice[p] + i;
        if (numero < 0 || numero > 2147483647) continue;
        // False is stored too, so a newer table can undo an older one's claim that the object is
        // compressed.
        r.insert(qint32(numero), tipo == 2);
      }
    }
  }
  return r;
}

// extractTextToUnicode collects pages in this order, so it also decides the order of the text.
QList<qint32> IndicePdf::numeros() const {
  QList<qint32> r = entradas_.keys();
  std::sort(r.begin(), r.end());
  return r;
}

// The view points into the index's own buffers and must not outlive it. Every call is charged the
// full length, repeated ones included.
QByteArrayView IndicePdf::dict(qint32 numero, Orcamento& orc) const {
  const auto it = entradas_.constFind(numero);
  if (it == entradas_.cend()) return {};
  const qsizetype len = it->dictFim - it->dictIni;
  if (!orc.gastarVarrido(len)) return {};
  const QByteArray& fonte = it->comprimido ? comprimidos_ : dados_;
  return QByteArrayView(fonte.constData() + it->dictIni, len);
}

QByteArray IndicePdf::stream(qint32 numero, Orcamento& orc) const {
  const auto it = entradas_.constFind(numero);
  if (it == entradas_.cend() || !it->temStream) return {};
  const QByteArrayView d(dados_);
  return decodificarStream(fatia(d, it->dictIni, it->dictFim - it->dictIni),
                           fatia(d, it->dadosIni, it->dadosFim - it->dadosIni), orc, this);
}

// The dictionary is copied, so the result may outlive the index. temStream can be true with an
// empty stream, for instance when the budget ran out.
ObjPdf IndicePdf::objeto(qint32 numero, Orcamento& orc) const {
  ObjPdf o;
  const auto it = entradas_.constFind(numero);
  if (it == entradas_.cend()) return o;
  o.dict = dict(numero, orc).toByteArray();
  o.temStream = it->temStream;
  o.stream = stream(numero, orc);
  return o;
}

// Each call gets a fresh budget, so these calls do not count against one the caller holds.
ObjPdf IndicePdf::objeto(qint32 numero) const {
  Orcamento orc(dados_.size());
  return objeto(numero, orc);
}

QByteArray aplicarFiltros(QByteArrayView dict, QByteArrayView dados, Orcamento& orc,
                          bool comAbreviados) {
  if (orc.esgotado() || !orc.gastarVarrido(dict.size())) return {};
  QByteArray r;
  const bool a85 = dict.contains(QByteArrayView("/ASCII85Decode")) ||
                   (comAbreviados && dict.contains(QByteArrayView("/A85")));
  const bool flate = dict.contains(QByteArrayView("/FlateDecode")) ||
                     (comAbreviados && dict.contains(QByteArrayView("/Fl")));
  if (a85) {
    r = decodeAscii85(dados);
    // From here `dados` views `r`. The inflated result is complete before it is assigned to `r`,
    // so the view stays valid while it is read.
    if (flate) dados = r;
  }
  if (flate) {
    // inflateRaw expects bare DEFLATE data, so the two-byte zlib header is skipped.
    r = dados.size() >= 2 ? inflateRaw(fatia(dados, 2)) : QByteArray();
  } else if (!a85) {
    r = dados.toByteArray();
  }
  // Charged after decoding: output larger than what is left is dropped whole and the budget drops
  // to zero.
  if (!orc.gastarDecodificado(r.size())) return {};
  return r;
}

QByteArray subDict(QByteArrayView t, QByteArrayView chave) {
  const qsizetype p = t.indexOf(chave);
  if (p < 0) return {};
  const qsizetype depoisChave = p + chave.size();
  const qsizetype o = t.indexOf(QByteArrayView("<<"), depoisChave);
  if (o < 0) return {};
  // Only blanks may stand between the key and "<<". A value given by reference therefore yields
  // empty, on which subDictOuRef falls back to refApos.
  for (qsizetype i = depoisChave; i < o; ++i)
    if (!ehBranco(t[i])) return {};
  int prof = 0;
  qsizetype q = o;
  for (;;) {
    if (q >= t.size() - 1) {
      const qsizetype len = q - 2 - (o + 2) + 1;
      return len > 0 ? fatia(t, o + 2, len).toByteArray() : QByteArray();
    }
    if (t[q] == '<' && t[q + 1] == '<') {
      ++prof;
      q += 2;
    } else if (t[q] == '>' && t[q + 1] == '>') {
      // In "<</A<</B 1>>/C 2>>" the first ">>" takes the depth from 2 to 1 and the second, met at
      // depth 1, closes the dictionary. The outer marks are left out of the result.
      if (prof == 1) return fatia(t, o + 2, q - o - 2).toByteArray();
      --prof;
      q += 2;
    } else {
      ++q;
    }
  }
}

// Occurrences not followed by a reference are skipped. "/Contents 4 0 R" gives 4, while "/Contents
// [4 0 R]" gives -1, which sends conteudoDaPagina to its array branch.
int refApos(QByteArrayView t, QByteArrayView chave) {
  for (qsizetype p = t.indexOf(chave); p >= 0; p = t.indexOf(chave, p + 1)) {
    const qint64 r = referenciaEm(t, p + chave.size());
    if (r >= 0) return int(r);
  }
  return -1;
}

QByteArray decodeLiteralBytes(QByteArrayView b) {
  QByteArray r;
  r.reserve(b.size());
  for (qsizetype i = 0; i < b.size(); ++i) {
    const char c = b[i];
    if (c != '\\') {
      r += c;
      continue;
    }
    // A lone backslash at the end is kept as a byte.
    if (i + 1 >= b.size()) {
      r += '\\';
      break;
    }
    const char e = b[++i];
    switch (e) {
      case 'n':
        r += '\n';
        break;
      case 'r':
        r += '\r';
        break;
      case 't':
        r += '\t';
        break;
      case 'b':
        r += '\b';
        break;
      case 'f':
        r += '\f';
        break;
      default:
        if (e >= '0' && e <= '7') {
          int v = e - '0';
          // Takes at most three octal digits in all: "\101" gives 65 ("A"), and in "\1012" the 2
          // is an ordinary character. The mask below cuts "\777", 511, to 255.
          for (int k = 0; k < 2 && i + 1 < b.size() && b[i + 1] >= '0' && b[i + 1] <= '7'; ++k)
            v = v * 8 + (b[++i] - '0');
          r += char(v & 0xFF);
        } else {
          r += e;  // "(", ")", "\" and any other byte stand for themselves
        }
    }
  }
  return r;
}

QString decodeLiteralString(QByteArrayView b) {
  return QString::fromLatin1(decodeLiteralBytes(b));
}

QByteArray decodeAscii85(QByteArrayView b) {
  QByteArray r;
  r.reserve(b.size() / 5 * 4 + 4);
  quint32 digitos[5];
  int n = 0;
  // Five base-85 digits make one big-endian 32-bit value: "9jqo^" has the digits 24, 73, 80, 78,
  // 61 and gives "Man ". Values past 32 bits wrap, which is defined for unsigned numbers.
  auto grupo = [&](int usados) {
    quint32 v = 0;
    for (int k = 0; k < 5; ++k) v = v * 85u + digitos[k];
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    r.append(bytes, usados);
  };
  for (char c : b) {
    if (c == '~') break;
    // "z" stands for four zero bytes only between groups. Inside a group it is skipped, like line
    // breaks and other bytes outside "!" to "u".
    if (c == 'z' && n == 0) {
      r.append(4, '\0');
    } else if (c >= '!' && c <= 'u') {
      digitos[n++] = quint32(c - '!');
      if (n == 5) {
        grupo(4);
        n = 0;
      }
    }
  }
  // A final group of n digits yields n - 1 bytes, so a single digit yields none. Padding with the
  // highest digit makes up for the digits cut off: "9jqo" gives "Man", where padding with 0 would
  // give "Mam".
  if (n >= 2) {
    for (int k = n; k < 5; ++k) digitos[k] = 84;
    grupo(n - 1);
  }
  return r;
}

}  // namespace PdfText::interno
