// The compact form of a base and its index: written by the generator at build time, read at
// first use.
#include "help/AcervoCompacto.h"

#include <QHash>

#include <algorithm>

namespace Acervo {

namespace {

// Raised whenever the layout below changes, so that stale arrays are refused.
constexpr qint32 kVersao = 1;
// `inteiro` expects this mark where the reading stops, which catches most readings that have
// slipped out of step with the layout.
constexpr qint32 kFim = 0x41435256;  // after the last table

// Every text member and every list of a card, in one order for writing and reading.
template <typename I, typename T, typename L>
void cadaCampo(I& it, T&& texto, L&& lista) {
  // Fields carry no tag in the numbers, so this order is the format itself. Each of the 15 calls
  // writes at least one number, and `ler` relies on that 15 to bound the card count; a new field
  // changes both.
  texto(it.id);
  texto(it.tipo);
  texto(it.titulo);
  texto(it.menu);
  texto(it.modulo);
  texto(it.resumo);
  texto(it.quando);
  texto(it.video);
  lista(it.siglas);
  lista(it.passos);
  lista(it.dicas);
  lista(it.erros);
  lista(it.ver);
  lista(it.palavras);
  lista(it.perguntas);
}

// The order of a `QHash` can differ from run to run, so walking it directly would give different
// arrays for the same base.
template <typename K, typename V>
std::vector<K> chavesEmOrdem(const QHash<K, V>& h) {
  std::vector<K> out;
  out.reserve(size_t(h.size()));
  for (auto it = h.constBegin(); it != h.constEnd(); ++it) out.push_back(it.key());
  std::sort(out.begin(), out.end());
  return out;
}

// Gathers strings, string table, body and reals apart, because the table goes before the body yet
// is complete only after the last string. `pronto` joins them.
class Escritor {
 public:
  void numero(qint64 v) { corpo_.push_back(qint32(v)); }
  void real(double v) { reais_.push_back(v); }
  // A null string is -1; equal strings share one entry of the table.
  void texto(const QString& s) {
    // Null has to be caught before the lookup: `QHash` finds a null and an empty string equal, and
    // the difference would be lost.
    if (s.isNull()) {
      numero(-1);
      return;
    }
    auto achado = ids_.constFind(s);
    if (achado == ids_.constEnd()) {
      // The table holds two numbers per string, so half its size is the next index. Writing "ab"
      // and then "cde" gives index 0 with (0, 2) and index 1 with (3, 3), the offset 3 counting
      // the 0 after "ab".
      achado = ids_.insert(s, qint32(tabela_.size() / 2));
      tabela_.push_back(qint32(texto_.size()));
      tabela_.push_back(qint32(s.size()));
      for (const QChar c : s) texto_.push_back(c.unicode());
      texto_.push_back(0);
    }
    numero(*achado);
  }
  void lista(const QStringList& l) {
    numero(l.size());
    for (const QString& s : l) texto(s);
  }
  void inteiros(const std::vector<int>& v) {
    numero(qint64(v.size()));
    for (int i : v) numero(i);
  }

  // Call it once and last, since it moves the gathered arrays out of the writer.
  Compacto pronto() {
    Compacto c;
    c.texto = std::move(texto_);
    // Without any string there would be no element at all, and a C++ array cannot have size zero.
    if (c.texto.empty()) c.texto.push_back(0);
    // The order is version, number of strings, string table, body, end mark; the constructor of
    // `Leitor` reads the first three.
    c.numeros = {kVersao, qint32(tabela_.size() / 2)};
    c.numeros.insert(c.numeros.end(), tabela_.begin(), tabela_.end());
    c.numeros.insert(c.numeros.end(), corpo_.begin(), corpo_.end());
    c.numeros.push_back(kFim);
    c.reais = std::move(reais_);
    return c;
  }

