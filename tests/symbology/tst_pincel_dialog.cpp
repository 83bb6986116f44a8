// The format painter dialog: defaults, the OK rule and what is remembered.
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "symbology/PincelFormatacaoDialog.h"

namespace {

// Shown first, so that clicks land on laid-out boxes as a user's would.
QCheckBox* caixa(QDialog& d, const char* nome) {
  // Showing happens on the first lookup only. As in the other helpers a failure ends the run, so
  // the returned box is never null.
  if (!d.isVisible()) {
    d.show();
    if (!QTest::qWaitForWindowExposed(&d)) qFatal("janela não exposta");
  }
  auto* c = d.findChild<QCheckBox*>(QLatin1String(nome));
  if (!c) qFatal("sem %s", nome);
  return c;
}

// Runs parallel to kChaves and to the fields of Escolha: colour, thickness, layer, line type,
// text. Index i must mean the same thing in all three, since the loops below compare them by
// position.
const char* const kCaixas[] = {"pincelCor", "pincelEspessura", "pincelCamada", "pincelTipoLinha",
                               "pincelTexto"};
const char* const kChaves[] = {"Pincel/cor", "Pincel/espessura", "Pincel/camada",
                               "Pincel/tipoLinha", "Pincel/texto"};

// Format, scope and both names have to match those the dialog uses, or the tests would look at
// another file. QSettings cannot be copied; returning it like this relies on C++17 building it
// directly in the caller.
QSettings ajustes() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Marvendo"),
                   QStringLiteral("Marvendo"));
}

}  // namespace

class TstPincelDialog : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void padroes();
  void okExigeUmaCaixa();
  void aceitarLembraOuNao_data();
  void aceitarLembraOuNao();
  void cancelarNaoGrava();

 private:
  QTemporaryDir pasta;
};

// The redirection comes before the first settings object, which would otherwise keep the user's
// own path.
void TstPincelDialog::initTestCase() {
  QVERIFY(pasta.isValid());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta.path());
}

// Empties the store before every test and data row, so that a choice remembered by one does not
// become the starting state of the next; sync() writes the empty state out at once.
void TstPincelDialog::init() {
  QSettings s = ajustes();
  s.clear();
  s.sync();
}

// With nothing stored, the dialog and lembrada() must agree on the same defaults: the first three
// on, the last two off. The constructor's flag picks the theme, light text for true and dark text
// for false.
void TstPincelDialog::padroes() {
  PincelFormatacaoDialog d(true);
  QCOMPARE(d.windowTitle(), QStringLiteral("Pincel Objetos"));
  QCOMPARE(d.objectName(), QStringLiteral("pincelFormatacao"));
  const bool esperado[] = {true, true, true, false, false};
  for (int i = 0; i < 5; ++i) QCOMPARE(caixa(d, kCaixas[i])->isChecked(), esperado[i]);
  QVERIFY(caixa(d, "pincelLembrar")->isChecked());
  auto* ok = d.findChild<QPushButton*>("pincelOk");
  QVERIFY(ok && ok->isEnabled() && ok->isDefault());
  QCOMPARE(ok->text(), QStringLiteral("Escolher o modelo ›"));
  QCOMPARE(ok->property("papel").toString(), QStringLiteral("primario"));
  QVERIFY(d.styleSheet().endsWith("QCheckBox{color:#e7edf3;}"));
  PincelFormatacaoDialog claro(false);
  QVERIFY(claro.styleSheet().endsWith("QCheckBox{color:#202225;}"));
  const PincelFormatacaoDialog::Escolha e = PincelFormatacaoDialog::lembrada();
  QVERIFY(e.cor && e.espessura && e.camada && !e.tipoLinha && !e.texto);
}

// The clicks uncheck the three boxes that start checked. OK follows every later click, and the
// "remember" box, still checked, does not count as something to paint.
void TstPincelDialog::okExigeUmaCaixa() {
  PincelFormatacaoDialog d(false);
  auto* ok = d.findChild<QPushButton*>("pincelOk");
  for (const char* n : {"pincelCor", "pincelEspessura", "pincelCamada"})
    QTest::mouseClick(caixa(d, n), Qt::LeftButton);
  QVERIFY(!ok->isEnabled());
  QTest::mouseClick(caixa(d, "pincelTexto"), Qt::LeftButton);
  QVERIFY(ok->isEnabled());
  QTest::mouseClick(caixa(d, "pincelTexto"), Qt::LeftButton);
  QVERIFY(!ok->isEnabled());
  // A remembered choice with nothing checked opens with OK disabled.
  PincelFormatacaoDialog::lembrar({false, false, false, false, false});
  PincelFormatacaoDialog v(false);
  QVERIFY(!v.findChild<QPushButton*>("pincelOk")->isEnabled());
}

void TstPincelDialog::aceitarLembraOuNao_data() {
  QTest::addColumn<bool>("lembrar");
  QTest::newRow("lembrar") << true;
  QTest::newRow("não lembrar") << false;
}

// Clicks toggle: colour goes off and line type on, so the defaults become off, on, on, on, off.
// The result is read from the dialog after it has closed.
void TstPincelDialog::aceitarLembraOuNao() {
  QFETCH(bool, lembrar);
  PincelFormatacaoDialog d(false);
  QTest::mouseClick(caixa(d, "pincelCor"), Qt::LeftButton);
  QTest::mouseClick(caixa(d, "pincelTipoLinha"), Qt::LeftButton);
  if (!lembrar) QTest::mouseClick(caixa(d, "pincelLembrar"), Qt::LeftButton);
  QTest::mouseClick(d.findChild<QPushButton*>("pincelOk"), Qt::LeftButton);
  QCOMPARE(d.result(), int(QDialog::Accepted));
  const PincelFormatacaoDialog::Escolha e = d.escolha();
  QVERIFY(!e.cor && e.espessura && e.camada && e.tipoLinha && !e.texto);
  QSettings s = ajustes();
  if (lembrar) {
    const bool gravado[] = {false, true, true, true, false};
    for (int i = 0; i < 5; ++i) QCOMPARE(s.value(kChaves[i]).toBool(), gravado[i]);
    // A second dialog has to open with the stored choice, which also covers the way back from the
    // settings.
    PincelFormatacaoDialog outra(false);
    QVERIFY(caixa(outra, "pincelTipoLinha")->isChecked());
    QVERIFY(!caixa(outra, "pincelCor")->isChecked());
  } else {
    // The keys must be absent altogether; a stored false would already change the defaults of the
    // next dialog.
    for (const char* k : kChaves) QVERIFY(!s.contains(k));
  }
}

// A box is changed first, so there is something that could have been written; cancelling must
// leave every key out of the store.
void TstPincelDialog::cancelarNaoGrava() {
  PincelFormatacaoDialog d(false);
  QTest::mouseClick(caixa(d, "pincelTexto"), Qt::LeftButton);
  QPushButton* cancelar = nullptr;
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Cancelar")) cancelar = b;
  QVERIFY(cancelar);
  QTest::mouseClick(cancelar, Qt::LeftButton);
  QCOMPARE(d.result(), int(QDialog::Rejected));
  for (const char* k : kChaves) QVERIFY(!ajustes().contains(k));
}

QTEST_MAIN(TstPincelDialog)
#include "tst_pincel_dialog.moc"
