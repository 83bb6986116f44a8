#pragma once
// The inner steps of the help search: stems, stop words, synonym phrases, canonical words,
// match quality and the per-base index. Only the search sources, the tests and the
// benchmark include it.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

#include "help/Acervo.h"

namespace Acervo {

// The stem of one normalised word: a few plural endings folded ("botoes" -> "botao").
QString radical(QString w);

// The 134 filler words dropped from questions and card texts.
const QSet<QString>& paradas();

// The synonyms of several words with their terms, longest synonym first (equal lengths by
// synonym, then term).
QList<std::pair<QString, QString>> frasesDe(const Base& base);

// A phrase table ready for many texts: the phrases and terms padded with a blank on each
// side, and the phrases by their first word, so that a text is only tried against the
// phrases whose first word it holds.
struct Frases {
  QList<std::pair<QString, QString>> lista;
  std::vector<QString> de, para;
  QHash<QString, std::vector<int>> porPrimeira;

  Frases() = default;
  explicit Frases(QList<std::pair<QString, QString>> frases);
};

// The canonical search words of a normalised text: phrases replaced by their terms, stop
// words dropped when `semParadas`, single-word synonyms replaced, every word stemmed.
QStringList canonizar(const Base& base, const QString& texto, bool semParadas,
                      const QList<std::pair<QString, QString>>& frases);
// What each word becomes, looked up by a view of the word so that texts need not be cut
// into strings: its canonical words and the phrases that begin with it. One memory holds
// for one base, one phrase table and one choice of stop words.
class MemoriaDePalavras {
 public:
  struct Palavra {
    bool pronta = false;
    QStringList canonicas;
    std::vector<int> frases;  // phrases beginning with the word, in table order
  };
  // The word's entry; a new one has its phrases filled and is not yet ready.
  Palavra& de(QStringView w, const Frases& frases);
  // One flag per phrase of the table, all clear between calls.
  std::vector<char>& candidatas(const Frases& frases) {
    candidatas_.resize(frases.de.size());
    return candidatas_;
  }

 private:
  std::vector<char> candidatas_;
  struct Vaga {
    size_t hash = 0;
    int indice = -1;
  };
  std::vector<Vaga> vagas_;
  std::vector<QString> chaves_;
  std::vector<Palavra> palavras_;
};

QStringList canonizar(const Base& base, const QString& texto, bool semParadas, const Frases& frases,
                      MemoriaDePalavras* memoria = nullptr);

// How well a question word fits a term (both stems): 1.0, 0.85, 0.75, 0.7, 0.65 or 0.
double qualidade(const QString& p, const QString& t);

// A card's weight table: term to weight, the terms kept in the order they first came
// (fields in index order, words in text order), which is the order the search scans.
struct Pesos {
  QStringList termos;
  std::vector<double> valores;
  QHash<QString, int> posicao;  // while the table is filled; empty in a finished index

  // Sets the term's weight to the greater of its present weight and `peso`.
  void elevar(const QString& termo, double peso);
};

// The index of one base. Besides the tables the search reads, the terms are bucketed by
// their first two characters: a term can only fit a question word that begins with the
// same two, so the search looks at one bucket per word instead of every term.
struct Indice {
  std::vector<Pesos> pesos;        // per card
  QHash<QString, int> frequencia;  // per term, the cards holding it
  Frases frases;
  std::vector<QString> titulos;                    // per card, the normal form
  std::vector<QStringList> palavrasDoTitulo;       // per card, canonical, each once
  std::vector<std::vector<QStringList>> exemplos;  // per card, per example question

  // One scanned term of one card, in the card's scan order within its bucket.
  struct Entrada {
    int cartao = 0;
    int termo = 0;  // into `vocabulario`
    double peso = 0;
    double idf = 0;  // 1 + ln(X / frequency)
  };
  struct Balde {
    std::vector<int> termos;        // the distinct terms of the bucket, into `vocabulario`
    std::vector<Entrada> entradas;  // by card, then in the card's own order
  };
  QStringList vocabulario;                    // every distinct scanned term
  QHash<quint32, Balde> baldes;               // by the first two characters
  QHash<QString, std::vector<int>> comandos;  // normalised command word -> cards, in order
};

// The key of a word's bucket (its first two UTF-16 units); 0 for a word shorter than two.
quint32 chaveDoBalde(const QString& w);

// The order the built-in files are read in: by name, every "sinonimos*" file first.
QStringList ordemDeLeitura(QStringList nomes);

// The built-in card files of ":/acervo/" parsed into a new base, in reading order. The
// program itself reads their compact form (help/AcervoCompacto.h), made from this base.
Base baseDosArquivos();

// A new index of the base, outside the cache.
std::unique_ptr<Indice> novoIndice(const Base& base);

// The cached index of the base, built when its revision or card count has no index yet;
// the reference holds until the same base is indexed again.
const Indice& indiceDe(const Base& base);

// Puts a ready index of the base into that cache, for its present revision and card count.
const Indice& guardarIndice(const Base& base, std::unique_ptr<Indice> indice);

}  // namespace Acervo