 private:
  QHash<QString, qint32> ids_;
  std::vector<char16_t> texto_;
  std::vector<qint32> tabela_;  // offset and length per string
  std::vector<qint32> corpo_;
  std::vector<double> reais_;
};

// Reads what `Escritor` wrote. Every count is bounded by the numbers left, so a damaged form
// ends the reading instead of asking for memory it does not describe.
class Leitor {
 public:
  // Takes in the version and the string table, leaving `p_` at the first number of the body. A
  // wrong version only sets the flag, which also keeps the loop from running.
  Leitor(const char16_t* texto, size_t nTexto, const qint32* numeros, size_t nNumeros,
         const double* reais, size_t nReais)
      : p_(numeros), fim_(numeros + nNumeros), r_(reais), rFim_(reais + nReais) {
    if (numero() != kVersao) falhou_ = true;
    const qsizetype n = contagem(2);
    textos_.reserve(size_t(n));
    for (qsizetype i = 0; i < n && !falhou_; ++i) {
      const qint32 inicio = numero();
      const qint32 tamanho = numero();
      // The signs are tested before the casts, and the sum before the element is read. The sum
      // must stay below `nTexto` because the closing 0 lies there: offset 3 with length 3 needs at
      // least 7 units.
      if (inicio < 0 || tamanho < 0 || size_t(inicio) + size_t(tamanho) >= nTexto ||
          texto[size_t(inicio) + size_t(tamanho)] != 0) {
        falhou_ = true;
        break;
      }
      // Makes no copy: the string, and those copied from it, share the memory of the array.
      textos_.push_back(
          QString::fromRawData(reinterpret_cast<const QChar*>(texto + inicio), tamanho));
    }
  }

  bool falhou() const { return falhou_; }
  // Whether exactly the whole form was read.
  bool inteiro() { return !falhou_ && numero() == kFim && p_ == fim_ && r_ == rFim_; }

  // Past the end it returns 0 and sets a flag that is not cleared again, so callers can read on
  // and test for failure once at the end.
  qint32 numero() {
    if (p_ == fim_) {
      falhou_ = true;
      return 0;
    }
    return *p_++;
  }
  // A count of elements taking at least `porElemento` numbers each.
  qsizetype contagem(qsizetype porElemento = 1) {
    const qint32 v = numero();
    // With 20 numbers left and 15 per element, a count of 2 would need 30 and is refused. The 0
    // returned then makes the caller's loop empty.
    if (v < 0 || qsizetype(v) * porElemento > fim_ - p_) {
      falhou_ = true;
      return 0;
    }
    return v;
  }
  // An index below `limite`.
  int indice(qsizetype limite) {
    const qint32 v = numero();
    if (v < 0 || v >= limite) {
      falhou_ = true;
      return 0;
    }
    return v;
  }
  // Reals have their own cursor, so they must be taken in the order written but do not count among
  // the numbers left.
  double real() {
    if (r_ == rFim_) {
      falhou_ = true;
      return 0;
    }
    return *r_++;
  }
  QString texto() {
    const qint32 v = numero();
    if (v == -1) return QString();
    // The writer uses -1 for null; another negative value or an index past the table is damage.
    if (v < 0 || size_t(v) >= textos_.size()) {
      falhou_ = true;
      return QString();
    }
    return textos_[size_t(v)];
  }
  QStringList lista() {
    const qsizetype n = contagem();
    QStringList l;
    l.reserve(n);
    for (qsizetype i = 0; i < n; ++i) l.append(texto());
    return l;
  }
  // Every value must be an index below `limite`, so that the tables it points into can be used
  // without a further check.
  std::vector<int> inteiros(qsizetype limite) {
    const qsizetype n = contagem();
    std::vector<int> v;
    v.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) v.push_back(indice(limite));
    return v;
  }

 private:
  const qint32* p_;
  const qint32* fim_;
  const double* r_;
  const double* rFim_;
  bool falhou_ = false;
  std::vector<QString> textos_;
};

}  // namespace

