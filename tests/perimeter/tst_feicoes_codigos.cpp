// Feature codes: the built-in table, point names read into codes and letters, the grouping of
// points into lines, accent removal against Python's unicodedata, and the code store in the
// settings (written bytes read by Python's json; stored lists of every shape read back).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "base/MrvdFile.h"
#include "perimeter/Feicoes.h"
#include "tests/common/JsonOracle.h"
#include "tests/perimeter/FeicoesTexto.h"

namespace {

// Opens a separate object on the store, so tests can read and write its raw value. QSettings
// cannot be copied; returning it by value works because the object is built directly in the
// caller. Call it only after initTestCase has redirected the path.
QSettings ajustes() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}

// The order matters: ler and agrupar report a code by its position here, so 0 is the road, 2 the
// fence and 3 the wall in the tables below. The same list is expected whenever a stored one yields
// no usable code.
const QStringList kPadrao = {
    QStringLiteral("estrada,estr,est|Estrada|Estradas|#ffff0000|5|n"),
    QStringLiteral("corrego,corr,rio,ribeirao,curso|Curso d'água|Cursos_Dágua|#ff00aaff|0|s"),
    QStringLiteral("cerca,cer|Cerca|Cercas|#ffd7dde5|0|s"),
    QStringLiteral("muro|Muro|Muros|#ffc8a165|0|s"),
    QStringLiteral("vala|Vala|Valas|#ff7fb3d5|0|s"),
    QStringLiteral("divisa,div|Divisa|Divisas|#fff4d03f|0|s"),
};

// Random text from scripts with and without combining marks, precomposed letters, Hangul,
// characters beyond the basic plane and marks standing alone.
QString textoAleatorio(QRandomGenerator& r) {
  // First and last code point of each range, both included. A range is picked first and a
  // character within it second, so a small block of marks turns up as often as the thousands of
  // Hangul syllables. No range touches the surrogates, so the texts pass through JSON intact.
  static const char32_t faixas[][2] = {
      {0x20, 0x7e},       {0xc0, 0xff},       {0x100, 0x17f},     {0x300, 0x36f},
      {0x386, 0x3ce},     {0x400, 0x4ff},     {0x5b0, 0x5c7},     {0x610, 0x65f},
      {0x900, 0x97f},     {0x1ea0, 0x1ef9},   {0x1f00, 0x1ffe},   {0x20d0, 0x20f0},
      {0xac00, 0xd7a3},   {0x4e00, 0x4e40},   {0xfb1d, 0xfb4f},   {0x1d165, 0x1d189},
      {0x1d400, 0x1d4ff}, {0x1f600, 0x1f64f}, {0xe0020, 0xe007f},
  };
  constexpr int n = int(sizeof(faixas) / sizeof(faixas[0]));
  QString s;
  const int tamanho = 1 + int(r.bounded(12));
  for (int k = 0; k < tamanho; ++k) {
    const auto& f = faixas[r.bounded(n)];
    // The + 1 makes the last code point reachable: 0x20 to 0x7e spans 95 values, and bounded(95)
    // gives 0 to 94.
    const char32_t cp = f[0] + char32_t(r.bounded(quint32(f[1] - f[0] + 1)));
    // A code point above 0xffff becomes two UTF-16 units, so the string can be longer than
    // tamanho.
    s += QString::fromUcs4(&cp, 1);
  }
  return s;
}

}  // namespace

// QtTest calls initTestCase once, and init before each test function and each of its data rows, so
// rows do not depend on what earlier ones stored.
class TstFeicoesCodigos : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void padrao();
  void ler_data();
  void ler();
  void prefixoRepetido();
  void agrupar_data();
  void agrupar();
  void semAcentoComoPython();
  void fmt_data();
  void fmt();
  void salvarLidoPeloPython();
  void codigosSalvos_data();
  void codigosSalvos();

 private:
  // Holds the settings written during the run; the folder is removed along with this object.
  QTemporaryDir pasta;
};

void TstFeicoesCodigos::initTestCase() {
  QVERIFY(pasta.isValid());
  // Must run before the first QSettings is built, since an existing object keeps the path it was
  // made with. Without it the tests would clear and overwrite the user's own settings.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
}

// Empties the store and writes that out, so that a list saved by one test is not read by the next.
// padrao() depends on finding nothing stored.
void TstFeicoesCodigos::init() {
  MrvdFile::settings()->clear();
  MrvdFile::settings()->sync();
}

