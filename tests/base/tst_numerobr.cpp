// The program's one reading of typed numbers, and the number box that types by it: values,
// decimals and the reasons of refusals, and the box driven by keys as a user types.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "base/MrvdDoubleSpinBox.h"
#include "base/MrvdInput.h"
#include "base/MrvdSpinBox.h"
#include "base/MrvdTestResponder.h"
#include "base/NumeroBr.h"
#include "base/NumerosColuna.h"

class TstNumeroBr : public QObject {
  Q_OBJECT
 private slots:
  void ler_data();
  void ler();
  void podeCompletar_data();
  void podeCompletar();
  void texto();
  void caixaDigitada_data();
  void caixaDigitada();
  void caixaDeCasas_data();
  void caixaDeCasas();
  void caixaMostra();
  void caixaEnterRecusado();
  void caixaAgrupada();
  void caixaInteira_data();
  void caixaInteira();
  void promptInteiro_data();
  void promptInteiro();
  void coluna_data();
  void coluna();
  void perguntaUmaVez();
};

namespace {
const QString kNaoNumero = QStringLiteral(
    "“%1” não é um número: use só algarismos, a vírgula dos decimais e pontos de milhar, como "
    "1.234,5");
const QString kGrupo = QStringLiteral(
    "“%1” não foi lido: o ponto (ou o espaço) de milhar separa grupos de três algarismos, como "
    "1.234.567,5");
const QString kDuasVirgulas = QStringLiteral(
    "“%1” não foi lido: tem mais de uma vírgula; a vírgula separa os decimais e o ponto, os "
    "milhares, como 1.234,5");
const QString kDuasMarcas = QStringLiteral(
    "“%1” não foi lido: tem mais de uma marca decimal; a vírgula separa os decimais e o ponto, "
    "os milhares, como 1.234,5");
// The reasons a box gave, each once where it was given again at once: a text kept as typed
// says its reason at every key and again at Enter and on leaving.
QStringList once(const QStringList& heard) {
  QStringList out;
  for (const QString& h : heard)
    if (out.isEmpty() || out.last() != h) out << h;
  return out;
}
}  // namespace

