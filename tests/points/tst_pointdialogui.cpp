// The point dialogs' cards driven as a user would: start modes, letters, scale texts,
// restore, the direction menus and the next names.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "mainwindow/points/PointDialogUi.h"

namespace {

// Builds the point dialog's cards in a real QDialog, operates them through clicks, edits and menu
// actions, and reads the outcome from the widgets and the two direction masks. The Fixture passes
// the builder a naming callback that answers with a fixed code and logs the letter it was asked
// for, so a test can check the name shown and also how often one was requested. Each test that
// needs a dialog makes its own Fixture, and those that use the mouse show the dialog first. Rows
// of the _data slots cover the name counting, the starting state and the scale texts.
struct Fixture {
  // Must stay above layout: members are initialised in declaration order, and layout takes the
  // dialog's address.
  QDialog dialog;
  QVBoxLayout* layout = new QVBoxLayout(&dialog);
  PointDialogUi ui;
  QStringList asked;
  // Zero for point and text leaves the sizes to the scale; other values are used as given, as
  // restore() shows with 0.35 and 0.7.
  Fixture(bool automatic, const QString& initial, double scale = 1000, double point = 0,
          double text = 0, std::function<QString()> plain = {}) {
    // The callback captures this, so it stays valid only as long as this Fixture; the QDialog
    // member already prevents copying.
    ui = buildPointDialogUi(
        dialog, layout, automatic, scale, initial,
        [this](QChar c) {
          asked << QString(c);
          return QStringLiteral("ABC-%1-0001").arg(c);
        },
        point, text, plain);
    // The footer comes back from the builder separately and is added last, so that it sits below
    // the cards.
    layout->addWidget(ui.footer);
  }
  // Gives one word per direction button in list order, from 0 for north-west to 7 for south-east,
  // row by row without the centre. The same index is the bit in the masks: east is 4, so its bit
  // is 16.
  QString assignments() const {
    QStringList out;
    for (QToolButton* b : ui.directionButtons) out << b->property("assignment").toString();
    return out.join(QLatin1Char(' '));
  }
  // Triggers the action without opening the menu, so no popup blocks the test. The calls here use
  // action 0 for the name, 1 for the elevation and 3 to clear the direction.
  void choose(int direction, int action) {
    ui.directionButtons[direction]->menu()->actions()[action]->trigger();
  }
};

}  // namespace

class TstPointDialogUi : public QObject {
  Q_OBJECT
 private slots:
  void names_data();
  void names();
  void startModes_data();
  void startModes();
  void switchingModesAndLetters();
  void scaleTexts_data();
  void scaleTexts();
  void restore();
  void directions();
  void automaticPosition();
  void chipRowGrowsTheDialog();
};

void TstPointDialogUi::names_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("names");
  QTest::newRow("A9") << "A9"
                      << "A9, A10, A11";
  QTest::newRow("007") << "007"
                       << "007, 008, 009";
  QTest::newRow("0") << "0"
                     << "0, 1, 2";
  // The digits typed set the minimum width, so 099 goes on to 100 with three digits.
  QTest::newRow("M-099") << "M-099"
                         << "M-099, M-100, M-101";
  // Without a number at the end the count starts at 1, and the typed text itself is not among the
  // names.
  QTest::newRow("X") << "X"
                     << "X1, X2, X3";
  QTest::newRow("blanks") << " 12 "
                          << "12, 13, 14";
  QTest::newRow("empty") << ""
                         << "1, 2, 3";
  // The 32-bit limit applies to reading the typed number, not to counting on from it: 2147483647
  // is read and then passes the limit, while 2147483648 is read as 0.
  QTest::newRow("largest number goes on") << "P2147483647"
                                          << "P2147483647, P2147483648, P2147483649";
  QTest::newRow("past 32 bits starts at 0") << "P2147483648"
                                            << "P0, P1, P2";
  // The two characters are the digits one and two in another script: they are read by value and
  // written back as 12.
  QTest::newRow("arabic-indic digits") << QStringLiteral("A\u0661\u0662") << "A12, A13, A14";
}

