// The programs' rules for Enter and the wheel (base/EnterSaves, base/WheelScrollsArea) on
// dialogs built as users meet them: Enter typed in a field presses the save button and never
// an add button placed before it, Enter on a focused button presses that button, a button
// made later stays out of Enter; the save button found for a dialog that names none; and the
// wheel over a closed combo box, spin box or slider in a scrolled form scrolls the form,
// focused or not, while outside a form and in a table a combo box or spin box turns only once
// focused, and a slider, or any control in a window with its own rule, keeps its wheel.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include "base/EnterSaves.h"
#include "base/WheelScrollsArea.h"

namespace {

// "+ Adicionar" first (Qt's first auto-default), then a field, then the button box.
struct Form {
  QDialog dialog;
  QLineEdit* field = nullptr;
  QPushButton* add = nullptr;
  QPushButton* save = nullptr;
  QPushButton* cancel = nullptr;
  QStringList pressed;

  explicit Form(bool box) {
    auto* lay = new QVBoxLayout(&dialog);
    add = new QPushButton(QStringLiteral("+ Adicionar"), &dialog);
    lay->addWidget(add);
    field = new QLineEdit(&dialog);
    lay->addWidget(field);
    if (box) {
      auto* b = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
      save = b->button(QDialogButtonBox::Save);
      save->setText(QStringLiteral("Salvar"));
      cancel = b->button(QDialogButtonBox::Cancel);
      cancel->setText(QStringLiteral("Cancelar"));
      lay->addWidget(b);
    } else {
      save = new QPushButton(QStringLiteral("Salvar"), &dialog);
      save->setObjectName(QStringLiteral("primaryButton"));
      cancel = new QPushButton(QStringLiteral("Cancelar"), &dialog);
      lay->addWidget(save);
      lay->addWidget(cancel);
    }
    for (QPushButton* b : {add, save, cancel})
      QObject::connect(b, &QPushButton::clicked, &dialog, [this, b] { pressed << b->text(); });
  }
};

void wheel(QWidget* w, int delta) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

QString valueOf(QWidget* w) {
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
  return QString::number(qobject_cast<QSlider*>(w)->value());
}

}  // namespace

