// The card index and the ranking of a question against it.
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "help/Acervo.h"
#include "help/AcervoInterno.h"

namespace Acervo {

namespace {

// The section sign marks a command-word term: normalisation turns it into a blank, so no
// word of a text can begin with it.
const QChar kSecao(0x00A7);

// How-to words: a question holding one lifts the recipes.
const QSet<QString>& kComo() {
  // Entries are written without accents because they are compared with words already in normal
  // form.
  static const QSet<QString> set{
      QStringLiteral("como"),         QStringLiteral("passo"),   QStringLiteral("passos"),
      QStringLiteral("procedimento"), QStringLiteral("fazer"),   QStringLiteral("faco"),
      QStringLiteral("etapas"),       QStringLiteral("roteiro"), QStringLiteral("tutorial")};
  return set;
}

// Keeps the first occurrence of each word, in order, so a repeated word counts once in the lengths
// the scoring divides by.
QStringList semRepetir(const QStringList& palavras) {
  QStringList out;
  QSet<QString> vistas;
  for (const QString& w : palavras)
    if (!vistas.contains(w)) {
      vistas.insert(w);
      out << w;
    }
  return out;
}

// Gives the field's weight to each canonical word of two or more characters. Weights do not add up
// across fields: a word in both title (10) and steps (1.5) stays at 10, as `elevar` keeps the
// larger.
void somarTexto(Pesos& p, const Base& base, const QString& texto, double peso, const Frases& frases,
                MemoriaDePalavras& memoria) {
  if (texto.isEmpty()) return;
  for (const QString& w : canonizar(base, normalizar(texto), true, frases, &memoria))
    if (w.size() >= 2) p.elevar(w, peso);
}

}  // namespace

// Works in two passes: the first weighs the words of each card and counts in how many cards each
// term occurs, the second fills the buckets. They cannot be merged, since the rarity factor needs
// the finished counts.
std::unique_ptr<Indice> novoIndice(const Base& base) {
  auto ix = std::make_unique<Indice>();
  ix->frases = Frases(frasesDe(base));
  const auto& frases = ix->frases;
  MemoriaDePalavras memoria;  // stop words dropped
  const qsizetype n = qsizetype(base.itens.size());
  ix->pesos.reserve(n);
  for (const Item& c : base.itens) {
    Pesos p;
    p.posicao.reserve(128);
    somarTexto(p, base, c.titulo, 10, frases, memoria);
    somarTexto(p, base, c.palavras.join(QLatin1Char(' ')), 7, frases, memoria);
    somarTexto(p, base, c.perguntas.join(QLatin1Char(' ')), 7, frases, memoria);
    somarTexto(p, base, c.menu, 4, frases, memoria);
    somarTexto(p, base, c.resumo, 4, frases, memoria);
    somarTexto(p, base, c.quando, 2, frases, memoria);
    somarTexto(p, base, c.modulo, 2, frases, memoria);
    somarTexto(p, base, c.passos.join(QLatin1Char(' ')), 1.5, frases, memoria);
    somarTexto(p, base, c.dicas.join(QLatin1Char(' ')), 1.2, frases, memoria);
    somarTexto(p, base, c.erros.join(QLatin1Char(' ')), 1.2, frases, memoria);
    for (const QString& s : c.siglas) p.elevar(kSecao + normalizar(s), 40);
    // A card's `termos` holds no duplicates, so this counts cards, not occurrences.
    for (const QString& t : std::as_const(p.termos)) ++ix->frequencia[t];
    p.posicao = QHash<QString, int>();  // only for filling the table
    ix->pesos.push_back(std::move(p));

    const QString titulo = normalizar(c.titulo);
    ix->titulos.push_back(titulo);
    ix->palavrasDoTitulo.push_back(semRepetir(canonizar(base, titulo, true, frases, &memoria)));
    std::vector<QStringList> exemplos;
    for (const QString& q : c.perguntas) {
      const QStringList w = semRepetir(canonizar(base, normalizar(q), true, frases, &memoria));
      if (!w.isEmpty()) exemplos.push_back(w);
    }
    ix->exemplos.push_back(std::move(exemplos));
  }

  // The buckets: every scanned term of every card, by card and in the card's own order.
  const double X = n >= 2 ? double(n) : 1.0;
  QHash<QString, int> numero;
  for (qsizetype c = 0; c < n; ++c) {
    const Pesos& p = ix->pesos[c];
    for (qsizetype i = 0; i < p.termos.size(); ++i) {
      const QString& t = p.termos[i];
      if (t.startsWith(kSecao)) {
        std::vector<int>& cartoes = ix->comandos[t.mid(1)];
        // Cards are visited in ascending order, so looking at the last entry is enough to list a
        // card once.
        if (cartoes.empty() || cartoes.back() != int(c)) cartoes.push_back(int(c));
        continue;
      }
      const quint32 chave = chaveDoBalde(t);
      if (!chave) continue;
      Indice::Balde& balde = ix->baldes[chave];
      auto achado = numero.constFind(t);
      // A term gets its number and its place in the bucket's term list at first sight only; later
      // cards add just an entry. Equal terms share a key, so a term lives in one bucket.
      if (achado == numero.constEnd()) {
        achado = numero.insert(t, int(ix->vocabulario.size()));
        ix->vocabulario << t;
        balde.termos.push_back(*achado);
      }
      const int d = std::max(1, ix->frequencia.value(t));
      balde.entradas.push_back({int(c), *achado, p.valores[i], 1.0 + std::log(X / d)});
    }
  }
  return ix;
}

namespace {

// How many question words some word of `outro` fits with a quality of 0.85 or more, and
// how many words of `outro` some question word fits so.
std::pair<int, int> cobertura(const QStringList& pergunta, const QStringList& outro) {
  // The two counts can differ, as when two question words both fit the same word of `outro`; each
  // loop stops at the first fit so that no word counts twice.
  int cq = 0;
  for (const QString& w : pergunta)
    for (const QString& o : outro)
      if (qualidade(w, o) >= 0.85) {
        ++cq;
        break;
      }
  int co = 0;
  for (const QString& o : outro)
    for (const QString& w : pergunta)
      if (qualidade(w, o) >= 0.85) {
        ++co;
        break;
      }
  return {cq, co};
}

}  // namespace

// `posicao` gives a term's index in both `termos` and `valores`, which grow together and must stay
// parallel. A known term only has its weight raised, never lowered.
void Pesos::elevar(const QString& termo, double peso) {
  const auto it = posicao.constFind(termo);
  if (it == posicao.constEnd()) {
    posicao.insert(termo, int(termos.size()));
    termos << termo;
    valores.push_back(peso);
  } else {
    valores[*it] = std::max(valores[*it], peso);
  }
}

// The first two UTF-16 units packed into one number, so a question word is compared only with
// terms that begin with the same two characters. 0 means the word is too short for a bucket.
quint32 chaveDoBalde(const QString& w) {
  if (w.size() < 2) return 0;
  return (quint32(w[0].unicode()) << 16) | w[1].unicode();
}

namespace {

// `cartoes` is the card count at the time of indexing, which lets `indiceDe` notice added or
// removed cards.
struct Guardado {
  quint64 cartoes = 0;
  std::unique_ptr<Indice> indice;
};

// Keyed by the base's revision: an address can be reused by another base, a revision never
// is. Entries are never removed; the program searches the built-in base only.
std::unordered_map<quint64, Guardado>& guardados() {
  static std::unordered_map<quint64, Guardado> cache;
  return cache;
}

}  // namespace

// Builds the index on first use and again when the card count has changed. An edit that keeps the
// count goes unnoticed unless the revision is renewed. The reference lasts until the index of that
// revision is replaced.
const Indice& indiceDe(const Base& base) {
  Guardado& g = guardados()[base.revisao()];
  if (!g.indice || g.cartoes != quint64(base.itens.size())) {
    g.indice = novoIndice(base);
    g.cartoes = quint64(base.itens.size());
  }
  return *g.indice;
}

// Stores an index made elsewhere, so that `indiceDe` returns it without building one while the
// card count stays the same.
const Indice& guardarIndice(const Base& base, std::unique_ptr<Indice> indice) {
  Guardado& g = guardados()[base.revisao()];
  g.indice = std::move(indice);
  g.cartoes = quint64(base.itens.size());
  return *g.indice;
}

// Each question word gives a card the value of its best matching term only; the sum is then scaled
// by how many words matched, and title, example and recipe bonuses follow. Cards that match no
// word are left out.
std::vector<Resultado> buscar(const Base& base, const QString& pergunta, int limite) {
  const Indice& ix = indiceDe(base);
  const QString nq = normalizar(pergunta);
  if (nq.isEmpty()) return {};

  // Tested on the normalised question, before `canonizar` can drop or replace the word.
  bool como = false;
  for (const QString& w : nq.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (kComo().contains(w)) {
      como = true;
      break;
    }

  QStringList palavras = semRepetir(canonizar(base, nq, true, ix.frases));
  // One-letter words go only when longer ones remain, so a question made of a single letter can
  // still match a command word.
  if (palavras.size() >= 2) {
    QStringList longas;
    for (const QString& w : std::as_const(palavras))
      if (w.size() > 1) longas << w;
    if (!longas.isEmpty()) palavras = longas;
  }
  // A question made of stop words alone is read again with them kept.
  if (palavras.isEmpty()) palavras = canonizar(base, nq, false, ix.frases);
  const int n = int(palavras.size());
  const int N = int(base.itens.size());
  if (n == 0 || N == 0) return {};

  std::vector<double> soma(N, 0.0);
  std::vector<int> casadas(N, 0);
  std::vector<QStringList> termos(N);
  std::vector<double> valor(N, 0.0);
  std::vector<int> termoDe(N, -1);  // -2: the question word itself (a command word)
  std::vector<int> tocados;
  std::vector<char> tocado(N, 0);
  // Not cleared between words: the qualities of a bucket's terms are all rewritten before its
  // entries are read.
  std::vector<double> q(ix.vocabulario.size(), 0.0);

  for (const QString& w : std::as_const(palavras)) {
    tocados.clear();
    const auto toca = [&](int c) {
      if (!tocado[c]) {
        tocado[c] = 1;
        tocados.push_back(c);
      }
    };
    const auto cmd = ix.comandos.constFind(w);
    if (cmd != ix.comandos.constEnd())
      for (int c : *cmd) {
        // A command word that is the whole question gives 60; inside a longer question it gives
        // 12, which a good text match can beat.
        valor[c] = w == nq ? 60.0 : 12.0;
        termoDe[c] = -2;
        toca(c);
      }
    const auto balde = ix.baldes.constFind(chaveDoBalde(w));
    if (balde != ix.baldes.constEnd()) {
      bool algum = false;
      for (int t : balde->termos) {
        q[t] = qualidade(w, ix.vocabulario[t]);
        algum = algum || q[t] > 0;
      }
      if (algum)
        for (const Indice::Entrada& e : balde->entradas) {
          // A value of 30 or more closes the card for this word, so the 60 of a command typed
          // alone is never replaced.
          if (valor[e.cartao] >= 30 || q[e.termo] <= 0) continue;
          const double candidato = q[e.termo] * e.peso * e.idf;
          if (candidato > valor[e.cartao]) {
            valor[e.cartao] = candidato;
            termoDe[e.cartao] = e.termo;
            toca(e.cartao);
          }
        }
    }
    // Only touched cards are added up and reset, leaving the work arrays ready for the next word
    // without a pass over all cards.
    for (int c : tocados) {
      if (valor[c] > 0) {
        soma[c] += valor[c];
        ++casadas[c];
        termos[c] << (termoDe[c] == -2 ? w : ix.vocabulario[termoDe[c]]);
      }
      valor[c] = 0;
      termoDe[c] = -1;
      tocado[c] = 0;
    }
  }

  const QString nqEspacos = QLatin1Char(' ') + nq + QLatin1Char(' ');
  std::vector<Resultado> out;
  for (int c = 0; c < N; ++c) {
    if (casadas[c] == 0) continue;
    const double r = double(casadas[c]) / n;
    // Partial matches are damped: with two question words and a sum of 20, matching both gives 10,
    // matching one gives 0.5125 * 10 = 5.125.
    double pontos = (0.65 * r * r + 0.35) * (soma[c] / n);
    const QString& titulo = ix.titulos[c];
    // The blanks on both sides make the title match as whole words, not as part of a longer word.
    if (!titulo.isEmpty() && nqEspacos.contains(QLatin1Char(' ') + titulo + QLatin1Char(' ')))
      pontos += 12;
    const QStringList& tw = ix.palavrasDoTitulo[c];
    if (!tw.isEmpty()) {
      const auto [cq, ct] = cobertura(palavras, tw);
      // The title bonuses add up: when question and title cover each other fully, the card gains
      // 10 + 15 + 12 = 37. With two of three title words covered, the last one gives 8.
      if (cq == n) {
        pontos += 10;
        if (ct == tw.size()) pontos += 15;
      }
      const double fracao = double(ct) / tw.size();
      if (fracao >= 0.6) pontos += 12 * fracao;
    }
    if (n >= 2)
      for (const QStringList& ex : ix.exemplos[c]) {
        const auto [cq, ce] = cobertura(palavras, ex);
        // An example counts when all its words are covered, or when the whole question is and the
        // example has at most one word more. One bonus per card, however many examples fit.
        if (ce == ex.size() || (cq == n && ex.size() <= n + 1)) {
          pontos += 12;
          break;
        }
      }
    const Item& item = base.itens[c];
    // Applied last, so it also raises the bonuses.
    if (como && item.tipo == QLatin1String("receita")) pontos *= 1.3;
    // The result points into `base.itens`, so it must not outlive the base or a change to that
    // list.
    out.push_back({&item, pontos, std::move(termos[c])});
  }
  std::stable_sort(out.begin(), out.end(), [](const Resultado& a, const Resultado& b) {
    return a.pontuacao > b.pontuacao;
  });
  const size_t quantos = size_t(std::max(0, limite));
  if (quantos < out.size()) out.resize(quantos);
  return out;
}

// Looks at the first result only, so it relies on the descending order `buscar` leaves.
bool respondeu(const std::vector<Resultado>& resultados) {
  return !resultados.empty() && resultados.front().pontuacao >= 9;
}

}  // namespace Acervo
