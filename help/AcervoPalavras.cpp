// Question words: stems, stop words, synonym phrases, canonical words, the bounded edit
// distance and the match quality of two words.
#include <algorithm>

#include "help/Acervo.h"
#include "help/AcervoInterno.h"

namespace Acervo {

// Rules run from the longest ending to the shortest and the first that fits returns, so "valores"
// meets "res" before the bare "s". The endings have no accents because words come in the form
// normalizar() gives. "medicoes" becomes "medicao", "jovens" becomes "jovem" and "valores" becomes
// "valor". Words of up to three letters stay whole.
QString radical(QString w) {
  const qsizetype n = w.size();
  if (n <= 3) return w;
  const auto fim = [&](const char* s) { return w.endsWith(QLatin1String(s)); };
  if (fim("coes")) return w.left(n - 4) + QLatin1String("cao");
  if (fim("oes") || fim("aes")) return w.left(n - 3) + QLatin1String("ao");
  if (fim("ais")) return w.left(n - 3) + QLatin1String("al");
  if (fim("eis")) return w.left(n - 3) + QLatin1String("el");
  if (fim("ns")) return w.left(n - 2) + QLatin1Char('m');
  // The length test keeps this rule for words of six letters or more: "flores" gives "flor", while
  // "cores" falls through to the next rule and gives "core".
  if (fim("res") && n >= 6) return w.left(n - 2);
  if (fim("s") && !fim("ss")) return w.left(n - 1);
  return w;
}

// Compared with normalised words, so the entries are lower-case and without accents: "voce",
// "nao". The set is built at the first call and then shared.
const QSet<QString>& paradas() {
  static const QSet<QString> set = [] {
    // "da" stands twice in the list as it was written; the set holds it once.
    static const char* const lista[] = {
        "a",        "o",         "as",    "os",     "um",       "uma",      "uns",      "umas",
        "de",       "do",        "da",    "dos",    "das",      "no",       "na",       "nos",
        "nas",      "em",        "para",  "pra",    "pro",      "por",      "pelo",     "pela",
        "com",      "sem",       "que",   "qual",   "quais",    "como",     "onde",     "quando",
        "e",        "ou",        "se",    "eu",     "meu",      "minha",    "meus",     "minhas",
        "me",       "mim",       "voce",  "vc",     "ele",      "ela",      "isso",     "isto",
        "esse",     "essa",      "este",  "esta",   "aquele",   "aquela",   "ao",       "aos",
        "ser",      "estar",     "fazer", "faco",   "faz",      "fazendo",  "feito",    "consigo",
        "consegue", "conseguir", "posso", "pode",   "podem",    "quero",    "queria",   "preciso",
        "precisa",  "tem",       "tenho", "ter",    "ja",       "mais",     "muito",    "ate",
        "so",       "tambem",    "nao",   "dar",    "the",      "marvendo", "programa", "sistema",
        "aqui",     "agora",     "algum", "alguma", "cada",     "todo",     "toda",     "todos",
        "todas",    "lo",        "la",    "los",    "las",      "lhe",      "sobre",    "entre",
        "depois",   "antes",     "usar",  "uso",    "utilizar", "existe",   "ha",       "vou",
        "vai",      "devo",      "deve",  "seria",  "sao",      "foi",      "fica",     "ficar",
        "certo",    "correto",   "jeito", "forma",  "maneira",  "modo",     "favor",    "ajuda",
        "ajudar",   "duvida",    "oi",    "ola",    "bom",      "dia",      "da"};
    QSet<QString> s;
    for (const char* p : lista) s.insert(QString::fromLatin1(p));
    return s;
  }();
  return set;
}

// The words are dropped in their written form, before any stemming. Order and repeats are kept,
// and a question made of stop words alone gives an empty list.
QStringList palavrasDaPergunta(const QString& pergunta) {
  QStringList out;
  const QSet<QString>& stop = paradas();
  for (const QString& w : normalizar(pergunta).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (!stop.contains(w)) out << w;
  return out;
}

// Synonyms of a single word are left out here, as canonicasDe() looks them up word by word. Longer
// phrases come first, so a phrase is replaced before a shorter one contained in it can break it
// up.
QList<std::pair<QString, QString>> frasesDe(const Base& base) {
  QList<std::pair<QString, QString>> out;
  for (auto it = base.sinonimos.constBegin(); it != base.sinonimos.constEnd(); ++it)
    if (it.key().contains(QLatin1Char(' '))) out.append({it.key(), it.value()});
  // The hash has no order of its own: equal lengths go by phrase, then term, so the table
  // (and every search that uses it) is the same in every run.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (a.first.size() != b.first.size()) return a.first.size() > b.first.size();
    if (a.first != b.first) return a.first < b.first;
    return a.second < b.second;
  });
  return out;
}

