// The symbol model's JSON form: round trips, written keys and the lenient reading.
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include "symbology/Simbologia.h"

using namespace Simbologia;

// Checks toJson and fromJson against each other and then one at a time: first what is written,
// then how missing, mistyped or out-of-range input is read. leituraTolerante runs once per row of
// its _data slot.
class TstSimbologiaJson : public QObject {
  Q_OBJECT
 private slots:
  void idaEVoltaDasBibliotecas();
  void escritaDaCamadaPadrao();
  void tracoMm();
  void leituraTolerante_data();
  void leituraTolerante();
  void simboloVazioEElementosQueNaoSaoObjetos();
  void cores();
  void nomesDasEnumeracoes();
};

void TstSimbologiaJson::idaEVoltaDasBibliotecas() {
  QList<Simbolo> todos = biblioteca() + bibliotecaNbr15777();
  // A symbol using every field with unusual values, metres flags included.
  Simbolo s;
  s.nome = QStringLiteral("Teste ç");
  s.poligono = false;
  // A field that either direction forgets would come back as its default and break the equality
  // below.
  Camada c;
  c.tipo = PadraoSimbolos;
  c.cor = QColor(1, 2, 3, 4);
  c.espessura = 0.123;
  c.espessuraMetros = true;
  c.angulo = -33.5;
  c.espacamento = 12.75;
  c.espacamentoMetros = true;
  c.tamanho = 7;
  c.deslocamento = -1.5;
  c.traco = 6;
  c.tracoMm = {1.5, 0.25, 3};
  c.opacidade = 0.4;
  c.marca = CruzMais;
  c.linha = TracosDuplos;
  c.visivel = false;
  c.travada = true;
  // The plain second layer shows that nothing carries over from the first, its dash list in
  // particular.
  s.camadas = {c, Camada()};
  todos.append(s);
  for (const Simbolo& orig : todos) {
    // Goes through real text, not just the object, so number formatting and the "ç" in UTF-8 are
    // covered too.
    const QByteArray texto = QJsonDocument(toJson(orig)).toJson();
    const Simbolo lido = fromJson(QJsonDocument::fromJson(texto).object());
    QVERIFY2(lido == orig, qPrintable(orig.nome));
  }
}

void TstSimbologiaJson::escritaDaCamadaPadrao() {
  Simbolo s;
  s.camadas = {Camada()};
  const QJsonObject o = toJson(s);
  QCOMPARE(o.keys(), (QStringList{"camadas", "nome", "poligono"}));
  const QJsonObject c = o.value("camadas").toArray().at(0).toObject();
  // QJsonObject sorts its keys, so this list is alphabetical. tracoMm is absent because an empty
  // dash list is not written.
  QCOMPARE(c.keys(),
           (QStringList{"angulo", "cor", "deslocamento", "espacamento", "espacamentoMetros",
                        "espessura", "espessuraMetros", "linha", "marca", "opacidade", "tamanho",
                        "tipo", "traco", "travada", "visivel"}));
  // Alpha comes first: ff is opaque, then 7c, c5, 76.
  QCOMPARE(c.value("cor").toString(), QStringLiteral("#ff7cc576"));
  // The fallback differs from the expected value on purpose: a plain toInt() would give 0 for a
  // missing key and hide it.
  QCOMPARE(c.value("tipo").toInt(-1), 0);
  QCOMPARE(c.value("traco").toInt(-1), 1);
  QCOMPARE(c.value("opacidade").toDouble(), 1.0);
  QCOMPARE(c.value("espessura").toDouble(), 0.26);
  QCOMPARE(c.value("visivel").toBool(false), true);
  QCOMPARE(c.value("travada").toBool(true), false);
}