void TstNumeroBr::ler_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("error");  // empty when the text is read
  const auto lido = [](const char* name, const QString& t, double v, int d) {
    QTest::newRow(name) << t << v << d << QString();
  };
  const auto recusado = [](const char* name, const QString& t, const QString& why) {
    QTest::newRow(name) << t << 0.0 << 0 << why;
  };
  lido("2.5", "2.5", 2.5, 1);
  lido("2,5", "2,5", 2.5, 1);
  lido("10.5", "10.5", 10.5, 1);
  lido("10,5", "10,5", 10.5, 1);
  lido("1,5", "1,5", 1.5, 1);
  lido("1.5", "1.5", 1.5, 1);
  lido("1.234 groups thousands", "1.234", 1234, 0);
  lido("2.500 groups thousands", "2.500", 2500, 0);
  lido("1.234,5", "1.234,5", 1234.5, 1);
  lido("1,234.5: the last mark is the decimal one", "1,234.5", 1234.5, 1);
  lido("1.234.567", "1.234.567", 1234567, 0);
  lido("1.234.567,891", "1.234.567,891", 1234567.891, 3);
  lido("0.500: a lone 0 starts no group", "0.500", 0.5, 3);
  lido("1234.567: four digits before the point", "1234.567", 1234.567, 3);
  lido("1.2345", "1.2345", 1.2345, 4);
  lido("12.50", "12.50", 12.5, 2);
  lido("1 234,5", "1 234,5", 1234.5, 1);
  lido("2 000", "2 000", 2000, 0);
  lido("1 234.5: blanks group, the point is decimal", "1 234.5", 1234.5, 1);
  lido("no-break space", QStringLiteral("1\u00a0234,5"), 1234.5, 1);
  lido("-0,5", "-0,5", -0.5, 1);
  lido("minus sign", QStringLiteral("\u22122,5"), -2.5, 1);
  lido("+3", "+3", 3, 0);
  lido(",5", ",5", 0.5, 1);
  lido("blanks around", "  7,25  ", 7.25, 2);
  lido("arabic-indic digits", QStringLiteral("\u0662,\u0665"), 2.5, 1);
  lido("UTM easting", "712345.678", 712345.678, 3);
  lido("UTM northing grouped", "7.345.678,90", 7345678.9, 2);
  recusado("empty", "", "o número está em branco");
  recusado("blanks only", "   ", "o número está em branco");
  recusado("abc", "abc", kNaoNumero.arg("abc"));
  recusado("1e3", "1e3", kNaoNumero.arg("1e3"));
  recusado("25OO", "25OO", kNaoNumero.arg("25OO"));
  recusado("inf", "inf", kNaoNumero.arg("inf"));
  recusado("unit after the number", "10 m", kNaoNumero.arg("10 m"));
  recusado("1,2,3", "1,2,3", kDuasVirgulas.arg("1,2,3"));
  recusado("1.234,5,6", "1.234,5,6", kDuasVirgulas.arg("1.234,5,6"));
  recusado("1,234.5.6", "1,234.5.6", kDuasMarcas.arg("1,234.5.6"));
  recusado("1.2.3", "1.2.3", kGrupo.arg("1.2.3"));
  recusado("12.34,5", "12.34,5", kGrupo.arg("12.34,5"));
  recusado("1.2,5: short group", "1.2,5", kGrupo.arg("1.2,5"));
  recusado("1 23", "1 23", kGrupo.arg("1 23"));
  recusado("two blanks", "1  234", kGrupo.arg("1  234"));
  recusado("blank and point both grouping", "1.234 567", kGrupo.arg("1.234 567"));
  recusado("5,", "5,", QStringLiteral("“5,” não foi lido: faltam os algarismos depois da vírgula"));
  recusado("2.5.", "2.5.", kGrupo.arg("2.5."));
  recusado("-", "-", QStringLiteral("“-” não é um número: faltam os algarismos"));
  recusado(",", ",", QStringLiteral("“,” não é um número: faltam os algarismos"));
  recusado("too large", QString(400, QLatin1Char('9')),
           QStringLiteral("“%1” não foi lido: é grande demais").arg(QString(400, '9')));
}

void TstNumeroBr::ler() {
  QFETCH(QString, text);
  QFETCH(double, value);
  QFETCH(int, decimals);
  QFETCH(QString, error);
  double v = -99;
  int d = -1;
  QString why;
  const bool read = NumeroBr::ler(text, &v, &d, &why);
  QCOMPARE(why, error);
  QCOMPARE(read, error.isEmpty());
  if (read) {
    QCOMPARE(v, value);
    QCOMPARE(d, decimals);
  } else {
    QCOMPARE(v, -99.0);  // untouched
  }
}

void TstNumeroBr::podeCompletar_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("more");
  QTest::newRow("empty") << "" << true;
  QTest::newRow("sign") << "-" << true;
  QTest::newRow("comma last") << "1," << true;
  QTest::newRow("point after a group") << "1.234." << true;
  QTest::newRow("blank before a group") << "1 2" << true;
  QTest::newRow("read already") << "2.5" << true;
  QTest::newRow("two commas") << "1,2," << false;
  QTest::newRow("short group before a point") << "1.23." << false;
  QTest::newRow("a letter") << "1e" << false;
}

void TstNumeroBr::podeCompletar() {
  QFETCH(QString, text);
  QFETCH(bool, more);
  QCOMPARE(NumeroBr::podeCompletar(text), more);
}

void TstNumeroBr::texto() {
  QCOMPARE(NumeroBr::texto(1234.5, 2), QStringLiteral("1.234,50"));
  QCOMPARE(NumeroBr::texto(-1234567.891, 3), QStringLiteral("-1.234.567,891"));
  QCOMPARE(NumeroBr::texto(650, 3), QStringLiteral("650,000"));
  QCOMPARE(NumeroBr::texto(2.5, 0), QStringLiteral("3"));
}

