// Scale texts: the stored form of a typed scale, the proposed text of a denominator and
// the active drawing's map scale read back from its first identification block.
#include <QtTest>

#include "base/EscalaTexto.h"
#include "tests/mainwindow/WindowTestUtil.h"

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once per row, so
// the names given to QFETCH must match the added columns. The text tables call free functions on
// plain values. The last two tests build a real window, because the map scale is read from the
// blocks and the label scale of its active canvas.
class TstEscalaTexto : public QObject {
  Q_OBJECT
 private slots:
  void normalizar_data();
  void normalizar();
  void denominador_data();
  void denominador();
  void lida_data();
  void lida();
  void textoDoDenominador_data();
  void textoDoDenominador();
  void escalaDoDesenho_data();
  void escalaDoDesenho();
  void semDesenho();
};

void TstEscalaTexto::normalizar_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  QTest::newRow("slash") << "1/2000"
                         << "1:2.000";
  QTest::newRow("stamp placeholder") << "1 / 1.000"
                                     << "1:1.000";
  QTest::newRow("bare number") << "2500"
                               << "1:2.500";
  // What stands before the colon is dropped, not used as a ratio: "2:500" gives 1:500, not 1:250.
  QTest::newRow("number before the colon ignored") << "2:500"
                                                   << "1:500";
  QTest::newRow("colon after slash") << "1/2:750"
                                     << "1:750";
  // Zero is no usable denominator, yet the typed text is kept, so the user still sees what was
  // entered.
  QTest::newRow("zero stays") << "1:0"
                              << "1:0";
  // Text that can't be read as a scale comes back exactly as typed, never emptied or replaced by a
  // default. The rows ending in "stay" or "stays" hold the same rule for other shapes.
  QTest::newRow("no digits") << "sem escala"
                             << "sem escala";
  QTest::newRow("empty") << ""
                         << "";
  // The escapes are the digits 2, 5, 0 and 0 in another script; the stored form has ASCII digits.
  QTest::newRow("arabic-indic digits")
      << QString::fromUtf8("1:\u0662\u0665\u0660\u0660") << "1:2.500";
  QTest::newRow("beyond 64 bits stays") << "1:99999999999999999999"
                                        << "1:99999999999999999999";
  QTest::newRow("million") << "1:1000000"
                           << "1:1.000.000";
  QTest::newRow("label before the scale") << "Escala: 1:2.500"
                                          << "1:2.500";
  QTest::newRow("blanks around the colon") << "Escala 1 : 3000"
                                           << "1:3.000";
  QTest::newRow("decimal comma") << "1:2,5"
                                 << "1:2,5";
  // A point groups thousands only when three digits follow it. Here one digit follows, so it is
  // read as the decimal mark and stored as a comma.
  QTest::newRow("point that starts no group") << "1:2.5"
                                              << "1:2,5";
  QTest::newRow("thousands and decimals") << "1:2.000,5"
                                          << "1:2.000,5";
  QTest::newRow("negative stays") << "1:-5"
                                  << "1:-5";
  QTest::newRow("two commas stay") << "1:2,5,3"
                                   << "1:2,5,3";
  QTest::newRow("points not in groups stay") << "1:1.2.3"
                                             << "1:1.2.3";
  QTest::newRow("words after the number") << "1:2.500 (aprox.)"
                                          << "1:2.500";
  QTest::newRow("word right after the colon") << "1:aprox 2000"
                                              << "1:aprox 2000";
  // A blank between groups of three counts as a thousands mark and is stored as a point.
  QTest::newRow("blank thousands") << "1:2 000"
                                   << "1:2.000";
  QTest::newRow("letter glued stays") << "1:2000x"
                                      << "1:2000x";
}

void TstEscalaTexto::normalizar() {
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  QCOMPARE(normalizarEscalaTexto(typed), stored);
}