// Writes in the very order in which `ler` reads. A change to one needs the same change in the
// other and a new `kVersao`.
Compacto compactar(const Base& base, const Indice& ix) {
  Escritor e;
  e.numero(qint64(base.itens.size()));
  for (const Item& it : base.itens)
    cadaCampo(
        it, [&](const QString& s) { e.texto(s); }, [&](const QStringList& l) { e.lista(l); });
  e.numero(base.sinonimos.size());
  for (const QString& k : chavesEmOrdem(base.sinonimos)) {
    e.texto(k);
    e.texto(base.sinonimos.value(k));
  }

  e.numero(qint64(ix.pesos.size()));
  for (const Pesos& p : ix.pesos) {
    // The values have no count of their own: the reader takes one real per term, so both lists
    // must be equally long. `posicao` is not written.
    e.lista(p.termos);
    for (double v : p.valores) e.real(v);
  }
  e.numero(ix.frequencia.size());
  for (const QString& k : chavesEmOrdem(ix.frequencia)) {
    e.texto(k);
    e.numero(ix.frequencia.value(k));
  }
  // One count serves `lista`, `de` and `para`, which run in parallel.
  e.numero(ix.frases.lista.size());
  for (qsizetype i = 0; i < ix.frases.lista.size(); ++i) {
    e.texto(ix.frases.lista[i].first);
    e.texto(ix.frases.lista[i].second);
    e.texto(ix.frases.de[size_t(i)]);
    e.texto(ix.frases.para[size_t(i)]);
  }
  e.numero(ix.frases.porPrimeira.size());
  for (const QString& k : chavesEmOrdem(ix.frases.porPrimeira)) {
    e.texto(k);
    e.inteiros(ix.frases.porPrimeira.value(k));
  }
  // Titles, title words and examples go without a count, as the reader expects one of each per
  // card.
  for (const QString& t : ix.titulos) e.texto(t);
  for (const QStringList& l : ix.palavrasDoTitulo) e.lista(l);
  for (const std::vector<QStringList>& ex : ix.exemplos) {
    e.numero(qint64(ex.size()));
    for (const QStringList& l : ex) e.lista(l);
  }
  // Goes before the buckets because the reader needs its size to check their term indices.
  e.lista(ix.vocabulario);
  e.numero(ix.baldes.size());
  for (const quint32 k : chavesEmOrdem(ix.baldes)) {
    const Indice::Balde& b = ix.baldes.value(k);
    // A key above the signed range is stored as a negative number, and the cast back to `quint32`
    // restores it: 4294967295 is written as -1.
    e.numero(qint32(k));
    e.inteiros(b.termos);
    e.numero(qint64(b.entradas.size()));
    for (const Indice::Entrada& en : b.entradas) {
      e.numero(en.cartao);
      e.numero(en.termo);
      e.real(en.peso);
      e.real(en.idf);
    }
  }
  e.numero(ix.comandos.size());
  for (const QString& k : chavesEmOrdem(ix.comandos)) {
    e.texto(k);
    e.inteiros(ix.comandos.value(k));
  }
  return e.pronto();
}