void TstPointDialogUi::names() {
  QFETCH(QString, typed);
  QFETCH(QString, names);
  QCOMPARE(nextNames(typed), names);
}

void TstPointDialogUi::startModes_data() {
  QTest::addColumn<bool>("automatic");
  QTest::addColumn<QString>("initial");
  QTest::addColumn<bool>("code");
  QTest::addColumn<QString>("letter");
  QTest::addColumn<QString>("preview");
  QTest::newRow("empty, automatic") << true << "" << false << "V"
                                    << "Próximos: 1, 2, 3 …";
  QTest::newRow("marker code") << true << "ABC-M-0007" << true << "M"
                               << "Próximos: ABC-M-0007, ABC-M-0008, ABC-M-0009 …";
  // The letter is reported in upper case, yet the name and its successors keep the case typed.
  QTest::newRow("lower-case point") << false << "abc-p-12" << true << "P"
                                    << "Cada clique cria o próximo: abc-p-12, abc-p-13, abc-p-14 …";
  // A code with no letter still starts code mode; the letter falls back to V and is not inserted
  // into the names.
  QTest::newRow("code without letter")
      << false << "ABC-0001" << true << "V"
      << "Cada clique cria o próximo: ABC-0001, ABC-0002, ABC-0003 …";
  QTest::newRow("plain") << false << "12" << false << "V"
                         << "Cada clique cria o próximo: 12, 13, 14 …";
}

void TstPointDialogUi::startModes() {
  QFETCH(bool, automatic);
  QFETCH(QString, initial);
  QFETCH(bool, code);
  QFETCH(QString, letter);
  QFETCH(QString, preview);
  Fixture f(automatic, initial);
  QCOMPARE(f.ui.codeMode(), code);
  QCOMPARE(f.ui.normalButton->isChecked(), !code);
  QCOMPARE(QString(f.ui.letter()), letter);
  QCOMPARE(f.ui.nameEdit->text(), initial);
  // isVisibleTo tells whether the row would appear if the dialog were shown, so the dialog can
  // stay hidden here.
  QCOMPARE(f.ui.chipRow->isVisibleTo(&f.dialog), code);
  QCOMPARE(f.ui.previewLabel->text(), preview);
  QCOMPARE(f.ui.goButton->text(),
           automatic ? QStringLiteral("Gerar pontos") : QStringLiteral("Começar a pontuar"));
  // The pointer is null in the manual dialog, so code using this switch must test it first.
  QCOMPARE(f.ui.autoPositionSwitch != nullptr, automatic);
  QCOMPARE(f.ui.showNameSwitch->isChecked(), true);
  QCOMPARE(f.ui.showElevationSwitch->isChecked(), false);
  QCOMPARE(f.ui.rotationSpin->value(), 90.0);
  QCOMPARE(f.ui.offsetSpin->value(), 0.0);
}

void TstPointDialogUi::switchingModesAndLetters() {
  Fixture f(true, QString());
  f.dialog.show();
  // Entering code mode with no name asks the callback for the default letter, V.
  QTest::mouseClick(f.ui.incraButton, Qt::LeftButton);
  QCOMPARE(f.asked, QStringList{"V"});
  QCOMPARE(f.ui.nameEdit->text(), QStringLiteral("ABC-V-0001"));
  QTest::mouseClick(f.ui.chipM, Qt::LeftButton);
  QCOMPARE(f.ui.nameEdit->text(), QStringLiteral("ABC-M-0001"));
  QCOMPARE(f.asked, (QStringList{"V", "M"}));
  QTest::mouseClick(f.ui.normalButton, Qt::LeftButton);
  QCOMPARE(f.ui.nameEdit->text(), QStringLiteral("1"));  // no plain name given
  QTest::mouseClick(f.ui.chipP, Qt::LeftButton);         // plain mode: the name stays
  QCOMPARE(f.ui.nameEdit->text(), QStringLiteral("1"));
  // The P click in plain mode made no request: the log still holds only V and M.
  QCOMPARE(f.asked.size(), 2);

  // With a plain-name callback, going back to plain mode takes its answer, leading zero included,
  // instead of 1.
  Fixture g(false, QString(), 1000, 0, 0, [] { return QStringLiteral("07"); });
  g.dialog.show();
  QTest::mouseClick(g.ui.incraButton, Qt::LeftButton);
  QTest::mouseClick(g.ui.normalButton, Qt::LeftButton);
  QCOMPARE(g.ui.nameEdit->text(), QStringLiteral("07"));
}