class TstInputRules : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    EnterSaves::installAppWide();
    EnterSaves::installAppWide();  // once is the rule
    WheelScrollsArea::installAppWide();
  }

  void enter_data() {
    QTest::addColumn<bool>("box");         // a button box, else a primaryButton row
    QTest::addColumn<bool>("explicitly");  // the dialog names its save button
    QTest::addColumn<QString>("focus");    // "field", "add", "cancel"
    QTest::addColumn<QStringList>("pressed");
    for (bool box : {true, false})
      for (bool explicitly : {true, false}) {
        const QString kind = QStringLiteral("%1, %2").arg(
            box ? QStringLiteral("button box") : QStringLiteral("primaryButton"),
            explicitly ? QStringLiteral("named") : QStringLiteral("found by the filter"));
        QTest::newRow(qPrintable(kind + ": Enter in the field"))
            << box << explicitly << "field" << QStringList{"Salvar"};
        QTest::newRow(qPrintable(kind + ": Enter on the focused add button"))
            << box << explicitly << "add" << QStringList{"+ Adicionar"};
        QTest::newRow(qPrintable(kind + ": Enter on the focused cancel button"))
            << box << explicitly << "cancel" << QStringList{"Cancelar"};
      }
  }
  void enter() {
    QFETCH(bool, box);
    QFETCH(bool, explicitly);
    QFETCH(QString, focus);
    QFETCH(QStringList, pressed);
    Form f(box);
    if (explicitly) EnterSaves::apply(&f.dialog, f.save);
    f.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
    QVERIFY(f.save->isDefault());
    QVERIFY(!f.add->isDefault() && !f.add->autoDefault() && !f.cancel->autoDefault());
    // A button made after the dialog showed stays out of Enter too.
    auto* later = new QPushButton(QStringLiteral("+ Outro"), &f.dialog);
    f.dialog.layout()->addWidget(later);
    later->show();
    QVERIFY(!later->autoDefault());
    QWidget* target = focus == "field" ? static_cast<QWidget*>(f.field)
                      : focus == "add" ? static_cast<QWidget*>(f.add)
                                       : static_cast<QWidget*>(f.cancel);
    f.dialog.activateWindow();
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(f.pressed, pressed);
    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f.pressed, pressed + pressed);
  }

  void saveFound_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("save");  // "" for none
    QTest::newRow("a default button set by the dialog") << "default"
                                                        << "Inserir no Desenho";
    QTest::newRow("the primary button") << "primary"
                                        << "Salvar";
    QTest::newRow("the accept button of the box") << "box"
                                                  << "OK";
    QTest::newRow("the primary button hidden, no box") << "hidden"
                                                       << "";
    QTest::newRow("only a close button") << "close"
                                         << "";
  }
  void saveFound() {
    QFETCH(QString, shape);
    QFETCH(QString, save);
    QDialog d;
    auto* lay = new QVBoxLayout(&d);
    auto* add = new QPushButton(QStringLiteral("Adicionar Texto"), &d);
    lay->addWidget(add);
    if (shape == "default") {
      auto* b = new QPushButton(QStringLiteral("Inserir no Desenho"), &d);
      b->setDefault(true);
      lay->addWidget(b);
    } else if (shape == "primary" || shape == "hidden") {
      auto* b = new QPushButton(QStringLiteral("Salvar"), &d);
      b->setObjectName(QStringLiteral("primaryButton"));
      lay->addWidget(b);
      if (shape == "hidden") b->hide();
    } else if (shape == "box") {
      lay->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d));
    } else {
      lay->addWidget(new QPushButton(QStringLiteral("Fechar"), &d));
    }
    QPushButton* found = EnterSaves::guessSave(&d);
    QCOMPARE(found ? found->text() : QString(), save);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Shown: that one is the default, and no other button is or can become one.
    QStringList defaults;
    for (QPushButton* b : d.findChildren<QPushButton*>()) {
      if (b->isDefault()) defaults << b->text();
      if (b->text() != save) QVERIFY2(!b->autoDefault(), qPrintable(b->text()));
    }
    QCOMPARE(defaults, save.isEmpty() ? QStringList() : QStringList{save});
  }

  // Outside a scrolled form a closed combo box or spin box turns only with the focus (a dialog
  // such as "Gerar Tabela SIGEF — confirmar fuso" has no scroll area); a slider keeps its wheel.
  void wheel_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("where");  // "form", "outside", "table", "ownRule"
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("scrolls");  // the form scrolls and the value stays
    QTest::addColumn<bool>("turns");    // else: whether the value changes
    for (const char* control : {"combo", "spin", "slider"}) {
      const bool field = QLatin1String(control) != QLatin1String("slider");
      for (bool focused : {false, true})
        QTest::newRow(qPrintable(
            QStringLiteral("%1 in a scrolled form%2").arg(control, focused ? ", focused" : "")))
            << control << "form" << focused << true << false;
      for (bool focused : {false, true}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 outside any scroll area%2")
                                     .arg(control, focused ? ", focused" : "")))
            << control << "outside" << focused << false << (focused || !field);
        QTest::newRow(qPrintable(QStringLiteral("%1 in a table cell of a form%2")
                                     .arg(control, focused ? ", focused" : "")))
            << control << "table" << focused << false << (focused || !field);
      }
      QTest::newRow(qPrintable(QStringLiteral("%1 in a window with its own rule").arg(control)))
          << control << "ownRule" << false << false << true;
    }
  }
  void wheel() {
    QFETCH(QString, control);
    QFETCH(QString, where);
    QFETCH(bool, focused);
    QFETCH(bool, scrolls);
    QFETCH(bool, turns);
    QDialog d;
    d.resize(400, 300);
    if (where == "ownRule") d.setProperty("mrvdWheelOwnRule", true);
    auto* lay = new QVBoxLayout(&d);
    auto* scroll = new QScrollArea(&d);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* form = new QVBoxLayout(body);
    QWidget* w = nullptr;
    if (control == "combo") {
      auto* c = new QComboBox;
      c->addItems({QStringLiteral("Pessoa física"), QStringLiteral("Pessoa jurídica"),
                   QStringLiteral("Espólio")});
      c->setCurrentIndex(1);
      w = c;
    } else if (control == "spin") {
      auto* s = new QSpinBox;
      s->setRange(0, 100);
      s->setValue(50);
      w = s;
    } else {
      auto* s = new QSlider(Qt::Horizontal);
      s->setRange(0, 100);
      s->setValue(50);
      w = s;
    }
    QTableWidget* table = nullptr;
    if (where == "outside") {
      lay->addWidget(w);
    } else if (where == "table") {
      table = new QTableWidget(1, 1);
      table->setCellWidget(0, 0, w);
      form->addWidget(table);
    } else {
      form->addWidget(w);
    }
    for (int i = 0; i < 30; ++i) form->addWidget(new QLineEdit);
    scroll->setWidget(body);
    lay->addWidget(scroll);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QScrollBar* bar = scroll->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    if (table) table->scrollToTop();
    if (focused) {
      w->setFocus(Qt::TabFocusReason);
      QTRY_VERIFY(w->hasFocus());
    }
    const QString value = valueOf(w);
    const int at = bar->value();
    ::wheel(w, -120);
    if (scrolls) {
      QCOMPARE(valueOf(w), value);
      QVERIFY2(bar->value() > at, "the form did not scroll down");
      ::wheel(w, 120);
      QCOMPARE(valueOf(w), value);
      QCOMPARE(bar->value(), at);
    } else if (turns) {
      QVERIFY2(valueOf(w) != value, qPrintable(valueOf(w)));
    } else {
      QCOMPARE(valueOf(w), value);
      ::wheel(w, 120);
      QCOMPARE(valueOf(w), value);
      // Nor would a wheel from the system give it the focus on its way past (Qt gives the
      // focus before any filter sees the event).
      QCOMPARE(w->focusPolicy(), Qt::StrongFocus);
    }
  }

  // A dialog of one field and its buttons, as "Gerar Tabela SIGEF — confirmar fuso": the field
  // has the focus the window gave it as it opened, which is not the user's, and three notches
  // leave it as it was; once the user clicks it, the wheel turns it.
  void wheelOnOpeningFocus_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("combo") << "combo";
    QTest::newRow("spin") << "spin";
  }
  void wheelOnOpeningFocus() {
    QFETCH(QString, control);
    QDialog d;
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(new QLabel(QStringLiteral("Fuso UTM do desenho:")));
    QWidget* w = nullptr;
    if (control == "combo") {
      auto* c = new QComboBox;
      for (int z = 18; z <= 25; ++z) c->addItem(QStringLiteral("%1S").arg(z));
      c->setCurrentIndex(5);  // 23S
      w = c;
    } else {
      auto* sp = new QSpinBox;
      sp->setRange(1, 10);
      sp->setValue(5);
      w = sp;
    }
    lay->addWidget(w);
    lay->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_VERIFY(w->hasFocus());
    const QString value = valueOf(w);
    for (int i = 0; i < 3; ++i) ::wheel(w, -120);
    QCOMPARE(valueOf(w), value);
    // The user's click in the field (the spin box's text) or Tab to it (the combo, whose
    // click would open its list).
    if (control == "spin") {
      QTest::mouseClick(w->findChild<QLineEdit*>(), Qt::LeftButton);
    } else {
      w->clearFocus();
      w->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(w->hasFocus());
    ::wheel(w, -120);
    QVERIFY2(valueOf(w) != value, qPrintable(valueOf(w)));
  }
};

QTEST_MAIN(TstInputRules)
#include "tst_input_rules.moc"
