#pragma once
// The help knowledge base: help cards ("fichas"), recipes ("receitas") and synonyms read
// from a small line format, the normal form every comparison goes through, and the search
// that answers a Portuguese question with the cards that fit it best.
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace Acervo {

// One card or recipe, as its file gives it; a member whose key is absent stays empty.
struct Item {
  QString id;      // lower-case words joined by hyphens; "ver" lists and links name it
  QString tipo;    // "ficha" or "receita"
  QString titulo;  // title shown on the card
  QString menu;    // menu path, the levels joined by " › "; a module's starts with its name
  QString modulo;  // "Pradel" for the base program, a module's name, empty in recipes
  QString resumo;
  QString quando;
  QString video;
  QStringList siglas;     // words typed on the command line to start the feature
  QStringList passos;     // steps, in order
  QStringList dicas;      // tips
  QStringList erros;      // what goes wrong and what to do
  QStringList ver;        // related card ids; in a recipe, the cards its buttons open
  QStringList palavras;   // further search words and phrases
  QStringList perguntas;  // example questions (recipes)
};

// Every card and recipe in load order, and the synonyms (both sides in normal form).
// Each base carries a revision, unique in the process, renewed whenever a file is loaded
// into it and on every copy: the search index is kept per revision, so a base freed and
// another built at its address, or synonyms added without a new card, never meet an index
// built for something else.
struct Base {
  std::vector<Item> itens;
  QHash<QString, QString> sinonimos;  // synonym -> term

  Base();
  Base(const Base& other);
  Base(Base&& other) noexcept;
  Base& operator=(const Base& other);
  Base& operator=(Base&& other) noexcept;

  // The first card or recipe with exactly this id, or null.
  const Item* porId(const QString& id) const;

  quint64 revisao() const { return revisao_; }
  // A new revision; `carregarTexto` calls it, and so must code that edits `itens` or
  // `sinonimos` of a base that has been searched.
  void renovar();

 private:
  quint64 revisao_ = 0;
};

// Parses one card file into the base (cards appended, synonyms entered); `nome` names the
// file in the warnings, which are returned in line order, then card by card.
QStringList carregarTexto(Base& base, const QString& texto, const QString& nome);

// The built-in base: the card files of the resource folder ":/acervo/" (the synonym file
// first, then the others by name), read on the first call from the compact form made of them
// when the program was built, their index with them.
const Base& embutida();

// Decomposed, combining marks dropped, "²" read as "2", letters and digits lower-cased,
// every other character a blank, blanks collapsed and the ends trimmed.
QString normalizar(const QString& text);

// The lookup form of a menu caption or of one level of a menu path: "&" marks, "..." and
// "…" and a trailing counter in parentheses removed, then `normalizar`.
QString textoDeMenu(const QString& caption);

// The words of a question, normalised, stop words dropped, in order (neither stemmed nor
// replaced by synonyms).
QStringList palavrasDaPergunta(const QString& pergunta);

// Optimal-string-alignment distance of two words, computed only as far as `limite` needs:
// anything above the bound may come back as `limite` + 1.
int distancia(const QString& a, const QString& b, int limite);

// One hit of a search.
struct Resultado {
  const Item* item = nullptr;  // points into the base searched
  double pontuacao = 0;
  QStringList termos;  // per matched question word, the card term that gave its value
};

// The cards of the base that fit the question, best first (equal scores in base order),
// at most `limite` of them (a negative limit counts as 0).
std::vector<Resultado> buscar(const Base& base, const QString& pergunta, int limite);

// Whether the best result is good enough to count as an answer (a score of 9 or more).
bool respondeu(const std::vector<Resultado>& resultados);

}  // namespace Acervo
