// The help base: the card file format, question words, the ranking, and the built-in cards
// as the question box searches them.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <cstdio>
#include <new>

#include "help/Acervo.h"
#include "help/AcervoCompacto.h"
#include "help/AcervoInterno.h"
#include "tests/common/TestPaths.h"
#include "tests/common/TimeScale.h"

namespace {

// A whole card as one line: every member that is not empty, lists joined by "|".
QString descrever(const Acervo::Item& it) {
  // Members that are empty are left out, so an expected line names just what the parser filled,
  // such as "a/ficha titulo=[t] passos=[um dois]". The order is that of the calls below, not that
  // of the keys in the card.
  QString d = it.id + QLatin1Char('/') + it.tipo;
  const auto texto = [&](const char* k, const QString& v) {
    if (!v.isEmpty()) d += QStringLiteral(" %1=[%2]").arg(QLatin1String(k), v);
  };
  const auto lista = [&](const char* k, const QStringList& v) {
    if (!v.isEmpty()) d += QStringLiteral(" %1=[%2]").arg(QLatin1String(k), v.join('|'));
  };
  texto("titulo", it.titulo);
  texto("menu", it.menu);
  texto("modulo", it.modulo);
  texto("resumo", it.resumo);
  texto("quando", it.quando);
  texto("video", it.video);
  lista("siglas", it.siglas);
  lista("passos", it.passos);
  lista("dicas", it.dicas);
  lista("erros", it.erros);
  lista("ver", it.ver);
  lista("palavras", it.palavras);
  lista("perguntas", it.perguntas);
  return d;
}

QString descrever(const Acervo::Base& b) {
  QStringList linhas;
  for (const Acervo::Item& it : b.itens) linhas << descrever(it);
  QStringList sin;
  // Each synonym is written as word>term, so "salvar = gravar" gives "gravar>salvar". The pairs
  // come from a hash table in no fixed order and are sorted to be comparable.
  for (auto i = b.sinonimos.constBegin(); i != b.sinonimos.constEnd(); ++i)
    sin << i.key() + QLatin1Char('>') + i.value();
  sin.sort();
  if (!sin.isEmpty()) linhas << QStringLiteral("sinonimos: ") + sin.join(QStringLiteral("; "));
  return linhas.join('\n');
}

// Builds a base from one text and drops the warnings; the parser tests call carregarTexto
// themselves to see them.
Acervo::Base baseDe(const QString& texto) {
  Acervo::Base b;
  Acervo::carregarTexto(b, texto, QStringLiteral("t.txt"));
  return b;
}

// A resource that does not exist reads as an empty string; builtInFiles notices it because every
// card file has to begin with "//".
QString lerRecurso(const QString& nome) {
  QFile f(QStringLiteral(":/acervo/") + nome);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

// Everyday questions, with the card that must come first and whether it counts as an
// answer. The whole ranked list of each is kept in tests/data/help/ as well.
struct Cotidiana {
  const char* pergunta;
  // Id of the card that must come first, or empty when no card is required.
  const char* primeiro;
  bool respondida;
};
// Several questions are misspelt ("poligno", "memorail", "cordenadas") and must reach their card
// all the same. The table feeds both everyday and the stored ranking, so adding, removing or
// reordering a question also changes the file that sameRankingInEveryProcess compares.
const Cotidiana kCotidianas[] = {
    {"como salvo o desenho", "salvar", true},
    {"gravar o arquivo", "salvar", true},
    {"como coloco o vizinho no mapa", "inserir-confrontantes", true},
    {"planilha do incra", "planilha-sigef", true},
    {"fechar o poligno", "fechar-durante-pl", true},
    {"curvas de nivel", "curvas-nivel", true},
    {"memorail descritivo", "memorial-descritivo", true},
    {"imprimir em pdf", "imprimir", true},
    {"assinatura digital do memorial", "assinar-pdf", true},
    {"importar pontos do gps", "importar-pontos", true},
    {"converter cordenadas sad69 para sirgas", "converter-sad69", true},
    {"mudar o fuso do desenho", "fuso", true},
    {"desfazer", "desfazer", true},
    {"apagar objeto", "apagar", true},
    {"girar o desenho", "rotacionar", true},
    {"medir distancia", "medir", true},
    {"escrever texto no desenho", "texto", true},
    {"hachurar area", "hachura", true},
    {"tabela de coordenadas", "gerar-tabela", true},
    {"nomear os vertices", "pontuacao-automatica", true},
    {"cadastrar proprietarios", "inserir-proprietarios", true},
    {"carta de anuencia", "gerar-anuencias", true},
    {"requerimento para o cartorio", "gerar-requerimento", true},
    {"como envio para o sigef", "enviar-sigef", true},
    {"arquivo da estacao total topcon", "estacao-total", true},
    {"exportar kml", "exportar-kml", true},
    {"imagem de satelite", "satelite", true},
    {"croqui de localizacao", "inserir-croqui", true},
    {"inserir carimbo a3", "inserir-carimbo", true},
    {"sobreposicao com vizinho", "sobreposicao", true},
    {"dividir area em partes iguais", "desmembrar-area", true},
    {"volume de corte e aterro", "corte-aterro", true},
    {"como fazer o car", "car", true},
    {"recebi um dwg", "dwg-outro-escritorio", true},
    {"tema escuro", "aparencia", true},
    {"snap no vertice", "aderencia", true},
    {"falar com o suporte", "fale-conosco", true},
    {"programa fechou sozinho", "log-diagnostico", true},
    {"receita de bolo de cenoura", "", false},
    {"previsão do tempo amanhã", "", false},
};

// The whole ranked list of each question: id, score to 1e-9 and the matched terms.
QByteArray despejo(const QStringList& perguntas) {
  QByteArray out;
  for (const QString& p : perguntas) {
    // The limit of 1000 is far above the 182 built-in cards, so the list is never cut and a change
    // far down the ranking shows too.
    const std::vector<Acervo::Resultado> r = Acervo::buscar(Acervo::embutida(), p, 1000);
    out += "? " + p.toUtf8() + (Acervo::respondeu(r) ? " [respondida]\n" : " [sem resposta]\n");
    // One line per result, with tabs between id, score and terms. The fixed nine decimals make the
    // text comparable byte for byte.
    for (const Acervo::Resultado& x : r)
      out += (x.item->id + QLatin1Char('\t') + QString::number(x.pontuacao, 'f', 9) +
              QLatin1Char('\t') + x.termos.join(QLatin1Char(' ')) + QLatin1Char('\n'))
                 .toUtf8();
  }
  return out;
}

QStringList perguntasCotidianas() {
  QStringList out;
  for (const Cotidiana& c : kCotidianas) out << QString::fromUtf8(c.pergunta);
  return out;
}

QString arquivoDoDespejo() {
  // The stored output of despejo for the everyday questions. A change to cards, synonyms or
  // weights that moves any score makes it differ.
  return TestPaths::data(QStringLiteral("help/ranking-40-perguntas.txt"));
}

// Every member of every card and of the index, one line each: null strings apart from empty
// ones, hash tables by key, weights to the last bit.
QStringList inteiro(const Acervo::Base& b, const Acervo::Indice& ix) {
  // Turns a base and its index into lines that can be compared. What has an order of its own goes
  // to out as it stands; what comes from a hash table goes to t, which is sorted at the end. A
  // member added to a card or to the index has to be added here, or the compact form could lose it
  // unnoticed.
  QStringList out;
  const auto s = [](const QString& t) {
    // In Qt a null string equals an empty one, so a plain comparison would not notice that one had
    // turned into the other.
    return t.isNull() ? QStringLiteral("<nulo>") : '[' + t + ']';
  };
  const auto l = [&](const QStringList& v) {
    QStringList partes;
    for (const QString& t : v) partes << s(t);
    // The count in front tells an empty list, "0:", from a list with one empty string, "1:[]".
    return QString::number(v.size()) + ':' + partes.join(',');
  };
  // %a writes the double in hexadecimal, so two weights that differ in the last bit give different
  // text, which a short decimal form could hide.
  const auto r = [](double v) { return QString::asprintf("%a", v); };
  const auto n = [](const std::vector<int>& v) {
    QStringList partes;
    for (int i : v) partes << QString::number(i);
    return partes.join(',');
  };
  for (const Acervo::Item& it : b.itens)
    out << s(it.id) + s(it.tipo) + s(it.titulo) + s(it.menu) + s(it.modulo) + s(it.resumo) +
               s(it.quando) + s(it.video) + l(it.siglas) + l(it.passos) + l(it.dicas) +
               l(it.erros) + l(it.ver) + l(it.palavras) + l(it.perguntas);
  QStringList t;
  for (auto i = b.sinonimos.constBegin(); i != b.sinonimos.constEnd(); ++i)
    t << "sinonimo " + s(i.key()) + s(i.value());
  for (const Acervo::Pesos& p : ix.pesos) {
    QStringList v;
    for (double x : p.valores) v << r(x);
    // Of the position table only the size is recorded; terms and weights are written in full and
    // in order.
    out << "pesos " + l(p.termos) + ' ' + v.join(',') + " posicao " +
               QString::number(p.posicao.size());
  }
  for (auto i = ix.frequencia.constBegin(); i != ix.frequencia.constEnd(); ++i)
    t << "frequencia " + s(i.key()) + QString::number(i.value());
  for (qsizetype i = 0; i < ix.frases.lista.size(); ++i)
    out << "frase " + s(ix.frases.lista[i].first) + s(ix.frases.lista[i].second);
  for (const QString& d : ix.frases.de) out << "de " + s(d);
  for (const QString& d : ix.frases.para) out << "para " + s(d);
  for (auto i = ix.frases.porPrimeira.constBegin(); i != ix.frases.porPrimeira.constEnd(); ++i)
    t << "primeira " + s(i.key()) + n(i.value());
  for (const QString& x : ix.titulos) out << "titulo " + s(x);
  for (const QStringList& x : ix.palavrasDoTitulo) out << "palavras do titulo " + l(x);
  for (const std::vector<QStringList>& ex : ix.exemplos) {
    QStringList v;
    for (const QStringList& x : ex) v << l(x);
    out << "exemplos " + QString::number(ex.size()) + ' ' + v.join(';');
  }
  out << "vocabulario " + l(ix.vocabulario);
  for (auto i = ix.baldes.constBegin(); i != ix.baldes.constEnd(); ++i) {
    QStringList v;
    // The entries of a bucket keep their order, so two indexes that hold the same entries in
    // another order count as different.
    for (const Acervo::Indice::Entrada& e : i->entradas)
      v << QStringLiteral("%1/%2/%3/%4").arg(e.cartao).arg(e.termo).arg(r(e.peso), r(e.idf));
    t << QStringLiteral("balde %1 %2 %3").arg(i.key()).arg(n(i->termos), v.join(','));
  }
  for (auto i = ix.comandos.constBegin(); i != ix.comandos.constEnd(); ++i)
    t << "comando " + s(i.key()) + n(i.value());
  // The walk over a hash table depends on its seed and on how it was filled; sorting takes that
  // out of the comparison.
  t.sort();
  return out + t;
}

// Compares line by line first, so that a failure shows the first line that differs and not just
// two lengths. The sizes come last and catch a list that is merely the beginning of the other.
void mesmasLinhas(const QStringList& obtido, const QStringList& esperado) {
  for (qsizetype i = 0; i < std::min(obtido.size(), esperado.size()); ++i)
    QCOMPARE(obtido[i], esperado[i]);
  QCOMPARE(obtido.size(), esperado.size());
}

}  // namespace

// Tests the help search from the bottom up: the card parser, stems, synonyms and word similarity,
// then the scores on tiny bases, the compact form of the index, and last the cards built into the
// program. The first groups write their own cards as text; the last ones pin counts and ids of the
// real files, so editing a card file usually means updating numbers here. The object holds no
// state, so the tests do not depend on their order.
class TstAcervo : public QObject {
  Q_OBJECT
 private slots:
  void parser_data();
  void parser();
  void idsRepeatedAcrossFiles();
  void readingOrder();