void TstFeicoesCodigos::padrao() {
  QCOMPARE(FeicoesTexto::codigos(Feicoes::codigosPadrao()), kPadrao);
  // Nothing stored yet.
  QCOMPARE(FeicoesTexto::codigos(Feicoes::codigosSalvos()), kPadrao);
  // A fresh copy each time.
  QList<Feicoes::Codigo> c = Feicoes::codigosPadrao();
  // Changes only the caller's list. If codigosPadrao handed out shared, changeable data, the next
  // call would show "x".
  c[0].feicao = QStringLiteral("x");
  QCOMPARE(Feicoes::codigosPadrao()[0].feicao, QStringLiteral("Estrada"));
}

// A name is read as a prefix, at most one further letter, then anything that is not a letter.
// Without a further letter the line is "a". A name that fits no code gives -1 and an empty letter.
void TstFeicoesCodigos::ler_data() {
  QTest::addColumn<QString>("nome");
  QTest::addColumn<int>("codigo");
  QTest::addColumn<QString>("letra");
  QTest::newRow("cerca12") << "cerca12" << 2 << "a";
  // Capitals are folded before the comparison, in the prefix and in the letter alike.
  QTest::newRow("CERCAb7") << "CERCAb7" << 2 << "b";
  // Only letters directly after the prefix count, so the c behind the underscore is ignored and
  // the line stays "a".
  QTest::newRow("Cerca_c1, the underscore ends the letters") << "Cerca_c1" << 2 << "a";
  QTest::newRow("cerca b1, so does a blank") << "cerca b1" << 2 << "a";
  // After "cerca" two letters remain, "xy". That is no line letter, so the whole name is refused
  // instead of being cut to "x".
  QTest::newRow("cercaxy3, two letters left") << "cercaxy3" << -1 << "";
  // "cerca" does not fit, but the shorter "cer" does and leaves "c" as the letter.
  QTest::newRow("cerc1, cer and c") << "cerc1" << 2 << "c";
  // Both "est" and "estr" fit. Taking the shorter one would leave "r" as the line letter; the
  // expected "a" shows that the longest prefix wins.
  QTest::newRow("estr2, longer than est") << "estr2" << 0 << "a";
  QTest::newRow("estradab4") << "estradab4" << 0 << "b";
  QTest::newRow("Córrego 5") << QStringLiteral("Córrego 5") << 1 << "a";
  QTest::newRow("riob2") << "riob2" << 1 << "b";
  QTest::newRow("Ribeirãob2, decomposed") << QStringLiteral("Ribeirãob2") << 1 << "b";
  // The prefix must stand at the very start; a leading digit rules the name out.
  QTest::newRow("1cerca") << "1cerca" << -1 << "";
  QTest::newRow("p12") << "p12" << -1 << "";
  QTest::newRow("blanks around") << "  muro3\t" << 3 << "a";
  QTest::newRow("divb") << "divb" << 5 << "b";
  // Accents go before the name is split, so the remaining é counts as the line letter e.
  QTest::newRow("accented letter left") << QStringLiteral("cercaé1") << 2 << "e";
  // This letter takes two UTF-16 units but is one character. Counting units would see two letters
  // left and refuse the name.
  QTest::newRow("letter beyond the basic plane")
      << QStringLiteral("cerca\U0001D400 1") << 2 << QStringLiteral("\U0001D400");
  QTest::newRow("empty") << "" << -1 << "";
  QTest::newRow("only digits") << "123" << -1 << "";
}

void TstFeicoesCodigos::ler() {
  QFETCH(QString, nome);
  QFETCH(int, codigo);
  QFETCH(QString, letra);
  const QPair<int, QString> r = Feicoes::ler(nome, Feicoes::codigosPadrao());
  QCOMPARE(r.first, codigo);
  QCOMPARE(r.second, letra);
  // With an empty table no name can match, whatever the row expects above.
  QCOMPARE(Feicoes::ler(nome, {}), qMakePair(-1, QString()));
}

// The extra code goes in at index 0 and pushes the built-in ones up by one: the fence moves from 2
// to 3, the wall from 3 to 4.
void TstFeicoesCodigos::prefixoRepetido() {
  QList<Feicoes::Codigo> c = Feicoes::codigosPadrao();
  Feicoes::Codigo outro;
  outro.prefixos = {QStringLiteral("cerca"), QStringLiteral("Muro"), QStringLiteral("")};
  outro.camada = QStringLiteral("X");
  c.prepend(outro);
  // "cerca" now stands at index 0 and index 3 with equal length; the earlier entry wins.
  QCOMPARE(Feicoes::ler(QStringLiteral("cercab1"), c), qMakePair(0, QStringLiteral("b")));
  // A prefix holding capitals never matches; an empty one neither.
  QCOMPARE(Feicoes::ler(QStringLiteral("muro1"), c), qMakePair(4, QStringLiteral("a")));
  // An empty prefix fits any name. If it were not skipped, "p1" would read as code 0 with the
  // letter "p".
  QCOMPARE(Feicoes::ler(QStringLiteral("p1"), {outro}), qMakePair(-1, QString()));
}