// Everything is indexed by position in lista, so the three tables must keep the same order. The
// blanks around each phrase make a plain substring search match whole words only. porPrimeira
// gives, for a first word, the positions of the phrases that open with it.
Frases::Frases(QList<std::pair<QString, QString>> frases) : lista(std::move(frases)) {
  for (qsizetype i = 0; i < lista.size(); ++i) {
    de.push_back(QLatin1Char(' ') + lista[i].first + QLatin1Char(' '));
    para.push_back(QLatin1Char(' ') + lista[i].second + QLatin1Char(' '));
    porPrimeira[lista[i].first.section(QLatin1Char(' '), 0, 0)].push_back(int(i));
  }
}

// Builds the phrase tables anew at each call. For many texts with one list, keep a Frases and call
// the other overload.
QStringList canonizar(const Base& base, const QString& texto, bool semParadas,
                      const QList<std::pair<QString, QString>>& frases) {
  return canonizar(base, texto, semParadas, Frases(frases));
}

// An open-addressed hash table: a slot holds a hash and an index into chaves_ and palavras_, and a
// negative index marks a free slot. Entries are never removed here, so a search may stop at the
// first free slot. What is stored depends on the phrases, the base and the stop-word choice of the
// first use, so one memory must serve a single combination of them.
MemoriaDePalavras::Palavra& MemoriaDePalavras::de(QStringView w, const Frases& frases) {
  // Grows before the table is more than 70% full, which keeps a free slot for the probe to end at.
  // With 64 slots and 44 words held, 45 * 10 exceeds 64 * 7 and the table doubles. Sizes are
  // powers of two, as the masks need.
  if (vagas_.empty() || (palavras_.size() + 1) * 10 > vagas_.size() * 7) {
    std::vector<Vaga> maiores(std::max<size_t>(64, vagas_.size() * 2));
    for (const Vaga& v : vagas_) {
      if (v.indice < 0) continue;
      size_t i = v.hash & (maiores.size() - 1);
      while (maiores[i].indice >= 0) i = (i + 1) & (maiores.size() - 1);
      // The stored hash spares hashing the words again, but the slot must be found anew because
      // the mask has changed.
      maiores[i] = v;
    }
    vagas_ = std::move(maiores);
  }
  const size_t h = qHash(w);
  size_t i = h & (vagas_.size() - 1);
  while (vagas_[i].indice >= 0) {
    if (vagas_[i].hash == h && chaves_[size_t(vagas_[i].indice)] == w)
      return palavras_[size_t(vagas_[i].indice)];
    i = (i + 1) & (vagas_.size() - 1);
  }
  // The index is taken before the two push_backs, so it names the entry they are about to add to
  // both lists.
  vagas_[i] = {h, int(palavras_.size())};
  chaves_.push_back(w.toString());
  Palavra nova;
  const auto achadas = frases.porPrimeira.constFind(chaves_.back());
  if (achadas != frases.porPrimeira.constEnd()) nova.frases = *achadas;
  palavras_.push_back(std::move(nova));
  return palavras_.back();
}