// Typed key by key into a box of 3 decimals from 0,001 to 100.000 m (the offset box) that
// holds 7, then Enter: the value the box holds and the reasons it gave on the way.
void TstNumeroBr::caixaDigitada_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<double>("value");
  QTest::addColumn<QStringList>("told");
  const QString fora =
      QStringLiteral("“%1” está fora do que esta caixa aceita: de 0,001 a 100.000,000");
  QTest::newRow("2.5") << "2.5" << 2.5 << QStringList();
  QTest::newRow("2,5") << "2,5" << 2.5 << QStringList();
  QTest::newRow("1.234,5") << "1.234,5" << 1234.5 << QStringList();
  QTest::newRow("1,234.5") << "1,234.5" << 1234.5 << QStringList();
  QTest::newRow("2.500") << "2.500" << 2500.0 << QStringList();
  QTest::newRow("1 234,5") << "1 234,5" << 1234.5 << QStringList();
  QTest::newRow("0.125") << "0.125" << 0.125 << QStringList();
  // A keystroke that leaves no number stays as typed, its reason said at once, and Enter does
  // not take the text (the part before it is no number typed: "2e5" is no 25); the box still
  // holds what was taken on the way until it is left.
  QTest::newRow("1,2,3") << "1,2,3" << 1.2
                         << QStringList{kDuasVirgulas.arg("1,2,"), kDuasVirgulas.arg("1,2,3")};
  QTest::newRow("1.2.3") << "1.2.3" << 1.2 << QStringList{kGrupo.arg("1.2."), kGrupo.arg("1.2.3")};
  QTest::newRow("a letter") << "2e5" << 2.0
                            << QStringList{kNaoNumero.arg("2e"), kNaoNumero.arg("2e5")};
  QTest::newRow("a fourth decimal")
      << "1,2345" << 1.234 << QStringList{"Esta caixa leva até 3 casas decimais"};
  // Enter on a text that is not taken: the reason, and the value stays the last one taken.
  QTest::newRow("above the range") << "200000" << 20000.0 << QStringList{fora.arg("200000")};
  QTest::newRow("zero, below the range") << "0" << 7.0 << QStringList{fora.arg("0")};
  QTest::newRow("half typed") << "5," << 5.0
                              << QStringList{QStringLiteral(
                                     "“5,” não foi lido: faltam os algarismos depois da vírgula")};
  QTest::newRow("nothing") << "" << 7.0 << QStringList{"O número está em branco"};
}

void TstNumeroBr::caixaDigitada() {
  QFETCH(QString, typed);
  QFETCH(double, value);
  QFETCH(QStringList, told);
  QStringList heard;
  const QLocale before;
  QLocale::setDefault(QLocale::c());  // whatever the system says
  QWidget window;
  auto* box = new MrvdDoubleSpinBox(&window);
  QLocale::setDefault(before);
  box->setDecimals(3);
  box->setRange(0.001, 100000);
  box->setSuffix(QStringLiteral(" m"));
  box->setValue(7);
  box->refused = [&heard](const QString& why) { heard << why; };
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, typed);
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(box->value(), value);
  QCOMPARE(once(heard), told);
  if (!told.isEmpty()) QCOMPARE(QToolTip::text(), told.last());
  // A reason given at Enter stays until the text reads again.
  const bool enterRefused = !box->reads();
  QCOMPARE(box->refusal(), enterRefused ? told.last() : QString());
}