// Names and points are paired by position, and the indices in the result refer to those positions.
// Lines come out in the order in which their first point appears.
void TstFeicoesCodigos::agrupar_data() {
  QTest::addColumn<QStringList>("nomes");
  QTest::addColumn<QList<QPointF>>("pontos");
  QTest::addColumn<QStringList>("esperado");
  const QList<QPointF> p5{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {0, 20}};
  // Code 2 has two lines here, "a" with points 0, 2 and 4 and "b" with point 3; the wall between
  // them does not break the fence.
  QTest::newRow("five names") << QStringList{"cerca1", "muro1", "cerca2", "cercab1", "cerca3"} << p5
                              << QStringList{
                                     "2:a:0,2,4 = 0.000000 0.000000, 0.000000 10.000000, "
                                     "0.000000 20.000000",
                                     "3:a:1 = 10.000000 0.000000", "2:b:3 = 10.000000 10.000000"};
  // Point 1 lies 5e-7 m from point 0 and is dropped, and the uncoded p1 is passed over. Point 4
  // equals point 0 but is kept, because only the previous point of the line is compared; otherwise
  // a line could not close on itself.
  QTest::newRow("a repeated point adds nothing, a return does")
      << QStringList{"cerca1", "cerca2", "p1", "cerca3", "cerca4"}
      << QList<QPointF>{{0, 0}, {5e-7, 0}, {3, 3}, {10, 0}, {0, 0}}
      << QStringList{"2:a:0,3,4 = 0.000000 0.000000, 10.000000 0.000000, 0.000000 0.000000"};
  // The third name has no point and is ignored, so pairing stops at the shorter list.
  QTest::newRow("more names than points")
      << QStringList{"cerca1", "cerca2", "cerca3"} << QList<QPointF>{{1, 1}, {2, 2}}
      << QStringList{"2:a:0,1 = 1.000000 1.000000, 2.000000 2.000000"};
  QTest::newRow("more points than names") << QStringList{"vala1"} << QList<QPointF>{{1, 1}, {2, 2}}
                                          << QStringList{"4:a:0 = 1.000000 1.000000"};
  QTest::newRow("nothing coded") << QStringList{"p1", "1cerca"} << QList<QPointF>{{1, 1}, {2, 2}}
                                 << QStringList{};
}

void TstFeicoesCodigos::agrupar() {
  QFETCH(QStringList, nomes);
  QFETCH(QList<QPointF>, pontos);
  QFETCH(QStringList, esperado);
  QCOMPARE(FeicoesTexto::linhas(Feicoes::agrupar(nomes, pontos, Feicoes::codigosPadrao())),
           esperado);
}

// The reference decomposes the text and drops only nonspacing marks (category Mn). Spacing marks
// therefore stay, and nothing is composed again: a Hangul syllable comes back as its separate
// jamo.
void TstFeicoesCodigos::semAcentoComoPython() {
  QRandomGenerator r(49);
  QStringList textos{QStringLiteral("Córrego"), QStringLiteral("Ribeirão"), QStringLiteral("ç"),
                     QStringLiteral("ASCII puro 123")};
  while (textos.size() < 2000) textos << textoAleatorio(r);
  const QJsonObject py = jsonOracle(QStringLiteral(R"(
import sys, json, unicodedata
a = json.load(sys.stdin)['t']
out = [''.join(c for c in unicodedata.normalize('NFD', s) if unicodedata.category(c) != 'Mn')
       for s in a]
print(json.dumps({'r': out, 'v': unicodedata.unidata_version}))
)"),
                                    QJsonObject{{"t", QJsonArray::fromStringList(textos)}});
  const QJsonArray esperado = py.value("r").toArray();
  QCOMPARE(esperado.size(), textos.size());
  for (int i = 0; i < textos.size(); ++i) {
    const QString nosso = Feicoes::semAcento(textos[i]);
    // The message carries Python's Unicode version because a difference may come from the
    // character tables and not from the code: Qt and Python each bring their own.
    if (nosso != esperado[i].toString())
      QFAIL(qPrintable(QStringLiteral("%1: «%2» ≠ «%3» (Unicode %4 no Python)")
                           .arg(i)
                           .arg(nosso, esperado[i].toString(), py.value("v").toString())));
  }
  QCOMPARE(Feicoes::semAcento(QStringLiteral("Córrego")), QStringLiteral("Corrego"));
}