void TstSimbologiaJson::tracoMm() {
  Simbolo s;
  Camada c;
  c.tracoMm = {2, 1};
  s.camadas = {c};
  const QJsonObject o = toJson(s).value("camadas").toArray().at(0).toObject();
  QCOMPARE(o.value("tracoMm").toArray(), (QJsonArray{2, 1}));
  // Non-numbers inside the list read as 0.
  const Simbolo l =
      fromJson(QJsonDocument::fromJson(R"({"camadas":[{"tracoMm":[1,"x",null,2.5]}]})").object());
  // Bad entries keep their place, so four items in give four out.
  QCOMPARE(l.camadas.at(0).tracoMm, (QList<double>{1, 0, 0, 2.5}));
}

void TstSimbologiaJson::leituraTolerante_data() {
  QTest::addColumn<QByteArray>("camada");
  QTest::addColumn<int>("tipo");
  QTest::addColumn<int>("marca");
  QTest::addColumn<int>("linha");
  QTest::addColumn<int>("traco");
  QTest::addColumn<double>("opacidade");
  QTest::addColumn<double>("espessura");
  // Whole numbers are clamped to the enumeration: 7 becomes 3, -3 becomes 0 and 99 becomes 13.
  QTest::newRow("acima e abaixo dos limites")
      << QByteArray(R"({"tipo":7,"marca":-3,"linha":99})") << 3 << 0 << 13 << 1 << 1.0 << 0.26;
  QTest::newRow("linha 20, tipo -1")
      << QByteArray(R"({"tipo":-1,"linha":20,"marca":6})") << 0 << 5 << 13 << 1 << 1.0 << 0.26;
  // QJsonValue's toInt does not truncate: 1.5 gives the fallback 0, not 1.
  QTest::newRow("tipo fracionário")
      << QByteArray(R"({"tipo":1.5})") << 0 << 0 << 0 << 1 << 1.0 << 0.26;
  QTest::newRow("tipo em texto") << QByteArray(R"({"tipo":"1","marca":"2","linha":true})") << 0 << 0
                                 << 0 << 1 << 1.0 << 0.26;
  // Too big for an int, so the fallback applies before any clamping: 0, not 3.
  QTest::newRow("tipo enorme") << QByteArray(R"({"tipo":1e300,"marca":-1e300})") << 0 << 0 << 0 << 1
                               << 1.0 << 0.26;
  QTest::newRow("valores válidos") << QByteArray(R"({"tipo":2,"marca":4,"linha":7,"traco":5})") << 2
                                   << 4 << 7 << 5 << 1.0 << 0.26;
  // Unknown pen styles would reach the pen undefined: they read as solid.
  QTest::newRow("traco 9") << QByteArray(R"({"traco":9})") << 0 << 0 << 0 << 1 << 1.0 << 0.26;
  QTest::newRow("traco -1") << QByteArray(R"({"traco":-1})") << 0 << 0 << 0 << 1 << 1.0 << 0.26;
  // 0 is a valid style of its own and must not be mistaken for a missing value, which reads as 1.
  QTest::newRow("traco 0") << QByteArray(R"({"traco":0})") << 0 << 0 << 0 << 0 << 1.0 << 0.26;
  QTest::newRow("traco fracionário")
      << QByteArray(R"({"traco":2.5})") << 0 << 0 << 0 << 1 << 1.0 << 0.26;
  // Unlike the enumerations, opacity is passed through without clamping.
  QTest::newRow("opacidade fora de 0..1 fica")
      << QByteArray(R"({"opacidade":2.5})") << 0 << 0 << 0 << 1 << 2.5 << 0.26;
  QTest::newRow("número em texto")
      << QByteArray(R"({"espessura":"3","opacidade":null})") << 0 << 0 << 0 << 1 << 1.0 << 0.26;
  QTest::newRow("número válido") << QByteArray(R"({"espessura":3})") << 0 << 0 << 0 << 1 << 1.0
                                 << 3.0;
}

