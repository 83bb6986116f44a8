// Input dialogs: scripted answers through the responder, and the real dialog typed into.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "base/MrvdInput.h"
#include "base/MrvdTestResponder.h"

// Checks that the input functions return the same kind of result whether a responder answers for
// the user or the real dialog is operated. In the scripted tests, answers are queued first, taken
// one per call, and the recorded calls are inspected afterwards. In the real ones, a zero-delay
// timer is set before the blocking call, because its callback has to run inside the dialog's own
// event loop to type, paste or press a button. Refused input is expected to give back the starting
// value with the ok flag false.
class TestMrvdInput : public QObject {
  Q_OBJECT
 private slots:
  void scriptedAnswers();
  void secretStaysOutOfRecord();
  void realDialogTyped();
  void realDialogPastedLong_data();
  void realDialogPastedLong();
  void realNumberDialog_data();
  void realNumberDialog();
  void scriptedNumbers_data();
  void scriptedNumbers();
};

void TestMrvdInput::scriptedAnswers() {
  MrvdTestResponder r;
  // Seven answers for the seven calls below, taken in this order, so adding a call in between
  // shifts the later ones. "x" goes to the integer question and "Z" to the fixed list, and both
  // are refused there.
  r.text(QStringLiteral("Lote 7"))
      .text(QStringLiteral("42"))
      .text(QStringLiteral("2.5"))
      .text(QStringLiteral("B"))
      .cancel()
      .text(QStringLiteral("x"))
      .text(QStringLiteral("Z"));
  bool ok = false;
  QCOMPARE(MrvdInput::getText(nullptr, "T", "Nome:", QLineEdit::Normal, QString(), &ok),
           QStringLiteral("Lote 7"));
  QVERIFY(ok);
  QCOMPARE(MrvdInput::getInt(nullptr, "T", "N:", 1, 0, 100, 1, &ok), 42);
  QVERIFY(ok);
  QCOMPARE(MrvdInput::getDouble(nullptr, "T", "D:", 1, 0, 10, 2, &ok), 2.5);
  QVERIFY(ok);
  QCOMPARE(MrvdInput::getItem(nullptr, "T", "I:", {"A", "B"}, 0, false, &ok), QStringLiteral("B"));
  QVERIFY(ok);
  // The cancelled call: an empty text with ok false, which sets it apart from an empty text that
  // was confirmed.
  QCOMPARE(MrvdInput::getText(nullptr, "T", "Nome:", QLineEdit::Normal, QString(), &ok), QString());
  QVERIFY(!ok);
  // A number that does not read keeps the given value and reports no answer.
  QCOMPARE(MrvdInput::getInt(nullptr, "T", "N:", 9, 0, 100, 1, &ok), 9);
  QVERIFY(!ok);
  // A fixed list refuses an item it does not hold.
  QCOMPARE(MrvdInput::getItem(nullptr, "T", "I:", {"A", "B"}, 1, false, &ok), QStringLiteral("B"));
  QVERIFY(!ok);
  // Refused answers are used up and recorded like accepted ones.
  QCOMPARE(r.pending(), 0);
  QCOMPARE(r.calls().size(), 7);
  QCOMPARE(r.calls().at(0).kind, MrvdTestResponder::Kind::Input);
  QCOMPARE(r.calls().at(0).title, QStringLiteral("T"));
  QCOMPARE(r.calls().at(0).text, QStringLiteral("Nome:"));
  QCOMPARE(r.calls().at(0).answer, QStringLiteral("Lote 7"));
  QCOMPARE(r.calls().at(4).answer, QStringLiteral("cancel"));
  // An item list records the item it would have shown chosen.
  QCOMPARE(r.calls().at(3).startValue, QStringLiteral("A"));
  QCOMPARE(r.calls().at(6).startValue, QStringLiteral("B"));
  QCOMPARE(r.calls().at(0).startValue, QString());
}

void TestMrvdInput::secretStaysOutOfRecord() {
  MrvdTestResponder r;
  const QString secret = QStringLiteral("açaí ção");
  r.text(secret).text(secret);
  QByteArray bytes;
  QVERIFY(MrvdInput::getSecret(nullptr, "Assinar PDF", "PIN:", &bytes));
  // The secret arrives as UTF-8 bytes: its eight characters, four of them accented, make twelve
  // bytes.
  QCOMPARE(bytes, secret.toUtf8());
  bool ok = false;
  QCOMPARE(
      MrvdInput::getText(nullptr, "Assinar PDF", "Senha:", QLineEdit::Password, QString(), &ok),
      secret);
  // Runs before the cancel below is queued, because a cancelled call is recorded as "cancel" and
  // not as asterisks.
  for (const auto& c : r.calls()) {
    QCOMPARE(c.answer, QStringLiteral("***"));
    QVERIFY(!c.text.contains(secret));
  }
  r.cancel();
  // bytes still holds the secret from the first call, so this also shows that a cancelled prompt
  // empties the caller's buffer.
  QVERIFY(!MrvdInput::getSecret(nullptr, "Assinar PDF", "PIN:", &bytes));
  QVERIFY(bytes.isEmpty());
}

