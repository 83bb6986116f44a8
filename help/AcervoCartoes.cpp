// Card files: the line format of cards, recipes and synonyms, and the built-in card files
// read from the program's resources.
#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <functional>

#include "help/Acervo.h"
#include "help/AcervoInterno.h"

// Turns card text into the cards and synonyms of a `Base`, and stamps each base with a revision
// number that changes with its contents. `baseDosArquivos` registers the resources, sorts the file
// names and passes each text to `carregarTexto`, which walks it line by line with a small state:
// an open card, a synonym section, or neither. Synonyms go into the base as they are read, while
// cards wait in a local list and join it at the end. Problems in the text come back as warnings
// and do not stop the reading.
static void iniciarRecursosDoAcervo() {
  // The macro declares a function where it is used, so it has to stand outside `namespace Acervo`;
  // inside it, the linker would look for a name that does not exist.
  Q_INIT_RESOURCE(acervo);
}

namespace Acervo {

namespace {

// The first number given is 1. The atomic counter keeps numbers distinct even when several threads
// make bases at once.
quint64 novaRevisao() {
  static std::atomic<quint64> contador{0};
  return ++contador;
}

enum class Chave {
  Titulo,
  Menu,
  Modulo,
  Resumo,
  Quando,
  Video,
  Sigla,
  Ver,
  Palavras,
  Passo,
  Dica,
  Erro,
  Pergunta
};

// Keys are lower case and without accents. The reader lowers the case of a key but does not strip
// accents, so "Titulo:" is found and "Título:" is not.
const QHash<QString, Chave>& kChaves() {
  static const QHash<QString, Chave> chaves{
      {QStringLiteral("titulo"), Chave::Titulo},     {QStringLiteral("menu"), Chave::Menu},
      {QStringLiteral("modulo"), Chave::Modulo},     {QStringLiteral("resumo"), Chave::Resumo},
      {QStringLiteral("quando"), Chave::Quando},     {QStringLiteral("video"), Chave::Video},
      {QStringLiteral("sigla"), Chave::Sigla},       {QStringLiteral("ver"), Chave::Ver},
      {QStringLiteral("palavras"), Chave::Palavras}, {QStringLiteral("passo"), Chave::Passo},
      {QStringLiteral("dica"), Chave::Dica},         {QStringLiteral("erro"), Chave::Erro},
      {QStringLiteral("pergunta"), Chave::Pergunta}};
  return chaves;
}

// Appends instead of replacing, so a key repeated in one card adds to its list. Blank parts are
// dropped: "a, ,b" adds "a" and "b".
void acrescentarLista(QStringList& lista, const QString& valor) {
  for (const QString& parte : valor.split(QLatin1Char(','))) {
    const QString p = parte.trimmed();
    if (!p.isEmpty()) lista << p;
  }
}

QString aspas(const QString& s) {
  return QLatin1Char('"') + s + QLatin1Char('"');
}

// A synonym line: the term before the first "=", its synonyms after it, comma-separated.
void lerSinonimo(Base& base, const QString& linha, const std::function<QString()>& onde,
                 QStringList& avisos) {
  const qsizetype igual = linha.indexOf(QLatin1Char('='));
  if (igual < 0) {
    avisos << onde() + QStringLiteral(": sinônimo sem \"=\"");
    return;
  }
  const QString termo = normalizar(linha.left(igual));
  if (termo.isEmpty()) {
    // Words mapped to nothing would vanish from every question.
    avisos << onde() + QStringLiteral(": sinônimo sem termo antes do \"=\"");
    return;
  }
  // Each synonym becomes a key that leads to the term: "nota = nf, danfe" stores nf -> nota and
  // danfe -> nota.
  for (const QString& parte : linha.mid(igual + 1).split(QLatin1Char(','))) {
    const QString s = normalizar(parte);
    if (s.isEmpty() || s == termo) continue;
    // `insert` replaces the value of a key already present, so the last line read wins; this is
    // why the order of the files matters.
    base.sinonimos.insert(s, termo);
  }
}

}  // namespace

// Copies and moves take a new number instead of the source's, because from then on the two bases
// can change separately and must not share a cached index.
Base::Base() : revisao_(novaRevisao()) {}
Base::Base(const Base& o) : itens(o.itens), sinonimos(o.sinonimos), revisao_(novaRevisao()) {}
Base::Base(Base&& o) noexcept
    : itens(std::move(o.itens)), sinonimos(std::move(o.sinonimos)), revisao_(novaRevisao()) {
  // The source has lost its contents, so an index kept under its former number no longer describes
  // it.
  o.renovar();
}
Base& Base::operator=(const Base& o) {
  // Self-assignment changes nothing and so keeps the revision.
  if (this != &o) {
    itens = o.itens;
    sinonimos = o.sinonimos;
    renovar();
  }
  return *this;
}
Base& Base::operator=(Base&& o) noexcept {
  if (this != &o) {
    itens = std::move(o.itens);
    sinonimos = std::move(o.sinonimos);
    renovar();
    o.renovar();
  }
  return *this;
}

void Base::renovar() {
  revisao_ = novaRevisao();
}

// A linear scan that returns the first match, so of two cards with one id the earlier is found.
// The pointer goes stale when `itens` grows or is replaced.
const Item* Base::porId(const QString& id) const {
  for (const Item& it : itens)
    if (it.id == id) return &it;
  return nullptr;
}

QStringList carregarTexto(Base& base, const QString& texto, const QString& nome) {
  // Renewed before anything is read, since synonym lines change the base directly and may leave
  // the card count as it was.
  base.renovar();
  QStringList avisos;
  std::vector<Item> lidos;
  bool sinonimos = false;
  Item* aberto = nullptr;  // into `lidos`, which only grows at the end: re-taken there
  // The continuation target: a text member, or a list whose last element grows.
  QString* alvoTexto = nullptr;
  QStringList* alvoLista = nullptr;
  // Must run before another card is pushed: `lidos` may move its cards when it grows, and the
  // targets point inside them.
  const auto fechar = [&] {
    aberto = nullptr;
    sinonimos = false;
    alvoTexto = nullptr;
    alvoLista = nullptr;
  };

  const QStringList linhas = texto.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const QString& bruta = linhas[i];
    const QString linha = bruta.trimmed();
    // A lambda, so that the position is put together only for lines that earn a warning. Lines
    // count from 1.
    const auto onde = [&] { return QStringLiteral("%1 linha %2").arg(nome).arg(i + 1); };
    if (linha.isEmpty() || linha.startsWith(QLatin1String("//"))) continue;

    if (linha.startsWith(QLatin1Char('#'))) {
      // Closes the card even when the header proves unknown, so the lines below it are reported
      // instead of slipping into the previous card.
      fechar();
      const QStringList palavras =
          linha.mid(1).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      const QString cabeca = palavras.isEmpty() ? QString() : palavras.first().toUpper();
      if ((cabeca == QLatin1String("FICHA") || cabeca == QLatin1String("RECEITA")) &&
          palavras.size() >= 2) {
        Item novo;
        novo.id = palavras.at(1);
        novo.tipo =
            cabeca == QLatin1String("FICHA") ? QStringLiteral("ficha") : QStringLiteral("receita");
        lidos.push_back(std::move(novo));
        aberto = &lidos.back();
      } else if (cabeca == QLatin1String("SINONIMOS")) {
        sinonimos = true;
      } else {
        avisos << onde() + QStringLiteral(": cabeçalho desconhecido ") + aspas(linha);
      }
      continue;
    }
    if (sinonimos) {
      lerSinonimo(base, linha, onde, avisos);
      continue;
    }
    if (!aberto) {
      avisos << onde() + QStringLiteral(": texto fora de ficha");
      continue;
    }

    const qsizetype doisPontos = linha.indexOf(QLatin1Char(':'));
    // Only the first colon splits: "Passo: Abra: Vendas" gives the key "passo" and the value
    // "Abra: Vendas". With no colon, or one in front, the key is empty and matches nothing.
    const QString chave = doisPontos > 0 ? linha.left(doisPontos).trimmed().toLower() : QString();
    const auto achada = kChaves().constFind(chave);
    if (achada == kChaves().constEnd()) {
      // Tests the untrimmed line, since the indent marks a continuation. A known key is recognised
      // first, so an indented "dica: x" starts a new tip.
      if (bruta.startsWith(QLatin1Char(' '))) {
        if (alvoLista && !alvoLista->isEmpty())
          alvoLista->last() += QLatin1Char(' ') + linha;
        else if (alvoTexto)
          *alvoTexto += QLatin1Char(' ') + linha;
      } else {
        avisos << onde() + QStringLiteral(": chave desconhecida ") + aspas(linha.left(40));
      }
      continue;
    }

    const QString valor = linha.mid(doisPontos + 1).trimmed();
    Item& c = *aberto;
    // Cleared for every key, so that an indented line after a one-line field such as the menu is
    // not glued to an earlier field.
    alvoTexto = nullptr;
    alvoLista = nullptr;
    switch (*achada) {
      case Chave::Titulo:
        c.titulo = valor;
        alvoTexto = &c.titulo;
        break;
      case Chave::Menu:
        c.menu = valor;
        break;
      case Chave::Modulo:
        c.modulo = valor;
        break;
      case Chave::Resumo:
        c.resumo = valor;
        alvoTexto = &c.resumo;
        break;
      case Chave::Quando:
        c.quando = valor;
        alvoTexto = &c.quando;
        break;
      case Chave::Video:
        c.video = valor;
        break;
      case Chave::Sigla:
        acrescentarLista(c.siglas, valor);
        break;
      case Chave::Ver:
        acrescentarLista(c.ver, valor);
        break;
      case Chave::Palavras:
        acrescentarLista(c.palavras, valor);
        break;
      case Chave::Passo:
        c.passos << valor;
        alvoLista = &c.passos;
        break;
      case Chave::Dica:
        c.dicas << valor;
        alvoLista = &c.dicas;
        break;
      case Chave::Erro:
        c.erros << valor;
        alvoLista = &c.erros;
        break;
      case Chave::Pergunta:
        c.perguntas << valor;
        alvoLista = &c.perguntas;
        break;
    }
  }