// The expected value is 0.0 wherever the text gives no scale, so only the message tells a blank
// text, an unreadable one and a zero apart.
void TstEscalaTexto::denominador_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("expected");
  QTest::addColumn<QString>("error");  // empty when the text is read
  const QString ilegivel =
      QStringLiteral("a escala “%1” não foi lida: escreva 1: e o número, como 1:2.000 ou 1:2,5");
  const QString zero =
      QStringLiteral("a escala “%1” não vale: o número depois de “1:” deve ser maior que zero");
  const QString branco =
      QStringLiteral("a escala está em branco: escreva 1: e o número, como 1:2.000");
  QTest::newRow("1:2000") << "1:2000" << 2000.0 << "";
  QTest::newRow("1:2.000") << "1:2.000" << 2000.0 << "";
  QTest::newRow("1:2,5") << "1:2,5" << 2.5 << "";
  QTest::newRow("1:2.5") << "1:2.5" << 2.5 << "";
  // Two digits after the point make no group of three, so this is 2.5 and not 250.
  QTest::newRow("1:2.50") << "1:2.50" << 2.5 << "";
  QTest::newRow("1/2000") << "1/2000" << 2000.0 << "";
  QTest::newRow("2000") << "2000" << 2000.0 << "";
  // A zero is read but refused, with its own message instead of the one for unreadable text.
  QTest::newRow("1:0") << "1:0" << 0.0 << zero.arg("1:0");
  QTest::newRow("1:0,0") << "1:0,0" << 0.0 << zero.arg("1:0,0");
  QTest::newRow("1:-5") << "1:-5" << 0.0 << ilegivel.arg("1:-5");
  QTest::newRow("1:2.000,5") << "1:2.000,5" << 2000.5 << "";
  QTest::newRow("1:12.500.000") << "1:12.500.000" << 12500000.0 << "";
  QTest::newRow("blanks around") << "  1 : 2.000  " << 2000.0 << "";
  // The message quotes the text without its outer blanks: "1:   " is reported as "1:".
  QTest::newRow("blanks after the colon") << "1:   " << 0.0 << ilegivel.arg("1:");
  QTest::newRow("empty") << "" << 0.0 << branco;
  QTest::newRow("blanks only") << "   " << 0.0 << branco;
  QTest::newRow("letters") << "1:abc" << 0.0 << ilegivel.arg("1:abc");
  QTest::newRow("a word") << "escala" << 0.0 << ilegivel.arg("escala");
  QTest::newRow("two commas") << "1:2,5,3" << 0.0 << ilegivel.arg("1:2,5,3");
  QTest::newRow("points not in groups of three") << "1:1.2.3" << 0.0 << ilegivel.arg("1:1.2.3");
  // With a decimal comma present the point can only group thousands, and "00" is no group of
  // three. Without the comma, "1:2.50" above is read as 2.5.
  QTest::newRow("short group before the comma") << "1:2.00,5" << 0.0 << ilegivel.arg("1:2.00,5");
  QTest::newRow("sheet after the number") << "1:2.500 (A1)" << 2500.0 << "";
  QTest::newRow("label before the scale") << "Escala: 1:2.500" << 2500.0 << "";
  // 99999999999 is above 4294967295, the largest 32-bit value, so a reading through a 32-bit
  // integer would fail here.
  QTest::newRow("beyond 32 bits") << "1:99999999999" << 99999999999.0 << "";
  // A blank groups thousands too; anything glued to the digits makes no number.
  QTest::newRow("1:2 000") << "1:2 000" << 2000.0 << "";
  QTest::newRow("1:12 500 000") << "1:12 500 000" << 12500000.0 << "";
  QTest::newRow("1:2 000 (A1)") << "1:2 000 (A1)" << 2000.0 << "";
  QTest::newRow("in brackets") << "(Escala 1:2.500)" << 2500.0 << "";
  QTest::newRow("letters O for zeros") << "1:25OO" << 0.0 << ilegivel.arg("1:25OO");
  QTest::newRow("letter after") << "1:2000x" << 0.0 << ilegivel.arg("1:2000x");
  QTest::newRow("exponent") << "1:1e3" << 0.0 << ilegivel.arg("1:1e3");
  QTest::newRow("blank groups not of three") << "1:2 00" << 0.0 << ilegivel.arg("1:2 00");
  QTest::newRow("semicolon glued") << "1:2.500;" << 0.0 << ilegivel.arg("1:2.500;");
}

void TstEscalaTexto::denominador() {
  QFETCH(QString, text);
  QFETCH(double, expected);
  QFETCH(QString, error);
  // The message argument is optional. Both calls must give the same number, and "said" must stay
  // empty when the text is read. QCOMPARE on doubles allows a tiny relative difference, which is
  // none at all when 0.0 is expected.
  QCOMPARE(denominadorDaEscalaTexto(text), expected);
  QString said;
  QCOMPARE(denominadorDaEscalaTexto(text, &said), expected);
  QCOMPARE(said, error);
}

// The way back from number to text: points group the thousands, a comma starts the decimals, and
// whole numbers get no decimals.
void TstEscalaTexto::lida_data() {
  QTest::addColumn<double>("denominator");
  QTest::addColumn<QString>("text");
  QTest::newRow("500") << 500.0 << "1:500";
  QTest::newRow("2000") << 2000.0 << "1:2.000";
  QTest::newRow("2,5") << 2.5 << "1:2,5";
  QTest::newRow("2000,5") << 2000.5 << "1:2.000,5";
  QTest::newRow("12.500.000") << 12500000.0 << "1:12.500.000";
}