void TstPointDialogUi::scaleTexts_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("point");
  QTest::addColumn<double>("label");
  // The dot groups thousands and the comma marks decimals. The point size is the scale over 1000
  // and the text size twice that: 2500 gives 2.5 and 5.
  QTest::newRow("1:2.500") << "1:2.500" << 2.5 << 5.0;
  QTest::newRow("2000") << "2000" << 2.0 << 4.0;
  QTest::newRow("comma") << "1:1500,5" << 1.5 << 3.001;  // 1.5005 and 3.001 at three decimals
  // Zero, empty and unreadable texts all end with the sizes of 1:1000, so a half-typed scale does
  // not bring the sizes down to zero.
  QTest::newRow("1:0") << "1:0" << 1.0 << 2.0;
  QTest::newRow("empty") << "" << 1.0 << 2.0;
  QTest::newRow("letters") << "abc" << 1.0 << 2.0;
}

void TstPointDialogUi::scaleTexts() {
  QFETCH(QString, text);
  QFETCH(double, point);
  QFETCH(double, label);
  Fixture f(true, QString());
  QCOMPARE(f.ui.scaleCombo->currentText(), QStringLiteral("1:1000"));
  f.ui.scaleCombo->setCurrentText(QStringLiteral("1:1000"));
  // Changes only the edit line and picks no list entry, so the sizes have to follow the typed text
  // itself.
  f.ui.scaleCombo->setEditText(text);
  QCOMPARE(f.ui.pointSizeSpin->value(), point);
  QCOMPARE(f.ui.textSizeSpin->value(), label);
}

void TstPointDialogUi::restore() {
  // The combo shows the scale rounded to 2500, but the sizes come from 2499.5 unrounded; restoring
  // must bring back both.
  Fixture f(true, QString(), 2499.5);
  QCOMPARE(f.ui.scaleCombo->currentText(), QStringLiteral("1:2500"));  // halves away from zero
  f.ui.scaleCombo->setEditText(QStringLiteral("1:7500"));
  f.ui.offsetSpin->setValue(3);
  f.ui.rotationSpin->setValue(12);
  *f.ui.nameMask = 16;
  f.dialog.show();
  QTest::mouseClick(f.ui.restoreButton, Qt::LeftButton);
  QCOMPARE(f.ui.scaleCombo->currentText(), QStringLiteral("1:2500"));
  QCOMPARE(f.ui.pointSizeSpin->value(), 2.499);  // 2.4995 falls just below the half in binary
  QCOMPARE(f.ui.textSizeSpin->value(), 4.999);
  QCOMPARE(f.ui.offsetSpin->value(), 0.0);
  QCOMPARE(f.ui.rotationSpin->value(), 90.0);
  // Restoring resets scale, sizes, offset and rotation but leaves the chosen directions alone.
  QCOMPARE(*f.ui.nameMask, 16);

  // Sizes given at the start win over the scale, which would give 1 and 2 here.
  Fixture g(false, QString(), 1000, 0.35, 0.7);
  g.dialog.show();
  QTest::mouseClick(g.ui.restoreButton, Qt::LeftButton);
  QCOMPARE(g.ui.pointSizeSpin->value(), 0.35);
  QCOMPARE(g.ui.textSizeSpin->value(), 0.7);
}

