// Input dialogs: scripted answers through the responder, and the real dialog typed into.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "base/MrvdInput.h"
#include "base/MrvdTestResponder.h"

class TestMrvdInput : public QObject {
  Q_OBJECT
 private slots:
  void scriptedAnswers();
  void secretStaysOutOfRecord();
  void realDialogTyped();
  void realNumberDialogBrazilian();
};

void TestMrvdInput::scriptedAnswers() {
  MrvdTestResponder r;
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
  QCOMPARE(MrvdInput::getText(nullptr, "T", "Nome:", QLineEdit::Normal, QString(), &ok), QString());
  QVERIFY(!ok);
  // A number that does not read keeps the given value and reports no answer.
  QCOMPARE(MrvdInput::getInt(nullptr, "T", "N:", 9, 0, 100, 1, &ok), 9);
  QVERIFY(!ok);
  // A fixed list refuses an item it does not hold.
  QCOMPARE(MrvdInput::getItem(nullptr, "T", "I:", {"A", "B"}, 1, false, &ok), QStringLiteral("B"));
  QVERIFY(!ok);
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
  QCOMPARE(bytes, secret.toUtf8());
  bool ok = false;
  QCOMPARE(
      MrvdInput::getText(nullptr, "Assinar PDF", "Senha:", QLineEdit::Password, QString(), &ok),
      secret);
  for (const auto& c : r.calls()) {
    QCOMPARE(c.answer, QStringLiteral("***"));
    QVERIFY(!c.text.contains(secret));
  }
  r.cancel();
  QVERIFY(!MrvdInput::getSecret(nullptr, "Assinar PDF", "PIN:", &bytes));
  QVERIFY(bytes.isEmpty());
}

void TestMrvdInput::realDialogTyped() {
  QLineEdit* seen = nullptr;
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

// The number box shows and reads the Brazilian form whatever the system's locale: 1 with
// three decimals is "1,000", never "1.000"; a typed "10,5" is ten and a half.
void TestMrvdInput::realNumberDialogBrazilian() {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    auto* box = d ? d->findChild<QDoubleSpinBox*>() : nullptr;
    if (!box) {
      if (d) d->reject();
      return;
    }
    shown = box->text();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("10,5"));
    QTest::keyClick(box, Qt::Key_Return);
    // A value the box refused leaves it open: the answer is then no answer.
    if (d->isVisible()) d->reject();
  });
  bool ok = false;
  const double v = MrvdInput::getDouble(nullptr, QStringLiteral("Offset — distância"),
                                        QStringLiteral("Distância do offset (metros):"), 1, 0.001,
                                        100000, 3, &ok, 1);
  QLocale::setDefault(before);
  QCOMPARE(shown, QStringLiteral("1,000"));
  QVERIFY(ok);
  QCOMPARE(v, 10.5);
}

QTEST_MAIN(TestMrvdInput)
#include "tst_mrvdinput.moc"
