#pragma once
// The inner steps of the help search: stems, stop words, synonym phrases, canonical words,
// match quality and the per-base index. Only the search sources and the tests include it.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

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

// The canonical search words of a normalised text: phrases replaced by their terms, stop
// words dropped when `semParadas`, single-word synonyms replaced, every word stemmed.
QStringList canonizar(const Base& base, const QString& texto, bool semParadas,
                      const QList<std::pair<QString, QString>>& frases);

// How well a question word fits a term (both stems): 1.0, 0.85, 0.75, 0.7, 0.65 or 0.
double qualidade(const QString& p, const QString& t);

// A card's weight table: term to weight, the terms kept in the order they first came
// (fields in index order, words in text order), which is the order the search scans.
struct Pesos {
  QStringList termos;
  std::vector<double> valores;
  QHash<QString, int> posicao;

  // Sets the term's weight to the greater of its present weight and `peso`.
  void elevar(const QString& termo, double peso);
  bool contem(const QString& termo) const { return posicao.contains(termo); }
  double valor(const QString& termo) const;
};

// The index of one base. Besides the tables the search reads, the terms are bucketed by
// their first two characters: a term can only fit a question word that begins with the
// same two, so the search looks at one bucket per word instead of every term.
struct Indice {
  std::vector<Pesos> pesos;        // per card
  QHash<QString, int> frequencia;  // per term, the cards holding it
  QList<std::pair<QString, QString>> frases;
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

// The cached index of the base, built when its revision or card count has no index yet.
// The reference holds until the next index is built.
const Indice& indiceDe(const Base& base);

}  // namespace Acervo
