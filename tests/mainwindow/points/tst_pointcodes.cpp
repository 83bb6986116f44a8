// The next free vertex code, the remembered prefix, and the scale and sizes a drawing keeps
// for its numbering dialogs.
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QSettings>
#include <QVBoxLayout>
#include <QtTest>

#include "base/LastFolder.h"
#include "base/MrvdFile.h"
#include "canvas/CadCanvas.h"
#include "mainwindow/points/PointCodes.h"
#include "mainwindow/points/PointDialogUi.h"
#include "points/PointControl.h"

namespace {

using Ranges = QList<QStringList>;  // prefix, letter, start, end, status

// Saves one site holding all the given ranges, with the numbers converted from text. An end of -1
// stands for a range still open. Without ranges an empty register is saved, not a site with
// nothing in it.
void writeRegister(const Ranges& ranges) {
  QList<PointControl::Site> sites;
  PointControl::Site a{PointControl::newId(), "A", "", "", "2026-12-27", {}};
  for (const QStringList& r : ranges)
    a.ranges << PointControl::Range{PointControl::newId(), r[0],         r[1],
                                    r[2].toInt(),          r[3].toInt(), r[4]};
  if (!ranges.isEmpty()) sites << a;
  // A failed save ends this helper only. The test goes on and would then fail on the code it
  // compares.
  QVERIFY(PointControl::save(sites));
}

}  // namespace

// Tests the helpers behind the numbering dialogs without a main window. The code tests feed them
// through the settings and the register file; the size tests pass values between a bare dialog and
// a canvas, one test in each direction.
class TstPointCodes : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    MrvdFile::settings()->clear();
    QFile::remove(PointControl::storageFilePath());
  }
  void nextCode_data();
  void nextCode();
  void prefixMemory_data();
  void prefixMemory();
  void applySizes_data();
  void applySizes();
  void storeSizes_data();
  void storeSizes();
};

// A row sets what the settings remember and what the register holds, then asks for the next code
// of one letter, optionally starting from a reference code. The last column is the whole code, so
// prefix and padding are tested too.
void TstPointCodes::nextCode_data() {
  QTest::addColumn<QString>("lastPrefix");
  QTest::addColumn<QString>("credential");
  QTest::addColumn<QString>("markerStatus");
  QTest::addColumn<Ranges>("ranges");
  QTest::addColumn<QChar>("letter");
  QTest::addColumn<QString>("reference");
  QTest::addColumn<QString>("expected");
  const Ranges v12{{"RRRR", "V", "1", "12", ""}};
  // The first code is padded as every other (RRRR-M-0001), not RRRR-M-1.
  QTest::newRow("credential only, empty register") << ""
                                                   << "Credencial RRRR"
                                                   << "" << Ranges{} << QChar('M') << ""
                                                   << "RRRR-M-0001";
  // With neither a last prefix nor a credential the code still has its full form, with a
  // placeholder word where the prefix goes.
  QTest::newRow("nothing known") << ""
                                 << ""
                                 << "" << Ranges{} << QChar('V') << ""
                                 << "PREFIXO-V-0001";
  QTest::newRow("V up to 12") << "RRRR"
                              << ""
                              << "" << v12 << QChar('V') << ""
                              << "RRRR-V-0013";
  // Numbers are counted per letter: V being used up to 12 leaves P to begin at 1.
  QTest::newRow("P none registered") << "RRRR"
                                     << ""
                                     << "" << v12 << QChar('P') << ""
                                     << "RRRR-P-0001";
  // The open range is known to hold 20, so the next is 21. The gap from 13 to 19 is not filled.
  QTest::newRow("open range from 20 beside one to 12")
      << "RRRR"
      << ""
      << "" << Ranges{{"RRRR", "V", "1", "12", ""}, {"RRRR", "V", "20", "-1", ""}} << QChar('V')
      << ""
      << "RRRR-V-0021";
  // The reference itself may be used. The register ends at 12, below 20, so 20 comes back and not
  // 21.
  QTest::newRow("reference floor inclusive") << ""
                                             << ""
                                             << "" << v12 << QChar('V') << "RRRR-V-0020"
                                             << "RRRR-V-0020";
  // Here the register reaches 25 and passes the reference, so the result is one above the
  // register: 26.
  QTest::newRow("register above the reference")
      << ""
      << ""
      << "" << Ranges{{"RRRR", "V", "1", "25", ""}} << QChar('V') << "RRRR-V-0020"
      << "RRRR-V-0026";
  // The number comes from the register, 12 + 1 = 13, and the width from the reference, so it is
  // not padded to 0013.
  QTest::newRow("reference width 2") << ""
                                     << ""
                                     << "" << v12 << QChar('V') << "RRRR-V-07"
                                     << "RRRR-V-13";
  // The width is a minimum: 121 is written whole although the reference has two digits.
  QTest::newRow("reference width 2, longer number")
      << ""
      << ""
      << "" << Ranges{{"RRRR", "V", "1", "120", ""}} << QChar('V') << "RRRR-V-07"
      << "RRRR-V-121";
  // Both ranges share prefix, letter and start and differ in status and end. M numbers are counted
  // within one status, so the two rows below get 6 and 10 from the same register.
  const Ranges marks{{"RRRR", "M", "1", "5", "materializado"},
                     {"RRRR", "M", "1", "9", "nao-materializado"}};
  // No marker status is stored for this row, and the materialised range is the one counted.
  QTest::newRow("M materialised") << "RRRR"
                                  << ""
                                  << "" << marks << QChar('M') << ""
                                  << "RRRR-M-0006";
  QTest::newRow("M not materialised") << "RRRR"
                                      << ""
                                      << "nao-materializado" << marks << QChar('M') << ""
                                      << "RRRR-M-0010";
  QTest::newRow("lower-case prefix kept, looked up upper-cased") << "rrrr"
                                                                 << ""
                                                                 << "" << v12 << QChar('V') << ""
                                                                 << "rrrr-V-0013";
  // The reference lacks the form of a code, so it sets no prefix, width or lowest number, and the
  // last prefix from the settings is used.
  QTest::newRow("reference not a code ignored") << "RRRR"
                                                << ""
                                                << "" << v12 << QChar('V') << "P-12"
                                                << "RRRR-V-0013";
}