// Boxes of whole numbers and of one decimal (the plot's area, its side), from 0 to 100.000, that
// hold 400: typed key by key, Enter, then the focus goes elsewhere. A thousands group is typed
// through ("1.2" on its way to "1.234"); what is refused leaves the value before the typing,
// never the part taken on the way.
void TstNumeroBr::caixaDeCasas_data() {
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<double>("value");
  QTest::addColumn<QStringList>("told");
  const QString inteiros = QStringLiteral("Esta caixa leva só números inteiros");
  const QString faltam = QStringLiteral("“%1” não foi lido: faltam os algarismos depois da %2");
  const QString branco = QStringLiteral("O número está em branco");
  QTest::newRow("whole: 1.234") << 0 << "1.234" << 1234.0 << QStringList();
  QTest::newRow("whole: 2.5") << 0 << "2.5" << 400.0 << QStringList{inteiros};
  QTest::newRow("whole: 2,5") << 0 << "2,5" << 400.0 << QStringList{inteiros};
  QTest::newRow("whole: 1.234,5") << 0 << "1.234,5" << 400.0 << QStringList{inteiros};
  QTest::newRow("whole: 0.75") << 0 << "0.75" << 400.0 << QStringList{inteiros};
  QTest::newRow("whole: -3,2") << 0 << "-3,2" << 400.0 << QStringList{inteiros};
  const QStringList abc{kNaoNumero.arg("a"), kNaoNumero.arg("ab"), kNaoNumero.arg("abc")};
  QTest::newRow("whole: abc") << 0 << "abc" << 400.0 << abc;
  QTest::newRow("one decimal: 2.5") << 1 << "2.5" << 2.5 << QStringList();
  QTest::newRow("one decimal: 2,5") << 1 << "2,5" << 2.5 << QStringList();
  QTest::newRow("one decimal: 1.234,5") << 1 << "1.234,5" << 1234.5 << QStringList();
  QTest::newRow("one decimal: 1.234") << 1 << "1.234" << 1234.0 << QStringList();
  // The second decimal is refused, and said so; the value before the typing stays, not 0,7.
  QTest::newRow("one decimal: 0.75")
      << 1 << "0.75" << 400.0 << QStringList{QStringLiteral("Esta caixa leva uma casa decimal")};
  const QString fora =
      QStringLiteral("“-3,2” está fora do que esta caixa aceita: de 0,0 a 100.000,0");
  QTest::newRow("one decimal: -3,2") << 1 << "-3,2" << 400.0 << QStringList{fora};
  QTest::newRow("one decimal: abc") << 1 << "abc" << 400.0 << abc;
}

void TstNumeroBr::caixaDeCasas() {
  QFETCH(int, decimals);
  QFETCH(QString, typed);
  QFETCH(double, value);
  QFETCH(QStringList, told);
  QStringList heard;
  QWidget window;
  auto* box = new MrvdDoubleSpinBox(&window);
  auto* other = new QLineEdit(&window);
  other->move(0, 40);
  box->setDecimals(decimals);
  box->setRange(0, 100000);
  box->setSuffix(QStringLiteral(" m²"));
  box->setValue(400);
  QList<double> emitted;
  connect(box, &QDoubleSpinBox::valueChanged, box, [&emitted](double v) { emitted << v; });
  box->refused = [&heard](const QString& why) { heard << why; };
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, typed);
  QTest::keyClick(box, Qt::Key_Return);
  other->setFocus();
  QTRY_VERIFY(!box->hasFocus());
  QCOMPARE(box->value(), value);
  QCOMPARE(once(heard), told);
  // Whoever follows the box last hears the value it keeps.
  if (!emitted.isEmpty()) QCOMPARE(emitted.last(), value);
  QCOMPARE(box->text(), NumeroBr::texto(value, decimals).remove('.') + QStringLiteral(" m²"));
}

// The decimal comma whatever the system's locale; no thousands points while edited.
void TstNumeroBr::caixaMostra() {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  MrvdDoubleSpinBox box;
  QLocale::setDefault(before);
  box.setDecimals(4);
  box.setRange(-1e8, 1e8);
  box.setValue(600150.25);
  QCOMPARE(box.text(), QStringLiteral("600150,2500"));
  box.setValue(-2.5);
  QCOMPARE(box.text(), QStringLiteral("-2,5000"));
}