void TestMrvdInput::realDialogTyped() {
  QLineEdit* seen = nullptr;
  // getSecret does not return until the dialog closes, so the typing is scheduled beforehand. The
  // closing Return is what lets the call below go on.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Assinar PDF"));
    seen = d->findChild<QLineEdit*>();
    QVERIFY(seen);
    QCOMPARE(seen->echoMode(), QLineEdit::Password);
    // Key clicks carry Latin-1 only; the accented part is typed as an input method would.
    QTest::keyClicks(seen, QStringLiteral("senha "));
    seen->insert(QStringLiteral("açaí ção"));
    QTest::keyClick(seen, Qt::Key_Return);
  });
  QByteArray bytes;
  QVERIFY(MrvdInput::getSecret(nullptr, "Assinar PDF", "Senha:", &bytes));
  QCOMPARE(QString::fromUtf8(bytes), QStringLiteral("senha açaí ção"));
}

// A password pasted whole into the real prompt comes back whole, past the 32.767 characters at
// which a plain line edit stops taking text.
void TestMrvdInput::realDialogPastedLong_data() {
  QTest::addColumn<bool>("secret");  // getSecret, else getText with a password echo
  QTest::addColumn<int>("length");
  QTest::newRow("secret, 40.000 characters") << true << 40000;
  // The shortest length that goes past the plain line edit's limit, by one character.
  QTest::newRow("secret, 32.768 characters") << true << 32768;
  QTest::newRow("password text, 100.000 characters") << false << 100000;
}

void TestMrvdInput::realDialogPastedLong() {
  QFETCH(bool, secret);
  QFETCH(int, length);
  QString pasted;
  // Five characters repeat, so lost or shifted text shows in the comparison. One of them is
  // outside ASCII, so for 40000 characters the secret is 48000 bytes long, and a limit counted in
  // bytes would show as well.
  for (int i = 0; i < length; ++i) pasted += QChar(u"aZ9#ç"[i % 5]);
  QApplication::clipboard()->setText(pasted);
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    QVERIFY(d);
    auto* e = d->findChild<QLineEdit*>();
    QVERIFY(e);
    e->setFocus();
    // Pasting by the key takes the same way into the box as a user's paste, which setting the text
    // from code would not.
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Return);
  });
  QString got;
  if (secret) {
    QByteArray bytes;
    QVERIFY(MrvdInput::getSecret(nullptr, "Assinar PDF", "Senha:", &bytes));
    got = QString::fromUtf8(bytes);
  } else {
    bool ok = false;
    got = MrvdInput::getText(nullptr, "Certificado", "Senha:", QLineEdit::Password, QString(), &ok);
    QVERIFY(ok);
  }
  // The length is compared first, so a cut text is reported as two numbers and not as two very
  // long strings.
  QCOMPARE(got.size(), length);
  QCOMPARE(got, pasted);
}

// The number dialog, typed into: shown in the Brazilian form whatever the system's locale (1
// with three decimals is "1,000", never "1.000"), read by the program's one rule, and what it
// does not take refused with the reason under the box, the dialog left open.
void TestMrvdInput::realNumberDialog_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("confirm");  // "enter" or "ok"
  // Zero can stand for a refusal because the range asked for starts at 0.001.
  QTest::addColumn<double>("value");     // 0: the dialog must stay open
  QTest::addColumn<QString>("reason");
  QTest::newRow("10,5") << "10,5"
                        << "enter" << 10.5 << "";
  QTest::newRow("2.5") << "2.5"
                       << "enter" << 2.5 << "";
  QTest::newRow("2.5 by the button") << "2.5"
                                     << "ok" << 2.5 << "";
  // The point groups thousands here and in "2.500", which is 2500, while the point in "2.5" is a
  // decimal mark.
  QTest::newRow("1.234,5") << "1.234,5"
                           << "enter" << 1234.5 << "";
  QTest::newRow("2.500") << "2.500"
                         << "enter" << 2500.0 << "";
  QTest::newRow("half typed, Enter")
      << "5,"
      << "enter" << 0.0 << "“5,” não foi lido: faltam os algarismos depois da vírgula";
  QTest::newRow("half typed, OK") << "5,"
                                  << "ok" << 0.0
                                  << "“5,” não foi lido: faltam os algarismos depois da vírgula";
  QTest::newRow("above the range")
      << "200000"
      << "enter" << 0.0 << "“200000” está fora do que esta caixa aceita: de 0,001 a 100.000,000";
}