void TstPointCodes::nextCode() {
  QFETCH(QString, lastPrefix);
  QFETCH(QString, credential);
  QFETCH(QString, markerStatus);
  QFETCH(Ranges, ranges);
  QFETCH(QChar, letter);
  QFETCH(QString, reference);
  QSettings* s = MrvdFile::settings();
  // Empty columns are not written, so those rows test a missing key and not an empty value.
  if (!lastPrefix.isEmpty()) s->setValue("Pontuacao/ultimoCodigo", lastPrefix);
  if (!credential.isEmpty()) s->setValue("Profissional/codigoIncra", credential);
  if (!markerStatus.isEmpty()) s->setValue("Pontuacao/statusMarco", markerStatus);
  writeRegister(ranges);
  QTEST(proximoIncraConferido(letter, reference), "expected");
}

void TstPointCodes::prefixMemory_data() {
  QTest::addColumn<QString>("typed");
  // An invalid variant means that nothing was stored, which is different from an empty text.
  QTest::addColumn<QVariant>("stored");
  QTest::newRow("code") << "RRRR-M-0005" << QVariant("RRRR");
  QTest::newRow("lower-case letter is no code") << "rrrr-m-0005" << QVariant();
  // The word before the prefix is dropped and RRRR alone is stored, so it can head the next code
  // directly.
  QTest::newRow("credential word kept") << "Credencial RRRR-V-1" << QVariant("RRRR");
  QTest::newRow("plain number") << "12" << QVariant();
}

void TstPointCodes::prefixMemory() {
  QFETCH(QString, typed);
  QFETCH(QVariant, stored);
  guardarPrefixoPontuacao(typed);
  QCOMPARE(MrvdFile::settings()->value("Pontuacao/ultimoCodigo"), stored);
}

void TstPointCodes::applySizes_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<double>("point");
  QTest::addColumn<double>("text");
  QTest::addColumn<QString>("shownScale");
  QTest::addColumn<double>("shownPoint");
  QTest::addColumn<double>("shownText");
  // The dialog was built at 1:1000 with 1.0 and 2.0.
  QTest::newRow("nothing stored: the dialog's own") << 0.0 << 3.0 << 4.0 << "1:1000" << 1.0 << 2.0;
  // Expects a whole number in the box: 2499.5 becomes 2500. With a valid scale, the stored sizes
  // are taken as well.
  QTest::newRow("2499.5 rounds half away") << 2499.5 << 3.0 << 4.0 << "1:2500" << 3.0 << 4.0;
  QTest::newRow("negative ignored") << -1.0 << 3.0 << 4.0 << "1:1000" << 1.0 << 2.0;
  QTest::newRow("beyond 1e9 ignored") << 5e9 << 3.0 << 4.0 << "1:1000" << 1.0 << 2.0;
  // A comparison with NaN is false, so a range check written the wrong way round would let it
  // through. As with the other refused scales, the stored 3 and 4 are ignored too.
  QTest::newRow("not a number ignored") << qQNaN() << 3.0 << 4.0 << "1:1000" << 1.0 << 2.0;
  // Without stored sizes the scale box proposes its own (0.001 and 0.002 of the scale).
  QTest::newRow("sizes not stored") << 500.0 << 0.0 << 0.0 << "1:500" << 0.5 << 1.0;
}