// Enter on a text the box does not take stays in the box: the dialog's default button, which
// would take the old value instead, is not pressed; once the text reads, Enter reaches it.
void TstNumeroBr::caixaEnterRecusado() {
  int pressed = 0;
  QStringList told;
  QDialog d;
  auto* box = new MrvdDoubleSpinBox(&d);
  box->setRange(0, 100);
  box->setValue(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), &d);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, &d, [&pressed] { ++pressed; });
  box->refused = [&told](const QString& why) { told << why; };
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("5,"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(pressed, 0);
  QCOMPARE(told, QStringList{
                     QStringLiteral("“5,” não foi lido: faltam os algarismos depois da vírgula")});
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("2.5"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(pressed, 1);
  QCOMPARE(box->value(), 2.5);
  QCOMPARE(box->refusal(), QString());
}

// A box that shows thousands points (the budget's values) shows them while it is not edited;
// while it is, it does not, so the keys typed land where they are meant to, also when the
// window writes every value back into its box as it changes.
void TstNumeroBr::caixaAgrupada() {
  QWidget window;
  auto* box = new MrvdDoubleSpinBox(&window);
  auto* other = new QLineEdit(&window);
  other->move(0, 40);
  box->setDecimals(2);
  box->setRange(0, 1e8);
  box->setGroupSeparatorShown(true);
  box->setValue(180000);
  connect(box, &QDoubleSpinBox::valueChanged, box, [box](double v) { box->setValue(v); });
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  other->setFocus();
  QCOMPARE(box->text(), QStringLiteral("180.000,00"));
  // The same form while edited.
  box->setFocus();
  QCOMPARE(box->text(), QStringLiteral("180.000,00"));
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("50000"));
  QCOMPARE(box->value(), 50000.0);
  other->setFocus();
  QCOMPARE(box->text(), QStringLiteral("50.000,00"));
  QVERIFY(box->isGroupSeparatorShown());
  // Typed with its thousands point, the same number.
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("45.000"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(box->value(), 45000.0);
  QCOMPARE(box->refusal(), QString());
}

// The whole-number box (a margin in metres, from 0 to 100.000, that holds 400), typed key by
// key, Enter, then the focus elsewhere: what it keeps, what its follower heard last, what it
// shows and the last reason it gave. A decimal is refused, never read as its digits (Qt's own
// box took "2,5" for 25 and "0.75" for 75), and a letter typed in the middle is no part dropped
// ("1e3" is no 13).
void TstNumeroBr::caixaInteira_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("told");
  const QString inteiros = QStringLiteral("Esta caixa leva só números inteiros");
  QTest::newRow("2.5") << "2.5" << 400 << inteiros;
  QTest::newRow("2,5") << "2,5" << 400 << inteiros;
  QTest::newRow("1.234,5") << "1.234,5" << 400 << inteiros;
  QTest::newRow("1.234") << "1.234" << 1234 << QString();
  QTest::newRow("1.000") << "1.000" << 1000 << QString();
  QTest::newRow("0.75") << "0.75" << 400 << inteiros;
  QTest::newRow("-3,2") << "-3,2" << 400 << inteiros;
  QTest::newRow("-3") << "-3" << 400
                      << QStringLiteral("“-3” está fora do que esta caixa aceita: de 0 a 100.000");
  QTest::newRow("1e3") << "1e3" << 400 << kNaoNumero.arg("1e3");
  QTest::newRow("5,") << "5," << 400
                      << QStringLiteral(
                             "“5,” não foi lido: faltam os algarismos depois da vírgula");
  QTest::newRow("abc") << "abc" << 400 << kNaoNumero.arg("abc");
  QTest::newRow("60") << "60" << 60 << QString();
}

void TstNumeroBr::caixaInteira() {
  QFETCH(QString, typed);
  QFETCH(int, value);
  QFETCH(QString, told);
  QWidget window;
  auto* box = new MrvdSpinBox(&window);
  auto* other = new QLineEdit(&window);
  other->move(0, 40);
  box->setRange(0, 100000);
  box->setSuffix(QStringLiteral(" m"));
  box->setValue(400);
  QList<int> emitted;
  connect(box, &QSpinBox::valueChanged, box, [&emitted](int v) { emitted << v; });
  QStringList heard;
  box->refused = [&heard](const QString& why) { heard << why; };
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, typed);
  QTest::keyClick(box, Qt::Key_Return);
  other->setFocus();
  QTRY_VERIFY(!box->hasFocus());
  QCOMPARE(box->value(), value);
  if (!emitted.isEmpty()) QCOMPARE(emitted.last(), value);
  QCOMPARE(box->text(), QString::number(value) + QStringLiteral(" m"));
  QCOMPARE(heard.isEmpty() ? QString() : heard.last(), told);
}