void TestMrvdInput::realNumberDialog() {
  QFETCH(QString, typed);
  QFETCH(QString, confirm);
  QFETCH(double, value);
  QFETCH(QString, reason);
  // A default-constructed QLocale copies the current default. It is put back right after the call
  // and before the checks, since a failing check leaves the function at once.
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  // The callback just notes what it sees, and the checks follow after the call: a failing QCOMPARE
  // inside the lambda would leave the lambda alone.
  QString shown, said;
  bool open = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* box = d ? d->findChild<QDoubleSpinBox*>(QStringLiteral("mrvdNumero")) : nullptr;
    // Without the number box there is nothing to type into, so the dialog is closed; otherwise the
    // blocking call would not return. shown then stays empty and fails the check below.
    if (!box) {
      if (d) d->reject();
      return;
    }
    shown = box->text();
    // The box opens with the starting value in it, and selecting it lets the typed text replace
    // it.
    box->selectAll();
    QTest::keyClicks(box, typed);
    if (confirm == QLatin1String("enter"))
      QTest::keyClick(box, Qt::Key_Return);
    else
      QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                        Qt::LeftButton);
    open = d->isVisible();
    // isVisibleTo asks whether the label would show if the dialog did, so it also gives an answer
    // after the dialog has closed. A hidden label counts as no reason given.
    if (auto* l = d->findChild<QLabel*>(QStringLiteral("mrvdNumeroMotivo")))
      said = l->isVisibleTo(d) ? l->text() : QString();
    // A refused entry leaves the dialog open, so it is cancelled here to let getDouble return.
    if (open) d->reject();
  });
  bool ok = false;
  const double v = MrvdInput::getDouble(nullptr, QStringLiteral("Offset — distância"),
                                        QStringLiteral("Distância do offset (metros):"), 1, 0.001,
                                        100000, 3, &ok, 1);
  QLocale::setDefault(before);
  QCOMPARE(shown, QStringLiteral("1,000"));
  QCOMPARE(said, reason);
  QCOMPARE(open, value == 0);
  QCOMPARE(ok, value != 0);
  // After a refusal the caller gets the starting value 1, not the number that was typed.
  QCOMPARE(v, value != 0 ? value : 1.0);
}

// A scripted answer is read as the box reads a typed one: the same values, the same refusals.
void TestMrvdInput::scriptedNumbers_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("taken");
  QTest::addColumn<double>("value");
  QTest::newRow("2.5") << "2.5" << true << 2.5;
  QTest::newRow("2,5") << "2,5" << true << 2.5;
  QTest::newRow("1.234,5") << "1.234,5" << true << 1234.5;
  QTest::newRow("2.500") << "2.500" << true << 2500.0;
  QTest::newRow("1 234,5") << "1 234,5" << true << 1234.5;
  // The refused rows expect 1.0, the starting value passed in the call.
  QTest::newRow("-0,5 below the range") << "-0,5" << false << 1.0;
  QTest::newRow("1,2,3") << "1,2,3" << false << 1.0;
  QTest::newRow("1e3") << "1e3" << false << 1.0;
  QTest::newRow("a fourth decimal") << "0,0005" << false << 1.0;
  QTest::newRow("empty") << "" << false << 1.0;
}

void TestMrvdInput::scriptedNumbers() {
  QFETCH(QString, answer);
  QFETCH(bool, taken);
  QFETCH(double, value);
  MrvdTestResponder r;
  r.text(answer);
  // Starts as the opposite of what is expected, so the test fails if getDouble leaves the flag
  // untouched.
  bool ok = !taken;
  QCOMPARE(MrvdInput::getDouble(nullptr, "Offset — distância", "Distância do offset (metros):", 1,
                                0.001, 100000, 3, &ok, 1),
           value);
  QCOMPARE(ok, taken);
}

// The real dialogs and the clipboard need a full QApplication.
QTEST_MAIN(TestMrvdInput)
#include "tst_mrvdinput.moc"