void TstPointCodes::applySizes() {
  QFETCH(double, scale);
  QFETCH(double, point);
  QFETCH(double, text);
  QDialog d;
  auto* l = new QVBoxLayout(&d);
  const PointDialogUi ui = buildPointDialogUi(
      d, l, true, 1000, "1", [](QChar) { return QString(); }, 1.0, 2.0);
  // Set again after building, so the starting sizes are known whatever the scale box has proposed
  // by then.
  ui.pointSizeSpin->setValue(1.0);
  ui.textSizeSpin->setValue(2.0);
  CadCanvas c;
  c.pontuacaoEscala = scale;
  c.pontuacaoPonto = point;
  c.pontuacaoTexto = text;
  aplicarTamanhoDoDesenho(ui, &c);
  // Without a canvas the call must change nothing, so the values compared below are still those of
  // the call before.
  aplicarTamanhoDoDesenho(ui, nullptr);
  QTEST(ui.scaleCombo->currentText(), "shownScale");
  QTEST(ui.pointSizeSpin->value(), "shownPoint");
  QTEST(ui.textSizeSpin->value(), "shownText");
}

// The canvas starts with scale 700 and sizes 1.5 and 2.5. A text that gives no valid scale must
// leave 700 in place and the drawing unmodified.
void TstPointCodes::storeSizes_data() {
  QTest::addColumn<QString>("scaleText");
  QTest::addColumn<bool>("modified");
  QTest::addColumn<double>("storedScale");
  // A point before three digits groups thousands, so this is 2500, while 1:2.5 further down is
  // read as a decimal.
  QTest::newRow("grouped thousands") << "1:2.500" << true << 2500.0;
  QTest::newRow("decimal comma") << "1:2500,5" << true << 2500.5;
  QTest::newRow("no colon") << "2000" << true << 2000.0;
  // The program's one reading of scale texts, as the stamp and the print dialog read them.
  QTest::newRow("slash as a colon") << "1/2000" << true << 2000.0;
  QTest::newRow("decimal point") << "1:2.5" << true << 2.5;
  QTest::newRow("blank thousands") << "1:2 500" << true << 2500.0;
  QTest::newRow("letters for zeros") << "1:25OO" << false << 700.0;
  QTest::newRow("zero") << "1:0" << false << 700.0;
  QTest::newRow("beyond 1e9") << "1:2000000000" << false << 700.0;
  QTest::newRow("infinite") << "1:inf" << false << 700.0;
  // A valid scale, but equal to the stored one like both sizes, so the drawing must not be marked
  // as modified.
  QTest::newRow("same three values") << "1:700" << false << 700.0;
}

void TstPointCodes::storeSizes() {
  QFETCH(QString, scaleText);
  QDialog d;
  auto* l = new QVBoxLayout(&d);
  const PointDialogUi ui = buildPointDialogUi(
      d, l, true, 700, "1", [](QChar) { return QString(); }, 1.0, 2.0);
  CadCanvas c;
  c.pontuacaoEscala = 700;
  c.pontuacaoPonto = 1.5;
  c.pontuacaoTexto = 2.5;
  ui.pointSizeSpin->setValue(1.5);
  ui.textSizeSpin->setValue(2.5);
  ui.scaleCombo->setEditText(scaleText);
  ui.pointSizeSpin->setValue(1.5);  // the scale box may propose sizes: the user's stay
  ui.textSizeSpin->setValue(2.5);
  // Cleared last, after all the setting up, so the flag checked below can come only from the
  // storing call.
  c.modified = false;
  gravarTamanhoNoDesenho(ui, &c);
  // The call without a canvas must do nothing: the flag and the values are compared after it.
  gravarTamanhoNoDesenho(ui, nullptr);
  QTEST(c.modified, "modified");
  QTEST(c.pontuacaoEscala, "storedScale");
  QCOMPARE(c.pontuacaoPonto, 1.5);
  QCOMPARE(c.pontuacaoTexto, 2.5);
}

QTEST_MAIN(TstPointCodes)
#include "tst_pointcodes.moc"