// Decimal comma, two decimals with rounding, and no grouping of thousands.
void TstFeicoesCodigos::fmt_data() {
  QTest::addColumn<double>("m");
  QTest::addColumn<QString>("texto");
  QTest::newRow("0") << 0.0 << "0,00";
  QTest::newRow("3.456") << 3.456 << "3,46";
  QTest::newRow("1234.5, no separator") << 1234.5 << "1234,50";
  QTest::newRow("-1.5") << -1.5 << "-1,50";
  QTest::newRow("a million") << 1e6 << "1000000,00";
}

void TstFeicoesCodigos::fmt() {
  QFETCH(double, m);
  QFETCH(QString, texto);
  QCOMPARE(Feicoes::fmt(m), texto);
}

void TstFeicoesCodigos::salvarLidoPeloPython() {
  QList<Feicoes::Codigo> c = Feicoes::codigosPadrao();
  // A fractional offset, to show that it is stored as 2.5 and not rounded to a whole number.
  c[1].offset = 2.5;
  Feicoes::Codigo k;
  k.prefixos = {QStringLiteral("Pôr"), QStringLiteral(" sol ")};  // stored as held
  k.feicao = QStringLiteral("Pôr \"do\" sol");
  k.camada = QStringLiteral("Camada ç");
  k.alongar = false;  // colour left invalid
  // Appending copies k, so the colour set next reaches only the second entry. The two differ in
  // nothing but their colour.
  c << k;
  k.cor = QColor(0x12, 0x34, 0x56, 0x80);  // no alpha in the stored form
  c << k;
  Feicoes::salvarCodigos(c);
  // Reads the raw stored value instead of calling codigosSalvos, which would hide a writing
  // mistake matched by a reading one.
  const QVariant v = ajustes().value(QStringLiteral("Feicoes/codigos"));
  // The list is kept as UTF-8 bytes, not as a string or a nested settings value.
  QCOMPARE(v.typeId(), int(QMetaType::QByteArray));
  const QJsonObject py = jsonOracle(QStringLiteral(R"(
import sys, json
raw = json.load(sys.stdin)['b']
doc = json.loads(raw)
compact = json.dumps(doc, ensure_ascii=False, separators=(',', ':')) == raw
print(json.dumps({'doc': doc, 'compact': compact,
                  'keys': [list(o.keys()) for o in doc]}))
)"),
                                    QJsonObject{{"b", QString::fromUtf8(v.toByteArray())}});
  QVERIFY(py.value("compact").toBool());
  // The key order is taken in Python, whose dictionaries keep the order of the text. A QJsonObject
  // sorts its keys, so comparing documents here would not reveal a change.
  const QJsonArray chaves{"alongar", "camada", "cor", "feicao", "offset", "prefixos"};
  for (const QJsonValue& ks : py.value("keys").toArray()) QCOMPARE(ks.toArray(), chaves);
  const auto o = [](bool al, const char* cam, const char* cor, const char* fe, double off,
                    QStringList pre) {
    return QJsonObject{{"alongar", al}, {"camada", QString::fromUtf8(cam)},
                       {"cor", cor},    {"feicao", QString::fromUtf8(fe)},
                       {"offset", off}, {"prefixos", QJsonArray::fromStringList(pre)}};
  };
  // Of the last two entries, the invalid colour is stored as "#000000", which is what QColor's
  // name() gives for it, and the other loses its alpha of 0x80 and reads "#123456". Their prefixes
  // keep capitals, accents and blanks.
  const QJsonArray esperado{
      o(false, "Estradas", "#ff0000", "Estrada", 5, {"estrada", "estr", "est"}),
      o(true, "Cursos_Dágua", "#00aaff", "Curso d'água", 2.5,
        {"corrego", "corr", "rio", "ribeirao", "curso"}),
      o(true, "Cercas", "#d7dde5", "Cerca", 0, {"cerca", "cer"}),
      o(true, "Muros", "#c8a165", "Muro", 0, {"muro"}),
      o(true, "Valas", "#7fb3d5", "Vala", 0, {"vala"}),
      o(true, "Divisas", "#f4d03f", "Divisa", 0, {"divisa", "div"}),
      o(false, "Camada ç", "#000000", "Pôr \"do\" sol", 0, {QStringLiteral("Pôr"), " sol "}),
      o(false, "Camada ç", "#123456", "Pôr \"do\" sol", 0, {QStringLiteral("Pôr"), " sol "}),
  };
  QCOMPARE(py.value("doc").toArray(), esperado);
}

