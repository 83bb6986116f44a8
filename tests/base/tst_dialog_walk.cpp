// The window checks of the walks can fail: a label and a button narrower than their texts,
// two buttons over each other, a grey hint on the light grey of the classic look and Qt's
// own "Cancel", a spin box in the C locale or writing a decimal point, a table cell narrower
// than its text and a cell's pale text, a button that takes Enter from a field and a wheel
// that turns a field of a scrolled form are each found, and a window without them gives
// nothing. The program's rules for Enter and the wheel are in force, as in the programs.
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "base/EnterSaves.h"
#include "base/MrvdDoubleSpinBox.h"
#include "base/WheelScrollsArea.h"
#include "tests/common/DialogWalk.h"

namespace {
// A box that writes its numbers with a point, whatever its locale (and reads as the program's
// boxes do).
class PointSpinBox : public MrvdDoubleSpinBox {
 public:
  using MrvdDoubleSpinBox::MrvdDoubleSpinBox;
  // QString::number knows no locale, so 1.5 at two decimals gives "1.50" where a pt_BR box writes
  // "1,50". Reading is left to the base class, so the row that uses this box meets a fault in the
  // writing alone.
  QString textFromValue(double v) const override { return QString::number(v, 'f', decimals()); }
};
}  // namespace

// One data-driven test: a row names a fault, findings() plants it in a fresh dialog, and the walk
// must report that fault and nothing besides. A new check needs a row here and a branch with the
// same key there.
class TstDialogWalk : public QObject {
  Q_OBJECT
 private slots:
  // Both rules go in before a dialog exists, so the "none" and "spinOurs" rows also show that they
  // cause no finding themselves.
  void initTestCase() {
    EnterSaves::installAppWide();
    WheelScrollsArea::installAppWide();
  }
  // "fault" is the key that findings() branches on. "expected" is the start of the one finding,
  // and an empty string means that the walk must stay silent.
  void findings_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    // No branch matches the empty key, so the dialog holds just the label that every row has.
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("label cut") << "label"
                               << "janela | cortado | QLabel \"Equidistância entre as curvas\"";
    QTest::newRow("button cut") << "button"
                                << "janela | cortado | QPushButton \"+ Adicionar assinatura\"";
    QTest::newRow("radio cut") << "radio"
                               << "janela | cortado | QRadioButton \"Pelo cabeçalho\"";
    QTest::newRow("overlap") << "overlap"
                             << "janela | sobreposto | QPushButton \"A\" sobre QPushButton \"B\"";
    // By the WCAG formula the luminances are about 0.871 for the ground and 0.364 for the text:
    // (0.871 + 0.05) / (0.364 + 0.05) = 2.22.
    QTest::newRow("hint")
        << "hint"
        << "janela | contraste | QLabel \"Nenhum certificado\": #9aa4ad sobre #f0f0f0 = 2.22:1";
    QTest::newRow("english") << "english"
                             << "janela | inglês | QPushButton \"Cancel\"";
    QTest::newRow("spin box in the C locale")
        << "spinC"
        << "janela | número | QSpinBox \"12\": localidade C, não pt_BR";
    QTest::newRow("decimal point")
        << "spinPoint"
        << "janela | número | QDoubleSpinBox \"1.50 m\": mostra \"1.50\", na forma brasileira "
           "\"1,50\"";
    // In pt_BR the point separates thousands, so the stock box drops it and "2.5" becomes 25. The
    // next row gives the program's box the same settings and expects silence.
    QTest::newRow("Qt's own number box")
        << "spinStock"
        << "janela | número | QDoubleSpinBox \"1,50 m\": lê “2.5” como 25, não 2.5";
    QTest::newRow("the program's number box") << "spinOurs"
                                              << "";
    QTest::newRow("cell cut")
        << "cellCut"
        << "janela | cortado | QTableWidget \"Talhão de eucalipto\" (linha 1, "
           "coluna 1): texto";
    // The text stops after "2.", so a ratio from 2.00 to 2.99 passes; the WCAG formula gives about
    // 2.27 here. Row and column are counted from 1 in the message, while the item sits at (0, 0).
    QTest::newRow("cell contrast")
        << "cellHint"
        << "janela | contraste | QTableWidget \"Amarelo\" (linha 1, coluna 1): #e0a030 sobre "
           "#ffffff = 2.";
    QTest::newRow("Enter taken by an add button")
        << "enter"
        << "janela | Enter | QPushButton \"+ Adicionar\": auto-default, Enter num campo pode "
           "apertá-lo";
    QTest::newRow("wheel turns a field of a scrolled form")
        << "wheel"
        << "janela | roda | QComboBox \"Pessoa física\": a roda muda o valor (0 → 1) num "
           "formulário rolado";
    QTest::newRow("wheel turns a field without the focus, no scroll area")
        << "wheelOutside"
        << "janela | roda | QComboBox \"Pessoa física\": a roda muda o valor (0 → 1) sem o foco";
    QTest::newRow("tab cut")
        << "tab"
        << "janela | cortado | QTabBar#qt_tabwidget_tabbar \"Verificar assinaturas\"";
  }
  // Widgets are placed by hand, without a layout, because a layout would give them the room they
  // need and undo the cuts and the overlap.
  void findings() {
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    QDialog d;
    // Fixed colours keep the contrast figures independent of the desktop's theme. The hint row's
    // ratio is worked out against this #f0f0f0.
    d.setStyleSheet(QStringLiteral(
        "QDialog{background:#f0f0f0;} QLabel,QPushButton,QRadioButton{color:#222222;}"));
    d.resize(400, 300);
    // A sound label present in every row: a finding about it would break the count of one below.
    auto* ok = new QLabel(QStringLiteral("Tudo certo"), &d);
    ok->setGeometry(10, 10, 200, 24);
    if (fault == "label") {
      auto* l = new QLabel(QStringLiteral("Equidistância entre as curvas"), &d);
      l->setGeometry(10, 40, 60, 24);
    } else if (fault == "button") {
      auto* b = new QPushButton(QStringLiteral("+ Adicionar assinatura"), &d);
      b->setGeometry(10, 40, 70, 28);
    } else if (fault == "radio") {
      auto* r = new QRadioButton(QStringLiteral("Pelo cabeçalho"), &d);
      r->setGeometry(10, 40, 60, 24);
    } else if (fault == "overlap") {
      auto* a = new QPushButton(QStringLiteral("A"), &d);
      a->setGeometry(10, 40, 80, 28);
      auto* b = new QPushButton(QStringLiteral("B"), &d);
      // A covers x 10 to 89 and y 40 to 67, and B starts at (60, 50), so they share 30 by 18
      // pixels.
      b->setGeometry(60, 50, 80, 28);
    } else if (fault == "hint") {
      auto* l = new QLabel(QStringLiteral("Nenhum certificado"), &d);
      l->setStyleSheet(QStringLiteral("color:#9aa4ad;"));
      l->setGeometry(10, 40, 300, 24);
    } else if (fault == "english") {
      auto* b = new QPushButton(QStringLiteral("Cancel"), &d);
      b->setGeometry(10, 40, 120, 28);
    } else if (fault == "spinC") {
      auto* b = new QSpinBox(&d);
      b->setLocale(QLocale::c());
      b->setValue(12);
      b->setGeometry(10, 40, 120, 28);
    } else if (fault == "spinPoint") {
      auto* b = new PointSpinBox(&d);
      // The locale is set to Brazilian so that the C locale finding stays out and the decimal
      // point is what remains to be found.
      b->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
      b->setSuffix(QStringLiteral(" m"));
      b->setValue(1.5);
      b->setGeometry(10, 40, 120, 28);
    } else if (fault == "spinStock" || fault == "spinOurs") {
      // The two rows differ in the class alone; locale, suffix, range and value are shared, so a
      // different result comes from how the class handles numbers.
      QDoubleSpinBox* b = fault == "spinOurs" ? new MrvdDoubleSpinBox(&d) : new QDoubleSpinBox(&d);
      b->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
      b->setSuffix(QStringLiteral(" m"));
      b->setRange(0, 100000);
      b->setValue(1.5);
      b->setGeometry(10, 40, 120, 28);
    } else if (fault == "cellCut" || fault == "cellHint") {
      auto* t = new QTableWidget(1, 1, &d);
      t->setStyleSheet(QStringLiteral("QTableWidget{background:#ffffff;color:#222222;}"));
      // Without focus or selection no highlight replaces the item's own colours, which the
      // contrast row measures.
      t->setFocusPolicy(Qt::NoFocus);
      t->setSelectionMode(QAbstractItemView::NoSelection);
      auto* item = new QTableWidgetItem(fault == "cellCut" ? "Talhão de eucalipto" : "Amarelo");
      item->setBackground(QColor("#ffffff"));
      if (fault == "cellHint") item->setForeground(QColor("#e0a030"));
      t->setItem(0, 0, item);
      // 50 pixels cut the long text. The contrast row gets 150 for its short one, so that it does
      // not report a cut as well.
      t->setColumnWidth(0, fault == "cellCut" ? 50 : 150);
      t->horizontalHeader()->hide();
      t->verticalHeader()->hide();
      t->setGeometry(10, 40, 300, 120);
    } else if (fault == "tab") {
      auto* t = new QTabWidget(&d);
      t->addTab(new QWidget, QStringLiteral("Assinar"));
      t->addTab(new QWidget, QStringLiteral("Verificar assinaturas"));
      t->setGeometry(10, 40, 150, 120);
    }
    // Kept outside the branch because its auto-default flag has to be set after the dialog is
    // shown.
    QPushButton* add = nullptr;
    if (fault == "enter") {
      auto* e = new QLineEdit(&d);
      e->setGeometry(10, 40, 120, 28);
      add = new QPushButton(QStringLiteral("+ Adicionar"), &d);
      add->setGeometry(140, 40, 120, 28);
    } else if (fault == "wheel") {
      // A window opting out of the program's rule shows the fault the rule mends.
      d.setProperty("mrvdWheelOwnRule", true);
      auto* scroll = new QScrollArea(&d);
      scroll->setGeometry(10, 40, 300, 100);
      auto* body = new QWidget;
      // 400 pixels of form in an area 100 high, so there is something to scroll; the finding
      // speaks of a scrolled form.
      body->setMinimumHeight(400);
      auto* tipo = new QComboBox(body);
      tipo->addItems({QStringLiteral("Pessoa física"), QStringLiteral("Pessoa jurídica")});
      tipo->setGeometry(10, 10, 200, 28);
      scroll->setWidget(body);
    } else if (fault == "wheelOutside") {
      d.setProperty("mrvdWheelOwnRule", true);
      auto* nome = new QLineEdit(&d);
      nome->setGeometry(10, 40, 200, 28);
      auto* tipo = new QComboBox(&d);
      tipo->addItems({QStringLiteral("Pessoa física"), QStringLiteral("Pessoa jurídica")});
      tipo->setGeometry(10, 80, 200, 28);
      // The line edit takes the focus so that the combo box lacks it, which is the case the
      // expected text names ("sem o foco").
      nome->setFocus();
    }
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Set past the rule, as a dialog that never had it leaves its buttons.
    if (add) add->setAutoDefault(true);
    // The second argument comes back as the first part of the finding, so it has to match the
    // "janela" in the expected texts.
    const QStringList found = DialogWalk::check(&d, QStringLiteral("janela"));
    if (expected.isEmpty()) {
      QCOMPARE(found, QStringList());
      return;
    }
    // Exactly one: a fault reported twice, or a side effect of the planted one, fails the row too.
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().startsWith(expected), qPrintable(found.first()));
  }
};

// The walk needs real widgets, so this main creates a QApplication.
QTEST_MAIN(TstDialogWalk)
#include "tst_dialog_walk.moc"