  void radical_data();
  void radical();
  void stopWords();
  void questionWords();
  void phraseTable();
  void canonical_data();
  void canonical();
  void distance_data();
  void distance();
  void quality_data();
  void quality();

  void workedExample();
  void searchEdges_data();
  void searchEdges();
  void indexKeyedOnRevision();
  void compactBuiltIn();
  void compactRoundTrip();
  void compactDamaged();

  void builtInFiles();
  void builtInCounts();
  void builtInIds();
  void titlesRankFirst();
  void recipeQuestionsRankHigh();
  void commandWordsRankTheirCard();
  void everyday_data();
  void everyday();
  void sameRankingInEveryProcess();
};

// Each row is a card text, the base it gives in the form descrever writes, and the warnings in the
// order the parser issues them.
void TstAcervo::parser_data() {
  QTest::addColumn<QString>("texto");
  QTest::addColumn<QString>("base");
  QTest::addColumn<QStringList>("avisos");

  // The word after "#" is read in any case, with or without a blank before it and with the head
  // itself indented. The id is the next word alone: "x extra" gives "x".
  QTest::newRow("heads in any case")
      << "# ficha novo\ntitulo: a\n#FICHA abrir\ntitulo: b\n   # FICHA x extra\ntitulo: c\n"
         "#receita r\ntitulo: d"
      << "novo/ficha titulo=[a]\nabrir/ficha titulo=[b]\nx/ficha titulo=[c]\n"
         "r/receita titulo=[d]"
      << QStringList{};
  QTest::newRow("heads that open nothing")
      << "# FICHA\ntitulo: x\nmenu: y\n# FICHA ok\ntitulo: t\n# RECEITA\n#\n# OUTRA coisa\n"
         "resumo: r"
      << "ok/ficha titulo=[t]"
      << QStringList{"t.txt linha 1: cabeçalho desconhecido \"# FICHA\"",
                     "t.txt linha 2: texto fora de ficha",
                     "t.txt linha 3: texto fora de ficha",
                     "t.txt linha 6: cabeçalho desconhecido \"# RECEITA\"",
                     "t.txt linha 7: cabeçalho desconhecido \"#\"",
                     "t.txt linha 8: cabeçalho desconhecido \"# OUTRA coisa\"",
                     "t.txt linha 9: texto fora de ficha"};
  // A line is split at its first colon only, so a value may hold more of them. Keys are trimmed
  // and read in any case: "TITULO: x" replaces "primeiro".
  QTest::newRow("keys holding colons")
      << "# FICHA a\ntitulo: Passo 1: abrir\n# FICHA b\ntitulo: primeiro\nresumo: R: dois: "
         "pontos\nTITULO: x\n Menu : Exibir"
      << "a/ficha titulo=[Passo 1: abrir]\nb/ficha titulo=[x] menu=[Exibir] resumo=[R: dois: "
         "pontos]"
      << QStringList{};
  // Keys are compared with their accents, so "Título" is not "titulo". The quoted line is cut to
  // 40 characters, which here ends in the middle of a word.
  QTest::newRow("unknown keys quote 40 characters")
      << "# FICHA a\ntitulo: t\n: x\nesta linha não tem dois pontos e passa bem dos quarenta "
         "caracteres\nfoo: bar\nTítulo: acento"
      << "a/ficha titulo=[t]"
      << QStringList{"t.txt linha 3: chave desconhecida \": x\"",
                     "t.txt linha 4: chave desconhecida \"esta linha não tem dois pontos e passa "
                     "b\"",
                     "t.txt linha 5: chave desconhecida \"foo: bar\"",
                     "t.txt linha 6: chave desconhecida \"Título: acento\""};
  // An indented line is joined to the value above with one blank. After ver, menu and sigla it is
  // dropped without a warning, as with "perdida". An indented line that begins with a known key is
  // a new entry, so "dica: recuada" becomes a second tip.
  QTest::newRow("continuations of each target")
      << "# FICHA a\ntitulo: Título\n  longo\nresumo: Um\n dois\nquando: Q\n mais\npasso: Abra "
         "o menu\n e escolha Novo\n  e confirme\ndica: D\n d2\nerro: E\n e2\npergunta: P\n "
         "p2\nver: novo, abrir\n perdida\nmenu: Arquivo\n perdida também\nsigla: PL\n x\n "
         "dica: recuada"
      << "a/ficha titulo=[Título longo] menu=[Arquivo] resumo=[Um dois] quando=[Q mais] "
         "siglas=[PL] passos=[Abra o menu e escolha Novo e confirme] dicas=[D d2|recuada] "
         "erros=[E e2] ver=[novo|abrir] perguntas=[P p2]"
      << QStringList{};
  // The unknown line "foo bar" does not end the step before it, so " dois" still joins "um". An
  // indented line with nothing to continue is ignored without a warning.
  QTest::newRow("continuation without target, and past an unknown line")
      << "# FICHA a\n sem alvo\ntitulo: t\npasso: um\nfoo bar\n dois"
      << "a/ficha titulo=[t] passos=[um dois]"
      << QStringList{"t.txt linha 5: chave desconhecida \"foo bar\""};
  // Continuation lines begin with a blank; one that begins with a tab is read as a key and
  // reported.
  QTest::newRow("a tab-indented line is no continuation")
      << "# FICHA a\ntitulo: t\n\te escolha"
      << "a/ficha titulo=[t]" << QStringList{"t.txt linha 3: chave desconhecida \"e escolha\""};
  QTest::newRow("comments inside a card")
      << "// topo\n# FICHA a\ntitulo: t\n// comentário\n   // recuado\nresumo: r"
      << "a/ficha titulo=[t] resumo=[r]" << QStringList{};
  // A second titulo replaces the first, while list keys add to what is there. Empty pieces between
  // commas are dropped, and each passo line is one step.
  QTest::newRow("repeated keys and comma lists")
      << "# FICHA a\ntitulo: um\ntitulo: dois\nver: a,,b\nver: c\npalavras: x , y,\nsigla: "
         "PL, PLINE\nsigla: POLILINHA\npasso: p1\npasso: p2"
      << "a/ficha titulo=[dois] siglas=[PL|PLINE|POLILINHA] passos=[p1|p2] ver=[a|b|c] "
         "palavras=[x|y]"
      << QStringList{};
  // Terms and words are stored without capitals or accents, and a word equal to its own term is
  // not stored. "gravar" is given to salvar and then to foo, and the later line wins. Blank lines
  // and comments do not end the section; the next head does.
  QTest::newRow("synonym section")
      << "# SINONIMOS\nÁrea = área, Hectare, ha\ntitulo: x\nsalvar = gravar,,Guardar\nfoo = "
         "gravar\n// nota\n\n# FICHA a\ntitulo: t\nx = y"
      << "a/ficha titulo=[t]\nsinonimos: gravar>foo; guardar>salvar; ha>area; hectare>area"
      << QStringList{"t.txt linha 3: sinônimo sem \"=\"",
                     "t.txt linha 10: chave desconhecida \"x = y\""};
  QTest::newRow("synonym line without a term")
      << "# SINONIMOS\n = a, b\nc = d"
      << "sinonimos: d>c" << QStringList{"t.txt linha 2: sinônimo sem termo antes do \"=\""};
  // Both sides may have several words; they are normalised as a whole, with blanks kept inside the
  // key.
  QTest::newRow("phrases and terms of several words")
      << "#SINONIMOS\nPlanilha SIGEF = ODS, Planilha do INCRA\nperímetro = Contorno do Imóvel"
      << "sinonimos: contorno do imovel>perimetro; ods>planilha sigef; planilha do "
         "incra>planilha sigef"
      << QStringList{};
  // A repeated id is a warning, not a refusal: both cards stay in the base. These checks run after
  // the whole text is read, so their warnings carry no line number and follow the others.
  QTest::newRow("repeated ids and missing titles")
      << "# FICHA a\ntitulo: 1\n# FICHA a\ntitulo: 2\n# RECEITA b\n# FICHA c\nfoo\n# FICHA c"
      << "a/ficha titulo=[1]\na/ficha titulo=[2]\nb/receita\nc/ficha\nc/ficha"
      << QStringList{"t.txt linha 7: chave desconhecida \"foo\"",
                     "t.txt: id repetido \"a\"",
                     "t.txt: \"b\" sem título",
                     "t.txt: \"c\" sem título",
                     "t.txt: \"c\" sem título",
                     "t.txt: id repetido \"c\""};
  // Lines ending in "\r\n" give the same card as plain ones, with no stray character at the end of
  // a value.
  QTest::newRow("carriage returns") << "# FICHA a\r\ntitulo: t\r\npasso: p\r\n e mais\r\n"
                                    << "a/ficha titulo=[t] passos=[p e mais]" << QStringList{};
}

void TstAcervo::parser() {
  QFETCH(QString, texto);
  QFETCH(QString, base);
  QFETCH(QStringList, avisos);
  Acervo::Base b;
  QCOMPARE(Acervo::carregarTexto(b, texto, QStringLiteral("t.txt")), avisos);
  QCOMPARE(descrever(b), base);
}

void TstAcervo::idsRepeatedAcrossFiles() {
  Acervo::Base b;
  // Both calls load into the same base, so the second file's "a" meets the one already there. The
  // warning names the file that repeats the id, not the one that had it first.
  QCOMPARE(Acervo::carregarTexto(b, "# FICHA a\ntitulo: primeiro", "f.txt"), QStringList{});
  QCOMPARE(Acervo::carregarTexto(b, "# FICHA b\ntitulo: b\n# FICHA a\ntitulo: segundo", "g.txt"),
           QStringList{"g.txt: id repetido \"a\""});
  QCOMPARE(descrever(b), QString("a/ficha titulo=[primeiro]\nb/ficha titulo=[b]\n"
                                 "a/ficha titulo=[segundo]"));
  // Addresses are compared, not contents, because two cards share this id: porId returns the first
  // loaded. The lookups below show that it respects case and finds nothing for an empty id.
  QCOMPARE(b.porId("a"), &b.itens[0]);
  QCOMPARE(b.porId("b"), &b.itens[1]);
  QVERIFY(!b.porId("A"));
  QVERIFY(!b.porId(""));
}

void TstAcervo::readingOrder() {
  // Files whose names begin with "sinonimos" go first, then the rest by name.
  // "sinonimos-extra.txt" precedes "sinonimos.txt" because "-" sorts before ".".
  QCOMPARE(Acervo::ordemDeLeitura({"20-receitas.txt", "sinonimos.txt", "01-arquivo.txt",
                                   "sinonimos-extra.txt", "10-modulos.txt"}),
           (QStringList{"sinonimos-extra.txt", "sinonimos.txt", "01-arquivo.txt", "10-modulos.txt",
                        "20-receitas.txt"}));
}

void TstAcervo::radical_data() {
  QTest::addColumn<QString>("palavra");
  QTest::addColumn<QString>("raiz");
  // Pairs of word and stem. A stem need not be a word: "mais" gives "mal" by the same ending that
  // turns "municipais" into "municipal". Short words lose less, so "cores" gives "core" but
  // "valores" gives "valor", and a double s, as in "glass", is left alone.
  const char* casos[][2] = {
      {"gps", "gps"},
      {"dxf", "dxf"},
      {"bens", "bem"},
      {"coes", "cao"},
      {"tres", "tre"},
      {"cores", "core"},
      {"glass", "glass"},
      {"certificacoes", "certificacao"},
      {"botoes", "botao"},
      {"paes", "pao"},
      {"municipais", "municipal"},
      {"imoveis", "imovel"},
      {"margens", "margem"},
      {"valores", "valor"},
      {"pontos", "ponto"},
      {"processo", "processo"},
      {"acesso", "acesso"},
      {"classe", "classe"},
      {"mais", "mal"},
      {"pais", "pal"},
      {"ores", "ore"},
      {"s", "s"},
      {"", ""},
  };
  for (const auto& c : casos) QTest::newRow(c[0]) << QString(c[0]) << QString(c[1]);
}

void TstAcervo::radical() {
  QFETCH(QString, palavra);
  QTEST(Acervo::radical(palavra), "raiz");
}

void TstAcervo::stopWords() {
  const QSet<QString>& s = Acervo::paradas();
  // The exact number is pinned, so adding or removing a stop word means changing it here. The
  // words are held without accents ("voce"), as normalised text has them.
  QCOMPARE(s.size(), 134);
  for (const char* w : {"a", "da", "como", "marvendo", "dia", "voce", "utilizar"})
    QVERIFY2(s.contains(w), w);
  // These must stay searchable. "dias" is absent although "dia" is a stop word, so the list is
  // matched word by word and not by stem.
  for (const char* w : {"area", "dias", "ponto", "memorial"}) QVERIFY2(!s.contains(w), w);
}

void TstAcervo::questionWords() {
  QCOMPARE(Acervo::palavrasDaPergunta("Como eu faço o Memorial do SIGEF?"),
           (QStringList{"memorial", "sigef"}));
  // Stop words go, but the words are neither stemmed nor made unique: "pontos" comes back twice,
  // in the plural.
  QCOMPARE(Acervo::palavrasDaPergunta("Pontos  pontos; de"), (QStringList{"pontos", "pontos"}));
  QCOMPARE(Acervo::palavrasDaPergunta("como fazer"), QStringList{});
}

void TstAcervo::phraseTable() {
  const Acervo::Base b =
      baseDe("# SINONIMOS\nx = bb aa\ny = aa bb\nz = aaa bbb\nw = solo, cc dd ee\nt = aa bb");
  // Only synonyms of several words are phrases, so "solo" is not here. Longer ones come first and
  // equal lengths go by alphabet. "aa bb" was given to y and then to t, and the later line holds.
  const QList<std::pair<QString, QString>> esperado{
      {"cc dd ee", "w"}, {"aaa bbb", "z"}, {"aa bb", "t"}, {"bb aa", "x"}};
  QCOMPARE(Acervo::frasesDe(b), esperado);
}

void TstAcervo::canonical_data() {
  QTest::addColumn<QString>("sinonimos");
  QTest::addColumn<QString>("texto");
  QTest::addColumn<bool>("semParadas");
  QTest::addColumn<QStringList>("palavras");
  const QString sin = QStringLiteral(
      "# SINONIMOS\nplanilha sigef = ods, planilha do incra\nreserva legal = reserva\n"
      "perimetro = contorno do imovel\ncaderneta = dado bruto\ncurva nivel = curva de nivel\n"
      "camada = nivel de desenho\nfazer = como");
  QTest::newRow("empty") << sin << "" << true << QStringList{};
  QTest::newRow("stop words only, dropped") << sin << "como fazer" << true << QStringList{};
  // With stop words kept, "como" is still replaced by its term "fazer", so the result holds that
  // word twice, followed by the stem of "pontos".
  QTest::newRow("stop words only, kept")
      << sin << "como fazer pontos" << false << QStringList{"fazer", "fazer", "ponto"};
  // The term has two words, and they enter the result as two, so each can match a card alone.
  QTest::newRow("word to a term of two")
      << sin << "ods" << true << QStringList{"planilha", "sigef"};
  QTest::newRow("phrase with a stop word")
      << sin << "planilha do incra" << true << QStringList{"planilha", "sigef"};
  // Phrases are replaced before stop words are dropped. In the other order "do" would be gone and
  // "contorno do imovel" would no longer be found.
  QTest::newRow("phrase before the stop words go")
      << sin << "contorno do imovel" << true << QStringList{"perimetro"};
  QTest::newRow("duplicates stay")
      << QString() << "ponto pontos" << true << QStringList{"ponto", "ponto"};
  // "reserva" is itself a listed synonym, so its term is split into words. The next row reaches
  // the same term only after stemming "reservas", and there it stays one entry with a blank
  // inside.
  QTest::newRow("term reached directly is split")
      << sin << "reserva" << true << QStringList{"reserva", "legal"};
  QTest::newRow("term reached through a stem stays whole")
      << sin << "reservas" << true << QStringList{"reserva legal"};
  // A match uses up the blank after it, so the second "dado bruto", which would need that same
  // blank in front, is left as two plain words.
  QTest::newRow("matches share no blank")
      << sin << "dado bruto dado bruto" << true << QStringList{"caderneta", "dado", "bruto"};
  // The two phrases overlap on "nivel". "nivel de desenho" has 16 characters against the 14 of
  // "curva de nivel", so it is replaced first and leaves "curva de camada", from which "de" is
  // dropped.
  QTest::newRow("longest phrase first")
      << sin << "curva de nivel de desenho" << true << QStringList{"curva", "camada"};
}

void TstAcervo::canonical() {
  QFETCH(QString, sinonimos);
  QFETCH(QString, texto);
  QFETCH(bool, semParadas);
  const Acervo::Base b = baseDe(sinonimos);
  // The phrase table is passed in ready-made, so one table can serve many texts; it has to come
  // from the same base as the synonyms.
  QTEST(Acervo::canonizar(b, texto, semParadas, Acervo::frasesDe(b)), "palavras");
}

void TstAcervo::distance_data() {
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<int>("limite");
  QTest::addColumn<int>("d");
  QTest::newRow("empty and ab") << ""
                                << "ab" << 2 << 2;
  // The lengths differ by three with a bound of one. The answer is then the bound plus one,
  // meaning "too far", and not the real distance of three.
  QTest::newRow("lengths beyond the bound") << ""
                                            << "abc" << 1 << 2;
  // Two neighbouring letters swapped count as one edit, not as two replacements.
  QTest::newRow("one transposition") << "tabela"
                                     << "tabeal" << 1 << 1;
  // Here the lengths are equal and the work stops once the bound is passed: again 2 for a bound of
  // 1, where the next row, with a bound of 5, gives the full distance of 3.
  QTest::newRow("second row over the bound") << "xyz"
                                             << "abc" << 1 << 2;
  QTest::newRow("full distance") << "xyz"
                                 << "abc" << 5 << 3;
  QTest::newRow("equal") << "vertice"
                         << "vertice" << 0 << 0;
  // Letters that were swapped may not be edited again. If they could, "ca" would become "ac" and
  // then "abc" in two steps; here the distance is 3.
  QTest::newRow("no substring edited twice") << "ca"
                                             << "abc" << 3 << 3;
  QTest::newRow("kitten") << "kitten"
                          << "sitting" << 3 << 3;
  QTest::newRow("typo") << "poligno"
                        << "poligono" << 1 << 1;
}

void TstAcervo::distance() {
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(int, limite);
  QTEST(Acervo::distancia(a, b, limite), "d");
  // Asked both ways round, since the result must not depend on which word was typed and which is
  // on the card.
  QTEST(Acervo::distancia(b, a, limite), "d");
}

void TstAcervo::quality_data() {
  QTest::addColumn<QString>("p");
  QTest::addColumn<QString>("t");
  QTest::addColumn<double>("q");
  // A beginning of three letters says too little: "cad" does not count for "cadastro", while
  // "plant" counts for "planta" in a later row.
  QTest::newRow("short prefix is nothing") << "cad"
                                           << "cadastro" << 0.0;
  // A prefix of seven letters is worth more than the one of five in the next row, 0.85 against
  // 0.7, and both are worth less than equal words.
  QTest::newRow("long prefix") << "memoria"
                               << "memorial" << 0.85;
  QTest::newRow("short prefix") << "plant"
                                << "planta" << 0.7;
  QTest::newRow("common beginning") << "georreferenciamento"
                                    << "georreferenciar" << 0.75;
  QTest::newRow("one edit") << "poligno"
                            << "poligono" << 0.65;
  // One o added and one s removed make two edits. Words of ten letters may have that many and
  // still score the same 0.65 as a single edit.
  QTest::newRow("two edits on long words") << "cordenadas"
                                           << "coordenada" << 0.65;
  QTest::newRow("equal") << "vertice"
                         << "vertice" << 1.0;
  // In a word of four letters one edit is too much of the whole, so nothing is given.
  QTest::newRow("four letters, one edit") << "abcd"
                                          << "abce" << 0.0;
  // A single letter differs, but it is the first, and words that begin differently are never taken
  // for a typing error of each other.
  QTest::newRow("first letters differ") << "xolilinha"
                                        << "polilinha" << 0.0;
  QTest::newRow("too far") << "salvar"
                           << "sair" << 0.0;
}

void TstAcervo::quality() {
  QFETCH(QString, p);
  QFETCH(QString, t);
  QTEST(Acervo::qualidade(p, t), "q");
  QTEST(Acervo::qualidade(t, p), "q");
}

void TstAcervo::workedExample() {
  const Acervo::Base b = baseDe(
      "# FICHA A\ntitulo: Salvar como\npalavras: exportar dxf\n# FICHA B\ntitulo: Abrir "
      "desenho\nsigla: AB");
  const Acervo::Indice& ix = Acervo::indiceDe(b);
  // "como" is a stop word and has no place among the terms. The position of a term here is also
  // that of its weight in valores.
  QCOMPARE(ix.pesos[0].termos, (QStringList{"salvar", "exportar", "dxf"}));
  // A title word weighs 10 and a word of palavras 7.
  QCOMPARE(ix.pesos[0].valores, (std::vector<double>{10, 7, 7}));
  QCOMPARE(ix.pesos[1].termos, (QStringList{"abrir", "desenho", QString(QChar(0xA7)) + "ab"}));
  // A command word weighs 40 and is stored behind the mark U+00A7, so that it stays apart from an
  // ordinary word spelled the same.
  QCOMPARE(ix.pesos[1].valores, (std::vector<double>{10, 10, 40}));

  // Runs one question that must find one card and no more. The scores in the calls have three
  // decimals, hence the tolerance of 0.001.
  const auto um = [&](const char* pergunta, const char* id, double pontos, QStringList termos) {
    const std::vector<Acervo::Resultado> r = Acervo::buscar(b, pergunta, 8);
    QCOMPARE(r.size(), size_t(1));
    QCOMPARE(r[0].item->id, QString(id));
    QVERIFY2(std::abs(r[0].pontuacao - pontos) < 0.001,
             qPrintable(QString::number(r[0].pontuacao)));
    QCOMPARE(r[0].termos, termos);
    QVERIFY(Acervo::respondeu(r));
  };
  um("salvar dxf", "A", 26.392, {"salvar", "dxf"});
  // The whole question is the command word, which is worth a flat 60. The reported term is "ab",
  // without the mark used inside the index.
  um("AB", "B", 60, {"ab"});
  um("abrir", "B", 26.931, {"abrir"});
}

void TstAcervo::searchEdges_data() {
  QTest::addColumn<QString>("pergunta");
  QTest::addColumn<int>("limite");
  QTest::addColumn<QString>("resultados");  // "id score termos" per result, by "; "
  QTest::newRow("empty") << "" << 8 << "";
  QTest::newRow("punctuation only") << " ?!, " << 8 << "";
  // A question made only of stop words keeps them, or there would be nothing to search for. "como"
  // is a beginning of "comodo", which gives 6.085: a result, but below what counts as an answer.
  QTest::newRow("stop words only, kept and how-to") << "como fazer" << 8 << "C 6.085 comodo";
  // Next to other words a command word no longer earns the flat 60; the whole question scores
  // 19.047.
  QTest::newRow("command word inside a question") << "AB abrir" << 8 << "B 19.047 ab abrir";
  // The question's word is stemmed to "curva" and so no longer equals the command word "curvas" on
  // card D.
  QTest::newRow("plural command word is never hit") << "CURVAS" << 8 << "";
  QTest::newRow("repeated words count once") << "salvar salvar dxf" << 8 << "A 34.180 salvar dxf";
  // The "x" is dropped before scoring, so it neither matches nor lowers the result. Alone, as in
  // the next row, it is kept and finds nothing.
  QTest::newRow("one-letter words dropped") << "salvar x" << 8 << "A 63.094 salvar";
  QTest::newRow("one-letter word kept alone") << "x" << 8 << "";
  QTest::newRow("limit 0") << "desenho" << 0 << "";
  QTest::newRow("negative limit") << "desenho" << -1 << "";
  QTest::newRow("limit beyond the matches") << "desenho" << 50 << "B 36.094 desenho";
  // D and E have the same title, hence the same score, and must come in the order they were
  // loaded. D's command word makes no difference.
  QTest::newRow("equal scores keep base order")
      << "relevo" << 8 << "D 68.163 relevo; E 68.163 relevo";
}

void TstAcervo::searchEdges() {
  QFETCH(QString, pergunta);
  QFETCH(int, limite);
  QFETCH(QString, resultados);
  const Acervo::Base b = baseDe(
      "# FICHA A\ntitulo: Salvar como\npalavras: exportar dxf\n# FICHA B\ntitulo: Abrir "
      "desenho\nsigla: AB\n# RECEITA C\ntitulo: Cômodo\n# FICHA D\ntitulo: Relevo\nsigla: "
      "CURVAS\n# FICHA E\ntitulo: Relevo");
  QStringList got;
  const std::vector<Acervo::Resultado> r = Acervo::buscar(b, pergunta, limite);
  for (const Acervo::Resultado& x : r)
    got << QStringLiteral("%1 %2 %3")
               .arg(x.item->id, QString::number(x.pontuacao, 'f', 3), x.termos.join(' '));
  QCOMPARE(got.join(QStringLiteral("; ")), resultados);
  // The best score must reach 9 to count as an answer. The row "como fazer" has a result and still
  // none, with its 6.085.
  QCOMPARE(Acervo::respondeu(r), !r.empty() && r[0].pontuacao >= 9);
}

// Bases built one after another at the same address, and synonyms added without a new
// card, are searched with their own index.
void TstAcervo::indexKeyedOnRevision() {
  // Building both bases in this one buffer makes sure that they share an address. An index
  // remembered by address alone would then answer for the second base with the cards of the first.
  alignas(Acervo::Base) unsigned char lugar[sizeof(Acervo::Base)];
  auto* a = new (lugar) Acervo::Base;
  Acervo::carregarTexto(*a, "# FICHA a\ntitulo: Salvar", "a.txt");
  QCOMPARE(Acervo::buscar(*a, "salvar", 8).size(), size_t(1));
  // An object made by placement new has to be destroyed by hand: nothing else runs its destructor,
  // and the buffer is not freed through it.
  a->~Base();
  auto* b = new (lugar) Acervo::Base;
  Acervo::carregarTexto(*b, "# FICHA b\ntitulo: Abrir", "b.txt");
  const std::vector<Acervo::Resultado> r = Acervo::buscar(*b, "abrir", 8);
  QCOMPARE(r.size(), size_t(1));
  QCOMPARE(r[0].item->id, QString("b"));
  b->~Base();

  Acervo::Base c = baseDe("# FICHA c\ntitulo: Gravar");
  QVERIFY(Acervo::buscar(c, "salvar", 8).empty());
  // The number of cards stays the same, yet the index has to be built anew: with this synonym the
  // title word "Gravar" becomes "salvar", and the search that found nothing now finds the card.
  Acervo::carregarTexto(c, "# SINONIMOS\nsalvar = gravar", "s.txt");
  QCOMPARE(Acervo::buscar(c, "salvar", 8).size(), size_t(1));

  const Acervo::Indice* uma = &Acervo::indiceDe(Acervo::embutida());
  // For an unchanged base the index is kept: two calls must return the very same object.
  QCOMPARE(&Acervo::indiceDe(Acervo::embutida()), uma);
}

// The base and index the program reads at first use are those the card files give.
void TstAcervo::compactBuiltIn() {
  Acervo::Base lida;
  Acervo::Indice indice;
  QVERIFY(Acervo::lerEmbutida(lida, indice));
  const Acervo::Base arquivos = Acervo::baseDosArquivos();
  // The measure is built afresh from the card files, without the compact form, so the two ways of
  // getting the base are compared in full.
  const QStringList esperado = inteiro(arquivos, *Acervo::novoIndice(arquivos));
  QCOMPARE(arquivos.itens.size(), size_t(182));
  mesmasLinhas(inteiro(lida, indice), esperado);
  mesmasLinhas(inteiro(Acervo::embutida(), Acervo::indiceDe(Acervo::embutida())), esperado);
  // The two bases have equal contents but are separate objects. Each needs a revision of its own,
  // since that is how an index is matched to its base.
  QVERIFY(lida.revisao() != Acervo::embutida().revisao());
}

// Null and empty strings, phrases, command words, a card with no words and an empty base
// come back as they went.
void TstAcervo::compactRoundTrip() {
  // The second text is empty and gives a base without cards or synonyms, so every array is packed
  // at its smallest.
  for (const QString& texto :
       {QString("# SINONIMOS\nsalvar = gravar, guardar como\nlevantamento = "
                "pontos do gps\n# FICHA a\ntitulo: Salvar como\nresumo:\npalavras: "
                "guardar como, exportar\npergunta: como guardar como?\n  e depois\n"
                "video: https://exemplo.com.br/v\nsigla: SV, GR\n# RECEITA b\ntitulo: ?\nmenu: "
                "Arquivo › Abrir…\n"
                "passo: abrir os pontos do gps\nver: a\n# FICHA c"),
        QString()}) {
    Acervo::Base b;
    Acervo::carregarTexto(b, texto, "t.txt");
    const auto ix = Acervo::novoIndice(b);
    const Acervo::Compacto c = Acervo::compactar(b, *ix);
    Acervo::Base lida;
    Acervo::Indice indice;
    QVERIFY(Acervo::descompactar(c.texto.data(), c.texto.size(), c.numeros.data(), c.numeros.size(),
                                 c.reais.data(), c.reais.size(), lida, indice));
    mesmasLinhas(inteiro(lida, indice), inteiro(b, *ix));
    // "guardar como" is a synonym of "salvar", so card a is found only if the synonyms came back
    // as well as the cards.
    const std::vector<Acervo::Resultado> r = Acervo::buscar(lida, "guardar como", 8);
    QCOMPARE(r.size(), texto.isEmpty() ? size_t(0) : size_t(1));
  }
}

// Arrays cut anywhere, of another layout or with a reference out of range are refused, and
// leave the base and the index empty.
void TstAcervo::compactDamaged() {
  Acervo::Base b = baseDe("# SINONIMOS\nsalvar = gravar\n# FICHA a\ntitulo: Salvar\nsigla: SV");
  const Acervo::Compacto c = Acervo::compactar(b, *Acervo::novoIndice(b));
  // Packs the whole demand into one answer. The base and the index start with contents, so that
  // being emptied can be seen, and the revision must change, or an index built for the former
  // contents would still be taken as current.
  const auto recusado = [](const Acervo::Compacto& d) {
    Acervo::Base lida = baseDe("# FICHA x\ntitulo: X");
    Acervo::Indice indice;
    indice.vocabulario << "x";
    const quint64 antes = lida.revisao();
    const bool leu =
        Acervo::descompactar(d.texto.data(), d.texto.size(), d.numeros.data(), d.numeros.size(),
                             d.reais.data(), d.reais.size(), lida, indice);
    return !leu && lida.itens.empty() && lida.sinonimos.isEmpty() && indice.vocabulario.isEmpty() &&
           indice.pesos.empty() && lida.revisao() != antes;
  };
  // Every shorter length is tried, from no numbers at all to one less than the whole, since a cut
  // can fall inside any section.
  for (size_t n = 0; n < c.numeros.size(); ++n) {
    Acervo::Compacto d = c;
    d.numeros.resize(n);
    QVERIFY2(recusado(d), qPrintable(QString::number(n)));
  }
  for (size_t n = 0; n < c.reais.size(); ++n) {
    Acervo::Compacto d = c;
    d.reais.resize(n);
    QVERIFY(recusado(d));
  }
  for (size_t n = 0; n < c.texto.size(); ++n) {
    Acervo::Compacto d = c;
    d.texto.resize(n);
    QVERIFY(recusado(d));
  }
  Acervo::Compacto longo = c;
  // One number too many is refused as well: the arrays must be used up exactly, not merely be long
  // enough.
  longo.numeros.push_back(0);
  QVERIFY(recusado(longo));
  Acervo::Compacto versao = c;
  // The first number identifies the layout. Data written for another one are refused even when the
  // rest would fit.
  ++versao.numeros[0];
  QVERIFY(recusado(versao));
  // The first card's id, then an index past the string table.
  const qint32 cadeias = c.numeros[1];
  Acervo::Compacto fora = c;
  // Valid references run from 0 to cadeias - 1, so this value is the first one out of range. The
  // position skips three leading numbers and two per string: with 5 strings it would be 13.
  fora.numeros[size_t(3 + 2 * cadeias)] = cadeias;
  QVERIFY(recusado(fora));
  // The untouched arrays are read without trouble, which shows that the refusals above come from
  // the damage and not from the test's own data.
  Acervo::Compacto certo = c;
  Acervo::Base lida;
  Acervo::Indice indice;
  QVERIFY(Acervo::descompactar(certo.texto.data(), certo.texto.size(), certo.numeros.data(),
                               certo.numeros.size(), certo.reais.data(), certo.reais.size(), lida,
                               indice));
}

void TstAcervo::builtInFiles() {
  // The files in the order they are read, each with its number of cards. The order also fixes the
  // place of each card in the base, which decides between equal scores.
  const QList<std::pair<QString, int>> arquivos{{"sinonimos.txt", 0},
                                                {"01-arquivo-exibir-editar.txt", 14},
                                                {"02-desenho.txt", 25},
                                                {"03-inserir-formatar.txt", 11},
                                                {"04-ferramentas-importar.txt", 19},
                                                {"05-georreferenciamento.txt", 17},
                                                {"06-suporte-teclas.txt", 11},
                                                {"10-modulos-terreno.txt", 10},
                                                {"11-serelo.txt", 12},
                                                {"12-modulos-campo.txt", 21},
                                                {"13-ancoris.txt", 20},
                                                {"20-receitas.txt", 22}};
  QStringList nomes;
  for (const auto& a : arquivos) nomes << a.first;
  QStringList noRecurso = QDir(":/acervo").entryList(QDir::Files);
  // Both lists are sorted to compare the set of files alone; the reading order is checked in the
  // line after.
  noRecurso.sort();
  QStringList esperados = nomes;
  esperados.sort();
  QCOMPARE(noRecurso, esperados);
  QCOMPARE(Acervo::ordemDeLeitura(noRecurso), nomes);

  QStringList ids;
  for (const auto& [nome, quantos] : arquivos) {
    const QString texto = lerRecurso(nome);
    QVERIFY2(texto.startsWith("//"), qPrintable(nome));
    Acervo::Base b;
    // The built-in files must load without a single warning, so a misspelt key or a repeated id in
    // a file fails here with the parser's own message.
    QCOMPARE(Acervo::carregarTexto(b, texto, nome), QStringList{});
    QCOMPARE(int(b.itens.size()), quantos);
    for (const Acervo::Item& it : b.itens) ids << it.id;
  }
  QStringList embutidos;
  for (const Acervo::Item& it : Acervo::embutida().itens) embutidos << it.id;
  // The built-in base is the files one after another: the ids gathered file by file must come out
  // in the same order.
  QCOMPARE(embutidos, ids);
  QVERIFY(lerRecurso("20-receitas.txt").section('\n', 0, 0).contains("Abrir"));
}

// The numbers of the built-in base: key lines as the files hold them, and what the cards
// and recipes carry.
void TstAcervo::builtInCounts() {
  // The keys the card files may use. A line with any other key stops the test and prints itself.
  static const QStringList chaves{"titulo", "menu",  "modulo",  "resumo",   "quando",
                                  "video",  "sigla", "ver",     "palavras", "passo",
                                  "dica",   "erro",  "pergunta"};
  QMap<QString, int> linhas;
  QMap<QString, int> pedacos;
  int linhasDeSinonimo = 0;
  QStringList termos;
  // Counts the raw lines without the card parser, so that a fault in the parser cannot hide in
  // both the numbers and the base.
  for (const QString& nome : QDir(":/acervo").entryList(QDir::Files)) {
    bool sinonimos = false;
    for (const QString& bruta : lerRecurso(nome).split('\n')) {
      const QString l = bruta.trimmed();
      if (l.isEmpty() || l.startsWith("//")) continue;
      if (l.startsWith('#')) {
        // Any head other than this one ends the synonym section, because the flag is set again at
        // each head.
        sinonimos = l.mid(1).trimmed().toUpper() == "SINONIMOS";
        continue;
      }
      if (sinonimos) {
        ++linhasDeSinonimo;
        const QString t = Acervo::normalizar(l.section('=', 0, 0));
        if (!termos.contains(t)) termos << t;
        continue;
      }
      const QString k = l.section(':', 0, 0).trimmed().toLower();
      QVERIFY2(chaves.contains(k), qPrintable(l));
      ++linhas[k];
      if (k == "sigla" || k == "ver" || k == "palavras")
        pedacos[k] += int(l.section(':', 1).split(',', Qt::SkipEmptyParts).size());
    }
  }
  // "titulo" is on all 182 cards and "resumo" only on the 160 that are not recipes. "video" is
  // absent because no card has one, which the loop below checks again.
  const QMap<QString, int> esperadas{{"titulo", 182}, {"menu", 139},     {"modulo", 160},
                                     {"resumo", 160}, {"quando", 35},    {"sigla", 104},
                                     {"ver", 101},    {"palavras", 182}, {"passo", 296},
                                     {"dica", 45},    {"erro", 15},      {"pergunta", 49}};
  QCOMPARE(linhas, esperadas);
  QCOMPARE(pedacos, (QMap<QString, int>{{"palavras", 999}, {"sigla", 254}, {"ver", 279}}));
  // There are 76 lines for the 75 terms listed next, so one term is spread over two lines.
  QCOMPARE(linhasDeSinonimo, 76);
  QCOMPARE(termos, (QStringList{"confrontante",
                                "proprietario",
                                "conjuge",
                                "vertice",
                                "ponto",
                                "perimetro",
                                "divisa",
                                "planilha sigef",
                                "sigef",
                                "snci",
                                "memorial",
                                "carimbo",
                                "bloco identificacao",
                                "anuencia",
                                "requerimento",
                                "cartorio",
                                "matricula",
                                "nota devolutiva",
                                "camada",
                                "coordenada",
                                "geografica",
                                "fuso",
                                "datum",
                                "satelite",
                                "kml",
                                "dxf",
                                "shp",
                                "car",
                                "app",
                                "reserva legal",
                                "uso solo",
                                "tabela",
                                "malha",
                                "croqui",
                                "imprimir",
                                "assinar",
                                "salvar",
                                "abrir",
                                "apagar",
                                "desfazer",
                                "cotar",
                                "curva nivel",
                                "mdt",
                                "mde",
                                "estacao total",
                                "gnss",
                                "locacao",
                                "estaca",
                                "volume",
                                "declividade",
                                "modulo",
                                "suporte",
                                "erro",
                                "lote",
                                "quadra",
                                "desmembrar",
                                "georreferenciamento",
                                "retificacao",
                                "aderencia",
                                "polilinha",
                                "texto",
                                "hachura",
                                "medir",
                                "area",
                                "linha comando",
                                "gerar",
                                "importar",
                                "exportar",
                                "inserir",
                                "mudar",
                                "fechar",
                                "dividir",
                                "numerar",
                                "juntar",
                                "escala"}));

  const Acervo::Base& b = Acervo::embutida();
  QCOMPARE(b.sinonimos.size(), 283);
  // As many different terms as the files name: no term lost all its words to a later line that
  // claimed them.
  QCOMPARE(QSet<QString>(b.sinonimos.cbegin(), b.sinonimos.cend()).size(), 75);

  int fichas = 0, comPassos = 0, comVer = 0, nenhum = 0;
  QStringList siglasSemMenu;
  for (const Acervo::Item& it : b.itens) {
    QVERIFY2(!it.titulo.isEmpty() && !it.palavras.isEmpty() && it.video.isEmpty(),
             qPrintable(it.id));
    for (const QString& v : it.ver) {
      const Acervo::Item* alvo = b.porId(v);
      // A reference must lead to an existing card of type "ficha"; a recipe is never the target.
      QVERIFY2(alvo && alvo->tipo == "ficha", qPrintable(it.id + " → " + v));
    }
    // Recipes carry steps, one to three sample questions and two to seven references, and none of
    // the members that place a card in a menu.
    if (it.tipo == "receita") {
      QVERIFY2(it.menu.isEmpty() && it.modulo.isEmpty() && it.resumo.isEmpty(), qPrintable(it.id));
      QVERIFY2(!it.passos.isEmpty(), qPrintable(it.id));
      QVERIFY2(it.perguntas.size() >= 1 && it.perguntas.size() <= 3, qPrintable(it.id));
      QVERIFY2(it.ver.size() >= 2 && it.ver.size() <= 7, qPrintable(it.id));
      continue;
    }
    QCOMPARE(it.tipo, QString("ficha"));
    ++fichas;
    QVERIFY2(!it.modulo.isEmpty() && !it.resumo.isEmpty(), qPrintable(it.id));
    // Outside the base program's module the menu path must begin with the name of the module.
    if (it.modulo != "Pradel") QVERIFY2(it.menu.startsWith(it.modulo + " › "), qPrintable(it.id));
    // A bool adds as 0 or 1, so these lines count the cards for which the condition holds.
    comPassos += !it.passos.isEmpty();
    comVer += !it.ver.isEmpty();
    // Cards that can be reached by typing a command word but have no menu path. The line after
    // counts those that have neither.
    if (it.menu.isEmpty() && !it.siglas.isEmpty()) siglasSemMenu << it.id;
    nenhum += it.menu.isEmpty() && it.siglas.isEmpty();
  }
  QCOMPARE(fichas, 160);
  QCOMPARE(comPassos, 95);
  QCOMPARE(comVer, 79);
  QCOMPARE(siglasSemMenu, (QStringList{"desfazer", "apagar", "fuso"}));
  QCOMPARE(nenhum, 18);
}

void TstAcervo::builtInIds() {
  QMap<QString, QStringList> porModulo;
  QStringList receitas;
  for (const Acervo::Item& it : Acervo::embutida().itens)
    (it.tipo == "receita" ? receitas : porModulo[it.modulo]) << it.id;
  const auto ids = [](const char* lista) { return QString(lista).split(' ', Qt::SkipEmptyParts); };
  QCOMPARE(porModulo.value("Pradel"),
           ids("novo abrir abrir-recentes salvar backup salvar-como imprimir assinar-pdf sair "
               "propriedades desfazer copiar-colar aparencia dividir-tela polilinha "
               "fechar-durante-pl retangulo mover medir copiar rotacionar estender alongar escala "
               "texto hachura aparar cortar-ponta contorno fechar-polilinha offset juntar "
               "explodir inserir-vertice remover-vertice apagar zoom ponto-medio ordem-desenho "
               "inserir-carimbo inserir-malha inserir-croqui cotar inserir-simbolo estilo-ponto "
               "pincel-objetos pincel-pontos enviar-tras estilo-camada camadas gerar-tabela "
               "importar-pontos criar-pontos conversor-coordenadas bloco-identificacao "
               "desmembrar-area curvas-nivel pontos-cota-curvas pontos-cota-mde limpar-desenho "
               "importar-kml exportar-kml exportar-txt-locacao importar-estacao-total "
               "importar-bases matricula converter-imagem informacoes-perimetro fuso "
               "perimetro-inteligente fluxo-imovel importar-sigef pontuacao-individual "
               "pontuacao-automatica controle-pontuacao checklist inserir-proprietarios "
               "inserir-confrontantes memorial-descritivo planilha-sigef gerar-anuencias "
               "gerar-requerimento parede-sigef retorno-tabela retorno-mapa extensao-navegador "
               "pergunte glossario fale-conosco log-diagnostico linha-comando aderencia "
               "distancia-f5 nea-perp ortho teclas selecao"));
  QCOMPARE(porModulo.value("Calvira"),
           ids("corte-aterro volume-rapido declividade hipsometria locacao"));
  QCOMPARE(porModulo.value("Vildor"), ids("projeto-rodovia intersecao volume-superficies"));
  QCOMPARE(porModulo.value("Ondril"), ids("barramento batimetria"));
  QCOMPARE(porModulo.value("Serelo"),
           ids("importar-geotiff importar-shp camada-online satelite recortar-raster "
               "inserir-estrada inserir-app tabela-uso-solo exportar-uso-sig exportar-car "
               "importar-car bioma"));
  QCOMPARE(porModulo.value("Quadrim"),
           ids("dividir-quadra quadro-areas memoriais-lotes cadastro-ocupantes pecas-reurb"));
  QCOMPARE(porModulo.value("Gaviro"),
           ids("gaviro-john-deere gaviro-talhoes gaviro-perfis gaviro-amostragem gaviro-ndvi "
               "mecanizacao mdt-maquina terracos tiros gaviro-exportar-monitor"));
  QCOMPARE(porModulo.value("Tilvane"),
           ids("tilvane-talhoes plano-plantio aceiros acompanhamento ocorrencias inventario"));
  QCOMPARE(porModulo.value("Ancoris"),
           ids("importar-proprietarios importar-confrontantes ancoris-mais novo-orcamento "
               "orcamentos-salvos perfis-regiao real-previsto banco-documentos cadastro-pessoas "
               "docs-proprietarios docs-confrontantes conferencia-parede explicar-conferencia "
               "reconstituicao notas-devolutivas conferir-protocolo exigencias-cartorio "
               "pendentes marvtokens ancoris-configuracoes"));
  // Nine modules in all, so a card with a misspelt module name would show as a tenth. The value()
  // calls above add nothing to the map.
  QCOMPARE(porModulo.size(), 9);
  QCOMPARE(receitas,
           ids("campo-a-planta vizinho-certificado enviar-sigef pecas-cartorio nota-devolutiva "
               "planialtimetrico terraplenagem locar-estacas car dwg-outro-escritorio "
               "sem-coordenada desmembramento retificacao loteamento levar-coletora "
               "documentos-ancoris sobreposicao converter-sad69 pdf-planta drone estacao-total "
               "laudo-serelo"));
}

void TstAcervo::titlesRankFirst() {
  const Acervo::Base& b = Acervo::embutida();
  QSet<QString> titulos;
  for (const Acervo::Item& it : b.itens) {
    // Titles must differ after normalising, as the search sees them. Two equal titles would tie,
    // and the later card could not come first for its own.
    QVERIFY2(!titulos.contains(Acervo::normalizar(it.titulo)), qPrintable(it.titulo));
    titulos.insert(Acervo::normalizar(it.titulo));
    const std::vector<Acervo::Resultado> r = Acervo::buscar(b, it.titulo, 8);
    // Compares addresses: the result must point at this very card of the base, not at one that
    // merely looks the same.
    QVERIFY2(!r.empty() && r[0].item == &it,
             qPrintable(it.titulo + " → " + (r.empty() ? QString() : r[0].item->id)));
    QVERIFY2(Acervo::respondeu(r), qPrintable(it.titulo));
  }
}

void TstAcervo::recipeQuestionsRankHigh() {
  const Acervo::Base& b = Acervo::embutida();
  for (const Acervo::Item& it : b.itens)
    for (const QString& p : it.perguntas) {
      const std::vector<Acervo::Resultado> r = Acervo::buscar(b, p, 8);
      // A sample question may find its recipe in second place, because the card of the function it
      // asks about can fairly come first.
      const bool entre2 = (r.size() > 0 && r[0].item == &it) || (r.size() > 1 && r[1].item == &it);
      QVERIFY2(entre2, qPrintable(p + " → " + (r.empty() ? QString() : r[0].item->id)));
      QVERIFY2(Acervo::respondeu(r), qPrintable(p));
    }
}

// A base-program command word asked alone finds its card first; one that is neither a
// synonym nor changed by the stemmer is hit as a command word, worth 60.
void TstAcervo::commandWordsRankTheirCard() {
  const Acervo::Base& b = Acervo::embutida();
  int diretas = 0;
  for (const Acervo::Item& it : b.itens) {
    if (it.modulo != "Pradel") continue;
    for (const QString& s : it.siglas) {
      const std::vector<Acervo::Resultado> r = Acervo::buscar(b, s, 8);
      // Every command word must bring its card first, whichever way it gets there: as a command
      // word, through a synonym or through its stem.
      QVERIFY2(!r.empty() && r[0].item == &it,
               qPrintable(s + " → " + (r.empty() ? QString() : r[0].item->id)));
      const QString w = Acervo::normalizar(s);
      // Words of several parts, synonyms and words the stemmer changes are turned into something
      // else before the lookup, so neither the 60 points nor the reported term is demanded of
      // them.
      if (w.contains(' ') || b.sinonimos.contains(w) || Acervo::radical(w) != w) continue;
      ++diretas;
      QVERIFY2(r[0].pontuacao >= 60, qPrintable(s));
      QCOMPARE(r[0].termos, QStringList{w});
    }
  }
  // Makes sure that the condition above did not skip nearly everything, which would leave the
  // stricter checks untried.
  QVERIFY(diretas > 100);
}

void TstAcervo::everyday_data() {
  QTest::addColumn<QString>("pergunta");
  QTest::addColumn<QString>("primeiro");
  QTest::addColumn<bool>("respondida");
  for (const Cotidiana& c : kCotidianas)
    QTest::newRow(c.pergunta) << QString::fromUtf8(c.pergunta) << QString(c.primeiro)
                              << c.respondida;
}

void TstAcervo::everyday() {
  QFETCH(QString, pergunta);
  QFETCH(QString, primeiro);
  QFETCH(bool, respondida);
  const std::vector<Acervo::Resultado> r = Acervo::buscar(Acervo::embutida(), pergunta, 8);
  QCOMPARE(Acervo::respondeu(r), respondida);
  // For the questions outside the subject a weak result is allowed; only respondeu has to say that
  // it is no answer.
  if (!primeiro.isEmpty()) {
    QVERIFY(!r.empty());
    QCOMPARE(r[0].item->id, primeiro);
  }
}

// Hash order never reaches a result: child processes with other hash seeds rank the same.
void TstAcervo::sameRankingInEveryProcess() {
  QFile f(arquivoDoDespejo());
  QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(arquivoDoDespejo()));
  const QByteArray guardado = f.readAll();
  // This process is compared first, so a ranking that has really changed fails here, before any
  // child process is started.
  QCOMPARE(despejo(perguntasCotidianas()), guardado);
  // Two given seeds and one run without the variable, where Qt picks the seed itself.
  for (const char* semente : {"0", "1", ""}) {
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes main print the ranking and leave. Without it the child would run this whole test and
    // start children of its own.
    env.insert("MRVD_ACERVO_DESPEJO", "1");
    if (*semente)
      env.insert("QT_HASH_SEED", semente);
    else
      env.remove("QT_HASH_SEED");
    filho.setProcessEnvironment(env);
    filho.start(QCoreApplication::applicationFilePath(), {});
    // The time allowed is stretched by TimeScale for slow machines. A child that hangs fails the
    // test instead of blocking it.
    QVERIFY(filho.waitForFinished(int(TimeScale::ms(20000))));
    QCOMPARE(filho.exitCode(), 0);
    // The child's output is compared byte for byte, so in this mode nothing else may be written to
    // standard output.
    QCOMPARE(filho.readAllStandardOutput(), guardado);
  }
}

// MRVD_ACERVO_DESPEJO=1 prints the ranking of the everyday questions (the file kept in
// tests/data/help/ is this output); MRVD_ACERVO_PERGUNTAS names a file of other questions,
// one a line, to rank instead.
int main(int argc, char** argv) {
  // Decided before anything of QtTest runs, so that standard output holds the ranking alone.
  if (qEnvironmentVariableIsSet("MRVD_ACERVO_DESPEJO")) {
    QCoreApplication app(argc, argv);
    QStringList perguntas = perguntasCotidianas();
    const QString outras = qEnvironmentVariable("MRVD_ACERVO_PERGUNTAS");
    if (!outras.isEmpty()) {
      QFile f(outras);
      // The exit code tells the caller that the file could not be read; nothing is printed.
      if (!f.open(QIODevice::ReadOnly)) return 1;
      // Blank lines are skipped, so each line with text is one question.
      perguntas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    const QByteArray out = despejo(perguntas);
    // Written with its length, as raw UTF-8 bytes, so that no change of encoding comes between the
    // ranking and the stored file.
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
  }
  QCoreApplication app(argc, argv);
  TstAcervo t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_acervo.moc"