// Entries that cannot be used are dropped one by one; the built-in table is expected when none is
// left or the text is not a JSON array.
void TstFeicoesCodigos::codigosSalvos_data() {
  QTest::addColumn<QByteArray>("guardado");
  QTest::addColumn<QStringList>("esperado");
  QTest::newRow("empty array") << QByteArray("[]") << kPadrao;
  QTest::newRow("an object") << QByteArray(R"({"prefixos":["x"],"camada":"X"})") << kPadrao;
  // The closing bracket is missing, so the one complete entry inside is not rescued.
  QTest::newRow("bad JSON") << QByteArray(R"([{"prefixos":["x"],"camada":"X"})") << kPadrao;
  // A layer is required: an absent one and an empty one both drop their entry.
  QTest::newRow("no layer") << QByteArray(R"([{"prefixos":["x"]},{"prefixos":["y"],"camada":""}])")
                            << kPadrao;
  // Blanks are trimmed before the test for emptiness, and a prefix list given as a plain string
  // counts as no list.
  QTest::newRow("no prefix left")
      << QByteArray(R"([{"prefixos":[" ",""],"camada":"X"},{"prefixos":"x","camada":"X"}])")
      << kPadrao;
  // Prefixes are trimmed, stripped of accents and lowercased on reading, which ler needs in order
  // to match them. The missing keys give an empty feature name, the colour #d7dde5, offset 0 and
  // extending on.
  QTest::newRow("blank-padded Córrego and an empty prefix, missing keys")
      << QStringLiteral(R"([{"prefixos":["  Córrego ",""],"camada":"Rios"}])").toUtf8()
      << QStringList{"corrego||Rios|#ffd7dde5|0|s"};
  // The bare 7 and the prefix 3 are skipped. Values of the wrong type count as missing: name 1
  // becomes empty, offset "5" becomes 0 and "n" leaves extending on. A colour given as unknown
  // text stays invalid and does not take the default. The second entry shows proper values being
  // kept.
  QTest::newRow("every key, an unknown colour, odd members")
      << QByteArray(R"([7,{"prefixos":["Vala",3,"VáLa2"],"feicao":1,"camada":"V","cor":"nada",)"
                    R"("offset":"5","alongar":"n"},{"prefixos":["e"],"feicao":"E","camada":"E",)"
                    R"("cor":"#0000ff","offset":7.25,"alongar":false}])")
      << QStringList{"vala,vala2||V|inválida|0|s", "e|E|E|#ff0000ff|7.25|n"};
  // The JSON reader takes no number beyond the doubles: such a list is unreadable.
  QTest::newRow("an offset beyond the doubles")
      << QByteArray(R"([{"prefixos":["a"],"camada":"A","offset":1e400}])") << kPadrao;
  // Offsets are held between 0 and 500: 800 and 1e308 become 500, -3 becomes 0, and null counts as
  // missing and gives 0.
  QTest::newRow("offsets held to the table's range")
      << QByteArray(R"([{"prefixos":["a"],"camada":"A","offset":800},)"
                    R"({"prefixos":["b"],"camada":"B","offset":-3},)"
                    R"({"prefixos":["c"],"camada":"C","offset":1e308},)"
                    R"({"prefixos":["d"],"camada":"D","offset":null}])")
      << QStringList{"a||A|#ffd7dde5|500|s", "b||B|#ffd7dde5|0|s", "c||C|#ffd7dde5|500|s",
                     "d||D|#ffd7dde5|0|s"};
}

void TstFeicoesCodigos::codigosSalvos() {
  QFETCH(QByteArray, guardado);
  QFETCH(QStringList, esperado);
  {
    // The block ends the object's life, and its destructor writes pending changes. The sync()
    // after it then lets the application's own settings object pick them up before codigosSalvos
    // reads.
    QSettings s = ajustes();
    s.setValue(QStringLiteral("Feicoes/codigos"), guardado);
  }
  MrvdFile::settings()->sync();
  QCOMPARE(FeicoesTexto::codigos(Feicoes::codigosSalvos()), esperado);
}

QTEST_MAIN(TstFeicoesCodigos)
#include "tst_feicoes_codigos.moc"