void TstEscalaTexto::lida() {
  QFETCH(double, denominator);
  QFETCH(QString, text);
  QCOMPARE(escalaLidaTexto(denominator), text);
}

// The text proposed for a denominator is rounded to a whole number and falls back to 1:1000 when
// the number is not above zero.
void TstEscalaTexto::textoDoDenominador_data() {
  QTest::addColumn<double>("denominator");
  QTest::addColumn<QString>("text");
  QTest::newRow("half up") << 2499.5 << "1:2500";
  QTest::newRow("below half") << 2499.49 << "1:2499";
  QTest::newRow("zero") << 0.0 << "1:1000";
  QTest::newRow("negative") << -5.0 << "1:1000";
  // NaN fails every ordered comparison, so a plain "<= 0" test would let it through to the
  // rounding.
  QTest::newRow("nan") << qQNaN() << "1:1000";
  // This text has no thousands mark, unlike the one from escalaLidaTexto, which would write
  // 1:10.000.
  QTest::newRow("no grouping") << 10000.0 << "1:10000";
}

void TstEscalaTexto::textoDoDenominador() {
  QFETCH(double, denominator);
  QFETCH(QString, text);
  QCOMPARE(escalaDoCarimboTexto(denominator), text);
}

// labelScale goes into the canvas's pontuacaoEscala, the value used when the first block gives no
// scale.
void TstEscalaTexto::escalaDoDesenho_data() {
  QTest::addColumn<QStringList>("blockScales");  // one block per entry
  QTest::addColumn<double>("labelScale");
  QTest::addColumn<double>("expected");
  QTest::newRow("grouped") << QStringList{"1:2.500"} << 0.0 << 2500.0;
  QTest::newRow("slash") << QStringList{"1/1000"} << 0.0 << 1000.0;
  QTest::newRow("decimal comma") << QStringList{"1:2,5"} << 0.0 << 2.5;
  QTest::newRow("label before the scale") << QStringList{"Escala: 1:2.500"} << 0.0 << 2500.0;
  QTest::newRow("blanks around the colon") << QStringList{"Escala 1 : 3000"} << 0.0 << 3000.0;
  QTest::newRow("sheet after the number") << QStringList{"1:2.500 (A1)"} << 0.0 << 2500.0;
  QTest::newRow("blanks around the slash") << QStringList{"1 / 1.000"} << 0.0 << 1000.0;
  // The second block has a readable scale, but the unreadable first one leads straight to the
  // label scale: 750, not 500.
  QTest::newRow("only the first block") << QStringList{"x", "1:500"} << 750.0 << 750.0;
  QTest::newRow("empty falls back") << QStringList{""} << 750.0 << 750.0;
  QTest::newRow("words fall back to none") << QStringList{"escala"} << 0.0 << 0.0;
  QTest::newRow("no block") << QStringList{} << 1250.0 << 1250.0;
  QTest::newRow("no block, no label scale") << QStringList{} << 0.0 << 0.0;
}

void TstEscalaTexto::escalaDoDesenho() {
  QFETCH(QStringList, blockScales);
  QFETCH(double, labelScale);
  QFETCH(double, expected);
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  CadCanvas* c = w->canvas();
  // Blocks are appended in the order of the row, so the first entry is the one the window reads.
  for (const QString& s : blockScales) {
    CadCanvas::PropertyInfoBlock b;
    b.escala = s;
    c->infoBlocks.push_back(b);
  }
  c->pontuacaoEscala = labelScale;
  QCOMPARE(w->mapScaleDenominatorFromInfoBlock(), expected);
}

void TstEscalaTexto::semDesenho() {
  auto w = WindowTest::makeWindow();
  QVERIFY(w);
  // With no block this value would be the answer while the drawing is open, so the 0 expected at
  // the end shows that nothing is read from a closed drawing.
  w->canvas()->pontuacaoEscala = 900;
  QMdiArea* area = w->findChild<QMdiArea*>();
  QVERIFY(area);
  area->closeAllSubWindows();
  // The canvas may go away only after events have run, so the test waits until the window reports
  // none.
  QVERIFY(QTest::qWaitFor([&] { return w->canvas() == nullptr; }, TimeScale::timeout(5000)));
  QCOMPARE(w->mapScaleDenominatorFromInfoBlock(), 0.0);
}

QTEST_MAIN(TstEscalaTexto)
#include "tst_escala_texto.moc"