namespace {

// The blank-separated words of a text, as views into it.
template <typename F>
void cadaPalavra(QStringView t, F&& f) {
  qsizetype i = 0;
  const qsizetype n = t.size();
  while (i < n) {
    while (i < n && t[i] == QLatin1Char(' ')) ++i;
    const qsizetype inicio = i;
    while (i < n && t[i] != QLatin1Char(' ')) ++i;
    if (i > inicio) f(t.mid(inicio, i - inicio));
  }
}

// The stop-word test sees the word as written, before synonyms. A synonym of several words yields
// the stem of each part. A single word is stemmed and the stem looked up once more, so a plural
// can reach a synonym listed under its singular.
QStringList canonicasDe(const Base& base, const QString& w, bool semParadas) {
  QStringList out;
  if (semParadas && paradas().contains(w)) return out;
  const QString termo = base.sinonimos.value(w, w);
  if (termo.contains(QLatin1Char(' '))) {
    for (const QString& parte : termo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      out << radical(parte);
  } else {
    const QString r = radical(termo);
    out << base.sinonimos.value(r, r);
  }
  return out;
}

}  // namespace

// Phrases are replaced first, over the whole text, and only then is each word turned into its
// canonical words. Without a memory from the caller, a local one serves this text alone.
QStringList canonizar(const Base& base, const QString& texto, bool semParadas, const Frases& frases,
                      MemoriaDePalavras* memoria) {
  MemoriaDePalavras local;
  MemoriaDePalavras& m = memoria ? *memoria : local;
  // Only a phrase whose first word is a word of the text can match, and a term put in can
  // bring the first word of a later phrase: those are tried, in the table's order.
  std::vector<char>& candidata = m.candidatas(frases);
  // Starts past the last phrase. If no word of the text opens a phrase it stays there, and the
  // text is never copied.
  int primeira = int(candidata.size());
  if (!frases.porPrimeira.isEmpty())
    cadaPalavra(texto, [&](QStringView w) {
      for (int i : m.de(w, frases).frases) {
        candidata[size_t(i)] = 1;
        primeira = std::min(primeira, i);
      }
    });
  QString trocado;
  if (primeira < int(candidata.size())) {
    QString t = QLatin1Char(' ') + texto + QLatin1Char(' ');
    bool trocou = false;
    for (int i = primeira; i < int(candidata.size()); ++i) {
      if (!candidata[size_t(i)]) continue;
      // Each mark is cleared as it is tried, and new ones are set only further on, so the table is
      // left blank for the next text.
      candidata[size_t(i)] = 0;
      // The mark only says that the first word occurred. The whole phrase must still stand in the
      // text as earlier replacements have left it.
      if (!t.contains(frases.de[size_t(i)])) continue;
      t.replace(frases.de[size_t(i)], frases.para[size_t(i)]);
      trocou = true;
      cadaPalavra(frases.lista[i].second, [&](QStringView w) {
        for (int j : m.de(w, frases).frases)
          if (j > i) candidata[size_t(j)] = 1;
      });
    }
    if (trocou) trocado = t;
  }
  QStringList out;
  cadaPalavra(trocado.isNull() ? QStringView(texto) : QStringView(trocado), [&](QStringView w) {
    MemoriaDePalavras::Palavra& p = m.de(w, frases);
    // An empty list is a valid result, that of a stop word, so a flag and not emptiness tells
    // whether the work was done.
    if (!p.pronta) {
      p.canonicas = canonicasDe(base, w.toString(), semParadas);
      p.pronta = true;
    }
    out += p.canonicas;
  });
  return out;
}

// Insertions, deletions, substitutions and swaps of two neighbours cost 1 each: "lote" and "loet"
// are at distance 1. A result above limite means only "too far" and need not be the true distance,
// so compare with <= limite.
int distancia(const QString& a, const QString& b, int limite) {
  const int la = int(a.size());
  const int lb = int(b.size());
  if (std::abs(la - lb) > limite) return limite + 1;
  if (la == 0) return lb;
  std::vector<int> antes(lb + 1), anterior(lb + 1), atual(lb + 1);
  for (int j = 0; j <= lb; ++j) anterior[j] = j;
  for (int i = 1; i <= la; ++i) {
    atual[0] = i;
    int menor = i;
    for (int j = 1; j <= lb; ++j) {
      const int custo = a[i - 1] == b[j - 1] ? 0 : 1;
      int v = std::min({anterior[j] + 1, atual[j - 1] + 1, anterior[j - 1] + custo});
      // A swap reaches back two rows, which is why three are kept.
      if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        v = std::min(v, antes[j - 2] + 1);
      atual[j] = v;
      menor = std::min(menor, v);
    }
    // Once a whole row is above the limit no later cell can come back under it: the row before
    // holds at least limite, and a swap from there adds 1.
    if (menor > limite) return limite + 1;
    // The two swaps rotate the rows without copying, so the finished row is in anterior, also
    // after the last pass.
    std::swap(antes, anterior);
    std::swap(anterior, atual);
  }
  return anterior[lb];
}

// Symmetric in its arguments, as the comparisons work on the shorter and the longer word. "lote"
// against "loteamento" is a prefix of four letters and gives 0.7; from six letters on a prefix
// gives 0.85.
double qualidade(const QString& p, const QString& t) {
  if (p == t) return 1.0;
  const QString& s = p.size() <= t.size() ? p : t;
  const QString& l = p.size() <= t.size() ? t : p;
  if (s.size() >= 4 && l.startsWith(s)) return s.size() >= 6 ? 0.85 : 0.7;
  if (s.size() < 5) return 0;
  qsizetype c = 0;
  while (c < s.size() && s[c] == l[c]) ++c;
  const qsizetype m = s.size();
  // Same beginning, different ending: "certificado" and "certificacao" share 9 letters, and 9 >=
  // 11 - 3, so 0.75.
  if (c >= 6 && c >= m - 3) return 0.75;
  if (c >= 2) {
    // Typing slips: two are allowed when the shorter word has eight letters or more, otherwise
    // one. "planta" and "plamta" share "pla" and differ by one letter, so 0.65. At least two equal
    // first letters are required.
    const int k = m >= 8 ? 2 : 1;
    if (distancia(p, t, k) <= k) return 0.65;
  }
  return 0;
}

}  // namespace Acervo