// The whole-number prompt ("Opacidade da imagem", 0 to 100 %, holding 70), typed key by key and
// Enter, and the same text given to the test seam: the value returned, whether it was taken,
// and the reason the prompt shows while it stays open.
void TstNumeroBr::promptInteiro_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("told");
  const QString inteiros = QStringLiteral("Esta caixa leva só números inteiros");
  QTest::newRow("40") << "40" << 40 << QString();
  QTest::newRow("2.5") << "2.5" << 70 << inteiros;
  QTest::newRow("2,5") << "2,5" << 70 << inteiros;
  QTest::newRow("1.234,5") << "1.234,5" << 70 << inteiros;
  QTest::newRow("1.234") << "1.234" << 70
                         << QStringLiteral(
                                "“1.234” está fora do que esta caixa aceita: de 0 a 100");
  QTest::newRow("0.75") << "0.75" << 70 << inteiros;
  QTest::newRow("-3,2") << "-3,2" << 70 << inteiros;
  QTest::newRow("1e3") << "1e3" << 70 << kNaoNumero.arg("1e3");
  QTest::newRow("5,") << "5," << 70
                      << QStringLiteral(
                             "“5,” não foi lido: faltam os algarismos depois da vírgula");
  QTest::newRow("abc") << "abc" << 70 << kNaoNumero.arg("abc");
}

void TstNumeroBr::promptInteiro() {
  QFETCH(QString, typed);
  QFETCH(int, value);
  QFETCH(QString, told);
  QString shown = QStringLiteral("<none>");
  QTimer::singleShot(0, this, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(d);
    auto* box = d->findChild<QAbstractSpinBox*>(QStringLiteral("mrvdNumero"));
    auto* reason = d->findChild<QLabel*>(QStringLiteral("mrvdNumeroMotivo"));
    QVERIFY(box && reason);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    if (d->isVisible()) {
      shown = reason->isVisible() ? reason->text() : QString();
      d->reject();
    }
  });
  bool ok = false;
  const int got = MrvdInput::getInt(nullptr, QStringLiteral("Opacidade da imagem"),
                                    QStringLiteral("Opacidade (%):"), 70, 0, 100, 1, &ok);
  QCOMPARE(got, value);
  QCOMPARE(ok, told.isEmpty());
  QCOMPARE(shown, told.isEmpty() ? QStringLiteral("<none>") : told);
  // The test seam reads the same text as the prompt does.
  MrvdTestResponder r;
  r.text(typed);
  ok = false;
  QCOMPARE(MrvdInput::getInt(nullptr, QStringLiteral("Opacidade da imagem"),
                             QStringLiteral("Opacidade (%):"), 70, 0, 100, 1, &ok),
           value);
  QCOMPARE(ok, told.isEmpty());
}