void TstPointDialogUi::directions() {
  Fixture f(false, QString());
  // The copy holds pointers to the same masks, so it must see the changes made later through f.ui.
  const PointDialogUi copy = f.ui;
  QCOMPARE(f.assignments(), QStringLiteral("none name none none none none none none"));
  f.choose(4, 1);  // elevation east
  QCOMPARE(f.assignments(), QStringLiteral("none name none none elevation none none none"));
  // Choosing a direction for the elevation also turns on its switch, which starts off.
  QVERIFY(f.ui.showElevationSwitch->isChecked());
  f.choose(4, 0);  // name east
  // The name moved from north instead of being added: each label has one direction, though both
  // may share one.
  QCOMPARE(f.assignments(), QStringLiteral("none none none none both none none none"));
  QCOMPARE(*copy.nameMask, 16);
  QCOMPARE(*copy.elevationMask, 16);
  f.choose(6, 1);  // elevation south
  // Moving the elevation south leaves the name alone in the east, so clearing east next affects
  // only the name.
  QCOMPARE(f.assignments(), QStringLiteral("none none none none name none elevation none"));
  f.choose(4, 3);  // clear east: the name leaves, the elevation switch stays
  QCOMPARE(*f.ui.nameMask, 0);
  QVERIFY(!f.ui.showNameSwitch->isChecked());
  QVERIFY(f.ui.showElevationSwitch->isChecked());
  f.choose(6, 3);
  QVERIFY(!f.ui.showElevationSwitch->isChecked());
  QCOMPARE(f.assignments(), QStringLiteral("none none none none none none none none"));
  QStringList tips;
  // The part of the tooltip before the dash names the direction; the order checked here is the one
  // choose() and the mask bits rely on.
  for (QToolButton* b : f.ui.directionButtons)
    tips << b->text() + b->toolTip().section(QStringLiteral(" — "), 0, 0);
  QCOMPARE(tips, (QStringList{"↖Noroeste", "↑Norte", "↗Nordeste", "←Oeste", "→Leste", "↙Sudoeste",
                              "↓Sul", "↘Sudeste"}));
}

void TstPointDialogUi::automaticPosition() {
  Fixture f(true, QString());
  f.dialog.show();
  // The automatic dialog starts with automatic positioning on, which locks the manual controls;
  // the rotation field has a tooltip only while locked.
  for (QToolButton* b : f.ui.directionButtons) QVERIFY(!b->isEnabled());
  QVERIFY(!f.ui.rotationSpin->isEnabled());
  QVERIFY(!f.ui.rotationSpin->toolTip().isEmpty());
  QTest::mouseClick(f.ui.autoPositionSwitch, Qt::LeftButton);
  for (QToolButton* b : f.ui.directionButtons) QVERIFY(b->isEnabled());
  QVERIFY(f.ui.rotationSpin->isEnabled());
  QVERIFY(f.ui.rotationSpin->toolTip().isEmpty());
}

void TstPointDialogUi::chipRowGrowsTheDialog() {
  Fixture f(true, QString());
  f.dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
  // Takes away spare height first, so the chip row can only fit if the dialog grows.
  f.dialog.resize(f.dialog.width(), f.dialog.minimumSizeHint().height());
  const int before = f.dialog.height();
  QTest::mouseClick(f.ui.incraButton, Qt::LeftButton);
  // The new height arrives through the event loop, hence the retry instead of a direct check.
  QTRY_VERIFY(f.dialog.height() > before);
  const int grown = f.dialog.height();
  QTest::mouseClick(f.ui.normalButton, Qt::LeftButton);
  // Gives a late layout pass time to run; the dialog must keep its height when the row hides
  // again.
  QTest::qWait(20);
  QCOMPARE(f.dialog.height(), grown);
}

QTEST_MAIN(TstPointDialogUi)
#include "tst_pointdialogui.moc"