void TstSimbologiaJson::leituraTolerante() {
  QFETCH(QByteArray, camada);
  const QByteArray doc = "{\"camadas\":[" + camada + "]}";
  const QJsonDocument d = QJsonDocument::fromJson(doc);
  // A typing slip in a row would give a null document; this reports it here rather than as a
  // puzzling layer count.
  QVERIFY(d.isObject());
  const Simbolo s = fromJson(d.object());
  QCOMPARE(s.camadas.size(), 1);
  const Camada& c = s.camadas.first();
  QTEST(int(c.tipo), "tipo");
  QTEST(int(c.marca), "marca");
  QTEST(int(c.linha), "linha");
  QTEST(c.traco, "traco");
  QTEST(c.opacidade, "opacidade");
  QTEST(c.espessura, "espessura");
}

void TstSimbologiaJson::simboloVazioEElementosQueNaoSaoObjetos() {
  const Simbolo vazio = fromJson(QJsonObject());
  QVERIFY(vazio.nome.isEmpty());
  QVERIFY(vazio.poligono);
  QVERIFY(vazio.camadas.isEmpty());

  // Values of the wrong type count as missing. The 5 still yields a layer, all defaults, so
  // positions in the list are preserved.
  const Simbolo s =
      fromJson(QJsonDocument::fromJson(R"({"nome":3,"poligono":"não","camadas":[5]})").object());
  QVERIFY(s.nome.isEmpty());
  QVERIFY(s.poligono);
  QCOMPARE(s.camadas.size(), 1);
  QVERIFY(s.camadas.first() == Camada());
  QCOMPARE(s.camadas.first().cor, QColor("#7cc576"));

  // An object where the list should be gives no layers at all.
  const Simbolo t = fromJson(QJsonDocument::fromJson(R"({"camadas":{"tipo":1}})").object());
  QVERIFY(t.camadas.isEmpty());
}

void TstSimbologiaJson::cores() {
  auto ler = [](const char* cor) {
    return fromJson(QJsonDocument::fromJson(QByteArray("{\"camadas\":[{\"cor\":\"") + cor + "\"}]}")
                        .object())
        .camadas.first()
        .cor;
  };
  auto escrever = [](const QColor& c) {
    Simbolo s;
    Camada k;
    k.cor = c;
    s.camadas = {k};
    return toJson(s).value("camadas").toArray().at(0).toObject().value("cor").toString();
  };
  // 80 is the alpha, 128, and not the red part.
  const QColor semi = ler("#80ff0000");
  QCOMPARE(semi.red(), 255);
  QCOMPARE(semi.green(), 0);
  QCOMPARE(semi.alpha(), 128);
  QCOMPARE(escrever(semi), QStringLiteral("#80ff0000"));
  const QColor red = ler("red");
  QCOMPARE(red.rgba(), 0xffff0000u);
  QCOMPARE(escrever(red), QStringLiteral("#ffff0000"));
  // Short form: each digit is doubled, and the alpha is full.
  QCOMPARE(ler("#0f0").rgba(), 0xff00ff00u);
  // Text that is no colour gives an invalid QColor; the default green is for layers without the
  // key.
  QVERIFY(!ler("nada disso").isValid());
  QVERIFY(!ler("#12345").isValid());
}

void TstSimbologiaJson::nomesDasEnumeracoes() {
  QCOMPARE(nomeTipo(PadraoSimbolos), QStringLiteral("Padrão de símbolos"));
  QCOMPARE(nomeMarca(CruzMais), QStringLiteral("Cruz (+)"));
  QCOMPARE(nomeLinha(TracosDuplos), QStringLiteral("Traços duplos (tubulação)"));
  // 13 is the highest Linha and 5 the highest Marca, so 14 and 6 are the first values past the
  // end. Names outside the range come back empty.
  QVERIFY(nomeLinha(static_cast<Linha>(14)).isEmpty());
  QVERIFY(nomeTipo(static_cast<Tipo>(-1)).isEmpty());
  QVERIFY(nomeMarca(static_cast<Marca>(6)).isEmpty());
}

QTEST_GUILESS_MAIN(TstSimbologiaJson)
#include "tst_simbologia_json.moc"