  // Starts with the ids already in the base, so repeats are noticed across files as well as within
  // one text. A repeated or untitled card is still added.
  QSet<QString> ids;
  for (const Item& it : base.itens) ids.insert(it.id);
  base.itens.reserve(base.itens.size() + lidos.size());
  for (Item& it : lidos) {
    if (it.titulo.isEmpty()) avisos << nome + QStringLiteral(": ") + aspas(it.id) + " sem título";
    if (ids.contains(it.id)) avisos << nome + QStringLiteral(": id repetido ") + aspas(it.id);
    ids.insert(it.id);
    base.itens.push_back(std::move(it));
  }
  return avisos;
}

QStringList ordemDeLeitura(QStringList nomes) {
  // Two passes: by name, then a stable sort that only lifts the synonym files. "vendas.txt",
  // "sinonimos.txt", "caixa.txt" become "sinonimos.txt", "caixa.txt", "vendas.txt".
  std::sort(nomes.begin(), nomes.end());
  // The synonym file first, so that a synonym section of a card file overrides it.
  std::stable_sort(nomes.begin(), nomes.end(), [](const QString& x, const QString& y) {
    return x.startsWith(QLatin1String("sinonimos")) && !y.startsWith(QLatin1String("sinonimos"));
  });
  return nomes;
}

Base baseDosArquivos() {
  iniciarRecursosDoAcervo();
  Base b;
  const QStringList nomes = ordemDeLeitura(
      QDir(QStringLiteral(":/acervo")).entryList({QStringLiteral("*.txt")}, QDir::Files));
  for (const QString& nome : nomes) {
    QFile f(QStringLiteral(":/acervo/") + nome);
    if (!f.open(QIODevice::ReadOnly)) continue;
    carregarTexto(b, QString::fromUtf8(f.readAll()), nome);
  }
  return b;
}

}  // namespace Acervo