// Cells of one column read by the convention all of them decide: each cell's value (as
// QString::number gives it) or the reason of its refusal.
void TstNumeroBr::coluna_data() {
  QTest::addColumn<QStringList>("celulas");
  QTest::addColumn<int>("convencao");  // NumerosColuna::Convencao; negative: imposed, not judged
  QTest::addColumn<QStringList>("lidas");
  const int indef = int(NumerosColuna::Convencao::Indefinida),
            virgula = int(NumerosColuna::Convencao::Virgula),
            ponto = int(NumerosColuna::Convencao::Ponto);
  const QString dec =
      QStringLiteral("“%1” não foi lido: aqui os decimais vão com ponto, como 1234.5");
  const QString mil = QStringLiteral(
      "“%1” não foi lido: aqui os decimais vão com vírgula e o ponto separa os milhares, como "
      "1.234,5");
  // The rows of the typed boxes, in a column with a comma decimal: its points group thousands.
  QTest::newRow("com vírgula")
      << QStringList{"2.5", "2,5", "1.234,5", "1.234", "0.75", "-3,2", "1e3", "5,", "abc"}
      << virgula
      << QStringList{mil.arg("2.5"),
                     "2.5",
                     "1234.5",
                     "1234",
                     mil.arg("0.75"),
                     "-3.2",
                     kNaoNumero.arg("1e3"),
                     QStringLiteral("“5,” não foi lido: faltam os algarismos depois da vírgula"),
                     kNaoNumero.arg("abc")};
  // The same without a comma decimal: "2.5" decides the point, so "1.234" is 1,234.
  QTest::newRow("com ponto") << QStringList{"2.5", "1.234", "0.75", "-3.2", "1,234.5", "7"} << ponto
                             << QStringList{"2.5", "1.234", "0.75", "-3.2", "1234.5", "7"};
  // A format whose writer puts a decimal point (the deed file) imposes it: a comma is refused.
  QTest::newRow("ponto imposto recusa a vírgula")
      << QStringList{"650123.45", "2,5", "1e3", "5."} << -ponto
      << QStringList{"650123.45", dec.arg("2,5"), kNaoNumero.arg("1e3"),
                     QStringLiteral("“5.” não foi lido: faltam os algarismos depois da marca "
                                    "decimal")};
  QTest::newRow("milhares agrupados")
      << QStringList{"1.234.567", "650.200"} << virgula << QStringList{"1234567", "650200"};
  // Only ambiguous cells: nothing decides, and each is refused naming both readings.
  QTest::newRow("indecisa")
      << QStringList{"1.234", "1.050", "12"} << indef
      << QStringList{QStringLiteral("“1.234” não foi lido: pode ser 1234 (o ponto separa os "
                                    "milhares, como ao digitar) ou 1,234 (o ponto é a marca "
                                    "decimal), e nenhum outro número diz qual"),
                     QStringLiteral("“1.050” não foi lido: pode ser 1050 (o ponto separa os "
                                    "milhares, como ao digitar) ou 1,050 (o ponto é a marca "
                                    "decimal), e nenhum outro número diz qual"),
                     "12"};
}

void TstNumeroBr::coluna() {
  QFETCH(QStringList, celulas);
  QFETCH(int, convencao);
  QFETCH(QStringList, lidas);
  NumerosColuna::Juiz juiz;
  for (const QString& c : celulas) juiz.ver(c);
  if (convencao >= 0) QCOMPARE(int(juiz.convencao()), convencao);
  const auto usada = convencao >= 0 ? juiz.convencao() : NumerosColuna::Convencao(-convencao);
  QStringList out;
  for (const QString& c : celulas) {
    double v = 0;
    QString erro;
    out << (NumerosColuna::ler(c, usada, &v, &erro) ? QString::number(v, 'g', 12) : erro);
  }
  QCOMPARE(out, lidas);
}

// An undecided column asks once, naming both readings of its first ambiguous cell.
void TstNumeroBr::perguntaUmaVez() {
  NumerosColuna::Juiz juiz;
  for (const char* c : {"1.234", "1.050", "2.500"}) juiz.ver(QString::fromLatin1(c));
  QVERIFY(juiz.indecisa());
  QCOMPARE(juiz.exemplo(), QStringLiteral("1.234"));
  MrvdTestResponder r;
  r.buttonText(NumerosColuna::botaoDecimal()).buttonText(NumerosColuna::botaoMilhar()).cancel();
  const auto pergunta = [&] {
    return NumerosColuna::perguntar(nullptr, QStringLiteral("Colar coluna — h"),
                                    QStringLiteral("“h”"), juiz.exemplo());
  };
  QCOMPARE(pergunta(), NumerosColuna::Convencao::Ponto);
  QCOMPARE(pergunta(), NumerosColuna::Convencao::Virgula);
  QCOMPARE(pergunta(), NumerosColuna::Convencao::Indefinida);
  QCOMPARE(r.calls().size(), 3);
  QCOMPARE(r.calls().at(0).text, QStringLiteral("Como ler os pontos dos números de “h”?"));
  QCOMPARE(r.calls().at(0).informativeText,
           QStringLiteral("Nenhum número de “h” decide: “1.234” pode ser 1234 (o ponto separa os "
                          "milhares, como ao digitar) ou 1,234 (o ponto é a marca decimal). Todos "
                          "são lidos do mesmo modo."));
  QCOMPARE(r.calls().at(0).buttons, QStringList({"Ponto de milhar", "Ponto decimal", "Cancelar"}));
}

QTEST_MAIN(TstNumeroBr)
#include "tst_numerobr.moc"