namespace {

// Checks little on the way, since a failed read yields zeros and empty values; the last line
// decides whether the result counts.
bool ler(Leitor& l, Base& base, Indice& ix) {
  const qsizetype n = l.contagem(15);
  base.itens.resize(size_t(n));
  for (Item& it : base.itens)
    cadaCampo(
        it, [&](QString& s) { s = l.texto(); }, [&](QStringList& v) { v = l.lista(); });
  const qsizetype nSinonimos = l.contagem(2);
  base.sinonimos.reserve(nSinonimos);
  for (qsizetype i = 0; i < nSinonimos; ++i) {
    // Read into a variable first because C++ does not fix the order in which arguments are
    // evaluated; two reads in one call could swap key and term.
    const QString k = l.texto();
    base.sinonimos.insert(k, l.texto());
  }

  // There must be one weight table per card, as the later loops run over the same `n`.
  if (l.contagem() != n) return false;
  ix.pesos.resize(size_t(n));
  for (Pesos& p : ix.pesos) {
    p.termos = l.lista();
    p.valores.reserve(size_t(p.termos.size()));
    for (qsizetype i = 0; i < p.termos.size(); ++i) p.valores.push_back(l.real());
  }
  const qsizetype nFrequencias = l.contagem(2);
  ix.frequencia.reserve(nFrequencias);
  for (qsizetype i = 0; i < nFrequencias; ++i) {
    const QString k = l.texto();
    ix.frequencia.insert(k, l.numero());
  }
  const qsizetype nFrases = l.contagem(4);
  ix.frases.lista.reserve(nFrases);
  for (qsizetype i = 0; i < nFrases; ++i) {
    QString de = l.texto();
    ix.frases.lista.append({std::move(de), l.texto()});
    ix.frases.de.push_back(l.texto());
    ix.frases.para.push_back(l.texto());
  }
  const qsizetype nPrimeiras = l.contagem(2);
  ix.frases.porPrimeira.reserve(nPrimeiras);
  for (qsizetype i = 0; i < nPrimeiras; ++i) {
    const QString k = l.texto();
    ix.frases.porPrimeira.insert(k, l.inteiros(nFrases));
  }
  ix.titulos.reserve(size_t(n));
  for (qsizetype c = 0; c < n; ++c) ix.titulos.push_back(l.texto());
  ix.palavrasDoTitulo.reserve(size_t(n));
  for (qsizetype c = 0; c < n; ++c) ix.palavrasDoTitulo.push_back(l.lista());
  ix.exemplos.resize(size_t(n));
  for (std::vector<QStringList>& ex : ix.exemplos) {
    ex.resize(size_t(l.contagem()));
    for (QStringList& w : ex) w = l.lista();
  }
  ix.vocabulario = l.lista();
  const qsizetype termos = ix.vocabulario.size();
  const qsizetype nBaldes = l.contagem(3);
  ix.baldes.reserve(nBaldes);
  for (qsizetype i = 0; i < nBaldes; ++i) {
    // `operator[]` creates the bucket, which is then filled in place. The key is read with
    // `numero`, as a negative value is valid here.
    Indice::Balde& b = ix.baldes[quint32(l.numero())];
    b.termos = l.inteiros(termos);
    // Only the two indices of an entry count towards the bound; its weight and idf come from the
    // reals.
    b.entradas.resize(size_t(l.contagem(2)));
    for (Indice::Entrada& en : b.entradas) {
      // Card and term are checked against the sizes read earlier, so a finished index holds no
      // reference outside its tables.
      en.cartao = l.indice(n);
      en.termo = l.indice(termos);
      en.peso = l.real();
      en.idf = l.real();
    }
  }
  const qsizetype nComandos = l.contagem(2);
  ix.comandos.reserve(nComandos);
  for (qsizetype i = 0; i < nComandos; ++i) {
    const QString k = l.texto();
    ix.comandos.insert(k, l.inteiros(n));
  }
  // Also refuses a form with numbers or reals left over. The call consumes the end mark, so it can
  // be made only once.
  return l.inteiro();
}

}  // namespace

bool descompactar(const char16_t* texto, size_t nTexto, const qint32* numeros, size_t nNumeros,
                  const double* reais, size_t nReais, Base& base, Indice& indice) {
  base.itens.clear();
  base.sinonimos.clear();
  // The cards and synonyms are about to change, so an index cached for the old contents must not
  // match this base.
  base.renovar();
  indice = Indice();
  Leitor l(texto, nTexto, numeros, nNumeros, reais, nReais);
  // The constructor may already have failed on the version or the string table, and then the body
  // is not read.
  if (!l.falhou() && ler(l, base, indice)) return true;
  // `ler` may have stopped with some cards and tables filled, so everything is emptied again and
  // the caller never gets half a base.
  base.itens.clear();
  base.sinonimos.clear();
  base.renovar();
  indice = Indice();
  return false;
}

}  // namespace Acervo
